#include "datastorage/resample/Resample.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/SimdLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

namespace Ilvex::DataStorage {

namespace {

constexpr int TileSide = 64;

// Smooth filter: integer means round halves up; the sums of 8-bit and 16-bit
// samples fit in 32 bits.
template <class T>
struct SmoothFilter {
    static T block(T s00, T s01, T s10, T s11)
    {
        if constexpr (std::is_integral_v<T>)
            return T((uint32_t(s00) + s01 + s10 + s11 + 2) >> 2);
        else
            return T((((s00 + s01) + s10) + s11) * T(0.25));
    }
    static T pair(T a, T b)
    {
        if constexpr (std::is_integral_v<T>)
            return T((uint32_t(a) + b + 1) >> 1);
        else
            return T((a + b) * T(0.5));
    }
};

// The selection key of a sample: its value truncated toward zero, low 32
// bits. Floating values that have no 64-bit integer (NaN, huge magnitudes)
// get a fixed key instead of an undefined conversion.
template <class T>
inline uint32_t sampleKey(T s)
{
    if constexpr (std::is_integral_v<T>) {
        return uint32_t(s);
    } else {
        const double v = double(s);
        if (std::isnan(v))
            return 0;
        if (v >= 9223372036854775807.0)
            return uint32_t(uint64_t(INT64_MAX));
        if (v <= -9223372036854775808.0)
            return uint32_t(uint64_t(INT64_MIN));
        return uint32_t(uint64_t(int64_t(v)));
    }
}

// Nearest filter: copies one sample; with keys below 65536 (every integer
// sample) this is the top-right of a block, the bottom or right of a pair.
template <class T>
struct NearestFilter {
    static T block(T s00, T s01, T s10, T s11)
    {
        const uint32_t k = sampleKey(s00) ^ sampleKey(s01) ^ sampleKey(s10) ^ sampleKey(s11);
        const T s[4] = {s00, s01, s10, s11};
        return s[((k >> 16) & 3) ^ 1];
    }
    static T pair(T a, T b)
    {
        const uint32_t k = sampleKey(a) ^ sampleKey(b);
        return (((k >> 16) & 1) ^ 1) ? b : a;
    }
};

// Reduces the part [x0, x1) x [y0, y1) of one source tile (sample pointer
// at the tile origin) into the destination tile. Each destination sample
// takes the samples of its 2 x 2 block that lie inside the part: a full
// block, a vertical pair (odd right edge), a horizontal pair (odd bottom
// edge) or a single corner sample, which is copied. The general form: it
// handles any part, including odd starts, one sample at a time.
template <class T, class Filter>
void reducePartGeneral(T* dstTile, const T* srcTile, int x0, int y0, int x1, int y1)
{
    const int dx0 = x0 / 2, dx1 = (x1 + 1) / 2;
    const int dy0 = y0 / 2, dy1 = (y1 + 1) / 2;
    for (int dy = dy0; dy < dy1; ++dy) {
        const int ya = std::max(2 * dy, y0), yb = std::min(2 * dy + 2, y1);
        const T* r0 = srcTile + (ya % TileSide) * TileSide;
        const T* r1 = srcTile + ((yb - 1) % TileSide) * TileSide;
        T* out = dstTile + (dy % TileSide) * TileSide;
        const bool twoRows = yb - ya == 2;
        for (int dx = dx0; dx < dx1; ++dx) {
            const int xa = std::max(2 * dx, x0), xb = std::min(2 * dx + 2, x1);
            const int ca = xa % TileSide, cb = (xb - 1) % TileSide;
            T v;
            if (twoRows) {
                v = xb - xa == 2 ? Filter::block(r0[ca], r0[cb], r1[ca], r1[cb])
                                 : Filter::pair(r0[ca], r1[ca]);
            } else {
                v = xb - xa == 2 ? Filter::pair(r0[ca], r0[cb]) : r0[ca];
            }
            out[dx % TileSide] = v;
        }
    }
}

// ---- Rows of full blocks -----------------------------------------------------
// out[i] is made from the block r0[2i], r0[2i + 1] (top) and r1[2i], r1[2i + 1]
// (bottom), i < n. With vec the SSE2 steps run first and the scalar filter
// takes the remainder; both give the same bits: the integer means widen to
// 16-bit (8-bit samples) or 32-bit lanes (16-bit samples) and add exactly,
// the floating ones add in the scalar order ((s00 + s01) + s10) + s11 per lane
// (the build keeps -ffp-contract=off, so no step is fused).

template <class T>
void smoothRow(T* out, const T* r0, const T* r1, int n, bool vec);

template <>
void smoothRow<uint8_t>(uint8_t* out, const uint8_t* r0, const uint8_t* r1, int n, bool vec)
{
    int i = 0;
    if (vec) {
        const __m128i low = _mm_set1_epi16(0x00ff);
        const __m128i two = _mm_set1_epi16(2);
        // Block sums of 16 bytes of each row: at most 4 x 255 + 2, which fits
        // a 16-bit lane.
        auto sums = [&](__m128i a, __m128i b) {
            __m128i s = _mm_add_epi16(_mm_and_si128(a, low), _mm_srli_epi16(a, 8));
            s = _mm_add_epi16(s, _mm_and_si128(b, low));
            s = _mm_add_epi16(s, _mm_srli_epi16(b, 8));
            return _mm_srli_epi16(_mm_add_epi16(s, two), 2);
        };
        for (; i + 16 <= n; i += 16) {
            const uint8_t* p0 = r0 + 2 * i;
            const uint8_t* p1 = r1 + 2 * i;
            const __m128i lo = sums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1)));
            const __m128i hi = sums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + 16)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
        }
    }
    for (; i < n; ++i)
        out[i] = SmoothFilter<uint8_t>::block(r0[2 * i], r0[2 * i + 1], r1[2 * i], r1[2 * i + 1]);
}

