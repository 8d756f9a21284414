#include "filter/tools/quick/BinaryMap.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "filter/Logging.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex {

using namespace DataStorage;

namespace {

bool sameLayout(const DataChannel& a, const DataChannel& b)
{
    return a.size() == b.size() && a.type() == ChannelType_UInt8 && b.type() == ChannelType_UInt8;
}

bool tileIsUniform(const DataChannel::TileReadOnly& cursor, uint8_t* value)
{
    if (!cursor.tile() || cursor.tile()->state() == 0)
        return false;
    cursor.value(value);
    return true;
}

// The map pixels next to a tile, in one tile grid and one processed tile
// range [first, last] (inclusive, tile coordinates).
struct TileGrid {
    const DataChannel& map;
    IPoint first, last;

    bool inRange(int tx, int ty) const { return tx >= first.x && tx <= last.x && ty >= first.y && ty <= last.y; }
};

// Whether every 3 x 3 mean inside a uniformly marked tile is 255: every map
// pixel that a window of the tile reaches in a neighbour tile must be 255.
// Neighbours outside the processed range do not count, since the window is
// cut there.
bool neighboursAllMarked(const TileGrid& grid, DataChannel::TileReadOnly& cursor, int tx, int ty)
{
    static constexpr int order[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    const DataChannel& map = grid.map;
    const IRect own = map.validTileRect(ty * map.tilesX() + tx);
    for (const auto& d : order) {
        const int nx = tx + d[0], ny = ty + d[1];
        if (nx < 0 || ny < 0 || nx >= map.tilesX() || ny >= map.tilesY() || !grid.inRange(nx, ny))
            continue;
        cursor.switchTo(ny * map.tilesX() + nx);
        uint8_t v = 0;
        if (tileIsUniform(cursor, &v)) {
            if (v != 255)
                return false;
            continue;
        }
        // The strip of the neighbour next to the tile: its last or first
        // column / row, or the tile's own span.
        const int x0 = d[0] < 0 ? TileMask : 0, x1 = d[0] == 0 ? own.width() : x0 + 1;
        const int y0 = d[1] < 0 ? TileMask : 0, y1 = d[1] == 0 ? own.height() : y0 + 1;
        const uint8_t* data = cursor.data();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (data[y * TileSize + x] != 255)
                    return false;
    }
    return true;
}

// The map around one tile: rows and columns 1 .. h and 1 .. w are the tile,
// row and column 0 and h + 1 / w + 1 the neighbours' pixels next to it (0
// where the processed area ends). rowIn / colIn tell which of them count in
// the mean.
struct Window {
    uint8_t px[TileSize + 2][TileSize + 2];
    uint8_t rowIn[TileSize + 2];
    uint8_t colIn[TileSize + 2];
};

void gatherWindow(Window& win, const TileGrid& grid, TileNeighbours& nb, DataChannel::TileReadOnly& diag, int tx,
                  int ty, const IRect& area)
{
    const DataChannel& map = grid.map;
    const IRect own = map.validTileRect(ty * map.tilesX() + tx);
    const int w = own.width(), h = own.height();
    std::memset(win.px, 0, sizeof win.px);
    std::memset(win.rowIn, 0, sizeof win.rowIn);
    std::memset(win.colIn, 0, sizeof win.colIn);
    for (int j = 1; j <= h; ++j)
        win.rowIn[j] = 1;
    for (int i = 1; i <= w; ++i)
        win.colIn[i] = 1;
    const bool top = own.top > area.top, bottom = own.bottom < area.bottom;
    const bool left = own.left > area.left, right = own.right < area.right;
    win.rowIn[0] = top;
    win.rowIn[h + 1] = bottom;
    win.colIn[0] = left;
    win.colIn[w + 1] = right;

    const uint8_t* c = nb.centre.data();
    for (int y = 0; y < h; ++y)
        std::memcpy(&win.px[y + 1][1], c + y * TileSize, size_t(w));
    if (top)
        std::memcpy(&win.px[0][1], nb.above.data() + TileMask * TileSize, size_t(w));
    if (bottom)
        std::memcpy(&win.px[h + 1][1], nb.below.data(), size_t(w));
    if (left) {
        const uint8_t* l = nb.left.data();
        for (int y = 0; y < h; ++y)
            win.px[y + 1][0] = l[y * TileSize + TileMask];
    }
    if (right) {
        const uint8_t* r = nb.right.data();
        for (int y = 0; y < h; ++y)
            win.px[y + 1][w + 1] = r[y * TileSize];
    }
    // Diagonal neighbours give one pixel each; opened only when it counts.
    auto corner = [&](bool use, int dx, int dy, int px, int py, uint8_t& out) {
        if (!use)
            return;
        diag.switchTo((ty + dy) * map.tilesX() + tx + dx);
        out = diag.data()[py * TileSize + px];
    };
    corner(top && left, -1, -1, TileMask, TileMask, win.px[0][0]);
    corner(top && right, 1, -1, 0, TileMask, win.px[0][w + 1]);
    corner(bottom && left, -1, 1, TileMask, 0, win.px[h + 1][0]);
    corner(bottom && right, 1, 1, 0, 0, win.px[h + 1][w + 1]);
}

// The merge of one row with a full window: every pixel of the 64 has all
// nine neighbours, so m = (sum + 4) / 9. Returns whether a pixel changed.
bool mergeFullRow(const Window& win, int j, bool invert, uint8_t* row)
{
#if defined(__SSE2__)
    // Column sums of the three rows for window columns 0 .. 65, then sums of
    // three neighbouring columns; (sum + 4) / 9 as a multiply-high by
    // 58255 / 2^19, exact for sums up to 2299.
    alignas(16) uint16_t col[TileSize + 8];
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < TileSize; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&win.px[j - 1][i]));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&win.px[j][i]));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&win.px[j + 1][i]));
        const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                         _mm_unpacklo_epi8(c, zero));
        const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                         _mm_unpackhi_epi8(c, zero));
        _mm_store_si128(reinterpret_cast<__m128i*>(col + i), lo);
        _mm_store_si128(reinterpret_cast<__m128i*>(col + i + 8), hi);
    }
    for (int i = TileSize; i < TileSize + 2; ++i)
        col[i] = uint16_t(win.px[j - 1][i] + win.px[j][i] + win.px[j + 1][i]);
    const __m128i four = _mm_set1_epi16(4), magic = _mm_set1_epi16(int16_t(58255));
    const __m128i full = _mm_set1_epi8(char(0xff));
    __m128i same = full;
    for (int i = 0; i < TileSize; i += 16) {
        __m128i m[2];
        for (int k = 0; k < 2; ++k) {
            const uint16_t* c = col + i + 8 * k;
            const __m128i sum = _mm_add_epi16(
                _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 1))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 2)));
            m[k] = _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(sum, four), magic), 3);
        }
        __m128i mean = _mm_packus_epi16(m[0], m[1]);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i v = invert ? _mm_min_epu8(old, _mm_xor_si128(mean, full)) : _mm_max_epu8(old, mean);
        same = _mm_and_si128(same, _mm_cmpeq_epi8(v, old));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
    }
    return _mm_movemask_epi8(same) != 0xffff;
