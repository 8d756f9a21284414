#pragma once

// The Exclusion lane functor, the body of its rows and the entry. Include
// only in the Exclusion rows units (ExclusionSimdRows_*.cpp) and in
// benchmarks or tests that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// Exclusion: cb = Cb Da, cs = Cs Sa; t = (Da cs + Sa cb) - (cb cs + cb cs),
// the term Sa Da (Cb + Cs - 2 Cb Cs) premultiplied; o = ((1 - Sa) cb +
// (1 - Da) cs) + t. The scalar loops double the product as (2 Sc) Dc, which
// is the same float unless cb cs is subnormal. A zero colour of either sign
// in both lanes keeps the sign of its zero here: -0 and -0 at alphas 0.5
// give -0, which the loops store as +0.
struct ExclusionLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 cb = _mm_mul_ps(q.Cb, q.Da);
        const __m128 cs = _mm_mul_ps(q.Cs, q.Sa);
        const __m128 prod = _mm_mul_ps(cb, cs);
        const __m128 t = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(q.Da, cs), _mm_mul_ps(q.Sa, cb)), _mm_add_ps(prod, prod));
        const __m128 kept =
            _mm_add_ps(_mm_mul_ps(q.oneMinusSa, cb), _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), q.Da), cs));
        return _mm_add_ps(kept, t);
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The body: the step is the entry's.
template <int Out, int X1, int X2, int A2>
void simdRowsBody_exclusion(const ISize& size, int step, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                            const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::ExclusionLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2,
                                     A2>(size, step, invert, out, x1, a1, x2, a2, opacity);
}

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_exclusion(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                        const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    simdRowsBody_exclusion<Out, X1, X2, A2>(size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
