#pragma once

// The descriptor trees the PSD writer builds from a layer: the layer-effects
// object of "lfx2" and the type-tool data of "TySh" with its text engine
// data. Only trees are built here; PsdFileStruct writes them.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <QString>

#include <vector>

class QTextDocument;

namespace Ilvex::Document {
class Layer;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat {

struct PsdLayerRecord;

// The effects of layer as the object-based effects descriptor under root
// (the record's empty effects tree); nothing at all for a layer without
// effects.
void PsdBuildEffectsDescriptor(const ContainerNodePtr& root, const Layer& layer);

// The record's type tree from the text data: "Transform", "Rectangle",
// the text descriptor "TxLr" with its engine data and the warp "warp".
void PsdBuildTypeDescriptor(PsdLayerRecord& record, const TextLayer::sDataHolder& data);

// The raw text of a document with paragraph separators made carriage
// returns and line separators the character 3 (and 0 units the
// replacement character); each separator ends a paragraph run (it counts
// in its run).
struct PsdTextScan {
    QString text;
    std::vector<int> paragraphRuns;
};
PsdTextScan PsdScanText(const QString& raw);

// The "EngineData" item (type "tdta") of a text layer. size is the text
// size the type descriptor works out; boxText chooses the shape type.
ContainerNodePtr PsdBuildEngineData(const TextLayer::sDataHolder& data, const QTextDocument& document,
                                    double width, double height, bool boxText);

// The gradient-fill object "null" of a shape's fill, the tree that
// PsdFileStruct::WriteGradientFill writes after the version word.
ContainerNodePtr PsdMakeGradientFillDescriptor(const FillData& fill);

} // namespace Ilvex::Document::FileFormat
