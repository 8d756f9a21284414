#include "datastorage/resample/ResampleFilters.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/resample/ResampleFilterRows.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace Ilvex::DataStorage {

namespace {

constexpr int kTile = TileSize;
static_assert(ResampleRows::kColumns == kTile);

// From this many destination bytes on, the results cannot stay in the
// caches until anyone reads them: the rows are written around the caches.
constexpr int64_t kStreamOutBytes = int64_t(8) << 20;

// Whole part and fraction of a table position; positions left of the first
// source centre are pulled onto it, so nothing reaches before the rectangle.
inline float tablePosition(int i, float scale)
{
    const float p = (float(i) + 0.5f) * scale - 0.5f;
    return 0.0f < p ? p : 0.0f;
}

std::vector<LinearTap> linearTable(int count, int srcExtent)
{
    std::vector<LinearTap> table(static_cast<size_t>(count));
    const float scale = float(srcExtent) / float(count);
    const int64_t last = int64_t(srcExtent) - 1;
    for (int i = 0; i < count; ++i) {
        const float p = tablePosition(i, scale);
        LinearTap& t = table[size_t(i)];
        t.index = truncToInt32(p);
        t.frac = p - float(t.index);
        t.edge = t.index >= last || t.index < 0;
    }
    return table;
}

// Cubic convolution kernel with a = -0.75; the two forms are written so that
// single-precision evaluation is reproducible term by term.
inline float cubicInner(float x) // 0 <= x < 1
{
    return (((x * 1.25f) + 0.75f) + (-3.0f)) * x * x + 1.0f;
}

inline float cubicOuter(float x) // 1 <= x <= 2
{
    return ((((x + (-5.0f)) * (-0.75f)) * x) + (-6.0f)) * x + 3.0f;
}

std::vector<CubicTap> cubicTable(int count, int srcExtent)
{
    std::vector<CubicTap> table(static_cast<size_t>(count));
    const float scale = float(srcExtent) / float(count);
    const int64_t lastInner = int64_t(srcExtent) - 2;
    for (int i = 0; i < count; ++i) {
        const float p = tablePosition(i, scale);
        CubicTap& c = table[size_t(i)];
        c.index = truncToInt32(p);
        const float t = p - float(c.index);
        c.weight[0] = cubicOuter(t + 1.0f);
        c.weight[1] = cubicInner(t);
        c.weight[2] = cubicInner(1.0f - t);
        c.weight[3] = cubicOuter(2.0f - t);
        c.edge = c.index < 1 || c.index >= lastInner;
    }
    return table;
}

inline int clampInt(int64_t v, int lo, int hi)
{
    return int(v < lo ? lo : (v > hi ? hi : v));
}

// Result of the float arithmetic to an integer or float sample: integers are
// rounded half away from zero and clamped to their range, floats clamped to
// 0 ... 1.
template <class T>
inline T storeSample(float sum)
{
    if constexpr (std::is_same_v<T, float>) {
        return sum < 0.0f ? 0.0f : (sum > 1.0f ? 1.0f : sum);
    } else {
        const int v = truncToInt32(sum < 0.0f ? sum - 0.5f : sum + 0.5f);
        constexpr int hi = std::is_same_v<T, uint8_t> ? 255 : 65535;
        return T(v < 0 ? 0 : (v > hi ? hi : v));
    }
}

// Double channels are computed in double but carry single precision out.
inline double storeDouble(float r)
{
    return double(r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r));
}

// The value a destination sample gets when every tap reads the same source
// value v: v itself passed through the output rule (the weights sum to one).
// Integer samples are unchanged; float and double ones are clamped to
// 0 ... 1 and double ones carry single precision, as interpolated samples do.
template <class T>
void uniformResult(unsigned char* value)
{
    if constexpr (std::is_same_v<T, float>) {
        float v;
        std::memcpy(&v, value, sizeof v);
        v = storeSample<float>(v);
        std::memcpy(value, &v, sizeof v);
    } else if constexpr (std::is_same_v<T, double>) {
        double v;
        std::memcpy(&v, value, sizeof v);
        v = storeDouble(float(v));
        std::memcpy(value, &v, sizeof v);
    }
}

// ---- Four destination samples at a time (8-bit, 16-bit and float) ----
//
// The vector code does per lane exactly the single-precision operations of
// the scalar rule, in the same order (no contraction), so the results are
// bit-identical.

// Samples p[idx[0]] ... p[idx[3]] as floats.
template <class T>
inline __m128 gather4(const T* p, const int* idx)
{
    if constexpr (std::is_same_v<T, float>)
        return _mm_setr_ps(p[idx[0]], p[idx[1]], p[idx[2]], p[idx[3]]);
    else
        return _mm_cvtepi32_ps(_mm_setr_epi32(p[idx[0]], p[idx[1]], p[idx[2]], p[idx[3]]));
}

// Samples p[0] ... p[3] as floats.
template <class T>
inline __m128 load4(const T* p)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm_loadu_ps(p);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
    } else {
        int32_t bytes;
        std::memcpy(&bytes, p, 4);
        const __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), _mm_setzero_si128());
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
    }
}

// Samples p[idx[k]] and p[idx[k] + 1] of four lanes k as two vectors of
// floats (integer samples: one load per lane for both).
template <class T>
inline void gatherPairs4(const T* p, const int* idx, __m128& first, __m128& second)
{
    if constexpr (std::is_same_v<T, float>) {
        first = gather4(p, idx);
        second = gather4(p + 1, idx);
    } else {
        // Little-endian: the first sample in the low bits.
        constexpr int bits = 8 * sizeof(T);
        using Pair = std::conditional_t<std::is_same_v<T, uint8_t>, uint16_t, uint32_t>;
        auto lane = [&](int k) {
            Pair v;
            std::memcpy(&v, p + idx[k], sizeof v);
            return int(v);
        };
        const __m128i v = _mm_setr_epi32(lane(0), lane(1), lane(2), lane(3));
        first = _mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32((1 << bits) - 1)));
        second = _mm_cvtepi32_ps(_mm_srli_epi32(v, bits));
    }
}

// The output rule on four sums: integer samples as int32 lanes, float
// samples as floats.
//
// Integers: the scalar rule adds -0.5 below zero, but every negative sum ends
// at 0 after the clamp either way, so sum + 0.5 clamped to 0 ... max and
// truncated gives the same integers. Floats: max(0, x) and min(1, x) keep NaN
// and -0 as the scalar comparisons do.
template <class T>
inline __m128i outputInts(__m128 sum)
{
    constexpr float hi = std::is_same_v<T, uint8_t> ? 255.0f : 65535.0f;
    return _mm_cvttps_epi32(
        _mm_min_ps(_mm_max_ps(_mm_add_ps(sum, _mm_set1_ps(0.5f)), _mm_setzero_ps()), _mm_set1_ps(hi)));
}

inline __m128 outputFloats(__m128 sum)
{
    return _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), sum));
}

// Two vectors of int32 lanes in 0 ... 65535 as eight 16-bit lanes (SSE2 only
// packs with signed saturation, hence the offset).
inline __m128i packU16(__m128i a, __m128i b)
{
    const __m128i offset = _mm_set1_epi32(32768);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, offset), _mm_sub_epi32(b, offset)),
                         _mm_set1_epi16(int16_t(0x8000)));
}

// Writes lanes 0 ... count - 1 of sum through the output rule, skipping the
// lanes whose use flag is false (use null: every lane).
template <class T>
inline void store4(T* o, __m128 sum, const bool* use, int count)
{
    alignas(16) T lanes[4];
    if constexpr (std::is_same_v<T, float>) {
        _mm_store_ps(lanes, outputFloats(sum));
    } else {
        const __m128i v = outputInts<T>(sum);
        if constexpr (std::is_same_v<T, uint8_t>) {
            const __m128i w = _mm_packs_epi32(v, v);
            const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(w, w));
            std::memcpy(lanes, &packed, 4);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(lanes), packU16(v, v));
        }
    }
    if (!use && count == 4) {
        std::memcpy(o, lanes, sizeof lanes);
        return;
    }
    for (int k = 0; k < count; ++k)
        if (!use || use[k])
            o[k] = lanes[k];
}

