#pragma once

// The Colour Burn lane functor and the body of its rows entry. Include only
// in the Colour Burn rows units (ColorBurnSimdRows_*.cpp) and in benchmarks
// or tests that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// Colour Burn: DaCb = Da Cb, T1 = (1 - Sa) DaCb, SaCs = Sa Cs, DaSa = Da Sa.
//   - SaCs == 0 (no layer colour reaches the lane): N = T1 plus DaSa where
//     DaCb == Da (a white backdrop; also where Da is 0, adding 0), plus +0
//     elsewhere: a masked add, cheaper than a select, which turns a -0 T1
//     into +0 as the scalar loops' final + 0 does.
//   - otherwise q = (1 - Cb) / Cs, m = min(q, 1) and
//     N = ((T1 + (1 - Da) SaCs) + DaSa) - m DaSa.
// minps returns its second operand, 1, where q is NaN, so the rows take
// m = 1 there; the scalar loops (CombinerTerms::colorBurnNumerator) keep
// m = NaN and with it a NaN numerator. A quad whose four SaCs are all 0 makes
// no division.
struct ColorBurnLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 zero = _mm_setzero_ps();
        const __m128 daCb = _mm_mul_ps(q.Da, q.Cb);
        const __m128 t1 = _mm_mul_ps(q.oneMinusSa, daCb);
        const __m128 saCs = _mm_mul_ps(q.Sa, q.Cs);
        const __m128 daSa = _mm_mul_ps(q.Da, q.Sa);
        const __m128 white = _mm_cmpeq_ps(daCb, q.Da);
        const __m128 noLayer = _mm_add_ps(t1, _mm_and_ps(white, daSa));
        const __m128 bare = _mm_cmpeq_ps(saCs, zero);
        if (_mm_movemask_ps(bare) == 0xF)
            return noLayer;
        const __m128 g = _mm_div_ps(_mm_sub_ps(one, q.Cb), q.Cs);
        const __m128 m = _mm_min_ps(g, one);
        const __m128 sum = _mm_add_ps(_mm_add_ps(t1, _mm_mul_ps(_mm_sub_ps(one, q.Da), saCs)), daSa);
        const __m128 burnt = _mm_sub_ps(sum, _mm_mul_ps(m, daSa));
        return select(bare, noLayer, burnt);
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_color_burn(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::ColorBurnLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
