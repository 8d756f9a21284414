#pragma once

// The base of the compositing nodes: one node per layer (or per construct
// around layers) owning what it takes to redraw that layer cheaply at any
// pyramid level: its rendered result per level, copies of its masks and of
// its pixels in the document format, one effect node per layer effect, and
// the per-channel bookkeeping of what is stale.
//
// Setup, Update, the invalidations, CommitLayer, RebindLayer and FindNode
// run on the GUI thread; ExpandForEffects, Render and RenderEffects on the
// graph's work thread. The graph keeps the two apart; the nodes take no lock.

#include "datastorage/pyramid/PyramidCache.h"

#include "document/base/Scriptable.h"
#include "document/effects/LayerCombinerFilter.h"
#include "document/effects/LayerEffect.h"

#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/RefCounted.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "datastorage/pyramid/PlaneLevelCache.h"

#include <QPointer>

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
template <class Plane>
class tBufferMgr;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {

class Layer;
class LayerCombiner;
class LayerGroup;

namespace Detail {

// One layer effect as the compositing keeps it: the effect's rendered result
// per level and what was last taken over from the effect.
class cEffectNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<cEffectNodeSG>;

    cEffectNodeSG() = default;
    cEffectNodeSG(const cEffectNodeSG&) = delete;
    cEffectNodeSG& operator=(const cEffectNodeSG&) = delete;
    // Releases the combiner, then the effect, then the cache.
    ~cEffectNodeSG() override;

    int type = -1;
    GPU::PyramidCache cache; // no levels until created; then limit 512
    bool disabled = false;
    bool nodeFlag = false; // stage 1 only: the effect extends the layer's alpha
    LayerEffect::ptr_t effect;                // null while disabled
    LayerEffect::CombinerPtr effectCombiner;  // null while disabled

    bool IsEnabled() const { return bool(effect); }
    void SwapCache(cEffectNodeSG& other) { cache.Swap(other.cache); }
};

using EffectNodeList = std::vector<cEffectNodeSG::ptr_t>;

class cBaseNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<cBaseNodeSG>;
    using ScratchPool = DataStorage::tBufferMgr<DataStorage::PixelPlane>;
    using Regions = DataStorage::ChannelRegions;

    enum Kind : int {
        Kind_Group = 0,
        Kind_Adjust = 1,
        Kind_Raster = 2,
        Kind_Text = 3,
        Kind_Shapes = 4,
        Kind_TextOnPath = 5,
        Kind_ClipStack = 6,
        Kind_Anchor = 7,
    };
    // Kinds of MarkChanged beside "anything else" (a full re-render).
    enum : int { Change_Reblend = -2, Change_Rerender = -3, Change_PassThrough = -4 };
    // Level limit of every cache a node makes.
    static constexpr int CacheLimit = 512;

    cBaseNodeSG(int kind, int parentId, int layerId, Layer* layer);
    cBaseNodeSG(const cBaseNodeSG&) = delete;
    cBaseNodeSG& operator=(const cBaseNodeSG&) = delete;
    ~cBaseNodeSG() override;

    int kind;
    int parentId;
    int layerId;
    QPointer<Layer> renderedLayer; // the version the caches reflect
    QPointer<Layer> boundLayer;    // the version in the current document
    GPU::PyramidCache output;
    EffectNodeList effects[3];
    RectRegion effectMargin;
    Regions dirty;
    std::uint32_t fullMask = 0;
    std::uint32_t reblendMask = 0;
    std::uint32_t rerenderMask = 0;
    bool visible = true;
    bool effectsHidden = false;
    DataStorage::PlaneLevelCache maskCache;
    IRect maskBounds{0, 0, 0, 0};
    DataStorage::PlaneLevelCache vmaskCache;
    IRect vmaskBounds{0, 0, 0, 0};
    DataStorage::PlaneLevelCache sourceCache;
    IRect sourceBounds{0, 0, 0, 0};
    // What the last update rewrote in level 0 of the mask caches (Mask,
    // VMask) and of the source cache (its channels). Writing level 0 empties
    // the caches' own pending records, so whoever shows these channels as they
    // are edited (the mask-view overlay) reads the areas here.
    DataStorage::ChannelRegions levelZeroChanges;
    // Set on the nodes of a graph that renders the document once, at full
    // size, and is then dropped (a file's composite): a layer with nothing
    // done to its pixels combines them from the layer itself, and an
    // isolated group lets its picture go once it is combined, instead of
    // keeping document-grid copies of every layer for renders to come.
    bool singlePass = false;
    // Level 0 of the source cache was left unwritten (singlePass): the
    // layer's pixels are read where they are combined.
    bool sourceDeferred = false;
    std::uint32_t blendChannels = 0;
    bool blendThroughMask = false;
    bool blendThroughVMask = false;
    Scriptable::ptr<LayerCombiner> combiner;
    LayerCombinerFilter::ptr_t filter;

