// The vector shapes of decorations: their bounds, the viewport geometry
// they prepare under a transform, their hit tests, and what they draw
// through the recording GL table in every style.

#include "FakeGL.h"
#include "FakeViewportSupport.h"
#include "PathTestSupport.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/paths/VPaths.h"
#include "gpu/Decoration.h"
#include "gpu/DecorationShapes.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;
using Ilvex::GPU::Test::squarePaths;

namespace {

// The single-precision 2 pi callers pass for a whole ellipse.
const double kTwoPiF = double(float(2 * std::numbers::pi));

// The right and bottom edges are exclusive: the last pixel inside is (199, 99).
const IRect kView(0, 0, 200, 100);

using Pts = std::vector<std::pair<float, float>>;

// Turns points into pairs, which can be compared and printed as a whole list. p must hold at least
// n points and is not read when n is 0.
Pts pointsOf(const sPointF* p, int n)
{
    Pts out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(p[i].x, p[i].y);
    return out;
}

// Prepares every shape of the decoration for the view, as the decoration's
// own preparation does (without a viewport).
void prepareAll(Decoration& d, const IRect& view = kView)
{
    // Prepare needs somewhere to put its dirty area and frame requests; these tests look at the
    // shapes alone and drop both.
    RectRegion dirty;
    int requests = 0;
    // Shapes were added or changed before this call, so the bounds are brought up to date before
    // Prepare relates them to the view.
    d.RecalcBounds();
    d.Prepare(nullptr, dirty, view, false, &requests);
}

} // namespace

// ---- bounds

TEST(DecorationShapes, PointShapeBounds)
{
    // The minimum is (-2, 3) and the maximum (10, 9). One more pixel gives (11, 10), and half of
    // line width 1 on all sides gives (-2.5, 2.5, 11.5, 10.5).
    const DPoint tri[3] = {{4, 9}, {-2, 3}, {10, 5}};
    const DPoint one[1] = {{7, 7}};
    // Neighbouring doubles are 16 apart at 1e17, so adding 1 or 0.5 gives the same number back and
    // both edges would coincide.
    const DPoint far[2] = {{1e17, 5}, {1e17, 5}};
    struct Case {
        const char* name;
        std::function<void(Decoration&)> add;
        DRect bounds;
    };
    const Case cases[] = {
        {"dots: min, max plus one, half the width around",
         [&](Decoration& d) { d.AddDots(tri, 3, true, -1); }, DRect(-2.5, 2.5, 11.5, 10.5)},
        {"one dot", [&](Decoration& d) { d.AddDots(one, 1, true, -1); }, DRect(6.5, 6.5, 8.5, 8.5)},
        {"no point", [&](Decoration& d) { d.AddDots(nullptr, 0, true, -1); }, DRect()},
        {"hidden", [&](Decoration& d) { d.AddDots(tri, 3, false, -1); }, DRect()},
        {"line", [&](Decoration& d) { d.AddLine(true, -1, 5, 1, 2, 8); }, DRect(1.5, 0.5, 6.5, 9.5)},
        {"segments", [&](Decoration& d) { d.AddLines(tri, 2, true, -1); }, DRect(-2.5, 2.5, 5.5, 10.5)},
        {"polyline", [&](Decoration& d) { d.AddPolyline(tri, 3, true, -1); }, DRect(-2.5, 2.5, 11.5, 10.5)},
    };
    for (const Case& c : cases) {
        Decoration d;
        c.add(d);
        // The bounds are read straight after the add, without RecalcBounds: the shape works them
        // out itself.
        EXPECT_EQ(d.GetShape(0)->GetBounds(), c.bounds) << c.name;
    }

    // Where adding a pixel changes nothing the box still has an extent.
    Decoration d;
    d.AddDots(far, 2, true, -1);
    const DRect b = d.GetShape(0)->GetBounds();
    EXPECT_FALSE(b.isEmpty());
    EXPECT_GT(b.right, 1e17);
}

TEST(DecorationShapes, PieBounds)
{
    // The radius is the horizontal half axis, and radius times aspect the vertical one: 10 and 0.5
    // give 40..60 by 45..55. A radius of zero or less leaves the bounds empty.
    struct Case {
        double radius, aspect;
        DRect bounds;
    };
    const Case cases[] = {
        {10, 0.5, DRect(40, 45, 60, 55)},
        {10, 2, DRect(40, 30, 60, 70)},
        {0, 1, DRect()},
        {-3, 1, DRect()},
    };
    for (const Case& c : cases) {
        Decoration d;
        // The angles span a single radian, yet the expected bounds are those of the whole ellipse.
        // Neither a pixel nor the line width is added, unlike for points.
        d.AddPie({50, 50}, false, true, -1, c.radius, c.aspect, 0, 1);
        EXPECT_EQ(d.GetShape(0)->GetBounds(), c.bounds) << c.radius << " " << c.aspect;
    }
}

// ---- viewport geometry

