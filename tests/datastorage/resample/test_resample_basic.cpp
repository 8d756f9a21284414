// Channel resampling kernels: halving, nearest-neighbour scaling and integer
// box reduction, checked against plain untiled models of their rules.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/resample/Resample.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

template <class T>
T randomSample(std::mt19937& rng)
{
    if constexpr (std::is_integral_v<T>)
        return T(rng());
    else
        return T(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
}

// Random samples, with the tile at tile position (1, 0) made uniform (when it
// exists) so that uniform tiles meet data tiles. The uniform value is exact in
// every box mean (0.5 for floating types).
template <class T>
Image<T> randomImage(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Image<T> img(w, h);
    for (T& s : img.px)
        s = randomSample<T>(rng);
    const T u = std::is_integral_v<T> ? T(77) : T(0.5);
    for (int y = 0; y < std::min(h, 64); ++y)
        for (int x = 64; x < std::min(w, 128); ++x)
            img.at(x, y) = u;
    return img;
}

template <class T>
void expectSameBits(const Image<T>& want, const Image<T>& got, const std::string& what)
{
    ASSERT_EQ(want.w, got.w);
    int bad = 0;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x)
            if (!sameBits(want.at(x, y), got.at(x, y)) && bad++ < 5)
                ADD_FAILURE() << what << " differs at (" << x << ", " << y << "): want "
                              << double(want.at(x, y)) << " got " << double(got.at(x, y));
}

// ---- Models ---------------------------------------------------------------

template <class T>
T smoothBlock(T a, T b, T c, T d)
{
    if constexpr (std::is_integral_v<T>)
        return T((uint32_t(a) + b + c + d + 2) / 4);
    else
        return (((a + b) + c) + d) * T(0.25);
}
template <class T>
T smoothPair(T a, T b)
{
    if constexpr (std::is_integral_v<T>)
        return T((uint32_t(a) + b + 1) / 2);
    else
        return (a + b) * T(0.5);
}

// Halving over srcRect (even left and top): full blocks, pairs on an odd
// right or bottom edge, a copied corner. Nearest takes the top-right of a
// block and the second of a pair (samples below 65536).
template <class T>
void modelHalve(bool smooth, const Image<T>& s, const IRect& r, Image<T>& d)
{
    for (int dy = r.top / 2; dy < (r.bottom + 1) / 2; ++dy)
        for (int dx = r.left / 2; dx < (r.right + 1) / 2; ++dx) {
            const int x = 2 * dx, y = 2 * dy;
            const bool two_x = x + 1 < r.right, two_y = y + 1 < r.bottom;
            T v;
            if (two_x && two_y)
                v = smooth ? smoothBlock(s.at(x, y), s.at(x + 1, y), s.at(x, y + 1), s.at(x + 1, y + 1))
                           : s.at(x + 1, y);
            else if (two_y)
                v = smooth ? smoothPair(s.at(x, y), s.at(x, y + 1)) : s.at(x, y + 1);
            else if (two_x)
                v = smooth ? smoothPair(s.at(x, y), s.at(x + 1, y)) : s.at(x + 1, y);
            else
                v = s.at(x, y);
            d.at(dx, dy) = v;
        }
}

int roundAway(float t)
{
    return t >= 0 ? int(t + 0.5f) : int(t - 0.5f);
}

template <class T>
void modelNearest(const Image<T>& s, const IRect& sr, Image<T>& d, const IRect& dr)
{
    const float sx = float(sr.width()) / float(dr.width());
    const float sy = float(sr.height()) / float(dr.height());
    const IRect dc = dr.clippedTo(d.w, d.h), sc = sr.clippedTo(s.w, s.h);
    for (int y = dc.top; y < dc.bottom; ++y) {
        const int Y = roundAway((float(y - dr.top) + 0.5f) * sy - 0.5f) + sr.top;
        for (int x = dc.left; x < dc.right; ++x) {
            const int X = roundAway((float(x - dr.left) + 0.5f) * sx - 0.5f) + sr.left;
            if (X >= sc.left && X < sc.right && Y >= sc.top && Y < sc.bottom)
                d.at(x, y) = s.at(X, Y);
        }
    }
}

