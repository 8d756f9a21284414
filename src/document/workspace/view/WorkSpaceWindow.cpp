// The workspace's views: the link to one image window and one navigator,
// the data sources and overlays it keeps on their viewports, the view mode,
// the rulers' resolution, the layer rectangles for snapping and the
// guidelines on the window. The view state itself (channels, modes, the
// guidelines in the document's metadata) is the workspace's own
// (document/workspace/WorkSpaceViews.cpp).

#include "document/workspace/WorkSpace.h"
#include "document/workspace/view/WorkSpaceViewBinding.h"

#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/scene/SceneGraph.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "datastorage/base/Guideline.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "document/workspace/view/GuideToolWS.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"

#include "gpu/FastViewport.h"
#include "gpu/PathDisplay.h"

#include "kernel/IlvexApplication.h"

#include "datastorage/pyramid/DataPyramid.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

namespace {

constexpr double kResolutionTolerance = 9.999999974752427e-07;
constexpr std::uint32_t kSelectionChannel = 0x8000;
// Bits 1 to 12; bit 0 and the selection bit 0x8000 are not counted as colours.
constexpr std::uint32_t kColourChannels = 0x1FFE;
constexpr int kPlainCheckerCell = 64;

// Draw kind of the mask-view overlay source for a view mode.
int overlayKindForMode(int mode)
{
    // Indexed by view mode: mode 1 gives 6 and mode 4 gives 3. A mode outside 0 to 5 also gives 3,
    // so the array is never read out of range.
    static constexpr int kinds[] = {5, 6, 5, 5, 3, 4};
    return mode >= 0 && mode < 6 ? kinds[mode] : 3;
}

// 1 the normal composite, 2 a layer mask or alpha view, 3 a selection view.
int viewKindOf(const Detail::cSceneGraph& sg)
{
    if (sg.GetEditTarget() == Detail::cSceneGraph::EditSelection)
        return 3;
    if (sg.GetEditTarget() == Detail::cSceneGraph::EditLayerMask)
        return 2;
    return 1;
}

int popCount(std::uint32_t v)
{
    int n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 0x6 becomes 0x4,
    // then 0, and the result is 2. Zero gives 0 at once.
    for (; v; v &= v - 1)
        ++n;
    return n;
}

IRect movedBy(const IRect& r, int dx, int dy)
{
    return IRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

} // namespace

// ---- the image window

void WorkSpace::SetImageWindow(DataView::ImageWindow* window)
{
    installWorkSpaceViews();
    DataView::ImageWindow* old = GetImageWindow();
    // The old window is let go completely before the new one is stored, and passing the current
    // window again changes nothing. Null only lets go.
    if (window == old)
        return;
    if (old) {
        // A guideline drag does not outlive its window.
        guideTool_->EndDrag();
        if (filter_)
            AttachFilterToWindow(nullptr, old);
        else if (tool_)
            AttachToolToWindow(nullptr, old);
        // Taken out only if it is still this workspace's tool; one that someone else has put there
        // stays.
        if (old->GetGuidesModel()->GetGuideTool() == guideTool_.get())
            old->GetGuidesModel()->SetGuideTool(nullptr);
        GPU::FastViewport* vp = old->GetViewport();
        // Ends all connections from the window and its viewport to this workspace at once,
        // including the five made below, so a late signal from the old window cannot act on the
        // new one.
        disconnect(old, nullptr, this, nullptr);
        disconnect(vp, nullptr, this, nullptr);
        // Any value but 2 and 3 tells viewEffectSchemeChanged that no black or white is in force.
        compositeSourceMode_ = 4;
        {
            // The viewport gets its own scheme back; that is no user change.
            const QSignalBlocker block(vp);
            vp->SetOverlayColor(rememberedOverlay_);
            vp->SetCheckerScheme({rememberedChecker1_, rememberedChecker2_, rememberedCheckerCell_});
        }
        DataStorage::DataPyramid& selection = sceneGraph_->GetSelectionPyramid();
        DataStorage::DataPyramid& overlay = sceneGraph_->GetOverlayPyramid();
        DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
        if (vp->IsConnected(&selection))
            vp->DisconnectSource(&selection);
        if (vp->IsConnected(&overlay))
            vp->DisconnectSource(&overlay);
        if (vp->IsConnected(&composite)) {
            vp->DisconnectSource(&composite);
            disconnect(this, nullptr, vp, nullptr);
        }
        if (pathDisplay_)
            pathDisplay_->detach(*vp);
        sceneGraph_->AttachViewport(nullptr);
        old->SetNavigator(nullptr);
    }
    // Stored before the updates below, because the view functions they lead to fetch the window
    // through GetImageWindow and do nothing when it is null.
    imageWindow_ = window;
    imageWindowView_ = window;
    if (!window)
        return;
    // A workspace made before the views were installed gets its guide tool
    // at its first window.
    if (!guideTool_)
        viewCreated();

    connect(window, &DataView::ImageWindow::EffectSchemeChanged, this,
            &WorkSpace::ImageWindowEffectSchemeChanged);
    connect(window, &DataView::ImageWindow::SetBaseImage, this, &WorkSpace::ImageWindowSetBaseImage);
    connect(window, &DataView::ImageWindow::ImageZoomed, this, &WorkSpace::ImageWindowZoomed);
    connect(window, &DataView::ImageWindow::ViewportMoved, this, &WorkSpace::ImageWindowMoved);
    connect(window, &DataView::ImageWindow::ViewportSized, this, &WorkSpace::ImageWindowSized);

    GPU::FastViewport* vp = window->GetViewport();
    // The viewport's own colours are read before a view mode can replace them with black or white;
    // they are put back when that view ends or the window is let go.
    rememberedOverlay_ = vp->GetOverlayColor();
    rememberedChecker1_ = vp->GetCheckerScheme().first;
    rememberedChecker2_ = vp->GetCheckerScheme().second;
    rememberedCheckerCell_ = vp->GetCheckerScheme().size;
    sceneGraph_->AttachViewport(vp);
    sceneGraph_->Validate(2);
    DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
    vp->ConnectSource(&composite, DPoint(0, 0), 0, 1, nullptr, 1.0f);

    if (document_) {
        UpdateViewChannels(true);
        sceneGraph_->Validate(2);
        vp->SetSourceChannelMask(&composite, int(viewChannels_), false);
        if (viewKindOf(*sceneGraph_) != 1)
            UpdateViewMode();
        UpdateSelectionSource();
    }

    // The link runs both ways, so each side is told about the other. SetNavigator does the same
    // when the navigator comes second.
    window->SetNavigator(GetNavigator());
    if (DataView::Navigator* nav = GetNavigator())
        nav->SetImageWindow(window);
    // A filter object with a view part takes the window first. Otherwise the tool gets it, but
    // only if its view part belongs to this workspace.
    if (filter_ && filter_->GetViewFilter())
        AttachFilterToWindow(filter_.get(), window);
    else if (tool_ && tool_->GetViewTool() && tool_->GetViewTool()->GetWorkSpace() == this)
        AttachToolToWindow(tool_.get(), window);

    window->GetGuidesModel()->SetGuideTool(guideTool_.get());
    UpdateRulerResolution();
    QList<DataView::Guideline> guides;
    ReadGuidelines(guides);
    window->GetGuidesModel()->SetGuides(guides);
    UpdateLayerBounds(std::vector<int>());
    // Made at the first window and kept for later ones; only its viewport changes.
    if (!pathDisplay_)
        pathDisplay_ = std::make_shared<DataStorage::PathDisplay>();
    pathDisplay_->attach(*vp);
    // The display may still hold the same paths from the previous window, so false forces them to
    // be set again with the new viewport's transform.
    UpdateOverlays(false);
}

// ---- the navigator

void WorkSpace::SetNavigator(DataView::Navigator* navigator)
{
    installWorkSpaceViews();
    DataView::Navigator* old = GetNavigator();
    if (navigator == old)
        return;
    DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
    if (old) {
        GPU::FastViewport* vp = old->GetViewport();
        if (viewPyramid_ && vp->IsConnected(viewPyramid_.get()))
            vp->DisconnectSource(viewPyramid_.get());
        // The navigator shows the composite itself, so the composite is the
        // one connection that ties the workspace to its viewport.
        if (vp->IsConnected(&composite)) {
            vp->DisconnectSource(&composite);
            disconnect(this, nullptr, vp, nullptr);
        }
        if (DataView::ImageWindow* window = GetImageWindow())
            window->SetNavigator(nullptr);
        old->SetImageWindow(nullptr);
    }
    navigator_ = navigator;
    navigatorView_ = navigator;
    if (!navigator)
        return;
    GPU::FastViewport* vp = navigator->GetViewport();
    sceneGraph_->Validate(2);
    vp->ConnectSource(&composite, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    vp->SetSourceVisible(&composite, true, false);
    DataStorage::DataPyramid& view = GetViewPyramid();
    // A view pyramid without levels has nothing to show, so it is not connected and the composite
    // stays the navigator's picture.
    if (view.levelCount() > 0) {
        vp->ConnectSource(&view, DPoint(0, 0), 0, 1, nullptr, 1.0f);
        vp->SetSourceVisible(&view, true, true);
    }
    navigator->SetImageWindow(GetImageWindow());
    if (DataView::ImageWindow* window = GetImageWindow())
        window->SetNavigator(navigator);
}

// ---- view mode and sources

void WorkSpace::viewUpdateViewMode()
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    GPU::FastViewport* vp = window->GetViewport();
    const int mode = sceneGraph_->GetViewMode();
    DataStorage::DataPyramid& overlay = sceneGraph_->GetOverlayPyramid();
    const int kind = overlayKindForMode(mode);
    // An overlay that is already connected only changes its draw kind, so the source is not added
    // twice.
    if (vp->IsConnected(&overlay))
        vp->SetSourceLayer(&overlay, kind, true);
    else
        vp->ConnectSource(&overlay, DPoint(0, 0), kind, 1, nullptr, 1.0f);
    compositeSourceMode_ = mode;

    // Without the blocker the colours set here could come back as a user's change and overwrite
    // the remembered ones.
    const QSignalBlocker block(vp);
    if (mode != 2 && mode != 3) {
        vp->SetOverlayColor(rememberedOverlay_);
        vp->SetCheckerScheme({rememberedChecker1_, rememberedChecker2_, rememberedCheckerCell_});
        vp->SetSourceVisible(&overlay, true, true);
        return;
    }
    // Black (2) or white (3): over the selection the overlay takes that
    // colour; otherwise the background does and the overlay goes.
    const int g = mode == 2 ? 0 : 255;
    if (sceneGraph_->GetWorkingChannels() & kSelectionChannel) {
        vp->SetOverlayColor(QColor(g, g, g, 255));
        vp->SetSourceVisible(&overlay, true, true);
    } else {
        // Two equal checker colours make a plain background, whatever the cell size.
        vp->SetCheckerScheme({QColor(g, g, g), QColor(g, g, g), kPlainCheckerCell});
        vp->SetSourceVisible(&overlay, false, true);
    }
}

void WorkSpace::viewUpdateCompositeSource()
{
    DataView::ImageWindow* window = GetImageWindow();
    // The normal view puts back the user's colours and hides the mask overlay; the other two views
    // are handed to UpdateViewMode. The selection outline follows in both cases, since its
    // visibility depends on the view kind.
    if (viewKindOf(*sceneGraph_) == 1) {
        if (DataView::Navigator* nav = GetNavigator()) {
            DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
            GPU::FastViewport* nvp = nav->GetViewport();
            // The composite is turned on in the navigator only while there is no view pyramid with
            // levels to show in its place. This comes before the window check, so a navigator
            // without a window is still updated.
            if ((!viewPyramid_ || viewPyramid_->levelCount() == 0) && nvp->IsConnected(&composite))
                nvp->SetSourceVisible(&composite, true, true);
        }
        if (!window)
            return;
        GPU::FastViewport* vp = window->GetViewport();
        DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
        if (vp->IsConnected(&composite)) {
            compositeSourceMode_ = 4;
            {
                const QSignalBlocker block(vp);
                vp->SetOverlayColor(rememberedOverlay_);
                vp->SetCheckerScheme({rememberedChecker1_, rememberedChecker2_, rememberedCheckerCell_});
            }
            vp->SetSourceVisible(&composite, true, false);
            vp->SetSourceChannelMask(&composite, int(viewChannels_), true);
        }
        DataStorage::DataPyramid& overlay = sceneGraph_->GetOverlayPyramid();
        // Hidden but left connected, so that the next mask view only has to set its draw kind and
        // show it.
        if (vp->IsConnected(&overlay))
            vp->SetSourceVisible(&overlay, false, true);
    } else {
        if (!window)
            return;
        UpdateViewMode();
    }
    UpdateSelectionSource();
}

void WorkSpace::viewUpdateSelectionSource()
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    GPU::FastViewport* vp = window->GetViewport();
    DataStorage::DataPyramid& selection = sceneGraph_->GetSelectionPyramid();
    const int active = editState_.activeSelection;
    const bool exists = active != 0 && document_ && document_->FindSelection(active, false);
    // The outline is hidden in the selection view (kind 3). The source is connected the first time
    // it is shown and from then on only switched on and off.
    if (exists && selectionOutlineShown_ && viewKindOf(*sceneGraph_) != 3) {
        if (!vp->IsConnected(&selection))
            vp->ConnectSource(&selection, DPoint(0, 0), selectionSourceMode_, 1, nullptr, 1.0f);
        vp->SetSourceVisible(&selection, true, true);
    } else if (vp->IsConnected(&selection)) {
        vp->SetSourceVisible(&selection, false, true);
    }
}

