// The transform kernels' vector rows against the scalar arithmetic they
// stand for, lane by lane: the rounding store of means (0, full scale,
// values off the range, NaN and infinities) and the bilinear four-pixel
// row over edge-biased samples at odd offsets.

#include "document/transform/SampleMeans.h"
#include "document/transform/TransformPositions.h"
#include "document/transform/TransformRows.h"

#include "datastorage/base/Transform2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Ilvex::Document;

// Stricter than ==: 0 and -0 differ, while a NaN equals a NaN with the same payload.
template <class T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A third of the draws are special values. The rest spread evenly from -0.75 to 2.25 times full
// scale, so below, inside and above the range all come up often.
template <class T>
float edgeValue(std::mt19937& rng)
{
    const float full = float(SampleMeans::opaque<T>());
    const float inf = std::numeric_limits<float>::infinity();
    // The halves tell rounding away from zero (2.5 to 3) from rounding to even (2.5 to 2).
    // 0.49999997f is the last float below a half, and 3.0e9f does not fit a 32-bit int where
    // 2.0e9f does.
    const float special[] = {0.0f, -0.0f, full, full - 0.5f, full + 0.5f, 0.5f, -0.5f, -0.49999997f,
                             0.49999997f, 1.5f, 2.5f, -2.5f, 2.0e9f, -2.0e9f, 1.9999999e9f, 3.0e9f,
                             std::nanf(""), inf, -inf, 65535.5f, 255.5f, 256.0f, -1.0f, 70000.0f};
    if (rng() % 3 == 0)
        return special[rng() % (sizeof(special) / sizeof(special[0]))];
    return (float(rng() % 2000001) / 1000000.0f - 0.5f) * full * 1.5f;
}

template <class T>
void storeMatches()
{
    std::mt19937 rng(99);
    for (int round = 0; round < 20000; ++round) {
        // The four lanes are drawn independently, so a NaN or an infinity often shares a vector
        // with ordinary values, and a lane that disturbs its neighbour shows up.
        float v[4];
        for (float& x : v)
            x = edgeValue<T>(rng);
        T got[4];
        TransformRows::storeMean4<T>(_mm_loadu_ps(v), got);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(sameBits(got[i], SampleMeans::storeMean<T>(v[i]))) << v[i];
    }
}

TEST(TransformRows, StoreMeanMatchesScalar8) { storeMatches<std::uint8_t>(); }
TEST(TransformRows, StoreMeanMatchesScalar16) { storeMatches<std::uint16_t>(); }
TEST(TransformRows, StoreMeanMatchesScalarFloat) { storeMatches<float>(); }

// Integer samples are 0 or full scale a quarter of the time each, and otherwise anywhere in the
// range. Float samples are special a quarter of the time, and otherwise lie in 0 to 1.
template <class T>
T sampleOf(std::mt19937& rng)
{
    if constexpr (std::is_same_v<T, float>) {
        // 1e-38f is below the smallest normal float, and two samples of 3e38f can add up to
        // infinity. Results therefore depend on denormal handling and on the order of the sums.
        const float special[] = {0.0f, -0.0f, 1.0f, std::nanf(""), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 1e-38f, 3e38f};
        return rng() % 4 == 0 ? special[rng() % 8] : float(rng() % 10001) / 10000.0f;
    } else {
        // Held in 32 bits so that full + 1, the modulus below, does not wrap to 0 for the widest
        // sample.
        const std::uint32_t full = SampleMeans::opaque<T>();
        const std::uint32_t r = rng() % 4;
        return T(r == 0 ? 0 : r == 1 ? full : rng() % (full + 1));
    }
}

