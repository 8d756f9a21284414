// The adjustment-layer node: the backdrop handed in is adjusted and
// composited back; compared with the adjustment applied directly to the
// same backdrop and composited by the same combiner.

#include "document/adjust/Adjustment.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/AdjustLayer.h"
#include "document/scene/nodes/AdjustNode.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::Detail;
using DataStorage::ChannelRegions;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

// An empty rectangle gives a region with no rectangles at all, which lets callers pass an empty
// area to mean "composite nothing".
RectRegion regionOf(const IRect& r)
{
    RectRegion reg;
    if (!r.isEmpty())
        reg.add(r);
    return reg;
}

// Channel masks use bit n for channel id n: 0x1c is bits 2, 3 and 4, the colour channels, and
// alpha is id 13.
constexpr std::uint32_t kRGB = 0x1cu;
constexpr std::uint32_t kAlpha = 1u << 13;
constexpr std::uint32_t kRGBA = kRGB | kAlpha;
const ISize kDoc(192, 128);
// Must keep the size of kDoc: helpers size their buffers from kDoc and then read or write them
// over this rectangle.
const IRect kWhole(0, 0, 192, 128);
const PixelFormat kFormat(kRGBA, DataStorage::ChannelType_UInt8);

// Inverts the colour channels (and alpha when asked) of the changed areas,
// optionally asking to work in float.
class TestInvert : public Adjustment {
public:
    TestInvert(bool alpha, bool inFloat) : alpha_(alpha), float_(inFloat) {}
    // Copies the flags but not calls, so a clone starts counting from 0.
    TestInvert(const TestInvert& o) : Adjustment(o), alpha_(o.alpha_), float_(o.float_) {}
    Scriptable* Clone() const override { return new TestInvert(*this); }
    bool IsCompatible(int) const override { return true; }
    void SetDefaults() override {}
    AdjustmentType GetType() const override { return AdjustmentType_Invert; }
    bool AffectsAlpha() const override { return alpha_; }
    bool IsEqual(const Adjustment& other) const override
    {
        // Another kind of adjustment fails the cast and counts as different. The call count is
        // left out, so an instance that has run still equals a new one with the same flags; the
        // rebuild test depends on this.
        auto* o = dynamic_cast<const TestInvert*>(&other);
        return o && o->alpha_ == alpha_ && o->float_ == float_;
    }
    void SelectWorkingFormat(std::uint32_t&, DataStorage::ChannelType& type,
                             SharedPtr<CMM::cProfile>&) const override
    {
        // Changes just the sample type; the channel mask and profile stay as the caller passed
        // them.
        if (float_)
            type = DataStorage::ChannelType_Float;
    }
    void Process(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& changed, int,
                 DataStorage::ProgressData*, PrecalcCache*) const override
    {
        ++calls;
        // A channel is processed when it is wanted, changed and present in the destination. With
        // alpha_ false the mask is 0x1c, so id 13 is skipped even if the changed area includes
        // alpha.
        const std::uint32_t wanted = kRGB | (alpha_ ? kAlpha : 0u);
        for (int id = 1; id <= 13; ++id) {
            const ChannelId c = ChannelId(id);
            if (!(wanted & changed.mask() & destination.channelMask() & channelBit(c)))
                continue;
            for (const IRect& r : changed.region(c)) {
                const size_t n = size_t(r.width()) * size_t(r.height());
                // The destination's own sample type picks the arithmetic: floats invert as 1 - s,
                // bytes as 255 - s. Strides are in bytes, so a float row 64 wide takes 256.
                if (destination.channelType(c) == DataStorage::ChannelType_Float) {
                    std::vector<float> v(n);
                    getData(*source.channel(c), r, v.data(), unsigned(r.width() * 4));
                    for (float& s : v)
                        s = 1.0f - s;
                    setData(*destination.channelForWrite(c), r, v.data(), unsigned(r.width() * 4));
                } else {
                    std::vector<std::uint8_t> v(n);
                    getData(*source.channel(c), r, v.data(), unsigned(r.width()));
                    for (auto& s : v)
                        s = std::uint8_t(255 - s);
                    setData(*destination.channelForWrite(c), r, v.data(), unsigned(r.width()));
                }
            }
        }
    }
    // Mutable because Process is const; it lets a test count how often the node really ran the
    // adjustment.
    mutable int calls = 0;

private:
    bool alpha_, float_;
};

