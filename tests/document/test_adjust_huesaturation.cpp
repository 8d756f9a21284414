// Hue/Saturation: the HSL conversions bit for bit against a numpy
// evaluation of their rules (tie rules included) and against OpenCV's HLS at
// generic points; range and colorize modes on RGB, CMYK and Lab (OpenCV's
// HLS round trip for the Master hue and saturation, the worked cases for
// the rest); the range bounds across the red point; the settings layout;
// and the result table kept in the cache.

#include "AdjustKernelTestSupport.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/HueSaturationKernels.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QElapsedTimer>
#include <QFile>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace AdjustKernelTest;

namespace {

constexpr std::uint32_t RGBMask = 0x1cu, CMYKMask = 0x1e0u, LabMask = 0xe00u;
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);
constexpr double Pi = 3.141592653589793;

ChannelRegions All(const PixelPlane& p, std::uint32_t mask)
{
    RectRegion r;
    r.assign(p.rect());
    return ChannelRegions(mask, r);
}

std::vector<std::string> Oracle(const std::string& input)
{
    QFile script(QStringLiteral(ILVEX_ADJUST_ORACLES "/hsl_oracle.py"));
    EXPECT_TRUE(script.open(QIODevice::ReadOnly));
    return runPython(script.readAll().constData(), input);
}

// The HSL pair bit for bit against numpy: ties within 1e-4 of the maximum
// (Blue tested last), greys, and random points on the 8-bit grid and off it.
TEST(HueSaturationKernels, HslMatchesNumpy)
{
    std::vector<std::array<float, 3>> rgb = {
        {255, 255, 0},     {255, 0, 255},       {0, 255, 255},     {255, 255, 255}, {0, 0, 0},
        {128, 128, 128},   {200, 200.00005f, 10}, {200, 10, 199.99995f}, {10, 200, 200.00009f},
        {200, 199.9998f, 10}, {255, 0, 0},      {0, 255, 0},       {0, 0, 255},     {1, 2, 3},
    };
    std::vector<std::array<float, 3>> hsl = {
        {0, 0, 50}, {0, 100, 50}, {360, 100, 50}, {60, 50, 25}, {179.99f, 30, 75}, {240, 100, 100},
        {300, 20, 49.99f}, {120, 0.001f, 0.001f}, {359.999f, 100, 50}, {59.999f, 80, 50},
    };
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u255(0, 255), hue(0, 360), pct(0, 100);
    std::uniform_int_distribution<int> level(0, 255);
    for (int i = 0; i < 300; ++i) {
        rgb.push_back({u255(rng), u255(rng), u255(rng)});
        rgb.push_back({float(level(rng)), float(level(rng)), float(level(rng))});
        hsl.push_back({hue(rng), pct(rng), pct(rng)});
    }
    std::string input;
    for (const auto& c : rgb)
        input += "rgb2hsl " + floatBits(c[0]) + " " + floatBits(c[1]) + " " + floatBits(c[2]) + "\n";
    for (const auto& c : hsl)
        input += "hsl2rgb " + floatBits(c[0]) + " " + floatBits(c[1]) + " " + floatBits(c[2]) + "\n";
    const std::vector<std::string> lines = Oracle(input);
    ASSERT_EQ(lines.size(), rgb.size() + hsl.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        float a, b, c;
        const bool forward = i < rgb.size();
        const auto& in = forward ? rgb[i] : hsl[i - rgb.size()];
        if (forward)
            RGBtoHSL(in[0], in[1], in[2], a, b, c);
        else
            HSLtoRGB(in[0], in[1], in[2], a, b, c);
        EXPECT_EQ(floatBits(a) + " " + floatBits(b) + " " + floatBits(c), lines[i])
            << (forward ? "RGBtoHSL " : "HSLtoRGB ") << in[0] << " " << in[1] << " " << in[2];
    }
}

// The tie rules by hand: Red and Green at the maximum is read as Green's
// formula, Blue at the maximum wins over both.
TEST(HueSaturationKernels, HslTieRules)
{
    struct Case {
        float r, g, b, h, s, l;
    } cases[] = {
        {255, 255, 0, 60, 100, 50},     {255, 0, 255, 300, 100, 50}, {0, 255, 255, 180, 100, 50},
        {255, 255, 255, 0, 0, 100},     {51, 51, 51, 0, 0, 20},      {255, 0, 0, 0, 100, 50},
        {0, 0, 255, 240, 100, 50},      {0, 128, 0, 120, 100, 25.098039f},
    };
    for (const Case& c : cases) {
        float h, s, l;
        RGBtoHSL(c.r, c.g, c.b, h, s, l);
        EXPECT_NEAR(h, c.h, 1e-4f) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(s, c.s, 1e-4f) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(l, c.l, 1e-4f) << c.r << "," << c.g << "," << c.b;
    }
}