// The outline of an axis-aligned rectangle lies on the rectangle's own
// border pixels, whichever way the transform turns it.
TEST(DecorationShapes, RectangleOutlineLiesOnItsInnerPixels)
{
    QTransform rot90, rotM90, rot180, scaled;
    rot90.rotate(90);
    rotM90.rotate(-90);
    rot180.rotate(180);
    // Points are doubled first and then moved, so the edges 0 and 10 land on 20 and 40 in x and on
    // 30 and 50 in y.
    scaled.translate(20, 30);
    scaled.scale(2, 2);
    struct Case {
        const char* name;
        QTransform m;
        // The first point is where the top left corner goes, and the others follow in the shape's
        // own order. A quarter turn therefore starts at the right-hand side of the turned
        // rectangle.
        Pts outline;
    };
    // Rectangle (0, 0, 10, 10): corners 0..9 inclusive.
    const Case cases[] = {
        {"identity", QTransform(), {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}}},
        // Pixels x -10..-1, y 0..9.
        {"quarter turn", rot90, {{-1, 0}, {-1, 9}, {-10, 9}, {-10, 0}, {-1, 0}}},
        // Pixels x 0..9, y -10..-1.
        {"quarter turn back", rotM90, {{0, -1}, {0, -10}, {9, -10}, {9, -1}, {0, -1}}},
        // Pixels x -10..-1, y -10..-1.
        {"half turn", rot180, {{-1, -1}, {-10, -1}, {-10, -10}, {-1, -10}, {-1, -1}}},
        // Pixels x 20..39, y 30..49.
        {"scaled and moved", scaled, {{20, 30}, {39, 30}, {39, 49}, {20, 49}, {20, 30}}},
    };
    for (const Case& c : cases) {
        Decoration d;
        d.AddArea(false, true, -1, 0, 0, 9, 9);
        d.AddArea(true, true, -2, 0, 0, 9, 9);
        d.SetTransform(c.m);
        // The turned rectangles have negative coordinates, so the view reaches to both sides of
        // the origin; in the usual view they would count as outside.
        prepareAll(d, IRect(-100, -100, 100, 100));
        const auto* outline = static_cast<const cShapeArea*>(d.GetShape(0));
        // Four corners plus the first one again, which closes the strip.
        ASSERT_EQ(outline->GetViewportCount(), 5) << c.name;
        EXPECT_EQ(pointsOf(outline->GetViewportCorners(), 5), c.outline) << c.name;

        // A filled rectangle keeps the mapped corners.
        const auto* filled = static_cast<const cShapeArea*>(d.GetShape(1));
        // A filled area ends at its exclusive edges, so its far corner goes one pixel beyond the
        // outline: (40, 50) in the scaled case, where the outline stops at (39, 49). Index 2 is
        // the corner opposite index 0.
        const DRect corners(0, 0, 10, 10);
        const DPoint q0 = MapPoint(c.m, {corners.left, corners.top});
        const DPoint q2 = MapPoint(c.m, {corners.right, corners.bottom});
        ASSERT_EQ(filled->GetViewportCount(), 5) << c.name;
        EXPECT_EQ(filled->GetViewportCorners()[0].x, float(std::round(q0.x))) << c.name;
        EXPECT_EQ(filled->GetViewportCorners()[0].y, float(std::round(q0.y))) << c.name;
        EXPECT_EQ(filled->GetViewportCorners()[2].x, float(std::round(q2.x))) << c.name;
        EXPECT_EQ(filled->GetViewportCorners()[2].y, float(std::round(q2.y))) << c.name;
    }
}

// Points are mapped and taken to the nearest pixel, halves away from zero.
TEST(DecorationShapes, PointsRoundHalvesAwayFromZero)
{
    // The halves tell the rounding rules apart: 2.5 must give 3, where rounding to even gives 2,
    // and -1.5 must give -2, where adding a half and rounding down gives -1.
    const DPoint pts[4] = {{1.5, 2.5}, {-1.5, -0.5}, {3.49, 4.51}, {10, 10}};
    Decoration d;
    d.AddPolyline(pts, 4, true, -1);
    prepareAll(d, IRect(-50, -50, 50, 50));
    const auto* s = static_cast<const cShapePoints*>(d.GetShape(0));
    ASSERT_EQ(s->GetViewportCount(), 4);
    EXPECT_EQ(pointsOf(s->GetViewportPoints().data(), 4), (Pts{{2, 3}, {-2, -1}, {3, 5}, {10, 10}}));
}

