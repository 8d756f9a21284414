// Channel blur: filter parameters, buffers, strip reading and writing, the two
// passes and the channel entry.

#include "datastorage/blur/GaussianBlur.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/SimdFloatLanes.h"
#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/jobs/JobsPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <type_traits>

#include <emmintrin.h>
#include <sched.h>

namespace Ilvex::DataStorage {

namespace {

using AxisParams = GaussBoxParams::AxisParams;

constexpr int kStripWidth = TileSize;
constexpr size_t kTileFloats = size_t(TileSize) * TileSize;
// Floats between the two line buffers' offsets within a page (see
// BlurBuffers), and of the direct work's.
constexpr size_t kLineSkew = 528;
// Box passes that may run interleaved, each with its own 64 running sums.
constexpr int kPipelinedPasses = 4;
// Radii up to which the one-thread blur runs its passes down groups of
// sixteen columns (streamBlur): each call of a group moves the 2r + 2 rows
// its taps still reach in and out of a scratch, which beyond this costs
// more than it saves.
constexpr int kStreamColumnsRadius = 6;


inline int roundUp4(int v)
{
    return (v + 3) & ~3;
}

// Floor to a multiple of 64 (also for negative values).
inline int tileFloor(int v)
{
    return (v >> TileShift) << TileShift;
}

int clampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

float sanitizeSigma(float s)
{
    // NaN, 0 and negative deviations mean no blur along the axis; a negative
    // one must not blur like its magnitude.
    if (!(s > 0.0f))
        return 0.0f;
    return std::min(s, GaussBoxParams::kMaxSigma);
}

IRect channelRect(const DataChannel& ch)
{
    return IRect(0, 0, ch.width(), ch.height());
}

[[noreturn]] void invalid(const char* what)
{
    throw std::invalid_argument(what);
}

// ---- Sample conversion of results -------------------------------------------

// Nearest integer (halves away from zero), saturated to 0 .. max; NaN gives
// 0. Exact for every float: v - trunc(v) is computed without rounding.
template <class Out>
inline Out toInteger(float v)
{
    constexpr float top = float(sampleMax<Out>());
    if (!(v > 0.0f))
        return 0;
    if (v >= top - 0.5f)
        return sampleMax<Out>();
    const int32_t t = truncToInt32(v);
    const float frac = v - float(t);
    return Out(t + (frac >= 0.5f ? 1 : 0));
}

inline float clampUnit(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

template <class Out>
inline Out convertResult(float v, bool clampToRange)
{
    if constexpr (std::is_same_v<Out, float>)
        return clampToRange ? clampUnit(v) : v;
    else
        return toInteger<Out>(v);
}

// Weighted source sample as the readers compute it.
template <class In>
inline float weighted(In sample, In alpha)
{
    if constexpr (std::is_same_v<In, float>)
        return sample * alpha;
    else {
        constexpr float recip = sizeof(In) == 1 ? kRecip255 : kRecip65535;
        return float(alpha) * float(sample) * recip;
    }
}

// ---- Row conversions (SSE2 with a scalar tail; identical results) ---------

inline bool vectorRows()
{
    return getSimdLevel() >= 1;
}

// Four samples widened to float.
template <class In>
inline __m128 load4(const In* p)
{
    if constexpr (sizeof(In) == 1) {
        int32_t bits;
        std::memcpy(&bits, p, 4);
        const __m128i b = _mm_cvtsi32_si128(bits);
        const __m128i zero = _mm_setzero_si128();
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero));
    } else {
        const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, _mm_setzero_si128()));
    }
}

// dst[x] = sample, or alpha x sample x (1 / full scale) with alpha.
template <class In>
void widenRow(const In* s, const In* alpha, float* dst, int n)
{
    int x = 0;
    if (vectorRows()) {
        if (alpha) {
            const __m128 recip = _mm_set1_ps(weighted<In>(In(1), In(1)));
            for (; x + 4 <= n; x += 4)
                _mm_storeu_ps(dst + x, _mm_mul_ps(_mm_mul_ps(load4(alpha + x), load4(s + x)), recip));
        } else {
            if constexpr (sizeof(In) == 1) {
                if (canUseWideRows())
                    x = widenBlurRowAVX2(s, dst, n);
                // Sixteen samples per load.
                for (; x + 16 <= n; x += 16)
                    SimdLanes::widen16U8(dst + x, reinterpret_cast<const unsigned char*>(s + x));
            }
            for (; x + 4 <= n; x += 4)
                _mm_storeu_ps(dst + x, load4(s + x));
        }
    }
    if (alpha)
        for (; x < n; ++x)
            dst[x] = weighted(s[x], alpha[x]);
    else
        for (; x < n; ++x)
            dst[x] = float(s[x]);
}

// toInteger for four values: NaN and negatives become 0 (maxps returns its
// second operand for NaN), values at or above full scale become full scale,
// and the rest round as in toInteger.
template <class Out>
inline __m128i roundSaturate4(const float* p)
{
    const __m128 top = _mm_set1_ps(float(sampleMax<Out>()));
    const __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), _mm_setzero_ps()), top);
    const __m128i t = _mm_cvttps_epi32(v);
    const __m128 frac = _mm_sub_ps(v, _mm_cvtepi32_ps(t));
    return _mm_sub_epi32(t, _mm_castps_si128(_mm_cmpge_ps(frac, _mm_set1_ps(0.5f))));
}

template <class Out>
void narrowRow(const float* src, Out* dst, int n)
{
    int x = 0;
    if (vectorRows()) {
        if constexpr (sizeof(Out) == 1) {
            if (canUseWideRows())
                x = narrowBlurRowAVX2(src, dst, n);
            for (; x + 16 <= n; x += 16) {
                const __m128i lo = _mm_packs_epi32(roundSaturate4<Out>(src + x), roundSaturate4<Out>(src + x + 4));
                const __m128i hi =
                    _mm_packs_epi32(roundSaturate4<Out>(src + x + 8), roundSaturate4<Out>(src + x + 12));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
            }
        }
        for (; x + 8 <= n; x += 8) {
            const __m128i a = roundSaturate4<Out>(src + x);
            const __m128i b = roundSaturate4<Out>(src + x + 4);
            if constexpr (sizeof(Out) == 1) {
                const __m128i w = _mm_packs_epi32(a, b); // 0 .. 255 fits
                _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(w, w));
            } else {
                // No unsigned 32-to-16 pack in SSE2: shift into the signed
                // range, pack, shift back.
                const __m128i bias = _mm_set1_epi32(32768);
                const __m128i w = _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_xor_si128(w, _mm_set1_epi16(-32768)));
            }
        }
    }
    for (; x < n; ++x)
        dst[x] = toInteger<Out>(src[x]);
}

} // namespace

void narrowBlurRow(const float* src, uint8_t* dst, int n)
{
    narrowRow<uint8_t>(src, dst, n);
}

