#include "datastorage/pyramid/ChannelRegions.h"

#include <utility>

namespace Ilvex::DataStorage {

namespace {

const RectRegion& emptyRegion()
{
    static const RectRegion empty;
    return empty;
}

constexpr bool isColorId(int id) { return id >= ChannelId_Gray && id <= ChannelId_Indexed; }

constexpr std::uint32_t bitOf(int id) { return id >= 0 && id < 32 ? std::uint32_t(1) << id : 0u; }

} // namespace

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
    if (id >= FirstSingleId && id <= LastSingleId)
        return m_single[id - FirstSingleId];
    return emptyRegion();
}

RectRegion* ChannelRegions::regionFor(int id)
{
    if (isColorId(id))
        return &m_color;
    if (id >= FirstSingleId && id <= LastSingleId)
        return &m_single[id - FirstSingleId];
    return nullptr;
}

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
    m_mask |= mask;
    bool grew = false;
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
    if (&other == this)
        return false;
    m_mask |= other.m_mask;
    bool grew = m_color.unite(other.m_color);
    for (int i = 0; i < SingleCount; ++i)
        grew |= m_single[i].unite(other.m_single[i]);
    return grew;
}

bool ChannelRegions::subtract(int id, const IRect& rect)
{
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

void ChannelRegions::alignTo(int step, bool clip)
{
    m_color.alignTo(step, clip);
    for (RectRegion& r : m_single)
        r.alignTo(step, clip);
}

} // namespace Ilvex::DataStorage
