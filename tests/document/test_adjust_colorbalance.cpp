// Color Balance: the kernel against a numpy evaluation of its formulas
// (exact, both luminosity modes, RGB, CMYK and Lab, every sample type), 8-bit
// RGB also against OpenCV's cv::LUT of the per-channel transfer, the worked
// examples, the tonal weights, and the adjustment's settings and plane
// handling.

#include "AdjustKernelTestSupport.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/ColorBalanceKernel.h"
#include "document/adjust/kinds/ColorBalance.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QFile>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <array>
#include <sstream>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace AdjustKernelTest;

namespace {

// One bit per channel, in consecutive runs: bits 2 to 4, 5 to 8 and 9 to 11. They have to agree
// with the bits channelBit() gives, since both kinds are combined in one mask below.
constexpr std::uint32_t RGBMask = 0x1cu, CMYKMask = 0x1e0u, LabMask = 0xe00u;
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

// Fills the record from nine numbers: shadows, midtones, highlights, and within each range
// Cyan_Red, Magenta_Green, Yellow_Blue. The index is 3 * range + axis, so a lone 100 at index 3 is
// Midtones_Cyan_Red. Values are passed on unclamped, which lets tests go beyond 100.
ColorBalanceParams Shifts(std::array<int, 9> v, bool preserve)
{
    ColorBalanceParams p;
    p.Shadows_Cyan_Red = v[0], p.Shadows_Magenta_Green = v[1], p.Shadows_Yellow_Blue = v[2];
    p.Midtones_Cyan_Red = v[3], p.Midtones_Magenta_Green = v[4], p.Midtones_Yellow_Blue = v[5];
    p.Highlights_Cyan_Red = v[6], p.Highlights_Magenta_Green = v[7], p.Highlights_Yellow_Blue = v[8];
    p.Preserve_Luminocity = preserve;
    return p;
}

RectRegion Whole(const PixelPlane& p)
{
    RectRegion r;
    r.assign(p.rect());
    return r;
}

// Processes a single pixel in place and returns its channels in the order of idsOf(). The mask
// must name exactly three channels, so CMYK does not fit. Results are int because gtest would
// print std::uint8_t values as characters.
std::array<int, 3> Pixel8(std::uint32_t mask, const ColorBalanceParams& params, std::array<int, 3> in)
{
    PixelPlane plane = makePlane<std::uint8_t>(
        mask, ISize(1, 1), {{std::uint8_t(in[0])}, {std::uint8_t(in[1])}, {std::uint8_t(in[2])}});
    ProcessColorBalance(plane, plane, Whole(plane), nullptr, params);
    const std::vector<int> ids = idsOf(mask);
    return {samples<std::uint8_t>(plane, ChannelId(ids[0]))[0], samples<std::uint8_t>(plane, ChannelId(ids[1]))[0],
            samples<std::uint8_t>(plane, ChannelId(ids[2]))[0]};
}

// The first two rows differ only in the preserve flag: without it red alone moves, with it all
// three channels do. In the last row B drops although its own value is 128, a midtone. The shadows
// shift applies because L is 40, and 40 / 255 = 0.157 lies where the shadows weight is 1. So in
// Lab the range is chosen by L, not by the channel being changed.
TEST(ColorBalanceKernel, WorkedExamples)
{
    struct Case {
        std::uint32_t mask;
        std::array<int, 9> shifts;
        bool preserve;
        std::array<int, 3> in, out;
    } cases[] = {
        {RGBMask, {0, 0, 0, 100, 0, 0, 0, 0, 0}, false, {128, 128, 128}, {177, 128, 128}},
        {RGBMask, {0, 0, 0, 100, 0, 0, 0, 0, 0}, true, {128, 128, 128}, {156, 96, 96}},
        {RGBMask, {-100, 0, 0, 0, 0, 0, 0, 0, 0}, false, {102, 60, 200}, {0, 60, 200}},
        {RGBMask, {0, 0, 0, 0, 0, 0, 100, 0, 0}, false, {50, 50, 50}, {113, 50, 50}},
        {RGBMask, {0, 0, 0, 0, 0, 0, 100, 0, 0}, false, {153, 9, 9}, {255, 9, 9}},
        {RGBMask, {100, 0, 0, 0, 0, 0, 0, 0, 0}, false, {25, 128, 230}, {57, 128, 230}},
        {RGBMask, {100, 0, 0, 0, 0, 0, 0, 0, 0}, true, {25, 128, 230}, {25, 43, 213}},
        {LabMask, {0, 0, 0, 0, 100, 0, 0, 0, 0}, false, {128, 128, 128}, {128, 185, 128}},
        {LabMask, {0, 0, -100, 0, 0, 0, 0, 0, 0}, false, {40, 128, 128}, {40, 128, 64}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixel8(c.mask, Shifts(c.shifts, c.preserve), c.in), c.out)
            << "mask " << c.mask << " preserve " << c.preserve << " in " << c.in[0] << "," << c.in[1] << ","
            << c.in[2];
}

// Whole 8-bit ranges: the shadows black point 0.4 and the preserving
// threshold (black point 0.8 lowered to a white point just below 0.2).
TEST(ColorBalanceKernel, BlackPointsAndThreshold)
{
    // 0.4 * 255 = 102, so 102 is the last value that must come out black; larger ones are not
    // checked for this record.
    const ColorBalanceParams shadows = Shifts({-100, 0, 0, 0, 0, 0, 0, 0, 0}, false);
    const ColorBalanceParams threshold = Shifts({-100, 100, 0, 0, 0, 0, 100, -100, 0}, true);
    // In the threshold record the step falls between 50 and 51. 51 / 255 is 0.2, already above the
    // white point, while 50 / 255 = 0.196 still gives 0. No value in between may appear.
    for (int v = 0; v < 256; ++v) {
        // Adding 0.5 and truncating rounds half up, as the kernel does for 8 bits.
        const int r = ColorBalanceTransfer(shadows, 0, float(v) / 255.0f) * 255.0f + 0.5f;
        if (v <= 102)
            EXPECT_EQ(r, 0) << v;
        const std::array<int, 3> t = Pixel8(RGBMask, threshold, {v, 0, 0});
        EXPECT_EQ(t[0], v <= 50 ? 0 : 255) << v;
    }
}

// Each range has a plateau of 1: shadows up to 0.25, midtones from 0.4 to 0.6, highlights from
// 0.75. Between plateaus two neighbours cross over and meet at 0.5 halfway, for example at (0.25 +
// 0.4) / 2 = 0.325. A tolerance of 0 asks for the exact value; only the halfway points get some
// slack.
TEST(ColorBalanceKernel, TonalWeights)
{
    struct Case {
        float L, s, m, h, tol;
    } cases[] = {
        {0.0f, 1, 0, 0, 0},     {0.25f, 1, 0, 0, 0},     {0.325f, 0.5f, 0.5f, 0, 1e-5f},
        {0.4f, 0, 1, 0, 0},     {0.5f, 0, 1, 0, 0},      {0.6f, 0, 1, 0, 0},
        {0.675f, 0, 0.5f, 0.5f, 1e-5f}, {0.75f, 0, 0, 1, 0}, {1.0f, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ShadowsWeight(c.L), c.s, c.tol) << c.L;
        EXPECT_NEAR(MidtonesWeight(c.L), c.m, c.tol) << c.L;
        EXPECT_NEAR(HighlightsWeight(c.L), c.h, c.tol) << c.L;
    }
    // The falloffs of neighbouring ranges add up to 1.
    for (float L = 0.25f; L <= 0.75f; L += 0.01f)
        EXPECT_NEAR(ShadowsWeight(L) + MidtonesWeight(L) + HighlightsWeight(L), 1.0f, 1e-5f) << L;
    // The first argument's sign selects where the bump lies: 0.125 is reached at 0.1 for a
    // positive shift and at 0.6 for a negative one. The worked example from 25 to 57 agrees: 25 /
    // 255 = 0.098, plus 0.125 is 0.223, and times 255 that rounds to 57.
    EXPECT_FLOAT_EQ(CosineBump(1.0f, 0.1f), 0.125f);
    EXPECT_FLOAT_EQ(CosineBump(-1.0f, 0.6f), 0.125f);
    EXPECT_NEAR(CosineBump(-1.0f, 1.0f), 0.0f, 1e-7f);
    // The parabolic bump has its top at 1 instead, at 0.25 for a positive sign and at 0.5 for a
    // negative one.
    EXPECT_EQ(ParabolicBump(1.0f, 0.25f), 1.0f);
    EXPECT_EQ(ParabolicBump(-1.0f, 0.5f), 1.0f);
    EXPECT_EQ(ParabolicBump(1.0f, 1.0f), 0.0f);
}

// numpy: every model and type, both modes, over two rectangles crossing
// tile edges; outside them nothing changes.
struct Job {
    // The model's name as the oracle reads it; it must match the mask beside it, which the kernel
    // goes by.
    const char* model;
    std::uint32_t mask;
    ColorBalanceParams params;
};

// Six sets of shifts, each with and without preserving, for three models: 36 jobs. The first set
// is the identity and the third is the threshold record used above. The last goes far beyond 100
// either way, where the kernel and the oracle must still agree on the result.
std::vector<Job> Jobs()
{
    std::vector<Job> jobs;
    const std::array<int, 9> sets[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},        {30, -50, 70, -20, 80, -100, 45, 10, -60},
        {-100, 100, 0, 0, 0, 0, 100, -100, 0}, {100, 100, 100, 100, 100, 100, 100, 100, 100},
        {-37, 12, 99, 64, -64, 3, -100, -5, 55}, {250, -300, 0, 0, 1000, -200, 0, 0, 0},
    };
    for (const auto& s : sets)
        for (bool preserve : {false, true}) {
            jobs.push_back({"rgb", RGBMask, Shifts(s, preserve)});
            jobs.push_back({"cmyk", CMYKMask, Shifts(s, preserve)});
            jobs.push_back({"lab", LabMask, Shifts(s, preserve)});
        }
    return jobs;
}

// Works in two passes around a single Python run. The first processes every job and writes one
// input line for it; the second reads the answers back, one line per pixel and then "end" for each
// job. Both passes must visit jobs, rectangles, rows, columns and channels in the same order,
// because the answers carry no coordinates.
template <class T>
void CheckAgainstNumpy()
{
    // Full scale of the sample type, sent along because the samples go out as plain floats that do
    // not tell their range.
    constexpr float Max = std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
    const ISize size(70, 67);
    RectRegion region;
    // The first rectangle crosses the tile edges at x = 64 and y = 64, the second the one at y =
    // 64. Together they hold 10 * 12 + 6 * 64 = 504 pixels for each job.
    region.add(IRect(60, 55, 70, 67));
    region.add(IRect(0, 3, 6, 67));
    std::mt19937 rng(5);
    const std::vector<Job> jobs = Jobs();
    std::string input;
    std::vector<PixelPlane> sources, results;
    for (const Job& job : jobs) {
        const std::vector<int> ids = idsOf(job.mask);
        std::vector<std::vector<T>> data;
        for (size_t k = 0; k < ids.size(); ++k) {
            data.push_back(randomSamples<T>(rng, size_t(size.width) * size.height));
            if constexpr (std::is_same_v<T, float>)
                data.back()[3] = 1.5f, data.back()[4] = -0.25f;
        }
        PixelPlane src = makePlane<T>(job.mask, size, data);
        // Starting as a copy of the source lets the check outside the region compare the two
        // planes directly.
        PixelPlane dst(src);
        ProcessColorBalance(src, dst, region, nullptr, job.params);
        const ColorBalanceParams& p = job.params;
        std::ostringstream line;
        // The line holds the model, the preserve flag, the nine shifts in record order, full
        // scale, the pixel count and then the samples. Floats travel as bit patterns, so no
        // decimal conversion can round them.
        line << job.model << ' ' << p.Preserve_Luminocity << ' ' << p.Shadows_Cyan_Red << ' '
             << p.Shadows_Magenta_Green << ' ' << p.Shadows_Yellow_Blue << ' ' << p.Midtones_Cyan_Red << ' '
             << p.Midtones_Magenta_Green << ' ' << p.Midtones_Yellow_Blue << ' ' << p.Highlights_Cyan_Red << ' '
             << p.Highlights_Magenta_Green << ' ' << p.Highlights_Yellow_Blue << ' ' << floatBits(Max);
        size_t count = 0;
        // The count stands before the samples in the line but is known only after the walk, so the
        // samples are gathered in a stream of their own.
        std::ostringstream values;
        for (const IRect& r : region)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x, ++count)
                    for (size_t k = 0; k < ids.size(); ++k)
                        values << ' ' << floatBits(float(data[k][size_t(y * size.width + x)]));
        line << ' ' << count << values.str() << '\n';
        input += line.str();
        sources.push_back(src);
        results.push_back(dst);
    }
    QFile script(QStringLiteral(ILVEX_ADJUST_ORACLES "/colorbalance_oracle.py"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // The byte array returned by readAll() is a temporary that lives to the end of this statement.
    // The pointer therefore stays valid while runPython() runs, but must not be kept for later.
    const std::vector<std::string> lines = runPython(script.readAll().constData(), input);
    // The next unread answer line, carried across all jobs.
    size_t at = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        const Job& job = jobs[j];
        SCOPED_TRACE(std::string(job.model) + " job " + std::to_string(j));
        const std::vector<int> ids = idsOf(job.mask);
        std::vector<std::vector<T>> out, before;
        for (int id : ids) {
            out.push_back(samples<T>(results[j], ChannelId(id)));
            before.push_back(samples<T>(sources[j], ChannelId(id)));
        }
        int mismatches = 0;
        for (const IRect& r : region)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    // Checked before the access, so an oracle that stopped early ends the test
                    // instead of indexing past the vector.
                    ASSERT_LT(at, lines.size());
                    std::istringstream px(lines[at++]);
                    for (size_t k = 0; k < ids.size(); ++k) {
                        std::string s;
                        px >> s;
                        const float got = float(out[k][size_t(y * size.width + x)]);
                        // Comparing bit patterns makes the match exact; even 0 and -0 would count
                        // as different. The counter goes up for every mismatch, but only the first
                        // five are printed.
                        if (floatBits(got) != s && ++mismatches <= 5)
                            ADD_FAILURE() << "at " << x << "," << y << " channel " << ids[k] << ": " << got
                                          << " want " << bitsFloat(s);
                    }
                }
        EXPECT_EQ(mismatches, 0);
        ASSERT_LT(at, lines.size());
        // The end mark catches a pixel count that went wrong in this job, before the shift can
        // spread to the next one.
        EXPECT_EQ(lines[at++], "end");
        // Everything but the processed rectangles must still equal the source, channel by channel.
        RectRegion outside;
        outside.assign(results[j].rect());
        for (const IRect& r : region)
            outside.subtract(r);
        for (size_t k = 0; k < ids.size(); ++k)
            for (const IRect& r : outside)
                ASSERT_EQ(samples<T>(results[j], ChannelId(ids[k]), r), samples<T>(sources[j], ChannelId(ids[k]), r));
    }
}

