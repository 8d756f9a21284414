/*
 * Draws a layer group by one of three routes: as an isolated picture blended onto the parent's
 * target, straight onto that target, or onto a copy of the backdrop that is then mixed back. Setup
 * takes over the caches of a previous node and marks what they no longer hold, Update then gathers
 * the changed regions from the bottom child to the top, and Render redraws what is dirty at one
 * level. Update has to run before Render, since it settles the combiner, the filter, the mask
 * flags and the restart child that Render reads. The dirty regions of each output level tie these
 * steps together: they are cleared only once their pixels are finished, so a cancelled draw is
 * taken up again later.
 */
#include "document/scene/nodes/GroupNode.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/scene/nodes/AnchorNode.h"

#include "datastorage/kernels/mul3/DataProcessing_mul3.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/processing/ProcessingDriver.h"

namespace Ilvex::Document::Detail {

namespace {

using DataStorage::ChannelRegions;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::sProcessingSource;
using DataStorage::sProcessingTarget;

// The mask channel of a level cache at the level, brought up to date over
// the region; null when the cache has no such level.
const DataChannel* maskAtLevel(DataStorage::PlaneLevelCache& cache, int level, ChannelId id, const RectRegion& region)
{
    // A null result makes Render leave out the step that needs this mask.
    if (level < 0 || level >= cache.levelCount())
        return nullptr;
    return cache.level(level).updateAll(region).channel(id);
}

constexpr int kPassThroughMode = blendModeInt(BlendModeId::PassThrough);

} // namespace

bool AnchorIsCurrent(const cBaseNodeSG* node, int level, const ChannelRegions& set)
{
    const auto* anchor = dynamic_cast<const cAnchorBgrSG*>(node);
    if (!anchor || !anchor->snapshotValid || level < 0 || level >= anchor->output.GetLevelCount())
        return false;
    // Works on a copy so that the test leaves the anchor's dirty regions alone. Only an overlap
    // counts: with dirt in columns 0 to 10 and a set in columns 50 to 60 the subtraction removes
    // nothing, and the snapshot is current for that set.
    ChannelRegions copy = anchor->output.GetLevel(level).dirty;
    return !copy.subtract(set);
}

cGroupLayerSG::cGroupLayerSG(int parentId_, int layerId_, Layer* layer)
    : cBaseNodeSG(Kind_Group, parentId_, layerId_, layer)
{
}

cGroupLayerSG::~cGroupLayerSG() { children.clear(); }

// Asks the node's combiner, not the layer's. Update may put a Normal one in its place, so the
// answer can change in the middle of Update, and Render goes by the later one.
bool cGroupLayerSG::IsPassThrough() const { return !combiner || combiner->GetMode() == kPassThroughMode; }

float cGroupLayerSG::MixOpacity() const
{
    return combiner ? combiner->GetContentOpacity() : 1.0f;
}

bool cGroupLayerSG::ReadsBelow(bool snapshots) const
{
    for (const cBaseNodeSG::ptr_t& child : children) {
        if (child->kind == Kind_Adjust || (snapshots && child->kind == Kind_Anchor))
            return true;
        // The search enters only child groups that pass through: an adjustment inside an isolated
        // group sees just that group's picture, never what lies below this one.
        if (child->kind == Kind_Group) {
            const auto* group = static_cast<const cGroupLayerSG*>(child.get());
            if (group->IsPassThrough() && group->ReadsBelow(snapshots))
                return true;
        }
    }
    return false;
}

// A single flagged node in the second effect list is enough. Setup gives the output its Extra
// channel by this answer, and Render fills that channel with the finished alpha.
bool cGroupLayerSG::NeedsExtra() const
{
    for (const cEffectNodeSG::ptr_t& node : effects[1])
        if (node->nodeFlag)
            return true;
    return false;
}

cBaseNodeSG* cGroupLayerSG::FindNode(int id)
{
    if (cBaseNodeSG* self = cBaseNodeSG::FindNode(id))
        return self;
    for (const cBaseNodeSG::ptr_t& child : children)
        if (cBaseNodeSG* hit = child->FindNode(id))
            return hit;
    return nullptr;
}

void cGroupLayerSG::MarkChanged(std::uint32_t channels, int changeKind)
{
    // Switching between Pass Through and isolated changes what the output holds, either the
    // group's own picture or a copy of the backdrop with the children on it, so none of the cached
    // pixels can be kept.
    if (changeKind == Change_PassThrough) {
        InvalidateAll();
        reblendMask |= channels;
        return;
    }
    cBaseNodeSG::MarkChanged(channels, changeKind);
}

void cGroupLayerSG::CommitLayer()
{
    // When the layer object is unchanged the whole subtree is skipped, so a child's new layer is
    // committed through here only if the group's layer object has changed as well.
    if (renderedLayer.data() == boundLayer.data())
        return;
    renderedLayer = boundLayer.data();
    for (const cBaseNodeSG::ptr_t& child : children)
        child->CommitLayer();
}

void cGroupLayerSG::RebindLayer(const LayerGroup& root)
{
    cBaseNodeSG::RebindLayer(root);
    for (const cBaseNodeSG::ptr_t& child : children)
        child->RebindLayer(root);
}

// Handles three cases: no previous node, where everything is bound afresh; the node itself, set up
// again in place; and another node, whose children are matched by layer id and whose caches are
// taken over.
void cGroupLayerSG::Setup(const PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
                          cBaseNodeSG* previous, int)
{
    SyncEffectNodes(format, size, profile, previous);
    if (previous) {
        bool structureChanged = false;
        if (previous == this) {
            for (const cBaseNodeSG::ptr_t& child : children)
                child->Setup(format, size, profile, child.get(), 0);
        } else {
            // A previous node that is not a group offers no children to match, so the children
            // here are set up as new.
            auto* old = dynamic_cast<cGroupLayerSG*>(previous);
            const std::vector<cBaseNodeSG::ptr_t> none;
            const std::vector<cBaseNodeSG::ptr_t>& oldChildren = old ? old->children : none;
            structureChanged = oldChildren.size() != children.size();
            for (size_t i = 0; i < children.size(); ++i) {
                cBaseNodeSG* match = nullptr;
                size_t j = 0;
                for (; j < oldChildren.size(); ++j)
                    if (oldChildren[j]->layerId == children[i]->layerId)
                        break;
                // A child found at another index marks the structure as changed even if its kind
                // differs, but only one of the same kind passes on its caches. With old children
                // A, B, C and new ones A, C, layer C is found at j = 2 for i = 1 and gets an index
                // shift of -1.
                if (j < oldChildren.size()) {
                    if (j != i)
                        structureChanged = true;
                    if (oldChildren[j]->kind == children[i]->kind)
                        match = oldChildren[j].get();
                }
                children[i]->Setup(format, size, profile, match, match ? int(i) - int(j) : 0);
            }
            SwapCaches(*previous);
        }
        // The comparison stands left of the && and so runs even when the children are in their old
        // order. A changed structure alters the composite even where no layer's pixels did, hence
        // the full invalidation.
        if (CompareLayerVersions(previous, structureChanged) != 1 && structureChanged)
            InvalidateAll();
        Layer* layer = boundLayer.data();
        if (layer && layer->combiner && !output.IsEmpty()) {
            const bool want = NeedsExtra();
            const bool has = output.GetLevel(0).plane.hasChannel(ChannelId_Extra);
            // Turning a flagged effect on or off adds or removes the channel in the existing
            // planes, at each level, instead of binding the output anew. The full mask then has
            // the output channels redrawn, which also fills a newly added Extra.
            if (want != has) {
                fullMask = AllOutputChannels();
                const DataStorage::ChannelType alphaType = AlphaTypeOf(format);
                for (int i = 0; i < output.GetLevelCount(); ++i) {
                    PixelPlane& plane = output.GetLevel(i).plane;
                    if (want)
                        plane.setChannelType(ChannelId_Extra, alphaType);
                    else
                        plane.removeChannel(ChannelId_Extra);
                }
            }
        }
        // With nothing pending the bounds measured by the last Render still hold, so the reset at
        // the end is skipped.
        if (dirty.isEmpty() && !fullMask && !reblendMask && !rerenderMask)
            return;
    } else {
        for (const cBaseNodeSG::ptr_t& child : children)
            child->Setup(format, size, profile, nullptr, 0);
        // The Extra channel takes the alpha's sample type.
        if (NeedsExtra())
            Bind(PixelFormat(format.channelMask() | kExtraBit, AlphaTypeOf(format)), size, profile);
        else
            Bind(format, size, profile);
    }
    // Until Render has measured what the children cover, the group counts as covering the whole
    // area.
    sourceBounds = WholeArea();
}

void cGroupLayerSG::Update(Regions& changed, bool visibleNow, bool, bool* restartHere)
{
    if (restartHere)
        *restartHere = false;
    // Holds for one update only; a child has to ask for the restart again each time.
    restartIndex = -1;
    Layer* layer = boundLayer.data();
    if (layer) {
        combiner = layer->combiner;
        const LayerCombinerFilter* f = layer->combinerFilter.get();
        // An identity filter is stored as null, which lets Render skip the filter step with a
        // plain null test.
        filter = (f && !f->IsIdentity()) ? layer->combinerFilter : LayerCombinerFilter::ptr_t();
        blendChannels = layer->blendChannels;
        blendThroughMask = (layer->blendChannels & Layer::Blend_Mask) != 0;
        blendThroughVMask = (layer->blendChannels & Layer::Blend_VectorMask) != 0;
    }
    Regions local;
    UpdateMaskCaches(local);
    // A group without children draws nothing, so it reports no change upwards and leaves its
    // pending dirty regions as they are.
    if (children.empty())
        return;
    local.unite(dirty);
    dirty = Regions();

    const bool passThrough = IsPassThrough();
    // The children of a pass-through group are siblings of the group: what
    // changed below it changes an adjustment among them, and the snapshot
    // of the backdrop an edit keeps among them. At the base of a clipping
    // stack the group is isolated and its children see only its own
    // picture.
    if (passThrough && !clipBase && ReadsBelow(true))
        local.unite(changed);
    const bool childrenVisible = visibleNow && layer && (layer->flags & Layer::Flag_Visible);
    // The same regions run through the children from the bottom up, so each child sees what
    // changed beneath it and adds its own changes for those above. If several ask for a restart,
    // the topmost wins.
    for (size_t i = 0; i < children.size(); ++i) {
        bool restart = false;
        children[i]->Update(local, childrenVisible, i == 0 && passThrough, &restart);
        if (restart)
            restartIndex = int(i);
    }

    const int enabledEffects = PropagateChanges(changed, local, visibleNow);
    if (IsPassThrough() && (enabledEffects > 0 || clipBase)) {
        // Effects need the group's own picture, and so does a clipping stack
        // on the group: it becomes a Normal group at the group's opacities.
        Scriptable::ptr<LayerCombiner> isolated(new LayerCombiner);
        isolated->SetMode(blendModeInt(BlendModeId::Normal));
        if (layer && layer->combiner) {
            isolated->SetOpacity(layer->combiner->GetOpacity());
            isolated->SetFillOpacity(layer->combiner->GetFillOpacity());
        }
        // The substitute is a new object, so the layer keeps its own Pass Through combiner. From
        // here on IsPassThrough answers false, and the backdrop cases below do not apply.
        combiner = isolated;
    }

    // As Render decides: a mask mixes where it has bounds.
    const bool maskMixes = (blendThroughMask && !maskBounds.isEmpty()) || (blendThroughVMask && !vmaskBounds.isEmpty());
    if (IsPassThrough() && !maskMixes && MixOpacity() < 1.0f) {
        // The mix by the opacity depends on the backdrop wherever it
        // changed (a reblend of the group included).
        local.unite(changed);
    } else if (IsPassThrough() && maskMixes) {
        // The result inside the masks depends on the backdrop there.
        ChannelRegions below;
        // Only the part of the change under a mask matters: for a change in columns 0 to 100 and a
        // mask over 40 to 60, just 40 to 60 is added. With two masks the parts are united, which
        // covers at least the overlap Render mixes in.
        if (blendThroughMask && !maskBounds.isEmpty()) {
            ChannelRegions part = changed;
            part.intersect(maskBounds);
            below.unite(part);
        }
        if (blendThroughVMask && !vmaskBounds.isEmpty()) {
            ChannelRegions part = changed;
            part.intersect(vmaskBounds);
            below.unite(part);
        }
        local.unite(below);
    }
    // The regions go two ways: into the output as dirt for the next Render, and to the caller, so
    // that the nodes above learn of them.
    RecordInOutput(local);
    changed.unite(local);
}

IRect cGroupLayerSG::ExpandForEffects(int level, const IRect& request, IRect& area)
{
    if (!visible || children.empty())
        return area;
    cBaseNodeSG::ExpandForEffects(level, request, area);
    // Each child gets the original request, not the area grown so far; their needs add up in the
    // shared area.
    for (const cBaseNodeSG::ptr_t& child : children)
        child->ExpandForEffects(level, request, area);
    return area;
}

size_t cGroupLayerSG::StartChild(int level, const Regions& set) const
{
    // A current anchor snapshot stands in for all the children beneath it. With the anchor at
    // index 3 of 5 children, only 3 and 4 are drawn; if any of the set is dirty in the snapshot,
    // drawing starts from the bottom.
    if (restartIndex >= 0 && size_t(restartIndex) < children.size() &&
        AnchorIsCurrent(children[size_t(restartIndex)].get(), level, set))
        return size_t(restartIndex);
    return 0;
}

void cGroupLayerSG::Render(GPU::PyramidCache::Level& target, const Regions& requested, bool, IRect& done,
                           const int* cancel, ScratchPool& context)
{
    if (!visible || children.empty() || output.IsEmpty())
        return;
    const int level = std::max(0, target.index);
    if (level >= output.GetLevelCount())
        return;
    GPU::PyramidCache::Level& own = output.GetLevel(level);
    const IRect scaledMask = ScaleRectDown(maskBounds, level);
    const IRect scaledVMask = ScaleRectDown(vmaskBounds, level);
    const bool maskApplies = blendThroughMask && !scaledMask.isEmpty() && maskCache.levelCount() > 0;
    const bool vmaskApplies = blendThroughVMask && !scaledVMask.isEmpty() && vmaskCache.levelCount() > 0;

    // Only what is both dirty and requested gets redrawn; the rest of the request is served from
    // the picture kept in the output.
    ChannelRegions work = own.dirty;
    work.intersect(requested);
    IRect area;

    // Renders the children from the start child up into plane.
    auto renderChildren = [&](GPU::PyramidCache::Level& into, const Regions& set, size_t start,
                              bool firstForStart) -> bool {
        // Cancellation is checked before each child, and only the start child can be told that it
        // is the first.
        for (size_t i = start; i < children.size(); ++i) {
            if (IsCancelled(cancel))
                return false;
            children[i]->Render(into, set, i == start && firstForStart, area, cancel, context);
        }
        return !IsCancelled(cancel);
    };
    // W over all output channels (Extra left out) on the union of its regions.
    auto widen = [&](ChannelRegions& set) {
        // With red dirty on the left and alpha dirty on the right, both sides are redrawn in all
        // output channels, so colour and alpha of a pixel come from the same pass.
        const RectRegion all = MergeMaskedChangeRegions(set);
        set.add(AllOutputChannels(), all);
    };

    if (!IsPassThrough()) {
        if (work.isEmpty()) {
            // No child runs here, so the coverage comes from the bounds the last render stored.
            area = ScaleRectDown(sourceBounds, level);
        } else {
            widen(work);
            own.plane.fillRegions(work, nullptr, PixelFormat(AllOutputChannels(), own.plane.commonType()));
            const size_t start = StartChild(level, work);
            if (!renderChildren(own, work, start, true))
                return;
            const RectRegion& alphaArea = work.region(ChannelId_Alpha);
            if ((work.mask() & kAlphaBit) && !alphaArea.isEmpty() && (maskApplies || vmaskApplies)) {
                if (maskApplies)
                    area = area.intersected(scaledMask);
                if (vmaskApplies)
                    area = area.intersected(scaledVMask);
                DataChannel* alpha = own.plane.channelForWrite(ChannelId_Alpha);
                sProcessingTarget t;
                // Target and source are the same channel. That works only because this alpha has
                // just been redrawn: on kept alpha a mask value of 0.5 would count twice and leave
                // 0.25.
                t.channel = alpha;
                t.region = alphaArea;
                const sProcessingSource a{alpha, {0, 0}};
                const DataChannel* m = maskApplies ? maskAtLevel(maskCache, level, ChannelId_Mask, alphaArea) : nullptr;
                const DataChannel* v =
                    vmaskApplies ? maskAtLevel(vmaskCache, level, ChannelId_VMask, alphaArea) : nullptr;
                if (alpha && m && v) {
                    auto p = DataStorage::createDataProcessing_mul3(alpha->type(), alpha->type(), m->type(), v->type());
                    DataStorage::applyProcessing3(p.get(), t, a, sProcessingSource{m, {0, 0}},
                                                  sProcessingSource{v, {0, 0}});
                } else if (alpha && (m || v)) {
                    const DataChannel* one = m ? m : v;
                    auto p = DataStorage::createDataProcessing_mul(alpha->type(), alpha->type(), one->type());
                    DataStorage::applyProcessing2(p.get(), t, a, sProcessingSource{one, {0, 0}});
                }
            }
            // Has to run before the combiner, while the target still holds the backdrop that the
            // filter is given.
            if (filter) {
                const RectRegion colours = work.united(kColorBits);
                if (DataChannel* alpha = own.plane.channelForWrite(ChannelId_Alpha); alpha && !colours.isEmpty())
                    filter->Apply(*alpha, colours, own.plane, IPoint(0, 0), target.plane, IPoint(0, 0));
                if (IsCancelled(cancel))
                    return;
            }
            // Copied after the masks and the filter, so Extra holds the alpha in its final shape.
            if (NeedsExtra() && own.plane.hasChannel(ChannelId_Extra)) {
                if (const DataChannel* alpha = own.plane.channel(ChannelId_Alpha))
                    own.plane.copyChannelRegionFrom(MergeMaskedChangeRegions(work), *alpha, ChannelId_Extra, IPoint(0, 0));
            }
        }
        const bool insideApart = InsideEffectsApart();
        const ISize size = own.plane.size();
        OpacityMix mix;
        // Opens a bracket around the drawing onto the target: its factors go to the effect passes
        // and the combiner, and EndOpacityMix closes it. The effect reach is scaled to the level,
        // so 20 pixels become 5 at level 2.
        BeginOpacityMix(mix, target, requested,
                        EffectReach(area, 1.0f / float(1 << level), IRect(0, 0, size.width, size.height)));
        RenderEffects(0, insideApart ? 0 : 1, target, requested, area, cancel, context, mix.effectFactor);
        if (IsCancelled(cancel))
            return;
        // What lies in the margin is taken out of the finished work and so stays dirty for a later
        // render.
        if (!effectMargin.isEmpty()) {
            work.subtract(work.mask(), effectMargin);
            effectMargin.clear();
        }
        own.dirty.subtract(work);
        // Blends the requested regions, not just the redrawn ones: the target needs the parts that
        // were still cached as well.
        RectRegion blend = MergeMaskedChangeRegions(requested);
        blend.intersect(area);
        const std::uint32_t channels = blendChannels & requested.mask() & AllOutputChannels();
        if (!blend.isEmpty() && channels && combiner && combiner->GetOpacity() > 0.0f)
            combiner->Combine(target.plane, blend, channels, own.plane, own.plane.channelForWrite(ChannelId_Alpha),
                              mix.contentFactor, IPoint(0, 0), false, &context, mix.applyOpacity);
        if (insideApart)
            RenderEffects(1, 1, target, requested, area, cancel, context, mix.effectFactor, true);
        RenderEffects(2, 2, target, requested, area, cancel, context, mix.effectFactor);
        if (!EndOpacityMix(mix, target, cancel))
            return;
        if (singlePass && !clipBase && effects[0].empty() && effects[1].empty() && effects[2].empty()) {
            // Combined: a single pass lets the picture go. Should the area
            // be asked for again, the children draw it again.
            own.plane = PixelPlane(own.plane.pixelFormat(), size, own.plane.profile());
            // The new plane holds no picture, so the whole level must be dirty; otherwise the next
            // render would take the blank plane for a finished one.
            own.dirty.add(AllOutputChannels(), IRect(0, 0, size.width, size.height));
        }
    } else if (!maskApplies && !vmaskApplies && !(MixOpacity() < 1.0f)) {
        // As siblings of the group the children find what lies below it
        // covered: an adjustment among them acts on all of it.
        if (ReadsBelow(false))
            area = done;
        // Asks for the whole request, not the dirty part, because on this route the children draw
        // into the target and no picture of the group is kept to fill in the rest.
        const size_t start = StartChild(level, requested);
        // The start child counts as first only on a restart above child 0. From child 0 the
        // children draw over the backdrop already in the target.
        if (!renderChildren(target, requested, start, start > 0))
            return;
        own.dirty.subtract(requested);
    } else {
        widen(work);
        own.plane.copyRegionsFrom(work, target.plane, IPoint(0, 0));
        // An adjustment among the children acts on the whole backdrop the
        // copy holds, and the result mixes back wherever it did. Without
        // one, the mix stays within what the children cover: elsewhere the
        // copy is the backdrop itself.
        if (ReadsBelow(false))
            area = done;
        const size_t start = StartChild(level, work);
        if (!renderChildren(own, work, start, start > 0))
            return;
        if (maskApplies)
            area = area.intersected(scaledMask);
        if (vmaskApplies)
            area = area.intersected(scaledVMask);
        if (!area.isEmpty()) {
            // As on the isolated route, parts that were not redrawn come from the output's earlier
            // picture and still have to be mixed into the target.
            RectRegion region = MergeMaskedChangeRegions(requested);
            region.intersect(area);
            // Without a mask the whole picture mixes by the opacity alone.
            DataChannel everywhere;
            const DataChannel* mask = nullptr;
            if (maskApplies)
                mask = maskAtLevel(maskCache, level, ChannelId_Mask, region);
            else if (vmaskApplies)
                mask = maskAtLevel(vmaskCache, level, ChannelId_VMask, region);
            else
                mask = FullChannel(everywhere, target.plane.size());
            // Only colour channels are mixed, so the target's alpha stays as it is. With a mask
            // value of 0.5 and an opacity of 0.5, a quarter of the group's result goes over three
            // quarters of the backdrop.
            const std::uint32_t colours = requested.mask() & blendChannels & kColorBits;
            if (mask && !MixPlanes(target.plane, region, colours, own.plane, *mask, MixOpacity(), cancel))
                return;
        }
        // Cleared only after the mix, so a cancelled mix leaves the regions dirty.
        own.dirty.subtract(work);
    }
    if (IsCancelled(cancel))
        return;
    if (!area.isEmpty()) {
        done = done.united(area);
        const ISize size = output.GetLevel(0).plane.size();
        // Kept in level 0 coordinates, so that a render at any other level can scale them down.
        // Scaling up can overshoot: 25 columns at level 2 give 100, cut to 98 on a picture 98
        // wide.
        sourceBounds = ScaleRectUp(area, level).intersected(IRect(0, 0, size.width, size.height));
    } else {
        sourceBounds = IRect(0, 0, 0, 0);
    }
}

} // namespace Ilvex::Document::Detail
