// The vector row kernel of the channel blur, written once for every vector
// width. GaussianBlurRows.cpp includes this file several times, each time
// inside a namespace that defines the vector type V (V::W columns per
// operation) and under the processor target V needs, so each width is
// compiled with its own instructions. No include guard on purpose.
//
// Every column goes through exactly the single-precision operations of the
// scalar kernel in the same order, whatever the width: the results are
// identical bit for bit. Columns beyond the last full group of V::W are taken
// four at a time with 128-bit operations (columns up to the next multiple of
// 4, as the SSE kernel always did).

// One step of the recurrence for one group of columns.
template <class R>
__attribute__((always_inline)) inline typename R::F stepRows(const typename R::F& a, const typename R::F& b, const float* p1,
                                const float* p2, const float* p3, const float* p4, typename R::F acc)
{
    const auto inner = R::mul(R::sub(R::load(p1), R::load(p2)), a);
    const auto outer = R::add(R::mul(R::sub(R::load(p3), R::load(p4)), b), acc);
    return R::add(inner, outer);
}

// The accumulators of one group at the tile's first position U: the window
// centred on U - 1 with everything before U equal to x[U].
template <class R>
inline void initGroup(const float* in, float* acc, int k, int begin, int r, int last, const GaussBoxParams::AxisParams& axis)
{
    auto sum = R::zero();
    for (int j = 0; j < r - 1; ++j)
        sum = R::add(sum, R::load(rowAt(in, begin + j, last) + k));
    const auto first = R::set1(float(r) * axis.innerWeight + axis.outerWeight);
    const auto t = R::add(R::mul(first, R::load(rowAt(in, begin, last) + k)), R::mul(R::set1(axis.innerWeight), sum));
    R::store(acc + k, R::add(t, R::mul(R::set1(axis.outerWeight), R::load(rowAt(in, begin + r - 1, last) + k))));
}

// Four consecutive positions of one group from the running sums in sum (left
// at the fourth position), each column's four results stored together at
// out + column * stride + i.
template <class R>
__attribute__((always_inline)) inline void fourPositions(const typename R::F& a, const typename R::F& b, const float* const (&p)[4][4], int k,
                          typename R::F& sum, float* out, size_t stride, int i)
{
    const auto v0 = stepRows<R>(a, b, p[0][0] + k, p[0][1] + k, p[0][2] + k, p[0][3] + k, sum);
    const auto v1 = stepRows<R>(a, b, p[1][0] + k, p[1][1] + k, p[1][2] + k, p[1][3] + k, v0);
    const auto v2 = stepRows<R>(a, b, p[2][0] + k, p[2][1] + k, p[2][2] + k, p[2][3] + k, v1);
    sum = stepRows<R>(a, b, p[3][0] + k, p[3][1] + k, p[3][2] + k, p[3][3] + k, v2);
    R::storeTransposed(v0, v1, v2, sum, out + size_t(k) * stride + size_t(i), stride);
}

// The input rows of positions i .. i + 3.
__attribute__((always_inline)) inline void quadRows(const float* (&p)[4][4], const float* in, int i, int r, int last)
{
    for (int q = 0; q < 4; ++q) {
        p[q][0] = rowAt(in, i + q + r - 1, last);
        p[q][1] = rowAt(in, i + q - r, last);
        p[q][2] = rowAt(in, i + q + r, last);
        p[q][3] = rowAt(in, i + q - r - 1, last);
    }
}