// Generic points (no ties) against OpenCV's float HLS, both directions.
TEST(HueSaturationKernels, HslAgainstOpenCV)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(0.02f, 0.98f);
    cv::Mat rgb(1, 2000, CV_32FC3);
    for (int i = 0; i < rgb.cols; ++i)
        rgb.at<cv::Vec3f>(0, i) = cv::Vec3f(unit(rng), unit(rng), unit(rng));
    cv::Mat hls, back;
    cv::cvtColor(rgb, hls, cv::COLOR_RGB2HLS);
    for (int i = 0; i < rgb.cols; ++i) {
        const cv::Vec3f c = rgb.at<cv::Vec3f>(0, i), ref = hls.at<cv::Vec3f>(0, i);
        if (std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 0.01f)
            continue;
        float h, s, l;
        RGBtoHSL(c[0] * 255, c[1] * 255, c[2] * 255, h, s, l);
        ASSERT_NEAR(h / 360.0f, ref[0] / 360.0f, 1e-4f) << c[0] << "," << c[1] << "," << c[2];
        ASSERT_NEAR(l / 100.0f, ref[1], 1e-4f);
        ASSERT_NEAR(s / 100.0f, ref[2], 1e-4f);
    }
    cv::cvtColor(hls, back, cv::COLOR_HLS2RGB);
    for (int i = 0; i < rgb.cols; ++i) {
        const cv::Vec3f ref = hls.at<cv::Vec3f>(0, i), want = back.at<cv::Vec3f>(0, i);
        float r, g, b;
        HSLtoRGB(ref[0], ref[2] * 100, ref[1] * 100, r, g, b);
        ASSERT_NEAR(r / 255, want[0], 1e-4f);
        ASSERT_NEAR(g / 255, want[1], 1e-4f);
        ASSERT_NEAR(b / 255, want[2], 1e-4f);
    }
}

HueSaturationParams MasterShift(float hue, float saturation, float lightness)
{
    HueSaturationParams p;
    p.Ranges[HueSaturationModel_Master].Hue = hue;
    p.Ranges[HueSaturationModel_Master].Saturation = saturation;
    p.Ranges[HueSaturationModel_Master].Lightness = lightness;
    return p;
}

template <class T>
std::vector<std::array<float, 4>> Apply(const HueSaturationParams& params, std::uint32_t mask,
                                      const std::vector<std::array<float, 4>>& pixels)
{
    constexpr float Max = std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
    const std::vector<int> ids = idsOf(mask);
    std::vector<std::vector<T>> data(ids.size());
    for (const auto& px : pixels)
        for (size_t k = 0; k < ids.size(); ++k)
            data[k].push_back(T(px[k] * Max + (std::is_same_v<T, float> ? 0.0f : 0.5f)));
    PixelPlane plane = makePlane<T>(mask, ISize(int(pixels.size()), 1), data);
    Adjustment_HueSaturation adj;
    adj.params() = params;
    adj.Process(plane, plane, All(plane, mask), 0, nullptr, nullptr);
    std::vector<std::array<float, 4>> out(pixels.size());
    for (size_t k = 0; k < ids.size(); ++k) {
        const auto v = samples<T>(plane, ChannelId(ids[k]));
        for (size_t i = 0; i < pixels.size(); ++i)
            out[i][k] = float(v[i]) / Max;
    }
    return out;
}

// Master hue and saturation on 8-bit RGB against OpenCV: to HLS, hue moved
// (saturation scaled by 1 + s / (1 - s) or 1 + s), back; within one level.
TEST(HueSaturationRange, MasterHueAndSaturationAgainstOpenCV)
{
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> level(0, 255);
    std::vector<std::array<float, 4>> pixels;
    for (int i = 0; i < 3000; ++i)
        pixels.push_back({level(rng) / 255.0f, level(rng) / 255.0f, level(rng) / 255.0f, 0});
    struct Case {
        float hue, saturation;
    } cases[] = {{1.0f, 0}, {-2.5f, 0}, {float(Pi), 0}, {0, 0.4f}, {0, -0.6f}, {0.7f, -1.0f}, {-0.3f, 0.25f}};
    for (const Case& c : cases) {
        const auto ours = Apply<std::uint8_t>(MasterShift(c.hue, c.saturation, 0), RGBMask, pixels);
        cv::Mat rgb(1, int(pixels.size()), CV_32FC3), hls, back;
        for (size_t i = 0; i < pixels.size(); ++i)
            rgb.at<cv::Vec3f>(0, int(i)) = cv::Vec3f(pixels[i][0], pixels[i][1], pixels[i][2]);
        cv::cvtColor(rgb, hls, cv::COLOR_RGB2HLS);
        const float gain = c.saturation > 0 ? c.saturation / (1.0000001f - c.saturation) : c.saturation;
        for (int i = 0; i < hls.cols; ++i) {
            cv::Vec3f& v = hls.at<cv::Vec3f>(0, i);
            v[0] = float(std::fmod(v[0] + c.hue * 180.0 / Pi + 720.0, 360.0));
            v[2] = std::clamp(v[2] * (1 + gain), 0.0f, 1.0f);
        }
        cv::cvtColor(hls, back, cv::COLOR_HLS2RGB);
        int worst = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(int(std::lround(ours[i][k] * 255)) -
                                                 int(std::lround(back.at<cv::Vec3f>(0, int(i))[k] * 255))));
        EXPECT_LE(worst, 1) << "hue " << c.hue << " saturation " << c.saturation;
    }
}