// store4 for sixteen lanes (sum[q] holds lanes 4q ... 4q + 3); sixteen used
// lanes are written with whole-vector stores.
template <class T>
inline void store16(T* o, const __m128* sum, const bool* use, int count)
{
    if (!use && count >= 16) {
        if constexpr (std::is_same_v<T, float>) {
            for (int q = 0; q < 4; ++q)
                _mm_storeu_ps(o + 4 * q, outputFloats(sum[q]));
        } else {
            const __m128i v0 = outputInts<T>(sum[0]), v1 = outputInts<T>(sum[1]);
            const __m128i v2 = outputInts<T>(sum[2]), v3 = outputInts<T>(sum[3]);
            if constexpr (std::is_same_v<T, uint8_t>) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                                 _mm_packus_epi16(_mm_packs_epi32(v0, v1), _mm_packs_epi32(v2, v3)));
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), packU16(v0, v1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), packU16(v2, v3));
            }
        }
        return;
    }
    for (int q = 0; q < 4 && 4 * q < count; ++q)
        store4(o + 4 * q, sum[q], use ? use + 4 * q : nullptr, std::min(4, count - 4 * q));
}

// Progress in samples; a total beyond int range is counted in coarser units
// so that the counts stay exact.
class SampleSteps {
public:
    SampleSteps(ProgressData* p, int64_t total) : p_(p)
    {
        if (!p_)
            return;
        while ((total >> shift_) > INT_MAX)
            ++shift_;
        p_->setTotal(int(total >> shift_));
    }
    void advance(int64_t n)
    {
        if (!p_)
            return;
        const int64_t before = done_ >> shift_;
        done_ += n;
        const int64_t d = (done_ >> shift_) - before;
        if (d > 0)
            p_->step(int(d));
    }

private:
    ProgressData* p_;
    int shift_ = 0;
    int64_t done_ = 0;
};

// What the tile functions need of the call.
struct Frame {
    IRect dstRect;
    IRect srcRect;
    IRect Sc;
    int srcW;
    int srcH;
};

// Whether the AVX2 rows write around the caches: the destination rectangle
// holds far more than the caches, so its first rows would be gone from them
// before anyone read them, and every line written would be read first.
bool streamStores(const Frame& f, size_t sampleSize)
{
    using ResampleRows::Testing::StreamedStores;
    const StreamedStores mode = ResampleRows::Testing::streamedStores();
    return mode == StreamedStores::Auto
               ? int64_t(f.dstRect.width()) * f.dstRect.height() * int64_t(sampleSize) >= kStreamOutBytes
               : mode == StreamedStores::Always;
}

// Where one destination tile part lies along one axis and what its taps read
// there: the part's extent [aLo, aHi), whether its source span S meets the
// channel, the extent [kLo, kHi) of K (the source samples the taps can reach
// after the kernel's clamping, inside the block B = S widened by the margin),
// and whether no sample of the part lies outside Sc along this axis. A part
// is computed in full when it is complete along both axes; K is the product
// of the two extents.
struct AxisPlan {
    int aLo = 0, aHi = 0;
    int kLo = 0, kHi = 0;
    bool reads = false;
    bool complete = false;
};

// S and B along one axis for the part [aLo, aHi) of the destination extent
// [dLo, dLo + D) mapped from the source extent [sLo, sLo + s) of a channel
// extent; false when S misses the channel.
inline bool blockSpan(int aLo, int aHi, int dLo, int64_t D, int sLo, int64_t s, int extent, int margin, int& bLo,
                      int& bHi)
{
    // 64-bit so that offset x extent cannot overflow.
    const int lo = int(sLo + ((aLo - dLo) * s) / D);
    const int hi = int(sLo + ((aHi - dLo) * s + D - 1) / D);
    if (lo >= hi || std::max(lo, 0) >= std::min(hi, extent))
        return false;
    bLo = std::max(lo - margin, 0);
    bHi = std::min(hi + margin, extent);
    return true;
}

// Copies bytes (at most a tile row) from in to out: sixteen bytes at a time,
// the last sixteen overlapping the ones before; the rows of a block part are
// short, and a call per row costs more than the copy.
inline void copyShort(void* out, const void* in, size_t bytes)
{
    auto* o = static_cast<char*>(out);
    const auto* i = static_cast<const char*>(in);
    if (bytes < 16) {
        std::memcpy(o, i, bytes);
        return;
    }
    for (size_t b = 0; b + 16 < bytes; b += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + b), _mm_loadu_si128(reinterpret_cast<const __m128i*>(i + b)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + bytes - 16),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(i + bytes - 16)));
}

// Read cursors of one thread over the source: neighbouring destination tiles
// read many of the same source tiles, so a few stay pinned (direct-mapped by
// tile position) instead of one cursor switching back and forth.
struct SourceCursors {
    static constexpr int kCount = 8;
    std::vector<DataChannel::TileReadOnly> cursors;

    explicit SourceCursors(const DataChannel& src) : cursors(kCount, DataChannel::TileReadOnly(&src, -1)) {}

    DataChannel::TileReadOnly& at(const DataChannel& src, int tx, int ty)
    {
        DataChannel::TileReadOnly& c = cursors[size_t((tx & 3) | ((ty & 1) << 2))];
        c.switchTo(ty * src.tilesX() + tx);
        return c;
    }

    // The data of the tile at tx, ty (null: a uniform tile), through the
    // cursor when it is on that tile, else looked up.
    const char* data(const DataChannel& src, int tx, int ty) const
    {
        const int slot = ty * src.tilesX() + tx;
        const DataChannel::TileReadOnly& c = cursors[size_t((tx & 3) | ((ty & 1) << 2))];
        const DataChannel::Tile* t = c.tileNum() == slot && c.tile() ? c.tile() : src.tileAt(slot);
        return t->rawState() == DataChannel::TileState_Uniform ? nullptr : reinterpret_cast<const char*>(t->data);
    }
};

// Copies the rows of K flagged in need (indexed from K.top) out of src into
// buf (rows of K.width() samples), tile by tile through the read cursors on
// the calling thread. Rows not flagged are left as they are: no tap reads
// them. Returns whether every tile read is a uniform tile, all of one value
// (then in *value).
template <class T>
bool readBlock(SourceCursors& cursors, const DataChannel& src, const IRect& K, const uint8_t* need, T* buf,
               T* value)
{
    const int kw = K.width();
    const int tx0 = K.left >> TileShift, tx1 = (K.right - 1) >> TileShift;
    const int ty0 = K.top >> TileShift, ty1 = (K.bottom - 1) >> TileShift;
    bool uniform = true, first = true;
    for (int ty = ty0; ty <= ty1; ++ty) {
        const int y0 = std::max(K.top, ty * kTile), y1 = std::min(K.bottom, ty * kTile + kTile);
        if (std::find(need + (y0 - K.top), need + (y1 - K.top), uint8_t(1)) == need + (y1 - K.top))
            continue;
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int x0 = std::max(K.left, tx * kTile), x1 = std::min(K.right, tx * kTile + kTile);
            const size_t len = size_t(x1 - x0);
            DataChannel::TileReadOnly& cursor = cursors.at(src, tx, ty);
            T* out = buf + (x0 - K.left);
            if (cursor.tile()->rawState() == DataChannel::TileState_Uniform) {
                T v;
                cursor.value(&v);
                if (first)
                    *value = v;
                else if (std::memcmp(value, &v, sizeof v) != 0)
                    uniform = false;
                first = false;
                for (int y = y0; y < y1; ++y)
                    if (need[y - K.top])
                        std::fill_n(out + size_t(y - K.top) * kw, len, v);
            } else {
                uniform = false;
                const T* in = cursor.dataAs<T>() + (x0 & TileMask);
                // The source is usually not in the cache and the rows are
                // short: ask for all of them before copying, so the misses
                // overlap.
                const size_t bytes = len * sizeof(T);
                for (int y = y0; y < y1; ++y)
                    if (need[y - K.top]) {
                        const char* line = reinterpret_cast<const char*>(in + (y & TileMask) * kTile);
                        for (size_t b = 0; b < bytes; b += 64)
                            _mm_prefetch(line + b, _MM_HINT_T0);
                        _mm_prefetch(line + bytes - 1, _MM_HINT_T0);
                    }
                for (int y = y0; y < y1; ++y)
                    if (need[y - K.top])
                        copyShort(out + size_t(y - K.top) * kw, in + (y & TileMask) * kTile, bytes);
            }
        }
    }
    return uniform && !first;
}

// The tables of a kernel for one destination tile depend only on the tile's
// columns (and those of its block), or only on its rows: they are the same
// for every tile of a tile column, or of a tile row. Each is built once and
// kept, direct-mapped by tile column or row.
template <class Tables>
class TableCache {
public:
    explicit TableCache(int count) : count_(std::clamp(count, 1, 128)) {}

