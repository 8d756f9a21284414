/*
 * Pans or zooms an image window from mouse, key and timer events. Ctrl or Alt sets zoomDirection_
 * while the button is up; the press then stores the starting state for panning or zooming, and
 * later steps are worked out from that state. A zoom press held long enough passes from holdTimer_
 * to zoomTimer_, and the release tells a click from a hold by whether zoomTimer_ is running.
 * Detach and Escape both drop the press and stop the two timers.
 */
#include "dataview/tools/MoveTool.h"

#include "datastorage/plane/PlaneImage.h"
#include "dataview/view/ZoomSteps.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/widget/GPUWidget.h"

#include <algorithm>

namespace Ilvex::DataView {

namespace ViewToolDetail {

void LoadCursors(QCursor out[5])
{
    out[0] = DataStorage::loadCursor("HandOpen.png", -1, -1);
    out[1] = DataStorage::loadCursor("HandClose.png", -1, -1);
    out[2] = DataStorage::loadCursor("ZoomIn.png", 6, 6);
    out[3] = DataStorage::loadCursor("ZoomOut.png", 6, 6);
    out[4] = DataStorage::loadCursor("ZoomNone.png", 6, 6);
}

DPoint PivotKeeping(const DPoint& at, const DPoint& pivot, double zoom, double next)
{
    // The offset from at to the pivot, times the zoom, is their distance in viewport pixels, and
    // this keeps it the same at the new zoom. With at.x 100, pivot.x 140, zoom 1 and next 2 the
    // result is 100 + 40 * 1 / 2 = 120: 40 * 1 pixels before, 20 * 2 after. next must not be 0.
    return DPoint(at.x + (pivot.x - at.x) * zoom / next, at.y + (pivot.y - at.y) * zoom / next);
}

void VisibleRect(const ImageWindow* window, int out[4])
{
    const auto r = window->GetVisibleImageRect(true);
    out[0] = int(r.left);
    out[1] = int(r.top);
    out[2] = int(r.right);
    out[3] = int(r.bottom);
}

void SetUpZoomTimers(QTimer& zoomTimer, QTimer& holdTimer)
{
    zoomTimer.setInterval(40);
    zoomTimer.setTimerType(Qt::PreciseTimer);
    // Single shot, so one press starts the continuous zoom at most once.
    holdTimer.setSingleShot(true);
    holdTimer.setInterval(500);
    holdTimer.setTimerType(Qt::PreciseTimer);
}

bool StepZoomAbout(ImageWindow* window, const IPoint& point, bool in)
{
    const double zoom = window->GetZoom();
    const double next = in ? ZoomStepUp(zoom) : ZoomStepDown(zoom);
    if (next == zoom)
        return false;
    // Read before the zoom changes, because the mapping from viewport to image depends on it.
    const DPoint at = window->ViewportToImage(DPoint(point.x, point.y));
    window->SetImagePivotZoom(PivotKeeping(at, window->GetImagePivot(), zoom, next), next, true);
    window->RestartDeferredUpdate(false);
    return true;
}

void ContinuousZoomTick(ImageWindow* window, bool in, const DPoint& pressImagePoint, const DPoint& pressPivot,
                        double pressZoom)
{
    const double zoom = window->GetZoom();
    // At 40 ms a tick, 25 steps of 0.002 move the slider position by 0.05 per second of holding.
    // The zoom goes on from the window's current value, but the pivot is worked out from the
    // values of the press, so rounding does not pile up from tick to tick.
    const double next = SliderPositionToZoom(ZoomToSliderPosition(zoom) + (in ? 0.002 : -0.002));
    if (next != zoom)
        window->SetImagePivotZoom(PivotKeeping(pressImagePoint, pressPivot, pressZoom, next), next, true);
}

} // namespace ViewToolDetail

namespace {

// Qt::Key_Control and Qt::Key_Alt as the tools see them.
bool isCtrl(int key) { return key == Qt::Key_Control; }
bool isAlt(int key) { return key == Qt::Key_Alt; }

} // namespace

MoveTool::MoveTool(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("MoveTool"));
    ViewToolDetail::LoadCursors(cursors_);
    ViewToolDetail::SetUpZoomTimers(zoomTimer_, holdTimer_);
    connect(&zoomTimer_, &QTimer::timeout, this, &MoveTool::continuousZoomTick);
    connect(&holdTimer_, &QTimer::timeout, this, &MoveTool::startContinuousZoom);
}

