#include "filter/tools/brush/BrushBlurRows.h"

#include "datastorage/base/SimdFloatLanes.h"
#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/SimdTarget.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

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

void weightedSumPairScalar(float* out0, float* out1, const float* const* rows, const float* w, int m, int n)
{
    weightedSumScalar(out0, rows, w, m, n);
    weightedSumScalar(out1, rows + 1, w, m, n);
}

void weightedMeanScalar(float* out, const float* const* rows, const float* w, int m, int n, float divisor)
{
    weightedSumScalar(out, rows, w, m, n);
    for (int i = 0; i < n; ++i)
        out[i] /= divisor;
}

void weightedSumCopyScalar(float* out, float* copy, const float* const* rows, const float* w, int m, int n)
{
    weightedSumScalar(out, rows, w, m, n);
    std::copy_n(out, n, copy);
}

void weightedSumPairCopyScalar(float* out0, float* out1, float* copy0, float* copy1, const float* const* rows,
                               const float* w, int m, int n)
{
    weightedSumPairScalar(out0, out1, rows, w, m, n);
    std::copy_n(out0, n, copy0);
    std::copy_n(out1, n, copy1);
}

// a + b with a as the first operand, whatever the register allocation: the
// compiler may swap an addition's operands, and with both NaN the first one's
// NaN is the result (as the scalar form's a += w x r gives).
namespace sse2 {

using V = SimdLanes::F32x4;

inline __m128 addInOrder(__m128 a, __m128 b)
{
    __asm__("addps %1, %0" : "+x"(a) : "x"(b));
    return a;
}

#include "filter/tools/brush/BrushBlurSumBody.h"

} // namespace sse2

void weightedSumSse2(float* out, const float* const* rows, const float* w, int m, int n)
{
    sse2::weightedSumBody<false>(out, nullptr, rows, rows, w, m, n, 1.0f);
}

void weightedSumPairSse2(float* out0, float* out1, const float* const* rows, const float* w, int m, int n)
{
    sse2::weightedSumPairBody(out0, out1, nullptr, nullptr, rows, w, m, n);
}

void weightedSumCopySse2(float* out, float* copy, const float* const* rows, const float* w, int m, int n)
{
    sse2::weightedSumBody<false>(out, copy, rows, rows, w, m, n, 1.0f);
}

void weightedSumPairCopySse2(float* out0, float* out1, float* copy0, float* copy1, const float* const* rows,
                             const float* w, int m, int n)
{
    sse2::weightedSumPairBody(out0, out1, copy0, copy1, rows, w, m, n);
}

void weightedMeanSse2(float* out, const float* const* rows, const float* w, int m, int n, float divisor)
{
    sse2::weightedSumBody<true>(out, nullptr, rows, rows, w, m, n, divisor);
}

ILVEX_TARGET_REGION_BEGIN("avx2")

