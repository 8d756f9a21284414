// Colour math checked against lcms2 (an independent implementation, used here
// only as a reference) and against the fixed cases our encodings promise.
//
// Tolerances, and why:
//  - float XYZ/Lab/xyY conversions: we compute in single precision, lcms2 in
//    double. Allowed: 2e-4 in L, a, b (Lab spans 0..100 / +-128: a few float
//    epsilons of that magnitude through a cube root and a difference),
//    1e-6 absolute + 1e-6 relative in XYZ, 1e-5 in xyY.
//  - Bradford matrices, adapted colorant matrices: 1e-5 per element (single
//    precision Gauss-Jordan against double).
//  - white point from temperature: 1e-6 in x and y (x is stored as a float
//    before y is derived from it).
//  - 16-bit Lab/XYZ encodings from float, inside the encodable range:
//    exact (the same half-away rounding of the same product). Outside it the
//    clamps differ on purpose and are checked case by case. Decoding: float
//    rounding only (1e-4 in Lab, exact in XYZ).
// Measured maxima are printed by each test ("max diff").

#include "cmm/math/ColorMath.h"
#include "support/MessageCapture.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

const cmsCIEXYZ kD50{0.9642, 1.0, 0.8249};

void Report(const char* what, double v)
{
    std::printf("[ max diff ] %-40s %.3g\n", what, v);
}

} // namespace

TEST(ColorMath, LabXYZRoundTripAgainstLcms)
{
    double maxLab = 0, maxXYZ = 0;
    for (float X = 0.0f; X <= 1.2f; X += 0.05f)
        for (float Y = 0.0f; Y <= 1.2f; Y += 0.05f)
            for (float Z = 0.0f; Z <= 1.2f; Z += 0.05f) {
                const sCIELab ours = XYZToLab({X, Y, Z});
                cmsCIELab ref;
                const cmsCIEXYZ in{X, Y, Z};
                cmsXYZ2Lab(&kD50, &ref, &in);
                if (X < 1e-6f && Y < 1e-6f && Z < 1e-6f)
                    continue; // both give black, we by an explicit rule
                maxLab = std::max({maxLab, std::fabs(ours.L - ref.L), std::fabs(ours.a - ref.a),
                                   std::fabs(ours.b - ref.b)});
            }
    for (float L = 0.0f; L <= 100.0f; L += 2.5f)
        for (float a = -128.0f; a <= 127.0f; a += 8.0f)
            for (float b = -128.0f; b <= 127.0f; b += 8.0f) {
                const sCIEXYZ ours = LabToXYZ({L, a, b});
                cmsCIEXYZ ref;
                const cmsCIELab in{L, a, b};
                cmsLab2XYZ(&kD50, &ref, &in);
                // lcms2 continues the linear segment below 0; we cut it at 0.
                ref.X = std::max(ref.X, 0.0);
                ref.Y = std::max(ref.Y, 0.0);
                ref.Z = std::max(ref.Z, 0.0);
                auto d = [](double o, double r) { return std::fabs(o - r) / (1e-6 + 1e-6 * std::fabs(r)); };
                maxXYZ = std::max({maxXYZ, d(ours.X, ref.X), d(ours.Y, ref.Y), d(ours.Z, ref.Z)});
            }
    Report("XYZ->Lab (Lab units)", maxLab);
    Report("Lab->XYZ (in units of 1e-6 abs+rel)", maxXYZ);
    EXPECT_LT(maxLab, 2e-4);
    EXPECT_LE(maxXYZ, 1.0);
}

