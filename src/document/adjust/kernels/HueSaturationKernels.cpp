#include "document/adjust/kernels/HueSaturationKernels.h"

#include "document/adjust/kernels/ColourKernelSupport.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::Document {

using namespace DataStorage;

namespace {

constexpr float TwoPiF = 6.2831855f;        // 2 pi in single precision
constexpr double TwoPiD = 6.283185307179586; // and in double
constexpr double PiD = 3.141592653589793;
constexpr float DegToRad = 0.017453292f;
constexpr float RadToDeg = 57.295776f;

// 0..1 with NaN as 0 (so that no sample conversion sees a NaN).
inline float clamp01(float v)
{
    return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// -1..1 with NaN as 0.
inline float clampSigned1(float v)
{
    if (std::isnan(v))
        return 0.0f;
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

// Samples to working values 0..1 and back: the integers round half away
// from zero (all values here are at least 0, so half up), float is clamped.
template <class T>
struct Sample;
template <>
struct Sample<unsigned char> {
    static float in(unsigned char v) { return float(v) / 255.0f; }
    static unsigned char out(float v)
    {
        const float x = v * 255.0f;
        return !(x > 0.0f) ? 0 : (x >= 255.0f ? 255 : (unsigned char)(int)(x + 0.5f));
    }
};
template <>
struct Sample<unsigned short> {
    static float in(unsigned short v) { return float(v) / 65535.0f; }
    static unsigned short out(float v)
    {
        const float x = v * 65535.0f;
        return !(x > 0.0f) ? 0 : (x >= 65535.0f ? 65535 : (unsigned short)(int)(x + 0.5f));
    }
};
template <>
struct Sample<float> {
    static float in(float v) { return v; }
    static float out(float v) { return clamp01(v); }
};

// A hue in radians brought into 0..2 pi by whole turns. Hues far outside
// (huge or infinite shifts read from a file) are reduced first, so the turn
// loops stay short; ordinary hues take exactly the loop.
inline float wrapHue(float hue)
{
    if (!std::isfinite(hue))
        return 0.0f;
    if (std::fabs(hue) > 64.0f * TwoPiF)
        hue = float(std::fmod(double(hue), TwoPiD));
    while (hue < 0.0f)
        hue += TwoPiF;
    while (double(hue) > TwoPiD)
        hue -= TwoPiF;
    return hue;
}

// Saturation gain: a positive change s becomes s / (1 - s), the larger
// the closer it comes to 1 (1.0000001 keeps s = 1 finite).
inline float saturationGain(float s)
{
    return s > 0.0f ? s / (1.0000001f - s) : s;
}

// powf(w, e) for a weight w in 0..1; the values of the ends (most weights
// are 0 or 1) without the call, which gives the same.
inline float weightPower(float w, float e)
{
    if (w == 1.0f || (w == 0.0f && e > 0.0f))
        return w;
    return std::pow(w, e);
}

// The 8-bit level of a working value (truncated), NaN as 0.
inline float level255(float x)
{
    if (!(x >= 0.0f))
        return 0.0f;
    return x > 1.0f ? 255.0f : float(int(x * 255.0f));
}

inline float component255(float x)
{
    return !(x >= 0.0f) ? 0.0f : (x > 1.0f ? 255.0f : x * 255.0f);
}

// Lightness change l (-1..1) of a value: toward 1 when l > 0, toward 0 below.
inline float lightnessShift(float v, float l)
{
    if (l <= 0.0f)
        return float((double(l) + 1.0) * double(v));
    return v + (1.0f - v) * l;
}

// The conversions and the range weight, inline for the pixel loops; the
// public functions below are these.
inline void rgbToHsl(float R, float G, float B, float& H, float& S, float& L)
{
    const float mn = std::min(R, std::min(G, B));
    const float mx = std::max(R, std::max(G, B));
    L = 10.0f * (mn + mx) / 51.0f;
    H = 0.0f;
    S = 0.0f;
    const float d = mx - mn;
    if (!(d > 0.0f))
        return;
    S = L < 50.0f ? 100.0f * d / (mn + mx) : 100.0f * d / (510.0f - mn - mx);
    const float r = (mx - R) * 60.0f / d + 180.0f;
    const float g = (mx - G) * 60.0f / d + 180.0f;
    const float b = (mx - B) * 60.0f / d + 180.0f;
    const bool rMax = std::fabs(R - mx) <= 1e-4f, gMax = std::fabs(G - mx) <= 1e-4f;
    if (rMax || gMax)
        H = gMax ? 120.0f + r - b : b - g;
    if (std::fabs(B - mx) <= 1e-4f)
        H = g + 240.0f - r;
    if (H < 0.0f)
        H += 360.0f;
    if (H > 360.0f)
        H -= 360.0f;
}

inline float hslChannel(float m1, float m2, float h)
{
    if (h < 0.0f)
        h += 360.0f;
    if (h > 360.0f)
        h -= 360.0f;
    float v;
    if (h < 60.0f)
        v = m1 + (m2 - m1) * h / 60.0f;
    else if (h < 180.0f)
        v = m2;
    else if (h < 240.0f)
        v = m1 + (m2 - m1) * (240.0f - h) / 60.0f;
    else
        v = m1;
    return v * 0.0255f;
}

inline void hslToRgb(float H, float S, float L, float& R, float& G, float& B)
{
    if (S == 0.0f) {
        R = G = B = L * 255.0f / 100.0f;
        return;
    }
    const float m2 = L >= 50.0f ? 100.0f * L + 100.0f * S - S * L : (S + 100.0f) * L;
    const float m1 = 200.0f * L - m2;
    R = hslChannel(m1, m2, H + 120.0f);
    G = hslChannel(m1, m2, H);
    B = hslChannel(m1, m2, H - 120.0f);
}

inline float hueRangeWeight(float h, float b0, float b1, float b2, float b3)
{
    if (b1 <= h && h <= b2)
        return 1.0f;
    if (b0 <= h && h < b1)
        return (h - b0) / (b1 - b0);
    if (b2 < h && h <= b3)
        return (h - b3) / (b2 - b3);
    const float h2 = h + TwoPiF;
    if (b1 <= h2 && h2 <= b2)
        return 1.0f;
    if (b0 <= h2 && h2 < b1)
        return (h2 - b0) / (b1 - b0);
    if (b2 < h2 && h2 <= b3)
        return (h2 - b3) / (b2 - b3);
    return 0.0f;
}

// The colour ranges a pixel function visits, in ascending order. A range
// with finite bounds has a finite weight; when its three shifts are all
// zero it adds only zeros to the sums of the range shifts (and a sum that
// starts at +0 never becomes -0), so leaving it out gives the same result.
// A processor visits only the others.
struct ActiveRanges {
    int count = 6;
    int index[6] = {0, 1, 2, 3, 4, 5};

    static ActiveRanges Of(const HueSaturationRangeSetup& p)
    {
        ActiveRanges a;
        a.count = 0;
        for (int i = 0; i < 6; ++i)
            if (!(p.shifts[i].hue == 0.0f && p.shifts[i].saturation == 0.0f && p.shifts[i].lightness == 0.0f &&
                  std::isfinite(p.bounds[i].b0) && std::isfinite(p.bounds[i].b1) && std::isfinite(p.bounds[i].b2) &&
                  std::isfinite(p.bounds[i].b3)))
                a.index[a.count++] = i;
        return a;
    }
};

void rangeRGB(const HueSaturationRangeSetup& p, const ActiveRanges& act, float r, float g, float b, float& ro,
              float& go, float& bo)
{
    // Master lightness.
    const float lm = p.master.lightness;
    if (lm > 0.0f) {
        r = r + (1.0f - r) * lm;
        g = g + (1.0f - g) * lm;
        b = b + (1.0f - b) * lm;
    } else {
        r = r + r * lm;
        g = g + g * lm;
        b = b + b * lm;
    }
    // Every sample type passes through the 8-bit levels here.
    const float R = level255(r), G = level255(g), B = level255(b);

    // HSV of the levels; ties go to Blue, then Green, then Red.
    const float mx = std::max(R, std::max(G, B));
    const float mn = std::min(R, std::min(G, B));
    const float d = mx - mn;
    float h = 0.0f, s = 0.0f;
    if (d > 0.0f) {
        if (std::fabs(B - mx) <= 0.1f)
            h = 240.0f + 60.0f * (R - G) / d;
        else if (std::fabs(G - mx) <= 0.1f)
            h = 120.0f + 60.0f * (B - R) / d;
        else
            h = 60.0f * (G - B) / d;
        if (h < 0.0f)
            h += 360.0f;
        if (h > 360.0f)
            h -= 360.0f;
        s = d / mx;
    }
    const float v = (mx / 2.55f) / 100.0f;

    const float hr = h * DegToRad;
    float w[6];
    for (int j = 0; j < act.count; ++j) {
        const HueRangeBounds& q = p.bounds[act.index[j]];
        w[j] = hueRangeWeight(hr, q.b0, q.b1, q.b2, q.b3);
    }

    // Range lightness: lightening removes saturation at constant value,
    // darkening lowers the value with the saturation and reshapes it.
    float sl = 0.0f;
    for (int j = 0; j < act.count; ++j)
        sl += w[j] * p.shifts[act.index[j]].lightness;
    sl = clampSigned1(sl);
    float s2, v2;
    if (sl >= 0.0f) {
        s2 = clamp01(s * (1.0f - sl));
        v2 = v;
    } else if (sl <= -1.0f) {
        s2 = 0.0f;
        v2 = clamp01(v - s * v);
    } else {
        const float a = -sl;
        const float x = 0.5f * s;
        const float base = 2.0f * float(double(3.0f * x * x) + (-2.0 * double(x) * double(x) * double(x)));
        const float pw = std::pow(base, 1.0f / (1.0f - 0.75f * a));
        s2 = clamp01(s - (s - pw) * a);
        v2 = clamp01(v - s * v * a);
    }

    // Back to RGB.
    float cr, cg, cb;
    if (s2 == 0.0f) {
        cr = cg = cb = v2;
    } else {
        float e = (hr * RadToDeg) / 60.0f;
        if (e >= 6.0f)
            e = 0.0f;
        const int sector = int(e);
        const float f = e - float(sector);
        const float pp = v2 * (1.0f - s2), q = v2 * (1.0f - s2 * f), t = v2 * (1.0f - s2 * (1.0f - f));
        switch (sector) {
        case 0: cr = v2, cg = t, cb = pp; break;
        case 1: cr = q, cg = v2, cb = pp; break;
        case 2: cr = pp, cg = v2, cb = t; break;
        case 3: cr = pp, cg = q, cb = v2; break;
        case 4: cr = t, cg = pp, cb = v2; break;
        default: cr = v2, cg = pp, cb = q; break;
        }
    }

    float hl, sL, ll;
    rgbToHsl(component255(cr), component255(cg), component255(cb), hl, sL, ll);

    float sh = 0.0f;
    for (int j = 0; j < act.count; ++j)
        sh += w[j] * p.shifts[act.index[j]].hue;
    float hue = wrapHue(hl * DegToRad + sh);

    float ss = 0.0f;
    for (int j = 0; j < act.count; ++j) {
        const float sat = p.shifts[act.index[j]].saturation;
        const float wi = sat > 0.0f ? weightPower(w[j], 1.05f - sat) : w[j];
        ss += sat * wi;
    }
    ss = clampSigned1(ss);
    const float g1 = saturationGain(ss);
    const float s1 = g1 * (sL / 100.0f) + sL / 100.0f;

    hue = wrapHue(hue + p.master.hue);
    const float gm = saturationGain(p.master.saturation);
    const float s3 = clamp01(gm * s1 + s1);

    float R2, G2, B2;
    hslToRgb(hue * RadToDeg, s3 * 100.0f, ll, R2, G2, B2);
    ro = clamp01(R2 / 255.0f);
    go = clamp01(G2 / 255.0f);
    bo = clamp01(B2 / 255.0f);
}


#if defined(__SSE2__)
// rangeRGB on four pixels, lane by lane the same single-precision
// operations in the same order (no lane holds a NaN where minps or maxps
// would order it differently from std::min and std::max: the levels and
// components are clamped first). Lanes whose range lightness takes the
// power, and hues that need fmod, run those steps in scalar code. Only for
// setups whose active ranges raise no saturation (weightPower).
namespace v4 {

inline __m128 sel(__m128 m, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}
inline __m128 abs(__m128 x)
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
}
inline __m128 set(float v)
{
    return _mm_set1_ps(v);
}
// clamp01: NaN and values up to 0 give 0, above 1 give 1.
inline __m128 clamp01(__m128 v)
{
    return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), set(1.0f));
}
inline __m128 clampSigned1(__m128 v)
{
    const __m128 c = sel(_mm_cmplt_ps(v, set(-1.0f)), set(-1.0f), sel(_mm_cmpgt_ps(v, set(1.0f)), set(1.0f), v));
    return _mm_and_ps(_mm_cmpord_ps(v, v), c);
}
inline __m128 saturationGain(__m128 s)
{
    return sel(_mm_cmpgt_ps(s, _mm_setzero_ps()), _mm_div_ps(s, _mm_sub_ps(set(1.0000001f), s)), s);
}
inline __m128 level255(__m128 x)
{
    const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(x, set(255.0f))));
    return _mm_and_ps(_mm_cmpge_ps(x, _mm_setzero_ps()), sel(_mm_cmpgt_ps(x, set(1.0f)), set(255.0f), t));
}
inline __m128 component255(__m128 x)
{
    return _mm_and_ps(_mm_cmpge_ps(x, _mm_setzero_ps()),
                      sel(_mm_cmpgt_ps(x, set(1.0f)), set(255.0f), _mm_mul_ps(x, set(255.0f))));
}
inline __m128 hueRangeWeight(__m128 h, const HueRangeBounds& q)
{
    const __m128 b0 = set(q.b0), b1 = set(q.b1), b2 = set(q.b2), b3 = set(q.b3), one = set(1.0f);
    const __m128 up = _mm_sub_ps(b1, b0), down = _mm_sub_ps(b2, b3);
    const __m128 h2 = _mm_add_ps(h, set(TwoPiF));
    __m128 w = _mm_setzero_ps();
    const auto step = [&](__m128 x) {
        w = sel(_mm_and_ps(_mm_cmplt_ps(b2, x), _mm_cmple_ps(x, b3)), _mm_div_ps(_mm_sub_ps(x, b3), down), w);
        w = sel(_mm_and_ps(_mm_cmple_ps(b0, x), _mm_cmplt_ps(x, b1)), _mm_div_ps(_mm_sub_ps(x, b0), up), w);
        w = sel(_mm_and_ps(_mm_cmple_ps(b1, x), _mm_cmple_ps(x, b2)), one, w);
    };
    // The later tests first, so that the first test that holds decides.
    step(h2);
    step(h);
    return w;
}
// wrapHue on four lanes: non-finite hues give 0, far ones are reduced by
// fmod in scalar code, then whole turns are added and taken off.
inline __m128 wrapHue(__m128 hue)
{
    const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(hue, hue), _mm_setzero_ps());
    hue = _mm_and_ps(finite, hue);
    if (_mm_movemask_ps(_mm_cmpgt_ps(abs(hue), set(64.0f * TwoPiF)))) {
        alignas(16) float l[4];
        _mm_store_ps(l, hue);
        for (float& x : l)
            if (std::fabs(x) > 64.0f * TwoPiF)
                x = float(std::fmod(double(x), TwoPiD));
        hue = _mm_load_ps(l);
    }
    for (__m128 m; _mm_movemask_ps(m = _mm_cmplt_ps(hue, _mm_setzero_ps()));)
        hue = _mm_add_ps(hue, _mm_and_ps(m, set(TwoPiF)));
    // double(hue) > 2 pi in double is hue >= 2 pi in single precision.
    for (__m128 m; _mm_movemask_ps(m = _mm_cmpge_ps(hue, set(TwoPiF)));)
        hue = _mm_sub_ps(hue, _mm_and_ps(m, set(TwoPiF)));
    return hue;
}
inline __m128 hslChannel(__m128 m1, __m128 m2, __m128 h)
{
    h = sel(_mm_cmplt_ps(h, _mm_setzero_ps()), _mm_add_ps(h, set(360.0f)), h);
    h = sel(_mm_cmpgt_ps(h, set(360.0f)), _mm_sub_ps(h, set(360.0f)), h);
    const __m128 dm = _mm_sub_ps(m2, m1);
    const __m128 rise = _mm_add_ps(m1, _mm_div_ps(_mm_mul_ps(dm, h), set(60.0f)));
    const __m128 fall = _mm_add_ps(m1, _mm_div_ps(_mm_mul_ps(dm, _mm_sub_ps(set(240.0f), h)), set(60.0f)));
    const __m128 v = sel(_mm_cmplt_ps(h, set(60.0f)), rise,
                         sel(_mm_cmplt_ps(h, set(180.0f)), m2, sel(_mm_cmplt_ps(h, set(240.0f)), fall, m1)));
    return _mm_mul_ps(v, set(0.0255f));
}

