// Layer insertion and removal: adding one layer, inserting copies of layers
// from a document version, removing layers, attaching masks and copying
// effects. Every operation writes inside the caller's transaction and ends
// with one NotifyChanges.

#include "document/workspace/WorkSpace.h"

#include "document/Logging.h"
#include "document/effects/LayerEffect.h"
#include "document/layers/LayerGroup.h"
#include "document/model/LayerNames.h"
#include "document/objects/DocPath.h"
#include "document/scene/SceneGraph.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <bit>
#include <cmath>

namespace Ilvex::Document {

namespace {

bool contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

void removeFirst(std::vector<int>& list, int id)
{
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end())
        list.erase(it);
}

// Gives the position of the child with this id, or -1 when the group has none. Empty slots are
// skipped but still counted, so the result can be used directly as an index into children.
int childIndex(const LayerGroup& group, int id)
{
    for (size_t i = 0; i < group.children.size(); ++i)
        if (group.children[i] && group.children[i]->id == id)
            return int(i);
    return -1;
}

bool isSingleSelected(const EditState& state, int id)
{
    return state.selectedLayers.size() == 1 && state.selectedLayers.front() == id;
}

void logNoParentGroup(int parentId)
{
    qCCritical(GetDocumentLogCategory) << "ParentId(" << unsigned(parentId) << ") isn't LayerGroup\n";
}

// Offsets within the geometry tolerance move nothing.
constexpr double kMoveTolerance = double(1e-6f);

} // namespace

// The group a layer goes into: a group layer, or the root group. For the
// root the document itself is detached and the scene graph rebuilds its
// structure.
static LayerGroup* groupForInsert(WorkSpace& ws, DocumentData::ptr_t& doc, int parentId)
{
    // Parent id 0 stands for the root group. Any other id must name a group layer. The callers
    // test for a null result before they insert.
    if (parentId != 0)
        return ws.GetGroupForWrite(doc, parentId, WorkSpace::Thumb_All);
    // doc is a reference to the caller's pointer, so the caller works on the detached document
    // from here on. The document is detached before its root, because detaching the root first
    // would replace the root pointer inside a version that others may still hold.
    doc.detach();
    ws.GetSceneGraph()->InvalidateStructure();
    ws.GetSceneGraph()->RequestThumbnails(doc, 0, WorkSpace::Thumb_All);
    return doc->root.detach();
}

// ---- names

QString WorkSpace::NewLayerName(int kind) const
{
    // Without an open document the name is worked out against a default-constructed one, so
    // callers need no check of their own.
    return document_ ? Document::NewLayerName(*document_, kind) : Document::NewLayerName(DocumentData(), kind);
}

QString WorkSpace::DuplicateLayerName(const QString& name) const
{
    return document_ ? Document::DuplicateLayerName(*document_, name)
                     : Document::DuplicateLayerName(DocumentData(), name);
}

void WorkSpace::MaxLayerNameIds(int& layers, int& groups) const
{
    // Both counters are 0 without a document, so the first names that NextLayerName builds from
    // them carry the number 1.
    layers = document_ ? MaxLayerNameId(*document_, LayerNameKind_Layer) : 0;
    groups = document_ ? MaxLayerNameId(*document_, LayerNameKind_Group) : 0;
}

// Raises the counter that matches the type and uses the new value. With layers at 4 the result is
// "Layer 5" and layers is left at 5. The counters belong to the caller, so a run of calls numbers
// its layers without searching the document again.
QString WorkSpace::NextLayerName(int layerType, int& layers, int& groups)
{
    if (layerType == Layer::Type_Group)
        return QCoreApplication::translate("Document", "Group %1").arg(++groups);
    return QCoreApplication::translate("Document", "Layer %1").arg(++layers);
}

// ---- helpers on the tree

