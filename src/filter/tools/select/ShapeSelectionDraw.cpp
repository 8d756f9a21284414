// Drawing a shape: the pointer and key input of the shape tools, the outline
// of each shape type and the hand-off of a finished shape to the work
// thread.

#include "filter/tools/select/ShapeSelectionTool.h"

#include "gpu/FastViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Ilvex {

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
// A ratio this close to 1 is treated as square, so rounding in the division can't leave the sides
// unequal.
constexpr double kRatioEpsilon = 1e-6;
// Polygon vertices closer than this (viewport pixels, squared) are one.
constexpr double kNearSquared = 25;
// Passed to updateModeMark in place of the current mode while a click would close the polygon.
constexpr int kCloseMark = 5;

// Callers compare the result with a squared limit and so need no square root: a limit of 25 means
// 5 units in whichever coordinates the points are given.
double squaredDistance(const DPoint& a, const DPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool samePoint(const DPoint& a, const DPoint& b) { return a.x == b.x && a.y == b.y; }

// Two equal coordinates are pulled apart so that the rectangle keeps a side.
void separate(double a, double& b)
{
    if (a == b)
        b = std::nextafter(b, kInf);
}

// Zero counts as positive, so a constrained drag that is exactly vertical still opens to the
// right.
double signOf(double d) { return d < 0 ? -1.0 : 1.0; }

// A ratio term that is not positive counts as 1.
int ratioTerm(int v) { return v > 0 ? v : 1; }

} // namespace

// Maps image coordinates to viewport coordinates: scale by the zoom, then shift by where image
// point (0, 0) lands. With zoom 2 and the origin at (30, 10), image point (5, 5) goes to (40, 20).
// The outline keeps its geometry in image coordinates, so setting a fresh transform is enough to
// follow zoom and pan.
QTransform ShapeSelectionTool::imageTransform() const
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp)
        return QTransform();
    const double zoom = vp->GetZoom();
    const DPoint origin = vp->ImageToViewport(DPoint(0, 0));
    return QTransform(zoom, 0, 0, zoom, origin.x, origin.y);
}

DPoint ShapeSelectionTool::snappedImagePoint(const IPoint& viewportPoint)
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp)
        return DPoint(0, 0);
    const IPoint image = vp->ViewportToImage(viewportPoint);
    DPoint p(image.x, image.y);
    if (IsSnapEnabled()) {
        // SnapPoint yields an offset to add, not the snapped position itself.
        const DPoint offset = SnapPoint(p);
        p = DPoint(p.x + offset.x, p.y + offset.y);
    }
    return p;
}

// Projects c onto the horizontal or vertical line through lastPoint, whichever axis it has moved
// along further. Distances are compared in whole image pixels and a tie goes to vertical: from
// (10, 10), the point (14.9, 14.2) gives 4 against 4 and becomes (10, 14.2).
DPoint ShapeSelectionTool::axisAligned(const DPoint& c) const
{
    if (std::trunc(std::fabs(c.x - lastPoint.x)) > std::trunc(std::fabs(c.y - lastPoint.y)))
        return DPoint(c.x, lastPoint.y);
    return DPoint(lastPoint.x, c.y);
}

bool ShapeSelectionTool::rubberBandShown() const { return rubberBand.IsVisible(); }

// The segment is stored in viewport coordinates, unlike the outline, so it has to be set again
// whenever the view changes. A segment without length hides the band.
void ShapeSelectionTool::showSegment(const DPoint& from, const DPoint& to)
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp || samePoint(from, to)) {
        rubberBand.SetVisible(false);
        return;
    }
    const DPoint segment[2] = {vp->ImageToViewport(from), vp->ImageToViewport(to)};
    rubberBand.BeginUpdate();
    rubberBand.SetPolyline(1, segment, 2);
    rubberBand.SetVisible(true);
    rubberBand.EndUpdate();
}

// ---- input

