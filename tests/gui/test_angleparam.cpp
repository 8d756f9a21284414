#include "gui/GuiTestEvents.h"
#include "gui/IlvexAngleParam.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace Ilvex;
using Ilvex::GUI::IlvexAngle;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_angleparam_test"));

class AngleParamTest : public ::testing::Test {
protected:
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
};

// "signal(args)" of the dial and the row, in arrival order.
class Recorder {
public:
    void watch(IlvexAngle& dial)
    {
        QObject::connect(&dial, &IlvexAngle::shiftChanged, &context_,
                         [this](int v) { log.push_back("shift(" + std::to_string(v) + ")"); });
        QObject::connect(&dial, &IlvexAngle::valueChanged, &context_,
                         [this](int v) { log.push_back("dial(" + std::to_string(v) + ")"); });
    }
    void watch(IlvexAngleParam& row)
    {
        QObject::connect(&row, &IlvexAngleParam::valueChanged, &context_,
                         [this](int v) { log.push_back("value(" + std::to_string(v) + ")"); });
    }
    std::vector<std::string> log;

private:
    QObject context_;
};

using Log = std::vector<std::string>;

// The point of the dial at an angle (counter-clockwise from the right, y up)
// at a distance from the centre, in floating point so that the angle is
// exact.
QPointF pointAt(const QWidget& dial, double degrees, double distance = 15)
{
    const double a = degrees * M_PI / 180;
    return {dial.width() / 2.0 + distance * std::cos(a), dial.height() / 2.0 - distance * std::sin(a)};
}

void mouse(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, pos, pos, QPointF(w.mapToGlobal(QPoint())) + pos, button, buttons, modifiers);
    QApplication::sendEvent(&w, &e);
}

void click(QWidget& w, QPointF pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
    mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
}

void fireAnnounceTimer(IlvexAngleParam& row)
{
    ASSERT_NE(row.announceTimerId(), -1) << "the announcement timer is not running";
    QTimerEvent tick(row.announceTimerId());
    QApplication::sendEvent(row.findChild<QTimer*>(QStringLiteral("announceTimer")), &tick);
}

