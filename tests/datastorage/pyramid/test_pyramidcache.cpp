/*
 * Checks the pyramid cache: how its chain of levels is built, how a change to level 0 spreads as
 * dirty areas to the coarser levels, and how copies, swaps and moves carry the chain along. A new
 * cache starts out wholly dirty, so the tests that mark areas first call ResetDirty and then
 * compare the records that result. Expected areas come from a slow model that works pixel by pixel
 * and shares no region arithmetic with the cache. Red, Green and Blue share one dirty region and
 * one grid step, while Alpha and Mask have their own, which is why the tests treat them as
 * separate groups.
 */
#include "datastorage/pyramid/PyramidCache.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "datastorage/base/channel/ChannelOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using GPU::PyramidCache;

namespace {

// The colour group: marking these three bits fills a single shared region, read back with
// colorRegion().
constexpr std::uint32_t RGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t A = channelBit(ChannelId_Alpha);
constexpr std::uint32_t M = channelBit(ChannelId_Mask);
constexpr std::uint32_t RGBA = RGB | A;

// A set of pixels of one level, as flags row by row: the model the dirty
// regions are compared with.
struct PixelSet {
    int w = 0, h = 0;
    std::vector<char> on;
    // The sides are widened to size_t before multiplying, so the product is not formed in int.
    PixelSet(int w_, int h_) : w(w_), h(h_), on(size_t(w_) * size_t(h_), 0) {}
    // Right and bottom are exclusive. The loops clip to the level, so a rect that is empty or lies
    // wholly outside adds nothing, and adding a pixel twice leaves it at 1.
    void add(const IRect& r)
    {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, w); ++x)
                on[size_t(y) * size_t(w) + size_t(x)] = 1;
    }
    bool operator==(const PixelSet& o) const { return w == o.w && h == o.h && on == o.on; }
};

// The region's pixels; fails when its rects overlap or leave the level.
PixelSet pixelsOf(const RectRegion& region, const ISize& size)
{
    PixelSet s(size.width, size.height);
    // Overlap shows as a difference between two counts: the summed areas count a shared pixel
    // twice, the flags once. Two 10x10 rects sharing a 5x10 strip give an area of 200 but only 150
    // set flags.
    long area = 0;
    for (const IRect& r : region) {
        EXPECT_FALSE(r.isEmpty());
        EXPECT_TRUE(IRect(0, 0, size.width, size.height).contains(r)) << r.left << "," << r.top;
        area += long(r.width()) * r.height();
        s.add(r);
    }
    long set = 0;
    for (char c : s.on)
        set += c;
    EXPECT_EQ(area, set) << "rects of a region overlap";
    return s;
}

// What a level-0 change makes dirty on level k, told pixel by pixel: the
// change is widened to whole 64-pixel tiles and clipped to level 0; a pixel of
// level k is dirty when the block of level-0 pixels it stands for meets it.
PixelSet expectedOnLevel(const std::vector<IRect>& changes, const ISize& base, int k, const ISize& levelSize)
{
    // Flags for level 0 at full size. Rects are widened first and clipped afterwards by add(), and
    // that order matters: a rect just past the right edge can still reach back into the image
    // through its tile.
    PixelSet tiles(base.width, base.height);
    for (const IRect& r : changes) {
        // Must come before the widening: an empty rect such as 10,10,10,10 would otherwise grow
        // into the full tile 0,0,64,64.
        if (r.isEmpty())
            continue;
        // Rounds towards minus infinity. Integer division truncates towards zero, so negative
        // values need their own branch: -70 gives -((70 + 63) / 64) * 64 = -128, where plain
        // division would give -64.
        auto down = [](int v) { return v >= 0 ? v / 64 * 64 : -((-v + 63) / 64) * 64; };
        // Rounding up is rounding down mirrored about zero: 130 becomes -down(-130) = 192, and -10
        // becomes 0.
        auto up = [&](int v) { return -down(-v); };
        tiles.add(IRect(down(r.left), down(r.top), up(r.right), up(r.bottom)));
    }
    PixelSet s(levelSize.width, levelSize.height);
    // One pixel of level k stands for a block of f by f pixels of level 0.
    const int f = 1 << k;
    for (int y = 0; y < levelSize.height; ++y)
        for (int x = 0; x < levelSize.width; ++x) {
            bool hit = false;
            // Level sizes are rounded up, so the last block may hang over the edge and has to be
            // cut. With a base 300 wide, level 3 is 38 wide and its last column stands for 296 to
            // 303, of which 296 to 299 exist.
            for (int yy = y * f; yy < std::min((y + 1) * f, base.height) && !hit; ++yy)
                for (int xx = x * f; xx < std::min((x + 1) * f, base.width) && !hit; ++xx)
                    hit = tiles.on[size_t(yy) * size_t(base.width) + size_t(xx)] != 0;
            s.on[size_t(y) * size_t(levelSize.width) + size_t(x)] = hit;
        }
    return s;
}

