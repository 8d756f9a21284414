// The SSE2 building blocks of the vector rows against their scalar twins:
// the divisions by 255, 257 and 65025 over every operand they can meet, the
// division by 65535 around every multiple of 65535 and at random, the 8-bit
// interpolation over every triple of bytes, the 16-bit interpolation and
// products on edge and random tables, the saturating float conversions on a
// table of edge values, generated half-way floats and a sweep of bit
// patterns, the factor preparation over every factor, and the row loop's
// aligned and unaligned forms. The full 2^32 sweeps are in
// simdblocks_slow.cpp.

#include "datastorage/processing/SimdSampleBlocks.h"

#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Ilvex::DataStorage;
using namespace Ilvex::DataStorage::SimdBlocks;
using VectorModel::Buffer;

namespace {

// Taking the array by reference lets the compiler deduce its length, so the assertion can insist
// on exactly 16 bytes: 16 bytes, 8 words or 4 double words. A pointer would not bind here.
template <typename T, size_t N>
__m128i loadLanes(const T (&v)[N])
{
    static_assert(sizeof(v) == 16);
    // The unaligned form is needed because callers pass plain local arrays, which have no promised
    // 16-byte boundary.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
}

template <typename T, size_t N>
void storeLanes(T (&v)[N], __m128i x)
{
    static_assert(sizeof(v) == 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v), x);
}

// Scalar model of the interpolation from a to b by m / full, rounded to nearest. For a = 10, b =
// 20, m = 128, full = 255 the sum is 1270 + 2560 + 127 = 3957, and 3957 / 255 truncates to 15.
// Both scales in use, 255 and 65535, are odd, so an exact half cannot occur. m must not exceed
// full, or full - m wraps.
uint32_t lerpTwin(uint32_t a, uint32_t b, uint32_t m, uint32_t full)
{
    return uint32_t((uint64_t(a) * (full - m) + uint64_t(b) * m + full / 2) / full);
}

// ---------------------------------------------------------------------------
// Divisions.

TEST(SimdBlocks, DivisionsBy255And257OverEvery16BitValue)
{
    // The last block starts at 65528 and ends at 65535, so the narrowing to 16 bits below never
    // wraps.
    for (uint32_t t0 = 0; t0 < 65536; t0 += 8) {
        uint16_t in[8], d255[8], d257[8];
        for (int i = 0; i < 8; ++i)
            in[i] = uint16_t(t0 + i);
        storeLanes(d255, div255(loadLanes(in)));
        storeLanes(d257, div257Round(loadLanes(in)));
        for (int i = 0; i < 8; ++i) {
            // The two divisions follow different rules: div255 must truncate like integer
            // division, while div257Round must match the rounding conversion from 16 to 8 bits.
            ASSERT_EQ(d255[i], in[i] / 255u) << in[i];
            ASSERT_EQ(d257[i], u16ToU8(in[i])) << in[i];
        }
    }
}

TEST(SimdBlocks, DivisionBy65025OverTheRoundedThreeWayProducts)
{
    // The product of three full bytes, 16,581,375, plus 32258. The loop goes up in fours from 0,
    // so its last block starts at 16,613,632 and also covers two dividends past this top.
    constexpr uint32_t top = 255u * 255u * 255u + 32258u; // 16,613,633
    uint32_t in[4], out[4];
    for (uint32_t t0 = 0; t0 <= top; t0 += 4) {
        for (int i = 0; i < 4; ++i)
            in[i] = t0 + uint32_t(i);
        storeLanes(out, div65025(loadLanes(in)));
        for (int i = 0; i < 4; ++i)
            if (out[i] != in[i] / 65025u)
                FAIL() << in[i] << " gives " << out[i];
    }
}

// Checks div65535 and div65535High on four lanes.
void checkDiv65535(const uint32_t (&in)[4])
{
    // div65535High is only held to its upper 16 bits, where the quotient must stand; the lower
    // half of each lane is shifted out and left unchecked. A failed ASSERT returns from this
    // helper alone, so a caller that loops has to look for the failure itself.
    uint32_t q[4], high[4];
    storeLanes(q, div65535(loadLanes(in)));
    storeLanes(high, div65535High(loadLanes(in)));
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(q[i], in[i] / 65535u) << in[i];
        ASSERT_EQ(high[i] >> 16, in[i] / 65535u) << in[i];
    }
}

