#include "datastorage/paths/PathSelection.h"
#include "datastorage/paths/VPaths.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using DataStorageTest::selectionString;

namespace {

using Map = PathSelection::Map;
using E = VPath::Element;

// Path from explicit elements (types 0 move, 1 line, 2/3 cubic).
VPath* pathOf(std::vector<E> elements)
{
    auto* p = new VPath;
    p->setElements(std::move(elements));
    return p;
}

E mv(double x, double y) { return {x, y, VPath::MoveTo}; }
E ln(double x, double y) { return {x, y, VPath::LineTo}; }
E c1(double x, double y) { return {x, y, VPath::CurveTo}; }
E cd(double x, double y) { return {x, y, VPath::CurveToData}; }

std::string str(const VPath& p)
{
    std::ostringstream os;
    for (const E& e : p.elements())
        os << "mlcd"[e.type] << "(" << e.x << "," << e.y << ")";
    return os.str();
}

std::string str(const VPaths& s)
{
    std::string out;
    for (const auto& p : s.paths())
        out += "[" + (p ? str(*p) : std::string("null")) + "]";
    return out;
}

SharedPtr<VPaths> setOf(std::initializer_list<VPath*> paths)
{
    SharedPtr<VPaths> s(new VPaths);
    for (VPath* p : paths)
        s->append(VPath::shared_ptr_t(p));
    return s;
}

PathSelection sel(Map m)
{
    PathSelection s;
    s.selected = std::move(m);
    return s;
}

// p0 .. p3 open: (0,0) (10,0) (20,0) (30,0).
VPath* openFour()
{
    return pathOf({mv(0, 0), ln(10, 0), ln(20, 0), ln(30, 0)});
}

// Closed square: p0 (0,0), p1 (10,0), p2 (10,10), p3 (0,10), p4 = p0.
VPath* closedSquare()
{
    return pathOf({mv(0, 0), ln(10, 0), ln(10, 10), ln(0, 10), ln(0, 0)});
}

} // namespace

TEST(PathRemove, NothingToDo)
{
    VPaths empty;
    PathSelection s = sel({{0, {}}});
    EXPECT_FALSE(empty.removeSelection(s, true));
    EXPECT_EQ(selectionString(s.selected), "{0:{}}");

    const auto paths = setOf({openFour()});
    PathSelection none;
    EXPECT_FALSE(paths->removeSelection(none, false));
    EXPECT_EQ(paths->count(), 1);
}

TEST(PathRemove, AllPointsRemovesEveryPath)
{
    for (bool split : {true, false}) {
        const auto paths = setOf({openFour(), closedSquare()});
        PathSelection s = sel({{-1, {-1}}});
        EXPECT_TRUE(paths->removeSelection(s, split));
        EXPECT_EQ(paths->count(), 0);
        EXPECT_TRUE(s.isEmpty());
    }
}

TEST(PathRemove, CutSingleAnchor)
{
    const auto paths = setOf({openFour()});
    PathSelection s = sel({{0, {1}}});
    ASSERT_TRUE(paths->removeSelection(s, true));
    // The single-anchor fragment p0 and the fragment p2-p3; the segment into p2 is
    // dropped together with p1.
    EXPECT_EQ(str(*paths), "[m(0,0)][m(20,0)l(30,0)]");
    // Both fragments fully selected: normalized to every point of every path.
    EXPECT_EQ(selectionString(s.selected), "{-1:{-1,}}");
    EXPECT_TRUE(s.anchorsOnly);
}

TEST(PathRemove, CutRunsAndKeepsOtherPaths)
{
    VPath* untouched = openFour();
    const auto paths = setOf({pathOf({mv(0, 0), ln(1, 0), ln(2, 0), ln(3, 0), ln(4, 0), ln(5, 0)}),
                              untouched});
    PathSelection s = sel({{0, {2, 3}}});
    ASSERT_TRUE(paths->removeSelection(s, true));
    EXPECT_EQ(str(*paths), "[m(0,0)l(1,0)][m(4,0)l(5,0)][m(0,0)l(10,0)l(20,0)l(30,0)]");
    // The unselected path is still the same shared object.
    EXPECT_EQ(paths->paths()[2].get(), untouched);
    EXPECT_EQ(selectionString(s.selected), "{0:{-1,}1:{-1,}}");
}