template <class T>
void bilinearMatches()
{
    std::mt19937 rng(7);
    const int w2 = 37, h2 = 11;
    std::vector<T> src(std::size_t(w2) * h2);
    for (T& s : src)
        s = sampleOf<T>(rng);
    // 0.99999994f is the largest float below 1 and leaves the smallest nonzero value of 1 - a. At
    // 0 a tap's weight vanishes, but an infinite sample under it still makes the sum NaN.
    const float fractions[] = {0.0f, 0.5f, 0.99999994f, 0.25f, 1e-7f};
    for (int round = 0; round < 5000; ++round) {
        std::size_t k[4];
        float a[4], b[4];
        for (int i = 0; i < 4; ++i) {
            // k is the top-left tap of a 2 x 2 group, so the last row and column are left out. The
            // largest is 9 * 37 + 35 = 368, whose lower right tap is 368 + 38 = 406, the last of
            // the 407 samples.
            k[i] = std::size_t(rng() % (h2 - 1)) * w2 + rng() % (w2 - 1);
            // The block's corners: the taps' pair loads end on its last sample.
            if (round % 7 == i)
                k[i] = i % 2 ? 0 : std::size_t(h2 - 2) * w2 + (w2 - 2);
            a[i] = rng() % 3 == 0 ? fractions[rng() % 5] : float(rng() % 65536) / 65536.0f;
            b[i] = rng() % 3 == 0 ? fractions[rng() % 5] : float(rng() % 65536) / 65536.0f;
        }
        __m128 w00, w10, w01, w11;
        TransformRows::bilinearWeights4(a, b, w00, w10, w01, w11);
        // An odd offset into the output.
        T out[5];
        // The stride w2 is in samples. The four results go to out[1] to out[4], so the store
        // cannot count on an aligned address.
        TransformRows::bilinear4<T>(src.data(), k, std::size_t(w2), w00, w10, w01, w11, out + 1);
        for (int i = 0; i < 4; ++i) {
            // The products are formed one by one and added from left to right. Float addition is
            // not associative, so another order could change the last bit and fail the comparison.
            const float v00 = (1 - a[i]) * (1 - b[i]), v10 = a[i] * (1 - b[i]), v01 = (1 - a[i]) * b[i],
                        v11 = a[i] * b[i];
            const T* s = src.data() + k[i];
            const float acc = v00 * float(s[0]) + v10 * float(s[1]) + v01 * float(s[w2]) + v11 * float(s[w2 + 1]);
            ASSERT_TRUE(sameBits(out[1 + i], SampleMeans::storeMean<T>(acc))) << round << " lane " << i;
        }
    }
}

TEST(TransformRows, BilinearMatchesScalar8) { bilinearMatches<std::uint8_t>(); }
TEST(TransformRows, BilinearMatchesScalar16) { bilinearMatches<std::uint16_t>(); }
TEST(TransformRows, BilinearMatchesScalarFloat) { bilinearMatches<float>(); }

// The bicubic kernel's clamped store: rounded half away from zero, below 1
// (and NaN) to 0, full scale and above to full scale; floats to 0..1.
template <class T>
T storeClampedScalar(float v)
{
    // A NaN fails both comparisons and gives 0. -0 passes v >= 0 and stays -0, which the bitwise
    // check then expects of the vector form too.
    if constexpr (std::is_same_v<T, float>)
        return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f);
    else {
        // The sum is rounded to float as well: 0.49999997f + 0.5f is exactly 1, so that value is
        // stored as 1 and not as 0.
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        // Written as a negation so that a NaN takes this branch along with the negatives and the
        // small values. 0.4 becomes 0.9 and gives 0; 0.5 becomes 1 and goes on.
        if (!(r >= 1.0f))
            return T(0);
        // Must come before the cast to int, which is undefined for infinity or 3.0e9f.
        if (r >= float(SampleMeans::opaque<T>()))
            return SampleMeans::opaque<T>();
        // r now lies between 1 and full scale, so cutting off the fraction finishes the rounding:
        // 2.5 became 3.0 and gives 3.
        return T(int(r));
    }
}

template <class T>
void clampedMatches()
{
    std::mt19937 rng(5);
    for (int round = 0; round < 20000; ++round) {
        float v[4];
        // For floats half the draws are steps of 0.001 from -1 to 2, which puts many values around
        // the limits 0 and 1. The condition groups as (float and odd draw), so integer types
        // always use edgeValue.
        for (float& x : v)
            x = std::is_same_v<T, float> && rng() % 2 ? float(rng() % 3001) / 1000.0f - 1.0f : edgeValue<T>(rng);
        // storeClamped4 returns one 32-bit lane per value instead of packed samples. The alignment
        // is required by _mm_store_si128.
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), TransformRows::storeClamped4<T>(_mm_loadu_ps(v)));
        for (int i = 0; i < 4; ++i) {
            // For floats the lane carries the bit pattern of the result, so it is copied and not
            // converted. For integers it carries the number.
            T got;
            if constexpr (std::is_same_v<T, float>)
                std::memcpy(&got, &lanes[i], sizeof(float));
            else
                got = T(lanes[i]);
            ASSERT_TRUE(sameBits(got, storeClampedScalar<T>(v[i]))) << v[i];
        }
    }
}

TEST(TransformRows, StoreClampedMatchesScalar8) { clampedMatches<std::uint8_t>(); }
TEST(TransformRows, StoreClampedMatchesScalar16) { clampedMatches<std::uint16_t>(); }
TEST(TransformRows, StoreClampedMatchesScalarFloat) { clampedMatches<float>(); }

