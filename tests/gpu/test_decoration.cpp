/*
 * Checks the state logic of Decoration and the transform helpers without a GL context: Prepare
 * gets a null viewport throughout. A decoration is filled by Add calls, its bounds are settled by
 * RecalcBounds or EndUpdate, and Prepare then converts the shapes for a view, reports the area to
 * repaint and remembers it as the last drawn rectangle. That rectangle and the stale flags carry
 * over from one Prepare to the next, so in many tests the order of calls is the thing under test.
 * RepaintLog listens to the Repaint signal, while prepare() gathers what a single Prepare call
 * returns and reports.
 */
#include "PathTestSupport.h"

#include "gpu/Decoration.h"
#include "gpu/DecorationShapes.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/paths/VPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::GPU;
using Ilvex::GPU::Test::squarePaths;

namespace {

// Records the Repaint requests of a decoration.
struct RepaintLog {
    // One entry per signal in order of arrival: true for a full repaint, false for a partial one.
    std::vector<bool> calls;
    QMetaObject::Connection c;
    // The lambda captures this, so a log must stay at its address while connected. The tests
    // declare it after the decoration, which destroys the log first.
    explicit RepaintLog(Decoration& d)
    {
        c = QObject::connect(&d, &Decoration::Repaint, [this](bool full) { calls.push_back(full); });
    }
    // The connection has no receiver object that would end it with the log. Without this line a
    // later signal would run the lambda on a destroyed vector.
    ~RepaintLog() { QObject::disconnect(c); }
};

} // namespace

TEST(Decoration, MapPointAndTransformRect)
{
    // The scale acts on the point first and the shift second: (1, 1) becomes (2, 3) and then (7,
    // 1).
    QTransform shift = QTransform::fromTranslate(5, -2).scale(2, 3);
    const DPoint p = MapPoint(shift, {1, 1});
    EXPECT_DOUBLE_EQ(p.x, 7);
    EXPECT_DOUBLE_EQ(p.y, 1);

    // Perspective: divided by w = m13 x + m23 y + m33.
    const QTransform persp(1, 0, 0.5, 0, 1, 0, 0, 0, 1);
    // Here w = 0.5 * 2 + 1 = 2, so (2, 4) is halved to (1, 2).
    const DPoint q = MapPoint(persp, {2, 4});
    EXPECT_DOUBLE_EQ(q.x, 1);
    EXPECT_DOUBLE_EQ(q.y, 2);

    // A quarter turn sends (x, y) to (-y, x), so x covers -20..0 and y covers 0..10. The result is
    // the box around the turned corners, with left below right again.
    QTransform rot;
    rot.rotate(90);
    const DRect r = TransformRect(rot, DRect(0, 0, 10, 20));
    EXPECT_NEAR(r.left, -20, 1e-12);
    EXPECT_NEAR(r.top, 0, 1e-12);
    EXPECT_NEAR(r.right, 0, 1e-12);
    EXPECT_NEAR(r.bottom, 10, 1e-12);

    EXPECT_TRUE(IsIdentity(QTransform()));
    // A shift of 1e-9 already counts as a change, so a tiny move is not mistaken for none.
    EXPECT_FALSE(IsIdentity(QTransform::fromTranslate(1e-9, 0)));
}

