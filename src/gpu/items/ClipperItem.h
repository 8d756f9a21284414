#pragma once

// Limits where a draw item paints. In the viewport's draw pass the clipper
// first draws its shape into the depth buffer, and the item is then drawn
// only where that mask allows: inside the clip shape, or outside it. The
// viewport's partial repaint derives its mask of dirty rectangles from it.

#include "datastorage/base/Rect.h"

#include <QObject>
#include <QTransform>

namespace Ilvex {
class RectRegion;
}

namespace Ilvex::GPU {

class FastViewport;

class ClipperItem : public QObject {
    Q_OBJECT

public:
    enum Flag : int {
        Inside = 0x1,            // draw only inside the clip (clear: only outside)
        BoundsStale = 0x4,       // transformed bounds must be recomputed
        PrepareShapes = 0x8,     // clip shapes must prepare their geometry
        SharedMask = 0x400,      // shares the depth mask with a preceding clipper that has it too
    };

    ClipperItem();
    ~ClipperItem() override;

    int Flags() const { return flags_; }
    void SetFlags(int flags) { flags_ = flags; }
    // Extent of the clip in clip coordinates (x1, y1, x2, y2).
    const Detail::RectT<double>& Bounds() const { return bounds_; }
    void SetBounds(const Detail::RectT<double>& bounds);
    const QTransform& Transform() const { return transform_; }
    void SetTransform(const QTransform& transform);
    // The bounds mapped by the transform, recomputed when stale.
    const Detail::RectT<double>& TransformedBounds();

    // Unites the clip's viewport rectangle into `rect`.
    virtual void GetViewportRect(IRect& rect, const IRect& viewRect);
    // Draws the clip into the depth mask (between BeginDepthMask and
    // EndDepthMask of the viewport's widget).
    virtual void DrawMask(FastViewport* viewport, const RectRegion& region);

signals:
    void Invalidate();

protected:
    int flags_ = BoundsStale | PrepareShapes;
    Detail::RectT<double> bounds_{0, 0, 0, 0};
    Detail::RectT<double> transformedBounds_{0, 0, 0, 0};
    QTransform transform_;
};

} // namespace Ilvex::GPU
