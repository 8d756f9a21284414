#pragma once

// Float lanes for kernels written once for several vector widths: a kernel
// body takes a lane type V and calls V::load, V::add and so on, and each
// instruction set gets its own copy of the body with its own V. Every
// operation is the one single-precision instruction of its name, so a body
// gives the same bits at every width.
//
// F32x4 is the SSE2 baseline. F32x8 needs AVX (its operations are all AVX,
// none AVX2): its functions carry that target, so they inline only into code
// compiled for AVX or more, that is a body inside a target("avx") or
// target("avx2") region that the project's run-time dispatch calls where the
// processor has it. Header only and light: intrinsics, nothing else.

#include <immintrin.h>

namespace Ilvex::SimdLanes {

struct F32x4 {
    using F = __m128;
    static constexpr int W = 4; // lanes
    static F load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, F v) { _mm_storeu_ps(p, v); }
    static F set1(float x) { return _mm_set1_ps(x); }
    static F zero() { return _mm_setzero_ps(); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F div(F a, F b) { return _mm_div_ps(a, b); }
    static F abs(F v) { return _mm_andnot_ps(_mm_set1_ps(-0.f), v); }
    static F bxor(F a, F b) { return _mm_xor_ps(a, b); }
    // max(v, 0) gives v only when v > 0, as std::max(0.f, v) does (NaN: 0).
    static F max0(F v) { return _mm_max_ps(v, _mm_setzero_ps()); }
    static F gt(F a, F b) { return _mm_cmpgt_ps(a, b); }
    // a where the mask m is set, else b (m: all bits of a lane or none).
    static F sel(F m, F a, F b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
};

// Sixteen 8-bit samples at src widened to floats at dst (SSE2).
inline void widen16U8(float* dst, const unsigned char* src)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    _mm_storeu_ps(dst, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
    _mm_storeu_ps(dst + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
    _mm_storeu_ps(dst + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
    _mm_storeu_ps(dst + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
}

#define ILVEX_LANES_AVX __attribute__((target("avx"), always_inline))

struct F32x8 {
    using F = __m256;
    static constexpr int W = 8;
    ILVEX_LANES_AVX static inline F load(const float* p) { return _mm256_loadu_ps(p); }
    ILVEX_LANES_AVX static inline void store(float* p, F v) { _mm256_storeu_ps(p, v); }
    ILVEX_LANES_AVX static inline F set1(float x) { return _mm256_set1_ps(x); }
    ILVEX_LANES_AVX static inline F zero() { return _mm256_setzero_ps(); }
    ILVEX_LANES_AVX static inline F add(F a, F b) { return _mm256_add_ps(a, b); }
    ILVEX_LANES_AVX static inline F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    ILVEX_LANES_AVX static inline F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    ILVEX_LANES_AVX static inline F div(F a, F b) { return _mm256_div_ps(a, b); }
    ILVEX_LANES_AVX static inline F abs(F v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.f), v); }
    ILVEX_LANES_AVX static inline F bxor(F a, F b) { return _mm256_xor_ps(a, b); }
    ILVEX_LANES_AVX static inline F max0(F v) { return _mm256_max_ps(v, _mm256_setzero_ps()); }
    ILVEX_LANES_AVX static inline F gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    ILVEX_LANES_AVX static inline F sel(F m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
};

#undef ILVEX_LANES_AVX

// 32 floats to 8-bit samples with AVX2: each clamped to 0 .. 255 (NaN to 0:
// max returns its second operand), then rounded to the nearest integer,
// halves away from zero (the fraction, exact for these values, against 0.5).
// The packs work within 128-bit halves; the permutation puts the eight-sample
// groups back in order.
__attribute__((target("avx2"), always_inline)) inline __m256i roundedBytes32(const float* p)
{
    const __m256 top = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f);
    const auto rounded = [&](const float* q) __attribute__((target("avx2"), always_inline)) {
        const __m256 v = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(q), _mm256_setzero_ps()), top);
        const __m256i t = _mm256_cvttps_epi32(v);
        const __m256 frac = _mm256_sub_ps(v, _mm256_cvtepi32_ps(t));
        return _mm256_sub_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(frac, half, _CMP_GE_OQ)));
    };
    const __m256i lo = _mm256_packs_epi32(rounded(p), rounded(p + 8));
    const __m256i hi = _mm256_packs_epi32(rounded(p + 16), rounded(p + 24));
    return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}


} // namespace Ilvex::SimdLanes