// Box means; the sum runs over source tiles row by row, inside a tile row by
// row and left to right (this fixes the rounding of floating sums).
template <class T>
void modelInteger(const Image<T>& s, const IRect& sr, Image<T>& d, const IRect& dr)
{
    const int fx = (sr.width() + dr.width() - 1) / dr.width();
    const int fy = (sr.height() + dr.height() - 1) / dr.height();
    const IRect dc = dr.clippedTo(d.w, d.h), sc = sr.clippedTo(s.w, s.h);
    for (int y = dc.top; y < dc.bottom; ++y)
        for (int x = dc.left; x < dc.right; ++x) {
            const int bx = sr.left + (x - dr.left) * fx, by = sr.top + (y - dr.top) * fy;
            const IRect box = IRect(bx, by, bx + fx, by + fy).intersected(sc);
            if (box.isEmpty())
                continue;
            std::conditional_t<std::is_integral_v<T>, uint64_t, T> sum = 0;
            uint64_t n = 0;
            for (int ty = box.top / 64; ty * 64 < box.bottom; ++ty)
                for (int tx = box.left / 64; tx * 64 < box.right; ++tx) {
                    const IRect part = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(box);
                    for (int yy = part.top; yy < part.bottom; ++yy)
                        for (int xx = part.left; xx < part.right; ++xx) {
                            sum += s.at(xx, yy);
                            ++n;
                        }
                }
            if constexpr (std::is_integral_v<T>)
                d.at(x, y) = T((sum + n / 2) / n);
            else
                d.at(x, y) = sum / T(n);
        }
}

// ---- Comparison against the models over every type ------------------------

template <class T>
void checkHalving(int w, int h, const IRect& srcRect)
{
    const Image<T> s = randomImage<T>(w, h, unsigned(w * 31 + h));
    const IRect dr(srcRect.left / 2, srcRect.top / 2, (srcRect.right + 1) / 2, (srcRect.bottom + 1) / 2);
    for (bool smooth : {true, false}) {
        Image<T> want((w + 1) / 2, (h + 1) / 2, T(3));
        DataChannel dst = toChannel(want);
        modelHalve(smooth, s, srcRect, want);
        const DataChannel src = toChannel(s);
        const bool ok = smooth ? reduceBy2Smooth(dst, src, dr, srcRect, nullptr)
                               : reduceBy2Nearest(dst, src, dr, srcRect, nullptr);
        EXPECT_TRUE(ok);
        expectSameBits(want, fromChannel<T>(dst),
                       std::string(smooth ? "smooth " : "nearest ") + std::to_string(w) + "x" + std::to_string(h));
    }
}

template <class T>
void checkNearest(int sw, int sh, const IRect& sr, int dw, int dh, const IRect& dr)
{
    const Image<T> s = randomImage<T>(sw, sh, unsigned(sw + 7 * sh));
    Image<T> want(dw, dh, T(5));
    DataChannel dst = toChannel(want);
    modelNearest(s, sr, want, dr);
    EXPECT_TRUE(resampleNearest(dst, toChannel(s), dr, sr, nullptr));
    expectSameBits(want, fromChannel<T>(dst), "nearest " + std::to_string(sw) + "x" + std::to_string(sh));
}

template <class T>
void checkInteger(int sw, int sh, const IRect& sr, int dw, int dh, const IRect& dr)
{
    const Image<T> s = randomImage<T>(sw, sh, unsigned(3 * sw + sh));
    Image<T> want(dw, dh, T(5));
    DataChannel dst = toChannel(want);
    if (sr.width() < dr.width() || sr.height() < dr.height())
        modelNearest(s, sr, want, dr);
    else
        modelInteger(s, sr, want, dr);
    EXPECT_TRUE(reduceByInteger(dst, toChannel(s), dr, sr, nullptr));
    expectSameBits(want, fromChannel<T>(dst), "integer " + std::to_string(sw) + "x" + std::to_string(sh));
}

