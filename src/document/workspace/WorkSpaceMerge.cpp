// Merging and rasterizing: layers replaced by pixels, and the two commands
// that wrap them in one history state each.

#include "document/workspace/WorkSpace.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/scene/SceneGraph.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

namespace {

bool contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// A child is a clipping base when it is unclipped and the child directly
// above it is clipped.
bool isClippingBase(const LayerGroup& group, size_t i)
{
    // Children are stored from top to bottom, so i - 1 is the one above. The i > 0 test must
    // precede that access, as the unsigned index would wrap for the topmost child.
    return !group.children[i]->IsClipped() && i > 0 && group.children[i - 1]->IsClipped();
}

// Collects, in walk order, every hidden group as a whole, every hidden layer
// outside hidden groups and every visible clipped layer whose base is hidden.
class CollectHiddenLayers : public LayerVisitor {
public:
    CollectHiddenLayers() : LayerVisitor(true, true) {}

    void EnterGroup(LayerGroup* group) override
    {
        stack.push_back(group);
        VisitGroup(group);
    }
    void VisitGroup(LayerGroup* group) override
    {
        if (group->id == 0 || group->IsRendered())
            return;
        ids.push_back(group->id);
        // Setting stop keeps the walk out of the hidden group, whose content travels with it. The
        // next LeaveGroup is then that of the same group and clears the flag, so the layers after
        // it are visited again.
        stop = true;
    }
    void LeaveGroup(LayerGroup* group) override
    {
        stack.pop_back();
        if (stop && group->id != 0)
            stop = false;
    }
    void VisitLayer(Layer* layer) override
    {
        if (!layer->IsRendered()) {
            ids.push_back(layer->id);
            return;
        }
        if (layer->IsClipped() && !stack.empty()) {
            std::vector<Layer*> clipGroup;
            stack.back()->GetClippingGroup(layer->id, clipGroup);
            // The clipping group lists its base last, hence back().
            if (!clipGroup.empty() && !clipGroup.back()->IsRendered())
                ids.push_back(layer->id);
        }
    }

    std::vector<LayerGroup*> stack;
    std::vector<int> ids;
};

int depthOf(const DocumentData& doc, int id)
{
    std::vector<const Layer*> parents;
    doc.GetParentGroups(id, parents, true);
    // The depths are just compared with one another, so it does not matter whether the root is
    // among the parents.
    return int(parents.size());
}

} // namespace