TEST(Decoration, GetScaleMeasuresTheMappedUnitVectors)
{
    // Points are scaled first and then turned. The turn keeps lengths, so the unit vectors still
    // measure 2 and 0.5.
    QTransform rotScale;
    rotScale.rotate(30);
    rotScale.scale(2, 0.5);
    struct Case {
        const char* name;
        QTransform m;
        double sx, sy;
    };
    // The factors are lengths, hence positive for a mirror. In the shear (0, 1) maps to (3, 4),
    // which has length 5, while (1, 0) keeps length 1.
    const Case cases[] = {
        {"identity", QTransform(), 1, 1},
        {"translation only", QTransform::fromTranslate(7, -3), 1, 1},
        {"scale", QTransform::fromScale(4, 0.25), 4, 0.25},
        {"mirror", QTransform::fromScale(-3, -2), 3, 2},
        {"rotation and scale", rotScale, 2, 0.5},
        {"shear", QTransform(1, 0, 0, 3, 4, 0, 0, 0, 1), 1, 5},
        // (0, 0) -> (0, 0), (1, 0) -> (1 / 2, 0), (0, 1) -> (0, 1 / 2).
        {"perspective", QTransform(1, 0, 1, 0, 1, 1, 0, 0, 1), 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const auto [sx, sy] = GetScale(c.m);
        EXPECT_NEAR(sx, c.sx, 1e-12) << c.name;
        EXPECT_NEAR(sy, c.sy, 1e-12) << c.name;
    }
}

// Pre-scaling must equal scaling the point before the original transform: with factors 4 and 0.5,
// (3.5, -2.25) has to land where the unscaled matrix puts (14, -1.125).
TEST(Decoration, PreScaleMapsScaledPoints)
{
    QTransform persp(1.5, 0.25, 0.01, -0.5, 2, 0.02, 10, 20, 1);
    QTransform affine;
    affine.translate(3, 4);
    affine.rotate(40);
    affine.scale(1.5, 2);
    struct Case {
        QTransform m;
        double sx, sy;
    };
    const Case cases[] = {{affine, 2, 2}, {affine, 4, 0.5}, {persp, 8, 8}, {persp, 0.5, 3}};
    const DPoint points[] = {{0, 0}, {1, 0}, {0, 1}, {3.5, -2.25}, {-7, 11}};
    for (const Case& c : cases) {
        QTransform scaled = c.m;
        // PreScale changes its argument in place, so it works on a copy and c.m stays available
        // for comparison.
        PreScale(scaled, c.sx, c.sy);
        // Translation and the homogeneous constant stay.
        EXPECT_EQ(scaled.m31(), c.m.m31());
        EXPECT_EQ(scaled.m32(), c.m.m32());
        EXPECT_EQ(scaled.m33(), c.m.m33());
        EXPECT_EQ(scaled.m13(), c.m.m13() * c.sx);
        EXPECT_EQ(scaled.m23(), c.m.m23() * c.sy);
        for (const DPoint& p : points) {
            const DPoint got = MapPoint(scaled, p);
            const DPoint want = MapPoint(c.m, {p.x * c.sx, p.y * c.sy});
            EXPECT_NEAR(got.x, want.x, 1e-9) << c.sx << " " << c.sy << " " << p.x << " " << p.y;
            EXPECT_NEAR(got.y, want.y, 1e-9) << c.sx << " " << c.sy << " " << p.x << " " << p.y;
        }
        const auto [sx0, sy0] = GetScale(c.m);
        const auto [sx1, sy1] = GetScale(scaled);
        // Under perspective the mapped unit vectors are divided by a w that itself depends on the
        // scaling, so the factors do not simply multiply. For a factor of 8, w at (1, 0) goes from
        // 1.01 to 1.08.
        if (c.m.isAffine()) {
            EXPECT_NEAR(sx1, sx0 * c.sx, 1e-9);
            EXPECT_NEAR(sy1, sy0 * c.sy, 1e-9);
        }
    }
}

TEST(Decoration, ResetSetsDefaultsAndDeletesShapes)
{
    Decoration d;
    EXPECT_TRUE(d.IsVisible());
    // Color, shapes, transform and connection are all moved off their defaults first, so that the
    // checks below can tell a reset value from one that was merely left alone.
    d.SetColor(Qt::red);
    d.AddArea(true, true, 1, 0, 0, 9, 9);
    d.SetTransform(QTransform::fromTranslate(3, 3));
    d.SetConnected(true);

    // The arguments are style, visibility, layer and opacity. The resetting flag stays set after
    // the call, until RecalcBounds closes the sequence.
    d.Reset(7, false, 4, 0.5f);
    EXPECT_EQ(d.GetShapeCount(), 0);
    EXPECT_FALSE(d.IsVisible());
    EXPECT_FALSE(d.IsConnected());
    EXPECT_EQ(d.GetFlags() & Decoration::FlagResetting, Decoration::FlagResetting);
    EXPECT_EQ(d.GetLayer(), 4);
    EXPECT_EQ(d.GetStyle(), 7);
    EXPECT_FLOAT_EQ(d.GetOpacity(), 0.5f);
    EXPECT_EQ(d.GetColor(), QColor(Qt::black));
    EXPECT_EQ(d.GetStipple(), 0x1ffff);
    EXPECT_TRUE(IsIdentity(d.GetTransform()));

    // New shapes take the defaults of the moment; later defaults leave them.
    d.SetColor(Qt::green);
    d.AddArea(false, true, 2, 1, 2, 3, 4);
    d.SetColor(Qt::blue);
    d.RecalcBounds();
    EXPECT_EQ(d.GetFlags() & Decoration::FlagResetting, 0);
    // The shape was added between the two color changes, so green shows that it copied the color
    // at that moment and does not follow the decoration.
    const cDecoShape* s = d.FindShape(cDecoShape::KindArea, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetColor(), QColor(Qt::green));
    EXPECT_EQ(s->GetStyle(), 7);
    EXPECT_FLOAT_EQ(s->GetOpacity(), 0.5f);
}

TEST(Decoration, ShapeLookupAndAttributes)
{
    // The area and the path share id -3, which lets the lookups show how kind and list order
    // decide between them.
    Decoration d;
    d.AddArea(true, true, 0, 0, 0, 1, 1);
    d.AddArea(true, true, -3, 0, 0, 1, 1);
    d.AddPath(SharedPtr<DataStorage::VPaths>(), true, -3);
    // Kind 0 stands for any kind. Id 0 finds nothing although a shape was added with it, so such a
    // shape can be reached by its index alone.
    EXPECT_EQ(d.FindShape(0, 0), nullptr);
    // With any kind allowed the first shape in list order wins, here the area that was added
    // before the path.
    EXPECT_EQ(d.FindShape(0, -3)->GetKind(), cDecoShape::KindArea);
    EXPECT_EQ(d.FindShape(cDecoShape::KindPath, -3)->GetKind(), cDecoShape::KindPath);
    EXPECT_EQ(d.FindShape(cDecoShape::KindPie, -3), nullptr);

    // Id 0 cannot be changed; unknown ids change nothing.
    d.SetShapeColor(0, Qt::red);
    EXPECT_EQ(d.GetShape(0)->GetColor(), QColor(Qt::black));
    d.SetArea(42, true, 5, 5, 6, 6);
    d.SetShapeColor(-3, Qt::red);
    d.SetShapeOpacity(-3, 0.25f);
    d.SetShapeStipple(-3, 0xf0f0);
    EXPECT_EQ(d.GetShape(1)->GetColor(), QColor(Qt::red));
    EXPECT_FLOAT_EQ(d.GetShape(1)->GetOpacity(), 0.25f);
    EXPECT_EQ(d.GetShape(1)->GetStipple(), 0xf0f0);
    // The setters take an id without a kind and change the first match, so the path behind the
    // area keeps its color.
    EXPECT_EQ(d.GetShape(2)->GetColor(), QColor(Qt::black));
}

TEST(Decoration, BoundsUnionAndInclusiveAreaCorners)
{
    Decoration d;
    d.Reset(2, true, 0, 1.0f);
    // The corners name the first and last pixel covered, so 10..19 becomes the rectangle from 10
    // to 20.
    d.AddArea(true, true, 1, 10, 20, 19, 29);
    d.AddArea(false, false, 2, -100, -100, -50, -50); // hidden: no bounds
    d.AddPath(squarePaths(30, 0, 10), true, 3);
    d.RecalcBounds();
    const auto* area = static_cast<const cShapeArea*>(d.FindShape(cDecoShape::KindArea, 1));
    EXPECT_EQ(area->GetRect(), DRect(10, 20, 20, 30));
    // Path bounds (30, 0, 40, 10) grown by half the line width.
    EXPECT_EQ(d.GetShapesBounds(), DRect(10, -0.5, 40.5, 30));

    // The transform is applied to the finished union: (10, -0.5, 40.5, 30) doubles to (20, -1, 81,
    // 60).
    d.SetTransform(QTransform::fromScale(2, 2));
    EXPECT_EQ(d.GetBounds(), DRect(20, -1, 81, 60));

    // Collapsed rectangles have no bounds.
    d.BeginUpdate();
    // The last pixel lies one before the first, so after adding one the rectangle is (0, 0, 0, 0).
    // The bounds are read below without RecalcBounds, which means EndUpdate has to refresh them.
    d.SetArea(1, true, 0, 0, -1, -1);
    d.SetPath(3, SharedPtr<DataStorage::VPaths>());
    d.EndUpdate();
    EXPECT_TRUE(d.GetShapesBounds().isEmpty());
    EXPECT_TRUE(d.GetBounds().isEmpty());
    // Still shown: it has visible shapes.
    EXPECT_TRUE(d.IsShown());
}

TEST(Decoration, ShownNeedsAVisibleShape)
{
    Decoration d;
    d.Reset(2, true, 0, 1.0f);
    d.RecalcBounds();
    EXPECT_FALSE(d.IsShown());
    d.Reset(2, true, 0, 1.0f);
    d.AddArea(true, false, 1, 0, 0, 1, 1);
    d.RecalcBounds();
    EXPECT_FALSE(d.IsShown());
    // Making the shape visible inside an update must be enough: EndUpdate works out again whether
    // there is anything to show.
    d.BeginUpdate();
    d.SetShapeVisible(1, true);
    d.EndUpdate();
    EXPECT_TRUE(d.IsShown());
    d.SetVisible(false);
    EXPECT_FALSE(d.IsShown());
}

TEST(Decoration, RepaintRequests)
{
    Decoration d;
    d.Reset(2, true, 0, 1.0f);
    d.AddArea(true, true, 1, 0, 0, 1, 1);
    d.RecalcBounds();
    // Attached after the setup, so signals sent while building the decoration would not count.
    RepaintLog log(d);

    // Not connected: nothing is requested.
    d.BeginUpdate();
    d.EndUpdate();
    d.SetVisible(false);
    d.SetVisible(true);
    EXPECT_TRUE(log.calls.empty());

    d.SetConnected(true);
    d.SetVisible(true); // unchanged
    EXPECT_TRUE(log.calls.empty());
    d.SetVisible(false);
    EXPECT_EQ(log.calls, (std::vector<bool>{true}));
    // Hidden: a new transform needs no repaint.
    d.SetTransform(QTransform::fromTranslate(1, 1));
    EXPECT_EQ(log.calls.size(), 1u);
    // Showing asks for a full repaint, as hiding did, while moving a visible decoration asks for a
    // partial one.
    d.SetVisible(true);
    d.SetTransform(QTransform::fromTranslate(2, 2));
    EXPECT_EQ(log.calls, (std::vector<bool>{true, true, false}));

    // Inside an update only EndUpdate asks, in full while never drawn.
    log.calls.clear();
    d.BeginUpdate();
    // The transform and visibility changes would request repaints of their own outside the update.
    // Here they collapse into the single request of EndUpdate.
    d.SetTransform(QTransform());
    d.SetVisible(false);
    d.SetVisible(true);
    d.SetArea(1, false, 2, 2, 3, 3);
    EXPECT_TRUE(log.calls.empty());
    d.EndUpdate();
    EXPECT_EQ(log.calls, (std::vector<bool>{true}));
}

// ---- the draw item

namespace {

const IRect kView(0, 0, 200, 100);

// What one Prepare call yields: its return value, the areas it added to the region, and how many
// times shapes asked for a further frame.
struct PrepareResult {
    bool changed = false;
    std::vector<IRect> dirty;
    int requests = 0;
};

PrepareResult prepare(Decoration& d, const IRect& view = kView)
{
    PrepareResult r;
    // A fresh region for every call keeps the areas of earlier calls out of the result.
    RectRegion dirty;
    r.changed = d.Prepare(nullptr, dirty, view, false, &r.requests);
    r.dirty = dirty.rects();
    return r;
}

// A filled rectangle covering exactly (left, top, right, bottom).
void addBox(Decoration& d, int id, double left, double top, double right, double bottom)
{
    // AddArea takes the last pixel covered and adds one itself, so one is taken off here.
    // Fractional edges work too: 30.1 goes in as 29.1 and comes back as 30.1.
    d.AddArea(true, true, id, left, top, right - 1, bottom - 1);
}

} // namespace

// The area a decoration repaints is its transformed bounds grown by a pixel
// to the left and above, in whole 8-pixel blocks.
TEST(Decoration, LastDrawnRectangleIsAlignedToEightPixels)
{
    // In the first case the left edge 10.5 grows to 9.5 and drops to 8, and the right edge 30.1
    // rises to 32. A right or bottom edge already on a multiple of 8 moves to the next one, as 32
    // does to 40.
    struct Case {
        DRect bounds;
        IRect drawn;
    };
    const Case cases[] = {
        {DRect(10.5, 20.2, 30.1, 40.9), IRect(8, 16, 32, 48)},
        // Aligned bounds still gain a block on every side.
        {DRect(8, 16, 32, 48), IRect(0, 8, 40, 56)},
        {DRect(-3.5, -20, 5, 3), IRect(-8, -24, 8, 8)},
        {DRect(190, 90, 250, 130), IRect(184, 88, 256, 136)},
    };
    for (const Case& c : cases) {
        Decoration d;
        addBox(d, 1, c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom);
        d.RecalcBounds();
        const PrepareResult r = prepare(d);
        EXPECT_TRUE(r.changed);
        // The remembered rectangle is not cut to the view: the last case keeps 256 x 136 as its
        // far corner in a view of 200 x 100.
        EXPECT_EQ(d.GetLastDrawnRect(), c.drawn);
        // What is repainted is the area inside the view.
        EXPECT_EQ(r.dirty, std::vector<IRect>{c.drawn.intersected(kView)});
        EXPECT_EQ(d.GetFlags() & Decoration::FlagGeometryStale, 0);
    }
}

// Moving repaints the old and the new area together; disappearing repaints
// the old area once.
TEST(Decoration, MovesAndDisappearancesRepaintTheOldArea)
{
    Decoration d;
    addBox(d, 1, 20, 20, 30, 30);
    d.RecalcBounds();
    prepare(d);
    ASSERT_EQ(d.GetLastDrawnRect(), IRect(16, 16, 32, 32));

    // Unchanged: the same area again (the viewport may need it for a
    // partial repaint of other items).
    EXPECT_EQ(prepare(d).dirty, std::vector<IRect>{IRect(16, 16, 32, 32)});

    // The box now covers 60..70, drawn as 56..72. The region reports one rectangle around the old
    // and new areas, including the gap from 32 to 56.
    d.SetTransform(QTransform::fromTranslate(40, 0));
    PrepareResult r = prepare(d);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.dirty, std::vector<IRect>{IRect(16, 16, 72, 32)});
    EXPECT_EQ(d.GetLastDrawnRect(), IRect(56, 16, 72, 32));

    // Hidden: the old area once, then nothing.
    d.SetVisible(false);
    r = prepare(d);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.dirty, std::vector<IRect>{IRect(56, 16, 72, 32)});
    EXPECT_TRUE(d.GetLastDrawnRect().isEmpty());
    r = prepare(d);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.dirty.empty());

    // Shown again, then moved out of view: the old area once.
    d.SetVisible(true);
    // This paint makes the area the last drawn one again; without it the move out of view would
    // have nothing to erase.
    prepare(d);
    d.SetTransform(QTransform::fromTranslate(500, 0));
    r = prepare(d);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.dirty, std::vector<IRect>{IRect(56, 16, 72, 32)});
    r = prepare(d);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.dirty.empty());

    // Only hidden shapes left: not shown, nothing to erase twice.
    d.SetTransform(QTransform());
    prepare(d);
    d.SetShapeVisible(1, false);
    d.BeginUpdate();
    d.EndUpdate();
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(prepare(d).dirty, std::vector<IRect>{IRect(16, 16, 32, 32)});
    EXPECT_FALSE(prepare(d).changed);

    // An old area entirely outside the view is not reported.
    Decoration e;
    addBox(e, 1, 20, 20, 30, 30);
    e.RecalcBounds();
    prepare(e);
    e.SetVisible(false);
    // The old area ends at x = 32 and this view starts at x = 100, so erasing it would change
    // nothing on screen.
    r = prepare(e, IRect(100, 0, 200, 100));
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.dirty.empty());
}