void ShapeSelectionTool::OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                                      std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    if (busy) {
        handled = true;
        return;
    }
    AbstractSelectionTool::OnMousePress(point, buttons, modifiers, button, handled, timeMs, tablet);
    if (handled || button != Qt::LeftButton)
        return;
    handled = true;
    // A click that follows the one closing a polygon too closely belongs to
    // a double click, not to a new shape.
    if (now() - lastHandOff < kSwallowWindow)
        return;
    MoveCursorMark(point, true);
    UpdateCursor(0);
    if (!usable)
        return;
    // Set only once a press is accepted. A press that was swallowed or refused leaves it false,
    // and the matching release is then ignored.
    pressed = true;
    ResetSnap();
    if (overSelection) {
        BeginMoveSelection(point);
        return;
    }
    // With a polygon under way the press changes nothing more; the vertex is placed on release, in
    // finishPolygon.
    if (shapeType == ShapePolygon && !points.empty())
        return;
    // A polygon gets its dragStart from finishPolygon when the first vertex is placed, so it is
    // left alone here.
    if (shapeType != ShapePolygon) {
        dragStart = snappedImagePoint(point);
        if (shapeType == ShapeFreehand)
            lastPoint = dragStart;
    }
    HideSelectionOverlay();
    // A fixed size shape has its full extent without any drag, so it is shown as soon as the
    // button goes down.
    if ((shapeType == ShapeRectangle || shapeType == ShapeEllipse) && boundsStyle == 2 && paramsPanel)
        UpdateOutline(point);
}

void ShapeSelectionTool::OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled,
                                     std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    (void)buttons;
    (void)modifiers;
    (void)timeMs;
    (void)tablet;
    MoveCursorMark(point, !pressed);
    handled = true;
    if (busy)
        return;
    // A polygon is drawn between clicks, so its outline follows the pointer with no button held
    // once it has a vertex.
    if (pressed && overSelection)
        DragMoveSelection(point);
    else if (pressed || (shapeType == ShapePolygon && !points.empty()))
        UpdateOutline(point);
}

void ShapeSelectionTool::OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button,
                                        bool& handled, std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    (void)buttons;
    (void)timeMs;
    (void)tablet;
    if (busy) {
        handled = true;
        return;
    }
    if (button != Qt::LeftButton || !pressed)
        return;
    handled = true;
    GPU::FastViewport* vp = GetToolViewport();
    const ISize size = vp ? vp->GetImageSize() : ISize(0, 0);
    // Without a viewport the size is (0, 0) and the tool resets here. finishPolygon relies on
    // this, as it uses the viewport without testing it.
    if (size.width <= 0 || size.height <= 0 || !usable) {
        ResetTool();
        return;
    }
    if (overSelection) {
        EndMoveSelection(point);
        ResetTool();
        return;
    }
    if (shapeType == ShapePolygon)
        finishPolygon(snappedImagePoint(point), modifiers);
    else
        finishShape(point, modifiers);
}

void ShapeSelectionTool::OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button,
                                         bool& handled, std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    if (busy) {
        handled = true;
        return;
    }
    if (shapeType != ShapePolygon)
        return;
    // Only marks the request. The press below and its release run as usual, and finishPolygon then
    // takes the start point instead of the pointer position.
    closeRequest = true;
    OnMousePress(point, buttons, modifiers, button, handled, timeMs, tablet);
}

void ShapeSelectionTool::OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int orientation,
                                 bool& handled, std::int64_t timeMs)
{
    (void)orientation;
    // The wheel matters only during a drag with snapping on. The move is replayed at the same
    // point so that the outline picks up the new steps.
    if (!pressed || !IsSnapEnabled())
        return;
    AddWheelSteps(delta);
    OnMouseMove(point, buttons, modifiers, handled, timeMs, nullptr);
    handled = true;
}

void ShapeSelectionTool::OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs)
{
    if (busy) {
        handled = true;
        return;
    }
    AbstractSelectionTool::OnKeyPress(key, modifiers, autoRepeat, handled, timeMs);
    if (handled)
        return;
    // With no button down, Shift and Alt choose the mode and any key may nudge the selection; only
    // Shift goes on to the constraint below. During a drag only Shift counts, and not while a
    // selection is being moved.
    if (!pressed) {
        if (key == Qt::Key_Shift || key == Qt::Key_Alt) {
            SetMode(ModeFromModifiers(modifiers), true);
            MoveCursorMark(CursorInViewport(), true);
        }
        NudgeSelection(key, modifiers);
        if (key != Qt::Key_Shift)
            return;
    } else if (key != Qt::Key_Shift || movingSelection()) {
        return;
    }
    // A freehand outline has no constrained form.
    if (shapeType == ShapeFreehand)
        return;
    handled = true;
    // While set, rectangles and ellipses become 1:1, overriding a fixed size or ratio, and polygon
    // segments keep to an axis. The outline is redrawn at once because the pointer may not move.
    constrain = true;
    if (pressed || (shapeType == ShapePolygon && rubberBandShown()))
        UpdateOutline(CursorInViewport());
}

