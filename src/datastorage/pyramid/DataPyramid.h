#pragma once

// An image as a chain of half-size levels. Level 0 has the full size, every
// further level half the size of the one before, down to a level that fits
// into one 64 x 64 tile. One level, the base level, is authoritative; every
// other level is derived from it tile by tile, lazily, on the first read:
// coarser levels by halving (2 x 2 mean, or one sample per block for palette
// images), finer levels by doubling (nearest neighbour; a preview until
// full-resolution data arrive).
//
// Threads and locks. Changes, setBaseLevel, structural operations (swap,
// assign, resize, construction, destruction) and announcements belong to one
// thread (the GUI thread). Another thread may meanwhile read base-level
// channels through DataPyramid::channel (or Level::channelIn on the base
// level) and tile cursors, as long as nobody writes the tiles it reads.
// Three kinds of locks, taken in this order only:
//   1. level spin locks (one byte per level, guard the channel slots): a tile
//      computation holds the destination level's, then the source level's
//      while it runs the reduction kernel; assign holds this pyramid's level
//      before the other pyramid's; sharing a plane in holds the level's lock
//      before the plane's;
//   2. a plane's spin lock;
//   3. the pyramid's state mutex, which guards every level's dirty region and
//      valid bits, the base level index and the changed region. It is the
//      innermost lock: nothing else is locked, no kernel runs and no signal is
//      emitted while it is held.
// Signals are emitted with no lock held, so a directly connected receiver may
// read the channels and the changed region.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/PyramidReaders.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Ilvex::DataStorage {

class DataPyramid;

// Number of levels of a pyramid of this size: 0 when the size has no tile,
// else the smallest count whose last level fits into one tile.
int levelCount(const ISize& size);

// Size of the level after one of this size: each side halved, rounded up, at
// least 1.
ISize halvedLevelSize(const ISize& size);

// One level of a pyramid. Owned by the pyramid; moves between pyramids only
// through DataPyramid::swap.
class DataPyramidLevel {
public:
    // Channel slots: ChannelIds 0..16 (slot 0 is never filled).
    static constexpr int MaxChannels = 17;

    DataPyramidLevel(const DataPyramidLevel&) = delete;
    DataPyramidLevel& operator=(const DataPyramidLevel&) = delete;
    ~DataPyramidLevel();

    DataPyramid* owner() const { return m_owner; }
    int index() const { return m_index; }
    const ISize& size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    IRect rect() const { return IRect(0, 0, m_size.width, m_size.height); }
    int tilesX() const { return m_tilesX; }
    int tilesY() const { return m_tilesY; }
    int tileCount() const { return m_tilesX * m_tilesY; }
    bool isBase() const;

    // Makes the rectangle's tiles of one channel up to date, computing the
    // tiles of the levels between this one and the base level on the way.
    // Also takes the 64-aligned rectangle out of the level's dirty region.
    void computeTiles(const IRect& rect, ChannelId id) const;
    // Marks a rectangle of this level out of date in the levels derived from
    // it (all channels); on the base level the rectangle, in level-0
    // coordinates, joins the pyramid's changed region.
    void invalidate(const IRect& rect, ChannelId id = ChannelId_None);

    // The channel for reading, its tiles in the rectangle (clipped to the
    // level) first brought up to date; null when absent. No reference is
    // taken: the pointer stays valid while the level holds that object.
    const DataChannel* channelIn(const IRect& rect, ChannelId id) const;
    // The channel for writing: brings the rectangle up to date, marks it out
    // of date in the derived levels and gives the slot a private channel
    // object (sharing the tiles) when it is shared. Null when absent.
    DataChannel* channelForWrite(const IRect& rect, ChannelId id);
    // A counted reference to the slot's channel object, as it stands.
    DataChannel::shared_ptr_t channelRef(ChannelId id) const;

    PixelFormat pixelFormat(std::uint32_t mask = 0x1ffffu) const;
    std::uint32_t channelMask(std::uint32_t mask = 0x1ffffu) const;
    // Id 0: the type of the first present channel; 0 when absent or above 16.
    ChannelType channelType(ChannelId id = ChannelId_None) const;
    int channelCount() const;
    bool hasChannel(ChannelId id) const;
    const DataPalette::ptr_t& palette() const;
    const ProfilePtr& profile() const;

    // Copies the region of the plane's channels in the mask into this level
    // at region + offset (whether or not this is the base level). Emits
    // nothing; the caller announces.
    void copyRegionFrom(const PixelPlane& src, std::uint32_t mask, const RectRegion& region,
                        const IPoint& offset);

