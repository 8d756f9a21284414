/*
 * Wraps flat vectors as channels and reads channels back, with the element type T choosing the
 * sample type both ways. Samples lie row by row without padding, so (x, y) is element y * w + x:
 * with w = 5, (2, 1) is element 7.
 */
#pragma once

// Small helpers of the chroma-key tests: planes and channels from and to
// flat vectors.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace ChromaTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

template <class T>
ChannelType typeOf()
{
    // Any T other than the two integer types lands in the float branch, so float is the only other
    // type to pass.
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return ChannelType_UInt8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return ChannelType_UInt16;
    else
        return ChannelType_Float;
}

template <class T>
DataChannel channelFrom(const std::vector<T>& v, int w, int h)
{
    DataChannel c(ISize(w, h), typeOf<T>());
    // The row stride is in bytes: 5 samples of 16 bits give 10. The length of v is not checked; it
    // must hold w * h values.
    setData(c, IRect(0, 0, w, h), v.data(), unsigned(w * sizeof(T)));
    return c;
}

template <class T>
std::vector<T> valuesOf(const DataChannel& c)
{
    std::vector<T> v(static_cast<size_t>(c.width()) * static_cast<size_t>(c.height()));
    // T is not compared with the channel's own type; the caller has to name the matching one.
    getData(c, IRect(0, 0, c.width(), c.height()), v.data(), unsigned(c.width() * sizeof(T)));
    return v;
}

// A 16-bit Lab plane from three code vectors.
inline PixelPlane labPlane(const std::vector<std::uint16_t>& L, const std::vector<std::uint16_t>& A,
                           const std::vector<std::uint16_t>& B, int w, int h)
{
    PixelPlane p(PixelFormat(0xE00, ChannelType_UInt16), ISize(w, h));
    p.setChannel(ChannelId_L, channelFrom(L, w, h));
    p.setChannel(ChannelId_A, channelFrom(A, w, h));
    p.setChannel(ChannelId_B, channelFrom(B, w, h));
    return p;
}

} // namespace ChromaTest