MoveTool::~MoveTool() = default;

void MoveTool::Attach(ImageWindow* window)
{
    // The base class attaches first, since UpdateCursor asks GetWindow() for the window.
    AbstractTool::Attach(window);
    UpdateCursor(0);
}

void MoveTool::Detach()
{
    pressed_ = false;
    zoomDirection_ = 0;
    zoomTimer_.stop();
    holdTimer_.stop();
    AbstractTool::Detach();
}

// State 0 is a refresh that an inactive tool ignores, 2 gives the cursor back, and other values
// set the tool's cursor without asking whether it is active. A zoom direction goes before the
// hand, and at the zoom limit of that direction the "no zoom" cursor takes its place.
void MoveTool::UpdateCursor(int state)
{
    if (state == 0 && !IsActive())
        return;
    ImageWindow* window = GetWindow();
    GPU::GPUWidget* widget = window ? window->GetGPUWidget() : nullptr;
    if (!widget)
        return;
    if (state == 2) {
        widget->RestoreCursor();
        return;
    }
    const double zoom = window->GetZoom();
    if (zoomDirection_ < 0)
        widget->SetCursor(cursors_[zoom <= ZoomMinimum ? 4 : 3]);
    else if (zoomDirection_ > 0)
        widget->SetCursor(cursors_[zoom >= ZoomMaximum ? 4 : 2]);
    else
        widget->SetCursor(cursors_[pressed_ ? 1 : 0]);
}

void MoveTool::OnImageZoomed(double)
{
    // The hand cursors do not depend on the zoom; a zoom cursor may have to change at a limit.
    if (zoomDirection_ != 0)
        UpdateCursor(0);
}

void MoveTool::zoomStep(const IPoint& point, bool in)
{
    if (ImageWindow* window = GetWindow(); window && ViewToolDetail::StepZoomAbout(window, point, in))
        UpdateCursor(0);
}

void MoveTool::startContinuousZoom()
{
    // From here on the release finds zoomTimer_ active and adds no click step.
    if (pressed_ && zoomDirection_ != 0 && GetWindow())
        zoomTimer_.start();
}

void MoveTool::continuousZoomTick()
{
    ImageWindow* window = GetWindow();
    // The timer ends itself at the first tick that finds the window, the press or the direction
    // gone.
    if (!window || !pressed_ || zoomDirection_ == 0) {
        zoomTimer_.stop();
        return;
    }
    ViewToolDetail::ContinuousZoomTick(window, zoomDirection_ > 0, pressImagePoint_, zoomPressPivot_, pressZoom_);
}

void MoveTool::OnMousePress(const IPoint& point, int, int, int button, bool& handled, std::int64_t,
                            const TabletRecord*)
{
    ImageWindow* window = GetWindow();
    if (!window || button != Qt::LeftButton || !window->HasImage())
        return;
    pressed_ = true;
    handled = true;
    lastPoint_ = point;
    if (zoomDirection_ != 0) {
        // Zoom, pivot and image point have to come from the same moment, as PivotKeeping combines
        // them on every tick. The cursor needs no update here, because a zoom cursor looks the
        // same pressed or not.
        zoomPressPoint_ = DPoint(point.x, point.y);
        pressZoom_ = window->GetZoom();
        zoomPressPivot_ = window->GetImagePivot();
        pressImagePoint_ = window->ViewportToImage(zoomPressPoint_);
        holdTimer_.start();
        return;
    }
    panPressPoint_ = point;
    panPressPivot_ = window->GetImagePivot();
    // Kept so that the release can tell whether the drag changed the visible part.
    ViewToolDetail::VisibleRect(window, pressVisibleRect_);
    UpdateCursor(0);
}

void MoveTool::OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                               std::int64_t timeMs, const TabletRecord* tablet)
{
    // Qt delivers the second press of a quick pair as a double click; treated as a press, fast
    // clicks each step the zoom.
    OnMousePress(point, buttons, modifiers, button, handled, timeMs, tablet);
}

