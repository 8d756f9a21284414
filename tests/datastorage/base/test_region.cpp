/*
 * Checks a region stored as a list of disjoint rects with a lazily refreshed bounding box, and the
 * bit functions that walk a mask. The two oracle tests apply seeded random operations to a
 * RectRegion and to a plain Bitmap side by side, and checkInvariants compares both after each
 * step. A bitmap knows nothing about the order of rects, so the table tests pin that order
 * exactly. Calling bounds() refreshes the cache, so tests of boundsDirty and cachedBounds have to
 * read these first.
 */
#include "datastorage/base/RectRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Ilvex;

namespace {

// Comparing regions as text makes a failed check print whole rect lists, with their order visible.
std::string str(const IRect& r)
{
    std::ostringstream os;
    os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return os.str();
}

std::string str(const std::vector<IRect>& v)
{
    std::string s;
    for (const IRect& r : v)
        s += str(r);
    return s;
}

// Rects are added one at a time, so neighbours may merge and overlaps are cut: the region can hold
// other rects than the list given.
RectRegion regionOf(std::initializer_list<IRect> rects)
{
    RectRegion g;
    for (const IRect& r : rects)
        g.add(r);
    return g;
}

// Plain bitmap over a window that holds every rect the random operations can
// produce (alignTo included).
class Bitmap {
public:
    // Random rects reach from -6 to 45 + 18 = 63, and the largest step of 16 widens that to -16
    // and 64. The rest of the window is room for moved regions.
    static constexpr int kMin = -32;
    static constexpr int kMax = 96;
    static constexpr int kSize = kMax - kMin;

    Bitmap() : bits_(size_t(kSize * kSize), 0) {}

    bool get(int x, int y) const { return bits_[idx(x, y)] != 0; }
    void set(int x, int y, bool v) { bits_[idx(x, y)] = v ? 1 : 0; }

    static Bitmap of(const RectRegion& g)
    {
        Bitmap b;
        for (const IRect& r : g)
            b.fill(r, true);
        return b;
    }
    // Right and bottom are exclusive, so an empty or inverted rect sets nothing.
    void fill(const IRect& r, bool v)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                set(x, y, v);
    }
    void clipTo(const IRect& r)
    {
        for (int y = kMin; y < kMax; ++y)
            for (int x = kMin; x < kMax; ++x)
                if (!r.contains(IPoint(x, y)))
                    set(x, y, false);
    }
    // The rect must lie inside the window, because idx reports a failure for coordinates outside
    // it.
    bool any(const IRect& r) const
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (get(x, y))
                    return true;
        return false;
    }
    IRect bbox() const
    {
        // Starting from an empty rect works because united ignores an empty side. A blank bitmap
        // therefore gives (0,0,0,0), the same as bounds() of an empty region.
        IRect b(0, 0, 0, 0);
        for (int y = kMin; y < kMax; ++y)
            for (int x = kMin; x < kMax; ++x)
                if (get(x, y))
                    b = b.united(IRect(x, y, x + 1, y + 1));
        return b;
    }
    // Every step x step block that holds a set element becomes fully set.
    Bitmap alignedOutward(int step) const
    {
        // For a power of two, x & -step rounds down to a multiple of step, for negative numbers
        // too: -3 & -4 is -4, so with step 4 the element at -3 fills -4 up to 0.
        Bitmap out;
        for (int y = kMin; y < kMax; ++y)
            for (int x = kMin; x < kMax; ++x)
                if (get(x, y))
                    out.fill(IRect(x & -step, y & -step, (x & -step) + step, (y & -step) + step), true);
        return out;
    }
    bool operator==(const Bitmap&) const = default;

private:
    static size_t idx(int x, int y)
    {
        EXPECT_TRUE(x >= kMin && x < kMax && y >= kMin && y < kMax) << x << "," << y;
        // Row by row from the window's corner: (-32,-32) is element 0, and (0,0) is 32 * 128 + 32
        // = 4128.
        return size_t((y - kMin) * kSize + (x - kMin));
    }
    std::vector<unsigned char> bits_;
};

// Rects of a 40 x 40 area, often reaching a little outside it, sometimes empty.
IRect randomRect(std::mt19937& rng)
{
    std::uniform_int_distribution<int> pos(-6, 45);
    // A length of 0 in either direction makes the rect empty, which happens for about one rect in
    // ten.
    std::uniform_int_distribution<int> len(0, 18);
    const int l = pos(rng);
    const int t = pos(rng);
    return IRect(l, t, l + len(rng), t + len(rng));
}

