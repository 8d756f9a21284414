/*
 * Checks a slider whose integer positions stand for a real range: the mapping in both directions,
 * the order of its signals, and the signal that ends a user's edit. Most signal tests set a slider
 * up silently, attach a log, act, and then compare the whole log, so a missing, extra or misplaced
 * signal fails alike. The mapping tests come first, and the later tests rely on the rounding and
 * clamping they pin down. The mouse, key and wheel tests at the end use the derived slider and
 * look for its end-of-edit mark, which has to come after the last value.
 */
#include "gui/GuiTestEvents.h"
#include "gui/IlvexSlider.h"
#include "gui/SkinnedSlider.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;
using GuiTest::sendWheel;
using GUI::SkinnedSlider;

namespace {

// Initialising this namespace-scope pointer registers the environment before main runs, and
// GoogleTest takes ownership of it, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_skinnedslider_test"));

// The program's own style, remembering every widget it was asked to polish.
class RecordingStyle : public Style::ModernDarkShadow {
public:
    // Overriding one overload hides the base's others by name; the using-declaration below brings
    // them back.
    void polish(QWidget* widget) override
    {
        polished.push_back(widget);
        Style::ModernDarkShadow::polish(widget);
    }
    using Style::ModernDarkShadow::polish;
    // Used for address comparison only and never dereferenced, so an entry may outlive its widget.
    std::vector<const QWidget*> polished;
};

// One recorded signal: 'D' valueDoubleChanged, 'V' valueChanged(int),
// 'C' calculateNowSignal.
struct Emitted {
    char kind;
    // Integer values are widened to double, which holds each int exactly; 'C' has no argument and
    // is stored with 0.0.
    double value;
    // The comparison is exact, so an expected real value must be one the slider produces bit for
    // bit. The logs compared use 0, 0.5, 0.75 and 1, which binary holds exactly.
    bool operator==(const Emitted& o) const { return kind == o.kind && value == o.value; }
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed log comparison;
// without it the elements would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Emitted& e)
{
    return os << e.kind << '(' << e.value << ')';
}

// Records the signals of a slider in the order they arrive.
class SignalLog {
public:
    // The lambdas capture this, so each connection is tied to context_ and ends with the log. The
    // tests declare the slider first, so the log is destroyed before it, and nothing the slider
    // emits afterwards can reach a dead log.
    explicit SignalLog(SkinnedSlider& slider)
    {
        QObject::connect(&slider, &SkinnedSlider::valueDoubleChanged, &context_,
                         [this](double v) { log.push_back({'D', v}); });
        QObject::connect(&slider, &QSlider::valueChanged, &context_,
                         [this](int v) { log.push_back({'V', double(v)}); });
        // The cast gives null for a plain SkinnedSlider, which then simply never logs a 'C'.
        if (auto* ilvex = qobject_cast<IlvexSlider*>(&slider))
            QObject::connect(ilvex, &IlvexSlider::calculateNowSignal, &context_,
                             [this] { log.push_back({'C', 0.0}); });
    }
    int count(char kind) const
    {
        return int(std::count_if(log.begin(), log.end(), [kind](const Emitted& e) { return e.kind == kind; }));
    }
    std::vector<Emitted> log;

private:
    // Declared after log so that it is destroyed first: the connections are cut before the vector
    // they write to is gone.
    QObject context_;
};

// A slider over positions lo..hi standing for the real values rlo..rhi.
void configure(SkinnedSlider& s, int lo, int hi, double rlo, double rhi, int value)
{
    // Keeps the setup silent even when a listener is already attached.
    const QSignalBlocker blocker(s);
    // The range has to come before the value, because setValue clamps to the range in force at
    // that moment.
    s.setRange(lo, hi);
    s.realMinimum = rlo;
    s.realMaximum = rhi;
    s.setValue(value);
}

class SkinnedSliderTest : public ::testing::Test {
protected:
    // Built before the test body runs, so widgets created in a body already meet the recording
    // style; each test starts with an empty list.
    StyleTest::AppStyleScopeOf<RecordingStyle> style;
};

// ---------------------------------------------------------------- mapping

struct ToPositionCase {
    int lo, hi;
    double rlo, rhi;
    double x;
    int expected;
};

// The rounding applies to the offset from lo, not to the finished position. 0.504 and 0.496 over
// 0..100 give offsets 50.4 and 49.6, both position 50. In the falling range, (0 - 5) / (-5 - 5) *
// 10 is 5. The -2.5 rows expect -2, so a half goes up rather than away from zero.
TEST_F(SkinnedSliderTest, ValueToPositionRoundsHalvesUpAndDoesNotClamp)
{
    const ToPositionCase cases[] = {
        {0, 100, 0.0, 1.0, 0.504, 50},
        {0, 100, 0.0, 1.0, 0.496, 50},
        {0, 100, 0.0, 1.0, 0.515, 52},     // 51.5 rounds up
        {-10, 10, -1.0, 1.0, -0.25, -2},   // -10 + round(7.5)
        {10, 20, 100.0, 200.0, 155.0, 16}, // 10 + round(5.5)
        {0, 10, 5.0, -5.0, 0.0, 5},        // a falling real range
        {0, 100, 0.0, 1.0, 2.0, 200},      // beyond the ends: no clamp
        {0, 100, 0.0, 1.0, -0.5, -50},
        {0, 100, 0.0, 0.0, 2.5, 3},        // no real range: qRound(x)
        {0, 100, 0.0, 0.0, -2.5, -2},
        {50, 50, 0.0, 1.0, 2.5, 3},        // no position range: qRound(x)
        {50, 50, 0.0, 1.0, -2.5, -2},
    };
    for (const auto& c : cases) {
        SkinnedSlider s;
        configure(s, c.lo, c.hi, c.rlo, c.rhi, c.lo);
        EXPECT_EQ(s.valueToPosition(c.x), c.expected)
            << c.lo << ".." << c.hi << " over " << c.rlo << ".." << c.rhi << " x=" << c.x;
    }
}

TEST_F(SkinnedSliderTest, FarValuesSaturateToTheIntRange)
{
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    // Left unconfigured, so it takes the path without a real range, while full takes the scaled
    // one; both must saturate.
    SkinnedSlider unset;
    SkinnedSlider full;
    // The span hi - lo is 2^32 - 1, which an int cannot hold, so it has to be computed in a wider
    // type.
    configure(full, lo, hi, 0.0, 1.0, 0);
    for (SkinnedSlider* s : {&unset, &full}) {
        // Converting an out-of-range double to int is undefined in C++, so the limit must be
        // applied before the conversion.
        EXPECT_EQ(s->valueToPosition(1e300), hi);
        EXPECT_EQ(s->valueToPosition(-1e300), lo);
        EXPECT_EQ(s->valueToPosition(std::numeric_limits<double>::infinity()), hi);
    }
    // NaN fails every ordered comparison, so bounds checks alone would not catch it; the result is
    // fixed at 0.
    EXPECT_EQ(unset.valueToPosition(std::nan("")), 0);
    // The whole int range maps without overflow of its span.
    EXPECT_EQ(full.valueToPosition(0.0), lo);
    EXPECT_EQ(full.valueToPosition(1.0), hi);
    EXPECT_DOUBLE_EQ(full.positionToValue(hi), 1.0);
    EXPECT_DOUBLE_EQ(full.positionToValue(lo), 0.0);
}

// Position 13 in 10..20 over 100..200 gives 100 + 3 * 100 / 10 = 130. The two functions part only
// when the real range is empty: positionToValue then returns the position, 7, while doubleValue
// returns 0.
TEST_F(SkinnedSliderTest, PositionToValueAndDoubleValue)
{
    struct Case {
        int lo, hi;
        double rlo, rhi;
        int p;
        double expected;       // positionToValue(p)
        double expectedDouble; // doubleValue() with the slider at p
    };
    const Case cases[] = {
        {0, 100, 0.0, 1.0, 25, 0.25, 0.25},
        {10, 20, 100.0, 200.0, 13, 130.0, 130.0},
        {0, 10, 5.0, -5.0, 10, -5.0, -5.0},
        {0, 100, 0.0, 0.0, 7, 7.0, 0.0},   // no real range: p, and 0
        {5, 5, 0.0, 1.0, 5, 5.0, 5.0},     // no position range: the position
    };
    for (const auto& c : cases) {
        SkinnedSlider s;
        configure(s, c.lo, c.hi, c.rlo, c.rhi, c.p);
        // setValue clamps, so a case whose p lay outside lo..hi would test doubleValue at another
        // position; this stops such a case early.
        ASSERT_EQ(s.value(), c.p);
        EXPECT_DOUBLE_EQ(s.positionToValue(c.p), c.expected) << c.lo << ".." << c.hi << " p=" << c.p;
        EXPECT_DOUBLE_EQ(s.doubleValue(), c.expectedDouble) << c.lo << ".." << c.hi << " p=" << c.p;
    }
    // Beyond the ends the mapping goes on linearly.
    SkinnedSlider s;
    configure(s, -10, 10, -1.0, 1.0, 0);
    // -1 + (30 + 10) * 2 / 20 = 3, although the slider itself could never stand at 30.
    EXPECT_DOUBLE_EQ(s.positionToValue(30), 3.0);
}

// Most steps here have no exact binary form, such as 21.2 / 248 in the second range, so the way
// back meets offsets slightly below a whole number. Rounding recovers the position where
// truncation would lose one. The third range falls, and the fourth has steps of 250000.
TEST_F(SkinnedSliderTest, EveryPositionSurvivesTheRoundTrip)
{
    struct Range {
        int lo, hi;
        double rlo, rhi;
    };
    const Range ranges[] = {{0, 100, 0.0, 1.0}, {-37, 211, -3.3, 17.9}, {0, 1000, 250.0, 0.1}, {3, 7, 0.0, 1e6}};
    for (const auto& r : ranges) {
        SkinnedSlider s;
        configure(s, r.lo, r.hi, r.rlo, r.rhi, r.lo);
        for (int p = r.lo; p <= r.hi; ++p)
            ASSERT_EQ(s.valueToPosition(s.positionToValue(p)), p) << r.lo << ".." << r.hi << " p=" << p;
    }
}

// ---------------------------------------------------------------- signals

TEST_F(SkinnedSliderTest, SetValueReportsRealValueBeforeAndAfterTheIntegerSignal)
{
    SkinnedSlider s;
    configure(s, 0, 100, 0.0, 1.0, 0);
    SignalLog rec(s);
    s.setValue(50);
    // The first 'D' already carries the new value, so real-value listeners hear of the move before
    // integer listeners do.
    EXPECT_EQ(rec.log, (std::vector<Emitted>{{'D', 0.5}, {'V', 50}, {'D', 0.5}}));

    rec.log.clear();
    s.setValue(50); // unchanged: nothing at all
    EXPECT_TRUE(rec.log.empty());

    // Through the meta-object, as owners connect to it by name.
    rec.log.clear();
    // The slot is looked up by name at run time, and the call returns false if no invokable
    // setValue(int) is found. The same three signals must follow as from the direct call.
    ASSERT_TRUE(QMetaObject::invokeMethod(&s, "setValue", Q_ARG(int, 75)));
    EXPECT_EQ(rec.log, (std::vector<Emitted>{{'D', 0.75}, {'V', 75}, {'D', 0.75}}));
}

TEST_F(SkinnedSliderTest, SetDoubleValueMovesOnlyWhenThePositionChanges)
{
    SkinnedSlider s;
    configure(s, 0, 100, 0.0, 1.0, 0);
    SignalLog rec(s);
    // 0.504 lands on 50.4 and so on position 50. The signals then carry 0.5, the value of that
    // position, and not the 0.504 passed in.
    s.setDoubleValue(0.504);
    EXPECT_EQ(s.value(), 50);
    EXPECT_EQ(rec.log, (std::vector<Emitted>{{'D', 0.5}, {'V', 50}, {'D', 0.5}}));

    rec.log.clear();
    // 49.6 rounds to 50, where the slider already stands, so nothing is emitted.
    s.setDoubleValue(0.496);
    EXPECT_EQ(s.value(), 50);
    EXPECT_TRUE(rec.log.empty());

    // A value beyond the real range is clamped by the slider, and reported as
    // the real value of the end it reached.
    s.setDoubleValue(3.0);
    EXPECT_EQ(s.value(), 100);
    EXPECT_EQ(rec.log, (std::vector<Emitted>{{'D', 1.0}, {'V', 100}, {'D', 1.0}}));
}

TEST_F(SkinnedSliderTest, WithoutRealRangeChangesReportZeroOnce)
{
    SkinnedSlider s;
    s.setRange(0, 100);
    SignalLog rec(s);
    EXPECT_DOUBLE_EQ(s.doubleValue(), 0.0);
    // Plain rounding would make 0.7 position 1, yet without a real range setDoubleValue leaves the
    // slider where it is.
    s.setDoubleValue(0.7);
    EXPECT_EQ(s.value(), 0);
    EXPECT_TRUE(rec.log.empty());

    s.setValue(30);
    // Only the 'D' before the integer signal remains; the one that otherwise follows it is absent.
    EXPECT_EQ(rec.log, (std::vector<Emitted>{{'D', 0.0}, {'V', 30}}));
    EXPECT_DOUBLE_EQ(s.doubleValue(), 0.0);
}

TEST_F(SkinnedSliderTest, WritingTheRealRangeIsSilentAndKeepsThePosition)
{
    SkinnedSlider s;
    configure(s, 0, 100, 0.0, 0.0, 40);
    SignalLog rec(s);
    s.realMinimum = 10.0;
    s.realMaximum = 20.0;
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(s.value(), 40);
    // 10 + 40 * (20 - 10) / 100 = 14: the new range takes effect on the next read.
    EXPECT_DOUBLE_EQ(s.doubleValue(), 14.0);
}

TEST_F(SkinnedSliderTest, StepAndRangeChanges)
{
    SkinnedSlider s;
    configure(s, 0, 100, 0.0, 1.0, 50);
    SignalLog rec(s);

    s.setSingleStep(5);
    s.setPageStep(20);
    // A step change also reports the unchanged real value, once for each setter, so a 'D' alone
    // does not mean that the slider moved.
    EXPECT_EQ(rec.log, (std::vector<Emitted>{{'D', 0.5}, {'D', 0.5}}));

    // A range that keeps the value reports nothing, though the real value
    // of the position is now different.
    rec.log.clear();
    s.setRange(0, 200);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_DOUBLE_EQ(s.doubleValue(), 0.25);

    // A range that moves the value reports once, as a value change.
    s.setRange(0, 40);
    EXPECT_EQ(s.value(), 40);
    EXPECT_EQ(rec.log, (std::vector<Emitted>{{'D', 1.0}, {'V', 40}}));
}

// ---------------------------------------------------------------- IlvexSlider

// Exposes the style option, to find the handle.
class ProbeSlider : public IlvexSlider {
public:
    using IlvexSlider::IlvexSlider;
    // initStyleOption is protected, hence the subclass. Asking the current style for the handle
    // keeps the drags independent of its metrics. The result depends on size, range and value, so
    // call it after those are set.
    QPoint handleCentre()
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this).center();
    }
};