TEST(SimdBlocks, DivisionBy65535AroundEveryMultipleAndAtRandom)
{
    // Every multiple j * 65535 below the bound 0xFFFF0000, and three on
    // either side, where a carry that comes one step late shows.
    std::vector<uint32_t> values;
    for (uint64_t j = 0; j < 65536; ++j)
        for (int d = -3; d <= 3; ++d) {
            // Signed 64-bit arithmetic keeps the values just below zero negative, so the filter
            // drops them. For j = 0 and d = -3, unsigned arithmetic would wrap to a huge dividend
            // instead.
            const int64_t t = int64_t(j * 65535) + d;
            if (t >= 0 && t < 0xFFFF0000)
                values.push_back(uint32_t(t));
        }
    std::mt19937 rng(29);
    // Both limits are inclusive, so the upper one is the last dividend below the bound. The seed
    // is fixed, but the standard leaves the distribution's algorithm open, so another standard
    // library may draw other values.
    std::uniform_int_distribution<uint32_t> any(0, 0xFFFEFFFFu);
    for (int i = 0; i < 1 << 20; ++i)
        values.push_back(any(rng));
    values.push_back(0xFFFEFFFFu);
    // The largest product of two 16-bit samples with the rounding term added, 0xFFFE8000. It lies
    // below 0xFFFF0000, so rounded products stay within the range where the division is exact.
    values.push_back(65535u * 65535u + 32767u);
    // The loop below reads four values at a time, so the count has to be a multiple of four or the
    // last block would read past the end.
    while (values.size() % 4)
        values.push_back(0);
    for (size_t i = 0; i < values.size(); i += 4) {
        checkDiv65535({values[i], values[i + 1], values[i + 2], values[i + 3]});
        // Without this check the loop would carry on after a failure in the helper and report the
        // remaining blocks too.
        if (HasFatalFailure())
            return;
    }
}

// ---------------------------------------------------------------------------
// Products and interpolation on the integer scales.

TEST(SimdBlocks, EvenAndOddProductsAreExact)
{
    const uint16_t edges[] = {0, 1, 2, 255, 256, 257, 32767, 32768, 32769, 65279, 65534, 65535};
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    // Ordered pairs, so each edge value appears both as the left and as the right operand: 12 x 12
    // = 144 pairs.
    for (uint16_t x : edges)
        for (uint16_t y : edges)
            pairs.push_back({x, y});
    std::mt19937 rng(7);
    for (int i = 0; i < 1 << 16; ++i)
        pairs.push_back({uint16_t(rng()), uint16_t(rng())});
    while (pairs.size() % 8)
        pairs.push_back({65535, 65535});
    for (size_t i = 0; i < pairs.size(); i += 8) {
        uint16_t x[8], y[8], md[8];
        for (int k = 0; k < 8; ++k) {
            x[k] = pairs[i + k].first;
            y[k] = pairs[i + k].second;
        }
        __m128i even, odd;
        // Eight 32-bit products do not fit one register, so lanes 0, 2, 4, 6 go to even and lanes
        // 1, 3, 5, 7 to odd. mulDiv65535 must bring its results back into the original lane order,
        // which the last loop checks.
        products32(loadLanes(x), loadLanes(y), even, odd);
        uint32_t e[4], o[4];
        storeLanes(e, even);
        storeLanes(o, odd);
        storeLanes(md, mulDiv65535(loadLanes(x), loadLanes(y)));
        for (int k = 0; k < 4; ++k) {
            // The cast matters: two uint16_t operands would be promoted to int, and 65535 * 65535
            // overflows a signed 32-bit int.
            ASSERT_EQ(e[k], uint32_t(x[2 * k]) * y[2 * k]) << x[2 * k] << " * " << y[2 * k];
            ASSERT_EQ(o[k], uint32_t(x[2 * k + 1]) * y[2 * k + 1]) << x[2 * k + 1] << " * " << y[2 * k + 1];
        }
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(md[k], mulU16(x[k], y[k])) << x[k] << " * " << y[k];
    }
}