TEST(Decoration, StripedShapesAskForFrames)
{
    Decoration d;
    addBox(d, 1, 20, 20, 30, 30);
    // Shapes take the style when they are added, so box 1 stays unstriped. Boxes 2 and 3 are
    // striped and account for the two requests.
    d.SetStyle(8);
    addBox(d, 2, 40, 20, 50, 30);
    addBox(d, 3, 60, 20, 70, 30);
    d.RecalcBounds();
    EXPECT_EQ(prepare(d).requests, 2);
    // Out of view nothing moves on screen.
    d.SetTransform(QTransform::fromTranslate(0, 500));
    EXPECT_EQ(prepare(d).requests, 0);
}

// Geometry is converted once per change: a shape added to a decoration that
// was painted is drawn only once something marks the geometry stale.
TEST(Decoration, ShapeAddedAfterAPaintWaitsForStaleGeometry)
{
    using Mark = std::function<void(Decoration&)>;
    const DPoint pts[2] = {{1, 1}, {5, 5}};
    // Three of these marks do not touch the new polyline. The stale flag belongs to the whole
    // decoration, so any of them gets every visible shape converted, and even setting an equal
    // transform counts.
    const std::pair<const char*, Mark> marks[] = {
        {"set operation", [](Decoration& d) { d.SetArea(1, true, 20, 20, 29, 29); }},
        {"shape visibility", [](Decoration& d) { d.SetShapeVisible(1, false); }},
        {"transform", [](Decoration& d) { d.SetTransform(QTransform()); }},
        {"release", [](Decoration& d) { d.ReleaseGPUResources(nullptr); }},
    };
    for (const auto& [name, mark] : marks) {
        Decoration d;
        addBox(d, 1, 20, 20, 30, 30);
        d.RecalcBounds();
        prepare(d);
        d.BeginUpdate();
        d.AddPolyline(pts, 2, true, 2);
        d.EndUpdate();
        prepare(d);
        // The pointer is kept across the later calls, which do not remove shapes from the list.
        const auto* added = static_cast<const cShapePolyline*>(d.FindShape(cDecoShape::KindPolyline, 2));
        EXPECT_EQ(added->GetViewportCount(), 0) << name;
        EXPECT_EQ(d.GetFlags() & Decoration::FlagGeometryStale, 0) << name;
        mark(d);
        EXPECT_NE(d.GetFlags() & Decoration::FlagGeometryStale, 0) << name;
        prepare(d);
        EXPECT_EQ(added->GetViewportCount(), 2) << name;
    }
}

