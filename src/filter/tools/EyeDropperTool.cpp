#include "filter/tools/EyeDropperTool.h"

#include "filter/Logging.h"
#include "filter/mask/DataUtils.h"

#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "dataview/window/ImageWindow.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/PyramidReaders.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <QCursor>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex {

namespace DS = DataStorage;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = 1.57079632679490f;
// Every channel an image may carry, padding excluded.
constexpr std::uint32_t kImageChannels = 0x3fffe;
const QColor kGrey(136, 136, 136);

const DS::PixelFormat kRingFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                  DS::ChannelType_UInt8);

template <typename T>
inline float normalised(T v)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return float(v) / 255.0f;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return float(v) / 65535.0f;
    else
        return float(v);
}

inline float hueToChannel(float p, float q, float t)
{
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (t < 1.0f / 6.0f)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

// The sector of the lower-right quarter; a float angle a hair below pi/2
// would otherwise name a seventh sector.
int sectorOf(float angle) { return std::clamp(int(angle / Loupe::Sector), 0, 5); }

// The ramp's weight of the darker end at an angle of the upper half: 0 at
// the right, 1 at the left.
inline float rampWeight(float angle) { return angle / -kPi; }

// Lightness of the ramp at an angle of the upper half: the lighter end at the
// right, the darker at the left.
inline float rampLightnessAt(float w, float lighter, float darker) { return w * darker + (1.0f - w) * lighter; }

float rampLightness(float angle, float lighter, float darker)
{
    return rampLightnessAt(rampWeight(angle), lighter, darker);
}

// std::lround of a value in 0 .. 255 (halves away from zero), without the
// library call: v - trunc(v) is exact.
inline std::uint8_t roundByte(float v)
{
    const int t = int(v);
    return std::uint8_t(t + (v - float(t) >= 0.5f ? 1 : 0));
}

inline void hslToRgb(float h, float s, float l, float& r, float& g, float& b)
{
    if (s <= 0.0f) {
        r = g = b = l;
    } else {
        const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
        const float p = 2.0f * l - q;
        r = hueToChannel(p, q, h + 1.0f / 3.0f);
        g = hueToChannel(p, q, h);
        b = hueToChannel(p, q, h - 1.0f / 3.0f);
    }
    r = std::clamp(r, 0.0f, 1.0f);
    g = std::clamp(g, 0.0f, 1.0f);
    b = std::clamp(b, 0.0f, 1.0f);
}

// Which patch each pixel of the ring image shows depends on the geometry
// alone: classified once, with the float angles the drawing has always used.
struct Rgb {
    std::uint8_t r, g, b;
};

struct RingCell {
    enum Kind : std::uint8_t { Picked, Sample, Neighbor, Box, Ramp };
    int index;    // pixel index in the ring image
    int planar;   // its tile slot x TileElements + its element in the tile
    float weight; // for the ramp: rampWeight of the cell's angle
    Kind kind;
    std::uint8_t sector;
};

struct RingGeometry {
    std::vector<RingCell> cells; // the patches of one colour
    // The ramp's cells: pixel indices and rampWeight of their angles.
    std::vector<int> rampIndex;
    std::vector<int> rampPlanar;
    std::vector<float> rampWeights;
    // The ramp's cells as runs of consecutive elements of one tile: cells
    // first .. first + length - 1 (in ramp order) at elements start ..
    // start + length - 1 of the tile.
    struct RampRun {
        std::uint16_t tile, start, length, first;
    };
    std::vector<RampRun> rampRuns;
    // The patches' cells as runs of consecutive elements of one tile that
    // show one colour: slot 0 the picked colour, 1 the sample, 2 + sector
    // the neighbours, 8 + sector the boxes.
    struct Run {
        std::uint16_t tile, start, length;
        std::uint8_t slot;
    };
    std::vector<Run> runs;
};

// Where pixel (x, y) of the ring image lies in its channels' tiles: the
// tile's slot times TileElements plus the element's place in the tile.
constexpr int kRingTilesX = (Loupe::Size + DS::TileSize - 1) / DS::TileSize;
constexpr int kRingTiles = kRingTilesX * kRingTilesX;
inline int planarOf(int x, int y)
{
    return ((y >> DS::TileShift) * kRingTilesX + (x >> DS::TileShift)) * DS::TileElements +
           (y & DS::TileMask) * DS::TileSize + (x & DS::TileMask);
}

const RingGeometry& ringGeometry()
{
    static const RingGeometry geometry = [] {
        RingGeometry g;
        for (int y = -Loupe::Half; y <= Loupe::Half; ++y)
            for (int x = -Loupe::Half; x <= Loupe::Half; ++x) {
                const float angle = std::atan2(float(y), float(x));
                const int r2 = x * x + y * y;
                const bool onAxis = x == 0 || y == 0;
                if ((!onAxis && angle > kHalfPi) || r2 < Loupe::InnerR2 || r2 > Loupe::OuterR2)
                    continue;
                RingCell c{(y + Loupe::Half) * Loupe::Size + (x + Loupe::Half),
                           planarOf(x + Loupe::Half, y + Loupe::Half), rampWeight(angle), RingCell::Ramp, 0};
                if (r2 <= Loupe::MiddleR2) {
                    if (angle <= -kHalfPi)
                        c.kind = RingCell::Picked;
                    else if (onAxis || angle < 0.0f)
                        c.kind = RingCell::Sample;
                    else
                        c.kind = RingCell::Neighbor;
                } else if (!(onAxis || angle < 0.0f)) {
                    c.kind = RingCell::Box;
                }
                if (c.kind == RingCell::Neighbor || c.kind == RingCell::Box)
                    c.sector = std::uint8_t(sectorOf(angle));
                if (c.kind == RingCell::Ramp) {
                    g.rampIndex.push_back(c.index);
                    g.rampPlanar.push_back(c.planar);
                    g.rampWeights.push_back(c.weight);
                } else {
                    g.cells.push_back(c);
                }
            }
        for (std::size_t i = 0; i < g.rampPlanar.size(); ++i) {
            const int tile = g.rampPlanar[i] / DS::TileElements, at = g.rampPlanar[i] % DS::TileElements;
            RingGeometry::RampRun* last = g.rampRuns.empty() ? nullptr : &g.rampRuns.back();
            if (last && last->tile == tile && last->start + last->length == at)
                ++last->length;
            else
                g.rampRuns.push_back({std::uint16_t(tile), std::uint16_t(at), 1, std::uint16_t(i)});
        }
        std::vector<std::pair<int, std::uint8_t>> byPlace;
        for (const RingCell& c : g.cells)
            byPlace.emplace_back(c.planar, std::uint8_t(c.kind == RingCell::Picked   ? 0
                                                        : c.kind == RingCell::Sample ? 1
                                                        : c.kind == RingCell::Neighbor ? 2 + c.sector
                                                                                       : 8 + c.sector));
        std::sort(byPlace.begin(), byPlace.end());
        for (std::size_t i = 0; i < byPlace.size(); ++i) {
            const int tile = byPlace[i].first / DS::TileElements, at = byPlace[i].first % DS::TileElements;
            RingGeometry::Run* last = g.runs.empty() ? nullptr : &g.runs.back();
            if (last && last->tile == tile && last->slot == byPlace[i].second && last->start + last->length == at)
                ++last->length;
            else
                g.runs.push_back({std::uint16_t(tile), std::uint16_t(at), 1, byPlace[i].second});
        }
        return g;
    }();
    return geometry;
}


// The ramp's pixels: hslToRgb of each cell's lightness, its bytes through
// roundByte. The hue and saturation are one for the whole ramp, so each
// channel's branch of hueToChannel is too; the vector body runs that branch
// for four cells at a time with the scalar operations in their order (a
// select in place of each branch on the lightness, minps and maxps for the
// clamps, whose inputs are never NaN), so every byte is the scalar one.
// put(i, r, g, b) stores ramp cell i; put4(i, r, g, b) cells i .. i + 3 of
// the vector body, each channel's bytes (0 .. 255) as four 32-bit lanes.
template <typename Put4, typename Put>
void drawRamp(const RingGeometry& ring, const Put4& put4, const Put& put, float hue, float saturation,
              float lighter, float darker)
{
    const std::size_t count = ring.rampIndex.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    if (saturation > 0.0f) {
        const float s = saturation;
        const float ts[3] = {hue + 1.0f / 3.0f, hue, hue - 1.0f / 3.0f};
        // Per channel: the branch hueToChannel takes and its adjusted t.
        int branch[3];
        float tAdj[3];
        for (int c = 0; c < 3; ++c) {
            float t = ts[c];
            if (t < 0.0f)
                t += 1.0f;
            if (t > 1.0f)
                t -= 1.0f;
            tAdj[c] = t;
            branch[c] = t < 1.0f / 6.0f ? 0 : t < 0.5f ? 1 : t < 2.0f / 3.0f ? 2 : 3;
        }
        const __m128 vDarker = _mm_set1_ps(darker), vLighter = _mm_set1_ps(lighter);
        const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps();
        const __m128 onePlusS = _mm_set1_ps(1.0f + s), vs = _mm_set1_ps(s), two = _mm_set1_ps(2.0f);
        const __m128 six = _mm_set1_ps(6.0f), full = _mm_set1_ps(255.0f);
        const auto channel = [&](int c, __m128 p, __m128 q) {
            __m128 v;
            switch (branch[c]) {
            case 0: // p + (q - p) * 6 * t
                v = _mm_add_ps(p, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(q, p), six), _mm_set1_ps(tAdj[c])));
                break;
            case 1:
                v = q;
                break;
            case 2: // p + (q - p) * (2/3 - t) * 6
                v = _mm_add_ps(p, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(q, p), _mm_set1_ps(2.0f / 3.0f - tAdj[c])), six));
                break;
            default:
                v = p;
                break;
            }
            // std::clamp to 0 .. 1, then roundByte of v x 255.
            v = _mm_mul_ps(_mm_min_ps(_mm_max_ps(v, zero), one), full);
            const __m128i t = _mm_cvttps_epi32(v);
            return _mm_sub_epi32(t, _mm_castps_si128(_mm_cmpge_ps(_mm_sub_ps(v, _mm_cvtepi32_ps(t)), half)));
        };
        for (; i + 4 <= count; i += 4) {
            const __m128 w = _mm_loadu_ps(ring.rampWeights.data() + i);
            // rampLightnessAt: w * darker + (1 - w) * lighter.
            const __m128 l = _mm_add_ps(_mm_mul_ps(w, vDarker), _mm_mul_ps(_mm_sub_ps(one, w), vLighter));
            // q = l < 0.5 ? l (1 + s) : l + s - l s; p = 2 l - q.
            const __m128 below = _mm_cmplt_ps(l, half);
            const __m128 q = _mm_or_ps(_mm_and_ps(below, _mm_mul_ps(l, onePlusS)),
                                       _mm_andnot_ps(below, _mm_sub_ps(_mm_add_ps(l, vs), _mm_mul_ps(l, vs))));
            const __m128 p = _mm_sub_ps(_mm_mul_ps(two, l), q);
            put4(i, channel(0, p, q), channel(1, p, q), channel(2, p, q));
        }
    }
