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
        // 0.5 with v's sign: -0 takes -0.5 where the scalar adds 0.5, and
        // both truncate to 0. |r| < 2e9 is the range test (false for NaN).
        const __m128 sign = _mm_set1_ps(-0.0f);
        const __m128 r = _mm_add_ps(v, _mm_or_ps(_mm_and_ps(v, sign), _mm_set1_ps(0.5f)));
        const __m128 inRange = _mm_cmplt_ps(_mm_andnot_ps(sign, r), _mm_set1_ps(2.0e9f));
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

// The two neighbouring samples s[k[i]] and s[k[i] + 1] of four lanes,
// widened to float: one load per lane for both (little-endian: the first
// sample in the low bits).
template <class T, class K>
[[gnu::always_inline]] inline void gatherPairs4(const T* s, const K* k, __m128& first, __m128& second)
{
    if constexpr (std::is_same_v<T, float>) {
        // Two floats as one 64-bit move (bits only, no arithmetic).
        const auto pair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + k[i])); };
        const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
        const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
        first = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        second = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    } else if constexpr (sizeof(T) == 2) {
        const auto pair = [&](int i) {
            std::int32_t v;
            __builtin_memcpy(&v, s + k[i], 4);
            return v;
        };
        const __m128i v = _mm_setr_epi32(pair(0), pair(1), pair(2), pair(3));
        first = _mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0xFFFF)));
        second = _mm_cvtepi32_ps(_mm_srli_epi32(v, 16));
    } else {
        const auto pair = [&](int i) {
            std::uint16_t v;
            __builtin_memcpy(&v, s + k[i], 2);
            return int(v);
        };
        __m128i v = _mm_cvtsi32_si128(pair(0));
        v = _mm_insert_epi16(v, pair(1), 1);
        v = _mm_insert_epi16(v, pair(2), 2);
        v = _mm_insert_epi16(v, pair(3), 3);
        const __m128i z = _mm_setzero_si128();
        first = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), z));
        second = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_srli_epi16(v, 8), z));
    }
}

// The four taps of four pixels, s00 s10 (row k[i]) and s01 s11 (row k[i] +
// w2), widened to float.
template <class T>
[[gnu::always_inline]] inline void bilinearTapsOf4(const T* s, const std::size_t* k, std::size_t w2, __m128& s00,
                                                   __m128& s10, __m128& s01, __m128& s11)
{
    if constexpr (sizeof(T) == 1) {
        // Both rows' pairs in one vector: eight 16-bit lanes.
        const auto pair = [&](int i, std::size_t offset) {
            std::uint16_t v;
            __builtin_memcpy(&v, s + k[i] + offset, 2);
            return int(v);
        };
        __m128i v = _mm_cvtsi32_si128(pair(0, 0));
        v = _mm_insert_epi16(v, pair(1, 0), 1);
        v = _mm_insert_epi16(v, pair(2, 0), 2);
        v = _mm_insert_epi16(v, pair(3, 0), 3);
        v = _mm_insert_epi16(v, pair(0, w2), 4);
        v = _mm_insert_epi16(v, pair(1, w2), 5);
        v = _mm_insert_epi16(v, pair(2, w2), 6);
        v = _mm_insert_epi16(v, pair(3, w2), 7);
        const __m128i z = _mm_setzero_si128();
        const __m128i lo = _mm_and_si128(v, _mm_set1_epi16(0xFF)), hi = _mm_srli_epi16(v, 8);
        s00 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, z));
        s01 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, z));
        s10 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, z));
        s11 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, z));
    } else {
        gatherPairs4(s, k, s00, s10);
        gatherPairs4(s + w2, k, s01, s11);
    }
}