void rangeRGB(const HueSaturationRangeSetup& p, const ActiveRanges& act, const float* ri, const float* gi,
              const float* bi, float* ro, float* go, float* bo)
{
    const __m128 zero = _mm_setzero_ps(), one = set(1.0f);
    __m128 r = _mm_loadu_ps(ri), g = _mm_loadu_ps(gi), b = _mm_loadu_ps(bi);
    const float lm = p.master.lightness;
    const __m128 l = set(lm);
    if (lm > 0.0f) {
        r = _mm_add_ps(r, _mm_mul_ps(_mm_sub_ps(one, r), l));
        g = _mm_add_ps(g, _mm_mul_ps(_mm_sub_ps(one, g), l));
        b = _mm_add_ps(b, _mm_mul_ps(_mm_sub_ps(one, b), l));
    } else {
        r = _mm_add_ps(r, _mm_mul_ps(r, l));
        g = _mm_add_ps(g, _mm_mul_ps(g, l));
        b = _mm_add_ps(b, _mm_mul_ps(b, l));
    }
    const __m128 R = level255(r), G = level255(g), B = level255(b);
    const __m128 mx = _mm_max_ps(R, _mm_max_ps(G, B));
    const __m128 mn = _mm_min_ps(R, _mm_min_ps(G, B));
    const __m128 d = _mm_sub_ps(mx, mn);
    const __m128 chroma = _mm_cmpgt_ps(d, zero);
    const __m128 sixty = set(60.0f);
    const __m128 hB = _mm_add_ps(set(240.0f), _mm_div_ps(_mm_mul_ps(sixty, _mm_sub_ps(R, G)), d));
    const __m128 hG = _mm_add_ps(set(120.0f), _mm_div_ps(_mm_mul_ps(sixty, _mm_sub_ps(B, R)), d));
    const __m128 hR = _mm_div_ps(_mm_mul_ps(sixty, _mm_sub_ps(G, B)), d);
    __m128 h = sel(_mm_cmple_ps(abs(_mm_sub_ps(B, mx)), set(0.1f)), hB,
                   sel(_mm_cmple_ps(abs(_mm_sub_ps(G, mx)), set(0.1f)), hG, hR));
    h = sel(_mm_cmplt_ps(h, zero), _mm_add_ps(h, set(360.0f)), h);
    h = sel(_mm_cmpgt_ps(h, set(360.0f)), _mm_sub_ps(h, set(360.0f)), h);
    h = _mm_and_ps(chroma, h);
    const __m128 s = _mm_and_ps(chroma, _mm_div_ps(d, mx));
    const __m128 v = _mm_div_ps(_mm_div_ps(mx, set(2.55f)), set(100.0f));

    const __m128 hr = _mm_mul_ps(h, set(DegToRad));
    __m128 w[6];
    for (int j = 0; j < act.count; ++j)
        w[j] = hueRangeWeight(hr, p.bounds[act.index[j]]);

    __m128 sl = zero;
    for (int j = 0; j < act.count; ++j)
        sl = _mm_add_ps(sl, _mm_mul_ps(w[j], set(p.shifts[act.index[j]].lightness)));
    sl = clampSigned1(sl);
    const __m128 lighten = _mm_cmpge_ps(sl, zero), black = _mm_cmple_ps(sl, set(-1.0f));
    const __m128 darken = _mm_andnot_ps(_mm_or_ps(lighten, black), _mm_cmpeq_ps(sl, sl));
    __m128 s2 = sel(lighten, clamp01(_mm_mul_ps(s, _mm_sub_ps(one, sl))), zero);
    __m128 v2 = sel(lighten, v, clamp01(_mm_sub_ps(v, _mm_mul_ps(s, v))));
    if (const int lanes = _mm_movemask_ps(darken)) {
        const __m128 a = _mm_sub_ps(zero, sl);
        alignas(16) float sv[4], av[4], pw[4] = {};
        _mm_store_ps(sv, s);
        _mm_store_ps(av, a);
        for (int k = 0; k < 4; ++k)
            if (lanes & (1 << k)) {
                const float x = 0.5f * sv[k];
                const float base = 2.0f * float(double(3.0f * x * x) + (-2.0 * double(x) * double(x) * double(x)));
                pw[k] = std::pow(base, 1.0f / (1.0f - 0.75f * av[k]));
            }
        const __m128 sd = clamp01(_mm_sub_ps(s, _mm_mul_ps(_mm_sub_ps(s, _mm_load_ps(pw)), a)));
        const __m128 vd = clamp01(_mm_sub_ps(v, _mm_mul_ps(_mm_mul_ps(s, v), a)));
        s2 = sel(darken, sd, s2);
        v2 = sel(darken, vd, v2);
    }

    // Back to RGB.
    __m128 e = _mm_div_ps(_mm_mul_ps(hr, set(RadToDeg)), sixty);
    e = _mm_andnot_ps(_mm_cmpge_ps(e, set(6.0f)), e);
    const __m128i sector = _mm_cvttps_epi32(e);
    const __m128 f = _mm_sub_ps(e, _mm_cvtepi32_ps(sector));
    const __m128 pp = _mm_mul_ps(v2, _mm_sub_ps(one, s2));
    const __m128 q = _mm_mul_ps(v2, _mm_sub_ps(one, _mm_mul_ps(s2, f)));
    const __m128 t = _mm_mul_ps(v2, _mm_sub_ps(one, _mm_mul_ps(s2, _mm_sub_ps(one, f))));
    const auto is = [&](int k) { return _mm_castsi128_ps(_mm_cmpeq_epi32(sector, _mm_set1_epi32(k))); };
    const __m128 k0 = is(0), k1 = is(1), k2 = is(2), k3 = is(3), k4 = is(4);
    __m128 cr = sel(k0, v2, sel(k1, q, sel(_mm_or_ps(k2, k3), pp, sel(k4, t, v2))));
    __m128 cg = sel(k0, t, sel(_mm_or_ps(k1, k2), v2, sel(k3, q, pp)));
    __m128 cb = sel(_mm_or_ps(k0, k1), pp, sel(k2, t, sel(_mm_or_ps(k3, k4), v2, q)));
    const __m128 grey = _mm_cmpeq_ps(s2, zero);
    cr = sel(grey, v2, cr);
    cg = sel(grey, v2, cg);
    cb = sel(grey, v2, cb);

    // rgbToHsl of the components.
    const __m128 Rc = component255(cr), Gc = component255(cg), Bc = component255(cb);
    const __m128 mn2 = _mm_min_ps(_mm_min_ps(Gc, Bc), Rc), mx2 = _mm_max_ps(_mm_max_ps(Gc, Bc), Rc);
    const __m128 sum = _mm_add_ps(mn2, mx2);
    const __m128 ll = _mm_div_ps(_mm_mul_ps(set(10.0f), sum), set(51.0f));
    const __m128 d2 = _mm_sub_ps(mx2, mn2);
    const __m128 chroma2 = _mm_cmpgt_ps(d2, zero);
    const __m128 hundred = set(100.0f);
    const __m128 sL = _mm_and_ps(
        chroma2, sel(_mm_cmplt_ps(ll, set(50.0f)), _mm_div_ps(_mm_mul_ps(hundred, d2), sum),
                     _mm_div_ps(_mm_mul_ps(hundred, d2), _mm_sub_ps(_mm_sub_ps(set(510.0f), mn2), mx2))));
    const __m128 rr = _mm_add_ps(_mm_div_ps(_mm_mul_ps(_mm_sub_ps(mx2, Rc), sixty), d2), set(180.0f));
    const __m128 gg = _mm_add_ps(_mm_div_ps(_mm_mul_ps(_mm_sub_ps(mx2, Gc), sixty), d2), set(180.0f));
    const __m128 bb = _mm_add_ps(_mm_div_ps(_mm_mul_ps(_mm_sub_ps(mx2, Bc), sixty), d2), set(180.0f));
    const __m128 rMax = _mm_cmple_ps(abs(_mm_sub_ps(Rc, mx2)), set(1e-4f));
    const __m128 gMax = _mm_cmple_ps(abs(_mm_sub_ps(Gc, mx2)), set(1e-4f));
    const __m128 bMax = _mm_cmple_ps(abs(_mm_sub_ps(Bc, mx2)), set(1e-4f));
    __m128 hl = sel(_mm_or_ps(rMax, gMax), sel(gMax, _mm_sub_ps(_mm_add_ps(set(120.0f), rr), bb), _mm_sub_ps(bb, gg)),
                    zero);
    hl = sel(bMax, _mm_sub_ps(_mm_add_ps(gg, set(240.0f)), rr), hl);
    hl = sel(_mm_cmplt_ps(hl, zero), _mm_add_ps(hl, set(360.0f)), hl);
    hl = sel(_mm_cmpgt_ps(hl, set(360.0f)), _mm_sub_ps(hl, set(360.0f)), hl);
    hl = _mm_and_ps(chroma2, hl);

    __m128 sh = zero;
    for (int j = 0; j < act.count; ++j)
        sh = _mm_add_ps(sh, _mm_mul_ps(w[j], set(p.shifts[act.index[j]].hue)));
    __m128 hue = wrapHue(_mm_add_ps(_mm_mul_ps(hl, set(DegToRad)), sh));

    __m128 ss = zero;
    for (int j = 0; j < act.count; ++j)
        ss = _mm_add_ps(ss, _mm_mul_ps(set(p.shifts[act.index[j]].saturation), w[j]));
    ss = clampSigned1(ss);
    const __m128 g1 = saturationGain(ss);
    const __m128 sL100 = _mm_div_ps(sL, hundred);
    const __m128 s1 = _mm_add_ps(_mm_mul_ps(g1, sL100), sL100);

    hue = wrapHue(_mm_add_ps(hue, set(p.master.hue)));
    const __m128 gm = set(::Ilvex::Document::saturationGain(p.master.saturation));
    const __m128 s3 = clamp01(_mm_add_ps(_mm_mul_ps(gm, s1), s1));

    // hslToRgb.
    const __m128 H = _mm_mul_ps(hue, set(RadToDeg)), S = _mm_mul_ps(s3, hundred), L = ll;
    const __m128 m2 = sel(_mm_cmpge_ps(L, set(50.0f)),
                          _mm_sub_ps(_mm_add_ps(_mm_mul_ps(hundred, L), _mm_mul_ps(hundred, S)), _mm_mul_ps(S, L)),
                          _mm_mul_ps(_mm_add_ps(S, hundred), L));
    const __m128 m1 = _mm_sub_ps(_mm_mul_ps(set(200.0f), L), m2);
    const __m128 flat = _mm_cmpeq_ps(S, zero);
    const __m128 level = _mm_div_ps(_mm_mul_ps(L, set(255.0f)), hundred);
    const __m128 R2 = sel(flat, level, hslChannel(m1, m2, _mm_add_ps(H, set(120.0f))));
    const __m128 G2 = sel(flat, level, hslChannel(m1, m2, H));
    const __m128 B2 = sel(flat, level, hslChannel(m1, m2, _mm_sub_ps(H, set(120.0f))));
    _mm_storeu_ps(ro, clamp01(_mm_div_ps(R2, set(255.0f))));
    _mm_storeu_ps(go, clamp01(_mm_div_ps(G2, set(255.0f))));
    _mm_storeu_ps(bo, clamp01(_mm_div_ps(B2, set(255.0f))));
}

} // namespace v4
#endif