namespace {

// ---- Strips -----------------------------------------------------------------

struct Strip {
    int column = 0; // tile column of the source
    int x0 = 0;     // first source column
    int m = 0;      // columns (at most 64)
    int mPad = 0;   // columns raised to a multiple of 4 (what the vector kernel touches)
    int gy0 = 0;    // tile row of position 0
    int y0 = 0;     // source row of position 0
    int length = 0; // positions
    int tiles = 0;  // tiles along the strip
};

// Positions [from, to) of a buffer in strip layout take the value in their
// first cols columns.
inline void fillPositions(float* buf, int from, int to, int cols, float v)
{
    for (int i = from; i < to; ++i)
        std::fill_n(buf + size_t(i) * kStripWidth, cols, v);
}

// Calls rows(tile samples, first row, rows) for each tile the rect meets, in
// tile order; the samples point at the rect's left column of the tile's first
// row the rect covers (row stride TileSize), rows count from rect.top.
template <class In, class F>
void forTileRows(const DataChannel& source, const IRect& rect, F&& rows)
{
    DataChannel::TileReadOnly cursor(&source, -1);
    const int tx = rect.left >> TileShift;
    for (int ty = rect.top >> TileShift; ty << TileShift < rect.bottom; ++ty) {
        const int top = std::max(rect.top, ty << TileShift);
        const int bottom = std::min(rect.bottom, (ty + 1) << TileShift);
        cursor.switchTo(ty * source.tilesX() + tx);
        const In* samples = cursor.dataAs<In>() + size_t(top & TileMask) * TileSize + size_t(rect.left & TileMask);
        rows(samples, top - rect.top, bottom - top);
    }
}

// Reads rect of the source into line buffer 0 at offset (row stride 64),
// weighted by alphaIn, and clears the columns up to mPad. rect lies within
// one tile column. Without alphaIn the samples are taken straight from the
// tiles.
template <class In, class T>
void readTileRows(const DataChannel& source, const DataChannel* alphaIn, const IRect& rect, BlurBuffers<T>& buf,
                  size_t offset, int mPad)
{
    float* dst = buf.line[0] + offset;
    const int w = rect.width(), h = rect.height();
    if (!alphaIn) {
        forTileRows<In>(source, rect, [&](const In* samples, int y0, int n) {
            for (int y = 0; y < n; ++y) {
                float* d = dst + size_t(y0 + y) * kStripWidth;
                const In* s = samples + size_t(y) * TileSize;
                if constexpr (std::is_same_v<In, float>)
                    std::memcpy(d, s, size_t(w) * sizeof(float));
                else
                    widenRow<In>(s, nullptr, d, w);
            }
        });
    } else if constexpr (std::is_same_v<In, float>) {
        getData(source, rect, dst, kStripWidth * sizeof(float));
        if (alphaIn) {
            float* alpha = buf.line[1] + offset;
            getData(*alphaIn, rect, alpha, kStripWidth * sizeof(float));
            for (int y = 0; y < h; ++y) {
                float* d = dst + size_t(y) * kStripWidth;
                const float* a = alpha + size_t(y) * kStripWidth;
                for (int x = 0; x < w; ++x)
                    d[x] = weighted(d[x], a[x]);
            }
        }
    } else {
        static_assert(std::is_same_v<In, T>, "integer strips are read through the conversion buffers");
        In* s = buf.conversion[0];
        getData(source, rect, s, kStripWidth * sizeof(In));
        In* alpha = nullptr;
        if (alphaIn) {
            alpha = buf.conversion[1];
            getData(*alphaIn, rect, alpha, kStripWidth * sizeof(In));
        }
        for (int y = 0; y < h; ++y) {
            const size_t row = size_t(y) * kStripWidth;
            widenRow(s + row, alpha ? alpha + row : nullptr, dst + row, w);
        }
    }
    // The vector kernel reads whole groups of four columns.
    if (w < mPad)
        for (int y = 0; y < h; ++y)
            std::fill(dst + size_t(y) * kStripWidth + w, dst + size_t(y) * kStripWidth + mPad, 0.0f);
}

// Classifies the strip's tiles (marked, settled, idle and their values);
// uniformAt(k, x) tells whether strip tile k holds one value, and which.
template <class T, class F>
void classifyTiles(BlurBuffers<T>& buf, const Strip& s, const AxisParams& axis, F&& uniformAt)
{
    bool prevMarked = false;
    bool any = false;
    float lastValue = 0.0f;
    for (int k = 0; k < s.tiles; ++k) {
        float x = 0.0f;
        const bool candidate = uniformAt(k, x);
        // A change of value always leaves an unmarked tile between two runs.
        const bool mark = candidate && (!prevMarked || std::fabs(x - lastValue) <= 1e-6f);
        buf.marked[size_t(k)] = mark ? 1 : 0;
        if (mark) {
            buf.tileValues[size_t(k)] = x;
            lastValue = x;
            any = true;
        }
        prevMarked = mark;
    }

    if (!any) {
        std::fill_n(buf.settled.begin(), s.tiles, uint8_t(0));
        std::fill_n(buf.idle.begin(), s.tiles, uint8_t(0));
        return;
    }
    // Settled: every tile within the reach of all passes holds the value, so
    // the result is that value. Idle: no computed position reads its rows.
    erodeTileBits(buf.settled.data(), buf.marked.data(), s.tiles, axis.totalReachTiles);
    erodeTileBits(buf.idle.data(), buf.settled.data(), s.tiles, axis.reachTiles);
}

// classifyTiles over the source's tiles (weighted by alphaIn).
template <class In, class T>
void classifyStrip(const DataChannel& source, const DataChannel* alphaIn, BlurBuffers<T>& buf, const Strip& s,
                   const AxisParams& axis)
{
    const int tilesX = source.tilesX();
    classifyTiles(buf, s, axis, [&](int k, float& x) {
        const int slot = (s.gy0 + k) * tilesX + s.column;
        bool candidate = false;
        if (!alphaIn) {
            if (source.isTileUniform(slot)) {
                In v{};
                source.tileValue(slot, &v);
                x = float(v);
                candidate = true;
            }
        } else if (alphaIn->isTileUniform(slot)) {
            In a{};
            alphaIn->tileValue(slot, &a);
            if (a == In(0)) {
                candidate = true; // nothing of the tile counts
            } else if (source.isTileUniform(slot)) {
                In v{};
                source.tileValue(slot, &v);
                x = weighted(v, a);
                candidate = true;
            }
        }
        return candidate;
    });
}

// Reads the strip tiles [k0, k1) that have to be computed into line buffer 0
// (settled ones that are read take their value); classifyStrip ran before.
template <class In, class T>
void readStripTiles(const DataChannel& source, const DataChannel* alphaIn, BlurBuffers<T>& buf, const Strip& s,
                    int k0, int k1)
{
    for (int k = k0; k < k1; ++k) {
        const int p0 = k * kStripWidth;
        const int p1 = std::min(p0 + kStripWidth, s.length);
        if (buf.settled[size_t(k)]) {
            if (!buf.idle[size_t(k)])
                fillPositions(buf.line[0], p0, p1, s.mPad, buf.tileValues[size_t(k)]);
        } else {
            readTileRows<In>(source, alphaIn, IRect(s.x0, s.y0 + p0, s.x0 + s.m, s.y0 + p1), buf,
                             size_t(k) * kTileFloats, s.mPad);
        }
    }
}

// Calls row(y, samples) for each row y of rect (which lies within one tile
// of the target), samples pointing at the row's first sample in the tile.
// Every sample of rect is written, so a shared tile is copied only outside
// it; the end-of-write check is the one setData runs.
template <class Out, class F>
void overwriteTileRows(DataChannel& target, const IRect& rect, F&& row)
{
    DataChannel::TileReadWrite cursor(&target, -1, 1);
    const int tileLeft = rect.left & ~TileMask, tileTop = rect.top & ~TileMask;
    cursor.switchToOverwrite((tileTop >> TileShift) * target.tilesX() + (tileLeft >> TileShift),
                             rect.translated(-tileLeft, -tileTop));
    Out* tile = cursor.dataAs<Out>() + size_t(rect.top - tileTop) * TileSize + size_t(rect.left - tileLeft);
    for (int y = 0; y < rect.height(); ++y)
        row(y, tile + size_t(y) * TileSize);
}

// Writes rect of the target from the transposed result (data, row stride
// H), divided by alphaOut where it is given.
template <class Out, class T>
void writeTileRows(DataChannel& target, const DataChannel* alphaOut, const IRect& rect, float* data, float* alphaBuf,
                   int H, BlurBuffers<T>& buf, bool clampToRange)
{
    const int w = rect.width(), h = rect.height();
    if (!alphaOut) {
        overwriteTileRows<Out>(target, rect, [&](int y, Out* o) {
            const float* d = data + size_t(y) * size_t(H);
            if constexpr (std::is_same_v<Out, float>) {
                if (clampToRange)
                    for (int x = 0; x < w; ++x)
                        o[x] = clampUnit(d[x]);
                else
                    std::memcpy(o, d, size_t(w) * sizeof(float));
            } else {
                narrowRow(d, o, w);
            }
        });
        return;
    }
    {
        getData(*alphaOut, rect, alphaBuf, unsigned(size_t(H) * sizeof(float)));
        for (int y = 0; y < h; ++y) {
            float* d = data + size_t(y) * size_t(H);
            const float* a = alphaBuf + size_t(y) * size_t(H);
            for (int x = 0; x < w; ++x)
                if (std::fabs(a[x]) > 1e-6f)
                    d[x] = d[x] / a[x];
        }
    }
    if constexpr (std::is_same_v<Out, float>) {
        if (clampToRange)
            for (int y = 0; y < h; ++y) {
                float* d = data + size_t(y) * size_t(H);
                for (int x = 0; x < w; ++x)
                    d[x] = clampUnit(d[x]);
            }
        setData(target, rect, data, unsigned(size_t(H) * sizeof(float)));
    } else {
        static_assert(std::is_same_v<Out, T>, "integer results are written through the conversion buffers");
        Out* conv = buf.conversion[0];
        for (int y = 0; y < h; ++y)
            narrowRow(data + size_t(y) * size_t(H), conv + size_t(y) * size_t(w), w);
        setData(target, rect, conv, unsigned(size_t(w) * sizeof(Out)));
    }
}

// Writes the strip's result (in the line buffer `result`, each strip tile's
// 64 positions transposed within the tile's own block of 64 x 64 floats, so
// the row stride is 64) into the target tiles it maps to: those of the strip
// tiles [k0, k1). With alphaOut the other line buffer is scratch space.
// ready, when given (no alphaOut, no settled tile), holds the results
// already as target samples in the same layout, and they are copied.
template <class Out, class T>
void writeStrip(DataChannel& target, const DataChannel* alphaOut, BlurBuffers<T>& buf, const Strip& s,
                const IRect& window, const IPoint& offset, int result, bool clampToRange, int k0, int k1,
                const Out* ready = nullptr)
{
    const int H = kStripWidth;
    float* data = buf.line[result];
    float* alphaBuf = buf.line[result ^ 1];
    // The part of the target the strip's result covers.
    const IRect covered(s.y0 - offset.y, s.x0 - offset.x, s.y0 + s.length - offset.y, s.x0 + s.m - offset.x);
    const IRect w = window.intersected(covered);
    if (w.isEmpty())
        return;
    const int shiftX = offset.x >> TileShift;
    const int shiftY = offset.y >> TileShift;
    const int trow = s.column - shiftX;
    for (int k = k0; k < k1; ++k) {
        const int tcol = s.gy0 + k - shiftY;
        if (tcol < 0 || trow < 0 || tcol >= target.tilesX() || trow >= target.tilesY())
            continue;
        const int slot = trow * target.tilesX() + tcol;
        const IRect tileRect = target.validTileRect(slot);
        const IRect part = tileRect.intersected(w);
        if (part.isEmpty())
            continue;
        // Target (u, v) is source (v + offset.x, u + offset.y): column
        // v + offset.x - x0, position u + offset.y - y0 of the result.
        // Column c, position p of the result: in the block of p's strip tile
        // (a part lies in one), row c, element p % 64.
        const int c = part.top + offset.x - s.x0, p = part.left + offset.y - s.y0;
        const size_t base = size_t(p >> TileShift) * kTileFloats + size_t(c) * kStripWidth + size_t(p & TileMask);
        if (buf.settled[size_t(k)]) {
            float v = buf.tileValues[size_t(k)];
            if (alphaOut) {
                if (alphaOut->isTileUniform(slot)) {
                    float a = 0.0f;
                    alphaOut->tileValue(slot, &a);
                    if (std::fabs(a) > 1e-6f)
                        v = v / a;
                } else {
                    for (int y = 0; y < part.height(); ++y)
                        std::fill_n(data + base + size_t(y) * size_t(H), part.width(), v);
                    writeTileRows<Out>(target, alphaOut, part, data + base, alphaBuf + base, H, buf, clampToRange);
                    continue;
                }
            }
            const Out value = convertResult<Out>(v, clampToRange);
            if (w.contains(tileRect))
                target.setTileValue(slot, &value);
            else
                fillRect(target, part, &value);
        } else if (ready) {
            const Out* d = ready + base;
            const size_t bytes = size_t(part.width()) * sizeof(Out);
            overwriteTileRows<Out>(target, part, [&](int y, Out* o) {
                // Whole tile rows inline (a call each would cost more).
                if (part.width() == TileSize)
                    std::memcpy(o, d + size_t(y) * size_t(H), TileSize * sizeof(Out));
                else
                    std::memcpy(o, d + size_t(y) * size_t(H), bytes);
            });
        } else {
            writeTileRows<Out>(target, alphaOut, part, data + base, alphaBuf + base, H, buf, clampToRange);
        }
    }
}

// The processors this process may run on (at least 1): more strip runners
// than that only take turns on the same cores, each with its own buffers.
unsigned int runnableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0; // unknown: the pool's own width
    return unsigned(std::max(CPU_COUNT(&set), 1));
}

