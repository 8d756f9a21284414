// SSE2 rows of alpha blend: the union of two alphas (with and without the
// opacity) in single precision, and the same union where one alpha is one
// value for the whole block.

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_simd.h"

#include "datastorage/processing/SimdSampleBlocks.h"

#include <cmath>
#include <type_traits>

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

// How the union kernel of one first alpha c forms (c + g) - c g:
//   General   as written, c in place of the loaded f1;
//   Weakened  g itself, for c zero (either sign) and an integer second alpha
//             at an opacity above 0: g is then a finite fraction not below
//             +0, so c + g is g, c g is a zero and g minus that zero is g;
//   PlusZero  g - g 0, for c = +0: c + g is g except that -0 gives +0, and
//             g - g 0 gives +0 there too (-0 - -0), the NaN of an infinite
//             g (inf - NaN), and g elsewhere, as the full form does.
enum class FirstForm { General, Weakened, PlusZero };

template <bool WithOpacity, FirstForm Form, int Out, int A2>
struct UniformFirstKernel {
    using OutT = SampleOf<Out>;
    __m128 op;
    __m128 c;

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const SampleOf<A2>* a2) const
    {
        const F32x16 f2 = convert<float>(load16<Aligned>(a2));
        F32x16 u;
        ILVEX_UNROLL_BLOCK
        for (int k = 0; k < 4; ++k) {
            const __m128 g = WithOpacity ? _mm_mul_ps(f2.v[k], op) : f2.v[k];
            if constexpr (Form == FirstForm::Weakened) {
                u.v[k] = g;
            } else if constexpr (Form == FirstForm::PlusZero) {
                u.v[k] = _mm_sub_ps(g, _mm_mul_ps(g, _mm_setzero_ps()));
            } else {
                const __m128 t = _mm_add_ps(c, g);
                const __m128 p = _mm_mul_ps(c, g);
                u.v[k] = _mm_sub_ps(t, p);
            }
        }
        store16<Aligned>(o, convert<OutT>(u));
    }
};

// The union kernel with the second alpha (already weakened) one value g and
// only the first read.
template <int Out, int A1>
struct UniformSecondKernel {
    using OutT = SampleOf<Out>;
    __m128 g;

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const SampleOf<A1>* a1) const
    {
        const F32x16 f1 = convert<float>(load16<Aligned>(a1));
        F32x16 u;
        ILVEX_UNROLL_BLOCK
        for (int k = 0; k < 4; ++k) {
            const __m128 t = _mm_add_ps(f1.v[k], g);
            const __m128 p = _mm_mul_ps(f1.v[k], g);
            u.v[k] = _mm_sub_ps(t, p);
        }
        store16<Aligned>(o, convert<OutT>(u));
    }
};

template <bool WithOpacity, int Out, int A2>
void uniformFirstRows(const ISize& size, SampleOf<Out>* out, const SampleOf<A2>* a2, float first, float opacity)
{
    const __m128 op = _mm_set1_ps(opacity);
    const __m128 c = _mm_set1_ps(first);
    if constexpr (!std::is_same_v<SampleOf<A2>, float>) {
        if (first == 0.0f && (opacity > 0.0f || !WithOpacity)) {
            runRows(UniformFirstKernel<WithOpacity, FirstForm::Weakened, Out, A2>{op, c}, size, Step, out, a2);
            return;
        }
    } else {
        if (first == 0.0f && !std::signbit(first)) {
            runRows(UniformFirstKernel<WithOpacity, FirstForm::PlusZero, Out, A2>{op, c}, size, Step, out, a2);
            return;
        }
    }
    runRows(UniformFirstKernel<WithOpacity, FirstForm::General, Out, A2>{op, c}, size, Step, out, a2);
}

} // namespace

template <int Out, int A2>
void simdRows_alpha_blend_uniformFirst(const ISize& size, SampleOf<Out>* out, float first, const SampleOf<A2>* a2,
                                       float opacity, bool withOpacity)
{
    if (withOpacity)
        uniformFirstRows<true, Out, A2>(size, out, a2, first, opacity);
    else
        uniformFirstRows<false, Out, A2>(size, out, a2, first, opacity);
}

template <int Out, int A1>
void simdRows_alpha_blend_uniformSecond(const ISize& size, SampleOf<Out>* out, const SampleOf<A1>* a1, float second)
{
    runRows(UniformSecondKernel<Out, A1>{_mm_set1_ps(second)}, size, Step, out, a1);
}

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
#define ILVEX_BLEND_ROWS_ONE(O, A)                                                                          \
    template void simdRows_alpha_blend_uniformFirst<O, A>(const ISize&, SampleOf<O>*, float, const SampleOf<A>*, \
                                                          float, bool);                                       \
    template void simdRows_alpha_blend_uniformSecond<O, A>(const ISize&, SampleOf<O>*, const SampleOf<A>*, float);
#define ILVEX_BLEND_ROWS_OUT(O)                                                                             \
    ILVEX_BLEND_ROWS_A2(O, -1) ILVEX_BLEND_ROWS_A2(O, -2) ILVEX_BLEND_ROWS_A2(O, -3)                      \
    ILVEX_BLEND_ROWS_ONE(O, -1) ILVEX_BLEND_ROWS_ONE(O, -2) ILVEX_BLEND_ROWS_ONE(O, -3)

ILVEX_BLEND_ROWS_OUT(-1)
ILVEX_BLEND_ROWS_OUT(-2)
ILVEX_BLEND_ROWS_OUT(-3)

#undef ILVEX_BLEND_ROWS_OUT
#undef ILVEX_BLEND_ROWS_A2
#undef ILVEX_BLEND_ROWS_ONE
#undef ILVEX_BLEND_ROWS

} // namespace Ilvex::DataStorage
