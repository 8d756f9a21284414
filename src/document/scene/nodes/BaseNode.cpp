/*
 * Holds the change tracking, the level 0 caches and the effect rendering that scene nodes build
 * on. A change starts as a difference found by CompareLayerVersions or as a direct invalidation,
 * and waits in dirty or in the full, reblend and rerender masks. UpdateMaskCaches and
 * UpdateSourceCache turn dirty into cached pixels, in that order, since the second empties dirty
 * altogether. PropagateChanges widens changes by the reach of the effects, records them in the
 * output pyramid and reports them to the parent. RenderEffects draws what is dirty at one level,
 * and BeginOpacityMix and EndOpacityMix bracket drawing whose opacity must cover layer and effects
 * together.
 */
#include "document/scene/nodes/BaseNode.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/objects/DocPath.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "cmm/profile/Profile.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::Detail {

namespace {

using DataStorage::ChannelRegions;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::ChannelType;
using DataStorage::ChannelType_UInt8;

// Bits 1 to 17 are set and bit 0 stays out, so a mask cut with this does not name channel id 0.
constexpr std::uint32_t kIds1To17 = 0x3fffeu;

// Rounds towards minus infinity, so a layer at -0.5 lands on pixel -1. A plain cast would give 0
// and shift layers that lie left of or above the origin.
IPoint floorPoint(const DPoint& p) { return IPoint(int(std::floor(p.x)), int(std::floor(p.y))); }

// The remainder test also holds for negative offsets: -128 % 64 is 0, while -10 % 64 is -10 and
// counts as unaligned.
bool isTileAligned(const IPoint& p) { return p.x % 64 == 0 && p.y % 64 == 0; }

// The effects of one stage, in the layer's order.
std::vector<LayerEffect*> stageEffects(const Layer* layer, int stage)
{
    // The pointers are borrowed from the layer and stay usable only while it keeps its effects. A
    // null layer gives an empty list, which SyncEffectNodes relies on when a node has no layer.
    std::vector<LayerEffect*> out;
    if (!layer)
        return out;
    for (const LayerEffect::ptr_t& e : layer->effects)
        if (e && e->GetStage() == stage)
            out.push_back(e.get());
    return out;
}

// The layer mask or the rasterised vector mask, with its floored offset and
// its content bounds in mask coordinates; null when the layer has none.
struct MaskSource {
    // Borrowed from the layer or its path, so a MaskSource must not outlive them.
    const DataChannel* channel = nullptr;
    IPoint offset{0, 0};
    IRect bounds{0, 0, 0, 0};
};

MaskSource maskSource(Layer* layer, ChannelId id)
{
    MaskSource m;
    if (!layer)
        return m;
    if (id == ChannelId_Mask) {
        if (!layer->mask)
            return m;
        m.channel = layer->mask.get();
        m.offset = floorPoint(layer->maskOffset);
        m.bounds = layer->GetMaskBounds();
    } else {
        if (!layer->vectorMask)
            return m;
        const DocPath::sDataHolder& data = layer->vectorMask->GetData();
        // An empty rasterised mask counts as no vector mask, so callers can get a null channel
        // although the layer has a path.
        if (data.mask.size().isEmpty())
            return m;
        m.channel = &data.mask;
        m.offset = floorPoint(data.position);
        m.bounds = layer->vectorMask->GetBounds();
    }
    return m;
}

// Cuts the requested channels down to those the plane has and does nothing when none is left.
// Where the plane reports no common type, the format names 8 bit.
void fillZero(PixelPlane& plane, const RectRegion& region, std::uint32_t bits)
{
    if (region.isEmpty())
        return;
    const PixelFormat format(bits & plane.channelMask(), plane.commonType() ? plane.commonType() : ChannelType_UInt8);
    if (format.count() == 0)
        return;
    plane.fillRegion(region, nullptr, format);
}

// Clears alpha in its own storage type. fillZero describes its channels by one common type, which
// does not fit a plane whose alpha is stored differently from its colours. A plane without alpha
// is left as it is.
void fillZeroAlphaPerChannelType(PixelPlane& plane, const RectRegion& region)
{
    const ChannelType t = plane.channelType(ChannelId_Alpha);
    if (region.isEmpty() || !t)
        return;
    plane.fillRegion(region, nullptr, PixelFormat(kAlphaBit, t));
}

// An empty rectangle gives an empty region, so old bounds that were reset to zero count as nothing
// to clear.
RectRegion regionOf(const IRect& r)
{
    RectRegion reg;
    if (!r.isEmpty())
        reg.add(r);
    return reg;
}

} // namespace

// Brings a full-size rectangle to a pyramid level, dividing by 1 << level. For coordinates from 0
// up it rounds outwards, so partly covered pixels stay in: at level 2 the span 5 to 9 becomes 5 /
// 4 = 1 to (9 + 3) / 4 = 3, which stands for 4 to 12 at full size.
IRect ScaleRectDown(const IRect& r, int level)
{
    if (level <= 0)
        return r;
    const int f = 1 << level;
    auto up = [](int v, int s) { return v >= 0 ? (v + s - 1) / s : -((-v) / s); };
    return IRect(r.left / f, r.top / f, up(r.right, f), up(r.bottom, f));
}

// Cannot restore what ScaleRectDown rounded: 5 to 9 comes back from level 2 as 4 to 12, so a
// caller may have to clip the result to the canvas.
IRect ScaleRectUp(const IRect& r, int level)
{
    if (level <= 0)
        return r;
    return IRect(r.left << level, r.top << level, r.right << level, r.bottom << level);
}

// An empty rectangle must not reach the rounding above: 5 to 5 at level 2 would become 1 to 2,
// which has an area.
IRect ScaledOrEmpty(const IRect& r, int level)
{
    return r.isEmpty() ? IRect(0, 0, 0, 0) : ScaleRectDown(r, level);
}

// A format without an alpha entry gives a negative index, and the common type is used then.
DataStorage::ChannelType AlphaTypeOf(const PixelFormat& format)
{
    const int i = format.indexOf(ChannelId_Alpha);
    return i >= 0 ? format.entry(i).type : format.commonType();
}

// Replaces the caller's channel and returns its address, so the result lives no longer than that
// channel. One value is set for each tile slot instead of writing single pixels.
const DataChannel* FullChannel(DataChannel& channel, const ISize& size)
{
    channel = DataChannel(size, DataStorage::ChannelType_UInt8);
    const std::uint8_t full = 255;
    for (int slot = 0; slot < channel.tileCount(); ++slot)
        channel.setTileValue(slot, &full);
    return &channel;
}

