// Multi-stage lookup tables: stage order and encodings, evaluator choice,
// matrices, node patching, grid sampling and reverse evaluation, plus a
// curves + CLUT + curves table checked against lcms2 (used only as an
// independent reference).
//
// Tolerance against the reference: +-2 per output. We round to 16 bits after
// every stage (input curves, grid, output curves), the reference carries
// floats between stages; each of our roundings can move the result by half
// a unit, scaled by the slope of the stages that follow.

#include "cmm/math/ColorMath.h"
#include "cmm/math/Interpolation.h"
#include "cmm/tables/LUT.h"

#include "CmmTestSupport.h"
#include "support/MessageCapture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Ilvex::CMM;
using namespace CmmTest;

namespace {

// Catches every message while alive, the critical ones of "lib.cmm" switched on.
struct LogCapture : TestSupport::MessageCapture {
    LogCapture() { QLoggingCategory::setFilterRules("lib.cmm.critical=true"); }
};

cLUT RandomGridLut(int inputs, int outputs, int points, std::uint32_t seed)
{
    cLUT lut(points, inputs, outputs);
    Lcg rng(seed);
    for (auto& v : lut.grid)
        v = rng.word();
    return lut;
}

} // namespace

TEST(Lut, CopyTablesWithoutStages)
{
    cLUT a;
    a.SetGrid(0, 3, 4);
    EXPECT_EQ(a.evaluator(), a.evaluator()); // chosen
    const std::uint16_t in[4] = {1, 2, 3, 4};
    std::uint16_t out[4] = {9, 9, 9, 9};
    a.Eval16(in, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], 0);

    cLUT b;
    b.SetGrid(0, 4, 3);
    std::uint16_t o3[4] = {9, 9, 9, 9};
    b.Eval16(in, o3);
    EXPECT_EQ(o3[2], 3);
    EXPECT_EQ(o3[3], 9); // untouched beyond the outputs

    // The Lab-encoding bits alone do not make a stage.
    b.flags = LutFlag_InputLabV4 | LutFlag_OutputLabV2;
    b.Update();
    const std::uint16_t lab[4] = {0xFF00, 0x8000, 0x8000, 7};
    b.Eval16(lab, o3);
    EXPECT_EQ(o3[0], 0xFF00);
    EXPECT_EQ(o3[1], 0x8000);
}

TEST(Lut, LabEncodingStagesAndGrayFix)
{
    // Identity grid (2 points, trilinear: exact for every value) so the grid
    // passes values through.
    cLUT lut(2, 3, 3, false);
    for (int n = 0; n < 8; ++n)
        for (int k = 0; k < 3; ++k)
            lut.grid[n * 3 + k] = ((n >> (2 - k)) & 1) ? 0xFFFF : 0;
    lut.flags |= LutFlag_InputLabV4;
    lut.Update();
    const std::uint16_t in[3] = {0xFF00, 0x8000, 0xFFFF};
    std::uint16_t out[3];
    lut.Eval16(in, out);
    EXPECT_EQ(out[0], 0xFFFF);
    EXPECT_EQ(out[1], 0x8080);
    EXPECT_EQ(out[2], 0xFFFF); // 0xFFFF is clamped to 0xFF00 first, then 0xFF00 -> 0xFFFF

    lut.flags = LutFlag_Grid | LutFlag_OutputLabV2;
    lut.Update();
    const std::uint16_t v4[3] = {0xFFFF, 0x8080, 0};
    lut.Eval16(v4, out);
    EXPECT_EQ(out[0], 0xFF00);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(out[2], 0);
    for (std::uint32_t w = 0; w <= 0xFFFF; w += 1) {
        const std::uint16_t x[3] = {std::uint16_t(w), 0, 0};
        lut.Eval16(x, out);
        ASSERT_EQ(out[0], (256 * w + 128) / 257) << w;
    }

    // fixGrayAxes: 100 and 300 enter the matrix as 0 and 172.
    cLUT g;
    g.SetGrid(0, 3, 3);
    const std::int32_t m[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x20000}; // doubles channel 2
    g.SetMatrix(LutFlag_Matrix, m, nullptr);
    g.fixGrayAxes = 1;
    const std::uint16_t gin[3] = {500, 100, 300};
    g.Eval16(gin, out);
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 344);
}

