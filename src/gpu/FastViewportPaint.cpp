// The paint cycle of a fast viewport: repaint requests and their timer, the
// animation clock, and the two passes of a GL frame (prepare every item and
// collect the dirty area, then clear and draw only inside it). Items whose
// patterns alone move (a selection outline at rest) are drawn again over
// the last frame instead, without repainting what lies beneath them.

#include "gpu/FastViewport.h"

#include "gpu/Decoration.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/items/DrawItem.h"
#include "gpu/widget/GPUWidget.h"

#include "datastorage/processing/ProcessingDriver.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimerEvent>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>

namespace Ilvex::GPU {

namespace {

constexpr int kTickMS = 32;

// A viewport rectangle in device pixels of the widget's window.
IRect toDevice(const IRect& r, const IRect& geometry, int ratio)
{
    return IRect((r.left + geometry.left) * ratio, (r.top + geometry.top) * ratio, (r.right + geometry.left) * ratio,
                 (r.bottom + geometry.top) * ratio);
}

// GL boxes count rows from the bottom of the window.
void scissor(const IRect& device, int deviceHeight)
{
    GL().glScissor(device.left, deviceHeight - device.bottom, device.width(), device.height());
}

} // namespace

// ---- partial draw mask

FastViewport::sPartialDrawMask::sPartialDrawMask() { flags_ = Inside | SharedMask; }

void FastViewport::sPartialDrawMask::SetRegion(const RectRegion& region)
{
    region_ = region;
    // bounds() recomputes a stale cache; the copy then holds it fresh.
    const IRect b = region_.isEmpty() ? IRect(0, 0, 0, 0) : region_.bounds();
    bounds_ = Detail::RectT<double>(b.left, b.top, b.right, b.bottom);
    transformedBounds_ = bounds_;
    flags_ &= ~BoundsStale;
}

void FastViewport::sPartialDrawMask::GetViewportRect(IRect& /*rect*/, const IRect& /*viewRect*/) {}

void FastViewport::sPartialDrawMask::DrawMask(FastViewport* viewport, const RectRegion& /*region*/)
{
    if (viewport && viewport->GetWidget())
        viewport->GetWidget()->FillDepthRects(region_.rects());
}

// ---- repaint scheduling

void FastViewport::SetRepaintClock(std::function<std::int64_t()> clock)
{
    clock_ = std::move(clock);
    restartClock();
}

std::int64_t FastViewport::clockNow() const
{
    if (clock_)
        return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FastViewport::startRepaintTimer(int interval)
{
    timerId_ = startTimer(interval, Qt::CoarseTimer);
    timerInterval_ = interval;
    suspended_ = false;
}

void FastViewport::killRepaintTimer()
{
    if (timerId_ != 0)
        killTimer(timerId_);
    timerId_ = 0;
    timerInterval_ = 0;
}

void FastViewport::Repaint(int deferMS)
{
    lastRepaintDefer_ = deferMS;
    ++repaintRequests_;
    if (!widget_ || !widget_->isVisible() || !enabled_)
        return;
    // In the background a short request is served at once: nothing animates
    // there that would need the clock.
    if (widget_->HasContext() && !QApplication::activeWindow() && deferMS <= 31) {
        widget_->RequestUpdate();
        return;
    }
    ++requestCounter_;
    changeWaiting_ = true;
    if (timerId_ != 0) {
        // Coalesce: a running timer is only replaced by a request due in
        // less than half its delay.
        if (2 * deferMS >= pendingDelay_)
            return;
        killRepaintTimer();
    } else {
        restartClock();
    }
    pendingDelay_ = deferMS;
    startRepaintTimer(deferMS / 2);
}

void FastViewport::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_ || timerId_ == 0) {
        QObject::timerEvent(event);
        return;
    }
    // A viewport that is not shown gets no frame: its timer would fire for
    // ever (every event loop pass, for the short delays).
    if (!IsShown()) {
        killRepaintTimer();
        suspended_ = false;
        return;
    }
    const std::int64_t elapsed = clockNow() - clockStart_;
    if (elapsed < pendingDelay_)
        return;
    const std::int64_t steps = elapsed / kTickMS;
    clockStart_ += steps * kTickMS;
    tickCounter_ += std::uint64_t(steps);
    tickAdvanced_ = true;

