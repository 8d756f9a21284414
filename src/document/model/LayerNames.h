#pragma once

// Numbered layer names: "Layer 12", "Group 3". A new layer or group is named
// one above the largest number its kind already carries in the document.

#include "document/layers/Layer.h"

#include <QString>

namespace Ilvex::Document {

class DocumentData;

// What the naming walks keep: the largest number found so far and the copy
// suffix (" " and the translation of "copy") that a duplicated layer's name
// ends with.
struct LayerNameCounter {
    LayerNameCounter();

    int largest = 0;
    QString copySuffix;
    int suffixLength = 0;

    // Reads the number of a name: the text before the last copy suffix,
    // trimmed, after its last blank, as a decimal integer. Raises the
    // largest number when it reads and is larger. "Layer 12" and
    // "Layer 12 copy" both give 12; "Layer" and "Layer x" give nothing.
    void CountName(const QString& name);
};

// Layer kinds of the naming rule.
enum LayerNameKind : int { LayerNameKind_Group = 0, LayerNameKind_Layer = 1 };

// Counts the names of every visited layer of one kind: groups (kind 0) or
// every other layer (kind 1). Walks groups on entry, children in stored
// order.
class FindMaxLayerNameId : public LayerVisitor {
public:
    FindMaxLayerNameId(LayerNameCounter& counter, int kind);
    void VisitLayer(Layer* layer) override;

    LayerNameCounter& counter;
    int kind;
};

// The largest name number of the kind in the document (0 when none).
int MaxLayerNameId(const DocumentData& doc, int kind);

// "Layer %1" (kind 1) or "Group %1" (kind 0), translated in context
// "Document", numbered one above the largest number of that kind in the
// document (1 when there is none).
QString NewLayerName(const DocumentData& doc, int kind);

// The copy number of name against base (an empty base matches any text):
// -1 when name has no copy suffix, when its text up to the end of the last
// suffix is not base, or when a character other than white space follows
// the suffix; 1 for a bare suffix; the number after the white space when it
// reads as a decimal integer, else 1.
int CopyNumberOf(const QString& name, const QString& base, const LayerNameCounter& counter);

// The name for a copy of a layer named name: "Sky" gives "Sky copy", and
// once copies exist, one above the largest copy number of the same base
// ("Sky copy 4" when "Sky copy 3" exists). Every layer of the document,
// groups included, is counted.
QString DuplicateLayerName(const DocumentData& doc, const QString& name);

// The largest layer id of the document compared as unsigned (0 when none).
int MaxLayerId(const DocumentData& doc);

} // namespace Ilvex::Document
