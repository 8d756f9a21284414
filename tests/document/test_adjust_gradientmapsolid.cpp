// The solid gradient map: the stop tables (merging near-coincident stops,
// evaluation with the 0.33 mid and the alternating ease), the kernel in
// Gray, RGB, CMYK, Lab and Indexed planes (stop colours against lcms2 on
// the working profiles, a two-stop map against ImageMagick's -clut), the
// settled cases without stops, the parameters in settings with hostile
// arrays, and the writes of a render through the adjustment layer's node.

#include "document/adjust/kernels/GradientMapCommon.h"
#include "document/adjust/kernels/GradientMapSolidKernel.h"
#include "document/adjust/kinds/GradientMapSolid.h"

#include "GradientMapTestSupport.h"

#include "cmm/LcmsProfiles.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/jobs/Progress.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <lcms2.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::DataStorage;
using namespace GradientMapTest;

// Opacity is a percentage. The two flags are independent, so one point can count as a colour stop,
// an opacity stop, both or neither.
GradientPoint stop(float position, QColor colour, int opacity = 100, bool colorOn = true, bool opacityOn = true)
{
    GradientPoint p;
    p.position = position;
    p.color = ColorExchange(colour);
    p.opacity = opacity;
    p.colorEnabled = colorOn;
    p.opacityEnabled = opacityOn;
    return p;
}

RectRegion regionOf(const IRect& r)
{
    RectRegion region;
    region.add(r);
    return region;
}

// Maps 8-bit gray values (alpha 255) of a Gray + Alpha plane.
std::vector<int> mapGrays(const GradientMapSolidParams& params, const std::vector<int>& grays)
{
    // Each pixel is a gray sample followed by an alpha sample, so the plane is as wide as the list
    // is long and the results sit at the even indices.
    const int n = int(grays.size());
    PixelPlane plane(0x2 | kAlpha, ChannelType_UInt8, ISize(n, 1));
    std::vector<std::uint8_t> px;
    for (int g : grays) {
        px.push_back(std::uint8_t(g));
        px.push_back(255);
    }
    setPixels(plane, px);
    // The output starts as a copy of the input, so a pixel the kernel skips comes back with its
    // own gray value.
    PixelPlane out = plane;
    ProcessGradientMapSolid(plane, out, regionOf(IRect(0, 0, n, 1)), params, nullptr);
    const auto got = pixels(out);
    std::vector<int> result;
    for (int i = 0; i < n; ++i)
        result.push_back(got[size_t(i) * 2]);
    return result;
}

// Every stop carries two components, i and 10 + i, so the test sees whether all components of a
// stop move together when an earlier one is dropped. The mids 0.1, 0.2, 0.3 belong to the gaps in
// order, which shows whose mid survives.
TEST(GradientMapSolid, MergeTable)
{
    struct Case {
        const char* name;
        std::vector<float> positions;
        std::vector<float> keptPositions;
        std::vector<float> keptValues; // the first component of each kept stop
        std::vector<float> keptMids;
    };
    // When stop 1 merges into stop 2, the gap from stop 0 to stop 2 keeps 0.2, the mid directly
    // before the later stop. In the third case 0.501f is stored as about 0.500999987, so its
    // distance from 0.5 is just under 0.001 and the two merge.
    const Case cases[] = {
        {"0.5 and 0.5005 merge into the later", {0.0f, 0.5f, 0.5005f, 1.0f}, {0.0f, 0.5005f, 1.0f}, {0, 2, 3},
         {0.2f, 0.3f}},
        {"0.5 and 0.502 stay apart", {0.0f, 0.5f, 0.502f}, {0.0f, 0.5f, 0.502f}, {0, 1, 2}, {0.1f, 0.2f}},
        {"0.5 and 0.501 merge (single-precision difference)", {0.5f, 0.501f}, {0.501f}, {1}, {}},
        {"three at one place", {0.2f, 0.2f, 0.2f, 0.9f}, {0.2f, 0.9f}, {2, 3}, {0.3f}},
        {"out of order is not sorted", {0.8f, 0.1f}, {0.8f, 0.1f}, {0, 1}, {0.1f}},
    };
    for (const Case& c : cases) {
        const int n = int(c.positions.size());
        std::vector<float> values, mids;
        for (int i = 0; i < n; ++i) {
            values.push_back(float(i));
            values.push_back(float(10 + i));
        }
        for (int i = 0; i + 1 < n; ++i)
            mids.push_back(0.1f * float(i + 1));
        // Sized for the case where nothing merges and all n stops are written.
        std::vector<float> outV(values.size()), outP(static_cast<size_t>(n)), outM(static_cast<size_t>(n));
        // Starts at an impossible value, so a count that is never written cannot match.
        int count = -1;
        MergeGradientStops(2, values.data(), c.positions.data(), mids.data(), n, outV.data(), outP.data(),
                           outM.data(), count);
        ASSERT_EQ(count, int(c.keptPositions.size())) << c.name;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(outP[size_t(i)], c.keptPositions[size_t(i)]) << c.name;
            EXPECT_EQ(outV[size_t(i) * 2], c.keptValues[size_t(i)]) << c.name;
            EXPECT_EQ(outV[size_t(i) * 2 + 1], c.keptValues[size_t(i)] + 10) << c.name;
        }
        // The expected mids are literals while the inputs were computed as 0.1f * (i + 1), which
        // may differ in the last bit, hence the tolerant comparison. There is one mid fewer than
        // there are stops.
        for (int i = 0; i + 1 < count; ++i)
            EXPECT_FLOAT_EQ(outM[size_t(i)], c.keptMids[size_t(i)]) << c.name;
    }
    // With no stops the null arrays must not be read, and the count must still be overwritten with
    // 0.
    int count = 7;
    MergeGradientStops(1, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, count);
    EXPECT_EQ(count, 0);
}

