#include "datastorage/resample/ResampleFilterRows.h"

#include "datastorage/base/SimdTarget.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

// Every function that uses AVX2 instructions carries the target attribute;
// the file itself is compiled for the baseline, and nothing here runs unless
// the processor check passed. No FMA: products and sums stay separately
// rounded, as in the scalar rule.

namespace Ilvex::DataStorage::ResampleRows {

namespace {

std::atomic<int> g_limit{Testing::Widest};
std::atomic<int> g_blockRead{int(Testing::BlockRead::Auto)};
std::atomic<int> g_streamedStores{int(Testing::StreamedStores::Auto)};
std::atomic<bool> g_lineReads{true};

int processorLevel()
{
    static const int level = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                     __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2")
                                 ? Testing::Avx512
                                 : (__builtin_cpu_supports("avx2") ? Testing::Avx2 : Testing::Baseline);
    return level;
}

int rowsLevel()
{
    return std::min(processorLevel(), g_limit.load(std::memory_order_relaxed));
}

constexpr int kGroups = ColumnFetch::kGroups;

// Samples p[idx[k]] and p[idx[k] + 1] of eight lanes k: integer samples with
// one 32-bit gather for both (little-endian: the first sample in the low
// bits).
template <class T>
ILVEX_TARGET_AVX2 inline void gatherPairs8(const T* p, __m256i idx, __m256& first, __m256& second)
{
    if constexpr (std::is_same_v<T, float>) {
        first = _mm256_i32gather_ps(p, idx, 4);
        second = _mm256_i32gather_ps(p + 1, idx, 4);
    } else {
        constexpr int bits = 8 * sizeof(T);
        const __m256i mask = _mm256_set1_epi32((1 << bits) - 1);
        const __m256i v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(p), idx, int(sizeof(T)));
        first = _mm256_cvtepi32_ps(_mm256_and_si256(v, mask));
        second = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, bits), mask));
    }
}

// Samples p[0 ... 7] as floats (the block is padded: reading past the last
// sample is safe).
template <class T>
ILVEX_TARGET_AVX2 inline __m256 window8(const T* p)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm256_loadu_ps(p);
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    } else {
        return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    }
}

// The sixteen bytes at low and at high in the two halves of a vector.
ILVEX_TARGET_AVX2 inline __m256i byteWindow(const void* low, const void* high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(low))),
                                   _mm_loadu_si128(static_cast<const __m128i*>(high)), 1);
}

// The samples that shuffle control ctl picks out of a byte window, as
// floats.
ILVEX_TARGET_AVX2 inline __m256 pickBytes(__m256i window, const uint8_t* ctl)
{
    return _mm256_cvtepi32_ps(
        _mm256_shuffle_epi8(window, _mm256_load_si256(reinterpret_cast<const __m256i*>(ctl))));
}

// Lanes rel (0 ... 15) of the sixteen samples w0, w1.
ILVEX_TARGET_AVX2 inline __m256 pick2(__m256 w0, __m256 w1, const int* rel)
{
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rel));
    const __m256 a = _mm256_permutevar8x32_ps(w0, r), b = _mm256_permutevar8x32_ps(w1, r);
    return _mm256_blendv_ps(a, b, _mm256_castsi256_ps(_mm256_cmpgt_epi32(r, _mm256_set1_epi32(7))));
}

ILVEX_TARGET_AVX2 inline __m256 pick1(__m256 w0, const int* rel)
{
    return _mm256_permutevar8x32_ps(w0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rel)));
}

// Eight samples p[idx[0 ... 7]] as floats, gathered. Integer samples are
// gathered as 32-bit words (the block is padded, so reading past the last
// sample is safe) and masked to the sample.
template <class T>
ILVEX_TARGET_AVX2 inline __m256 gather8(const T* p, const int* idx)
{
    const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx));
    if constexpr (std::is_same_v<T, float>) {
        return _mm256_i32gather_ps(p, i, 4);
    } else {
        constexpr int mask = std::is_same_v<T, uint8_t> ? 0xFF : 0xFFFF;
        const __m256i v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(p), i, int(sizeof(T)));
        return _mm256_cvtepi32_ps(_mm256_and_si256(v, _mm256_set1_epi32(mask)));
    }
}

// The output rule on thirty-two sums (lanes 8q ... 8q + 7 in sq), written to
// o[0 ... 31].
//
// Integers: sum + 0.5 truncated, then the saturating packs clamp to the
// sample range. The scalar rule subtracts 0.5 below zero instead, but every
// negative sum ends at 0 either way; the sums of integer samples stay far
// inside the int32 range, so the truncation never overflows. Floats:
// max(0, x) then min(1, x) keep NaN and -0 as the scalar comparisons do.
//
// Four named vectors rather than a loop over an array: the loop was left
// rolled, and the sums and their integers went through the stack.
//
// Streamed: o is 32-byte aligned and the vectors go around the caches
// (the caller fences once its rows are written).
inline constexpr bool kStreamed = true;

template <bool Streamed = false>
ILVEX_TARGET_AVX2 inline void put256(void* o, __m256i v)
{
    if constexpr (Streamed)
        _mm256_stream_si256(static_cast<__m256i*>(o), v);
    else
        _mm256_storeu_si256(static_cast<__m256i*>(o), v);
}

