/*
 * Lets the pointer create, move, copy, turn and delete guidelines. FindHovered chooses the guide
 * and the part under the pointer, OnMousePress copies that guide to startGuide_ and edited_, and
 * each move has DragTo derive edited_ and redraw the marker line. The model's list gets the result
 * on release, with an undo name; until then a guide being moved is merely hidden in the list by a
 * special angle, which EndDrag puts back on a cancel. In ruler mode there is no hovering and no
 * handles: a press makes a new guide. hovered_ is an index into the model's list, so it must stay
 * fixed during a drag.
 */
#include "dataview/tools/GuideTool.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/MeasureUnit.h"
#include "dataview/guides/MouseInfoPanel.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"
#include "kernel/IlvexApplication.h"
#include "style/icons/StyleIcons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Ilvex::DataView {

namespace {

using DRect = Detail::RectT<double>;

constexpr double kRadToDeg = 57.29577951308232;

// Absolute tolerance, meant for coordinates and angles in degrees alike.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// Both ends coincide when no part of the guide crosses the viewport. Hovering skips such guides,
// and a drag that ends so deletes the guide.
bool degenerate(const Guideline::Segment& s) { return near(s.x0, s.x1) && near(s.y0, s.y1); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundAway(double v) { return std::round(v); }

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// A zero vector stays zero instead of dividing by zero, so callers that step along it simply do
// not move.
DPoint unit(double x, double y)
{
    const double l = length(x, y);
    return l > 0.0 ? DPoint(x / l, y / l) : DPoint(0.0, 0.0);
}

// Brings the angle into -180 to 180 with both limits allowed: 270 becomes -90, while 180 and -180
// stay as they are.
double normalise(double angle)
{
    while (angle > 180.0)
        angle -= 360.0;
    while (angle < -180.0)
        angle += 360.0;
    return angle;
}

// The visible segment is left out, since it depends on the viewport. Angles are compared as
// stored, so 0 and 180 count as different.
bool sameGuide(const Guideline& a, const Guideline& b)
{
    return near(a.x, b.x) && near(a.y, b.y) && near(a.angle, b.angle);
}

// The part of the segment a-b inside the rectangle (Liang-Barsky); false
// when it misses it.
bool clipSegment(DPoint& a, DPoint& b, const DRect& r)
{
    // t0 and t1 bound the part still inside, as fractions of a-b. For (-10, 5) to (30, 5) in a
    // rectangle 0 to 20 by 0 to 10, the left side gives t0 = 10 / 40 = 0.25 and the right side t1
    // = 30 / 40 = 0.75, so the ends become x = 0 and x = 20.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.left, r.right - a.x, a.y - r.top, r.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment is either wholly outside it or not limited by it, and
        // the division below must be avoided.
        if (std::fabs(p[i]) <= 1e-12) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side, a positive one that it leaves.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are computed from the old a before either is overwritten. On a miss a and b keep
    // their values.
    const DPoint start(a.x + t0 * dx, a.y + t0 * dy);
    const DPoint end(a.x + t1 * dx, a.y + t1 * dy);
    a = start;
    b = end;
    return true;
}

struct CursorFile {
    const char* file;
    double hotX; // times the style scale; -1 for the centre
    double hotY;
};

// Row i is loaded into cursors_[i], which UpdateToolCursor indexes with the Cursor_ constants, so
// the rows must keep the order of those constants.
constexpr CursorFile kCursorFiles[GuideTool::Cursor_Count] = {
    {"move_pivot_cursor.svg", 4, 3},      {"split_hor_cursor.svg", -1, -1},
    {"split_hor_copy_cursor.svg", -1, -1}, {"split_ver_cursor.svg", -1, -1},
    {"split_ver_copy_cursor.svg", -1, -1}, {"move_cursor.svg", 3.5, 1.5},
    {"copy_cursor.svg", 4, 3},            {"size_hor_cursor.svg", -1, -1},
    {"size_hor_copy_cursor.svg", -1, -1},  {"size_ver_cursor.svg", -1, -1},
    {"size_ver_copy_cursor.svg", -1, -1},  {"rotate_cursor.svg", -1, -1},
    {"copy_rotate_cursor.svg", -1, -1},
};

} // namespace

// A ruler tool starts and stays with hitPart_ at Part_New, which its first move takes over as the
// dragged part. The line marker is needed in both modes, the handles and cursors just for editing.
GuideTool::GuideTool(bool rulerMode) : rulerMode_(rulerMode), hitPart_(rulerMode ? Part_New : Part_None)
{
    lineMarker_.Reset(2, false, 4, 1.0f);
    lineMarker_.AddLine(true, 1, 0, 0, 0, 0);
    lineMarker_.RecalcBounds();
    if (rulerMode_)
        return;
    if (IlvexApplication* app = IlvexApplication::instance())
        styleScale_ = app->styleScale();
    // The shapes are built here explicitly, because styleScale_ already holds the application's
    // scale and SetStyleScale, called from Rescale, then returns early.
    BuildHandleShapes();
    Rescale();
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, SIGNAL(styleScaleChanged(double)), this, SLOT(Rescale()));
}