// An a/b pair from 0..1 samples to the doubled signed scale and back.
inline float abOut(float x)
{
    return x < -1.0f ? 0.0f : (x > 1.0f ? 1.0f : 0.5f * x + 0.5f);
}

void rangeLab(const HueSaturationRangeSetup& p, const ActiveRanges& act, const float* in, float* out)
{
    const float L = in[0], a = in[1], b = in[2];
    float theta = std::atan2(b - 0.5f, a - 0.5f);
    theta = float(double(theta) - 0.7853981633974483);
    if (theta < 0.0f)
        theta += TwoPiF;

    const float lm = p.master.lightness;
    const float l1 = clamp01(lm <= 0.0f ? float((double(lm) + 1.0) * double(L)) : L + (1.0f - L) * lm);

    float w[6];
    for (int j = 0; j < act.count; ++j) {
        const HueRangeBounds& q = p.bounds[act.index[j]];
        w[j] = hueRangeWeight(theta, q.b0, q.b1, q.b2, q.b3);
    }

    const float A = 2.0f * (clamp01(a) - 0.5f), B = 2.0f * (clamp01(b) - 0.5f);
    const float c0 = std::max(std::fabs(A), std::fabs(B));
    float l2 = l1;
    if (c0 >= 0.019f) {
        float sl = 0.0f;
        for (int j = 0; j < act.count; ++j)
            sl += w[j] * p.shifts[act.index[j]].lightness;
        sl = clampSigned1(sl);
        l2 = clamp01(lightnessShift(l1, sl));
    }

    float sh = 0.0f;
    for (int j = 0; j < act.count; ++j)
        sh += w[j] * p.shifts[act.index[j]].hue;
    const float cs = std::cos(sh), sn = std::sin(sh);
    float A1 = A * cs - B * sn;
    float B1 = A * sn + B * cs;

    float ss = 0.0f;
    for (int j = 0; j < act.count; ++j) {
        const float sat = p.shifts[act.index[j]].saturation;
        const float wi = sat > 0.0f ? weightPower(w[j], 1.05f - sat) : w[j];
        ss += sat * wi;
    }
    ss = clampSigned1(ss);
    const float c1 = std::min(1.0f, std::max(std::fabs(A1), std::fabs(B1)));
    const float g = ss > 0.0f ? (c1 >= 0.019f ? ss / (1.0000001f - ss) : 0.0f) : ss;
    if (c1 >= 0.001f) {
        const float k = (g * c1 + c1) / c1;
        A1 *= k;
        B1 *= k;
    }

    const float hm = p.master.hue;
    const float cm = std::cos(hm), sm = std::sin(hm);
    float A2 = A1 * cm - B1 * sm;
    float B2 = A1 * sm + B1 * cm;

    const float smv = p.master.saturation;
    const float c2 = std::max(std::fabs(A2), std::fabs(B2));
    const float gm = smv > 0.0f ? (c2 >= 0.005f ? smv / (1.0000001f - smv) : 0.0f) : smv;
    if (c2 >= 0.001f) {
        const float k = clamp01(gm * c2 + c2) / c2;
        A2 *= k;
        B2 *= k;
    }

    out[0] = l2;
    out[1] = abOut(A2);
    out[2] = abOut(B2);
}

