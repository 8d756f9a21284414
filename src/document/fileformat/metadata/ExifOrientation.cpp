/*
 * Rebuilds a plane channel by channel so that its pixels follow the display order. An orientation
 * becomes three flags, and TurnChannel uses them twice: first to find where a whole source tile
 * lands, then to order the samples inside it. Both steps mirror in source coordinates and
 * transpose afterwards, so they have to change together. The caller's plane is replaced only after
 * the channels of the new one are filled.
 */
#include "document/fileformat/metadata/ExifOrientation.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstring>

namespace Ilvex::Document::FileFormat {

using namespace DataStorage;

namespace {

struct Flags {
    bool mirrorColumns = false;
    bool mirrorRows = false;
    bool transpose = false;
};

// The mirrors act on source columns and rows before the transpose. Value 6 mirrors rows and then
// transposes, so source (0, 0) of an image h high goes to (h - 1, 0), the top right corner: a
// quarter turn clockwise.
Flags FlagsOf(std::uint16_t orientation)
{
    switch (orientation) {
    case 2: return {true, false, false};
    case 3: return {true, true, false};
    case 4: return {false, true, false};
    case 5: return {false, false, true};
    case 6: return {false, true, true};
    case 7: return {true, true, true};
    case 8: return {true, false, true};
    default: return {};
    }
}

template <class T>
void TurnChannel(const DataChannel& src, DataChannel& dst, const Flags& f)
{
    const int w = src.width();
    const int h = src.height();
    T value{};
    if (src.isUniform(&value)) {
        fillRect(dst, IRect(0, 0, dst.width(), dst.height()), &value);
        return;
    }
    // One block in destination order: fixed, no allocation per tile.
    alignas(64) static thread_local T block[TileElements];
    DataChannel::TileReadOnly cursor(src);
    for (int ty = 0; ty < src.tilesY(); ++ty) {
        for (int tx = 0; tx < src.tilesX(); ++tx) {
            const int slot = ty * src.tilesX() + tx;
            const IRect s = src.validTileRect(slot);
            // Right and bottom edges are exclusive, so mirroring swaps the two edges without a -
            // 1: in an image 100 wide, a tile over columns 64 to 100 lands on 0 to 36.
            const int l = f.mirrorColumns ? w - s.right : s.left;
            const int r = f.mirrorColumns ? w - s.left : s.right;
            const int t = f.mirrorRows ? h - s.bottom : s.top;
            const int b = f.mirrorRows ? h - s.top : s.bottom;
            const IRect d = f.transpose ? IRect(t, l, b, r) : IRect(l, t, r, b);
            if (src.isTileUniform(slot)) {
                src.tileValue(slot, &value);
                fillRect(dst, d, &value);
                continue;
            }
            cursor.switchTo(slot);
            const T* data = cursor.dataAs<T>();
            const int dw = d.width();
            const int dh = d.height();
            // Source element of destination (u, v), relative to the tile.
            const int sw = s.width();
            const int sh = s.height();
            for (int v = 0; v < dh; ++v) {
                // Rows in block are packed dw samples apart, while source rows are TileSize apart;
                // setData gets the packed stride in bytes.
                T* row = block + v * dw;
                if (!f.transpose) {
                    const int sy = f.mirrorRows ? sh - 1 - v : v;
                    const T* srow = data + sy * TileSize;
                    if (f.mirrorColumns) {
                        for (int u = 0; u < dw; ++u)
                            row[u] = srow[sw - 1 - u];
                    } else {
                        std::memcpy(row, srow, sizeof(T) * std::size_t(dw));
                    }
                } else {
                    // After a transpose, destination row v is one source column and u walks along
                    // the source rows. With value 6 and a tile 3 wide and 2 high, destination (0,
                    // 0) reads row 1, column 0.
                    const int sx = f.mirrorColumns ? sw - 1 - v : v;
                    if (f.mirrorRows) {
                        for (int u = 0; u < dw; ++u)
                            row[u] = data[(sh - 1 - u) * TileSize + sx];
                    } else {
                        for (int u = 0; u < dw; ++u)
                            row[u] = data[u * TileSize + sx];
                    }
                }
            }
            setData(dst, d, block, unsigned(sizeof(T)) * unsigned(dw));
        }
    }
}

} // namespace

void ApplyExifOrientation(PixelPlane& plane, std::uint16_t orientation)
{
    if (orientation == 1)
        return;
    const ChannelType type = plane.commonType();
    if (type != ChannelType_UInt8 && type != ChannelType_UInt16 && type != ChannelType_Float
        && type != ChannelType_Double)
        return;
    const Flags f = FlagsOf(orientation);
    const ISize size = f.transpose ? ISize(plane.height(), plane.width()) : plane.size();
    // Channel 0 is in neither this mask nor the loop below, which starts at 1.
    const std::uint32_t mask = plane.channelMask(0x7FFFFFFEu);
    PixelPlane result(mask, type, size, plane.profile());
    for (int id = 1; id < PixelPlane::MaxChannels; ++id) {
        if (!(mask & (1u << id)))
            continue;
        const DataChannel* src = plane.channel(ChannelId(id));
        DataChannel* dst = result.channelForWrite(ChannelId(id));
        if (!src || !dst || src->type() != type || dst->type() != type)
            continue;
        switch (type) {
        case ChannelType_UInt8: TurnChannel<std::uint8_t>(*src, *dst, f); break;
        case ChannelType_UInt16: TurnChannel<std::uint16_t>(*src, *dst, f); break;
        case ChannelType_Float: TurnChannel<float>(*src, *dst, f); break;
        case ChannelType_Double: TurnChannel<double>(*src, *dst, f); break;
        default: break;
        }
    }
    // After the swap, result holds the old channels and lets go of them on return.
    plane.swap(result);
}

} // namespace Ilvex::Document::FileFormat
