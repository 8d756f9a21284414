/*
 * Keeps the node tree and the composite's layout in step with successive document versions, and
 * turns changes into one posted validation. SyncDocument compares the root serial and the layout,
 * then either updates the selection and edited layer alone, sets the existing nodes up again, or
 * builds a new tree and hands the old one to SetupNodes for matching. The job reads the same node
 * list, so edits of the live list are made with the job disabled, or idle with its mutex held. The
 * state value gates the calls: invalidation needs StatePending or above, node setup StateBuilt or
 * above. PlaceAnchor keeps a background node below the edited layer and leans on the path search
 * for its position.
 */
#include "document/scene/SceneGraph.h"

#include "cmm/profile/Profile.h"
#include "document/Logging.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/scene/nodes/AnchorNode.h"
#include "document/scene/nodes/ClipNode.h"
#include "document/scene/nodes/GroupNode.h"
#include "document/scene/nodes/NodeBuilder.h"
#include "document/scene/nodes/PixelLayerNodes.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include "document/scene/SceneGraphRules.h"

namespace Ilvex::Document::Detail {

using namespace SceneGraphRules;

namespace {

// An anchor's id: the id of the layer directly above it with bit 30 set.
constexpr int kAnchorIdBit = 0x40000000;
// Pyramid levels smaller than this are not kept.
constexpr int kCompositeMinSide = 512;
// The blend mode of a group that composites its layers straight onto the
// layers below it.
constexpr int kPassThroughMode = 1;

// The member list of a node that holds others (a group's children, a
// clipping stack's clipped layers); null for the other kinds.
std::vector<cBaseNodeSG::ptr_t>* memberList(cBaseNodeSG* node)
{
    if (node->kind == cBaseNodeSG::Kind_Group)
        return &static_cast<cGroupLayerSG*>(node)->children;
    if (node->kind == cBaseNodeSG::Kind_ClipStack)
        return &static_cast<cClippingMaskSG*>(node)->clippedNodes;
    return nullptr;
}

// Depth-first search recording (list, index) from list downwards. The base
// of a clipping stack is found as the stack itself: it has no list of its
// own, and what lies below the base is what lies below the stack.
template <class Step>
bool searchPath(int layerId, std::vector<cBaseNodeSG::ptr_t>& list, std::vector<Step>& path)
{
    // On success the path keeps one step per nesting level, the last naming the list and index of
    // the hit. A step that leads nowhere is popped again, so a failed search leaves the path as it
    // was on entry.
    for (size_t i = 0; i < list.size(); ++i) {
        cBaseNodeSG* node = list[i].get();
        path.push_back(Step{&list, int(i)});
        if (node->layerId == layerId)
            return true;
        if (node->kind == cBaseNodeSG::Kind_ClipStack) {
            auto* stack = static_cast<cClippingMaskSG*>(node);
            if (stack->baseNode && stack->baseNode->layerId == layerId)
                return true;
        }
        if (auto* members = memberList(node))
            if (searchPath(layerId, *members, path))
                return true;
        path.pop_back();
    }
    return false;
}

} // namespace

cSceneGraph::cSceneGraph(QThread::Priority priority, bool fullUpdates_)
    : fullUpdates(fullUpdates_)
{
    // The connection is queued although sender and receiver are the same object: emitting returns
    // at once and the validation runs from the event loop, after the change that caused it is
    // complete.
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
    // Disabling comes first because it cancels a running render, which still uses the nodes
    // dropped below. The composite, the working channels and the active selection are left alone;
    // with StateReset the next SyncDocument builds a new tree whatever mode it is given.
    SetEnabled(false);
    editedLayerId = 0;
    editedLayer = nullptr;
    state = StateReset;
    rootSerial = 0;
    document = nullptr;
    nodes.clear();
    anchor = AnchorSlot{};
    validatedDocSerial = 0;
    validatedRootSerial = 0;
    renderLevel = 0;
    forcedLevel = -1;
    priorityRect = IRect();
    interrupt.store(0);
}

void cSceneGraph::AttachViewport(DataStorage::PyramidSink* vp)
{
    viewportSink = vp;
    viewportObject = vp ? vp->SinkObject() : nullptr;
}

DocumentData* cSceneGraph::GetDocument() const
{
    return document.data();
}

void cSceneGraph::SetDocument(const DocumentPtr& doc)
{
    // The member is a weak pointer, so the graph does not keep the version alive and GetDocument
    // can return null later.
    document = doc.get();
}

DataStorage::PixelFormat cSceneGraph::CompositeFormatOf() const
{
    if (composite.IsEmpty())
        return DataStorage::PixelFormat();
    return composite.GetLevel(0).plane.pixelFormat(kChannelMask);
}

ISize cSceneGraph::CompositeSize() const
{
    return composite.IsEmpty() ? ISize{0, 0} : composite.GetLevel(0).plane.size();
}

int cSceneGraph::CompareComposite(const DataStorage::PixelFormat& format, const ISize& size,
                                  const DataStorage::ProfilePtr& profile) const
{
    // Negative document sides count as 0, so a document of -5 x 10 is compared as 0 x 10. Without
    // levels the composite's own size is 0 x 0.
    const ISize own = CompositeSize();
    const bool sameSize = own.width == std::max(size.width, 0) && own.height == std::max(size.height, 0);
    if (!sameSize || !(CompositeFormatOf() == format))
        return 1;
    // Profiles are compared by pointer: two separate objects with equal contents count as
    // different. SetupNodes treats -1 like 1 and replaces the composite in both cases.
    return composite.GetProfile().get() == profile.get() ? 0 : -1;
}

std::uint32_t cSceneGraph::SyncDocument(const DocumentPtr& doc, int selectionId,
                                        const std::vector<int>& selectedLayerIds, int mode)
{
    Q_ASSERT(doc);
    // Bit 8 is a modifier on top of the mode: it forgets the known root serial to defeat the
    // shortcut below and is then stripped. Mode 9, for instance, continues as mode 1.
    if (mode & 8) {
        rootSerial = 0;
        mode &= ~8;
    }
    // Below StateBuilt there are no nodes to keep, so any requested mode becomes 1, the full
    // build.
    const int effective = state > StateEmpty ? mode : 1;
    document = doc.get();
    const DataStorage::ProfilePtr profile = doc->profile; // held for the call
    // Only a single selected layer is an edited layer: {7} gives 7, while {7, 9} and an empty list
    // both give 0.
    const int newEdited = selectedLayerIds.size() == 1 ? selectedLayerIds.front() : 0;
    Selection* selection = doc->FindSelection(selectionId, false).get();
    const int docRootSerial = doc->root ? doc->root->serial() : 0;
    const DataStorage::PixelFormat format(doc->channelSet & kChannelMask,
                                          DataStorage::ChannelType(doc->channelType));
    std::uint32_t result = 0;

    // Shortcut for an unchanged layer tree and layout on nodes already set up: only the active
    // selection and the edited layer can need work, and the nodes stay untouched.
    if (rootSerial == docRootSerial && state > StateBuilt && CompareComposite(format, doc->size, profile) == 0) {
        if (selection != activeSelection.data()) {
            if (editTarget == EditSelection) {
                result = SetActiveSelection(selection);
            } else {
                // The old pointer is read before the member is overwritten, because
                // UpdateSelectionPyramid needs the previous version to find what differs.
                Selection* previous = activeSelection.data();
                activeSelectionId = selectionId;
                activeSelection = selection;
                result = UpdateSelectionPyramid(doc->size, previous);
                if (state > StateBuilt)
                    ScheduleValidation();
            }
        }
        if (editTarget == EditLayerMask && newEdited != editedLayerId)
            result |= SetActiveLayer(doc->FindLayer(newEdited).get(), 0, true);
        return result;
    }

    rootSerial = docRootSerial;
    // The overlay shows the mask of the edited layer, so another layer makes all of it stale. This
    // test must run before editedLayerId is overwritten.
    if (editTarget == EditLayerMask && newEdited != editedLayerId)
        overlayDirty.assign(overlayPyramid.rect());
    editedLayerId = newEdited;
    editedLayer = doc->FindLayer(newEdited).get();
    Selection* previousSelection = activeSelection.data();
    activeSelectionId = selectionId;
    activeSelection = selection;
    result = UpdateSelectionPyramid(doc->size, previousSelection);
    // Selection differences still to be drawn mean that the pyramids no longer show the current
    // version, even if no layer changed.
    if (!selectionDirty.isEmpty() && state == StateValidated)
        state = StatePending;

    // The modes other than 1 keep the node objects. Passing the list as its own predecessor makes
    // SetupNodes set each node up against itself; mode 4 first points the nodes at the layers of
    // the new root.
    if (effective != 1) {
        SetEnabled(false);
        if (effective == 4 && doc->root)
            for (auto& node : nodes)
                node->RebindLayer(*doc->root);
        result |= SetupNodes(format, doc->size, profile, &nodes);
        return result;
    }

    // The new tree is built aside while the job may still be rendering the old one; the job is
    // disabled only afterwards, before the live list changes.
    NodeVector built;
    if (doc->size.width > 0 && doc->size.height > 0 && doc->root)
        built = BuildNodeTree(*doc->root, doc->channelSet, nodes.size());
    SetEnabled(false);
    // A document without size, root or nodes ends here. If the graph had no nodes either, there is
    // nothing to redraw and it becomes StateEmpty. Otherwise the old picture is still in the
    // composite, so all of it is invalidated and a validation is due with an empty list.
    if (built.empty()) {
        if (nodes.empty()) {
            workingChannels = doc->channelSet & kChannelMask;
            state = StateEmpty;
            return result;
        }
        nodes.clear();
        anchor.node.reset();
        state = StatePending;
        if (!composite.IsEmpty())
            composite.Invalidate(IRect(IPoint{0, 0}, CompositeSize()), CompositeFormatOf().channelMask());
        // No layer is left whose mask could be edited, so the working channels go back to the
        // composite's own set.
        if (editTarget == EditLayerMask) {
            SetupWorkingChannels(CompositeFormatOf().channelMask());
            overlayDirty.assign(overlayPyramid.rect());
            result |= ChangedWorkingChannels;
        }
        ScheduleValidation();
        return result;
    }
    anchor.node.reset(); // an anchor of the old list is not one of the new
    // Placed before the swap, while the list is still private: PlaceAnchor then takes no lock, and
    // SetupNodes below covers the anchor together with the other nodes.
    PlaceAnchor(editedLayerId, built);
    NodeVector old;
    // The former nodes move to a local list that lives until SetupNodes has matched the new ones
    // against them.
    old.swap(nodes);
    nodes.swap(built);
    // Raises a first build to StateBuilt, without which SetupNodes would return at once, and
    // lowers a validated graph to StatePending. A graph already pending stays so.
    state = state < StatePending ? StateBuilt : (state == StateValidated ? StatePending : state);
    result |= SetupNodes(format, doc->size, profile, &old);
    return result;
}

namespace {

// The nodes of a single-pass graph, and the children of its groups; a
// clipping stack's members and a clipping base's children read each
// other's pictures and keep them.
void MarkSinglePass(const std::vector<cBaseNodeSG::ptr_t>& list, bool on)
{
    for (const cBaseNodeSG::ptr_t& node : list) {
        if (!node)
            continue;
        const bool group = node->kind == cBaseNodeSG::Kind_Group;
        node->singlePass = on && (group || node->kind == cBaseNodeSG::Kind_Raster ||
                                  node->kind == cBaseNodeSG::Kind_Text || node->kind == cBaseNodeSG::Kind_Shapes ||
                                  node->kind == cBaseNodeSG::Kind_TextOnPath);
        if (group) {
            // The flag passed down is already off for a group under a clipping base, so one such
            // base clears it for the groups and layers nested in it through groups. Clipping
            // stacks are not entered.
            const auto& g = static_cast<const cGroupLayerSG&>(*node);
            MarkSinglePass(g.children, node->singlePass && !g.clipBase);
        }
    }
}

} // namespace

std::uint32_t cSceneGraph::SetupNodes(const DataStorage::PixelFormat& format, const ISize& size,
                                      const DataStorage::ProfilePtr& profile, const NodeVector* previous)
{
    // The previous list selects how much is reused: null or empty sets the nodes up from nothing,
    // the live list itself keeps each node's own data, and another list is searched for a match
    // per node.
    if (state < StateBuilt)
        return 0;
    MarkSinglePass(nodes, singlePass);
    std::uint32_t result = 0;
    // Read before the composite is replaced below. If the channel set is unchanged the user's
    // working channels survive; a different set makes all its channels the working ones.
    const std::uint32_t ownSet = composite.IsEmpty() ? 0 : CompositeFormatOf().channelMask();
    const std::uint32_t newWorking = format.channelMask() == ownSet ? workingChannels : format.channelMask();
    bool wholeDirty = false;

    // A new layout makes the earlier results useless, so the nodes get no predecessor here even
    // when a previous list was passed. The swap leaves the old composite in the local object,
    // which releases it at the end of the block.
    if (CompareComposite(format, size, profile) != 0) {
        SetEnabled(false);
        GPU::PyramidCache fresh(format, size, profile, kCompositeMinSide);
        composite.Swap(fresh);
        renderedBounds.assign(size_t(composite.GetLevelCount()), IRect());
        state = StatePending;
        for (auto& node : nodes)
            node->Setup(format, size, profile, nullptr, 0);
        wholeDirty = true;
    } else {
        state = StatePending;
        if (!previous || previous->empty()) {
            for (auto& node : nodes)
                node->Setup(format, size, profile, nullptr, 0);
            wholeDirty = true;
        } else if (previous == &nodes) {
            for (auto& node : nodes)
                node->Setup(format, size, profile, node.get(), 0);
        } else {
            if (!nodes.empty())
                SetEnabled(false);
            // Positions count as well as contents. Going from A, B, C to A, C, B keeps the count
            // at 3, but with both layers matched C moves from 2 to 1 (shift -1) and B from 1 to 2
            // (shift 1), so the whole composite is redrawn. A node without a match gets shift 0
            // and a null predecessor.
            wholeDirty = nodes.empty() || nodes.size() != previous->size();
            for (size_t i = 0; i < nodes.size(); ++i) {
                int at = -1;
                cBaseNodeSG* match = FindPreviousNode(*previous, *nodes[i], &at);
                const int shift = match ? int(i) - at : 0;
                if (shift != 0)
                    wholeDirty = true;
                nodes[i]->Setup(format, size, profile, match, shift);
            }
        }
    }
    if (wholeDirty && !composite.IsEmpty())
        composite.Invalidate(IRect(IPoint{0, 0}, CompositeSize()), CompositeFormatOf().channelMask());
    if (newWorking != 0 && SetupWorkingChannels(newWorking))
        result |= ChangedWorkingChannels;
    ScheduleValidation();
    return result;
}

void cSceneGraph::InvalidateStructure()
{
    // Zero stands for an unknown serial, so the shortcut of SyncDocument does not apply to a root
    // with a serial of its own. BeginLayerChange leaves a zero in place, so the request survives
    // further changes until the next sync.
    rootSerial = 0;
}

void cSceneGraph::BeginLayerChange(int layerId, Layer* newVersion, bool withParents, const DocumentPtr& doc,
                                   std::uint32_t thumbnailFlags)
{
    if (state < StateBuilt)
        return;
    document = doc.get();
    if (withParents) {
        // Detaching a layer also gives the groups above it new objects, so their nodes and the
        // edited-layer pointer have to follow as well. Only pointers are exchanged here; nothing
        // is marked stale.
        std::vector<Layer*> versions{newVersion};
        if (doc) {
            std::vector<const Layer*> parents;
            doc->GetParentGroups(layerId, parents, true);
            for (const Layer* group : parents)
                versions.push_back(const_cast<Layer*>(group));
        }
        for (Layer* version : versions) {
            if (!version)
                continue;
            // Id 0 means that no layer is edited and must not match a version.
            if (version->id == editedLayerId && editedLayerId != 0)
                editedLayer = version;
            if (cBaseNodeSG* node = FindNode(version->id))
                if (node->boundLayer.data() != version)
                    node->boundLayer = version;
        }
        // With no thumbnails requested and a known serial, the graph adopts the new root's serial:
        // the nodes already follow these versions, so the next sync can take the shortcut. A
        // thumbnail request, or a serial already 0, makes it take the longer way.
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
    for (auto& node : nodes)
        node->CommitLayer();
}

std::uint32_t cSceneGraph::ReplaceWithRasterNode(int layerId, RasterLayer* layer)
{
    NodeVector* list = &nodes;
    int index = -1;
    // An unknown id leaves everything as it was, the edited layer included.
    if (!FindNodeIndex(layerId, list, index))
        return 0;
    editedLayerId = layerId;
    if (layerId != 0)
        editedLayer = layer;
    NodePtr& slot = (*list)[size_t(index)];
    NodePtr fresh(new cRasterLayerSG(slot->parentId, layer ? layer->id : layerId, layer));
    fresh->boundLayer = layer;
    bool changed = false;
    // The job is first let finish, then its mutex is held while the slot changes hands and the new
    // node is set up, so the job cannot pick up a node that is only half prepared. User input is
    // kept out of the wait so that it cannot start another edit in between.
    WaitIdle(QEventLoop::ExcludeUserInputEvents);
    {
        std::mutex* mutex = GetMutex();
        std::unique_lock<std::mutex> lock;
        if (mutex)
            lock = std::unique_lock<std::mutex>(*mutex);
        slot = fresh;
        // The new node has no predecessor: the results cached by the replaced node are not taken
        // over.
        fresh->Setup(CompositeFormatOf(), CompositeSize(), composite.GetProfile(), nullptr, 0);
        changed = SetupWorkingChannels(workingChannels);
        ScheduleValidation();
    }
    return changed ? ChangedWorkingChannels : 0;
}

cBaseNodeSG* cSceneGraph::FindNode(int layerId) const
{
    for (const auto& node : nodes)
        if (cBaseNodeSG* hit = node->FindNode(layerId))
            return hit;
    return nullptr;
}

bool cSceneGraph::FindNodePath(int layerId, std::vector<NodePathStep>& path)
{
    path.clear();
    return searchPath(layerId, nodes, path);
}

bool cSceneGraph::FindNodeIndex(int layerId, NodeVector*& list, int& index)
{
    std::vector<NodePathStep> path;
    // The list argument works both ways: null on entry searches from the top level, otherwise the
    // search starts in the given list. It is overwritten only on success, together with the index.
    NodeVector* from = list ? list : &nodes;
    if (!searchPath(layerId, *from, path))
        return false;
    list = path.back().list;
    index = path.back().index;
    return true;
}

void cSceneGraph::PlaceAnchor(int layerId, NodeVector& list)
{
    const bool own = &list == &nodes;
    // Without a built tree there is no place for the anchor, so just the layer id is remembered.
    if (own && state < StateBuilt) {
        anchor.layerId = layerId;
        anchor.node.reset();
        return;
    }
    // The anchor is looked up under its own id. For layer 7 that is 0x40000007, which keeps it
    // apart from the layer's node. If it is found for the same layer, nothing moves and no render
    // is disturbed.
    if (anchor.layerId == layerId && anchor.node) {
        NodeVector* where = &list;
        int at = -1;
        if (FindNodeIndex(anchor.node->layerId, where, at))
            return;
    }
    // Locks the job's mutex once it is idle; a list being built is not seen
    // by the job and needs no lock.
    auto lockIdle = [this, own]() {
        // The lock is returned to the caller and held to the end of the caller's block. For a
        // private list, or without a mutex, it owns nothing.
        std::unique_lock<std::mutex> lock;
        if (own) {
            WaitIdle(QEventLoop::ExcludeUserInputEvents);
            if (std::mutex* mutex = GetMutex())
                lock = std::unique_lock<std::mutex>(*mutex);
        }
        return lock;
    };
    // The anchor slot and the list entry account for two references; a third means that something
    // else still holds the node, and then it stays in the list. Removal has to come before the
    // search below, because erasing shifts the indices behind it.
    if (own && anchor.node && anchor.node->refCount() < 3) {
        NodeVector* where = &nodes;
        int at = -1;
        if (FindNodeIndex(anchor.node->layerId, where, at)) {
            auto lock = lockIdle();
            where->erase(where->begin() + at);
        }
    }
    if (layerId == 0) {
        anchor.layerId = 0;
        anchor.node.reset();
        return;
    }
    std::vector<NodePathStep> path;
    // The layer has no node in this list. Its id is kept without an anchor, so a later call for
    // the same layer searches again.
    if (!searchPath(layerId, list, path)) {
        anchor.layerId = layerId;
        anchor.node.reset();
        return;
    }
    NodeVector& holder = *path.back().list;
    const int i = path.back().index;
    SharedPtr<cAnchorBgrSG> placed;
    int insertAt = -1;
    const int parentId = holder[size_t(i)]->parentId;
    // An anchor already lying directly below is reused. Otherwise the new one takes the layer's
    // index and pushes it up: with layers 10, 20, 30 and 20 edited, insertion at 1 gives 10,
    // anchor, 20, 30.
    if (i > 0) {
        cBaseNodeSG* below = holder[size_t(i - 1)].get();
        if (below->kind == cBaseNodeSG::Kind_Anchor)
            placed = static_cast<cAnchorBgrSG*>(below);
        else
            insertAt = i;
    } else if (path.size() > 1) {
        const NodePathStep& up = path[path.size() - 2];
        cBaseNodeSG* parent = (*up.list)[size_t(up.index)].get();
        // The group's layer decides: a node being built has no combiner yet.
        const Layer* groupLayer = parent->boundLayer.data();
        const bool passThrough =
            groupLayer ? (!groupLayer->combiner || groupLayer->combiner->GetMode() == kPassThroughMode)
                       : static_cast<cGroupLayerSG*>(parent)->IsPassThrough();
        // The first layer of a group has a background only if the group is pass-through and
        // something lies below the group in its own list. The anchor then goes inside the group at
        // index 0. In the remaining cases, such as the bottom layer of the document, no anchor is
        // placed.
        if (parent->kind == cBaseNodeSG::Kind_Group && passThrough && up.index != 0)
            insertAt = 0;
    }
    if (insertAt >= 0) {
        placed = new cAnchorBgrSG(parentId, layerId | kAnchorIdBit);
        // In the live list the anchor must be set up at once, under the same lock as its
        // insertion, before the job can see it. In a list being built, SyncDocument runs
        // SetupNodes afterwards.
        if (own) {
            auto lock = lockIdle();
            holder.insert(holder.begin() + insertAt, NodePtr(placed.get()));
            placed->Setup(CompositeFormatOf(), CompositeSize(), composite.GetProfile(), nullptr, 0);
        } else {
            holder.insert(holder.begin() + insertAt, NodePtr(placed.get()));
        }
    }
    anchor.layerId = layerId;
    anchor.node = placed;
    // Only an insertion into the live list needs a validation of its own; for a new list
    // SetupNodes schedules it.
    if (own && insertAt >= 0)
        ScheduleValidation();
}

void cSceneGraph::InvalidateLayer(int layerId, std::uint32_t channels)
{
    // Below StatePending a validation is not possible yet, so the change is dropped. An id without
    // a node is ignored and schedules nothing.
    if (state < StatePending || channels == 0)
        return;
    if (cBaseNodeSG* node = FindNode(layerId)) {
        node->InvalidateRect(channels, node->WholeArea());
        ScheduleValidation();
    }
}

void cSceneGraph::InvalidateLayerRegion(int layerId, std::uint32_t channels, const RectRegion& region)
{
    if (state < StatePending || channels == 0 || region.isEmpty())
        return;
    if (cBaseNodeSG* node = FindNode(layerId)) {
        node->InvalidateRegion(channels, region);
        ScheduleValidation();
    }
}

void cSceneGraph::InvalidateLayerEffect(int layerId, int kind, std::uint32_t channels)
{
    if (state < StatePending || channels == 0)
        return;
    // The kind goes to the node, which is told what sort of change happened instead of which area
    // is affected.
    if (cBaseNodeSG* node = FindNode(layerId)) {
        node->MarkChanged(channels, kind);
        ScheduleValidation();
    }
}

bool cSceneGraph::RenderRunning() const
{
    // A busy job alone is not enough: the render must also have been started asynchronously and
    // its pass counter must differ from -1, the value it starts with.
    return asyncRender && IsBusy() && renderPasses.load() != -1;
}

void cSceneGraph::RequestRestart()
{
    // Bit 2 is added without disturbing other interrupt bits, and only while the pass allows it.
    // The request is counted in either case, so a pass that cannot be stopped still leaves a note
    // that its result is out of date.
    if (interruptible.load())
        interrupt.fetch_or(2);
    ++restartRequests;
}

void cSceneGraph::ScheduleValidation()
{
    // One outstanding validation or restart covers later changes too. If two changes arrive during
    // a render, the first raises restartRequests to 1 and the second returns here.
    if (validatePosted || state < StatePending || restartRequests != 0)
        return;
    if (RenderRunning()) {
        RequestRestart();
        return;
    }
    state = StatePending;
    // Set before the signal so that further changes in the same turn return above. As the signal
    // is queued, this is also fit to be called with the job's mutex held, as ReplaceWithRasterNode
    // does.
    validatePosted = true;
    emit DeferredValidate();
}

} // namespace Ilvex::Document::Detail
