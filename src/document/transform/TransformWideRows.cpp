// The AVX2 forms of transform rows, for processors that have it (the
// callers ask DataStorage::canUseWideRows): each lane does what a lane of
// the SSE2 form does, so the results are the same.

#include "datastorage/base/SimdTarget.h"
#include "document/transform/TransformPositions.h"
#include "document/transform/TransformRows.h"

#include <immintrin.h>

// Computes, in 256-bit lanes, where the pixels of a destination row fall in the source and the
// weighted sums of the samples found there. One position routine goes straight to sample indices;
// the other two leave float positions in us and vs, the form bilinearRow8Wide reads. That routine
// also needs the table pairedRows8Wide builds, made beforehand with the same w2. bicubicTaps4Wide
// takes finished weights and hands back unrounded sums. No state survives a call. Leftover pixels
// are treated in three ways: finished with the SSE2 code, computed into spare room past count, or
// left to the caller through the returned count.
ILVEX_TARGET_REGION_BEGIN("avx2")

namespace Ilvex::Document::TransformPositions {

namespace {

// nearest2 of four positions.
[[gnu::always_inline]] inline __m128i nearest4(__m256d v)
{
    // The ordered compare is false for NaN, which then takes -0.5, stays NaN and converts to
    // INT_MIN. Halves round away from zero: 2.5 becomes 3.0 and gives 3, -0.5 becomes -1.0 and
    // gives -1, while -0.3 becomes -0.8 and truncates to 0.
    const __m256d atLeastZero = _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_GE_OQ);
    const __m256d half = _mm256_blendv_pd(_mm256_set1_pd(-0.5), _mm256_set1_pd(0.5), atLeastZero);
    return _mm256_cvttpd_epi32(_mm256_add_pd(v, half));
}

// mappedRow's operations, less 0.5, on four pixels of row y at a time.
struct MappedRow4 {
    __m256d half, bx, by, bw, m11, m12, m13, m31, m32, m33;
    int x0;
    bool divide;

    // Here left is the row's first destination pixel, not the left edge of the read rectangle.
    MappedRow4(const Matrix& m, int left, int y) : x0(left), divide(m.divide)
    {
        const double py = double(y) + 0.5;
        half = _mm256_set1_pd(0.5);
        // Along one row py is fixed, so the m21, m22 and m23 products are formed once, in double,
        // just as mappedRow forms them.
        bx = _mm256_set1_pd(m.m21 * py);
        by = _mm256_set1_pd(m.m22 * py);
        bw = _mm256_set1_pd(m.m23 * py);
        m11 = _mm256_set1_pd(m.m11);
        m12 = _mm256_set1_pd(m.m12);
        m13 = _mm256_set1_pd(m.m13);
        m31 = _mm256_set1_pd(m.m31);
        m32 = _mm256_set1_pd(m.m32);
        m33 = _mm256_set1_pd(m.m33);
    }
    // Pixels x0 + i ... x0 + i + 3.
    [[gnu::always_inline]] void at(int i, __m256d& X, __m256d& Y) const
    {
        // The integers are added before the conversion, so each centre is exact: x0 = 10 and i = 4
        // give 14.5, 15.5, 16.5 and 17.5.
        const __m256d px =
            _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x0 + i), _mm_setr_epi32(0, 1, 2, 3))), half);
        // The grouping (m11 px + bx) + m31 has to stay. Adding bx and m31 first would save work
        // but round differently, and the positions would no longer match mappedRow bit for bit.
        X = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m11, px), bx), m31);
        Y = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m12, px), by), m32);
        if (divide) {
            const __m256d W = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m13, px), bw), m33);
            X = _mm256_div_pd(X, W);
            Y = _mm256_div_pd(Y, W);
        }
        X = _mm256_sub_pd(X, half);
        Y = _mm256_sub_pd(Y, half);
    }
};

// reducedRow's float((p - origin) / f) of four lanes, the division left
// out when f is 1.
[[gnu::always_inline]] inline __m128 reduced4(__m256d p, __m256d origin, __m256d f, bool divide)
{
    // Subtraction and division stay in double and the result is narrowed once. Multiplying by 1 /
    // f instead could change the last bit. With p = 30, origin = 10 and f = 4 the result is 5.
    __m256d d = _mm256_sub_pd(p, origin);
    if (divide)
        d = _mm256_div_pd(d, f);
    return _mm256_cvtpd_ps(d);
}

} // namespace

