#pragma once

// A line pass for integer samples computed directly: the extremum of
// unsigned integers over a set of samples is the same whatever the order of
// the comparisons, so the result of a pass at p is the extremum of the
// samples p + k v, -L <= k <= L, that lie inside the buffer (the line's end
// sample, which stands in beyond its end, is one of them). For short
// segments this costs 2L vector comparisons per 16 bytes and reads rows in
// place, where the running-extremum core gathers lines into scratch and
// spends about three comparisons per sample.

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace Ilvex::MorphologyDetail {

template <typename T, bool Max>
[[gnu::always_inline]] inline __m128i segmentLaneOp(__m128i u, __m128i v)
{
    if constexpr (std::is_same_v<T, unsigned char>) {
        return Max ? _mm_max_epu8(u, v) : _mm_min_epu8(u, v);
    } else {
        static_assert(std::is_same_v<T, unsigned short>);
        // Saturating differences: max = (u - v)+ + v, min = u - (u - v)+.
        return Max ? _mm_adds_epu16(_mm_subs_epu16(u, v), v) : _mm_sub_epi16(u, _mm_subs_epu16(u, v));
    }
}

// Rows first to last - 1 of dst (width x height, row-major, not src) get
// the extremum over the segment of half-length L along (vx, vy) of src,
// clipped to the buffer. Fixed > 0 is L known at compile time (the vector
// loop then unrolls).
template <typename T, bool Max, int Fixed>
void segmentPassOf(int width, int height, const T* src, int vx, int vy, int runtimeL, T* dst, int first, int last)
{
    const int L = Fixed > 0 ? Fixed : runtimeL;
    constexpr int N = int(16 / sizeof(T));
    const std::ptrdiff_t w = width;
    const int rx = L * std::abs(vx);
    const int ry = L * std::abs(vy);
    const std::ptrdiff_t stepOffset = std::ptrdiff_t(vy) * w + vx;
    auto clipped = [&](int x, int y) {
        T acc = src[std::ptrdiff_t(y) * w + x];
        for (int k = -L; k <= L; ++k) {
            const int xx = x + k * vx, yy = y + k * vy;
            if (xx < 0 || yy < 0 || xx >= width || yy >= height)
                continue;
            const T v = src[std::ptrdiff_t(yy) * w + xx];
            acc = Max ? std::max(acc, v) : std::min(acc, v);
        }
        return acc;
    };
    for (int y = first; y < last; ++y) {
        T* out = dst + std::ptrdiff_t(y) * w;
        const bool rowsInside = y - ry >= 0 && y + ry < height;
        const int x0 = rowsInside ? rx : width;
        const int x1 = rowsInside ? width - rx : width;
        if (x1 - x0 < N) {
            for (int x = 0; x < width; ++x)
                out[x] = clipped(x, y);
            continue;
        }
        for (int x = 0; x < x0; ++x)
            out[x] = clipped(x, y);
        for (int x = x1; x < width; ++x)
            out[x] = clipped(x, y);
        const T* centre = src + std::ptrdiff_t(y) * w;
        auto vectorAt = [&](int x) {
            const T* at = centre + x - L * stepOffset;
            __m128i acc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            for (int k = 1; k <= 2 * L; ++k)
                acc = segmentLaneOp<T, Max>(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k * stepOffset)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), acc);
        };
        int x = x0;
        for (; x + N <= x1; x += N)
            vectorAt(x);
        // The last vector overlaps the one before it.
        if (x < x1)
            vectorAt(x1 - N);
    }
}

template <typename T, bool Max>
void segmentPass(int width, int height, const T* src, int vx, int vy, int L, T* dst, int first, int last)
{
    switch (L) {
    case 1:
        return segmentPassOf<T, Max, 1>(width, height, src, vx, vy, L, dst, first, last);
    case 2:
        return segmentPassOf<T, Max, 2>(width, height, src, vx, vy, L, dst, first, last);
    case 3:
        return segmentPassOf<T, Max, 3>(width, height, src, vx, vy, L, dst, first, last);
    case 4:
        return segmentPassOf<T, Max, 4>(width, height, src, vx, vy, L, dst, first, last);
    case 5:
        return segmentPassOf<T, Max, 5>(width, height, src, vx, vy, L, dst, first, last);
    case 6:
        return segmentPassOf<T, Max, 6>(width, height, src, vx, vy, L, dst, first, last);
    case 7:
        return segmentPassOf<T, Max, 7>(width, height, src, vx, vy, L, dst, first, last);
    default:
        return segmentPassOf<T, Max, 0>(width, height, src, vx, vy, L, dst, first, last);
    }
}

} // namespace Ilvex::MorphologyDetail
