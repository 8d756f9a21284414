// Photo Filter: the kernel against a numpy evaluation of its formulas in the
// same precision (exact, every sample type and path), the sRGB-to-XYZ step
// against lcms2, the CMYK path (through the working RGB) against transicc
// with the engine's exported profiles, the built-in filters, and the
// adjustment's settings, equality and plane handling.

#include "AdjustKernelTestSupport.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "cmm/transform/XForm.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/PhotoFilterKernel.h"
#include "document/adjust/kinds/PhotoFilter.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <lcms2.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace AdjustKernelTest;

namespace {

// Runs the photo filter at three depths: the filter colour turned into three factors, one pixel
// through the formula, and whole planes through the kernel, each checked against hand-worked
// numbers or an independent implementation. The small helpers build parameters, regions and
// one-pixel planes, and one template carries the sample-for-sample comparison for 8-bit, 16-bit
// and float data. CMYK without preserve luminosity needs the profile registry, so the global
// environment has to set up the application before such a test runs. This object stands first
// because statics in one source file are constructed in order, which puts it ahead of the
// environment below.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-photofilter", .logRules = "lib.cmm=critical"});

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_adjust_photofilter_test", [](QCoreApplication&) {
        // Fails in the environment's set-up when there is no registry, rather than later inside
        // the CMYK tests that dereference the instance.
        ASSERT_NE(DataStorage::cManagerCMM_Profile::Instance(), nullptr);
    }));

// The sets occupy bits 2 to 4, 5 to 8 and 9 to 11, so they do not overlap and can be ORed with
// each other and with the alpha bit. Each is a run of neighbouring bits, in line with the tests
// that step through ids as ChannelId_Red + k or ChannelId_Cyan + k.
constexpr std::uint32_t RGBMask = 0x1cu, CMYKMask = 0x1e0u, LabMask = 0xe00u;
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

// Sets the three values the tests vary and leaves the custom colour and the filter mode at their
// defaults. Nothing is clamped here, so an index such as 99 or a density such as -5 or 137 reaches
// the kernel unchanged.
PhotoFilterParams Filter(int index, int density, bool preserve)
{
    PhotoFilterParams p;
    p.filterColor = index;
    p.coef_lightness = density;
    p.preserve_luminosity = preserve;
    return p;
}

// The region is a single rectangle equal to the plane's own bounds, so no sample is left out.
RectRegion Whole(const PixelPlane& p)
{
    RectRegion r;
    r.assign(p.rect());
    return r;
}

// Source and destination are the same 1 x 1 plane, so every case built on this helper also
// exercises in-place processing. The colour goes in as one single-sample list per channel and
// comes back from index 0 of each channel.
std::array<int, 3> FilterPixel8(const PhotoFilterParams& params, std::array<int, 3> rgb)
{
    PixelPlane plane = makePlane<std::uint8_t>(
        RGBMask, ISize(1, 1), {{std::uint8_t(rgb[0])}, {std::uint8_t(rgb[1])}, {std::uint8_t(rgb[2])}});
    ProcessPhotoFilter(plane, plane, params, Whole(plane), nullptr);
    return {samples<std::uint8_t>(plane, ChannelId_Red)[0], samples<std::uint8_t>(plane, ChannelId_Green)[0],
            samples<std::uint8_t>(plane, ChannelId_Blue)[0]};
}

