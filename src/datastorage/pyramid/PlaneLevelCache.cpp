/*
 * Keeps a chain of halved planes current on demand. Invalidating records level-0 areas, scaled
 * down, in the pending regions of the coarser levels; no samples are touched until an update on a
 * level asks for an area. That update walks the requested tiles and recurses to the level above
 * before each reduction, until it reaches level 0, whose samples the owner must have written
 * first. Levels reach each other through an owner pointer and an index, so copying, moving or
 * swapping the cache has to repoint them. The colour channels share one pending region, while ids
 * 13 to 17 have one each.
 */
#include "datastorage/pyramid/PlaneLevelCache.h"

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/resample/Resample.h"

#include <algorithm>
#include <utility>

namespace Ilvex::DataStorage {

namespace {

// Channels that have a pending region: colour ids 1..12 and ids 13..17.
constexpr std::uint32_t PendingChannelsMask = 0x3fffeu;

// Highest set bit's index; the mask must not be 0.
int highestBit(std::uint32_t mask) { return 31 - __builtin_clz(mask); }

// A level-0 rectangle in the coordinates of level k: left and top rounded
// down, right and bottom rounded up.
IRect scaledToLevel(const IRect& r, int k)
{
    // For k = 2, f is 4 and (5, 0, 10, 8) becomes (1, 0, 3, 2): 10 + 3 = 13, and 13 >> 2 = 3.
    // Rounding outward keeps a partly covered pixel inside the area.
    const int f = 1 << k;
    return IRect(r.left >> k, r.top >> k, (r.right + f - 1) >> k, (r.bottom + f - 1) >> k);
}

} // namespace

// ---- Level ---------------------------------------------------------------------

void PlaneLevelCache::Level::init(PlaneLevelCache* owner, int index, const ISize& size, const PixelFormat& format,
                                  const ProfilePtr& profile)
{
    m_owner = owner;
    m_index = index;
    m_plane = PixelPlane(format, size, profile);
    m_pending = ChannelRegions();
    m_pending.set(m_plane.channelMask(PendingChannelsMask), IRect(0, 0, size.width, size.height));
}

PlaneLevelCache::Level* PlaneLevelCache::Level::above() const
{
    if (!m_owner || m_index < 1 || m_index > m_owner->levelCount())
        return nullptr;
    // The neighbour is looked up on each call and never stored, so a vector that has moved its
    // levels leaves no stale pointer here.
    return &m_owner->level(m_index - 1);
}

void PlaneLevelCache::Level::rebuildTiles(const IRect& rect, ChannelId id, bool last)
{
    // This is one test for the whole rectangle: once a part of it is pending, the tiles it touches
    // are all rebuilt, not only the pending ones.
    if (m_index < 1 || !m_pending.region(id).intersects(rect))
        return;
    Level* up = above();
    if (!up)
        return;
    // Whole tiles of the rect inside the plane; the reductions must stay
    // inside both planes.
    const IRect r = rect.intersected(m_plane.rect());
    if (r.isEmpty())
        return;
    DataChannel* dst = m_plane.channelForWrite(id);
    // Palette indices cannot be averaged, since the mean of two indices may name an unrelated
    // colour; such planes take the nearest sample.
    const bool nearest = bool(m_plane.palette());
    const int w = m_plane.width();
    const int h = m_plane.height();
    const int uw = up->m_plane.width();
    const int uh = up->m_plane.height();
    const int tx0 = r.left >> TileShift;
    const int ty0 = r.top >> TileShift;
    // The end is rounded up to whole tiles. With 64-pixel tiles, columns 70 to 130 give tx0 = 1
    // and tx1 = 193 >> 6 = 3, so tiles 1 and 2 are rebuilt.
    const int tx1 = std::max(tx0 + 1, (r.right + TileMask) >> TileShift);
    const int ty1 = std::max(ty0 + 1, (r.bottom + TileMask) >> TileShift);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const IRect d(tx * TileSize, ty * TileSize, std::min(tx * TileSize + TileSize, w),
                          std::min(ty * TileSize + TileSize, h));
            if (d.isEmpty())
                continue;
            // Twice the clipped tile can pass the upper plane's edge: a lower width of 65 under an
            // upper one of 129 gives 130, which the next step cuts to 129.
            IRect s(tx * 2 * TileSize, ty * 2 * TileSize, 2 * d.right, 2 * d.bottom);
            if (!s.isEmpty())
                s = IRect(std::max(s.left, 0), std::max(s.top, 0), std::min(s.right, uw), std::min(s.bottom, uh));
            // The level above first, so that it is current where it is read.
            up->rebuildRect(s, id, last);
            const DataChannel* src = up->m_plane.channel(id);
            if (!dst || !src || s.isEmpty())
                continue;
            if (nearest)
                reduceBy2Nearest(*dst, *src, d, s, nullptr);
            else
                reduceBy2Smooth(*dst, *src, d, s, nullptr);
        }
    }
}

