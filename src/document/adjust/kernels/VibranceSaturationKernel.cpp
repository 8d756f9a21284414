#include "document/adjust/kernels/VibranceSaturationKernel.h"

#include "document/adjust/kernels/AdjustRegionWalk.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::Document {

namespace {

// Clamps that keep a NaN (the comparisons are false for it), so that a NaN
// sample stays visible instead of turning into a plausible colour.
inline float clampKeepNaN(float x, float lo, float hi)
{
    return x < lo ? lo : (hi < x ? hi : x);
}

// The hue weight of h = H / 6: c1 at red, 0 at h = 0.165, c2 from 0.3 to
// 0.5, 1 at 0.67 and back to c1 by 0.85. Each sector includes its lower
// bound.
inline float hueWeight(float h, float c1, float c2)
{
    if (h >= 0.0f && h < 0.165f) {
        const float q = h / 0.165f;
        const float u = q * q;
        return c1 * (1.0f - u);
    }
    if (h >= 0.165f && h < 0.3f) {
        const float u = (h - 0.165f) / 0.135f;
        return u * c2;
    }
    if (h >= 0.3f && h < 0.5f)
        return c2;
    if (h >= 0.5f && h < 0.67f) {
        const float u = (h - 0.5f) / 0.17000002f;
        return c2 * (1.0f - u) + u;
    }
    if (h >= 0.67f && h < 0.85f) {
        const float u = (h - 0.67f) / 0.18f;
        const float u2 = 3.0f * u * u - 2.0f * u * u * u;
        return u2 * c1 + (1.0f - u2);
    }
    return c1;
}

} // namespace

tVibranceSaturationKernel::Constants tVibranceSaturationKernel::MakeConstants(double vibrance, double saturation)
{
    Constants c;
    c.v = float(vibrance / 100.0);
    c.s = float(saturation / 100.0);
    c.k = 1.0f - std::sqrt(std::fabs(1.0f - c.v));
    c.a = std::sqrt(std::fabs(c.v));
    c.absS = std::fabs(c.s);
    c.s2 = c.s * c.s;
    return c;
}


#if defined(__SSE2__)
// ProcessPixel on four pixels, lane by lane the same single-precision
// operations in the same order, the powers libm's powf called lane by lane.
// A group holding a NaN or an infinity is left to the scalar body. Returns
// the first sample not done.
namespace {
namespace rows {

inline __m128 sel(__m128 m, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}
inline __m128 set(float v)
{
    return _mm_set1_ps(v);
}
inline __m128 fabs4(__m128 x)
{
    return _mm_andnot_ps(set(-0.0f), x);
}
// clampKeepNaN: x < lo gives lo, then hi < x gives hi.
inline __m128 clampKeepNaN(__m128 x, float lo, float hi)
{
    return sel(_mm_cmplt_ps(x, set(lo)), set(lo), sel(_mm_cmplt_ps(set(hi), x), set(hi), x));
}
// powf lane by lane.
inline __m128 pow4(__m128 x, __m128 y)
{
    alignas(16) float a[4], b[4];
    _mm_store_ps(a, x);
    _mm_store_ps(b, y);
    for (int k = 0; k < 4; ++k)
        a[k] = std::pow(a[k], b[k]);
    return _mm_load_ps(a);
}
// The cubic x - 2 x^2 + x^3 as the scalar body writes it.
inline __m128 cubic(__m128 x)
{
    return _mm_add_ps(_mm_sub_ps(x, _mm_mul_ps(_mm_mul_ps(set(2.0f), x), x)), _mm_mul_ps(_mm_mul_ps(x, x), x));
}

inline __m128 hueWeight(__m128 h, __m128 c1, __m128 c2)
{
    const __m128 one = set(1.0f);
    const auto in = [&](float lo, float hi) { return _mm_and_ps(_mm_cmpge_ps(h, set(lo)), _mm_cmplt_ps(h, set(hi))); };
    const __m128 q = _mm_div_ps(h, set(0.165f));
    const __m128 w0 = _mm_mul_ps(c1, _mm_sub_ps(one, _mm_mul_ps(q, q)));
    const __m128 w1 = _mm_mul_ps(_mm_div_ps(_mm_sub_ps(h, set(0.165f)), set(0.135f)), c2);
    const __m128 u3 = _mm_div_ps(_mm_sub_ps(h, set(0.5f)), set(0.17000002f));
    const __m128 w3 = _mm_add_ps(_mm_mul_ps(c2, _mm_sub_ps(one, u3)), u3);
    const __m128 u4 = _mm_div_ps(_mm_sub_ps(h, set(0.67f)), set(0.18f));
    const __m128 u42 = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(set(3.0f), u4), u4),
                                  _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(set(2.0f), u4), u4), u4));
    const __m128 w4 = _mm_add_ps(_mm_mul_ps(u42, c1), _mm_sub_ps(one, u42));
    __m128 w = c1;
    w = sel(in(0.67f, 0.85f), w4, w);
    w = sel(in(0.5f, 0.67f), w3, w);
    w = sel(in(0.3f, 0.5f), c2, w);
    w = sel(in(0.165f, 0.3f), w1, w);
    return sel(in(0.0f, 0.165f), w0, w);
}