    template <class Build>
    const Tables& get(int index, const Build& build)
    {
        if (!slots_)
            slots_.reset(new Tables[size_t(count_)]);
        Tables& t = slots_[size_t(index % count_)];
        if (t.index != index) {
            t.index = -1;
            build(t);
            t.index = index;
        }
        return t;
    }
    // Whether the tables of a and b would share a slot.
    bool collide(int a, int b) const { return a != b && a % count_ == b % count_; }

private:
    int count_;
    std::unique_ptr<Tables[]> slots_;
};

// What one thread of the destination tile walk keeps from tile to tile: the
// cursors, the source block and the tables.
template <class T, class Kernel>
struct TileWorker {
    DataChannel::TileReadWrite out;
    SourceCursors in;
    std::vector<T> block;
    TableCache<typename Kernel::Columns> columns;
    TableCache<typename Kernel::Rows> rows;
    // Kernels that take their block rows one at a time: one cursor per tile
    // column of the block, and the row they are copied into.
    std::vector<DataChannel::TileReadOnly> across;
    std::vector<const T*> acrossData; // null: a uniform tile, of acrossValue
    std::vector<T> acrossValue;
    std::vector<const T*> acrossLines;
    std::vector<T> uniformTiles; // whole tiles of the uniform tiles' values
    std::vector<T> line;

    TileWorker(DataChannel& dst, const DataChannel& src, int tileColumns, int tileRows)
        : out(&dst, -1, 0), in(src), columns(tileColumns), rows(tileRows)
    {
    }
};

// The tables of tile t along one axis (built on first use): the part of the
// tile inside [dcLo, dcHi), the source span of the destination extent
// [dstLo, dstLo + D) mapped from [srcLo, srcLo + s) in a channel extent, then
// the kernel's plan and tables (planAndBuild) when the span meets the
// channel.
template <class Tables, class PlanAndBuild>
const Tables& axisTables(TableCache<Tables>& cache, int t, int dcLo, int dcHi, int dstLo, int64_t D, int srcLo,
                         int64_t s, int extent, int margin, const PlanAndBuild& planAndBuild)
{
    return cache.get(t, [&](Tables& tables) {
        AxisPlan& p = tables.axis;
        p = AxisPlan{};
        p.aLo = std::max(t * kTile, dcLo);
        p.aHi = std::min(t * kTile + kTile, dcHi);
        int bLo = 0, bHi = 0;
        if (p.aLo < p.aHi && blockSpan(p.aLo, p.aHi, dstLo, D, srcLo, s, extent, margin, bLo, bHi)) {
            p.reads = true;
            planAndBuild(tables, bLo, bHi);
        }
    });
}

// The column tables of tile column tx and the row tables of tile row ty.
template <class T, class Kernel>
const typename Kernel::Columns& tileColumns(TileWorker<T, Kernel>& wk, const DataChannel& src, const Frame& f,
                                            const IRect& Dc, int tx, const Kernel& kernel)
{
    return axisTables(wk.columns, tx, Dc.left, Dc.right, f.dstRect.left, f.dstRect.width(), f.srcRect.left,
                      f.srcRect.width(), src.width(), Kernel::margin,
                      [&kernel](typename Kernel::Columns& c, int bLo, int bHi) {
                          kernel.planColumns(c.axis, bLo, bHi);
                          kernel.buildColumns(c);
                      });
}

template <class T, class Kernel>
const typename Kernel::Rows& tileRows(TileWorker<T, Kernel>& wk, const DataChannel& src, const Frame& f,
                                      const IRect& Dc, int ty, const Kernel& kernel)
{
    return axisTables(wk.rows, ty, Dc.top, Dc.bottom, f.dstRect.top, f.dstRect.height(), f.srcRect.top,
                      f.srcRect.height(), src.height(), Kernel::margin,
                      [&kernel](typename Kernel::Rows& r, int bLo, int bHi) {
                          kernel.planRows(r.axis, bLo, bHi);
                          kernel.buildRows(r);
                      });
}

// Asks for the lines of the source rows of K flagged in need (into the
// second-level cache), so that the copy of the next tile's block does not wait
// for memory while this one is computed.
template <class T>
void prefetchBlock(const SourceCursors& cursors, const DataChannel& src, const IRect& K, const uint8_t* need)
{
    const int tx0 = K.left >> TileShift, tx1 = (K.right - 1) >> TileShift;
    const int ty0 = K.top >> TileShift, ty1 = (K.bottom - 1) >> TileShift;
    for (int ty = ty0; ty <= ty1; ++ty) {
        const int y0 = std::max(K.top, ty * kTile), y1 = std::min(K.bottom, ty * kTile + kTile);
        for (int tx = tx0; tx <= tx1; ++tx) {
            const char* data = cursors.data(src, tx, ty);
            if (!data)
                continue;
            const int x0 = std::max(K.left, tx * kTile), x1 = std::min(K.right, tx * kTile + kTile);
            const size_t bytes = size_t(x1 - x0) * sizeof(T);
            const char* base = data + size_t(x0 & TileMask) * sizeof(T);
            for (int y = y0; y < y1; ++y)
                if (need[y - K.top]) {
                    const char* line = base + size_t(y & TileMask) * kTile * sizeof(T);
                    for (size_t b = 0; b < bytes; b += 64)
                        _mm_prefetch(line + b, _MM_HINT_T1);
                    _mm_prefetch(line + bytes - 1, _MM_HINT_T1);
                }
        }
    }
}

// Whether every source tile that readBlock would read for K (the tile rows
// holding a row flagged in need) is uniform, all of one value (then in
// *value).
template <class T>
bool uniformBlock(const DataChannel& src, const IRect& K, const uint8_t* need, T* value)
{
    const int tx0 = K.left >> TileShift, tx1 = (K.right - 1) >> TileShift;
    const int ty0 = K.top >> TileShift, ty1 = (K.bottom - 1) >> TileShift;
    bool first = true;
    for (int ty = ty0; ty <= ty1; ++ty) {
        const int y0 = std::max(K.top, ty * kTile), y1 = std::min(K.bottom, ty * kTile + kTile);
        if (std::find(need + (y0 - K.top), need + (y1 - K.top), uint8_t(1)) == need + (y1 - K.top))
            continue;
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int slot = ty * src.tilesX() + tx;
            if (src.tileAt(slot)->rawState() != DataChannel::TileState_Uniform)
                return false;
            T v;
            src.tileValue(slot, &v);
            if (first)
                *value = v;
            else if (std::memcmp(value, &v, sizeof v) != 0)
                return false;
            first = false;
        }
    }
    return !first;
}

// Block rows of one destination tile part, copied out of the source tiles
// one at a time when the kernel first needs them (into a row that stays in
// the first-level cache) instead of the whole block up front; the source
// rows of the destination rows a few rows further down are asked for on the
// way, so that memory works while rows are computed. The walk goes down tile
// columns, so rows past the part's bottom are the next tile's.
template <class T, class Kernel>
class RowStager {
public:
    // How many destination rows ahead the source rows are asked for.
    static constexpr int kAhead = 16;

    RowStager(TileWorker<T, Kernel>& wk, const DataChannel& src, const Frame& f, const Kernel& kernel, const IRect& K,
              int top)
        : src_(src), f_(f), kernel_(kernel), K_(K), top_(top), tx0_(K.left >> TileShift),
          tiles_(((K.right - 1) >> TileShift) - tx0_ + 1), cursors_(wk.across), uniform_(wk.uniformTiles)
    {
        if (int(cursors_.size()) < tiles_) {
            cursors_.resize(size_t(tiles_), DataChannel::TileReadOnly(&src, -1));
            wk.acrossData.resize(size_t(tiles_));
            wk.acrossValue.resize(size_t(tiles_));
            wk.acrossLines.resize(2 * size_t(tiles_));
        }
        data_ = wk.acrossData.data();
        value_ = wk.acrossValue.data();
        lines_ = wk.acrossLines.data();
        // Whole tile lines from the first tile column's start, on a line
        // boundary, and the padding the kernel may read past them.
        const size_t length = size_t(tiles_) * kTile + 32 + kLineAlign;
        if (wk.line.size() < length)
            wk.line.resize(length, T{});
        const auto address = reinterpret_cast<uintptr_t>(wk.line.data());
        line_ = reinterpret_cast<T*>((address + (kLineAlign - 1)) & ~uintptr_t(kLineAlign - 1));
        row_ = line_ + (K.left & TileMask);
        // The rows of the first destination rows were asked for by the tile
        // above.
        asked_ = top + kAhead - 1;
    }

