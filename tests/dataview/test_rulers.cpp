// The measurement units and the rulers: conversion, formatting and short
// names as tables; the tick layout of a unit size; painted rulers read back
// against tick positions taken from the viewport's own mapping; the ruler
// layout with rulers hidden and shown; the unit menu and the pointer line.

#include "dataview/guides/CornerWidget.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/guides/MeasureUnit.h"
#include "dataview/guides/Ruler.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QSignalSpy>

#include <cmath>
#include <set>

using namespace Ilvex;
using namespace Ilvex::DataView;
using Ilvex::DataView::WindowTest::Settle;
using Ilvex::DataView::WindowTest::ShownWindow;

namespace {

// Checks the ruler code in two layers. The Units tests call the conversion, formatting and tick
// layout functions directly from tables and need no window. The Rulers tests show a window, change
// its guides model, let the events settle and then read back widget geometry or grabbed pixels.
// The painted tick distances are those of the layout table: a label step split into medium parts,
// each split into minor parts. The initializer itself prepares the environment during static
// initialization, before the suite creates the application.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Rulers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_rulers_test"); }
};

const MeasureUnit& U(int id) { return GetMeasureUnit(id); }

TEST(Units, ConvertTable)
{
    struct Row {
        // size is the whole extent in pixels that a percentage refers to: 50 of 200 pixels is 25
        // percent. Rows without a percent unit leave it 0.
        int from, to, size;
        double value, resolution, expected;
    };
    // Conversions go by way of the physical length: 100 pixels at 254 per inch are 100 / 254 *
    // 25.4 = 10 mm, so 1 cm. A resolution of 0 gives 0 even between pixels and percent, where the
    // arithmetic would not need it; only equal units return the value regardless.
    const Row rows[] = {
        {Unit_Pixels, Unit_Millimetres, 0, 72, 72, 25.4},
        {Unit_Pixels, Unit_Inches, 0, 72, 72, 1.0},
        {Unit_Pixels, Unit_Inches, 0, 100, 72, 1.389},  // three decimals
        {Unit_Pixels, Unit_Centimetres, 0, 100, 254, 1.0},
        {Unit_Pixels, Unit_Points, 0, 72, 72, 72.002},  // 25.4 / 0.35277, rounded
        {Unit_Pixels, Unit_Picas, 0, 72, 72, 6.0},
        {Unit_Pixels, Unit_Percent, 200, 50, 72, 25.0},
        {Unit_Percent, Unit_Pixels, 200, 25, 72, 50.0},
        {Unit_Percent, Unit_Inches, 144, 50, 72, 1.0},
        {Unit_Inches, Unit_Percent, 144, 1, 72, 50.0},
        {Unit_Inches, Unit_Pixels, 0, 2, 300, 600.0},
        {Unit_Millimetres, Unit_Inches, 0, 25.4, 72, 1.0},
        {Unit_Percent, Unit_Pixels, 200, 0, 72, 0.0},   // zero percent
        {Unit_Pixels, Unit_Percent, 0, 50, 72, 0.0},    // no size
        {Unit_Pixels, Unit_Millimetres, 0, 72, 0, 0.0}, // resolution missing
        {Unit_Percent, Unit_Pixels, 200, 25, 0, 0.0},
        {Unit_Pixels, Unit_Percent, 200, 50, 0, 0.0},
        {Unit_Millimetres, Unit_Millimetres, 0, 3.25, 0, 3.25}, // same unit, even without resolution
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to << " of " << r.value);
        // The tolerance is far below the third decimal, so the rounding is part of what is
        // checked: an unrounded 100 / 72 = 1.38888... would fail against 1.389.
        EXPECT_NEAR(ConvertUnits(U(r.from), U(r.to), r.size, r.value, r.resolution), r.expected, 1e-9);
    }
}

