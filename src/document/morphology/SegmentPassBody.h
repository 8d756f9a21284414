// The bodies of the integer segment pass and the float line pass, written
// once for every vector width. SegmentPass.cpp includes this file several
// times, each time inside a namespace that defines the vector type V
// (V::Bytes per operation) and under the processor target V needs. No
// include guard on purpose.

template <typename T, bool Max, int Fixed>
void segmentPassOf(int width, int height, const T* src, int vx, int vy, int runtimeL, T* dst, int first, int last)
{
    const int L = Fixed > 0 ? Fixed : runtimeL;
    constexpr int N = int(V::Bytes / sizeof(T));
    const std::ptrdiff_t w = width;
    const int rx = L * std::abs(vx);
    const int ry = L * std::abs(vy);
    const std::ptrdiff_t stepOffset = std::ptrdiff_t(vy) * w + vx;
    auto clipped = [&](int x, int y) {
        T acc = src[std::ptrdiff_t(y) * w + x];
        for (int k = -L; k <= L; ++k) {
            const int xx = x + k * vx, yy = y + k * vy;
            if (xx < 0 || yy < 0 || xx >= width || yy >= height)
                continue;
            const T v = src[std::ptrdiff_t(yy) * w + xx];
            acc = Max ? std::max(acc, v) : std::min(acc, v);
        }
        return acc;
    };
    for (int y = first; y < last; ++y) {
        T* out = dst + std::ptrdiff_t(y) * w;
        const bool rowsInside = y - ry >= 0 && y + ry < height;
        const int x0 = rowsInside ? rx : width;
        const int x1 = rowsInside ? width - rx : width;
        if (x1 - x0 < N) {
            for (int x = 0; x < width; ++x)
                out[x] = clipped(x, y);
            continue;
        }
        for (int x = 0; x < x0; ++x)
            out[x] = clipped(x, y);
        for (int x = x1; x < width; ++x)
            out[x] = clipped(x, y);
        const T* centre = src + std::ptrdiff_t(y) * w;
        auto vectorAt = [&](int x) {
            const T* at = centre + x - L * stepOffset;
            auto acc = V::load(at);
            // Unrolled where the length is fixed: a loop of one load and one
            // comparison runs at the mercy of where it falls in the fetch
            // lines; straight code does not.
#pragma GCC unroll 16
            for (int k = 1; k <= 2 * L; ++k)
                acc = V::template op<T, Max>(acc, V::load(at + k * stepOffset));
            V::store(out + x, acc);
        };
        int x = x0;
        for (; x + N <= x1; x += N)
            vectorAt(x);
        // The last vector overlaps the one before it.
        if (x < x1)
            vectorAt(x1 - N);
    }
}

template <typename T, bool Max>
void segmentPassAt(int width, int height, const T* src, int vx, int vy, int L, T* dst, int first, int last)
{
    switch (L) {
    case 1:
        return segmentPassOf<T, Max, 1>(width, height, src, vx, vy, L, dst, first, last);
    case 2:
        return segmentPassOf<T, Max, 2>(width, height, src, vx, vy, L, dst, first, last);
    case 3:
        return segmentPassOf<T, Max, 3>(width, height, src, vx, vy, L, dst, first, last);
    case 4:
        return segmentPassOf<T, Max, 4>(width, height, src, vx, vy, L, dst, first, last);
    case 5:
        return segmentPassOf<T, Max, 5>(width, height, src, vx, vy, L, dst, first, last);
    case 6:
        return segmentPassOf<T, Max, 6>(width, height, src, vx, vy, L, dst, first, last);
    case 7:
        return segmentPassOf<T, Max, 7>(width, height, src, vx, vy, L, dst, first, last);
    default:
        return segmentPassOf<T, Max, 0>(width, height, src, vx, vy, L, dst, first, last);
    }
}