// Mixes other into target inside region by mask and opacity, first the colours and then alpha. It
// returns false when cancelled; the target may then hold finished channels beside untouched ones
// and must not be used as a result. An empty region still reports the cancel state.
bool MixPlanes(PixelPlane& target, const RectRegion& region, std::uint32_t colours, const PixelPlane& other,
               const DataChannel& mask, float opacity, const int* cancel, bool withAlpha)
{
    if (region.isEmpty())
        return !IsCancelled(cancel);
    // A plane without alpha is opaque: its colours weigh fully.
    DataChannel opaqueTarget, opaqueOther;
    // A substitute alpha is kept in opaqueTarget or opaqueOther outside the lambda, since the
    // returned pointer has to stay valid through the colour and alpha steps below.
    const auto alphaOf = [](const PixelPlane& plane, DataChannel& opaque) -> const DataChannel* {
        if (const DataChannel* a = plane.channel(ChannelId_Alpha))
            return a;
        opaque = DataChannel(plane.size(), plane.colorChannelType());
        DataStorage::fillRectMax(opaque, IRect(0, 0, plane.width(), plane.height()));
        return &opaque;
    };
    const DataChannel* targetAlpha = alphaOf(target, opaqueTarget);
    const DataChannel* otherAlpha = alphaOf(other, opaqueOther);
    // Ids 1 to 12 are handled as colour here. A channel that was not asked for, or that either
    // plane lacks, is left as it is.
    for (int id = 1; id <= 12; ++id) {
        if (IsCancelled(cancel))
            return false;
        if (!(colours & channelBit(ChannelId(id))) || !target.hasChannel(ChannelId(id)) ||
            !other.hasChannel(ChannelId(id)))
            continue;
        DataChannel* out = target.channelForWrite(ChannelId(id));
        auto p = DataStorage::createDataProcessing_ipol5(target.colorChannelType(), target.colorChannelType(),
                                                         other.colorChannelType(), mask.type());
        p->setParameter(opacity);
        DataStorage::sProcessingTarget t;
        t.channel = out;
        t.region = region;
        DataStorage::applyProcessing5(p.get(), t, DataStorage::sProcessingSource{out, {0, 0}},
                                      DataStorage::sProcessingSource{targetAlpha, {0, 0}},
                                      DataStorage::sProcessingSource{other.channel(ChannelId(id)), {0, 0}},
                                      DataStorage::sProcessingSource{otherAlpha, {0, 0}},
                                      DataStorage::sProcessingSource{&mask, {0, 0}});
    }
    // Alpha goes last because targetAlpha may be the very channel written here, and the colour
    // steps above must weigh by its old values.
    if (withAlpha && target.hasChannel(ChannelId_Alpha)) {
        DataChannel* alpha = target.channelForWrite(ChannelId_Alpha);
        auto p = DataStorage::createDataProcessing_ipol3(alpha->type(), alpha->type(), otherAlpha->type(),
                                                         mask.type());
        p->setParameter(opacity);
        DataStorage::sProcessingTarget t;
        t.channel = alpha;
        t.region = region;
        DataStorage::applyProcessing3(p.get(), t, DataStorage::sProcessingSource{alpha, {0, 0}},
                                      DataStorage::sProcessingSource{otherAlpha, {0, 0}},
                                      DataStorage::sProcessingSource{&mask, {0, 0}});
    }
    return !IsCancelled(cancel);
}

// PropagateChanges takes the combiner from the effect, so the combiner is let go first.
cEffectNodeSG::~cEffectNodeSG()
{
    effectCombiner.reset();
    effect.reset();
    cache.Clear();
}

// Both references start on the same layer. boundLayer is the version to show now and renderedLayer
// the one shown before; CompareLayerVersions reads the pair when a node is its own predecessor.
cBaseNodeSG::cBaseNodeSG(int kind_, int parentId_, int layerId_, Layer* layer)
    : kind(kind_), parentId(parentId_), layerId(layerId_), renderedLayer(layer), boundLayer(layer)
{
}

cBaseNodeSG::~cBaseNodeSG()
{
    filter.reset();
    combiner.reset();
}

// The full-size canvas of this node. It is empty until Bind has made an output pyramid, so marking
// the whole area before that marks nothing.
IRect cBaseNodeSG::WholeArea() const
{
    if (output.IsEmpty())
        return IRect(0, 0, 0, 0);
    const ISize s = output.GetLevel(0).plane.size();
    return IRect(0, 0, s.width, s.height);
}

// Leaves out the extra channel, which RenderEffects uses as a shape for the effects and not as
// picture content.
std::uint32_t cBaseNodeSG::AllOutputChannels() const
{
    if (output.IsEmpty())
        return 0;
    return output.GetLevel(0).plane.channelMask(kIds1To17) & ~kExtraBit;
}

// A node whose layer reference is null is not found even when the id matches, so a caller does not
// get a node without a layer.
cBaseNodeSG* cBaseNodeSG::FindNode(int id) { return (id == layerId && !boundLayer.isNull()) ? this : nullptr; }

// The area waits in dirty until UpdateMaskCaches or UpdateSourceCache takes it up.
bool cBaseNodeSG::InvalidateRect(std::uint32_t channels, const IRect& rect) { return dirty.add(channels, rect); }

bool cBaseNodeSG::InvalidateRegion(std::uint32_t channels, const RectRegion& region)
{
    return dirty.add(channels, region);
}

// Sorts a change by how much must be redone, for PropagateChanges to pick up. Rerender redoes the
// node's own output over the source bounds. Reblend leaves that output alone and just tells the
// parent, unless effects are enabled. Any other kind, pass-through included, redoes the whole
// area.
void cBaseNodeSG::MarkChanged(std::uint32_t channels, int changeKind)
{
    if (changeKind == Change_Rerender)
        rerenderMask |= channels;
    else if (changeKind == Change_Reblend)
        reblendMask |= channels;
    else
        fullMask |= channels;
}

// Makes the current version the one that the next comparison of this node with itself starts from.
void cBaseNodeSG::CommitLayer()
{
    if (renderedLayer.data() != boundLayer.data())
        renderedLayer = boundLayer.data();
}

// The order matters: the outgoing version has to reach renderedLayer before boundLayer moves to
// the layer now found under this id. Without a match boundLayer becomes null, and
// CompareLayerVersions then has no pair to compare.
void cBaseNodeSG::RebindLayer(const LayerGroup& root)
{
    renderedLayer = boundLayer.data();
    const Layer::ptr_t& found = root.FindLayer(layerId);
    boundLayer = found.get();
}

