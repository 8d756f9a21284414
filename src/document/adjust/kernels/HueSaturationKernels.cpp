#include "document/adjust/kernels/HueSaturationKernels.h"

#include "document/adjust/kernels/ColourKernelSupport.h"
#include "document/adjust/kernels/SampleFractions.h"
#include "document/adjust/kernels/WideAdjustRows.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <atomic>
#include <immintrin.h>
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


// The vector rows take up to this many pixels at a time (four tile rows:
// the darkening lanes that wait for the power lanes pack the fuller).
constexpr int RowBlock = 256;

#if defined(__SSE2__)
// A divisor c known in advance, with hi = 1 / c rounded toward zero and lo
// = 1 / c - hi rounded: the fused lanes divide by it as x hi + x lo with one
// rounding (a product and a fused product-sum in place of a division, which
// keeps the divider busy for several times as long). For the divisors below
// that is x / c bit for bit for zeros, infinities, NaN and every x of
// magnitude 2^-100 and more (255: 2^-110; 65535, which divides only the
// 16-bit samples: 2^-94), checked over all 2^32 floats once. The tests check
// one binade whole, which with the exact scaling by powers of two stands
// for the normal range, and a stride of the rest. Some smaller x, whose x lo
// is no longer a normal float, round otherwise; the rows keep them away. hi
// below 1 / c makes lo positive: x hi + x lo of -0 is then -0, of an
// infinity no NaN.
struct ConstantDivisor {
    float c, hi, lo;
    constexpr explicit ConstantDivisor(float v) : c(v), hi(float(1.0 / double(v))), lo(0.0f)
    {
        const double inverse = 1.0 / double(v);
        if (double(hi) > inverse)
            hi = std::bit_cast<float>(std::bit_cast<std::uint32_t>(hi) - 1u);
        lo = float(inverse - double(hi));
    }
};
constexpr ConstantDivisor By2_55(2.55f), By51(51.0f), By60(60.0f), By100(100.0f), By255(255.0f),
    By65535(65535.0f);
constexpr const ConstantDivisor* RowDivisors[] = {&By2_55, &By51, &By60, &By100, &By255, &By65535};

// The power of the range darkening for every pair of the 8-bit levels'
// maximum mx and spread d (the saturation is d / mx), one table per
// darkening amount a: the value the lane would compute, made by the same
// expression. The amounts are those of the active ranges darkening on their
// own (weight 1); a lane with another amount takes the power lanes.
struct DarkenPowers {
    int count = 0;
    float amount[6] = {};
    std::vector<float> table[6];

    static int index(int mx, int d) { return mx * 256 + d; }
    static float power(float s, float a)
    {
        const float x = 0.5f * s;
        const float base = 2.0f * float(double(3.0f * x * x) + (-2.0 * double(x) * double(x) * double(x)));
        return std::pow(base, 1.0f / (1.0f - 0.75f * a));
    }
    const float* of(float a) const
    {
        for (int t = 0; t < count; ++t)
            if (amount[t] == a)
                return table[t].data();
        return nullptr;
    }

    static DarkenPowers Of(const HueSaturationRangeSetup& p, const ActiveRanges& act)
    {
        DarkenPowers powers;
        for (int j = 0; j < act.count; ++j) {
            const float sl = clampSigned1(p.shifts[act.index[j]].lightness);
            if (!(sl < 0.0f && sl > -1.0f))
                continue;
            const float a = 0.0f - sl; // as the lanes take it
            if (powers.of(a))
                continue;
            std::vector<float>& t = powers.table[powers.count];
            t.assign(256 * 256, 0.0f);
            for (int mx = 0; mx < 256; ++mx)
                for (int d = 0; d <= mx; ++d)
                    t[size_t(index(mx, d))] = power(d > 0 ? float(d) / float(mx) : 0.0f, a);
            powers.amount[powers.count++] = a;
        }
        return powers;
    }
};

namespace v4 {

#include "document/adjust/kernels/LaneOps4.inc"
#include "document/adjust/kernels/PowerLanes.inc"
#include "document/adjust/kernels/HueSaturationRangeRows.inc"
#undef WIDE
#undef WIDE_INLINE

} // namespace v4