template <class T>
void checkAllShapes()
{
    SCOPED_TRACE(typeid(T).name());
    checkHalving<T>(130, 67, IRect(0, 0, 130, 67));
    checkHalving<T>(130, 67, IRect(64, 2, 129, 67));
    checkHalving<T>(1, 97, IRect(0, 0, 1, 97));
    checkHalving<T>(97, 1, IRect(0, 0, 97, 1));

    checkNearest<T>(130, 67, IRect(0, 0, 130, 67), 47, 151, IRect(0, 0, 47, 151));
    // Both rectangles reach outside their channels.
    checkNearest<T>(130, 67, IRect(-5, 3, 140, 75), 70, 80, IRect(-3, -2, 75, 70));
    checkNearest<T>(1, 97, IRect(0, 0, 1, 97), 3, 40, IRect(0, 0, 3, 40));
    checkNearest<T>(97, 1, IRect(0, 0, 97, 1), 200, 2, IRect(0, 0, 200, 2));

    checkInteger<T>(130, 67, IRect(0, 0, 130, 67), 13, 9, IRect(0, 0, 13, 9));       // whole channels
    checkInteger<T>(130, 67, IRect(3, 5, 130, 60), 50, 30, IRect(2, 1, 40, 20));     // sub-rectangles
    checkInteger<T>(130, 67, IRect(0, 0, 130, 67), 70, 70, IRect(0, 0, 70, 67));     // 1 x 1 boxes in y
    checkInteger<T>(1, 200, IRect(0, 0, 1, 200), 1, 7, IRect(0, 0, 1, 7));
    checkInteger<T>(200, 1, IRect(0, 0, 200, 1), 9, 1, IRect(0, 0, 9, 1));
    checkInteger<T>(130, 67, IRect(0, 0, 130, 67), 200, 30, IRect(0, 0, 200, 30));   // enlargement in x
}

TEST(ResampleModel, EveryTypeAndShape)
{
    checkAllShapes<uint8_t>();
    checkAllShapes<uint16_t>();
    checkAllShapes<float>();
    checkAllShapes<double>();
}

// ---- Worked values ---------------------------------------------------------

template <class T>
Image<T> runKernel(bool (*fn)(DataChannel&, const DataChannel&, const IRect&, const IRect&, ProgressData*),
                 const Image<T>& s, const IRect& sr, Image<T> d, const IRect& dr, bool expect = true)
{
    DataChannel dst = toChannel(d);
    EXPECT_EQ(expect, fn(dst, toChannel(s), dr, sr, nullptr));
    return fromChannel<T>(dst);
}