GuideTool::~GuideTool()
{
    if (!rulerMode_)
        if (IlvexApplication* app = IlvexApplication::instance())
            disconnect(app, nullptr, this, nullptr);
    // viewport_ is null after Detach, so this covers a tool destroyed while still attached: the
    // viewport must not keep pointers to markers that are members of it.
    if (viewport_) {
        viewport_->DisconnectDecoration(&lineMarker_);
        connectHandles(false);
    }
}

const GPU::Decoration& GuideTool::GetDecoration(int index) const
{
    switch (index) {
    case 0: return pivotMarker_;
    case 1: return endMarker1_;
    case 2: return endMarker2_;
    case 3: return rotateMarker1_;
    case 4: return rotateMarker2_;
    default: return lineMarker_;
    }
}

GuidesModel* GuideTool::GetModel() const
{
    return GetWindow() ? GetWindow()->GetGuidesModel() : nullptr;
}

bool GuideTool::hoveredValid() const
{
    GuidesModel* model = GetModel();
    return model && hovered_ >= 0 && hovered_ < model->GetGuides().size();
}

// Turns a length on screen into image units, so that grab distances and handle sizes stay the same
// on screen at any zoom. With two screen pixels per image pixel, 4 becomes 2.
double GuideTool::toImage(double viewportPixels) const
{
    return viewport_ ? viewport_->ScaleToImage(DPoint(viewportPixels, viewportPixels)).x : viewportPixels;
}

IPoint GuideTool::pointerInViewport() const
{
    if (!viewport_)
        return IPoint(0, 0);
    // Key and timer events carry no pointer position, so it is read from the system cursor.
    const QPoint p = viewport_->MapFromGlobal(QCursor::pos());
    return IPoint(p.x(), p.y());
}

// ---- shapes and cursors

void GuideTool::BuildHandleShapes()
{
    // The handles are drawn about (0, 0), which lets UpdateHandles place them with a translation
    // alone. Only a new style scale needs them rebuilt.
    const double s = styleScale_;
    const double r = 3.5 * s;
    pivotMarker_.Reset(9, false, 4, 1.0f);
    const DPoint dot(0, 0);
    pivotMarker_.AddDots(&dot, 1, true, 1);
    pivotMarker_.AddPie(DPoint(0, 0), false, true, 2, r, 1.0, 0.0, 6.2831854);
    const DPoint arms[8] = {{-r - 1, 0}, {-7.5 * s, 0}, {r, 0}, {7.5 * s - 1, 0},
                            {0, -r - 1}, {0, -7.5 * s}, {0, r}, {0, 7.5 * s - 1}};
    pivotMarker_.AddLines(arms, 8, true, 3);
    pivotMarker_.RecalcBounds();
    for (GPU::Decoration* d : {&rotateMarker1_, &rotateMarker2_}) {
        d->Reset(9, false, 4, 1.0f);
        d->AddPie(DPoint(0, 0), false, true, 1, r, 1.0, 0.0, 6.2831854);
        d->RecalcBounds();
    }
    // The white area lies one pixel inside the black one, which keeps the handle visible on light
    // and dark images. At scale 1, e is 4.5: white spans -3.5 to 2.5 and black -4.5 to 3.5.
    const double e = 4.5 * s;
    for (GPU::Decoration* d : {&endMarker1_, &endMarker2_}) {
        d->Reset(2, false, 4, 1.0f);
        d->SetColor(Qt::white);
        d->AddArea(true, true, 1, -e + 1, -e + 1, e - 2, e - 2);
        d->SetColor(Qt::black);
        d->AddArea(false, true, 2, -e, -e, e - 1, e - 1);
        d->RecalcBounds();
    }
}

// The IsConnected tests make repeated calls harmless, so callers need not know the present state.
void GuideTool::connectHandles(bool on)
{
    if (!viewport_ || rulerMode_)
        return;
    for (GPU::Decoration* d : {&pivotMarker_, &endMarker1_, &rotateMarker1_, &endMarker2_, &rotateMarker2_}) {
        if (on && !viewport_->IsConnected(d))
            viewport_->ConnectDecoration(d, 1, nullptr);
        else if (!on && viewport_->IsConnected(d))
            viewport_->DisconnectDecoration(d);
    }
}

void GuideTool::Rescale()
{
    double scale = 1.0;
    if (IlvexApplication* app = IlvexApplication::instance())
        scale = app->styleScale();
    for (int i = 0; i < Cursor_Count; ++i) {
        const CursorFile& f = kCursorFiles[i];
        // Hot spots grow with the style scale: 3.5, 1.5 becomes 4, 2 at scale 1 and 7, 3 at scale
        // 2. The marker -1 is passed on unscaled.
        const int hx = f.hotX < 0 ? -1 : int(roundAway(f.hotX * scale));
        const int hy = f.hotY < 0 ? -1 : int(roundAway(f.hotY * scale));
        cursors_[i] = Style::cursorByName(QString::fromLatin1(f.file), hx, hy);
    }
    SetStyleScale(scale);
}

void GuideTool::SetStyleScale(double scale)
{
    if (scale == styleScale_)
        return;
    styleScale_ = scale;
    // The handles are taken off the viewport while their shapes are reset. Both connectHandles
    // calls do nothing when the tool is not attached.
    connectHandles(false);
    BuildHandleShapes();
    connectHandles(true);
}

// ---- attachment