TEST(GradientMapSolid, EvaluateTable)
{
    const float p2[] = {0.0f, 1.0f}, v2[] = {0.0f, 1.0f}, m2[] = {0.33f};
    // The smoothness h bends the curve on either side of the mid but never moves the mid itself,
    // so the result here is the same for each h.
    for (float h : {0.0f, 0.25f, 0.5f, 1.0f}) {
        float r = -1;
        EvaluateGradientStops(p2, v2, m2, 1, 2, &r, 0.33f, h);
        EXPECT_FLOAT_EQ(r, 0.5f) << "the mid is the half-way mix, h " << h;
    }
    float r = -1;
    EvaluateGradientStops(p2, v2, m2, 1, 2, &r, 0.5f, 0.5f);
    // With h = 0 the result would be (0.5 - 0.33) / 0.67 * 0.5 + 0.5 = 0.62687; the ease raises it
    // to 0.65654.
    EXPECT_NEAR(r, 0.65654f, 1e-5f);
    // Keys outside the stops take the value of the nearer end stop exactly and are not
    // extrapolated.
    EvaluateGradientStops(p2, v2, m2, 1, 2, &r, -3.0f, 0.5f);
    EXPECT_EQ(r, 0.0f);
    EvaluateGradientStops(p2, v2, m2, 1, 2, &r, 7.0f, 0.5f);
    EXPECT_EQ(r, 1.0f);
    EvaluateGradientStops(p2, v2, m2, 1, 2, &r, std::nanf(""), 0.5f);
    EXPECT_FALSE(std::isnan(r)) << "a NaN key lands on a stop's value";
    // A single stop fills the whole range, so its value is returned even for a key well away from
    // its position.
    const float one[] = {0.25f};
    EvaluateGradientStops(p2, one, m2, 1, 1, &r, 0.9f, 0.5f);
    EXPECT_EQ(r, 0.25f);
    // h = 0: linear with the break at the mid.
    EvaluateGradientStops(p2, v2, m2, 1, 2, &r, 0.165f, 0.0f);
    // The key 0.165 is half of 0.33, so it gets half of the first half of the mix: 0.165 / 0.33 *
    // 0.5 = 0.25.
    EXPECT_FLOAT_EQ(r, 0.25f);
    EvaluateGradientStops(p2, v2, m2, 1, 2, &r, 0.665f, 0.0f);
    // The second half starts at the mid: (0.665 - 0.33) / 0.67 * 0.5 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(r, 0.75f);
}

