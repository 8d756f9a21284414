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


// Sixteen floats in four groups of four as R's lanes (a template so that
// each width's branch is compiled only for its own lanes).
template <class R>
__attribute__((always_inline)) inline void fromQuads(const __m128 (&q)[4], typename R::F (&v)[16 / R::W])
{
    if constexpr (R::W == 4) {
        for (int n = 0; n < 4; ++n)
            v[n] = q[n];
    } else {
        static_assert(R::W == 8, "sixteen columns in groups of four or eight");
        v[0] = _mm256_insertf128_ps(_mm256_castps128_ps256(q[0]), q[1], 1);
        v[1] = _mm256_insertf128_ps(_mm256_castps128_ps256(q[2]), q[3], 1);
    }
}

// Sixteen 8-bit samples widened to float in lanes of eight, each eight
// straight to 32-bit lanes (256-bit integer operations: AVX2). A template
// of its own, so that only the lanes that have them compile it.
template <class R, class T>
__attribute__((always_inline)) inline void widenSixteenWide(const T* s, typename R::F (&v)[16 / R::W])
{
    static_assert(R::W == 8 && sizeof(T) == 1, "eight 8-bit samples per lane group");
    for (int n = 0; n < 2; ++n)
        v[n] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 8 * n))));
}

// Sixteen source samples widened to float, V::W at a time.
template <class T>
__attribute__((always_inline)) inline void widenSixteen(const T* s, typename V::F (&v)[16 / V::W])
{
    constexpr int N = 16 / V::W;
    if constexpr (std::is_same_v<T, float>) {
        for (int n = 0; n < N; ++n)
            v[n] = V::load(s + n * V::W);
    } else if constexpr (sizeof(T) == 1 && V::kWideIntegers) {
        widenSixteenWide<V>(s, v);
    } else {
        // Built in registers: a store of halves and a wider load back would
        // wait for the stores to leave (no forwarding across them).
        const __m128i zero = _mm_setzero_si128();
        __m128 q[4];
        for (int h = 0; h < 16; h += 8) {
            __m128i w;
            if constexpr (sizeof(T) == 1)
                w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + h)), zero);
            else
                w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + h));
            q[h / 4] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, zero));
            q[h / 4 + 1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(w, zero));
        }
        fromQuads<V>(q, v);
    }
}

// What one step of one box pass of streamColumns needs. The rings are
// linear over the call and interleaved: row x holds 16 floats of each ring
// (ring j at scratch + x rowStride + 16 j), and ring j's position p sits in
// row p - s0 + (j + 1) lag + r + 1. So at step s every pass reads and
// writes rows at fixed distances from row s - s0, the same for all passes.
template <int P>
struct StreamStep {
    static constexpr size_t rowStride = size_t(P + 1) * 16;
    typename V::F a, b;
    float* scratch;
    int s0, r, lag, last, history;
    float first, innerWeight, outerWeight;
    float* strip;
};

