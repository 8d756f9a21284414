// Channel regions (pending areas per channel group) and the plane level
// cache: level geometry, invalidation, rebuilding levels from the level above
// checked against a flat model of the 2 x 2 halving.

#include "pyramid/pyramid_test_util.h"

#include "datastorage/pyramid/ChannelRegions.h"
#include "datastorage/pyramid/PlaneLevelCache.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

// Readable rectangles in failure messages (found by argument lookup).
namespace Ilvex::Detail {
// Checks a set of pending rectangles kept per channel group, and a cache of plane levels in which
// each level has half the size of the one above. Hand-picked cases fix the edge behaviour of the
// region set; seeded random operations then run it beside a per-pixel model and compare after each
// step. The cache tests write level 0, announce the change with invalidate, let update or
// updateAll rebuild a level together with the levels leading to it, and compare with images the
// test halves itself. An area that is not pending is not rebuilt, so a write has to be announced
// before the update.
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
    // A new cache starts with each level pending over its full area, which would hide what a later
    // invalidate adds. The invalidation tests therefore call this first and see just the areas
    // they announce.
    for (int k = 0; k < cache.levelCount(); ++k)
        cache.level(k).pending() = ChannelRegions();
}

} // namespace

// ---- ChannelRegions ---------------------------------------------------------------

TEST(ChannelRegions, ColourChannelsShareOneRegion)
{
    ChannelRegions g;
    // The return value tells whether the covered area grew, so the second add, whose rectangle
    // lies inside the first, has to return false although its channels are valid.
    EXPECT_TRUE(g.add(RGBA, IRect(0, 0, 64, 64)));
    EXPECT_FALSE(g.add(RGB, IRect(10, 10, 20, 20))); // inside: nothing grew
    EXPECT_EQ(g.mask(), RGBA);
    // Comparing addresses proves that red and blue refer to the same region object, not to two
    // regions with equal content.
    EXPECT_EQ(&g.region(ChannelId_Red), &g.region(ChannelId_Blue));
    EXPECT_TRUE(g.region(ChannelId_Mask).isEmpty());
    EXPECT_TRUE(g.region(ChannelId_User0).isEmpty());

    // Removing the last rect for one colour id clears every colour bit.
    EXPECT_TRUE(g.subtract(ChannelId_Green, IRect(0, 0, 64, 64)));
    // Green, red and blue stand for one shared region, so once it is empty none of their bits may
    // stay set. Alpha has a region of its own and keeps both its bit and its rectangle.
    EXPECT_EQ(g.mask(), AlphaBit);
    EXPECT_TRUE(g.region(ChannelId_Red).isEmpty());
    // A clear bit makes subtract a no-op.
    EXPECT_FALSE(g.subtract(ChannelId_Red, IRect(0, 0, 64, 64)));
    EXPECT_EQ(rectsOf(g.region(ChannelId_Alpha)), std::vector<IRect>{IRect(0, 0, 64, 64)});
}