TEST(GradientMapSolid, GrayTables)
{
    GradientMapSolidParams defaults;
    // The mid lies at 0.33 * 255 = 84.15, so the half-way gray is crossed between inputs 84 and
    // 85, which give 127 and 128.
    EXPECT_EQ(mapGrays(defaults, {0, 32, 64, 84, 85, 128, 192, 255}),
              (std::vector<int>{0, 36, 89, 127, 128, 167, 220, 255}));
    GradientMapSolidParams linear;
    linear.Smoothness = 0.0f;
    // These values show that 8-bit results are cut, not rounded. Input 192 gives (0.75294 - 0.33)
    // / 0.67 * 0.5 + 0.5 = 0.81563, which is 207.98 of 255 and is stored as 207. Likewise input 64
    // gives 96.97 and is stored as 96.
    EXPECT_EQ(mapGrays(linear, {32, 64, 128, 192}), (std::vector<int>{48, 96, 160, 207}));
    GradientMapSolidParams three;
    three.Gradient.points = {stop(0.0f, Qt::black), stop(0.5f, Qt::white), stop(1.0f, Qt::black)};
    // The peak is at 127.5, so input 128 is already just past it in the falling gap and gives 252.
    // Each gap has its own mid, which is why 64 and 192 do not mirror each other.
    EXPECT_EQ(mapGrays(three, {64, 100, 128, 160, 192, 255}), (std::vector<int>{167, 225, 252, 149, 101, 0}));
}

