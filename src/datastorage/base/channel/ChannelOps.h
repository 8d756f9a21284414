#pragma once

#include "datastorage/base/channel/DataChannel.h"

namespace Ilvex::DataStorage {

// Sets every element of the rect (clipped to the channel) to the value
// (element size bytes; null means zero). Tiles the rect covers wholly become
// the cached uniform tile of the value; a tile that already holds the value is
// not touched.
void fillRect(DataChannel& channel, const IRect& rect, const void* value);

// fillRect with full scale of the type: 255, 65535, 1.0f or 1.0. A user type
// throws std::logic_error and fills nothing.
void fillRectMax(DataChannel& channel, const IRect& rect);

// Copies srcRect of src so that its top-left lands at dstPos in dst,
// converting between the sample types; both sides are clipped. Aligned whole
// tiles between channels of equal element size are shared, not copied.
// Overlapping areas within one channel give an order-dependent result.
void copyRect(DataChannel& dst, const DataChannel& src, const IRect& srcRect, const IPoint& dstPos);

// Writes the caller's buffer into the rect: row r of the rect comes from
// data + r * stride, elements back to back, no conversion. Runs per tile on at
// most 3 threads; written tiles that turn out uniform go back into the cache.
// The rect must lie inside the channel: a rect reaching outside throws
// std::out_of_range before anything is written; an empty rect does nothing.
void setData(DataChannel& channel, const IRect& rect, const void* data, unsigned int stride);

// setData of one band of rows of a larger write, wholeBytes in all (a filter
// handing its result over band by band): its stores are those a single
// transfer of the whole would use.
void setDataBand(DataChannel& channel, const IRect& rect, const void* data, unsigned int stride, size_t wholeBytes);

// Reads the rect into the caller's buffer with the layout of setData; the
// same rule for rects outside the channel.
void getData(const DataChannel& channel, const IRect& rect, void* data, unsigned int stride);

// For tests only: setData of at least this many bytes writes the tiles with
// streaming stores; returns the previous value.
size_t setTransferStreamingFromForTests(size_t bytes);

// Read cursors on a tile and its four edge neighbours, for filters that read
// across tile borders. A neighbour outside the tile grid has no tile.
struct TileNeighbours {
    explicit TileNeighbours(const DataChannel& channel);

    void switchTo(const IPoint& tilePos);

    DataChannel::TileReadOnly centre;
    DataChannel::TileReadOnly above;
    DataChannel::TileReadOnly left;
    DataChannel::TileReadOnly right;
    DataChannel::TileReadOnly below;
    IPoint pos{-1, -1};
};

} // namespace Ilvex::DataStorage