TEST(ResampleHalving, WorkedValues)
{
    Image<uint8_t> s(4, 2);
    s.px = {1, 2, 0, 0, 2, 2, 0, 1};
    Image<uint8_t> d = runKernel(reduceBy2Smooth, s, IRect(0, 0, 4, 2), Image<uint8_t>(2, 1), IRect(0, 0, 2, 1));
    EXPECT_EQ(d.at(0, 0), 2);
    EXPECT_EQ(d.at(1, 0), 0);
    Image<uint8_t> p(1, 2);
    p.px = {1, 2};
    EXPECT_EQ(runKernel(reduceBy2Smooth, p, IRect(0, 0, 1, 2), Image<uint8_t>(1, 1), IRect(0, 0, 1, 1)).at(0, 0), 2);

    Image<float> f(2, 2);
    f.px = {0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(runKernel(reduceBy2Smooth, f, IRect(0, 0, 2, 2), Image<float>(1, 1), IRect(0, 0, 1, 1)).at(0, 0),
              (((0.1f + 0.2f) + 0.3f) + 0.4f) * 0.25f);

    Image<uint8_t> n(2, 2);
    n.px = {10, 20, 30, 40};
    EXPECT_EQ(runKernel(reduceBy2Nearest, n, IRect(0, 0, 2, 2), Image<uint8_t>(1, 1), IRect(0, 0, 1, 1)).at(0, 0), 20);

    // 5 x 3: odd right column gives vertical pairs, odd bottom row
    // horizontal pairs, the corner is copied.
    Image<uint16_t> o(5, 3);
    for (int i = 0; i < 15; ++i)
        o.px[i] = uint16_t(100 * i);
    Image<uint16_t> r = runKernel(reduceBy2Smooth, o, IRect(0, 0, 5, 3), Image<uint16_t>(3, 2), IRect(0, 0, 3, 2));
    EXPECT_EQ(r.at(2, 0), (400 + 900 + 1) / 2);
    EXPECT_EQ(r.at(0, 1), (1000 + 1100 + 1) / 2);
    EXPECT_EQ(r.at(1, 1), (1200 + 1300 + 1) / 2);
    EXPECT_EQ(r.at(2, 1), 1400);
}

TEST(ResampleHalving, NearestKeyUsesHighBitsOfLargeFloats)
{
    // Keys 65536 and 0 xor to bit 16: index (1 ^ 1) = 0, the top-left sample;
    // a negative key (two's complement) sets bit 16 as well.
    Image<float> s(2, 2);
    s.px = {65536.5f, 1.0f, 2.0f, 3.0f}; // keys 65536, 1, 2, 3 -> xor 65536 -> index 0
    EXPECT_EQ(runKernel(reduceBy2Nearest, s, IRect(0, 0, 2, 2), Image<float>(1, 1), IRect(0, 0, 1, 1)).at(0, 0), 65536.5f);
    s.px = {-1.5f, 0.0f, 0.0f, 0.0f}; // key 0xffffffff -> bits 16,17 = 3 -> index 2
    EXPECT_EQ(runKernel(reduceBy2Nearest, s, IRect(0, 0, 2, 2), Image<float>(1, 1), IRect(0, 0, 1, 1)).at(0, 0), 0.0f);
    s.px = {-1.5f, 0.0f, 9.0f, 0.0f};
    EXPECT_EQ(runKernel(reduceBy2Nearest, s, IRect(0, 0, 2, 2), Image<float>(1, 1), IRect(0, 0, 1, 1)).at(0, 0), 9.0f);
    Image<double> q(1, 2);
    q.px = {std::nan(""), 4.0}; // NaN has a fixed key 0: the bottom sample
    EXPECT_EQ(runKernel(reduceBy2Nearest, q, IRect(0, 0, 1, 2), Image<double>(1, 1), IRect(0, 0, 1, 1)).at(0, 0), 4.0);
}

TEST(ResampleNearest, WorkedColumns)
{
    struct Case { int from, to; std::vector<int> cols; };
    const Case cases[] = {
        {10, 20, {0, 0, 1, 1, 2, 2}},
        {20, 10, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
        {30, 10, {1, 4, 7, 10}},
        {10, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        Image<uint16_t> s(c.from, 1);
        for (int i = 0; i < c.from; ++i)
            s.px[i] = uint16_t(i);
        const Image<uint16_t> d = runKernel(resampleNearest, s, IRect(0, 0, c.from, 1), Image<uint16_t>(c.to, 1),
                                          IRect(0, 0, c.to, 1));
        for (size_t i = 0; i < c.cols.size(); ++i)
            EXPECT_EQ(d.px[i], c.cols[i]) << c.from << " -> " << c.to << " column " << i;
    }
    // A source rectangle reaching 8 columns beyond the channel: those
    // destination samples keep their values.
    Image<uint8_t> s(20, 1, 9);
    const Image<uint8_t> d = runKernel(resampleNearest, s, IRect(0, 0, 28, 1), Image<uint8_t>(28, 1, 1), IRect(0, 0, 28, 1));
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(d.px[i], i < 20 ? 9 : 1) << i;
    // Empty rectangles: true, nothing written.
    EXPECT_EQ(runKernel(resampleNearest, s, IRect(0, 0, 0, 1), Image<uint8_t>(4, 1, 1), IRect(0, 0, 4, 1)).px[0], 1);
    EXPECT_EQ(runKernel(resampleNearest, s, IRect(0, 0, 20, 1), Image<uint8_t>(4, 1, 1), IRect(2, 0, 2, 1)).px[2], 1);
}

TEST(ResampleInteger, WorkedValues)
{
    Image<uint8_t> s(10, 1);
    for (int i = 0; i < 10; ++i)
        s.px[i] = uint8_t(10 * i);
    Image<uint8_t> d = runKernel(reduceByInteger, s, IRect(0, 0, 10, 1), Image<uint8_t>(4, 1), IRect(0, 0, 4, 1));
    EXPECT_EQ(d.px, (std::vector<uint8_t>{10, 40, 70, 90}));
    // 9 into 4: the last box is empty and keeps its value.
    d = runKernel(reduceByInteger, s, IRect(0, 0, 9, 1), Image<uint8_t>(4, 1, 200), IRect(0, 0, 4, 1));
    EXPECT_EQ(d.px, (std::vector<uint8_t>{10, 40, 70, 200}));

    Image<uint8_t> m(3, 1);
    m.px = {1, 2, 0};
    EXPECT_EQ(runKernel(reduceByInteger, m, IRect(0, 0, 2, 1), Image<uint8_t>(1, 1), IRect(0, 0, 1, 1)).px[0], 2);
    m.px = {1, 1, 2};
    EXPECT_EQ(runKernel(reduceByInteger, m, IRect(0, 0, 3, 1), Image<uint8_t>(1, 1), IRect(0, 0, 1, 1)).px[0], 1);
    Image<float> f(3, 1);
    f.px = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(runKernel(reduceByInteger, f, IRect(0, 0, 3, 1), Image<float>(1, 1), IRect(0, 0, 1, 1)).px[0],
              ((0.1f + 0.2f) + 0.3f) / 3.0f);

    // 16-bit boxes of 300 x 300 samples: 90000 x 65535 does not fit 32 bits.
    DataChannel big(ISize(300, 300), ChannelType_UInt16);
    uint16_t top = 65535;
    fillRect(big, IRect(0, 0, 300, 150), &top);
    fillRect(big, IRect(0, 150, 300, 300), nullptr);
    fillRect(big, IRect(0, 0, 1, 1), nullptr); // a data tile, not a uniform one
    DataChannel small(ISize(1, 1), ChannelType_UInt16);
    EXPECT_TRUE(reduceByInteger(small, big, IRect(0, 0, 1, 1), IRect(0, 0, 300, 300), nullptr));
    uint16_t got = 0;
    getData(small, IRect(0, 0, 1, 1), &got, 2);
    EXPECT_EQ(got, uint16_t((uint64_t(65535) * (300 * 150 - 1) + 45000) / 90000));
}

// ---- Uniform source -> uniform destination -----------------------------------

TEST(ResampleUniform, UniformSourceTilesGiveUniformDestinationTiles)
{
    const float v = 0.1f;
    DataChannel src(ISize(192, 192), ChannelType_Float);
    fillRect(src, IRect(0, 0, 192, 192), &v);
    struct Run { const char* name; bool (*fn)(DataChannel&, const DataChannel&, const IRect&, const IRect&, ProgressData*); IRect dr; IRect sr; };
    const Run runs[] = {
        {"smooth", reduceBy2Smooth, IRect(0, 0, 64, 64), IRect(0, 0, 128, 128)},
        {"nearest", reduceBy2Nearest, IRect(0, 0, 64, 64), IRect(0, 0, 128, 128)},
        {"resample", resampleNearest, IRect(0, 0, 64, 64), IRect(0, 0, 150, 170)},
        {"integer-whole", reduceByInteger, IRect(0, 0, 64, 64), IRect(0, 0, 192, 192)},
        {"integer-part", reduceByInteger, IRect(0, 0, 64, 64), IRect(1, 1, 191, 191)},
    };
    for (const Run& r : runs) {
        DataChannel dst(ISize(64, 64), ChannelType_Float);
        const float other = 0.7f;
        fillRect(dst, IRect(0, 0, 1, 1), &other);
        ASSERT_TRUE(r.fn(dst, src, r.dr, r.sr, nullptr)) << r.name;
        EXPECT_TRUE(dst.isTileUniform(0)) << r.name;
        float got = 0;
        dst.tileValue(0, &got);
        EXPECT_EQ(got, v) << r.name;
    }
}

// ---- Refused calls write nothing ---------------------------------------------

TEST(ResampleErrors, RefusedCallsWriteNothing)
{
    const uint8_t seven = 7;
    DataChannel src(ISize(64, 64), ChannelType_UInt8);
    fillRect(src, IRect(0, 0, 64, 64), &seven);
    DataChannel user(ISize(64, 64), ChannelType(3));
    DataChannel wide(ISize(64, 64), ChannelType_UInt16);
    struct Case { const char* name; bool (*fn)(DataChannel&, const DataChannel&, const IRect&, const IRect&, ProgressData*); bool userSrc; bool wideDst; IRect dr; IRect sr; };
    const Case cases[] = {
        {"smooth dstRect", reduceBy2Smooth, false, false, IRect(0, 0, 32, 33), IRect(0, 0, 64, 64)},
        {"nearest dstRect", reduceBy2Nearest, false, false, IRect(1, 0, 33, 32), IRect(0, 0, 64, 64)},
        {"smooth outside src", reduceBy2Smooth, false, false, IRect(0, 0, 33, 32), IRect(0, 0, 66, 64)},
        {"smooth user", reduceBy2Smooth, true, false, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)},
        {"smooth type mismatch", reduceBy2Smooth, false, true, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)},
        {"resample user", resampleNearest, true, false, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)},
        {"resample type mismatch", resampleNearest, false, true, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)},
        {"integer empty dstRect", reduceByInteger, false, false, IRect(0, 0, 0, 32), IRect(0, 0, 64, 64)},
        {"integer user", reduceByInteger, true, false, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)},
        {"integer user enlarge", reduceByInteger, true, false, IRect(0, 0, 64, 64), IRect(0, 0, 8, 8)},
    };
    for (const Case& c : cases) {
        DataChannel dst(ISize(64, 64), c.wideDst ? ChannelType_UInt16 : ChannelType_UInt8);
        const DataChannel before(dst);
        ProgressData progress;
        EXPECT_FALSE(c.fn(dst, c.userSrc ? user : src, c.dr, c.sr, &progress)) << c.name;
        EXPECT_EQ(dst.tileAt(0), before.tileAt(0)) << c.name << ": destination tile replaced";
        EXPECT_EQ(progress.total.load(), 0) << c.name;
        EXPECT_EQ(progress.stageDepth(), 0) << c.name;
    }
    // The typed whole-channel form refuses a type other than its own.
    DataChannel dst(ISize(32, 32), ChannelType_UInt8);
    EXPECT_FALSE(reduceByInteger<float>(dst, src, 2, 2, nullptr));
    EXPECT_TRUE(reduceByInteger<uint8_t>(dst, src, 2, 2, nullptr));

    // An empty source rectangle passes the check and writes nothing.
    DataChannel d2(ISize(64, 64), ChannelType_UInt8);
    EXPECT_TRUE(reduceBy2Smooth(d2, src, IRect(32, 0, 32, 32), IRect(64, 0, 64, 64), nullptr));
    EXPECT_TRUE(d2.isTileUniform(0));
}