// ---- path overlay

namespace {

// The paths an edited target shows and the transform that places them in
// the document; false when the target shows nothing.
bool targetPaths(const PathTarget& t, DataStorage::VPaths::shared_ptr_t& paths, QTransform& placement)
{
    ScratchBuffers scratch;
    if (t.pathData) {
        paths = t.pathData->paths;
        placement = t.pathData->GetTransform(scratch).matrix;
        return true;
    }
    // The layer's type is the only check on what shapeData points to, so the cast must stay behind
    // this test.
    if (t.layer && t.shapeData && qobject_cast<ShapesLayer*>(t.layer)) {
        auto* holder = static_cast<ShapesLayer::sDataHolder*>(t.shapeData);
        paths = holder->paths;
        placement = holder->GetLayerTransform(scratch).matrix;
        return true;
    }
    // Any other layer with shape data counts as a target with no paths: the result is true, but
    // paths is null.
    if (t.layer && t.shapeData) {
        paths = {};
        placement = QTransform();
        return true;
    }
    return false;
}

} // namespace

void WorkSpace::viewUpdateOverlays(bool skipUnchanged)
{
    DataView::ImageWindow* window = GetImageWindow();
    if (overlaysSuspended_ > 0 || !window || !pathDisplay_)
        return;
    GPU::FastViewport* vp = window->GetViewport();
    if (vp->GetImageSize().isEmpty() || !document_)
        return;
    const PathTarget t = document_->FindEditedPath(editState_.activePath, editState_);
    // Document paths are always shown; a layer's own paths (vector mask,
    // shape, text path) only while the current tool, or else the current
    // filter object, asks for path overlays.
    const WorkSpaceTool* asker = tool_ ? tool_.get() : filter_.get();
    const bool ownPath = t.layer && (t.pathData || t.shapeData);
    const bool show = (t.path && !t.layer) || (ownPath && asker && asker->ShowsPathOverlays());
    if (show) {
        DataStorage::VPaths::shared_ptr_t paths;
        QTransform placement;
        targetPaths(t, paths, placement);
        // A reference, so the reset below also clears the selection in the edit state.
        DataStorage::PathSelection& sel = editState_.pathSelection;
        // Only paths and selection are compared. A change of zoom or position alone stops here and
        // is left to viewUpdateOverlayTransform.
        if (skipUnchanged && pathDisplay_->paths() == paths && pathDisplay_->selection() == sel &&
            pathDisplay_->selection().anchorsOnly == sel.anchorsOnly)
            return;
        // QTransform products apply the left factor first: the paths are placed in the document,
        // then taken to the view. With a placement of +10 and a zoom of 2, x = 5 becomes 15, then
        // 30; the other order would give 20.
        const QTransform xf = placement * vp->GetViewTransform(&sceneGraph_->GetCompositePyramid());
        // A selection made for other paths may name parts these do not have, so it is emptied
        // before it reaches the display.
        if (!paths || !sel.fits(*paths))
            sel = DataStorage::PathSelection();
        pathDisplay_->setPaths(paths, sel, &xf, false);
        return;
    }
    if (!skipUnchanged || pathDisplay_->paths() || !pathDisplay_->selection().selected.empty())
        pathDisplay_->setPaths({}, DataStorage::PathSelection(), nullptr, false);
}