void WorkSpace::GroupIdsByParent(const DocumentData& doc, const EditState& record,
                                 std::vector<std::pair<int, std::vector<int>>>& out)
{
    // The result is sorted by parent id, and the ids under one parent keep their selection order.
    // A selection of 7, 3, 9 whose parents are 2, 0, 2 becomes 0: {3} and 2: {7, 9}. Layers
    // without a parent group are left out.
    out.clear();
    for (int id : record.selectedLayers) {
        const LayerGroup* parent = doc.FindParentGroup(id);
        if (!parent)
            continue;
        // The binary search relies on out being sorted. It finds either the parent's entry or the
        // place where a new one keeps the order, so no parent gets two entries.
        auto it = std::lower_bound(out.begin(), out.end(), parent->id,
                                   [](const auto& entry, int key) { return entry.first < key; });
        if (it == out.end() || it->first != parent->id)
            it = out.insert(it, {parent->id, {}});
        it->second.push_back(id);
    }
}

// Clipped layers stand directly in front of their base in children, so the walk runs from the base
// towards index 0 and stops at the first layer that is not clipped. For children A (clipped), B
// (clipped), C the result for C is B, A. It is empty when the id is absent, comes first, or is
// itself clipped. The pointers are borrowed from the group.
void WorkSpace::GetClippedLayers(const LayerGroup& group, int id, std::vector<Layer*>& out)
{
    out.clear();
    const int i = childIndex(group, id);
    if (i <= 0 || group.children[size_t(i)]->IsClipped())
        return;
    for (int k = i - 1; k >= 0 && group.children[size_t(k)]->IsClipped(); --k)
        out.push_back(group.children[size_t(k)].get());
}

namespace {

// Thumbnails a layer lacks: its own, its mask's when the mask has content,
// its vector mask's when it has a sub-path.
std::uint32_t missingThumbnails(Layer& layer)
{
    // A result of zero means nothing has to be requested. The image is only a receiver for the
    // lookup; what counts is whether the call succeeds.
    QImage image;
    std::uint32_t flags = 0;
    if (!layer.GetThumbnail(image, false, 0))
        flags |= layer.GetLayerType() == Layer::Type_Group ? WorkSpace::Thumb_All : WorkSpace::Thumb_Layer;
    if (layer.mask && !layer.GetMaskBounds().isEmpty() && !layer.GetThumbnail(image, true, 0))
        flags |= WorkSpace::Thumb_Mask;
    if (layer.vectorMask) {
        const DocPath::sDataHolder& data = layer.vectorMask->GetData();
        QImage vm;
        if (data.paths && data.paths->count() > 0 && !layer.vectorMask->GetThumbnail(vm, 0))
            flags |= WorkSpace::Thumb_VectorMask;
    }
    return flags;
}

// The thumbnails a copied layer asks for, whether it has them or not.
std::uint32_t copyThumbnails(Layer& layer)
{
    // Unlike missingThumbnails this does not look for existing images, because a copy may have
    // been moved, which can make an image taken over from the source outdated.
    std::uint32_t flags = layer.GetLayerType() == Layer::Type_Group ? WorkSpace::Thumb_All : WorkSpace::Thumb_Layer;
    if (layer.mask && !layer.GetMaskBounds().isEmpty())
        flags |= WorkSpace::Thumb_Mask;
    if (layer.vectorMask) {
        const DocPath::sDataHolder& data = layer.vectorMask->GetData();
        if (data.paths && data.paths->count() > 0)
            flags |= WorkSpace::Thumb_VectorMask;
    }
    return flags;
}

void moveCopy(Layer& layer, const DPoint& offset, const ISize& canvas)
{
    // Both axes must lie within the tolerance to skip the move. An offset of (0, 5) still moves
    // the layer, its mask and its vector mask together.
    if (std::fabs(offset.x) <= kMoveTolerance && std::fabs(offset.y) <= kMoveTolerance)
        return;
    ScratchBuffers scratch;
    layer.Move(offset, canvas, scratch, 0);
    if (layer.mask)
        layer.MoveMask(offset, canvas, 0);
    if (layer.vectorMask) {
        // The path is detached before it is moved, so a layer that shares it keeps its own
        // position.
        layer.vectorMask.detach()->Move(offset);
    }
}

} // namespace

