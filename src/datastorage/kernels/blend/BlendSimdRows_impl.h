#pragma once

// The SSE2 kernel of the Normal blend rows, shared by the nine units that
// instantiate it (one per set and output type). The three sets differ only in
// where the layer's effective alpha Sa comes from, which a small policy
// supplies: the layer-alpha plane as a fraction, that fraction times the
// opacity, or one value for the whole block with 1 - Sa formed once.
//
// Per group of 16 samples, in single precision, each operation rounded on its
// own in the order of the portable rows (BlendRows_impl.h), so every member
// gives their bits:
//   a1n = n(a1); Ao = (a1n + Sa) - a1n Sa
//   zero lanes (Ao == +-0.0) take x1 in the output type;
//   elsewhere N = (1 - Sa)(a1n x1n) + x2n Sa and q = N / Ao where N < Ao,
//   else 1.0; q goes to the output type (saturated, ties to even).
// Two shortcuts save work without changing a result: a group of 16 zero
// lanes stores the pass-through without loading x2, and a quarter without a
// lane N < Ao makes no division. The walk itself is the separable walker
// (SeparableBlendRows.h); Normal supplies its numerator and alpha sources.

#include "datastorage/kernels/blend/BlendSimdRows.h"

#include "datastorage/kernels/blend/SeparableBlendRows.h"

namespace Ilvex::DataStorage {

namespace BlendSimd {

using namespace SimdBlocks;
using SeparableRows::LayerAlpha;
using SeparableRows::LayerAlphaTimesOpacity;
using SeparableRows::UniformAlpha;

// Normal's numerator of four lanes: (1 - Sa)(Da Cb) + Cs Sa.
struct NormalLane {
    ILVEX_SIMD_INLINE __m128 operator()(const SeparableRows::Quarter& q) const
    {
        return _mm_add_ps(_mm_mul_ps(q.oneMinusSa, _mm_mul_ps(q.Da, q.Cb)), _mm_mul_ps(q.Cs, q.Sa));
    }
};

// Normal never complements its colours.
template <int Out, int X1, int X2, class Alpha>
using Kernel = SeparableRows::Walker<Out, X1, X2, Alpha, NormalLane, false>;

} // namespace BlendSimd

template <int Out, int X1, int X2, int A2>
void simdRows_blend1(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>* a2)
{
    using K = BlendSimd::Kernel<Out, X1, X2, BlendSimd::LayerAlpha<SampleOf<A2>>>;
    SimdBlocks::runRows<SimdBlocks::RowStores::Ordinary>(K{}, size, SimdBlocks::Step, out, x1, a1, x2, a2);
}

template <int Out, int X1, int X2, int A2>
void simdRows_blend2(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    using K = BlendSimd::Kernel<Out, X1, X2, BlendSimd::LayerAlphaTimesOpacity<SampleOf<A2>>>;
    SimdBlocks::runRows<SimdBlocks::RowStores::Ordinary>(K{{_mm_set1_ps(opacity)}}, size, SimdBlocks::Step, out, x1,
                                                         a1, x2, a2);
}

// a2 is never read nor advanced (it may be null).
template <int Out, int X1, int X2, int A2>
void simdRows_blend3(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>*, float sa)
{
    using K = BlendSimd::Kernel<Out, X1, X2, BlendSimd::UniformAlpha>;
    SimdBlocks::runRows<SimdBlocks::RowStores::Ordinary>(K{BlendSimd::UniformAlpha(sa), {}}, size, SimdBlocks::Step,
                                                         out, x1, a1, x2);
}

} // namespace Ilvex::DataStorage

// The 27 members of one set S (1, 2 or 3) and output type O: P template void
// simdRows_blendS<O, ...> over every combination of x1, x2 and a2; P is empty
// for the definitions and `extern` where a unit only refers to another
// unit's members. Sets 2 and 3 take a trailing float.
#define ILVEX_BLEND_SIMD_TAIL1
#define ILVEX_BLEND_SIMD_TAIL2 , float
#define ILVEX_BLEND_SIMD_TAIL3 , float
#define ILVEX_BLEND_SIMD(P, S, O, A, B, M)                                                                    \
    P template void simdRows_blend##S<O, A, B, M>(const ISize&, SampleOf<O>*, const SampleOf<A>*,             \
                                                  const SampleOf<A>*, const SampleOf<B>*,                     \
                                                  const SampleOf<M>* ILVEX_BLEND_SIMD_TAIL##S);
#define ILVEX_BLEND_SIMD_M(P, S, O, A, B)                                                                     \
    ILVEX_BLEND_SIMD(P, S, O, A, B, -1) ILVEX_BLEND_SIMD(P, S, O, A, B, -2) ILVEX_BLEND_SIMD(P, S, O, A, B, -3)
#define ILVEX_BLEND_SIMD_B(P, S, O, A)                                                                        \
    ILVEX_BLEND_SIMD_M(P, S, O, A, -1) ILVEX_BLEND_SIMD_M(P, S, O, A, -2) ILVEX_BLEND_SIMD_M(P, S, O, A, -3)
#define ILVEX_BLEND_SIMD_OUT(P, S, O)                                                                         \
    ILVEX_BLEND_SIMD_B(P, S, O, -1) ILVEX_BLEND_SIMD_B(P, S, O, -2) ILVEX_BLEND_SIMD_B(P, S, O, -3)