void GuideTool::Attach(ImageWindow* window)
{
    AbstractTool::Attach(window);
    viewport_ = window ? window->GetViewport() : nullptr;
    if (!viewport_)
        return;
    // The marker copies the model's guide style at this point, so the line shown while dragging
    // looks like the guides themselves. The window must have a guides model here.
    const GuidesModel::GuideStyle style = GetModel()->GetGuideStyle();
    lineMarker_.BeginUpdate();
    lineMarker_.SetShapeColor(1, style.color);
    lineMarker_.SetShapeStipple(1, style.stipple);
    lineMarker_.EndUpdate();
    viewport_->ConnectDecoration(&lineMarker_, 1, nullptr);
    connectHandles(true);
}

void GuideTool::Detach()
{
    // A running drag is cancelled as if by Escape, and before viewport_ is cleared: EndDrag does
    // nothing without a viewport, and the hidden guide would then keep its special angle in the
    // list.
    if (dragging_) {
        bool handled = false;
        OnKeyPress(Qt::Key_Escape, 0, false, handled, 0);
    }
    hidePanel(true);
    if (viewport_) {
        GetEdgeScroll().SetRunning(this, false);
        if (viewport_->IsConnected(&lineMarker_))
            viewport_->DisconnectDecoration(&lineMarker_);
        connectHandles(false);
    }
    viewport_ = nullptr;
    AbstractTool::Detach();
}

void GuideTool::hidePanel(bool removeContent)
{
    GuidesModel* model = GetModel();
    MouseInfoPanel* panel = model ? model->GetMouseInfoPanel(false) : nullptr;
    if (!panel)
        return;
    if (removeContent)
        SetPanelContent(panel, nullptr);
    else
        HideMouseInfoPanel(panel);
}

int GuideTool::GetSnapMask() const
{
    // edited_ is current just during a drag, so its orientation counts only then. A vertical guide
    // adds 0x200 to the common mask 0xF7, a horizontal one 0x100.
    if (!dragging_ || !viewport_)
        return 0xF7;
    if (edited_.IsVertical())
        return 0x2F7;
    if (edited_.IsHorizontal())
        return 0x1F7;
    return 0xF7;
}

void GuideTool::UpdateCursor(int state)
{
    if (state == 2) {
        // The pivot marker's visibility stands for all five handles, which this class shows and
        // hides together.
        if (hovered_ >= 0 && pivotMarker_.IsVisible())
            for (GPU::Decoration* d : {&pivotMarker_, &endMarker1_, &rotateMarker1_, &endMarker2_, &rotateMarker2_})
                d->SetVisible(false);
        if (GetWindow() && GetWindow()->GetGPUWidget())
            GetWindow()->GetGPUWidget()->RestoreCursor();
        return;
    }
    if (!rulerMode_ && viewport_)
        FindHovered(pointerInViewport(), int(QApplication::keyboardModifiers()));
}

// ---- hovering

void GuideTool::FindHovered(const IPoint& point, int modifiers)
{
    // Ruler mode must leave before hitPart_ is touched, or a new guide would no longer start as
    // Part_New.
    if (!viewport_ || rulerMode_)
        return;
    copyHover_ = (modifiers & Qt::AltModifier) && (modifiers & Qt::ShiftModifier);
    // During a drag hovered_ still names the guide that the release will write to, so the search
    // is skipped even when another guide is nearer.
    if (dragging_) {
        UpdateHandles();
        return;
    }
    const int previous = hovered_;
    hovered_ = -1;
    const DPoint p = viewport_->ViewportToImage(DPoint(point.x, point.y));
    const double t = toImage(4);
    GuidesModel* model = GetModel();
    const QList<Guideline>& list = model->GetGuides();
    if (model->IsGuidesVisible()) {
        // The nearest guide wins, and of two equally near the earlier one. The small extra lets a
        // guide at exactly 4 viewport pixels still count, since the comparison below is strict.
        double best = t + 0.1;
        for (int i = 0; i < list.size(); ++i) {
            const Guideline& g = list[i];
            if (g.IsHidden() || degenerate(g.visible))
                continue;
            double d = 0.0;
            if (g.IsVertical())
                d = std::fabs(g.x - p.x);
            else if (g.IsHorizontal())
                d = std::fabs(g.y - p.y);
            else {
                // The cross product with the unit direction is the distance at right angles to the
                // line. For direction (0.6, 0.8) and an offset of (5, 0) it is 5 * 0.8 = 4.
                const DPoint u = unit(g.visible.x1 - g.visible.x0, g.visible.y1 - g.visible.y0);
                d = std::fabs((p.x - g.visible.x0) * u.y - (p.y - g.visible.y0) * u.x);
            }
            if (d < best) {
                best = d;
                hovered_ = i;
            }
        }
    }
    if (hovered_ >= 0) {
        const Guideline& g = list[hovered_];
        // Comes before the tests below, which compare the pointer with the rotate handles'
        // positions.
        PlaceRotateHandles(g);
        hitPart_ = Part_Line;
        auto close = [&](double x, double y) { return length(x - p.x, y - p.y) < t; };
        // The order settles overlaps: the pivot goes before the rotate handles, these before the
        // ends, and the bare line is what remains.
        if (close(g.x, g.y))
            hitPart_ = Part_Pivot;
        else if (close(rotateHandle1_.x, rotateHandle1_.y) || close(rotateHandle2_.x, rotateHandle2_.y))
            hitPart_ = Part_Rotate;
        else if (close(g.visible.x0, g.visible.y0))
            hitPart_ = Part_End0;
        else if (close(g.visible.x1, g.visible.y1))
            hitPart_ = Part_End1;
        UpdateHandles();
        UpdateToolCursor();
    } else if (previous >= 0) {
        // The pointer has just left a guide, so its handles are hidden once; moves over empty
        // space do no further work.
        UpdateHandles();
    }
}