// Box pass J at `step` over the group: position i = step - (J + 1) lag
// from ring J into ring J + 1, then, for the last pass, every fourth
// position (and the last) into the strip, each column's four positions in
// one store. Fast: the step lies where no tap is clamped and no pass
// starts. acc: the pass's running sums; base: row step - s0.
template <int P, int J, bool Fast>
__attribute__((always_inline)) inline void streamPass(const StreamStep<P>& c, typename V::F (&acc)[16 / V::W],
                                                      int step, const float* base)
{
    constexpr int N = 16 / V::W;
    const int i = step - (J + 1) * c.lag;
    const int r = c.r;
    constexpr size_t rs = StreamStep<P>::rowStride;
    const float* p1;
    const float* p2;
    const float* p3;
    const float* p4;
    if (Fast) {
        // One distance that depends on the radius; the rest are constants.
        const float* far = base + size_t(2 * r) * rs;
        p1 = far + 16 * J;
        p2 = base + rs + 16 * J;
        p3 = far + rs + 16 * J;
        p4 = base + 16 * J;
    } else {
        if (i < 0 || i > c.last)
            return;
        // Row of position p (within the line) in ring J.
        const int last = c.last;
        const auto at = [base, i, r, last](int p) {
            p = p < 0 ? 0 : (p > last ? last : p);
            return base + ptrdiff_t(p - i + r + 1) * ptrdiff_t(rs) + 16 * J;
        };
        if (i == 0) {
            // initAcross over the rows at positions 0 .. r - 1.
            for (int n = 0; n < N; ++n) {
                const int k = n * V::W;
                auto sum = V::zero();
                for (int u = 0; u < r - 1; ++u)
                    sum = V::add(sum, V::load(at(u) + k));
                const auto t = V::add(V::mul(V::set1(c.first), V::load(at(0) + k)),
                                      V::mul(V::set1(c.innerWeight), sum));
                acc[n] = V::add(t, V::mul(V::set1(c.outerWeight), V::load(at(r - 1) + k)));
            }
        }
        p1 = at(i + r - 1);
        p2 = at(i - r);
        p3 = at(i + r);
        p4 = at(i - r - 1);
    }
    float* o = const_cast<float*>(base) + size_t(c.history) * rs + 16 * (J + 1);
#pragma GCC unroll 4
    for (int n = 0; n < N; ++n) {
        const int k = n * V::W;
        acc[n] = stepRows<V>(c.a, c.b, p1 + k, p2 + k, p3 + k, p4 + k, acc[n]);
        V::store(o + k, acc[n]);
    }
    if (J == P - 1 && c.strip && ((i & 3) == 3 || i == c.last)) {
        // The last group of four repeats its last position.
        const int q = i & 3;
        const float* g = o - rs * size_t(q);
        const float* g1 = g + rs * size_t(std::min(1, q));
        const float* g2 = g + rs * size_t(std::min(2, q));
#pragma GCC unroll 4
        for (int n = 0; n < N; ++n) {
            const int k = n * V::W;
            V::storeTransposed(V::load(g + k), V::load(g1 + k), V::load(g2 + k), V::load(o + k),
                               c.strip + size_t(k) * 64 + size_t(i & 60), 64);
        }
    }
}

__attribute__((always_inline)) inline void loadSums(typename V::F (&acc)[16 / V::W], const float* p, bool on)
{
    for (int n = 0; n < 16 / V::W; ++n)
        acc[n] = on ? V::load(p + n * V::W) : V::zero();
}

__attribute__((always_inline)) inline void keepSums(const typename V::F (&acc)[16 / V::W], float* p, bool on)
{
    if (on)
        for (int n = 0; n < 16 / V::W; ++n)
            V::store(p + n * V::W, acc[n]);
}

// One step of streamColumns: source row `step` into ring 0, then every pass.
template <class T, int P, bool Fast>
__attribute__((always_inline)) inline void streamStep(const StreamColumns<T>& g, const StreamStep<P>& c,
                                                      typename V::F (&acc0)[16 / V::W],
                                                      typename V::F (&acc1)[16 / V::W],
                                                      typename V::F (&acc2)[16 / V::W],
                                                      typename V::F (&acc3)[16 / V::W], int step)
{
    constexpr int N = 16 / V::W;
    const float* base = c.scratch + size_t(step - c.s0) * c.rowStride;
    if (Fast || step <= g.last) {
        const int y = g.oy + step;
        typename V::F v[N];
        const bool next = step >= g.split;
        // Each row of the group is a new cache line of its tile.
        _mm_prefetch(reinterpret_cast<const char*>((next ? g.aheadNext : g.ahead) + size_t(y & 63) * 64),
                     _MM_HINT_T0);
        widenSixteen<T>((next ? g.next : g.source) + size_t(y & 63) * 64, v);
        float* row = const_cast<float*>(base) + size_t(c.history) * c.rowStride;
        for (int n = 0; n < N; ++n)
            V::store(row + n * V::W, v[n]);
    }
    // Every pass reads only rows its input pass wrote at earlier steps.
    streamPass<P, 0, Fast>(c, acc0, step, base);
    if constexpr (P > 1)
        streamPass<P, 1, Fast>(c, acc1, step, base);
    if constexpr (P > 2)
        streamPass<P, 2, Fast>(c, acc2, step, base);
    if constexpr (P > 3)
        streamPass<P, 3, Fast>(c, acc3, step, base);
}