// Thirty-two integer results (int32 lanes, 8q ... 8q + 7 in vq), saturated
// to the sample range by the packs.
template <class T, bool Streamed = false>
ILVEX_TARGET_AVX2 inline void store32Ints(T* o, __m256i v0, __m256i v1, __m256i v2, __m256i v3)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        // The packs work within 128-bit halves: bytes come out in the
        // order 0-3 8-11 16-19 24-27 4-7 12-15 20-23 28-31 (by groups of
        // four), put right by one permute.
        const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(v0, v1), _mm256_packs_epi32(v2, v3));
        put256<Streamed>(o, _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    } else {
        put256<Streamed>(o, _mm256_permute4x64_epi64(_mm256_packus_epi32(v0, v1), 0xD8));
        put256<Streamed>(o + 16, _mm256_permute4x64_epi64(_mm256_packus_epi32(v2, v3), 0xD8));
    }
}

template <class T, bool Streamed = false>
ILVEX_TARGET_AVX2 inline void store32Whole(T* o, __m256 s0, __m256 s1, __m256 s2, __m256 s3)
{
    if constexpr (std::is_same_v<T, float>) {
        const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
        put256<Streamed>(o, _mm256_castps_si256(_mm256_min_ps(one, _mm256_max_ps(zero, s0))));
        put256<Streamed>(o + 8, _mm256_castps_si256(_mm256_min_ps(one, _mm256_max_ps(zero, s1))));
        put256<Streamed>(o + 16, _mm256_castps_si256(_mm256_min_ps(one, _mm256_max_ps(zero, s2))));
        put256<Streamed>(o + 24, _mm256_castps_si256(_mm256_min_ps(one, _mm256_max_ps(zero, s3))));
    } else {
        const __m256 half = _mm256_set1_ps(0.5f);
        store32Ints<T, Streamed>(o, _mm256_cvttps_epi32(_mm256_add_ps(s0, half)),
                                 _mm256_cvttps_epi32(_mm256_add_ps(s1, half)),
                                 _mm256_cvttps_epi32(_mm256_add_ps(s2, half)),
                                 _mm256_cvttps_epi32(_mm256_add_ps(s3, half)));
    }
}

// Results already integers (int32 lanes) go to the packs as they are.
template <class T, bool Streamed = false>
ILVEX_TARGET_AVX2 inline void store32Whole(T* o, __m256i v0, __m256i v1, __m256i v2, __m256i v3)
{
    store32Ints<T, Streamed>(o, v0, v1, v2, v3);
}

// The same for the sums s[0 ... 3] (floats, or integer results), written to
// o[0 ... count - 1] where use allows (use null: every lane).
template <class T, class Lanes>
ILVEX_TARGET_AVX2 inline void store32(T* o, const Lanes* s, const bool* use, int count)
{
    if (!use && count >= 32) {
        store32Whole(o, s[0], s[1], s[2], s[3]);
        return;
    }
    alignas(32) T lanes[32];
    store32Whole(lanes, s[0], s[1], s[2], s[3]);
    const int m = count < 32 ? count : 32;
    for (int k = 0; k < m; ++k)
        if (!use || use[k])
            o[k] = lanes[k];
}

// store32 of all lanes around the caches (streamed), or store32.
template <class T, class Lanes>
ILVEX_TARGET_AVX2 inline void store32Row(T* o, const Lanes* s, bool streamed, const bool* use, int count)
{
    if (streamed)
        store32Whole<T, kStreamed>(o, s[0], s[1], s[2], s[3]);
    else
        store32(o, s, use, count);
}

// Whether a part's rows are written with streamed stores: asked for, and
// whole rows of whole vectors at aligned addresses.
template <class T>
inline bool streamRows(bool asked, const T* out, int outStride, const bool* use, int columns)
{
    return asked && !use && columns == kColumns && reinterpret_cast<uintptr_t>(out) % 32 == 0 &&
           (size_t(outStride) * sizeof(T)) % 32 == 0;
}

// Whether row r of streamed rows goes around the caches: not on the
// tile's first or last line (tileLine: the line of row 0).
inline bool streamRow(bool streamed, int tileLine, int r)
{
    return streamed && unsigned(tileLine + r - 1) < unsigned(kColumns - 2);
}

