#pragma once

// The Darken lane functor and the body of its rows entry. Include only in
// the Darken rows units (DarkenSimdRows_*.cpp) and in benchmarks or tests
// that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// Darken: cb = Cb Da, cs = Cs Sa; tb = Sa cb and ts = Da cs are the
// backdrop's and the layer's shares where both are present; o = ((1 - Da) cs
// + (1 - Sa) cb) + T. T = tb where tb < ts, else ts: minps returns its second
// operand on a tie and whenever either is NaN. The scalar loops take tb
// there; the two differ at most in the sign of a zero (a NaN share sends
// both paths past o < Ao to the maximum, or to NaN in a float output of the
// loops).
struct DarkenLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 cb = _mm_mul_ps(q.Cb, q.Da);
        const __m128 cs = _mm_mul_ps(q.Cs, q.Sa);
        const __m128 o1 = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), q.Da), cs);
        const __m128 o2 = _mm_mul_ps(q.oneMinusSa, cb);
        const __m128 tb = _mm_mul_ps(q.Sa, cb);
        const __m128 ts = _mm_mul_ps(q.Da, cs);
        return _mm_add_ps(_mm_add_ps(o1, o2), _mm_min_ps(tb, ts));
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_darken(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                     const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::DarkenLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
