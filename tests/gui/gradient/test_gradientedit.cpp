// The gradient editor: where the handles and the bar are painted, what the
// pointer hits, inserting, dragging, removing and re-inserting stops, the
// one dataChanged() per edit, the stop editor popup and its panel.

// Pointer input through the platform window, as the user's pointer arrives.
#define QTEST_QPA_MOUSE_HANDLING

#include "gui/gradient/GradientEdit.h"

#include "document/gradient/GradientData.h"
#include "gui/ColorButton.h"
#include "gui/ColorDialogStub.h"
#include "gui/ColorPalette.h"
#include "gui/ColorSpaceSliders.h"
#include "gui/ColorSwatch.h"
#include "gui/IlvexSpinBox.h"
#include "gui/PopupDialog.h"
#include "gui/RecentColors.h"
#include "gui/SliderAndSpinBox.h"
#include "gui/SignalRecorder.h"
#include "gui/gradient/GradientStops.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace Ilvex;
using Document::GradientData;
using Document::GradientPoint;
using GUI::GradientEdit;
using GuiTest::SignalRecorder;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_gradientedit_test"));

using GradientTest::Gradient;
using GradientTest::Stop;

QRgb Rgb(const GradientPoint& p)
{
    return p.color.ToQColor(nullptr).rgb();
}

std::vector<float> Positions(const GradientData& g)
{
    std::vector<float> out;
    for (const auto& p : g.points)
        out.push_back(p.position);
    return out;
}

// The editor geometry at the test's size, computed from the widget's
// published layout rules: handle radius r, handles centred on the row
// H - r - 3, painted at p (W - 2r - 2) + r + 1, hit at (int)(p (W - 1 - 2r) + r),
// a pointer at x standing for (x + offset - r) / (W - 1 - 2r).
struct Geometry {
    static constexpr int W = 214;
    static constexpr int H = 40;
    int r = qRound(6.0 * Style::scaleFactor());
    int handleY() const { return H - r - 3; }
    // The top row of the handle strip: there dy = r, inside no handle.
    int stripTop() const { return H - 2 * r - 3; }
    double paintX(double p) const { return p * (W - 2 * r - 2) + r + 1; }
    int hitX(float p) const { return int(p * float(W - 1 - 2 * r) + float(r)); }
    float positionAt(int x, int offset = 0) const { return float(x + offset - r) / float(W - 1 - 2 * r); }
};

// An editor inside a larger window, so that points above and below it still
// reach the window; its signals recorded.
struct Editor {
    Editor()
    {
        host.setGeometry(100, 100, 400, 160);
        editor = new GradientEdit(&host);
        editor->setGeometry(20, 50, Geometry::W, Geometry::H);
        rec.watch(editor, &GradientEdit::dataChanged, QStringLiteral("dataChanged"));
        rec.watch(editor, &GradientEdit::EyedropperEnabled, QStringLiteral("EyedropperEnabled"));
    }
    ~Editor()
    {
        if (editor->popup())
            editor->popup()->hide();
    }

    void show()
    {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(editor, b, {}, p); }
    void move(QPoint p) { QTest::mouseMove(editor, p); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(editor, b, {}, p); }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(editor, b, {}, p); }

    QWidget host;
    GradientEdit* editor = nullptr;
    SignalRecorder rec;
    Geometry g;
};

// Three stops: black, red at 0.5 with opacity 37, white.
GradientData ThreeStops()
{
    return Gradient({Stop(0.0f, Qt::black), Stop(0.5f, Qt::red, 37), Stop(1.0f, Qt::white)});
}

// --- hit test and cursor ---------------------------------------------------

struct HoverCase {
    const char* name;
    int dx; // from the hit centre of stop `stop`
    int y;  // relative to the handle row
    int stop;
    int hit;
    Qt::CursorShape cursor;
};

std::ostream& operator<<(std::ostream& os, const HoverCase& c)
{
    return os << c.name;
}

class Hover : public ::testing::TestWithParam<HoverCase> {};

TEST_P(Hover, HitAndCursor)
{
    const HoverCase& c = GetParam();
    Editor e;
    ASSERT_EQ(e.g.r, 6) << "the cases are written for the unscaled handle";
    e.editor->setGradient(ThreeStops());
    e.show();
    const int x = e.g.hitX(e.editor->gradient.points[size_t(c.stop)].position) + c.dx;
    e.move(QPoint(x, e.g.handleY() + c.y));
    EXPECT_EQ(e.editor->hitCode(), c.hit);
    EXPECT_EQ(e.editor->cursor().shape(), c.cursor);
    if (c.hit >= GradientEdit::HitFirstStop) {
        EXPECT_EQ(e.editor->selectedStop(), c.stop);
    }
    EXPECT_TRUE(e.rec.take().isEmpty());
}