TEST(ColorMath, LabEdgeCases)
{
    const sCIEXYZ k = LabToXYZ({0, 0, 0});
    EXPECT_EQ(k.X, 0.0f);
    EXPECT_EQ(k.Y, 0.0f);
    EXPECT_EQ(k.Z, 0.0f);
    const sCIEXYZ neg = LabToXYZ({-0.001f, 50, -50});
    EXPECT_EQ(neg.X + neg.Y + neg.Z, 0.0f);
    const sCIEXYZ w = LabToXYZ({100, 0, 0});
    EXPECT_FLOAT_EQ(w.X, 0.9642f);
    EXPECT_FLOAT_EQ(w.Y, 1.0f);
    EXPECT_FLOAT_EQ(w.Z, 0.8249f);
    const sCIELab lw = XYZToLab(D50XYZ);
    EXPECT_NEAR(lw.L, 100.0f, 1e-4);
    EXPECT_NEAR(lw.a, 0.0f, 1e-4);
    EXPECT_NEAR(lw.b, 0.0f, 1e-4);
    const sCIELab tiny = XYZToLab({1e-7f, 0, 0});
    EXPECT_EQ(tiny.L, 0.0f);
    EXPECT_EQ(tiny.a, 0.0f);
    // The cube root agrees with the library's within one float ulp over its range.
    for (float t = 0.009f; t < 4.0f; t *= 1.013f) {
        const float L = XYZToLab({t * 0.9642f, t, t * 0.8249f}).L;
        const float expect = 116.0f * float(std::cbrt(double(t))) - 16.0f;
        EXPECT_NEAR(L, expect, std::fabs(expect) * 2e-7 + 2e-5) << t;
    }
}

TEST(ColorMath, xyYAgainstLcmsAndRefusesNonPositiveY)
{
    double maxd = 0;
    for (float x = 0.05f; x < 0.8f; x += 0.05f)
        for (float y = 0.05f; y < 0.9f; y += 0.05f) {
            const sCIExyY in{x, y, 0.7f};
            sCIEXYZ ours;
            ASSERT_TRUE(xyYToXYZ(in, ours));
            cmsCIEXYZ ref;
            const cmsCIExyY rin{x, y, 0.7};
            cmsxyY2XYZ(&ref, &rin);
            maxd = std::max({maxd, std::fabs(ours.X - ref.X) / (1 + std::fabs(ref.X)),
                             std::fabs(ours.Z - ref.Z) / (1 + std::fabs(ref.Z))});
            const sCIExyY back = XYZToxyY(ours);
            cmsCIExyY rback;
            cmsXYZ2xyY(&rback, &ref);
            maxd = std::max({maxd, std::fabs(back.x - rback.x), std::fabs(back.y - rback.y)});
        }
    Report("xyY<->XYZ", maxd);
    EXPECT_LT(maxd, 1e-5);

    // y <= 0 (or NaN) has no XYZ: refused, output untouched, no division.
    for (float y : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
        sCIEXYZ out{7, 7, 7};
        EXPECT_FALSE(xyYToXYZ({0.3f, y, 1.0f}, out));
        EXPECT_EQ(out.X, 7.0f);
    }
    // Black has no chromaticity: 0, 0 rather than NaN.
    const sCIExyY black = XYZToxyY({0, 0, 0});
    EXPECT_EQ(black.x, 0.0f);
    EXPECT_EQ(black.y, 0.0f);
}

