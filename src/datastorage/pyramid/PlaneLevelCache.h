#pragma once

// A multi-resolution copy of a rendered image kept up to date by area and by
// channel: a chain of planes, level 0 at full size and each further level
// half the size, each with the area it still has to get.
//
// Unlike a pyramid, the cache is driven by its owner: the owner writes level
// 0, marks changes with invalidate, and brings a level up to date explicitly
// with the level's update, which rebuilds the pending tiles of the requested
// area from the level above with the reduce-by-2 kernels.
//
// No lock: the planes' own locks guard their channel slots; everything else
// is serialised by the owner of the cache.

#include "datastorage/pyramid/ChannelRegions.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {

class PlaneLevelCache {
public:
    class Level {
    public:
        Level() = default;

        PlaneLevelCache* owner() const { return m_owner; }
        // -1 before setup.
        int index() const { return m_index; }
        const PixelPlane& plane() const { return m_plane; }
        // For the owner, which writes level 0 itself.
        PixelPlane& plane() { return m_plane; }
        // What the level still has to get.
        const ChannelRegions& pending() const { return m_pending; }
        ChannelRegions& pending() { return m_pending; }

        // A new zero plane of the format, size and profile, with every
        // channel (ids 1..17) pending over the whole level.
        void init(PlaneLevelCache* owner, int index, const ISize& size, const PixelFormat& format,
                  const ProfilePtr& profile);

        // Rebuilds the tiles of the rect in one channel from the level above
        // (where the channel's pending region meets the rect); with last the
        // rect is then taken out of the pending region. Level 0 is never
        // rebuilt, only trimmed.
        void rebuildRect(const IRect& rect, ChannelId id, bool last);
        void rebuildRegion(const RectRegion& region, ChannelId id, bool last);

        // Brings the area of the mask's channels up to date and returns the
        // plane. The shared colour region is trimmed only once every colour
        // channel the plane holds has been rebuilt over it.
        const PixelPlane& update(const IRect& rect, std::uint32_t mask);
        const PixelPlane& update(const RectRegion& region, std::uint32_t mask);
        const PixelPlane& update(const ChannelRegions& regions);
        // The region of every channel the plane holds: the colour channels
        // in ascending id order (the highest trims the shared colour
        // region), then the alpha-like channels 13..17 present.
        const PixelPlane& updateAll(const RectRegion& region);

    private:
        friend class PlaneLevelCache;

        // The level above (index - 1); null on level 0 or without owner.
        Level* above() const;
        // Rebuilds the rect's tiles where the pending region of the id meets
        // it; no trimming of this level.
        void rebuildTiles(const IRect& rect, ChannelId id, bool last);
        // The colour ids of the mask to rebuild, and the one that may trim the
        // shared colour region (0 when none may).
        void colorPlan(std::uint32_t mask, std::uint32_t& ids, int& lastId) const;

        PlaneLevelCache* m_owner = nullptr;
        int m_index = -1;
        PixelPlane m_plane;
        ChannelRegions m_pending;
    };

    PlaneLevelCache() = default;
    PlaneLevelCache(const PixelFormat& format, const ISize& size, const ProfilePtr& profile, int minSide);
    PlaneLevelCache(const PlaneLevelCache& other);
    PlaneLevelCache(PlaneLevelCache&& other) noexcept;
    ~PlaneLevelCache() = default;
    PlaneLevelCache& operator=(const PlaneLevelCache& other);
    PlaneLevelCache& operator=(PlaneLevelCache&& other) noexcept;
    void swap(PlaneLevelCache& other) noexcept;

    // Number of levels for a size and minimum side: the pyramid's count, less
    // the levels below the minimum side; at least 1.
    static int levelCountFor(const ISize& size, int minSide);

    // Builds the levels for the size (64 x 64 when it has no tile); every
    // channel of every level starts pending over the whole level.
    void setup(const ISize& size, const PixelFormat& format, const ProfilePtr& profile, int minSide);
    // Readies the cache for a plane of the format, size and profile. When
    // the level-0 size (as setup would make it) or the channel set and
    // sample types differ, or there are no levels, the cache is rebuilt
    // with the minimum side PreparedMinSide and 1 is returned; when only
    // the profile object differs it is set on every level and -1 is
    // returned; otherwise 0 and nothing changes.
    static constexpr int PreparedMinSide = 512;
    int Prepare(const PixelFormat& format, const ISize& size, const ProfilePtr& profile);
    // Destroys all levels.
    void clear();
    void setProfile(const ProfilePtr& profile);

    // Marks an area of level-0 coordinates out of date in the mask's
    // channels, aligned outward to the tile grid. With levelZeroCurrent the
    // owner has just written level 0 (its pending area is emptied);
    // otherwise level 0 records the area and the coarser levels learn of it
    // only when it was not already pending there.
    void invalidate(const RectRegion& region, std::uint32_t mask, bool levelZeroCurrent);
    void invalidate(const ChannelRegions& regions, bool levelZeroCurrent);

    int minSide() const { return m_minSide; }
    int levelCount() const { return int(m_levels.size()); }
    Level& level(int i) { return m_levels[size_t(i)]; }
    const Level& level(int i) const { return m_levels[size_t(i)]; }

private:
    void repointLevels();

    int m_minSide = 0;
    std::vector<Level> m_levels;
};

inline void swap(PlaneLevelCache& a, PlaneLevelCache& b) noexcept { a.swap(b); }

} // namespace Ilvex::DataStorage