// ---- adding and inserting

int WorkSpace::AddLayer(Layer::ptr_t& layer, bool select, int parentId, int anchorId, int where)
{
    // Returns the id of the added layer, or 0 when the parent is not a group or there is no layer.
    // The layer pointer is detached in place, so after the call the caller's pointer refers to the
    // layer that was inserted.
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    LayerGroup* group = groupForInsert(*this, doc, parentId);
    if (!group) {
        logNoParentGroup(parentId);
        return 0;
    }
    if (!layer)
        return 0;
    Layer* l = layer.detach();
    // A layer that already has an id keeps it. The id must be settled before the thumbnail request
    // and the insertion, since the request names the layer by it.
    if (l->id == 0)
        l->id = doc->MakeLayerId();
    l->Validate(*doc, false);
    if (const std::uint32_t thumbs = missingThumbnails(*l))
        sceneGraph_->RequestThumbnails(doc, l->id, thumbs);

    const int at = group->InsertChild(layer, anchorId, where);
    std::uint32_t f;
    // A new layer does not keep a clipped flag it arrives with. It becomes clipped only through
    // its place: put between a clipped A and its base B it is clipped too, and both rest on B.
    // Left unclipped, it would become A's new base.
    if (l->IsClipped()) {
        l->flags &= ~std::uint32_t(Layer::Flag_Clipped);
        f = 0x60;
    } else if (at > 0 && group->children[size_t(at - 1)]->IsClipped()) {
        // The clipped run above keeps resting on the base below the new
        // layer.
        l->flags |= Layer::Flag_Clipped;
        f = 0x60;
    } else {
        f = 0x20;
    }
    if (select) {
        editState_.SelectLayer(l->id);
        editState_.pathSelection.clear();
        // For shape and text-on-path layers the active path starts at the first index again, since
        // the old one referred to the previously selected layer.
        if (l->GetLayerType() == Layer::Type_Shapes || l->GetLayerType() == Layer::Type_TextOnPath)
            editState_.activePath = 0;
        // 0xE0 contains all bits of 0x20 and 0x60, so this assignment loses nothing set above.
        f = 0xE0;
    }
    NotifyChanges(f | Change_Resync);
    return l->id;
}

namespace {

// State shared by all copies of one InsertLayers call. The id and name counters run on through
// nested groups. The document and the output list are references to the caller's, so the context
// must not outlive that call.
struct InsertContext {
    WorkSpace& ws;
    DocumentData::ptr_t& doc;
    bool same;
    int layers;
    int groups;
    int nextId;
    DPoint offset;
    std::vector<WorkSpace::CopyRecord>& out;

    // Id, move, name, validation and thumbnails of one fresh copy.
    void prepare(Layer& copy, int sourceId)
    {
        const int type = copy.GetLayerType();
        // Ids are counted up from the highest one in the document, which keeps them unique across
        // top-level copies and nested children. The id is set first because the thumbnail request
        // and the copy record below use it.
        copy.id = nextId++;
        moveCopy(copy, offset, doc->size);
        // Copies within the current version derive their name from the original. Copies from
        // another version take the next number of their kind.
        if (same)
            copy.name = ws.DuplicateLayerName(copy.name);
        else
            copy.name = WorkSpace::NextLayerName(type, layers, groups);
        copy.Validate(*doc, false);
        ws.GetSceneGraph()->RequestThumbnails(doc, copy.id, copyThumbnails(copy));
        out.push_back({type, sourceId, copy.id});
    }

