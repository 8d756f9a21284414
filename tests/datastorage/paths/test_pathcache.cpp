/*
 * Checks how vector paths become painter paths that a CacheTable keeps between uses. A single path
 * is stored by its stamp, so a changed path moves to a new entry, while a set is stored by name
 * together with the stamps of its paths and is rebuilt when those differ. The tests overwrite a
 * stored shape with a sentinel to see whether the next request reuses it. They also cover
 * combining by operation number (0 unites, 1 subtracts, 2 intersects, 3 is exclusive or), bounds
 * and copy on write, and end with random sets compared against plain QPainterPath operations.
 */
#include "datastorage/base/CacheTable.h"
#include "datastorage/paths/PathCache.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// The closing point is added explicitly, so a rectangle has 5 elements, one moveTo and four
// lineTo. Tests count on this: two concatenated rectangles give 10 elements, and one more lineTo
// gives 11. The direction is meant for y growing downwards.
VPath::shared_ptr_t rect(double l, double t, double r, double b, bool clockwise = true, int operation = 0,
                         bool winding = false)
{
    VPath::shared_ptr_t p(new VPath);
    p->moveTo(l, t);
    if (clockwise) {
        p->lineTo(r, t);
        p->lineTo(r, b);
        p->lineTo(l, b);
    } else {
        p->lineTo(l, b);
        p->lineTo(r, b);
        p->lineTo(r, t);
    }
    p->lineTo(l, t);
    p->setOperation(operation);
    p->setWindingFill(winding);
    return p;
}

// The set holds the caller's own shared pointers, not copies, so writing through the set has to
// detach a path first.
VPaths::shared_ptr_t setOf(const QString& name, std::initializer_list<VPath::shared_ptr_t> paths)
{
    VPaths::shared_ptr_t s(new VPaths(name));
    for (const auto& p : paths)
        s->append(p);
    return s;
}

// A painter path no build would produce: tells a cache hit from a rebuild.
QPainterPath sentinel()
{
    // The ellipse lies near (1000, 1000), while the shapes in these tests stay at coordinates of
    // 110 or less, so it can't equal a real result.
    QPainterPath s;
    s.addEllipse(1000, 1000, 1, 1);
    return s;
}

// A second kind of cache object, needed to request one key with two different types.
struct Other : CacheTable::Object {
    int value = 5;
};

} // namespace

TEST(PathCacheTable, KeysAndLookups)
{
    // The number is written in lower-case hexadecimal without padding.
    EXPECT_EQ(pathCacheKey(0), "Path_0");
    EXPECT_EQ(pathCacheKey(255), "Path_ff");
    EXPECT_EQ(pathCacheKey(0x7fffffff), "Path_7fffffff");
    EXPECT_EQ(pathsCacheKey("DocPath"), "Paths_DocPath");
    EXPECT_EQ(pathsCacheKey(""), "Paths_");

    CacheTable table;
    Other* o = table.cacheObject<Other>("k");
    EXPECT_EQ(table.cacheObject<Other>("k"), o) << "found, not created again";
    EXPECT_EQ(o->refCount(), 1) << "the table holds one reference";
    // A plain lookup must not create an entry; the count of 1 that follows confirms it.
    EXPECT_EQ(table.findCacheObject("missing"), nullptr);
    EXPECT_EQ(table.cacheObjectCount(), 1);

    // A key taken by an object of another kind is replaced, not reinterpreted.
    auto* pc = table.cacheObject<Private::sPathCache>("k");
    EXPECT_NE(static_cast<CacheTable::Object*>(pc), static_cast<CacheTable::Object*>(o));
    // The replacement starts with stamp 0 and takes over the slot, so the count stays at 1.
    EXPECT_EQ(pc->stamp, 0);
    EXPECT_EQ(table.cacheObjectCount(), 1);
}