// The fast steps of streamColumns with the newest input position of every
// pass in registers: pass J's tap at i + r is the latest result of pass
// J - 1 (for pass 0 the latest source row), so the other taps are loaded.
// The passes go from the last to the first, each reading its input pass's
// result before it moves on. The operations are those of stepRows, in its
// order. (Keeping the tap at i + r - 1 in registers too would leave too
// few of them for the sums: they would go to the stack every step.)
template <int P, int J>
__attribute__((always_inline)) inline void fastPasses(const StreamStep<P>& c, typename V::F (&acc)[P][16 / V::W],
                                                      const typename V::F (&src)[16 / V::W], const float* base,
                                                      const float* far, int step)
{
    constexpr int N = 16 / V::W;
    constexpr size_t rs = StreamStep<P>::rowStride;
    float* o = const_cast<float*>(base) + size_t(c.history) * rs + 16 * (J + 1);
#pragma GCC unroll 4
    for (int n = 0; n < N; ++n) {
        const int k = n * V::W;
        typename V::F p3;
        if constexpr (J == 0)
            p3 = src[n];
        else
            p3 = acc[J - 1][n];
        const auto inner = V::mul(V::sub(V::load(far + 16 * J + k), V::load(base + rs + 16 * J + k)), c.a);
        const auto outer = V::add(V::mul(V::sub(p3, V::load(base + 16 * J + k)), c.b), acc[J][n]);
        acc[J][n] = V::add(inner, outer);
        V::store(o + k, acc[J][n]);
    }
    if constexpr (J == P - 1) {
        const int i = step - P * c.lag;
        if (c.strip && (i & 3) == 3) {
            const float* g = o - 3 * rs;
#pragma GCC unroll 4
            for (int n = 0; n < N; ++n) {
                const int k = n * V::W;
                V::storeTransposed(V::load(g + k), V::load(g + rs + k), V::load(g + 2 * rs + k), acc[J][n],
                                   c.strip + size_t(k) * 64 + size_t(i & 60), 64);
            }
        }
    }
    if constexpr (J > 0)
        fastPasses<P, J - 1>(c, acc, src, base, far, step);
}

// Steps [from, to) of streamColumns, all fast (see streamStep).
template <class T, int P>
__attribute__((always_inline)) inline void fastSteps(const StreamColumns<T>& g, const StreamStep<P>& c,
                                                     typename V::F (&acc)[P][16 / V::W], int from, int to)
{
    constexpr int N = 16 / V::W;
    constexpr size_t rs = StreamStep<P>::rowStride;
    if (from >= to)
        return;
    // The latest source row: the one just before `from`.
    typename V::F src[N];
    {
        const float* newest = c.scratch + size_t(from - c.s0 + c.history - 1) * rs;
        for (int n = 0; n < N; ++n)
            src[n] = V::load(newest + n * V::W);
    }
    const size_t farRows = size_t(2 * c.r) * rs;
    // In locals: the stores of the steps could alias the group's fields as
    // far as the compiler knows, which would load them again every step.
    const T* const source = g.source;
    const T* const next = g.next;
    const T* const ahead = g.ahead;
    const T* const aheadNext = g.aheadNext;
    const int oy = g.oy, split = g.split;
    for (int step = from; step < to; ++step) {
        const float* base = c.scratch + size_t(step - c.s0) * rs;
        fastPasses<P, P - 1>(c, acc, src, base, base + farRows, step);
        const size_t row = size_t((oy + step) & 63) * 64;
        const bool below = step >= split;
        _mm_prefetch(reinterpret_cast<const char*>((below ? aheadNext : ahead) + row), _MM_HINT_T0);
        typename V::F v[N];
        widenSixteen<T>((below ? next : source) + row, v);
        float* in = const_cast<float*>(base) + size_t(c.history) * rs;
        for (int n = 0; n < N; ++n) {
            src[n] = v[n];
            V::store(in + n * V::W, v[n]);
        }
    }
}

