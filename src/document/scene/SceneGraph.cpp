#include "document/scene/SceneGraph.h"

#include <QTimer>

#include "document/Logging.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <QDebug>

namespace Ilvex::Document::Detail {

namespace {

constexpr std::uint32_t kChannelMask = 0x3fffe;
constexpr std::uint32_t kColourBits = 0x1ffe;
constexpr std::uint32_t kAlphaLikeBits = 0x3e000;
constexpr std::uint32_t kAlphaBit = 1u << 13;
constexpr std::uint32_t kMaskBit = 1u << 14;
constexpr std::uint32_t kSelectionBit = 1u << 15;

// The colour model that a requested channel set may belong to: sets that
// name only some of the colour channels of one model count as that model.
int requestedModel(std::uint32_t channels)
{
    const std::uint32_t c = channels & kColourBits;
    if ((c & 0x1fe2) == 0)
        return 2;
    if ((c & 0x11fe) == 0)
        return 4;
    if ((c & 0x1e1e) == 0)
        return 3;
    if (c == 0x2)
        return 1;
    if (c == 0x1000)
        return 5;
    return 0;
}

// The colour model of a complete channel set.
int setModel(std::uint32_t channels)
{
    switch (channels & kColourBits) {
    case 0x2: return 1;
    case 0x1c: return 2;
    case 0x1e0: return 3;
    case 0xe00: return 4;
    case 0x1000: return 5;
    default: return 0;
    }
}

bool hasLayers(const DocumentData& doc)
{
    return doc.size.width > 0 && doc.size.height > 0 && doc.root && !doc.root->children.empty();
}

} // namespace

cSceneGraph::cSceneGraph(QThread::Priority priority, bool fullUpdates_)
    : fullUpdates(fullUpdates_)
{
    connect(this, &cSceneGraph::DeferredValidate, this, qOverload<>(&cSceneGraph::Validate),
            Qt::QueuedConnection);
    StartThread(this, SLOT(SignalFromWorkThread(int, const void*)), false, priority);
}

cSceneGraph::~cSceneGraph()
{
    disconnect(this, nullptr, this, nullptr);
    // The job's operations are this class's: the thread must be gone before
    // the members are.
    StopThread();
}

void cSceneGraph::Reset()
{
    SetEnabled(false);
    editedLayerId = 0;
    editedLayer = nullptr;
    state = StateReset;
    rootSerial = 0;
    document = nullptr;
    composite = CompositeFormat{};
    hasNodes = false;
    validatedDocSerial = 0;
    validatedRootSerial = 0;
}

void cSceneGraph::AttachViewport(GPU::FastViewport* vp)
{
    viewport = vp;
}

DocumentData* cSceneGraph::GetDocument() const
{
    return document.data();
}

void cSceneGraph::SetDocument(const DocumentPtr& doc)
{
    document = doc.get();
}

bool cSceneGraph::compositeFits(const DocumentData& doc) const
{
    return composite.size == doc.size && composite.channelSet == (doc.channelSet & 0x3fffe) &&
           composite.channelType == doc.channelType && composite.profile == doc.profile.get();
}

std::uint32_t cSceneGraph::SyncDocument(const DocumentPtr& doc, int selectionId,
                                        const std::vector<int>& selectedLayerIds, int mode)
{
    Q_ASSERT(doc);
    if (mode & 8) {
        rootSerial = 0;
        mode &= ~8;
    }
    const int effective = state > StateEmpty ? mode : 1;
    document = doc.get();
    const int newEdited = selectedLayerIds.size() == 1 ? selectedLayerIds.front() : 0;
    Selection* selection = doc->FindSelection(selectionId, false).get();
    const int docRootSerial = doc->root ? doc->root->serial() : 0;

    if (rootSerial != 0 && rootSerial == docRootSerial && state > StateBuilt && compositeFits(*doc)) {
        if (selection != activeSelection.data() || selectionId != activeSelectionId) {
            activeSelectionId = selectionId;
            activeSelection = selection;
            if (state > StateBuilt)
                ScheduleValidation();
        }
        if (newEdited != editedLayerId) {
            editedLayerId = newEdited;
            editedLayer = doc->FindLayer(newEdited).get();
        }
        return 0;
    }

    rootSerial = docRootSerial;
    editedLayerId = newEdited;
    editedLayer = doc->FindLayer(newEdited).get();
    activeSelectionId = selectionId;
    activeSelection = selection;

    if (effective != 1) {
        SetEnabled(false);
        setupNodes(*doc);
        return 0;
    }

    const bool layers = hasLayers(*doc);
    SetEnabled(false);
    if (!layers) {
        if (!hasNodes) {
            workingChannels = doc->channelSet & kChannelMask;
            state = StateEmpty;
        } else {
            hasNodes = false;
            state = StatePending;
            if (editTarget == EditLayerMask)
                SetupWorkingChannels(composite.channelSet);
            ScheduleValidation();
        }
        return 0;
    }
    hasNodes = true;
    state = state == StateValidated ? StatePending : (state < StatePending ? StateBuilt : state);
    setupNodes(*doc);
    return 0;
}

void cSceneGraph::setupNodes(const DocumentData& doc)
{
    if (state < StateBuilt)
        return;
    const std::uint32_t docChannels = doc.channelSet & kChannelMask;
    const std::uint32_t newWorking = docChannels == composite.channelSet ? workingChannels : docChannels;
    if (!compositeFits(doc)) {
        SetEnabled(false);
        composite.size = doc.size;
        composite.channelSet = docChannels;
        composite.channelType = doc.channelType;
        composite.profile = doc.profile.get();
    }
    state = StatePending;
    if (newWorking != 0)
        SetupWorkingChannels(newWorking);
    ScheduleValidation();
}

void cSceneGraph::InvalidateStructure()
{
    rootSerial = 0;
}

void cSceneGraph::BeginLayerChange(int layerId, Layer* newVersion, bool withParents, const DocumentPtr& doc,
                                   std::uint32_t thumbnailFlags)
{
    if (state < StateBuilt)
        return;
    document = doc.get();
    if (withParents) {
        if (newVersion && newVersion->id == editedLayerId)
            editedLayer = newVersion;
        if (doc) {
            std::vector<const Layer*> parents;
            doc->GetParentGroups(layerId, parents, true);
            for (const Layer* group : parents) {
                if (group && group->id == editedLayerId && editedLayerId != 0)
                    editedLayer = const_cast<Layer*>(group);
            }
        }
        if (thumbnailFlags == 0 && rootSerial != 0)
            rootSerial = doc && doc->root ? doc->root->serial() : 0;
        else
            rootSerial = 0;
    } else if (thumbnailFlags != 0 && rootSerial != 0) {
        rootSerial = 0;
    }
    RequestThumbnails(doc, layerId, thumbnailFlags);
}

void cSceneGraph::CommitNodes()
{
    // No nodes yet: nothing to commit.
}

std::uint32_t cSceneGraph::ReplaceWithRasterNode(int layerId, RasterLayer* layer)
{
    // Without nodes no layer id has one.
    (void)layerId;
    (void)layer;
    return 0;
}

cBaseNodeSG* cSceneGraph::FindNode(int layerId) const
{
    (void)layerId;
    return nullptr;
}

// Layers have no nodes yet, so the layer invalidations find none and
// schedule nothing.
void cSceneGraph::InvalidateLayer(int layerId, std::uint32_t channels)
{
    (void)layerId;
    (void)channels;
}

void cSceneGraph::InvalidateLayerRegion(int layerId, std::uint32_t channels, const RectRegion& region)
{
    (void)layerId;
    (void)channels;
    (void)region;
}

void cSceneGraph::InvalidateLayerEffect(int layerId, int kind, std::uint32_t channels)
{
    (void)layerId;
    (void)kind;
    (void)channels;
}

void cSceneGraph::InvalidateSelection(int selectionId, const RectRegion& region)
{
    if (selectionId != activeSelectionId || selectionId == 0 || state < StatePending || region.isEmpty())
        return;
    ScheduleValidation();
}

void cSceneGraph::InvalidateSelectionAll(int selectionId)
{
    if (selectionId != activeSelectionId || selectionId == 0 || state < StatePending)
        return;
    ScheduleValidation();
}

bool cSceneGraph::SetupWorkingChannels(std::uint32_t channels)
{
    int target = EditImage;
    std::uint32_t newSet = 0;
    if (channels & kColourBits) {
        const int oldModel = setModel(composite.channelSet);
        const int newModel = requestedModel(channels);
        if (oldModel != newModel) {
            qCCritical(GetDocumentLogCategory()).noquote()
                << "Set working channels from different color space ( old:" << oldModel << ", new:" << newModel;
            return false;
        }
        newSet = channels & kChannelMask;
    } else {
        const std::uint32_t extra = channels & kAlphaLikeBits;
        if (extra == 0) {
            qCCritical(GetDocumentLogCategory()).noquote() << "Set empty working channels\n";
            return false;
        }
        if (extra & (extra - 1)) {
            qCCritical(GetDocumentLogCategory()).noquote() << "Working extra channels must be one\n";
            return false;
        }
        newSet = composite.channelSet;
        if (extra == kSelectionBit) {
            if (activeSelection && activeSelection->GetChannel()) {
                target = EditSelection;
                newSet = channels & kChannelMask;
            }
        } else if (extra == kMaskBit) {
            if (editedLayer && editedLayer->HasMask()) {
                target = EditLayerMask;
                newSet = channels & kChannelMask;
            }
        } else if (extra == kAlphaBit) {
            if (editedLayer && (editedLayer->GetCapabilities() & Layer::Cap_Paintable)) {
                target = EditLayerMask;
                newSet = channels & kChannelMask;
            }
        }
    }
    const bool changed = newSet != workingChannels;
    editTarget = target;
    workingChannels = newSet;
    return changed;
}

bool cSceneGraph::SetWorkingChannels(std::uint32_t channels)
{
    channels &= kChannelMask;
    if (channels == workingChannels)
        return false;
    if (!SetupWorkingChannels(channels))
        return false;
    ScheduleValidation();
    return true;
}

int cSceneGraph::GetViewMode() const
{
    if (editTarget == EditSelection)
        return selectionViewMode;
    if (editTarget == EditLayerMask) {
        if (workingChannels & kMaskBit)
            return maskViewMode;
        if (workingChannels & kAlphaBit)
            return alphaViewMode;
    }
    return 4;
}

bool cSceneGraph::SetMaskViewMode(int mode)
{
    if (mode == maskViewMode)
        return false;
    maskViewMode = mode;
    return editTarget == EditLayerMask && (workingChannels & kMaskBit);
}

bool cSceneGraph::SetSelectionViewMode(int mode)
{
    if (mode == selectionViewMode)
        return false;
    selectionViewMode = mode;
    return editTarget == EditSelection && (workingChannels & kSelectionBit);
}

std::uint32_t cSceneGraph::SetActiveLayer(Layer* layer, int editPart, bool moveAnchor)
{
    (void)editPart;
    (void)moveAnchor;
    const int newId = layer ? layer->id : 0;
    editedLayer = layer;
    if (newId == editedLayerId)
        return 0;
    editedLayerId = newId;
    if (state >= StatePending)
        ScheduleValidation();
    return 0;
}

std::uint32_t cSceneGraph::SetActiveSelection(Selection* selection)
{
    const int newId = selection ? selection->GetId() : 0;
    if (newId == activeSelectionId && activeSelection.data() == selection)
        return 0;
    activeSelectionId = newId;
    activeSelection = selection;
    if (state >= StatePending)
        ScheduleValidation();
    return 0;
}

void cSceneGraph::RebindActiveSelection(int selectionId, Selection* newObject, bool replaced, const DocumentPtr& doc,
                                        bool queueThumbnail)
{
    if (!replaced || selectionId != activeSelectionId)
        return;
    document = doc.get();
    activeSelection = newObject;
    if (queueThumbnail)
        RequestThumbnail(ThumbSelection, doc, selectionId);
}

const DataStorage::PixelPlane& cSceneGraph::GetEditedLayerInput()
{
    static const DataStorage::PixelPlane empty;
    return empty;
}

DataStorage::PixelPlane cSceneGraph::CompositeThumbnailPlane() const
{
    const int levels = compositePyramid.levelCount();
    if (levels == 0)
        return DataStorage::PixelPlane();
    int chosen = 0;
    for (int i = levels - 1; i > 0; --i) {
        if (compositePyramid.level(i).dirtyRegion().isEmpty()) {
            chosen = i;
            break;
        }
    }
    return DataStorage::PixelPlane(compositePyramid.level(chosen));
}

void cSceneGraph::ScheduleValidation()
{
    if (validatePosted || state < StatePending || restartRequests != 0)
        return;
    state = StatePending;
    validatePosted = true;
    emit DeferredValidate();
}

void cSceneGraph::Validate()
{
    // Touch nothing while another thread runs a transaction on the
    // workspace: the document, this graph's state and the workspace's
    // views all belong to that transaction until it ends.
    constexpr int kRetryMs = 20;
    if (transactionGate && !transactionGate->try_lock()) {
        QTimer::singleShot(kRetryMs, this, qOverload<>(&cSceneGraph::Validate));
        return;
    }
    Validate(SGValidateView);
    if (transactionGate)
        transactionGate->unlock();
}

void cSceneGraph::Validate(int vmode)
{
    (void)vmode;
    if (state < StatePending)
        return;
    validatePosted = false;
    if (state == StateValidated && restartRequests == 0)
        return;
    // Nothing is rendered yet: a validation only records the version it
    // stands for and announces it.
    restartRequests = 0;
    state = StateValidated;
    DocumentData* doc = document.data();
    validatedDocSerial = doc ? doc->serial() : 0;
    validatedRootSerial = doc && doc->root ? doc->root->serial() : 0;
    emit Validated(doc);
}

void cSceneGraph::ViewportZoomed(double imageZoom)
{
    (void)imageZoom;
}

void cSceneGraph::ViewportPanned()
{
}

void cSceneGraph::SignalFromWorkThread(int tag, const void* userData)
{
    (void)tag;
    (void)userData;
}

void cSceneGraph::SetEnabled(bool enable)
{
    WorkJobContext::SetEnabled(enable);
}

void cSceneGraph::OnLockedCall(void* arg)
{
    (void)arg;
    SetEnabledLocked(true);
}

bool cSceneGraph::HasWork()
{
    return renderPasses != -1;
}

void cSceneGraph::DoWork()
{
}

// ---- thumbnail queue

void cSceneGraph::RequestThumbnails(const DocumentPtr& doc, int id, std::uint32_t flags)
{
    if (flags == 0 || !fullUpdates)
        return;
    if (flags == 2) {
        QueueThumbnail(ThumbLayer, doc.get(), 0);
        return;
    }
    if (flags & 0x4)
        QueueThumbnail(ThumbLayer, doc.get(), id);
    if (flags & 0x8)
        QueueThumbnail(ThumbMask, doc.get(), id);
    if (flags & 0x10)
        QueueThumbnail(ThumbVectorMask, doc.get(), id);
    if (flags & 0x20)
        QueueThumbnail(ThumbPath, doc.get(), id);
}

void cSceneGraph::RequestThumbnail(int kind, const DocumentPtr& doc, int id)
{
    if (fullUpdates)
        QueueThumbnail(kind, doc.get(), id);
}

void cSceneGraph::QueueThumbnail(int kind, DocumentData* doc, int id)
{
    bool haveDocumentEntry = false;
    for (const ThumbnailRequest& r : thumbnailQueue) {
        if (r.document.data() != doc)
            continue;
        if (r.kind == kind && r.id == id)
            return;
        if (r.kind == ThumbLayer && r.id == 0)
            haveDocumentEntry = true;
    }
    if (kind == ThumbLayer || kind == ThumbMask || kind == ThumbVectorMask) {
        if (!haveDocumentEntry)
            thumbnailQueue.push_back(ThumbnailRequest{ThumbLayer, doc, 0});
        if (id == 0)
            return;
    }
    thumbnailQueue.push_back(ThumbnailRequest{kind, doc, id});
}

} // namespace Ilvex::Document::Detail