TEST(DecorationShapes, DotsOutsideTheViewAreDropped)
{
    // (199, 99) is the last pixel inside, while (200, 50) and (100, 100) are the first beyond the
    // right and bottom edges. (-5, 5) and (50, -1) lie beyond the left and top.
    const DPoint pts[6] = {{-5, 5}, {5, 5}, {50, -1}, {199, 99}, {200, 50}, {100, 100}};
    struct Case {
        const char* name;
        QTransform m;
        Pts kept;
    };
    const Case cases[] = {
        {"identity", QTransform(), {{5, 5}, {199, 99}}},
        // (-5, 5) -> (5, 5), (50, -1) -> (60, -1), (199, 99) -> (209, 99),
        // (200, 50) -> (210, 50), (100, 100) -> (110, 100).
        {"moved right", QTransform::fromTranslate(10, 0), {{5, 5}, {15, 5}}},
    };
    for (const Case& c : cases) {
        Decoration d;
        d.AddDots(pts, 6, true, -1);
        d.SetTransform(c.m);
        prepareAll(d);
        const auto* s = static_cast<const cShapePoints*>(d.GetShape(0));
        // Comparing the whole list also checks that the kept dots move together without gaps and
        // stay in order.
        EXPECT_EQ(pointsOf(s->GetViewportPoints().data(), s->GetViewportCount()), c.kept) << c.name;
    }
}

TEST(DecorationShapes, ShapesOutsideTheViewPrepareNothing)
{
    const DPoint pts[2] = {{300, 10}, {320, 40}};
    Decoration d;
    d.AddPolyline(pts, 2, true, -1);
    d.AddArea(false, true, -2, 250, 10, 260, 20);
    d.AddPie({500, 50}, true, true, -3, 20, 1, 0, kTwoPiF);
    d.AddPath(squarePaths(300, 0, 20), true, -4);
    d.AddLine(true, -5, 10, 10, 20, 20); // in view: keeps the decoration's bounds in view
    prepareAll(d);
    EXPECT_EQ(static_cast<const cShapePoints*>(d.GetShape(0))->GetViewportCount(), 0);
    EXPECT_EQ(static_cast<const cShapeArea*>(d.GetShape(1))->GetViewportCount(), 0);
    EXPECT_EQ(static_cast<const cShapePie*>(d.GetShape(2))->GetViewportCount(), 0);
    EXPECT_TRUE(static_cast<const cShapePath*>(d.GetShape(3))->GetViewportPolylines().empty());
    EXPECT_EQ(static_cast<const cShapePoints*>(d.GetShape(4))->GetViewportCount(), 2);

    // Moved into view, they all prepare.
    d.SetTransform(QTransform::fromTranslate(-240, 0));
    prepareAll(d);
    EXPECT_EQ(static_cast<const cShapePoints*>(d.GetShape(0))->GetViewportCount(), 2);
    EXPECT_EQ(static_cast<const cShapeArea*>(d.GetShape(1))->GetViewportCount(), 5);
    EXPECT_FALSE(static_cast<const cShapePath*>(d.GetShape(3))->GetViewportPolylines().empty());
}

// The number of arc points grows with the square root of the radius on
// screen; an arc that does not end where it starts is closed back.
TEST(DecorationShapes, ArcPointCounts)
{
    struct Case {
        const char* name;
        double radius;
        double start, end;
        QTransform m;
        int count;
    };
    // The count is sqrt(radius / 600) * 250 steps plus one point: radius 6 gives 0.1 * 250 = 25
    // steps and 26 points. The results stay between 7 and 251. A shorter span does not lower the
    // count, and closing the arc adds one more point.
    const Case cases[] = {
        {"radius 600, whole ellipse", 600, 0, kTwoPiF, QTransform(), 251},
        {"radius 6, whole ellipse", 6, 0, kTwoPiF, QTransform(), 26},
        {"radius 0.1, whole ellipse", 0.1, 0, kTwoPiF, QTransform(), 7},
        {"radius 5000 is capped", 5000, 0, kTwoPiF, QTransform(), 251},
        {"radius 6 magnified to 600", 6, 0, kTwoPiF, QTransform::fromScale(100, 100), 251},
        {"radius 6, half: closed back to the start", 6, 0, std::numbers::pi, QTransform(), 27},
        {"radius 600, quarter, closed", 600, 0, std::numbers::pi / 2, QTransform(), 252},
        {"radius 0.1, half: both ends on one pixel", 0.1, 0, std::numbers::pi, QTransform(), 7},
    };
    for (const Case& c : cases) {
        Decoration d;
        d.AddPie({100, 50}, false, true, -1, c.radius, 1, c.start, c.end);
        d.SetTransform(c.m);
        // The view is made huge because the magnified ellipse is centred at (10000, 5000); a small
        // view would drop it and the count would be 0.
        prepareAll(d, IRect(-100000, -100000, 100000, 100000));
        const auto* s = static_cast<const cShapePie*>(d.GetShape(0));
        EXPECT_EQ(s->GetViewportCount(), c.count) << c.name;
    }
}

