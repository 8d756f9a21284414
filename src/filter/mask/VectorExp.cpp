#include "filter/mask/VectorExp.h"

#include "datastorage/base/SimdTarget.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

// exp(d) = 2^k exp(r) with k = d / ln 2 rounded to the nearest integer and
// r = d - k ln 2 in [-ln 2 / 2, ln 2 / 2]. ln 2 is split into a high part
// with 32 trailing zero bits (k times it is exact for |k| < 2^20, and d minus
// it too) and the rest. exp(r) = 1 + (r + r^2 q(r)) with q the Taylor
// polynomial up to r^11 / 13!: its truncation error is below 4e-18, a
// twenty-fifth of an ulp. The scale 2^k is made in the exponent bits, which
// needs k + 1023 in [1, 2046]: the vector range [-707, 709] keeps the result
// normal.
//
// The AVX2 functions carry the target attribute; the file is compiled for
// the baseline and they run only after the processor check. No FMA: every
// product and sum rounds separately, the same in both widths.

namespace Ilvex::VectorExp {

namespace {

constexpr double kMagic = 6755399441055744.0; // 1.5 x 2^52
constexpr double kLog2e = 1.4426950408889634;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLow = -707.0;
constexpr double kHigh = 709.0;
// 1 / n! for n = 13 down to 2.
constexpr double kC[12] = {1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0,
                           1.0 / 362880.0,     1.0 / 40320.0,     1.0 / 5040.0,      1.0 / 720.0,
                           1.0 / 120.0,        1.0 / 24.0,        1.0 / 6.0,         0.5};

std::atomic<int> g_limit{Testing::Widest};

int processorLevel()
{
    static const int level = __builtin_cpu_supports("avx2") ? Testing::Avx2 : Testing::Baseline;
    return level;
}

// The lanes of d outside the vector range (or NaN) by the scalar rule.
void fixOutliers(const double* d, double* out, int lanes)
{
    for (int i = 0; i < lanes; ++i)
        if (!(d[i] >= kLow && d[i] <= kHigh))
            out[i] = scalarExp(d[i]);
}

// Two lanes.
inline void exp2Lanes(double* v)
{
    const __m128d d = _mm_loadu_pd(v);
    const __m128d t = _mm_add_pd(_mm_mul_pd(d, _mm_set1_pd(kLog2e)), _mm_set1_pd(kMagic));
    const __m128d k = _mm_sub_pd(t, _mm_set1_pd(kMagic));
    const __m128d r = _mm_sub_pd(_mm_sub_pd(d, _mm_mul_pd(k, _mm_set1_pd(kLn2Hi))), _mm_mul_pd(k, _mm_set1_pd(kLn2Lo)));
    __m128d q = _mm_set1_pd(kC[0]);
    for (int i = 1; i < 12; ++i)
        q = _mm_add_pd(_mm_mul_pd(q, r), _mm_set1_pd(kC[i]));
    const __m128d e = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, r), q));
    const __m128i ki = _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(_mm_set1_pd(kMagic)));
    const __m128i bits = _mm_slli_epi64(_mm_add_epi64(ki, _mm_set1_epi64x(1023)), 52);
    const __m128d result = _mm_mul_pd(_mm_add_pd(_mm_set1_pd(1.0), e), _mm_castsi128_pd(bits));
    const __m128d inside = _mm_and_pd(_mm_cmpge_pd(d, _mm_set1_pd(kLow)), _mm_cmple_pd(d, _mm_set1_pd(kHigh)));
    if (_mm_movemask_pd(inside) == 3) {
        _mm_storeu_pd(v, result);
        return;
    }
    double in[2];
    _mm_storeu_pd(in, d);
    _mm_storeu_pd(v, result);
    fixOutliers(in, v, 2);
}

ILVEX_TARGET_AVX2 inline void exp4Lanes(double* v)
{
    const __m256d d = _mm256_loadu_pd(v);
    const __m256d t = _mm256_add_pd(_mm256_mul_pd(d, _mm256_set1_pd(kLog2e)), _mm256_set1_pd(kMagic));
    const __m256d k = _mm256_sub_pd(t, _mm256_set1_pd(kMagic));
    const __m256d r =
        _mm256_sub_pd(_mm256_sub_pd(d, _mm256_mul_pd(k, _mm256_set1_pd(kLn2Hi))), _mm256_mul_pd(k, _mm256_set1_pd(kLn2Lo)));
    __m256d q = _mm256_set1_pd(kC[0]);
    for (int i = 1; i < 12; ++i)
        q = _mm256_add_pd(_mm256_mul_pd(q, r), _mm256_set1_pd(kC[i]));
    const __m256d e = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, r), q));
    const __m256i ki = _mm256_sub_epi64(_mm256_castpd_si256(t), _mm256_castpd_si256(_mm256_set1_pd(kMagic)));
    const __m256i bits = _mm256_slli_epi64(_mm256_add_epi64(ki, _mm256_set1_epi64x(1023)), 52);
    const __m256d result = _mm256_mul_pd(_mm256_add_pd(_mm256_set1_pd(1.0), e), _mm256_castsi256_pd(bits));
    const __m256d inside =
        _mm256_and_pd(_mm256_cmp_pd(d, _mm256_set1_pd(kLow), _CMP_GE_OQ), _mm256_cmp_pd(d, _mm256_set1_pd(kHigh), _CMP_LE_OQ));
    if (_mm256_movemask_pd(inside) == 15) {
        _mm256_storeu_pd(v, result);
        return;
    }
    double in[4];
    _mm256_storeu_pd(in, d);
    _mm256_storeu_pd(v, result);
    fixOutliers(in, v, 4);
}

void expBaseline(double* v, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2)
        exp2Lanes(v + i);
    if (i < n) {
        // The last value in a padded pair: the same operations as in a full
        // one.
        double pair[2] = {v[i], 0.0};
        exp2Lanes(pair);
        v[i] = pair[0];
    }
}

ILVEX_TARGET_AVX2 void expAvx2(double* v, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        exp4Lanes(v + i);
    if (i < n) {
        double quad[4] = {0.0, 0.0, 0.0, 0.0};
        std::memcpy(quad, v + i, (n - i) * sizeof(double));
        exp4Lanes(quad);
        std::memcpy(v + i, quad, (n - i) * sizeof(double));
    }
}

} // namespace

double scalarExp(double d)
{
    if (d == 0.0)
        return 1.0;
    if (d < -750.0)
        return 0.0;
    return std::exp(d);
}

void expInPlace(double* v, std::size_t n)
{
    if (std::min(processorLevel(), g_limit.load(std::memory_order_relaxed)) >= Testing::Avx2)
        expAvx2(v, n);
    else
        expBaseline(v, n);
}

namespace Testing {

void limitLevel(int level)
{
    g_limit.store(level, std::memory_order_relaxed);
}

int level()
{
    return std::min(processorLevel(), g_limit.load(std::memory_order_relaxed));
}

} // namespace Testing

} // namespace Ilvex::VectorExp
