/*
 * Stores the geometry of the vector shapes in shape coordinates and works out the bounds of
 * rectangles and paths. Most constructors hand their arguments to the same setter that later
 * changes use, so both routes store the same form. The setters raise no flag themselves: the
 * owning decoration must mark its bounds and geometry stale after calling one, as its own set
 * operations do.
 */
#include "gpu/DecorationShapes.h"

#include "datastorage/paths/VPaths.h"

namespace Ilvex::GPU {

cShapeArea::cShapeArea(Decoration* owner, int id, bool visible, bool filled, double left,
                       double top, double right, double bottom)
    : cDecoShape(owner, id, visible)
{
    Set(filled, left, top, right, bottom);
}

void cShapeArea::Set(bool filled, double left, double top, double right, double bottom)
{
    filled_ = filled;
    // Corners 10,20 and 19,29 are stored as 10,20 to 20,30, which is 10 pixels each way. Equal
    // left and right still give a width of 1, so a one-pixel rectangle is not taken as empty.
    rect_ = DRect(left, top, right + 1.0, bottom + 1.0);
}

// The empty answer for a hidden shape is what makes the decoration leave it out of its union.
DRect cShapeArea::GetBounds()
{
    if (!IsVisible())
        return DRect();
    return rect_;
}

cShapePath::cShapePath(Decoration* owner, int id, bool visible,
                       const SharedPtr<DataStorage::VPaths>& paths)
    : cDecoShape(owner, id, visible), paths_(paths)
{
}

cShapePath::~cShapePath() = default;

// Shares the path set rather than copying it. Null is allowed and gives empty bounds.
void cShapePath::Set(const SharedPtr<DataStorage::VPaths>& paths)
{
    paths_ = paths;
}

DRect cShapePath::GetBounds()
{
    if (!IsVisible() || !paths_)
        return DRect();
    DRect b = paths_->boundingRect(cache_);
    // Tested before the growth: with a width of 4, an empty rectangle would otherwise become one 4
    // units wide and high.
    if (b.isEmpty())
        return DRect();
    // A stroke lies half on each side of its path, so a width of 1 turns 10 to 20 into 9.5 to
    // 20.5. The width is the one the decoration had when the shape was created.
    const double half = GetWidth() / 2;
    return DRect(b.left - half, b.top - half, b.right + half, b.bottom + half);
}

// Interim bodies: the shapes gain their viewport geometry and drawing next.

void cShapeArea::HitTest(const DPoint&, int, std::vector<int>&) {}
void cShapeArea::Prepare(const IRect&) {}
void cShapeArea::Draw(FastViewport*, const RectRegion&) {}
void cShapePath::HitTest(const DPoint&, int, std::vector<int>&) {}
void cShapePath::Prepare(const IRect&) {}
void cShapePath::Draw(FastViewport*, const RectRegion&) {}

cShapePoints::cShapePoints(Decoration* owner, int id, bool visible, const DPoint* points, int count)
    : cDecoShape(owner, id, visible)
{
    SetPoints(points, count);
}
void cShapePoints::SetPoints(const DPoint* points, int count)
{
    // A null pointer or a count of zero or less yields an empty range and clears the list. The
    // points are copied, so the caller's array need not outlive the call.
    points_.assign(points, points + (points && count > 0 ? count : 0));
}
DRect cShapePoints::GetBounds() { return DRect(); }
void cShapePoints::Prepare(const IRect&) {}
void cShapeDots::HitTest(const DPoint&, int, std::vector<int>&) {}
void cShapeDots::Prepare(const IRect&) {}
void cShapeDots::Draw(FastViewport*, const RectRegion&) {}
// The base starts with no points, and Set then supplies both ends.
cShapeLine::cShapeLine(Decoration* owner, int id, bool visible, double x1, double y1, double x2, double y2)
    : cShapePoints(owner, id, visible, nullptr, 0)
{
    Set(x1, y1, x2, y2);
}
void cShapeLine::Set(double x1, double y1, double x2, double y2)
{
    const DPoint p[2] = {{x1, y1}, {x2, y2}};
    // Passing a local array is fine because SetPoints copies it; a line thus holds exactly two
    // points after Set.
    SetPoints(p, 2);
}
void cShapeLine::HitTest(const DPoint&, int, std::vector<int>&) {}
void cShapeLine::Draw(FastViewport*, const RectRegion&) {}
void cShapeLines::HitTest(const DPoint&, int, std::vector<int>&) {}
void cShapeLines::Draw(FastViewport*, const RectRegion&) {}
void cShapePolyline::HitTest(const DPoint&, int, std::vector<int>&) {}
void cShapePolyline::Draw(FastViewport*, const RectRegion&) {}
cShapePie::cShapePie(Decoration* owner, int id, bool visible, const DPoint& centre, bool filled, double radius,
                     double aspect, double startAngle, double endAngle)
    : cDecoShape(owner, id, visible)
{
    Set(centre, filled, radius, aspect, startAngle, endAngle);
}
// Values are kept as given, with no ordering or wrapping of the angles. Centre and radius are in
// shape coordinates, apart from the members that hold viewport points.
void cShapePie::Set(const DPoint& centre, bool filled, double radius, double aspect, double startAngle,
                    double endAngle)
{
    centre_ = centre;
    filled_ = filled;
    radius_ = radius;
    aspect_ = aspect;
    start_ = startAngle;
    end_ = endAngle;
}
DRect cShapePie::GetBounds() { return DRect(); }
void cShapePie::HitTest(const DPoint&, int, std::vector<int>&) {}
void cShapePie::Prepare(const IRect&) {}
void cShapePie::Draw(FastViewport*, const RectRegion&) {}

} // namespace Ilvex::GPU