// The worked examples of the filter: 8-bit RGB through the whole kernel.
TEST(PhotoFilterKernel, KnownEightBitResults)
{
    // The first six rows pair up by input, without and with preserve luminosity. For grey 128 the
    // plain result is 124, 102, 90 and preserving raises each channel by the same 20, to 144, 122,
    // 110. White returns to 255 in all channels, and black stays black either way.
    struct Case {
        int index, density;
        bool preserve;
        std::array<int, 3> in, out;
    } cases[] = {
        {0, 50, false, {255, 255, 255}, {249, 207, 183}},
        {0, 50, false, {128, 128, 128}, {124, 102, 90}},
        {0, 50, false, {0, 0, 0}, {0, 0, 0}},
        {0, 50, true, {255, 255, 255}, {255, 255, 255}},
        {0, 50, true, {128, 128, 128}, {144, 122, 110}},
        {0, 50, true, {0, 0, 0}, {0, 0, 0}},
        // Density 0 is not an identity: round trip and truncation remain.
        {0, 0, false, {255, 255, 255}, {255, 255, 254}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterPixel8(Filter(c.index, c.density, c.preserve), c.in), c.out)
            << "filter " << c.index << " density " << c.density << " preserve " << c.preserve << " in "
            << c.in[0] << "," << c.in[1] << "," << c.in[2];
}

TEST(PhotoFilterKernel, FilterFactors)
{
    float x, y, z;
    FilterColorToXYZ(Filter(0, 50, false), x, y, z);
    EXPECT_NEAR(x, 0.4737f, 1e-4f);
    EXPECT_NEAR(y, 0.3663f, 1e-4f);
    // Compared exactly, since a clamped value is 0 itself and not merely close to it.
    EXPECT_EQ(z, 0.0f); // below 0 before the clamp
    PhotoFilterParams custom;
    custom._IsFilter = false;
    custom.filterColor = 3; // ignored without the filter mode
    FilterColorToXYZ(custom, x, y, z);
    // The default custom colour is grey 128, whose linear value is ((128/255 + 0.055) /
    // 1.055)^2.4, about 0.2159. The factors are relative to white, so a neutral colour gives the
    // same number three times.
    EXPECT_NEAR(x, 0.2159f, 1e-4f);
    EXPECT_NEAR(y, 0.2159f, 1e-4f);
    EXPECT_NEAR(z, 0.2159f, 1e-4f);
    // An index outside the list takes the custom colour.
    for (int index : {20, -1, 99}) {
        // Valid indices run from 0 to 19, so 20 is the first one past the end; -1 and 99 cover
        // both sides further out.
        PhotoFilterParams p = Filter(index, 50, false);
        // Three clearly different components, so the fallback cannot pass by accident with the
        // grey default or with two channels swapped.
        p.color1 = QColor(10, 200, 30);
        PhotoFilterParams q = p;
        q._IsFilter = false;
        float a[3], b[3];
        FilterColorToXYZ(p, a[0], a[1], a[2]);
        FilterColorToXYZ(q, b[0], b[1], b[2]);
        // Exact equality, because both parameter sets must lead to the same colour and so to the
        // same arithmetic.
        EXPECT_EQ(std::vector<float>(a, a + 3), std::vector<float>(b, b + 3)) << index;
        EXPECT_EQ(FilterPixel8(p, {90, 100, 200}), FilterPixel8(q, {90, 100, 200})) << index;
    }
}

// The Lab-defined filters against lcms2's Lab to XYZ with a white of 1, 1, 1
// (its exact constants differ from 0.008856 and 7.787 only in the fourth
// decimal of the linear segment); the RGB-defined ones against lcms2's sRGB
// (D50) adapted back to D65 and divided by the white.
TEST(PhotoFilterKernel, NamedFiltersAgainstLcms)
{
    // Fatal on purpose: the checks below index up to 19 and the loop runs to the count, so a
    // shorter table must stop the test here.
    ASSERT_EQ(PhotoFilterNamedColorCount, 20);
    EXPECT_STREQ(PhotoFilterNamedColors[0].name, "Warming Filter (85)");
    // This name has no space before the parenthesis, unlike the one at index 0; the text is pinned
    // exactly as the table holds it.
    EXPECT_STREQ(PhotoFilterNamedColors[2].name, "Warming Filter(81)");
    EXPECT_STREQ(PhotoFilterNamedColors[19].name, "Underwater");
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // Doubles on both sides with the cache and optimisation off, so the reference comes from
    // evaluating the profile in floating point instead of from a precomputed shortcut.
    cmsHTRANSFORM toXYZ = cmsCreateTransform(srgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(toXYZ, nullptr);
    // Chromaticity of D65 with Y set to 1; converted to XYZ it is the target white for undoing the
    // D50 adaptation of the profile.
    cmsCIExyY d65xyY{0.3127, 0.3290, 1.0};
    cmsCIEXYZ d65;
    cmsxyY2XYZ(&d65, &d65xyY);
    for (int i = 0; i < PhotoFilterNamedColorCount; ++i) {
        const PhotoFilterNamedColor& c = PhotoFilterNamedColors[i];
        float fx, fy, fz;
        FilterColorToXYZ(Filter(i, 50, false), fx, fy, fz);
        double ref[3];
        if (c.isLab) {
            const cmsCIELab lab{c.v0, c.v1, c.v2};
            // With a white of 1, 1, 1 the XYZ result is already relative to white and compares
            // directly with the factors, without a further division.
            const cmsCIEXYZ white{1, 1, 1};
            cmsCIEXYZ out;
            cmsLab2XYZ(&white, &out, &lab);
            ref[0] = out.X, ref[1] = out.Y, ref[2] = out.Z;
        } else {
            // The double RGB format of lcms2 expects 0..1, so the table's 0..255 levels are scaled
            // first.
            const double rgb[3] = {c.v0 / 255.0, c.v1 / 255.0, c.v2 / 255.0};
            cmsCIEXYZ d50, adapted;
            cmsDoTransform(toXYZ, rgb, &d50, 1);
            // The source white is D50 and the target D65: the transform delivers D50 values, while
            // the factors are measured against a D65 white.
            cmsAdaptToIlluminant(&adapted, cmsD50_XYZ(), &d65, &d50);
            // Dividing by the D65 white (0.9505, 1, 1.089) brings this branch to the same scale as
            // the Lab one: sRGB white becomes about 1, 1, 1.
            ref[0] = adapted.X / 0.9505, ref[1] = adapted.Y, ref[2] = adapted.Z / 1.089;
        }
        // Saturated filter colours can leave 0..1, and the factors are clamped. Without the same
        // clamp here filter 0 would fail on Z, where the kernel gives exactly 0 for a negative
        // value.
        for (double& v : ref)
            v = std::clamp(v, 0.0, 1.0);
        EXPECT_NEAR(fx, ref[0], 2e-3) << c.name;
        EXPECT_NEAR(fy, ref[1], 2e-3) << c.name;
        EXPECT_NEAR(fz, ref[2], 2e-3) << c.name;
    }
    cmsDeleteTransform(toXYZ);
    cmsCloseProfile(srgb);
    cmsCloseProfile(xyz);
}

// RGBToXYZ against lcms2's sRGB (adapted to D65) on the 0..100 scale, away
// from the curve knee, where our 0.03928 and lcms2's 0.04045 give different
// curves; XYZToRGB inverts it there within what the matrices' four decimals
// leave (most near black, where the curve is steep).
TEST(PhotoFilterKernel, XYZAgainstLcms)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM toXYZ = cmsCreateTransform(srgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    cmsCIExyY d65xyY{0.3127, 0.3290, 1.0};
    cmsCIEXYZ d65;
    cmsxyY2XYZ(&d65, &d65xyY);
    // A fixed seed, so a failing colour turns up again on the next run with the same standard
    // library.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> level(0, 255);
    int checked = 0;
    for (int n = 0; n < 2000; ++n) {
        const int rgb8[3] = {level(rng), level(rng), level(rng)};
        // One component near the knee is enough to drop the whole colour, because each of X, Y and
        // Z mixes all three components.
        bool nearKnee = false;
        for (int v : rgb8)
            nearKnee |= v >= 9 && v <= 11; // 0.03928 .. 0.04045 lies between levels 10 and 11
        if (nearKnee)
            continue;
        const double in[3] = {rgb8[0] / 255.0, rgb8[1] / 255.0, rgb8[2] / 255.0};
        cmsCIEXYZ d50, ref;
        cmsDoTransform(toXYZ, in, &d50, 1);
        cmsAdaptToIlluminant(&ref, cmsD50_XYZ(), &d65, &d50);
        float X, Y, Z;
        // The level maximum is passed in, so 8-bit levels go in unscaled and 255 stands for full
        // intensity.
        RGBToXYZ(float(rgb8[0]), float(rgb8[1]), float(rgb8[2]), 255.0f, X, Y, Z);
        // lcms2 returns Y = 1 for white and RGBToXYZ returns 100, hence the factor. The tolerance
        // of 0.03 is therefore 0.0003 of white.
        ASSERT_NEAR(X, ref.X * 100, 0.03) << rgb8[0] << "," << rgb8[1] << "," << rgb8[2];
        ASSERT_NEAR(Y, ref.Y * 100, 0.03) << rgb8[0] << "," << rgb8[1] << "," << rgb8[2];
        ASSERT_NEAR(Z, ref.Z * 100, 0.03) << rgb8[0] << "," << rgb8[1] << "," << rgb8[2];
        float r, g, b;
        XYZToRGB(X, Y, Z, 255.0f, r, g, b);
        // Half a level is the bound within which rounding still finds the level the colour started
        // from.
        ASSERT_NEAR(r, rgb8[0], 0.5);
        ASSERT_NEAR(g, rgb8[1], 0.5);
        ASSERT_NEAR(b, rgb8[2], 0.5);
        ++checked;
    }
    // Keeps the knee filter from hollowing out the test. Three of 256 levels are skipped per
    // component, so about (253/256)^3 = 96.5 % of the 2000 colours, some 1930, should be checked.
    EXPECT_GT(checked, 1500);
    cmsDeleteTransform(toXYZ);
    cmsCloseProfile(srgb);
    cmsCloseProfile(xyz);
}

// The numpy evaluation: planes of every sample type and path through the
// kernel, compared sample for sample (bit patterns) over a region of two
// rectangles that cross tile edges; outside the region nothing changes.
struct OracleJob {
    // The word the script uses to choose its formulas. It has to agree with the mask and the
    // preserve flag, since the kernel is given only those two and never sees this string.
    const char* path;
    std::uint32_t mask;
    PhotoFilterParams params;
};

// Works in two passes. The first runs the kernel on every job and collects parameters and source
// samples as text; the script then evaluates all jobs in one run, and the second pass reads its
// output in the same order. Per job the output is one line with the three factors, one line per
// pixel of the region, and a closing "end".
template <class T>
void CheckAgainstNumpy(const std::vector<OracleJob>& jobs)
{
    // The sample value of full intensity for each type: 1 for float, 255 or 65535 for the
    // integers. The script receives it as bits in the job header.
    constexpr float Max = std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
    const ISize size(70, 68);
    RectRegion region;
    // The two rectangles do not overlap: 12 x 8 plus 9 x 66 makes 96 + 594 = 690 pixels per job.
    // This one touches the right and bottom edges of the plane.
    region.add(IRect(58, 60, 70, 68));
    region.add(IRect(0, 0, 9, 66));
    std::mt19937 rng(11);
    std::string input;
    std::vector<PixelPlane> sources, results;
    for (const OracleJob& job : jobs) {
        const int channels = job.mask == CMYKMask ? 4 : 3;
        std::vector<std::vector<T>> data;
        for (int k = 0; k < channels; ++k) {
            data.push_back(randomSamples<T>(rng, size_t(size.width) * size.height));
            // Indices 5 and 6 are the pixels x = 5 and x = 6 of the first row. Both lie in the
            // region's left rectangle, so the values outside 0..1 really take part in the
            // comparison.
            if constexpr (std::is_same_v<T, float>) // a few samples outside 0..1
                data.back()[5] = 1.25f, data.back()[6] = -0.5f;
        }
        PixelPlane src = makePlane<T>(job.mask, size, data);
        // Starts as a copy of the source, which is what lets the last loop demand unchanged
        // samples outside the region.
        PixelPlane dst(src);
        ProcessPhotoFilter(src, dst, job.params, region, nullptr);
        std::ostringstream line;
        const QColor c = job.params.color1;
        // The fields are positional, so their order must match what the script reads. Booleans
        // print as 0 or 1, and the maximum goes as a bit pattern to avoid decimal rounding.
        line << job.path << ' ' << job.params.preserve_luminosity << ' ' << job.params.coef_lightness << ' '
             << job.params._IsFilter << ' ' << job.params.filterColor << ' ' << c.red() << ' ' << c.green() << ' '
             << c.blue() << ' ' << floatBits(Max);
        std::vector<std::vector<T>> in;
        for (int id : idsOf(job.mask))
            in.push_back(samples<T>(src, ChannelId(id)));
        // Counted while the samples are written and then placed in front of them, so the script
        // knows how many pixels follow.
        size_t count = 0;
        std::ostringstream values;
        // Pixels follow the region's own iteration order, with the channels of a pixel side by
        // side. The check further down uses the same three loops, and only that ties an output
        // line to its pixel.
        for (const IRect& r : region)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x, ++count)
                    for (int k = 0; k < channels; ++k)
                        values << ' ' << floatBits(float(in[size_t(k)][size_t(y * size.width + x)]));
        line << ' ' << count << values.str() << '\n';
        input += line.str();
        sources.push_back(src);
        results.push_back(dst);
    }
    QFile script(QStringLiteral(ILVEX_ADJUST_ORACLES "/photofilter_oracle.py"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray code = script.readAll();
    const std::vector<std::string> lines = runPython(code.constData(), input);
    // One read position for all jobs. A line too many or too few would shift everything after it,
    // so each read is guarded and each job has to finish on its "end" line.
    size_t at = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        const OracleJob& job = jobs[j];
        SCOPED_TRACE(std::string(job.path) + " preserve " + std::to_string(job.params.preserve_luminosity) +
                     " density " + std::to_string(job.params.coef_lightness) + " filter " +
                     std::to_string(job.params.filterColor));
        ASSERT_LT(at, lines.size());
        std::istringstream factors(lines[at++]);
        float fx[3], ours[3];
        for (float& v : fx) {
            std::string s;
            factors >> s;
            v = bitsFloat(s);
        }
        // The factors are compared before the pixels, so a wrong filter colour shows up by itself
        // and not only as a mass of pixel mismatches.
        FilterColorToXYZ(job.params, ours[0], ours[1], ours[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(floatBits(ours[k]), floatBits(fx[k])) << "factor " << k;
        const std::vector<int> ids = idsOf(job.mask);
        std::vector<std::vector<T>> out, before;
        for (int id : ids) {
            out.push_back(samples<T>(results[j], ChannelId(id)));
            before.push_back(samples<T>(sources[j], ChannelId(id)));
        }
        // All mismatches are counted but only the first five of a job are printed; the check after
        // the loops reports the total.
        int mismatches = 0;
        for (const IRect& r : region)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    ASSERT_LT(at, lines.size());
                    std::istringstream px(lines[at++]);
                    for (size_t k = 0; k < ids.size(); ++k) {
                        std::string s;
                        px >> s;
                        const float want = bitsFloat(s);
                        // 8-bit and 16-bit levels fit a float exactly, so one comparison of bit
                        // patterns serves all three types. For float samples it also tells -0 from
                        // 0.
                        const float got = float(out[k][size_t(y * size.width + x)]);
                        if (floatBits(got) != floatBits(want) && ++mismatches <= 5)
                            ADD_FAILURE() << "at " << x << "," << y << " channel " << ids[k] << ": " << got
                                          << " want " << want;
                    }
                }
        EXPECT_EQ(mismatches, 0);
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at++], "end");
        // Walks the whole plane and skips the region, so a write one pixel past a rectangle is
        // caught with its position.
        for (size_t k = 0; k < ids.size(); ++k)
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    bool inside = false;
                    for (const IRect& r : region)
                        inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    if (!inside)
                        ASSERT_EQ(floatBits(float(out[k][size_t(y * size.width + x)])),
                                  floatBits(float(before[k][size_t(y * size.width + x)])))
                            << "outside the region at " << x << "," << y;
                }
    }
}

