// Channel blur, bit for bit: the strips may run on the worker pool in any
// order, so every result must equal, to the last bit, both a plain
// line-by-line run of the running-sum recurrence (the arithmetic of the row
// kernel, in its order) and the blur run with one thread; and with a
// progress the steps stay on the calling thread, in order, and a cancel in
// the first pass still leaves the destination alone.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/SimdLevel.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/base/jobs/Progress.h"

#include "DataStorageTestSupport.h"

#include "base/jobs/PoolWidth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;
using Axis = GaussBoxParams::AxisParams;
using BoxRowsFn = void (*)(const float*, float*, float*, const Axis&, int, int, int, bool, bool, int);

// The box passes of one axis over a line, as the row kernel computes them
// when the running sums start at position 0 (no uniform tiles): the start
// sums, then one update per position, each float operation in the kernel's
// order.
void boxLine(std::vector<float>& line, const Axis& axis)
{
    const int n = int(line.size());
    const int r = axis.radius;
    const float a = axis.innerDelta, b = axis.outerWeight, c = axis.innerWeight;
    auto at = [n](const std::vector<float>& v, int p) { return v[size_t(std::clamp(p, 0, n - 1))]; };
    std::vector<float> out(line.size());
    for (int pass = 0; pass < axis.passes; ++pass) {
        float sum = 0.0f;
        for (int j = 0; j < r - 1; ++j)
            sum += at(line, j);
        const float first = float(r) * c + b;
        float acc = (first * at(line, 0) + c * sum) + b * at(line, r - 1);
        for (int i = 0; i < n; ++i) {
            acc = (at(line, i + r - 1) - at(line, i - r)) * a + ((at(line, i + r) - at(line, i - r - 1)) * b + acc);
            out[size_t(i)] = acc;
        }
        line.swap(out);
    }
}

// Nearest integer, halves away from zero, saturated; floats clamped to 0..1.
template <class T>
T store(float v)
{
    if constexpr (std::is_same_v<T, float>)
        return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    else {
        const double top = fullScale<T>();
        if (!(v > 0.0f))
            return 0;
        const double t = std::floor(double(v) + 0.5);
        return T(std::min(t, top));
    }
}

// The whole blur of a whole channel: y first into float columns, then x.
template <class T>
Image<T> lineByLine(const Image<T>& img, float sx, float sy)
{
    GaussBoxParams p;
    p.init(3, sx, sy);
    std::vector<float> work(img.px.size());
    std::vector<float> line(size_t(img.h));
    for (int x = 0; x < img.w; ++x) {
        for (int y = 0; y < img.h; ++y)
            line[size_t(y)] = float(img.at(x, y));
        boxLine(line, p.y);
        for (int y = 0; y < img.h; ++y)
            work[size_t(y) * size_t(img.w) + size_t(x)] = line[size_t(y)];
    }
    Image<T> out(img.w, img.h);
    line.resize(size_t(img.w));
    for (int y = 0; y < img.h; ++y) {
        std::copy_n(work.begin() + std::ptrdiff_t(y) * img.w, img.w, line.begin());
        boxLine(line, p.x);
        for (int x = 0; x < img.w; ++x)
            out.at(x, y) = store<T>(line[size_t(x)]);
    }
    return out;
}

template <class T>
Image<T> noise(int w, int h, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Image<T> im(w, h);
    for (T& v : im.px)
        v = fromUnit<T>(unit(rng));
    return im;
}

// The same bits, except that any NaN equals any NaN: which operand's NaN an
// addition or product passes on depends on the order the compiler gives the
// operands (GCC and clang differ in the scalar code), not on the blur.
template <class T>
bool sameSample(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b);
    return sameBits(a, b);
}

template <class T>
void expectSame(const Image<T>& got, const Image<T>& want, const char* what)
{
    ASSERT_EQ(got.px.size(), want.px.size());
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x)
            ASSERT_TRUE(sameSample(got.at(x, y), want.at(x, y)))
                << what << " " << sampleTypeName<T>() << " at " << x << "," << y << ": " << double(got.at(x, y))
                << " != " << double(want.at(x, y));
}

// Random sizes (several strips, a ragged last one) and sigmas, on 1, 3 and
// 8 threads: every sample equals the line-by-line run.
template <class T>
void randomWholeChannels(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> side(70, 420);
    // Up to 90: radii beyond one tile, where the passes lag more than a tile.
    std::uniform_real_distribution<float> small(0.4f, 30.0f), large(0.4f, 90.0f);
    for (int round = 0; round < 6; ++round) {
        const int w = side(rng), h = side(rng);
        auto sigma = [&] { return round < 3 ? small(rng) : large(rng); };
        const float sx = round == 5 ? 0.0f : sigma(), sy = sigma();
        const float s[2] = {sx, sy};
        const Image<T> img = noise<T>(w, h, rng);
        const Image<T> want = lineByLine(img, s[0], s[1]);
        const DataChannel src = toChannel(img);
        for (unsigned int threads : {1u, 3u, 8u}) {
            const PoolWidth width(threads);
            DataChannel dst(ISize(w, h), channelTypeOf<T>());
            gaussianBlur<T>(src, dst, s, IRect(0, 0, w, h), IRect(0, 0, w, h), nullptr, true);
            SCOPED_TRACE(testing::Message() << w << "x" << h << " sigma " << s[0] << "," << s[1] << " threads "
                                            << threads);
            expectSame(fromChannel<T>(dst), want, "line by line");
        }
    }
}

TEST(BlurStrips, WholeChannelEqualsLineByLineRun)
{
    randomWholeChannels<uint8_t>(101);
    randomWholeChannels<uint16_t>(102);
    randomWholeChannels<float>(103);
}

