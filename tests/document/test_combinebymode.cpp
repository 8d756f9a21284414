// Compositing through the layer combiner: LayerCombiner::Combine (opacity,
// factor, alpha offset, Pass Through) and LayerCombiner::CombineByMode
// (planes without an alpha of their own, the alpha switch, Dissolve).

#include "CombineTestSupport.h"

#include "datastorage/plane/BufferMgr.h"

#include <cmath>
#include <memory>

namespace {

using namespace CombineTest;

using Pool = DataStorage::tBufferMgr<PixelPlane>;

// The CombineByMode and Dissolve tests loop over these types. Integer types store a rounded
// sample, so the checks compare with stored() or allow step() instead of expecting the plain
// fraction.
const ChannelType sampleTypes[] = {U8, U16, F32};

// Gives the three colour channels one value, so that probing a single channel is enough for the
// plain modes. Alpha is not touched and has to be filled separately.
void fillRGB(PixelPlane& plane, double u)
{
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        fillUnit(plane, id, u);
}

// ---------------------------------------------------------------------------
// Combine

TEST(LayerCombinerCombine, PassesTheCombinersOpacityTimesTheFactor)
{
    // The expected value is opacity x factor when applyOpacity is set and the factor alone when it
    // is not: 0.8 and 0.5 give 0.4 or 0.5. The row with factor 0 expects nothing of the layer to
    // arrive.
    const struct {
        float opacity, factor;
        bool applyOpacity;
        double passed;
    } cases[] = {
        {0.8f, 0.5f, true, 0.4},  {0.8f, 0.5f, false, 0.5}, {1.0f, 1.0f, true, 1.0},
        {0.3f, 1.0f, true, 0.3},  {0.3f, 1.0f, false, 1.0}, {0.25f, 0.0f, true, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.opacity << " x " << c.factor << " apply " << c.applyOpacity);
        const ISize size(70, 70);
        // Black opaque backdrop, white opaque layer: the red result is the
        // opacity that reached the kernel; a transparent corner shows that
        // the same opacity reached the alpha finish.
        PixelPlane plane(RGBA, F32, size);
        // The order of the two fills matters: the whole channel is made opaque first, then the
        // corner from (64, 64) is cleared. The other way round the corner would be opaque again.
        // The colour channels are not filled, so the black backdrop relies on a new plane holding
        // zeros.
        fillUnit(plane, ChannelId_Alpha, 1.0);
        fillUnit(plane, ChannelId_Alpha, IRect(64, 64, 70, 70), 0.0);
        PixelPlane layer(RGB, F32, size);
        fillRGB(layer, 1.0);
        DataChannel alpha(size, F32);
        fillUnit(alpha, IRect(0, 0, 70, 70), 1.0);

        LayerCombiner combiner;
        combiner.SetOpacity(c.opacity);
        combiner.Combine(plane, regionOf(plane.rect()), RGBA, layer, &alpha, c.factor, IPoint{0, 0}, false, nullptr,
                         c.applyOpacity);
        // With p the passed opacity, white over opaque black gives 0 x (1 - p) + 1 x p = p. The
        // alpha union there is 1 + p - p = 1, so it says nothing about p; in the cleared corner it
        // is 0 + p - 0 = p.
        EXPECT_NEAR(unitAt(plane, ChannelId_Red, 5, 5), c.passed, 1e-6);
        EXPECT_EQ(unitAt(plane, ChannelId_Alpha, 5, 5), 1.0);
        EXPECT_NEAR(unitAt(plane, ChannelId_Alpha, 66, 66), c.passed, 1e-6);
    }
}

TEST(LayerCombinerCombine, PassThroughLeavesTheDestinationAlone)
{
    const ISize size(80, 80);
    PixelPlane plane(RGBA, U8, size);
    fillRGB(plane, 0.3);
    fillUnit(plane, ChannelId_Alpha, 0.5);
    PixelPlane layer(RGB, U8, size);
    fillRGB(layer, 0.9);
    DataChannel alpha(size, U8);
    fillUnit(alpha, IRect(0, 0, 80, 80), 1.0);
    // The composite writes into the plane itself, so the reference copy has to be taken after the
    // fills and before the first Combine.
    const PixelPlane before = snapshot(plane);

    LayerCombiner combiner;
    // Mode 1 is Pass Through. Layer, alpha and opacity are chosen so that a composite could not go
    // unnoticed: full coverage, and a colour and alpha that differ from the backdrop's.
    combiner.SetMode(1);
    combiner.Combine(plane, regionOf(plane.rect()), RGBA, layer, &alpha, 1.0f, IPoint{0, 0}, false, nullptr, true);
    EXPECT_TRUE(samePlanes(plane, before));

    // Any other mode changes it.
    combiner.SetMode(11);
    // The same plane can be used again because the check above has shown it still equals the
    // snapshot. This second run proves that the inputs are able to change the plane, so the first
    // result is not an accident of the setup.
    combiner.Combine(plane, regionOf(plane.rect()), RGBA, layer, &alpha, 1.0f, IPoint{0, 0}, false, nullptr, true);
    EXPECT_FALSE(samePlanes(plane, before));
}

TEST(LayerCombinerCombine, LayerAlphaReadAtTheLayerOffsetOnlyWhenAsked)
{
    // The layer lies 64 pixels to the right. Its alpha covers its own left
    // half: read at the layer offset it covers destination x 64..127, read
    // at (0, 0) it covers x 0..63, where the layer has no pixels.
    for (bool atLayerOffset : {false, true}) {
        SCOPED_TRACE(atLayerOffset);
        PixelPlane plane(RGBA, F32, ISize(128, 64));
        fillUnit(plane, ChannelId_Alpha, 1.0);
        PixelPlane layer(RGB, F32, ISize(128, 64));
        fillRGB(layer, 1.0);
        DataChannel alpha(ISize(128, 64), F32);
        // Only the left half is covered; the right half keeps the zeros of a new channel. The two
        // ways of reading the alpha therefore give opposite answers at the same destination pixel.
        fillUnit(alpha, IRect(0, 0, 64, 64), 1.0);

        LayerCombiner combiner;
        combiner.Combine(plane, regionOf(plane.rect()), RGBA, layer, &alpha, 1.0f, IPoint{64, 0}, atLayerOffset,
                         nullptr, true);
        // Destination x 100 reads alpha sample 100 - 64 = 36, which is covered, when the layer
        // offset applies, and sample 100, which is empty, when it does not.
        EXPECT_EQ(unitAt(plane, ChannelId_Red, 100, 10), atLayerOffset ? 1.0 : 0.0);
        // Destination x 10 would pair with layer x -54, so no layer pixel lies there and the
        // backdrop stays black in both runs, even where the alpha read at (0, 0) is full.
        EXPECT_EQ(unitAt(plane, ChannelId_Red, 10, 10), 0.0);
    }
}

// ---------------------------------------------------------------------------
// CombineByMode

TEST(CombineByMode, PlaneWithoutAlphaIsCompositedAsOpaque)
{
    for (ChannelType type : sampleTypes) {
        SCOPED_TRACE(sampleTypeName(type));
        const ISize size(150, 100);
        PixelPlane plane(RGB, type, size);
        fillRGB(plane, 0.2);
        PixelPlane layer(RGB, type, size);
        fillRGB(layer, 0.8);
        DataChannel alpha(size, type);
        fillUnit(alpha, IRect(0, 0, 150, 100), 0.5);

        Pool pool;
        // The right and bottom edges are exclusive, so this covers x 70..79 and y 10..19. It lies
        // within the one 64 x 64 tile that starts at (64, 0), which the probes of the substitute
        // alpha below rely on.
        const IRect inside(70, 10, 80, 20);
        LayerCombiner::CombineByMode(plane, regionOf(inside), RGB | AlphaBit, layer, &alpha, IPoint{0, 0}, 1.0f,
                                     IPoint{0, 0}, 2, true, &pool, 0);
        // Over an opaque backdrop: 0.2 x 0.5 + 0.8 x 0.5.
        EXPECT_NEAR(unitAt(plane, ChannelId_Green, 75, 15), 0.5, step(type));
        // x 85 is outside the region but in the same tile. The substitute alpha is full there too,
        // yet the colour must not change: the composite is bound by the region, not by its tiles.
        EXPECT_EQ(unitAt(plane, ChannelId_Green, 85, 15), stored(type, 0.2));
        // Alpha is in the requested channel set and the alpha switch is on, but the plane must not
        // gain a channel from that.
        EXPECT_FALSE(plane.hasChannel(ChannelId_Alpha));

        // The substitute alpha: full over the region's tiles, nothing beyond.
        PixelPlane* opaque = pool.GetPlane("CmbFn_Alpha", type, size, AlphaBit, true);
        EXPECT_EQ(opaque->channelMask(), AlphaBit);
        // The first two probes are the opposite corners of the tile, (64, 0) and (127, 63); the
        // other three lie one sample beyond its left, right and bottom edges.
        EXPECT_EQ(unitAt(*opaque, ChannelId_Alpha, 64, 0), 1.0);
        EXPECT_EQ(unitAt(*opaque, ChannelId_Alpha, 127, 63), 1.0);
        EXPECT_EQ(unitAt(*opaque, ChannelId_Alpha, 63, 0), 0.0);
        EXPECT_EQ(unitAt(*opaque, ChannelId_Alpha, 128, 0), 0.0);
        EXPECT_EQ(unitAt(*opaque, ChannelId_Alpha, 64, 64), 0.0);
    }
}

TEST(CombineByMode, AlphaOfTheDestinationChangesOnlyWhenAsked)
{
    // A backdrop alpha of 0.25 under a layer alpha of 0.5 at opacity 0.8:
    // the union is 0.25 + 0.4 - 0.1 = 0.55. A plane that holds nothing but
    // Alpha has no alpha "of its own" and counts as opaque: the union is 1.
    const struct {
        // Used both as the format of the plane and as the channel set passed to the call, so the
        // AlphaBit rows run with no colour channel at all. There the stored 0.25 is ignored as a
        // backdrop: 1 + 0.4 - 0.4 = 1.
        uint32_t channels;
        bool withAlpha;
        double alpha;
    } cases[] = {
        {RGBA, false, 0.25},
        {RGBA, true, 0.55},
        {AlphaBit, true, 1.0},
        {AlphaBit, false, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.channels << " withAlpha " << c.withAlpha);
        const ISize size(64, 64);
        PixelPlane plane(c.channels, F32, size);
        // An alpha-only plane has no colour channels to fill.
        if (c.channels & RGB)
            fillRGB(plane, 0.5);
        fillUnit(plane, ChannelId_Alpha, 0.25);
        PixelPlane layer(RGB, F32, size);
        fillRGB(layer, 1.0);
        DataChannel alpha(size, F32);
        fillUnit(alpha, IRect(0, 0, 64, 64), 0.5);

        Pool pool;
        LayerCombiner::CombineByMode(plane, regionOf(plane.rect()), c.channels, layer, &alpha, IPoint{0, 0}, 0.8f,
                                     IPoint{0, 0}, 2, c.withAlpha, &pool, 0);
        EXPECT_NEAR(unitAt(plane, ChannelId_Alpha, 7, 7), c.alpha, 1e-6);
    }
}

TEST(CombineByMode, ModesWithoutAFunctionOfTheirOwnCompositeAsNormal)
{
    const ISize size(64, 64);
    // Builds the planes and the pool anew for each mode, so two results can differ only through
    // the mode and no scratch content passes from one run to the next.
    auto run = [&](int mode) {
        PixelPlane plane(RGBA, U16, size);
        fillRGB(plane, 0.3);
        fillUnit(plane, ChannelId_Alpha, 0.7);
        PixelPlane layer(RGB, U16, size);
        fillRGB(layer, 0.6);
        DataChannel alpha(size, U16);
        fillUnit(alpha, IRect(0, 0, 64, 64), 0.9);
        Pool pool;
        LayerCombiner::CombineByMode(plane, regionOf(plane.rect()), RGBA, layer, &alpha, IPoint{0, 0}, 0.6f,
                                     IPoint{0, 0}, mode, true, &pool, 0);
        return plane;
    };
    const PixelPlane normal = run(2);
    for (int mode : {4, 61, 62, 0, 99})
        EXPECT_TRUE(samePlanes(run(mode), normal)) << mode;
    // Pass Through composites nothing; Multiply gives another result.
    PixelPlane untouched(RGBA, U16, size);
    // These fractions and the sample type must match the backdrop built in run(), or the Pass
    // Through comparison below fails for the wrong reason.
    fillRGB(untouched, 0.3);
    fillUnit(untouched, ChannelId_Alpha, 0.7);
    EXPECT_TRUE(samePlanes(run(1), untouched));
    EXPECT_FALSE(samePlanes(run(11), normal));
}

TEST(CombineByMode, PlaneOfMixedSampleTypesWithoutAlphaIsLeftOut)
{
    const ISize size(64, 64);
    PixelPlane plane(RGB, U8, size);
    // The type is changed before the fill, so that 0.2 is written to Blue as a float sample.
    plane.setChannelType(ChannelId_Blue, F32);
    fillRGB(plane, 0.2);
    PixelPlane layer(RGB, U8, size);
    fillRGB(layer, 0.8);
    DataChannel alpha(size, U8);
    fillUnit(alpha, IRect(0, 0, 64, 64), 1.0);
    const PixelPlane before = snapshot(plane);

    // Has to exist before the first call, since it is the calls below whose warnings are counted.
    DocWarnings warnings;
    Pool pool;
    // Three identical calls but one expected warning: the message comes once, not with each
    // composite.
    for (int i = 0; i < 3; ++i)
        LayerCombiner::CombineByMode(plane, regionOf(plane.rect()), RGB, layer, &alpha, IPoint{0, 0}, 1.0f,
                                     IPoint{0, 0}, 2, true, &pool, 0);
    EXPECT_TRUE(samePlanes(plane, before));
    EXPECT_EQ(warnings.texts().size(), 1) << warnings.texts().join("\n").toStdString();
}

// ---------------------------------------------------------------------------
// Dissolve

struct DissolveRun {
    // The pool is kept beside the result so that a test can still fetch the noise mask after
    // dissolve() has returned.
    PixelPlane plane;
    Pool pool;
};

// A layer colour of 0.9 dissolved at the opacity over a backdrop colour of
// 0.1 with the given backdrop alpha; full layer alpha.
std::unique_ptr<DissolveRun> dissolve(ChannelType type, double backdropAlpha, float opacity, int seed,
                                      const ISize& size = ISize(192, 128))
{
    auto run = std::make_unique<DissolveRun>();
    run->plane = PixelPlane(RGBA, type, size);
    fillRGB(run->plane, 0.1);
    fillUnit(run->plane, ChannelId_Alpha, backdropAlpha);
    PixelPlane layer(RGB, type, size);
    fillRGB(layer, 0.9);
    DataChannel alpha(size, type);
    fillUnit(alpha, IRect(0, 0, size.width, size.height), 1.0);
    // Mode 3 is Dissolve. As the layer alpha is full, the opacity alone sets the share of pixels
    // kept. The seed is the last argument.
    LayerCombiner::CombineByMode(run->plane, regionOf(run->plane.rect()), RGBA, layer, &alpha, IPoint{0, 0}, opacity,
                                 IPoint{0, 0}, 3, true, &run->pool, seed);
    return run;
}

TEST(CombineByMode, DissolveCopiesTheLayerWhereTheNoiseKeepsIt)
{
    for (ChannelType type : sampleTypes) {
        SCOPED_TRACE(sampleTypeName(type));
        const auto run = dissolve(type, 1.0, 0.5f, 7);
        const PixelPlane& plane = run->plane;
        PixelPlane* mask = run->pool.GetPlane("CmbFn_dissAlpha", type, plane.size(), AlphaBit, true);
        int kept = 0, total = 0;
        // Steps of 3 over 192 x 128 give 64 x 43 = 2752 probes. At opacity 0.5 about 1376 should
        // be kept; the bounds below accept 964 to 1787, wide enough not to depend on the exact
        // noise.
        for (int y = 0; y < plane.height(); y += 3) {
            for (int x = 0; x < plane.width(); x += 3) {
                const double m = unitAt(*mask, ChannelId_Alpha, x, y);
                ASSERT_TRUE(m == 0.0 || m == 1.0) << x << "," << y << " " << m;
                const double red = unitAt(plane, ChannelId_Red, x, y);
                // A kept pixel is the layer colour in full and a dropped one the backdrop colour,
                // never a mix such as 0.5, although the opacity is 0.5.
                ASSERT_EQ(red, stored(type, m == 1.0 ? 0.9 : 0.1)) << x << "," << y;
                ASSERT_EQ(unitAt(plane, ChannelId_Alpha, x, y), 1.0);
                kept += m == 1.0;
                ++total;
            }
        }
        EXPECT_GT(kept, total * 35 / 100);
        EXPECT_LT(kept, total * 65 / 100);
    }
}

TEST(CombineByMode, DissolveOverTransparencyGivesTheOpacityAsAlpha)
{
    const auto run = dissolve(F32, 0.0, 0.4f, 3);
    int kept = 0;
    for (int y = 0; y < 128; y += 5) {
        for (int x = 0; x < 192; x += 5) {
            const double red = unitAt(run->plane, ChannelId_Red, x, y);
            const double alpha = unitAt(run->plane, ChannelId_Alpha, x, y);
            // The mask is not read here; the two colours are far enough apart to tell a kept pixel
            // from a dropped one.
            if (red == stored(F32, 0.9)) {
                // The opacity counts twice: it picks the pixels, and a kept pixel over alpha 0
                // gets 0 + 0.4 - 0 as its alpha instead of 1.
                EXPECT_NEAR(alpha, 0.4, 1e-6) << x << "," << y;
                ++kept;
            } else {
                EXPECT_EQ(red, stored(F32, 0.1));
                EXPECT_EQ(alpha, 0.0) << x << "," << y;
            }
        }
    }
    // Without a kept pixel the loop would pass through its other branch alone and prove nothing
    // about the opacity.
    EXPECT_GT(kept, 0);
}

TEST(CombineByMode, DissolvePatternFollowsTheSeed)
{
    const auto a = dissolve(U8, 1.0, 0.5f, 11);
    const auto b = dissolve(U8, 1.0, 0.5f, 11);
    const auto c = dissolve(U8, 1.0, 0.5f, 12);
    // Each run has its own pool, so equal results come from the seed and not from a mask left over
    // in a shared pool.
    EXPECT_TRUE(samePlanes(a->plane, b->plane));
    EXPECT_FALSE(samePlanes(a->plane, c->plane));
    // Full opacity keeps every pixel, opacity 0 none.
    const auto all = dissolve(U16, 1.0, 1.0f, 5, ISize(64, 64));
    const auto none = dissolve(U16, 1.0, 0.0f, 5, ISize(64, 64));
    for (int y = 0; y < 64; y += 7) {
        for (int x = 0; x < 64; x += 7) {
            EXPECT_EQ(unitAt(all->plane, ChannelId_Red, x, y), stored(U16, 0.9));
            EXPECT_EQ(unitAt(none->plane, ChannelId_Red, x, y), stored(U16, 0.1));
        }
    }
}

TEST(CombineByMode, DissolvedAlphaLiesWhereTheLayerAlphaIsRead)
{
    // A 64 x 64 layer and alpha placed at (64, 64) in a 128 x 128 plane,
    // composited over that quarter only: the noise must be made for the
    // alpha samples the quarter reads, which lie at (0, 0) of the alpha.
    PixelPlane plane(RGBA, U8, ISize(128, 128));
    fillRGB(plane, 0.0);
    fillUnit(plane, ChannelId_Alpha, 1.0);
    PixelPlane layer(RGB, U8, ISize(64, 64));
    fillRGB(layer, 1.0);
    DataChannel alpha(ISize(64, 64), U8);
    fillUnit(alpha, IRect(0, 0, 64, 64), 1.0);

    Pool pool;
    // Both offsets are (64, 64), so destination (64, 64) reads sample (0, 0) of layer and alpha.
    // Noise placed by destination coordinates would fall outside the 64 x 64 alpha.
    LayerCombiner::CombineByMode(plane, regionOf(IRect(64, 64, 128, 128)), RGBA, layer, &alpha, IPoint{64, 64}, 1.0f,
                                 IPoint{64, 64}, 3, true, &pool, 1);
    // Steps of 9 probe 63, the last row and column before the quarter, and then 72 inside it. Full
    // alpha and full opacity keep each pixel, so the inside can be checked exactly.
    for (int y = 0; y < 128; y += 9) {
        for (int x = 0; x < 128; x += 9) {
            const bool inside = x >= 64 && y >= 64;
            EXPECT_EQ(unitAt(plane, ChannelId_Red, x, y), inside ? 1.0 : 0.0) << x << "," << y;
        }
    }
}

} // namespace
