// Dots, one line, separate segments and an open polyline: the shapes made
// of a list of points.

#include "gpu/DecorationShapes.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeCommon.h"
#include "gpu/widget/GPUWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::GPU {

using namespace ShapeDetail;

cShapePoints::cShapePoints(Decoration* owner, int id, bool visible, const DPoint* points, int count)
    : cDecoShape(owner, id, visible)
{
    SetPoints(points, count);
}

void cShapePoints::SetPoints(const DPoint* points, int count)
{
    // A null pointer or a count of zero or less adds 0 to the pointer and gives an empty list. The
    // points are copied, so the caller's array need not outlive the call.
    points_.assign(points, points + (points && count > 0 ? count : 0));
    // The mapped points belong to the old list; with the count at 0, nothing is drawn until
    // Prepare has run again.
    viewport_.clear();
    viewportCount_ = 0;
}

DRect cShapePoints::GetBounds()
{
    if (!IsVisible() || points_.empty()) {
        bounds_ = DRect();
        return bounds_;
    }
    double x1 = points_[0].x, y1 = points_[0].y, x2 = x1, y2 = y1;
    for (const DPoint& p : points_) {
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    }
    // A single point or a straight horizontal or vertical line would otherwise have no area and
    // count as empty. One point at (10, 20) gives 10 to 11 by 20 to 21, and with width 3 the final
    // box is 8.5 to 12.5 by 18.5 to 22.5.
    x2 += 1;
    y2 += 1;
    // Far from the origin adding one pixel may change nothing; the box must
    // still not collapse.
    constexpr double inf = std::numeric_limits<double>::infinity();
    // For example, 9007199254740992 + 1 rounds back to the same double, while nextafter steps on
    // to 9007199254740994.
    if (x2 == x1)
        x2 = std::nextafter(x2, inf);
    if (y2 == y1)
        y2 = std::nextafter(y2, inf);
    DRect b(x1, y1, x2, y2);
    if (!b.isEmpty()) {
        const double half = GetWidth() / 2;
        b = DRect(b.left - half, b.top - half, b.right + half, b.bottom + half);
    }
    bounds_ = b;
    return bounds_;
}

// Maps the whole list into the view for the Draw methods of the derived shapes. When there is no
// transform the count stays 0, which those methods take as nothing to draw.
void cShapePoints::Prepare(const IRect& viewRect)
{
    viewport_.clear();
    viewportCount_ = 0;
    const QTransform* inView = TransformIntoView(*this, viewRect);
    if (!inView)
        return;
    const QTransform& m = *inView;
    viewport_.resize(points_.size());
    for (size_t i = 0; i < points_.size(); ++i)
        viewport_[i] = MapToPixel(m, points_[i]);
    // The count is held apart from the vector's size because dots lower it afterwards without
    // shrinking the vector.
    viewportCount_ = int(viewport_.size());
}

// Whether the common hit conditions hold: visible, a negative id and the
// point inside non-empty bounds.
static bool MayHit(cShapePoints& s, const DPoint& point)
{
    if (!s.IsVisible() || s.GetId() >= 0)
        return false;
    // GetBounds works the box out afresh, so the test does not depend on an earlier call. In mode
    // 0 the shapes below ask for no more than this.
    const DRect b = s.GetBounds();
    return !b.isEmpty() && InBounds(b, point);
}

// The distance from the point to the segments of the list: pairs (0-1,
// 2-3, ...) or consecutive points.
static bool NearSegments(const std::vector<DPoint>& pts, const DPoint& p, bool strip, double tolerance)
{
    // With five points, a strip tests 0-1, 1-2, 2-3 and 3-4, while pairs test 0-1 and 2-3 and
    // leave the last point out. Fewer than two points never match.
    const size_t step = strip ? 1 : 2;
    for (size_t i = 0; i + 1 < pts.size(); i += step)
        if (SegmentDistance(p, pts[i], pts[i + 1]) <= tolerance)
            return true;
    return false;
}

// ---- dots

void cShapeDots::Prepare(const IRect& viewRect)
{
    // The base call must come first, as it fills the list that is thinned out below. If it stops
    // early the count is 0 and the loop does not run.
    cShapePoints::Prepare(viewRect);
    // The bounds may meet the view while single dots lie outside it; only
    // those inside are kept and drawn.
    int n = 0;
    // Packs the kept dots to the front in place; n never passes i, so no dot is overwritten before
    // it is read. The right and bottom edges are outside: in a view from 0 to 100, a dot at 99
    // stays and one at 100 goes.
    for (int i = 0; i < viewportCount_; ++i) {
        const sPointF q = viewport_[size_t(i)];
        if (q.x >= float(viewRect.left) && q.x < float(viewRect.right) && q.y >= float(viewRect.top) &&
            q.y < float(viewRect.bottom))
            viewport_[size_t(n++)] = q;
    }
    // Entries from n on are leftovers, so readers must go by this count and not by the vector's
    // size.
    viewportCount_ = n;
}

