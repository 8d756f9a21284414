#pragma once

// The eight-lane (AVX2) walker of the separable rows and the lane functors
// that use it. Include only in rows units, after the SSE2 walker
// (SeparableSimdRows_impl.h), and only call it where canUseWideRows() holds.
//
// The walker takes the same 16-sample blocks as the SSE2 one and gives the
// same bits: every float operation is the same single-precision operation on
// the same operands, eight lanes at a time, in the same order. It works a
// block in two halves of eight samples, so that the values of one half (Da,
// Sa, 1 - Sa, Cb, Cs, Ao and the lane's temporaries) stay in the sixteen
// registers. The all-empty block, the pass-through of x1 into the output type
// for empty lanes and the complement under invert are the SSE2 walker's own
// building blocks.
//
// A wide lane functor is a stateless struct with
//
//   ILVEX_SIMD_INLINE __m256 operator()(const Eighth& e) const
//
// returning the premultiplied numerator of eight lanes, with the bits of the
// family's four-lane functor.

#include "datastorage/base/SimdTarget.h"
#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

#include <immintrin.h>

ILVEX_TARGET_REGION_BEGIN("avx2")

namespace Ilvex::DataStorage::SeparableRows::avx2 {

// Eight lanes as a wide lane functor sees them.
struct Eighth {
    __m256 Da;         // backdrop alpha
    __m256 Sa;         // layer alpha, opacity applied
    __m256 oneMinusSa; // 1 - Sa
    __m256 Cb;         // backdrop colour (unpremultiplied)
    __m256 Cs;         // layer colour (unpremultiplied)
};

// Lanes of a where m is set, of b elsewhere (m all-ones or all-zero per lane).
ILVEX_SIMD_INLINE __m256 select8(__m256 m, __m256 a, __m256 b)
{
    return _mm256_blendv_ps(b, a, m);
}

ILVEX_SIMD_INLINE __m256 one8()
{
    return _mm256_set1_ps(1.0f);
}

// Eight samples as fractions, complemented in their own type first where
// Invert: the conversions of SimdSampleBlocks (integers times kRecip255 or
// kRecip65535, floats as stored; 255 - v, 65535 - v, 1 - v).
template <bool Invert>
ILVEX_SIMD_INLINE __m256 fraction8(const uint8_t* p)
{
    __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    if constexpr (Invert)
        v = _mm256_xor_si256(v, _mm256_set1_epi32(0xFF));
    return _mm256_mul_ps(_mm256_cvtepi32_ps(v), _mm256_set1_ps(kRecip255));
}

template <bool Invert>
ILVEX_SIMD_INLINE __m256 fraction8(const uint16_t* p)
{
    __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if constexpr (Invert)
        v = _mm256_xor_si256(v, _mm256_set1_epi32(0xFFFF));
    return _mm256_mul_ps(_mm256_cvtepi32_ps(v), _mm256_set1_ps(kRecip65535));
}

template <bool Invert>
ILVEX_SIMD_INLINE __m256 fraction8(const float* p)
{
    const __m256 v = _mm256_loadu_ps(p);
    if constexpr (Invert)
        return _mm256_sub_ps(one8(), v);
    else
        return v;
}

// q times full scale, clamped to 0..full (NaN to 0), rounded to nearest even:
// scaleAndRound of SimdSampleBlocks.
ILVEX_SIMD_INLINE __m256i scaleAndRound8(__m256 q, __m256 full)
{
    const __m256 p = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(q, full), _mm256_setzero_ps()), full);
    return _mm256_cvtps_epi32(p);
}

// Sixteen quotients (two halves) in the output type: saturateToU8 and
// saturateToU16 eight lanes at a time, the packs on the halves' 128-bit parts
// in sample order.
template <typename OutT>
ILVEX_SIMD_INLINE Block<OutT> toOutput(__m256 q0, __m256 q1)
{
    if constexpr (std::is_same_v<OutT, float>) {
        return {{_mm256_castps256_ps128(q0), _mm256_extractf128_ps(q0, 1), _mm256_castps256_ps128(q1),
                 _mm256_extractf128_ps(q1, 1)}};
    } else if constexpr (std::is_same_v<OutT, uint8_t>) {
        const __m256 full = _mm256_set1_ps(255.0f);
        const __m256i i0 = scaleAndRound8(q0, full), i1 = scaleAndRound8(q1, full);
        const __m128i a = _mm_packs_epi32(_mm256_castsi256_si128(i0), _mm256_extracti128_si256(i0, 1));
        const __m128i b = _mm_packs_epi32(_mm256_castsi256_si128(i1), _mm256_extracti128_si256(i1, 1));
        return {_mm_packus_epi16(a, b)};
    } else {
        // Every lane lies in 0..65535 after the clamp: the unsigned pack
        // keeps it as it is.
        const __m256 full = _mm256_set1_ps(65535.0f);
        const __m256i i0 = scaleAndRound8(q0, full), i1 = scaleAndRound8(q1, full);
        return {_mm_packus_epi32(_mm256_castsi256_si128(i0), _mm256_extracti128_si256(i0, 1)),
                _mm_packus_epi32(_mm256_castsi256_si128(i1), _mm256_extracti128_si256(i1, 1))};
    }
}