void ShapeSelectionTool::OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs)
{
    (void)timeMs;
    // Tested before busy, so Escape resets the tool even while a shape is being computed. Repeats
    // from a held key are consumed without another reset.
    if (key == Qt::Key_Escape) {
        handled = true;
        if (!autoRepeat)
            ResetTool();
        return;
    }
    if (busy) {
        handled = true;
        return;
    }
    if (handled)
        return;
    if (!pressed && (key == Qt::Key_Shift || key == Qt::Key_Alt)) {
        SetMode(ModeFromModifiers(modifiers), true);
        MoveCursorMark(CursorInViewport(), true);
    }
    if (key == Qt::Key_Shift && constrain) {
        handled = true;
        constrain = false;
        if (!movingSelection() && (pressed || (shapeType == ShapePolygon && rubberBandShown())))
            RefreshOutline();
    }
}

// ---- outline geometry

void ShapeSelectionTool::UpdateOutline(const IPoint& viewportPoint)
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp)
        return;
    const DPoint cur = snappedImagePoint(viewportPoint);
    if (!pressed && busy && outline.IsVisible()) {
        // The shape being computed follows zoom and pan.
        outline.SetTransform(imageTransform());
        return;
    }
    switch (shapeType) {
    case ShapeRectangle:
    case ShapeEllipse:
        updateRectOutline(cur);
        break;
    case ShapeFreehand:
        updateFreehandOutline(cur);
        break;
    default:
        updatePolygonOutline(cur);
        break;
    }
}

