// The RAW development's matrix algebra and colour spaces, checked against
// lcms2: the output spaces' matrices, Bradford adaptation, Robertson's
// temperature, and the compiled-in profiles as lcms2 and the colour engine
// read them.

#include "document/fileformat/raw/Raw1DFunction.h"
#include "document/fileformat/raw/RawColor.h"
#include "document/fileformat/raw/RawProfiles.h"

#include "cmm/profile/Profile.h"
#include "cmm/transform/ColorFormat.h"
#include "cmm/transform/Processing.h"
#include "cmm/transform/XForm.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// Tests the colour arithmetic from the bottom up. The matrix tests come first because the later
// ones use MatrixMultiply and MatrixTimesVector as measuring tools for the colour spaces, the
// white adaptation and the profiles. The embedded profile bytes then go to lcms2 and to the colour
// engine, and the results are compared. M takes its values row by row and needs rows times cols of
// them, while at() takes the column first and the RawMatrix constructor the width first. Handles
// from lcms2 are held in unique_ptr types that release them when a test leaves early.
RawMatrix M(int rows, int cols, std::vector<double> v) { return MakeMatrix(rows, cols, v.data()); }

// The text of the MatrixError the call throws, or "" when it throws none.
std::string ErrorOf(const std::function<void()>& f)
{
    // Another exception type is not caught here and fails the calling test.
    try {
        f();
    } catch (const MatrixError& e) {
        return e.what();
    }
    return {};
}

// Returns the largest absolute difference of an element from the identity, so one bound covers the
// whole matrix.
double MaxDiffFromIdentity(const RawMatrix& m)
{
    double worst = 0;
    for (int i = 0; i < int(m.height()); ++i)
        for (int j = 0; j < int(m.width()); ++j)
            worst = std::max(worst, std::abs(m.at(j, i) - (i == j ? 1.0 : 0.0)));
    return worst;
}

// Values lie between -1 and 1. The dominant form adds 4 on the diagonal, which puts 3 to 5 there
// and keeps elimination without row exchange away from pivots near 0.
RawMatrix RandomMatrix(int rows, int cols, std::mt19937& rng, bool dominant)
{
    std::uniform_real_distribution<double> u(-1, 1);
    RawMatrix m(cols, rows);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m.at(j, i) = u(rng) + (dominant && i == j ? 4.0 : 0.0);
    return m;
}

// An lcms2 profile handle is a void pointer, hence unique_ptr<void>. A failed open gives null, for
// which unique_ptr does not call the closer.
struct LcmsProfileCloser {
    void operator()(void* h) const { cmsCloseProfile(h); }
};
using LcmsProfile = std::unique_ptr<void, LcmsProfileCloser>;

// Transforms are void pointers too but need another release call; separate types keep the two from
// being mixed up.
struct LcmsTransformCloser {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using LcmsTransform = std::unique_ptr<void, LcmsTransformCloser>;

// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
// The caller has to check the handle.
LcmsProfile OpenEmbedded(const RawColorSpace& space)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    EXPECT_TRUE(space.EmbeddedProfile(size, data));
    return LcmsProfile(cmsOpenProfileFromMem(data, size));
}

} // namespace

TEST(RawMatrixAlgebra, MultiplyAndTimesVector)
{
    const RawMatrix a = M(2, 3, {1, 2, 3, 4, 5, 6});
    const RawMatrix b = M(3, 2, {7, 8, 9, 10, 11, 12});
    const RawMatrix p = MatrixMultiply(a, b);
    ASSERT_EQ(p.height(), 2);
    ASSERT_EQ(p.width(), 2);
    // Row 0 of a times column 0 of b: 1*7 + 2*9 + 3*11 = 58.
    EXPECT_EQ(p.at(0, 0), 58);
    // Column 1, row 0: 1*8 + 2*10 + 3*12 = 64. Swapped indices would read 139 here.
    EXPECT_EQ(p.at(1, 0), 64);
    EXPECT_EQ(p.at(0, 1), 139);
    EXPECT_EQ(p.at(1, 1), 154);
    EXPECT_EQ(MatrixTimesVector(a, {1, 0, -1}), (RawVector{-2, -2}));
    const RawMatrix d = DiagonalMatrix({2, 3});
    EXPECT_EQ(std::vector<double>(d.data(), d.data() + 4), (std::vector<double>{2, 0, 0, 3}));
    // Three times a, so row 1, column 2 becomes 3 * 6 = 18.
    const RawMatrix s = MatrixAdd(MatrixScale(2, a), a);
    EXPECT_EQ(s.at(2, 1), 18);
}

