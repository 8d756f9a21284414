// The compositing node base: change detection between two versions of a
// layer, mask and source caches, change propagation through effects, effect
// rendering order and cancelling; and the background anchor.

#include "SceneTestEffects.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/layers/RasterLayer.h"
#include "document/scene/nodes/AnchorNode.h"
#include "document/scene/nodes/BaseNode.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/BufferMgr.h"

#include <gtest/gtest.h>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::Detail;
using namespace Ilvex::Document::Testing;
using DataStorage::ChannelRegions;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

// Bits 2, 3 and 4 are the colour channels and bit 13 is Alpha, so a later test can mask this value
// with 0x1ffe to keep the three colours alone.
constexpr std::uint32_t kRGBA = 0x201cu; // R, G, B, Alpha
constexpr std::uint32_t kAlpha = 1u << 13;
constexpr std::uint32_t kMask = 1u << 14;
const ISize kDoc(256, 256);
const PixelFormat kFormat(kRGBA, DataStorage::ChannelType_UInt8);

// A node kind made only of the shared operations.
class TestNode : public cBaseNodeSG {
public:
    explicit TestNode(Layer* layer) : cBaseNodeSG(Kind_Raster, 0, layer->id, layer) {}
    // Without a previous node the caches start from Bind. With one they are taken over from it,
    // unless it is this very node, which already has them. The versions are compared last, so that
    // the changes found are marked on caches and effect nodes already in place.
    void Setup(const PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
               cBaseNodeSG* previous, int) override
    {
        if (!previous) {
            Bind(format, size, profile);
            SyncEffectNodes(format, size, profile, nullptr);
            return;
        }
        if (previous != this)
            SwapCaches(*previous);
        SyncEffectNodes(format, size, profile, previous);
        CompareLayerVersions(previous, false);
    }
    // Mask and source changes go into a region set of their own first, so that PropagateChanges
    // can tell what this layer changed from what the caller already holds in changed.
    void Update(Regions& changed, bool visibleNow, bool, bool*) override
    {
        Regions local;
        UpdateMaskCaches(local);
        UpdateSourceCache(*boundLayer->GetPixels(), local);
        PropagateChanges(changed, local, visibleNow);
    }
    // Only effects are drawn here, no layer pixels. The request is reduced to one bounding
    // rectangle and widened for the effects at this pyramid level. The result is united with done,
    // so the area the caller passed in is kept.
    void Render(GPU::PyramidCache::Level& target, const Regions& requested, bool, IRect& done, const int* cancel,
                ScratchPool& context) override
    {
        IRect area = MergeChangeRegions(requested).bounds();
        ExpandForEffects(target.index, area, area);
        RenderEffects(0, 2, target, requested, area, cancel, context);
        done = done.united(area);
    }
};

// With the rectangle (0, 0, 100, 60) that makeLayer passes, red is 200 in the 5 x 5 corner and 10
// in the rest of the content, so tile 0 is not uniform.
PixelPlane::ptr_t solidPlane(const IRect& content)
{
    PixelPlane::ptr_t p(new PixelPlane(kRGBA, DataStorage::ChannelType_UInt8, ISize(128, 128)));
    const std::uint8_t px[4] = {10, 20, 30, 255};
    p->fillRect(content, px, kFormat);
    const std::uint8_t corner[4] = {200, 100, 50, 255};
    p->fillRect(IRect(0, 0, 5, 5), corner, kFormat);
    return p;
}

// The returned channel is a copy on the heap and outlives the local plane it is drawn in. An empty
// rectangle skips the fill, which gives a mask without white.
DataStorage::DataChannel::shared_ptr_t maskChannel(const ISize& size, const IRect& white)
{
    PixelPlane plane(channelBit(ChannelId_Mask), DataStorage::ChannelType_UInt8, size);
    const std::uint8_t v = 255;
    if (!white.isEmpty())
        plane.fillRect(white, &v, PixelFormat(channelBit(ChannelId_Mask), DataStorage::ChannelType_UInt8));
    return DataStorage::DataChannel::shared_ptr_t(new DataStorage::DataChannel(*plane.channel(ChannelId_Mask)));
}

