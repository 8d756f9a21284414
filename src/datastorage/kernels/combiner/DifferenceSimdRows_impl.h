#pragma once

// The Difference lane functor, the body of its rows and the entry. Include
// only in the Difference rows units (DifferenceSimdRows_*.cpp) and in
// benchmarks or tests that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// Difference: cb = Cb Da, cs = Cs Sa, p = Sa cb and q = Da cs (each colour
// weighted by the other's alpha); m = p where p < q, else q, which is minps
// with p first (q on a tie and wherever either is NaN), the order of the
// scalar loops' minimum; o = (cs + cb) - (m + m), bit for bit the loops'
// (Sc + Dc) - 2 m.
struct DifferenceLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 cb = _mm_mul_ps(q.Cb, q.Da);
        const __m128 cs = _mm_mul_ps(q.Cs, q.Sa);
        const __m128 p = _mm_mul_ps(q.Sa, cb);
        const __m128 r = _mm_mul_ps(q.Da, cs);
        const __m128 m = _mm_min_ps(p, r);
        return _mm_sub_ps(_mm_add_ps(cs, cb), _mm_add_ps(m, m));
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The body: the step is the entry's.
template <int Out, int X1, int X2, int A2>
void simdRowsBody_difference(const ISize& size, int step, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                             const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::DifferenceLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2,
                                     A2>(size, step, invert, out, x1, a1, x2, a2, opacity);
}

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_difference(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    simdRowsBody_difference<Out, X1, X2, A2>(size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