// The text tells which step refused: "Invert" for a shape it does not take, "Invert3by3" for the
// 3x3 route, "InvertNbyN" for elimination at other sizes. The rows of the 4x3 case are multiples
// of (1, 2, 3), so the 3x3 product formed from its columns is singular.
TEST(RawMatrixAlgebra, ErrorTexts)
{
    const RawMatrix m33 = IdentityMatrix(3);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* text;
    };
    const Case cases[] = {
        {"3x3 times 4 rows of 3", [&] { MatrixMultiply(m33, RawMatrix(3, 4)); }, "Matrix operator* error"},
        {"vector of 4 for 3 columns", [&] { MatrixTimesVector(m33, {1, 2, 3, 4}); }, "Matrix operator* error"},
        {"invert 1x1", [] { MatrixInvert(RawMatrix(1, 1, 2.0)); }, "Matrix Invert error"},
        {"invert 1 row of 3", [] { MatrixInvert(RawMatrix(3, 1, 1.0)); }, "Matrix Invert error"},
        {"invert 3 rows of 1", [] { MatrixInvert(RawMatrix(1, 3, 1.0)); }, "Matrix Invert error"},
        {"invert singular 3x3", [] { MatrixInvert(M(3, 3, {1, 2, 3, 2, 4, 6, 0, 1, 1})); }, "Matrix Invert3by3 error"},
        // Invertible with a row exchange, but the first pivot is 0.
        {"invert 4x4 zero pivot",
         [] { MatrixInvert(M(4, 4, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})); }, "Matrix InvertNbyN error"},
        {"invert singular 2x2", [] { MatrixInvert(M(2, 2, {1, 2, 2, 4})); }, "Matrix InvertNbyN error"},
        // A least-squares inverse of rank-deficient columns fails in the 3x3.
        {"invert rank-2 4x3", [] { MatrixInvert(M(4, 3, {1, 2, 3, 2, 4, 6, 3, 6, 9, 1, 2, 3})); },
         "Matrix Invert3by3 error"},
        {"add 3x3 and 4x3", [&] { MatrixAdd(m33, RawMatrix(3, 4)); }, "Matrix operator+ error"},
        {"invert NaN 3x3", [] { MatrixInvert(RawMatrix(3, 3, std::nan(""))); }, "Matrix Invert3by3 error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.text) << c.what;
    // The counterpart: a matrix that can be inverted throws nothing.
    EXPECT_EQ(ErrorOf([&] { MatrixInvert(m33); }), "");
    // The error is a runtime_error, as the load's generic handler expects.
    EXPECT_THROW(MatrixInvert(RawMatrix(1, 1)), std::runtime_error);
}

TEST(RawMatrixAlgebra, InverseResiduals)
{
    // A fixed seed repeats the same matrices from run to run, so a failure can be reproduced.
    std::mt19937 rng(104);
    for (int n : {2, 3, 4, 5, 7}) {
        for (int trial = 0; trial < 20; ++trial) {
            // Size 3 takes a route of its own that does not depend on pivots, so it gets plain
            // random values; the other sizes get the strong diagonal.
            const RawMatrix m = RandomMatrix(n, n, rng, n != 3);
            const RawMatrix inv = MatrixInvert(m);
            // Checked from both sides, since a square inverse has to work as left and as right
            // factor.
            EXPECT_LT(MaxDiffFromIdentity(MatrixMultiply(m, inv)), 1e-12) << n;
            EXPECT_LT(MaxDiffFromIdentity(MatrixMultiply(inv, m)), 1e-12) << n;
        }
    }
    // Tall matrices: the least-squares inverse is a left inverse, and M P is
    // the symmetric projection onto M's columns (Moore-Penrose conditions).
    for (int rows : {4, 5}) {
        for (int trial = 0; trial < 20; ++trial) {
            const RawMatrix m = RandomMatrix(rows, 3, rng, true);
            const RawMatrix p = MatrixInvert(m);
            // The inverse of a matrix with 4 or 5 rows and 3 columns has 3 rows and 4 or 5
            // columns.
            ASSERT_EQ(p.height(), 3);
            ASSERT_EQ(p.width(), rows);
            EXPECT_LT(MaxDiffFromIdentity(MatrixMultiply(p, m)), 1e-12);
            // M P cannot be the identity, because its rank is at most 3. What can be tested is
            // that it is symmetric and leaves M unchanged.
            const RawMatrix mp = MatrixMultiply(m, p);
            const RawMatrix mpm = MatrixMultiply(mp, m);
            for (int i = 0; i < rows; ++i) {
                for (int j = 0; j < rows; ++j)
                    EXPECT_NEAR(mp.at(j, i), mp.at(i, j), 1e-12);
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(mpm.at(j, i), m.at(j, i), 1e-12);
            }
        }
    }
}