bool sameSize(const DataChannel& a, const DataChannel& b)
{
    return a.width() == b.width() && a.height() == b.height();
}

bool inside(const IRect& r, const IRect& outer)
{
    return r.isEmpty() || outer.contains(r);
}

} // namespace

// ---- Parameters -----------------------------------------------------------------

GaussBoxParams::AxisParams GaussBoxParams::axis(int passes, float sigma)
{
    const int n = std::max(passes, 1);
    const float s = sanitizeSigma(sigma);
    // Box width w of n passes with variance s^2; h is the even width between
    // the odd widths h - 1 and h + 1 that bracket w, mixed so that the
    // variance matches exactly.
    const float q = 12.0f * s * s / float(n) + 1.0f;
    const float w = std::sqrt(q);
    const int t = int(w);
    const int h = (t % 2 == 0) ? t : t + 1;
    const int r = h / 2;
    const float above = float(int64_t(h + 1) * (h + 1));
    const float below = float(int64_t(h - 1) * (h - 1));
    const float alpha = (above - q) / (above - below);

    AxisParams p;
    p.radius = r;
    p.passes = n;
    p.innerDelta = alpha / float(h - 1);
    p.outerWeight = (1.0f - alpha) / float(h + 1);
    p.innerWeight = p.innerDelta + p.outerWeight;
    p.reachTiles = h / 128 + 1;
    p.totalReachTiles = clampToInt(int64_t(n) * r / 64 + 1);
    p.noBlur = std::fabs(s) <= 1e-6f;
    return p;
}

void GaussBoxParams::init(int passes, float sigmaX, float sigmaY)
{
    x = axis(passes, sigmaX);
    y = axis(passes, sigmaY);
}

// ---- Buffers --------------------------------------------------------------------

template <class T>
void BlurBuffers<T>::AlignedFree::operator()(void* p) const noexcept
{
    std::free(p);
}

template <class T>
typename BlurBuffers<T>::Block BlurBuffers<T>::allocate(size_t bytes)
{
    // Whole cache lines: no 32-byte load of a row straddles two.
    bytes = (bytes + 63) & ~size_t(63);
    void* p = std::aligned_alloc(64, bytes);
    if (!p)
        throw std::bad_alloc();
    return Block(p);
}

template <class T>
BlurBuffers<T>::BlurBuffers(const ISize& clipSize, const IRect& tileRange)
    : clipSize_(clipSize), tileRange_(tileRange)
{
    lineLength_ = roundUp4(std::max({clipSize.width, clipSize.height, 1}));
    // Whole 64 x 64 blocks: the last box pass fills each strip tile's block.
    const size_t elements = size_t(kStripWidth) * ((size_t(lineLength_) + TileMask) & ~size_t(TileMask));
    for (int i = 0; i < 2; ++i) {
        // The box passes load rows of one buffer while they store rows of
        // the other: buffers at the same offset within a page would make
        // those loads wait on unrelated stores (4 KB aliasing).
        blocks_[i] = allocate((elements + kLineSkew) * sizeof(float));
        line[i] = static_cast<float*>(blocks_[i].get()) + (i ? kLineSkew : 0);
    }
    if constexpr (!std::is_same_v<T, float>) {
        for (int i = 0; i < 2; ++i) {
            blocks_[2 + i] = allocate(elements * sizeof(T));
            conversion[i] = static_cast<T*>(blocks_[2 + i].get());
        }
    }
    blocks_[4] = allocate(size_t(kPipelinedPasses) * kStripWidth * sizeof(float));
    accumulators = static_cast<float*>(blocks_[4].get());
    reserveTiles(std::max({tileRange.width(), tileRange.height(), 1}));
}

template <class T>
BlurBuffers<T>::~BlurBuffers() = default;

template <class T>
void BlurBuffers<T>::reserveTiles(int n)
{
    if (n <= 0 || size_t(n) <= marked.size())
        return;
    marked.resize(size_t(n));
    settled.resize(size_t(n));
    idle.resize(size_t(n));
    tileValues.resize(size_t(n));
}

// ---- Areas ----------------------------------------------------------------------

IRect blurSourceArea(const GaussBoxParams& params, const IRect& outputRect, const IRect& clip)
{
    const int64_t gx = int64_t(params.x.passes) * params.x.radius;
    const int64_t gy = int64_t(params.y.passes) * params.y.radius;
    const IRect grown(clampToInt(outputRect.left - gx), clampToInt(outputRect.top - gy),
                      clampToInt(outputRect.right + gx), clampToInt(outputRect.bottom + gy));
    return grown.intersected(clip);
}

IRect blurTileRange(const IRect& area)
{
    const int x0 = area.left >> TileShift;
    const int y0 = area.top >> TileShift;
    const int x1 = int((int64_t(area.right) + TileMask) >> TileShift);
    const int y1 = int((int64_t(area.bottom) + TileMask) >> TileShift);
    return IRect(x0, y0, std::max(x1, x0 + 1), std::max(y1, y0 + 1));
}

ISize blurWorkSize(const IRect& tileRange, const IRect& clip)
{
    const IRect aligned(clampToInt(int64_t(tileRange.left) * TileSize), clampToInt(int64_t(tileRange.top) * TileSize),
                        clampToInt(int64_t(tileRange.right) * TileSize),
                        clampToInt(int64_t(tileRange.bottom) * TileSize));
    const IRect a = aligned.intersected(clip);
    if (a.isEmpty())
        return ISize(0, 0);
    return ISize(a.height(), a.width());
}

// ---- Passes ---------------------------------------------------------------------

namespace {

std::atomic<bool> g_passByPass{false};

} // namespace

void Testing::passByPass(bool on)
{
    g_passByPass.store(on, std::memory_order_relaxed);
}

namespace {

struct FreeFloats {
    void operator()(float* p) const noexcept { std::free(p); }
};
using FloatBlock = std::unique_ptr<float, FreeFloats>;

// n floats set to 0, starting on a cache line. The streamed passes' rows
// of 16 floats (and each group's share, a whole number of such rows) then
// never straddle two lines; from the heap's 16-byte alignment (a large
// block comes straight from the system, 16 bytes past a page) every other
// 256-bit access of the passes would, at twice the cost of one inside a line.
FloatBlock zeroedFloats(size_t n)
{
    const size_t bytes = (std::max<size_t>(n, 1) * sizeof(float) + 63) & ~size_t(63);
    FloatBlock b(static_cast<float*>(std::aligned_alloc(64, bytes)));
    if (!b)
        throw std::bad_alloc();
    std::memset(b.get(), 0, bytes);
    return b;
}

// The direct work of the last blur, kept for the next one: a block this
// large comes straight from the system, and every call would otherwise
// fault in and clear all of its pages anew (the work channel's tiles, being
// small, came back from the heap). One block is kept, up to kKeptWorkBytes
// (the work of a 32-megapixel channel): larger blurs are rare enough that
// holding their memory for good would cost more than their faults.
constexpr size_t kKeptWorkBytes = size_t(128) << 20;
std::mutex g_keptWorkMutex;
FloatBlock g_keptWork;
size_t g_keptWorkBytes = 0;

FloatBlock takeWork(size_t bytes)
{
    {
        const std::lock_guard<std::mutex> lock(g_keptWorkMutex);
        if (g_keptWork && g_keptWorkBytes >= bytes) {
            g_keptWorkBytes = 0;
            return std::move(g_keptWork);
        }
    }
    FloatBlock b(static_cast<float*>(std::aligned_alloc(64, bytes)));
    if (!b)
        throw std::bad_alloc();
    return b;
}

void keepWork(FloatBlock b, size_t bytes)
{
    if (!b || bytes > kKeptWorkBytes)
        return;
    FloatBlock dropped;
    const std::lock_guard<std::mutex> lock(g_keptWorkMutex);
    if (bytes > g_keptWorkBytes) {
        dropped = std::move(g_keptWork); // freed after the lock is released
        g_keptWork = std::move(b);
        g_keptWorkBytes = bytes;
    }
}

// The result of the first pass kept as the second pass's own line buffers
// rather than in a float channel, so that neither pass copies it: strip q of
// the second pass (tile row q of the source area) starts at
// data + q * stripFloats in the strip layout (position p, column k at
// 64 p + k), where the first pass's last box pass stores it transposed, and
// the second pass runs its box passes in place there. uniform and values
// record for strip q, tile t (index q * blocks + t) what the float channel's
// end-of-write check would have found: whether the block's valid part holds
// one value bit for bit, and which; the second pass classifies its tiles from
// them as it would over the channel.
struct DirectWork {
    // held: the strips kept at once (strip q lives in place q % held); all
    // of them by default.
    DirectWork(int strips, int tiles, int held = 0)
        : stripFloats(size_t(tiles) * kTileFloats), held(held > 0 ? held : std::max(strips, 1)),
          bytes(((std::max<size_t>(stripFloats * size_t(this->held), 1) * sizeof(float)) + 63) & ~size_t(63)),
          data(takeWork(bytes)), blocks(tiles), uniform(size_t(strips) * size_t(tiles), 0), values(uniform.size(), 0.0f)
    {
    }
    ~DirectWork() { keepWork(std::move(data), bytes); }
    DirectWork(const DirectWork&) = delete;
    DirectWork& operator=(const DirectWork&) = delete;

