// The 8-bit Normal rows over an opaque backdrop, in integers (see the header
// for why they give the float rows' bits).

#include "datastorage/kernels/blend/BlendOpaqueRows.h"

#include "datastorage/processing/SimdSampleBlocks.h"

#include <cmath>

namespace Ilvex::DataStorage {

namespace {

constexpr int kShift = 21;
// How close to a half the fraction of d Sa may come: above the 1.4e-4 the
// float rows can be off v.
constexpr double kMargin = 1.0 / 4096.0;

// round(d Sa) as the rows compute it from the factor's S.
std::int32_t lerpStep(std::int32_t d, std::int32_t s)
{
    return (d * s + (std::int32_t(1) << (kShift - 1))) >> kShift;
}

struct OpaqueKernel {
    __m128i pair;

    ILVEX_SIMD_INLINE __m128i steps(__m128i d) const
    {
        const __m128i bias = _mm_set1_epi32(std::int32_t(1) << (kShift - 1));
        const __m128i d7 = _mm_slli_epi16(d, 7);
        __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(d7, d), pair);
        __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(d7, d), pair);
        lo = _mm_srai_epi32(_mm_add_epi32(lo, bias), kShift);
        hi = _mm_srai_epi32(_mm_add_epi32(hi, bias), kShift);
        return _mm_packs_epi32(lo, hi);
    }

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(std::uint8_t* o, const std::uint8_t* x1, const std::uint8_t* x2) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x1));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x2));
        const __m128i alo = _mm_unpacklo_epi8(a, zero), ahi = _mm_unpackhi_epi8(a, zero);
        const __m128i lo = _mm_add_epi16(alo, steps(_mm_sub_epi16(_mm_unpacklo_epi8(b, zero), alo)));
        const __m128i hi = _mm_add_epi16(ahi, steps(_mm_sub_epi16(_mm_unpackhi_epi8(b, zero), ahi)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(lo, hi));
    }
};

} // namespace

bool prepareOpaqueLerp8(float sa, OpaqueLerp8& k)
{
    if (!(sa >= 0.0f && sa <= 1.0f))
        return false;
    const float ao = (1.0f + sa) - sa;
    if (!(std::fabs(double(ao) - 1.0) <= std::ldexp(1.0, -23)))
        return false;
    const auto s = std::int32_t(std::lround(double(sa) * double(1 << kShift)));
    for (std::int32_t d = -255; d <= 255; ++d) {
        const double y = double(d) * double(sa); // exact: 9 by 24 bits
        const double f = y - std::floor(y);
        if (std::fabs(f - 0.5) < kMargin)
            return false;
        if (lerpStep(d, s) != std::int32_t(std::floor(y + 0.5)))
            return false;
    }
    k.pair = (s & 255) << 16 | (2 * (s >> 8));
    return true;
}

void simdRows_blendOpaque8(const ISize& size, std::uint8_t* out, const std::uint8_t* x1, const std::uint8_t* x2,
                           const OpaqueLerp8& k)
{
    SimdBlocks::runRows<SimdBlocks::RowStores::Ordinary>(OpaqueKernel{_mm_set1_epi32(k.pair)}, size,
                                                         SimdBlocks::Step, out, x1, x2);
}

} // namespace Ilvex::DataStorage
