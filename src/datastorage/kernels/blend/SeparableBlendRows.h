#pragma once

// The SSE2 row walker of the separable blend rows: the Normal blend's rows
// and every blend mode whose colour channel is composited on its own (Lighten,
// Screen, ...). It owns everything but the mode's numerator:
//   - loads of 16 samples and their normalisation (integers times k8 or k16,
//     floats as stored);
//   - the union alpha Ao = (Da + Sa) - Da Sa and the mask of empty lanes
//     (Ao == +-0.0; NaN is not empty), merged in with and/and-not/or;
//   - a group of 16 empty lanes stores the pass-through of x1 and never reads
//     x2;
//   - q = o / Ao where o < Ao, else 1.0 (NaN included); a quarter without a
//     lane o < Ao makes no division;
//   - the output conversion: saturateToU8 / saturateToU16 (q times full
//     scale, clamped, NaN to 0, rounded to nearest with ties to even) or the
//     float as it is;
//   - the pass-through of x1 into the output type (div257Round for 16-bit to
//     8-bit), and under invert the complement of x1 and x2 on the way in and
//     of every output sample on the way out, so that an empty lane gets the
//     complement of the converted complement of x1.
//
// Every operation is one single-precision operation rounded on its own, in
// the order written (contraction is off), so a family's rows give the bits of
// a per-lane model of the same steps.
//
// HOW TO ADD A FAMILY. A family is a lane functor: a stateless struct with
//
//   ILVEX_SIMD_INLINE __m128 operator()(const SeparableRows::Quarter& q) const
//
// returning the premultiplied numerator o of four lanes from q.Da, q.Sa,
// q.oneMinusSa and the unpremultiplied colours q.Cb and q.Cs (after the
// invert complement). Put it beside the others (combiner/SeparableSimdRows_impl.h),
// give it a Simd::XxxFn with a rows entry (combiner/SeparableSimdRows.h), one
// rows unit per output type that instantiates the 27 members
// (combiner/XxxSimdRows_{u8,u16,float}.cpp) and the extern template lines;
// the family's processor names Simd::XxxFn as its SimdFn. Nothing here
// changes.
//
// The five-input form (the whole-pixel modes, whose blend colour B comes
// precomputed in a float plane x3) walks the same way: walkBlendPlaneRows
// reads x3 with x2 and hands B to the lane functor in q.B.

#include "datastorage/processing/SimdSampleBlocks.h"

namespace Ilvex::DataStorage::SeparableRows {

using namespace SimdBlocks;

// Four lanes as the lane functor sees them.
struct Quarter {
    __m128 Da;         // backdrop alpha
    __m128 Sa;         // layer alpha, opacity applied
    __m128 oneMinusSa; // 1 - Sa
    __m128 Cb;         // backdrop colour (unpremultiplied)
    __m128 Cs;         // layer colour (unpremultiplied)
    __m128 B;          // the blend colour of the x3 plane (the five-input form); 0 otherwise
};

// Where the layer's effective alpha Sa comes from.

// Sa is the layer alpha of each sample as a fraction.
template <typename A2T>
struct LayerAlpha {
    template <bool Aligned>
    ILVEX_SIMD_INLINE F32x16 sa(const A2T* a2) const
    {
        return convert<float>(load16<Aligned>(a2));
    }
    ILVEX_SIMD_INLINE F32x16 oneMinus(const F32x16& sa) const { return complement(sa); }
};

// The fraction (one rounding) times the opacity (a second one).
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

// One Sa for the block, 1 - Sa formed once per call.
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

// The empty-lane masks of the four quarters narrowed to the lanes of an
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

// The walker of one output type, input types, alpha source, lane functor and
// invert flag; runRows drives it over a block.
template <int Out, int X1, int X2, class Alpha, class Lane, bool Invert>
struct Walker {
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;

    Alpha alpha;
    Lane lane;

    // a2 is the layer-alpha plane for the sources that read it and nothing
    // for the uniform one. Every input is loaded before the output is
    // stored, so an output aliasing an input of its type is safe.
    template <bool Aligned, typename... A2T>
    ILVEX_SIMD_INLINE void apply(OutT* o, const X1T* x1, const X1T* a1, const X2T* x2, const A2T*... a2) const
    {
        compose<Aligned, false>(o, x1, a1, x2, nullptr, alpha.template sa<Aligned>(a2...));
    }

    // The body of apply; with ReadsB the lane functor also gets B, loaded
    // from x3 (16 floats) where a lane is not empty, with x2.
    template <bool Aligned, bool ReadsB>
    ILVEX_SIMD_INLINE void compose(OutT* o, const X1T* x1, const X1T* a1, const X2T* x2, const float* x3,
                                   const F32x16& sa) const
    {
        const F32x16 a1n = convert<float>(load16<Aligned>(a1));
        Block<X1T> x1b = load16<Aligned>(x1);
        if constexpr (Invert)
            x1b = complement(x1b);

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
            store16<Aligned>(o, finish(convert<OutT>(x1b)));
            return;
        }

