#pragma once

// Body of the separable blend-mode families: each binds its term to the
// compositing frame of DataProcessing_combiner_fn and adds nothing else.
// Include only in the families' units (one per family and output type) and
// in tests that need a member's class.
//
// A term gives the mode's blend function B (the frame adds (B Da) Sa) or,
// for screen, colour burn, difference and exclusion, the whole premultiplied
// numerator (CombinerTerms.h).

#include "datastorage/kernels/combiner/CombinerTerms.h"
#include "datastorage/kernels/combiner/DataProcessing_blendmodes.h"
#include "datastorage/kernels/combiner/DataProcessing_combiner_fn_impl.h"
#include "datastorage/kernels/combiner/SeparableSimdRows.h"
#include "datastorage/kernels/combiner/SoftLightSimdRows.h"

namespace Ilvex::DataStorage {

// Lighten's addend: the larger of the two premultiplied shares where both
// are present, L = Da Sc (the layer's) and K = Sa Dc (the backdrop's), each
// + 0 (which turns a -0 into +0). The maximum is taken between the products
// and never formed as Sa Da max(Cb, Cs), which rounds differently. On a tie
// and whenever either is NaN the scalar loops take K; the vector rows take L
// (SeparableSimdRows_impl.h): the two differ at most in the sign of a zero.
struct internalFuncLighten {
    static float addend(const CombinerSample& s)
    {
        const float l = s.Da * s.Sc + 0.0f;
        const float k = s.Sa * s.Dc + 0.0f;
        return l > k ? l : k;
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_lighten
    : public DataProcessing_combiner_fn<internalFuncLighten, Simd::LightenFn, Out, X1, A1, X2, A2> {};

struct internalFuncScreen {
    static float numerator(const CombinerSample& s) { return CombinerTerms::screenNumerator(s.Dc, s.Sc); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_screen
    : public DataProcessing_combiner_fn<internalFuncScreen, Simd::ScreenFn, Out, X1, A1, X2, A2> {};

// Colour dodge's numerator, decided in this order:
//   a. Sa > Sc (the layer colour lies below 1 where the layer covers):
//      d = Cb / (1 - Cs), B = 1 where 1 < d, else d (a NaN d is kept, and so
//      the numerator is NaN), N = sides + P B;
//   b. Dc == 0: N = (1 - Da) Sc, the dodge term is 0;
//   c. otherwise N = P + sides, the dodge term is 1.
// sides = Dc (1 - Sa) + Sc (1 - Da), as in the frame. The loops test Sa > Sc
// first; the vector rows test Dc == 0 first (ColorDodgeSimdRows_impl.h) and
// take B = 1 for a NaN quotient. Both orders are kept as they are: they give
// the same numerator unless Da Cb underflows to 0 with both factors nonzero
// or the quotient is NaN.
struct internalFuncColorDodge {
    static float numerator(const CombinerSample& s)
    {
        const float keepBackdrop = 1.0f - s.Sa;
        const float keepLayer = 1.0f - s.Da;
        const float layer = s.Sc * keepLayer;
        if (s.Sa > s.Sc) {
            const float sides = s.Dc * keepBackdrop + layer;
            const float d = s.Cb / (1.0f - s.Cs);
            const float b = 1.0f < d ? 1.0f : d;
            return sides + s.P * b;
        }
        if (s.Dc == 0.0f)
            return layer;
        const float sides = s.Dc * keepBackdrop + layer;
        return s.P + sides;
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_color_dodge
    : public DataProcessing_combiner_fn<internalFuncColorDodge, Simd::ColorDodgeFn, Out, X1, A1, X2, A2> {};

// Linear dodge: B = Cb + Cs clamped to 0..1 (CombinerTerms::plus, a NaN sum
// kept), T = (B Da) Sa. The loops bound B below at 0; the vector rows do not
// (PlusSimdRows_impl.h) and send a NaN sum to 1: both kept as they are.
struct internalFuncPlus {
    static float blend(const CombinerSample& s) { return CombinerTerms::plus(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_plus
    : public DataProcessing_combiner_fn<internalFuncPlus, Simd::PlusFn, Out, X1, A1, X2, A2> {};

struct internalFuncPlusAb {
    static float blend(const CombinerSample& s) { return CombinerTerms::plusAb(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_plus_ab
    : public DataProcessing_combiner_fn<internalFuncPlusAb, Simd::VoidFn, Out, X1, A1, X2, A2> {};

// Darken's addend: the smaller of the two premultiplied shares where both
// are present, tb = Sa Dc (the backdrop's) and ts = Da Sc (the layer's), each
// + 0 (which turns a -0 into +0); the minimum is taken between the products,
// never formed as Sa Da min(Cb, Cs). On a tie and whenever either is NaN the
// scalar loops take tb; the vector rows take ts (DarkenSimdRows_impl.h): the
// two differ at most in the sign of a zero.
struct internalFuncDarken {
    static float addend(const CombinerSample& s)
    {
        const float tb = s.Sa * s.Dc + 0.0f;
        const float ts = s.Da * s.Sc + 0.0f;
        return ts < tb ? ts : tb;
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_darken
    : public DataProcessing_combiner_fn<internalFuncDarken, Simd::DarkenFn, Out, X1, A1, X2, A2> {};

// Multiply's addend Sa Da B, formed as the product of the two premultiplied
// colours Sc = Sa Cs and Dc = Da Cb, each rounded once, so that B = Cb Cs is
// never rounded on its own; the SSE2 rows form the same product
// (SeparableSimdRows_impl.h) and match the loops bit for bit before the
// final conversion.
struct internalFuncMultiply {
    static float addend(const CombinerSample& s) { return s.Sc * s.Dc; }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_multiply
    : public DataProcessing_combiner_fn<internalFuncMultiply, Simd::MultiplyFn, Out, X1, A1, X2, A2> {};

// Colour Burn's numerator. The scalar loops take m = 1 < q ? 1 : q, which
// keeps a NaN q (and so a NaN numerator); the vector rows take min(q, 1),
// which is 1 there (ColorBurnSimdRows_impl.h).
struct internalFuncColorBurn {
    static float numerator(const CombinerSample& s)
    {
        return CombinerTerms::colorBurnNumerator(s.Cb, s.Cs, s.Da, s.Sa, s.Dc, s.Sc, s.P);
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_color_burn
    : public DataProcessing_combiner_fn<internalFuncColorBurn, Simd::ColorBurnFn, Out, X1, A1, X2, A2> {};

struct internalFuncLinearBurn {
    static float blend(const CombinerSample& s) { return CombinerTerms::linearBurn(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_linear_burn
    : public DataProcessing_combiner_fn<internalFuncLinearBurn, Simd::VoidFn, Out, X1, A1, X2, A2> {};

// Overlay's addend, hard light with backdrop and layer exchanged, on the
// premultiplied colours: where Da >= 2 Dc (the backdrop at most one half;
// the tie takes this form) T = 2 (Sc Dc), the rounded product added to
// itself; elsewhere, a NaN included, T = P - 2 ((Sa - Sc) (Da - Dc)). With
// Da = 0 the term is 0. The vector rows take the first form only where
// 2 Dc < Da and form it as Sc (Dc + Dc) (SeparableSimdRows_impl.h).
struct internalFuncOverlay {
    static float addend(const CombinerSample& s)
    {
        const float d = s.Dc + s.Dc;
        if (s.Da >= d) {
            const float t = s.Sc * s.Dc;
            return t + t;
        }
        const float p = (s.Sa - s.Sc) * (s.Da - s.Dc);
        return s.P - (p + p);
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_overlay
    : public DataProcessing_combiner_fn<internalFuncOverlay, Simd::OverlayFn, Out, X1, A1, X2, A2> {};

// Soft light's addend Sa Dc + T on the premultiplied colours
// (CombinerTerms::softLightAddend); the rows (SoftLightSimdRows_impl.h) form
// the same term with masks.
struct internalFuncSoftLight {
    static float addend(const CombinerSample& s)
    {
        return CombinerTerms::softLightAddend(s.Cb, s.Da, s.Sa, s.Dc, s.Sc);
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_soft_light
    : public DataProcessing_combiner_fn<internalFuncSoftLight, Simd::SoftLightFn, Out, X1, A1, X2, A2> {};

// Hard Light's addend: the layer decides. With d = Sc + Sc, where Sa >= d
// (the layer at most one half; the tie, a layer of exactly 0.5, takes this
// side) B = 2 (Sc Dc); elsewhere, a NaN included, the screen side
// B = P - 2 ((Sa - Sc) (Da - Dc)). The vector rows take the product side
// only where d < Sa and form it as Dc d (SeparableSimdRows_impl.h).
struct internalFuncHardLight {
    static float addend(const CombinerSample& s)
    {
        const float d = s.Sc + s.Sc;
        if (s.Sa >= d) {
            const float t = s.Sc * s.Dc;
            return t + t;
        }
        const float u = (s.Sa - s.Sc) * (s.Da - s.Dc);
        return s.P - (u + u);
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_hard_light
    : public DataProcessing_combiner_fn<internalFuncHardLight, Simd::HardLightFn, Out, X1, A1, X2, A2> {};

// Linear Light, Vivid Light, Pin Light and Hard Mix: B from CombinerTerms,
// (B Da) Sa added by the frame. Their SSE2 rows (LightSimdRows_impl.h) form
// B with the terms' bits and the same numerator.
struct internalFuncLinearLight {
    static float blend(const CombinerSample& s) { return CombinerTerms::linearLight(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_linear_light
    : public DataProcessing_combiner_fn<internalFuncLinearLight, Simd::LinearLightFn, Out, X1, A1, X2, A2> {};

struct internalFuncVividLight {
    static float blend(const CombinerSample& s) { return CombinerTerms::vividLight(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_vivid_light
    : public DataProcessing_combiner_fn<internalFuncVividLight, Simd::VividLightFn, Out, X1, A1, X2, A2> {};

struct internalFuncPinLight {
    static float blend(const CombinerSample& s) { return CombinerTerms::pinLight(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_pin_light
    : public DataProcessing_combiner_fn<internalFuncPinLight, Simd::PinLightFn, Out, X1, A1, X2, A2> {};

struct internalFuncHardMix {
    static float blend(const CombinerSample& s) { return CombinerTerms::hardMix(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_hard_mix
    : public DataProcessing_combiner_fn<internalFuncHardMix, Simd::HardMixFn, Out, X1, A1, X2, A2> {};

// Subtract and Divide: B from CombinerTerms, (B Da) Sa added by the frame.
// Their SSE2 rows (SubtractSimdRows_impl.h, DivideSimdRows_impl.h) form the
// same numerator; Divide's rows take B = 1 for a NaN colour, where the
// numerator is NaN on both paths.
struct internalFuncSubtract {
    static float blend(const CombinerSample& s) { return CombinerTerms::subtract(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_subtract
    : public DataProcessing_combiner_fn<internalFuncSubtract, Simd::SubtractFn, Out, X1, A1, X2, A2> {};

struct internalFuncDivide {
    static float blend(const CombinerSample& s) { return CombinerTerms::divide(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_divide
    : public DataProcessing_combiner_fn<internalFuncDivide, Simd::DivideFn, Out, X1, A1, X2, A2> {};

struct internalFuncDifference {
    static float numerator(const CombinerSample& s)
    {
        return CombinerTerms::differenceNumerator(s.Da, s.Sa, s.Dc, s.Sc);
    }
};

// The vector rows keep the minimum's operand order (DifferenceSimdRows_impl.h).
template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_difference
    : public DataProcessing_combiner_fn<internalFuncDifference, Simd::DifferenceFn, Out, X1, A1, X2, A2> {};

struct internalFuncExclusion {
    static float numerator(const CombinerSample& s)
    {
        return CombinerTerms::exclusionNumerator(s.Da, s.Sa, s.Dc, s.Sc);
    }
};

// The vector rows double the product by an addition and keep a -0 result
// (ExclusionSimdRows_impl.h).
template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_exclusion
    : public DataProcessing_combiner_fn<internalFuncExclusion, Simd::ExclusionFn, Out, X1, A1, X2, A2> {};

} // namespace Ilvex::DataStorage