void WorkSpace::viewUpdateOverlayTransform()
{
    DataView::ImageWindow* window = GetImageWindow();
    if (overlaysSuspended_ > 0 || !window || !pathDisplay_ || !document_)
        return;
    GPU::FastViewport* vp = window->GetViewport();
    if (vp->GetImageSize().isEmpty())
        return;
    // Moves the paths the display already has, without handing them over again, which is enough
    // after a zoom or scroll.
    const PathTarget t = document_->FindEditedPath(editState_.activePath, editState_);
    DataStorage::VPaths::shared_ptr_t paths;
    QTransform placement;
    if (!targetPaths(t, paths, placement))
        return;
    pathDisplay_->setTransform(placement * vp->GetViewTransform(&sceneGraph_->GetCompositePyramid()), true);
}

// ---- rulers, snapping rectangles, guidelines

void WorkSpace::viewUpdateRulerResolution()
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window || !document_)
        return;
    double x = 72.0, y = 72.0;
    document_->GetResolution(x, y);
    DataView::GuidesModel* model = window->GetGuidesModel();
    const DPoint held = model->GetResolution();
    if (std::fabs(held.x - x) > kResolutionTolerance || std::fabs(held.y - y) > kResolutionTolerance)
        model->SetResolution(DPoint(x, y));
}

