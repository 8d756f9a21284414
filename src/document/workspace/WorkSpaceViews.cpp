// The workspace's views: the link to one image window and one navigator,
// the data sources and overlays it keeps on their viewports, the view
// channels and mode, the rulers' resolution, the layer rectangles for
// snapping and the guidelines the document keeps in its metadata.

#include "document/workspace/WorkSpace.h"

#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/scene/SceneGraph.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "datastorage/base/Guideline.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "document/workspace/GuideToolWS.h"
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
constexpr std::uint32_t kColourChannels = 0x1FFE;
constexpr std::uint32_t kAlphaChannel = 0x2000;
constexpr int kPlainCheckerCell = 64;

// The colour space a channel set belongs to: 2 RGB, 4 Lab, 3 CMYK, 1 Gray,
// 5 Indexed, 0 none (an empty colour part too).
int channelSetColorSpace(std::uint32_t set)
{
    const std::uint32_t colour = set & kColourChannels;
    if (colour == 0)
        return 0;
    if (!(set & 0x1FE2))
        return 2;
    if (!(set & 0x11FE))
        return 4;
    if (!(set & 0x1E1E))
        return 3;
    if (colour == 0x2)
        return 1;
    if (colour == 0x1000)
        return 5;
    return 0;
}

// Draw kind of the mask-view overlay source for a view mode.
int overlayKindForMode(int mode)
{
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
    for (; v; v &= v - 1)
        ++n;
    return n;
}

IRect movedBy(const IRect& r, int dx, int dy)
{
    return IRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

} // namespace

// ---- access

DataView::ImageWindow* WorkSpace::GetImageWindow() const
{
    return static_cast<DataView::ImageWindow*>(imageWindow_.data());
}

DataView::Navigator* WorkSpace::GetNavigator() const
{
    return static_cast<DataView::Navigator*>(navigator_.data());
}

DataStorage::DataPyramid& WorkSpace::GetCompositePyramid(int mode)
{
    if (mode > 1)
        sceneGraph_->Validate(mode);
    return sceneGraph_->GetCompositePyramid();
}

DataStorage::DataPyramid& WorkSpace::GetSelectionPyramid(int mode)
{
    if (mode > 1)
        sceneGraph_->Validate(mode);
    return sceneGraph_->GetSelectionPyramid();
}

const DataStorage::PixelPlane& WorkSpace::GetEditedLayerInput(int mode)
{
    if (mode > 1)
        sceneGraph_->Validate(mode);
    return sceneGraph_->GetEditedLayerInput();
}

DataStorage::DataPyramid& WorkSpace::GetViewPyramid()
{
    if (!viewPyramid_)
        viewPyramid_ = std::make_shared<DataStorage::DataPyramid>();
    return *viewPyramid_;
}

// ---- the image window