// Covers the calls that replace or shrink what is held. After set with a mask, a region may keep
// rectangles although its bits are clear, so a caller has to read the mask together with the
// region.
TEST(ChannelRegions, SetClearIntersect)
{
    ChannelRegions g;
    g.set(RGBA, IRect(0, 0, 100, 100));
    g.set(AlphaBit, IRect(5, 5, 10, 10)); // mask replaced, colour region kept
    EXPECT_EQ(g.mask(), AlphaBit);
    EXPECT_EQ(rectsOf(g.colorRegion()), std::vector<IRect>{IRect(0, 0, 100, 100)});
    EXPECT_EQ(rectsOf(g.region(ChannelId_Alpha)), std::vector<IRect>{IRect(5, 5, 10, 10)});

    // An empty rectangle does not leave the alpha bit set over an empty region: the mask becomes 0
    // and the alpha region is emptied.
    g.set(AlphaBit, IRect()); // empty rect: clear
    EXPECT_EQ(g.mask(), 0u);
    EXPECT_TRUE(g.region(ChannelId_Alpha).isEmpty());

    g.set(RGBA, IRect(0, 0, 100, 100));
    // The rectangle is clipped in the colour and the alpha region alike: (0, 0, 100, 100) cut with
    // (50, 50, 200, 200) leaves (50, 50, 100, 100).
    g.intersect(IRect(50, 50, 200, 200));
    EXPECT_EQ(rectsOf(g.colorRegion()), std::vector<IRect>{IRect(50, 50, 100, 100)});
    EXPECT_EQ(rectsOf(g.region(ChannelId_Alpha)), std::vector<IRect>{IRect(50, 50, 100, 100)});
    g.intersect(IRect(0, 0, 10, 10)); // nothing survives: bits cleared
    EXPECT_EQ(g.mask(), 0u);

    g.set(RGBA, IRect(0, 0, 100, 100));
    // An empty rectangle as the clip means that nothing survives; it is not read as "no clipping".
    g.intersect(IRect());
    EXPECT_EQ(g.mask(), 0u);
    EXPECT_TRUE(g.colorRegion().isEmpty());
    EXPECT_TRUE(g.region(ChannelId_Alpha).isEmpty());

    g.set(RGBA, IRect(0, 0, 100, 100));
    // Naming red alone is enough to drop green and blue too, because the region they share is
    // emptied.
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
    // The colour rectangle of b lies inside that of a, so the true result comes from alpha alone:
    // growth in one group is enough.
    EXPECT_TRUE(a.unite(b));
    EXPECT_EQ(a.mask(), RGBA);
    EXPECT_FALSE(a.unite(b)); // nothing new
    // Uniting a set with itself must neither change it nor report growth, even though source and
    // target are the same object.
    EXPECT_FALSE(a.unite(a));

    RectRegion cut;
    cut.add(IRect(0, 0, 10, 5));
    EXPECT_TRUE(a.subtract(ChannelId_Red, cut));
    // Cutting (0, 0, 10, 5) takes the upper half of the 10 x 10 square and leaves (0, 5, 10, 10).
    // The colour region is not empty, so its bits stay.
    EXPECT_EQ(rectsOf(a.colorRegion()), std::vector<IRect>{IRect(0, 5, 10, 10)});
    // The id's own region as argument empties it.
    a.subtract(ChannelId_Alpha, a.region(ChannelId_Alpha));
    // The region passed in is the one being emptied, so the implementation may not depend on the
    // argument staying unchanged during the call.
    EXPECT_EQ(a.mask(), RGB);
    EXPECT_TRUE(a.region(ChannelId_Alpha).isEmpty());
}

// ---- ChannelRegions against a pixel-set model ---------------------------------------

namespace {

// Per channel group (colour, then 13..17) the set of covered pixels of a
// 48 x 48 window, plus the channel mask.
struct RegionsModel {
    // Side of the square window in pixels. Rectangles fed to the model have to stay inside it,
    // because pixelsOf indexes its flags without a range check.
    static constexpr int W = 48;
    // One group for the colour ids, which share a region, plus one each for the ids 13 to 17.
    static constexpr int Groups = 6;
    uint32_t mask = 0;
    std::vector<bool> px[Groups];