    // Interleaved pixels and palette colours out of this level.
    void getData(const IRect& rect, void* data, unsigned stride, const PixelFormat& format) const
    {
        DataStorage::getData(*this, rect, data, stride, format);
    }
    void getDataIndexed(const IRect& rect, void* data, unsigned stride, const DataPalette& palette) const
    {
        DataStorage::getDataIndexed(*this, rect, data, stride, palette);
    }
    int tileCursors(ReadCursorSet& cursors, const PixelFormat& format, const IRect& rect, int tile) const
    {
        return DataStorage::tileCursors(cursors, *this, format, rect, tile);
    }

    // Snapshots of the bookkeeping (taken under the pyramid's state mutex).
    RectRegion dirtyRegion() const;
    // One word per tile, bit n = channel n up to date; empty on the base level.
    std::vector<std::int32_t> validBits() const;
    bool isTileValid(int tile, ChannelId id) const;

    // The level's spin lock and slot access for holders of it (readers that
    // take several slots at once).
    void lock() const;
    void unlock() const;
    const DataChannel::shared_ptr_t& slotLocked(int id) const { return m_channels[id]; }

private:
    friend class DataPyramid;
    DataPyramidLevel() = default;

    // Geometry, format and bookkeeping of a fresh level; channels of the
    // format are created unless shareFrom supplies them.
    void init(DataPyramid* owner, int index, const ISize& size, const PixelFormat& format, bool isBase,
              const PixelPlane* shareFrom);
    // Copy of another level's geometry, bookkeeping and (tile-sharing)
    // channels.
    void copyFrom(DataPyramid* owner, const DataPyramidLevel& src);
    // invalidate with the state mutex held: spreads to the derived levels
    // until a level already knew the area was out of date.
    void invalidateLocked(const IRect& rect, int baseLevel);
    void tileSpan(const IRect& r, int& tx0, int& ty0, int& tx1, int& ty1) const;
    std::mutex& stateMutex() const;

    DataPyramid* m_owner = nullptr;
    ISize m_size{0, 0};
    int m_tilesX = 0;
    int m_tilesY = 0;
    int m_index = 0;
    mutable DataChannel::shared_ptr_t m_channels[MaxChannels];
    // Guarded by the owner's state mutex.
    mutable RectRegion m_dirtyRegion;
    mutable std::vector<std::int32_t> m_validBits;
    mutable std::atomic<std::uint8_t> m_lock{0};
};

class DataPyramid : public QObject {
    Q_OBJECT

public:
    using Level = DataPyramidLevel;

    // No levels.
    DataPyramid();
    // The plane's channels with ids 1..17 (17 is refused); level 0 shares the
    // plane's channel objects.
    explicit DataPyramid(const PixelPlane& plane);
    // Indexed: one 8-bit channel ChannelId_Indexed.
    DataPyramid(const DataPalette::ptr_t& palette, const ISize& size, const ProfilePtr& profile);
    // One channel ChannelId_Alpha of the type.
    DataPyramid(ChannelType type, const ISize& size);
    // One channel per set bit of the mask.
    DataPyramid(std::uint32_t channelMask, ChannelType type, const ISize& size, const ProfilePtr& profile);
    DataPyramid(std::uint32_t channelMask, ChannelType type, const ISize& size);
    // The format's non-padding entries.
    DataPyramid(const PixelFormat& format, const ISize& size, const ProfilePtr& profile);
    DataPyramid(const PixelFormat& format, const ISize& size);
    // Every level copied, channels sharing the source's tiles; the changed
    // region is the whole image.
    DataPyramid(const DataPyramid& other);
    ~DataPyramid() override;

    DataPyramid& operator=(const DataPyramid&) = delete;

    // The next number of the process-wide transaction counter; never 0.
    static int nextTransaction();
    // The number that follows t: t + 1, skipping 0 (wraps through negatives).
    static int transactionAfter(int t);
    // Sets the counter's current value (for tests).
    static void setTransactionCounter(int value);

