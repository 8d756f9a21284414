#pragma once

// The soft-light lane functor and the body and entry of its SSE2 rows.
// Include only in the rows units (SoftLightSimdRows_*.cpp) and in benchmarks
// or tests that instantiate a body of their own.

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"
#include "datastorage/kernels/combiner/SoftLightSimdRows.h"

namespace Ilvex::DataStorage::SeparableRows {

// Soft light: cb = Da Cb, cs = Cs Sa, d = (cs + cs) - Sa, K = Da d,
// P = Cb K. All three candidate terms are formed on every lane (the square
// root too) and chosen by masks, with strict tests:
//   d < 0:          T = (1 - Cb) P
//   else 4 cb < Da: T = (((Cb - 1)(16 Cb + 4)) + 7) P
//   else:           T = (sqrt(Cb) - Cb) K
// o = ((1 - Da) cs + (1 - Sa) cb) + (Sa cb + T). The scalar loops test
// 2 cs <= Sa and 4 cb <= Da; at the boundaries both choices give the same
// term (0 where d or Da is 0, equal at Cb = 1/4), so for inputs in range the
// two paths form the same o bit for bit.
struct SoftLightLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 cb = _mm_mul_ps(q.Da, q.Cb);
        const __m128 cs = _mm_mul_ps(q.Cs, q.Sa);
        const __m128 d = _mm_sub_ps(_mm_add_ps(cs, cs), q.Sa);
        const __m128 k = _mm_mul_ps(q.Da, d);
        const __m128 p = _mm_mul_ps(q.Cb, k);

        const __m128 t1 = _mm_mul_ps(_mm_sub_ps(one, q.Cb), p);
        const __m128 lin = _mm_add_ps(_mm_mul_ps(q.Cb, _mm_set1_ps(16.0f)), _mm_set1_ps(4.0f));
        const __m128 poly = _mm_add_ps(_mm_mul_ps(_mm_add_ps(q.Cb, _mm_set1_ps(-1.0f)), lin), _mm_set1_ps(7.0f));
        const __m128 t2 = _mm_mul_ps(poly, p);
        const __m128 t3 = _mm_mul_ps(_mm_sub_ps(_mm_sqrt_ps(q.Cb), q.Cb), k);

        const __m128 useT1 = _mm_cmplt_ps(d, _mm_setzero_ps());
        const __m128 useT2 = _mm_cmplt_ps(_mm_mul_ps(cb, _mm_set1_ps(4.0f)), q.Da);
        const __m128 t = select(useT1, t1, select(useT2, t2, t3));

        const __m128 o1 = _mm_mul_ps(_mm_sub_ps(one, q.Da), cs);
        const __m128 o2 = _mm_mul_ps(q.oneMinusSa, cb);
        return _mm_add_ps(_mm_add_ps(o1, o2), _mm_add_ps(_mm_mul_ps(q.Sa, cb), t));
    }
};

// The body of the entry: the step comes from the entry.
template <int Out, int X1, int X2, int A2>
void softLightRowsStep(const ISize& size, int step, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                       const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    walkRows<SoftLightLane, RowStores::Ordinary, Out, X1, X2, A2>(size, step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entry: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_soft_light(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::softLightRowsStep<Out, X1, X2, A2>(size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