// Four pixels' sixteen taps on interleaved samples of three and four
// channels, odd strides and offsets: each channel's sum as the scalar kernel
// folds it (rows outer, from 0).
template <class T, int N>
void bicubicMatches()
{
    std::mt19937 rng(11);
    const int w = 29, h = 9;
    // The four spare samples keep a load of four inside the vector even at the last pixel of three
    // channels, where it runs one sample past the image.
    std::vector<T> px(std::size_t(w) * h * N + 4);
    for (T& s : px)
        s = sampleOf<T>(rng);
    const std::size_t rowStep = std::size_t(w) * N;
    for (int round = 0; round < 3000; ++round) {
        const T* base[4];
        float wx[4][4], wy[4][4];
        for (int p = 0; p < 4; ++p) {
            // The base is the top-left of a 4 x 4 group. Its row is at most 5 and its column at
            // most 25, so the last tap is row 8, column 28, the final pixel.
            base[p] = px.data() + (std::size_t(rng() % (h - 3)) * w + rng() % (w - 3)) * N;
            for (int i = 0; i < 4; ++i) {
                // Weights run from -0.5 to 1.5 and need not add up to 1, since only the arithmetic
                // is compared. The cast to int comes before the subtraction because rng() is
                // unsigned.
                wx[p][i] = float(int(rng() % 20001) - 5000) / 10000.0f;
                // A zero row weight is not the same as leaving the row out: zero times an infinite
                // or NaN sample is NaN, and the sum must show it.
                wy[p][i] = rng() % 7 == 0 ? 0.0f : float(int(rng() % 20001) - 5000) / 10000.0f;
            }
        }
        __m128 sums[4];
        // rowStep counts samples, not pixels or bytes; for three channels it is 29 * 3 = 87.
        TransformRows::bicubicTapsOf<T, N, 4>(base, rowStep, wx, wy, sums);
        for (int p = 0; p < 4; ++p) {
            float got[4];
            // All four lanes are stored, but with N = 3 the fourth stands for no channel and is
            // not compared.
            _mm_storeu_ps(got, sums[p]);
            for (int c = 0; c < N; ++c) {
                // Starting from +0 matters: if every product is -0 the sum is still +0, whereas a
                // fold that began with the first product would end at -0.
                float want = 0.0f;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        want += wx[p][i] * wy[p][j] * float(base[p][j * rowStep + i * N + c]);
                // A NaN's payload depends on which operand the compiler puts
                // first; the clamped store turns every NaN into 0.
                if (std::isnan(want))
                    ASSERT_TRUE(std::isnan(got[c])) << round << " pixel " << p << " channel " << c;
                else
                    ASSERT_TRUE(sameBits(got[c], want)) << round << " pixel " << p << " channel " << c << ": " << got[c] << " " << want;
            }
        }
    }
}

TEST(TransformRows, BicubicMatchesScalar8) { bicubicMatches<std::uint8_t, 3>(); bicubicMatches<std::uint8_t, 4>(); }
TEST(TransformRows, BicubicMatchesScalar16) { bicubicMatches<std::uint16_t, 3>(); bicubicMatches<std::uint16_t, 4>(); }
TEST(TransformRows, BicubicMatchesScalarFloat) { bicubicMatches<float, 3>(); bicubicMatches<float, 4>(); }

// Positions of the fast paths against the scalar walk: stepped rows (sums
// one after another), mapped rows (MapPoint, and less 0.5), the general
// paths' reduced positions, the nearest samples and the bilinear taps, over
// steps and matrices that give ties, -0, values past the int range,
// infinities and NaN.
double edgeDouble(std::mt19937& rng)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The two values near 2147483648 round past the ends of a 32-bit int. 0.49999999999999994 is
    // the last double below a half, and adding 0.5 to it gives exactly 1.
    const double special[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, 3e9, -3e9, 2147483647.5, -2147483648.5,
                              inf, -inf, std::nan(""), 1e-300, -1e-300, 0.49999999999999994};
    if (rng() % 4 == 0)
        return special[rng() % (sizeof(special) / sizeof(special[0]))];
    // Steps of 0.001 from -1000 to 1000, half of them scaled by a third so that the low bits of
    // the mantissa are in use.
    return (double(rng() % 2000001) / 1000.0 - 1000.0) * (rng() % 2 ? 1.0 : 1.0 / 3.0);
}

