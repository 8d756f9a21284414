#pragma once

// The view side of the workspaces: what a workspace asks of its image
// window, navigator, guide tool and the tools' view parts. The views sit
// above this library, so the library of the workspace's view binding
// (document/workspace/view) implements this and installs it at start
// (installWorkSpaceViews); until then a workspace has no views, and its view
// updates do nothing.
//
// Each call does what the member of that name does on the views of ws (see
// WorkSpace.h); the workspace keeps its own bookkeeping around the call.

#include "document/workspace/WorkSpaceTool.h"

#include <QList>

#include <vector>

namespace Ilvex::DataView {
class Guideline;
} // namespace Ilvex::DataView

namespace Ilvex::Document {

class WorkSpace;

class WorkSpaceViewSide {
public:
    virtual ~WorkSpaceViewSide();

    // A new workspace: its guide tool is made.
    virtual void Created(WorkSpace& ws) = 0;
    // A workspace goes: its window, navigator and view tool let go of it.
    virtual void Release(WorkSpace& ws) = 0;
    // The view-tool part of SetTool, after the tool became current; true
    // when it refreshed the overlays (only when not suspended).
    virtual bool BindTool(WorkSpace& ws, bool suspended) = 0;
    // The current tool's view tool lets go of ws.
    virtual void ReleaseViewTool(WorkSpace& ws) = 0;
    // The window part of SetFilter, after the filter became current.
    virtual void BindFilter(WorkSpace& ws, const WorkSpaceTool::ptr_t& previous) = 0;
    // WorkSpaceTool::IsAttachedToWindow's default.
    virtual bool IsAttachedToWindow(const WorkSpaceTool& tool) const = 0;

    virtual void UpdateViewMode(WorkSpace& ws) = 0;
    virtual void UpdateCompositeSource(WorkSpace& ws) = 0;
    virtual void UpdateSelectionSource(WorkSpace& ws) = 0;
    virtual void UpdateOverlays(WorkSpace& ws, bool skipUnchanged) = 0;
    virtual void UpdateOverlayTransform(WorkSpace& ws) = 0;
    virtual void UpdateRulerResolution(WorkSpace& ws) = 0;
    virtual void UpdateLayerBounds(WorkSpace& ws, const std::vector<int>& excluded) = 0;
    // The window's guides model gets the list.
    virtual void ShowGuides(WorkSpace& ws, const QList<DataView::Guideline>& guides) = 0;
    virtual void SetGuidesLocked(WorkSpace& ws, bool locked) = 0;

    // The window's signals and the interface scale.
    virtual void EffectSchemeChanged(WorkSpace& ws, int effect) = 0;
    virtual void BaseImageSet(WorkSpace& ws) = 0;
    virtual void Rescale(WorkSpace& ws) = 0;
};

// Installed once by the view binding's library; null while there is none.
void InstallWorkSpaceViewSide(WorkSpaceViewSide* side);
WorkSpaceViewSide* GetWorkSpaceViewSide();

} // namespace Ilvex::Document