TEST(PathCacheSingle, HitsMissesAndStampZero)
{
    CacheTable table;
    VPath fresh;
    fresh.updateCache(table);
    EXPECT_TRUE(pathCache(table, fresh)->path.isEmpty()) << "a never changed path uses the stamp-0 entry";

    auto p = rect(0, 0, 10, 10);
    p->updateCache(table);
    Private::sPathCache* e = pathCache(table, *p);
    EXPECT_EQ(e->stamp, p->stamp());
    EXPECT_EQ(e->path.elementCount(), 5);
    EXPECT_EQ(e->path.fillRule(), Qt::OddEvenFill);
    // Taken after both paths are cached, so the later checks measure growth from here.
    const int entries = table.cacheObjectCount();

    // The shape is overwritten but the stamp is left alone. A rebuild would bring back the
    // 5-element rectangle.
    e->path = sentinel();
    p->updateCache(table);
    EXPECT_EQ(pathCache(table, *p)->path, sentinel()) << "same stamp: hit";

    VPath copy(*p);
    copy.updateCache(table);
    EXPECT_EQ(pathCache(table, copy), e) << "an unchanged copy shares the entry";
    EXPECT_EQ(table.cacheObjectCount(), entries);

    // The change gives p a new stamp and a sixth element. The old entry must survive, because copy
    // still carries the old stamp.
    p->lineTo(20, 20);
    p->updateCache(table);
    EXPECT_NE(pathCache(table, *p), e) << "a change moves the path to a new entry";
    EXPECT_EQ(pathCache(table, *p)->path.elementCount(), 6);
    EXPECT_EQ(table.cacheObjectCount(), entries + 1);
    EXPECT_EQ(e->path, sentinel()) << "old entries stay untouched";
}

TEST(PathCacheSet, SingleSubtractPathIsItself)
{
    CacheTable table;
    // Operation 1 on the first path has nothing to subtract from, so the path itself becomes the
    // shape.
    auto p = rect(2, 3, 12, 8, true, 1);
    auto set = setOf("S", {p});
    EXPECT_EQ(set->boundingRect(table), p->boundingRect());
    QPainterPath own;
    p->toPainterPath(own);
    EXPECT_EQ(set->painterPath(table), own);
}

TEST(PathCacheSet, SubtractInsideRemovesAreaWhateverOrientationAndFill)
{
    // Simply appending the inner rectangle would fail in one of the four cases: with winding fill
    // and equal direction the count at (40, 40) is 2, which is filled. The subtraction must give a
    // hole in that case too.
    for (bool winding : {false, true}) {
        for (bool innerClockwise : {true, false}) {
            SCOPED_TRACE(testing::Message() << "winding " << winding << " innerClockwise " << innerClockwise);
            CacheTable table;
            auto set = setOf("S", {rect(0, 0, 100, 100, true, 0, winding),
                                   rect(20, 20, 60, 60, innerClockwise, 1, winding)});
            const QPainterPath& c = set->painterPath(table);
            EXPECT_FALSE(c.contains(QPointF(40, 40))) << "the subtracted area is a hole";
            EXPECT_TRUE(c.contains(QPointF(10, 10)));
            EXPECT_TRUE(c.contains(QPointF(80, 80)));
            // The hole lies strictly inside the outer rectangle, so the bounds keep the full 0 to
            // 100.
            const DRect b = set->boundingRect(table);
            EXPECT_DOUBLE_EQ(b.left, 0);
            EXPECT_DOUBLE_EQ(b.right, 100);
        }
    }
}

TEST(PathCacheSet, AddConcatenatesDisjointAndUnitesOverlapping)
{
    CacheTable table;
    auto disjoint = setOf("A", {rect(0, 0, 10, 10), rect(20, 0, 30, 10)});
    const QPainterPath& c = disjoint->painterPath(table);
    EXPECT_EQ(c.elementCount(), 10) << "disjoint shapes are concatenated, not united";
    EXPECT_TRUE(c.contains(QPointF(25, 5)));

    // Overlapping winding-filled shapes of opposite orientation would cancel
    // in their overlap when concatenated.
    for (bool winding : {false, true}) {
        // At (15, 15) the windings +1 and -1 add up to 0, and under odd-even fill two crossings
        // also mean outside, so plain concatenation would leave a hole with either rule. Both
        // rounds use the name B in one table, so the second also depends on the new stamps forcing
        // a rebuild.
        auto overlap = setOf("B", {rect(0, 0, 20, 20, true, 0, winding), rect(10, 10, 30, 30, false, 0, winding)});
        const QPainterPath& u = overlap->painterPath(table);
        EXPECT_TRUE(u.contains(QPointF(15, 15))) << "winding " << winding;
        EXPECT_TRUE(u.contains(QPointF(5, 5)));
        EXPECT_TRUE(u.contains(QPointF(25, 25)));
        // Inside the common bounding box but in neither rectangle, so a result that merely filled
        // the box would fail here.
        EXPECT_FALSE(u.contains(QPointF(25, 5)));
    }
}