void PlaneLevelCache::Level::rebuildRect(const IRect& rect, ChannelId id, bool last)
{
    rebuildTiles(rect, id, last);
    // The recursion hands last upward, so the area also leaves the pending regions of the levels
    // above it. Level 0 gets only this trim. invalidate relies on this when it skips an area that
    // is still pending on level 0.
    if (last)
        m_pending.subtract(int(id), rect);
}

void PlaneLevelCache::Level::rebuildRegion(const RectRegion& region, ChannelId id, bool last)
{
    for (const IRect& rect : region)
        rebuildTiles(rect, id, last);
    if (last)
        m_pending.subtract(int(id), region);
}

void PlaneLevelCache::Level::colorPlan(std::uint32_t mask, std::uint32_t& ids, int& lastId) const
{
    // The colour channels share one pending region: it may be trimmed only
    // after the last of the plane's colour channels has been rebuilt over it,
    // so an update for some of them leaves it pending for the others.
    const std::uint32_t planeColor = m_plane.channelMask(ColorChannelsMask);
    ids = mask & planeColor;
    // If the plane holds colour ids 2, 3 and 4 (0x1c), a mask of 0x0c gives lastId 0 and nothing
    // is trimmed, while 0x1c gives 4. The test for ids != 0 also keeps highestBit from getting an
    // empty mask.
    lastId = (ids != 0 && (planeColor & ~mask) == 0) ? highestBit(ids) : 0;
}

const PixelPlane& PlaneLevelCache::Level::update(const IRect& rect, std::uint32_t mask)
{
    std::uint32_t ids = 0;
    int lastId = 0;
    colorPlan(mask, ids, lastId);
    // Ids ascend, so lastId, the highest one, runs last. Trimming any earlier would make the
    // remaining colour channels skip the area as if it were current.
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id)
        if (ids & channelBit(id))
            rebuildRect(rect, ChannelId(id), id == lastId);
    // Each of these ids has a pending region of its own, so it can be trimmed at once.
    for (int id = ChannelRegions::FirstSingleId; id <= ChannelRegions::LastSingleId; ++id)
        if (mask & channelBit(id))
            rebuildRect(rect, ChannelId(id), true);
    return m_plane;
}

const PixelPlane& PlaneLevelCache::Level::update(const RectRegion& region, std::uint32_t mask)
{
    std::uint32_t ids = 0;
    int lastId = 0;
    colorPlan(mask, ids, lastId);
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id)
        if (ids & channelBit(id))
            rebuildRegion(region, ChannelId(id), id == lastId);
    for (int id = ChannelRegions::FirstSingleId; id <= ChannelRegions::LastSingleId; ++id)
        if (mask & channelBit(id))
            rebuildRegion(region, ChannelId(id), true);
    return m_plane;
}

