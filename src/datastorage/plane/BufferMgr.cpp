#include "datastorage/plane/BufferMgr.h"

#include "datastorage/plane/PixelPlane.h"

#include <algorithm>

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
        plane->resize(ISize{std::max(plane->width(), size.width), std::max(plane->height(), size.height)},
                      false);
    }

    for (int id = 1; id < PixelPlane::MaxChannels; ++id) {
        if (!(channels & channelBit(id)) && plane->hasChannel(ChannelId(id)))
            plane->removeChannel(ChannelId(id));
    }
    for (int id = 1; id < PixelPlane::MaxChannels; ++id) {
        if ((channels & channelBit(id)) && !plane->hasChannel(ChannelId(id)))
            plane->setChannelType(ChannelId(id), type);
    }
    return plane;
}

} // namespace Ilvex::DataStorage