TEST(ColorMath, Encodings16AgainstLcms)
{
    int maxLabEnc = 0, maxXYZEnc = 0;
    double maxLabDec = 0, maxXYZDec = 0;
    // In range only: the clamps differ on purpose (we clamp L at 100, the
    // encoding's nominal top) and are checked case by case below.
    for (float L = 0.0f; L <= 100.0f; L += 0.37f)
        for (float a = -128.0f; a <= 127.9f; a += 3.3f) {
            const sCIELab lab{L, a, -a * 0.7f};
            std::uint16_t ours[3];
            FloatToLab16(lab, ours);
            std::uint16_t ref[3];
            const cmsCIELab rl{lab.L, lab.a, lab.b};
            cmsFloat2LabEncodedV2(ref, &rl);
            for (int k = 0; k < 3; ++k)
                maxLabEnc = std::max(maxLabEnc, std::abs(int(ours[k]) - int(ref[k])));
        }
    for (int v = 0; v < 65536; v += 97) {
        const std::uint16_t w[3] = {std::uint16_t(v), std::uint16_t(65535 - v), std::uint16_t(v ^ 0x5555)};
        const sCIELab ours = Lab16ToFloat(w);
        cmsCIELab ref;
        cmsLabEncoded2FloatV2(&ref, w);
        maxLabDec = std::max({maxLabDec, std::fabs(ours.L - ref.L), std::fabs(ours.a - ref.a),
                              std::fabs(ours.b - ref.b)});
        const sCIEXYZ ox = XYZ16ToFloat(w);
        cmsCIEXYZ rx;
        cmsXYZEncoded2Float(&rx, w);
        maxXYZDec = std::max({maxXYZDec, std::fabs(ox.X - rx.X), std::fabs(ox.Y - rx.Y), std::fabs(ox.Z - rx.Z)});
    }
    // From X > 0 on: with Y = 0 the reference gives black, we encode X and Z
    // (only Y < 0 means black here; checked below).
    for (float X = 0.0131f; X <= 1.99f; X += 0.0131f) {
        const sCIEXYZ xyz{X, X * 0.9f, 1.99f - X};
        std::uint16_t ours[3], ref[3];
        FloatToXYZ16(xyz, ours);
        const cmsCIEXYZ rx{xyz.X, xyz.Y, xyz.Z};
        cmsFloat2XYZEncoded(ref, &rx);
        for (int k = 0; k < 3; ++k)
            maxXYZEnc = std::max(maxXYZEnc, std::abs(int(ours[k]) - int(ref[k])));
    }
    Report("FloatToLab16 (16-bit units)", maxLabEnc);
    Report("FloatToXYZ16 (16-bit units)", maxXYZEnc);
    Report("Lab16ToFloat", maxLabDec);
    Report("XYZ16ToFloat", maxXYZDec);
    EXPECT_EQ(maxLabEnc, 0);
    EXPECT_EQ(maxXYZEnc, 0);
    EXPECT_LT(maxLabDec, 1e-4);
    EXPECT_LT(maxXYZDec, 1e-6);
}