    static const void* fetch(void* context, int br, int r)
    {
        return static_cast<RowStager*>(context)->row(br, r);
    }

    static const void* const* fetchTiles(void* context, int br, int r, int* row)
    {
        return reinterpret_cast<const void* const*>(static_cast<RowStager*>(context)->tiles(br, r, row));
    }

private:
    const T* row(int br, int r)
    {
        const size_t lineOffset = enter(br, r);
        // Each tile's whole line, the columns outside K included (nobody
        // reads them): aligned loads and stores, none across a cache line.
        for (int t = 0; t < tiles_; ++t) {
            T* out = line_ + size_t(t) * kTile;
            if (data_[t])
                copyLine(out, data_[t] + lineOffset);
            else
                std::fill_n(out, size_t(kTile), value_[t]);
        }
        return row_;
    }

    // The tiles of the row, read where they lie (a copy would be read back
    // right after its stores, before they reach the cache, by loads that
    // straddle them), and the row's line in them. Uniform tiles give a tile
    // of their value. The tiles of two tile rows (of either parity: those of
    // the two rows of a destination row) stay valid; those of one tile row
    // are the same pointers for each of its rows.
    const T* const* tiles(int br, int r, int* row)
    {
        enter(br, r);
        const int ty = ty_;
        const size_t slot = size_t(ty & 1);
        const T** to = lines_ + slot * size_t(tiles_);
        if (tilesTy_[slot] != ty) {
            for (int t = 0; t < tiles_; ++t) {
                if (data_[t]) {
                    to[t] = data_[t];
                } else {
                    T* out = uniformTile(slot, t);
                    std::fill_n(out, size_t(kTile) * kTile, value_[t]);
                    to[t] = out;
                }
            }
            tilesTy_[slot] = ty;
        }
        *row = K_.top + br;
        return to;
    }

    T* uniformTile(size_t slot, int t)
    {
        const size_t tile = size_t(kTile) * kTile;
        if (uniform_.size() < 2 * size_t(tiles_) * tile)
            uniform_.resize(2 * size_t(tiles_) * tile);
        return uniform_.data() + (slot * size_t(tiles_) + size_t(t)) * tile;
    }

    // Asks for the rows ahead and puts the cursors on the tile row of block
    // row br; returns the offset of its line in those tiles.
    size_t enter(int br, int r)
    {
        askAhead(top_ + r + kAhead);
        const int sy = K_.top + br;
        const int ty = sy >> TileShift;
        if (ty != ty_) {
            for (int t = 0; t < tiles_; ++t) {
                DataChannel::TileReadOnly& c = cursors_[size_t(t)];
                c.switchTo(ty * src_.tilesX() + tx0_ + t);
                data_[t] = nullptr;
                if (c.tile()->rawState() == DataChannel::TileState_Uniform)
                    c.value(&value_[t]);
                else
                    data_[t] = c.template dataAs<T>();
            }
            ty_ = ty;
        }
        return size_t(sy & TileMask) * kTile;
    }

    static constexpr size_t kLineAlign = 64 / sizeof(T) > 0 ? 64 / sizeof(T) : 1; // in samples

    // One tile line (64-byte aligned at both ends).
    static void copyLine(T* out, const T* in)
    {
        auto* o = reinterpret_cast<__m128i*>(out);
        const auto* i = reinterpret_cast<const __m128i*>(in);
        for (size_t b = 0; b < kTile * sizeof(T) / 16; ++b)
            _mm_store_si128(o + b, _mm_load_si128(i + b));
    }

    // The source rows of destination rows up to y (those not asked for yet).
    void askAhead(int y)
    {
        const int last = std::min(y, f_.dstRect.bottom - 1);
        for (; asked_ < last; ) {
            ++asked_;
            const int64_t r0 = int64_t(f_.srcRect.top) + kernel_.row(asked_).index;
            for (int64_t sy = r0; sy <= r0 + 1; ++sy)
                if (sy > lastAsked_ && sy >= 0 && sy < f_.srcH) {
                    askRow(int(sy));
                    lastAsked_ = sy;
                }
        }
    }

    void askRow(int sy)
    {
        const int ty = sy >> TileShift;
        if (ty != askTy_) {
            for (int t = 0; t < tiles_ && t < kMaxAsk; ++t) {
                const DataChannel::Tile* tile = src_.tileAt(ty * src_.tilesX() + tx0_ + t);
                askData_[t] = tile->rawState() == DataChannel::TileState_Uniform
                                  ? nullptr
                                  : reinterpret_cast<const char*>(tile->data);
            }
            // The tile headers are read one after another (each read waits
            // for the one before): those of the next tile row are asked for
            // now.
            if (ty + 1 < src_.tilesY())
                for (int t = 0; t < tiles_ && t < kMaxAsk; ++t)
                    _mm_prefetch(reinterpret_cast<const char*>(src_.tileAt((ty + 1) * src_.tilesX() + tx0_ + t)),
                                 _MM_HINT_T0);
            askTy_ = ty;
        }
        // Whole lines (those the rows are read from; lines start on cache
        // lines): no clipping per tile.
        const size_t lineOffset = size_t(sy & TileMask) * kTile * sizeof(T);
        const int asked = std::min(tiles_, kMaxAsk);
        for (int t = 0; t < asked; ++t) {
            if (!askData_[t])
                continue;
            const char* p = askData_[t] + lineOffset;
            for (size_t b = 0; b < kTile * sizeof(T); b += 64)
                _mm_prefetch(p + b, _MM_HINT_T0);
        }
    }

    // Strong reductions read rows across many tiles; only the first ones
    // are asked for ahead.
    static constexpr int kMaxAsk = 32;

    const DataChannel& src_;
    const Frame& f_;
    const Kernel& kernel_;
    IRect K_;
    int top_;
    int tx0_;
    int tiles_;
    std::vector<DataChannel::TileReadOnly>& cursors_;
    T* line_ = nullptr; // the first tile column's line
    T* row_ = nullptr;  // block column 0 in it
    int ty_ = -1;
    const T** data_ = nullptr;
    T* value_ = nullptr;
    const T** lines_ = nullptr;
    int tilesTy_[2] = {-1, -1}; // the tile rows whose tiles the two slots of lines_ hold
    std::vector<T>& uniform_;
    int asked_;
    int64_t lastAsked_ = -1;
    int askTy_ = -1;
    const char* askData_[kMaxAsk];
};

// resampleTile for a kernel that takes its block rows one at a time: a block
// whose source tiles are all one uniform value fills an integer part that
// is computed in full, as a copied block would.
template <class T, class Kernel>
int64_t streamTile(TileWorker<T, Kernel>& wk, DataChannel& dst, const DataChannel& src, const Frame& f, int tx,
                   int ty, const IRect& A, const IRect& K, bool complete, const Kernel& kernel,
                   const typename Kernel::Columns& cols, const typename Kernel::Rows& rows)
{
    constexpr bool integer = std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>;
    const int64_t samples = int64_t(A.width()) * A.height();
    T value{};
    if (integer && complete && uniformBlock(src, K, rows.need.data(), &value)) {
        fillRect(dst, A, &value);
        return samples;
    }
    RowStager<T, Kernel> stager(wk, src, f, kernel, K, A.top);
    wk.out.switchTo(ty * dst.tilesX() + tx);
    kernel.tileStreamed(wk.out.template dataAs<T>(), tx * kTile, ty * kTile, A, &RowStager<T, Kernel>::fetch,
                        &stager, cols, rows, &RowStager<T, Kernel>::fetchTiles);
    wk.out.release();
    return samples;
}