#else
    bool changed = false;
    for (int i = 1; i <= TileSize; ++i) {
        unsigned sum = 0;
        for (int v = j - 1; v <= j + 1; ++v)
            sum += unsigned(win.px[v][i - 1]) + win.px[v][i] + win.px[v][i + 1];
        const int m = int((sum + 4) / 9);
        const uint8_t old = row[i - 1];
        const uint8_t v = uint8_t(invert ? std::min(int(old), 255 - m) : std::max(int(old), m));
        changed |= v != old;
        row[i - 1] = v;
    }
    return changed;
#endif
}

// out = the tile's selection merged with the rounded 3 x 3 means of the
// window; returns whether a pixel inside the channel changed. Rows and
// columns where the window is cut divide by the pixels it keeps.
bool mergeMeans(const Window& win, int w, int h, bool invert, uint8_t* out)
{
    uint16_t colSum[TileSize + 2];
    bool changed = false;
    const bool fullWidth = w == TileSize && win.colIn[0] && win.colIn[TileSize + 1];
    for (int j = 1; j <= h; ++j) {
        const int rows = win.rowIn[j - 1] + 1 + win.rowIn[j + 1];
        uint8_t* row = out + (j - 1) * TileSize;
        if (fullWidth && rows == 3) {
            changed |= mergeFullRow(win, j, invert, row);
            continue;
        }
        for (int i = 0; i <= w + 1; ++i)
            colSum[i] = uint16_t(win.px[j - 1][i] + win.px[j][i] + win.px[j + 1][i]);
        for (int i = 1; i <= w; ++i) {
            const unsigned sum = unsigned(colSum[i - 1]) + colSum[i] + colSum[i + 1];
            const unsigned n = unsigned(rows * (win.colIn[i - 1] + 1 + win.colIn[i + 1]));
            const int m = int((sum + n / 2) / n);
            const uint8_t old = row[i - 1];
            const uint8_t v = uint8_t(invert ? std::min(int(old), 255 - m) : std::max(int(old), m));
            changed |= v != old;
            row[i - 1] = v;
        }
    }
    return changed;
}

} // namespace