// Colour varies with position; alpha has a transparent band, a half band
// and an opaque rest, so both "adjusts where transparent" and alpha mixing
// show.
void paintBackdrop(PixelPlane& plane, int seed)
{
    // One interleaved buffer of four bytes per pixel, split into separate channels further down.
    std::vector<std::uint8_t> px(size_t(kDoc.width) * size_t(kDoc.height) * 4);
    for (int y = 0; y < kDoc.height; ++y)
        for (int x = 0; x < kDoc.width; ++x) {
            std::uint8_t* p = &px[(size_t(y) * size_t(kDoc.width) + size_t(x)) * 4];
            // The mask wraps the ramp: with seed 0, x = 100 gives 300 and is stored as 44.
            p[0] = std::uint8_t((x * 3 + seed) & 255);
            p[1] = std::uint8_t((y * 5 + x + seed) & 255);
            p[2] = std::uint8_t((x * y + 7 * seed) & 255);
            // Columns 0 to 39 are transparent, 40 to 99 take 128 to 191 depending on the row, and
            // the rest are opaque. Row 70 gives 128 + (70 & 63) = 134.
            p[3] = x < 40 ? 0 : (x < 100 ? std::uint8_t(128 + (y & 63)) : 255);
        }
    // The order must match the bytes written above: p[0] goes to channel 2 and p[3] to 13, the
    // alpha.
    const int ids[] = {2, 3, 4, 13};
    for (int i = 0; i < 4; ++i) {
        std::vector<std::uint8_t> ch(size_t(kDoc.width) * size_t(kDoc.height));
        for (size_t k = 0; k < ch.size(); ++k)
            ch[k] = px[k * 4 + size_t(i)];
        setData(*plane.channelForWrite(ChannelId(ids[i])), kWhole, ch.data(), unsigned(kDoc.width));
    }
}

// Returns the rectangle tightly packed, one byte per sample, so two results compare directly as
// vectors. The channel must exist, since its pointer is dereferenced unchecked.
std::vector<std::uint8_t> channelBytes(const PixelPlane& plane, ChannelId id, const IRect& r)
{
    std::vector<std::uint8_t> v(size_t(r.width()) * size_t(r.height()));
    getData(*plane.channel(id), r, v.data(), unsigned(r.width()));
    return v;
}

// The adjustment applied straight to the backdrop and composited by a
// combiner of the layer's mode and opacity: when the adjustment leaves
// alpha alone the backdrop counts as opaque under an opaque layer and keeps
// its alpha; otherwise the inverted alpha is the layer alpha.
PixelPlane expected(const PixelPlane& backdrop, const TestInvert& adj, const LayerCombiner& combiner,
                    const IRect& area)
{
    DataStorage::tBufferMgr<PixelPlane> pool;
    // Three copies of the backdrop have separate jobs: layer receives the inverted pixels, plain
    // keeps the original alpha, and out is composited into.
    PixelPlane layer(kRGBA, DataStorage::ChannelType_UInt8, kDoc);
    layer.copyRegion(backdrop, kRGBA, regionOf(kWhole), IPoint(0, 0));
    PixelPlane plain(kRGBA, DataStorage::ChannelType_UInt8, kDoc);
    plain.copyRegion(backdrop, kRGBA, regionOf(kWhole), IPoint(0, 0));
    // The direct application, 8-bit per sample.
    const std::uint32_t inverted = kRGB | (adj.AffectsAlpha() ? kAlpha : 0u);
    for (int id : {2, 3, 4, 13}) {
        // Alpha is inverted only if the adjustment affects it; the transparent band then becomes
        // opaque, 0 turning into 255.
        if (!(inverted & channelBit(id)))
            continue;
        auto v = channelBytes(layer, ChannelId(id), kWhole);
        for (auto& s : v)
            s = std::uint8_t(255 - s);
        setData(*layer.channelForWrite(ChannelId(id)), kWhole, v.data(), unsigned(kDoc.width));
    }
    PixelPlane out(kRGBA, DataStorage::ChannelType_UInt8, kDoc);
    out.copyRegion(backdrop, kRGBA, regionOf(kWhole), IPoint(0, 0));
    if (adj.AffectsAlpha()) {
        // The layer's inverted alpha serves as its coverage here, and alpha is composited along
        // with the colours.
        combiner.Combine(out, regionOf(area), kRGBA, layer, layer.channelForWrite(ChannelId_Alpha), 1.0f,
                         IPoint(0, 0), false, &pool, true);
        return out;
    }
    // Making both sides opaque keeps the backdrop's transparency out of the colour mix, so pixels
    // under zero alpha are adjusted as well.
    const std::uint8_t full = 255;
    out.fillRect(kWhole, &full, PixelFormat(kAlpha, DataStorage::ChannelType_UInt8));
    layer.fillRect(kWhole, &full, PixelFormat(kAlpha, DataStorage::ChannelType_UInt8));
    combiner.Combine(out, regionOf(area), kRGB, layer, layer.channelForWrite(ChannelId_Alpha), 1.0f, IPoint(0, 0),
                     false, &pool, true);
    // Has to follow the combine: the fill replaced alpha over the whole plane, and without this
    // copy the result would be 255 everywhere, even outside the area.
    out.copyRegion(plain, kAlpha, regionOf(kWhole), IPoint(0, 0));
    return out;
}

