#pragma once

// The linear dodge lane functor and the body of its rows entry. Include only
// in the linear dodge rows units (PlusSimdRows_*.cpp) and in benchmarks or
// tests that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// Linear dodge: U = (1 - Da)(Sa Cs), V = (1 - Sa)(Cb Da), S = Cs + Cb,
// B = S where S < 1, else 1 (minps with S first: a NaN S gives 1),
// W = (B Da) Sa, numerator (U + V) + W.
//
// Unlike the scalar loops, the rows put no lower bound of 0 on S: kept as it
// is. It shows only for float colours whose sum is negative.
struct PlusLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 u = _mm_mul_ps(_mm_sub_ps(one, q.Da), _mm_mul_ps(q.Sa, q.Cs));
        const __m128 v = _mm_mul_ps(q.oneMinusSa, _mm_mul_ps(q.Cb, q.Da));
        const __m128 b = _mm_min_ps(_mm_add_ps(q.Cs, q.Cb), one);
        const __m128 w = _mm_mul_ps(_mm_mul_ps(b, q.Da), q.Sa);
        return _mm_add_ps(_mm_add_ps(u, v), w);
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_plus(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                   const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::PlusLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
