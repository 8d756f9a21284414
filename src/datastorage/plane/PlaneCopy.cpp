// Plane copies, fills and colour-converting copies. Everything goes channel
// by channel through copyRect and fillRect, which share whole tiles wherever
// the geometry allows; only rectangle edges touch pixel data.

#include "datastorage/plane/PlaneCopy.h"

#include "cmm/converters/ConversionEntry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/SampleConvert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ilvex::DataStorage {

namespace {

constexpr std::uint32_t SlotsMask = 0x7fffffffu;
// Ids 1..30: the channel sets compared by the whole-plane fast paths.
constexpr std::uint32_t ChannelsMask = 0x7ffffffeu;
// Ids 13..30: copied unchanged beside a colour conversion.
constexpr std::uint32_t NonColorMask = 0x7fffe000u;
// Ids a pyramid level can hold, 1..17 (the level itself stops at 16).
constexpr std::uint32_t LevelChannelsMask = 0x3fffeu;
constexpr std::uint32_t LevelNonColorMask = 0x3e000u;

template <class F>
void forEachId(std::uint32_t mask, F&& f)
{
    mask &= SlotsMask;
    while (mask) {
        const int id = __builtin_ctz(mask);
        mask &= mask - 1;
        f(ChannelId(id));
    }
}

// A counted reference to the plane's channel, taken under its lock: the
// source stays intact even when the destination is the same plane and
// detaches the slot.
DataChannel::shared_ptr_t channelRef(const PixelPlane& plane, ChannelId id)
{
    if (unsigned(id) >= unsigned(PixelPlane::MaxChannels))
        return {};
    plane.lock();
    DataChannel::shared_ptr_t ref = plane.slotLocked(int(id));
    plane.unlock();
    return ref;
}

// The destination rectangle of a rect copy (dstPos extended by srcRect's
// size, clipped to the destination) and the source rectangle taken back
// from it. False when nothing is left.
bool clipRectCopy(const IRect& srcRect, const IPoint& dstPos, const ISize& dstSize, IRect& s, IRect& d)
{
    if (srcRect.isEmpty())
        return false;
    const std::int64_t l = std::max<std::int64_t>(dstPos.x, 0);
    const std::int64_t t = std::max<std::int64_t>(dstPos.y, 0);
    const std::int64_t r = std::min<std::int64_t>(std::int64_t(dstPos.x) + srcRect.width(), dstSize.width);
    const std::int64_t b = std::min<std::int64_t>(std::int64_t(dstPos.y) + srcRect.height(), dstSize.height);
    if (l >= r || t >= b)
        return false;
    d = IRect(int(l), int(t), int(r), int(b));
    const std::int64_t dx = std::int64_t(srcRect.left) - dstPos.x;
    const std::int64_t dy = std::int64_t(srcRect.top) - dstPos.y;
    s = IRect(int(l + dx), int(t + dy), int(r + dx), int(b + dy));
    return true;
}

// Rect moved by an offset and clipped to a raster; empty when nothing is left.
IRect movedClipped(const IRect& r, const IPoint& by, const ISize& size)
{
    const std::int64_t l = std::max<std::int64_t>(std::int64_t(r.left) + by.x, 0);
    const std::int64_t t = std::max<std::int64_t>(std::int64_t(r.top) + by.y, 0);
    const std::int64_t rr = std::min<std::int64_t>(std::int64_t(r.right) + by.x, size.width);
    const std::int64_t b = std::min<std::int64_t>(std::int64_t(r.bottom) + by.y, size.height);
    if (r.isEmpty() || l >= rr || t >= b)
        return IRect();
    return IRect(int(l), int(t), int(rr), int(b));
}

IPoint negated(const IPoint& p) { return IPoint(-p.x, -p.y); }

// Region in source coordinates: each rect R of src goes to R + offset in dst,
// clipped to dst (and again to src by copyRect). The channel is detached only
// when something is written.
template <class GetDst>
void copyRegionRects(GetDst&& getDst, const ISize& dstSize, const DataChannel& src, const RectRegion& region,
                     const IPoint& offset)
{
    DataChannel* dst = nullptr;
    for (const IRect& r : region) {
        const IRect d = movedClipped(r, offset, dstSize);
        if (d.isEmpty())
            continue;
        if (!dst && !(dst = getDst()))
            return;
        copyRect(*dst, src, d.translated(-offset.x, -offset.y), d.topLeft());
    }
}

// Region in destination coordinates: each rect R is read from src at
// R - offset, clipped to srcSize, and written at its place.
template <class GetDst>
void copyRegionRectsFrom(GetDst&& getDst, const RectRegion& region, const DataChannel& src, const ISize& srcSize,
                         const IPoint& offset)
{
    DataChannel* dst = nullptr;
    for (const IRect& r : region) {
        const IRect s = movedClipped(r, negated(offset), srcSize);
        if (s.isEmpty())
            continue;
        if (!dst && !(dst = getDst()))
            return;
        copyRect(*dst, src, s, s.translated(offset.x, offset.y).topLeft());
    }
}

// Whether the region's bounds moved by the offset meet a raster of the size.
bool boundsMeet(const RectRegion& region, const IPoint& by, const ISize& size)
{
    return !region.isEmpty() && !movedClipped(region.bounds(), by, size).isEmpty();
}

// One sample of the pixel for a channel of type channelType: the sample of
// the id's entry, converted when the types differ. value becomes null for a
// null pixel (zero fill). False when the sample cannot be converted.
struct FillSample {
    alignas(8) unsigned char raw[256];
    alignas(8) unsigned char converted[256];
};

bool fillValue(const PixelFormat& format, ChannelId id, const void* pixel, ChannelType channelType,
               FillSample& buf, const void*& value)
{
    if (!pixel) {
        value = nullptr;
        return true;
    }
    const int at = format.indexOf(int(id));
    if (at < 0)
        return false;
    const ChannelType entryType = format.entry(at).type;
    const int bytes = elementSizeOf(entryType);
    if (bytes <= 0 || bytes > int(sizeof(buf.raw)))
        return false;
    // Offsets are packed without alignment; take the sample out first.
    std::memcpy(buf.raw, static_cast<const unsigned char*>(pixel) + format.offset(at), size_t(bytes));
    if (entryType == channelType) {
        value = buf.raw;
        return true;
    }
    if (elementSizeOf(channelType) > int(sizeof(buf.converted))
        || !convertSamples(buf.converted, buf.raw, channelType, entryType, 1))
        return false;
    value = buf.converted;
    return true;
}

// The channels a fill writes: the format's non-padding entries the plane
// holds, each id once, in entry order.
template <class F>
void forEachFillChannel(PixelPlane& plane, const PixelFormat& format, const void* pixel, F&& f)
{
    std::uint32_t done = 0;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.entry(i).id;
        if (int(id) <= 0 || int(id) >= PixelPlane::MaxChannels || (done & channelBit(id)))
            continue;
        done |= channelBit(id);
        if (!plane.hasChannel(id))
            continue;
        FillSample buf;
        const void* value = nullptr;
        if (!fillValue(format, id, pixel, plane.channelType(id), buf, value))
            continue;
        f(id, value);
    }
}

} // namespace

