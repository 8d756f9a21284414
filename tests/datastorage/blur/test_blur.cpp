// Channel blur: filter parameters, results against a sample-by-sample model of
// three extended box passes per axis, uniform tiles, vector and scalar rows,
// alpha weighting and saturation, progress and cancel, and the deviation from
// OpenCV's Gaussian blur.

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/jobs/Progress.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;
using Axis = GaussBoxParams::AxisParams;

// Noise, with some areas of one value: a block of whole tiles (so that the
// uniform-tile path runs beside computed tiles) and a bar not on the grid.
template <class T>
Image<T> testImage(int w, int h, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Image<T> im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double u = unit(rng);
            if (x >= 64 && x < 256 && y >= 128 && y < 320)
                u = 0.75;
            else if (y >= 20 && y < 45)
                u = 0.2;
            im.at(x, y) = fromUnit<T>(u);
        }
    return im;
}

// ---- Reference: three extended box passes per axis, sample by sample ----

struct Kernel1D {
    int r = 1;
    double inner = 1.0; // weight at |j| <= r - 1
    double outer = 0.0; // weight at |j| == r
};

Kernel1D kernelOf(float sigma)
{
    const Axis a = GaussBoxParams::axis(3, sigma);
    return Kernel1D{a.radius, double(a.innerWeight), double(a.outerWeight)};
}

// One box pass over n samples spaced stride apart; samples beyond either end
// repeat the end sample.
void boxLine(const double* in, double* out, int n, size_t stride, const Kernel1D& k)
{
    auto x = [&](int p) { return in[size_t(std::clamp(p, 0, n - 1)) * stride]; };
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int j = -(k.r - 1); j <= k.r - 1; ++j)
            s += k.inner * x(i + j);
        s += k.outer * (x(i - k.r) + x(i + k.r));
        out[size_t(i) * stride] = s;
    }
}