// Stricter than covering the level: a region that fills it with several rects fails, so this also
// checks that marking everything leaves one single rect.
bool wholeLevel(const RectRegion& r, const ISize& s)
{
    return r.count() == 1 && r.at(0) == IRect(0, 0, s.width, s.height);
}

// Reads one pixel by asking whether a 1x1 rect is uniform, which it must be, and taking the value
// reported. The result is a byte, so this suits UInt8 channels.
std::uint8_t sampleAt(const PixelPlane& plane, ChannelId id, int x, int y)
{
    std::uint8_t v = 0;
    EXPECT_TRUE(plane.channel(id)->isUniform(IRect(x, y, x + 1, y + 1), &v));
    return v;
}

} // namespace

// ---- Building the chain ----------------------------------------------------------

TEST(PyramidCache, BuildsLevelsHalvingUpwardAndCutByTheLimit)
{
    struct Case {
        ISize size;
        int limit;
        std::vector<ISize> levels;
    };
    // Sides are halved rounding up, and another level follows while the larger side is above the
    // limit, or above 64 when the limit is lower. So 125x75 still gives 63x38, and 63 ends the
    // chain. With limit 512, 1000 gives 500 and stops there, so the last level may itself lie
    // under the limit. A size without area is replaced by 64x64.
    const Case cases[] = {
        {{0, 0}, -1, {{64, 64}}},
        {{-5, 100}, 512, {{64, 64}}},
        {{1000, 600}, -1, {{1000, 600}, {500, 300}, {250, 150}, {125, 75}, {63, 38}}},
        // The nodes' limit: levels are dropped where they would fall below it.
        {{1000, 600}, 512, {{1000, 600}, {500, 300}}},
        // Up to 64 means no cut.
        {{1000, 600}, 64, {{1000, 600}, {500, 300}, {250, 150}, {125, 75}, {63, 38}}},
        {{65, 1}, -1, {{65, 1}, {33, 1}}},
        {{4096, 10}, -1, {{4096, 10}, {2048, 5}, {1024, 3}, {512, 2}, {256, 1}, {128, 1}, {64, 1}}},
        {{4096, 10}, 256, {{4096, 10}, {2048, 5}, {1024, 3}, {512, 2}, {256, 1}}},
        // A limit above the size leaves level 0 alone.
        {{300, 200}, 2000, {{300, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " limit " +
                     std::to_string(c.limit));
        // User0 is in the planes but has no dirty region, so the planes' channel mask and the
        // dirty mask are expected to differ by this bit.
        const PyramidCache cache(PixelFormat(RGBA | channelBit(ChannelId_User0), ChannelType_UInt8), c.size,
                                 nullptr, c.limit);
        EXPECT_EQ(cache.GetLimit(), c.limit);
        // Has to stop the test on failure, because the loop below indexes the expected sizes by
        // level.
        ASSERT_EQ(cache.GetLevelCount(), int(c.levels.size()));
        for (int i = 0; i < cache.GetLevelCount(); ++i) {
            const PyramidCache::Level& l = cache.GetLevel(i);
            EXPECT_EQ(l.owner, &cache);
            EXPECT_EQ(l.index, i);
            EXPECT_EQ(l.plane.size(), c.levels[size_t(i)]) << "level " << i;
            EXPECT_EQ(l.plane.channelMask(), RGBA | channelBit(ChannelId_User0));
            // Wholly dirty for the channels that have a dirty region.
            EXPECT_EQ(l.dirty.mask(), RGBA);
            EXPECT_TRUE(wholeLevel(l.dirty.colorRegion(), l.plane.size()));
            EXPECT_TRUE(wholeLevel(l.dirty.region(ChannelId_Alpha), l.plane.size()));
            EXPECT_TRUE(l.dirty.region(ChannelId_Mask).isEmpty());
            for (int s : l.steps) {
                EXPECT_EQ(s, 64);
            }
        }
    }
}

TEST(PyramidCache, MaskConstructorAndEmptyCache)
{
    // This constructor takes a channel mask and one type in place of a PixelFormat. The sizes run
    // 200x100, 100x50, 50x25, hence three levels.
    const PyramidCache byMask(RGB | M, ChannelType_Float, ISize(200, 100), nullptr, -1);
    ASSERT_EQ(byMask.GetLevelCount(), 3);
    EXPECT_EQ(byMask.GetLevel(2).plane.channelMask(), RGB | M);
    EXPECT_EQ(byMask.GetLevel(2).plane.channelType(ChannelId_Mask), ChannelType_Float);

    PyramidCache empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetLimit(), -1);
    EXPECT_FALSE(empty.GetProfile());
    // The zoom is passed by reference and normally rewritten. Without levels it has to come back
    // unchanged, with level 0 as the answer.
    double z = 0.3;
    EXPECT_EQ(empty.LevelForZoom(z), 0);
    EXPECT_EQ(z, 0.3);
    // Nothing to mark on a cache without levels.
    empty.Invalidate(IRect(0, 0, 10, 10), RGB);
    empty.MarkAllDirty(RGB);
    // The profile is not remembered for a later build: without levels the cache still reports none
    // afterwards.
    empty.SetProfile(CMM::CreateSRGBProfile());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.GetProfile());
}