TEST(SimdBlocks, ByteProductAndInterpolationOverEveryByteTriple)
{
    uint8_t m[16];
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            uint8_t va[16], vb[16], r[16];
            // Neighbouring lanes get different colours, so that a mix-up of
            // even and odd bytes shows.
            for (int k = 0; k < 16; ++k) {
                // Odd lanes carry (a, b) with odd m, even lanes the complements with even m. The
                // even m for (a, b) therefore come when the outer loops reach (255 - a, 255 - b),
                // and across the whole test each of the 2^24 triples is met once.
                va[k] = uint8_t(k % 2 ? a : 255 - a);
                vb[k] = uint8_t(k % 2 ? b : 255 - b);
            }
            for (int m0 = 0; m0 < 256; m0 += 16) {
                for (int k = 0; k < 16; ++k)
                    m[k] = uint8_t(m0 + k);
                storeLanes(r, lerpU8(loadLanes(va), loadLanes(vb), loadLanes(m)));
                for (int k = 0; k < 16; ++k)
                    if (r[k] != lerpTwin(va[k], vb[k], m[k], 255))
                        FAIL() << int(va[k]) << ", " << int(vb[k]) << ", " << int(m[k]) << " gives " << int(r[k]);
            }
            // The product has only two operands, so it runs just in the first 16 passes, where b
            // serves as a block number: b = 3 gives y = 48 to 63. Together with the loop over x
            // this covers all 65536 pairs.
            if (a != 0 || b >= 16)
                continue;
            // The product of every byte pair, 16 a register.
            uint8_t y[16];
            for (int k = 0; k < 16; ++k)
                y[k] = uint8_t(b * 16 + k);
            for (int x = 0; x < 256; ++x) {
                uint8_t vx[16];
                std::memset(vx, x, 16);
                storeLanes(r, mulDiv255(loadLanes(vx), loadLanes(y)));
                for (int k = 0; k < 16; ++k)
                    if (r[k] != mulU8(unsigned(x), y[k]))
                        FAIL() << x << " * " << int(y[k]) << " gives " << int(r[k]);
            }
        }
}

TEST(SimdBlocks, SixteenBitInterpolationOnEdgeAndRandomTriples)
{
    const uint16_t edges[] = {0, 1, 127, 128, 129, 130, 257, 32767, 32768, 65407, 65408, 65534, 65535};
    std::vector<std::array<uint16_t, 3>> cases;
    for (uint16_t a : edges)
        for (uint16_t b : edges)
            for (uint16_t m : edges)
                cases.push_back({a, b, m});
    std::mt19937 rng(15);
    for (int i = 0; i < 1 << 20; ++i)
        cases.push_back({uint16_t(rng()), uint16_t(rng()), uint16_t(rng())});
    // The 2197 edge triples and 2^20 random ones leave a remainder of 5, so 11 fillers complete
    // the last block. The filler is a valid case itself: full weight on b = 0 gives 0.
    while (cases.size() % 16)
        cases.push_back({65535, 0, 65535});
    for (size_t i = 0; i < cases.size(); i += 16) {
        // The alignment is required, since the aligned loads and stores below fault on an address
        // that is not a multiple of 16.
        alignas(16) uint16_t a[16], b[16], m[16], r[16];
        for (int k = 0; k < 16; ++k) {
            a[k] = cases[i + k][0];
            b[k] = cases[i + k][1];
            m[k] = cases[i + k][2];
        }
        store16<true>(r, lerp(load16<true>(a), load16<true>(b), load16<true>(m)));
        for (int k = 0; k < 16; ++k)
            ASSERT_EQ(r[k], lerpTwin(a[k], b[k], m[k], 65535)) << a[k] << ", " << b[k] << ", " << m[k];
    }
}

// ---------------------------------------------------------------------------
// Saturating float conversions.

