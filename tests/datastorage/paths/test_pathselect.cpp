/*
 * Builds small paths with known element numbers, wraps them in a set and checks how a selection is
 * matched against that set, edited, normalized, expanded and subtracted. A selection maps a path
 * index to a set of point indices. The key -1 stands for all paths, -1 inside a point set for all
 * points, and an empty point set for the path as a whole. Normalizing folds complete entries into
 * these short forms; expanding writes them out again as one entry per path. With anchorsOnly set,
 * the control points of cubics do not count as selectable.
 */
#include "datastorage/paths/PathSelection.h"
#include "datastorage/paths/VPaths.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using DataStorageTest::selectionString;

namespace {

using Map = PathSelection::Map;

// Open polyline through n points (anchors 0 .. n-1).
VPath* polyline(int n, double y = 0)
{
    auto* p = new VPath;
    p->moveTo(0, y);
    // Each step moves x by 10, so no line ends on the current point and gets swallowed; n points
    // give exactly n elements. For n = 3 the points are (0,y), (10,y+1), (20,y).
    for (int i = 1; i < n; ++i)
        p->lineTo(10.0 * i, y + (i % 2));
    return p;
}

// Closed square: move (0,0), lines to (10,0), (10,10), (0,10), (0,0).
// Elements 0..4, the closing point 4 coincides with the start 0.
VPath* closedSquare()
{
    auto* p = new VPath;
    p->moveTo(0, 0);
    p->lineTo(10, 0);
    p->lineTo(10, 10);
    p->lineTo(0, 10);
    p->lineTo(0, 0);
    return p;
}

// Move, cubic, line: elements 0 move, 1 control, 2 control, 3 cubic end,
// 4 line. Anchors 0, 3, 4.
VPath* cubicPath()
{
    auto* p = new VPath;
    p->moveTo(0, 0);
    p->cubicTo({0, 10}, {10, 10}, {10, 0});
    p->lineTo(20, 0);
    return p;
}

// Each raw pointer goes into a shared pointer held by the set, so callers pass freshly built paths
// and delete nothing themselves.
SharedPtr<VPaths> setOf(std::initializer_list<VPath*> paths)
{
    SharedPtr<VPaths> s(new VPaths("test"));
    for (VPath* p : paths)
        s->append(VPath::shared_ptr_t(p));
    return s;
}

// The flag defaults to true, so a test that omits it works on anchors and gets control points
// rejected or skipped.
PathSelection sel(Map m, bool anchorsOnly = true)
{
    PathSelection s;
    s.selected = std::move(m);
    s.anchorsOnly = anchorsOnly;
    return s;
}

} // namespace