void MakeBinaryMap_PP(DataChannel& binaryMap, const DataChannel& selection, int key)
{
    qCDebug(lcFilter, "MakeBinaryMap_PP( %dx%d, %d )\n", binaryMap.width(), binaryMap.height(), key);
    if (!sameLayout(binaryMap, selection))
        return;
    DataChannel::TileReadOnly src(selection);
    DataChannel::TileReadWrite dst(binaryMap);
    const IRect whole(0, 0, TileSize, TileSize);
    for (int t = 0; t < selection.tileCount(); ++t) {
        src.switchTo(t);
        uint8_t v = 0;
        if (tileIsUniform(src, &v)) {
            const uint8_t mark = v == key ? 255 : 0;
            dst.switchTo(-1);
            binaryMap.setTileValue(t, &mark);
            continue;
        }
        dst.switchToOverwrite(t, whole);
        const uint8_t* in = src.data();
        uint8_t* out = dst.data();
        for (int i = 0; i < TileElements; ++i)
            out[i] = in[i] == key ? 255 : 0;
    }
}

void ApplySelect_PP(const DataChannel& binaryMap, DataChannel& selection, bool invert, const IRect& range)
{
    qCDebug(lcFilter, "ApplySelect_PP( %dx%d, invert = %s )\n", binaryMap.width(), binaryMap.height(),
            invert ? "true" : "false");
    if (!sameLayout(binaryMap, selection))
        return;
    const IRect r = range.clippedTo(binaryMap.width(), binaryMap.height());
    if (r.isEmpty())
        return;
    const TileGrid grid{binaryMap, {r.left >> TileShift, r.top >> TileShift},
                        {(r.right - 1) >> TileShift, (r.bottom - 1) >> TileShift}};
    // The processed area: the whole tiles of the range. The mean's window is
    // cut at its border.
    const IRect area = IRect(grid.first.x * TileSize, grid.first.y * TileSize, (grid.last.x + 1) * TileSize,
                             (grid.last.y + 1) * TileSize)
                           .clippedTo(binaryMap.width(), binaryMap.height());
    const uint8_t final = invert ? 0 : 255;

    TileNeighbours nb(binaryMap);
    DataChannel::TileReadOnly diag(binaryMap);
    DataChannel::TileReadOnly sel(selection);
    Window win;
    uint8_t out[TileElements];
    for (int ty = grid.first.y; ty <= grid.last.y; ++ty) {
        for (int tx = grid.first.x; tx <= grid.last.x; ++tx) {
            const int t = ty * binaryMap.tilesX() + tx;
            nb.centre.switchTo(t);
            uint8_t mapValue = 0, selValue = 0;
            const bool mapUniform = tileIsUniform(nb.centre, &mapValue);
            if (mapUniform && mapValue == 0)
                continue;
            sel.switchTo(t);
            const bool selUniform = tileIsUniform(sel, &selValue);
            if (selUniform && selValue == final)
                continue;
            if (mapUniform && mapValue == 255 && selUniform && neighboursAllMarked(grid, diag, tx, ty)) {
                sel.switchTo(-1);
                selection.setTileValue(t, &final);
                continue;
            }
            nb.switchTo({tx, ty});
            gatherWindow(win, grid, nb, diag, tx, ty, area);
            std::memcpy(out, sel.data(), sizeof out);
            const IRect own = binaryMap.validTileRect(t);
            if (!mergeMeans(win, own.width(), own.height(), invert, out))
                continue;
            sel.switchTo(-1);
            // Full check on release: a tile that came out uniform goes back
            // to the shared uniform tile.
            DataChannel::TileReadWrite w(&selection, -1, 1);
            w.switchToOverwrite(t, IRect(0, 0, TileSize, TileSize));
            std::memcpy(w.data(), out, sizeof out);
        }
    }
}

} // namespace Ilvex
