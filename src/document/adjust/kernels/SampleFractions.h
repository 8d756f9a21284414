#pragma once

// Four 8-bit, 16-bit or float samples as the fractions of full scale the
// colour kernels compute on (SSE2): integers divided by 255 or 65535 (one
// rounded division, as the scalar bodies divide), floats as stored. No
// alignment needed.

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Ilvex::Document::AdjustKernels {

template <class T>
inline __m128 LoadFractions4(const T* p)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm_loadu_ps(p);
    } else {
        static_assert(std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>, "a sample type");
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
        return _mm_div_ps(_mm_cvtepi32_ps(x), _mm_set1_ps(full));
    }
}

} // namespace Ilvex::Document::AdjustKernels

#endif
