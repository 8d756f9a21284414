/*
 * Flattens the laid-out lines of a QTextLayout into pairs of glyph index and outline. Each line is
 * handled on its own: the glyphs of its runs are collected with their pen x, white space that the
 * runs left out is filled in, the collection is sorted by x, and what the clip admits is moved to
 * the output. The pen x lives only in a temporary record, because the output has no field for it.
 */
#include "document/shapes/qtext/TextLayout2Path.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex {

namespace {

struct PlacedGlyph {
    double x = 0.0;
    unsigned index = 0;
    sGlyphPath glyph;
};

// A space whose pen position lies within this distance of an empty glyph of
// the runs is that glyph.
constexpr double kSpaceMatch = 0.5;

bool Keeps(const QRectF& clip, const PlacedGlyph& g)
{
    if (clip.isNull())
        return true;
    // An empty path has no box that could intersect anything, so white space is tested by its pen
    // point, edges included.
    if (g.glyph.path.isEmpty()) {
        const double y = g.glyph.baseline;
        return g.x >= clip.left() && g.x <= clip.right() && y >= clip.top() && y <= clip.bottom();
    }
    return g.glyph.path.boundingRect().intersects(clip);
}

} // namespace

void TextLayout2Path(const QTextLayout& layout, QPointF origin, QRectF clip,
                     std::vector<std::pair<unsigned, sGlyphPath>>& out)
{
    const QString text = layout.text();
    for (int l = 0; l < layout.lineCount(); ++l) {
        const QTextLine line = layout.lineAt(l);
        std::vector<PlacedGlyph> glyphs;
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QVector<quint32> indexes = run.glyphIndexes();
            const QVector<QPointF> positions = run.positions();
            const int n = std::min(indexes.size(), positions.size());
            for (int i = 0; i < n; ++i) {
                PlacedGlyph g;
                const QPointF at = positions[i] + origin;
                g.x = at.x();
                g.index = indexes[i];
                g.glyph.baseline = at.y();
                g.glyph.path = font.pathForGlyph(indexes[i]);
                g.glyph.path.translate(at);
                glyphs.push_back(std::move(g));
            }
        }

        // Runs of some fonts and scripts leave white space out; every space
        // of the line still gets its empty record, at its pen position.
        const double baseline = line.y() + line.ascent() + origin.y();
        // Clamped to the text, so that at(c) below stays in range.
        const int end = std::min<int>(line.textStart() + line.textLength(), text.size());
        for (int c = std::max(0, line.textStart()); c < end; ++c) {
            if (!text.at(c).isSpace())
                continue;
            const double x = line.cursorToX(c) + origin.x();
            // With a space at x 20, an empty glyph at 20.4 counts as that space and one at 20.6
            // does not.
            const bool present = std::any_of(glyphs.begin(), glyphs.end(), [&](const PlacedGlyph& g) {
                return g.glyph.path.isEmpty() && std::fabs(g.x - x) <= kSpaceMatch;
            });
            if (present)
                continue;
            // The index stays 0 here, as no glyph of a font stands behind this record.
            PlacedGlyph g;
            g.x = x;
            g.glyph.baseline = baseline;
            glyphs.push_back(std::move(g));
        }

        // Stable, so glyphs sharing a pen x keep their run order, ahead of spaces added above.
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.x < b.x; });
        for (PlacedGlyph& g : glyphs)
            if (Keeps(clip, g))
                out.emplace_back(g.index, std::move(g.glyph));
    }
}

} // namespace Ilvex