    // A change waiting for its frame is shown whoever looks: a window in the
    // background (or one that never became active, as without a window
    // manager) shows what the user's last command did. Only the animation's
    // next step waits for the application or the cursor.
    // A window that is not exposed paints nothing on request: its next
    // expose paints the whole view (the widget sees to that), so the timer
    // stops instead of asking again on every event.
    const QWindow* window = widget_ ? widget_->windowHandle() : nullptr;
    if (widget_ && widget_->HasContext() && window && window->isExposed()) {
        bool wanted = changeWaiting_ || QApplication::activeWindow() != nullptr;
        if (!wanted) {
            const QPoint p = widget_->mapFromGlobal(QCursor::pos()) - QPoint(geometry_.left, geometry_.top);
            wanted = p.x() >= 0 && p.y() >= 0 && p.x() < geometry_.width() && p.y() < geometry_.height();
        }
        if (wanted) {
            widget_->RequestUpdate();
            return;
        }
    }
    // Nobody is looking (or there is nothing to draw on): stop instead of
    // polling, keep the request, and resume on activation, when the cursor
    // enters the widget, or with the next frame.
    killRepaintTimer();
    suspended_ = true;
}

void FastViewport::resumeRepaint()
{
    if (!suspended_ || timerId_ != 0)
        return;
    suspended_ = false;
    if (requestCounter_ == 0 || !IsShown())
        return;
    // The request is overdue: the first event of the new timer serves it.
    clockStart_ = clockNow() - pendingDelay_;
    startRepaintTimer(pendingDelay_ / 2);
}

void FastViewport::ApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        resumeRepaint();
}

bool FastViewport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::Enter)
        resumeRepaint();
    return QObject::eventFilter(watched, event);
}

void FastViewport::UpdateAnimationTimer()
{
    tickAdvanced_ = false;
    if (requestCounter_ == 0) {
        killRepaintTimer();
        suspended_ = false;
        return;
    }
    // One frame per step of the animated items, the timer at half of it.
    const int delay = kTickMS * animationStep_;
    if (timerId_ != 0 && pendingDelay_ >= delay && pendingDelay_ <= 2 * delay)
        return;
    if (timerId_ != 0)
        killRepaintTimer();
    else
        restartClock();
    pendingDelay_ = delay;
    startRepaintTimer(delay / 2);
}

// ---- first pass

void FastViewport::OnTestPaintGPU(bool forceRepaint, int* paints, int* present)
{
    if (forceRepaint)
        fullRepaint_ = true;
    dirty_.clear();
    phaseRegion_.clear();
    clearBackground_ = clearWhole_ = hasImage_ = imageSmaller_ = false;
    sourceRecords_.clear();
    decorationRecords_.clear();
    if (!IsShown() || geometry_.isEmpty()) {
        // Nothing of this viewport is drawn: nothing waits for the timer.
        requestCounter_ = 0;
        changeWaiting_ = false;
        killRepaintTimer();
        suspended_ = false;
        return;
    }

    requestCounter_ = 0;
    changeWaiting_ = false;
    animationStep_ = 1;
    UpdatePatternTextures();

    paintRect_ = IRect(0, 0, geometry_.width(), geometry_.height());
    const ISize imageSize = GetImageSize();
    const bool baseImage = imageSize.width > 0 && imageSize.height > 0;
    if (baseImage) {
        imageRect_ = ImageRectToViewport(IRect(0, 0, imageSize.width, imageSize.height));
        if (!imageRect_.isEmpty())
            imageRect_ = imageRect_.intersected(paintRect_);
    } else {
        imageRect_ = paintRect_;
    }

    clearBackground_ = true;
    if (!imageRect_.isEmpty() && baseImage) {
        hasImage_ = true;
        imageSmaller_ = imageRect_.width() < paintRect_.width() || imageRect_.height() < paintRect_.height();
        if (objectName() != QLatin1String("NavigatorViewport")) {
            if (!imageSmaller_)
                clearBackground_ = fullRepaint_;
            else if (9.0 * double(imageRect_.width()) * imageRect_.height() >
                     double(paintRect_.width()) * paintRect_.height())
                clearWhole_ = fullRepaint_;
        }
        if (clearBackground_ && !imageSmaller_ && !clearWhole_)
            clearWhole_ = true;
    } else {
        clearWhole_ = true;
    }

    const bool wholeView = fullRepaint_ || (clearBackground_ && clearWhole_);
    if (wholeView)
        dirty_.add(paintRect_);

    if (hasImage_)
        for (DrawItemWO* item : sources_)
            PrepareItem(sourceRecords_, item, imageRect_);
    for (Decoration* decoration : decorations_)
        PrepareItem(decorationRecords_, decoration, paintRect_);
    collectPhaseRecords(wholeView);

    if ((!dirty_.isEmpty() || !phaseRegion_.isEmpty()) &&
        (!sourceRecords_.empty() || !decorationRecords_.empty() || fullRepaint_)) {
        fullRepaint_ = false;
        ++*paints;
        ++*present;
        return;
    }
    dirty_.clear();
    phaseRegion_.clear();
    fullRepaint_ = false;
    UpdateAnimationTimer();
    ++*present;
}