ILVEX_TARGET_AVX2 inline __m256i loadIdx(const int* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One destination row of the bilinear kernel from the gathered samples of
// its two block rows (first and second sample per column).
template <class T>
using LinearRowFn = void (*)(T* o, const float (*g0)[kColumns], const float (*g1)[kColumns], const float* fx,
                             const float* gx, float fy, const bool* use, int columns, bool streamed);

// w00 = (1 - fy)(1 - fx), w01 = (1 - fy) fx, w10 = fy (1 - fx), w11 = fy fx;
// sum = ((S00 w00 + S01 w01) + S10 w10) + S11 w11.
// streamed: a whole row (every column used) at a 32-byte aligned o, written
// around the caches.
template <class T>
ILVEX_TARGET_AVX2 void linearRowAvx2(T* o, const float (*g0)[kColumns], const float (*g1)[kColumns],
                                     const float* fx, const float* gx, float fy, const bool* use, int columns,
                                     bool streamed)
{
    const __m256 vfy = _mm256_set1_ps(fy), vgy = _mm256_set1_ps(1.0f - fy);
    for (int i = 0; i < columns; i += 32) {
        __m256 sum[4];
#pragma GCC unroll 4
        for (int h = 0; h < 4; ++h) {
            const int l = i + 8 * h;
            const __m256 vfx = _mm256_load_ps(fx + l), vgx = _mm256_load_ps(gx + l);
            const __m256 w00 = _mm256_mul_ps(vgy, vgx), w01 = _mm256_mul_ps(vgy, vfx);
            const __m256 w10 = _mm256_mul_ps(vfy, vgx), w11 = _mm256_mul_ps(vfy, vfx);
            __m256 t = _mm256_add_ps(_mm256_mul_ps(_mm256_load_ps(&g0[0][l]), w00),
                                     _mm256_mul_ps(_mm256_load_ps(&g0[1][l]), w01));
            t = _mm256_add_ps(t, _mm256_mul_ps(_mm256_load_ps(&g1[0][l]), w10));
            sum[h] = _mm256_add_ps(t, _mm256_mul_ps(_mm256_load_ps(&g1[1][l]), w11));
        }
        store32Row(o + i, sum, streamed, use ? use + i : nullptr, columns - i);
    }
}

// The same sixteen samples per vector. The output rule: integers as in
// store32 (negative truncations are raised to 0 before the unsigned
// saturating narrowing), floats clamped by max then min.
#define ILVEX_WIDEST __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// GCC's AVX-512 headers start some results from an undefined value that its
// own warning then reports as uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

template <class T>
ILVEX_WIDEST void linearRowAvx512(T* o, const float (*g0)[kColumns], const float (*g1)[kColumns], const float* fx,
                                  const float* gx, float fy, const bool* use, int columns, bool)
{
    const __m512 vfy = _mm512_set1_ps(fy), vgy = _mm512_set1_ps(1.0f - fy);
    const bool whole = !use && columns >= kColumns;
    alignas(64) T lanes[kColumns];
    T* to = whole ? o : lanes;
#pragma GCC unroll 4
    for (int l = 0; l < kColumns; l += 16) {
        const __m512 vfx = _mm512_load_ps(fx + l), vgx = _mm512_load_ps(gx + l);
        const __m512 w00 = _mm512_mul_ps(vgy, vgx), w01 = _mm512_mul_ps(vgy, vfx);
        const __m512 w10 = _mm512_mul_ps(vfy, vgx), w11 = _mm512_mul_ps(vfy, vfx);
        __m512 t = _mm512_add_ps(_mm512_mul_ps(_mm512_load_ps(&g0[0][l]), w00),
                                 _mm512_mul_ps(_mm512_load_ps(&g0[1][l]), w01));
        t = _mm512_add_ps(t, _mm512_mul_ps(_mm512_load_ps(&g1[0][l]), w10));
        const __m512 sum = _mm512_add_ps(t, _mm512_mul_ps(_mm512_load_ps(&g1[1][l]), w11));
        if constexpr (std::is_same_v<T, float>) {
            _mm512_storeu_ps(to + l, _mm512_min_ps(_mm512_set1_ps(1.0f), _mm512_max_ps(_mm512_setzero_ps(), sum)));
        } else {
            const __m512i v = _mm512_max_epi32(_mm512_cvttps_epi32(_mm512_add_ps(sum, _mm512_set1_ps(0.5f))),
                                               _mm512_setzero_si512());
            if constexpr (std::is_same_v<T, uint8_t>)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + l), _mm512_cvtusepi32_epi8(v));
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + l), _mm512_cvtusepi32_epi16(v));
        }
    }
    if (whole)
        return;
    for (int k = 0; k < columns; ++k)
        if (!use || use[k])
            o[k] = lanes[k];
}

// The first and second samples of all columns of a block row of 8-bit
// samples when every group is a byte window: sixteen columns per vector (the
// four windows of sixteen bytes in the four 128-bit lanes; the shuffle
// controls of sixteen columns follow each other).
ILVEX_WIDEST void fetchBytes512(const uint8_t* src, const ColumnFetch& fetch, float (*g)[kColumns])
{
#pragma GCC unroll 4
    for (int p = 0; p < kColumns / 16; ++p) {
        const int q = 2 * p;
        const __m512i w = _mm512_inserti64x4(
            _mm512_castsi256_si512(byteWindow(src + fetch.base[q], src + fetch.baseHigh[q])),
            byteWindow(src + fetch.base[q + 1], src + fetch.baseHigh[q + 1]), 1);
        for (int k = 0; k < 2; ++k)
            _mm512_store_ps(&g[k][16 * p],
                            _mm512_cvtepi32_ps(_mm512_shuffle_epi8(
                                w, _mm512_loadu_si512(fetch.shuffle[k] + 64 * p))));
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

ILVEX_TARGET_AVX2 inline __m256i ctl(const uint8_t* c)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(c));
}

// Where the sixteen-byte reads of every group lie in line 0 of the tiles of
// one tile row: first, those of the two halves; next, the next tile's first
// bytes (for a half across a seam). Every row of the tile row reads at its
// line's distance from them, so the addresses are worked out once per tile
// row, not per group and row.
struct LineWindows {
    const ColumnFetch& fetch;
    int tileRow = -1; // the tile row they were worked out for
    uintptr_t first[kGroups][2];
    uintptr_t next[kGroups][2];