TEST(ColorBalanceKernel, EightBitMatchesNumpy)
{
    CheckAgainstNumpy<std::uint8_t>();
}

TEST(ColorBalanceKernel, SixteenBitMatchesNumpy)
{
    CheckAgainstNumpy<std::uint16_t>();
}

TEST(ColorBalanceKernel, FloatMatchesNumpy)
{
    CheckAgainstNumpy<float>();
}

// 8-bit RGB: each channel depends on its own value only, so the kernel is
// cv::LUT with the table of the transfer (rounded half up).
TEST(ColorBalanceKernel, EightBitEqualsCvLut)
{
    const ISize size(131, 77);
    std::mt19937 rng(9);
    cv::Mat image(size.height, size.width, CV_8UC3);
    // The upper bound is exclusive, so samples run from 0 to 255.
    cv::randu(image, 0, 256);
    std::vector<std::vector<std::uint8_t>> planes(3, std::vector<std::uint8_t>(size_t(size.width) * size.height));
    // Splits the interleaved image into planes. Channel k is only a position here and goes to the
    // k-th channel of the RGB mask, so OpenCV's usual blue-first order plays no part.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            for (int k = 0; k < 3; ++k)
                planes[size_t(k)][size_t(y * size.width + x)] = image.at<cv::Vec3b>(y, x)[k];
    for (const Job& job : Jobs()) {
        if (job.mask != RGBMask)
            continue;
        // With a three-channel table, cv::LUT looks channel k up in the table's channel k, so one
        // call covers three different transfers.
        cv::Mat lut(1, 256, CV_8UC3);
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 3; ++k) {
                const float y = ColorBalanceTransfer(job.params, k, float(v) / 255.0f);
                // The range tests come before the conversion, because a result such as 300 would
                // wrap to 44 in eight bits. Inside the range, 127.5 becomes 128.
                lut.at<cv::Vec3b>(0, v)[k] = std::uint8_t(y > 1.0f ? 255 : y < 0.0f ? 0 : int(y * 255.0f + 0.5f));
            }
        cv::Mat expected;
        cv::LUT(image, lut, expected);
        // The kernel works in place, so each job needs a fresh plane from the untouched samples.
        PixelPlane plane = makePlane<std::uint8_t>(RGBMask, size, planes);
        ProcessColorBalance(plane, plane, Whole(plane), nullptr, job.params);
        for (int k = 0; k < 3; ++k) {
            const auto got = samples<std::uint8_t>(plane, ChannelId(ChannelId_Red + k));
            // Counting gives one message per channel instead of one per wrong pixel.
            int bad = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    bad += got[size_t(y * size.width + x)] != expected.at<cv::Vec3b>(y, x)[k];
            EXPECT_EQ(bad, 0) << "channel " << k << " preserve " << job.params.Preserve_Luminocity;
        }
    }
}

