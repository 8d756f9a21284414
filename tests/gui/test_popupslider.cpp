/*
 * Drives popup sliders for whole and real values: a spin box whose arrow opens a slider in a
 * popup. Harness puts one in a window, and its helpers press the arrow, drag on the slider and
 * deliver the settle timer's ticks by hand, so that the signals can be compared in their exact
 * order. A drag announces its value after a rest or at the release, the release finalizes it, and
 * the end of the popup finalizes it again. Other tests examine the scale between slider positions
 * and values, linear or bent by a power curve. show() comes before openPopup().
 */
#include "gui/GeneralSlider.h"
#include "gui/GuiTestEvents.h"
#include "gui/PopupDialog.h"
#include "gui/PopupSlider.h"
#include "gui/SignalRecorder.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QDir>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimerEvent>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;
using GuiTest::SignalRecorder;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_popupslider_test"));

// The number of settle ticks without a change after which a drag announces its value. Tests send
// one fewer to show that nothing goes out yet.
constexpr int ticksToEmit = 8;

// The style option of a spin box as the spin box itself fills it.
struct OptionAccess : QAbstractSpinBox {
    using QAbstractSpinBox::initStyleOption;
};

// initStyleOption() is protected in Qt. The using declaration in OptionAccess makes a pointer to
// it available here, and that pointer can be applied to a plain QAbstractSpinBox. The point
// returned is in the spin box's own coordinates.
QPoint downArrowPoint(const QAbstractSpinBox& spin)
{
    QStyleOptionSpinBox option;
    (spin.*(&OptionAccess::initStyleOption))(&option);
    option.subControls = QStyle::SC_All;
    return spin.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, &spin).center();
}

// The x at which a click on the slider gives a position.
int xFor(const GUI::GeneralSlider& slider, int position)
{
    // Inverts valueAtPoint() by trying the columns from the left and taking the first that fits.
    // The slider needs a real width and no more positions than columns, as with 101 positions on
    // 180 pixels; otherwise a position can be without an x. That is reported without stopping the
    // test, because ASSERT macros cannot be used in a function that returns a value.
    for (int x = 0; x < slider.width(); ++x) {
        if (slider.valueAtPoint(QPoint(x, slider.height() / 2)) == position)
            return x;
    }
    ADD_FAILURE() << "no x for position " << position;
    return 0;
}

