/*
 * Keeps a record of out-of-date areas beside each plane of a halving chain and carries changes
 * given in level-0 pixels down to all levels. A change is stripped to the recordable channels,
 * widened to the 64-pixel grid, clipped to level 0, then scaled into each further level's own
 * pixels. A level whose record reports a change is compacted afterwards, so that many small edits
 * do not pile up rectangles. Pixels are not computed here: new planes start dirty as a whole, and
 * whoever refreshes them takes areas off the record. Levels point back at their cache, so whatever
 * moves the level vector between caches must re-point them.
 */
#include "datastorage/pyramid/PyramidCache.h"

#include "cmm/profile/Profile.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/PlaneLevelCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ilvex::GPU {

using DataStorage::ChannelRegions;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::ProfilePtr;

namespace {

// Channels that have a dirty region: the colour ids 1..12 and the ids 13..17.
constexpr std::uint32_t DirtyChannelsMask = 0x3fffeu;

constexpr bool isColorId(int id) { return id >= ChannelId_Gray && id <= ChannelId_Indexed; }

constexpr bool isSingleId(int id)
{
    return id >= ChannelRegions::FirstSingleId && id <= ChannelRegions::LastSingleId;
}

// Index into Level::steps of the region of a channel id (colour or 13..17).
constexpr int stepIndex(int id) { return isColorId(id) ? 0 : 1 + id - ChannelRegions::FirstSingleId; }

// The rect widened to the tile grid: left and top down, right and bottom up.
IRect alignedToTiles(const IRect& r)
{
    // The mask needs a power of two and also rounds negative edges downward. An edge pair 70..130
    // becomes 64..192.
    constexpr int m = PyramidCache::BaseStep - 1;
    return IRect(r.left & ~m, r.top & ~m, (r.right + m) & ~m, (r.bottom + m) & ~m);
}

// A level-0 rect in the pixels of level k: left and top rounded down, right
// and bottom rounded up.
IRect scaledToLevel(const IRect& r, int k)
{
    // Rounding outward keeps a non-empty rect non-empty on coarse levels: 64..128 at level 7
    // becomes 0..1 rather than vanishing.
    const int f = 1 << k;
    return IRect(r.left >> k, r.top >> k, (r.right + f - 1) >> k, (r.bottom + f - 1) >> k);
}

// Division that rounds toward minus infinity, where plain C++ division rounds toward zero: -130 by
// 64 gives -3, not -2. Negating the argument and the result turns it into rounding up, which the
// right and bottom edges below rely on: 200 with step 128 gives 256.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The region with every rect widened to multiples of the step and clipped to
// the region's bounds. Steps here need not be powers of two (6400 and its
// halves), so the widening divides rather than masks.
RectRegion coarsened(const RectRegion& region, int step)
{
    // Clipping to the old bounds keeps the widened rects from reaching past the area already
    // recorded, and so past the level's edge.
    const IRect b = region.bounds();
    RectRegion out;
    for (const IRect& r : region) {
        const IRect a(floorDiv(r.left, step) * step, floorDiv(r.top, step) * step,
                      -floorDiv(-r.right, step) * step, -floorDiv(-r.bottom, step) * step);
        out.add(a.intersected(b));
    }
    return out;
}

// A copy of a change record without the regions whose channels are not in its
// mask: such leftovers must not spread into the dirty records.
ChannelRegions withoutStrayRegions(const ChannelRegions& src)
{
    ChannelRegions copy = src;
    const std::uint32_t mask = src.mask();
    // The colour channels share one region, so it goes only when no colour bit is set at all; a
    // single set colour bit keeps it.
    if (!(mask & ColorChannelsMask))
        copy.clear(ColorChannelsMask);
    for (int id = ChannelRegions::FirstSingleId; id <= ChannelRegions::LastSingleId; ++id)
        if (!(mask & channelBit(id)))
            copy.clear(channelBit(id));
    return copy;
}

} // namespace

// ---- Level ---------------------------------------------------------------------

