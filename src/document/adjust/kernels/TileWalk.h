#pragma once

// The tile walk the colour kernels share: the tiles a rectangle touches, row
// by row with x fastest, each visited once with the part of the rectangle
// that lies in it. With a progress object each rectangle is a nested stage
// counting one step per tile, and the walk stops after a tile once the
// cancel flag is set (read without the lock).

#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>

namespace Ilvex::Document::AdjustKernels {

// Tile range of a rectangle (right and bottom exclusive): each end at least
// one past its start, so an empty span still covers one tile.
struct TileRange {
    int x0, y0, x1, y1;
    explicit TileRange(const IRect& r)
        : x0(r.left / DataStorage::TileSize), y0(r.top / DataStorage::TileSize),
          x1((r.right + DataStorage::TileMask) / DataStorage::TileSize),
          y1((r.bottom + DataStorage::TileMask) / DataStorage::TileSize)
    {
        if (x1 <= x0)
            x1 = x0 + 1;
        if (y1 <= y0)
            y1 = y0 + 1;
    }
    int count() const { return (x1 - x0) * (y1 - y0); }
};

// perTile(tilePos, part) for each tile of rect; part is rect clipped to the
// tile (in plane coordinates, possibly empty). Returns false when cancelled.
template <class F>
bool WalkRectTiles(const IRect& rect, DataStorage::ProgressData* progress, F&& perTile)
{
    const TileRange range(rect);
    if (progress) {
        progress->pushStage();
        progress->setTotal(range.count());
    }
    bool cancelled = false;
    for (int ty = range.y0; ty < range.y1 && !cancelled; ++ty) {
        for (int tx = range.x0; tx < range.x1; ++tx) {
            if (progress)
                progress->step();
            const IRect tile(tx * DataStorage::TileSize, ty * DataStorage::TileSize,
                             (tx + 1) * DataStorage::TileSize, (ty + 1) * DataStorage::TileSize);
            perTile(IPoint(tx, ty), rect.intersected(tile));
            if (DataStorage::isCancelled(progress)) {
                cancelled = true;
                break;
            }
        }
    }
    if (progress)
        progress->popStage();
    return !cancelled;
}

// The sum of the rectangles' areas in pixels (64-bit: a region may cover
// more than 2^31 pixels).
inline std::int64_t RegionArea(const RectRegion& region)
{
    std::int64_t total = 0;
    for (const IRect& r : region)
        if (r.width() > 0 && r.height() > 0)
            total += std::int64_t(r.width()) * r.height();
    return total;
}

// A region walk: one stage over the rectangles in list order, each weighted
// by its share of the total area, stopping before a rectangle once
// cancelled.
template <class F>
void WalkRegionTiles(const RectRegion& region, DataStorage::ProgressData* progress, F&& perTile)
{
    DataStorage::ProgressStage stage(progress);
    const std::int64_t total = RegionArea(region);
    for (const IRect& r : region) {
        if (DataStorage::isCancelled(progress))
            return;
        if (progress && total > 0) {
            const std::int64_t area = r.width() > 0 && r.height() > 0 ? std::int64_t(r.width()) * r.height() : 0;
            progress->setStepWeight(double(area) / double(total));
        }
        WalkRectTiles(r, progress, perTile);
    }
}

// Index of a plane position inside its tile.
inline int InTile(int x, int y)
{
    return (x & DataStorage::TileMask) + (y & DataStorage::TileMask) * DataStorage::TileSize;
}

// Up to four read cursors on a working plane and write cursors on the
// output plane, the same channel ids in the same order, moved from tile to
// tile together. The first `reads` ids are read, the first `writes` written.
template <class T>
class TileCursors {
public:
    TileCursors(const DataStorage::PixelPlane& in, DataStorage::PixelPlane& out, const ChannelId* ids,
                int reads, int writes)
        : reads_(reads), writes_(writes)
    {
        for (int k = 0; k < reads_; ++k)
            readers_[k] = *in.channel(ids[k]);
        for (int k = 0; k < writes_; ++k)
            writers_[k] = *out.channelForWrite(ids[k]);
    }

    void switchTo(const IPoint& tile)
    {
        for (int k = 0; k < reads_; ++k) {
            readers_[k].switchTo(tile);
            in[k] = readers_[k].template dataAs<T>();
        }
        for (int k = 0; k < writes_; ++k) {
            writers_[k].switchTo(tile);
            out[k] = writers_[k].template dataAs<T>();
        }
    }

    const T* in[4] = {};
    T* out[4] = {};

private:
    int reads_, writes_;
    DataStorage::DataChannel::TileReadOnly readers_[4] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    DataStorage::DataChannel::TileReadWrite writers_[4] = {
        {nullptr, -1, 0}, {nullptr, -1, 0}, {nullptr, -1, 0}, {nullptr, -1, 0}};
};

// The channels 13 to 30 of source copied into destination's channels of the
// same ids over the region (copy false: only the cancel tests), in
// ascending order; false when the cancel flag was found set after one.
inline bool CopyExtraChannels(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                              const RectRegion& region, DataStorage::ProgressData* progress, bool copy)
{
    for (int id = ChannelId_Alpha; id <= 30; ++id) {
        const ChannelId c = ChannelId(id);
        if (!source.hasChannel(c))
            continue;
        if (copy && destination.hasChannel(c))
            destination.channelForWrite(c)->copyRegion(*source.channel(c), region, IPoint(0, 0));
        if (DataStorage::isCancelled(progress))
            return false;
    }
    return true;
}

// A region walk over the tiles of a plane: as WalkRegionTiles, with each
// part clipped to the plane and empty parts skipped.
template <class F>
void WalkPlaneRegion(const RectRegion& region, const IRect& planeRect, DataStorage::ProgressData* progress,
                     F&& perTile)
{
    WalkRegionTiles(region, progress, [&](const IPoint& tile, const IRect& rawPart) {
        const IRect part = rawPart.intersected(planeRect);
        if (part.width() > 0 && part.height() > 0)
            perTile(tile, part);
    });
}

} // namespace Ilvex::Document::AdjustKernels