// One destination tile of the walk shared by both kernels: the part A of
// the tile inside Dc, the source rectangle S(A) and the block B = S widened
// by the kernel's margin (clipped to the channel). When every sample of A is
// computed and every source sample its taps read holds one value, A is filled
// with that value without interpolation; otherwise the rows of B that the
// taps read are copied and handed to the kernel with the destination tile
// open for writing. The block of the next tile (nextTx < 0: none) is asked
// for while this one is computed. Returns the number of samples of A (0:
// nothing to do).
//
// Integer samples: the interpolation of one value v is v (the weights'
// rounding moves the sum by far less than the 0.5 of the output rounding),
// so only uniform tiles are looked for, on the way through the copy. Float
// samples: the interpolation of v can differ from v in the last bit, so the
// whole K is tested first.
template <class T, class Kernel>
int64_t resampleTile(TileWorker<T, Kernel>& wk, DataChannel& dst, const DataChannel& src, const Frame& f,
                     const IRect& Dc, int tx, int ty, int nextTx, int nextTy, const Kernel& kernel)
{
    constexpr bool integer = std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>;
    const auto& cols = tileColumns(wk, src, f, Dc, tx, kernel);
    const auto& rows = tileRows(wk, src, f, Dc, ty, kernel);
    const AxisPlan &px = cols.axis, &py = rows.axis;
    if (px.aLo >= px.aHi || py.aLo >= py.aHi)
        return 0;
    const IRect A(px.aLo, py.aLo, px.aHi, py.aHi);
    const int64_t samples = int64_t(A.width()) * A.height();
    if (!px.reads || !py.reads)
        return samples;
    const IRect K(px.kLo, py.kLo, px.kHi, py.kHi);
    const bool complete = px.complete && py.complete;
    if constexpr (!integer) {
        // The taps of A's outer samples reach past S; only when all they
        // read is one value is the interpolation that value.
        alignas(8) unsigned char value[8];
        if (complete && src.isUniform(K, value)) {
            uniformResult<T>(value);
            fillRect(dst, A, value);
            return samples;
        }
    }
    if constexpr (Kernel::streams) {
        if (kernel.streamed)
            return streamTile(wk, dst, src, f, tx, ty, A, K, complete, kernel, cols, rows);
    }
    const size_t count = size_t(K.width()) * size_t(K.height());
    // Wide loads may read a few samples past the last row.
    if (wk.block.size() < count + 16)
        wk.block.resize(count + 16);
    T value{};
    const bool uniform = readBlock(wk.in, src, K, rows.need.data(), wk.block.data(), &value);
    if (integer && complete && uniform) {
        fillRect(dst, A, &value);
        return samples;
    }
    // The next tile's tables must not take the slots of this one's.
    if (nextTx >= 0 && !wk.columns.collide(nextTx, tx) && !wk.rows.collide(nextTy, ty)) {
        const auto& nc = tileColumns(wk, src, f, Dc, nextTx, kernel);
        const auto& nr = tileRows(wk, src, f, Dc, nextTy, kernel);
        if (nc.axis.reads && nr.axis.reads && nc.axis.aLo < nc.axis.aHi && nr.axis.aLo < nr.axis.aHi)
            prefetchBlock<T>(wk.in, src, IRect(nc.axis.kLo, nr.axis.kLo, nc.axis.kHi, nr.axis.kHi), nr.need.data());
    }
    wk.out.switchTo(ty * dst.tilesX() + tx);
    kernel.tile(wk.out.template dataAs<T>(), tx * kTile, ty * kTile, A, K, wk.block.data(), cols, rows);
    wk.out.release();
    return samples;
}

// Destination tiles per chunk of the parallel walk.
constexpr unsigned kTilesPerChunk = 4;

// The destination tiles of Dc row by row, left to right. Each tile writes
// only its own samples and reads only the source, so without a progress
// object (nobody to report to or to cancel) the tiles are spread over the
// worker pool: the result is the same whatever the order. With one, they run
// on the calling thread so that the cancel test follows every tile.
// With only, just the listed destination tiles (indexes in dst's tile grid),
// on the worker pool and without a progress.
template <class T, class Kernel>
bool walkTiles(DataChannel& dst, const DataChannel& src, const Frame& f, ProgressData* progress,
               const Kernel& kernel, const std::vector<int>* only)
{
    const IRect Dc = f.dstRect.clippedTo(dst.width(), dst.height());
    if (only) {
        if (Dc.isEmpty() || only->empty())
            return true;
        const int tx0 = Dc.left / kTile, tx1 = (Dc.right + kTile - 1) / kTile;
        const int ty0 = Dc.top / kTile, ty1 = (Dc.bottom + kTile - 1) / kTile;
        const int across = dst.tilesX();
        MT::parallelFor(
            0, unsigned(only->size()),
            [&](unsigned first, unsigned last) {
                TileWorker<T, Kernel> wk(dst, src, tx1 - tx0, ty1 - ty0);
                for (unsigned i = first; i < last; ++i) {
                    const int tile = (*only)[i];
                    const int tx = tile % across, ty = tile / across;
                    if (tile >= 0 && tx >= tx0 && tx < tx1 && ty >= ty0 && ty < ty1)
                        resampleTile(wk, dst, src, f, Dc, tx, ty, -1, -1, kernel);
                }
            },
            kTilesPerChunk);
        return true;
    }

    ProgressStage stage(progress);
    const int64_t dcCount = Dc.isEmpty() ? 0 : int64_t(Dc.width()) * Dc.height();
    SampleSteps steps(progress, dcCount);
    if (Dc.isEmpty())
        return true;

    const int tx0 = Dc.left / kTile, tx1 = std::max(tx0 + 1, (Dc.right + kTile - 1) / kTile);
    const int ty0 = Dc.top / kTile, ty1 = std::max(ty0 + 1, (Dc.bottom + kTile - 1) / kTile);
    const int across = tx1 - tx0, down = ty1 - ty0;
    if (!progress) {
        // Column by column, so that a thread's tiles share their column
        // tables.
        const unsigned tiles = unsigned(across) * unsigned(down);
        MT::parallelFor(
            0, tiles,
            [&](unsigned first, unsigned last) {
                TileWorker<T, Kernel> wk(dst, src, across, down);
                for (unsigned i = first; i < last; ++i) {
                    const bool more = i + 1 < last;
                    resampleTile(wk, dst, src, f, Dc, tx0 + int(i / unsigned(down)), ty0 + int(i % unsigned(down)),
                                 more ? tx0 + int((i + 1) / unsigned(down)) : -1,
                                 more ? ty0 + int((i + 1) % unsigned(down)) : -1, kernel);
                }
            },
            kTilesPerChunk);
        return true;
    }

    TileWorker<T, Kernel> wk(dst, src, across, down);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const bool last = tx + 1 == tx1 && ty + 1 == ty1;
            const int64_t done = resampleTile(wk, dst, src, f, Dc, tx, ty, last ? -1 : (tx + 1 < tx1 ? tx + 1 : tx0),
                                              last ? -1 : (tx + 1 < tx1 ? ty : ty + 1), kernel);
            if (done == 0)
                continue;
            if (isCancelled(progress))
                return false;
            steps.advance(done);
        }
    }
    return true;
}

// ---- Bilinear ----

template <class T>
struct LinearKernel {
    static constexpr int margin = 1;
    // Block rows are taken one at a time (RowStager) where the mapping
    // reduces vertically: the block is then tall, most of its rows are not
    // read, and the rows read are read once, so a copy of the whole block
    // would leave the first-level cache before it is used. Enlargements read
    // each block row for several destination rows out of a small block,
    // copied whole. Double samples always read a copied block.
    static constexpr bool streams = !std::is_same_v<T, double>;

    const Frame& f;
    std::vector<LinearTap> cols;
    std::vector<LinearTap> rows;
    // The AVX2 rows (8-bit, 16-bit and float samples on processors that
    // have AVX2).
    const bool wide = !std::is_same_v<T, double> && ResampleRows::useWideRows();
    const bool streamed = streamRows(f);
    const bool streamOut = streamStores(f, sizeof(T));
    // For the AVX2 rows of 8-bit samples (see LinearRowsArgs).
    int exactBits = 0;

    explicit LinearKernel(const Frame& frame)
        : f(frame), cols(linearTable(frame.dstRect.width(), frame.srcRect.width())),
          rows(linearTable(frame.dstRect.height(), frame.srcRect.height()))
    {
        if (std::is_same_v<T, uint8_t> && wide)
            exactBits = fractionBits();
    }

    // The fewest bits (up to 7) that every fraction of the call is a whole
    // multiple of, 0 when there are none: scale factors that are powers of
    // two or whole reductions by 2 or 4 give multiples of 1/2 ... 1/16.
    int fractionBits() const
    {
        for (int bits = 1; bits <= 7; ++bits) {
            const float unit = float(1 << bits);
            auto whole = [unit](const LinearTap& t) {
                const float v = t.frac * unit;
                return v == float(int(v));
            };
            if (std::all_of(cols.begin(), cols.end(), whole) && std::all_of(rows.begin(), rows.end(), whole))
                return bits;
        }
        return 0;
    }

    static bool streamRows(const Frame& frame)
    {
        using ResampleRows::Testing::BlockRead;
        const BlockRead read = ResampleRows::Testing::blockRead();
        return streams && (read == BlockRead::Auto ? frame.srcRect.height() > frame.dstRect.height()
                                                   : read == BlockRead::Rows);
    }