// Starts from nothing: a new output pyramid with everything dirty, including the mask channels the
// layer has. Pending change masks are dropped, because the dirty area already covers what they ask
// for.
void cBaseNodeSG::Bind(const DataStorage::PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile)
{
    if (renderedLayer.data() != boundLayer.data())
        renderedLayer = boundLayer.data();
    // A single pass renders at full size only: one level.
    const int limit = singlePass ? 2 * std::max({size.width, size.height, CacheLimit}) : CacheLimit;
    // The single-pass limit is twice the largest of width, height and CacheLimit, which puts it
    // above both sides of the canvas: 300 x 200 with a CacheLimit of at most 300 gives 600.
    GPU::PyramidCache fresh(format, size, profile, limit);
    output.Swap(fresh);
    std::uint32_t channels = AllOutputChannels();
    if (Layer* layer = boundLayer.data()) {
        if (layer->mask)
            channels |= kMaskBit;
        if (layer->vectorMask)
            channels |= kVMaskBit;
    }
    dirty = ChannelRegions();
    dirty.set(channels, WholeArea());
    fullMask = reblendMask = rerenderMask = 0;
}

// Mask areas already waiting in dirty are kept, since a reset would lose them and leave the mask
// caches stale. Without such bits the set is rebuilt, which drops smaller areas that the whole
// canvas covers anyway.
void cBaseNodeSG::InvalidateAll()
{
    const std::uint32_t channels = AllOutputChannels();
    if (dirty.mask() & (kMaskBit | kExtraBit | kVMaskBit)) {
        dirty.add(channels, WholeArea());
    } else {
        dirty = ChannelRegions();
        dirty.set(channels, WholeArea());
    }
}

// Turns the difference between two layer versions into dirty areas and change masks. It returns
// 255 for the same layer, or for a structure change that left the masks alone; 1 when areas were
// marked for a missing version or for masks under a structure change; 0 after the full comparison,
// whether or not it found a difference; and -1 when the structure changed, a version is missing
// and the layer has no mask, with nothing marked.
int cBaseNodeSG::CompareLayerVersions(cBaseNodeSG* previous, bool structureChanged)
{
    Layer* now = boundLayer.data();
    Layer* before = nullptr;
    // A node that is its own predecessor was rebound in place, so its old version sits in
    // renderedLayer. Another node still holds the old version in boundLayer.
    if (previous)
        before = previous == this ? renderedLayer.data() : previous->boundLayer.data();
    const IRect whole = WholeArea();

    if (!before || !now) {
        const bool masks = now && (now->mask || now->vectorMask);
        if (structureChanged && !masks)
            return -1;
        std::uint32_t channels = AllOutputChannels();
        if (now && now->mask)
            channels |= kMaskBit;
        if (now && now->vectorMask)
            channels |= kVMaskBit;
        dirty = ChannelRegions();
        dirty.set(channels, whole);
        return 1;
    }
    if (before == now)
        return 255;

    bool added = false;
    auto addWhole = [&](ChannelId id) {
        if (!whole.isEmpty()) {
            dirty.addRect(id, whole);
            added = true;
        }
    };
    // Cut to the canvas first, so that a change lying wholly outside does not count as added and a
    // structure change can still answer 255.
    auto addRegion = [&](ChannelId id, RectRegion region) {
        region.intersect(whole);
        if (!region.isEmpty()) {
            dirty.addRegion(id, region);
            added = true;
        }
    };

    // Layer mask.
    {
        const MaskSource a = maskSource(before, ChannelId_Mask);
        const MaskSource b = maskSource(now, ChannelId_Mask);
        // The same channel object at another offset means the mask was moved, and both the place
        // it left and the place it reached are dirty. Content moved from columns 0 to 100 to
        // columns 30 to 130 marks both spans.
        if (a.channel == b.channel) {
            if (a.channel && a.offset != b.offset) {
                RectRegion moved = regionOf(a.bounds.translated(a.offset));
                moved.add(b.bounds.translated(b.offset));
                addRegion(ChannelId_Mask, moved);
            }
        } else if (a.channel && b.channel && a.channel->size() == b.channel->size() && a.offset == b.offset) {
            // Equal size and offset allow a comparison tile by tile. The tiles come in mask
            // coordinates, hence the shift to the canvas; any other replacement marks the whole
            // canvas.
            RectRegion tiles;
            b.channel->diffTiles(*a.channel, tiles);
            tiles.offset(b.offset);
            addRegion(ChannelId_Mask, tiles);
        } else {
            addWhole(ChannelId_Mask);
        }
    }
    // Vector mask.
    {
        const DocPath* pa = before->vectorMask.get();
        const DocPath* pb = now->vectorMask.get();
        // A different path object is the sign of a change here. Two rasterised masks at different
        // offsets mark their old and new bounds, while a path that was gained, lost or not
        // rasterised marks the whole canvas.
        if (pa != pb) {
            if (pa && pb) {
                const MaskSource a = maskSource(before, ChannelId_VMask);
                const MaskSource b = maskSource(now, ChannelId_VMask);
                if (!a.channel || !b.channel) {
                    addWhole(ChannelId_VMask);
                } else if (a.offset == b.offset) {
                    if (a.channel->size() == b.channel->size()) {
                        RectRegion tiles;
                        b.channel->diffTiles(*a.channel, tiles);
                        tiles.offset(b.offset);
                        addRegion(ChannelId_VMask, tiles);
                    } else {
                        addWhole(ChannelId_VMask);
                    }
                } else {
                    RectRegion moved = regionOf(a.bounds.translated(a.offset));
                    moved.add(b.bounds.translated(b.offset));
                    addRegion(ChannelId_VMask, moved);
                }
            } else {
                addWhole(ChannelId_VMask);
            }
        }
    }
    // Under a structure change the comparison ends with the masks: position, blending, filter and
    // effects are not looked at.
    if (structureChanged)
        return added ? 1 : 255;

    // Positions count after flooring. A move from 10.2 to 10.7 stays on pixel 10 and goes on to
    // the checks below; a move to 11.1 shifts the pixels, invalidates everything and ends the
    // comparison.
    if (floorPoint(before->position) != floorPoint(now->position)) {
        InvalidateAll();
        return 0;
    }
    const std::uint32_t all = AllOutputChannels();
    const LayerCombiner* ca = before->combiner.get();
    const LayerCombiner* cb = now->combiner.get();
    bool combinerChanged = false;
    if (ca != cb && !(ca && cb && ca->IsEqual(*cb))) {
        combinerChanged = true;
        // Reblend is the default, also when a combiner was gained or lost. Going into or out of
        // mode 1 or mode 3 asks for more, and mode 1 is tested first, so a switch from 1 to 3
        // counts as pass-through.
        int changeKind = Change_Reblend;
        if (ca && cb) {
            const int ma = ca->GetMode();
            const int mb = cb->GetMode();
            if ((ma == 1) != (mb == 1))
                changeKind = Change_PassThrough;
            else if ((ma == 3) != (mb == 3))
                changeKind = Change_Rerender;
        }
        MarkChanged(all, changeKind);
    }
    if (!combinerChanged) {
        // An identity filter counts as none, so adding or removing one causes no redraw.
        auto effective = [](const Layer* l) -> const LayerCombinerFilter* {
            const LayerCombinerFilter* f = l->combinerFilter.get();
            return (f && !f->IsIdentity()) ? f : nullptr;
        };
        const LayerCombinerFilter* fa = effective(before);
        const LayerCombinerFilter* fb = effective(now);
        const bool filterChanged = (!fa != !fb) || (fa && fb && fa != fb && !(*fa == *fb));
        if (filterChanged) {
            MarkChanged(all, Change_Rerender);
        } else {
            // The XOR leaves the channels whose blend switch differs. If a mask bit is among them
            // the node's own result is affected, so the whole difference goes to rerender;
            // otherwise blending again is enough.
            const std::uint32_t diff = before->blendChannels ^ now->blendChannels;
            if (diff) {
                if (diff & (kMaskBit | kVMaskBit))
                    rerenderMask |= diff;
                else
                    reblendMask |= diff;
            }
        }
    }
    bool effectsChanged = before->CountEffects(3) != now->CountEffects(3) ||
                          (before->flags & Layer::Flag_EffectsHidden) != (now->flags & Layer::Flag_EffectsHidden);
    if (!effectsChanged) {
        // Pairs are compared by address first and by content only where the addresses differ. A
        // null entry against a real one counts as a change, as does a switched disabled flag.
        const size_t n = std::min(before->effects.size(), now->effects.size());
        for (size_t i = 0; i < n && !effectsChanged; ++i) {
            const LayerEffect* ea = before->effects[i].get();
            const LayerEffect* eb = now->effects[i].get();
            if (ea == eb)
                continue;
            if (!ea || !eb || ea->disabled != eb->disabled || !eb->IsEqual(*ea))
                effectsChanged = true;
        }
    }
    if (effectsChanged)
        fullMask = all;
    return 0;
}

