#pragma once

// Pixels out of pyramids into caller-owned interleaved buffers: a rectangle
// of the base level or of any level in any PixelFormat, a rectangle of an
// indexed level expanded through its colour table, and the per-tile cursor
// sets of a level. Every reader first brings the tiles it touches up to date,
// so it may be pointed at any level at any time. All run on the calling
// thread.
//
// Buffer convention: data addresses the pixel at the top-left corner of rect
// before clipping; rows are stride bytes apart; a stride of 0 means
// rect.width() * bytes per pixel (the format's, or 4 for the indexed form).
// Only the part of rect inside the level is written.

#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {

class DataPalette;
class DataPyramid;
class DataPyramidLevel;
struct ReadCursorSet;

// The base level's rectangle in the format: each component converted from
// its channel's type; a missing Alpha channel reads as opaque; padding, ids
// above 16 and other missing channels leave their bytes untouched. A pyramid
// without levels writes nothing.
void getData(const DataPyramid& pyramid, const IRect& rect, void* data, unsigned stride, const PixelFormat& format);

// The same from one level.
void getData(const DataPyramidLevel& level, const IRect& rect, void* data, unsigned stride,
             const PixelFormat& format);

// The level's index channel (ChannelId_Indexed) expanded through the palette
// into 32-bit 0xAARRGGBB words as the table stores them. A level without that
// channel writes nothing.
void getDataIndexed(const DataPyramidLevel& level, const IRect& rect, void* data, unsigned stride,
                    const DataPalette& palette);

// Points one read cursor per non-padding entry at tile tileNumber of the
// level's channel of that id, after computing the rectangle's tiles (rect
// clipped to the level); returns the number of entries that are padding or
// whose tile is uniform. A result equal to format.count() means the whole
// tile is one pixel value. The set keeps the pins until it is cleared,
// re-targeted or destroyed.
int tileCursors(ReadCursorSet& cursors, const DataPyramidLevel& level, const PixelFormat& format, const IRect& rect,
                int tileNumber);

} // namespace Ilvex::DataStorage