    float* strip(int q) const { return data.get() + size_t(q % held) * stripFloats; }

    size_t stripFloats = 0;
    int held = 1;
    size_t bytes = 0;
    FloatBlock data;
    int blocks = 0;
    std::vector<uint8_t> uniform;
    std::vector<float> values;
};

// How a pass meets a DirectWork: not at all, as the first pass that fills
// it (the target channel is not used), or as the second pass that reads it
// (the source channel gives only its type and size).
enum class Direct { None, Fill, Read };

// Whether the valid part (rows positions, cols columns) of a block of 64 x
// 64 floats holds one value, compared bit for bit as the channel's
// end-of-write check compares the tile's.
bool blockUniform(const float* block, int rows, int cols)
{
    for (int y = 0; y < rows; ++y) {
        const float* row = block + size_t(y) * kStripWidth;
        if (y > 0 && std::memcmp(row, block, sizeof(float)) != 0)
            return false;
        if (cols > 1 && std::memcmp(row + 1, row, sizeof(float) * size_t(cols - 1)) != 0)
            return false;
    }
    return true;
}

// blurPass; keepOrder runs the strips one after another when a progress is
// given, so that a cancel leaves exactly the strips counted so far written.
template <class In, class Out, class T>
void stripPass(const DataChannel& source, DataChannel& target, const DataChannel* alphaIn,
               const DataChannel* alphaOut, const AxisParams& axis, BlurBuffers<T>& buffers, const IRect& region,
               const IRect& bounds, const IRect& window, const IPoint& offset, ProgressData* progress,
               bool clampToRange, bool keepOrder, DirectWork* direct = nullptr, Direct mode = Direct::None)
{
    if (!direct)
        mode = Direct::None;
    if ((mode == Direct::None && (source.type() != channelTypeOf<In>() || target.type() != channelTypeOf<Out>())) ||
        (mode == Direct::Fill && (source.type() != channelTypeOf<In>() || !std::is_same_v<Out, float> || alphaOut ||
                                  progress)) ||
        (mode == Direct::Read && (!std::is_same_v<In, float> || target.type() != channelTypeOf<Out>() || alphaIn ||
                                  progress)))
        invalid("blurPass: channel types do not match the pass");
    if (alphaIn && (alphaIn->type() != channelTypeOf<In>() || !sameSize(*alphaIn, source)))
        invalid("blurPass: alphaIn must have the source's type and size");
    if (alphaOut && (alphaOut->type() != ChannelType_Float || !sameSize(*alphaOut, target)))
        invalid("blurPass: alphaOut must be a float channel of the target's size");
    if ((offset.x & TileMask) || (offset.y & TileMask) || (bounds.left & TileMask) || (bounds.top & TileMask))
        invalid("blurPass: offsets and the bounds' origin must lie on tile boundaries");
    if ((mode != Direct::Read && !inside(bounds, channelRect(source))) || !inside(region, bounds))
        invalid("blurPass: region must lie inside bounds, bounds inside the source");

    ProgressStage stage(progress);
    const IRect range = blurTileRange(region);
    const int strips = range.width();
    const int tiles = range.height();
    const int passes = std::max(axis.passes, 1);
    if (progress) {
        if (isCancelled(progress))
            return;
        progress->setTotal(clampToInt(int64_t(strips) * tiles * passes));
    }
    if (region.isEmpty())
        return;

    // The strip's length (raised to a multiple of 4) must fit the buffers.
    if (roundUp4(bounds.height()) > buffers.lineLength())
        invalid("blurPass: the buffers are too small for the bounds");
    buffers.reserveTiles(tiles);
    const BoxRowsKernel kernel = boxBlurRowsKernel();
    const int result = passes & 1;
    // Short radii run the box passes tile by tile (see runStrip).
    const bool pipelined = passes <= kPipelinedPasses && axis.radius + 1 < kStripWidth &&
                           !g_passByPass.load(std::memory_order_relaxed);
    // Without a progress nothing abandons a strip once it started, and
    // without alphaOut the write needs no scratch space: each strip tile is
    // written as soon as its last pass is done.
    const bool streamWrites = !progress && !alphaOut;

    // Filters strip column c with the buffers b and writes it out. afterTile
    // runs after every tile of every box pass; false abandons the strip
    // before anything of it is written.
    auto runStrip = [&](int c, BlurBuffers<T>& b, auto&& afterTile) {
        Strip s;
        s.column = c;
        s.x0 = std::max(c * kStripWidth, bounds.left);
        s.m = std::min(c * kStripWidth + kStripWidth, bounds.right) - s.x0;
        s.mPad = roundUp4(s.m);
        s.gy0 = range.top;
        s.y0 = range.top * kStripWidth;
        s.length = std::min(range.bottom * kStripWidth, bounds.bottom) - s.y0;
        s.tiles = tiles;

        if (mode == Direct::Read) {
            const size_t first = size_t(c) * size_t(direct->blocks);
            classifyTiles(b, s, axis, [&](int k, float& x) {
                if (!direct->uniform[first + size_t(k)])
                    return false;
                x = direct->values[first + size_t(k)];
                return true;
            });
        } else {
            classifyStrip<In>(source, alphaIn, b, s, axis);
        }
        // Reading the direct work, the strip's box passes run in its place.
        float* const ownLine = b.line[0];
        struct Restore {
            float*& line;
            float* own;
            ~Restore() { line = own; }
        } restore{b.line[0], ownLine};
        if (mode == Direct::Read)
            b.line[0] = direct->strip(c);
        auto readTiles = [&](int k0, int k1) {
            if (mode != Direct::Read)
                readStripTiles<In>(source, alphaIn, b, s, k0, k1);
        };
        // The strip's results for tiles [k0, k1) go out.
        auto writeTiles = [&](int k0, int k1) {
            if (mode != Direct::Fill) {
                writeStrip<Out>(target, alphaOut, b, s, window, offset, result, clampToRange, k0, k1);
                return;
            }
            // Block k of the second pass's strip t (its tile row k, strip
            // tile t) holds this strip's tile k; settled tiles were not
            // computed and take their value.
            const int t = c - range.left;
            for (int k = k0; k < k1; ++k) {
                float* block = direct->strip(k) + size_t(t) * kTileFloats;
                const size_t at = size_t(k) * size_t(direct->blocks) + size_t(t);
                if (b.settled[size_t(k)]) {
                    std::fill_n(block, kTileFloats, b.tileValues[size_t(k)]);
                    direct->uniform[at] = 1;
                    direct->values[at] = b.tileValues[size_t(k)];
                    continue;
                }
                const bool one = blockUniform(block, s.m, std::min(kStripWidth, s.length - k * kStripWidth));
                direct->uniform[at] = one ? 1 : 0;
                direct->values[at] = one ? block[0] : 0.0f;
            }
        };

        // Box pass j over strip tile k, with pass j's own running sums.
        bool started[kPipelinedPasses] = {};
        auto boxTile = [&](int j, int k, float* acc, bool& begun) {
            const float* in = b.line[j & 1];
            float* out = b.line[(j & 1) ^ 1];
            const bool last = j == passes - 1;
            if (b.settled[size_t(k)]) {
                if (!last && !b.idle[size_t(k)])
                    fillPositions(out, k * kStripWidth, std::min(k * kStripWidth + kStripWidth, s.length), s.mPad,
                                  b.tileValues[size_t(k)]);
                return;
            }
            // Started once per box pass: across settled tiles the sums carry
            // on, since a settled tile's reach holds one value on either
            // side. The last pass writes tile k's positions transposed into
            // the tile's own block: column j, position i at
            // 4096 k + 64 j + i - 64 k (a compact 16 KB, not 64 rows a whole
            // strip apart).
            float* o = out;
            if (last)
                o = mode == Direct::Fill ? direct->strip(k) + size_t(c - range.left) * kTileFloats -
                                               size_t(k) * kStripWidth
                                         : out + size_t(k) * (kTileFloats - kStripWidth);
            kernel(in, o, acc, axis, k, s.length, s.m, !begun, last, kStripWidth);
            begun = true;
        };

        if (!pipelined) {
            readTiles(0, tiles);
            for (int j = 0; j < passes; ++j) {
                bool begun = false;
                for (int k = 0; k < tiles; ++k) {
                    boxTile(j, k, b.accumulators, begun);
                    if (!afterTile())
                        return false;
                }
            }
            writeTiles(0, tiles);
            return true;
        }

        // The passes follow each other one tile apart, so a strip tile goes
        // through all of them while it is still in the cache. Pass j reads
        // positions up to r + 1 < 64 either side of its tile: the tile ahead,
        // which pass j - 1 finished in this step, and the tile behind, which
        // pass j + 1 overwrites in its buffer only after pass j is done with
        // it. Each position gets exactly the operations of the pass-by-pass
        // order.
        int read = 0; // strip tiles [0, read) are in line buffer 0
        for (int step = 0; step < tiles + passes - 1; ++step) {
            const int want = std::min(step + 2, tiles);
            if (want > read) {
                readTiles(read, want);
                read = want;
            }
            for (int j = std::max(0, step - tiles + 1); j < passes && j <= step; ++j) {
                const int k = step - j;
                boxTile(j, k, b.accumulators + size_t(j) * kStripWidth, started[j]);
                if (!afterTile())
                    return false;
                if (j == passes - 1 && streamWrites)
                    writeTiles(k, k + 1);
            }
        }
        if (!streamWrites)
            writeTiles(0, tiles);
        return true;
    };

    // Each strip reads its own source columns and writes its own target tile
    // rows through buffers of its own, so the strips may run in any order
    // and at once on the worker pool; the result does not depend on it.
    // With a progress the steps are still counted on this thread, in order,
    // and a cancel is seen after every tile; a pass that must keep its
    // order with a progress runs on this thread alone.
    const bool ordered = progress && keepOrder;
    if (ordered || range.width() == 1) {
        for (int c = range.left; c < range.right; ++c) {
            const bool finished = runStrip(c, buffers, [&] {
                if (!progress)
                    return true;
                if (isCancelled(progress))
                    return false;
                progress->step();
                return true;
            });
            if (!finished)
                return;
        }
        return;
    }

    std::atomic<int> nextStrip{range.left};
    std::atomic<int> pendingSteps{0};
    std::atomic<bool> stop{false};
    // Counts the steps the pool's threads have made; false once cancelled.
    auto forwardSteps = [&] {
        for (int n = pendingSteps.exchange(0); n > 0; --n) {
            if (isCancelled(progress)) {
                stop.store(true);
                return false;
            }
            progress->step();
        }
        return true;
    };
    MT::parallelFor(unsigned(range.left), unsigned(range.right), [&](unsigned int, unsigned int last) {
        // The chunk that ends the range runs on the calling thread: it uses
        // the caller's buffers and counts the progress.
        const bool caller = last == unsigned(range.right);
        std::unique_ptr<BlurBuffers<T>> own;
        if (!caller) {
            own = std::make_unique<BlurBuffers<T>>(buffers.clipSize(), buffers.tileRange());
            own->reserveTiles(tiles);
        }
        BlurBuffers<T>& b = caller ? buffers : *own;
        for (int c = nextStrip.fetch_add(1); c < range.right && !stop.load(std::memory_order_relaxed);
             c = nextStrip.fetch_add(1)) {
            const bool finished = runStrip(c, b, [&] {
                if (!progress)
                    return !stop.load(std::memory_order_relaxed);
                if (stop.load(std::memory_order_relaxed) || isCancelled(progress))
                    return false;
                pendingSteps.fetch_add(1);
                return !caller || forwardSteps();
            });
            if (!finished) {
                stop.store(true);
                return;
            }
        }
    }, 1, runnableCpus());
    if (progress && !stop.load())
        forwardSteps();
}

// Whether streamBlur gives what the two strip passes give: on one thread
// (the strips would otherwise run side by side), with no uniform source
// tile in the area (every strip's running sums then start at its first
// position and run down all of it, so all strips can run as one row), radii
// whose rows fit a small ring, and a vector form of the row kernels.
template <class T>
bool canStream(const DataChannel& src, const GaussBoxParams& params, const IRect& range)
{
    if (MT::hardwareThreads() > 1 && runnableCpus() > 1)
        return false;
    if (params.y.radius + 1 >= kStripWidth || params.y.passes < 1 || params.y.passes > kStreamPasses)
        return false;
    if (params.y.radius <= kStreamColumnsRadius && !streamColumnsKernel<T>())
        return false;
    for (int ty = range.top; ty < range.bottom; ++ty)
        for (int tx = range.left; tx < range.right; ++tx)
            if (src.isTileUniform(ty * src.tilesX() + tx))
                return false;
    return true;
}

// Four rows of n floats into a strip of the second pass: row u, column x
// goes to dst[64 x + u] (a 4 x 4 transposition per four columns).
void storeFourTransposed(const float* const (&rows)[4], float* dst, int n)
{
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128 v0 = _mm_loadu_ps(rows[0] + x), v1 = _mm_loadu_ps(rows[1] + x);
        __m128 v2 = _mm_loadu_ps(rows[2] + x), v3 = _mm_loadu_ps(rows[3] + x);
        _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
        float* d = dst + size_t(x) * kStripWidth;
        _mm_storeu_ps(d, v0);
        _mm_storeu_ps(d + kStripWidth, v1);
        _mm_storeu_ps(d + 2 * kStripWidth, v2);
        _mm_storeu_ps(d + 3 * kStripWidth, v3);
    }
    for (; x < n; ++x)
        for (int u = 0; u < 4; ++u)
            dst[size_t(x) * kStripWidth + size_t(u)] = rows[u][x];
}


