// The tool and filter objects of the workspace; their view parts are bound
// by the view side (WorkSpaceViewSide, document/workspace/view).

#include "document/workspace/WorkSpace.h"

#include "document/Logging.h"
#include "document/workspace/WorkSpaceViewSide.h"

#include <QDebug>

namespace Ilvex::Document {

WorkSpaceTool::~WorkSpaceTool() = default;

bool WorkSpaceTool::IsAttachedToWindow() const
{
    const WorkSpaceViewSide* views = GetWorkSpaceViewSide();
    return views && views->IsAttachedToWindow(*this);
}

void WorkSpace::refreshOverlaysForTool()
{
    ++toolOverlayRefreshes_;
    UpdateOverlays(false);
}

void WorkSpace::releaseViewTool()
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->ReleaseViewTool(*this);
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
    // binding below clears: hold the reference first.
    tool_ = tool;

    WorkSpaceViewSide* views = GetWorkSpaceViewSide();
    const bool refreshed = views && views->BindTool(*this, suspended);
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
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->BindFilter(*this, previous);
}

} // namespace Ilvex::Document
