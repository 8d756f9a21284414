// Shaper-matrix stages read from profiles and the PCS links between the two
// sides of a transform: their 16-bit arithmetic at the ends of the range,
// which tables and matrices count as the identity, what a missing tag gives,
// and when a link is dropped.

#include "cmm/pipeline/PCSLink.h"
#include "cmm/profile/Profile.h"
#include "cmm/pipeline/ShaperMatrix.h"
#include "cmm/tables/ToneCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

sToneCurve Table(std::vector<std::uint16_t> t)
{
    sToneCurve c;
    c.table = std::move(t);
    return c;
}

// Entry i is i * 65535 / (n - 1), rounded, so n must be at least 2. With n = 256 the step is 257
// and entry 100 is 25700; a bump of 3 makes it 25703. The sum is cut to 16 bits, so a bump at the
// top entry would wrap.
sToneCurve Ramp(int n, int bumpAt = -1, int bump = 0)
{
    std::vector<std::uint16_t> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        t[std::size_t(i)] = std::uint16_t(std::lround(i * 65535.0 / (n - 1)));
    if (bumpAt >= 0)
        t[std::size_t(bumpAt)] = std::uint16_t(t[std::size_t(bumpAt)] + bump);
    return Table(t);
}

sToneCurve Gamma(float g)
{
    return sToneCurve(1024, 1, &g);
}

// Interpolating between these two entries returns the input, so a profile with this curve shows
// the matrix and the scaling alone.
const sToneCurve kIdentity = Table({0, 0xFFFF}); // 'curv' without entries

// withBlue = false leaves out bXYZ but still writes bTRC, so a stage refused for such a profile is
// refused for the colorant and not for a curve.
cProfile::ptr_t RgbProfile(const sCIEXYZ& r, const sCIEXYZ& g, const sCIEXYZ& b, const sToneCurve& curve,
                           bool withBlue = true)
{
    cProfile::ptr_t p(new cProfile());
    p->deviceClass = SigOf("mntr");
    p->colorSpace = SigOf("RGB ");
    p->pcs = SigOf("XYZ ");
    p->SetTag(SigOf("rXYZ"), r);
    p->SetTag(SigOf("gXYZ"), g);
    if (withBlue)
        p->SetTag(SigOf("bXYZ"), b);
    p->SetTag(SigOf("rTRC"), curve);
    p->SetTag(SigOf("gTRC"), curve);
    p->SetTag(SigOf("bTRC"), curve);
    return p;
}

// Unit colorants make the matrix the identity, which leaves the curves and the step between device
// and PCS scale.
const sCIEXYZ kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};
// sRGB colorants adapted to D50.
const sCIEXYZ kRed{0.4360f, 0.2225f, 0.0139f}, kGreen{0.3851f, 0.7169f, 0.0971f}, kBlue{0.1431f, 0.0606f, 0.7141f};

struct Out3 {
    std::uint16_t v[3];
};

Out3 Apply(const sShaperMatrix& s, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    const std::uint16_t in[3] = {a, b, c};
    Out3 o{};
    s.Eval(in, o.v);
    return o;
}

// ---- shaper-matrix stages ------------------------------------------------------------

TEST(ShaperMatrix, IdentityCurvesAndColorantsLeaveOnlyTheScaling)
{
    const auto p = RgbProfile(kX, kY, kZ, kIdentity);
    const sShaperMatrix in = BuildInputShaper(*p);
    ASSERT_TRUE(in.IsValid());
    // Comparing the whole flag word shows that neither the curve bit nor the matrix bit is set:
    // both parts were recognised as the identity and dropped.
    EXPECT_EQ(in.flags, std::uint32_t(ShaperFlag_FromDevice));
    EXPECT_TRUE(in.deviceCurves[0].empty());
    // Device 1.0 is PCS XYZ 1.0 (0x8000), black stays 0.
    Out3 o = Apply(in, 0xFFFF, 0xFFFF, 0xFFFF);
    EXPECT_EQ(o.v[0], 0x8000);
    EXPECT_EQ(o.v[2], 0x8000);
    o = Apply(in, 0, 0, 0);
    EXPECT_EQ(o.v[1], 0);

    // The way back doubles the codes: 0x8000 is 1.0 and becomes 0xFFFF; 0x4000 is 0.5, whose
    // 32767.5 rounds up to 0x8000.
    const sShaperMatrix out = BuildOutputShaper(*p);
    ASSERT_TRUE(out.IsValid());
    EXPECT_EQ(out.flags, std::uint32_t(ShaperFlag_ToDevice));
    o = Apply(out, 0x8000, 0x4000, 0);
    EXPECT_EQ(o.v[0], 0xFFFF);
    EXPECT_EQ(o.v[1], 0x8000);
    EXPECT_EQ(o.v[2], 0);
}