    // A copied group's children become copies of their own, depth first.
    void copyChildren(LayerGroup& group)
    {
        // The slot itself is replaced by the clone, so changes to the copy do not reach the
        // source's child. The source id is read beforehand, because prepare gives the clone a new
        // one. Each child is recorded before its own children, so a parent precedes its contents
        // in out.
        for (Layer::ptr_t& child : group.children) {
            if (!child)
                continue;
            const int sourceId = child->id;
            child = Layer::ptr_t(static_cast<Layer*>(child->Clone()));
            prepare(*child, sourceId);
            if (child->GetLayerType() == Layer::Type_Group)
                copyChildren(static_cast<LayerGroup&>(*child));
        }
    }
};

} // namespace

void WorkSpace::InsertLayers(const DocumentData::ptr_t& source, const EditState& record, const DPoint& offset,
                             std::vector<CopyRecord>& out)
{
    if (!source)
        return;
    // Held by count: the source may be the current version, which the
    // writes below replace.
    const DocumentData::ptr_t src = source;
    // Compared by pointer and before GetDocumentForWrite can replace document_. Another version of
    // the same document therefore counts as a different source.
    const bool same = src.get() == document_.get();
    EditState pruned = record;
    src->PruneLayerSelection(pruned, 0);
    // The counters matter only for a different source, because otherwise prepare takes its names
    // from DuplicateLayerName.
    int layers = 0, groups = 0;
    if (!same)
        MaxLayerNameIds(layers, groups);

    // The first selected layer is the anchor, and the group reported by CalcTotalLocks is the
    // target. If the anchor no longer exists, or its inherited locks contain bit 0x10, both stay 0
    // and the copies go into the root group without an anchor.
    int anchor = editState_.selectedLayers.empty() ? 0 : editState_.selectedLayers.front();
    int target = 0;
    if (anchor != 0 && document_ && document_->FindLayer(anchor)) {
        int inherited = 0, own = 0;
        const Layer* g = document_->CalcTotalLocks(anchor, inherited, own);
        if (!(inherited & 0x10))
            target = g ? g->id : 0;
        else
            anchor = 0;
    } else {
        anchor = 0;
    }

    DocumentData::ptr_t& doc = GetDocumentForWrite();
    LayerGroup* group = groupForInsert(*this, doc, target);
    if (!group) {
        logNoParentGroup(target);
        return;
    }
    // The highest id is read once, before any copy is inserted; from then on nextId alone hands
    // out ids.
    InsertContext ctx{*this, doc, same, layers, groups, MaxLayerId(*doc) + 1, offset, out};

    std::vector<std::pair<int, std::vector<int>>> byParent;
    GroupIdsByParent(*src, pruned, byParent);
    std::vector<int> selected;
    for (const auto& [parentId, ids] : byParent) {
        std::vector<int> made;
        // The ids are taken from last to first, and each copy becomes the anchor of the next. For
        // plain layers 4 and 5 with nextId at 10, layer 5 becomes 10 and layer 4 becomes 11.
        // Reversing made then gives 11, 10, which matches the order of the sources.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            const int x = *it;
            const Layer* y = src->FindLayer(x).get();
            if (!y)
                continue;
            Layer::ptr_t copy(static_cast<Layer*>(y->Clone()));
            // Only the listed effects come along, in their order.
            if (pruned.effectsSelected && !pruned.selectedEffects.empty() &&
                int(pruned.selectedEffects.size()) != copy->CountEffects(3)) {
                std::vector<LayerEffect::ptr_t> kept;
                // Walking the layer's effects instead of the selection keeps their stacking: a, b,
                // c with indices 2 and 0 selected leaves a, c.
                for (size_t e = 0; e < copy->effects.size(); ++e)
                    if (contains(pruned.selectedEffects, int(e)))
                        kept.push_back(copy->effects[e]);
                copy->effects.swap(kept);
            }
            ctx.prepare(*copy, x);
            if (copy->IsClipped()) {
                // The last id of the clipping group is its base. The copy stays clipped only if
                // that base is copied along from the same parent; otherwise it would clip to
                // whatever lies below it in the target.
                std::vector<int> clipGroup;
                src->GetClippingGroupIds(x, clipGroup);
                if (clipGroup.empty() || !contains(ids, clipGroup.back()))
                    copy->flags &= ~std::uint32_t(Layer::Flag_Clipped);
            }
            const int at = group->InsertChild(copy, anchor, 1);
            anchor = copy->id;
            // Same rule as in AddLayer: an unclipped copy that lands under a clipped layer joins
            // its run, so the layers above keep their base.
            if (!copy->IsClipped() && at > 0 && group->children[size_t(at - 1)]->IsClipped())
                copy->flags |= Layer::Flag_Clipped;
            // The children follow after the group's own prepare, so their ids come after the
            // group's id.
            if (copy->GetLayerType() == Layer::Type_Group)
                ctx.copyChildren(static_cast<LayerGroup&>(*copy));
            made.push_back(copy->id);
        }
        selected.insert(selected.end(), made.rbegin(), made.rend());
    }

    // Only the top-level copies are selected; copies inside groups appear in out alone. An active
    // layer is passed on only when exactly one copy was made.
    editState_.selectedLayers = selected;
    editState_.editTarget = 0;
    editState_.effectsSelected = false;
    editState_.selectedEffects.clear();
    Layer* active = selected.size() == 1 ? doc->FindLayer(selected.front()).get() : nullptr;
    NotifyChanges(sceneGraph_->SetActiveLayer(active, editState_.editTarget, false) | 0xE1);
}