    explicit LineWindows(const ColumnFetch& f) : fetch(f) {}

    // The distance in bytes of source row `row` from the reads, worked out
    // anew from tiles (those of the row) where the row lies in another tile
    // row.
    template <class T>
    uintptr_t place(const void* const* tiles, int row)
    {
        if (row / kColumns != tileRow) {
            tileRow = row / kColumns;
            for (int q = 0; q < kGroups; ++q)
                for (int h = 0; h < 2; ++h) {
                    first[q][h] = reinterpret_cast<uintptr_t>(static_cast<const T*>(tiles[fetch.lineTile[q][h]]) +
                                                              fetch.lineOffset[q][h]);
                    next[q][h] = reinterpret_cast<uintptr_t>(tiles[fetch.seamTile[q][h]]);
                }
        }
        return uintptr_t(row % kColumns) * kColumns * sizeof(T);
    }

    // The two halves' reads of group q, and those across its seams, at
    // distance d.
    ILVEX_TARGET_AVX2 __m256i window(int q, uintptr_t d) const
    {
        return byteWindow(reinterpret_cast<const void*>(first[q][0] + d),
                          reinterpret_cast<const void*>(first[q][1] + d));
    }
    ILVEX_TARGET_AVX2 __m256i seamWindow(int q, uintptr_t d) const
    {
        return byteWindow(reinterpret_cast<const void*>(next[q][0] + d), reinterpret_cast<const void*>(next[q][1] + d));
    }
};

// One block row for the weightings: its reads and their distance.
struct LineRow {
    const LineWindows& windows;
    uintptr_t d;
};

// The first and second samples of eight columns of a block row read out of
// its tile lines (integer samples, every group a byte window), as floats: a
// group whose halves lie in one tile each takes one shuffle per tap, one
// with a half across a seam two (the bytes before the seam and those after
// it).
ILVEX_TARGET_AVX2 inline void pickLines(const LineRow& row, const ColumnFetch& fetch, int q, __m256& first,
                                        __m256& second)
{
    const int l = 8 * q;
    const __m256i w = row.windows.window(q, row.d);
    __m256i a = _mm256_shuffle_epi8(w, ctl(fetch.lineShuffle[0] + 4 * l));
    __m256i b = _mm256_shuffle_epi8(w, ctl(fetch.lineShuffle[1] + 4 * l));
    if (fetch.seam[q]) {
        const __m256i v = row.windows.seamWindow(q, row.d);
        a = _mm256_or_si256(a, _mm256_shuffle_epi8(v, ctl(fetch.seamShuffle[0] + 4 * l)));
        b = _mm256_or_si256(b, _mm256_shuffle_epi8(v, ctl(fetch.seamShuffle[1] + 4 * l)));
    }
    first = _mm256_cvtepi32_ps(a);
    second = _mm256_cvtepi32_ps(b);
}

// The exact rule's horizontal step for eight columns of an 8-bit block row
// read out of its tile lines: S0 W0 + S1 W1 per column (integer weights
// wx, W0 low, W1 high), at most 255 x 2^7.
ILVEX_TARGET_AVX2 inline __m256i pairLines(const LineRow& row, const ColumnFetch& fetch, int q, __m256i wx)
{
    const int l = 8 * q;
    __m256i p = _mm256_shuffle_epi8(row.windows.window(q, row.d), ctl(fetch.pairShuffle + 4 * l));
    if (fetch.seam[q])
        p = _mm256_or_si256(p, _mm256_shuffle_epi8(row.windows.seamWindow(q, row.d), ctl(fetch.pairSeamShuffle + 4 * l)));
    return _mm256_madd_epi16(p, wx);
}

// The row walk of a destination tile whose block rows are read out of their
// tile lines: per destination row the lines of its two block rows, then
// thirty-two columns at a time the four sums of the weighting w (w.row(r)
// first) through the output rule, with nothing stored in between; where the
// mapping reduces, no block row serves two destination rows. The first and
// the second rows of the destination rows keep their reads apart (each
// moves on within its tile row).
template <class T, class Weighting>
ILVEX_TARGET_AVX2 void lineRows(const LinearRowsArgs& a, bool streamed, Weighting& w)
{
    T* out = static_cast<T*>(a.out);
    const int columns = a.columns, outStride = a.outStride;
    const bool* use = a.allUsed ? nullptr : a.use;
    LineWindows windows0(*a.fetch), windows1(*a.fetch);
    for (int r = 0; r < a.rows; ++r) {
        if (a.row0[r] < 0)
            continue;
        int sy0 = 0, sy1 = 0;
        const void* const* t0 = a.lines(a.sourceContext, a.row0[r], r, &sy0);
        const void* const* t1 = a.lines(a.sourceContext, a.row1[r], r, &sy1);
        const LineRow row0{windows0, windows0.place<T>(t0, sy0)}, row1{windows1, windows1.place<T>(t1, sy1)};
        w.row(a.fy[r]);
        T* o = out + size_t(r) * size_t(outStride);
        const bool around = streamRow(streamed, a.tileLine, r);
        typename Weighting::Lanes sum[4];
        if (columns == kColumns && !use) {
            // Whole rows (nearly all) with the groups known here: no index
            // arithmetic per group.
            w.sums(row0, row1, 0, sum);
            store32Row(o, sum, around, nullptr, kColumns);
            w.sums(row0, row1, 4, sum);
            store32Row(o + 32, sum, around, nullptr, kColumns - 32);
            continue;
        }
        for (int i = 0; i < columns; i += 32) {
            w.sums(row0, row1, i / 8, sum);
            store32Row(o + i, sum, around, use ? use + i : nullptr, columns - i);
        }
    }
    if (streamed)
        _mm_sfence();
}