TEST(HueSaturationRange, WorkedCases)
{
    const std::vector<std::array<float, 4>> colours = {
        {1, 0, 0, 0}, {0.2f, 0.6f, 0.9f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.8f, 0.7f, 0.1f, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}};
    const auto level = [](float v) { return int(std::lround(v * 255)); };

    // All shifts zero: 8-bit input unchanged; 16-bit on the 256-level grid.
    const auto same = Apply<std::uint8_t>(HueSaturationParams(), RGBMask, colours);
    for (size_t i = 0; i < colours.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(level(same[i][k]), level(colours[i][k]));
    const auto grid = Apply<std::uint16_t>(HueSaturationParams(), RGBMask, {{0.3001f, 0.7f, 0.05f, 0}});
    for (int k = 0; k < 3; ++k) {
        const float v = grid[0][k] * 255.0f;
        EXPECT_NEAR(v, std::round(v), 1e-3f) << k;
    }

    // Master lightness 1 and -1.
    for (const auto& px : Apply<std::uint8_t>(MasterShift(0, 0, 1), RGBMask, colours))
        EXPECT_EQ(level(px[0]) + level(px[1]) + level(px[2]), 3 * 255);
    for (const auto& px : Apply<std::uint8_t>(MasterShift(0, 0, -1), RGBMask, colours))
        EXPECT_EQ(level(px[0]) + level(px[1]) + level(px[2]), 0);

    // Master hue pi: red becomes cyan. Master saturation -1: the grey of
    // the HSL lightness; +1: full HSL saturation, greys stay grey.
    const auto cyan = Apply<std::uint8_t>(MasterShift(float(Pi), 0, 0), RGBMask, {{1, 0, 0, 0}});
    EXPECT_EQ(std::vector<int>({level(cyan[0][0]), level(cyan[0][1]), level(cyan[0][2])}), std::vector<int>({0, 255, 255}));
    const auto grey = Apply<std::uint8_t>(MasterShift(0, -1, 0), RGBMask, {{0.2f, 0.6f, 0.9f, 0}});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(level(grey[0][k]), 141) << k; // (51 + 230) / 2 = 140.5, rounded half away
    const auto full = Apply<std::uint8_t>(MasterShift(0, 1, 0), RGBMask, {{0.4f, 0.5f, 0.6f, 0}, {0.5f, 0.5f, 0.5f, 0}});
    float h, s, l;
    RGBtoHSL(full[0][0] * 255, full[0][1] * 255, full[0][2] * 255, h, s, l);
    EXPECT_NEAR(s, 100, 1.0f);
    EXPECT_NEAR(h, 210, 1.0f);
    EXPECT_EQ(level(full[1][0]), 128);
    EXPECT_EQ(level(full[1][2]), 128);

    // Range lightness with full weight: -1 gives the grey v (1 - s) (pure
    // red black), 1 gives the grey v (red white); a grey is unchanged.
    HueSaturationParams darkReds, lightReds;
    darkReds.Ranges[HueSaturationModel_Reds].Lightness = -1;
    lightReds.Ranges[HueSaturationModel_Reds].Lightness = 1;
    const auto dark = Apply<std::uint8_t>(darkReds, RGBMask, {{1, 0, 0, 0}, {0.8f, 0.4f, 0.4f, 0}, {0.5f, 0.5f, 0.5f, 0}});
    EXPECT_EQ(level(dark[0][0]) + level(dark[0][1]) + level(dark[0][2]), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(level(dark[1][k]), 102) << k; // v 0.8, s 0.5
        EXPECT_EQ(level(dark[2][k]), 128) << k;
    }
    const auto light = Apply<std::uint8_t>(lightReds, RGBMask, {{1, 0, 0, 0}, {0.8f, 0.4f, 0.4f, 0}});
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(level(light[0][k]), 255) << k;
        EXPECT_EQ(level(light[1][k]), 204) << k;
    }

    // A Reds hue shift of +60 degrees turns red into yellow and leaves green.
    HueSaturationParams redsToYellow;
    redsToYellow.Ranges[HueSaturationModel_Reds].Hue = float(Pi / 3);
    const auto moved = Apply<std::uint8_t>(redsToYellow, RGBMask, {{1, 0, 0, 0}, {0, 1, 0, 0}});
    EXPECT_EQ(std::vector<int>({level(moved[0][0]), level(moved[0][1]), level(moved[0][2])}), std::vector<int>({255, 255, 0}));
    EXPECT_EQ(std::vector<int>({level(moved[1][0]), level(moved[1][1]), level(moved[1][2])}), std::vector<int>({0, 255, 0}));
}

