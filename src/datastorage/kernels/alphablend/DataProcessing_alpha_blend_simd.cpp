// SSE2 rows of alpha blend: the union of two alphas (with and without the
// opacity) in single precision.

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_simd.h"

#include "datastorage/processing/SimdSampleBlocks.h"

namespace Ilvex::DataStorage {

namespace {

using namespace SimdBlocks;

template <bool WithOpacity, int Out, int A1, int A2>
struct UnionKernel {
    using OutT = SampleOf<Out>;
    __m128 op;

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const SampleOf<A1>* a1, const SampleOf<A2>* a2) const
    {
        const F32x16 f1 = convert<float>(load16<Aligned>(a1));
        F32x16 f2 = convert<float>(load16<Aligned>(a2));
        F32x16 u;
        ILVEX_UNROLL_BLOCK
        for (int k = 0; k < 4; ++k) {
            const __m128 g = WithOpacity ? _mm_mul_ps(f2.v[k], op) : f2.v[k];
            const __m128 t = _mm_add_ps(f1.v[k], g);
            const __m128 p = _mm_mul_ps(f1.v[k], g);
            u.v[k] = _mm_sub_ps(t, p);
        }
        store16<Aligned>(o, convert<OutT>(u));
    }
};

} // namespace

template <int Out, int A1, int A2>
void simdRows_alpha_blend_unionOpacity(const ISize& size, SampleOf<Out>* out, const SampleOf<A1>* a1,
                                       const SampleOf<A2>* a2, float opacity)
{
    runRows(UnionKernel<true, Out, A1, A2>{_mm_set1_ps(opacity)}, size, Step, out, a1, a2);
}

template <int Out, int A1, int A2>
void simdRows_alpha_blend_union(const ISize& size, SampleOf<Out>* out, const SampleOf<A1>* a1,
                                const SampleOf<A2>* a2)
{
    runRows(UnionKernel<false, Out, A1, A2>{_mm_setzero_ps()}, size, Step, out, a1, a2);
}

#define ILVEX_BLEND_ROWS(O, A, B)                                                                         \
    template void simdRows_alpha_blend_unionOpacity<O, A, B>(const ISize&, SampleOf<O>*, const SampleOf<A>*, \
                                                             const SampleOf<B>*, float);                    \
    template void simdRows_alpha_blend_union<O, A, B>(const ISize&, SampleOf<O>*, const SampleOf<A>*,        \
                                                      const SampleOf<B>*);
#define ILVEX_BLEND_ROWS_A2(O, A) ILVEX_BLEND_ROWS(O, A, -1) ILVEX_BLEND_ROWS(O, A, -2) ILVEX_BLEND_ROWS(O, A, -3)
#define ILVEX_BLEND_ROWS_OUT(O)                                                                             \
    ILVEX_BLEND_ROWS_A2(O, -1) ILVEX_BLEND_ROWS_A2(O, -2) ILVEX_BLEND_ROWS_A2(O, -3)

ILVEX_BLEND_ROWS_OUT(-1)
ILVEX_BLEND_ROWS_OUT(-2)
ILVEX_BLEND_ROWS_OUT(-3)

#undef ILVEX_BLEND_ROWS_OUT
#undef ILVEX_BLEND_ROWS_A2
#undef ILVEX_BLEND_ROWS

} // namespace Ilvex::DataStorage