void WorkSpace::SetImageWindow(DataView::ImageWindow* window)
{
    DataView::ImageWindow* old = GetImageWindow();
    if (window == old)
        return;
    if (old) {
        // A guideline drag does not outlive its window.
        guideTool_->EndDrag();
        if (filter_)
            AttachFilterToWindow(nullptr, old);
        else if (tool_)
            AttachToolToWindow(nullptr, old);
        if (old->GetGuidesModel()->GetGuideTool() == guideTool_.get())
            old->GetGuidesModel()->SetGuideTool(nullptr);
        GPU::FastViewport* vp = old->GetViewport();
        disconnect(old, nullptr, this, nullptr);
        disconnect(vp, nullptr, this, nullptr);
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
    imageWindow_ = window;
    if (!window)
        return;

    connect(window, &DataView::ImageWindow::EffectSchemeChanged, this,
            &WorkSpace::ImageWindowEffectSchemeChanged);
    connect(window, &DataView::ImageWindow::SetBaseImage, this, &WorkSpace::ImageWindowSetBaseImage);
    connect(window, &DataView::ImageWindow::ImageZoomed, this, &WorkSpace::ImageWindowZoomed);
    connect(window, &DataView::ImageWindow::ViewportMoved, this, &WorkSpace::ImageWindowMoved);
    connect(window, &DataView::ImageWindow::ViewportSized, this, &WorkSpace::ImageWindowSized);

    GPU::FastViewport* vp = window->GetViewport();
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

    window->SetNavigator(GetNavigator());
    if (DataView::Navigator* nav = GetNavigator())
        nav->SetImageWindow(window);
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
    if (!pathDisplay_)
        pathDisplay_ = std::make_shared<DataStorage::PathDisplay>();
    pathDisplay_->attach(*vp);
    UpdateOverlays(false);
}

// ---- the navigator

void WorkSpace::SetNavigator(DataView::Navigator* navigator)
{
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
    if (!navigator)
        return;
    GPU::FastViewport* vp = navigator->GetViewport();
    sceneGraph_->Validate(2);
    vp->ConnectSource(&composite, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    vp->SetSourceVisible(&composite, true, false);
    DataStorage::DataPyramid& view = GetViewPyramid();
    if (view.levelCount() > 0) {
        vp->ConnectSource(&view, DPoint(0, 0), 0, 1, nullptr, 1.0f);
        vp->SetSourceVisible(&view, true, true);
    }
    navigator->SetImageWindow(GetImageWindow());
    if (DataView::ImageWindow* window = GetImageWindow())
        window->SetNavigator(navigator);
}

// ---- working channels and view mode

std::uint32_t WorkSpace::GetWorkingChannels() const
{
    return sceneGraph_->GetWorkingChannels();
}

void WorkSpace::SetWorkingChannels(std::uint32_t channels)
{
    if (!sceneGraph_->SetWorkingChannels(channels))
        return;
    const int target = (sceneGraph_->GetWorkingChannels() & 0x4000) ? 1 : 0;
    if (target == editState_.editTarget) {
        NotifyChanges(0x100004);
        return;
    }
    editState_.editTarget = target;
    UpdateOverlays(false);
    NotifyChanges(0x1000C4);
}

void WorkSpace::SetViewMode(int mode)
{
    if (sceneGraph_->SetMaskViewMode(mode))
        NotifyChanges(Change_Sources | Change_Now);
}

void WorkSpace::SetSelectionViewMode(int mode)
{
    if (sceneGraph_->SetSelectionViewMode(mode))
        NotifyChanges(Change_Sources | Change_Now);
}

void WorkSpace::UpdateViewChannels(bool force)
{
    if (!document_ || sceneGraph_->GetState() == 1)
        return;
    const std::uint32_t w = sceneGraph_->GetWorkingChannels();
    const std::uint32_t k = w & 0x3C000;
    const std::uint32_t q = w & kColourChannels;
    const std::uint32_t v = viewChannels_;
    const std::uint32_t docColour = document_->channelSet & kColourChannels;
    std::uint32_t colour;
    if (q) {
        if (v == 0 || force || channelSetColorSpace(w) != channelSetColorSpace(v))
            colour = q;
        else
            colour = (v & kColourChannels) ? (v & kColourChannels) : docColour;
    } else {
        const DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
        const std::uint32_t first = composite.levelCount() > 0 ? composite.level(0).channelMask(0x3FFFE) : 0;
        if (channelSetColorSpace(first) == channelSetColorSpace(v) && (v & kColourChannels))
            colour = v & kColourChannels;
        else
            colour = docColour;
    }
    viewChannels_ = k | colour | kAlphaChannel;
}

void WorkSpace::UpdateViewMode()
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    GPU::FastViewport* vp = window->GetViewport();
    const int mode = sceneGraph_->GetViewMode();
    DataStorage::DataPyramid& overlay = sceneGraph_->GetOverlayPyramid();
    const int kind = overlayKindForMode(mode);
    if (vp->IsConnected(&overlay))
        vp->SetSourceLayer(&overlay, kind, true);
    else
        vp->ConnectSource(&overlay, DPoint(0, 0), kind, 1, nullptr, 1.0f);
    compositeSourceMode_ = mode;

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
        vp->SetCheckerScheme({QColor(g, g, g), QColor(g, g, g), kPlainCheckerCell});
        vp->SetSourceVisible(&overlay, false, true);
    }
}

