// Tone curves checked against lcms2 (used only as an independent reference)
// and against the exact rules of our builder, checksum and shape tests.
//
// Tolerances, and why:
//  - parametric samples (types 1 to 5 and their inverses) against the
//    reference's float evaluation at the same x, rounded to 16 bits: +-1.
//    We take powers in single precision, the reference in double.
//  - 16-bit evaluation of a 4096-entry parametric curve against the
//    reference's cmsEvalToneCurve16: +-1 (the same sample rounding as above,
//    then the same interpolation).
//  - analytic reversal of parametric curves: +-1, as for the samples.
//  - sampled reversal of a table against the reference's reversal of the
//    same table: +-24, where the inverse is unique. Both search a 16-bit
//    table, but by different methods; near a steep toe one unit of y is many
//    units of x. forward(reverse(v)) returns v within +-4.
//  - joined curves: +-16 above 1% of full scale; in the deep toe up to 128,
//    because we join through a 16-bit intermediate (as the 16-bit pipeline
//    does) and the reference joins in float: a value that rounds to 0 or 1
//    there maps through a steep inverse.

#include "cmm/math/ColorMath.h"
#include "cmm/tables/ToneCurve.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace Ilvex::CMM;

namespace {

void Report(const char* what, long v)
{
    std::printf("[ max diff ] %-44s %ld\n", what, v);
}

struct Param {
    int type;
    std::vector<float> p;
};

// One representative set per type, inverse types included.
std::vector<Param> ParamSets()
{
    const float srgb[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};
    const float r709[5] = {1.0f / 0.45f, 1.0f / 1.099f, 0.099f / 1.099f, 1.0f / 4.5f, 0.081f};
    std::vector<Param> v = {
        {1, {2.2f}},
        {1, {1.8f}},
        {1, {0.45f}},
        {2, {2.2f, 1.1f, -0.1f}},
        {3, {2.4f, 0.95f, 0.05f, 0.02f}},
        {4, {srgb, srgb + 5}},
        {4, {r709, r709 + 5}},
        // sRGB lifted by 0.01: e = f keeps the two pieces continuous, so the
        // inverse is unambiguous.
        {5, {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f, 0.01f, 0.01f}},
    };
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i)
        v.push_back({-v[i].type, v[i].p});
    return v;
}

cmsToneCurve* LcmsParametric(const Param& s)
{
    double d[10] = {};
    for (std::size_t i = 0; i < s.p.size(); ++i)
        d[i] = s.p[i];
    return cmsBuildParametricToneCurve(nullptr, s.type, d);
}

int Round16(double v)
{
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}

} // namespace

TEST(Curves, ParametricSamplesAgainstLcms)
{
    long maxSample = 0;
    for (const Param& s : ParamSets()) {
        const sToneCurve c(4096, s.type, s.p.data());
        ASSERT_EQ(c.table.size(), 4096u);
        EXPECT_EQ(c.type, s.type);
        EXPECT_EQ(c.crc, c.Checksum());
        cmsToneCurve* ref = LcmsParametric(s);
        ASSERT_NE(ref, nullptr) << s.type;
        long worst = 0;
        for (int i = 0; i < 4096; ++i) {
            const float x = float(i) / 4095.0f;
            worst = std::max(worst, long(std::abs(int(c.table[i]) - Round16(cmsEvalToneCurveFloat(ref, x)))));
        }
        EXPECT_LE(worst, 1) << s.type;
        maxSample = std::max(maxSample, worst);
        cmsFreeToneCurve(ref);
    }
    Report("parametric samples overall", maxSample);
}

TEST(Curves, Eval16AgainstLcms)
{
    long overall = 0;
    for (const Param& s : ParamSets()) {
        const sToneCurve c(4096, s.type, s.p.data());
        cmsToneCurve* ref = LcmsParametric(s);
        long worst = 0;
        for (std::uint32_t v = 0; v <= 0xFFFF; v += 3)
            worst = std::max(worst, long(std::abs(int(c.Eval(std::uint16_t(v))) - int(cmsEvalToneCurve16(ref, std::uint16_t(v))))));
        EXPECT_LE(worst, 1) << s.type;
        overall = std::max(overall, worst);
        cmsFreeToneCurve(ref);
    }
    Report("Eval16 overall", overall);
    EXPECT_LE(overall, 1);
}