TEST(DecorationShapes, ArcPointsAreNotRounded)
{
    Decoration d;
    // Radius 6 gives 26 points, and the quarter arc does not end where it starts, so the start is
    // added again as point 27. The vertical half axis is 6 * 0.5 = 3, which puts the top at 20.5 -
    // 3 = 17.5.
    d.AddPie({10.25, 20.5}, true, true, -1, 6, 0.5, 0, std::numbers::pi / 2);
    prepareAll(d, IRect(-100, -100, 100, 100));
    const auto* s = static_cast<const cShapePie*>(d.GetShape(0));
    ASSERT_EQ(s->GetViewportCount(), 27);
    // Start on the right, end at the top (counter-clockwise on screen), then
    // the start again.
    EXPECT_EQ(s->GetViewportPoints()[0].x, 16.25f);
    EXPECT_EQ(s->GetViewportPoints()[0].y, 20.5f);
    // The cosine of a rounded pi / 2 is not exactly zero, hence a tolerance here, while the start
    // point is compared exactly.
    EXPECT_NEAR(s->GetViewportPoints()[25].x, 10.25f, 1e-5);
    EXPECT_NEAR(s->GetViewportPoints()[25].y, 17.5f, 1e-5);
    EXPECT_EQ(s->GetViewportPoints()[26].x, 16.25f);
    // The centre is taken to whole pixels.
    EXPECT_EQ(s->GetViewportCentre().x, 10.0f);
    EXPECT_EQ(s->GetViewportCentre().y, 21.0f);

    // An empty span prepares nothing.
    d.SetPie(-1, {10, 10}, true, 6, 1, 1, 1);
    d.SetTransform(QTransform());
    prepareAll(d, IRect(-100, -100, 100, 100));
    EXPECT_EQ(s->GetViewportCount(), 0);
}

TEST(DecorationShapes, PathPolylinesInViewportPixels)
{
    Decoration d;
    // The scale is applied before rounding: 10.2 and 10.7 double to 20.4 and 21.4 and give 20 and
    // 21. Rounding first would give 20 and 22.
    d.AddPath(squarePaths(10.2, 10.7, 20), true, -1);
    QTransform m = QTransform::fromScale(2, 2);
    d.SetTransform(m);
    prepareAll(d);
    const auto* s = static_cast<const cShapePath*>(d.GetShape(0));
    ASSERT_EQ(s->GetViewportPolylines().size(), 1u);
    const auto& line = s->GetViewportPolylines()[0];
    ASSERT_EQ(line.size(), 5u);
    EXPECT_EQ(pointsOf(line.data(), 5), (Pts{{20, 21}, {60, 21}, {60, 61}, {20, 61}, {20, 21}}));

    // A square whose pixels stay outside the view is left out even though
    // the set's bounds meet the view.
    SharedPtr<DataStorage::VPaths> two = squarePaths(10, 10, 20);
    // An open path far to the right of the view. It joins the same set as the square, so the set's
    // bounds run from 10 to 320 and overlap the view.
    DataStorage::VPath::shared_ptr_t off(new DataStorage::VPath);
    off->moveTo(300, 10);
    off->lineTo(320, 10);
    off->lineTo(320, 30);
    two->append(off);
    d.SetPath(-1, two);
    d.SetTransform(QTransform());
    prepareAll(d);
    // The polyline that remains is the square; leaving out is decided per path and not for the set
    // as a whole.
    EXPECT_EQ(s->GetViewportPolylines().size(), 1u);
}

// ---- hit tests