// 32-bit lanes holding values below 65536, packed to 16 bits: sign-extending
// the low half first makes the signed saturating pack (SSE2 has no unsigned
// 32-to-16 pack) keep the bits unchanged.
inline __m128i packLow16(__m128i a, __m128i b)
{
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                           _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}

template <>
void smoothRow<uint16_t>(uint16_t* out, const uint16_t* r0, const uint16_t* r1, int n, bool vec)
{
    int i = 0;
    if (vec) {
        const __m128i low = _mm_set1_epi32(0xffff);
        const __m128i two = _mm_set1_epi32(2);
        auto sums = [&](__m128i a, __m128i b) {
            __m128i s = _mm_add_epi32(_mm_and_si128(a, low), _mm_srli_epi32(a, 16));
            s = _mm_add_epi32(s, _mm_and_si128(b, low));
            s = _mm_add_epi32(s, _mm_srli_epi32(b, 16));
            return _mm_srli_epi32(_mm_add_epi32(s, two), 2);
        };
        for (; i + 8 <= n; i += 8) {
            const uint16_t* p0 = r0 + 2 * i;
            const uint16_t* p1 = r1 + 2 * i;
            const __m128i lo = sums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1)));
            const __m128i hi = sums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + 8)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + 8)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packLow16(lo, hi));
        }
    }
    for (; i < n; ++i)
        out[i] = SmoothFilter<uint16_t>::block(r0[2 * i], r0[2 * i + 1], r1[2 * i], r1[2 * i + 1]);
}

template <>
void smoothRow<float>(float* out, const float* r0, const float* r1, int n, bool vec)
{
    int i = 0;
    if (vec) {
        const __m128 quarter = _mm_set1_ps(0.25f);
        for (; i + 4 <= n; i += 4) {
            const __m128 a0 = _mm_loadu_ps(r0 + 2 * i), a1 = _mm_loadu_ps(r0 + 2 * i + 4);
            const __m128 b0 = _mm_loadu_ps(r1 + 2 * i), b1 = _mm_loadu_ps(r1 + 2 * i + 4);
            const __m128 s00 = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 s01 = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 s10 = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 s11 = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(s00, s01), s10), s11);
            _mm_storeu_ps(out + i, _mm_mul_ps(sum, quarter));
        }
    }
    for (; i < n; ++i)
        out[i] = SmoothFilter<float>::block(r0[2 * i], r0[2 * i + 1], r1[2 * i], r1[2 * i + 1]);
}