// ---- removing

void WorkSpace::RemoveLayer(int id)
{
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    LayerGroup* parent = GetParentGroupForWrite(doc, id, Thumb_All);
    if (!parent) {
        qCCritical(GetDocumentLogCategory) << "Can't find parent group for LayerId(" << unsigned(id) << ")\n";
        return;
    }
    // The successor is picked while the layer is still in its group, since its index is needed.
    // The next sibling comes first, then the previous one, then the group itself. In 8, 5, 3
    // removing 5 selects 3, and removing 3 selects 5.
    bool reselect = false;
    int next = 0;
    if (contains(editState_.selectedLayers, id)) {
        reselect = true;
        const int i = childIndex(*parent, id);
        if (i >= 0 && i + 1 < int(parent->children.size()))
            next = parent->children[size_t(i + 1)]->id;
        else if (i > 0)
            next = parent->children[size_t(i - 1)]->id;
        else
            next = parent->id;
    }

    std::uint32_t f = 0;
    std::vector<Layer*> resting;
    GetClippedLayers(*parent, id, resting);
    // The ids are noted first, because detaching a layer can replace the object that the borrowed
    // pointers refer to.
    std::vector<int> restingIds;
    for (const Layer* l : resting)
        restingIds.push_back(l->id);
    for (int rid : restingIds) {
        Layer::ptr_t& slot = parent->FindLayerForWrite(rid);
        if (!slot || !slot->IsClipped())
            continue;
        // Comparing the pointer before and after detach tells BeginLayerChange whether a new
        // object was made. The call comes before the flag is cleared, so the change is announced
        // ahead of the write.
        const Layer* before = slot.get();
        slot.detach();
        BeginLayerChange(rid, slot.get(), slot.get() != before, doc, 0);
        slot->flags &= ~std::uint32_t(Layer::Flag_Clipped);
        f |= 0x40;
    }
    parent->RemoveChild(id);

    if (reselect) {
        // Zero here means that the layer was the last one in the root group. The lookup runs after
        // the removal, so it cannot return the removed layer.
        if (next == 0)
            next = doc->root->children.empty() ? 0 : doc->root->children.front()->id;
        editState_.SelectLayer(next);
        Layer* active = next ? doc->FindLayer(next).get() : nullptr;
        f |= sceneGraph_->SetActiveLayer(active, editState_.editTarget, false) | 0xE0;
    } else {
        f |= 0x20;
    }
    NotifyChanges(f | Change_Resync);
}