inline int pixels(const tVibranceSaturationKernel::Constants& c, const float* inR, const float* inG,
                  const float* inB, float* outR, float* outG, float* outB, int first, int last)
{
    const __m128 zero = _mm_setzero_ps(), one = set(1.0f);
    int i = first;
    for (; i + 4 <= last; i += 4) {
        const __m128 R = _mm_loadu_ps(inR + i), G = _mm_loadu_ps(inG + i), B = _mm_loadu_ps(inB + i);
        const __m128 finite = _mm_and_ps(
            _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(R, R), zero), _mm_cmpeq_ps(_mm_sub_ps(G, G), zero)),
            _mm_cmpeq_ps(_mm_sub_ps(B, B), zero));
        if (_mm_movemask_ps(finite) != 0xf)
            return i;
        // std::max(a, b) is maxps(b, a) and std::min(a, b) minps(b, a),
        // signed zeros included.
        const __m128 M = _mm_max_ps(B, _mm_max_ps(G, R));
        const __m128 m = _mm_min_ps(B, _mm_min_ps(G, R));
        const __m128 D = _mm_sub_ps(M, m);
        const __m128 hR = sel(_mm_cmplt_ps(G, B), _mm_add_ps(_mm_div_ps(_mm_sub_ps(G, B), D), set(6.0f)),
                              _mm_div_ps(_mm_sub_ps(G, B), D));
        const __m128 hG = _mm_add_ps(_mm_div_ps(_mm_sub_ps(B, R), D), set(2.0f));
        const __m128 hB = _mm_add_ps(_mm_div_ps(_mm_sub_ps(R, G), D), set(4.0f));
        __m128 H = sel(_mm_cmpeq_ps(M, R), hR, sel(_mm_cmpeq_ps(M, G), hG, _mm_and_ps(_mm_cmpeq_ps(M, B), hB)));
        H = _mm_andnot_ps(_mm_cmpeq_ps(D, zero), H);
        const __m128 S = _mm_andnot_ps(_mm_cmpeq_ps(M, zero), _mm_sub_ps(one, _mm_div_ps(m, M)));
        const __m128 V = M;

        __m128 S1;
        if (c.v >= 0.0f) {
            const __m128 a1 = fabs4(_mm_sub_ps(H, one)), a7 = fabs4(_mm_sub_ps(H, set(7.0f)));
            const __m128 d = sel(_mm_cmplt_ps(a7, a1), a7, a1); // std::min(a1, a7)
            const __m128 d3 = _mm_div_ps(d, set(3.0f));
            const __m128 base = _mm_sub_ps(one, S);
            const __m128 curve = _mm_add_ps(_mm_mul_ps(d3, _mm_sub_ps(one, pow4(base, set(2.5f)))),
                                            _mm_mul_ps(_mm_sub_ps(one, d3), _mm_sub_ps(one, pow4(base, set(1.5f)))));
            S1 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, set(c.k)), S), _mm_mul_ps(set(c.k), curve));
        } else {
            const __m128 a = set(c.a);
            const __m128 e = pow4(cubic(S), set(0.5f));
            const __m128 smooth = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(set(3.0f), S), S),
                                             _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(set(2.0f), S), S), S));
            const __m128 inner = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, a), _mm_add_ps(S, _mm_mul_ps(e, S))),
                                            _mm_mul_ps(a, smooth));
            S1 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, a), S), _mm_mul_ps(_mm_mul_ps(set(0.5f), a), inner));
        }

        const __m128 h = _mm_div_ps(H, set(6.0f));
        __m128 S2;
        if (c.s >= 0.0f) {
            const float c1 = 0.4f - 0.09f * c.s2, c2 = 0.12f - 0.04f * c.s2;
            const __m128 w = hueWeight(h, set(c1), set(c2));
            const __m128 P = pow4(cubic(S1), set(1.2f));
            const __m128 A = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, set(c.s)), S1), _mm_mul_ps(set(c.s), _mm_add_ps(S1, P)));
            const __m128 L = clampKeepNaN(
                _mm_add_ps(S1, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(set(2.5f), set(c.s)), S1), S1)), 0.0f, 1.0f);
            S2 = _mm_add_ps(_mm_mul_ps(w, A), _mm_mul_ps(_mm_sub_ps(one, w), L));
        } else {
            const __m128 Sc = clampKeepNaN(S1, 0.0f, 0.995f);
            const __m128 gg = cubic(Sc);
            const __m128 n = std::fabs(c.s + 1.0f) > 0.000001f
                                 ? _mm_sub_ps(Sc, _mm_mul_ps(Sc, pow4(gg, set(1.0f - c.absS))))
                                 : zero;
            const __m128 rr = pow4(gg, set(1.0f - 0.9f * c.absS));
            const float c1 = 0.4f * (1.0f - c.s2), c2 = 0.1f * (1.0f - c.s2);
            const __m128 w = pow4(hueWeight(h, set(c1), set(c2)), _mm_add_ps(_mm_mul_ps(set(0.99f), Sc), set(0.01f)));
            S2 = _mm_add_ps(_mm_mul_ps(n, w),
                            _mm_mul_ps(_mm_mul_ps(set(1.0f - std::sqrt(c.absS)), _mm_add_ps(Sc, _mm_mul_ps(rr, Sc))),
                                       _mm_sub_ps(one, w)));
        }
        const __m128 S3 = clampKeepNaN(S2, 0.0f, 1.0f);

        const __m128 Hp = _mm_and_ps(_mm_cmplt_ps(H, set(6.0f)), H);
        const __m128 valid = _mm_and_ps(_mm_cmpge_ps(Hp, zero), _mm_cmplt_ps(Hp, set(6.0f)));
        const __m128i sector = _mm_and_si128(_mm_castps_si128(valid), _mm_cvttps_epi32(Hp));
        const __m128 f = _mm_sub_ps(Hp, _mm_cvtepi32_ps(sector));
        const __m128 p = _mm_mul_ps(_mm_sub_ps(one, S3), V);
        const __m128 q = _mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(S3, f)), V);
        const __m128 t = _mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(S3, _mm_sub_ps(one, f))), V);
        const auto is = [&](int k) { return _mm_castsi128_ps(_mm_cmpeq_epi32(sector, _mm_set1_epi32(k))); };
        const __m128 k0 = is(0), k1 = is(1), k2 = is(2), k3 = is(3), k4 = is(4);
        __m128 r = sel(k0, V, sel(k1, q, sel(_mm_or_ps(k2, k3), p, sel(k4, t, V))));
        __m128 g = sel(k0, t, sel(_mm_or_ps(k1, k2), V, sel(k3, q, p)));
        __m128 b = sel(_mm_or_ps(k0, k1), p, sel(k2, t, sel(_mm_or_ps(k3, k4), V, q)));
        const __m128 grey = _mm_cmpeq_ps(S3, zero);
        _mm_storeu_ps(outR + i, sel(grey, V, r));
        _mm_storeu_ps(outG + i, sel(grey, V, g));
        _mm_storeu_ps(outB + i, sel(grey, V, b));
    }
    return i;
}

} // namespace rows
} // namespace
#endif