// Trades the rendered state with another node, so that a rebuilt node can go on with its
// predecessor's pixels. Bounds, dirty areas and change masks describe those pixels and have to
// travel with them; with one left behind, the next update would clear or keep the wrong areas.
// Effect nodes are handed over in SyncEffectNodes instead.
void cBaseNodeSG::SwapCaches(cBaseNodeSG& other)
{
    output.Swap(other.output);
    std::swap(effectMargin, other.effectMargin);
    dirty.swap(other.dirty);
    std::swap(fullMask, other.fullMask);
    std::swap(reblendMask, other.reblendMask);
    std::swap(rerenderMask, other.rerenderMask);
    std::swap(visible, other.visible);
    std::swap(effectsHidden, other.effectsHidden);
    maskCache.swap(other.maskCache);
    vmaskCache.swap(other.vmaskCache);
    sourceCache.swap(other.sourceCache);
    std::swap(maskBounds, other.maskBounds);
    std::swap(vmaskBounds, other.vmaskBounds);
    std::swap(sourceBounds, other.sourceBounds);
}

// Brings the level 0 caches of layer mask and vector mask up to date over their dirty areas and
// takes those bits out of dirty. It must run before UpdateSourceCache, which would throw the mask
// areas away with the rest of dirty. Mask changes are reported as alpha changes, since that is
// where a mask shows in the result.
void cBaseNodeSG::UpdateMaskCaches(Regions& changed)
{
    levelZeroChanges.clear(kMaskBit | kVMaskBit);
    const IRect whole = WholeArea();
    struct Slot {
        ChannelId id;
        DataStorage::PlaneLevelCache* cache;
        IRect* bounds;
    };
    const Slot maskSlots[2] = {{ChannelId_Mask, &maskCache, &maskBounds}, {ChannelId_VMask, &vmaskCache, &vmaskBounds}};
    for (const Slot& slot : maskSlots) {
        const std::uint32_t bit = channelBit(slot.id);
        if (!(dirty.mask() & bit))
            continue;
        const MaskSource src = maskSource(boundLayer.data(), slot.id);
        if (!src.channel) {
            dirty.clear(bit);
            // The mask is gone. An existing cache means the layer was masked until now, so its
            // whole area changes; without a cache there is nothing to report.
            if (slot.cache->levelCount() > 0) {
                if (!whole.isEmpty())
                    changed.addRect(ChannelId_Alpha, whole);
                slot.cache->clear();
            }
            *slot.bounds = IRect(0, 0, 0, 0);
            continue;
        }
        // A result of 1 drops the old bounds, so that no area counts as vacated below.
        if (slot.cache->Prepare(PixelFormat(bit, src.channel->type()), whole.size(), DataStorage::ProfilePtr()) == 1)
            *slot.bounds = IRect(0, 0, 0, 0);
        PixelPlane& level0 = slot.cache->level(0).plane();
        const ISize cacheSize = level0.size();

        const IRect oldBounds = *slot.bounds;
        const IRect content = src.bounds.translated(src.offset);
        // An empty mask hides everything: its cache is all zero and its
        // bounds keep one pixel so that nothing reads them as "no mask".
        if (!content.isEmpty())
            *slot.bounds = content.clippedTo(cacheSize.width, cacheSize.height);
        else
            *slot.bounds = IRect(0, 0, 0, 0);
        if (slot.bounds->isEmpty())
            *slot.bounds = IRect(0, 0, 1, 1);

        // What the old content covered and the new does not must go to zero. With old bounds 0 to
        // 100 and new ones 30 to 130, columns 0 to 29 are cleared. For empty content the one-pixel
        // bounds are not spared, because that pixel has to be zero too.
        RectRegion vacated = regionOf(oldBounds);
        if (!content.isEmpty())
            vacated.subtract(*slot.bounds);
        fillZero(level0, vacated, bit);
        // These pixels are finished, so they leave the areas to copy. They join area again further
        // down, because they still have to be reported.
        dirty.subtract(bit, vacated);

        RectRegion area = dirty.region(slot.id);
        if (!(dirty.mask() & bit))
            area.clear();
        RectRegion copy = area;
        copy.intersect(*slot.bounds);
        if (!content.isEmpty() && !copy.isEmpty()) {
            // The area is aligned to the 64 pixel grid only when the tiles of source and cache
            // coincide. Border tiles can reach past the canvas, hence the second cut.
            if (isTileAligned(src.offset)) {
                copy.alignTo(64, false);
                copy.intersect(IRect(0, 0, cacheSize.width, cacheSize.height));
            }
            level0.copyChannelRegionFrom(copy, *src.channel, slot.id, src.offset);
        }
        dirty.clear(bit);

        area.unite(vacated);
        if (!area.isEmpty()) {
            // The area is recorded under the mask's own channel in the cache and in
            // levelZeroChanges, while changed gets it as alpha.
            slot.cache->invalidate(area, bit, true);
            levelZeroChanges.addRegion(slot.id, area);
            changed.addRegion(ChannelId_Alpha, area);
        }
    }
}

