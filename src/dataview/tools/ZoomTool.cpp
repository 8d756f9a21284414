/*
 * Turns left-button gestures into a zoom step, a continuous zoom, a fit to a dragged band, or a
 * pan. A press records the starting state and starts holdTimer_; whichever comes first, the timer
 * running out or the pointer travelling far enough, selects continuous zoom or the band.
 * OnMouseRelease tells the gestures apart by testing the running zoom timer, panning_ and the
 * band's visibility, in that order. Alt and Ctrl choose zooming out or panning before the press,
 * and UpdateCursor derives the cursor from the same flags.
 */
#include "dataview/tools/ZoomTool.h"

#include "dataview/tools/MoveTool.h"
#include "dataview/view/ZoomSteps.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::DataView {

ZoomTool::ZoomTool(QObject* parent) : QObject(parent), band_(std::make_unique<GPU::Decoration>())
{
    setObjectName(QStringLiteral("ZoomTool"));
    ViewToolDetail::LoadCursors(cursors_);
    ViewToolDetail::SetUpZoomTimers(zoomTimer_, holdTimer_);
    connect(&zoomTimer_, &QTimer::timeout, this, &ZoomTool::continuousZoomTick);
    connect(&holdTimer_, &QTimer::timeout, this, &ZoomTool::startContinuousZoom);
    // An animated dashed outline over the other decorations, drawn in
    // viewport pixels; empty until a drag places it.
    band_->Reset(8, false, 4, 1.0f);
    band_->SetColor(Qt::white);
    // Area 1 is the one OnMouseMove resizes. Right and bottom name the last pixel covered, so 0 to
    // -1 covers none.
    band_->AddArea(false, true, 1, 0, 0, -1, -1);
    band_->RecalcBounds();
}

ZoomTool::~ZoomTool()
{
    // The viewport holds a plain pointer to the band, which band_ frees right after this body.
    disconnectBand();
}

// Can be called repeatedly: once bandViewport_ is null there is nothing left to disconnect.
void ZoomTool::disconnectBand()
{
    if (bandViewport_ && bandViewport_->IsConnected(band_.get()))
        bandViewport_->DisconnectDecoration(band_.get());
    bandViewport_ = nullptr;
}

GPU::FastViewport* ZoomTool::BandViewport() const { return bandViewport_.data(); }

bool ZoomTool::bandShown() const { return band_->IsVisible(); }

void ZoomTool::Attach(ImageWindow* window)
{
    AbstractTool::Attach(window);
    if (GetViewport())
        UpdateCursor(0);
}

// Drops a gesture in progress. The timers are stopped here so that neither slot fires for a tool
// without a window.
void ZoomTool::Detach()
{
    pressed_ = panning_ = zoomOutHeld_ = panHeld_ = false;
    zoomTimer_.stop();
    holdTimer_.stop();
    disconnectBand();
    AbstractTool::Detach();
}

// State 0 is a plain refresh and does nothing while the tool is inactive; state 2 gives the widget
// its own cursor back. In cursors_, 0 and 1 are panning with the button up and down, 2 zooms in, 3
// zooms out, and 4 shows that the zoom limit in the chosen direction is reached.
void ZoomTool::UpdateCursor(int state)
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
    if (panning_ || panHeld_)
        widget->SetCursor(cursors_[pressed_ ? 1 : 0]);
    else if (zoomOutHeld_)
        widget->SetCursor(cursors_[zoom <= ZoomMinimum ? 4 : 3]);
    else
        widget->SetCursor(cursors_[zoom >= ZoomMaximum ? 4 : 2]);
}

// Reaching or leaving a zoom limit swaps the cursor.
void ZoomTool::OnImageZoomed(double) { UpdateCursor(0); }

void ZoomTool::zoomStep(const IPoint& point, bool in)
{
    if (ImageWindow* window = GetWindow(); window && ViewToolDetail::StepZoomAbout(window, point, in))
        UpdateCursor(0);
}

void ZoomTool::startContinuousZoom()
{
    // An opened band does not stop holdTimer_, so this test is what keeps a slow band drag from
    // turning into continuous zoom.
    if (pressed_ && !panning_ && !bandShown() && GetWindow())
        zoomTimer_.start();
}

void ZoomTool::continuousZoomTick()
{
    ImageWindow* window = GetWindow();
    if (!window || !pressed_ || panning_ || bandShown()) {
        zoomTimer_.stop();
        return;
    }
    // Works from the point, pivot and zoom saved at the press. The direction cannot flip midway,
    // because the Alt handlers leave zoomOutHeld_ alone while the button is down.
    ViewToolDetail::ContinuousZoomTick(window, !zoomOutHeld_, pressImagePoint_, pressPivot_, pressZoom_);
}