// A layer, its node and a target plane ready to render. The constructor wires them together, runs
// a first Update and paints the backdrop into level 0 of the target, which render then adjusts in
// place.
struct Rig {
    Scriptable::ptr<AdjustLayer> layer{new AdjustLayer};
    SharedPtr<TestInvert> adj;
    Scriptable::ptr<cAdjustLayerSG> node;
    GPU::PyramidCache target{kFormat, kDoc, DataStorage::ProfilePtr(), 512};
    DataStorage::tBufferMgr<PixelPlane> pool;

    Rig(bool alpha, bool inFloat, int mode, float opacity) : adj(new TestInvert(alpha, inFloat))
    {
        layer->id = 5;
        // The layer refers to the very object the rig holds, so a test can read through adj the
        // calls that the node makes.
        layer->adjustment = Adjustment::ptr_t(adj.get());
        layer->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
        layer->combiner->SetMode(mode);
        layer->combiner->SetOpacity(opacity);
        layer->blendChannels = kRGBA;
        node = Scriptable::ptr<cAdjustLayerSG>(new cAdjustLayerSG(0, layer->id, layer.get()));
        // The null argument is the place of a predecessor node; the rebuild test passes the old
        // node there.
        node->Setup(kFormat, kDoc, DataStorage::ProfilePtr(), nullptr, 0);
        // This first change set is thrown away, as the tests state their own areas when they
        // render.
        ChannelRegions changed;
        node->Update(changed, true, true, nullptr);
        paintBackdrop(target.GetLevel(0).plane, 0);
    }
    void render(const ChannelRegions& requested, IRect done)
    {
        node->Render(target.GetLevel(0), requested, false, done, nullptr, pool);
    }
    // Copies the pixels into a plane of its own. Take it before render, which composites into the
    // same target plane and so overwrites the backdrop.
    PixelPlane backdropCopy() const
    {
        PixelPlane p(kRGBA, DataStorage::ChannelType_UInt8, kDoc);
        p.copyRegion(target.GetLevel(0).plane, kRGBA, regionOf(kWhole), IPoint(0, 0));
        return p;
    }
};

void expectEqualOver(const PixelPlane& got, const PixelPlane& want, const IRect& r)
{
    for (int id : {2, 3, 4, 13})
        EXPECT_EQ(channelBytes(got, ChannelId(id), r), channelBytes(want, ChannelId(id), r)) << "channel " << id;
}

} // namespace

