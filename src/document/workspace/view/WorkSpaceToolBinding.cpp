// The tools' view parts: the view tool and view filter of the workspace's
// tool and filter objects, bound to the workspace and attached to its image
// window (the objects themselves are in document/workspace/WorkSpaceTools.cpp).

#include "document/workspace/WorkSpace.h"

#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "dataview/window/ImageWindow.h"

namespace Ilvex::Document {

void WorkSpace::AttachToolToWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window)
{
    // A null tool, or one without a view tool, takes the current tool off the window.
    if (window)
        window->SetTool(tool ? tool->GetViewTool() : nullptr);
}

void WorkSpace::AttachFilterToWindow(const WorkSpaceTool* filter, DataView::ImageWindow* window)
{
    if (window)
        window->SetFilter(filter ? filter->GetViewFilter() : nullptr);
}

DataView::ImageWindow* WorkSpace::GetToolWindow(const WorkSpaceTool* tool)
{
    const DataView::AbstractTool* view = tool ? tool->GetViewTool() : nullptr;
    return view ? view->GetWindow() : nullptr;
}

DataView::ImageWindow* WorkSpace::GetFilterWindow(const WorkSpaceTool* filter)
{
    const DataView::AbstractFilter* view = filter ? filter->GetViewFilter() : nullptr;
    return view ? view->GetWindow() : nullptr;
}

void WorkSpace::viewReleaseTool()
{
    DataView::AbstractTool* view = tool_ ? tool_->GetViewTool() : nullptr;
    // A view tool with no workspace has already been let go. Otherwise it leaves its window first
    // and then the workspace; tool_ itself stays set.
    if (!view || !view->GetWorkSpace())
        return;
    if (DataView::ImageWindow* window = view->GetWindow())
        AttachToolToWindow(nullptr, window);
    view->SetWorkSpace(nullptr);
}

bool WorkSpace::viewBindTool(bool suspended)
{
    bool refreshed = false;
    DataView::AbstractTool* view = tool_ ? tool_->GetViewTool() : nullptr;
    // A view tool already bound here is left alone and the result is false, so the caller still
    // has to refresh the overlays.
    if (view && view->GetWorkSpace() != this) {
        // A view tool serves one workspace at a time, so the other one gives up its tool first.
        if (WorkSpace* other = view->GetWorkSpace())
            other->SetTool(WorkSpaceTool::ptr_t());
        if (!suspended) {
            refreshOverlaysForTool();
            refreshed = true;
        }
        // Covers a view tool still tied to another workspace after that: its window drops it
        // before it is rebound.
        if (view->GetWorkSpace() && view->GetWorkSpace() != this && view->GetWindow())
            view->GetWindow()->SetTool(nullptr);
        view->SetWorkSpace(this);
        // Without a window the tool is bound to the workspace but neither activated nor attached.
        if (DataView::ImageWindow* window = GetImageWindow()) {
            if (!view->IsActive())
                view->Activate();
            AttachToolToWindow(tool_.get(), window);
        }
    }
    return refreshed;
}

void WorkSpace::viewBindFilter(const WorkSpaceTool::ptr_t& previous)
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    // A view filter takes precedence, and the tool is not attached again while there is one.
    if (filter_ && filter_->GetViewFilter()) {
        AttachFilterToWindow(filter_.get(), window);
        return;
    }
    // Without a view filter the window takes the tool's input again.
    if (previous && GetFilterWindow(previous.get()) == window)
        AttachFilterToWindow(nullptr, window);
    // Skips a view tool that is bound to another workspace.
    if (tool_ && tool_->GetViewTool() && tool_->GetViewTool()->GetWorkSpace() == this)
        AttachToolToWindow(tool_.get(), window);
}

} // namespace Ilvex::Document