    // ---- virtual operations
    virtual cBaseNodeSG* FindNode(int id);
    virtual bool InvalidateRect(std::uint32_t channels, const IRect& rect);
    virtual bool InvalidateRegion(std::uint32_t channels, const RectRegion& region);
    virtual void MarkChanged(std::uint32_t channels, int changeKind);
    virtual void CommitLayer();
    virtual void RebindLayer(const LayerGroup& root);
    virtual void Setup(const DataStorage::PixelFormat& format, const ISize& size,
                       const DataStorage::ProfilePtr& profile, cBaseNodeSG* previous, int indexShift) = 0;
    virtual void Update(Regions& changed, bool visibleNow, bool first, bool* restartHere) = 0;
    // Widens area by the reach of the enabled effects from request at the
    // level's scale; returns area.
    virtual IRect ExpandForEffects(int level, const IRect& request, IRect& area);
    virtual void SwapCaches(cBaseNodeSG& other);
    virtual void UpdateMaskCaches(Regions& changed);
    virtual void UpdateSourceCache(const DataStorage::PixelPlane& source, Regions& changed);
    // Composites the node into the target level over the requested set; done
    // receives the union of what was touched. Stops when *cancel is not 0.
    virtual void Render(GPU::PyramidCache::Level& target, const Regions& requested, bool first, IRect& done,
                        const int* cancel, ScratchPool& context) = 0;

    // ---- shared operations
    // Level 0 of output, (0, 0) to its size; empty without levels.
    IRect WholeArea() const;
    // The channels of output's level 0 (ids 1 to 17) without Extra.
    std::uint32_t AllOutputChannels() const;

    void Bind(const DataStorage::PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile);
    // -1: nothing recorded (dead old version, structure changed, no masks);
    // 0: position, combiner, Blend If, blend channels and effects compared;
    // 1: everything marked, or mask areas recorded with the structure
    // changed; 255: nothing differs.
    int CompareLayerVersions(cBaseNodeSG* previous, bool structureChanged);
    void InvalidateAll();
    void SyncEffectNodes(const DataStorage::PixelFormat& format, const ISize& size,
                         const DataStorage::ProfilePtr& profile, cBaseNodeSG* previous);
    // Records this pass's changes in the output and hands them to the parent,
    // every colour channel marked wherever alpha changed (the composite mixes
    // colour by alpha). Returns the number of enabled effect nodes (0 while
    // not visible).
    int PropagateChanges(Regions& changed, Regions& local, bool visibleNow);
    // Stage 1 (the effects inside the layer) draws into the node's own
    // output, over the layer's pixels, unless insideOverTarget: then it
    // draws onto the target after the layer's content, each effect's alpha
    // times the layer's shape (its alpha in the own output), and the stroke
    // over it as any effect is drawn, its band widening nothing but what
    // the target shows. What goes onto the target is drawn at factor times
    // each effect's own opacity.
    void RenderEffects(int firstStage, int lastStage, GPU::PyramidCache::Level& target, const Regions& requested,
                       const IRect& area, const int* cancel, ScratchPool& context, float factor = 1.0f,
                       bool insideOverTarget = false);
    // Whether a fill opacity below 1 keeps the effects inside the layer
    // apart from its content: they then keep their full strength, drawn
    // over the target after the content (RenderEffects' insideOverTarget).
    // The fill scales the layer's own pixels only, the stroke's band
    // included in none of it.
    bool InsideEffectsApart() const;