// The default record is the identity everywhere; Lab ignores Cyan_Red and
// the preserve flag and never changes L; CMYK keeps Black.
TEST(ColorBalanceKernel, Identities)
{
    // Both ends and their neighbours are included, where a rounding or clamping slip in the
    // identity would show first.
    const std::vector<std::uint8_t> v = {0, 1, 128, 254, 255};
    const ISize size(5, 1);
    for (std::uint32_t mask : {RGBMask, CMYKMask, LabMask}) {
        std::vector<std::vector<std::uint8_t>> data(idsOf(mask).size(), v);
        PixelPlane plane = makePlane<std::uint8_t>(mask, size, data);
        ProcessColorBalance(plane, plane, Whole(plane), nullptr, ColorBalanceParams());
        for (int id : idsOf(mask))
            EXPECT_EQ(samples<std::uint8_t>(plane, ChannelId(id)), v) << mask;
        std::vector<std::vector<std::uint16_t>> wide(idsOf(mask).size(), {0, 1, 32768, 65534, 65535});
        PixelPlane plane16 = makePlane<std::uint16_t>(mask, size, wide);
        ProcessColorBalance(plane16, plane16, Whole(plane16), nullptr, ColorBalanceParams());
        for (int id : idsOf(mask))
            EXPECT_EQ(samples<std::uint16_t>(plane16, ChannelId(id)), wide[0]) << mask;
    }
    const std::vector<std::uint8_t> ramp = {0, 40, 90, 128, 170, 220, 255};
    PixelPlane lab = makePlane<std::uint8_t>(LabMask, ISize(7, 1), {ramp, ramp, ramp});
    PixelPlane lab2(lab);
    // Only the three Cyan_Red shifts are set, and preserving is on; A and B must stay as they are
    // as well as L.
    ProcessColorBalance(lab, lab, Whole(lab), nullptr, Shifts({100, 0, 0, -100, 0, 0, 100, 0, 0}, true));
    for (int id : idsOf(LabMask))
        EXPECT_EQ(samples<std::uint8_t>(lab, ChannelId(id)), ramp);
    // Now the two axes that Lab does use are shifted, and L alone is checked.
    ProcessColorBalance(lab2, lab2, Whole(lab2), nullptr, Shifts({0, 50, -50, 0, 50, -50, 0, 50, -50}, false));
    EXPECT_EQ(samples<std::uint8_t>(lab2, ChannelId_L), ramp);
    PixelPlane cmyk = makePlane<std::uint8_t>(CMYKMask, ISize(7, 1), {ramp, ramp, ramp, ramp});
    ProcessColorBalance(cmyk, cmyk, Whole(cmyk), nullptr, Shifts({50, 50, 50, 50, 50, 50, 50, 50, 50}, false));
    EXPECT_EQ(samples<std::uint8_t>(cmyk, ChannelId_Black), ramp);
    // Cyan must change, or the check on Black would also pass if the plane had been skipped
    // altogether.
    EXPECT_NE(samples<std::uint8_t>(cmyk, ChannelId_Cyan), ramp);
}