// Converts 16 floats by both blocks; u8 and u16 receive the results.
void saturate16(const float (&x)[16], uint8_t (&u8)[16], uint16_t (&u16)[16])
{
    F32x16 f;
    for (int k = 0; k < 4; ++k)
        f.v[k] = _mm_loadu_ps(x + 4 * k);
    store16<false>(u8, saturateToU8(f));
    store16<false>(u16, saturateToU16(f));
    // The generic convert must give the same bytes as the saturating blocks, so every caller of
    // this helper also checks that route.
    uint8_t c8[16];
    uint16_t c16[16];
    store16<false>(c8, convert<uint8_t>(f));
    store16<false>(c16, convert<uint16_t>(f));
    // The parameters are references to arrays, so sizeof gives the full 16 and 32 bytes; with
    // pointer parameters it would give the size of a pointer.
    EXPECT_EQ(std::memcmp(c8, u8, sizeof u8), 0);
    EXPECT_EQ(std::memcmp(c16, u16, sizeof u16), 0);
}

// Checks every float of `xs` against the scalar twins.
void checkAgainstTwins(std::vector<float> xs)
{
    // The vector is taken by value, so the padding alters only this copy. Zero is a harmless
    // filler because it is checked like any other input.
    while (xs.size() % 16)
        xs.push_back(0.0f);
    for (size_t i = 0; i < xs.size(); i += 16) {
        float x[16];
        uint8_t u8[16];
        uint16_t u16[16];
        std::memcpy(x, &xs[i], sizeof x);
        saturate16(x, u8, u16);
        for (int k = 0; k < 16; ++k) {
            // The bit pattern is printed beside the value because the decimal text does not tell
            // one NaN from another.
            ASSERT_EQ(u8[k], floatToU8Nearest(x[k])) << std::bit_cast<uint32_t>(x[k]) << " " << x[k];
            ASSERT_EQ(u16[k], floatToU16Nearest(x[k])) << std::bit_cast<uint32_t>(x[k]) << " " << x[k];
        }
    }
}

TEST(SimdBlocks, SaturatingConversionsOfEdgeValues)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Expected results are written out as numbers, so an error shared by the vector block and its
    // scalar twin would still show.
    struct Case {
        float x;
        uint8_t u8;
        uint16_t u16;
    };
    // The wrapped values in the remarks come from narrowing without a clamp: 1.5 scales to 382.5,
    // rounds to 382, and its low byte is 126.
    const Case cases[] = {
        {0.0f, 0, 0},
        {-0.0f, 0, 0},
        {1.0f, 255, 65535},
        {0.5f, 128, 32768},          // 127.5 and 32767.5 go to the even neighbour
        {0.1f, 26, 6554},            // 25.5 to even
        {0.3f, 76, 19660},           // 76.5 and 19660.5 to even
        {2.5f / 255.0f, 2, 642},     // exactly 2.5 and 642.5: to even
        {1.5f, 255, 65535},          // would wrap to 126 and 32766
        {1.2f, 255, 65535},          // would wrap to 50 and 13106
        {2.0f, 255, 65535},
        {130.0f, 255, 65535},
        {1.00001f, 255, 65535},
        {-0.003f, 0, 0},             // would wrap to 255
        {-0.00001f, 0, 0},           // would wrap to 65535
        {-1.0f, 0, 0},
        {-200.0f, 0, 0},
        {std::bit_cast<float>(0x00000001u), 0, 0},
        {std::bit_cast<float>(0x80000001u), 0, 0},
        {3e9f, 255, 65535},          // beyond the 32-bit integers
        {-3e9f, 0, 0},
        {inf, 255, 65535},
        {-inf, 0, 0},
        {nan, 0, 0},
        {-nan, 0, 0},
    };
    std::vector<float> xs;
    for (const Case& c : cases)
        xs.push_back(c.x);
    while (xs.size() % 16)
        xs.push_back(0.0f);
    for (size_t i = 0; i < xs.size(); i += 16) {
        float x[16];
        uint8_t u8[16];
        uint16_t u16[16];
        std::memcpy(x, &xs[i], sizeof x);
        saturate16(x, u8, u16);
        // The second condition keeps the zero padding from being compared with entries past the
        // end of the table.
        for (size_t k = 0; k < 16 && i + k < std::size(cases); ++k) {
            EXPECT_EQ(int(u8[k]), int(cases[i + k].u8)) << x[k];
            EXPECT_EQ(int(u16[k]), int(cases[i + k].u16)) << x[k];
        }
    }
    checkAgainstTwins(xs);
}