#endif
    for (; i < count; ++i) {
        float r, g, b;
        hslToRgb(hue, saturation, rampLightnessAt(ring.rampWeights[i], lighter, darker), r, g, b);
        put(i, roundByte(r * 255.0f), roundByte(g * 255.0f), roundByte(b * 255.0f));
    }
}

#if defined(__SSE2__)
// drawRamp's put4 for a put(i, r, g, b) of one cell at a time.
template <typename Put>
auto cellByCell(const Put& put)
{
    return [&put](std::size_t i, __m128i r, __m128i g, __m128i b) {
        alignas(16) std::uint32_t words[3][4];
        _mm_store_si128(reinterpret_cast<__m128i*>(words[0]), r);
        _mm_store_si128(reinterpret_cast<__m128i*>(words[1]), g);
        _mm_store_si128(reinterpret_cast<__m128i*>(words[2]), b);
        for (int k = 0; k < 4; ++k)
            put(i + std::size_t(k), std::uint8_t(words[0][k]), std::uint8_t(words[1][k]), std::uint8_t(words[2][k]));
    };
}
#else
template <typename Put>
int cellByCell(const Put&)
{
    return 0;
}
#endif

// firstBox[d]: the smallest box holding the pixels at distance d.
const std::array<std::uint8_t, 51>& firstBoxTable()
{
    static const std::array<std::uint8_t, 51> table = [] {
        std::array<std::uint8_t, 51> t{};
        for (int d = 0; d <= 50; ++d) {
            int b = 0;
            while (Loupe::BoxHalf[b] < d)
                ++b;
            t[std::size_t(d)] = std::uint8_t(b);
        }
        return t;
    }();
    return table;
}

