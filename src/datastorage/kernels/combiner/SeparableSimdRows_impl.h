#pragma once

// The lane functors of the separable families' SSE2 rows and the bodies of
// their entries. Include only in the rows units (<Mode>SimdRows_*.cpp) and
// in benchmarks or tests that instantiate a body of their own.
//
// A lane functor gives the premultiplied numerator o of four lanes from Da,
// Sa (opacity applied), 1 - Sa, Cb and Cs (after the invert complement); the
// walker (blend/SeparableBlendRows.h) does everything else.

#include "datastorage/kernels/blend/SeparableBlendRows.h"
#include "datastorage/kernels/combiner/SeparableSimdRows.h"

namespace Ilvex::DataStorage::SeparableRows {

// The numerator of a mode given by its blend colour b: o = ((1 - Da) (Cs Sa)
// + (1 - Sa) (Da Cb)) + (b Da) Sa, the loops' products and sums in another
// operand order, which rounds the same.
ILVEX_SIMD_INLINE __m128 blendNumerator(const Quarter& q, __m128 b)
{
    const __m128 o1 = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), q.Da), _mm_mul_ps(q.Cs, q.Sa));
    const __m128 o2 = _mm_mul_ps(q.oneMinusSa, _mm_mul_ps(q.Da, q.Cb));
    return _mm_add_ps(_mm_add_ps(o1, o2), _mm_mul_ps(_mm_mul_ps(b, q.Da), q.Sa));
}

// Lighten: cb = Cb Da, cs = Cs Sa; L = Da cs and K = Sa cb are the layer's
// and the backdrop's shares where both are present; o = ((1 - Da) cs +
// (1 - Sa) cb) + M. M = K where K > L, else L: maxps returns its second
// operand on a tie and whenever either is NaN. The scalar loops take K
// there; the two differ at most in the sign of a zero (a NaN share sends
// both paths past o < Ao to the maximum, or to NaN in a float output of the
// loops).
struct LightenLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 cb = _mm_mul_ps(q.Cb, q.Da);
        const __m128 cs = _mm_mul_ps(q.Cs, q.Sa);
        const __m128 o1 = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), q.Da), cs);
        const __m128 o2 = _mm_mul_ps(q.oneMinusSa, cb);
        const __m128 l = _mm_mul_ps(q.Da, cs);
        const __m128 k = _mm_mul_ps(q.Sa, cb);
        return _mm_add_ps(_mm_add_ps(o1, o2), _mm_max_ps(k, l));
    }
};

// Screen: the screen of the premultiplied colours, (cb + cs) - cb cs.
struct ScreenLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 cb = _mm_mul_ps(q.Da, q.Cb);
        const __m128 cs = _mm_mul_ps(q.Sa, q.Cs);
        return _mm_sub_ps(_mm_add_ps(cb, cs), _mm_mul_ps(cb, cs));
    }
};

// Overlay: the backdrop decides. dc = Cb Da, sc = Cs Sa, d = dc + dc; where
// d < Da (strictly) T = sc d, elsewhere (the tie d = Da and NaN included)
// T = P - (p + p) with p = (Sa - sc) (Da - dc); o = ((1 - Da) sc +
// (1 - Sa) dc) + T. sc d equals the loops' (sc dc) + (sc dc) except where a
// product is subnormal. The loops take the first form also on the tie,
// where both forms are sc Da exactly but can differ in the last bit; with
// integer backdrops the tie only comes with Da = 0, where both are 0. A
// quarter whose lanes all take the first form skips the second.
struct OverlayLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 dc = _mm_mul_ps(q.Cb, q.Da);
        const __m128 sc = _mm_mul_ps(q.Cs, q.Sa);
        const __m128 d = _mm_add_ps(dc, dc);
        const __m128 first = _mm_cmplt_ps(d, q.Da);
        const __m128 t1 = _mm_mul_ps(sc, d);
        __m128 t;
        if (_mm_movemask_ps(first) == 0xF) {
            t = t1;
        } else {
            const __m128 p = _mm_mul_ps(_mm_sub_ps(q.Sa, sc), _mm_sub_ps(q.Da, dc));
            const __m128 t2 = _mm_sub_ps(_mm_mul_ps(q.Da, q.Sa), _mm_add_ps(p, p));
            t = select(first, t1, t2);
        }
        const __m128 o1 = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), q.Da), sc);
        const __m128 o2 = _mm_mul_ps(q.oneMinusSa, dc);
        return _mm_add_ps(_mm_add_ps(o1, o2), t);
    }
};