TEST(SimdBlocks, SaturatingConversionsOfHalfWayFloatsAndABitPatternSweep)
{
    std::vector<float> xs;
    // Floats whose scaled value is exactly k + 0.5, and their neighbours.
    for (const float full : {255.0f, 65535.0f})
        for (uint32_t k = 0; k < uint32_t(full); ++k) {
            // The division rounds, so x times full may miss k + 0.5 by a step. The adjacent floats
            // on either side give another chance to hit the tie and also test values just off it.
            const float x = (float(k) + 0.5f) / full;
            for (float y : {std::nextafter(x, 0.0f), x, std::nextafter(x, 2.0f)})
                xs.push_back(y);
        }
    size_t halfWay = 0;
    // Each float is tried on both scales, and one that ties on both counts once. The count is
    // taken before the sweep is added, so only generated floats contribute.
    for (float x : xs)
        halfWay += (x * 255.0f == std::floor(x * 255.0f) + 0.5f) || (x * 65535.0f == std::floor(x * 65535.0f) + 0.5f);
    EXPECT_GT(halfWay, 1000u); // the table really holds ties
    // Every 4099th bit pattern of all 2^32 (signs, NaNs, denormals included).
    for (uint64_t b = 0; b < (uint64_t(1) << 32); b += 4099)
        xs.push_back(std::bit_cast<float>(uint32_t(b)));
    checkAgainstTwins(std::move(xs));
}

// ---------------------------------------------------------------------------
// Factor preparation.

TEST(SimdBlocks, FactorsOverEveryFactor)
{
    for (uint32_t k = 0; k < 65536; ++k) {
        // Bits above the factor's width are not read.
        const uint32_t junk = 0xABCD0000u;
        // Sixteen lanes are checked against one value because the factor has to be repeated across
        // the whole block.
        uint8_t f8[16];
        store16<false>(f8, factorU8From16(k | junk));
        uint16_t f16[16];
        store16<false>(f16, factorU16(k | junk));
        float ff[16];
        store16<false>(ff, factorFloatFromU16(k | junk));
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(f8[i], u16ToU8(uint16_t(k))) << k;
            ASSERT_EQ(f16[i], k);
            // Comparing bits rather than values demands the very same float as the scalar
            // conversion, with no tolerance.
            ASSERT_EQ(std::bit_cast<uint32_t>(ff[i]), std::bit_cast<uint32_t>(u16ToFloat(uint16_t(k)))) << k;
        }
        // Byte factors have only 256 values. Here the extra bits sit directly above the low byte,
        // so reading 16 bits by mistake would show.
        if (k < 256) {
            store16<false>(f8, factorU8(k | 0xFF00u));
            store16<false>(ff, factorFloatFromU8(k | 0xFF00u));
            for (int i = 0; i < 16; ++i) {
                ASSERT_EQ(f8[i], k);
                ASSERT_EQ(std::bit_cast<uint32_t>(ff[i]), std::bit_cast<uint32_t>(u8ToFloat(uint8_t(k)))) << k;
            }
        }
    }
    float one[16];
    store16<false>(one, factorFloatFromU8(255));
    EXPECT_EQ(one[0], 1.0f);
    store16<false>(one, factorFloatFromU16(65535));
    EXPECT_EQ(one[15], 1.0f);
    uint8_t f8[16];
    // These inputs sit at the rounding steps of (k + 127) / 257: 129 gives 256 / 257 = 0, 130
    // gives 257 / 257 = 1, and 65408 gives 65535 / 257 = 255.
    store16<false>(f8, factorU8From16(129));
    EXPECT_EQ(f8[0], 0);
    store16<false>(f8, factorU8From16(130));
    EXPECT_EQ(f8[0], 1);
    store16<false>(f8, factorU8From16(65408));
    EXPECT_EQ(f8[0], 255);
}

