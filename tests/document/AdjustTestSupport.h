#pragma once

// Planes for the adjustment tests: seeded random content in any sample
// type, whole channels read back as raw samples, and sample-exact
// comparison over areas.

#include "datastorage/channel/ChannelOps.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace AdjustTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

constexpr std::uint32_t RGBBits = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);
constexpr std::uint32_t GrayBits = channelBit(ChannelId_Gray);
constexpr std::uint32_t CMYKBits = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) |
                                   channelBit(ChannelId_Yellow) | channelBit(ChannelId_Black);
constexpr std::uint32_t LabBits = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);

// The ids of a mask, ascending.
inline std::vector<ChannelId> idsOf(std::uint32_t mask)
{
    std::vector<ChannelId> ids;
    for (int id = 1; id < 31; ++id)
        if (mask & channelBit(id))
            ids.push_back(ChannelId(id));
    return ids;
}

// Every sample of the channels of mask drawn at random over the type's
// range (floats from 0 to 1), a fifth of them at 0 or full scale.
inline void randomFill(PixelPlane& plane, std::uint32_t mask, unsigned seed)
{
    std::mt19937 rng(seed);
    const IRect whole = plane.rect();
    const size_t n = size_t(whole.width()) * size_t(whole.height());
    for (ChannelId id : idsOf(mask & plane.channelMask())) {
        DataChannel* ch = plane.channelForWrite(id);
        std::vector<double> unit(n);
        for (double& u : unit) {
            const unsigned pick = rng() % 10;
            u = pick == 0 ? 0.0 : pick == 1 ? 1.0 : double(rng() % 100001) / 100000.0;
        }
        switch (ch->type()) {
        case ChannelType_UInt8: {
            std::vector<std::uint8_t> v(n);
            for (size_t i = 0; i < n; ++i)
                v[i] = std::uint8_t(unit[i] * 255.0 + 0.5);
            setData(*ch, whole, v.data(), unsigned(whole.width()));
            break;
        }
        case ChannelType_UInt16: {
            std::vector<std::uint16_t> v(n);
            for (size_t i = 0; i < n; ++i)
                v[i] = std::uint16_t(unit[i] * 65535.0 + 0.5);
            setData(*ch, whole, v.data(), unsigned(whole.width() * 2));
            break;
        }
        case ChannelType_Float: {
            std::vector<float> v(n);
            for (size_t i = 0; i < n; ++i)
                v[i] = float(unit[i]);
            setData(*ch, whole, v.data(), unsigned(whole.width() * 4));
            break;
        }
        default: {
            setData(*ch, whole, unit.data(), unsigned(whole.width() * 8));
            break;
        }
        }
    }
}

// A whole channel's samples as raw bytes, row by row.
struct Samples {
    int width = 0, height = 0, size = 0;
    std::vector<std::uint8_t> bytes;

    Samples() = default;
    Samples(const PixelPlane& plane, ChannelId id)
    {
        const DataChannel* ch = plane.channel(id);
        width = plane.width();
        height = plane.height();
        size = elementSizeOf(ch->type());
        bytes.resize(size_t(width) * size_t(height) * size_t(size));
        getData(*ch, plane.rect(), bytes.data(), unsigned(width * size));
    }
    const std::uint8_t* at(int x, int y) const { return &bytes[(size_t(y) * size_t(width) + size_t(x)) * size_t(size)]; }
    bool same(const Samples& o, int x, int y) const { return std::memcmp(at(x, y), o.at(x, y), size_t(size)) == 0; }
};

} // namespace AdjustTest