void checkInvariants(const RectRegion& g, const Bitmap& oracle, const std::string& what)
{
    // The trace adds the operation and the resulting rects to a failure, enough to replay the last
    // step by hand.
    SCOPED_TRACE(what + " -> " + str(g.rects()));
    // Overlapping rects would draw the same bitmap as disjoint ones, so each pair has to be
    // checked here.
    for (int i = 0; i < g.count(); ++i) {
        ASSERT_FALSE(g[i].isEmpty()) << str(g[i]);
        for (int j = i + 1; j < g.count(); ++j)
            ASSERT_FALSE(g[i].overlaps(g[j])) << str(g[i]) << " " << str(g[j]);
    }
    ASSERT_TRUE(Bitmap::of(g) == oracle);
    const IRect expected = oracle.bbox();
    // A clean cache must already be exact.
    if (!g.boundsDirty()) {
        // This must come before the call of bounds(), which would refresh the cache and hide a
        // wrong value that was marked as current.
        ASSERT_EQ(g.cachedBounds(), expected) << str(g.cachedBounds());
    }
    ASSERT_EQ(g.bounds(), expected) << str(g.bounds());
    ASSERT_FALSE(g.boundsDirty());
    ASSERT_EQ(g.isEmpty(), g.count() == 0);
}

} // namespace

TEST(RectRegionOracle, RandomOperationSequencesMatchBitmap)
{
    // The fixed seed repeats the same sequence on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 rng(20240611);
    for (int seq = 0; seq < 150; ++seq) {
        RectRegion g;
        Bitmap oracle;
        for (int op = 0; op < 40; ++op) {
            // Out of 100 draws about 40 add, 25 subtract, 8 intersect, 5 assign, 12 unite and 10
            // align. Adding dominates so that regions grow enough rects to make the other
            // operations interesting.
            const int kind = int(rng() % 100);
            const IRect r = randomRect(rng);
            const std::vector<IRect> before = g.rects();
            const Bitmap old = oracle;
            std::string what;
            if (kind < 40) {
                what = "add " + str(r);
                const bool ret = g.add(r);
                oracle.fill(r.isEmpty() ? IRect() : r, true);
                // true exactly when the rect list changed; a changed area
                // always reports true (a merge can reshuffle the rects of an
                // unchanged area and then also reports true)
                EXPECT_EQ(ret, g.rects() != before) << what;
                if (!(oracle == old)) {
                    EXPECT_TRUE(ret) << what;
                }
            } else if (kind < 65) {
                what = "subtract " + str(r);
                const bool ret = g.subtract(r);
                if (!r.isEmpty())
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x)
                            oracle.set(x, y, false);
                // Unlike add, subtract reports true exactly when the area changed, and without a
                // change the rect list must stay identical as well.
                EXPECT_EQ(ret, !(oracle == old)) << what;
                if (!ret) {
                    EXPECT_EQ(g.rects(), before) << what;
                }
            } else if (kind < 73) {
                what = "intersect " + str(r);
                // Half of the draws use the copying form, which has to leave g untouched until its
                // result is assigned back.
                if (rng() % 2) {
                    g.intersect(r);
                } else {
                    const RectRegion copy = g.intersected(r);
                    EXPECT_EQ(g.rects(), before) << what;
                    g = copy;
                }
                if (r.isEmpty())
                    oracle = Bitmap();
                else
                    oracle.clipTo(r);
            } else if (kind < 78) {
                what = "assign " + str(r);
                g.assign(r);
                oracle = Bitmap();
                if (!r.isEmpty())
                    oracle.fill(r, true);
            } else if (kind < 90) {
                RectRegion other;
                // Between 0 and 3 rects, so uniting with an empty region is covered too.
                const int n = int(rng() % 4);
                for (int k = 0; k < n; ++k)
                    other.add(randomRect(rng));
                what = "unite " + str(other.rects());
                const bool ret = g.unite(other);
                for (const IRect& o : other)
                    oracle.fill(o, true);
                if (!(oracle == old)) {
                    EXPECT_TRUE(ret) << what;
                }
                if (!ret) {
                    EXPECT_EQ(g.rects(), before) << what;
                }
                // The argument is the region itself here, so unite must not add to the list it is
                // reading from. The area cannot grow, and the result is false.
                EXPECT_FALSE(g.unite(g));
            } else {
                // Steps are 1, 2, 4, 8 or 16. The oracle's rounding by mask holds for powers of
                // two only.
                const int step = 1 << (rng() % 5);
                const bool clip = rng() % 2;
                what = "alignTo " + std::to_string(step) + (clip ? " clip" : "");
                // Clipping is measured against the bounds before the alignment, so they must be
                // taken first.
                const IRect b = g.bounds();
                g.alignTo(step, clip);
                // An empty region has nothing to round outward, and the oracle stays blank.
                if (!old.bbox().isEmpty()) {
                    oracle = old.alignedOutward(step);
                    if (clip)
                        oracle.clipTo(b);
                }
            }
            checkInvariants(g, oracle, what);
            // A fatal check in the helper ends only the helper. Without this return each later
            // step would fail again on the same broken state.
            if (::testing::Test::HasFatalFailure())
                return;
            // intersects() against the oracle
            const IRect q = randomRect(rng);
            // An empty query meets nothing, even when it lies inside a rect.
            EXPECT_EQ(g.intersects(q), !q.isEmpty() && oracle.any(q)) << str(q);
        }
    }
}