void GuideTool::PlaceRotateHandles(const Guideline& g)
{
    if (degenerate(g.visible))
        return;
    // The handles sit on the line, one towards each visible end, 17 viewport pixels from the pivot
    // at scale 1. When the pivot lies outside the visible part, both directions agree and the two
    // handles coincide.
    const double r = toImage(7 * styleScale_ + 10);
    const DPoint u0 = unit(g.visible.x0 - g.x, g.visible.y0 - g.y);
    const DPoint u1 = unit(g.visible.x1 - g.x, g.visible.y1 - g.y);
    rotateHandle1_ = DPoint(g.x + r * u0.x, g.y + r * u0.y);
    rotateHandle2_ = DPoint(g.x + r * u1.x, g.y + r * u1.y);
}

void GuideTool::UpdateHandles()
{
    if (rulerMode_ || !viewport_)
        return;
    const Guideline* g = nullptr;
    // While dragging, the entry in the list may be hidden and out of date, so the handles follow
    // edited_.
    if (dragPart_ != Part_None)
        g = &edited_;
    else if (hoveredValid())
        g = &GetModel()->GetGuides()[hovered_];
    GPU::Decoration* handles[5] = {&pivotMarker_, &rotateMarker1_, &rotateMarker2_, &endMarker1_, &endMarker2_};
    if (hovered_ >= 0 && g && !degenerate(g->visible)) {
        // Half the size of an end handle: the squares are moved inwards by this much along the
        // line, because the visible ends lie on the viewport's border.
        const double d = toImage(4.5 * styleScale_);
        const DPoint e = unit(g->visible.x1 - g->visible.x0, g->visible.y1 - g->visible.y0);
        // The order must match that of handles above.
        const DPoint at[5] = {DPoint(g->x, g->y), rotateHandle1_, rotateHandle2_,
                              DPoint(g->visible.x0 + d * e.x, g->visible.y0 + d * e.y),
                              DPoint(g->visible.x1 - d * e.x, g->visible.y1 - d * e.y)};
        for (int i = 0; i < 5; ++i) {
            const DPoint v = viewport_->ImageToViewport(at[i]);
            handles[i]->BeginUpdate();
            // Whole viewport pixels keep the thin shapes from straddling two pixels.
            handles[i]->SetTransform(QTransform::fromTranslate(roundAway(v.x), roundAway(v.y)));
            handles[i]->EndUpdate();
        }
        if (!pivotMarker_.IsVisible())
            for (GPU::Decoration* h : handles)
                h->SetVisible(true);
    } else if (pivotMarker_.IsVisible()) {
        for (GPU::Decoration* h : handles)
            h->SetVisible(false);
    }
}

void GuideTool::UpdateToolCursor()
{
    if (!viewport_)
        return;
    if (!rulerMode_ && !hoveredValid())
        return;
    const bool dragged = dragPart_ != Part_None;
    // The fallback to edited_ serves ruler mode, which has no hovered guide; elsewhere the test
    // above has already returned.
    const Guideline& g = dragged || !hoveredValid() ? edited_ : GetModel()->GetGuides()[hovered_];
    // A running drag keeps the choice it started with, so pressing or letting go of Alt and Shift
    // midway does not change the cursor.
    const bool copy = dragged ? copyDrag_ : copyHover_;
    const int part = dragged ? dragPart_ : hitPart_;
    int which = -1;
    switch (part) {
    case Part_Line:
        if (g.IsVertical())
            which = copy ? Cursor_CopyVertical : Cursor_MoveVertical;
        else if (g.IsHorizontal())
            which = copy ? Cursor_CopyHorizontal : Cursor_MoveHorizontal;
        else
            which = copy ? Cursor_CopyOblique : Cursor_MoveOblique;
        break;
    case Part_Pivot: which = Cursor_MovePivot; break;
    case Part_Rotate: which = copy ? Cursor_CopyRotate : Cursor_Rotate; break;
    case Part_End0:
    case Part_End1: {
        const ISize size = viewport_->GetSize();
        const DRect v = viewport_->ViewportRectToImage(DRect(0, 0, size.width, size.height));
        const double x = part == Part_End0 ? g.visible.x0 : g.visible.x1;
        // An end on the left or right border slides up and down, one on the top or bottom border
        // sideways, just as DragTo moves it; the cursor follows the same distinction.
        const bool onSide = near(x, v.left) || near(x, v.right);
        which = onSide ? (copy ? Cursor_CopyEndVerticalEdge : Cursor_EndVerticalEdge)
                       : (copy ? Cursor_CopyEndHorizontalEdge : Cursor_EndHorizontalEdge);
        break;
    }
    default: return;
    }
    lastCursor_ = which;
    viewport_->SetCursor(cursors_[which]);
}

// ---- dragging

