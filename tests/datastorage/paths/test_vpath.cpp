/*
 * Checks how a path is built from moves, lines and cubics, and what is derived from it: bounds,
 * change stamps, cached painter paths, joined paths, transformed copies and repaired element
 * arrays. Edits mark the cached bounds stale and draw a new stamp once the current one has been
 * used by a cache, so the order of edits, cache updates and stamp reads matters in the stamp
 * tests. The malformed-input tests feed damaged element arrays through setElements and then run
 * the reading code over the result. Expected coordinates are worked out by hand or by an
 * independent calculation in the test.
 */
#include "datastorage/base/CacheTable.h"
#include "datastorage/paths/PathCache.h"
#include "datastorage/paths/VPath.h"

#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using E = VPath::Element;

namespace {

// The tests use this both as the distance below which two points coincide and as the thickness
// given to the bounds of flat shapes.
constexpr double eps = PathEpsilon;

// Bernstein form for one coordinate, with a and d the end values and b and c the controls. For 0,
// 10, 10, 0 at t = 0.5 it gives 3.75 + 3.75 = 7.5.
double cubicAt(double a, double b, double c, double d, double t)
{
    const double u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Produces five elements, because the closing side is an explicit line back to the start. The
// caller has to take ownership of the pointer.
VPath* square(double x0, double y0, double side)
{
    auto* p = new VPath;
    p->moveTo(x0, y0);
    p->lineTo(x0 + side, y0);
    p->lineTo(x0 + side, y0 + side);
    p->lineTo(x0, y0 + side);
    p->lineTo(x0, y0);
    return p;
}

} // namespace

// --- building -------------------------------------------------------------

TEST(VPathBuild, MoveLineAndCubicRules)
{
    VPath p;
    p.moveTo(1, 2);
    // A move directly after a move overwrites it, so no empty subpath is left behind and (3,4)
    // takes index 0.
    p.moveTo(3, 4);
    ASSERT_EQ(p.count(), 1) << "two moves in a row collapse";
    EXPECT_EQ(p.elements()[0], (E{3, 4, VPath::MoveTo}));
    EXPECT_EQ(p.subpathStart(), 0);

    // Both offsets are half the tolerance, so the target counts as the current point although the
    // numbers differ.
    p.lineTo(3 + eps / 2, 4 - eps / 2);
    EXPECT_EQ(p.count(), 1) << "a line to the current point adds nothing";

    p.cubicTo({3, 4}, {3, 4}, {3, 4});
    EXPECT_EQ(p.count(), 1) << "a cubic without extent adds nothing";
    // The curve returns to its start, but c1 lies two units away, so it is kept and adds three
    // elements: 1 + 3 = 4.
    p.cubicTo({5, 4}, {3, 4}, {3, 4});
    ASSERT_EQ(p.count(), 4) << "a cubic with only c1 apart has extent";
    EXPECT_EQ(p.elements()[1].type, VPath::CurveTo);
    EXPECT_EQ(p.elements()[2].type, VPath::CurveToData);
    EXPECT_EQ(p.elements()[3].type, VPath::CurveToData);

    // Elements 0 to 3 are taken, so the new move lands at index 4 and becomes the subpath start.
    p.moveTo(10, 10);
    EXPECT_EQ(p.subpathStart(), 4);
}

TEST(VPathBuild, ClosedBitOnlyForExactlyFourElements)
{
    // A move and three lines make four elements, and the last point equals the first.
    VPath tri;
    tri.moveTo(0, 0);
    tri.lineTo(10, 0);
    tri.lineTo(10, 10);
    tri.lineTo(0, 0);
    EXPECT_TRUE(tri.isClosed());

    // isClosed stays false for this closed outline while isSubpathClosed recognises it. Code that
    // asks about the geometry therefore needs the latter.
    SharedPtr<VPath> sq(square(0, 0, 10));
    EXPECT_FALSE(sq->isClosed()) << "five elements back at the start do not set the bit";
    EXPECT_TRUE(sq->isSubpathClosed());
}

TEST(VPathBuild, QuadToBecomesCubic)
{
    VPath p;
    p.moveTo(0, 0);
    // Each cubic control lies two thirds of the way from an end point to the quadratic control:
    // 2/3 of (3,3) is (2,2), and (6,0) + 2/3 of (-3,3) is (4,2).
    p.quadTo({3, 3}, {6, 0});
    ASSERT_EQ(p.count(), 4);
    EXPECT_EQ(p.elements()[1], (E{2, 2, VPath::CurveTo}));
    EXPECT_EQ(p.elements()[2], (E{4, 2, VPath::CurveToData}));
    EXPECT_EQ(p.elements()[3], (E{6, 0, VPath::CurveToData}));
}

TEST(VPathBuild, PendingSubpathAndEmptyStart)
{
    VPath p;
    p.lineTo(5, 5); // outside the usual contract: starts at (0, 0)
    ASSERT_EQ(p.count(), 2);
    EXPECT_EQ(p.elements()[0], (E{0, 0, VPath::MoveTo}));

    // The flag postpones the new subpath. The next line first inserts a move at the current point
    // (5,5), so one call takes the count from 2 to 4, sets the start to 2 and clears the flag.
    p.setSubpathEnded(true);
    p.lineTo(7, 5);
    ASSERT_EQ(p.count(), 4);
    EXPECT_EQ(p.elements()[2], (E{5, 5, VPath::MoveTo}));
    EXPECT_EQ(p.subpathStart(), 2);
    EXPECT_FALSE(p.isSubpathEnded());
}

// --- bounds ---------------------------------------------------------------

TEST(VPathBounds, DegenerateAndCurvedCases)
{
    VPath dot;
    dot.moveTo(5, 5);
    // A single point still gets a rectangle with extent: right and bottom are the next double
    // above 5. The rectangle's arguments run left, top, right, bottom.
    const double above5 = std::nextafter(5.0, 10.0);
    EXPECT_EQ(dot.boundingRect(), DRect(5, 5, above5, above5));

    // A side of zero length is widened by the tolerance, on the right here and at the bottom for
    // the horizontal line, so straight shapes have no empty bounds.
    VPath vertical;
    vertical.moveTo(5, 0);
    vertical.lineTo(5, 10);
    EXPECT_EQ(vertical.boundingRect(), DRect(5, 0, 5 + eps, 10));

    VPath horizontal;
    horizontal.moveTo(0, 3);
    horizontal.lineTo(8, 3);
    EXPECT_EQ(horizontal.boundingRect(), DRect(0, 3, 8, 3 + eps));

    VPath arch;
    arch.moveTo(0, 0);
    // The height peaks at t = 0.5 with 7.5, below the controls at 10. In x the values 0, 0, 10, 10
    // only rise, so the ends decide left and right.
    arch.cubicTo({0, 10}, {10, 10}, {10, 0});
    const DRect b = arch.boundingRect();
    EXPECT_DOUBLE_EQ(b.bottom, 7.5) << "the curve's extreme, not the control point";
    EXPECT_DOUBLE_EQ(b.top, 0);
    EXPECT_DOUBLE_EQ(b.left, 0);
    EXPECT_DOUBLE_EQ(b.right, 10);

    VPath empty;
    empty.setModified(true);
    EXPECT_TRUE(empty.flags() & VPath::BoundsStale);
    // Reading the bounds recomputes them and clears the stale flag, even for a path with no
    // elements. The flag therefore has to be checked before and after this call.
    EXPECT_EQ(empty.boundingRect(), DRect());
    EXPECT_FALSE(empty.flags() & VPath::BoundsStale);
}

TEST(VPathBounds, CubicBoundsAreTightAgainstSamples)
{
    // The fixed seed makes a failing curve come up again on the next run with the same library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-100, 100);
    for (int n = 0; n < 200; ++n) {
        const DPoint p0(coord(rng), coord(rng)), c1(coord(rng), coord(rng)), c2(coord(rng), coord(rng)),
            p3(coord(rng), coord(rng));
        const DRect b = cubicBounds(p0, c1, c2, p3);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        // Both ends are included, since i runs from 0 to 4000, so extremes at t = 0 and t = 1 are
        // hit exactly.
        for (int i = 0; i <= 4000; ++i) {
            const double t = i / 4000.0;
            const double x = cubicAt(p0.x, c1.x, c2.x, p3.x, t), y = cubicAt(p0.y, c1.y, c2.y, p3.y, t);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // Every sample inside, and the box no larger than the sampled extremes
        // allow (samples 1/4000 apart miss at most a sliver of an extreme).
        EXPECT_LE(b.left, minX + 1e-9);
        EXPECT_GE(b.right, maxX - 1e-9);
        EXPECT_LE(b.top, minY + 1e-9);
        EXPECT_GE(b.bottom, maxY - 1e-9);
        // With coordinates within 100 the second derivative is at most 6 * 400 = 2400. The nearest
        // sample is at most 1/8000 away in t, so an inner extreme is missed by no more than about
        // 0.00002, well under this tolerance.
        EXPECT_NEAR(b.left, minX, 1e-3);
        EXPECT_NEAR(b.right, maxX, 1e-3);
        EXPECT_NEAR(b.top, minY, 1e-3);
        EXPECT_NEAR(b.bottom, maxY, 1e-3);
    }
}

TEST(VPathBounds, CachedUntilChanged)
{
    VPath p;
    p.moveTo(0, 0);
    p.lineTo(4, 4);
    EXPECT_EQ(p.boundingRect(), DRect(0, 0, 4, 4));
    // The previous read stored the bounds, so this edit has to mark them stale; otherwise the next
    // read would still return (0,0,4,4).
    p.lineTo(-2, 9);
    EXPECT_EQ(p.boundingRect(), DRect(-2, 0, 4, 9));
    // The bounds were read just before, so the flag is clear and would show if this setter marked
    // them stale.
    p.setOperation(1);
    EXPECT_FALSE(p.flags() & VPath::BoundsStale) << "the operation does not touch the bounds";
}

// --- stamps ---------------------------------------------------------------

TEST(VPathStamp, DrawnOncePerCacheUse)
{
    CacheTable table;
    VPath p;
    // A stamp of 0 means that the path has not been changed yet.
    EXPECT_EQ(p.stamp(), 0);
    p.moveTo(0, 0);
    const int s1 = p.stamp();
    EXPECT_NE(s1, 0);
    p.lineTo(1, 0);
    EXPECT_EQ(p.stamp(), s1) << "no cache used the stamp yet";
    // The target is the current point, so nothing is added and no change is recorded.
    p.lineTo(1, 0);
    EXPECT_EQ(p.stamp(), s1);

    // Updating the cache uses up the stamp and clears FreshStamp. From here on the next edit has
    // to draw a new one, since the cache now holds the shape under the old one.
    p.updateCache(table);
    EXPECT_FALSE(p.flags() & VPath::FreshStamp);
    p.lineTo(1, 1);
    const int s2 = p.stamp();
    EXPECT_NE(s2, s1);
    // The stamp s2 is fresh and no cache has used it, so further edits keep sharing it.
    p.lineTo(0, 1);
    EXPECT_EQ(p.stamp(), s2);

    VPath empty;
    empty.clear();
    EXPECT_EQ(empty.stamp(), 0) << "clearing an empty path changes nothing";
    // No cache has used s2, so an ordinary edit would keep it; clearing a path with elements draws
    // a new stamp regardless.
    p.clear();
    EXPECT_NE(p.stamp(), s2) << "clear always draws a new stamp";
    EXPECT_TRUE(p.isEmpty());
}

TEST(VPathStamp, OperationAndFillRuleDrawStamps)
{
    CacheTable table;
    SharedPtr<VPath> p(square(0, 0, 4));
    // Using the stamp up first is essential: a fresh stamp would survive the next setter and the
    // comparison below would fail.
    p->updateCache(table);
    const int s = p->stamp();
    p->setOperation(2);
    EXPECT_NE(p->stamp(), s);

    // The operation change left a fresh stamp, so it has to be used up again before the fill rule
    // is tested.
    p->updateCache(table);
    const int s2 = p->stamp();
    p->setWindingFill(false); // already odd-even: no change
    EXPECT_EQ(p->stamp(), s2);
    p->setWindingFill(true);
    EXPECT_NE(p->stamp(), s2) << "a new fill rule is a new shape";
    p->updateCache(table);
    EXPECT_EQ(pathCache(table, *p)->path.fillRule(), Qt::WindingFill);
    // The rule is switched back and the cache updated again, which proves that the cached painter
    // path follows the change in both directions.
    p->setOddEvenFill(true);
    p->updateCache(table);
    EXPECT_EQ(pathCache(table, *p)->path.fillRule(), Qt::OddEvenFill);
}

// An edited copy and its unedited source (as kept by the history) must never
// share a stamp, whichever side changes and whether or not a cache had used
// the stamp before the copy was made.
TEST(VPathStamp, CopiesNeverShareAStampAfterAChange)
{
    // The four combinations matter because the copy takes over the flags as well. With a fresh
    // stamp on both sides, the rule of keeping a fresh stamp on edit would leave two different
    // shapes with one stamp, so a copy has to end that freshness for both.
    for (bool editCopy : {true, false}) {
        for (bool cachedBeforeCopy : {false, true}) {
            SCOPED_TRACE(testing::Message() << "editCopy " << editCopy << " cachedBeforeCopy " << cachedBeforeCopy);
            CacheTable table;
            SharedPtr<VPath> original(new VPath);
            original->moveTo(0, 0);
            original->lineTo(10, 0);
            if (cachedBeforeCopy)
                original->updateCache(table);
            SharedPtr<VPath> copy(new VPath(*original));
            EXPECT_EQ(copy->stamp(), original->stamp()) << "unchanged copies share the stamp";
            EXPECT_EQ(copy->flags(), original->flags());

            VPath& edited = editCopy ? *copy : *original;
            VPath& kept = editCopy ? *original : *copy;
            edited.lineTo(10, 10);
            EXPECT_NE(edited.stamp(), kept.stamp());

            // Both paths go through one table, the edited one first, so a mix-up would show in the
            // element counts: three against two.
            edited.updateCache(table);
            kept.updateCache(table);
            EXPECT_EQ(pathCache(table, edited)->path.elementCount(), 3);
            EXPECT_EQ(pathCache(table, kept)->path.elementCount(), 2) << "the kept version shows its own shape";
        }
    }
}

TEST(VPathStamp, SwapExchangesStampsAndFlags)
{
    SharedPtr<VPath> a(square(0, 0, 1));
    SharedPtr<VPath> b(new VPath);
    b->moveTo(5, 5);
    b->setExtraValue(9);
    b->setData("payload");
    // The stamp describes the contents and moves with them in the swap, along with extra value and
    // data. The serial belongs to the object and stays.
    const int sa = a->stamp(), sb = b->stamp(), serialA = a->serial();
    a->swap(*b);
    EXPECT_EQ(a->stamp(), sb);
    EXPECT_EQ(b->stamp(), sa);
    EXPECT_EQ(a->count(), 1);
    EXPECT_EQ(b->count(), 5);
    EXPECT_EQ(a->extraValue(), 9);
    EXPECT_EQ(a->data(), QByteArray("payload"));
    EXPECT_EQ(a->serial(), serialA);
}

// --- append ---------------------------------------------------------------

TEST(VPathAppend, TakeOverKeepsOwnOperationFillAndExtra)
{
    VPath other;
    other.moveTo(1, 1);
    other.lineTo(2, 2);
    other.setWindingFill(true);
    other.setData("x");
    other.setExtraValue(3);

    VPath p;
    p.setOperation(1);
    p.setExtraValue(7);
    // After this move is removed the path is empty, so append takes over the other path's elements
    // and data instead of joining. Operation, fill rule and extra value remain its own.
    p.moveTo(9, 9); // lone move, removed first
    p.append(other);
    EXPECT_EQ(p.elements(), other.elements());
    EXPECT_EQ(p.operation(), 1);
    EXPECT_FALSE(p.isWindingFill());
    EXPECT_EQ(p.extraValue(), 7);
    EXPECT_EQ(p.data(), QByteArray("x"));
    EXPECT_NE(p.stamp(), other.stamp()) << "a different fill rule is a different shape";
}

TEST(VPathAppend, StraightJoins)
{
    VPath a;
    a.moveTo(0, 0);
    a.lineTo(5, 0);
    VPath b;
    b.moveTo(5, 0);
    b.lineTo(5, 5);
    // Both sides meet at (5,0), so b's move is redundant and only its line is added.
    a.append(b);
    ASSERT_EQ(a.count(), 3) << "a leading move on the joint is dropped";
    EXPECT_EQ(a.elements()[2], (E{5, 5, VPath::LineTo}));
    EXPECT_FALSE(a.isSubpathEnded());

    VPath c;
    c.moveTo(0, 5 + 1e-3);
    c.lineTo(0, 0);
    // The path ends at (5,5), away from c's start, so c's move turns into a connecting line. Its
    // last line reaches (0,0), the start of the subpath, which ends that subpath.
    a.append(c);
    ASSERT_EQ(a.count(), 5);
    EXPECT_EQ(a.elements()[3], (E{0, 5 + 1e-3, VPath::LineTo})) << "a move apart from the joint becomes a line";
    EXPECT_TRUE(a.isSubpathEnded()) << "the join closed the subpath";
    EXPECT_EQ(a.subpathStart(), 0);
}

TEST(VPathAppend, CurveJoinControlPoints)
{
    VPath a;
    a.moveTo(0, 0);
    a.cubicTo({2, 0}, {8, 0}, {10, 0}); // ends with a cubic whose last control is (8, 0)
    VPath b;
    b.moveTo(20, 0);
    b.cubicTo({30, 0}, {35, 5}, {40, 0}); // starts with a cubic, first control (30, 0)
    // The gap from P (10,0) to Q (20,0) is bridged by a cubic because curves meet there. Its three
    // elements stand in for b's move, so the count is 4 + 3 + 3 = 10.
    a.append(b);
    ASSERT_EQ(a.count(), 10);
    // c1 = P + (P - (8,0)) limited to |Q - P| / 2 = 5: (12, 0).
    EXPECT_EQ(a.elements()[4], (E{12, 0, VPath::CurveTo}));
    // c2 = Q - ((30,0) - Q) limited to 5: (15, 0).
    EXPECT_EQ(a.elements()[5], (E{15, 0, VPath::CurveToData}));
    // The bridging cubic ends exactly on b's start, and b's own first control follows unchanged.
    // The result is a single subpath.
    EXPECT_EQ(a.elements()[6], (E{20, 0, VPath::CurveToData}));
    EXPECT_EQ(a.elements()[7], (E{30, 0, VPath::CurveTo}));
    EXPECT_TRUE(a.isValid(true, true));

    VPath lines;
    lines.moveTo(0, 0);
    lines.lineTo(1, 0);
    VPath longCtl;
    longCtl.moveTo(1, 10);
    longCtl.cubicTo({1, 200}, {2, 2}, {3, 3});
    // One curved side is enough for a cubic bridge. The gap runs from (1,0) to (1,10), so the
    // limit is 5 and c2 becomes (1,10) - (0,5) = (1,5).
    lines.append(longCtl);
    // This side ends with a line: c1 = Q. Other side: e = (0, 190) limited to 5.
    EXPECT_EQ(lines.elements()[2], (E{1, 10, VPath::CurveTo}));
    EXPECT_EQ(lines.elements()[3], (E{1, 5, VPath::CurveToData}));
}

// --- transform, anchors, validity ------------------------------------------

TEST(VPathTransform, AffineAndProjective)
{
    VPath p;
    p.moveTo(1, 2);
    p.cubicTo({3, 4}, {5, 6}, {7, 8});
    p.setData("payload");
    // By hand, (1,2) maps to x = 2*1 - 1*2 + 10 = 10 and y = 0.5*1 + 3*2 + 20 = 26.5. Controls are
    // mapped like anchors and the element types stay.
    const QTransform affine(2, 0.5, -1, 3, 10, 20); // m11 m12 m21 m22 dx dy
    VPath a(p);
    // The second argument decides about the payload: false keeps the data, true, as used below,
    // empties it.
    a.transform(affine, false);
    for (int i = 0; i < p.count(); ++i) {
        const QPointF q = affine.map(QPointF(p.elements()[i].x, p.elements()[i].y));
        EXPECT_DOUBLE_EQ(a.elements()[i].x, q.x());
        EXPECT_DOUBLE_EQ(a.elements()[i].y, q.y());
        EXPECT_EQ(a.elements()[i].type, p.elements()[i].type);
    }
    EXPECT_EQ(a.data(), QByteArray("payload"));

    // The projective terms require a division. For (7,8) the divisor is 0.01*7 + 0.02*8 + 1 =
    // 1.23, so x is 12/1.23, about 9.756; without dividing it would be 12.
    const QTransform persp(1, 0, 0.01, 0, 1, 0.02, 5, 6, 1);
    VPath b(p);
    b.transform(persp, true);
    const QPointF q = persp.map(QPointF(7, 8));
    EXPECT_NEAR(b.elements()[3].x, q.x(), 1e-12);
    EXPECT_NEAR(b.elements()[3].y, q.y(), 1e-12);
    EXPECT_TRUE(b.data().isEmpty());
}

TEST(VPathQueries, AnchorsAndValidity)
{
    VPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.cubicTo({12, 5}, {5, 12}, {0, 10});
    p.lineTo(0, 0);
    // Elements 2 and 3 are the cubic's controls; its end at 4 and the points of move and lines are
    // anchors.
    EXPECT_EQ(p.anchorIndices(), (std::vector<int>{0, 1, 4, 5}));
    EXPECT_TRUE(p.isSubpathClosed());
    EXPECT_TRUE(p.isValid(true, true));

    VPath twoSub(p);
    twoSub.moveTo(20, 20);
    twoSub.lineTo(30, 20);
    // The second argument demands a single subpath. The same path passes without that demand, so
    // the extra subpath is the only reason for the refusal.
    EXPECT_FALSE(twoSub.isValid(true, true));
    EXPECT_TRUE(twoSub.isValid(true, false));

    VPath twoAnchors;
    twoAnchors.moveTo(0, 0);
    // The loop has four elements but only two anchors, 0 and 3, and stays invalid even with both
    // arguments false.
    twoAnchors.cubicTo({5, 5}, {-5, 5}, {0, 0});
    EXPECT_TRUE(twoAnchors.isSubpathClosed());
    EXPECT_FALSE(twoAnchors.isValid(true, true)) << "a closed subpath needs three anchors";
    EXPECT_FALSE(twoAnchors.isValid(false, false));
}

// --- malformed element arrays ----------------------------------------------

namespace {

// One damaged array with the result expected from setElements. The subpath start is listed
// separately because it can be wrong while the elements are sound.
struct MalformedCase {
    const char* name;
    std::vector<E> input;
    std::vector<E> expected; // after repair
    int subpathStart;        // as stored in the "file"
    int expectedSubpathStart;
};

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

std::vector<MalformedCase> malformedCases()
{
    const int M = VPath::MoveTo, L = VPath::LineTo, C = VPath::CurveTo, D = VPath::CurveToData;
    // The expected lists follow a few rules. A cubic counts only as a control followed by two data
    // points, and otherwise its pieces go; a bad coordinate in one of them drops all three. A path
    // must begin with a move, so a leading line becomes one and a leading cubic leaves just its
    // end point. Dropping the huge move makes (1,1) the first point, hence a move. An unusable
    // subpath start falls back to the last move, as 99 becomes 2.
    return {
        {"sound", {{0, 0, M}, {1, 0, L}, {1, 1, C}, {2, 1, D}, {2, 2, D}}, {{0, 0, M}, {1, 0, L}, {1, 1, C}, {2, 1, D}, {2, 2, D}}, 0, 0},
        {"lone control at end", {{0, 0, M}, {1, 0, L}, {5, 5, C}}, {{0, 0, M}, {1, 0, L}}, 0, 0},
        {"control with one data at end", {{0, 0, M}, {5, 5, C}, {6, 6, D}}, {{0, 0, M}}, 0, 0},
        {"control then line", {{0, 0, M}, {5, 5, C}, {6, 6, D}, {7, 7, L}}, {{0, 0, M}, {7, 7, L}}, 0, 0},
        {"orphan data", {{0, 0, M}, {3, 3, D}, {4, 4, L}, {5, 5, D}}, {{0, 0, M}, {4, 4, L}}, 0, 0},
        {"unknown types", {{0, 0, M}, {1, 1, 7}, {2, 2, L}, {3, 3, -1}}, {{0, 0, M}, {2, 2, L}}, 0, 0},
        {"leading line", {{1, 1, L}, {2, 2, L}}, {{1, 1, M}, {2, 2, L}}, 0, 0},
        {"leading cubic", {{1, 1, C}, {2, 2, D}, {3, 3, D}, {4, 4, L}}, {{3, 3, M}, {4, 4, L}}, 0, 0},
        {"leading orphan data", {{9, 9, D}, {0, 0, M}, {1, 1, L}}, {{0, 0, M}, {1, 1, L}}, 0, 0},
        {"only controls", {{1, 1, C}, {2, 2, C}, {3, 3, D}}, {}, 0, 0},
        {"only data", {{1, 1, D}, {2, 2, D}}, {}, 0, 0},
        {"nan point", {{0, 0, M}, {nan, 1, L}, {2, 2, L}}, {{0, 0, M}, {2, 2, L}}, 0, 0},
        {"infinite control", {{0, 0, M}, {1, inf, C}, {2, 2, D}, {3, 3, D}, {4, 4, L}}, {{0, 0, M}, {4, 4, L}}, 0, 0},
        {"huge move", {{1e300, 0, M}, {1, 1, L}}, {{1, 1, M}}, 0, 0},
        {"subpath start past the end", {{0, 0, M}, {1, 0, L}, {5, 5, M}, {6, 5, L}}, {{0, 0, M}, {1, 0, L}, {5, 5, M}, {6, 5, L}}, 99, 2},
        {"subpath start on a line", {{0, 0, M}, {1, 0, L}}, {{0, 0, M}, {1, 0, L}}, 1, 0},
        {"negative subpath start", {{0, 0, M}, {1, 0, L}}, {{0, 0, M}, {1, 0, L}}, -5, 0},
        {"control just before end, then data", {{0, 0, M}, {1, 1, L}, {2, 2, C}, {3, 3, D}}, {{0, 0, M}, {1, 1, L}}, 0, 0},
    };
}

// Runs every walker over a path; under AddressSanitizer any read past the
// element array fails the run.
void exerciseWalkers(const VPath& p)
{
    CacheTable table;
    VPath::Polylines lines;
    p.flatten(lines, -1, 0.5);
    p.flatten(lines, 2, 0.5);
    // This matrix has projective terms, so the walk takes in the dividing case as well.
    p.flattenTransformed(lines, QTransform(1, 0.2, 0.001, 0, 1, 0.001, 3, 4, 1), -1, 0.5);
    (void)p.length();
    const DRect b = p.boundingRect();
    (void)p.contains({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    (void)p.contains({0, 0});
    (void)p.anchorIndices();
    (void)p.isValid(true, true);
    (void)p.isValid(false, false);
    (void)p.isSubpathClosed();
    p.updateCache(table);
    QPainterPath qp;
    p.toPainterPath(qp);
    // Appending to a path with a line of its own runs the joining code, while appending to an
    // empty one below runs the takeover.
    VPath joined;
    joined.moveTo(-1, -1);
    joined.lineTo(-2, -1);
    joined.append(p);
    VPath taken;
    taken.append(p);
    // The transform edits in place, so it works on a copy and leaves the caller's path alone.
    VPath moved(p);
    moved.transform(QTransform::fromTranslate(1, 1), true);
}

} // namespace

TEST(VPathMalformed, TableOfElementArraysIsRepaired)
{
    for (const MalformedCase& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        std::vector<E> raw = c.input;
        const bool sound = VPath::isWellFormed(raw);
        // An array is well formed exactly when repair leaves it alone. This also holds for the
        // cases that are wrong only in their subpath start.
        EXPECT_EQ(sound, std::string(c.name) == "sound" || c.input == c.expected);

        SharedPtr<VPath> p(new VPath);
        const int changed = p->setElements(raw, c.subpathStart);
        // The return value speaks for the elements alone: it is 0 for a sound array even when the
        // subpath start had to be corrected.
        EXPECT_EQ(changed == 0, sound);
        ASSERT_EQ(p->elements().size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(p->elements()[i].x, c.expected[i].x) << i;
            EXPECT_EQ(p->elements()[i].y, c.expected[i].y) << i;
            EXPECT_EQ(p->elements()[i].type, c.expected[i].type) << i;
        }
        EXPECT_EQ(p->subpathStart(), c.expectedSubpathStart);
        EXPECT_TRUE(VPath::isWellFormed(p->elements()));
        // A repaired path may be too short to be valid, such as a lone move, or closed with too
        // few anchors, so those outcomes are accepted too.
        EXPECT_TRUE(p->isValid(true, false) || p->count() < 2 || p->isSubpathClosed());
        // A new path starts with stamp 0. Even an array that is repaired to nothing counts as a
        // change.
        EXPECT_NE(p->stamp(), 0) << "setting elements is a change";
        exerciseWalkers(*p);
    }
}

TEST(VPathMalformed, RepairOfTruncatedArraysAtEveryLength)
{
    // Every prefix of a sound path with cubics, as a file cut short would
    // hold it, repairs into a well-formed path.
    const std::vector<E> full = {{0, 0, VPath::MoveTo},      {10, 0, VPath::CurveTo},  {10, 10, VPath::CurveToData},
                                 {0, 10, VPath::CurveToData}, {5, 5, VPath::LineTo},    {6, 6, VPath::CurveTo},
                                 {7, 7, VPath::CurveToData},  {8, 9, VPath::CurveToData}};
    // The bound is inclusive, so the empty and the complete list occur on both sides.
    for (size_t len = 0; len <= full.size(); ++len) {
        std::vector<E> prefix(full.begin(), full.begin() + ptrdiff_t(len));
        // The tail matters as much as the head. Cutting at 2 leaves a head ending in a lone
        // control and a tail beginning with two orphan data points, so that (5,5) has to become
        // the move.
        std::vector<E> suffix(full.begin() + ptrdiff_t(len), full.end());
        for (const auto* list : {&prefix, &suffix}) {
            SharedPtr<VPath> p(new VPath);
            p->setElements(*list);
            EXPECT_TRUE(VPath::isWellFormed(p->elements())) << len;
            exerciseWalkers(*p);
        }
    }
}

TEST(VPathMalformed, SubpathStartSetterFallsBackToLastMove)
{
    VPath p;
    p.moveTo(0, 0);
    p.lineTo(1, 1);
    p.moveTo(5, 5);
    p.lineTo(6, 5);
    // Index 0 is a move and is accepted although a later subpath exists.
    p.setSubpathStart(0);
    EXPECT_EQ(p.subpathStart(), 0);
    p.setSubpathStart(1000);
    EXPECT_EQ(p.subpathStart(), 2);
    // Index 3 is inside the path but names a line, so it is refused like the index past the end.
    p.setSubpathStart(3);
    EXPECT_EQ(p.subpathStart(), 2);
    // The check covers the subpath at index 2, which runs from (5,5) to (6,5) and is open.
    EXPECT_FALSE(p.isSubpathClosed());
}

TEST(VPathAppend, TrailingLoneMoveKeepsSubpathStartInRange)
{
    VPath p;
    p.moveTo(0, 0);
    p.lineTo(4, 0);
    p.moveTo(9, 9); // starts a subpath that never gets a segment
    EXPECT_EQ(p.subpathStart(), 2);
    VPath other;
    other.moveTo(4, 0);
    other.lineTo(4, 4);
    other.lineTo(0, 0);
    // Append first removes the lone move, leaving two elements, so the old start 2 would no longer
    // name a move and has to return to 0. The other path's move falls on the joint (4,0) and is
    // dropped; its two lines make four elements and end at (0,0).
    p.append(other);
    ASSERT_EQ(p.count(), 4);
    EXPECT_EQ(p.subpathStart(), 0);
    EXPECT_TRUE(p.isSubpathClosed());
    EXPECT_TRUE(p.isSubpathEnded()) << "the join closed the subpath";
}