TEST(GradientMapSolid, RgbKeyIsLuminanceAndFloatIsClamped)
{
    GradientMapSolidParams p;
    p.Smoothness = 0.0f;
    p.Gradient.points = {stop(0.0f, QColor(0, 0, 0)), stop(1.0f, QColor(255, 128, 0))};
    PixelPlane plane(kRGBA, ChannelType_Float, ISize(3, 1));
    // The three pixels are pure red, a gray above 1, and a colour with a negative red and an alpha
    // of 2. Float samples may lie outside 0..1, so the key has to be limited before the lookup.
    setPixels<float>(plane, {1.0f, 0.0f, 0.0f, 0.5f, 3.0f, 3.0f, 3.0f, 1.0f, -1.0f, 0.2f, 0.2f, 2.0f});
    PixelPlane out = plane;
    ProcessGradientMapSolid(plane, out, regionOf(IRect(0, 0, 3, 1)), p, nullptr);
    const auto got = pixels<float>(out);
    float want[3];
    const float positions[] = {0.0f, 1.0f}, mids[] = {0.33f};
    const QColor end(255, 128, 0);
    // The components of a stop lie next to each other, three for black and then three for the end
    // colour, in the layout that EvaluateGradientStops expects for a component count of 3.
    const float values[] = {0, 0, 0, float(end.redF()), float(end.greenF()), float(end.blueF())};
    // The key of red is 0.299, just below the mid, so the mix is 0.299 / 0.33 * 0.5 = 0.453. The
    // last argument is 0 because Smoothness is 0 above.
    EvaluateGradientStops(positions, values, mids, 3, 2, want, Luminance(1.0f, 0.0f, 0.0f), 0.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(got[size_t(k)], want[k]) << "red maps at 0.299";
    EXPECT_EQ(got[3], 0.5f);
    EXPECT_EQ(got[4], 1.0f) << "above 1 takes the last stop";
    EXPECT_FLOAT_EQ(got[5], float(end.greenF()));
    EXPECT_EQ(got[11], 2.0f) << "alpha that is not scaled is left as it was";
}

// Stop colours in CMYK and Lab planes against lcms2 on the working
// profiles (2 levels of 8 bits); the CMYK key of full black is 0, of no ink
// 1; Indexed passes unchanged.
TEST(GradientMapSolid, CmykAndLabStopsMatchLcms2)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    const IccTest::LcmsProfile rgb = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_RGB)->ToByteArray());
    const IccTest::LcmsProfile cmyk = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_CMYK)->ToByteArray());
    const IccTest::LcmsProfile lab = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_LAB)->ToByteArray());
    ASSERT_TRUE(rgb && cmyk && lab);
    const QColor low(200, 40, 90), high(30, 220, 160);
    GradientMapSolidParams p;
    p.Gradient.points = {stop(0.0f, low), stop(1.0f, high)};
    // Converts one 8-bit colour from the working RGB profile to the given one. The caller supplies
    // the room for the result: four doubles for CMYK, three for Lab.
    auto lcms = [&](const IccTest::LcmsProfile& to, cmsUInt32Number type, const QColor& c, double* out) {
        const IccTest::LcmsTransform t(
            cmsCreateTransform(rgb.get(), TYPE_RGB_8, to.get(), type, INTENT_PERCEPTUAL, 0));
        ASSERT_TRUE(t);
        const std::uint8_t in[3] = {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
        cmsDoTransform(t.get(), in, out, 1);
    };
    {
        PixelPlane plane(0x1e0 | kAlpha, ChannelType_UInt8, ISize(2, 1));
        // The first pixel has full black together with other inks and must still get the key 0, so
        // it takes the low colour. The second has no ink and takes the high one.
        setPixels(plane, {10, 200, 30, 255, 255, 0, 0, 0, 0, 255});
        PixelPlane out = plane;
        ProcessGradientMapSolid(plane, out, regionOf(IRect(0, 0, 2, 1)), p, nullptr);
        const auto got = pixels(out);
        double lowInk[4], highInk[4];
        lcms(cmyk, TYPE_CMYK_DBL, low, lowInk);
        lcms(cmyk, TYPE_CMYK_DBL, high, highInk);
        for (int k = 0; k < 4; ++k) {
            // lcms2 gives CMYK doubles as percentages, so 2.55 brings them to the 8-bit scale: 40
            // percent is 102.
            EXPECT_NEAR(got[size_t(k)], lowInk[k] * 2.55, 2.0) << "full black: key 0, ink " << k;
            EXPECT_NEAR(got[size_t(5 + k)], highInk[k] * 2.55, 2.0) << "no ink: key 1, ink " << k;
        }
    }
    {
        PixelPlane plane(0xe00 | kAlpha, ChannelType_Float, ISize(2, 1));
        // The first pixel has a and b far from the middle, so it reaches the low stop only if L
        // alone forms the key.
        setPixels<float>(plane, {0.0f, 0.9f, 0.1f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f});
        PixelPlane out = plane;
        ProcessGradientMapSolid(plane, out, regionOf(IRect(0, 0, 2, 1)), p, nullptr);
        const auto got = pixels<float>(out);
        double lowLab[3], highLab[3];
        lcms(lab, TYPE_Lab_DBL, low, lowLab);
        lcms(lab, TYPE_Lab_DBL, high, highLab);
        EXPECT_NEAR(got[0] * 100.0, lowLab[0], 200.0 / 255.0);
        // Undoes the float encoding of a and b, where 0 is stored as 128 / 255. A tolerance of 2.0
        // is two 8-bit levels, and the 200 / 255 used for L is the same two levels on its scale of
        // 100.
        EXPECT_NEAR(got[1] * 255.0 - 128.0, lowLab[1], 2.0);
        EXPECT_NEAR(got[2] * 255.0 - 128.0, lowLab[2], 2.0);
        EXPECT_NEAR(got[4] * 100.0, highLab[0], 200.0 / 255.0);
        EXPECT_NEAR(got[5] * 255.0 - 128.0, highLab[1], 2.0);
        EXPECT_NEAR(got[6] * 255.0 - 128.0, highLab[2], 2.0);
    }
    {
        PixelPlane plane(0x1000 | kAlpha, ChannelType_UInt16, ISize(2, 1));
        setPixels<std::uint16_t>(plane, {7, 65535, 300, 1});
        // A new plane rather than a copy, so equal samples show that the kernel wrote them. The
        // alpha samples 65535 and 1 must come through as well.
        PixelPlane out(0x1000 | kAlpha, ChannelType_UInt16, ISize(2, 1));
        ProcessGradientMapSolid(plane, out, regionOf(IRect(0, 0, 2, 1)), p, nullptr);
        EXPECT_EQ(pixels<std::uint16_t>(out), pixels<std::uint16_t>(plane));
    }
}