// The blur of the clip area of img (values as double), in clip coordinates.
template <class T>
std::vector<double> referenceBlur(const Image<T>& img, const IRect& clip, float sx, float sy)
{
    const int w = clip.width(), h = clip.height();
    std::vector<double> a(size_t(w) * size_t(h)), b(a.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a[size_t(y) * size_t(w) + size_t(x)] = double(img.at(clip.left + x, clip.top + y));
    const Kernel1D ky = kernelOf(sy), kx = kernelOf(sx);
    for (int pass = 0; pass < 3; ++pass) {
        for (int x = 0; x < w; ++x)
            boxLine(a.data() + x, b.data() + x, h, size_t(w), ky);
        a.swap(b);
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(a.data() + size_t(y) * size_t(w), b.data() + size_t(y) * size_t(w), w, 1, kx);
        a.swap(b);
    }
    return a;
}

template <class T>
double storedValue(double v, bool clampToRange)
{
    if constexpr (std::is_same_v<T, float>)
        return clampToRange ? std::clamp(v, 0.0, 1.0) : double(float(v));
    else
        return std::clamp(std::round(v), 0.0, fullScale<T>());
}

// ---- Parameters ----

TEST(BlurParams, WorkedExamples)
{
    struct Case {
        float sigma;
        int radius;
        float innerDelta, outerWeight, innerWeight;
    };
    const Case cases[] = {
        {2.0f, 2, 1.0f / 6.0f, 0.1f, 0.2666667f},
        {0.5f, 1, 0.875f, 0.0416667f, 0.9166667f},
        {0.0f, 1, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        const Axis a = GaussBoxParams::axis(3, c.sigma);
        EXPECT_EQ(a.radius, c.radius);
        EXPECT_EQ(a.passes, 3);
        EXPECT_NEAR(a.innerDelta, c.innerDelta, 1e-6);
        EXPECT_NEAR(a.outerWeight, c.outerWeight, 1e-6);
        EXPECT_NEAR(a.innerWeight, c.innerWeight, 1e-6);
        EXPECT_EQ(a.reachTiles, 1);
        EXPECT_EQ(a.totalReachTiles, 1);
        EXPECT_EQ(a.noBlur, c.sigma == 0.0f);
    }
    // Reach: sigma 100 gives h = 200, r = 100: 200 / 128 + 1 and 300 / 64 + 1.
    const Axis big = GaussBoxParams::axis(3, 100.0f);
    EXPECT_EQ(big.radius, 100);
    EXPECT_EQ(big.reachTiles, 2);
    EXPECT_EQ(big.totalReachTiles, 5);

    GaussBoxParams p;
    p.init(3, 2.0f, 0.5f);
    EXPECT_EQ(p.x.radius, 2);
    EXPECT_EQ(p.y.radius, 1);
}

// Each pass is a kernel of unit sum whose variance is sigma^2 / 3, so that
// three passes have the Gaussian's variance.
TEST(BlurParams, UnitSumAndGaussianVariance)
{
    for (float s : {0.3f, 0.5f, 1.0f, 1.7f, 2.0f, 3.3f, 5.0f, 12.5f, 20.0f, 77.0f, 100.0f, 1000.0f}) {
        SCOPED_TRACE(s);
        const Axis a = GaussBoxParams::axis(3, s);
        double sum = 2.0 * a.outerWeight, var = 2.0 * a.outerWeight * double(a.radius) * a.radius;
        for (int j = -(a.radius - 1); j <= a.radius - 1; ++j) {
            sum += a.innerWeight;
            var += double(a.innerWeight) * j * j;
        }
        EXPECT_NEAR(sum, 1.0, 1e-5);
        EXPECT_NEAR(3.0 * var, double(s) * s, 1e-4 * double(s) * s + 1e-4);
        EXPECT_GE(a.innerDelta, 0.0f);
        EXPECT_GE(a.outerWeight, 0.0f);
    }
}

TEST(BlurParams, InvalidSigmasAreTheIdentity)
{
    for (float s : {-5.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        const Axis a = GaussBoxParams::axis(3, s);
        EXPECT_EQ(a.radius, 1);
        EXPECT_EQ(a.innerWeight, 1.0f);
        EXPECT_EQ(a.outerWeight, 0.0f);
        EXPECT_TRUE(a.noBlur);
    }
    const Axis huge = GaussBoxParams::axis(3, std::numeric_limits<float>::infinity());
    EXPECT_EQ(huge.radius, GaussBoxParams::axis(3, GaussBoxParams::kMaxSigma).radius);
    EXPECT_GT(huge.radius, 0);
}

// ---- Small helpers of the passes ----

TEST(BlurHelpers, ErodeTileBits)
{
    const uint8_t src[12] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1};
    uint8_t out[12];
    erodeTileBits(out, src, 12, 1);
    const uint8_t d1[12] = {1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(out, d1, 12));
    erodeTileBits(out, src, 12, 2);
    const uint8_t d2[12] = {1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(out, d2, 12));
    erodeTileBits(out, src, 12, 0);
    EXPECT_EQ(0, std::memcmp(out, src, 12));
    // Positions outside the strip do not count.
    const uint8_t all[3] = {1, 1, 1};
    erodeTileBits(out, all, 3, 5);
    EXPECT_EQ(out[0] + out[1] + out[2], 3);
}

TEST(BlurHelpers, TransposeStrip)
{
    std::vector<float> src(200 * 7), dst(7 * 200, -1.0f);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = float(i);
    transposeStrip(src.data(), dst.data(), 1, 100, 5, 7, 200); // rows 64 .. 99
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 7; ++j) {
            const float want = (i >= 64 && i < 100 && j < 5) ? src[size_t(i) * 7 + j] : -1.0f;
            ASSERT_EQ(dst[size_t(i) + size_t(j) * 200], want) << i << " " << j;
        }
}

// The 8-bit stores and loads of the rows in every form against the scalar
// rule, byte for byte: values at and around every rounding edge and beyond
// the range, -0, infinities, NaN and subnormals; lengths around each block
// width at odd offsets.
TEST(BlurHelpers, EightBitRowFormsEqualTheScalarRule)
{
    std::mt19937 rng(11);
    const float edges[] = {0.0f, -0.0f, 0.49999997f, 0.5f, 0.50000006f, 1.5f, 2.5f, 127.5f, 254.49998f, 254.5f,
                           254.50002f, 255.0f, 255.5f, 1000.0f, -0.5f, -1.0f, 3.0e38f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           1.0e-40f};
    std::uniform_real_distribution<float> range(-2.0f, 258.0f);
    std::vector<float> src(400);
    std::vector<uint8_t> bytes(400);
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = rng() % 3 ? edges[rng() % std::size(edges)] : range(rng);
        bytes[i] = rng() % 4 == 0 ? uint8_t(rng() % 2 ? 255 : 0) : uint8_t(rng());
    }
    // Nearest integer, halves away from zero, saturated; NaN gives 0.
    auto rule = [](float v) -> uint8_t {
        if (!(v > 0.0f))
            return 0;
        return uint8_t(std::min(std::floor(double(v) + 0.5), 255.0));
    };
    struct Form {
        const char* name;
        int simdLevel; // -1: the detected one
        bool wide;
    };
    const Form forms[] = {{"scalar", 0, false}, {"SSE2", -1, false}, {"widest", -1, true}};
    for (const Form& f : forms) {
        Testing::overrideSimdLevel(f.simdLevel);
        Testing::allowWideRows(f.wide);
        for (int n : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 97, 300}) {
            for (int offset : {0, 1, 5}) {
                std::vector<uint8_t> got(size_t(n) + 2, 0xA5);
                narrowBlurRow(src.data() + offset, got.data() + 1, n);
                ASSERT_EQ(got[0], 0xA5);
                ASSERT_EQ(got[size_t(n) + 1], 0xA5) << f.name << " wrote beyond n " << n;
                for (int x = 0; x < n; ++x)
                    ASSERT_EQ(got[size_t(x) + 1], rule(src[size_t(offset + x)]))
                        << f.name << " n " << n << " offset " << offset << " at " << x << ": "
                        << src[size_t(offset + x)];
            }
        }
    }
    Testing::overrideSimdLevel(-1);
    Testing::allowWideRows(true);
    if (!canUseWideRows())
        GTEST_SKIP() << "no AVX2: the wide widening is not run";
    for (int n : {0, 1, 15, 16, 17, 31, 32, 33, 64, 300}) {
        for (int offset : {0, 3}) {
            std::vector<float> got(size_t(n) + 1, -7.0f);
            const int done = widenBlurRowAVX2(bytes.data() + offset, got.data(), n);
            ASSERT_EQ(done, n - n % 16);
            for (int x = 0; x < done; ++x)
                ASSERT_EQ(got[size_t(x)], float(bytes[size_t(offset + x)])) << n << " " << x;
            ASSERT_EQ(got[size_t(done)], -7.0f);
        }
    }
}

