#pragma once

#include "datastorage/base/Rect.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Ilvex {

// A set of disjoint, non-empty rectangles with a lazily cached bounding rect.
// The order in which the operations leave the rects is part of the contract:
// callers iterate them in that order.
//
// No lock: a region is used by one thread at a time. bounds() and
// intersects() refresh the cache and so count as writes.
class RectRegion {
public:
    RectRegion() = default;

    bool add(const IRect& r);
    bool subtract(const IRect& r);
    void intersect(const IRect& r);
    // Clips to another region. An empty region stays empty and an empty other
    // empties it; a one-rect other clips as the rect form does; a one-rect
    // region becomes the other region clipped to its rect; otherwise the
    // result unites, rect by rect of the other, this region clipped to that
    // rect (so the rects come in the other's order).
    void intersect(const RectRegion& other);
    RectRegion intersected(const IRect& r) const;
    void assign(const IRect& r);
    bool unite(const RectRegion& other);
    IRect bounds() const;
    bool intersects(const IRect& r) const;
    void alignTo(int step, bool clipToBounds);
    // Moves the region's left, top, right and bottom edges by these amounts
    // (positive moves an edge right or down). One rectangle is moved exactly
    // (a rectangle that becomes empty leaves the region empty); with several,
    // inward moves clip the region to its bounds moved inward, and outward
    // moves then widen every rectangle and rebuild the region by union.
    void adjust(int dLeft, int dTop, int dRight, int dBottom);
    // Moves every rect, and the cached bounds, by the vector.
    void offset(const IPoint& by);
    void clear();

    bool isEmpty() const { return rects_.empty(); }
    int count() const { return int(rects_.size()); }
    const IRect& at(int i) const { return rects_[size_t(i)]; }
    const IRect& operator[](int i) const { return rects_[size_t(i)]; }
    std::vector<IRect>::const_iterator begin() const { return rects_.begin(); }
    std::vector<IRect>::const_iterator end() const { return rects_.end(); }
    const std::vector<IRect>& rects() const { return rects_; }

    // Cache state, for callers and tests that need to see it.
    bool boundsDirty() const { return boundsDirty_; }
    const IRect& cachedBounds() const { return bounds_; }

private:
    std::vector<IRect> rects_;
    mutable IRect bounds_{0, 0, 0, 0};
    mutable bool boundsDirty_ = false;
};

// The mask itself and the index of its lowest set bit (32 for a zero mask).
std::pair<uint32_t, int> firstSetBit(uint32_t mask);

// Index of the next set bit above index, 32 when none.
int nextSetBit(uint32_t mask, int index);

} // namespace Ilvex
