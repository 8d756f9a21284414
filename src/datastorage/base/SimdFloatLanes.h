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

} // namespace Ilvex::SimdLanes
