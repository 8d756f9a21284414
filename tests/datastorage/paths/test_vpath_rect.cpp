// VPath::setRect: the closed outline of a rectangle, built through the
// path's own moveTo / lineTo, so near-equal corners collapse as they do for
// any other path.

#include "datastorage/paths/VPath.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using E = VPath::Element;

namespace {

constexpr int M = VPath::MoveTo;
constexpr int L = VPath::LineTo;
// Ordered comparisons with NaN are false, so an emptiness test written as left >= right would let
// a NaN edge through. The empty cases below rely on NaN counting as empty.
const double nan = std::numeric_limits<double>::quiet_NaN();

struct RectCase {
    const char* name;
    DRect rect;
    std::vector<E> expected;
};

} // namespace

// Near-equal corners are dropped against the last point kept. With a width of 5e-7, (10 + tiny,
// 20) falls on the start and (10, 30) on (10 + tiny, 30), which leaves a move and two lines. With
// a height of 5e-7 the closing line is the one that goes, since (10, 20 + tiny) is already at the
// start. The path must count as closed even when only the move is left.
TEST(VPathRect, OutlineTable)
{
    const double tiny = 5e-7; // above 0, within the repeat tolerance
    const std::vector<RectCase> cases = {
        {"full rectangle", {0, 0, 100, 50}, {{0, 0, M}, {100, 0, L}, {100, 50, L}, {0, 50, L}, {0, 0, L}}},
        {"fractional, negative origin",
         {-2.5, -1.25, 3.75, 0.5},
         {{-2.5, -1.25, M}, {3.75, -1.25, L}, {3.75, 0.5, L}, {-2.5, 0.5, L}, {-2.5, -1.25, L}}},
        {"width within tolerance", {10, 20, 10 + tiny, 30}, {{10, 20, M}, {10 + tiny, 30, L}, {10, 20, L}}},
        {"height within tolerance", {10, 20, 30, 20 + tiny}, {{10, 20, M}, {30, 20, L}, {10, 20 + tiny, L}}},
        {"both within tolerance", {10, 20, 10 + tiny, 20 + tiny}, {{10, 20, M}}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        VPath p;
        p.setRect(c.rect);
        EXPECT_EQ(p.elements(), c.expected);
        EXPECT_TRUE(p.isClosed());
        EXPECT_TRUE(p.isSubpathEnded());
        EXPECT_EQ(p.subpathStart(), 0);
    }
}

TEST(VPathRect, ReplacesOtherElementsAndKeepsFillRuleAndOperation)
{
    // Both fill rules are tried, so a setRect that reset the rule to a fixed value would fail one
    // of the passes.
    for (const bool winding : {false, true}) {
        VPath p;
        p.moveTo(5, 5);
        p.lineTo(7, 9);
        p.cubicTo({1, 1}, {2, 2}, {3, 8});
        p.moveTo(40, 40);
        p.lineTo(41, 41);
        p.setWindingFill(winding);
        p.setOperation(3);
        // Read after the setters, so that only setRect can account for a different stamp.
        const int before = p.stamp();

        p.setRect({1, 2, 3, 4});
        EXPECT_EQ(p.elements(), (std::vector<E>{{1, 2, M}, {3, 2, L}, {3, 4, L}, {1, 4, L}, {1, 2, L}}));
        EXPECT_EQ(p.isWindingFill(), winding);
        EXPECT_EQ(p.operation(), 3);
        EXPECT_NE(p.stamp(), before);
        EXPECT_EQ(p.boundingRect(), (DRect{1, 2, 3, 4})) << "the cached bounds follow the new outline";
    }
}

TEST(VPathRect, EmptyRectangleClearsAndKeepsFlags)
{
    const std::vector<std::pair<const char*, DRect>> empties = {
        {"left == right", {5, 0, 5, 10}},   {"top == bottom", {0, 5, 10, 5}},
        {"left > right", {6, 0, 5, 10}},    {"top > bottom", {0, 6, 10, 5}},
        {"NaN left", {nan, 0, 5, 10}},      {"NaN bottom", {0, 0, 5, nan}},
        {"zero rectangle", {0, 0, 0, 0}},
    };
    for (const auto& [name, rect] : empties) {
        SCOPED_TRACE(name);
        // Running with the flags off and on tells keeping them apart from forcing either value.
        for (const bool flags : {false, true}) {
            VPath p;
            p.moveTo(1, 1);
            p.lineTo(2, 2);
            // The flags are set after the segments because adding a segment can change them: a
            // lineTo after an ended subpath clears that state.
            p.setClosed(flags);
            p.setSubpathEnded(flags);
            const int before = p.stamp();
            p.setRect(rect);
            EXPECT_TRUE(p.isEmpty());
            EXPECT_EQ(p.isClosed(), flags);
            EXPECT_EQ(p.isSubpathEnded(), flags);
            EXPECT_NE(p.stamp(), before) << "losing the elements is a change";
        }
    }
}

TEST(VPathRect, EmptyRectangleOnEmptyPathChangesNothing)
{
    VPath p;
    p.setClosed(true);
    // The stamp is taken after setClosed, so the closed flag is part of the state that must
    // survive. With no elements to lose, the empty rectangle must not count as a change.
    const int stamp = p.stamp();
    const uint32_t flags = p.flags();
    p.setRect({3, 3, 3, 9});
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(p.stamp(), stamp);
    EXPECT_EQ(p.flags(), flags);
}

TEST(VPathRect, LaterSegmentStartsANewSubpath)
{
    VPath p;
    p.setRect({0, 0, 100, 50});
    p.lineTo(20, 70);
    // A move at the last point (0, 0) starts the new subpath; the rectangle
    // stays as it was.
    ASSERT_EQ(p.count(), 7);
    // The rectangle fills indices 0 to 4, so the inserted move lands at 5 and the line at 6.
    EXPECT_EQ(p.elements()[5], (E{0, 0, M}));
    EXPECT_EQ(p.elements()[6], (E{20, 70, L}));
    EXPECT_EQ(p.subpathStart(), 5);
    EXPECT_FALSE(p.isSubpathEnded());
}

TEST(VPathRect, CoversItsRectangleForHitTests)
{
    VPath p;
    // The inside points lie half a unit from two opposite corners, and the outside points lie past
    // the left, right and bottom edges.
    p.setRect({10, 20, 30, 60});
    EXPECT_TRUE(p.contains({10.5, 20.5}));
    EXPECT_TRUE(p.contains({29.5, 59.5}));
    EXPECT_FALSE(p.contains({9.5, 30}));
    EXPECT_FALSE(p.contains({31, 30}));
    EXPECT_FALSE(p.contains({20, 61}));
}