// Brings the layer's own pixels at level 0 up to date. local gathers everything to report, while
// dirty shrinks to what must still be copied and ends up empty. An empty source drops the cache
// and reports the old bounds. Deferred mode works out the same areas but stores no pixels.
void cBaseNodeSG::UpdateSourceCache(const DataStorage::PixelPlane& source, Regions& changed)
{
    levelZeroChanges.clear(kIds1To17 & ~(kMaskBit | kVMaskBit));
    if (dirty.isEmpty())
        return;
    if (source.size().isEmpty()) {
        if (sourceCache.levelCount() > 0)
            changed.add(sourceCache.level(0).plane().channelMask(kIds1To17), sourceBounds);
        sourceCache.clear();
        dirty = ChannelRegions();
        sourceBounds = IRect(0, 0, 0, 0);
        return;
    }
    if (output.IsEmpty())
        return;
    const PixelPlane& out0 = output.GetLevel(0).plane;
    // Pixels that go through a colour conversion are converted once, into
    // the cache, even in a single pass.
    if (sourceDeferred && ((source.profile() && source.profile().get() != output.GetProfile().get()) ||
                           source.colorChannelType() != out0.colorChannelType()))
        sourceDeferred = false;
    if (sourceDeferred) {
        // No cache: only where the layer's pixels are, and what changed.
        Layer* layer = boundLayer.data();
        const IPoint pos = layer ? floorPoint(layer->position) : IPoint(0, 0);
        IRect bounds = layer ? layer->GetBounds().translated(pos) : IRect(0, 0, 0, 0);
        if (!bounds.isEmpty())
            bounds = bounds.clippedTo(out0.width(), out0.height());
        ChannelRegions local = dirty;
        // Where the layer lay before and no longer lies, what is behind it shows again. So these
        // areas are reported in alpha here and in the colours below.
        RectRegion vacated = regionOf(sourceBounds);
        if (!bounds.isEmpty())
            vacated.subtract(bounds);
        if (!vacated.isEmpty())
            local.addRegion(ChannelId_Alpha, vacated);
        sourceBounds = bounds;
        dirty = ChannelRegions();
        local.add(out0.channelMask(kColorBits), vacated);
        // Mask bits are taken out because UpdateMaskCaches keeps its own entries in
        // levelZeroChanges.
        ChannelRegions written = local;
        written.clear(kMaskBit | kVMaskBit);
        levelZeroChanges.unite(written);
        changed.unite(local);
        return;
    }
    // The cache takes the output's format and profile, so source pixels are converted on the way
    // in and not again at each use. A result of 1 forgets the old bounds, as there are no old
    // pixels to clear.
    if (sourceCache.Prepare(out0.pixelFormat(kIds1To17 & ~kExtraBit), out0.size(), output.GetProfile()) == 1)
        sourceBounds = IRect(0, 0, 0, 0);
    PixelPlane& level0 = sourceCache.level(0).plane();
    const ISize size = level0.size();

    Layer* layer = boundLayer.data();
    const IPoint pos = layer ? floorPoint(layer->position) : IPoint(0, 0);
    IRect bounds = layer ? layer->GetBounds().translated(pos) : IRect(0, 0, 0, 0);
    if (!bounds.isEmpty())
        bounds = bounds.clippedTo(size.width, size.height);

    ChannelRegions local = dirty;
    RectRegion vacated = regionOf(sourceBounds);
    if (!bounds.isEmpty())
        vacated.subtract(bounds);
    // Zero alpha is enough to hide the vacated pixels, so their old colours may stay in the cache.
    // Leaving the alpha would keep showing the layer at its former place.
    fillZeroAlphaPerChannelType(level0, vacated);
    if (!vacated.isEmpty()) {
        local.addRegion(ChannelId_Alpha, vacated);
        dirty.subtract(kAlphaBit, vacated);
    }
    sourceBounds = bounds;

    ChannelRegions copy = dirty;
    copy.clear(kMaskBit | kVMaskBit | kExtraBit);
    if (isTileAligned(pos))
        copy.alignTo(64, false);
    copy.intersect(IRect(0, 0, size.width, size.height));
    // A plane without a profile of its own holds the document's colours, as
    // a layer that is validated takes the document's profile: it is not
    // converted from the working profile of its space. A conversion through
    // the connection space would not give the same numbers back (a CMYK
    // plane would come back with other inks).
    const bool ownProfile = source.profile() && source.profile().get() != level0.profile().get();
    const bool convert = ownProfile || source.colorChannelType() != level0.colorChannelType();
    if (convert) {
        // The colour channels go through a colour conversion, the others
        // are copied beside; the converter works on source coordinates.
        RectRegion area = MergeMaskedChangeRegions(copy);
        // Canvas coordinates minus the layer position are source coordinates: for a layer at 100,
        // canvas column 130 reads source column 30.
        area.offset(IPoint(-pos.x, -pos.y));
        if (source.profile()) {
            level0.convertRegionFrom(source, area, pos);
        } else {
            // The profile is set on a local plane and not on the source. Both sides of the
            // conversion then name the same profile, which leaves the change of channel type to be
            // done.
            PixelPlane documentColours(source);
            documentColours.setProfile(level0.profile());
            level0.convertRegionFrom(documentColours, area, pos);
        }
    } else {
        level0.copyRegionsFrom(copy, source, pos);
    }

    dirty = ChannelRegions();
    local.add(level0.channelMask(kColorBits), vacated);
    sourceCache.invalidate(local, true);
    {
        ChannelRegions written = local;
        written.clear(kMaskBit | kVMaskBit);
        levelZeroChanges.unite(written);
    }
    changed.unite(local);
}

// Mask changes are recorded in the output as alpha. local keeps the added alpha, so what
// PropagateChanges reports to the parent afterwards contains it too.
void cBaseNodeSG::RecordInOutput(Regions& local)
{
    const RectRegion masks = local.united(kMaskBit | kVMaskBit);
    if (!masks.isEmpty())
        local.addRegion(ChannelId_Alpha, masks);
    output.UpdateFrom(local);
}

namespace {

// A node's composite colour depends on its alpha: where the alpha changed,
// every colour channel must be composited again, or the parent would redo the
// alpha alone and keep colour mixed with the old alpha.
void markColourWithAlpha(ChannelRegions& changed, std::uint32_t outputChannels)
{
    const std::uint32_t colour = outputChannels & kColorBits;
    if ((changed.mask() & kAlphaBit) && colour)
        changed.add(colour, changed.region(ChannelId_Alpha));
}

} // namespace