namespace {

// One step of an edge-case table: an operation applied to a region.
struct RegionCase {
    const char* name;
    std::vector<IRect> start; // added in this order to an empty region
    enum Op { Add, Subtract, Intersect, AlignTo, AlignToClip } op;
    IRect arg; // for AlignTo: arg.left is the step
    std::vector<IRect> expected;
    // The bool results are held as 0 or 1, which leaves -1 free for the operations without a
    // result.
    int expectedRet; // -1 where the operation returns nothing
};

class RegionOrder : public ::testing::TestWithParam<RegionCase> {};

} // namespace

TEST_P(RegionOrder, LeavesRectsInContractOrder)
{
    const RegionCase& c = GetParam();
    RectRegion g;
    // The start list goes through add as well, so the cases choose start rects that neither merge
    // nor overlap, and the list stands as written.
    for (const IRect& r : c.start)
        g.add(r);
    int ret = -1;
    switch (c.op) {
    case RegionCase::Add:
        // A stored rect stays whole and the new one is cut around it. For (5,5,15,15) against
        // (0,0,10,10), the part to the right, (10,5,15,10), comes before the part below,
        // (5,10,15,15). A piece may then merge: (0,5,10,20) leaves (0,10,10,20), which joins
        // (0,0,10,10) to (0,0,10,20).
        ret = g.add(c.arg);
        break;
    case RegionCase::Subtract:
        // Each hit rect is split into top, left, right and bottom. The first piece takes the old
        // place in the list and the others go to the end: cutting (2,2,4,4) from (0,0,6,6) puts
        // (0,0,6,2) in the slot and appends three more.
        ret = g.subtract(c.arg);
        break;
    case RegionCase::Intersect:
        // Clipped pieces are merged again: (0,0,10,10) shrinks to (0,0,10,5), which shares its
        // full right edge with (10,0,20,5), so one rect remains.
        g.intersect(c.arg);
        break;
    case RegionCase::AlignTo:
        // Edges round away from the middle, also below zero: with step 4, (-3,-9,1,-1) becomes
        // (-4,-12,4,0). With step 8 two small rects grow to the blocks (0,0,8,8) and (8,0,16,8),
        // which then merge.
        g.alignTo(c.arg.left, false);
        break;
    case RegionCase::AlignToClip:
        // The aligned result is cut to the old bounds. The two blocks of step 8 merge to
        // (0,0,16,8) and are clipped to (1,1,11,3), so the gap between the original rects is now
        // filled.
        g.alignTo(c.arg.left, true);
        break;
    }
    EXPECT_EQ(str(g.rects()), str(c.expected));
    EXPECT_EQ(ret, c.expectedRet);
}