// Hit tests through the decoration: the viewport point is mapped back to
// shape coordinates by the inverse of the transform (scale 2, moved by
// (100, 50)), so every shape point p is tested at 2 p + (100, 50).
TEST(DecorationShapes, HitTestPerKindAndMode)
{
    const DPoint twoDots[2] = {{0, 0}, {20, 0}};
    const DPoint fourPts[4] = {{0, 0}, {20, 0}, {0, 20}, {20, 20}};
    QTransform m;
    m.translate(100, 50);
    m.scale(2, 2);
    // Cases are written in shape coordinates and sent forward through the transform, so that
    // HitTest has to undo it. Tolerances thus count in shape units: a dot hit at distance 4 is 8
    // pixels away on screen.
    const auto vp = [&](double x, double y) { return MapPoint(m, {x, y}); };
    using Add = std::function<void(Decoration&, int id)>;
    const Add dots = [&](Decoration& d, int id) { d.AddDots(twoDots, 2, true, id); };
    const Add diagonal = [&](Decoration& d, int id) { d.AddLine(true, id, 0, 0, 20, 20); };
    const Add segments = [&](Decoration& d, int id) { d.AddLines(fourPts, 4, true, id); };
    const Add polyline = [&](Decoration& d, int id) { d.AddPolyline(fourPts, 4, true, id); };
    const Add area = [&](Decoration& d, int id) { d.AddArea(false, true, id, 0, 0, 19, 19); };
    const Add filledArea = [&](Decoration& d, int id) { d.AddArea(true, true, id, 0, 0, 19, 19); };
    // The arc runs from (70, 50) to (50, 40). The area that counts as inside lies between the arc
    // and the straight chord joining these two points, not the wedge to the centre.
    const Add quarterPie = [&](Decoration& d, int id) {
        d.AddPie({50, 50}, true, true, id, 20, 0.5, 0, std::numbers::pi / 2);
    };
    // The arc ends near (64.2, 57.1). At y = 53 the chord passes x = 67.5, so (68, 53) is within
    // the ellipse but on the side that is cut off.
    const Add bigPie = [&](Decoration& d, int id) { d.AddPie({50, 50}, true, true, id, 20, 0.5, 0, 5.5); };
    const Add fullPie = [&](Decoration& d, int id) { d.AddPie({50, 50}, false, true, id, 20, 0.5, 0, kTwoPiF); };
    // The gap to a full turn is small enough to count as closed, so no chord is cut and the point
    // that bigPie misses is hit.
    const Add nearlyFull = [&](Decoration& d, int id) { d.AddPie({50, 50}, true, true, id, 20, 0.5, 0, 6.25); };
    const Add emptySpan = [&](Decoration& d, int id) { d.AddPie({50, 50}, true, true, id, 20, 0.5, 2, 2); };
    const Add path = [&](Decoration& d, int id) { d.AddPath(squarePaths(10, 10, 20), true, id); };
    struct Case {
        const char* name;
        Add add;
        DPoint at; // shape coordinates
        int mode;
        bool hit;
    };
    // Mode 1 measures the distance to the outline; mode 0 tests the bounds or the pie's inside,
    // but the outline for a path, whose inside needs mode 2. The limit is 4 for dots and 3.5 for
    // lines: (10, 14.9) is 4.9 / sqrt(2) = 3.46 from the diagonal.
    const Case cases[] = {
        {"dots: within width / 2 + 3.5 of a dot", dots, {4, 0}, 1, true},
        {"dots: just beyond", dots, {4.1, 0}, 1, false},
        {"dots: between dots, bounds test", dots, {10, 0}, 0, true},
        {"dots: between dots, outline test", dots, {10, 0}, 1, false},
        {"dots: outside the bounds", dots, {-1, 0}, 0, false},
        {"line: 3.46 from it", diagonal, {10, 14.9}, 1, true},
        {"line: 3.54 from it", diagonal, {10, 15}, 1, false},
        {"line: bounds", diagonal, {10, 15}, 0, true},
        {"segments: near the second pair", segments, {10, 18}, 1, true},
        {"segments: no segment joins the pairs", segments, {10, 10}, 1, false},
        {"polyline: the middle segment crosses", polyline, {10, 10}, 1, true},
        {"rectangle: inside, bounds", area, {10, 10}, 0, true},
        {"rectangle: inside, outline", area, {10, 10}, 1, false},
        {"rectangle: filled, inside, outline", filledArea, {10, 10}, 1, false},
        {"rectangle: 3 from the inner right edge", area, {16, 10}, 1, true},
        {"rectangle: 3.6 from it", area, {15.4, 10}, 1, false},
        {"rectangle: near but outside the bounds", area, {21, 10}, 1, false},
        {"pie: arc side of the chord", quarterPie, {64, 45}, 0, true},
        {"pie: on the chord", quarterPie, {60, 45}, 0, true},
        {"pie: centre, behind the chord", quarterPie, {50, 50}, 0, false},
        {"pie: outside the ellipse", quarterPie, {68, 42}, 0, false},
        {"pie: outline near the ellipse", quarterPie, {68, 50}, 1, true},
        {"pie: outline far from it", quarterPie, {60, 48}, 1, false},
        {"pie: large span cut by its chord", bigPie, {68, 53}, 0, false},
        {"pie: large span, far side", bigPie, {40, 50}, 0, true},
        {"pie: span of 2 pi - 0.033 is whole", nearlyFull, {68, 53}, 0, true},
        {"pie: whole ellipse, centre", fullPie, {50, 50}, 0, true},
        {"pie: whole ellipse, centre, outline", fullPie, {50, 50}, 1, false},
        {"pie: empty span", emptySpan, {50, 50}, 0, false},
        {"pie: empty span, on the ellipse", emptySpan, {68, 50}, 1, false},
        {"path: inside, mode 2", path, {20, 20}, 2, true},
        {"path: inside, outline", path, {20, 20}, 1, false},
        {"path: inside, mode 0 tests the outline", path, {20, 20}, 0, false},
        {"path: near the outline", path, {11, 20}, 1, true},
        {"path: near the outline, mode 0", path, {28.5, 20}, 0, true},
        {"path: outside the bounds, mode 2", path, {5, 5}, 2, false},
    };
    for (const Case& c : cases) {
        // Hit testing is open to shapes with a negative id. The same shape and point are tried
        // with ids -7, 0 and 7, and the last two must miss.
        for (int id : {-7, 0, 7}) {
            Decoration d;
            c.add(d, id);
            d.SetTransform(m);
            prepareAll(d, IRect(0, 0, 400, 400));
            const std::vector<int> got = d.HitTest(vp(c.at.x, c.at.y), c.mode);
            const bool expectHit = c.hit && id < 0;
            EXPECT_EQ(got, expectHit ? std::vector<int>{id} : std::vector<int>{}) << c.name << ", id " << id;
        }
    }
}

