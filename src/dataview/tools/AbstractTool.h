#pragma once

// The interface of every interactive tool on an image window. The window
// attaches the active tool (and, while the space bar is held or a ruler drag
// runs, a temporary tool), hands it the input of the viewports whose bit its
// GetCursorMode() holds, in viewport pixels, and tells it of every view
// change. A tool also carries the edge scroll it runs while the user drags
// beyond the viewport. Concrete tools derive from QObject first and from this
// interface second. GUI thread only.

#include "dataview/tools/SnappingBase.h"
#include "dataview/tools/TabletRecord.h"

#include <QBasicTimer>

#include <cstdint>
#include <functional>

class QObject;

namespace Ilvex::Document {
class WorkSpace;
}

namespace Ilvex::GPU {
class FastViewport;
}

namespace Ilvex::DataView {

class Navigator;

class AbstractTool : public SnappingBase {
public:
    // Auto-scroll while a drag runs beyond the viewport's edge: the tool's
    // QObject receives the timer and forwards its ticks to Step.
    struct EdgeScroll {
        QBasicTimer timer;
        int interval = 25;      // ms
        DPoint velocity{0, 0};  // screen pixels per tick, each within -18..18
        bool enabled = true;

        // From a drag's move handler: starts, updates or stops the scroll;
        // true while it scrolls.
        bool Track(QObject* receiver, ImageWindow* window, const IPoint& viewportPoint);
        void SetRunning(QObject* receiver, bool run);
        // One tick: pans by the velocity, runs afterPan, and stops once the
        // image edge has come into view.
        void Step(QObject* receiver, ImageWindow* window, const std::function<void()>& afterPan);
    };

    AbstractTool() = default;
    // Stops the edge scroll and leaves the window.
    ~AbstractTool() override;

    // The window attaches a tool when it makes it active or temporary and
    // detaches it when it replaces it. The base pushes (pops) the master GPU
    // widget's cursor for a tool that serves a viewport; overrides call it.
    virtual void Attach(ImageWindow* window);
    virtual void Detach();
    // Follow the window's navigator while it is shown.
    virtual void AttachViewport(Navigator* navigator) { navigator_ = navigator; }
    virtual void DetachViewport() { navigator_ = nullptr; }

    // Bit 0 the master viewport, bit 1 the second viewport of a split view.
    virtual int GetCursorMode() const { return 1; }
    // Whether a space-bar pan may start while the left button is held.
    virtual bool AllowsPanWhilePressed() const { return false; }
    // 0 the pointer entered, 1 the tool takes the viewport over again, 2 the
    // pointer left or the tool lost the viewport.
    virtual void UpdateCursor(int state) { (void)state; }
    virtual void OnSplitModeChanged(int mode) { (void)mode; }
    // UpdateCursor(1) for a viewport the tool serves, (2) for one it does
    // not; nothing for a tool serving both.
    virtual void UpdateCursorFor(int viewportIndex);

    virtual void OnDefferedUpdate() {}
    virtual void OnImageZoomed(double imageZoom) { (void)imageZoom; }
    virtual void OnViewportMoved(DPoint imagePivot) { (void)imagePivot; }
    virtual void OnViewportSized(ISize viewportSize) { (void)viewportSize; }
    virtual void OnNavigatorSized(ISize viewportSize) { (void)viewportSize; }
    virtual void OnEnter(const IPoint& viewportPoint);
    virtual void OnLeave(const IPoint& viewportPoint);

    // Qt button and modifier bits; timeMs is the wall clock when the window
    // took the event. A handler that consumed the event sets handled.
    virtual void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                              std::int64_t timeMs, const TabletRecord* tablet);
    virtual void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                                std::int64_t timeMs, const TabletRecord* tablet);
    virtual void OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                                 std::int64_t timeMs, const TabletRecord* tablet);
    virtual void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                             const TabletRecord* tablet);
    // delta in eighths of a degree (120 a notch); orientation 1 horizontal,
    // 2 vertical.
    virtual void OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int orientation,
                         bool& handled, std::int64_t timeMs);
    virtual void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs);
    virtual void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs);

    // The window the tool is attached to; null when detached.
    ImageWindow* GetWindow() const { return window_; }
    Navigator* GetNavigator() const { return navigator_; }
    // The viewport under the pointer, the master viewport, the navigator's;
    // null without window (navigator).
    GPU::FastViewport* GetViewport() const;
    GPU::FastViewport* GetMasterViewport() const;
    GPU::FastViewport* GetNavigatorViewport() const;
    // Whether the window currently gives this tool its input.
    bool IsActive() const;
    // Kept for the workspace, which activates a tool it takes over; what
    // makes a tool active is the window's SetTool.
    virtual void Activate() {}

    // The workspace the tool works for; null when unbound.
    Document::WorkSpace* GetWorkSpace() const { return workspace_; }
    void SetWorkSpace(Document::WorkSpace* workspace) { workspace_ = workspace; }

    EdgeScroll& GetEdgeScroll() { return edgeScroll_; }

protected:
    // Where a dragged point goes: with Ctrl its image point is cut to
    // multiples of 10 (toward zero); else, when maySnap, without Alt and with
    // snapping on, it snaps. Returns the viewport point, image the image one.
    DPoint StepOrSnap(const GPU::FastViewport* viewport, const DPoint& viewportPoint, int modifiers, bool maySnap,
                      DPoint& image);

private:
    Navigator* navigator_ = nullptr;
    ImageWindow* window_ = nullptr;
    EdgeScroll edgeScroll_;
    Document::WorkSpace* workspace_ = nullptr;
};

} // namespace Ilvex::DataView