// Colorize of an RGB colour given as 0..255 components: only the HSL
// lightness of the input counts.
void colorizeRGB255(const HueSaturationColorizeSetup& p, float r, float g, float b, float& ro, float& go,
                    float& bo)
{
    float h, s, l;
    rgbToHsl(r, g, b, h, s, l);
    const float l1 = clamp01(lightnessShift(l / 100.0f, p.lightness));
    hslToRgb(p.hue, p.saturation, l1 * 100.0f, ro, go, bo);
}

} // namespace

HueSaturationModelSpace HueSaturationSpaceOf(unsigned colorMask)
{
    switch (colorMask & 0x1ffeu) {
    case 0x1cu: return HueSaturationModelSpace::RGB;
    case 0x1e0u: return HueSaturationModelSpace::CMYK;
    case 0xe00u: return HueSaturationModelSpace::Lab;
    default: return HueSaturationModelSpace::Unknown;
    }
}

void RGBtoHSL(float r, float g, float b, float& h, float& s, float& l)
{
    rgbToHsl(r, g, b, h, s, l);
}

void HSLtoRGB(float h, float s, float l, float& r, float& g, float& b)
{
    hslToRgb(h, s, l, r, g, b);
}

float HueRangeWeight(float h, float b0, float b1, float b2, float b3)
{
    return hueRangeWeight(h, b0, b1, b2, b3);
}