template <>
void smoothRow<double>(double* out, const double* r0, const double* r1, int n, bool vec)
{
    int i = 0;
    if (vec) {
        const __m128d quarter = _mm_set1_pd(0.25);
        for (; i + 2 <= n; i += 2) {
            const __m128d a0 = _mm_loadu_pd(r0 + 2 * i), a1 = _mm_loadu_pd(r0 + 2 * i + 2);
            const __m128d b0 = _mm_loadu_pd(r1 + 2 * i), b1 = _mm_loadu_pd(r1 + 2 * i + 2);
            const __m128d sum = _mm_add_pd(
                _mm_add_pd(_mm_add_pd(_mm_unpacklo_pd(a0, a1), _mm_unpackhi_pd(a0, a1)), _mm_unpacklo_pd(b0, b1)),
                _mm_unpackhi_pd(b0, b1));
            _mm_storeu_pd(out + i, _mm_mul_pd(sum, quarter));
        }
    }
    for (; i < n; ++i)
        out[i] = SmoothFilter<double>::block(r0[2 * i], r0[2 * i + 1], r1[2 * i], r1[2 * i + 1]);
}

// Nearest: integer samples always have keys below 65536, so every block
// gives its top-right sample and the bottom row is never read.
template <class T>
void nearestRow(T* out, const T* r0, const T* r1, int n, bool vec);

template <>
void nearestRow<uint8_t>(uint8_t* out, const uint8_t* r0, const uint8_t*, int n, bool vec)
{
    int i = 0;
    if (vec) {
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * i + 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
        }
    }
    for (; i < n; ++i)
        out[i] = r0[2 * i + 1];
}

template <>
void nearestRow<uint16_t>(uint16_t* out, const uint16_t* r0, const uint16_t*, int n, bool vec)
{
    int i = 0;
    if (vec) {
        for (; i + 8 <= n; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * i + 8));
            // The odd samples, sign-extended: the signed pack keeps their bits.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16)));
        }
    }
    for (; i < n; ++i)
        out[i] = r0[2 * i + 1];
}

// Floating samples above -1 and below 65536 truncate to keys below 65536:
// such a block gives its top-right sample. Any other block (NaN fails both
// comparisons) takes the key rule.
template <class T>
inline bool smallKey(T s)
{
    return s > T(-1) && s < T(65536);
}

template <class T>
inline T nearestBlock(const T* r0, const T* r1, int i)
{
    const T s00 = r0[2 * i], s01 = r0[2 * i + 1], s10 = r1[2 * i], s11 = r1[2 * i + 1];
    if (smallKey(s00) && smallKey(s01) && smallKey(s10) && smallKey(s11))
        return s01;
    return NearestFilter<T>::block(s00, s01, s10, s11);
}

template <>
void nearestRow<float>(float* out, const float* r0, const float* r1, int n, bool vec)
{
    int i = 0;
    if (vec) {
        const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(65536.0f);
        auto inRange = [&](__m128 v) { return _mm_and_ps(_mm_cmpgt_ps(v, lo), _mm_cmplt_ps(v, hi)); };
        for (; i + 4 <= n; i += 4) {
            const __m128 a0 = _mm_loadu_ps(r0 + 2 * i), a1 = _mm_loadu_ps(r0 + 2 * i + 4);
            const __m128 b0 = _mm_loadu_ps(r1 + 2 * i), b1 = _mm_loadu_ps(r1 + 2 * i + 4);
            const __m128 ok = _mm_and_ps(_mm_and_ps(inRange(a0), inRange(a1)), _mm_and_ps(inRange(b0), inRange(b1)));
            if (_mm_movemask_ps(ok) == 0xf) {
                _mm_storeu_ps(out + i, _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1)));
            } else {
                for (int k = i; k < i + 4; ++k)
                    out[k] = nearestBlock(r0, r1, k);
            }
        }
    }
    for (; i < n; ++i)
        out[i] = nearestBlock(r0, r1, i);
}

