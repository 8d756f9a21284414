// Content changes of pyramids and their announcement: taking over planes and
// other pyramids (sharing unchanged tiles, announcing only what differs),
// channel puts, rectangle and region copies, fills, profile and size changes.

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/base/Logging.h"
#include "datastorage/pyramid/PyramidDetail.h"
#include "datastorage/base/channel/SampleConvert.h"

#include <cstring>

namespace Ilvex::DataStorage {

using namespace PyramidDetail;

namespace {

RectRegion regionOf(const IRect& r)
{
    RectRegion region;
    region.add(r);
    return region;
}

bool validId(ChannelId id)
{
    // Ids index a level's channel slots, so both ends are checked; 0 is refused as well, matching
    // the loops here that start at 1.
    return int(id) >= 1 && int(id) < DataPyramidLevel::MaxChannels;
}

} // namespace

// ---------------------------------------------------------------------------
// Announcement

void DataPyramid::announceFrom(const ProfilePtr& srcProfile, const DataPalette::ptr_t& srcPalette)
{
    // Exactly one of the three emit calls runs. A new profile takes the palette along under
    // ProfileChanged, so a palette that changes at the same time is not announced separately.
    if (!(srcProfile == m_profile)) {
        m_profile = srcProfile;
        m_palette = srcPalette;
        emitAndClear(&DataPyramid::ProfileChanged);
        return;
    }
    // A pyramid without a palette ignores the source's. Palettes are compared with
    // DataPalette::equal rather than by pointer, and when they are equal the old object is kept.
    if (!m_palette || DataPalette::equal(m_palette.get(), srcPalette.get())) {
        emitUpdated();
        return;
    }
    m_palette = srcPalette;
    emitAndClear(&DataPyramid::PaletteChanged);
}

// Only the profile pointer is replaced: this method converts no samples, and setting the present
// profile again emits nothing.
void DataPyramid::setProfile(const ProfilePtr& profile)
{
    if (profile == m_profile)
        return;
    m_profile = profile;
    emitAndClear(&DataPyramid::ProfileChanged);
}

void DataPyramid::resetBaseLevelToZero()
{
    std::lock_guard<std::mutex> g(m_stateMutex);
    const int old = m_baseLevel.load(std::memory_order_relaxed);
    // With the base already at 0 the coarser levels keep their valid tiles, and the caller's
    // invalidation of the differing area is enough.
    if (old == 0)
        return;
    m_baseLevel.store(0, std::memory_order_release);
    m_levels.front()->m_validBits.clear();
    // Every other level was derived from the old base level (the finer ones
    // are enlargements of it); all of them are out of date, or the pruned
    // invalidation of the new data would leave stale previews valid.
    for (size_t i = 1; i < m_levels.size(); ++i) {
        Level& l = *m_levels[i];
        // One zero entry per tile marks the whole level as not computed. The dirty region has to
        // say the same, so both are reset together.
        l.m_validBits.assign(size_t(l.tileCount()), 0);
        l.m_dirtyRegion.assign(l.rect());
    }
}

// ---------------------------------------------------------------------------
// Taking over planes and pyramids

void DataPyramid::shareChannelsFrom(const PixelPlane& plane, const RectRegion& changed)
{
    // Without levels there is nothing to share into, yet the profile and palette are still taken
    // over and announced below.
    if (!m_levels.empty()) {
        Level& b = base();
        const std::uint32_t set = channelSet();
        LevelGuard gb(b);
        PlaneGuard gp(plane);
        // The changed area belongs to the level, not to one channel, so it is invalidated once,
        // with the first channel that fits. If none fits, nothing is invalidated.
        bool first = true;
        for (int id = 1; id < Level::MaxChannels; ++id) {
            if (!(set & channelBit(id)))
                continue;
            const DataChannel::shared_ptr_t& src = plane.slotLocked(id);
            DataChannel::shared_ptr_t& slot = b.m_channels[id];
            // A missing channel or one of another size or type would leave
            // the levels inconsistent: the pyramid keeps its own.
            if (!src || src->size() != b.size() || src->type() != slot->type()) {
                qCCritical(lcDataStorage(), "DataPyramid::shareChannelsFrom: channel %d does not fit\n", id);
                continue;
            }
            // From here the plane and the pyramid hold the same channel object; no samples are
            // copied.
            slot = src;
            if (first) {
                first = false;
                for (const IRect& r : changed)
                    b.invalidate(r);
            }
        }
    }
    // Locks released: receivers may read the channels.
    announceFrom(plane.profile(), plane.palette());
}

// Puts one whole channel into the base level. The region only tells which area to invalidate;
// nothing is compared here. A channel of another size or type is refused with a log entry and
// without an announcement, because the other channels and levels have to match it.
void DataPyramid::setChannel(ChannelId id, const DataChannel& channel, const RectRegion& changed)
{
    if (m_levels.empty() || !validId(id))
        return;
    Level& b = base();
    {
        LevelGuard g(b);
        DataChannel::shared_ptr_t& slot = b.m_channels[id];
        if (!slot || channel.size() != b.size() || channel.type() != slot->type()) {
            qCCritical(lcDataStorage(), "DataPyramid::setChannel: channel %d does not fit\n", int(id));
            return;
        }
        // The slot gets a DataChannel object of its own, so it does not depend on the lifetime of
        // the caller's object.
        slot = new DataChannel(channel);
    }
    // The area is marked out of date before the announcement, or a receiver could still read
    // coarser tiles made from the old channel.
    for (const IRect& r : changed)
        b.invalidate(r);
    emitUpdated();
}

void DataPyramid::assignPlane(const PixelPlane& plane)
{
    // Channels can be compared and shared slot by slot only when the size, the sample type, the
    // channel set and the presence of a palette all agree. Bit 0 is masked off because channel ids
    // start at 1.
    const bool sameStructure = !m_levels.empty() && pyramidSize(plane.size()) == size()
        && channelType() == plane.channelType(ChannelId_None)
        && plane.channelMask(0x7ffffffeu) == channelSet() && bool(m_palette) == bool(plane.palette());
    if (!sameStructure) {
        // Any other structure needs new levels. They are built aside and swapped in, so a
        // constructor that throws leaves the old pyramid as it was.
        DataPyramid rebuilt(plane);
        swap(rebuilt);
        return;
    }

    Level& l0 = *m_levels.front();
    const std::uint32_t set = channelSet();
    // Kept between calls: a view that hands over a new frame of the same
    // size per pointer move allocates nothing here.
    RectRegion& diff = m_assignDiff;
    diff.clear();
    if (!(m_profile == plane.profile())) {
        // Equal samples stand for other colours under another profile, so the whole level counts
        // as changed and no comparison is made.
        diff.assign(l0.rect());
    } else {
        // The comparison starts from level 0's own dirty area, because tiles there are out of date
        // whatever samples they hold; diffTiles then adds the tiles that differ. It has to run
        // before the channels are shared, since afterwards both sides are the same objects.
        diff = l0.dirtyRegion();
        LevelGuard gl(l0);
        PlaneGuard gp(plane);
        for (int id = 1; id < Level::MaxChannels; ++id)
            if ((set & channelBit(id)) && plane.slotLocked(id))
                l0.m_channels[id]->diffTiles(*plane.slotLocked(id), diff);
    }
    {
        std::lock_guard<std::mutex> g(m_stateMutex);
        // The area must be recorded before shareChannelsFrom, which ends with the announcement.
        m_changedRegion.unite(diff);
    }
    resetBaseLevelToZero();
    shareChannelsFrom(plane, diff);
}

void DataPyramid::assign(const DataPyramid& other)
{
    // Self-assignment would also take the guard of the same level twice further down.
    if (&other == this)
        return;
    const ISize otherSize = pyramidSize(other.size());
    const bool sameStructure = otherSize == size() && levelCount() == other.levelCount()
        && channelType() == other.channelType() && channelSet() == other.channelSet()
        && bool(m_palette) == bool(other.m_palette);
    if (!sameStructure) {
        DataPyramid rebuilt(other);
        swap(rebuilt);
        return;
    }

    Level& l0 = *m_levels.front();
    const Level& o0 = *other.m_levels.front();
    const std::uint32_t set = channelSet();
    RectRegion diff;
    // The other's level 0 is compared and taken over. When its base level is
    // another one, level 0 holds a preview derived from it: everything is
    // taken and announced.
    if (other.baseLevel() == 0 && m_profile == other.m_profile
        && m_smoothReduction == other.m_smoothReduction) {
        diff = l0.dirtyRegion();
        LevelGuard gl(l0);
        LevelGuard go(o0);
        for (int id = 1; id < Level::MaxChannels; ++id)
            if (set & channelBit(id))
                l0.m_channels[id]->diffTiles(*o0.m_channels[id], diff);
    } else {
        // A different reduction mode ends up here too: coarser tiles reduced the other way are
        // stale even where level 0 is equal.
        diff.assign(l0.rect());
    }
    {
        std::lock_guard<std::mutex> g(m_stateMutex);
        m_changedRegion.unite(diff);
    }
    resetBaseLevelToZero();
    m_smoothReduction = other.m_smoothReduction;

    bool first = true;
    for (int id = 1; id < Level::MaxChannels; ++id) {
        if (!(set & channelBit(id)))
            continue;
        // The other pyramid may not have computed these tiles yet, so they are brought up to date
        // before its channel is shared. The guards come only after that and end with each round,
        // so neither is held when announceFrom runs.
        for (const IRect& r : diff)
            o0.computeTiles(r, ChannelId(id));
        LevelGuard gl(l0);
        LevelGuard go(o0);
        l0.m_channels[id] = o0.m_channels[id];
        if (first) {
            first = false;
            for (const IRect& r : diff)
                l0.invalidate(r);
        }
    }
    announceFrom(other.m_profile, other.m_palette);
}

// ---------------------------------------------------------------------------
// Copies and fills

bool DataPyramid::wholeChannelFits(const DataChannel& src, ChannelId id) const
{
    if (m_levels.empty() || !validId(id) || !base().hasChannel(id))
        return false;
    const ChannelType type = channelType();
    // A type of 0 is refused on its own, as two zero types would otherwise count as a match.
    return src.size() == baseSize() && type != 0 && src.type() == type;
}

void DataPyramid::copyFrom(const PixelPlane& src, std::uint32_t mask, const IRect& srcRect, const IPoint& dstPos)
{
    if (m_levels.empty())
        return;
    const std::uint32_t set = channelSet();
    // The channel objects can be shared only when the copy replaces everything: the full rectangle
    // at the origin, the same size, type and profile, a palette on both sides or on neither, and a
    // mask naming exactly the channels both hold. Anything else is copied by rectangle.
    if (srcRect == src.rect() && dstPos == IPoint(0, 0) && baseSize() == src.size() && src.commonType() != 0
        && src.commonType() == channelType() && src.profile() == m_profile
        && bool(src.palette()) == bool(m_palette) && mask == src.channelMask(0x7ffffffeu) && mask == set) {
        shareChannelsFrom(src, regionOf(srcRect));
        return;
    }
    IRect dst(dstPos, srcRect.size());
    if (!srcRect.isEmpty())
        dst = dst.intersected(IRect(IPoint(0, 0), baseSize()));
    if (dst.isEmpty())
        return;
    // The source rectangle shrinks with the clipped destination. On a 640 x 480 base, (0, 0, 100,
    // 100) copied to (600, 0) gives the destination (600, 0, 640, 100) and the source (0, 0, 40,
    // 100).
    const IRect from = dst.translated(srcRect.left - dstPos.x, srcRect.top - dstPos.y);
    Level& b = base();
    for (int id = 1; id < Level::MaxChannels; ++id) {
        if (!(mask & set & channelBit(id)))
            continue;
        const DataChannel* s = src.channelAt(from, ChannelId(id));
        if (!s)
            continue;
        DataChannel* d = b.channelForWrite(dst, ChannelId(id));
        copyRect(*d, *s, from, dst.topLeft());
    }
}

void DataPyramid::copyChannelFrom(const DataChannel& src, ChannelId id, const IRect& srcRect, const IPoint& dstPos)
{
    // With the same size, type and position the whole channel goes in through setChannel, and the
    // rectangle serves only as the area to invalidate.
    if (wholeChannelFits(src, id) && srcRect.topLeft() == dstPos) {
        setChannel(id, src, regionOf(srcRect));
        return;
    }
    if (m_levels.empty() || !validId(id) || !base().hasChannel(id))
        return;
    IRect dst(dstPos, srcRect.size());
    if (!srcRect.isEmpty())
        dst = dst.intersected(IRect(IPoint(0, 0), baseSize()));
    if (dst.isEmpty())
        return;
    const IRect from = dst.translated(srcRect.left - dstPos.x, srcRect.top - dstPos.y);
    DataChannel* d = base().channelForWrite(dst, id);
    copyRect(*d, src, from, dst.topLeft());
}

void DataPyramid::copyChannelRegion(const DataChannel& src, ChannelId id, const RectRegion& region,
                                    const IPoint& offset)
{
    if (wholeChannelFits(src, id) && offset == IPoint(0, 0)) {
        setChannel(id, src, region);
        return;
    }
    if (m_levels.empty() || !validId(id) || !base().hasChannel(id))
        return;
    Level& b = base();
    const IRect bounds(IPoint(0, 0), baseSize());
    for (const IRect& r : region) {
        // The region is in source coordinates here. With the offset (-8, 0), the rectangle (0, 0,
        // 20, 10) lands at (-8, 0, 12, 10), is cut to (0, 0, 12, 10) and reads from (8, 0, 20,
        // 10).
        const IRect dst = r.translated(offset).intersected(bounds);
        if (dst.isEmpty())
            continue;
        const IRect from = dst.translated(-offset.x, -offset.y);
        DataChannel* d = b.channelForWrite(dst, id);
        copyRect(*d, src, from, dst.topLeft());
    }
}

void DataPyramid::copyChannelRegionFrom(const RectRegion& dstRegion, const DataChannel& src, ChannelId id,
                                        const IPoint& srcOffset)
{
    if (wholeChannelFits(src, id) && srcOffset == IPoint(0, 0)) {
        setChannel(id, src, dstRegion);
        return;
    }
    if (m_levels.empty() || !validId(id) || !base().hasChannel(id))
        return;
    Level& b = base();
    const IRect srcBounds(IPoint(0, 0), src.size());
    for (const IRect& r : dstRegion) {
        // The region is in destination coordinates here, and the offset is where the source's
        // origin lies. With the offset (10, 0) and a 100 x 100 source, (0, 0, 30, 20) becomes
        // (-10, 0, 20, 20), is cut to (0, 0, 20, 20) and is written to (10, 0, 30, 20).
        const IRect from = r.translated(-srcOffset.x, -srcOffset.y).intersected(srcBounds);
        if (from.isEmpty())
            continue;
        const IRect dst = from.translated(srcOffset);
        DataChannel* d = b.channelForWrite(dst, id);
        copyRect(*d, src, from, dst.topLeft());
    }
}

void DataPyramid::fillRegion(const RectRegion& region, const void* pixel, const PixelFormat& format)
{
    if (region.isEmpty() || m_levels.empty())
        return;
    Level& b = base();
    const IRect bounds(IPoint(0, 0), baseSize());
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.entry(i).id;
        if (!validId(id) || !b.hasChannel(id))
            continue;
        const ChannelType type = b.channelType(id);
        // The buffer starts as zero bytes, so a null pixel fills the region with zero.
        alignas(8) unsigned char value[8] = {};
        if (pixel) {
            // The sample is brought to the base level's type once per channel here, and the result
            // serves all rectangles below.
            const unsigned char* sample = static_cast<const unsigned char*>(pixel) + format.offset(i);
            const ChannelType from = format.entry(i).type;
            if (from == type)
                std::memcpy(value, sample, size_t(elementSizeOf(type)));
            else if (!convertSamples(value, sample, type, from, 1))
                continue; // no conversion between these types: nothing to fill with
        }
        for (const IRect& r : region) {
            const IRect c = r.intersected(bounds);
            if (c.isEmpty())
                continue;
            DataChannel* d = b.channelForWrite(c, id);
            fillRect(*d, c, value);
        }
    }
}