TEST(AdjustNode, FullRenderEqualsTheAdjustmentAppliedDirectly)
{
    struct Case {
        const char* what;
        bool alpha, inFloat;
        int mode;
        float opacity;
    };
    // The float cases are held to the same 8-bit expectation: 1 - 44/255 equals 211/255, so a byte
    // of 44 must still come out as 211.
    const Case cases[] = {
        {"colour only, Normal", false, false, 2, 1.0f},
        {"colour only, Multiply at 60 %", false, false, 11, 0.6f},
        {"colour only, working in float", false, true, 2, 1.0f},
        {"affecting alpha, Normal", true, false, 2, 1.0f},
        {"affecting alpha, Screen at 60 %", true, false, 15, 0.6f},
        {"affecting alpha, working in float", true, true, 2, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.alpha, c.inFloat, c.mode, c.opacity);
        const PixelPlane before = rig.backdropCopy();
        ChannelRegions all;
        all.set(kRGBA, kWhole);
        rig.render(all, kWhole);
        const PixelPlane want = expected(before, *rig.adj, *rig.layer->combiner, kWhole);
        expectEqualOver(rig.target.GetLevel(0).plane, want, kWhole);
        // Rendering must use up the node's dirty area; anything left would be adjusted again next
        // time.
        EXPECT_TRUE(rig.node->output.GetLevel(0).dirty.isEmpty());
        // The opaque stand-in for alpha is back in the node, untouched.
        if (!c.alpha) {
            const auto extra = channelBytes(rig.node->output.GetLevel(0).plane, ChannelId_Extra, kWhole);
            EXPECT_EQ(extra, std::vector<std::uint8_t>(extra.size(), 255));
        }
        // The Extra channel exists just for adjustments that leave alpha alone; one that computes
        // alpha needs no opaque substitute.
        EXPECT_EQ(rig.node->output.GetLevel(0).plane.channel(ChannelId_Extra) != nullptr, !c.alpha);
    }
}

TEST(AdjustNode, PaintBelowReRendersExactlyThePaintedArea)
{
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "affecting alpha" : "colour only");
        Rig rig(alpha, false, 2, 1.0f);
        ChannelRegions all;
        all.set(kRGBA, kWhole);
        rig.render(all, kWhole);
        // Forgets the first full render, so the count checked later covers the second one alone.
        rig.adj->calls = 0;

        // A new composite below, changed in one tile only.
        const IRect tile(64, 64, 128, 128);
        // The first render left its result in this plane. Painting with the same seed brings back
        // the original backdrop, so that the red tile is the sole difference from the previous
        // pass.
        paintBackdrop(rig.target.GetLevel(0).plane, 0);
        std::vector<std::uint8_t> red(size_t(64 * 64), 200);
        // The tile runs from 64 up to but not including 128 both ways, hence 64 by 64 bytes with a
        // stride of 64.
        setData(*rig.target.GetLevel(0).plane.channelForWrite(ChannelId_Red), tile, red.data(), 64);
        const PixelPlane before = rig.backdropCopy();

        ChannelRegions changed;
        // Only Red is reported, yet an adjustment may compute any channel from it, so Update has
        // to widen the change to the other colours.
        changed.add(channelBit(ChannelId_Red), tile);
        rig.node->Update(changed, true, false, nullptr);
        // Every colour channel of the tile is now dirty in the node's output.
        const ChannelRegions& dirty = rig.node->output.GetLevel(0).dirty;
        EXPECT_EQ(dirty.mask() & kRGBA, kRGB | (alpha ? kAlpha : 0u)) << "alpha too when the adjustment computes it";
        EXPECT_EQ(dirty.united(kRGB).bounds(), tile);
        EXPECT_EQ(changed.mask() & kRGB, kRGB) << "the widened change goes on up";

        // Passes on the set that Update widened, not the Red-only one it was given.
        rig.render(changed, kWhole);
        // One call shows that the channels of the tile were handled together and no other area was
        // run separately.
        EXPECT_EQ(rig.adj->calls, 1);
        const PixelPlane want = expected(before, *rig.adj, *rig.layer->combiner, tile);
        // Compared over the whole plane although only the tile was composited: expected leaves the
        // repainted backdrop elsewhere, so a node that touched pixels beyond the tile would fail.
        expectEqualOver(rig.target.GetLevel(0).plane, want, kWhole);
        EXPECT_TRUE(rig.node->output.GetLevel(0).dirty.isEmpty());
    }
}