// sum[i] += v[i] where a is null or a[i] is not 0, for n samples of T
// (uint8_t or uint16_t); integer sums, so the vector body adds what the
// scalar tail would.
template <typename T>
void addVisibleSamples(std::uint32_t* sum, const T* v, const T* a, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto add4 = [&](int at, __m128i words32) {
        __m128i* d = reinterpret_cast<__m128i*>(sum + at);
        _mm_storeu_si128(d, _mm_add_epi32(_mm_loadu_si128(d), words32));
    };
    if constexpr (sizeof(T) == 1) {
        for (; i + 16 <= n; i += 16) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
            if (a)
                x = _mm_andnot_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), zero), x);
            const __m128i lo = _mm_unpacklo_epi8(x, zero), hi = _mm_unpackhi_epi8(x, zero);
            add4(i, _mm_unpacklo_epi16(lo, zero));
            add4(i + 4, _mm_unpackhi_epi16(lo, zero));
            add4(i + 8, _mm_unpacklo_epi16(hi, zero));
            add4(i + 12, _mm_unpackhi_epi16(hi, zero));
        }
    } else {
        for (; i + 8 <= n; i += 8) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
            if (a)
                x = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), zero),
                                     x);
            add4(i, _mm_unpacklo_epi16(x, zero));
            add4(i + 4, _mm_unpackhi_epi16(x, zero));
        }
    }
#endif
    for (; i < n; ++i)
        if (!a || a[i] != 0)
            sum[i] += v[i];
}

// count[i] += 1 where a is null or a[i] is not 0, for n samples.
template <typename T>
void addVisibleCounts(std::uint32_t* count, const T* a, int n)
{
    if (!a) {
        for (int i = 0; i < n; ++i)
            count[i] += 1;
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto add4 = [&](int at, __m128i words32) {
        __m128i* d = reinterpret_cast<__m128i*>(count + at);
        _mm_storeu_si128(d, _mm_add_epi32(_mm_loadu_si128(d), words32));
    };
    if constexpr (sizeof(T) == 1) {
        const __m128i one = _mm_set1_epi8(1);
        for (; i + 16 <= n; i += 16) {
            const __m128i x = _mm_andnot_si128(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), zero), one);
            const __m128i lo = _mm_unpacklo_epi8(x, zero), hi = _mm_unpackhi_epi8(x, zero);
            add4(i, _mm_unpacklo_epi16(lo, zero));
            add4(i + 4, _mm_unpackhi_epi16(lo, zero));
            add4(i + 8, _mm_unpacklo_epi16(hi, zero));
            add4(i + 12, _mm_unpackhi_epi16(hi, zero));
        }
    } else {
        const __m128i one = _mm_set1_epi16(1);
        for (; i + 8 <= n; i += 8) {
            const __m128i x = _mm_andnot_si128(
                _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), zero), one);
            add4(i, _mm_unpacklo_epi16(x, zero));
            add4(i + 4, _mm_unpackhi_epi16(x, zero));
        }
    }
#endif
    for (; i < n; ++i)
        count[i] += a[i] != 0 ? 1u : 0u;
}

// The 8-bit forms with 16-bit sums, for column sums of at most 101 rows
// (101 x 255 fits): half the widening and adding per sample, the same sums.
void addVisibleSamples(std::uint16_t* sum, const std::uint8_t* v, const std::uint8_t* a, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto add8 = [&](int at, __m128i words16) {
        __m128i* d = reinterpret_cast<__m128i*>(sum + at);
        _mm_storeu_si128(d, _mm_add_epi16(_mm_loadu_si128(d), words16));
    };
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
        if (a)
            x = _mm_andnot_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), zero), x);
        add8(i, _mm_unpacklo_epi8(x, zero));
        add8(i + 8, _mm_unpackhi_epi8(x, zero));
    }
#endif
    for (; i < n; ++i)
        if (!a || a[i] != 0)
            sum[i] = std::uint16_t(sum[i] + v[i]);
}

void addVisibleCounts(std::uint16_t* count, const std::uint8_t* a, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const auto add8 = [&](int at, __m128i words16) {
        __m128i* d = reinterpret_cast<__m128i*>(count + at);
        _mm_storeu_si128(d, _mm_add_epi16(_mm_loadu_si128(d), words16));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i x =
            a ? _mm_andnot_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), zero), one)
              : one;
        add8(i, _mm_unpacklo_epi8(x, zero));
        add8(i + 8, _mm_unpackhi_epi8(x, zero));
    }
#endif
    for (; i < n; ++i)
        count[i] = std::uint16_t(count[i] + (!a || a[i] != 0 ? 1 : 0));
}