TEST(Lut, SetMatrixKinds)
{
    cLUT lut;
    lut.SetGrid(0, 3, 3);
    const std::int32_t off[3] = {0, 0, 0x100};
    const std::int32_t zero[3] = {0, 0, 0};
    lut.SetMatrix(LutFlag_Matrix4, Fixed16Identity, off);
    EXPECT_TRUE(lut.flags & LutFlag_Matrix4);
    EXPECT_EQ(lut.offset4[2], 0x100);
    lut.SetMatrix(LutFlag_Matrix4, Fixed16Identity, zero);
    EXPECT_FALSE(lut.flags & LutFlag_Matrix4);
    EXPECT_EQ(lut.offset4[2], 0);

    // Within 1e-4 of identity counts as identity.
    std::int32_t near[9] = {0x10000 + 6, 0, 0, 0, 0x10000, -6, 0, 0, 0x10000};
    lut.SetMatrix(LutFlag_Matrix, near, nullptr);
    EXPECT_FALSE(lut.flags & LutFlag_Matrix);
    near[0] = 0x10000 + 7;
    lut.SetMatrix(LutFlag_Matrix, near, nullptr);
    EXPECT_TRUE(lut.flags & LutFlag_Matrix);

    // Matrix3 with offset: the offset (s15.16, 1.0 = full scale) is added
    // before rounding back; the result is clamped to 16 bits.
    cLUT m3;
    m3.SetGrid(0, 3, 3);
    const std::int32_t o3[3] = {100, -100, 0x10000};
    m3.SetMatrix(LutFlag_Matrix3, Fixed16Identity, o3);
    const std::uint16_t in[3] = {1000, 1000, 0xFFFF};
    std::uint16_t out[3];
    m3.Eval16(in, out);
    EXPECT_EQ(out[0], 1100);
    EXPECT_EQ(out[1], 900);
    EXPECT_EQ(out[2], 0xFFFF);
    // Huge coefficients saturate instead of wrapping.
    const std::int32_t big[9] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0x10000, 0, 0, 0, 0x10000};
    m3.SetMatrix(LutFlag_Matrix3, big, o3);
    m3.Eval16(in, out);
    EXPECT_EQ(out[0], 0xFFFF);
}

TEST(Lut, UnrolledEvaluatorsMatchGenericOnes)
{
    // Each unrolled copy must give exactly the generic evaluator's result.
    Lcg rng(5);
    sToneCurve curves[4];
    for (int i = 0; i < 4; ++i) {
        const float g = 0.6f + 0.4f * i;
        curves[i] = sToneCurve(300, 1, &g);
    }
    const std::int32_t m[9] = {0x9000, 0x3000, 0x1000, 0x2000, 0xC000, 0x2000, 0x1000, 0x1000, 0xE000};
    const std::int32_t off[3] = {0x1000, -0x800, 0};
    for (int ni : {1, 3, 4})
        for (int no : {1, 3, 4})
            for (int variant = 0; variant < 3; ++variant) {
                cLUT lut = RandomGridLut(ni, no, 5, 100 + ni * 10 + no);
                if (variant >= 1)
                    lut.SetCurves(LutCurves_Input, curves);
                if (variant == 2) {
                    lut.SetMatrix(LutFlag_Matrix3, m, off);
                    lut.SetCurves(LutCurves_Output, curves);
                    lut.SetCurves(LutCurves_4, curves);
                }
                std::uint16_t in[4], a[4], b[4];
                for (int i = 0; i < 500; ++i) {
                    for (auto& v : in)
                        v = rng.word();
                    lut.Eval16(in, a);
                    lut.EvalFull(in, b);
                    for (int k = 0; k < no; ++k)
                        ASSERT_EQ(a[k], b[k]) << ni << " " << no << " " << variant;
                }
            }
}

