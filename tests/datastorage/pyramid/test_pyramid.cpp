// Pyramid structure: level geometry, scale selection, lazy tile computation,
// invalidation, base-level moves, swap, transaction numbers and refused
// formats.

#include "pyramid/pyramid_test_util.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/RectRegion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace PyramidTest;

namespace {

// Exercises a pyramid of image levels whose coarser tiles are computed when they are read. One
// level is the base that holds the given data; coarser levels come from averaging or, with a
// palette, from picking samples, and finer ones from enlarging. Writing or invalidating the base
// marks touched tiles out of date on the other levels and collects a changed region, which
// emitUpdated announces and clears. Tests usually fill the base, read derived levels through
// channelIn or readLevel, and compare them with images halved independently. Sharing tests check
// that planes and copies keep their data when the pyramid is written.
std::vector<ISize> levelSizes(const DataPyramid& p)
{
    std::vector<ISize> s;
    for (int i = 0; i < p.levelCount(); ++i)
        s.push_back(p.level(i).size());
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry

TEST(PyramidGeometry, LevelCountTable)
{
    struct Case {
        ISize size;
        int levels;
    };
    // The longer side decides: it is halved and rounded up until it is at most 64. 129 goes to 65
    // and 33, three levels; 4097 needs seven halvings and gives 8, one more than 4096. Sizes
    // without pixels count 0.
    const Case cases[] = {
        {{64, 64}, 1},    {{65, 1}, 2},      {{129, 64}, 3},    {{1000, 600}, 5}, {{4000, 3000}, 7},
        {{1, 1}, 1},      {{0, 0}, 0},       {{-5, -5}, 0},     {{128, 128}, 2},  {{129, 129}, 3},
        {{4096, 1}, 7},   {{4097, 1}, 8},    {{1, 65}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelCount(c.size), c.levels) << c.size.width << " x " << c.size.height;
}

TEST(PyramidGeometry, LevelSizes)
{
    DataPyramid a(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(1000, 600));
    // Odd sides round up: 125 x 75 becomes 63 x 38, so the last column and row are not lost.
    const std::vector<ISize> expectA{{1000, 600}, {500, 300}, {250, 150}, {125, 75}, {63, 38}};
    EXPECT_EQ(levelSizes(a), expectA);

    DataPyramid b(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(129, 64));
    const std::vector<ISize> expectB{{129, 64}, {65, 32}, {33, 16}};
    EXPECT_EQ(levelSizes(b), expectB);
    // Tiles are 64 wide and a partial one counts: 33 pixels need one tile, 129 need three.
    EXPECT_EQ(b.level(2).tilesX(), 1);
    EXPECT_EQ(b.level(0).tilesX(), 3);
    for (int i = 0; i < b.levelCount(); ++i) {
        EXPECT_EQ(b.level(i).index(), i);
        EXPECT_EQ(b.level(i).owner(), &b);
    }

    // Degenerate sizes: one level of 1 x 1, or one 64 x 64 level.
    DataPyramid one(ChannelType_UInt8, ISize(1, 1));
    EXPECT_EQ(levelSizes(one), std::vector<ISize>{ISize(1, 1)});
    // levelCount gives 0 for such sizes, but the pyramid still creates one level of a full tile,
    // so level(0) exists after construction.
    for (ISize s : {ISize(0, 100), ISize(-5, -5), ISize(0, 0)}) {
        DataPyramid p(ChannelType_UInt8, s);
        EXPECT_EQ(levelSizes(p), std::vector<ISize>{ISize(64, 64)}) << s.width << " x " << s.height;
    }

    // Without levels the getters must still answer: size 0 x 0, no channel, type 0, and smooth
    // reduction as the default.
    DataPyramid none;
    EXPECT_EQ(none.levelCount(), 0);
    EXPECT_EQ(none.size(), ISize(0, 0));
    EXPECT_EQ(none.channel(ChannelId_Alpha), nullptr);
    EXPECT_EQ(none.channelType(), 0);
    EXPECT_TRUE(none.smoothReduction());
}

TEST(PyramidGeometry, Formats)
{
    // The constructor without a channel set creates a single alpha channel.
    DataPyramid alpha(ChannelType_UInt16, ISize(100, 100));
    EXPECT_EQ(alpha.channelSet(), channelBit(ChannelId_Alpha));
    EXPECT_EQ(alpha.channelType(), ChannelType_UInt16);
    EXPECT_TRUE(alpha.smoothReduction());

    DataPalette::ptr_t pal(new DataPalette());
    DataPyramid indexed(pal, ISize(100, 100), ProfilePtr());
    EXPECT_EQ(indexed.channelSet(), channelBit(ChannelId_Indexed));
    // A palette switches smooth reduction off, since the mean of two palette indices is not a
    // colour between them.
    EXPECT_FALSE(indexed.smoothReduction());
    EXPECT_EQ(indexed.level(1).palette().get(), pal.get());

    // The empty entry is skipped, and the listed order is not kept: blue before red comes out as
    // red, blue in the levels' format.
    const PixelFormat f({ChannelId_Blue, ChannelId_None, ChannelId_Red}, ChannelType_Float);
    DataPyramid fromFormat(f, ISize(10, 10));
    EXPECT_EQ(fromFormat.channelSet(), channelBit(ChannelId_Red) | channelBit(ChannelId_Blue));
    for (int i = 0; i < fromFormat.levelCount(); ++i)
        EXPECT_EQ(fromFormat.level(i).channelCount(), 2);
    EXPECT_EQ(fromFormat.level(0).pixelFormat(), PixelFormat({ChannelId_Red, ChannelId_Blue}, ChannelType_Float));
    EXPECT_EQ(fromFormat.level(0).channelType(ChannelId_Green), 0);
    EXPECT_FALSE(fromFormat.level(0).hasChannel(ChannelId(17)));

    // The plane form shares the plane's channel objects in level 0; ids above
    // 17 are not taken.
    ProfilePtr prof(new CMM::cProfile());
    PixelPlane plane(channelBit(ChannelId_Gray) | channelBit(ChannelId_Alpha) | channelBit(20), ChannelType_UInt8,
                     ISize(70, 70), prof);
    DataPyramid fromPlane(plane);
    EXPECT_EQ(fromPlane.channelSet(), channelBit(ChannelId_Gray) | channelBit(ChannelId_Alpha));
    // Equal addresses mean that no samples were copied. A later write through the pyramid has to
    // detach this channel first.
    EXPECT_EQ(fromPlane.channel(ChannelId_Gray), plane.channel(ChannelId_Gray));
    EXPECT_EQ(fromPlane.profile().get(), prof.get());
    // An empty rectangle asks for the channel object without requesting an area; it must not be
    // answered with null.
    EXPECT_NE(fromPlane.level(1).channelIn(IRect(), ChannelId_Gray), nullptr);
}

TEST(PyramidGeometry, PlaneChannelOfAnotherSizeIsFittedToTheLevel)
{
    // A plane may hold a channel whose size differs from its own; level 0
    // gets a copy of the plane's size with the overlapping content.
    const Image8 a = noise(50, 40, 20);
    PixelPlane plane(channelBit(ChannelId_Red) | channelBit(ChannelId_Green), ChannelType_UInt8, ISize(100, 80));
    // A quarter of the plane's area. Everything else in the pyramid assumes one size per level, so
    // this channel cannot be shared as it is.
    DataChannel small(ISize(50, 40), ChannelType_UInt8);
    write(small, a);
    plane.setChannel(ChannelId_Green, small);
    DataPyramid p(plane);
    const DataChannel* g = p.channel(ChannelId_Green);
    ASSERT_EQ(g->size(), ISize(100, 80));
    // Pixels beyond the 50 x 40 overlap are expected to be zero in the fitted copy.
    Image8 expect(100, 80, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            expect.at(x, y) = a.at(x, y);
    EXPECT_EQ(read(*g), expect);
    EXPECT_EQ(readLevel(p, 1, ChannelId_Green), halve(expect));
    // The fitting concerns one channel. Red already has the plane's size and is still shared.
    EXPECT_EQ(p.channel(ChannelId_Red), plane.channel(ChannelId_Red));
}

// ---------------------------------------------------------------------------
// levelForScale

TEST(PyramidGeometry, LevelForScaleTable)
{
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(1000, 600));
    ASSERT_EQ(p.levelCount(), 5);
    struct Case {
        double scale;
        int level;
        double rewritten;
    };
    // Picks the coarsest level that is not enlarged and multiplies the scale by 2 per level: 0.3
    // gives level 1 at 0.6, since level 2 would need 1.2. A tiny excess is tolerated, so 0.2500004
    // still gives level 2. 0.01 stops at the last level, 4, with 0.16.
    const Case cases[] = {
        {1.0, 0, 1.0},      {0.5, 1, 1.0},    {0.3, 1, 0.6},       {0.01, 4, 0.16},
        {1.7, 0, 1.7},      {0.25, 2, 1.0},   {0.2500004, 2, 1.0000016}, {0.24, 2, 0.96},
        {0.0625, 4, 1.0},   {0.05, 4, 0.8},   {0.9999995, 0, 0.9999995}, {0.75, 0, 0.75},
    };
    for (const Case& c : cases) {
        // The argument is changed in place to the scale relative to the chosen level, hence a copy
        // for each row.
        double s = c.scale;
        EXPECT_EQ(p.levelForScale(s), c.level) << c.scale;
        EXPECT_NEAR(s, c.rewritten, 1e-9) << c.scale;
    }
    DataPyramid none;
    // With no levels the answer is 0 and the scale must come back untouched.
    double s = 0.3;
    EXPECT_EQ(none.levelForScale(s), 0);
    EXPECT_EQ(s, 0.3);
}

// ---------------------------------------------------------------------------
// Lazy computation

TEST(PyramidCompute, NothingIsComputedBeforeItIsRead)
{
    const Image8 red = noise(129, 64, 1), green = noise(129, 64, 2);
    DataPyramid p(makePlane({{ChannelId_Red, red}, {ChannelId_Green, green}}));
    ASSERT_EQ(p.levelCount(), 3);
    // The base holds the original data, so it keeps no per-tile valid bits; an empty list there
    // does not mean invalid.
    EXPECT_TRUE(p.level(0).validBits().empty());
    for (int l = 1; l < 3; ++l) {
        EXPECT_EQ(countValidTiles(p.level(l), ChannelId_Red), 0);
        EXPECT_TRUE(sameRegion(p.level(l).dirtyRegion(), regionOf({p.level(l).rect()})));
    }
    EXPECT_TRUE(sameRegion(p.changedRegion(), regionOf({IRect(0, 0, 129, 64)})));

    // One tile of level 1 computes that tile only, from the base level's
    // 128 x 64 block below it.
    const DataChannel* l1 = p.level(1).channelIn(IRect(0, 0, 10, 10), ChannelId_Red);
    ASSERT_NE(l1, nullptr);
    EXPECT_TRUE(p.level(1).isTileValid(0, ChannelId_Red));
    EXPECT_FALSE(p.level(1).isTileValid(1, ChannelId_Red));
    EXPECT_FALSE(p.level(1).isTileValid(0, ChannelId_Green));
    EXPECT_EQ(countValidTiles(p.level(2), ChannelId_Red), 0);
    // Reading removes the consumed block from the base's dirty region, leaving the last column,
    // and removes the finished tile from level 1's. Both regions ignore channels: green is still
    // uncomputed there, and the valid bits are what records it.
    EXPECT_TRUE(sameRegion(p.level(0).dirtyRegion(), regionOf({IRect(128, 0, 129, 64)})));
    EXPECT_TRUE(sameRegion(p.level(1).dirtyRegion(), regionOf({IRect(64, 0, 65, 32)})));

    // The whole of level 2 computes level 1 on the way, one channel only.
    EXPECT_EQ(readLevel(p, 2, ChannelId_Red), halve(halve(red)));
    EXPECT_EQ(countValidTiles(p.level(1), ChannelId_Red), 2);
    EXPECT_EQ(countValidTiles(p.level(2), ChannelId_Red), 1);
    EXPECT_EQ(countValidTiles(p.level(1), ChannelId_Green), 0);
    EXPECT_EQ(readLevel(p, 1, ChannelId_Red), halve(red));
    EXPECT_EQ(readLevel(p, 2, ChannelId_Green), halve(halve(green)));
    for (int l = 0; l < 3; ++l)
        EXPECT_TRUE(p.level(l).dirtyRegion().isEmpty()) << l;
}

TEST(PyramidCompute, LevelsMatchAnIndependentHalvingAtOddSizes)
{
    // The longer and the shorter side pass through odd values, 125 x 75 among them, so the
    // incomplete blocks at the right and lower edges are compared too.
    const Image8 gray = noise(1000, 600, 3);
    DataPyramid p(makePlane({{ChannelId_Gray, gray}}));
    Image8 expect = gray;
    for (int l = 1; l < p.levelCount(); ++l) {
        expect = halve(expect);
        EXPECT_EQ(readLevel(p, l, ChannelId_Gray), expect) << "level " << l;
    }
}

TEST(PyramidCompute, ConstantPlaneGivesUniformTilesOnEveryLevel)
{
    PixelPlane plane(channelBit(ChannelId_Alpha), ChannelType_UInt16, ISize(300, 200));
    // fillRect and tileValue take a pointer to one raw sample. The variable's type has to match
    // the channel type, here 16 bits.
    const uint16_t v = 4321;
    fillRect(*plane.channelForWrite(ChannelId_Alpha), plane.rect(), &v);
    DataPyramid p(plane);
    for (int l = 0; l < p.levelCount(); ++l) {
        const DataPyramidLevel& lv = p.level(l);
        const DataChannel* ch = lv.channelIn(lv.rect(), ChannelId_Alpha);
        for (int t = 0; t < ch->tileCount(); ++t) {
            // Averaging equal samples gives the same value. Each level must recognise that and
            // hold uniform tiles instead of full ones, partial edge tiles included.
            ASSERT_TRUE(ch->isTileUniform(t)) << "level " << l << " tile " << t;
            uint16_t got = 0;
            ch->tileValue(t, &got);
            EXPECT_EQ(got, v);
        }
    }
}

TEST(PyramidCompute, PaletteImagesPickSamplesInsteadOfBlending)
{
    DataPalette::ptr_t pal(new DataPalette());
    pal->count = 256;
    DataPyramid p(pal, ISize(128, 128), ProfilePtr());
    // Each 2 x 2 block holds two samples of 0 and two of 255, so a blended result would lie near
    // 127 and fail the check below.
    const Image8 checker = pattern(128, 128, [](int x, int y) { return uint8_t(((x + y) & 1) ? 255 : 0); });
    write(*p.channelForWrite(ChannelId_Indexed), checker);
    const Image8 l1 = readLevel(p, 1, ChannelId_Indexed);
    for (uint8_t v : l1.px)
        ASSERT_TRUE(v == 0 || v == 255) << int(v);
}

TEST(PyramidCompute, CoarserLevelChannelSharedWithAPlaneIsNotWritten)
{
    const Image8 a = noise(256, 256, 4);
    DataPyramid p(makePlane({{ChannelId_Gray, a}}));
    // Building the plane computes level 1 in full first, then takes its channel without copying.
    PixelPlane snapshot(p.level(1)); // shares level 1's computed channel
    EXPECT_EQ(snapshot.channel(ChannelId_Gray), p.level(1).channelIn(IRect(), ChannelId_Gray));
    EXPECT_EQ(read(*snapshot.channel(ChannelId_Gray)), halve(a));
    EXPECT_EQ(snapshot.size(), ISize(128, 128));
    EXPECT_EQ(snapshot.channelCount(), 1);
    EXPECT_EQ(snapshot.commonType(), ChannelType_UInt8);

    const Image8 b = noise(256, 256, 5);
    // channelForWrite marks the derived levels out of date. The next read of level 1 must write
    // into a fresh channel, as the snapshot still holds the old one.
    write(*p.channelForWrite(ChannelId_Gray), b);
    EXPECT_EQ(readLevel(p, 1, ChannelId_Gray), halve(b));
    EXPECT_EQ(read(*snapshot.channel(ChannelId_Gray)), halve(a));

    // A plane made from the whole pyramid takes level 0, one made from a level takes that level.
    PixelPlane whole(p);
    EXPECT_EQ(read(*whole.channel(ChannelId_Gray)), b);
    PixelPlane assigned;
    assigned = p.level(2);
    EXPECT_EQ(read(*assigned.channel(ChannelId_Gray)), halve(halve(b)));
    // Assigning a pyramid without levels must release the old channels and the size as well.
    assigned = DataPyramid();
    EXPECT_EQ(assigned.channelCount(), 0);
    EXPECT_EQ(assigned.size(), ISize(0, 0));
}

// ---------------------------------------------------------------------------
// Invalidation

TEST(PyramidInvalidate, SpreadsToTheTouchedTilesOnly)
{
    const Image8 a = noise(256, 256, 6);
    DataPyramid p(makePlane({{ChannelId_Gray, a}}));
    // Everything is computed and announced first, so what shows up afterwards comes from the calls
    // under test alone.
    for (int l = 1; l < p.levelCount(); ++l)
        readLevel(p, l, ChannelId_Gray);
    p.emitUpdated();
    ASSERT_TRUE(p.changedRegion().isEmpty());

    p.level(0).invalidate(IRect(70, 10, 80, 20));
    // (70, 10, 80, 20) is widened to the 64 x 64 tile around it, both for the announcement and for
    // the base's dirty region.
    EXPECT_TRUE(sameRegion(p.changedRegion(), regionOf({IRect(64, 0, 128, 64)})));
    EXPECT_TRUE(sameRegion(p.level(0).dirtyRegion(), regionOf({IRect(64, 0, 128, 64)})));
    // Level 1: (32, 0, 64, 32) aligned to tile 0; level 2 likewise.
    EXPECT_FALSE(p.level(1).isTileValid(0, ChannelId_Gray));
    EXPECT_TRUE(p.level(1).isTileValid(1, ChannelId_Gray));
    EXPECT_TRUE(p.level(1).isTileValid(2, ChannelId_Gray));
    EXPECT_FALSE(p.level(2).isTileValid(0, ChannelId_Gray));
    EXPECT_TRUE(sameRegion(p.level(1).dirtyRegion(), regionOf({IRect(0, 0, 64, 64)})));

    // A rectangle inside the base level's dirty region: announced again, the
    // derived levels as they were.
    p.emitUpdated();
    // Nothing was read since the last call, so the base is still dirty here and the derived tiles
    // are already invalid. The changed region must fill again all the same, or a listener would
    // miss the second change.
    p.level(0).invalidate(IRect(100, 30, 101, 31));
    EXPECT_TRUE(sameRegion(p.changedRegion(), regionOf({IRect(64, 0, 128, 64)})));
    EXPECT_TRUE(sameRegion(p.level(1).dirtyRegion(), regionOf({IRect(0, 0, 64, 64)})));
    EXPECT_TRUE(p.level(1).isTileValid(1, ChannelId_Gray));

    // Empty and outside rectangles change nothing.
    p.emitUpdated();
    // The first rectangle has no width, the second starts beyond the 256 x 256 level.
    p.level(0).invalidate(IRect(5, 5, 5, 50));
    p.level(0).invalidate(IRect(300, 300, 400, 400));
    EXPECT_TRUE(p.changedRegion().isEmpty());
}

TEST(PyramidInvalidate, WrittenDataReachesEveryLevel)
{
    const Image8 a = noise(300, 170, 7);
    DataPyramid p(makePlane({{ChannelId_Gray, a}}));
    for (int l = 1; l < p.levelCount(); ++l)
        readLevel(p, l, ChannelId_Gray);
    p.emitUpdated();

    // Write through the base level's channel for a rectangle, then read all.
    Image8 b = a;
    const IRect r(100, 40, 140, 90);
    const uint8_t v = 17;
    // The form with a rectangle limits the invalidation to the tiles it touches. The write itself
    // must stay within that rectangle, or derived levels would keep old samples.
    fillRect(*p.level(0).channelForWrite(r, ChannelId_Gray), r, &v);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            b.at(x, y) = v;
    // From 100 to 140 across and 40 to 90 down, the rectangle reaches two tiles in each direction:
    // 64 to 192 and 0 to 128.
    EXPECT_TRUE(sameRegion(p.changedRegion(), regionOf({IRect(64, 0, 192, 128)})));
    Image8 expect = b;
    for (int l = 1; l < p.levelCount(); ++l) {
        expect = halve(expect);
        EXPECT_EQ(readLevel(p, l, ChannelId_Gray), expect) << "level " << l;
    }
}

TEST(PyramidInvalidate, ChannelForWriteDetachesASharedBaseChannel)
{
    const Image8 a = noise(100, 100, 8);
    PixelPlane plane = makePlane({{ChannelId_Gray, a}});
    DataPyramid p(plane);
    // The channel still belongs to the plane too, so the pyramid has to take its own copy before
    // handing out a writable pointer.
    DataChannel* w = p.channelForWrite(ChannelId_Gray);
    EXPECT_NE(w, plane.channel(ChannelId_Gray));
    const uint8_t v = 1;
    fillRect(*w, IRect(0, 0, 10, 10), &v);
    EXPECT_EQ(read(*plane.channel(ChannelId_Gray)), a);
    EXPECT_EQ(p.channelForWrite(ChannelId_Gray), w); // private now: no second copy
    EXPECT_EQ(p.channel(ChannelId_Gray), w);
    EXPECT_EQ(p.channel(ChannelId(17)), nullptr);
}

// ---------------------------------------------------------------------------
// Base level

TEST(PyramidBase, SetBaseLevelWithComputeKeepsTheOldDataValid)
{
    const Image8 a = noise(256, 256, 9);
    DataPyramid p(makePlane({{ChannelId_Red, a}, {ChannelId_Blue, noise(256, 256, 10)}}));
    p.emitUpdated();
    // With true, level 2 is computed from the old base before the switch. Level 0 then becomes a
    // derived level whose tiles count as valid, so the full-size data are not replaced by an
    // enlargement.
    p.setBaseLevel(2, true);
    EXPECT_EQ(p.baseLevel(), 2);
    EXPECT_TRUE(p.level(2).validBits().empty());
    // 256 x 256 pixels make 4 x 4 tiles, each with the bits of both channels.
    const std::vector<int32_t> expectBits(16, int32_t(channelBit(ChannelId_Red) | channelBit(ChannelId_Blue)));
    EXPECT_EQ(p.level(0).validBits(), expectBits);
    EXPECT_TRUE(sameRegion(p.changedRegion(), regionOf({IRect(0, 0, 256, 256)})));
    EXPECT_EQ(readLevel(p, 0, ChannelId_Red), a);
    EXPECT_EQ(readLevel(p, 2, ChannelId_Red), halve(halve(a)));
    EXPECT_EQ(p.baseSize(), ISize(64, 64));

    // Same level again: nothing. Out of range: nothing.
    p.emitUpdated();
    // The levels run from 0 to 2, so 7 and -1 are out of range. None of the three calls may move
    // the base or announce a change.
    p.setBaseLevel(2, false);
    p.setBaseLevel(7, false);
    p.setBaseLevel(-1, true);
    EXPECT_EQ(p.baseLevel(), 2);
    EXPECT_TRUE(p.changedRegion().isEmpty());
}

TEST(PyramidBase, FinerLevelsAreNearestNeighbourEnlargements)
{
    // Odd level sizes below the base level: 250 x 150, 125 x 75, 63 x 38.
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(250, 150));
    ASSERT_EQ(p.levelCount(), 3);
    // With false nothing is computed beforehand, and the other levels start without valid tiles.
    p.setBaseLevel(2, false);
    for (int l = 0; l < p.levelCount(); ++l) {
        if (l != 2) {
            EXPECT_EQ(countValidTiles(p.level(l), ChannelId_Gray), 0);
        }
    }
    const Image8 small = noise(63, 38, 11);
    // Writing now goes to level 2, so the image has that level's 63 x 38 pixels.
    write(*p.channelForWrite(ChannelId_Gray), small);

    const Image8 l0 = readLevel(p, 0, ChannelId_Gray);
    ASSERT_EQ(l0.w, 250);
    // Each base pixel fills a 4 x 4 block. The last column gives 249 / 4 = 62 and the last row 149
    // / 4 = 37, both within the small image.
    for (int y = 0; y < l0.h; ++y)
        for (int x = 0; x < l0.w; ++x)
            ASSERT_EQ(l0.at(x, y), small.at(x / 4, y / 4)) << x << ", " << y;
    const Image8 l1 = readLevel(p, 1, ChannelId_Gray);
    for (int y = 0; y < l1.h; ++y)
        for (int x = 0; x < l1.w; ++x)
            ASSERT_EQ(l1.at(x, y), small.at(x / 2, y / 2)) << x << ", " << y;

    // Full-size data arrive: base level 0 again, fresh share, every level
    // follows the new data.
    p.setBaseLevel(0, false);
    const Image8 full = noise(250, 150, 12);
    PixelPlane plane = makePlane({{ChannelId_Gray, full}});
    // The region names what changed. Going back to base 0 left tiles enlarged from the preview, so
    // it covers the whole image to have all of them replaced.
    p.shareChannelsFrom(plane, regionOf({IRect(0, 0, 250, 150)}));
    EXPECT_EQ(readLevel(p, 0, ChannelId_Gray), full);
    EXPECT_EQ(readLevel(p, 1, ChannelId_Gray), halve(full));
    EXPECT_EQ(readLevel(p, 2, ChannelId_Gray), halve(halve(full)));
}

TEST(PyramidBase, AssignPlaneAfterAPreviewLeavesNoStalePreviewLevel)
{
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(256, 256));
    p.setBaseLevel(2, false);
    write(*p.channelForWrite(ChannelId_Gray), noise(64, 64, 13));
    // Makes level 1 valid with enlarged preview data. If assignPlane left those tiles valid, the
    // check of level 1 below would get the preview.
    readLevel(p, 1, ChannelId_Gray); // the preview at half size

    const Image8 full = noise(256, 256, 14);
    p.assignPlane(makePlane({{ChannelId_Gray, full}}));
    // Assigning a plane moves the base back to level 0 without a separate setBaseLevel call.
    EXPECT_EQ(p.baseLevel(), 0);
    EXPECT_EQ(readLevel(p, 1, ChannelId_Gray), halve(full));
    EXPECT_EQ(readLevel(p, 2, ChannelId_Gray), halve(halve(full)));
    EXPECT_EQ(readLevel(p, 0, ChannelId_Gray), full);
}

// ---------------------------------------------------------------------------
// Copy and swap

TEST(PyramidCopy, CopySharesTilesAndKeepsTheBookkeeping)
{
    const Image8 a = noise(200, 130, 15);
    DataPyramid p(makePlane({{ChannelId_Gray, a}}));
    readLevel(p, 1, ChannelId_Gray);
    p.emitUpdated();
    // Moves the base before copying, so that the copy has more than default bookkeeping to carry
    // over.
    p.setBaseLevel(1, true);

    DataPyramid c(p);
    EXPECT_EQ(c.baseLevel(), 1);
    EXPECT_EQ(c.levelCount(), p.levelCount());
    for (int l = 0; l < p.levelCount(); ++l) {
        EXPECT_EQ(c.level(l).validBits(), p.level(l).validBits());
        EXPECT_TRUE(sameRegion(c.level(l).dirtyRegion(), p.level(l).dirtyRegion()));
        EXPECT_EQ(c.level(l).owner(), &c);
    }
    EXPECT_TRUE(sameRegion(c.changedRegion(), regionOf({IRect(0, 0, 200, 130)})));
    const DataChannel* pc = p.level(1).channelIn(IRect(), ChannelId_Gray);
    const DataChannel* cc = c.level(1).channelIn(IRect(), ChannelId_Gray);
    // The channel objects differ while the first tile is the same object: a copy duplicates the
    // tile references and leaves the samples shared until one side writes.
    EXPECT_NE(pc, cc);
    EXPECT_EQ(pc->tileAt(0), cc->tileAt(0));

    const uint8_t v = 99;
    // Level 1 is 100 x 65, so this overwrites the copy's whole base. The source must keep its
    // tiles.
    fillRect(*c.channelForWrite(ChannelId_Gray), IRect(0, 0, 100, 65), &v);
    EXPECT_EQ(readLevel(p, 1, ChannelId_Gray), halve(a));
}

TEST(PyramidCopy, SwapWithAnEmptyPyramid)
{
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(100, 100));
    DataPyramid empty;
    QSignalSpy sp(&p, &DataPyramid::Recreated);
    QSignalSpy se(&empty, &DataPyramid::Recreated);
    RectRegion seenByP;
    // The slot reads the region during the signal, because it is already cleared when swap
    // returns, as the last two checks show.
    QObject::connect(&p, &DataPyramid::Recreated, [&](int) { seenByP = p.changedRegion(); });
    // Starts with an unrelated rectangle, which the slot has to replace.
    RectRegion seenByEmpty = regionOf({IRect(1, 1, 2, 2)});
    QObject::connect(&empty, &DataPyramid::Recreated, [&](int) { seenByEmpty = empty.changedRegion(); });