TEST(RawChromaticity, WorkedExamples)
{
    // A sum of 0 would divide by zero, and the next input sums to -0.3; both fall back to D50.
    EXPECT_EQ(XYZToChromaticity({0, 0, 0}), D50Chromaticity());
    EXPECT_EQ(XYZToChromaticity({-1, 0.5, 0.2}), D50Chromaticity());
    const Chromaticity c = XYZToChromaticity({0.2, 0.3, 0.5});
    EXPECT_DOUBLE_EQ(c[0], 0.2);
    EXPECT_DOUBLE_EQ(c[1], 0.3);

    // (0.7, 0.5) is scaled to sum 0.999999 first: X / Y keeps the ratio
    // 7 / 5 and z is the 0.000001 left.
    const RawVector xyz = ChromaticityToXYZ(0.7, 0.5);
    EXPECT_DOUBLE_EQ(xyz[1], 1.0);
    EXPECT_NEAR(xyz[0], 1.4, 1e-12);
    // The scaled y is 0.5 * 0.999999 / 1.2, about 0.41667, so Z is about 0.0000024.
    EXPECT_NEAR(xyz[2], 0.000001 / (0.5 * 0.999999 / 1.2), 1e-15);
    // A y of 0 is raised to 0.000001 before the division, so X becomes about 300000 instead of
    // infinite.
    const RawVector clamped = ChromaticityToXYZ(0.3, 0.0);
    EXPECT_NEAR(clamped[0], 0.3 / 0.000001, 1e-3);

    // D50 as x 0.3457 and y 0.3585 gives X = 0.3457 / 0.3585 = 0.9643 and Z = 0.2958 / 0.3585 =
    // 0.8251.
    const RawVector d50 = PCSWhiteXYZ();
    EXPECT_NEAR(d50[0], 0.9643, 5e-5);
    EXPECT_NEAR(d50[2], 0.8251, 5e-5);
}

TEST(RawColorSpaces, MatricesMapWhiteToPCSWhite)
{
    const RawColorSpace* spaces[] = {&ColorSpace_sRGB::Instance(), &ColorSpace_ProPhoto::Instance()};
    for (const RawColorSpace* s : spaces) {
        // Equal full RGB is the space's white, so the three columns of the matrix must add up to
        // the PCS white.
        const RawVector w = MatrixTimesVector(s->ToPCS(), {1, 1, 1});
        const RawVector d50 = PCSWhiteXYZ();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(w[k], d50[k], 1e-12);
        EXPECT_LT(MaxDiffFromIdentity(MatrixMultiply(s->ToPCS(), s->FromPCS())), 1e-12);
    }
    // Repeated against literal numbers, so that an error in PCSWhiteXYZ cannot hide by appearing
    // on both sides.
    const RawVector w = MatrixTimesVector(ColorSpace_sRGB::Instance().ToPCS(), {1, 1, 1});
    EXPECT_NEAR(w[0], 0.9643, 5e-5);
    EXPECT_NEAR(w[1], 1.0, 5e-5);
    EXPECT_NEAR(w[2], 0.8251, 5e-5);
    // Compares addresses: the space has to hand out the shared instance, not an equal function.
    EXPECT_EQ(&ColorSpace_sRGB::Instance().GammaFunction(), &raw_function_GammaEncode_sRGB::Instance());
    EXPECT_EQ(&ColorSpace_ProPhoto::Instance().GammaFunction(), &raw_function_GammaEncode_1_8::Instance());
}

