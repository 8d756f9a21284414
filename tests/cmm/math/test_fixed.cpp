// Integer primitives and CLUT interpolation, checked against lcms2 (used only
// as an independent reference) and against the exact rules we promise.
//
// Tolerances, and why:
//  - 16-bit curve look-up (EvalCurve16) against a tabulated lcms2 curve:
//    exact. Both place v at v x domain in 16.16 fixed point and round the
//    linear blend the same way.
//  - CLUT evaluation in 1 to 8 dimensions against a cmsPipeline holding one
//    CLUT stage built from the same table: +-1 per output. Each blend step
//    rounds to 16 bits; a different but equally valid rounding order of the
//    reference can land one unit apart. The measured maxima are printed.
//  - Trilinear interpolation against a double-precision reference: +-2 (three
//    rounded blend stages of +-0.5 each, plus the 16.16 position).

#include "cmm/math/Interpolation.h"
#include "cmm/tables/LUT.h"

#include "CmmTestSupport.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace Ilvex::CMM;
using namespace CmmTest;

namespace {

// Inputs that matter for a grid of `points` points: 0, 0xFFFF, the exact
// node positions, points just beside them, and pseudo-random values.
std::vector<std::uint16_t> ProbeValues(int points, Lcg& rng, int randomCount)
{
    std::vector<std::uint16_t> v = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (int i = 0; i < points; ++i) {
        const int node = int(std::lround(i * 65535.0 / (points - 1)));
        v.push_back(std::uint16_t(node));
        if (node > 0)
            v.push_back(std::uint16_t(node - 1));
        if (node < 0xFFFF)
            v.push_back(std::uint16_t(node + 1));
    }
    for (int i = 0; i < randomCount; ++i)
        v.push_back(rng.word());
    return v;
}

// Max difference of our n-input grid against lcms2's CLUT stage on `probes`
// input vectors; `differing` receives the share of outputs that are not equal.
long CompareGrid(int inputs, int outputs, int points, int probes, std::uint32_t seed, double& differing)
{
    const bool tetrahedral = true;
    Lcg rng(seed);
    cLUT lut;
    EXPECT_TRUE(lut.SetGrid(points, inputs, outputs, tetrahedral));
    for (auto& g : lut.grid)
        g = rng.word();
    lut.Update();

    cmsUInt32Number pts[16];
    for (auto& p : pts)
        p = cmsUInt32Number(points);
    cmsPipeline* pipe = cmsPipelineAlloc(nullptr, inputs, outputs);
    cmsStage* st = cmsStageAllocCLut16bitGranular(nullptr, pts, inputs, outputs, lut.grid.data());
    EXPECT_NE(st, nullptr);
    cmsPipelineInsertStage(pipe, cmsAT_END, st);

    const std::vector<std::uint16_t> values = ProbeValues(points, rng, 64);
    long maxd = 0, unequal = 0;
    std::uint16_t in[16], ours[16], ref[16];
    for (int i = 0; i < probes; ++i) {
        for (int k = 0; k < inputs; ++k)
            in[k] = values[rng.next() % values.size()];
        lut.Eval16(in, ours);
        cmsPipelineEval16(in, ref, pipe);
        for (int k = 0; k < outputs; ++k) {
            maxd = std::max(maxd, long(std::abs(int(ours[k]) - int(ref[k]))));
            unequal += ours[k] != ref[k];
        }
    }
    cmsPipelineFree(pipe);
    differing = double(unequal) / (double(probes) * outputs);
    return maxd;
}

} // namespace

TEST(Fixed, MatrixApply16)
{
    const std::int32_t m[9] = {0x10000, 0, 0, -0x8000, 0x18000, 0, 3, 5, -7};
    const std::int32_t in[3] = {0x10000, 0x1234, 0x8000};
    std::int32_t out[3];
    MatrixApply16(m, in, out);
    for (int i = 0; i < 3; ++i) {
        const std::int64_t s =
            std::int64_t(in[0]) * m[i * 3] + std::int64_t(in[1]) * m[i * 3 + 1] + std::int64_t(in[2]) * m[i * 3 + 2];
        EXPECT_EQ(out[i], std::int32_t(std::floor((double(s) + 0x8000) / 65536.0))) << i;
    }
    // Sums beyond the int32 range saturate instead of wrapping.
    const std::int32_t big[9] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, std::numeric_limits<std::int32_t>::min(), 0, 0,
                                 0, 0, 0};
    const std::int32_t one[3] = {0x10000, 0x10000, 0x10000};
    MatrixApply16(big, one, out);
    EXPECT_EQ(out[0], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(out[1], std::numeric_limits<std::int32_t>::min());
}