// ---------------------------------------------------------------------------
// The row loop: aligned (streaming stores, then a fence) and unaligned forms
// give the same rows, touch nothing past the width or after the last row.

struct LerpKernel {
    // One call handles 16 samples. b holds bytes and the others 16-bit samples, so the row loop
    // has to advance pointers of different sample sizes together. With Aligned set, all four
    // addresses must be multiples of 16.
    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(uint16_t* out, const uint16_t* a, const uint8_t* b, const uint16_t* m) const
    {
        // b is widened first because the interpolation needs both colours on the 16-bit scale.
        store16<Aligned>(out, lerp(load16<Aligned>(a), convert<uint16_t>(load16<Aligned>(b)), load16<Aligned>(m)));
    }
};

TEST(SimdBlocks, RowLoopAlignedAndUnalignedFormsAgree)
{
    struct Shape {
        int width, height;
    };
    // Height 0 must write nothing, width 64 leaves no gap between rows, and 4096 x 1 is a single
    // row longer than the pitch.
    const Shape shapes[] = {{16, 0}, {16, 1}, {16, 3}, {32, 2}, {48, 3}, {64, 3}, {4096, 1}};
    constexpr uint16_t canary = 0xC0DE;
    for (const Shape& s : shapes) {
        const size_t rows = size_t(std::max(s.height, 1));
        // Room for one more row than is written, or 64 samples after a long row, so that writing
        // too far hits canaries. A 48 x 3 block gets four pitches of samples.
        const size_t n = s.width > RowPitch ? size_t(s.width) + 64 : RowPitch * (rows + 1);
        std::mt19937 rng(uint32_t(s.width * 7 + s.height));
        Buffer<uint16_t> a(n + 8), m(n + 8);
        Buffer<uint8_t> b(n + 16);
        for (size_t i = 0; i < n + 8; ++i) {
            a[i] = uint16_t(rng());
            m[i] = uint16_t(rng());
        }
        for (size_t i = 0; i < n + 16; ++i)
            b[i] = uint8_t(rng());
        // Offsets in samples of the output, a, b and m; 0 keeps a buffer
        // aligned, 1 moves it one sample off.
        const int offsets[][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        for (const auto& off : offsets) {
            // A fresh output for each set of offsets, so samples left from the previous run cannot
            // pass for new ones.
            Buffer<uint16_t> out(n + 8, canary);
            runRows(LerpKernel{}, Ilvex::ISize(s.width, s.height), Step, out.get() + off[0], a.get() + off[1],
                    b.get() + off[2], m.get() + off[3]);
            for (size_t i = 0; i < n; ++i) {
                // A row longer than the pitch is not folded: x is then the plain index and row
                // goes unused. Otherwise, with rows 64 apart, sample 50 of a 48 x 3 block is row
                // 0, x = 50, and must still hold the canary.
                const size_t row = i / RowPitch, x = s.width > RowPitch ? i : i % RowPitch;
                const bool inside = s.width > RowPitch ? i < size_t(s.width) && s.height > 0
                                                       : row < size_t(std::max(s.height, 0)) && x < size_t(s.width);
                const uint16_t got = out[i + size_t(off[0])];
                if (!inside) {
                    ASSERT_EQ(got, canary) << s.width << "x" << s.height << " sample " << i;
                    continue;
                }
                // Each input is read at its own offset, as the kernel saw it, so a mix-up between
                // the shifted pointers gives a wrong value here.
                const uint16_t want = uint16_t(lerpTwin(a[i + size_t(off[1])], u8ToU16(b[i + size_t(off[2])]),
                                                        m[i + size_t(off[3])], 65535));
                ASSERT_EQ(got, want) << s.width << "x" << s.height << " sample " << i << " offsets " << off[0]
                                     << off[1] << off[2] << off[3];
            }
        }
    }
}

} // namespace