// ---- Cancel ---------------------------------------------------------------------

TEST(ResampleCancel, FirstTileDoneThenFalse)
{
    // 256 x 64 source of 9s into zero destinations; with the cancel flag set
    // before the call, exactly the first unit of work is written.
    Image<uint8_t> s(256, 64, 9);
    s.at(0, 0) = 9; // data tiles, not uniform ones
    s.at(1, 1) = 8;
    s.at(65, 1) = 8;
    s.at(129, 1) = 8;
    s.at(193, 1) = 8;
    const DataChannel src = toChannel(s);
    struct Case { const char* name; bool (*fn)(DataChannel&, const DataChannel&, const IRect&, const IRect&, ProgressData*); IRect dr; IRect sr; int dstW; IRect written; };
    const Case cases[] = {
        {"smooth", reduceBy2Smooth, IRect(0, 0, 128, 32), IRect(0, 0, 256, 64), 128, IRect(0, 0, 32, 32)},
        {"nearest", reduceBy2Nearest, IRect(0, 0, 128, 32), IRect(0, 0, 256, 64), 128, IRect(0, 0, 32, 32)},
        {"resample", resampleNearest, IRect(0, 0, 256, 64), IRect(0, 0, 256, 64), 256, IRect(0, 0, 64, 64)},
        {"integer", reduceByInteger, IRect(0, 0, 128, 32), IRect(0, 0, 256, 64), 128, IRect(0, 0, 64, 32)},
    };
    for (const Case& c : cases) {
        DataChannel dst(ISize(c.dstW, 64), ChannelType_UInt8);
        ProgressData progress;
        progress.cancel = true;
        EXPECT_FALSE(c.fn(dst, src, c.dr, c.sr, &progress)) << c.name;
        EXPECT_EQ(progress.stageDepth(), 0) << c.name;
        const Image<uint8_t> d = fromChannel<uint8_t>(dst);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < c.dstW; ++x) {
                if (c.written.contains(IPoint(x, y)))
                    ASSERT_NE(d.at(x, y), 0) << c.name << " skipped (" << x << ", " << y << ")";
                else
                    ASSERT_EQ(d.at(x, y), 0) << c.name << " wrote (" << x << ", " << y << ")";
            }
    }
}

