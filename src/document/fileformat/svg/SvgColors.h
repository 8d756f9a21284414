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
// "url(...)", the byte string between the parentheses ("#grad" keeps its
// '#', quotes are dropped) and, when a fallback follows, a blank and the
// fallback's text. A colour may be followed by an ICC colour, which is not
// read: the colour stands.
QVariant ParsePaint(const QVariant& value);
// The reference of a paint as ParsePaint gives it, without its fallback.
QByteArray PaintReference(const QVariant& paint);
// What a reference's fallback paints, for when the reference names nothing
// that paints: a colour (invalid for "none"); the empty value when the paint
// has no fallback.
QVariant PaintFallback(const QVariant& paint);
// Keywords, "transparent", "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", and
// "rgb(...)", "rgba(...)", "hsl(...)", "hsla(...)" with numbers or
// percentages (separated by commas, blanks or '/', an alpha as a fraction or
// percentage); anything else is invalid.
QColor ParseColor(const QByteArray& text);
// The 148 colour keywords of CSS with their standard values, built on first
// use.
const std::map<QByteArray, QColor, ByteArrayLess>& NamedColors();

} // namespace Ilvex::Document::FileFormat
