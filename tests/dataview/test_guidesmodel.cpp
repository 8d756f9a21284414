// The guides model in a shown window (offscreen, no GL context): the
// guidelines' visible segments and their lines, the measuring grid and the
// pixel grid as line lists, snapping with its marker, and what makes a snap
// possible.

#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/tools/AbstractTool.h"
#include "gpu/Decoration.h"
#include "gpu/DecorationShapes.h"
#include "kernel/DialogProvider.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;
using Ilvex::DataView::WindowTest::Settle;
using Ilvex::DataView::WindowTest::ShownWindow;

namespace {

// The comma expression runs PrepareEnvironment while static objects are initialised, so it has
// finished before main starts and before SetUpTestSuite asks for the application. The stored true
// carries no information; the variable gives the call a place to run.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Guides : public ::testing::Test {
protected:
    // Google Test calls this once before the suite's first test. Qt widgets need an application
    // object, so it has to exist before a test builds its window.
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_guidesmodel_test"); }
};

using Switches = GuidesModelSwitches;

// The points of a decoration's line shape.
std::vector<DPoint> Lines(GPU::Decoration* d, int id)
{
    // The cast turns both a missing shape and a shape of another type into null. That records a
    // failure without stopping the test, and the empty list returned keeps this helper from
    // dereferencing null.
    auto* shape = dynamic_cast<GPU::cShapePoints*>(d->FindShape(GPU::cDecoShape::KindLines, id));
    EXPECT_NE(shape, nullptr);
    return shape ? shape->GetPoints() : std::vector<DPoint>{};
}

// The result of the lookup is dereferenced unchecked, so the id must belong to a shape the
// decoration holds. In the grid decoration, 1 is the major lines and 2 the subdivisions.
float ShapeOpacity(GPU::Decoration* d, int id) { return d->FindShape(0, id)->GetOpacity(); }

// A 300 x 300 view of a 200 x 200 image at zoom 1: image (0, 0) is at
// viewport (50, 50), and the view shows image x and y from -50 to 250.
struct View : ShownWindow {
    // The view is 100 pixels larger than the image on both axes, split evenly into margins of 50.
    // The expected numbers in these tests rest on that: viewport = image + 50 while the zoom is 1.
    View() : ShownWindow(ISize(300, 300), ISize(200, 200)) {}
    GuidesModel& model() { return *window.GetGuidesModel(); }
    GPU::FastViewport* vp() { return window.GetViewport(); }
};

TEST_F(Guides, DecorationsAreConnectedToTheMasterAndGoWithTheWindow)
{
    View w;
    GuidesModel& m = w.model();
    EXPECT_TRUE(w.vp()->IsConnected(m.GetGridDecoration(0)));
    EXPECT_TRUE(w.vp()->IsConnected(m.GetPixelGridDecoration(0)));
    EXPECT_TRUE(w.vp()->IsConnected(m.GetGuidesDecoration()));
    EXPECT_TRUE(w.vp()->IsConnected(m.GetSnapMarker()));
    // Index 1 belongs to the second viewport, so it stays null until the window is split further
    // down.
    EXPECT_EQ(m.GetGridDecoration(1), nullptr);
    EXPECT_EQ(m.GetSnapMarker()->GetLayer(), 3);
    EXPECT_EQ(m.GetPixelGridDecoration(0)->GetLayer(), 0);
    EXPECT_FLOAT_EQ(ShapeOpacity(m.GetGridDecoration(0), 1), 0.8f);
    EXPECT_FLOAT_EQ(ShapeOpacity(m.GetGridDecoration(0), 2), 0.4f);
    EXPECT_FALSE(m.GetSnapMarker()->IsVisible());

    // A split view gets its own grids once it has a second viewport.
    w.window.SetSplitMode(3, 0);
    Settle();
    // Fatal on purpose: the checks below call through this pointer.
    ASSERT_NE(w.window.GetSlaveViewport(), nullptr);
    EXPECT_TRUE(m.IsSecondViewportConnected());
    EXPECT_TRUE(w.window.GetSlaveViewport()->IsConnected(m.GetGridDecoration(1)));
    EXPECT_TRUE(w.window.GetSlaveViewport()->IsConnected(m.GetPixelGridDecoration(1)));
    EXPECT_FALSE(w.window.GetSlaveViewport()->IsConnected(m.GetSnapMarker())) << "the master's only";

    // Both views draw the grid of their own image placement.
    w.AddImage(1, ISize(200, 200));
    Switches::SetGridVisible(m, true);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        GPU::FastViewport* vp = w.window.GetViewportAt(i);
        const std::vector<DPoint> pts = Lines(m.GetGridDecoration(i), 1);
        ASSERT_FALSE(pts.empty());
        EXPECT_TRUE(m.GetGridDecoration(i)->IsVisible());
        // The rectangle comes from the viewport of this turn and not from the master, so lines
        // laid out with the other view's placement could fall outside these bounds.
        const IRect image = vp->ImageRectToViewport(IRect(0, 0, 200, 200));
        for (const DPoint& p : pts) {
            EXPECT_GE(p.x, image.left);
            EXPECT_LE(p.x, image.right);
        }
    }
    const GuidesModel::GuideStyle style = m.GetGuideStyle();
    EXPECT_EQ(style.color, QColor(0, 255, 255));
    EXPECT_EQ(style.stipple, 0x1ffff);
}

