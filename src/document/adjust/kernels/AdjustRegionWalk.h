#pragma once

// The tile walk of the adjustments that process several channels of a pixel
// together (Vibrance/Saturation, Black & White, Exposure, Selective Color):
// the rectangles of a region in their order, each one tile by tile, row by
// row from the top and left to right, so that every tile is visited once per
// rectangle and the caller positions its cursors instead of copying tiles.
//
// Progress: one stage for the whole region, one step range per rectangle
// weighted by its share of the total area, and inside it a nested stage with
// one step per tile. The cancel flag is tested before every rectangle, after
// every tile and between bands of 16 rows inside a tile; what was written
// until then stays.
//
// Rectangles are clipped to the plane first: a change set that reaches past
// the plane's edge must not address tiles that do not exist. The tiles of
// one rectangle are walked by WalkTiles (TileWalk.h).

#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/adjust/kernels/TileWalk.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Ilvex::Document::AdjustKernels {

// Rows of a tile between two tests of the cancel flag.
inline constexpr int kCancelBand = 16;

// Calls body(const TileSpan&) for the part of every tile in every rectangle of
// region inside a plane of the given size (WalkTiles for each rectangle).
// False when the cancel flag stopped the walk.
template <class Body>
bool WalkRegion(const RectRegion& region, const ISize& planeSize, DataStorage::ProgressData* progress, Body&& body)
{
    const IRect plane(0, 0, planeSize.width, planeSize.height);
    DataStorage::ProgressStage regionStage(progress);

    double totalArea = 0.0;
    for (const IRect& r : region) {
        const IRect c = r.intersected(plane);
        if (!c.isEmpty())
            totalArea += double(c.width()) * double(c.height());
    }
    for (const IRect& r : region) {
        if (DataStorage::isCancelled(progress))
            return false;
        const IRect c = r.intersected(plane);
        const double area = c.isEmpty() ? 0.0 : double(c.width()) * double(c.height());
        if (progress)
            progress->setStepWeight(totalArea > 0.0 ? area / totalArea : 0.0);
        // Within a tile the cancel flag is also tested between bands of
        // rows, so that a cancel stops a region of a single tile early too.
        const bool done = WalkTiles(c, planeSize, progress, [&](const TileSpan& span) {
            for (int top = span.part.top; top < span.part.bottom; top += kCancelBand) {
                if (top > span.part.top && DataStorage::isCancelled(progress))
                    return;
                const int bottom = std::min(top + kCancelBand, span.part.bottom);
                body(TileSpan{span.tile, IRect(span.part.left, top, span.part.right, bottom)});
            }
        });
        if (!done)
            return false;
    }
    return true;
}

// Read cursors on the source's channels and write cursors on the
// destination's channels of the same ids, positioned together on one tile.
// The destination channels are taken for writing first: when both planes
// are one object, the read cursors then see the channel objects that are
// written (a read of a sample always comes before its write, and a tile
// that is shared is copied for the writer while the reader keeps the old
// one), so in-place runs read the input values.
template <class T, int N>
class ChannelCursors {
public:
    ChannelCursors(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                   const ChannelId (&ids)[N])
    {
        for (int k = 0; k < N; ++k)
            writers_[k].emplace(*destination.channelForWrite(ids[k]));
        for (int k = 0; k < N; ++k)
            readers_[k].emplace(*source.channel(ids[k]));
    }

    void switchTo(int tile)
    {
        for (int k = 0; k < N; ++k) {
            readers_[k]->switchTo(tile);
            writers_[k]->switchTo(tile);
            in[k] = readers_[k]->template dataAs<T>();
            out[k] = writers_[k]->template dataAs<T>();
        }
    }

    const T* in[N] = {};
    T* out[N] = {};

private:
    std::optional<DataStorage::DataChannel::TileReadOnly> readers_[N];
    std::optional<DataStorage::DataChannel::TileReadWrite> writers_[N];
};

// Whether the plane holds every channel of ids with sample type T.
template <class T, int N>
bool HasChannels(const DataStorage::PixelPlane& plane, const ChannelId (&ids)[N])
{
    for (ChannelId id : ids)
        if (plane.channelType(id) != DataStorage::channelTypeOf<T>())
            return false;
    return true;
}

} // namespace Ilvex::Document::AdjustKernels