// The weighting of linearRowAvx2 (the same operations in the same order) on
// samples read out of tile lines.
template <class T>
struct FloatWeighting {
    using Lanes = __m256;
    const ColumnFetch& fetch;
    // Copies of the tables the stores could alias (8-bit samples).
    alignas(64) float fx[kColumns];
    alignas(64) float gx[kColumns];
    __m256 vfy, vgy;

    FloatWeighting(const LinearRowsArgs& a) : fetch(*a.fetch)
    {
        std::memcpy(fx, a.fx, sizeof fx);
        std::memcpy(gx, a.gx, sizeof gx);
    }

    ILVEX_TARGET_AVX2 void row(float fy)
    {
        vfy = _mm256_set1_ps(fy);
        vgy = _mm256_set1_ps(1.0f - fy);
    }

    // Groups q ... q + 3.
    ILVEX_TARGET_AVX2 __attribute__((always_inline)) void sums(const LineRow& l0, const LineRow& l1, int q,
                                                               __m256* sum) const
    {
#pragma GCC unroll 4
        for (int h = 0; h < 4; ++h) {
            const int l = 8 * (q + h);
            __m256 s00, s01, s10, s11;
            pickLines(l0, fetch, q + h, s00, s01);
            pickLines(l1, fetch, q + h, s10, s11);
            const __m256 vfx = _mm256_load_ps(fx + l), vgx = _mm256_load_ps(gx + l);
            const __m256 w00 = _mm256_mul_ps(vgy, vgx), w01 = _mm256_mul_ps(vgy, vfx);
            const __m256 w10 = _mm256_mul_ps(vfy, vgx), w11 = _mm256_mul_ps(vfy, vfx);
            __m256 t = _mm256_add_ps(_mm256_mul_ps(s00, w00), _mm256_mul_ps(s01, w01));
            t = _mm256_add_ps(t, _mm256_mul_ps(s10, w10));
            sum[h] = _mm256_add_ps(t, _mm256_mul_ps(s11, w11));
        }
    }
};

// The weighting when every fraction of the call is a multiple of 2^-bits
// (8-bit samples). With fx = X / 2^bits and fy = Y / 2^bits every weight,
// product and running sum of the scalar rule is exact in single precision
// (8 + 2 bits of sample and weight bits at most), so its sum is
// V / 2^(2 bits) with the integer V = (2^bits - Y) H0 + Y H1,
// H = (2^bits - X) S0 + X S1, and sum + 0.5 truncated is
// (V + 2^(2 bits - 1)) >> 2 bits. That integer is what the output rule
// makes of the sum, so it goes to the packs as it is.
struct ExactWeighting {
    using Lanes = __m256i;
    const ColumnFetch& fetch;
    int bits;
    alignas(32) int32_t wx[kColumns]; // per column 2^bits - X (low half), X (high half)
    __m256i wy;

    ExactWeighting(const LinearRowsArgs& a) : fetch(*a.fetch), bits(a.exactBits)
    {
        for (int i = 0; i < kColumns; ++i) {
            const int x = int(a.fx[i] * float(1 << bits));
            wx[i] = ((1 << bits) - x) | (x << 16);
        }
    }

    ILVEX_TARGET_AVX2 void row(float fy)
    {
        const int y = int(fy * float(1 << bits));
        wy = _mm256_set1_epi32(((1 << bits) - y) | (y << 16));
    }

    ILVEX_TARGET_AVX2 __attribute__((always_inline)) void sums(const LineRow& l0, const LineRow& l1, int q,
                                                               __m256i* sum) const
    {
        const __m256i half = _mm256_set1_epi32(1 << (2 * bits - 1));
        const __m128i shift = _mm_cvtsi32_si128(2 * bits);
#pragma GCC unroll 4
        for (int h = 0; h < 4; ++h) {
            const __m256i x = loadIdx(wx + 8 * (q + h));
            const __m256i h0 = pairLines(l0, fetch, q + h, x), h1 = pairLines(l1, fetch, q + h, x);
            // H0 and H1 (below 2^15) as the halves of one lane.
            const __m256i v = _mm256_madd_epi16(_mm256_or_si256(h0, _mm256_slli_epi32(h1, 16)), wy);
            sum[h] = _mm256_srl_epi32(_mm256_add_epi32(v, half), shift);
        }
    }
};