void ZoomTool::OnMousePress(const IPoint& point, int, int, int button, bool& handled, std::int64_t,
                            const TabletRecord*)
{
    ImageWindow* window = GetWindow();
    if (!window || button != Qt::LeftButton || !window->HasImage())
        return;
    pressed_ = true;
    handled = true;
    // The release of a pan clears panning_ but keeps panHeld_ while Ctrl stays down; this lets the
    // next press pan again without a new key press.
    if (!panning_)
        panning_ = panHeld_;
    if (panning_) {
        lastPoint_ = point;
        // OnMouseRelease compares against this to learn whether the pan moved the view.
        ViewToolDetail::VisibleRect(window, pressVisibleRect_);
        UpdateCursor(0);
        return;
    }
    if (!zoomOutHeld_) {
        ResetSnap();
        if (IsSnapEnabled()) {
            // Shows the snap marker where the band's corner would snap; the
            // band keeps the unsnapped press point as its fixed corner.
            SnapPoint(window->ViewportToImage(DPoint(point.x, point.y)));
        }
    }
    pressPoint_ = DPoint(point.x, point.y);
    pressZoom_ = window->GetZoom();
    pressPivot_ = window->GetImagePivot();
    // Converted now, since the mapping from viewport to image changes as soon as the zoom does.
    pressImagePoint_ = window->ViewportToImage(pressPoint_);
    holdTimer_.start();
    UpdateCursor(0);
}

void ZoomTool::OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                               std::int64_t timeMs, const TabletRecord* tablet)
{
    // Qt sends a double click in place of the second press, so quick clicking still gives one zoom
    // step per click.
    OnMousePress(point, buttons, modifiers, button, handled, timeMs, tablet);
}

void ZoomTool::OnMouseMove(const IPoint& point, int buttons, int, bool& handled, std::int64_t, const TabletRecord*)
{
    ImageWindow* window = GetWindow();
    if (!window || buttons != Qt::LeftButton || !pressed_)
        return;
    handled = true;
    if (panning_) {
        if (point.x == lastPoint_.x && point.y == lastPoint_.y)
            return;
        const DPoint scale = window->GetScale();
        const DPoint pivot = window->GetImagePivot();
        // The pivot moves against the pointer, in image pixels, so the image follows the hand: at
        // scale 2, dragging from x = 100 to 110 shifts the pivot by (100 - 110) / 2 = -5.
        window->SetImagePivot(DPoint(pivot.x + (lastPoint_.x - point.x) / scale.x,
                                     pivot.y + (lastPoint_.y - point.y) / scale.y),
                              true);
        lastPoint_ = point;
        return;
    }
    if (zoomTimer_.isActive() || zoomOutHeld_)
        return;
    DPoint c(point.x, point.y);
    // Snap targets lie in image coordinates, so the point goes there, takes the offset and comes
    // back to viewport pixels.
    if (IsSnapEnabled()) {
        DPoint q = window->ViewportToImage(c);
        const DPoint offset = SnapPoint(q);
        q = DPoint(q.x + offset.x, q.y + offset.y);
        c = window->ImageToViewport(q);
    }
    const DPoint d(std::abs(pressPoint_.x - c.x), std::abs(pressPoint_.y - c.y));
    // A band opens once either side reaches 20 viewport pixels: 5 by 19 is still a click, 5 by 20
    // is a band. Once open it may shrink below that without becoming a click again.
    if (!bandShown() && d.x < 20 && d.y < 20)
        return;
    const double left = std::min(c.x, pressPoint_.x), top = std::min(c.y, pressPoint_.y);
    const double right = left + d.x, bottom = top + d.y;
    if (GPU::FastViewport* vp = GetViewport(); vp != bandViewport_) {
        disconnectBand();
        bandViewport_ = vp;
        if (vp)
            vp->ConnectDecoration(band_.get(), 1, nullptr);
    }
    band_->BeginUpdate();
    // Edges at 100 and 140 are passed as 100 and 139, the last pixel inside.
    band_->SetArea(1, false, left, top, right - 1, bottom - 1);
    band_->SetVisible(true);
    band_->EndUpdate();
}