TEST(Fixed, CurveLookupAgainstLcmsAllSizes)
{
    Lcg rng(7);
    long maxd = 0;
    for (std::uint32_t n : {2u, 3u, 17u, 256u, 4096u, 32769u}) {
        std::vector<std::uint16_t> t(n);
        for (auto& v : t)
            v = rng.word();
        cmsToneCurve* c = cmsBuildTabulatedToneCurve16(nullptr, n, t.data());
        ASSERT_NE(c, nullptr) << n;
        const sTableDomain d = sTableDomain::Of(n);
        for (std::uint32_t v = 0; v <= 0xFFFF; v += (n > 4096 ? 1 : 7)) {
            const int ours = EvalCurve16(d, std::uint16_t(v), t.data());
            EXPECT_EQ(ours, EvalCurve16Int(d, std::uint16_t(v), t.data()));
            maxd = std::max(maxd, long(std::abs(ours - int(cmsEvalToneCurve16(c, std::uint16_t(v))))));
        }
        EXPECT_EQ(EvalCurve16(d, 0xFFFF, t.data()), t.back());
        cmsFreeToneCurve(c);
    }
    Report("EvalCurve16 vs tabulated curve", maxd);
    EXPECT_EQ(maxd, 0);

    // Longer tables overflow a 32-bit position product (the reference
    // library returns garbage there); ours is 64-bit and stays within one
    // unit of exact linear interpolation.
    long maxLong = 0;
    for (std::uint32_t n : {32770u, 40000u, 65530u, 100000u}) {
        std::vector<std::uint16_t> t(n);
        for (auto& v : t)
            v = rng.word();
        const sTableDomain d = sTableDomain::Of(n);
        for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
            const double pos = double(v) * (n - 1) / 65535.0;
            const std::size_t k = std::min<std::size_t>(std::size_t(pos), n - 2);
            const double exact = t[k] + (double(t[k + 1]) - t[k]) * (pos - double(k));
            maxLong = std::max(maxLong, long(std::lround(std::fabs(EvalCurve16(d, std::uint16_t(v), t.data()) - exact))));
        }
    }
    Report("EvalCurve16, > 32769 entries, vs exact", maxLong);
    EXPECT_LE(maxLong, 1);

    const std::uint16_t id[2] = {0, 0xFFFF};
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v)
        ASSERT_EQ(EvalCurve16(sTableDomain::Of(2), std::uint16_t(v), id), v);
    // Degenerate tables never read outside themselves.
    const std::uint16_t one = 1234;
    EXPECT_EQ(EvalCurve16(sTableDomain::Of(1), 0x8000, &one), 1234);
    EXPECT_EQ(EvalCurve16(sTableDomain::Of(0), 0x8000, nullptr), 0x8000);
}

TEST(Fixed, ReverseCurveLookup)
{
    // Monotonic gamma table: forward(reverse(y)) comes back to y within the
    // table's local slope.
    std::vector<std::uint16_t> t(4096);
    for (int i = 0; i < 4096; ++i)
        t[i] = std::uint16_t(std::lround(65535.0 * std::pow(i / 4095.0, 2.2)));
    const sTableDomain d = sTableDomain::Of(4096);
    int worst = 0;
    for (int y = 0; y <= 0xFFFF; y += 13) {
        const std::uint16_t x = ReverseEvalCurve16(d, std::uint16_t(y), t.data());
        worst = std::max(worst, std::abs(int(EvalCurve16(d, x, t.data())) - y));
    }
    EXPECT_LE(worst, 3);

    // Target 0 on a table starting at 1 gives 0.
    std::vector<std::uint16_t> s = {1, 30000, 65535};
    EXPECT_EQ(ReverseEvalCurve16(sTableDomain::Of(3), 0, s.data()), 0);

    // A table whose first 100 entries are 0: a non-zero target is found
    // above the zero head.
    std::vector<std::uint16_t> z(4096);
    for (int i = 100; i < 4096; ++i)
        z[i] = std::uint16_t(std::lround((i - 99) * 65535.0 / (4096 - 100)));
    const std::uint16_t x = ReverseEvalCurve16(d, 20000, z.data());
    EXPECT_GE(x, 1583);
    EXPECT_NEAR(EvalCurve16(d, x, z.data()), 20000, 2);

    // A flat stretch returns the bisection's end point unchanged, no
    // division by a zero slope.
    std::vector<std::uint16_t> flat = {0, 30000, 30000, 30000, 65535};
    const std::uint16_t f = ReverseEvalCurve16(sTableDomain::Of(5), 30000, flat.data());
    EXPECT_EQ(EvalCurve16(sTableDomain::Of(5), f, flat.data()), 30000);

    // Degenerate tables.
    const std::uint16_t one = 5;
    EXPECT_EQ(ReverseEvalCurve16(sTableDomain::Of(1), 77, &one), 0);
    EXPECT_EQ(ReverseEvalCurve16(sTableDomain::Of(0), 77, nullptr), 77);
}