// The vector rows against the scalar rows on the same buffers: every column
// count, lengths that are not multiples of 4, both output layouts.
TEST(BlurHelpers, VectorRowsEqualScalarRows)
{
    if (!cpuHasSSE())
        GTEST_SKIP() << "no SSE";
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-3.0f, 300.0f);
    const int length = 150, stride = 152;
    auto alloc = [](size_t n) {
        return std::unique_ptr<float[], decltype(&std::free)>(static_cast<float*>(std::aligned_alloc(16, n * 4)),
                                                               &std::free);
    };
    auto in = alloc(64 * 152), outS = alloc(64 * 152), outV = alloc(64 * 152);
    auto accS = alloc(64), accV = alloc(64);
    for (int i = 0; i < 64 * 152; ++i)
        in[i] = dist(rng);
    for (float sigma : {0.0f, 0.7f, 2.0f, 9.0f, 60.0f}) {
        const Axis axis = GaussBoxParams::axis(3, sigma);
        for (int columns : {1, 3, 4, 5, 17, 63, 64}) {
            for (bool transposed : {false, true}) {
                SCOPED_TRACE(testing::Message() << sigma << " " << columns << " " << transposed);
                std::fill_n(outS.get(), 64 * 152, 0.0f);
                std::fill_n(outV.get(), 64 * 152, 0.0f);
                for (int tile = 0; tile < 3; ++tile) {
                    // Start at tile 1 as well, as after a settled tile.
                    const bool init = tile == 0 || (tile == 1 && columns % 2 == 1);
                    boxBlurRows(in.get(), outS.get(), accS.get(), axis, tile, length, columns, init, transposed,
                                stride);
                    boxBlurRowsSSE(in.get(), outV.get(), accV.get(), axis, tile, length, columns, init, transposed,
                                   stride);
                }
                for (int i = 0; i < length; ++i)
                    for (int k = 0; k < columns; ++k) {
                        const size_t at = transposed ? size_t(k) * stride + i : size_t(i) * 64 + k;
                        ASSERT_EQ(std::memcmp(&outS[at], &outV[at], 4), 0) << i << " " << k;
                    }
            }
        }
    }
}

// ---- The channel blur against the model ----

struct BlurCase {
    int w, h;
    float sx, sy;
    IRect rect;
    IRect clip; // empty: the whole channel
};

template <class T>
void checkAgainstModel(const BlurCase& c, bool clampToRange)
{
    const Image<T> img = testImage<T>(c.w, c.h, uint32_t(c.w * 31 + c.h));
    const DataChannel src = toChannel(img);
    // dst starts with a pattern that differs from every result.
    Image<T> before(c.w, c.h);
    for (size_t i = 0; i < before.px.size(); ++i)
        before.px[i] = fromUnit<T>(double(i % 7) / 7.0 + 0.01);
    DataChannel dst = toChannel(before);

    const IRect clip = c.clip.isEmpty() ? IRect(0, 0, c.w, c.h) : c.clip;
    const float sigma[2] = {c.sx, c.sy};
    gaussianBlur<T>(src, dst, sigma, c.rect, clip, nullptr, clampToRange);

    const Image<T> got = fromChannel<T>(dst);
    const std::vector<double> ref = referenceBlur(img, clip, c.sx, c.sy);
    const IRect out = c.rect.intersected(clip).intersected(IRect(0, 0, c.w, c.h));
    int mismatches = 0, inside = 0;
    double worst = 0.0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (!out.contains(IPoint(x, y))) {
                ASSERT_EQ(got.at(x, y), before.at(x, y)) << "written outside rect and clip at " << x << "," << y;
                continue;
            }
            ++inside;
            const double want =
                storedValue<T>(ref[size_t(y - clip.top) * size_t(clip.width()) + size_t(x - clip.left)], clampToRange);
            const double d = std::fabs(double(got.at(x, y)) - want);
            worst = std::max(worst, d);
            if (d != 0.0)
                ++mismatches;
        }
    if constexpr (std::is_same_v<T, float>) {
        EXPECT_LE(worst, 2e-5);
    } else {
        // Rounding of a float running sum against a double model: off by
        // one only next to a half. The sums' error grows with the sample
        // magnitude (about 1e-3 steps at 8 bits, a few 1e-2 at 16 bits), so
        // that many more 16-bit results lie that close to a half; a
        // systematic rounding fault would miss about half of all samples.
        EXPECT_LE(worst, 1.0);
        EXPECT_LE(mismatches, inside / (sizeof(T) == 1 ? 100 : 10) + 1);
    }
}

const BlurCase kCases[] = {
    {300, 340, 2.0f, 2.0f, IRect(0, 0, 300, 340), IRect()},
    {300, 340, 5.0f, 1.0f, IRect(0, 0, 300, 340), IRect()},
    {257, 190, 0.6f, 20.0f, IRect(0, 0, 257, 190), IRect()},
    {257, 190, 0.0f, 5.0f, IRect(0, 0, 257, 190), IRect()},       // y only
    {257, 190, 7.0f, 0.0f, IRect(0, 0, 257, 190), IRect()},       // x only
    {300, 340, 3.0f, 4.0f, IRect(70, 100, 200, 170), IRect()},    // inner rect
    {300, 340, 9.0f, 9.0f, IRect(-40, 250, 120, 500), IRect()},   // rect partly outside
    {300, 340, 4.0f, 4.0f, IRect(0, 0, 300, 340), IRect(0, 0, 250, 200)},    // clip smaller than the channel
    {300, 340, 4.0f, 2.5f, IRect(5, 5, 290, 330), IRect(10, 30, 270, 300)}, // clip off the origin
    {61, 3, 30.0f, 30.0f, IRect(0, 0, 61, 3), IRect()},           // radius beyond the channel
    {1, 1, 3.0f, 3.0f, IRect(0, 0, 1, 1), IRect()},
};

template <class T>
void runModelCases(bool clampToRange)
{
    for (const BlurCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " sigma " << c.sx << "," << c.sy << " rect "
                                        << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                        << c.rect.bottom);
        checkAgainstModel<T>(c, clampToRange);
    }
}

TEST(BlurChannel, UInt8MatchesModel)
{
    runModelCases<uint8_t>(true);
}

TEST(BlurChannel, UInt16MatchesModel)
{
    runModelCases<uint16_t>(false);
}

TEST(BlurChannel, FloatMatchesModel)
{
    runModelCases<float>(false);
    runModelCases<float>(true);
}

