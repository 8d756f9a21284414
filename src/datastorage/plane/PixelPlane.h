#pragma once

// The multi-channel image: a size, up to 31 single-component channels
// addressed by ChannelId, an optional colour table and an optional colour
// profile. Copying a plane shares its channel objects; writers first give the
// plane a private channel object (copy-on-write at channel level), and inside
// a channel tiles are shared and copied on write in the same way.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"

#include <atomic>
#include <cstdint>

namespace Ilvex {
namespace CMM {
class cProfile;
class cProcessing;
} // namespace CMM

namespace DataStorage {

class DataPyramid;
class DataPyramidLevel;
struct ReadCursorSet; // PlaneAccess.h

// Colour table of an indexed image (channel ChannelId_Indexed); colours are
// 0xAARRGGBB.
class DataPalette : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SharedPtr<DataPalette>;
    static constexpr int MaxEntries = 256;

    DataPalette() = default;
    DataPalette(const DataPalette&) = default;
    ~DataPalette() override;

    std::int64_t count = 0;
    bool smooth = false;
    std::uint32_t entries[MaxEntries] = {};

    // Same object, or same count, smooth flag and first count entries.
    static bool equal(const DataPalette* a, const DataPalette* b);
};

// The reference type of colour profiles (the same type as CMM::cProfile::ptr_t);
// null stands for the working profile of the colour space. Code that copies
// or drops one needs cmm/profile/Profile.h; the forms without a profile argument
// spare callers that include.
using ProfilePtr = SharedPtr<CMM::cProfile>;

class PixelPlane : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    static constexpr int MaxChannels = 31;
    using ptr_t = SharedPtr<PixelPlane>;

    // 0 x 0, no channels.
    PixelPlane();
    // A zero channel of the type for every set bit of the mask (ids 0..30).
    PixelPlane(std::uint32_t channelMask, ChannelType type, const ISize& size, const ProfilePtr& profile);
    PixelPlane(std::uint32_t channelMask, ChannelType type, const ISize& size);
    // A zero channel per non-padding entry, in entry order, of the entry's type.
    PixelPlane(const PixelFormat& format, const ISize& size, const ProfilePtr& profile);
    PixelPlane(const PixelFormat& format, const ISize& size);
    // Shares the source's channel objects (taken under the source's lock).
    PixelPlane(const PixelPlane& other);
    PixelPlane(PixelPlane&& other) noexcept;
    // One-channel plane with a new channel object sharing the channel's tiles.
    PixelPlane(const DataChannel& channel, ChannelId id);
    // The level's channels, each first brought fully up to date.
    explicit PixelPlane(const DataPyramidLevel& level);
    // As from the pyramid's level 0; empty when it has no levels.
    explicit PixelPlane(const DataPyramid& pyramid);
    ~PixelPlane() override;

    PixelPlane& operator=(const PixelPlane& other);
    PixelPlane& operator=(PixelPlane&& other) noexcept;
    PixelPlane& operator=(const DataPyramidLevel& level);
    PixelPlane& operator=(const DataPyramid& pyramid);
    // Exchanges everything but serials and reference counts.
    void swap(PixelPlane& other);

    // ---- geometry and attributes ----
    const ISize& size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    IRect rect() const { return IRect(0, 0, m_size.width, m_size.height); }
    int tilesX() const { return m_tilesX; }
    int tilesY() const { return m_tilesY; }
    int channelCount() const { return m_channelCount; }
    // The type every channel shares when known, 0 otherwise.
    ChannelType commonType() const { return m_commonType; }
    const DataPalette::ptr_t& palette() const { return m_palette; }
    void setPalette(const DataPalette::ptr_t& palette) { m_palette = palette; }
    const ProfilePtr& profile() const { return m_profile; }
    // Setting the profile the plane already has does nothing.
    void setProfile(const ProfilePtr& profile);

