#pragma once

// The lane functors of Linear Light, Vivid Light, Pin Light and Hard Mix and
// the bodies of their rows entries. Include only in the rows units
// (LightSimdRows_*.cpp) and in benchmarks or tests that instantiate a body of
// their own.
//
// Each forms B(Cb, Cs) as CombinerTerms does, with masks in place of the
// branches, every comparison ordered as there (a NaN takes the branch its
// test does not name), so B has the terms' bits, NaN and the sign of a zero
// included; then o = ((1 - Da) (Cs Sa) + (1 - Sa) (Da Cb)) + (B Da) Sa, the
// products and sums of the loops' frame in another operand order, which
// rounds the same.

#include "datastorage/base/SimdTarget.h"
#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"
#include "datastorage/kernels/combiner/WideSeparableRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// s < 0 gives +0, s > 1 gives 1, anything else (NaN, -0) s.
ILVEX_SIMD_INLINE __m128 clampUnit(__m128 s)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 r = select(_mm_cmpgt_ps(s, one), one, s);
    return _mm_andnot_ps(_mm_cmplt_ps(r, _mm_setzero_ps()), r);
}

// Linear Light: B = (Cb + (Cs + Cs)) - 1 bounded to 0..1.
struct LinearLightLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 s = _mm_sub_ps(_mm_add_ps(q.Cb, _mm_add_ps(q.Cs, q.Cs)), _mm_set1_ps(1.0f));
        return blendNumerator(q, clampUnit(s));
    }
};

// Vivid Light: above one half the dodge side, r = Cb / (1 - (Cs - 0.5) 2)
// and 1 where r > 1, else r; elsewhere the burn side, r = (1 - Cb) / (Cs 2)
// and 0 where r > 1, else 1 - r; bounded to 0..1; Cs >= 1 gives 1, Cs <= 0
// gives 0. Each lane's dividend and divisor are chosen first, so one
// division serves both sides (the same operands per lane as the terms').
struct VividLightLane {
    ILVEX_SIMD_INLINE void operands(const Quarter& q, __m128& n, __m128& d) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 half = _mm_set1_ps(0.5f);
        const __m128 two = _mm_set1_ps(2.0f);
        const __m128 hi = _mm_cmpgt_ps(q.Cs, half);
        const __m128 dodge = _mm_sub_ps(one, _mm_mul_ps(_mm_sub_ps(q.Cs, half), two));
        n = select(hi, q.Cb, _mm_sub_ps(one, q.Cb));
        d = select(hi, dodge, _mm_mul_ps(q.Cs, two));
    }

    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        __m128 n, d;
        operands(q, n, d);
        return finish(q, _mm_div_ps(n, d));
    }

    // r = n / d of the operands.
    ILVEX_SIMD_INLINE __m128 finish(const Quarter& q, __m128 r) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 hi = _mm_cmpgt_ps(q.Cs, _mm_set1_ps(0.5f));
        const __m128 above = _mm_cmpgt_ps(r, one);
        const __m128 dodge = select(above, one, r);
        const __m128 burn = _mm_andnot_ps(above, _mm_sub_ps(one, r));
        __m128 b = clampUnit(select(hi, dodge, burn));
        b = _mm_andnot_ps(_mm_cmple_ps(q.Cs, _mm_setzero_ps()), b);
        b = select(_mm_cmpge_ps(q.Cs, one), one, b);
        return blendNumerator(q, b);
    }
};

// Pin Light: above one half t = (Cs - 0.5) doubled and B = t where t > Cb
// (maxps(t, Cb)), elsewhere t = Cs + Cs and B = t where t < Cb (minps(t,
// Cb)); then +0 below 0 and 1 where 1 < B (minps(1, B)), a NaN kept.
struct PinLightLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 half = _mm_set1_ps(0.5f);
        const __m128 h = _mm_sub_ps(q.Cs, half);
        const __m128 up = _mm_max_ps(_mm_add_ps(h, h), q.Cb);
        const __m128 down = _mm_min_ps(_mm_add_ps(q.Cs, q.Cs), q.Cb);
        const __m128 b = select(_mm_cmpgt_ps(q.Cs, half), up, down);
        const __m128 r = _mm_andnot_ps(_mm_cmplt_ps(b, _mm_setzero_ps()), b);
        return blendNumerator(q, _mm_min_ps(_mm_set1_ps(1.0f), r));
    }
};

// Hard Mix: 1 where d = 1 - Cb is 0 or d < Cs, else 0.
struct HardMixLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 d = _mm_sub_ps(one, q.Cb);
        const __m128 m = _mm_or_ps(_mm_cmpeq_ps(d, _mm_setzero_ps()), _mm_cmplt_ps(d, q.Cs));
        return blendNumerator(q, _mm_and_ps(m, one));
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

// The same four families on the eight-lane walker (WideSeparableRows_impl.h),
// each with its four-lane functor's bits.
ILVEX_TARGET_REGION_BEGIN("avx2")