// The same blur with the vector rows and with the scalar rows, bit for bit.
template <class T>
void checkVectorEqualsScalar()
{
    for (const BlurCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " sigma " << c.sx << "," << c.sy);
        const Image<T> img = testImage<T>(c.w, c.h, 99);
        const DataChannel src = toChannel(img);
        const IRect clip = c.clip.isEmpty() ? IRect(0, 0, c.w, c.h) : c.clip;
        const float sigma[2] = {c.sx, c.sy};
        DataChannel vec(ISize(c.w, c.h), channelTypeOf<T>()), sca(ISize(c.w, c.h), channelTypeOf<T>());
        gaussianBlur<T>(src, vec, sigma, c.rect, clip, nullptr, false);
        {
            SimdLevelScope scalar(0);
            EXPECT_FALSE(cpuHasSSE());
            gaussianBlur<T>(src, sca, sigma, c.rect, clip, nullptr, false);
        }
        const Image<T> a = fromChannel<T>(vec), b = fromChannel<T>(sca);
        ASSERT_EQ(0, std::memcmp(a.px.data(), b.px.data(), a.px.size() * sizeof(T)));
    }
}

TEST(BlurChannel, VectorAndScalarRowsAgree)
{
    checkVectorEqualsScalar<uint8_t>();
    checkVectorEqualsScalar<uint16_t>();
    checkVectorEqualsScalar<float>();
}

// A deviation far beyond the image (and beyond the limit of the radius): the
// running sums start from some 10^5 repeated edge samples summed in single
// precision, which holds the result to about 3e-4 of full scale.
TEST(BlurChannel, HugeSigma)
{
    const Image<float> img = testImage<float>(20, 3, 8);
    const DataChannel src = toChannel(img);
    DataChannel dst(ISize(20, 3), ChannelType_Float);
    const float sigma[2] = {1e6f, 1e6f};
    gaussianBlur<float>(src, dst, sigma, IRect(0, 0, 20, 3), IRect(0, 0, 20, 3), nullptr, false);
    const Image<float> got = fromChannel<float>(dst);
    const std::vector<double> ref = referenceBlur(img, IRect(0, 0, 20, 3), 1e6f, 1e6f);
    for (size_t i = 0; i < got.px.size(); ++i)
        EXPECT_NEAR(got.px[i], ref[i], 5e-4) << i;
}

TEST(BlurChannel, InPlaceEqualsSeparateDestination)
{
    const Image<uint16_t> img = testImage<uint16_t>(200, 300, 3);
    DataChannel a = toChannel(img);
    DataChannel b(ISize(200, 300), ChannelType_UInt16);
    const float sigma[2] = {6.0f, 3.0f};
    gaussianBlur<uint16_t>(a, b, sigma, IRect(10, 10, 190, 250), IRect(0, 0, 200, 300), nullptr, false);
    gaussianBlur<uint16_t>(a, a, sigma, IRect(10, 10, 190, 250), IRect(0, 0, 200, 300), nullptr, false);
    const Image<uint16_t> ra = fromChannel<uint16_t>(a), rb = fromChannel<uint16_t>(b);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool in = x >= 10 && x < 190 && y >= 10 && y < 250;
            ASSERT_EQ(ra.at(x, y), in ? rb.at(x, y) : img.at(x, y)) << x << "," << y;
        }
}

TEST(BlurChannel, ZeroSigmasCopy)
{
    const Image<uint8_t> img = testImage<uint8_t>(150, 90, 4);
    const DataChannel src = toChannel(img);
    DataChannel dst(ISize(150, 90), ChannelType_UInt8);
    const float zero[2] = {0.0f, -1.0f};
    gaussianBlur<uint8_t>(src, dst, zero, IRect(10, 20, 100, 200), IRect(0, 0, 150, 90), nullptr, true);
    const Image<uint8_t> got = fromChannel<uint8_t>(dst);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 150; ++x) {
            const bool in = x >= 10 && x < 100 && y >= 20;
            ASSERT_EQ(got.at(x, y), in ? img.at(x, y) : 0) << x << "," << y;
        }
    // In place: nothing changes.
    DataChannel same = toChannel(img);
    gaussianBlur<uint8_t>(same, same, zero, IRect(0, 0, 150, 90), IRect(0, 0, 150, 90), nullptr, true);
    EXPECT_EQ(fromChannel<uint8_t>(same).px, img.px);
}

// A negative deviation does not blur like its magnitude.
TEST(BlurChannel, NegativeSigmaDoesNotBlurItsAxis)
{
    const Image<float> img = testImage<float>(130, 70, 5);
    const DataChannel src = toChannel(img);
    DataChannel a(ISize(130, 70), ChannelType_Float), b(ISize(130, 70), ChannelType_Float);
    const float neg[2] = {-4.0f, 2.0f}, zero[2] = {0.0f, 2.0f};
    gaussianBlur<float>(src, a, neg, IRect(0, 0, 130, 70), IRect(0, 0, 130, 70), nullptr, false);
    gaussianBlur<float>(src, b, zero, IRect(0, 0, 130, 70), IRect(0, 0, 130, 70), nullptr, false);
    EXPECT_EQ(fromChannel<float>(a).px, fromChannel<float>(b).px);
}

TEST(BlurChannel, EmptyAreaWritesNothing)
{
    DataChannel src(ISize(100, 100), ChannelType_UInt8), dst(ISize(100, 100), ChannelType_UInt8);
    const uint8_t v = 9;
    fillRect(dst, IRect(0, 0, 100, 100), &v);
    fillRect(src, IRect(0, 0, 50, 100), &v);
    const float sigma[2] = {3.0f, 3.0f};
    ProgressData p;
    gaussianBlur<uint8_t>(src, dst, sigma, IRect(120, 0, 200, 50), IRect(0, 0, 100, 100), &p, true);
    gaussianBlur<uint8_t>(src, dst, sigma, IRect(0, 0, 100, 100), IRect(), &p, true);
    EXPECT_EQ(p.stageDepth(), 0);
    EXPECT_EQ(p.value.load(), 0.0);
    uint8_t u = 0;
    EXPECT_TRUE(dst.isUniform(&u));
    EXPECT_EQ(u, 9);
}

