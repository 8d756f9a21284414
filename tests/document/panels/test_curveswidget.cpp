// The curve editor driven by synthetic mouse events: inserting, grabbing,
// dragging and removing spline points (neighbour limits, border and leave
// removal, the one report at the release), free-hand strokes and their
// throttled reports, a width-only resize followed by strokes beyond the
// table, and the programmatic setters at their edges.

#include "document/adjust/kernels/CurvePoints.h"
#include "document/adjust/widgets/CurvesWidget.h"

#include "style/StyleTestApp.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <cmath>

using Ilvex::Document::CurvePoint;
using Ilvex::Document::CurvePoints;
using Ilvex::GUI::CurvesWidget;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_curveswidget_test"));

// A drawing area of 257 x 257 pixels, so that a column or row k is k / 256.
struct Editor {
    CurvesWidget w;
    QSignalSpy reports{&w, &CurvesWidget::ChangedByMouse};

    explicit Editor(int width = 259, int height = 259)
    {
        w.setFrameShape(QFrame::Panel);
        w.setFrameShadow(QFrame::Plain);
        w.resize(width, height);
        w.show();
        w.AddCurve(Qt::black, true);
        reports.clear();
    }
    int fw() const { return w.frameWidth(); }
    // Widget coordinates of drawing-area pixel (mx, my), rows upwards.
    QPoint at(int mx, int my) const { return QPoint(mx + fw(), (w.height() - 1 - fw()) - my); }
    void hover(int mx, int my) { moveHeld(mx, my, Qt::NoButton); }
    void moveHeld(int mx, int my, Qt::MouseButtons held = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseMove, at(mx, my), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    void press(int mx, int my, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at(mx, my), b, b, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    void release(int mx, int my, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, at(mx, my), b, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    void tick()
    {
        ASSERT_NE(w.ReportTimerId(), 0);
        QTimerEvent e(w.ReportTimerId());
        QApplication::sendEvent(&w, &e);
    }
    const CurvePoints& points() const { return w.GetCurve(0).points; }
    const std::vector<int>& table() const { return w.GetCurve(0).table; }
};

void expectPoints(const CurvePoints& got, const CurvePoints& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_FLOAT_EQ(got[k].x, want[k].x) << "point " << k;
        EXPECT_FLOAT_EQ(got[k].y, want[k].y) << "point " << k;
    }
}

std::vector<int> rendered(const CurvePoints& p, int n, int range)
{
    std::vector<int> t;
    Ilvex::Document::CurvePointsToTable(p, t, n, range);
    return t;
}

} // namespace

TEST(CurvesWidget, NewCurveIsTheIdentityRenderedAtTheAreaSize)
{
    Editor e(259, 203);
    EXPECT_EQ(e.w.DrawingSize(), QSize(257, 201));
    expectPoints(e.points(), {{0, 0}, {1, 1}});
    ASSERT_EQ(e.table().size(), 257u);
    for (int c = 0; c < 257; ++c)
        EXPECT_EQ(e.table()[std::size_t(c)], int(float(c) / 256.0f * 200.0f)) << c;
    EXPECT_EQ(e.w.heightForWidth(123), 123);
}

TEST(CurvesWidget, ClickInsertsAPointAndReportsOnceAtTheRelease)
{
    Editor e;
    e.hover(128, 128);
    e.press(128, 128);
    expectPoints(e.points(), {{0, 0}, {0.5f, 0.5f}, {1, 1}});
    EXPECT_EQ(e.reports.count(), 0);
    e.release(128, 128);
    EXPECT_EQ(e.reports.count(), 1);
    EXPECT_EQ(e.reports.at(0).at(0).toInt(), 0);
    EXPECT_EQ(e.table(), rendered(e.points(), 257, 257));
}

TEST(CurvesWidget, DragMovesThePointReportingEveryMoveAndNotAgainAtTheRelease)
{
    Editor e;
    e.w.SetCurvePoints(0, {{0, 0}, {0.5f, 0.5f}, {1, 1}});
    e.reports.clear();
    e.hover(129, 127); // within the 5-pixel grab distance
    e.press(129, 127);
    e.moveHeld(140, 180);
    e.moveHeld(150, 200);
    expectPoints(e.points(), {{0, 0}, {150 / 256.0f, 200 / 256.0f}, {1, 1}});
    EXPECT_EQ(e.reports.count(), 2);
    e.release(150, 200);
    EXPECT_EQ(e.reports.count(), 2);
    EXPECT_EQ(e.table(), rendered(e.points(), 257, 257));
}

TEST(CurvesWidget, InnerPointsStopShortOfTheirNeighboursAndLeaveAtTheBorder)
{
    struct Case {
        const char* what;
        int grab; // column (and row) of the grabbed point
        int toX, toY;
        CurvePoints want;
    };
    // Grabbing 0.25: minX = trunc(257 * 0 + 1) = 1, maxX = trunc(257 * 0.5 - 1) = 127.
    // Grabbing 0.5: minX = trunc(257 * 0.25 + 1) = 65.
    const CurvePoints without25 = {{0, 0}, {0.5f, 0.5f}, {1, 1}};
    const Case cases[] = {
        {"past the right neighbour", 64, 200, 100, {{0, 0}, {127 / 256.0f, 100 / 256.0f}, {0.5f, 0.5f}, {1, 1}}},
        {"past the left neighbour", 128, 30, 100, {{0, 0}, {0.25f, 0.25f}, {65 / 256.0f, 100 / 256.0f}, {1, 1}}},
        {"one column in", 64, 1, 30, {{0, 0}, {1 / 256.0f, 30 / 256.0f}, {0.5f, 0.5f}, {1, 1}}},
        {"onto the bottom border", 64, 64, 0, without25},
        {"onto the top border", 64, 64, 256, without25},
        {"onto the left border", 64, 0, 64, without25},
        {"off the widget", 64, -20, 64, without25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        e.w.SetCurvePoints(0, {{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}});
        e.reports.clear();
        e.hover(c.grab, c.grab);
        e.press(c.grab, c.grab);
        e.moveHeld(c.toX, c.toY);
        if (c.want.size() == 3) {
            // After the removal the drag is over: further moves drag nothing.
            e.moveHeld(100, 90);
        }
        e.release(100, 90);
        expectPoints(e.points(), c.want);
        EXPECT_EQ(e.reports.count(), 1);
        EXPECT_EQ(e.table(), rendered(e.points(), 257, 257));
    }
}

TEST(CurvesWidget, EndPointsAreGrabbedFromOutsideAndClampedNeverRemoved)
{
    Editor e;
    e.w.SetCurvePoints(0, {{0.25f, 0}, {0.75f, 1}});
    e.reports.clear();
    // Left of the first point at any height grabs it and moves it at once.
    e.hover(10, 5); // near the flat start of the curve, left of its first point
    e.press(10, 5);
    expectPoints(e.points(), {{10 / 256.0f, 5 / 256.0f}, {0.75f, 1}});
    // Limits of the first point: 0 .. trunc(257 * 0.75 - 1) = 191.
    e.moveHeld(-30, 400);
    expectPoints(e.points(), {{0, 1}, {0.75f, 1}});
    e.moveHeld(250, -40);
    expectPoints(e.points(), {{191 / 256.0f, 0}, {0.75f, 1}});
    e.release(250, -40);
    EXPECT_EQ(e.reports.count(), 2);
}

TEST(CurvesWidget, RightClickRemovesInnerPointsOnlyAndReportsAtTheRelease)
{
    Editor e;
    e.w.SetCurvePoints(0, {{0, 0}, {0.5f, 0.5f}, {1, 1}});
    e.reports.clear();
    e.hover(128, 128);
    e.press(128, 128, Qt::RightButton);
    EXPECT_EQ(e.points().size(), 2u);
    EXPECT_EQ(e.reports.count(), 0);
    e.release(128, 128, Qt::RightButton);
    EXPECT_EQ(e.reports.count(), 1);
    // An end point stays and nothing is reported.
    e.hover(255, 255);
    e.press(255, 255, Qt::RightButton);
    e.release(255, 255, Qt::RightButton);
    expectPoints(e.points(), {{0, 0}, {1, 1}});
    EXPECT_EQ(e.reports.count(), 1);
}

TEST(CurvesWidget, LeavingWhileDraggingRemovesTheInnerPoint)
{
    Editor e;
    e.w.SetCurvePoints(0, {{0, 0}, {0.5f, 0.5f}, {1, 1}});
    e.reports.clear();
    e.hover(128, 128);
    e.press(128, 128);
    e.moveHeld(120, 140);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&e.w, &leave);
    expectPoints(e.points(), {{0, 0}, {1, 1}});
    EXPECT_EQ(e.reports.count(), 2);
}

TEST(CurvesWidget, FreehandStrokesReportThroughTheTimerAndAtTheRelease)
{
    Editor e;
    e.w.SetCurveMode(0, CurvesWidget::FreehandMode);
    EXPECT_EQ(e.reports.count(), 1);
    e.reports.clear();
    e.press(10, 20);
    EXPECT_EQ(e.table()[10], 20);
    EXPECT_FALSE(e.w.GetCurve(0).tableFromPoints);
    EXPECT_NE(e.w.ReportTimerId(), 0);
    e.moveHeld(20, 40);
    for (int x = 10; x <= 20; ++x)
        EXPECT_EQ(e.table()[std::size_t(x)], int(20.0f + (float(x - 10) / 10.0f) * 20.0f)) << x;
    // Backwards strokes step towards the new column.
    e.moveHeld(15, 0);
    for (int x = 15; x <= 20; ++x)
        EXPECT_EQ(e.table()[std::size_t(x)], int(40.0f + (float(x - 20) / -5.0f) * -40.0f)) << x;
    EXPECT_EQ(e.reports.count(), 0);
    e.tick(); // a change since the last tick: held back
    EXPECT_EQ(e.reports.count(), 0);
    e.tick(); // quiet for a tick: reported
    EXPECT_EQ(e.reports.count(), 1);
    e.tick();
    EXPECT_EQ(e.reports.count(), 1);
    e.moveHeld(30, 30);
    e.release(30, 30);
    EXPECT_EQ(e.reports.count(), 2);
    EXPECT_EQ(e.w.ReportTimerId(), 0);

    // The real timer, button held: one report after the stroke goes quiet.
    e.press(40, 40);
    e.moveHeld(50, 60);
    QTRY_COMPARE_WITH_TIMEOUT(e.reports.count(), 3, 5000);
    QTest::qWait(500);
    EXPECT_EQ(e.reports.count(), 3);
    e.release(50, 60);
    EXPECT_EQ(e.reports.count(), 3);
}

TEST(CurvesWidget, WidthOnlyResizeKeepsTheTableAndStrokesStayInsideIt)
{
    Editor e;
    e.w.SetCurveMode(0, CurvesWidget::FreehandMode);
    e.press(100, 100);
    e.release(100, 100);
    e.w.resize(402, 259);
    ASSERT_EQ(e.w.DrawingSize(), QSize(400, 257));
    ASSERT_EQ(e.table().size(), 257u);
    const std::vector<int> before = e.table();
    // Beyond the table: nothing written.
    e.press(390, 50);
    e.moveHeld(395, 10);
    EXPECT_EQ(e.table(), before);
    // From beyond the table back into it: only the table's columns change.
    e.moveHeld(100, 60);
    e.release(100, 60);
    ASSERT_EQ(e.table().size(), 257u);
    for (int x = 100; x <= 256; ++x)
        EXPECT_EQ(e.table()[std::size_t(x)], int(10.0f + (float(x - 395) / -295.0f) * 50.0f)) << x;
    EXPECT_FALSE(e.w.grab().isNull());
    // A change of height resamples it to the new width.
    e.w.resize(402, 300);
    EXPECT_EQ(e.table().size(), 400u);
}

TEST(CurvesWidget, SetCurvePointsResetsToTheIdentityPair)
{
    Editor e;
    e.w.SetCurvePoints(0, {{0, 0}, {0.5f, 0.8f}, {1, 1}});
    e.w.SetCurveMode(0, CurvesWidget::FreehandMode);
    ASSERT_TRUE(e.w.GetCurve(0).tableFromPoints);
    e.reports.clear();
    e.w.SetCurvePoints(0, {});
    expectPoints(e.points(), {{0, 0}, {1, 1}});
    EXPECT_EQ(e.table(), rendered({{0, 0}, {1, 1}}, 257, 257));
    EXPECT_EQ(e.reports.count(), 1);
    // The identity on an identity spline curve reports nothing.
    Editor s;
    s.w.SetCurvePoints(0, {{0, 0}, {1, 1}});
    s.w.SetCurvePoints(0, {{0.5f, 0.5f}});
    EXPECT_EQ(s.reports.count(), 0);
}

TEST(CurvesWidget, GetValueAtClampsItsInput)
{
    Editor e;
    e.w.SetCurvePoints(0, {{0, 0.2f}, {1, 0.9f}});
    const std::vector<int>& t = e.table();
    struct Case {
        float x;
        int entry;
    };
    for (const Case& c : {Case{-0.2f, 0}, Case{1.5f, 256}, Case{NAN, 0}, Case{0.5f, 128}, Case{1.0f, 256}})
        EXPECT_FLOAT_EQ(e.w.GetValueAt(c.x), float(t[std::size_t(c.entry)]) / 256.0f) << c.x;
}

TEST(CurvesWidget, RangeEndsKeepTheirDistance)
{
    Editor e;
    e.w.SetCurvePoints(0, {{0, 0}, {0.5f, 0.5f}, {1, 1}});
    e.reports.clear();
    EXPECT_EQ(e.w.SetBlackPoint(-0.5f), 0.0f);
    EXPECT_EQ(e.reports.count(), 0);
    EXPECT_EQ(e.w.SetBlackPoint(0.9f), 0.5f - 0.01f);
    EXPECT_EQ(e.points()[0].x, 0.5f - 0.01f);
    EXPECT_EQ(e.reports.count(), 1);
    // Within 1e-6 of where it is: nothing moves, nothing is reported.
    EXPECT_EQ(e.w.SetBlackPoint(0.4899995f), 0.4899995f);
    EXPECT_EQ(e.points()[0].x, 0.5f - 0.01f);
    EXPECT_EQ(e.reports.count(), 1);
    EXPECT_EQ(e.w.SetWhitePoint(0.2f), 0.5f + 0.01f);
    EXPECT_EQ(e.w.SetWhitePoint(7.0f), 1.0f);
    EXPECT_EQ(e.reports.count(), 3);
}

TEST(CurvesWidget, SetPointAtSetsInsertsAndRemoves)
{
    Editor e;
    const float d = 1.0f / 257.0f;
    e.w.SetPointAt(0.3f, 0.6f);
    expectPoints(e.points(), {{0, 0}, {0.3f, 0.6f}, {1, 1}});
    e.w.SetPointAt(0.3f + 0.5f * d, 0.6f + 0.5f * d); // within 1 / W: nothing
    EXPECT_EQ(e.reports.count(), 1);
    e.w.SetPointAt(0.3f + 0.5f * d, 0.1f);
    expectPoints(e.points(), {{0, 0}, {0.3f, 0.1f}, {1, 1}});
    e.w.SetPointAt(0.3f, 1.2f);
    expectPoints(e.points(), {{0, 0}, {1, 1}});
    e.w.SetPointAt(0.7f, -0.1f); // nothing to remove, nothing inserted
    e.w.SetPointAt(0.7f, NAN);
    EXPECT_EQ(e.reports.count(), 3);
}

TEST(CurvesWidget, ModeSwitchFitsOrSamplesTheHandMadeTable)
{
    // A straight ramp fits two points.
    Editor ramp;
    ramp.w.SetCurveMode(0, CurvesWidget::FreehandMode);
    std::vector<float> values(257);
    for (int c = 0; c < 257; ++c)
        values[std::size_t(c)] = 0.2f + 0.6f * float(c) / 256.0f;
    ramp.w.SetCurveTable(0, values);
    ramp.w.SetCurveMode(0, CurvesWidget::SplineMode);
    EXPECT_EQ(ramp.points().size(), 2u);
    EXPECT_TRUE(ramp.w.GetCurve(0).tableFromPoints);
    // A saw-tooth the fit cannot follow gives eleven samples.
    Editor saw;
    saw.w.SetCurveMode(0, CurvesWidget::FreehandMode);
    for (int c = 0; c < 257; ++c)
        values[std::size_t(c)] = (c / 4) % 2 ? 0.9f : 0.1f;
    saw.w.SetCurveTable(0, values);
    const std::vector<int> t = saw.table();
    saw.w.SetCurveMode(0, CurvesWidget::SplineMode);
    ASSERT_EQ(saw.points().size(), 11u);
    for (int s = 1; s <= 9; ++s) {
        const int c = s * 257 / 10;
        EXPECT_FLOAT_EQ(saw.points()[std::size_t(s)].x, float(c) / 256.0f);
        EXPECT_FLOAT_EQ(saw.points()[std::size_t(s)].y, float(t[std::size_t(c)]) / 256.0f);
    }
}

TEST(CurvesWidget, SmoothingAveragesSevenColumnsOfAHandMadeTable)
{
    Editor e;
    e.w.SmoothCurveTable(0); // follows its points: nothing
    EXPECT_EQ(e.reports.count(), 0);
    e.w.SetCurveMode(0, CurvesWidget::FreehandMode);
    e.w.SetCurveTable(0, {0.0f});
    e.press(128, 70);
    e.release(128, 70);
    e.press(0, 69);
    e.release(0, 69);
    e.reports.clear();
    e.w.SmoothCurveTable(0);
    EXPECT_EQ(e.reports.count(), 1);
    // A spike of 70 spreads as 10 over seven columns; the clipped window
    // at the left end divides 69 by four (17.25 -> 17).
    for (int c = 125; c <= 131; ++c)
        EXPECT_EQ(e.table()[std::size_t(c)], 10) << c;
    EXPECT_EQ(e.table()[124], 0);
    EXPECT_EQ(e.table()[132], 0);
    EXPECT_EQ(e.table()[0], 17);
    EXPECT_EQ(e.table()[3], 10); // 69 / 7 = 9.86
    EXPECT_EQ(e.table()[4], 0);
}
