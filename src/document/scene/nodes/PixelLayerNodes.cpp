/*
 * Keeps a pixel layer's output cache current and composites it onto the backdrop in three phases.
 * Setup adopts the previous node's caches and marks the tiles whose pixels differ, Update pulls
 * the layer's options, masks and pixels in and reports what changed, and Render rebuilds the dirty
 * part of one level and combines it with the target. They build on each other in that order:
 * Render relies on the dirty regions and the sourceDeferred flag the other two leave. A layer that
 * needs no processing skips the source cache; its pixels are copied in just before they are
 * combined and dropped afterwards.
 */
#include "document/scene/nodes/PixelLayerNodes.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/layers/Layer.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve.h"
#include "datastorage/kernels/mul3/DataProcessing_mul3.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::Detail {

namespace {

using DataStorage::ChannelRegions;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

// The channels of a layer's pixels the source cache holds.
constexpr std::uint32_t kPixelChannels = 0x3fffeu & ~(kMaskBit | kVMaskBit | kExtraBit);

} // namespace

cBaseRasterLayerSG::cBaseRasterLayerSG(int kind_, int parentId_, int layerId_, Layer* layer)
    : cBaseNodeSG(kind_, parentId_, layerId_, layer)
{
}

cBaseRasterLayerSG::~cBaseRasterLayerSG() = default;
cRasterLayerSG::~cRasterLayerSG() = default;
cTextLayerSG::~cTextLayerSG() = default;
cShapesLayerSG::~cShapesLayerSG() = default;
cTextOnPathLayerSG::~cTextOnPathLayerSG() = default;

// Setup and ReconcileExtra ask with false, so a disabled effect still keeps the channel allocated.
// Render asks with true, so the channel is filled only while such an effect is enabled.
bool cBaseRasterLayerSG::NeedsExtra(bool enabledOnly) const
{
    for (const cEffectNodeSG::ptr_t& node : effects[1])
        if (node->nodeFlag && (!enabledOnly || !node->disabled))
            return true;
    return false;
}

void cBaseRasterLayerSG::Setup(const DataStorage::PixelFormat& format, const ISize& size,
                               const DataStorage::ProfilePtr& profile, cBaseNodeSG* previous, int)
{
    SyncEffectNodes(format, size, profile, previous);
    if (!previous) {
        PixelFormat withExtra = format;
        if (NeedsExtra(false) && format.indexOf(ChannelId_Extra) < 0)
            withExtra.append(ChannelId_Extra, AlphaTypeOf(format));
        Bind(withExtra, size, profile);
        return;
    }
    // A node that survived is its own previous and already owns the caches, so there is nothing to
    // swap.
    if (previous != this)
        SwapCaches(*previous);
    ComparePixels(previous);
    ReconcileExtra(format);
}

// Adopted caches have the channel set that suited the earlier effects. Extra is added or removed
// in place, so no new Bind is needed when an effect comes or goes.
void cBaseRasterLayerSG::ReconcileExtra(const DataStorage::PixelFormat& format)
{
    if (output.IsEmpty())
        return;
    const bool needed = NeedsExtra(false);
    const bool present = output.GetLevel(0).plane.hasChannel(ChannelId_Extra);
    if (needed == present)
        return;
    fullMask = AllOutputChannels();
    if (present)
        output.RemoveChannel(ChannelId_Extra);
    else
        output.FillChannel(ChannelId_Extra, AlphaTypeOf(format));
}

void cBaseRasterLayerSG::ComparePixels(cBaseNodeSG* previous)
{
    if (CompareLayerVersions(previous, false) != 0)
        return;
    Layer* now = boundLayer.data();
    // A surviving node is already bound to the new version, so its boundLayer would be compared
    // with itself; the version it last rendered is in renderedLayer.
    Layer* before = previous == this ? renderedLayer.data() : previous->boundLayer.data();
    if (!now || !before)
        return;
    const PixelPlane* newer = now->GetPixels();
    const PixelPlane* older = before->GetPixels();
    if (newer == older)
        return;
    // Tiles can be compared only between two planes of equal size. If one is missing or the sizes
    // differ, everything is redone.
    if (!newer || !older || newer->size() != older->size()) {
        InvalidateAll();
        return;
    }
    // Rounded down, not towards zero: x = -0.5 gives -1, where a plain cast would give 0. Render
    // places the pixels with the same rule, so the dirty tiles match the pixels it copies.
    const IPoint pos(int(std::floor(now->position.x)), int(std::floor(now->position.y)));
    const IRect whole = WholeArea();
    for (int id = 1; id <= 30; ++id) {
        const DataChannel* a = newer->channel(ChannelId(id));
        if (!a)
            continue;
        const DataChannel* b = older->channel(ChannelId(id));
        RectRegion tiles;
        if (b) {
            a->diffTiles(*b, tiles);
        } else {
            // A channel the older version did not have counts as changed over the whole plane.
            tiles.add(IRect(0, 0, newer->width(), newer->height()));
        }
        if (tiles.isEmpty())
            continue;
        if (pos.x != 0 || pos.y != 0)
            tiles.offset(pos);
        // The tiles are now in document coordinates; parts of the layer beyond the document are
        // cut off before they are recorded.
        tiles.intersect(whole);
        if (!tiles.isEmpty())
            dirty.addRegion(ChannelId(id), tiles);
    }
}