TEST(BlurChannel, WrongChannelTypeThrows)
{
    DataChannel f(ISize(64, 64), ChannelType_Float), b(ISize(64, 64), ChannelType_UInt8);
    const float sigma[2] = {2.0f, 2.0f};
    EXPECT_THROW(gaussianBlur<uint8_t>(f, b, sigma, IRect(0, 0, 64, 64), IRect(0, 0, 64, 64), nullptr, true),
                 std::invalid_argument);
    EXPECT_THROW(gaussianBlur<float>(f, b, sigma, IRect(0, 0, 64, 64), IRect(0, 0, 64, 64), nullptr, true),
                 std::invalid_argument);
}

// ---- Uniform tiles ----

// The result of a uniform area is the exact value (no float drift of the
// running sums), stored as shared uniform tiles.
TEST(BlurUniform, UniformChannelStaysUniformAndShared)
{
    DataChannel src(ISize(300, 200), ChannelType_Float);
    const float v = 0.3f;
    fillRect(src, IRect(0, 0, 300, 200), &v);
    DataChannel dst(ISize(300, 200), ChannelType_Float);
    const float sigma[2] = {5.0f, 8.0f};
    gaussianBlur<float>(src, dst, sigma, IRect(0, 0, 300, 200), IRect(0, 0, 300, 200), nullptr, false);
    for (int slot = 0; slot < dst.tileCount(); ++slot) {
        ASSERT_TRUE(dst.isTileUniform(slot)) << slot;
        ASSERT_EQ(dst.tileAt(slot), src.tileAt(0)) << "not the shared tile of the value at " << slot;
    }
    const Image<float> got = fromChannel<float>(dst);
    for (float x : got.px)
        ASSERT_EQ(x, v);

    // A rect that covers some tiles wholly: those become the shared tile, the
    // partly covered ones are filled within the rect only.
    DataChannel part(ISize(300, 200), ChannelType_Float);
    gaussianBlur<float>(src, part, sigma, IRect(30, 0, 300, 100), IRect(0, 0, 300, 200), nullptr, false);
    EXPECT_EQ(part.tileAt(1), src.tileAt(0));
    EXPECT_FALSE(part.isTileUniform(0));
    float u = -1.0f;
    EXPECT_TRUE(part.isUniform(IRect(30, 0, 300, 100), &u));
    EXPECT_EQ(u, v);
    EXPECT_TRUE(part.isUniform(IRect(0, 0, 30, 200), &u));
    EXPECT_EQ(u, 0.0f);
}

// A step between two uniform areas: tiles beyond the reach keep the exact
// values, the rest is computed, and all of it matches the model.
TEST(BlurUniform, StepBetweenUniformAreas)
{
    for (float sigma : {3.0f, 30.0f}) {
        SCOPED_TRACE(sigma);
        Image<float> img(640, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x)
                img.at(x, y) = x < 320 ? 0.25f : 0.875f;
        const DataChannel src = toChannel(img);
        DataChannel dst(ISize(640, 200), ChannelType_Float);
        const float s[2] = {sigma, sigma};
        gaussianBlur<float>(src, dst, s, IRect(0, 0, 640, 200), IRect(0, 0, 640, 200), nullptr, false);
        const Image<float> got = fromChannel<float>(dst);
        const std::vector<double> ref = referenceBlur(img, IRect(0, 0, 640, 200), sigma, sigma);
        const int reach = GaussBoxParams::axis(3, sigma).totalReachTiles;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) {
                ASSERT_NEAR(got.at(x, y), ref[size_t(y) * 640 + x], 2e-6) << x << "," << y;
                const int tx = x / 64;
                if (tx < 5 - reach - 1 || tx >= 5 + reach + 1) {
                    ASSERT_EQ(got.at(x, y), x < 320 ? 0.25f : 0.875f) << x << "," << y;
                }
            }
        // The far tiles are the shared uniform tiles of the two values.
        EXPECT_TRUE(dst.isTileUniform(0));
        EXPECT_TRUE(dst.isTileUniform(9));
        EXPECT_EQ(dst.tileAt(0), src.tileAt(0));
        EXPECT_EQ(dst.tileAt(9), src.tileAt(9));
    }
}

