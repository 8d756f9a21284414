#pragma once

// Copies from a plane's channel into a lone channel. The plane-to-plane
// copies, fills and colour-converting copies are members of PixelPlane
// (PixelPlane.h); the forms that take ChannelRegions need ChannelRegions.h,
// included here for their callers.

#include "datastorage/pyramid/ChannelRegions.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/Rect.h"

namespace Ilvex {

class RectRegion;

namespace DataStorage {

class DataChannel;
class PixelPlane;

// srcRect of the plane's channel of the id, when present, lands with its
// top-left at dstPos in dst (clipped to both; sample types converted).
void copyFromPlane(DataChannel& dst, const PixelPlane& src, ChannelId id, const IRect& srcRect,
                   const IPoint& dstPos);

// dstRegion is in dst's coordinates; each rect R is read from the plane's
// channel of the id at R - srcOffset, clipped to the plane.
void copyRegionFromPlane(DataChannel& dst, const RectRegion& dstRegion, const PixelPlane& src, ChannelId id,
                         const IPoint& srcOffset);

} // namespace DataStorage
} // namespace Ilvex
