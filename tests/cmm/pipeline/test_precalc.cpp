// Precalculated transforms against the per-pixel walk of the same engine,
// the grid-size rule, prelinearisation and black preservation.

#include "PrecalcTestSupport.h"

#include "cmm/tables/LUT.h"
#include "cmm/pipeline/Precalc.h"
#include "cmm/transform/Proofing.h"

#include <cstdio>
#include <functional>
#include <string>

using namespace PrecalcTest;

namespace {

// Both figures are in 16-bit codes. An empty input list leaves them at 0, which passes an upper
// bound, so a caller has to supply inputs.
struct Stats {
    int max = 0;
    double mean = 0.0;
};

// Largest and mean difference over every output channel of every input
// between the precalculated grid of a and the conversion by b.
Stats Compare(const Engine& a, const Engine& b, const std::vector<Pixel>& inputs, int outChannels)
{
    Stats s;
    double sum = 0.0;
    long count = 0;
    // a is read through its combined grid and b through its ordinary conversion, so a must be
    // built with precalculation and b, as the reference, with XFormFlag_NoPrecalc.
    for (const Pixel& in : inputs) {
        const Pixel x = a.RunGrid(in);
        const Pixel y = b.Run(in);
        for (int c = 0; c < outChannels; ++c) {
            const int d = std::abs(int(x[std::size_t(c)]) - int(y[std::size_t(c)]));
            s.max = std::max(s.max, d);
            sum += d;
            ++count;
        }
    }
    s.mean = count ? sum / double(count) : 0.0;
    return s;
}

// Lab colours inside the sRGB gamut: the interior of an sRGB grid converted
// to 16-bit Lab (outside it the result is clipped, which no grid follows).
std::vector<Pixel> SRGBInteriorAsLab()
{
    const Engine toLab(SRGB(), Formats::RGB16, Lab(), Formats::Lab16, Intent_RelativeColorimetric,
                       XFormFlag_NoPrecalc);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning
    // a vector doesn't allow.
    EXPECT_TRUE(toLab.valid());
    std::vector<Pixel> out;
    // A channel at 0 or 0xFFFF puts the colour on the surface of the gamut, so all three must lie
    // strictly between.
    for (const Pixel& p : GridInputs(3, 21))
        if (std::all_of(p.begin(), p.begin() + 3, [](std::uint16_t v) { return v != 0 && v != 0xFFFF; }))
            out.push_back(toLab.Run(p));
    return out;
}

} // namespace

// The sizes fall as channels are added because the node count is points to the power of channels:
// 33 cubed is 35937, 17 to the fourth 83521, 7 to the sixth 117649.
TEST(PrecalcGrid, GridPointsFollowChannelCountAndResolutionFlags)
{
    struct Case {
        const char* space;
        int normal, high, low;
    } cases[] = {
        {"RGB ", 33, 49, 17}, {"Lab ", 33, 49, 17}, {"GRAY", 33, 49, 33}, {"CMYK", 17, 23, 17}, {"6CLR", 7, 7, 6},
    };
    for (const Case& c : cases) {
        // The first character goes into the top byte: "RGB " becomes 0x52474220. The casts to
        // uint8_t keep a negative char from spreading its sign over the other bytes.
        const std::uint32_t sig = (std::uint32_t(std::uint8_t(c.space[0])) << 24)
                                  | (std::uint32_t(std::uint8_t(c.space[1])) << 16)
                                  | (std::uint32_t(std::uint8_t(c.space[2])) << 8) | std::uint8_t(c.space[3]);
        SCOPED_TRACE(c.space);
        EXPECT_EQ(PrecalcGridPoints(sig, 0), c.normal);
        EXPECT_EQ(PrecalcGridPoints(sig, XFormFlag_HighResPrecalc), c.high);
        EXPECT_EQ(PrecalcGridPoints(sig, XFormFlag_LowResPrecalc), c.low);
        // With both flags set, high resolution wins.
        EXPECT_EQ(PrecalcGridPoints(sig, XFormFlag_HighResPrecalc | XFormFlag_LowResPrecalc), c.high);
    }

    // The rule reaches the transforms' combined tables.
    const Engine rgb(SRGB(), Formats::RGB16, AdobeLikeRGB(), Formats::RGB16, Intent_Perceptual,
                     XFormFlag_HighResPrecalc);
    ASSERT_TRUE(rgb.valid());
    EXPECT_EQ(rgb.xform->Combined.gridParams.gridPoints, 49);
    EXPECT_EQ(rgb.xform->Combined.inputs, 3);
    const Engine cmyk(CMYK(), Formats::CMYK16, SRGB(), Formats::RGB16, Intent_Perceptual, XFormFlag_LowResPrecalc);
    ASSERT_TRUE(cmyk.valid());
    EXPECT_EQ(cmyk.xform->Combined.gridParams.gridPoints, 17);
    EXPECT_EQ(cmyk.xform->Combined.inputs, 4);
    EXPECT_EQ(cmyk.xform->Combined.outputs, 3);
}

