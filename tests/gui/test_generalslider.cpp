// The general slider and the colour component slider: where a click puts the
// value, the order of valueChanged and finalizedValue around drags, clicks,
// lost releases and code, the option the style is asked to draw, the groove
// gradient, the colour slider's handle, and the conversion of gradient
// colours to the screen profile (checked against lcms2).

// Pointer input through the platform window, as the user's pointer arrives.
#define QTEST_QPA_MOUSE_HANDLING

#include "cmm/LcmsProfiles.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "gui/GeneralSlider.h"
#include "gui/GuiTestEvents.h"
#include "gui/ScreenProfileScope.h"
#include "style/StyleOptions.h"
#include "style/StyleTestApp.h"
#include "style/base/CustomElements.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <lcms2.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;
using GUI::ColorSliderNew;
using GUI::GeneralSlider;

namespace {

// The pointer is never read. What matters is the call during static initialisation; googletest
// deletes the environment at the end.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_generalslider_test"));

// Custom controls are numbered from CC_CustomBase upwards, which keeps them apart from Qt's own.
// The sum is an int, so it has to be cast back to be passed and compared as a control.
constexpr auto kColorSliderControl = static_cast<QStyle::ComplexControl>(QStyle::CC_CustomBase + Style::kColorSlider);

// What the slider last asked the style to draw.
struct DrawnSlider {
    // The value -1 means not recorded. The two handle fields keep it when the control drawn was
    // not the colour slider's.
    int control = -1;
    int version = -1;
    int type = -1;
    QStyle::SubControls subControls;
    QStyle::SubControls activeSubControls;
    bool sunken = false;
    QBrush grooveBrush;
    int handlePosition = -1;
    int handleHalfLength = -1;
    int calls = 0;
};

// Fusion with a slider handle 20 pixels long, recording every complex
// control it is asked to draw.
class RecordingStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion style it is given.
    RecordingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // A fixed length makes the handle's half length 10 on each platform. The pixel numbers in
        // the tables below are calculated from it.
        if (metric == PM_SliderLength)
            return 20;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // Starts from an empty record on each call, so nothing from an earlier control, such as
        // its brush or handle position, can be mistaken for this one's.
        DrawnSlider d;
        d.control = control;
        d.version = option->version;
        d.type = option->type;
        d.subControls = option->subControls;
        d.activeSubControls = option->activeSubControls;
        d.sunken = option->state & State_Sunken;
        d.calls = drawn.calls + 1;
        // An ordinary slider option has no groove brush and carries a lower version. The version
        // therefore has to be checked before the cast, or the read would go past the end of the
        // object.
        if (control == CC_Slider && option->version >= GUI::GeneralSliderStyleOption::Version)
            d.grooveBrush = static_cast<const GUI::GeneralSliderStyleOption*>(option)->grooveBrush;
        // This control number belongs to the colour slider alone, so it is enough to tell which
        // option has been passed.
        if (control == kColorSliderControl) {
            const auto* c = static_cast<const GUI::ColorSliderStyleOption*>(option);
            d.handlePosition = c->handlePosition;
            d.handleHalfLength = c->handleHalfLength;
            d.grooveBrush = c->grooveBrush;
        }
        drawn = d;
        // Only the standard slider is passed on to Fusion. The custom control is just recorded,
        // since Fusion has no drawing for it.
        if (control == CC_Slider)
            QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    // Mutable because the drawing functions of QStyle are const.
    mutable DrawnSlider drawn;
};

// "V(n)" for valueChanged, "F(n)" for finalizedValue, in order.
struct Recorder {
    std::vector<std::string> log;
    void attach(GeneralSlider& s)
    {
        // Both signals go into one list, so a test sees their order relative to each other. The
        // lambdas hold a pointer to the recorder, which must therefore outlive the slider.
        QObject::connect(&s, &QSlider::valueChanged, [this](int v) { log.push_back("V(" + std::to_string(v) + ")"); });
        QObject::connect(&s, &GeneralSlider::finalizedValue,
                         [this](int v) { log.push_back("F(" + std::to_string(v) + ")"); });
    }
    // Hands out the log and leaves an empty one behind, so each check compares only what has
    // happened since the last call.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

// A slider 0..100, `length` pixels along its track and 20 across, drawn by
// the recording style (handle half length 10).
template <class S = GeneralSlider>
struct Fixture {
    explicit Fixture(Qt::Orientation orientation = Qt::Horizontal, int length = 120)
    {
        slider = std::make_unique<S>();
        // QWidget::setStyle() does not take ownership. The style is a member and must still exist
        // while the slider does.
        slider->setStyle(&style);
        slider->setOrientation(orientation);
        slider->setRange(0, 100);
        if (orientation == Qt::Horizontal)
            slider->resize(length, 20);
        else
            slider->resize(20, length);
        // Attached last, so the set-up itself leaves no entries in the log.
        recorder.attach(*slider);
    }
    // Members are destroyed in reverse order, which would remove the recorder before the slider
    // connected to it. Deleting the slider first keeps both the recorder and the style alive until
    // it is gone.
    ~Fixture() { slider.reset(); }