// Works out what this node's changes mean for its effects, its output and its parent. local holds
// changes of the node's own picture and grows by the effects that belong to it; changed collects
// what the parent must composite again. The return value is the number of enabled effects, and 0
// while the node or its effects are hidden.
int cBaseNodeSG::PropagateChanges(Regions& changed, Regions& local, bool visibleNow)
{
    effectMargin.clear();
    Layer* layer = boundLayer.data();
    const IRect whole = WholeArea();

    const bool nowVisible = visibleNow && layer && (layer->flags & Layer::Flag_Visible);
    if (nowVisible != visible) {
        const bool wasVisible = visible;
        visible = nowVisible;
        // Showing and hiding both alter the layer's whole picture, so its source bounds join the
        // changes, together with what its enabled effects reach beyond them.
        ChannelRegions shown = local;
        shown.addRect(ChannelId_Alpha, sourceBounds);
        if (!effectsHidden) {
            for (int stage = 0; stage < 3; ++stage)
                for (const cEffectNodeSG::ptr_t& node : effects[stage]) {
                    if (!node->IsEnabled())
                        continue;
                    // A stage 1 node with nodeFlag widens the shape itself, so the nodes after it
                    // start from the widened set. The others are measured on a copy and do not
                    // feed each other.
                    if (stage == 1 && node->nodeFlag) {
                        node->effect->ExpandChangeSet(whole, shown.mask(), shown);
                    } else {
                        ChannelRegions reach = shown;
                        node->effect->ExpandChangeSet(whole, shown.mask(), reach);
                        changed.unite(reach);
                    }
                }
        }
        changed.unite(shown);
        if (!local.isEmpty() && wasVisible)
            RecordInOutput(local);
    }
    // Leaving here keeps the rerender, reblend and full masks untouched, so those requests wait
    // until the node is visible again.
    if (!visible) {
        markColourWithAlpha(changed, AllOutputChannels());
        return 0;
    }

    if (rerenderMask) {
        local.add(rerenderMask, sourceBounds);
        rerenderMask = 0;
    }

    bool full = false;
    int enabled = 0;
    const bool hiddenNow = layer->flags & Layer::Flag_EffectsHidden;
    if (hiddenNow != effectsHidden) {
        effectsHidden = hiddenNow;
        full = true;
    }
    if (!effectsHidden) {
        for (auto& list : effects)
            for (const cEffectNodeSG::ptr_t& node : list) {
                // The effect is looked up again by type, because the node may have been made for
                // an earlier version of the layer. A missing or disabled effect gives up its
                // references and the dirty areas of its cache; enabling it again sets full, which
                // marks everything anew.
                const int index = layer->FindEffectByType(node->type);
                const LayerEffect::ptr_t effect = index >= 0 ? layer->effects[size_t(index)] : LayerEffect::ptr_t();
                const bool disabled = !effect || effect->disabled;
                if (disabled != node->disabled) {
                    node->disabled = disabled;
                    full = true;
                }
                if (disabled) {
                    node->effect.reset();
                    node->effectCombiner.reset();
                    node->cache.ResetDirty();
                } else {
                    node->effect = effect;
                    node->effectCombiner = effect->GetCombiner();
                    ++enabled;
                }
            }
    }

    // Without enabled effects a blend change leaves the node's output as it is, and the parent
    // alone composites again. With effects everything is redone.
    if (reblendMask) {
        if (enabled > 0)
            full = true;
        else
            changed.add(reblendMask, sourceBounds);
        reblendMask = 0;
    }

    if (full)
        fullMask = AllOutputChannels();
    // Read before fullMask is reset just below, because the effect loop still needs to know.
    const bool fullAlpha = fullMask & kAlphaBit;
    if (fullMask) {
        local.add(fullMask, whole);
        fullMask = 0;
    }

    if (!effectsHidden) {
        for (int stage = 0; stage < 3; ++stage)
            for (const cEffectNodeSG::ptr_t& node : effects[stage]) {
                if (!node->IsEnabled() || local.isEmpty())
                    continue;
                // Old effect alpha would remain wherever the new rendering draws nothing, so it is
                // cleared at each level of the effect's cache, over the changed area scaled to
                // that level.
                if (fullAlpha) {
                    const RectRegion& alpha = local.region(ChannelId_Alpha);
                    for (int i = 0; i < node->cache.GetLevelCount(); ++i) {
                        RectRegion scaled;
                        for (const IRect& r : alpha)
                            scaled.add(ScaleRectDown(r, i));
                        fillZeroAlphaPerChannelType(node->cache.GetLevel(i).plane, scaled);
                    }
                }
                // The effect's cache records the change before it is widened to what the effect
                // can touch. Stage 1 belongs to the layer's own picture, so its reach joins local
                // and is seen by the nodes that follow; the reach of the other stages goes
                // straight to the parent.
                ChannelRegions copy = local;
                node->cache.UpdateFrom(copy);
                node->effect->ExpandChangeSet(whole, blendChannels, copy);
                if (stage == 1)
                    local.unite(copy);
                else
                    changed.unite(copy);
            }
    }

    RecordInOutput(local);
    changed.unite(local);
    markColourWithAlpha(changed, AllOutputChannels());
    return enabled;
}

// Grows area to what the effects need at this level and notes the surplus in effectMargin. With
// request and area at 0 to 50 and effect bounds of -8 to 58, the area becomes 0 to 58 after the
// cut to the level, and the margin is 50 to 58. A hidden node, a level out of range or a level
// with nothing dirty returns area as it came.
IRect cBaseNodeSG::ExpandForEffects(int level, const IRect& request, IRect& area)
{
    if (!visible || effectsHidden || level < 0 || level >= output.GetLevelCount() ||
        output.GetLevel(level).dirty.isEmpty())
        return area;
    const float scale = 1.0f / float(1 << level);
    for (const auto& list : effects)
        for (const cEffectNodeSG::ptr_t& node : list) {
            if (!node->IsEnabled())
                continue;
            const IRect r = node->effect->GetBounds(request, scale);
            if (!r.isEmpty())
                area = area.isEmpty() ? r : area.united(r);
        }
    const ISize size = output.GetLevel(level).plane.size();
    area = area.intersected(IRect(0, 0, size.width, size.height));
    effectMargin = regionOf(area);
    effectMargin.subtract(request);
    return area;
}

// A fill opacity below 1 would also thin effects already drawn into the layer's own pixels, so
// those have to be kept apart. Without a combiner the answer is no.
bool cBaseNodeSG::InsideEffectsApart() const
{
    return combiner && combiner->GetFillOpacity() < 1.0f;
}

