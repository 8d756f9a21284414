#pragma once

// The two text services that the program's own build of Qt would provide,
// behind one interface so that such a build can replace the stand-ins:
//
//  1. turning the laid-out lines of a QTextLayout into one outline per glyph
//     (the text-on-path layout places those outlines along its guide);
//  2. painting text as glyph outlines that a callable changes first (the
//     text layer bends its glyphs with the warp this way).
//
// The stand-ins use the public Qt API only: glyph runs and raw fonts for the
// first, an outline paint engine for the second. The engine is a
// QPaintDevice/QPaintEngine pair over a QImage that forwards everything to a
// real QPainter on that image, except that glyphs arrive as filled paths,
// which it maps to device space and hands to the warper before filling.

#include "document/shapes/qtext/GlyphPath.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QImage;
class QPaintDevice;
class QPainterPath;
class QTextLayout;

namespace Ilvex {

// The laid-out lines of layout as outlines, appended to out in line order,
// left to right within a line: each glyph's raw-font outline moved by its
// position plus origin, the baseline y its position's y plus origin's. A
// space has an empty outline. A non-null clip keeps the glyphs whose box
// meets it. The first of each pair is the glyph index.
void TextLayout2Path(const QTextLayout& layout, QPointF origin, QRectF clip,
                     std::vector<std::pair<unsigned, sGlyphPath>>& out);

// Changes one glyph outline in place. The outline is in the painter's user
// coordinates as they were when the text was drawn (the coordinates of the
// text layout when the layout is drawn with the painter's transform), and
// after the change it is painted through that same transform. The second
// argument is reserved (0).
using GlyphWarper = std::function<void(QPainterPath& outline, int reserved)>;

// A paint device whose text goes through a warper. Painting on it paints on
// the image it was made for; with no warper installed text is filled as
// plain outlines.
class GlyphOutlineDevice {
public:
    virtual ~GlyphOutlineDevice();
    // The device to open a QPainter on. Valid as long as this object.
    virtual QPaintDevice* device() = 0;
    // Installs (replacing) or, with an empty function, removes the warper.
    // Takes effect for glyphs drawn from then on.
    virtual void setWarper(GlyphWarper warper) = 0;
};

class GlyphOutlineHook {
public:
    virtual ~GlyphOutlineHook();

    // See TextLayout2Path.
    virtual void LayoutToPaths(const QTextLayout& layout, QPointF origin, QRectF clip,
                               std::vector<std::pair<unsigned, sGlyphPath>>& out) const;

    // A device painting into image (which must outlive it), at image's dots
    // per metre.
    virtual std::unique_ptr<GlyphOutlineDevice> CreateOutlineDevice(QImage& image) const;
};

// The hook in use: the stand-in unless SetGlyphOutlineHook installed another.
const GlyphOutlineHook& GetGlyphOutlineHook();

// Installs hook (not owned; it must outlive every use), or the stand-in
// again for null. Not thread-safe: call before rendering starts.
void SetGlyphOutlineHook(const GlyphOutlineHook* hook);

} // namespace Ilvex