// A popup slider in a window, every signal recorded, with a second window
// that can take the activation away.
template <class W>
struct Harness {
    Harness()
    {
        window.setGeometry(100, 100, 300, 80);
        box = new W(&window);
        box->setGeometry(20, 20, 110, 26);
        other.setGeometry(500, 400, 100, 60);
        rec.watch(box, &W::valueChanged, "valueChanged");
        rec.watch(box, &W::finalizedValue, "finalizedValue");
        rec.watch(box, &W::beginPopup, "beginPopup");
        rec.watch(box, &W::endPopup, "endPopup");
    }

    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(GuiTest::waitForActivation(&window));
    }
    void activateOther()
    {
        other.show();
        other.raise();
        other.activateWindow();
        ASSERT_TRUE(GuiTest::waitForActivation(&other));
    }
    // A press on the spin box's popup arrow.
    void pressArrow()
    {
        // The first spinBox() gives the popup slider's own spin box part, the second the Qt spin
        // box inside it, which has to get the mouse events.
        auto* spin = box->spinBox()->spinBox();
        const QPoint at = downArrowPoint(*spin);
        sendMouse(spin, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(spin, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void openPopup()
    {
        pressArrow();
        ASSERT_TRUE(box->popup()->isVisible());
        ASSERT_TRUE(GuiTest::waitForActivation(box->popup()));
    }
    GUI::GeneralSlider& slider() { return *box->slider(); }
    void press(int position)
    {
        // Sent straight to the slider, so a drag also works while the popup is hidden, provided
        // the slider has been given a size.
        sendMouse(slider(), QEvent::MouseButtonPress, {xFor(slider(), position), 5}, Qt::LeftButton,
                  Qt::LeftButton);
    }
    void moveTo(int position)
    {
        // For a move the changed button is none while the left one counts as held. The held button
        // is what keeps the drag going; a move without it ends the drag.
        sendMouse(slider(), QEvent::MouseMove, {xFor(slider(), position), 5}, Qt::NoButton, Qt::LeftButton);
    }
    void release(int position)
    {
        sendMouse(slider(), QEvent::MouseButtonRelease, {xFor(slider(), position), 5}, Qt::LeftButton,
                  Qt::NoButton);
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // The timer id is read anew for each tick, because it does not stay the same over a
            // drag: it is 0 once the drag has ended. Sending the events instead of waiting keeps
            // the number of ticks exact.
            QTimerEvent e(box->settleTimerId());
            QApplication::sendEvent(box, &e);
        }
    }

    QWidget window;
    QWidget other;
    W* box = nullptr;
    SignalRecorder rec;
};

using IntHarness = Harness<GUI::PopupSlider>;
using RealHarness = Harness<GUI::PopupSliderDbl>;

TEST(PopupSlider, IsASpinBoxWithASliderInAPopup)
{
    IntHarness h;
    h.show();
    GUI::PopupSlider& box = *h.box;
    EXPECT_TRUE(box.spinBox()->popupArrow());
    EXPECT_EQ(box.focusProxy(), box.spinBox());
    EXPECT_EQ(box.focusPolicy(), Qt::WheelFocus);
    ASSERT_NE(box.popup(), nullptr);
    EXPECT_EQ(box.popup()->parentWidget(), &box);
    EXPECT_FALSE(box.popup()->isMovable());
    EXPECT_FALSE(box.popup()->isVisible());
    EXPECT_EQ(box.popup()->minimumWidth(), 200);
    EXPECT_EQ(box.popup()->maximumWidth(), 200);
    EXPECT_EQ(box.slider()->parentWidget(), box.popup());
    EXPECT_EQ(box.slider()->orientation(), Qt::Horizontal);
    ASSERT_NE(box.popup()->layout(), nullptr);
    EXPECT_EQ(box.popup()->layout()->contentsMargins(), QMargins(7, 5, 11, 9));
    EXPECT_EQ(box.popup()->layout()->spacing(), 0);
    // The range 0..100 from the start, one position per value.
    EXPECT_EQ(box.slider()->minimum(), 0);
    EXPECT_EQ(box.slider()->maximum(), 100);
    EXPECT_EQ(box.minimum(), 0);
    EXPECT_EQ(box.maximum(), 100);
    EXPECT_EQ(box.scale()->positions, 101);
    EXPECT_EQ(box.scale()->span, 100);
    // The spin box fills the widget.
    EXPECT_EQ(box.spinBox()->geometry(), QRect(0, 0, 110, 26));
    EXPECT_EQ(box.sizeHint(), box.spinBox()->sizeHint());
}

TEST(PopupSlider, LinearRangeIsOnePositionPerValue)
{
    IntHarness h;
    h.box->setRange(1, 200);
    EXPECT_EQ(h.slider().maximum(), 199);
    h.box->setValue(50);
    // Position 0 stands for the minimum 1, so the value 50 lies at 49. A value set from the
    // program moves the slider without a signal.
    EXPECT_EQ(h.slider().value(), 49);
    EXPECT_EQ(h.box->value(), 50);
    EXPECT_TRUE(h.rec.take().isEmpty());

    // A slider change made while no drag is under way: the value, then the
    // final value.
    h.slider().setValue(99);
    EXPECT_EQ(h.box->value(), 100);
    EXPECT_EQ(h.rec.take(), (QStringList{"valueChanged(100)", "finalizedValue(100)"}));

    // Each position must survive the way to its value and back; otherwise the slider would jump
    // when its own value is handed back to it.
    for (int s = 0; s <= 199; ++s)
        ASSERT_EQ(h.box->scale()->valueToSlider(h.box->scale()->sliderToValue(s)), s) << s;
    // Values outside are clamped by the spin box.
    h.box->setValue(500);
    EXPECT_EQ(h.box->value(), 200);
    EXPECT_EQ(h.slider().value(), 199);
}

struct PowerCase {
    int min, max, mid;
    int sliderMax;
    std::vector<std::pair<int, int>> positionToValue;
};

TEST(PopupSlider, PowerRangePutsTheMiddleAtTheCentre)
{
    // Up to the middle there is one position per value, and the middle lies at half the track, so
    // the track is twice that distance: 2 x (20 - 1) = 38 or 2 x 100 = 200. Above the middle a
    // power curve takes over: position 150 of 200 gives 1000 x 0.75^5 = 237.3, cut to 237.
    const PowerCase cases[] = {
        {1, 500, 20, 38, {{0, 1}, {19, 20}, {38, 500}}},
        {0, 1000, 100, 200, {{0, 0}, {50, 50}, {100, 100}, {150, 237}, {200, 1000}}},
        {0, 100, 40, 80, {{0, 0}, {40, 40}, {80, 100}}},
        {-50, 50, -40, 20, {{0, -50}, {10, -40}, {20, 50}}},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " mid " << c.mid);
        IntHarness h;
        h.box->setNonLinearRange(c.min, c.max, c.mid);
        ASSERT_NE(dynamic_cast<const GUI::PopupSlider::NonLinearDbl*>(h.box->scale()), nullptr);
        EXPECT_EQ(h.slider().minimum(), 0);
        EXPECT_EQ(h.slider().maximum(), c.sliderMax);
        int min = 0, max = 0, mid = 0;
        h.box->range(min, max, mid);
        EXPECT_EQ(QList<int>({min, max, mid}), QList<int>({c.min, c.max, c.mid}));
        for (auto [s, v] : c.positionToValue)
            EXPECT_EQ(h.box->scale()->sliderToValue(s), v) << "position " << s;
        EXPECT_EQ(h.box->scale()->valueToSlider(c.mid), c.sliderMax / 2);
        // The whole track runs up from the minimum to the maximum, and every
        // value finds a position on it that runs up as well.
        int previous = INT_MIN;
        // This guards the joint of the two halves. For 0..1000 with the middle 100, the bare curve
        // gives about 33 at position 101 of 200 (1000 x 0.505^5), less than the 100 already
        // reached, so the values there must not follow the curve until it has passed the middle.
        for (int s = 0; s <= c.sliderMax; ++s) {
            const int v = h.box->scale()->sliderToValue(s);
            ASSERT_GE(v, previous) << s;
            previous = v;
        }
        int previousPosition = 0;
        for (int v = c.min; v <= c.max; ++v) {
            const int s = h.box->scale()->valueToSlider(v);
            ASSERT_GE(s, previousPosition) << v;
            ASSERT_LE(s, c.sliderMax) << v;
            previousPosition = s;
        }
        EXPECT_EQ(h.box->scale()->valueToSlider(c.max), c.sliderMax);
    }
}