// Sub-rectangles, clips, uniform tiles and in-place blurs take paths the
// line-by-line run does not model: the pool must still give what one thread
// gives.
template <class T>
void poolEqualsOneThread(uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int round = 0; round < 5; ++round) {
        const int w = std::uniform_int_distribution<int>(130, 460)(rng);
        const int h = std::uniform_int_distribution<int>(130, 460)(rng);
        Image<T> img = noise<T>(w, h, rng);
        // Whole uniform tiles beside computed ones.
        const T level = fromUnit<T>(0.6);
        for (int y = 64; y < std::min(h, 192); ++y)
            for (int x = 0; x < std::min(w, 128); ++x)
                img.at(x, y) = level;
        const float s[2] = {std::uniform_real_distribution<float>(0.5f, 12.0f)(rng),
                            std::uniform_real_distribution<float>(0.5f, 12.0f)(rng)};
        const int cl = round % 2 ? 0 : 5, ct = round % 2 ? 0 : 3;
        const IRect clip(cl, ct, w - round, h - 2 * round);
        const IRect rect(w / 7, h / 5, w - w / 6, h - 3);
        const bool inPlace = round == 3;
        const DataChannel src = toChannel(img);
        Image<T> want;
        for (unsigned int threads : {1u, 8u}) {
            const PoolWidth width(threads);
            DataChannel dst = toChannel(img);
            gaussianBlur<T>(inPlace ? dst : src, dst, s, rect, clip, nullptr, round % 2 == 0);
            if (threads == 1) {
                want = fromChannel<T>(dst);
                continue;
            }
            SCOPED_TRACE(testing::Message() << "round " << round);
            expectSame(fromChannel<T>(dst), want, "one thread");
        }
    }
}

TEST(BlurStrips, PoolEqualsOneThreadOnClipsAndUniformTiles)
{
    poolEqualsOneThread<uint8_t>(201);
    poolEqualsOneThread<uint16_t>(202);
    poolEqualsOneThread<float>(203);
}

// Keeps the blur to the row kernels up to a level for the scope.
class RowsLimit {
public:
    explicit RowsLimit(int level) { Testing::limitBoxRows(level); }
    ~RowsLimit() { Testing::limitBoxRows(Testing::BoxRowsWidest); }
    RowsLimit(const RowsLimit&) = delete;
    RowsLimit& operator=(const RowsLimit&) = delete;
};

struct RowsLevel {
    int level;
    const char* name;
    BoxRowsFn rows;
};
const RowsLevel kRowsLevels[] = {{Testing::BoxRowsSse, "SSE", &boxBlurRowsSSE},
                                 {Testing::BoxRowsAvx, "AVX", &boxBlurRowsAVX},
                                 {Testing::BoxRowsAvx512, "AVX-512", &boxBlurRowsAVX512}};

// Whether this processor runs the level's kernel at all.
bool runs(const RowsLevel& l)
{
    const RowsLimit limit(l.level);
    return boxBlurRowsLevel() == l.level;
}

// Every vector kernel against the scalar rows on the same buffers: column
// counts around each vector width (full groups of 8 or 16 plus groups of
// four and a ragged last one), lengths that are not multiples of 4, both
// output layouts, a start after a settled tile, radii up to beyond a tile.
TEST(BlurStrips, EveryVectorRowKernelEqualsScalarRows)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-3.0f, 300.0f);
    for (const RowsLevel& l : kRowsLevels) {
        if (!runs(l)) {
            std::printf("%s rows not run: the processor lacks them\n", l.name);
            continue;
        }
        for (int length : {1, 5, 150, 203}) {
            const int stride = (length + 3) & ~3;
            const size_t n = size_t(64) * size_t(std::max(stride, 256));
            std::vector<float> in(n), outS(n), outV(n), accS(64), accV(64);
            for (float& v : in)
                v = dist(rng);
            const int tiles = (length + 63) / 64;
            for (float sigma : {0.0f, 0.7f, 2.0f, 9.0f, 60.0f}) {
                const Axis axis = GaussBoxParams::axis(3, sigma);
                for (int columns : {1, 3, 4, 5, 8, 12, 13, 16, 20, 28, 36, 44, 52, 60, 63, 64}) {
                    for (bool transposed : {false, true}) {
                        SCOPED_TRACE(testing::Message() << l.name << " length " << length << " sigma " << sigma
                                                        << " columns " << columns << " transposed " << transposed);
                        std::fill(outS.begin(), outS.end(), 0.0f);
                        std::fill(outV.begin(), outV.end(), 0.0f);
                        for (int tile = 0; tile < tiles; ++tile) {
                            const bool init = tile == 0 || (tile == 1 && columns % 2 == 1);
                            boxBlurRows(in.data(), outS.data(), accS.data(), axis, tile, length, columns, init,
                                        transposed, stride);
                            l.rows(in.data(), outV.data(), accV.data(), axis, tile, length, columns, init, transposed,
                                   stride);
                        }
                        for (int i = 0; i < length; ++i)
                            for (int k = 0; k < columns; ++k) {
                                const size_t at = transposed ? size_t(k) * size_t(stride) + size_t(i)
                                                             : size_t(i) * 64 + size_t(k);
                                ASSERT_TRUE(sameBits(outS[at], outV[at])) << i << " " << k;
                            }
                    }
                }
            }
        }
    }
}

