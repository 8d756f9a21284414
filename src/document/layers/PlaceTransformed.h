#pragma once

// Where the pixels of a layer land after a transform: the destination
// rectangle, the new storage size, its position and the place of the
// destination rectangle in it. The placement follows the rule of the other
// layer storages (it covers the document, its origin on the 64-pixel grid).

#include "datastorage/base/Rect.h"

#include <QTransform>

namespace Ilvex::Document {

// source: the rectangle of the source storage to transform; m maps source
// storage coordinates to document coordinates. On entry canvas is the
// document size.
//
// - clip: the storage is the canvas at the document origin (position
//   (0, 0)); with a projective m the mapped box is clipped to the canvas.
// - otherwise the storage spans the canvas and the destination rectangle
//   (only the rectangle for an empty canvas), moved down to the tile grid.
//
// On success dest is the destination rectangle in document pixels, canvas
// the storage size, newPosition the document position of its sample (0, 0)
// and copyOrigin the place of dest's top-left in it: storage pixel q lies at
// document pixel q + floor(newPosition). Refused (false, critical message,
// nothing written) when the mapped box is not finite or beyond 2^30, when m
// is singular, or when a side of the storage would exceed 2^20.
bool PlaceTransformed(const IRect& source, const QTransform& m, bool clip, IRect& dest, ISize& canvas,
                      DPoint& newPosition, IPoint& copyOrigin);

} // namespace Ilvex::Document