void DataPyramidLevel::copyRegionFrom(const PixelPlane& src, std::uint32_t mask, const RectRegion& region,
                                      const IPoint& offset)
{
    // This quick test uses the region's bounding box. It can pass although no single rectangle
    // meets the level, so each one is tested again in the loop.
    if (region.isEmpty() || region.bounds().translated(offset).intersected(rect()).isEmpty())
        return;
    for (int id = 1; id < MaxChannels; ++id) {
        if (!(mask & channelBit(id)) || !hasChannel(ChannelId(id)))
            continue;
        const DataChannel* s = src.channel(ChannelId(id));
        if (!s)
            continue;
        for (const IRect& r : region) {
            const IRect dst = r.translated(offset).intersected(rect());
            if (dst.isEmpty())
                continue;
            const IRect from = dst.translated(-offset.x, -offset.y);
            DataChannel* d = channelForWrite(dst, ChannelId(id));
            copyRect(*d, *s, from, dst.topLeft());
        }
    }
}

void DataChannel::copyFromPyramid(const DataPyramid& src, ChannelId id, const IRect& srcRect, const IPoint& dstPos)
{
    if (int(id) < 1 || int(id) >= DataPyramidLevel::MaxChannels || src.levelCount() == 0 || srcRect.isEmpty())
        return;
    // The source rectangle is in the coordinates of the base level, which need not be level 0.
    const DataPyramidLevel& b = src.level(src.baseLevel());
    const IRect dst = IRect(dstPos, srcRect.size()).intersected(IRect(0, 0, width(), height()));
    if (dst.isEmpty())
        return;
    // The source moved with the destination's clipping; copyRect clips it to
    // the base level and keeps the two aligned.
    const IRect from = dst.translated(srcRect.left - dstPos.x, srcRect.top - dstPos.y);
    const IRect inside = from.intersected(b.rect());
    if (inside.isEmpty())
        return;
    // Holding a reference keeps the channel alive through computing and copying, even if the slot
    // is given another channel meanwhile.
    const DataChannel::shared_ptr_t ch = b.channelRef(id);
    if (!ch)
        return;
    b.computeTiles(inside, id);
    // The copy gets from, not inside: with srcRect.left = -4 and dstPos.x = 0, inside starts at 0
    // but belongs at destination column 4, and pairing it with the corner of dst would shift the
    // image.
    copyRect(*this, *ch, from, dst.topLeft());
}

// ---------------------------------------------------------------------------
// Size

void DataPyramid::resize(const ISize& newSize)
{
    if (m_levels.empty()) {
        // With no levels there is no format to carry on, so 8-bit unsigned samples are used and
        // only the profile is kept.
        DataPyramid fresh(ChannelType_UInt8, newSize);
        fresh.m_profile = m_profile;
        swap(fresh);
        return;
    }
    // Sizes are compared after pyramidSize, so a request that comes to the present size keeps the
    // content.
    if (pyramidSize(newSize) == size())
        return;
    if (m_palette) {
        // The fresh pyramid is given the structure, the palette and the profile, not the old
        // samples, so a real size change drops the content.
        DataPyramid fresh(m_palette, newSize, m_profile);
        swap(fresh);
    } else {
        DataPyramid fresh(channelSet(), channelType(), newSize, m_profile);
        swap(fresh);
    }
}

} // namespace Ilvex::DataStorage