TEST(PathRemove, CutClosedPathRejoinsAcrossTheClosingPoint)
{
    const auto paths = setOf({closedSquare()});
    PathSelection s = sel({{0, {2}}});
    ASSERT_TRUE(paths->removeSelection(s, true));
    // The run after p2 (p3, p4) continues with the first run (p0 = p4, p1).
    EXPECT_EQ(str(*paths), "[m(0,10)l(0,0)l(10,0)]");
    EXPECT_EQ(selectionString(s.selected), "{0:{-1,}}");
}

TEST(PathRemove, CutDropsWholePathsAndKeepsCurves)
{
    VPath* curve = pathOf({mv(0, 0), c1(0, 10), cd(10, 10), cd(10, 0), ln(20, 0), ln(30, 5)});
    curve->setOperation(1);
    curve->setWindingFill(true);
    curve->setExtraValue(7);
    curve->setData("payload");
    const auto paths = setOf({openFour(), curve, closedSquare()});
    // Path 0 dropped whole; path 1 cut at its line end 4; path 2 kept.
    PathSelection s = sel({{0, {}}, {1, {4}}});
    ASSERT_TRUE(paths->removeSelection(s, true));
    ASSERT_EQ(paths->count(), 3);
    EXPECT_EQ(str(*paths->at(0)), "m(0,0)c(0,10)d(10,10)d(10,0)");
    EXPECT_EQ(str(*paths->at(1)), "m(30,5)");
    // A fragment keeps the operation and fill rule, not the payload.
    const VPath& fragment = *paths->at(0);
    EXPECT_EQ(fragment.operation(), 1);
    EXPECT_TRUE(fragment.isWindingFill());
    EXPECT_EQ(fragment.extraValue(), 0);
    EXPECT_TRUE(fragment.data().isEmpty());
    EXPECT_EQ(selectionString(s.selected), "{0:{-1,}1:{-1,}}");
}

TEST(PathRemove, CutWithAllPathsKeyRemovesNothing)
{
    const auto paths = setOf({openFour(), closedSquare()});
    const VPath* first = paths->at(0);
    PathSelection s = sel({{-1, {}}});
    ASSERT_TRUE(paths->removeSelection(s, true));
    EXPECT_EQ(paths->count(), 2);
    EXPECT_EQ(paths->at(0), first);
    EXPECT_TRUE(s.isEmpty());
}

TEST(PathRemove, CutCubicAtItsStart)
{
    // Selecting the move drops it; the cubic into the next anchor goes too.
    const auto paths = setOf({pathOf({mv(0, 0), c1(0, 10), cd(10, 10), cd(10, 0), c1(10, -5), cd(20, -5), cd(20, 0)})});
    PathSelection s = sel({{0, {0}}});
    ASSERT_TRUE(paths->removeSelection(s, true));
    EXPECT_EQ(str(*paths), "[m(10,0)c(10,-5)d(20,-5)d(20,0)]");
}