// Entry 100 of the ramp is 25700. At 25703 the curve is dropped as straight, at 25704 it is kept,
// so the limit of 3 is inclusive.
TEST(ShaperMatrix, CurveWithinThreeOfTheRampCountsAsIdentity)
{
    const auto near = RgbProfile(kX, kY, kZ, Ramp(256, 100, 3));
    EXPECT_EQ(BuildInputShaper(*near).flags, std::uint32_t(ShaperFlag_FromDevice));

    const auto off = RgbProfile(kX, kY, kZ, Ramp(256, 100, 4));
    const sShaperMatrix s = BuildInputShaper(*off);
    EXPECT_EQ(s.flags, std::uint32_t(ShaperFlag_FromDevice | ShaperFlag_DeviceCurves));
    // Kept curves stay at their own length. domain is the last index, 255, not the count.
    for (const auto& t : s.deviceCurves)
        EXPECT_EQ(t.size(), 256u);
    EXPECT_EQ(s.deviceDomain.entries, 256);
    EXPECT_EQ(s.deviceDomain.domain, 255);
}

// The top curve entry, 0xFFFF, is halved as it stands and drops to 0x7FFF. Widened to 0x10000
// first it would give 0x8000, the result of the stage without curves.
TEST(ShaperMatrix, FullCurveIsNotWidenedBeforeHalving)
{
    const auto p = RgbProfile(kX, kY, kZ, Gamma(2.2f));
    const sShaperMatrix s = BuildInputShaper(*p);
    EXPECT_EQ(s.flags, std::uint32_t(ShaperFlag_FromDevice | ShaperFlag_DeviceCurves));
    EXPECT_EQ(Apply(s, 0xFFFF, 0xFFFF, 0xFFFF).v[0], 0x7FFF);
}

// Full red alone picks out one column. With rows and columns swapped, v[1] would be kGreen.X *
// 32768, about 12619, instead of kRed.Y * 32768, about 7291.
TEST(ShaperMatrix, ColorantsAreTheMatrixColumns)
{
    const auto p = RgbProfile(kRed, kGreen, kBlue, kIdentity);
    const sShaperMatrix in = BuildInputShaper(*p);
    ASSERT_TRUE(in.IsValid());
    EXPECT_EQ(in.flags, std::uint32_t(ShaperFlag_FromDevice | ShaperFlag_Matrix));
    const Out3 red = Apply(in, 0xFFFF, 0, 0);
    EXPECT_NEAR(red.v[0], kRed.X * 32768, 1.0);
    EXPECT_NEAR(red.v[1], kRed.Y * 32768, 1.0);
    EXPECT_NEAR(red.v[2], kRed.Z * 32768, 1.0);

    const sShaperMatrix out = BuildOutputShaper(*p);
    ASSERT_TRUE(out.IsValid());
    // One PCS code is worth two device codes, and the inverse matrix enlarges its rounding error
    // further, hence 8 codes of slack. The bounds are one-sided because the results can't leave 0
    // to 0xFFFF.
    const Out3 back = Apply(out, red.v[0], red.v[1], red.v[2]);
    EXPECT_GE(back.v[0], 0xFFFF - 8);
    EXPECT_LE(back.v[1], 8);
    EXPECT_LE(back.v[2], 8);
}