// Works in two ways. In place, the listed layers are composited alone and replaced by one raster
// layer. Otherwise, or when the list is the whole top level, the composite of the document becomes
// the new layer and either the rendered layers or all layers make way for it.
void WorkSpace::MergeLayerList(const EditState& record, bool inPlace, bool visibleOnly)
{
    // Ids come from edit states that files carry: those naming no layer are
    // dropped.
    EditState s = record;
    s.selectedLayers.clear();
    if (document_)
        for (int id : record.selectedLayers)
            if (id != 0 && document_->FindLayer(id) && !contains(s.selectedLayers, id))
                s.selectedLayers.push_back(id);
    // This also covers a missing document, since the list stays empty then; the code below uses
    // document_ without testing it.
    if (s.selectedLayers.empty())
        return;
    document_->PruneLayerSelection(s, 0);

    // A channel or selection view shows: back to the composite first.
    const std::uint32_t working = sceneGraph_->GetWorkingChannels();
    // The composite is read later, so it must not show a single channel or a selection: 0x4000 is
    // switched back, while 0x1C and 0 are left as they are.
    if ((working & 0x3C000) || (working != 0 && !(working & 0x1FFE)))
        SetWorkingChannels(document_->channelSet);

    Scriptable::ptr<RasterLayer> merged(new RasterLayer);
    merged->blendChannels = document_->channelSet & 0x3fffe;
    merged->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    DataStorage::PixelPlane::ptr_t pixels(new DataStorage::PixelPlane);
    int parentId = 0, anchor = 0, where = 1;

    const LayerGroup& root = *document_->root;
    // Both tests are needed: a list holding all top-level layers and a nested one as well contains
    // each child, but differs in size.
    bool wholeTopLevel = s.selectedLayers.size() == root.children.size();
    for (const Layer::ptr_t& child : root.children)
        wholeTopLevel = wholeTopLevel && contains(s.selectedLayers, child->id);

    if (inPlace && !wholeTopLevel) {
        // A common clipping base lends the merged layer its blending.
        const Layer* commonBase = nullptr;
        // Stays true while the listed layers seen so far belong to clipping groups with one and
        // the same base. A single layer outside any clipping group ends the search, and the merged
        // layer keeps its fresh combiner.
        bool shared = true;
        for (int id : s.selectedLayers) {
            std::vector<int> clipGroup;
            document_->GetClippingGroupIds(id, clipGroup);
            const Layer* base = clipGroup.empty() ? nullptr : document_->FindLayer(clipGroup.back()).get();
            if (!base || (commonBase && base != commonBase)) {
                shared = false;
                break;
            }
            commonBase = base;
        }
        if (shared && commonBase) {
            merged->blendChannels = commonBase->blendChannels;
            merged->combiner = commonBase->combiner;
            merged->combinerFilter = commonBase->combinerFilter;
        }

        // The listed layers alone, composited over transparency in a
        // workspace of their own.
        {
            DocumentData::ptr_t alone(new DocumentData(*document_));
            // The copy keeps the settings of the document and gets an empty root, so nothing but
            // the listed layers can enter the composite.
            alone->root = LayerGroup::ptr_t(new LayerGroup);
            DocumentList list;
            list.items.push_back({alone, QString()});
            list.current = 0;
            WorkSpace temporary(QThread::LowPriority, false);
            temporary.Open(list, QString(), true);
            std::vector<CopyRecord> scratch;
            temporary.BeginTransaction(QString(), QString(), 5);
            temporary.InsertLayers(document_, s, DPoint(0.0, 0.0), scratch);
            temporary.CommitTransaction();
            // The composite must be up to date before it is read, and it is copied out inside this
            // block because the graph goes away with the temporary workspace.
            temporary.GetSceneGraph()->Validate(2);
            *pixels = temporary.GetSceneGraph()->GetCompositePyramid();
        }

        // The least nested listed layer gives its place, id and name.
        int chosen = 0, best = 0;
        // The list is walked from its end and a layer replaces the choice when it is strictly less
        // nested, so ties go to the later entry: depths 1, 2, 1 for layers 4, 9, 6 choose 6.
        for (auto it = s.selectedLayers.rbegin(); it != s.selectedLayers.rend(); ++it) {
            const int d = depthOf(*document_, *it);
            if (chosen == 0 || d < best) {
                chosen = *it;
                best = d;
            }
        }
        merged->id = chosen;
        const LayerGroup* parent = document_->FindParentGroup(chosen);
        parentId = parent ? parent->id : 0;
        where = 2;
        anchor = 0;
        if (parent) {
            // Finds an unlisted sibling to place the merged layer by, as listed ones are about to
            // go. With A, B, C, D from top to bottom and B, C listed, C is chosen and A is the
            // anchor, with the place below it (2). With just B, C, D there is none above, so D
            // becomes the anchor with the place above it (1).
            for (const Layer::ptr_t& child : parent->children) {
                if (child->id == chosen) {
                    merged->name = child->name;
                    if (child.get() == parent->children.front().get() || anchor != 0)
                        break;
                    where = 1;
                    continue;
                }
                if (contains(s.selectedLayers, child->id))
                    continue;
                anchor = child->id;
                if (where == 1)
                    break;
            }
        }
        if (anchor == 0)
            where = 1;
        // Removal waits until the name and the place have been read from the tree, and comes
        // before AddLayer because the merged layer takes over the id of a removed one.
        RemoveLayers(s);
    } else {
        // The composite is taken before the document is touched; from here on the layers it was
        // made of are removed.
        sceneGraph_->Validate(2);
        *pixels = sceneGraph_->GetCompositePyramid();
        DocumentData::ptr_t& doc = GetDocumentForWrite();
        if (visibleOnly) {
            std::vector<int> removal;
            std::vector<int> unclip;
            const auto& kids = root.children;
            // Goes from the bottom up, treating a clipping base and the layers clipped to it as
            // one unit. The lowest rendered layer that is not such a base lends its id and name.
            for (int i = int(kids.size()) - 1; i >= 0;) {
                const Layer& c = *kids[size_t(i)];
                if (!isClippingBase(root, size_t(i))) {
                    if (c.IsRendered()) {
                        removal.push_back(c.id);
                        if (merged->id == 0) {
                            merged->id = c.id;
                            merged->name = c.name;
                        }
                    }
                    --i;
                    continue;
                }
                const bool baseRendered = c.IsRendered();
                if (baseRendered)
                    removal.push_back(c.id);
                int j = i - 1;
                // A clipped layer over a hidden base adds nothing to the
                // picture: it stays with its base instead of being removed
                // with the merged layers (its pixels would be lost).
                for (; j >= 0 && kids[size_t(j)]->IsClipped(); --j) {
                    if (kids[size_t(j)]->IsRendered()) {
                        if (baseRendered)
                            removal.push_back(kids[size_t(j)]->id);
                    } else if (baseRendered) {
                        // Its base disappears into the merged layer, so a hidden clipped layer has
                        // nothing left to be clipped to. For a visible base with one visible and
                        // one hidden clipped layer, the first two are removed and the third is
                        // unclipped.
                        unclip.push_back(kids[size_t(j)]->id);
                    }
                }
                i = j;
            }
            where = 2;
            anchor = 0;
            if (!removal.empty()) {
                // The first id in removal is the lowest removed layer, as the walk went upwards;
                // the child directly above it marks the place.
                int first = -1;
                for (size_t k = 0; k < kids.size(); ++k)
                    if (kids[k]->id == removal.front())
                        first = int(k);
                if (first > 0)
                    anchor = kids[size_t(first - 1)]->id;
            }
            if (anchor == 0)
                where = 1;

            // Hidden layers under rendered bases stay, unclipped.
            std::vector<int> hidden;
            {
                // Collected as ids rather than pointers, because the detaching below may replace
                // the layers.
                CollectHiddenLayers walk;
                document_->root->Accept(walk);
                hidden = walk.ids;
            }
            LayerGroup* writableRoot = nullptr;
            // From here the tree may be a copy, so the lists and the anchor, which were read
            // through the former root, had to be complete by now.
            doc.detach();
            sceneGraph_->InvalidateStructure();
            sceneGraph_->RequestThumbnails(doc, 0, Thumb_All);
            writableRoot = doc->root.detach();
            for (int id : unclip) {
                Layer::ptr_t& slot = writableRoot->FindLayerForWrite(id);
                if (!slot || !slot->IsClipped())
                    continue;
                // Comparing the address before and after the detach tells BeginLayerChange whether
                // the layer was copied or was already free to be written.
                const Layer* before = slot.get();
                slot.detach();
                BeginLayerChange(id, slot.get(), slot.get() != before, doc, 0);
                slot->flags &= ~std::uint32_t(Layer::Flag_Clipped);
            }
            // Hidden layers inside merged groups move to the top level, in
            // walk order, below the merged layer's place.
            int running = anchor;
            for (int h : hidden) {
                const LayerGroup* holder = doc->FindParentGroup(h);
                if (holder && holder->id != 0) {
                    if (LayerGroup* g = GetGroupForWrite(doc, holder->id, 0)) {
                        Layer::ptr_t moved = g->RemoveChild(h);
                        if (moved) {
                            moved.detach();
                            // The layer leaves its former neighbours behind, so it cannot stay
                            // clipped to one of them.
                            moved->flags &= ~std::uint32_t(Layer::Flag_Clipped);
                            doc->root.detach()->InsertChild(moved, running, 2);
                        }
                    }
                }
                // A hidden layer already at the top level is not moved but still becomes the
                // reference: with 5 at the top level and 8 inside a merged group, 8 is placed
                // below 5. This keeps the walk order.
                running = h;
            }
            sceneGraph_->Reset();
            // Must follow the moves above: removing a merged group takes whatever is still inside
            // it along.
            for (int id : removal)
                if (LayerGroup* parent = GetParentGroupForWrite(doc, id, Thumb_All))
                    parent->RemoveChild(id);
        } else {
            const auto& kids = root.children;
            // Looks for the layer that lends id and name in the same way as above, skipping
            // clipping groups whole. With Title, a clipped Shade over Photo and a hidden Paper
            // from top to bottom, Paper is hidden, Photo and Shade are skipped, and Title is
            // taken.
            for (int i = int(kids.size()) - 1; i >= 0;) {
                if (!isClippingBase(root, size_t(i))) {
                    if (kids[size_t(i)]->IsRendered()) {
                        merged->id = kids[size_t(i)]->id;
                        merged->name = kids[size_t(i)]->name;
                        break;
                    }
                    --i;
                    continue;
                }
                int j = i - 1;
                while (j >= 0 && kids[size_t(j)]->IsClipped())
                    --j;
                i = j;
            }
            doc.detach();
            sceneGraph_->InvalidateStructure();
            sceneGraph_->RequestThumbnails(doc, 0, Thumb_All);
            // Hidden layers go as well here; keeping them is what visibleOnly is for.
            doc->root.detach()->children.clear();
            sceneGraph_->Reset();
            parentId = 0;
            anchor = 0;
            where = 1;
        }
    }

    // No layer lent its id, for instance because all rendered top-level layers belong to clipping
    // groups, so a new id and a generated name are used.
    if (merged->id == 0) {
        merged->id = GetDocumentForWrite()->MakeLayerId();
        merged->name = NewLayerName(1);
    }
    merged->SetPixels(pixels);
    // A second counted pointer to the same object, typed as a plain layer; nothing is copied.
    Layer::ptr_t layer(merged.get());
    AddLayer(layer, true, parentId, anchor, where);
    // The layer has to be in the document before it can become the active one; the edit target
    // stays as it was.
    NotifyChanges(sceneGraph_->SetActiveLayer(layer.get(), editState_.editTarget, false) | 0xE1);
}

