/*
 * Keeps a two-line crosshair on the active viewport during a drag and hands the guides model a new
 * origin when the button goes up. A press collapses the lines and resets the snap state;
 * OnMouseMove then does the snapping, drawing and read-out. Wheel and key events run through
 * OnMouseMove again, so that a changed nudge or modifier shows without pointer motion. Release
 * works out the snapped point afresh from its own position. connected_ records which viewport
 * holds the crosshair, with 2 for none.
 */
#include "dataview/tools/SetOriginTool.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/MeasureUnit.h"
#include "dataview/guides/MouseInfoPanel.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"

#include <QLabel>

#include <cmath>

namespace Ilvex::DataView {

SetOriginTool::SetOriginTool(GuidesModel* model) : model_(model)
{
    crosshair_.Reset(9, false, 4, 1.0f);
    // Id 1 is the vertical line and id 2 the horizontal one; setLines addresses them by these ids.
    crosshair_.AddLine(true, 1, 0, 0, 0, 0);
    crosshair_.AddLine(true, 2, 0, 0, 0, 0);
    crosshair_.RecalcBounds();
}

// The viewport was handed the address of crosshair_, a member, so the link has to go before the
// member does.
SetOriginTool::~SetOriginTool()
{
    if (ImageWindow* window = GetWindow())
        if (GPU::FastViewport* vp = window->GetViewportAt(connected_); vp && vp->IsConnected(&crosshair_))
            vp->DisconnectDecoration(&crosshair_);
}

void SetOriginTool::connectCrosshair()
{
    ImageWindow* window = GetWindow();
    if (!window)
        return;
    const int active = window->GetActiveViewportIndex();
    if (active == connected_)
        return;
    if (GPU::FastViewport* old = window->GetViewportAt(connected_); old && old->IsConnected(&crosshair_))
        old->DisconnectDecoration(&crosshair_);
    // Falls back to none before the lookup, so a missing viewport does not leave the index of the
    // one just disconnected.
    connected_ = 2;
    GPU::FastViewport* vp = window->GetViewportAt(active);
    if (!vp)
        return;
    vp->ConnectDecoration(&crosshair_, 1, nullptr);
    connected_ = active;
}

void SetOriginTool::hidePanel()
{
    if (MouseInfoPanel* panel = model_->GetMouseInfoPanel(false))
        SetPanelContent(panel, nullptr);
}

void SetOriginTool::setLines(double x, double y, double width, double height)
{
    crosshair_.BeginUpdate();
    crosshair_.SetLine(1, x, 0, x, height);
    crosshair_.SetLine(2, 0, y, width, y);
    crosshair_.EndUpdate();
}

void SetOriginTool::Attach(ImageWindow* window)
{
    AbstractTool::Attach(window);
    connectCrosshair();
}

void SetOriginTool::Detach()
{
    hidePanel();
    // Needs the window, so it runs before the base class detaches.
    if (ImageWindow* window = GetWindow())
        if (GPU::FastViewport* vp = window->GetViewportAt(connected_); vp && vp->IsConnected(&crosshair_))
            vp->DisconnectDecoration(&crosshair_);
    connected_ = 2;
    AbstractTool::Detach();
}

void SetOriginTool::OnMousePress(const IPoint&, int, int, int button, bool& handled, std::int64_t,
                                 const TabletRecord*)
{
    if (button != Qt::LeftButton || !GetWindow())
        return;
    dragging_ = true;
    handled = true;
    connectCrosshair();
    crosshair_.BeginUpdate();
    // Both lines have no length until a move places them, so nothing of an earlier drag shows up.
    crosshair_.SetLine(1, 0, 0, 0, 0);
    crosshair_.SetLine(2, 0, 0, 0, 0);
    crosshair_.SetVisible(true);
    crosshair_.EndUpdate();
    ResetSnap();
}

void SetOriginTool::OnMouseMove(const IPoint& point, int, int modifiers, bool& handled, std::int64_t,
                                const TabletRecord*)
{
    ImageWindow* window = GetWindow();
    if (!window)
        return;
    handled = true;
    // Stored even when there is no active viewport; onKey replays this point.
    last_ = point;
    GPU::FastViewport* q = window->GetActiveViewport();
    if (!q)
        return;
    DPoint i;
    // p is the stepped or snapped point in viewport pixels, for the lines; i receives the matching
    // image point, for the read-out.
    const DPoint p = StepOrSnap(q, DPoint(point.x, point.y), modifiers, true, i);
    connectCrosshair();
    const ISize size = q->GetSize();
    setLines(p.x, p.y, size.width, size.height);

    MouseInfoPanel* panel = model_->GetMouseInfoPanel(true);
    const MeasureUnit& u = GetMeasureUnit(panel->GetUnit());
    const DPoint v = ToPanelUnit(panel, i, q->GetBaseSize());
    GetPanelLabel(panel)->setText(CoordinateTable(FormatUnitValue(u, 0, v.x), FormatUnitValue(u, 0, v.y),
                                                  UnitShortName(QString::fromLatin1(u.shortName))));
    ShowMouseInfoPanel(panel, point, -10);
}

void SetOriginTool::OnMouseRelease(const IPoint& point, int, int modifiers, int button, bool& handled,
                                   std::int64_t, const TabletRecord*)
{
    ImageWindow* window = GetWindow();
    if (button != Qt::LeftButton || !window || !dragging_)
        return;
    hidePanel();
    dragging_ = false;
    handled = true;
    if (GPU::FastViewport* q = window->GetActiveViewport()) {
        DPoint i;
        const DPoint p = StepOrSnap(q, DPoint(point.x, point.y), modifiers, true, i);
        const ISize size = q->GetSize();
        // A release outside the viewport leaves the origin where it was, while the clean-up below
        // still runs. In a viewport 800 wide, p.x = 800 is already outside.
        if (p.x >= 0 && p.x < size.width && p.y >= 0 && p.y < size.height)
            model_->MoveOrigin(IPoint(int(std::trunc(i.x + 0.5)), int(std::trunc(i.y + 0.5))));
    }
    connectCrosshair();
    setLines(0, 0, 0, 0);
    HideSnapMarker();
    window->BeginTemporaryTool(nullptr);
}

void SetOriginTool::OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int, bool& handled,
                            std::int64_t timeMs)
{
    if (!dragging_)
        return;
    // The nudge has to change first, as the replayed move snaps with it.
    AddWheelSteps(delta);
    OnMouseMove(point, buttons, modifiers, handled, timeMs, nullptr);
    handled = true;
}

void SetOriginTool::OnKeyPress(int key, int modifiers, bool, bool& handled, std::int64_t timeMs)
{
    onKey(key, modifiers, true, handled, timeMs);
}

void SetOriginTool::OnKeyRelease(int key, int modifiers, bool, bool& handled, std::int64_t timeMs)
{
    onKey(key, modifiers, false, handled, timeMs);
}

// Replays the last pointer position with the new modifiers, since StepOrSnap takes them into
// account and a resting mouse sends no move. During a drag, keys other than Alt are consumed as
// well.
void SetOriginTool::onKey(int key, int modifiers, bool press, bool& handled, std::int64_t timeMs)
{
    if (!dragging_)
        return;
    // Alt switches snapping: the marker goes at once, or snapping starts
    // afresh.
    if (key == Qt::Key_Alt) {
        if (press)
            HideSnapMarker();
        else
            ResetSnap();
    }
    OnMouseMove(last_, Qt::LeftButton, modifiers, handled, timeMs, nullptr);
    handled = true;
}

} // namespace Ilvex::DataView