// Bitwise like sameBits, and used for floats too. Both arguments must have one type, so a double
// has to be narrowed before it is compared with a float.
template <class T>
bool sameDouble(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TransformPositions, SteppedRowsAreTheScalarSums)
{
    std::mt19937 rng(31);
    using TransformPositions::kRow;
    for (int round = 0; round < 2000; ++round) {
        double rx[4], ry[4];
        for (int r = 0; r < 4; ++r) {
            rx[r] = edgeDouble(rng);
            ry[r] = edgeDouble(rng);
        }
        // A step such as 1/3 is not exact in binary, so adding it i times can differ in the last
        // bits from start + i * step. The expected values below are repeated sums, and the vector
        // rows must reproduce their rounding.
        const double dx = rng() % 3 ? 1.0 / (1.0 + rng() % 7) : edgeDouble(rng);
        const double dy = rng() % 3 ? 0.0 : edgeDouble(rng);
        // Any length from 1 to kRow, so rows that do not fill a whole number of vectors are
        // covered.
        const int count = 1 + int(rng() % kRow);
        double xs[4][kRow], ys[4][kRow];
        TransformPositions::steppedRows4(rx, ry, dx, dy, count, xs, ys);
        for (int r = 0; r < 4; ++r) {
            double px = rx[r], py = ry[r];
            for (int i = 0; i < count; ++i, px += dx, py += dy) {
                ASSERT_TRUE(sameDouble(xs[r][i], px)) << round << " row " << r << " pixel " << i;
                ASSERT_TRUE(sameDouble(ys[r][i], py)) << round << " row " << r << " pixel " << i;
            }
        }
    }
}

TEST(TransformPositions, MappedRowsAreMapPoint)
{
    std::mt19937 rng(37);
    using TransformPositions::kRow;
    for (int round = 0; round < 2000; ++round) {
        const auto entry = [&] { return rng() % 5 == 0 ? edgeDouble(rng) : double(int(rng() % 2001) - 1000) / 997.0; };
        // The entries that feed w are scaled down to about a thousandth and are 0 a third of the
        // time. m33 is 1 three times in four, so affine and perspective matrices both occur.
        const QTransform m(entry(), entry(), rng() % 3 ? entry() * 1e-3 : 0.0, entry(), entry(),
                           rng() % 3 ? entry() * 1e-3 : 0.0, entry() * 100.0, entry() * 100.0,
                           rng() % 4 ? 1.0 : entry());
        // The last member says whether the row is divided by w. The limit is the float 1e-6f
        // widened to double, which is not quite the double 1e-6, and a NaN entry fails the
        // comparison and so does not ask for the division.
        const TransformPositions::Matrix pm = {m.m11(), m.m12(), m.m13(), m.m21(), m.m22(), m.m23(), m.m31(), m.m32(),
                                               m.m33(),
                                               std::fabs(m.m13()) > double(1e-6f) || std::fabs(m.m23()) > double(1e-6f) ||
                                                   std::fabs(m.m33() - 1.0) > double(1e-6f)};
        const int x0 = int(rng() % 5000) - 2500, y = int(rng() % 5000) - 2500;
        const int count = 1 + int(rng() % kRow);
        double xs[kRow], ys[kRow];
        // By default mappedRow takes half a pixel off, giving index positions. The call with false
        // further down leaves the mapped centres as they are.
        TransformPositions::mappedRow(pm, x0, y, count, xs, ys);
        double cx[kRow], cy[kRow];
        TransformPositions::mappedRow(pm, x0, y, count, cx, cy, false);
        // The general paths' reduced positions of the centres.
        const double left = double(rng() % 300), f = double(1 + rng() % 4);
        float qx[kRow];
        // centredRow starts from centres and takes off the half pixel itself. A centre at 10.5
        // with left 4 and f 2 gives (10.5 - 0.5 - 4) / 2 = 3; the arithmetic stays in double and
        // is narrowed to float once, at the end.
        TransformPositions::centredRow(cx, count, left, f, qx);
        for (int i = 0; i < count; ++i) {
            // Each pixel is mapped separately from its centre, so an error that builds up along
            // the row would show.
            const Ilvex::DPoint p = Ilvex::GPU::MapPoint(m, {x0 + i + 0.5, y + 0.5});
            ASSERT_TRUE(sameDouble(xs[i], p.x - 0.5)) << round << " pixel " << i;
            ASSERT_TRUE(sameDouble(ys[i], p.y - 0.5)) << round << " pixel " << i;
            ASSERT_TRUE(sameDouble(cx[i], p.x)) << round << " pixel " << i;
            ASSERT_TRUE(sameDouble(cy[i], p.y)) << round << " pixel " << i;
            ASSERT_TRUE(sameDouble(qx[i], float((p.x - 0.5 - left) / f))) << round << " pixel " << i;
        }
    }
}