namespace avx2 {

using V = SimdLanes::F32x8;

// The sum goes into a's register: a separate output would make the compiler
// copy it back into the running sum's register after every addition, one
// more instruction each for the front end.
inline __m256 addInOrder(__m256 a, __m256 b)
{
    __asm__("vaddps %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}

inline __m128 addInOrder(__m128 a, __m128 b)
{
    __asm__("vaddps %1, %0, %0" : "+x"(a) : "x"(b));
    return a;
}

#include "filter/tools/brush/BrushBlurSumBody.h"

} // namespace avx2

void weightedSumAvx2(float* out, const float* const* rows, const float* w, int m, int n)
{
    avx2::weightedSumBody<false>(out, nullptr, rows, rows, w, m, n, 1.0f);
}

void weightedSumPairAvx2(float* out0, float* out1, const float* const* rows, const float* w, int m, int n)
{
    avx2::weightedSumPairBody(out0, out1, nullptr, nullptr, rows, w, m, n);
}

void weightedSumCopyAvx2(float* out, float* copy, const float* const* rows, const float* w, int m, int n)
{
    avx2::weightedSumBody<false>(out, copy, rows, rows, w, m, n, 1.0f);
}

void weightedSumPairCopyAvx2(float* out0, float* out1, float* copy0, float* copy1, const float* const* rows,
                             const float* w, int m, int n)
{
    avx2::weightedSumPairBody(out0, out1, copy0, copy1, rows, w, m, n);
}

void weightedMeanAvx2(float* out, const float* const* rows, const float* w, int m, int n, float divisor)
{
    avx2::weightedSumBody<true>(out, nullptr, rows, rows, w, m, n, divisor);
}

void weightedMeanTwinAvx2(float* out, const float* const* rows, const float* const* twin, const float* w, int m, int n,
                          float divisor)
{
    // About half of the kernels weigh exactly 1 (the horizontal sums'
    // divisor where no row is clipped): dividing by 1 leaves every sum as it
    // is, a NaN's bits too (no sum is a signalling one: each comes out of an
    // addition), so the division, one per vector, is left out.
    if (divisor == 1.0f)
        avx2::weightedSumBody<false>(out, nullptr, rows, twin, w, m, n, 1.0f);
    else
        avx2::weightedSumBody<true>(out, nullptr, rows, twin, w, m, n, divisor);
}

// storeBlurredRows<std::uint8_t> on 32 samples at a time (the same rounding
// on eight lanes). Returns the samples done (n rounded down to a multiple of
// 32).
namespace {
int storeBlurredAvx2Steps(std::uint8_t* dst, const float* res, const std::uint8_t* kernel, int n)
{
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i keep =
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(kernel + i)), _mm256_setzero_si256());
        const int kept = _mm256_movemask_epi8(keep);
        if (kept == -1)
            continue;
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        // Where every sample is blurred the old ones are not read: the store
        // alone waits for no line of a tile not in the cache.
        const __m256i v = SimdLanes::roundedBytes32(res + i);
        _mm256_storeu_si256(d, kept == 0 ? v : _mm256_blendv_epi8(v, _mm256_loadu_si256(d), keep));
    }
    return i;
}

// Eight samples as floats.
template <class T>
__m256 eight(const T* p)
{
    if constexpr (sizeof(T) == 1)
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    else
        return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

template <class T>
void widenAvx2Rows(float* dst, const T* src, int n)
{
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        _mm256_storeu_ps(dst + i, eight(src + i));
        _mm256_storeu_ps(dst + i + 8, eight(src + i + 8));
        _mm256_storeu_ps(dst + i + 16, eight(src + i + 16));
        _mm256_storeu_ps(dst + i + 24, eight(src + i + 24));
    }
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, eight(src + i));
    for (; i < n; ++i)
        dst[i] = float(src[i]);
}
} // namespace

namespace {
// The 32-sample steps of kernelIndicesAvx2 over one row: the OR of the
// indices stored.
__m256i indexSteps(std::uint8_t* k, const std::uint16_t* v, const std::uint16_t* old, int n)
{
    const __m256i magic = _mm256_set1_epi16(short(65281));
    __m256i seen = _mm256_setzero_si256();
    for (int x = 0; x + 32 <= n; x += 32) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + x));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + x + 16));
        __m256i q0 = _mm256_srli_epi16(_mm256_mulhi_epu16(v0, magic), 8);
        __m256i q1 = _mm256_srli_epi16(_mm256_mulhi_epu16(v1, magic), 8);
        if (old) {
            q0 = _mm256_andnot_si256(
                _mm256_cmpeq_epi16(v0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(old + x))), q0);
            q1 = _mm256_andnot_si256(
                _mm256_cmpeq_epi16(v1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(old + x + 16))), q1);
        }
        // The pack works within 128-bit halves: put the quarters back in order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(q0, q1), 0xd8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(k + x), bytes);
        seen = _mm256_or_si256(seen, bytes);
    }
    return seen;
}
} // namespace

int kernelIndicesAvx2(std::uint8_t* k, const std::uint16_t* v, const std::uint16_t* old, int n, bool& any)
{
    const __m256i seen = indexSteps(k, v, old, n);
    any = !_mm256_testz_si256(seen, seen);
    return n & ~31;
}