TEST(Curves, TabulatedAgainstLcms)
{
    // A tabulated curve evaluates exactly as the reference's tabulated curve.
    std::vector<std::uint16_t> t(1000);
    for (int i = 0; i < 1000; ++i)
        t[i] = std::uint16_t(std::lround(65535.0 * std::pow(i / 999.0, 1.7) * (1.0 + 0.05 * std::sin(i * 0.05)) / 1.05));
    sToneCurve c;
    c.table = t;
    cmsToneCurve* ref = cmsBuildTabulatedToneCurve16(nullptr, 1000, t.data());
    long worst = 0;
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v)
        worst = std::max(worst, long(std::abs(int(c.Eval(std::uint16_t(v))) - int(cmsEvalToneCurve16(ref, std::uint16_t(v))))));
    Report("tabulated Eval16", worst);
    EXPECT_EQ(worst, 0);
    cmsFreeToneCurve(ref);
}

TEST(Curves, ReversedAgainstLcms)
{
    // Analytic reversal of parametric curves (checksum still matching).
    long analytic = 0;
    for (const Param& s : ParamSets()) {
        if (s.type < 0)
            continue;
        const sToneCurve c(4096, s.type, s.p.data());
        sToneCurve r;
        c.Reverse(r);
        EXPECT_EQ(r.type, -s.type);
        EXPECT_EQ(r.crc, r.Checksum());
        cmsToneCurve* ref = LcmsParametric(s);
        cmsToneCurve* rev = cmsReverseToneCurve(ref);
        for (int i = 0; i < 4096; ++i) {
            const float y = float(i) / 4095.0f;
            analytic = std::max(analytic, long(std::abs(int(r.table[i]) - Round16(cmsEvalToneCurveFloat(rev, y)))));
        }
        cmsFreeToneCurve(rev);
        cmsFreeToneCurve(ref);
    }
    Report("reversed parametric (analytic)", analytic);
    EXPECT_LE(analytic, 1);

    // Sampled reversal of tables against the reference's reversal of the
    // same table, and the round trip through both.
    long sampled = 0, roundTrip = 0;
    for (const Param& s : ParamSets()) {
        if (s.type < 0 || s.p[0] < 1.0f)
            continue;
        sToneCurve c(1024, s.type, s.p.data());
        c.Resample(4096); // a plain table from here on
        ASSERT_EQ(c.type, 0);
        sToneCurve r;
        c.Reverse(r);
        EXPECT_EQ(r.type, 0);
        EXPECT_EQ(r.crc, 0u);
        cmsToneCurve* tab = cmsBuildTabulatedToneCurve16(nullptr, 4096, c.table.data());
        cmsToneCurve* rev = cmsReverseToneCurveEx(4096, tab);
        // Only where the inverse is unique: plateaus at the ends (a zero head,
        // a clipped top, a curve that never reaches 0) have many valid answers.
        const int lo = c.table.front(), hi = c.table.back();
        for (int i = 0; i < 4096; i += 3) {
            const std::uint16_t y = std::uint16_t(std::lround(i * 65535.0 / 4095.0));
            if (y <= lo || y >= hi)
                continue;
            sampled = std::max(sampled, long(std::abs(int(r.table[i]) - int(cmsEvalToneCurve16(rev, y)))));
        }
        for (std::uint32_t v = lo + 1; v < std::uint32_t(hi); v += 17)
            roundTrip = std::max(roundTrip, long(std::abs(int(c.Eval(r.Eval(std::uint16_t(v)))) - int(v))));
        cmsFreeToneCurve(rev);
        cmsFreeToneCurve(tab);
    }
    Report("reversed table vs reference reversal", sampled);
    Report("forward(reverse(v)) - v", roundTrip);
    EXPECT_LE(sampled, 24);
    EXPECT_LE(roundTrip, 4);
}