// The box sums straight from the level's tiles, for integer samples (whose
// sums are exact, so any order gives the ones of the ring walk). Each row of
// box101 is added into the column sums of its band (the rows of the first
// box that holds it), one add per sample along the contiguous rows of the
// tiles; the bands' column sums together give each box's columns, and the
// box's columns its sum. sums[b][c] over the visible pixels (alpha not 0, or
// every pixel without an alpha channel) of component channel c; counts[b]
// of them.
template <typename T>
void sumBoxesFromTiles(const DS::DataChannel* const* channels, int n, const DS::DataChannel* alpha,
                       const IRect& box101, const IPoint& q, std::uint64_t (&sums)[6][5],
                       std::uint32_t (&counts)[6])
{
    constexpr int Width = 2 * Loupe::BoxHalf[5] + 1;
    const std::array<std::uint8_t, 51>& firstBox = firstBoxTable();
    // Column sums per band (at most 101 rows of 65535 fit 32 bits, of 255
    // 16 bits).
    using Band = std::conditional_t<sizeof(T) == 1, std::uint16_t, std::uint32_t>;
    Band bandSums[6][5][Width];
    Band bandCounts[6][Width];
    std::memset(bandSums, 0, sizeof bandSums);
    std::memset(bandCounts, 0, sizeof bandCounts);
    const int w = box101.width();

    const int tx0 = box101.left >> DS::TileShift;
    const int tx1 = (box101.right - 1) >> DS::TileShift;
    for (int ty = box101.top >> DS::TileShift; ty <= (box101.bottom - 1) >> DS::TileShift; ++ty) {
        const int y0 = std::max(box101.top, ty << DS::TileShift);
        const int y1 = std::min(box101.bottom, (ty + 1) << DS::TileShift);
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int x0 = std::max(box101.left, tx << DS::TileShift);
            const int x1 = std::min(box101.right, (tx + 1) << DS::TileShift);
            const int len = x1 - x0, at = x0 - box101.left;
            // Row y of channel k: rows[k] + (y - y0) * steps[k], a step of 0
            // for a uniform tile, whose value fills flat[k].
            std::optional<DS::DataChannel::TileReadOnly> cursors[6];
            const T* rows[6];
            std::size_t steps[6];
            T flat[6][DS::TileSize];
            const auto attach = [&](int k, const DS::DataChannel* ch) {
                const DS::DataChannel::TileReadOnly& cursor = cursors[k].emplace(ch, ty * ch->tilesX() + tx);
                DS::DataChannel::Tile* tile = cursor.tile();
                const int state = tile ? tile->state() : int(DS::DataChannel::TileState_Uniform);
                if (!tile || state == DS::DataChannel::TileState_Uniform || state == 3) {
                    T v{};
                    if (tile)
                        cursor.value(&v);
                    std::fill_n(flat[k], len, v);
                    rows[k] = flat[k];
                    steps[k] = 0;
                } else {
                    rows[k] = cursor.dataAs<T>() + std::size_t(y0 & DS::TileMask) * DS::TileSize +
                              std::size_t(x0 & DS::TileMask);
                    steps[k] = DS::TileSize;
                }
            };
            for (int c = 0; c < n; ++c)
                attach(c, channels[c]);
            if (alpha)
                attach(5, alpha);
            for (int y = y0; y < y1; ++y) {
                const int band = firstBox[std::size_t(std::abs(y - q.y))];
                const std::size_t r = std::size_t(y - y0);
                const T* a = alpha ? rows[5] + r * steps[5] : nullptr;
                addVisibleCounts(bandCounts[band] + at, a, len);
                for (int c = 0; c < n; ++c)
                    addVisibleSamples(bandSums[band][c] + at, rows[c] + r * steps[c], a, len);
            }
        }
    }

    // Box b: the columns of bands 0 .. b over its own columns.
    std::uint32_t columns[5][Width] = {};
    std::uint32_t columnCounts[Width] = {};
    for (int b = 0; b < 6; ++b) {
        for (int i = 0; i < w; ++i)
            columnCounts[i] += bandCounts[b][i];
        for (int c = 0; c < n; ++c)
            for (int i = 0; i < w; ++i)
                columns[c][i] += bandSums[b][c][i];
        const int a = Loupe::BoxHalf[b];
        const int l = std::max(q.x - a, box101.left) - box101.left;
        const int h = std::min(q.x + a + 1, box101.right) - box101.left;
        for (int i = l; i < h; ++i)
            counts[b] += columnCounts[i];
        for (int c = 0; c < n; ++c)
            for (int i = l; i < h; ++i)
                sums[b][c] += columns[c][i];
    }
}

} // namespace

namespace Loupe {

struct RingPalette {
    Rgb picked, sample, neighbors[6], boxes[6];
    float hue, saturation, lighter, darker;
};

void HslToRgb(float h, float s, float l, float& r, float& g, float& b) { hslToRgb(h, s, l, r, g, b); }

void RgbToHsl(float r, float g, float b, float& h, float& s, float& l)
{
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    l = (mx + mn) / 2.0f;
    const float d = mx - mn;
    if (d <= 1e-5f) {
        h = s = 0.0f;
        return;
    }
    s = l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h /= 6.0f;
    if (h < 0.0f)
        h += 1.0f;
}

} // namespace Loupe

EyeDropperTool::EyeDropperTool(QObject* parent)
    : MyAbstractTool(false, parent), pickedColor(QColor(136, 136, 136)), srgbProfile(CMM::CreateSRGBProfile())
{
    cursor = DS::loadCursor("EyeDrop_32x32.png", 2, 15);
    for (int i = 0; i < 6; ++i) {
        boxColors[i] = DS::ColorExchange(ColorSpace_RGB);
        neighborColors[i] = DS::ColorExchange(ColorSpace_RGB);
    }
    BuildLoupe();
}

EyeDropperTool::~EyeDropperTool()
{
    qCDebug(lcFilter, "~EyeDropperTool() exec\n");
    if (loupeViewport && loupeViewport->IsConnected(&loupe))
        loupeViewport->DisconnectDecoration(&loupe);
    loupeViewport = nullptr;
}

// ---- loupe drawing

void EyeDropperTool::BuildLoupe()
{
    const QTransform kept = loupe.GetTransform();
    loupe.Reset(2, true, 4, 1.0f);
    loupe.AddImage(DS::PixelPlane(), IRect(0, 0, 0, 0), DPoint(0, 0), true, 1);

    DS::registerCursorResources();
    QImage frame(QStringLiteral(":/cursors/EyeDrop_frame.png"));
    frame = frame.convertToFormat(QImage::Format_ARGB32);
    DS::PixelPlane framePlane(DS::PixelFormat::bgra8, ISize(frame.width(), frame.height()));
    const IRect frameRect(0, 0, frame.width(), frame.height());
    if (!frame.isNull())
        DS::tSetData(framePlane, frameRect, frame.constBits(), unsigned(frame.bytesPerLine()), DS::PixelFormat::bgra8);
    loupe.AddImage(framePlane, frameRect,
                   DPoint((frameRect.left + frameRect.right + 1) / 2, (frameRect.top + frameRect.bottom + 1) / 2), true,
                   2);

    loupe.SetStyle(9);
    const DPoint centre(0, 0);
    loupe.AddDots(&centre, 1, true, 3);
    loupe.AddPie(centre, false, true, 4, 5.28, 1.0, 0.0, 6.2831854820251465);
    const DPoint ticks[8] = {{-8.5, 0}, {-5.5, 0}, {5.5, 0}, {8.5, 0}, {0, -8.5}, {0, -5.5}, {0, 5.5}, {0, 8.5}};
    loupe.AddLines(ticks, 8, true, 5);
    loupe.RecalcBounds();
    loupe.SetTransform(kept);
    loupe.SetVisible(false);
}