void WorkSpace::RemoveLayers(const EditState& record)
{
    // A single layer takes the simpler path, which changes the selection only if that layer was
    // selected. The code below always selects a new layer.
    if (record.selectedLayers.size() == 1 && record.selectedLayers.front() != 0) {
        RemoveLayer(record.selectedLayers.front());
        return;
    }
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    EditState pruned = record;
    doc->PruneLayerSelection(pruned, 0);
    const std::vector<int>& listed = pruned.selectedLayers;

    // The layer to select afterwards: beside the first listed layer, within
    // the innermost group around it that is not removed itself.
    int next = 0;
    if (!listed.empty() && doc->FindLayer(listed.front())) {
        const int x = listed.front();
        std::vector<const Layer*> parents;
        doc->GetParentGroups(x, parents, true);
        const Layer* h = nullptr;
        // y follows the path outwards and ends as the child of h that contains x or is x. With 9
        // inside 6 inside 2, and both 9 and 6 listed, h becomes 2 and y becomes 6, so the search
        // starts beside group 6.
        int y = x;
        for (const Layer* g : parents) {
            if (g->id == 0 || !contains(listed, g->id)) {
                h = g;
                break;
            }
            y = g->id;
        }
        if (!h)
            h = doc->root.get();
        const auto& kids = static_cast<const LayerGroup*>(h)->children;
        const int yi = childIndex(*static_cast<const LayerGroup*>(h), y);
        // The group itself is the fallback. Layers after y are tried first, then those before it,
        // skipping any that are removed too. For 1, 2, 3, 4 with 2 and 3 listed, starting at 2,
        // the choice is 4.
        next = h->id;
        bool found = false;
        for (int k = yi + 1; k < int(kids.size()) && !found; ++k)
            if (!contains(listed, kids[size_t(k)]->id)) {
                next = kids[size_t(k)]->id;
                found = true;
            }
        for (int k = yi - 1; k >= 0 && !found; --k)
            if (!contains(listed, kids[size_t(k)]->id)) {
                next = kids[size_t(k)]->id;
                found = true;
            }
    }

    std::uint32_t f = 0;
    std::vector<std::pair<int, std::vector<int>>> byParent;
    GroupIdsByParent(*doc, pruned, byParent);
    for (const auto& [parentId, ids] : byParent) {
        if (!groupForInsert(*this, doc, parentId))
            continue;
        // Layers clipped to a removed base that stay are freed.
        std::vector<int> work = ids;
        std::vector<int> freed;
        // Each pass settles a whole clipping group, and its listed members leave work so that it
        // is not visited again. With a group of 7, 6 and base 5, and 5 and 7 listed, 6 is freed.
        // With only 7 listed nothing is freed, because the base stays.
        while (!work.empty()) {
            const int last = work.back();
            std::vector<int> clipGroup;
            doc->GetClippingGroupIds(last, clipGroup);
            if (clipGroup.empty()) {
                work.pop_back();
                continue;
            }
            const bool baseListed = contains(ids, clipGroup.back());
            for (auto it = clipGroup.rbegin(); it != clipGroup.rend(); ++it) {
                if (contains(ids, *it))
                    removeFirst(work, *it);
                else if (baseListed)
                    freed.push_back(*it);
            }
            // If the layer was not among its own clipping group it is dropped here, so the loop
            // shortens work on every pass and ends.
            if (!work.empty() && work.back() == last)
                work.pop_back();
        }
        for (int id : freed) {
            Layer::ptr_t& slot = GetLayerForWrite(doc, id, 0);
            if (slot && slot->IsClipped()) {
                slot->flags &= ~std::uint32_t(Layer::Flag_Clipped);
                f |= 0x40;
            }
        }
        // Removal comes last, because the clipping groups above can be looked up only while the
        // base is still in the tree.
        for (int id : ids)
            if (LayerGroup* parent = GetParentGroupForWrite(doc, id, Thumb_All))
                parent->RemoveChild(id);
    }

    if (next == 0)
        next = doc->root->children.empty() ? 0 : doc->root->children.front()->id;
    editState_.SelectLayer(next);
    Layer* active = next ? doc->FindLayer(next).get() : nullptr;
    NotifyChanges(f | 0x20 | sceneGraph_->SetActiveLayer(active, editState_.editTarget, false) | 0xC1);
}

