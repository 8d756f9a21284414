#pragma once

// The computed font properties of a parsed node: size (also the em base of
// its lengths), weight, style and stretch, each from the parent's computed
// value and the node's own, keywords relative to the parent included.

#include <QVariant>

#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgNodeData;

// A stored length value; percent and em stay unresolved.
QVariant GetFontSize(const SvgNodeData& node);
QVariant GetFontSizeOrDefault(const std::shared_ptr<SvgNodeData>& node);
// 100 to 900 in steps of 100.
int GetFontWeight(const SvgNodeData& node);
// 0 normal, 1 italic, 2 oblique.
int GetFontStyle(const SvgNodeData& node);
// 1 ultra-condensed to 9 ultra-expanded, 5 normal.
int GetFontStretch(const SvgNodeData& node);

} // namespace Ilvex::Document::FileFormat
