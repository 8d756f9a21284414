#pragma once

// The view part of a tool: what an image window hands its input to. It
// remembers the window it is attached to (set by ImageWindow::SetTool) and
// the workspace it is bound to (set by that workspace when it makes the tool
// current). GUI thread only.

namespace Ilvex::Document {
class WorkSpace;
}

namespace Ilvex::DataView {

class ImageWindow;

class AbstractTool {
public:
    AbstractTool() = default;
    // Detaches the tool from its window, so that the window never holds a
    // dangling tool.
    virtual ~AbstractTool();

    AbstractTool(const AbstractTool&) = delete;
    AbstractTool& operator=(const AbstractTool&) = delete;

    // The image window the tool is attached to; null when detached.
    ImageWindow* GetWindow() const { return window_; }

    // The workspace the tool works for; null when unbound. The workspace
    // clears it when it lets the tool go, or when it is destroyed.
    Document::WorkSpace* GetWorkSpace() const { return workspace_; }
    void SetWorkSpace(Document::WorkSpace* workspace) { workspace_ = workspace; }

    // The activation query and the activation: a workspace activates an
    // inactive tool before it attaches it to its window. A new tool is
    // inactive.
    virtual bool IsActive() const { return active_; }
    virtual void Activate() { active_ = true; }
    virtual void Deactivate() { active_ = false; }

protected:
    // Called by the window right after it attached the tool and right
    // before it lets it go (GetWindow is still the window then).
    virtual void OnAttached() {}
    virtual void OnDetaching() {}

private:
    friend class ImageWindow;

    ImageWindow* window_ = nullptr;
    Document::WorkSpace* workspace_ = nullptr;
    bool active_ = false;
};

} // namespace Ilvex::DataView