TEST(PathCacheSet, EmptyIntersectionRestartsCombination)
{
    CacheTable table;
    // The first two rectangles don't meet, so the intersection leaves nothing. The third has
    // operation 1, but with an empty shape so far it's taken as it is, giving 100 to 110.
    auto set = setOf("I", {rect(0, 0, 10, 10), rect(50, 50, 60, 60, true, 2), rect(100, 0, 110, 10, true, 1)});
    const QPainterPath& c = set->painterPath(table);
    EXPECT_TRUE(c.contains(QPointF(105, 5))) << "the subtract path starts the combination again";
    EXPECT_FALSE(c.contains(QPointF(5, 5)));
    // A union of the three path bounds would start at 0; 100 shows that the bounds follow the
    // combined shape.
    const DRect b = set->boundingRect(table);
    EXPECT_DOUBLE_EQ(b.left, 100);
    EXPECT_DOUBLE_EQ(b.right, 110);
}

TEST(PathCacheSet, RebuiltOnStampChangeReusedForCopies)
{
    CacheTable table;
    auto a = rect(0, 0, 10, 10);
    auto b = rect(20, 0, 30, 10);
    auto set = setOf("DocPath", {a, b});
    set->updateCache(table);
    Private::sPathsCache* e = pathsCache(table, *set);
    // The entry keeps one stamp per path, in the order of the set.
    EXPECT_EQ(e->stamps, (std::vector<int>{a->stamp(), b->stamp()}));
    e->path = sentinel();

    VPaths::shared_ptr_t clone(VPaths::clone(*set));
    EXPECT_EQ(clone->painterPath(table), sentinel()) << "same name and stamps: hit";

    // Edit the clone's second path as an edit after a history checkpoint would.
    VPath* w = clone->pathForWrite(1);
    // The second path is held by b, set and clone at this point, so a write in place would change
    // it for the other holders.
    EXPECT_NE(w, b.get()) << "a shared path is copied before the change";
    w->lineTo(40, 40);
    const QPainterPath& edited = clone->painterPath(table);
    EXPECT_NE(edited, sentinel());
    // 5 elements of the first rectangle plus 6 of the edited one. The edited path spans x from 20
    // to 40 and so stays clear of the first. These checks come before the original set is asked,
    // because both sets use the same named entry.
    EXPECT_EQ(edited.elementCount(), 11) << "disjoint: the edited path is concatenated";
    EXPECT_EQ(pathCache(table, *w)->path.elementCount(), 6);

    // The original set shares the entry's name: it is rebuilt with its own shape.
    const QPainterPath& orig = set->painterPath(table);
    // The entry now carries the clone's stamps, so the mismatch forces a rebuild: 5 + 5 elements.
    EXPECT_EQ(orig.elementCount(), 10);
    EXPECT_EQ(pathCache(table, *b)->path.elementCount(), 5);

    // Changing the fill rule of a path is a change of the set's shape.
    set->pathForWrite(0)->setWindingFill(true);
    set->updateCache(table);
    // The path is read back through the set because the write detached it from a, which still has
    // the old stamp.
    EXPECT_EQ(pathsCache(table, *set)->stamps[0], set->at(0)->stamp());
    EXPECT_EQ(pathCache(table, *set->at(0))->path.fillRule(), Qt::WindingFill);
}

TEST(PathCacheSet, BoundsUnionSkipsEmptyPaths)
{
    CacheTable table;
    EXPECT_EQ(VPaths().boundingRect(table), DRect());
    // Union of the two rectangles: x from min(0, -5) to max(10, 3), y from 0 to 30.
    auto set = setOf("U", {rect(0, 0, 10, 10), VPath::shared_ptr_t(new VPath), rect(-5, 20, 3, 30)});
    EXPECT_EQ(set->boundingRect(table), DRect(-5, 0, 10, 30));
    EXPECT_EQ(table.findCacheObject(pathsCacheKey("U")), nullptr) << "union bounds build no painter path";

    auto twoEmpty = setOf("E", {VPath::shared_ptr_t(new VPath), VPath::shared_ptr_t(new VPath)});
    EXPECT_EQ(twoEmpty->boundingRect(table), DRect());
}

