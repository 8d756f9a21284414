#include "dataview/tools/MoveTool.h"

#include "dataview/window/ImageWindow.h"
#include "gpu/widget/GPUWidget.h"

namespace Ilvex::DataView {

MoveTool::MoveTool(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("MoveTool")); }

MoveTool::~MoveTool() = default;

void MoveTool::UpdateCursor(int state)
{
    ImageWindow* window = GetWindow();
    GPU::GPUWidget* widget = window ? window->GetGPUWidget() : nullptr;
    if (!widget)
        return;
    if (state == 2)
        widget->RestoreCursor();
    else if (IsActive())
        widget->SetCursor(QCursor(panning_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor));
}

void MoveTool::Detach()
{
    panning_ = false;
    AbstractTool::Detach();
}

void MoveTool::OnMousePress(const IPoint& point, int, int, int button, bool& handled, std::int64_t,
                            const TabletRecord*)
{
    ImageWindow* window = GetWindow();
    if (!window || button != Qt::LeftButton || !window->HasImage())
        return;
    panning_ = true;
    start_ = point;
    startPivot_ = window->GetImagePivot();
    UpdateCursor(1);
    handled = true;
}

void MoveTool::OnMouseMove(const IPoint& point, int buttons, int, bool& handled, std::int64_t, const TabletRecord*)
{
    ImageWindow* window = GetWindow();
    if (!window || !panning_)
        return;
    if (!(buttons & Qt::LeftButton)) {
        panning_ = false;
        UpdateCursor(1);
        return;
    }
    const DPoint scale = window->GetScale();
    window->SetImagePivot(DPoint(startPivot_.x - (point.x - start_.x) / scale.x,
                                 startPivot_.y - (point.y - start_.y) / scale.y),
                          true);
    handled = true;
}

void MoveTool::OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                              std::int64_t timeMs, const TabletRecord* tablet)
{
    if (!panning_ || button != Qt::LeftButton)
        return;
    OnMouseMove(point, buttons | Qt::LeftButton, modifiers, handled, timeMs, tablet);
    panning_ = false;
    UpdateCursor(1);
    if (ImageWindow* window = GetWindow())
        window->RestartDeferredUpdate(true);
    handled = true;
}

} // namespace Ilvex::DataView
