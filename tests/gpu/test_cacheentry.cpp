// The texture grid's cache entry: which texture format and layouts a channel
// set gets, how tiles are read directly, channel by channel and through the
// converted cache, and how grids share entries through the process-wide list.

#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/grid/CacheEntry.h"
#include "gpu/texture/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::GPU::cTextureGrid;
using Entry = cTextureGrid::sCacheEntry;

namespace {

constexpr std::uint32_t bit(int id) { return std::uint32_t(1) << id; }
constexpr std::uint32_t RGB = bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue);

// A pyramid of the layout whose level-0 pixels come from fill(x, y, pixel).
template <class Fill>
std::unique_ptr<DataPyramid> MakePyramid(const PixelFormat& format, int w, int h, const ProfilePtr& profile,
                                         Fill fill)
{
    PixelPlane plane(format, ISize{w, h}, profile);
    std::vector<std::uint8_t> pixels(size_t(w) * h * format.bytesPerPixel());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fill(x, y, pixels.data() + (size_t(y) * w + x) * format.bytesPerPixel());
    tSetData(plane, IRect(0, 0, w, h), pixels.data(), 0, format);
    return std::make_unique<DataPyramid>(plane);
}

} // namespace

TEST(CacheEntryDirect, RgbaWithoutProfileReadsBgraTiles)
{
    const PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);
    auto pyramid = MakePyramid(rgba, 150, 70, ProfilePtr(), [](int x, int y, std::uint8_t* p) {
        p[0] = std::uint8_t(x);
        p[1] = std::uint8_t(y);
        p[2] = std::uint8_t(x + y);
        p[3] = std::uint8_t(200 - x);
    });
    const SharedPtr<Entry> e(new Entry(pyramid.get(), 0, CMM::cProfile::ptr_t()));
    EXPECT_EQ(e->textureFormat, GPU::A8R8G8B8);
    EXPECT_EQ(e->mode, 0);
    EXPECT_EQ(e->tileLayout, PixelFormat::bgra8);

    const IRect rect(60, 10, 140, 70);
    std::vector<std::uint8_t> buf(size_t(rect.width()) * rect.height() * 4, 0xee);
    ASSERT_TRUE(e->ReadTile(0, rect, buf.data(), rect.width() * 4));
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* p = buf.data() + (size_t(y - rect.top) * rect.width() + (x - rect.left)) * 4;
            ASSERT_EQ(p[0], std::uint8_t(x + y)) << x << "," << y;
            ASSERT_EQ(p[1], std::uint8_t(y));
            ASSERT_EQ(p[2], std::uint8_t(x));
            ASSERT_EQ(p[3], std::uint8_t(200 - x));
        }
}

TEST(CacheEntryDirect, RgbWithoutAlphaGivesX8R8G8B8)
{
    const PixelFormat rgb(RGB, ChannelType_UInt8);
    auto pyramid = MakePyramid(rgb, 64, 64, ProfilePtr(), [](int x, int y, std::uint8_t* p) {
        p[0] = 10, p[1] = 20, p[2] = std::uint8_t(x * 2 + y);
    });
    const SharedPtr<Entry> e(new Entry(pyramid.get(), 0, CMM::cProfile::ptr_t()));
    EXPECT_EQ(e->textureFormat, GPU::X8R8G8B8);
    EXPECT_EQ(e->mode, 0);
    ASSERT_EQ(e->tileLayout.bytesPerPixel(), 4);
    std::vector<std::uint8_t> buf(size_t(64) * 64 * 4, 0);
    ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, 64, 64), buf.data(), 256));
    const std::uint8_t* p = buf.data() + (5 * 64 + 7) * 4;
    EXPECT_EQ(p[0], 7 * 2 + 5);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
}