// r = 6: a handle holds the points with dx^2 + dy^2 < 36; the strip is the
// rows H - 15 to H - 4, i.e. handle row -6 to +5.
INSTANTIATE_TEST_SUITE_P(GradientEdit, Hover,
    ::testing::Values(
        HoverCase{"FirstStopCentre", 0, 0, 0, GradientEdit::HitFirstStop, Qt::ArrowCursor},
        HoverCase{"LastStopCentre", 0, 0, 2, GradientEdit::HitLastStop, Qt::ArrowCursor},
        HoverCase{"InnerStopCentre", 0, 0, 1, GradientEdit::HitInnerStop, Qt::ArrowCursor},
        HoverCase{"InnerStopRim", 5, 0, 1, GradientEdit::HitInnerStop, Qt::ArrowCursor},
        HoverCase{"InnerStopDiagonal", 4, -4, 1, GradientEdit::HitInnerStop, Qt::ArrowCursor},
        HoverCase{"JustBesideTheHandle", 6, 0, 1, GradientEdit::HitFreeSpot, Qt::PointingHandCursor},
        HoverCase{"AboveTheHandleInTheStrip", 0, -6, 1, GradientEdit::HitFreeSpot, Qt::PointingHandCursor},
        HoverCase{"StripBottomRow", 30, 5, 1, GradientEdit::HitFreeSpot, Qt::PointingHandCursor},
        HoverCase{"AboveTheStrip", 30, -7, 1, GradientEdit::HitNothing, Qt::ArrowCursor},
        HoverCase{"BelowTheStrip", 30, 6, 1, GradientEdit::HitNothing, Qt::ArrowCursor}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradientEdit, OverlappingHandlesHitTheLowerIndex)
{
    Editor e;
    e.editor->setGradient(Gradient({Stop(0.0f, Qt::black), Stop(0.50f, Qt::red), Stop(0.52f, Qt::green),
                                    Stop(1.0f, Qt::white)}));
    e.show();
    // Between the two hit centres: inside both handles.
    const int x = (e.g.hitX(0.50f) + e.g.hitX(0.52f)) / 2;
    e.move(QPoint(x, e.g.handleY()));
    EXPECT_EQ(e.editor->hitCode(), GradientEdit::HitInnerStop);
    EXPECT_EQ(e.editor->selectedStop(), 1);
}

// --- inserting ----------------------------------------------------------------

struct InsertCase {
    const char* name;
    int x;
    bool inserts;
};

std::ostream& operator<<(std::ostream& os, const InsertCase& c)
{
    return os << c.name;
}

class Insert : public ::testing::TestWithParam<InsertCase> {};

// A click at the top row of the strip, where no handle reaches, inserts a
// stop only strictly between 1 % and 99 % of the bar.
TEST_P(Insert, OnlyBetweenOneAndNinetyNinePercent)
{
    const InsertCase& c = GetParam();
    Editor e;
    e.editor->setGradient(Gradient({Stop(0.0f, Qt::red, 100), Stop(1.0f, Qt::blue, 20)}));
    e.show();
    const float t = e.g.positionAt(c.x);
    ASSERT_EQ(t > 0.01f && t < 0.99f, c.inserts) << "case table out of step with the geometry, t = " << t;

    e.click(QPoint(c.x, e.g.stripTop()));
    const auto& points = e.editor->gradient.points;
    if (!c.inserts) {
        EXPECT_EQ(points.size(), 2u);
        EXPECT_TRUE(e.rec.take().isEmpty());
        return;
    }
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(e.editor->selectedStop(), 1);
    const GradientPoint& p = points[1];
    EXPECT_FLOAT_EQ(p.position, t);
    EXPECT_TRUE(p.colorEnabled);
    EXPECT_TRUE(p.opacityEnabled);
    // Straight mixes of the neighbours: red 100 % to blue 20 %.
    const QColor got = p.color.ToQColor(nullptr);
    EXPECT_NEAR(got.redF(), 1.0 - t, 1e-5);
    EXPECT_NEAR(got.greenF(), 0.0, 1e-6);
    EXPECT_NEAR(got.blueF(), t, 1e-5);
    EXPECT_EQ(p.opacity, int(20.0f * t + (1.0f - t) * 100.0f));
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
}

// W = 214, r = 6: t = (x - 6) / 201.
INSTANTIATE_TEST_SUITE_P(GradientEdit, Insert,
    ::testing::Values(InsertCase{"HalfAPercent", 7, false}, InsertCase{"JustUnderOnePercent", 8, false},
                      InsertCase{"OverOnePercent", 9, true}, InsertCase{"Middle", 107, true},
                      InsertCase{"UnderNinetyNinePercent", 204, true},
                      InsertCase{"NinetyNinePointFivePercent", 206, false},
                      InsertCase{"AtTheLastPixel", Geometry::W - 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradientEdit, AnInsertedStopCanBeDraggedInTheSamePress)
{
    Editor e;
    e.show();
    const int x = 107;
    e.press(QPoint(x, e.g.stripTop()));
    ASSERT_EQ(e.editor->gradient.points.size(), 3u);
    e.move(QPoint(x + 40, e.g.stripTop()));
    e.release(QPoint(x + 40, e.g.stripTop()));
    ASSERT_EQ(e.editor->gradient.points.size(), 3u);
    EXPECT_FLOAT_EQ(e.editor->gradient.points[1].position, e.g.positionAt(x + 40));
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
}

// --- the ends -------------------------------------------------------------------

class EndStop : public ::testing::TestWithParam<int> {};

TEST_P(EndStop, CannotBeMovedOrRemoved)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    const GradientData before = e.editor->gradient;
    const int index = GetParam();
    const int x = e.g.hitX(before.points[size_t(index)].position);
    e.press(QPoint(x, e.g.handleY()));
    EXPECT_EQ(e.editor->hitCode(), index == 0 ? GradientEdit::HitFirstStop : GradientEdit::HitLastStop);
    for (const QPoint p : {QPoint(60, e.g.handleY()), QPoint(150, e.g.handleY()), QPoint(100, -10),
                           QPoint(100, Geometry::H + 10), QPoint(Geometry::W - 2, e.g.handleY())})
        e.move(p);
    e.release(QPoint(120, e.g.handleY()));
    EXPECT_EQ(Positions(e.editor->gradient), Positions(before));
    EXPECT_EQ(Rgb(e.editor->gradient.points[1]), qRgb(255, 0, 0));
    EXPECT_TRUE(e.rec.take().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(GradientEdit, EndStop, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param == 0 ? std::string("First") : std::string("Last"); });

// --- dragging off and back -------------------------------------------------------

// The handle row, in the y of a case.
constexpr int kRow = -1000;

struct OffCase {
    const char* name;
    int x; // where the stop leaves the bar
    int y; // kRow: the handle row
    bool colourOn;
    bool opacityOn;
};

std::ostream& operator<<(std::ostream& os, const OffCase& c)
{
    return os << c.name;
}

class DragOff : public ::testing::TestWithParam<OffCase> {};

// The stop leaves the gradient while it is off the bar and comes back with
// its colour, flags and opacity; the press two pixels right of the handle
// centre keeps that offset for the new position.
TEST_P(DragOff, RemovesAndPutsBack)
{
    const OffCase& c = GetParam();
    Editor e;
    e.editor->setGradient(Gradient({Stop(0.0f, Qt::black), Stop(0.5f, Qt::red, 37, c.colourOn, c.opacityOn),
                                    Stop(1.0f, Qt::white)}));
    e.show();
    const int hy = e.g.handleY();
    const int sx = e.g.hitX(0.5f);
    e.press(QPoint(sx + 2, hy));
    ASSERT_EQ(e.editor->hitCode(), GradientEdit::HitInnerStop);

    const QPoint off(c.x, c.y == kRow ? hy : c.y);
    e.move(off);
    EXPECT_EQ(e.editor->gradient.points.size(), 2u);
    EXPECT_EQ(e.editor->selectedStop(), -1);

    e.move(QPoint(150, hy));
    ASSERT_EQ(e.editor->gradient.points.size(), 3u);
    EXPECT_EQ(e.editor->selectedStop(), 1);
    const GradientPoint& back = e.editor->gradient.points[1];
    EXPECT_FLOAT_EQ(back.position, e.g.positionAt(150, -2));
    EXPECT_EQ(back.colorEnabled, c.colourOn);
    EXPECT_EQ(back.opacityEnabled, c.opacityOn);
    if (c.colourOn) {
        EXPECT_EQ(Rgb(back), qRgb(255, 0, 0));
    }
    if (c.opacityOn) {
        EXPECT_EQ(back.opacity, 37);
    }
    EXPECT_TRUE(e.rec.take().isEmpty()) << "nothing announced before the release";

    // Off again and released there: the removal is final.
    e.move(off);
    e.release(off);
    EXPECT_EQ(e.editor->gradient.points.size(), 2u);
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
}

// Off the bar: t > 0.99 (x = 206 with the offset of -2 gives 0.995), above
// the widget (y < 0) or below it (y >= H).
INSTANTIATE_TEST_SUITE_P(GradientEdit, DragOff,
    ::testing::Values(OffCase{"PastNinetyNinePercent", 208, kRow, true, true},
                      OffCase{"BeforeOnePercent", 7, kRow, true, true},
                      OffCase{"AboveTheWidget", 100, -1, true, true},
                      OffCase{"BelowTheWidget", 100, Geometry::H, true, true},
                      OffCase{"FlagsOff", 208, kRow, false, false},
                      OffCase{"ColourOffOpacityOn", 100, Geometry::H, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradientEdit, DraggedPastAnotherStopStaysSelected)
{
    Editor e;
    e.editor->setGradient(Gradient({Stop(0.0f, Qt::black), Stop(0.3f, Qt::red), Stop(0.6f, Qt::green),
                                    Stop(1.0f, Qt::white)}));
    e.show();
    const int hy = e.g.handleY();
    const int sx = e.g.hitX(0.3f);
    e.press(QPoint(sx, hy));
    e.move(QPoint(e.g.hitX(0.8f), hy));
    EXPECT_EQ(e.editor->selectedStop(), 2);
    EXPECT_EQ(Rgb(e.editor->gradient.points[2]), qRgb(255, 0, 0));
    EXPECT_EQ(Rgb(e.editor->gradient.points[1]), qRgb(0, 255, 0));
    e.move(QPoint(e.g.hitX(0.1f), hy));
    EXPECT_EQ(e.editor->selectedStop(), 1);
    EXPECT_EQ(Rgb(e.editor->gradient.points[1]), qRgb(255, 0, 0));
    e.move(QPoint(e.g.hitX(0.7f), hy));
    e.release(QPoint(e.g.hitX(0.7f), hy));
    EXPECT_EQ(e.editor->selectedStop(), 2);
    EXPECT_FLOAT_EQ(e.editor->gradient.points[2].position, e.g.positionAt(e.g.hitX(0.7f)));
    EXPECT_EQ(Rgb(e.editor->gradient.points[2]), qRgb(255, 0, 0));
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
}

// --- one announcement per edit ---------------------------------------------------

TEST(GradientEdit, AnnouncesOncePerPressAndRelease)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    const int hy = e.g.handleY();
    const int sx = e.g.hitX(0.5f);

    // A plain click on an inner stop counts as an edit.
    e.click(QPoint(sx, hy));
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
    // A click off the handles, outside the strip: nothing.
    e.click(QPoint(sx, 2));
    EXPECT_TRUE(e.rec.take().isEmpty());
    // Many moves, one announcement.
    e.press(QPoint(sx, hy));
    for (int x = sx; x < sx + 60; x += 3)
        e.move(QPoint(x, hy));
    EXPECT_TRUE(e.rec.take().isEmpty());
    e.release(QPoint(sx + 60, hy));
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
    // Moves without a button after the release change nothing.
    const auto before = Positions(e.editor->gradient);
    e.move(QPoint(40, hy));
    EXPECT_EQ(Positions(e.editor->gradient), before);
    EXPECT_TRUE(e.rec.take().isEmpty());
}

// --- the stop editor popup -----------------------------------------------------------

TEST(GradientEdit, DoubleClickOpensTheEditorAndAnnouncesTheFirstClickOnly)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    const QPoint at(e.g.hitX(0.5f), e.g.handleY());
    QTest::mouseDClick(e.editor, Qt::LeftButton, {}, at);
    ASSERT_TRUE(e.editor->popup());
    EXPECT_TRUE(e.editor->popup()->isVisible());
    EXPECT_EQ(e.rec.take(), (QStringList{"dataChanged()", "EyedropperEnabled(true, 1)"}));
    EXPECT_EQ(e.editor->gradient.points.size(), 3u);
    e.editor->popup()->reject();
    EXPECT_EQ(e.rec.take(), QStringList{"EyedropperEnabled(false, 0)"});
    // Opened again and closed by the window manager (Alt+F4): the
    // eyedropper ends as well.
    QTest::mouseDClick(e.editor, Qt::LeftButton, {}, QPoint(e.g.hitX(0.0f), e.g.handleY()));
    ASSERT_TRUE(e.editor->popup() && e.editor->popup()->isVisible());
    e.rec.take();
    e.editor->popup()->close();
    EXPECT_EQ(e.rec.take(), QStringList{"EyedropperEnabled(false, 0)"});
}

TEST(GradientEdit, RightClickOpensThePopupAtTheCursorAndBlocksTheEditor)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    const QPoint handle(e.g.hitX(0.5f), e.g.handleY());
    const QPoint cursor(250, 230);
    QCursor::setPos(cursor);
    e.click(handle, Qt::RightButton);
    GUI::PopupDialog* popup = e.editor->popup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isMovable());
    EXPECT_EQ(popup->pos(), cursor - QPoint(2, 2));
    EXPECT_EQ(e.rec.take(), QStringList{"EyedropperEnabled(true, 1)"});

    // Presses, drags and double clicks do nothing while it is visible.
    const auto before = Positions(e.editor->gradient);
    e.click(QPoint(107, e.g.stripTop()));
    e.press(handle);
    e.move(QPoint(handle.x() + 50, handle.y()));
    e.release(QPoint(handle.x() + 50, handle.y()));
    QTest::mouseDClick(e.editor, Qt::LeftButton, {}, QPoint(e.g.hitX(0.0f), e.g.handleY()));
    EXPECT_EQ(Positions(e.editor->gradient), before);
    EXPECT_TRUE(e.rec.take().isEmpty());
    EXPECT_EQ(e.editor->stopPanel()->point.position, 0.5f) << "the panel still shows the stop it opened for";

    popup->accept();
    EXPECT_EQ(e.rec.take(), QStringList{"EyedropperEnabled(false, 0)"});
    // Open again near the right screen edge: kept on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(QPoint(screen.right() - 5, 40));
    e.click(handle, Qt::RightButton);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->geometry().right(), screen.right() - 2);
    EXPECT_EQ(popup->y(), 38);
}

