#pragma once

// Layer pixels for the document benchmarks: pseudo-random samples, so no
// tile is uniform, and the same samples premultiplied as pixman's a8r8g8b8.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace BenchLayers {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

// A cheap per-pixel hash, so every layer and channel differs.
inline std::uint8_t noise(std::uint32_t x, std::uint32_t y, std::uint32_t salt)
{
    std::uint32_t h = x * 0x9e3779b1u ^ (y + salt * 0x85ebca77u) * 0xc2b2ae3du;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return std::uint8_t(h >> 8);
}

// An 8-bit channel of the size whose samples run from low to 255.
inline DataChannel channelOf(const ISize& size, std::uint32_t salt, int low)
{
    const int w = size.width, h = size.height;
    std::vector<std::uint8_t> samples(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = noise(x, y, salt);
            samples[size_t(y) * w + x] = std::uint8_t(low + v * (255 - low) / 255);
        }
    DataChannel channel(size, ChannelType_UInt8);
    setData(channel, IRect(0, 0, w, h), samples.data(), unsigned(w));
    return channel;
}

// A plane of red, green, blue and alpha as premultiplied a8r8g8b8 pixels
// (rounded to nearest), row after row without padding.
inline std::vector<std::uint32_t> premultipliedPixels(const PixelPlane& p)
{
    const int w = p.width(), h = p.height();
    const size_t n = size_t(w) * h;
    const IRect whole(0, 0, w, h);
    std::vector<std::uint8_t> r(n), g(n), b(n), a(n);
    getData(*p.channel(ChannelId_Red), whole, r.data(), unsigned(w));
    getData(*p.channel(ChannelId_Green), whole, g.data(), unsigned(w));
    getData(*p.channel(ChannelId_Blue), whole, b.data(), unsigned(w));
    getData(*p.channel(ChannelId_Alpha), whole, a.data(), unsigned(w));
    const auto pre = [](unsigned c, unsigned al) {
        const unsigned t = c * al + 128;
        return (t + (t >> 8)) >> 8;
    };
    std::vector<std::uint32_t> px(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned al = a[i];
        px[i] = (al << 24) | (pre(r[i], al) << 16) | (pre(g[i], al) << 8) | pre(b[i], al);
    }
    return px;
}

} // namespace BenchLayers
