#pragma once

// A listener on an image window that is not a tool: it hears the window's
// view changes and, after the tool, its keys, but no mouse or wheel input.
// A window has at most one. GUI thread only.

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex::DataView {

class ImageWindow;
class Navigator;

class AbstractFilter {
public:
    AbstractFilter() = default;
    // Leaves the window.
    virtual ~AbstractFilter();

    AbstractFilter(const AbstractFilter&) = delete;
    AbstractFilter& operator=(const AbstractFilter&) = delete;

    // The base pushes (pops) the master GPU widget's cursor; overrides call it.
    virtual void Attach(ImageWindow* window);
    virtual void Detach();
    virtual void AttachViewport(Navigator* navigator) { navigator_ = navigator; }
    virtual void DetachViewport() { navigator_ = nullptr; }
    virtual void UpdateCursor(int state) { (void)state; }
    virtual void OnSplitModeChanged(int mode) { (void)mode; }
    virtual void UpdateCursorFor(int tabIndex) { (void)tabIndex; }
    virtual void OnDefferedUpdate() {}
    virtual void OnImageZoomed(double imageZoom) { (void)imageZoom; }
    virtual void OnViewportMoved(DPoint imagePivot) { (void)imagePivot; }
    virtual void OnViewportSized(ISize viewportSize) { (void)viewportSize; }
    virtual void OnNavigatorSized(ISize viewportSize) { (void)viewportSize; }
    virtual void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs)
    {
        (void)key, (void)modifiers, (void)autoRepeat, (void)handled, (void)timeMs;
    }
    virtual void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs)
    {
        (void)key, (void)modifiers, (void)autoRepeat, (void)handled, (void)timeMs;
    }

    // The image window the filter is attached to; null when detached.
    ImageWindow* GetWindow() const { return window_; }
    Navigator* GetNavigator() const { return navigator_; }

private:
    Navigator* navigator_ = nullptr;
    ImageWindow* window_ = nullptr;
};

} // namespace Ilvex::DataView
