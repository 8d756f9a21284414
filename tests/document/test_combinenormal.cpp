// The Normal and Dissolve combine functions and the alpha finish: the
// composite per sample type, the channels each plane lacks, offsets and
// clipping, opacity 0, and what a plane no kernel serves leaves behind.

#include "CombineTestSupport.h"

#include "datastorage/base/RectRegion.h"

namespace {

using namespace CombineTest;

// Normal over a backdrop, every value a fraction of full scale.
struct NormalModel {
    // x1 and a1 are the colour and alpha of the backdrop, x2 and a2 those of the layer. op scales
    // only a2, so the opacity lowers the layer's coverage and never its colour.
    double x1, a1, x2, a2, op;
    double sa() const { return a2 * op; }
    // Union of the two coverages. With a1 0.3, a2 0.8 and op 0.9, sa is 0.72 and the result is 0.3
    // + 0.72 - 0.216 = 0.804.
    double alpha() const { return a1 + sa() - a1 * sa(); }
    double colour() const
    {
        // The colours are weighted by coverage and divided by the united alpha, since the planes
        // hold colour that is not premultiplied. For x1 0.7 and x2 0.1 with the alphas 0.3 and
        // 0.72, this is (0.28 * 0.3 * 0.7 + 0.72 * 0.1) / 0.804, about 0.163.
        const double ao = alpha();
        // With both coverages 0 the quotient would be 0 / 0, so the backdrop colour is kept. With
        // only a1 at 0 the weights cancel and the result is x2 exactly.
        return ao == 0 ? x1 : ((1 - sa()) * a1 * x1 + sa() * x2) / ao;
    }
};

struct NormalCase {
    // The three types vary independently, because the layer's alpha is a channel of its own and
    // need not share the type of the layer's colour.
    ChannelType backdrop, layer, layerAlpha;
    NormalModel m;
};

// The first row is plain replacement, the next ones partial coverage within a single type, the
// last three mix types. The row with a1 0.0 has sa 0.3, so it must give alpha 0.3 and the layer's
// colour 0.9 undiluted.
const NormalCase normalCases[] = {
    {U8, U8, U8, {0.2, 1.0, 0.8, 1.0, 1.0}},
    {U8, U8, U8, {0.2, 1.0, 0.8, 0.5, 0.6}},
    {U8, U8, U8, {0.7, 0.3, 0.1, 0.8, 0.9}},
    {U16, U16, U16, {0.25, 0.5, 0.9, 0.4, 0.75}},
    {F32, F32, F32, {0.3, 0.6, 0.55, 0.7, 0.35}},
    {U16, U8, F32, {0.6, 1.0, 0.2, 0.5, 1.0}},
    {F32, U16, U8, {0.1, 0.0, 0.9, 0.6, 0.5}},
    {U8, F32, U16, {0.5, 0.25, 1.0, 0.3, 0.8}},
};

TEST(CombineNormal, CompositesColourAndAlphaInsideTheRegionOnly)
{
    for (const NormalCase& c : normalCases) {
        SCOPED_TRACE(::testing::Message() << sampleTypeName(c.backdrop) << " under " << sampleTypeName(c.layer)
                                          << " alpha " << sampleTypeName(c.layerAlpha) << " x1 " << c.m.x1
                                          << " a1 " << c.m.a1 << " x2 " << c.m.x2 << " a2 " << c.m.a2 << " op "
                                          << c.m.op);
        const ISize size(150, 90);
        PixelPlane plane(RGBA, c.backdrop, size);
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            fillUnit(plane, id, c.m.x1);
        fillUnit(plane, ChannelId_Alpha, c.m.a1);
        PixelPlane layer(RGB, c.layer, size);
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            fillUnit(layer, id, c.m.x2);
        DataChannel alpha(size, c.layerAlpha);
        fillUnit(alpha, IRect(0, 0, 150, 90), c.m.a2);

        const IRect inside(10, 5, 140, 80);
        // The plane is backdrop and destination at once, so its inputs are gone after this call.
        // The expected values are therefore computed from the case and not read back from the
        // plane.
        combineInPlace(LayerCombiner::CombineNormal, plane, regionOf(inside), RGBA, layer, &alpha, float(c.m.op));

        // The model on the stored inputs; the kernels round once at the end.
        NormalModel s{stored(c.backdrop, c.m.x1), stored(c.backdrop, c.m.a1), stored(c.layer, c.m.x2),
                      stored(c.layerAlpha, c.m.a2), c.m.op};
        // One step of the coarsest type involved: the kernels may work in it.
        const double tol = std::max({step(c.backdrop), step(c.layer), step(c.layerAlpha), 1e-5}) * 1.01;
        // The first and last pixels of the region, (10, 5) and (139, 79), show that its right and
        // bottom edges are exclusive; the other two points lie well inside.
        for (IPoint p : {IPoint{10, 5}, IPoint{70, 40}, IPoint{139, 79}, IPoint{64, 64}}) {
            for (ChannelId id : {ChannelId_Red, ChannelId_Blue})
                EXPECT_NEAR(unitAt(plane, id, p.x, p.y), s.colour(), tol) << p.x << "," << p.y;
            EXPECT_NEAR(unitAt(plane, ChannelId_Alpha, p.x, p.y), s.alpha(), tol) << p.x << "," << p.y;
        }
        // One pixel beyond the left, right, top and bottom edge in turn. Nothing may be written
        // there, so the comparison is exact against the stored input, with no tolerance.
        for (IPoint p : {IPoint{9, 5}, IPoint{140, 40}, IPoint{70, 4}, IPoint{70, 80}}) {
            EXPECT_EQ(unitAt(plane, ChannelId_Green, p.x, p.y), stored(c.backdrop, c.m.x1)) << p.x << "," << p.y;
            EXPECT_EQ(unitAt(plane, ChannelId_Alpha, p.x, p.y), stored(c.backdrop, c.m.a1)) << p.x << "," << p.y;
        }
    }
}

// The channel set passed to the combine function decides whether alpha is written. The colour
// result must be the same either way.
TEST(CombineNormal, AlphaFinishOnlyWhenAskedFor)
{
    // A transparent backdrop under an opaque layer at opacity 0.4.
    for (ChannelType t : {U8, U16, F32}) {
        SCOPED_TRACE(sampleTypeName(t));
        const ISize size(70, 70);
        PixelPlane layer(RGB, t, size);
        fillUnit(layer, ChannelId_Red, 0.8);
        DataChannel alpha(size, t);
        fillUnit(alpha, IRect(0, 0, 70, 70), 1.0);

        // Left unfilled on purpose: the test relies on a new plane reading 0 in colour and alpha.
        PixelPlane with(RGBA, t, size);
        combineInPlace(LayerCombiner::CombineNormal, with, regionOf(with.rect()), RGBA, layer, &alpha, 0.4f);
        // 0 + 0.4 - 0 = 0.4 for the alpha. The colour is 0.4 * 0.8 / 0.4, so the layer's 0.8
        // arrives in full although the opacity is only 0.4.
        EXPECT_NEAR(unitAt(with, ChannelId_Alpha, 33, 66), 0.4, step(t));
        EXPECT_NEAR(unitAt(with, ChannelId_Red, 33, 66), stored(t, 0.8), step(t));

        PixelPlane without(RGBA, t, size);
        // Here the set is RGB. The backdrop alpha still weights the colour, so Red again becomes
        // 0.8, but the alpha itself must stay 0.
        combineInPlace(LayerCombiner::CombineNormal, without, regionOf(without.rect()), RGB, layer, &alpha, 0.4f);
        EXPECT_EQ(unitAt(without, ChannelId_Alpha, 33, 66), 0.0);
        EXPECT_NEAR(unitAt(without, ChannelId_Red, 33, 66), stored(t, 0.8), step(t));
    }
}

TEST(CombineNormal, ChannelsTheLayerLacksStayAsTheyWere)
{
    const ISize size(80, 80);
    PixelPlane plane(RGBA, U8, size);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        fillUnit(plane, id, 0.2);
    fillUnit(plane, ChannelId_Alpha, 1.0);
    // The set given to the combine function below names Blue, the plane has it, and only the layer
    // does not.
    PixelPlane layer(bit(ChannelId_Red) | bit(ChannelId_Green), U8, size);
    fillUnit(layer, ChannelId_Red, 0.8);
    fillUnit(layer, ChannelId_Green, 0.6);
    DataChannel alpha(size, U8);
    fillUnit(alpha, IRect(0, 0, 80, 80), 1.0);

    combineInPlace(LayerCombiner::CombineNormal, plane, regionOf(plane.rect()), RGBA, layer, &alpha, 1.0f);
    // An opaque layer at full opacity replaces the colour, and both sides are U8, so the copied
    // channels can be compared exactly.
    EXPECT_EQ(unitAt(plane, ChannelId_Red, 5, 5), stored(U8, 0.8));
    EXPECT_EQ(unitAt(plane, ChannelId_Green, 5, 5), stored(U8, 0.6));
    EXPECT_EQ(unitAt(plane, ChannelId_Blue, 5, 5), stored(U8, 0.2));
}

TEST(CombineNormal, ChannelsOutsideTheSetStayAsTheyWere)
{
    const ISize size(40, 40);
    PixelPlane plane(RGBA, U16, size);
    fillUnit(plane, ChannelId_Alpha, 1.0);
    PixelPlane layer(RGB, U16, size);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        fillUnit(layer, id, 0.5);
    DataChannel alpha(size, U16);
    fillUnit(alpha, IRect(0, 0, 40, 40), 1.0);
    // Here the layer does have Red and Blue, and only the set holds them back. The plane's colour
    // was never filled, so an untouched channel reads 0 and a written one about 0.5.
    combineInPlace(LayerCombiner::CombineNormal, plane, regionOf(plane.rect()), bit(ChannelId_Green), layer, &alpha,
                   1.0f);
    EXPECT_EQ(unitAt(plane, ChannelId_Red, 1, 1), 0.0);
    EXPECT_NEAR(unitAt(plane, ChannelId_Green, 1, 1), 0.5, step(U16));
    EXPECT_EQ(unitAt(plane, ChannelId_Blue, 1, 1), 0.0);
}

TEST(CombineNormal, OffsetsPairTheLayerAndItsAlphaAndEverythingIsClipped)
{
    // A 60 x 30 layer at (100, 70) on a 150 x 90 plane, so that it hangs over
    // the right and bottom edges; its alpha lies at (90, 60), its left 10
    // columns and top 10 rows transparent. The region reaches past every edge.
    const ISize size(150, 90);
    PixelPlane plane(RGBA, U8, size);
    fillUnit(plane, ChannelId_Red, 0.2);
    fillUnit(plane, ChannelId_Alpha, 0.5);
    PixelPlane layer(RGB, U8, ISize(60, 30));
    fillUnit(layer, ChannelId_Red, 1.0);
    DataChannel alpha(ISize(70, 40), U8);
    // The rectangle is in the alpha's own coordinates: (10, 10) plus the alpha offset (90, 60) is
    // plane pixel (100, 70), the layer's top left corner. Were the layer's offset used for the
    // alpha too, that pixel would read alpha sample (0, 0), which is 0, and stay at 0.2.
    fillUnit(alpha, IRect(10, 10, 70, 40), 1.0);

    RectRegion region;
    region.add(IRect(-20, -20, 300, 300));
    combineInPlace(LayerCombiner::CombineNormal, plane, region, RGBA, layer, &alpha, 1.0f, IPoint{100, 70},
                   IPoint{90, 60});

    // The plane's last pixel, (149, 89), pairs layer sample (49, 19) with alpha sample (59, 29).
    // At both points checked the layer is opaque, so the alpha becomes 0.5 + 1 - 0.5 = 1.
    EXPECT_EQ(unitAt(plane, ChannelId_Red, 100, 70), 1.0);
    EXPECT_EQ(unitAt(plane, ChannelId_Alpha, 100, 70), 1.0);
    EXPECT_EQ(unitAt(plane, ChannelId_Red, 149, 89), 1.0);
    EXPECT_EQ(unitAt(plane, ChannelId_Alpha, 149, 89), 1.0);
    // Left of the layer: the alpha covers it but the layer does not, so the
    // colour stays, while the alpha finish takes the layer alpha, which is 0
    // there (left 10 columns), and leaves it too.
    EXPECT_EQ(unitAt(plane, ChannelId_Red, 99, 75), stored(U8, 0.2));
    EXPECT_EQ(unitAt(plane, ChannelId_Alpha, 99, 75), stored(U8, 0.5));
    // Outside both.
    EXPECT_EQ(unitAt(plane, ChannelId_Red, 50, 30), stored(U8, 0.2));
    EXPECT_EQ(unitAt(plane, ChannelId_Alpha, 50, 30), stored(U8, 0.5));
}

TEST(CombineNormal, OpacityZeroOrNaNChangesNothing)
{
    // NaN needs its own pass because a check such as opacity <= 0 is false for it, and any
    // arithmetic with it would spread NaN into the samples.
    for (float opacity : {0.0f, std::nanf("")}) {
        for (ChannelType t : {U8, U16, F32}) {
            SCOPED_TRACE(::testing::Message() << sampleTypeName(t) << " opacity " << opacity);
            const ISize size(100, 100);
            PixelPlane plane(RGBA, t, size);
            fillUnit(plane, ChannelId_Red, 0.3);
            fillUnit(plane, ChannelId_Alpha, 0.25);
            PixelPlane layer(RGB, t, size);
            fillUnit(layer, ChannelId_Red, 0.9);
            DataChannel alpha(size, t);
            fillUnit(alpha, IRect(0, 0, 100, 100), 1.0);
            // Taken before the call, since the combine works in place and would leave nothing to
            // compare with.
            const PixelPlane before = snapshot(plane);
            combineInPlace(LayerCombiner::CombineNormal, plane, regionOf(plane.rect()), RGBA, layer, &alpha, opacity);
            EXPECT_TRUE(samePlanes(plane, before));
        }
    }
}

// A dissolved alpha: full over the left half, 0 over the right.
DataChannel dissolvedAlpha(ISize size, ChannelType t)
{
    // Only the left half is filled below; the right half relies on a new channel reading 0. Widths
    // of 130 and 64 put the border at columns 65 and 32, so the tests probe column 3 on one side
    // and 100 or 40 on the other.
    DataChannel alpha(size, t);
    fillUnit(alpha, IRect(0, 0, size.width / 2, size.height), 1.0);
    return alpha;
}

TEST(CombineDissolve, CopiesTheLayerWhereTheDissolvedAlphaIsSet)
{
    for (ChannelType t : {U8, U16, F32}) {
        SCOPED_TRACE(sampleTypeName(t));
        const ISize size(130, 70);
        // The layer stays U16 while the plane and the alpha take type t, so the copy also has to
        // convert samples.
        PixelPlane layer(RGB, U16, size);
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            fillUnit(layer, id, 0.7);
        DataChannel alpha = dissolvedAlpha(size, t);

        // Opaque backdrop: exact copies on the left, alpha stays 1.
        PixelPlane opaque(RGBA, t, size);
        fillUnit(opaque, ChannelId_Red, 0.1);
        fillUnit(opaque, ChannelId_Alpha, 1.0);
        // The opacity must not blend the colour: Red becomes 0.7 at opacity 0.6, where Normal
        // would give 0.4 * 0.1 + 0.6 * 0.7 = 0.46.
        combineInPlace(LayerCombiner::CombineDissolve, opaque, regionOf(opaque.rect()), RGBA, layer, &alpha, 0.6f);
        EXPECT_NEAR(unitAt(opaque, ChannelId_Red, 3, 3), stored(U16, 0.7), step(t));
        EXPECT_EQ(unitAt(opaque, ChannelId_Red, 100, 3), stored(t, 0.1));
        EXPECT_EQ(unitAt(opaque, ChannelId_Alpha, 3, 3), 1.0);
        EXPECT_EQ(unitAt(opaque, ChannelId_Alpha, 100, 3), 1.0);

        // Transparent backdrop: the surviving pixels get alpha = opacity.
        PixelPlane clear(RGBA, t, size);
        // The alpha finish does use the opacity: 0 + 1.0 * 0.6 - 0 = 0.6 on the left. On the right
        // the dissolved alpha is 0, so neither colour nor alpha changes.
        combineInPlace(LayerCombiner::CombineDissolve, clear, regionOf(clear.rect()), RGBA, layer, &alpha, 0.6f);
        EXPECT_NEAR(unitAt(clear, ChannelId_Alpha, 3, 3), 0.6, step(t));
        EXPECT_EQ(unitAt(clear, ChannelId_Alpha, 100, 3), 0.0);
        EXPECT_EQ(unitAt(clear, ChannelId_Red, 100, 3), 0.0);
    }
}

// This differs from Normal, where opacity 0 leaves the colour alone as well. An early return on
// opacity 0 shared by both functions would break the Red check at column 3.
TEST(CombineDissolve, AtOpacityZeroTheCopyFollowsTheAlphaAloneAndTheAlphaStays)
{
    for (float opacity : {0.0f, std::nanf("")}) {
        SCOPED_TRACE(opacity);
        const ISize size(64, 64);
        PixelPlane plane(RGBA, U8, size);
        fillUnit(plane, ChannelId_Red, 0.1);
        fillUnit(plane, ChannelId_Alpha, 0.5);
        PixelPlane layer(RGB, U8, size);
        fillUnit(layer, ChannelId_Red, 0.9);
        DataChannel alpha = dissolvedAlpha(size, U8);
        combineInPlace(LayerCombiner::CombineDissolve, plane, regionOf(plane.rect()), RGBA, layer, &alpha, opacity);
        EXPECT_EQ(unitAt(plane, ChannelId_Red, 3, 3), stored(U8, 0.9));
        EXPECT_EQ(unitAt(plane, ChannelId_Red, 40, 3), stored(U8, 0.1));
        EXPECT_EQ(unitAt(plane, ChannelId_Alpha, 3, 3), stored(U8, 0.5));
    }
}

// Planes the kernels cannot serve: nothing is written, colour or alpha, and
// the report comes once.
TEST(CombineFunctions, PlanesWithoutAKernelAreLeftOutAndReportedOnce)
{
    struct Case {
        const char* what;
        // A function rather than a plane, so that each pass of the loops gets a fresh layer it may
        // fill.
        std::function<PixelPlane()> layer;
        ChannelType layerAlpha;
    };
    const ISize size(70, 50);
    const Case cases[] = {
        {"mixed colour types",
         [size] {
             // The plane starts with Red alone in U8 and then gains Green in U16, which makes two
             // colour channels of one layer differ in type.
             PixelPlane l(bit(ChannelId_Red), U8, size);
             l.setChannelType(ChannelId_Green, U16);
             return l;
         },
         U8},
        {"double samples", [size] { return PixelPlane(RGB, F64, size); }, U8},
        {"double alpha", [size] { return PixelPlane(RGB, U8, size); }, F64},
    };
    for (LayerCombiner::CombineFunction fn : {LayerCombiner::CombineNormal, LayerCombiner::CombineDissolve}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            PixelPlane plane(RGBA, U8, size);
            fillUnit(plane, ChannelId_Red, 0.3);
            fillUnit(plane, ChannelId_Alpha, 0.5);
            PixelPlane layer = c.layer();
            fillUnit(layer, ChannelId_Red, 0.9);
            DataChannel alpha(size, c.layerAlpha);
            // Layer and alpha are opaque and the opacity below is 1, so even a partial composite
            // would show: Red would leave 0.3 or the alpha would leave 0.5.
            fillUnit(alpha, IRect(0, 0, size.width, size.height), 1.0);
            const PixelPlane before = snapshot(plane);

            // Created before the first call and anew for each case, so the counts below cover this
            // case alone.
            DocWarnings warnings;
            combineInPlace(fn, plane, regionOf(plane.rect()), RGBA, layer, &alpha, 1.0f);
            EXPECT_TRUE(samePlanes(plane, before));
            // ASSERT and not EXPECT, because the next check indexes the first text, which an empty
            // list does not have. A failure here ends the whole test, including the cases still to
            // come.
            ASSERT_EQ(warnings.texts().size(), 1);
            EXPECT_TRUE(warnings.texts()[0].startsWith(fn == LayerCombiner::CombineNormal
                                                         ? "LayerCombiner::CombineNormal"
                                                         : "LayerCombiner::CombineDissolve"))
                << warnings.texts()[0].toStdString();
            // The repeated call must add no second text. Yet each case expects a report of its
            // own, so a single report per function for the whole run would fail from the second
            // case on.
            combineInPlace(fn, plane, regionOf(plane.rect()), RGBA, layer, &alpha, 1.0f);
            EXPECT_EQ(warnings.texts().size(), 1);
        }
    }
}