template <class T>
ILVEX_TARGET_AVX2 void linearRows(const LinearRowsArgs& a, LinearRowFn<T> compute, bool widest)
{
    T* out = static_cast<T*>(a.out);
    const ColumnFetch& fetch = *a.fetch;
    const int(*rel)[kColumns] = fetch.rel;
    // Copies of the tables the stores below could alias (8-bit samples).
    const int columns = a.columns, outStride = a.outStride;
    const bool* use = a.allUsed ? nullptr : a.use;
    alignas(64) float fx[kColumns], gx[kColumns];
    std::memcpy(fx, a.fx, sizeof fx);
    std::memcpy(gx, a.gx, sizeof gx);
    const bool streamed = streamRows(a.streamOut, out, outStride, use, columns);
    if constexpr (!std::is_same_v<T, float>) {
        if (a.lines && fetch.lines && g_lineReads.load(std::memory_order_relaxed)) {
            if constexpr (std::is_same_v<T, uint8_t>) {
                if (a.exactBits > 0) {
                    ExactWeighting w(a);
                    lineRows<T>(a, streamed, w);
                    return;
                }
            }
            FloatWeighting<T> w(a);
            lineRows<T>(a, streamed, w);
            return;
        }
    }
    // Gathered samples (first, second) of block row tag[s] in slot s =
    // row & 1: the two rows of one destination row are equal or adjacent.
    alignas(64) float gath[2][2][kColumns];
    int tag[2] = {-1, -1};
    for (int r = 0; r < a.rows; ++r) {
        if (a.row0[r] < 0)
            continue;
        const float(*g[2])[kColumns];
        for (int j = 0; j < 2; ++j) {
            const int br = j == 0 ? a.row0[r] : a.row1[r];
            const int s = br & 1;
            if (tag[s] != br && std::is_same_v<T, uint8_t> && widest && fetch.allBytes) {
                fetchBytes512(static_cast<const uint8_t*>(a.source(a.sourceContext, br, r)), fetch, gath[s]);
                tag[s] = br;
            } else if (tag[s] != br && !std::is_same_v<T, float> && fetch.allBytes) {
                // Every group a byte window (enlargements, mild
                // reductions): the groups' reads without the choice per
                // group, each group's tables at a fixed place.
                const T* src = static_cast<const T*>(a.source(a.sourceContext, br, r));
#pragma GCC unroll 8
                for (int q = 0; q < kGroups; ++q) {
                    const int l = 8 * q;
                    const __m256i w = byteWindow(src + fetch.base[q], src + fetch.baseHigh[q]);
                    _mm256_store_ps(&gath[s][0][l], pickBytes(w, fetch.shuffle[0] + 4 * l));
                    _mm256_store_ps(&gath[s][1][l], pickBytes(w, fetch.shuffle[1] + 4 * l));
                }
                tag[s] = br;
            } else if (tag[s] != br) {
                const T* src = static_cast<const T*>(a.source(a.sourceContext, br, r));
                for (int q = 0; q < kGroups; ++q) {
                    const int l = 8 * q;
                    __m256 first, second;
                    const int mode = fetch.mode[q];
                    if (mode == ColumnFetch::ByteWindow) {
                        const __m256i w = byteWindow(src + fetch.base[q], src + fetch.baseHigh[q]);
                        first = pickBytes(w, fetch.shuffle[0] + 4 * l);
                        second = pickBytes(w, fetch.shuffle[1] + 4 * l);
                    } else if (mode == ColumnFetch::FloatWindow) {
                        const __m256 w0 = window8(src + fetch.base[q]);
                        first = pick1(w0, rel[0] + l);
                        second = pick1(w0, rel[1] + l);
                    } else if (mode == ColumnFetch::FloatWindows2) {
                        const __m256 w0 = window8(src + fetch.base[q]), w1 = window8(src + fetch.base[q] + 8);
                        first = pick2(w0, w1, rel[0] + l);
                        second = pick2(w0, w1, rel[1] + l);
                    } else if (fetch.consecutive[q]) {
                        gatherPairs8(src, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.c0 + l)), first,
                                     second);
                    } else {
                        first = gather8(src, a.c0 + l);
                        second = gather8(src, a.c1 + l);
                    }
                    _mm256_store_ps(&gath[s][0][l], first);
                    _mm256_store_ps(&gath[s][1][l], second);
                }
                tag[s] = br;
            }
            g[j] = gath[s];
        }
        compute(out + size_t(r) * size_t(outStride), g[0], g[1], fx, gx, a.fy[r], use, columns,
                streamRow(streamed, a.tileLine, r));
    }
    if (streamed)
        _mm_sfence();
}