bool mappedNearestRowWide(const Matrix& m, int x0, int y, int count, int left, int top, int right, int bottom, int w,
                          std::int32_t* ks)
{
    const MappedRow4 row(m, x0, y);
    // The integer compare used is a strict greater-than, so the lower bounds are stored less one:
    // I > left - 1 means I >= left. The upper bounds are tested with swapped operands, right > I.
    const __m256i lo = _mm256_set1_epi32(left - 1), hi = _mm256_set1_epi32(right);
    const __m256i tlo = _mm256_set1_epi32(top - 1), thi = _mm256_set1_epi32(bottom);
    const __m256i vl = _mm256_set1_epi32(left), vt = _mm256_set1_epi32(top), vw = _mm256_set1_epi32(w);
    // All bits set serves twice: as the index -1 of an outside pixel and as the starting value of
    // the running mask.
    const __m256i none = _mm256_set1_epi32(-1);
    // mappedRow's operations on four pixels, then their samples.
    const auto samples = [&](int i, __m128i& I, __m128i& J) {
        __m256d X, Y;
        row.at(i, X, Y);
        I = nearest4(X);
        J = nearest4(Y);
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
        // The index is computed for outside lanes too, where it may wrap; the blend then replaces
        // it by -1. With left = 10, top = 5 and w = 20, sample (13, 7) gives 2 * 20 + 3 = 43.
        const __m256i k = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(J, vt), vw), _mm256_sub_epi32(I, vl));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ks + i), _mm256_blendv_epi8(none, k, in));
        all = _mm256_and_si256(all, in);
    }
    // One mask bit per byte, so 32 set bits read as -1. If count is below 8 the loop never ran,
    // the mask is still full, and the remainder alone decides the result.
    bool inside = _mm256_movemask_epi8(all) == -1;
    if (i < count) {
        // The rest as the two-lane rows compute it.
        double xs[kRow], ys[kRow];
        mappedRow(m, x0 + i, y, count - i, xs, ys);
        // nearestIndices must stand left of the &&: it also writes the remaining entries of ks,
        // and would be skipped after an outside pixel if inside were tested first.
        inside = nearestIndices(xs, ys, count - i, left, top, right, bottom, w, ks + i) && inside;
    }
    return inside;
}

void steppedReducedRows4Wide(const double* rx, const double* ry, double dx, double dy, int count, double left,
                             double top, double fx, double fy, float (*us)[kRow], float (*vs)[kRow])
{
    // Lane r steps row r, as steppedRows4's lanes do.
    __m256d x = _mm256_loadu_pd(rx), y = _mm256_loadu_pd(ry);
    const __m256d vdx = _mm256_set1_pd(dx), vdy = _mm256_set1_pd(dy);
    const __m256d l = _mm256_set1_pd(left), t = _mm256_set1_pd(top);
    const __m256d vfx = _mm256_set1_pd(fx), vfy = _mm256_set1_pd(fy);
    const bool divideX = fx != 1.0, divideY = fy != 1.0;
    // Each step writes four entries per row, so a count of 61 fills entries 0 to 63. A row of kRow
    // = 64 has room for this because 64 is a multiple of 4.
    for (int i = 0; i < count; i += 4) {
        // Four columns of the four rows, transposed into four positions of
        // each row (those past count land in the rows' spare room).
        __m128 u[4], v[4];
        for (int j = 0; j < 4; ++j) {
            u[j] = reduced4(x, l, vfx, divideX);
            v[j] = reduced4(y, t, vfy, divideY);
            // One addition per column, never i times dx: the rounding error of the chain is part
            // of the result that must match steppedRows4.
            x = _mm256_add_pd(x, vdx);
            y = _mm256_add_pd(y, vdy);
        }
        // Before the transpose u[j] holds column i + j of rows 0 to 3; after it u[r] holds columns
        // i to i + 3 of row r.
        _MM_TRANSPOSE4_PS(u[0], u[1], u[2], u[3]);
        _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
        for (int r = 0; r < 4; ++r) {
            _mm_storeu_ps(&us[r][i], u[r]);
            _mm_storeu_ps(&vs[r][i], v[r]);
        }
    }
}