TEST(ColorMath, EncodingClampsAndNonFiniteInput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        sCIEXYZ in;
        std::uint16_t out[3];
    } xyz[] = {
        {{2.5f, 1.0f, -1.0f}, {65535, 32768, 0}},
        {{0.5f, -0.001f, 0.5f}, {0, 0, 0}},   // any Y < 0
        {{0.5f, 0.0f, 0.5f}, {16384, 0, 16384}}, // Y = 0 is encoded normally
        {{nan, nan, nan}, {0, 0, 0}},
        {{inf, 0.5f, -inf}, {65535, 16384, 0}},
        {{0.5f, -inf, 0.5f}, {0, 0, 0}},
    };
    for (const Case& c : xyz) {
        std::uint16_t o[3];
        FloatToXYZ16(c.in, o);
        EXPECT_EQ(o[0], c.out[0]);
        EXPECT_EQ(o[1], c.out[1]);
        EXPECT_EQ(o[2], c.out[2]);
    }
    struct LabCase {
        sCIELab in;
        std::uint16_t out[3];
    } lab[] = {
        {{100, 0, 0}, {65280, 32768, 32768}},
        {{120, 200, -300}, {65280, 65535, 0}},
        {{nan, nan, nan}, {0, 32768, 32768}},
        {{inf, inf, -inf}, {65280, 65535, 0}},
    };
    for (const LabCase& c : lab) {
        std::uint16_t o[3];
        FloatToLab16(c.in, o);
        EXPECT_EQ(o[0], c.out[0]);
        EXPECT_EQ(o[1], c.out[1]);
        EXPECT_EQ(o[2], c.out[2]);
    }
    const sICCXYZNumber n = FloatToXYZNumber({nan, inf, -inf});
    EXPECT_EQ(n.X, 0);
    EXPECT_EQ(n.Y, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(n.Z, std::numeric_limits<std::int32_t>::min());
    // Half away from zero.
    EXPECT_EQ(FloatToXYZNumber({-0.5f / 65536.0f, 0.5f / 65536.0f, 1.0f}).X, -1);
    EXPECT_EQ(FloatToXYZNumber({-0.5f / 65536.0f, 0.5f / 65536.0f, 1.0f}).Y, 1);
    EXPECT_EQ(RoundToWord(std::nan("")), 0);
    EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

TEST(ColorMath, DeltaE)
{
    double maxd = 0;
    for (float d = 0.0f; d < 60.0f; d += 1.7f) {
        const sCIELab a{50, d, -d}, b{40 + d, -d * 0.5f, 3};
        const cmsCIELab ra{a.L, a.a, a.b}, rb{b.L, b.a, b.b};
        maxd = std::max(maxd, std::fabs(DeltaE(a, b) - cmsDeltaE(&ra, &rb)));
    }
    Report("DeltaE", maxd);
    EXPECT_LT(maxd, 1e-4);
    EXPECT_FLOAT_EQ(DeltaE({50, 200, 0}, {50, 0, 0}), 200.0f);
    EXPECT_EQ(DeltaE({50, 200.01f, 0}, {50, 0, 0}), 65536.0f);
    EXPECT_EQ(DeltaE({-1, 0, 0}, {50, 0, 0}), 65536.0f);
    EXPECT_EQ(DeltaE({std::nanf(""), 0, 0}, {50, 0, 0}), 65536.0f);
    EXPECT_EQ(DeltaE({50, 0, std::nanf("")}, {50, 0, 0}), 65536.0f);
}

TEST(ColorMath, BradfordAgainstLcms)
{
    const sCIEXYZ whites[] = {{0.9505f, 1.0f, 1.089f}, {1.0985f, 1.0f, 0.3558f}, {0.9642f, 1.0f, 0.8249f},
                              {0.9807f, 1.0f, 1.1822f}};
    double maxd = 0;
    for (const sCIEXYZ& src : whites)
        for (const sCIEXYZ& dst : whites) {
            sMatrix3 m;
            ASSERT_TRUE(AdaptationMatrix(m, src, dst));
            const cmsCIEXYZ rs{src.X, src.Y, src.Z}, rd{dst.X, dst.Y, dst.Z};
            for (int j = 0; j < 3; ++j) {
                // Column j of the matrix is the adaptation of basis vector j.
                cmsCIEXYZ e{j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0}, r;
                ASSERT_TRUE(cmsAdaptToIlluminant(&r, &rs, &rd, &e));
                maxd = std::max({maxd, std::fabs(m.at(0, j) - r.X), std::fabs(m.at(1, j) - r.Y),
                                 std::fabs(m.at(2, j) - r.Z)});
            }
            sCIEXYZ o;
            ASSERT_TRUE(AdaptXYZ(o, src, dst, src));
            EXPECT_NEAR(o.X, dst.X, 1e-5);
            EXPECT_NEAR(o.Y, dst.Y, 1e-5);
            EXPECT_NEAR(o.Z, dst.Z, 1e-5);
        }
    Report("Bradford matrix elements", maxd);
    EXPECT_LT(maxd, 1e-5);

    // A white with no cone response is refused rather than dividing by zero.
    sMatrix3 m;
    EXPECT_FALSE(AdaptationMatrix(m, {0, 0, 0}, D50XYZ));
}

TEST(ColorMath, PrimariesAdaptedToD50AgainstLcms)
{
    struct Set {
        sCIExyY white;
        sChromaticity prim;
    } sets[] = {
        {{0.3127f, 0.3290f, 1}, {{0.64f, 0.33f, 1}, {0.30f, 0.60f, 1}, {0.15f, 0.06f, 1}}},
        {{0.3127f, 0.3290f, 1}, {{0.6400f, 0.3300f, 1}, {0.2100f, 0.7100f, 1}, {0.1500f, 0.0600f, 1}}},
        {{0.3457f, 0.3585f, 1}, {{0.7347f, 0.2653f, 1}, {0.1596f, 0.8404f, 1}, {0.0366f, 0.0001f, 1}}},
    };
    double maxd = 0;
    for (const Set& s : sets) {
        sMatrix3 m;
        ASSERT_TRUE(PrimariesToXYZMatrix(m, s.white, s.prim));
        AdaptMatrixToD50(m, s.white);

        const cmsCIExyY w{s.white.x, s.white.y, 1.0};
        const cmsCIExyYTRIPLE p{{s.prim.red.x, s.prim.red.y, 1.0},
                                {s.prim.green.x, s.prim.green.y, 1.0},
                                {s.prim.blue.x, s.prim.blue.y, 1.0}};
        cmsToneCurve* g = cmsBuildGamma(nullptr, 1.0);
        cmsToneCurve* curves[3] = {g, g, g};
        cmsHPROFILE h = cmsCreateRGBProfile(&w, &p, curves);
        ASSERT_NE(h, nullptr);
        const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        for (int j = 0; j < 3; ++j) {
            const auto* c = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, tags[j]));
            ASSERT_NE(c, nullptr);
            maxd = std::max({maxd, std::fabs(m.at(0, j) - c->X), std::fabs(m.at(1, j) - c->Y),
                             std::fabs(m.at(2, j) - c->Z)});
        }
        cmsCloseProfile(h);
        cmsFreeToneCurve(g);
    }
    Report("D50-adapted RGB->XYZ matrix", maxd);
    EXPECT_LT(maxd, 2e-5);

    // A white with y = 0 is refused; the matrix is left alone.
    sMatrix3 m;
    m.at(0, 1) = 5.0f;
    EXPECT_FALSE(PrimariesToXYZMatrix(m, {0.3f, 0.0f, 1}, sets[0].prim));
    EXPECT_EQ(m.at(0, 1), 5.0f);
    AdaptMatrixToD50(m, {0.3f, 0.0f, 1});
    EXPECT_EQ(m.at(0, 1), 5.0f);
}