TEST_F(Guides, VisibleSegmentsAreCachedPerVisibleAreaAndDrawnOnTheMaster)
{
    View w;
    GuidesModel& m = w.model();
    m.SetGuidesVisible(true);
    // In order: a vertical line at x 20, a horizontal one at y 30, a diagonal through (100, 100),
    // a vertical one 10 pixels left of the visible area, and one whose angle marks it as hidden.
    // The first three are drawn.
    m.SetGuides({{20, 0, 90}, {0, 30, 0}, {100, 100, 45}, {-60, 0, 90}, {50, 0, Guideline::kHiddenAngle}});
    ASSERT_TRUE(m.HasCachedVisibleArea());
    const auto& g = m.GetGuides();
    const double l = -50, t = -50, r = 250, b = 250;
    // The segment stored in each record must equal one computed afresh from the visible area, so a
    // cache built from other bounds is caught here, also for the lines that are not drawn.
    for (const Guideline& line : g)
        EXPECT_EQ(line.visible, line.VisibleSegment(l, t, r, b)) << line.ToString().toStdString();
    EXPECT_TRUE(g[3].visible.isNone()) << "outside the view";

    // Pairs in viewport pixels; the line beside the view and the hidden one
    // are not drawn.
    const std::vector<DPoint> lines = Lines(m.GetGuidesDecoration(), 1);
    // Three drawn lines of two points each give six. The size is asserted because the indexes
    // below would otherwise run past the end.
    ASSERT_EQ(lines.size(), 6u);
    // Image x 20 plus the margin of 50 gives viewport 70, and the line runs over the whole view
    // height, not just the image's 50..250. The horizontal one sits at 30 + 50 = 80 in the same
    // way.
    EXPECT_EQ(lines[0], DPoint(70, 0));
    EXPECT_EQ(lines[1], DPoint(70, 300));
    EXPECT_EQ(lines[2], DPoint(0, 80));
    EXPECT_EQ(lines[3], DPoint(300, 80));
    // Image (100, 100) is viewport (150, 150), the centre of the view, so a 45-degree line through
    // it runs from corner to corner.
    EXPECT_NEAR(lines[4].x, 0, 1e-9);
    EXPECT_NEAR(lines[4].y, 0, 1e-9);
    EXPECT_NEAR(lines[5].x, 300, 1e-9);
    EXPECT_NEAR(lines[5].y, 300, 1e-9);
    EXPECT_TRUE(m.GetGuidesDecoration()->IsVisible());

    // An edit in place shows only after a refresh that forgets the cache.
    m.GetGuides()[0].x = 40;
    m.RefreshGuides(false);
    EXPECT_EQ(Lines(m.GetGuidesDecoration(), 1)[0], DPoint(70, 0)) << "the cached segment stays";
    // The segment is now worked out from the edited x: 40 + 50 = 90.
    m.RefreshGuides(true);
    EXPECT_EQ(Lines(m.GetGuidesDecoration(), 1)[0], DPoint(90, 0));

    // A pan moves the visible area: the segments follow.
    w.window.SetImageZoom(2.0);
    Settle();
    // The visible area is read back from the viewport, as the constants above no longer hold: at
    // zoom 2 the 300 view pixels cover 150 image pixels. The cached segment must have followed
    // without a call to RefreshGuides.
    const auto v = w.vp()->ViewportRectToImage(Detail::RectT<double>(0, 0, 300, 300));
    EXPECT_EQ(m.GetGuides()[1].visible, m.GetGuides()[1].VisibleSegment(v.left, v.top, v.right, v.bottom));

    // Hidden guidelines leave the decoration shown with no lines.
    m.SetGuidesVisible(false);
    EXPECT_TRUE(Lines(m.GetGuidesDecoration(), 1).empty());
    EXPECT_TRUE(m.GetGuidesDecoration()->IsVisible());
}

