// Row kernels of the channel blur: one box pass of the running sum down a
// strip of up to 64 columns, in a scalar form and an SSE form that computes
// the same recurrence in the same order (so both give identical results; the
// build keeps -ffp-contract=off).

#include "datastorage/blur/GaussianBlur.h"

#include "datastorage/base/SimdLevel.h"

#include <algorithm>
#include <cstddef>

#include <cpuid.h>
#include <xmmintrin.h>

namespace Ilvex::DataStorage {

namespace {

constexpr int kStripWidth = 64;

inline int clampPos(int p, int last)
{
    return p < 0 ? 0 : (p > last ? last : p);
}

inline const float* rowAt(const float* in, int p, int last)
{
    return in + size_t(clampPos(p, last)) * kStripWidth;
}

bool detectSse()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    if (eax < 1)
        return false;
    __cpuid(1, eax, ebx, ecx, edx);
    return (edx & (1u << 25)) != 0;
}

} // namespace

bool cpuHasSSE()
{
    static const bool has = detectSse();
    return has && getSimdLevel() >= 1;
}

// The running sum: moving the window from i - 1 to i, the inner taps gain
// x[i + r - 1] and lose x[i - r], the outer taps move from i - r - 1 and
// i + r - 1 to i - r and i + r; with innerDelta = innerWeight - outerWeight
// this is the update below.
void boxBlurRows(const float* in, float* out, float* acc, const GaussBoxParams::AxisParams& axis, int tile,
                 int length, int columns, bool initAccumulators, bool transposed, int stride)
{
    const int begin = tile * kStripWidth;
    const int end = std::min(begin + kStripWidth, length);
    if (begin >= end || columns <= 0)
        return;
    const int r = axis.radius;
    const float a = axis.innerDelta;
    const float b = axis.outerWeight;
    const float c = axis.innerWeight;
    const int last = length - 1;

    if (initAccumulators) {
        // The window centred on begin - 1 with everything before begin equal
        // to x[begin].
        const float first = float(r) * c + b;
        float sum[kStripWidth];
        for (int k = 0; k < columns; ++k)
            sum[k] = 0.0f;
        for (int j = 0; j < r - 1; ++j) {
            const float* p = rowAt(in, begin + j, last);
            for (int k = 0; k < columns; ++k)
                sum[k] += p[k];
        }
        const float* x0 = rowAt(in, begin, last);
        const float* xr = rowAt(in, begin + r - 1, last);
        for (int k = 0; k < columns; ++k)
            acc[k] = (first * x0[k] + c * sum[k]) + b * xr[k];
    }

    for (int i = begin; i < end; ++i) {
        const float* p1 = rowAt(in, i + r - 1, last);
        const float* p2 = rowAt(in, i - r, last);
        const float* p3 = rowAt(in, i + r, last);
        const float* p4 = rowAt(in, i - r - 1, last);
        if (transposed) {
            for (int k = 0; k < columns; ++k) {
                const float v = (p1[k] - p2[k]) * a + ((p3[k] - p4[k]) * b + acc[k]);
                acc[k] = v;
                out[size_t(k) * size_t(stride) + size_t(i)] = v;
            }
        } else {
            float* o = out + size_t(i) * kStripWidth;
            for (int k = 0; k < columns; ++k) {
                const float v = (p1[k] - p2[k]) * a + ((p3[k] - p4[k]) * b + acc[k]);
                acc[k] = v;
                o[k] = v;
            }
        }
    }
}

namespace {

struct Weights {
    __m128 a, b;
};

// One step of the recurrence for four columns.
inline __m128 stepSse(const Weights& w, const float* p1, const float* p2, const float* p3, const float* p4,
                      __m128 acc)
{
    const __m128 inner = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(p1), _mm_load_ps(p2)), w.a);
    const __m128 outer = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(p3), _mm_load_ps(p4)), w.b), acc);
    return _mm_add_ps(inner, outer);
}

} // namespace