    RegionsModel()
    {
        // Each group gets its full 2304 flags at once, since unite and remove index px by the size
        // of the other vector and rely on equal lengths.
        for (auto& p : px)
            p.assign(size_t(W * W), false);
    }
    // -1 for ids without a region of their own.
    static int groupOf(int id)
    {
        // Every colour id maps to group 0; the others follow from their distance to alpha, so id
        // 15 gives 15 - 13 + 1 = 3. Ids 0 and 18 fall through to -1.
        if (id >= ChannelId_Gray && id <= ChannelId_Indexed)
            return 0;
        if (id >= ChannelId_Alpha && id <= ChannelId_VMask)
            return id - ChannelId_Alpha + 1;
        return -1;
    }
    // Inverse of groupOf for masks: group 3 gives the bit of id 15, group 0 the bits of all colour
    // ids. The group must be 0 to 5; with -1 the sum would land on id 11, a colour channel.
    static uint32_t bitsOf(int group) { return group == 0 ? ColorChannelsMask : channelBit(ChannelId_Alpha + group - 1); }
    // Turns rectangles into flags stored row by row. Two regions that cover the same pixels but
    // are split into different rectangles give equal results, so the comparison does not depend on
    // how a region stores its area.
    static std::vector<bool> pixelsOf(const RectRegion& r)
    {
        std::vector<bool> out(size_t(W * W), false);
        for (const IRect& q : r)
            for (int y = q.top; y < q.bottom; ++y)
                for (int x = q.left; x < q.right; ++x)
                    out[size_t(y * W + x)] = true;
        return out;
    }
    static bool none(const std::vector<bool>& p) { return std::find(p.begin(), p.end(), true) == p.end(); }
    // Adds pixels but leaves the mask alone, unlike remove: which bits to set depends on the ids
    // the caller named, not on the group.
    void unite(int g, const std::vector<bool>& add)
    {
        for (size_t i = 0; i < add.size(); ++i)
            px[g][i] = px[g][i] || add[i];
    }
    // Whether anything was removed.
    bool remove(int g, const std::vector<bool>& cut)
    {
        bool removed = false;
        for (size_t i = 0; i < cut.size(); ++i)
            if (cut[i] && px[g][i]) {
                px[g][i] = false;
                removed = true;
            }
        // A group without pixels loses all its bits, for colour even those the caller did not
        // name. The check also runs when the cut hit nothing.
        if (none(px[g]))
            mask &= ~bitsOf(g);
        return removed;
    }
};

// The real set's mask and covered pixels against the model's, and bits set
// exactly where a group region holds something.
void expectSame(const ChannelRegions& real, const RegionsModel& model, const std::string& what)
{
    // A failing ASSERT leaves just this helper, not the test that called it. The caller has to
    // look at HasFatalFailure afterwards to stop.
    ASSERT_EQ(real.mask(), model.mask) << what;
    for (int g = 0; g < RegionsModel::Groups; ++g) {
        // One id stands for each group: red for the shared colour region, then alpha for group 1
        // up to id 17 for group 5.
        const int id = g == 0 ? int(ChannelId_Red) : int(ChannelId_Alpha) + g - 1;
        const RectRegion& r = real.region(id);
        ASSERT_TRUE(RegionsModel::pixelsOf(r) == model.px[g]) << what << ", group of id " << id;
        // The rule behind the comparison: a group has at least one bit set exactly when its region
        // is not empty. The mask form of set can break it, so that call is not among the random
        // operations.
        ASSERT_EQ((real.mask() & RegionsModel::bitsOf(g)) != 0, !r.isEmpty()) << what << ", group of id " << id;
    }
}

IRect smallRect(std::mt19937& rng)
{
    // A start of 40 and a length of 14 would end at 54, hence the limit to 48 below. A length of 0
    // is possible and yields an empty rectangle, so empty input gets tested as well.
    std::uniform_int_distribution<int> pos(0, 40);
    std::uniform_int_distribution<int> len(0, 14);
    const int l = pos(rng);
    const int t = pos(rng);
    return IRect(l, t, std::min(l + len(rng), RegionsModel::W), std::min(t + len(rng), RegionsModel::W));
}

RectRegion smallRegion(std::mt19937& rng)
{
    RectRegion r;
    // Zero to three rectangles. None gives an empty region, and those drawn may overlap or be
    // empty themselves.
    const int n = int(rng() % 4);
    for (int k = 0; k < n; ++k)
        r.add(smallRect(rng));
    return r;
}

// A few random bits among the channels 1..17.
uint32_t someChannels(std::mt19937& rng)
{
    uint32_t m = 0;
    // Zero to three draws from the ids 1 to 17. A repeated id sets the same bit again, and no draw
    // at all gives mask 0.
    const int n = int(rng() % 4);
    for (int k = 0; k < n; ++k)
        m |= channelBit(1 + int(rng() % 17));
    return m;
}

// A set and its model built by add (mask, rect) alone.
void buildBoth(std::mt19937& rng, ChannelRegions& real, RegionsModel& model)
{
    // Starting from sets built by add keeps bits and regions in agreement, which expectSame
    // demands from the first comparison on.
    const int n = int(rng() % 4);
    for (int k = 0; k < n; ++k) {
        const uint32_t m = someChannels(rng);
        const IRect r = smallRect(rng);
        real.add(m, r);
        // The real set has already received the call. Skipping the model here states that an empty
        // mask or an empty rectangle must change nothing.
        if (m == 0 || r.isEmpty())
            continue;
        // Only the named bits are set, while the pixels go to the whole group. With green alone in
        // m, the mask shows green, but red's region covers the rectangle too.
        model.mask |= m;
        RectRegion one;
        one.add(r);
        for (int g = 0; g < RegionsModel::Groups; ++g)
            if (m & RegionsModel::bitsOf(g))
                model.unite(g, RegionsModel::pixelsOf(one));
    }
}

} // namespace