HueRangeBounds HueRangeBounds::FromStored(float pH0, float pH1, float pH2, float pH3)
{
    HueRangeBounds r;
    const float stored[4] = {pH0, pH1, pH2, pH3};
    for (float v : stored) {
        if (!std::isfinite(v)) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            r.b0 = r.b1 = r.b2 = r.b3 = nan;
            return r;
        }
    }
    // The first bound into 0..2 pi (stored bounds lie within -pi..pi, so this
    // only moves bounds read from elsewhere).
    double first = double(pH0) + PiD;
    if (first < 0.0 || first > TwoPiD)
        first -= std::floor(first / TwoPiD) * TwoPiD;
    float out[4];
    out[0] = float(first);
    for (int k = 1; k < 4; ++k) {
        const double moved = double(stored[k]) + PiD;
        // Whole turns that lift this bound to its predecessor (one for the
        // upper bounds of a range crossing the red point); the sum is one
        // double expression, as the plain move.
        double turns = 0.0;
        if (float(moved) < out[k - 1])
            turns = std::ceil((double(out[k - 1]) - moved) / TwoPiD);
        float v = float(moved + turns * TwoPiD);
        while (v < out[k - 1])
            v = float(moved + (turns += 1.0) * TwoPiD);
        out[k] = v;
    }
    // A range wider than one turn is cut below its first bound one turn on.
    const float cap = std::nextafter(float(double(out[0]) + TwoPiD), 0.0f);
    for (int k = 1; k < 4; ++k)
        if (out[k] > cap)
            out[k] = cap;
    r.b0 = out[0];
    r.b1 = out[1];
    r.b2 = out[2];
    r.b3 = out[3];
    return r;
}