bool sendWheelTo(QWidget& w, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF pos(w.width() / 2.0, w.height() / 2.0);
    QWheelEvent e(pos, QPointF(w.mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    return QApplication::sendEvent(&w, &e);
}

// ---------------------------------------------------------------- dial

TEST_F(AngleParamTest, ValuesAreMovedByWholeSpansIntoTheRange)
{
    struct Case {
        bool half;
        int start;
        int in;
        int out;
    };
    const Case cases[] = {
        {false, -180, -190, 170}, {false, -180, 180, 180},   {false, -180, -180, -180},
        {false, -180, 181, -179}, {false, -180, 540, 180},   {false, -180, -540, 180},
        {false, -180, 725, 5},    {false, 0, -1, 359},       {false, 0, 360, 360},
        {true, 0, -90, 90},       {true, 0, 270, 90},        {true, 0, 180, 180},
        {true, 0, 181, 1},        {false, -180, INT_MIN, -128}, {false, -180, INT_MAX, 127},
    };
    for (const Case& c : cases) {
        IlvexAngle dial;
        dial.setHalfCircle(c.half);
        dial.setRangeStart(c.start);
        EXPECT_EQ(dial.normalized(c.in), c.out) << c.in << (c.half ? " half" : " full") << " from " << c.start;
        const int n = dial.normalized(c.in);
        EXPECT_GE(n, c.start);
        EXPECT_LE(n, c.start + dial.span());
    }
}

TEST_F(AngleParamTest, ClickedAngleFollowsDirectionModifiersAndHalfCircle)
{
    struct Case {
        double pointer; // degrees, counter-clockwise
        bool reversed;
        bool half;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {45, false, false, Qt::NoModifier, 45},
        {37, false, false, Qt::ShiftModifier, 35},
        {-37, false, false, Qt::ShiftModifier, -35},
        {37, false, false, Qt::ControlModifier, 30},
        {-37, false, false, Qt::ControlModifier, -30},
        {37, false, false, Qt::ShiftModifier | Qt::ControlModifier, 35},
        {45, true, false, Qt::NoModifier, -45},
        {180, false, false, Qt::NoModifier, 180},
        {-90, false, true, Qt::NoModifier, 90},
        {-135, false, true, Qt::NoModifier, 45},
    };
    for (const Case& c : cases) {
        IlvexAngle dial;
        dial.resize(41, 41);
        dial.setReversed(c.reversed);
        dial.setHalfCircle(c.half);
        dial.setRangeStart(c.half ? 0 : -180);
        Recorder rec;
        rec.watch(dial);
        click(dial, pointAt(dial, c.pointer), c.modifiers);
        EXPECT_EQ(dial.value(), c.expected) << c.pointer << " degrees";
        EXPECT_EQ(rec.log.back(), "dial(" + std::to_string(c.expected) + ")") << "the release reports";
    }
}

TEST_F(AngleParamTest, DialReportsChangesOnlyAndIgnoresOtherButtons)
{
    IlvexAngle dial;
    dial.resize(41, 41);
    dial.setReversed(false);
    Recorder rec;
    rec.watch(dial);
    dial.setValue(30);
    dial.setValue(390); // the same direction
    mouse(dial, QEvent::MouseButtonPress, pointAt(dial, 90), Qt::RightButton, Qt::RightButton);
    mouse(dial, QEvent::MouseMove, pointAt(dial, 100), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(rec.log, (Log{"shift(30)"}));
    click(dial, pointAt(dial, 30));
    EXPECT_EQ(rec.log, (Log{"shift(30)", "dial(30)"})) << "a release at the same angle still reports";
}

// ---------------------------------------------------------------- row

TEST_F(AngleParamTest, RowFormAndDefaults)
{
    IlvexAngleParam row;
    EXPECT_EQ(row.objectName(), QLatin1String("IlvexAngleParamClass"));
    auto* box = row.findChild<QSpinBox*>(QStringLiteral("spinBox"));
    auto* dial = row.findChild<IlvexAngle*>(QStringLiteral("ilvAngle"));
    ASSERT_TRUE(box && dial);
    EXPECT_TRUE(box->wrapping());
    EXPECT_EQ(box->minimum(), -180);
    EXPECT_EQ(box->maximum(), 180);
    EXPECT_EQ(box->minimumWidth(),
              row.style()->pixelMetric(static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 0x18)));
    EXPECT_TRUE(dial->isReversed());
    EXPECT_EQ(dial->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(dial->minimumSize(), QSize(39, 39));
    const int side = 2 * qRound(20 * Style::scaleFactor()) + 1;
    EXPECT_EQ(dial->sizeHint(), QSize(side, side));

    EXPECT_EQ(row.text(), QLatin1String("Angle"));
    auto* unit = row.findChild<QLabel*>(QStringLiteral("label"));
    EXPECT_EQ(unit->text(), QStringLiteral(", \u00b0"));
    row.setText(QString());
    EXPECT_TRUE(unit->text().isEmpty());
    row.setText(QStringLiteral("Light"));
    EXPECT_EQ(row.text(), QLatin1String("Light"));
    EXPECT_EQ(unit->text(), QStringLiteral(", \u00b0"));
}

TEST_F(AngleParamTest, DragMirrorsEveryStepAndAnnouncesOnceAtTheRelease)
{
    IlvexAngleParam row;
    row.setReversed(false);
    row.setValue(10);
    IlvexAngle& dial = *row.dial();
    dial.resize(41, 41);
    Recorder rec;
    rec.watch(dial);
    rec.watch(row);

    mouse(dial, QEvent::MouseButtonPress, pointAt(dial, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(rec.log.empty()) << "pressing at the current angle changes nothing";
    for (int a : {20, 30, 40, 50}) {
        mouse(dial, QEvent::MouseMove, pointAt(dial, a), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(row.spinBox()->value(), a);
    }
    EXPECT_NE(row.announceTimerId(), -1);
    mouse(dial, QEvent::MouseButtonRelease, pointAt(dial, 50), Qt::LeftButton, Qt::NoButton);
    // The row hears the release first: it connected to the dial before the recorder.
    EXPECT_EQ(rec.log, (Log{"shift(20)", "shift(30)", "shift(40)", "shift(50)", "value(50)", "dial(50)"}));
    EXPECT_EQ(row.announceTimerId(), -1) << "the release stops the timer";

    // A pause during a drag announces the angle reached so far, and the
    // release at that angle then stays silent.
    rec.log.clear();
    mouse(dial, QEvent::MouseButtonPress, pointAt(dial, 60), Qt::LeftButton, Qt::LeftButton);
    fireAnnounceTimer(row);
    EXPECT_EQ(rec.log, (Log{"shift(60)", "value(60)"}));
    mouse(dial, QEvent::MouseButtonRelease, pointAt(dial, 60), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rec.log, (Log{"shift(60)", "value(60)", "dial(60)"}));
}

TEST_F(AngleParamTest, TypedAngleIsAnnouncedAfterThePauseOrAtOnceOnEnter)
{
    IlvexAngleParam row;
    row.resize(240, 45);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&row));
    Recorder rec;
    rec.watch(row);
    QSpinBox* box = row.spinBox();

    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("45"));
    EXPECT_EQ(row.dial()->value(), 45) << "the dial follows each keystroke";
    EXPECT_TRUE(rec.log.empty());
    fireAnnounceTimer(row);
    EXPECT_EQ(rec.log, (Log{"value(45)"}));

    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-12"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(rec.log, (Log{"value(45)", "value(-12)"}));
    EXPECT_EQ(row.announceTimerId(), -1) << "Enter stops the timer: nothing more follows";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(rec.log.size(), 2u) << "a second Enter at the same value is silent";
}

TEST_F(AngleParamTest, ValuesFromCodeAreSilentAndBecomeTheLastAnnounced)
{
    IlvexAngleParam row;
    row.setReversed(false);
    Recorder rec;
    rec.watch(row);
    rec.watch(*row.dial());
    row.setValue(-190);
    EXPECT_EQ(row.value(), 170);
    EXPECT_EQ(row.spinBox()->value(), 170);
    row.setValue(170);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(row.announceTimerId(), -1);

    IlvexAngle& dial = *row.dial();
    dial.resize(41, 41);
    click(dial, pointAt(dial, 170));
    EXPECT_EQ(rec.log, (Log{"dial(170)"})) << "the row does not announce the value it was given";
}

TEST_F(AngleParamTest, HalfCircleAndRangeStartMoveTheValueSilently)
{
    IlvexAngleParam row;
    Recorder rec;
    rec.watch(row);
    row.setValue(-90);
    row.setHalfCircle(true);
    EXPECT_EQ(row.spinBox()->minimum(), 0);
    EXPECT_EQ(row.spinBox()->maximum(), 180);
    EXPECT_EQ(row.value(), 90);
    EXPECT_EQ(row.spinBox()->value(), 90);

    row.setHalfCircle(false);
    EXPECT_EQ(row.spinBox()->minimum(), -180);
    EXPECT_EQ(row.spinBox()->maximum(), 180);
    EXPECT_EQ(row.value(), 90);

    // The effect panels' sequence.
    row.setValue(-100);
    row.setReversed(false);
    row.setRangeStart(0);
    EXPECT_EQ(row.spinBox()->minimum(), 0);
    EXPECT_EQ(row.spinBox()->maximum(), 360);
    EXPECT_EQ(row.value(), 260);
    row.setHalfCircle(false);
    EXPECT_EQ(row.value(), -100);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(row.announceTimerId(), -1);

    // The top of the int range leaves no room for a span: nothing overflows.
    row.setRangeStart(INT_MAX - 10);
    EXPECT_EQ(row.dial()->rangeStart(), INT_MAX - 360);
    EXPECT_EQ(row.spinBox()->minimum(), INT_MAX - 360);
    EXPECT_EQ(row.spinBox()->maximum(), INT_MAX);
    EXPECT_GE(row.value(), INT_MAX - 360);
}

TEST_F(AngleParamTest, WheelStepsByModifierAndWraps)
{
    struct Case {
        int start;
        int delta;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {0, 120, Qt::NoModifier, 1},        {0, 120, Qt::ShiftModifier, 5},
        {0, 120, Qt::ControlModifier, 10},  {0, 120, Qt::ControlModifier | Qt::ShiftModifier, 10},
        {0, -120, Qt::NoModifier, -1},      {0, -240, Qt::ShiftModifier, -10},
        {0, 60, Qt::NoModifier, 0},         {180, 120, Qt::NoModifier, -180},
        {-180, -120, Qt::NoModifier, 180},  {175, 120, Qt::ControlModifier, 180}, // the spin box wraps only from its end
    };
    for (const Case& c : cases) {
        IlvexAngleParam row;
        row.setValue(c.start);
        Recorder rec;
        rec.watch(row);
        sendWheelTo(*row.spinBox(), c.delta, c.modifiers);
        EXPECT_EQ(row.spinBox()->value(), c.expected) << c.start << " + " << c.delta << " with " << c.modifiers;
        EXPECT_EQ(row.dial()->value(), c.expected);
        if (c.expected != c.start) {
            EXPECT_NE(row.announceTimerId(), -1) << "a wheel step settles like a typed one";
        }
    }
}

TEST_F(AngleParamTest, WheelOverOtherWidgetsPassesUntouched)
{
    IlvexAngleParam row;
    QSpinBox other;
    other.setRange(0, 100);
    other.setValue(50);
    sendWheelTo(other, 120, Qt::ShiftModifier);
    EXPECT_EQ(other.value(), 51) << "only the row's spin box is stepped by the row";
    EXPECT_EQ(row.spinBox()->value(), 0);
}

// ---------------------------------------------------------------- painting

QImage renderOf(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(AngleParamTest, TinyDialPaintsOnlyItsFrame)
{
    for (const QSize size : {QSize(6, 40), QSize(40, 6), QSize(6, 6)}) {
        IlvexAngle dial;
        dial.setFrameStyle(int(QFrame::Box) | int(QFrame::Plain));
        dial.setLineWidth(1);
        dial.resize(size);
        QFrame frame;
        frame.setFrameStyle(int(QFrame::Box) | int(QFrame::Plain));
        frame.setLineWidth(1);
        frame.resize(size);
        EXPECT_EQ(renderOf(dial), renderOf(frame)) << size.width() << " x " << size.height();
    }
    // One pixel more in each direction and the disc appears.
    IlvexAngle dial;
    dial.resize(8, 8);
    QFrame frame;
    frame.resize(8, 8);
    EXPECT_NE(renderOf(dial), renderOf(frame));
}

TEST_F(AngleParamTest, NeedlePointsAtTheValue)
{
    IlvexAngle dial;
    dial.resize(61, 61);
    QPalette pal = dial.palette();
    const QColor needle(255, 0, 255);
    pal.setColor(QPalette::WindowText, needle);
    dial.setPalette(pal);
    // The needle's colour near the point at 20 pixels in that direction
    // (the antialiased line may share its pixels with the disc).
    const auto needleAt = [&](double degrees) {
        const QImage image = renderOf(dial);
        const QPointF p = pointAt(dial, degrees, 20);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c(image.pixel(int(p.x()) + dx, int(p.y()) + dy));
                if (c.red() > 150 && c.blue() > 150 && c.green() < 100)
                    return true;
            }
        }
        return false;
    };
    struct Case {
        bool reversed;
        bool half;
        int value;
        double onNeedle;
        double offNeedle;
    };
    const Case cases[] = {
        {false, false, 0, 0, 180},   {false, false, 90, 90, -90}, {true, false, 90, -90, 90},
        {false, true, 0, 180, 90},   {false, true, 45, -135, -45},
    };
    for (const Case& c : cases) {
        dial.setReversed(c.reversed);
        dial.setHalfCircle(c.half);
        dial.setRangeStart(c.half ? 0 : -180);
        dial.setValue(c.value);
        EXPECT_TRUE(needleAt(c.onNeedle)) << c.value;
        EXPECT_FALSE(needleAt(c.offNeedle)) << c.value;
    }
    dial.setReversed(false);
    dial.setHalfCircle(false);
    dial.setRangeStart(-180);
    dial.setValue(30);
    renderOf(dial).save(QStringLiteral("angle_dial.png"));
}

TEST_F(AngleParamTest, DisabledDialIsPaintedAtHalfOpacity)
{
    IlvexAngle dial;
    dial.resize(61, 61);
    dial.setReversed(false);
    const QImage enabled = renderOf(dial);
    dial.setEnabled(false);
    const QImage disabled = renderOf(dial);
    int painted = 0;
    for (int y = 0; y < enabled.height(); ++y) {
        for (int x = 0; x < enabled.width(); ++x) {
            const int a = qAlpha(enabled.pixel(x, y));
            const int b = qAlpha(disabled.pixel(x, y));
            ASSERT_LE(b, a) << x << ", " << y;
            painted += a > 0;
        }
    }
    ASSERT_GT(painted, 0);

    // Outside the shadow styles a single outline circle is drawn, so one
    // layer at half opacity shows directly: the needle's pixel on the
    // horizontal line through the centre (fully covered by its 1.2 width).
    QApplication::setStyle(QStringLiteral("Fusion"));
    IlvexAngle plain;
    plain.resize(61, 61);
    plain.setReversed(false);
    plain.setEnabled(false);
    const QImage half = renderOf(plain);
    EXPECT_NEAR(qAlpha(half.pixel(45, 30)), 128, 2);
    plain.setEnabled(true);
    EXPECT_EQ(qAlpha(renderOf(plain).pixel(45, 30)), 255);
}

} // namespace
