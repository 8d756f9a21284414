/*
 * Renders an adjustment layer as a cached copy of the composite below it, adjusted and then
 * combined back onto that composite. Setup either creates the output levels or takes over a
 * previous node's caches, and invalidates them when the adjustment differs. Update then copies the
 * layer's settings into members and turns changes from below into dirty regions. Render reads
 * those members, refreshes the dirty part of one level, and composites. The dirty record of each
 * level links the two: it shrinks only when a refresh has run to its end, so Update must come
 * before Render.
 */
#include "document/scene/nodes/AdjustNode.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/layers/AdjustLayer.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve.h"
#include "datastorage/kernels/mul3/DataProcessing_mul3.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "cmm/profile/Profile.h"

#include <algorithm>

namespace Ilvex::Document::Detail {

namespace {

using DataStorage::ChannelRegions;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

// Gives a borrowed pointer, still owned by the layer. A null layer and a layer of another kind
// both yield null, because qobject_cast passes null through.
Adjustment* adjustmentOf(Layer* layer)
{
    auto* adjust = qobject_cast<AdjustLayer*>(layer);
    return adjust ? adjust->adjustment.get() : nullptr;
}

} // namespace

cAdjustLayerSG::cAdjustLayerSG(int parentId_, int layerId_, Layer* layer)
    : cBaseNodeSG(Kind_Adjust, parentId_, layerId_, layer)
{
}

cAdjustLayerSG::~cAdjustLayerSG()
{
    precalc.Clear();
    workingCache.Clear();
    adjustment.reset();
}

void cAdjustLayerSG::FillOpaqueExtra()
{
    for (int i = 0; i < output.GetLevelCount(); ++i) {
        GPU::PyramidCache::Level& level = output.GetLevel(i);
        if (!level.plane.channel(ChannelId_Extra))
            continue;
        const ISize s = level.plane.size();
        const std::uint8_t full = 255;
        level.plane.fillRect(IRect(0, 0, s.width, s.height), &full,
                             PixelFormat(kExtraBit, DataStorage::ChannelType_UInt8));
        // Render strips the extra bit from its work and so would never clear it; left dirty here,
        // it would stay dirty for good.
        level.dirty.clear(kExtraBit);
    }
}

void cAdjustLayerSG::Setup(const DataStorage::PixelFormat& format, const ISize& size,
                           const DataStorage::ProfilePtr& profile, cBaseNodeSG* previous, int indexShift)
{
    // With no previous node the format is built from scratch. The extra channel takes the type of
    // alpha, since Render exchanges those two channels, and falls back to the common type when the
    // format has no alpha.
    if (!previous) {
        PixelFormat own = format;
        const Adjustment* a = adjustmentOf(boundLayer.data());
        if (!(a && a->AffectsAlpha()) && own.indexOf(ChannelId_Extra) < 0) {
            const int alpha = own.indexOf(ChannelId_Alpha);
            own.append(ChannelId_Extra, alpha >= 0 ? own.entry(alpha).type : format.commonType());
        }
        Bind(own, size, profile);
        FillOpaqueExtra();
        return;
    }
    if (previous != this)
        SwapCaches(*previous);
    const int result = CompareLayerVersions(previous, indexShift != 0);
    if (result == 0) {
        // When the node is set up again from itself, boundLayer already supplies the new side of
        // the comparison, so the old side has to come from renderedLayer.
        Layer* before = previous == this ? renderedLayer.data() : previous->boundLayer.data();
        const Adjustment* old = adjustmentOf(before);
        const Adjustment* now = adjustmentOf(boundLayer.data());
        // Pointer equality also covers two missing adjustments. If just one is missing, the test
        // fails and everything is rendered again.
        if (old == now || (old && now && now->IsEqual(*old)))
            return;
        InvalidateAll();
    } else if (indexShift != 0 && result == -1) {
        InvalidateAll();
    }
}

void cAdjustLayerSG::SwapCaches(cBaseNodeSG& other)
{
    // The adjustment pointer is not exchanged, because Update fetches it from the layer anyway. A
    // node of another kind gets the base exchange alone.
    cBaseNodeSG::SwapCaches(other);
    if (auto* node = dynamic_cast<cAdjustLayerSG*>(&other)) {
        workingCache.Swap(node->workingCache);
        precalc.swap(node->precalc);
    }
}

void cAdjustLayerSG::Update(Regions& changed, bool visibleNow, bool, bool*)
{
    Layer* layer = boundLayer.data();
    auto* adjustLayer = qobject_cast<AdjustLayer*>(layer);
    adjustment = adjustLayer ? adjustLayer->adjustment : Adjustment::ptr_t();
    combiner = layer ? layer->combiner : Scriptable::ptr<LayerCombiner>();
    // An identity filter is stored as null, so Render skips the filter step with a plain pointer
    // test.
    filter = layer && layer->combinerFilter && !layer->combinerFilter->IsIdentity() ? layer->combinerFilter
                                                                                   : LayerCombinerFilter::ptr_t();
    const std::uint32_t bits = layer ? layer->blendChannels : 0u;
    // The two mask bits travel in the same word as the blend channels. They are split off here so
    // that blendChannels can be handed to the combiner as pure channel bits.
    blendThroughMask = bits & kMaskBit;
    blendThroughVMask = bits & kVMaskBit;
    blendChannels = bits & ~(kMaskBit | kVMaskBit);

    // What changed below the layer is what changes in the node's output.
    Regions local = changed;
    UpdateMaskCaches(dirty);
    // The node covers the whole area only while changes are propagated; the bounds go back to
    // empty at the end, as it has no pixels of its own.
    sourceBounds = WholeArea();
    local.unite(dirty);
    dirty = Regions();

    if (!local.isEmpty() && adjustment && !output.IsEmpty()) {
        const std::uint32_t all = AllOutputChannels();
        std::uint32_t channels = all;
        ChannelType type = output.GetLevel(0).plane.commonType();
        DataStorage::ProfilePtr profile = output.GetProfile();
        // The three arguments go in with the document's values and may come back changed.
        // Comparing them afterwards shows whether the adjustment wants another format.
        adjustment->SelectWorkingFormat(channels, type, profile);
        // A change anywhere reaches the adjusted colours over the union of
        // the changed areas when the adjustment is not pointwise per channel,
        // when it works through another format, or when alpha changed.
        if (adjustment->AlwaysInvalidate() || channels != all || (local.mask() & kAlphaBit)) {
            // For example, with colour channels 0x1c, a change in bit 0x4 alone becomes a change
            // in 0x4, 0x8 and 0x10 over the merged area. Alpha joins only if the adjustment writes
            // it.
            const std::uint32_t widen = (all & kColorBits) | (adjustment->AffectsAlpha() ? kAlphaBit : 0u);
            local.add(widen, MergeMaskedChangeRegions(local));
        }
    }
    PropagateChanges(changed, local, visibleNow);
    sourceBounds = IRect(0, 0, 0, 0);
}

void cAdjustLayerSG::Render(GPU::PyramidCache::Level& target, const Regions& requested, bool, IRect& done,
                            const int* cancel, ScratchPool& context)
{
    // Returning here leaves the target as the layers below made it, so a hidden layer or one
    // without an adjustment has no effect.
    if (!visible || !adjustment || output.IsEmpty())
        return;
    const int n = std::max(0, target.index);
    if (n >= output.GetLevelCount())
        return;
    GPU::PyramidCache::Level& own = output.GetLevel(n);
    PixelPlane& out = own.plane;

    const IRect mb = ScaledOrEmpty(maskBounds, n);
    const IRect vb = ScaledOrEmpty(vmaskBounds, n);
    Regions request = requested;
    // An enabled mask with empty bounds empties the request, so nothing is refreshed or
    // composited.
    if (blendThroughMask)
        request.intersect(mb);
    if (blendThroughVMask)
        request.intersect(vb);
    const bool maskOn = blendThroughMask && !mb.isEmpty() && maskCache.levelCount() > n;
    const bool vmaskOn = blendThroughVMask && !vb.isEmpty() && vmaskCache.levelCount() > n;

    // Only what is both stale and asked for is recomputed; stale areas outside the request stay
    // dirty for a later call.
    Regions work = own.dirty;
    work.intersect(request);
    work.clear(kExtraBit);
    if (!work.isEmpty()) {
        RectRegion alphaArea;
        if (work.mask() & kAlphaBit)
            alphaArea = work.region(ChannelId_Alpha);
        if (!alphaArea.isEmpty() && (maskOn || vmaskOn)) {
            // Masked alpha is computed as a product instead of copied, so it leaves the work set;
            // otherwise the copy below would overwrite it. Half backdrop coverage under a half
            // mask gives a quarter.
            work.clear(kAlphaBit);
            const DataChannel* backdropAlpha = target.plane.channel(ChannelId_Alpha);
            DataChannel* outAlpha = out.channelForWrite(ChannelId_Alpha);
            if (backdropAlpha && outAlpha) {
                DataStorage::sProcessingTarget t;
                t.channel = outAlpha;
                t.region = alphaArea;
                t.fillOutside = true;
                t.fillValue = 0;
                const DataChannel* m =
                    maskOn ? maskCache.level(n).update(alphaArea, kMaskBit).channel(ChannelId_Mask) : nullptr;
                const DataChannel* v =
                    vmaskOn ? vmaskCache.level(n).update(alphaArea, kVMaskBit).channel(ChannelId_VMask) : nullptr;
                if (m && v) {
                    auto p = DataStorage::createDataProcessing_mul3(outAlpha->type(), backdropAlpha->type(),
                                                                    m->type(), v->type());
                    if (p)
                        DataStorage::applyProcessing3(*p, t, {backdropAlpha, IPoint(0, 0)}, {m, IPoint(0, 0)},
                                                      {v, IPoint(0, 0)});
                } else if (m || v) {
                    const DataChannel* one = m ? m : v;
                    auto p = DataStorage::createDataProcessing_mul(outAlpha->type(), backdropAlpha->type(),
                                                                   one->type());
                    if (p)
                        DataStorage::applyProcessing2(*p, t, {backdropAlpha, IPoint(0, 0)}, {one, IPoint(0, 0)});
                }
            }
        }

        out.copyRegionsFrom(work, target.plane, IPoint(0, 0));
        // Every cancelled exit comes before the dirty record is reduced, so a half-finished area
        // counts as stale and is redone from the backdrop next time.
        if (IsCancelled(cancel))
            return;
        if (combiner && combiner->GetMode() == kDissolveMode && !alphaArea.isEmpty()) {
            if (DataChannel* alpha = out.channelForWrite(ChannelId_Alpha)) {
                auto p = DataStorage::createDataProcessing_alpha_dissolve(alpha->type(), alpha->type(), 0);
                if (p) {
                    p->setParameter(combiner->GetOpacity());
                    DataStorage::sProcessingTarget t;
                    t.channel = alpha;
                    t.region = alphaArea;
                    t.fillOutside = true;
                    t.fillValue = 0;
                    DataStorage::applyProcessing1(*p, t, {alpha, IPoint(0, 0)});
                }
            }
            if (IsCancelled(cancel))
                return;
        }
        if (filter) {
            const RectRegion colour = work.united(kColorBits);
            DataChannel* alpha = out.channelForWrite(ChannelId_Alpha);
            // This runs before Process, while the colours just copied are still those of the
            // backdrop.
            if (alpha && !colour.isEmpty())
                filter->Apply(*alpha, colour, out, IPoint(0, 0), target.plane, IPoint(0, 0));
            if (IsCancelled(cancel))
                return;
        }
        // Alpha goes back into the set so that the adjustment sees its area and the final
        // subtraction marks it as done.
        if (!(work.mask() & kAlphaBit) && !alphaArea.isEmpty())
            work.setRegion(ChannelId_Alpha, alphaArea);

        const std::uint32_t all = AllOutputChannels();
        std::uint32_t channels = all;
        ChannelType type = out.commonType();
        DataStorage::ProfilePtr profile = out.profile();
        adjustment->SelectWorkingFormat(channels, type, profile);
        if (type == out.commonType() && channels == all && profile.get() == out.profile().get()) {
            // The adjustment works directly in the output here, so levels kept from an earlier
            // working format are released.
            if (!workingCache.IsEmpty())
                workingCache.Clear();
            if (IsCancelled(cancel))
                return;
            adjustment->Process(out, out, work, n, nullptr, &precalc);
        } else {
            const ISize size0 = output.GetLevel(0).plane.size();
            bool rebuild = workingCache.IsEmpty();
            if (!rebuild) {
                const PixelPlane& w0 = workingCache.GetLevel(0).plane;
                // A different size, type or channel set needs new levels. A change of profile
                // alone keeps them and just replaces the profile.
                rebuild = w0.size() != size0 || w0.commonType() != type || w0.channelMask() != channels;
            }
            if (rebuild) {
                GPU::PyramidCache fresh(channels, type, size0, profile, CacheLimit);
                workingCache.Swap(fresh);
            } else if (workingCache.GetProfile().get() != profile.get()) {
                workingCache.SetProfile(profile);
            }
            if (n >= workingCache.GetLevelCount())
                return;
            PixelPlane& working = workingCache.GetLevel(n).plane;
            // With equal channel sets each channel keeps its own region. With different sets no
            // channel maps to a single other one, so the merged area is converted across all
            // channels.
            if (channels == all) {
                working.copyRegionsFrom(work, out, IPoint(0, 0));
                if (IsCancelled(cancel))
                    return;
                adjustment->Process(working, working, work, n, nullptr, &precalc);
                if (IsCancelled(cancel))
                    return;
                out.copyRegionsFrom(work, working, IPoint(0, 0));
            } else {
                const RectRegion area = MergeMaskedChangeRegions(work);
                working.convertRegionFrom(out, area, IPoint(0, 0));
                if (IsCancelled(cancel))
                    return;
                adjustment->Process(working, working, ChannelRegions(working.channelMask(), area), n, nullptr,
                                    &precalc);
                if (IsCancelled(cancel))
                    return;
                // The conversion back rewrites every output channel in the area. If only bit 0x4
                // was stale in a 0x1c document, 0x8 and 0x10 are now fresh as well and are
                // recorded so.
                work.add(all, area);
                out.convertRegionFrom(working, area, IPoint(0, 0));
            }
        }
        if (IsCancelled(cancel))
            return;
        own.dirty.subtract(work);
    }

    // Composite over what the layers below covered in this pass.
    RectRegion area = MergeMaskedChangeRegions(request);
    // This part runs even when nothing was stale: the cached output still has to be combined with
    // the target handed in for this pass.
    area.intersect(done);
    if (area.isEmpty() || !combiner)
        return;
    const bool affectsAlpha = adjustment->AffectsAlpha();
    std::uint32_t channels = blendChannels & requested.mask();
    if (!affectsAlpha)
        channels &= ~kAlphaBit;
    // Written as a negated comparison, the test also rejects an opacity that is not a number.
    if (!(combiner->GetOpacity() > 0.0f) || channels == 0)
        return;
    // The layer alpha is picked before the exchange below: afterwards the
    // output's extra channel holds the backdrop's real alpha.
    const bool opaqueLayer = !affectsAlpha && !maskOn && !vmaskOn;
    // Without masks the full-coverage extra channel serves as layer alpha; with a mask it is the
    // product computed above.
    DataChannel* layerAlpha = out.channelForWrite(opaqueLayer ? ChannelId_Extra : ChannelId_Alpha);
    if (!layerAlpha)
        return;
    const bool exchange = !affectsAlpha && out.channel(ChannelId_Extra) && target.plane.channel(ChannelId_Alpha);
    if (exchange)
        target.plane.swapChannels(ChannelId_Alpha, out, ChannelId_Extra);
    combiner->Combine(target.plane, area, channels, out, layerAlpha, 1.0f, IPoint(0, 0), false, &context, true);
    // Undoes the exchange, giving the target its real alpha back and the output its full coverage.
    // No return may be placed between the two swaps.
    if (exchange)
        target.plane.swapChannels(ChannelId_Alpha, out, ChannelId_Extra);
}

} // namespace Ilvex::Document::Detail