// One list serves all sample types. It covers named and custom colours, both preserve settings,
// and densities below 0 and above 100 (-5 and 137). CMYK appears only with preserve luminosity,
// because without it the pixels pass through the colour engine, which is compared with transicc
// instead.
std::vector<OracleJob> Jobs()
{
    // Index 0 is a valid built-in filter, so the job shows that the mode flag, and not the index,
    // makes the custom colour apply.
    PhotoFilterParams custom = Filter(0, 73, false);
    custom._IsFilter = false;
    custom.color1 = QColor(40, 180, 220);
    PhotoFilterParams customPreserve = custom;
    customPreserve.preserve_luminosity = true;
    return {
        {"rgb", RGBMask, Filter(0, 50, false)},  {"rgb", RGBMask, Filter(0, 50, true)},
        {"rgb", RGBMask, Filter(5, 100, true)},  {"rgb", RGBMask, Filter(16, 0, false)},
        {"rgb", RGBMask, Filter(12, -5, true)},  {"rgb", RGBMask, Filter(19, 137, true)},
        {"rgb", RGBMask, custom},                {"rgb", RGBMask, customPreserve},
        {"lab", LabMask, Filter(0, 50, false)},  {"lab", LabMask, Filter(3, 80, true)},
        {"lab", LabMask, Filter(14, 25, false)}, {"cmykp", CMYKMask, Filter(0, 50, true)},
        {"cmykp", CMYKMask, Filter(17, 90, true)},
    };
}