// The precalculated grid must reproduce the per-pixel walk through the
// profiles closely; the bounds (16-bit units) are what the grid sizes allow.
TEST(PrecalcAccuracy, PrecalculatedAgainstPerPixelTransform)
{
    // in and out are factories, so a case's profiles are made when its turn comes, while the input
    // lists are all filled before the first case runs. The two bounds are separate because a few
    // colours may be far off while the average stays small: CMYK to RGB allows 6000 for one value
    // but 36 on average.
    struct Case {
        const char* name;
        std::function<cProfile::ptr_t()> in, out;
        CMMFormat inFormat, outFormat;
        int intent;
        std::vector<Pixel> inputs;
        int maxBound;
        double meanBound;
    };
    const std::vector<Case> cases = {
        {"RGB->RGB", SRGB, AdobeLikeRGB, Formats::RGB16, Formats::RGB16, Intent_Perceptual, GridInputs(3, 23), 64,
         4.0},
        {"RGB->CMYK", SRGB, CMYK, Formats::RGB16, Formats::CMYK16, Intent_Perceptual, GridInputs(3, 23), 3000, 55.0},
        {"CMYK->RGB", CMYK, SRGB, Formats::CMYK16, Formats::RGB16, Intent_RelativeColorimetric, GridInputs(4, 11),
         6000, 36.0},
        {"Lab->RGB", Lab, SRGB, Formats::Lab16, Formats::RGB16, Intent_RelativeColorimetric, SRGBInteriorAsLab(),
         6500, 190.0},
        {"Gray->RGB", [] { return Gray(1.8f); }, SRGB, Formats::Gray16, Formats::RGB16, Intent_Perceptual,
         GridInputs(1, 4096), 480, 16.0},
        {"Gray->Gray", [] { return Gray(1.8f); }, [] { return Gray(2.2f); }, Formats::Gray16, Formats::Gray16,
         Intent_Perceptual, GridInputs(1, 4096), 420, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both engines share one pair of profile objects, so what is measured is the grid against
        // the per-pixel walk and not a difference between profiles.
        const cProfile::ptr_t in = c.in(), out = c.out();
        const Engine pre(in, c.inFormat, out, c.outFormat, c.intent, 0);
        const Engine direct(in, c.inFormat, out, c.outFormat, c.intent, XFormFlag_NoPrecalc);
        ASSERT_TRUE(pre.valid());
        ASSERT_TRUE(direct.valid());
        const Stats s = Compare(pre, direct, c.inputs, FormatChannels(c.outFormat));
        // Printed ahead of the checks, so passing cases also show how much room their bounds
        // leave.
        std::printf("%-10s max %5d  mean %7.2f  (%zu inputs)\n", c.name, s.max, s.mean, c.inputs.size());
        EXPECT_LE(s.max, c.maxBound);
        EXPECT_LE(s.mean, c.meanBound);
    }
}

// ---- prelinearisation ----------------------------------------------------------------------

TEST(Prelinearisation, CurvesOnlyWhereTheToneResponseBends)
{
    struct Case {
        const char* name;
        std::function<cProfile::ptr_t()> in, out;
        CMMFormat inFormat, outFormat;
        int flags;
        bool curves;
    };
    const Case cases[] = {
        // Equal tone curves: the gray axis is already straight.
        {"gamma 2.2 -> wide gamma 2.2", [] { return GammaRGB(2.2f); }, AdobeLikeRGB, Formats::RGB16, Formats::RGB16, 0,
         false},
        {"gamma 1.0 -> gamma 2.2", [] { return GammaRGB(1.0f); }, [] { return GammaRGB(2.2f); }, Formats::RGB16,
         Formats::RGB16, 0, true},
        {"gamma 1.0 -> gamma 2.2, no prelinearisation", [] { return GammaRGB(1.0f); }, [] { return GammaRGB(2.2f); },
         Formats::RGB16, Formats::RGB16, XFormFlag_NoPrelinearisation, false},
        // A gray output has one value, so the second and third curves stay
        // zero: not full range.
        {"RGB 1.0 -> gray 2.2", [] { return GammaRGB(1.0f); }, [] { return Gray(2.2f); }, Formats::RGB16,
         Formats::Gray16, 0, false},
        {"Lab -> RGB", Lab, SRGB, Formats::Lab16, Formats::RGB16, 0, true},
        {"Lab -> Lab", Lab, Lab, Formats::Lab16, Formats::Lab16, 0, false},
        {"RGB -> CMYK", [] { return GammaRGB(1.0f); }, CMYK, Formats::RGB16, Formats::CMYK16, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Engine e(c.in(), c.inFormat, c.out(), c.outFormat, Intent_Perceptual, c.flags);
        ASSERT_TRUE(e.valid());
        const cLUT& t = e.xform->Combined;
        EXPECT_EQ((t.flags & LutFlag_InputCurves) != 0, c.curves);
    }

    // Lab input takes the three Lab curves: 257 entries, the first a
    // byte-replicated ramp, so that L = 100 (0xFF00) reaches the last node.
    const Engine lab(Lab(), Formats::Lab16, SRGB(), Formats::RGB16, Intent_Perceptual, 0);
    ASSERT_TRUE(lab.valid());
    const cLUT& t = lab.xform->Combined;
    // Entries are 256 codes apart and entry 255 holds 255 * 257 = 65535, so 0xFF00 comes out as
    // 0xFFFF. Without the curve L = 100 would fall at 65280 / 65535 * 32 = 31.88 on a 33-point
    // axis, between two nodes.
    ASSERT_EQ(t.inputCurves[0].table.size(), 257u);
    EXPECT_EQ(t.inputCurves[0].table[1], 257);
    EXPECT_EQ(t.inputCurves[0].table[255], 0xFFFF);
    EXPECT_EQ(t.inputCurves[0].Eval(0xFF00), 0xFFFF);
}

TEST(Prelinearisation, CurvesMakeTheGridFollowAStrongGamma)
{
    // Linear light to gamma 2.2: the output rises steeply at the dark end,
    // where evenly spaced nodes are far too coarse.
    const cProfile::ptr_t in = GammaRGB(1.0f), out = GammaRGB(2.2f);
    // On an even 33-point axis the first cell ends at 1/32, where the output is already 1/32 to
    // the power 1/2.2, about 0.21, so one straight segment has to cover a fifth of the output
    // range. Curves ahead of the grid can place its nodes closer together there.
    const Engine direct(in, Formats::RGB16, out, Formats::RGB16, Intent_Perceptual, XFormFlag_NoPrecalc);
    const Engine curves(in, Formats::RGB16, out, Formats::RGB16, Intent_Perceptual, 0);
    const Engine plain(in, Formats::RGB16, out, Formats::RGB16, Intent_Perceptual, XFormFlag_NoPrelinearisation);
    ASSERT_TRUE(direct.valid() && curves.valid() && plain.valid());
    const std::vector<Pixel> inputs = GridInputs(3, 23);
    const Stats withCurves = Compare(curves, direct, inputs, 3);
    const Stats without = Compare(plain, direct, inputs, 3);
    std::printf("gamma 1.0 -> 2.2: with curves max %d mean %.2f, without max %d mean %.2f\n", withCurves.max,
                withCurves.mean, without.max, without.mean);
    // With curves, both errors must be under a quarter of those without. The comparison is strict,
    // so two zeros would fail too.
    EXPECT_LT(withCurves.max * 4, without.max);
    EXPECT_LT(withCurves.mean * 4, without.mean);
}

// ---- black preservation --------------------------------------------------------------------

namespace {

// K isn't looked at, so bare paper, with all four inks at 0, counts as well.
bool IsBlackOnly(const Pixel& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// The node of a 17-point CMYK grid at indices (c, m, y, k).
const std::uint16_t* Node(const cLUT& t, int c, int m, int y, int k)
{
    // K runs fastest, then Y, M and C. With 17 points and 4 outputs, node (0, 0, 1, 2) starts at
    // (17 + 2) * 4 = 76. The pointer looks into t.grid, so t must outlive it, and the indices
    // aren't checked.
    const int g = t.gridParams.gridPoints;
    return t.grid.data() + std::size_t((((c * g + m) * g + y) * g + k) * t.outputs);
}

} // namespace

TEST(BlackPreservation, BlackOnlyInputStaysBlackOnly)
{
    const cProfile::ptr_t cmyk = CMYK();
    const Engine plain(cmyk, Formats::CMYK16, cmyk, Formats::CMYK16, Intent_Perceptual, 0);
    const Engine only(cmyk, Formats::CMYK16, cmyk, Formats::CMYK16, Intent_Perceptual, XFormFlag_PreserveBlackOnly);
    const Engine plane(cmyk, Formats::CMYK16, cmyk, Formats::CMYK16, Intent_Perceptual, XFormFlag_PreserveBlackPlane);
    ASSERT_TRUE(plain.valid() && only.valid() && plane.valid());

    // Keeps the test from proving nothing: more than 5 of the 16 inputs must come out coloured
    // when no black is preserved.
    int colouredByPlain = 0;
    // 65535 / 4369 is 15, so k takes 16 values and hits both ends of the range exactly.
    for (int k = 0; k <= 65535; k += 4369) {
        SCOPED_TRACE(k);
        const Pixel in = Px({0, 0, 0, k});
        if (!IsBlackOnly(plain.Run(in)))
            ++colouredByPlain;
        const Pixel a = only.Run(in);
        const Pixel b = plane.Run(in);
        EXPECT_TRUE(IsBlackOnly(a)) << a[0] << " " << a[1] << " " << a[2];
        EXPECT_TRUE(IsBlackOnly(b)) << b[0] << " " << b[1] << " " << b[2];
        // Same profile on both sides: the black of equal lightness is the input black.
        EXPECT_NEAR(a[3], k, 700);
        // On the K axis the two modes must agree to the code; they part ways on nodes that hold
        // colour inks.
        EXPECT_EQ(a[3], b[3]);
    }
    // Without preservation the press profile's separation builds black from
    // all four inks, so the check above can fail.
    EXPECT_GT(colouredByPlain, 5);
}

// Node by node, the black-only grid must equal the ordinary one except along C = M = Y = 0, which
// is 17 nodes out of 83521.
TEST(BlackPreservation, BlackOnlyChangesNothingButPureBlackNodes)
{
    const cProfile::ptr_t cmyk = CMYK();
    const Engine plain(cmyk, Formats::CMYK16, cmyk, Formats::CMYK16, Intent_Perceptual, 0);
    const Engine only(cmyk, Formats::CMYK16, cmyk, Formats::CMYK16, Intent_Perceptual, XFormFlag_PreserveBlackOnly);
    ASSERT_TRUE(plain.valid() && only.valid());
    const cLUT& a = plain.xform->Combined;
    const cLUT& b = only.xform->Combined;
    // The loops run to a fixed 17 while Node takes its strides from gridPoints, so another grid
    // size has to stop the test before a node is read.
    ASSERT_EQ(a.gridParams.gridPoints, 17);
    ASSERT_EQ(b.gridParams.gridPoints, 17);
    ASSERT_EQ(a.grid.size(), b.grid.size());
    int differing = 0;
    for (int c = 0; c < 17; ++c)
        for (int m = 0; m < 17; ++m)
            for (int y = 0; y < 17; ++y)
                for (int k = 0; k < 17; ++k) {
                    const bool pure = c == 0 && m == 0 && y == 0;
                    const bool same = std::equal(Node(a, c, m, y, k), Node(a, c, m, y, k) + 4, Node(b, c, m, y, k));
                    if (!pure) {
                        EXPECT_TRUE(same) << c << " " << m << " " << y << " " << k;
                    }
                    differing += !same;
                }
    // Two equal grids would pass the loop, so at least one pure-black node has to differ. Not all
    // of them need to.
    EXPECT_GT(differing, 0);
}

TEST(BlackPreservation, BlackPlaneKeepsTheBlackOfTheCurveOnEveryNode)
{
    const cProfile::ptr_t cmyk = CMYK();
    const Engine plane(cmyk, Formats::CMYK16, cmyk, Formats::CMYK16, Intent_Perceptual, XFormFlag_PreserveBlackPlane);
    const Engine roundTrip(cmyk, Formats::CMYK16, cmyk, Formats::CMYK16, Intent_Perceptual, XFormFlag_NoPrecalc);
    ASSERT_TRUE(plane.valid() && roundTrip.valid());
    const cLUT& t = plane.xform->Combined;
    ASSERT_EQ(t.gridParams.gridPoints, 17);

    int maxInk = 0;
    // Finds the largest ink total the profile itself lays down, without a grid in between. The sum
    // is an int: four inks at 65535 make 262140, beyond 16 bits.
    for (const Pixel& p : GridInputs(4, 17)) {
        const Pixel o = roundTrip.Run(p);
        maxInk = std::max(maxInk, o[0] + o[1] + o[2] + o[3]);
    }
    for (int k = 0; k < 17; ++k) {
        SCOPED_TRACE(k);
        // The K-axis node sets the black for this k; each sampled node with the same k must hold
        // exactly that value, whatever its colour inks.
        const std::uint16_t black = Node(t, 0, 0, 0, k)[3];
        // Steps of 2, 3 and 4 visit 9 * 6 * 5 = 270 of the 4913 colour combinations for each k.
        for (int c = 0; c < 17; c += 2)
            for (int m = 0; m < 17; m += 3)
                for (int y = 0; y < 17; y += 4) {
                    const std::uint16_t* n = Node(t, c, m, y, k);
                    // For k = 0 this node is the one black was read from, and it holds no ink to
                    // cut back.
                    if (k == 0 && c == 0 && m == 0 && y == 0)
                        continue;
                    ASSERT_EQ(n[3], black) << c << " " << m << " " << y;
                    // Colour inks are cut back to the press's largest ink total
                    // (rounding may add one code per ink).
                    EXPECT_LE(n[0] + n[1] + n[2] + n[3], maxInk + 3) << c << " " << m << " " << y;
                }
    }
}

TEST(BlackPreservation, WithoutTheOutputDeviceTableTheOrdinaryGridIsUsed)
{
    const cProfile::ptr_t cmyk = CMYK();
    // The tag is taken from a copy because cmyk is still the input profile here and the output
    // profile of withTag below, which needs its A2B0.
    cProfile::ptr_t noA2B0(new cProfile(*cmyk));
    ASSERT_TRUE(noA2B0->RemoveTag(SigOf("A2B0")));
    const Engine plain(cmyk, Formats::CMYK16, noA2B0, Formats::CMYK16, Intent_Perceptual, 0);
    const Engine only(cmyk, Formats::CMYK16, noA2B0, Formats::CMYK16, Intent_Perceptual, XFormFlag_PreserveBlackOnly);
    ASSERT_TRUE(plain.valid() && only.valid());
    // Whole grids are compared: without A2B0 the flag must change no value at all, and the engine
    // still has to be valid.
    EXPECT_EQ(plain.xform->Combined.grid, only.xform->Combined.grid);
    // The same with the tag present differs (the pure-black nodes).
    const Engine withTag(cmyk, Formats::CMYK16, cmyk, Formats::CMYK16, Intent_Perceptual, XFormFlag_PreserveBlackOnly);
    ASSERT_TRUE(withTag.valid());
    EXPECT_NE(plain.xform->Combined.grid, withTag.xform->Combined.grid);
}

// ---- precalculation of a transform that carries a gamut check --------------------------------

TEST(Precalculate, NeverSamplesTheAlarmColourAndRestoresTheTransform)
{
    const cProfile::ptr_t srgb = SRGB();
    cXForm x;
    // The gamut profile is CMYK, and the saturated green tried below lies outside it.
    // XFormFlag_NoPrecalc keeps x on the per-pixel walk, so the explicit Precalculate call is what
    // builds a grid.
    CreateTransform(x, srgb.get(), Formats::RGB8, srgb.get(), Formats::RGB8, Intent_RelativeColorimetric,
                    sXFormOptions{XFormFlag_GamutCheck | XFormFlag_NoPrecalc, CMYK(), Intent_RelativeColorimetric});
    ASSERT_TRUE(x.IsValid());
    ASSERT_TRUE(x.PcsGamutCheck.HasEvaluator());

    const Pixel green = Px({0, 0xFFFF, 0});
    // Eval is a pointer to member and is handed 16-bit values here, although x was created with
    // 8-bit formats.
    Pixel direct{};
    (x.*x.Eval)(green.data(), direct.data());
    ASSERT_EQ(direct[0], 0x8FFF); // the per-pixel walk marks it

    cLUT P;
    Precalculate(x, P, 0);
    ASSERT_TRUE(P.HasEvaluator());
    EXPECT_EQ(P.inputs, 3);
    EXPECT_EQ(P.outputs, 3);
    // Precalculate must hand x back as it found it: with a changed format, or without its gamut
    // check, later conversions through x would give other results.
    EXPECT_EQ(x.InputFormat, Formats::RGB8);
    EXPECT_EQ(x.OutputFormat, Formats::RGB8);
    EXPECT_TRUE(x.PcsGamutCheck.HasEvaluator());
    int alarmNodes = 0;
    // Written as i + 2 < size() because size() - 2 would wrap to a huge value on an empty grid.
    // The step of 3 is the number of outputs, so i stays on the first channel of a node.
    for (std::size_t i = 0; i + 2 < P.grid.size(); i += 3)
        alarmNodes += P.grid[i] == 0x8FFF && P.grid[i + 1] == 0x8FFF && P.grid[i + 2] == 0x8FFF;
    EXPECT_EQ(alarmNodes, 0);
    // Pure green is a corner of the grid, so a marked node there would come out as 0x8FFF. Red
    // below 0x1000 and green above 0xE000 show that the colour itself was stored.
    Pixel out{};
    P.Eval16(green.data(), out.data());
    EXPECT_LT(out[0], 0x1000);
    EXPECT_GT(out[1], 0xE000);
}