// Set operations drop the converted geometry of their shape at once.
TEST(Decoration, SetOperationsDropPreparedGeometry)
{
    const DPoint pts[2] = {{1, 1}, {5, 5}};
    Decoration d;
    // Ids 1 to 6 are added in order, so id n sits at index n - 1, which is how the loops below
    // visit them.
    d.AddLine(true, 1, 0, 0, 10, 10);
    d.AddLines(pts, 2, true, 2);
    d.AddPolyline(pts, 2, true, 3);
    d.AddArea(false, true, 4, 0, 0, 9, 9);
    d.AddPie({5, 5}, false, true, 5, 4, 1, 0, 1);
    d.AddPath(SharedPtr<DataStorage::VPaths>(squarePaths(0, 0, 9)), true, 6);
    d.RecalcBounds();
    prepare(d);
    // The casts follow GetKind: line, segments and polyline share the cShapePoints base and fall
    // to the default. A path has no point count, so its polylines are counted instead.
    const auto count = [&](int i) {
        const cDecoShape* s = d.GetShape(i);
        switch (s->GetKind()) {
        case cDecoShape::KindArea:
            return static_cast<const cShapeArea*>(s)->GetViewportCount();
        case cDecoShape::KindPie:
            return static_cast<const cShapePie*>(s)->GetViewportCount();
        case cDecoShape::KindPath:
            return int(static_cast<const cShapePath*>(s)->GetViewportPolylines().size());
        default:
            return static_cast<const cShapePoints*>(s)->GetViewportCount();
        }
    };
    for (int i = 0; i < 6; ++i)
        ASSERT_GT(count(i), 0) << i;
    // No Prepare runs between these calls and the checks, so the zero counts come from the set
    // operations themselves. Setting the very same points again drops the geometry as well.
    d.SetLine(1, 0, 0, 3, 3);
    d.SetLines(2, pts, 2);
    d.SetPolyline(3, pts, 2);
    d.SetArea(4, false, 0, 0, 5, 5);
    d.SetPie(5, {5, 5}, false, 4, 1, 0, 2);
    d.SetPath(6, squarePaths(0, 0, 5));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(count(i), 0) << i;
}

