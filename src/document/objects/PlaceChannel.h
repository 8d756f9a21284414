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

} // namespace Ilvex::Document
