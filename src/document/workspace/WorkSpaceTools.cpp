// The tool and filter binding of the workspace (the window link is in
// WorkSpaceViews.cpp).

#include "document/workspace/WorkSpace.h"

#include "document/Logging.h"
#include "document/scene/SceneGraph.h"

#include "datastorage/base/Guideline.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "dataview/window/ImageWindow.h"

#include <QDebug>

namespace Ilvex::Document {

WorkSpaceTool::~WorkSpaceTool() = default;

bool WorkSpaceTool::IsAttachedToWindow() const
{
    return WorkSpace::GetToolWindow(this) || WorkSpace::GetFilterWindow(this);
}

void WorkSpace::AttachToolToWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window)
{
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

void WorkSpace::refreshOverlaysForTool()
{
    ++toolOverlayRefreshes_;
    UpdateOverlays(false);
}

void WorkSpace::releaseViewTool()
{
    DataView::AbstractTool* view = tool_ ? tool_->GetViewTool() : nullptr;
    if (!view || !view->GetWorkSpace())
        return;
    if (DataView::ImageWindow* window = view->GetWindow())
        AttachToolToWindow(nullptr, window);
    view->SetWorkSpace(nullptr);
}

void WorkSpace::SetTool(const WorkSpaceTool::ptr_t& tool)
{
    qCDebug(GetDocumentLogCategory()) << "SetTool( old:" << static_cast<QObject*>(tool_.get())
                                      << ", new:" << static_cast<QObject*>(tool.get());
    if (tool.get() == tool_.get())
        return;
    const bool suspended = inSetTool_;
    inSetTool_ = true;

    releaseViewTool();
    // The argument may be another workspace's current tool, which the
    // move below clears: hold the reference first.
    tool_ = tool;

    bool refreshed = false;
    DataView::AbstractTool* view = tool_ ? tool_->GetViewTool() : nullptr;
    if (view && view->GetWorkSpace() != this) {
        if (WorkSpace* other = view->GetWorkSpace())
            other->SetTool(WorkSpaceTool::ptr_t());
        if (!suspended) {
            refreshOverlaysForTool();
            refreshed = true;
        }
        if (view->GetWorkSpace() && view->GetWorkSpace() != this && view->GetWindow())
            view->GetWindow()->SetTool(nullptr);
        view->SetWorkSpace(this);
        if (DataView::ImageWindow* window = GetImageWindow()) {
            if (!view->IsActive())
                view->Activate();
            AttachToolToWindow(tool_.get(), window);
        }
    }
    if (!suspended && !refreshed)
        refreshOverlaysForTool();
    inSetTool_ = suspended;
}

void WorkSpace::SetFilter(const WorkSpaceTool::ptr_t& filter)
{
    if (filter.get() == filter_.get())
        return;
    const WorkSpaceTool::ptr_t previous = filter_;
    filter_ = filter;
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    if (filter_ && filter_->GetViewFilter()) {
        AttachFilterToWindow(filter_.get(), window);
        return;
    }
    // Without a view filter the window takes the tool's input again.
    if (previous && GetFilterWindow(previous.get()) == window)
        AttachFilterToWindow(nullptr, window);
    if (tool_ && tool_->GetViewTool() && tool_->GetViewTool()->GetWorkSpace() == this)
        AttachToolToWindow(tool_.get(), window);
}

} // namespace Ilvex::Document