TEST(PopupSlider, PowerExponentIsTheSmallerOfTheTwoRules)
{
    // (1, 500, 20): e = 19/499; 2e = 0.0762 wins over ln 0.5 / ln e = 0.2122.
    // (0, 100, 40): e = 0.4; ln 0.5 / ln 0.4 = 0.7565 wins over 0.8.
    const struct {
        int min, max, mid;
        double exponent;
    } cases[] = {{1, 500, 20, 0.0762}, {0, 100, 40, 0.7565}, {0, 1000, 100, 0.2}};
    // The logarithm rule gives the exponent whose curve meets the middle at half the track: 0.5^(1
    // / 0.7565) is 0.4. For a low middle the doubled fraction is smaller: 100 in 0..1000 gives 2 x
    // 0.1 = 0.2 against 0.301.
    for (const auto& c : cases) {
        IntHarness h;
        h.box->setNonLinearRange(c.min, c.max, c.mid);
        const auto* scale = dynamic_cast<const GUI::PopupSlider::NonLinearDbl*>(h.box->scale());
        ASSERT_NE(scale, nullptr);
        EXPECT_NEAR(scale->exponent, c.exponent, 5e-5) << c.mid;
        EXPECT_EQ(scale->middle, c.mid);
    }
}

TEST(PopupSlider, MiddleAtTheMinimumOrAboveTheCentreIsLinear)
{
    const struct {
        int min, max, mid;
    } cases[] = {{0, 100, 60}, {10, 100, 10}, {0, 100, 50}, {0, 100, -5}, {5, 5, 5}, {0, 101, 50}};
    // The last case is the closest one: 50 is below the exact centre 50.5 of 0..101, but 101 / 2
    // is 50 in whole numbers, and a middle there still gives a linear scale.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " mid " << c.mid);
        IntHarness h;
        h.box->setNonLinearRange(c.min, c.max, c.mid);
        EXPECT_EQ(dynamic_cast<const GUI::PopupSlider::NonLinearDbl*>(h.box->scale()), nullptr);
        EXPECT_EQ(h.slider().maximum(), c.max - c.min);
        int min = 0, max = 0, mid = 0;
        h.box->range(min, max, mid);
        // A linear scale does not keep the middle it was given. range() reports the minimum in its
        // place, so a middle of 60 in 0..100 comes back as 0.
        EXPECT_EQ(QList<int>({min, max, mid}), QList<int>({c.min, c.max, c.min}));
    }
}