void FastViewport::PrepareItem(std::vector<DrawRecord>& records, DrawItemGPU* item, const IRect& viewRect)
{
    RectRegion local;
    const int asked = requestCounter_;
    const bool takesPart = item->Prepare(this, local, viewRect, tickAdvanced_, &requestCounter_);
    if (requestCounter_ > asked)
        animationStep_ = std::max(animationStep_, item->GetAnimationStep());
    if (!takesPart)
        return;

    DrawRecord record{item, nullptr, IRect(0, 0, 0, 0)};
    ClipperItem* clipper = item->GetClipper();
    if (clipper && !clipper->Bounds().isEmpty()) {
        clipper->GetViewportRect(record.rect, viewRect);
        const IRect localBounds = local.isEmpty() ? IRect(0, 0, 0, 0) : local.bounds();
        if (!(clipper->Flags() & ClipperItem::Inside)) {
            if (!record.rect.isEmpty()) {
                record.rect = record.rect.intersected(localBounds);
                if (!record.rect.isEmpty())
                    record.clipper = clipper;
            }
        } else {
            // Drawn only inside a clip that misses everything it changed:
            // nothing of it shows in this frame.
            if (record.rect.isEmpty() || !record.rect.overlaps(localBounds))
                return;
            record.clipper = clipper;
        }
    }

    if (!local.isEmpty()) {
        if (dirty_.isEmpty())
            dirty_ = local;
        else
            for (const IRect& r : local)
                dirty_.add(r);
    }
    records.push_back(record);
}

void FastViewport::collectPhaseRecords(bool wholeView)
{
    for (DrawRecord& record : sourceRecords_) {
        const RectRegion* area = record.item->GetPhaseArea();
        if (!area || area->isEmpty())
            continue;
        // Repainted in full anyway.
        if (wholeView)
            continue;
        // What another source draws over it would be lost where the dirty
        // region does not repaint that source: the area is repainted.
        if (record.clipper || sourceDrawnAfter(record.item)) {
            for (const IRect& r : *area)
                dirty_.add(r);
            continue;
        }
        record.phase = true;
        for (const IRect& r : *area)
            phaseRegion_.add(r);
    }
}

bool FastViewport::sourceDrawnAfter(const DrawItemGPU* item) const
{
    bool after = false;
    for (const DrawItemWO* source : sources_) {
        if (source == item) {
            after = true;
            continue;
        }
        // Selection outlines over it move their stripes alike; kinds above
        // 9 draw nothing.
        if (after && source->IsVisible() && source->GetKind() != 8 && source->GetKind() <= 9)
            return true;
    }
    return false;
}

// ---- second pass

