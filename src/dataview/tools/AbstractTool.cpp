/*
 * Implements what tools and filters share: snapping, the cursor push and pop around attachment,
 * and the scroll that runs while a drag is beyond the viewport. SnappingBase passes points to the
 * guides model and subtracts a wheel nudge from the offset it returns. EdgeScroll works in two
 * halves: Track turns a pointer position into a velocity and starts the timer, and Step uses that
 * velocity on each tick until an edge is reached. Most input handlers are empty, so a concrete
 * tool overrides only those it needs.
 */
#include "dataview/tools/AbstractTool.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::DataView {

// ---- snapping

bool SnappingBase::IsSnapEnabled() const
{
    if (!snapWindow_)
        return false;
    GuidesModel* model = snapWindow_->GetGuidesModel();
    return model && model->IsSnapAllowed(GetSnapMask(), snapWindow_->GetViewport());
}

int SnappingBase::effectiveSnapMask() const
{
    // The bits in 0x380 pass whatever targets the model has, but only when GetSnapMask() holds
    // them too: a mask of 0x381 with no targets leaves 0x380. The caller must have tested
    // snapWindow_.
    const GuidesModel* model = snapWindow_->GetGuidesModel();
    return GetSnapMask() & ((model ? model->GetSnapTargets() : 0) | 0x380);
}

DPoint SnappingBase::finishSnap(const DPoint& modelOffset)
{
    // A nudge lasts only while its axis stays snapped. With an offset of 4 and a nudge of 1 the
    // result is 3, so the point rests one image pixel short of the target.
    if (!snapped_[0])
        nudge_.x = 0.0;
    if (!snapped_[1])
        nudge_.y = 0.0;
    return DPoint(modelOffset.x - nudge_.x, modelOffset.y - nudge_.y);
}

DPoint SnappingBase::SnapPoint(const DPoint& imagePoint)
{
    // The result is an offset to add to the point, not the snapped point; without a window or
    // model it is zero.
    if (!snapWindow_ || !snapWindow_->GetGuidesModel())
        return DPoint(0, 0);
    return finishSnap(snapWindow_->GetGuidesModel()->SnapPoint(imagePoint, effectiveSnapMask(), snapped_));
}

DPoint SnappingBase::SnapRect(const Detail::RectT<double>& imageRect)
{
    if (!snapWindow_ || !snapWindow_->GetGuidesModel())
        return DPoint(0, 0);
    return finishSnap(snapWindow_->GetGuidesModel()->SnapRect(imageRect, effectiveSnapMask(), snapped_));
}

void SnappingBase::ResetSnap()
{
    snapped_[0] = snapped_[1] = 0;
    nudge_ = DPoint(0, 0);
}

void SnappingBase::AddWheelSteps(int delta)
{
    // The wheel acts only when exactly one axis is snapped; with both or neither there is no
    // single axis to move.
    if ((snapped_[0] != 0) == (snapped_[1] != 0))
        return;
    double& axis = snapped_[0] ? nudge_.x : nudge_.y;
    // Integer division drops part notches: 120 adds 1, 60 adds nothing. The sum stays within 5
    // either way.
    axis = std::clamp(axis + delta / 120, -5.0, 5.0);
}

void SnappingBase::HideSnapMarker()
{
    if (snapWindow_ && snapWindow_->GetGuidesModel())
        snapWindow_->GetGuidesModel()->HideSnapMarker();
}

// ---- tool

AbstractTool::~AbstractTool()
{
    // The derived part is already destroyed here, so virtual calls on this object reach only this
    // class's versions.
    edgeScroll_.timer.stop();
    if (window_)
        window_->ToolDestroyed(this);
}

void AbstractTool::Attach(ImageWindow* window)
{
    window_ = window;
    snapWindow_ = window;
    // Detach repeats this test, so GetCursorMode() must give the same answer to it in both places
    // or cursor pushes and pops no longer match.
    if (window && (GetCursorMode() & 3))
        if (GPU::GPUWidget* widget = window->GetGPUWidget())
            widget->PushCursor();
}

