// The AVX2 forms of transform rows, for processors that have it (the
// callers ask DataStorage::canUseWideRows): each lane does what a lane of
// the SSE2 form does, so the results are the same.

#include "datastorage/base/SimdTarget.h"
#include "document/transform/TransformPositions.h"
#include "document/transform/TransformRows.h"

#include <immintrin.h>

ILVEX_TARGET_REGION_BEGIN("avx2")

namespace Ilvex::Document::TransformPositions {

namespace {

// nearest2 of four positions.
[[gnu::always_inline]] inline __m128i nearest4(__m256d v)
{
    const __m256d atLeastZero = _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_GE_OQ);
    const __m256d half = _mm256_blendv_pd(_mm256_set1_pd(-0.5), _mm256_set1_pd(0.5), atLeastZero);
    return _mm256_cvttpd_epi32(_mm256_add_pd(v, half));
}

} // namespace

bool mappedNearestRowWide(const Matrix& m, int x0, int y, int count, int left, int top, int right, int bottom, int w,
                          std::int32_t* ks)
{
    const double py = double(y) + 0.5;
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d bx = _mm256_set1_pd(m.m21 * py), by = _mm256_set1_pd(m.m22 * py), bw = _mm256_set1_pd(m.m23 * py);
    const __m256d m11 = _mm256_set1_pd(m.m11), m12 = _mm256_set1_pd(m.m12), m13 = _mm256_set1_pd(m.m13);
    const __m256d m31 = _mm256_set1_pd(m.m31), m32 = _mm256_set1_pd(m.m32), m33 = _mm256_set1_pd(m.m33);
    const __m256i lo = _mm256_set1_epi32(left - 1), hi = _mm256_set1_epi32(right);
    const __m256i tlo = _mm256_set1_epi32(top - 1), thi = _mm256_set1_epi32(bottom);
    const __m256i vl = _mm256_set1_epi32(left), vt = _mm256_set1_epi32(top), vw = _mm256_set1_epi32(w);
    const __m256i none = _mm256_set1_epi32(-1);
    // mappedRow's operations on four pixels, then their samples.
    const auto samples = [&](int i, __m128i& I, __m128i& J) {
        const __m256d px = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x0 + i), _mm_setr_epi32(0, 1, 2, 3))), half);
        __m256d X = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m11, px), bx), m31);
        __m256d Y = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m12, px), by), m32);
        if (m.divide) {
            const __m256d W = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m13, px), bw), m33);
            X = _mm256_div_pd(X, W);
            Y = _mm256_div_pd(Y, W);
        }
        I = nearest4(_mm256_sub_pd(X, half));
        J = nearest4(_mm256_sub_pd(Y, half));
    };
    __m256i all = none;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i I0, J0, I1, J1;
        samples(i, I0, J0);
        samples(i + 4, I1, J1);
        const __m256i I = _mm256_set_m128i(I1, I0), J = _mm256_set_m128i(J1, J0);
        const __m256i in = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(I, lo), _mm256_cmpgt_epi32(hi, I)),
                                            _mm256_and_si256(_mm256_cmpgt_epi32(J, tlo), _mm256_cmpgt_epi32(thi, J)));
        const __m256i k = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(J, vt), vw), _mm256_sub_epi32(I, vl));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ks + i), _mm256_blendv_epi8(none, k, in));
        all = _mm256_and_si256(all, in);
    }
    bool inside = _mm256_movemask_epi8(all) == -1;
    if (i < count) {
        // The rest as the two-lane rows compute it.
        double xs[kRow], ys[kRow];
        mappedRow(m, x0 + i, y, count - i, xs, ys);
        inside = nearestIndices(xs, ys, count - i, left, top, right, bottom, w, ks + i) && inside;
    }
    return inside;
}

} // namespace Ilvex::Document::TransformPositions

namespace Ilvex::Document::TransformRows {

namespace {

// load4Samples of two pixels, the first in the low half.
template <class T>
[[gnu::always_inline]] inline __m256 load4Samples2(const T* a, const T* b)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm256_set_m128(_mm_loadu_ps(b), _mm_loadu_ps(a));
    } else if constexpr (sizeof(T) == 1) {
        std::uint32_t x, y;
        __builtin_memcpy(&x, a, 4);
        __builtin_memcpy(&y, b, 4);
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(x)), _mm_cvtsi32_si128(int(y)))));
    } else {
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
        const __m128i y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
        return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_unpacklo_epi64(x, y)));
    }
}

} // namespace

template <class T, int N>
void bicubicTaps4Wide(const T* const* base, std::size_t rowStep, const float (*wx)[4], const float (*wy)[4],
                      __m128* acc)
{
    __m256 a01 = _mm256_setzero_ps(), a23 = _mm256_setzero_ps();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const std::size_t at = j * rowStep + std::size_t(i) * N;
            const __m256 w01 = _mm256_set_m128(_mm_set1_ps(wx[1][i] * wy[1][j]), _mm_set1_ps(wx[0][i] * wy[0][j]));
            const __m256 w23 = _mm256_set_m128(_mm_set1_ps(wx[3][i] * wy[3][j]), _mm_set1_ps(wx[2][i] * wy[2][j]));
            a01 = _mm256_add_ps(a01, _mm256_mul_ps(w01, load4Samples2(base[0] + at, base[1] + at)));
            a23 = _mm256_add_ps(a23, _mm256_mul_ps(w23, load4Samples2(base[2] + at, base[3] + at)));
        }
    acc[0] = _mm256_castps256_ps128(a01);
    acc[1] = _mm256_extractf128_ps(a01, 1);
    acc[2] = _mm256_castps256_ps128(a23);
    acc[3] = _mm256_extractf128_ps(a23, 1);
}

#define ILVEX_BICUBIC_TAPS_WIDE(T)                                                                                 \
    template void bicubicTaps4Wide<T, 3>(const T* const*, std::size_t, const float (*)[4], const float (*)[4],     \
                                         __m128*);                                                                 \
    template void bicubicTaps4Wide<T, 4>(const T* const*, std::size_t, const float (*)[4], const float (*)[4],     \
                                         __m128*);
ILVEX_BICUBIC_TAPS_WIDE(std::uint8_t)
ILVEX_BICUBIC_TAPS_WIDE(std::uint16_t)
ILVEX_BICUBIC_TAPS_WIDE(float)
#undef ILVEX_BICUBIC_TAPS_WIDE

} // namespace Ilvex::Document::TransformRows

ILVEX_TARGET_REGION_END