// The whole blur on each kernel level (scalar included), on one thread and
// the pool: widths whose last strip ends in each kind of column group, and
// uniform tiles beside computed ones; bit for bit the line-by-line run where
// it models the case, and equal to the scalar blur everywhere.
template <class T>
void everyLevelEqualsReference(uint32_t seed)
{
    std::mt19937 rng(seed);
    const int widths[] = {64 + 1, 128 + 4, 64 + 8, 192 + 12, 64 + 13, 128 + 20, 64 + 44, 127};
    for (int round = 0; round < 8; ++round) {
        const int w = widths[round];
        const int h = std::uniform_int_distribution<int>(70, 200)(rng);
        const float s[2] = {std::uniform_real_distribution<float>(0.4f, 20.0f)(rng),
                            std::uniform_real_distribution<float>(0.4f, 20.0f)(rng)};
        Image<T> img = noise<T>(w, h, rng);
        const Image<T> want = lineByLine(img, s[0], s[1]);
        // A second image with a uniform block: takes the settled-tile paths.
        Image<T> flat = img;
        for (int y = 0; y < std::min(h, 128); ++y)
            for (int x = 0; x < std::min(w, 64); ++x)
                flat.at(x, y) = fromUnit<T>(0.25);
        const DataChannel src = toChannel(img), flatSrc = toChannel(flat);
        const IRect all(0, 0, w, h);
        Image<T> flatScalar;
        {
            const RowsLimit limit(Testing::BoxRowsScalar);
            DataChannel dst(all.size(), channelTypeOf<T>());
            gaussianBlur<T>(flatSrc, dst, s, all, all, nullptr, true);
            flatScalar = fromChannel<T>(dst);
        }
        for (const RowsLevel& l : kRowsLevels) {
            if (!runs(l))
                continue;
            const RowsLimit limit(l.level);
            for (unsigned int threads : {1u, 8u}) {
                const PoolWidth width(threads);
                SCOPED_TRACE(testing::Message() << l.name << " " << w << "x" << h << " sigma " << s[0] << ","
                                                << s[1] << " threads " << threads);
                DataChannel dst(all.size(), channelTypeOf<T>());
                gaussianBlur<T>(src, dst, s, all, all, nullptr, true);
                expectSame(fromChannel<T>(dst), want, "line by line");
                DataChannel flatDst(all.size(), channelTypeOf<T>());
                gaussianBlur<T>(flatSrc, flatDst, s, all, all, nullptr, true);
                expectSame(fromChannel<T>(flatDst), flatScalar, "scalar rows");
            }
        }
    }
}

TEST(BlurStrips, EveryRowKernelLevelEqualsReference)
{
    everyLevelEqualsReference<uint8_t>(501);
    everyLevelEqualsReference<uint16_t>(502);
    everyLevelEqualsReference<float>(503);
}

// Records the thread and value of every step; cancels at a given step.
class ThreadProgress : public ProgressData {
public:
    explicit ThreadProgress(int cancelAt = -1) : cancelAt_(cancelAt) {}
    void step() override
    {
        ProgressData::step();
        threads.push_back(std::this_thread::get_id());
        values.push_back(value.load());
        if (int(values.size()) == cancelAt_)
            cancel.exchange(true);
    }
    std::vector<std::thread::id> threads;
    std::vector<double> values;

private:
    int cancelAt_;
};

TEST(BlurStrips, PoolStepsOnTheCallingThreadInOrder)
{
    const PoolWidth width(8);
    std::mt19937 rng(301);
    const Image<uint8_t> img = noise<uint8_t>(640, 512, rng);
    const DataChannel src = toChannel(img);
    const float s[2] = {4.0f, 4.0f};
    const IRect all(0, 0, 640, 512);

    DataChannel plain(all.size(), ChannelType_UInt8);
    gaussianBlur<uint8_t>(src, plain, s, all, all, nullptr, true);

    ThreadProgress p;
    DataChannel dst(all.size(), ChannelType_UInt8);
    gaussianBlur<uint8_t>(src, dst, s, all, all, &p, true);
    // 10 strips of 8 tiles, then 8 strips of 10, three box passes each.
    ASSERT_EQ(p.values.size(), size_t(2 * 3 * 80));
    for (size_t i = 0; i < p.values.size(); ++i) {
        ASSERT_EQ(p.threads[i], std::this_thread::get_id()) << i;
        ASSERT_NEAR(p.values[i], double(i + 1) / double(p.values.size()), 1e-9) << i;
    }
    expectSame(fromChannel<uint8_t>(dst), fromChannel<uint8_t>(plain), "with a progress");

    // A cancel while the pool runs the first pass: no more steps, dst as it was.
    for (int at : {1, 37, 239}) {
        ThreadProgress c(at);
        DataChannel untouched(all.size(), ChannelType_UInt8);
        gaussianBlur<uint8_t>(src, untouched, s, all, all, &c, true);
        EXPECT_EQ(c.values.size(), size_t(at));
        uint8_t v = 1;
        EXPECT_TRUE(untouched.isUniform(&v));
        EXPECT_EQ(v, 0);
    }
}

// A cancel in the second pass, with the pool wide, still leaves exactly the
// strips counted so far blurred and the rest of dst untouched, whatever the
// sample type (the float passes have the same types on both sides).
template <class T>
void cancelInSecondPass()
{
    const PoolWidth width(8);
    std::mt19937 rng(401);
    const Image<T> img = noise<T>(256, 256, rng);
    const DataChannel src = toChannel(img);
    const float s[2] = {3.0f, 3.0f};
    const IRect all(0, 0, 256, 256);
    DataChannel full(all.size(), channelTypeOf<T>());
    gaussianBlur<T>(src, full, s, all, all, nullptr, true);
    const Image<T> want = fromChannel<T>(full);

    // First pass: 4 strips x 4 tiles x 3 box passes; then 12 steps a strip.
    for (int strips : {0, 1, 3}) {
        ThreadProgress p(48 + 12 * strips + 5);
        DataChannel dst(all.size(), channelTypeOf<T>());
        gaussianBlur<T>(src, dst, s, all, all, &p, true);
        EXPECT_EQ(p.values.size(), size_t(48 + 12 * strips + 5));
        const Image<T> got = fromChannel<T>(dst);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_TRUE(sameBits(got.at(x, y), y < 64 * strips ? want.at(x, y) : T(0)))
                    << sampleTypeName<T>() << " strips " << strips << " at " << x << "," << y;
    }
}