TEST(TransformPositions, NearestIndicesAreTheScalarRounding)
{
    std::mt19937 rng(41);
    using TransformPositions::kRow;
    for (int round = 0; round < 4000; ++round) {
        const int left = int(rng() % 50), top = int(rng() % 50);
        const int right = left + 1 + int(rng() % 80), bottom = top + 1 + int(rng() % 80);
        const int w = right - left;
        const int count = 1 + int(rng() % kRow);
        double xs[kRow], ys[kRow];
        for (int i = 0; i < count; ++i) {
            // The plain draws are quarter steps from two before left to just under two past right,
            // so ties and both edges of the rectangle come up often.
            xs[i] = rng() % 2 ? edgeDouble(rng) : left - 2 + double(rng() % (4 * (w + 4))) / 4.0;
            ys[i] = rng() % 2 ? edgeDouble(rng) : top - 2 + double(rng() % (4 * (bottom - top + 4))) / 4.0;
        }
        std::int32_t ks[kRow];
        const bool all = TransformPositions::nearestIndices(xs, ys, count, left, top, right, bottom, w, ks);
        bool want = true;
        for (int i = 0; i < count; ++i) {
            // The scalar nearest kernel's rule.
            std::int64_t k = -1;
            if (std::isfinite(xs[i]) && std::isfinite(ys[i])) {
                // The intrinsic is used because a C++ cast of an out-of-range double is undefined,
                // while this returns the lowest int, which falls outside the rectangle. Adding or
                // taking off a half before truncation rounds halves away from zero: 2.5 gives 3
                // and -0.5 gives -1.
                const int I = _mm_cvttsd_si32(_mm_set_sd(xs[i] >= 0.0 ? xs[i] + 0.5 : xs[i] - 0.5));
                const int J = _mm_cvttsd_si32(_mm_set_sd(ys[i] >= 0.0 ? ys[i] + 0.5 : ys[i] - 0.5));
                // The right and bottom edges are exclusive, and the index counts from the
                // rectangle's corner. With left 10, top 5 and w 20, the position (12.5, 6.25)
                // rounds to (13, 6) and gives 1 * 20 + 3 = 23.
                if (!(I < left || I >= right || J < top || J >= bottom))
                    k = std::int64_t(J - top) * w + (I - left);
            }
            // The returned flag is true only if every pixel of the row lies inside; a single -1
            // makes it false.
            want = want && k >= 0;
            ASSERT_EQ(ks[i], k) << round << " pixel " << i << " at " << xs[i] << ", " << ys[i];
        }
        ASSERT_EQ(all, want) << round;
    }
}

TEST(TransformPositions, ReducedRowsAndBilinearTapsAreTheScalarOnes)
{
    std::mt19937 rng(43);
    using TransformPositions::kRow;
    for (int round = 0; round < 4000; ++round) {
        const int count = 1 + int(rng() % kRow);
        const double left = double(rng() % 300), f = double(1 + rng() % 4);
        double xs[kRow];
        for (int i = 0; i < count; ++i)
            xs[i] = rng() % 4 == 0 ? edgeDouble(rng) : left + double(rng() % 100000) / 997.0;
        float us[kRow];
        TransformPositions::reducedRow(xs, count, left, f, us);
        for (int i = 0; i < count; ++i) {
            // The subtraction and the division are done in double and rounded to float once.
            // Narrowing before the division could give a different last bit.
            const float want = f != 1.0 ? float((xs[i] - left) / f) : float(xs[i] - left);
            ASSERT_TRUE(sameDouble(us[i], want)) << round << " pixel " << i;
            // The division by 1 changes nothing, -0 and NaN included.
            ASSERT_TRUE(sameDouble(float((xs[i] - left) / 1.0), float(xs[i] - left)));
        }
        // Taps of in-range positions (the fast path's).
        float u[4], v[4];
        for (int i = 0; i < 4; ++i) {
            const float fr[] = {0.0f, -0.0f, 0.5f, 0.99999994f};
            // The sum itself can round up: 1 + 0.99999994f is 2 in float. The expected tap is
            // therefore taken from the finished u and v, not from the parts.
            u[i] = float(rng() % 200) + (rng() % 3 ? float(rng() % 1000) / 1000.0f : fr[rng() % 4]);
            v[i] = float(rng() % 200) + (rng() % 3 ? float(rng() % 1000) / 1000.0f : fr[rng() % 4]);
        }
        const int w2 = 1 + int(rng() % 4000);
        std::size_t k[4];
        float a[4], b[4];
        TransformPositions::bilinearTaps4(u, v, w2, k, a, b);
        for (int i = 0; i < 4; ++i) {
            // Truncation equals floor here because the positions are not negative. For u = 3.25, v
            // = 2.5 and w2 = 100 the tap is 203, with fractions 0.25 and 0.5.
            const int x0 = int(u[i]), y0 = int(v[i]);
            ASSERT_TRUE(sameDouble(a[i], u[i] - float(x0)));
            ASSERT_TRUE(sameDouble(b[i], v[i] - float(y0)));
            ASSERT_EQ(k[i], std::size_t(y0) * std::size_t(w2) + std::size_t(x0));
        }
    }
}

