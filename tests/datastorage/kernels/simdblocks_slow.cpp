// The full sweeps of the SSE2 building blocks (labelled slow): the division
// by 65535 over every 32-bit dividend, exact below 0xFFFF0000 and wrong from
// there on, and the saturating float conversions over every float bit
// pattern against their scalar twins.

#include "datastorage/processing/SimdSampleBlocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

using namespace Ilvex::DataStorage;
using namespace Ilvex::DataStorage::SimdBlocks;

namespace {

TEST(SimdBlocksSlow, DivisionBy65535OverEvery32BitValue)
{
    constexpr uint32_t bound = 0xFFFF0000u;
    uint64_t wrongBelow = 0, rightAbove = 0;
    alignas(16) uint32_t in[4], q[4];
    for (uint64_t t0 = 0; t0 < (uint64_t(1) << 32); t0 += 4) {
        const __m128i t = _mm_add_epi32(_mm_set1_epi32(int(uint32_t(t0))), _mm_setr_epi32(0, 1, 2, 3));
        _mm_store_si128(reinterpret_cast<__m128i*>(q), div65535(t));
        _mm_store_si128(reinterpret_cast<__m128i*>(in), t);
        for (int i = 0; i < 4; ++i) {
            const bool right = q[i] == in[i] / 65535u;
            if (in[i] < bound)
                wrongBelow += !right;
            else
                rightAbove += right;
        }
    }
    EXPECT_EQ(wrongBelow, 0u);
    // The bound is tight: the first dividend past it already fails.
    alignas(16) uint32_t first[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(first), div65535(_mm_set1_epi32(int(bound))));
    EXPECT_NE(first[0], bound / 65535u);
    (void)rightAbove;
}

TEST(SimdBlocksSlow, SaturatingConversionsOverEveryFloat)
{
    uint64_t wrong8 = 0, wrong16 = 0;
    alignas(16) uint32_t bits[16];
    alignas(16) uint8_t u8[16];
    alignas(16) uint16_t u16[16];
    for (uint64_t b0 = 0; b0 < (uint64_t(1) << 32); b0 += 16) {
        for (int k = 0; k < 16; ++k)
            bits[k] = uint32_t(b0) + uint32_t(k);
        F32x16 f;
        for (int k = 0; k < 4; ++k)
            f.v[k] = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(bits + 4 * k)));
        store16<false>(u8, saturateToU8(f));
        store16<false>(u16, saturateToU16(f));
        for (int k = 0; k < 16; ++k) {
            const float x = std::bit_cast<float>(bits[k]);
            wrong8 += u8[k] != floatToU8Nearest(x);
            wrong16 += u16[k] != floatToU16Nearest(x);
        }
    }
    EXPECT_EQ(wrong8, 0u);
    EXPECT_EQ(wrong16, 0u);
}

} // namespace