// In MergeRestartsScan, (0,0,10,10) shares no full edge with (10,0,20,20) at first. It merges with
// (0,10,10,20) to (0,0,10,20), which now does, so the scan has to begin again. In
// SubtractAcrossTwoRects the right rect is cut first: its top keeps slot 1 while (25,2,30,4) and
// (20,4,30,10) are appended; then the left rect keeps slot 0 and appends (0,2,5,4) and
// (0,4,10,10). In MergedRectGoesToTheEnd the first possible partner in list order wins; joining
// the other one first would give (0,0,30,10).
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionOrder,
    ::testing::Values(
        RegionCase{"MergeHorizontalThenVertical",
                   {{0, 0, 64, 64}, {64, 0, 128, 64}},
                   RegionCase::Add,
                   {0, 64, 128, 128},
                   {{0, 0, 128, 128}},
                   1},
        RegionCase{"PartialOverlapRightThenBottom",
                   {{0, 0, 10, 10}},
                   RegionCase::Add,
                   {5, 5, 15, 15},
                   {{0, 0, 10, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}},
                   1},
        RegionCase{"CoverErasesEveryCoveredRect",
                   {{0, 0, 10, 10}, {20, 0, 30, 10}},
                   RegionCase::Add,
                   {0, 0, 30, 10},
                   {{0, 0, 30, 10}},
                   1},
        RegionCase{"OverlapPieceMergesWithNeighbour",
                   {{0, 0, 10, 10}},
                   RegionCase::Add,
                   {0, 5, 10, 20},
                   {{0, 0, 10, 20}},
                   1},
        // The grown rect becomes a neighbour of a rect already passed over.
        RegionCase{"MergeRestartsScan",
                   {{10, 0, 20, 20}, {0, 10, 10, 20}},
                   RegionCase::Add,
                   {0, 0, 10, 10},
                   {{0, 0, 20, 20}},
                   1},
        RegionCase{"MergedRectGoesToTheEnd",
                   {{0, 10, 20, 20}, {20, 0, 30, 10}},
                   RegionCase::Add,
                   {0, 0, 20, 10},
                   {{20, 0, 30, 10}, {0, 0, 20, 20}},
                   1},
        RegionCase{"AddInsideIsNoChange",
                   {{0, 0, 10, 10}, {20, 0, 30, 10}},
                   RegionCase::Add,
                   {2, 2, 5, 5},
                   {{0, 0, 10, 10}, {20, 0, 30, 10}},
                   0},
        RegionCase{"SubtractHoleTopReplacesOthersAppended",
                   {{0, 0, 6, 6}},
                   RegionCase::Subtract,
                   {2, 2, 4, 4},
                   {{0, 0, 6, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 6}},
                   1},
        // Visited from the last rect down; pieces of both are appended.
        RegionCase{"SubtractAcrossTwoRects",
                   {{0, 0, 10, 10}, {20, 0, 30, 10}},
                   RegionCase::Subtract,
                   {5, 2, 25, 4},
                   {{0, 0, 10, 2},
                    {20, 0, 30, 2},
                    {25, 2, 30, 4},
                    {20, 4, 30, 10},
                    {0, 2, 5, 4},
                    {0, 4, 10, 10}},
                   1},
        RegionCase{"SubtractWholeRectErasesIt",
                   {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}},
                   RegionCase::Subtract,
                   {15, -5, 35, 15},
                   {{0, 0, 10, 10}, {40, 0, 50, 10}},
                   1},
        RegionCase{"SubtractMissIsNoChange",
                   {{0, 0, 10, 10}},
                   RegionCase::Subtract,
                   {10, 0, 20, 10},
                   {{0, 0, 10, 10}},
                   0},
        RegionCase{"IntersectMergesClippedPieces",
                   {{0, 0, 10, 10}, {10, 0, 20, 5}},
                   RegionCase::Intersect,
                   {0, 0, 20, 5},
                   {{0, 0, 20, 5}},
                   -1},
        RegionCase{"AlignToClipKeepsSmallRect",
                   {{10, 10, 20, 20}},
                   RegionCase::AlignToClip,
                   {64, 0, 0, 0},
                   {{10, 10, 20, 20}},
                   -1},
        RegionCase{"AlignToRoundsOutward",
                   {{10, 10, 20, 20}},
                   RegionCase::AlignTo,
                   {64, 0, 0, 0},
                   {{0, 0, 64, 64}},
                   -1},
        RegionCase{"AlignToMergesBlocks",
                   {{1, 1, 3, 3}, {9, 1, 11, 3}},
                   RegionCase::AlignTo,
                   {8, 0, 0, 0},
                   {{0, 0, 16, 8}},
                   -1},
        RegionCase{"AlignToClipMergesClippedBlocks",
                   {{1, 1, 3, 3}, {9, 1, 11, 3}},
                   RegionCase::AlignToClip,
                   {8, 0, 0, 0},
                   {{1, 1, 11, 3}},
                   -1},
        RegionCase{"AlignToNegativeCoordinates",
                   {{-3, -9, 1, -1}},
                   RegionCase::AlignTo,
                   {4, 0, 0, 0},
                   {{-4, -12, 4, 0}},
                   -1}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST(RectRegion, AddEmptyRectTouchesNothing)
{
    RectRegion g = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // The second, separate rect leaves the cache stale, which the next lines need in order to show
    // that empty input does not refresh it.
    ASSERT_TRUE(g.boundsDirty());
    const IRect stale = g.cachedBounds();
    EXPECT_FALSE(g.add(IRect(5, 5, 5, 20)));
    // An inverted rect, with right below left, counts as empty too.
    EXPECT_FALSE(g.add(IRect(5, 5, 4, 4)));
    EXPECT_EQ(g.count(), 2);
    EXPECT_TRUE(g.boundsDirty());
    EXPECT_EQ(g.cachedBounds(), stale);

    // The same is checked from the other side: a clean cache must stay clean when an empty rect is
    // added.
    g.bounds();
    EXPECT_FALSE(g.add(IRect()));
    EXPECT_FALSE(g.boundsDirty());
}

