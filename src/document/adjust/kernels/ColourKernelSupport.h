#pragma once

// What the colour kernels (Hue/Saturation, Color Balance, Photo Filter)
// share around the tile walk: cursors on a working and an output plane
// moved together, a walk over a region's rectangles with one progress
// stage, the record of the parts done (so that a cancelled run copies back
// only those), and the copy of the extra channels.

#include "document/adjust/kernels/TileWalk.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::AdjustKernels {

// Up to four read cursors on a working plane and write cursors on the
// output plane, the same channel ids in the same order, moved from tile to
// tile together. The first `reads` ids are read, the first `writes` written.
template <class T>
class TileCursors {
public:
    TileCursors(const DataStorage::PixelPlane& in, DataStorage::PixelPlane& out, const ChannelId* ids, int reads,
                int writes)
        : reads_(reads), writes_(writes)
    {
        for (int k = 0; k < reads_; ++k)
            readers_[k] = *in.channel(ids[k]);
        for (int k = 0; k < writes_; ++k)
            writers_[k] = *out.channelForWrite(ids[k]);
    }

    // With overwritten (tile coordinates) the caller sets every element of
    // that area in every written channel before reading any: a shared
    // output tile is then not copied there first.
    void switchTo(int tile, const IRect* overwritten = nullptr)
    {
        for (int k = 0; k < reads_; ++k) {
            readers_[k].switchTo(tile);
            in[k] = readers_[k].template dataAs<T>();
        }
        for (int k = 0; k < writes_; ++k) {
            if (overwritten)
                writers_[k].switchToOverwrite(tile, *overwritten);
            else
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

// The part of a span in plane coordinates.
inline IRect SpanInPlane(const TileSpan& span, const ISize& size)
{
    const int tilesX = (size.width + DataStorage::TileSize - 1) >> DataStorage::TileShift;
    const IPoint origin((span.tile % tilesX) << DataStorage::TileShift, (span.tile / tilesX) << DataStorage::TileShift);
    return span.part.translated(origin);
}

// The parts a walk has done, in plane coordinates (disjoint tile parts),
// as one region.
inline RectRegion RegionOfParts(const std::vector<IRect>& parts)
{
    RectRegion r;
    for (const IRect& p : parts)
        r.add(p);
    return r;
}

// WalkTiles over one rectangle, recording each part done. The cancel flag
// is also tested between a tile's progress step and its work, so a cancel
// raised there leaves the tile alone.
template <class Body>
bool WalkRect(const IRect& rect, const ISize& size, DataStorage::ProgressData* progress, std::vector<IRect>& done,
              Body&& body)
{
    return WalkTiles(rect, size, progress, [&](const TileSpan& span) {
        if (span.part.isEmpty() || DataStorage::isCancelled(progress))
            return;
        body(span);
        done.push_back(SpanInPlane(span, size));
    });
}

// The sum of the rectangles' areas in pixels (64-bit: a region may cover
// more than 2^31 pixels).
inline std::int64_t RegionArea(const RectRegion& region)
{
    std::int64_t total = 0;
    for (const IRect& r : region)
        if (!r.isEmpty())
            total += std::int64_t(r.width()) * r.height();
    return total;
}

// The region's rectangles in list order inside one progress stage, each
// weighted by its share of the total area, stopping before a rectangle once
// cancelled. False when the cancel flag stopped the walk.
template <class Body>
bool WalkRegion(const RectRegion& region, const ISize& size, DataStorage::ProgressData* progress, std::vector<IRect>& done,
                Body&& body)
{
    DataStorage::ProgressStage stage(progress);
    const std::int64_t total = RegionArea(region);
    for (const IRect& r : region) {
        if (DataStorage::isCancelled(progress))
            return false;
        if (progress && total > 0)
            progress->setStepWeight(double(r.isEmpty() ? 0 : std::int64_t(r.width()) * r.height()) / double(total));
        if (!WalkRect(r, size, progress, done, body))
            return false;
    }
    return true;
}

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

} // namespace Ilvex::Document::AdjustKernels