TEST(BlurStrips, CancelInSecondPassKeepsCountedStripsOnly)
{
    cancelInSecondPass<uint8_t>();
    cancelInSecondPass<uint16_t>();
    cancelInSecondPass<float>();
}

// Keeps every strip to its box passes one after the other for the scope.
class PassByPass {
public:
    PassByPass() { Testing::passByPass(true); }
    ~PassByPass() { Testing::passByPass(false); }
    PassByPass(const PassByPass&) = delete;
    PassByPass& operator=(const PassByPass&) = delete;
};

// Noise biased to the ends of the range: runs of 0 and of full scale, whole
// uniform tiles of either, and for floats values beyond 0..1, infinities and
// NaNs (which spread through the running sums exactly as they would pass by
// pass).
template <class T>
Image<T> edgeBiased(int w, int h, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 15);
    Image<T> im(w, h);
    for (T& v : im.px) {
        const int k = pick(rng);
        if (k < 3)
            v = T(0);
        else if (k < 6)
            v = fromUnit<T>(1.0);
        else if constexpr (std::is_same_v<T, float>) {
            if (k == 6)
                v = std::numeric_limits<float>::quiet_NaN();
            else if (k == 7)
                v = (pick(rng) & 1) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            else if (k == 8)
                v = float(unit(rng) * 4.0 - 2.0);
            else
                v = float(unit(rng));
        } else
            v = fromUnit<T>(unit(rng));
    }
    // Uniform tiles: a block of zeros and one of full scale, with computed
    // tiles between and around them.
    for (int y = 64; y < std::min(h, 192); ++y)
        for (int x = 0; x < std::min(w, 64); ++x)
            im.at(x, y) = T(0);
    for (int y = 0; y < std::min(h, 128); ++y)
        for (int x = 128; x < std::min(w, 192); ++x)
            im.at(x, y) = fromUnit<T>(1.0);
    return im;
}

// Short radii run the box passes of a strip interleaved, tile by tile: every
// result equals the pass-by-pass run bit for bit, with and without a
// progress (which keeps the writes until the strip is done), on one thread
// and the pool, for ragged sizes, sub-rectangles, clips off the origin,
// uniform tiles, radii up to the last one interleaved (62) and the first
// beyond it, and the weighted passes (alpha in, alpha out).
template <class T>
void interleavedEqualsPassByPass(uint32_t seed)
{
    std::mt19937 rng(seed);
    const int sizes[][2] = {{65, 203}, {203, 65}, {127, 130}, {257, 199}, {3, 141}, {141, 1}};
    const float sigmas[][2] = {{0.5f, 0.5f}, {2.0f, 2.0f}, {1.3f, 7.7f}, {20.0f, 3.0f}, {61.0f, 62.4f}, {64.0f, 2.0f}};
    for (int round = 0; round < 6; ++round) {
        const int w = sizes[round][0], h = sizes[round][1];
        const float* s = sigmas[round];
        const Image<T> img = edgeBiased<T>(w, h, rng);
        const DataChannel src = toChannel(img);
        const IRect clip = round % 2 ? IRect(0, 0, w, h) : IRect(1, 2, w, h - 1);
        const IRect rect = round % 3 ? IRect(w / 5, h / 7, w - 1, h) : IRect(0, 0, w, h);
        for (bool withProgress : {false, true}) {
            for (unsigned int threads : {1u, 8u}) {
                const PoolWidth width(threads);
                SCOPED_TRACE(testing::Message() << w << "x" << h << " sigma " << s[0] << "," << s[1] << " threads "
                                                << threads << " progress " << withProgress);
                ProgressData p1, p2;
                DataChannel want = toChannel(img), got = toChannel(img);
                {
                    const PassByPass order;
                    gaussianBlur<T>(src, want, s, rect, clip, withProgress ? &p1 : nullptr, round % 2 == 0);
                }
                gaussianBlur<T>(src, got, s, rect, clip, withProgress ? &p2 : nullptr, round % 2 == 0);
                expectSame(fromChannel<T>(got), fromChannel<T>(want), "pass by pass");
            }
        }

        // The weighted passes: source samples times alphaIn, results divided
        // by alphaOut (with zeros, so some are left undivided).
        const Image<T> alpha = edgeBiased<T>(w, h, rng);
        Image<float> divisor(w, h);
        for (float& v : divisor.px)
            v = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 0.0f
                                                                   : std::uniform_real_distribution<float>(0.01f, 1.0f)(rng);
        const DataChannel alphaIn = toChannel(alpha), alphaOut = toChannel(divisor);
        GaussBoxParams params;
        params.init(3, s[0], s[1]);
        const IRect all(0, 0, w, h);
        const IRect range = blurTileRange(blurSourceArea(params, rect, all));
        for (bool withProgress : {false, true}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " weighted, progress " << withProgress);
            DataChannel want(all.size(), channelTypeOf<T>()), got(all.size(), channelTypeOf<T>());
            ProgressData p1, p2;
            {
                const PassByPass order;
                DataChannel work(blurWorkSize(range, all), ChannelType_Float);
                BlurBuffers<T> buffers(all.size(), range);
                blurPasses<T>(src, want, &alphaIn, &alphaOut, work, params, buffers, rect, all,
                              withProgress ? &p1 : nullptr, round % 2 == 0);
            }
            DataChannel work(blurWorkSize(range, all), ChannelType_Float);
            BlurBuffers<T> buffers(all.size(), range);
            blurPasses<T>(src, got, &alphaIn, &alphaOut, work, params, buffers, rect, all,
                          withProgress ? &p2 : nullptr, round % 2 == 0);
            expectSame(fromChannel<T>(got), fromChannel<T>(want), "weighted pass by pass");
        }
    }
}

