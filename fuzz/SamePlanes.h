#pragma once

// Targets that read one input two ways hold the two planes to each other bit
// for bit: size, channels, sample type and every channel's samples.

#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace FuzzSupport {

// Channel by channel, the bytes of the samples as the planes hold them.
inline std::vector<std::uint8_t> PlaneBytes(const Ilvex::DataStorage::PixelPlane& plane, Ilvex::ChannelId id)
{
    using namespace Ilvex;
    const DataStorage::ChannelType type = plane.colorChannelType();
    const DataStorage::PixelFormat format({id}, type);
    const std::size_t size = type == DataStorage::ChannelType_UInt8 ? 1 : type == DataStorage::ChannelType_UInt16 ? 2 : 4;
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * plane.height() * size);
    if (!out.empty())
        DataStorage::tGetData(plane, IRect(0, 0, plane.width(), plane.height()), out.data(), 0, format);
    return out;
}

// Aborts, naming what was compared, where the planes differ.
inline void SamePlanes(const Ilvex::DataStorage::PixelPlane& a, const Ilvex::DataStorage::PixelPlane& b,
                       const char* what)
{
    using namespace Ilvex;
    if (a.width() != b.width() || a.height() != b.height() || a.channelMask() != b.channelMask() ||
        a.colorChannelType() != b.colorChannelType()) {
        std::fprintf(stderr, "%s: planes differ in size, channels or type\n", what);
        std::abort();
    }
    for (int id = 1; id <= 13; ++id)
        if (a.hasChannel(ChannelId(id)) && PlaneBytes(a, ChannelId(id)) != PlaneBytes(b, ChannelId(id))) {
            std::fprintf(stderr, "%s: channel %d differs\n", what, id);
            std::abort();
        }
}

} // namespace FuzzSupport
