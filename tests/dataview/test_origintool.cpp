// The corner widget and its origin tool, and the mouse info panel: the
// origin a corner drag leaves, Ctrl's steps of 10, Alt without snapping, the
// double click, the panel's text in a unit and its place at the screen edge.

#include "dataview/guides/CornerWidget.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/guides/MouseInfoPanel.h"
#include "dataview/guides/Ruler.h"
#include "dataview/tools/SetOriginTool.h"
#include "gpu/DecorationShapes.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::DataView;
using Ilvex::DataView::WindowTest::Settle;
using Ilvex::DataView::WindowTest::ShownWindow;

namespace {

// Drives corner drags with hand-made mouse events, then checks the guides model, the origin tool's
// crosshair and the info panel. CornerView shows a window with rulers; its Drag sends a press and
// a move and leaves the button down, so a test can look at the state mid-drag before Release ends
// it and the model takes the new origin. At and CornerMouse carry an image point through viewport
// and screen coordinates to the corner widget. The last test does no dragging and calls the
// placement function directly. The initialiser prepares the environment during static
// initialisation, before the suite creates the application.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Origin : public ::testing::Test {
protected:
    // gtest runs this once before the first test of the suite, so the tests share one application;
    // Qt widgets cannot be created without it.
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_origintool_test"); }
};

// A 500 x 400 view with rulers of a 40 x 30 image.
struct CornerView : ShownWindow {
    explicit CornerView(ISize image = ISize(40, 30)) : ShownWindow(ISize(500, 400), image)
    {
        GuidesModelSwitches::SetRulersVisible(model(), true);
        Settle();
        // The size is given after the rulers are shown and events have settled, so a layout change
        // made by showing them cannot override it.
        SetGPUSize(ISize(500, 400));
    }
    GuidesModel& model() { return *window.GetGuidesModel(); }
    CornerWidget* corner() { return model().GetCornerWidget(); }
    SetOriginTool& tool() { return corner()->GetOriginTool(); }

