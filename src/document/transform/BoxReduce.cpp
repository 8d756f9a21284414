#include "document/transform/BoxReduce.h"

#include "document/transform/SampleMeans.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Ilvex::Document {

namespace {

using SampleMeans::alphaScale;
using SampleMeans::storeMean;

// Whether the integer reductions sum columns with vector additions (off only
// in tests, which compare them with the cell-row sums).
bool gColumnSums = true;

struct Cells {
    int fx, fy, width, height, w2, h2;
    Cells(int fx_, int fy_, int width_, int height_)
        : fx(fx_), fy(fy_), width(width_), height(height_), w2((width_ + fx_ - 1) / fx_),
          h2((height_ + fy_ - 1) / fy_)
    {
    }
    std::size_t count() const { return std::size_t(w2) * std::size_t(h2); }
    // Samples of cell (X, Y): partial last cells count what they cover.
    int cellWidth(int X) const { return X == w2 - 1 && width % fx ? width % fx : fx; }
    int cellHeight(int Y) const { return Y == h2 - 1 && height % fy ? height % fy : fy; }
};

// Every channel of n interleaved integer channels at once, cell row by cell
// row, in 32-bit sums (the caller checks that a cell's sum fits): integer
// sums do not depend on the order of the additions, so this gives the
// means of reducePlain. A cell row is read whole before its means are
// written; they land at or before the samples it read.
template <class Fixed, class T>
void reduceRowsOf(const Cells& g, T* px, std::vector<std::uint32_t>& sums, int n, int outStride)
{
    const int fx = Fixed::value > 0 ? Fixed::value : g.fx;
    const std::size_t cells = std::size_t(g.w2) * std::size_t(n);
    sums.resize(cells);
    const int whole = g.width / fx; // cells of fx samples
    for (int Y = 0; Y < g.h2; ++Y) {
        std::fill(sums.begin(), sums.end(), 0u);
        std::uint32_t* const acc = sums.data();
        const int y0 = Y * g.fy, y1 = std::min(g.height, y0 + g.fy);
        for (int y = y0; y < y1; ++y) {
            const T* row = px + std::size_t(y) * std::size_t(g.width) * std::size_t(n);
            if (n == 1) {
                for (int X = 0; X < whole; ++X) {
                    const T* at = row + std::size_t(X) * fx;
                    std::uint32_t s = 0;
                    for (int i = 0; i < fx; ++i)
                        s += at[i];
                    acc[X] += s;
                }
            } else {
                for (int X = 0; X < whole; ++X) {
                    const T* at = row + std::size_t(X) * fx * n;
                    std::uint32_t* cell = acc + std::size_t(X) * n;
                    for (int i = 0; i < fx; ++i)
                        for (int c = 0; c < n; ++c)
                            cell[c] += at[i * n + c];
                }
            }
            for (int x = whole * fx; x < g.width; ++x)
                for (int c = 0; c < n; ++c)
                    acc[std::size_t(whole) * n + c] += row[std::size_t(x) * n + c];
        }
        T* out = px + std::size_t(Y) * std::size_t(outStride) * std::size_t(n);
        const std::uint32_t fullCount = std::uint32_t(fx) * std::uint32_t(g.cellHeight(Y));
        for (int X = 0; X < g.w2; ++X) {
            const std::uint32_t count = X < whole ? fullCount : std::uint32_t(g.cellWidth(X) * g.cellHeight(Y));
            for (int c = 0; c < n; ++c)
                out[std::size_t(X) * n + c] = T(acc[std::size_t(X) * n + c] / count);
        }
    }
}

template <int F>
using FixedFactor = std::integral_constant<int, F>;

// Exact division of 32-bit sums by d: the high half of x ceil(2^64 / d),
// which is x / d for every 32-bit x.
class Divider {
public:
    explicit Divider(std::uint32_t d) : one_(d == 1), m_(d == 1 ? 0 : ~std::uint64_t(0) / d + 1) {}
    std::uint32_t operator()(std::uint32_t x) const
    {
        return one_ ? x : std::uint32_t((unsigned __int128)x * m_ >> 64);
    }

private:
    bool one_;
    std::uint64_t m_;
};

// Exact division of sums below 2^N by d, four lanes at a time: with L =
// ceil(log2 d), F = N + L and c = ceil(2^F / d), floor(x c / 2^F) is x / d
// for every x below 2^N (c d exceeds 2^F by less than d <= 2^(F - N)).
// Usable while c fits 32 bits (SSE2 multiplies 32 by 32 bits).
class Divider4 {
public:
    Divider4(std::uint32_t d, std::uint64_t maxSum)
    {
        int N = 1;
        while (N < 40 && (std::uint64_t(1) << N) <= maxSum)
            ++N;
        int L = 0;
        while ((std::uint64_t(1) << L) < d)
            ++L;
        const int F = N + L;
        if (F < 64) {
            const std::uint64_t c = ((std::uint64_t(1) << F) + d - 1) / d;
            ok_ = c <= 0xFFFFFFFFull;
            c_ = _mm_set1_epi32(int(std::uint32_t(c)));
            shift_ = _mm_cvtsi32_si128(F);
        }
    }
    bool ok() const { return ok_; }
    __m128i operator()(__m128i x) const
    {
        const __m128i even = _mm_srl_epi64(_mm_mul_epu32(x, c_), shift_);
        const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(x, 32), c_), shift_);
        return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    }

