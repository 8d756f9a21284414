// The weighted sum of the blur brush, written once for a vector type V and
// included into one namespace per instruction set (BrushBlurRows.cpp), each
// time under the processor target V needs. No include guard on purpose.
//
// Every sample goes through the scalar form's multiply and add, row after
// row from 0, whatever the width: the results are identical bit for bit.
// Eight vectors side by side per step: each sum is a chain of additions one
// row after the other, and eight chains keep the adder busy while one waits
// for its last result (and share each weight's and row's load). A rest of
// at least eight vectors' width is one more such step ending at the last
// sample; shorter rows go four vectors, one vector (the rest again as one
// vector ending at the last sample), then four samples with 128-bit
// operations (for V wider than that), then one sample at a time. With
// Divide, every sum is divided by divisor before it is stored. The rows may
// be held twice (twin): the odd vectors of a step are then read from the
// copy, which the caller places where those loads stay within cache lines.
// Where copy is not null every sum is stored there too (the vector rows of
// the horizontal sums read that twin: storing it here costs less than
// copying it afterwards).
//
// Expects V: F (the register), W (lanes), load, store, add, mul, div, set1,
// zero (SimdLanes::F32x4 and F32x8), and addInOrder(a, b): a + b with a as
// the instruction's first operand.

template <bool Divide, int G>
inline void weightedSumBlocks(float* out, float* copy, const float* const* rows, const float* const* twin,
                              const float* w, int m, int n, float divisor, int& i)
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
            const float* even = rows[j] + i;
            const float* odd = twin[j] + i;
#pragma GCC unroll 8
            for (int g = 0; g < G; ++g)
                a[g] = addInOrder(a[g], V::mul(wv, V::load((g % 2 ? odd : even) + g * W)));
        }
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            const typename V::F v = Divide ? V::div(a[g], d) : a[g];
            V::store(out + i + g * W, v);
            if (copy)
                V::store(copy + i + g * W, v);
        }
    }
}

// twin[j] holds the same values as rows[j] (it is rows where the caller
// keeps no copy).
template <bool Divide>
inline void weightedSumBody(float* out, float* copy, const float* const* rows, const float* const* twin,
                            const float* w, int m, int n, float divisor)
{
    int i = 0;
    weightedSumBlocks<Divide, 8>(out, copy, rows, twin, w, m, n, divisor, i);
    // A rest after whole steps: one more step ending at n, over samples
    // already stored too (each gets the same bits again; out overlaps no row).
    if (i < n && n >= 8 * V::W) {
        i = n - 8 * V::W;
        weightedSumBlocks<Divide, 8>(out, copy, rows, twin, w, m, n, divisor, i);
    }
    weightedSumBlocks<Divide, 4>(out, copy, rows, twin, w, m, n, divisor, i);
    weightedSumBlocks<Divide, 1>(out, copy, rows, twin, w, m, n, divisor, i);
    if (i < n && n >= V::W) {
        i = n - V::W;
        weightedSumBlocks<Divide, 1>(out, copy, rows, twin, w, m, n, divisor, i);
    }
    if constexpr (V::W > 4) {
        for (; i + 4 <= n; i += 4) {
            __m128 a = _mm_setzero_ps();
            for (int j = 0; j < m; ++j)
                a = addInOrder(a, _mm_mul_ps(_mm_set1_ps(w[j]), _mm_loadu_ps(rows[j] + i)));
            const __m128 v = Divide ? _mm_div_ps(a, _mm_set1_ps(divisor)) : a;
            _mm_storeu_ps(out + i, v);
            if (copy)
                _mm_storeu_ps(copy + i, v);
        }
    }
    for (; i < n; ++i) {
        float a = 0.0f;
        for (int j = 0; j < m; ++j)
            a += w[j] * rows[j][i];
        out[i] = Divide ? a / divisor : a;
        if (copy)
            copy[i] = out[i];
    }
}

// The sums of two neighbouring output rows in one pass: out0 over rows[0 ..
// m - 1] and out1 over rows[1 .. m], both with w[0 .. m - 1] in that order
// from 0, as two weightedSum calls would give. Each row is loaded once for
// both sums (the weight it takes in out1 is the one the row before took in
// out0). Four vectors of each row per step, the rest as one more step
// ending at n; rows shorter than that through weightedSumBody. Where copy0
// and copy1 are not null the sums are stored there too.
inline void weightedSumPairBody(float* out0, float* out1, float* copy0, float* copy1, const float* const* rows,
                                const float* w, int m, int n)
{
    constexpr int G = 4, W = V::W;
    if (n < G * W) {
        weightedSumBody<false>(out0, copy0, rows, rows, w, m, n, 1.0f);
        weightedSumBody<false>(out1, copy1, rows + 1, rows + 1, w, m, n, 1.0f);
        return;
    }
    for (int i = 0;; i += G * W) {
        if (i + G * W > n) {
            if (i == n)
                break;
            i = n - G * W;
        }
        typename V::F a[G], b[G];
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g)
            a[g] = b[g] = V::zero();
        typename V::F before = V::set1(w[0]);
        {
            const float* r = rows[0] + i;
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g)
                a[g] = addInOrder(a[g], V::mul(before, V::load(r + g * W)));
        }
        for (int j = 1; j < m; ++j) {
            const typename V::F wv = V::set1(w[j]);
            const float* r = rows[j] + i;
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g) {
                const typename V::F x = V::load(r + g * W);
                a[g] = addInOrder(a[g], V::mul(wv, x));
                b[g] = addInOrder(b[g], V::mul(before, x));
            }
            before = wv;
        }
        {
            const float* r = rows[m] + i;
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g)
                b[g] = addInOrder(b[g], V::mul(before, V::load(r + g * W)));
        }
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            V::store(out0 + i + g * W, a[g]);
            V::store(out1 + i + g * W, b[g]);
            if (copy0) {
                V::store(copy0 + i + g * W, a[g]);
                V::store(copy1 + i + g * W, b[g]);
            }
        }
    }
}