QPointF EyeDropperTool::LoupeCentre() const
{
    const QTransform& t = loupe.GetTransform();
    return QPointF(t.dx(), t.dy());
}

void EyeDropperTool::placeLoupe(const IPoint& p) { loupe.SetTransform(QTransform(1, 0, 0, 1, p.x, p.y)); }

void EyeDropperTool::setAllAlpha(float alpha)
{
    sampleColor.values[3] = alpha;
    for (int i = 0; i < 6; ++i) {
        boxColors[i].values[3] = alpha;
        neighborColors[i].values[3] = alpha;
    }
}

Loupe::RingPalette EyeDropperTool::ringPalette()
{
    QColor S = sampleColor.ToQColor(srgbProfile, converters);
    QColor P = pickedColor.ToQColor(srgbProfile, converters);
    QColor N[6], B[6];
    for (int i = 0; i < 6; ++i) {
        N[i] = neighborColors[i].ToQColor(srgbProfile, converters);
        B[i] = boxColors[i].ToQColor(srgbProfile, converters);
    }
    // A picked colour that cannot be shown falls back to the sample, and
    // what is still missing shows grey.
    if (P.alpha() == 0)
        P = S;
    if (S.alpha() == 0)
        S = kGrey;
    if (P.alpha() == 0)
        P = kGrey;
    for (int i = 0; i < 6; ++i) {
        if (N[i].alpha() == 0)
            N[i] = kGrey;
        if (B[i].alpha() == 0)
            B[i] = kGrey;
    }

    Loupe::RingPalette palette;
    float lightness;
    Loupe::RgbToHsl(float(S.redF()), float(S.greenF()), float(S.blueF()), palette.hue, palette.saturation, lightness);
    palette.lighter = std::min(1.0f, lightness + 0.2f);
    palette.darker = std::max(0.0f, lightness - 0.2f);
    const auto rgbOf = [](const QColor& c) { return Rgb{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())}; };
    palette.picked = rgbOf(P);
    palette.sample = rgbOf(S);
    for (int i = 0; i < 6; ++i) {
        palette.neighbors[i] = rgbOf(N[i]);
        palette.boxes[i] = rgbOf(B[i]);
    }
    return palette;
}

namespace {

// Every pixel of the ring through put(index, planar, rgb) (see RingCell);
// the pixels outside the ring are never visited.
template <typename Put>
void drawRing(const Loupe::RingPalette& p, const Put& put)
{
    const RingGeometry& ring = ringGeometry();
    for (const RingCell& cell : ring.cells) {
        switch (cell.kind) {
        case RingCell::Picked:
            put(cell.index, cell.planar, p.picked);
            break;
        case RingCell::Sample:
            put(cell.index, cell.planar, p.sample);
            break;
        case RingCell::Neighbor:
            put(cell.index, cell.planar, p.neighbors[cell.sector]);
            break;
        default:
            put(cell.index, cell.planar, p.boxes[cell.sector]);
            break;
        }
    }
    const auto cell = [&](std::size_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        put(ring.rampIndex[i], ring.rampPlanar[i], Rgb{r, g, b});
    };
    drawRamp(ring, cellByCell(cell), cell, p.hue, p.saturation, p.lighter, p.darker);
}

// The ring drawn into interleaved red, green, blue, alpha bytes (transparent
// outside it), then copied into a new plane.
DS::PixelPlane ringThroughCopy(const Loupe::RingPalette& p)
{
    std::vector<std::uint8_t> out(std::size_t(Loupe::Size) * Loupe::Size * 4, 0);
    drawRing(p, [&](int index, int, const Rgb& c) {
        std::uint8_t* px = out.data() + std::size_t(index) * 4;
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
        px[3] = 255;
    });
    DS::PixelPlane plane(kRingFormat, ISize(Loupe::Size, Loupe::Size));
    DS::tSetData(plane, IRect(0, 0, Loupe::Size, Loupe::Size), out.data(), unsigned(Loupe::Size * 4), kRingFormat);
    return plane;
}

// The ring's pixels written straight into the plane's tiles, the alpha too
// when withAlpha: a plane that has held a ring before (and nothing else) is
// transparent outside the ring and opaque on it already, so only the colours
// change. False when a tile could not be written.
bool drawRingIntoPlane(DS::PixelPlane& plane, const Loupe::RingPalette& p, bool withAlpha)
{
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    const int channels = withAlpha ? 4 : 3;
    std::optional<DS::DataChannel::TileReadWrite> cursors[4][kRingTiles];
    std::uint8_t* tiles[4][kRingTiles];
    for (int c = 0; c < channels; ++c) {
        DS::DataChannel* ch = plane.channelForWrite(ids[c]);
        if (!ch || ch->type() != DS::ChannelType_UInt8 || ch->tilesX() != kRingTilesX ||
            ch->tileCount() != kRingTiles)
            return false;
        for (int t = 0; t < kRingTiles; ++t) {
            tiles[c][t] = cursors[c][t].emplace(ch, t, 1).data();
            if (!tiles[c][t])
                return false;
        }
    }
    const RingGeometry& ring = ringGeometry();
    Rgb colours[14] = {p.picked, p.sample};
    for (int i = 0; i < 6; ++i) {
        colours[2 + i] = p.neighbors[i];
        colours[8 + i] = p.boxes[i];
    }
    for (const RingGeometry::Run& run : ring.runs) {
        const Rgb& c = colours[run.slot];
        std::memset(tiles[0][run.tile] + run.start, c.r, run.length);
        std::memset(tiles[1][run.tile] + run.start, c.g, run.length);
        std::memset(tiles[2][run.tile] + run.start, c.b, run.length);
        if (withAlpha)
            std::memset(tiles[3][run.tile] + run.start, 255, run.length);
    }
    // The ramp's bytes per channel in ramp order, then run by run into the
    // tiles.
    constexpr std::size_t MaxRamp = std::size_t(Loupe::Size) * Loupe::Size;
    if (ring.rampIndex.size() > MaxRamp)
        return false;
    alignas(16) std::uint8_t bytes[3][MaxRamp];
    const auto cell = [&](std::size_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        bytes[0][i] = r;
        bytes[1][i] = g;
        bytes[2][i] = b;
    };
#if defined(__SSE2__)
    const auto four = [&](std::size_t i, __m128i r, __m128i g, __m128i b) {
        // Lanes of 0 .. 255: both packs keep them as they are.
        const __m128i rgbw[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
            const __m128i w16 = _mm_packs_epi32(rgbw[c], rgbw[c]);
            const int b4 = _mm_cvtsi128_si32(_mm_packus_epi16(w16, w16));
            std::memcpy(bytes[c] + i, &b4, 4);
        }
    };
    drawRamp(ring, four, cell, p.hue, p.saturation, p.lighter, p.darker);
#else
    drawRamp(ring, 0, cell, p.hue, p.saturation, p.lighter, p.darker);
#endif
    for (const RingGeometry::RampRun& run : ring.rampRuns) {
        for (int c = 0; c < 3; ++c)
            std::memcpy(tiles[c][run.tile] + run.start, bytes[c] + run.first, run.length);
        if (withAlpha)
            std::memset(tiles[3][run.tile] + run.start, 255, run.length);
    }
    return true;
}

} // namespace