namespace {

// The rectangles of the rendered layers under group, top layer first; a
// layer counts only where its layer mask or vector mask has content.
void collectLayerRects(LayerGroup& group, const std::vector<int>& excluded, QList<IRect>& out)
{
    auto isExcluded = [&excluded](int id) {
        return std::find(excluded.begin(), excluded.end(), id) != excluded.end();
    };
    for (const Layer::ptr_t& child : group.children) {
        Layer* layer = child.get();
        // Leaving out a group here also leaves out everything under it, as the recursion below is
        // not reached.
        if (!layer || !layer->IsRendered() || isExcluded(layer->id))
            continue;
        IRect r = layer->GetBounds();
        // The bounds are relative to the layer's position. Rounding is down, not towards zero: a
        // position of -0.5 moves by -1, where a plain cast would give 0.
        r = movedBy(r, int(std::floor(layer->position.x)), int(std::floor(layer->position.y)));
        IRect masks(0, 0, 0, 0);
        if (layer->mask) {
            const IRect m = layer->GetMaskBounds();
            if (!m.isEmpty())
                masks = UniteRects(masks, movedBy(m, int(std::floor(layer->maskOffset.x)),
                                                  int(std::floor(layer->maskOffset.y))));
        }
        if (layer->vectorMask) {
            const IRect m = layer->vectorMask->GetBounds();
            const DPoint at = layer->vectorMask->GetData().position;
            if (!m.isEmpty())
                masks = UniteRects(masks, movedBy(m, int(std::floor(at.x)), int(std::floor(at.y))));
        }
        // The two masks are united first, then cut with the layer: a layer from 0 to 100 and masks
        // from 50 to 150 leave 50 to 100.
        r = r.intersected(masks);
        if (!r.isEmpty())
            out.append(r);
        // A group adds its own rectangle and then those of its children. No offset is passed down,
        // so each child's position is taken as a document position.
        if (auto* sub = qobject_cast<LayerGroup*>(layer))
            collectLayerRects(*sub, excluded, out);
    }
}

} // namespace

