#include "document/scene/nodes/ClipNode.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/layers/Layer.h"
#include "document/scene/nodes/GroupNode.h"

#include "datastorage/kernels/mul3/DataProcessing_mul3.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/processing/ProcessingDriver.h"

namespace Ilvex::Document::Detail {

namespace {

using DataStorage::ChannelRegions;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::sProcessingSource;
using DataStorage::sProcessingTarget;

} // namespace

cClippingMaskSG::cClippingMaskSG(int parentId_, cBaseNodeSG::ptr_t base, std::vector<cBaseNodeSG::ptr_t> clipped)
    : cBaseNodeSG(Kind_ClipStack, parentId_, base ? base->layerId : 0, base ? base->boundLayer.data() : nullptr),
      baseNode(std::move(base)),
      clippedNodes(std::move(clipped))
{
    if (baseNode)
        renderedLayer = baseNode->renderedLayer.data();
    // A group at the base is composited on its own, the clipped layers over
    // its picture, even when it passes its layers through.
    if (baseNode && baseNode->kind == Kind_Group)
        static_cast<cGroupLayerSG*>(baseNode.get())->clipBase = true;
    // Never the layer's: it stands in for the base's combiner during the
    // final composite.
    combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    combiner->SetMode(2);
    combiner->SetOpacity(1.0f);
}

cClippingMaskSG::~cClippingMaskSG()
{
    clippedNodes.clear();
    baseNode.reset();
}

cBaseNodeSG* cClippingMaskSG::FindNode(int id)
{
    if (cBaseNodeSG* hit = baseNode->FindNode(id))
        return hit;
    for (const cBaseNodeSG::ptr_t& node : clippedNodes)
        if (cBaseNodeSG* hit = node->FindNode(id))
            return hit;
    return nullptr;
}

void cClippingMaskSG::CommitLayer()
{
    baseNode->CommitLayer();
    renderedLayer = baseNode->renderedLayer.data();
    for (const cBaseNodeSG::ptr_t& node : clippedNodes)
        node->CommitLayer();
}

void cClippingMaskSG::RebindLayer(const LayerGroup& root)
{
    baseNode->RebindLayer(root);
    renderedLayer = baseNode->renderedLayer.data();
    boundLayer = baseNode->boundLayer.data();
    for (const cBaseNodeSG::ptr_t& node : clippedNodes)
        node->RebindLayer(root);
}

void cClippingMaskSG::Setup(const PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
                            cBaseNodeSG* previous, int)
{
    if (previous == this) {
        baseNode->Setup(format, size, profile, baseNode.get(), 0);
        for (const cBaseNodeSG::ptr_t& node : clippedNodes)
            node->Setup(format, size, profile, node.get(), 0);
        return;
    }
    if (auto* old = dynamic_cast<cClippingMaskSG*>(previous)) {
        cBaseNodeSG* oldBase = old->baseNode.get();
        const bool sameBase = oldBase && oldBase->layerId == baseNode->layerId && oldBase->kind == baseNode->kind;
        baseNode->Setup(format, size, profile, sameBase ? oldBase : nullptr, 0);
        for (size_t i = 0; i < clippedNodes.size(); ++i) {
            cBaseNodeSG* match = nullptr;
            int shift = 0;
            for (size_t j = 0; j < old->clippedNodes.size(); ++j)
                if (old->clippedNodes[j]->layerId == clippedNodes[i]->layerId) {
                    if (old->clippedNodes[j]->kind == clippedNodes[i]->kind) {
                        match = old->clippedNodes[j].get();
                        shift = int(i) - int(j);
                    }
                    break;
                }
            clippedNodes[i]->Setup(format, size, profile, match, shift);
        }
        output.Swap(old->output);
        std::swap(visible, old->visible);
        return;
    }
    baseNode->Setup(format, size, profile, nullptr, 0);
    for (const cBaseNodeSG::ptr_t& node : clippedNodes)
        node->Setup(format, size, profile, nullptr, 0);
    boundLayer = baseNode->boundLayer.data();
    Bind(format, size, profile);
}

void cClippingMaskSG::Update(Regions& changed, bool visibleNow, bool first, bool* restartHere)
{
    resumeIndex = -1;
    bool baseRestart = false;
    // The base's changes are the stack's too: a new blend mode or opacity of
    // the base leaves the base's own output clean, but it changes how the
    // base lies in the stack's buffer.
    Regions baseChanged;
    baseNode->Update(baseChanged, visibleNow, first, &baseRestart);
    changed.unite(baseChanged);
    visible = baseNode->visible;

    Regions local = baseChanged;
    if (!baseNode->output.IsEmpty())
        local.unite(baseNode->output.GetLevel(0).dirty);
    Layer* base = baseNode->boundLayer.data();
    const bool clippedVisible = visibleNow && base && (base->flags & Layer::Flag_Visible);
    for (size_t i = 0; i < clippedNodes.size(); ++i) {
        bool restart = false;
        clippedNodes[i]->Update(local, clippedVisible, i == 0, &restart);
        if (restart)
            resumeIndex = int(i);
    }
    const ChannelId maskIds[2] = {ChannelId_Mask, ChannelId_VMask};
    for (ChannelId id : maskIds)
        if ((local.mask() & channelBit(id)) && !local.region(id).isEmpty())
            local.addRegion(ChannelId_Alpha, local.region(id));
    output.UpdateFrom(local);
    changed.unite(local);
    if (restartHere)
        *restartHere = false;
}

IRect cClippingMaskSG::ExpandForEffects(int level, const IRect& request, IRect& area)
{
    if (!visible)
        return area;
    baseNode->ExpandForEffects(level, request, area);
    for (const cBaseNodeSG::ptr_t& node : clippedNodes)
        node->ExpandForEffects(level, request, area);
    return area;
}

void cClippingMaskSG::Render(GPU::PyramidCache::Level& target, const Regions& requested, bool first, IRect& done,
                             const int* cancel, ScratchPool& context)
{
    if (!visible || output.IsEmpty())
        return;
    const int level = std::max(0, target.index);
    if (level >= output.GetLevelCount())
        return;
    GPU::PyramidCache::Level& own = output.GetLevel(level);

    ChannelRegions work = own.dirty;
    work.intersect(requested);
    const std::uint32_t all = AllOutputChannels();
    work.add(all, MergeMaskedChangeRegions(work));
    own.plane.fillRegions(work, nullptr, PixelFormat(all, own.plane.commonType()));

    // The base goes into the stack's buffer under its own mode at full
    // opacity and without its masks: its opacity and masks are the whole
    // stack's, applied once, after the clipped layers (below and in the
    // final composite). The clipped layers mix with the base's own pixels.
    IRect bounds;
    const bool swapped = bool(baseNode->combiner);
    if (swapped) {
        if (!baseInStack)
            baseInStack = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
        baseInStack->SetMode(baseNode->combiner->GetMode());
        baseInStack->SetOpacity(1.0f);
        std::swap(baseNode->combiner, baseInStack);
    }
    const bool maskOn = baseNode->blendThroughMask, vmaskOn = baseNode->blendThroughVMask;
    baseNode->blendThroughMask = baseNode->blendThroughVMask = false;
    baseNode->Render(own, work, first, bounds, cancel, context);
    baseNode->blendThroughMask = maskOn;
    baseNode->blendThroughVMask = vmaskOn;
    if (swapped)
        std::swap(baseNode->combiner, baseInStack);
    if (IsCancelled(cancel))
        return;
    // The masks that apply at this level, as the base's own render takes
    // them.
    const IRect maskRect = ScaledOrEmpty(baseNode->maskBounds, level);
    const IRect vmaskRect = ScaledOrEmpty(baseNode->vmaskBounds, level);
    const bool withMask = maskOn && !maskRect.isEmpty() && baseNode->maskCache.levelCount() > level;
    const bool withVMask = vmaskOn && !vmaskRect.isEmpty() && baseNode->vmaskCache.levelCount() > level;
    IRect baseBounds = bounds;
    if (withMask && !baseBounds.isEmpty())
        baseBounds = baseBounds.intersected(maskRect);
    if (withVMask && !baseBounds.isEmpty())
        baseBounds = baseBounds.intersected(vmaskRect);

    size_t start = 0;
    if (resumeIndex >= 0 && size_t(resumeIndex) < clippedNodes.size() &&
        AnchorIsCurrent(clippedNodes[size_t(resumeIndex)].get(), level, work))
        start = size_t(resumeIndex);
    for (size_t j = start; j < clippedNodes.size(); ++j) {
        if (IsCancelled(cancel))
            return;
        clippedNodes[j]->Render(own, work, j == start && start > 0, bounds, cancel, context);
    }
    if (IsCancelled(cancel))
        return;

    // Clip to the base: the stack's alpha becomes the base's own alpha times
    // its masks. The clipped layers change the colour inside the base and
    // never its coverage; multiplying the stack's alpha instead would count
    // the base's transparency twice.
    if ((work.mask() & kAlphaBit) && !work.region(ChannelId_Alpha).isEmpty()) {
        const RectRegion& alphaArea = work.region(ChannelId_Alpha);
        DataChannel* alpha = own.plane.channelForWrite(ChannelId_Alpha);
        const DataChannel* baseAlpha = nullptr;
        if (level < baseNode->output.GetLevelCount())
            baseAlpha = baseNode->output.GetLevel(level).plane.channel(ChannelId_Alpha);
        if (alpha && baseAlpha) {
            alpha->copyRegionFrom(alphaArea, *baseAlpha, IPoint(0, 0));
            const DataChannel* m =
                withMask ? baseNode->maskCache.level(level).update(alphaArea, kMaskBit).channel(ChannelId_Mask)
                         : nullptr;
            const DataChannel* v =
                withVMask ? baseNode->vmaskCache.level(level).update(alphaArea, kVMaskBit).channel(ChannelId_VMask)
                          : nullptr;
            sProcessingTarget t;
            t.channel = alpha;
            t.region = alphaArea;
            t.fillOutside = true;
            t.fillValue = 0;
            const sProcessingSource a{alpha, {0, 0}};
            if (m && v) {
                auto p = DataStorage::createDataProcessing_mul3(alpha->type(), alpha->type(), m->type(), v->type());
                DataStorage::applyProcessing3(p.get(), t, a, sProcessingSource{m, {0, 0}},
                                              sProcessingSource{v, {0, 0}});
            } else if (const DataChannel* one = m ? m : v) {
                auto p = DataStorage::createDataProcessing_mul(alpha->type(), alpha->type(), one->type());
                DataStorage::applyProcessing2(p.get(), t, a, sProcessingSource{one, {0, 0}});
            }
        }
        if (IsCancelled(cancel))
            return;
    }
    // The stack never reaches past its base, whether or not the clip was
    // redone in this pass: a re-render that only composites must cover the
    // same area as the render that filled the buffer.
    if (!bounds.isEmpty())
        bounds = bounds.intersected(baseBounds);
    own.dirty.subtract(work);

    RectRegion area = MergeMaskedChangeRegions(requested);
    area.intersect(bounds);
    const std::uint32_t channels = requested.mask();
    if (!area.isEmpty() && channels && combiner->GetOpacity() > 0.0f && baseNode->combiner) {
        std::swap(baseNode->combiner, combiner);
        combiner->Combine(target.plane, area, channels, own.plane, own.plane.channelForWrite(ChannelId_Alpha), 1.0f,
                          IPoint(0, 0), false, &context, true);
        std::swap(baseNode->combiner, combiner);
    }
    if (!bounds.isEmpty())
        done = done.united(bounds);
}

} // namespace Ilvex::Document::Detail