const PixelPlane& PlaneLevelCache::Level::update(const ChannelRegions& regions)
{
    // The level's own pending value is trimmed while it is walked.
    if (&regions == &m_pending) {
        const ChannelRegions copy(regions);
        return update(copy);
    }
    const std::uint32_t mask = regions.mask();
    std::uint32_t ids = 0;
    int lastId = 0;
    colorPlan(mask, ids, lastId);
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id)
        if (ids & channelBit(id))
            rebuildRegion(regions.colorRegion(), ChannelId(id), id == lastId);
    for (int id = ChannelRegions::FirstSingleId; id <= ChannelRegions::LastSingleId; ++id)
        if (mask & channelBit(id))
            rebuildRegion(regions.region(id), ChannelId(id), true);
    return m_plane;
}

const PixelPlane& PlaneLevelCache::Level::updateAll(const RectRegion& region)
{
    return update(region, m_plane.channelMask(PendingChannelsMask));
}

// ---- PlaneLevelCache -------------------------------------------------------------

PlaneLevelCache::PlaneLevelCache(const PixelFormat& format, const ISize& size, const ProfilePtr& profile,
                                 int minSide)
{
    setup(size, format, profile, minSide);
}

PlaneLevelCache::PlaneLevelCache(const PlaneLevelCache& other) : m_minSide(other.m_minSide), m_levels(other.m_levels)
{
    // The copied levels still name the other cache as their owner and would read their upper
    // levels from it.
    repointLevels();
}

PlaneLevelCache::PlaneLevelCache(PlaneLevelCache&& other) noexcept
{
    // This cache starts with its member defaults, so the source ends up with no levels and a
    // minimum side of 0.
    swap(other);
}

PlaneLevelCache& PlaneLevelCache::operator=(const PlaneLevelCache& other)
{
    if (this != &other) {
        PlaneLevelCache copy(other);
        swap(copy);
    }
    return *this;
}

PlaneLevelCache& PlaneLevelCache::operator=(PlaneLevelCache&& other) noexcept
{
    if (this != &other) {
        // Going through a temporary leaves other empty instead of handing it this cache's old
        // levels, which are destroyed with the temporary.
        PlaneLevelCache taken(std::move(other));
        swap(taken);
    }
    return *this;
}

void PlaneLevelCache::swap(PlaneLevelCache& other) noexcept
{
    std::swap(m_minSide, other.m_minSide);
    m_levels.swap(other.m_levels);
    // Swapping the vectors leaves the owner pointers inside the levels unchanged, so both sides
    // need correcting.
    repointLevels();
    other.repointLevels();
}

void PlaneLevelCache::repointLevels()
{
    for (Level& l : m_levels)
        l.m_owner = this;
}

int PlaneLevelCache::levelCountFor(const ISize& size, int minSide)
{
    int count = DataStorage::levelCount(size);
    if (count < 1)
        return 1;
    if (minSide > TileSize) {
        const int minCount = DataStorage::levelCount(ISize(minSide, minSide));
        // The + 1 keeps the level that has the minimum side itself: a count of 7 with a minCount
        // of 4 leaves 7 - 4 + 1 = 4 levels. A size no larger than the minimum side keeps only
        // level 0.
        count = minCount < count ? count - minCount + 1 : 1;
    }
    return count;
}

void PlaneLevelCache::setup(const ISize& size, const PixelFormat& format, const ProfilePtr& profile, int minSide)
{
    m_minSide = minSide;
    ISize s = size;
    if (DataStorage::levelCount(s) < 1)
        s = ISize(TileSize, TileSize);
    const int count = levelCountFor(s, minSide);
    // Levels left from an earlier setup may be reused as objects, but init overwrites all their
    // members.
    m_levels.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        m_levels[size_t(k)].init(this, k, s, format, profile);
        s = halvedLevelSize(s);
    }
}