int kernelIndicesAvx2Rows(std::uint8_t* k, std::ptrdiff_t kStride, const std::uint16_t* v, const std::uint16_t* old,
                          std::ptrdiff_t vStride, int rows, int n, std::uint8_t* any)
{
    for (int y = 0; y < rows; ++y) {
        const __m256i seen = indexSteps(k + y * kStride, v + y * vStride, old ? old + y * vStride : nullptr, n);
        any[y] = _mm256_testz_si256(seen, seen) ? 0 : 1;
    }
    return n & ~31;
}

void widenAvx2(float* dst, const std::uint8_t* src, int n)
{
    widenAvx2Rows(dst, src, n);
}

void widenAvx2(float* dst, const std::uint16_t* src, int n)
{
    widenAvx2Rows(dst, src, n);
}

ILVEX_TARGET_REGION_END

namespace {

template <class T>
T storedValue(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else {
        // Halves away from zero; the value is never negative here. A NaN
        // stores 0 (tested first: converting it to int is undefined).
        const float c = v > 0.0f ? std::min(v, float(std::numeric_limits<T>::max())) : 0.0f;
        const int i = int(c);
        return T(i + (c - float(i) >= 0.5f ? 1 : 0));
    }
}

// dst[i] = storedValue(res[i]) where kernel[i] is not 0, for n samples; the
// vector body gives the scalar results (a NaN becomes 0 either way: maxps
// returns its second operand, the scalar conversion's 0x80000000 keeps no
// low bits) and leaves the other samples as they were. level: 0 scalar, 1
// SSE2, 2 AVX2 first (8-bit samples only).
template <class T>
void storeBlurredRows(T* dst, const float* res, const std::uint8_t* kernel, int n, int level)
{
    (void)level; // floats are copied as they are
    int i = 0;
    if constexpr (!std::is_same_v<T, float>) {
        if (level >= 1) {
            const __m128 top = _mm_set1_ps(float(std::numeric_limits<T>::max()));
            const __m128 half = _mm_set1_ps(0.5f);
            const auto rounded = [&](const float* p) {
                const __m128 c = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), _mm_setzero_ps()), top);
                const __m128i t = _mm_cvttps_epi32(c);
                const __m128 frac = _mm_sub_ps(c, _mm_cvtepi32_ps(t));
                return _mm_sub_epi32(t, _mm_castps_si128(_mm_cmpge_ps(frac, half)));
            };
            const __m128i zero = _mm_setzero_si128();
            if constexpr (sizeof(T) == 1) {
                if (level >= 2)
                    i = storeBlurredAvx2Steps(dst, res, kernel, n);
                for (; i + 16 <= n; i += 16) {
                    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kernel + i));
                    const __m128i keep = _mm_cmpeq_epi8(k, zero);
                    if (_mm_movemask_epi8(keep) == 0xffff)
                        continue;
                    const __m128i lo = _mm_packs_epi32(rounded(res + i), rounded(res + i + 4));
                    const __m128i hi = _mm_packs_epi32(rounded(res + i + 8), rounded(res + i + 12));
                    const __m128i v = _mm_packus_epi16(lo, hi);
                    __m128i* d = reinterpret_cast<__m128i*>(dst + i);
                    const __m128i old = _mm_loadu_si128(d);
                    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, v)));
                }
            } else {
                const __m128i bias = _mm_set1_epi32(32768);
                const __m128i flip = _mm_set1_epi16(-32768);
                for (; i + 8 <= n; i += 8) {
                    __m128i k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kernel + i));
                    k = _mm_unpacklo_epi8(k, k);
                    const __m128i keep = _mm_cmpeq_epi16(k, zero);
                    if (_mm_movemask_epi8(keep) == 0xffff)
                        continue;
                    // No unsigned 32-to-16 pack in SSE2: shift into the signed
                    // range, pack, shift back.
                    const __m128i v = _mm_xor_si128(
                        _mm_packs_epi32(_mm_sub_epi32(rounded(res + i), bias), _mm_sub_epi32(rounded(res + i + 4), bias)),
                        flip);
                    __m128i* d = reinterpret_cast<__m128i*>(dst + i);
                    const __m128i old = _mm_loadu_si128(d);
                    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, v)));
                }
            }
        }
    }
    for (; i < n; ++i)
        if (kernel[i])
            dst[i] = storedValue<T>(res[i]);
}

} // namespace