void WorkSpace::UpdateCompositeSource()
{
    viewUpdates_ &= ~3u;
    DataView::ImageWindow* window = GetImageWindow();
    if (viewKindOf(*sceneGraph_) == 1) {
        if (DataView::Navigator* nav = GetNavigator()) {
            DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
            GPU::FastViewport* nvp = nav->GetViewport();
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
        if (vp->IsConnected(&overlay))
            vp->SetSourceVisible(&overlay, false, true);
    } else {
        if (!window)
            return;
        UpdateViewMode();
    }
    UpdateSelectionSource();
}

void WorkSpace::UpdateSelectionSource()
{
    viewUpdates_ &= ~2u;
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    GPU::FastViewport* vp = window->GetViewport();
    DataStorage::DataPyramid& selection = sceneGraph_->GetSelectionPyramid();
    const int active = editState_.activeSelection;
    const bool exists = active != 0 && document_ && document_->FindSelection(active, false);
    if (exists && viewKindOf(*sceneGraph_) != 3) {
        if (!vp->IsConnected(&selection))
            vp->ConnectSource(&selection, DPoint(0, 0), selectionSourceMode_, 1, nullptr, 1.0f);
        vp->SetSourceVisible(&selection, true, true);
    } else if (vp->IsConnected(&selection)) {
        vp->SetSourceVisible(&selection, false, true);
    }
}

// ---- path overlay

PathTarget WorkSpace::FindEditedPathForWrite(DocumentData::ptr_t& doc, int pathId, const EditState& state)
{
    PathTarget t;
    if (!doc)
        return t;
    if (pathId != 0 && std::uint32_t(pathId) != 0xFFFFFFFFu) {
        DocPath::ptr_t& path = GetPathForWrite(doc, pathId, true);
        if (path) {
            DocPath::DataPtr& data = path->GetDataForWrite();
            DocPath::DetachData(data);
            t.path = path.get();
            t.pathData = data.get();
        }
        return t;
    }
    if (state.selectedLayers.size() != 1 || state.selectedLayers.front() == 0)
        return t;
    const int id = state.selectedLayers.front();
    const Layer* seen = doc->FindLayer(id).get();
    if (!seen)
        return t;
    if (state.editTarget == 2) {
        if (!seen->vectorMask)
            return t;
        Layer::ptr_t& layer = GetLayerForWrite(doc, id, Thumb_VectorMask);
        if (!layer || !layer->vectorMask)
            return t;
        DocPath::DataPtr& data = layer->vectorMask->GetDataForWrite();
        DocPath::DetachData(data);
        t.layer = layer.get();
        t.path = layer->vectorMask.get();
        t.pathData = data.get();
    } else if (qobject_cast<const ShapesLayer*>(seen)) {
        ShapesLayer* shapes = GetShapesLayerForWrite(doc, id, Thumb_Layer);
        if (!shapes)
            return t;
        if (shapes->data && shapes->data->refCount() > 1)
            shapes->data = ShapesLayer::DataPtr(new ShapesLayer::sDataHolder(*shapes->data));
        t.layer = shapes;
        t.shapeData = shapes->data.get();
    } else if (qobject_cast<const TextOnPathLayer*>(seen)) {
        TextOnPathLayer* text = GetTextOnPathLayerForWrite(doc, id, Thumb_Layer);
        if (!text)
            return t;
        if (text->data && text->data->refCount() > 1)
            text->data = TextOnPathLayer::DataPtr(new TextOnPathLayer::sDataHolder(*text->data));
        t.layer = text;
        t.shapeData = text->data.get();
        if (text->data && text->data->path) {
            if (text->data->path->refCount() > 1)
                text->data->path = DocPath::ptr_t(new DocPath(*text->data->path));
            DocPath::DataPtr& data = text->data->path->GetDataForWrite();
            DocPath::DetachData(data);
            t.path = text->data->path.get();
            t.pathData = data.get();
        }
    }
    return t;
}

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
    if (t.layer && t.shapeData && qobject_cast<ShapesLayer*>(t.layer)) {
        auto* holder = static_cast<ShapesLayer::sDataHolder*>(t.shapeData);
        paths = holder->paths;
        placement = holder->GetLayerTransform(scratch).matrix;
        return true;
    }
    if (t.layer && t.shapeData) {
        paths = {};
        placement = QTransform();
        return true;
    }
    return false;
}

} // namespace

void WorkSpace::UpdateOverlays(bool skipUnchanged)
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
        DataStorage::PathSelection& sel = editState_.pathSelection;
        if (skipUnchanged && pathDisplay_->paths() == paths && pathDisplay_->selection() == sel &&
            pathDisplay_->selection().anchorsOnly == sel.anchorsOnly)
            return;
        const QTransform xf = placement * vp->GetViewTransform(&sceneGraph_->GetCompositePyramid());
        if (!paths || !sel.fits(*paths))
            sel = DataStorage::PathSelection();
        pathDisplay_->setPaths(paths, sel, &xf, false);
        return;
    }
    if (!skipUnchanged || pathDisplay_->paths() || !pathDisplay_->selection().selected.empty())
        pathDisplay_->setPaths({}, DataStorage::PathSelection(), nullptr, false);
}

void WorkSpace::UpdateOverlayTransform()
{
    DataView::ImageWindow* window = GetImageWindow();
    if (overlaysSuspended_ > 0 || !window || !pathDisplay_ || !document_)
        return;
    GPU::FastViewport* vp = window->GetViewport();
    if (vp->GetImageSize().isEmpty())
        return;
    const PathTarget t = document_->FindEditedPath(editState_.activePath, editState_);
    DataStorage::VPaths::shared_ptr_t paths;
    QTransform placement;
    if (!targetPaths(t, paths, placement))
        return;
    pathDisplay_->setTransform(placement * vp->GetViewTransform(&sceneGraph_->GetCompositePyramid()), true);
}

// ---- rulers, snapping rectangles, guidelines

void WorkSpace::UpdateRulerResolution()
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