// --- the stop panel ------------------------------------------------------------------

struct PanelCase {
    const char* name;
    int stop;
    int shownPosition;
    bool end;
};

std::ostream& operator<<(std::ostream& os, const PanelCase& c)
{
    return os << c.name;
}

class Panel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(Panel, EndStopsKeepTheirPositionAndFlags)
{
    const PanelCase& c = GetParam();
    Editor e;
    e.editor->setGradient(Gradient({Stop(0.0f, Qt::black), Stop(0.42f, Qt::red, 61, true, false),
                                    Stop(1.0f, Qt::white)}));
    e.show();
    QCursor::setPos(QPoint(200, 200));
    e.click(QPoint(e.g.hitX(e.editor->gradient.points[size_t(c.stop)].position), e.g.handleY()), Qt::RightButton);
    GUI::GradientContextUI* panel = e.editor->stopPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->isEndPoint, c.end);
    EXPECT_EQ(panel->positionSpin()->value(), c.shownPosition);
    EXPECT_EQ(panel->positionSpin()->isEnabled(), !c.end);
    EXPECT_EQ(panel->positionLabel()->isEnabled(), !c.end);
    EXPECT_EQ(panel->colorCheck()->isEnabled(), !c.end);
    EXPECT_EQ(panel->opacityCheck()->isEnabled(), !c.end);
    const GradientPoint& stop = e.editor->gradient.points[size_t(c.stop)];
    EXPECT_EQ(panel->colorCheck()->isChecked(), stop.colorEnabled);
    EXPECT_EQ(panel->opacityCheck()->isChecked(), stop.opacityEnabled);
    EXPECT_EQ(panel->opacitySpin()->isEnabled(), stop.opacityEnabled);
    EXPECT_EQ(panel->opacitySpin()->value(), stop.opacity);
    EXPECT_EQ(panel->swatch()->color().ToQColor(nullptr).rgb(), Rgb(stop));
    // Inner stops stay between the ends, also after an end was shown.
    EXPECT_EQ(panel->positionSpin()->minimum(), c.end ? 0 : 1);
    EXPECT_EQ(panel->positionSpin()->maximum(), c.end ? 100 : 99);
    EXPECT_EQ(e.rec.take(), QStringList{QStringLiteral("EyedropperEnabled(true, %1)").arg(c.stop)});
    e.editor->popup()->accept();
}