// The parts a major step is divided into, for steps of t viewport pixels
// and S subdivisions (the major step doubled below 5 pixels).
struct GridCase {
    double spacing; // image pixels at zoom 1, so also viewport pixels
    int subdivisions;
    // Spacing 3 is doubled once to 6 and spacing 2 twice to 8, the first values that are not below
    // 5.
    double step;    // major step drawn
    int parts;
};
// Where a step is split, the part count divides the subdivision count and leaves parts wider than
// 5 pixels. Step 15 with 4 subdivisions would give parts of 3.75, so it gets 2 of 7.5. Step 10
// with 2 would give exactly 5, which is not enough, so it stays whole.
const GridCase kGridCases[] = {
    {100, 4, 100, 4}, {15, 4, 15, 2}, {8, 4, 8, 1}, {3, 4, 6, 1}, {30, 10, 30, 5},
    {20, 6, 20, 3},   {22, 1, 22, 1}, {40, 3, 40, 3}, {10, 2, 10, 1}, {2, 4, 8, 1},
};

TEST_F(Guides, GridLinesFollowTheLatticeAndTheSubdivisionRule)
{
    View w;
    GuidesModel& m = w.model();
    GPU::Decoration* grid = m.GetGridDecoration(0);
    EXPECT_FALSE(grid->IsVisible());
    Switches::SetGridVisible(m, true);
    for (const GridCase& c : kGridCases) {
        // Origin 7 shifts x alone, so the columns must move while the rows keep their places; an
        // origin applied to the wrong axis would fail.
        for (int ox : {0, 7}) {
            SCOPED_TRACE(testing::Message() << c.spacing << "/" << c.subdivisions << " origin " << ox);
            m.SetOrigin(IPoint(ox, 0));
            Switches::SetGrid(m, c.spacing, c.subdivisions, 0);
            ASSERT_TRUE(grid->IsVisible());
            // The image spans viewport 50..250 in both axes; lines lie one
            // pixel before each lattice point origin + k step, inside it.
            std::vector<double> rows, cols, minorRows, minorCols;
            // The range is wide enough for the smallest step in the table: 6 pixels times 100
            // reaches 600 to either side, well past the image.
            for (double k = -100; k < 100; ++k) {
                // With step 100 and origin 0, k = 0 gives 49, which lies outside the image, and k
                // = 1 and 2 give 149 and 249. With origin 7 the columns are 56 and 156, and 256
                // falls out.
                const double colAt = 50 + ox + k * c.step - 1, rowAt = 50 + k * c.step - 1;
                if (colAt > 50 && colAt < 250)
                    cols.push_back(colAt);
                if (rowAt > 50 && rowAt < 250)
                    rows.push_back(rowAt);
                for (int j = 1; j < c.parts; ++j) {
                    const double cq = colAt + j * c.step / c.parts, rq = rowAt + j * c.step / c.parts;
                    // A major line left of the image is not drawn itself but its parts may be.
                    // With step 100 in 4 parts, the one at 49 is dropped while 74, 99 and 124
                    // count.
                    if (cq > 50 && cq < 250 && colAt < 250)
                        minorCols.push_back(cq);
                    if (rq > 50 && rq < 250 && rowAt < 250)
                        minorRows.push_back(rq);
                }
            }
            // Sorts the segments into rows and columns by which coordinate their two ends share,
            // and checks on the way that each one crosses the image from edge to edge.
            auto split = [](const std::vector<DPoint>& pts, std::vector<double>& r, std::vector<double>& cl) {
                // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
                for (size_t i = 0; i + 1 < pts.size(); i += 2) {
                    if (pts[i].y == pts[i + 1].y) {
                        EXPECT_EQ(pts[i].x, 50);
                        EXPECT_EQ(pts[i + 1].x, 250);
                        r.push_back(pts[i].y);
                    } else {
                        EXPECT_EQ(pts[i].y, 50);
                        EXPECT_EQ(pts[i + 1].y, 250);
                        cl.push_back(pts[i].x);
                    }
                }
            };
            std::vector<double> gotRows, gotCols, gotMinorRows, gotMinorCols;
            split(Lines(grid, 1), gotRows, gotCols);
            split(Lines(grid, 2), gotMinorRows, gotMinorCols);
            // The order of the subdivision lines is left open, so both sides are sorted. The major
            // lines are not, so they must come in ascending order.
            for (auto* v : {&gotMinorRows, &gotMinorCols, &minorRows, &minorCols})
                std::sort(v->begin(), v->end());
            // The sizes are compared first, so a missing or extra line fails and the loop cannot
            // read past the end of b. The tolerance absorbs rounding of steps such as 40 / 3.
            auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
                if (a.size() != b.size())
                    return false;
                for (size_t i = 0; i < a.size(); ++i)
                    if (std::fabs(a[i] - b[i]) > 1e-9)
                        return false;
                return true;
            };
            EXPECT_TRUE(near(gotRows, rows));
            EXPECT_TRUE(near(gotCols, cols));
            EXPECT_TRUE(near(gotMinorRows, minorRows));
            EXPECT_TRUE(near(gotMinorCols, minorCols));
        }
    }
    Switches::SetGridVisible(m, false);
    EXPECT_FALSE(grid->IsVisible());
}