    // Needed before the QTest mouse functions, which work through the platform window here. A
    // failed assertion ends only this helper and not the test that called it.
    void showAndWait()
    {
        slider->move(100, 100);
        slider->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
    }

    RecordingStyle style;
    std::unique_ptr<S> slider;
    Recorder recorder;
};

QPoint alongTrack(Qt::Orientation orientation, int c)
{
    // The slider is 20 pixels across, so the other coordinate, 10, is the middle of the groove.
    return orientation == Qt::Horizontal ? QPoint(c, 10) : QPoint(10, c);
}

// ---- value under the pointer ----------------------------------------------------

struct ClickCase {
    const char* name;
    Qt::Orientation orientation;
    bool inverted;
    int length;   // pixels along the track
    int min, max; // range
    int at;       // coordinate along the track (x, or y for vertical)
    int raw;      // valueAtPoint, unclamped
    int value;    // after a click there
};

std::ostream& operator<<(std::ostream& os, const ClickCase& c)
{
    return os << c.name;
}

// Rounding at halves needs a step of exactly half a value: 221 pixels less the handle of 20 and 1
// make a span of 200 for 100 values. At 111 the value is -50 + 101 * 100 / 200 = 0.5, which
// becomes 1; at 109 it is -0.5, which becomes 0 and not -1.
class Click : public ::testing::TestWithParam<ClickCase> {};

TEST_P(Click, PutsTheValueUnderThePointer)
{
    const ClickCase& c = GetParam();
    Fixture<> f(c.orientation, c.length);
    f.slider->setInvertedAppearance(c.inverted);
    f.slider->setRange(c.min, c.max);
    // The premise of the whole table: with another handle all the expected values would be
    // different.
    ASSERT_EQ(f.slider->handleHalfLength(), 10);
    const QPoint p = alongTrack(c.orientation, c.at);
    // On 120 pixels the value is (at - 10) * 100 / 99, rounded. At 59 this gives 49.5 cut to two
    // digits as 49.49, so 49. At 0 it gives -10 and at 119 it gives 110, both still outside the
    // range; only the click clamps them. Vertical sliders count from the bottom: at 60 the
    // distance is 109 - 60 = 49, again 49.
    EXPECT_EQ(f.slider->valueAtPoint(p), c.raw);

    // Start away from the expected value, so the click has to move it.
    f.slider->setValue(c.value == c.min ? c.max : c.min);
    // Drops the entries made by setting the start value.
    f.recorder.take();
    sendMouse(f.slider.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(f.slider->isDragging());
    sendMouse(f.slider.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f.slider->isDragging());
    EXPECT_EQ(f.slider->value(), c.value);
    const std::string v = std::to_string(c.value);
    // The press changes the value and the release finalizes it, so each signal appears once and in
    // this order.
    EXPECT_EQ(f.recorder.take(), (Log{"V(" + v + ")", "F(" + v + ")"}));
}

// 120 pixels, handle 20: the track runs from 10 to 110 over a span of 99.
INSTANTIATE_TEST_SUITE_P(GeneralSlider, Click,
    ::testing::Values(
        ClickCase{"StartOfTrack", Qt::Horizontal, false, 120, 0, 100, 10, 0, 0},
        ClickCase{"Middle", Qt::Horizontal, false, 120, 0, 100, 59, 49, 49},
        ClickCase{"EndOfTrack", Qt::Horizontal, false, 120, 0, 100, 109, 100, 100},
        ClickCase{"LeftMarginClamps", Qt::Horizontal, false, 120, 0, 100, 0, -10, 0},
        ClickCase{"RightMarginClamps", Qt::Horizontal, false, 120, 0, 100, 119, 110, 100},
        ClickCase{"InvertedStart", Qt::Horizontal, true, 120, 0, 100, 10, 100, 100},
        ClickCase{"InvertedEnd", Qt::Horizontal, true, 120, 0, 100, 109, 0, 0},
        ClickCase{"VerticalBottomIsMinimum", Qt::Vertical, false, 120, 0, 100, 109, 0, 0},
        ClickCase{"VerticalTopIsMaximum", Qt::Vertical, false, 120, 0, 100, 10, 100, 100},
        ClickCase{"VerticalMiddle", Qt::Vertical, false, 120, 0, 100, 60, 49, 49},
        ClickCase{"VerticalInvertedTopIsMinimum", Qt::Vertical, true, 120, 0, 100, 10, 0, 0},
        // A span of 200 over 100 values: half values round upwards, also
        // below zero.
        ClickCase{"HalfRoundsUp", Qt::Horizontal, false, 221, -50, 50, 111, 1, 1},
        ClickCase{"NegativeHalfRoundsUp", Qt::Horizontal, false, 221, -50, 50, 109, 0, 0},
        ClickCase{"NegativeRange", Qt::Horizontal, false, 221, -50, 50, 12, -49, -49}),
    [](const auto& info) { return std::string(info.param.name); });

// The span is length - 20 - 1, which gives -2, -1 and 0 for the first three lengths. Dividing by
// it would fail or turn the direction round, so the minimum is the answer for each point, however
// far away.
TEST(GeneralSlider, TrackShorterThanTheHandleGivesTheMinimum)
{
    // 19 and 20 pixels leave no span for a handle of 20, 21 a span of zero.
    for (const int length : {19, 20, 21, 1, 0}) {
        SCOPED_TRACE(length);
        Fixture<> f(Qt::Horizontal, length);
        f.slider->setRange(-5, 5);
        f.slider->setValue(3);
        for (const int x : {-100, 0, 9, 10, 18, 1000})
            EXPECT_EQ(f.slider->valueAtPoint(QPoint(x, 5)), -5);
        // A click follows the same rule and moves the value from 3 to the minimum.
        sendMouse(f.slider.get(), QEvent::MouseButtonPress, QPoint(15, 5), Qt::LeftButton, Qt::LeftButton);
        sendMouse(f.slider.get(), QEvent::MouseButtonRelease, QPoint(15, 5), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(f.slider->value(), -5);
        (void)f.slider->grab(); // the style draws it without complaint
    }
}

TEST(GeneralSlider, FarAwayPointsOfAWideRangeStayInRange)
{
    Fixture<> f;
    // The distance between these limits is 2^32 - 1 and does not fit an int, so the calculation
    // needs a wider type. A point a million pixels away then gives about 4.3e13, which has to be
    // brought back to the limits before it is returned as an int.
    f.slider->setRange(INT_MIN, INT_MAX);
    EXPECT_EQ(f.slider->valueAtPoint(QPoint(10, 5)), INT_MIN);
    EXPECT_EQ(f.slider->valueAtPoint(QPoint(109, 5)), INT_MAX);
    EXPECT_EQ(f.slider->valueAtPoint(QPoint(-1000000, 5)), INT_MIN);
    EXPECT_EQ(f.slider->valueAtPoint(QPoint(1000000, 5)), INT_MAX);
    f.slider->setRange(-3, 7);
    // Both ends count: 7 - (-3) + 1 = 11.
    EXPECT_EQ(f.slider->positionCount(), 11);
}

// ---- signal order ------------------------------------------------------------------

struct DragCase {
    const char* name;
    bool tracking;
    // Set before the recorder is emptied, so this change does not show in the expected log.
    int start;             // value before the press
    int press;             // x of the press
    std::vector<int> moves; // x of each move with the button held
    int release;           // x of the release
    Log expected;
};

std::ostream& operator<<(std::ostream& os, const DragCase& c)
{
    return os << c.name;
}

class Drag : public ::testing::TestWithParam<DragCase> {};

// x on a 120-pixel slider 0..100 gives qRound((x - 10) * 100 / 99):
// 30 -> 20, 40 -> 30, 50 -> 40, 60 -> 51.
TEST_P(Drag, AnnouncesTheFinalValueOnce)
{
    const DragCase& c = GetParam();
    Fixture<> f;
    f.slider->setTracking(c.tracking);
    f.slider->setValue(c.start);
    // The slider must be on the screen before the press, since the events go through its window.
    f.showAndWait();
    f.recorder.take();

    QTest::mousePress(f.slider.get(), Qt::LeftButton, {}, QPoint(c.press, 10));
    EXPECT_TRUE(f.slider->isDragging());
    // The positions are the slider's own, and a move to the same x is sent as well. Such a move
    // must not add an entry.
    for (const int x : c.moves)
        QTest::mouseMove(f.slider.get(), QPoint(x, 10));
    QTest::mouseRelease(f.slider.get(), Qt::LeftButton, {}, QPoint(c.release, 10));
    EXPECT_FALSE(f.slider->isDragging());
    EXPECT_EQ(f.recorder.take(), c.expected);
}

// Without tracking, F comes once, with the release. A release at another place counts as a last
// move first: V(51), then F(51). A click that changes nothing still ends with F(20). With tracking
// each move that changes the value is final at once, giving V(30) F(30) and V(40) F(40), and the
// release adds another F(40); the press itself gives V(20) alone.
INSTANTIATE_TEST_SUITE_P(GeneralSlider, Drag,
    ::testing::Values(
        DragCase{"Drag", false, 0, 30, {40, 50}, 50, {"V(20)", "V(30)", "V(40)", "F(40)"}},
        DragCase{"MovesWithoutChange", false, 0, 30, {30, 40, 40}, 40, {"V(20)", "V(30)", "F(30)"}},
        DragCase{"ReleaseElsewhere", false, 0, 30, {40}, 60, {"V(20)", "V(30)", "V(51)", "F(51)"}},
        DragCase{"ClickOnTheCurrentValue", false, 20, 30, {}, 30, {"F(20)"}},
        DragCase{"BackToTheStart", false, 20, 40, {50, 30}, 30, {"V(30)", "V(40)", "V(20)", "F(20)"}},
        DragCase{"TrackingFinalizesEachMove", true, 0, 30, {40, 50}, 50,
                 {"V(20)", "V(30)", "F(30)", "V(40)", "F(40)", "F(40)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralSlider, ChangesOutsideADragAreFinalAtOnce)
{
    Fixture<> f;
    f.slider->setValue(7);
    EXPECT_EQ(f.recorder.take(), (Log{"V(7)", "F(7)"}));
    // Setting the value it already has must stay silent, for both signals.
    f.slider->setValue(7);
    EXPECT_EQ(f.recorder.take(), Log{});
    {
        // Blocks both signals of the slider but not the change itself: the value becomes 9, which
        // the next step confirms by reaching 11.
        const QSignalBlocker blocker(f.slider.get());
        f.slider->setValue(9);
    }
    EXPECT_EQ(f.recorder.take(), Log{});

    // Keyboard and wheel.
    f.slider->setSingleStep(2);
    // Sent straight to the slider, so it needs neither focus nor a visible window. One step of 2
    // leads from 9 to 11.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(f.slider.get(), &right);
    EXPECT_EQ(f.recorder.take(), (Log{"V(11)", "F(11)"}));
    GuiTest::sendWheel(*f.slider, -120);
    ASSERT_NE(f.slider->value(), 11);
    // How far one wheel notch moves depends on Qt's scroll setting, so the new value is read back
    // and not written down here.
    const std::string v = std::to_string(f.slider->value());
    EXPECT_EQ(f.recorder.take(), (Log{"V(" + v + ")", "F(" + v + ")"}));

    // An owner may ask for the current value to be announced again.
    QMetaObject::invokeMethod(f.slider.get(), "OnReleasedValue");
    EXPECT_EQ(f.recorder.take(), (Log{"F(" + v + ")"}));
}

TEST(GeneralSlider, ALostReleaseEndsTheDragOnce)
{
    Fixture<> f;
    f.slider->setValue(0);
    f.recorder.take();
    // The last argument holds the buttons still down after the event, the one before it the button
    // that caused the event. A move causes none.
    sendMouse(f.slider.get(), QEvent::MouseButtonPress, QPoint(30, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.slider.get(), QEvent::MouseMove, QPoint(40, 10), Qt::NoButton, Qt::LeftButton);
    // The button came up over another window: the next move has none.
    sendMouse(f.slider.get(), QEvent::MouseMove, QPoint(50, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(f.slider->isDragging());
    EXPECT_EQ(f.recorder.take(), (Log{"V(20)", "V(30)", "V(40)", "F(40)"}));
    // Further moves and a late release do not finalize again.
    sendMouse(f.slider.get(), QEvent::MouseMove, QPoint(60, 10), Qt::NoButton, Qt::NoButton);
    // The drag is already over, so the late release must find nothing left to finalize. The value
    // stays at 40 and does not follow the pointer to 60.
    sendMouse(f.slider.get(), QEvent::MouseButtonRelease, QPoint(60, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.recorder.take(), Log{});
    EXPECT_EQ(f.slider->value(), 40);
}

TEST(GeneralSlider, OtherButtonsDoNothing)
{
    Fixture<> f;
    f.slider->setValue(50);
    f.recorder.take();
    for (const Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        // With the left button x = 10 would give 0 and x = 100 would give 91, so a reaction to the
        // press or to the move would show in the value.
        sendMouse(f.slider.get(), QEvent::MouseButtonPress, QPoint(10, 10), b, b);
        EXPECT_FALSE(f.slider->isDragging());
        sendMouse(f.slider.get(), QEvent::MouseMove, QPoint(100, 10), Qt::NoButton, b);
        sendMouse(f.slider.get(), QEvent::MouseButtonRelease, QPoint(100, 10), b, Qt::NoButton);
    }
    EXPECT_EQ(f.slider->value(), 50);
    EXPECT_EQ(f.recorder.take(), Log{});
}

// ---- what the style is asked to draw ------------------------------------------------

TEST(GeneralSlider, DrawsWithTheGrooveBrushAndTheInteractionState)
{
    Fixture<> f;
    f.slider->setValue(50);
    const QColor colors[] = {Qt::red, Qt::blue};
    f.slider->setGradientColorList({colors[0], colors[1]});

    // The steps run on one slider, and each starts from the state the step before has left. The
    // release, for example, needs the press before it. Their order is therefore part of the test.
    struct Step {
        const char* name;
        std::function<void()> act;
        QStyle::SubControls active;
        bool sunken;
    };
    // The handle of 50 on this track stands around x = 59.
    const std::vector<Step> steps = {
        {"idle", [] {}, QStyle::SC_None, false},
        {"hover over the handle",
         [&] { sendMouse(f.slider.get(), QEvent::MouseMove, QPoint(59, 10), Qt::NoButton, Qt::NoButton); },
         QStyle::SC_SliderHandle, false},
        {"pointer off the handle",
         [&] { sendMouse(f.slider.get(), QEvent::MouseMove, QPoint(5, 10), Qt::NoButton, Qt::NoButton); },
         QStyle::SC_None, false},
        {"pressed",
         [&] { sendMouse(f.slider.get(), QEvent::MouseButtonPress, QPoint(80, 10), Qt::LeftButton, Qt::LeftButton); },
         QStyle::SC_SliderHandle, true},
        {"released over the handle",
         [&] { sendMouse(f.slider.get(), QEvent::MouseButtonRelease, QPoint(80, 10), Qt::LeftButton, Qt::NoButton); },
         QStyle::SC_SliderHandle, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // While pressed the slider does not count as hovered, although the style is still told
        // that the handle is active. The press at 80 brings the handle under the pointer (value
        // 71), so after the release it is hovered again.
        EXPECT_EQ(f.slider->isHovered(), s.active == QStyle::SC_SliderHandle && !s.sunken);
        (void)f.slider->grab();
        // grab() paints at once, so this is the record of the current step.
        const DrawnSlider& d = f.style.drawn;
        EXPECT_EQ(d.control, QStyle::CC_Slider);
        // The version that carries the groove brush. The recording style reads the brush from this
        // version on.
        EXPECT_EQ(d.version, 2);
        EXPECT_EQ(d.subControls, QStyle::SC_SliderGroove | QStyle::SC_SliderHandle);
        EXPECT_EQ(d.activeSubControls, s.active);
        EXPECT_EQ(d.sunken, s.sunken);
        EXPECT_EQ(d.grooveBrush, f.slider->grooveBrush());
        // Comparing two brushes would also pass if neither had a gradient, so this is checked
        // separately.
        ASSERT_NE(d.grooveBrush.gradient(), nullptr);
    }

    // Tick marks are asked for only when the slider has them; the groove and the handle remain.
    f.slider->setTickPosition(QSlider::TicksBelow);
    (void)f.slider->grab();
    EXPECT_EQ(f.style.drawn.subControls,
              QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks);
}

// ---- groove gradient ---------------------------------------------------------------

struct GradientCase {
    const char* name;
    Qt::Orientation orientation;
    bool inverted;
    std::vector<QColor> colors;
    // Ends of the gradient in the slider's coordinates, with the coordinate across the track left
    // at 0.
    QPointF start, finalStop;
    QGradientStops stops;
};

std::ostream& operator<<(std::ostream& os, const GradientCase& c)
{
    return os << c.name;
}

class Gradient : public ::testing::TestWithParam<GradientCase> {};

TEST_P(Gradient, StopsFollowTheTrack)
{
    const GradientCase& c = GetParam();
    Fixture<> f(c.orientation, 120);
    f.slider->setInvertedAppearance(c.inverted);
    f.slider->setGradientColorList(c.colors);
    const QBrush& brush = f.slider->grooveBrush();
    // Without colours the brush is solid and has no gradient, so the checks below would read
    // through a null pointer.
    if (c.colors.empty()) {
        EXPECT_EQ(brush.style(), Qt::SolidPattern);
        EXPECT_EQ(brush.color(), QColor(Qt::transparent));
        return;
    }
    ASSERT_EQ(brush.style(), Qt::LinearGradientPattern);
    const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
    // Inversion swaps the two ends and leaves the stops alone: red stays at 0.0 while the start
    // moves from 10 to 110. An upright vertical slider likewise starts at 110, the bottom.
    EXPECT_EQ(g->start(), c.start);
    EXPECT_EQ(g->finalStop(), c.finalStop);
    // Colour i of n stands at i / (n - 1), so four colours give 0, 1/3, 2/3 and 1. For a single
    // colour that would divide by zero; it is placed at both ends.
    EXPECT_EQ(g->stops(), c.stops);

    // The track moves with the size: the gradient is rebuilt on resize.
    if (c.orientation == Qt::Horizontal)
        f.slider->resize(220, 20);
    else
        f.slider->resize(20, 220);
    // Qt holds back the resize event of a hidden widget until it is shown, so the event is sent by
    // hand.
    QResizeEvent resize(f.slider->size(), QSize(120, 20));
    QApplication::sendEvent(f.slider.get(), &resize);
    const auto* g2 = static_cast<const QLinearGradient*>(f.slider->grooveBrush().gradient());
    ASSERT_NE(g2, nullptr);
    // From 120 to 220 pixels only the far end moves, from 110 to 210. The near end stays at 10,
    // half a handle from the edge.
    const auto moved = [](QPointF p) { return QPointF(p.x() == 110 ? 210 : p.x(), p.y() == 110 ? 210 : p.y()); };
    EXPECT_EQ(g2->start(), moved(c.start));
    EXPECT_EQ(g2->finalStop(), moved(c.finalStop));
}

// glass is translucent, so it shows whether the alpha value reaches the stops unchanged.
const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), glass(10, 20, 30, 40);

// 120 pixels with a handle of 20: the track runs from 10 to 110.
INSTANTIATE_TEST_SUITE_P(GeneralSlider, Gradient,
    ::testing::Values(
        GradientCase{"NoColours", Qt::Horizontal, false, {}, {}, {}, {}},
        GradientCase{"OneColourIsUniform", Qt::Horizontal, false, {glass}, {10, 0}, {110, 0},
                     {{0.0, glass}, {1.0, glass}}},
        GradientCase{"TwoColours", Qt::Horizontal, false, {red, blue}, {10, 0}, {110, 0}, {{0.0, red}, {1.0, blue}}},
        GradientCase{"ThreeColoursEvenlySpaced", Qt::Horizontal, false, {red, green, blue}, {10, 0}, {110, 0},
                     {{0.0, red}, {0.5, green}, {1.0, blue}}},
        GradientCase{"InvertedRunsRightToLeft", Qt::Horizontal, true, {red, blue}, {110, 0}, {10, 0},
                     {{0.0, red}, {1.0, blue}}},
        GradientCase{"VerticalFirstColourAtTheBottom", Qt::Vertical, false, {red, green, blue, glass}, {0, 110},
                     {0, 10}, {{0.0, red}, {1.0 / 3.0, green}, {2.0 / 3.0, blue}, {1.0, glass}}},
        GradientCase{"VerticalInvertedFirstColourAtTheTop", Qt::Vertical, true, {red, blue}, {0, 10}, {0, 110},
                     {{0.0, red}, {1.0, blue}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- colour component slider -------------------------------------------------------

struct HandleCase {
    const char* name;
    int width;
    int min, max, value;
    // Counted from the start of the track and not from the slider's edge: the minimum is at 0 and
    // the maximum at L - 1, which is 109 for a width of 120.
    int position;
};

std::ostream& operator<<(std::ostream& os, const HandleCase& c)
{
    return os << c.name;
}

class ColorHandle : public ::testing::TestWithParam<HandleCase> {};

TEST_P(ColorHandle, StandsWhereTheValueIs)
{
    const HandleCase& c = GetParam();
    // The recording style still reports a slider length of 20, so a half length of 5 can only come
    // from the slider itself.
    Fixture<ColorSliderNew> f(Qt::Horizontal, c.width);
    // Its own small handle, whatever the style's slider length says.
    EXPECT_EQ(f.slider->handleHalfLength(), 5);
    f.slider->setRange(c.min, c.max);
    f.slider->setValue(c.value);
    // At width 120 the value 50 of 0..100 gives 50 * 109 / 100 = 54.5, so 55, and 0 in -20..20
    // gives 20 * 109 / 40, the same. A range of one value would divide by zero, and widths of 10
    // and 4 leave a track of 0 and -6 pixels; the position is 0 in these cases.
    EXPECT_EQ(f.slider->handlePosition(), c.position);

    f.slider->setGradientColorList({red, blue});
    (void)f.slider->grab();
    const DrawnSlider& d = f.style.drawn;
    EXPECT_EQ(d.control, kColorSliderControl);
    // The option has the general complex type and not that of a slider, so a style has to
    // recognise it by the control number.
    EXPECT_EQ(d.type, int(QStyleOption::SO_Complex));
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.handlePosition, c.position);
    EXPECT_EQ(d.handleHalfLength, 5);
    EXPECT_EQ(d.grooveBrush, f.slider->grooveBrush());
}

// Track length L = width - 10; position qRound((value - min) (L - 1) / (max - min)).
INSTANTIATE_TEST_SUITE_P(ColorSliderNew, ColorHandle,
    ::testing::Values(HandleCase{"Minimum", 120, 0, 100, 0, 0},
                      HandleCase{"Maximum", 120, 0, 100, 100, 109},
                      HandleCase{"HalfRoundsUp", 120, 0, 100, 50, 55},
                      HandleCase{"OffsetRange", 120, -20, 20, 0, 55},
                      HandleCase{"EmptyRange", 120, 0, 0, 0, 0},
                      HandleCase{"SingleValueRange", 120, 7, 7, 7, 0},
                      HandleCase{"NoTrack", 10, 0, 100, 100, 0},
                      HandleCase{"NarrowerThanTheHandle", 4, 0, 100, 100, 0},
                      HandleCase{"OnePixelTrack", 11, 0, 100, 100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorSliderNew, ClicksUseItsOwnHandle)
{
    Fixture<ColorSliderNew> f;
    // h = 5: the track runs from 5 over a span of 109.
    EXPECT_EQ(f.slider->valueAtPoint(QPoint(5, 5)), 0);
    EXPECT_EQ(f.slider->valueAtPoint(QPoint(114, 5)), 100);
    // On the general slider with its handle of 20 the same x would give 51, so the result tells
    // which handle was used.
    sendMouse(f.slider.get(), QEvent::MouseButtonPress, QPoint(60, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.slider.get(), QEvent::MouseButtonRelease, QPoint(60, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.slider->value(), 50); // qRound(55 * 100 / 109)
    EXPECT_EQ(f.recorder.take(), (Log{"V(50)", "F(50)"}));
}

TEST(ColorSliderNew, HandleFollowsTheInterfaceScale)
{
    struct Case {
        double scale;
        // Truncation shows at 1.5, where 7.5 becomes 7 and not 8, and at 0.75, where 3.75 becomes
        // 3 and not 4.
        int half;
    };
    // 5 x scale, truncated.
    for (const Case c : {Case{1.0, 5}, Case{1.25, 6}, Case{1.5, 7}, Case{2.0, 10}, Case{0.75, 3}}) {
        SCOPED_TRACE(c.scale);
        StyleTest::AppStyleScope style;
        style->setScaleFactor(c.scale);
        // Created after the scale is set, since the slider takes its half length on construction
        // and keeps it.
        ColorSliderNew slider;
        EXPECT_EQ(slider.handleHalfLength(), c.half);
        // A style change takes the current scale again.
        style->setScaleFactor(1.0);
        QEvent change(QEvent::StyleChange);
        QApplication::sendEvent(&slider, &change);
        EXPECT_EQ(slider.handleHalfLength(), 5);
    }
}

// ---- screen profile ------------------------------------------------------------------

class ScreenProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry = DataStorage::cManagerCMM_Profile::Instance();
        ASSERT_NE(registry, nullptr);
        // The registry is shared by the whole process. The screen's profile is remembered here and
        // put back in TearDown(), so that a test that replaces it does not change the colours in
        // later ones.
        previous = registry->GetProfile(QStringLiteral("*SCREEN0"));
    }
    void TearDown() override
    {
        // Without an earlier profile there is nothing to put back.
        if (previous)
            registry->SetProfile(QStringLiteral("*SCREEN0"), previous);
    }

    DataStorage::cManagerCMM_Profile* registry = nullptr;
    CMM::cProfile::ptr_t previous;
};

TEST_F(ScreenProfile, ColoursOfTheWorkingSpaceStayOnAWorkingSpaceScreen)
{
    // Without a display the screen shows the working space: nothing to do.
    QWidget widget;
    // The premise of the test: if the screen had a profile of its own, the colours would rightly
    // change.
    ASSERT_EQ(registry->GetProfile(registry->ScreenProfileName(&widget)), registry->WorkingProfile(ColorSpace_RGB));
    std::vector<QColor> colors = {QColor(12, 200, 99), QColor(255, 0, 0, 128)};
    const std::vector<QColor> before = colors;
    GeneralSlider::convertColorsToScreen(&widget, colors.data(), int(colors.size()));
    EXPECT_EQ(colors, before);
    // No colours at all must be accepted, with a null pointer and a count of 0.
    GeneralSlider::convertColorsToScreen(&widget, nullptr, 0);
}

TEST_F(ScreenProfile, ConversionAgreesWithLcms)
{
    // A wide-gamut gamma-1.8 display and lcms2's conversion into it.
    const GuiTest::ScreenProfileScope screen;
    ASSERT_TRUE(screen.valid());

    std::vector<QColor> colors = {
        QColor(0, 0, 0),       QColor(255, 255, 255), QColor(128, 128, 128), QColor(255, 0, 0),
        QColor(0, 255, 0),     QColor(0, 0, 255),     QColor(255, 255, 0),   QColor(0, 255, 255),
        QColor(12, 200, 99),   QColor(250, 128, 3),   QColor(1, 2, 3),       QColor(90, 60, 200),
        QColor(200, 30, 30, 0), QColor(40, 180, 220, 128), QColor(17, 17, 240, 254),
    };
    // The conversion works in place, so the originals are kept for the comparison.
    std::vector<QColor> ours = colors;
    QWidget widget;
    GeneralSlider::convertColorsToScreen(&widget, ours.data(), int(ours.size()));

    int changed = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        SCOPED_TRACE(colors[i].name(QColor::HexArgb).toStdString());
        // rgb() drops the alpha value, so the reference is calculated from an opaque colour. Alpha
        // is compared on its own below, with 0, 128 and 254 among the cases.
        const QRgb expected = screen.expected(colors[i].rgb()); // converted opaque, like the slider does
        // One step of tolerance, because two ways of calculating the conversion may round
        // differently.
        EXPECT_NEAR(ours[i].red(), qRed(expected), 1);
        EXPECT_NEAR(ours[i].green(), qGreen(expected), 1);
        EXPECT_NEAR(ours[i].blue(), qBlue(expected), 1);
        // The gradient keeps its translucency.
        EXPECT_EQ(ours[i].alpha(), colors[i].alpha());
        // Adds 1 for each colour whose red, green or blue has changed.
        changed += ours[i].rgb() != colors[i].rgb();
    }
    // More than half of the 15 colours have to change. With a screen too close to the working
    // space, colours left as they were could pass within the tolerance.
    EXPECT_GT(changed, 8); // the profiles differ enough to show

    // setGradientColors converts, setGradientColorList does not.
    Fixture<> f;
    f.slider->setGradientColors(colors.data(), int(colors.size()));
    // Exact equality, since both results come from the same conversion for the same screen.
    EXPECT_EQ(f.slider->gradientColors(), ours);
    f.slider->setGradientColorList(colors);
    EXPECT_EQ(f.slider->gradientColors(), colors);
    // A null pointer with a negative count is treated as no colours: the list is emptied and the
    // groove becomes transparent.
    f.slider->setGradientColors(nullptr, -3);
    EXPECT_TRUE(f.slider->gradientColors().empty());
    EXPECT_EQ(f.slider->grooveBrush().color(), QColor(Qt::transparent));
}

} // namespace