TEST(GradientMapSolid, StoplessAndOpacityCases)
{
    PixelPlane plane(kRGBA, ChannelType_UInt8, ISize(2, 1));
    setPixels(plane, {10, 20, 30, 200, 250, 240, 230, 100});
    const RectRegion all = regionOf(IRect(0, 0, 2, 1));
    {
        GradientMapSolidParams p;
        // Both points still carry opacities and UseAlpha is on, yet without a colour stop even
        // alpha has to stay as in the source.
        p.Gradient.points = {stop(0.0f, Qt::red, 100, false), stop(1.0f, Qt::blue, 50, false)};
        p.UseAlpha = true;
        PixelPlane out(kRGBA, ChannelType_UInt8, ISize(2, 1));
        ProcessGradientMapSolid(plane, out, all, p, nullptr);
        EXPECT_EQ(pixels(out), pixels(plane)) << "no colour stop: the source as it is";
    }
    {
        GradientMapSolidParams p;
        // The opacity of 30 would change alpha from 200 to about 60 if the disabled opacity stops
        // were still used.
        p.Gradient.points = {stop(0.0f, Qt::black, 30, true, false), stop(1.0f, Qt::white, 30, true, false)};
        p.UseAlpha = true;
        PixelPlane out = plane;
        ProcessGradientMapSolid(plane, out, all, p, nullptr);
        const auto got = pixels(out);
        EXPECT_EQ(got[3], 200) << "no opacity stop: alpha unscaled";
        EXPECT_EQ(got[7], 100);
    }
    for (const int opacity : {100, 50}) {
        GradientMapSolidParams p;
        p.Gradient.points = {stop(0.0f, Qt::black, opacity), stop(1.0f, Qt::white, opacity)};
        p.UseAlpha = true;
        PixelPlane out = plane;
        ProcessGradientMapSolid(plane, out, all, p, nullptr);
        const auto got = pixels(out);
        // The expected value repeats the calculation in single precision and cuts it with int().
        // For opacity 50 the exact product is 100, and a rounding error below it would become 99,
        // so a written-out number could be wrong.
        EXPECT_EQ(got[3], int(200.0f / 255.0f * (float(opacity) * 0.01f) * 255.0f)) << opacity;
    }
    {
        ProgressData cancelled;
        cancelled.cancel = true;
        // The output is a new plane that differs from the source, so a kernel that went on after
        // the cancel would show in the comparison.
        PixelPlane out(kRGBA, ChannelType_UInt8, ISize(2, 1));
        const auto before = pixels(out);
        ProcessGradientMapSolid(plane, out, all, GradientMapSolidParams(), &cancelled);
        EXPECT_EQ(pixels(out), before);
        ProcessGradientMapSolid(plane, out, RectRegion(), GradientMapSolidParams(), nullptr);
        EXPECT_EQ(pixels(out), before);
    }
}