void PyramidCache::Level::Init(PyramidCache* owner_, int index_, const ISize& size, const PixelFormat& format,
                               const ProfilePtr& profile)
{
    owner = owner_;
    index = index_;
    plane = PixelPlane(format, size, profile);
    dirty = ChannelRegions();
    // The plane has to be in place before this, because the channels to mark are read from it.
    dirty.set(plane.channelMask(DirtyChannelsMask), IRect(0, 0, size.width, size.height));
    std::fill(std::begin(steps), std::end(steps), BaseStep);
}

// Meant to run after a change to the record. One call widens a region's step at most once; a
// region still above the limit is widened again by the next call that follows a change, until the
// step reaches 6400.
void PyramidCache::Level::CompactDirty()
{
    // ChannelRegions gives no write access to a single region: a coarsened
    // region replaces the old one under the same bits.
    auto compact = [this](int id, int& step) {
        const RectRegion& current = dirty.region(id);
        if (current.count() > MaxRects) {
            // From the base step the first coarsening works at 128, measured in this level's own
            // pixels. Further ones go 256, 512 and so on to 4096, then 6400, where the doubling is
            // capped.
            step = step == 0 ? BaseStep : std::min(step * 2, MaxStep);
            const RectRegion rebuilt = coarsened(current, step);
            const std::uint32_t group = isColorId(id) ? ColorChannelsMask : channelBit(id);
            // The bits are read before the clear so that exactly the channels recorded until now
            // get the rebuilt region back.
            const std::uint32_t bits = dirty.mask() & group;
            dirty.clear(group);
            dirty.add(bits, rebuilt);
        } else if (step > BaseStep) {
            // This changes the grid for the next coarsening, not the rects already recorded. From
            // 6400 the step falls through 3200, 1600, 800, 400, 200 and 100 to 64, hence steps
            // that are no powers of two.
            step = std::max(step / 2, BaseStep);
        }
    };
    // Any colour id reaches the shared colour region; Gray stands for all of them, so the region
    // is compacted once.
    compact(ChannelId_Gray, steps[0]);
    for (int id = ChannelRegions::FirstSingleId; id <= ChannelRegions::LastSingleId; ++id)
        compact(id, steps[stepIndex(id)]);
}

// ---- Construction --------------------------------------------------------------

PyramidCache::PyramidCache(const PixelFormat& format, const ISize& size, const ProfilePtr& profile, int limit)
{
    Build(size, format, profile, limit);
}

PyramidCache::PyramidCache(std::uint32_t channelMask, DataStorage::ChannelType type, const ISize& size,
                           const ProfilePtr& profile, int limit)
{
    Build(size, PixelFormat(channelMask, type), profile, limit);
}

// The copied levels still name the other cache as owner until they are re-pointed.
PyramidCache::PyramidCache(const PyramidCache& other) : m_limit(other.m_limit), m_levels(other.m_levels)
{
    RepointLevels();
}

// Swapping with the still empty members leaves the source without levels and with limit -1.
PyramidCache::PyramidCache(PyramidCache&& other) noexcept
{
    Swap(other);
}

PyramidCache::~PyramidCache()
{
    Clear();
}

// The parameter is already a copy or a moved-from value, so self-assignment works, and the old
// levels go away with the parameter.
PyramidCache& PyramidCache::operator=(PyramidCache other) noexcept
{
    Swap(other);
    return *this;
}

// Exchanging the vectors leaves the Level objects where they are in memory, so references to them
// stay valid but now belong to the other cache. That is why both sides need new owners.
void PyramidCache::Swap(PyramidCache& other) noexcept
{
    std::swap(m_limit, other.m_limit);
    m_levels.swap(other.m_levels);
    RepointLevels();
    other.RepointLevels();
}

void PyramidCache::RepointLevels()
{
    for (Level& l : m_levels)
        l.owner = this;
}

