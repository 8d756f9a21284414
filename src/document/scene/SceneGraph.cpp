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

#include "document/scene/SceneGraphRules.h"

namespace Ilvex::Document::Detail {

using namespace SceneGraphRules;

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
    compositeFormat = CompositeFormat{};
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
    return compositeFormat.size == doc.size && compositeFormat.channelSet == (doc.channelSet & 0x3fffe) &&
           compositeFormat.channelType == doc.channelType && compositeFormat.profile == doc.profile.get();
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
                SetupWorkingChannels(compositeFormat.channelSet);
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
    const std::uint32_t newWorking = docChannels == compositeFormat.channelSet ? workingChannels : docChannels;
    if (!compositeFits(doc)) {
        SetEnabled(false);
        compositeFormat.size = doc.size;
        compositeFormat.channelSet = docChannels;
        compositeFormat.channelType = doc.channelType;
        compositeFormat.profile = doc.profile.get();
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

void cSceneGraph::ScheduleValidation()
{
    if (validatePosted || state < StatePending || restartRequests != 0)
        return;
    state = StatePending;
    validatePosted = true;
    emit DeferredValidate();
}

} // namespace Ilvex::Document::Detail