TEST(Curves, JoinedAgainstLcms)
{
    const float g22 = 2.2f, g18 = 1.8f;
    const float srgb[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};
    struct Pair {
        sToneCurve f, g;
        cmsToneCurve *rf, *rg;
    };
    const double d22 = 2.2, d18 = 1.8, ds[5] = {srgb[0], srgb[1], srgb[2], srgb[3], srgb[4]};
    Pair pairs[] = {
        {sToneCurve(4096, 1, &g22), sToneCurve(4096, 1, &g18), cmsBuildParametricToneCurve(nullptr, 1, &d22),
         cmsBuildParametricToneCurve(nullptr, 1, &d18)},
        {sToneCurve(4096, 4, srgb), sToneCurve(4096, 1, &g22), cmsBuildParametricToneCurve(nullptr, 4, ds),
         cmsBuildParametricToneCurve(nullptr, 1, &d22)},
        {sToneCurve(4096, 4, srgb), sToneCurve(4096, 4, srgb), cmsBuildParametricToneCurve(nullptr, 4, ds),
         cmsBuildParametricToneCurve(nullptr, 4, ds)},
    };
    long worst = 0, toe = 0;
    for (Pair& p : pairs) {
        sToneCurve j;
        JoinToneCurves(j, p.f, p.g);
        ASSERT_EQ(j.table.size(), 256u);
        EXPECT_EQ(j.type, 0);
        cmsToneCurve* rj = cmsJoinToneCurve(nullptr, p.rf, p.rg, 256);
        ASSERT_NE(rj, nullptr);
        // Joining passes through a 16-bit value; in the deep toe (below 1%)
        // that value is too coarse for the steep inverse that follows, and
        // the reference (which joins in float) differs by tens of units.
        for (int i = 0; i < 256; ++i) {
            const int diff = std::abs(int(j.table[i]) - int(cmsEvalToneCurve16(rj, std::uint16_t(i * 257))));
            if (p.f.Eval(std::uint16_t(i * 257)) < 655)
                toe = std::max(toe, long(diff));
            else
                worst = std::max(worst, long(diff));
        }
        cmsFreeToneCurve(rj);
        cmsFreeToneCurve(p.rf);
        cmsFreeToneCurve(p.rg);
    }
    Report("joined curves (above the 1% toe)", worst);
    Report("joined curves (in the toe)", toe);
    EXPECT_LE(worst, 16);
    EXPECT_LE(toe, 128);

    // A curve joined with itself is close to the identity (given a curve
    // without a flat toe, which would map several inputs to 0).
    const sToneCurve c(4096, 4, srgb);
    sToneCurve j;
    JoinToneCurves(j, c, c);
    int self = 0;
    for (int i = 0; i < 256; ++i)
        self = std::max(self, std::abs(int(j.table[i]) - i * 257));
    Report("curve joined with itself vs i x 257", self);
    EXPECT_LE(self, 16);
}

TEST(Curves, BuilderRules)
{
    const float g = 2.2f;
    const sToneCurve a(4096, 1, &g);
    EXPECT_EQ(a.table[0], 0);
    EXPECT_EQ(a.table[4095], 65535);
    EXPECT_EQ(a.table[2048], RoundToWord(double(std::pow(2048.0f / 4095.0f, 2.2f) * 65535.0f)));
    EXPECT_EQ(a.params[0], 2.2f);
    EXPECT_EQ(a.params[1], 0.0f);

    EXPECT_EQ(sToneCurve(100000, 1, &g).table.size(), 65530u);

    const float t2[3] = {1.0f, 1.0f, -0.5f};
    const sToneCurve b(101, 2, t2);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(b.table[i], 0) << i;
    EXPECT_GT(b.table[51], 0);

    const float srgb[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};
    const sToneCurve s(4096, 4, srgb);
    EXPECT_EQ(s.table[1], std::lround(65535.0 * (1.0 / 4095.0) / 12.92));

    // Type -5 is the exact inverse of type 5 with the same parameters.
    const float p5[7] = {1.0f, 2.0f, 0.5f, 2.0f, 0.25f, 0.0f, 0.5f};
    const sToneCurve inv(5, -5, p5);
    EXPECT_EQ(inv.table[3], 8192);

    // Reversal by formula, then by sampling after a resample.
    sToneCurve r;
    s.Reverse(r);
    EXPECT_EQ(r.type, -4);
    sToneCurve rs = s;
    rs.Resample(1000);
    EXPECT_EQ(rs.type, 0);
    EXPECT_EQ(rs.crc, 0u);
    EXPECT_EQ(rs.params[0], 2.4f); // kept
    rs.Reverse(r);
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.crc, 0u);
    // Reversal in place.
    rs.Reverse(rs, 300);
    EXPECT_EQ(rs.table.size(), 300u);
    // An empty curve reverses to an empty curve.
    sToneCurve e, er;
    e.Reverse(er);
    EXPECT_TRUE(er.table.empty());
}