// The numerator of a mode given by its blend colour b, blendNumerator of the
// SSE2 rows: ((1 - Da) (Cs Sa) + (1 - Sa) (Da Cb)) + (b Da) Sa.
ILVEX_SIMD_INLINE __m256 blendNumerator8(const Eighth& e, __m256 b)
{
    const __m256 o1 = _mm256_mul_ps(_mm256_sub_ps(one8(), e.Da), _mm256_mul_ps(e.Cs, e.Sa));
    const __m256 o2 = _mm256_mul_ps(e.oneMinusSa, _mm256_mul_ps(e.Da, e.Cb));
    return _mm256_add_ps(_mm256_add_ps(o1, o2), _mm256_mul_ps(_mm256_mul_ps(b, e.Da), e.Sa));
}

// max(0, min(1, s)) with maxps and minps taking the bound first: s > 1 gives
// 1, s < 0 gives +0, anything else (NaN, -0) s; clampUnit's bits.
ILVEX_SIMD_INLINE __m256 clampUnit8(__m256 s)
{
    return _mm256_max_ps(_mm256_setzero_ps(), _mm256_min_ps(one8(), s));
}

// The walker over one block of 16 samples; runRows drives it.
template <int Out, int X1, int X2, class Lane, bool Invert>
struct Walker8 {
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;

    __m256 opacity;
    Lane lane;

    // One half: the numerator's quotient q = o / Ao where o < Ao, else 1
    // (NaN included); a half without such a lane makes no division.
    ILVEX_SIMD_INLINE __m256 half(const X1T* x1, const X2T* x2, __m256 da, __m256 sa, __m256 ao) const
    {
        const Eighth e{da, sa, _mm256_sub_ps(one8(), sa), fraction8<Invert>(x1), fraction8<Invert>(x2)};
        const __m256 num = lane(e);
        const __m256 below = _mm256_cmp_ps(num, ao, _CMP_LT_OS);
        if (_mm256_movemask_ps(below) == 0)
            return one8();
        return select8(below, _mm256_div_ps(num, ao), one8());
    }

    template <bool Aligned, typename A2T>
    ILVEX_SIMD_INLINE void apply(OutT* o, const X1T* x1, const X1T* a1, const X2T* x2, const A2T* a2) const
    {
        static_assert(!Aligned, "the wide rows take ordinary stores");
        const __m256 da0 = fraction8<false>(a1), da1 = fraction8<false>(a1 + 8);
        const __m256 sa0 = _mm256_mul_ps(fraction8<false>(a2), opacity);
        const __m256 sa1 = _mm256_mul_ps(fraction8<false>(a2 + 8), opacity);
        const __m256 ao0 = _mm256_sub_ps(_mm256_add_ps(da0, sa0), _mm256_mul_ps(da0, sa0));
        const __m256 ao1 = _mm256_sub_ps(_mm256_add_ps(da1, sa1), _mm256_mul_ps(da1, sa1));
        const __m256 z0 = _mm256_cmp_ps(ao0, _mm256_setzero_ps(), _CMP_EQ_OQ);
        const __m256 z1 = _mm256_cmp_ps(ao1, _mm256_setzero_ps(), _CMP_EQ_OQ);
        const int zeroBits = _mm256_movemask_ps(z0) | _mm256_movemask_ps(z1) << 8;
        if (zeroBits == 0xFFFF) {
            store16<false>(o, finish(convert<OutT>(x1Block(x1))));
            return;
        }
        const __m256 q0 = half(x1, x2, da0, sa0, ao0);
        const __m256 q1 = half(x1 + 8, x2 + 8, da1, sa1, ao1);
        const Block<OutT> blended = toOutput<OutT>(q0, q1);
        if (zeroBits == 0) {
            store16<false>(o, finish(blended));
        } else {
            const __m128 zero[4] = {_mm256_castps256_ps128(z0), _mm256_extractf128_ps(z0, 1),
                                    _mm256_castps256_ps128(z1), _mm256_extractf128_ps(z1, 1)};
            store16<false>(o, finish(merge(zero, convert<OutT>(x1Block(x1)), blended)));
        }
    }

private:
    ILVEX_SIMD_INLINE static Block<X1T> x1Block(const X1T* x1)
    {
        const Block<X1T> b = load16<false>(x1);
        if constexpr (Invert)
            return complement(b);
        else
            return b;
    }

    ILVEX_SIMD_INLINE static Block<OutT> finish(const Block<OutT>& b)
    {
        if constexpr (Invert)
            return complement(b);
        else
            return b;
    }
};

// The rows of one walker over a block: runRows' loop, written out here so
// that the walker is inlined into a function of the AVX2 region.
template <class W, typename OutT, typename X1T, typename X2T, typename A2T>
ILVEX_SIMD_INLINE void wideLoop(const W& walker, const ISize& size, OutT* out, const X1T* x1, const X1T* a1,
                                const X2T* x2, const A2T* a2)
{
    checkRowContract(size, Step);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; x += Step)
            walker.template apply<false>(out + x, x1 + x, a1 + x, x2 + x, a2 + x);
        out += RowPitch, x1 += RowPitch, a1 += RowPitch, x2 += RowPitch, a2 += RowPitch;
    }
}

// The rows of a family over a block with the wide walker: the layer alpha
// times the opacity (multiplied also at opacity 1, where it is exact), a step
// of 16, ordinary stores.
template <class Lane, int Out, int X1, int X2, int A2>
void wideRows(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
              const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    if (size.height <= 0)
        return;
    const __m256 op = _mm256_set1_ps(opacity);
    if (invert)
        wideLoop(Walker8<Out, X1, X2, Lane, true>{op, Lane{}}, size, out, x1, a1, x2, a2);
    else
        wideLoop(Walker8<Out, X1, X2, Lane, false>{op, Lane{}}, size, out, x1, a1, x2, a2);
}

} // namespace Ilvex::DataStorage::SeparableRows::avx2

ILVEX_TARGET_REGION_END
