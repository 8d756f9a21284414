/*
 * Tells whether a plane's alpha leaves anything transparent, and fills a rectangle of a plane with
 * one colour. HasTransparency relies on IsChannelFullyOpaque, which accepts a channel only when a
 * single value fills it and equals full opacity for its sample type. FillPlaneRect converts the
 * colour once into the plane's pixel format, writes it channel by channel, then raises any alpha
 * to its maximum.
 */
#include "filter/mask/DataUtils.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"

#include <cstdint>
#include <cstring>

namespace Ilvex {

using DataStorage::DataChannel;

bool IsChannelFullyOpaque(const DataChannel* channel)
{
    if (!channel)
        return false;
    const DataStorage::ChannelType type = channel->type();
    // Any other sample type is reported as not opaque, which leaves double as the one type
    // reaching the default case below.
    if (type != DataStorage::ChannelType_UInt8 && type != DataStorage::ChannelType_UInt16
        && type != DataStorage::ChannelType_Float && type != DataStorage::ChannelType_Double)
        return false;
    // Eight bytes fit the widest accepted sample, a double.
    alignas(8) unsigned char value[8] = {};
    if (!channel->isUniform(value))
        return false;
    switch (type) {
    case DataStorage::ChannelType_UInt8:
        return value[0] == 255;
    case DataStorage::ChannelType_UInt16: {
        std::uint16_t v;
        std::memcpy(&v, value, sizeof v);
        return v == 65535;
    }
    case DataStorage::ChannelType_Float: {
        float v;
        std::memcpy(&v, value, sizeof v);
        return v == 1.0f;
    }
    default: {
        double v;
        std::memcpy(&v, value, sizeof v);
        return v == 1.0;
    }
    }
}

bool HasTransparency(const DataStorage::PixelPlane& plane)
{
    const DataChannel* alpha = plane.channel(ChannelId_Alpha);
    // A plane without alpha has no transparency, while a uniform 8-bit alpha of 254 already counts
    // as transparent.
    return alpha && !IsChannelFullyOpaque(alpha);
}

void FillPlaneRect(DataStorage::PixelPlane& plane, const IRect& rect, const DataStorage::ColorExchange& colour)
{
    const IRect r = rect.clippedTo(plane.width(), plane.height());
    if (r.isEmpty())
        return;
    // Bits 1 to 12 pick the colour channels; a plane with none of them still gets its alpha filled
    // below.
    const std::uint32_t colours = plane.channelMask(0x1FFE);
    if (colours) {
        const DataStorage::PixelFormat format = plane.pixelFormat(colours);
        alignas(8) unsigned char pixel[DataStorage::PixelFormat::MaxEntries * sizeof(double)] = {};
        colour.ToPixel(format, plane.profile(), pixel, DataStorage::sXFormOptions());
        for (int i = 0; i < format.count(); ++i)
            if (DataChannel* channel = plane.channelForWrite(r, format.entry(i).id))
                DataStorage::fillRect(*channel, r, pixel + format.offset(i));
    }
    if (plane.hasChannel(ChannelId_Alpha))
        if (DataChannel* alpha = plane.channelForWrite(r, ChannelId_Alpha))
            DataStorage::fillRectMax(*alpha, r);
}

} // namespace Ilvex