// The width leaves room for the drags, and starting at 20 lets the value move both ways.
void makeDraggable(ProbeSlider& s)
{
    s.setOrientation(Qt::Horizontal);
    s.resize(300, 40);
    configure(s, 0, 100, 0.0, 1.0, 20);
}

TEST_F(SkinnedSliderTest, IlvexSliderIsPolishedByTheStyleBeforeItIsShown)
{
    SkinnedSlider plain;
    // Qt normally polishes a widget when it is first shown. Finding this one in the list while it
    // is still hidden means its construction asked for it; the plain slider is the control.
    IlvexSlider slider;
    const auto& seen = style->polished;
    EXPECT_NE(std::find(seen.begin(), seen.end(), &slider), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), &plain), seen.end());
    EXPECT_FALSE(slider.isVisible());
}

TEST_F(SkinnedSliderTest, MouseEditsEndWithOneCalculateNow)
{
    // How each drag ends: by a real left release, by a move that no longer
    // holds the left button (its release went elsewhere), or a right click.
    // A move without any button reaches a widget only while it tracks the
    // mouse; one that holds another button always does.
    enum class End { Release, LostRelease, RightClick };
    struct Case {
        const char* name;
        End end;
        // The buttons reported by the first move after the left one has gone.
        Qt::MouseButtons heldAfterLoss;
        bool tracking;
        int expected;
    };
    const Case cases[] = {
        {"release", End::Release, Qt::NoButton, false, 1},
        {"lost release, tracked move", End::LostRelease, Qt::NoButton, true, 1},
        {"lost release, right button held", End::LostRelease, Qt::RightButton, false, 1},
        {"right button", End::RightClick, Qt::NoButton, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeSlider s;
        makeDraggable(s);
        s.setMouseTracking(c.tracking);
        SignalLog rec(s);
        const QPoint grab = s.handleCentre();
        const QPoint to = grab + QPoint(60, 0);

        // Neither the right click nor the later move without a button may count as the end of an
        // edit that never began.
        if (c.end == End::RightClick) {
            sendMouse(s, QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
            sendMouse(s, QEvent::MouseButtonRelease, grab, Qt::RightButton, Qt::NoButton);
            sendMouse(s, QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
            EXPECT_EQ(rec.count('C'), 0);
            continue;
        }
        sendMouse(s, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        // Without a real grab of the handle the later checks would say nothing about drags.
        ASSERT_TRUE(s.isSliderDown());
        sendMouse(s, QEvent::MouseMove, grab + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(s, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        EXPECT_GT(s.value(), 20);
        EXPECT_EQ(rec.count('C'), 0) << "no end of edit while the drag goes on";

        if (c.end == End::Release)
            sendMouse(s, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        else
            sendMouse(s, QEvent::MouseMove, to + QPoint(5, 0), Qt::NoButton, c.heldAfterLoss);
        EXPECT_EQ(rec.count('C'), c.expected);
        EXPECT_EQ(rec.log.back().kind, 'C') << "the end comes after the last value";
        EXPECT_FALSE(s.isSliderDown()) << "the slider itself saw the drag end";

        // Nothing later ends the same drag again.
        sendMouse(s, QEvent::MouseMove, to + QPoint(9, 0), Qt::NoButton, Qt::NoButton);
        sendMouse(s, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(rec.count('C'), c.expected);
    }
}

TEST_F(SkinnedSliderTest, KeyboardStepsDoNotEndAnEdit)
{
    ProbeSlider s;
    makeDraggable(s);
    SignalLog rec(s);
    for (int key : {int(Qt::Key_Right), int(Qt::Key_PageUp), int(Qt::Key_Home)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&s, &press);
    }
    // From 20 in 0..100 each of the three keys has room to change the value, so the missing 'C' is
    // not due to a slider that stood still.
    EXPECT_EQ(rec.count('V'), 3);
    EXPECT_EQ(rec.count('C'), 0);
    // -1 means that no end-of-edit timer is pending.
    EXPECT_EQ(s.endOfEditTimerId(), -1);
}

// Where one wheel notch moves the slider: the wheel's lines times the single
// step, at most a page.
int wheelNotch(const QAbstractSlider& s)
{
    // The line count is a user setting, so it is read and not assumed. With 3 lines, step 1 and
    // page 10 a notch moves 3; with step 5 it would be 15, cut to 10.
    return std::clamp(QApplication::wheelScrollLines() * s.singleStep(), -s.pageStep(), s.pageStep());
}

TEST_F(SkinnedSliderTest, WheelTurnEndsOnceWhenTheTimerFires)
{
    ProbeSlider s;
    makeDraggable(s);
    s.setSingleStep(1);
    s.setPageStep(10);
    SignalLog rec(s);
    auto* timer = s.findChild<QTimer*>(QStringLiteral("endOfEditTimer"));
    ASSERT_NE(timer, nullptr);

    std::vector<int> expected;
    for (int i = 1; i <= 3; ++i) {
        sendWheel(s, 120);
        // With 3 lines per notch this expects 23, 26 and 29.
        expected.push_back(20 + i * wheelNotch(s));
        ASSERT_NE(s.endOfEditTimerId(), -1);
        EXPECT_EQ(rec.count('C'), 0);
    }
    std::vector<int> values;
    for (const auto& e : rec.log)
        if (e.kind == 'V')
            values.push_back(int(e.value));
    EXPECT_EQ(values, expected);

    // The tick is delivered by hand to avoid waiting. QTimer ignores a foreign id, so the id is
    // read after the last notch, in case a restart changed it.
    QTimerEvent tick(s.endOfEditTimerId());
    QApplication::sendEvent(timer, &tick);
    EXPECT_EQ(rec.count('C'), 1);
    EXPECT_EQ(rec.log.back().kind, 'C');
    EXPECT_EQ(s.endOfEditTimerId(), -1) << "the timer fires once per turn";

    // A turn back down ends again.
    sendWheel(s, -120);
    EXPECT_EQ(s.value(), 20 + 2 * wheelNotch(s));
    QTimerEvent tick2(s.endOfEditTimerId());
    QApplication::sendEvent(timer, &tick2);
    EXPECT_EQ(rec.count('C'), 2);
}

TEST_F(SkinnedSliderTest, WheelTurnEndsHalfASecondAfterItsLastStep)
{
    ProbeSlider s;
    makeDraggable(s);
    SignalLog rec(s);
    QElapsedTimer sinceLast;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            QTest::qWait(100);
        sendWheel(s, 120);
        sinceLast.start();
    }
    EXPECT_EQ(rec.count('V'), 3);
    ASSERT_TRUE(QTest::qWaitFor([&rec] { return rec.count('C') > 0; }, 5000));
    EXPECT_EQ(rec.count('C'), 1);
    // The clock restarts with each notch. A timer started only by the first one would fire about
    // 300 ms after the last and fail here. The margin below 500 allows for timers that fire
    // slightly early.
    EXPECT_GE(sinceLast.elapsed(), 450);
    // Longer than the half second, so a second end from the same turn would show up.
    QTest::qWait(700);
    EXPECT_EQ(rec.count('C'), 1);
}

} // namespace