TEST(ShaperMatrix, SrgbLikeRoundTripStaysWithinAFewCodes)
{
    const auto p = RgbProfile(kRed, kGreen, kBlue, Gamma(2.2f));
    const sShaperMatrix in = BuildInputShaper(*p);
    const sShaperMatrix out = BuildOutputShaper(*p);
    ASSERT_TRUE(in.IsValid() && out.IsValid());
    int worst = 0;
    for (int r = 0; r <= 8; ++r)
        for (int g = 0; g <= 8; ++g)
            for (int b = 0; b <= 8; ++b) {
                // 8 * 8191.875 is exactly 65535. The cast truncates, so step 1 is 8191, just below
                // 0x2000: steps 0 and 1 feed the matrix, but the error is taken from channels at
                // steps 2 to 8.
                const std::uint16_t v[3] = {std::uint16_t(r * 8191.875), std::uint16_t(g * 8191.875),
                                            std::uint16_t(b * 8191.875)};
                const Out3 x = Apply(in, v[0], v[1], v[2]);
                const Out3 y = Apply(out, x.v[0], x.v[1], x.v[2]);
                for (int k = 0; k < 3; ++k) {
                    // Dark values: the u1.15 PCS has one code per 2^-15 of
                    // XYZ, the inverse curve's slope near 0 spreads it.
                    if (v[k] >= 0x2000)
                        worst = std::max(worst, std::abs(int(y.v[k]) - int(v[k])));
                }
            }
    EXPECT_LE(worst, 40); // about 0.06 % of full scale
}

TEST(ShaperMatrix, JoinedStageNarrowsInputCurveOutputs)
{
    sShaperMatrix s;
    // Input-curve outputs 0xFFFF at the top and exactly 0x8000 at 0x8000.
    const sToneCurve curve = Table({0, 0x1000, 0x8000, 0xA000, 0xFFFF});
    const sToneCurve curves[3] = {curve, curve, curve};
    // Curves on the input side, none on the output side. 0x18 is the two direction bits, as the
    // stage without curves below shows, and 0x04 is what the input curves add.
    s.SetupJoined(sMatrix3::Identity(), curves, nullptr, ShaperFlag_FromDevice | ShaperFlag_ToDevice);
    EXPECT_EQ(s.flags, 0x1Cu);
    // Narrowing a curve output to u1.15 costs its lowest bit: 0xFFFF becomes 0x7FFF and returns as
    // 0xFFFE, while the even 0x8000 returns exactly. Without curves, as below, 0xFFFF survives.
    EXPECT_EQ(Apply(s, 0xFFFF, 0, 0).v[0], 0xFFFE);
    EXPECT_EQ(Apply(s, 0x8000, 0, 0).v[0], 0x8000);

    sShaperMatrix nothing;
    nothing.SetupJoined(sMatrix3::Identity(), nullptr, nullptr, ShaperFlag_FromDevice | ShaperFlag_ToDevice);
    EXPECT_EQ(nothing.flags, 0x18u);
    const Out3 o = Apply(nothing, 0xFFFF, 0x1234, 0);
    EXPECT_EQ(o.v[0], 0xFFFF);
    EXPECT_EQ(o.v[1], 0x1234);
    EXPECT_EQ(o.v[2], 0);
}

// The joined stage decodes with the 2.2 curve of a and encodes with the inverse of the 1.8 curve
// of b: 0x8000 becomes 0.5 to the power 2.2 / 1.8, about 28090.
TEST(ShaperMatrix, JoinedStageEqualsInputThenOutputStage)
{
    const auto a = RgbProfile(kRed, kGreen, kBlue, Gamma(2.2f));
    const auto b = RgbProfile(kRed, kGreen, kBlue, Gamma(1.8f));
    const sShaperMatrix joined = BuildJoinedShaper(*a, *b);
    ASSERT_TRUE(joined.IsValid());
    // Same colorants: the matrix drops out, both curve sets stay.
    EXPECT_EQ(joined.flags, 0x1Eu);
    const sShaperMatrix in = BuildInputShaper(*a);
    const sShaperMatrix out = BuildOutputShaper(*b);
    for (std::uint16_t v : {std::uint16_t(0x1000), std::uint16_t(0x8000), std::uint16_t(0xC000)}) {
        // Equal channels stay on the gray axis, so comparing channel 0 is enough.
        const Out3 j = Apply(joined, v, v, v);
        const Out3 x = Apply(in, v, v, v);
        const Out3 y = Apply(out, x.v[0], x.v[1], x.v[2]);
        EXPECT_NEAR(j.v[0], y.v[0], 80) << v; // the two-stage path goes through u1.15 XYZ
    }
}