// The kernel: see boxBlurRowsSSE in GaussianBlur.h.
inline void boxRows(const float* in, float* out, float* acc, const GaussBoxParams::AxisParams& axis, int tile,
                    int length, int columns, bool initAccumulators, bool transposed, int stride)
{
    const int begin = tile * kStripWidth;
    const int end = std::min(begin + kStripWidth, length);
    if (begin >= end || columns <= 0)
        return;
    const int r = axis.radius;
    const int last = length - 1;
    const int padded = (std::min(columns, kStripWidth) + 3) & ~3;
    // Columns [0, wide) in groups of V::W, [wide, padded) in groups of 4.
    const int wide = padded - padded % V::W;

    if (initAccumulators) {
        for (int k = 0; k < wide; k += V::W)
            initGroup<V>(in, acc, k, begin, r, last, axis);
        for (int k = wide; k < padded; k += 4)
            initGroup<V4>(in, acc, k, begin, r, last, axis);
    }

    const typename V::F a = V::set1(axis.innerDelta), b = V::set1(axis.outerWeight);
    const typename V4::F a4 = V4::set1(axis.innerDelta), b4 = V4::set1(axis.outerWeight);

    if (!transposed && padded == kStripWidth) {
        // A whole strip: the running sums stay in registers from one
        // position to the next (each column's chain of additions is the
        // critical path; a round trip through memory would lengthen it).
        constexpr int G = kStripWidth / V::W;
        typename V::F sums[G];
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g)
            sums[g] = V::load(acc + g * V::W);
        const auto position = [&](int i, const float* p1, const float* p2, const float* p3, const float* p4)
                                  __attribute__((always_inline)) {
            float* o = out + size_t(i) * kStripWidth;
#pragma GCC unroll 16
            for (int g = 0; g < G; ++g) {
                const int k = g * V::W;
                sums[g] = stepRows<V>(a, b, p1 + k, p2 + k, p3 + k, p4 + k, sums[g]);
                V::store(o + k, sums[g]);
            }
        };
        // Positions whose taps all lie inside the strip need no clamping:
        // the four taps sit at fixed distances from the position's row.
        const int lo = std::clamp(r + 1, begin, end);
        const int hi = std::clamp(last - r + 1, lo, end);
        int i = begin;
        for (; i < lo; ++i)
            position(i, rowAt(in, i + r - 1, last), rowAt(in, i - r, last), rowAt(in, i + r, last),
                     rowAt(in, i - r - 1, last));
        const ptrdiff_t d1 = ptrdiff_t(r - 1) * kStripWidth, d2 = -ptrdiff_t(r) * kStripWidth;
        const ptrdiff_t d3 = ptrdiff_t(r) * kStripWidth, d4 = -ptrdiff_t(r + 1) * kStripWidth;
        for (; i < hi; ++i) {
            const float* row = in + size_t(i) * kStripWidth;
            position(i, row + d1, row + d2, row + d3, row + d4);
        }
        for (; i < end; ++i)
            position(i, rowAt(in, i + r - 1, last), rowAt(in, i - r, last), rowAt(in, i + r, last),
                     rowAt(in, i - r - 1, last));
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g)
            V::store(acc + g * V::W, sums[g]);
        return;
    }

    if (!transposed) {
        for (int i = begin; i < end; ++i) {
            const float* p1 = rowAt(in, i + r - 1, last);
            const float* p2 = rowAt(in, i - r, last);
            const float* p3 = rowAt(in, i + r, last);
            const float* p4 = rowAt(in, i - r - 1, last);
            float* o = out + size_t(i) * kStripWidth;
            for (int k = 0; k < wide; k += V::W) {
                const auto v = stepRows<V>(a, b, p1 + k, p2 + k, p3 + k, p4 + k, V::load(acc + k));
                V::store(acc + k, v);
                V::store(o + k, v);
            }
            for (int k = wide; k < padded; k += 4) {
                const auto v = stepRows<V4>(a4, b4, p1 + k, p2 + k, p3 + k, p4 + k, V4::load(acc + k));
                V4::store(acc + k, v);
                V4::store(o + k, v);
            }
        }
        return;
    }

    // Four positions at a time, so that each column's four results leave as
    // one store after a 4 x 4 transposition. Positions beyond the strip's end
    // (up to the next multiple of 4) are computed but never used.
    const int stop = std::min(begin + kStripWidth, (length + 3) & ~3);
    if (padded == kStripWidth) {
        // A whole strip: the running sums stay in registers, as above.
        constexpr int G = kStripWidth / V::W;
        typename V::F sums[G];
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g)
            sums[g] = V::load(acc + g * V::W);
        for (int i = begin; i < stop; i += 4) {
            const float* p[4][4];
            quadRows(p, in, i, r, last);
#pragma GCC unroll 16
            for (int g = 0; g < G; ++g)
                fourPositions<V>(a, b, p, g * V::W, sums[g], out, size_t(stride), i);
        }
#pragma GCC unroll 16
        for (int g = 0; g < G; ++g)
            V::store(acc + g * V::W, sums[g]);
        return;
    }
    for (int i = begin; i < stop; i += 4) {
        const float* p[4][4];
        quadRows(p, in, i, r, last);
        for (int k = 0; k < wide; k += V::W) {
            auto sum = V::load(acc + k);
            fourPositions<V>(a, b, p, k, sum, out, size_t(stride), i);
            V::store(acc + k, sum);
        }
        for (int k = wide; k < padded; k += 4) {
            auto sum = V4::load(acc + k);
            fourPositions<V4>(a4, b4, p, k, sum, out, size_t(stride), i);
            V4::store(acc + k, sum);
        }
    }
}

// One position of one box pass across n columns that lie side by side (a
// whole row of the area rather than a strip of 64): the recurrence of
// boxRows column by column, V::W columns per operation, then one at a time.
// out may be null (only the running sums move on).
inline void boxAcross(const float* p1, const float* p2, const float* p3, const float* p4, float* acc, float* out,
                      int n, const GaussBoxParams::AxisParams& axis)
{
    const float a = axis.innerDelta, b = axis.outerWeight;
    const auto av = V::set1(a), bv = V::set1(b);
    int k = 0;
    for (; k + V::W <= n; k += V::W) {
        const auto v = stepRows<V>(av, bv, p1 + k, p2 + k, p3 + k, p4 + k, V::load(acc + k));
        V::store(acc + k, v);
        if (out)
            V::store(out + k, v);
    }
    for (; k < n; ++k) {
        const float v = (p1[k] - p2[k]) * a + ((p3[k] - p4[k]) * b + acc[k]);
        acc[k] = v;
        if (out)
            out[k] = v;
    }
}

// The running sums at position 0 across n columns, as boxRows starts them
// (the window centred on -1 with everything before 0 equal to row 0): rows
// holds the rows at positions 0 .. r - 1 (clamped to the strip).
inline void initAcross(const float* const* rows, float* acc, int n, const GaussBoxParams::AxisParams& axis)
{
    const int r = axis.radius;
    const float b = axis.outerWeight, c = axis.innerWeight;
    const float first = float(r) * c + b;
    int k = 0;
    for (; k + V::W <= n; k += V::W) {
        auto sum = V::zero();
        for (int j = 0; j < r - 1; ++j)
            sum = V::add(sum, V::load(rows[j] + k));
        const auto t = V::add(V::mul(V::set1(first), V::load(rows[0] + k)), V::mul(V::set1(c), sum));
        V::store(acc + k, V::add(t, V::mul(V::set1(b), V::load(rows[r - 1] + k))));
    }
    for (; k < n; ++k) {
        float sum = 0.0f;
        for (int j = 0; j < r - 1; ++j)
            sum += rows[j][k];
        acc[k] = (first * rows[0][k] + c * sum) + b * rows[r - 1][k];
    }
}