// Works out two opposite corners in viewport coordinates, orders them, and converts them back to
// image coordinates for the outline. Hiding the outline is how it reports that there is no usable
// shape; finishShape tests for that.
void ShapeSelectionTool::updateRectOutline(const DPoint& cur)
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!pressed || !vp)
        return;
    // Holding Shift suspends the fixed size and makes the shape a square or circle drawn by
    // dragging.
    const bool fixedSize = boundsStyle == 2 && !constrain;
    if (samePoint(cur, dragStart) && !fixedSize && !constrain) {
        outline.SetVisible(false);
        return;
    }
    const double zoom = vp->GetZoom();
    DPoint a, b; // viewport corners
    if (fixedSize) {
        const DPoint pv = vp->ImageToViewport(cur);
        // The fixed size is in image pixels and the corners are in viewport pixels, hence the zoom
        // factor: 100 x 50 at zoom 2 spans 200 x 100.
        a = fromCenter ? DPoint(pv.x - (fixedSizeX / 2) * zoom, pv.y - (fixedSizeY / 2) * zoom) : pv;
        b = DPoint(a.x + fixedSizeX * zoom, a.y + fixedSizeY * zoom);
    } else {
        const bool constrained = constrain || boundsStyle == 1;
        double r = 1;
        if (!constrain && boundsStyle == 1) {
            const int rx = ratioTerm(fixedRatioX), ry = ratioTerm(fixedRatioY);
            if (rx != ry)
                r = double(rx) / ry;
        }
        DPoint p1 = dragStart, p2 = cur;
        // Above 100% single image pixels are visible, so the corners are put on whole pixels,
        // removing any fraction that snapping added.
        if (zoom > 1) {
            p1 = DPoint(std::round(p1.x), std::round(p1.y));
            p2 = DPoint(std::round(p2.x), std::round(p2.y));
        }
        const DPoint p1v = vp->ImageToViewport(p1), p2v = vp->ImageToViewport(p2);
        const double dx = p2v.x - p1v.x, dy = p2v.y - p1v.y;
        const double m = std::max(std::fabs(dx), std::fabs(dy));
        const bool square = std::fabs(r) <= kRatioEpsilon || std::fabs(r - 1) <= kRatioEpsilon;
        if (fromCenter) {
            // These are half extents: the shape reaches equally far to both sides of the start, so
            // it is twice as large as the drag.
            DPoint h(std::fabs(dx), std::fabs(dy));
            if (constrained)
                h = square ? DPoint(m, m) : r < 1 ? DPoint(r * m, m) : DPoint(m, m / r);
            a = DPoint(p1v.x - h.x, p1v.y - h.y);
            b = DPoint(p1v.x + h.x, p1v.y + h.y);
        } else {
            a = p1v;
            if (constrained) {
                const double n = std::trunc(m);
                // The longer drag side sets the size and the ratio shortens the other. With ratio
                // 3:2 and a drag of (-120, 40), n is 120 and r is 1.5, so the size is 120 x 80 and
                // the far corner lies at (-120, +80) from the start.
                DPoint wh = square ? DPoint(n, n) : r < 1 ? DPoint(std::trunc(r * n), n) : DPoint(n, std::trunc(n / r));
                b = DPoint(p1v.x + signOf(dx) * wh.x, p1v.y + signOf(dy) * wh.y);
            } else {
                b = p2v;
            }
        }
        separate(a.x, b.x);
        separate(a.y, b.y);
        // A drag may go in any direction; from here on a must be the top left corner, or the size
        // tests below would reject the shape.
        if (b.x < a.x)
            std::swap(a.x, b.x);
        if (b.y < a.y)
            std::swap(a.y, b.y);
        // Ratio and centring can leave corners between pixels, so they are widened outward to
        // whole image pixels.
        if (zoom > 1) {
            const DPoint ia = vp->ViewportToImage(a), ib = vp->ViewportToImage(b);
            a = vp->ImageToViewport(DPoint(std::floor(ia.x), std::floor(ia.y)));
            b = vp->ImageToViewport(DPoint(std::ceil(ib.x), std::ceil(ib.y)));
        }
        // A drag under 3 viewport pixels on either axis counts as a click: the corners collapse
        // and the outline is hidden below. Fixed size shapes don't pass through this test.
        if (b.x - a.x < 3 || b.y - a.y < 3)
            b = a;
    }
    if (!(a.x < b.x) || !(a.y < b.y)) {
        outline.SetVisible(false);
        return;
    }
    const DPoint ia = vp->ViewportToImage(a);
    DPoint ib = vp->ViewportToImage(b);
    // Keeps the width above zero after the conversion, since the ellipse divides by it.
    separate(ia.x, ib.x);
    separate(ia.y, ib.y);
    outline.BeginUpdate();
    if (shapeType == ShapeRectangle) {
        // Area corners are inclusive: the shape covers up to right + 1.
        outline.SetArea(1, false, ia.x, ia.y, ib.x - 1, ib.y - 1);
    } else {
        const double w = ib.x - ia.x, h = ib.y - ia.y;
        // The ellipse is given as a centre, a horizontal radius and a height to width ratio: 40 x
        // 20 becomes radius 20 and ratio 0.5.
        outline.SetPie(2, DPoint((ia.x + ib.x) / 2, (ia.y + ib.y) / 2), false, w / 2, h / w, 0.0, kFullTurn);
    }
    outline.SetVisible(true);
    outline.SetTransform(imageTransform());
    outline.EndUpdate();
}

void ShapeSelectionTool::updateFreehandOutline(const DPoint& cur)
{
    if (!pressed)
        return;
    // At the limit further movement is ignored, but the outline drawn so far stays and can still
    // be finished.
    if (points.size() > std::size_t(kMaxPoints)) {
        rubberBand.SetVisible(false);
        return;
    }
    if (squaredDistance(cur, lastPoint) < 25)
        showSegment(lastPoint, cur);
    // The press stores only dragStart, so the first move adds two points: the start and the
    // current position.
    if (points.empty())
        points.push_back(dragStart);
    points.push_back(cur);
    lastPoint = cur;
    outline.BeginUpdate();
    outline.SetPolyline(3, points.data(), int(points.size()));
    // Matches finishShape, which hands off a freehand outline only from 4 points on.
    outline.SetVisible(points.size() > 3);
    outline.SetTransform(imageTransform());
    outline.EndUpdate();
}