TEST(PathCacheSet, TranslateDetachesSharedPaths)
{
    auto a = rect(0, 0, 10, 10);
    VPath::shared_ptr_t empty(new VPath);
    auto set = setOf("T", {a, empty});
    const int stampA = a->stamp(), stampEmpty = empty->stamp();

    // The two deltas probe the limit with both signs: half of epsilon, and exactly minus epsilon,
    // which still counts as no movement. Without that early exit the shared paths would be
    // detached for nothing.
    set->translate({PathEpsilon / 2, -PathEpsilon});
    EXPECT_EQ(set->at(0), a.get()) << "a delta within epsilon changes nothing";
    EXPECT_EQ(set->at(1), empty.get());

    set->translate({5, -2});
    EXPECT_NE(set->at(0), a.get());
    EXPECT_NE(set->at(1), empty.get()) << "shared slots are detached even when empty";
    EXPECT_EQ(a->elements()[0].x, 0) << "the other holder keeps its path";
    EXPECT_EQ(a->stamp(), stampA);
    EXPECT_EQ(set->at(0)->elements()[0].x, 5);
    EXPECT_EQ(set->at(0)->elements()[0].y, -2);
    EXPECT_NE(set->at(0)->stamp(), stampA);
    // Detaching alone keeps the stamp, and with no points to move nothing else renews it, so
    // cached entries stay usable.
    EXPECT_EQ(set->at(1)->stamp(), stampEmpty) << "an empty path is not changed";
    // The set has two paths, so index 2 is just past the end. Reading and writing out of range
    // both give null.
    EXPECT_EQ(set->at(2), nullptr);
    EXPECT_EQ(set->pathForWrite(-1), nullptr);
}

TEST(PathCacheSet, RunsCombineAsOneByOne)
{
    // Random sets of rectangles on whole coordinates, each with a random
    // orientation, fill rule and operation (runs of one operation likely,
    // an emptied shape now and then): the combined shape holds the same
    // points, sampled between the whole coordinates, as the operations
    // applied one by one, where an empty shape so far restarts with the
    // next path.
    std::mt19937 random(11);
    // The generator's seed is fixed, but the standard leaves the algorithm of the distributions to
    // the library, so a trial number identifies the same shapes only with the same standard
    // library.
    std::uniform_int_distribution<int> coordinate(0, 20), coin(0, 1), operation(0, 3), percent(0, 99);
    for (int trial = 0; trial < 60; ++trial) {
        VPaths::shared_ptr_t set(new VPaths(QStringLiteral("R%1").arg(trial)));
        // Gives 2 to 24 paths.
        const int count = 2 + trial % 23;
        int op = operation(random);
        for (int i = 0; i < count; ++i) {
            int l = coordinate(random), t = coordinate(random), r = coordinate(random), b = coordinate(random);
            // Avoids rectangles without area. The larger side can reach 21 this way, which still
            // fits inside the covering rectangles added below.
            if (l == r)
                ++r;
            if (t == b)
                ++b;
            // Keeping op between rounds is what makes runs: it's drawn again in 35 percent of the
            // rounds, and a quarter of those draws repeat the old value.
            if (percent(random) < 35)
                op = operation(random);
            set->append(rect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), coin(random) != 0, op,
                             coin(random) != 0));
        }
        if (trial % 5 == 0)
            set->append(rect(0, 0, 22, 22, true, 2));  // intersects everything
        if (trial % 7 == 0)
            set->append(rect(-1, -1, 22, 22, true, 1)); // subtracts everything
        // The reference is built from the raw elements, bypassing the cache. Reading them all as
        // lines is enough because rect() adds no curves, and e[0] exists because it adds no empty
        // path.
        QPainterPath expected;
        for (const auto& p : set->paths()) {
            QPainterPath r;
            r.setFillRule(p->isWindingFill() ? Qt::WindingFill : Qt::OddEvenFill);
            const auto& e = p->elements();
            r.moveTo(e[0].x, e[0].y);
            for (std::size_t k = 1; k < e.size(); ++k)
                r.lineTo(e[k].x, e[k].y);
            // Holds for the first path and whenever the shape has been emptied; the path's own
            // operation is then ignored.
            if (expected.isEmpty()) {
                expected = r;
                continue;
            }
            switch (p->operation()) {
            case 1:
                expected = expected.subtracted(r);
                break;
            case 2:
                expected = expected.intersected(r);
                break;
            case 3:
                // Exclusive or, written as the union minus the common part.
                expected = expected.united(r).subtracted(expected.intersected(r));
                break;
            default:
                expected = expected.united(r);
                break;
            }
        }
        CacheTable table;
        const QPainterPath& combined = set->painterPath(table);
        for (int y = -1; y < 22; ++y)
            for (int x = -1; x < 22; ++x) {
                // Edges lie on whole coordinates, so a sample at a half never falls on one and the
                // answer doesn't depend on how edges are counted.
                const QPointF at(x + 0.5, y + 0.5);
                ASSERT_EQ(combined.contains(at), expected.contains(at)) << trial << ": " << x << "," << y;
            }
    }
}