TEST(BlurStrips, InterleavedPassesEqualPassByPass)
{
    interleavedEqualsPassByPass<uint8_t>(601);
    interleavedEqualsPassByPass<uint16_t>(602);
    interleavedEqualsPassByPass<float>(603);
}

} // namespace

namespace {

// The blur as blurPasses runs it through a float work channel (the way every
// call took before the work stayed in the second pass's line buffers, and
// the way a call with a progress still takes).
template <class T>
void blurThroughWorkChannel(const DataChannel& src, DataChannel& dst, const float s[2], const IRect& rect,
                            bool clampToRange)
{
    GaussBoxParams params;
    params.init(3, s[0], s[1]);
    const IRect clip(0, 0, src.width(), src.height());
    const IRect out = rect.intersected(clip).intersected(IRect(0, 0, dst.width(), dst.height()));
    const IRect range = blurTileRange(blurSourceArea(params, out, clip));
    DataChannel work(blurWorkSize(range, clip), ChannelType_Float);
    BlurBuffers<T> buffers(clip.size(), range);
    blurPasses<T>(src, dst, nullptr, nullptr, work, params, buffers, out, clip, nullptr, clampToRange);
}

// Edge-biased pictures: 0 and full scale (NaN and the infinities for floats)
// scattered through noise; whole uniform tiles; and rows that are the same
// across the width with a flat band, so that the first pass leaves blocks
// of one value where the source tiles are not uniform, which the second pass
// must treat as the channel's uniform work tiles.
template <class T>
Image<T> edgePicture(int w, int h, int kind, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 9);
    Image<T> im(w, h);
    std::vector<T> rowValue(static_cast<size_t>(h));
    for (T& v : rowValue)
        v = fromUnit<T>(unit(rng));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            T v = fromUnit<T>(unit(rng));
            if (kind == 2) {
                v = y >= 70 && y < 260 ? fromUnit<T>(0.25) : rowValue[size_t(y)];
            } else {
                const int p = pick(rng);
                if (p == 0)
                    v = T(0);
                else if (p == 1)
                    v = T(fullScale<T>());
                if constexpr (std::is_same_v<T, float>) {
                    if (p == 2 && kind == 0)
                        v = std::numeric_limits<float>::quiet_NaN();
                    else if (p == 3 && kind == 0)
                        v = std::numeric_limits<float>::infinity();
                    else if (p == 4 && kind == 0)
                        v = -std::numeric_limits<float>::infinity();
                }
            }
            im.at(x, y) = v;
        }
    if (kind == 1) {
        // Uniform tiles of 0, of full scale and of a middle value.
        const T levels[3] = {T(0), T(fullScale<T>()), fromUnit<T>(0.6)};
        for (int ty = 0; ty * 64 < h; ++ty)
            for (int tx = 0; tx * 64 < w; ++tx)
                if ((tx + 2 * ty) % 3 != 2)
                    for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                        for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                            im.at(x, y) = levels[(tx + ty) % 3];
    }
    return im;
}

template <class T>
void directWorkEqualsWorkChannel(uint32_t seed)
{
    std::mt19937 rng(seed);
    // Short radii (interleaved passes), radii beyond a tile, one axis
    // unblurred.
    const float sigmas[][2] = {{2.0f, 2.0f}, {0.6f, 5.0f}, {11.0f, 0.0f}, {70.0f, 3.0f}, {1.3f, 40.0f}};
    int round = 0;
    for (const auto& sg : sigmas)
        for (int kind = 0; kind < 3; ++kind, ++round) {
            const int w = std::uniform_int_distribution<int>(65, 333)(rng) | 1;
            const int h = std::uniform_int_distribution<int>(65, 333)(rng) | 1;
            const Image<T> img = edgePicture<T>(w, h, kind, rng);
            // Sub-rectangles at odd offsets and in-place blurs for every
            // kind of picture.
            const int variant = (round / 3 + kind) % 3;
            const IRect rect = variant == 1 ? IRect(3 + round, 1 + 2 * round, w - 5, h - 7) : IRect(0, 0, w, h);
            const bool inPlace = variant == 2;
            const bool clampToRange = round % 2 == 0;
            const DataChannel src = toChannel(img);
            DataChannel want = toChannel(img);
            blurThroughWorkChannel<T>(src, want, sg, rect, clampToRange);
            for (unsigned int threads : {1u, 6u}) {
                const PoolWidth width(threads);
                DataChannel got = toChannel(img);
                gaussianBlur<T>(inPlace ? got : src, got, sg, rect, IRect(0, 0, w, h), nullptr, clampToRange);
                SCOPED_TRACE(testing::Message() << w << "x" << h << " sigma " << sg[0] << "," << sg[1] << " kind "
                                                << kind << " round " << round << " threads " << threads);
                const Image<T> wantImage = fromChannel<T>(want);
                expectSame(fromChannel<T>(got), wantImage, "work channel");
                for (int slot = 0; slot < got.tilesX() * got.tilesY(); ++slot) {
                    // NaNs of either sign make a tile uniform or not by their bits (above).
                    const IRect t = want.validTileRect(slot);
                    bool hasNaN = false;
                    for (int y = t.top; y < t.bottom && !hasNaN; ++y)
                        for (int x = t.left; x < t.right && !hasNaN; ++x)
                            hasNaN = std::isnan(double(wantImage.at(x, y)));
                    if (!hasNaN) {
                        ASSERT_EQ(got.isTileUniform(slot), want.isTileUniform(slot)) << "tile " << slot;
                    }
                }
            }
        }
}

} // namespace