TEST(RectRegion, AddInsideMarksBoundsDirtyButKeepsThem)
{
    RectRegion g;
    EXPECT_TRUE(g.add(IRect(0, 0, 10, 10)));
    EXPECT_FALSE(g.boundsDirty());
    EXPECT_EQ(g.cachedBounds(), IRect(0, 0, 10, 10));
    // The result is false because the rect is already covered, yet the cache is marked dirty. A
    // dirty flag therefore does not prove that the rects changed.
    EXPECT_FALSE(g.add(IRect(2, 2, 5, 5)));
    EXPECT_TRUE(g.boundsDirty());
    EXPECT_EQ(g.bounds(), IRect(0, 0, 10, 10));
    EXPECT_EQ(g.count(), 1);
}

TEST(RectRegion, SubtractMissLeavesCleanFlag)
{
    RectRegion g = regionOf({{0, 0, 10, 10}});
    ASSERT_FALSE(g.boundsDirty());
    EXPECT_FALSE(g.subtract(IRect(20, 20, 30, 30)));
    // The empty rect lies inside the stored one and still cuts nothing.
    EXPECT_FALSE(g.subtract(IRect(5, 5, 5, 5)));
    EXPECT_FALSE(g.boundsDirty());
    // A real cut only marks the cache; the new bounds (5,0,10,10) are worked out when bounds() is
    // called.
    EXPECT_TRUE(g.subtract(IRect(0, 0, 5, 10)));
    EXPECT_TRUE(g.boundsDirty());
    EXPECT_EQ(g.bounds(), IRect(5, 0, 10, 10));

    RectRegion empty;
    EXPECT_FALSE(empty.subtract(IRect(0, 0, 5, 5)));
}

TEST(RectRegion, IntersectEmptyCases)
{
    RectRegion g = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    g.intersect(IRect(3, 3, 3, 3));
    EXPECT_TRUE(g.isEmpty());
    // Clearing sets the cached box to zero and marks it clean in one go, so cachedBounds is read
    // before any call of bounds().
    EXPECT_EQ(g.cachedBounds(), IRect(0, 0, 0, 0));
    EXPECT_FALSE(g.boundsDirty());

    // Nothing survives the clip: empty and clean.
    g = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // The clip lies in the gap from 10 to 20, inside the bounds but between the rects, so a test
    // of the bounds alone would not find the result empty.
    g.intersect(IRect(12, 0, 18, 10));
    EXPECT_TRUE(g.isEmpty());
    EXPECT_EQ(g.cachedBounds(), IRect(0, 0, 0, 0));
    EXPECT_FALSE(g.boundsDirty());

    // An empty region keeps even a stale cache.
    RectRegion e = regionOf({{0, 0, 10, 10}});
    // Subtracting the only rect empties the list but leaves the old box in the cache, marked
    // dirty. Intersecting returns early on an empty region and does not tidy this up.
    e.subtract(IRect(0, 0, 10, 10));
    ASSERT_TRUE(e.isEmpty());
    ASSERT_TRUE(e.boundsDirty());
    e.intersect(IRect(0, 0, 5, 5));
    EXPECT_TRUE(e.boundsDirty());
    EXPECT_EQ(e.cachedBounds(), IRect(0, 0, 10, 10));
    EXPECT_EQ(e.bounds(), IRect(0, 0, 0, 0));

    const RectRegion src = regionOf({{0, 0, 10, 10}});
    const RectRegion clipped = src.intersected(IRect(5, 5, 20, 20));
    EXPECT_EQ(str(clipped.rects()), "(5,5,10,10)");
    EXPECT_EQ(str(src.rects()), "(0,0,10,10)");
}

