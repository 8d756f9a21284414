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

struct internalFuncMultiply {
    static float blend(const CombinerSample& s) { return CombinerTerms::multiply(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_multiply
    : public DataProcessing_combiner_fn<internalFuncMultiply, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncColorBurn {
    static float numerator(const CombinerSample& s)
    {
        return CombinerTerms::colorBurnNumerator(s.Cb, s.Cs, s.Da, s.Sa, s.Dc, s.Sc, s.P);
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_color_burn
    : public DataProcessing_combiner_fn<internalFuncColorBurn, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncLinearBurn {
    static float blend(const CombinerSample& s) { return CombinerTerms::linearBurn(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_linear_burn
    : public DataProcessing_combiner_fn<internalFuncLinearBurn, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncOverlay {
    static float blend(const CombinerSample& s) { return CombinerTerms::overlay(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_overlay
    : public DataProcessing_combiner_fn<internalFuncOverlay, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncSoftLight {
    static float blend(const CombinerSample& s) { return CombinerTerms::softLight(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_soft_light
    : public DataProcessing_combiner_fn<internalFuncSoftLight, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncHardLight {
    static float blend(const CombinerSample& s) { return CombinerTerms::hardLight(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_hard_light
    : public DataProcessing_combiner_fn<internalFuncHardLight, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncLinearLight {
    static float blend(const CombinerSample& s) { return CombinerTerms::linearLight(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_linear_light
    : public DataProcessing_combiner_fn<internalFuncLinearLight, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncVividLight {
    static float blend(const CombinerSample& s) { return CombinerTerms::vividLight(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_vivid_light
    : public DataProcessing_combiner_fn<internalFuncVividLight, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncPinLight {
    static float blend(const CombinerSample& s) { return CombinerTerms::pinLight(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_pin_light
    : public DataProcessing_combiner_fn<internalFuncPinLight, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncHardMix {
    static float blend(const CombinerSample& s) { return CombinerTerms::hardMix(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_hard_mix
    : public DataProcessing_combiner_fn<internalFuncHardMix, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncSubtract {
    static float blend(const CombinerSample& s) { return CombinerTerms::subtract(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_subtract
    : public DataProcessing_combiner_fn<internalFuncSubtract, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncDivide {
    static float blend(const CombinerSample& s) { return CombinerTerms::divide(s.Cb, s.Cs); }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_divide
    : public DataProcessing_combiner_fn<internalFuncDivide, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncDifference {
    static float numerator(const CombinerSample& s)
    {
        return CombinerTerms::differenceNumerator(s.Da, s.Sa, s.Dc, s.Sc);
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_difference
    : public DataProcessing_combiner_fn<internalFuncDifference, Simd::VoidFn, Out, X1, A1, X2, A2> {};

struct internalFuncExclusion {
    static float numerator(const CombinerSample& s)
    {
        return CombinerTerms::exclusionNumerator(s.Da, s.Sa, s.Dc, s.Sc);
    }
};

template <int Out, int X1, int A1, int X2, int A2>
class DataProcessing_exclusion
    : public DataProcessing_combiner_fn<internalFuncExclusion, Simd::VoidFn, Out, X1, A1, X2, A2> {};

} // namespace Ilvex::DataStorage