TEST(DecorationShapes, HitTestListsShapesInOrderAndSkipsHidden)
{
    Decoration d;
    d.AddArea(true, true, -1, 0, 0, 9, 9);
    d.AddArea(true, false, -2, 0, 0, 9, 9);
    d.AddPie({5, 5}, true, true, -3, 4, 1, 0, kTwoPiF);
    d.AddArea(true, true, -1, 0, 0, 9, 9); // the same id again
    prepareAll(d);
    // Results come in list order, and an id that occurs twice is reported twice.
    EXPECT_EQ(d.HitTest({5, 5}, 0), (std::vector<int>{-1, -3, -1}));
    // The rectangles cover pixels 0..9, so their right edge 10 is already outside.
    EXPECT_EQ(d.HitTest({10, 5}, 0), std::vector<int>{});

    // A hidden decoration, and a singular transform, hit nothing.
    d.SetVisible(false);
    EXPECT_TRUE(d.HitTest({5, 5}, 0).empty());
    d.SetVisible(true);
    // x' = y' = x + y: the bounds are a square, the transform has no inverse.
    d.SetTransform(QTransform(1, 1, 0, 1, 1, 0, 0, 0, 1));
    // Rules out the other explanation: with empty bounds the test point would miss anyway, and the
    // missing inverse would not be exercised.
    ASSERT_FALSE(d.GetBounds().isEmpty());
    EXPECT_TRUE(d.HitTest({5, 5}, 0).empty());
}

// ---- drawing

namespace {

// One immediate-mode primitive as the fake recorded it.
struct Prim {
    // The GL primitive type passed to glBegin.
    unsigned mode = 0;
    std::string ink; // "plain", "stripes" or "invert"
    std::vector<std::pair<float, float>> vertices;
    std::vector<double> colour; // the last glColor4f before it

    bool operator==(const Prim&) const = default;
};

// Replays the recorded calls as a small state machine. Color and blend mode persist between
// primitives as they do in GL, and are copied when glBegin opens one. A primitive without its
// glEnd is not returned.
std::vector<Prim> primitives(const FakeGL& gl)
{
    std::vector<Prim> out;
    std::vector<double> colour;
    bool invert = false;
    bool inside = false;
    Prim cur;
    for (const auto& r : gl.records) {
        if (r.fn == "glColor4f") {
            colour = r.args;
        } else if (r.fn == "glBlendFunc") {
            // The inverting style is recognised by its source blend factor; a later glBlendFunc
            // with another factor switches back to plain.
            invert = r.args.at(0) == GL_ONE_MINUS_DST_COLOR;
        } else if (r.fn == "glBegin") {
            cur = Prim{unsigned(r.args.at(0)), invert ? "invert" : "plain", {}, colour};
            inside = true;
        } else if (inside && r.fn == "glMultiTexCoord2fARB") {
            // Texture coordinates between glBegin and glEnd mark the stripe pattern, and they
            // override the ink taken from the blend mode.
            cur.ink = "stripes";
        } else if (inside && (r.fn == "glVertex2f" || r.fn == "glVertex3f")) {
            // A z coordinate, if there is one, is ignored.
            cur.vertices.emplace_back(float(r.args.at(0)), float(r.args.at(1)));
        } else if (inside && r.fn == "glEnd") {
            out.push_back(cur);
            inside = false;
        }
    }
    return out;
}

// A widget with a current context on the recording table and a viewport of
// 200 x 100 on it with its pattern textures.
class ShapeDrawTest : public Ilvex::GPU::Test::FakeViewportTest {
protected:
    void SetUp() override
    {
        FakeViewportTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenView(kView.width(), kView.height()));
        // Opening the view makes GL calls of its own, which must not show up in a test's records.
        gl.clear();
    }

    // Prepares the decoration and records what drawing it calls.
    std::vector<Prim> draw(Decoration& d)
    {
        // Preparation comes before the records are cleared, so what is returned stems from Draw
        // alone.
        prepareAll(d);
        gl.clear();
        RectRegion region;
        // The region to draw covers the whole view, so no shape is left out for lying outside it.
        region.add(kView);
        d.Draw(vp_.get(), region);
        return primitives(gl);
    }
};

using Add = std::function<void(Decoration&)>;

const DPoint kThree[3] = {{10, 10}, {30, 10}, {30, 30}};
// As separate segments these are two horizontal lines, (10, 10) to (30, 10) and (10, 30) to (30,
// 30).
const DPoint kFour[4] = {{10, 10}, {30, 10}, {10, 30}, {30, 30}};

// One way of adding a shape, under a name by which the style table finds it. isDots marks the kind
// that ignores the stipple.
struct KindCase {
    const char* name;
    Add add;
    bool isDots;
};