// ---- masks

namespace {

// Steps shared by the layer-mask and vector-mask setters after the write:
// invalidation and the flags that depend on the selection and the node.
std::uint32_t maskChangeFlags(WorkSpace& ws, const EditState& state, const Layer& layer, bool nonEmpty,
                              std::uint32_t channel)
{
    ws.GetSceneGraph()->InvalidateLayer(layer.id, channel);
    ws.GetSceneGraph()->InvalidateLayerEffect(layer.id, -3, channel);
    std::uint32_t f = isSingleSelected(state, layer.id) ? 0xC0 : 0x20;
    // A group can be without a scene node. When it receives a mask in that state, the structure
    // has to be synchronised as well.
    if (layer.GetLayerType() == Layer::Type_Group && nonEmpty && !ws.GetSceneGraph()->FindNode(layer.id))
        f |= WorkSpace::Change_Resync;
    return f;
}

} // namespace

void WorkSpace::SetLayerMask(int id, const Layer::ChannelPtr& mask, const DPoint& offset, bool editMask)
{
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    Layer::ptr_t& slot = GetLayerForWrite(doc, id, Thumb_Mask);
    if (!slot)
        return;
    Layer* l = slot.get();
    // A mask object without width or height counts as empty. It is still stored, but the offset is
    // ignored and the mask's blend bit is switched off.
    const bool nonEmpty = mask && mask->width() > 0 && mask->height() > 0;
    l->SetMask(mask);
    if (nonEmpty) {
        if (!(l->blendChannels & Layer::Blend_Mask))
            l->SetBlendChannels(l->blendChannels | Layer::Blend_Mask);
        l->SetMaskOffsetExact(offset);
        l->Validate(*doc, false);
    } else if (l->blendChannels & Layer::Blend_Mask) {
        l->SetBlendChannels(l->blendChannels & ~std::uint32_t(Layer::Blend_Mask));
    }
    std::uint32_t f = maskChangeFlags(*this, editState_, *l, nonEmpty, Layer::Blend_Mask);

    // The edit target is 0 for the layer, 1 for its mask and 2 for its vector mask. From 2 both
    // values of editMask differ, so the target moves to 0 or 1.
    if (isSingleSelected(editState_, id) && int(editMask) != editState_.editTarget) {
        editState_.editTarget = editMask ? 1 : 0;
        std::uint32_t set = 0;
        if (editMask)
            set = Layer::Blend_Mask;
        else if (std::popcount(sceneGraph_->GetWorkingChannels()) == 1 && !nonEmpty)
            set = doc->channelSet;
        if (set) {
            sceneGraph_->SetWorkingChannels(set);
            // Read back from the scene graph instead of taken from set, so the view follows the
            // channels the scene graph actually holds.
            viewChannels_ = sceneGraph_->GetWorkingChannels();
            f |= Change_Sources;
        }
    }
    NotifyChanges(f);
}