TEST(Units, FormatAndNames)
{
    struct Row {
        // Affects the pixel rows only: inches keep up to three decimals and centimetres two
        // although it is 0 there.
        int unit, pixelDecimals;
        double value;
        const char* text;
    };
    // Values are rounded first and then lose trailing zeros: 12.75 pixels with one decimal give
    // "12.8", while 12.0 gives "12" and not "12.0".
    const Row rows[] = {
        {Unit_Millimetres, 0, 2.5, "2.5"}, {Unit_Millimetres, 0, 2.0, "2"},  {Unit_Pixels, 0, 12.7, "13"},
        {Unit_Pixels, 1, 12.75, "12.8"},   {Unit_Pixels, 1, 12.0, "12"},    {Unit_Inches, 0, 0.1234, "0.123"},
        {Unit_Inches, 0, 0.5, "0.5"},      {Unit_Percent, 0, 33.4, "33"},   {Unit_Centimetres, 0, 1.25, "1.25"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatUnitValue(U(r.unit), r.pixelDecimals, r.value), QString::fromLatin1(r.text)) << r.value;

    EXPECT_EQ(UnitShortName(QStringLiteral("pr")), QStringLiteral("%"));
    EXPECT_EQ(UnitShortName(QStringLiteral("mm")), QStringLiteral("mm"));
    EXPECT_EQ(UnitShortName(QStringLiteral("in")), QStringLiteral("in"));
    const char* longNames[] = {"pixels", "inches", "mm", "cm", "points", "picas", "percent"};
    // The index is the unit id, so the order of longNames must follow the Unit_ constants; 7 is
    // the first id past the end and yields an empty name.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(UnitName(i), QString::fromLatin1(longNames[i]));
    EXPECT_TRUE(UnitName(7).isEmpty());
    // The shortened constant is why 72 pixels at 72 per inch convert to 72.002 points above and
    // not to 72.
    EXPECT_DOUBLE_EQ(U(Unit_Points).millimetres, 0.35277);
    EXPECT_DOUBLE_EQ(U(Unit_Picas).millimetres, 4.23333);
}

TEST(Units, TickLayout)
{
    struct Row {
        int unit;
        double unitPixels, scale;
        int label, medium, minor;
    };
    // h is the whole part of 70 * scale / unitPixels, and the label step is the largest table step
    // that does not exceed it: 10 pixels per millimetre give h 7 and step 5. For pixels, a large h
    // is divided by 10 until it fits the table and the step is multiplied back: 700 becomes 70,
    // row 50, step 500.
    const Row rows[] = {
        {Unit_Pixels, 1.0, 1.0, 50, 5, 2},     // h 70: the row 50
        {Unit_Inches, 72.0, 1.0, 1, 4, 4},     // h 0: no row, one inch
        {Unit_Pixels, 2.0, 1.0, 20, 2, 5},     // h 35
        {Unit_Pixels, 0.1, 1.0, 500, 5, 2},    // h 700 -> 70, times 10
        {Unit_Pixels, 0.01, 1.0, 5000, 5, 2},  // h 7000 -> 70, times 100
        {Unit_Pixels, 1.0, 2.0, 100, 2, 5},    // h 140 -> 14, times 10: the row 10
        {Unit_Millimetres, 72 / 25.4, 1.0, 20, 2, 5},
        {Unit_Millimetres, 10.0, 1.0, 5, 5, 1},
        {Unit_Millimetres, 40.0, 1.0, 1, 2, 5},  // step 1 is replaced
        {Unit_Points, 1.0, 1.0, 36, 3, 4},
        {Unit_Picas, 12.0, 1.0, 3, 3, 4},
        {Unit_Picas, 50.0, 1.0, 1, 4, 3},
        {Unit_Percent, 3.0, 1.0, 20, 2, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "unit " << r.unit << " size " << r.unitPixels);
        const RulerTicks t = RulerTickLayout(r.unit, r.unitPixels, r.scale);
        EXPECT_EQ(t.labelStep, r.label);
        // The parts nest: pixel step 50 with 5 and 2 puts medium ticks every 10 and minor ones
        // every 5. One inch of 72 pixels with 4 and 4 gives 18 and 4.5.
        EXPECT_EQ(t.mediumParts, r.medium);
        EXPECT_EQ(t.minorParts, r.minor);
    }
}

// A shown window with rulers, a 400 x 300 view of a 600 x 500 image.
struct RulerView : ShownWindow {
    RulerView() : ShownWindow(ISize(400, 300), ISize(600, 500))
    {
        GuidesModelSwitches::SetRulersVisible(model(), true);
        Settle();
        // Showing the rulers takes their thickness from the image area, so the viewport size is
        // set again afterwards.
        SetGPUSize(ISize(400, 300));
        Settle();
    }
    GuidesModel& model() { return *window.GetGuidesModel(); }
    // Orientation 1 is the horizontal ruler at the top, 2 the vertical one at the left.
    Ruler* ruler(int orientation) { return model().GetRuler(orientation); }
};

// Ruler columns (rows for the vertical ruler) drawn in the tick colour along
// the line at the given distance from the ruler's inner edge.
std::set<int> TickPositions(Ruler* ruler, const QColor& ticks, int fromEdge, int length)
{
    // grab() renders the widget at once, without waiting for a paint event. The positions below
    // are image pixels, which equal widget pixels only at a device pixel ratio of 1.
    const QImage image = ruler->grab().toImage();
    std::set<int> out;
    const bool horizontal = ruler->GetOrientation() == 1;
    const int n = std::min(length, horizontal ? image.width() : image.height());
    // Position 0 lies before the viewport's first pixel and is skipped, as Expected() does with
    // its lower bound of 1.
    for (int i = 1; i < n; ++i) {
        const QPoint at = horizontal ? QPoint(i, image.height() - fromEdge) : QPoint(image.width() - fromEdge, i);
        // The match is exact, so a blended tick would not count. QColor built from a pixel value
        // is opaque RGB, which the style colour must be too.
        if (QColor(image.pixel(at)) == ticks)
            out.insert(i);
    }
    return out;
}

// Positions along the ruler of image coordinates every step (from the
// origin), at the viewport's mapping of image point 0 plus one (the ruler
// starts one pixel before the viewport).
std::set<int> Expected(double imageZero, double zoom, double origin, double step, int length)
{
    std::set<int> out;
    // The range must span the visible image: the smallest step used, 4.5, reaches 4500 image
    // pixels either way, well beyond the 600 x 500 image.
    for (int k = -1000; k <= 1000; ++k) {
        // With imageZero 0, zoom 1, origin 7 and step 50, k = 0 lands on 8 and k = 1 on 58.
        const double at = imageZero + (origin + k * step) * zoom + 1;
        const int column = int(std::round(at));
        if (column >= 1 && column < length)
            out.insert(column);
    }
    return out;
}

TEST_F(Rulers, PaintedTicksFollowTheViewInPixelsAndInches)
{
    RulerView w;
    GuidesModel& m = w.model();
    const QColor ticks = m.GetRulerStyle().ticks;
    ASSERT_TRUE(w.ruler(1)->isVisible());
    ASSERT_TRUE(w.ruler(2)->isVisible());
    struct Case {
        int unit;
        double zoom;
        IPoint origin;
        // The inch rows assume 72 image pixels per inch.
        double major, medium, minor; // image pixels
    };
    const Case cases[] = {
        {Unit_Pixels, 1.0, {0, 0}, 50, 10, 5},
        {Unit_Pixels, 1.0, {7, -3}, 50, 10, 5},
        {Unit_Inches, 1.0, {0, 0}, 72, 18, 4.5},
        {Unit_Inches, 2.0, {10, 0}, 72, 18, 4.5},
    };
    // One window serves all cases, so each sets zoom, origin and unit anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " zoom " << c.zoom << " origin " << c.origin.x);
        w.window.SetImageZoom(c.zoom);
        m.SetOrigin(c.origin);
        m.SetRulerUnit(c.unit);
        m.RedrawRulers();
        Settle();
        // Read after the zoom has settled, because the mapping depends on it.
        const DPoint zero = w.window.GetViewport()->ImageToViewport(DPoint(0, 0));
        for (int orientation : {1, 2}) {
            Ruler* r = w.ruler(orientation);
            const bool h = orientation == 1;
            // The ticks cover the viewport and the column (row) before it.
            const ISize vp = w.window.GetViewport()->GetSize();
            const int length = std::min(h ? r->width() : r->height(), (h ? vp.width : vp.height) + 1);
            const double z0 = h ? zero.x : zero.y;
            const double o = h ? c.origin.x : c.origin.y;
            // Four pixels in: major and medium ticks; three in: the minor
            // ones too. The labels stay above.
            std::set<int> mediumRow = Expected(z0, c.zoom, o, c.medium, length);
            std::set<int> minorRow = Expected(z0, c.zoom, o, c.minor, length);
            // Whole sets are compared, so a surplus tick fails as well as a missing one. The
            // medium positions include the major ones, since each major step is a multiple of the
            // medium step.
            EXPECT_EQ(TickPositions(r, ticks, 4, length), mediumRow) << "orientation " << orientation;
            const std::set<int> got = TickPositions(r, ticks, 3, length);
            EXPECT_EQ(got, minorRow) << "orientation " << orientation;
            // Major ticks run across the whole ruler.
            std::set<int> majors = Expected(z0, c.zoom, o, c.major, length);
            // The full thickness as distance selects the outermost line, which only major ticks
            // reach. Labels share that area, so the loop asks only that the majors are present and
            // not that nothing else matches.
            const std::set<int> farRow = TickPositions(r, ticks, h ? r->height() : r->width(), length);
            for (int at : majors)
                EXPECT_TRUE(farRow.count(at)) << at;
        }
    }
    m.SetRulerUnit(Unit_Pixels);
}

