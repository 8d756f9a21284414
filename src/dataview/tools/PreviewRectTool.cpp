/*
 * Shows a movable rectangle in one viewport of a window and in its navigator, with an optional
 * preview image inside it and an optional dark mask around it. rect_ is the current place,
 * pressRect_ the place a drag started from, and emittedRect_ the place last set or announced; a
 * drag or double click that ends elsewhere goes through announce, which drops the old preview and
 * emits effectRectChanged. dragState_ is 0 at rest, 1 after a press and 2 once moving, and
 * previews are shown only at 0. setFrameSize gives the markers their size, PlaceFrame their
 * position and zoom.
 */
#include "dataview/tools/PreviewRectTool.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "gpu/FastViewport.h"
#include "gpu/Logging.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QTimerEvent>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Ilvex::DataView {

namespace {

constexpr std::uint32_t kAlphaOnly = 1u << ChannelId_Alpha;

// Right and bottom lie one past the last pixel, so a rectangle without width or height is not
// valid.
bool valid(const IRect& r) { return r.left < r.right && r.top < r.bottom; }

bool sameRect(const IRect& a, const IRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// The mask starts as a single pixel and grows to the image's size when SetPreview first needs it.
PreviewRectTool::PreviewRectTool(bool secondViewport)
    : secondViewport_(secondViewport), darkMask_(kAlphaOnly, DataStorage::ChannelType_UInt8, ISize(1, 1))
{
    frameMarker_.Reset(8, false, 4, 1.0f);
    frameMarker_.SetColor(Qt::white);
    // Shape 1 is the outline in both markers. Shape 2, the preview image, exists in frameMarker_
    // alone, so the navigator shows just the outline.
    frameMarker_.AddArea(false, true, 1, 0, 0, 0, 0);
    frameMarker_.AddImage(DataStorage::PixelPlane(), IRect(), DPoint(0, 0), false, 2);
    frameMarker_.RecalcBounds();
    navigatorMarker_.Reset(8, false, 4, 1.0f);
    navigatorMarker_.SetColor(Qt::white);
    navigatorMarker_.AddArea(false, true, 1, 0, 0, 0, 0);
    navigatorMarker_.RecalcBounds();
}

PreviewRectTool::~PreviewRectTool()
{
    // The markers and the mask are members that the viewports refer to by pointer, so they are
    // disconnected before they are destroyed.
    if (frameViewport_ && frameViewport_->IsConnected(&frameMarker_))
        frameViewport_->DisconnectDecoration(&frameMarker_);
    if (navigatorViewport_ && navigatorViewport_->IsConnected(&navigatorMarker_))
        navigatorViewport_->DisconnectDecoration(&navigatorMarker_);
    if (frameViewport_ && darkConnected_)
        frameViewport_->DisconnectSource(&darkMask_);
}

// Null without a window, and possibly null for a viewport the window does not have, so callers
// have to test the result or call ready() first.
GPU::FastViewport* PreviewRectTool::toolViewport() const
{
    ImageWindow* window = GetWindow();
    if (!window)
        return nullptr;
    return secondViewport_ ? window->GetSlaveViewport() : window->GetViewport();
}

// True means a non-empty rect_ and a non-null toolViewport() with an image in it; the mouse
// handlers rely on this and use the viewport without another test.
bool PreviewRectTool::ready() const
{
    GPU::FastViewport* vp = toolViewport();
    if (!enabled_ || !valid(rect_) || !vp)
        return false;
    const ISize base = vp->GetBaseSize();
    return base.width > 0 && base.height > 0;
}

// The outline is stored in image pixels from (0, 0), apart from its position, so moving it needs a
// new transform but no new shape. A rectangle from 10 to 30 is 20 wide and spans 0 to 19.
void PreviewRectTool::setFrameSize()
{
    const double w = rect_.right - rect_.left;
    const double h = rect_.bottom - rect_.top;
    for (GPU::Decoration* d : {&frameMarker_, &navigatorMarker_}) {
        d->BeginUpdate();
        // Corners inclusive: the outline covers the area's pixels exactly.
        d->SetArea(1, false, 0, 0, w - 1, h - 1);
        d->EndUpdate();
    }
}

void PreviewRectTool::SetEnabled(bool on)
{
    if (enabled_ == on)
        return;
    enabled_ = on;
    if (!on) {
        frameMarker_.SetVisible(false);
        navigatorMarker_.SetVisible(false);
        return;
    }
    // The frames do not follow the view while the tool is off, so they are placed afresh.
    placeFrames();
}

void PreviewRectTool::SetRect(const IRect& rect)
{
    rect_ = rect;
    // A rectangle set from outside counts as announced already, so a click that leaves it in place
    // emits nothing.
    emittedRect_ = rect;
    setFrameSize();
    placeFrames();
}

void PreviewRectTool::PlaceFrame(GPU::FastViewport* viewport, GPU::Decoration& marker, DPoint zoom)
{
    if (!viewport || !valid(rect_))
        return;
    const ISize base = viewport->GetBaseSize();
    if (base.width <= 0 || base.height <= 0)
        return;
    const DPoint origin = viewport->ImageToViewport(DPoint(0, 0));
    // QTransform applies the later call first: a point is scaled, then shifted by an offset that
    // is already in viewport pixels. With the origin at 20, zoom 2 and left 10 the frame starts at
    // 20 + 2 * 10 = 40.
    QTransform t;
    t.translate(origin.x + zoom.x * rect_.left, origin.y + zoom.y * rect_.top);
    t.scale(zoom.x, zoom.y);
    marker.BeginUpdate();
    marker.SetTransform(t);
    marker.EndUpdate();
}

DPoint PreviewRectTool::navigatorZoom() const
{
    Navigator* nav = GetNavigator();
    if (!nav || !nav->GetViewport())
        return DPoint(1, 1);
    const DPoint ratio = nav->GetScaleRatio();
    const DPoint zoom = nav->GetViewport()->GetScale();
    // rect_ is in pixels of the full image, so the navigator's scale is divided by its ratio:
    // scale 1 and ratio 4 give 0.25, and a frame 200 pixels wide is drawn 50 wide. A ratio of 0
    // leaves the scale as it is instead of dividing by it.
    return DPoint(ratio.x != 0 ? zoom.x / ratio.x : zoom.x, ratio.y != 0 ? zoom.y / ratio.y : zoom.y);
}

void PreviewRectTool::placeFrames()
{
    GPU::FastViewport* vp = toolViewport();
    if (!enabled_ || !vp || !valid(rect_))
        return;
    const ISize base = vp->GetBaseSize();
    if (base.width <= 0 || base.height <= 0)
        return;
    PlaceFrame(vp, frameMarker_, vp->GetScale());
    // Shown after it is placed, so it does not appear at an old position.
    frameMarker_.SetVisible(true);
    if (GetNavigator() && GetNavigator()->GetViewport()) {
        PlaceFrame(GetNavigator()->GetViewport(), navigatorMarker_, navigatorZoom());
        navigatorMarker_.SetVisible(true);
    }
}

// ---- attachment

void PreviewRectTool::Attach(ImageWindow* window)
{
    AbstractTool::Attach(window);
    GPU::FastViewport* vp = toolViewport();
    // Remembered so that Detach and the destructor disconnect from the viewport used here,
    // whatever toolViewport() returns by then.
    frameViewport_ = vp;
    if (!vp)
        return;
    if (darken_) {
        vp->ConnectSource(&darkMask_, DPoint(0, 0), 5, 1, nullptr, 1.0f);
        // The mask stays hidden until SetPreview has filled it.
        vp->SetSourceVisible(&darkMask_, false, false);
        darkConnected_ = true;
        // Saved for Detach, which puts the colour back when darkConnected_ says that there is one
        // to restore.
        savedOverlayColor_ = vp->GetOverlayColor();
        vp->SetOverlayColor(Qt::transparent);
    }
    frameMarker_.SetVisible(false);
    vp->ConnectDecoration(&frameMarker_, 1, nullptr);
    const ISize base = vp->GetBaseSize();
    if (enabled_ && base.width > 0 && base.height > 0) {
        PlaceFrame(vp, frameMarker_, vp->GetScale());
        frameMarker_.SetVisible(true);
        UpdateCursor(0);
    }
}

void PreviewRectTool::Detach()
{
    // Stops the scroll timer before the window goes, as its ticks would otherwise go on dragging.
    GetEdgeScroll().SetRunning(this, false);
    pressed_ = false;
    if (GPU::FastViewport* vp = frameViewport_) {
        if (vp->IsConnected(&frameMarker_))
            vp->DisconnectDecoration(&frameMarker_);
        if (darkConnected_) {
            vp->SetOverlayColor(savedOverlayColor_);
            vp->DisconnectSource(&darkMask_);
            darkConnected_ = false;
        }
    }
    frameViewport_ = nullptr;
    AbstractTool::Detach();
}

void PreviewRectTool::AttachViewport(Navigator* navigator)
{
    AbstractTool::AttachViewport(navigator);
    GPU::FastViewport* nav = navigator ? navigator->GetViewport() : nullptr;
    navigatorViewport_ = nav;
    if (!nav)
        return;
    GPU::FastViewport::PatternScheme stripes = nav->GetStripeScheme();
    // Half the pattern size, but at least 1: 8 becomes 4, and 1 would become 0 without the limit.
    stripes.size = std::max(1, stripes.size / 2);
    nav->SetStripeScheme(stripes);
    navigatorMarker_.SetVisible(false);
    nav->ConnectDecoration(&navigatorMarker_, 1, nullptr);
    GPU::FastViewport* vp = toolViewport();
    // Until the main viewport has an image the navigator frame stays hidden; placeFrames shows it
    // later.
    if (enabled_ && vp && vp->GetBaseSize().width > 0 && vp->GetBaseSize().height > 0) {
        PlaceFrame(nav, navigatorMarker_, navigatorZoom());
        navigatorMarker_.SetVisible(true);
    }
}

void PreviewRectTool::DetachViewport()
{
    if (navigatorViewport_ && navigatorViewport_->IsConnected(&navigatorMarker_))
        navigatorViewport_->DisconnectDecoration(&navigatorMarker_);
    navigatorViewport_ = nullptr;
    AbstractTool::DetachViewport();
}

void PreviewRectTool::UpdateCursor(int state)
{
    if (state == 0 && !IsActive())
        return;
    ImageWindow* window = GetWindow();
    GPU::GPUWidget* gpu = window ? window->GetGPUWidget() : nullptr;
    if (!gpu)
        return;
    // The arrow at rest, dragCursor_ from the press on. A disabled tool gives the cursor back in
    // every state.
    if ((state == 0 || state == 1) && toolViewport() && enabled_)
        gpu->SetCursor(dragState_ != 0 ? dragCursor_ : QCursor(Qt::ArrowCursor));
    else
        gpu->RestoreCursor();
}

// Sets no cursor: it stops edge scrolling, forgets the press and places the frames for the current
// view.
void PreviewRectTool::UpdateCursorFor(int)
{
    GetEdgeScroll().SetRunning(this, false);
    pressed_ = false;
    placeFrames();
}

// The markers' transforms are in viewport pixels, so a change of zoom, position, size or split
// mode calls for new ones.
void PreviewRectTool::OnImageZoomed(double) { placeFrames(); }
void PreviewRectTool::OnViewportMoved(DPoint) { placeFrames(); }
void PreviewRectTool::OnViewportSized(ISize) { placeFrames(); }
void PreviewRectTool::OnSplitModeChanged(int) { placeFrames(); }

void PreviewRectTool::OnNavigatorSized(ISize)
{
    // Moves a frame that is already showing and does not turn on a hidden one.
    if (GetNavigator() && GetNavigator()->GetViewport() && navigatorMarker_.IsVisible())
        PlaceFrame(GetNavigator()->GetViewport(), navigatorMarker_, navigatorZoom());
}

// ---- input

void PreviewRectTool::OnMousePress(const IPoint& point, int, int, int button, bool& handled, std::int64_t,
                                   const TabletRecord*)
{
    qCDebug(GPU::lcLibDV) << "OnMousePress() enter\n";
    if (!ready())
        return;
    pressed_ = true;
    GPU::FastViewport* vp = toolViewport();
    const IPoint image = vp->ViewportToImage(point);
    if (!rect_.contains(image))
        return;
    handled = true;
    // Holding the left or right button on the rectangle hides the preview and the dark mask, so
    // the image beneath can be compared; the release brings them back.
    if ((button == Qt::LeftButton || button == Qt::RightButton) && previewShown_) {
        frameMarker_.SetShapeVisible(2, false);
        if (darken_ && darkConnected_)
            vp->SetSourceVisible(&darkMask_, false, true);
    }
    if (button == Qt::LeftButton) {
        // State 1 may still turn out to be a click; DragTo makes it 2 once the pointer has gone
        // far enough.
        dragState_ = 1;
        pressPoint_ = point;
        pressImagePoint_ = image;
        pressRect_ = rect_;
        UpdateCursor(0);
    }
}

void PreviewRectTool::OnMouseMove(const IPoint& point, int, int, bool& handled, std::int64_t,
                                  const TabletRecord*)
{
    if (dragState_ == 0 || !ready())
        return;
    handled = true;
    DragTo(point);
    GetEdgeScroll().Track(this, GetWindow(), point);
}

void PreviewRectTool::DragTo(const IPoint& point)
{
    GPU::FastViewport* vp = toolViewport();
    if (!vp)
        return;
    if (dragState_ == 1) {
        // The distance is the sum of both axes: with a drag distance of 10, a move by (4, 5) still
        // counts as a click and (5, 5) starts the drag. In state 2 the test is skipped, so the
        // rectangle can be dragged back to where it began.
        if (std::abs(point.x - pressPoint_.x) + std::abs(point.y - pressPoint_.y) < QApplication::startDragDistance())
            return;
        dragState_ = 2;
    }
    const IPoint image = vp->ViewportToImage(point);
    // Worked out from the press and not from the last move, so errors do not add up and a
    // rectangle held at an edge comes loose when the pointer returns. Pressed at 100 and now at
    // 130, a rectangle from 80 to 120 goes to 110 to 150.
    IRect area = pressRect_.translated(image.x - pressImagePoint_.x, image.y - pressImagePoint_.y);
    if (keepInside_) {
        const ISize size = vp->GetBaseSize();
        // Shifts one axis into the image without changing its length. For an extent of 100, -5 to
        // 25 becomes 0 to 30, and 90 to 120 becomes 70 to 100. A length of 120 does not fit and is
        // aligned at the far end, from -20 to 100.
        auto hold = [](int& start, int& end, int extent) {
            if (start >= 0 && end <= extent)
                return;
            const int length = end - start;
            if (start < 0 && length <= extent) {
                start = 0;
                end = length;
            } else {
                end = extent;
                start = extent - length;
            }
            end = std::min(end, extent);
        };
        hold(area.left, area.right, size.width);
        hold(area.top, area.bottom, size.height);
    }
    // Several viewport pixels can fall on one image pixel when zoomed in; such moves need no new
    // placement.
    if (sameRect(area, rect_))
        return;
    rect_ = area;
    PlaceFrame(vp, frameMarker_, vp->GetScale());
    if (GetNavigator() && GetNavigator()->GetViewport())
        PlaceFrame(GetNavigator()->GetViewport(), navigatorMarker_, navigatorZoom());
}

void PreviewRectTool::announce()
{
    emittedRect_ = rect_;
    // The old preview belongs to the former place. It is removed before the signal, so that a slot
    // which calls SetPreview at once keeps its new one.
    SetPreview(DataStorage::PixelPlane());
    // A QRect built from two points includes its bottom right corner, hence the - 1: 10 to 30
    // becomes 10 to 29, still 20 wide.
    emit effectRectChanged(QRect(QPoint(rect_.left, rect_.top), QPoint(rect_.right - 1, rect_.bottom - 1)));
}

void PreviewRectTool::OnMouseRelease(const IPoint& point, int, int, int, bool& handled, std::int64_t,
                                     const TabletRecord*)
{
    qCDebug(GPU::lcLibDV) << "OnMouseRelease() enter\n";
    if (!ready() || !pressed_)
        return;
    pressed_ = false;
    if (dragState_ != 0) {
        handled = true;
        GetEdgeScroll().SetRunning(this, false);
        // Takes in the final pointer position. A press still in state 1 and short of the drag
        // distance leaves rect_ as it was.
        DragTo(point);
        // Has to be 0 before announce, because a slot may call SetPreview, which shows nothing
        // during a drag.
        dragState_ = 0;
        UpdateCursor(0);
        if (!sameRect(rect_, emittedRect_)) {
            announce();
            return;
        }
    }
    // The rectangle did not move, so its preview is still right and is shown again together with
    // the mask.
    if (previewShown_) {
        handled = true;
        if (darken_ && darkConnected_)
            toolViewport()->SetSourceVisible(&darkMask_, true, true);
        frameMarker_.SetShapeVisible(2, true);
    }
}

void PreviewRectTool::OnMouseDblClick(const IPoint& point, int, int, int button, bool& handled, std::int64_t,
                                      const TabletRecord*)
{
    qCDebug(GPU::lcLibDV) << "OnMouseDblClick() enter\n";
    if (!ready())
        return;
    pressed_ = true;
    if (button != Qt::LeftButton || dragState_ != 0)
        return;
    handled = true;
    GPU::FastViewport* vp = toolViewport();
    const IPoint image = vp->ViewportToImage(point);
    const ISize size = vp->GetBaseSize();
    // A double click inside the rectangle or outside the image moves nothing.
    if (image.x < 0 || image.y < 0 || image.x >= size.width || image.y >= size.height || rect_.contains(image))
        return;
    const int w = rect_.right - rect_.left;
    const int h = rect_.bottom - rect_.top;
    // Centres the rectangle on the point. The full width is added to the left side so that odd
    // sizes survive: 25 wide at x 100 gives 88 to 113.
    pressRect_ = IRect(image.x - w / 2, image.y - h / 2, image.x - w / 2 + w, image.y - h / 2 + h);
    pressPoint_ = point;
    pressImagePoint_ = image;
    // Starts as a drag already under way whose press point is the current one, so DragTo adds no
    // offset, skips the distance test and just applies the limits and places the frames.
    dragState_ = 2;
    DragTo(point);
    dragState_ = 0;
    if (!sameRect(rect_, emittedRect_))
        announce();
}

void PreviewRectTool::SetPreview(const DataStorage::PixelPlane& preview)
{
    const bool was = previewShown_;
    // A plane without width or height removes the preview.
    previewShown_ = preview.width() > 0 && preview.height() > 0;
    if (!was && !previewShown_)
        return;
    GPU::FastViewport* vp = toolViewport();
    if (darken_ && vp && darkConnected_) {
        // The mask is opaque everywhere except over rect_, so just the surroundings are darkened.
        // It is filled anew for each preview, since the rectangle may have moved.
        if (previewShown_ && dragState_ == 0) {
            const ISize size = vp->GetBaseSize();
            if (darkMask_.size() != size)
                darkMask_.resize(size);
            if (DataStorage::DataChannel* alpha = darkMask_.channelForWrite(ChannelId_Alpha)) {
                const std::uint8_t outside = 255;
                const std::uint8_t inside = 0;
                DataStorage::fillRect(*alpha, IRect(0, 0, size.width, size.height), &outside);
                DataStorage::fillRect(*alpha, rect_, &inside);
            }
            darkMask_.emitUpdated();
            vp->SetSourceVisible(&darkMask_, true, true);
        } else {
            vp->SetSourceVisible(&darkMask_, false, true);
        }
    }
    frameMarker_.BeginUpdate();
    frameMarker_.SetImage(2, preview, IRect(0, 0, preview.width(), preview.height()), DPoint(0, 0));
    // A preview that arrives during a drag is stored but not shown.
    frameMarker_.SetShapeVisible(2, previewShown_ && dragState_ == 0);
    frameMarker_.EndUpdate();
}

void PreviewRectTool::timerEvent(QTimerEvent* event)
{
    AbstractTool::EdgeScroll& scroll = GetEdgeScroll();
    // Timers other than the scroll timer belong to the base class.
    if (event->timerId() != scroll.timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A velocity of practically zero on both axes ends the timer; a later mouse move can start it
    // again through Track.
    if (std::fabs(scroll.velocity.x) <= 1e-6 && std::fabs(scroll.velocity.y) <= 1e-6) {
        scroll.SetRunning(this, false);
        return;
    }
    scroll.Step(this, GetWindow(), {});
    if (GPU::FastViewport* vp = GetWindow() ? GetWindow()->GetActiveViewport() : nullptr) {
        // While the view scrolls under a resting mouse no move event comes, so the pointer is read
        // directly and the drag goes on from there.
        const QPoint p = vp->MapFromGlobal(QCursor::pos());
        DragTo(IPoint(p.x(), p.y()));
    }
}

} // namespace Ilvex::DataView