// A profile the builders can't serve yields an invalid stage and no exception, so callers have to
// ask IsValid before Eval.
TEST(ShaperMatrix, MissingTagsAndSingularColorantsGiveNoStage)
{
    const auto noBlue = RgbProfile(kRed, kGreen, kBlue, kIdentity, false);
    EXPECT_FALSE(BuildInputShaper(*noBlue).IsValid());
    EXPECT_FALSE(BuildOutputShaper(*noBlue).IsValid());
    const auto ok = RgbProfile(kRed, kGreen, kBlue, kIdentity);
    EXPECT_FALSE(BuildJoinedShaper(*noBlue, *ok).IsValid());
    EXPECT_FALSE(BuildJoinedShaper(*ok, *noBlue).IsValid());

    // Red and green share a colorant, so two matrix columns are equal and the determinant is 0.
    // The input stage just multiplies by the matrix and works; the output stage and the output
    // side of a joined one need its inverse, which doesn't exist.
    const auto singular = RgbProfile(kRed, kRed, kBlue, kIdentity);
    EXPECT_TRUE(BuildInputShaper(*singular).IsValid());
    EXPECT_FALSE(BuildOutputShaper(*singular).IsValid());
    EXPECT_FALSE(BuildJoinedShaper(*ok, *singular).IsValid());

    // Gray without kTRC. Given that curve, the same two builders do serve gray, as
    // GrayRoundTripThroughXYZAndLabPcs shows.
    cProfile::ptr_t gray(new cProfile());
    gray->colorSpace = SigOf("GRAY");
    EXPECT_FALSE(BuildInputShaper(*gray).IsValid());
    EXPECT_FALSE(BuildOutputShaper(*gray).IsValid());
}

// SetTag replaces two of the curves RgbProfile stored, leaving 1024, 256 and 2 entries. The stage
// has a single deviceDomain for the set, so all three must be brought to one length.
TEST(ShaperMatrix, CurveSetsOfDifferentLengthsAreEvaluatedAlike)
{
    cProfile::ptr_t p = RgbProfile(kX, kY, kZ, Gamma(2.2f));
    const float g = 2.2f;
    p->SetTag(SigOf("gTRC"), sToneCurve(256, 1, &g));
    p->SetTag(SigOf("bTRC"), kIdentity);
    const sShaperMatrix s = BuildInputShaper(*p);
    ASSERT_TRUE(s.IsValid());
    for (const auto& t : s.deviceCurves)
        EXPECT_EQ(t.size(), std::size_t(s.deviceDomain.entries));
    // 0.5 to the power 2.2 is about 0.2176, or 7132 in PCS codes.
    const Out3 o = Apply(s, 0x8000, 0x8000, 0x8000);
    EXPECT_NEAR(o.v[0], o.v[1], 8);                          // the same gamma at two lengths
    EXPECT_NEAR(o.v[2], 0x4000, 1);                          // the identity stays the identity
    EXPECT_NEAR(o.v[0], std::pow(0.5, 2.2) * 32768.0, 8.0);
}

// Gray 0.5 is L* 50: fy = 66 / 116 = 0.569 and Y = 0.1842, about 6035 in PCS codes. X and Z are
// that Y scaled by the D50 white.
TEST(ShaperMatrix, GrayWithLabPcsGivesTheNeutralOfTheLightness)
{
    cProfile::ptr_t p(new cProfile());
    p->colorSpace = SigOf("GRAY");
    p->pcs = SigOf("Lab ");
    p->SetTag(SigOf("kTRC"), Ramp(4096)); // kTRC(g) = L* of 100 g / 65535
    const sShaperMatrix in = BuildGrayInputShaper(*p);
    ASSERT_TRUE(in.IsValid());
    for (double L : {10.0, 50.0, 90.0}) {
        const auto g = std::uint16_t(std::lround(L / 100.0 * 65535.0));
        const Out3 o = Apply(in, g, g, g);
        const double fy = (L + 16.0) / 116.0;
        const double Y = L > 8.0 ? fy * fy * fy : L / 903.3;
        // The absolute part, 1e-4, is about 3 PCS codes and keeps the limit for dark tones from
        // shrinking below what the encoding resolves.
        EXPECT_NEAR(o.v[0] / 32768.0, Y * D50X, 0.002 * Y + 1e-4) << L;
        EXPECT_NEAR(o.v[1] / 32768.0, Y, 0.002 * Y + 1e-4) << L;
        EXPECT_NEAR(o.v[2] / 32768.0, Y * D50Z, 0.002 * Y + 1e-4) << L;
    }
}

