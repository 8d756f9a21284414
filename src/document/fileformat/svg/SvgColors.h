#pragma once

// Colour-valued SVG properties: a paint is a colour (with its alpha), the
// "currentColor" keyword, or the text of a "url(" reference to a paint
// server. Whoever draws a colour multiplies its alpha into the opacity
// property that goes with it. Values are trimmed; keywords and function
// names are read in any case.

#include <QByteArray>
#include <QColor>
#include <QVariant>

#include <map>

namespace Ilvex::Document::FileFormat {

struct ByteArrayLess;

// A QColor (invalid for no colour), the byte string "currentColor", or, for
// "url(...)" (a fallback after it ignored), the byte string between the
// parentheses ("#grad" keeps its '#', quotes are dropped).
QVariant ParsePaint(const QVariant& value);
// Keywords, "transparent", "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", and
// "rgb(...)", "rgba(...)", "hsl(...)", "hsla(...)" with numbers or
// percentages (separated by commas, blanks or '/', an alpha as a fraction or
// percentage); anything else is invalid.
QColor ParseColor(const QByteArray& text);
// The 147 colour keywords with their standard values, built on first use.
const std::map<QByteArray, QColor, ByteArrayLess>& NamedColors();

} // namespace Ilvex::Document::FileFormat