// acc = acc + (S(j, k) x cw[k]) x rw[j], rows j outer and columns k inner.
// The products S x cw of one block row do not depend on the destination row:
// they are formed once per block row (kept for the last four rows), and each
// destination row adds its rows' products times its row weights.
template <class T>
ILVEX_TARGET_AVX2 void cubicRows(const CubicRowsArgs& a)
{
    const T* blk = static_cast<const T*>(a.block);
    T* out = static_cast<T*>(a.out);
    const ColumnFetch& fetch = *a.fetch;
    const int(*rel)[kColumns] = fetch.rel;
    const int columns = a.columns, outStride = a.outStride;
    const bool* use = a.allUsed ? nullptr : a.use;
    const bool streamed = streamRows(a.streamOut, out, outStride, use, columns);
    alignas(32) float prod[4][4][kColumns];
    int tag[4] = {-1, -1, -1, -1};
    for (int r = 0; r < a.rows; ++r) {
        if (a.rowTaps[r][0] < 0)
            continue;
        const float(*pr[4])[kColumns];
        for (int j = 0; j < 4; ++j) {
            const int br = a.rowTaps[r][j];
            const int s = br & 3;
            if (tag[s] != br) {
                const T* src = blk + size_t(br) * size_t(a.blockWidth);
                for (int q = 0; q < kGroups; ++q) {
                    const int l = 8 * q;
                    const int mode = fetch.mode[q];
                    __m256 t[4];
                    if (mode == ColumnFetch::ByteWindow) {
                        const __m256i w = byteWindow(src + fetch.base[q], src + fetch.baseHigh[q]);
#pragma GCC unroll 4
                        for (int k = 0; k < 4; ++k)
                            t[k] = pickBytes(w, fetch.shuffle[k] + 4 * l);
                    } else if (mode == ColumnFetch::FloatWindow) {
                        const __m256 w0 = window8(src + fetch.base[q]);
#pragma GCC unroll 4
                        for (int k = 0; k < 4; ++k)
                            t[k] = pick1(w0, rel[k] + l);
                    } else if (mode == ColumnFetch::FloatWindows2) {
                        const __m256 w0 = window8(src + fetch.base[q]), w1 = window8(src + fetch.base[q] + 8);
#pragma GCC unroll 4
                        for (int k = 0; k < 4; ++k)
                            t[k] = pick2(w0, w1, rel[k] + l);
                    } else if (fetch.consecutive[q] && !std::is_same_v<T, float>) {
                        // One gather for two taps (16-bit) or four (8-bit).
                        const __m256i i0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.cx[0] + l));
                        if constexpr (std::is_same_v<T, uint8_t>) {
                            const __m256i v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), i0, 1);
                            const __m256i m = _mm256_set1_epi32(0xFF);
                            t[0] = _mm256_cvtepi32_ps(_mm256_and_si256(v, m));
                            t[1] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8), m));
                            t[2] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 16), m));
                            t[3] = _mm256_cvtepi32_ps(_mm256_srli_epi32(v, 24));
                        } else {
                            gatherPairs8(src, i0, t[0], t[1]);
                            gatherPairs8(src, _mm256_add_epi32(i0, _mm256_set1_epi32(2)), t[2], t[3]);
                        }
                    } else {
#pragma GCC unroll 4
                        for (int k = 0; k < 4; ++k)
                            t[k] = gather8(src, a.cx[k] + l);
                    }
#pragma GCC unroll 4
                    for (int k = 0; k < 4; ++k)
                        _mm256_store_ps(&prod[s][k][l], _mm256_mul_ps(t[k], _mm256_loadu_ps(&a.cw[k][l])));
                }
                tag[s] = br;
            }
            pr[j] = prod[s];
        }
        T* o = out + size_t(r) * size_t(outStride);
        const bool around = streamRow(streamed, a.tileLine, r);
        const __m256 rw[4] = {_mm256_set1_ps(a.rowWeights[r][0]), _mm256_set1_ps(a.rowWeights[r][1]),
                              _mm256_set1_ps(a.rowWeights[r][2]), _mm256_set1_ps(a.rowWeights[r][3])};
        // Thirty-two columns per step: four independent sums in flight.
        for (int i = 0; i < columns; i += 32) {
            __m256 acc[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
#pragma GCC unroll 4
                    for (int q = 0; q < 4; ++q)
                        acc[q] = _mm256_add_ps(acc[q], _mm256_mul_ps(_mm256_load_ps(&pr[j][k][i + 8 * q]), rw[j]));
            store32Row(o + i, acc, around, use ? use + i : nullptr, columns - i);
        }
    }
    if (streamed)
        _mm_sfence();
}

} // namespace

void planFetch(const int* const* taps, int tapCount, int sampleSize, ColumnFetch& fetch)
{
    fetch.allBytes = true;
    for (int q = 0; q < kGroups; ++q) {
        const int first = 8 * q;
        int lo = taps[0][first], hi = lo;
        bool consecutive = true;
        for (int k = 0; k < tapCount; ++k)
            for (int l = first; l < first + 8; ++l) {
                lo = std::min(lo, taps[k][l]);
                hi = std::max(hi, taps[k][l]);
                consecutive = consecutive && taps[k][l] == taps[0][l] + k;
            }
        fetch.base[q] = lo;
        fetch.consecutive[q] = consecutive;
        // The two halves of eight columns (for the byte windows).
        int half[2] = {INT_MAX, INT_MAX}, halfHigh[2] = {INT_MIN, INT_MIN};
        for (int k = 0; k < tapCount; ++k)
            for (int l = first; l < first + 8; ++l) {
                const int h = (l - first) / 4;
                half[h] = std::min(half[h], taps[k][l]);
                halfHigh[h] = std::max(halfHigh[h], taps[k][l]);
            }
        fetch.baseHigh[q] = half[1];
        const int span = hi - lo;
        if (sampleSize < 4) {
            const int room = 16 / sampleSize;
            fetch.mode[q] = halfHigh[0] - half[0] < room && halfHigh[1] - half[1] < room ? ColumnFetch::ByteWindow
                                                                                         : ColumnFetch::Gather;
        } else {
            fetch.mode[q] = span < 8 ? ColumnFetch::FloatWindow
                                     : (span < 16 ? ColumnFetch::FloatWindows2 : ColumnFetch::Gather);
        }
        fetch.allBytes = fetch.allBytes && fetch.mode[q] == ColumnFetch::ByteWindow;
        for (int k = 0; k < tapCount; ++k)
            for (int l = first; l < first + 8; ++l) {
                fetch.rel[k][l] = taps[k][l] - lo;
                const int r = taps[k][l] - half[(l - first) / 4];
                for (int b = 0; b < 4; ++b)
                    fetch.shuffle[k][4 * l + b] =
                        b < sampleSize && fetch.mode[q] == ColumnFetch::ByteWindow ? uint8_t(r * sampleSize + b) : 0x80;
            }
    }
}

