#pragma once

// Where the storage of a selection, a layer mask or a raster layer lies after
// a move: it covers the document and all of the object's content, its origin
// sits on the 64-pixel tile grid (so whole tiles move by reference), and the
// sub-pixel part of the position stays in a fractional offset.

#include "datastorage/base/Rect.h"

namespace Ilvex::Document {

// Positions come from files: a coordinate is floored to an integer only when
// it is finite and at most this far from the origin.
inline constexpr double MaxPositionMagnitude = 1073741824.0; // 2^30
// The largest side a placed channel may get.
inline constexpr long long MaxPlacedSide = 1 << 20;
// Two offsets are the same placement when they differ by at most this much
// (the single-precision 1e-6 taken as a double).
inline constexpr double PlacementTolerance = double(1e-6f);

// The floor of p when both coordinates are finite and within
// MaxPositionMagnitude; false (out untouched) otherwise.
bool floorPosition(const DPoint& p, IPoint& out);

// The channel rectangle a placement works with: the content, or the whole
// channel when the content is empty (the content bounds of a channel may be
// unknown or stale). Callers copy exactly this rectangle.
IRect placementContent(const IRect& content, const ISize& channelSize);

// Computes the placement of a channel of channelSize whose content rectangle
// (channel coordinates) is content and whose sample (0, 0) lies at offset in
// the document. On entry canvas is the document size.
//
// - clip: the new channel is the canvas, at the document origin; content
//   outside it is cut off by the copy.
// - otherwise the new channel spans the canvas and the content, its origin
//   moved down to the next multiple of 64 on each axis. When the canvas is
//   empty it spans the content alone.
//
// On success canvas becomes the new channel size, newOffset the document
// position of its sample (0, 0) (a multiple of 64 plus the fractional part of
// offset; with clip just the fractional part) and copyOrigin the place of the
// content's top-left in the new channel. Content thus keeps its document
// position: copyOrigin + floor(newOffset) = content top-left + floor(offset).
//
// Refused, with a critical message and nothing written, when the offset is
// not finite or beyond MaxPositionMagnitude, or when the new channel would
// have a side beyond MaxPlacedSide.
bool PlaceChannel(const IRect& content, const ISize& channelSize, const DPoint& offset, bool clip, ISize& canvas,
                  DPoint& newOffset, IPoint& copyOrigin);

// What re-placing a storage (a selection or mask channel, a layer's pixel
// plane) at offset o comes to, worked out before anything is written.
struct StoragePlacement {
    ISize size;         // the new storage's size
    DPoint offset;      // document position of its sample (0, 0)
    IPoint copyOrigin;  // where copyRect of the old storage lands in it
    IRect copyRect;     // the rectangle of the old storage to copy
    IRect bounds;       // the content bounds after the copy (new storage)
    bool unchanged = false; // the old storage already lies so: keep it
};

// PlaceChannel for a storage of storageSize with content bounds content,
// plus the rectangle to copy (placementContent: with unknown bounds the
// whole storage, so no pixels are lost) and the bounds the copy leaves
// (with clip cut to the canvas). The storage counts as unchanged when the
// size, the content's place and the offset (within PlacementTolerance of o)
// stay. False as PlaceChannel.
bool PlaceStorage(const IRect& content, const ISize& storageSize, const DPoint& o, bool clip, const ISize& canvas,
                  StoragePlacement& out);

} // namespace Ilvex::Document