void ZoomTool::OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                              std::int64_t timeMs, const TabletRecord* tablet)
{
    if (!pressed_ || button != Qt::LeftButton)
        return;
    // Brings the band or pan up to the release point. It must run while pressed_ is still set, and
    // it passes the left button itself because that button is already up.
    OnMouseMove(point, Qt::LeftButton, modifiers, handled, timeMs, tablet);
    (void)buttons;
    pressed_ = false;
    handled = true;
    holdTimer_.stop();
    // The keys were not looked at during the press: a mode whose key has
    // gone meanwhile ends with it.
    const auto takeReleaseModifiers = [this, modifiers] {
        if (!(modifiers & Qt::AltModifier))
            zoomOutHeld_ = false;
        if (!(modifiers & Qt::ControlModifier))
            panHeld_ = false;
    };
    ImageWindow* window = GetWindow();
    // The zoom has already happened during the hold, so no click step is added.
    if (zoomTimer_.isActive()) {
        zoomTimer_.stop();
        takeReleaseModifiers();
        return;
    }
    if (panning_) {
        panning_ = false;
        if (window) {
            int now[4];
            ViewToolDetail::VisibleRect(window, now);
            if (!std::equal(now, now + 4, pressVisibleRect_)) {
                window->RestartDeferredUpdate(false);
                std::fill(pressVisibleRect_, pressVisibleRect_ + 4, 0);
            }
        }
        takeReleaseModifiers();
        UpdateCursor(0);
        HideSnapMarker();
        return;
    }
    if (!bandShown()) {
        // Read before the modifiers are taken over: if Alt went up during the press, this click
        // still zooms out.
        const bool out = zoomOutHeld_;
        takeReleaseModifiers();
        zoomStep(point, !out);
        HideSnapMarker();
        UpdateCursor(0);
        return;
    }
    const GPU::DRect b = band_->GetBounds();
    if (window && b.right > b.left && b.bottom > b.top) {
        // Clips the band to the part of the viewport the image covers. A band wholly beside the
        // image leaves r <= l or bt <= t, and the zoom stays as it is.
        const IRect image = window->ImageRectToViewport(window->GetImageRect());
        const double l = std::max(b.left, double(image.left)), t = std::max(b.top, double(image.top));
        const double r = std::min(b.right, double(image.right)), bt = std::min(b.bottom, double(image.bottom));
        if (r > l && bt > t) {
            // Grows outward to whole pixels, so no part of the band is cut off: 10.3 to 49.2
            // becomes 10 to 50.
            const IRect whole(int(std::floor(l)), int(std::floor(t)), int(std::ceil(r)), int(std::ceil(bt)));
            window->FitRect2Viewport(window->ViewportRectToImage(whole), true);
            window->RestartDeferredUpdate(false);
        }
    }
    // Hidden only after its bounds were read. It stays connected for the next drag, and its
    // visibility is what bandShown reports.
    band_->SetVisible(false);
    HideSnapMarker();
    takeReleaseModifiers();
    UpdateCursor(0);
}

void ZoomTool::OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int, bool& handled,
                       std::int64_t timeMs)
{
    if (!pressed_ || panning_ || !IsSnapEnabled())
        return;
    // The nudge changes first, then the replayed move redraws the band with it.
    AddWheelSteps(delta);
    OnMouseMove(point, buttons, modifiers, handled, timeMs, nullptr);
    handled = true;
}

void ZoomTool::OnKeyPress(int key, int, bool autoRepeat, bool& handled, std::int64_t)
{
    if (autoRepeat)
        return;
    switch (key) {
    case Qt::Key_Alt:
        // During a press the mode holds until the release decides.
        if (!panning_ && !panHeld_ && !pressed_) {
            handled = true;
            zoomOutHeld_ = true;
            UpdateCursor(0);
        }
        break;
    case Qt::Key_Control:
        // Alt and Ctrl exclude each other: the mode entered first blocks the other, and neither
        // can begin during a press.
        if (!zoomOutHeld_ && !zoomTimer_.isActive() && !pressed_) {
            handled = true;
            panHeld_ = panning_ = true;
            UpdateCursor(0);
        }
        break;
    case Qt::Key_Escape:
        // Abandons the gesture without a step or a fit. With pressed_ cleared, the button release
        // that follows is ignored.
        if (pressed_) {
            handled = true;
            HideSnapMarker();
            band_->SetVisible(false);
            pressed_ = zoomOutHeld_ = panHeld_ = panning_ = false;
            zoomTimer_.stop();
            holdTimer_.stop();
            UpdateCursor(0);
        }
        break;
    default:
        break;
    }
}

void ZoomTool::OnKeyRelease(int key, int, bool autoRepeat, bool& handled, std::int64_t)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Alt && zoomOutHeld_) {
        handled = true;
        // While the button is down the mode outlives the key, and takeReleaseModifiers ends it.
        if (!pressed_) {
            zoomOutHeld_ = false;
            UpdateCursor(0);
        }
    } else if (key == Qt::Key_Control && (panHeld_ || panning_)) {
        handled = true;
        panHeld_ = false;
        // A pan in progress goes on until the button is up, even though Ctrl is gone.
        if (!pressed_)
            panning_ = false;
        UpdateCursor(0);
    }
}

} // namespace Ilvex::DataView