INSTANTIATE_TEST_SUITE_P(GradientEdit, Panel,
    ::testing::Values(PanelCase{"First", 0, 0, true}, PanelCase{"Inner", 1, 42, false},
                      PanelCase{"Last", 2, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradientEdit, AnEndStopShownFirstLeavesNoWiderRangeForInnerStops)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    e.editor->openStopEditor(2);
    e.editor->popup()->accept();
    e.rec.take();
    e.editor->openStopEditor(1);
    GUI::GradientContextUI* panel = e.editor->stopPanel();
    EXPECT_EQ(panel->positionSpin()->value(), 50);
    EXPECT_EQ(panel->positionSpin()->maximum(), 99);
    // Showing the inner stop announced nothing back to the editor.
    EXPECT_EQ(e.rec.take(), QStringList{"EyedropperEnabled(true, 1)"});
    EXPECT_EQ(Positions(e.editor->gradient), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    e.editor->popup()->accept();
}

TEST(GradientEdit, PanelPositionResortsAndKeepsTheStopSelected)
{
    Editor e;
    e.editor->setGradient(Gradient({Stop(0.0f, Qt::black), Stop(0.3f, Qt::red), Stop(0.6f, Qt::green),
                                    Stop(1.0f, Qt::white)}));
    e.show();
    e.editor->openStopEditor(1);
    e.rec.take();
    GUI::GradientContextUI* panel = e.editor->stopPanel();
    panel->positionSpin()->spinBox()->setValue(80);
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
    EXPECT_EQ(e.editor->selectedStop(), 2);
    EXPECT_EQ(Rgb(e.editor->gradient.points[2]), qRgb(255, 0, 0));
    EXPECT_FLOAT_EQ(e.editor->gradient.points[2].position, 0.8f);
    // A second change edits the same stop under its new index.
    panel->opacitySpin()->spinBox()->setValue(25);
    EXPECT_EQ(e.editor->gradient.points[2].opacity, 25);
    EXPECT_EQ(e.editor->gradient.points[1].opacity, 100);
    e.editor->popup()->accept();
}

TEST(GradientEdit, ColourFlagOffAndBackKeepsTheOtherFlagsAndTheColour)
{
    Editor e;
    e.editor->setGradient(Gradient({Stop(0.0f, Qt::black), Stop(0.5f, Qt::red, 40, true, false),
                                    Stop(1.0f, Qt::white)}, 0));
    e.show();
    e.editor->openStopEditor(1);
    e.rec.take();
    GUI::GradientContextUI* panel = e.editor->stopPanel();

    panel->colorCheck()->setChecked(false);
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
    const GradientPoint& off = e.editor->gradient.points[1];
    EXPECT_FALSE(off.colorEnabled);
    EXPECT_FALSE(off.opacityEnabled);
    EXPECT_FALSE(panel->swatch()->isEnabled());
    // The colour follows the neighbours: half way from black to white.
    const QColor mixed = off.color.ToQColor(nullptr);
    EXPECT_NEAR(mixed.redF(), 0.5, 0.01);
    EXPECT_NEAR(mixed.greenF(), 0.5, 0.01);
    EXPECT_NEAR(mixed.blueF(), 0.5, 0.01);

    panel->colorCheck()->setChecked(true);
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
    const GradientPoint& on = e.editor->gradient.points[1];
    EXPECT_TRUE(on.colorEnabled);
    EXPECT_FALSE(on.opacityEnabled);
    EXPECT_TRUE(panel->swatch()->isEnabled());
    EXPECT_FALSE(panel->opacitySpin()->isEnabled());
    EXPECT_EQ(Rgb(on), qRgb(255, 0, 0));
    EXPECT_FLOAT_EQ(on.position, 0.5f);
    e.editor->popup()->accept();
}

TEST(GradientEdit, SetGradientAnnouncesNothingAndEndsADrag)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    const int hy = e.g.handleY();
    e.press(QPoint(e.g.hitX(0.5f), hy));
    e.editor->setGradient(GradientData());
    e.move(QPoint(150, hy));
    e.move(QPoint(150, -20));
    e.release(QPoint(150, -20));
    EXPECT_EQ(Positions(e.editor->gradient), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_TRUE(e.rec.take().isEmpty());
}

// --- the panel's colour controls ------------------------------------------------------

// The panel's settings start empty and are removed afterwards: the recent
// colours ("Gradient/RecentColors" below the root) and the sliders' colour
// space.
struct PanelColours : ::testing::Test {
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        StyleTest::application().settingsGroup().remove(QStringLiteral("Gradient/RecentColors"));
        StyleTest::application().settingsGroup().remove(QStringLiteral("colorSpaceForPopup"));
    }
    // Sets a slider row's spin box as the user types into it.
    static void setRow(GUI::GradientContextUI* panel, int row, int value)
    {
        panel->sliders()->row(row)->spinBox()->spinBox()->setValue(value);
    }
};

TEST_F(PanelColours, SlidersEditTheStopAndFeedTheRecentColours)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    e.editor->openStopEditor(1);
    e.rec.take();
    GUI::GradientContextUI* panel = e.editor->stopPanel();
    ASSERT_EQ(panel->sliders()->colorSpace(), int(ColorSpace_RGB));
    EXPECT_EQ(panel->sliders()->row(0)->value(), 255);

    setRow(panel, 1, 128);
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
    const QRgb edited = qRgb(255, 128, 0);
    EXPECT_EQ(Rgb(e.editor->gradient.points[1]), edited);
    EXPECT_EQ(e.editor->gradient.points[1].opacity, 37) << "the opacity stays";
    EXPECT_EQ(panel->swatch()->color().ToQColor(nullptr).rgb(), edited);
    ASSERT_EQ(panel->recentColors()->count(), 1);
    EXPECT_EQ(panel->recentColors()->swatches()[0]->color().ToQColor(nullptr).rgb(), edited);
    // The stop keeps the colour as RGB without a profile.
    EXPECT_EQ(e.editor->gradient.points[1].color.colorSpace, int(ColorSpace_RGB));
    e.editor->popup()->accept();
}