// A two-stop map of a gray ramp against ImageMagick's -clut. With
// Smoothness 0 the map is piecewise linear with its break at 0.33, so a
// 101-entry table (the break on an entry) drawn from the two colours, which
// -clut interpolates linearly, gives the same ramp within rounding.
TEST(GradientMapSolid, TwoStopRampMatchesImageMagickClut)
{
    // Holds the images passed to and from the external program and removes them when the test
    // ends, so it has to live longer than the process declared below.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QColor a(20, 200, 60), b(240, 30, 180);
    // The ramp: 256 x 1, gray v at x = v.
    QImage ramp(256, 1, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x)
        ramp.setPixel(x, 0, qRgb(x, x, x));
    ASSERT_TRUE(ramp.save(dir.filePath(QStringLiteral("ramp.png"))));
    // With 101 entries the step is 0.01, so entry 33 falls on the break exactly. With 256 entries
    // the break would lie between two entries and the linear interpolation would cut the corner.
    QImage clut(101, 1, QImage::Format_RGB32);
    for (int i = 0; i <= 100; ++i) {
        const double g = i / 100.0;
        // Turns the key into the share of the second colour. Entry 33 gives 0.5 from either
        // branch, and entry 66 gives 0.33 / 0.67 * 0.5 + 0.5 = 0.746.
        const double x = g <= 0.33 ? g / 0.33 * 0.5 : (g - 0.33) / 0.67 * 0.5 + 0.5;
        auto mix = [&](int u, int v) { return int(std::lround(u + (v - u) * x)); };
        clut.setPixel(i, 0, qRgb(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())));
    }
    ASSERT_TRUE(clut.save(dir.filePath(QStringLiteral("clut.png"))));
    QProcess convert;
    convert.setWorkingDirectory(dir.path());
    convert.start(QStringLiteral("convert"), {QStringLiteral("ramp.png"), QStringLiteral("clut.png"),
                                              QStringLiteral("-interpolate"), QStringLiteral("bilinear"),
                                              QStringLiteral("-clut"), QStringLiteral("-depth"), QStringLiteral("8"),
                                              QStringLiteral("out.png")});
    // Also false when the program cannot be started, so this test fails rather than skips where
    // the convert command is not installed.
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    // The PNG may come back in another pixel format, such as an indexed one; the conversion gives
    // the comparison plain RGB values.
    const QImage im = QImage(dir.filePath(QStringLiteral("out.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(im.width(), 256);

    GradientMapSolidParams p;
    p.Smoothness = 0.0f;
    p.Gradient.points = {stop(0.0f, a), stop(1.0f, b)};
    PixelPlane plane(kRGBA, ChannelType_UInt8, ISize(256, 1));
    std::vector<std::uint8_t> px;
    for (int v = 0; v < 256; ++v)
        px.insert(px.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255});
    setPixels(plane, px);
    PixelPlane out = plane;
    ProcessGradientMapSolid(plane, out, regionOf(IRect(0, 0, 256, 1)), p, nullptr);
    const auto got = pixels(out);
    for (int v = 0; v < 256; ++v) {
        const QRgb want = im.pixel(v, 0);
        // The table entries are rounded and then interpolated, while the kernel cuts its result to
        // 8 bits, so the two can differ by a level without the curve being different.
        EXPECT_NEAR(got[size_t(v) * 4], qRed(want), 2) << v;
        EXPECT_NEAR(got[size_t(v) * 4 + 1], qGreen(want), 2) << v;
        EXPECT_NEAR(got[size_t(v) * 4 + 2], qBlue(want), 2) << v;
    }
}

TEST(GradientMapSolid, ParametersRoundTripAndCompare)
{
    SettingsMap store;
    SettingsGroupRW root(&store, QStringLiteral("Layer"));
    Adjustment_GradientMapSolid a;
    a.params.Smoothness = 37.0f;
    a.params.UseAlpha = true;
    a.params.Gradient.smooth = 12;
    // The positions 0.7, 0.2, 0.95 are deliberately unsorted and the flags are mixed, so sorting
    // the points or swapping the two flags on the way through the store would be noticed.
    a.params.Gradient.points = {stop(0.7f, QColor(255, 0, 0), 40, true, false), stop(0.2f, QColor(0, 0, 255)),
                                stop(0.95f, QColor(10, 20, 30), 0, false, true)};
    a.WriteParams(root);
    // The stops are an array directly under the caller's group, beside the GradientMapSolid group
    // that holds the gradient's smoothness, not inside it.
    EXPECT_EQ(store.value(QStringLiteral("Layer/gradientsPoints/size")).toInt(), 3);
    EXPECT_TRUE(store.contains(QStringLiteral("Layer/GradientMapSolid/GradientSmooth")));
    Adjustment_GradientMapSolid b;
    b.ReadParams(root);
    EXPECT_TRUE(b.IsEqual(a));
    ASSERT_EQ(b.params.Gradient.points.size(), 3u);
    EXPECT_EQ(b.params.Gradient.points[0].position, 0.7f) << "stored order kept";
    EXPECT_EQ(b.params.Gradient.smooth, 12);

    Adjustment_GradientMapSolid c;
    c.params = a.params;
    // Smoothness gets no generous tolerance: a difference of 0.0001 already makes the adjustments
    // unequal.
    c.params.Smoothness = 37.0001f;
    EXPECT_FALSE(c.IsEqual(a));
    // Resets the copy, so each comparison below depends only on the change made just before it.
    c.params = a.params;
    c.params.Gradient.points[1].position += 0.0000005f;
    c.params.Gradient.points[1].color.values[3] = 0.25f;
    EXPECT_TRUE(c.IsEqual(a)) << "positions within 1e-6, alpha ignored";
    c.params.Gradient.points[1].opacity = 99;
    EXPECT_FALSE(c.IsEqual(a));
}

TEST(GradientMapSolid, HostileStopArrays)
{
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    Adjustment_GradientMapSolid a;
    // A default adjustment has stops and maps black to white, but reading a store without the
    // array removes them, while the two smoothness values fall back to 100.
    a.ReadParams(root);
    EXPECT_TRUE(a.params.Gradient.points.empty()) << "no array, no stops";
    EXPECT_EQ(a.params.Smoothness, 100.0f);
    EXPECT_EQ(a.params.Gradient.smooth, 100);

    // A size of two thousand million over two elements, one without keys,
    // and a left-over element beyond the size.
    store.setValue(QStringLiteral("gradientsPoints/size"), 2000000000);
    // Element numbers start at 1. Element 1 has no opacity key, and element 7 has nothing but a
    // position.
    store.setValue(QStringLiteral("gradientsPoints/1/position"), 0.25f);
    store.setValue(QStringLiteral("gradientsPoints/1/color"), QStringLiteral("RGB(1/0/0)"));
    store.setValue(QStringLiteral("gradientsPoints/1/colorEnabled"), true);
    store.setValue(QStringLiteral("gradientsPoints/7/position"), 0.5f);
    const auto started = std::chrono::steady_clock::now();
    a.ReadParams(root);
    // The limit shows that reading goes over the elements present and not up to the stored size;
    // two thousand million steps or an allocation of that length would take far longer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // The absent numbers 2 to 6 produce no stops, so element 7 becomes the second point.
    ASSERT_EQ(a.params.Gradient.points.size(), 2u);
    EXPECT_EQ(a.params.Gradient.points[0].position, 0.25f);
    EXPECT_TRUE(a.params.Gradient.points[0].color.IsEqual(ColorExchange(QColor(255, 0, 0)), true));
    // Missing keys read as zero, false and black rather than as the values that stop() uses by
    // default.
    EXPECT_EQ(a.params.Gradient.points[1].opacity, 0);
    EXPECT_FALSE(a.params.Gradient.points[1].colorEnabled);
    EXPECT_TRUE(a.params.Gradient.points[1].color.IsEqual(ColorExchange(QColor(0, 0, 0)), true));

    store.setValue(QStringLiteral("gradientsPoints/size"), 3);
    store.setValue(QStringLiteral("gradientsPoints/9/position"), 0.5f);
    a.ReadParams(root);
    // With the size at 3, elements 7 and 9 lie beyond it and only element 1 is left.
    EXPECT_EQ(a.params.Gradient.points.size(), 1u) << "elements beyond the size are left-overs";

    SettingsMap many;
    SettingsGroupRW manyRoot(&many, QString());
    many.setValue(QStringLiteral("gradientsPoints/size"), 1100);
    // More elements than MaxStops allows, so the reader has to cut the list without failing.
    for (int i = 1; i <= 1100; ++i)
        many.setValue(QStringLiteral("gradientsPoints/%1/position").arg(i), float(i) / 1100.0f);
    a.ReadParams(manyRoot);
    ASSERT_EQ(int(a.params.Gradient.points.size()), Adjustment_GradientMapSolid::MaxStops);
    // Index 9 must hold element 10. In text order the keys would run 1, 10, 100, 1000, 1001 and so
    // on, and element 1006 would be in this place.
    EXPECT_EQ(a.params.Gradient.points[9].position, 10.0f / 1100.0f) << "numeric, not text, order";
}

TEST(GradientMapSolid, ARenderThroughTheNodeWritesOnlyTheChangedRectangles)
{
    Adjustment_GradientMapSolid* adj = new Adjustment_GradientMapSolid;
    adj->params.UseAlpha = true;
    // The three opacities differ and UseAlpha is on, so the render changes alpha along with the
    // colours and both are part of what the helper checks.
    adj->params.Gradient.points = {stop(0.0f, QColor(200, 10, 10), 40), stop(0.6f, QColor(0, 90, 255), 90),
                                   stop(1.0f, QColor(255, 255, 0), 70)};
    expectOnlyChangedRectanglesRewritten(Adjustment::ptr_t(adj));
}

} // namespace