void GuideTool::OnMousePress(const IPoint& point, int, int modifiers, int button, bool& handled, std::int64_t,
                             const TabletRecord*)
{
    if (button != Qt::LeftButton || !viewport_)
        return;
    GuidesModel* model = GetModel();
    if (!rulerMode_) {
        // Hovering is refreshed at the press itself, as the guides or the view may have changed
        // since the last move.
        FindHovered(point, modifiers);
        if (!hoveredValid())
            return;
        // With locked guides the press is still consumed, but no drag begins.
        if (!model->CheckUnlocked(nullptr)) {
            handled = true;
            return;
        }
        startGuide_ = model->GetGuides()[hovered_];
    } else {
        if (!model->CheckUnlocked(nullptr)) {
            handled = true;
            return;
        }
        // The new guide takes the rounded pointer coordinate across its direction and the middle
        // of the image along it. In an 800 x 600 image, a press at x = 123.4 with orientation 1
        // gives the pivot (123, 300) at 90 degrees.
        const DPoint p = viewport_->ViewportToImage(DPoint(point.x, point.y));
        const ISize base = viewport_->GetBaseSize();
        if (model->GetNewGuideOrientation() == 1)
            startGuide_ = Guideline(roundAway(p.x), base.height * 0.5, 90.0f);
        else
            startGuide_ = Guideline(base.width * 0.5, roundAway(p.y), 0.0f);
    }
    handled = true;
    dragging_ = true;
    const DPoint a = viewport_->ImageToViewport(DPoint(startGuide_.x, startGuide_.y));
    anchor_ = IPoint(int(std::trunc(a.x)), int(std::trunc(a.y)));
    GetEdgeScroll().enabled = false;
    edited_ = startGuide_;
    // The part stays unset until the first move, so a press alone neither hides the guide nor
    // draws the marker.
    dragPart_ = Part_None;
    ResetSnap();
}

void GuideTool::OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t,
                            const TabletRecord*)
{
    if (!dragging_) {
        if (!rulerMode_) {
            FindHovered(point, modifiers);
            handled = hovered_ >= 0;
        }
        return;
    }
    // An exact comparison: with a second button held as well, the drag pauses but does not end.
    if (buttons != Qt::LeftButton)
        return;
    handled = true;
    if (dragPart_ == Part_None) {
        // The first move fixes the part and whether this is a copy for the rest of the drag.
        copyDrag_ = copyHover_;
        dragPart_ = hitPart_;
        // Values above Part_New stand for parts of an existing guide. The original is hidden and
        // not removed, which keeps hovered_ and the other indices valid; a copy leaves it showing.
        if (!copyDrag_ && dragPart_ > Part_New && hoveredValid()) {
            GetModel()->GetGuides()[hovered_].angle = Guideline::kHiddenAngle;
            GetModel()->RefreshGuides(true);
        }
    }
    DragTo(point, modifiers);
    if (!viewport_)
        return;
    AbstractTool::EdgeScroll& scroll = GetEdgeScroll();
    const ISize size = viewport_->GetSize();
    // Edge scrolling waits until the pointer has been inside the viewport once. A drag that starts
    // outside it, as from a ruler, would otherwise scroll at once.
    if (!scroll.enabled && point.x >= 0 && point.x < size.width && point.y >= 0 && point.y < size.height)
        scroll.enabled = true;
    if (scroll.enabled)
        scroll.Track(this, GetWindow(), point);
}

