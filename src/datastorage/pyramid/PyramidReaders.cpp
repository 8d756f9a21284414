/*
 * Copies pixels from pyramid levels into interleaved buffers and sets up read cursors on single
 * tiles. The buffer readers clip the rectangle to the level, cut it along the tile grid and fetch
 * the channel anew for each tile part, which is what brings that part up to date before it is
 * read. Cursor setup follows the same order for one tile and also reports how much of it is
 * constant. Conversion into a plane reuses that setup through a callback that takes the level as
 * an untyped pointer.
 */
#include "datastorage/pyramid/PyramidReaders.h"

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneAccessDetail.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Ilvex::DataStorage {

namespace {

// Highest channel id a level holds.
constexpr int MaxLevelId = DataPyramidLevel::MaxChannels - 1;

// Position of a level pixel inside its own tile, whose rows are 64 elements apart: x 70, y 130
// gives 6 + 64 * 2 = 134.
inline int tileIndex(int x, int y)
{
    return (x & TileMask) + TileSize * (y & TileMask);
}

// Visits the tiles of a rectangle already clipped to the level, rows from
// the top, columns from the left: fn(tileNumber, part).
template <class Fn>
void forEachTile(const DataPyramidLevel& level, const IRect& clip, Fn&& fn)
{
    // A clip spanning x 60..130 covers tile columns 0 to 2 and yields parts 60..64, 64..128 and
    // 128..130, so no part crosses a tile border.
    const int tx0 = clip.left >> TileShift;
    const int ty0 = clip.top >> TileShift;
    const int tx1 = (clip.right + TileMask) >> TileShift;
    const int ty1 = (clip.bottom + TileMask) >> TileShift;
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            const IRect tile(tx * TileSize, ty * TileSize, tx * TileSize + TileSize, ty * TileSize + TileSize);
            // Tiles are numbered row by row across the level's full width, not across the clip.
            fn(tx + ty * level.tilesX(), tile.intersected(clip));
        }
}

inline IRect clipToLevel(const DataPyramidLevel& level, const IRect& rect)
{
    if (rect.isEmpty())
        return rect;
    return rect.intersected(level.rect());
}

inline bool cursorUniform(const DataChannel::TileReadOnly& cursor)
{
    DataChannel::Tile* t = cursor.tile();
    if (!t)
        return true; // missing channel: a constant
    // Read once, so both comparisons judge the same value.
    const int state = t->state();
    return state == DataChannel::TileState_Uniform || state == 3;
}

// Has the form that TiledSource::cursors expects. The cast is unchecked: source must be the
// DataPyramidLevel that convertRectFromLevel stores.
int levelCursors(ReadCursorSet& cursors, const void* source, const PixelFormat& format, const IRect& rect,
                 int tileNumber)
{
    return tileCursors(cursors, *static_cast<const DataPyramidLevel*>(source), format, rect, tileNumber);
}

} // namespace

void getData(const DataPyramidLevel& level, const IRect& rect, void* data, unsigned stride, const PixelFormat& format)
{
    const IRect clip = clipToLevel(level, rect);
    if (clip.isEmpty() || !data)
        return;
    const int bpp = format.bytesPerPixel();
    // The default stride follows the rectangle as passed in, not the clipped one, so clipping does
    // not shift the rows in the buffer.
    const std::ptrdiff_t rowStride = stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * bpp;

    // The entries that are read or filled, and whether the level has them.
    int entries[PixelFormat::MaxEntries];
    bool present[PixelFormat::MaxEntries];
    int n = 0;
    // Sorting the entries out once here spares the tile loop the tests. A missing Alpha stays in
    // the list because its bytes still have to be written.
    for (int i = 0; i < format.count(); ++i) {
        const int id = int(format.entry(i).id);
        if (id <= 0 || id > MaxLevelId)
            continue;
        const bool has = level.hasChannel(ChannelId(id));
        if (!has && id != ChannelId_Alpha)
            continue;
        entries[n] = i;
        present[n] = has;
        ++n;
    }
    if (n == 0)
        return;

    auto* const base = static_cast<std::uint8_t*>(data);
    forEachTile(level, clip, [&](int tileNumber, const IRect& part) {
        // Offsets count from rect, not from the clip: with rect.left at -10 and 4 bytes per pixel,
        // the first pixel of the level lands 40 bytes into its row.
        std::uint8_t* pixel = base + std::ptrdiff_t(part.top - rect.top) * rowStride
                              + std::ptrdiff_t(part.left - rect.left) * bpp;
        const int index = tileIndex(part.left, part.top);
        for (int k = 0; k < n; ++k) {
            const PixelFormat::Entry& e = format.entry(entries[k]);
            std::uint8_t* dst = pixel + format.offset(entries[k]);
            // Asking with this part alone limits the computing to the tile about to be read.
            const DataChannel* channel = present[k] ? level.channelIn(part, e.id) : nullptr;
            if (!channel) {
                if (e.id == ChannelId_Alpha)
                    Detail::fillOpaqueComponent(dst, e.type, part.width(), part.height(), bpp, int(rowStride));
                continue;
            }
            // The component is written with a pixel step of bpp, which leaves the bytes of the
            // other entries alone.
            Detail::readTileComponent(*channel, tileNumber, index, part.width(), part.height(), dst, e.type, bpp,
                                      int(rowStride));
        }
    });
}

