// The workspace's view state: the rendered pyramids, the working and view
// channels and modes, the path being edited, the guidelines the document
// keeps in its metadata, and the hand-over of the view updates to the view
// side (WorkSpaceViewSide), which links the image window and the navigator
// (document/workspace/view).

#include "document/workspace/WorkSpace.h"

#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/scene/SceneGraph.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "document/workspace/WorkSpaceViewSide.h"

#include "datastorage/base/Guideline.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <atomic>
#include <cstdint>

namespace Ilvex::Document {

namespace {

// Bits 1 to 12 are colour channels and bit 13 is alpha; UpdateViewChannels carries bits 14 to 17
// over separately.
constexpr std::uint32_t kColourChannels = 0x1FFE;
constexpr std::uint32_t kAlphaChannel = 0x2000;

// The colour space a channel set belongs to: 2 RGB, 4 Lab, 3 CMYK, 1 Gray,
// 5 Indexed, 0 none (an empty colour part too).
int channelSetColorSpace(std::uint32_t set)
{
    // Each mask below holds the colour bits foreign to one space, so a partial set still counts:
    // 0x4 alone passes the first test and gives RGB. A mix such as 0x24 fails every test and ends
    // as 0, the same answer as an empty set. Bits outside kColourChannels are dropped first and do
    // not affect the result.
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

// Held without ownership: installing just replaces the pointer, so the installed object has to
// outlive every call made through it.
std::atomic<WorkSpaceViewSide*> installedViewSide{nullptr};

} // namespace

// ---- the view side

WorkSpaceViewSide::~WorkSpaceViewSide() = default;

void InstallWorkSpaceViewSide(WorkSpaceViewSide* side)
{
    installedViewSide.store(side);
}

WorkSpaceViewSide* GetWorkSpaceViewSide()
{
    return installedViewSide.load();
}

// ---- access

DataView::ImageWindow* WorkSpace::GetImageWindow() const
{
    // imageWindow_ decides whether there is a window; while it tests false, callers get null
    // whatever imageWindowView_ still holds. GetNavigator works the same way.
    return imageWindow_ ? imageWindowView_ : nullptr;
}

DataView::Navigator* WorkSpace::GetNavigator() const
{
    return navigator_ ? navigatorView_ : nullptr;
}

DataStorage::DataPyramid& WorkSpace::GetCompositePyramid(int mode)
{
    // Modes 0 and 1 return the pyramid as it stands, possibly behind the document; from 2 on the
    // scene graph is validated with that mode first. The next two getters follow the same rule.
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
    // Made on first use; later calls return the same object for as long as viewPyramid_ is not
    // replaced.
    if (!viewPyramid_)
        viewPyramid_ = std::make_shared<DataStorage::DataPyramid>();
    return *viewPyramid_;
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
    // The set is read back from the scene graph, not taken from the argument. With 0x4000 in it
    // the target is 1, otherwise 0, so an accepted change also ends target 2, the vector mask.
    const int target = (sceneGraph_->GetWorkingChannels() & 0x4000) ? 1 : 0;
    if (target == editState_.editTarget) {
        NotifyChanges(0x100004);
        return;
    }
    editState_.editTarget = target;
    // The new target is stored before the overlays are refreshed, so they are built for it. The
    // notification then carries 0xC0 on top of the 0x100004 sent when the target stays.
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

void WorkSpace::SetSelectionOutlineShown(bool shown)
{
    if (shown == selectionOutlineShown_)
        return;
    selectionOutlineShown_ = shown;
    UpdateSelectionSource();
}

void WorkSpace::UpdateViewChannels(bool force)
{
    // viewChannels_ keeps its former value here.
    if (!document_ || sceneGraph_->GetState() == 1)
        return;
    const std::uint32_t w = sceneGraph_->GetWorkingChannels();
    const std::uint32_t k = w & 0x3C000;
    const std::uint32_t q = w & kColourChannels;
    const std::uint32_t v = viewChannels_;
    const std::uint32_t docColour = document_->channelSet & kColourChannels;
    std::uint32_t colour;
    if (q) {
        // The view keeps its own colour channels while the working set stays in the same colour
        // space. With w = 0x4 and v = 0x201C both are RGB, so colour stays 0x1C and all three
        // remain visible; with v = 0x21E0 (CMYK) the spaces differ and colour becomes 0x4.
        if (v == 0 || force || channelSetColorSpace(w) != channelSetColorSpace(v))
            colour = q;
        else
            colour = (v & kColourChannels) ? (v & kColourChannels) : docColour;
    } else {
        // With no colour channel in the working set, the composite's first level tells the colour
        // space; an empty pyramid counts as no channels. The old view colours survive only if they
        // match it, else the document's are taken.
        const DataStorage::DataPyramid& composite = sceneGraph_->GetCompositePyramid();
        const std::uint32_t first = composite.levelCount() > 0 ? composite.level(0).channelMask(0x3FFFE) : 0;
        if (channelSetColorSpace(first) == channelSetColorSpace(v) && (v & kColourChannels))
            colour = v & kColourChannels;
        else
            colour = docColour;
    }
    // Alpha is set whatever the working set says. For w = 0x4000, v = 0x201C and an RGB composite
    // the result is 0x601C.
    viewChannels_ = k | colour | kAlphaChannel;
}

void WorkSpace::UpdateViewMode()
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->UpdateViewMode(*this);
}

void WorkSpace::UpdateCompositeSource()
{
    // Clears the selection bit along with the composite one, so this call also settles a pending
    // selection update. The bits go before the call, so one set during it stays pending.
    viewUpdates_ &= ~3u;
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->UpdateCompositeSource(*this);
}

void WorkSpace::UpdateSelectionSource()
{
    viewUpdates_ &= ~2u;
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->UpdateSelectionSource(*this);
}

// ---- path overlay

PathTarget WorkSpace::FindEditedPathForWrite(DocumentData::ptr_t& doc, int pathId, const EditState& state)
{
    // The default value is the answer for nothing to edit, so callers must test the fields. What
    // is returned is first made writable and unshared; the raw pointers are borrowed from doc and
    // should not be kept across later changes to it.
    PathTarget t;
    if (!doc)
        return t;
    // Ids 0 and -1 name no path and lead on to the selected layer. Any other id settles the result
    // here: if it is not found, the layer is not tried.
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
    // Read-only look first, so that a layer with nothing to edit is not made writable. After a
    // ForWrite call use its result, as seen may no longer be the layer in doc.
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
        // Shared data is copied before it is handed out, otherwise an edit would show in its other
        // holders. With a count of 1 it is used in place.
        if (shapes->data && shapes->data->refCount() > 1)
            shapes->data = ShapesLayer::DataPtr(new ShapesLayer::sDataHolder(*shapes->data));
        t.layer = shapes;
        t.shapeData = shapes->data.get();
    } else if (qobject_cast<const TextOnPathLayer*>(seen)) {
        TextOnPathLayer* text = GetTextOnPathLayerForWrite(doc, id, Thumb_Layer);
        if (!text)
            return t;
        // The order runs from the outside in: holder, path, path data. Replacing the path in a
        // holder that is still shared would change it for the other holders too.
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

void WorkSpace::UpdateOverlays(bool skipUnchanged)
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->UpdateOverlays(*this, skipUnchanged);
}

void WorkSpace::UpdateOverlayTransform()
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->UpdateOverlayTransform(*this);
}

// ---- rulers, snapping rectangles, guidelines

void WorkSpace::UpdateRulerResolution()
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->UpdateRulerResolution(*this);
}