// Without a progress the work stays in the second pass's line buffers; it
// must give what the passes through a float work channel give, bit for bit,
// and the same uniform tiles.
TEST(BlurStrips, DirectWorkEqualsWorkChannel)
{
    directWorkEqualsWorkChannel<uint8_t>(301);
    directWorkEqualsWorkChannel<uint16_t>(302);
    directWorkEqualsWorkChannel<float>(303);
}

// The row forms of the streamed first pass at every level against the
// recurrence written out, on rows of 0, full scale, NaN and the infinities
// among noise, at odd lengths and offsets.
TEST(BlurStrips, AcrossRowsEqualScalarRecurrence)
{
    std::mt19937 rng(401);
    std::uniform_real_distribution<float> unit(-2.0f, 300.0f);
    std::uniform_int_distribution<int> pick(0, 11);
    const float specials[] = {0.0f, 255.0f, 65535.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              -0.0f};
    auto edgeRow = [&](std::vector<float>& row) {
        for (float& v : row) {
            const int p = pick(rng);
            v = p < 8 ? specials[p] : unit(rng);
        }
    };
    const int levels[] = {Testing::BoxRowsScalar, Testing::BoxRowsSse, Testing::BoxRowsAvx};
    for (float sigma : {0.0f, 0.7f, 2.0f, 9.0f, 30.0f}) {
        const Axis axis = GaussBoxParams::axis(3, sigma);
        for (int n : {1, 3, 4, 7, 8, 13, 31, 64, 77, 203}) {
            for (int offset : {0, 1, 3}) {
                std::vector<std::vector<float>> rows(size_t(axis.radius) + 4, std::vector<float>(size_t(n + offset)));
                for (auto& row : rows)
                    edgeRow(row);
                std::vector<float> acc0(size_t(n + offset));
                edgeRow(acc0);
                // The recurrence and the start sums, operation by operation.
                const float a = axis.innerDelta, b = axis.outerWeight, c = axis.innerWeight;
                const float* p[4] = {rows[0].data() + offset, rows[1].data() + offset, rows[2].data() + offset,
                                     rows[3].data() + offset};
                std::vector<float> wantStep(static_cast<size_t>(n)), wantInit(static_cast<size_t>(n));
                std::vector<const float*> initRows;
                for (int u = 0; u < axis.radius; ++u)
                    initRows.push_back(rows[size_t(u)].data() + offset);
                for (int k = 0; k < n; ++k) {
                    wantStep[size_t(k)] = (p[0][k] - p[1][k]) * a + ((p[2][k] - p[3][k]) * b + acc0[size_t(k + offset)]);
                    float sum = 0.0f;
                    for (int j = 0; j < axis.radius - 1; ++j)
                        sum += initRows[size_t(j)][k];
                    wantInit[size_t(k)] = ((float(axis.radius) * c + b) * initRows[0][k] + c * sum) +
                                          b * initRows[size_t(axis.radius - 1)][k];
                }
                for (int level : levels) {
                    if (level > boxBlurRowsLevel())
                        continue;
                    const RowsLimit limit(level);
                    SCOPED_TRACE(testing::Message() << "level " << level << " sigma " << sigma << " n " << n
                                                    << " offset " << offset);
                    std::vector<float> acc = acc0, out(size_t(n + offset), -7.0f);
                    boxAcross(p[0], p[1], p[2], p[3], acc.data() + offset, out.data() + offset, n, axis);
                    std::vector<float> accOnly = acc0;
                    boxAcross(p[0], p[1], p[2], p[3], accOnly.data() + offset, nullptr, n, axis);
                    std::vector<float> init(size_t(n + offset), -7.0f);
                    initAcross(initRows.data(), init.data() + offset, n, axis);
                    for (int k = 0; k < n; ++k) {
                        const size_t at = size_t(k + offset);
                        ASSERT_TRUE(sameSample(out[at], wantStep[size_t(k)])) << "step at " << k;
                        ASSERT_TRUE(sameSample(acc[at], wantStep[size_t(k)])) << "sums at " << k;
                        ASSERT_TRUE(sameSample(accOnly[at], wantStep[size_t(k)])) << "sums alone at " << k;
                        ASSERT_TRUE(sameSample(init[at], wantInit[size_t(k)])) << "start at " << k;
                    }
                    for (int k = 0; k < offset; ++k)
                        ASSERT_EQ(out[size_t(k)], -7.0f) << "written before the row";
                }
            }
        }
    }
}