TEST_F(PanelColours, ARecentColourIsAFinalChoice)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    e.editor->openStopEditor(1);
    GUI::GradientContextUI* panel = e.editor->stopPanel();
    setRow(panel, 2, 255); // red + blue
    e.editor->popup()->accept();
    e.rec.take();

    // The first stop takes the recent colour with a press on it.
    e.editor->openStopEditor(0);
    e.rec.take();
    GUI::ColorWidget* recent = panel->recentColors()->swatches()[0];
    QTest::mousePress(recent, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(recent, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
    EXPECT_EQ(Rgb(e.editor->gradient.points[0]), qRgb(255, 0, 255));
    EXPECT_EQ(e.editor->gradient.points[0].position, 0.0f);
    EXPECT_EQ(panel->sliders()->row(2)->value(), 255);
    EXPECT_EQ(panel->recentColors()->count(), 1) << "the same colour is not held twice";
    e.editor->popup()->accept();
}

TEST_F(PanelColours, UncheckingColourDisablesTheColourControls)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    e.editor->openStopEditor(1);
    GUI::GradientContextUI* panel = e.editor->stopPanel();
    const std::vector<QWidget*> controls = {panel->swatch(), panel->sliders(), panel->palette()};
    for (QWidget* w : controls)
        EXPECT_TRUE(w->isEnabled());
    panel->colorCheck()->setChecked(false);
    for (QWidget* w : controls)
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(panel->opacitySpin()->isEnabled());
    panel->opacityCheck()->setChecked(false);
    EXPECT_FALSE(panel->opacitySpin()->isEnabled());
    e.editor->popup()->accept();

    // A stop with its colour on shows the controls enabled again.
    e.editor->openStopEditor(0);
    for (QWidget* w : controls)
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(panel->opacitySpin()->isEnabled());
    e.editor->popup()->accept();
}