void cShapeDots::HitTest(const DPoint& point, int mode, std::vector<int>& ids)
{
    if (!MayHit(*this, point))
        return;
    if (mode != 0) {
        // The reach is half the width plus 3.5: a dot of width 3 is hit up to 5 units from its
        // centre, provided the point also passed the bounds test.
        const double tolerance = GetWidth() / 2 + 3.5;
        const bool near = std::any_of(points_.begin(), points_.end(), [&](const DPoint& q) {
            return std::hypot(point.x - q.x, point.y - q.y) <= tolerance;
        });
        if (!near)
            return;
    }
    ids.push_back(GetId());
}

void cShapeDots::Draw(FastViewport* viewport, const RectRegion& /*region*/)
{
    GPUWidget* widget = viewport ? viewport->GetWidget() : nullptr;
    if (!IsVisible() || viewportCount_ == 0 || !widget)
        return;
    // Inverted points take no colour, so the fade applied to plain ones has no part there.
    switch (InkOf(GetStyle())) {
    case Ink::Plain:
        widget->DrawPoints(viewport_.data(), viewportCount_, FadedColour(*this));
        break;
    case Ink::Invert:
        widget->DrawInvertedPoints(viewport_.data(), viewportCount_);
        break;
    default:
        // Single points have no run for stripes to move along.
        break;
    }
}

// ---- one line

cShapeLine::cShapeLine(Decoration* owner, int id, bool visible, double x1, double y1, double x2, double y2)
    : cShapePoints(owner, id, visible, nullptr, 0)
{
    // The base starts with an empty list; this call supplies the two ends.
    Set(x1, y1, x2, y2);
}

void cShapeLine::Set(double x1, double y1, double x2, double y2)
{
    const DPoint p[2] = {{x1, y1}, {x2, y2}};
    SetPoints(p, 2);
}

void cShapeLine::HitTest(const DPoint& point, int mode, std::vector<int>& ids)
{
    if (!MayHit(*this, point))
        return;
    // The two ends form a single segment. Mode 0 skips this and accepts the whole bounding box,
    // even far from a diagonal line.
    if (mode != 0 && !NearSegments(points_, point, true, LineTolerance(GetWidth())))
        return;
    ids.push_back(GetId());
}

void cShapeLine::Draw(FastViewport* viewport, const RectRegion& /*region*/)
{
    if (!IsVisible() || viewportCount_ == 0)
        return;
    DrawShapeLines(viewport, *this, viewport_.data(), viewportCount_, true, float(GetWidth()));
}

// ---- separate segments

void cShapeLines::HitTest(const DPoint& point, int mode, std::vector<int>& ids)
{
    if (!MayHit(*this, point))
        return;
    // The pairing must match the one used in Draw; tested as a strip, the gaps between segments
    // would count as hits.
    if (mode != 0 && !NearSegments(points_, point, false, LineTolerance(GetWidth())))
        return;
    ids.push_back(GetId());
}

void cShapeLines::Draw(FastViewport* viewport, const RectRegion& /*region*/)
{
    if (!IsVisible() || viewportCount_ == 0)
        return;
    // The false keeps the pairs separate, so point 1 is not joined to point 2.
    DrawShapeLines(viewport, *this, viewport_.data(), viewportCount_, false, float(GetWidth()));
}

// ---- polyline

void cShapePolyline::HitTest(const DPoint& point, int mode, std::vector<int>& ids)
{
    if (!MayHit(*this, point))
        return;
    // The distance is taken in the coordinates of the stored points, so this works without
    // Prepare. No segment from the last point back to the first is tested, as the polyline is
    // open.
    if (mode != 0 && !NearSegments(points_, point, true, LineTolerance(GetWidth())))
        return;
    ids.push_back(GetId());
}

void cShapePolyline::Draw(FastViewport* viewport, const RectRegion& /*region*/)
{
    if (!IsVisible() || viewportCount_ == 0)
        return;
    // Passes the full mapped list, including points outside the view, since a segment between two
    // such points may still cross it.
    DrawShapeLines(viewport, *this, viewport_.data(), viewportCount_, true, float(GetWidth()));
}

} // namespace Ilvex::GPU