void WorkSpace::RasterizeLayerList(const std::vector<int>& ids)
{
    // Exactly one layer is handled; an empty or longer list changes nothing.
    if (ids.size() != 1 || !document_)
        return;
    const int id = ids.front();
    // A counted pointer, so the old layer stays readable while the document is prepared for
    // writing and its slot is refilled.
    const Layer::ptr_t old = document_->FindLayer(id);
    if (!old)
        return;
    // Only layers whose pixels are rendered from vector content have pixels
    // to keep; a group is flattened in place so that its content survives,
    // and raster and adjustment layers stay as they are.
    if (old->GetLayerType() == Layer::Type_Group) {
        EditState one;
        one.selectedLayers = {id};
        MergeLayerList(one, true, false);
        return;
    }
    if (!(old->GetCapabilities() & Layer::Cap_RenderedPixels))
        return;

    DocumentData::ptr_t& doc = GetDocumentForWrite();
    DataStorage::PixelPlane::ptr_t pixels(new DataStorage::PixelPlane);
    IPoint origin(0, 0);
    old->CopyRenderedPixels(*pixels, origin);

    Scriptable::ptr<RasterLayer> raster(new RasterLayer);
    // Keeping the id lets edit states that name the layer still find it.
    raster->id = id;
    raster->name = old->name;
    // Clears the bits 0x40, 0x80 and 0x100, then sets the first and the last of them; the other
    // flags carry over. Old flags of 0x81 become 0x141.
    raster->flags = (old->flags & ~std::uint32_t(0x1C0)) | 0x140;
    raster->locks = old->locks;
    raster->position = old->position;
    raster->blendChannels = old->blendChannels;
    raster->combiner = old->combiner;
    raster->combinerFilter = old->combinerFilter;
    raster->effects = old->effects;
    raster->SetPixels(pixels);
    // A mask with empty bounds is not carried over, and then neither its link flag nor its offset
    // is.
    if (old->mask && !old->GetMaskBounds().isEmpty()) {
        raster->SetMask(old->mask);
        raster->SetMaskFlag(old->flags & Layer::Flag_MaskLink);
        // Rounds down on both sides of zero: -0.5 becomes -1, where a bare conversion to int would
        // give 0.
        raster->SetMaskOffset(IPoint(int(std::floor(old->maskOffset.x)), int(std::floor(old->maskOffset.y))));
        sceneGraph_->RequestThumbnails(doc, id, Thumb_Mask);
    }
    if (old->vectorMask)
        raster->SetVectorMask(old->vectorMask);
    raster->Validate(*doc, false);

    LayerGroup* parent = GetParentGroupForWrite(doc, id, 0);
    if (!parent)
        return;
    // The pointer is exchanged within the list of children, so the layer keeps its place in the
    // stack without a removal and an insertion.
    for (Layer::ptr_t& child : parent->children)
        if (child && child->id == id)
            child = Layer::ptr_t(raster.get());
    UpdateOverlays(false);
    // The scene graph follows once the tree holds the new layer; the flags it returns go into the
    // notification.
    const std::uint32_t m = sceneGraph_->ReplaceWithRasterNode(id, raster.get());
    sceneGraph_->RequestThumbnails(doc, id, Thumb_Layer);
    NotifyChanges(m | 0xC0);
}