// The float line pass (FloatLinePass). The steps back from a sample to its
// line's start are j = min(jx, jy), jx depending on the column only and jy
// on the row only. Where jx >= jy (lines that start on the top or bottom
// edge) every lane of a row has the row's pivot: the folds run unmasked,
// compiled per pivot. Where jx < jy the lanes take their pivots from the
// column, whose phases repeat with the period of the column table
// (floatLinePhases): the masks come from there. A vector with lanes of
// both kinds computes its masks.

// Column x of a run goes to out[x - shift]. Entry i of a window lies
// (i - L) steps from its centre, or, in a row near the image's top or bottom
// (Clamped), offsets[i] samples away: the line's end sample stands in for
// the entries beyond it. The half-length and pivot are compiled in
// (FixedL > 0) or taken at run time (segments longer than the compiled
// ones).
template <bool Max, int FixedL, int FixedP, bool Clamped>
void floatUniformRun(const float* centre, float* out, int shift, std::ptrdiff_t stepOffset,
                     const std::ptrdiff_t* offsets, int a, int b, int runtimeL, int runtimeP)
{
    using F = typename V::F;
    constexpr int N = int(V::Bytes / sizeof(float));
    const int L = FixedL > 0 ? FixedL : runtimeL;
    const int P = FixedL > 0 ? FixedP : runtimeP;
    const auto at = [&](int x, int i) {
        if constexpr (Clamped)
            return V::loadf(centre + x + offsets[i]);
        else
            return V::loadf(centre + x + (i - L) * stepOffset);
    };
    const auto one = [&](int x) __attribute__((always_inline)) {
        F back = at(x, P);
        F fwd = back;
        for (int i = P - 1; i >= 0; --i)
            back = V::template opf<Max>(back, at(x, i));
        for (int i = P + 1; i <= 2 * L; ++i)
            fwd = V::template opf<Max>(fwd, at(x, i));
        V::storef(out + (x - shift), V::template opf<Max>(back, fwd));
    };
    int x = a;
    for (; x + N <= b; x += N)
        one(x);
    // The last vector overlaps the one before it.
    if (x < b)
        one(b - N);
}

using FloatUniformRun = void (*)(const float*, float*, int, std::ptrdiff_t, const std::ptrdiff_t*, int, int, int,
                                 int);

template <bool Max, int L, bool Clamped, std::size_t... P>
constexpr std::array<FloatUniformRun, sizeof...(P)> floatUniformRuns(std::index_sequence<P...>)
{
    return {&floatUniformRun<Max, L, int(P), Clamped>...};
}

// The longest half-length whose rows near the top and bottom run in vectors
// (those of the direct form); rows of longer segments there run sample by
// sample.
inline constexpr int FloatClampedLength = 8;