    // ---- channel slots ----
    // Read access; the pointer carries no reference. Null when absent or
    // the id is outside 0..30.
    const DataChannel* channel(ChannelId id) const;
    const DataChannel* channelAt(const IRect& rect, ChannelId id) const;
    // A private channel object (tile-sharing copy when shared); null when absent.
    DataChannel* channelForWrite(ChannelId id);
    DataChannel* channelForWrite(const IRect& rect, ChannelId id);
    // As channelForWrite, but a shared channel is replaced by a zero channel
    // of the same size and type (for callers that write every sample).
    DataChannel* channelForOverwrite(ChannelId id);
    // Creates a zero channel or converts the present one to the type.
    void setChannelType(ChannelId id, ChannelType type);
    // The slot gets a new channel object sharing the channel's tiles.
    void setChannel(ChannelId id, const DataChannel& channel);
    void removeChannel(ChannelId id);
    // Exchanges two slots as they stand (counts, types and sizes untouched).
    void swapChannels(ChannelId id, PixelPlane& other, ChannelId otherId);

    // ---- queries ----
    bool hasChannel(ChannelId id) const;
    // The channel's type, 0 when absent; id 0 gives the common type.
    ChannelType channelType(ChannelId id) const;
    // Bit n for every occupied slot n whose bit is set in mask.
    std::uint32_t channelMask(std::uint32_t mask = 0x7fffffffu) const;
    // One entry per occupied slot in mask, ascending, at most 16.
    PixelFormat pixelFormat(std::uint32_t mask = 0x7fffffffu) const;
    // The common type, or the type shared by all colour channels (1..12).
    ChannelType colorChannelType() const;
    // Whether the profile's colour space fits the colour channels.
    bool profileMatches(const ProfilePtr& profile) const;

    // New size; with keepContent the overlapping area is kept, new area is
    // zero; without it every channel is a new zero channel.
    void resize(const ISize& size, bool keepContent);

    // ---- interleaved pixels through a colour converter (PlaneAccess.cpp) ----
    // Converts srcRect of src into this plane at dstPos, tile by tile.
    void convertRect(const PixelPlane& src, CMM::cProcessing& processing, const IRect& srcRect,
                     const IPoint& dstPos);
    void convertRectFromLevel(const DataPyramidLevel& src, CMM::cProcessing& processing, const IRect& srcRect,
                              const IPoint& dstPos);
    // Reads the rectangle as pixels of the converter's output layout.
    void getDataConverted(const IRect& rect, void* data, unsigned stride, CMM::cProcessing& processing) const;
    // Writes pixels of the converter's input layout into the plane.
    void setDataConverted(const IRect& rect, const void* data, unsigned stride, CMM::cProcessing& processing);
    // Points one read cursor per non-padding entry at the tile of the entry's
    // channel; returns the number of entries that are padding or uniform.
    static int tileCursors(ReadCursorSet& cursors, const PixelPlane& plane, const PixelFormat& format,
                           const IRect& rect, int tileNumber);
    static int tileCursors(ReadCursorSet& cursors, const DataPyramidLevel& level, const PixelFormat& format,
                           const IRect& rect, int tileNumber);

    // ---- plane copies, fills and colour conversion (PlaneCopy.cpp) ----
    // Every operation touches only channels both sides hold (others are
    // skipped, never created) and clips to both sides. Sample types are
    // converted; whole aligned tiles are shared rather than copied.

    // srcRect of src lands with its top-left at dstPos. A whole-plane copy
    // of identical geometry, type, profile, palette presence and channel set
    // becomes an assignment (the channel objects are shared).
    void copyFrom(const PixelPlane& src, std::uint32_t mask, const IRect& srcRect, const IPoint& dstPos);
    // The level's tiles of the rectangle are brought up to date first.
    void copyFromLevel(const DataPyramidLevel& src, std::uint32_t mask, const IRect& srcRect,
                       const IPoint& dstPos);
    // One channel into this plane's channel of the id, when present.
    void copyChannelFrom(const DataChannel& src, ChannelId id, const IRect& srcRect, const IPoint& dstPos);