TEST(ColorMath, InvertMatrix)
{
    const sMatrix3 a{{0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f, 0.0722f, 0.0193f, 0.1192f, 0.9505f}};
    sMatrix3 inv;
    ASSERT_TRUE(InvertMatrix3(a, inv));
    const sMatrix3 id = MatrixMultiply(a, inv);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(id.m[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-5);
    // A zero column, a NaN pivot: singular.
    const sMatrix3 z{{1, 0, 2, 3, 0, 4, 5, 0, 6}};
    EXPECT_FALSE(InvertMatrix3(z, inv));
    const sMatrix3 n{{std::nanf(""), 0, 0, 0, 1, 0, 0, 0, 1}};
    EXPECT_FALSE(InvertMatrix3(n, inv));
}

TEST(ColorMath, WhitePointFromTempAgainstLcms)
{
    double maxd = 0;
    for (int t = 4000; t <= 25000; t += 37) {
        sCIExyY ours;
        ASSERT_TRUE(WhitePointFromTemp(ours, t));
        cmsCIExyY ref;
        ASSERT_TRUE(cmsWhitePointFromTemp(&ref, t));
        maxd = std::max({maxd, std::fabs(ours.x - ref.x), std::fabs(ours.y - ref.y)});
        EXPECT_EQ(ours.Y, 1.0f);
    }
    Report("WhitePointFromTemp x, y", maxd);
    EXPECT_LT(maxd, 1e-6);

    sCIExyY w;
    ASSERT_TRUE(WhitePointFromTemp(w, 6504));
    EXPECT_NEAR(w.x, 0.3127, 1e-4);
    EXPECT_NEAR(w.y, 0.3291, 1e-4);
    // 7000 uses the first formula, 7001 the second: they meet closely.
    sCIExyY a, b;
    ASSERT_TRUE(WhitePointFromTemp(a, 7000));
    ASSERT_TRUE(WhitePointFromTemp(b, 7001));
    EXPECT_NEAR(a.x, b.x, 1e-4);
    QLoggingCategory::setFilterRules("lib.cmm.critical=true");
    QStringList logged;
    sCIExyY untouched{9, 9, 9};
    {
        const TestSupport::MessageCapture capture;
        EXPECT_FALSE(WhitePointFromTemp(untouched, 3999));
        EXPECT_FALSE(WhitePointFromTemp(untouched, 25001));
        for (const TestSupport::LoggedMessage& m : capture.lines())
            logged << m.category + ": " + m.text;
    }
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0], QStringLiteral("lib.cmm: WhitePointFromTemp: invalid temperature\n"));
    EXPECT_EQ(untouched.x, 9.0f);
    EXPECT_TRUE(WhitePointFromTemp(untouched, 25000));
}

