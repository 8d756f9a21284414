#pragma once

// Glyph outlines of laid-out text, from the public Qt API only: each glyph
// of each line of a QTextLayout becomes one outline in the layout's
// coordinates (x along the line, y downward). A Qt build that offers its own
// conversion can stand in behind the same function.

#include "document/shapes/qtext/GlyphPath.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <utility>
#include <vector>

class QTextLayout;

namespace Ilvex {

// Appends one record per glyph of every line of layout, in line order and
// left to right within a line, to out: the glyph index and its outline moved
// by origin. White space gives an empty outline; where the glyph runs leave
// a space of the text out, an empty record stands in for it. A non-null clip
// keeps only the glyphs whose box meets it (a space counts as its pen
// position).
void TextLayout2Path(const QTextLayout& layout, QPointF origin, QRectF clip,
                     std::vector<std::pair<unsigned, sGlyphPath>>& out);

} // namespace Ilvex
