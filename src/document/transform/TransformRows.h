#pragma once

// Vector rows of the transform kernels' fast paths: four destination
// pixels of one channel at a time, each lane doing the scalar kernel's
// operations in its order (SSE2 float arithmetic is the scalar arithmetic,
// with no contraction), so the results are those of the scalar code.

#include "document/transform/SampleMeans.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Ilvex::Document::TransformRows {

// Four samples, widened to float.
template <class T>
[[gnu::always_inline]] inline __m128 gather4(const T* s, const std::size_t* k, std::size_t offset)
{
    if constexpr (std::is_same_v<T, float>)
        return _mm_setr_ps(s[k[0] + offset], s[k[1] + offset], s[k[2] + offset], s[k[3] + offset]);
    else
        return _mm_cvtepi32_ps(_mm_setr_epi32(int(s[k[0] + offset]), int(s[k[1] + offset]), int(s[k[2] + offset]),
                                              int(s[k[3] + offset])));
}

// SampleMeans::storeMean of four lanes: integers rounded half away from
// zero, 0 outside (-2e9, 2e9) or for NaN, the low bits of the int kept.
template <class T>
[[gnu::always_inline]] inline void storeMean4(__m128 v, T* out)
{
    if constexpr (std::is_same_v<T, float>) {
        _mm_storeu_ps(out, v);
    } else {
        const __m128 negative = _mm_cmplt_ps(v, _mm_setzero_ps());
        const __m128 half = _mm_or_ps(_mm_and_ps(negative, _mm_set1_ps(-0.5f)),
                                      _mm_andnot_ps(negative, _mm_set1_ps(0.5f)));
        const __m128 r = _mm_add_ps(v, half);
        const __m128 inRange = _mm_and_ps(_mm_cmpgt_ps(r, _mm_set1_ps(-2.0e9f)), _mm_cmplt_ps(r, _mm_set1_ps(2.0e9f)));
        const __m128i i = _mm_and_si128(_mm_cvttps_epi32(r), _mm_castps_si128(inRange));
        if constexpr (sizeof(T) == 1) {
            const __m128i low = _mm_and_si128(i, _mm_set1_epi32(0xFF));
            const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(low, low), _mm_setzero_si128());
            const std::uint32_t four = std::uint32_t(_mm_cvtsi128_si32(packed));
            __builtin_memcpy(out, &four, 4);
        } else {
            // Low 16 bits, shifted into the signed range for the pack.
            const __m128i low = _mm_sub_epi32(_mm_and_si128(i, _mm_set1_epi32(0xFFFF)), _mm_set1_epi32(32768));
            const __m128i packed = _mm_xor_si128(_mm_packs_epi32(low, low), _mm_set1_epi16(short(0x8000)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
        }
    }
}

// The bilinear fast path on four pixels of one channel: k[i] the index of
// pixel i's top-left tap in rows of stride w2, a[i] and b[i] its fractions;
// out[i] = storeMean(w00 s00 + w10 s10 + w01 s01 + w11 s11).
template <class T>
[[gnu::always_inline]] inline void bilinear4(const T* s, const std::size_t* k, std::size_t w2, __m128 w00,
                                             __m128 w10, __m128 w01, __m128 w11, T* out)
{
    const __m128 s00 = gather4(s, k, 0), s10 = gather4(s, k, 1);
    const __m128 s01 = gather4(s, k, w2), s11 = gather4(s, k, w2 + 1);
    const __m128 acc = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(w00, s00), _mm_mul_ps(w10, s10)), _mm_mul_ps(w01, s01)),
                                  _mm_mul_ps(w11, s11));
    storeMean4<T>(acc, out);
}

// The four weights of bilinear4 from the fractions, as the scalar kernel
// forms them: (1 - a)(1 - b), a(1 - b), (1 - a)b, ab.
[[gnu::always_inline]] inline void bilinearWeights4(const float* a, const float* b, __m128& w00, __m128& w10,
                                                    __m128& w01, __m128& w11)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 va = _mm_loadu_ps(a), vb = _mm_loadu_ps(b);
    const __m128 ia = _mm_sub_ps(one, va), ib = _mm_sub_ps(one, vb);
    w00 = _mm_mul_ps(ia, ib);
    w10 = _mm_mul_ps(va, ib);
    w01 = _mm_mul_ps(ia, vb);
    w11 = _mm_mul_ps(va, vb);
}

} // namespace Ilvex::Document::TransformRows