// Eight lanes with AVX2 and FMA instructions, for processors that have
// them: the float lanes unfused like the pixel body but for the quotients by
// constants (quotient), the powers' double approximations fused.
namespace v8 {

#define LANE_OPS_FUSED
#include "document/adjust/kernels/LaneOps8.inc"
#undef LANE_OPS_FUSED
#include "document/adjust/kernels/PowerLanes.inc"
#include "document/adjust/kernels/HueSaturationRangeRows.inc"

// Sample<T>::in and Sample<T>::out of 8-bit and 16-bit samples as in4 and
// out4 take them, eight at a time (count a multiple of eight): the same
// quotients, products and clamps lane by lane.
template <class T>
WIDE void fractionsRow(const T* p, float* v, int count)
{
    constexpr float full = std::is_same_v<T, unsigned char> ? 255.0f : 65535.0f;
    constexpr ConstantDivisor by(full);
    for (int j = 0; j < count; j += 8) {
        __m256i x;
        if constexpr (std::is_same_v<T, unsigned char>)
            x = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + j)));
        else
            x = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j)));
        // 1 .. full are far above the smallest x quotient takes.
        store(v + j, quotient(cvt(x), full, by.hi, by.lo));
    }
}

template <class T>
WIDE void samplesRow(const float* v, T* p, int count)
{
    constexpr float full = std::is_same_v<T, unsigned char> ? 255.0f : 65535.0f;
    for (int j = 0; j < count; j += 8) {
        const VF x = mul(load(v + j), set(full));
        const VI r = cvtt(add(x, set(0.5f)));
        const VI top = ibits(ge(x, set(full)));
        const VI q = _mm256_or_si256(_mm256_and_si256(top, iset(int(full))), _mm256_andnot_si256(top, r));
        const VI z = _mm256_and_si256(ibits(gt(x, set(0.0f))), q);
        // Every lane lies within 0 .. full: the packs keep the values.
        const __m128i lo = _mm256_castsi256_si128(z), hi = _mm256_extracti128_si256(z, 1);
        if constexpr (std::is_same_v<T, unsigned char>)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + j), _mm_packus_epi16(_mm_packs_epi32(lo, hi), lo));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + j), _mm_packus_epi32(lo, hi));
    }
}

// x / c by quotient, eight at a time (count a multiple of eight), for the
// tests.
WIDE void quotientsRow(const ConstantDivisor& c, const float* x, float* q, int count)
{
    for (int j = 0; j < count; j += 8)
        store(q + j, quotient(load(x + j), c.c, c.hi, c.lo));
}

#undef WIDE
#undef WIDE_INLINE

} // namespace v8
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
    _mm_store_ps(v, AdjustKernels::LoadFractions4(p));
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
        // Every lane lies within 0 .. full: the packs keep the values.
        if constexpr (std::is_same_v<T, unsigned char>) {
            const std::int32_t w = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(z, z), z));
            std::memcpy(p, &w, 4);
        } else {
            // packs saturates signed: shift to signed and back.
            const __m128i b = _mm_sub_epi32(z, _mm_set1_epi32(32768));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                             _mm_xor_si128(_mm_packs_epi32(b, b), _mm_set1_epi16(std::int16_t(-32768))));
        }
    }
#else
    for (int j = 0; j < 4; ++j)
        p[j] = Sample<T>::out(v[j]);
#endif
}