// ---- whole-plane fast paths --------------------------------------------------

bool PixelPlane::assignIfSame(const PixelPlane& src, std::uint32_t mask)
{
    if (!(src.size() == size()))
        return false;
    const ChannelType type = src.commonType();
    if (type == 0 || type != commonType())
        return false;
    if (src.profile().get() != profile().get() || bool(src.palette()) != bool(palette()))
        return false;
    if (mask != src.channelMask(ChannelsMask) || mask != channelMask(ChannelsMask))
        return false;
    if (&src != this)
        *this = src;
    return true;
}

bool PixelPlane::assignLevelIfSame(const DataPyramidLevel& src, std::uint32_t mask)
{
    if (!(src.size() == size()))
        return false;
    const ChannelType type = src.channelType(ChannelId_None);
    if (type == 0 || type != commonType())
        return false;
    if (src.profile().get() != profile().get() || bool(src.palette()) != bool(palette()))
        return false;
    if (mask != src.channelMask(LevelChannelsMask) || mask != channelMask(ChannelsMask))
        return false;
    *this = src;
    return true;
}

// ---- rectangle copies ----------------------------------------------------------

void PixelPlane::copyFrom(const PixelPlane& src, std::uint32_t mask, const IRect& srcRect, const IPoint& dstPos)
{
    if (srcRect == src.rect() && dstPos == IPoint(0, 0) && assignIfSame(src, mask))
        return;
    IRect s, d;
    if (!clipRectCopy(srcRect, dstPos, size(), s, d))
        return;
    forEachId(mask, [&](ChannelId id) {
        const DataChannel::shared_ptr_t from = channelRef(src, id);
        if (!from || !hasChannel(id))
            return;
        if (DataChannel* to = channelForWrite(id))
            copyRect(*to, *from, s, d.topLeft());
    });
}

void PixelPlane::copyFromLevel(const DataPyramidLevel& src, std::uint32_t mask, const IRect& srcRect,
                               const IPoint& dstPos)
{
    if (srcRect == src.rect() && dstPos == IPoint(0, 0) && assignLevelIfSame(src, mask))
        return;
    IRect s, d;
    if (!clipRectCopy(srcRect, dstPos, size(), s, d))
        return;
    const IRect computed = s.intersected(src.rect());
    forEachId(mask, [&](ChannelId id) {
        if (!hasChannel(id) || !src.hasChannel(id))
            return;
        if (!computed.isEmpty())
            src.channelIn(computed, id); // brings the rectangle's tiles up to date
        const DataChannel::shared_ptr_t from = src.channelRef(id);
        if (!from)
            return;
        if (DataChannel* to = channelForWrite(id))
            copyRect(*to, *from, s, d.topLeft());
    });
}