    const LinearTap& col(int x) const { return cols[size_t(x - f.dstRect.left)]; }
    const LinearTap& row(int y) const { return rows[size_t(y - f.dstRect.top)]; }

    // The taps read samples index and index + 1, clamped into B; the indices
    // grow with the destination coordinate, so the part's first and last
    // entries bound them.
    void planColumns(AxisPlan& p, int bLo, int bHi) const
    {
        const int64_t c0 = int64_t(f.srcRect.left) + col(p.aLo).index;
        const int64_t c1 = int64_t(f.srcRect.left) + col(p.aHi - 1).index;
        p.complete = c0 + 1 >= f.Sc.left && c1 < f.Sc.right;
        p.kLo = clampInt(c0, bLo, bHi - 1);
        p.kHi = clampInt(c1 + 1, bLo, bHi - 1) + 1;
    }

    void planRows(AxisPlan& p, int bLo, int bHi) const
    {
        const int64_t r0 = int64_t(f.srcRect.top) + row(p.aLo).index;
        const int64_t r1 = int64_t(f.srcRect.top) + row(p.aHi - 1).index;
        p.complete = r0 >= f.Sc.top && r1 < f.Sc.bottom;
        p.kLo = clampInt(r0, bLo, bHi - 1);
        p.kHi = clampInt(r1 + 1, bLo, bHi - 1) + 1;
    }

    // The row tables of a tile part: the block rows its taps read (need,
    // indexed from K.top) and, per row of the part, the two block rows
    // (row0 < 0: the row lies outside Sc and is skipped) and the fraction.
    struct Rows {
        int index = -1;
        AxisPlan axis;
        std::vector<uint8_t> need;
        int row0[kTile];
        int row1[kTile];
        float fy[kTile];
    };

    void buildRows(Rows& rs) const
    {
        const int kTop = rs.axis.kLo, kh = rs.axis.kHi - rs.axis.kLo;
        const int top = f.srcRect.top, scTop = f.Sc.top, scBottom = f.Sc.bottom;
        rs.need.assign(size_t(kh), 0);
        for (int y = rs.axis.aLo; y < rs.axis.aHi; ++y) {
            const LinearTap& r = row(y);
            const int64_t r0 = int64_t(top) + r.index;
            const int j = y - rs.axis.aLo;
            rs.fy[j] = r.frac;
            if (r0 < scTop || r0 >= scBottom) {
                rs.row0[j] = rs.row1[j] = -1;
                continue;
            }
            rs.row0[j] = clampInt(r0 - kTop, 0, kh - 1);
            rs.row1[j] = clampInt(r0 + 1 - kTop, 0, kh - 1);
            rs.need[size_t(rs.row0[j])] = 1;
            rs.need[size_t(rs.row1[j])] = 1;
        }
    }

    // The column tables of a tile part, padded to the tile width with
    // copies of the last column (computed, never stored).
    struct Columns {
        int index = -1;
        AxisPlan axis;
        alignas(32) int c0[kTile];
        alignas(32) int c1[kTile];
        alignas(32) float fx[kTile];
        alignas(32) float gx[kTile];
        bool use[kTile];
        bool allUsed;
        ResampleRows::ColumnFetch fetch; // for the AVX2 rows
    };

    void buildColumns(Columns& cs) const
    {
        const int kLeft = cs.axis.kLo, kw = cs.axis.kHi - cs.axis.kLo;
        const int left = cs.axis.aLo, n = cs.axis.aHi - cs.axis.aLo;
        cs.allUsed = true;
        for (int i = 0; i < kTile; ++i) {
            const LinearTap& c = col(left + std::min(i, n - 1));
            const int64_t s0 = int64_t(f.srcRect.left) + c.index;
            if (i < n) {
                cs.use[i] = s0 + 1 >= f.Sc.left && s0 < f.Sc.right;
                cs.allUsed = cs.allUsed && cs.use[i];
            }
            cs.c0[i] = clampInt(s0 - kLeft, 0, kw - 1);
            cs.c1[i] = clampInt(s0 + 1 - kLeft, 0, kw - 1);
            cs.fx[i] = c.frac;
            cs.gx[i] = 1.0f - c.frac;
        }
        if (wide) {
            const int* taps[2] = {cs.c0, cs.c1};
            ResampleRows::planFetch(taps, 2, int(sizeof(T)), cs.fetch);
            ResampleRows::planLines(taps, 2, int(sizeof(T)), kLeft & TileMask, cs.fetch);
        }
    }

    // From the copied block (double samples, enlargements).
    struct BlockRows {
        const T* block;
        int width;
        static const void* fetch(void* context, int br, int)
        {
            const auto* b = static_cast<const BlockRows*>(context);
            return b->block + size_t(br) * size_t(b->width);
        }
    };

    void tile(T* out, int tileX, int tileY, const IRect& A, const IRect& K, const T* blk, const Columns& cs,
              const Rows& rs) const
    {
        if constexpr (std::is_same_v<T, double>) {
            rowsDouble(out, tileX, tileY, A, K, blk, cs.c0, cs.c1, cs.fx, cs.gx, cs.use, cs.allUsed);
        } else {
            BlockRows b{blk, K.width()};
            tileStreamed(out, tileX, tileY, A, &BlockRows::fetch, &b, cs, rs);
        }
    }

    void tileStreamed(T* out, int tileX, int tileY, const IRect& A, ResampleRows::LinearRowSource source,
                      void* context, const Columns& cs, const Rows& rs,
                      ResampleRows::LinearLineSource lines = nullptr) const
    {
        const int n = A.width();
        const int *c0 = cs.c0, *c1 = cs.c1;
        const float *fx = cs.fx, *gx = cs.gx;
        const bool* use = cs.use;
        const bool allUsed = cs.allUsed;
        if (wide) {
            ResampleRows::linearRowsWide<T>({.source = source,
                                             .sourceContext = context,
                                             .lines = lines,
                                             .c0 = c0,
                                             .c1 = c1,
                                             .fx = fx,
                                             .gx = gx,
                                             .fetch = &cs.fetch,
                                             .columns = n,
                                             .use = use,
                                             .allUsed = allUsed,
                                             .rows = A.height(),
                                             .row0 = rs.row0,
                                             .row1 = rs.row1,
                                             .fy = rs.fy,
                                             .out = out + (A.top - tileY) * kTile + (A.left - tileX),
                                             .outStride = kTile,
                                             .streamOut = streamOut,
                                             .tileLine = A.top - tileY,
                                             .exactBits = exactBits});
        } else {
            rowsVector(out, tileX, tileY, A, source, context, c0, c1, fx, gx, use, allUsed, rs);
        }
    }

    void rowsDouble(T* out, int tileX, int tileY, const IRect& A, const IRect& K, const T* blk, const int* c0,
                    const int* c1, const float* fx, const float* gx, const bool* use, bool allUsed) const
    {
        const int kw = K.width(), kh = K.height();
        const int n = A.width();
        for (int y = A.top; y < A.bottom; ++y) {
            const LinearTap& r = row(y);
            const int64_t r0 = int64_t(f.srcRect.top) + r.index;
            if (r0 < f.Sc.top || r0 >= f.Sc.bottom)
                continue;
            const T* row0 = blk + size_t(clampInt(r0 - K.top, 0, kh - 1)) * kw;
            const T* row1 = blk + size_t(clampInt(r0 + 1 - K.top, 0, kh - 1)) * kw;
            const float fy = r.frac, gy = 1.0f - r.frac;
            T* o = out + (y - tileY) * kTile + (A.left - tileX);
            for (int i = 0; i < n; ++i) {
                if (!allUsed && !use[i])
                    continue;
                const float w00 = gy * gx[i], w01 = gy * fx[i], w10 = fy * gx[i], w11 = fy * fx[i];
                const double sum =
                    ((row0[c0[i]] * double(w00) + row0[c1[i]] * double(w01)) + row1[c0[i]] * double(w10)) +
                    row1[c1[i]] * double(w11);
                o[i] = storeDouble(float(sum));
            }
        }
    }

