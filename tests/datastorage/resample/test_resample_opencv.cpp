// The bilinear and bicubic channel resamplers against an independent
// implementation of the same interpolation (OpenCV's resize with
// INTER_LINEAR / INTER_CUBIC, which also uses pixel centres and the cubic
// kernel with a = -0.75), on whole-image reductions and enlargements.
//
// Where the two are meant to agree:
// - Bilinear: everywhere. Both pull positions left of / above the first
//   source centre onto it and repeat the last row and column at the far
//   edges.
// - Bicubic: everywhere except the destination columns (rows) whose source
//   position lies left of (above) the first source centre, which only happens
//   when enlarging. Our kernel clamps that position to 0 and so copies the
//   first source sample; OpenCV keeps the negative position and interpolates
//   with the border sample replicated. Far edges repeat the border in both.
//
// Tolerances: 8-bit +-1 (OpenCV computes 8-bit in 11-bit fixed point, in two
// passes with intermediate rounding), 16-bit +-1 (both work in single
// precision but sum in different orders and OpenCV derives its positions in
// double), float 1e-5 after clamping OpenCV's result to 0 ... 1 (our kernels
// clamp floats, OpenCV does not).

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/resample/ResampleFilters.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

enum class Kind { Bilinear, Bicubic };

template <class T>
constexpr int cvTypeOf()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return CV_8UC1;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return CV_16UC1;
    else
        return CV_32FC1;
}

template <class T>
double tolerance()
{
    if constexpr (std::is_integral_v<T>)
        return 1.0;
    else
        return 1e-5;
}

// Smooth structure plus noise, so that both flat and busy areas occur, but
// no area is exactly uniform (our kernels fill areas whose taps all read one
// value without interpolating).
template <class T>
std::vector<T> testImage(int w, int h, std::mt19937& rng)
{
    std::vector<T> px(size_t(w) * h);
    std::uniform_real_distribution<double> noise(-0.15, 0.15);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double v = 0.5 + 0.35 * std::sin(x * 0.21) * std::cos(y * 0.17) + noise(rng);
            v = std::clamp(v, 0.0, 1.0);
            if constexpr (std::is_integral_v<T>)
                px[size_t(y) * w + x] = T(std::lround(v * std::numeric_limits<T>::max()));
            else
                px[size_t(y) * w + x] = T(v);
        }
    }
    return px;
}

// Our table position of destination index i, before the clamp at 0.
bool positionBelowFirstCentre(int i, int srcExtent, int dstExtent)
{
    const float scale = float(srcExtent) / float(dstExtent);
    return (float(i) + 0.5f) * scale - 0.5f < 0.0f;
}

struct Outcome {
    double maxDiff = 0.0;
    double maxDiffExcluded = 0.0; // bicubic: the columns and rows left out
    int compared = 0;
    int excluded = 0;
};

template <class T>
Outcome compare(Kind kind, int w, int h, int W, int H, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<T> src = testImage<T>(w, h, rng);

    DataChannel in(ISize(w, h), channelTypeOf<T>());
    setData(in, IRect(0, 0, w, h), src.data(), unsigned(w * sizeof(T)));
    DataChannel out(ISize(W, H), channelTypeOf<T>());
    const bool ok = kind == Kind::Bilinear ? resampleBilinear(out, in, IRect(0, 0, W, H), IRect(0, 0, w, h), nullptr)
                                           : resampleBicubic(out, in, IRect(0, 0, W, H), IRect(0, 0, w, h), nullptr);
    EXPECT_TRUE(ok);
    std::vector<T> ours(size_t(W) * H);
    getData(out, IRect(0, 0, W, H), ours.data(), unsigned(W * sizeof(T)));

    const cv::Mat cvSrc(h, w, cvTypeOf<T>(), src.data());
    cv::Mat cvDst;
    cv::resize(cvSrc, cvDst, cv::Size(W, H), 0, 0, kind == Kind::Bilinear ? cv::INTER_LINEAR : cv::INTER_CUBIC);

    Outcome o;
    for (int y = 0; y < H; ++y) {
        const bool rowOut = kind == Kind::Bicubic && positionBelowFirstCentre(y, h, H);
        for (int x = 0; x < W; ++x) {
            const bool colOut = kind == Kind::Bicubic && positionBelowFirstCentre(x, w, W);
            double theirs = double(cvDst.at<T>(y, x));
            if constexpr (std::is_floating_point_v<T>)
                theirs = std::clamp(theirs, 0.0, 1.0);
            const double d = std::fabs(double(ours[size_t(y) * W + x]) - theirs);
            if (rowOut || colOut) {
                o.maxDiffExcluded = std::max(o.maxDiffExcluded, d);
                ++o.excluded;
            } else {
                o.maxDiff = std::max(o.maxDiff, d);
                ++o.compared;
            }
        }
    }
    return o;
}

