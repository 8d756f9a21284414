#pragma once

// The tile walk of the adjustments that process several channels of a pixel
// together (Vibrance/Saturation, Black & White, Exposure, Selective Color):
// the rectangles of a region in their order, each one tile by tile, row by
// row from the top and left to right, so that every tile is visited once per
// rectangle and the caller positions its cursors instead of copying tiles.
//
// Progress: one stage for the whole region, one step range per rectangle
// weighted by its share of the total area, and inside it a nested stage with
// one step per tile. The cancel flag is tested before every rectangle and
// after every tile; what was written until then stays.
//
// Rectangles are clipped to the plane first: a change set that reaches past
// the plane's edge must not address tiles that do not exist.

#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Ilvex::Document::AdjustKernels {

inline constexpr int kTileSide = 64;

// The part of a rectangle inside one tile, in tile coordinates (0..64), and
// the tile's number.
struct TileSpan {
    int tile = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool fullWidth() const { return left == 0 && right == kTileSide; }
};

// Calls body(const TileSpan&) for every tile piece of every rectangle of
// region inside a plane of the given size.
template <class Body>
void WalkRegion(const RectRegion& region, const ISize& planeSize, DataStorage::ProgressData* progress,
                Body&& body)
{
    const IRect plane(0, 0, planeSize.width, planeSize.height);
    const int tilesPerRow = (planeSize.width + kTileSide - 1) / kTileSide;
    DataStorage::ProgressStage regionStage(progress);

    double totalArea = 0.0;
    for (const IRect& r : region) {
        const IRect c = r.intersected(plane);
        if (!c.isEmpty())
            totalArea += double(c.width()) * double(c.height());
    }

    for (const IRect& r : region) {
        if (DataStorage::isCancelled(progress))
            return;
        const IRect c = r.intersected(plane);
        const double area = c.isEmpty() ? 0.0 : double(c.width()) * double(c.height());
        if (progress)
            progress->setStepWeight(totalArea > 0.0 ? area / totalArea : 0.0);
        if (c.isEmpty())
            continue;

        const int tx0 = c.left / kTileSide;
        const int ty0 = c.top / kTileSide;
        const int tx1 = std::max(tx0 + 1, (c.right + kTileSide - 1) / kTileSide);
        const int ty1 = std::max(ty0 + 1, (c.bottom + kTileSide - 1) / kTileSide);

        DataStorage::ProgressStage rectStage(progress);
        if (progress)
            progress->setTotal((tx1 - tx0) * (ty1 - ty0));
        for (int ty = ty0; ty < ty1; ++ty) {
            for (int tx = tx0; tx < tx1; ++tx) {
                if (progress)
                    progress->step();
                TileSpan span;
                span.tile = ty * tilesPerRow + tx;
                span.left = std::max(c.left - tx * kTileSide, 0);
                span.top = std::max(c.top - ty * kTileSide, 0);
                span.right = std::min(c.right - tx * kTileSide, kTileSide);
                span.bottom = std::min(c.bottom - ty * kTileSide, kTileSide);
                body(span);
                if (DataStorage::isCancelled(progress))
                    return;
            }
        }
    }
}

// Calls pixel(int index) for every sample of the span, row by row; a span
// that covers the whole tile width is one run of consecutive samples.
template <class Pixel>
inline void ForEachSample(const TileSpan& span, Pixel&& pixel)
{
    if (span.fullWidth()) {
        const int end = span.bottom * kTileSide;
        for (int i = span.top * kTileSide; i < end; ++i)
            pixel(i);
        return;
    }
    for (int y = span.top; y < span.bottom; ++y) {
        const int row = y * kTileSide;
        for (int x = span.left; x < span.right; ++x)
            pixel(row + x);
    }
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