    // The two samples of each destination column are gathered from a block
    // row once, as floats, and kept while destination rows still read that
    // row (enlargements read each source row several times).
    void rowsVector(T* out, int tileX, int tileY, const IRect& A, ResampleRows::LinearRowSource source,
                    void* context, const int* c0, const int* c1, const float* fx, const float* gx, const bool* use,
                    bool allUsed, const Rows& rs) const
    {
        const int n = A.width();
        const int n16 = (n + 15) & ~15;
        // Groups of four columns whose second sample is the next one.
        bool pairs[kTile / 4];
        for (int i = 0; i < n16; i += 4)
            pairs[i / 4] = c1[i] == c0[i] + 1 && c1[i + 1] == c0[i + 1] + 1 && c1[i + 2] == c0[i + 2] + 1 &&
                           c1[i + 3] == c0[i + 3] + 1;
        // Gathered samples of block row tag[s] in slot s (s = row & 1: the
        // two rows of one destination row are equal or adjacent).
        alignas(16) float g[2][2][kTile];
        int tag[2] = {-1, -1};
        auto gathered = [&](int br, int r) -> const float(*)[kTile] {
            const int s = br & 1;
            if (tag[s] != br) {
                const T* src = static_cast<const T*>(source(context, br, r));
                for (int i = 0; i < n16; i += 4) {
                    __m128 a, b;
                    if (pairs[i / 4]) {
                        gatherPairs4(src, c0 + i, a, b);
                    } else {
                        a = gather4(src, c0 + i);
                        b = gather4(src, c1 + i);
                    }
                    _mm_store_ps(&g[s][0][i], a);
                    _mm_store_ps(&g[s][1][i], b);
                }
                tag[s] = br;
            }
            return g[s];
        };
        for (int y = A.top; y < A.bottom; ++y) {
            const LinearTap& r = row(y);
            const int j = y - A.top;
            if (rs.row0[j] < 0)
                continue;
            const float(*g0)[kTile] = gathered(rs.row0[j], j);
            const float(*g1)[kTile] = gathered(rs.row1[j], j);
            T* o = out + (y - tileY) * kTile + (A.left - tileX);
            // w00 = (1 - fy)(1 - fx), w01 = (1 - fy) fx, w10 = fy (1 - fx),
            // w11 = fy fx; sum = ((S00 w00 + S01 w01) + S10 w10) + S11 w11.
            const __m128 vfy = _mm_set1_ps(r.frac), vgy = _mm_set1_ps(1.0f - r.frac);
            for (int i = 0; i < n16; i += 16) {
                __m128 sum[4];
#pragma GCC unroll 4
                for (int q = 0; q < 4; ++q) {
                    const int l = i + 4 * q;
                    const __m128 vfx = _mm_load_ps(fx + l), vgx = _mm_load_ps(gx + l);
                    const __m128 w00 = _mm_mul_ps(vgy, vgx), w01 = _mm_mul_ps(vgy, vfx);
                    const __m128 w10 = _mm_mul_ps(vfy, vgx), w11 = _mm_mul_ps(vfy, vfx);
                    __m128 t = _mm_add_ps(_mm_mul_ps(_mm_load_ps(&g0[0][l]), w00),
                                          _mm_mul_ps(_mm_load_ps(&g0[1][l]), w01));
                    t = _mm_add_ps(t, _mm_mul_ps(_mm_load_ps(&g1[0][l]), w10));
                    sum[q] = _mm_add_ps(t, _mm_mul_ps(_mm_load_ps(&g1[1][l]), w11));
                }
                store16(o + i, sum, allUsed ? nullptr : use + i, n - i);
            }
        }
    }
};

// ---- Bicubic ----

template <class T>
struct CubicKernel {
    static constexpr int margin = 2;
    static constexpr bool streams = false;

    const Frame& f;
    std::vector<CubicTap> cols;
    std::vector<CubicTap> rows;
    const bool wide = !std::is_same_v<T, double> && ResampleRows::useWideRows();
    const bool streamOut = streamStores(f, sizeof(T));

    explicit CubicKernel(const Frame& frame)
        : f(frame), cols(cubicTable(frame.dstRect.width(), frame.srcRect.width())),
          rows(cubicTable(frame.dstRect.height(), frame.srcRect.height()))
    {
    }

    const CubicTap& col(int x) const { return cols[size_t(x - f.dstRect.left)]; }
    const CubicTap& row(int y) const { return rows[size_t(y - f.dstRect.top)]; }

    // Block column of source column x: clamped to the channel (border
    // samples repeat), then into the block.
    int blockCol(int64_t x, const IRect& K) const
    {
        return clampInt(clampInt(x, 0, f.srcW - 1) - int64_t(K.left), 0, K.width() - 1);
    }
    int blockRow(int64_t y, const IRect& K) const
    {
        return clampInt(clampInt(y, 0, f.srcH - 1) - int64_t(K.top), 0, K.height() - 1);
    }

    // The taps read index - 1 ... index + 2, clamped to the channel and into
    // B; bounded by the part's first and last entries as the indices grow.
    void planColumns(AxisPlan& p, int bLo, int bHi) const
    {
        const int64_t x0 = int64_t(f.srcRect.left) + col(p.aLo).index;
        const int64_t x1 = int64_t(f.srcRect.left) + col(p.aHi - 1).index;
        p.complete = x0 >= f.Sc.left && x1 < f.Sc.right;
        p.kLo = clampInt(clampInt(x0 - 1, 0, f.srcW - 1), bLo, bHi - 1);
        p.kHi = clampInt(clampInt(x1 + 2, 0, f.srcW - 1), bLo, bHi - 1) + 1;
    }

    void planRows(AxisPlan& p, int bLo, int bHi) const
    {
        const int64_t y0 = int64_t(f.srcRect.top) + row(p.aLo).index;
        const int64_t y1 = int64_t(f.srcRect.top) + row(p.aHi - 1).index;
        p.complete = y0 >= f.Sc.top && y1 < f.Sc.bottom;
        p.kLo = clampInt(clampInt(y0 - 1, 0, f.srcH - 1), bLo, bHi - 1);
        p.kHi = clampInt(clampInt(y1 + 2, 0, f.srcH - 1), bLo, bHi - 1) + 1;
    }

    // The row tables of a tile part: the block rows its taps read (need,
    // indexed from K.top) and, per row of the part, the four block rows
    // (taps[j][0] < 0: the row lies outside Sc and is skipped) and weights.
    struct Rows {
        int index = -1;
        AxisPlan axis;
        std::vector<uint8_t> need;
        int taps[kTile][4];
        float weights[kTile][4];
    };

    void buildRows(Rows& rs) const
    {
        const IRect K(0, rs.axis.kLo, 1, rs.axis.kHi);
        rs.need.assign(size_t(K.height()), 0);
        for (int y = rs.axis.aLo; y < rs.axis.aHi; ++y) {
            const CubicTap& r = row(y);
            const int64_t sy = int64_t(f.srcRect.top) + r.index;
            const int j = y - rs.axis.aLo;
            const bool skip = sy < f.Sc.top || sy >= f.Sc.bottom;
            for (int k = 0; k < 4; ++k) {
                rs.taps[j][k] = skip ? -1 : blockRow(sy - 1 + k, K);
                rs.weights[j][k] = r.weight[k];
                if (!skip)
                    rs.need[size_t(rs.taps[j][k])] = 1;
            }
        }
    }

    // The column tables of a tile part: tap k's block column and weight per
    // destination column, padded to the tile width with a valid column and
    // weight 0 (computed, never stored).
    struct Columns {
        int index = -1;
        AxisPlan axis;
        alignas(32) int cx[4][kTile];
        alignas(32) float cw[4][kTile];
        // The same weights column by column, for the SSE2 groups.
        alignas(16) float cwc[kTile][4];
        bool use[kTile];
        bool allUsed;
        // Groups of four columns whose taps are four consecutive block
        // columns each (nothing clamped): one load per column.
        bool inner[kTile / 4];
        ResampleRows::ColumnFetch fetch; // for the AVX2 rows
    };

    void buildColumns(Columns& cs) const
    {
        const IRect K(cs.axis.kLo, 0, cs.axis.kHi, 1);
        const int left = cs.axis.aLo, n = cs.axis.aHi - cs.axis.aLo;
        cs.allUsed = true;
        for (int i = 0; i < kTile; ++i) {
            const CubicTap& c = col(left + std::min(i, n - 1));
            const int64_t sx = int64_t(f.srcRect.left) + c.index;
            if (i < n) {
                cs.use[i] = sx >= f.Sc.left && sx < f.Sc.right;
                cs.allUsed = cs.allUsed && cs.use[i];
            }
            for (int k = 0; k < 4; ++k) {
                cs.cx[k][i] = blockCol(sx - 1 + k, K);
                cs.cw[k][i] = cs.cwc[i][k] = i < n ? c.weight[k] : 0.0f;
            }
        }
        for (int i = 0; i < kTile; i += 4) {
            bool ok = true;
            for (int l = i; l < i + 4; ++l)
                ok = ok && cs.cx[1][l] == cs.cx[0][l] + 1 && cs.cx[2][l] == cs.cx[0][l] + 2 &&
                     cs.cx[3][l] == cs.cx[0][l] + 3;
            cs.inner[i / 4] = ok;
        }
        if (wide) {
            const int* taps[4] = {cs.cx[0], cs.cx[1], cs.cx[2], cs.cx[3]};
            ResampleRows::planFetch(taps, 4, int(sizeof(T)), cs.fetch);
        }
    }