// Content (0, 0, 100, 60) at position (64, 64) covers (64, 64, 164, 124) of the document, the
// source bounds a later test expects. The position is one whole tile of 64 pixels each way, which
// the tile sharing test relies on.
Layer::ptr_t makeLayer()
{
    auto* l = new RasterLayer;
    l->id = 7;
    l->SetPixels(solidPlane(IRect(0, 0, 100, 60)));
    l->SetPositionInt(IPoint(64, 64));
    l->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    l->blendChannels = kRGBA;
    return Layer::ptr_t(l);
}

Layer::ptr_t nextVersion(const Layer::ptr_t& l) { return Layer::ptr_t(static_cast<Layer*>(l->Clone())); }

// A node bound to the layer with nothing pending, as after a finished pass.
struct Bound {
    Layer::ptr_t layer = makeLayer();
    // Members are initialised in the order of their declaration, so the layer must stay above the
    // node, whose constructor reads the layer's id.
    Scriptable::ptr<TestNode> node{new TestNode(layer.get())};
    // Setup binds fresh caches, Update brings them up to date and the resets drop the marks this
    // left. What a test finds marked afterwards comes from its own steps.
    Bound()
    {
        node->Setup(kFormat, kDoc, DataStorage::ProfilePtr(), nullptr, 0);
        ChannelRegions changed;
        node->Update(changed, true, true, nullptr);
        node->output.ResetDirty();
        for (auto& list : node->effects)
            for (auto& e : list)
                e->cache.ResetDirty();
    }
    // Makes v the bound version, compared with the rendered one.
    int compare(const Layer::ptr_t& v)
    {
        node->boundLayer = v.get();
        return node->CompareLayerVersions(node.get(), false);
    }
};

} // namespace