        const F32x16 x1n = convert<float>(x1b);
        Block<X2T> x2b = load16<Aligned>(x2);
        if constexpr (Invert)
            x2b = complement(x2b);
        const F32x16 x2n = convert<float>(x2b);
        F32x16 b{};
        if constexpr (ReadsB)
            b = load16<Aligned>(x3);
        const F32x16 t = alpha.oneMinus(sa);
        const __m128 one = _mm_set1_ps(1.0f);
        F32x16 q;
        ILVEX_UNROLL_BLOCK
        for (int k = 0; k < 4; ++k) {
            const __m128 num = lane(Quarter{a1n.v[k], sa.v[k], t.v[k], x1n.v[k], x2n.v[k], b.v[k]});
            // Ordered: a NaN in either operand leaves the lane at full scale.
            const __m128 below = _mm_cmplt_ps(num, ao.v[k]);
            if (_mm_movemask_ps(below) == 0)
                q.v[k] = one;
            else
                q.v[k] = select(below, _mm_div_ps(num, ao.v[k]), one);
        }
        const Block<OutT> blended = convert<OutT>(q);
        if (zeroBits == 0)
            store16<Aligned>(o, finish(blended));
        else
            store16<Aligned>(o, finish(merge(zero, convert<OutT>(x1b), blended)));
    }

private:
    ILVEX_SIMD_INLINE static Block<OutT> finish(const Block<OutT>& b)
    {
        if constexpr (Invert)
            return complement(b);
        else
            return b;
    }
};

// The walker of the five-input form: runRows hands it x3, the plane of the
// blend colours B, after a2; the lane functor reads B from its quarter.
template <class Inner>
struct BlendPlaneWalker {
    Inner inner;

    template <bool Aligned, typename A2T>
    ILVEX_SIMD_INLINE void apply(typename Inner::OutT* o, const typename Inner::X1T* x1,
                                 const typename Inner::X1T* a1, const typename Inner::X2T* x2, const A2T* a2,
                                 const float* x3) const
    {
        inner.template compose<Aligned, true>(o, x1, a1, x2, x3, inner.alpha.template sa<Aligned>(a2));
    }
};

// The rows of a family over a block, with the layer alpha times the opacity
// (multiplied also at opacity 1, where it is exact). The step is the caller's
// (16: the entries pass it).
template <class Lane, RowStores Stores, int Out, int X1, int X2, int A2>
ILVEX_SIMD_INLINE void walkRows(const ISize& size, int step, bool invert, SampleOf<Out>* out,
                                const SampleOf<X1>* x1, const SampleOf<X1>* a1, const SampleOf<X2>* x2,
                                const SampleOf<A2>* a2, float opacity)
{
    if (size.height <= 0)
        return;
    using AlphaSource = LayerAlphaTimesOpacity<SampleOf<A2>>;
    const AlphaSource alpha{_mm_set1_ps(opacity)};
    if (invert)
        runRows<Stores>(Walker<Out, X1, X2, AlphaSource, Lane, true>{alpha, Lane{}}, size, step, out, x1, a1,
                        x2, a2);
    else
        runRows<Stores>(Walker<Out, X1, X2, AlphaSource, Lane, false>{alpha, Lane{}}, size, step, out, x1, a1,
                        x2, a2);
}

// walkRows for the five-input form: B of every lane from x3.
template <class Lane, RowStores Stores, int Out, int X1, int X2, int A2>
ILVEX_SIMD_INLINE void walkBlendPlaneRows(const ISize& size, int step, bool invert, SampleOf<Out>* out,
                                          const SampleOf<X1>* x1, const SampleOf<X1>* a1, const SampleOf<X2>* x2,
                                          const SampleOf<A2>* a2, const float* x3, float opacity)
{
    if (size.height <= 0)
        return;
    using AlphaSource = LayerAlphaTimesOpacity<SampleOf<A2>>;
    const AlphaSource alpha{_mm_set1_ps(opacity)};
    if (invert)
        runRows<Stores>(BlendPlaneWalker<Walker<Out, X1, X2, AlphaSource, Lane, true>>{{alpha, Lane{}}}, size, step,
                        out, x1, a1, x2, a2, x3);
    else
        runRows<Stores>(BlendPlaneWalker<Walker<Out, X1, X2, AlphaSource, Lane, false>>{{alpha, Lane{}}}, size,
                        step, out, x1, a1, x2, a2, x3);
}

} // namespace Ilvex::DataStorage::SeparableRows