TEST(PopupSlider, SingleValueAndHugeRanges)
{
    IntHarness h;
    h.box->setRange(7, 7);
    EXPECT_EQ(h.slider().maximum(), 0);
    // With a single value the slider has just the position 0 and the span is 0. Positions past the
    // end must still give 7 rather than lead to a division by that span.
    for (int s : {0, 1, 50})
        EXPECT_EQ(h.box->scale()->sliderToValue(s), 7);
    EXPECT_EQ(h.box->scale()->valueToSlider(7), 0);
    EXPECT_EQ(h.box->value(), 7);

    // A maximum below the minimum collapses to the minimum.
    h.box->setRange(10, 3);
    EXPECT_EQ(h.box->minimum(), 10);
    EXPECT_EQ(h.box->maximum(), 10);

    // A range wider than an int: the ends map to the ends, the middle to the
    // middle, nothing overflows.
    h.box->setRange(-2000000000, 2000000000);
    // The span of 4000000000 does not fit an int, so the slider cannot have one position per
    // value. Their exact number is left open here; the ends and the centre must still be met
    // exactly.
    const int last = h.slider().maximum();
    EXPECT_GT(last, 1000);
    EXPECT_EQ(h.box->scale()->sliderToValue(0), -2000000000);
    EXPECT_EQ(h.box->scale()->sliderToValue(last), 2000000000);
    EXPECT_EQ(h.box->scale()->valueToSlider(2000000000), last);
    EXPECT_EQ(h.box->scale()->valueToSlider(-2000000000), 0);
    EXPECT_EQ(h.box->scale()->valueToSlider(0), last / 2);
    h.box->setNonLinearRange(INT_MIN, INT_MAX, 0);
    EXPECT_EQ(h.box->scale()->sliderToValue(0), INT_MIN);
    EXPECT_EQ(h.box->scale()->sliderToValue(h.slider().maximum()), INT_MAX);
    // Positions beyond the slider's ends stand for its ends.
    h.box->setRange(INT_MIN, INT_MAX);
    EXPECT_EQ(h.box->scale()->sliderToValue(INT_MAX), INT_MAX);
    EXPECT_EQ(h.box->scale()->sliderToValue(INT_MIN), INT_MIN);
}

TEST(PopupSlider, DragSettlesThenTheReleaseAndTheClosingFinalize)
{
    IntHarness h;
    h.show();
    h.box->setValue(10);
    h.openPopup();
    EXPECT_EQ(h.rec.take(), QStringList{"beginPopup()"});
    EXPECT_EQ(h.slider().value(), 10);

    // While the pointer moves nothing goes out; a rest of eight ticks
    // announces the value reached.
    h.press(30);
    h.moveTo(40);
    h.moveTo(45);
    h.tick(ticksToEmit - 1);
    EXPECT_TRUE(h.rec.take().isEmpty());
    h.tick();
    EXPECT_EQ(h.rec.take(), QStringList{"valueChanged(45)"});
    // Resting longer on the same value says nothing more.
    h.tick(ticksToEmit);
    EXPECT_TRUE(h.rec.take().isEmpty());

    // A move cut short by the release: the pending value, then the final one.
    h.moveTo(60);
    h.tick(ticksToEmit - 1);
    h.release(60);
    EXPECT_EQ(h.rec.take(), (QStringList{"valueChanged(60)", "finalizedValue(60)"}));
    // An id of 0 means that no settle timer is running, so nothing more can be announced from this
    // drag.
    EXPECT_EQ(h.box->settleTimerId(), 0);
    EXPECT_EQ(h.box->value(), 60);

    // Turning to another window accepts the popup; the value is final again.
    h.activateOther();
    // The same 60 is finalized a second time: the end of the popup does so even when the release
    // already has.
    EXPECT_EQ(h.rec.take(), (QStringList{"endPopup(true)", "finalizedValue(60)"}));
    EXPECT_FALSE(h.box->popup()->isVisible());
}