DS::PixelPlane EyeDropperTool::RingImageThroughCopy() { return ringThroughCopy(ringPalette()); }

void EyeDropperTool::RenderLoupe()
{
    loupe.BeginUpdate();
    const Loupe::RingPalette palette = ringPalette();
    // Two ring images take turns: the loupe's shape shares the one drawn
    // last, so the other one is the tool's alone and is written in place,
    // without a copy on write; handing it over then only swaps the shared
    // channels. Only the ring's pixels are written.
    const IRect whole(0, 0, Loupe::Size, Loupe::Size);
    ringCurrent = 1 - ringCurrent;
    DS::PixelPlane& next = ringImages[ringCurrent];
    const bool fresh = next.width() != Loupe::Size;
    if (fresh)
        next = DS::PixelPlane(kRingFormat, ISize(Loupe::Size, Loupe::Size));
    if (!drawRingIntoPlane(next, palette, fresh))
        next = ringThroughCopy(palette);
    loupe.SetImage(1, next, whole, DPoint(62.5, 62.5));
    loupe.EndUpdate();
}

// ---- sampling

void EyeDropperTool::UpdateLoupe(const IPoint& q)
{
    Document::WorkSpace* ws = dataUtils ? dataUtils->workspace() : nullptr;
    if (!ws || !ws->GetDocument() || !loupeViewport)
        return;
    lastImagePoint = q;
    const ISize size = ws->GetDocument()->size;
    const int a = Loupe::BoxHalf[5];
    const IRect box101 = IRect(q.x - a, q.y - a, q.x + a + 1, q.y + a + 1).clippedTo(size.width, size.height);
    if (box101.isEmpty()) {
        // Far from the image every patch is grey; drawn once until the
        // pointer comes back.
        if (!loupeCleared) {
            loupeCleared = true;
            setAllAlpha(0.0f);
            RenderLoupe();
        }
        return;
    }
    loupeCleared = false;
    const DS::DataPyramid& source = loupeViewport == GetMasterViewport() && !picksOriginal
                                        ? ws->GetCompositePyramid(2)
                                        : dataUtils->imagePyramid;
    if (source.levelCount() == 0)
        return;
    const DS::DataPyramidLevel& first = source.level(0);
    const DS::PixelFormat format = first.pixelFormat(kImageChannels);
    // Integer boxes are summed straight from the tiles of the level the
    // buffer would be read from; then the buffer holds only the pixel and
    // its neighbours.
    const DS::DataPyramidLevel& base = source.level(source.baseLevel());
    const DS::ChannelType type = first.channelType();
    bool fromTiles = type == DS::ChannelType_UInt8 || type == DS::ChannelType_UInt16;
    for (int e = 0; e < format.count() && fromTiles; ++e) {
        const ChannelId id = format.entry(e).id;
        fromTiles = int(id) > 0 && format.entry(e).type == type && base.channelType(id) == type;
    }
    IRect buffered = fromTiles ? IRect(q.x - 1, q.y - 1, q.x + 2, q.y + 2).intersected(box101) : box101;
    if (buffered.isEmpty())
        buffered = IRect(q.x, q.y, q.x, q.y); // the pixel and its neighbours are all outside
    const std::size_t stride = std::size_t(buffered.width()) * std::size_t(format.bytesPerPixel());
    loupeBuffer.resize(stride * std::size_t(buffered.height()));
    if (!buffered.isEmpty())
        source.getData(buffered, loupeBuffer.data(), unsigned(stride), format);
    const DS::DataPyramidLevel* tiles = fromTiles ? &base : nullptr;
    switch (type) {
    case DS::ChannelType_UInt8:
        ReadRingSamples<std::uint8_t>(format, box101, buffered, q, tiles);
        break;
    case DS::ChannelType_UInt16:
        ReadRingSamples<std::uint16_t>(format, box101, buffered, q, tiles);
        break;
    case DS::ChannelType_Float:
        ReadRingSamples<float>(format, box101, buffered, q, nullptr);
        break;
    case DS::ChannelType_Double:
        ReadRingSamples<double>(format, box101, buffered, q, nullptr);
        break;
    default:
        return;
    }
    RenderLoupe();
}