// The AVX2 forms against the SSE2 ones they widen, bit for bit (a NaN as
// any NaN, whose payload depends on the operand order a compiler picks):
// the bicubic taps of four pixels two a vector, and the perspective rows'
// positions and nearest indices in one pass, over the edge values above.
bool haveAvx2() { return __builtin_cpu_supports("avx2"); }

// The expected sums come from the SSE2 form, which bicubicMatches holds to the scalar fold, so the
// two tests together tie the wide form to the scalar one.
template <class T, int N>
void wideBicubicMatches()
{
    std::mt19937 rng(13);
    const int w = 31, h = 11;
    std::vector<T> px(std::size_t(w) * h * N + 4);
    for (T& s : px)
        s = sampleOf<T>(rng);
    const std::size_t rowStep = std::size_t(w) * N;
    for (int round = 0; round < 3000; ++round) {
        const T* base[4];
        float wx[4][4], wy[4][4];
        for (int p = 0; p < 4; ++p) {
            base[p] = px.data() + (std::size_t(rng() % (h - 3)) * w + rng() % (w - 3)) * N;
            for (int i = 0; i < 4; ++i) {
                // Negative zeros among the column weights and zeros among the row weights give
                // products that differ only in the sign of zero, which the bitwise comparison can
                // see.
                wx[p][i] = rng() % 9 == 0 ? -0.0f : float(int(rng() % 20001) - 5000) / 10000.0f;
                wy[p][i] = rng() % 7 == 0 ? 0.0f : float(int(rng() % 20001) - 5000) / 10000.0f;
            }
        }
        __m128 want[4], got[4];
        TransformRows::bicubicTapsOf<T, N, 4>(base, rowStep, wx, wy, want);
        TransformRows::bicubicTaps4Wide<T, N>(base, rowStep, wx, wy, got);
        for (int p = 0; p < 4; ++p) {
            float a[4], b[4];
            _mm_storeu_ps(a, want[p]);
            _mm_storeu_ps(b, got[p]);
            // Only the first N lanes are compared; with three channels the fourth may differ
            // between the two forms.
            for (int c = 0; c < N; ++c)
                ASSERT_TRUE(sameBits(a[c], b[c]) || (std::isnan(a[c]) && std::isnan(b[c])))
                    << round << " pixel " << p << " channel " << c << ": " << a[c] << " " << b[c];
        }
    }
}

TEST(TransformRows, WideBicubicMatchesSse2)
{
    // The check has to come before any call to a wide form, since its instructions would fault on
    // a processor without AVX2. GTEST_SKIP also returns from the test.
    if (!haveAvx2())
        GTEST_SKIP() << "no AVX2";
    wideBicubicMatches<std::uint8_t, 3>();
    wideBicubicMatches<std::uint8_t, 4>();
    wideBicubicMatches<std::uint16_t, 3>();
    wideBicubicMatches<std::uint16_t, 4>();
    wideBicubicMatches<float, 3>();
    wideBicubicMatches<float, 4>();
}

// A matrix of edge entries (perspective in two of three, divided or not).
TransformPositions::Matrix edgeMatrix(std::mt19937& rng)
{
    const auto entry = [&] { return rng() % 5 == 0 ? edgeDouble(rng) : double(int(rng() % 2001) - 1000) / 997.0; };
    const QTransform m(entry(), entry(), rng() % 3 ? entry() * 1e-3 : 0.0, entry(), entry(),
                       rng() % 3 ? entry() * 1e-3 : 0.0, entry() * 100.0, entry() * 100.0, rng() % 4 ? 1.0 : entry());
    // The divide flag is drawn apart from the entries, so a matrix with perspective may go
    // undivided and an affine one divided. Both forms under test get the same flag, so they must
    // still agree.
    return {m.m11(), m.m12(), m.m13(), m.m21(), m.m22(), m.m23(), m.m31(), m.m32(), m.m33(), rng() % 5 != 0};
}