namespace Ilvex::DataStorage::SeparableRows::avx2 {

// Linear Light: (Cb + (Cs + Cs)) - 1 bounded to 0..1.
struct LinearLightLane8 {
    ILVEX_SIMD_INLINE __m256 operator()(const Eighth& e) const
    {
        const __m256 s = _mm256_sub_ps(_mm256_add_ps(e.Cb, _mm256_add_ps(e.Cs, e.Cs)), one8());
        return blendNumerator8(e, clampUnit8(s));
    }
};

// Vivid Light with one division a lane, as the four-lane functor, and its
// tail in fewer steps with the same bits: with r the quotient,
// c = max(0, min(1, r)) (bound first: a NaN r is kept, -0 too) is the dodge
// side after the bound to 0..1, and 1 - c the burn side after it (r > 1
// gives +0, r < 0 gives 1, a NaN r gives 1 - r, the same NaN); then +0 where
// Cs <= 0 and 1 where Cs >= 1.
struct VividLightLane8 {
    ILVEX_SIMD_INLINE __m256 operator()(const Eighth& e) const
    {
        const __m256 one = one8();
        const __m256 half = _mm256_set1_ps(0.5f);
        const __m256 two = _mm256_set1_ps(2.0f);
        const __m256 hi = _mm256_cmp_ps(e.Cs, half, _CMP_GT_OS);
        const __m256 dodge = _mm256_sub_ps(one, _mm256_mul_ps(_mm256_sub_ps(e.Cs, half), two));
        const __m256 n = select8(hi, e.Cb, _mm256_sub_ps(one, e.Cb));
        const __m256 d = select8(hi, dodge, _mm256_mul_ps(e.Cs, two));
        const __m256 c = clampUnit8(_mm256_div_ps(n, d));
        __m256 b = select8(hi, c, _mm256_sub_ps(one, c));
        b = _mm256_andnot_ps(_mm256_cmp_ps(e.Cs, _mm256_setzero_ps(), _CMP_LE_OS), b);
        b = select8(_mm256_cmp_ps(e.Cs, one, _CMP_GE_OS), one, b);
        return blendNumerator8(e, b);
    }
};

// Pin Light: maxps(t, Cb) above one half, minps(t, Cb) elsewhere, then
// max(0, .) and min(1, .), bound first (a NaN kept).
struct PinLightLane8 {
    ILVEX_SIMD_INLINE __m256 operator()(const Eighth& e) const
    {
        const __m256 half = _mm256_set1_ps(0.5f);
        const __m256 h = _mm256_sub_ps(e.Cs, half);
        const __m256 up = _mm256_max_ps(_mm256_add_ps(h, h), e.Cb);
        const __m256 down = _mm256_min_ps(_mm256_add_ps(e.Cs, e.Cs), e.Cb);
        const __m256 b = select8(_mm256_cmp_ps(e.Cs, half, _CMP_GT_OS), up, down);
        return blendNumerator8(e, clampUnit8(b));
    }
};

// Hard Mix: 1 where d = 1 - Cb is 0 or d < Cs, else 0.
struct HardMixLane8 {
    ILVEX_SIMD_INLINE __m256 operator()(const Eighth& e) const
    {
        const __m256 one = one8();
        const __m256 d = _mm256_sub_ps(one, e.Cb);
        const __m256 m = _mm256_or_ps(_mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_EQ_OQ),
                                      _mm256_cmp_ps(d, e.Cs, _CMP_LT_OS));
        return blendNumerator8(e, _mm256_and_ps(m, one));
    }
};

} // namespace Ilvex::DataStorage::SeparableRows::avx2

ILVEX_TARGET_REGION_END

namespace Ilvex::DataStorage {

// The entries: the eight-lane walker where the processor has AVX2
// (canUseWideRows), else the SSE2 one, a step of 16 and ordinary stores
// either way; both give the same bits.
#define ILVEX_LIGHT_ROWS_ENTRY(name, Lane)                                                                     \
    template <int Out, int X1, int X2, int A2>                                                                 \
    void name(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,                      \
              const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)           \
    {                                                                                                          \
        if (canUseWideRows())                                                                                  \
            SeparableRows::avx2::wideRows<SeparableRows::avx2::Lane##8, Out, X1, X2, A2>(size, invert, out, x1, \
                                                                                        a1, x2, a2, opacity);  \
        else                                                                                                   \
            SeparableRows::separableRowsBody<SeparableRows::Lane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, \
                                             A2>(size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity); \
    }

ILVEX_LIGHT_ROWS_ENTRY(simdRows_linear_light, LinearLightLane)
ILVEX_LIGHT_ROWS_ENTRY(simdRows_vivid_light, VividLightLane)
ILVEX_LIGHT_ROWS_ENTRY(simdRows_pin_light, PinLightLane)
ILVEX_LIGHT_ROWS_ENTRY(simdRows_hard_mix, HardMixLane)

#undef ILVEX_LIGHT_ROWS_ENTRY

} // namespace Ilvex::DataStorage