TEST(PyramidCache, RebuildReinitialisesEveryLevel)
{
    PyramidCache cache(RGBA, ChannelType_UInt8, ISize(1000, 600), nullptr, -1);
    const std::uint8_t v = 77;
    // Leaves behind what a rebuild must wipe out: non-zero pixels, clean dirty records and a
    // raised grid step.
    fillRect(*cache.GetLevel(0).plane.channelForWrite(ChannelId_Red), IRect(0, 0, 1000, 600), &v);
    cache.ResetDirty();
    cache.GetLevel(1).steps[0] = 512;

    // Size, channels and type all change at once. 300x200 goes through 150x100 and 75x50 to 38x25,
    // so the chain also shrinks from five levels to four.
    cache.Build(ISize(300, 200), PixelFormat(RGB, ChannelType_UInt16), nullptr, -1);
    ASSERT_EQ(cache.GetLevelCount(), 4);
    EXPECT_EQ(cache.GetLevel(0).plane.channelType(ChannelId_Red), ChannelType_UInt16);
    EXPECT_FALSE(cache.GetLevel(0).plane.hasChannel(ChannelId_Alpha));
    EXPECT_EQ(cache.GetLevel(1).steps[0], 64);
    for (int i = 0; i < cache.GetLevelCount(); ++i) {
        EXPECT_EQ(cache.GetLevel(i).dirty.mask(), RGB);
        EXPECT_EQ(cache.GetLevel(i).owner, &cache);
    }
    // Starts at 1 so that the check for 0 below proves the value was written by isUniform.
    std::uint16_t zero = 1;
    EXPECT_TRUE(cache.GetLevel(0).plane.channel(ChannelId_Red)->isUniform(&zero));
    EXPECT_EQ(zero, 0);
}

// ---- Zoom ----------------------------------------------------------------------

TEST(PyramidCache, LevelForZoomTakesTheCoarsestLevelStillSharpEnough)
{
    const PyramidCache cache(RGB, ChannelType_UInt8, ISize(1000, 600), nullptr, -1); // 5 levels
    struct Case {
        double zoom;
        int level;
        double rest;
    };
    // The level is the largest k for which zoom * 2^k does not exceed 1, held between 0 and the
    // last level; the rest is that product. A zoom of 0.3 gives 0.6 on level 1, as level 2 would
    // need enlarging by 1.2. For 0.001 the chain ends at level 4, leaving 0.001 * 16 = 0.016, and
    // above 1 level 0 is enlarged.
    const Case cases[] = {
        {0.3, 1, 0.6},           {0.25, 2, 1.0},       {1.5, 0, 1.5},       {1.0, 0, 1.0},
        {0.5, 1, 1.0},           {0.4999, 1, 0.9998},  {0.5 - 5e-7, 1, 1.0 - 1e-6},
        {0.0625, 4, 1.0},        {0.001, 4, 0.016},    {0.99, 0, 0.99},
    };
    for (const Case& c : cases) {
        // A copy, because the call replaces the zoom with the scale still to be applied to the
        // chosen level.
        double z = c.zoom;
        EXPECT_EQ(cache.LevelForZoom(z), c.level) << c.zoom;
        EXPECT_NEAR(z, c.rest, 1e-12) << c.zoom;
    }
}

// ---- Marking areas -------------------------------------------------------------

TEST(PyramidCache, InvalidateMarksTheTileAlignedRectOnEveryLevel)
{
    PyramidCache cache(RGBA | M, ChannelType_UInt8, ISize(1000, 600), nullptr, -1);
    // Without this the whole level would already be dirty and the small rect would not show.
    cache.ResetDirty();
    cache.Invalidate(IRect(10, 10, 20, 20), RGB);
    // The change is aligned to 64 on level 0 only and then halved per level. The coarser rects are
    // not widened to 64 again, so level 4 gets 4x4.
    const IRect expected[] = {{0, 0, 64, 64}, {0, 0, 32, 32}, {0, 0, 16, 16}, {0, 0, 8, 8}, {0, 0, 4, 4}};
    for (int i = 0; i < cache.GetLevelCount(); ++i) {
        const PyramidCache::Level& l = cache.GetLevel(i);
        EXPECT_EQ(l.dirty.mask(), RGB);
        ASSERT_EQ(l.dirty.colorRegion().count(), 1);
        EXPECT_EQ(l.dirty.colorRegion().at(0), expected[i]) << "level " << i;
        EXPECT_TRUE(l.dirty.region(ChannelId_Alpha).isEmpty());
    }
}