void boxBlurRowsSSE(const float* in, float* out, float* acc, const GaussBoxParams::AxisParams& axis, int tile,
                    int length, int columns, bool initAccumulators, bool transposed, int stride)
{
    const int begin = tile * kStripWidth;
    const int end = std::min(begin + kStripWidth, length);
    if (begin >= end || columns <= 0)
        return;
    const int r = axis.radius;
    const Weights w{_mm_set1_ps(axis.innerDelta), _mm_set1_ps(axis.outerWeight)};
    const __m128 c = _mm_set1_ps(axis.innerWeight);
    const int last = length - 1;
    const int groups = (std::min(columns, kStripWidth) + 3) >> 2;

    if (initAccumulators) {
        const __m128 first = _mm_set1_ps(float(r) * axis.innerWeight + axis.outerWeight);
        __m128 sum[kStripWidth / 4];
        for (int g = 0; g < groups; ++g)
            sum[g] = _mm_setzero_ps();
        for (int j = 0; j < r - 1; ++j) {
            const float* p = rowAt(in, begin + j, last);
            for (int g = 0; g < groups; ++g)
                sum[g] = _mm_add_ps(sum[g], _mm_load_ps(p + 4 * g));
        }
        const float* x0 = rowAt(in, begin, last);
        const float* xr = rowAt(in, begin + r - 1, last);
        for (int g = 0; g < groups; ++g) {
            const __m128 t = _mm_add_ps(_mm_mul_ps(first, _mm_load_ps(x0 + 4 * g)), _mm_mul_ps(c, sum[g]));
            _mm_store_ps(acc + 4 * g, _mm_add_ps(t, _mm_mul_ps(w.b, _mm_load_ps(xr + 4 * g))));
        }
    }

    if (!transposed) {
        for (int i = begin; i < end; ++i) {
            const float* p1 = rowAt(in, i + r - 1, last);
            const float* p2 = rowAt(in, i - r, last);
            const float* p3 = rowAt(in, i + r, last);
            const float* p4 = rowAt(in, i - r - 1, last);
            float* o = out + size_t(i) * kStripWidth;
            for (int g = 0; g < groups; ++g) {
                const int k = 4 * g;
                const __m128 v = stepSse(w, p1 + k, p2 + k, p3 + k, p4 + k, _mm_load_ps(acc + k));
                _mm_store_ps(acc + k, v);
                _mm_store_ps(o + k, v);
            }
        }
        return;
    }

    // Four positions at a time, so that each column's four results leave as
    // one store after a 4 x 4 transposition. Positions beyond the strip's end
    // (up to the next multiple of 4) are computed but never used.
    const int stop = std::min(begin + kStripWidth, (length + 3) & ~3);
    for (int i = begin; i < stop; i += 4) {
        const float* p[4][4];
        for (int q = 0; q < 4; ++q) {
            p[q][0] = rowAt(in, i + q + r - 1, last);
            p[q][1] = rowAt(in, i + q - r, last);
            p[q][2] = rowAt(in, i + q + r, last);
            p[q][3] = rowAt(in, i + q - r - 1, last);
        }
        for (int g = 0; g < groups; ++g) {
            const int k = 4 * g;
            __m128 v0 = stepSse(w, p[0][0] + k, p[0][1] + k, p[0][2] + k, p[0][3] + k, _mm_load_ps(acc + k));
            __m128 v1 = stepSse(w, p[1][0] + k, p[1][1] + k, p[1][2] + k, p[1][3] + k, v0);
            __m128 v2 = stepSse(w, p[2][0] + k, p[2][1] + k, p[2][2] + k, p[2][3] + k, v1);
            __m128 v3 = stepSse(w, p[3][0] + k, p[3][1] + k, p[3][2] + k, p[3][3] + k, v2);
            _mm_store_ps(acc + k, v3);
            _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
            float* o = out + size_t(k) * size_t(stride) + size_t(i);
            _mm_store_ps(o, v0);
            _mm_store_ps(o + stride, v1);
            _mm_store_ps(o + 2 * size_t(stride), v2);
            _mm_store_ps(o + 3 * size_t(stride), v3);
        }
    }
}

void transposeStrip(const float* src, float* dst, int strip, int count, int columns, int srcStride, int dstStride)
{
    const int begin = strip * kStripWidth;
    const int end = std::min(begin + kStripWidth, count);
    for (int i = begin; i < end; ++i) {
        const float* s = src + size_t(i) * size_t(srcStride);
        for (int j = 0; j < columns; ++j)
            dst[size_t(i) + size_t(j) * size_t(dstStride)] = s[j];
    }
}

void erodeTileBits(uint8_t* target, const uint8_t* source, int count, int distance)
{
    if (distance < 0)
        distance = 0;
    // Forward: the nearest clear bit at or before i; backward: at or after i.
    int64_t lastClear = INT64_MIN / 2;
    for (int i = 0; i < count; ++i) {
        if (!source[i])
            lastClear = i;
        target[i] = (i - lastClear > distance) ? 1 : 0;
    }
    int64_t nextClear = INT64_MAX / 2;
    for (int i = count - 1; i >= 0; --i) {
        if (!source[i])
            nextClear = i;
        if (nextClear - i <= distance)
            target[i] = 0;
    }
}

} // namespace Ilvex::DataStorage