TEST(Curves, NonFiniteSamplesAreClamped)
{
    // Zero divisors and negative bases give infinities and NaN in single
    // precision; they become defined 16-bit values: NaN and -inf -> 0,
    // +inf -> 0xFFFF.
    const float zeroG[1] = {0.0f};
    const sToneCurve invZero(16, -1, zeroG); // x^(1/0) = x^inf
    EXPECT_EQ(invZero.table[0], 0);
    EXPECT_EQ(invZero.table[15], 65535); // 1^inf = 1

    const float zeroA[3] = {2.2f, 0.0f, 0.0f}; // -b/a = NaN, t = 0
    const sToneCurve z(16, 2, zeroA);
    for (std::uint16_t v : z.table)
        EXPECT_EQ(v, 0);

    const float negBase[4] = {0.5f, 1.0f, -2.0f, 0.0f}; // (x - 2)^0.5 = NaN
    const sToneCurve n(16, 3, negBase);
    for (std::uint16_t v : n.table)
        EXPECT_EQ(v, 0);

    const float divC[5] = {1.0f, 1.0f, 0.0f, 0.0f, 0.5f}; // -4: x / 0 below s
    const sToneCurve d(16, -4, divC);
    EXPECT_EQ(d.table[0], 0);      // 0 / 0
    EXPECT_EQ(d.table[1], 65535);  // +inf

    const float nanP[1] = {std::numeric_limits<float>::quiet_NaN()};
    const sToneCurve q(16, 1, nanP);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(q.table[i], 0);
    EXPECT_EQ(q.table[15], 65535); // 1^NaN is 1

    // One entry: its only position is 0 / 0.
    const float g = 2.2f;
    const sToneCurve one(1, 1, &g);
    ASSERT_EQ(one.table.size(), 1u);
    EXPECT_EQ(one.table[0], 0);
}

TEST(Curves, ChecksumVectors)
{
    sToneCurve empty;
    EXPECT_EQ(empty.Checksum(), 0xA9CD114Fu);
    const char abc[3] = {'a', 'b', 'c'};
    EXPECT_EQ(~Crc32Update(0xFFFFFFFFu, abc, 3), 0x48FAE09Cu);
    // Any change to a table entry invalidates the checksum.
    const float g = 1.8f;
    sToneCurve c(256, 1, &g);
    ASSERT_TRUE(c.ChecksumMatches());
    c.table[100] ^= 1;
    EXPECT_FALSE(c.ChecksumMatches());
    // A curve whose checksum no longer matches reverses by sampling.
    sToneCurve r;
    c.Reverse(r);
    EXPECT_EQ(r.type, 0);
}

TEST(Curves, ShapesToeIdentityAndLstar)
{
    sToneCurve c;
    c.table = {0, 10, 10, 5};
    EXPECT_FALSE(c.IsAscending());
    c.table = {7};
    EXPECT_TRUE(c.IsAscending());
    c.table = {0, 0xFFFF};
    EXPECT_TRUE(c.IsFullRange());
    c.table.clear();
    EXPECT_FALSE(c.IsFullRange());

    sToneCurve toe;
    toe.table.resize(256);
    for (int i = 0; i < 256; ++i)
        toe.table[i] = std::uint16_t(i * i);
    const std::uint32_t crc = toe.crc;
    toe.LinearizeToe();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(toe.table[i], std::lround(i * 25.0 / 5.0)) << i;
    EXPECT_EQ(toe.table[5], 25);
    EXPECT_EQ(toe.crc, crc);
    sToneCurve shortToe;
    shortToe.table = {0, 100, 200};
    shortToe.LinearizeToe();
    EXPECT_EQ(shortToe.table[1], 100);

    sToneCurve id[3];
    MakeIdentityCurves(id);
    ASSERT_EQ(id[0].table.size(), 257u);
    EXPECT_EQ(id[0].table[255], 255 * 257);
    EXPECT_EQ(id[0].table[256], 0xFFFF);
    EXPECT_EQ(id[1].type, 1);
    EXPECT_EQ(id[1].table[128], std::lround(128 * 65535.0 / 256.0));
    EXPECT_EQ(id[2].table, id[1].table);

    // A linear L* ramp gives the CIE L* -> Y relation.
    sToneCurve lstar;
    lstar.table.resize(4096);
    for (int i = 0; i < 4096; ++i)
        lstar.table[i] = std::uint16_t(std::lround(i * 65535.0 / 4095.0));
    sToneCurve X, Y, Z;
    LstarCurveToXYZ(lstar, X, Y, Z);
    ASSERT_EQ(Y.table.size(), 4096u);
    EXPECT_EQ(Y.table[0], 0);
    EXPECT_EQ(Y.table[4095], 65535);
    EXPECT_EQ(X.table[4095], 65535);
    EXPECT_EQ(Z.table[4095], 65535);
    const double L = 50.0;
    const double fy = (L + 16) / 116;
    EXPECT_NEAR(Y.Eval(std::uint16_t(std::lround(L * 655.35))), 65535.0 * fy * fy * fy, 8);
}