void PixelPlane::copyChannelFrom(const DataChannel& src, ChannelId id, const IRect& srcRect, const IPoint& dstPos)
{
    IRect s, d;
    if (!hasChannel(id) || !clipRectCopy(srcRect, dstPos, size(), s, d))
        return;
    // A copy out of this plane's own channel reads a tile-sharing snapshot,
    // so overlapping areas are not read after they were written.
    const DataChannel snapshot = channel(id) == &src ? DataChannel(src) : DataChannel();
    const DataChannel& from = channel(id) == &src ? snapshot : src;
    if (DataChannel* to = channelForWrite(id))
        copyRect(*to, from, s, d.topLeft());
}

void copyFromPlane(DataChannel& dst, const PixelPlane& src, ChannelId id, const IRect& srcRect,
                   const IPoint& dstPos)
{
    IRect s, d;
    if (!clipRectCopy(srcRect, dstPos, dst.size(), s, d))
        return;
    if (const DataChannel::shared_ptr_t from = channelRef(src, id))
        copyRect(dst, *from, s, d.topLeft());
}

// ---- region copies ----------------------------------------------------------------

void PixelPlane::copyRegion(const PixelPlane& src, std::uint32_t mask, const RectRegion& region,
                            const IPoint& offset)
{
    if (region.count() == 1 && region[0] == src.rect() && offset == IPoint(0, 0) && assignIfSame(src, mask))
        return;
    if (!boundsMeet(region, offset, size()))
        return;
    forEachId(mask, [&](ChannelId id) {
        const DataChannel::shared_ptr_t from = channelRef(src, id);
        if (!from || !hasChannel(id))
            return;
        copyRegionRects([&] { return channelForWrite(id); }, size(), *from, region, offset);
    });
}

void PixelPlane::copyRegions(const PixelPlane& src, const ChannelRegions& regions, const IPoint& offset)
{
    forEachId(regions.mask(), [&](ChannelId id) {
        const RectRegion& region = regions.region(id);
        if (!boundsMeet(region, offset, size()))
            return;
        const DataChannel::shared_ptr_t from = channelRef(src, id);
        if (!from || !hasChannel(id))
            return;
        copyRegionRects([&] { return channelForWrite(id); }, size(), *from, region, offset);
    });
}

void PixelPlane::copyRegionFrom(const RectRegion& dstRegion, const PixelPlane& src, std::uint32_t mask,
                                const IPoint& srcOffset)
{
    if (dstRegion.count() == 1 && dstRegion[0] == src.rect() && srcOffset == IPoint(0, 0)
        && assignIfSame(src, mask))
        return;
    if (!boundsMeet(dstRegion, negated(srcOffset), src.size()))
        return;
    forEachId(mask, [&](ChannelId id) {
        const DataChannel::shared_ptr_t from = channelRef(src, id);
        if (!from || !hasChannel(id))
            return;
        copyRegionRectsFrom([&] { return channelForWrite(id); }, dstRegion, *from, src.size(), srcOffset);
    });
}

void PixelPlane::copyRegionsFrom(const ChannelRegions& regions, const PixelPlane& src, const IPoint& srcOffset)
{
    forEachId(regions.mask(), [&](ChannelId id) {
        const RectRegion& region = regions.region(id);
        if (!boundsMeet(region, negated(srcOffset), src.size()))
            return;
        const DataChannel::shared_ptr_t from = channelRef(src, id);
        if (!from || !hasChannel(id))
            return;
        copyRegionRectsFrom([&] { return channelForWrite(id); }, region, *from, src.size(), srcOffset);
    });
}

void PixelPlane::copyChannelRegionFrom(const RectRegion& dstRegion, const DataChannel& src, ChannelId id,
                                       const IPoint& srcOffset)
{
    if (!hasChannel(id) || dstRegion.isEmpty())
        return;
    const DataChannel snapshot = channel(id) == &src ? DataChannel(src) : DataChannel();
    const DataChannel& from = channel(id) == &src ? snapshot : src;
    copyRegionRectsFrom([&] { return channelForWrite(id); }, dstRegion, from, from.size(), srcOffset);
}

void copyRegionFromPlane(DataChannel& dst, const RectRegion& dstRegion, const PixelPlane& src, ChannelId id,
                         const IPoint& srcOffset)
{
    if (!boundsMeet(dstRegion, negated(srcOffset), src.size()))
        return;
    if (const DataChannel::shared_ptr_t from = channelRef(src, id))
        copyRegionRectsFrom([&] { return &dst; }, dstRegion, *from, src.size(), srcOffset);
}

