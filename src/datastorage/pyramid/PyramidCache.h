#pragma once

// An image kept as a chain of planes, level 0 at full size and each further
// level half the size of the one before, with a record per level of what is
// out of date. The cache computes nothing itself: its owner marks areas
// dirty as its source changes, refreshes the dirty part of the level it
// needs and removes that part from the level's record.
//
// Dirty areas lie on the 64-pixel tile grid of the planes; a record that
// fragments into more than 99 rectangles is coarsened to a wider grid, so
// tests and unions over it stay cheap after many small edits.
//
// No lock: a cache belongs to one owner and is used on that owner's thread.
// The planes keep their own locks.

#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"

#include <cstdint>
#include <vector>

namespace Ilvex::GPU {

class PyramidCache {
public:
    // Step of the dirty grid before any coarsening, and the widest one.
    static constexpr int BaseStep = 64;
    static constexpr int MaxStep = 6400;
    // A region holding more rectangles than this is coarsened.
    static constexpr int MaxRects = 99;
    // One region for the colour channels, one for each of the ids 13..17.
    static constexpr int RegionCount = 1 + DataStorage::ChannelRegions::SingleCount;

    struct Level {
        // The cache holding the level; re-pointed on every copy, swap and move
        // of the cache.
        PyramidCache* owner = nullptr;
        // -1 in a level that was never initialised.
        int index = -1;
        DataStorage::PixelPlane plane;
        DataStorage::ChannelRegions dirty;
        // Grid step of each region of the dirty record: the colour region,
        // then the regions of the ids 13..17.
        int steps[RegionCount] = {BaseStep, BaseStep, BaseStep, BaseStep, BaseStep, BaseStep};

        // A new zero plane of the format, size and profile, dirty as a whole
        // for its channels, all steps back to the base step.
        void Init(PyramidCache* owner, int index, const ISize& size, const DataStorage::PixelFormat& format,
                  const DataStorage::ProfilePtr& profile);
        // Coarsens every region holding too many rectangles to a step twice as
        // wide; lets the step of a region that is small again fall back by
        // half, not below the base step.
        void CompactDirty();
    };

    // A cache without levels (limit -1).
    PyramidCache() = default;
    // limit: above 64 the chain stops at the level about limit pixels wide;
    // -1 or anything up to 64 keeps every level down to one tile.
    PyramidCache(const DataStorage::PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
                 int limit);
    PyramidCache(std::uint32_t channelMask, DataStorage::ChannelType type, const ISize& size,
                 const DataStorage::ProfilePtr& profile, int limit);
    // Copies share the planes' channels (copy-on-write) and copy the dirty
    // records and steps.
    PyramidCache(const PyramidCache& other);
    PyramidCache(PyramidCache&& other) noexcept;
    ~PyramidCache();
    PyramidCache& operator=(PyramidCache other) noexcept;
    void Swap(PyramidCache& other) noexcept;

    // Rebuilds the chain for the size (64 x 64 when a side is below 1); every
    // level becomes a new zero plane, dirty as a whole.
    void Build(const ISize& size, const DataStorage::PixelFormat& format, const DataStorage::ProfilePtr& profile,
               int limit);
    // Destroys all levels; the cache is then as a default-constructed one.
    void Clear();
    static void DestroyLevel(Level& level);

    int GetLimit() const { return m_limit; }
    int GetLevelCount() const { return int(m_levels.size()); }
    bool IsEmpty() const { return m_levels.empty(); }
    Level& GetLevel(int i) { return m_levels[size_t(i)]; }
    const Level& GetLevel(int i) const { return m_levels[size_t(i)]; }
    // The profile of level 0's plane; a null profile without levels.
    const DataStorage::ProfilePtr& GetProfile() const;

    // The coarsest level whose scale 1 / 2^i is still at least the zoom
    // (within 1e-6), the last level for smaller zooms; the zoom is rewritten
    // to what remains to be applied to that level.
    int LevelForZoom(double& zoom) const;

    // Marks an area of level 0, widened to the tile grid and clipped to the
    // level, dirty on every level for the channels of the mask.
    void Invalidate(const IRect& rect, std::uint32_t channels);
    void InvalidateRegion(const RectRegion& region, std::uint32_t channels);
    // Takes over a change record in level-0 coordinates in the same way,
    // each region for its own channels.
    void UpdateFrom(const DataStorage::ChannelRegions& changes);
    // Every level becomes dirty as a whole for exactly these channels.
    void MarkAllDirty(std::uint32_t channels);
    // Nothing is dirty any more.
    void ResetDirty();

    // Gives every plane the profile; everything becomes dirty.
    void SetProfile(const DataStorage::ProfilePtr& profile);
    // Adds a zero channel to every plane lacking it, dirty as a whole.
    void FillChannel(ChannelId id, DataStorage::ChannelType type);
    // Drops the channel from every plane and its area from the dirty records
    // (the whole colour record for a colour channel, since the colour
    // channels share one region).
    void RemoveChannel(ChannelId id);

private:
    void RepointLevels();

    int m_limit = -1;
    std::vector<Level> m_levels;
};

inline void swap(PyramidCache& a, PyramidCache& b) noexcept { a.Swap(b); }

} // namespace Ilvex::GPU