void PyramidCache::Build(const ISize& size, const PixelFormat& format, const ProfilePtr& profile, int limit)
{
    ISize s = size;
    // A side below 1 gives no image: one tile stands in, as in the pyramids.
    if (s.isEmpty() || DataStorage::levelCount(s) < 1)
        s = ISize(DataStorage::TileSize, DataStorage::TileSize);
    // The pyramid's count cut by the limit, as the plane level caches count.
    const int n = DataStorage::PlaneLevelCache::levelCountFor(s, limit);

    m_limit = limit;
    for (size_t i = size_t(n); i < m_levels.size(); ++i)
        DestroyLevel(m_levels[i]);
    // Growing may relocate the levels, so a Level reference taken before Build must not be used
    // after it. Levels that are kept are initialised anew below like the added ones.
    m_levels.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        m_levels[size_t(i)].Init(this, i, s, format, profile);
        s = DataStorage::halvedLevelSize(s);
    }
}

// Replaces the record and the plane with empty ones; owner, index and steps keep their values.
void PyramidCache::DestroyLevel(Level& level)
{
    level.dirty = ChannelRegions();
    level.plane = PixelPlane();
}

void PyramidCache::Clear()
{
    for (Level& l : m_levels)
        DestroyLevel(l);
    m_levels.clear();
    m_limit = -1;
}

const ProfilePtr& PyramidCache::GetProfile() const
{
    // Gives the returned reference something lasting to refer to when there is no level 0.
    static const ProfilePtr none;
    return m_levels.empty() ? none : m_levels.front().plane.profile();
}

// ---- Zoom ----------------------------------------------------------------------

int PyramidCache::LevelForZoom(double& zoom) const
{
    // With levels at scales 1, 1/2, 1/4, a zoom of 0.3 first passes 1/4, which is too coarse, so
    // level 1 is returned and zoom becomes 0.6. A zoom of 0.25 matches level 2 and becomes 1.
    // Without levels the result is 0 and zoom stays as it was, so callers must check for an empty
    // cache.
    const int n = GetLevelCount();
    if (n == 0)
        return 0;
    constexpr double eps = 1e-6;
    // Stands when the zoom is below all scales: 0.01 with three levels gives level 2 and a
    // remaining zoom of 0.04.
    int result = n - 1;
    for (int i = 0; i < n; ++i) {
        const double scale = std::ldexp(1.0, -i);
        if (zoom + eps >= scale) {
            if (i == 0)
                return 0;
            result = std::fabs(zoom - scale) <= eps ? i : i - 1;
            break;
        }
    }
    zoom = zoom * std::ldexp(1.0, result);
    return result;
}

// ---- Dirty records -------------------------------------------------------------

void PyramidCache::Invalidate(const IRect& rect, std::uint32_t channels)
{
    channels &= DirtyChannelsMask;
    if (channels == 0 || rect.isEmpty() || m_levels.empty())
        return;
    // Clipping comes after widening, so the last tile may be partial: in a level 100 pixels wide,
    // 70..80 becomes 64..128 and then 64..100, which is 32..50 on level 1.
    const IRect area = alignedToTiles(rect).intersected(m_levels.front().plane.rect());
    if (area.isEmpty())
        return;
    for (int k = 0; k < GetLevelCount(); ++k) {
        Level& l = m_levels[size_t(k)];
        if (l.dirty.add(channels, scaledToLevel(area, k)))
            l.CompactDirty();
    }
}

void PyramidCache::InvalidateRegion(const RectRegion& region, std::uint32_t channels)
{
    channels &= DirtyChannelsMask;
    if (channels == 0 || region.isEmpty() || m_levels.empty())
        return;
    RectRegion area = region;
    area.alignTo(BaseStep, false);
    area.intersect(m_levels.front().plane.rect());
    if (area.isEmpty())
        return;

    if (m_levels.front().dirty.add(channels, area))
        m_levels.front().CompactDirty();
    for (int k = 1; k < GetLevelCount(); ++k) {
        Level& l = m_levels[size_t(k)];
        // Compaction waits until all rects are in; doing it per rect could double the step several
        // times within one call.
        bool changed = false;
        for (const IRect& r : area)
            changed |= l.dirty.add(channels, scaledToLevel(r, k));
        if (changed)
            l.CompactDirty();
    }
}