TEST_F(Guides, GridUnitsScaleTheStepByTheResolution)
{
    View w;
    GuidesModel& m = w.model();
    m.SetResolution(DPoint(254, 127));
    Switches::SetGridVisible(m, true);
    // 1 cm at 254 ppi is 100 pixels across and 50 down; 50 % of the image
    // is 100 pixels.
    struct {
        int unit;
        double spacing, stepX, stepY;
    } cases[] = {{3, 1, 100, 50}, {2, 10, 100, 50}, {1, 0.5, 127, 63.5}, {6, 50, 100, 100}, {0, 40, 40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // One subdivision keeps the lines to whole steps. Ten of unit 2 must match one of unit 3,
        // the centimetre, and half of unit 1 at 254 and 127 pixels per inch gives 127 and 63.5.
        Switches::SetGrid(m, c.spacing, 1, c.unit);
        std::vector<double> rows, cols;
        const std::vector<DPoint> pts = Lines(m.GetGridDecoration(0), 1);
        for (size_t i = 0; i + 1 < pts.size(); i += 2)
            (pts[i].y == pts[i + 1].y ? rows : cols).push_back(pts[i].y == pts[i + 1].y ? pts[i].y : pts[i].x);
        ASSERT_GE(cols.size(), 1u);
        ASSERT_GE(rows.size(), 1u);
        // The lattice line at the origin falls at 49, just outside the image, so the first one
        // drawn is a full step on: for 100 pixels, 50 + 100 - 1 = 149.
        EXPECT_NEAR(cols[0], 50 + c.stepX - 1, 1e-9);
        EXPECT_NEAR(rows[0], 50 + c.stepY - 1, 1e-9);
    }
}

TEST_F(Guides, PixelGridFromSixHundredPercent)
{
    View w;
    GuidesModel& m = w.model();
    GPU::Decoration* pixels = m.GetPixelGridDecoration(0);
    Switches::SetPixelGridVisible(m, true);
    // The opacity grows as 0.25 * zoom / 12 and stops at 0.25 from zoom 12 on, so zoom 6 gives
    // 0.125. In the row that is not shown it plays no part.
    struct {
        double zoom;
        bool shown;
        float opacity;
    } cases[] = {{5.99, false, 0}, {6, true, 0.125f}, {8, true, 0.25f * 8 / 12}, {12, true, 0.25f}, {40, true, 0.25f},
                 {13.37, true, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        // The pivot is off the pixel boundaries on both axes, so lines have to be rounded to whole
        // viewport pixels.
        w.window.SetImagePivotZoom(DPoint(100.3, 60.7), c.zoom);
        Settle();
        // A zoom that was clamped or rounded to another level would make the expectations below
        // meaningless, so the test stops here.
        ASSERT_NEAR(w.vp()->GetZoom(), c.zoom, 1e-9);
        EXPECT_EQ(pixels->IsVisible(), c.shown);
        const std::vector<DPoint> pts = Lines(pixels, 1);
        if (!c.shown) {
            EXPECT_TRUE(pts.empty());
            continue;
        }
        EXPECT_NEAR(ShapeOpacity(pixels, 1), c.opacity, 1e-6);
        // Every boundary whose viewport position lies in the view, each
        // within a pixel of its own mapping.
        const auto vis = w.vp()->GetVisibleImageRect(nullptr, true);
        int expectCols = 0, expectRows = 0;
        for (int x = int(std::floor(vis.left)); x < int(std::ceil(vis.right)); ++x) {
            const double v = w.vp()->ImageToViewport(DPoint(x, 0)).x;
            // The comparison adds 0 or 1. Position 300 is already outside the view, whose last
            // pixel is 299.
            expectCols += std::round(v) >= 0 && std::round(v) < 300;
        }
        for (int y = int(std::floor(vis.top)); y < int(std::ceil(vis.bottom)); ++y) {
            const double v = w.vp()->ImageToViewport(DPoint(0, y)).y;
            expectRows += std::round(v) >= 0 && std::round(v) < 300;
        }
        int cols = 0, rows = 0;
        for (size_t i = 0; i + 1 < pts.size(); i += 2) {
            const bool vertical = pts[i].x == pts[i + 1].x;
            const double pos = vertical ? pts[i].x : pts[i].y;
            EXPECT_GE(pos, 0);
            EXPECT_LT(pos, 300);
            EXPECT_EQ(pos, std::round(pos));
            // The same value goes in for both axes because just one coordinate of the result is
            // used. Boundaries are at least 6 viewport pixels apart here, so rounding finds the
            // right one although the line itself was rounded.
            const DPoint image = w.vp()->ViewportToImage(DPoint(pos, pos));
            const double boundary = std::round(vertical ? image.x : image.y);
            const double mapped = vertical ? w.vp()->ImageToViewport(DPoint(boundary, 0)).x
                                           : w.vp()->ImageToViewport(DPoint(0, boundary)).y;
            EXPECT_LE(std::fabs(mapped - pos), 1.0) << pos;
            (vertical ? cols : rows)++;
        }
        // A line near the view's edge may be rounded in or out, so the counts may differ by one.
        EXPECT_NEAR(cols, expectCols, 1);
        EXPECT_NEAR(rows, expectRows, 1);
    }
    Switches::SetPixelGridVisible(m, false);
    EXPECT_FALSE(pixels->IsVisible());
}

// ---- snapping

struct SnapCase {
    const char* what;
    DPoint point;
    // Bits as the cases use them: 0x1 image edges, 0x2 grid, 0x8 guidelines, 0x20 layer bounds.
    // 0x80 adds the image's centre, 0x100 leaves x alone and 0x200 leaves y alone.
    int mask;
    // What must be added to the point to reach the target: 204 with -4 lands on the edge at 200.
    DPoint offset;
    int snappedX, snappedY;
};

TEST_F(Guides, SnapPointTable)
{
    View w;
    GuidesModel& m = w.model();
    m.SetGuidesVisible(true);
    m.SetGuides({{0, 0, 90}, {120, 120, 45}, {60, 0, Guideline::kHiddenAngle}, {0, 170, 0}});
    m.SetLayerBounds({{30, 40, 80, 90}});
    Switches::SetGrid(m, 100, 4, 0); // the grid's snap step is 25 pixels
    // The reach of 5 is inclusive and, for an angled guideline, measured at right angles. From
    // (124, 120) the diagonal is 2.8 away and its nearest point is (122, 122), hence (-2, 2). From
    // (130, 120) it is 7.1 away, too far.
    const SnapCase cases[] = {
        {"edge within 5", {204, 100}, 0x1, {-4, 0}, 1, 0},
        {"edge beyond 5", {206, 100}, 0x1, {0, 0}, 0, 0},
        {"edge at 5", {100, 205}, 0x1, {0, -5}, 0, 1},
        {"both edges", {-2, 203}, 0x1, {2, -3}, 1, 1},
        {"centre only with 0x80", {98, 50}, 0x1, {0, 0}, 0, 0},
        {"centre with 0x80", {98, 50}, 0x81, {2, 0}, 1, 0},
        {"x left alone", {203, 203}, 0x101, {0, -3}, 0, 1},
        {"y left alone", {203, 203}, 0x201, {-3, 0}, 1, 0},
        {"layer bounds", {33, 88}, 0x20, {-3, 2}, 1, 1},
        {"layer bounds off", {33, 88}, 0x1, {0, 0}, 0, 0},
        {"vertical guideline", {3, 60}, 0x8, {-3, 0}, 1, 0},
        {"horizontal guideline", {60, 167}, 0x8, {0, 3}, 0, 1},
        {"angled guideline", {124, 120}, 0x8, {-2, 2}, 1, 1},
        {"angled out of reach", {130, 120}, 0x8, {0, 0}, 0, 0},
        {"hidden guideline", {62, 100}, 0x8, {0, 0}, 0, 0},
        {"grid hidden", {52, 128}, 0x2, {0, 0}, 0, 0},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Preset to 7 so that an axis that does not snap must be written as 0, not just left as it
        // was.
        int snapped[2] = {7, 7};
        EXPECT_EQ(m.SnapPoint(c.point, c.mask, snapped), c.offset);
        EXPECT_EQ(snapped[0], c.snappedX);
        EXPECT_EQ(snapped[1], c.snappedY);
    }
    Switches::SetGridVisible(m, true);
    // The nearest multiple of 25 is taken, also for negative coordinates: 52 goes to 50 and 128 to
    // 125, -23 to -25 and -51 to -50.
    const SnapCase gridCases[] = {
        {"grid", {52, 128}, 0x2, {-2, -3}, 1, 1},
        {"grid below the origin", {-23, -51}, 0x2, {-2, 1}, 1, 1},
    };
    for (const SnapCase& c : gridCases) {
        SCOPED_TRACE(c.what);
        int snapped[2] = {0, 0};
        EXPECT_EQ(m.SnapPoint(c.point, c.mask, snapped), c.offset);
        EXPECT_EQ(snapped[0], c.snappedX);
        EXPECT_EQ(snapped[1], c.snappedY);
    }
    // Zoom 2 halves the reach: 2.5 image pixels.
    w.window.SetImageZoom(2.0);
    Settle();
    int snapped[2];
    EXPECT_EQ(m.SnapPoint(DPoint(202.5, 100), 0x1, snapped), DPoint(-2.5, 0));
    EXPECT_EQ(m.SnapPoint(DPoint(202.6, 100), 0x1, snapped), DPoint(0, 0));
}

// The marker's pairs of points.
std::vector<DPoint> Marker(GuidesModel& m) { return Lines(m.GetSnapMarker(), 1); }

TEST_F(Guides, AnEdgeAndAGuidelineAtTheSameDistanceShareOneMarkerRecord)
{
    View w;
    GuidesModel& m = w.model();
    m.SetGuidesVisible(true);
    m.SetGuides({{0, 0, 90}});
    int snapped[2];
    // Mask 0x9 joins image edges and guidelines. The left edge and the guideline both lie at x 0,
    // so both are 3 away.
    EXPECT_EQ(m.SnapPoint(DPoint(3, 120), 0x9, snapped), DPoint(-3, 0));
    EXPECT_EQ(snapped[0], 1);
    // The image edge fills the record: the marker spans the image's height
    // (viewport 50..250), not the guideline's visible segment (0..300).
    const std::vector<DPoint> marker = Marker(m);
    ASSERT_EQ(marker.size(), 2u);
    EXPECT_EQ(marker[0], DPoint(50, 50));
    EXPECT_EQ(marker[1], DPoint(50, 250));
    EXPECT_TRUE(m.GetSnapMarker()->IsVisible());
    m.HideSnapMarker();
    EXPECT_FALSE(m.GetSnapMarker()->IsVisible());
}

TEST_F(Guides, SnapRectTakesTheClosestCornerPerAxisAndTheEarlierOnATie)
{
    View w;
    GuidesModel& m = w.model();
    int snapped[2];
    // The rectangle is given as left, top, right, bottom. Its top-left corner is 3 from the
    // image's corner on both axes; the other sides are out of reach.
    EXPECT_EQ(m.SnapRect({3, 3, 50, 50}, 0x1, snapped), DPoint(-3, -3));
    EXPECT_EQ(snapped[0], 1);
    EXPECT_EQ(snapped[1], 1);
    // Left 3 from 0 and right 3 from 200: the top-left corner comes first.
    EXPECT_EQ(m.SnapRect({3, 60, 197, 80}, 0x1, snapped), DPoint(-3, 0));
    // The right side is closer.
    EXPECT_EQ(m.SnapRect({4, 60, 198, 80}, 0x1, snapped), DPoint(2, 0));
    // Bottom-left decides y.
    EXPECT_EQ(m.SnapRect({20, 30, 60, 201}, 0x1, snapped), DPoint(0, -1));
    EXPECT_EQ(snapped[0], 0);
    EXPECT_EQ(snapped[1], 1);
}

TEST_F(Guides, APointLikeTargetGetsAMarkerOneHundredScreenPixelsLong)
{
    View w;
    GuidesModel& m = w.model();
    Switches::SetGridVisible(m, true);
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        w.window.SetImageZoom(zoom);
        Settle();
        int snapped[2];
        // This relies on the grid the model starts with, which has a snap line at x 50 and none in
        // reach of y 110. The distance of 1 is within reach at zoom 2 as well.
        const DPoint offset = m.SnapPoint(DPoint(51, 110), 0x2, snapped);
        EXPECT_EQ(offset, DPoint(-1, 0));
        const std::vector<DPoint> marker = Marker(m);
        ASSERT_EQ(marker.size(), 2u);
        // The expected ends are 50 viewport pixels above and below the snapped point, taken after
        // the mapping, so the length does not grow with the zoom.
        const DPoint at = w.vp()->ImageToViewport(DPoint(50, 110));
        EXPECT_DOUBLE_EQ(marker[0].x, at.x);
        EXPECT_DOUBLE_EQ(marker[1].x, at.x);
        EXPECT_DOUBLE_EQ(marker[0].y, at.y - 50);
        EXPECT_DOUBLE_EQ(marker[1].y, at.y + 50);
    }
}

TEST_F(Guides, SnapPossibleNeedsATarget)
{
    View w;
    GuidesModel& m = w.model();
    GPU::FastViewport* vp = w.vp();
    EXPECT_TRUE(m.IsSnapPossible(0x1, vp));
    EXPECT_FALSE(m.IsSnapPossible(0x4, vp)) << "no selection";
    EXPECT_FALSE(m.IsSnapPossible(0x2, vp)) << "grid hidden";
    EXPECT_FALSE(m.IsSnapPossible(0x8, vp)) << "guidelines hidden";
    EXPECT_FALSE(m.IsSnapPossible(0x20, vp)) << "no layers";
    // 0x380 is 0x80, 0x100 and 0x200 together. They alter how a snap works but name nothing to
    // snap to.
    EXPECT_FALSE(m.IsSnapPossible(0x380, vp)) << "modifiers only";
    m.SetGuidesVisible(true);
    EXPECT_FALSE(m.IsSnapPossible(0x8, vp)) << "no guidelines";
    m.SetGuides({{5, 5, 0}});
    EXPECT_TRUE(m.IsSnapPossible(0x8, vp));
    m.SetLayerBounds({{0, 0, 5, 5}});
    EXPECT_TRUE(m.IsSnapPossible(0x20, vp));
    Switches::SetGridVisible(m, true);
    EXPECT_TRUE(m.IsSnapPossible(0x2, vp));
    // The grid is still visible, but the model's own set of targets now holds image edges alone
    // and overrides what the caller's mask asks for.
    Switches::SetSnapTargets(m, 0x1);
    EXPECT_FALSE(m.IsSnapPossible(0x2, vp)) << "target not allowed";
    // The switch wins over everything else: 0x1 is an allowed target with an image present, and
    // still nothing can snap.
    Switches::SetSnappingEnabled(m, false);
    EXPECT_FALSE(m.IsSnapPossible(0x1, vp));

    // A window without an image has no edges to snap to.
    ShownWindow empty(ISize(200, 200));
    EXPECT_FALSE(empty.window.GetGuidesModel()->IsSnapPossible(0x1, empty.window.GetViewport()));
}

struct SnappingTool : QObject, AbstractTool {
    void UpdateCursor(int) override {}
};

// A tool snaps through the window's model with its own mask; the wheel
// nudge moves the snapped point back off the edge.
TEST_F(Guides, ToolsSnapThroughTheModel)
{
    View w;
    SnappingTool tool;
    w.window.SetTool(&tool);
    EXPECT_EQ(tool.SnapPoint(DPoint(203, 50)), DPoint(-3, 0));
    EXPECT_EQ(tool.GetSnapped()[0], 1);
    EXPECT_EQ(tool.GetSnapped()[1], 0);
    EXPECT_TRUE(w.window.GetGuidesModel()->GetSnapMarker()->IsVisible());
    // 120 is one wheel notch in Qt, so this is two steps of one pixel. Added to the snap of -3
    // they give -5, and the rectangle's left side at 2 later gives -2 - 2 = -4.
    tool.AddWheelSteps(240);
    EXPECT_EQ(tool.SnapPoint(DPoint(203, 50)), DPoint(-5, 0));
    // x snaps again and keeps its nudge; y had none.
    EXPECT_EQ(tool.SnapRect({2, 1, 40, 40}), DPoint(-4, -1));
    EXPECT_EQ(tool.SnapPoint(DPoint(100, 50)), DPoint(0, 0)) << "nothing in reach: the nudge goes";
    EXPECT_EQ(tool.GetNudge(), DPoint(0, 0));
    tool.HideSnapMarker();
    EXPECT_FALSE(w.window.GetGuidesModel()->GetSnapMarker()->IsVisible());
    // The tool is declared after the window and so destroyed before it; the window must let go of
    // the pointer first.
    w.window.SetTool(nullptr);
}

struct RecordingDialogs : DialogProvider {
    int shown = 0;
    // Starts as zero, which is NoIcon, so the check for Critical cannot pass unless a message was
    // requested.
    QMessageBox::Icon icon{};
    QString text;
    QWidget* parent = nullptr;
    int showMessage(QMessageBox::Icon i, const QString&, const QString& t, QMessageBox::StandardButtons,
                    QWidget* p) override
    {
        ++shown;
        icon = i;
        text = t;
        parent = p;
        // Answers at once, so the test does not wait for someone to close a box.
        return QMessageBox::Ok;
    }
};

TEST_F(Guides, CheckUnlockedSpeaksOnlyWhenLocked)
{
    View w;
    GuidesModel& m = w.model();
    RecordingDialogs dialogs;
    setDialogProvider(&dialogs);
    EXPECT_TRUE(m.CheckUnlocked(nullptr));
    EXPECT_EQ(dialogs.shown, 0);
    m.SetLocked(true);
    EXPECT_FALSE(m.CheckUnlocked(nullptr));
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(dialogs.icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.text, QStringLiteral("Guidelines is locked"));
    // Without a parent from the caller, the message goes to the model's own window. A parent that
    // is given is passed on, as the second call shows.
    EXPECT_EQ(dialogs.parent, &w.window);
    QWidget other;
    EXPECT_FALSE(m.CheckUnlocked(&other));
    EXPECT_EQ(dialogs.parent, &other);
    // The provider is a local of this test, so it is taken out before it goes out of scope.
    setDialogProvider(nullptr);
}

} // namespace