TEST(Fixed, GridPositionAtTwoPointsAndEnds)
{
    // 2-point grid: 0x8000 lies at fraction 0x8001 between node 0 and 1.
    // Seen through a grid whose step is 0x10000 - 1: 0 + (0x8001 x 0xFFFF + 0x8000) >> 16.
    cLUT lut(2, 1, 1);
    lut.grid = {0, 0xFFFF};
    std::uint16_t in = 0x8000, out = 0;
    lut.Eval16(&in, &out);
    EXPECT_EQ(out, (0x8001LL * 0xFFFF + 0x8000) >> 16);
    // and through a curve of 3 entries where the half step is visible:
    // position 0x8000 x 2 = 0x10000 -> node 1, fraction 1.
    const std::uint16_t t3[3] = {0, 0, 0xFFFF};
    EXPECT_EQ(EvalCurve16(sTableDomain::Of(3), 0x8000, t3), (1 * 0xFFFF + 0x8000) >> 16);

    // 0xFFFF in every channel returns the last node exactly (no read beyond).
    for (int inputs = 1; inputs <= 8; ++inputs) {
        const int points = inputs <= 4 ? 5 : 3;
        cLUT g(points, inputs, 3);
        Lcg rng(inputs);
        for (auto& v : g.grid)
            v = rng.word();
        std::uint16_t all[8], res[3];
        std::fill(all, all + 8, 0xFFFF);
        g.Eval16(all, res);
        const std::size_t last = g.grid.size() - 3;
        EXPECT_EQ(res[0], g.grid[last]) << inputs;
        EXPECT_EQ(res[2], g.grid[last + 2]) << inputs;
        std::fill(all, all + 8, 0);
        g.Eval16(all, res);
        EXPECT_EQ(res[1], g.grid[1]) << inputs;
    }
}

TEST(Fixed, ClutAgainstLcmsOneToEightInputs)
{
    struct Case {
        int inputs, outputs, points, probes;
    } cases[] = {
        {1, 1, 2, 3000}, {1, 3, 17, 3000}, {1, 15, 256, 3000}, {2, 3, 2, 3000},  {2, 1, 33, 3000},
        {3, 3, 2, 4000}, {3, 3, 17, 4000}, {3, 4, 33, 4000},   {3, 15, 9, 2000}, {4, 3, 9, 3000},
        {4, 1, 17, 2000}, {5, 4, 7, 2000}, {6, 3, 5, 2000},    {7, 2, 4, 2000},  {8, 3, 3, 2000},
        {8, 15, 2, 1000},
    };
    long overall = 0;
    for (const Case& c : cases) {
        double share = 0;
        const long d = CompareGrid(c.inputs, c.outputs, c.points, c.probes, 1000u + c.inputs * 31 + c.points, share);
        char name[80];
        std::snprintf(name, sizeof name, "CLUT %dD, %d out, %d pts (%.1f%% differ)", c.inputs, c.outputs, c.points,
                      share * 100.0);
        Report(name, d);
        EXPECT_LE(d, 1) << name;
        overall = std::max(overall, d);
    }
    Report("CLUT 1..8 inputs overall", overall);
}

TEST(Fixed, TetrahedralTiesAndTrilinear)
{
    // Ties rx = ry = rz take the first case; on a grid linear along the
    // diagonal the result is exact either way.
    cLUT tet(2, 3, 1, true);
    tet.grid = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000};
    const std::uint16_t mid[3] = {0x4000, 0x4000, 0x4000};
    std::uint16_t a = 0;
    tet.Eval16(mid, &a);
    // c1 = X100 - X000 = 4000, c2 = X110 - X100 = 2000, c3 = X111 - X110 = 1000.
    const std::int64_t r = 0x4000;
    EXPECT_EQ(a, std::uint16_t((4000 * r + 2000 * r + 1000 * r + 0x7FFF) / 65535));

    // Trilinear and tetrahedral differ inside a non-linear cell and agree at nodes.
    cLUT tri(tet);
    tri.grid = tet.grid = {0, 0, 0, 0, 0, 0, 0, 65535};
    tri.SetTetrahedral(false);
    EXPECT_EQ(tri.interpolator, &InterpTrilinear16);
    EXPECT_EQ(tet.interpolator, &InterpTetrahedral16);
    const std::uint16_t p[3] = {0x8000, 0x4000, 0xC000};
    std::uint16_t o1 = 0, o2 = 0;
    tri.Eval16(p, &o1);
    tet.Eval16(p, &o2);
    EXPECT_NE(o1, o2);
    const std::uint16_t corner[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    tri.Eval16(corner, &o1);
    tet.Eval16(corner, &o2);
    EXPECT_EQ(o1, 65535);
    EXPECT_EQ(o2, 65535);

    // Trilinear against a double-precision reference on a random grid.
    Lcg rng(99);
    cLUT g(9, 3, 2, false);
    for (auto& v : g.grid)
        v = rng.word();
    int worst = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::uint16_t in[3] = {rng.word(), rng.word(), rng.word()};
        std::uint16_t out[2];
        g.Eval16(in, out);
        double f[3];
        int n0[3];
        for (int k = 0; k < 3; ++k) {
            const double pos = in[k] * 8.0 / 65535.0;
            n0[k] = std::min(int(pos), 7);
            f[k] = pos - n0[k];
        }
        for (int o = 0; o < 2; ++o) {
            double acc = 0;
            for (int c = 0; c < 8; ++c) {
                const int dx = (c >> 2) & 1, dy = (c >> 1) & 1, dz = c & 1;
                const double w = (dx ? f[0] : 1 - f[0]) * (dy ? f[1] : 1 - f[1]) * (dz ? f[2] : 1 - f[2]);
                acc += w * g.grid[((n0[0] + dx) * 81 + (n0[1] + dy) * 9 + (n0[2] + dz)) * 2 + o];
            }
            worst = std::max(worst, std::abs(int(out[o]) - int(std::lround(acc))));
        }
    }
    Report("trilinear vs double reference", worst);
    EXPECT_LE(worst, 2);
}