void GuideTool::DragTo(const IPoint& point, int modifiers)
{
    if (!viewport_ || point == anchor_)
        return;
    DPoint q(point.x, point.y);
    // Alt and Shift together drag a copy, as they fall.
    if (!((modifiers & Qt::AltModifier) && (modifiers & Qt::ShiftModifier))) {
        DPoint image;
        q = StepOrSnap(viewport_, q, modifiers, dragPart_ != Part_Rotate, image);
    }
    const DPoint a = viewport_->ViewportToImage(DPoint(anchor_.x, anchor_.y));
    const DPoint c = viewport_->ViewportToImage(q);
    // The offsets are applied to startGuide_ and not added to edited_, so rounding and snapping do
    // not build up from move to move.
    const double dx = c.x - a.x;
    const double dy = c.y - a.y;
    const ISize size = viewport_->GetSize();
    const DRect v = viewport_->ViewportRectToImage(DRect(0, 0, size.width, size.height));

    switch (dragPart_) {
    case Part_New:
    case Part_Line:
        // A straight guide moves across its own direction and its pivot keeps the other
        // coordinate; an oblique one takes both offsets.
        if (edited_.IsVertical())
            edited_.x = startGuide_.x + dx;
        else if (edited_.IsHorizontal())
            edited_.y = startGuide_.y + dy;
        else {
            edited_.x = startGuide_.x + dx;
            edited_.y = startGuide_.y + dy;
        }
        break;
    case Part_Pivot: {
        const Guideline::Segment& s = edited_.visible;
        // The pivot is projected onto the line, so the guide itself stays where it is. On a line
        // from (0, 0) along (0.6, 0.8), the target (10, 0) gives along = 6 and the pivot (3.6,
        // 4.8).
        const DPoint u = unit(s.x1 - s.x0, s.y1 - s.y0);
        const DPoint w(startGuide_.x + dx, startGuide_.y + dy);
        const double along = (w.x - s.x0) * u.x + (w.y - s.y0) * u.y;
        edited_.x = s.x0 + along * u.x;
        edited_.y = s.y0 + along * u.y;
        break;
    }
    case Part_End0:
    case Part_End1: {
        const Guideline::Segment& s = startGuide_.visible;
        // M is the end being dragged and O the opposite one, which stays as the point the line
        // turns about.
        const DPoint M = dragPart_ == Part_End0 ? DPoint(s.x0, s.y0) : DPoint(s.x1, s.y1);
        const DPoint O = dragPart_ == Part_End0 ? DPoint(s.x1, s.y1) : DPoint(s.x0, s.y0);
        const double k = length(startGuide_.x - M.x, startGuide_.y - M.y);
        // With the pivot on the dragged end there is no distance to keep in proportion, so the
        // move is ignored.
        if (k <= 1e-6)
            return;
        const bool vertical = near(M.x, v.left) || near(M.x, v.right);
        // The end slides along the border it lies on. It may pass a corner, so the new line is cut
        // to the viewport again.
        DPoint A = vertical ? DPoint(M.x, M.y + dy) : DPoint(M.x + dx, M.y);
        DPoint B = O;
        if (!clipSegment(A, B, v))
            return;
        const double whole = length(O.x - M.x, O.y - M.y);
        const double clipped = length(B.x - A.x, B.y - A.y);
        const DPoint u = unit(B.x - A.x, B.y - A.y);
        // The pivot keeps its share of the visible length. When it was 30 from the dragged end of
        // a 120 long segment and the new one is 200 long, it lies 50 from that end.
        const double at = whole > 0.0 ? k / whole * clipped : 0.0;
        edited_.x = A.x + u.x * at;
        edited_.y = A.y + u.y * at;
        DPoint dir = u;
        // The direction is turned to point right, or towards growing y for ends on the top and
        // bottom, so that dragging either end yields the same angle for the same line.
        if ((vertical && B.x <= A.x) || (!vertical && B.y <= A.y))
            dir = DPoint(-dir.x, -dir.y);
        // The clamp keeps acos from returning NaN when rounding has pushed the component slightly
        // past 1.
        double angle = normalise(std::acos(std::clamp(dir.x, -1.0, 1.0)) * kRadToDeg);
        angle = roundAway(angle * 100.0) / 100.0;
        // acos loses the sign of y. A line from (0, 0) to (100, -100) gives 45 first and needs
        // -45.
        if (vertical && ((u.x > 0 && u.y < 0) || (u.x < 0 && u.y > 0)))
            angle = -angle;
        edited_.angle = float(angle);
        break;
    }
    case Part_Rotate: {
        const DPoint P = viewport_->ImageToViewport(DPoint(startGuide_.x, startGuide_.y));
        const double turn = std::atan2(q.y - P.y, q.x - P.x) - std::atan2(anchor_.y - P.y, anchor_.x - P.x);
        double angle = normalise(startGuide_.angle + turn * kRadToDeg);
        // Alt alone turns in steps of 5 degrees: 47.3 / 5 = 9.46 rounds to 9, which gives 45.
        // Otherwise the angle is kept to hundredths.
        if (modifiers == Qt::AltModifier)
            angle = roundAway(angle / 5.0) * 5.0;
        else
            angle = roundAway(angle * 100.0) / 100.0;
        // A turn this small skips the redraw as well.
        if (std::fabs(angle - edited_.angle) <= 0.01)
            return;
        edited_.angle = float(angle);
        break;
    }
    default: break;
    }

    // Recomputed for the present view before anything is drawn, since the rotate handles, the
    // marker and the deletion test on release depend on it.
    edited_.visible = edited_.VisibleSegment(v.left, v.top, v.right, v.bottom);
    if (!rulerMode_)
        PlaceRotateHandles(edited_);
    const DPoint s0 = viewport_->ImageToViewport(DPoint(edited_.visible.x0, edited_.visible.y0));
    const DPoint s1 = viewport_->ImageToViewport(DPoint(edited_.visible.x1, edited_.visible.y1));
    lineMarker_.BeginUpdate();
    lineMarker_.SetLine(1, s0.x, s0.y, s1.x, s1.y);
    lineMarker_.EndUpdate();
    lineMarker_.SetVisible(true);
    if (!rulerMode_)
        UpdateHandles();
    showInfo(c, q);
}