// ---- fills -------------------------------------------------------------------------

void PixelPlane::fillRect(const IRect& rect, const void* pixel, const PixelFormat& format)
{
    if (rect.isEmpty())
        return;
    forEachFillChannel(*this, format, pixel, [&](ChannelId id, const void* value) {
        const DataChannel* ch = channel(id);
        if (!ch || rect.clippedTo(ch->width(), ch->height()).isEmpty())
            return; // nothing to write: leave the channel shared
        if (DataChannel* to = channelForWrite(id))
            DataStorage::fillRect(*to, rect, value);
    });
}

void PixelPlane::fillRegion(const RectRegion& region, const void* pixel, const PixelFormat& format)
{
    if (!boundsMeet(region, IPoint(0, 0), size()))
        return;
    forEachFillChannel(*this, format, pixel, [&](ChannelId id, const void* value) {
        DataChannel* to = nullptr;
        for (const IRect& r : region) {
            const IRect c = r.clippedTo(width(), height());
            if (c.isEmpty())
                continue;
            if (!to && !(to = channelForWrite(id)))
                return;
            DataStorage::fillRect(*to, c, value);
        }
    });
}

void PixelPlane::fillRegions(const ChannelRegions& regions, const void* pixel, const PixelFormat& format)
{
    // The mask counts only as a whole; each channel takes its group's region.
    if (regions.mask() == 0)
        return;
    forEachFillChannel(*this, format, pixel, [&](ChannelId id, const void* value) {
        DataChannel* to = nullptr;
        for (const IRect& r : regions.region(id)) {
            const IRect c = r.clippedTo(width(), height());
            if (c.isEmpty())
                continue;
            if (!to && !(to = channelForWrite(id)))
                return;
            DataStorage::fillRect(*to, c, value);
        }
    });
}

// ---- colour-converting copies ---------------------------------------------------------

SharedPtr<CMM::cProcessing> PixelPlane::createProcessing(const PixelPlane& src, const PixelPlane& dst)
{
    // pixelFormat reads the slots under each plane's lock, one at a time.
    const PixelFormat srcFormat = src.pixelFormat(ColorChannelsMask);
    const PixelFormat dstFormat = dst.pixelFormat(ColorChannelsMask);
    return CreateCMMProcessing(srcFormat, src.profile(), dstFormat, dst.profile(), sXFormOptions());
}

SharedPtr<CMM::cProcessing> PixelPlane::createProcessingFromLevel(const DataPyramidLevel& src,
                                                                  const PixelPlane& dst)
{
    const PixelFormat srcFormat = src.pixelFormat(ColorChannelsMask);
    const PixelFormat dstFormat = dst.pixelFormat(ColorChannelsMask);
    return CreateCMMProcessing(srcFormat, src.profile(), dstFormat, dst.profile(), sXFormOptions());
}

void PixelPlane::convertFrom(const PixelPlane& src, const IRect& srcRect, const IPoint& dstPos)
{
    std::uint32_t rest = src.channelMask(ChannelsMask);
    if (const SharedPtr<CMM::cProcessing> processing = createProcessing(src, *this)) {
        convertRect(src, *processing, srcRect, dstPos);
        rest = src.channelMask(NonColorMask);
    }
    if (rest)
        copyFrom(src, rest, srcRect, dstPos);
}

void PixelPlane::convertFromLevel(const DataPyramidLevel& src, const IRect& srcRect, const IPoint& dstPos)
{
    std::uint32_t rest = src.channelMask(LevelChannelsMask);
    if (const SharedPtr<CMM::cProcessing> processing = createProcessingFromLevel(src, *this)) {
        convertRectFromLevel(src, *processing, srcRect, dstPos);
        rest = src.channelMask(LevelNonColorMask);
    }
    if (rest)
        copyFromLevel(src, rest, srcRect, dstPos);
}

void PixelPlane::convertFromPyramid(const DataPyramid& src, const IRect& srcRect, const IPoint& dstPos)
{
    if (src.levelCount() > 0)
        convertFromLevel(src.level(0), srcRect, dstPos);
}

void PixelPlane::convertRegionFrom(const PixelPlane& src, const RectRegion& region, const IPoint& offset)
{
    std::uint32_t rest = src.channelMask(ChannelsMask);
    if (const SharedPtr<CMM::cProcessing> processing = createProcessing(src, *this)) {
        for (const IRect& r : region)
            convertRect(src, *processing, r, r.translated(offset.x, offset.y).topLeft());
        rest = src.channelMask(NonColorMask);
    }
    if (rest)
        copyRegion(src, rest, region, offset);
}

} // namespace Ilvex::DataStorage