// Each case: changes given to the cache one way, compared level by level with
// the pixel model, for every channel group.
TEST(PyramidCache, MarkedAreasMatchThePixelModel)
{
    const ISize base(300, 200); // levels 300x200, 150x100, 75x50, 38x25
    struct Case {
        const char* name;
        std::vector<IRect> colour; // for RGB
        std::vector<IRect> mask;   // for channel 14
    };
    // Widening comes before clipping, which decides the edge cases. The rect from -100 to -10
    // widens to -128 to 0 and misses the image, but the one starting at x = 300 widens to 256 to
    // 448 and so dirties columns 256 to 299. The rect straddling the origin becomes
    // -128,-64,64,192 and is cut to 0,0,64,192.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"corner tile", {{10, 10, 20, 20}}, {}},
        {"over the right and bottom edges", {{250, 150, 400, 260}}, {{299, 199, 301, 201}}},
        {"wholly outside", {{-100, -100, -10, -10}, {300, 0, 400, 50}}, {}},
        {"straddling the origin", {{-70, -5, 3, 130}}, {{-1, -1, 1, 1}}},
        {"odd edges", {{63, 63, 65, 65}, {127, 0, 129, 1}, {190, 70, 193, 140}}, {{0, 0, 300, 200}}},
        {"mask only", {}, {{64, 64, 65, 65}, {200, 10, 210, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three ways of giving the same changes.
        PyramidCache byRect(RGBA | M, ChannelType_UInt8, base, nullptr, -1);
        // The copies are taken while everything is still dirty, so each of the three caches needs
        // its own reset below.
        PyramidCache byRegion = byRect;
        PyramidCache byRecord = byRect;
        byRect.ResetDirty();
        byRegion.ResetDirty();
        byRecord.ResetDirty();

        // The same changes are gathered here and handed over in one call, while byRect gets them
        // one at a time. Merging before or after the tile alignment must not alter the area.
        RectRegion colour, mask;
        ChannelRegions record;
        for (const IRect& r : c.colour) {
            byRect.Invalidate(r, RGB);
            colour.add(r);
            record.add(RGB, r);
        }
        for (const IRect& r : c.mask) {
            byRect.Invalidate(r, M);
            mask.add(r);
            record.add(M, r);
        }
        byRegion.InvalidateRegion(colour, RGB);
        byRegion.InvalidateRegion(mask, M);
        // One call carries both groups, and each must land in its own region.
        byRecord.UpdateFrom(record);

        for (const PyramidCache* cache : {&byRect, &byRegion, &byRecord}) {
            ASSERT_EQ(cache->GetLevelCount(), 4);
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE("level " + std::to_string(k) + (cache == &byRect     ? " by rect"
                                                              : cache == &byRegion ? " by region"
                                                                                   : " by record"));
                const PyramidCache::Level& l = cache->GetLevel(k);
                const ISize s = l.plane.size();
                const PixelSet wantColour = expectedOnLevel(c.colour, base, k, s);
                const PixelSet wantMask = expectedOnLevel(c.mask, base, k, s);
                // Pixel sets are compared because the same area can be cut into rects in more than
                // one way. Building the set also checks that the rects are disjoint and stay
                // within the level.
                EXPECT_TRUE(pixelsOf(l.dirty.colorRegion(), s) == wantColour);
                EXPECT_TRUE(pixelsOf(l.dirty.region(ChannelId_Mask), s) == wantMask);
                EXPECT_TRUE(l.dirty.region(ChannelId_Alpha).isEmpty());
                const bool anyColour = std::count(wantColour.on.begin(), wantColour.on.end(), 1) > 0;
                const bool anyMask = std::count(wantMask.on.begin(), wantMask.on.end(), 1) > 0;
                // A group's bits are set exactly when its area holds pixels, so a change that
                // misses the image leaves no bits behind.
                EXPECT_EQ(l.dirty.mask(), (anyColour ? RGB : 0u) | (anyMask ? M : 0u));
            }
        }
    }
}

TEST(PyramidCache, UpdateFromKeepsEachChannelToItsOwnArea)
{
    PyramidCache cache(RGBA | M, ChannelType_UInt8, ISize(300, 200), nullptr, -1);
    cache.ResetDirty();
    // A record whose colour region lingers without its bits: it must not
    // become dirty; only the alpha area does.
    ChannelRegions changes;
    changes.set(RGB, IRect(0, 0, 300, 200));
    // set() replaces the mask but leaves the colour rect stored, as the two assertions below
    // confirm. That gives the state wanted here: an area present without its bits.
    changes.set(A, IRect(130, 70, 140, 80));
    ASSERT_EQ(changes.mask(), A);
    ASSERT_FALSE(changes.colorRegion().isEmpty());
    cache.UpdateFrom(changes);
    for (int k = 0; k < cache.GetLevelCount(); ++k) {
        const PyramidCache::Level& l = cache.GetLevel(k);
        EXPECT_EQ(l.dirty.mask(), A) << k;
        EXPECT_TRUE(l.dirty.colorRegion().isEmpty()) << k;
        EXPECT_TRUE(pixelsOf(l.dirty.region(ChannelId_Alpha), l.plane.size()) ==
                    expectedOnLevel({IRect(130, 70, 140, 80)}, ISize(300, 200), k, l.plane.size()))
            << k;
    }
    // A record entirely outside the image changes nothing.
    ChannelRegions outside;
    // Still outside after widening: -200 to -100 becomes -256 to -64.
    outside.add(RGB, IRect(-200, 0, -100, 50));
    cache.UpdateFrom(outside);
    EXPECT_EQ(cache.GetLevel(0).dirty.mask(), A);
}

// ---- Coarsening ----------------------------------------------------------------

TEST(PyramidCache, ScatteredChangesCoarsenTheGridAndSmallOnesRestoreIt)
{
    PyramidCache cache(RGBA, ChannelType_UInt8, ISize(2048, 2048), nullptr, -1);
    cache.ResetDirty();
    // A 10x10 grid of single pixels spaced 128 apart. Each widens to its own 64-pixel tile with a
    // 64-pixel gap to the next, so the rects cannot merge and the count equals the number of
    // calls.
    std::vector<IRect> points;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            points.emplace_back(128 * i + 1, 128 * j + 1, 128 * i + 2, 128 * j + 2);
    for (int n = 0; n < 99; ++n)
        cache.Invalidate(points[size_t(n)], RGB);
    // One below the threshold: with 99 rects the region is still kept as it is.
    EXPECT_EQ(cache.GetLevel(0).dirty.colorRegion().count(), 99);
    EXPECT_EQ(cache.GetLevel(0).steps[0], 64);

    // The hundredth rect sets off the coarsening. On level 0 the tiles widen from 64 to 128, which
    // closes the gaps, so neighbours touch and can merge.
    cache.Invalidate(points[99], RGB);
    // Halving keeps the changes apart on every level, so each level sees 100
    // separate rectangles and coarsens.
    for (int k = 0; k < cache.GetLevelCount(); ++k) {
        const PyramidCache::Level& l = cache.GetLevel(k);
        SCOPED_TRACE("level " + std::to_string(k));
        EXPECT_EQ(l.steps[0], 128);
        EXPECT_LE(l.dirty.colorRegion().count(), 99);
        EXPECT_EQ(l.steps[1], 64); // alpha untouched
        // On the wider grid, inside the old bounds, still covering every change.
        const IRect b = l.dirty.colorRegion().bounds();
        for (const IRect& r : l.dirty.colorRegion()) {
            EXPECT_TRUE(r.left % 128 == 0 || r.left == b.left);
            EXPECT_TRUE(r.right % 128 == 0 || r.right == b.right);
        }
        const PixelSet have = pixelsOf(l.dirty.colorRegion(), l.plane.size());
        const PixelSet want = expectedOnLevel(points, ISize(2048, 2048), k, l.plane.size());
        // Checked in one direction only: coarsening may add pixels, but losing one would leave
        // stale data unmarked.
        for (size_t p = 0; p < want.on.size(); ++p) {
            if (want.on[p]) {
                ASSERT_TRUE(have.on[p]) << "lost pixel " << p;
            }
        }
    }

    cache.ResetDirty();
    EXPECT_EQ(cache.GetLevel(0).steps[0], 128); // steps survive a reset
    cache.Invalidate(IRect(5, 5, 6, 6), RGB);
    // One small change halves the step from 128 to 64, and the rect recorded is a 64-pixel tile,
    // not a 128-pixel one.
    EXPECT_EQ(cache.GetLevel(0).steps[0], 64);
    ASSERT_EQ(cache.GetLevel(0).dirty.colorRegion().count(), 1);
    EXPECT_EQ(cache.GetLevel(0).dirty.colorRegion().at(0), IRect(0, 0, 64, 64));
}

TEST(PyramidCache, CompactionStepsUpToTheWidestAndBackPerRegion)
{
    // A level on its own: the steps of a region go 64, 128, ..., 4096, 6400
    // and stay there while the region is fragmented; the steps of the other
    // regions do not move.
    std::mt19937 rng(7);
    auto scattered = [&rng](int count) {
        RectRegion r;
        std::uniform_int_distribution<int> pos(0, 200);
        // Loops on the count, not on the number of tries, because a position drawn twice adds no
        // new rect. Origins are multiples of 128 and squares are 64 wide, so the fragments never
        // touch.
        while (r.count() < count) {
            const int x = pos(rng) * 128, y = pos(rng) * 128;
            r.add(IRect(x, y, x + 64, y + 64));
        }
        return r;
    };
    struct Case {
        int id;
        int stepIndex;
        int before;
        int after;
    };
    // One compaction moves a step by one place. Doubling is capped, so 4096 goes to 6400 and not
    // to 8192, and 6400 stays. A step of 0 starts at 64. The step index follows the region, so
    // Green uses index 0, which the colour channels share.
    const Case cases[] = {
        {ChannelId_Green, 0, 64, 128},  {ChannelId_Alpha, 1, 64, 128},    {ChannelId_Mask, 2, 2048, 4096},
        {ChannelId_Extra, 4, 4096, 6400}, {ChannelId_VMask, 5, 6400, 6400}, {ChannelId_Selection, 3, 0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PyramidCache::Level l;
        const RectRegion fragments = scattered(100);
        l.dirty.add(channelBit(c.id), fragments);
        // Another channel's small region, whose step must not move.
        const ChannelId bystander = c.id == ChannelId_Alpha ? ChannelId_Mask : ChannelId_Alpha;
        l.dirty.add(channelBit(bystander), IRect(0, 0, 10, 10));
        l.steps[c.stepIndex] = c.before;
        l.CompactDirty();
        EXPECT_EQ(l.steps[c.stepIndex], c.after);
        for (int s = 0; s < PyramidCache::RegionCount; ++s) {
            if (s != c.stepIndex) {
                EXPECT_EQ(l.steps[s], 64) << s;
            }
        }
        // A region with few rects keeps them exactly. This one is not even aligned to 64, so any
        // widening would show.
        EXPECT_EQ(l.dirty.region(bystander).rects(), std::vector<IRect>{IRect(0, 0, 10, 10)});
        const RectRegion& got = l.dirty.region(c.id);
        EXPECT_TRUE(l.dirty.mask() & channelBit(c.id));
        const IRect b = fragments.bounds();
        // Coarsening must not grow the region past its old bounds, hence the edge checks below
        // accept either a grid line or the bound itself.
        EXPECT_EQ(got.bounds(), b);
        for (const IRect& r : got) {
            EXPECT_TRUE(r.left % c.after == 0 || r.left == b.left) << r.left;
            EXPECT_TRUE(r.top % c.after == 0 || r.top == b.top) << r.top;
            EXPECT_TRUE(r.right % c.after == 0 || r.right == b.right) << r.right;
            EXPECT_TRUE(r.bottom % c.after == 0 || r.bottom == b.bottom) << r.bottom;
        }
        // Every fragment stays covered.
        for (const IRect& f : fragments) {
            // A fragment may be covered by several rects together, so all of them are subtracted
            // and nothing may remain.
            RectRegion rest;
            rest.add(f);
            for (const IRect& r : got)
                rest.subtract(r);
            ASSERT_TRUE(rest.isEmpty()) << f.left << "," << f.top;
        }
    }

    // Once small, the step halves on each compaction, not below 64.
    PyramidCache::Level l;
    l.dirty.add(RGB, IRect(0, 0, 10, 10));
    // The way down is plain halving and does not retrace the way up: 6400 goes to 3200, not 4096.
    // The last halving, 100 to 50, is raised to 64. Seven rounds reach the floor and two more show
    // that it holds.
    l.steps[0] = 6400;
    std::vector<int> seen;
    for (int n = 0; n < 9; ++n) {
        l.CompactDirty();
        seen.push_back(l.steps[0]);
    }
    EXPECT_EQ(seen, (std::vector<int>{3200, 1600, 800, 400, 200, 100, 64, 64, 64}));
}

// ---- Whole-cache dirty operations ----------------------------------------------

TEST(PyramidCache, MarkAllDirtyAndResetDirty)
{
    PyramidCache cache(RGBA | M, ChannelType_UInt8, ISize(1000, 600), nullptr, -1);
    cache.ResetDirty();
    for (int i = 0; i < cache.GetLevelCount(); ++i) {
        EXPECT_TRUE(cache.GetLevel(i).dirty.isEmpty());
        EXPECT_TRUE(cache.GetLevel(i).dirty.colorRegion().isEmpty());
        EXPECT_TRUE(cache.GetLevel(i).dirty.region(ChannelId_Alpha).isEmpty());
    }
    // Gives Mask a dirty area and two regions raised steps, to tell apart what MarkAllDirty
    // replaces and what it leaves.
    cache.Invalidate(IRect(0, 0, 10, 10), M);
    cache.GetLevel(0).steps[0] = 256;
    cache.GetLevel(0).steps[2] = 256;

    // An empty mask is a no-op. It must not be taken as replacing the record with nothing, which
    // would lose the Mask area.
    cache.MarkAllDirty(0);
    EXPECT_EQ(cache.GetLevel(0).dirty.mask(), M);

    cache.MarkAllDirty(RGB | A);
    for (int i = 0; i < cache.GetLevelCount(); ++i) {
        const PyramidCache::Level& l = cache.GetLevel(i);
        EXPECT_EQ(l.dirty.mask(), RGB | A);
        EXPECT_TRUE(wholeLevel(l.dirty.colorRegion(), l.plane.size()));
        EXPECT_TRUE(wholeLevel(l.dirty.region(ChannelId_Alpha), l.plane.size()));
        // The other channel's area is gone with its bit.
        EXPECT_TRUE(l.dirty.region(ChannelId_Mask).isEmpty());
    }
    // Marking a region whole leaves one rect, so its step goes back to 64 at once and not by
    // halving.
    EXPECT_EQ(cache.GetLevel(0).steps[0], 64);
    EXPECT_EQ(cache.GetLevel(0).steps[2], 256); // not among the channels marked
}

TEST(PyramidCache, SetProfileGivesEveryPlaneTheProfileAndMarksAllDirty)
{
    PyramidCache cache(RGB | M, ChannelType_UInt8, ISize(1000, 600), nullptr, -1);
    EXPECT_FALSE(cache.GetProfile());
    cache.ResetDirty();
    // Raised on a coarser level, to show that the reset of the steps reaches beyond level 0.
    cache.GetLevel(3).steps[0] = 1024;
    const ProfilePtr srgb = CMM::CreateSRGBProfile();
    cache.SetProfile(srgb);
    // Pointers are compared: the cache and its planes hold the same profile object, not an equal
    // one.
    EXPECT_EQ(cache.GetProfile().get(), srgb.get());
    for (int i = 0; i < cache.GetLevelCount(); ++i) {
        const PyramidCache::Level& l = cache.GetLevel(i);
        EXPECT_EQ(l.plane.profile().get(), srgb.get());
        // The channels marked are those of the planes, so Alpha, which this cache lacks, does not
        // appear.
        EXPECT_EQ(l.dirty.mask(), RGB | M);
        EXPECT_TRUE(wholeLevel(l.dirty.colorRegion(), l.plane.size()));
        EXPECT_TRUE(wholeLevel(l.dirty.region(ChannelId_Mask), l.plane.size()));
    }
    EXPECT_EQ(cache.GetLevel(3).steps[0], 64);
}

// ---- Channels ------------------------------------------------------------------

TEST(PyramidCache, FillChannelAddsZeroChannelsAndMarksThemDirty)
{
    struct Case {
        ChannelId id;
        ChannelType type;
        std::uint32_t dirty; // the record after filling a clean RGB cache
    };
    // Gray gets its own bit in the record. Red exists already, so the request for UInt16 is
    // ignored and nothing becomes dirty.
    const Case cases[] = {
        {ChannelId_Alpha, ChannelType_UInt8, A},
        {ChannelId_Mask, ChannelType_Float, M},
        {ChannelId_Gray, ChannelType_UInt8, channelBit(ChannelId_Gray)},
        {ChannelId_Red, ChannelType_UInt16, 0},  // present already: untouched
        {ChannelId_User0, ChannelType_UInt8, 0}, // no dirty region of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PyramidCache cache(RGB, ChannelType_UInt8, ISize(300, 200), nullptr, -1);
        // Needed so that the record afterwards shows only what FillChannel marked.
        cache.ResetDirty();
        cache.FillChannel(c.id, c.type);
        for (int i = 0; i < cache.GetLevelCount(); ++i) {
            const PyramidCache::Level& l = cache.GetLevel(i);
            ASSERT_TRUE(l.plane.hasChannel(c.id));
            if (c.id != ChannelId_Red) {
                EXPECT_EQ(l.plane.channelType(c.id), c.type);
            }
            else
                EXPECT_EQ(l.plane.channelType(c.id), ChannelType_UInt8);
            EXPECT_EQ(l.plane.channel(c.id)->size(), l.plane.size());
            EXPECT_EQ(l.dirty.mask(), c.dirty);
            if (c.dirty) {
                EXPECT_TRUE(wholeLevel(l.dirty.region(c.id), l.plane.size()));
            }
        }
    }
}

TEST(PyramidCache, RemoveChannelClearsItsDirtyArea)
{
    struct Case {
        ChannelId id;
        std::uint32_t left; // dirty channels afterwards
    };
    // Red goes: the shared colour area goes with it although Green and Blue
    // are still dirty there. Alpha goes: the colour area stays.
    const Case cases[] = {{ChannelId_Red, A | M}, {ChannelId_Alpha, RGB | M}, {ChannelId_Mask, RGB | A}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PyramidCache cache(RGBA | M, ChannelType_UInt8, ISize(300, 200), nullptr, -1);
        cache.ResetDirty();
        cache.Invalidate(IRect(0, 0, 100, 100), RGB);
        // One call with two bits fills two separate regions, so removing Alpha leaves the Mask
        // area in place and the other way round.
        cache.Invalidate(IRect(100, 100, 200, 200), A | M);
        cache.RemoveChannel(c.id);
        for (int i = 0; i < cache.GetLevelCount(); ++i) {
            const PyramidCache::Level& l = cache.GetLevel(i);
            EXPECT_FALSE(l.plane.hasChannel(c.id));
            EXPECT_EQ(l.dirty.mask(), c.left);
            EXPECT_TRUE(l.dirty.region(c.id).isEmpty());
            // Green stands for the colour group. When Red is removed its bit is missing from the
            // expected mask, so it is skipped here.
            for (ChannelId other : {ChannelId_Green, ChannelId_Alpha, ChannelId_Mask})
                if ((c.left & channelBit(other)) != 0) {
                    EXPECT_FALSE(l.dirty.region(other).isEmpty()) << other;
                }
        }
    }
}

// ---- Copies --------------------------------------------------------------------

TEST(PyramidCache, CopiesShareChannelsAndRepointOwners)
{
    PyramidCache a(RGBA, ChannelType_UInt8, ISize(1000, 600), nullptr, -1);
    a.ResetDirty();
    // Gives the source a dirty area and a raised step that differ from a fresh cache, so a copy
    // that merely rebuilt the chain would be noticed.
    a.Invalidate(IRect(0, 0, 10, 10), A);
    a.GetLevel(1).steps[1] = 512;

    auto checkCopy = [&a](const PyramidCache& b, const char* how) {
        SCOPED_TRACE(how);
        ASSERT_EQ(b.GetLevelCount(), a.GetLevelCount());
        EXPECT_EQ(b.GetLimit(), a.GetLimit());
        for (int i = 0; i < b.GetLevelCount(); ++i) {
            // Levels point back to their cache, so a plain copy of them would still name the
            // source. Both sides are checked, since the source must keep its own pointers.
            EXPECT_EQ(b.GetLevel(i).owner, &b);
            EXPECT_EQ(a.GetLevel(i).owner, &a);
            // The same channel object on both sides: copying shares the pixels and does not
            // duplicate them.
            EXPECT_EQ(b.GetLevel(i).plane.channel(ChannelId_Red), a.GetLevel(i).plane.channel(ChannelId_Red));
            EXPECT_EQ(b.GetLevel(i).dirty.mask(), A);
            EXPECT_EQ(b.GetLevel(i).dirty.region(ChannelId_Alpha).rects(),
                      a.GetLevel(i).dirty.region(ChannelId_Alpha).rects());
        }
        EXPECT_EQ(b.GetLevel(1).steps[1], 512);
    };
    PyramidCache copied(a);
    checkCopy(copied, "copy constructed");
    // Differs from the source in channels, type, size and level count, so assignment has to
    // replace the whole chain.
    PyramidCache assigned(RGB, ChannelType_UInt16, ISize(10, 10), nullptr, -1);
    assigned = a;
    checkCopy(assigned, "copy assigned");

    // Writing a copy leaves the original alone, pixels and dirty records.
    const std::uint8_t v = 200;
    // channelForWrite separates the shared channel before it is written. That is why the copy
    // reads 200 below while the original still reads 0.
    fillRect(*copied.GetLevel(0).plane.channelForWrite(ChannelId_Red), IRect(0, 0, 64, 64), &v);
    copied.Invalidate(IRect(500, 500, 510, 510), RGB);
    EXPECT_EQ(sampleAt(copied.GetLevel(0).plane, ChannelId_Red, 3, 3), 200);
    EXPECT_EQ(sampleAt(a.GetLevel(0).plane, ChannelId_Red, 3, 3), 0);
    EXPECT_EQ(a.GetLevel(0).dirty.mask(), A);

    // Swap and move exchange whole chains and re-point them.
    PyramidCache other(RGB, ChannelType_UInt16, ISize(10, 10), nullptr, 512);
    // The five levels go to the other cache and its single 10x10 level comes here, along with the
    // limit of 512.
    a.Swap(other);
    EXPECT_EQ(a.GetLevelCount(), 1);
    EXPECT_EQ(a.GetLimit(), 512);
    EXPECT_EQ(a.GetLevel(0).owner, &a);
    ASSERT_EQ(other.GetLevelCount(), 5);
    for (int i = 0; i < other.GetLevelCount(); ++i) {
        EXPECT_EQ(other.GetLevel(i).owner, &other);
    }

    // The move takes the levels over and leaves the source empty, and the owners must name the new
    // object.
    PyramidCache moved(std::move(other));
    EXPECT_TRUE(other.IsEmpty());
    ASSERT_EQ(moved.GetLevelCount(), 5);
    for (int i = 0; i < moved.GetLevelCount(); ++i) {
        EXPECT_EQ(moved.GetLevel(i).owner, &moved);
    }

    // Brings back the state of a default-constructed cache: no levels, limit -1 and no profile.
    moved.Clear();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(moved.GetLimit(), -1);
    EXPECT_FALSE(moved.GetProfile());
}
