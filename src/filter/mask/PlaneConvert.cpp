/*
 * Converts a rectangle of one plane into another in parallel, cutting it along tile borders so
 * that no two parts share a destination tile.
 */
#include "filter/mask/PlaneConvert.h"

#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>

namespace Ilvex::MaskJobs {

using DataStorage::TileSize;

void convertOnPool(DataStorage::PixelPlane& dst, const DataStorage::PixelPlane& src, const IRect& rect)
{
    const IRect area = rect.clippedTo(std::min(src.size().width, dst.size().width),
                                      std::min(src.size().height, dst.size().height));
    if (area.isEmpty())
        return;
    for (int id = 0; id < DataStorage::PixelPlane::MaxChannels; ++id)
        if (dst.channelMask() & channelBit(ChannelId(id)))
            dst.channelForWrite(ChannelId(id));
    // First tile and one past the last: with tiles of 64, left 70 and right 129 give tx0 = 1 and
    // tx1 = 3, as right is exclusive.
    const int tx0 = area.left / TileSize, tx1 = (area.right - 1) / TileSize + 1;
    const int ty0 = area.top / TileSize, ty1 = (area.bottom - 1) / TileSize + 1;
    const bool byRows = ty1 - ty0 > 1;
    const unsigned count = unsigned(byRows ? ty1 - ty0 : tx1 - tx0);
    MT::parallelFor(0, count, [&](unsigned first, unsigned last) {
        // The outer parts are cut back to the area, since its first and last tiles may be only
        // partly covered.
        const IRect part = byRows ? IRect(area.left, std::max(area.top, (ty0 + int(first)) * TileSize), area.right,
                                          std::min(area.bottom, (ty0 + int(last)) * TileSize))
                                  : IRect(std::max(area.left, (tx0 + int(first)) * TileSize), area.top,
                                          std::min(area.right, (tx0 + int(last)) * TileSize), area.bottom);
        dst.convertFrom(src, part, part.topLeft());
    });
}

} // namespace Ilvex::MaskJobs