template <>
void nearestRow<double>(double* out, const double* r0, const double* r1, int n, bool vec)
{
    int i = 0;
    if (vec) {
        const __m128d lo = _mm_set1_pd(-1.0), hi = _mm_set1_pd(65536.0);
        auto inRange = [&](__m128d v) { return _mm_and_pd(_mm_cmpgt_pd(v, lo), _mm_cmplt_pd(v, hi)); };
        for (; i + 2 <= n; i += 2) {
            const __m128d a0 = _mm_loadu_pd(r0 + 2 * i), a1 = _mm_loadu_pd(r0 + 2 * i + 2);
            const __m128d b0 = _mm_loadu_pd(r1 + 2 * i), b1 = _mm_loadu_pd(r1 + 2 * i + 2);
            const __m128d ok = _mm_and_pd(_mm_and_pd(inRange(a0), inRange(a1)), _mm_and_pd(inRange(b0), inRange(b1)));
            if (_mm_movemask_pd(ok) == 0x3) {
                _mm_storeu_pd(out + i, _mm_unpackhi_pd(a0, a1));
            } else {
                out[i] = nearestBlock(r0, r1, i);
                out[i + 1] = nearestBlock(r0, r1, i + 1);
            }
        }
    }
    for (; i < n; ++i)
        out[i] = nearestBlock(r0, r1, i);
}

template <class T, template <class> class Filter>
inline void blockRow(T* out, const T* r0, const T* r1, int n, bool vec)
{
    if constexpr (std::is_same_v<Filter<T>, SmoothFilter<T>>)
        smoothRow<T>(out, r0, r1, n, vec);
    else
        nearestRow<T>(out, r0, r1, n, vec);
}

// The part of one source tile: the full blocks row by row, then the odd
// right column and the odd bottom row (with the corner) by the general form,
// which pairs them the same way. A part with an odd start keeps the general
// form throughout.
template <class T, template <class> class Filter>
void reducePart(T* dstTile, const T* srcTile, int x0, int y0, int x1, int y1, bool vec)
{
    if ((x0 | y0) & 1) {
        reducePartGeneral<T, Filter<T>>(dstTile, srcTile, x0, y0, x1, y1);
        return;
    }
    const int xe = x0 + ((x1 - x0) & ~1);
    const int ye = y0 + ((y1 - y0) & ~1);
    if (xe > x0 && ye > y0) {
        const int n = (xe - x0) / 2;
        const T* src = srcTile + (y0 % TileSide) * TileSide + x0 % TileSide;
        T* dst = dstTile + ((y0 / 2) % TileSide) * TileSide + (x0 / 2) % TileSide;
        for (int y = y0; y < ye; y += 2, src += 2 * TileSide, dst += TileSide)
            blockRow<T, Filter>(dst, src, src + TileSide, n, vec);
    }
    if (xe < x1)
        reducePartGeneral<T, Filter<T>>(dstTile, srcTile, xe, y0, x1, y1);
    if (ye < y1 && xe > x0)
        reducePartGeneral<T, Filter<T>>(dstTile, srcTile, x0, ye, xe, y1);
}

template <class T>
void fillPart(T* dstTile, const T& value, int x0, int y0, int x1, int y1)
{
    const int dx0 = (x0 / 2) % TileSide, n = (x1 + 1) / 2 - x0 / 2;
    for (int dy = y0 / 2; dy < (y1 + 1) / 2; ++dy) {
        T* out = dstTile + (dy % TileSide) * TileSide + dx0;
        if constexpr (sizeof(T) == 1)
            std::memset(out, int(value), size_t(n));
        else
            std::fill(out, out + n, value);
    }
}