void getData(const DataPyramid& pyramid, const IRect& rect, void* data, unsigned stride, const PixelFormat& format)
{
    // Checked first because without levels there is no base level to refer to.
    if (pyramid.levelCount() <= 0)
        return;
    getData(pyramid.level(pyramid.baseLevel()), rect, data, stride, format);
}

void getDataIndexed(const DataPyramidLevel& level, const IRect& rect, void* data, unsigned stride,
                    const DataPalette& palette)
{
    const IRect clip = clipToLevel(level, rect);
    if (clip.isEmpty() || !data || !level.hasChannel(ChannelId_Indexed))
        return;
    constexpr int PixelBytes = 4;
    const std::ptrdiff_t rowStride =
        stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * PixelBytes;

    auto* const base = static_cast<std::uint8_t*>(data);
    forEachTile(level, clip, [&](int tileNumber, const IRect& part) {
        const DataChannel* channel = level.channelIn(part, ChannelId_Indexed);
        // Indices are read as single bytes, which also limits the table lookups to 0..255. The
        // return leaves the lambda, so it skips this tile and not the whole read.
        if (!channel || channel->elementSize() != 1)
            return;
        std::uint8_t* dst = base + std::ptrdiff_t(part.top - rect.top) * rowStride
                            + std::ptrdiff_t(part.left - rect.left) * PixelBytes;
        // Has to stay alive as long as src below is in use, since that pointer comes from it.
        const DataChannel::TileReadOnly cursor(channel, tileNumber);
        DataChannel::Tile* tile = cursor.tile();
        if (!tile)
            return;
        const int state = tile->state();
        // A constant tile needs one table lookup, and its part is then filled with that colour.
        if (state == DataChannel::TileState_Uniform || state == 3) {
            std::uint8_t index = 0;
            cursor.value(&index);
            const std::uint32_t colour = palette.entries[index];
            fillElementRect(dst, &colour, PixelBytes, part.width(), part.height(), int(rowStride));
            return;
        }
        const std::uint8_t* src = cursor.data() + tileIndex(part.left, part.top);
        // Source rows advance by the full tile width even when the part is narrower, while target
        // rows advance by the caller's stride.
        for (int y = part.top; y < part.bottom; ++y, src += TileSize, dst += rowStride) {
            std::uint8_t* out = dst;
            for (int x = 0; x < part.width(); ++x, out += PixelBytes)
                std::memcpy(out, &palette.entries[src[x]], PixelBytes);
        }
    });
}

// The rectangle should cover tileNumber, since the tiles computed are those of the rectangle and
// the cursors then point at that one tile.
int tileCursors(ReadCursorSet& cursors, const DataPyramidLevel& level, const PixelFormat& format, const IRect& rect,
                int tileNumber)
{
    const IRect clip = clipToLevel(level, rect);
    int uniform = 0;
    // Counts cursors apart from format entries: padding takes no cursor, so entries after it sit
    // at a lower cursor index. Three uniform channels and one padding entry give three cursors and
    // a result of 4.
    int j = 0;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.entry(i).id;
        if (id == ChannelId_None) {
            ++uniform;
            continue;
        }
        // channelIn computes the clipped rectangle's tiles when it is not
        // empty; ids above 16 give no channel.
        const DataChannel* channel = int(id) <= MaxLevelId ? level.channelIn(clip, id) : nullptr;
        // A missing channel still takes a cursor, which keeps the order of the non-padding
        // entries, and counts as uniform.
        if (cursorUniform(cursors.set(j++, channel, tileNumber)))
            ++uniform;
    }
    // Drops cursors left over from an earlier use of the set with a longer format.
    cursors.truncate(j);
    return uniform;
}

// ---- plane members that read levels ---------------------------------------------

int PixelPlane::tileCursors(ReadCursorSet& cursors, const DataPyramidLevel& level, const PixelFormat& format,
                            const IRect& rect, int tileNumber)
{
    // The qualifier is needed: the bare name would find this member first and call it again
    // without end.
    return DataStorage::tileCursors(cursors, level, format, rect, tileNumber);
}

void PixelPlane::convertRectFromLevel(const DataPyramidLevel& src, CMM::cProcessing& processing, const IRect& srcRect,
                                      const IPoint& dstPos)
{
    // Lives on the stack and only borrows the level, so it is valid for the duration of this call.
    // This plane is the target of the conversion.
    Detail::TiledSource source;
    source.source = &src;
    source.size = src.size();
    source.tilesX = src.tilesX();
    source.cursors = levelCursors;
    Detail::convertRect(*this, source, processing, srcRect, dstPos);
}

} // namespace Ilvex::DataStorage