void AbstractTool::Detach()
{
    if (window_ && (GetCursorMode() & 3))
        if (GPU::GPUWidget* widget = window_->GetGPUWidget())
            widget->PopCursor();
    // Cleared last, since the GPU widget is reached through window_.
    window_ = nullptr;
    snapWindow_ = nullptr;
}

void AbstractTool::UpdateCursorFor(int viewportIndex)
{
    const int mode = GetCursorMode();
    if (mode == 3)
        return;
    // With mode 1, viewport 0 gives state 1 and viewport 1 gives state 2; mode 2 reverses them.
    UpdateCursor((mode >> viewportIndex) & 1 ? 1 : 2);
}

void AbstractTool::OnEnter(const IPoint&) { UpdateCursor(0); }

void AbstractTool::OnLeave(const IPoint&) { UpdateCursor(2); }

void AbstractTool::OnMousePress(const IPoint&, int, int, int, bool&, std::int64_t, const TabletRecord*) {}

void AbstractTool::OnMouseRelease(const IPoint&, int, int, int, bool&, std::int64_t, const TabletRecord*) {}

void AbstractTool::OnMouseDblClick(const IPoint&, int, int, int, bool&, std::int64_t, const TabletRecord*) {}

void AbstractTool::OnMouseMove(const IPoint&, int, int, bool&, std::int64_t, const TabletRecord*) {}

void AbstractTool::OnWheel(const IPoint&, int, int, int, int, bool&, std::int64_t) {}

void AbstractTool::OnKeyPress(int, int, bool, bool&, std::int64_t) {}

void AbstractTool::OnKeyRelease(int, int, bool, bool&, std::int64_t) {}

GPU::FastViewport* AbstractTool::GetViewport() const { return window_ ? window_->GetActiveViewport() : nullptr; }

GPU::FastViewport* AbstractTool::GetMasterViewport() const { return window_ ? window_->GetViewport() : nullptr; }

GPU::FastViewport* AbstractTool::GetNavigatorViewport() const
{
    return navigator_ ? navigator_->GetViewport() : nullptr;
}

bool AbstractTool::IsActive() const { return window_ && window_->IsToolActive(this); }

// ---- edge scroll

bool AbstractTool::EdgeScroll::Track(QObject* receiver, ImageWindow* window, const IPoint& p)
{
    if (!enabled || !window)
        return false;
    GPU::FastViewport* vp = window->GetActiveViewport();
    if (!vp)
        return false;
    const ISize size = vp->GetSize();
    const DPoint scaled = vp->GetScaledImageSize();
    // An image that fits the viewport on both axes has nothing to scroll to.
    if (scaled.x <= size.width && scaled.y <= size.height)
        return false;
    const IRect image = vp->ImageRectToViewport(window->GetImageRect());
    const auto stop = [&] {
        velocity = DPoint(0, 0);
        SetRunning(receiver, false);
        return false;
    };
    if (p.x >= 0 && p.x < size.width && p.y >= 0 && p.y < size.height)
        return stop();
    // Per axis the hidden extent toward the pointer and the pointer's
    // distance beyond that edge.
    const auto axis = [](int pos, int extent, int lo, int hi, double& beyond) {
        // In a viewport 400 wide with the image reaching to 900, a pointer at 430 is 30 beyond the
        // edge and 900 + 2 - 400 = 502 pixels are hidden. The sign of the result gives the
        // direction.
        beyond = 0;
        if (pos < 0 && lo - 2 < 0) {
            beyond = -pos;
            return double(lo - 2);
        }
        if (pos > extent && hi + 2 > extent) {
            beyond = pos - extent;
            return double(hi + 2 - extent);
        }
        return 0.0;
    };
    double beyondX = 0, beyondY = 0;
    const double dx = axis(p.x, size.width, image.left, image.right, beyondX);
    const double dy = axis(p.y, size.height, image.top, image.bottom, beyondY);
    if (std::abs(dx) < 1 && std::abs(dy) < 1)
        return stop();
    const auto speed = [](double beyond) { return beyond < 10 ? 2.0 : beyond < 50 ? 6.0 : 18.0; };
    // The hidden extent is cut to the speed for the pointer's distance: 502 at a distance of 30
    // becomes 6. Less than that left to show gives a smaller step.
    velocity = DPoint(std::clamp(dx, -speed(beyondX), speed(beyondX)), std::clamp(dy, -speed(beyondY), speed(beyondY)));
    SetRunning(receiver, true);
    return true;
}

