/*
 * Hands out named scratch memory that is kept between requests: pixel planes stored in the cache
 * table, and raw blocks in a map of their own. GetPlane finds or creates the plane, then fits its
 * size, then its channels. The typed raw buffer calls all end in rawBuffer, which works in bytes,
 * so requests of different element types under one name meet in the same block.
 */
#include "datastorage/plane/BufferMgr.h"

#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace Ilvex::DataStorage {

QString tBufferMgr<PixelPlane>::PlaneKey(const QString& name, ChannelType type)
{
    switch (type) {
    case ChannelType_UInt8:
        return name + QStringLiteral("_8bit");
    case ChannelType_UInt16:
        return name + QStringLiteral("_16bit");
    case ChannelType_Float:
        return name + QStringLiteral("_Float");
    default:
        return name;
    }
}

PixelPlane* tBufferMgr<PixelPlane>::GetPlane(const QString& name, ChannelType type, const ISize& size,
                                            unsigned channels, bool exactSize)
{
    const QString key = PlaneKey(name, type);
    // The cast gives null both for a missing key and for an object of another kind, so one branch
    // deals with both.
    PixelPlane* plane = dynamic_cast<PixelPlane*>(findCacheObject(key));
    if (!plane) {
        // A key held by another kind of cache object is taken over.
        plane = cacheObject<PixelPlane>(key);
        *plane = PixelPlane(channels, type, size);
    }

    if (exactSize) {
        if (plane->width() != size.width || plane->height() != size.height)
            plane->resize(size, false);
    } else if (plane->width() < size.width || plane->height() < size.height) {
        // Each side takes its own maximum: a 100 x 50 plane asked for 80 x 60 becomes 100 x 60.
        plane->resize(ISize{std::max(plane->width(), size.width), std::max(plane->height(), size.height)},
                      false);
    }

    for (int id = 1; id < PixelPlane::MaxChannels; ++id) {
        if (!(channels & channelBit(id)) && plane->hasChannel(ChannelId(id)))
            plane->removeChannel(ChannelId(id));
    }
    // Comes after the resize, because setChannelType creates a channel in the plane's current
    // size. Channels already present are left as they are.
    for (int id = 1; id < PixelPlane::MaxChannels; ++id) {
        if ((channels & channelBit(id)) && !plane->hasChannel(ChannelId(id)))
            plane->setChannelType(ChannelId(id), type);
    }
    return plane;
}

tBufferMgr<PixelPlane>::sBuffer::~sBuffer()
{
    std::free(memory);
}

void* tBufferMgr<PixelPlane>::rawBuffer(const QString& name, size_t count, size_t elementSize, bool create)
{
    auto it = rawBuffers_.find(name);
    if (it == rawBuffers_.end()) {
        if (!create)
            return nullptr;
        // Registered before the size is checked, so a request that then throws leaves an empty
        // buffer under the name.
        it = rawBuffers_.emplace(name, SharedPtr<sBuffer>(new sBuffer())).first;
    }
    sBuffer& buffer = *it->second;
    size_t bytes = 0;
    // No object may exceed PTRDIFF_MAX bytes; refusing such sizes here also
    // keeps them away from allocators that abort instead of failing.
    if (__builtin_mul_overflow(count, elementSize, &bytes) || bytes > size_t(std::numeric_limits<std::ptrdiff_t>::max()))
        throw std::bad_alloc();
    // Capacity is in bytes: after 100 32-bit values (400 bytes), a request for 300 bytes under the
    // same name returns the same block, and one for 500 grows it.
    if (bytes > buffer.capacity) {
        // Held in a separate pointer, because realloc returns null on failure while the old block
        // stays allocated; assigning directly would lose it.
        void* grown = std::realloc(buffer.memory, bytes);
        if (!grown)
            throw std::bad_alloc(); // the old block and capacity stay
        buffer.memory = grown;
        buffer.capacity = bytes;
    }
    return buffer.memory;
}

uint32_t* tBufferMgr<PixelPlane>::GetRawBuffer(const QString& name, size_t count, bool create)
{
    return static_cast<uint32_t*>(rawBuffer(name, count, sizeof(uint32_t), create));
}

uint8_t* tBufferMgr<PixelPlane>::GetRawBuffer8(const QString& name, size_t count, bool create)
{
    return static_cast<uint8_t*>(rawBuffer(name, count, 1, create));
}

uint16_t* tBufferMgr<PixelPlane>::GetRawBuffer16(const QString& name, size_t count, bool create)
{
    return static_cast<uint16_t*>(rawBuffer(name, count, sizeof(uint16_t), create));
}

float* tBufferMgr<PixelPlane>::GetRawBufferFloat(const QString& name, size_t count, bool create)
{
    return static_cast<float*>(rawBuffer(name, count, sizeof(float), create));
}

const tBufferMgr<PixelPlane>::sBuffer* tBufferMgr<PixelPlane>::FindRawBuffer(const QString& name) const
{
    auto it = rawBuffers_.find(name);
    return it == rawBuffers_.end() ? nullptr : it->second.get();
}

} // namespace Ilvex::DataStorage