TEST(RectRegion, UniteSelfAndIntoEmpty)
{
    RectRegion g = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    EXPECT_FALSE(g.unite(g));
    // Uniting with an empty region changes nothing and returns false.
    EXPECT_FALSE(g.unite(RectRegion()));

    // The copy keeps the other's cache exactly, stale value and flag included.
    RectRegion e;
    ASSERT_TRUE(g.boundsDirty());
    EXPECT_TRUE(e.unite(g));
    EXPECT_EQ(e.rects(), g.rects());
    EXPECT_TRUE(e.boundsDirty());
    EXPECT_EQ(e.cachedBounds(), g.cachedBounds());
    EXPECT_EQ(e.bounds(), IRect(0, 0, 30, 10));

    RectRegion h = regionOf({{0, 0, 10, 10}});
    EXPECT_FALSE(h.unite(regionOf({{2, 2, 4, 4}})));
    // The first rect is already covered, but the second shares a full edge and merges to
    // (0,0,12,10). One changing rect is enough for true.
    EXPECT_TRUE(h.unite(regionOf({{2, 2, 4, 4}, {10, 0, 12, 10}})));
    EXPECT_EQ(str(h.rects()), "(0,0,12,10)");
}

TEST(RectRegion, AssignAndBoundsOfEmpty)
{
    RectRegion g;
    EXPECT_EQ(g.bounds(), IRect(0, 0, 0, 0));
    g = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // The two old rects are replaced, not merged with, and the exact bounds are known at once, so
    // the cache ends up clean.
    g.assign(IRect(1, 2, 3, 4));
    EXPECT_EQ(str(g.rects()), "(1,2,3,4)");
    EXPECT_FALSE(g.boundsDirty());
    EXPECT_EQ(g.cachedBounds(), IRect(1, 2, 3, 4));
    // Assigning an inverted rect clears the region instead of storing it.
    g.assign(IRect(5, 5, 1, 1));
    EXPECT_TRUE(g.isEmpty());
    EXPECT_FALSE(g.boundsDirty());
    EXPECT_EQ(g.cachedBounds(), IRect(0, 0, 0, 0));
}

TEST(RectRegion, IntersectsUsesEveryRect)
{
    // L-shape: the bounds overlap the query, no rect does.
    const RectRegion g = regionOf({{0, 0, 10, 2}, {0, 2, 2, 10}});
    EXPECT_FALSE(g.intersects(IRect(5, 5, 10, 10)));
    // Only the upright part is met, in (1,9,2,10), so the search must not stop after the first
    // rect.
    EXPECT_TRUE(g.intersects(IRect(1, 9, 3, 12)));
    EXPECT_FALSE(g.intersects(IRect(10, 0, 20, 2))); // touching is not overlapping
    EXPECT_FALSE(g.intersects(IRect(1, 1, 1, 5)));
    EXPECT_FALSE(RectRegion().intersects(IRect(0, 0, 5, 5)));
}