TEST(FinishAlpha, UnionOfTheCoveragesAtTheAlphaOffset)
{
    for (ChannelType t : {U8, U16, F32}) {
        SCOPED_TRACE(sampleTypeName(t));
        PixelPlane plane(RGBA, t, ISize(100, 100));
        fillUnit(plane, ChannelId_Alpha, 0.5);
        DataChannel alpha(ISize(30, 30), t);
        fillUnit(alpha, IRect(0, 0, 30, 30), 0.5);
        // Takes the address of the local alpha, which must outlive both calls below. Its 30 x 30
        // samples at (60, 60) cover plane pixels 60 to 89 in each direction.
        const sProcessingSource source{&alpha, IPoint{60, 60}};
        // This is the plane's own alpha channel, so FinishAlpha updates it in place and unitAt
        // sees the result through the plane.
        DataChannel* backdropAlpha = plane.channelForWrite(ChannelId_Alpha);
        LayerCombiner::FinishAlpha(plane, regionOf(IRect(0, 0, 100, 100)), RGBA, backdropAlpha, source, 0.8f);
        // 0.5 + 0.4 - 0.2
        EXPECT_NEAR(unitAt(plane, ChannelId_Alpha, 60, 60), 0.7, step(t) * 1.01);
        EXPECT_NEAR(unitAt(plane, ChannelId_Alpha, 89, 89), 0.7, step(t) * 1.01);
        // Columns 59 and 90 are the first ones outside the layer alpha. The region covers them,
        // but without a sample there the alpha keeps its stored value exactly.
        EXPECT_EQ(unitAt(plane, ChannelId_Alpha, 59, 60), stored(t, 0.5));
        EXPECT_EQ(unitAt(plane, ChannelId_Alpha, 90, 60), stored(t, 0.5));

        // The same call with a set that lacks Alpha must do nothing. A second finish would raise
        // the value to 0.7 + 0.4 - 0.28 = 0.82.
        LayerCombiner::FinishAlpha(plane, regionOf(IRect(0, 0, 100, 100)), RGB, backdropAlpha, source, 0.8f);
        EXPECT_NEAR(unitAt(plane, ChannelId_Alpha, 60, 60), 0.7, step(t) * 1.01);
    }
}

} // namespace