void WorkSpace::SetVectorMask(int id, const Scriptable::ptr<DocPath>& path)
{
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    Layer::ptr_t& slot = GetLayerForWrite(doc, id, Thumb_VectorMask);
    if (!slot)
        return;
    Layer* l = slot.get();
    l->SetVectorMask(path);
    if (path) {
        if (!(l->blendChannels & Layer::Blend_VectorMask))
            l->SetBlendChannels(l->blendChannels | Layer::Blend_VectorMask);
        // Detached first, so that labelling the thumbnails does not write into a path the caller
        // still shares.
        l->vectorMask.detach()->LabelThumbnails(doc->serial());
    } else if (l->blendChannels & Layer::Blend_VectorMask) {
        l->SetBlendChannels(l->blendChannels & ~std::uint32_t(Layer::Blend_VectorMask));
    }
    std::uint32_t f = maskChangeFlags(*this, editState_, *l, bool(path), Layer::Blend_VectorMask);

    // The blend bit was updated above, so a path gives 2 and no path gives 0. Removing the path
    // turns target 2 into 0 but leaves 1 alone, so mask editing goes on. The path selection is
    // reset in either case.
    const int state = (l->blendChannels & Layer::Blend_VectorMask) ? 2 : 0;
    if (isSingleSelected(editState_, id) && state != editState_.editTarget) {
        if (state == 2)
            editState_.editTarget = 2;
        else if (editState_.editTarget != 1)
            editState_.editTarget = 0;
        editState_.activePath = 0;
        editState_.pathSelection.clear();
    }
    NotifyChanges(f);
}

// ---- effects

void WorkSpace::CopyLayerEffects(const DocumentData::ptr_t& source, const EditState& record, int targetId, int index)
{
    if (!source || record.selectedLayers.size() != 1 || !document_)
        return;
    // The source version and its layer are held by count, because the write below can replace the
    // current document they may belong to. The raw pointer to is used only before that write.
    const DocumentData::ptr_t src = source;
    const Layer::ptr_t from = src->FindLayer(record.selectedLayers.front());
    const Layer* to = document_->FindLayer(targetId).get();
    if (!from || !to || from->GetLayerType() == Layer::Type_Adjust || to->GetLayerType() == Layer::Type_Adjust)
        return;
    if (src.get() == document_.get() && from->id == targetId)
        return;
    // Read before SelectLayerEffects changes the selection; the change flags at the end need the
    // earlier state.
    const bool targetSelected = isSingleSelected(editState_, targetId);

    DocumentData::ptr_t& doc = GetDocumentForWrite();
    Layer::ptr_t& slot = GetLayerForWrite(doc, targetId, Thumb_All);
    if (!slot)
        return;
    Layer* t = slot.get();

    std::vector<LayerEffect::ptr_t> copied;
    if (!record.selectedEffects.empty()) {
        // Chosen effects are taken in selection order, and indices outside the list are skipped.
        // With no effects chosen, all of the source layer's effects are copied.
        for (int i : record.selectedEffects)
            if (i >= 0 && i < int(from->effects.size()) && from->effects[size_t(i)])
                copied.push_back(from->effects[size_t(i)]);
    } else {
        for (const LayerEffect::ptr_t& e : from->effects)
            if (e)
                copied.push_back(e);
    }
    int w = index;
    for (const LayerEffect::ptr_t& e : copied) {
        // A copied effect replaces the target's effect of the same type. With types A, B, C, index
        // 2 and a copied A, the old A is erased at 0 and w drops to 1, so the new A lands between
        // B and C.
        const int j = t->FindEffectByType(e->GetType());
        if (j < 0)
            continue;
        t->effects.erase(t->effects.begin() + j);
        // Only a removal in front of the insertion point moves it.
        if (j < w)
            --w;
    }
    std::vector<int> inserted;
    int at = w;
    for (const LayerEffect::ptr_t& e : copied) {
        // InsertEffect reports the position it used. Continuing right behind it keeps the copied
        // effects in order, and the positions are needed for the selection below.
        const int got = t->InsertEffect(e, at);
        inserted.push_back(got);
        at = got + 1;
    }
    editState_.SelectLayerEffects(targetId, record.selectedEffects.empty() ? std::vector<int>() : inserted);

    std::uint32_t f = 0x22;
    if (targetSelected)
        f |= 0x60;
    // A target without a scene node reports no content change, so that flag is taken out again.
    if (!sceneGraph_->FindNode(targetId))
        f &= ~std::uint32_t(Change_LayerContent);
    NotifyChanges(f);
}

} // namespace Ilvex::Document