namespace {

// No source tile of img holds one value: two of its samples differ (a
// tile whose valid part is a single sample stays as it is).
template <class T>
void breakUniformTiles(Image<T>& img)
{
    for (int ty = 0; ty * 64 < img.h; ++ty)
        for (int tx = 0; tx * 64 < img.w; ++tx) {
            const int x0 = tx * 64, y0 = ty * 64;
            const int x1 = std::min(img.w, x0 + 64) - 1, y1 = std::min(img.h, y0 + 64) - 1;
            if (x1 == x0 && y1 == y0)
                continue;
            img.at(x0, y0) = T(0);
            img.at(x1, y1) = T(fullScale<T>());
        }
}

// One case of the streamed first pass: picture size, sigmas and the
// written rectangle.
struct StreamCase {
    int w, h;
    float sx, sy;
    IRect rect; // empty: the whole channel
};

// One streamed case against the passes through a float work channel, bit
// for bit, on every vector level; round picks the output range and whether
// the blur runs in place.
template <class T>
void expectStreamedCase(const StreamCase& sc, int kind, int round, std::mt19937& rng)
{
    Image<T> img = edgePicture<T>(sc.w, sc.h, kind, rng);
    breakUniformTiles(img);
    const IRect rect = sc.rect.isEmpty() ? IRect(0, 0, sc.w, sc.h) : sc.rect;
    const float s[2] = {sc.sx, sc.sy};
    const bool clampToRange = round % 2 == 0;
    const bool inPlace = round % 3 == 0;
    const DataChannel src = toChannel(img);
    DataChannel want = toChannel(img);
    blurThroughWorkChannel<T>(src, want, s, rect, clampToRange);
    const Image<T> wantImage = fromChannel<T>(want);
    const int levels[] = {Testing::BoxRowsSse, Testing::BoxRowsAvx};
    for (int level : levels) {
        if (level > boxBlurRowsLevel())
            continue;
        const RowsLimit limit(level);
        const PoolWidth width(1);
        DataChannel got = toChannel(img);
        gaussianBlur<T>(inPlace ? got : src, got, s, rect, IRect(0, 0, sc.w, sc.h), nullptr, clampToRange);
        SCOPED_TRACE(testing::Message() << sc.w << "x" << sc.h << " sigma " << s[0] << "," << s[1] << " kind "
                                        << kind << " level " << level);
        expectSame(fromChannel<T>(got), wantImage, "work channel");
    }
}

template <class T>
void streamedEqualsWorkChannel(uint32_t seed)
{
    // Radii from 1 up to the last one the stream takes (r + 1 < 64 along y)
    // and the first it does not, along x up to and beyond the interleaved
    // passes' limit, on both sides of the radius up to which the passes run
    // down groups of sixteen columns; heights where no step clamps no tap (the band's inner
    // loop never runs), bands that reach two and three tile rows ahead,
    // widths whose last group of sixteen columns is ragged, rectangles off
    // the tile grid.
    const StreamCase cases[] = {
        {333, 251, 2.0f, 2.0f, IRect()},
        {97, 131, 0.45f, 0.6f, IRect(3, 5, 90, 128)},
        {65, 67, 2.0f, 5.0f, IRect()},
        {129, 70, 5.0f, 26.0f, IRect(1, 2, 128, 69)},
        {77, 301, 3.0f, 26.0f, IRect(7, 63, 70, 200)},
        {150, 260, 1.3f, 61.5f, IRect()},
        {81, 200, 2.0f, 62.5f, IRect(5, 9, 80, 199)},
        {90, 210, 62.5f, 3.0f, IRect()},
        {200, 140, 70.0f, 2.0f, IRect(13, 1, 190, 139)},
        {17, 333, 9.0f, 11.0f, IRect()},
        {64, 64, 2.0f, 2.0f, IRect(1, 1, 63, 63)},
        // Radius 6 and 7 on either axis: where the passes stop running down
        // groups of columns.
        {101, 140, 6.4f, 6.4f, IRect()},
        {140, 101, 6.6f, 6.4f, IRect(2, 3, 139, 100)},
        {99, 150, 6.4f, 6.6f, IRect()},
    };
    std::mt19937 rng(seed);
    int round = 0;
    for (const StreamCase& sc : cases)
        for (int kind : {0, 2})
            expectStreamedCase<T>(sc, kind, ++round, rng);
}

} // namespace

// On one thread with no uniform source tile the first pass runs streamed,
// down groups of sixteen columns; it must give what the passes through a
// float work channel give, bit for bit, on every vector level.
TEST(BlurStrips, StreamedPassEqualsWorkChannel)
{
    streamedEqualsWorkChannel<uint8_t>(701);
    streamedEqualsWorkChannel<uint16_t>(702);
    streamedEqualsWorkChannel<float>(703);
}

// The streamed passes take turns in one scratch, each call bringing in its
// group's rows and running sums and leaving nothing behind, and the second
// pass's groups carry theirs from tile to tile as the first pass's carry
// theirs from band to band. Areas of many tiles both ways (every group
// resumed many times between calls of the other pass), the longest rows of
// the second pass against the shortest of the first and the reverse,
// ragged last tiles, and radii beyond the groups' limit along either axis
// (the strip pass along x, the rings across whole rows along y): the same
// samples as the passes through a float work channel, for every sample type.
TEST(BlurStrips, StreamedPassesSharingScratchEqualWorkChannel)
{
    const StreamCase cases[] = {
        {449, 263, 6.0f, 0.6f, IRect()},
        {263, 449, 0.6f, 6.0f, IRect(1, 2, 262, 447)},
        {385, 321, 2.0f, 2.0f, IRect(63, 65, 322, 320)},
        {300, 200, 6.4f, 1.0f, IRect()},
        {200, 300, 1.0f, 20.0f, IRect(3, 1, 199, 290)},
    };
    std::mt19937 rng(711);
    int round = 0;
    for (const StreamCase& sc : cases) {
        expectStreamedCase<uint8_t>(sc, 0, ++round, rng);
        expectStreamedCase<uint16_t>(sc, 2, ++round, rng);
        expectStreamedCase<float>(sc, 2, ++round, rng);
    }
}

namespace {

// Wide runs of 0 and of 255 between runs of noise, slanted so that rows and
// columns cross them at different places: blurred values land on both ends
// of the range, and a little beyond them.
Image<uint8_t> runsPicture(int w, int h, std::mt19937& rng)
{
    std::uniform_int_distribution<int> noise(0, 255);
    Image<uint8_t> im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int band = (x / 23 + y / 17) % 3;
            im.at(x, y) = band == 0 ? uint8_t(0) : band == 1 ? uint8_t(255) : uint8_t(noise(rng));
        }
    return im;
}

} // namespace