// Next to the clip's bottom edge the blur sees that edge's row repeated,
// never the rows beyond it.
TEST(BlurChannel, ClipEdgeRepeatsTheBorderSample)
{
    Image<uint8_t> img(100, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            img.at(x, y) = y < 150 ? uint8_t(y) : uint8_t(255);
    const DataChannel src = toChannel(img);
    DataChannel dst(ISize(100, 200), ChannelType_UInt8);
    const float s[2] = {2.0f, 10.0f};
    gaussianBlur<uint8_t>(src, dst, s, IRect(0, 0, 100, 200), IRect(0, 0, 100, 150), nullptr, true);
    const Image<uint8_t> got = fromChannel<uint8_t>(dst);
    // A linear ramp keeps its values in the interior; at the bottom the
    // result approaches row 149's value from below.
    EXPECT_EQ(got.at(50, 75), 75);
    for (int y = 120; y < 150; ++y) {
        EXPECT_LE(got.at(50, y), 149) << y;
        EXPECT_GE(got.at(50, y), got.at(50, y - 1)) << y;
    }
    EXPECT_GE(got.at(50, 149), 140);
    for (int y = 150; y < 200; ++y)
        EXPECT_EQ(got.at(50, y), 0) << y;
}

// ---- Alpha weighting (the readers and writers the plane blur uses) ----

template <class T>
void blurWithAlpha(const DataChannel& src, DataChannel& dst, const DataChannel* alphaIn, const DataChannel* alphaOut,
                   float sigma, bool clampToRange, ProgressData* progress = nullptr)
{
    const IRect clip(0, 0, src.width(), src.height());
    GaussBoxParams params;
    params.init(3, sigma, sigma);
    const IRect range = blurTileRange(blurSourceArea(params, clip, clip));
    DataChannel work(blurWorkSize(range, clip), ChannelType_Float);
    BlurBuffers<T> buffers(clip.size(), range);
    blurPasses<T>(src, dst, alphaIn, alphaOut, work, params, buffers, clip, clip, progress, clampToRange);
}

// Integer results saturate instead of keeping their low bits (256 would
// otherwise become 0). Both the uniform-tile path and the per-sample path.
TEST(BlurAlpha, IntegerResultsSaturate)
{
    struct Case {
        double source;   // uniform source value (type units)
        float alpha;     // uniform alphaOut
        double expected; // stored result
    };
    const Case u8[] = {{200, 0.5f, 255}, {128, 0.5f, 255}, {200, -1.0f, 0}, {1, 2.0f, 1}, {3, 2.0f, 2},
                       {1, 2.05f, 0},    {100, 0.0f, 100}};
    const Case u16[] = {{40000, 0.5f, 65535}, {32768, 0.5f, 65535}, {509, 2.0f, 255}, {9, -3.0f, 0}};
    auto run = [](auto zero, const auto& cases) {
        using T = decltype(zero);
        for (const Case& c : cases) {
            for (bool perSample : {false, true}) {
                SCOPED_TRACE(testing::Message() << sizeof(T) << " " << c.source << "/" << c.alpha << " " << perSample);
                DataChannel src(ISize(150, 130), channelTypeOf<T>()), dst(ISize(150, 130), channelTypeOf<T>());
                DataChannel alpha(ISize(150, 130), ChannelType_Float);
                const T v = T(c.source);
                fillRect(src, IRect(0, 0, 150, 130), &v);
                fillRect(alpha, IRect(0, 0, 150, 130), &c.alpha);
                if (perSample) {
                    // One different alpha sample far away makes every alpha
                    // tile but that one uniform; it still covers the tile
                    // written sample by sample.
                    const float other = c.alpha * 0.999f;
                    fillRect(alpha, IRect(140, 120, 141, 121), &other);
                }
                blurWithAlpha<T>(src, dst, nullptr, &alpha, 4.0f, false);
                const Image<T> got = fromChannel<T>(dst);
                EXPECT_EQ(double(got.at(3, 5)), c.expected);
                EXPECT_EQ(double(got.at(128, 120)), c.expected);
            }
        }
    };
    // The per-sample path converts rows with vector code where it can.
    for (int level : {-1, 0}) {
        SCOPED_TRACE(level);
        SimdLevelScope scope(level);
        run(uint8_t(0), u8);
        run(uint16_t(0), u16);
    }
}

TEST(BlurAlpha, FloatClampOnlyWhenAsked)
{
    DataChannel src(ISize(80, 70), ChannelType_Float), dst(ISize(80, 70), ChannelType_Float);
    DataChannel alpha(ISize(80, 70), ChannelType_Float);
    const float v = 0.8f, a = 0.5f;
    fillRect(src, IRect(0, 0, 80, 70), &v);
    fillRect(alpha, IRect(0, 0, 80, 70), &a);
    blurWithAlpha<float>(src, dst, nullptr, &alpha, 2.0f, true);
    EXPECT_EQ(fromChannel<float>(dst).at(40, 40), 1.0f);
    blurWithAlpha<float>(src, dst, nullptr, &alpha, 2.0f, false);
    EXPECT_EQ(fromChannel<float>(dst).at(40, 40), 1.6f);
}

// Premultiplied by alpha on the way in, divided by the blurred alpha on the
// way out: an opaque area keeps its colour up to the edge, a transparent
// area far from it keeps the undivided value 0.
template <class T>
void checkWeighting(double tolerance)
{
    const int w = 400, h = 100;
    Image<T> colour(w, h);
    Image<T> alpha(w, h);
    Image<float> alphaF(w, h);
    const T opaqueColour = fromUnit<T>(0.78);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool opaque = x < 150;
            colour.at(x, y) = opaque ? opaqueColour : fromUnit<T>(0.07);
            alpha.at(x, y) = fromUnit<T>(opaque ? 1.0 : 0.0);
            alphaF.at(x, y) = opaque ? 1.0f : 0.0f;
        }
    const DataChannel src = toChannel(colour), a = toChannel(alpha);
    DataChannel blurredAlpha = toChannel(alphaF);
    const float s[2] = {6.0f, 6.0f};
    gaussianBlur<float>(blurredAlpha, blurredAlpha, s, IRect(0, 0, w, h), IRect(0, 0, w, h), nullptr, true);
    DataChannel dst(ISize(w, h), channelTypeOf<T>());
    blurWithAlpha<T>(src, dst, &a, &blurredAlpha, 6.0f, true);
    const Image<T> got = fromChannel<T>(dst);
    const Image<float> ba = fromChannel<float>(blurredAlpha);
    double worst = 0.0;
    for (int x = 0; x < w; ++x) {
        // Where little alpha is left, the quotient of two small sums carries
        // their rounding.
        if (ba.at(x, 50) > 0.01f)
            worst = std::max(worst, std::fabs(double(got.at(x, 50)) - double(opaqueColour)));
        if (x >= 256) {
            ASSERT_EQ(got.at(x, 50), T(0)) << x;
        }
    }
    EXPECT_LE(worst, tolerance);
    EXPECT_TRUE(dst.isTileUniform(5)); // x 320 .. 383: far from the edge
}

