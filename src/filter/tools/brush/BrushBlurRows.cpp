#include "filter/tools/brush/BrushBlurRows.h"

#include "datastorage/base/SimdLevel.h"

#include <immintrin.h>

namespace Ilvex::BrushBlurRows {

void weightedSumScalar(float* out, const float* const* rows, const float* w, int m, int n)
{
    for (int i = 0; i < n; ++i) {
        float a = 0.0f;
        for (int j = 0; j < m; ++j)
            a += w[j] * rows[j][i];
        out[i] = a;
    }
}

// Each sum is a chain of additions one row after the other; four chains side
// by side keep the adder busy while one of them waits for its last result.
void weightedSumSse2(float* out, const float* const* rows, const float* w, int m, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128 a0 = _mm_setzero_ps(), a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps(), a3 = _mm_setzero_ps();
        for (int j = 0; j < m; ++j) {
            const __m128 wv = _mm_set1_ps(w[j]);
            const float* r = rows[j] + i;
            a0 = _mm_add_ps(a0, _mm_mul_ps(wv, _mm_loadu_ps(r)));
            a1 = _mm_add_ps(a1, _mm_mul_ps(wv, _mm_loadu_ps(r + 4)));
            a2 = _mm_add_ps(a2, _mm_mul_ps(wv, _mm_loadu_ps(r + 8)));
            a3 = _mm_add_ps(a3, _mm_mul_ps(wv, _mm_loadu_ps(r + 12)));
        }
        _mm_storeu_ps(out + i, a0);
        _mm_storeu_ps(out + i + 4, a1);
        _mm_storeu_ps(out + i + 8, a2);
        _mm_storeu_ps(out + i + 12, a3);
    }
    for (; i + 4 <= n; i += 4) {
        __m128 a = _mm_setzero_ps();
        for (int j = 0; j < m; ++j)
            a = _mm_add_ps(a, _mm_mul_ps(_mm_set1_ps(w[j]), _mm_loadu_ps(rows[j] + i)));
        _mm_storeu_ps(out + i, a);
    }
    for (; i < n; ++i) {
        float a = 0.0f;
        for (int j = 0; j < m; ++j)
            a += w[j] * rows[j][i];
        out[i] = a;
    }
}

// GCC takes the target for the whole region; clang ignores that pragma and
// needs the attribute on every function of the region.
#pragma GCC push_options
#pragma GCC target("avx2")
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#endif

void weightedSumAvx2(float* out, const float* const* rows, const float* w, int m, int n)
{
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps(), a2 = _mm256_setzero_ps(),
               a3 = _mm256_setzero_ps();
        for (int j = 0; j < m; ++j) {
            const __m256 wv = _mm256_set1_ps(w[j]);
            const float* r = rows[j] + i;
            a0 = _mm256_add_ps(a0, _mm256_mul_ps(wv, _mm256_loadu_ps(r)));
            a1 = _mm256_add_ps(a1, _mm256_mul_ps(wv, _mm256_loadu_ps(r + 8)));
            a2 = _mm256_add_ps(a2, _mm256_mul_ps(wv, _mm256_loadu_ps(r + 16)));
            a3 = _mm256_add_ps(a3, _mm256_mul_ps(wv, _mm256_loadu_ps(r + 24)));
        }
        _mm256_storeu_ps(out + i, a0);
        _mm256_storeu_ps(out + i + 8, a1);
        _mm256_storeu_ps(out + i + 16, a2);
        _mm256_storeu_ps(out + i + 24, a3);
    }
    for (; i + 8 <= n; i += 8) {
        __m256 a = _mm256_setzero_ps();
        for (int j = 0; j < m; ++j)
            a = _mm256_add_ps(a, _mm256_mul_ps(_mm256_set1_ps(w[j]), _mm256_loadu_ps(rows[j] + i)));
        _mm256_storeu_ps(out + i, a);
    }
    // The rest (fewer than eight samples): four at a time, then one.
    for (; i + 4 <= n; i += 4) {
        __m128 a = _mm_setzero_ps();
        for (int j = 0; j < m; ++j)
            a = _mm_add_ps(a, _mm_mul_ps(_mm_set1_ps(w[j]), _mm_loadu_ps(rows[j] + i)));
        _mm_storeu_ps(out + i, a);
    }
    for (; i < n; ++i) {
        float a = 0.0f;
        for (int j = 0; j < m; ++j)
            a += w[j] * rows[j][i];
        out[i] = a;
    }
}

#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

WeightedSum weightedSum()
{
    if (DataStorage::getSimdLevel() < 1)
        return &weightedSumScalar;
    return hasAvx2() ? &weightedSumAvx2 : &weightedSumSse2;
}

} // namespace Ilvex::BrushBlurRows
