/*
 * Reports left-button strokes as signals in image coordinates and draws the brush outline that
 * stands in for the pointer. strokeStart opens a stroke, OnMouseMove adds segments, and
 * OnMouseRelease or Detach closes it; currentPoint_ carries the end of one segment to the start of
 * the next, so they join without gaps. The outline is a single decoration built around (0, 0):
 * UpdateOutline sizes its shapes, while moveOutline merely shifts it to the pointer. It is
 * connected to the master viewport from Attach until disconnectOutline.
 */
#include "dataview/tools/PenTool.h"

#include "dataview/window/ImageWindow.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/Logging.h"
#include "gpu/widget/GPUWidget.h"

#include <QCursor>
#include <QTransform>

#include <algorithm>

namespace Ilvex::DataView {

namespace {

// Two pi, rounded to single precision.
constexpr double FullCircle = 6.2831854820251465;
// Circles smaller than this are not drawn: the crosshair marks the brush.
constexpr double SmallestCircle = 10.0;
// From this diameter on the circle alone no longer shows the centre well.
constexpr double CrosshairFrom = 32.0;

QPointF toQt(const DPoint& p) { return QPointF(p.x, p.y); }

} // namespace

PenTool::PenTool(QObject* parent) : QObject(parent), outline_(std::make_unique<GPU::Decoration>())
{
    setObjectName(QStringLiteral("PenTool"));
    // Style 9 stays visible over any image; layer 4 draws above the image's
    // own decorations.
    outline_->Reset(9, true, 4, 1.0f);
    // The horizontal arm leaves x = 0 to the vertical one, so the centre
    // pixel is not drawn twice (which would cancel out in the contrast style).
    const DPoint crosshair[6] = {{-4, 0}, {0, 0}, {1, 0}, {5, 0}, {0, -4}, {0, 5}};
    outline_->AddLines(crosshair, 6, false, CrosshairShape);
    // The radius 20 is a starting value; UpdateOutline sets the real one before it makes a circle
    // visible.
    outline_->AddPie(DPoint(0, 0), false, false, HardnessShape, 20.0, 1.0, 0.0, FullCircle);
    outline_->AddPie(DPoint(0, 0), false, false, SizeShape, 20.0, 1.0, 0.0, FullCircle);
    outline_->RecalcBounds();
    outline_->SetVisible(false);
}

PenTool::~PenTool()
{
    // The viewport refers to the decoration by plain pointer, so the connection has to end before
    // outline_ is destroyed.
    disconnectOutline();
}

int PenTool::SetSize(int size)
{
    size_ = size > MaximumSize ? MaximumSize : size < 2 ? 1 : size;
    UpdateOutline();
    return size_;
}

void PenTool::UpdateOutline()
{
    ImageWindow* window = GetWindow();
    // Without a window a new size is just stored; Attach calls this again.
    if (!window || !window->GetViewport())
        return;
    outline_->BeginUpdate();
    const double zoom = window->GetZoom();
    // Size 50 at zoom 0.1 is 5 pixels wide, below 10, so the crosshair stands alone. At zoom 1 it
    // is 50 wide and, being at least 32, keeps the crosshair. With a shown hardness of 0.5 the
    // inner circle is min(25, 46) = 25 wide: it is drawn, and the crosshair goes away. An inner
    // circle below 10 is left out and the crosshair stays.
    const double diameter = zoom * size_;
    bool crosshair = true;
    bool hardnessCircle = false;
    if (diameter >= SmallestCircle) {
        outline_->SetPie(SizeShape, DPoint(0, 0), false, diameter / 2, 1.0, 0.0, FullCircle);
        if (hardnessShown) {
            // Kept 4 pixels inside the size circle so both stay apart.
            const double inner = std::min(zoom * double(float(size_) * hardness), diameter - 4);
            if (inner >= SmallestCircle) {
                outline_->SetPie(HardnessShape, DPoint(0, 0), false, inner / 2, 1.0, 0.0, FullCircle);
                hardnessCircle = true;
                crosshair = inner >= CrosshairFrom;
            }
        } else {
            crosshair = diameter >= CrosshairFrom;
        }
    }
    outline_->SetShapeVisible(CrosshairShape, crosshair);
    outline_->SetShapeVisible(HardnessShape, hardnessCircle);
    outline_->SetShapeVisible(SizeShape, diameter >= SmallestCircle);
    outline_->EndUpdate();
}

void PenTool::moveOutline(const IPoint& p) { outline_->SetTransform(QTransform::fromTranslate(p.x, p.y)); }

void PenTool::disconnectOutline()
{
    // The guarded pointer reads as null once the viewport is destroyed, and then there is nothing
    // left to disconnect.
    if (outlineViewport_ && outlineViewport_->IsConnected(outline_.get()))
        outlineViewport_->DisconnectDecoration(outline_.get());
    outlineViewport_ = nullptr;
}

void PenTool::Attach(ImageWindow* window)
{
    AbstractTool::Attach(window);
    UpdateOutline();
    GPU::FastViewport* viewport = GetMasterViewport();
    if (viewport && !viewport->IsConnected(outline_.get())) {
        viewport->ConnectDecoration(outline_.get(), 1, nullptr);
        outlineViewport_ = viewport;
    }
    const QPoint at = viewport ? viewport->MapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    // The pointer may already rest over the viewport when the tool is attached, and no move event
    // would then place the outline.
    if (viewport && viewport->GetRect().contains(at)) {
        moveOutline(IPoint(at.x(), at.y()));
        UpdateCursor(1);
    } else {
        UpdateCursor(2);
    }
    // A new attachment never continues an earlier stroke.
    pressed_ = false;
    hasLastStroke_ = false;
}

void PenTool::Detach()
{
    // Done while the window is still attached, since restoring the cursor needs its widget.
    UpdateCursor(2);
    disconnectOutline();
    if (pressed_) {
        // The owner has an open stroke; close it where it last was.
        pressed_ = false;
        // pressed_ is already false here, so a slot that asks IsPressed() sees the stroke as
        // closed.
        emit key_pressed(false, toQt(currentPoint_));
    }
    AbstractTool::Detach();
}

void PenTool::UpdateCursor(int state)
{
    if (state == 0 && !IsActive())
        return;
    ImageWindow* window = GetWindow();
    GPU::GPUWidget* widget = window ? window->GetGPUWidget() : nullptr;
    if (!widget)
        return;
    // A missing viewport turns every state into 2, which also keeps the next condition from using
    // a null pointer.
    GPU::FastViewport* viewport = window->GetViewport();
    if (!viewport)
        state = 2;
    // With the pointer outside the viewport the cursor is left alone, unless a stroke is running:
    // a drag may leave the viewport and keeps its outline.
    if (state != 2 && !pressed_ && !viewport->GetRect().contains(viewport->MapFromGlobal(QCursor::pos())))
        return;
    if (state == 0)
        UpdateOutline();
    if (state == 2) {
        outline_->SetVisible(false);
        widget->RestoreCursor();
    } else {
        // Blank while OpenGL draws: the outline is the pointer.
        widget->SetDefaultCursor();
        outline_->SetVisible(true);
    }
    qCDebug(GPU::lcLibDV) << "UpdateCursor: leave";
}

void PenTool::OnImageZoomed(double imageZoom)
{
    (void)imageZoom;
    UpdateOutline();
}

bool PenTool::hasImage() const
{
    const GPU::FastViewport* viewport = GetMasterViewport();
    return viewport && !viewport->GetImageSize().isEmpty();
}

// The master viewport is used without a null test, so callers check hasImage() first.
DPoint PenTool::imagePoint(const IPoint& p) const
{
    return GetMasterViewport()->ViewportToImage(DPoint(p.x, p.y));
}

void PenTool::strokeStart(const IPoint& point, int modifiers, int button, bool& handled)
{
    if (button != Qt::LeftButton) {
        // Other buttons are swallowed during a stroke and otherwise left unhandled.
        if (pressed_)
            handled = true;
        return;
    }
    if (!hasImage())
        return;
    handled = true;
    // A second left press cannot start a stroke inside the running one.
    if (pressed_)
        return;
    pressed_ = true;
    // lastPoint_ is in viewport pixels and serves the move threshold; currentPoint_ is in image
    // coordinates and goes into the signals.
    lastPoint_ = point;
    currentPoint_ = imagePoint(point);
    // After a stroke that ended at (10, 10), Shift+press at (50, 20) opens the new one at (10, 10)
    // and at once reports the segment to (50, 20). A press on the old end starts normally, which
    // avoids a segment of no length.
    if ((modifiers & Qt::ShiftModifier) && hasLastStroke_ && lastStrokeEnd_ != currentPoint_) {
        emit key_pressed(true, toQt(lastStrokeEnd_));
        emit mouse_moved(toQt(lastStrokeEnd_), toQt(currentPoint_));
    } else {
        emit key_pressed(true, toQt(currentPoint_));
    }
}

void PenTool::OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                           std::int64_t timeMs, const TabletRecord* tablet)
{
    (void)buttons, (void)timeMs, (void)tablet;
    strokeStart(point, modifiers, button, handled);
}

