#pragma once

// Pieces shared by the interleaved access of planes and the pyramid readers:
// one channel tile moved into one component of interleaved pixels, and the
// converting rectangle copy over any tiled source.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex {
namespace CMM {
class cProcessing;
}
namespace DataStorage {

class DataChannel;
class PixelPlane;
struct ReadCursorSet;

namespace Detail {

// The part of tile tileNumber of the channel that starts at element index
// (tile-local, 64 elements per row) and spans width x height elements is
// written into one component of interleaved pixels at dst (first pixel of the
// part), converted to dstType. A uniform tile is written as one converted
// value. A tile number outside the channel writes nothing.
void readTileComponent(const DataChannel& channel, int tileNumber, int index, int width, int height,
                       std::uint8_t* dst, ChannelType dstType, int pixelStep, int rowStride);

// Full scale (the 8-bit 255 converted to the type) into one component of
// width x height interleaved pixels.
void fillOpaqueComponent(std::uint8_t* dst, ChannelType type, int width, int height, int pixelStep, int rowStride);

// A tiled source of the converting copy: its size, tiles per row and the
// function that points a cursor set at one of its tiles (returns the number
// of entries that are padding or uniform).
struct TiledSource {
    using CursorFn = int (*)(ReadCursorSet& cursors, const void* source, const PixelFormat& format, const IRect& rect,
                             int tileNumber);
    const void* source = nullptr;
    ISize size;
    int tilesX = 0;
    CursorFn cursors = nullptr;
};

// Converts srcRect of the source through the converter into dst at dstPos,
// tile by tile, on the calling thread.
void convertRect(PixelPlane& dst, const TiledSource& src, const CMM::cProcessing& processing, const IRect& srcRect,
                 const IPoint& dstPos);

} // namespace Detail
} // namespace DataStorage
} // namespace Ilvex
