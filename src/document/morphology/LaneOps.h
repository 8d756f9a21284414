#pragma once

// The comparison of the morphology filters on 16 lanes at once, in SSE2:
// lane i of `to` becomes op(held[i], next[i]) exactly as the scalar
// DataStorage::fmax / fmin give it, held being u: for float the mask of
// u >= v (u <= v) is false on NaN, so a NaN in either operand gives v, and
// equal operands (+0 and -0) keep u. 16-bit lanes compare unsigned.

#include "document/morphology/CircleApply.h"

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

namespace Ilvex::MorphologyDetail {

template <typename T, const T& (*op)(const T&, const T&)>
[[gnu::always_inline]] inline void laneOp16(T* to, const T* held, const T* next)
{
    constexpr bool max = op == &DataStorage::fmax<T>;
    if constexpr (std::is_same_v<T, unsigned char>) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(held));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), max ? _mm_max_epu8(u, v) : _mm_min_epu8(u, v));
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        for (int h = 0; h < 16; h += 8) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(held + h));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + h));
            // Saturating differences: max = (u - v)+ + v, min = u - (u - v)+.
            const __m128i r = max ? _mm_adds_epu16(_mm_subs_epu16(u, v), v) : _mm_sub_epi16(u, _mm_subs_epu16(u, v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + h), r);
        }
    } else {
        static_assert(std::is_same_v<T, float>);
        for (int q = 0; q < 16; q += 4) {
            const __m128 u = _mm_loadu_ps(held + q);
            const __m128 v = _mm_loadu_ps(next + q);
            const __m128 keep = max ? _mm_cmpge_ps(u, v) : _mm_cmple_ps(u, v);
            _mm_storeu_ps(to + q, _mm_or_ps(_mm_and_ps(keep, u), _mm_andnot_ps(keep, v)));
        }
    }
}

} // namespace Ilvex::MorphologyDetail