TEST(PopupSlider, ReleaseOnARestedValueOnlyFinalizes)
{
    IntHarness h;
    h.show();
    h.openPopup();
    h.rec.take();
    h.press(20);
    h.tick(ticksToEmit);
    EXPECT_EQ(h.rec.take(), QStringList{"valueChanged(20)"});
    h.release(20);
    EXPECT_EQ(h.rec.take(), QStringList{"finalizedValue(20)"});
}

TEST(PopupSlider, EscapeEndsThePopupWithTheValueReached)
{
    IntHarness h;
    h.show();
    h.box->setValue(5);
    h.openPopup();
    h.press(70);
    h.release(70);
    EXPECT_EQ(h.rec.take(), (QStringList{"beginPopup()", "valueChanged(70)", "finalizedValue(70)"}));
    QTest::keyClick(&h.slider(), Qt::Key_Escape);
    EXPECT_EQ(h.rec.take(), (QStringList{"endPopup(false)", "finalizedValue(70)"}));
    // Escape does not bring back the 5 from before the popup. The false in endPopup is the one
    // difference from an accepted end.
    EXPECT_EQ(h.box->value(), 70);
    EXPECT_FALSE(h.box->popup()->isVisible());
}

TEST(PopupSlider, ArrowPressedWhileOpenClosesThePopup)
{
    IntHarness h;
    h.show();
    h.box->setValue(33);
    h.openPopup();
    h.rec.take();
    h.pressArrow();
    // The record has no second beginPopup(): the press on the arrow closes the popup and does not
    // open it again at once.
    EXPECT_EQ(h.rec.take(), (QStringList{"endPopup(true)", "finalizedValue(33)"}));
    EXPECT_FALSE(h.box->popup()->isVisible());
}

TEST(PopupSlider, ArrowPressThatFirstTookTheActivationKeepsThePopupClosed)
{
    IntHarness h;
    h.show();
    h.box->setValue(33);
    h.openPopup();
    h.rec.take();
    // The window system gives the activation to the spin box's window before
    // it delivers the press on the arrow.
    h.window.activateWindow();
    ASSERT_TRUE(GuiTest::waitForActivation(&h.window));
    h.pressArrow();
    // The popup ended when the window became active, before the press arrived. The same click must
    // not open it again, so beginPopup() is missing here. The pause of 250 ms that follows makes
    // the next press count as a new one.
    EXPECT_EQ(h.rec.take(), (QStringList{"endPopup(true)", "finalizedValue(33)"}));
    EXPECT_FALSE(h.box->popup()->isVisible());
    // A later press opens it again.
    QTest::qWait(250);
    h.pressArrow();
    EXPECT_EQ(h.rec.take(), QStringList{"beginPopup()"});
    EXPECT_TRUE(h.box->popup()->isVisible());
}

TEST(PopupSlider, KeyStepOnTheSliderAnnouncesTheValueBeforeTheFinalOne)
{
    IntHarness h;
    h.show();
    h.box->setValue(40);
    h.openPopup();
    h.rec.take();
    QTest::keyClick(&h.slider(), Qt::Key_Right);
    // Outside a drag there is no settling: the key step is announced and finalized at once,
    // without a tick.
    EXPECT_EQ(h.rec.take(), (QStringList{"valueChanged(41)", "finalizedValue(41)"}));
    EXPECT_EQ(h.box->value(), 41);
}

TEST(PopupSlider, LostReleaseEndsTheDrag)
{
    IntHarness h;
    h.show();
    h.openPopup();
    h.rec.take();
    h.press(25);
    h.moveTo(35);
    // The release went elsewhere: the next move comes without a button.
    sendMouse(h.slider(), QEvent::MouseMove, {xFor(h.slider(), 35), 5}, Qt::NoButton, Qt::NoButton);
    // No tick had announced 35 yet, so the end of the drag sends it before the final value, just
    // as an ordinary release does.
    EXPECT_EQ(h.rec.take(), (QStringList{"valueChanged(35)", "finalizedValue(35)"}));
    EXPECT_FALSE(h.slider().isDragging());
    EXPECT_EQ(h.box->settleTimerId(), 0);
}