// The area that rect can influence through the effects, cut to bounds. The largest overhang is
// applied on all sides: an effect that turns the span 10 to 20 into 10 to 26 overhangs by 6 and
// gives 4 to 26. Each effect starts from rect itself, so several effects are united and do not add
// up.
IRect cBaseNodeSG::EffectReach(const IRect& rect, float scale, const IRect& bounds) const
{
    if (rect.isEmpty() || effectsHidden)
        return rect.intersected(bounds);
    IRect reach = rect;
    for (const auto& list : effects)
        for (const cEffectNodeSG::ptr_t& node : list) {
            if (!node->IsEnabled() || !node->effect)
                continue;
            const IRect g = node->effect->GetBounds(rect, scale);
            if (g.isEmpty())
                continue;
            const int dx = std::max({0, rect.left - g.left, g.right - rect.right});
            const int dy = std::max({0, rect.top - g.top, g.bottom - rect.bottom});
            reach = reach.united(GrowRect(rect, std::max(dx, dy)));
        }
    return reach.intersected(bounds);
}

// Prepares an opacity below 1 that has to act on layer and effects as one picture. The content is
// then to be drawn with the fill opacity alone, and EndOpacityMix brings in the opacity. Call it
// before drawing, since the backdrop must hold the target's earlier state. With no combiner, full
// opacity or no enabled effect, mix stays as reset.
void cBaseNodeSG::BeginOpacityMix(OpacityMix& mix, const GPU::PyramidCache::Level& target,
                                  const Regions& requested, const IRect& reach) const
{
    mix = OpacityMix();
    if (!combiner || effectsHidden || !(combiner->GetOpacity() < 1.0f))
        return;
    bool shown = false;
    for (const auto& list : effects)
        for (const cEffectNodeSG::ptr_t& node : list)
            shown = shown || node->IsEnabled();
    if (!shown)
        return;
    // Dissolve gets no backdrop. Its opacity goes to the effects as a factor instead.
    if (combiner->GetMode() == kDissolveMode) {
        mix.effectFactor = combiner->GetOpacity();
        return;
    }
    mix.active = true;
    mix.opacity = combiner->GetOpacity();
    mix.contentFactor = combiner->GetFillOpacity();
    mix.applyOpacity = false;
    mix.region = MergeMaskedChangeRegions(requested);
    mix.region.intersect(reach);
    mix.channels = requested.mask() & target.plane.channelMask(kColorBits | kAlphaBit);
    if (!mix.region.isEmpty())
        mix.backdrop = target.plane;
}

// Mixes the saved backdrop towards what was drawn and copies the result into the target. At
// opacity 0 the mixing is skipped and the unchanged backdrop is copied, which takes the drawing
// away again. On a cancel during mixing the target keeps its full-strength drawing and false is
// returned. The backdrop is released either way.
bool cBaseNodeSG::EndOpacityMix(OpacityMix& mix, GPU::PyramidCache::Level& target, const int* cancel) const
{
    if (!mix.active || mix.region.isEmpty() || !mix.channels) {
        mix.backdrop = PixelPlane();
        return !IsCancelled(cancel);
    }
    bool done = true;
    if (mix.opacity > 0.0f) {
        // The backdrop moves towards what was drawn by the opacity, as a
        // pass-through group's backdrop moves towards its layers.
        DataChannel everywhere;
        // A full mask leaves the opacity as the one thing that sets the amount.
        FullChannel(everywhere, target.plane.size());
        done = MixPlanes(mix.backdrop, mix.region, mix.channels & ~kAlphaBit, target.plane, everywhere, mix.opacity,
                         cancel, (mix.channels & kAlphaBit) != 0);
    }
    if (done)
        target.plane.copyRegionFrom(mix.region, mix.backdrop, mix.channels, IPoint(0, 0));
    mix.backdrop = PixelPlane();
    return done && !IsCancelled(cancel);
}

// Renders the effects of the given stages into their caches and combines them with a destination.
// Stage 1 goes into the node's own plane at this level unless insideOverTarget sends it to the
// target, where the other stages go. A cancel just ends the method early, so a caller has to check
// the flag itself.
void cBaseNodeSG::RenderEffects(int firstStage, int lastStage, GPU::PyramidCache::Level& target,
                                const Regions& requested, const IRect& area, const int* cancel,
                                ScratchPool& context, float factor, bool insideOverTarget)
{
    if (effectsHidden || output.IsEmpty())
        return;
    const int level = std::max(0, target.index);
    if (level >= output.GetLevelCount())
        return;
    GPU::PyramidCache::Level& own = output.GetLevel(level);
    // Effect sizes are given for full size; at level 2 the scale is 0.25.
    const float scale = 1.0f / float(1 << level);

    // While an enabled stage 1 node with nodeFlag is still to be drawn, effects take their shape
    // from the extra channel. Once that node is done the shape is alpha again, which is also used
    // where the plane has no extra channel.
    ChannelId shapeId = ChannelId_Alpha;
    if (firstStage <= 1 && lastStage >= 1)
        for (const cEffectNodeSG::ptr_t& node : effects[1])
            if (node->IsEnabled() && node->nodeFlag)
                shapeId = ChannelId_Extra;

    for (int stage = firstStage; stage <= lastStage && stage < 3; ++stage) {
        if (effects[stage].empty())
            continue;
        if (IsCancelled(cancel))
            return;
        PixelPlane* destination = &target.plane;
        RectRegion work = MergeMaskedChangeRegions(requested);
        const bool intoOwn = stage == 1 && !insideOverTarget;
        // In the own plane only dirty pixels are combined. Going over finished ones again would
        // apply the effect to them twice.
        if (intoOwn) {
            destination = &own.plane;
            RectRegion mine = MergeMaskedChangeRegions(own.dirty);
            mine.intersect(work);
            work = mine;
        }
        std::vector<cEffectNodeSG*> order;
        for (const cEffectNodeSG::ptr_t& node : effects[stage])
            order.push_back(node.get());
        // Sorted by rising rank and then walked backwards, so the highest rank is drawn first and
        // lower ranks come over it. Equal ranks run backwards too: effects with ranks 1, 2, 2 are
        // drawn third, second, first.
        std::stable_sort(order.begin(), order.end(), [](const cEffectNodeSG* a, const cEffectNodeSG* b) {
            return EffectRenderRank(a->type) < EffectRenderRank(b->type);
        });
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            cEffectNodeSG* node = *it;
            if (!node->IsEnabled() || level >= node->cache.GetLevelCount())
                continue;
            if (IsCancelled(cancel))
                return;
            GPU::PyramidCache::Level& effectLevel = node->cache.GetLevel(level);
            ChannelRegions todo = effectLevel.dirty;
            todo.intersect(requested);
            const DataChannel* shape = own.plane.channel(shapeId);
            if (!shape)
                shape = own.plane.channel(ChannelId_Alpha);
            if (shape)
                node->effect->Render(todo, *shape, effectLevel.plane, area, cancel, scale, context);
            if (node->nodeFlag)
                shapeId = ChannelId_Alpha;
            if (IsCancelled(cancel))
                return;
            // The margin was rendered as surroundings of the request, so it stays dirty and is
            // rendered again when it is requested itself. A cancel before this point leaves the
            // whole area dirty.
            todo.subtract(todo.mask(), effectMargin);
            effectLevel.dirty.subtract(todo);
            if (node->effectCombiner && !area.isEmpty() && !work.isEmpty()) {
                // An effect inside the layer must not change its outline, so alpha is left out
                // when drawing into the own plane. A node with nodeFlag does change the outline
                // and keeps it.
                std::uint32_t channels = requested.mask() & (kColorBits | kAlphaBit);
                if (intoOwn && !node->nodeFlag)
                    channels &= ~kAlphaBit;
                DataChannel* alpha = const_cast<DataChannel*>(effectLevel.plane.channel(ChannelId_Alpha));
                // Over the target the effect keeps inside the layer's shape
                // by its alpha; the cached effect stays as rendered. The
                // stroke's band lies beyond the shape.
                DataChannel insideShape;
                if (stage == 1 && !intoOwn && alpha && shape && !node->nodeFlag) {
                    insideShape = *alpha;
                    DataStorage::sProcessingTarget t;
                    t.channel = &insideShape;
                    t.region = work;
                    // The product is zero wherever the shape is zero, which removes the effect
                    // outside the layer. It goes into a separate channel, so the cached alpha can
                    // serve a later pass with another shape.
                    auto p = DataStorage::createDataProcessing_mul(insideShape.type(), alpha->type(), shape->type());
                    DataStorage::applyProcessing2(p.get(), t, DataStorage::sProcessingSource{alpha, {0, 0}},
                                                  DataStorage::sProcessingSource{shape, {0, 0}});
                    alpha = &insideShape;
                }
                // Into the own plane the effect goes at full strength; factor applies to the
                // branch below. The qualified call there runs the base class version even when the
                // combiner overrides Combine.
                if (alpha && channels && intoOwn)
                    node->effectCombiner->Combine(*destination, work, channels, effectLevel.plane, alpha, 1.0f,
                                                  IPoint(0, 0), false, &context, true);
                else if (alpha && channels)
                    // Onto the target the stroke is drawn over what lies
                    // there, as every effect is: its own combiner puts the
                    // band in place of the alpha beneath, which over the
                    // backdrop would thin the backdrop itself.
                    node->effectCombiner->LayerCombiner::Combine(*destination, work, channels, effectLevel.plane,
                                                                 alpha, factor, IPoint(0, 0), false, &context,
                                                                 true);
            }
        }
    }
}