void GuideTool::showInfo(const DPoint& c, const DPoint& q)
{
    MouseInfoPanel* panel = GetModel()->GetMouseInfoPanel(true);
    if (!panel)
        return;
    QLabel* label = GetPanelLabel(panel);
    const MeasureUnit& u = GetMeasureUnit(panel->GetUnit());
    const QString suffix = UnitShortName(QString::fromLatin1(u.shortName));
    // The panel shows the pointer after stepping and snapping, converted to its own unit, and not
    // the guide's pivot.
    const DPoint v = ToPanelUnit(panel, c, viewport_->GetBaseSize());
    const double x = v.x;
    const double y = v.y;
    const int pixelDecimals = u.id == Unit_Pixels ? 1 : 0;
    const QString angleText = QStringLiteral("%1: %2%3").arg(QCoreApplication::translate("Tools", "A", "angle"),
                                                            QString::number(edited_.angle, 'f', 1),
                                                            QStringLiteral("\u00b0"));
    QString text;
    if (dragPart_ == Part_Rotate)
        text = angleText;
    else if (edited_.IsVertical())
        text = QStringLiteral("%1: %2%3").arg(QStringLiteral("X"), FormatUnitValue(u, pixelDecimals, x), suffix);
    else if (edited_.IsHorizontal())
        text = QStringLiteral("%1: %2%3").arg(QStringLiteral("Y"), FormatUnitValue(u, pixelDecimals, y), suffix);
    else
        text = CoordinateTable(FormatUnitValue(u, pixelDecimals, x), FormatUnitValue(u, pixelDecimals, y), suffix);
    // Dragging an end changes position and angle together, so the angle goes on a second line.
    if (dragPart_ == Part_End0 || dragPart_ == Part_End1)
        text += QLatin1Char('\n') + angleText;
    label->setText(text);
    ShowMouseInfoPanel(panel, IPoint(int(roundAway(q.x)), int(roundAway(q.y))), -10);
}

void GuideTool::OnMouseRelease(const IPoint& point, int, int modifiers, int button, bool& handled,
                               std::int64_t timeMs, const TabletRecord*)
{
    if (button != Qt::LeftButton || !dragging_)
        return;
    if (!(point == anchor_) || dragPart_ != Part_None) {
        bool moved = false;
        // The final position goes through the usual move path. The left button is passed
        // explicitly, because the event no longer lists it as held and OnMouseMove would return;
        // dragging_ must still be set here.
        OnMouseMove(point, Qt::LeftButton, modifiers, moved, timeMs, nullptr);
    }
    hidePanel(false);
    dragging_ = false;
    handled = true;
    GetEdgeScroll().SetRunning(this, false);
    GuidesModel* model = GetModel();
    if (!model)
        return;
    QList<Guideline>& list = model->GetGuides();
    // Pivots are stored on whole pixels. Rounding comes before the comparison, so a guide at 120
    // dragged to 120.4 counts as unmoved and leaves no undo step.
    edited_.x = roundAway(edited_.x);
    edited_.y = roundAway(edited_.y);
    const bool moving = !copyDrag_ && dragPart_ > Part_New;
    QString name;
    if (near(edited_.x, startGuide_.x) && near(edited_.y, startGuide_.y) && near(edited_.angle, startGuide_.angle)) {
        if (moving && hoveredValid()) {
            list[hovered_].angle = startGuide_.angle;
            model->RefreshGuides(true);
        }
    } else if (!degenerate(edited_.visible)) {
        // An entry hidden for this drag carries the special angle, so it is not mistaken for a
        // duplicate of the dragged guide.
        const bool exists = std::any_of(list.begin(), list.end(), [&](const Guideline& g) { return sameGuide(g, edited_); });
        if (!exists) {
            // New guides and copies are appended; other drags replace the entry they started from.
            if (dragPart_ < Part_Line || copyDrag_) {
                list.append(edited_);
                name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "New Guidelines"));
                // A guide drawn from the ruler while guides are switched off turns them on, or the
                // user would not see the result.
                if (rulerMode_ && !model->IsGuidesVisible()) {
                    model->SetGuidesVisible(true);
                    emit GetWindow()->InternalAssistantChanged();
                }
            } else if (hoveredValid()) {
                list[hovered_] = edited_;
                name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Refresh Guidelines"));
            }
        } else if (moving && hoveredValid()) {
            // Dropped onto an identical guideline: the move is dropped and
            // the record shows again as it was.
            list[hovered_].angle = startGuide_.angle;
            model->RefreshGuides(true);
        }
    } else if (moving && hoveredValid()) {
        // The guide was dragged out of view and is deleted. A new guide or a copy dropped there is
        // simply not added.
        list.removeAt(hovered_);
        name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Delete Guideline"));
    }
    // An empty name means the list is as it was before the drag, so no undo step is recorded.
    if (!name.isEmpty()) {
        model->RefreshGuides(true);
        CommitGuidelines(name);
    }
    // Cleared before EndDrag, which would otherwise treat this as a cancel and write the old angle
    // over the entry just stored, or over a different guide after a deletion.
    dragPart_ = Part_None;
    HideSnapMarker();
    EndDrag();
    FindHovered(point, modifiers);
}

void GuideTool::EndDrag()
{
    if (!viewport_)
        return;
    // Reached with a part still set when the drag is cancelled. The angle is the sole field the
    // drag has changed in the list, so restoring it undoes everything.
    if (dragPart_ > Part_New && !copyDrag_ && hoveredValid()) {
        GetModel()->GetGuides()[hovered_].angle = startGuide_.angle;
        GetModel()->RefreshGuides(true);
    }
    if (dragPart_ != Part_None) {
        dragPart_ = Part_None;
        UpdateCursor(2);
    }
    lineMarker_.SetVisible(false);
    // The ruler's tool is temporary and hands the window back after one guide. It returns before
    // the resets below, so hitPart_ stays Part_New.
    if (rulerMode_) {
        ImageWindow* window = GetWindow();
        if (window && window->GetTemporaryTool() == this)
            window->BeginTemporaryTool(nullptr);
        return;
    }
    hitPart_ = Part_None;
    copyHover_ = copyDrag_ = false;
    hovered_ = -1;
    UpdateHandles();
}