// streamBlur for radii whose rows reach far (see kStreamColumnsRadius): the
// first pass (along y) runs across whole rows of the area, row after
// row, its box passes one behind the other in rings of rows, and leaves its
// last pass four rows at a time in the second pass's strip of the current
// tile row (DirectWork holding one strip); as soon as a tile row is done the
// second pass runs over that strip. Each sample goes through the operations
// of the strip passes in their order (boxAcross, initAcross), so the result
// is the same bit for bit; canStream tells when it applies.
// The area a streamed blur covers: source rows oy .. oy + length - 1 (the
// positions of the first pass) and columns ox .. ox + width - 1, and the
// first pass's box passes, each lag rows behind its input.
struct StreamArea {
    StreamArea(const AxisParams& axis, const IRect& range, const IRect& clip)
        : passes(std::max(axis.passes, 1)), ox(range.left * TileSize), oy(range.top * TileSize),
          length(std::min(range.bottom * TileSize, clip.bottom) - oy),
          width(std::min(range.right * TileSize, clip.right) - ox), lag(axis.radius + 1)
    {
    }
    int passes, ox, oy, length, width, lag;
};

template <class T>
void streamBlurAcross(const DataChannel& src, DataChannel& dst, const GaussBoxParams& params,
                      BlurBuffers<T>& buffers, const IRect& range, const IRect& clip, const IRect& out,
                      bool clampToRange)
{
    const AxisParams& axis = params.y;
    const StreamArea area(axis, range, clip);
    const int r = axis.radius, passes = area.passes, ox = area.ox, oy = area.oy;
    const int length = area.length, width = area.width, last = area.length - 1, lag = area.lag;
    int ring = 8;
    while (ring < 2 * r + 4)
        ring *= 2;
    const size_t rowFloats = (size_t(width) + 15) & ~size_t(15);
    // rings[0]: the source rows; rings[j]: pass j - 1's rows; then the
    // running sums of every pass and the last pass's four rows.
    const FloatBlock store = zeroedFloats(rowFloats * (size_t(ring) * size_t(passes) + size_t(passes) + 4));
    auto ringRow = [&](int j, int p) { return store.get() + (size_t(j) * size_t(ring) + size_t(p & (ring - 1))) * rowFloats; };
    float* sums = store.get() + size_t(ring) * size_t(passes) * rowFloats;
    float* four = sums + size_t(passes) * rowFloats;

    DirectWork direct(range.height(), range.width(), 1);
    const IRect workWindow(0, 0, length, width);
    const int columns = range.width();
    // The tiles of the current tile row, and of the next one: a row takes
    // one cache line from each tile of its tile row, more lines at once
    // than the processor's prefetchers follow, so the rows two ahead are
    // asked for while the current one is widened.
    std::vector<DataChannel::TileReadOnly> cursors, ahead;
    cursors.reserve(size_t(columns));
    ahead.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        cursors.emplace_back(&src, -1);
        ahead.emplace_back(&src, -1);
    }
    constexpr int kPrefetchRows = 2;

    auto clampRow = [last](int p) { return p < 0 ? 0 : (p > last ? last : p); };
    // The strip of tile row q is complete: its blocks' uniformity, then the
    // second pass over it.
    auto finishStrip = [&](int q) {
        float* strip = direct.strip(q);
        const int cols = std::min(kStripWidth, length - q * kStripWidth);
        for (int t = 0; t < columns; ++t) {
            const float* block = strip + size_t(t) * kTileFloats;
            const bool one = blockUniform(block, std::min(kStripWidth, width - t * kStripWidth), cols);
            const size_t at = size_t(q) * size_t(direct.blocks) + size_t(t);
            direct.uniform[at] = one ? 1 : 0;
            direct.values[at] = one ? block[0] : 0.0f;
        }
        const IRect region(std::max(out.top - oy, q * kStripWidth), 0,
                           std::min(out.bottom - oy, q * kStripWidth + kStripWidth), width);
        if (!region.isEmpty())
            stripPass<float, T, T>(src, dst, nullptr, nullptr, params.x, buffers, region, workWindow, out,
                                   IPoint(-oy, -ox), nullptr, clampToRange, true, &direct, Direct::Read);
    };

    // Steps [s0, s1) (source row `step` in, each pass one lag further
    // back) over the tile columns [c0, c1): the columns are independent, so
    // a band of steps runs block after block of columns, each block's rows
    // staying in the cache from one step to the next.
    const BoxAcrossKernel across = boxAcrossKernel();
    auto runSteps = [&](int s0, int s1, int c0, int c1) {
        const int col0 = c0 * kStripWidth;
        const int n = std::min(c1 * kStripWidth, width) - col0;
        const float* initRows[kStripWidth];
        for (int step = s0; step < s1; ++step) {
            if (step <= last) {
                // Source row `step`, widened from the tiles of its tile row.
                const int y = oy + step;
                float* row = ringRow(0, step);
                const int py = y + kPrefetchRows;
                const bool nextTileRow = (py >> TileShift) != (y >> TileShift);
                const bool prefetch = step + kPrefetchRows <= last;
                for (int c = c0; c < c1; ++c) {
                    if ((step & TileMask) == 0) {
                        cursors[size_t(c)].switchTo((y >> TileShift) * src.tilesX() + range.left + c);
                        if (step + kStripWidth <= last)
                            ahead[size_t(c)].switchTo(((y >> TileShift) + 1) * src.tilesX() + range.left + c);
                    }
                    if (prefetch) {
                        const T* p = (nextTileRow ? ahead : cursors)[size_t(c)].template dataAs<T>();
                        const char* line = reinterpret_cast<const char*>(p + size_t(py & TileMask) * TileSize);
                        for (size_t l = 0; l < sizeof(T); ++l)
                            _mm_prefetch(line + 64 * l, _MM_HINT_T0);
                    }
                    const T* s = cursors[size_t(c)].template dataAs<T>() + size_t(y & TileMask) * TileSize;
                    const int m = std::min(kStripWidth, width - c * kStripWidth);
                    if constexpr (std::is_same_v<T, float>)
                        std::memcpy(row + c * kStripWidth, s, size_t(m) * sizeof(float));
                    else
                        widenRow<T>(s, nullptr, row + c * kStripWidth, m);
                }
            }
            for (int j = 0; j < passes; ++j) {
                const int i = step - (j + 1) * lag;
                if (i < 0 || i > last)
                    continue;
                float* acc = sums + size_t(j) * rowFloats + col0;
                if (i == 0) {
                    for (int u = 0; u < r; ++u)
                        initRows[u] = ringRow(j, clampRow(u)) + col0;
                    initAcross(initRows, acc, n, axis);
                }
                const bool final = j == passes - 1;
                float* o = (final ? four + size_t(i & 3) * rowFloats : ringRow(j + 1, i)) + col0;
                across(ringRow(j, clampRow(i + r - 1)) + col0, ringRow(j, clampRow(i - r)) + col0,
                          ringRow(j, clampRow(i + r)) + col0, ringRow(j, clampRow(i - r - 1)) + col0, acc, o, n,
                          axis);
                if (!final || ((i & 3) != 3 && i != last))
                    continue;
                // Four rows (the last group repeats its last row) into the strip.
                const int g = i & ~3;
                const float* rows[4];
                for (int u = 0; u < 4; ++u)
                    rows[u] = four + size_t(std::min(g + u, i) & 3) * rowFloats + col0;
                storeFourTransposed(rows, direct.strip(g >> TileShift) + size_t(col0) * kStripWidth + (g & TileMask),
                                    n);
            }
        }
    };

    // A band ends with the step at which the last pass finishes a tile row.
    constexpr int kBlockTiles = 4;
    int begin = 0;
    for (int q = 0; q * kStripWidth <= last; ++q) {
        const int end = std::min(q * kStripWidth + TileMask, last) + passes * lag + 1;
        for (int c0 = 0; c0 < columns; c0 += kBlockTiles)
            runSteps(begin, end, c0, std::min(c0 + kBlockTiles, columns));
        finishStrip(q);
        begin = end;
    }
}