// Gives the node effect nodes that fit its layer while keeping rendered caches where it can. A
// stage whose effects match in count, type and content is taken over whole, otherwise nodes are
// paired by type. A node without a partner, a new order or count, or a switched disabled flag
// requests a full redraw.
void cBaseNodeSG::SyncEffectNodes(const DataStorage::PixelFormat& format, const ISize& size,
                                  const DataStorage::ProfilePtr& profile, cBaseNodeSG* previous)
{
    Layer* now = boundLayer.data();
    bool full = false;
    for (int stage = 0; stage < 3; ++stage) {
        const std::vector<LayerEffect*> newer = stageEffects(now, stage);
        if (previous) {
            Layer* before = previous == this ? renderedLayer.data() : previous->boundLayer.data();
            const std::vector<LayerEffect*> older = stageEffects(before, stage);
            bool same = before && older.size() == newer.size() && previous->effects[stage].size() == newer.size();
            bool flagsDiffer = false;
            for (size_t i = 0; same && i < newer.size(); ++i) {
                same = older[i]->GetType() == newer[i]->GetType() &&
                       (older[i] == newer[i] || newer[i]->IsEqual(*older[i]));
                flagsDiffer = flagsDiffer || older[i]->disabled != newer[i]->disabled;
            }
            if (same) {
                if (previous != this)
                    std::swap(effects[stage], previous->effects[stage]);
                full = full || flagsDiffer;
                continue;
            }
            // A copy of the list, because with previous == this the assignment at the end of the
            // branch replaces the very list being read.
            EffectNodeList old = previous->effects[stage];
            EffectNodeList fresh;
            if (now)
                now->MakeEffectNodes(stage, fresh);
            std::vector<bool> taken(old.size(), false);
            // Different sizes set the flag at once, which also keeps old[i] in the loop below
            // within its range.
            bool orderChanged = fresh.size() != old.size();
            for (size_t i = 0; i < fresh.size(); ++i) {
                if (!orderChanged && old[i]->type != fresh[i]->type)
                    orderChanged = true;
                bool matched = false;
                // taken lets each old cache be given away once, even with several nodes of one
                // type. With old types A, B and fresh types B, A, the first fresh node takes
                // old[1] and the second old[0]; no cache is lost, but the new order still forces a
                // full redraw.
                for (size_t j = 0; j < old.size(); ++j)
                    if (!taken[j] && old[j]->type == fresh[i]->type) {
                        fresh[i]->SwapCache(*old[j]);
                        taken[j] = matched = true;
                        break;
                    }
                if (!matched) {
                    fresh[i]->cache = GPU::PyramidCache(format, size, profile, CacheLimit);
                    full = true;
                }
            }
            full = full || orderChanged;
            effects[stage] = std::move(fresh);
        } else {
            EffectNodeList fresh;
            if (now)
                now->MakeEffectNodes(stage, fresh);
            for (const cEffectNodeSG::ptr_t& node : fresh) {
                GPU::PyramidCache& cache = node->cache;
                // With no predecessor, a fresh node may already bring a cache. It is kept if size
                // and channels fit. If just the profile differs the storage stays too, but its
                // pixels were made for the other profile and have to be redone.
                const bool sameGeometry = !cache.IsEmpty() && cache.GetLevel(0).plane.size() == size &&
                                          cache.GetLevel(0).plane.channelMask() == format.channelMask();
                if (!sameGeometry) {
                    cache = GPU::PyramidCache(format, size, profile, CacheLimit);
                    full = true;
                } else if (cache.GetProfile().get() != profile.get()) {
                    cache.SetProfile(profile);
                    full = true;
                }
            }
            effects[stage] = std::move(fresh);
        }
    }
    // PropagateChanges picks this up, adds the whole area to the node's changes and clears old
    // effect alpha when the format has alpha.
    if (full)
        fullMask = format.channelMask();
}

} // namespace Ilvex::Document::Detail