void mappedReducedRowWide(const Matrix& m, int x0, int y, int count, double left, double top, double fx, double fy,
                          float* us, float* vs)
{
    const MappedRow4 row(m, x0, y);
    const __m256d l = _mm256_set1_pd(left), t = _mm256_set1_pd(top);
    const __m256d vfx = _mm256_set1_pd(fx), vfy = _mm256_set1_pd(fy);
    const bool divideX = fx != 1.0, divideY = fy != 1.0;
    for (int i = 0; i < count; i += 4) {
        // Four pixels at a time; those past count land in the row's spare
        // room.
        __m256d X, Y;
        // at() already takes off the 0.5, so reduced4 only has to subtract the rectangle's origin.
        // us and vs need room for count rounded up to 4.
        row.at(i, X, Y);
        _mm_storeu_ps(us + i, reduced4(X, l, vfx, divideX));
        _mm_storeu_ps(vs + i, reduced4(Y, t, vfy, divideY));
    }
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
        // Copying through an integer allows any alignment and reads exactly four bytes per pixel.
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
    // Each register carries the sums of two pixels, the lower-numbered one in the low half, with
    // one channel per lane.
    __m256 a01 = _mm256_setzero_ps(), a23 = _mm256_setzero_ps();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Both terms count samples, not pixels or bytes: rowStep is the distance between tap
            // rows and N the distance between neighbouring taps.
            const std::size_t at = j * rowStep + std::size_t(i) * N;
            const __m256 w01 = _mm256_set_m128(_mm_set1_ps(wx[1][i] * wy[1][j]), _mm_set1_ps(wx[0][i] * wy[0][j]));
            const __m256 w23 = _mm256_set_m128(_mm_set1_ps(wx[3][i] * wy[3][j]), _mm_set1_ps(wx[2][i] * wy[2][j]));
            // The weight product is rounded first, then the multiplication, then the addition, as
            // in bicubicTaps. A fused multiply-add or another tap order would change the low bits.
            a01 = _mm256_add_ps(a01, _mm256_mul_ps(w01, load4Samples2(base[0] + at, base[1] + at)));
            a23 = _mm256_add_ps(a23, _mm256_mul_ps(w23, load4Samples2(base[2] + at, base[3] + at)));
        }
    acc[0] = _mm256_castps256_ps128(a01);
    acc[1] = _mm256_extractf128_ps(a01, 1);
    acc[2] = _mm256_castps256_ps128(a23);
    acc[3] = _mm256_extractf128_ps(a23, 1);
}

// The header only declares this template, so other sources can link only to the combinations
// instantiated here: three sample types, each with N = 3 and N = 4.
#define ILVEX_BICUBIC_TAPS_WIDE(T)                                                                                 \
    template void bicubicTaps4Wide<T, 3>(const T* const*, std::size_t, const float (*)[4], const float (*)[4],     \
                                         __m128*);                                                                 \
    template void bicubicTaps4Wide<T, 4>(const T* const*, std::size_t, const float (*)[4], const float (*)[4],     \
                                         __m128*);
ILVEX_BICUBIC_TAPS_WIDE(std::uint8_t)
ILVEX_BICUBIC_TAPS_WIDE(std::uint16_t)
ILVEX_BICUBIC_TAPS_WIDE(float)
#undef ILVEX_BICUBIC_TAPS_WIDE

void pairedRows8Wide(const std::uint8_t* s, std::size_t count, std::size_t w2, std::uint16_t* pairs)
{
    std::size_t k = 0;
    // The condition keeps the second load within the count + w2 samples that s holds, since its
    // last byte is s[k + 31 + w2].
    for (; k + 32 <= count; k += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k + w2));
        // The unpacks pair within each 128-bit half; the permutes put the
        // halves back in order.
        const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + k), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + k + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    // Same layout as the vector loop, upper row in the low byte: samples 0x12 and, one row below,
    // 0x34 give 0x3412.
    for (; k < count; ++k)
        pairs[k] = std::uint16_t(s[k] | (s[k + w2] << 8));
}