TEST(Lut, CurvesGridCurvesAgainstLcms)
{
    Lcg rng(11);
    cLUT lut = RandomGridLut(3, 3, 9, 77);
    sToneCurve in[3], out[3];
    const float srgb[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};
    const float g18 = 1.8f, g045 = 0.45f;
    in[0] = sToneCurve(4096, 4, srgb);
    in[1] = sToneCurve(4096, 1, &g18);
    in[2] = sToneCurve(4096, 1, &g045);
    for (int k = 0; k < 3; ++k) {
        const float g = 1.0f + 0.2f * k;
        out[k] = sToneCurve(4096, 1, &g);
    }
    lut.SetCurves(LutCurves_Input, in);
    lut.SetCurves(LutCurves_Output, out);

    cmsToneCurve* ci[3];
    cmsToneCurve* co[3];
    for (int k = 0; k < 3; ++k) {
        ci[k] = cmsBuildTabulatedToneCurve16(nullptr, 4096, in[k].table.data());
        co[k] = cmsBuildTabulatedToneCurve16(nullptr, 4096, out[k].table.data());
    }
    const cmsUInt32Number pts[3] = {9, 9, 9};
    cmsPipeline* p = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(p, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, ci));
    cmsPipelineInsertStage(p, cmsAT_END, cmsStageAllocCLut16bitGranular(nullptr, pts, 3, 3, lut.grid.data()));
    cmsPipelineInsertStage(p, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, co));

    long worst = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::uint16_t v[3] = {rng.word(), rng.word(), rng.word()};
        std::uint16_t a[3], b[3];
        lut.Eval16(v, a);
        cmsPipelineEval16(v, b, p);
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, long(std::abs(int(a[k]) - int(b[k]))));
    }
    Report("curves + 3D CLUT + curves", worst);
    EXPECT_LE(worst, 2);
    cmsPipelineFree(p);
    for (int k = 0; k < 3; ++k) {
        cmsFreeToneCurve(ci[k]);
        cmsFreeToneCurve(co[k]);
    }
}

TEST(Lut, CurveSetsOfDifferentLengthsAreMadeEqual)
{
    cLUT lut;
    lut.SetGrid(0, 3, 3);
    sToneCurve c[3];
    const float g = 2.0f;
    c[0] = sToneCurve(16, 1, &g);
    c[1] = sToneCurve(4096, 1, &g);
    c[2] = sToneCurve(2, 1, &g);
    lut.SetCurves(LutCurves_Input, c);
    EXPECT_EQ(lut.inputDomain.entries, 4096);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(lut.inputCurves[k].table.size(), 4096u) << k;
    const std::uint16_t in[3] = {0x8000, 0x8000, 0xFFFF};
    std::uint16_t out[3];
    lut.Eval16(in, out);
    EXPECT_NEAR(out[1], 16384, 2);
    EXPECT_EQ(out[2], 0xFFFF);

    // A grid flag without a fitting grid is dropped by Update, not evaluated.
    QLoggingCategory::setFilterRules("lib.cmm.critical=false");
    cLUT bad;
    bad.SetGrid(0, 3, 3);
    bad.flags |= LutFlag_Grid;
    EXPECT_FALSE(bad.Update());
    EXPECT_FALSE(bad.flags & LutFlag_Grid);
    QLoggingCategory::setFilterRules(QString());
}

TEST(Lut, CopyAndSwap)
{
    cLUT a = RandomGridLut(3, 3, 5, 3);
    sToneCurve c[3];
    const float g = 1.5f;
    for (auto& x : c)
        x = sToneCurve(64, 1, &g);
    a.SetCurves(LutCurves_Input, c);
    a.tagType = SigOf("mAB ");
    cLUT b(a);
    EXPECT_EQ(b.grid, a.grid);
    EXPECT_EQ(b.tagType, a.tagType);
    EXPECT_EQ(b.evaluator(), a.evaluator());
    EXPECT_EQ(b.inputCurves[2].table, a.inputCurves[2].table);
    EXPECT_TRUE(b.inputCurves[3].table.empty());
    cLUT d;
    d.swap(b);
    EXPECT_EQ(d.grid, a.grid);
    EXPECT_TRUE(b.grid.empty());
    const std::uint16_t in[3] = {100, 20000, 60000};
    std::uint16_t x[3], y[3];
    a.Eval16(in, x);
    d.Eval16(in, y);
    EXPECT_EQ(x[0], y[0]);
    EXPECT_EQ(x[2], y[2]);
    cLUT e;
    e = a;
    e.Eval16(in, y);
    EXPECT_EQ(x[1], y[1]);
}