template <typename T>
void EyeDropperTool::ReadRingSamples(const DS::PixelFormat& format, const IRect& box101, const IRect& buffered,
                                     const IPoint& q, const DS::DataPyramidLevel* tiles)
{
    setAllAlpha(0.0f);
    const int bpp = format.bytesPerPixel();
    const std::size_t stride = std::size_t(buffered.width()) * std::size_t(bpp);
    const std::uint8_t* base = loupeBuffer.data();
    const int alphaIndex = format.indexOf(ChannelId_Alpha);
    const int alphaOffset = alphaIndex >= 0 ? format.offset(alphaIndex) : -1;
    const auto sampleAt = [&](int x, int y, int offset) {
        T v;
        std::memcpy(&v, base + std::size_t(y - buffered.top) * stride + std::size_t(x - buffered.left) * std::size_t(bpp) +
                            std::size_t(offset),
                    sizeof(T));
        return v;
    };
    // A NaN alpha counts as present, as any value but zero does.
    const auto visible = [&](int x, int y) { return alphaOffset < 0 || !(sampleAt(x, y, alphaOffset) == T(0)); };

    const std::array<std::uint8_t, 51>& firstBox = firstBoxTable();
    // The colour components the document has, with their place in the
    // pixel and in the colour.
    const DS::PixelFormat colorFormat = sampleColor.GetPixelFormat();
    constexpr int MaxComponents = 5;
    int offsets[MaxComponents], components[MaxComponents], ids[MaxComponents];
    int n = 0;
    for (int e = 0; e < format.count() && n < MaxComponents; ++e) {
        const int id = int(format.entry(e).id);
        const int component = colorFormat.indexOf(id);
        if (id < ChannelId_Gray || id > ChannelId_Indexed || component < 0)
            continue;
        offsets[n] = format.offset(e);
        ids[n] = id;
        components[n++] = component;
    }
    // The boxes are nested: each pixel is summed once, into the ring of the
    // first box that holds it (its Chebyshev distance from q), and a box is
    // its rings together. Integer samples sum exactly; float ones in double.
    using Sum = std::conditional_t<std::is_integral_v<T>, std::uint64_t, double>;
    Sum ringSums[6][MaxComponents] = {};
    std::uint32_t ringCounts[6] = {};
    if constexpr (std::is_integral_v<T>) {
        if (tiles) {
            const DS::DataChannel* channels[MaxComponents];
            for (int c = 0; c < n; ++c)
                channels[c] = tiles->channelIn(box101, ChannelId(ids[c]));
            const DS::DataChannel* alpha = alphaOffset >= 0 ? tiles->channelIn(box101, ChannelId_Alpha) : nullptr;
            // Those are box sums: the rings are their differences (exact, as
            // the sums are).
            sumBoxesFromTiles<T>(channels, n, alpha, box101, q, ringSums, ringCounts);
            for (int b = 5; b > 0; --b) {
                ringCounts[b] -= ringCounts[b - 1];
                for (int c = 0; c < n; ++c)
                    ringSums[b][c] -= ringSums[b - 1][c];
            }
        }
    }
    for (int y = box101.top; y < box101.bottom && !tiles; ++y) {
        const int dy = std::abs(y - q.y);
        const std::uint8_t* px = base + std::size_t(y - box101.top) * stride;
        for (int x = box101.left; x < box101.right; ++x, px += bpp) {
            if (alphaOffset >= 0) {
                T a;
                std::memcpy(&a, px + alphaOffset, sizeof(T));
                // A NaN alpha counts as present, as any value but zero does.
                if (a == T(0))
                    continue;
            }
            const int ring = firstBox[std::size_t(std::max(dy, std::abs(x - q.x)))];
            ++ringCounts[ring];
            for (int c = 0; c < n; ++c) {
                T v;
                std::memcpy(&v, px + offsets[c], sizeof(T));
                ringSums[ring][c] += Sum(v);
            }
        }
    }
    constexpr double Unit = std::is_same_v<T, std::uint8_t> ? 255.0 : std::is_same_v<T, std::uint16_t> ? 65535.0 : 1.0;
    Sum sums[MaxComponents] = {};
    std::uint32_t count = 0;
    for (int b = 0; b < 6; ++b) {
        count += ringCounts[b];
        for (int c = 0; c < n; ++c)
            sums[c] += ringSums[b][c];
        if (count == 0)
            continue;
        for (int c = 0; c < n; ++c)
            boxColors[b].values[components[c]] = float(double(sums[c]) / Unit / double(count));
        boxColors[b].values[3] = 1.0f;
    }
    const auto takePixel = [&](DS::ColorExchange& color, int x, int y) {
        if (x < buffered.left || x >= buffered.right || y < buffered.top || y >= buffered.bottom || !visible(x, y))
            return;
        color.values[3] = 1.0f;
        for (int e = 0; e < format.count(); ++e) {
            const int id = int(format.entry(e).id);
            const int component = colorFormat.indexOf(id);
            if (id >= ChannelId_Gray && id <= ChannelId_Indexed && component >= 0)
                color.values[component] = normalised(sampleAt(x, y, format.offset(e)));
        }
    };
    takePixel(sampleColor, q.x, q.y);
    for (int n = 0; n < 6; ++n)
        takePixel(neighborColors[n], q.x + Loupe::NeighborOffset[n][0], q.y + Loupe::NeighborOffset[n][1]);
}

// ---- ring picks

void EyeDropperTool::PickRingColor(const IPoint& p)
{
    sampleColor.values[3] = 0.0f;
    const QPointF centre = LoupeCentre();
    const float vx = float(p.x) - float(centre.x()), vy = float(p.y) - float(centre.y());
    const float angle = std::atan2(vy, vx);
    const float d = std::sqrt(vx * vx + vy * vy);
    if (angle >= kHalfPi || d < 34.0f || d >= 60.0f)
        return;
    const bool onAxis = int(vx) == 0 || int(vy) == 0;
    if (d < 48.0f) {
        const DS::ColorExchange* from = &ringColor;
        if (angle < -kHalfPi)
            from = &pickedColor;
        else if (angle >= 0.0f && !onAxis)
            from = &neighborColors[sectorOf(angle)];
        from->ConvertTo(sampleColor, converters);
        return;
    }
    if (angle < 0.0f || onAxis) {
        const QColor c = ringColor.ToQColor(srgbProfile, converters);
        if (c.alpha() == 0)
            return;
        float hue, saturation, lightness, r, g, b;
        Loupe::RgbToHsl(float(c.redF()), float(c.greenF()), float(c.blueF()), hue, saturation, lightness);
        const float lighter = std::min(1.0f, lightness + 0.2f), darker = std::max(0.0f, lightness - 0.2f);
        Loupe::HslToRgb(hue, saturation, rampLightness(angle, lighter, darker), r, g, b);
        DS::ColorExchange ramp(QColor(int(r * 255.0f), int(g * 255.0f), int(b * 255.0f)));
        // The ramp was computed in sRGB, so it is converted from there.
        ramp.profile = srgbProfile;
        ramp.ConvertTo(sampleColor, converters);
        return;
    }
    boxColors[sectorOf(angle)].ConvertTo(sampleColor, converters);
}