// Channel sets and the other channels: a separate destination gets the
// source's alpha over the region; in place nothing but colour changes; a
// Gray plane is not touched at all, alpha included.
TEST(ColorBalanceKernel, ChannelsAndPlanes)
{
    const ISize size(4, 1);
    const std::vector<std::uint8_t> a = {10, 20, 30, 40}, b(4, 99);
    const ColorBalanceParams params = Shifts({0, 0, 0, 100, 0, 0, 0, 0, 0}, false);
    RectRegion left;
    // Covers the first two of four pixels; the other two must keep the destination's 99.
    left.assign(IRect(0, 0, 2, 1));
    PixelPlane src = makePlane<std::uint8_t>(RGBMask | AlphaBit, size, {a, a, a, a});
    PixelPlane dst = makePlane<std::uint8_t>(RGBMask | AlphaBit, size, {b, b, b, b});
    ProcessColorBalance(src, dst, left, nullptr, params);
    EXPECT_EQ(samples<std::uint8_t>(dst, ChannelId_Alpha), (std::vector<std::uint8_t>{10, 20, 99, 99}));
    // Green has no shift here, yet it takes the source's values over the region: an unshifted
    // colour is still written to a separate destination.
    EXPECT_EQ(samples<std::uint8_t>(dst, ChannelId_Green), (std::vector<std::uint8_t>{10, 20, 99, 99}));
    EXPECT_EQ(samples<std::uint8_t>(src, ChannelId_Red), a); // the source is never written
    // Red and Blue without Green is no complete model, so such a plane is left alone just like
    // Gray and Indexed.
    for (std::uint32_t mask : {channelBit(ChannelId_Gray) | AlphaBit, channelBit(ChannelId_Indexed) | AlphaBit,
                               channelBit(ChannelId_Red) | channelBit(ChannelId_Blue) | AlphaBit}) {
        PixelPlane s = makePlane<std::uint8_t>(mask, size, {a, a, a});
        PixelPlane d = makePlane<std::uint8_t>(mask, size, {b, b, b});
        ProcessColorBalance(s, d, left, nullptr, params);
        for (int id : idsOf(mask))
            EXPECT_EQ(samples<std::uint8_t>(d, ChannelId(id)), b) << mask;
    }
}

