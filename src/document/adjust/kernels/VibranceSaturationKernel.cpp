#include "document/adjust/kernels/VibranceSaturationKernel.h"

#include "document/adjust/kernels/AdjustRegionWalk.h"
#include "document/adjust/kernels/WideAdjustRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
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
// ProcessPixel on four pixels (SSE2) and on eight (AVX2, where the
// processor has it).
namespace {
namespace v4 {
#include "document/adjust/kernels/LaneOps4.inc"
#include "document/adjust/kernels/PowerLanes.inc"
#include "document/adjust/kernels/VibranceSaturationRows.inc"
#undef WIDE
#undef WIDE_INLINE
} // namespace v4

// The powers' double approximations fused (LANE_OPS_FUSED): a product and
// a sum in one instruction shortens the power lanes, which are most of the
// rows' work; the float lanes stay unfused like the pixel body.
namespace v8 {
#define LANE_OPS_FUSED
#include "document/adjust/kernels/LaneOps8.inc"
#undef LANE_OPS_FUSED
#include "document/adjust/kernels/PowerLanes.inc"
#include "document/adjust/kernels/VibranceSaturationRows.inc"
#undef WIDE
#undef WIDE_INLINE
} // namespace v8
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
#if defined(__SSE2__)
    const bool wide = AdjustKernels::WideFusedRowsAllowed();
#endif
    AdjustKernels::WalkRegion(region, destination_.size(), progress, [&](const AdjustKernels::TileSpan& span) {
        cur.switchTo(span.tile);
        const auto pixel = [&](int i) {
            float r = cur.in[0][i], g = cur.in[1][i], b = cur.in[2][i];
            ProcessPixel(c_, r, g, b);
            cur.out[0][i] = r;
            cur.out[1][i] = g;
            cur.out[2][i] = b;
        };
        // Eight or four pixels at a time; a group with a NaN or an infinity
        // four pixels at a time or by the scalar body, the tail by the
        // scalar body.
        AdjustKernels::ForEachRun(span, [&](int first, int last) {
#if defined(__SSE2__)
            const auto four = [&](int from, int to) {
                return v4::pixels(c_, cur.in[0], cur.in[1], cur.in[2], cur.out[0], cur.out[1], cur.out[2], from, to);
            };
            if (wide) {
                while (first < last) {
                    first = v8::pixels(c_, cur.in[0], cur.in[1], cur.in[2], cur.out[0], cur.out[1], cur.out[2],
                                       first, last);
                    first = AdjustKernels::ForEachGroupOfFour(first, std::min(first + 8, last), four, pixel);
                }
            }
            first = AdjustKernels::ForEachGroupOfFour(first, last, four, pixel);
#endif
            AdjustKernels::ForEachIndex(first, last, pixel);
        });
    });
}

void Testing::VibrancePowers(const float* x, const float* y, float* out, int n)
{
    int i = 0;
#if defined(__SSE2__)
    if (AdjustKernels::WideFusedRowsAllowed())
        i = v8::powerRows(x, y, out, n);
    i += v4::powerRows(x + i, y + i, out + i, n - i);
#endif
    for (; i < n; ++i)
        out[i] = std::pow(x[i], y[i]);
}

} // namespace Ilvex::Document