TEST_F(PanelColours, RecentColoursAreKeptInTheSettings)
{
    {
        Editor e;
        e.editor->setGradient(ThreeStops());
        e.show();
        e.editor->openStopEditor(1);
        setRow(e.editor->stopPanel(), 1, 51);
        e.editor->popup()->accept();
    }
    QSettings& store = StyleTest::application().settings();
    store.sync();
    EXPECT_EQ(store.value(QStringLiteral("Gradient/RecentColors/Count")).toInt(), 1);
    EXPECT_NEAR(store.value(QStringLiteral("Gradient/RecentColors/Point_0/Color/G")).toDouble(), 0.2, 1e-6);

    Editor other;
    other.show();
    other.editor->openStopEditor(0);
    GUI::RecentColors* recent = other.editor->stopPanel()->recentColors();
    ASSERT_EQ(recent->count(), 1);
    EXPECT_EQ(recent->swatches()[0]->color().ToQColor(nullptr).rgb(), qRgb(255, 51, 0));
    other.editor->popup()->accept();
}

// Hue, lightness and saturation (0 to 1) to red, green and blue, as the
// textbook (and Python's colorsys) give it.
std::tuple<double, double, double> HlsToRgb(double h, double l, double s)
{
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    const auto channel = [&](double hue) {
        hue -= std::floor(hue);
        if (hue < 1.0 / 6.0)
            return m1 + (m2 - m1) * hue * 6.0;
        if (hue < 0.5)
            return m2;
        if (hue < 2.0 / 3.0)
            return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
        return m1;
    };
    return {channel(h + 1.0 / 3.0), channel(h), channel(h - 1.0 / 3.0)};
}

// Browsing the palette shows the colour in the swatch and the sliders only;
// releasing the button finishes the choice: the stop takes it, once.
TEST_F(PanelColours, PaletteBrowsingPreviewsAndReleaseFinishes)
{
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    QCursor::setPos(QPoint(150, 150));
    e.editor->openStopEditor(1);
    e.rec.take();
    GUI::GradientContextUI* panel = e.editor->stopPanel();
    GUI::ColorPalette* palette = panel->palette();
    ASSERT_GE(palette->width(), 185);
    ASSERT_GE(palette->height(), 53);
    const QRect field = palette->innerRect();
    // A point near a third of the hues (green) and a quarter down (light):
    // its colour from the HLS formulas, computed here without the palette.
    const int col = (field.width() - 1) / 3;
    const int row = (field.height() - 1) / 4;
    const QPoint browse = field.topLeft() + QPoint(col, row);
    const auto [r, g, b] =
        HlsToRgb(double(col) / (field.width() - 1), 1.0 - double(row) / (field.height() - 1), 1.0);
    DataStorage::ColorExchange expected;
    ASSERT_TRUE(palette->colorAt(browse, expected));
    const QColor seen = expected.ToQColor(nullptr);
    ASSERT_NEAR(seen.redF(), r, 1e-3);
    ASSERT_NEAR(seen.greenF(), g, 1e-3);
    ASSERT_NEAR(seen.blueF(), b, 1e-3);

    QTest::mousePress(palette, Qt::LeftButton, {}, field.topLeft() + QPoint(3, 3));
    QTest::mouseMove(palette, browse);
    EXPECT_TRUE(e.rec.take().isEmpty()) << "browsing does not reach the editor";
    EXPECT_EQ(Rgb(e.editor->gradient.points[1]), qRgb(255, 0, 0));
    EXPECT_EQ(panel->swatch()->color().ToQColor(nullptr).rgb(), seen.rgb());
    EXPECT_EQ(panel->sliders()->row(0)->value(), qRound(seen.redF() * 255));
    EXPECT_EQ(panel->sliders()->row(1)->value(), qRound(seen.greenF() * 255));
    EXPECT_EQ(panel->recentColors()->count(), 0);

    QTest::mouseRelease(palette, Qt::LeftButton, {}, browse);
    EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"});
    EXPECT_EQ(Rgb(e.editor->gradient.points[1]), seen.rgb());
    EXPECT_EQ(e.editor->gradient.points[1].opacity, 37);
    EXPECT_EQ(panel->recentColors()->count(), 1);
    e.editor->popup()->accept();
}