// Every entry uses id 1, which the stipple test relies on to reach the shape, and lies inside the
// 200 x 100 view. The dots must stay first, because a later test takes them by index 0.
const KindCase kKinds[] = {
    {"dots", [](Decoration& d) { d.AddDots(kThree, 3, true, 1); }, true},
    {"line", [](Decoration& d) { d.AddLine(true, 1, 10, 10, 30, 30); }, false},
    {"segments", [](Decoration& d) { d.AddLines(kFour, 4, true, 1); }, false},
    {"polyline", [](Decoration& d) { d.AddPolyline(kThree, 3, true, 1); }, false},
    {"rectangle outline", [](Decoration& d) { d.AddArea(false, true, 1, 10, 10, 29, 29); }, false},
    {"filled rectangle", [](Decoration& d) { d.AddArea(true, true, 1, 10, 10, 29, 29); }, false},
    {"arc", [](Decoration& d) { d.AddPie({50, 50}, false, true, 1, 10, 1, 0, 3); }, false},
    {"pie", [](Decoration& d) { d.AddPie({50, 50}, true, true, 1, 10, 1, 0, 3); }, false},
    {"path", [](Decoration& d) { d.AddPath(squarePaths(10, 10, 20), true, 1); }, false},
};

} // namespace

// Styles outside 2..9 draw nothing at all, and neither does a stipple of
// pattern 0 for anything drawn as lines.
TEST_F(ShapeDrawTest, StylesOutsideTheDrawnOnesAndEmptyStipplesDrawNothing)
{
    for (const KindCase& k : kKinds) {
        // Styles 3 to 6 lie between the drawn ones and draw nothing either; 2, 7, 8 and 9 are the
        // styles that put something on screen.
        for (int style : {0, 1, 3, 4, 5, 6, 10, -1}) {
            Decoration d;
            // The style has to be set before the add, because the shape copies it then.
            d.SetStyle(style);
            k.add(d);
            EXPECT_TRUE(draw(d).empty()) << k.name << " style " << style;
            // Stricter than having no primitives: not even a state change may reach GL.
            EXPECT_TRUE(gl.calls.empty()) << k.name << " style " << style;
        }
        // Sanity: style 2 does draw.
        Decoration shown;
        k.add(shown);
        EXPECT_FALSE(draw(shown).empty()) << k.name;

        for (int style : {2, 7, 9}) {
            Decoration d;
            d.SetStyle(style);
            k.add(d);
            d.SetShapeStipple(1, 0x70000); // repeat factor 7, no pattern
            const std::vector<Prim> prims = draw(d);
            // In styles 2 and 7 a filled rectangle and a pie are surfaces, which a stipple does
            // not affect. Style 9 draws them as outlines, so an empty pattern makes them vanish
            // like other lines.
            const bool filledPlain = (std::string(k.name) == "filled rectangle" || std::string(k.name) == "pie") &&
                                     style != 9;
            if (k.isDots || filledPlain)
                EXPECT_FALSE(prims.empty()) << k.name << " style " << style << ": no lines, no stipple";
            else
                EXPECT_TRUE(prims.empty()) << k.name << " style " << style;
        }
    }
}

TEST_F(ShapeDrawTest, StylesChooseThePrimitive)
{
    struct Case {
        const char* kind;
        int style;
        unsigned mode;
        const char* ink;
    };
    // Filled shapes turn into line strips in styles 8 and 9. Segments keep GL_LINES in every style
    // listed, since a strip would join the separate pairs.
    const Case cases[] = {
        {"dots", 2, GL_POINTS, "plain"},
        {"dots", 9, GL_POINTS, "invert"},
        {"line", 2, GL_LINE_STRIP, "plain"},
        {"line", 8, GL_LINE_STRIP, "stripes"},
        {"line", 9, GL_LINE_STRIP, "invert"},
        {"segments", 7, GL_LINES, "plain"},
        {"segments", 8, GL_LINES, "stripes"},
        {"segments", 9, GL_LINES, "invert"},
        {"polyline", 2, GL_LINE_STRIP, "plain"},
        {"polyline", 8, GL_LINE_STRIP, "stripes"},
        {"rectangle outline", 2, GL_LINE_STRIP, "plain"},
        {"filled rectangle", 2, GL_TRIANGLE_STRIP, "plain"},
        {"filled rectangle", 8, GL_LINE_STRIP, "stripes"},
        {"filled rectangle", 9, GL_LINE_STRIP, "invert"},
        {"arc", 7, GL_LINE_STRIP, "plain"},
        {"pie", 2, GL_TRIANGLE_FAN, "plain"},
        {"pie", 8, GL_LINE_STRIP, "stripes"},
        {"pie", 9, GL_LINE_STRIP, "invert"},
        {"path", 2, GL_LINE_STRIP, "plain"},
        {"path", 8, GL_LINE_STRIP, "stripes"},
        {"path", 9, GL_LINE_STRIP, "invert"},
    };
    for (const Case& c : cases) {
        const KindCase* k = nullptr;
        for (const KindCase& kc : kKinds)
            if (std::string(kc.name) == c.kind)
                k = &kc;
        // A kind name in the table that matches no entry stops here instead of being called
        // through a null pointer.
        ASSERT_NE(k, nullptr);
        Decoration d;
        d.SetStyle(c.style);
        k->add(d);
        const std::vector<Prim> prims = draw(d);
        // Needed because the loop below would pass without checking anything if nothing had been
        // drawn.
        ASSERT_FALSE(prims.empty()) << c.kind << " style " << c.style;
        for (const Prim& p : prims) {
            EXPECT_EQ(p.mode, c.mode) << c.kind << " style " << c.style;
            EXPECT_EQ(p.ink, c.ink) << c.kind << " style " << c.style;
        }
    }

    // Dots have no stripes.
    Decoration d;
    d.SetStyle(8);
    kKinds[0].add(d);
    EXPECT_TRUE(draw(d).empty());
}

