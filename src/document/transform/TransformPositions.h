#pragma once

// Source positions of a tile's destination pixels for the transform kernels'
// fast paths, with exactly the double operations of the scalar walk, in SSE2
// double lanes (each lane one scalar operation, no contraction), so the
// positions are those of the scalar code bit for bit.
//
// Without perspective a row's positions are a chain of additions (the left
// neighbour's position plus the step), which no reordering may shorten; the
// chains of different rows are independent, so four rows are stepped side by
// side. Under perspective every pixel is mapped on its own: the three
// homogeneous coordinates and one division of x and y by w each, two pixels
// per vector.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace Ilvex::Document::TransformPositions {

// Longest row: a tile's width.
inline constexpr int kRow = 64;

// Rows r = 0 ... 3 of a tile: pixel 0 at (rx[r], ry[r]), each next pixel the
// previous one plus (dx, dy). xs[r][i], ys[r][i] for i < count.
[[gnu::always_inline]] inline void steppedRows4(const double* rx, const double* ry, double dx, double dy, int count,
                                                double (*xs)[kRow], double (*ys)[kRow])
{
    __m128d x01 = _mm_loadu_pd(rx), x23 = _mm_loadu_pd(rx + 2);
    __m128d y01 = _mm_loadu_pd(ry), y23 = _mm_loadu_pd(ry + 2);
    const __m128d vdx = _mm_set1_pd(dx), vdy = _mm_set1_pd(dy);
    for (int i = 0; i < count; ++i) {
        _mm_storel_pd(&xs[0][i], x01);
        _mm_storeh_pd(&xs[1][i], x01);
        _mm_storel_pd(&xs[2][i], x23);
        _mm_storeh_pd(&xs[3][i], x23);
        _mm_storel_pd(&ys[0][i], y01);
        _mm_storeh_pd(&ys[1][i], y01);
        _mm_storel_pd(&ys[2][i], y23);
        _mm_storeh_pd(&ys[3][i], y23);
        x01 = _mm_add_pd(x01, vdx);
        x23 = _mm_add_pd(x23, vdx);
        y01 = _mm_add_pd(y01, vdy);
        y23 = _mm_add_pd(y23, vdy);
    }
}

// One row of steppedRows4.
[[gnu::always_inline]] inline void steppedRow(double rx, double ry, double dx, double dy, int count, double* xs,
                                              double* ys)
{
    for (int i = 0; i < count; ++i, rx += dx, ry += dy) {
        xs[i] = rx;
        ys[i] = ry;
    }
}

// The matrix entries in QTransform's row-vector layout: (x, y, w) =
// (m11 px + m21 py + m31, m12 px + m22 py + m32, m13 px + m23 py + m33).
struct Matrix {
    double m11, m12, m13, m21, m22, m23, m31, m32, m33;
    bool divide; // x and y are divided by w
};

// The centre of pixel (x, y) for x = x0 ... x0 + count - 1 mapped as the
// scalar MapPoint maps it (sums left to right, then x / w and y / w when
// divide), less 0.5: xs[i], ys[i].
inline void mappedRow(const Matrix& m, int x0, int y, int count, double* xs, double* ys, bool less = true)
{
    const double py = double(y) + 0.5;
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d bx = _mm_set1_pd(m.m21 * py), by = _mm_set1_pd(m.m22 * py), bw = _mm_set1_pd(m.m23 * py);
    const __m128d m11 = _mm_set1_pd(m.m11), m12 = _mm_set1_pd(m.m12), m13 = _mm_set1_pd(m.m13);
    const __m128d m31 = _mm_set1_pd(m.m31), m32 = _mm_set1_pd(m.m32), m33 = _mm_set1_pd(m.m33);
    for (int i = 0; i < count; i += 2) {
        const __m128d px = _mm_add_pd(_mm_cvtepi32_pd(_mm_setr_epi32(x0 + i, x0 + i + 1, 0, 0)), half);
        __m128d X = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m11, px), bx), m31);
        __m128d Y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m12, px), by), m32);
        if (m.divide) {
            const __m128d W = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m13, px), bw), m33);
            X = _mm_div_pd(X, W);
            Y = _mm_div_pd(Y, W);
        }
        if (less) {
            X = _mm_sub_pd(X, half);
            Y = _mm_sub_pd(Y, half);
        }
        _mm_storel_pd(xs + i, X);
        _mm_storel_pd(ys + i, Y);
        if (i + 1 < count) {
            _mm_storeh_pd(xs + i + 1, X);
            _mm_storeh_pd(ys + i + 1, Y);
        }
    }
}

// The 32-bit products of four lanes (SSE2 multiplies two at a time).
[[gnu::always_inline]] inline __m128i mullo32(__m128i a, __m128i b)
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The nearest kernel's sample of two positions: each coordinate plus 0.5
// (minus 0.5 below zero) truncated, INT_MIN for a value off the int range
// or not finite (as the scalar conversion gives).
[[gnu::always_inline]] inline __m128i nearest2(__m128d v)
{
    const __m128d atLeastZero = _mm_cmpge_pd(v, _mm_setzero_pd());
    const __m128d half = _mm_or_pd(_mm_and_pd(atLeastZero, _mm_set1_pd(0.5)),
                                   _mm_andnot_pd(atLeastZero, _mm_set1_pd(-0.5)));
    return _mm_cvttpd_epi32(_mm_add_pd(v, half));
}