void planLines(const int* const* taps, int tapCount, int sampleSize, int origin, ColumnFetch& fetch)
{
    fetch.lines = false;
    if (!fetch.allBytes)
        return;
    const int room = 16 / sampleSize; // samples per sixteen bytes
    for (int q = 0; q < kGroups; ++q) {
        fetch.seam[q] = false;
        for (int h = 0; h < 2; ++h) {
            const int first = 8 * q + 4 * h;
            int lo = INT_MAX, hi = INT_MIN;
            for (int k = 0; k < tapCount; ++k)
                for (int l = first; l < first + 4; ++l) {
                    lo = std::min(lo, taps[k][l] + origin);
                    hi = std::max(hi, taps[k][l] + origin);
                }
            // A ByteWindow half spans less than sixteen bytes, so it reaches
            // at most into the next tile; its bytes in this tile are read
            // from no later than room samples before the line's end.
            const int tile = lo / kColumns, seam = hi / kColumns > tile;
            const int start = std::min(lo % kColumns, kColumns - room);
            fetch.lineTile[q][h] = tile;
            fetch.lineOffset[q][h] = start;
            // A half without a seam reads its own tile's first bytes there,
            // which its seam shuffle leaves out.
            fetch.seamTile[q][h] = tile + seam;
            fetch.seam[q] = fetch.seam[q] || seam;
            for (int k = 0; k < tapCount; ++k)
                for (int l = first; l < first + 4; ++l) {
                    const int at = taps[k][l] + origin - tile * kColumns;
                    const bool next = at >= kColumns;
                    for (int b = 0; b < 4; ++b) {
                        const bool byte = b < sampleSize;
                        fetch.lineShuffle[k][4 * l + b] = byte && !next ? uint8_t((at - start) * sampleSize + b) : 0x80;
                        fetch.seamShuffle[k][4 * l + b] =
                            byte && next ? uint8_t((at - kColumns) * sampleSize + b) : 0x80;
                    }
                }
        }
    }
    for (int l = 0; l < kColumns; ++l)
        for (int b = 0; b < 4; ++b) {
            const bool sample = sampleSize == 1 && b % 2 == 0 && b / 2 < tapCount;
            fetch.pairShuffle[4 * l + b] = sample ? fetch.lineShuffle[b / 2][4 * l] : 0x80;
            fetch.pairSeamShuffle[4 * l + b] = sample ? fetch.seamShuffle[b / 2][4 * l] : 0x80;
        }
    fetch.lines = true;
}

bool useWideRows()
{
    return rowsLevel() >= Testing::Avx2;
}

void Testing::limitRows(Level level)
{
    g_limit.store(level, std::memory_order_relaxed);
}

void Testing::setBlockRead(BlockRead read)
{
    g_blockRead.store(int(read), std::memory_order_relaxed);
}

Testing::BlockRead Testing::blockRead()
{
    return BlockRead(g_blockRead.load(std::memory_order_relaxed));
}

void Testing::setStreamedStores(StreamedStores stores)
{
    g_streamedStores.store(int(stores), std::memory_order_relaxed);
}

Testing::StreamedStores Testing::streamedStores()
{
    return StreamedStores(g_streamedStores.load(std::memory_order_relaxed));
}

void Testing::setLineReads(bool on)
{
    g_lineReads.store(on, std::memory_order_relaxed);
}

bool Testing::lineReads()
{
    return g_lineReads.load(std::memory_order_relaxed);
}

template <class T>
void linearRowsWide(const LinearRowsArgs& a)
{
    const bool widest = rowsLevel() >= Testing::Avx512;
    linearRows<T>(a, widest ? &linearRowAvx512<T> : &linearRowAvx2<T>, widest);
}

template <class T>
void cubicRowsWide(const CubicRowsArgs& a)
{
    cubicRows<T>(a);
}

template void linearRowsWide<uint8_t>(const LinearRowsArgs&);
template void linearRowsWide<uint16_t>(const LinearRowsArgs&);
template void linearRowsWide<float>(const LinearRowsArgs&);
template void cubicRowsWide<uint8_t>(const CubicRowsArgs&);
template void cubicRowsWide<uint16_t>(const CubicRowsArgs&);
template void cubicRowsWide<float>(const CubicRowsArgs&);

} // namespace Ilvex::DataStorage::ResampleRows