// A click on the swatch runs the colour dialog; its answer is a final
// choice, and opaque black is an answer like any other colour.
TEST_F(PanelColours, TheSwatchDialogAnswerIsAFinalChoice)
{
    struct HookScope {
        HookScope() { GUI::colorWidgetDialog = &GuiTest::ColorDialogStub::run; }
        ~HookScope()
        {
            GUI::colorWidgetDialog = &GUI::runDefaultColorDialog;
            GuiTest::ColorDialogStub::reset();
        }
    } hook;
    Editor e;
    e.editor->setGradient(ThreeStops());
    e.show();
    e.editor->openStopEditor(1);
    e.rec.take();
    GUI::GradientContextUI* panel = e.editor->stopPanel();
    for (const QColor& answer : {QColor(10, 200, 30), QColor(Qt::black)}) {
        GuiTest::ColorDialogStub::answer = answer;
        QTest::mouseClick(panel->swatch(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::qWait(20); // the dialog opens from a zero-delay timer
        EXPECT_EQ(e.rec.take(), QStringList{"dataChanged()"}) << answer.name().toStdString();
        EXPECT_EQ(Rgb(e.editor->gradient.points[1]), answer.rgb());
        EXPECT_EQ(panel->sliders()->row(1)->value(), answer.green());
    }
    EXPECT_EQ(GuiTest::ColorDialogStub::calls, 2);
    EXPECT_EQ(GuiTest::ColorDialogStub::initial, QColor(10, 200, 30));
    EXPECT_TRUE(e.editor->popup()->isVisible());
    e.editor->popup()->accept();
}

class PopupHeight : public PanelColours, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The popup is as high as the rows of the colour space chosen for it.
TEST_P(PopupHeight, FollowsTheSliderRows)
{
    const auto [space, height] = GetParam();
    StyleTest::application().settingsGroup().setValue(QStringLiteral("colorSpaceForPopup"), space);
    Editor e;
    e.show();
    e.editor->openStopEditor(1);
    EXPECT_EQ(e.editor->stopPanel()->sliders()->colorSpace(), space);
    EXPECT_EQ(e.editor->popup()->height(), qRound(Style::scaleFactor() * height));
    e.editor->popup()->accept();
}

INSTANTIATE_TEST_SUITE_P(GradientEdit, PopupHeight,
    ::testing::Values(std::pair{int(ColorSpace_Gray), 158}, std::pair{int(ColorSpace_RGB), 228},
                      std::pair{int(ColorSpace_CMYK), 265}, std::pair{int(ColorSpace_LAB), 228}),
    [](const auto& info) { return "Space" + std::to_string(info.param.first); });

// The English catalogue of the compiled-in resources holds the panel's texts
// in its context, and a language change gives them to the panel again.
TEST(GradientEdit, PanelTextsFollowTheLanguage)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/ilvexlib_en.qm")));
    for (const char* text : {"Color", "Opacity", "Position"}) {
        EXPECT_EQ(english.translate("GradientEditor", text), QString::fromLatin1(text)) << text;
    }
    GUI::GradientContextUI panel;
    EXPECT_EQ(panel.colorCheck()->text(), QStringLiteral("Color"));
    panel.colorCheck()->setText(QString());
    panel.opacityCheck()->setText(QString());
    panel.positionLabel()->setText(QString());
    emit StyleTest::application().languageChanged(QStringLiteral("en"));
    EXPECT_EQ(panel.colorCheck()->text(), QStringLiteral("Color"));
    EXPECT_EQ(panel.opacityCheck()->text(), QStringLiteral("Opacity"));
    EXPECT_EQ(panel.positionLabel()->text(), QStringLiteral("Position"));
}

// --- painting ---------------------------------------------------------------------

QImage Grab(GradientEdit* editor)
{
    return editor->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The mean position of the pixels of exactly that colour within a box.
QPointF Centroid(const QImage& image, QRgb colour, QRect box)
{
    double sx = 0;
    double sy = 0;
    int n = 0;
    box &= image.rect();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    }
    return n ? QPointF(sx / n, sy / n) : QPointF(-1000, -1000);
}

TEST(GradientEdit, HandlesAreCentredWherePositionsArePainted)
{
    Editor e;
    const std::vector<std::pair<float, QColor>> stops = {
        {0.0f, QColor(255, 0, 0)}, {0.27f, QColor(0, 255, 0)}, {0.61f, QColor(0, 0, 255)}, {1.0f, QColor(255, 0, 255)}};
    std::vector<GradientPoint> points;
    for (const auto& [p, c] : stops)
        points.push_back(Stop(p, c, 90)); // the bar never shows the pure colour
    e.editor->setGradient(Gradient(points));
    e.show();
    const QImage image = Grab(e.editor);
    const int r = e.g.r;
    for (const auto& [p, c] : stops) {
        const double cx = e.g.paintX(p);
        const double cy = e.g.handleY();
        const QRect box(int(cx) - r - 3, int(cy) - r - 3, 2 * r + 7, 2 * r + 7);
        const QPointF got = Centroid(image, c.rgb(), box);
        EXPECT_NEAR(got.x(), cx, 0.3) << "stop at " << p;
        EXPECT_NEAR(got.y(), cy, 0.3) << "stop at " << p;
        // A white ring just outside the dark outline, over a bar of primaries
        // (no white in it): the whitest pixel of the handle row, looking
        // towards the middle of the bar, lies r + 1 from the centre.
        const int towards = p < 0.5f ? 1 : -1;
        int brightest = 0;
        int at = -1;
        for (int d = r - 1; d <= r + 3; ++d) {
            const QRgb px = image.pixel(int(std::floor(cx)) + towards * d, int(cy));
            const int whiteness = std::min({qRed(px), qGreen(px), qBlue(px)});
            if (whiteness > brightest) {
                brightest = whiteness;
                at = d;
            }
        }
        EXPECT_GE(brightest, 100) << "stop at " << p;
        EXPECT_NEAR(at, r + 1, 1) << "stop at " << p;
    }
}

TEST(GradientEdit, BarColumnsFollowTheBarRectangle)
{
    Editor e;
    e.editor->setGradient(Gradient({Stop(0.0f, Qt::black), Stop(1.0f, Qt::white)}, 0));
    e.show();
    const QImage image = Grab(e.editor);
    const int r = e.g.r;
    const int left = r + 1;
    const int width = (Geometry::W - r - 2) - left + 1;
    // A row above the handles: grey (int)(255 k / width) in bar column k.
    for (int k = 0; k < width; ++k) {
        ASSERT_EQ(qRed(image.pixel(left + k, 3)), 255 * k / width) << "column " << k;
    }
    // The frame, one pixel outside the bar's left and top edges.
    EXPECT_EQ(image.pixel(left - 1, 0) & 0xffffff, QColor(Qt::darkGray).rgb() & 0xffffff);
    EXPECT_EQ(image.pixel(left + 50, 0) & 0xffffff, QColor(Qt::darkGray).rgb() & 0xffffff);
}

// The handle shows the stop colour without its opacity; a disabled editor
// greys it: (11 R + 16 G + 5 B) / 32 x 8 / 10 + 51, so red (87) gives 120,
// blue (39) 82 and white stays 255.
TEST(GradientEdit, HandleFillIgnoresOpacityAndGreysWhenDisabled)
{
    struct Case {
        bool enabled;
        QRgb expected[3];
    };
    for (const Case& c : {Case{true, {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)}},
                          Case{false, {qRgb(120, 120, 120), qRgb(82, 82, 82), qRgb(255, 255, 255)}}}) {
        Editor e;
        e.editor->setGradient(
            Gradient({Stop(0.0f, Qt::red, 0), Stop(0.5f, Qt::blue, 10), Stop(1.0f, Qt::white, 50)}));
        e.editor->setEnabled(c.enabled);
        e.show();
        const QImage image = Grab(e.editor);
        const float positions[] = {0.0f, 0.5f, 1.0f};
        for (int i = 0; i < 3; ++i) {
            const QRgb px = image.pixel(int(e.g.paintX(positions[i])), e.g.handleY());
            EXPECT_EQ(px, c.expected[i] | 0xff000000) << "enabled " << c.enabled << " stop " << i;
        }
    }
}