void ShapeSelectionTool::updatePolygonOutline(const DPoint& cur)
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp || points.empty() || points.size() > std::size_t(kMaxPoints)) {
        rubberBand.SetVisible(false);
        return;
    }
    // The same adjustment as in finishPolygon, so the segment shown ends where a click would put
    // the vertex.
    const DPoint c = constrain ? axisAligned(cur) : cur;
    showSegment(lastPoint, c);
    outline.BeginUpdate();
    if (points.size() < 2) {
        outline.SetVisible(false);
    } else {
        outline.SetPolyline(4, points.data(), int(points.size()));
        outline.SetVisible(true);
        outline.SetTransform(imageTransform());
    }
    outline.EndUpdate();
    int mark = mode;
    // The same distance and vertex count that let finishPolygon close the shape, measured in
    // viewport pixels so that the target stays equally large at any zoom.
    if (points.size() >= 3 &&
        squaredDistance(vp->ImageToViewport(c), vp->ImageToViewport(dragStart)) < kNearSquared)
        mark = kCloseMark;
    updateModeMark(mark);
}

// ---- finishing

void ShapeSelectionTool::finishPolygon(const DPoint& at, int modifiers)
{
    GPU::FastViewport* vp = GetToolViewport();
    HideSnapMarker();
    updateModeMark(mode);
    pressed = false;
    if (points.empty()) {
        // Drops a request left by a double click whose press was swallowed, which would otherwise
        // close this new polygon early.
        closeRequest = false;
        lastPoint = dragStart = at;
        points.push_back(at);
        rubberBand.SetVisible(false);
        return;
    }
    DPoint c = constrain ? axisAligned(at) : at;
    if (closeRequest) {
        closeRequest = false;
        c = dragStart;
    }
    if (squaredDistance(vp->ImageToViewport(c), vp->ImageToViewport(dragStart)) >= kNearSquared) {
        // A click within 5 viewport pixels of the last vertex adds nothing, which avoids segments
        // of almost no length.
        if (squaredDistance(vp->ImageToViewport(c), vp->ImageToViewport(lastPoint)) < kNearSquared ||
            points.size() > std::size_t(kMaxPoints))
            return;
        points.push_back(c);
        lastPoint = c;
        rubberBand.SetVisible(false);
        outline.BeginUpdate();
        outline.SetPolyline(4, points.data(), int(points.size()));
        outline.SetVisible(true);
        outline.SetTransform(imageTransform());
        outline.EndUpdate();
        return;
    }
    // With fewer than 3 vertices a click near the start encloses no area; the vertices are kept
    // and drawing goes on.
    if (points.size() >= 3) {
        // OnMousePress compares against this time to swallow the second press of a double click
        // that closed the polygon.
        lastHandOff = now();
        HandOff shape;
        // The shape only borrows the member vector, which is cleared right after the call, so the
        // points must be read before handOff returns.
        shape.points = &points;
        handOff(shape);
        points.clear();
    }
    SetMode(ModeFromModifiers(modifiers), true);
}

void ShapeSelectionTool::finishShape(const IPoint& viewportPoint, int modifiers)
{
    // Must run while pressed is still true, because the rectangle and freehand updates do nothing
    // otherwise.
    UpdateOutline(viewportPoint);
    if (!outline.IsVisible()) {
        ResetTool();
        return;
    }
    HideSnapMarker();
    pressed = false;
    if (shapeType == ShapeFreehand) {
        if (points.size() >= 4) {
            HandOff shape;
            shape.points = &points;
            handOff(shape);
        }
        points.clear();
    } else if (outline.IsVisible()) {
        HandOff shape;
        // The rectangle is read back from the outline rather than computed again, so ratio,
        // centring and pixel rounding carry over from what is displayed.
        shape.rect = outline.GetBounds();
        if (!shape.rect.isEmpty())
            handOff(shape);
    }
    SetMode(ModeFromModifiers(modifiers), true);
}

// The HandOff is a local of the caller, so the pointer passed on is valid only until this call
// returns.
void ShapeSelectionTool::handOff(const HandOff& shape) { LockedCall(const_cast<HandOff*>(&shape)); }

} // namespace Ilvex