TEST(MaskBits, FirstSetBit)
{
    // The pair holds the mask itself and the position of its lowest set bit. An empty mask gives
    // 32, one past the last bit, which ends an iteration before it starts.
    EXPECT_EQ(firstSetBit(0), std::make_pair(0u, 32));
    EXPECT_EQ(firstSetBit(0x2000), std::make_pair(0x2000u, 13));
    EXPECT_EQ(firstSetBit(1).second, 0);
    EXPECT_EQ(firstSetBit(0x80000000u).second, 31);
    EXPECT_EQ(firstSetBit(0xffffffffu).second, 0);
    EXPECT_EQ(firstSetBit(0x1ffe).second, 1);
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        // Combining two random words leaves about a quarter of the bits set, and the shift clears
        // up to 31 low bits, so the first set bit turns up across the whole word and not just near
        // bit 0.
        const uint32_t m = uint32_t(rng()) & uint32_t(rng()) & (~0u << (rng() % 32));
        EXPECT_EQ(firstSetBit(m).second, m ? std::countr_zero(m) : 32) << std::hex << m;
        EXPECT_EQ(firstSetBit(m).first, m);
    }
}

TEST(MaskBits, IterationVisitsSetBitsInIncreasingOrder)
{
    std::mt19937 rng(11);
    // The fixed masks cover no bit, the lowest, the highest, all bits, a run, and both ends with a
    // wide gap between them.
    std::vector<uint32_t> masks = {0u, 1u, 0x80000000u, 0xffffffffu, 0x1ffeu, 0x80000001u};
    for (int i = 0; i < 500; ++i)
        masks.push_back(uint32_t(rng()) & uint32_t(rng()));
    for (uint32_t m : masks) {
        std::vector<int> visited;
        // nextSetBit takes the position just visited and returns the next higher one, or 32 when
        // none is left, so the loop condition is the only end test needed.
        for (int i = firstSetBit(m).second; i < 32; i = nextSetBit(m, i))
            visited.push_back(i);
        std::vector<int> expected;
        for (int i = 0; i < 32; ++i)
            if (m & (1u << i))
                expected.push_back(i);
        EXPECT_EQ(visited, expected) << std::hex << m;
    }
    // Bit 31 is the edge case: masking off the visited bits with a shift by 31 + 1 would be
    // undefined for a 32-bit value.
    EXPECT_EQ(nextSetBit(0x80000000u, 31), 32);
    EXPECT_EQ(nextSetBit(0x80000000u, 30), 31);
}

// ---- moving and clipping by another region -----------------------------------

namespace {

// A region of up to four random rects (possibly none).
RectRegion randomRegion(std::mt19937& rng)
{
    RectRegion g;
    // From 0 to 4 rects are added; after merges and covered rects the region may hold fewer, or
    // more where overlaps are cut into pieces.
    const int n = int(rng() % 5);
    for (int k = 0; k < n; ++k)
        g.add(randomRect(rng));
    return g;
}

} // namespace