TEST(PopupSlider, SpinBoxEditsMoveTheSlider)
{
    IntHarness h;
    h.box->setRange(1, 200);
    h.box->setValue(50);
    // Changed while the spin box has no focus: forwarded at once.
    h.box->spinBox()->spinBox()->setValue(120);
    EXPECT_EQ(h.rec.take(), QStringList{"valueChanged(120)"});
    EXPECT_EQ(h.slider().value(), 119);
    h.show();

    // Typed and confirmed.
    h.box->setFocus(Qt::OtherFocusReason);
    h.box->spinBox()->spinBox()->selectAll();
    QTest::keyClicks(h.box->spinBox()->spinBox(), QStringLiteral("77"));
    QTest::keyClick(h.box->spinBox()->spinBox(), Qt::Key_Return);
    // While the spin box has the focus, typing is held back until Return: the interim value 7
    // after the first digit does not appear in the record.
    EXPECT_EQ(h.rec.take(), (QStringList{"valueChanged(77)", "finalizedValue(77)"}));
    EXPECT_EQ(h.slider().value(), 76);
}

TEST(PopupSlider, BlockedSignalsRecordWithoutAnnouncing)
{
    IntHarness h;
    // The popup is not shown in this test, so no layout gives the slider its size, and xFor()
    // needs a known width to find positions.
    h.slider().resize(180, 20);
    h.box->blockSignals(true);
    h.slider().setValue(20);
    EXPECT_EQ(h.box->value(), 20);
    h.box->blockSignals(false);
    EXPECT_TRUE(h.rec.take().isEmpty());
    // The value counts as announced: a rest on it says nothing; the release
    // only finalizes.
    h.press(20);
    h.tick(ticksToEmit);
    h.release(20);
    EXPECT_EQ(h.rec.take(), QStringList{"finalizedValue(20)"});
}

