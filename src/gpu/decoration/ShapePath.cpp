// Vector path sets drawn as the outlines of their flattened subpaths.

#include "gpu/DecorationShapes.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeCommon.h"

#include "datastorage/paths/VPaths.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::GPU {

using namespace ShapeDetail;

cShapePath::cShapePath(Decoration* owner, int id, bool visible, const SharedPtr<DataStorage::VPaths>& paths)
    : cDecoShape(owner, id, visible), paths_(paths)
{
}

cShapePath::~cShapePath() = default;

// The stored polylines were flattened from the old paths, so they go with them. Until the next
// Prepare, Draw has nothing to draw and an outline hit test finds nothing.
void cShapePath::Set(const SharedPtr<DataStorage::VPaths>& paths)
{
    paths_ = paths;
    polylines_.clear();
}

DRect cShapePath::GetBounds()
{
    // Reset first, so that a hidden shape, a missing path set or an empty path box leaves an empty
    // rectangle behind.
    bounds_ = DRect();
    if (!IsVisible() || !paths_)
        return bounds_;
    const DRect b = paths_->boundingRect(cache_);
    if (b.isEmpty())
        return bounds_;
    // Half the line width lies on each side of the path: with width 4, a box from 10 to 20 becomes
    // 8 to 22.
    const double half = GetWidth() / 2;
    bounds_ = DRect(b.left - half, b.top - half, b.right + half, b.bottom + half);
    return bounds_;
}

// Only shapes with a negative id are reported. Mode 2 asks the paths themselves whether they
// contain the point; the other modes need the polylines of an earlier Prepare, so they miss a
// shape that has not been prepared.
void cShapePath::HitTest(const DPoint& point, int mode, std::vector<int>& ids)
{
    if (!IsVisible() || GetId() >= 0 || !paths_)
        return;
    const DRect b = GetBounds();
    if (b.isEmpty() || !InBounds(b, point))
        return;
    bool hit = false;
    if (mode == 2) {
        for (const auto& path : paths_->paths())
            if (path && path->contains(point)) {
                hit = true;
                break;
            }
    } else {
        // The outline is tested where it is drawn: against the prepared
        // polylines in viewport pixels.
        const DPoint v = MapPoint(GetOwner()->GetTransform(), point);
        const sPointF p{float(v.x), float(v.y)};
        const float tolerance = float(LineTolerance(GetWidth()));
        for (const auto& line : polylines_) {
            // Comparing i + 1 with the size keeps a one-point polyline out, as it has no segment
            // to measure.
            for (size_t i = 0; i + 1 < line.size() && !hit; ++i)
                hit = SegmentDistanceF(p, line[i], line[i + 1]) <= tolerance;
            if (hit)
                break;
        }
    }
    if (hit)
        ids.push_back(GetId());
}

void cShapePath::Prepare(const IRect& viewRect)
{
    // Cleared before the early returns, so that a shape that is hidden or gets no transform does
    // not keep lines from an earlier view.
    polylines_.clear();
    if (!IsVisible() || !paths_)
        return;
    const QTransform* inView = TransformIntoView(*this, viewRect);
    if (!inView)
        return;
    const QTransform& m = *inView;
    const bool identity = IsIdentity(m);
    // The cast cuts off the fraction: width 3 grows the box by 1 pixel, width 1 by none.
    const int grow = int(GetWidth() / 2);
    DataStorage::VPath::Polylines flat;
    for (const auto& path : paths_->paths()) {
        if (!path)
            continue;
        // The buffer serves all paths in turn; emptied here, it cannot carry one path's lines into
        // the next.
        flat.clear();
        if (identity)
            path->flatten(flat, -1, 0.5);
        else
            path->flattenTransformed(flat, m, -1, 0.5);
        for (const DataStorage::VPath::Polyline& line : flat) {
            if (line.empty())
                continue;
            std::vector<sPointF> pts;
            pts.reserve(line.size());
            double x1 = line[0].x, y1 = line[0].y, x2 = x1, y2 = y1;
            for (const DPoint& p : line) {
                pts.push_back({RoundToPixel(p.x), RoundToPixel(p.y)});
                x1 = std::min(x1, p.x);
                y1 = std::min(y1, p.y);
                x2 = std::max(x2, p.x);
                y2 = std::max(y2, p.y);
            }
            // Pixel bounds of the line as drawn, with room for its width.
            const IRect r(int(std::floor(x1)) - grow, int(std::floor(y1)) - grow, int(std::ceil(x2)) + 1 + grow,
                          int(std::ceil(y2)) + 1 + grow);
            // A line left out here is neither drawn nor found by the outline hit test.
            if (r.overlaps(viewRect))
                polylines_.push_back(std::move(pts));
        }
    }
}

void cShapePath::Draw(FastViewport* viewport, const RectRegion& /*region*/)
{
    if (!IsVisible() || polylines_.empty())
        return;
    // One call for each polyline, so that no stroke joins the end of one subpath to the start of
    // the next.
    for (const auto& line : polylines_)
        DrawShapeLines(viewport, *this, line.data(), int(line.size()), true, float(GetWidth()));
}

} // namespace Ilvex::GPU
