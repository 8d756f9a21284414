// The pool's colour conversion of the mask computation gives the samples of
// the plane's own conversion on one thread: RGB into float Lab and back,
// over the whole plane, a row of tiles and a rectangle off the tile grid.

#include "filter/mask/PlaneConvert.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Ilvex;
using DataStorage::PixelPlane;

namespace {

constexpr std::uint32_t kRgb = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
constexpr std::uint32_t kLab = (1u << ChannelId_L) | (1u << ChannelId_A) | (1u << ChannelId_B);

std::vector<std::uint8_t> bytesOf(const PixelPlane& p, ChannelId id)
{
    const DataStorage::DataChannel& c = *p.channel(id);
    const int es = c.elementSize();
    std::vector<std::uint8_t> out(std::size_t(c.width()) * c.height() * es);
    DataStorage::getData(c, IRect(0, 0, c.width(), c.height()), out.data(), unsigned(c.width() * es));
    return out;
}

TEST(PlaneConvert, PoolGivesTheOneThreadSamples)
{
    const ISize size(300, 200);
    PixelPlane rgb(kRgb, DataStorage::ChannelType_UInt8, size);
    std::mt19937 rng(5);
    std::vector<std::uint8_t> samples(std::size_t(size.width) * size.height);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
        for (auto& s : samples)
            s = std::uint8_t(rng());
        DataStorage::setData(*rgb.channelForWrite(id), IRect(0, 0, size.width, size.height), samples.data(),
                             unsigned(size.width));
    }
    const IRect rects[] = {IRect(0, 0, size.width, size.height), IRect(0, 64, size.width, 128),
                           IRect(17, 70, 251, 110), IRect(5, 3, 290, 199)};
    for (const IRect& r : rects) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << " - " << r.right << "," << r.bottom);
        PixelPlane one(kLab, DataStorage::ChannelType_Float, size), pool(kLab, DataStorage::ChannelType_Float, size);
        one.convertFrom(rgb, r, r.topLeft());
        MaskJobs::convertOnPool(pool, rgb, r);
        for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B})
            ASSERT_TRUE(bytesOf(one, id) == bytesOf(pool, id)) << "Lab channel " << int(id);
        // And back into a copy of the source (its channels shared until
        // written).
        PixelPlane backOne = rgb, backPool = rgb;
        backOne.convertFrom(one, r, r.topLeft());
        MaskJobs::convertOnPool(backPool, one, r);
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
            ASSERT_TRUE(bytesOf(backOne, id) == bytesOf(backPool, id)) << "RGB channel " << int(id);
        }
    }
}

} // namespace