private:
    bool ok_ = false;
    __m128i c_ = _mm_setzero_si128();
    __m128i shift_ = _mm_setzero_si128();
};

// Sixteen 32-bit lanes of at most 255 (or eight of at most 65535) stored as
// T.
template <class T>
void storeMeans(T* out, const std::uint32_t* acc, std::size_t count, const Divider4& div4, const Divider& div)
{
    std::size_t k = 0;
    if (div4.ok()) {
        const auto at = [&](std::size_t i) {
            return div4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i)));
        };
        if constexpr (sizeof(T) == 1) {
            for (; k + 16 <= count; k += 16) {
                const __m128i a = _mm_packs_epi32(at(k), at(k + 4)), b = _mm_packs_epi32(at(k + 8), at(k + 12));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(a, b));
            }
        } else {
            const __m128i offset = _mm_set1_epi32(32768);
            for (; k + 8 <= count; k += 8) {
                const __m128i v = _mm_packs_epi32(_mm_sub_epi32(at(k), offset), _mm_sub_epi32(at(k + 4), offset));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_xor_si128(v, _mm_set1_epi16(short(0x8000))));
            }
        }
    }
    for (; k < count; ++k)
        out[k] = T(div(acc[k]));
}

// Adds one row of count samples to the column sums cs (32 bits each).
template <class T>
void addRow32(const T* row, std::size_t count, std::uint32_t* cs)
{
    std::size_t i = 0;
    const __m128i z = _mm_setzero_si128();
    if constexpr (sizeof(T) == 1) {
        for (; i + 16 <= count; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i lo = _mm_unpacklo_epi8(v, z), hi = _mm_unpackhi_epi8(v, z);
            __m128i* c = reinterpret_cast<__m128i*>(cs + i);
            _mm_storeu_si128(c, _mm_add_epi32(_mm_loadu_si128(c), _mm_unpacklo_epi16(lo, z)));
            _mm_storeu_si128(c + 1, _mm_add_epi32(_mm_loadu_si128(c + 1), _mm_unpackhi_epi16(lo, z)));
            _mm_storeu_si128(c + 2, _mm_add_epi32(_mm_loadu_si128(c + 2), _mm_unpacklo_epi16(hi, z)));
            _mm_storeu_si128(c + 3, _mm_add_epi32(_mm_loadu_si128(c + 3), _mm_unpackhi_epi16(hi, z)));
        }
    } else {
        for (; i + 8 <= count; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            __m128i* c = reinterpret_cast<__m128i*>(cs + i);
            _mm_storeu_si128(c, _mm_add_epi32(_mm_loadu_si128(c), _mm_unpacklo_epi16(v, z)));
            _mm_storeu_si128(c + 1, _mm_add_epi32(_mm_loadu_si128(c + 1), _mm_unpackhi_epi16(v, z)));
        }
    }
    for (; i < count; ++i)
        cs[i] += row[i];
}