    // The GPU widget's point that shows the image point.
    QPoint At(DPoint image)
    {
        const DPoint v = window.GetViewport()->ImageToViewport(image);
        // Mouse positions are whole pixels, so an image point that falls between two would be sent
        // rounded and spoil the expected origin. At zoom 10 a tenth of an image pixel is one
        // viewport pixel, which is why cases such as 10.4 can be used there.
        EXPECT_DOUBLE_EQ(v.x, std::round(v.x));
        EXPECT_DOUBLE_EQ(v.y, std::round(v.y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    // Sends the event to the corner even when the point lies over the GPU widget, as Qt does
    // during a real drag: the widget that took the press keeps getting the mouse until the button
    // is up.
    void CornerMouse(QEvent::Type type, QPoint gpuPoint, Qt::MouseButton button, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPoint global = gpu()->mapToGlobal(gpuPoint);
        // The real cursor goes along, so code that asks QCursor::pos() gets the same place as the
        // event reports.
        QCursor::setPos(global);
        QMouseEvent e(type, QPointF(corner()->mapFromGlobal(global)), QPointF(global), button, buttons, mods);
        QApplication::sendEvent(corner(), &e);
    }
    // The modifiers go with the move, not with the press. The button stays down afterwards, so a
    // Release has to follow to end the drag.
    void Drag(DPoint from, DPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        CornerMouse(QEvent::MouseButtonPress, QPoint(2, 2) - gpu()->mapFromGlobal(corner()->mapToGlobal(QPoint())),
                    Qt::LeftButton, Qt::LeftButton);
        (void)from;
        CornerMouse(QEvent::MouseMove, At(to), Qt::NoButton, Qt::LeftButton, mods);
    }
    void Release(DPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The released button is the event's button but is missing from the held buttons, because
        // Qt reports the state after the release.
        CornerMouse(QEvent::MouseButtonRelease, At(to), Qt::LeftButton, Qt::NoButton, mods);
    }
    // The crosshair's vertical line x and horizontal line y, viewport pixels.
    DPoint Crosshair()
    {
        auto* v = dynamic_cast<GPU::cShapePoints*>(tool().GetCrosshair().FindShape(0, 1));
        auto* h = dynamic_cast<GPU::cShapePoints*>(tool().GetCrosshair().FindShape(0, 2));
        // dynamic_cast gives null for an absent shape as well as for one of another type. The
        // far-off point then fails the caller's comparison instead of crashing on the null
        // pointer.
        if (!v || !h)
            return DPoint(-1e9, -1e9);
        return DPoint(v->GetPoints()[0].x, h->GetPoints()[0].y);
    }
};

TEST_F(Origin, ReleaseSetsTheRoundedOriginAndEndsTheTool)
{
    CornerView w;
    GuidesModelSwitches::SetSnappingEnabled(w.model(), false);
    w.window.SetImageZoom(10.0);
    Settle();
    struct Case {
        DPoint release;
        IPoint origin;
    };
    // The origin is the point plus a half, truncated toward zero: 10.4 gives 10.9 and so 10, 20.6
    // gives 21.1 and so 21. Negative values differ from plain rounding: -0.7 gives -0.2 and so 0,
    // and -1.5 gives -1.
    const Case cases[] = {{{10.4, 20.6}, {10, 21}}, {{-0.7, 3}, {0, 3}}, {{-1.5, -0.4}, {-1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.release.x << ", " << c.release.y);
        // Starting from an origin that no case expects proves that the release wrote the new one.
        w.model().SetOrigin(IPoint(5, 5));
        w.Drag(DPoint(0, 0), c.release);
        EXPECT_EQ(w.window.GetTemporaryTool(), &w.tool());
        EXPECT_TRUE(w.tool().IsDragging());
        EXPECT_TRUE(w.tool().GetCrosshair().IsVisible());
        w.Release(c.release);
        EXPECT_EQ(w.model().GetOrigin(), c.origin);
        EXPECT_EQ(w.window.GetTemporaryTool(), nullptr);
        EXPECT_FALSE(w.corner()->IsDragging());
    }
    // A release outside the viewport leaves the origin.
    w.model().SetOrigin(IPoint(5, 5));
    // The move ends at a valid image point, so an origin taken from the last move would be (1, 1)
    // and show up in the check.
    w.Drag(DPoint(0, 0), DPoint(1, 1));
    w.CornerMouse(QEvent::MouseButtonRelease, QPoint(-20, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.model().GetOrigin(), IPoint(5, 5));
}

TEST_F(Origin, CtrlStepsOfTenTowardZeroAndAltLeavesSnappingOff)
{
    CornerView w(ISize(100, 100));
    Settle();
    struct Case {
        double zoom;
        DPoint image;
        Qt::KeyboardModifiers mods;
        DPoint crosshairImage; // where the crosshair goes, image pixels
    };
    // Ctrl cuts toward zero, not down: 37.9 becomes 30 and 5.3 becomes 0, while -37 becomes -30
    // where rounding down would give -40. The last two rows share a point and differ in Alt alone,
    // so the step from 3 to 0 can come from nothing but snapping.
    const Case cases[] = {
        {10.0, {37.9, 5.3}, Qt::ControlModifier, {30, 0}},
        {1.0, {-37, 42}, Qt::ControlModifier, {-30, 40}},
        {1.0, {3, 50}, Qt::NoModifier, {0, 50}},  // the image edge, 3 screen pixels away
        {1.0, {3, 50}, Qt::AltModifier, {3, 50}}, // no snapping with Alt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.x << " zoom " << c.zoom << " mods " << int(c.mods));
        w.window.SetImageZoom(c.zoom);
        // Pivoting on the case's point keeps it in view, even -37, which lies left of the image. A
        // release outside the viewport would not set an origin.
        w.window.SetImagePivot(DPoint(c.image.x, c.image.y));
        Settle();
        w.Drag(DPoint(0, 0), c.image, c.mods);
        // Computed after zoom and pivot are set, since both change where an image point lands in
        // the viewport.
        const DPoint expected = w.window.GetViewport()->ImageToViewport(c.crosshairImage);
        const DPoint got = w.Crosshair();
        EXPECT_NEAR(got.x, expected.x, 1e-9);
        EXPECT_NEAR(got.y, expected.y, 1e-9);
        w.Release(c.image, c.mods);
        // The released point, half a pixel up, truncated: -30 gives -29.
        EXPECT_EQ(w.model().GetOrigin(),
                  IPoint(int(std::trunc(c.crosshairImage.x + 0.5)), int(std::trunc(c.crosshairImage.y + 0.5))));
    }
}

TEST_F(Origin, AltPressedDuringTheDragHidesTheSnapMarker)
{
    CornerView w(ISize(100, 100));
    Settle();
    w.Drag(DPoint(0, 0), DPoint(3, 50));
    // The marker has to be showing first, or finding it hidden after the key press would prove
    // nothing.
    ASSERT_TRUE(w.model().GetSnapMarker()->IsVisible());
    // The key event of Alt itself reports Alt held (Qt adds it).
    w.Key(QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_FALSE(w.model().GetSnapMarker()->IsVisible());
    const DPoint expected = w.window.GetViewport()->ImageToViewport(DPoint(3, 50));
    EXPECT_NEAR(w.Crosshair().x, expected.x, 1e-9);
    w.Release(DPoint(3, 50), Qt::AltModifier);
    EXPECT_EQ(w.model().GetOrigin(), IPoint(3, 50));
}

TEST_F(Origin, DoubleClickPutsTheOriginBackOnce)
{
    CornerView w;
    GuidesModel& m = w.model();
    m.SetOrigin(IPoint(7, 9));
    // sendEvent does not take ownership, so one event on the stack serves for both double clicks.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(w.corner()->mapToGlobal(QPoint(3, 3))),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    int repaints = m.GetRulerRepaints();
    QApplication::sendEvent(w.corner(), &dbl);
    EXPECT_EQ(m.GetOrigin(), IPoint(0, 0));
    EXPECT_GT(m.GetRulerRepaints(), repaints);
    EXPECT_TRUE(m.GetRuler(1)->IsDirty() || m.GetRuler(1)->isVisible());
    // The count is read again after the reset; with the origin already at (0, 0) the second double
    // click must cause no repaint.
    repaints = m.GetRulerRepaints();
    QApplication::sendEvent(w.corner(), &dbl);
    EXPECT_EQ(m.GetRulerRepaints(), repaints);
}

TEST_F(Origin, PanelShowsInchesWithEachAxisResolution)
{
    CornerView w(ISize(200, 100));
    GuidesModelSwitches::SetSnappingEnabled(w.model(), false);
    w.model().SetRulerUnit(1);
    struct Case {
        DPoint resolution;
        const char* x;
        const char* y;
    };
    // Each axis is divided by its own resolution: 144 / 72 is 2in, and 36 is 0.5in at 72 but
    // 0.25in at 144. The second row would fail if the x resolution were used for both.
    const Case cases[] = {{{72, 72}, "2in", "0.5in"}, {{72, 144}, "2in", "0.25in"}};
    for (const Case& c : cases) {
        w.model().SetResolution(c.resolution);
        w.Drag(DPoint(0, 0), DPoint(144, 36));
        MouseInfoPanel* panel = w.model().GetMouseInfoPanel(false);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        QLabel* label = qobject_cast<QLabel*>(GetPanelContent(panel));
        ASSERT_NE(label, nullptr);
        // The text is copied while the drag is on, because the release takes the content out of
        // the panel.
        const QString text = label->text();
        // The pattern holds the markup on both sides of the value, so 12in cannot pass for 2in.
        EXPECT_TRUE(text.contains(QStringLiteral("X: </td><td align=right>%1<").arg(QLatin1String(c.x)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Y: </td><td align=right>%1<").arg(QLatin1String(c.y)))) << text.toStdString();
        w.Release(DPoint(144, 36));
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(GetPanelContent(panel), nullptr);
    }
    w.model().SetRulerUnit(0);
}

TEST_F(Origin, PanelStaysOnTheScreen)
{
    CornerView w;
    MouseInfoPanel* panel = w.model().GetMouseInfoPanel(true);
    QLabel* label = GetPanelLabel(panel);
    label->setText(QStringLiteral("X: 1234 Y: 5678"));
    label->setMinimumSize(80, 30);
    const QSize size = label->sizeHint();
    const QRect S = QGuiApplication::primaryScreen()->availableGeometry();
    // The placement function takes the pointer in viewport coordinates but returns a screen
    // position, so the screen points chosen below are mapped back first.
    auto vp = [&](QPoint global) {
        const QPoint p = w.gpu()->mapFromGlobal(global);
        return IPoint(p.x(), p.y());
    };
    // In the middle: right of the pointer by |offset|, above it.
    QPoint a(S.left() + S.width() / 2, S.top() + S.height() / 2);
    // A negative offset puts the panel's lower end 5 pixels below the pointer: with a height of 30
    // the top is at y - 25. A positive offset is added to both coordinates instead, which puts the
    // panel below and to the right.
    EXPECT_EQ(PlaceMouseInfoPanel(panel, vp(a), -10), QPoint(a.x() + 10, a.y() + 5 - size.height()));
    EXPECT_EQ(PlaceMouseInfoPanel(panel, vp(a), 12), QPoint(a.x() + 12, a.y() + 12));
    // At the right edge: pushed left until it ends at right - 1; with
    // offset -10 and room below, below the pointer.
    a = QPoint(S.right() - 5, S.top() + S.height() / 2);
    QPoint at = PlaceMouseInfoPanel(panel, vp(a), -10);
    EXPECT_EQ(at.x() + size.width(), S.right() - 1);
    EXPECT_EQ(at.y(), a.y() + 5);
    at = PlaceMouseInfoPanel(panel, vp(a), 12);
    EXPECT_EQ(at.x() + size.width(), S.right() - 1);
    EXPECT_EQ(at.y(), a.y() + 12);
    // Top left corner: two pixels in.
    a = QPoint(S.left() - 40, S.top());
    at = PlaceMouseInfoPanel(panel, vp(a), -10);
    EXPECT_EQ(at, QPoint(S.left() + 2, S.top() + 2));
}

} // namespace