// ---- commands

void WorkSpace::RasterizeLayer(const std::vector<int>& ids, const QString& name)
{
    // QT_TRANSLATE_NOOP marks the text for translation but returns it untranslated, so the history
    // receives the source text. A name given by the caller is used as it is.
    BeginTransaction(name.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Rasterize Layer")) : name, QString(), 9);
    RasterizeLayerList(ids);
    CommitTransaction();
}

void WorkSpace::MergeLayers(const std::vector<int>& ids, int type)
{
    QString name;
    switch (type) {
    case 1: name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Merge Group")); break;
    case 2: name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Merge Clipping Mask")); break;
    case 8: name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Merge Visible")); break;
    case 16: name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Merge All")); break;
    default: name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Merge Layers")); break;
    }
    // One transaction spans all merges below, so several clipping groups merged together are
    // undone in a single step.
    BeginTransaction(name, QString(), 9);
    if (type == 2) {
        // Each clipping group of the list merges on its own; a listed layer
        // outside any clipping group stays.
        std::vector<int> rest = ids;
        // The index stays put after a merge because erasing moves the next entry into its place.
        // With 7, 3, 5, where 7 and 5 share a clipping group, the first round leaves just 3; it
        // has no group, so the index moves past it and the loop ends.
        for (size_t i = 0; i < rest.size();) {
            std::vector<int> clipGroup;
            // Looked up again in each round, since the merge before it has changed the document.
            if (document_)
                document_->GetClippingGroupIds(rest[i], clipGroup);
            if (clipGroup.empty()) {
                ++i;
                continue;
            }
            const int current = rest[i];
            for (int id : clipGroup) {
                auto it = std::find(rest.begin(), rest.end(), id);
                if (it != rest.end())
                    rest.erase(it);
            }
            // The group of a layer holds that layer; should it not, the
            // index moves on rather than looking at it again.
            if (i < rest.size() && rest[i] == current)
                ++i;
            EditState group;
            group.selectedLayers = clipGroup;
            MergeLayerList(group, true, false);
        }
    } else {
        EditState list;
        list.selectedLayers = ids;
        // Types 1 and 4 have a bit of the mask 5 and merge in place. Type 8 keeps hidden layers,
        // and type 16 matches neither test, so it flattens the whole document whatever the list
        // holds, provided one id in it names a layer.
        MergeLayerList(list, (type & 5) != 0, type == 8);
    }
    CommitTransaction();
}

} // namespace Ilvex::Document