// Adds one row of 8-bit samples to 16-bit column sums (cells of at most 257
// rows cannot overflow them).
inline void addRow16(const std::uint8_t* row, std::size_t count, std::uint16_t* cs)
{
    std::size_t i = 0;
    const __m128i z = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i* c = reinterpret_cast<__m128i*>(cs + i);
        _mm_storeu_si128(c, _mm_add_epi16(_mm_loadu_si128(c), _mm_unpacklo_epi8(v, z)));
        _mm_storeu_si128(c + 1, _mm_add_epi16(_mm_loadu_si128(c + 1), _mm_unpackhi_epi8(v, z)));
    }
    for (; i < count; ++i)
        cs[i] = std::uint16_t(cs[i] + row[i]);
}

// Cells of F = 2, 3 or 4 neighbouring column sums of one channel, four
// cells a vector: the sums deinterleaved by F and added. Returns the cells
// done (a multiple of four).
template <int F>
int sumCells4(const std::uint32_t* cs, int cells, std::uint32_t* acc)
{
    int X = 0;
    const auto load = [&](int i) { return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + i))); };
    const auto add = [](__m128 a, __m128 b) { return _mm_add_epi32(_mm_castps_si128(a), _mm_castps_si128(b)); };
    for (; X + 4 <= cells; X += 4) {
        const int i = X * F;
        __m128i sum;
        if constexpr (F == 2) {
            const __m128 a = load(i), b = load(i + 4);
            sum = add(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
        } else if constexpr (F == 3) {
            // a = v0..v3, b = v4..v7, c = v8..v11 into v0 v3 v6 v9, v1 v4
            // v7 v10 and v2 v5 v8 v11.
            const __m128 a = load(i), b = load(i + 4), c = load(i + 8);
            const __m128 t = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 3, 2)); // v6 v7 v8 v9
            const __m128 x0 = _mm_shuffle_ps(a, t, _MM_SHUFFLE(3, 0, 3, 0));
            const __m128 p1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)); // v1 v1 v4 v4
            const __m128 q1 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)); // v7 v7 v10 v10
            const __m128 x1 = _mm_shuffle_ps(p1, q1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 p2 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)); // v2 v2 v5 v5
            const __m128 q2 = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)); // v8 v8 v11 v11
            const __m128 x2 = _mm_shuffle_ps(p2, q2, _MM_SHUFFLE(2, 0, 2, 0));
            sum = _mm_add_epi32(add(x0, x1), _mm_castps_si128(x2));
        } else {
            const __m128 a = load(i), b = load(i + 4), c = load(i + 8), d = load(i + 12);
            // Transposed: each cell's four sums in one column.
            __m128 r0 = a, r1 = b, r2 = c, r3 = d;
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            sum = _mm_add_epi32(add(r0, r1), add(r2, r3));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + X), sum);
    }
    return X;
}