// The two passes of blurPasses on one thread, with the work in the cache:
// the first pass (along y) runs down groups of sixteen columns
// (streamColumns), a band of rows at a time, its box passes one behind the
// other in rings of rows, and leaves its last pass in the second pass's
// strip of the current tile row (DirectWork holding one strip); as soon as
// a tile row is done the second pass runs over that strip. Each sample goes
// through the operations of the strip passes in their order (those of
// boxAcross and initAcross), so the result is the same bit for bit;
// canStream tells when it applies.
template <class T>
void streamBlur(const DataChannel& src, DataChannel& dst, const GaussBoxParams& params, BlurBuffers<T>& buffers,
                const IRect& range, const IRect& clip, const IRect& out, bool clampToRange)
{
    if (params.y.radius > kStreamColumnsRadius) {
        streamBlurAcross<T>(src, dst, params, buffers, range, clip, out, clampToRange);
        return;
    }
    const AxisParams& axis = params.y;
    const StreamArea area(axis, range, clip);
    const int r = axis.radius, passes = area.passes, ox = area.ox, oy = area.oy;
    const int length = area.length, width = area.width, last = area.length - 1, lag = area.lag;
    const AxisParams& xAxis = params.x;
    const int xPasses = std::max(xAxis.passes, 1);
    const int xLag = xAxis.radius + 1;
    const int xDelay = xPasses * xLag; // steps from a position's source row to its result
    const StreamColumnsKernel<float> rowsKernel = streamColumnsKernel<float>();
    const bool streamX = rowsKernel && xPasses <= kStreamPasses && xAxis.radius <= kStreamColumnsRadius;
    // Each group of sixteen columns keeps the rows its taps still reach and
    // its running sums between calls; the calls run in a scratch shared by
    // all groups, and by the second pass's groups below (the passes take
    // turns and no call leaves anything in it): one scratch that stays in
    // the first level of the cache, where two would not both fit.
    const size_t historyFloats = streamHistoryFloats(r);
    const size_t groups = (size_t(width) + 15) / 16;
    const int scratchRows = 2 * kStripWidth + passes * lag + 1 + 2 * r + 2;
    const int rowsScratchRows = streamX ? kStripWidth + xDelay + 2 * xAxis.radius + 2 : 0;
    const size_t scratchFloats = std::max(size_t(16) * size_t(scratchRows) * size_t(passes + 1),
                                          size_t(16) * size_t(rowsScratchRows) * size_t(xPasses + 1));
    const FloatBlock store = zeroedFloats(groups * historyFloats + scratchFloats);
    float* const scratch = store.get() + groups * historyFloats;

    DirectWork direct(range.height(), range.width(), 1);
    const IRect workWindow(0, 0, length, width);
    const int columns = range.width();
    // The source tiles of the tile rows a band reads (it runs up to
    // passes x lag rows beyond its tile row): tile row e in place e % held.
    const int lastRow = last >> TileShift;
    const int held = (passes * lag + 1 + TileMask) / kStripWidth + 2;
    std::vector<DataChannel::TileReadOnly> cursors;
    cursors.reserve(size_t(held) * size_t(columns));
    for (size_t i = 0; i < size_t(held) * size_t(columns); ++i)
        cursors.emplace_back(&src, -1);
    auto cursor = [&](int e, int t) -> DataChannel::TileReadOnly& {
        return cursors[size_t(e % held) * size_t(columns) + size_t(t)];
    };
    int switched = -1; // tile rows 0 .. switched are (or were) in place
    const StreamColumnsKernel<T> kernel = streamColumnsKernel<T>();

    // The second pass over a strip without uniform blocks (every position
    // then goes through the running sums from position 0 on, as the strip
    // pass computes them when no tile is settled) runs down the strip as the
    // first pass runs down the rows: groups of sixteen of its columns, all
    // its box passes one behind the other, the last one into the result
    // blocks that writeStrip takes. Where the passes lag more than a tile
    // behind one another the strip pass runs instead.
    // The strip's four groups keep the rows their taps still reach and their
    // running sums between tiles, and run each tile in the first pass's
    // scratch, as its groups do: it stays in the first level of the cache
    // from group to group, where rows of their own (a fresh row every step)
    // would come from the next level.
    const size_t xHistoryFloats = streamHistoryFloats(xAxis.radius);
    const FloatBlock rowsHistory = zeroedFloats(streamX ? size_t(kStripWidth / 16) * xHistoryFloats : 0);
    // Tile t of strip q (see above); the tiles of a strip go in order.
    auto streamRows = [&](int q, const float* strip, int cols, int t) {
        Strip s;
        s.column = q;
        s.x0 = q * kStripWidth;
        s.m = cols;
        s.mPad = roundUp4(cols);
        s.gy0 = 0;
        s.y0 = 0;
        s.length = width;
        s.tiles = columns;
        buffers.reserveTiles(columns);
        std::fill_n(buffers.settled.begin(), columns, uint8_t(0));
        const int xLast = width - 1;
        float* result = buffers.line[1];
        // 8-bit results leave the last pass as samples (see
        // StreamColumns::bytes): each call's positions are a tile's.
        T* const ready = std::is_same_v<T, uint8_t> ? buffers.conversion[1] : nullptr;
        // The steps that bring positions 64 t .. 64 t + 63 out of the last pass.
        const int s0 = t == 0 ? 0 : t * kStripWidth + xDelay;
        const int s1 = std::min((t + 1) * kStripWidth + xDelay, xLast + xDelay + 1);
        const int e = s0 >> TileShift;
        const int n = std::min(e + 1, columns - 1);
        // A whole target tile inside the output takes the 8-bit samples
        // straight from the last pass. Its lines are asked for in the cache
        // first: they are seldom there, and the stores would wait for them.
        DataChannel::TileReadWrite whole(&dst, -1, 1);
        uint8_t* into = nullptr;
        if constexpr (std::is_same_v<T, uint8_t>) {
            const int tx = t + (ox >> TileShift), ty = q + (oy >> TileShift);
            if (tx < dst.tilesX() && ty < dst.tilesY()) {
                const int slot = ty * dst.tilesX() + tx;
                const IRect tileRect = dst.validTileRect(slot);
                if (tileRect.width() == TileSize && tileRect.height() == TileSize && out.contains(tileRect)) {
                    whole.switchToOverwrite(slot, IRect(0, 0, TileSize, TileSize));
                    into = whole.dataAs<uint8_t>();
                    for (int y = 0; y < TileSize; ++y)
                        _mm_prefetch(reinterpret_cast<const char*>(into + size_t(y) * TileSize), _MM_HINT_T0);
                }
            }
        }
        for (int k = 0; k < cols; k += 16) {
            StreamColumns<float> g;
            g.source = strip + size_t(e) * kTileFloats + k;
            g.next = strip + size_t(n) * kTileFloats + k;
            g.split = (e + 1) * kStripWidth;
            g.ahead = g.source;
            g.aheadNext = g.next;
            g.oy = 0;
            g.last = xLast;
            g.history = rowsHistory.get() + size_t(k / 16) * xHistoryFloats;
            g.scratch = scratch;
            g.strip = result + size_t(t) * kTileFloats + size_t(k) * kStripWidth;
            if constexpr (std::is_same_v<T, uint8_t>)
                g.bytes = into ? into + size_t(k) * TileSize
                               : ready + size_t(t) * kTileFloats + size_t(k) * kStripWidth;
            rowsKernel(g, xAxis, s0, s1);
        }
        if (!into)
            writeStrip<T>(dst, nullptr, buffers, s, out, IPoint(-oy, -ox), 1, clampToRange, t, t + 1, ready);
    };

    // A band ends with the step at which the last pass finishes a tile row.
    int begin = 0;
    for (int q = 0; q <= lastRow; ++q) {
        const int end = std::min(q * kStripWidth + TileMask, last) + passes * lag + 1;
        for (const int e = std::min((end - 1) >> TileShift, lastRow); switched < e;) {
            ++switched;
            for (int t = 0; t < columns; ++t)
                cursor(switched, t).switchTo((range.top + switched) * src.tilesX() + range.left + t);
        }
        float* strip = direct.strip(q);
        const int cols = std::min(kStripWidth, length - q * kStripWidth);
        const IRect region(std::max(out.top - oy, q * kStripWidth), 0,
                           std::min(out.bottom - oy, q * kStripWidth + kStripWidth), width);
        // The second pass streams tile t - 1 of the strip as soon as the
        // first pass has left block t (the last it reads), while the blocks
        // are still in the cache. A uniform block turns the whole strip over
        // to the strip pass, which writes every tile of it again.
        const bool rows = !region.isEmpty() && streamX;
        bool anyUniform = false;
        for (int t = 0; t < columns; ++t) {
            const int m = std::min(kStripWidth, width - t * kStripWidth);
            for (int k = 0; k < m; k += 16) {
                const int col = t * kStripWidth + k;
                StreamColumns<T> g;
                g.oy = oy;
                g.last = last;
                g.history = store.get() + size_t(col / 16) * historyFloats;
                g.scratch = scratch;
                g.strip = strip + size_t(col) * kStripWidth;
                // One call per two source tile rows (past the last row no
                // source row is read).
                for (int s0 = begin; s0 < end;) {
                    const int e = std::min(s0 >> TileShift, lastRow);
                    // The tile row below when the steps reach it (else
                    // never read).
                    const int n = std::min(e + 1, switched);
                    const int s1 = e + 1 < lastRow ? std::min(end, (e + 2) * kStripWidth) : end;
                    g.source = cursor(e, t).template dataAs<T>() + k;
                    g.next = cursor(n, t).template dataAs<T>() + k;
                    g.split = (e + 1) * kStripWidth;
                    // The first group reads the next tile column's lines
                    // ahead; the others find their lines in the cache.
                    const bool ahead = k == 0 && t + 1 < columns;
                    g.ahead = ahead ? cursor(e, t + 1).template dataAs<T>() + k : g.source;
                    g.aheadNext = ahead ? cursor(n, t + 1).template dataAs<T>() + k : g.next;
                    kernel(g, axis, s0, s1);
                    s0 = s1;
                }
            }
            // The block is complete: its uniformity while it is in the cache.
            const float* block = strip + size_t(t) * kTileFloats;
            const bool one = blockUniform(block, m, cols);
            const size_t at = size_t(q) * size_t(direct.blocks) + size_t(t);
            direct.uniform[at] = one ? 1 : 0;
            direct.values[at] = one ? block[0] : 0.0f;
            anyUniform = anyUniform || one;
            if (rows && !anyUniform && t > 0)
                streamRows(q, strip, cols, t - 1);
        }
        if (!region.isEmpty()) {
            if (!rows || anyUniform)
                stripPass<float, T, T>(src, dst, nullptr, nullptr, params.x, buffers, region, workWindow, out,
                                       IPoint(-oy, -ox), nullptr, clampToRange, true, &direct, Direct::Read);
            else
                streamRows(q, strip, cols, columns - 1);
        }
        begin = end;
    }
}

} // namespace