void PyramidCache::UpdateFrom(const ChannelRegions& changes)
{
    if ((changes.mask() & DirtyChannelsMask) == 0 || m_levels.empty())
        return;
    ChannelRegions area = withoutStrayRegions(changes);
    area.clear(~DirtyChannelsMask);
    area.alignTo(BaseStep, false);
    area.intersect(m_levels.front().plane.rect());
    // Read after the clearing and clipping, so the loops below follow what is left in the area,
    // not what the caller passed in.
    const std::uint32_t mask = area.mask();
    if (mask == 0)
        return;

    if (m_levels.front().dirty.unite(area))
        m_levels.front().CompactDirty();

    // The shared colour region is spread once for all its bits together instead of once per colour
    // channel.
    const std::uint32_t colourBits = mask & ColorChannelsMask;
    for (int k = 1; k < GetLevelCount(); ++k) {
        Level& l = m_levels[size_t(k)];
        bool changed = false;
        if (colourBits)
            for (const IRect& r : area.colorRegion())
                changed |= l.dirty.add(colourBits, scaledToLevel(r, k));
        for (int id = ChannelRegions::FirstSingleId; id <= ChannelRegions::LastSingleId; ++id) {
            if (!(mask & channelBit(id)))
                continue;
            for (const IRect& r : area.region(id))
                changed |= l.dirty.add(channelBit(id), scaledToLevel(r, k));
        }
        if (changed)
            l.CompactDirty();
    }
}

void PyramidCache::MarkAllDirty(std::uint32_t channels)
{
    channels &= DirtyChannelsMask;
    if (channels == 0)
        return;
    for (Level& l : m_levels) {
        // Replacing the record also drops areas held for channels outside the mask. The steps of
        // those channels are left alone and shrink in later compactions.
        l.dirty = ChannelRegions();
        l.dirty.set(channels, l.plane.rect());
        if (channels & ColorChannelsMask)
            l.steps[0] = BaseStep;
        for (int id = ChannelRegions::FirstSingleId; id <= ChannelRegions::LastSingleId; ++id)
            if (channels & channelBit(id))
                l.steps[stepIndex(id)] = BaseStep;
    }
}

// The steps survive, so a region that was coarsened before starts from its wider step and falls
// back by half per compaction.
void PyramidCache::ResetDirty()
{
    for (Level& l : m_levels)
        l.dirty = ChannelRegions();
}

// ---- Profile and channels ------------------------------------------------------

void PyramidCache::SetProfile(const ProfilePtr& profile)
{
    if (m_levels.empty())
        return;
    // Level 0 answers for all levels, which relies on Build, FillChannel and RemoveChannel
    // treating the levels alike.
    const std::uint32_t channels = m_levels.front().plane.channelMask(DirtyChannelsMask);
    for (Level& l : m_levels) {
        l.plane.setProfile(profile);
        l.dirty = ChannelRegions();
        l.dirty.set(channels, l.plane.rect());
        std::fill(std::begin(l.steps), std::end(l.steps), BaseStep);
    }
}

void PyramidCache::FillChannel(ChannelId id, DataStorage::ChannelType type)
{
    for (Level& l : m_levels) {
        // A channel that is already there keeps its type and contents, even if another type is
        // asked for.
        if (l.plane.hasChannel(id))
            continue;
        l.plane.setChannelType(id, type);
        // Only channels with a dirty region of their own (or the shared
        // colour one) can be recorded; other ids are filled silently.
        if (!l.plane.size().isEmpty() && (isColorId(id) || isSingleId(id)))
            l.dirty.add(channelBit(id), l.plane.rect());
    }
}

void PyramidCache::RemoveChannel(ChannelId id)
{
    // For an id outside both groups the bits are 0 and only the planes change.
    const std::uint32_t bits = isColorId(id) ? ColorChannelsMask : isSingleId(id) ? channelBit(id) : 0u;
    for (Level& l : m_levels) {
        if (l.plane.hasChannel(id))
            l.plane.removeChannel(id);
        if (bits)
            l.dirty.clear(bits);
    }
}

} // namespace Ilvex::GPU