// reduceRowsOf by columns: the rows of a cell row summed sample by sample
// (vector additions), then fx column sums per cell, then the exact
// division. Integer sums do not depend on the order of the additions, so
// the means are those of reduceRowsOf.
template <class Fixed, class T>
void reduceColumnsOf(const Cells& g, T* px, int n, int outStride)
{
    const int fx = Fixed::value > 0 ? Fixed::value : g.fx;
    const std::size_t rowLen = std::size_t(g.width) * std::size_t(n);
    thread_local std::vector<std::uint32_t> cs32;
    thread_local std::vector<std::uint16_t> cs16;
    thread_local std::vector<std::uint32_t> cells;
    cs32.resize(rowLen);
    cells.resize(std::size_t(g.w2) * std::size_t(n));
    const bool narrow = sizeof(T) == 1 && g.fy <= 257;
    if (narrow)
        cs16.resize(rowLen);
    const int whole = g.width / fx;
    for (int Y = 0; Y < g.h2; ++Y) {
        const int y0 = Y * g.fy, y1 = std::min(g.height, y0 + g.fy);
        std::uint32_t* const c32 = cs32.data();
        if constexpr (sizeof(T) == 1) {
            if (narrow) {
                std::uint16_t* const c16 = cs16.data();
                std::fill_n(c16, rowLen, std::uint16_t(0));
                for (int y = y0; y < y1; ++y)
                    addRow16(px + std::size_t(y) * rowLen, rowLen, c16);
                std::size_t i = 0;
                const __m128i z = _mm_setzero_si128();
                for (; i + 8 <= rowLen; i += 8) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c16 + i));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(c32 + i), _mm_unpacklo_epi16(v, z));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(c32 + i + 4), _mm_unpackhi_epi16(v, z));
                }
                for (; i < rowLen; ++i)
                    c32[i] = c16[i];
            }
        }
        if (!narrow) {
            std::fill_n(c32, rowLen, 0u);
            for (int y = y0; y < y1; ++y)
                addRow32(px + std::size_t(y) * rowLen, rowLen, c32);
        }
        std::uint32_t* const acc = cells.data();
        if (n == 4) {
            for (int X = 0; X < whole; ++X) {
                const std::uint32_t* at = c32 + std::size_t(X) * fx * 4;
                __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                for (int i = 1; i < fx; ++i)
                    s = _mm_add_epi32(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i * 4)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + std::size_t(X) * 4), s);
            }
        } else if (n == 1) {
            int X = 0;
            if constexpr (Fixed::value >= 2 && Fixed::value <= 4)
                X = sumCells4<Fixed::value>(c32, whole, acc);
            for (; X < whole; ++X) {
                const std::uint32_t* at = c32 + std::size_t(X) * fx;
                std::uint32_t s = 0;
                for (int i = 0; i < fx; ++i)
                    s += at[i];
                acc[X] = s;
            }
        } else {
            for (int X = 0; X < whole; ++X) {
                const std::uint32_t* at = c32 + std::size_t(X) * fx * n;
                std::uint32_t* cell = acc + std::size_t(X) * n;
                for (int c = 0; c < n; ++c)
                    cell[c] = 0;
                for (int i = 0; i < fx; ++i)
                    for (int c = 0; c < n; ++c)
                        cell[c] += at[i * n + c];
            }
        }
        if (whole < g.w2) {
            std::uint32_t* cell = acc + std::size_t(whole) * n;
            for (int c = 0; c < n; ++c)
                cell[c] = 0;
            for (int x = whole * fx; x < g.width; ++x)
                for (int c = 0; c < n; ++c)
                    cell[c] += c32[std::size_t(x) * n + c];
        }
        T* out = px + std::size_t(Y) * std::size_t(outStride) * std::size_t(n);
        const std::uint32_t fullCount = std::uint32_t(fx) * std::uint32_t(g.cellHeight(Y));
        const Divider full(fullCount);
        const Divider4 full4(fullCount, std::uint64_t(fullCount) * SampleMeans::opaque<T>());
        const std::size_t wholeSamples = std::size_t(whole) * std::size_t(n);
        storeMeans(out, acc, wholeSamples, full4, full);
        if (whole < g.w2) {
            const Divider part(std::uint32_t(g.cellWidth(whole) * g.cellHeight(Y)));
            for (int c = 0; c < n; ++c)
                out[wholeSamples + c] = T(part(acc[wholeSamples + c]));
        }
    }
}

// Whether the integer cell sums of g fit in 32 bits; reduces them if so.
template <class T>
bool reduceRows(const Cells& g, T* px, int n, int outStride)
{
    if constexpr (std::is_same_v<T, float>) {
        return false;
    } else {
        if (std::uint64_t(g.fx) * std::uint64_t(g.fy) * SampleMeans::opaque<T>() > 0xFFFFFFFFull)
            return false;
        if (gColumnSums) {
            switch (g.fx) {
            case 2: reduceColumnsOf<FixedFactor<2>>(g, px, n, outStride); break;
            case 3: reduceColumnsOf<FixedFactor<3>>(g, px, n, outStride); break;
            case 4: reduceColumnsOf<FixedFactor<4>>(g, px, n, outStride); break;
            default: reduceColumnsOf<FixedFactor<0>>(g, px, n, outStride); break;
            }
            return true;
        }
        thread_local std::vector<std::uint32_t> sums;
        switch (g.fx) {
        case 2:
            reduceRowsOf<FixedFactor<2>>(g, px, sums, n, outStride);
            break;
        case 3:
            reduceRowsOf<FixedFactor<3>>(g, px, sums, n, outStride);
            break;
        case 4:
            reduceRowsOf<FixedFactor<4>>(g, px, sums, n, outStride);
            break;
        default:
            reduceRowsOf<FixedFactor<0>>(g, px, sums, n, outStride);
            break;
        }
        return true;
    }
}