void WorkSpace::UpdateLayerBounds()
{
    UpdateLayerBounds(std::vector<int>());
}

void WorkSpace::UpdateLayerBounds(const std::vector<int>& excluded)
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->UpdateLayerBounds(*this, excluded);
}

void WorkSpace::showGuides(const QList<DataView::Guideline>& guides)
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->ShowGuides(*this, guides);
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
    // Parsed entries are appended to what out already holds. Skipping empty parts absorbs the
    // semicolon that WriteGuidelines puts after the last entry: "a;b;" gives two parts, not three.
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
    // ClearGuidelines and GuideToolWS call this inside a transaction, which is what makes the
    // write an undo step.
    MetaDataSection::ptr_t& section = GetMetaDataSectionForWrite("/ILVEX");
    if (!section)
        return;
    if (!text.isEmpty()) {
        section->SetValue("Guidelines", text);
        return;
    }
    // An empty list removes the key instead of storing an empty text, because HasGuidelines tests
    // for the key alone. The section goes too once it has no values or subsections; section must
    // not be used after that.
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
    // Without this check, clearing an empty list would still add a step to the history.
    if (!HasGuidelines())
        return;
    // QT_TRANSLATE_NOOP only marks the text for translation, so the step is named with the
    // untranslated string.
    BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Clear Guidelines")), QString(), 5);
    WriteGuidelines({});
    // The document changes first here, so the change has to be announced; it is sent before the
    // transaction closes.
    NotifyChanges(Change_Guidelines);
    CommitTransaction();
}

void WorkSpace::SetGuidesLocked(bool locked)
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->SetGuidesLocked(*this, locked);
}

// ---- image-window slots

void WorkSpace::ImageWindowEffectSchemeChanged(int effect)
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->EffectSchemeChanged(*this, effect);
}

void WorkSpace::ImageWindowSetBaseImage()
{
    UpdateOverlays(false);
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->BaseImageSet(*this);
}

void WorkSpace::ImageWindowZoomed(double imageZoom)
{
    // The scene graph learns of the new zoom before the overlays are placed; the move and resize
    // slots keep the same order.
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
    // A resize is handled as a pan, and the size itself is not used.
    sceneGraph_->ViewportPanned();
    UpdateOverlayTransform();
}

void WorkSpace::Rescale()
{
    if (WorkSpaceViewSide* views = GetWorkSpaceViewSide())
        views->Rescale(*this);
}

} // namespace Ilvex::Document