    void tile(T* out, int tileX, int tileY, const IRect& A, const IRect& K, const T* blk, const Columns& cs,
              const Rows& rs) const
    {
        if constexpr (std::is_same_v<T, double>) {
            tileDouble(out, tileX, tileY, A, K, blk, cs);
        } else {
            tileVector(out, tileX, tileY, A, K, blk, cs, rs);
        }
    }

    void tileDouble(T* out, int tileX, int tileY, const IRect& A, const IRect& K, const T* blk,
                    const Columns& cs) const
    {
        const int kw = K.width();
        const int n = A.width();
        const bool* use = cs.use;
        for (int y = A.top; y < A.bottom; ++y) {
            const CubicTap& r = row(y);
            const int64_t sy = int64_t(f.srcRect.top) + r.index;
            if (sy < f.Sc.top || sy >= f.Sc.bottom)
                continue;
            const T* rp[4];
            for (int k = 0; k < 4; ++k)
                rp[k] = blk + size_t(blockRow(sy - 1 + k, K)) * kw;
            T* o = out + (y - tileY) * kTile + (A.left - tileX);
            for (int i = 0; i < n; ++i) {
                if (!use[i])
                    continue;
                // Accumulator rounded to single precision after every
                // addition.
                float acc = 0.0f;
                for (int j = 0; j < 4; ++j) {
                    const double rw = r.weight[j];
                    for (int k = 0; k < 4; ++k)
                        acc = float(double(acc) + (rp[j][cs.cx[k][i]] * double(cs.cw[k][i])) * rw);
                }
                o[i] = storeDouble(acc);
            }
        }
    }

    // acc = acc + (S(j, k) x cw[k]) x rw[j], rows j outer and columns k
    // inner. The products S x cw of one source row do not depend on the
    // destination row, so they are formed once per block row (kept for the
    // last four rows) and each destination row only adds its four rows' worth
    // times its row weights, four destination columns per vector.
    void tileVector(T* out, int tileX, int tileY, const IRect& A, const IRect& K, const T* blk,
                    const Columns& cs, const Rows& rs) const
    {
        const int kw = K.width();
        const int n = A.width();
        // Sixteen destination columns per step (four independent sums in
        // flight).
        const int n16 = (n + 15) & ~15;
        const int(*cx)[kTile] = cs.cx;
        const float(*cw)[kTile] = cs.cw;
        const float(*cwc)[4] = cs.cwc;
        const bool* use = cs.use;
        const bool allUsed = cs.allUsed;
        const bool* inner = cs.inner;
        if (wide) {
            ResampleRows::cubicRowsWide<T>({.block = blk,
                                            .blockWidth = kw,
                                            .cx = cx,
                                            .cw = cw,
                                            .fetch = &cs.fetch,
                                            .columns = n,
                                            .use = use,
                                            .allUsed = allUsed,
                                            .rows = A.height(),
                                            .rowTaps = rs.taps,
                                            .rowWeights = rs.weights,
                                            .out = out + (A.top - tileY) * kTile + (A.left - tileX),
                                            .outStride = kTile,
                                            .streamOut = streamOut,
                                            .tileLine = A.top - tileY});
            return;
        }
        // Products of block row tag[s] in slot s; block rows that one
        // destination row reads lie within four consecutive rows, so slot
        // row & 3 never evicts one of them.
        alignas(16) float prod[4][4][kTile];
        int tag[4] = {-1, -1, -1, -1};
        for (int y = A.top; y < A.bottom; ++y) {
            const CubicTap& r = row(y);
            const int64_t sy = int64_t(f.srcRect.top) + r.index;
            if (sy < f.Sc.top || sy >= f.Sc.bottom)
                continue;
            const float(*pr[4])[kTile];
            for (int j = 0; j < 4; ++j) {
                const int br = blockRow(sy - 1 + j, K);
                const int s = br & 3;
                if (tag[s] != br) {
                    const T* src = blk + size_t(br) * kw;
                    for (int i = 0; i < n16; i += 4) {
                        if (inner[i / 4]) {
                            // Column l's four products, then transposed.
                            __m128 p0 = _mm_mul_ps(load4(src + cx[0][i]), _mm_load_ps(cwc[i]));
                            __m128 p1 = _mm_mul_ps(load4(src + cx[0][i + 1]), _mm_load_ps(cwc[i + 1]));
                            __m128 p2 = _mm_mul_ps(load4(src + cx[0][i + 2]), _mm_load_ps(cwc[i + 2]));
                            __m128 p3 = _mm_mul_ps(load4(src + cx[0][i + 3]), _mm_load_ps(cwc[i + 3]));
                            _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
                            _mm_store_ps(&prod[s][0][i], p0);
                            _mm_store_ps(&prod[s][1][i], p1);
                            _mm_store_ps(&prod[s][2][i], p2);
                            _mm_store_ps(&prod[s][3][i], p3);
                        } else {
                            for (int k = 0; k < 4; ++k)
                                _mm_store_ps(&prod[s][k][i],
                                             _mm_mul_ps(gather4(src, &cx[k][i]), _mm_load_ps(&cw[k][i])));
                        }
                    }
                    tag[s] = br;
                }
                pr[j] = prod[s];
            }
            T* o = out + (y - tileY) * kTile + (A.left - tileX);
            const __m128 rw[4] = {_mm_set1_ps(r.weight[0]), _mm_set1_ps(r.weight[1]), _mm_set1_ps(r.weight[2]),
                                  _mm_set1_ps(r.weight[3])};
            for (int i = 0; i < n16; i += 16) {
                __m128 acc[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
#pragma GCC unroll 4
                for (int j = 0; j < 4; ++j)
#pragma GCC unroll 4
                    for (int k = 0; k < 4; ++k)
#pragma GCC unroll 4
                        for (int q = 0; q < 4; ++q)
                            acc[q] = _mm_add_ps(acc[q], _mm_mul_ps(_mm_load_ps(&pr[j][k][i + 4 * q]), rw[j]));
                store16(o + i, acc, allUsed ? nullptr : use + i, n - i);
            }
        }
    }
};

enum class Filter { Bilinear, Bicubic };

template <Filter K, class T>
bool runTyped(DataChannel& dst, const DataChannel& src, const Frame& f, ProgressData* progress,
              const std::vector<int>* only)
{
    if constexpr (K == Filter::Bilinear) {
        LinearKernel<T> kernel(f);
        return walkTiles<T>(dst, src, f, progress, kernel, only);
    } else {
        CubicKernel<T> kernel(f);
        return walkTiles<T>(dst, src, f, progress, kernel, only);
    }
}

template <Filter K>
bool resample(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
              ProgressData* progress, const std::vector<int>* only = nullptr)
{
    const int type = src.type();
    if (!isBuiltinType(type))
        return false;
    // Samples are written in the source's type; a destination of another
    // element layout would be written past its tiles.
    if (dst.type() != type)
        return false;
    // A negative destination extent cannot size the coordinate tables.
    if (dstRect.width() < 0 || dstRect.height() < 0)
        return false;

    const Frame f{dstRect, srcRect, srcRect.clippedTo(src.width(), src.height()), src.width(), src.height()};
    switch (type) {
    case ChannelType_UInt8:
        return runTyped<K, uint8_t>(dst, src, f, progress, only);
    case ChannelType_UInt16:
        return runTyped<K, uint16_t>(dst, src, f, progress, only);
    case ChannelType_Float:
        return runTyped<K, float>(dst, src, f, progress, only);
    default:
        return runTyped<K, double>(dst, src, f, progress, only);
    }
}

} // namespace

bool resampleBilinear(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                      ProgressData* progress)
{
    return resample<Filter::Bilinear>(dst, src, dstRect, srcRect, progress);
}

bool resampleBicubic(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                     ProgressData* progress)
{
    return resample<Filter::Bicubic>(dst, src, dstRect, srcRect, progress);
}

bool resampleBilinearTiles(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                           const std::vector<int>& tiles)
{
    return resample<Filter::Bilinear>(dst, src, dstRect, srcRect, nullptr, &tiles);
}

} // namespace Ilvex::DataStorage