TEST(ColorMath, ColorSpaceTables)
{
    struct {
        const char* sig;
        int code;
        int channels;
    } cases[] = {{"XYZ ", 3, 3},  {"Lab ", 4, 3},  {"GRAY", 5, 1},  {"RGB ", 6, 3},  {"CMY ", 7, 3},
                 {"CMYK", 8, 4},  {"YCbr", 9, 3},  {"LuvK", 11, 4}, {"Yxy ", 14, 3}, {"MCH6", 15, 6},
                 {"6CLR", 15, 6}, {"FCLR", 24, 15}, {"MCH5", 0, 5},  {"2CLR", 0, 2},  {"abcd", 0, 3}};
    for (const auto& c : cases) {
        const std::uint32_t s = (std::uint32_t(std::uint8_t(c.sig[0])) << 24) | (std::uint32_t(std::uint8_t(c.sig[1])) << 16)
                                | (std::uint32_t(std::uint8_t(c.sig[2])) << 8) | std::uint8_t(c.sig[3]);
        EXPECT_EQ(ColorSpaceCode(s), c.code) << c.sig;
        EXPECT_EQ(ChannelsOfColorSpace(s), c.channels) << c.sig;
    }
    const std::uint16_t *w = nullptr, *b = nullptr;
    ASSERT_EQ(ColorSpaceEndPoints(SigOf("Lab "), &w, &b), 3);
    EXPECT_EQ(w[0], 0xFF00);
    EXPECT_EQ(b[1], 0x8000);
    ASSERT_EQ(ColorSpaceEndPoints(SigOf("CMYK"), &w, &b), 4);
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(b[3], 0xFFFF);
    EXPECT_EQ(ColorSpaceEndPoints(SigOf("XYZ "), &w, &b), 0);
}

TEST(ColorMath, ICCNumbers)
{
    auto fx = [](double v) { return std::int32_t(std::lround(v * 65536.0)); };
    const sCIEXYZ d = XYZNumberToFloat({fx(96.42), fx(100.0), fx(82.49)});
    EXPECT_NEAR(d.X, 0.9642f, 1e-5);
    EXPECT_NEAR(d.Y, 1.0f, 1e-5);
    EXPECT_NEAR(d.Z, 0.8249f, 1e-5);
    const sCIEXYZ k = XYZNumberToFloat({fx(3), fx(3), fx(1.5)});
    EXPECT_EQ(k.X, 3.0f);
    EXPECT_EQ(k.Z, 1.5f);
    const sICCXYZNumber n = FloatToXYZNumber(D50XYZ);
    EXPECT_EQ(n.X, 63190);
    EXPECT_EQ(n.Y, 65536);
    EXPECT_EQ(n.Z, 54061);

    const sICCDateTime t{2023, 7, 14, 13, 45, 59};
    const QDateTime q = DateTimeFromICC(t);
    EXPECT_EQ(q.date(), QDate(2023, 7, 14));
    EXPECT_EQ(q.time(), QTime(13, 45, 59));
    const sICCDateTime back = DateTimeToICC(q);
    EXPECT_EQ(back.year, 2023);
    EXPECT_EQ(back.minute, 45);
    EXPECT_EQ(back.second, 59);
}
