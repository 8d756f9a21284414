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
// lane N < Ao makes no division.

#include "datastorage/kernels/blend/BlendSimdRows.h"

#include "datastorage/processing/SimdSampleBlocks.h"

namespace Ilvex::DataStorage {

namespace BlendSimd {

using namespace SimdBlocks;

// Set 1: Sa is the layer alpha of each sample as a fraction.
template <typename A2T>
struct LayerAlpha {
    template <bool Aligned>
    ILVEX_SIMD_INLINE F32x16 sa(const A2T* a2) const
    {
        return convert<float>(load16<Aligned>(a2));
    }
    ILVEX_SIMD_INLINE F32x16 oneMinus(const F32x16& sa) const { return complement(sa); }
};

// Set 2: the fraction (one rounding) times the opacity (a second one).
template <typename A2T>
struct LayerAlphaTimesOpacity {
    __m128 opacity;

    template <bool Aligned>
    ILVEX_SIMD_INLINE F32x16 sa(const A2T* a2) const
    {
        F32x16 r = convert<float>(load16<Aligned>(a2));
        ILVEX_UNROLL_BLOCK
        for (int k = 0; k < 4; ++k)
            r.v[k] = _mm_mul_ps(r.v[k], opacity);
        return r;
    }
    ILVEX_SIMD_INLINE F32x16 oneMinus(const F32x16& sa) const { return complement(sa); }
};

// Set 3: one Sa for the block, 1 - Sa formed once per call.
struct UniformAlpha {
    __m128 s, t;

    explicit UniformAlpha(float sa) : s(_mm_set1_ps(sa)), t(_mm_set1_ps(1.0f - sa)) {}

    template <bool Aligned>
    ILVEX_SIMD_INLINE F32x16 sa() const
    {
        return {{s, s, s, s}};
    }
    ILVEX_SIMD_INLINE F32x16 oneMinus(const F32x16&) const { return {{t, t, t, t}}; }
};

// The zero-lane masks of the four quarters narrowed to the lanes of an
// output block: all-ones or all-zero 32-bit lanes survive the signed packs.
ILVEX_SIMD_INLINE U8x16 laneMask(const __m128 (&z)[4], uint8_t*)
{
    const __m128i lo = _mm_packs_epi32(_mm_castps_si128(z[0]), _mm_castps_si128(z[1]));
    const __m128i hi = _mm_packs_epi32(_mm_castps_si128(z[2]), _mm_castps_si128(z[3]));
    return {_mm_packs_epi16(lo, hi)};
}

ILVEX_SIMD_INLINE U16x16 laneMask(const __m128 (&z)[4], uint16_t*)
{
    return {_mm_packs_epi32(_mm_castps_si128(z[0]), _mm_castps_si128(z[1])),
            _mm_packs_epi32(_mm_castps_si128(z[2]), _mm_castps_si128(z[3]))};
}

ILVEX_SIMD_INLINE __m128i select(__m128i m, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}

ILVEX_SIMD_INLINE __m128 select(__m128 m, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}

// Lanes of `pass` where z is set, of `blend` elsewhere.
ILVEX_SIMD_INLINE U8x16 merge(const __m128 (&z)[4], const U8x16& pass, const U8x16& blend)
{
    return {select(laneMask(z, static_cast<uint8_t*>(nullptr)).v, pass.v, blend.v)};
}

ILVEX_SIMD_INLINE U16x16 merge(const __m128 (&z)[4], const U16x16& pass, const U16x16& blend)
{
    const U16x16 m = laneMask(z, static_cast<uint16_t*>(nullptr));
    return {select(m.lo, pass.lo, blend.lo), select(m.hi, pass.hi, blend.hi)};
}

ILVEX_SIMD_INLINE F32x16 merge(const __m128 (&z)[4], const F32x16& pass, const F32x16& blend)
{
    F32x16 r;
    ILVEX_UNROLL_BLOCK
    for (int k = 0; k < 4; ++k)
        r.v[k] = select(z[k], pass.v[k], blend.v[k]);
    return r;
}

template <int Out, int X1, int X2, class Alpha>
struct Kernel {
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;