    p.swap(empty);
    EXPECT_EQ(p.levelCount(), 0);
    EXPECT_EQ(empty.levelCount(), 2);
    EXPECT_EQ(empty.level(0).owner(), &empty);
    ASSERT_EQ(sp.count(), 1);
    ASSERT_EQ(se.count(), 1);
    // Both sides report the swap under one common number, and that number is not 0.
    EXPECT_EQ(sp.at(0).at(0).toInt(), se.at(0).at(0).toInt());
    EXPECT_NE(sp.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(seenByP.isEmpty());
    EXPECT_TRUE(sameRegion(seenByEmpty, regionOf({IRect(0, 0, 100, 100)})));
    EXPECT_TRUE(p.changedRegion().isEmpty());
    EXPECT_TRUE(empty.changedRegion().isEmpty());
}

TEST(PyramidCopy, SwapExchangesPaletteProfileAndSmoothing)
{
    DataPalette::ptr_t pal(new DataPalette());
    ProfilePtr prof(new CMM::cProfile());
    // The two differ in size, level count, format and base level, so a property left behind by
    // swap shows up in the checks.
    DataPyramid indexed(pal, ISize(80, 80), prof);
    DataPyramid rgb(channelBit(ChannelId_Red), ChannelType_UInt8, ISize(300, 10));
    rgb.setBaseLevel(1, false);
    indexed.swap(rgb);
    EXPECT_EQ(rgb.palette().get(), pal.get());
    EXPECT_EQ(rgb.profile().get(), prof.get());
    EXPECT_FALSE(rgb.smoothReduction());
    // The base level moves along with the levels; otherwise it would describe the wrong data after
    // the swap.
    EXPECT_EQ(rgb.baseLevel(), 0);
    EXPECT_EQ(indexed.baseLevel(), 1);
    EXPECT_TRUE(indexed.smoothReduction());
    EXPECT_FALSE(indexed.palette());
    EXPECT_EQ(indexed.size(), ISize(300, 10));
}

// ---------------------------------------------------------------------------
// Transaction numbers

TEST(PyramidTransactions, NeverZero)
{
    // The successor is n + 1 with 0 left out, so -1 is followed by 1. The largest int wraps to the
    // smallest without passing 0.
    EXPECT_EQ(DataPyramid::transactionAfter(-1), 1);
    EXPECT_EQ(DataPyramid::transactionAfter(0), 1);
    EXPECT_EQ(DataPyramid::transactionAfter(41), 42);
    EXPECT_EQ(DataPyramid::transactionAfter(INT_MAX), INT_MIN);
    EXPECT_EQ(DataPyramid::transactionAfter(-2), -1);

    // The counter is shared by all pyramids, so the test sets it before relying on exact numbers.
    DataPyramid::setTransactionCounter(-3);
    EXPECT_EQ(DataPyramid::nextTransaction(), -2);
    EXPECT_EQ(DataPyramid::nextTransaction(), -1);
    EXPECT_EQ(DataPyramid::nextTransaction(), 1);
    EXPECT_EQ(DataPyramid::nextTransaction(), 2);

    // Emissions draw from the same counter.
    DataPyramid::setTransactionCounter(-1);
    // Constructed after the counter was set; since the signal carries 1, construction itself draws
    // no number.
    DataPyramid p(ChannelType_UInt8, ISize(10, 10));
    QSignalSpy spy(&p, &DataPyramid::Updated);
    p.emitUpdated();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

// ---------------------------------------------------------------------------
// Refused formats end the process

TEST(PyramidDeathTest, RefusedFormats)
{
    // In this style the child process runs the test binary again from the start instead of
    // continuing a fork, which is safer once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataPalette::ptr_t pal(new DataPalette());

    // The expected texts end with a line break, so a message that merely begins with the same
    // number does not match. Id 17 is refused in a plane, whereas higher ids are skipped.
    EXPECT_DEATH(
        {
            PixelPlane plane(channelBit(ChannelId_Gray) | channelBit(ChannelId_VMask), ChannelType_UInt8,
                             ISize(10, 10));
            DataPyramid p(plane);
        },
        "Unsupported ChannelId: 17\n");
    // One pyramid has one sample type. The format mixes 8 and 16 bits, so no common type exists
    // and the message shows -1.
    EXPECT_DEATH(
        {
            PixelFormat f({ChannelId_Red, ChannelId_Green}, ChannelType_UInt8);
            f.append(ChannelId_Blue, ChannelType_UInt16);
            DataPyramid p(f, ISize(10, 10));
        },
        "Expected ChannelType: -1\n");
    EXPECT_DEATH(
        {
            PixelPlane plane(channelBit(ChannelId_Indexed), ChannelType_UInt16, ISize(10, 10));
            plane.setPalette(pal);
            DataPyramid p(plane);
        },
        "Palette supported only 8bit channel type\n");
    EXPECT_DEATH(
        {
            PixelPlane plane(channelBit(ChannelId_Indexed), ChannelType_UInt8, ISize(10, 10));
            DataPyramid p(plane);
        },
        "For indexed mode, palette must be defined\n");
    // A palette is accepted with the indexed channel; red, id 2, cannot be combined with it.
    EXPECT_DEATH(
        {
            PixelPlane plane(channelBit(ChannelId_Red), ChannelType_UInt8, ISize(10, 10));
            plane.setPalette(pal);
            DataPyramid p(plane);
        },
        "Unsupported ChannelId: 2 with palette\n");
    EXPECT_DEATH({ DataPyramid p(PixelFormat({ChannelId_Gray}, ChannelType(3)), ISize(10, 10)); },
                 "Unsupported ChannelType: 3\n");
    // Given directly as a channel set, bit 20 ends the process, while the constructor from a plane
    // leaves it out silently.
    EXPECT_DEATH({ DataPyramid p(channelBit(ChannelId_Gray) | channelBit(20), ChannelType_UInt8, ISize(8, 8)); },
                 "Unsupported ChannelId: 20\n");
}