// lcms2's own sRGB and a ROMM RGB profile it builds from the primaries: the
// colorants it stores (adapted to D50) are our spaces' matrix columns.
TEST(RawColorSpaces, MatricesAgreeWithLcms)
{
    LcmsProfile srgb(cmsCreate_sRGBProfile());
    // Built on D50 already, so lcms2 has next to nothing to adapt in this profile; its sRGB starts
    // from D65.
    const cmsCIExyY d50{0.3457, 0.3585, 1.0};
    const cmsCIExyYTRIPLE romm{{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    LcmsProfile prophoto(cmsCreateRGBProfile(&d50, &romm, curves));
    // The profile keeps copies of the curves. The array holds one curve three times, so it is
    // freed once.
    cmsFreeToneCurve(gamma);

    const struct {
        const RawColorSpace* space;
        void* lcms;
    } cases[] = {{&ColorSpace_sRGB::Instance(), srgb.get()}, {&ColorSpace_ProPhoto::Instance(), prophoto.get()}};
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (const auto& c : cases) {
        for (int col = 0; col < 3; ++col) {
            // The tag data belongs to the profile and must not be freed here.
            const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(c.lcms, tags[col]));
            ASSERT_NE(xyz, nullptr);
            // lcms2 takes D50 as (0.9642, 1, 0.8249) and the matrices are
            // given to four decimals.
            EXPECT_NEAR(c.space->ToPCS().at(col, 0), xyz->X, 4e-4);
            EXPECT_NEAR(c.space->ToPCS().at(col, 1), xyz->Y, 4e-4);
            EXPECT_NEAR(c.space->ToPCS().at(col, 2), xyz->Z, 4e-4);
        }
    }
}

// Compares 49 pairs of whites with four colours each. lcms2 does not limit the cone ratios, so the
// comparison holds just for whites whose ratios stay between 0.1 and 10; a more extreme white
// added to the list would break it.
TEST(RawBradford, AgreesWithLcmsAdaptation)
{
    const Chromaticity whites[] = {{0.3127, 0.3290}, {0.4476, 0.4074}, {0.3457, 0.3585}, {0.2990, 0.3149},
                                   {0.3324, 0.3474}, {0.2848, 0.2932}, {0.5, 0.41}};
    const RawVector colours[] = {{0.2, 0.3, 0.4}, {0.9, 0.5, 0.1}, {0.05, 0.02, 0.6}, {1, 1, 1}};
    for (const Chromaticity& from : whites) {
        for (const Chromaticity& to : whites) {
            const RawMatrix b = BradfordAdaptation(from, to);
            const RawVector wf = ChromaticityToXYZ(from);
            const RawVector wt = ChromaticityToXYZ(to);
            const cmsCIEXYZ src{wf[0], wf[1], wf[2]};
            const cmsCIEXYZ dst{wt[0], wt[1], wt[2]};
            for (const RawVector& v : colours) {
                const cmsCIEXYZ in{v[0], v[1], v[2]};
                cmsCIEXYZ ref;
                // The arguments are result, source white, target white and colour; swapping the
                // whites would give the inverse adaptation.
                ASSERT_TRUE(cmsAdaptToIlluminant(&ref, &src, &dst, &in));
                const RawVector ours = MatrixTimesVector(b, v);
                EXPECT_NEAR(ours[0], ref.X, 1e-9);
                EXPECT_NEAR(ours[1], ref.Y, 1e-9);
                EXPECT_NEAR(ours[2], ref.Z, 1e-9);
            }
            // Adapting a white to itself must change nothing.
            if (from == to)
                EXPECT_LT(MaxDiffFromIdentity(b), 1e-12);
        }
    }
}

TEST(RawBradford, ConeRatiosAreLimitedToTen)
{
    // A deep-blue white seen from a deep-red one: the long-wave cone ratio
    // falls far below 0.1 and the short-wave one far above 10.
    const Chromaticity red{0.68, 0.31};
    const Chromaticity blue{0.16, 0.02};
    // The short-wave cone goes from about 0.05 to 42.5, a ratio near 850 that is held to 10. The
    // middle ratio is negative, about -40, and is raised to 0.1; the long-wave ratio of about 0.36
    // passes unchanged.
    const RawMatrix b = BradfordAdaptation(red, blue);
    static const double kMb[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    const RawMatrix mb = MakeMatrix(3, 3, kMb);
    const RawVector cone1 = MatrixTimesVector(mb, ChromaticityToXYZ(red));
    // The adaptation scales each cone response by one factor, so taking the adapted white back to
    // cone space and dividing by the first response recovers that factor.
    const RawVector cone2 = MatrixTimesVector(mb, MatrixTimesVector(b, ChromaticityToXYZ(red)));
    const RawVector target = MatrixTimesVector(mb, ChromaticityToXYZ(blue));
    int limited = 0;
    for (int k = 0; k < 3; ++k) {
        const double want = std::clamp(target[k] / cone1[k], 0.1, 10.0);
        EXPECT_NEAR(cone2[k] / cone1[k], want, 1e-9) << k;
        // Adds 1 when the clamp changed the ratio. Both sides use the same division, so an
        // untouched ratio compares equal.
        limited += want != target[k] / cone1[k];
    }
    // Makes sure that the chosen whites reach the limit; otherwise the loop would show nothing
    // about it.
    EXPECT_GE(limited, 1);
}

TEST(RawTemperature, RobertsonAgreesWithLcms)
{
    // Whites on and beside the black-body locus (Kim et al.'s cubic fit of
    // the Planckian locus, 1667 K to 25000 K), offset along v by a tint.
    std::vector<std::array<double, 2>> whites;
    // Steps of 5 percent give 56 temperatures, and with three tints 168 whites.
    for (double t = 1700; t <= 25000; t *= 1.05) {
        const double k = 1e3 / t;
        const double x = t < 4000 ? -0.2661239 * k * k * k - 0.2343589 * k * k + 0.8776956 * k + 0.179910
                                  : -3.0258469 * k * k * k + 2.1070379 * k * k + 0.2226347 * k + 0.240390;
        const double y = t < 2222    ? -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683
                         : t < 4000 ? -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867
                                    : 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
        for (double dv : {-0.01, 0.0, 0.01}) {
            // Goes from xy to the CIE 1960 u, v plane, in which the isotemperature lines are
            // defined, and shifts v there.
            const double d = -2 * x + 12 * y + 3;
            const double u = 4 * x / d, v = 6 * y / d + dv;
            // The way back: x = 3u / (2u - 8v + 4) and y = 2v / (2u - 8v + 4).
            const double e = 2 * u - 8 * v + 4;
            whites.push_back({3 * u / e, 2 * v / e});
        }
    }
    for (const auto& w : whites) {
        const cmsCIExyY xyY{w[0], w[1], 1.0};
        double ref = 0;
        ASSERT_TRUE(cmsTempFromWhitePoint(&ref, &xyY));
        // Element 0 is the temperature and element 1 the tint; lcms2 returns no tint, so just the
        // temperature is compared. The tolerance is relative: at 5000 K it is 0.005 K.
        const auto ours = TemperatureTintFromChromaticity(w[0], w[1]);
        // Both walk the same 31 isotemperature lines and interpolate by the
        // distances to the two lines around the white, so they agree to the
        // last digits. A white before the
        // 10-mired line takes that line's temperature; lcms2 extrapolates.
        if (ref >= 100000)
            EXPECT_EQ(ours[0], 100000) << w[0] << ", " << w[1];
        else
            EXPECT_NEAR(ours[0], ref, ref * 1e-6) << w[0] << ", " << w[1];
    }
}

TEST(RawTemperature, WorkedExamples)
{
    const auto d50 = TemperatureTintFromChromaticity(D50Chromaticity());
    // The nominal 5000 K of D50 is not met exactly, because the interpolation between the lines
    // gives about 5001.
    EXPECT_NEAR(d50[0], 5001, 2);
    EXPECT_NEAR(d50[1], 9.6, 0.3);
    const auto d55 = TemperatureTintFromChromaticity(0.3324, 0.3474);
    EXPECT_NEAR(d55[0], 5502, 2);
    // A white on the black-body locus has no tint.
    const auto a = TemperatureTintFromChromaticity(0.44757, 0.40745);
    EXPECT_NEAR(a[0], 2856, 3);
    EXPECT_NEAR(a[1], 0, 1);
    // Beyond the last line: the last line is used, no division by zero.
    const auto red = TemperatureTintFromChromaticity(0.7, 0.29);
    EXPECT_TRUE(std::isfinite(red[0]));
    // 1000000 / 600 is about 1666.7. Together with the last check this brackets the result between
    // 1665.7 and 2666.7.
    EXPECT_GT(red[0], 1000000.0 / 600 - 1);
    // Warmer than 1667 K (600 mired): the same line, temperature near 1667.
    EXPECT_NEAR(red[0], 1000000.0 / 600, 1e3);
}

TEST(RawProfiles, LcmsReadsTheCompiledInProfiles)
{
    const struct {
        const RawColorSpace* space;
        const char* description;
        const raw_1d_function* encode;
        double tolerance;
    } cases[] = {{&ColorSpace_sRGB::Instance(), "sRGB IEC61966-2.1", &raw_function_GammaEncode_sRGB::Instance(), 1e-4},
                 // The profile's gamma is 1.8 in 8.8 fixed point (1.80078).
                 {&ColorSpace_ProPhoto::Instance(), "ProPhoto RGB", &raw_function_GammaEncode_1_8::Instance(), 2e-3}};
    for (const auto& c : cases) {
        std::uint32_t size = 0;
        const std::uint8_t* data = nullptr;
        ASSERT_TRUE(c.space->EmbeddedProfile(size, data));
        // Handed out in place: the same bytes every time.
        std::uint32_t size2 = 0;
        const std::uint8_t* data2 = nullptr;
        c.space->EmbeddedProfile(size2, data2);
        EXPECT_EQ(data, data2);
        // An ICC header is 128 bytes long, so a usable profile has to be longer.
        ASSERT_GT(size, 128u);
        // A profile begins with its own length, highest byte first. The cast keeps the shift by 24
        // out of the sign bit of an int.
        EXPECT_EQ((std::uint32_t(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3]), size);

        LcmsProfile p(cmsOpenProfileFromMem(data, size));
        ASSERT_NE(p.get(), nullptr) << c.description;
        EXPECT_NEAR(cmsGetProfileVersion(p.get()), 2.1, 1e-9);
        EXPECT_EQ(cmsGetDeviceClass(p.get()), cmsSigDisplayClass);
        EXPECT_EQ(cmsGetColorSpace(p.get()), cmsSigRgbData);
        EXPECT_EQ(cmsGetPCS(p.get()), cmsSigXYZData);
        char text[128] = {};
        cmsGetProfileInfoASCII(p.get(), cmsInfoDescription, "en", "US", text, sizeof text);
        EXPECT_STREQ(text, c.description);
        // A matrix shaper consists of three colorants and three curves, the two parts checked
        // next.
        EXPECT_TRUE(cmsIsMatrixShaper(p.get()));

        // The colorants are the space's matrix (to the precision of the
        // four-decimal table).
        const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        for (int col = 0; col < 3; ++col) {
            const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(p.get(), tags[col]));
            ASSERT_NE(xyz, nullptr);
            EXPECT_NEAR(c.space->ToPCS().at(col, 0), xyz->X, 2e-4);
            EXPECT_NEAR(c.space->ToPCS().at(col, 1), xyz->Y, 2e-4);
            EXPECT_NEAR(c.space->ToPCS().at(col, 2), xyz->Z, 2e-4);
        }
        // The profile's curve decodes what the space's encoding encodes.
        const auto* trc = static_cast<const cmsToneCurve*>(cmsReadTag(p.get(), cmsSigRedTRCTag));
        ASSERT_NE(trc, nullptr);
        for (int i = 0; i <= 100; ++i) {
            const double linear = i / 100.0;
            // Encode, then decode with the profile's curve, and the input must return. A gamma of
            // 461 / 256 in place of 1.8 shifts this slightly: in a plain power law 0.5 encodes to
            // about 0.6804 and decodes to about 0.49985.
            const double encoded = c.encode->Apply(linear);
            EXPECT_NEAR(cmsEvalToneCurveFloat(trc, float(encoded)), linear, c.tolerance) << c.description << " " << i;
        }
    }
}

TEST(RawProfiles, LcmsSRGBMatchesItsOwn)
{
    LcmsProfile ours = OpenEmbedded(ColorSpace_sRGB::Instance());
    LcmsProfile ref(cmsCreate_sRGBProfile());
    LcmsProfile lab(cmsCreateLab4Profile(nullptr));
    // Both transforms end in the same Lab profile and intent, so a difference comes from the RGB
    // profiles. Without optimization lcms2 evaluates the real curves and matrix instead of
    // precomputed tables.
    LcmsTransform a(cmsCreateTransform(ours.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    LcmsTransform b(cmsCreateTransform(ref.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(a && b);
    double worst = 0;
    // Five levels per channel make 125 colours, black, white and the pure primaries included.
    for (int r = 0; r <= 4; ++r)
        for (int g = 0; g <= 4; ++g)
            for (int bl = 0; bl <= 4; ++bl) {
                const double rgb[3] = {r / 4.0, g / 4.0, bl / 4.0};
                cmsCIELab la, lb;
                cmsDoTransform(a.get(), rgb, &la, 1);
                cmsDoTransform(b.get(), rgb, &lb, 1);
                // Keeps the largest colour difference, so the bound applies to the worst colour
                // and not to an average.
                worst = std::max(worst, cmsDeltaE(&la, &lb));
            }
    EXPECT_LT(worst, 0.1);
}

// The colour engine reads both profiles and converts between them as lcms2
// does with the same bytes.
TEST(RawProfiles, ColourEngineReadsAndConvertsLikeLcms)
{
    CMM::cProfile::ptr_t ours[2];
    LcmsProfile ref[2];
    const RawColorSpace* spaces[2] = {&ColorSpace_sRGB::Instance(), &ColorSpace_ProPhoto::Instance()};
    const char* names[2] = {"sRGB IEC61966-2.1", "ProPhoto RGB"};
    for (int i = 0; i < 2; ++i) {
        std::uint32_t size = 0;
        const std::uint8_t* data = nullptr;
        spaces[i]->EmbeddedProfile(size, data);
        ours[i] = CMM::cProfile::ptr_t(new CMM::cProfile());
        ASSERT_TRUE(ours[i]->LoadFromMemory(data, size)) << names[i];
        // The conversion below compares matrix and curve arithmetic, so the engine has to
        // recognise the profile as that kind.
        EXPECT_TRUE(ours[i]->HasMatrixShaper());
        EXPECT_EQ(ours[i]->GetDescription(), QString::fromLatin1(names[i]));
        // Opened from the same bytes as the engine's profile, so the profile data cannot be the
        // cause of a difference.
        ref[i] = LcmsProfile(cmsOpenProfileFromMem(data, size));
    }
    for (int dir = 0; dir < 2; ++dir) {
        // Direction 0 converts sRGB to ProPhoto, direction 1 goes back.
        const int in = dir, out = 1 - dir;
        CMM::cXForm xform;
        CMM::CreateTransform(xform, ours[in].get(), CMM::Formats::RGB16, ours[out].get(), CMM::Formats::RGB16,
                             CMM::Intent_RelativeColorimetric, {});
        ASSERT_TRUE(xform.IsValid());
        // Unlike the Lab comparison, this one leaves lcms2 its optimization and so tests against
        // its 16-bit path.
        LcmsTransform t(cmsCreateTransform(ref[in].get(), TYPE_RGB_16, ref[out].get(), TYPE_RGB_16,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
        ASSERT_TRUE(t);
        std::vector<std::uint16_t> src;
        // Nine levels per channel make 729 colours. The top level, 8 * 8192 = 65536, does not fit
        // 16 bits and would wrap to 0, so it is limited to 65535.
        for (int r = 0; r <= 8; ++r)
            for (int g = 0; g <= 8; ++g)
                for (int b = 0; b <= 8; ++b)
                    for (int v : {r, g, b})
                        src.push_back(std::uint16_t(std::min(65535, v * 8192)));
        // Convert and cmsDoTransform count pixels, not samples: 2187 samples are 729 pixels.
        const int n = int(src.size() / 3);
        std::vector<std::uint16_t> a(src.size()), b(src.size());
        CMM::cInternalProcessing(xform).Convert(src.data(), a.data(), n);
        cmsDoTransform(t.get(), src.data(), b.data(), n);
        int worst = 0;
        // Looks at the samples one by one, across the three channels, and keeps the worst, so a
        // failure reports one number per direction.
        for (std::size_t k = 0; k < src.size(); ++k)
            worst = std::max(worst, std::abs(int(a[k]) - int(b[k])));
        // The engines' 16-bit shaper arithmetic differs by a few units: far
        // below one 8-bit step (257).
        EXPECT_LE(worst, 32) << "direction " << dir;
    }
}