template <bool Max, int Fixed>
void floatLinePassOf(const FloatLinePass& g)
{
    using F = typename V::F;
    using I = typename V::Reg;
    constexpr int N = int(V::Bytes / sizeof(float));
    const int L = Fixed > 0 ? Fixed : g.L;
    const int L2 = 2 * L;
    const int w = L2 + 1;
    const int width = g.width;
    const int sx = g.sx, sy = g.sy;
    const std::ptrdiff_t stride = width;
    const std::ptrdiff_t stepOffset = std::ptrdiff_t(sy) * stride + sx;
    const auto op = [](float u, float v) { return Max ? (u >= v ? u : v) : (u <= v ? u : v); };
    // Steps from pos back to the line's start, and on to its end, along one
    // axis; unbounded along an axis the line does not move on.
    const auto stepsBack = [](int pos, int step, int extent) {
        return step > 0 ? pos / step : step < 0 ? (extent - 1 - pos) / -step : INT_MAX;
    };
    const auto stepsAhead = [](int pos, int step, int extent) {
        return step > 0 ? (extent - 1 - pos) / step : step < 0 ? pos / -step : INT_MAX;
    };
    // Any sample, its window clamped to the line.
    const auto exact = [&](int x, int y, int jy, int fy) {
        const int j = std::min(stepsBack(x, sx, width), jy);
        const int f = std::min(stepsAhead(x, sx, width), fy);
        const int p = L2 - j % w;
        const float* centre = g.src + std::ptrdiff_t(y) * stride + x;
        const auto entry = [&](int i) { return centre[std::ptrdiff_t(std::clamp(i - L, -j, f)) * stepOffset]; };
        float back = entry(p);
        for (int i = p - 1; i >= 0; --i)
            back = op(back, entry(i));
        float fwd = entry(p);
        for (int i = p + 1; i <= L2; ++i)
            fwd = op(fwd, entry(i));
        return op(back, fwd);
    };
    constexpr auto runs = std::make_index_sequence<(Fixed > 0 ? 2 * Fixed + 1 : 0)>();
    static constexpr auto compiled = floatUniformRuns<Max, Fixed, false>(runs);
    static constexpr auto compiledClamped = floatUniformRuns<Max, Fixed, true>(runs);
    const int period = std::abs(sx) * w;
    const int entrySize = floatLineEntrySize(L);
    const int rx = L * std::abs(sx);
    const int c0 = g.columnFirst, c1 = g.columnLast;
    // The vector columns [x0, x1) of the written ones [c0, c1): there no
    // window reaches past the line's ends along x, so that each lane's
    // window is clamped, if at all, only by the rows the line has, alike
    // in every lane of a row.
    const int x0 = std::max(c0, rx);
    const int x1 = std::min(c1, width - rx);
    for (int y = g.first; y < g.last; ++y) {
        float* const out = g.dst + std::ptrdiff_t(y - g.first) * g.dstStride;
        const int Y = y + g.rowOffset;
        const int jy = stepsBack(Y, sy, g.imageHeight);
        const int fy = stepsAhead(Y, sy, g.imageHeight);
        const bool rowInside = jy >= L && fy >= L;
        if (x1 - x0 < N || (!rowInside && L > FloatClampedLength)) {
            for (int x = c0; x < c1; ++x)
                out[x - c0] = exact(x, y, jy, fy);
            continue;
        }
        for (int x = c0; x < x0; ++x)
            out[x - c0] = exact(x, y, jy, fy);
        for (int x = x1; x < c1; ++x)
            out[x - c0] = exact(x, y, jy, fy);
        const float* centre = g.src + std::ptrdiff_t(y) * stride;
        // The offsets of a window's entries in a row that is not inside:
        // those beyond the line's first or last row stand on it.
        std::ptrdiff_t clampedOffsets[2 * FloatClampedLength + 1];
        if (!rowInside)
            for (int i = 0; i <= L2; ++i)
                clampedOffsets[i] = std::ptrdiff_t(std::clamp(i - L, -jy, fy)) * stepOffset;
        const std::ptrdiff_t* const offsets = clampedOffsets;
        // The columns [u0, u1) where jx >= jy.
        int u0 = 0, u1 = 0;
        if (sy != 0) {
            const int64_t edge = int64_t(jy) * std::abs(sx);
            u0 = sx > 0 ? int(std::min<int64_t>(edge, width)) : 0;
            u1 = sx < 0 ? int(std::max<int64_t>(width - edge, 0)) : width;
        }
        const int rowPhase = sy != 0 ? jy % w : 0;
        const int32_t* const table = g.phases;
        const auto vectorRow = [&](auto clamped) __attribute__((always_inline)) {
            constexpr bool Clamped = decltype(clamped)::value;
            // Entry i of the window of column x.
            const auto entry = [=](int x, int i) __attribute__((always_inline)) {
                if constexpr (Clamped)
                    return V::loadf(centre + x + offsets[i]);
                else
                    return V::loadf(centre + x + (i - L) * stepOffset);
            };
            // A vector whose folds skip the entries before (after) each
            // lane's pivot: backMask(i) for entries 2L down to 1 and
            // fwdMask(i) for entries 0 up to 2L - 1 set the lanes that have
            // not reached entry i yet.
            const auto maskedVector = [=](int x, auto backMask, auto fwdMask) __attribute__((always_inline)) {
                F back = V::nanWhere(entry(x, L2), backMask(L2));
                for (int i = L2 - 1; i >= 1; --i)
                    back = V::template opf<Max>(back, V::nanWhere(entry(x, i), backMask(i)));
                back = V::template opf<Max>(back, entry(x, 0));
                F fwd = V::nanWhere(entry(x, 0), fwdMask(0));
                for (int i = 1; i <= L2 - 1; ++i)
                    fwd = V::template opf<Max>(fwd, V::nanWhere(entry(x, i), fwdMask(i)));
                fwd = V::template opf<Max>(fwd, entry(x, L2));
                V::storef(out + (x - c0), V::template opf<Max>(back, fwd));
            };
            // Lanes of the column's phase: the masks of the table entry q.
            const auto columnVector = [=](int x, int q) __attribute__((always_inline)) {
                const int32_t* masks = table + std::ptrdiff_t(q) * entrySize + 8;
                maskedVector(
                    x, [=](int i) { return V::loadi(masks + 8 * (L2 - i)); },
                    [=](int i) { return V::loadi(masks + 8 * (L2 + i)); });
            };
            // Lanes of both kinds: entry i is before a lane's pivot where
            // phase < 2L - i, after it where phase > 2L - i.
            const auto boundaryVector = [=](int x, int q) {
                const I lane = V::addi(V::seti(x), V::lanes());
                const I rowLine = sx > 0 ? V::greater(lane, V::seti(u0 - 1)) : V::greater(V::seti(u1), lane);
                const I phase =
                    V::select(rowLine, V::seti(rowPhase), V::loadi(table + std::ptrdiff_t(q) * entrySize));
                maskedVector(
                    x, [=](int i) { return V::greater(phase, V::seti(L2 - i)); },
                    [=](int i) { return V::greater(V::seti(L2 - i), phase); });
            };
            const auto sideVector = [=](int x, int q) __attribute__((always_inline)) {
                if (x + N <= u0 || x >= u1)
                    columnVector(x, q);
                else
                    boundaryVector(x, q);
            };
            // Vectors from a to b outside the uniform run ([x0, x1) holds
            // one).
            const auto sideRun = [=](int a, int b) __attribute__((always_inline)) {
                const int step = N % period;
                int x = a;
                int q = x % period;
                for (; x + N <= b; x += N) {
                    sideVector(x, q);
                    q += step;
                    if (q >= period)
                        q -= period;
                }
                if (x < b) {
                    x = std::max(x0, b - N);
                    sideVector(x, x % period);
                }
            };
            const int ua = std::clamp(u0, x0, x1);
            const int ub = std::clamp(u1, ua, x1);
            if (ub - ua < N) {
                sideRun(x0, x1);
                return;
            }
            if (ua > x0)
                sideRun(x0, ua);
            const int pivot = L2 - rowPhase;
            if constexpr (Fixed > 0)
                (Clamped ? compiledClamped : compiled)[std::size_t(pivot)](centre, out, c0, stepOffset, offsets, ua,
                                                                           ub, L, pivot);
            else
                floatUniformRun<Max, 0, 0, Clamped>(centre, out, c0, stepOffset, offsets, ua, ub, L, pivot);
            if (ub < x1)
                sideRun(ub, x1);
        };
        if (rowInside)
            vectorRow(std::false_type());
        else
            vectorRow(std::true_type());
    }
}

template <bool Max>
void floatLinePassAt(const FloatLinePass& pass)
{
    switch (pass.L) {
    case 1:
        return floatLinePassOf<Max, 1>(pass);
    case 2:
        return floatLinePassOf<Max, 2>(pass);
    case 3:
        return floatLinePassOf<Max, 3>(pass);
    case 4:
        return floatLinePassOf<Max, 4>(pass);
    default:
        return floatLinePassOf<Max, 0>(pass);
    }
}