TEST(PhotoFilterKernel, EightBitMatchesNumpy)
{
    CheckAgainstNumpy<std::uint8_t>(Jobs());
}

TEST(PhotoFilterKernel, SixteenBitMatchesNumpy)
{
    CheckAgainstNumpy<std::uint16_t>(Jobs());
}

// The only run in which samples above 1 and below 0 enter the formulas.
TEST(PhotoFilterKernel, FloatMatchesNumpy)
{
    CheckAgainstNumpy<float>(Jobs());
}

// The CMYK path without preserve luminosity works in the working RGB:
// CMYK -> RGB and back through the colour engine. transicc with the engine's
// own profiles (exported by cmm-iccinfo) does the two conversions here and
// the filter formula the middle; the results agree within 2 levels.
TEST(PhotoFilterKernel, CmykPathAgainstTransicc)
{
    // Holds the exported profiles for the length of the test; the directory is removed with the
    // object.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cmykIcc = dir.filePath(QStringLiteral("CMYK.icc")), rgbIcc = dir.filePath(QStringLiteral("sRGB.icc"));
    for (const auto& [name, path] : {std::pair{"CMYK", cmykIcc}, std::pair{"sRGB", rgbIcc}}) {
        QProcess tool;
        tool.start(QStringLiteral(ILVEX_CMM_ICCINFO), {QStringLiteral("--builtin"), QString::fromLatin1(name),
                                                       QStringLiteral("--out"), path});
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    {
        QFile f(cmykIcc);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // If the bytes differed, transicc would work with another CMYK profile than the engine,
        // and the comparisons below would measure that difference instead of the filter.
        ASSERT_EQ(f.readAll(), registry->WorkingProfile(ColorSpace_CMYK)->ToByteArray())
            << "the exported CMYK profile is the working one";
    }
    // The intent and black point compensation are read from the engine and handed to transicc, so
    // both sides convert under the same settings.
    const int intent = registry->GetXFormManager()->DefaultIntent();
    const bool bpc = (registry->GetXFormManager()->DefaultFlags() & CMM::XFormFlag_BlackPointCompensation) != 0;

    // transicc: values in 0..100 (CMYK) and 0..255 (RGB), one colour a line.
    auto transicc = [&](const QString& from, const QString& to, const std::string& lines) {
        QProcess p;
        QStringList args = {QStringLiteral("-i"), from, QStringLiteral("-o"), to, QStringLiteral("-t%1").arg(intent),
                            QStringLiteral("-n")};
        if (bpc)
            args << QStringLiteral("-b");
        p.start(QStringLiteral("transicc"), args);
        // The lambda returns a value, so the ASSERT macros, which expand to a plain return, cannot
        // be used here. The callers check the number of rows instead.
        EXPECT_TRUE(p.waitForStarted(30000));
        p.write(QByteArray::fromStdString(lines));
        // Closing the channel is what tells transicc that the input has ended; without it the tool
        // would keep waiting for colours until the timeout.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        std::vector<std::vector<double>> out;
        // Blank lines are dropped, so each remaining row is one colour with its components in
        // output order.
        for (const QByteArray& l : p.readAllStandardOutput().split('\n')) {
            std::vector<double> v;
            for (const QByteArray& t : l.simplified().split(' '))
                if (!t.isEmpty())
                    v.push_back(t.toDouble());
            if (!v.empty())
                out.push_back(v);
        }
        return out;
    };

    const std::vector<std::array<int, 4>> colours = {
        {0, 0, 0, 0},     {255, 255, 255, 255}, {128, 64, 32, 16}, {10, 200, 30, 0},
        {200, 20, 90, 40}, {60, 60, 60, 60},     {0, 255, 0, 0},   {90, 10, 180, 120},
    };
    // One row with a pixel per colour, so sample i of a channel belongs to colour i throughout the
    // test.
    const ISize size(int(colours.size()), 1);
    std::vector<std::vector<std::uint8_t>> data(4);
    std::string cmykLines;
    for (const auto& c : colours) {
        // The same inks are stored twice: as levels per channel for the plane and as percentages
        // per line for transicc. Level 128 becomes 128 / 2.55 = 50.2.
        for (int k = 0; k < 4; ++k)
            data[size_t(k)].push_back(std::uint8_t(c[size_t(k)]));
        cmykLines += std::to_string(c[0] / 2.55) + " " + std::to_string(c[1] / 2.55) + " " +
                     std::to_string(c[2] / 2.55) + " " + std::to_string(c[3] / 2.55) + "\n";
    }
    {
        // The engine's own CMYK -> RGB against transicc's.
        PixelPlane cmykPlane = makePlane<std::uint8_t>(CMYKMask, size, data);
        PixelPlane rgbPlane(RGBMask, ChannelType_UInt8, size);
        // Checks the conversion without any filter first. If this step disagrees, a failure in the
        // filtered comparison below comes from the colour engine and not from the kernel.
        rgbPlane.convertFrom(cmykPlane, cmykPlane.rect(), IPoint(0, 0));
        const auto rgb = transicc(cmykIcc, rgbIcc, cmykLines);
        ASSERT_EQ(rgb.size(), colours.size());
        for (size_t i = 0; i < colours.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(samples<std::uint8_t>(rgbPlane, ChannelId(ChannelId_Red + k))[i], rgb[i][size_t(k)], 2.0)
                    << "engine CMYK->RGB colour " << i << " channel " << k;
    }
    // Density 0 leaves just the round trip through RGB with its limits and truncation; the other
    // two add real filtering with different colours and strengths.
    for (const PhotoFilterParams& params : {Filter(0, 50, false), Filter(11, 80, false), Filter(0, 0, false)}) {
        PixelPlane plane = makePlane<std::uint8_t>(CMYKMask, size, data);
        ProcessPhotoFilter(plane, plane, params, Whole(plane), nullptr);
        // Reference: CMYK -> working RGB (8-bit levels), the filter, RGB -> CMYK.
        const auto rgb = transicc(cmykIcc, rgbIcc, cmykLines);
        ASSERT_EQ(rgb.size(), colours.size());
        float factors[3];
        FilterColorToXYZ(params, factors[0], factors[1], factors[2]);
        std::string rgbLines;
        for (const auto& v : rgb) {
            ASSERT_GE(v.size(), 3u);
            // transicc prints fractions, while the path being imitated works on 8-bit RGB, so the
            // filter has to start from whole levels.
            const float in[3] = {std::round(float(v[0])), std::round(float(v[1])), std::round(float(v[2]))};
            float out[3];
            // Density is passed as a fraction, 80 becoming 0.8, and the false switches preserve
            // luminosity off, which is the case this path exists for.
            PhotoFilterPixel(PhotoFilterPath::CMYKViaRGB, float(params.coef_lightness) / 100.0f, factors, false,
                             255.0f, in, out);
            // Rounds down because the kernel truncates when it stores: a result of 254.9 goes on
            // as 254.
            rgbLines += std::to_string(std::floor(out[0])) + " " + std::to_string(std::floor(out[1])) + " " +
                        std::to_string(std::floor(out[2])) + "\n";
        }
        const auto cmyk = transicc(rgbIcc, cmykIcc, rgbLines);
        ASSERT_EQ(cmyk.size(), colours.size());
        // Inks of a colour near black are ill-conditioned (many ink sets
        // print one colour), so both results are compared as the colours
        // they print: transicc takes each back to RGB.
        std::string oursLines, refLines;
        for (size_t i = 0; i < colours.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                oursLines += std::to_string(samples<std::uint8_t>(plane, ChannelId(ChannelId_Cyan + k))[i] / 2.55) + " ";
                // The reference inks are first rounded to 8-bit levels, as the plane's are, so
                // both sides carry the same quantisation. For example 50.1 % is 127.8, becomes
                // level 128 and goes back as 50.2 %.
                refLines += std::to_string(std::round(cmyk[i][size_t(k)] * 2.55) / 2.55) + " ";
            }
            oursLines += "\n";
            refLines += "\n";
        }
        const auto oursRgb = transicc(cmykIcc, rgbIcc, oursLines), refRgb = transicc(cmykIcc, rgbIcc, refLines);
        ASSERT_EQ(oursRgb.size(), colours.size());
        ASSERT_EQ(refRgb.size(), colours.size());
        for (size_t i = 0; i < colours.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(oursRgb[i][size_t(k)], refRgb[i][size_t(k)], 2.0)
                    << "colour " << i << " channel " << k << " density " << params.coef_lightness;
    }
}

// The XYZ limit of the CMYK path: a working-RGB white at density 0 becomes
// (255, 254, 244) before the conversion back.
TEST(PhotoFilterKernel, CmykPathLimitsXYZ)
{
    const float in[3] = {255, 255, 255};
    float factors[3];
    FilterColorToXYZ(Filter(0, 0, false), factors[0], factors[1], factors[2]);
    float out[3];
    // The RGB path turns the same white at density 0 into 255, 255, 254, as the table of known
    // results shows. White has a Z of about 108.9 on the 0..100 scale, so the limit is felt mainly
    // in blue, which falls to 244.
    PhotoFilterPixel(PhotoFilterPath::CMYKViaRGB, 0.0f, factors, false, 255.0f, in, out);
    EXPECT_EQ(int(out[0]), 255);
    EXPECT_EQ(int(out[1]), 254);
    EXPECT_EQ(int(out[2]), 244);
}

// 8-bit Lab with preserve luminosity: L takes s / 255 * 100 and back with
// truncation, so 45 is stored as 44.
TEST(PhotoFilterKernel, LabPreserveTruncatesL)
{
    // a and b are neutral at 128 and L is put back from the source, so the loss of one level comes
    // from the scaling alone: 45 / 255 * 100 is about 17.647, and the way back lands just under
    // 45.
    PixelPlane plane = makePlane<std::uint8_t>(LabMask, ISize(1, 1), {{45}, {128}, {128}});
    ProcessPhotoFilter(plane, plane, Filter(0, 50, true), Whole(plane), nullptr);
    EXPECT_EQ(samples<std::uint8_t>(plane, ChannelId_L)[0], 44);
}

// Colour sets other than RGB, CMYK and Lab are left as they are, extra
// channels included; with RGB the extra channels are copied over the
// region (also in place) and never filtered.
TEST(PhotoFilterKernel, ChannelSets)
{
    const ISize size(3, 2);
    // Source and destination hold different values, so any sample copied or filtered by mistake
    // shows up as something other than 200.
    const std::vector<std::uint8_t> a(6, 77), b(6, 200);
    // The colour channels must match a set exactly, with alpha left aside: RGB plus black has too
    // many and red plus green too few, and both count as unsupported.
    for (std::uint32_t mask : {channelBit(ChannelId_Gray) | AlphaBit, channelBit(ChannelId_Indexed) | AlphaBit,
                               RGBMask | channelBit(ChannelId_Black) | AlphaBit,
                               channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | AlphaBit}) {
        // Five lists are enough for the largest mask here, RGB with black and alpha; the smaller
        // masks need only the first of them.
        PixelPlane src = makePlane<std::uint8_t>(mask, size, {a, a, a, a, a});
        PixelPlane dst = makePlane<std::uint8_t>(mask, size, {b, b, b, b, b});
        ProcessPhotoFilter(src, dst, Filter(0, 50, false), Whole(src), nullptr);
        for (int id : idsOf(mask))
            EXPECT_EQ(samples<std::uint8_t>(dst, ChannelId(id)), b) << "mask " << mask << " id " << id;
    }
    PixelPlane src = makePlane<std::uint8_t>(RGBMask | AlphaBit, size, {a, a, a, a});
    PixelPlane dst = makePlane<std::uint8_t>(RGBMask | AlphaBit, size, {b, b, b, b});
    RectRegion left;
    // The region is the left column, one pixel wide and two high. In a plane three pixels wide
    // these are samples 0 and 3.
    left.assign(IRect(0, 0, 1, 2));
    ProcessPhotoFilter(src, dst, Filter(0, 50, false), left, nullptr);
    const auto alpha = samples<std::uint8_t>(dst, ChannelId_Alpha);
    // Alpha takes the source's 77 at samples 0 and 3 and keeps 200 elsewhere: copied but not
    // filtered.
    EXPECT_EQ(alpha, (std::vector<std::uint8_t>{77, 200, 200, 77, 200, 200}));
    EXPECT_NE(samples<std::uint8_t>(dst, ChannelId_Red)[0], 77); // filtered
    EXPECT_EQ(samples<std::uint8_t>(dst, ChannelId_Red)[1], 200);
}

// Working planes over the region's bounds give the same pixels as the
// whole plane: a part processed alone equals that part of the whole.
TEST(PhotoFilterKernel, RegionEqualsPartOfWhole)
{
    std::mt19937 rng(3);
    const ISize size(150, 90);
    for (std::uint32_t mask : {RGBMask, LabMask, CMYKMask}) {
        for (bool preserve : {false, true}) {
            std::vector<std::vector<std::uint16_t>> data;
            for (size_t k = 0; k < idsOf(mask).size(); ++k)
                data.push_back(randomSamples<std::uint16_t>(rng, size_t(size.width) * size.height));
            PixelPlane whole = makePlane<std::uint16_t>(mask, size, data);
            // The copy has to be taken before the next call, which filters the whole plane in
            // place.
            PixelPlane part(whole);
            ProcessPhotoFilter(whole, whole, Filter(8, 60, preserve), Whole(whole), nullptr);
            RectRegion region;
            // Two separate rectangles, so the region's bounds (5, 10 to 140, 80) contain pixels
            // that do not belong to it.
            region.add(IRect(70, 10, 140, 80));
            region.add(IRect(5, 60, 20, 70));
            ProcessPhotoFilter(part, part, Filter(8, 60, preserve), region, nullptr);
            for (int id : idsOf(mask))
                for (const IRect& r : region)
                    ASSERT_EQ(samples<std::uint16_t>(part, ChannelId(id), r),
                              samples<std::uint16_t>(whole, ChannelId(id), r))
                        << "mask " << mask << " preserve " << preserve << " id " << id;
        }
    }
}

// A cancel before the walk leaves the colours unfiltered (the write-back
// copies the unfiltered working plane); progress ends with the stages closed.
TEST(PhotoFilterKernel, CancelAndProgress)
{
    const std::vector<std::uint8_t> v(100 * 100, 90);
    PixelPlane src = makePlane<std::uint8_t>(RGBMask, ISize(100, 100), {v, v, v});
    PixelPlane dst(src);
    ProgressData progress;
    // Set before the call, so the walk finds the cancel at once and the result does not depend on
    // timing.
    progress.cancel = true;
    ProcessPhotoFilter(src, dst, Filter(0, 50, false), Whole(src), &progress);
    // The destination began as a copy of the source, so this holds only if no filtered value was
    // written.
    EXPECT_EQ(samples<std::uint8_t>(dst, ChannelId_Red), v);
    // A cancelled run must close its stages too; otherwise progress data shared with a larger
    // operation would be left nested.
    EXPECT_EQ(progress.stageDepth(), 0);
    ProgressData running;
    ProcessPhotoFilter(src, dst, Filter(0, 50, false), Whole(src), &running);
    EXPECT_EQ(running.stageDepth(), 0);
    EXPECT_NEAR(running.value.load(), 1.0, 1e-9);
    // Shows that this colour does change when the filter runs, which gives the unchanged result of
    // the cancelled run its meaning.
    EXPECT_NE(samples<std::uint8_t>(dst, ChannelId_Red), v);
}

TEST(PhotoFilterAdjustment, SettingsAndEquality)
{
    SettingsMap store;
    Adjustment_PhotoFilter a;
    {
        SettingsGroupRW root(&store, QString());
        a.WriteParams(root);
    }
    // WriteParams was given the root, and the values are found one level down, in a group of the
    // adjustment's own name. ReadParams is likewise given the root.
    const SettingsGroupRO pf(&store, QStringLiteral("PhotoFilter"));
    EXPECT_EQ(pf.value(QStringLiteral("coef_lightness")).toInt(), 50);
    EXPECT_EQ(pf.value(QStringLiteral("filterColor")).toInt(), 0);
    EXPECT_FALSE(pf.value(QStringLiteral("preserve_luminosity")).toBool());
    EXPECT_TRUE(pf.value(QStringLiteral("_IsFilter")).toBool());
    // The colour is stored as text with fractional components. The default grey 128 is 128 / 255 =
    // 0.50196, once for each of the three.
    EXPECT_EQ(pf.value(QStringLiteral("color1")).toString().count(QStringLiteral("0.50196")), 3);
    Adjustment_PhotoFilter b;
    // Moved off its default, so the equality below can hold only if reading really overwrites the
    // density with the stored 50.
    b.params().coef_lightness = 7;
    b.ReadParams(SettingsGroupRO(&store, QString()));
    EXPECT_TRUE(a.IsEqual(b));

    struct ColourCase {
        const char* text;
        // Text that is no colour gives white, not the grey default that a missing key gives.
        QColor colour;
    } colours[] = {{"#FF8000", QColor(255, 128, 0)}, {"nonsense", QColor(255, 255, 255)}};
    for (const ColourCase& c : colours) {
        SettingsMap s;
        SettingsGroupRW(&s, QStringLiteral("PhotoFilter")).setValue(QStringLiteral("color1"), QString::fromLatin1(c.text));
        Adjustment_PhotoFilter r;
        r.ReadParams(SettingsGroupRO(&s, QString()));
        EXPECT_EQ(r.params().color1, c.colour) << c.text;
    }
    SettingsMap empty;
    Adjustment_PhotoFilter fromEmpty;
    // Missing keys reset a value to its default and do not keep the current one: 9 has to become
    // 0.
    fromEmpty.params().filterColor = 9;
    fromEmpty.ReadParams(SettingsGroupRO(&empty, QString()));
    EXPECT_TRUE(fromEmpty.IsEqual(Adjustment_PhotoFilter()));
    // Checked by number because the comparison above sets defaults against defaults and would pass
    // with any default colour.
    EXPECT_EQ(fromEmpty.params().color1, QColor(128, 128, 128));

    // The custom colour counts even while a built-in filter is used.
    Adjustment_PhotoFilter c;
    c.params().color1 = QColor(1, 2, 3);
    EXPECT_FALSE(c.IsEqual(a));
    // The clone is compared through the base class, so the check also covers the virtual route by
    // which an adjustment is handled without knowing its kind.
    Adjustment::ptr_t clone(static_cast<Adjustment*>(c.Clone()));
    EXPECT_TRUE(clone->IsEqual(c));
}

// Process hands the colour region of the change set to the kernel.
TEST(PhotoFilterAdjustment, ProcessUsesColourRegion)
{
    const std::vector<std::uint8_t> v(4, 255);
    PixelPlane plane = makePlane<std::uint8_t>(RGBMask, ISize(2, 2), {v, v, v});
    Adjustment_PhotoFilter adj;
    ChannelRegions changed;
    // Only the right column is marked as changed, which is samples 1 and 3 of the 2 x 2 plane.
    changed.add(RGBMask, IRect(1, 0, 2, 2));
    adj.Process(plane, plane, changed, 0, nullptr, nullptr);
    // With default settings white becomes 249, 207, 183, so green reads 207 in the marked column
    // and stays 255 in the other.
    EXPECT_EQ(samples<std::uint8_t>(plane, ChannelId_Green), (std::vector<std::uint8_t>{255, 207, 255, 207}));
}

} // namespace