void tVibranceSaturationKernel::ProcessPixel(const Constants& c, float& r, float& g, float& b)
{
    const float R = r, G = g, B = b;
    const float M = std::max(std::max(R, G), B);
    const float m = std::min(std::min(R, G), B);
    const float D = M - m;

    float H = 0.0f;
    if (D == 0.0f) {
        H = 0.0f;
    } else if (M == R) {
        H = (G - B) / D;
        if (G < B)
            H = H + 6.0f;
    } else if (M == G) {
        H = (B - R) / D + 2.0f;
    } else if (M == B) {
        H = (R - G) / D + 4.0f;
    }
    const float S = M == 0.0f ? 0.0f : 1.0f - m / M;
    const float V = M;

    float S1;
    if (c.v >= 0.0f) {
        const float d = std::min(std::fabs(H - 1.0f), std::fabs(H - 7.0f));
        const float d3 = d / 3.0f;
        const float curve = d3 * (1.0f - std::pow(1.0f - S, 2.5f)) + (1.0f - d3) * (1.0f - std::pow(1.0f - S, 1.5f));
        S1 = (1.0f - c.k) * S + c.k * curve;
    } else {
        const float e = std::pow(S - 2.0f * S * S + S * S * S, 0.5f);
        S1 = (1.0f - c.a) * S
             + 0.5f * c.a * ((1.0f - c.a) * (S + e * S) + c.a * (3.0f * S * S - 2.0f * S * S * S));
    }

    const float h = H / 6.0f;
    float S2;
    if (c.s >= 0.0f) {
        const float c1 = 0.4f - 0.09f * c.s2;
        const float c2 = 0.12f - 0.04f * c.s2;
        const float w = hueWeight(h, c1, c2);
        const float P = std::pow(S1 - 2.0f * S1 * S1 + S1 * S1 * S1, 1.2f);
        const float A = (1.0f - c.s) * S1 + c.s * (S1 + P);
        const float L = clampKeepNaN(S1 + 2.5f * c.s * S1 * S1, 0.0f, 1.0f);
        S2 = w * A + (1.0f - w) * L;
    } else {
        const float Sc = clampKeepNaN(S1, 0.0f, 0.995f);
        const float gg = Sc - 2.0f * Sc * Sc + Sc * Sc * Sc;
        const float n = std::fabs(c.s + 1.0f) > 0.000001f ? Sc - Sc * std::pow(gg, 1.0f - c.absS) : 0.0f;
        const float rr = std::pow(gg, 1.0f - 0.9f * c.absS);
        const float c1 = 0.4f * (1.0f - c.s2);
        const float c2 = 0.1f * (1.0f - c.s2);
        const float w = std::pow(hueWeight(h, c1, c2), 0.99f * Sc + 0.01f);
        S2 = n * w + (1.0f - std::sqrt(c.absS)) * (Sc + rr * Sc) * (1.0f - w);
    }
    const float S3 = clampKeepNaN(S2, 0.0f, 1.0f);

    if (S3 == 0.0f) {
        r = g = b = V;
        return;
    }
    const float Hp = H < 6.0f ? H : 0.0f;
    // H lies in [0, 6] by construction; the guard keeps a NaN or an
    // infinite sample from reaching an undefined conversion.
    const int i = (Hp >= 0.0f && Hp < 6.0f) ? int(Hp) : 0;
    const float f = Hp - float(i);
    const float p = (1.0f - S3) * V;
    const float q = (1.0f - S3 * f) * V;
    const float t = (1.0f - S3 * (1.0f - f)) * V;
    switch (i) {
    case 0: r = V, g = t, b = p; break;
    case 1: r = q, g = V, b = p; break;
    case 2: r = p, g = V, b = t; break;
    case 3: r = p, g = q, b = V; break;
    case 4: r = t, g = p, b = V; break;
    default: r = V, g = p, b = q; break;
    }
}