// ---- Vector and scalar halving paths -------------------------------------------

// Each test forces the scalar (0) and the vector (1) level in turn through a
// SimdLevelScope.
using HalvingPaths = ::testing::Test;

// Every shape against the model with the vector rows and with the scalar
// ones: whole multi-tile channels, odd right and bottom edges inside and at
// tile borders, row lengths that leave a scalar tail after the vector steps.
template <class T>
void checkHalvingShapes()
{
    SCOPED_TRACE(typeid(T).name());
    checkHalving<T>(256, 130, IRect(0, 0, 256, 130));
    checkHalving<T>(200, 131, IRect(0, 0, 199, 131));
    checkHalving<T>(200, 150, IRect(2, 4, 187, 131));
    checkHalving<T>(200, 150, IRect(64, 62, 129, 129));
    checkHalving<T>(40, 9, IRect(0, 0, 35, 9));
    checkHalving<T>(3, 3, IRect(0, 0, 3, 3));
}

TEST_F(HalvingPaths, VectorAndScalarRowsMatchTheModel)
{
    for (int level : {0, 1}) {
        SimdLevelScope scope(level);
        SCOPED_TRACE("SIMD level " + std::to_string(level));
        checkHalvingShapes<uint8_t>();
        checkHalvingShapes<uint16_t>();
        checkHalvingShapes<float>();
        checkHalvingShapes<double>();
    }
}