// ---- attachment and input

void EyeDropperTool::SetPicksOriginal(bool original)
{
    if (original == picksOriginal)
        return;
    picksOriginal = original;
    // The loupe shows the other image from the next pointer move on, even
    // over the same pixel.
    lastImagePoint = IPoint(INT_MIN, INT_MIN);
}

void EyeDropperTool::Attach(DataView::ImageWindow* window)
{
    MyAbstractTool::Attach(window);
    Document::WorkSpace* ws = dataUtils ? dataUtils->workspace() : nullptr;
    if (ws && ws->GetDocument()) {
        const Document::DocumentData& doc = *ws->GetDocument();
        const DS::PixelFormat format(doc.channelSet, doc.channelType);
        // Black, and transparent where the document has an alpha channel.
        std::array<std::uint8_t, 256> zero{};
        const DS::ColorExchange black(format, doc.profile, zero.data());
        sampleColor = black;
        for (int i = 0; i < 6; ++i) {
            boxColors[i] = black;
            neighborColors[i] = black;
        }
    }
    pressed = false;
    ringMode = false;
    if (GPU::FastViewport* vp = GetViewport()) {
        const QPoint p = vp->MapFromGlobal(QCursor::pos());
        if (vp->GetRect().contains(p))
            OnEnter(IPoint(p.x(), p.y()));
    }
}

void EyeDropperTool::Detach()
{
    if (loupeViewport && loupeViewport->IsConnected(&loupe))
        loupeViewport->DisconnectDecoration(&loupe);
    loupeViewport = nullptr;
    MyAbstractTool::Detach();
}

void EyeDropperTool::UpdateCursor(int state)
{
    DataView::ImageWindow* window = GetWindow();
    GPU::GPUWidget* gpu = window ? window->GetGPUWidget() : nullptr;
    if ((state == 0 && !IsActive()) || !gpu)
        return;
    if (state >= 2) {
        loupe.SetVisible(false);
        gpu->RestoreCursor();
        return;
    }
    if (state == 0 && loupeViewport) {
        const QPoint p = loupeViewport->MapFromGlobal(QCursor::pos());
        UpdateLoupe(loupeViewport->ViewportToImage(IPoint(p.x(), p.y())));
    }
    gpu->SetDefaultCursor();
    loupe.SetVisible(true);
}

void EyeDropperTool::OnEnter(const IPoint& p)
{
    if (ringMode)
        return;
    GPU::FastViewport* vp = GetViewport();
    if (vp != loupeViewport) {
        if (loupeViewport && loupeViewport->IsConnected(&loupe))
            loupeViewport->DisconnectDecoration(&loupe);
        loupeViewport = vp;
        if (vp)
            vp->ConnectDecoration(&loupe, 1, nullptr);
    }
    placeLoupe(p);
    UpdateCursor(0);
}

void EyeDropperTool::OnLeave(const IPoint& /*p*/)
{
    if (ringMode)
        return;
    UpdateCursor(2);
    if (loupeViewport && loupeViewport->IsConnected(&loupe))
        loupeViewport->DisconnectDecoration(&loupe);
    loupeViewport = nullptr;
}

void EyeDropperTool::OnMousePress(const IPoint& /*point*/, int /*buttons*/, int /*modifiers*/, int button,
                                  bool& handled, std::int64_t /*timeMs*/, const DataView::TabletRecord* /*tablet*/)
{
    if (button != Qt::LeftButton || !loupeViewport)
        return;
    const ISize size = loupeViewport->GetImageSize();
    if (size.width < 1 || size.height < 1)
        return;
    pressed = true;
    handled = true;
}

void EyeDropperTool::OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                                     std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    OnMousePress(point, buttons, modifiers, button, handled, timeMs, tablet);
}

void EyeDropperTool::OnMouseRelease(const IPoint& point, int /*buttons*/, int /*modifiers*/, int button,
                                    bool& handled, std::int64_t /*timeMs*/, const DataView::TabletRecord* /*tablet*/)
{
    if (button != Qt::LeftButton || !pressed)
        return;
    handled = true;
    pressed = false;
    if (ringMode)
        PickRingColor(point);
    const QColor c = sampleColor.ToQColor(srgbProfile, converters);
    if (c.alpha() == 0)
        return;
    pickedColor = sampleColor;
    if (ringMode)
        ringColor = sampleColor;
    RenderLoupe();
    emit colorSelected(c);
}

void EyeDropperTool::OnMouseMove(const IPoint& point, int /*buttons*/, int /*modifiers*/, bool& handled,
                                 std::int64_t /*timeMs*/, const DataView::TabletRecord* /*tablet*/)
{
    if (!loupeViewport)
        return;
    handled = true;
    if (ringMode)
        return;
    placeLoupe(point);
    const IPoint q = loupeViewport->ViewportToImage(point);
    if (q != lastImagePoint)
        UpdateLoupe(q);
}

void EyeDropperTool::OnKeyPress(int key, int /*modifiers*/, bool /*autoRepeat*/, bool& handled,
                                std::int64_t /*timeMs*/)
{
    if (key != Qt::Key_Control || !loupeViewport)
        return;
    handled = true;
    ringMode = true;
    ringColor = sampleColor;
    loupeViewport->SetCursor(cursor);
    loupe.SetVisible(true);
}

void EyeDropperTool::OnKeyRelease(int key, int /*modifiers*/, bool /*autoRepeat*/, bool& handled,
                                  std::int64_t /*timeMs*/)
{
    if (key != Qt::Key_Control || !loupeViewport || !ringMode)
        return;
    handled = true;
    ringMode = false;
    DataView::ImageWindow* window = GetWindow();
    GPU::GPUWidget* gpu = window ? window->GetGPUWidget() : nullptr;
    if (!gpu)
        return;
    const QPoint global = QCursor::pos();
    if (gpu->rect().contains(gpu->mapFromGlobal(global))) {
        GPU::FastViewport* vp = GetViewport();
        const QPoint p = vp ? vp->MapFromGlobal(global) : gpu->mapFromGlobal(global);
        OnEnter(IPoint(p.x(), p.y()));
    } else {
        OnLeave(IPoint(0, 0));
    }
}

} // namespace Ilvex