tVibranceSaturationKernel::tVibranceSaturationKernel(const DataStorage::PixelPlane& source,
                                                     DataStorage::PixelPlane& destination, double vibrance,
                                                     double saturation)
    : source_(source), destination_(destination), c_(MakeConstants(vibrance, saturation))
{
}

void tVibranceSaturationKernel::ProcessRegion(const RectRegion& region, DataStorage::ProgressData* progress)
{
    static constexpr ChannelId rgb[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    if (!AdjustKernels::HasChannels<float>(source_, rgb) || !AdjustKernels::HasChannels<float>(destination_, rgb)
        || source_.size() != destination_.size())
        return;
    AdjustKernels::ChannelCursors<float, 3> cur(source_, destination_, rgb);
    AdjustKernels::WalkRegion(region, destination_.size(), progress, [&](const AdjustKernels::TileSpan& span) {
        cur.switchTo(span.tile);
        const auto pixel = [&](int i) {
            float r = cur.in[0][i], g = cur.in[1][i], b = cur.in[2][i];
            ProcessPixel(c_, r, g, b);
            cur.out[0][i] = r;
            cur.out[1][i] = g;
            cur.out[2][i] = b;
        };
        // Four pixels at a time; a group with a NaN or an infinity and the
        // tail by the scalar body.
        AdjustKernels::ForEachRun(span, [&](int first, int last) {
#if defined(__SSE2__)
            first = AdjustKernels::ForEachGroupOfFour(
                first, last,
                [&](int from, int to) {
                    return rows::pixels(c_, cur.in[0], cur.in[1], cur.in[2], cur.out[0], cur.out[1], cur.out[2],
                                        from, to);
                },
                pixel);
#endif
            AdjustKernels::ForEachIndex(first, last, pixel);
        });
    });
}

} // namespace Ilvex::Document