void PenTool::OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                              std::int64_t timeMs, const TabletRecord* tablet)
{
    (void)buttons, (void)timeMs, (void)tablet;
    // Qt sends a double click in place of the second press, so it has to open a stroke too.
    strokeStart(point, modifiers, button, handled);
}

void PenTool::OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                             std::int64_t timeMs, const TabletRecord* tablet)
{
    (void)buttons, (void)modifiers, (void)timeMs, (void)tablet;
    if (!pressed_)
        return;
    if (button != Qt::LeftButton) {
        handled = true;
        return;
    }
    if (!hasImage())
        return;
    pressed_ = false;
    handled = true;
    const DPoint from = currentPoint_;
    currentPoint_ = imagePoint(point);
    lastStrokeEnd_ = currentPoint_;
    hasLastStroke_ = true;
    // Reports what the move threshold held back, so the stroke ends exactly where the button went
    // up.
    if (from != currentPoint_)
        emit mouse_moved(toQt(from), toQt(currentPoint_));
    emit key_pressed(false, toQt(currentPoint_));
}

void PenTool::OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                          const TabletRecord* tablet)
{
    (void)buttons, (void)modifiers, (void)timeMs, (void)tablet;
    // The outline follows the pointer even without a stroke or an image.
    moveOutline(point);
    if (!pressed_ || !hasImage())
        return;
    const long dx = long(point.x) - lastPoint_.x, dy = long(point.y) - lastPoint_.y;
    // Compares squared distances. With a threshold of 5 a move by (3, 4) gives 25 and is held
    // back, while (4, 4) gives 32 and is reported. lastPoint_ changes only with a report, so slow
    // small moves add up until they count.
    if (dx * dx + dy * dy <= long(moveThreshold) * moveThreshold)
        return;
    handled = true;
    lastPoint_ = point;
    const DPoint from = currentPoint_;
    currentPoint_ = imagePoint(point);
    emit mouse_moved(toQt(from), toQt(currentPoint_));
}

} // namespace Ilvex::DataView