    Alpha alpha;

    // a2 is the layer-alpha plane for the sets that read it and nothing for
    // the uniform set. Every input is loaded before the output is stored, so
    // an output aliasing an input of its type is safe.
    template <bool Aligned, typename... A2T>
    ILVEX_SIMD_INLINE void apply(OutT* o, const X1T* x1, const X1T* a1, const X2T* x2, const A2T*... a2) const
    {
        const F32x16 a1n = convert<float>(load16<Aligned>(a1));
        const F32x16 sa = alpha.template sa<Aligned>(a2...);
        const Block<X1T> x1b = load16<Aligned>(x1);

        F32x16 ao;
        __m128 zero[4];
        int zeroBits = 0;
        ILVEX_UNROLL_BLOCK
        for (int k = 0; k < 4; ++k) {
            ao.v[k] = _mm_sub_ps(_mm_add_ps(a1n.v[k], sa.v[k]), _mm_mul_ps(a1n.v[k], sa.v[k]));
            zero[k] = _mm_cmpeq_ps(ao.v[k], _mm_setzero_ps());
            zeroBits |= _mm_movemask_ps(zero[k]) << (4 * k);
        }
        if (zeroBits == 0xFFFF) {
            store16<Aligned>(o, convert<OutT>(x1b));
            return;
        }

        const F32x16 x1n = convert<float>(x1b);
        const F32x16 x2n = convert<float>(load16<Aligned>(x2));
        const F32x16 t = alpha.oneMinus(sa);
        const __m128 one = _mm_set1_ps(1.0f);
        F32x16 q;
        ILVEX_UNROLL_BLOCK
        for (int k = 0; k < 4; ++k) {
            const __m128 num = _mm_add_ps(_mm_mul_ps(t.v[k], _mm_mul_ps(a1n.v[k], x1n.v[k])),
                                          _mm_mul_ps(x2n.v[k], sa.v[k]));
            // Ordered: a NaN in either operand leaves the lane at full scale.
            const __m128 below = _mm_cmplt_ps(num, ao.v[k]);
            if (_mm_movemask_ps(below) == 0)
                q.v[k] = one;
            else
                q.v[k] = select(below, _mm_div_ps(num, ao.v[k]), one);
        }
        const Block<OutT> blended = convert<OutT>(q);
        if (zeroBits == 0)
            store16<Aligned>(o, blended);
        else
            store16<Aligned>(o, merge(zero, convert<OutT>(x1b), blended));
    }
};

} // namespace BlendSimd

template <int Out, int X1, int X2, int A2>
void simdRows_blend1(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>* a2)
{
    using K = BlendSimd::Kernel<Out, X1, X2, BlendSimd::LayerAlpha<SampleOf<A2>>>;
    SimdBlocks::runRows(K{}, size, SimdBlocks::Step, out, x1, a1, x2, a2);
}

template <int Out, int X1, int X2, int A2>
void simdRows_blend2(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    using K = BlendSimd::Kernel<Out, X1, X2, BlendSimd::LayerAlphaTimesOpacity<SampleOf<A2>>>;
    SimdBlocks::runRows(K{{_mm_set1_ps(opacity)}}, size, SimdBlocks::Step, out, x1, a1, x2, a2);
}

// a2 is never read nor advanced (it may be null), but a misaligned a2 still
// selects the unaligned loop, as for the other sets. That loop makes ordinary
// stores only, so it needs no fence; the aligned one goes through runRows,
// which fences its streaming stores.
template <int Out, int X1, int X2, int A2>
void simdRows_blend3(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>* a2, float sa)
{
    using K = BlendSimd::Kernel<Out, X1, X2, BlendSimd::UniformAlpha>;
    const K kernel{BlendSimd::UniformAlpha(sa)};
    if (allAligned16(a2)) {
        SimdBlocks::runRows(kernel, size, SimdBlocks::Step, out, x1, a1, x2);
    } else {
        SimdBlocks::checkRowContract(size, SimdBlocks::Step);
        SimdBlocks::rowLoop<false>(kernel, size, SimdBlocks::Step, out, x1, a1, x2);
    }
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