TEST(BlurAlpha, WeightingKeepsOpaqueColour)
{
    checkWeighting<uint8_t>(1.0);
    checkWeighting<uint16_t>(4.0);
    checkWeighting<float>(2e-5);
}

TEST(BlurAlpha, MismatchedAlphaChannelsThrow)
{
    DataChannel src(ISize(64, 64), ChannelType_UInt8), dst(ISize(64, 64), ChannelType_UInt8);
    DataChannel small(ISize(32, 64), ChannelType_Float), wrongType(ISize(64, 64), ChannelType_UInt8);
    EXPECT_THROW(blurWithAlpha<uint8_t>(src, dst, nullptr, &small, 2.0f, true), std::invalid_argument);
    EXPECT_THROW(blurWithAlpha<uint8_t>(src, dst, nullptr, &wrongType, 2.0f, true), std::invalid_argument);
    DataChannel alphaF(ISize(64, 64), ChannelType_Float);
    EXPECT_THROW(blurWithAlpha<uint8_t>(src, dst, &alphaF, nullptr, 2.0f, true), std::invalid_argument);
}

// ---- Progress and cancel ----

// Records the published value at every step and cancels after a number of
// steps.
class RecordingProgress : public ProgressData {
public:
    explicit RecordingProgress(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}
    void step() override
    {
        ProgressData::step();
        values.push_back(value.load());
        if (cancelAfter_ >= 0 && int(values.size()) >= cancelAfter_)
            cancel.exchange(true);
    }
    std::vector<double> values;

private:
    int cancelAfter_;
};

TEST(BlurProgress, AdvancesEvenlyOverSixBoxPasses)
{
    // 256 x 256: 4 strips of 4 tiles in each pass, 3 box passes: 48 steps each.
    const Image<uint8_t> img = testImage<uint8_t>(256, 256, 11);
    const DataChannel src = toChannel(img);
    DataChannel dst(ISize(256, 256), ChannelType_UInt8);
    RecordingProgress p;
    const float s[2] = {3.0f, 3.0f};
    {
        ProgressStage outer(&p);
        gaussianBlur<uint8_t>(src, dst, s, IRect(0, 0, 256, 256), IRect(0, 0, 256, 256), &p, true);
        EXPECT_EQ(p.stageDepth(), 1);
    }
    ASSERT_EQ(p.values.size(), 96u);
    for (size_t i = 0; i < p.values.size(); ++i)
        ASSERT_NEAR(p.values[i], double(i + 1) / 96.0, 1e-9) << i;
    EXPECT_EQ(p.stageDepth(), 0);
}

TEST(BlurProgress, CancelInFirstPassLeavesDestination)
{
    const Image<uint8_t> img = testImage<uint8_t>(256, 256, 12);
    const DataChannel src = toChannel(img);
    DataChannel dst(ISize(256, 256), ChannelType_UInt8);
    RecordingProgress p(20);
    const float s[2] = {3.0f, 3.0f};
    gaussianBlur<uint8_t>(src, dst, s, IRect(0, 0, 256, 256), IRect(0, 0, 256, 256), &p, true);
    EXPECT_EQ(p.values.size(), 20u);
    EXPECT_EQ(p.stageDepth(), 0);
    uint8_t v = 1;
    EXPECT_TRUE(dst.isUniform(&v));
    EXPECT_EQ(v, 0);
}

TEST(BlurProgress, CancelInSecondPassKeepsFinishedStrips)
{
    const Image<uint8_t> img = testImage<uint8_t>(256, 256, 13);
    const DataChannel src = toChannel(img);
    const float s[2] = {3.0f, 3.0f};
    DataChannel full(ISize(256, 256), ChannelType_UInt8);
    gaussianBlur<uint8_t>(src, full, s, IRect(0, 0, 256, 256), IRect(0, 0, 256, 256), nullptr, true);

    // Pass 1: 48 steps; each strip of pass 2 (64 destination rows): 12 steps.
    DataChannel dst(ISize(256, 256), ChannelType_UInt8);
    RecordingProgress p(48 + 12 + 12 + 5);
    gaussianBlur<uint8_t>(src, dst, s, IRect(0, 0, 256, 256), IRect(0, 0, 256, 256), &p, true);
    EXPECT_EQ(p.stageDepth(), 0);
    const Image<uint8_t> got = fromChannel<uint8_t>(dst), want = fromChannel<uint8_t>(full);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(got.at(x, y), y < 128 ? want.at(x, y) : 0) << x << "," << y;
}

// ---- Against OpenCV ----

// Each blur is a linear operator whose output samples are convex
// combinations of the input samples (weights >= 0 summing to 1), separable
// into a y and an x operator. For two such operators with weights P and Q at
// an output sample and inputs in 0 .. M, the outputs differ by at most
// M x sum|P - Q| / 2; for separable weights sum|Py Px - Qy Qx| <=
// sum|Py - Qy| + sum|Px - Qx|. So the 1-D weight rows of both blurs give a
// bound per sample that holds at the border too, where the two differ most:
// we repeat the edge sample before each of the three box passes, OpenCV
// (BORDER_REPLICATE) once before its single kernel, and OpenCV cuts its
// kernel at 3 sigma (8-bit) or 4 sigma (float).

