#pragma once

// The hand tool. A left-button drag pans the view of the viewport under the
// pointer; with Ctrl (zoom in) or Alt (zoom out) held before the press it is
// a zoom tool instead: a click steps the zoom about the clicked point, and a
// button held for half a second zooms continuously about the press point.
// The mode is chosen while the button is up: during a press Ctrl and Alt
// change nothing, and the release takes its own modifiers, so that a zoom
// direction whose key is gone by then returns to panning. Every image
// window carries one as the temporary tool of the space bar (pressing Ctrl
// or Alt while the space bar is held turns it into a zoom tool); a palette
// may also make one the active tool. Serves both viewports of a split view.
// GUI thread only.

#include "dataview/tools/AbstractTool.h"

#include <QCursor>
#include <QObject>
#include <QTimer>

namespace Ilvex::DataView {

class MoveTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    explicit MoveTool(QObject* parent = nullptr);
    ~MoveTool() override;

    void Attach(ImageWindow* window) override;
    void Detach() override;
    int GetCursorMode() const override { return 3; }
    void UpdateCursor(int state) override;
    void OnImageZoomed(double imageZoom) override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                         std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const TabletRecord* tablet) override;
    void OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int orientation, bool& handled,
                 std::int64_t timeMs) override;
    void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;
    void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;

    // 0 pan, +1 zoom in, -1 zoom out.
    int GetZoomDirection() const { return zoomDirection_; }
    bool IsPressed() const { return pressed_; }
    bool IsPanning() const { return pressed_ && zoomDirection_ == 0; }
    bool IsZoomingContinuously() const { return zoomTimer_.isActive(); }

private:
    void startContinuousZoom();
    void continuousZoomTick();
    void zoomStep(const IPoint& point, bool in);

    int zoomDirection_ = 0;
    bool pressed_ = false;
    IPoint lastPoint_{0, 0};
    IPoint panPressPoint_{0, 0};
    DPoint panPressPivot_{0, 0};
    int pressVisibleRect_[4] = {0, 0, 0, 0};
    DPoint zoomPressPoint_{0, 0};
    double pressZoom_ = 1.0;
    DPoint zoomPressPivot_{0, 0};
    DPoint pressImagePoint_{0, 0};
    QTimer zoomTimer_;
    // The half second a press waits before the continuous zoom; restarted
    // by every press, so that a quick second click does not inherit the
    // first one's wait.
    QTimer holdTimer_;
    QCursor cursors_[5];
};

// Shared by the move and the zoom tool.
namespace ViewToolDetail {
// Hand open, hand closed, zoom in, zoom out, no zoom.
void LoadCursors(QCursor out[5]);
// The pivot that keeps the image point at under the pointer when the zoom
// goes from zoom to next, seen from pivot.
DPoint PivotKeeping(const DPoint& at, const DPoint& pivot, double zoom, double next);
// The window's visible image rectangle, clipped, each side truncated.
void VisibleRect(const ImageWindow* window, int out[4]);
// The continuous zoom's timers: the half-second hold before it starts and
// its 40 ms ticks.
void SetUpZoomTimers(QTimer& zoomTimer, QTimer& holdTimer);
// One preset step in or out about the viewport point (the image point under
// it stays there); false when the zoom is already at its limit.
bool StepZoomAbout(ImageWindow* window, const IPoint& point, bool in);
// One tick of the continuous zoom: a small step along the zoom slider, the
// image point pressed at staying where it was pressed.
void ContinuousZoomTick(ImageWindow* window, bool in, const DPoint& pressImagePoint, const DPoint& pressPivot,
                        double pressZoom);
} // namespace ViewToolDetail

} // namespace Ilvex::DataView