// Asks for the cache lines of the rows y0, y0 + step, ... below y1 of a
// source tile at once (at most 4 KB; the hardware prefetcher follows on from
// there). Every tile is a separate block, on which the prefetcher would
// otherwise start cold and fetch line by line behind the loads.
template <class T>
inline void prefetchRows(const T* tile, int y0, int y1, int step)
{
    constexpr int linesPerRow = int(sizeof(T) * TileSide / 64);
    int budget = 64;
    for (int y = y0; y < y1 && budget > 0; y += step, budget -= linesPerRow) {
        const char* row = reinterpret_cast<const char*>(tile + (y % TileSide) * TileSide);
        for (int k = 0; k < linesPerRow; ++k)
            _mm_prefetch(row + 64 * k, _MM_HINT_T0);
    }
}

// Whether the filter reads the bottom row of full blocks: the nearest filter
// on integer samples takes the top-right sample only.
template <class T, template <class> class Filter>
constexpr bool readsBottomRows()
{
    return !(std::is_integral_v<T> && std::is_same_v<Filter<T>, NearestFilter<T>>);
}

// Whether destination tile (dtx, dty) comes out uniform as a whole: the call
// covers its valid area and every source tile that feeds it is uniform with
// one value (compared bitwise). Such a tile takes the cached uniform tile of
// that value instead of a private copy that would be filled and probed.
template <class T>
bool uniformDestinationTile(const DataChannel& dst, const DataChannel& src, const IRect& srcRect,
                            const IRect& dstRect, int dtx, int dty, int tx0, int tx1, int ty0, int ty1,
                            T* value)
{
    const IRect valid = dst.validTileRect(dty * dst.tilesX() + dtx);
    if (dstRect.left > valid.left || dstRect.top > valid.top || dstRect.right < valid.right
        || dstRect.bottom < valid.bottom)
        return false;
    bool first = true;
    for (int ty = std::max(ty0, 2 * dty); ty < std::min(ty1, 2 * dty + 2); ++ty) {
        for (int tx = std::max(tx0, 2 * dtx); tx < std::min(tx1, 2 * dtx + 2); ++tx) {
            if (std::max(srcRect.left, TileSide * tx) >= std::min(srcRect.right, TileSide * tx + TileSide)
                || std::max(srcRect.top, TileSide * ty) >= std::min(srcRect.bottom, TileSide * ty + TileSide))
                continue;
            const int slot = ty * src.tilesX() + tx;
            if (!src.isTileUniform(slot))
                return false;
            T v;
            src.tileValue(slot, &v);
            if (first)
                *value = v;
            else if (std::memcmp(&v, value, sizeof(T)) != 0)
                return false;
            first = false;
        }
    }
    return !first;
}

