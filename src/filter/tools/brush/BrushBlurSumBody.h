// The weighted sum of the blur brush, written once for a vector type V and
// included into one namespace per instruction set (BrushBlurRows.cpp), each
// time under the processor target V needs. No include guard on purpose.
//
// Every sample goes through the scalar form's multiply and add, row after
// row from 0, whatever the width: the results are identical bit for bit.
// Four vectors side by side per step: each sum is a chain of additions one
// row after the other, and four chains keep the adder busy while one waits
// for its last result. The rest goes one vector, then four samples with
// 128-bit operations (for V wider than that), then one sample at a time.
//
// Expects V: F (the register), W (lanes), load, store, add, mul, set1, zero.

inline void weightedSumBody(float* out, const float* const* rows, const float* w, int m, int n)
{
    constexpr int W = V::W;
    int i = 0;
    for (; i + 4 * W <= n; i += 4 * W) {
        typename V::F a0 = V::zero(), a1 = V::zero(), a2 = V::zero(), a3 = V::zero();
        for (int j = 0; j < m; ++j) {
            const typename V::F wv = V::set1(w[j]);
            const float* r = rows[j] + i;
            a0 = V::add(a0, V::mul(wv, V::load(r)));
            a1 = V::add(a1, V::mul(wv, V::load(r + W)));
            a2 = V::add(a2, V::mul(wv, V::load(r + 2 * W)));
            a3 = V::add(a3, V::mul(wv, V::load(r + 3 * W)));
        }
        V::store(out + i, a0);
        V::store(out + i + W, a1);
        V::store(out + i + 2 * W, a2);
        V::store(out + i + 3 * W, a3);
    }
    for (; i + W <= n; i += W) {
        typename V::F a = V::zero();
        for (int j = 0; j < m; ++j)
            a = V::add(a, V::mul(V::set1(w[j]), V::load(rows[j] + i)));
        V::store(out + i, a);
    }
    if constexpr (W > 4) {
        for (; i + 4 <= n; i += 4) {
            __m128 a = _mm_setzero_ps();
            for (int j = 0; j < m; ++j)
                a = _mm_add_ps(a, _mm_mul_ps(_mm_set1_ps(w[j]), _mm_loadu_ps(rows[j] + i)));
            _mm_storeu_ps(out + i, a);
        }
    }
    for (; i < n; ++i) {
        float a = 0.0f;
        for (int j = 0; j < m; ++j)
            a += w[j] * rows[j][i];
        out[i] = a;
    }
}