TEST(TransformPositions, WideMappedNearestRowsAreTheTwoLaneOnes)
{
    if (!haveAvx2())
        GTEST_SKIP() << "no AVX2";
    std::mt19937 rng(47);
    using TransformPositions::kRow;
    for (int round = 0; round < 4000; ++round) {
        const TransformPositions::Matrix pm = edgeMatrix(rng);
        const int x0 = int(rng() % 500) - 250, y = int(rng() % 500) - 250;
        const int count = 1 + int(rng() % kRow);
        // The corner may be negative here, so a position below zero can be inside the rectangle.
        const int left = int(rng() % 200) - 100, top = int(rng() % 200) - 100;
        const int right = left + 1 + int(rng() % 300), bottom = top + 1 + int(rng() % 300);
        const int w = right - left;
        double xs[kRow], ys[kRow];
        // The expected indices take two passes, positions first and rounding second. The wide form
        // does both in one and must give the same indices and the same flag.
        TransformPositions::mappedRow(pm, x0, y, count, xs, ys);
        std::int32_t want[kRow], got[kRow];
        const bool wantAll = TransformPositions::nearestIndices(xs, ys, count, left, top, right, bottom, w, want);
        const bool gotAll =
            TransformPositions::mappedNearestRowWide(pm, x0, y, count, left, top, right, bottom, w, got);
        ASSERT_EQ(gotAll, wantAll) << round;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(got[i], want[i]) << round << " pixel " << i;
    }
}

// The 8-bit bilinear row in AVX2 lanes (taps from rows paired with the
// next, eight pixels a step) against the SSE2 row's four-pixel steps, byte
// for byte: edge samples, taps up to the block's last sample (and those
// whose right neighbour is the next row's first), fractions 0, -0 and just
// below 1, every row length and odd offsets into the output.
TEST(TransformRows, WideBilinear8MatchesSse2)
{
    if (!haveAvx2())
        GTEST_SKIP() << "no AVX2";
    std::mt19937 rng(53);
    using TransformPositions::kRow;
    for (int round = 0; round < 3000; ++round) {
        const int w2 = 2 + int(rng() % 90), h2 = 2 + int(rng() % 40), n = 1 + int(rng() % 4);
        std::vector<std::vector<std::uint8_t>> src(n);
        std::vector<std::vector<std::uint16_t>> pairs(n);
        std::vector<const std::uint16_t*> pairPtrs(n);
        for (int c = 0; c < n; ++c) {
            src[c].resize(std::size_t(w2) * h2);
            for (std::uint8_t& s : src[c])
                s = sampleOf<std::uint8_t>(rng);
            // The last row has no next row to pair with, so there are h2 - 1 rows of pairs. They
            // are built as one continuous run across the row ends, which gives the last column a
            // valid right neighbour too.
            pairs[c].resize(std::size_t(w2) * (h2 - 1));
            TransformRows::pairedRows8Wide(src[c].data(), pairs[c].size(), std::size_t(w2), pairs[c].data());
            pairPtrs[c] = pairs[c].data();
        }
        const int count = 1 + int(rng() % kRow);
        // Three positions past count are filled as well, so a read of four that starts at the last
        // pixel still finds usable values.
        float us[kRow + 3], vs[kRow + 3];
        const float fr[] = {0.0f, -0.0f, 0.5f, 0.99999994f, 1e-7f};
        for (int i = 0; i < count + 3; ++i) {
            int x0 = int(rng() % (w2 - 1)), y0 = int(rng() % (h2 - 1));
            if (rng() % 9 == 0) {
                // The last top-left tap, or one whose right neighbour wraps.
                x0 = rng() % 2 || h2 < 3 ? w2 - 2 : w2 - 1;
                // From the last column the right neighbour is the next row's first sample, so the
                // lower pair reaches one row further and y0 stops at h2 - 3. With w2 = 10 and h2 =
                // 5 the tap is 2 * 10 + 9 = 29, and its lower right is 40, the start of row 4.
                y0 = x0 == w2 - 2 ? h2 - 2 : h2 - 3;
            }
            us[i] = float(x0) + (rng() % 3 ? float(rng() % 65536) / 65536.0f : fr[rng() % 5]);
            vs[i] = float(y0) + (rng() % 3 ? float(rng() % 65536) / 65536.0f : fr[rng() % 5]);
            // Sums that round up onto the next sample stay on their own.
            while (int(us[i]) > x0)
                us[i] = std::nextafter(us[i], 0.0f);
            // Without this a fraction just below 1 on row h2 - 2 could round up to row h2 - 1,
            // whose lower taps are past the end of the block.
            while (int(vs[i]) > y0)
                vs[i] = std::nextafter(vs[i], 0.0f);
        }
        const int o = int(rng() % 5);
        // Both buffers start with the same filler and are compared whole at the end, so a write
        // before the offset or past the finished pixels counts as a mismatch.
        std::vector<std::vector<std::uint8_t>> want(n, std::vector<std::uint8_t>(kRow + 8, 0x5A)), got = want;
        std::vector<std::uint8_t*> outs(n);
        for (int c = 0; c < n; ++c)
            outs[c] = got[c].data();
        const int done = TransformRows::bilinearRow8Wide(us, vs, count, w2, pairPtrs.data(), n, outs.data(), o);
        // Only whole groups of eight are done: 21 pixels give 16, and fewer than 8 give 0 with the
        // output left untouched.
        ASSERT_EQ(done, count & ~7) << round;
        // The reference reads the unpaired samples. Its steps of four fit because done is a
        // multiple of eight.
        for (int i = 0; i < done; i += 4) {
            std::size_t k[4];
            float a[4], b[4];
            TransformPositions::bilinearTaps4(us + i, vs + i, w2, k, a, b);
            __m128 w00, w10, w01, w11;
            TransformRows::bilinearWeights4(a, b, w00, w10, w01, w11);
            for (int c = 0; c < n; ++c)
                TransformRows::bilinear4<std::uint8_t>(src[c].data(), k, std::size_t(w2), w00, w10, w01, w11,
                                                       want[c].data() + o + i);
        }
        for (int c = 0; c < n; ++c)
            ASSERT_TRUE(want[c] == got[c]) << round << " channel " << c;
    }
}

