#pragma once

// Style sheets and the cascade onto one parsed node: rules are ordered by
// the weight of their selectors (stable), those whose selector matches the
// node store their declarations into its style-sheet maps, and the node's
// own "style" attribute takes part as a last rule of weight 1000 that matches
// every node.

#include "document/fileformat/svg/SvgStyleSheet.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>
#include <list>
#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
class XmlData;

using StyleDeclaration = QPair<QByteArray, QByteArray>;
using StyleSheetList = std::list<StyleRule>;

// Pieces between ';', each name the first and value the last part between
// ':', trimmed; nothing is dropped.
std::list<StyleDeclaration> ParseStyleAttribute(const QByteArray& text);
// The CSS "font" shorthand as its six properties (style, variant, weight,
// stretch, size, family), those it leaves out at their initial values;
// nothing when the value is no font.
QList<StyleDeclaration> ExpandFontShorthand(const QByteArray& value);
// Appends the rules of a "style" element: its first CDATA section, else its
// first child when that is a value node.
void ReadStyleElement(SvgFileStruct& context, StyleSheetList& sheet, const XmlData& style);
// 100 per id, 10 per class or pseudo part, 0 for type names and "*"; the
// empty selector (the "style" attribute) weighs 1000.
std::uint32_t SelectorWeight(const QByteArray& selector);
// Type, id and class parts of one selector word against the node.
bool MatchSelector(const SvgNodeData* node, const QByteArray& selector);
void ApplyStyleRules(SvgFileStruct& context, SvgNodeData& node, const StyleSheetList& sheet,
                     const std::list<StyleDeclaration>& declarations);

} // namespace Ilvex::Document::FileFormat