    // ---- structure ----
    int levelCount() const { return int(m_levels.size()); }
    Level& level(int i) { return *m_levels[size_t(i)]; }
    const Level& level(int i) const { return *m_levels[size_t(i)]; }
    int baseLevel() const { return m_baseLevel.load(std::memory_order_acquire); }
    // Level 0's size; 0 x 0 without levels.
    ISize size() const;
    // The base level's size; 0 x 0 without levels.
    ISize baseSize() const;
    IRect rect() const;
    const DataPalette::ptr_t& palette() const { return m_palette; }
    const ProfilePtr& profile() const { return m_profile; }
    bool smoothReduction() const { return m_smoothReduction != 0; }
    // The smooth setting as a whole: non-zero reduces levels smoothly and
    // lets views minify linearly; bit 1 asks views for linear magnification.
    int smoothFlags() const { return m_smoothReduction; }
    // Levels reduced from now on follow the new setting; those already made
    // stay as they are.
    void setSmoothFlags(int flags) { m_smoothReduction = flags; }
    // Level 0's present channels within ids 1..17.
    std::uint32_t channelSet() const;
    // The type of the channels; 0 without levels or channels.
    ChannelType channelType() const;

    // The changed area (level-0 coordinates) collected since the last
    // announcement; during an emission, what is announced.
    RectRegion changedRegion() const;

    // ---- access ----
    // The base level's channel for reading; null when absent.
    const DataChannel* channel(ChannelId id) const;
    // The base level's channel for writing over the whole base level.
    DataChannel* channelForWrite(ChannelId id);
    // Interleaved pixels out of the base level.
    void getData(const IRect& rect, void* data, unsigned stride, const PixelFormat& format) const
    {
        DataStorage::getData(*this, rect, data, stride, format);
    }
    // The level to draw at a display scale; the scale is rewritten relative
    // to that level.
    int levelForScale(double& scale) const;
    // Makes another level authoritative. With compute, the new base level is
    // computed first and the old base level's data stay valid. Emits nothing.
    void setBaseLevel(int level, bool compute);
    // Exchanges the contents and emits Recreated with one number on both.
    void swap(DataPyramid& other);

    // ---- content changes and announcements ----
    void assign(const DataPyramid& other);
    void assignPlane(const PixelPlane& plane);
    void shareChannelsFrom(const PixelPlane& plane, const RectRegion& changed);
    void setChannel(ChannelId id, const DataChannel& channel, const RectRegion& changed);
    void copyFrom(const PixelPlane& src, std::uint32_t mask, const IRect& srcRect, const IPoint& dstPos);
    void copyChannelFrom(const DataChannel& src, ChannelId id, const IRect& srcRect, const IPoint& dstPos);
    void copyChannelRegion(const DataChannel& src, ChannelId id, const RectRegion& region,
                           const IPoint& offset);
    void copyChannelRegionFrom(const RectRegion& dstRegion, const DataChannel& src, ChannelId id,
                               const IPoint& srcOffset);
    void fillRegion(const RectRegion& region, const void* pixel, const PixelFormat& format);
    // Announces the changed region with Updated when it is not empty.
    void emitUpdated();
    void setProfile(const ProfilePtr& profile);
    // Rebuilds at another size; the content is dropped.
    void resize(const ISize& size);

signals:
    void Recreated(int transaction);
    void Updated(int transaction);
    void PaletteChanged(int transaction);
    void ProfileChanged(int transaction);

private:
    friend class DataPyramidLevel;

    // Validates the channels (fatal on failure), then builds the levels.
    void init(const ISize& size, const PixelFormat& format, const DataPalette::ptr_t& palette,
              const ProfilePtr& profile, const PixelPlane* shareFrom);
    // Announces after channels were taken from a plane or another pyramid.
    void announceFrom(const ProfilePtr& srcProfile, const DataPalette::ptr_t& srcPalette);
    // Emits one signal with a fresh number, then empties the changed region.
    void emitAndClear(void (DataPyramid::*signal)(int));
    // Makes level 0 the base level again.
    void resetBaseLevelToZero();
    // Whether the whole-channel replacement applies to this channel.
    bool wholeChannelFits(const DataChannel& src, ChannelId id) const;
    Level& base() { return *m_levels[size_t(baseLevel())]; }
    const Level& base() const { return *m_levels[size_t(baseLevel())]; }

    RectRegion m_changedRegion; // guarded by m_stateMutex
    RectRegion m_assignDiff;    // assignPlane's scratch, owner thread only
    std::atomic<int> m_baseLevel{0}; // written under m_stateMutex
    std::vector<std::unique_ptr<Level>> m_levels;
    DataPalette::ptr_t m_palette;
    ProfilePtr m_profile;
    int m_smoothReduction = 1;
    mutable std::mutex m_stateMutex;
};

} // namespace Ilvex::DataStorage