TEST_F(Rulers, PointerLineAndNoLineAtZero)
{
    RulerView w;
    GuidesModel& m = w.model();
    Ruler* top = w.ruler(1);
    const QColor marker = m.GetRulerStyle().marker;
    const QPoint global = top->mapToGlobal(QPoint(123, 5));
    // The model takes a global position, and each ruler marks its own coordinate of it: local x
    // 123 of the top ruler must come back as column 123.
    m.SetCursorPosition(global);
    QImage image = top->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(123, 2)), marker);
    Ruler* left = w.ruler(2);
    const QPoint inLeft = left->mapFromGlobal(global);
    // The left ruler can show the line only if the point lies within its height, so it is checked
    // only then.
    if (inLeft.y() > 0 && inLeft.y() < left->height())
        EXPECT_EQ(QColor(left->grab().toImage().pixel(2, inLeft.y())), marker);
    // The global point (0, 0) stands for no pointer, so the line must vanish rather than move to
    // the ruler's start.
    m.SetCursorPosition(QPoint(0, 0));
    image = top->grab().toImage();
    for (int x = 0; x < image.width(); ++x)
        ASSERT_NE(QColor(image.pixel(x, 2)), marker) << x;
}

TEST_F(Rulers, LayoutHiddenAndShown)
{
    ShownWindow w(ISize(300, 200));
    GuidesModel& m = *w.window.GetGuidesModel();
    EXPECT_EQ(m.RulerThickness(), 13);
    QRect area(10, 20, 300, 200); // (10, 20) - (309, 219)
    // The area is passed in and out: the call cuts the rulers' share off it. With hidden rulers it
    // must come back unchanged.
    m.LayoutRulers(area);
    EXPECT_EQ(area, QRect(10, 20, 300, 200));
    EXPECT_FALSE(m.GetRuler(1)->isVisible());
    EXPECT_FALSE(m.GetRuler(2)->isVisible());
    EXPECT_FALSE(m.GetCornerWidget()->isVisible());

    GuidesModelSwitches::SetRulersVisible(m, true);
    Settle();
    area = QRect(10, 20, 300, 200);
    m.LayoutRulers(area);
    // QRect's second corner is inclusive. The thickness of 13 moves the start from (10, 20) to
    // (23, 33) and leaves the far corner alone.
    EXPECT_EQ(area, QRect(QPoint(23, 33), QPoint(309, 219)));
    EXPECT_EQ(m.GetCornerWidget()->geometry(), QRect(QPoint(10, 20), QPoint(21, 31)));
    // The ruler begins at 22, one column before the remaining area, which is the plus one in
    // Expected(). It is 13 rows high, 20 to 32, and ends two columns short of the area's right
    // edge at 309.
    EXPECT_EQ(m.GetRuler(1)->geometry(), QRect(QPoint(22, 20), QPoint(307, 32)));
    EXPECT_EQ(m.GetRuler(2)->geometry(), QRect(QPoint(10, 32), QPoint(22, 217)));
    EXPECT_TRUE(m.GetRuler(1)->isVisible());
    EXPECT_TRUE(m.GetRuler(2)->isVisible());
    EXPECT_TRUE(m.GetCornerWidget()->isVisible());
    EXPECT_TRUE(m.GetRuler(1)->IsDirty());

    // In the window the rulers touch the image area: the top ruler ends
    // one pixel into the viewport's first row, the left one in its column.
    GuidesModelSwitches::SetRulersVisible(m, true);
    Settle();
    const QRect gpu = w.gpu()->geometry();
    // bottom() and right() are the last row and column inside, so plus one means that ruler and
    // image area touch without gap or overlap.
    EXPECT_EQ(m.GetRuler(1)->geometry().bottom() + 1, gpu.top());
    EXPECT_EQ(m.GetRuler(2)->geometry().right() + 1, gpu.left());
    GuidesModelSwitches::SetRulersVisible(m, false);
    Settle();
    EXPECT_FALSE(m.GetRuler(1)->isVisible());
}

TEST_F(Rulers, UnitMenuActionsSetTheUnitOnce)
{
    RulerView w;
    GuidesModel& m = w.model();
    QSignalSpy spy(&w.window, &ImageWindow::InternalAssistantChanged);
    Ruler* top = w.ruler(1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(top->GetUnitAction(i)->data().toInt(), i);
    top->GetUnitAction(Unit_Centimetres)->trigger();
    EXPECT_EQ(m.GetRulerUnit(), Unit_Centimetres);
    EXPECT_EQ(spy.count(), 1);
    // The unit belongs to the model and not to one ruler, so a choice in the top ruler's menu must
    // also make the left one redraw.
    EXPECT_TRUE(w.ruler(2)->IsDirty());
    // Choosing the current unit again changes nothing and must not signal.
    top->GetUnitAction(Unit_Centimetres)->trigger();
    EXPECT_EQ(spy.count(), 1);
    // 9 is outside the ids 0 to 6 and is ignored; the unit chosen before stays.
    m.SetRulerUnit(9);
    EXPECT_EQ(m.GetRulerUnit(), Unit_Centimetres);
    m.SetRulerUnit(Unit_Pixels);
}

} // namespace