TEST(ShaperMatrix, GrayRoundTripThroughXYZAndLabPcs)
{
    for (const char* pcs : {"XYZ ", "Lab "}) {
        cProfile::ptr_t p(new cProfile());
        p->colorSpace = SigOf("GRAY");
        p->pcs = SigOf(pcs[0] == 'X' ? "XYZ " : "Lab ");
        p->SetTag(SigOf("kTRC"), Gamma(2.2f));
        const sShaperMatrix in = BuildInputShaper(*p);
        const sShaperMatrix out = BuildOutputShaper(*p);
        ASSERT_TRUE(in.IsValid() && out.IsValid()) << pcs;
        // Sixteen steps from 0x1000 reach 0x10000, which ends the loop after 0xF100. A 16-bit
        // counter would wrap to 0 there and never finish.
        for (int g = 0x1000; g <= 0xFFFF; g += 0x0F00) {
            const Out3 x = Apply(in, std::uint16_t(g), std::uint16_t(g), std::uint16_t(g));
            const Out3 y = Apply(out, x.v[0], x.v[1], x.v[2]);
            EXPECT_NEAR(y.v[0], g, 96) << pcs << " " << g; // 0.15 %
        }
    }
}

TEST(ShaperMatrixDeathTest, UnknownFlagWordIsABrokenInvariant)
{
    // The word is set by hand, past the builders, and ChooseEvaluator must abort instead of
    // picking an evaluator. The message prints it in hex without a prefix, so 0x0C appears as c.
    sShaperMatrix s;
    s.flags = 0x0C;
    EXPECT_DEATH(s.ChooseEvaluator(), "Unexpected flag combination: c");
}

// ---- PCS links -----------------------------------------------------------------------

struct LinkFixture {
    // Tests set the fields they are about and lean on the defaults for the rest, such as equal
    // media whites on both sides.
    sPcsSide in;
    sPcsSide out;
};

sPcsLink Build(const LinkFixture& f, bool absolute, bool bpc)
{
    sPcsLink link;
    BuildPcsLink(link, absolute, f.in, 0.0f, f.out, bpc);
    return link;
}

TEST(PcsLink, SameKindWithoutAdjustmentIsDropped)
{
    LinkFixture f;
    f.in.pcs = f.out.pcs = Pcs_XYZ;
    EXPECT_FALSE(Build(f, false, false).IsPresent());
    f.in.pcs = f.out.pcs = Pcs_Lab;
    EXPECT_FALSE(Build(f, false, false).IsPresent());
    // Absolute between equal whites changes nothing either.
    EXPECT_FALSE(Build(f, true, false).IsPresent());
    // Values pass unchanged through an absent link.
    const std::uint16_t v[3] = {1, 2, 3};
    std::uint16_t o[3];
    Build(f, false, false).Eval(v, o);
    EXPECT_EQ(o[2], 3);
}

TEST(PcsLink, KindChangeIsKeptAndBlackStaysBlack)
{
    LinkFixture f;
    f.in.pcs = Pcs_XYZ;
    f.out.pcs = Pcs_Lab;
    const sPcsLink link = Build(f, false, false);
    ASSERT_TRUE(link.IsPresent());
    // In Lab codes a* = b* = 0 is 0x8000, so neutral black is {0, 0x8000, 0x8000} and not three
    // zeros.
    const std::uint16_t black[3] = {0, 0, 0};
    std::uint16_t o[3];
    link.Eval(black, o);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 0x8000);
    EXPECT_EQ(o[2], 0x8000);
    // Near white one XYZ code moves a* by 500 / 3 / 32768 * 256, about 1.3 Lab codes, but L* by
    // less than one, so a* and b* need the wider tolerance.
    const std::uint16_t white[3] = {std::uint16_t(std::lround(D50X * 32768)), 0x8000,
                                    std::uint16_t(std::lround(D50Z * 32768))};
    link.Eval(white, o);
    EXPECT_NEAR(o[0], 0xFF00, 2);
    EXPECT_NEAR(o[1], 0x8000, 8);
    EXPECT_NEAR(o[2], 0x8000, 8);

    // And back: Lab to XYZ.
    LinkFixture g;
    g.in.pcs = Pcs_Lab;
    g.out.pcs = Pcs_XYZ;
    const sPcsLink back = Build(g, false, false);
    ASSERT_TRUE(back.IsPresent());
    const std::uint16_t labWhite[3] = {0xFF00, 0x8000, 0x8000};
    back.Eval(labWhite, o);
    EXPECT_NEAR(o[0], D50X * 32768, 2);
    EXPECT_NEAR(o[1], 32768, 2);
    EXPECT_NEAR(o[2], D50Z * 32768, 2);
}