void WorkSpace::UpdateLayerBounds()
{
    UpdateLayerBounds(std::vector<int>());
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
        if (!layer || !layer->IsRendered() || isExcluded(layer->id))
            continue;
        IRect r = layer->GetBounds();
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
        r = r.intersected(masks);
        if (!r.isEmpty())
            out.append(r);
        if (auto* sub = qobject_cast<LayerGroup*>(layer))
            collectLayerRects(*sub, excluded, out);
    }
}

} // namespace

void WorkSpace::UpdateLayerBounds(const std::vector<int>& excluded)
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window || !document_ || !document_->root)
        return;
    QList<IRect> rects;
    collectLayerRects(*document_->root, excluded, rects);
    const IRect whole(0, 0, document_->size.width, document_->size.height);
    if (rects.size() == 1 && rects.front() == whole)
        rects.clear();
    DataView::GuidesModel* model = window->GetGuidesModel();
    if (rects.isEmpty() && model->GetLayerBounds().isEmpty())
        return;
    QList<DataView::GuidesModel::LayerRect> list;
    for (const IRect& r : rects)
        list.append({double(r.left), double(r.top), double(r.right), double(r.bottom)});
    model->SetLayerBounds(list);
}

void WorkSpace::ReadGuidelines(QList<DataView::Guideline>& out) const
{
    if (!document_)
        return;
    const MetaDataSection::ptr_t& section = document_->GetMetaDataSection("/ILVEX");
    if (!section)
        return;
    // Guidelines come from files: an entry that does not parse, or holds a
    // number that is not finite, is dropped and the others stay.
    const QString text = section->GetValue("Guidelines").toString();
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        DataView::Guideline g;
        if (g.FromString(part))
            out.append(g);
    }
}

void WorkSpace::WriteGuidelines(const QList<DataView::Guideline>& guides)
{
    QString text;
    for (const DataView::Guideline& g : guides)
        text += QStringLiteral("%1;").arg(g.ToString());
    MetaDataSection::ptr_t& section = GetMetaDataSectionForWrite("/ILVEX");
    if (!section)
        return;
    if (!text.isEmpty()) {
        section->SetValue("Guidelines", text);
        return;
    }
    if (section->HasValue("Guidelines"))
        section->RemoveValue("Guidelines");
    if (section->values().empty() && section->subsections().empty())
        document_->RemoveMetaDataSection("/ILVEX");
}

bool WorkSpace::HasGuidelines() const
{
    if (!document_)
        return false;
    const MetaDataSection::ptr_t& section = document_->GetMetaDataSection("/ILVEX");
    return section && section->HasValue("Guidelines");
}

void WorkSpace::ClearGuidelines()
{
    if (!HasGuidelines())
        return;
    BeginTransaction(QStringLiteral("Clear Guidelines"), QString(), 5);
    WriteGuidelines({});
    NotifyChanges(Change_Guidelines);
    CommitTransaction();
}

void WorkSpace::SetGuidesLocked(bool locked)
{
    if (DataView::ImageWindow* window = GetImageWindow())
        window->GetGuidesModel()->SetLocked(locked);
}

// ---- image-window slots

void WorkSpace::ImageWindowEffectSchemeChanged(int effect)
{
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    GPU::FastViewport* vp = window->GetViewport();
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
    if (effect == GPU::FastViewport::Effect_OverlayColor && (w & kSelectionChannel)) {
        vp->SetOverlayColor(QColor(g, g, g, 255));
    } else if (effect == GPU::FastViewport::Effect_Checker && !(w & kSelectionChannel)) {
        const int colours = popCount(w & kColourChannels);
        if (colours <= 1)
            vp->SetCheckerScheme({QColor(g, g, g), QColor(g, g, g), kPlainCheckerCell});
    }
}

void WorkSpace::ImageWindowSetBaseImage()
{
    UpdateOverlays(false);
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return;
    const ISize size = window->GetViewport()->GetImageSize();
    if (tool_ && tool_->WantsImageSize())
        tool_->SetImageSize(size);
    if (filter_)
        filter_->SetImageSize(size);
}

void WorkSpace::ImageWindowZoomed(double imageZoom)
{
    sceneGraph_->ViewportZoomed(imageZoom);
    UpdateOverlayTransform();
}

void WorkSpace::ImageWindowMoved(DPoint)
{
    sceneGraph_->ViewportPanned();
    UpdateOverlayTransform();
}

void WorkSpace::ImageWindowSized(ISize)
{
    sceneGraph_->ViewportPanned();
    UpdateOverlayTransform();
}

void WorkSpace::Rescale()
{
    if (!pathDisplay_)
        return;
    if (auto* app = qobject_cast<IlvexApplication*>(QCoreApplication::instance()))
        pathDisplay_->setScale(app->styleScale());
}

} // namespace Ilvex::Document