TEST(PathSelection, FitsTable)
{
    // Path 0: polyline of 3 elements; path 1: cubic path of 5 elements.
    const auto paths = setOf({polyline(3), cubicPath()});
    struct Case {
        const char* what;
        Map map;
        bool anchorsOnly;
        bool fits;
    };
    // Valid keys here are -1, 0 and 1; valid points are 0 to 2 in path 0 and 0 to 4 in path 1. So
    // point 4 of path 1 fits and point 5 does not. Point 3 under -1 is an anchor of the cubic path
    // but lies past the end of the polyline. Negative points pass, while a key below -1 does not.
    const Case cases[] = {
        {"empty", {}, true, true},
        {"all paths", {{-1, {}}}, true, true},
        {"all points", {{-1, {-1}}}, true, true},
        {"particular points under -1", {{-1, {3}}}, true, false},
        {"explicit whole paths", {{0, {}}, {1, {}}}, true, true},
        {"key equal to path count", {{2, {}}}, true, false},
        {"key below -1", {{-2, {}}}, true, false},
        {"last element", {{1, {4}}}, true, true},
        {"point equal to element count", {{1, {5}}}, true, false},
        {"negative point accepted", {{0, {-5, 0}}}, true, true},
        {"cubic end is an anchor", {{1, {3}}}, true, true},
        {"first control point", {{1, {1}}}, true, false},
        {"second control point", {{1, {2}}}, true, false},
        {"control point without anchorsOnly", {{1, {1, 2}}}, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sel(c.map, c.anchorsOnly).fits(*paths), c.fits) << c.what;

    // More entries than paths never fit.
    const auto one = setOf({polyline(3)});
    EXPECT_FALSE(sel({{0, {}}, {1, {}}}).fits(*one));
}

TEST(PathSelection, PathCount)
{
    const auto paths = setOf({polyline(2), polyline(2), polyline(2)});
    const VPaths none;
    EXPECT_EQ(sel({}).pathCount(*paths), 0);
    // With the key -1 the answer comes from the set, 3 here and 0 for an empty set; otherwise it
    // is the number of entries in the map.
    EXPECT_EQ(sel({{-1, {}}}).pathCount(*paths), 3);
    EXPECT_EQ(sel({{-1, {}}}).pathCount(none), 0);
    // Entries count whether or not they name existing paths.
    EXPECT_EQ(sel({{0, {}}, {7, {1}}}).pathCount(*paths), 2);
}

TEST(PathSelection, SelectOperations)
{
    // The steps share one object, so each expectation depends on the calls before it.
    PathSelection s;
    // The result tells whether the selection changed, so repeating the call gives false.
    EXPECT_TRUE(s.selectAllPaths());
    EXPECT_FALSE(s.selectAllPaths());
    EXPECT_EQ(s.selected, (Map{{-1, {}}}));
    EXPECT_TRUE(s.selectAllPoints());
    EXPECT_FALSE(s.selectAllPoints());
    EXPECT_EQ(s.selected, (Map{{-1, {-1}}}));

    // Naming a particular point drops the -1 entry even though replace is false; the map does not
    // go on to hold -1 beside an explicit key.
    s.selectPoint(1, 4, false);
    EXPECT_EQ(s.selected, (Map{{1, {4}}}));
    s.selectPoint(1, 6, false);
    s.selectPoint(2, 0, false);
    EXPECT_EQ(s.selected, (Map{{1, {4, 6}}, {2, {0}}}));
    // With replace set, the entries for paths 1 and 2 are discarded before point 1 of path 3 goes
    // in.
    s.selectPoint(3, 1, true);
    EXPECT_EQ(s.selected, (Map{{3, {1}}}));

    // The marker -1 already covers point 4, so the set stays {-1} and does not become a mix of
    // marker and index.
    PathSelection all = sel({{1, {-1}}});
    all.selectPoint(1, 4, false);
    EXPECT_EQ(all.selected, (Map{{1, {-1}}}));

    // A path entry keeps its points; -1 or replace starts over.
    PathSelection p = sel({{0, {2}}});
    p.selectPath(0, false);
    p.selectPath(3, false);
    EXPECT_EQ(p.selected, (Map{{0, {2}}, {3, {}}}));
    p.selectPath(5, true);
    EXPECT_EQ(p.selected, (Map{{5, {}}}));
    PathSelection q = sel({{-1, {-1}}});
    q.selectPath(2, false);
    EXPECT_EQ(q.selected, (Map{{2, {}}}));
}

TEST(PathSelection, NormalizeCompletesPointSets)
{
    const auto two = setOf({polyline(4), polyline(3)});
    // Path 0 has four anchors, so {0,1,2,3} is complete and shrinks to {-1}. The key stays 0
    // because path 1 is not selected.
    PathSelection a = sel({{0, {0, 1, 2, 3}}});
    a.normalize(*two);
    EXPECT_EQ(selectionString(a.selected), "{0:{-1,}}");

    // Two foldings follow each other: the points of path 0 become {-1}, and then both paths are
    // full, so the two entries merge under the key -1.
    PathSelection b = sel({{0, {0, 1, 2, 3}}, {1, {-1}}});
    b.normalize(*two);
    EXPECT_EQ(selectionString(b.selected), "{-1:{-1,}}");

    // Incomplete sets stay as they are.
    PathSelection c = sel({{0, {0, 1, 2}}, {1, {0, 1, 2}}});
    c.normalize(*two);
    EXPECT_EQ(selectionString(c.selected), "{0:{0,1,2,}1:{-1,}}");

    // Anchors only: a cubic path has 3 anchors in 5 elements.
    const auto cubic = setOf({cubicPath()});
    PathSelection d = sel({{0, {0, 3, 4}}});
    d.normalize(*cubic);
    EXPECT_EQ(selectionString(d.selected), "{0:{-1,}}");
    // Without anchorsOnly the count to reach is all five elements, so the same three indices are
    // no longer complete.
    PathSelection e = sel({{0, {0, 3, 4}}}, false);
    e.normalize(*cubic);
    EXPECT_EQ(selectionString(e.selected), "{0:{0,3,4,}}");

    // A key that names no path is left alone.
    PathSelection f = sel({{5, {0, 1}}});
    f.normalize(*two);
    EXPECT_EQ(selectionString(f.selected), "{5:{0,1,}}");
}

TEST(PathSelection, NormalizeWholePaths)
{
    const auto two = setOf({polyline(2), polyline(2)});
    const auto three = setOf({polyline(2), polyline(2), polyline(2)});
    // Whole-path entries merge too, but the point set stays empty: all paths selected as paths,
    // not point by point. With three paths in the set, two entries are not enough.
    PathSelection a = sel({{0, {}}, {1, {}}});
    a.normalize(*two);
    EXPECT_EQ(selectionString(a.selected), "{-1:{}}");
    PathSelection b = sel({{0, {}}, {1, {}}});
    b.normalize(*three);
    EXPECT_EQ(selectionString(b.selected), "{0:{}1:{}}");
    // A single path entry is not turned into an all-paths selection.
    const auto one = setOf({polyline(2)});
    PathSelection c = sel({{0, {}}});
    c.normalize(*one);
    EXPECT_EQ(selectionString(c.selected), "{0:{}}");
}

TEST(PathSelection, NormalizeParticularPointsUnderAllPaths)
{
    // One path whose point count matches: every point of every path.
    const auto one = setOf({polyline(3)});
    PathSelection a = sel({{-1, {0, 1, 2}}});
    a.normalize(*one);
    EXPECT_EQ(selectionString(a.selected), "{-1:{-1,}}");

    // Paths of different sizes: the set does not name every point of the
    // second path, so it must not grow into an all-points selection.
    const auto two = setOf({polyline(3), polyline(5)});
    // The indices 0 to 2 complete the first path, but the second also has 3 and 4. Folding would
    // add those two points to the selection.
    PathSelection b = sel({{-1, {0, 1, 2}}});
    b.normalize(*two);
    EXPECT_EQ(selectionString(b.selected), "{-1:{0,1,2,}}");
}

TEST(PathSelection, ExpandAllPaths)
{
    const auto paths = setOf({polyline(2), cubicPath()});
    // With keepAllPoints false the marker is written out as indices. Path 1 yields only its
    // anchors 0, 3 and 4.
    PathSelection a = sel({{-1, {-1}}});
    a.expandAllPaths(*paths, false);
    EXPECT_EQ(selectionString(a.selected), "{0:{0,1,}1:{0,3,4,}}");

    PathSelection b = sel({{-1, {-1}}}, false);
    b.expandAllPaths(*paths, false);
    EXPECT_EQ(selectionString(b.selected), "{0:{0,1,}1:{0,1,2,3,4,}}");
    // The flag started as false, so the call itself turned it on; a caller that needs the old
    // value has to save it first.
    EXPECT_TRUE(b.anchorsOnly);

    PathSelection c = sel({{-1, {}}});
    c.expandAllPaths(*paths, true);
    EXPECT_EQ(selectionString(c.selected), "{0:{}1:{}}");

    // With keepAllPoints true only the key is expanded, and each path keeps the short form {-1}.
    PathSelection d = sel({{-1, {-1}}});
    d.expandAllPaths(*paths, true);
    EXPECT_EQ(selectionString(d.selected), "{0:{-1,}1:{-1,}}");

    // Explicit keys with keepAllPoints: nothing to expand.
    PathSelection e = sel({{1, {-1}}});
    e.expandAllPaths(*paths, true);
    EXPECT_EQ(selectionString(e.selected), "{1:{-1,}}");
    // Without keepAllPoints, a {-1} set of a path outside the set stays.
    PathSelection f = sel({{1, {-1}}, {9, {-1}}});
    // Key 9 names no path, so there are no elements to list and its marker remains.
    f.expandAllPaths(*paths, false);
    EXPECT_EQ(selectionString(f.selected), "{1:{0,3,4,}9:{-1,}}");
}

TEST(PathSelection, SubtractCases)
{
    const auto three = setOf({polyline(3), polyline(3), polyline(3)});
    struct Case {
        const char* what;
        Map self;
        Map other;
        const char* expected;
    };
    // Each path has the points 0, 1 and 2. Short forms are written out where only a part goes:
    // {1:{-1}} becomes {0,1,2} and loses 0, leaving {1,2}. A whole-path entry has no points to
    // reduce, so naming some of its points removes the path. A -1 key in the other selection
    // clears full sets completely, even when it lists a single point.
    const Case cases[] = {
        {"a whole-path entry loses its path to any of its points", {{-1, {}}}, {{2, {0, 1}}},
         "{0:{}1:{}}"},
        {"all points minus all paths", {{-1, {-1}}}, {{-1, {}}}, "{}"},
        {"all points minus particular points under -1", {{-1, {-1}}}, {{-1, {1}}}, "{}"},
        {"explicit full sets minus -1", {{0, {-1}}, {2, {-1}}}, {{-1, {0}}}, "{}"},
        {"points of one path", {{0, {0, 1, 2}}}, {{0, {1}}}, "{0:{0,2,}}"},
        {"every point removed drops the entry", {{0, {1}}, {1, {2}}}, {{0, {1}}}, "{1:{2,}}"},
        {"full set expanded, then reduced", {{1, {-1}}}, {{1, {0}}}, "{1:{1,2,}}"},
        {"whole path removed by whole path", {{0, {}}, {1, {4}}}, {{0, {}}}, "{1:{4,}}"},
        {"other names a path not in this", {{0, {1}}}, {{1, {1}}}, "{0:{1,}}"},
        {"empty other changes nothing", {{0, {1}}}, {}, "{0:{1,}}"},
        {"all paths minus one path", {{-1, {}}}, {{1, {}}}, "{0:{}2:{}}"},
    };
    for (const Case& c : cases) {
        // Subtracting edits the selection in place, so each case starts from a new one.
        PathSelection s = sel(c.self);
        s.subtract(*three, sel(c.other));
        EXPECT_EQ(selectionString(s.selected), c.expected) << c.what;
    }
}

TEST(PathSelection, SubtractKeepsClosingPointsTogether)
{
    // Closed square: the closing point 4 is the start 0.
    const auto paths = setOf({closedSquare()});
    // Writing out {-1} gives 0 to 4, and taking away 1, 3 and 4 leaves {0,2}. Since 0 survives,
    // its twin 4 comes back.
    PathSelection s = sel({{0, {-1}}});
    s.subtract(*paths, sel({{0, {1, 3, 4}}}));
    EXPECT_EQ(selectionString(s.selected), "{0:{0,2,4,}}");

    // The same rule from the other end: 4 survives the removal of 0 and brings 0 back. Naming one
    // index of the pair does not deselect the shared point.
    PathSelection t = sel({{0, {-1}}});
    t.subtract(*paths, sel({{0, {0, 1}}}));
    EXPECT_EQ(selectionString(t.selected), "{0:{0,2,3,4,}}");
}

TEST(PathSelection, MatchClosingPoint)
{
    SharedPtr<VPath> closed(closedSquare());
    std::set<int> a{0, 2};
    closed->matchClosingPoint(a);
    EXPECT_EQ(a, (std::set<int>{0, 2, 4}));
    std::set<int> b{4};
    closed->matchClosingPoint(b);
    EXPECT_EQ(b, (std::set<int>{0, 4}));
    // The set holds neither 0 nor 4, and the marker -1 is not taken for an index, so nothing is
    // added.
    std::set<int> c{-1, 2};
    closed->matchClosingPoint(c);
    EXPECT_EQ(c, (std::set<int>{-1, 2}));

    SharedPtr<VPath> open(polyline(4));
    std::set<int> d{0};
    open->matchClosingPoint(d);
    EXPECT_EQ(d, (std::set<int>{0}));
}

TEST(PathSelection, Equality)
{
    // Only the maps are compared; selections that differ just in anchorsOnly count as equal.
    PathSelection a = sel({{0, {1}}}, true);
    PathSelection b = sel({{0, {1}}}, false);
    EXPECT_TRUE(a == b);
    b.selectPoint(0, 2, false);
    EXPECT_TRUE(a != b);
}