namespace {

void rangePixel(HueSaturationModelSpace space, const HueSaturationRangeSetup& setup, const ActiveRanges& act,
                const float* in, float* out)
{
    switch (space) {
    case HueSaturationModelSpace::RGB:
        rangeRGB(setup, act, in[0], in[1], in[2], out[0], out[1], out[2]);
        break;
    case HueSaturationModelSpace::CMYK: {
        float r, g, b;
        rangeRGB(setup, act, 1.0f - in[0], 1.0f - in[1], 1.0f - in[2], r, g, b);
        out[0] = 1.0f - r;
        out[1] = 1.0f - g;
        out[2] = 1.0f - b;
        out[3] = in[3];
        break;
    }
    case HueSaturationModelSpace::Lab:
        rangeLab(setup, act, in, out);
        break;
    case HueSaturationModelSpace::Unknown:
        break;
    }
}

} // namespace

void HueSaturationRangePixel(HueSaturationModelSpace space, const HueSaturationRangeSetup& setup, const float* in,
                             float* out)
{
    rangePixel(space, setup, ActiveRanges(), in, out);
}

void HueSaturationColorizePixel(HueSaturationModelSpace space, const HueSaturationColorizeSetup& setup,
                                const float* in, float* out)
{
    switch (space) {
    case HueSaturationModelSpace::RGB: {
        float r, g, b;
        colorizeRGB255(setup, in[0] * 255.0f, in[1] * 255.0f, in[2] * 255.0f, r, g, b);
        out[0] = r / 255.0f;
        out[1] = g / 255.0f;
        out[2] = b / 255.0f;
        break;
    }
    case HueSaturationModelSpace::CMYK: {
        const float k = in[3];
        const float r0 = (1.0f - (in[0] * (1.0f - k) + k)) * 255.0f;
        const float g0 = (1.0f - (in[1] * (1.0f - k) + k)) * 255.0f;
        const float b0 = (1.0f - (in[2] * (1.0f - k) + k)) * 255.0f;
        float r, g, b;
        colorizeRGB255(setup, r0, g0, b0, r, g, b);
        const float c = std::min(1.0f, 1.0f - r / 255.0f);
        const float m = 1.0f - g / 255.0f;
        const float y = 1.0f - b / 255.0f;
        const float k2 = std::min(c, std::min(m, y));
        if (k2 != 1.0f) {
            out[0] = (c - k2) / (1.0f - k2);
            out[1] = (m - k2) / (1.0f - k2);
            out[2] = (y - k2) / (1.0f - k2);
        } else {
            out[0] = out[1] = out[2] = 0.0f;
        }
        out[3] = k2;
        break;
    }
    case HueSaturationModelSpace::Lab: {
        const float theta = float(double(setup.hue) * PiD / 180.0 + PiD / 4.0);
        const float c = setup.saturation / 100.0f * 0.8f;
        const float sn = std::sin(theta), cs = std::cos(theta);
        const float t = c / std::max(std::fabs(sn), std::fabs(cs));
        out[0] = clamp01(lightnessShift(in[0], setup.lightness));
        out[1] = clamp01(0.5f + 0.5f * t * cs);
        out[2] = clamp01(0.5f + 0.5f * t * sn);
        break;
    }
    case HueSaturationModelSpace::Unknown:
        break;
    }
}