void cBaseRasterLayerSG::Update(Regions& changed, bool visibleNow, bool, bool*)
{
    Layer* layer = boundLayer.data();
    if (!layer)
        return;
    combiner = layer->combiner;
    LayerCombinerFilter::ptr_t f = layer->combinerFilter;
    // An identity filter is dropped, so the tests of filter here and in Render skip Blend If.
    // Keeping it would also prevent the source from being deferred.
    if (f && f->IsIdentity())
        f.reset();
    filter = f;
    const std::uint32_t blend = layer->blendChannels;
    // The two mask bits tell whether each mask takes part in blending. They are split off because
    // Render uses the remaining bits as the set of channels to combine.
    blendThroughMask = (blend & kMaskBit) != 0;
    blendThroughVMask = (blend & kVMaskBit) != 0;
    blendChannels = blend & ~(kMaskBit | kVMaskBit);

    Regions local;
    UpdateMaskCaches(local);
    // Nothing is done to the copy of the pixels (no mask, Blend If,
    // dissolve or effect): a single pass combines them from the layer.
    const bool deferred = sourceDeferred;
    sourceDeferred = singlePass && maskBounds.isEmpty() && vmaskBounds.isEmpty() && !filter &&
                     !(combiner && combiner->GetMode() == kDissolveMode) && effects[0].empty() &&
                     effects[1].empty() && effects[2].empty();
    // The cache was not kept up while the source was deferred, so leaving that state marks the
    // whole area dirty. This has to happen before UpdateSourceCache, which would otherwise see
    // only the latest changes.
    if (deferred && !sourceDeferred)
        dirty.add(kPixelChannels, WholeArea());
    // A layer without pixels is passed on as an empty plane, because UpdateSourceCache is given a
    // reference.
    static const PixelPlane kNoPixels;
    const PixelPlane* pixels = layer->GetPixels();
    UpdateSourceCache(pixels ? *pixels : kNoPixels, local);
    PropagateChanges(changed, local, visibleNow);

    // With Blend If the layer's alpha follows its colour, so a colour change
    // changes the contribution's alpha (and so every colour channel) too.
    if (filter && visible && !changed.colorRegion().isEmpty()) {
        // Alpha takes in the colour region first, and its widened region then goes to the colour
        // channels. A change in red alone is thus reported for alpha, green and blue too.
        changed.addRegion(ChannelId_Alpha, changed.colorRegion());
        changed.add(AllOutputChannels() & kColorBits, changed.region(ChannelId_Alpha));
    }
}