// Runs pixel(in, out) over every pixel of rect: reads the channels of the
// working plane, writes those of the output plane; with a group function,
// group(in[channel], out[3], count) takes runs of count pixels (a multiple
// of group.width, four or eight, at most RowBlock) as working values that
// write three channels, giving values in 0..1. CMYK range mode reads Black
// without writing it (the pixel function passes it through).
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
        // Every written channel gets every sample of the part.
        cursors.switchTo(span.tile, &span.part);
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
                const int width = group.width;
                while (first + width <= last) {
                    const int count = std::min(RowBlock, (last - first) / width * width);
                    if constexpr (std::is_same_v<T, float>) {
                        // Float samples are the working values, and the
                        // group's results lie in 0..1 already (out4 would
                        // keep them): the group reads and writes the tiles.
                        const float* in[4] = {src[0] + first, src[1] + first, src[2] + first,
                                              nIn > 3 ? src[3] + first : nullptr};
                        float* const o[3] = {dst[0] + first, dst[1] + first, dst[2] + first};
                        group(in, o, count);
                    } else {
                        alignas(32) float vin[4][RowBlock], vout[3][RowBlock];
                        // Eight-lane rows convert eight samples at a time too.
                        const bool wide = width == 8;
                        for (int k = 0; k < nIn; ++k) {
#if defined(__SSE2__)
                            if (wide) {
                                v8::fractionsRow(src[k] + first, vin[k], count);
                                continue;
                            }
#endif
                            for (int j = 0; j < count; j += 4)
                                in4(src[k] + first + j, vin[k] + j);
                        }
                        const float* in[4] = {vin[0], vin[1], vin[2], vin[3]};
                        float* const o[3] = {vout[0], vout[1], vout[2]};
                        group(in, o, count);
                        for (int k = 0; k < 3; ++k) {
#if defined(__SSE2__)
                            if (wide) {
                                v8::samplesRow(vout[k], dst[k] + first, count);
                                continue;
                            }
#endif
                            for (int j = 0; j < count; j += 4)
                                out4(vout[k] + j, dst[k] + first + j);
                        }
                    }
                    first += count;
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
        const bool wide = AdjustKernels::WideFusedRowsAllowed();
        // The darkening powers of a large rectangle from tables (about 33000
        // powers to make per darkening range).
        const DarkenPowers powers = std::int64_t(rect.width()) * rect.height() >= 512 * 512
                                        ? DarkenPowers::Of(setup, act)
                                        : DarkenPowers();
        const DarkenPowers* const table = powers.count > 0 ? &powers : nullptr;
        const auto rows = [&](const float* const* in, float* const* o, int count) {
            const float* c[3] = {in[0], in[1], in[2]};
            alignas(32) float inks[3][RowBlock];
            if (cmyk) {
                for (int k = 0; k < 3; ++k) {
                    for (int j = 0; j < count; ++j)
                        inks[k][j] = 1.0f - in[k][j];
                    c[k] = inks[k];
                }
            }
            if (wide)
                v8::rangeRGB(setup, act, table, c[0], c[1], c[2], o[0], o[1], o[2], count);
            else
                v4::rangeRGB(setup, act, table, c[0], c[1], c[2], o[0], o[1], o[2], count);
            if (cmyk)
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < count; ++j)
                        o[k][j] = 1.0f - o[k][j];
        };
        struct Group {
            int width;
            const decltype(rows)& f;
            void operator()(const float* const* in, float* const* o, int count) const { f(in, o, count); }
        };
        return runProcessor<T>(work_, out_, space_, false, rect, progress, done_, pixel, Group{wide ? 8 : 4, rows});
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

int Testing::HueSaturationRowDivisors(float* divisors)
{
#if defined(__SSE2__)
    int count = 0;
    for (const ConstantDivisor* c : RowDivisors)
        divisors[count++] = c->c;
    return count;
#else
    (void)divisors;
    return 0;
#endif
}

void Testing::HueSaturationRowQuotients(int k, const float* x, float* q, int n)
{
#if defined(__SSE2__)
    const ConstantDivisor& c = *RowDivisors[k];
    if (AdjustKernels::WideFusedRowsAllowed()) {
        v8::quotientsRow(c, x, q, n);
        return;
    }
    for (int j = 0; j < n; ++j)
        q[j] = x[j] / c.c;
#else
    (void)k, (void)x, (void)q, (void)n;
#endif
}

template class HueSaturationProcessing<unsigned char>;
template class HueSaturationProcessing<unsigned short>;
template class HueSaturationProcessing<float>;
template class HueSaturationColorizeProcessing<unsigned char>;
template class HueSaturationColorizeProcessing<unsigned short>;
template class HueSaturationColorizeProcessing<float>;

} // namespace Ilvex::Document
