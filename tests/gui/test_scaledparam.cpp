#include "gui/GeneralSlider.h"
#include "gui/GuiTestEvents.h"
#include "gui/IlvexSpinBox.h"
#include "gui/Param.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using namespace Ilvex;
using GUI::GeneralSlider;
using GUI::NonLinear;
using GUI::NonLinearDbl;
using GUI::Param;
using GUI::ParamDbl;
using GuiTest::sendMouse;

// Readable QStrings in failure messages.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_scaledparam_test"));

// The settle timer: a held-back value goes out on the eighth 32 ms tick.
constexpr int tickMs = 32;
constexpr int ticksToEmit = 8;

// Records a row's signals as "signal(value)" strings, in order.
class Recorder {
public:
    template <class Row>
    explicit Recorder(Row& row)
    {
        using T = decltype(row.value());
        QObject::connect(&row, &Row::valueChanged, &context_,
                         [this](T v) { log << QStringLiteral("valueChanged(%1)").arg(v); });
        QObject::connect(&row, &Row::finalizedValue, &context_,
                         [this](T v) { log << QStringLiteral("finalizedValue(%1)").arg(v); });
    }
    QStringList take()
    {
        QStringList out;
        out.swap(log);
        return out;
    }
    QStringList log;

private:
    QObject context_;
};

QString changed(double v)
{
    return QStringLiteral("valueChanged(%1)").arg(v);
}

QString finalized(double v)
{
    return QStringLiteral("finalizedValue(%1)").arg(v);
}

// One settle-timer tick, as the timer would deliver it.
template <class Row>
void tick(Row& row, int n = 1)
{
    for (int i = 0; i < n; ++i) {
        ASSERT_NE(row.settleTimerId(), 0) << "no settle timer runs";
        QTimerEvent e(row.settleTimerId());
        QApplication::sendEvent(&row, &e);
    }
}

// A point on the slider's centre line at x.
QPoint at(const GeneralSlider& slider, int x)
{
    return {x, slider.height() / 2};
}

void press(GeneralSlider& slider, int x)
{
    sendMouse(slider, QEvent::MouseButtonPress, at(slider, x), Qt::LeftButton, Qt::LeftButton);
}

void dragTo(GeneralSlider& slider, int x)
{
    sendMouse(slider, QEvent::MouseMove, at(slider, x), Qt::NoButton, Qt::LeftButton);
}

void release(GeneralSlider& slider, int x)
{
    sendMouse(slider, QEvent::MouseButtonRelease, at(slider, x), Qt::LeftButton, Qt::NoButton);
}

// Keeps the pointer away from every slider, so that slider changes do not
// hand the spin box the focus.
void pointerAway()
{
    QCursor::setPos(-5000, -5000);
}

class ScaledParamTest : public ::testing::Test {
protected:
    void SetUp() override { pointerAway(); }
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
};

// A row shown in a window of its own, wide enough for a fine slider.
template <class Row>
struct Shown {
    Shown()
    {
        window.resize(320, 80);
        auto* layout = new QVBoxLayout(&window);
        row = new Row(&window);
        layout->addWidget(row);
        other = new QLineEdit(&window);
        layout->addWidget(other);
        window.show();
    }
    bool activate() { return QTest::qWaitForWindowActive(&window); }
    GeneralSlider& slider() const { return *row->slider(); }

    QWidget window;
    Row* row = nullptr;
    QLineEdit* other = nullptr; // takes the focus away
};

// ---------------------------------------------------------------- scales

struct IntScaleCase {
    const char* name;
    int min, max, middle; // middle < min: a linear range
    int sliderMax;
    std::vector<std::pair<int, int>> positionToValue;
};

class IntScaleTable : public ScaledParamTest, public ::testing::WithParamInterface<IntScaleCase> {};