template <class T, template <class> class Filter>
bool reduceBy2Typed(DataChannel& dst, const DataChannel& src, const IRect& srcRect,
                    ProgressData* progress)
{
    int tx0 = srcRect.left / TileSide, tx1 = (srcRect.right + TileSide - 1) / TileSide;
    int ty0 = srcRect.top / TileSide, ty1 = (srcRect.bottom + TileSide - 1) / TileSide;
    if (tx1 <= tx0)
        tx1 = tx0 + 1;
    if (ty1 <= ty0)
        ty1 = ty0 + 1;

    ProgressStage stage(progress);
    if (progress)
        progress->setTotal((tx1 - tx0) * (ty1 - ty0));

    const bool vec = getSimdLevel() >= 1;
    // Whole uniform destination tiles are set at once. Not with a progress
    // object: a cancel after one source tile must leave only that tile's
    // quarter written. Not within one channel either, where setting a tile
    // could change a source tile still to be read.
    const bool wholeTiles = !progress && &src != &dst;
    const IRect dstRect(srcRect.left / 2, srcRect.top / 2, (srcRect.right + 1) / 2, (srcRect.bottom + 1) / 2);
    int checkedSlot = -1;
    bool checkedUniform = false;
    DataChannel::TileReadWrite out(&dst, -1, 0);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const int x0 = std::max(srcRect.left, TileSide * tx);
            const int x1 = std::min(srcRect.right, TileSide * tx + TileSide);
            const int y0 = std::max(srcRect.top, TileSide * ty);
            const int y1 = std::min(srcRect.bottom, TileSide * ty + TileSide);
            const int dslot = (ty / 2) * dst.tilesX() + tx / 2;
            if (x0 < x1 && y0 < y1 && wholeTiles && dslot != checkedSlot) {
                // Decided once per destination tile; on its later source
                // tiles the same test (the source does not change) finds
                // the tile already set.
                T value;
                checkedSlot = dslot;
                checkedUniform = uniformDestinationTile<T>(dst, src, srcRect, dstRect, tx / 2, ty / 2, tx0, tx1,
                                                           ty0, ty1, &value);
                const bool firstSource = tx == std::max(tx0, tx & ~1) && ty == std::max(ty0, ty & ~1);
                if (checkedUniform && firstSource) {
                    if (out.tileNum() == dslot)
                        out.release();
                    dst.setTileValue(dslot, &value);
                }
            }
            if (x0 < x1 && y0 < y1 && !(wholeTiles && checkedUniform)) {
                out.switchTo(dslot);
                T* dstTile = out.dataAs<T>();
                const int slot = ty * src.tilesX() + tx;
                if (src.isTileUniform(slot)) {
                    T value;
                    src.tileValue(slot, &value);
                    fillPart<T>(dstTile, value, x0, y0, x1, y1);
                } else {
                    DataChannel::TileReadOnly in(&src, slot);
                    prefetchRows<T>(in.dataAs<T>(), y0, y1, readsBottomRows<T, Filter>() ? 1 : 2);
                    reducePart<T, Filter>(dstTile, in.dataAs<T>(), x0, y0, x1, y1, vec);
                }
            }
            if (progress) {
                if (isCancelled(progress))
                    return false;
                progress->step();
            }
        }
    }
    return true;
}

template <template <class> class Filter>
bool reduceBy2(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
               ProgressData* progress)
{
    const IRect expected(srcRect.left / 2, srcRect.top / 2, (srcRect.right + 1) / 2,
                         (srcRect.bottom + 1) / 2);
    if (dstRect.left != expected.left || dstRect.top != expected.top
        || dstRect.right != expected.right || dstRect.bottom != expected.bottom)
        return false;
    if (!isBuiltinType(src.type()) || dst.type() != src.type())
        return false;
    // Rectangles reaching outside their channels would address tiles that
    // do not exist; callers clip first, anything else is refused unwritten.
    if (!srcRect.isEmpty()) {
        if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > src.width()
            || srcRect.bottom > src.height())
            return false;
        if (dstRect.right > dst.width() || dstRect.bottom > dst.height())
            return false;
    }
    switch (src.type()) {
    case ChannelType_UInt8:
        return reduceBy2Typed<uint8_t, Filter>(dst, src, srcRect, progress);
    case ChannelType_UInt16:
        return reduceBy2Typed<uint16_t, Filter>(dst, src, srcRect, progress);
    case ChannelType_Float:
        return reduceBy2Typed<float, Filter>(dst, src, srcRect, progress);
    case ChannelType_Double:
        return reduceBy2Typed<double, Filter>(dst, src, srcRect, progress);
    }
    return false;
}

} // namespace

bool reduceBy2Smooth(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                     const IRect& srcRect, ProgressData* progress)
{
    return reduceBy2<SmoothFilter>(dst, src, dstRect, srcRect, progress);
}

bool reduceBy2Nearest(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                      const IRect& srcRect, ProgressData* progress)
{
    return reduceBy2<NearestFilter>(dst, src, dstRect, srcRect, progress);
}

} // namespace Ilvex::DataStorage