// The positions straight to floats in AVX2 lanes against steppedRows4 or
// mappedRow then reducedRow, bit for bit, over the edge values above and
// with and without the divisions of a reduction.
TEST(TransformPositions, WideReducedRowsAreTheTwoLaneOnes)
{
    if (!haveAvx2())
        GTEST_SKIP() << "no AVX2";
    std::mt19937 rng(59);
    using TransformPositions::kRow;
    for (int round = 0; round < 4000; ++round) {
        const int count = 1 + int(rng() % kRow);
        const double left = double(int(rng() % 300) - 20), top = double(int(rng() % 300) - 20);
        // Half the factors are 1, chosen separately for each axis, so a row may be divided in x
        // and not in y.
        const double fx = rng() % 2 ? 1.0 : double(2 + rng() % 3), fy = rng() % 2 ? 1.0 : double(2 + rng() % 3);
        double rx[4], ry[4];
        for (int r = 0; r < 4; ++r) {
            rx[r] = rng() % 4 ? left + double(rng() % 100000) / 997.0 : edgeDouble(rng);
            ry[r] = rng() % 4 ? top + double(rng() % 100000) / 991.0 : edgeDouble(rng);
        }
        const double dx = rng() % 3 ? double(int(rng() % 2001) - 1000) / 999.0 : edgeDouble(rng);
        const double dy = rng() % 3 ? double(int(rng() % 2001) - 1000) / 1013.0 : edgeDouble(rng);
        double xs[4][kRow], ys[4][kRow];
        // The expected floats come from two stages, positions kept in double and then reduced. The
        // wide form has no intermediate rows, so it must still round to float only at the end.
        TransformPositions::steppedRows4(rx, ry, dx, dy, count, xs, ys);
        float us[4][kRow], vs[4][kRow];
        TransformPositions::steppedReducedRows4Wide(rx, ry, dx, dy, count, left, top, fx, fy, us, vs);
        for (int r = 0; r < 4; ++r) {
            float wu[kRow], wv[kRow];
            TransformPositions::reducedRow(xs[r], count, left, fx, wu);
            TransformPositions::reducedRow(ys[r], count, top, fy, wv);
            for (int i = 0; i < count; ++i) {
                ASSERT_TRUE(sameDouble(us[r][i], wu[i])) << round << " row " << r << " pixel " << i;
                ASSERT_TRUE(sameDouble(vs[r][i], wv[i])) << round << " row " << r << " pixel " << i;
            }
        }
        // The mapped rows reuse the same origin, factors and count, but take their positions from
        // a matrix instead of steps.
        const TransformPositions::Matrix pm = edgeMatrix(rng);
        const int x0 = int(rng() % 5000) - 2500, y = int(rng() % 5000) - 2500;
        double mx[kRow], my[kRow];
        TransformPositions::mappedRow(pm, x0, y, count, mx, my);
        float wu[kRow], wv[kRow], gu[kRow], gv[kRow];
        TransformPositions::reducedRow(mx, count, left, fx, wu);
        TransformPositions::reducedRow(my, count, top, fy, wv);
        // mappedRow above ran with its default half-pixel shift, so this form has to apply the
        // same shift before it takes off left and top.
        TransformPositions::mappedReducedRowWide(pm, x0, y, count, left, top, fx, fy, gu, gv);
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(sameDouble(gu[i], wu[i])) << round << " pixel " << i;
            ASSERT_TRUE(sameDouble(gv[i], wv[i])) << round << " pixel " << i;
        }
    }
}

} // namespace