// The read-rectangle index of the nearest sample of each position,
// (j - top) w + (i - left), or -1 for one outside [left, right) x [top,
// bottom). Returns whether every position is inside. The caller makes sure
// that w times the rectangle's height fits an int.
inline bool nearestIndices(const double* xs, const double* ys, int count, int left, int top, int right, int bottom,
                           int w, std::int32_t* ks)
{
    const __m128i lo = _mm_set1_epi32(left - 1), hi = _mm_set1_epi32(right);
    const __m128i tlo = _mm_set1_epi32(top - 1), thi = _mm_set1_epi32(bottom);
    const __m128i vl = _mm_set1_epi32(left), vt = _mm_set1_epi32(top), vw = _mm_set1_epi32(w);
    const __m128i none = _mm_set1_epi32(-1);
    __m128i all = none;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i I = _mm_unpacklo_epi64(nearest2(_mm_loadu_pd(xs + i)), nearest2(_mm_loadu_pd(xs + i + 2)));
        const __m128i J = _mm_unpacklo_epi64(nearest2(_mm_loadu_pd(ys + i)), nearest2(_mm_loadu_pd(ys + i + 2)));
        const __m128i in = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(I, lo), _mm_cmplt_epi32(I, hi)),
                                         _mm_and_si128(_mm_cmpgt_epi32(J, tlo), _mm_cmplt_epi32(J, thi)));
        const __m128i k = _mm_add_epi32(mullo32(_mm_sub_epi32(J, vt), vw), _mm_sub_epi32(I, vl));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ks + i), _mm_or_si128(_mm_and_si128(in, k), _mm_andnot_si128(in, none)));
        all = _mm_and_si128(all, in);
    }
    bool inside = _mm_movemask_epi8(all) == 0xFFFF;
    for (; i < count; ++i) {
        const int I = _mm_cvtsi128_si32(nearest2(_mm_set_sd(xs[i])));
        const int J = _mm_cvtsi128_si32(nearest2(_mm_set_sd(ys[i])));
        if (I < left || I >= right || J < top || J >= bottom) {
            ks[i] = -1;
            inside = false;
        } else {
            ks[i] = (J - top) * w + (I - left);
        }
    }
    return inside;
}

// mappedRow (less 0.5) and nearestIndices of one row in one pass, eight
// pixels a step in AVX2 lanes (the same operations lane for lane), the rest
// as those give them; for processors with AVX2 only.
bool mappedNearestRowWide(const Matrix& m, int x0, int y, int count, int left, int top, int right, int bottom, int w,
                          std::int32_t* ks);

// steppedRows4, then reducedRow of each row (by left and fx, top and fy):
// us[r][i], vs[r][i] for i < count, the rows' room up to count rounded up
// to 4 written too. For processors with AVX2 only.
void steppedReducedRows4Wide(const double* rx, const double* ry, double dx, double dy, int count, double left,
                             double top, double fx, double fy, float (*us)[kRow], float (*vs)[kRow]);

// mappedRow (less 0.5), then reducedRow of x and y, into us and vs in the
// same way. For processors with AVX2 only.
void mappedReducedRowWide(const Matrix& m, int x0, int y, int count, double left, double top, double fx, double fy,
                          float* us, float* vs);

// Positions relative to the read rectangle in reduced pixels, as floats:
// float((x - left) / f), the division left out when f is 1 (where it
// changes nothing).
inline void reducedRow(const double* xs, int count, double left, double f, float* us)
{
    const __m128d l = _mm_set1_pd(left), d = _mm_set1_pd(f);
    const bool divide = f != 1.0;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128d a = _mm_sub_pd(_mm_loadu_pd(xs + i), l), b = _mm_sub_pd(_mm_loadu_pd(xs + i + 2), l);
        if (divide) {
            a = _mm_div_pd(a, d);
            b = _mm_div_pd(b, d);
        }
        _mm_storeu_ps(us + i, _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b)));
    }
    for (; i < count; ++i)
        us[i] = divide ? float((xs[i] - left) / f) : float(xs[i] - left);
}

// The general paths' positions from mapped centres: float((p - 0.5 - left)
// / f), the division always made.
inline void centredRow(const double* ps, int count, double left, double f, float* us)
{
    const __m128d l = _mm_set1_pd(left), d = _mm_set1_pd(f), half = _mm_set1_pd(0.5);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128d a = _mm_div_pd(_mm_sub_pd(_mm_sub_pd(_mm_loadu_pd(ps + i), half), l), d);
        const __m128d b = _mm_div_pd(_mm_sub_pd(_mm_sub_pd(_mm_loadu_pd(ps + i + 2), half), l), d);
        _mm_storeu_ps(us + i, _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b)));
    }
    for (; i < count; ++i)
        us[i] = float((ps[i] - 0.5 - left) / f);
}

// The bilinear fast path's taps of four positions: x0 = int(u), y0 =
// int(v), a = u - x0, b = v - y0, k = y0 w2 + x0 (sign-extended as the
// scalar size_t arithmetic wraps). The caller makes sure that the products
// fit an int.
[[gnu::always_inline]] inline void bilinearTaps4(const float* us, const float* vs, int w2, std::size_t* k, float* a,
                                                 float* b)
{
    const __m128 u = _mm_loadu_ps(us), v = _mm_loadu_ps(vs);
    const __m128i x0 = _mm_cvttps_epi32(u), y0 = _mm_cvttps_epi32(v);
    _mm_storeu_ps(a, _mm_sub_ps(u, _mm_cvtepi32_ps(x0)));
    _mm_storeu_ps(b, _mm_sub_ps(v, _mm_cvtepi32_ps(y0)));
    const __m128i kk = _mm_add_epi32(mullo32(y0, _mm_set1_epi32(w2)), x0);
    const __m128i sign = _mm_srai_epi32(kk, 31);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(k), _mm_unpacklo_epi32(kk, sign));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(k + 2), _mm_unpackhi_epi32(kk, sign));
}

} // namespace Ilvex::Document::TransformPositions
