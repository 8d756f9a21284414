#pragma once

// The Divide lane functor and the body of its rows entry. Include only in
// the Divide rows units (DivideSimdRows_*.cpp) and in benchmarks or tests
// that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// Divide: B = Cb / Cs where Cb < Cs, else 1 (a NaN colour included); o =
// ((1 - Da) (Cs Sa) + (1 - Sa) (Da Cb)) + (B Da) Sa. The quotient is formed
// in all four lanes, Cs = 0 included, and discarded where the test fails:
// the rows rely on the default MXCSR, every floating-point exception masked.
// The scalar loops take 1 where Cb >= Cs and divide elsewhere, a NaN
// included; a NaN colour makes the numerator NaN on both paths, so the term
// is the same wherever it counts.
struct DivideLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 b = select(_mm_cmplt_ps(q.Cb, q.Cs), _mm_div_ps(q.Cb, q.Cs), one);
        return blendNumerator(q, b);
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_divide(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                     const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::DivideLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