void cBaseRasterLayerSG::Render(GPU::PyramidCache::Level& target, const Regions& requested, bool, IRect& done,
                                const int* cancel, ScratchPool& context)
{
    if (!visible || output.IsEmpty())
        return;
    const int n = target.index < 0 ? 0 : target.index;
    Layer* const layer = boundLayer.data();
    const PixelPlane* const pixels = layer ? layer->GetPixels() : nullptr;
    const IPoint pos = layer ? IPoint(int(std::floor(layer->position.x)), int(std::floor(layer->position.y)))
                             : IPoint(0, 0);
    if (sourceDeferred && (n != 0 || !pixels)) {
        // A smaller level is made from level 0: the cache is written now.
        sourceDeferred = false;
        const PixelPlane& out0 = output.GetLevel(0).plane;
        sourceCache.Prepare(out0.pixelFormat(kPixelChannels), out0.size(), output.GetProfile());
        PixelPlane& level0 = sourceCache.level(0).plane();
        Regions all;
        all.add(level0.channelMask(kPixelChannels), sourceBounds);
        if (pixels)
            level0.copyRegionsFrom(all, *pixels, pos);
        sourceCache.invalidate(all, true);
    }
    // A level that the output or the source cache does not have is skipped. A deferred layer has
    // no cache level to check, and it gets this far only at level 0.
    if ((sourceCache.levelCount() == 0 && !sourceDeferred) || n >= output.GetLevelCount() ||
        (!sourceDeferred && n >= sourceCache.levelCount()))
        return;
    GPU::PyramidCache::Level& own = output.GetLevel(n);

    const IRect maskRect = ScaledOrEmpty(maskBounds, n);
    const IRect vmaskRect = ScaledOrEmpty(vmaskBounds, n);
    IRect source = ScaledOrEmpty(sourceBounds, n);
    // A mask counts only if its blend bit is set, its bounds at this level are not empty and its
    // cache reaches level n.
    const bool maskOn = blendThroughMask && !maskRect.isEmpty() && maskCache.levelCount() > n;
    const bool vmaskOn = blendThroughVMask && !vmaskRect.isEmpty() && vmaskCache.levelCount() > n;
    // The masks limit where the layer composites whatever channels are
    // redone in this pass; the narrowing stays local to the pass.
    if (maskOn && !source.isEmpty())
        source = source.intersected(maskRect);
    if (vmaskOn && !source.isEmpty())
        source = source.intersected(vmaskRect);

    // Only what is both dirty and requested is redone. Extra is left out because the source cache
    // does not hold it; it is copied from the finished alpha further down.
    Regions work = own.dirty;
    work.intersect(requested);
    work.clear(kExtraBit | kMaskBit | kVMaskBit);

    // Blend If reads this layer's colour: where colour is redone the alpha
    // must be derived afresh from the source, or it would be filtered twice.
    if (filter && !work.colorRegion().isEmpty())
        work.addRegion(ChannelId_Alpha, work.colorRegion());

    // Kept apart from work: alpha leaves work when masks apply, but the dissolve, Blend If and
    // Extra steps still need its area.
    RectRegion alphaArea;
    if (work.mask() & kAlphaBit)
        alphaArea = work.region(ChannelId_Alpha);

    PixelPlane& out = own.plane;
    bool alphaTaken = false;
    if (!work.isEmpty() && !sourceDeferred) {
        // The source is brought up to date while work still contains alpha, because the mask
        // product reads the source alpha. The bit is cleared after that, so the plain copy below
        // cannot overwrite the product.
        const PixelPlane& levelSource = sourceCache.level(n).update(work);
        if (!alphaArea.isEmpty() && (maskOn || vmaskOn)) {
            alphaTaken = true;
            work.clear(kAlphaBit);
            const DataChannel* m = maskOn ? maskCache.level(n).update(alphaArea, kMaskBit).channel(ChannelId_Mask)
                                          : nullptr;
            const DataChannel* v =
                vmaskOn ? vmaskCache.level(n).update(alphaArea, kVMaskBit).channel(ChannelId_VMask) : nullptr;
            DataChannel* alpha = out.channelForWrite(ChannelId_Alpha);
            const DataChannel* srcAlpha = levelSource.channel(ChannelId_Alpha);
            if (alpha && srcAlpha) {
                DataStorage::sProcessingTarget t;
                t.channel = alpha;
                t.region = alphaArea;
                t.fillOutside = true;
                t.fillValue = 0;
                const DataStorage::sProcessingSource a{srcAlpha, {0, 0}};
                // With both masks the three factors are multiplied in one pass: alpha 0.8 with
                // masks 0.5 and 0.5 gives 0.2.
                if (m && v) {
                    auto p = DataStorage::createDataProcessing_mul3(alpha->type(), srcAlpha->type(), m->type(),
                                                                    v->type());
                    DataStorage::applyProcessing3(p.get(), t, a, DataStorage::sProcessingSource{m, {0, 0}},
                                                  DataStorage::sProcessingSource{v, {0, 0}});
                } else if (const DataChannel* one = m ? m : v) {
                    auto p = DataStorage::createDataProcessing_mul(alpha->type(), srcAlpha->type(), one->type());
                    DataStorage::applyProcessing2(p.get(), t, a, DataStorage::sProcessingSource{one, {0, 0}});
                }
            }
        }
        if (!work.isEmpty())
            out.copyRegionsFrom(work, levelSource, IPoint(0, 0));
        // Returning here, or at a later check ahead of own.dirty.subtract, leaves the regions
        // dirty, so the next render builds them again from the source.
        if (IsCancelled(cancel))
            return;

        if (combiner && combiner->GetMode() == kDissolveMode && !alphaArea.isEmpty())
            if (DataChannel* alpha = out.channelForWrite(ChannelId_Alpha)) {
                // Works in place on alpha that already includes the masks, with the combiner's
                // opacity as the parameter.
                auto p = DataStorage::createDataProcessing_alpha_dissolve(alpha->type(), alpha->type(), 0);
                p->setParameter(combiner->GetOpacity());
                DataStorage::sProcessingTarget t;
                t.channel = alpha;
                t.region = alphaArea;
                t.fillOutside = true;
                t.fillValue = 0;
                DataStorage::applyProcessing1(p.get(), t, DataStorage::sProcessingSource{alpha, {0, 0}});
            }
        if (IsCancelled(cancel))
            return;

        // The filter is given the target plane as the backdrop, so it has to run before this layer
        // draws its effects or pixels there.
        if (filter && !alphaArea.isEmpty())
            if (DataChannel* alpha = out.channelForWrite(ChannelId_Alpha))
                filter->Apply(*alpha, alphaArea, out, IPoint(0, 0), target.plane, IPoint(0, 0));
        if (IsCancelled(cancel))
            return;

        // Extra receives alpha as the masks, Dissolve and Blend If left it, so this copy must stay
        // the last of these steps.
        if (NeedsExtra(true) && !alphaArea.isEmpty() && out.hasChannel(ChannelId_Extra))
            if (DataChannel* extra = out.channelForWrite(ChannelId_Extra))
                extra->copyRegionFrom(alphaArea, *out.channel(ChannelId_Alpha), IPoint(0, 0));
    }

    const RectRegion requestedArea = MergeMaskedChangeRegions(requested);
    const IRect bounds(0, 0, out.width(), out.height());
    IRect effectArea = requestedArea.bounds().intersected(bounds);
    // Below full fill the inside effects keep their strength: they go over
    // the content once it is composited at its fill.
    const bool insideApart = InsideEffectsApart();
    const float scale = 1.0f / float(1 << n);
    // An effect that widens the layer's coverage (the colour stroke) drawn
    // into the layer's own pixels makes the layer composite beyond them, as
    // far as it reaches.
    if (!source.isEmpty() && NeedsExtra(true) && !insideApart) {
        IRect widened = source;
        for (const cEffectNodeSG::ptr_t& node : effects[1])
            if (node->IsEnabled() && node->nodeFlag && node->effect)
                widened = widened.united(node->effect->GetBounds(source, scale));
        source = widened.intersected(bounds);
    }
    // What this layer draws includes its effects' reach (a shadow or glow
    // beyond the layer's pixels): the composite clears only what was drawn
    // before, so an area left out here would keep the old effect under the
    // next render over a transparent backdrop.
    const IRect reach = EffectReach(source, scale, bounds);
    OpacityMix mix;
    BeginOpacityMix(mix, target, requested, reach);
    // Stages 0 and 1 normally run before the content is combined. When the inside effects are kept
    // apart, only stage 0 runs here and stage 1 follows Combine.
    RenderEffects(0, insideApart ? 0 : 1, target, requested, effectArea, cancel, context, mix.effectFactor);
    if (IsCancelled(cancel))
        return;

    // Alpha was taken out of work for the mask product but has been redone. Without putting it
    // back it would stay dirty and be rebuilt by each later render.
    if (alphaTaken)
        work.setRegion(ChannelId_Alpha, alphaArea);
    // The margin is taken out of work, so it stays dirty in this level and is redone next time.
    // Clearing it limits that to this render.
    if (!effectMargin.isEmpty()) {
        work.subtract(work.mask(), effectMargin);
        effectMargin.clear();
    }
    own.dirty.subtract(work);

    if (!source.isEmpty()) {
        RectRegion area = requestedArea;
        area.intersect(source);
        const std::uint32_t channels = blendChannels & requested.mask();
        if (!area.isEmpty() && combiner && combiner->GetOpacity() > 0.0f && channels != 0) {
            if (sourceDeferred) {
                // The layer's pixels where they are combined, on the
                // document's grid as the cache would hold them.
                Regions copy;
                copy.add(out.channelMask(kPixelChannels), area);
                // pixels cannot be null here: a layer without pixels has left the deferred state
                // near the top of this method.
                out.copyRegionsFrom(copy, *pixels, pos);
            }
            combiner->Combine(target.plane, area, channels, out, out.channelForWrite(ChannelId_Alpha),
                              mix.contentFactor, IPoint(0, 0), false, &context, mix.applyOpacity);
            // A fresh plane of the same format replaces the filled one, so a deferred layer keeps
            // no second copy of its pixels between renders.
            if (sourceDeferred)
                out = PixelPlane(out.pixelFormat(), out.size(), out.profile());
        }
    }

    if (insideApart)
        RenderEffects(1, 1, target, requested, effectArea, cancel, context, mix.effectFactor, true);
    RenderEffects(2, 2, target, requested, effectArea, cancel, context, mix.effectFactor);
    if (!EndOpacityMix(mix, target, cancel))
        return;

    // The area reported is the full reach with the effects, not the pixel bounds narrowed by the
    // masks.
    source = reach;
    if (!source.isEmpty())
        done = done.isEmpty() ? source : done.united(source);
}

} // namespace Ilvex::Document::Detail