void WorkSpace::viewUpdateLayerBounds(const std::vector<int>& excluded)
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window || !document_ || !document_->root)
        return;
    QList<IRect> rects;
    collectLayerRects(*document_->root, excluded, rects);
    const IRect whole(0, 0, document_->size.width, document_->size.height);
    // A single rectangle equal to the document, such as 0, 0, 800, 600 for an 800 by 600 document,
    // is dropped: it adds nothing to the document's own edges.
    if (rects.size() == 1 && rects.front() == whole)
        rects.clear();
    DataView::GuidesModel* model = window->GetGuidesModel();
    // Returns only when the model is empty too; if it still holds old rectangles, the empty list
    // must go through to clear them.
    if (rects.isEmpty() && model->GetLayerBounds().isEmpty())
        return;
    QList<DataView::GuidesModel::LayerRect> list;
    for (const IRect& r : rects)
        list.append({double(r.left), double(r.top), double(r.right), double(r.bottom)});
    model->SetLayerBounds(list);
}

void WorkSpace::viewShowGuides(const QList<DataView::Guideline>& guides)
{
    if (DataView::ImageWindow* window = GetImageWindow())
        window->GetGuidesModel()->SetGuides(guides);
}

void WorkSpace::viewSetGuidesLocked(bool locked)
{
    if (DataView::ImageWindow* window = GetImageWindow())
        window->GetGuidesModel()->SetLocked(locked);
}