// Progress over two rectangles; a cancel after the first leaves the second
// as the destination had it.
TEST(ColorBalanceKernel, ProgressAndCancel)
{
    const std::vector<std::uint8_t> v(200 * 100, 128);
    PixelPlane src = makePlane<std::uint8_t>(RGBMask, ISize(200, 100), {v, v, v});
    RectRegion region;
    region.add(IRect(0, 0, 100, 50));
    region.add(IRect(100, 50, 200, 100));
    // The rectangles touch only at a corner. The cancel below counts on their staying two, since
    // it has to strike at the end of the first.
    ASSERT_EQ(region.count(), 2);
    const ColorBalanceParams params = Shifts({0, 0, 0, 100, 0, 0, 0, 0, 0}, false);
    PixelPlane dst = makePlane<std::uint8_t>(RGBMask, ISize(200, 100), {v, v, v});
    ProgressData progress;
    ProcessColorBalance(src, dst, region, &progress, params);
    // Depth 0 means every stage opened on the progress object was closed again.
    EXPECT_EQ(progress.stageDepth(), 0);
    EXPECT_NEAR(progress.value.load(), 1.0, 1e-9);

    // Cancelled from the first rectangle's last tile on.
    struct CancelAt : ProgressData {
        // Steps still to go before the cancel; each step() takes one off, and the flag is set when
        // the count reaches 0.
        int left;
        explicit CancelAt(int n) : left(n) {}
        void step() override
        {
            // The base class counts the step first, so the finished tile is recorded before the
            // cancel is raised.
            ProgressData::step();
            if (--left == 0)
                cancel = true;
        }
    } cancelling(2); // the first rectangle has 2 x 1 tiles
    // Zero differs from both the source's 128 and the result's 177, so an unwritten pixel can be
    // recognised.
    const std::vector<std::uint8_t> zero(200 * 100, 0);
    PixelPlane dst2 = makePlane<std::uint8_t>(RGBMask, ISize(200, 100), {zero, zero, zero});
    ProcessColorBalance(src, dst2, region, &cancelling, params);
    const auto red = samples<std::uint8_t>(dst2, ChannelId_Red);
    EXPECT_EQ(red[0], 177);
    // This is x = 150, y = 60, inside the second rectangle.
    EXPECT_EQ(red[60 * 200 + 150], 0); // the second rectangle: not written
    EXPECT_EQ(cancelling.stageDepth(), 0);
}