// The one-thread 8-bit blur rounds the second pass's last box pass into
// 8-bit samples as it leaves the running sums, eight positions at a time,
// straight into whole target tiles, rather than storing floats and rounding
// them in a pass of their own; its first pass widens the samples with
// 256-bit integer operations where the processor has them. It must give the
// bytes of the passes through a float work channel at every radius up to 6
// along x (the last the columns take), on both vector levels and with and
// without the wide widening: widths and heights from 1 to past two tiles,
// lines of several tiles at every radius from 1 to 6 on either axis,
// ragged last tiles and groups of sixteen, rectangles at odd offsets, in
// place or not.
TEST(BlurStrips, StreamedBytesEqualWorkChannel)
{
    struct WideRows {
        explicit WideRows(bool on) { Testing::allowWideRows(on); }
        ~WideRows() { Testing::allowWideRows(true); }
    };
    const StreamCase cases[] = {
        {1, 67, 0.8f, 2.0f, IRect()},
        {15, 3, 2.0f, 0.8f, IRect()},
        {17, 131, 3.0f, 2.0f, IRect(1, 3, 16, 130)},
        {63, 65, 4.0f, 5.0f, IRect()},
        {65, 63, 5.0f, 2.0f, IRect(5, 1, 64, 62)},
        {129, 77, 6.0f, 6.0f, IRect()},
        {200, 97, 2.0f, 4.0f, IRect(7, 9, 193, 96)},
        {333, 129, 5.0f, 5.0f, IRect(63, 1, 270, 128)},
        {97, 200, 6.4f, 1.0f, IRect(3, 61, 96, 190)},
        {79, 1, 1.2f, 3.0f, IRect(1, 0, 78, 1)},
        // Radii 1 to 6 along each axis over lines of several tiles (the
        // groups' rows carried from tile to tile many times), odd sizes.
        {259, 197, 1.0f, 6.0f, IRect()},
        {197, 259, 6.0f, 1.0f, IRect(3, 5, 190, 258)},
        {321, 131, 2.0f, 3.0f, IRect(65, 2, 320, 129)},
        {131, 321, 3.0f, 2.0f, IRect()},
        {256, 193, 4.0f, 5.0f, IRect(1, 63, 255, 192)},
        {193, 256, 5.0f, 4.0f, IRect()},
    };
    std::mt19937 rng(704);
    const int levels[] = {Testing::BoxRowsSse, Testing::BoxRowsAvx};
    int round = 0;
    for (const StreamCase& sc : cases)
        for (int kind : {0, 1}) {
            ++round;
            Image<uint8_t> img = kind == 0 ? edgePicture<uint8_t>(sc.w, sc.h, 0, rng) : runsPicture(sc.w, sc.h, rng);
            breakUniformTiles(img);
            const IRect rect = sc.rect.isEmpty() ? IRect(0, 0, sc.w, sc.h) : sc.rect;
            const float s[2] = {sc.sx, sc.sy};
            const bool inPlace = round % 2 == 0;
            const DataChannel src = toChannel(img);
            DataChannel want = toChannel(img);
            blurThroughWorkChannel<uint8_t>(src, want, s, rect, true);
            const Image<uint8_t> wantImage = fromChannel<uint8_t>(want);
            for (int level : levels)
                for (bool wide : {false, true}) {
                    if (level > boxBlurRowsLevel())
                        continue;
                    const RowsLimit limit(level);
                    const WideRows wideRows(wide);
                    const PoolWidth width(1);
                    DataChannel got = toChannel(img);
                    gaussianBlur<uint8_t>(inPlace ? got : src, got, s, rect, IRect(0, 0, sc.w, sc.h), nullptr,
                                          true);
                    SCOPED_TRACE(testing::Message() << sc.w << "x" << sc.h << " sigma " << s[0] << "," << s[1]
                                                    << " kind " << kind << " level " << level << " wide " << wide);
                    expectSame(fromChannel<uint8_t>(got), wantImage, "work channel");
                }
        }
}

// The streamed 8-bit pass rounds by adding the float just below 0.5 to the
// clamped value and truncating, one addition instead of a fraction and a
// comparison; it must give narrowBlurRow's bytes for every float. Every
// float within 300 steps of its bits from each half and whole number from
// -1 to 257, the smallest of both signs, the infinities and NaNs, and a
// stride through all 2^32 patterns, on both vector levels.
TEST(BlurStrips, StreamedRoundingEqualsNarrowRow)
{
    std::vector<float> in;
    const auto addBits = [&in](uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        in.push_back(f);
    };
    for (int k = -2; k <= 514; ++k) {
        const float c = float(k) * 0.5f;
        uint32_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        for (int d = -300; d <= 300; ++d)
            addBits(bits + uint32_t(d));
    }
    for (uint32_t d = 0; d < 4096; ++d) {
        addBits(d);
        addBits(0x80000000u | d);
    }
    for (uint32_t bits : {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00000u, 0x7f800001u, 0x7f7fffffu, 0xff7fffffu})
        addBits(bits);
    for (uint64_t bits = 0; bits < (uint64_t(1) << 32); bits += 65521)
        addBits(uint32_t(bits));
    while (in.size() % 16 != 0)
        in.push_back(0.5f);
    const int n = int(in.size());
    std::vector<uint8_t> want(in.size()), got(in.size());
    narrowBlurRow(in.data(), want.data(), n);
    for (int level : {Testing::BoxRowsSse, Testing::BoxRowsAvx}) {
        if (level > boxBlurRowsLevel())
            continue;
        const RowsLimit limit(level);
        std::fill(got.begin(), got.end(), uint8_t(0));
        ASSERT_EQ(narrowStreamedRow(in.data(), got.data(), n), n);
        for (size_t i = 0; i < in.size(); ++i) {
            uint32_t bits;
            std::memcpy(&bits, &in[i], sizeof bits);
            ASSERT_EQ(int(got[i]), int(want[i])) << "level " << level << " float bits " << std::hex << bits;
        }
    }
}