// At an interface scale of 1.5 the handles have a radius of 9 pixels, for
// painting and for hitting alike.
TEST(GradientEdit, HandlesFollowTheInterfaceScale)
{
    StyleTest::AppStyleScope style;
    style->setScaleFactor(1.5);
    Editor e;
    ASSERT_EQ(e.g.r, 9);
    e.editor->setGradient(ThreeStops());
    e.show();
    ASSERT_EQ(e.editor->size(), QSize(Geometry::W, Geometry::H));
    const int sx = e.g.hitX(0.5f);
    e.move(QPoint(sx + 8, e.g.handleY()));
    EXPECT_EQ(e.editor->hitCode(), GradientEdit::HitInnerStop);
    e.move(QPoint(sx + 9, e.g.handleY()));
    EXPECT_EQ(e.editor->hitCode(), GradientEdit::HitFreeSpot);
    e.move(QPoint(sx + 20, e.g.stripTop()));
    EXPECT_EQ(e.editor->hitCode(), GradientEdit::HitFreeSpot);
    e.move(QPoint(sx + 20, e.g.stripTop() - 1));
    EXPECT_EQ(e.editor->hitCode(), GradientEdit::HitNothing);

    const QImage image = Grab(e.editor);
    const double cx = e.g.paintX(0.5);
    const QPointF got = Centroid(image, qRgb(255, 0, 0), QRect(int(cx) - 12, e.g.handleY() - 12, 25, 25));
    EXPECT_NEAR(got.x(), cx, 0.3);
    EXPECT_NEAR(got.y(), e.g.handleY(), 0.3);
}

// Not a check: a picture of an editor with a few stops and its open stop
// editor, for a person to look at (GRADIENT_EDIT_PNG names the folder).
TEST(GradientEdit, Picture)
{
    const QByteArray folder = qgetenv("GRADIENT_EDIT_PNG");
    if (folder.isEmpty())
        GTEST_SKIP() << "GRADIENT_EDIT_PNG not set";
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
    Editor e;
    e.host.resize(Geometry::W + 40, 100);
    e.editor->setGradient(Gradient({Stop(0.0f, QColor(40, 16, 96)), Stop(0.3f, QColor(200, 40, 80), 70),
                                    Stop(0.55f, QColor(252, 140, 36), 100, false), Stop(0.8f, Qt::yellow, 40),
                                    Stop(1.0f, QColor(255, 236, 150))}));
    e.show();
    Grab(e.editor).save(QDir(QString::fromLocal8Bit(folder)).filePath("gradientedit.png"));
    QCursor::setPos(QPoint(300, 120));
    e.editor->openStopEditor(1);
    QTest::qWait(50);
    e.editor->popup()->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("gradientedit-popup.png"));
    e.editor->popup()->accept();
}

} // namespace