// ---- image-window slots

void WorkSpace::viewEffectSchemeChanged(int effect)
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    GPU::FastViewport* vp = window->GetViewport();
    // The user's new colours are read from the viewport and remembered in every mode, before black
    // or white is laid over them again.
    if (effect == GPU::FastViewport::Effect_Checker) {
        rememberedChecker1_ = vp->GetCheckerScheme().first;
        rememberedChecker2_ = vp->GetCheckerScheme().second;
        rememberedCheckerCell_ = vp->GetCheckerScheme().size;
    } else if (effect == GPU::FastViewport::Effect_OverlayColor) {
        rememberedOverlay_ = vp->GetOverlayColor();
    } else {
        return;
    }
    if (compositeSourceMode_ != 2 && compositeSourceMode_ != 3)
        return;
    // The black or white of modes 2 and 3 stays in place over the user's
    // change, which is kept for later.
    const int g = compositeSourceMode_ == 2 ? 0 : 255;
    const std::uint32_t w = sceneGraph_->GetWorkingChannels();
    const QSignalBlocker block(vp);
    // The colour that carries the black or white is set again: the overlay's with the selection
    // bit, the checker's without. A change to the other one stays as the user made it.
    if (effect == GPU::FastViewport::Effect_OverlayColor && (w & kSelectionChannel)) {
        vp->SetOverlayColor(QColor(g, g, g, 255));
    } else if (effect == GPU::FastViewport::Effect_Checker && !(w & kSelectionChannel)) {
        const int colours = popCount(w & kColourChannels);
        // With at most one colour channel the background goes plain again; 0x2 counts 1 and does
        // so, while 0xE counts 3 and keeps the user's new checker.
        if (colours <= 1)
            vp->SetCheckerScheme({QColor(g, g, g), QColor(g, g, g), kPlainCheckerCell});
    }
}

void WorkSpace::viewBaseImageSet()
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    const ISize size = window->GetViewport()->GetImageSize();
    // The tool gets the size only if it asks for it; the filter object always gets it, even beside
    // a tool.
    if (tool_ && tool_->WantsImageSize())
        tool_->SetImageSize(size);
    if (filter_)
        filter_->SetImageSize(size);
}

void WorkSpace::viewRescale()
{
    if (!pathDisplay_)
        return;
    // The cast gives null when the application is missing or of another class; the display then
    // keeps its scale.
    if (auto* app = qobject_cast<IlvexApplication*>(QCoreApplication::instance()))
        pathDisplay_->setScale(app->styleScale());
}

} // namespace Ilvex::Document