void AbstractTool::EdgeScroll::SetRunning(QObject* receiver, bool run)
{
    if (run) {
        // A running timer is left alone, because starting it again on every mouse move would keep
        // putting off the next tick.
        if (!timer.isActive() && receiver)
            timer.start(interval, receiver);
    } else if (timer.isActive()) {
        timer.stop();
    }
}

void AbstractTool::EdgeScroll::Step(QObject* receiver, ImageWindow* window, const std::function<void()>& afterPan)
{
    if ((std::abs(velocity.x) <= 1e-6 && std::abs(velocity.y) <= 1e-6) || !window) {
        SetRunning(receiver, false);
        return;
    }
    const double zoom = window->GetZoom();
    const DPoint pivot = window->GetImagePivot();
    // The velocity is in screen pixels and the pivot in image pixels: 6 at zoom 2 moves the pivot
    // by 3.
    window->SetImagePivot(DPoint(pivot.x + velocity.x / zoom, pivot.y + velocity.y / zoom), true);
    // The view holds the pan at the image's edge, where the edge tests below
    // can never hold: a pan that moved nothing has reached the edge, and
    // further ticks would only re-run the tool's drag handling in place.
    if (window->GetImagePivot() == pivot) {
        velocity = DPoint(0, 0);
        SetRunning(receiver, false);
        return;
    }
    // Runs with the new pivot in place and before the edge test, so the last pan is followed by it
    // too.
    if (afterPan)
        afterPan();
    GPU::FastViewport* vp = window->GetActiveViewport();
    if (!vp)
        return;
    const ISize size = vp->GetSize();
    const IRect image = vp->ImageRectToViewport(window->GetImageRect());
    // These limits mirror those in Track: left > 1 is the point where left - 2 is no longer
    // negative. One finished axis stops both; the next Track can start the other again.
    const bool doneX = (velocity.x < 0 && image.left > 1) || (velocity.x > 0 && image.right + 2 <= size.width);
    const bool doneY = (velocity.y < 0 && image.top > 1) || (velocity.y > 0 && image.bottom + 2 <= size.height);
    if (doneX || doneY) {
        velocity = DPoint(0, 0);
        SetRunning(receiver, false);
    }
}

// ---- filter

AbstractFilter::~AbstractFilter()
{
    if (window_)
        window_->FilterDestroyed(this);
}

void AbstractFilter::Attach(ImageWindow* window)
{
    window_ = window;
    // Unlike a tool, a filter pushes the cursor without a mode test, and Detach pops it the same
    // way.
    if (window)
        if (GPU::GPUWidget* widget = window->GetGPUWidget())
            widget->PushCursor();
}

void AbstractFilter::Detach()
{
    if (window_)
        if (GPU::GPUWidget* widget = window_->GetGPUWidget())
            widget->PopCursor();
    window_ = nullptr;
}

DPoint AbstractTool::StepOrSnap(const GPU::FastViewport* viewport, const DPoint& viewportPoint, int modifiers,
                                bool maySnap, DPoint& image)
{
    // Set before the choices below, so image is valid on every path. The viewport must not be
    // null.
    image = viewport->ViewportToImage(viewportPoint);
    // Ctrl is tested first and so wins over snapping. An image x of 47 becomes 40 and -37 becomes
    // -30; the viewport point is then computed back from the cut one.
    if (modifiers & Qt::ControlModifier) {
        image = DPoint(std::trunc(image.x / 10.0) * 10.0, std::trunc(image.y / 10.0) * 10.0);
        return viewport->ImageToViewport(image);
    }
    if (maySnap && !(modifiers & Qt::AltModifier) && IsSnapEnabled()) {
        const DPoint d = SnapPoint(image);
        image = DPoint(image.x + d.x, image.y + d.y);
        return viewport->ImageToViewport(image);
    }
    return viewportPoint;
}

} // namespace Ilvex::DataView