TEST(PopupSlider, OpensBelowTheSpinBoxAndStaysOnTheScreen)
{
    const struct {
        const char* name;
        QPoint windowPos;
    } cases[] = {{"room around", {100, 100}}, {"right edge", {700, 100}}, {"bottom edge", {100, 560}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntHarness h;
        h.window.move(c.windowPos);
        h.show();
        // The window must have arrived before the corner is computed from it, or the popup would
        // be compared with an outdated place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.window.pos() == c.windowPos; }, 2000));
        const QPoint br = h.box->mapToGlobal(QPoint(h.box->width() - 1, h.box->height() - 1));
        h.openPopup();
        const QRect popup = h.box->popup()->frameGeometry();
        EXPECT_EQ(popup.width(), 200);
        // With br.x() at 229, for example, the popup starts at 229 - 200 + 2 = 31 and its last
        // column is 31 + 199 = 230. The formula is checked for this case alone, because near the
        // right or bottom edge the screen margins move the popup away from it.
        if (std::string(c.name) == "room around") {
            // Right edge one pixel right of the spin box's, top just below.
            EXPECT_EQ(popup.topLeft(), QPoint(br.x() - 200 + 2, br.y() + 1));
        }
        EXPECT_LE(popup.right(), 797);
        EXPECT_LE(popup.bottom(), 597);
        EXPECT_GE(popup.left(), 2);
        EXPECT_GE(popup.top(), 2);
        EXPECT_EQ(h.box->popup()->focusWidget(), h.box->slider());
    }
}

TEST(PopupSlider, SettleTicksOfOneKindWaitForEachOther)
{
    IntHarness a;
    IntHarness b;
    RealHarness c;
    for (auto* s : {&a.slider(), &b.slider()})
        s->resize(180, 20);
    c.slider().resize(180, 20);
    a.press(10);
    a.moveTo(12);
    b.press(30);
    b.moveTo(33);
    c.box->setRange(0, 1);
    c.press(40);
    c.moveTo(44);
    a.rec.take();
    b.rec.take();
    c.rec.take();

    // While A announces from its timer, B's ticks hold back; a real-valued
    // popup slider counts apart.
    QObject::connect(a.box, &GUI::PopupSlider::valueChanged, [&](int) {
        // This runs inside A's eighth tick, while A is still announcing. B gets its full eight
        // ticks and must stay silent, whereas C, being of the other type, announces position 44 of
        // 0..1 as 0.44.
        b.tick(ticksToEmit);
        c.tick(ticksToEmit);
    });
    a.tick(ticksToEmit);
    EXPECT_EQ(a.rec.take(), QStringList{"valueChanged(12)"});
    EXPECT_TRUE(b.rec.take().isEmpty());
    EXPECT_EQ(c.rec.take(), QStringList{"valueChanged(0.44)"});
    // Afterwards B's own rest goes out.
    b.tick(ticksToEmit);
    EXPECT_EQ(b.rec.take(), QStringList{"valueChanged(33)"});
}

TEST(PopupSlider, PropertiesReachTheSpinBox)
{
    IntHarness h;
    GUI::PopupSlider& box = *h.box;
    box.setProperty("suffix", " px");
    box.setProperty("prefix", "~");
    box.setProperty("singleStep", 5);
    box.setProperty("alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignRight)));
    box.setProperty("value", 42);
    EXPECT_EQ(box.spinBox()->spinBox()->text(), QStringLiteral("~42 px"));
    EXPECT_EQ(box.property("cleanText").toString(), QStringLiteral("42"));
    EXPECT_EQ(box.spinBox()->singleStep(), 5);
    // The step can be passed on unchanged because one slider position is one value here; the
    // real-valued slider does not do this.
    EXPECT_EQ(box.slider()->singleStep(), 5);
    EXPECT_EQ(box.spinBox()->alignment(), Qt::Alignment(Qt::AlignRight));
    EXPECT_EQ(box.slider()->value(), 42);
    EXPECT_TRUE(h.rec.take().isEmpty());

    // The bounds alone change only the spin box.
    box.setProperty("maximum", 50);
    box.setProperty("minimum", 10);
    EXPECT_EQ(box.property("maximum").toInt(), 50);
    EXPECT_EQ(box.property("minimum").toInt(), 10);
    // Slider and scale stay at 0..100 while the spin box is limited to 10..50. To change them
    // together, use setRange().
    EXPECT_EQ(box.slider()->maximum(), 100);
    EXPECT_EQ(box.scale()->span, 100);
}

TEST(PopupSlider, DestroyedWhileOpenSaysNothing)
{
    IntHarness h;
    h.show();
    h.openPopup();
    h.rec.take();
    h.press(30);
    // Deleting the box takes it out of the window's children, so the window does not delete it
    // again; h.box dangles from here on and must not be used. The popup is open and a drag is
    // under way, so the wait gives leftover timers or posted events the chance to show up.
    delete h.box;
    QTest::qWait(50);
    EXPECT_TRUE(h.rec.take().isEmpty());
}

TEST(PopupSlider, OpenPopupInTheProgramStyle)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
    IntHarness h;
    h.show();
    h.box->setValue(75);
    h.openPopup();
    // 60 pixels taller than the window, to leave room for the popup below it. The magenta fill
    // shows in the saved picture where nothing was painted.
    QImage image(h.window.width(), h.window.height() + 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    {
        // The painter has a block of its own, so that it has finished with the image before the
        // image is saved.
        QPainter painter(&image);
        h.window.render(&painter);
        const QPoint popupAt = h.window.mapFromGlobal(h.box->popup()->pos());
        h.box->popup()->render(&painter, popupAt);
    }
    if (const QByteArray dir = qgetenv("ILVEX_TEST_IMAGES"); !dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath("popupslider.png"));
    // The popup's panel is opaque behind the slider.
    const QImage popup = h.box->popup()->grab().toImage();
    EXPECT_EQ(qAlpha(popup.pixel(popup.width() / 4, 2)), 255);
    EXPECT_EQ(qAlpha(popup.pixel(popup.width() / 4, popup.height() / 2)), 255);
}

// --- real values ---

TEST(PopupSliderDbl, LinearRangeHasOnePositionPerStepOfTheLastDecimal)
{
    RealHarness h;
    EXPECT_EQ(h.box->decimals(), 2);
    h.box->setRange(0.0, 1.5);
    EXPECT_EQ(h.slider().maximum(), 150);
    h.slider().setValue(75);
    EXPECT_DOUBLE_EQ(h.box->value(), 0.75);
    EXPECT_EQ(h.rec.take(), (QStringList{"valueChanged(0.75)", "finalizedValue(0.75)"}));
    h.box->setValue(1.23);
    EXPECT_EQ(h.slider().value(), 123);
    EXPECT_TRUE(h.rec.take().isEmpty());

    // The slider follows a change of decimals.
    h.box->setDecimals(1);
    // With one decimal the step is 0.1, so 1.5 needs 15 steps, and 1.23 becomes 1.2 at position
    // 12.
    EXPECT_EQ(h.slider().maximum(), 15);
    EXPECT_DOUBLE_EQ(h.box->value(), 1.2);
    EXPECT_EQ(h.slider().value(), 12);
    // Unrounded positions between the steps.
    h.box->setRange(0.0, 1.0);
    h.box->setDecimals(3);
    EXPECT_EQ(h.slider().maximum(), 1000);
    EXPECT_DOUBLE_EQ(h.box->scale()->sliderToValue(333), 0.333);
    // Values go to the nearest position and are not cut: 0.3334 x 1000 = 333.4 gives 333, 333.6
    // gives 334.
    EXPECT_EQ(h.box->scale()->valueToSlider(0.3334), 333);
    EXPECT_EQ(h.box->scale()->valueToSlider(0.3336), 334);
}

TEST(PopupSliderDbl, PowerRangeMatchesTheIntegerCurveWithoutTruncation)
{
    RealHarness h;
    h.box->setDecimals(0);
    h.box->setNonLinearRange(0.0, 1000.0, 100.0);
    EXPECT_EQ(h.slider().maximum(), 200);
    const auto* scale = dynamic_cast<const GUI::PopupSliderDbl::NonLinearDbl*>(h.box->scale());
    ASSERT_NE(scale, nullptr);
    EXPECT_NEAR(scale->exponent, 0.2, 1e-12);
    // 1000 x 0.75^5 = 237.3046875 exactly.
    EXPECT_DOUBLE_EQ(scale->sliderToValue(150), 237.3046875);
    EXPECT_DOUBLE_EQ(scale->sliderToValue(100), 100.0);
    EXPECT_DOUBLE_EQ(scale->sliderToValue(200), 1000.0);
    EXPECT_EQ(scale->valueToSlider(100.0), 100);
    // The spin box shows whole numbers; the announced value is what it shows.
    h.slider().setValue(150);
    EXPECT_EQ(h.rec.take(), (QStringList{"valueChanged(237)", "finalizedValue(237)"}));
    double min = 0, max = 0, mid = 0;
    h.box->range(min, max, mid);
    EXPECT_EQ(QList<double>({min, max, mid}), QList<double>({0.0, 1000.0, 100.0}));

    // The middle at the centre or above: linear.
    h.box->setNonLinearRange(0.0, 10.0, 5.0);
    EXPECT_EQ(dynamic_cast<const GUI::PopupSliderDbl::NonLinearDbl*>(h.box->scale()), nullptr);
}

TEST(PopupSliderDbl, NonFiniteAndHugeBoundsStayUsable)
{
    RealHarness h;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The calls with NaN and infinite bounds are not checked one by one. They must return and
    // leave the object able to take the ranges that follow.
    h.box->setNonLinearRange(0.0, nan, 5.0);
    h.box->setNonLinearRange(nan, 10.0, 5.0);
    h.box->setRange(0.0, inf);
    h.box->setRange(-inf, inf);
    EXPECT_GT(h.slider().maximum(), 1000);
    h.box->setRange(0.0, 1e12);
    // Steps of 0.01 up to 1e12 would need 1e14 positions, far more than an int holds. The slider
    // gets fewer, and its last position must still give the maximum.
    EXPECT_GT(h.slider().maximum(), 1000);
    EXPECT_DOUBLE_EQ(h.box->scale()->sliderToValue(h.slider().maximum()), 1e12);
    EXPECT_EQ(h.box->scale()->valueToSlider(1e12), h.slider().maximum());
    // NaN has no place on the track, so it is given the first position.
    EXPECT_EQ(h.box->scale()->valueToSlider(nan), 0);
}

TEST(PopupSliderDbl, DragAndPopupSignals)
{
    RealHarness h;
    h.show();
    h.box->setRange(0.0, 1.0);
    h.box->setValue(0.2);
    h.openPopup();
    h.press(30);
    h.moveTo(55);
    h.tick(ticksToEmit);
    h.release(55);
    QTest::keyClick(&h.slider(), Qt::Key_Escape);
    // The ticks announce 0.55, so the release adds just the final value, and Escape repeats that
    // after endPopup(false).
    EXPECT_EQ(h.rec.take(), (QStringList{"beginPopup()", "valueChanged(0.55)", "finalizedValue(0.55)",
                                         "endPopup(false)", "finalizedValue(0.55)"}));
    // The step property changes only the spin box.
    h.box->setProperty("singleStep", 0.05);
    EXPECT_DOUBLE_EQ(h.box->spinBox()->singleStep(), 0.05);
    EXPECT_EQ(h.slider().singleStep(), 1);
}

} // namespace