namespace {

// Channel ids a processor reads and writes, in order.
int processorChannels(HueSaturationModelSpace space, bool colorize, ChannelId* ids)
{
    switch (space) {
    case HueSaturationModelSpace::RGB:
        ids[0] = ChannelId_Red, ids[1] = ChannelId_Green, ids[2] = ChannelId_Blue;
        return 3;
    case HueSaturationModelSpace::CMYK:
        ids[0] = ChannelId_Cyan, ids[1] = ChannelId_Magenta, ids[2] = ChannelId_Yellow, ids[3] = ChannelId_Black;
        return colorize ? 4 : 3;
    case HueSaturationModelSpace::Lab:
        ids[0] = ChannelId_L, ids[1] = ChannelId_A, ids[2] = ChannelId_B;
        return 3;
    case HueSaturationModelSpace::Unknown:
        break;
    }
    return 0;
}

// Sample<T>::in and Sample<T>::out on four samples (SSE2: the same
// divisions, products and clamps lane by lane).
template <class T>
inline void in4(const T* p, float* v)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>) {
        _mm_store_ps(v, _mm_loadu_ps(p));
    } else {
        const __m128i zero = _mm_setzero_si128();
        __m128i x;
        if constexpr (std::is_same_v<T, unsigned char>) {
            std::int32_t w;
            std::memcpy(&w, p, 4);
            x = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(w), zero), zero);
        } else {
            x = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        }
        constexpr float full = std::is_same_v<T, unsigned char> ? 255.0f : 65535.0f;
        _mm_store_ps(v, _mm_div_ps(_mm_cvtepi32_ps(x), _mm_set1_ps(full)));
    }
#else
    for (int j = 0; j < 4; ++j)
        v[j] = Sample<T>::in(p[j]);
#endif
}

template <class T>
inline void out4(const float* v, T* p)
{
#if defined(__SSE2__)
    const __m128 y = _mm_load_ps(v);
    if constexpr (std::is_same_v<T, float>) {
        _mm_storeu_ps(p, _mm_min_ps(_mm_max_ps(y, _mm_setzero_ps()), _mm_set1_ps(1.0f)));
    } else {
        constexpr float full = std::is_same_v<T, unsigned char> ? 255.0f : 65535.0f;
        const __m128 x = _mm_mul_ps(y, _mm_set1_ps(full));
        const __m128i r = _mm_cvttps_epi32(_mm_add_ps(x, _mm_set1_ps(0.5f)));
        const __m128i top = _mm_castps_si128(_mm_cmpge_ps(x, _mm_set1_ps(full)));
        const __m128i q = _mm_or_si128(_mm_and_si128(top, _mm_set1_epi32(int(full))), _mm_andnot_si128(top, r));
        const __m128i z = _mm_and_si128(_mm_castps_si128(_mm_cmpgt_ps(x, _mm_setzero_ps())), q);
        alignas(16) std::int32_t l[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(l), z);
        for (int j = 0; j < 4; ++j)
            p[j] = T(l[j]);
    }
#else
    for (int j = 0; j < 4; ++j)
        p[j] = Sample<T>::out(v[j]);
#endif
}

