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

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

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
// division serves both sides (the same operands per lane as the terms'). A
// DividingLane: the wide walker divides two quarters at once.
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

namespace Ilvex::DataStorage {

// The entries: a step of 16, ordinary stores.
#define ILVEX_LIGHT_ROWS_ENTRY(name, Lane)                                                                     \
    template <int Out, int X1, int X2, int A2>                                                                 \
    void name(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,                      \
              const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)           \
    {                                                                                                          \
        SeparableRows::separableRowsBody<SeparableRows::Lane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>( \
            size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);                                     \
    }

ILVEX_LIGHT_ROWS_ENTRY(simdRows_linear_light, LinearLightLane)
ILVEX_LIGHT_ROWS_ENTRY(simdRows_pin_light, PinLightLane)
ILVEX_LIGHT_ROWS_ENTRY(simdRows_hard_mix, HardMixLane)

#undef ILVEX_LIGHT_ROWS_ENTRY

} // namespace Ilvex::DataStorage

// Vivid Light's rows in an AVX2 region: the same operations (VEX-encoded),
// the two divisions of each lane made eight lanes at a time. GCC takes the
// target for the whole region; clang ignores that pragma and needs the
// attribute on every function of it.
#pragma GCC push_options
#pragma GCC target("avx2")
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#endif

namespace Ilvex::DataStorage::SeparableRows::avx2 {

template <int Out, int X1, int X2, int A2>
void vividLightRows(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                    const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    walkRows<VividLightLane, RowStores::Ordinary, Out, X1, X2, A2, true>(size, Step, invert, out, x1, a1, x2, a2,
                                                                          opacity);
}

} // namespace Ilvex::DataStorage::SeparableRows::avx2

#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

namespace Ilvex::DataStorage {

// The AVX2 form where the processor has it (canUseWideRows), else the SSE2
// one; both give the same bits.
template <int Out, int X1, int X2, int A2>
void simdRows_vivid_light(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                          const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    if (canUseWideRows())
        SeparableRows::avx2::vividLightRows<Out, X1, X2, A2>(size, invert, out, x1, a1, x2, a2, opacity);
    else
        SeparableRows::separableRowsBody<SeparableRows::VividLightLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2,
                                         A2>(size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
