// Rectangles, filled or drawn as an outline on their inner pixels.

#include "gpu/DecorationShapes.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeCommon.h"
#include "gpu/widget/GPUWidget.h"

#include <cmath>
#include <numbers>

namespace Ilvex::GPU {

using namespace ShapeDetail;

cShapeArea::cShapeArea(Decoration* owner, int id, bool visible, bool filled, double left, double top,
                       double right, double bottom)
    : cDecoShape(owner, id, visible)
{
    Set(filled, left, top, right, bottom);
}

void cShapeArea::Set(bool filled, double left, double top, double right, double bottom)
{
    filled_ = filled;
    rect_ = DRect(left, top, right + 1.0, bottom + 1.0);
    count_ = 0;
}

DRect cShapeArea::GetBounds()
{
    if (!IsVisible())
        return DRect();
    return rect_;
}

void cShapeArea::HitTest(const DPoint& point, int mode, std::vector<int>& ids)
{
    if (!IsVisible() || GetId() >= 0 || rect_.isEmpty() || !InBounds(rect_, point))
        return;
    if (mode != 0) {
        // Only the outline counts, along the inner pixels it is drawn on.
        const double r = rect_.right - 1, b = rect_.bottom - 1;
        const DPoint c[4] = {{rect_.left, rect_.top}, {r, rect_.top}, {r, b}, {rect_.left, b}};
        bool near = false;
        for (int i = 0; i < 4 && !near; ++i)
            near = SegmentDistance(point, c[i], c[(i + 1) % 4]) <= 3.5;
        if (!near)
            return;
    }
    ids.push_back(GetId());
}

void cShapeArea::Prepare(const IRect& viewRect)
{
    count_ = 0;
    if (!IsVisible() || rect_.isEmpty())
        return;
    const QTransform& m = GetOwner()->GetTransform();
    if (!BoundsMeetView(m, rect_, viewRect))
        return;
    sPointF* q = corners_;
    q[0] = MapToPixel(m, {rect_.left, rect_.top});
    q[1] = MapToPixel(m, {rect_.right, rect_.top});
    q[2] = MapToPixel(m, {rect_.right, rect_.bottom});
    q[3] = MapToPixel(m, {rect_.left, rect_.bottom});
    if (!filled_) {
        // The right and bottom edges are exclusive: the outline is pulled
        // one pixel in on those sides, so that it covers the rectangle's own
        // border pixels. Which corners move depends on where the top edge
        // points on screen (angles counter-clockwise, as y grows downwards).
        int angle = 0;
        if (q[0].x != q[1].x || q[0].y != q[1].y)
            angle = int(std::round(std::atan2(double(q[0].y) - double(q[1].y), double(q[1].x) - double(q[0].x)) *
                                   180.0 / std::numbers::pi));
        // Corner k and its two successors: q[k].x, q[k+1].x, q[k+1].y and
        // q[k+2].y are lowered.
        int k;
        if (angle >= 0 && angle <= 89)
            k = 1;
        else if (angle >= 90 && angle <= 179)
            k = 2;
        else if (angle >= -90 && angle <= -1)
            k = 0;
        else
            k = 3;
        q[k].x -= 1;
        q[(k + 1) % 4].x -= 1;
        q[(k + 1) % 4].y -= 1;
        q[(k + 2) % 4].y -= 1;
    }
    q[4] = q[0];
    count_ = 5;
}

void cShapeArea::Draw(FastViewport* viewport, const RectRegion& /*region*/)
{
    if (!IsVisible() || count_ == 0)
        return;
    if (filled_ && InkOf(GetStyle()) == Ink::Plain) {
        if (GPUWidget* widget = viewport ? viewport->GetWidget() : nullptr)
            widget->FillQuad(corners_, FadedColour(*this));
        return;
    }
    DrawShapeLines(viewport, *this, corners_, count_, true, 1.0f);
}

} // namespace Ilvex::GPU
