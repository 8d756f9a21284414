#include "datastorage/base/channel/ChannelOps.h"

#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/SampleConvert.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <emmintrin.h>
#include <xmmintrin.h>

namespace Ilvex::DataStorage {

namespace {

const uint8_t kZero[256] = {};

int clampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// r moved by (dx, dy) and clipped to (0, 0, w, h), computed without overflow.
IRect movedAndClipped(const IRect& r, int64_t dx, int64_t dy, int w, int h)
{
    return IRect(clampToInt(std::max<int64_t>(r.left + dx, 0)), clampToInt(std::max<int64_t>(r.top + dy, 0)),
                 clampToInt(std::min<int64_t>(r.right + dx, w)), clampToInt(std::min<int64_t>(r.bottom + dy, h)));
}

// Tile span of a non-empty rect with non-negative coordinates.
struct TileSpan {
    int x0, y0, x1, y1;
    explicit TileSpan(const IRect& r)
        : x0(r.left >> TileShift), y0(r.top >> TileShift), x1(int((int64_t(r.right) + TileMask) >> TileShift)),
          y1(int((int64_t(r.bottom) + TileMask) >> TileShift))
    {
    }
};

IRect tileRectAt(int tx, int ty)
{
    return IRect(tx * TileSize, ty * TileSize, tx * TileSize + TileSize, ty * TileSize + TileSize);
}

// A rect lying inside one tile, in that tile's coordinates.
IRect inTile(const IRect& r)
{
    const int dx = r.left & ~TileMask, dy = r.top & ~TileMask;
    return r.translated(-dx, -dy);
}

inline size_t offsetInTile(int x, int y, int es)
{
    return (size_t(y & TileMask) * TileSize + size_t(x & TileMask)) * size_t(es);
}

void requireInside(const DataChannel& channel, const IRect& rect, const char* what)
{
    if (rect.left < 0 || rect.top < 0 || rect.right > channel.width() || rect.bottom > channel.height())
        throw std::out_of_range(std::string(what) + ": rect outside the channel");
}

} // namespace

void fillRect(DataChannel& channel, const IRect& rect, const void* value)
{
    if (rect.isEmpty())
        return;
    if (!value)
        value = kZero;
    const IRect r = rect.clippedTo(channel.width(), channel.height());
    if (r.isEmpty())
        return;
    const int es = channel.elementSize();
    const TileSpan span(r);
    for (int ty = span.y0; ty < span.y1; ++ty)
        for (int tx = span.x0; tx < span.x1; ++tx) {
            const int slot = ty * channel.tilesX() + tx;
            {
                DataChannel::TileReadOnly reader(&channel, slot);
                const int state = reader.tile()->state();
                if (state == DataChannel::TileState_Uniform || state == 3) {
                    uint8_t v[256];
                    reader.value(v);
                    if (std::memcmp(v, value, size_t(es)) == 0)
                        continue; // already holds the value
                }
            }
            const IRect valid = channel.validTileRect(slot);
            if (r.contains(valid)) {
                channel.setTileValue(slot, value);
                continue;
            }
            const IRect part = valid.intersected(r);
            DataChannel::TileReadWrite writer(&channel, -1, 0);
            writer.switchToOverwrite(slot, inTile(part));
            fillElementRect(writer.data() + offsetInTile(part.left, part.top, es), value, es, part.width(),
                            part.height(), TileSize * es);
        }
}

void fillRectMax(DataChannel& channel, const IRect& rect)
{
    switch (int(channel.type())) {
    case ChannelType_UInt8: {
        const uint8_t v = 255;
        fillRect(channel, rect, &v);
        return;
    }
    case ChannelType_UInt16: {
        const uint16_t v = 65535;
        fillRect(channel, rect, &v);
        return;
    }
    case ChannelType_Float: {
        const float v = 1.0f;
        fillRect(channel, rect, &v);
        return;
    }
    case ChannelType_Double: {
        const double v = 1.0;
        fillRect(channel, rect, &v);
        return;
    }
    default:
        throw std::logic_error("fillRectMax() for user channel type called");
    }
}

namespace {

// Copies one piece (inside one source tile and one destination tile). q is
// the piece in destination coordinates, s in source coordinates.
void copyPiece(DataChannel& dst, const DataChannel& src, int dstSlot, int srcSlot, const IRect& q, const IRect& s)
{
    const int w = q.width();
    const int h = q.height();
    const int des = dst.elementSize();
    const int ses = src.elementSize();
    // A uniform piece into a tile already uniform of that value changes
    // nothing: the tile stays shared (a zero tile outside a sparse channel's
    // window takes no slot of its own). The piece need not be a uniform
    // tile of its own: the empty corners of a small layer's raster copied
    // onto the document's grid leave the cache's zero tiles shared.
    if (dst.isTileUniform(dstSlot) && dst.type() == src.type() && !src.isTileUniform(srcSlot)) {
        uint8_t v[256] = {}, held[256] = {};
        dst.tileValue(dstSlot, held);
        if (src.isUniform(s, v) && std::memcmp(v, held, size_t(des)) == 0)
            return;
    }
    if (src.isTileUniform(srcSlot) && dst.isTileUniform(dstSlot)) {
        uint8_t v[256] = {}, converted[256] = {}, held[256] = {};
        src.tileValue(srcSlot, v);
        const uint8_t* fill = v;
        if (dst.type() != src.type()) {
            if (!convertSamples(converted, v, dst.type(), src.type(), 1))
                std::memset(converted, 0, sizeof converted);
            fill = converted;
        }
        dst.tileValue(dstSlot, held);
        if (std::memcmp(fill, held, size_t(des)) == 0)
            return;
    }
    // The rectangle is written whole between channels of one type. Within one
    // channel the source may lie in the same tile, and a conversion between
    // types can be refused and write nothing: there the tile is copied whole.
    DataChannel::TileReadWrite writer(&dst, -1, 0);
    if (&dst != &src && dst.type() == src.type())
        writer.switchToOverwrite(dstSlot, inTile(q));
    else
        writer.switchTo(dstSlot);
    DataChannel::TileReadOnly reader(&src, srcSlot);
    uint8_t* dp = writer.data() + offsetInTile(q.left, q.top, des);
    const int state = reader.tile()->state();
    if (state == DataChannel::TileState_Uniform || state == 3) {
        uint8_t v[256];
        reader.value(v);
        uint8_t converted[256] = {};
        const uint8_t* fill = v;
        if (dst.type() != src.type()) {
            convertSamples(converted, v, dst.type(), src.type(), 1);
            fill = converted;
        }
        fillElementRect(dp, fill, des, w, h, TileSize * des);
        return;
    }
    const uint8_t* sp = reader.data() + offsetInTile(s.left, s.top, ses);
    if (dst.type() == src.type()) {
        // One channel may copy within one tile: memmove, rows in the safe order.
        const size_t rowBytes = size_t(w) * size_t(des);
        const size_t stride = size_t(TileSize) * size_t(des);
        if (dp > sp) {
            for (int y = h - 1; y >= 0; --y)
                std::memmove(dp + size_t(y) * stride, sp + size_t(y) * stride, rowBytes);
        } else {
            for (int y = 0; y < h; ++y)
                std::memmove(dp + size_t(y) * stride, sp + size_t(y) * stride, rowBytes);
        }
        return;
    }
    convertSamples2D(dp, sp, dst.type(), src.type(), w, h, des, ses, TileSize * des, TileSize * ses);
}

} // namespace

void copyRect(DataChannel& dst, const DataChannel& src, const IRect& srcRect, const IPoint& dstPos)
{
    if (srcRect.isEmpty())
        return;
    IRect s = srcRect.clippedTo(src.width(), src.height());
    if (s.isEmpty())
        return;
    const int64_t dx = int64_t(dstPos.x) - srcRect.left;
    const int64_t dy = int64_t(dstPos.y) - srcRect.top;
    const IRect d = movedAndClipped(s, dx, dy, dst.width(), dst.height());
    if (d.isEmpty())
        return;
    // d lies inside dst and came from s, so moving it back stays in range.
    s = IRect(int(d.left - dx), int(d.top - dy), int(d.right - dx), int(d.bottom - dy));

    const bool sameSize = dst.elementSize() == src.elementSize();
    const TileSpan sspan(s);
    for (int sty = sspan.y0; sty < sspan.y1; ++sty)
        for (int stx = sspan.x0; stx < sspan.x1; ++stx) {
            const IRect p = s.intersected(tileRectAt(stx, sty));
            if (p.isEmpty())
                continue;
            const IRect pd(int(p.left + dx), int(p.top + dy), int(p.right + dx), int(p.bottom + dy));
            const int srcSlot = sty * src.tilesX() + stx;
            const TileSpan dspan(pd);
            for (int dty = dspan.y0; dty < dspan.y1; ++dty)
                for (int dtx = dspan.x0; dtx < dspan.x1; ++dtx) {
                    const IRect q = pd.intersected(tileRectAt(dtx, dty));
                    if (q.isEmpty())
                        continue;
                    const int dstSlot = dty * dst.tilesX() + dtx;
                    if (q.width() == TileSize && q.height() == TileSize && sameSize) {
                        dst.shareTile(dstSlot, src, srcSlot);
                        continue;
                    }
                    const IRect qs(int(q.left - dx), int(q.top - dy), int(q.right - dx), int(q.bottom - dy));
                    copyPiece(dst, src, dstSlot, srcSlot, q, qs);
                }
        }
}

void DataChannel::copyRegion(const DataChannel& src, const RectRegion& region, const IPoint& offset)
{
    for (const IRect& r : region)
        copyRect(*this, src, r,
                 IPoint(clampToInt(int64_t(r.left) + offset.x), clampToInt(int64_t(r.top) + offset.y)));
}

void DataChannel::copyRegionFrom(const RectRegion& region, const DataChannel& src, const IPoint& offset)
{
    for (const IRect& r : region) {
        const IRect s = movedAndClipped(r, -int64_t(offset.x), -int64_t(offset.y), src.width(), src.height());
        if (s.isEmpty())
            continue;
        copyRect(*this, src, s, IPoint(int(s.left + int64_t(offset.x)), int(s.top + int64_t(offset.y))));
    }
}

// ---------------------------------------------------------------------------
// Buffer transfers

namespace {

struct TransferJob {
    int firstX, firstY, endX, endY, columns;
    IRect rect;
    size_t stride;
    int es;
    int tilesX;

