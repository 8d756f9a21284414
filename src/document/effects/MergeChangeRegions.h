#pragma once

// Region helpers of the layer effects. Every operation takes its regions by
// constant reference and returns a new region; arguments are never changed.

#include "datastorage/base/RectRegion.h"

#include <cstdint>

namespace Ilvex {
namespace DataStorage {
class ChannelRegions;
} // namespace DataStorage

namespace Document {

// One region covering every area of a change set: the colour region, then
// the regions of the ids 13 to 17 in that order. The channel mask is not
// consulted: an effect reaches from every area that holds rectangles.
RectRegion MergeChangeRegions(const DataStorage::ChannelRegions& set);
// The union of only those groups whose channel bits are set (the compositing
// keeps areas of cleared channels that name no change).
RectRegion MergeMaskedChangeRegions(const DataStorage::ChannelRegions& set);

// Every rectangle grown by dx left and right and dy top and bottom,
// overlaps merged; empty stays empty.
RectRegion ExpandRegion(const RectRegion& region, int dx, int dy);
// The region moved by offset (cached bounds follow when valid).
RectRegion OffsetRegion(const RectRegion& region, const IPoint& offset);
// a without the area of b.
RectRegion SubtractRegion(const RectRegion& a, const RectRegion& b);
// The area of both; an empty side gives a copy of the other, cached bounds
// included.
RectRegion UniteRegions(const RectRegion& a, const RectRegion& b);

// Grows a rectangle by d on every side, the edges saturating to int.
IRect GrowRect(const IRect& rect, std::int64_t d);

} // namespace Document
} // namespace Ilvex
