#pragma once

// The view part of a view filter: while it is attached, an image window
// hands it its input instead of the tool. It remembers the window it is
// attached to (set by ImageWindow::SetFilter). GUI thread only.

namespace Ilvex::DataView {

class ImageWindow;

class AbstractFilter {
public:
    AbstractFilter() = default;
    // Detaches the filter from its window.
    virtual ~AbstractFilter();

    AbstractFilter(const AbstractFilter&) = delete;
    AbstractFilter& operator=(const AbstractFilter&) = delete;

    // The image window the filter is attached to; null when detached.
    ImageWindow* GetWindow() const { return window_; }

protected:
    // Called by the window right after it attached the filter and right
    // before it lets it go.
    virtual void OnAttached() {}
    virtual void OnDetaching() {}

private:
    friend class ImageWindow;

    ImageWindow* window_ = nullptr;
};

} // namespace Ilvex::DataView