// Each changed option lands in just one of fullMask, reblendMask and rerenderMask, and the other
// two stay zero. The pixels are the same in both versions, so the dirty regions stay empty.
TEST(BaseNode, BlendOptionChangesGoToTheirMasks)
{
    struct Case {
        const char* what;
        int fromMode, toMode;
        std::uint32_t blendBits; // XORed into the blend channels
        bool filter;
        std::uint32_t full, reblend, rerender;
    };
    const std::uint32_t all = kRGBA;
    // The blend channels start as kRGBA, so the XOR adds the mask bit in one case and removes
    // colour bit 3 in another. Either way only the flipped bit is expected in the result.
    const Case cases[] = {
        {"Normal to Multiply reblends", 2, 11, 0, false, 0, all, 0},
        {"Multiply to Normal reblends", 11, 2, 0, false, 0, all, 0},
        {"to Pass Through re-renders fully", 2, 1, 0, false, all, 0, 0},
        {"from Pass Through re-renders fully", 1, 11, 0, false, all, 0, 0},
        {"to Dissolve re-renders", 2, 3, 0, false, 0, 0, all},
        {"from Dissolve re-renders", 3, 11, 0, false, 0, 0, all},
        {"Blend If ranges re-render", 2, 2, 0, true, 0, 0, all},
        {"mask blend channel re-renders", 2, 2, kMask, false, 0, 0, kMask},
        {"colour blend channel reblends", 2, 2, 1u << 3, false, 0, 1u << 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bound b;
        b.layer->combiner->SetMode(c.fromMode);
        Layer::ptr_t v = nextVersion(b.layer);
        if (c.toMode != c.fromMode) {
            // The new version gets a combiner of its own. If the clone shared the old one, setting
            // the mode on it would change both versions and leave no difference to find.
            v->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
            v->combiner->SetMode(c.toMode);
        }
        if (c.filter) {
            v->combinerFilter = LayerCombinerFilter::ptr_t(new LayerCombinerFilter);
            // One value off its default is enough: the range becomes (0, 40, 255, 255), which is
            // no longer the identity.
            v->combinerFilter->thisLayer.MinEnd = 40;
        }
        v->blendChannels ^= c.blendBits;
        EXPECT_EQ(b.compare(v), 0);
        EXPECT_EQ(b.node->fullMask, c.full);
        EXPECT_EQ(b.node->reblendMask, c.reblend);
        EXPECT_EQ(b.node->rerenderMask, c.rerender);
        EXPECT_TRUE(b.node->dirty.isEmpty());
    }
}

// What counts is the ranges, not whether a filter object exists. Going from (0, 0, 200, 255) to
// the identity re-renders all channels, while going from an identity filter to none changes
// nothing.
TEST(BaseNode, BlendIfBackToIdentityCountsAsNone)
{
    Bound b;
    b.layer->combinerFilter = LayerCombinerFilter::ptr_t(new LayerCombinerFilter);
    b.layer->combinerFilter->underlying.MaxBeg = 200;
    Layer::ptr_t v = nextVersion(b.layer);
    v->combinerFilter = LayerCombinerFilter::ptr_t(new LayerCombinerFilter); // identity
    b.compare(v);
    EXPECT_EQ(b.node->rerenderMask, kRGBA);

    Bound same;
    same.layer->combinerFilter = LayerCombinerFilter::ptr_t(new LayerCombinerFilter);
    Layer::ptr_t w = nextVersion(same.layer);
    w->combinerFilter.reset(); // identity and none are the same
    same.compare(w);
    EXPECT_EQ(same.node->rerenderMask, 0u);
}

TEST(BaseNode, MaskMovesAndReplacements)
{
    // Mask 128 x 128 with content (10, 10, 30, 20), first at (0, 0).
    Bound b;
    b.layer->SetMask(maskChannel(ISize(128, 128), IRect(10, 10, 30, 20)));
    Layer::ptr_t same = nextVersion(b.layer);
    b.compare(same);
    EXPECT_FALSE(b.node->dirty.mask() & kMask) << "same mask, same offset";

    Bound m;
    m.layer->SetMask(maskChannel(ISize(128, 128), IRect(10, 10, 30, 20)));
    Layer::ptr_t moved = nextVersion(m.layer);
    moved->SetMaskOffset(IPoint(50, 40));
    // The move by (50, 40) dirties the old place of the white content and its new one, (10 + 50,
    // 10 + 40, 30 + 50, 20 + 40) = (60, 50, 80, 60), as two rectangles. The rest of the 128 x 128
    // channel stays out.
    m.compare(moved);
    ASSERT_TRUE(m.node->dirty.mask() & kMask);
    RectRegion expect;
    expect.add(IRect(10, 10, 30, 20));
    expect.add(IRect(60, 50, 80, 60));
    EXPECT_EQ(m.node->dirty.region(ChannelId_Mask).rects(), expect.rects());

    // Two channels of equal size sharing all tiles but one: only that tile.
    Bound t;
    t.layer->SetMask(maskChannel(ISize(256, 256), IRect(0, 0, 256, 256)));
    Layer::ptr_t edited = nextVersion(t.layer);
    {
        // The edit touches two pixels, x 70 and 71 in row 130. They lie in the tile from (64, 128)
        // to (128, 192), and since the comparison goes by tiles, that whole tile is expected.
        PixelPlane plane(*t.layer->mask, ChannelId_Mask);
        const std::uint8_t zero = 0;
        plane.fillRect(IRect(70, 130, 72, 131), &zero, PixelFormat(kMask, DataStorage::ChannelType_UInt8));
        edited->mask = DataStorage::DataChannel::shared_ptr_t(
            new DataStorage::DataChannel(*plane.channel(ChannelId_Mask)));
    }
    t.compare(edited);
    EXPECT_EQ(t.node->dirty.region(ChannelId_Mask).bounds(), IRect(64, 128, 128, 192));

    // Removing the mask: the whole area, then the cache empties and the
    // whole area is an alpha change.
    Bound r;
    r.layer->SetMask(maskChannel(ISize(128, 128), IRect(10, 10, 30, 20)));
    // The mask was set after the node's first pass, so nothing has marked it yet. The area is
    // added by hand to make UpdateMaskCaches build the cache.
    r.node->dirty.add(kMask, IRect(0, 0, 256, 256));
    ChannelRegions changed;
    r.node->UpdateMaskCaches(changed);
    ASSERT_GT(r.node->maskCache.levelCount(), 0);
    Layer::ptr_t removed = nextVersion(r.layer);
    removed->SetMask({});
    r.compare(removed);
    EXPECT_EQ(r.node->dirty.region(ChannelId_Mask).bounds(), IRect(0, 0, 256, 256));
    changed = ChannelRegions();
    r.node->UpdateMaskCaches(changed);
    EXPECT_EQ(r.node->maskCache.levelCount(), 0);
    EXPECT_EQ(changed.mask(), kAlpha);
    EXPECT_EQ(changed.region(ChannelId_Alpha).bounds(), IRect(0, 0, 256, 256));
}

// The expected bounds are the white rectangle moved by the offset and cut to the document: (10 +
// 5, 10 + 7, 30 + 5, 20 + 7) is (15, 17, 35, 27), and (200, 200, 300, 300) is cut to (200, 200,
// 256, 256). Without white the bounds are the one pixel at the origin, although the offset is (30,
// 30).
TEST(BaseNode, MaskCacheBoundsAndContent)
{
    struct Case {
        const char* what;
        IRect white;
        IPoint offset;
        IRect bounds;
    };
    const Case cases[] = {
        {"content at an offset", IRect(10, 10, 30, 20), IPoint(5, 7), IRect(15, 17, 35, 27)},
        {"content clipped to the image", IRect(0, 0, 100, 100), IPoint(200, 200), IRect(200, 200, 256, 256)},
        {"empty content keeps one pixel", IRect(0, 0, 0, 0), IPoint(30, 30), IRect(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bound b;
        b.layer->SetMask(maskChannel(ISize(128, 128), c.white));
        b.layer->SetMaskOffset(c.offset);
        b.node->dirty.add(kMask, IRect(0, 0, 256, 256));
        ChannelRegions changed;
        b.node->UpdateMaskCaches(changed);
        EXPECT_EQ(b.node->maskBounds, c.bounds);
        EXPECT_FALSE(b.node->dirty.mask() & kMask);
        EXPECT_TRUE(changed.mask() & kAlpha);
        // The cache holds the mask at its offset: white inside the content,
        // black around it.
        const PixelPlane& cache = b.node->maskCache.level(0).plane();
        // A rectangle of one pixel is uniform by nature, so isUniform serves here to read that
        // pixel's value into v.
        auto at = [&](int x, int y) {
            std::uint8_t v = 0;
            cache.channel(ChannelId_Mask)->isUniform(IRect(x, y, x + 1, y + 1), &v);
            return int(v);
        };
        if (!c.white.isEmpty()) {
            EXPECT_EQ(at(c.bounds.left, c.bounds.top), 255);
            EXPECT_EQ(at(c.bounds.right - 1, c.bounds.bottom - 1), 255);
        }
        if (c.bounds.left > 0) {
            EXPECT_EQ(at(c.bounds.left - 1, c.bounds.top), 0);
        }
    }
}

TEST(BaseNode, HidingReportsSourceBoundsOnce)
{
    Bound b;
    const IRect bounds = b.node->sourceBounds;
    ASSERT_EQ(bounds, IRect(64, 64, 164, 124));
    // Bound has used up the changes of the first pass, so what the next Update reports comes from
    // hiding alone.
    b.layer->SetVisible(false);
    ChannelRegions changed;
    b.node->Update(changed, true, true, nullptr);
    // Alpha over the source bounds, and colour with it: the parent's
    // composite of colour depends on the alpha that went away.
    EXPECT_EQ(changed.mask(), kRGBA);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_EQ(changed.region(id).bounds(), bounds);
    // Only the caller learns of the change, through changed. The node's own output stays unmarked
    // on every level.
    for (int i = 0; i < b.node->output.GetLevelCount(); ++i)
        EXPECT_TRUE(b.node->output.GetLevel(i).dirty.isEmpty());

    // Edits while hidden: caches follow, the output stays unmarked.
    b.node->InvalidateRect(kRGBA, IRect(70, 70, 80, 80));
    b.node->MarkChanged(kRGBA, -2);
    // The area was already reported when the layer was hidden. Another report would make the
    // parent composite the same place again for nothing.
    changed = ChannelRegions();
    b.node->Update(changed, true, true, nullptr);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(b.node->output.GetLevel(0).dirty.isEmpty());
    EXPECT_EQ(b.node->reblendMask, kRGBA) << "pending until visible again";
}

TEST(BaseNode, SourceCacheSharesTilesWhenMovedBy64)
{
    Bound b;
    const PixelPlane& cache = b.node->sourceCache.level(0).plane();
    const PixelPlane& pixels = *b.layer->GetPixels();
    // The layer sits at (64, 64): its tile (0, 0) is the cache's tile (1, 1).
    ASSERT_FALSE(pixels.channel(ChannelId_Red)->isTileUniform(0));
    // The cache is 256 / 64 = 4 tiles wide, so tile (1, 1) has index 1 x 4 + 1 = 5. Equal tiles
    // mean that the cache refers to the layer's own tile and holds no copy, which needs a layer
    // position in whole tiles.
    EXPECT_EQ(cache.channel(ChannelId_Red)->tileAt(5), pixels.channel(ChannelId_Red)->tileAt(0));
}

// Effects of one group render from the last in the list to the first: the list holds glow then
// shadow, the log shows shadow then glow. A cancel part way must leave the effects not yet
// rendered dirty, or a later pass would take their stale caches as finished.
TEST(BaseNode, EffectsOrderAndCancel)
{
    Bound b;
    auto* glow = GlowEffect();
    auto* shadow = BehindEffect();
    std::vector<int> log;
    glow->log = shadow->log = &log;
    b.layer->effects = {LayerEffect::ptr_t(glow), LayerEffect::ptr_t(shadow)};
    b.node->Setup(kFormat, kDoc, DataStorage::ProfilePtr(), nullptr, 0);
    ChannelRegions changed;
    b.node->Update(changed, true, true, nullptr);
    ASSERT_EQ(b.node->effects[0].size(), 2u);

    DataStorage::tBufferMgr<PixelPlane> pool;
    GPU::PyramidCache target(kFormat, kDoc, DataStorage::ProfilePtr(), 512);
    const ChannelRegions request(kRGBA, [] { RectRegion r; r.add(IRect(0, 0, 256, 256)); return r; }());
    IRect done;
    int cancel = 0;
    b.node->Render(target.GetLevel(0), request, true, done, &cancel, pool);
    EXPECT_EQ(log, (std::vector<int>{LayerEffect_DropShadow, LayerEffect_OuterGlow}));

    // Cancel raised by the first effect: the second keeps its dirty record.
    b.node->InvalidateRect(kRGBA, IRect(64, 64, 128, 128));
    b.node->MarkChanged(kRGBA, 0);
    changed = ChannelRegions();
    b.node->Update(changed, true, true, nullptr);
    // This is a copy and not a reference, because Render works on the very record it is compared
    // with afterwards.
    const ChannelRegions glowBefore = b.node->effects[0][0]->cache.GetLevel(0).dirty;
    ASSERT_FALSE(glowBefore.isEmpty());
    shadow->raiseCancel = &cancel;
    log.clear();
    b.node->Render(target.GetLevel(0), request, true, done, &cancel, pool);
    EXPECT_EQ(log, (std::vector<int>{LayerEffect_DropShadow}));
    EXPECT_EQ(b.node->effects[0][0]->cache.GetLevel(0).dirty.mask(), glowBefore.mask());
    EXPECT_EQ(b.node->effects[0][0]->cache.GetLevel(0).dirty.colorRegion().rects(), glowBefore.colorRegion().rects());
}

TEST(BaseNode, DisablingOneOfThreeEffectsRerendersInFull)
{
    Bound b;
    b.layer->effects = {LayerEffect::ptr_t(BehindEffect()), LayerEffect::ptr_t(InsideEffect()),
                        LayerEffect::ptr_t(AboveEffect())};
    b.node->Setup(kFormat, kDoc, DataStorage::ProfilePtr(), nullptr, 0);
    ChannelRegions changed;
    b.node->Update(changed, true, true, nullptr);
    b.node->output.ResetDirty();

    Layer::ptr_t v = nextVersion(b.layer);
    // The effect is cloned before it is switched off, so that the old version's effect stays
    // enabled and the two versions differ.
    LayerEffect::ptr_t off(static_cast<LayerEffect*>(v->effects[1]->Clone()));
    off->disabled = true;
    v->effects[1] = off;
    b.node->boundLayer = v.get();
    b.node->Setup(kFormat, kDoc, DataStorage::ProfilePtr(), b.node.get(), 0);
    changed = ChannelRegions();
    b.node->Update(changed, true, true, nullptr);
    EXPECT_EQ(b.node->output.GetLevel(0).dirty.region(ChannelId_Alpha).bounds(), IRect(0, 0, 256, 256));
    // The node of the disabled effect stays in its group. It gives up its effect pointer but not
    // its cache.
    const cEffectNodeSG& node = *b.node->effects[1][0];
    EXPECT_TRUE(node.disabled);
    EXPECT_FALSE(node.effect);
    EXPECT_FALSE(node.cache.IsEmpty()) << "keeps its cache";
}

TEST(BaseNode, MergeChangeRegionsGoesByTheMask)
{
    ChannelRegions set;
    // The mask 0x1ffe drops Alpha here. The colour, mask and bit 17 rectangles together span (0,
    // 0) to (50, 30); once the mask bit is cleared, its rows 20 to 30 no longer count.
    set.add(kRGBA & 0x1ffeu, IRect(0, 0, 10, 10));
    set.add(kMask, IRect(20, 20, 30, 30));
    set.add(1u << 17, IRect(40, 0, 50, 10));
    EXPECT_EQ(MergeChangeRegions(set).bounds(), IRect(0, 0, 50, 30));
    set.clear(kMask);
    EXPECT_EQ(MergeChangeRegions(set).bounds(), IRect(0, 0, 50, 10));
}

// The anchor keeps a snapshot of the composite below it. While nothing below changes, Update
// raises the start flag and Render copies from the snapshot into the target. After a change the
// flag stays down and the changed area is marked in the snapshot.
TEST(AnchorNode, SnapshotTakenThenRestored)
{
    // Large enough for a second level (caches stop near 512 pixels).
    const ISize kBig(1024, 1024);
    Scriptable::ptr<cAnchorBgrSG> anchor(new cAnchorBgrSG(0, -1));
    anchor->Setup(kFormat, kBig, DataStorage::ProfilePtr(), nullptr, 0);
    DataStorage::tBufferMgr<PixelPlane> pool;
    GPU::PyramidCache target(kFormat, kBig, DataStorage::ProfilePtr(), 512);
    const std::uint8_t px[4] = {1, 2, 3, 255};
    target.GetLevel(0).plane.fillRect(IRect(0, 0, 1024, 1024), px, kFormat);
    RectRegion everything;
    everything.add(IRect(0, 0, 1024, 1024));
    const ChannelRegions request(kRGBA, everything);

    // First pass: pending areas from Bind keep the start flag down.
    ChannelRegions changed;
    bool start = false;
    anchor->Update(changed, true, true, &start);
    EXPECT_FALSE(start);
    EXPECT_FALSE(changed.isEmpty());
    // On this pass done goes in holding the area covered so far, and the anchor stores it as
    // sourceBounds for later restores.
    IRect done(10, 20, 100, 90);
    anchor->Render(target.GetLevel(0), request, true, done, nullptr, pool);
    EXPECT_EQ(anchor->sourceBounds, IRect(10, 20, 100, 90));
    EXPECT_TRUE(anchor->output.GetLevel(0).dirty.isEmpty());

    // Nothing below changed: start here and restore.
    changed = ChannelRegions();
    anchor->Update(changed, true, true, &start);
    EXPECT_TRUE(start);
    // This target has not been drawn into, so the colour found in it below comes from the
    // snapshot.
    GPU::PyramidCache other(kFormat, kBig, DataStorage::ProfilePtr(), 512);
    IRect restored;
    anchor->Render(other.GetLevel(0), request, true, restored, nullptr, pool);
    EXPECT_EQ(restored, IRect(10, 20, 100, 90));
    // The variable is named red, but the sample read is Green, the second value of px, hence 2.
    // The point (200, 200) lies outside the restored bounds, which shows that the copy follows the
    // request and not done.
    std::uint8_t red = 0;
    other.GetLevel(0).plane.channel(ChannelId_Green)->isUniform(IRect(200, 200, 201, 201), &red);
    EXPECT_EQ(red, 2);
    // At level 1 done is the covered area scaled down, rounded outward.
    ASSERT_GE(anchor->output.GetLevelCount(), 2);
    // Level 1 has half the size, and (10, 20, 100, 90) halves without a remainder to (5, 10, 50,
    // 45).
    IRect half;
    anchor->Render(other.GetLevel(1), request, true, half, nullptr, pool);
    EXPECT_EQ(half, IRect(5, 10, 50, 45));

    // A change below: marked in the snapshot, start flag down.
    changed = ChannelRegions();
    changed.add(kRGBA, IRect(0, 0, 64, 64));
    anchor->Update(changed, true, true, &start);
    EXPECT_FALSE(start);
    EXPECT_FALSE(anchor->output.GetLevel(0).dirty.isEmpty());

    // Moved within its list: the whole snapshot becomes dirty.
    anchor->output.ResetDirty();
    anchor->Setup(kFormat, kBig, DataStorage::ProfilePtr(), anchor.get(), 1);
    changed = ChannelRegions();
    anchor->Update(changed, true, true, &start);
    EXPECT_FALSE(start);
    EXPECT_EQ(anchor->output.GetLevel(0).dirty.colorRegion().bounds(), IRect(0, 0, 1024, 1024));

    // Becoming invisible: only that validation's changes are marked.
    anchor->output.ResetDirty();
    changed = ChannelRegions();
    // The 10 x 10 change is marked as the whole tile (0, 0, 64, 64). The next update is invisible
    // as well, and the rectangle added for it at (128, 128) is not marked: only the pass in which
    // the node goes invisible records changes.
    changed.add(kRGBA, IRect(0, 0, 10, 10));
    anchor->Update(changed, false, true, &start);
    EXPECT_EQ(anchor->output.GetLevel(0).dirty.colorRegion().bounds(), IRect(0, 0, 64, 64));
    changed.add(kRGBA, IRect(128, 128, 140, 140));
    anchor->Update(changed, false, true, &start);
    EXPECT_EQ(anchor->output.GetLevel(0).dirty.colorRegion().bounds(), IRect(0, 0, 64, 64));
}