TEST(PathRemove, JoinDeletesAnchorWithStraightLine)
{
    const auto paths = setOf({pathOf({mv(0, 0), ln(10, 5), ln(20, 0)})});
    paths->paths()[0]->setData("x");
    PathSelection s = sel({{0, {1}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(0,0)l(20,0)]");
    EXPECT_EQ(selectionString(s.selected), "{0:{1,}}");
    EXPECT_TRUE(paths->at(0)->data().isEmpty());
}

TEST(PathRemove, JoinKeepsOuterControlPoints)
{
    const auto paths = setOf({pathOf({mv(0, 0), c1(0, 10), cd(5, 10), cd(10, 0), c1(15, -10), cd(20, -10), cd(20, 0)})});
    PathSelection s = sel({{0, {3}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(0,0)c(0,10)d(20,-10)d(20,0)]");
    EXPECT_EQ(selectionString(s.selected), "{0:{3,}}");
}

TEST(PathRemove, JoinClosedPathRemovingItsStart)
{
    const auto paths = setOf({closedSquare()});
    // The start and its closing twin selected together: a closed triangle.
    PathSelection s = sel({{0, {0, 4}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(10,0)l(10,10)l(0,10)l(10,0)]");
    const VPath& p = *paths->at(0);
    EXPECT_EQ(p.subpathStart(), 0);
    EXPECT_TRUE(p.isSubpathEnded());
    // Point 0 of a closed path also selects its closing twin.
    EXPECT_EQ(selectionString(s.selected), "{0:{0,3,}}");
}

TEST(PathRemove, JoinOpenPathFirstAnchorSelectsOnlyIt)
{
    const auto paths = setOf({openFour()});
    PathSelection s = sel({{0, {0}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(10,0)l(20,0)l(30,0)]");
    EXPECT_EQ(selectionString(s.selected), "{0:{0,}}");
}

TEST(PathRemove, JoinDeletesInvalidResultAndShiftsSelection)
{
    // Path 1 becomes a closed loop of two anchors (invalid) and is deleted;
    // path 2 loses one anchor and keeps the selected point, now as path 1.
    const auto paths = setOf({
        openFour(),
        pathOf({mv(0, 0), c1(0, 10), cd(10, 10), cd(10, 0), c1(10, -10), cd(0, -10), cd(0, 0)}),
        pathOf({mv(0, 0), ln(10, 5), ln(20, 0)}),
    });
    PathSelection s = sel({{1, {3}}, {2, {1}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(0,0)l(10,0)l(20,0)l(30,0)][m(0,0)l(20,0)]");
    EXPECT_EQ(selectionString(s.selected), "{1:{1,}}");
}

TEST(PathRemove, JoinInTwoPathsSelectsNoPoint)
{
    const auto paths = setOf({openFour(), openFour()});
    PathSelection s = sel({{0, {1}}, {1, {2}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(0,0)l(20,0)l(30,0)][m(0,0)l(10,0)l(30,0)]");
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(s.anchorsOnly);
}

TEST(PathRemove, JoinWholePathEntriesDeletePaths)
{
    const auto paths = setOf({openFour(), closedSquare(), openFour()});
    PathSelection s = sel({{1, {}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(paths->count(), 2);
    EXPECT_EQ(str(*paths->at(1)), "m(0,0)l(10,0)l(20,0)l(30,0)");
    EXPECT_TRUE(s.isEmpty());
}

TEST(PathRemove, JoinDetachesSharedPathsAndKeepsAttributes)
{
    VPath* original = pathOf({mv(0, 0), ln(10, 5), ln(20, 0)});
    original->setOperation(2);
    original->setExtraValue(9);
    original->setWindingFill(true);
    const auto paths = setOf({original});
    // Another holder of the same path (an undo state, say).
    const VPath::shared_ptr_t other = paths->paths()[0];
    const int stamp = original->stamp();

    PathSelection s = sel({{0, {1}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*other), "m(0,0)l(10,5)l(20,0)");
    const VPath& rebuilt = *paths->at(0);
    EXPECT_NE(&rebuilt, other.get());
    EXPECT_EQ(str(rebuilt), "m(0,0)l(20,0)");
    EXPECT_EQ(rebuilt.operation(), 2);
    EXPECT_EQ(rebuilt.extraValue(), 9);
    EXPECT_TRUE(rebuilt.isWindingFill());
    EXPECT_NE(rebuilt.stamp(), stamp);
}

TEST(PathRemove, SelectionIndicesOutsideThePathsAreIgnored)
{
    // Joining: a key past the set and points past the elements touch nothing.
    const auto paths = setOf({openFour()});
    PathSelection s = sel({{0, {99, -7}}, {5, {1}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(0,0)l(10,0)l(20,0)l(30,0)]");
    EXPECT_TRUE(s.isEmpty());

    // Cutting: the same path comes back as one fragment.
    PathSelection t = sel({{0, {99}}, {5, {1}}});
    ASSERT_TRUE(paths->removeSelection(t, true));
    EXPECT_EQ(str(*paths), "[m(0,0)l(10,0)l(20,0)l(30,0)]");
    EXPECT_EQ(selectionString(t.selected), "{0:{-1,}}");
}

TEST(PathRemove, JoinAllPathsKeyAppliesToEveryPath)
{
    const auto paths = setOf({openFour(), pathOf({mv(0, 0), ln(10, 5), ln(20, 0)})});
    PathSelection s = sel({{-1, {1}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(0,0)l(20,0)l(30,0)][m(0,0)l(20,0)]");
    EXPECT_TRUE(s.isEmpty());
}

TEST(PathRemove, JoinSelectsTheNextAnchorOfTheRebuiltPath)
{
    // Removing the line end 2 turns the segment 1 -> 5 into a cubic, so the
    // old element index 2 would name a control point of the rebuilt path.
    const auto paths = setOf({pathOf({mv(0, 0), ln(10, 0), ln(20, 0), c1(25, 5), cd(30, 5), cd(30, 0)})});
    PathSelection s = sel({{0, {2}}});
    ASSERT_TRUE(paths->removeSelection(s, false));
    EXPECT_EQ(str(*paths), "[m(0,0)l(10,0)c(10,0)d(30,5)d(30,0)]");
    EXPECT_EQ(selectionString(s.selected), "{0:{4,}}");
    EXPECT_TRUE(s.fits(*paths));
}

TEST(PathRemove, RandomPathsAndSelectionsStayConsistent)
{
    // Random paths of lines and cubics (some closed, some of several
    // subpaths) and random selections, indices out of range included: both
    // modes must leave paths that pass the structure test and a selection
    // that fits them.
    std::mt19937 rng(1234);
    const auto coord = [&] { return double(int(rng() % 41) - 20); };
    for (int round = 0; round < 400; ++round) {
        SharedPtr<VPaths> paths(new VPaths);
        const int pathCount = 1 + int(rng() % 4);
        for (int i = 0; i < pathCount; ++i) {
            VPath::shared_ptr_t p(new VPath);
            const int subpaths = 1 + int(rng() % 2);
            for (int sp = 0; sp < subpaths; ++sp) {
                const double x0 = coord(), y0 = coord();
                p->moveTo(x0, y0);
                const int segs = int(rng() % 6);
                for (int k = 0; k < segs; ++k) {
                    if (rng() % 3 == 0)
                        p->cubicTo({coord(), coord()}, {coord(), coord()}, {coord(), coord()});
                    else
                        p->lineTo(coord(), coord());
                }
                if (rng() % 2)
                    p->lineTo(x0, y0);
            }
            paths->append(p);
        }
        PathSelection s;
        const int entries = int(rng() % 3);
        for (int e = 0; e < entries; ++e) {
            const int key = int(rng() % 6) - 1;
            auto& pts = s.selected[key];
            const int n = int(rng() % 4);
            for (int k = 0; k < n; ++k)
                pts.insert(int(rng() % 20) - 1);
        }
        const bool split = rng() % 2;
        const PathSelection before = s;
        std::set<const VPath*> originals;
        for (const auto& p : paths->paths())
            originals.insert(p.get());
        paths->removeSelection(s, split);
        for (const auto& p : paths->paths()) {
            ASSERT_TRUE(p);
            // Every cut fragment and rebuilt path is one well-formed subpath.
            if (!originals.count(p.get())) {
                EXPECT_TRUE(p->isValid(true, true)) << round << " " << str(*p);
            }
        }
        EXPECT_TRUE(s.fits(*paths)) << round << " split " << split << " " << selectionString(before.selected)
                                    << " -> " << selectionString(s.selected);
    }
}