TEST(Lut, PatchNode)
{
    cLUT lut(33, 3, 3);
    const std::uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    const std::uint16_t val[3] = {1, 2, 3};
    lut.PatchNode(white, val, 3, 3);
    EXPECT_EQ(lut.grid[lut.grid.size() - 3], 1);
    EXPECT_EQ(lut.grid.back(), 3);
    std::uint16_t out[3];
    lut.Eval16(white, out);
    EXPECT_EQ(out[2], 3);
    // Lab white falls between nodes of a 33-point grid: nothing changes.
    const std::uint16_t labWhite[3] = {0xFF00, 0x8000, 0x8000};
    const std::vector<std::uint16_t> before = lut.grid;
    lut.PatchNode(labWhite, val, 3, 3);
    EXPECT_EQ(lut.grid, before);
    // A count that would run past the grid is refused.
    std::uint16_t many[16] = {};
    lut.PatchNode(white, many, 16, 3);
    EXPECT_EQ(lut.grid, before);
    // With input curves nothing is patched.
    sToneCurve c[3];
    const float g = 1.0f;
    for (auto& x : c)
        x = sToneCurve(2, 1, &g);
    lut.SetCurves(LutCurves_Input, c);
    const std::uint16_t zero[3] = {0, 0, 0};
    lut.PatchNode(zero, val, 3, 3);
    EXPECT_EQ(lut.grid, before);
}

TEST(Lut, SampleGrid)
{
    cLUT lut(2, 3, 3);
    struct Visit {
        std::vector<std::array<std::uint16_t, 3>> seen;
        int stopAt = -1;
    } v;
    auto sampler = [](const std::uint16_t in[], std::uint16_t out[], void* cargo) -> int {
        auto* vv = static_cast<Visit*>(cargo);
        if (int(vv->seen.size()) == vv->stopAt)
            return 0;
        vv->seen.push_back({in[0], in[1], in[2]});
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        return 1;
    };
    ASSERT_TRUE(lut.SampleGrid(sampler, &v, 0));
    ASSERT_EQ(v.seen.size(), 8u);
    EXPECT_EQ(v.seen[1][2], 65535); // last input fastest
    EXPECT_EQ(v.seen[1][0], 0);
    EXPECT_EQ(v.seen[4][0], 65535); // first input slowest
    EXPECT_EQ(lut.grid[7 * 3], 65535);

    // A sampler that stops at once leaves the grid untouched.
    cLUT fresh(2, 3, 3);
    Visit stop;
    stop.stopAt = 0;
    EXPECT_FALSE(fresh.SampleGrid(sampler, &stop, 0));
    for (auto g : fresh.grid)
        EXPECT_EQ(g, 0);

    // Inspect: read only.
    Visit look;
    cLUT ro(2, 3, 3);
    EXPECT_TRUE(ro.SampleGrid(sampler, &look, SampleFlag_Inspect));
    for (auto g : ro.grid)
        EXPECT_EQ(g, 0);
}

TEST(Lut, SampleGridReadsEveryNodeBackThroughItsOwnInputsCurves)
{
    // Three inputs with three different curves on a grid of an odd size:
    // every node hands the sampler, per input, that input's curve looked up
    // backwards at the node's coordinate (the values are worked out once
    // per axis, but must be the ones a lookup per node gives).
    constexpr int gp = 7;
    cLUT lut(gp, 3, 1);
    sToneCurve c[3];
    const float gammas[3] = {2.2f, 0.45f, 1.0f};
    for (int j = 0; j < 3; ++j)
        c[j] = sToneCurve(4096, 1, &gammas[j]);
    lut.SetCurves(LutCurves_Input, c);
    std::vector<std::array<std::uint16_t, 3>> seen;
    auto sampler = [](const std::uint16_t in[], std::uint16_t out[], void* cargo) -> int {
        static_cast<std::vector<std::array<std::uint16_t, 3>>*>(cargo)->push_back({in[0], in[1], in[2]});
        out[0] = 0;
        return 1;
    };
    ASSERT_TRUE(lut.SampleGrid(sampler, &seen, SampleFlag_InputCurves));
    ASSERT_EQ(seen.size(), std::size_t(gp * gp * gp));
    for (int n = 0; n < gp * gp * gp; ++n) {
        const int coord[3] = {n / (gp * gp), (n / gp) % gp, n % gp};
        for (int j = 0; j < 3; ++j) {
            const ReverseCurve16 reverse(lut.inputDomain, lut.inputCurves[j].table.data());
            const std::uint16_t at = RoundToWord(double(float(coord[j]) * 65535.0f / float(gp - 1)));
            ASSERT_EQ(seen[std::size_t(n)][std::size_t(j)], reverse(at)) << n << " " << j;
        }
    }
    EXPECT_NE(seen[1][2], seen[gp * gp][0]) << "the inputs' curves differ";
}

