// The weighted sum of the blur brush, written once for a vector type V and
// included into one namespace per instruction set (BrushBlurRows.cpp), each
// time under the processor target V needs. No include guard on purpose.
//
// Every sample goes through the scalar form's multiply and add, row after
// row from 0, whatever the width: the results are identical bit for bit.
// Eight vectors side by side per step: each sum is a chain of additions one
// row after the other, and eight chains keep the adder busy while one waits
// for its last result (and share each weight's and row's load). The rest
// goes four vectors, one vector, then four samples with 128-bit operations
// (for V wider than that), then one sample at a time. With Divide, every sum
// is divided by divisor before it is stored.
//
// Expects V: F (the register), W (lanes), load, store, add, mul, div, set1,
// zero (SimdLanes::F32x4 and F32x8).

template <bool Divide, int G>
inline void weightedSumBlocks(float* out, const float* const* rows, const float* w, int m, int n, float divisor,
                              int& i)
{
    constexpr int W = V::W;
    const typename V::F d = V::set1(divisor);
    for (; i + G * W <= n; i += G * W) {
        typename V::F a[G];
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            a[g] = V::zero();
        for (int j = 0; j < m; ++j) {
            const typename V::F wv = V::set1(w[j]);
            const float* r = rows[j] + i;
#pragma GCC unroll 8
            for (int g = 0; g < G; ++g)
                a[g] = V::add(a[g], V::mul(wv, V::load(r + g * W)));
        }
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            V::store(out + i + g * W, Divide ? V::div(a[g], d) : a[g]);
    }
}

template <bool Divide>
inline void weightedSumBody(float* out, const float* const* rows, const float* w, int m, int n, float divisor)
{
    int i = 0;
    weightedSumBlocks<Divide, 8>(out, rows, w, m, n, divisor, i);
    weightedSumBlocks<Divide, 4>(out, rows, w, m, n, divisor, i);
    weightedSumBlocks<Divide, 1>(out, rows, w, m, n, divisor, i);
    if constexpr (V::W > 4) {
        for (; i + 4 <= n; i += 4) {
            __m128 a = _mm_setzero_ps();
            for (int j = 0; j < m; ++j)
                a = _mm_add_ps(a, _mm_mul_ps(_mm_set1_ps(w[j]), _mm_loadu_ps(rows[j] + i)));
            _mm_storeu_ps(out + i, Divide ? _mm_div_ps(a, _mm_set1_ps(divisor)) : a);
        }
    }
    for (; i < n; ++i) {
        float a = 0.0f;
        for (int j = 0; j < m; ++j)
            a += w[j] * rows[j][i];
        out[i] = Divide ? a / divisor : a;
    }
}