template <class In, class Out, class T>
void blurPass(const DataChannel& source, DataChannel& target, const DataChannel* alphaIn,
              const DataChannel* alphaOut, const AxisParams& axis, BlurBuffers<T>& buffers, const IRect& region,
              const IRect& bounds, const IRect& window, const IPoint& offset, ProgressData* progress,
              bool clampToRange)
{
    stripPass<In, Out, T>(source, target, alphaIn, alphaOut, axis, buffers, region, bounds, window, offset,
                          progress, clampToRange, true);
}

template <class T>
void blurPasses(const DataChannel& src, DataChannel& dst, const DataChannel* alphaIn, const DataChannel* alphaOut,
                DataChannel& work, const GaussBoxParams& params, BlurBuffers<T>& buffers, const IRect& outputRect,
                const IRect& clip, ProgressData* progress, bool clampToRange)
{
    if (src.type() != channelTypeOf<T>() || dst.type() != channelTypeOf<T>())
        invalid("blurPasses: channel types do not match the sample type");
    if (work.type() != ChannelType_Float)
        invalid("blurPasses: the work channel must be a float channel");
    if (clip.left != 0 || clip.top != 0 || !inside(clip, channelRect(src)))
        invalid("blurPasses: clip must start at (0, 0) and lie inside the source");
    if (!inside(outputRect, clip) || !inside(outputRect, channelRect(dst)))
        invalid("blurPasses: the output rectangle must lie inside clip and the destination");

    ProgressStage stage(progress);
    if (outputRect.isEmpty())
        return;

    // The area the passes read, and the whole tiles it starts in.
    const IRect v = blurSourceArea(params, outputRect, clip);
    const int ox = std::max(tileFloor(v.left), clip.left) - clip.left;
    const int oy = std::max(tileFloor(v.top), clip.top) - clip.top;
    const IRect vTiles = blurTileRange(v);
    // The part of the work channel the first pass fills: source rows
    // oy .. along its x axis, source columns ox .. along its y axis.
    const int workW = std::min(vTiles.bottom * TileSize, clip.bottom) - oy;
    const int workH = std::min(vTiles.right * TileSize, clip.right) - ox;
    if (work.width() < workW || work.height() < workH)
        invalid("blurPasses: the work channel is too small");

    if (isCancelled(progress))
        return;
    if (progress)
        progress->setStepWeight(0.5);
    // The first pass writes only the work channel: a cancel in it leaves dst
    // untouched whichever strips were done, so its strips need no order.
    stripPass<T, float, T>(src, work, alphaIn, nullptr, params.y, buffers, v, clip, channelRect(work),
                           IPoint(ox, oy), progress, false, false);

    if (isCancelled(progress))
        return;
    if (progress)
        progress->setStepWeight(0.5);
    // Only the work columns that hold rows of the output need the x pass.
    const IRect workBounds(0, 0, workW, workH);
    const IRect workRegion(outputRect.top - oy, 0, outputRect.bottom - oy, workH);
    stripPass<float, T, T>(work, dst, nullptr, alphaOut, params.x, buffers, workRegion, workBounds, outputRect,
                           IPoint(-oy, -ox), progress, clampToRange, true);
}

template <class T>
void gaussianBlur(const DataChannel& src, DataChannel& dst, const float sigma[2], const IRect& rect,
                  const IRect& clip, ProgressData* progress, bool clampToRange)
{
    if (src.type() != channelTypeOf<T>() || dst.type() != channelTypeOf<T>())
        invalid("gaussianBlur: channel types do not match the sample type");
    const float sx = sanitizeSigma(sigma[0]);
    const float sy = sanitizeSigma(sigma[1]);
    // No valid data beyond the source; nothing is written beyond dst.
    const IRect c = clip.intersected(channelRect(src));
    const IRect out = c.isEmpty() ? IRect() : rect.intersected(c).intersected(channelRect(dst));

    if (sx <= 0.0f && sy <= 0.0f) {
        if (&dst != &src && !out.isEmpty())
            copyRect(dst, src, out, out.topLeft());
        return;
    }
    if (out.isEmpty())
        return;

    if (c.left != 0 || c.top != 0) {
        // The strip arithmetic wants the clip on the tile grid at the origin:
        // blur a copy of the clipped area instead.
        DataChannel local(c.size(), src.type());
        copyRect(local, src, c, IPoint(0, 0));
        const IRect localOut = out.translated(-c.left, -c.top);
        const float localSigma[2] = {sx, sy};
        gaussianBlur<T>(local, local, localSigma, localOut, IRect(0, 0, c.width(), c.height()), progress,
                        clampToRange);
        if (isCancelled(progress))
            return;
        copyRect(dst, local, localOut, out.topLeft());
        return;
    }

    GaussBoxParams params;
    params.init(3, sx, sy);
    const IRect v = blurSourceArea(params, out, c);
    const IRect range = blurTileRange(v);
    BlurBuffers<T> buffers(c.size(), range);
    if (progress) {
        // The passes through a work channel count their steps and may stop
        // between strips.
        DataChannel work(blurWorkSize(range, c), ChannelType_Float);
        blurPasses<T>(src, dst, nullptr, nullptr, work, params, buffers, out, c, progress, clampToRange);
        return;
    }

    if (canStream<T>(src, params, range)) {
        streamBlur<T>(src, dst, params, buffers, range, c, out, clampToRange);
        return;
    }
    // The passes of blurPasses with the work held as the second pass's line
    // buffers (DirectWork): the same operations on the same values, without
    // copying the work into a channel and back. The geometry is blurPasses'.
    const int ox = tileFloor(v.left), oy = tileFloor(v.top);
    const int workW = std::min(range.bottom * TileSize, c.bottom) - oy;
    const int workH = std::min(range.right * TileSize, c.right) - ox;
    DirectWork direct(range.height(), range.width());
    const IRect workWindow(0, 0, workW, workH);
    stripPass<T, float, T>(src, dst, nullptr, nullptr, params.y, buffers, v, c, workWindow, IPoint(ox, oy), nullptr,
                           false, false, &direct, Direct::Fill);
    const IRect workRegion(out.top - oy, 0, out.bottom - oy, workH);
    stripPass<float, T, T>(src, dst, nullptr, nullptr, params.x, buffers, workRegion, workWindow, out,
                           IPoint(-oy, -ox), nullptr, clampToRange, true, &direct, Direct::Read);
}

