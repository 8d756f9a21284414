#pragma once

// The Subtract lane functor and the body of its rows entry. Include only in
// the Subtract rows units (SubtractSimdRows_*.cpp) and in benchmarks or tests
// that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// Subtract: B = Cb - Cs where that difference is above 0, else +0 (a NaN
// difference included: a NaN colour, or two equal infinities), kept with a
// mask rather than a select; o = ((1 - Da) (Cs Sa) + (1 - Sa) (Da Cb)) +
// (B Da) Sa. The scalar loops test Cs < Cb, which holds exactly where the
// difference is above 0, and add the same products in the other order of
// each sum, which rounds the same: the two paths form the same numerator.
struct SubtractLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 d = _mm_sub_ps(q.Cb, q.Cs);
        const __m128 b = _mm_and_ps(_mm_cmpgt_ps(d, _mm_setzero_ps()), d);
        return blendNumerator(q, b);
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_subtract(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                       const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::SubtractLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
