/*
 * Reduces change sets to a single region and does the region arithmetic the layer effects use to
 * work out which areas to redraw. The functions work on a copy of their input and change it
 * rectangle by rectangle, with early exits where an empty side already decides the result.
 */
#include "document/effects/MergeChangeRegions.h"

#include "datastorage/pyramid/ChannelRegions.h"

#include <algorithm>
#include <climits>

namespace Ilvex::Document {

namespace {

// Narrows by clamping, so a value past the int range sticks to the nearest end instead of
// wrapping.
int saturate(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

RectRegion MergeChangeRegions(const DataStorage::ChannelRegions& set)
{
    RectRegion result = set.colorRegion();
    for (int id = 13; id <= 17; ++id) {
        const RectRegion& r = set.region(id);
        if (r.isEmpty())
            continue;
        // The first filled region is taken over whole; later ones are added rectangle by rectangle
        // to what is already there.
        if (result.isEmpty()) {
            result = r;
            continue;
        }
        for (const IRect& rect : r)
            result.add(rect);
    }
    return result;
}

RectRegion MergeMaskedChangeRegions(const DataStorage::ChannelRegions& set)
{
    // A region whose bits are clear may still hold rectangles; it names no
    // channel and so no change.
    return set.united(set.mask());
}

RectRegion ExpandRegion(const RectRegion& region, int dx, int dy)
{
    RectRegion result = region;
    if (!result.isEmpty())
        result.adjust(-dx, -dy, dx, dy);
    return result;
}

RectRegion OffsetRegion(const RectRegion& region, const IPoint& offset)
{
    RectRegion result = region;
    if (offset.x != 0 || offset.y != 0)
        result.offset(offset);
    return result;
}

RectRegion SubtractRegion(const RectRegion& a, const RectRegion& b)
{
    RectRegion result = a;
    if (result.isEmpty())
        return result;
    for (const IRect& r : b)
        result.subtract(r);
    return result;
}

RectRegion UniteRegions(const RectRegion& a, const RectRegion& b)
{
    RectRegion result = a;
    if (b.isEmpty())
        return result;
    if (result.isEmpty())
        return b;
    for (const IRect& r : b)
        result.add(r);
    return result;
}

IRect GrowRect(const IRect& rect, std::int64_t d)
{
    // The edges are widened to 64 bits before d is applied: left = INT_MIN + 10 with d = 300 ends
    // at INT_MIN, where int arithmetic would overflow.
    return IRect(saturate(std::int64_t(rect.left) - d), saturate(std::int64_t(rect.top) - d),
                 saturate(std::int64_t(rect.right) + d), saturate(std::int64_t(rect.bottom) + d));
}

} // namespace Ilvex::Document
