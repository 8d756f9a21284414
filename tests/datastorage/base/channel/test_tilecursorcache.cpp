// The six-tile cursor cache: element addressing inside tiles, round-robin
// slot replacement, and writes that land in the channel.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/channel/TileCursorCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

TEST(TileCursorCache, ReadsEveryElementAtItsPosition)
{
    const int w = 200, h = 130;
    std::vector<std::uint16_t> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint16_t(i * 7 + 3);
    DataChannel c(ISize(w, h), ChannelType_UInt16);
    setData(c, IRect(0, 0, w, h), v.data(), unsigned(w * 2));
    TileCursorCache<DataChannel::TileReadOnly, std::uint16_t> cache(c);
    // Columns first, so that the walk keeps leaving and re-entering tiles.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(*cache.at(IPoint(x, y)), v[size_t(y) * w + x]) << x << "," << y;
}

TEST(TileCursorCache, ReplacesSlotsRoundRobin)
{
    DataChannel c(ISize(64 * 8, 64), ChannelType_UInt8);
    TileCursorCache<DataChannel::TileReadOnly, std::uint8_t> cache(c);
    EXPECT_EQ(cache.lastSlot(), -1);
    auto tileOf = [](int tx) { return IPoint(tx * 64 + 5, 9); };
    // Tiles 0 to 5 fill slots 0 to 5 in order.
    for (int t = 0; t < 6; ++t) {
        cache.at(tileOf(t));
        EXPECT_EQ(cache.lastSlot(), t);
        EXPECT_EQ(cache.slotRect(t), IRect(t * 64, 0, t * 64 + 64, 64));
    }
    // Back on tile 1: found in slot 1, nothing moves.
    cache.at(tileOf(1));
    EXPECT_EQ(cache.lastSlot(), 1);
    // A seventh tile takes the slot after the last used one (2), not the
    // least recently used one (0).
    cache.at(tileOf(6));
    EXPECT_EQ(cache.lastSlot(), 2);
    EXPECT_EQ(cache.slotRect(2), IRect(6 * 64, 0, 7 * 64, 64));
    EXPECT_EQ(cache.slotRect(0), IRect(0, 0, 64, 64));
    cache.at(tileOf(7));
    EXPECT_EQ(cache.lastSlot(), 3);
    // Slot 5 wraps round to slot 0.
    cache.at(tileOf(5));
    EXPECT_EQ(cache.lastSlot(), 5);
    cache.at(tileOf(2));
    EXPECT_EQ(cache.lastSlot(), 0);
    EXPECT_EQ(cache.slotRect(0), IRect(2 * 64, 0, 3 * 64, 64));
}

TEST(TileCursorCache, WritesReachTheChannelAndSharedTilesStayIntact)
{
    const int w = 300, h = 100;
    DataChannel c(ISize(w, h), ChannelType_UInt8);
    const DataChannel before = c; // shares every tile
    {
        TileCursorCache<DataChannel::TileReadWrite, std::uint8_t> cache(c);
        // More tiles than slots, visited over and over.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *cache.at(IPoint((x * 67) % w, y)) = std::uint8_t((x * 67) % w + y);
    }
    std::vector<std::uint8_t> out(size_t(w) * h), old(size_t(w) * h, 1);
    getData(c, IRect(0, 0, w, h), out.data(), unsigned(w));
    getData(before, IRect(0, 0, w, h), old.data(), unsigned(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(out[size_t(y) * w + x], std::uint8_t(x + y));
            ASSERT_EQ(old[size_t(y) * w + x], 0);
        }
}

} // namespace