TEST(Fixed, UnsupportedGridsAreRefusedNotFatal)
{
    // Nine inputs, zero inputs, 17 outputs, one grid point, absurd sizes:
    // refused (false) so that a table reader can reject the tag.
    CLutParams p;
    EXPECT_FALSE(p.Set(2, 9, 3, true));
    EXPECT_FALSE(p.Set(2, 15, 3, true));
    EXPECT_FALSE(p.Set(2, 0, 3, true));
    EXPECT_FALSE(p.Set(2, 3, 17, true));
    EXPECT_FALSE(p.Set(1, 3, 3, true));
    EXPECT_FALSE(p.Set(255, 8, 16, true)); // 255^8 x 16 values
    EXPECT_FALSE(p.Set(65535, 3, 3, true));
    EXPECT_EQ(p.gridPoints, 0);
    EXPECT_EQ(p.ChooseInterpolator(), nullptr);
    EXPECT_TRUE(p.Set(0, 3, 3, true)); // "no grid"
    EXPECT_EQ(p.GridValues(), 0u);

    cLUT lut;
    EXPECT_FALSE(lut.SetGrid(3, 9, 3));
    EXPECT_FALSE(lut.flags & LutFlag_Grid);
    EXPECT_TRUE(lut.grid.empty());
    EXPECT_FALSE(lut.SetGrid(255, 8, 16));
    EXPECT_TRUE(lut.grid.empty());
    EXPECT_FALSE(lut.SetGrid(2, 3, 40));

    // The sized constructor cannot fail loudly: it leaves a table without grid.
    cLUT nine(3, 9, 3);
    EXPECT_FALSE(nine.flags & LutFlag_Grid);
    std::uint16_t in[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, out[3];
    nine.Eval16(in, out);
    EXPECT_EQ(out[2], 3);

    // Two inputs are interpolated (bilinear), not refused.
    cLUT two;
    ASSERT_TRUE(two.SetGrid(2, 2, 1));
    EXPECT_EQ(two.interpolator, &Interp2D16);
    two.grid = {0, 1000, 2000, 3000};
    const std::uint16_t q[2] = {0x8000, 0x8000};
    std::uint16_t r = 0;
    two.Eval16(q, &r);
    EXPECT_NEAR(r, 1500, 1);
}

TEST(Fixed, NodeOffset)
{
    CLutParams p;
    ASSERT_TRUE(p.Set(33, 3, 3, true));
    const std::uint16_t labWhite[3] = {0xFF00, 0x8000, 0x8000};
    EXPECT_EQ(p.NodeOffset(labWhite, 3), -1);
    const std::uint16_t rgbWhite[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    EXPECT_EQ(p.NodeOffset(rgbWhite, 3), std::int64_t(p.GridValues()) - 3);
    const std::uint16_t zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(p.NodeOffset(zero, 3), 0);
    // 0xFFFF hits the last node for every grid size 2..256.
    for (int n = 2; n <= 256; ++n) {
        CLutParams q;
        ASSERT_TRUE(q.Set(n, 1, 1, true));
        const std::uint16_t w = 0xFFFF;
        EXPECT_EQ(q.NodeOffset(&w, 1), n - 1) << n;
    }
    // Two channels: not supported for patching, reported, -1.
    QLoggingCategory::setFilterRules("lib.cmm.critical=false");
    EXPECT_EQ(p.NodeOffset(zero, 2), -1);
    EXPECT_EQ(p.NodeOffset(zero, 5), -1);
    QLoggingCategory::setFilterRules(QString());
}