// ---- Instantiations ---------------------------------------------------------------

#define ILVEX_BLUR_INSTANTIATE(T)                                                                                   \
    template class BlurBuffers<T>;                                                                                  \
    template void gaussianBlur<T>(const DataChannel&, DataChannel&, const float[2], const IRect&, const IRect&,     \
                                  ProgressData*, bool);                                                             \
    template void blurPasses<T>(const DataChannel&, DataChannel&, const DataChannel*, const DataChannel*,           \
                                DataChannel&, const GaussBoxParams&, BlurBuffers<T>&, const IRect&, const IRect&,   \
                                ProgressData*, bool);                                                               \
    template void blurPass<T, float, T>(const DataChannel&, DataChannel&, const DataChannel*, const DataChannel*,   \
                                        const AxisParams&, BlurBuffers<T>&, const IRect&, const IRect&,             \
                                        const IRect&, const IPoint&, ProgressData*, bool);

ILVEX_BLUR_INSTANTIATE(uint8_t)
ILVEX_BLUR_INSTANTIATE(uint16_t)
ILVEX_BLUR_INSTANTIATE(float)

template void blurPass<float, uint8_t, uint8_t>(const DataChannel&, DataChannel&, const DataChannel*,
                                                const DataChannel*, const AxisParams&, BlurBuffers<uint8_t>&,
                                                const IRect&, const IRect&, const IRect&, const IPoint&,
                                                ProgressData*, bool);
template void blurPass<float, uint16_t, uint16_t>(const DataChannel&, DataChannel&, const DataChannel*,
                                                  const DataChannel*, const AxisParams&, BlurBuffers<uint16_t>&,
                                                  const IRect&, const IRect&, const IRect&, const IPoint&,
                                                  ProgressData*, bool);

#undef ILVEX_BLUR_INSTANTIATE


// ---- Interleaved 8-bit buffers ----------------------------------------------------

namespace {

// Filters `lines` lines of `length` float samples in place along their
// length with the box passes of axis: sample i of line l sits at
// data[i * posStride + l * lineStride]. The lines go through the strip
// buffers 64 at a time; samples beyond either end read the end sample.
void blurLines(float* data, size_t posStride, size_t lineStride, int length, int lines, const AxisParams& axis,
               BlurBuffers<float>& buffers)
{
    const BoxRowsKernel kernel = boxBlurRowsKernel();
    const int passes = std::max(axis.passes, 1);
    const int tiles = (length + kStripWidth - 1) / kStripWidth;
    for (int l0 = 0; l0 < lines; l0 += kStripWidth) {
        const int m = std::min(kStripWidth, lines - l0);
        const int mPad = roundUp4(m);
        float* in = buffers.line[0];
        for (int i = 0; i < length; ++i) {
            const float* s = data + size_t(i) * posStride + size_t(l0) * lineStride;
            float* d = in + size_t(i) * kStripWidth;
            for (int k = 0; k < m; ++k)
                d[k] = s[size_t(k) * lineStride];
            // The vector kernel reads whole groups of four columns.
            for (int k = m; k < mPad; ++k)
                d[k] = 0.0f;
        }
        for (int j = 0; j < passes; ++j) {
            const float* src = buffers.line[j & 1];
            float* out = buffers.line[(j & 1) ^ 1];
            for (int t = 0; t < tiles; ++t)
                kernel(src, out, buffers.accumulators, axis, t, length, m, t == 0, false, 0);
        }
        const float* result = buffers.line[passes & 1];
        for (int i = 0; i < length; ++i) {
            const float* s = result + size_t(i) * kStripWidth;
            float* d = data + size_t(i) * posStride + size_t(l0) * lineStride;
            for (int k = 0; k < m; ++k)
                d[size_t(k) * lineStride] = s[k];
        }
    }
}

} // namespace

template <>
void gaussianBlurBuffer<uint8_t>(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int channels,
                                 const uint8_t* enabled, float sigmaX, float sigmaY, float* work,
                                 const IPoint& origin, const ISize& size, ProgressData* progress, int flag,
                                 int alphaChannel)
{
    // The flag selects how the vertical passes run elsewhere; 8-bit results do
    // not depend on it.
    (void)flag;
    if (!src || !dst || channels <= 0 || size.width <= 0 || size.height <= 0)
        return;
    const int w = size.width, h = size.height;
    const size_t nc = size_t(channels);
    // Sample (x, y) of channel c within the rectangle.
    auto srcAt = [&](int x, int y, int c) {
        return src + ((int64_t(origin.y) + y) * srcStride + origin.x + x) * int64_t(nc) + c;
    };
    auto dstAt = [&](int x, int y, int c) {
        return dst + ((int64_t(origin.y) + y) * dstStride + origin.x + x) * int64_t(nc) + c;
    };
    const bool same = src == dst && srcStride == dstStride;
    auto copyChannel = [&](int c) {
        if (same)
            return;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *dstAt(x, y, c) = *srcAt(x, y, c);
    };
    auto isEnabled = [&](int c) { return !enabled || enabled[c] != 0; };

    const float sx = sanitizeSigma(sigmaX);
    const float sy = sanitizeSigma(sigmaY);
    if (sx <= 0.0f && sy <= 0.0f) {
        if (!same)
            for (int y = 0; y < h; ++y)
                std::memmove(dstAt(0, y, 0), srcAt(0, y, 0), size_t(w) * nc);
        return;
    }

    const bool weighting = channels > 1 && alphaChannel >= 0 && alphaChannel < channels;
    int blurred = 0;
    for (int c = 0; c < channels; ++c)
        if (isEnabled(c) || (weighting && c == alphaChannel))
            ++blurred;

    ProgressStage stage(progress);
    if (progress) {
        if (isCancelled(progress))
            return;
        progress->setTotal(2 * blurred);
    }

    GaussBoxParams params;
    params.init(3, sx, sy);
    BlurBuffers<float> buffers(ISize(w, h), IRect(0, 0, 1, 1));
    const size_t area = size_t(w) * size_t(h);
    std::vector<float> ownWork;
    if (!work) {
        ownWork.resize(area);
        work = ownWork.data();
    }

    // Both passes over the float rows; false when cancelled.
    auto blurRows = [&](float* rows) {
        if (isCancelled(progress))
            return false;
        blurLines(rows, 1, size_t(w), w, h, params.x, buffers);
        if (progress)
            progress->step();
        if (isCancelled(progress))
            return false;
        blurLines(rows, size_t(w), 1, h, w, params.y, buffers);
        if (progress)
            progress->step();
        return true;
    };

    // The alpha goes first and stays in its own rows until the end: with src
    // equal to dst the colour channels must still be weighted by the
    // original alpha.
    std::vector<float> alphaRows;
    if (weighting) {
        alphaRows.resize(area);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                alphaRows[size_t(y) * size_t(w) + size_t(x)] = float(*srcAt(x, y, alphaChannel));
        if (!blurRows(alphaRows.data()))
            return;
    }

    for (int c = 0; c < channels; ++c) {
        if (weighting && c == alphaChannel)
            continue;
        if (!isEnabled(c)) {
            copyChannel(c);
            continue;
        }
        for (int y = 0; y < h; ++y) {
            float* row = work + size_t(y) * size_t(w);
            if (weighting)
                for (int x = 0; x < w; ++x)
                    row[x] = weighted<uint8_t>(*srcAt(x, y, c), *srcAt(x, y, alphaChannel));
            else
                for (int x = 0; x < w; ++x)
                    row[x] = float(*srcAt(x, y, c));
        }
        if (!blurRows(work))
            return;
        for (int y = 0; y < h; ++y) {
            const float* row = work + size_t(y) * size_t(w);
            const float* a = weighting ? alphaRows.data() + size_t(y) * size_t(w) : nullptr;
            for (int x = 0; x < w; ++x) {
                float v = row[x];
                if (a) {
                    // The weights were alpha as a fraction of full scale.
                    const float d = a[x] * kRecip255;
                    if (std::fabs(d) > 1e-6f)
                        v = v / d;
                }
                *dstAt(x, y, c) = toInteger<uint8_t>(v);
            }
        }
    }

    if (weighting) {
        if (isEnabled(alphaChannel)) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    *dstAt(x, y, alphaChannel) = toInteger<uint8_t>(alphaRows[size_t(y) * size_t(w) + size_t(x)]);
        } else {
            copyChannel(alphaChannel);
        }
    }
}

} // namespace Ilvex::DataStorage