// The exact vertices: prepared pixels plus the rasteriser's 0.375 offset,
// and the opacity only in the plain styles.
TEST_F(ShapeDrawTest, VerticesAndColour)
{
    Decoration d;
    d.SetColor(QColor(255, 0, 0, 255));
    d.SetOpacity(0.5f);
    d.AddArea(false, true, 1, 10, 10, 29, 29);
    // The fractional centre separates two rules: the centre of the fan is rounded to 50, while the
    // arc keeps 50.4.
    d.AddPie({50.4, 50.4}, true, true, 2, 10, 1, 0, kTwoPiF);
    const std::vector<Prim> prims = draw(d);
    // One primitive per shape, in the order in which they were added.
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[0].vertices, (Pts{{10.375f, 10.375f},
                                      {29.375f, 10.375f},
                                      {29.375f, 29.375f},
                                      {10.375f, 29.375f},
                                      {10.375f, 10.375f}}));
    ASSERT_EQ(prims[0].colour.size(), 4u);
    EXPECT_FLOAT_EQ(float(prims[0].colour[0]), 1.0f);
    EXPECT_NEAR(prims[0].colour[3], 0.5, 1e-4);
    // The fan starts at the centre, on its pixel, then the arc: 33 points
    // for radius 10 (sqrt(10 / 600) 250 = 32.3, plus one), which ends where
    // it starts.
    ASSERT_EQ(prims[1].mode, unsigned(GL_TRIANGLE_FAN));
    EXPECT_EQ(prims[1].vertices.front(), (std::pair<float, float>{50, 50}));
    EXPECT_EQ(prims[1].vertices.size(), 1u + 33u);
    // The arc starts at 50.4 + 10 = 60.4. The 0.375 offset is added to lines and not to a filled
    // fan.
    EXPECT_EQ(prims[1].vertices[1], (std::pair<float, float>{60.4f, 50.4f}));

    // Hidden shapes and an opacity of 0 draw nothing.
    d.SetShapeOpacity(1, 0.0f);
    d.SetShapeVisible(2, false);
    EXPECT_TRUE(draw(d).empty());
}

// Through a viewport's frame: the decoration reports its area, the frame
// draws its shapes in list order, and a hidden decoration is not drawn.
TEST_F(ShapeDrawTest, ViewportFrameDrawsTheShapesInOrder)
{
    vp_->show();
    Decoration d;
    d.Reset(2, true, 1, 1.0f);
    d.SetColor(Qt::red);
    d.AddArea(true, true, 1, 10, 10, 29, 29);
    d.SetColor(Qt::blue);
    d.AddLine(true, 2, 5, 50, 150, 50);
    // Ends the sequence begun by Reset, so that the decoration is complete when the viewport takes
    // it on.
    d.RecalcBounds();
    vp_->ConnectDecoration(&d, 1, nullptr);
    // Runs one frame in the widget's two steps: the first signal asks whether a paint is needed
    // and gets the answer through the pointers, the second paints. Clearing first leaves the
    // records of this frame alone.
    const auto frame = [&] {
        int paints = 0, present = 0;
        gl.clear();
        emit widget_->TestPaintGPU(false, &paints, &present);
        if (paints)
            emit widget_->PaintGPU();
        return paints;
    };
    ASSERT_EQ(frame(), 1);
    std::vector<Prim> prims = primitives(gl);
    // The decoration's partial-repaint mask may come first; the shapes are
    // the last two primitives.
    ASSERT_GE(prims.size(), 2u);
    const Prim& fill = prims[prims.size() - 2];
    const Prim& line = prims.back();
    EXPECT_EQ(fill.mode, unsigned(GL_TRIANGLE_STRIP));
    // The filled rectangle starts exactly at (10, 10), while the line below carries the 0.375
    // offset.
    EXPECT_EQ(fill.vertices.front(), (std::pair<float, float>{10, 10}));
    EXPECT_EQ(fill.colour, (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(line.mode, unsigned(GL_LINE_STRIP));
    EXPECT_EQ(line.vertices, (Pts{{5.375f, 50.375f}, {150.375f, 50.375f}}));
    EXPECT_EQ(line.colour, (std::vector<double>{0, 0, 1, 1}));

    d.SetVisible(false);
    // The frame may paint to erase the old area or not paint at all, so its result is not checked.
    // The line was the source of GL_LINE_STRIP, and its absence shows that the shapes were
    // skipped.
    frame();
    for (const Prim& p : primitives(gl))
        EXPECT_NE(p.mode, unsigned(GL_LINE_STRIP));
    // The decoration is local to the test and the viewport belongs to the fixture, which lives
    // longer. Disconnecting keeps the viewport from holding a pointer to a destroyed object.
    vp_->DisconnectDecoration(&d);
}
