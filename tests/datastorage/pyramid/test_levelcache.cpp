// Channel regions (pending areas per channel group) and the plane level
// cache: level geometry, invalidation, rebuilding levels from the level above
// checked against a flat model of the 2 x 2 halving.

#include "pyramid/pyramid_test_util.h"

#include "datastorage/pyramid/ChannelRegions.h"
#include "datastorage/pyramid/PlaneLevelCache.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Readable rectangles in failure messages (found by argument lookup).
namespace Ilvex::Detail {
inline void PrintTo(const IRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace Ilvex::Detail

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;
using namespace PyramidTest;

namespace {

std::vector<IRect> rectsOf(const RectRegion& r)
{
    return std::vector<IRect>(r.begin(), r.end());
}

// Empties every level's pending area.
void settle(PlaneLevelCache& cache)
{
    for (int k = 0; k < cache.levelCount(); ++k)
        cache.level(k).pending() = ChannelRegions();
}

} // namespace

// ---- ChannelRegions ---------------------------------------------------------------

TEST(ChannelRegions, ColourChannelsShareOneRegion)
{
    ChannelRegions g;
    EXPECT_TRUE(g.add(RGBA, IRect(0, 0, 64, 64)));
    EXPECT_FALSE(g.add(RGB, IRect(10, 10, 20, 20))); // inside: nothing grew
    EXPECT_EQ(g.mask(), RGBA);
    EXPECT_EQ(&g.region(ChannelId_Red), &g.region(ChannelId_Blue));
    EXPECT_TRUE(g.region(ChannelId_Mask).isEmpty());
    EXPECT_TRUE(g.region(ChannelId_User0).isEmpty());

    // Removing the last rect for one colour id clears every colour bit.
    EXPECT_TRUE(g.subtract(ChannelId_Green, IRect(0, 0, 64, 64)));
    EXPECT_EQ(g.mask(), AlphaBit);
    EXPECT_TRUE(g.region(ChannelId_Red).isEmpty());
    // A clear bit makes subtract a no-op.
    EXPECT_FALSE(g.subtract(ChannelId_Red, IRect(0, 0, 64, 64)));
    EXPECT_EQ(rectsOf(g.region(ChannelId_Alpha)), std::vector<IRect>{IRect(0, 0, 64, 64)});
}

TEST(ChannelRegions, SetClearIntersect)
{
    ChannelRegions g;
    g.set(RGBA, IRect(0, 0, 100, 100));
    g.set(AlphaBit, IRect(5, 5, 10, 10)); // mask replaced, colour region kept
    EXPECT_EQ(g.mask(), AlphaBit);
    EXPECT_EQ(rectsOf(g.colorRegion()), std::vector<IRect>{IRect(0, 0, 100, 100)});
    EXPECT_EQ(rectsOf(g.region(ChannelId_Alpha)), std::vector<IRect>{IRect(5, 5, 10, 10)});

    g.set(AlphaBit, IRect()); // empty rect: clear
    EXPECT_EQ(g.mask(), 0u);
    EXPECT_TRUE(g.region(ChannelId_Alpha).isEmpty());

    g.set(RGBA, IRect(0, 0, 100, 100));
    g.intersect(IRect(50, 50, 200, 200));
    EXPECT_EQ(rectsOf(g.colorRegion()), std::vector<IRect>{IRect(50, 50, 100, 100)});
    EXPECT_EQ(rectsOf(g.region(ChannelId_Alpha)), std::vector<IRect>{IRect(50, 50, 100, 100)});
    g.intersect(IRect(0, 0, 10, 10)); // nothing survives: bits cleared
    EXPECT_EQ(g.mask(), 0u);

    g.set(RGBA, IRect(0, 0, 100, 100));
    g.intersect(IRect());
    EXPECT_EQ(g.mask(), 0u);
    EXPECT_TRUE(g.colorRegion().isEmpty());
    EXPECT_TRUE(g.region(ChannelId_Alpha).isEmpty());

    g.set(RGBA, IRect(0, 0, 100, 100));
    g.clear(channelBit(ChannelId_Red));
    EXPECT_EQ(g.mask(), AlphaBit);
    EXPECT_TRUE(g.colorRegion().isEmpty());
}

TEST(ChannelRegions, UniteAndSubtractRegions)
{
    ChannelRegions a, b;
    a.add(RGB, IRect(0, 0, 10, 10));
    b.add(AlphaBit, IRect(20, 20, 30, 30));
    b.add(RGB, IRect(0, 0, 5, 5));
    EXPECT_TRUE(a.unite(b));
    EXPECT_EQ(a.mask(), RGBA);
    EXPECT_FALSE(a.unite(b)); // nothing new
    EXPECT_FALSE(a.unite(a));

    RectRegion cut;
    cut.add(IRect(0, 0, 10, 5));
    EXPECT_TRUE(a.subtract(ChannelId_Red, cut));
    EXPECT_EQ(rectsOf(a.colorRegion()), std::vector<IRect>{IRect(0, 5, 10, 10)});
    // The id's own region as argument empties it.
    a.subtract(ChannelId_Alpha, a.region(ChannelId_Alpha));
    EXPECT_EQ(a.mask(), RGB);
    EXPECT_TRUE(a.region(ChannelId_Alpha).isEmpty());
}

// ---- geometry ---------------------------------------------------------------------

TEST(PlaneLevelCache, LevelGeometry)
{
    struct Case {
        ISize size;
        int minSide;
        std::vector<ISize> levels;
    };
    const Case cases[] = {
        {{300, 200}, 512, {{300, 200}}},
        {{300, 200}, 64, {{300, 200}, {150, 100}, {75, 50}, {38, 25}}},
        {{1000, 600}, 512, {{1000, 600}, {500, 300}}},
        {{4000, 3000}, 512, {{4000, 3000}, {2000, 1500}, {1000, 750}, {500, 375}}},
        {{-5, -5}, 512, {{64, 64}}},
    };
    for (const Case& c : cases) {
        const PlaneLevelCache cache(PixelFormat(RGBA, ChannelType_UInt8), c.size, {}, c.minSide);
        ASSERT_EQ(cache.levelCount(), int(c.levels.size())) << c.size.width << " x " << c.size.height;
        for (int k = 0; k < cache.levelCount(); ++k) {
            const PlaneLevelCache::Level& l = cache.level(k);
            EXPECT_EQ(l.plane().size(), c.levels[size_t(k)]);
            EXPECT_EQ(l.index(), k);
            EXPECT_EQ(l.owner(), &cache);
            // Everything starts pending over the whole level.
            EXPECT_EQ(l.pending().mask(), RGBA);
            EXPECT_EQ(rectsOf(l.pending().colorRegion()), std::vector<IRect>{l.plane().rect()});
            EXPECT_EQ(rectsOf(l.pending().region(ChannelId_Alpha)), std::vector<IRect>{l.plane().rect()});
        }
    }
}

TEST(PlaneLevelCache, CopiesAndSwapsRepointOwners)
{
    PlaneLevelCache a(PixelFormat(RGB, ChannelType_UInt8), ISize(300, 200), {}, 64);
    PlaneLevelCache b(a);
    EXPECT_EQ(b.level(2).owner(), &b);
    EXPECT_EQ(b.level(2).plane().channel(ChannelId_Red), a.level(2).plane().channel(ChannelId_Red));
    PlaneLevelCache c;
    c.swap(b);
    EXPECT_EQ(b.levelCount(), 0);
    EXPECT_EQ(c.level(3).owner(), &c);
    PlaneLevelCache d(std::move(c));
    EXPECT_EQ(d.level(1).owner(), &d);
    a = a;
    EXPECT_EQ(a.level(1).owner(), &a);
}

// ---- invalidation -----------------------------------------------------------------

TEST(PlaneLevelCache, InvalidateAlignsAndScales)
{
    PlaneLevelCache cache(PixelFormat(RGB, ChannelType_UInt8), ISize(1000, 600), {}, 512);
    settle(cache);
    RectRegion r;
    r.add(IRect(10, 10, 20, 20));
    cache.invalidate(r, RGB, false);
    EXPECT_EQ(rectsOf(cache.level(0).pending().colorRegion()), std::vector<IRect>{IRect(0, 0, 64, 64)});
    EXPECT_EQ(rectsOf(cache.level(1).pending().colorRegion()), std::vector<IRect>{IRect(0, 0, 32, 32)});
    EXPECT_EQ(cache.level(1).pending().mask(), RGB);

    // Already pending on level 0: the coarser levels are not told again.
    cache.level(1).pending() = ChannelRegions();
    cache.invalidate(r, RGB, false);
    EXPECT_EQ(cache.level(1).pending().mask(), 0u);

    // Level 0 freshly written: its pending area goes entirely, even where
    // the rectangle does not reach.
    RectRegion far;
    far.add(IRect(900, 500, 910, 510));
    cache.invalidate(far, RGB, true);
    EXPECT_EQ(cache.level(0).pending().mask(), 0u);
    EXPECT_TRUE(cache.level(0).pending().colorRegion().isEmpty());
    EXPECT_EQ(rectsOf(cache.level(1).pending().colorRegion()), std::vector<IRect>{IRect(448, 224, 480, 256)});
}

TEST(PlaneLevelCache, InvalidateByChannelGroups)
{
    PlaneLevelCache cache(PixelFormat(RGBA, ChannelType_UInt8), ISize(300, 200), {}, 64);
    settle(cache);
    ChannelRegions g;
    g.add(RGB, IRect(70, 0, 80, 10));
    g.add(AlphaBit, IRect(290, 190, 400, 400)); // reaches outside: clipped
    cache.invalidate(g, false);
    const ChannelRegions& p2 = cache.level(2).pending();
    EXPECT_EQ(p2.mask(), RGBA);
    EXPECT_EQ(rectsOf(p2.colorRegion()), std::vector<IRect>{IRect(16, 0, 32, 16)});
    EXPECT_EQ(rectsOf(p2.region(ChannelId_Alpha)), std::vector<IRect>{IRect(64, 32, 75, 50)});
}

// ---- rebuilding -------------------------------------------------------------------

struct LevelCacheRebuild : ::testing::Test {
    // 300 x 200 RGBA, levels 300 x 200, 150 x 100, 75 x 50, 38 x 25.
    PlaneLevelCache cache{PixelFormat(RGBA, ChannelType_UInt8), ISize(300, 200), {}, 64};
    std::vector<std::pair<ChannelId, Image8>> top;

    void SetUp() override
    {
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
            top.emplace_back(id, noise(300, 200, int(id)));
        writeTop();
    }
    void writeTop()
    {
        for (auto& [id, img] : top)
            write(*cache.level(0).plane().channelForWrite(id), img);
    }
    Image8 expected(ChannelId id, int level) const
    {
        for (const auto& [cid, img] : top)
            if (cid == id) {
                Image8 e = img;
                for (int k = 0; k < level; ++k)
                    e = halve(e);
                return e;
            }
        return {};
    }
    Image8 at(int level, ChannelId id) const { return read(*cache.level(level).plane().channel(id)); }
};

TEST_F(LevelCacheRebuild, UpdateOfCoarsestLevelRebuildsTheChain)
{
    RectRegion all;
    all.add(IRect(0, 0, 300, 200));
    cache.invalidate(all, RGBA, true);
    const PixelPlane& p3 = cache.level(3).update(cache.level(3).plane().rect(), RGBA);
    EXPECT_EQ(&p3, &cache.level(3).plane());
    for (int k = 1; k <= 3; ++k)
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
            ASSERT_EQ(at(k, id), expected(id, k)) << "level " << k << " channel " << int(id);
    // The levels on the way were trimmed where they were rebuilt.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(cache.level(k).pending().mask(), 0u) << k;
}

TEST_F(LevelCacheRebuild, SharedColourRegionTrimmedAfterLastColourChannel)
{
    RectRegion all;
    all.add(IRect(0, 0, 300, 200));
    cache.invalidate(all, RGBA, true);
    PlaneLevelCache::Level& l1 = cache.level(1);
    const IRect r(0, 0, 64, 64);

    // One colour channel alone leaves the shared region pending for the others.
    l1.update(r, channelBit(ChannelId_Red));
    EXPECT_EQ(l1.pending().mask() & RGB, RGB);
    EXPECT_TRUE(l1.pending().colorRegion().intersects(r));
    EXPECT_TRUE(l1.pending().region(ChannelId_Alpha).intersects(r));

    l1.update(r, RGBA);
    EXPECT_FALSE(l1.pending().colorRegion().intersects(r));
    EXPECT_FALSE(l1.pending().region(ChannelId_Alpha).intersects(r));
    EXPECT_TRUE(l1.pending().colorRegion().intersects(IRect(64, 0, 128, 64)));
    const Image8 got = at(1, ChannelId_Blue);
    const Image8 want = expected(ChannelId_Blue, 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(got.at(x, y), want.at(x, y)) << x << "," << y;
    // Outside the rebuilt tile level 1 still holds its initial zeros.
    EXPECT_EQ(got.at(100, 10), 0);
}

TEST_F(LevelCacheRebuild, OnlyPendingAreasAreRebuilt)
{
    RectRegion all;
    all.add(IRect(0, 0, 300, 200));
    cache.invalidate(all, RGBA, true);
    cache.level(2).update(cache.level(2).plane().rect(), RGBA);

    // Two areas change on level 0, only the first one is announced.
    for (auto& [id, img] : top)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                if ((x < 64 && y < 64) || (x >= 256 && y >= 128))
                    img.at(x, y) = uint8_t(255 - img.at(x, y));
    writeTop();
    RectRegion changed;
    changed.add(IRect(0, 0, 64, 64));
    cache.invalidate(changed, RGBA, true);
    // The level's own pending value, trimmed while it is walked.
    cache.level(2).update(cache.level(2).pending());

    const Image8 got = at(2, ChannelId_Green);
    const Image8 fresh = expected(ChannelId_Green, 2);
    EXPECT_EQ(got.at(3, 3), fresh.at(3, 3));
    // The unannounced area keeps what it had before the change.
    EXPECT_NE(got.at(70, 40), fresh.at(70, 40));
    EXPECT_EQ(cache.level(2).pending().mask(), 0u);
}

TEST(PlaneLevelCache, PaletteLevelsPickOneSampleOfEachBlock)
{
    PlaneLevelCache cache(PixelFormat(channelBit(ChannelId_Indexed), ChannelType_UInt8), ISize(128, 128), {}, 64);
    const DataPalette::ptr_t palette(new DataPalette);
    palette->count = 256;
    cache.level(1).plane().setPalette(palette);
    // Checkerboard of 0 and 200: a mean would give 100.
    write(*cache.level(0).plane().channelForWrite(ChannelId_Indexed),
          pattern(128, 128, [](int x, int y) { return uint8_t(((x + y) & 1) ? 200 : 0); }));
    cache.level(1).update(IRect(0, 0, 64, 64), channelBit(ChannelId_Indexed));
    const Image8 got = read(*cache.level(1).plane().channel(ChannelId_Indexed));
    for (uint8_t v : got.px)
        ASSERT_TRUE(v == 0 || v == 200) << int(v);
}
