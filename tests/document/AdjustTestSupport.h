#pragma once

// Planes for the adjustment tests: seeded random content in any sample
// type, whole channels read back as raw samples, and sample-exact
// comparison over areas.

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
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

// A plane of the channels of mask, width x height, type T; channel k of the
// mask (ascending) takes values[k] row by row (missing samples 0); alpha,
// when in the mask and not given, is opaque.
template <class T>
PixelPlane planeOf(std::uint32_t mask, int width, int height, const std::vector<std::vector<T>>& values)
{
    PixelPlane plane(mask, channelTypeOf<T>(), ISize(width, height));
    const std::vector<ChannelId> ids = idsOf(mask);
    for (size_t k = 0; k < ids.size(); ++k) {
        std::vector<T> v(size_t(width) * size_t(height), T(0));
        if (k < values.size())
            std::copy_n(values[k].begin(), std::min(v.size(), values[k].size()), v.begin());
        else if (ids[k] == ChannelId_Alpha)
            std::fill(v.begin(), v.end(), std::is_floating_point_v<T> ? T(1) : std::numeric_limits<T>::max());
        setData(*plane.channelForWrite(ids[k]), plane.rect(), v.data(), unsigned(width * sizeof(T)));
    }
    return plane;
}

// A whole channel's samples as T.
template <class T>
std::vector<T> valuesOf(const PixelPlane& plane, ChannelId id)
{
    std::vector<T> v(size_t(plane.width()) * size_t(plane.height()));
    getData(*plane.channel(id), plane.rect(), v.data(), unsigned(plane.width() * sizeof(T)));
    return v;
}

// The whole plane over the channels of mask.
inline ChannelRegions everything(const PixelPlane& plane, std::uint32_t mask)
{
    RectRegion region;
    region.add(plane.rect());
    return ChannelRegions(mask, region);
}

// Every 8-bit value, every 16-bit value (256 x 256), as sample lists.
inline std::vector<std::uint8_t> all8()
{
    std::vector<std::uint8_t> v(256);
    for (int i = 0; i < 256; ++i)
        v[size_t(i)] = std::uint8_t(i);
    return v;
}
inline std::vector<std::uint16_t> all16()
{
    std::vector<std::uint16_t> v(65536);
    for (int i = 0; i < 65536; ++i)
        v[size_t(i)] = std::uint16_t(i);
    return v;
}

// Floats over 0..1 in 1/4096 steps, with values outside and a NaN at the end.
inline std::vector<float> floatRamp()
{
    std::vector<float> v;
    for (int i = 0; i <= 4096; ++i)
        v.push_back(float(i) / 4096.0f);
    for (float x : {-0.5f, 1.5f, -0.0f, 1e-8f, 0.99999994f, 3.0f, -1e30f, 1e30f})
        v.push_back(x);
    v.push_back(std::numeric_limits<float>::quiet_NaN());
    return v;
}

// Units in the last place between two floats (NaN equals NaN only).
inline long ulpDistance(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : LONG_MAX;
    std::int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0)
        ia = std::int32_t(0x80000000u - std::uint32_t(ia));
    if (ib < 0)
        ib = std::int32_t(0x80000000u - std::uint32_t(ib));
    return std::labs(long(ia) - long(ib));
}

// Whether the adjustment works in the format it is given, for the usual
// channel sets and every sample type.
template <class Adj>
void expectFormatKept(const Adj& adj)
{
    for (std::uint32_t set : {GrayBits | AlphaBit, RGBBits | AlphaBit, CMYKBits, LabBits | AlphaBit,
                              std::uint32_t(channelBit(ChannelId_Indexed))})
        for (ChannelType type : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float, ChannelType_Double}) {
            std::uint32_t channels = set;
            ChannelType t = type;
            SharedPtr<CMM::cProfile> profile;
            adj.SelectWorkingFormat(channels, t, profile);
            EXPECT_EQ(channels, set);
            EXPECT_EQ(t, type);
            EXPECT_TRUE(profile.isNull());
        }
}

} // namespace AdjustTest