// Sixteen floats as 8-bit samples, exactly as narrowBlurRow rounds them
// (clamped to 0 .. 255, NaN to 0 as max returns its second operand, then
// the nearest integer, halves away from zero): the clamped value plus the
// float just below 0.5, truncated. The sum rounds up to the next integer
// exactly when the fraction is at least 0.5, for every float (checked over
// all of them), so no fraction needs computing.
template <class R>
__attribute__((always_inline)) inline __m128i roundedSixteen(const float* p)
{
    __m128i w[2];
    if constexpr (R::W == 4) {
        const __m128 top = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.49999997f);
        __m128i q[4];
#pragma GCC unroll 4
        for (int n = 0; n < 4; ++n) {
            const __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p + 4 * n), _mm_setzero_ps()), top);
            q[n] = _mm_cvttps_epi32(_mm_add_ps(v, half));
        }
        w[0] = _mm_packs_epi32(q[0], q[1]);
        w[1] = _mm_packs_epi32(q[2], q[3]);
    } else {
        static_assert(R::W == 8, "sixteen floats in groups of four or eight");
        const __m256 top = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.49999997f);
#pragma GCC unroll 2
        for (int n = 0; n < 2; ++n) {
            const __m256 v = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(p + 8 * n), _mm256_setzero_ps()), top);
            const __m256i q = _mm256_cvttps_epi32(_mm256_add_ps(v, half));
            w[n] = _mm_packs_epi32(_mm256_castsi256_si128(q), _mm256_extractf128_si256(q, 1));
        }
    }
    return _mm_packus_epi16(w[0], w[1]);
}

// Eight rows of sixteen bytes turned on their side: afterwards register c
// holds byte 2c of every row in its low eight bytes and byte 2c + 1 in its
// high eight. Interleaving rows k and k + 4 into registers 2k and 2k + 1
// rotates the seven bits of (register, byte) by one; three rounds move the
// row index into the low bits of the byte index.
__attribute__((always_inline)) inline void transposeEight(__m128i (&m)[8])
{
#pragma GCC unroll 3
    for (int round = 0; round < 3; ++round) {
        __m128i t[8];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            t[2 * k] = _mm_unpacklo_epi8(m[k], m[k + 4]);
            t[2 * k + 1] = _mm_unpackhi_epi8(m[k], m[k + 4]);
        }
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            m[k] = t[k];
    }
}

// The last pass's positions of steps [s0, s1) as 8-bit samples (see
// StreamColumns::bytes), from its rows of the ring: eight positions rounded
// row by row, then turned on their side (eight rows leave enough registers
// for the turn).
template <int P>
inline void streamBytes(const StreamStep<P>& c, uint8_t* bytes, int s0, int s1)
{
    constexpr size_t rs = StreamStep<P>::rowStride;
    const int delay = P * c.lag;
    const int first = std::max(s0 - delay, 0), end = std::min(s1 - delay, c.last + 1);
    for (int p0 = first; p0 < end; p0 += 8) {
        // Position i left the last pass at step i + delay; a short last
        // group repeats its last position.
        const float* row = c.scratch + size_t(p0 + delay - c.s0 + c.history) * rs + 16 * P;
        const int n = std::min(8, end - p0);
        __m128i m[8];
        if (n == 8) {
#pragma GCC unroll 8
            for (int u = 0; u < 8; ++u)
                m[u] = roundedSixteen<V>(row + size_t(u) * rs);
        } else {
            for (int u = 0; u < 8; ++u)
                m[u] = roundedSixteen<V>(row + size_t(u < n ? u : n - 1) * rs);
        }
        transposeEight(m);
        uint8_t* o = bytes + (p0 & 63);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 64 * (2 * k)), m[k]);
            _mm_storeh_pd(reinterpret_cast<double*>(o + 64 * (2 * k + 1)), _mm_castsi128_pd(m[k]));
        }
    }
}

