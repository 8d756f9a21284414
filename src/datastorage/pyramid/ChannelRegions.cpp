/*
 * Keeps a channel mask and the rectangle regions that go with it in step while areas are added,
 * removed and clipped. A channel id or mask is first mapped to a group, either the shared colour
 * region or one slot of the single array, and the rectangle work is then left to RectRegion.
 * Methods that shrink a region check afterwards whether it became empty and, if so, drop the bits
 * of its whole group. Arguments may refer to the object's own regions, so several methods test
 * addresses before they loop.
 */
#include "datastorage/pyramid/ChannelRegions.h"

#include <utility>

namespace Ilvex::DataStorage {

namespace {

const RectRegion& emptyRegion()
{
    // A static object lets region() return a reference that stays valid for ids that have no
    // region.
    static const RectRegion empty;
    return empty;
}

constexpr bool isColorId(int id) { return id >= ChannelId_Gray && id <= ChannelId_Indexed; }

// Ids outside 0..31 give 0 instead of an undefined shift, so a mask test with such an id simply
// fails.
constexpr std::uint32_t bitOf(int id) { return id >= 0 && id < 32 ? std::uint32_t(1) << id : 0u; }

} // namespace

ChannelRegions::ChannelRegions(std::uint32_t mask, const RectRegion& region)
{
    add(mask, region);
}

void ChannelRegions::swap(ChannelRegions& other) noexcept
{
    std::swap(m_mask, other.m_mask);
    std::swap(m_color, other.m_color);
    for (int i = 0; i < SingleCount; ++i)
        std::swap(m_single[i], other.m_single[i]);
}

const RectRegion& ChannelRegions::region(int id) const
{
    if (isColorId(id))
        return m_color;
    // The array starts at the first single id, so with ids 13..17 id 15 lands in slot 2.
    if (id >= FirstSingleId && id <= LastSingleId)
        return m_single[id - FirstSingleId];
    return emptyRegion();
}

// Null tells the callers that the id has no region; each of them has to test for it before use.
RectRegion* ChannelRegions::regionFor(int id)
{
    if (isColorId(id))
        return &m_color;
    if (id >= FirstSingleId && id <= LastSingleId)
        return &m_single[id - FirstSingleId];
    return nullptr;
}

// Used when a group is emptied: colour id 3 gives the bits of all twelve colour ids, since none of
// them has area left once the shared region is gone.
std::uint32_t ChannelRegions::groupBits(int id)
{
    return isColorId(id) ? ColorChannelsMask : bitOf(id);
}

void ChannelRegions::set(std::uint32_t mask, const IRect& rect)
{
    if (rect.isEmpty()) {
        clear(mask);
        return;
    }
    // Plain assignment, not OR: bits set earlier are lost even though the regions of groups
    // outside the new mask keep their rectangles.
    m_mask = mask;
    if (mask & ColorChannelsMask)
        m_color.assign(rect);
    for (int i = 0; i < SingleCount; ++i)
        if (mask & bitOf(FirstSingleId + i))
            m_single[i].assign(rect);
}

bool ChannelRegions::add(std::uint32_t mask, const IRect& rect)
{
    if (rect.isEmpty() || mask == 0)
        return false;
    // The mask is taken whole, so bits of ids without a region, such as 0 or 18, are recorded too
    // and make isEmpty() false.
    m_mask |= mask;
    bool grew = false;
    // The |= operator does not short-circuit, so every named group takes the rect even after an
    // earlier one has grown.
    if (mask & ColorChannelsMask)
        grew |= m_color.add(rect);
    for (int i = 0; i < SingleCount; ++i)
        if (mask & bitOf(FirstSingleId + i))
            grew |= m_single[i].add(rect);
    return grew;
}

bool ChannelRegions::add(std::uint32_t mask, const RectRegion& region)
{
    if (region.isEmpty() || mask == 0)
        return false;
    m_mask |= mask;
    // unite copies into an empty target and adds rect by rect otherwise.
    bool grew = false;
    if (mask & ColorChannelsMask)
        grew |= m_color.unite(region);
    for (int i = 0; i < SingleCount; ++i)
        if (mask & bitOf(FirstSingleId + i))
            grew |= m_single[i].unite(region);
    return grew;
}

bool ChannelRegions::unite(const ChannelRegions& other)
{
    // Uniting with itself could add nothing, and returning here keeps a region from being walked
    // while it is the target.
    if (&other == this)
        return false;
    m_mask |= other.m_mask;
    bool grew = m_color.unite(other.m_color);
    for (int i = 0; i < SingleCount; ++i)
        grew |= m_single[i].unite(other.m_single[i]);
    return grew;
}

bool ChannelRegions::addRect(ChannelId id, const IRect& rect)
{
    RectRegion* r = regionFor(id);
    if (!r || rect.isEmpty())
        return false;
    // Adding for colour id 3 sets only 0x8, though the area is then visible through region() for
    // every colour id.
    m_mask |= bitOf(id);
    return r->add(rect);
}

bool ChannelRegions::addRegion(ChannelId id, const RectRegion& region)
{
    RectRegion* r = regionFor(id);
    if (!r || region.isEmpty())
        return false;
    m_mask |= bitOf(id);
    return r->unite(region);
}

void ChannelRegions::setRegion(ChannelId id, const RectRegion& region)
{
    RectRegion* r = regionFor(id);
    if (!r)
        return;
    if (region.isEmpty()) {
        r->clear();
        m_mask &= ~groupBits(id);
        return;
    }
    // The caller may pass the very region that region(id) returned; then only the bit remains to
    // be set.
    if (r != &region)
        *r = region;
    m_mask |= bitOf(id);
}

bool ChannelRegions::subtract(std::uint32_t channels, const RectRegion& region)
{
    // Only channels set on both sides count. With m_mask 0x2 and channels 0x4 the result is 0 and
    // nothing is removed, although both ids share the colour region.
    const std::uint32_t hit = channels & m_mask;
    if (hit == 0 || region.isEmpty())
        return false;
    // The region may be one of ours, which the loop below changes.
    bool ours = &region == &m_color;
    for (const RectRegion& r : m_single)
        ours |= &region == &r;
    // The copy lies outside this object, so the nested call finds no match and recurses no
    // further.
    if (ours) {
        const RectRegion copy(region);
        return subtract(channels, copy);
    }
    bool removed = false;
    if (hit & ColorChannelsMask) {
        for (const IRect& rect : region)
            removed |= m_color.subtract(rect);
        // An empty shared region clears all colour bits, including those the caller did not name.
        if (m_color.isEmpty())
            m_mask &= ~ColorChannelsMask;
    }
    for (int i = 0; i < SingleCount; ++i) {
        const std::uint32_t bit = bitOf(FirstSingleId + i);
        if (!(hit & bit))
            continue;
        for (const IRect& rect : region)
            removed |= m_single[i].subtract(rect);
        if (m_single[i].isEmpty())
            m_mask &= ~bit;
    }
    return removed;
}

bool ChannelRegions::subtract(const ChannelRegions& other)
{
    // The loops below read the other set's rectangles while changing this one's, so subtracting a
    // set from itself works from a copy.
    if (&other == this) {
        const ChannelRegions copy(other);
        return subtract(copy);
    }
    const std::uint32_t both = m_mask & other.m_mask;
    if (both == 0)
        return false;
    bool removed = false;
    // A group with nothing to remove is skipped entirely, so its bits are not touched even if its
    // own region is empty.
    if ((both & ColorChannelsMask) && !other.m_color.isEmpty()) {
        for (const IRect& rect : other.m_color)
            removed |= m_color.subtract(rect);
        if (m_color.isEmpty())
            m_mask &= ~ColorChannelsMask;
    }
    for (int i = 0; i < SingleCount; ++i) {
        const std::uint32_t bit = bitOf(FirstSingleId + i);
        if (!(both & bit) || other.m_single[i].isEmpty())
            continue;
        for (const IRect& rect : other.m_single[i])
            removed |= m_single[i].subtract(rect);
        if (m_single[i].isEmpty())
            m_mask &= ~bit;
    }
    return removed;
}

// The groups are merged into a fresh region, so the result is independent of this object.
// Rectangles kept under clear bits are left out.
RectRegion ChannelRegions::united(std::uint32_t channels) const
{
    const std::uint32_t hit = channels & m_mask;
    RectRegion out;
    if (hit & ColorChannelsMask)
        out.unite(m_color);
    for (int i = 0; i < SingleCount; ++i)
        if (hit & bitOf(FirstSingleId + i))
            out.unite(m_single[i]);
    return out;
}

bool ChannelRegions::subtract(int id, const IRect& rect)
{
    // The test is on the id's own bit, but an emptied colour region then clears the bits of all
    // colour ids. For an id without a region the bit is cleared and false is returned, as no area
    // was removed.
    const std::uint32_t bit = bitOf(id);
    if (rect.isEmpty() || !(m_mask & bit))
        return false;
    RectRegion* r = regionFor(id);
    const bool removed = r && r->subtract(rect);
    if (!r || r->isEmpty())
        m_mask &= ~groupBits(id);
    return removed;
}

bool ChannelRegions::subtract(int id, const RectRegion& region)
{
    const std::uint32_t bit = bitOf(id);
    if (!(m_mask & bit) || region.isEmpty())
        return false;
    RectRegion* r = regionFor(id);
    bool removed = false;
    // Iterating a region while subtracting from it would disturb the loop. Another region of this
    // set may be passed, since the loop changes only this one.
    if (r == &region) {
        // The id's own region given as argument: everything goes.
        removed = true;
        r->clear();
    } else if (r) {
        for (const IRect& rect : region)
            removed |= r->subtract(rect);
    }
    if (!r || r->isEmpty())
        m_mask &= ~groupBits(id);
    return removed;
}

void ChannelRegions::clear(std::uint32_t mask)
{
    // Naming a single colour id is enough to empty the shared region: clear(0x4) drops all twelve
    // colour bits.
    if (mask & ColorChannelsMask) {
        m_color.clear();
        m_mask &= ~ColorChannelsMask;
    }
    for (int i = 0; i < SingleCount; ++i) {
        const std::uint32_t bit = bitOf(FirstSingleId + i);
        if (mask & bit) {
            m_single[i].clear();
            m_mask &= ~bit;
        }
    }
    // Ids without a region of their own have nothing pending once cleared.
    m_mask &= ~(mask & ~(ColorChannelsMask | SingleChannelsMask));
}

void ChannelRegions::intersect(const IRect& rect)
{
    if (m_mask == 0)
        return;
    if (rect.isEmpty()) {
        m_mask = 0;
        m_color.clear();
        for (RectRegion& r : m_single)
            r.clear();
        return;
    }
    if (!m_color.isEmpty()) {
        m_color.intersect(rect);
        if (m_color.isEmpty())
            m_mask &= ~ColorChannelsMask;
    }
    for (int i = 0; i < SingleCount; ++i) {
        const std::uint32_t bit = bitOf(FirstSingleId + i);
        if (!(m_mask & bit))
            continue;
        m_single[i].intersect(rect);
        if (m_single[i].isEmpty())
            m_mask &= ~bit;
    }
}

void ChannelRegions::intersect(const ChannelRegions& other)
{
    if (m_mask == 0 || &other == this)
        return;
    // The mask is reduced first, so the tests below see only channels present in both sets.
    m_mask &= other.m_mask;
    if (m_mask & ColorChannelsMask) {
        m_color.intersect(other.m_color);
        if (m_color.isEmpty())
            m_mask &= ~ColorChannelsMask;
    } else {
        // Rectangles kept without a surviving bit are dropped here, so they cannot reappear when a
        // bit is set again later.
        m_color.clear();
    }
    for (int i = 0; i < SingleCount; ++i) {
        const std::uint32_t bit = bitOf(FirstSingleId + i);
        if (m_mask & bit) {
            m_single[i].intersect(other.m_single[i]);
            if (m_single[i].isEmpty())
                m_mask &= ~bit;
        } else {
            m_single[i].clear();
        }
    }
}

// Only the rectangles change; the mask is left as it is.
void ChannelRegions::alignTo(int step, bool clip)
{
    m_color.alignTo(step, clip);
    for (RectRegion& r : m_single)
        r.alignTo(step, clip);
}

bool ChannelRegions::remove(std::uint32_t channels, const IRect& rect)
{
    if (rect.isEmpty())
        return false;
    // The region is local, so subtract takes its direct path without a copy, and the unsigned mask
    // selects the overload that works by mask rather than by id.
    RectRegion region;
    region.add(rect);
    return subtract(channels, region);
}

} // namespace Ilvex::DataStorage
