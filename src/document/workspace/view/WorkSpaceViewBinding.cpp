// The view side of the workspaces, installed into the document library: each
// call goes to the workspace's view members defined in this library.

#include "document/workspace/view/WorkSpaceViewBinding.h"

#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceViewSide.h"
#include "document/workspace/view/GuideToolWS.h"

#include <memory>

namespace Ilvex::Document {

class WorkSpaceViewBinding final : public WorkSpaceViewSide {
public:
    void Created(WorkSpace& ws) override { ws.viewCreated(); }
    void Release(WorkSpace& ws) override { ws.viewRelease(); }
    bool BindTool(WorkSpace& ws, bool suspended) override { return ws.viewBindTool(suspended); }
    void ReleaseViewTool(WorkSpace& ws) override { ws.viewReleaseTool(); }
    void BindFilter(WorkSpace& ws, const WorkSpaceTool::ptr_t& previous) override { ws.viewBindFilter(previous); }
    bool IsAttachedToWindow(const WorkSpaceTool& tool) const override
    {
        return WorkSpace::GetToolWindow(&tool) || WorkSpace::GetFilterWindow(&tool);
    }
    void UpdateViewMode(WorkSpace& ws) override { ws.viewUpdateViewMode(); }
    void UpdateCompositeSource(WorkSpace& ws) override { ws.viewUpdateCompositeSource(); }
    void UpdateSelectionSource(WorkSpace& ws) override { ws.viewUpdateSelectionSource(); }
    void UpdateOverlays(WorkSpace& ws, bool skipUnchanged) override { ws.viewUpdateOverlays(skipUnchanged); }
    void UpdateOverlayTransform(WorkSpace& ws) override { ws.viewUpdateOverlayTransform(); }
    void UpdateRulerResolution(WorkSpace& ws) override { ws.viewUpdateRulerResolution(); }
    void UpdateLayerBounds(WorkSpace& ws, const std::vector<int>& excluded) override
    {
        ws.viewUpdateLayerBounds(excluded);
    }
    void ShowGuides(WorkSpace& ws, const QList<DataView::Guideline>& guides) override { ws.viewShowGuides(guides); }
    void SetGuidesLocked(WorkSpace& ws, bool locked) override { ws.viewSetGuidesLocked(locked); }
    void EffectSchemeChanged(WorkSpace& ws, int effect) override { ws.viewEffectSchemeChanged(effect); }
    void BaseImageSet(WorkSpace& ws) override { ws.viewBaseImageSet(); }
    void Rescale(WorkSpace& ws) override { ws.viewRescale(); }
};

void installWorkSpaceViews()
{
    // Never destroyed: a workspace that outlives the statics still reaches it.
    static WorkSpaceViewBinding* const binding = new WorkSpaceViewBinding;
    if (GetWorkSpaceViewSide() != binding)
        InstallWorkSpaceViewSide(binding);
}

namespace {

// Also when the library is loaded: a program that links the views has them
// before its first workspace, whether or not it installs them itself.
const bool installedAtLoad = (installWorkSpaceViews(), true);

} // namespace

void WorkSpace::viewCreated()
{
    guideTool_ = std::make_shared<GuideToolWS>(true);
    guideTool_->SetWorkSpace(this);
}

void WorkSpace::viewRelease()
{
    SetImageWindow(nullptr);
    SetNavigator(nullptr);
    viewReleaseTool();
}

} // namespace Ilvex::Document