    // The opacity of a layer with effects scales the layer and its effects
    // as one picture: below full opacity they are drawn at full opacity
    // over the backdrop, and the result is mixed back with the backdrop by
    // the opacity (a shadow does not show through the layer's pixels, and
    // an overlay fades towards the backdrop, not towards the pixels it
    // covers). The composite of a layer without effects is untouched.
    struct OpacityMix {
        bool active = false;
        float opacity = 1.0f;       // the layer's opacity
        float contentFactor = 1.0f; // what the content composites at
        bool applyOpacity = true;   // the content's Combine takes its opacities
        float effectFactor = 1.0f;  // what the effects drawn onto the target take
        RectRegion region;          // where the mix applies
        std::uint32_t channels = 0;
        DataStorage::PixelPlane backdrop; // the target as it was, over region
    };
    // Decides how this render composites: with shown effects below full
    // opacity (Dissolve aside, whose opacity scatters the pixels), the
    // target is kept over requested within reach and every part of the
    // layer is drawn at full opacity and its fill; otherwise the content
    // keeps its opacities and the effects are drawn at full strength (a
    // Dissolve layer's effects at its opacity).
    void BeginOpacityMix(OpacityMix& mix, const GPU::PyramidCache::Level& target, const Regions& requested,
                         const IRect& reach) const;
    // Mixes what was drawn with the kept backdrop by the opacity (at 0 the
    // backdrop comes back as it was). False when cancelled.
    bool EndOpacityMix(OpacityMix& mix, GPU::PyramidCache::Level& target, const int* cancel) const;
    // rect widened by the enabled effects' reach at the level's scale, on
    // both sides (GetBounds answers what an effect reads, so both margins
    // cover what it writes, offset effects included), within bounds.
    IRect EffectReach(const IRect& rect, float scale, const IRect& bounds) const;

protected:
    // Marks the set dirty on every level of output, the mask areas counted
    // as alpha.
    void RecordInOutput(Regions& local);
};

// Level-0 rectangle to level n (left and top truncated, right and bottom
// rounded up) and back.
IRect ScaleRectDown(const IRect& r, int level);
IRect ScaleRectUp(const IRect& r, int level);
// ScaleRectDown, with an empty rectangle staying empty.
IRect ScaledOrEmpty(const IRect& r, int level);

// Channel bits the node kinds test.
inline constexpr std::uint32_t kAlphaBit = channelBit(ChannelId_Alpha);
inline constexpr std::uint32_t kMaskBit = channelBit(ChannelId_Mask);
inline constexpr std::uint32_t kExtraBit = channelBit(ChannelId_Extra);
inline constexpr std::uint32_t kVMaskBit = channelBit(ChannelId_VMask);
inline constexpr std::uint32_t kColorBits = 0x1ffeu;
// The combiner mode that scatters the layer by its alpha.
inline constexpr int kDissolveMode = 3;

// channel, made an 8-bit channel of the size full everywhere (uniform tiles,
// no pixel storage); returns it.
const DataStorage::DataChannel* FullChannel(DataStorage::DataChannel& channel, const ISize& size);
// Mixes other into target over region, target = target (1 - t) + other t
// with t = mask x opacity: the colour channels of the set both planes hold,
// weighted by their alphas, then (withAlpha) the alpha when target has one.
// A plane without alpha counts as opaque. False when cancelled.
bool MixPlanes(DataStorage::PixelPlane& target, const RectRegion& region, std::uint32_t colours,
               const DataStorage::PixelPlane& other, const DataStorage::DataChannel& mask, float opacity,
               const int* cancel, bool withAlpha = true);

// The sample type of the format's alpha entry, or its common type.
DataStorage::ChannelType AlphaTypeOf(const DataStorage::PixelFormat& format);
// A render's cancel flag is set.
// The flag may be raised by another thread while a render runs (the scene
// graph's interrupt word): it is read atomically.
inline bool IsCancelled(const int* cancel)
{
    return cancel && __atomic_load_n(cancel, __ATOMIC_RELAXED) != 0;
}

} // namespace Detail
} // namespace Ilvex::Document