void storeBlurred(std::uint8_t* dst, const float* res, const std::uint8_t* kernel, int n)
{
    storeBlurredRows(dst, res, kernel, n, DataStorage::getSimdLevel() < 1 ? 0 : hasAvx2() ? 2 : 1);
}

void storeBlurred(std::uint16_t* dst, const float* res, const std::uint8_t* kernel, int n)
{
    storeBlurredRows(dst, res, kernel, n, DataStorage::getSimdLevel() >= 1 ? 1 : 0);
}

void storeBlurred(float* dst, const float* res, const std::uint8_t* kernel, int n)
{
    storeBlurredRows(dst, res, kernel, n, 0);
}

void storeBlurredAvx2(std::uint8_t* dst, const float* res, const std::uint8_t* kernel, int n)
{
    storeBlurredRows(dst, res, kernel, n, 2);
}

void storeBlurredScalar(std::uint8_t* dst, const float* res, const std::uint8_t* kernel, int n)
{
    storeBlurredRows(dst, res, kernel, n, 0);
}

void storeBlurredScalar(std::uint16_t* dst, const float* res, const std::uint8_t* kernel, int n)
{
    storeBlurredRows(dst, res, kernel, n, 0);
}

namespace {
template <class T>
void widenScalarRows(float* dst, const T* src, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = float(src[i]);
}

template <class T>
void widenSse2Rows(float* dst, const T* src, int n)
{
    int i = 0;
    if constexpr (sizeof(T) == 1) {
        for (; i + 16 <= n; i += 16)
            SimdLanes::widen16U8(dst + i, reinterpret_cast<const unsigned char*>(src + i));
    } else {
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            _mm_storeu_ps(dst + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero)));
            _mm_storeu_ps(dst + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(v, zero)));
        }
    }
    widenScalarRows(dst + i, src + i, n - i);
}

} // namespace

void widenScalar(float* dst, const std::uint8_t* src, int n)
{
    widenScalarRows(dst, src, n);
}

void widenScalar(float* dst, const std::uint16_t* src, int n)
{
    widenScalarRows(dst, src, n);
}

void widenSse2(float* dst, const std::uint8_t* src, int n)
{
    widenSse2Rows(dst, src, n);
}

void widenSse2(float* dst, const std::uint16_t* src, int n)
{
    widenSse2Rows(dst, src, n);
}


bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

namespace {
// The form a row function takes on this processor: scalar below the SSE2
// level, else AVX2 where the processor has it, else SSE2.
template <class F>
F byLevel(F scalar, F sse2, F avx2)
{
    if (DataStorage::getSimdLevel() < 1)
        return scalar;
    return hasAvx2() ? avx2 : sse2;
}
} // namespace

WeightedSum weightedSum()
{
    return byLevel(&weightedSumScalar, &weightedSumSse2, &weightedSumAvx2);
}

WeightedSumPair weightedSumPair()
{
    return byLevel(&weightedSumPairScalar, &weightedSumPairSse2, &weightedSumPairAvx2);
}

WeightedSumCopy weightedSumCopy()
{
    return byLevel(&weightedSumCopyScalar, &weightedSumCopySse2, &weightedSumCopyAvx2);
}

WeightedSumPairCopy weightedSumPairCopy()
{
    return byLevel(&weightedSumPairCopyScalar, &weightedSumPairCopySse2, &weightedSumPairCopyAvx2);
}

void weightedMeanTwinScalar(float* out, const float* const* rows, const float* const*, const float* w, int m, int n,
                            float divisor)
{
    weightedMeanScalar(out, rows, w, m, n, divisor);
}

void weightedMeanTwinSse2(float* out, const float* const* rows, const float* const*, const float* w, int m, int n,
                          float divisor)
{
    weightedMeanSse2(out, rows, w, m, n, divisor);
}

WeightedMeanTwin weightedMeanTwin()
{
    return byLevel(&weightedMeanTwinScalar, &weightedMeanTwinSse2, &weightedMeanTwinAvx2);
}

WeightedMean weightedMean()
{
    return byLevel(&weightedMeanScalar, &weightedMeanSse2, &weightedMeanAvx2);
}

} // namespace Ilvex::BrushBlurRows
