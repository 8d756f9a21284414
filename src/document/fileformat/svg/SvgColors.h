#pragma once

// Colour-valued SVG properties: a paint is either an opaque colour or the
// text of a "url(" reference to a paint server. Transparency is never part
// of a colour here; it comes from the separate opacity properties. Nothing
// is trimmed or case-folded.

#include <QByteArray>
#include <QColor>
#include <QVariant>

#include <map>

namespace Ilvex::Document::FileFormat {

struct ByteArrayLess;

// A QColor (invalid for no colour) or, for "url(...)", the byte string
// between the parentheses ("#grad" keeps its '#').
QVariant ParsePaint(const QVariant& value);
// Keywords, "#rgb", "#rrggbb" (further characters ignored) and "rgb(...)"
// with integers or integer percentages; anything else is invalid.
QColor ParseColor(const QByteArray& text);
// The 147 colour keywords with their standard values, built on first use.
const std::map<QByteArray, QColor, ByteArrayLess>& NamedColors();

} // namespace Ilvex::Document::FileFormat