// Channel c of n interleaved channels, reduced cell means written with rows
// outStride pixels apart.
template <class T>
void reducePlain(const Cells& g, T* px, std::vector<BoxSum<T>>& acc, int n, int c, int outStride)
{
    acc.assign(g.count(), BoxSum<T>(0));
    for (int y = 0; y < g.height; ++y) {
        const T* row = px + (std::size_t(y) * g.width) * n + c;
        BoxSum<T>* cell = acc.data() + std::size_t(y / g.fy) * g.w2;
        // Cell by cell along the row: the same additions in the same order
        // as x / fx per sample, without a division each.
        for (int X = 0, x = 0; X < g.w2; ++X) {
            BoxSum<T>& sum = cell[X];
            for (const int end = std::min(g.width, x + g.fx); x < end; ++x)
                sum += BoxSum<T>(row[std::size_t(x) * n]);
        }
    }
    for (int Y = 0; Y < g.h2; ++Y)
        for (int X = 0; X < g.w2; ++X) {
            const BoxSum<T> count = BoxSum<T>(g.cellWidth(X) * g.cellHeight(Y));
            px[(std::size_t(Y) * outStride + X) * n + c] = T(acc[std::size_t(Y) * g.w2 + X] / count);
        }
}

// sum + v with sum as the first operand, as the scalar loops add: where both
// are NaN the result is the first one's, so the order is kept explicit
// (compilers take a vector addition as commutative).
[[gnu::always_inline]] inline __m128 addTo(__m128 sum, __m128 v)
{
    asm("addps %1, %0" : "+x"(sum) : "x"(v));
    return sum;
}

// F = 2, 3 or 4 neighbouring floats of four cells deinterleaved: column i
// of cells X ... X + 3 in out[i].
template <int F>
[[gnu::always_inline]] inline void cellColumns4(const float* row, __m128* out)
{
    if constexpr (F == 2) {
        const __m128 a = _mm_loadu_ps(row), b = _mm_loadu_ps(row + 4);
        out[0] = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        out[1] = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    } else if constexpr (F == 3) {
        const __m128 a = _mm_loadu_ps(row), b = _mm_loadu_ps(row + 4), c = _mm_loadu_ps(row + 8);
        const __m128 t = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 3, 2));
        out[0] = _mm_shuffle_ps(a, t, _MM_SHUFFLE(3, 0, 3, 0));
        out[1] = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)), _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)),
                                _MM_SHUFFLE(2, 0, 2, 0));
        out[2] = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)), _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)),
                                _MM_SHUFFLE(2, 0, 2, 0));
    } else {
        out[0] = _mm_loadu_ps(row);
        out[1] = _mm_loadu_ps(row + 4);
        out[2] = _mm_loadu_ps(row + 8);
        out[3] = _mm_loadu_ps(row + 12);
        _MM_TRANSPOSE4_PS(out[0], out[1], out[2], out[3]);
    }
}