// L1 distance of the two blurs' weight rows for each output position of a
// line of n samples.
std::vector<double> rowDistances(int n, float sigma, bool eightBit)
{
    const Kernel1D k = kernelOf(sigma);
    const int ksize = (int(std::lround(double(sigma) * (eightBit ? 3 : 4) * 2 + 1))) | 1;
    cv::Mat g = cv::getGaussianKernel(ksize, double(sigma), CV_64F);
    const int rg = ksize / 2;

    // ours[p][j]: three box passes applied to the unit vector e_j.
    std::vector<double> ours(size_t(n) * size_t(n));
    std::vector<double> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        std::fill(a.begin(), a.end(), 0.0);
        a[size_t(j)] = 1.0;
        for (int pass = 0; pass < 3; ++pass) {
            boxLine(a.data(), b.data(), n, 1, k);
            a.swap(b);
        }
        for (int p = 0; p < n; ++p)
            ours[size_t(p) * size_t(n) + size_t(j)] = a[size_t(p)];
    }
    std::vector<double> dist(static_cast<size_t>(n)), theirs(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
        std::fill(theirs.begin(), theirs.end(), 0.0);
        for (int i = -rg; i <= rg; ++i)
            theirs[size_t(std::clamp(p + i, 0, n - 1))] += g.at<double>(i + rg);
        double d = 0.0;
        for (int j = 0; j < n; ++j)
            d += std::fabs(ours[size_t(p) * size_t(n) + size_t(j)] - theirs[size_t(j)]);
        dist[size_t(p)] = d;
    }
    return dist;
}

struct Deviation {
    double maxInterior = 0, meanInterior = 0, maxBorder = 0, meanBorder = 0;
    double boundInterior = 0, boundBorder = 0; // largest per-sample bound in each area
    int overBound = 0;                          // samples beyond their bound
};

// Deviations in full-scale units (1 = 255 steps at 8 bits).
template <class T>
Deviation compareWithOpenCv(const Image<T>& img, float sigma)
{
    const DataChannel src = toChannel(img);
    DataChannel dst(ISize(img.w, img.h), channelTypeOf<T>());
    const float s[2] = {sigma, sigma};
    gaussianBlur<T>(src, dst, s, IRect(0, 0, img.w, img.h), IRect(0, 0, img.w, img.h), nullptr, true);
    const Image<T> ours = fromChannel<T>(dst);

    const int cvType = std::is_same_v<T, float> ? CV_32FC1 : CV_8UC1;
    cv::Mat in(img.h, img.w, cvType, const_cast<T*>(img.px.data()));
    cv::Mat out;
    cv::GaussianBlur(in, out, cv::Size(0, 0), double(sigma), double(sigma), cv::BORDER_REPLICATE);

    const bool eightBit = !std::is_same_v<T, float>;
    const std::vector<double> dx = rowDistances(img.w, sigma, eightBit), dy = rowDistances(img.h, sigma, eightBit);
    // Rounding: half a step of ours and one step of OpenCV's fixed-point
    // 8-bit path; float sums carry about 1e-6.
    const double slack = eightBit ? 1.5 / 255.0 : 1e-5;
    const int band = int(std::ceil(3.0 * double(sigma)));
    Deviation d;
    double sumI = 0, sumB = 0;
    size_t nI = 0, nB = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const double diff = std::fabs(double(ours.at(x, y)) - double(out.at<T>(y, x))) / fullScale<T>();
            const double bound = (dx[size_t(x)] + dy[size_t(y)]) / 2.0 + slack;
            if (diff > bound)
                ++d.overBound;
            const bool border = x < band || y < band || x >= img.w - band || y >= img.h - band;
            if (border) {
                d.maxBorder = std::max(d.maxBorder, diff);
                d.boundBorder = std::max(d.boundBorder, bound);
                sumB += diff;
                ++nB;
            } else {
                d.maxInterior = std::max(d.maxInterior, diff);
                d.boundInterior = std::max(d.boundInterior, bound);
                sumI += diff;
                ++nI;
            }
        }
    d.meanInterior = nI ? sumI / double(nI) : 0.0;
    d.meanBorder = nB ? sumB / double(nB) : 0.0;
    return d;
}

// Noise (the hardest case for a kernel difference at small sigma) and large
// blocks with sharp edges (where the shapes of the kernels' flanks show).
template <class T>
Image<T> noiseImage(int w, int h)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Image<T> im(w, h);
    for (T& v : im.px)
        v = fromUnit<T>(unit(rng));
    return im;
}

template <class T>
Image<T> blockImage(int w, int h)
{
    Image<T> im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            im.at(x, y) = fromUnit<T>(((x / 48 + y / 40) % 2) ? 1.0 : 0.0);
    return im;
}

template <class T>
void compareFamily(const char* typeName)
{
    const bool eightBit = !std::is_same_v<T, float>;
    const double scale = eightBit ? 255.0 : 1.0;
    const Image<T> images[2] = {noiseImage<T>(480, 400), blockImage<T>(480, 400)};
    const char* names[2] = {"noise", "blocks"};
    for (float sigma : {1.0f, 2.0f, 5.0f, 20.0f}) {
        for (int i = 0; i < 2; ++i) {
            const Deviation d = compareWithOpenCv(images[i], sigma);
            std::printf("[opencv] %-5s %-6s sigma %4.1f: interior max %.4g mean %.4g (bound %.4g), border max %.4g "
                        "mean %.4g (bound %.4g) [%s]\n",
                        typeName, names[i], double(sigma), d.maxInterior * scale, d.meanInterior * scale,
                        d.boundInterior * scale, d.maxBorder * scale, d.meanBorder * scale, d.boundBorder * scale,
                        eightBit ? "steps of 255" : "of 1.0");
            EXPECT_EQ(d.overBound, 0) << names[i] << " sigma " << sigma;
        }
    }
}

TEST(BlurOpenCv, UInt8WithinOperatorBound)
{
    compareFamily<uint8_t>("uint8");
}

TEST(BlurOpenCv, FloatWithinOperatorBound)
{
    compareFamily<float>("float");
}

} // namespace