int bilinearRow8Wide(const float* us, const float* vs, int count, int w2, const std::uint16_t* const* pairs, int n,
                     std::uint8_t* const* out, int o)
{
    const __m256 one = _mm256_set1_ps(1.0f), sign = _mm256_set1_ps(-0.0f), half = _mm256_set1_ps(0.5f);
    const __m256 limit = _mm256_set1_ps(2.0e9f);
    const __m256i vw2 = _mm256_set1_epi32(w2), byte = _mm256_set1_epi32(0xFF);
    // Lane i's eight bytes land in dwords 0 and 4 after the packs.
    const __m256i gather = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        // bilinearTaps4 and bilinearWeights4 of eight lanes.
        const __m256 u = _mm256_loadu_ps(us + i), v = _mm256_loadu_ps(vs + i);
        // Truncation equals floor only for positions of zero or more, which keeps the fractions a
        // and b in [0, 1).
        const __m256i x0 = _mm256_cvttps_epi32(u), y0 = _mm256_cvttps_epi32(v);
        const __m256 a = _mm256_sub_ps(u, _mm256_cvtepi32_ps(x0)), b = _mm256_sub_ps(v, _mm256_cvtepi32_ps(y0));
        // With w2 = 68, u = 3.25 and v = 2.5, k is 2 * 68 + 3 = 139, a = 0.25 and b = 0.5. The
        // weights w00, w10, w01, w11 are then 0.375, 0.125, 0.375 and 0.125, shared by all n
        // channels.
        const __m256i k = _mm256_add_epi32(_mm256_mullo_epi32(y0, vw2), x0);
        alignas(32) std::int32_t ks[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(ks), k);
        const __m256 ia = _mm256_sub_ps(one, a), ib = _mm256_sub_ps(one, b);
        const __m256 w00 = _mm256_mul_ps(ia, ib), w10 = _mm256_mul_ps(a, ib);
        const __m256 w01 = _mm256_mul_ps(ia, b), w11 = _mm256_mul_ps(a, b);
        for (int c = 0; c < n; ++c) {
            // One load per pixel for its four taps: s00 s01 s10 s11 from
            // the low byte up.
            const std::uint16_t* pc = pairs[c];
            // The four bytes span pairs[k] and pairs[k + 1], so the table must also hold the entry
            // after the top-left tap.
            const auto tap = [&](int j) {
                int v;
                __builtin_memcpy(&v, pc + ks[j], 4);
                return v;
            };
            const __m256i t = _mm256_setr_epi32(tap(0), tap(1), tap(2), tap(3), tap(4), tap(5), tap(6), tap(7));
            const __m256 s00 = _mm256_cvtepi32_ps(_mm256_and_si256(t, byte));
            const __m256 s01 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(t, 8), byte));
            const __m256 s10 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(t, 16), byte));
            // The logical shift already clears the upper 24 bits, so this tap needs no mask.
            const __m256 s11 = _mm256_cvtepi32_ps(_mm256_srli_epi32(t, 24));
            const __m256 acc = _mm256_add_ps(
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(w00, s00), _mm256_mul_ps(w10, s10)), _mm256_mul_ps(w01, s01)),
                _mm256_mul_ps(w11, s11));
            // storeMean4's rounding and range test.
            const __m256 r = _mm256_add_ps(acc, _mm256_or_ps(_mm256_and_ps(acc, sign), half));
            const __m256 inRange = _mm256_cmp_ps(_mm256_andnot_ps(sign, r), limit, _CMP_LT_OS);
            // Lanes out of range or NaN become 0. Masking to 0..255 before the packs matters
            // because these saturate, whereas the low byte is what must be kept.
            const __m256i low = _mm256_and_si256(_mm256_and_si256(_mm256_cvttps_epi32(r), _mm256_castps_si256(inRange)), byte);
            const __m256i p16 = _mm256_packs_epi32(low, low);
            const __m256i p8 = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(p16, p16), gather);
            // Writes exactly eight bytes, so nothing beyond pixel o + i + 7 is touched.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out[c] + o + i), _mm256_castsi256_si128(p8));
        }
    }
    // A count of 61 returns 56 and leaves the last five pixels unwritten; a count below 8 returns
    // 0.
    return i;
}

} // namespace Ilvex::Document::TransformRows

ILVEX_TARGET_REGION_END