// Extreme samples: integer limits (the widest sums), and floating values
// around the key range of the nearest rule (-1, 65536), huge values and NaN,
// sprinkled so that some vector groups are wholly inside the range and
// others not.
template <class T>
Image<T> extremeImage(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Image<T> img(w, h);
    std::vector<T> special;
    if constexpr (std::is_integral_v<T>)
        special = {T(0), T(1), T(~T(0)), T(~T(0) - 1)};
    else
        special = {T(-1), T(-1.5), T(-0.5), T(65535.75), T(65536), T(65536.5), T(-65536), T(1e12), T(-3e9),
                   std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(), T(0.25)};
    for (T& s : img.px)
        s = rng() % 8 == 0 ? special[rng() % special.size()] : randomSample<T>(rng);
    return img;
}

template <class T>
void checkPathsAgree()
{
    SCOPED_TRACE(typeid(T).name());
    const int w = 199, h = 133;
    const Image<T> s = extremeImage<T>(w, h, 99);
    const DataChannel src = toChannel(s);
    const IRect rects[] = {IRect(0, 0, w, h), IRect(2, 6, 151, 101)};
    for (const IRect& sr : rects) {
        const IRect dr(sr.left / 2, sr.top / 2, (sr.right + 1) / 2, (sr.bottom + 1) / 2);
        for (bool smooth : {true, false}) {
            Image<T> got[2] = {Image<T>((w + 1) / 2, (h + 1) / 2, T(3)), Image<T>((w + 1) / 2, (h + 1) / 2, T(3))};
            for (int level : {0, 1}) {
                SimdLevelScope scope(level);
                DataChannel dst = toChannel(got[level]);
                EXPECT_TRUE(smooth ? reduceBy2Smooth(dst, src, dr, sr, nullptr)
                                   : reduceBy2Nearest(dst, src, dr, sr, nullptr));
                got[level] = fromChannel<T>(dst);
            }
            expectSameBits(got[0], got[1], std::string(smooth ? "smooth" : "nearest") + " vector vs scalar");
        }
    }
}

TEST_F(HalvingPaths, VectorAndScalarAgreeOnExtremeSamples)
{
    checkPathsAgree<uint8_t>();
    checkPathsAgree<uint16_t>();
    checkPathsAgree<float>();
    checkPathsAgree<double>();

    // The widest integer sums round exactly: (4 x max + 2) >> 2 is max, and
    // three maxima with a zero give (3 max + 2) >> 2, not a chain of
    // rounded pairwise averages.
    for (int level : {0, 1}) {
        SimdLevelScope scope(level);
        Image<uint16_t> s(64, 2, 65535);
        s.at(0, 0) = 0;
        s.at(3, 1) = 1;
        const Image<uint16_t> d = runKernel(reduceBy2Smooth, s, IRect(0, 0, 64, 2), Image<uint16_t>(32, 1), IRect(0, 0, 32, 1));
        EXPECT_EQ(d.at(0, 0), (3 * 65535 + 2) >> 2) << level;
        EXPECT_EQ(d.at(1, 0), (3 * 65535 + 1 + 2) >> 2) << level;
        EXPECT_EQ(d.at(31, 0), 65535) << level;
        Image<uint8_t> b(64, 2, 255);
        b.at(0, 0) = 0;
        b.at(2, 0) = 1;
        b.at(2, 1) = 1;
        b.at(3, 0) = 1;
        const Image<uint8_t> e = runKernel(reduceBy2Smooth, b, IRect(0, 0, 64, 2), Image<uint8_t>(32, 1), IRect(0, 0, 32, 1));
        EXPECT_EQ(e.at(0, 0), (3 * 255 + 2) >> 2) << level;
        EXPECT_EQ(e.at(1, 0), (3 + 255 + 2) >> 2) << level;
        EXPECT_EQ(e.at(31, 0), 255) << level;
    }
}