// CMYK range mode is the RGB path on the ink complements, Black untouched
// (float samples, so that both paths see the same values).
TEST(HueSaturationRange, CmykIsRgbOnComplements)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<std::array<float, 4>> cmyk, rgb;
    for (int i = 0; i < 500; ++i) {
        const float c = unit(rng), m = unit(rng), y = unit(rng), k = unit(rng);
        cmyk.push_back({c, m, y, k});
        rgb.push_back({1.0f - c, 1.0f - m, 1.0f - y, 0});
    }
    HueSaturationParams p = MasterShift(0.4f, 0.3f, -0.1f);
    p.Ranges[HueSaturationModel_Greens].Hue = -0.5f;
    p.Ranges[HueSaturationModel_Blues].Saturation = -0.7f;
    p.Ranges[HueSaturationModel_Yellows].Lightness = 0.4f;
    const auto a = Apply<float>(p, CMYKMask, cmyk), b = Apply<float>(p, RGBMask, rgb);
    for (size_t i = 0; i < cmyk.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(a[i][k], 1.0f - b[i][k]) << i << " " << k;
        ASSERT_EQ(a[i][3], cmyk[i][3]);
    }
}

// Lab range mode: the a/b plane rotates and scales; L moves with the
// lightness shifts; near-neutral pixels keep their L under range lightness.
TEST(HueSaturationRange, Lab)
{
    const auto rotated = Apply<float>(MasterShift(float(Pi), 0, 0), LabMask, {{0.5f, 0.7f, 0.4f, 0}});
    EXPECT_NEAR(rotated[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(rotated[0][1], 0.3f, 1e-5f);
    EXPECT_NEAR(rotated[0][2], 0.6f, 1e-5f);
    const auto grey = Apply<float>(MasterShift(0, -1, 0), LabMask, {{0.3f, 0.9f, 0.2f, 0}});
    EXPECT_NEAR(grey[0][1], 0.5f, 1e-6f);
    EXPECT_NEAR(grey[0][2], 0.5f, 1e-6f);
    const auto bright = Apply<float>(MasterShift(0, 0, 0.5f), LabMask, {{0.4f, 0.6f, 0.5f, 0}});
    EXPECT_NEAR(bright[0][0], 0.7f, 1e-6f);
    EXPECT_NEAR(bright[0][1], 0.6f, 1e-6f);
    HueSaturationParams all;
    for (int i = 1; i < HueSaturationModel_Count; ++i)
        all.Ranges[i].Lightness = -1;
    const auto dim = Apply<float>(all, LabMask, {{0.6f, 0.509f, 0.5f, 0}, {0.6f, 0.52f, 0.5f, 0}});
    EXPECT_EQ(dim[0][0], 0.6f); // chroma 0.018: below 0.019
    EXPECT_NEAR(dim[1][0], 0.0f, 1e-6f);
}

TEST(HueSaturationColorize, Models)
{
    HueSaturationParams p;
    p.Colorize = true; // hue 0, saturation 0.25, lightness 0
    const auto tint = Apply<std::uint8_t>(p, RGBMask, {{0.2f, 0.6f, 0.9f, 0}, {0.5f, 0.5f, 0.5f, 0}});
    for (const auto& px : tint) {
        float h, s, l;
        RGBtoHSL(px[0] * 255, px[1] * 255, px[2] * 255, h, s, l);
        EXPECT_NEAR(h, 0, 1.0f);
        EXPECT_NEAR(s, 25, 1.0f);
    }
    float h, s, l;
    RGBtoHSL(tint[0][0] * 255, tint[0][1] * 255, tint[0][2] * 255, h, s, l);
    EXPECT_NEAR(l, 55.1f, 0.3f); // the HSL lightness of (51, 153, 230)
    // Lab: a = b = 0.6, the pixel's own L.
    const auto lab = Apply<float>(p, LabMask, {{0.37f, 0.1f, 0.9f, 0}});
    EXPECT_FLOAT_EQ(lab[0][0], 0.37f);
    EXPECT_NEAR(lab[0][1], 0.6f, 1e-6f);
    EXPECT_NEAR(lab[0][2], 0.6f, 1e-6f);
    // CMYK: white gives no ink, black gives Black alone.
    HueSaturationParams up = p, down = p;
    up.LightnessColorize = 1;
    down.LightnessColorize = -1;
    const auto white = Apply<std::uint8_t>(up, CMYKMask, {{0.3f, 0.2f, 0.9f, 0.4f}});
    const auto black = Apply<std::uint8_t>(down, CMYKMask, {{0.3f, 0.2f, 0.9f, 0.4f}});
    EXPECT_EQ(white[0], (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(black[0], (std::array<float, 4>{0, 0, 0, 1}));
    // CMYK colorize agrees with RGB colorize on the colour the inks print.
    HueSaturationParams tinted = p;
    tinted.HueColorize = 2.1f;
    tinted.SaturationColorize = 0.8f;
    const auto c = Apply<float>(tinted, CMYKMask, {{0.1f, 0.5f, 0.2f, 0.3f}});
    const float k = 0.3f;
    const auto r = Apply<float>(tinted, RGBMask, {{1 - (0.1f * (1 - k) + k), 1 - (0.5f * (1 - k) + k), 1 - (0.2f * (1 - k) + k), 0}});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(1 - (c[0][i] * (1 - c[0][3]) + c[0][3]), r[0][i], 1e-5f) << i;
}

// The bounds: the default layout comes out exactly as the plain half-turn
// move (plus one turn on the upper Reds bounds); ranges moved across the red
// point keep a continuous trapezoid.
TEST(HueSaturationBounds, DefaultLayoutIsThePlainMove)
{
    const HueSaturationParams p;
    for (int i = 1; i < HueSaturationModel_Count; ++i) {
        const HueSaturationRange& r = p.Ranges[i];
        const double turn = i == HueSaturationModel_Reds ? 2 * Pi : 0.0;
        const float plain[4] = {float(double(r.pH0) + Pi), float(double(r.pH1) + Pi), float(double(r.pH2) + Pi + turn),
                                float(double(r.pH3) + Pi + turn)};
        const HueRangeBounds b = HueRangeBounds::FromStored(r.pH0, r.pH1, r.pH2, r.pH3);
        EXPECT_EQ(floatBits(b.b0), floatBits(plain[0])) << i;
        EXPECT_EQ(floatBits(b.b1), floatBits(plain[1])) << i;
        EXPECT_EQ(floatBits(b.b2), floatBits(plain[2])) << i;
        EXPECT_EQ(floatBits(b.b3), floatBits(plain[3])) << i;
    }
    // Default weights: 1 from b1 to b2, 0.5 for both neighbours halfway.
    const HueSaturationRange& yellows = p.Ranges[HueSaturationModel_Yellows];
    const HueRangeBounds y = HueRangeBounds::FromStored(yellows.pH0, yellows.pH1, yellows.pH2, yellows.pH3);
    EXPECT_EQ(HueRangeWeight(y.b1, y.b0, y.b1, y.b2, y.b3), 1.0f);
    EXPECT_EQ(HueRangeWeight(y.b0, y.b0, y.b1, y.b2, y.b3), 0.0f);
    EXPECT_NEAR(HueRangeWeight(float(90 * Pi / 180), y.b0, y.b1, y.b2, y.b3), 0.5f, 1e-5f);
}

// The trapezoid on the circle in double, from degrees on the usual wheel.
double Trapezoid(double h, const double b[4])
{
    const auto ahead = [](double from, double to) { return std::fmod(to - from + 720.0, 360.0); };
    const double x = ahead(b[0], h), w1 = ahead(b[0], b[1]), w2 = w1 + ahead(b[1], b[2]), w3 = w2 + ahead(b[2], b[3]);
    if (x <= w1)
        return w1 > 0 ? x / w1 : 1.0;
    if (x <= w2)
        return 1.0;
    if (x <= w3)
        return (w3 - x) / (w3 - w2);
    return 0.0;
}

TEST(HueSaturationBounds, RangesAcrossTheRedPointStayContinuous)
{
    // Stored bounds (degrees from cyan) and the same range on the usual wheel.
    struct Case {
        const char* what;
        double stored[4];
    } cases[] = {
        {"Reds moved 20 degrees up", {155, -175, -145, -115}},
        {"Reds moved 40 degrees down", {95, 125, 155, 175}},
        {"Magentas moved 40 degrees up", {115, 145, 175, -155}},
        {"Yellows moved 60 degrees down", {135, 165, -165, -135}},
        {"Cyans moved across red", {170, -170, -150, -130}},
    };
    for (const Case& c : cases) {
        float f[4];
        double wheel[4];
        for (int k = 0; k < 4; ++k) {
            f[k] = float(c.stored[k] * Pi / 180.0);
            wheel[k] = std::fmod(c.stored[k] + 180.0 + 360.0, 360.0);
        }
        const HueRangeBounds b = HueRangeBounds::FromStored(f[0], f[1], f[2], f[3]);
        EXPECT_LE(b.b0, b.b1) << c.what;
        EXPECT_LE(b.b1, b.b2) << c.what;
        EXPECT_LE(b.b2, b.b3) << c.what;
        EXPECT_LT(b.b3, b.b0 + 6.2831855f) << c.what;
        double worstJump = 0, worstError = 0, previous = -1;
        for (int i = 0; i < 36000; ++i) {
            const double deg = i / 100.0;
            const double w = HueRangeWeight(float(deg * Pi / 180.0), b.b0, b.b1, b.b2, b.b3);
            worstError = std::max(worstError, std::fabs(w - Trapezoid(deg, wheel)));
            if (previous >= 0)
                worstJump = std::max(worstJump, std::fabs(w - previous));
            previous = w;
        }
        EXPECT_LT(worstError, 1e-4) << c.what;
        EXPECT_LT(worstJump, 0.01) << c.what; // steps of 0.01 degree on 30-degree falloffs
    }
    // Bounds that are not numbers give no weight anywhere.
    const HueRangeBounds nan = HueRangeBounds::FromStored(std::nanf(""), 0, 1, 2);
    EXPECT_EQ(HueRangeWeight(1.0f, nan.b0, nan.b1, nan.b2, nan.b3), 0.0f);
}

// Through the kernel: a Reds range moved up by 20 degrees shifts colours
// just either side of red alike.
TEST(HueSaturationBounds, MovedRedsThroughTheKernel)
{
    HueSaturationParams p;
    HueSaturationRange& reds = p.Ranges[HueSaturationModel_Reds];
    const float d = float(Pi / 180);
    reds.pH0 = 155 * d, reds.pH1 = -175 * d, reds.pH2 = -145 * d, reds.pH3 = -115 * d;
    reds.Saturation = -1;
    // Hues 5 and 355 degrees lie inside the full-weight part (5..35 after the
    // move) and in its rising falloff (335..5) respectively.
    const auto out = Apply<float>(p, RGBMask, {{1.0f, 0.0833f, 0, 0}, {1.0f, 0, 0.0833f, 0}, {0, 1, 0, 0}});
    float h, s, l;
    RGBtoHSL(out[0][0] * 255, out[0][1] * 255, out[0][2] * 255, h, s, l);
    EXPECT_NEAR(s, 0, 0.5f);
    RGBtoHSL(out[1][0] * 255, out[1][1] * 255, out[1][2] * 255, h, s, l);
    EXPECT_GT(s, 10.0f); // partly desaturated only
    EXPECT_LT(s, 90.0f);
    EXPECT_EQ(out[2][1], 1.0f); // green untouched
}

// Indexed planes and change sets naming only some colour channels: the
// destination keeps its pixels; an alpha-only change set writes nothing.
TEST(HueSaturationAdjustment, PartialChannelSets)
{
    const std::vector<std::uint8_t> a = {10, 20, 30, 40}, b(4, 99);
    Adjustment_HueSaturation adj;
    adj.params() = MasterShift(1.0f, 0.5f, 0.2f);
    for (std::uint32_t mask : {channelBit(ChannelId_Indexed) | AlphaBit, RGBMask | AlphaBit}) {
        PixelPlane src = makePlane<std::uint8_t>(mask, ISize(4, 1), {a, a, a, a});
        for (std::uint32_t changedMask : {mask & 0x1ffeu, channelBit(ChannelId_Red) | channelBit(ChannelId_Green),
                                          AlphaBit}) {
            if (mask != (RGBMask | AlphaBit) && changedMask != (mask & 0x1ffeu))
                continue;
            if (changedMask == RGBMask)
                continue;
            PixelPlane dst = makePlane<std::uint8_t>(mask, ISize(4, 1), {b, b, b, b});
            adj.Process(src, dst, All(src, changedMask), 0, nullptr, nullptr);
            for (int id : idsOf(mask))
                EXPECT_EQ(samples<std::uint8_t>(dst, ChannelId(id)), b) << mask << " changed " << changedMask;
        }
    }
}

TEST(HueSaturationAdjustment, SettingsLayout)
{
    // All shifts zero and the default bounds: only the colorize keys and
    // size 0.
    SettingsMap store;
    {
        SettingsGroupRW g(&store, QStringLiteral("HS"));
        WriteHueSaturationParams(HueSaturationParams(), g);
    }
    EXPECT_EQ(store.value(QStringLiteral("HS/Params/size")).toInt(), 0);
    EXPECT_EQ(store.allKeys().size(), 5);
    HueSaturationParams back;
    ReadHueSaturationParams(back, SettingsGroupRO(&store, QStringLiteral("HS")));
    EXPECT_TRUE(back.IsEqual(HueSaturationParams()));
    // Moved bounds are kept even without a shift (nothing the user set is
    // lost on save).
    HueSaturationParams p;
    p.Ranges[HueSaturationModel_Greens].pH1 = 0.5f;
    {
        SettingsGroupRW g(&store, QStringLiteral("HS"));
        WriteHueSaturationParams(p, g);
    }
    EXPECT_EQ(store.value(QStringLiteral("HS/Params/size")).toInt(), 1);
    HueSaturationParams moved;
    ReadHueSaturationParams(moved, SettingsGroupRO(&store, QStringLiteral("HS")));
    EXPECT_TRUE(moved.IsEqual(p));
    // Reading fills an existing record: what is not read stays.
    HueSaturationParams kept;
    kept.Ranges[HueSaturationModel_Blues].Hue = 1;
    ReadHueSaturationParams(kept, SettingsGroupRO(&store, QStringLiteral("HS")));
    EXPECT_EQ(kept.Ranges[HueSaturationModel_Blues].Hue, 1.0f);

    // A shifted range (not the first) keeps its bounds; rewriting removes
    // the old elements.
    HueSaturationParams q;
    q.Ranges[HueSaturationModel_Blues].Saturation = -0.5f;
    q.Ranges[HueSaturationModel_Blues].pH3 = 2.0f;
    q.Ranges[HueSaturationModel_Magentas].Hue = 0.25f;
    {
        SettingsGroupRW g(&store, QStringLiteral("HS"));
        WriteHueSaturationParams(q, g);
    }
    EXPECT_EQ(store.value(QStringLiteral("HS/Params/size")).toInt(), 2);
    EXPECT_EQ(store.value(QStringLiteral("HS/Params/1/Model")).toInt(), int(HueSaturationModel_Blues));
    HueSaturationParams read;
    ReadHueSaturationParams(read, SettingsGroupRO(&store, QStringLiteral("HS")));
    EXPECT_TRUE(read.IsEqual(q));
    EXPECT_EQ(read.Ranges[HueSaturationModel_Blues].pH3, 2.0f);

    // Elements by hand: a repeated Model (the later wins), Model 7 or -1
    // ending the reading, and a "size" of 2 000 000 000 read in no time.
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QVariant>> keys;
        float greensHue, bluesHue;
    } cases[] = {
        {"later wins",
         {{"size", 2}, {"1/Model", 3}, {"1/Hue", 0.1}, {"2/Model", 3}, {"2/Hue", 0.2}},
         0.2f, 0.0f},
        {"model 7 ends",
         {{"size", 3}, {"1/Model", 3}, {"1/Hue", 0.1}, {"2/Model", 7}, {"3/Model", 5}, {"3/Hue", 0.3}},
         0.1f, 0.0f},
        {"model -1 ends", {{"size", 2}, {"1/Model", -1}, {"2/Model", 5}, {"2/Hue", 0.3}}, 0.0f, 0.0f},
        {"huge size", {{"size", 2000000000}, {"1/Model", 5}, {"1/Hue", 0.3}}, 0.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SettingsMap s;
        for (const auto& [k, v] : c.keys)
            s.setValue(QStringLiteral("G/Params/") + k, v);
        HueSaturationParams r;
        QElapsedTimer timer;
        timer.start();
        ReadHueSaturationParams(r, SettingsGroupRO(&s, QStringLiteral("G")));
        EXPECT_LT(timer.elapsed(), 1000) << c.what;
        EXPECT_FLOAT_EQ(r.Ranges[HueSaturationModel_Greens].Hue, c.greensHue) << c.what;
        EXPECT_FLOAT_EQ(r.Ranges[HueSaturationModel_Blues].Hue, c.bluesHue) << c.what;
    }

    // Through the adjustment: the group "HueSaturation".
    Adjustment_HueSaturation adj;
    adj.params() = q;
    SettingsMap root;
    {
        SettingsGroupRW g(&root, QString());
        adj.WriteParams(g);
    }
    EXPECT_TRUE(root.contains(QStringLiteral("HueSaturation/Params/size")));
    Adjustment_HueSaturation other;
    other.ReadParams(SettingsGroupRO(&root, QString()));
    EXPECT_TRUE(other.IsEqual(adj));
}

TEST(HueSaturationAdjustment, Equality)
{
    HueSaturationParams a, b;
    a.Colorize = b.Colorize = true;
    a.Ranges[2].Hue = 1; // ranges do not count in colorize mode
    EXPECT_TRUE(a.IsEqual(b));
    a.Colorize = b.Colorize = false;
    EXPECT_FALSE(a.IsEqual(b));
    a = b;
    a.HueColorize = 3; // colorize values do not count in range mode
    EXPECT_TRUE(a.IsEqual(b));
    a = b;
    a.Ranges[4].pH2 += 1e-6f * 0.9f;
    EXPECT_TRUE(a.IsEqual(b));
    a.Ranges[4].pH2 = b.Ranges[4].pH2 + 2e-6f;
    EXPECT_FALSE(a.IsEqual(b));
    a = b;
    a.Colorize = true;
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_STREQ(HueSaturationModelName(0), "Master");
    EXPECT_STREQ(HueSaturationModelName(6), "Magentas");
    EXPECT_EQ(HueSaturationModelName(7), nullptr);
}

// The result table lives in the cache under "HueSaturation": the same
// parameters build nothing, a changed record or sample type refills it.
TEST(HueSaturationAdjustment, ResultTableCache)
{
    const std::vector<std::uint8_t> v(16, 100);
    PixelPlane plane8 = makePlane<std::uint8_t>(RGBMask, ISize(4, 4), {v, v, v});
    PixelPlane planeF(RGBMask, ChannelType_Float, ISize(4, 4));
    Adjustment_HueSaturation adj;
    adj.params() = MasterShift(0.5f, 0.1f, 0);
    PrecalcCache cache;
    const auto fills = [&] {
        const auto rec = Adjustment_HueSaturation::GetHueSaturationPrecalcParams(&cache, QStringLiteral("HueSaturation"), false);
        return rec ? rec->fills : -1;
    };
    EXPECT_EQ(fills(), -1);
    PixelPlane work = plane8;
    adj.Process(work, work, All(work, RGBMask), 0, nullptr, &cache);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(fills(), 1);
    work = plane8;
    adj.Process(work, work, All(work, RGBMask), 0, nullptr, &cache);
    EXPECT_EQ(fills(), 1) << "same parameters, same type";
    adj.params().Ranges[HueSaturationModel_Master].Hue += 5e-7f; // within the tolerance
    adj.Process(work, work, All(work, RGBMask), 0, nullptr, &cache);
    EXPECT_EQ(fills(), 1);
    adj.params().Ranges[HueSaturationModel_Master].Hue = 0.7f;
    adj.Process(work, work, All(work, RGBMask), 0, nullptr, &cache);
    EXPECT_EQ(fills(), 2) << "changed record";
    adj.Process(planeF, planeF, All(planeF, RGBMask), 0, nullptr, &cache);
    EXPECT_EQ(fills(), 3) << "changed sample type";
    // Refreshed even when no colour channel changed.
    adj.params().Ranges[HueSaturationModel_Master].Hue = 0.9f;
    adj.Process(planeF, planeF, All(planeF, AlphaBit), 0, nullptr, &cache);
    EXPECT_EQ(fills(), 4);
    const auto rec = Adjustment_HueSaturation::GetHueSaturationPrecalcParams(&cache, QStringLiteral("HueSaturation"), false);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->ResultTable[0].Hue, 0.9f);
    EXPECT_EQ(rec->ResultTable[1024].Hue, 0.9f);
    EXPECT_EQ(rec->ResultTable[512].Saturation, 0.1f);
    EXPECT_EQ(cache.Count(), 1);
}

// Progress: stages balance; cancelled beforehand, nothing is written.
TEST(HueSaturationAdjustment, ProgressAndCancel)
{
    const std::vector<std::uint8_t> v(130 * 70, 90), w(130 * 70, 200);
    PixelPlane src = makePlane<std::uint8_t>(RGBMask, ISize(130, 70), {v, w, v});
    PixelPlane dst(src);
    Adjustment_HueSaturation adj;
    adj.params() = MasterShift(1.0f, 0, 0);
    ProgressData progress;
    adj.Process(src, dst, All(src, RGBMask), 0, &progress, nullptr);
    EXPECT_EQ(progress.stageDepth(), 0);
    EXPECT_NE(samples<std::uint8_t>(dst, ChannelId_Blue), v);
    PixelPlane untouched = makePlane<std::uint8_t>(RGBMask, ISize(130, 70), {w, w, w});
    ProgressData cancelled;
    cancelled.cancel = true;
    adj.Process(src, untouched, All(src, RGBMask), 0, &cancelled, nullptr);
    EXPECT_EQ(samples<std::uint8_t>(untouched, ChannelId_Red), w);
}

} // namespace