    // Region in source coordinates: each rect R of src is written at R + offset.
    void copyRegion(const PixelPlane& src, std::uint32_t mask, const RectRegion& region, const IPoint& offset);
    // The same with each channel's group region (no whole-plane assignment).
    void copyRegions(const PixelPlane& src, const class ChannelRegions& regions, const IPoint& offset);
    // Region in destination coordinates: each rect R is read at R - srcOffset.
    void copyRegionFrom(const RectRegion& dstRegion, const PixelPlane& src, std::uint32_t mask,
                        const IPoint& srcOffset);
    void copyRegionsFrom(const class ChannelRegions& regions, const PixelPlane& src, const IPoint& srcOffset);
    void copyChannelRegionFrom(const RectRegion& dstRegion, const DataChannel& src, ChannelId id,
                               const IPoint& srcOffset);

    // Fills the channels named by the format's non-padding entries with the
    // pixel's samples (laid out by the format; null means zeros), each
    // converted once to its channel's type. Whole tiles become uniform.
    void fillRect(const IRect& rect, const void* pixel, const PixelFormat& format);
    void fillRegion(const RectRegion& region, const void* pixel, const PixelFormat& format);
    // Each channel gets its group's region; a mask of 0 fills nothing.
    void fillRegions(const class ChannelRegions& regions, const void* pixel, const PixelFormat& format);

    // Copies with colour conversion into this plane's colour space, profile
    // and sample types; the other channels (ids 13..30) are copied beside.
    // Without a conversion to make, every channel is copied by id.
    void convertFrom(const PixelPlane& src, const IRect& srcRect, const IPoint& dstPos);
    void convertFromLevel(const DataPyramidLevel& src, const IRect& srcRect, const IPoint& dstPos);
    // From the pyramid's full-size level; nothing without levels.
    void convertFromPyramid(const DataPyramid& src, const IRect& srcRect, const IPoint& dstPos);
    // Region in source coordinates, each rect R written at R + offset.
    void convertRegionFrom(const PixelPlane& src, const RectRegion& region, const IPoint& offset);

    // The converter of the source's colour channels into the destination's,
    // null when the channels are to be copied by id.
    static SharedPtr<CMM::cProcessing> createProcessing(const PixelPlane& src, const PixelPlane& dst);
    static SharedPtr<CMM::cProcessing> createProcessingFromLevel(const DataPyramidLevel& src,
                                                                 const PixelPlane& dst);
    // Whole-plane fast paths: when the sizes, the common type (not 0), the
    // profile object, palette presence and the channel sets (= mask) agree,
    // this plane becomes a copy of the source and true is returned.
    bool assignIfSame(const PixelPlane& src, std::uint32_t mask);
    bool assignLevelIfSame(const DataPyramidLevel& src, std::uint32_t mask);

    // ---- QImage interchange and thumbnails (PlaneImage.cpp) ----

    // The one-byte spin lock guarding the slots, the channel count and the
    // common type. Exposed for the pyramid's sharing operations, which hold
    // it across several slots.
    void lock() const;
    void unlock() const;
    // Slot access for holders of the lock.
    const DataChannel::shared_ptr_t& slotLocked(int id) const { return m_channels[id]; }

private:
    void takeGeometry(const ISize& size);
    void applyCommonTypeRule(ChannelType newType);
    void recomputeCommonTypeLocked();

    ISize m_size{0, 0};
    int m_tilesX = 0;
    int m_tilesY = 0;
    int m_channelCount = 0;
    ChannelType m_commonType = ChannelType(0);
    DataPalette::ptr_t m_palette;
    ProfilePtr m_profile;
    DataChannel::shared_ptr_t m_channels[MaxChannels];
    mutable std::atomic<std::uint8_t> m_lock{0};
};

} // namespace DataStorage
} // namespace Ilvex