void FastViewport::OnPaintGPU()
{
    if ((dirty_.isEmpty() && phaseRegion_.isEmpty()) || !widget_)
        return;
    // Only patterns move: the last frame stays as it is around them.
    const bool phaseOnly = dirty_.isEmpty();
    GLFunctions& gl = GL();

    const int ratio = widget_->window()->devicePixelRatio();
    const int deviceHeight = widget_->height() * ratio;
    const IRect paintDevice = toDevice(paintRect_, geometry_, ratio);
    const IRect imageDevice = toDevice(imageRect_, geometry_, ratio);

    gl.glViewport(paintDevice.left, deviceHeight - paintDevice.bottom, paintDevice.width(), paintDevice.height());
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrtho(0, geometry_.width(), geometry_.height(), 0, 0, 1);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();

    if (clearBackground_ && !phaseOnly) {
        gl.glClearColor(float(backgroundColor_.red()) / 255.0f, float(backgroundColor_.green()) / 255.0f,
                        float(backgroundColor_.blue()) / 255.0f, float(backgroundColor_.alpha()) / 255.0f);
        if (clearWhole_) {
            if (geometry_ == IRect(0, 0, widget_->width(), widget_->height())) {
                gl.glClear(GL_COLOR_BUFFER_BIT);
            } else {
                gl.glEnable(GL_SCISSOR_TEST);
                scissor(paintDevice, deviceHeight);
                gl.glClear(GL_COLOR_BUFFER_BIT);
                gl.glDisable(GL_SCISSOR_TEST);
            }
        } else {
            gl.glEnable(GL_SCISSOR_TEST);
            IRect bands[4];
            const int n = DataStorage::subtractRect(paintDevice, imageDevice, bands);
            for (int i = 0; i < n; ++i) {
                scissor(bands[i], deviceHeight);
                gl.glClear(GL_COLOR_BUFFER_BIT);
            }
            gl.glDisable(GL_SCISSOR_TEST);
        }
    }

    widget_->SetAnimationTick(tickCounter_ * kTickMS);

    sPartialDrawMask sourceMask;
    sPartialDrawMask decorationMask;
    if (!(clearBackground_ && clearWhole_)) {
        sourceMask.SetRegion(dirty_);
        decorationMask.SetRegion(dirty_);
        // Phase records draw without a mask: inside the dirty region over
        // what was just repainted there, outside it over the last frame.
        for (DrawRecord& r : sourceRecords_)
            if (!r.clipper && !r.phase)
                r.clipper = &sourceMask;
        for (DrawRecord& r : decorationRecords_)
            if (!r.clipper)
                r.clipper = &decorationMask;
    }

    ClipperItem* current = nullptr;
    if (hasImage_) {
        bool scissored = false;
        if (imageSmaller_) {
            const float l = float(imageRect_.left), t = float(imageRect_.top);
            const float r = float(imageRect_.right), b = float(imageRect_.bottom);
            const sPointF outline[5] = {{l - 1, t - 1}, {r, t - 1}, {r, b}, {l - 1, b}, {l - 1, t - 1}};
            if (!phaseOnly)
                widget_->DrawLines(outline, 5, true, QColor(0, 0, 0, 255), 0xFFFF, 1.0f);
            gl.glEnable(GL_SCISSOR_TEST);
            scissor(imageDevice, deviceHeight);
            scissored = true;
        }
        DrawRecords(sourceRecords_, dirty_, current);
        if (scissored)
            gl.glDisable(GL_SCISSOR_TEST);
    }
    DrawRecords(decorationRecords_, dirty_, current);
    if (current)
        widget_->DisableDepthTest();

    UpdateAnimationTimer();
    dirty_.clear();
    phaseRegion_.clear();
    // The records may point at the masks, which end here.
    sourceRecords_.clear();
    decorationRecords_.clear();
}

void FastViewport::DrawRecords(const std::vector<DrawRecord>& records, const RectRegion& region,
                               ClipperItem*& current)
{
    for (const DrawRecord& record : records) {
        const RectRegion& where = record.phase ? phaseRegion_ : region;
        // Nothing dirty, nothing to repaint (a frame of phase records only).
        if (where.isEmpty() || !record.item->IntersectsRegion(where))
            continue;
        if (record.clipper != current) {
            if (!record.clipper) {
                widget_->DisableDepthTest();
            } else {
                const bool shared = current && (current->Flags() & ClipperItem::SharedMask) &&
                                    (record.clipper->Flags() & ClipperItem::SharedMask);
                widget_->BeginDepthMask(!shared, (record.clipper->Flags() & ClipperItem::Inside) ? 1.0f : 0.0f);
                RectRegion mask;
                mask.add(record.rect);
                record.clipper->DrawMask(this, mask);
                widget_->EndDepthMask();
            }
            current = record.clipper;
        }
        record.item->Draw(this, where);
    }
}

} // namespace Ilvex::GPU
