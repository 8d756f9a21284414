#pragma once

// Helpers of the pyramid tests: planes with known 8-bit content, whole
// channels read into flat buffers, and an independent flat model of the
// 2 x 2 halving.

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace PyramidTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

struct Image8 {
    int w = 0, h = 0;
    std::vector<uint8_t> px;

    Image8() = default;
    Image8(int w_, int h_, uint8_t v = 0) : w(w_), h(h_), px(size_t(w_) * size_t(h_), v) {}
    uint8_t& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    uint8_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
    bool operator==(const Image8& o) const { return w == o.w && h == o.h && px == o.px; }
};

// Size and a few samples instead of the raw bytes of the object.
inline void PrintTo(const Image8& img, std::ostream* os)
{
    *os << img.w << " x " << img.h << " image {";
    for (size_t i = 0; i < img.px.size() && i < 8; ++i)
        *os << (i ? ", " : "") << int(img.px[i]);
    *os << (img.px.size() > 8 ? ", ...}" : "}");
}

inline Image8 pattern(int w, int h, const std::function<uint8_t(int, int)>& f)
{
    Image8 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = f(x, y);
    return img;
}

// A non-uniform pattern that differs per channel.
inline Image8 noise(int w, int h, int seed)
{
    return pattern(w, h, [seed](int x, int y) {
        uint32_t v = uint32_t(x) * 2654435761u ^ uint32_t(y + 7919 * seed) * 40503u;
        v ^= v >> 13;
        return uint8_t(v * 2246822519u >> 24);
    });
}

// Region comparisons by covered area (the rect order does not matter).
inline bool regionContains(const RectRegion& region, const IRect& r)
{
    RectRegion rest;
    rest.add(r);
    for (const IRect& q : region)
        rest.subtract(q);
    return rest.isEmpty();
}

inline bool sameRegion(const RectRegion& a, const RectRegion& b)
{
    for (const IRect& r : a)
        if (!regionContains(b, r))
            return false;
    for (const IRect& r : b)
        if (!regionContains(a, r))
            return false;
    return true;
}

inline RectRegion regionOf(std::initializer_list<IRect> rects)
{
    RectRegion r;
    for (const IRect& q : rects)
        r.add(q);
    return r;
}

inline Image8 read(const DataChannel& ch)
{
    Image8 img(ch.width(), ch.height());
    if (img.w > 0 && img.h > 0)
        getData(ch, IRect(0, 0, img.w, img.h), img.px.data(), unsigned(img.w));
    return img;
}

inline void write(DataChannel& ch, const Image8& img)
{
    setData(ch, IRect(0, 0, img.w, img.h), img.px.data(), unsigned(img.w));
}

// Mean of each 2 x 2 block, halves rounded up; pairs along an odd edge, the
// odd corner copied.
inline Image8 halve(const Image8& s)
{
    Image8 d(std::max(1, (s.w + 1) / 2), std::max(1, (s.h + 1) / 2));
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            unsigned sum = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx, sy = 2 * y + dy;
                    if (sx < s.w && sy < s.h) {
                        sum += s.at(sx, sy);
                        ++n;
                    }
                }
            d.at(x, y) = uint8_t((sum + n / 2) / n);
        }
    return d;
}

// An 8-bit plane holding the images as channels (ids in ascending order).
inline PixelPlane makePlane(const std::vector<std::pair<ChannelId, Image8>>& channels,
                            const ProfilePtr& profile = {})
{
    uint32_t mask = 0;
    for (const auto& c : channels)
        mask |= channelBit(c.first);
    const Image8& first = channels.front().second;
    PixelPlane plane(mask, ChannelType_UInt8, ISize(first.w, first.h), profile);
    for (const auto& c : channels)
        write(*plane.channelForWrite(c.first), c.second);
    return plane;
}

// The level's channel, read whole (computing it first).
inline Image8 readLevel(const DataPyramid& p, int level, ChannelId id)
{
    const DataPyramidLevel& l = p.level(level);
    return read(*l.channelIn(l.rect(), id));
}

inline int countValidTiles(const DataPyramidLevel& l, ChannelId id)
{
    int n = 0;
    for (int32_t w : l.validBits())
        n += (w >> int(id)) & 1;
    return n;
}

} // namespace PyramidTest