TEST(AdjustNode, NothingIsCompositedOutsideTheDoneArea)
{
    struct Case {
        const char* what;
        IRect done;
        bool emptyMask;
    };
    // In the second case columns 0 to 95 must be composited and 96 to 191 keep the backdrop, even
    // though the request covers the full plane.
    const Case cases[] = {
        {"nothing rendered below in this pass", IRect(0, 0, 0, 0), false},
        {"only the left half rendered below", IRect(0, 0, 96, 128), false},
        {"a layer mask without content", kWhole, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(false, false, 2, 1.0f);
        if (c.emptyMask) {
            PixelPlane m(channelBit(ChannelId_Mask), DataStorage::ChannelType_UInt8, kDoc);
            rig.layer->SetMask(DataChannel::shared_ptr_t(new DataChannel(*m.channel(ChannelId_Mask))));
            rig.layer->blendChannels |= channelBit(ChannelId_Mask);
            // The rig has already set the node up without a mask. The layer therefore gets its
            // mask and blend bit first, then the Mask channel is invalidated and Update run, all
            // before rendering.
            rig.node->InvalidateRect(channelBit(ChannelId_Mask), kWhole);
            ChannelRegions changed;
            rig.node->Update(changed, true, false, nullptr);
        }
        const PixelPlane before = rig.backdropCopy();
        ChannelRegions all;
        all.set(kRGBA, kWhole);
        rig.render(all, c.done);
        // A mask with nothing in it must act like an empty done area, whatever was rendered below.
        const IRect inside = c.emptyMask ? IRect(0, 0, 0, 0) : c.done;
        const PixelPlane want = expected(before, *rig.adj, *rig.layer->combiner, inside.isEmpty() ? IRect(0, 0, 0, 0) : inside);
        // With nothing to composite, the result is compared with the untouched copy itself, so
        // this check does not lean on the combiner.
        expectEqualOver(rig.target.GetLevel(0).plane, inside.isEmpty() ? before : want, kWhole);
    }
}

TEST(AdjustNode, RebuildRendersAgainOnlyWhenTheAdjustmentChanged)
{
    struct Case {
        const char* what;
        bool otherParams;
    };
    for (const Case& c : {Case{"equal parameters", false}, Case{"other parameters", true}}) {
        SCOPED_TRACE(c.what);
        Rig rig(false, false, 2, 1.0f);
        ChannelRegions all;
        all.set(kRGBA, kWhole);
        rig.render(all, kWhole);
        // An empty record serves as a marker; its name alone shows which node holds it after the
        // rebuild.
        rig.node->precalc.Store("kept", Adjustment::sPrecalcParams::ptr_t(new Adjustment::sPrecalcParams));

        Scriptable::ptr<AdjustLayer> next(static_cast<AdjustLayer*>(rig.layer->Clone()));
        // A new object in both cases, so the node has to compare parameters and not pointers. The
        // alpha flag is what makes the second case unequal.
        next->adjustment = Adjustment::ptr_t(new TestInvert(c.otherParams, false));
        Scriptable::ptr<cAdjustLayerSG> fresh(new cAdjustLayerSG(0, next->id, next.get()));
        // Handing over the old node lets the new one take its records and compare adjustments to
        // decide what needs rendering.
        fresh->Setup(kFormat, kDoc, DataStorage::ProfilePtr(), rig.node.get(), 0);
        EXPECT_FALSE(fresh->precalc.Find("kept").isNull()) << "precalculated records move to the new node";
        // Moved, not copied: the old node is left without records, whether or not the parameters
        // changed.
        EXPECT_TRUE(rig.node->precalc.IsEmpty());
        const std::uint32_t dirtyNow = fresh->dirty.mask();
        if (c.otherParams) {
            // Alpha is dirty too, because the replacement adjustment computes it where the old one
            // did not.
            EXPECT_EQ(dirtyNow, kRGBA);
            EXPECT_EQ(fresh->dirty.united(kRGBA).bounds(), kWhole);
        } else {
            // Equal parameters leave nothing dirty, so the earlier result can be kept without
            // running the adjustment again.
            EXPECT_EQ(dirtyNow, 0u);
        }
    }
}