TEST(Decoration, ProfileChangesAndResourcesOfVectorShapes)
{
    Decoration d;
    addBox(d, 1, 0, 0, 10, 10);
    d.AddPath(squarePaths(0, 0, 5), true, 2);
    d.RecalcBounds();
    prepare(d);
    const int settled = d.GetFlags();
    ASSERT_EQ(settled & (Decoration::FlagBoundsStale | Decoration::FlagGeometryStale), 0);
    // Vector shapes do not depend on the monitor profile and hold no
    // textures.
    EXPECT_FALSE(d.ProfileChanged());
    EXPECT_EQ(d.GetFlags(), settled);
    EXPECT_FALSE(d.HasGPUResources());

    ASSERT_FALSE(d.GetLastDrawnRect().isEmpty());
    // Releasing also forgets the last drawn rectangle and marks bounds and geometry stale, even
    // though there were no textures, so the next paint starts from scratch.
    d.ReleaseGPUResources(nullptr);
    EXPECT_TRUE(d.GetLastDrawnRect().isEmpty());
    EXPECT_EQ(d.GetFlags() & (Decoration::FlagBoundsStale | Decoration::FlagGeometryStale),
              Decoration::FlagBoundsStale | Decoration::FlagGeometryStale);
}

TEST(Decoration, RepaintAfterAPaintIsPartialAndClipperUpdatesRepaintInFull)
{
    Decoration d;
    addBox(d, 1, 0, 0, 10, 10);
    d.RecalcBounds();
    RepaintLog log(d);

    // No clipper is attached: a destroyed object is never the clipper.
    QObject other;
    d.ClipperDestroyed(&other);
    d.ClipperDestroyed(nullptr);
    EXPECT_EQ(d.GetClipper(), nullptr);

    d.ClipperItemUpdated(); // not connected
    EXPECT_TRUE(log.calls.empty());
    d.SetConnected(true);
    d.ClipperItemUpdated();
    // The clipper's notice is held back during the update and EndUpdate sends one request, so two
    // calls to the clipper outside and inside give two entries in all.
    d.BeginUpdate();
    d.ClipperItemUpdated(); // updating
    d.EndUpdate();
    EXPECT_EQ(log.calls, (std::vector<bool>{true, true}));

    // Once drawn, EndUpdate asks for the reported areas only.
    log.calls.clear();
    prepare(d);
    d.BeginUpdate();
    d.SetArea(1, true, 5, 5, 8, 8);
    d.EndUpdate();
    EXPECT_EQ(log.calls, (std::vector<bool>{false}));

    // While a reset sequence runs the clipper asks nothing.
    log.calls.clear();
    d.Reset(2, true, 0, 1.0f);
    // Reset drops the connection. Without connecting again the silence below would prove nothing
    // about the reset sequence.
    d.SetConnected(true);
    d.ClipperItemUpdated();
    EXPECT_TRUE(log.calls.empty());
    d.RecalcBounds();
    // RecalcBounds has ended the sequence, and the clipper asks in full even though the reset left
    // no shapes.
    d.ClipperItemUpdated();
    EXPECT_EQ(log.calls, (std::vector<bool>{true}));
}