// Hard Light: the layer decides. d = sc + sc; where d < Sa (strictly) the
// product side B = dc d, elsewhere (the tie d = Sa, a layer of exactly 0.5,
// and NaN included) the screen side B = P - (e + e) with e = (Sa - sc)
// (Da - dc). dc d equals the loops' (sc dc) + (sc dc) except where a product
// is subnormal; the loops take the product side on the tie.
struct HardLightLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 dc = _mm_mul_ps(q.Cb, q.Da);
        const __m128 sc = _mm_mul_ps(q.Cs, q.Sa);
        const __m128 d = _mm_add_ps(sc, sc);
        const __m128 product = _mm_cmplt_ps(d, q.Sa);
        const __m128 b1 = _mm_mul_ps(dc, d);
        __m128 b;
        if (_mm_movemask_ps(product) == 0xF) {
            b = b1;
        } else {
            const __m128 e = _mm_mul_ps(_mm_sub_ps(q.Sa, sc), _mm_sub_ps(q.Da, dc));
            const __m128 b2 = _mm_sub_ps(_mm_mul_ps(q.Da, q.Sa), _mm_add_ps(e, e));
            b = select(product, b1, b2);
        }
        const __m128 o1 = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), q.Da), sc);
        const __m128 o2 = _mm_mul_ps(q.oneMinusSa, dc);
        return _mm_add_ps(_mm_add_ps(o1, o2), b);
    }
};

// Multiply: Pb = Da Cb and Ps = Sa Cs, each rounded once; o = ((1 - Da) Ps +
// (1 - Sa) Pb) + Pb Ps, the two weighted terms first and the product of the
// premultiplied colours (Sa Da B) last, as in the scalar loops.
struct MultiplyLane {
    ILVEX_SIMD_INLINE __m128 operator()(const Quarter& q) const
    {
        const __m128 pb = _mm_mul_ps(q.Da, q.Cb);
        const __m128 ps = _mm_mul_ps(q.Sa, q.Cs);
        const __m128 o1 = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), q.Da), ps);
        const __m128 o2 = _mm_mul_ps(q.oneMinusSa, pb);
        return _mm_add_ps(_mm_add_ps(o1, o2), _mm_mul_ps(pb, ps));
    }
};

// The body of an entry: the step comes from the entry.
template <class Lane, RowStores Stores, int Out, int X1, int X2, int A2>
void separableRowsBody(const ISize& size, int step, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                       const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    walkRows<Lane, Stores, Out, X1, X2, A2>(size, step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage::SeparableRows

namespace Ilvex::DataStorage {

// The entries: a step of 16, ordinary stores.
template <int Out, int X1, int X2, int A2>
void simdRows_lighten(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                      const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::LightenLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

template <int Out, int X1, int X2, int A2>
void simdRows_screen(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                     const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::ScreenLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

template <int Out, int X1, int X2, int A2>
void simdRows_overlay(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                      const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::OverlayLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

template <int Out, int X1, int X2, int A2>
void simdRows_hard_light(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::HardLightLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2,
                                     A2>(size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage

namespace Ilvex::DataStorage {

template <int Out, int X1, int X2, int A2>
void simdRows_multiply(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                       const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    SeparableRows::separableRowsBody<SeparableRows::MultiplyLane, SimdBlocks::RowStores::Ordinary, Out, X1, X2, A2>(
        size, SimdBlocks::Step, invert, out, x1, a1, x2, a2, opacity);
}

} // namespace Ilvex::DataStorage