// reducePlain of packed floats, four cells a vector: each lane adds its
// cell's samples in the scalar order (rows down, each row left to right)
// and divides as the scalar code does, so the means are the same bits.
template <int Fixed>
void reducePlainFloat1(const Cells& g, float* px, std::vector<float>& acc, int outStride)
{
    const int fx = Fixed > 0 ? Fixed : g.fx;
    acc.assign(g.count(), 0.0f);
    const int whole = g.width / fx;
    for (int y = 0; y < g.height; ++y) {
        const float* row = px + std::size_t(y) * g.width;
        float* cell = acc.data() + std::size_t(y / g.fy) * g.w2;
        int X = 0;
        for (; X + 4 <= whole; X += 4) {
            const float* at = row + std::size_t(X) * fx;
            __m128 sum = _mm_loadu_ps(cell + X);
            if constexpr (Fixed >= 2 && Fixed <= 4) {
                __m128 cols[Fixed];
                cellColumns4<Fixed>(at, cols);
                for (int i = 0; i < Fixed; ++i)
                    sum = addTo(sum, cols[i]);
            } else {
                for (int i = 0; i < fx; ++i)
                    sum = addTo(sum, _mm_setr_ps(at[i], at[fx + i], at[2 * fx + i], at[3 * fx + i]));
            }
            _mm_storeu_ps(cell + X, sum);
        }
        for (int x = X * fx; X < g.w2; ++X) {
            float& sum = cell[X];
            for (const int end = std::min(g.width, x + fx); x < end; ++x)
                sum += row[x];
        }
    }
    for (int Y = 0; Y < g.h2; ++Y) {
        const float* sums = acc.data() + std::size_t(Y) * g.w2;
        float* out = px + std::size_t(Y) * outStride;
        const __m128 count = _mm_set1_ps(float(fx * g.cellHeight(Y)));
        int X = 0;
        for (; X + 4 <= whole; X += 4)
            _mm_storeu_ps(out + X, _mm_div_ps(_mm_loadu_ps(sums + X), count));
        for (; X < g.w2; ++X)
            out[X] = sums[X] / float(g.cellWidth(X) * g.cellHeight(Y));
    }
}

// reducePlain of N = 3 or 4 interleaved float channels at once, the
// channels in the lanes (each channel's sums and means those of its own
// pass). A pixel of three is read with the next pixel's first sample in the
// fourth lane, whose sums nobody stores; the block's last pixel has none
// after it and is read alone.
template <int N>
void reducePlainFloatN(const Cells& g, float* px, int outStride)
{
    static_assert(N == 3 || N == 4);
    thread_local std::vector<float> acc;
    acc.assign(g.count() * 4, 0.0f);
    for (int y = 0; y < g.height; ++y) {
        const float* row = px + std::size_t(y) * g.width * N;
        // The pixels of the row that may be read four samples at a time.
        const int wide = N == 4 || y + 1 < g.height ? g.width : g.width - 1;
        float* cell = acc.data() + std::size_t(y / g.fy) * g.w2 * 4;
        for (int X = 0, x = 0; X < g.w2; ++X) {
            __m128 sum = _mm_loadu_ps(cell + std::size_t(X) * 4);
            for (const int end = std::min(g.width, x + g.fx); x < end; ++x) {
                const float* p = row + std::size_t(x) * N;
                sum = addTo(sum, x < wide ? _mm_loadu_ps(p) : _mm_setr_ps(p[0], p[1], p[2], 0.0f));
            }
            _mm_storeu_ps(cell + std::size_t(X) * 4, sum);
        }
    }
    for (int Y = 0; Y < g.h2; ++Y)
        for (int X = 0; X < g.w2; ++X) {
            const __m128 count = _mm_set1_ps(float(g.cellWidth(X) * g.cellHeight(Y)));
            const __m128 mean = _mm_div_ps(_mm_loadu_ps(acc.data() + (std::size_t(Y) * g.w2 + X) * 4), count);
            float* out = px + (std::size_t(Y) * outStride + X) * N;
            if constexpr (N == 4) {
                _mm_storeu_ps(out, mean);
            } else {
                // Three samples: the next pixel's first keeps its value.
                _mm_storel_pi(reinterpret_cast<__m64*>(out), mean);
                _mm_store_ss(out + 2, _mm_movehl_ps(mean, mean));
            }
        }
}

template <class T>
void reduceWeighted(const Cells& g, T* px, std::vector<float>& s, const T* alpha, std::vector<float>& a, int n,
                    int c, int outStride)
{
    s.assign(g.count(), 0.0f);
    a.assign(g.count(), 0.0f);
    for (int y = 0; y < g.height; ++y) {
        const T* row = px + (std::size_t(y) * g.width) * n + c;
        const T* arow = alpha + std::size_t(y) * g.width;
        const std::size_t base = std::size_t(y / g.fy) * g.w2;
        for (int X = 0, x = 0; X < g.w2; ++X) {
            float& sk = s[base + X];
            float& ak = a[base + X];
            for (const int end = std::min(g.width, x + g.fx); x < end; ++x) {
                const float w = float(arow[x]) / alphaScale<T>();
                sk += float(row[std::size_t(x) * n]) * w;
                ak += w;
            }
        }
    }
    for (int Y = 0; Y < g.h2; ++Y)
        for (int X = 0; X < g.w2; ++X) {
            const std::size_t k = std::size_t(Y) * g.w2 + X;
            const float v = s[k] / (a[k] >= 1e-5f ? a[k] : 1.0f);
            px[(std::size_t(Y) * outStride + X) * n + c] = storeMean<T>(v);
        }
}

} // namespace