void MoveTool::OnMouseMove(const IPoint& point, int, int, bool& handled, std::int64_t, const TabletRecord*)
{
    ImageWindow* window = GetWindow();
    if (!window || !pressed_ || zoomDirection_ != 0)
        return;
    if (point.x == lastPoint_.x && point.y == lastPoint_.y)
        return;
    handled = true;
    // Absolute from the press, so that no rounding adds up over a drag.
    const DPoint scale = window->GetScale();
    // The pivot moves against the pointer, so the image follows it. From a press at x 100 to x 130
    // at scale 2 the pivot changes by (100 - 130) / 2 = -15 image pixels.
    window->SetImagePivot(DPoint(panPressPivot_.x + (panPressPoint_.x - point.x) / scale.x,
                                 panPressPivot_.y + (panPressPoint_.y - point.y) / scale.y),
                          true);
    lastPoint_ = point;
}

void MoveTool::OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                              std::int64_t timeMs, const TabletRecord* tablet)
{
    if (!pressed_ || button != Qt::LeftButton)
        return;
    // Stopped first, so that the hold cannot start zooming after the button is up.
    holdTimer_.stop();
    if (zoomDirection_ != 0) {
        pressed_ = false;
        handled = true;
        // A running timer means the button was held and the zoom is already done; otherwise this
        // was a click, worth one preset step.
        if (zoomTimer_.isActive())
            zoomTimer_.stop();
        else
            zoomStep(point, zoomDirection_ > 0);
    } else {
        // Takes in a last movement that no move event reported. It has to come before pressed_ is
        // cleared, because OnMouseMove ignores moves without a press.
        if (point.x != lastPoint_.x || point.y != lastPoint_.y)
            OnMouseMove(point, buttons, modifiers, handled, timeMs, tablet);
        pressed_ = false;
        handled = true;
        zoomTimer_.stop();
        if (ImageWindow* window = GetWindow()) {
            int now[4];
            ViewToolDetail::VisibleRect(window, now);
            // The sides are whole image pixels, so a click without a drag, or a shift too small to
            // change any of them, restarts no deferred update.
            if (!std::equal(now, now + 4, pressVisibleRect_)) {
                window->RestartDeferredUpdate(false);
                std::fill(pressVisibleRect_, pressVisibleRect_ + 4, 0);
            }
        }
    }
    // The keys were not looked at during the press: a direction whose key
    // has gone meanwhile ends here.
    if ((zoomDirection_ > 0 && !(modifiers & Qt::ControlModifier)) ||
        (zoomDirection_ < 0 && !(modifiers & Qt::AltModifier)))
        zoomDirection_ = 0;
    // Comes after the direction is settled, so the cursor shows what the next press will do.
    UpdateCursor(0);
}

void MoveTool::OnWheel(const IPoint&, int, int, int, int, bool& handled, std::int64_t)
{
    // Claimed without acting on it, which keeps the wheel out of a running drag or zoom.
    if (pressed_)
        handled = true;
}

void MoveTool::OnKeyPress(int key, int, bool autoRepeat, bool& handled, std::int64_t)
{
    if (autoRepeat)
        return;
    // Escape ends the press where the view is now and does not go back to the starting pivot. The
    // button release that follows finds pressed_ false and does nothing.
    if (key == Qt::Key_Escape) {
        handled = true;
        zoomDirection_ = 0;
        zoomTimer_.stop();
        holdTimer_.stop();
        pressed_ = false;
        UpdateCursor(0);
        return;
    }
    // The first key wins: with Ctrl down, pressing Alt as well leaves the direction at zoom in.
    if ((isCtrl(key) || isAlt(key)) && !pressed_ && zoomDirection_ == 0) {
        handled = true;
        zoomDirection_ = isCtrl(key) ? 1 : -1;
        UpdateCursor(0);
    }
}

void MoveTool::OnKeyRelease(int key, int, bool autoRepeat, bool& handled, std::int64_t)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape) {
        handled = true;
        return;
    }
    if ((isCtrl(key) || isAlt(key)) && zoomDirection_ != 0) {
        handled = true;
        // During a press the direction holds until the release decides.
        if (pressed_)
            return;
        zoomDirection_ = 0;
        zoomTimer_.stop();
        UpdateCursor(0);
    }
}

} // namespace Ilvex::DataView