TEST(ChannelRegionsModel, RandomOperationsMatchPixelSets)
{
    // The fixed seed makes a failure repeatable. 120 sequences of 25 operations give 3000 steps,
    // each followed by a full comparison.
    std::mt19937 rng(9001);
    for (int seq = 0; seq < 120; ++seq) {
        ChannelRegions real;
        RegionsModel model;
        buildBoth(rng, real, model);
        for (int op = 0; op < 25; ++op) {
            // Values 0 to 6 have their own case; 7 goes to the default branch.
            const int kind = int(rng() % 8);
            // Ids 0 and 18 have no region of their own.
            const int id = int(rng() % 19);
            const int g = RegionsModel::groupOf(id);
            std::string what = "op " + std::to_string(kind) + " id " + std::to_string(id);
            switch (kind) {
            case 0: {
                const IRect r = smallRect(rng);
                // A copy of the group before the call, needed to tell afterwards whether pixels
                // were added. Ids without a group have nothing to copy.
                const std::vector<bool> old = g >= 0 ? model.px[g] : std::vector<bool>();
                const bool ret = real.addRect(ChannelId(id), r);
                if (g >= 0 && !r.isEmpty()) {
                    RectRegion one;
                    one.add(r);
                    model.mask |= channelBit(id);
                    model.unite(g, RegionsModel::pixelsOf(one));
                    // The result is checked in one direction: added pixels must give true. When
                    // the rectangle was covered already, this test accepts either answer.
                    if (model.px[g] != old) {
                        EXPECT_TRUE(ret) << what;
                    }
                } else {
                    EXPECT_FALSE(ret) << what;
                }
                break;
            }
            case 1: {
                const RectRegion r = smallRegion(rng);
                const std::vector<bool> old = g >= 0 ? model.px[g] : std::vector<bool>();
                const bool ret = real.addRegion(ChannelId(id), r);
                if (g >= 0 && !r.isEmpty()) {
                    model.mask |= channelBit(id);
                    model.unite(g, RegionsModel::pixelsOf(r));
                    if (model.px[g] != old) {
                        EXPECT_TRUE(ret) << what;
                    }
                } else {
                    EXPECT_FALSE(ret) << what;
                }
                break;
            }
            case 2: {
                const RectRegion r = smallRegion(rng);
                // Replaces the content of the shared region for a colour id. An empty region
                // clears the bits of the whole group, while a filled one sets just the bit of this
                // id and leaves other colour bits as they were.
                real.setRegion(ChannelId(id), r);
                if (g >= 0) {
                    model.px[g] = RegionsModel::pixelsOf(r);
                    if (r.isEmpty())
                        model.mask &= ~RegionsModel::bitsOf(g);
                    else
                        model.mask |= channelBit(id);
                }
                break;
            }
            case 3: {
                const uint32_t ch = someChannels(rng);
                const RectRegion r = smallRegion(rng);
                what += " subtract mask " + std::to_string(ch);
                const bool ret = real.subtract(ch, r);
                // Taken before the removal, because remove clears bits in model.mask. A channel
                // whose bit is clear has no effect: with ch naming red and just green set, the
                // shared colour region stays whole.
                const uint32_t hit = ch & model.mask;
                bool removed = false;
                for (int k = 0; k < RegionsModel::Groups; ++k)
                    if (hit & RegionsModel::bitsOf(k))
                        removed |= model.remove(k, RegionsModel::pixelsOf(r));
                // Unlike the add cases, the result has to match exactly: true if at least one
                // pixel went away, otherwise false.
                EXPECT_EQ(ret, removed) << what;
                break;
            }
            case 4: {
                ChannelRegions other;
                RegionsModel om;
                buildBoth(rng, other, om);
                what += " subtract set";
                const bool ret = real.subtract(other);
                // A channel has to be set on both sides to cut its group. If one set holds red and
                // the other green, the colour region is not touched, although both ids use it.
                const uint32_t both = model.mask & om.mask;
                bool removed = false;
                for (int k = 0; k < RegionsModel::Groups; ++k)
                    if (both & RegionsModel::bitsOf(k))
                        removed |= model.remove(k, om.px[k]);
                EXPECT_EQ(ret, removed) << what;
                break;
            }
            case 5: {
                ChannelRegions other;
                RegionsModel om;
                buildBoth(rng, other, om);
                what += " intersect set";
                real.intersect(other);
                // A set without bits has nothing to lose, so the model skips the step. Otherwise
                // the masks are combined first, and the surviving bits decide which groups are
                // clipped.
                if (model.mask != 0) {
                    model.mask &= om.mask;
                    for (int k = 0; k < RegionsModel::Groups; ++k) {
                        // The mask rules over the pixels: red here and green in the other set
                        // leave no common bit, so the colour region is emptied even where the two
                        // areas overlap.
                        if (model.mask & RegionsModel::bitsOf(k)) {
                            for (size_t i = 0; i < model.px[k].size(); ++i)
                                model.px[k][i] = model.px[k][i] && om.px[k][i];
                            // Bits that both sides share still go when the two areas have no pixel
                            // in common.
                            if (RegionsModel::none(model.px[k]))
                                model.mask &= ~RegionsModel::bitsOf(k);
                        } else {
                            model.px[k].assign(model.px[k].size(), false);
                        }
                    }
                }
                break;
            }
            case 6: {
                const uint32_t ch = someChannels(rng);
                what += " united " + std::to_string(ch);
                std::vector<bool> want(size_t(RegionsModel::W * RegionsModel::W), false);
                for (int k = 0; k < RegionsModel::Groups; ++k)
                    if (ch & model.mask & RegionsModel::bitsOf(k))
                        for (size_t i = 0; i < want.size(); ++i)
                            want[i] = want[i] || model.px[k][i];
                EXPECT_TRUE(RegionsModel::pixelsOf(real.united(ch)) == want) << what;
                break;
            }
            default: {
                // The set's own region as argument.
                const uint32_t ch = someChannels(rng) | (id >= 1 && id <= 17 ? channelBit(id) : 0u);
                what += " subtract own region, mask " + std::to_string(ch);
                // Ids without a region fall back to the colour group, so there is a source region
                // for every draw.
                const int src = g >= 0 ? g : 0;
                const int srcId = src == 0 ? int(ChannelId_Red) : int(ChannelId_Alpha) + src - 1;
                // Copied before the call, since the call may empty the source region itself.
                // Groups cut later must still lose the original area; a reference would read
                // pixels that are already gone.
                const std::vector<bool> cut = model.px[src];
                real.subtract(ch, real.region(srcId));
                const uint32_t hit = ch & model.mask;
                for (int k = 0; k < RegionsModel::Groups; ++k)
                    if (hit & RegionsModel::bitsOf(k))
                        model.remove(k, cut);
                break;
            }
            }
            // Runs after each operation, including united, which must leave the set as it was.
            // Returning at the first mismatch keeps one error from causing further failures in the
            // following steps.
            expectSame(real, model, what);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(ChannelRegions, ConstructedFromMaskAndRegion)
{
    RectRegion r;
    r.add(IRect(0, 0, 10, 10));
    r.add(IRect(20, 20, 30, 30));
    // Three groups get the same rectangles in one step, each in its own region. Alpha is left out
    // of the mask and has to stay empty.
    const uint32_t m = RGB | channelBit(ChannelId_Mask) | channelBit(ChannelId_VMask);
    const ChannelRegions g(m, r);
    EXPECT_EQ(g.mask(), m);
    EXPECT_EQ(rectsOf(g.colorRegion()), rectsOf(r));
    EXPECT_EQ(rectsOf(g.region(ChannelId_Mask)), rectsOf(r));
    EXPECT_EQ(rectsOf(g.region(ChannelId_VMask)), rectsOf(r));
    EXPECT_TRUE(g.region(ChannelId_Alpha).isEmpty());
    // Copies, not shared storage: the source region may change afterwards.
    r.clear();
    EXPECT_FALSE(g.colorRegion().isEmpty());

    // The requested bits are dropped when the region is empty, so mask and regions agree right
    // after construction.
    const ChannelRegions none(m, RectRegion());
    EXPECT_EQ(none.mask(), 0u);
    EXPECT_TRUE(none.colorRegion().isEmpty());
}

TEST(ChannelRegions, IntersectWithSetEdgeCases)
{
    ChannelRegions full;
    full.add(RGBA, IRect(0, 0, 100, 100));
    // An empty other set empties everything, regions included.
    ChannelRegions a = full;
    // The intersection must also empty the regions whose bits vanish; clearing the mask alone
    // would leave old rectangles behind it.
    a.intersect(ChannelRegions());
    EXPECT_EQ(a.mask(), 0u);
    EXPECT_TRUE(a.colorRegion().isEmpty());
    EXPECT_TRUE(a.region(ChannelId_Alpha).isEmpty());
    // An empty set stays empty.
    ChannelRegions e;
    e.intersect(full);
    EXPECT_EQ(e.mask(), 0u);
    // A colour bit surviving on one id only keeps the shared region clipped.
    ChannelRegions green;
    green.add(channelBit(ChannelId_Green), IRect(50, 50, 200, 200));
    ChannelRegions b = full;
    // RGBA and green have just the green bit in common. The colour region is clipped to (50, 50,
    // 100, 100) and alpha, which the other set lacks, is dropped.
    b.intersect(green);
    EXPECT_EQ(b.mask(), channelBit(ChannelId_Green));
    EXPECT_EQ(rectsOf(b.colorRegion()), std::vector<IRect>{IRect(50, 50, 100, 100)});
    EXPECT_TRUE(b.region(ChannelId_Alpha).isEmpty());
    // With itself: unchanged.
    ChannelRegions c = full;
    c.intersect(c);
    EXPECT_EQ(c.mask(), RGBA);
    EXPECT_EQ(rectsOf(c.colorRegion()), std::vector<IRect>{IRect(0, 0, 100, 100)});
}

// ---- geometry ---------------------------------------------------------------------

TEST(PlaneLevelCache, LevelGeometry)
{
    struct Case {
        ISize size;
        int minSide;
        std::vector<ISize> levels;
    };
    // Sides are halved and rounded up until the longer one fits minSide: with 64, 300 goes to 150,
    // 75 and 38, and 25 to 13 is not reached. With 512, 300 fits at once and gives one level. A
    // size without pixels becomes a single 64 x 64 level.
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

// Each level points back to its cache. Copy, move, swap and self-assignment have to set that
// pointer anew, or a level would refer to a cache that no longer holds it.
TEST(PlaneLevelCache, CopiesAndSwapsRepointOwners)
{
    PlaneLevelCache a(PixelFormat(RGB, ChannelType_UInt8), ISize(300, 200), {}, 64);
    PlaneLevelCache b(a);
    EXPECT_EQ(b.level(2).owner(), &b);
    // Equal addresses show that a copied cache shares the channel objects with its source instead
    // of duplicating the samples.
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
    // The rectangle is widened to whole 64 x 64 tiles on level 0 and then scaled, so level 1 gets
    // the half-size tile (0, 0, 32, 32).
    EXPECT_EQ(rectsOf(cache.level(0).pending().colorRegion()), std::vector<IRect>{IRect(0, 0, 64, 64)});
    EXPECT_EQ(rectsOf(cache.level(1).pending().colorRegion()), std::vector<IRect>{IRect(0, 0, 32, 32)});
    EXPECT_EQ(cache.level(1).pending().mask(), RGB);

    // Already pending on level 0: the coarser levels are not told again.
    cache.level(1).pending() = ChannelRegions();
    // Level 1 was emptied by hand, while level 0 still holds the tile. As the area is not new to
    // level 0, the call stops there and level 1 stays empty.
    cache.invalidate(r, RGB, false);
    EXPECT_EQ(cache.level(1).pending().mask(), 0u);

    // Level 0 freshly written: its pending area goes entirely, even where
    // the rectangle does not reach.
    RectRegion far;
    far.add(IRect(900, 500, 910, 510));
    cache.invalidate(far, RGB, true);
    EXPECT_EQ(cache.level(0).pending().mask(), 0u);
    EXPECT_TRUE(cache.level(0).pending().colorRegion().isEmpty());
    // (900, 500, 910, 510) lies in the tile (896, 448, 960, 512), whose half is (448, 224, 480,
    // 256). The level above having no pending area does not keep the change from reaching level 1.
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
    // The colour area widens to (64, 0, 128, 64) on level 0; two halvings give (16, 0, 32, 16).
    EXPECT_EQ(rectsOf(p2.colorRegion()), std::vector<IRect>{IRect(16, 0, 32, 16)});
    // Alpha is clipped to the plane and starts at the tile corner (256, 128), which becomes (64,
    // 32) on level 2. The far edge is that level's own size, 75 x 50.
    EXPECT_EQ(rectsOf(p2.region(ChannelId_Alpha)), std::vector<IRect>{IRect(64, 32, 75, 50)});
}

// ---- rebuilding -------------------------------------------------------------------

struct LevelCacheRebuild : ::testing::Test {
    // 300 x 200 RGBA, levels 300 x 200, 150 x 100, 75 x 50, 38 x 25.
    PlaneLevelCache cache{PixelFormat(RGBA, ChannelType_UInt8), ISize(300, 200), {}, 64};
    // The images last written to level 0. Expected results are derived from these copies, not read
    // back from the cache.
    std::vector<std::pair<ChannelId, Image8>> top;

    void SetUp() override
    {
        // The id serves as the noise seed, so the channels differ and a mix-up between them shows
        // as a mismatch.
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
            top.emplace_back(id, noise(300, 200, int(id)));
        writeTop();
    }
    void writeTop()
    {
        // Writes samples without marking anything pending. Tests have to call invalidate for the
        // areas they want rebuilt, which lets one of them leave an area out on purpose.
        for (auto& [id, img] : top)
            write(*cache.level(0).plane().channelForWrite(id), img);
    }
    Image8 expected(ChannelId id, int level) const
    {
        for (const auto& [cid, img] : top)
            if (cid == id) {
                // Repeats the halving once per level from the full image, so level 0 returns the
                // image itself. An id that is not in top gives an empty image.
                Image8 e = img;
                for (int k = 0; k < level; ++k)
                    e = halve(e);
                return e;
            }
        return {};
    }
    // Reads what the level holds at the moment and triggers no rebuild, so outdated samples stay
    // visible to the test.
    Image8 at(int level, ChannelId id) const { return read(*cache.level(level).plane().channel(id)); }
};

TEST_F(LevelCacheRebuild, UpdateOfCoarsestLevelRebuildsTheChain)
{
    RectRegion all;
    all.add(IRect(0, 0, 300, 200));
    // The last argument says that level 0 holds fresh data: its pending area is dropped, while
    // levels 1 to 3 remain to be rebuilt.
    cache.invalidate(all, RGBA, true);
    // One call on level 3 has to bring levels 1 and 2 up to date first, as each level is computed
    // from the one above it.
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
    // The pending area of the colour channels is shared, so trimming it after red alone would make
    // green and blue look finished in this tile.
    EXPECT_EQ(l1.pending().mask() & RGB, RGB);
    EXPECT_TRUE(l1.pending().colorRegion().intersects(r));
    EXPECT_TRUE(l1.pending().region(ChannelId_Alpha).intersects(r));

    l1.update(r, RGBA);
    EXPECT_FALSE(l1.pending().colorRegion().intersects(r));
    EXPECT_FALSE(l1.pending().region(ChannelId_Alpha).intersects(r));
    // The neighbouring tile was not requested and must still be waiting.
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
    // Brings level 2 up to date, so that what it shows later can be told apart as kept or rebuilt.
    cache.level(2).update(cache.level(2).plane().rect(), RGBA);

    // Two areas change on level 0, only the first one is announced.
    for (auto& [id, img] : top)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                if ((x < 64 && y < 64) || (x >= 256 && y >= 128))
                    img.at(x, y) = uint8_t(255 - img.at(x, y));
    // No odd number is twice a whole one, so 255 - v differs from v for every sample and each
    // pixel of both areas really changes.
    writeTop();
    RectRegion changed;
    changed.add(IRect(0, 0, 64, 64));
    cache.invalidate(changed, RGBA, true);
    // The level's own pending value, trimmed while it is walked.
    cache.level(2).update(cache.level(2).pending());

    const Image8 got = at(2, ChannelId_Green);
    const Image8 fresh = expected(ChannelId_Green, 2);
    // (3, 3) on level 2 stems from the pixels 12 to 15 of level 0, inside the announced area. (70,
    // 40) stems from 280 to 283 across and 160 to 163 down, inside the other one.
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
    // No invalidate is needed here, because a new cache starts with everything pending. The 64 x
    // 64 rectangle is the whole of level 1.
    cache.level(1).update(IRect(0, 0, 64, 64), channelBit(ChannelId_Indexed));
    const Image8 got = read(*cache.level(1).plane().channel(ChannelId_Indexed));
    for (uint8_t v : got.px)
        ASSERT_TRUE(v == 0 || v == 200) << int(v);
}

// ---- preparing for a format, size and profile ----------------------------------------

TEST(PlaneLevelCache, PrepareRebuildsOnlyForSizeOrChannelChanges)
{
    // Prepare answers 1 when the levels are built anew, -1 when just the profile is replaced and 0
    // when nothing changes. A new format together with a new profile counts as 1.
    const ProfilePtr prof(new CMM::cProfile());
    // Built the same way as the first profile but a separate object; the cache has to treat it as
    // a change.
    const ProfilePtr other(new CMM::cProfile());
    const PixelFormat rgba8(RGBA, ChannelType_UInt8);
    const int alphaFirst[] = {ChannelId_Alpha, ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    const PixelFormat reordered(alphaFirst, 4, ChannelType_UInt8);
    struct Row {
        const char* name;
        PixelFormat format;
        ISize size;
        ProfilePtr profile;
        int expected;
    };
    // One cache through all rows, each row prepared on what the last left.
    const Row rows[] = {
        {"no levels yet", rgba8, {1000, 600}, {}, 1},
        {"same again", rgba8, {1000, 600}, {}, 0},
        {"profile only", rgba8, {1000, 600}, prof, -1},
        {"that profile again", rgba8, {1000, 600}, prof, 0},
        {"same channels listed in another order", reordered, {1000, 600}, prof, 0},
        {"another profile object", rgba8, {1000, 600}, other, -1},
        {"16-bit samples", PixelFormat(RGBA, ChannelType_UInt16), {1000, 600}, other, 1},
        {"one channel fewer", PixelFormat(RGB, ChannelType_UInt16), {1000, 600}, other, 1},
        {"one channel more", PixelFormat(RGBA | channelBit(ChannelId_Mask), ChannelType_UInt16), {1000, 600},
         other, 1},
        {"one pixel wider", PixelFormat(RGBA | channelBit(ChannelId_Mask), ChannelType_UInt16), {1001, 600},
         other, 1},
        {"size and profile", rgba8, {1001, 600}, {}, 1},
        {"no pixels", rgba8, {0, 0}, {}, 1},
        // A size without pixels gets one tile: preparing it again keeps it.
        {"no pixels again", rgba8, {0, 0}, {}, 0},
    };
    // The cache lives outside the loop, so each expected value depends on the rows before it.
    // Inserting or moving a row changes what the next one is compared with.
    PlaneLevelCache cache;
    for (const Row& r : rows) {
        // Null before the first row, when there is no level to ask. Later it is the address that a
        // kept cache must still show.
        const DataChannel* before =
            cache.levelCount() ? cache.level(0).plane().channel(ChannelId_Red) : nullptr;
        ASSERT_EQ(cache.Prepare(r.format, r.size, r.profile), r.expected) << r.name;
        ASSERT_GE(cache.levelCount(), 1) << r.name;
        const PixelPlane& p0 = cache.level(0).plane();
        EXPECT_EQ(p0.channelMask(), r.format.channelMask()) << r.name;
        EXPECT_EQ(p0.channelType(ChannelId_Red), r.format.entry(r.format.indexOf(ChannelId_Red)).type) << r.name;
        EXPECT_EQ(p0.size(), r.size.isEmpty() ? ISize(64, 64) : r.size) << r.name;
        // The profile has to arrive on each level, also when the levels themselves were kept.
        for (int k = 0; k < cache.levelCount(); ++k)
            EXPECT_TRUE(cache.level(k).plane().profile() == r.profile) << r.name << " level " << k;
        if (r.expected == 1) {
            // Prepare takes no limit, so rebuilt levels use 512, and their number follows from the
            // size level 0 really got, for example 64 x 64 for an empty one.
            EXPECT_EQ(cache.minSide(), 512) << r.name;
            EXPECT_EQ(cache.levelCount(), PlaneLevelCache::levelCountFor(p0.size(), 512)) << r.name;
            EXPECT_EQ(rectsOf(cache.level(0).pending().colorRegion()), std::vector<IRect>{p0.rect()}) << r.name;
        } else {
            // Kept: the very channel objects, so the content stays.
            EXPECT_EQ(p0.channel(ChannelId_Red), before) << r.name;
        }
    }
}

// ---- whole-plane update of a level ---------------------------------------------------

TEST(PlaneLevelCache, UpdateAllRebuildsEveryChannelThePlaneHolds)
{
    const uint32_t cmyka = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) |
                           channelBit(ChannelId_Yellow) | channelBit(ChannelId_Black) | AlphaBit;
    const uint32_t grayMasks = channelBit(ChannelId_Gray) | channelBit(ChannelId_Mask) | channelBit(ChannelId_VMask);
    // The four formats cover RGBA, the four ink colours with alpha, gray with two mask channels,
    // and a single extra channel, so updateAll cannot pass by handling just red, green and blue.
    const uint32_t formats[] = {RGBA, cmyka, grayMasks, channelBit(ChannelId_Extra)};
    RectRegion region;
    region.add(IRect(0, 0, 40, 30));
    // Level 2 of a 300 x 200 plane is 75 x 50, so this rectangle touches both far edges, where
    // blocks of the level above may be incomplete.
    region.add(IRect(64, 32, 75, 50)); // the far corner of level 2
    for (uint32_t mask : formats) {
        SCOPED_TRACE(mask);
        PlaneLevelCache cache(PixelFormat(mask, ChannelType_UInt8), ISize(300, 200), {}, 64);
        std::vector<std::pair<ChannelId, Image8>> top;
        for (int id = 1; id < 18; ++id)
            if (mask & channelBit(id)) {
                top.emplace_back(ChannelId(id), noise(300, 200, id));
                write(*cache.level(0).plane().channelForWrite(ChannelId(id)), top.back().second);
            }
        RectRegion all;
        all.add(IRect(0, 0, 300, 200));
        cache.invalidate(all, mask, true);

        PlaneLevelCache::Level& l2 = cache.level(2);
        // Takes no channel mask: the channels come from the plane, and every one of them has to be
        // rebuilt in the region.
        const PixelPlane& got = l2.updateAll(region);
        EXPECT_EQ(&got, &l2.plane());
        for (const auto& [id, img] : top) {
            Image8 want = img;
            for (int k = 0; k < 2; ++k)
                want = halve(want);
            const Image8 have = read(*got.channel(id));
            for (const IRect& r : region)
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        ASSERT_EQ(have.at(x, y), want.at(x, y)) << "channel " << int(id) << " at " << x << "," << y;
            // Nothing of the region is left pending, shared colour region included.
            for (const IRect& r : region)
                EXPECT_FALSE(l2.pending().region(id).intersects(r)) << "channel " << int(id);
            // Outside it the level still waits.
            EXPECT_TRUE(l2.pending().region(id).intersects(IRect(0, 40, 10, 50))) << "channel " << int(id);
        }
    }
}