template <class T>
void BoxReduce(int fx, int fy, int width, int height, T* samples, std::vector<BoxSum<T>>& scratch)
{
    if (fx < 1 || fy < 1 || width <= 0 || height <= 0)
        return;
    const Cells g(fx, fy, width, height);
    if (reduceRows(g, samples, 1, g.w2)) {
        scratch.resize(g.count()); // the sizes a caller sees stay those of the cell sums
        return;
    }
    if constexpr (std::is_same_v<T, float>) {
        if (gColumnSums) {
            switch (fx) {
            case 2: reducePlainFloat1<2>(g, samples, scratch, g.w2); break;
            case 3: reducePlainFloat1<3>(g, samples, scratch, g.w2); break;
            case 4: reducePlainFloat1<4>(g, samples, scratch, g.w2); break;
            default: reducePlainFloat1<0>(g, samples, scratch, g.w2); break;
            }
            return;
        }
    }
    reducePlain(g, samples, scratch, 1, 0, g.w2);
}

template <class T>
void BoxReduceWeighted(int fx, int fy, int width, int height, T* samples, std::vector<float>& s,
                       const T* alpha, std::vector<float>& a)
{
    if (fx < 1 || fy < 1 || width <= 0 || height <= 0)
        return;
    const Cells g(fx, fy, width, height);
    reduceWeighted(g, samples, s, alpha, a, 1, 0, g.w2);
}

template <class T>
void BoxReduceInterleaved(int fx, int fy, int width, int height, T* pixels, std::vector<BoxSum<T>>& scratch,
                          int n)
{
    if (fx < 1 || fy < 1 || width <= 0 || height <= 0)
        return;
    const Cells g(fx, fy, width, height);
    if (reduceRows(g, pixels, n, width)) {
        scratch.resize(g.count());
        return;
    }
    if constexpr (std::is_same_v<T, float>) {
        if (gColumnSums && (n == 3 || n == 4)) {
            if (n == 3)
                reducePlainFloatN<3>(g, pixels, width);
            else
                reducePlainFloatN<4>(g, pixels, width);
            scratch.assign(g.count(), 0.0f);
            return;
        }
    }
    for (int c = 0; c < n; ++c)
        reducePlain(g, pixels, scratch, n, c, width);
}

template <class T>
void BoxReduceInterleavedWeighted(int fx, int fy, int width, int height, T* pixels, std::vector<float>& s,
                                  const T* alpha, std::vector<float>& a, int n)
{
    if (fx < 1 || fy < 1 || width <= 0 || height <= 0)
        return;
    const Cells g(fx, fy, width, height);
    for (int c = 0; c < n; ++c)
        reduceWeighted(g, pixels, s, alpha, a, n, c, width);
}

namespace BoxReduceTesting {
void setColumnSums(bool on) { gColumnSums = on; }
} // namespace BoxReduceTesting

#define ILVEX_BOX_REDUCE(T)                                                                                     \
    template void BoxReduce<T>(int, int, int, int, T*, std::vector<BoxSum<T>>&);                                 \
    template void BoxReduceWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,                    \
                                       std::vector<float>&);                                                     \
    template void BoxReduceInterleaved<T>(int, int, int, int, T*, std::vector<BoxSum<T>>&, int);                 \
    template void BoxReduceInterleavedWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,        \
                                                  std::vector<float>&, int);
ILVEX_BOX_REDUCE(std::uint8_t)
ILVEX_BOX_REDUCE(std::uint16_t)
ILVEX_BOX_REDUCE(float)
#undef ILVEX_BOX_REDUCE

} // namespace Ilvex::Document