namespace {
// RGB (linear, sRGB primaries) -> 16-bit Lab, as a sampler.
int RgbToLabSampler(const std::uint16_t in[], std::uint16_t out[], void*)
{
    const float r = in[0] / 65535.0f, g = in[1] / 65535.0f, b = in[2] / 65535.0f;
    const sCIEXYZ xyz{0.4361f * r + 0.3851f * g + 0.1431f * b, 0.2225f * r + 0.7169f * g + 0.0606f * b,
                      0.0139f * r + 0.0971f * g + 0.7141f * b};
    FloatToLab16(XYZToLab(xyz), out);
    return 1;
}
} // namespace

TEST(Lut, EvalReverse)
{
    cLUT lut(17, 3, 3);
    ASSERT_TRUE(lut.SampleGrid(RgbToLabSampler, nullptr, 0));
    const std::uint16_t rgb[3] = {30000, 45000, 12000};
    std::uint16_t target[4] = {0, 0, 0, 0};
    lut.Eval16(rgb, target);
    std::uint16_t result[4] = {};
    const std::uint16_t noHint[4] = {0, 0, 0, 0};
    const float err = lut.EvalReverse(target, result, noHint);
    EXPECT_LT(err, 0.5f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(result[k], rgb[k], 300) << k;

    // Starting on the answer: error 0, that point.
    const std::uint16_t hint[4] = {rgb[0], rgb[1], rgb[2], 1};
    std::uint16_t exact[4];
    lut.Eval16(rgb, exact);
    exact[3] = 0;
    std::uint16_t r2[4] = {};
    EXPECT_EQ(lut.EvalReverse(exact, r2, hint), 0.0f);
    EXPECT_NEAR(r2[0], rgb[0], 1);
    EXPECT_NEAR(r2[1], rgb[1], 1);

    // Starting at the top end, where the Jacobian is taken with a downward
    // step: the search still walks down to the answer.
    const std::uint16_t top[4] = {0xFFFF, 0xFFFF, 0xFFFF, 1};
    std::uint16_t r3[4] = {};
    EXPECT_LT(lut.EvalReverse(target, r3, top), 0.5f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r3[k], rgb[k], 300) << k;

    // An invalid table reports and returns 0 without writing the result.
    LogCapture log;
    cLUT empty;
    std::uint16_t untouched[4] = {7, 7, 7, 7};
    EXPECT_EQ(empty.EvalReverse(target, untouched, noHint), 0.0f);
    EXPECT_EQ(untouched[0], 7);
    ASSERT_EQ(LogCapture::texts().size(), 1);
    EXPECT_EQ(LogCapture::texts()[0], QStringLiteral("cLUT::EvalReverse, LUT is not valid\n"));
}

TEST(Lut, TwoAndNineInputTables)
{
    // Two inputs: interpolated like the others (first input slowest).
    cLUT two(3, 2, 1);
    for (int i = 0; i < 9; ++i)
        two.grid[i] = std::uint16_t(i * 1000);
    const std::uint16_t mid[2] = {0x8000, 0xFFFF};
    std::uint16_t o = 0;
    two.Eval16(mid, &o);
    EXPECT_NEAR(o, 5000, 1); // node (1, 2)

    // Nine inputs: refused for a grid, so a table reader can fail the tag.
    cLUT nine;
    EXPECT_FALSE(nine.SetGrid(2, 9, 3));
    EXPECT_FALSE(nine.flags & LutFlag_Grid);
    EXPECT_TRUE(nine.HasEvaluator());
    // More channels than the table has slots are refused even without a grid.
    EXPECT_FALSE(nine.SetGrid(0, 17, 3));
}