struct Case {
    int w, h, W, H;
};

const Case Cases[] = {
    {130, 67, 61, 40},   // reduction, ratios 2.13 and 1.675
    {130, 67, 257, 133}, // enlargement, ratios 0.506 and 0.504
    {130, 67, 97, 151},  // reduction across, enlargement down
};

template <class T>
void run(Kind kind, const char* typeName)
{
    for (const Case& c : Cases) {
        const Outcome o = compare<T>(kind, c.w, c.h, c.W, c.H, unsigned(c.W * 7 + c.H));
        std::printf("%s %s %dx%d -> %dx%d: max difference %.3g over %d samples", typeName,
                    kind == Kind::Bilinear ? "bilinear" : "bicubic", c.w, c.h, c.W, c.H, o.maxDiff, o.compared);
        if (o.excluded)
            std::printf(" (%d border samples left out, max difference there %.3g)", o.excluded, o.maxDiffExcluded);
        std::printf("\n");
        EXPECT_GT(o.compared, c.W * c.H / 2);
        EXPECT_LE(o.maxDiff, tolerance<T>()) << typeName << " " << c.w << "x" << c.h << " -> " << c.W << "x" << c.H;
        // The left-out border really is where the rules differ, and only
        // enlargements have one.
        if (c.W <= c.w && c.H <= c.h) {
            EXPECT_EQ(o.excluded, 0);
        }
    }
}

} // namespace

TEST(ResampleVsOpenCV, Bilinear8Bit) { run<uint8_t>(Kind::Bilinear, "8-bit"); }
TEST(ResampleVsOpenCV, Bilinear16Bit) { run<uint16_t>(Kind::Bilinear, "16-bit"); }
TEST(ResampleVsOpenCV, BilinearFloat) { run<float>(Kind::Bilinear, "float"); }
TEST(ResampleVsOpenCV, Bicubic8Bit) { run<uint8_t>(Kind::Bicubic, "8-bit"); }
TEST(ResampleVsOpenCV, Bicubic16Bit) { run<uint16_t>(Kind::Bicubic, "16-bit"); }
TEST(ResampleVsOpenCV, BicubicFloat) { run<float>(Kind::Bicubic, "float"); }

// A uniform area that ends exactly where a destination tile's source
// rectangle ends: the interpolation of the tile's outer columns reaches past
// the area, so a shortcut that looked only at the tile's source rectangle
// would fill the tile with the area's value and leave a hard edge on the tile
// border. In the 2x enlargement of a 200 | 0 step at source column 32 OpenCV
// gives 150 and 50 at destination columns 63 and 64 (the bilinear tap of
// column 63 reaches source column 32 with weight 0.25); in the reduction by
// 1.5 of a step at column 96 the bicubic taps of column 63 reach column 96
// with a negative weight (about 221 instead of 200).
TEST(ResampleVsOpenCV, UniformAreaEndingAtTileSourceEdge)
{
    struct Case {
        int w, W, step;
    };
    for (const Case& c : {Case{100, 200, 32}, Case{300, 200, 96}}) {
        const int w = c.w, h = 20, W = c.W, H = 40;
        std::vector<uint8_t> px(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[size_t(y) * w + x] = x < c.step ? 200 : 0;
        DataChannel in(ISize(w, h), ChannelType_UInt8);
        setData(in, IRect(0, 0, w, h), px.data(), unsigned(w));
        cv::Mat theirs;
        for (Kind kind : {Kind::Bilinear, Kind::Bicubic}) {
            DataChannel out(ISize(W, H), ChannelType_UInt8);
            if (kind == Kind::Bilinear) {
                ASSERT_TRUE(resampleBilinear(out, in, IRect(0, 0, W, H), IRect(0, 0, w, h), nullptr));
                cv::resize(cv::Mat(h, w, CV_8UC1, px.data()), theirs, cv::Size(W, H), 0, 0, cv::INTER_LINEAR);
            } else {
                ASSERT_TRUE(resampleBicubic(out, in, IRect(0, 0, W, H), IRect(0, 0, w, h), nullptr));
                cv::resize(cv::Mat(h, w, CV_8UC1, px.data()), theirs, cv::Size(W, H), 0, 0, cv::INTER_CUBIC);
            }
            std::vector<uint8_t> ours(size_t(W) * H);
            getData(out, IRect(0, 0, W, H), ours.data(), unsigned(W));
            for (int y = 8; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_NEAR(int(ours[size_t(y) * W + x]), int(theirs.at<uint8_t>(y, x)), 1)
                        << (kind == Kind::Bilinear ? "bilinear " : "bicubic ") << w << " -> " << W << " at (" << x
                        << ", " << y << ")";
        }
    }
}
