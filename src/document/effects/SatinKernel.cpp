/*
 * Combines two sample channels into the first one, as their absolute difference or its complement.
 * SatinKernel clips the rectangles to the channel and walks the tiles beneath them, settling a
 * fully covered tile with one value when both channels are uniform there and going sample by
 * sample otherwise.
 */
#include "document/effects/SatinKernel.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"

#include <cstdint>
#include <type_traits>

namespace Ilvex::Document {

namespace {

using DataStorage::DataChannel;
using DataStorage::TileSize;

template <class T>
T combine(T a, T b, bool invert)
{
    if constexpr (std::is_floating_point_v<T>) {
        const T d = a > b ? a - b : b - a;
        return invert ? d : T(1) - d;
    } else {
        // Subtracting the smaller from the larger keeps unsigned samples from wrapping. For 8
        // bits, 200 and 50 differ by 150, and the complement is 105, which is 255 - 150; the cast
        // drops the high bits that integer promotion adds.
        const T d = T(a > b ? a - b : b - a);
        return invert ? d : T(~d); // full scale minus the difference
    }
}

} // namespace

template <class T>
void SatinKernel(const RectRegion& region, DataChannel& k1, const DataChannel& k2, bool invert)
{
    const IRect extent(0, 0, k1.width(), k1.height());
    for (const IRect& rect : region) {
        // Clipping keeps the slot numbers computed below within the channel's tiles.
        const IRect r = rect.intersected(extent);
        if (r.isEmpty())
            continue;
        for (int ty = r.top / TileSize; ty < (r.bottom + TileSize - 1) / TileSize; ++ty)
            for (int tx = r.left / TileSize; tx < (r.right + TileSize - 1) / TileSize; ++tx) {
                const int slot = ty * k1.tilesX() + tx;
                const IRect tile(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
                const IRect part = tile.intersected(r);
                const bool u1 = k1.isTileUniform(slot), u2 = k2.isTileUniform(slot);
                T v1 = T(0), v2 = T(0);
                if (u1)
                    k1.tileValue(slot, &v1);
                if (u2)
                    k2.tileValue(slot, &v2);
                // A border tile cut off by the channel's edge is not fully covered after the clip,
                // so it takes the sample path even when uniform.
                if (part == tile && u1 && u2) {
                    const T c = combine(v1, v2, invert);
                    k1.setTileValue(slot, c == T(0) ? nullptr : &c);
                    continue;
                }
                DataChannel::TileReadOnly read(&k2, slot);
                const T* b = u2 ? nullptr : read.dataAs<T>();
                // k1 is input and output at once, so a sample visited twice would be combined
                // twice; the rectangles must not overlap.
                DataChannel::TileReadWrite write(&k1, slot, 0);
                T* a = write.dataAs<T>();
                for (int y = part.top; y < part.bottom; ++y)
                    for (int x = part.left; x < part.right; ++x) {
                        const size_t i = size_t(y - tile.top) * TileSize + size_t(x - tile.left);
                        a[i] = combine(a[i], b ? b[i] : v2, invert);
                    }
            }
    }
}

// The template body is visible only in this file, so another sample type needs its own line here
// to link.
template void SatinKernel<std::uint8_t>(const RectRegion&, DataChannel&, const DataChannel&, bool);
template void SatinKernel<std::uint16_t>(const RectRegion&, DataChannel&, const DataChannel&, bool);
template void SatinKernel<float>(const RectRegion&, DataChannel&, const DataChannel&, bool);

} // namespace Ilvex::Document
