#pragma once

// The lane functor of the HSL processor's SSE2 rows and the body of their
// entry. Include only in the rows units (HSLSimdRows_*.cpp) and in
// benchmarks or tests that instantiate a body of their own.

#include "datastorage/kernels/combiner/HSLSimdRows.h"
#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// B as the x3 plane holds it, neither clamped nor complemented; o = ((1 -
// Da) (Cs Sa) + (1 - Sa) (Da Cb)) + (B Da) Sa, the loops' frame in another
// operand order, which rounds the same.
struct HSLLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const { return blendNumerator(q, q.B); }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores (the composite is read again at
// once).
template <int Out, int X1, int X2, int A2>
void simdRows_hsl(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                  const SampleOf<X2>* x2, const SampleOf<A2>* a2, const float* x3, float opacity)
{
    SeparableRows::walkBlendPlaneRows<SeparableRows::HSLLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, x3, opacity);
}

} // namespace Ilvex::DataStorage
