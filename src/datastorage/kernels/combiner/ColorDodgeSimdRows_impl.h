#pragma once

// The colour dodge lane functor and the body of its rows entry. Include only
// in the colour dodge rows units (ColorDodgeSimdRows_*.cpp) and in benchmarks
// or tests that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

namespace Ilvex::DataStorage::SeparableRows {

// Colour dodge: cs = Sa Cs, s = (1 - Da) cs, cb = Da Cb. Where cb == 0 the
// numerator is s; elsewhere B = min(Cb / (1 - Cs), 1) where cs < Sa (minps
// with the quotient first gives 1 for a NaN quotient) and B = 1 where not,
// and the numerator is ((1 - Sa) cb + s) + P B.
//
// These rows test cb == 0 first and then cs < Sa; the scalar loops test
// Sa > cs first and keep a NaN quotient. Both orders are kept: they differ
// only where Da Cb underflows to 0 with both factors nonzero, or where the
// quotient is NaN (infinite or NaN float colours).
//
// A group of four skips the quotient where cb is 0 in every lane, and also
// where no lane has cs < Sa (B = 1 there, the last term is P itself).
struct ColorDodgeLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 cs = _mm_mul_ps(q.Sa, q.Cs);
        const __m128 s = _mm_mul_ps(_mm_sub_ps(one, q.Da), cs);
        const __m128 cb = _mm_mul_ps(q.Da, q.Cb);
        const __m128 zero = _mm_cmpeq_ps(cb, _mm_setzero_ps());
        if (_mm_movemask_ps(zero) == 0xF)
            return s;
        const __m128 p = _mm_mul_ps(q.Da, q.Sa);
        const __m128 below = _mm_cmplt_ps(cs, q.Sa);
        __m128 pb = p;
        if (_mm_movemask_ps(below) != 0) {
            const __m128 quotient = _mm_div_ps(q.Cb, _mm_sub_ps(one, q.Cs));
            const __m128 b = _mm_min_ps(quotient, one);
            const __m128 bSel = _mm_or_ps(_mm_and_ps(below, b), _mm_andnot_ps(below, one));
            pb = _mm_mul_ps(p, bSel);
        }
        const __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(q.oneMinusSa, cb), s), pb);
        return _mm_or_ps(_mm_and_ps(zero, s), _mm_andnot_ps(zero, r));
    }
};

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_color_dodge(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                          const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::ColorDodgeLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