    TransferJob(const DataChannel& ch, const IRect& r, unsigned int s)
        : rect(r), stride(s), es(ch.elementSize()), tilesX(ch.tilesX())
    {
        const TileSpan span(r);
        firstX = span.x0;
        firstY = span.y0;
        endX = span.x1;
        endY = span.y1;
        columns = endX - firstX;
    }
    unsigned int count() const { return unsigned(columns) * unsigned(endY - firstY); }
    int tx(unsigned n) const { return firstX + int(n % unsigned(columns)); }
    int ty(unsigned n) const { return firstY + int(n / unsigned(columns)); }
    int slot(unsigned n) const { return ty(n) * tilesX + tx(n); }

    // The job's part of its tile, in channel coordinates.
    IRect part(unsigned n) const { return rect.intersected(tileRectAt(tx(n), ty(n))); }

    // Jobs n .. n + result - 1 lie in one tile row (at most max of them,
    // none at or past last).
    unsigned run(unsigned n, unsigned last, unsigned max) const
    {
        const unsigned rowEnd = n - n % unsigned(columns) + unsigned(columns);
        return std::min({max, last - n, rowEnd - n});
    }
};

// Neighbouring tiles of one tile row are copied together, buffer row by
// buffer row: each buffer row is then read (or written) as one run of up to
// kGroup x 64 elements instead of 64 short runs a stride apart, which the
// hardware prefetcher follows far better. Every tile still gets exactly the
// bytes of its own part, so the order cannot change a result.
constexpr unsigned kGroup = 16;
// Buffer rows are asked for this many rows ahead of the copy.
constexpr int kAhead = 4;
// Tile rows read by getData are asked for this many rows ahead.
constexpr int kTileAhead = 8;

// A row of a part; whole tile rows of the common element sizes are copied
// with inline moves instead of a library call each.
inline void copyRow(uint8_t* dst, const uint8_t* src, size_t bytes)
{
    switch (bytes) {
    case 64:
        std::memcpy(dst, src, 64);
        break;
    case 128:
        std::memcpy(dst, src, 128);
        break;
    case 256:
        std::memcpy(dst, src, 256);
        break;
    default:
        std::memcpy(dst, src, bytes);
    }
}

// setData of at least this many bytes writes the tiles with streaming
// stores: their lines are written without being read first, and a transfer
// this large would push itself out of the last-level cache anyway. Smaller
// ones use ordinary stores and stay in cache for the caller. (Streaming into
// the caller's buffer in getData was measured, also with each buffer row
// gathered into whole lines first, and did not pay.)
std::atomic<size_t> streamFromBytes{size_t(32) << 20};

bool streams(size_t bytes)
{
    return bytes >= streamFromBytes.load(std::memory_order_relaxed);
}

// copyRow with streaming stores for the whole 64-byte lines of dst; the
// partial lines at either end use ordinary stores (a partly streamed line
// would cost a read at the memory instead). The caller fences.
inline void streamRow(uint8_t* dst, const uint8_t* src, size_t bytes)
{
    const size_t head = std::min(bytes, size_t(-reinterpret_cast<uintptr_t>(dst) & 63u));
    std::memcpy(dst, src, head);
    dst += head;
    src += head;
    bytes -= head;
    auto* d = reinterpret_cast<__m128i*>(dst);
    const auto* s = reinterpret_cast<const __m128i*>(src);
    for (; bytes >= 64; bytes -= 64, d += 4, s += 4) {
        const __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        const __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_stream_si128(d, a);
        _mm_stream_si128(d + 1, b);
        _mm_stream_si128(d + 2, c);
        _mm_stream_si128(d + 3, e);
    }
    std::memcpy(d, s, bytes);
}

// Calls copy(i, bufferOffset, tileOffset, bytes) for every row of the parts
// of jobs n .. n + k - 1 (one tile row, k <= kGroup), row by row, tile after
// tile. The buffer rows kAhead rows further down are prefetched meanwhile
// (buffer is the caller's buffer: read by setData, written by getData).
template <class F>
void forGroupRows(const TransferJob& job, unsigned n, unsigned k, const uint8_t* buffer, F&& copy)
{
    const IRect first = job.part(n);
    const size_t es = size_t(job.es);
    size_t at[kGroup], bytes[kGroup];
    for (unsigned i = 0; i < k; ++i) {
        const IRect p = job.part(n + i);
        at[i] = size_t(p.left - job.rect.left) * es;
        bytes[i] = size_t(p.width()) * es;
    }
    const size_t inTileX = size_t(first.left & TileMask) * es;
    const uint8_t* span = buffer + at[0];
    const size_t spanBytes = at[k - 1] + bytes[k - 1] - at[0];
    for (int yy = first.top; yy < first.bottom; ++yy) {
        const size_t bufRow = size_t(yy - job.rect.top) * job.stride;
        if (yy + kAhead < first.bottom) {
            const char* ahead = reinterpret_cast<const char*>(span + bufRow + size_t(kAhead) * job.stride);
            for (size_t b = 0; b < spanBytes; b += 64)
                _mm_prefetch(ahead + b, _MM_HINT_T0);
        }
        const size_t tileRow = size_t(yy & TileMask) * TileSize * es;
        // Only the first part can start inside its tile.
        copy(0, bufRow + at[0], tileRow + inTileX, bytes[0]);
        for (unsigned i = 1; i < k; ++i)
            copy(i, bufRow + at[i], tileRow, bytes[i]);
    }
}

} // namespace

size_t setTransferStreamingFromForTests(size_t bytes)
{
    return streamFromBytes.exchange(bytes);
}

namespace {

// setData with streaming stores or without.
void writeData(DataChannel& channel, const IRect& rect, const void* data, unsigned int stride, bool stream)
{
    const TransferJob job(channel, rect, stride);
    const auto* src = static_cast<const uint8_t*>(data);
    MT::parallelFor(
        0, job.count(),
        [&](unsigned int first, unsigned int last) {
            std::vector<DataChannel::TileReadWrite> cursors(kGroup, DataChannel::TileReadWrite(&channel, -1, 1));
            for (unsigned int n = first; n < last;) {
                const unsigned k = job.run(n, last, kGroup);
                uint8_t* blocks[kGroup];
                for (unsigned i = 0; i < k; ++i) {
                    // Every element of the part is written: a shared tile is
                    // copied only outside it.
                    cursors[i].switchToOverwrite(job.slot(n + i), inTile(job.part(n + i)));
                    blocks[i] = cursors[i].data();
                }
                if (stream) {
                    forGroupRows(job, n, k, src, [&](unsigned i, size_t bufOff, size_t tileOff, size_t bytes) {
                        streamRow(blocks[i] + tileOff, src + bufOff, bytes);
                    });
                    // The streamed lines are in place before the tiles are
                    // released (and checked for being uniform).
                    _mm_sfence();
                } else
                    forGroupRows(job, n, k, src, [&](unsigned i, size_t bufOff, size_t tileOff, size_t bytes) {
                        copyRow(blocks[i] + tileOff, src + bufOff, bytes);
                    });
                // Tiles are left in order, as one cursor would leave them.
                for (unsigned i = 0; i < k; ++i)
                    cursors[i].release();
                n += k;
            }
        },
        1, 3);
}

} // namespace

void setData(DataChannel& channel, const IRect& rect, const void* data, unsigned int stride)
{
    if (rect.isEmpty())
        return;
    requireInside(channel, rect, "setData()");
    writeData(channel, rect, data, stride,
              streams(size_t(rect.width()) * size_t(rect.height()) * size_t(channel.elementSize())));
}

void setDataBand(DataChannel& channel, const IRect& rect, const void* data, unsigned int stride, size_t wholeBytes)
{
    if (rect.isEmpty())
        return;
    requireInside(channel, rect, "setDataBand()");
    writeData(channel, rect, data, stride, streams(wholeBytes));
}

void getData(const DataChannel& channel, const IRect& rect, void* data, unsigned int stride)
{
    if (rect.isEmpty())
        return;
    requireInside(channel, rect, "getData()");
    const TransferJob job(channel, rect, stride);
    auto* dst = static_cast<uint8_t*>(data);
    MT::parallelFor(
        0, job.count(),
        [&](unsigned int first, unsigned int last) {
            std::vector<DataChannel::TileReadOnly> cursors(kGroup, DataChannel::TileReadOnly(&channel, -1));
            for (unsigned int n = first; n < last;) {
                const unsigned k = job.run(n, last, kGroup);
                const uint8_t* blocks[kGroup];
                for (unsigned i = 0; i < k; ++i) {
                    cursors[i].switchTo(job.slot(n + i));
                    blocks[i] = cursors[i].data();
                }
                const size_t tileEnd = size_t(TileElements) * size_t(job.es);
                const size_t aheadBytes = size_t(kTileAhead) * size_t(TileSize) * size_t(job.es);
                forGroupRows(job, n, k, dst, [&](unsigned i, size_t bufOff, size_t tileOff, size_t bytes) {
                    if (tileOff + aheadBytes + bytes <= tileEnd)
                        for (size_t b = 0; b < bytes; b += 64)
                            _mm_prefetch(reinterpret_cast<const char*>(blocks[i] + tileOff + aheadBytes + b),
                                         _MM_HINT_T0);
                    copyRow(dst + bufOff, blocks[i] + tileOff, bytes);
                });
                n += k;
            }
        },
        1, 3);
}

} // namespace Ilvex::DataStorage