// Runs pixel(in, out) over every pixel of rect: reads the channels of the
// working plane, writes those of the output plane; with a group function,
// group(in[channel][4], out[3][4]) takes runs of four pixels that write
// three channels. CMYK range mode reads
// Black without writing it (the pixel function passes it through).
template <class T, class PixelFn, class GroupFn = std::nullptr_t>
bool runProcessor(const PixelPlane& work, PixelPlane& out, HueSaturationModelSpace space, bool colorize,
                  const IRect& rect, ProgressData* progress, std::vector<IRect>& done, PixelFn pixel,
                  GroupFn group = nullptr)
{
    ChannelId ids[4];
    const int n = processorChannels(space, colorize, ids);
    if (n == 0)
        return true;
    const int nIn = space == HueSaturationModelSpace::CMYK ? 4 : 3;
    for (int k = 0; k < nIn; ++k)
        if (!work.channel(ids[k]) || !out.hasChannel(ids[k]) || work.channel(ids[k])->type() != out.channelType(ids[k]))
            return true;
    AdjustKernels::TileCursors<T> cursors(work, out, ids, nIn, n);
    return AdjustKernels::WalkRect(rect, work.size(), progress, done, [&](const AdjustKernels::TileSpan& span) {
        cursors.switchTo(span.tile);
        const T* const* src = cursors.in;
        T* const* dst = cursors.out;
        const auto one = [&](int i) {
            float vin[4], vout[4];
            for (int k = 0; k < nIn; ++k)
                vin[k] = Sample<T>::in(src[k][i]);
            pixel(vin, vout);
            for (int k = 0; k < n; ++k)
                dst[k][i] = Sample<T>::out(vout[k]);
        };
        // Runs of samples: four pixels at a time through the group
        // function when there is one, the rest one by one.
        const auto run = [&](int first, int last) {
            if constexpr (!std::is_same_v<GroupFn, std::nullptr_t>) {
                for (; first + 4 <= last; first += 4) {
                    alignas(16) float vin[4][4], vout[3][4];
                    for (int k = 0; k < nIn; ++k)
                        in4(src[k] + first, vin[k]);
                    group(vin, vout);
                    for (int k = 0; k < 3; ++k)
                        out4(vout[k], dst[k] + first);
                }
            }
            AdjustKernels::ForEachIndex(first, last, one);
        };
        if (span.wholeRows()) {
            run(span.part.top * TileSize, span.part.bottom * TileSize);
            return;
        }
        for (int y = span.part.top; y < span.part.bottom; ++y)
            run(y * TileSize + span.part.left, y * TileSize + span.part.right);
    });
}

} // namespace

template <class T>
HueSaturationProcessing<T>::HueSaturationProcessing(const PixelPlane& work, PixelPlane& out,
                                                    const HueSaturationRangeSetup& setup)
    : work_(work), out_(out), space_(HueSaturationSpaceOf(work.channelMask(0x1ffeu))), setup_(setup)
{
}

template <class T>
bool HueSaturationProcessing<T>::ProcessRect(const IRect& rect, ProgressData* progress)
{
    const HueSaturationRangeSetup& setup = setup_;
    const HueSaturationModelSpace space = space_;
    const ActiveRanges act = ActiveRanges::Of(setup);
    const auto pixel = [&](const float* in, float* o) { rangePixel(space, setup, act, in, o); };
#if defined(__SSE2__)
    // RGB and CMYK four pixels at a time, unless a range raises the
    // saturation (its weight power stays scalar).
    bool vector = space == HueSaturationModelSpace::RGB || space == HueSaturationModelSpace::CMYK;
    for (int j = 0; j < act.count; ++j)
        vector = vector && !(setup.shifts[act.index[j]].saturation > 0.0f);
    if (vector) {
        const bool cmyk = space == HueSaturationModelSpace::CMYK;
        return runProcessor<T>(work_, out_, space_, false, rect, progress, done_, pixel,
                               [&](const float (*in)[4], float (*o)[4]) {
                                   if (!cmyk) {
                                       v4::rangeRGB(setup, act, in[0], in[1], in[2], o[0], o[1], o[2]);
                                       return;
                                   }
                                   float c[3][4];
                                   for (int k = 0; k < 3; ++k)
                                       for (int j = 0; j < 4; ++j)
                                           c[k][j] = 1.0f - in[k][j];
                                   v4::rangeRGB(setup, act, c[0], c[1], c[2], o[0], o[1], o[2]);
                                   for (int k = 0; k < 3; ++k)
                                       for (int j = 0; j < 4; ++j)
                                           o[k][j] = 1.0f - o[k][j];
                               });
    }
#endif
    return runProcessor<T>(work_, out_, space_, false, rect, progress, done_, pixel);
}

template <class T>
HueSaturationColorizeProcessing<T>::HueSaturationColorizeProcessing(const PixelPlane& work, PixelPlane& out,
                                                                    const HueSaturationColorizeSetup& setup)
    : work_(work), out_(out), space_(HueSaturationSpaceOf(work.channelMask(0x1ffeu))), setup_(setup)
{
}

template <class T>
bool HueSaturationColorizeProcessing<T>::ProcessRect(const IRect& rect, ProgressData* progress)
{
    const HueSaturationColorizeSetup& setup = setup_;
    const HueSaturationModelSpace space = space_;
    return runProcessor<T>(work_, out_, space_, true, rect, progress, done_, [&](const float* in, float* o) {
        HueSaturationColorizePixel(space, setup, in, o);
    });
}

template class HueSaturationProcessing<unsigned char>;
template class HueSaturationProcessing<unsigned short>;
template class HueSaturationProcessing<float>;
template class HueSaturationColorizeProcessing<unsigned char>;
template class HueSaturationColorizeProcessing<unsigned short>;
template class HueSaturationColorizeProcessing<float>;

} // namespace Ilvex::Document