// Positions set on the slider (as keys or a click would) reach the spin
// box, and the value set from code puts the slider back on the position.
TEST_P(IntScaleTable, PositionsGiveValuesAndBack)
{
    const IntScaleCase& c = GetParam();
    Param row;
    if (c.middle < c.min)
        row.setRange(c.min, c.max);
    else
        row.setNonLinearRange(c.min, c.max, c.middle);
    EXPECT_EQ(row.slider()->minimum(), 0);
    EXPECT_EQ(row.slider()->maximum(), c.sliderMax);
    EXPECT_EQ(row.minimum(), c.min);
    EXPECT_EQ(row.maximum(), c.max);
    for (const auto& [position, value] : c.positionToValue) {
        row.slider()->setValue(position);
        EXPECT_EQ(row.value(), value) << "position " << position;
        row.setValue(0 == position ? c.max : c.min); // move away first
        row.setValue(value);
        EXPECT_EQ(row.slider()->value(), position) << "value " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IntScaleTable,
    ::testing::Values(IntScaleCase{"linear", 0, 100, -1, 100, {{37, 37}, {0, 0}, {100, 100}}},
                      IntScaleCase{"linearOffset", -50, 50, -51, 100, {{0, -50}, {50, 0}, {100, 50}}},
                      // e = 0.1, p = min(0.2, 0.30103): the straight part up to
                      // the centre, the power curve above.
                      IntScaleCase{"power", 0, 1000, 100, 200, {{100, 100}, {50, 50}, {150, 237}, {200, 1000}}},
                      // p = -ln 2 / ln 0.4: the centre gives the middle.
                      IntScaleCase{"powerCentre", 0, 100, 40, 80, {{40, 40}, {0, 0}, {80, 100}}},
                      // A middle above the centre of the range: linear over
                      // twice the middle's distance.
                      IntScaleCase{"powerLinear", 0, 100, 70, 140, {{70, 50}, {140, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScaledParamTest, ExponentsOfThePowerScale)
{
    struct Case {
        int min, max, middle;
        double exponent;
    };
    const Case cases[] = {
        {0, 1000, 100, 0.2},
        {0, 100, 40, -std::log(2.0) / std::log(0.4)},
        {0, 100, 50, 1.0},
        {0, 100, 90, 1.0},
        {10, 20, 10, 1.0}, // middle at the minimum
    };
    for (const Case& c : cases) {
        Param row;
        row.setNonLinearRange(c.min, c.max, c.middle);
        const auto* scale = dynamic_cast<const NonLinear*>(&row.scale());
        ASSERT_NE(scale, nullptr);
        EXPECT_NEAR(scale->exponent(), c.exponent, 1e-12) << c.min << ".." << c.max << " mid " << c.middle;
    }
    Param row;
    row.setNonLinearRange(0, 100, 40);
    EXPECT_NEAR(dynamic_cast<const NonLinear&>(row.scale()).exponent(), 0.7565, 5e-5);
}

// The straight part and the power curve meet without a jump: every position
// survives the trip to a value and back, and values grow with positions.
TEST_F(ScaledParamTest, PowerScaleIsMonotoneAndInvertible)
{
    struct Case {
        int min, max, middle;
    };
    // Middles well below the centre, where the straight part has one value
    // per position and the curve above it at least one.
    for (const Case& c : {Case{0, 1000, 100}, Case{-20, 5000, 0}, Case{0, 255, 20}}) {
        Param row;
        row.setNonLinearRange(c.min, c.max, c.middle);
        const auto& scale = row.scale();
        int previous = c.min - 1;
        for (int s = 0; s <= row.slider()->maximum(); ++s) {
            const int v = scale.sliderToValue(s);
            EXPECT_GT(v, previous) << "position " << s;
            EXPECT_EQ(scale.valueToSlider(v), s) << "position " << s << " value " << v;
            previous = v;
        }
        EXPECT_EQ(previous, c.max);
    }
}

TEST_F(ScaledParamTest, MiddleAtTheMinimumKeepsAUsableLinearSlider)
{
    Param row;
    row.setNonLinearRange(10, 20, 10);
    EXPECT_EQ(row.slider()->maximum(), 10);
    row.slider()->setValue(4);
    EXPECT_EQ(row.value(), 14);
    // Below the minimum as well.
    row.setNonLinearRange(10, 20, 3);
    row.slider()->setValue(7);
    EXPECT_EQ(row.value(), 17);
}

TEST_F(ScaledParamTest, SetMinimumOrMaximumAfterAPowerRangeIsLinear)
{
    Param row;
    row.setNonLinearRange(0, 1000, 100);
    row.setMinimum(10);
    EXPECT_EQ(dynamic_cast<const NonLinear*>(&row.scale()), nullptr);
    EXPECT_EQ(row.slider()->maximum(), 990);
    row.setNonLinearRange(0, 1000, 100);
    row.setMaximum(500);
    EXPECT_EQ(dynamic_cast<const NonLinear*>(&row.scale()), nullptr);
    EXPECT_EQ(row.slider()->maximum(), 500);
}

struct DblScaleCase {
    const char* name;
    int decimals;
    double min, max, middle; // middle < min: a linear range
    int sliderMax;
    std::vector<std::pair<int, double>> positionToValue;
};

class DblScaleTable : public ScaledParamTest, public ::testing::WithParamInterface<DblScaleCase> {};

TEST_P(DblScaleTable, PositionsGiveValuesAndBack)
{
    const DblScaleCase& c = GetParam();
    ParamDbl row;
    row.setDecimals(c.decimals);
    if (c.middle < c.min)
        row.setRange(c.min, c.max);
    else
        row.setNonLinearRange(c.min, c.max, c.middle);
    EXPECT_EQ(row.slider()->maximum(), c.sliderMax);
    for (const auto& [position, value] : c.positionToValue) {
        row.slider()->setValue(position);
        EXPECT_DOUBLE_EQ(row.value(), value) << "position " << position;
        row.setValue(position == 0 ? c.max : c.min);
        row.setValue(value);
        EXPECT_EQ(row.slider()->value(), position) << "value " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DblScaleTable,
    ::testing::Values(DblScaleCase{"linear", 2, 0.0, 1.5, -1.0, 150, {{75, 0.75}, {0, 0.0}, {150, 1.5}, {1, 0.01}}},
                      DblScaleCase{"oneDecimal", 1, -1.0, 1.0, -2.0, 20, {{10, 0.0}, {3, -0.7}}},
                      // p = 0.2 as in the int row; 1 decimal: slider 0..20.
                      DblScaleCase{"power", 1, 0.0, 10.0, 1.0, 20, {{10, 1.0}, {5, 0.5}, {20, 10.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScaledParamTest, InvertedPowerRangeShowsTheMaximumOnTheLeft)
{
    ParamDbl row;
    row.setDecimals(1);
    row.setNonLinearRangeInverted(0.0, 10.0, 1.0);
    EXPECT_TRUE(row.slider()->invertedAppearance());
    EXPECT_NEAR(dynamic_cast<const NonLinearDbl&>(row.scale()).exponent(), 0.2, 1e-12);
    // A later linear range keeps the appearance.
    row.setRange(0.0, 1.0);
    EXPECT_TRUE(row.slider()->invertedAppearance());
}

TEST_F(ScaledParamTest, DecimalsAreClampedAndSetTheStep)
{
    ParamDbl row;
    struct Case {
        int asked, decimals;
        double step;
    };
    for (const Case& c : {Case{3, 3, 0.001}, Case{-2, 0, 1.0}, Case{40, 16, 1e-16}}) {
        row.setDecimals(c.asked);
        EXPECT_EQ(row.decimals(), c.decimals);
        EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), c.step);
    }
    // The int property reads the step truncated and writes whole numbers.
    row.setDecimals(1);
    EXPECT_EQ(row.singleStep(), 0);
    row.setSingleStep(2);
    EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), 2.0);
}

TEST_F(ScaledParamTest, DoubleRowPropertiesAreWholeNumbers)
{
    ParamDbl row;
    row.setDecimals(2);
    row.setRange(-5.0, 5.0);
    row.setValue(-2.75);
    EXPECT_EQ(row.property("value").toInt(), -2); // toward zero
    EXPECT_EQ(row.property("minimum").toInt(), -5);
    ASSERT_TRUE(row.setProperty("value", 3));
    EXPECT_DOUBLE_EQ(row.value(), 3.0);
    ASSERT_TRUE(row.setProperty("maximum", 4));
    EXPECT_DOUBLE_EQ(row.maximum(), 4.0);
    EXPECT_EQ(row.slider()->maximum(), 900);
}

// A range bigger than the slider can count is capped; the ends still map.
TEST_F(ScaledParamTest, HugeRangesStayInsideTheSlider)
{
    Param row;
    row.setRange(INT_MIN, INT_MAX);
    EXPECT_EQ(row.slider()->maximum(), INT_MAX - 1);
    EXPECT_EQ(row.slider()->positionCount(), INT_MAX);
    row.setValue(INT_MAX);
    EXPECT_EQ(row.slider()->value(), INT_MAX - 1);
    row.slider()->setValue(0);
    EXPECT_EQ(row.value(), INT_MIN);

    ParamDbl dbl;
    dbl.setDecimals(6);
    dbl.setRange(0.0, 1e9);
    EXPECT_EQ(dbl.slider()->maximum(), INT_MAX - 1);
    dbl.setValue(1e9);
    EXPECT_EQ(dbl.slider()->value(), INT_MAX - 1);
}

TEST_F(ScaledParamTest, SingleValueRange)
{
    Param row;
    Recorder rec(row);
    row.setRange(5, 5);
    EXPECT_EQ(row.slider()->maximum(), 0);
    EXPECT_EQ(row.value(), 5);
    EXPECT_EQ(row.scale().sliderToValue(0), 5);
    EXPECT_EQ(row.scale().sliderToValue(17), 5);
    EXPECT_EQ(row.scale().valueToSlider(5), 0);
    row.setValue(9);
    EXPECT_EQ(row.value(), 5);
    EXPECT_EQ(row.slider()->value(), 0);
    row.setNonLinearRange(5, 5, 5);
    EXPECT_EQ(row.scale().sliderToValue(0), 5);
    EXPECT_EQ(row.value(), 5);

    ParamDbl dbl;
    dbl.setRange(0.5, 0.5);
    EXPECT_EQ(dbl.slider()->maximum(), 0);
    EXPECT_DOUBLE_EQ(dbl.scale().sliderToValue(0), 0.5);
    EXPECT_EQ(dbl.scale().valueToSlider(0.5), 0);
    dbl.setValue(3.0);
    EXPECT_DOUBLE_EQ(dbl.value(), 0.5);
}

TEST_F(ScaledParamTest, RealRowIgnoresNonFiniteInput)
{
    ParamDbl row;
    row.setRange(0.0, 1.0);
    row.setValue(0.25);
    Recorder rec(row);
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        row.setValue(bad);
        row.setRange(bad, 1.0);
        row.setNonLinearRange(0.0, bad, 0.5);
    }
    EXPECT_DOUBLE_EQ(row.value(), 0.25);
    EXPECT_DOUBLE_EQ(row.maximum(), 1.0);
    EXPECT_EQ(row.slider()->value(), 25);
    EXPECT_TRUE(rec.log.isEmpty());
}

// ---------------------------------------------------------------- values from code

TEST_F(ScaledParamTest, SetValueAnnouncesEachNewValueOnce)
{
    Param row;
    Recorder rec(row);
    row.setValue(-777777); // the "nothing announced yet" mark
    EXPECT_TRUE(rec.take().isEmpty());
    row.setRange(0, 100);
    rec.take();
    row.setValue(37);
    row.setValue(37);
    EXPECT_EQ(rec.take(), QStringList{changed(37)});
    EXPECT_EQ(row.slider()->value(), 37);
    // Out of range: the row holds and announces the maximum, once.
    row.setValue(150);
    row.setValue(170);
    EXPECT_EQ(rec.take(), QStringList{changed(100)});
    // Blocked: nothing, but the value counts as announced.
    row.blockSignals(true);
    row.setValue(20);
    row.blockSignals(false);
    row.setValue(20);
    EXPECT_TRUE(rec.take().isEmpty());
    EXPECT_EQ(row.slider()->value(), 20);
}

// A range from code clamps silently; an edit back to the former value is
// still a change.
TEST_F(ScaledParamTest, RangeChangeClampsSilently)
{
    Param row;
    row.setRange(0, 100);
    row.setValue(50);
    Recorder rec(row);
    row.setRange(0, 10);
    EXPECT_TRUE(rec.log.isEmpty());
    EXPECT_EQ(row.value(), 10);
    EXPECT_EQ(row.slider()->value(), 10);
    row.setRange(0, 100);
    EXPECT_EQ(row.slider()->value(), 10);
    row.spinBox()->spinBox()->setValue(50); // unfocused: forwarded at once
    EXPECT_EQ(rec.take(), QStringList{changed(50)});
    EXPECT_EQ(row.slider()->value(), 50);
}

TEST_F(ScaledParamTest, SetValueKeepsTheChildrensBlockingState)
{
    Param row;
    row.setRange(0, 100);
    row.spinBox()->blockSignals(true);
    row.setValue(40);
    EXPECT_TRUE(row.spinBox()->signalsBlocked());
    EXPECT_FALSE(row.slider()->signalsBlocked());
    row.spinBox()->blockSignals(false);
}

TEST_F(ScaledParamTest, DoubleRowAnnouncesTheValueItHolds)
{
    ParamDbl row;
    Recorder rec(row);
    row.setDecimals(2);
    row.setRange(0.0, 1.5);
    rec.take();
    row.setValue(0.123);
    EXPECT_EQ(rec.take(), QStringList{changed(0.12)});
    EXPECT_EQ(row.slider()->value(), 12);
}

// A slider change while no drag is under way (keys, wheel, code on the
// slider) is announced at once and finalized.
TEST_F(ScaledParamTest, SliderChangeWithoutDragAnnouncesAndFinalizes)
{
    Param row;
    row.setRange(0, 100);
    Recorder rec(row);
    row.slider()->setValue(37);
    EXPECT_EQ(rec.take(), (QStringList{changed(37), finalized(37)}));
    EXPECT_EQ(row.settleTimerId(), 0);

    ParamDbl dbl;
    dbl.setRange(0.0, 1.5);
    Recorder recDbl(dbl);
    dbl.slider()->setValue(75);
    // The double row finalizes queued.
    EXPECT_EQ(recDbl.log, QStringList{changed(0.75)});
    QCoreApplication::processEvents();
    EXPECT_EQ(recDbl.take(), (QStringList{changed(0.75), finalized(0.75)}));
}

// ---------------------------------------------------------------- settling

// The track positions of x on a shown linear 0..100 row.
struct DragFixture : ScaledParamTest {
    template <class Row>
    static int xOf(Row& row, int position)
    {
        for (int x = 0; x < row.slider()->width(); ++x) {
            if (row.slider()->valueAtPoint(at(*row.slider(), x)) >= position)
                return x;
        }
        return row.slider()->width() - 1;
    }
};

// Moves every 20 ms for 2 s, each to a new value: the 32 ms ticks never
// count to eight, so nothing is announced before the release; the release
// flushes the value and finalizes it.
template <class Row>
void checkContinuousDrag(Row& row, const std::function<double(int)>& valueOf, bool queued)
{
    Recorder rec(row);
    GeneralSlider& slider = *row.slider();
    const int x0 = DragFixture::xOf(row, 10);
    const int x1 = DragFixture::xOf(row, 90);
    press(slider, x0);
    int x = x0;
    int step = 7;
    int nextTick = tickMs;
    for (int t = 20; t <= 2000; t += 20) {
        if (x + step > x1 || x + step < x0)
            step = -step;
        x += step;
        dragTo(slider, x);
        while (nextTick <= t) {
            tick(row);
            nextTick += tickMs;
        }
        ASSERT_TRUE(rec.log.isEmpty()) << "at " << t << " ms: " << rec.log.join(' ').toStdString();
    }
    const int end = x + (step > 0 ? -15 : 15);
    release(slider, end);
    const double v = valueOf(slider.value());
    EXPECT_DOUBLE_EQ(row.value(), v);
    if (queued) {
        EXPECT_TRUE(rec.log.isEmpty()) << rec.log.join(' ').toStdString();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(rec.take(), (QStringList{changed(v), finalized(v)}));
    EXPECT_EQ(row.settleTimerId(), 0);
}

TEST_F(DragFixture, ContinuousDragAnnouncesOnlyAtTheRelease)
{
    Shown<Param> shown;
    shown.row->setRange(0, 100);
    checkContinuousDrag(*shown.row, [](int s) { return double(s); }, false);

    Shown<ParamDbl> dbl;
    dbl.row->setDecimals(1);
    dbl.row->setRange(0.0, 10.0);
    checkContinuousDrag(*dbl.row, [](int s) { return s / 10.0; }, true);
}

// A rest of 300 ms (nine ticks) announces the value once; further ticks
// repeat nothing, and the release on the same value only finalizes.
template <class Row>
void checkRest(Row& row, double expected, bool queued)
{
    Recorder rec(row);
    GeneralSlider& slider = *row.slider();
    press(slider, DragFixture::xOf(row, 20));
    dragTo(slider, DragFixture::xOf(row, 30));
    const int restX = DragFixture::xOf(row, 40);
    dragTo(slider, restX);
    // The eighth tick of a 300 ms rest announces; the ninth does not repeat.
    tick(row, ticksToEmit - 1);
    EXPECT_TRUE(rec.log.isEmpty());
    tick(row, 300 / tickMs - (ticksToEmit - 1));
    EXPECT_EQ(rec.take(), QStringList{changed(expected)});
    tick(row, 3 * ticksToEmit);
    EXPECT_TRUE(rec.log.isEmpty());
    // Seven ticks after a new move are not yet a rest.
    dragTo(slider, DragFixture::xOf(row, 50));
    tick(row, ticksToEmit - 1);
    dragTo(slider, restX);
    tick(row, ticksToEmit - 1);
    EXPECT_TRUE(rec.log.isEmpty());
    release(slider, restX);
    if (queued)
        QCoreApplication::processEvents();
    EXPECT_EQ(rec.take(), QStringList{finalized(expected)});
}

TEST_F(DragFixture, RestAnnouncesOnceAndReleaseFinalizes)
{
    Shown<Param> shown;
    shown.row->setRange(0, 100);
    checkRest(*shown.row, 40, false);

    Shown<ParamDbl> dbl;
    dbl.row->setDecimals(2);
    dbl.row->setRange(0.0, 1.0);
    checkRest(*dbl.row, 0.40, true);
}

// One counter per class: while a row announces from its timer, the ticks of
// another row of that class stay silent; a row of the other class does not
// wait for it.
TEST_F(DragFixture, TimerEmissionsOfOneClassDoNotNest)
{
    Shown<Param> a;
    Shown<Param> b;
    Shown<ParamDbl> c;
    a.row->setRange(0, 100);
    b.row->setRange(0, 100);
    c.row->setDecimals(0);
    c.row->setRange(0.0, 100.0);
    press(a.slider(), xOf(*a.row, 20));
    dragTo(a.slider(), xOf(*a.row, 30));
    press(b.slider(), xOf(*b.row, 20));
    dragTo(b.slider(), xOf(*b.row, 60));
    press(c.slider(), xOf(*c.row, 20));
    dragTo(c.slider(), xOf(*c.row, 70));
    Recorder recA(*a.row);
    Recorder recB(*b.row);
    Recorder recC(*c.row);
    QObject context;
    QObject::connect(a.row, &Param::valueChanged, &context, [&](int) {
        tick(*b.row, ticksToEmit);
        tick(*c.row, ticksToEmit);
    });
    tick(*a.row, ticksToEmit);
    EXPECT_EQ(recA.take(), QStringList{changed(30)});
    EXPECT_TRUE(recB.log.isEmpty());
    EXPECT_EQ(recC.take(), QStringList{changed(70)});
    tick(*b.row, ticksToEmit);
    EXPECT_EQ(recB.take(), QStringList{changed(60)});
    for (auto* s : {&a.slider(), &b.slider(), &c.slider()})
        release(*s, s->width() / 2);
}

// Blocked, the drag only moves the spin box; unblocked, the release
// finalizes the value recorded as announced.
TEST_F(DragFixture, BlockedDragThenUnblockedRelease)
{
    Shown<Param> shown;
    Param& row = *shown.row;
    row.setRange(0, 100);
    Recorder rec(row);
    row.blockSignals(true);
    press(shown.slider(), xOf(row, 20));
    dragTo(shown.slider(), xOf(row, 45));
    EXPECT_EQ(row.value(), shown.slider().value());
    EXPECT_EQ(row.settleTimerId(), 0);
    row.blockSignals(false);
    const int v = shown.slider().value();
    release(shown.slider(), xOf(row, 45));
    EXPECT_EQ(rec.take(), QStringList{finalized(v)});
}

// A click without a drag: the value, then its finalization.
TEST_F(DragFixture, ClickAnnouncesAndFinalizes)
{
    Shown<Param> shown;
    shown.row->setRange(0, 100);
    Recorder rec(*shown.row);
    const int x = xOf(*shown.row, 63);
    press(shown.slider(), x);
    EXPECT_TRUE(rec.log.isEmpty());
    release(shown.slider(), x);
    EXPECT_EQ(rec.take(), (QStringList{changed(63), finalized(63)}));
    // On the current value: only the finalization.
    press(shown.slider(), x);
    release(shown.slider(), x);
    EXPECT_EQ(rec.take(), QStringList{finalized(63)});
}

// ---------------------------------------------------------------- spin box

TEST_F(ScaledParamTest, TypingMovesTheSliderAndEnterFinalizes)
{
    Shown<Param> shown;
    ASSERT_TRUE(shown.activate());
    Param& row = *shown.row;
    row.setNonLinearRange(0, 1000, 100);
    Recorder rec(row);
    QSpinBox* inner = row.spinBox()->spinBox();
    row.spinBox()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(inner->hasFocus());
    inner->selectAll();
    QTest::keyClicks(inner, QStringLiteral("237"));
    EXPECT_TRUE(rec.log.isEmpty()); // the spin box's own deferral
    for (int i = 0; i < ticksToEmit; ++i) {
        QTimerEvent e(row.spinBox()->deferralTimerId());
        QApplication::sendEvent(row.spinBox(), &e);
    }
    EXPECT_EQ(rec.take(), QStringList{changed(237)});
    EXPECT_EQ(shown.slider().value(), 150);
    QTest::keyClick(inner, Qt::Key_Return);
    EXPECT_EQ(rec.take(), QStringList{finalized(237)});
}

TEST_F(ScaledParamTest, SpinBoxValueOnTheSamePositionIsSilent)
{
    // A spin box change made while it lacks the focus is forwarded at once.
    Param row;
    row.setRange(0, 1000);
    Recorder rec(row);
    row.spinBox()->spinBox()->setValue(3); // not focused: forwarded at once
    EXPECT_EQ(rec.take(), QStringList{changed(3)});
    EXPECT_EQ(row.slider()->value(), 3);

    ParamDbl dbl;
    dbl.setDecimals(2);
    dbl.setNonLinearRange(0.0, 100.0, 1.0);
    Recorder recDbl(dbl);
    dbl.spinBox()->spinBox()->setValue(99.0);
    const int position = dbl.slider()->value();
    recDbl.take();
    // 99.01 rounds to the same position on the steep end of the curve.
    ASSERT_EQ(dbl.scale().valueToSlider(99.01), position);
    dbl.spinBox()->spinBox()->setValue(99.01);
    EXPECT_TRUE(recDbl.log.isEmpty());
}

// The pointer inside the slider hands the spin box the focus with its text
// selected, so that a key press edits the value; outside it does not.
TEST_F(ScaledParamTest, SliderMoveUnderThePointerFocusesTheSpinBox)
{
    for (const bool inside : {false, true}) {
        Shown<Param> shown;
        ASSERT_TRUE(shown.activate());
        shown.row->setRange(0, 100);
        shown.other->setFocus(Qt::OtherFocusReason);
        GeneralSlider& slider = shown.slider();
        QCursor::setPos(inside ? slider.mapToGlobal(slider.rect().center()) : QPoint(-5000, -5000));
        slider.setValue(42);
        QSpinBox* inner = shown.row->spinBox()->spinBox();
        EXPECT_EQ(inner->hasFocus(), inside);
        if (inside) {
            auto* edit = inner->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
    }
    pointerAway();
}

// A row destroyed in the middle of an edit: typed text still pending in the
// focused spin box, a drag settling on the slider.
TEST_F(ScaledParamTest, DestroyedWhileEditing)
{
    auto shown = std::make_unique<Shown<Param>>();
    ASSERT_TRUE(shown->activate());
    Param* row = shown->row;
    row->setRange(0, 100);
    Recorder rec(*row);
    press(shown->slider(), DragFixture::xOf(*row, 30));
    dragTo(shown->slider(), DragFixture::xOf(*row, 40));
    ASSERT_NE(row->settleTimerId(), 0);
    row->spinBox()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(row->spinBox()->spinBox(), QStringLiteral("7"));
    delete row;
    QCoreApplication::processEvents();
    EXPECT_TRUE(rec.log.isEmpty());
}

// Derived rows take the real row's slider changes over through its virtual
// slot.
TEST_F(ScaledParamTest, DerivedRealRowSeesSliderChanges)
{
    struct Derived : ParamDbl {
        std::vector<int> positions;
        void OnSliderChanged(int position) override
        {
            positions.push_back(position);
            ParamDbl::OnSliderChanged(position);
        }
    };
    Derived row;
    row.setRange(0.0, 1.0);
    row.slider()->setValue(30);
    EXPECT_EQ(row.positions, std::vector<int>{30});
    EXPECT_DOUBLE_EQ(row.value(), 0.3);
}

// ---------------------------------------------------------------- form

TEST_F(ScaledParamTest, SuffixShowsAfterABlank)
{
    Param row;
    row.setRange(0, 100);
    row.setValue(37);
    row.setSuffix(QStringLiteral("px"));
    EXPECT_EQ(row.spinBox()->spinBox()->text(), QStringLiteral("37 px"));
    EXPECT_EQ(row.suffix(), QStringLiteral("px"));
    EXPECT_EQ(row.property("suffix").toString(), QStringLiteral("px"));
    EXPECT_TRUE(row.findChild<QLabel*>(QStringLiteral("labelSuffix"))->text().isEmpty());
    row.setSuffix(QString());
    EXPECT_EQ(row.spinBox()->spinBox()->text(), QStringLiteral("37"));

    ParamDbl dbl;
    dbl.setSuffix(QStringLiteral("%"));
    EXPECT_EQ(dbl.suffix(), QStringLiteral("%"));
    EXPECT_EQ(dbl.spinBox()->suffix(), QStringLiteral(" %"));
}

TEST_F(ScaledParamTest, CaptionsAndForm)
{
    Param row;
    row.setText(QStringLiteral("Radius, px"));
    EXPECT_EQ(row.captionLabel()->text(), QStringLiteral("Radius"));
    ParamDbl dbl;
    dbl.setText(QStringLiteral("Radius, px"));
    EXPECT_EQ(dbl.captionLabel()->text(), QStringLiteral("Radius, px"));

    EXPECT_EQ(row.objectName(), QStringLiteral("ParamClass"));
    EXPECT_EQ(dbl.objectName(), QStringLiteral("ParamDblClass"));
    EXPECT_EQ(row.slider()->objectName(), QStringLiteral("slider"));
    EXPECT_EQ(row.slider()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(row.spinBox()->objectName(), QStringLiteral("spinBox"));
    EXPECT_EQ(row.captionLayout()->indexOf(row.spinBox()), 2);
    const int metric = row.style()->pixelMetric(static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 0x18));
    EXPECT_EQ(row.spinBox()->minimumWidth(), metric);
    dbl.setSpinBoxMinimumWidth(91);
    EXPECT_EQ(dbl.spinBox()->minimumWidth(), 91);
    EXPECT_DOUBLE_EQ(ParamDbl().spinBox()->singleStep(), 0.01);
}

// Shown: caption and spin box on one line, the slider below across the row.
// Set SCALEDPARAM_PNG to a file name to look at the row.
TEST_F(ScaledParamTest, LayoutOfAShownRow)
{
    Shown<Param> shown;
    Param& row = *shown.row;
    row.setText(QStringLiteral("Radius, px"));
    row.setRange(0, 100);
    row.setValue(30);
    row.setSuffix(QStringLiteral("px"));
    const QColor colors[] = {Qt::black, Qt::red};
    row.setGradientColors(colors, 2);
    QCoreApplication::processEvents();
    const QRect label = row.captionLabel()->geometry();
    const QRect box = row.spinBox()->geometry();
    const QRect slider = row.slider()->geometry();
    EXPECT_LT(label.right(), box.left());
    EXPECT_GT(slider.top(), std::max(label.bottom(), box.bottom()));
    EXPECT_GE(slider.width(), row.width() - 20);
    EXPECT_EQ(row.slider()->gradientColors().size(), 2U);
    if (const QByteArray path = qgetenv("SCALEDPARAM_PNG"); !path.isEmpty())
        shown.window.grab().save(QString::fromLocal8Bit(path));
}

} // namespace
