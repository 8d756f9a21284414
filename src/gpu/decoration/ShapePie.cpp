// Ellipse arcs, and pies when filled.

#include "gpu/DecorationShapes.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeCommon.h"
#include "gpu/widget/GPUWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::GPU {

using namespace ShapeDetail;

namespace {

// A span of at least this much counts as the whole ellipse in the bounding
// hit test (2 pi less a little, so a full ellipse given in single precision
// qualifies).
constexpr double kFullSpan = 6.233185307179586;

} // namespace

cShapePie::cShapePie(Decoration* owner, int id, bool visible, const DPoint& centre, bool filled, double radius,
                     double aspect, double startAngle, double endAngle)
    : cDecoShape(owner, id, visible)
{
    Set(centre, filled, radius, aspect, startAngle, endAngle);
}

void cShapePie::Set(const DPoint& centre, bool filled, double radius, double aspect, double startAngle,
                    double endAngle)
{
    centre_ = centre;
    filled_ = filled;
    radius_ = radius;
    aspect_ = aspect;
    start_ = startAngle;
    end_ = endAngle;
    count_ = 0;
}

DRect cShapePie::GetBounds()
{
    if (!IsVisible() || !(radius_ > 0)) {
        bounds_ = DRect();
        return bounds_;
    }
    const double ry = radius_ * aspect_;
    double x2 = centre_.x + radius_, y2 = centre_.y + ry;
    const double x1 = centre_.x - radius_, y1 = centre_.y - ry;
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (x2 == x1)
        x2 = std::nextafter(x2, inf);
    if (y2 == y1)
        y2 = std::nextafter(y2, inf);
    bounds_ = DRect(x1, y1, x2, y2);
    return bounds_;
}

void cShapePie::HitTest(const DPoint& point, int mode, std::vector<int>& ids)
{
    if (!IsVisible() || GetId() >= 0 || !(start_ < end_))
        return;
    const DRect b = GetBounds();
    if (b.isEmpty() || !InBounds(b, point))
        return;
    const double dx = point.x - centre_.x, dy = (point.y - centre_.y) / aspect_;
    const double e = std::sqrt(dx * dx + dy * dy);
    if (mode != 0) {
        if (std::fabs(e - radius_) > 3.5)
            return;
    } else {
        if (e > radius_)
            return;
        if (end_ - start_ < kFullSpan) {
            // A part of the ellipse: the point must lie on the arc's side of
            // the chord between its ends.
            const auto arcPoint = [&](double a) {
                return DPoint{centre_.x + std::cos(a) * radius_, centre_.y - std::sin(a) * radius_ * aspect_};
            };
            const DPoint s = arcPoint(start_), t = arcPoint(end_), mid = arcPoint((start_ + end_) / 2);
            const auto side = [&](const DPoint& p) {
                return (t.x - s.x) * (p.y - s.y) - (t.y - s.y) * (p.x - s.x) >= 0;
            };
            if (side(point) != side(mid))
                return;
        }
    }
    ids.push_back(GetId());
}

void cShapePie::Prepare(const IRect& viewRect)
{
    count_ = 0;
    if (!IsVisible() || !(start_ < end_))
        return;
    const QTransform* inView = TransformIntoView(*this, viewRect);
    if (!inView)
        return;
    const QTransform& m = *inView;

    // The tessellation grows with the square root of the radius on screen:
    // 7 points for a tiny arc, 251 from a radius of 600 pixels on.
    const double sx = GetScale(m).first;
    const int steps = int(std::round(std::sqrt(std::fabs(sx * radius_) / 600.0) * 250.0));
    const int n = std::clamp(steps + 1, 7, 251);
    const double step = (end_ - start_) / double(n - 1);
    for (int i = 0; i < n; ++i) {
        const double a = start_ + step * double(i);
        const DPoint v =
            MapPoint(m, {centre_.x + std::cos(a) * radius_, centre_.y - std::sin(a) * radius_ * aspect_});
        points_[i] = {float(v.x), float(v.y)};
    }
    count_ = n;
    // An arc that does not end on the pixel it starts on is closed back to
    // its start.
    const sPointF first = points_[0], last = points_[n - 1];
    if (std::round(first.x) != std::round(last.x) || std::round(first.y) != std::round(last.y))
        points_[count_++] = first;
    centreV_ = MapToPixel(m, centre_);
}

void cShapePie::Draw(FastViewport* viewport, const RectRegion& /*region*/)
{
    if (!IsVisible() || count_ == 0)
        return;
    if (filled_ && InkOf(GetStyle()) == Ink::Plain) {
        if (GPUWidget* widget = viewport ? viewport->GetWidget() : nullptr)
            widget->FillFan(centreV_, points_, count_, FadedColour(*this));
        return;
    }
    DrawShapeLines(viewport, *this, points_, count_, true, 1.0f);
}

} // namespace Ilvex::GPU
