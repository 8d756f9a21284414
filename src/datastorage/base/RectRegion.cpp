#include "datastorage/base/RectRegion.h"

namespace Ilvex {

namespace {

// Whether a and b (disjoint) are side by side with the same top and bottom,
// or stacked with the same left and right, so that their union is a rect.
bool areNeighbours(const IRect& a, const IRect& b)
{
    if (a.top == b.top && a.bottom == b.bottom && (a.left == b.right || a.right == b.left))
        return true;
    return a.left == b.left && a.right == b.right && (a.top == b.bottom || a.bottom == b.top);
}

} // namespace

bool RectRegion::add(const IRect& r)
{
    if (r.isEmpty())
        return false;

    if (rects_.empty()) {
        bounds_ = r;
        boundsDirty_ = false;
        rects_.push_back(r);
        return true;
    }

    // Marked dirty even when nothing changes: cheaper than working out
    // whether the bounds could have moved.
    boundsDirty_ = true;
    IRect cur = r;
    size_t i = 0;
    while (i < rects_.size()) {
        const IRect R = rects_[i];
        const IRect I = cur.intersected(R);
        if (!I.isEmpty()) {
            const IRect u = R.united(cur);
            if (u == R)
                return false; // already covered
            if (u == cur) {
                // cur swallows R: drop R and look at whatever moved into slot i
                rects_.erase(rects_.begin() + std::ptrdiff_t(i));
                continue;
            }
            // Partial overlap: add the pieces of cur that lie outside R, which
            // may in turn overlap or touch other rects.
            bool changed = false;
            if (I.top != cur.top)
                changed |= add(IRect(cur.left, cur.top, cur.right, I.top));
            if (I.left != cur.left)
                changed |= add(IRect(cur.left, I.top, I.left, I.bottom));
            if (I.right != cur.right)
                changed |= add(IRect(I.right, I.top, cur.right, I.bottom));
            if (I.bottom != cur.bottom)
                changed |= add(IRect(cur.left, I.bottom, cur.right, cur.bottom));
            return changed;
        }
        if (areNeighbours(cur, R)) {
            // Merge and start over: the grown rect may now touch or cover
            // rects that were looked at before.
            cur = cur.united(R);
            rects_.erase(rects_.begin() + std::ptrdiff_t(i));
            i = 0;
            continue;
        }
        ++i;
    }
    rects_.push_back(cur);
    return true;
}

bool RectRegion::subtract(const IRect& r)
{
    if (rects_.empty() || r.isEmpty())
        return false;

    bool changed = false;
    // Backwards, so that erasing and appending never disturb the rects still
    // to be visited.
    for (size_t n = rects_.size(); n-- > 0;) {
        const IRect R = rects_[n];
        const IRect I = r.intersected(R);
        if (I.isEmpty())
            continue;
        changed = true;
        if (I == R) {
            rects_.erase(rects_.begin() + std::ptrdiff_t(n));
            continue;
        }
        IRect parts[4];
        int count = 0;
        if (I.top != R.top)
            parts[count++] = IRect(R.left, R.top, R.right, I.top);
        if (I.left != R.left)
            parts[count++] = IRect(R.left, I.top, I.left, I.bottom);
        if (I.right != R.right)
            parts[count++] = IRect(I.right, I.top, R.right, I.bottom);
        if (I.bottom != R.bottom)
            parts[count++] = IRect(R.left, I.bottom, R.right, R.bottom);
        // I != R, so there is at least one part.
        rects_[n] = parts[0];
        for (int k = 1; k < count; ++k)
            rects_.push_back(parts[k]);
    }
    if (changed)
        boundsDirty_ = true;
    return changed;
}

void RectRegion::intersect(const IRect& r)
{
    if (rects_.empty())
        return;
    if (r.isEmpty()) {
        clear();
        return;
    }
    RectRegion clipped;
    for (const IRect& R : rects_) {
        const IRect I = R.intersected(r);
        if (!I.isEmpty())
            clipped.add(I);
    }
    *this = std::move(clipped);
}

void RectRegion::intersect(const RectRegion& other)
{
    if (rects_.empty() || &other == this)
        return;
    if (other.rects_.empty()) {
        clear();
        return;
    }
    if (other.rects_.size() == 1) {
        intersect(other.rects_.front());
        return;
    }
    if (rects_.size() == 1) {
        const IRect own = rects_.front();
        *this = other;
        intersect(own);
        return;
    }
    RectRegion result;
    for (const IRect& R : other.rects_)
        result.unite(intersected(R));
    *this = std::move(result);
}

RectRegion RectRegion::intersected(const IRect& r) const
{
    RectRegion copy(*this);
    copy.intersect(r);
    return copy;
}

void RectRegion::assign(const IRect& r)
{
    clear();
    add(r);
}

bool RectRegion::unite(const RectRegion& other)
{
    if (&other == this || other.rects_.empty())
        return false;
    if (rects_.empty()) {
        *this = other;
        return true;
    }
    bool changed = false;
    for (const IRect& R : other.rects_)
        changed |= add(R);
    return changed;
}

IRect RectRegion::bounds() const
{
    if (boundsDirty_) {
        boundsDirty_ = false;
        if (rects_.empty()) {
            bounds_ = IRect(0, 0, 0, 0);
        } else {
            IRect b = rects_.front();
            for (size_t i = 1; i < rects_.size(); ++i)
                b = b.united(rects_[i]);
            bounds_ = b;
        }
    }
    return bounds_;
}

bool RectRegion::intersects(const IRect& r) const
{
    if (rects_.empty() || r.isEmpty())
        return false;
    const IRect b = bounds();
    if (b.left >= r.right || r.left >= b.right || b.top >= r.bottom || r.top >= b.bottom)
        return false;
    for (const IRect& R : rects_) {
        if (R.overlaps(r))
            return true;
    }
    return false;
}

void RectRegion::alignTo(int step, bool clipToBounds)
{
    if (rects_.empty())
        return;
    const IRect b = bounds();
    std::vector<IRect> old;
    old.swap(rects_);
    const int mask = -step;
    for (const IRect& R : old) {
        IRect a((R.left & mask), (R.top & mask), (R.right + step - 1) & mask, (R.bottom + step - 1) & mask);
        if (clipToBounds && !a.isEmpty())
            a = a.intersected(b);
        add(a);
    }
}

void RectRegion::adjust(int dLeft, int dTop, int dRight, int dBottom)
{
    if (rects_.empty())
        return;
    if (rects_.size() == 1) {
        const IRect& R = rects_.front();
        const IRect moved(R.left + dLeft, R.top + dTop, R.right + dRight, R.bottom + dBottom);
        // The rects of a region are never empty; a rect moved to nothing
        // leaves nothing.
        if (moved.isEmpty()) {
            clear();
            return;
        }
        rects_.front() = moved;
        bounds_ = moved;
        boundsDirty_ = false;
        return;
    }
    if (dLeft > 0 || dTop > 0 || dRight < 0 || dBottom < 0) {
        const IRect b = bounds();
        intersect(IRect(b.left + dLeft, b.top + dTop, b.right + dRight, b.bottom + dBottom));
        dLeft = std::min(dLeft, 0);
        dTop = std::min(dTop, 0);
        dRight = std::max(dRight, 0);
        dBottom = std::max(dBottom, 0);
    }
    if (dLeft < 0 || dTop < 0 || dRight > 0 || dBottom > 0) {
        RectRegion grown;
        for (const IRect& R : rects_)
            grown.add(IRect(R.left + dLeft, R.top + dTop, R.right + dRight, R.bottom + dBottom));
        *this = std::move(grown);
        boundsDirty_ = true;
    }
}

void RectRegion::offset(const IPoint& by)
{
    if (rects_.empty() || (by.x == 0 && by.y == 0))
        return;
    for (IRect& R : rects_)
        R = R.translated(by);
    // A stale cache stays stale; a clean one moves with the rects.
    if (!boundsDirty_)
        bounds_ = bounds_.translated(by);
}

void RectRegion::clear()
{
    rects_.clear();
    bounds_ = IRect(0, 0, 0, 0);
    boundsDirty_ = false;
}

std::pair<uint32_t, int> firstSetBit(uint32_t mask)
{
    if (mask == 0)
        return {mask, 32};
    uint32_t m = mask;
    int index = 0;
    if ((m & 0xffffu) == 0) {
        index += 16;
        m >>= 16;
    }
    if ((m & 0xffu) == 0) {
        index += 8;
        m >>= 8;
    }
    if ((m & 0xfu) == 0) {
        index += 4;
        m >>= 4;
    }
    if ((m & 0x3u) == 0) {
        index += 2;
        m >>= 2;
    }
    if ((m & 0x1u) == 0)
        index += 1;
    return {mask, index};
}

int nextSetBit(uint32_t mask, int index)
{
    if (index >= 31)
        return 32;
    if (index < 0)
        return firstSetBit(mask).second;
    return firstSetBit(mask & (~0u << (index + 1))).second;
}

} // namespace Ilvex