TEST(PcsLink, IdentityToleranceIsOneInAHundredThousand)
{
    // Absolute colorimetry between two whites whose ratio is s on every axis
    // (identity adaptation matrices) gives the matrix diag(s).
    LinkFixture f;
    f.in.pcs = f.out.pcs = Pcs_XYZ;
    f.out.mediaWhite = D50XYZ;
    // 1 - 0.999995 is 5e-6, half the tolerance, and the link goes; 1 - 0.99998 is 2e-5, twice the
    // tolerance, and it stays.
    const float almost = 0.999995f;
    f.in.mediaWhite = {D50X * almost, D50Y * almost, D50Z * almost};
    EXPECT_FALSE(Build(f, true, false).IsPresent());
    const float kept = 0.99998f;
    f.in.mediaWhite = {D50X * kept, D50Y * kept, D50Z * kept};
    EXPECT_TRUE(Build(f, true, false).IsPresent());
}

TEST(PcsLink, AbsoluteScalesByTheMediaWhites)
{
    LinkFixture f;
    f.in.pcs = f.out.pcs = Pcs_XYZ;
    f.in.mediaWhite = D50XYZ;
    // The factor is input white over output white, so halving the output white doubles the values.
    f.out.mediaWhite = {D50X * 0.5f, D50Y * 0.5f, D50Z * 0.5f};
    const sPcsLink link = Build(f, true, false);
    ASSERT_TRUE(link.IsPresent());
    const std::uint16_t v[3] = {0x1000, 0x2000, 0x3000};
    std::uint16_t o[3];
    link.Eval(v, o);
    EXPECT_EQ(o[0], 0x2000);
    EXPECT_EQ(o[1], 0x4000);
    EXPECT_EQ(o[2], 0x6000);
    // A value that doubles beyond the encoding clamps.
    const std::uint16_t bright[3] = {0xC000, 0xC000, 0xC000};
    // 0xC000 doubled is 0x18000; cut to 16 bits it would turn into 0x8000, darker than the input.
    link.Eval(bright, o);
    EXPECT_EQ(o[0], 0xFFFF);
}

TEST(PcsLink, BlackPointCompensationMapsBlackToBlackAndKeepsWhite)
{
    LinkFixture f;
    f.in.pcs = f.out.pcs = Pcs_XYZ;
    // 2 % of the D50 white, a neutral black. Compensation is a scale and an offset: with 1 / 0.98
    // = 1.0204 and -0.0204 times the white, 0.02 goes to 0 and 1.0 stays 1.0.
    f.in.black = {0.02f * D50X, 0.02f, 0.02f * D50Z};
    f.out.black = {0.0f, 0.0f, 0.0f};
    const sPcsLink link = Build(f, false, true);
    ASSERT_TRUE(link.IsPresent());
    std::uint16_t black[3], o[3];
    FloatToXYZ16(f.in.black, black);
    link.Eval(black, o);
    EXPECT_LE(o[0], 1);
    EXPECT_LE(o[1], 1);
    EXPECT_LE(o[2], 1);
    std::uint16_t white[3];
    FloatToXYZ16(D50XYZ, white);
    link.Eval(white, o);
    EXPECT_NEAR(o[0], white[0], 1);
    EXPECT_NEAR(o[1], white[1], 1);
    EXPECT_NEAR(o[2], white[2], 1);

    // Equal black points: nothing to compensate, the link goes.
    f.out.black = f.in.black;
    EXPECT_FALSE(Build(f, false, true).IsPresent());
    // Absolute colorimetry takes precedence over compensation.
    f.out.black = {0, 0, 0};
    // The black points differ again, so compensation would keep this link as it did above. The
    // whites are equal, so the absolute path gives the identity and the link goes.
    EXPECT_FALSE(Build(f, true, true).IsPresent());
}

TEST(PcsLinkDeathTest, UnknownInputKindIsAPhaseError)
{
    LinkFixture f;
    // Neither Pcs_XYZ nor Pcs_Lab. The process must die while the link is being built, before a
    // pixel is evaluated.
    f.in.pcs = 2;
    EXPECT_DEATH(Build(f, false, false), "phase error");
}

} // namespace
