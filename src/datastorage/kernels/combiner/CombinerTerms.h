#pragma once

// The terms of the separable blend modes, one sample at a time in single
// precision. Cb and Cs are the backdrop and layer colours as fractions of
// full scale (after the complement of an inverted channel); Da and Sa the
// backdrop alpha and the layer alpha times the opacity; Dc = Cb Da and
// Sc = Cs Sa the premultiplied colours.
//
// Most modes give only their blend function B(Cb, Cs); the compositing frame
// adds (B Da) Sa to the numerator. Screen, colour burn, difference and
// exclusion give the whole premultiplied numerator instead, computed on the
// premultiplied colours: screen's (Dc + Sc) - Sc Dc is the union alpha bit
// for bit where both colours are full, colour burn decides its special cases
// on Dc and Sc, and difference and exclusion never form B on its own.
//
// Every operation below is one rounded float operation in the order written
// (the build keeps -ffp-contract=off); comparisons are ordered, so a NaN
// takes the branch its test does not name. Where a term would divide 0 by 0
// it gives the value of the mode's common definition instead.

#include <cmath>

namespace Ilvex::DataStorage::CombinerTerms {

// ---------------------------------------------------------------------------
// Blend functions B(Cb, Cs)

inline float lighten(float cb, float cs)
{
    return cb < cs ? cs : cb;
}

inline float darken(float cb, float cs)
{
    return cs < cb ? cs : cb;
}

inline float multiply(float cb, float cs)
{
    return cb * cs;
}

// min(1, Cb / (1 - Cs)); a black backdrop stays black, also under a white
// layer (0 / 0), and any other backdrop under white is white.
inline float colorDodge(float cb, float cs)
{
    if (cb == 0.0f)
        return 0.0f;
    const float d = 1.0f - cs;
    if (!(d > 0.0f))
        return 1.0f;
    const float q = cb / d;
    return q > 1.0f ? 1.0f : q;
}

// Linear dodge: Cb + Cs clamped to 0..1 (float colours may lie outside
// it); a NaN sum stays NaN.
inline float plus(float cb, float cs)
{
    const float s = cb + cs;
    return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
}

// Lab a and b: the chroma offsets about the neutral middle added,
// Cb + Cs - 0.5 clamped to 0..1.
inline float plusAb(float cb, float cs)
{
    const float s = (cb + cs) - 0.5f;
    return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
}

// Cb + Cs - 1 clamped to 0..1 (float colours may lie outside it); a NaN
// sum stays NaN.
inline float linearBurn(float cb, float cs)
{
    const float s = (cb + cs) - 1.0f;
    return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
}

// Cb + 2 Cs - 1 clamped to 0..1.
inline float linearLight(float cb, float cs)
{
    const float s = (cb + (cs + cs)) - 1.0f;
    return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
}

// Colour burn by 2 Cs up to one half, colour dodge by 2 Cs - 1 above. The
// layer decides the corners: white gives white and black gives black over
// any backdrop (so (0, 1) gives 1 and (1, 0) gives 0), and no branch divides
// by zero.
inline float vividLight(float cb, float cs)
{
    if (cs >= 1.0f)
        return 1.0f;
    if (cs <= 0.0f)
        return 0.0f;
    float b;
    if (cs > 0.5f) {
        const float d = 1.0f - (cs - 0.5f) * 2.0f;
        const float q = cb / d;
        b = q > 1.0f ? 1.0f : q;
    } else {
        const float q = (1.0f - cb) / (cs * 2.0f);
        b = q > 1.0f ? 0.0f : 1.0f - q;
    }
    return b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
}

// Lighten by 2 Cs - 1 above one half, darken by 2 Cs up to it, then
// bounded to 0..1 (float colours may lie outside it; +0 below, a NaN kept).
// Above one half the limit is (Cs - 0.5) doubled, exact for Cs in 0..1. The
// doubled value is taken only where it is strictly beyond Cb: a NaN Cb
// passes through, a NaN Cs gives Cb.
inline float pinLight(float cb, float cs)
{
    float b;
    if (cs > 0.5f) {
        const float h = cs - 0.5f;
        const float t = h + h;
        b = t > cb ? t : cb;
    } else {
        const float t = cs + cs;
        b = t < cb ? t : cb;
    }
    if (b < 0.0f)
        return 0.0f;
    return 1.0f < b ? 1.0f : b;
}

// 1 where Cs > 1 - Cb or Cb = 1, else 0, the comparison made on the
// single-precision 1 - Cb.
inline float hardMix(float cb, float cs)
{
    const float d = 1.0f - cb;
    if (d == 0.0f)
        return 1.0f;
    return d < cs ? 1.0f : 0.0f;
}

// Cb - Cs where Cs < Cb, else 0: a NaN colour gives 0, and so does the
// difference of two equal infinities.
inline float subtract(float cb, float cs)
{
    return cs < cb ? cb - cs : 0.0f;
}

// 1 where Cb >= Cs (a black layer included), else Cb / Cs.
inline float divide(float cb, float cs)
{
    if (cb >= cs)
        return 1.0f;
    return cb / cs;
}

// ---------------------------------------------------------------------------
// Whole premultiplied numerators
//
// Each equals, in exact arithmetic,
//   Dc (1 - Sa) + Sc (1 - Da) + Da Sa B(Cb, Cs).

// B = Cb + Cs - Cb Cs: the screen of the premultiplied colours.
inline float screenNumerator(float dc, float sc)
{
    return (dc + sc) - sc * dc;
}

// B = 1 - min(1, (1 - Cb) / Cs). P is Da Sa. Decided on the premultiplied
// colours: without a layer colour (Sc = 0) B is 1 where Dc = Da (a white or
// transparent backdrop) and 0 elsewhere; otherwise min(1, q) P is taken off a
// sum that already holds P.
inline float colorBurnNumerator(float cb, float cs, float da, float sa, float dc, float sc, float p)
{
    if (sc == 0.0f) {
        const float kept = (1.0f - sa) * dc;
        return dc == da ? kept + p : kept;
    }
    const float q = (1.0f - cb) / cs;
    const float m = 1.0f < q ? 1.0f : q;
    return ((sc * (1.0f - da) + dc * (1.0f - sa)) + p) - m * p;
}

// B = |Cb - Cs|: the two premultiplied colours less twice the smaller of
// each weighted by the other's alpha.
inline float differenceNumerator(float da, float sa, float dc, float sc)
{
    const float a = sc * da;
    const float b = dc * sa;
    const float m = b < a ? b : a;
    return (sc + dc) - 2.0f * m;
}

// B = Cb + Cs - 2 Cb Cs.
inline float exclusionNumerator(float da, float sa, float dc, float sc)
{
    const float t = (da * sc + sa * dc) - (2.0f * sc) * dc;
    return ((1.0f - da) * sc + (1.0f - sa) * dc) + t;
}

// Soft light's addend Sa Dc + T, with K = (2 Sc - Sa) Da the weight and T
// the soft-light term Sa Da (B - Cb):
//   Sa >= 2 Sc:        T = (K Cb)(1 - Cb)
//   else Da >= 4 Dc:   T = (K Cb)(((Cb - 1)(16 Cb + 4)) + 7)
//   else:              T = K (sqrt(Cb) - Cb)
// The tests are ordered: a NaN falls through to the square root. The vector
// rows test 2 Sc - Sa < 0 and 4 Dc < Da, strictly; at either boundary both
// candidates give the same term (0, or equal at Cb = 1/4).
inline float softLightAddend(float cb, float da, float sa, float dc, float sc)
{
    const float sc2 = sc + sc;
    const float k = (sc2 - sa) * da;
    float t;
    if (sa >= sc2) {
        t = (k * cb) * (1.0f - cb);
    } else if (da >= dc * 4.0f) {
        const float poly = ((cb + -1.0f) * (cb * 16.0f + 4.0f)) + 7.0f;
        t = (k * cb) * poly;
    } else {
        t = k * (std::sqrt(cb) - cb);
    }
    return sa * dc + t;
}

} // namespace Ilvex::DataStorage::CombinerTerms