TEST(RectRegionOracle, OffsetAndRegionIntersectMatchBitmap)
{
    std::mt19937 rng(7331);
    for (int seq = 0; seq < 150; ++seq) {
        RectRegion g;
        Bitmap oracle;
        for (int op = 0; op < 30; ++op) {
            // About 35 of 100 draws add, 10 subtract, 25 move and 30 intersect with another
            // region.
            const int kind = int(rng() % 100);
            const Bitmap old = oracle;
            std::string what;
            if (kind < 35) {
                const IRect r = randomRect(rng);
                what = "add " + str(r);
                g.add(r);
                oracle.fill(r.isEmpty() ? IRect() : r, true);
            } else if (kind < 45) {
                const IRect r = randomRect(rng);
                what = "subtract " + str(r);
                g.subtract(r);
                if (!r.isEmpty())
                    oracle.fill(r, false);
            } else if (kind < 70) {
                // Keep the moved region inside the oracle's window.
                const IRect b = g.bounds();
                std::uniform_int_distribution<int> d(-9, 9);
                IPoint by(d(rng), d(rng));
                // The limits keep left + by.x at -32 or above and right + by.x at 96 or below:
                // with right at 90, x can move by 6 at most. An empty region can move freely,
                // having no elements to draw.
                if (!b.isEmpty()) {
                    by.x = std::clamp(by.x, Bitmap::kMin - b.left, Bitmap::kMax - b.right);
                    by.y = std::clamp(by.y, Bitmap::kMin - b.top, Bitmap::kMax - b.bottom);
                }
                what = "offset " + std::to_string(by.x) + "," + std::to_string(by.y);
                // Half the time with a stale bounds cache, half with a clean one.
                if (rng() % 2)
                    (void)g.bounds();
                g.offset(by);
                // The oracle is redrawn from the copy taken before the move; shifting in place
                // would read elements that had already been moved.
                oracle = Bitmap();
                for (int y = Bitmap::kMin; y < Bitmap::kMax; ++y)
                    for (int x = Bitmap::kMin; x < Bitmap::kMax; ++x)
                        if (old.get(x, y))
                            oracle.set(x + by.x, y + by.y, true);
            } else {
                const RectRegion other = randomRegion(rng);
                what = "intersect " + str(other.rects());
                g.intersect(other);
                // An element stays set only if both regions hold it, whatever rects they use to
                // cover it.
                const Bitmap keep = Bitmap::of(other);
                for (int y = Bitmap::kMin; y < Bitmap::kMax; ++y)
                    for (int x = Bitmap::kMin; x < Bitmap::kMax; ++x)
                        oracle.set(x, y, old.get(x, y) && keep.get(x, y));
            }
            checkInvariants(g, oracle, what);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(RectRegion, IntersectWithRegionKeepsTheContractOrder)
{
    struct Case {
        const char* name;
        std::vector<IRect> region;
        std::vector<IRect> other;
        std::vector<IRect> expected;
    };
    // In the several-by-several case (25,5,40,8) comes first and meets only the second own rect,
    // giving (25,5,30,8). Then (5,5,22,8) meets both in their own order, giving (5,5,10,8) and
    // (20,5,22,8). With a single rect on the other side the own order is kept.
    const Case cases[] = {
        {"empty region stays empty", {}, {{0, 0, 10, 10}}, {}},
        {"empty other empties", {{0, 0, 10, 10}}, {}, {}},
        {"one-rect other clips like a rect",
         {{0, 0, 10, 4}, {0, 6, 10, 10}},
         {{5, 0, 20, 20}},
         {{5, 0, 10, 4}, {5, 6, 10, 10}}},
        // One own rect: the other's rects, clipped, in the other's order.
        {"one-rect region takes the other's rects",
         {{0, 0, 10, 10}},
         {{8, 8, 20, 20}, {-5, -5, 2, 2}},
         {{8, 8, 10, 10}, {0, 0, 2, 2}}},
        // Several on both sides: pieces come other-rect by other-rect.
        {"several by several",
         {{0, 0, 10, 10}, {20, 0, 30, 10}},
         {{25, 5, 40, 8}, {5, 5, 22, 8}},
         {{25, 5, 30, 8}, {5, 5, 10, 8}, {20, 5, 22, 8}}},
        {"disjoint sides leave nothing",
         {{0, 0, 10, 10}, {20, 0, 30, 10}},
         {{0, 20, 5, 30}, {11, 0, 19, 10}},
         {}},
    };
    for (const Case& c : cases) {
        RectRegion g;
        for (const IRect& r : c.region)
            g.add(r);
        RectRegion o;
        for (const IRect& r : c.other)
            o.add(r);
        g.intersect(o);
        EXPECT_EQ(str(g.rects()), str(c.expected)) << c.name;
        // The expected bounds come from a region built afresh, so they do not depend on what
        // intersect left in g's cache.
        RectRegion e;
        for (const IRect& r : c.expected)
            e.add(r);
        EXPECT_EQ(g.bounds(), e.bounds()) << c.name;
    }
    // Clipping a region to itself changes nothing.
    RectRegion self = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // The argument is the object being rewritten, so its rects must not be cleared before they
    // have been read.
    self.intersect(self);
    EXPECT_EQ(str(self.rects()), str({{0, 0, 10, 10}, {20, 0, 30, 10}}));
}

TEST(RectRegion, OffsetMovesRectsAndCleanBounds)
{
    RectRegion g = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    (void)g.bounds();
    ASSERT_FALSE(g.boundsDirty());
    // A clean box is moved along with the rects: (0,0,30,10) shifted by (-5,7) is (-5,7,25,17),
    // and the flag stays clean.
    g.offset(IPoint(-5, 7));
    EXPECT_EQ(str(g.rects()), str({{-5, 7, 5, 17}, {15, 7, 25, 17}}));
    EXPECT_FALSE(g.boundsDirty());
    EXPECT_EQ(g.cachedBounds(), IRect(-5, 7, 25, 17));

    RectRegion empty;
    // The zero box of an empty region must not travel with the move, or bounds() would give
    // (3,3,3,3) instead of (0,0,0,0).
    empty.offset(IPoint(3, 3));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.bounds(), IRect(0, 0, 0, 0));
}