void GuideTool::OnMouseDblClick(const IPoint& point, int buttons, int, int, bool& handled, std::int64_t,
                                const TabletRecord*)
{
    if (rulerMode_ || !viewport_ || !hoveredValid())
        return;
    GuidesModel* model = GetModel();
    if (!model->CheckUnlocked(nullptr)) {
        handled = true;
        return;
    }
    if (buttons != Qt::LeftButton)
        return;
    handled = true;
    edited_ = model->GetGuides()[hovered_];
    const DPoint p = viewport_->ViewportToImage(DPoint(point.x, point.y));
    const Guideline::Segment& s = edited_.visible;
    // Moves the pivot to the point of the line nearest the pointer, by the same projection as a
    // pivot drag, then rounds it.
    const DPoint u = unit(s.x1 - s.x0, s.y1 - s.y0);
    const double along = (p.x - s.x0) * u.x + (p.y - s.y0) * u.y;
    const DPoint onLine(roundAway(s.x0 + along * u.x), roundAway(s.y0 + along * u.y));
    // The pivot is already there, so no undo step is made.
    if (onLine.x == edited_.x && onLine.y == edited_.y)
        return;
    edited_.x = onLine.x;
    edited_.y = onLine.y;
    PlaceRotateHandles(edited_);
    model->GetGuides()[hovered_] = edited_;
    model->RefreshGuides(true);
    CommitGuidelines(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Refresh Guidelines")));
    UpdateHandles();
}

void GuideTool::OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int, bool& handled,
                        std::int64_t timeMs)
{
    if (!dragging_ || !IsSnapEnabled())
        return;
    // The step count changes first, so that the repeated move already snaps with it although the
    // pointer stands still.
    AddWheelSteps(delta);
    OnMouseMove(point, buttons, modifiers, handled, timeMs, nullptr);
    handled = true;
}

void GuideTool::OnKeyPress(int key, int modifiers, bool, bool& handled, std::int64_t timeMs)
{
    if (key == Qt::Key_Escape && dragging_) {
        handled = true;
        hidePanel(false);
        // Cleared before EndDrag: ending a temporary tool may detach it, and Detach would then
        // cancel the same drag a second time.
        dragging_ = false;
        GetEdgeScroll().SetRunning(this, false);
        HideSnapMarker();
        EndDrag();
        if (viewport_)
            FindHovered(pointerInViewport(), modifiers);
        return;
    }
    if (dragging_) {
        handled = true;
        // Alt changes how the pointer is stepped, so the move is repeated at once instead of
        // waiting for the mouse. Other keys are consumed during a drag without effect.
        if (key == Qt::Key_Alt && dragPart_ != Part_Rotate) {
            HideSnapMarker();
            bool moved = false;
            OnMouseMove(pointerInViewport(), Qt::LeftButton, modifiers, moved, timeMs, nullptr);
        }
        return;
    }
    if (key == Qt::Key_Escape || rulerMode_)
        return;
    // Shift is added by hand, so the state counts as held whether or not the event for the key
    // itself reports it. With Alt down, pressing Shift thus switches to copying.
    updateCopyHover(key == Qt::Key_Shift ? modifiers | Qt::ShiftModifier : modifiers, handled);
}

void GuideTool::updateCopyHover(int modifiers, bool& handled)
{
    if (!(modifiers & (Qt::AltModifier | Qt::ShiftModifier)))
        return;
    const bool copy = (modifiers & Qt::AltModifier) && (modifiers & Qt::ShiftModifier);
    // Key repeats leave the cursor alone and do not mark the event as handled.
    if (copy == copyHover_)
        return;
    copyHover_ = copy;
    UpdateToolCursor();
    handled = hovered_ >= 0;
}

void GuideTool::OnKeyRelease(int key, int modifiers, bool, bool& handled, std::int64_t timeMs)
{
    if (dragging_) {
        handled = true;
        if (key == Qt::Key_Alt && dragPart_ != Part_Rotate) {
            ResetSnap();
            bool moved = false;
            // Alt is masked out, so the move runs as if the key were up, whatever the release
            // event reports.
            OnMouseMove(pointerInViewport(), Qt::LeftButton, modifiers & ~Qt::AltModifier, moved, timeMs, nullptr);
        }
        return;
    }
    if (rulerMode_)
        return;
    updateCopyHover(key == Qt::Key_Shift ? modifiers & ~Qt::ShiftModifier : modifiers, handled);
}

void GuideTool::timerEvent(QTimerEvent* event)
{
    AbstractTool::EdgeScroll& scroll = GetEdgeScroll();
    if (event->timerId() != scroll.timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (near(scroll.velocity.x, 0.0) && near(scroll.velocity.y, 0.0)) {
        scroll.SetRunning(this, false);
        return;
    }
    // anchor_ is in viewport pixels while the picture moves beneath it. Taking the scroll off it
    // keeps the distance DragTo measures tied to the image.
    anchor_.x -= int(roundAway(scroll.velocity.x));
    anchor_.y -= int(roundAway(scroll.velocity.y));
    scroll.Step(this, GetWindow(), {});
    // The pointer may rest at the edge while the view scrolls, so no mouse move would arrive to
    // update the guide.
    DragTo(pointerInViewport(), int(QApplication::keyboardModifiers()));
}

} // namespace Ilvex::DataView