int PlaneLevelCache::Prepare(const PixelFormat& format, const ISize& size, const ProfilePtr& profile)
{
    // setup turns a size without a tile into one tile.
    const ISize wanted = DataStorage::levelCount(size) < 1 ? ISize(TileSize, TileSize) : size;
    bool same = !m_levels.empty();
    if (same) {
        const PixelPlane& plane = m_levels.front().m_plane;
        std::uint32_t ids = 0;
        for (int i = 0; i < format.count() && same; ++i) {
            const PixelFormat::Entry& e = format.entry(i);
            if (e.id == ChannelId_None)
                continue;
            ids |= channelBit(e.id);
            same = plane.channelType(e.id) == e.type;
        }
        // Comparing the masks catches channels that the plane holds beyond the format, which the
        // loop alone would accept.
        same = same && plane.size() == wanted && plane.channelMask() == ids;
    }
    if (!same) {
        setup(size, format, profile, PreparedMinSide);
        return 1;
    }
    if (m_levels.front().m_plane.profile() != profile) {
        setProfile(profile);
        return -1;
    }
    return 0;
}

void PlaneLevelCache::clear()
{
    // References to levels end here. Until levels are built again, invalidate returns at once and
    // Prepare takes its rebuilding path.
    m_levels.clear();
}

void PlaneLevelCache::setProfile(const ProfilePtr& profile)
{
    for (Level& l : m_levels)
        l.m_plane.setProfile(profile);
}

void PlaneLevelCache::invalidate(const RectRegion& region, std::uint32_t mask, bool levelZeroCurrent)
{
    if (mask == 0 || m_levels.empty())
        return;
    RectRegion area = region;
    area.alignTo(TileSize, false);
    // Aligning outward can pass the plane's edge, so the cut comes second: on a plane 100 wide,
    // columns 70 to 90 become 64 to 128 and then 64 to 100.
    area.intersect(m_levels.front().m_plane.rect());
    if (area.isEmpty())
        return;

    ChannelRegions& top = m_levels.front().m_pending;
    // This empties level 0's pending regions for all channels, not only for those in the mask.
    if (levelZeroCurrent)
        top = ChannelRegions();
    else if (!top.add(mask, area))
        return; // already pending: the coarser levels know it too

    for (int k = 1; k < levelCount(); ++k)
        for (const IRect& r : area)
            m_levels[size_t(k)].m_pending.add(mask, scaledToLevel(r, k));
}

void PlaneLevelCache::invalidate(const ChannelRegions& regions, bool levelZeroCurrent)
{
    const std::uint32_t mask = regions.mask();
    if (mask == 0 || m_levels.empty())
        return;
    // Working on a copy, with the mask already read, also allows the caller to pass a level's own
    // pending value, which is changed below.
    ChannelRegions area = regions;
    area.alignTo(TileSize, false);
    area.intersect(m_levels.front().m_plane.rect());
    if (area.mask() == 0)
        return;

    ChannelRegions& top = m_levels.front().m_pending;
    if (levelZeroCurrent)
        top = ChannelRegions();
    else if (!top.unite(area))
        return;

    // The shared colour region is scaled once per level and added under all colour bits together;
    // the loop after it does the same for each single id.
    const std::uint32_t colorBits = mask & ColorChannelsMask;
    if (colorBits && !area.colorRegion().isEmpty())
        for (int k = 1; k < levelCount(); ++k)
            for (const IRect& r : area.colorRegion())
                m_levels[size_t(k)].m_pending.add(colorBits, scaledToLevel(r, k));

    for (int id = ChannelRegions::FirstSingleId; id <= ChannelRegions::LastSingleId; ++id) {
        // The mask was read before clipping, so it can still name a channel whose area lies wholly
        // outside the plane.
        if (!(mask & channelBit(id)) || area.region(id).isEmpty())
            continue;
        for (int k = 1; k < levelCount(); ++k)
            for (const IRect& r : area.region(id))
                m_levels[size_t(k)].m_pending.add(channelBit(id), scaledToLevel(r, k));
    }
}

} // namespace Ilvex::DataStorage