TEST(ColorBalanceAdjustment, SettingsAndEquality)
{
    SettingsMap store;
    Adjustment_ColorBalance a;
    // 250 lies beyond the usual 100 and must come back as 250: storing does not clamp.
    a.params() = Shifts({-100, 5, 250, -7, 0, 1, 2, -3, 4}, true);
    {
        SettingsGroupRW root(&store, QString());
        a.WriteParams(root);
    }
    // Reads one key by its full name. The round trip alone would also pass if writing and reading
    // shared a wrong name.
    EXPECT_EQ(SettingsGroupRO(&store, QStringLiteral("ColorBalance")).value(QStringLiteral("Shadows_Yellow_Blue")).toInt(),
              250);
    Adjustment_ColorBalance b;
    b.ReadParams(SettingsGroupRO(&store, QString()));
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(b.params(), a.params());
    b.params().Preserve_Luminocity = false;
    EXPECT_FALSE(a.IsEqual(b));
    SettingsMap empty;
    Adjustment_ColorBalance c;
    // A value other than the default, so reading an empty store is seen to reset it rather than
    // leave it.
    c.params().Midtones_Cyan_Red = 9;
    c.ReadParams(SettingsGroupRO(&empty, QString()));
    EXPECT_EQ(c.params(), ColorBalanceParams());
    // The smart pointer takes over the object Clone() returns.
    Adjustment::ptr_t clone(static_cast<Adjustment*>(a.Clone()));
    EXPECT_TRUE(clone->IsEqual(a));
}

TEST(ColorBalanceAdjustment, ProcessUsesColourRegion)
{
    const std::vector<std::uint8_t> v(4, 128);
    PixelPlane plane = makePlane<std::uint8_t>(RGBMask, ISize(2, 2), {v, v, v});
    Adjustment_ColorBalance adj;
    adj.params().Midtones_Cyan_Red = 100;
    ChannelRegions changed;
    // The region is the lower row only. Samples are listed row by row, so the last two change,
    // from 128 to 177 as in the first worked example.
    changed.add(RGBMask, IRect(0, 1, 2, 2));
    adj.Process(plane, plane, changed, 0, nullptr, nullptr);
    EXPECT_EQ(samples<std::uint8_t>(plane, ChannelId_Red), (std::vector<std::uint8_t>{128, 128, 177, 177}));
}

} // namespace