// streamColumns for P box passes.
template <class T, int P>
inline void streamColumnsP(const StreamColumns<T>& g, const GaussBoxParams::AxisParams& axis, int s0, int s1)
{
    constexpr int N = 16 / V::W;
    static_assert(kStreamPasses == 4 && P >= 1 && P <= 4, "one running sum per pass below");
    const int r = axis.radius, lag = r + 1;
    const int history = 2 * r + 2;
    StreamStep<P> c;
    c.a = V::set1(axis.innerDelta);
    c.b = V::set1(axis.outerWeight);
    c.scratch = g.scratch;
    c.s0 = s0;
    c.r = r;
    c.lag = lag;
    c.last = g.last;
    c.history = history;
    c.first = float(r) * axis.innerWeight + axis.outerWeight;
    c.innerWeight = axis.innerWeight;
    c.outerWeight = axis.outerWeight;
    c.strip = g.bytes ? nullptr : g.strip;
    // The rows of the earlier steps that the taps still reach.
    const size_t kept = size_t(history) * c.rowStride;
    std::memcpy(c.scratch, g.history, kept * sizeof(float));

    // Separate arrays, never addressed as a whole: they stay in registers.
    typename V::F acc0[N], acc1[N], acc2[N], acc3[N];
    float* const sums = g.history + size_t(kStreamPasses + 1) * size_t(history) * 16;
    loadSums(acc0, sums, 0 < P);
    loadSums(acc1, sums + 16, 1 < P);
    loadSums(acc2, sums + 32, 2 < P);
    loadSums(acc3, sums + 48, 3 < P);

    // Steps [fast0, fast1) read a source row, run every pass and clamp no tap.
    const int fast0 = std::min(std::max(s0, P * lag + r + 1), s1);
    const int fast1 = std::max(fast0, std::min(s1, g.last + 1));
    int step = s0;
    for (; step < fast0; ++step)
        streamStep<T, P, false>(g, c, acc0, acc1, acc2, acc3, step);
    {
        typename V::F acc[P][N];
        for (int n = 0; n < N; ++n) {
            acc[0][n] = acc0[n];
            if constexpr (P > 1)
                acc[1][n] = acc1[n];
            if constexpr (P > 2)
                acc[2][n] = acc2[n];
            if constexpr (P > 3)
                acc[3][n] = acc3[n];
        }
        fastSteps<T, P>(g, c, acc, step, fast1);
        for (int n = 0; n < N; ++n) {
            acc0[n] = acc[0][n];
            if constexpr (P > 1)
                acc1[n] = acc[1][n];
            if constexpr (P > 2)
                acc2[n] = acc[2][n];
            if constexpr (P > 3)
                acc3[n] = acc[3][n];
        }
        step = std::max(step, fast1);
    }
    for (; step < s1; ++step)
        streamStep<T, P, false>(g, c, acc0, acc1, acc2, acc3, step);
    if (g.bytes)
        streamBytes<P>(c, g.bytes, s0, s1);

    keepSums(acc0, sums, 0 < P);
    keepSums(acc1, sums + 16, 1 < P);
    keepSums(acc2, sums + 32, 2 < P);
    keepSums(acc3, sums + 48, 3 < P);
    std::memcpy(g.history, c.scratch + size_t(s1 - s0) * c.rowStride, kept * sizeof(float));
}

// Steps [s0, s1) of the streamed first pass over one group of sixteen
// columns (see StreamColumns in GaussianBlur.h): at step s source row s
// enters ring 0 and pass j computes position s - (j + 1)(r + 1) from ring j
// into ring j + 1. Each column gets the operations of boxAcross and
// initAcross in their order; the running sums stay in registers from one
// step to the next.
template <class T>
inline void streamColumns(const StreamColumns<T>& g, const GaussBoxParams::AxisParams& axis, int s0, int s1)
{
    switch (axis.passes) {
    case 1:
        return streamColumnsP<T, 1>(g, axis, s0, s1);
    case 2:
        return streamColumnsP<T, 2>(g, axis, s0, s1);
    case 3:
        return streamColumnsP<T, 3>(g, axis, s0, s1);
    default:
        return streamColumnsP<T, 4>(g, axis, s0, s1);
    }
}