// Blocks whose keys leave the small range inside a row long enough for the
// vector steps: each such block follows the key rule, its neighbours give
// their top-right sample.
TEST_F(HalvingPaths, NearestKeyRuleInsideVectorRows)
{
    for (int level : {0, 1}) {
        SimdLevelScope scope(level);
        Image<float> s(16, 2);
        for (int i = 0; i < 32; ++i)
            s.px[size_t(i)] = float(i);
        s.at(4, 0) = 65536.5f; // block 2: keys xor to bit 16 -> top-left
        s.at(10, 1) = -1.5f;   // block 5: key 0xffffffff xors bits 16, 17 -> bottom-left
        const Image<float> d = runKernel(reduceBy2Nearest, s, IRect(0, 0, 16, 2), Image<float>(8, 1), IRect(0, 0, 8, 1));
        for (int i = 0; i < 8; ++i) {
            const float want = i == 2 ? 65536.5f : i == 5 ? -1.5f : s.at(2 * i + 1, 0);
            EXPECT_EQ(d.at(i, 0), want) << "level " << level << " block " << i;
        }
    }
}

// Source tiles that are uniform, alone or in groups of four feeding one
// destination tile, among data tiles, into a destination full of data: the
// values match the model; a destination tile is uniform when its whole valid
// area comes from source tiles of one value, and a tile only partly reached
// keeps its other samples.
template <class T>
void checkUniformGroups()
{
    SCOPED_TRACE(typeid(T).name());
    // 4 x 3 source tiles (the last row and column partial): per tile a value,
    // or -1 for random data.
    const int w = 250, h = 150;
    const int tileValues[3][4] = {{5, 5, 5, 6}, {5, 5, 5, 5}, {9, -1, 9, 9}};
    std::mt19937 rng(7);
    Image<T> s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = tileValues[y / 64][x / 64];
            s.at(x, y) = v < 0 ? randomSample<T>(rng) : T(v);
        }
    const DataChannel src = toChannel(s);
    struct Case { IRect sr; bool uniform[2][2]; };
    const Case cases[] = {
        // Destination tile (1, 0) from uniform tiles of two values, (0, 1)
        // with a data tile, (1, 1) of 9 over its 61 x 11 valid area.
        {IRect(0, 0, w, h), {{true, false}, {false, true}}},
        {IRect(0, 0, 128, 128), {{true, false}, {false, false}}},
        {IRect(0, 0, 126, 128), {{false, false}, {false, false}}}, // destination tile 0 not wholly reached
        {IRect(2, 128, 249, 150), {{false, false}, {false, true}}},
    };
    for (const Case& c : cases) {
        for (bool smooth : {true, false}) {
            const IRect dr(c.sr.left / 2, c.sr.top / 2, (c.sr.right + 1) / 2, (c.sr.bottom + 1) / 2);
            Image<T> want((w + 1) / 2, (h + 1) / 2);
            for (T& v : want.px)
                v = randomSample<T>(rng);
            DataChannel dst = toChannel(want);
            modelHalve(smooth, s, c.sr, want);
            EXPECT_TRUE(smooth ? reduceBy2Smooth(dst, src, dr, c.sr, nullptr)
                               : reduceBy2Nearest(dst, src, dr, c.sr, nullptr));
            expectSameBits(want, fromChannel<T>(dst), "uniform groups");
            for (int ty = 0; ty < 2; ++ty)
                for (int tx = 0; tx < 2; ++tx)
                    EXPECT_EQ(dst.isTileUniform(ty * dst.tilesX() + tx), c.uniform[ty][tx])
                        << "tile " << tx << "," << ty << " of " << c.sr.right << "x" << c.sr.bottom;
        }
    }
}

TEST_F(HalvingPaths, UniformSourceGroups)
{
    checkUniformGroups<uint8_t>();
    checkUniformGroups<uint16_t>();
    checkUniformGroups<float>();
    checkUniformGroups<double>();
}

} // namespace