// The bilinear fast path on four pixels of one channel: k[i] the index of
// pixel i's top-left tap in rows of stride w2, a[i] and b[i] its fractions;
// out[i] = storeMean(w00 s00 + w10 s10 + w01 s01 + w11 s11).
template <class T>
[[gnu::always_inline]] inline void bilinear4(const T* s, const std::size_t* k, std::size_t w2, __m128 w00,
                                             __m128 w10, __m128 w01, __m128 w11, T* out)
{
    __m128 s00, s10, s01, s11;
    bilinearTapsOf4(s, k, w2, s00, s10, s01, s11);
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

namespace Ilvex::Document::TransformRows {

// The bicubic kernel's store of four lanes: rounded half away from zero and
// clamped to the sample range (floats to 0..1, NaN to 0).
template <class T>
[[gnu::always_inline]] inline __m128i storeClamped4(__m128 v)
{
    if constexpr (std::is_same_v<T, float>) {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 above = _mm_cmpgt_ps(v, one);
        const __m128 atLeastZero = _mm_cmpge_ps(v, _mm_setzero_ps());
        const __m128 r = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, _mm_and_ps(atLeastZero, v)));
        return _mm_castps_si128(r);
    } else {
        const float full = float(SampleMeans::opaque<T>());
        const __m128 negative = _mm_cmplt_ps(v, _mm_setzero_ps());
        const __m128 half = _mm_or_ps(_mm_and_ps(negative, _mm_set1_ps(-0.5f)),
                                      _mm_andnot_ps(negative, _mm_set1_ps(0.5f)));
        const __m128 r = _mm_add_ps(v, half);
        const __m128 some = _mm_cmpge_ps(r, _mm_set1_ps(1.0f));
        const __m128 saturated = _mm_cmpge_ps(r, _mm_set1_ps(full));
        // Lanes below 1 (or NaN) are 0, lanes at full scale or above full.
        const __m128 clamped = _mm_and_ps(_mm_min_ps(r, _mm_set1_ps(full)), some);
        const __m128i i = _mm_cvttps_epi32(clamped);
        const __m128i fullInt = _mm_set1_epi32(int(SampleMeans::opaque<T>()));
        const __m128i s = _mm_castps_si128(saturated);
        return _mm_or_si128(_mm_and_si128(s, fullInt), _mm_andnot_si128(s, i));
    }
}

// The 4 x 4 taps of one bicubic pixel on interleaved samples, N = 3 or 4
// channels summed side by side in the lanes (the fourth lane of N = 3 reads
// the next pixel's first channel, whose sum nobody uses): each lane adds the
// sixteen products wx[i] wy[j] s in the scalar kernel's order, rows outer,
// from 0. base must have 4 readable samples at every tap.
template <class T>
[[gnu::always_inline]] inline __m128 load4Samples(const T* s)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm_loadu_ps(s);
    } else if constexpr (sizeof(T) == 1) {
        std::uint32_t bits;
        __builtin_memcpy(&bits, s, 4);
        const __m128i z = _mm_setzero_si128();
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bits)), z), z));
    } else {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
    }
}

template <class T, int N>
[[gnu::always_inline]] inline __m128 bicubicTaps(const T* base, std::size_t rowStep, const float (&wx)[4],
                                                 const float (&wy)[4])
{
    __m128 acc = _mm_setzero_ps();
    for (int j = 0; j < 4; ++j) {
        const T* row = base + j * rowStep;
        for (int i = 0; i < 4; ++i) {
            const __m128 wt = _mm_set1_ps(wx[i] * wy[j]);
            acc = _mm_add_ps(acc, _mm_mul_ps(wt, load4Samples(row + i * N)));
        }
    }
    return acc;
}

// bicubicTaps of P pixels at once: their chains of additions are
// independent, so interleaving them hides the latency of each.
template <class T, int N, int P>
[[gnu::always_inline]] inline void bicubicTapsOf(const T* const* base, std::size_t rowStep, const float (*wx)[4],
                                                 const float (*wy)[4], __m128* acc)
{
    for (int p = 0; p < P; ++p)
        acc[p] = _mm_setzero_ps();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            for (int p = 0; p < P; ++p) {
                const __m128 wt = _mm_set1_ps(wx[p][i] * wy[p][j]);
                acc[p] = _mm_add_ps(acc[p], _mm_mul_ps(wt, load4Samples(base[p] + j * rowStep + i * N)));
            }
}

// The 8-bit bilinear fast path's samples paired with those a row below:
// pairs[k] = s[k] | s[k + w2] << 8 for k < count (s holds count + w2
// samples), so that one 32-bit load at pairs + k holds the four taps of a
// pixel whose top-left tap is k. For processors with AVX2 only.
void pairedRows8Wide(const std::uint8_t* s, std::size_t count, std::size_t w2, std::uint16_t* pairs);

// bilinearTaps4, bilinearWeights4 and bilinear4 of one row's first pixels,
// eight a step in AVX2 lanes, from the positions us, vs and the n
// channels' pairedRows8Wide of blocks of stride w2: out[c][o + i] for i
// below the returned count (count rounded down to 8). For processors with
// AVX2 only.
int bilinearRow8Wide(const float* us, const float* vs, int count, int w2, const std::uint16_t* const* pairs, int n,
                     std::uint8_t* const* out, int o);

// bicubicTapsOf of four pixels, two pixels a vector in AVX2 lanes; for
// processors with AVX2 only. N = 3 or 4.
template <class T, int N>
void bicubicTaps4Wide(const T* const* base, std::size_t rowStep, const float (*wx)[4], const float (*wy)[4],
                      __m128* acc);

} // namespace Ilvex::Document::TransformRows
