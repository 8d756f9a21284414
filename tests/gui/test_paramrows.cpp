/*
 * Drives three parameter rows, each a label and spin box above a slider, and checks what they show
 * and what they signal. A change gives a move report at once, and a final report follows when the
 * edit ends through Enter, a pause, a mouse release or a direct call to ParamBoxEndEditing. RowLog
 * notes the signals in order of arrival, so a test usually sets up a row, attaches the log, acts,
 * and compares the whole list or just the final entries. Several tests send the timer event by
 * hand instead of waiting. Quieten covers disabled and signal-blocked rows, and the last group
 * works through the bent scale of PowerParam.
 */
#include "gui/GuiTestEvents.h"
#include "gui/IlvexParam.h"
#include "gui/IlvexSlider.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;
using GuiTest::sendWheel;

namespace {

// The variable exists so that the call runs during static initialisation, before the tests start.
// GoogleTest takes ownership of the environment, so nothing here may delete it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_paramrows_test"));

class ParamRowsTest : public ::testing::Test {
protected:
    // Built before each test body and destroyed after it, so the rows a body keeps on its stack
    // are gone before the scope ends.
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
};

// ---------------------------------------------------------------- signal log

// One signal of a row: 'S' sliderChanged, 'I' valueChanged(int),
// 'D' valueChanged(double), 'T' valueChanged(QString).
struct Emitted {
    char kind;
    // Integers are held here too; a double represents a 32-bit int exactly, so nothing is lost.
    // For 'T' it stays 0 and the text alone decides.
    double number;
    QString text;
    // Compares doubles without a tolerance: an expected D(1.0 / 3.0) is not met by 0.333333.
    // Expected values must therefore be written so that they give the very same double as the
    // row's own arithmetic.
    bool operator==(const Emitted& o) const { return kind == o.kind && number == o.number && text == o.text; }
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in the namespace of Emitted. A log entry then reads S(23) or T("25") instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Emitted& e)
{
    os << e.kind << '(';
    if (e.kind == 'T')
        os << '"' << e.text.toStdString() << '"';
    else
        os << e.number;
    return os << ')';
}

Emitted S(int v) { return {'S', double(v), {}}; }
Emitted I(int v) { return {'I', double(v), {}}; }
Emitted D(double v) { return {'D', v, {}}; }
Emitted T(const QString& v) { return {'T', 0.0, v}; }

using Log = std::vector<Emitted>;

// Records a row's signals in the order they arrive.
class RowLog {
public:
    template <class Row>
    explicit RowLog(Row& row)
    {
        // context_ is the receiver object, so the connection ends with the log and a later signal
        // cannot reach a dead this. It also lets a log be destroyed before or after its row.
        QObject::connect(&row, &Row::sliderChanged, &context_, [this](int v) { log.push_back(S(v)); });
        // valueChanged is overloaded, so the wanted signature has to be picked by qOverload.
        QObject::connect(&row, qOverload<int>(&Row::valueChanged), &context_,
                         [this](int v) { log.push_back(I(v)); });
        // Being constexpr inside a template, the branch is dropped for PowerParam, whose
        // valueChanged need not offer the double and QString forms. Its final report is therefore
        // one entry where the other rows give three.
        if constexpr (!std::is_same_v<Row, PowerParam>) {
            QObject::connect(&row, qOverload<double>(&Row::valueChanged), &context_,
                             [this](double v) { log.push_back(D(v)); });
            QObject::connect(&row, qOverload<const QString&>(&Row::valueChanged), &context_,
                             [this](const QString& v) { log.push_back(T(v)); });
        }
    }
    // The final reports only, without the sliderChanged in between.
    Log finals() const
    {
        // Tests compare the size of this list with 3 per final report for the integer row and 1
        // for PowerParam.
        Log out;
        std::copy_if(log.begin(), log.end(), std::back_inserter(out), [](const Emitted& e) { return e.kind != 'S'; });
        return out;
    }
    int count(char kind) const
    {
        return int(std::count_if(log.begin(), log.end(), [kind](const Emitted& e) { return e.kind == kind; }));
    }
    // Public so that a test can clear it between phases and compare just what the next phase adds.
    Log log;

private:
    // Declared after log and so destroyed first: the connections are cut while the vector they
    // write to still exists.
    QObject context_;
};

// ---------------------------------------------------------------- helpers

IlvexSlider* sliderOf(QWidget& row)
{
    // Searches the whole subtree and gives null when no such slider exists. It is needed for
    // PowerParam, where the tests go by object name instead of calling slider().
    return row.findChild<IlvexSlider*>(QStringLiteral("ParamSlider"));
}

QTimer* endEditTimerOf(QWidget& row)
{
    // Limited to direct children, so a timer that belongs to the slider or another nested widget
    // is not picked up.
    return row.findChild<QTimer*>(QStringLiteral("endEditTimer"), Qt::FindDirectChildrenOnly);
}

// Fires a running timer at once, as its tick would.
template <class Owner>
void fireEndEditTimer(Owner& row)
{
    // A failed ASSERT leaves this helper but not the calling test. The id is -1 while the timer is
    // stopped, and an event with that id would stand for no running timer.
    ASSERT_NE(row.endEditTimerId(), -1) << "the end-of-edit timer is not running";
    // QTimer compares the event's id with its own, stops itself if it is single-shot, and then
    // emits timeout. The id must thus be read while the timer still runs.
    QTimerEvent tick(row.endEditTimerId());
    // sendEvent delivers synchronously, so the final report is already in the log when this
    // returns.
    QApplication::sendEvent(endEditTimerOf(row), &tick);
}

void fireSliderTimer(IlvexSlider& slider)
{
    // The slider keeps an end-of-edit timer of its own, apart from the row's; this fires that one
    // in the same way.
    ASSERT_NE(slider.endOfEditTimerId(), -1);
    QTimerEvent tick(slider.endOfEditTimerId());
    QApplication::sendEvent(slider.findChild<QTimer*>(QStringLiteral("endOfEditTimer")), &tick);
}

// Shows the row as a window of its own and makes it active, so keys reach it.
void showActive(QWidget& row)
{
    row.resize(300, row.sizeHint().height());
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&row));
}

// Replaces the spin box's text by typing, key by key.
void typeInto(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    // With everything selected the first key replaces the old text instead of being inserted into
    // it.
    box->selectAll();
    // The spin box takes each key as a change of value, so typing 23 passes through 2. Tests must
    // expect these steps in the log.
    QTest::keyClicks(box, text);
}

void pressEnter(QAbstractSpinBox* box)
{
    // On Return a QAbstractSpinBox interprets its text and emits editingFinished while keeping the
    // focus, so the edit ends without a second widget to move to.
    QTest::keyClick(box, Qt::Key_Return);
}

// The centre of the slider's handle, where a drag starts.
struct SliderAccess : QSlider {
    using QSlider::initStyleOption;
};

// The result is in the slider's own coordinates, which is what sendMouse is given in the drag
// test.
QPoint handleCentre(const QSlider& s)
{
    QStyleOptionSlider opt;
    // initStyleOption is protected in QSlider. The using-declaration makes the name accessible,
    // yet the pointer still has the type of a QSlider member, so it can be applied to a slider
    // that is no SliderAccess, without a cast.
    void (QSlider::*init)(QStyleOptionSlider*) const = &SliderAccess::initStyleOption;
    (s.*init)(&opt);
    return s.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &s).center();
}



// ---------------------------------------------------------------- form

template <class Row, class Box>
void checkForm(const char* rowName, const char* layoutName)
{
    // One function checks three row types, so the trace is what tells in a failure which of them
    // was meant.
    SCOPED_TRACE(rowName);
    Row row;
    EXPECT_EQ(row.objectName(), QLatin1String(rowName));
    EXPECT_EQ(row.size(), QSize(248, 50));

    auto* rowLayout = qobject_cast<QVBoxLayout*>(row.layout());
    // ASSERT rather than EXPECT wherever the following lines dereference the result; a missing
    // layout would otherwise crash the test program instead of failing one test.
    ASSERT_NE(rowLayout, nullptr);
    EXPECT_EQ(rowLayout->objectName(), QLatin1String(layoutName));
    EXPECT_EQ(rowLayout->spacing(), 4);
    EXPECT_EQ(rowLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(rowLayout->count(), 2);

    auto* hbox = qobject_cast<QHBoxLayout*>(rowLayout->itemAt(0)->layout());
    ASSERT_NE(hbox, nullptr);
    EXPECT_EQ(hbox->objectName(), QLatin1String("hboxLayout"));
    EXPECT_EQ(hbox->spacing(), 0);
    ASSERT_EQ(hbox->count(), 3);
    auto* label = qobject_cast<QLabel*>(hbox->itemAt(0)->widget());
    auto* suffix = qobject_cast<QLabel*>(hbox->itemAt(1)->widget());
    auto* inner = qobject_cast<QHBoxLayout*>(hbox->itemAt(2)->layout());
    ASSERT_TRUE(label && suffix && inner);
    EXPECT_EQ(label->objectName(), QLatin1String("label"));
    EXPECT_EQ(label->text(), QLatin1String("TextLabel"));
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(label->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(suffix->objectName(), QLatin1String("labelSuffix"));
    EXPECT_TRUE(suffix->text().isEmpty()) << "the placeholder is cleared";
    EXPECT_EQ(suffix->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(inner->objectName(), QLatin1String("horizontalLayout"));
    EXPECT_EQ(inner->spacing(), 0);
    EXPECT_EQ(inner->contentsMargins().left(), 4);

    ASSERT_EQ(inner->count(), 1);
    auto* box = qobject_cast<Box*>(inner->itemAt(0)->widget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QLatin1String("ParamBox"));
    // The buddy link is what lets a mnemonic in the label move the focus to the spin box.
    EXPECT_EQ(label->buddy(), box);
    EXPECT_EQ(row.spinBox(), box);
    // The style's width for the rows' spin boxes, asked without option and widget.
    const int width = QApplication::style()->pixelMetric(static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 24));
    // Pins the number as well as the match below. A style that does not know the metric could
    // answer 0, which would equal the minimum width of a box that never had one set.
    EXPECT_EQ(width, 80);
    EXPECT_EQ(box->minimumWidth(), width);

    auto* slider = qobject_cast<IlvexSlider*>(rowLayout->itemAt(1)->widget());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->objectName(), QLatin1String("ParamSlider"));
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    // Clicking or dragging the slider must not take the keyboard focus. The focus test further
    // down relies on typing going to the spin box.
    EXPECT_EQ(slider->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(slider->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(slider->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // The part from the comma on is cut off, and text() returns the shortened label, not the
    // string that was passed in.
    row.setText(QStringLiteral("Radius, px"));
    EXPECT_EQ(label->text(), QLatin1String("Radius"));
    EXPECT_EQ(row.text(), QLatin1String("Radius"));

    // A row in a panel is its child.
    QWidget panel;
    // Declared after panel, so it is destroyed first and leaves the parent's child list. In the
    // opposite order the panel would try to delete an object on the stack.
    Row child(&panel);
    EXPECT_EQ(child.parentWidget(), &panel);
    EXPECT_FALSE(child.isWindow());
}

TEST_F(ParamRowsTest, TheThreeRowsShareOneForm)
{
    // The name of the outer layout differs between the rows, so it is passed in along with the
    // row's own.
    checkForm<IlvexParam, QSpinBox>("IlvexParamClass", "ilvexParamLayout");
    checkForm<IlvexParamDouble, QDoubleSpinBox>("IlvexParamDoubleClass", "vboxLayout");
    checkForm<PowerParam, QSpinBox>("PowerParamClass", "vboxLayout");
}

// ---------------------------------------------------------------- IlvexParam

TEST_F(ParamRowsTest, TypedValueIsRoundedToTheStepAndReportedOnceOnEnter)
{
    IlvexParam row;
    row.setRange(0, 100);
    row.setSteps(5);
    showActive(row);
    RowLog rec(row);

    typeInto(row.spinBox(), QStringLiteral("23"));
    // The trace of typing: first 2, then 23. Moves are reported unrounded, although 23 is no
    // multiple of the step.
    EXPECT_EQ(rec.log, (Log{S(2), S(23)})) << "every keystroke reports at once";
    EXPECT_EQ(row.value(), 23);
    pressEnter(row.spinBox());
    // 23 / 5 = 4.6 goes to 5 steps, hence 25. Both widgets move there without an S(25), unlike in
    // the real row, which does log that move. D is 0.0 because no real scale was set.
    EXPECT_EQ(rec.log, (Log{S(2), S(23), D(0.0), I(25), T(QStringLiteral("25"))}));
    EXPECT_EQ(row.spinBox()->value(), 25);
    EXPECT_EQ(row.slider()->value(), 25);
    EXPECT_EQ(row.endEditTimerId(), -1) << "the final report stops the pause timer";

    // The same value again: nothing final, not even when the pause ends.
    rec.log.clear();
    // The text passes through 2, so the value does change in between; what counts for the final
    // report is the comparison with the last finished value, 25.
    typeInto(row.spinBox(), QStringLiteral("25"));
    pressEnter(row.spinBox());
    // Whether the timer still runs is left open here, and fireEndEditTimer fails on a stopped one,
    // hence the check.
    if (row.endEditTimerId() != -1)
        fireEndEditTimer(row);
    EXPECT_TRUE(rec.finals().empty());
    EXPECT_EQ(rec.log, (Log{S(2), S(25)}));
}

TEST_F(ParamRowsTest, EndOfEditRoundsToTheStepInSinglePrecision)
{
    struct Case {
        int min, max, step, typed, expected;
    };
    // Trace of the plain cases: 23 / 5 = 4.6 gives 5 steps and 25, while 22 / 5 = 4.4 gives 4
    // steps and 20. A step of zero or below must leave the value alone, which also keeps it out of
    // the division.
    const Case cases[] = {
        {0, 100, 5, 23, 25},
        {0, 100, 5, 22, 20},
        {-10, 10, 2, 5, 6},    // 2.5 rounds up
        {-10, 10, 2, -5, -4},  // -2.5 rounds up too
        {0, 100, 1, 37, 37},
        {0, 100, 0, 37, 37},   // no step: no rounding
        {0, 100, -3, 37, 37},
        {0, 99, 5, 98, 100},   // beyond the maximum: the widgets clamp
        // Above 2^24 a float quotient drops the last unit.
        {0, 20000000, 1, 16777217, 16777216},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", typed " << c.typed);
        IlvexParam row;
        row.setRange(c.min, c.max);
        row.setSteps(c.step);
        RowLog rec(row);
        row.slider()->setValue(c.typed); // as a user's move would
        // Called directly in place of Enter or the timer, so the row needs neither a window nor
        // the focus.
        row.ParamBoxEndEditing();
        // For 98 with step 5 the rounding gives 20 steps, 100, and the maximum of 99 brings it
        // back to 99. The final report below must carry that shown value, not the computed 100.
        const int shown = std::clamp(c.expected, c.min, c.max);
        EXPECT_EQ(row.spinBox()->value(), shown);
        EXPECT_EQ(row.slider()->value(), shown);
        EXPECT_EQ(rec.finals(), (Log{D(0.0), I(shown), T(QString::number(shown))}));
    }
}

TEST_F(ParamRowsTest, ValuesFromCodeAreNotReportedAsFinal)
{
    IlvexParam row;
    row.setRange(0, 100);
    row.setIntValue(30);
    RowLog rec(row);

    // A value from code is still logged as a move, but it starts no timer and becomes the last
    // finished value, so the end of edit below has nothing to add.
    row.setIntValue(40);
    EXPECT_EQ(rec.log, (Log{S(40)}));
    EXPECT_EQ(row.spinBox()->value(), 40);
    EXPECT_EQ(row.endEditTimerId(), -1);
    row.setIntValue(40);
    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.log, (Log{S(40)})) << "the value set from code counts as finished";

    // Clamped, and set from a real value through the slider's scale.
    row.setIntValue(250);
    // 250 is cut to the maximum without an error.
    EXPECT_EQ(row.value(), 100);
    row.setRangeAndScale(0, 100, 0.0, 2.0);
    // Real range 0..2 over 100 positions: 0.5 / 2.0 * 100 = 25.
    row.setDoubleValue(0.5);
    EXPECT_EQ(row.value(), 25);
    // The argument's type picks the overload. 0.5 is a real value and goes to position 25 again,
    // whereas the int 60 below is a position; read as a real value it would lie far outside 0..2.
    row.setValue(0.5);
    row.setValue(60);
    EXPECT_EQ(row.value(), 60);
    EXPECT_TRUE(rec.finals().empty());

    // A range change makes the next end of edit report even an unchanged value.
    rec.log.clear();
    // The same limits again, so nothing moves, but the row forgets what it last reported. The real
    // range survives: 60 of 100 positions over 0..2 gives the 1.2 expected below.
    row.setRange(0, 100);
    EXPECT_TRUE(rec.log.empty());
    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.finals(), (Log{D(1.2), I(60), T(QStringLiteral("60"))}));

    // A range that cuts the value off moves it without a report.
    rec.log.clear();
    // 60 is cut to 50, which is now the last position. With the real range still 0..2, the real
    // value becomes 2.0 and not the 1.0 that position 50 stood for before.
    row.setRange(0, 50);
    EXPECT_EQ(row.value(), 50);
    EXPECT_EQ(row.spinBox()->value(), 50);
    EXPECT_TRUE(rec.log.empty());
    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.finals(), (Log{D(2.0), I(50), T(QStringLiteral("50"))}));
}

TEST_F(ParamRowsTest, RealScaleOfTheIntegerRow)
{
    IlvexParam row;
    RowLog rec(row);
    row.setRangeAndScale(0, 100, 0.0, 1.0);
    row.slider()->setValue(37);
    row.ParamBoxEndEditing();
    // Position 37 of 100 over 0..1 gives 0.37. The report has the real value first and then the
    // position, the reverse of the order in IlvexParamDouble.
    EXPECT_EQ(rec.finals(), (Log{D(0.37), I(37), T(QStringLiteral("37"))}));
    EXPECT_DOUBLE_EQ(row.doubleValue(), 0.37);

    // 0..0 keeps the real range the slider had.
    row.setRangeAndScale(0, 200, 0.0, 0.0);
    // Had 0..0 been taken literally, the real value would be 0 at each position. Instead 0..1
    // stays and is spread over 200 positions, so position 37 drops from 0.37 to 0.185.
    EXPECT_DOUBLE_EQ(row.slider()->realMaximum, 1.0);
    EXPECT_DOUBLE_EQ(row.doubleValue(), 37.0 / 200.0);
}

// ---------------------------------------------------------------- IlvexParamDouble

TEST_F(ParamRowsTest, SpinBoxStepFollowsTheSliderStep)
{
    struct Case {
        int decimals;
        double min, max;
        int positionsMin, positionsMax;
        int step;
        int shownDecimals;
        // Worked example: range -2..2 over positions -50..50 with step 0 taken as 1 gives 4 * 1 /
        // 100 = 0.04.
        double expected; // (max - min) x step / positions, or the fixed steps
    };
    // In the row without decimals the formula alone would give 100 * 5 / 10 = 50, yet the box
    // steps by 1. With positions 7..7 the formula would divide by zero, so the step is 10 to the
    // power of minus the decimals: 0.01 for two and 0.0001 for four.
    const Case cases[] = {
        {2, 0.0, 1.0, 0, 100, 1, 2, 0.01},
        {2, 0.0, 1.0, 0, 100, 5, 2, 0.05},
        {0, 0.0, 100.0, 0, 10, 5, 0, 1.0},  // no decimals: whole steps
        {-1, 0.0, 1.0, 0, 100, 1, 2, 0.01}, // negative: two decimals
        {3, -2.0, 2.0, -50, 50, 0, 3, 0.04}, // step 0 counts as 1
        {1, 0.0, 10.0, 0, 200, 4, 1, 0.2},
        // One position: no step to match; the last shown digit.
        {2, 0.0, 1.0, 7, 7, 5, 2, 0.01},
        {4, 0.0, 1.0, 7, 7, 1, 4, 0.0001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.positionsMin << ".." << c.positionsMax
                                        << ", step " << c.step);
        IlvexParamDouble row;
        row.setRange(c.positionsMin, c.positionsMax);
        row.setRealRange(c.decimals, c.min, c.max);
        row.setSteps(c.step);
        EXPECT_EQ(row.spinBox()->decimals(), c.shownDecimals);
        EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), c.expected);
        // The slider keeps the step as given, even 0; only the spin box's step reads 0 as 1.
        EXPECT_EQ(row.slider()->singleStep(), c.step);
    }
}

TEST_F(ParamRowsTest, RealRowReportsPositionRealValueAndItsText)
{
    IlvexParamDouble row;
    row.setRange(0, 100);
    row.setRealRange(2, 0.0, 1.0);
    row.setSteps(5);
    showActive(row);
    RowLog rec(row);

    // Digit by digit: the slider's echo of "0.2" must not turn the text into
    // "0.20", or the "3" would no longer fit the two decimals.
    typeInto(row.spinBox(), QStringLiteral("0.23"));
    // 0.23 over 100 positions on 0..1 is position 23. It is not yet rounded to the step of 5,
    // which waits for the end of the edit.
    EXPECT_EQ(row.value(), 23);
    EXPECT_EQ(row.spinBox()->text(), QLatin1String("0.23"));
    rec.log.clear();
    pressEnter(row.spinBox());
    // Rounded to 25 positions: the slider moves (and reports), then the final values.
    EXPECT_EQ(rec.log, (Log{S(25), I(25), D(0.25), T(QStringLiteral("0.25"))}));
    EXPECT_DOUBLE_EQ(row.spinBox()->value(), 0.25);
    EXPECT_EQ(row.endEditTimerId(), -1);

    // The text is the real value with six significant digits.
    IlvexParamDouble third;
    // Three positions over 0..1 make position 1 stand for 1/3, which the six decimals of the spin
    // box cannot hold.
    third.setRange(0, 3);
    third.setRealRange(6, 0.0, 1.0);
    RowLog thirds(third);
    // This counts as finished at once, which is why the range has to be set again before a final
    // report can be seen.
    third.setIntValue(1);
    EXPECT_EQ(thirds.log, (Log{S(1)}));
    EXPECT_DOUBLE_EQ(third.spinBox()->value(), 0.333333);
    third.setRealRange(6, 0.0, 1.0); // any range change re-arms the report
    third.ParamBoxEndEditing();
    // D carries the full 1/3, not the 0.333333 in the box: the reported number comes from the
    // slider position and only the text is shortened.
    EXPECT_EQ(thirds.finals(), (Log{I(1), D(1.0 / 3.0), T(QStringLiteral("0.333333"))}));
}

TEST_F(ParamRowsTest, RealRowValuesFromCode)
{
    IlvexParamDouble row;
    row.setRange(0, 100);
    row.setRealRange(2, 10.0, 20.0);
    row.setIntValue(30);
    RowLog rec(row);

    // (14 - 10) / (20 - 10) * 100 = 40, so the move is logged as position 40 and not as 14.
    row.setDoubleValue(14.0);
    EXPECT_EQ(rec.log, (Log{S(40)}));
    EXPECT_DOUBLE_EQ(row.spinBox()->value(), 14.0);
    EXPECT_DOUBLE_EQ(row.doubleValue(), 14.0);
    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.log, (Log{S(40)}));

    // The same position again only refreshes the spin box.
    { const QSignalBlocker b(row.spinBox()); row.spinBox()->setValue(11.0); }
    // The blocker kept the slider from following the box to 11.0. The slider is already at 40 and
    // has no change to signal, so the row itself must write 14.0 back into the box.
    row.setIntValue(40);
    EXPECT_DOUBLE_EQ(row.spinBox()->value(), 14.0);
    EXPECT_EQ(rec.log, (Log{S(40)}));

    // Narrowing the resolution keeps the position where it fits.
    row.setRange(0, 20);
    // It is the position that is carried over, not the real value: 40 does not fit into 0..20 and
    // is cut to 20, the end of the scale, so the real value jumps from 14.0 to 20.0.
    EXPECT_EQ(row.value(), 20);
    EXPECT_DOUBLE_EQ(row.spinBox()->value(), 20.0);
    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.finals(), (Log{I(20), D(20.0), T(QStringLiteral("20"))}));
}

TEST_F(ParamRowsTest, BlockedRealRowShowsTheSliderValueAfterAnEdit)
{
    // Ten positions over 0..1: 0.23 lies on position 2 without moving the
    // slider from it, so the slider has nothing to echo.
    IlvexParamDouble row;
    row.setRange(0, 10);
    row.setRealRange(2, 0.0, 1.0);
    row.setIntValue(2);
    {
        // Blocks the signals of the row alone. The spin box and slider inside it still signal, so
        // they keep following each other.
        const QSignalBlocker blocked(row);
        // 0.23 * 10 = 2.3 rounds to position 2, where the slider already is. The box therefore
        // keeps 0.23 until the edit ends.
        row.spinBox()->setValue(0.23);
        EXPECT_EQ(row.value(), 2);
        row.setRealRange(2, 0.0, 1.0); // re-arms the end of edit
        row.ParamBoxEndEditing();
    }
    // The end of the edit has to rewrite the box from the slider, 2 / 10 = 0.2, even though the
    // slider did not move and the row could not signal.
    EXPECT_DOUBLE_EQ(row.spinBox()->value(), 0.2);
}

// ---------------------------------------------------------------- quiet rows

enum class Quiet { Disabled, DisabledParent, Blocked };

const char* nameOf(Quiet q)
{
    switch (q) {
    case Quiet::Disabled: return "disabled";
    case Quiet::DisabledParent: return "disabled parent";
    case Quiet::Blocked: return "signals blocked";
    }
    // Reached for a value outside the enumerators. Leaving out a default label lets compilers warn
    // when a new enumerator has no case.
    return "";
}

// Makes the row quiet while it lives.
class Quieten {
public:
    // Holds references, so the row and its parent must outlive this object; the tests see to that
    // with an inner block.
    Quieten(QWidget& row, QWidget& parent, Quiet how)
        : row_(row), parent_(parent), how_(how)
    {
        set(true);
    }
    ~Quieten() { set(false); }

private:
    // Switching off sets the widget plainly to enabled or unblocked and does not restore an
    // earlier state, so the row must be neither disabled nor blocked beforehand.
    void set(bool on)
    {
        switch (how_) {
        case Quiet::Disabled: row_.setEnabled(!on); break;
        // The row's own enabled flag is left alone here. It is quiet because a widget counts as
        // disabled while its parent is.
        case Quiet::DisabledParent: parent_.setEnabled(!on); break;
        case Quiet::Blocked: row_.blockSignals(on); break;
        }
    }
    QWidget& row_;
    QWidget& parent_;
    Quiet how_;
};

TEST_F(ParamRowsTest, QuietRowsReportNothingButStillFollowAndRound)
{
    for (Quiet how : {Quiet::Disabled, Quiet::DisabledParent, Quiet::Blocked}) {
        SCOPED_TRACE(nameOf(how));
        // Shared by the three rows below. Each row sits in its own block and is destroyed before
        // the parent, which must not delete an object on the stack.
        QWidget parent;
        {
            IlvexParam row(&parent);
            row.setRange(0, 100);
            row.setSteps(5);
            RowLog rec(row);
            {
                // The inner block ends the quiet state before the log is checked, so a report
                // delayed until then would show up as well.
                Quieten q(row, parent, how);
                row.slider()->setValue(23);
                EXPECT_EQ(row.spinBox()->value(), 23);
                // A quiet row does not start the pause timer, so no final report can be left over
                // for the time after it is enabled again.
                EXPECT_EQ(row.endEditTimerId(), -1);
                row.ParamBoxEndEditing();
                EXPECT_EQ(row.spinBox()->value(), 25);
                EXPECT_EQ(row.slider()->value(), 25);
                // Changed after the last end of edit, so 61 stays open when the quiet state ends.
                // The report afterwards shows 61 / 5 = 12.2, rounded to 12 steps and 60.
                row.spinBox()->setValue(61);
                EXPECT_EQ(row.slider()->value(), 61);
            }
            EXPECT_TRUE(rec.log.empty());
            // 61 was never finished: reported now; the rounded 25 was.
            row.ParamBoxEndEditing();
            EXPECT_EQ(rec.finals(), (Log{D(0.0), I(60), T(QStringLiteral("60"))}));
        }
        {
            IlvexParamDouble row(&parent);
            row.setRange(0, 100);
            row.setRealRange(2, 0.0, 1.0);
            row.setSteps(5);
            RowLog rec(row);
            {
                Quieten q(row, parent, how);
                row.slider()->setValue(23);
                EXPECT_DOUBLE_EQ(row.spinBox()->value(), 0.23);
                EXPECT_EQ(row.endEditTimerId(), -1);
                // 23 is rounded to 25 and taken as finished although nothing could be signalled.
                // No later change follows in this block, so the call after it stays silent.
                row.ParamBoxEndEditing();
                EXPECT_EQ(row.slider()->value(), 25);
                EXPECT_DOUBLE_EQ(row.spinBox()->value(), 0.25);
            }
            EXPECT_TRUE(rec.log.empty());
            row.ParamBoxEndEditing();
            EXPECT_TRUE(rec.log.empty()) << "25 was taken as finished while quiet";
        }
        {
            PowerParam row(&parent);
            row.setRange(1, 1000, 100);
            RowLog rec(row);
            {
                Quieten q(row, parent, how);
                row.spinBox()->setValue(500);
                // The slider holds a position on the bent scale and not the value;
                // PowerScaleWorkedValues lists the same pairs, such as 500 at 1765 and 150 at
                // 1240.
                EXPECT_EQ(sliderOf(row)->value(), 1765);
                sliderOf(row)->setValue(1485);
                EXPECT_EQ(row.value(), 199);
                row.setValue(150);
                EXPECT_EQ(sliderOf(row)->value(), 1240);
                EXPECT_EQ(row.endEditTimerId(), -1);
                // Leaves an open edit that the next line ends while the row is still quiet.
                row.spinBox()->setValue(151);
                row.ParamBoxEndEditing();
            }
            EXPECT_TRUE(rec.log.empty());
            row.ParamBoxEndEditing();
            EXPECT_TRUE(rec.log.empty()) << "151 was taken as finished while quiet";
        }
    }
}

// ---------------------------------------------------------------- the pause

// Each row: a user's change through the slider starts the 250 ms timer, whose
// tick gives the final report and which stops with it.
template <class Row>
void checkPauseEndsTheEdit(Row& row, int position, const Log& expectedFinals)
{
    RowLog rec(row);
    QTimer* timer = endEditTimerOf(row);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 250);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(row.endEditTimerId(), -1);

    // A change made on the slider itself counts as the user's and starts the timer, whereas
    // setIntValue on the row does not.
    sliderOf(row)->setValue(position);
    EXPECT_NE(row.endEditTimerId(), -1);
    EXPECT_EQ(rec.count('S'), 1);
    EXPECT_TRUE(rec.finals().empty());
    fireEndEditTimer(row);
    EXPECT_EQ(rec.finals(), expectedFinals);
    EXPECT_EQ(row.endEditTimerId(), -1);

    // Below 90 ms the pause is switched off: moves no longer start it.
    rec.log.clear();
    // The timer is stopped at this point, so setInterval changes the length without starting it.
    // 89 and 90 lie on the two sides of the limit.
    timer->setInterval(89);
    // A slider signals only an actual change, so the position has to differ from the last one.
    // Half of it does, and the full position does so again afterwards.
    sliderOf(row)->setValue(position / 2);
    EXPECT_EQ(rec.count('S'), 1);
    EXPECT_EQ(row.endEditTimerId(), -1);
    timer->setInterval(90);
    sliderOf(row)->setValue(position);
    EXPECT_NE(row.endEditTimerId(), -1);
}

TEST_F(ParamRowsTest, APauseEndsTheEdit)
{
    {
        SCOPED_TRACE("IlvexParam");
        IlvexParam row;
        row.setRange(0, 100);
        checkPauseEndsTheEdit(row, 40, Log{D(0.0), I(40), T(QStringLiteral("40"))});
    }
    {
        SCOPED_TRACE("IlvexParamDouble");
        IlvexParamDouble row;
        row.setRange(0, 100);
        row.setRealRange(2, 0.0, 1.0);
        checkPauseEndsTheEdit(row, 40, Log{I(40), D(0.4), T(QStringLiteral("0.4"))});
    }
    {
        SCOPED_TRACE("PowerParam");
        PowerParam row;
        row.setRange(1, 1000, 100);
        // Position 1240 stands for the value 150, and it is the value that is reported.
        checkPauseEndsTheEdit(row, 1240, Log{I(150)});
    }
}

TEST_F(ParamRowsTest, TypingEndsAQuarterSecondAfterTheLastKey)
{
    IlvexParam row;
    row.setRange(0, 1000);
    showActive(row);
    RowLog rec(row);
    QElapsedTimer sinceLastKey;
    row.spinBox()->setFocus(Qt::OtherFocusReason);
    row.spinBox()->selectAll();
    for (QChar key : QStringLiteral("385")) {
        QTest::keyClicks(row.spinBox(), QString(key));
        // Started after the key was handled, so the clock begins slightly later than the row's
        // timer. That, and a QTimer's default tolerance of about 5 %, is why the lower bound
        // checked below is 200 and not 250.
        sinceLastKey.start();
        // Well under the 250 ms pause, and it runs the event loop, so a tick that came too early
        // would be seen.
        QTest::qWait(60);
        EXPECT_TRUE(rec.finals().empty()) << "no pause yet";
    }
    EXPECT_EQ(rec.log, (Log{S(3), S(38), S(385)}));
    ASSERT_TRUE(QTest::qWaitFor([&rec] { return !rec.finals().empty(); }, 5000));
    EXPECT_GE(sinceLastKey.elapsed(), 200);
    EXPECT_EQ(rec.finals(), (Log{D(0.0), I(385), T(QStringLiteral("385"))}));
    // Enter after the pause finds the value reported already.
    pressEnter(row.spinBox());
    // Longer than the pause: had Enter started the timer again, its tick would fall within this
    // wait.
    QTest::qWait(300);
    EXPECT_EQ(rec.finals().size(), 3u);
}

// A row closed while its spin box holds an unfinished edit: the spin box
// loses the focus only after the row's own destructor has run.
template <class Row>
void checkClosingMidEdit(const QString& typed)
{
    // On the heap so that the moment of destruction can be chosen while the log lives on.
    auto* row = new Row;
    showActive(*row);
    RowLog rec(*row);
    typeInto(row->spinBox(), typed);
    // Without the focus the deletion would cause no loss of focus and the test would prove
    // nothing.
    ASSERT_TRUE(row->spinBox()->hasFocus());
    const size_t before = rec.log.size();
    // Child widgets are deleted in the QWidget destructor, before QObject cuts the connections, so
    // a report sent on the way would still reach the log. Just the difference counts, as typing
    // has already logged a move.
    delete row;
    EXPECT_EQ(rec.log.size(), before);
}

TEST_F(ParamRowsTest, ClosingARowMidEditReportsNothing)
{
    checkClosingMidEdit<IlvexParam>(QStringLiteral("7"));
    checkClosingMidEdit<IlvexParamDouble>(QStringLiteral("7"));
    checkClosingMidEdit<PowerParam>(QStringLiteral("7"));
}

// ---------------------------------------------------------------- mouse

TEST_F(ParamRowsTest, SliderDragReportsEachPositionAndOneFinalValue)
{
    // How the drag goes: straight to the release; resting 250 ms in the
    // middle and then released where it rested; or resting and moving on.
    enum class Middle { None, RestThenRelease, RestThenMove };
    struct Case {
        const char* name;
        Middle middle;
        int expectedFinals;
    };
    const Case cases[] = {
        {"straight", Middle::None, 1},
        {"rest, release there", Middle::RestThenRelease, 1},
        {"rest, move on", Middle::RestThenMove, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IlvexParam row;
        row.setRange(0, 100);
        row.setIntValue(20);
        showActive(row);
        IlvexSlider* slider = row.slider();
        RowLog rec(row);

        QPoint at = handleCentre(*slider);
        sendMouse(*slider, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // Makes sure the press took hold of the handle; a press beside it would start no drag and
        // the moves would be ignored.
        ASSERT_TRUE(slider->isSliderDown());
        for (int i = 0; i < 3; ++i) {
            at += QPoint(20, 0);
            // A move event has no button that caused it, hence NoButton, with the left button
            // listed as held.
            sendMouse(*slider, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        if (c.middle != Middle::None) {
            // Stands for a rest of 250 ms. Releasing at the same place afterwards adds nothing,
            // while moving on opens a new edit whose release gives a second final report.
            fireEndEditTimer(row);
            EXPECT_EQ(rec.finals().size(), 3u) << "a rest reports in the middle of the drag";
        }
        if (c.middle == Middle::RestThenMove) {
            at += QPoint(20, 0);
            sendMouse(*slider, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        sendMouse(*slider, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);

        // Every move reported its own position at once.
        Log moves;
        std::copy_if(rec.log.begin(), rec.log.end(), std::back_inserter(moves),
                     [](const Emitted& e) { return e.kind == 'S'; });
        // Guards the call to back() below as well, which needs a list that is not empty.
        ASSERT_GE(moves.size(), 3u);
        EXPECT_TRUE(std::is_sorted(moves.begin(), moves.end(),
                                   [](const Emitted& a, const Emitted& b) { return a.number < b.number; }));
        const int last = row.value();
        EXPECT_GT(last, 20);
        EXPECT_EQ(moves.back(), S(last));
        ASSERT_EQ(rec.finals().size(), size_t(3 * c.expectedFinals));
        EXPECT_EQ(rec.log.back(), T(QString::number(last))) << "the final value comes last";
        // The release ends the edit and must stop the pause timer too, or a late tick would follow
        // it.
        EXPECT_EQ(row.endEditTimerId(), -1);
    }
}

TEST_F(ParamRowsTest, WheelTurnReportsOnceWhenTheRowsPauseEnds)
{
    IlvexParam row;
    row.setRange(0, 100);
    row.setIntValue(20);
    row.resize(300, row.sizeHint().height());
    IlvexSlider* slider = row.slider();
    RowLog rec(row);
    for (int i = 0; i < 3; ++i)
        sendWheel(*slider, 120);
    // Three wheel events, three moves, and no final entry yet: a turn is one edit, however many
    // notches it has.
    EXPECT_EQ(rec.count('S'), 3);
    const int turned = row.value();
    EXPECT_GT(turned, 20);

    // The row's 250 ms pause ends first; the slider's 500 ms end then finds
    // the value reported already.
    fireEndEditTimer(row);
    EXPECT_EQ(rec.finals(), (Log{D(0.0), I(turned), T(QString::number(turned))}));
    fireSliderTimer(*slider);
    EXPECT_EQ(rec.finals().size(), 3u);
}

TEST_F(ParamRowsTest, SliderMoveUnderThePointerHandsTypingToTheSpinBox)
{
    struct Case {
        bool pointerOnSlider;
        bool expectFocus;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.pointerOnSlider ? "pointer on the slider" : "pointer elsewhere");
        IlvexParam row;
        row.setRange(0, 100);
        showActive(row);
        const QWidget* target = c.pointerOnSlider ? static_cast<QWidget*>(row.slider()) : row.findChild<QLabel*>("label");
        QCursor::setPos(target->mapToGlobal(target->rect().center()));
        // Checks that the pointer really is where the case needs it, since setPos is a request to
        // the platform.
        ASSERT_EQ(row.slider()->rect().contains(row.slider()->mapFromGlobal(QCursor::pos())), c.pointerOnSlider);
        // Takes the focus away from the spin box, so that finding it there later can only be the
        // result of the slider's move.
        row.window()->setFocus();
        ASSERT_FALSE(row.spinBox()->hasFocus());

        row.slider()->setValue(42);
        EXPECT_FALSE(row.spinBox()->hasFocus()) << "the focus moves only from the event loop";
        // Gives the event loop time to run the postponed focus change.
        QTest::qWait(20);
        EXPECT_EQ(row.spinBox()->hasFocus(), c.expectFocus);
        if (c.expectFocus) {
            // The text is selected as well as focused, so the first key typed replaces 42 instead
            // of adding to it.
            EXPECT_EQ(row.spinBox()->findChild<QLineEdit*>()->selectedText(), QLatin1String("42"));
        }
    }
}

// ---------------------------------------------------------------- PowerParam

TEST_F(ParamRowsTest, PowerScaleWorkedValues)
{
    PowerParam row;
    row.setRange(1, 1000, 100);
    EXPECT_EQ(sliderOf(row)->minimum(), 0);
    // The limit lies 99 above the minimum and the slider has twenty positions for each of these
    // units: 990 for the values up to the limit and 990 for all those above.
    EXPECT_EQ(sliderOf(row)->maximum(), 1980);
    int min = 0, max = 0, limit = 0;
    row.range(min, max, limit);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 1000);
    EXPECT_EQ(limit, 100);

    // Worked example for 500: it lies 499 above the minimum, in the stretch 396..792, which takes
    // positions 1732.5 to 1856.25. (499 - 396) / 396 * 123.75 + 1732.5 = 1764.7, rounded to 1765.
    const std::pair<int, int> valueToPosition[] = {{1, 0},      {2, 10},      {50, 490},   {100, 990},
                                                   {150, 1240}, {200, 1486}, {500, 1765}, {1000, 1980}};
    for (const auto& [value, position] : valueToPosition)
        EXPECT_EQ(row.valueToSlider(value), position) << "value " << value;
    // The last stretch ends at the maximum, not at the next doubling: 792..999 above the minimum
    // fill 1856.25 to 1980. Position 1900 gives 792 + 43.75 / 123.75 * 207 = 865.2, plus the
    // minimum of 1, so 866.
    const std::pair<int, int> positionToValue[] = {{5, 2},      {991, 100},  {1485, 199},
                                                   {1765, 501}, {1900, 866}, {1980, 1000}};
    for (const auto& [position, value] : positionToValue)
        EXPECT_EQ(row.sliderToValue(position), value) << "position " << position;
    // Beyond the limit several values share a position.
    EXPECT_EQ(row.valueToSlider(397), 1733);
    // Going there and back does not restore the value: 397 sits at 1732.5, rounds to 1733, and
    // from there reads as 398.6, so 399. Code that needs the exact value must not take it from the
    // slider.
    EXPECT_EQ(row.sliderToValue(1733), 399);
    // Values beyond the maximum take the maximum's position.
    for (int v : {1001, 1500, 1999, 2000, 5000, 1 << 30})
        EXPECT_EQ(row.valueToSlider(v), 1980) << "value " << v;
}

TEST_F(ParamRowsTest, PowerScaleSegmentsHalveTheirLengthAsTheValuesDouble)
{
    struct Range {
        int min, max, limit;
    };
    for (const Range r : {Range{1, 1000, 100}, Range{0, 10000, 50}, Range{-300, 5000, -200}, Range{0, 100000, 11}}) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max << " limit " << r.limit);
        PowerParam row;
        row.setRange(r.min, r.max, r.limit);
        // The distance from minimum to limit sets the whole scale. With a limit of 100 and a
        // minimum of 1 it is 99: the first segment runs from value 100 at 990 to value 199 at
        // 1485, half the length of the part before it.
        const int L = r.limit - r.min;
        ASSERT_EQ(sliderOf(row)->maximum(), 20 * L);
        // Ten positions a unit up to the limit, and back to the same unit.
        for (int a = 0; a <= L; ++a) {
            ASSERT_EQ(row.valueToSlider(r.min + a), 10 * a) << a;
            ASSERT_EQ(row.sliderToValue(10 * a), r.min + a) << a;
            // Position 10a - 5 is the half between two units, so 5 reads as one above the minimum.
            // The factor (a > 0) keeps a = 0 from asking for position -5.
            ASSERT_EQ(row.sliderToValue(10 * a - 5 * (a > 0)), r.min + a) << "halves round up";
        }
        // Segment k covers the values 2^k L .. 2^(k+1) L and ends at 10 x (2L - L / 2^(k+1)).
        for (double end = 2.0 * L, len = 0.5 * L; end < r.max - r.min; end *= 2, len *= 0.5)
            EXPECT_EQ(row.valueToSlider(r.min + int(end)), qRound(10 * (2.0 * L - len))) << "at " << end;
        // The maximum lands on the end; the scale never goes back.
        EXPECT_EQ(row.valueToSlider(r.max), 20 * L);
        EXPECT_EQ(row.sliderToValue(20 * L), r.max);
        int previous = -1;
        for (int v = r.min; v <= r.max; ++v) {
            // Walks through each value in the range, so a backward jump where two segments join
            // cannot slip through; equal neighbours are allowed, since values share positions up
            // there.
            const int p = row.valueToSlider(v);
            ASSERT_GE(p, previous) << v;
            previous = p;
        }
        previous = r.min;
        for (int p = 0; p <= 20 * L; ++p) {
            const int v = row.sliderToValue(p);
            ASSERT_GE(v, previous) << p;
            ASSERT_LE(v, r.max) << p;
            previous = v;
        }
    }
}

TEST_F(ParamRowsTest, PowerRowFallsBackToALinearScale)
{
    struct Case {
        int min, max, limit;
    };
    // The limit must stand more than 10 above the minimum and more than that
    // distance plus 10 below the maximum.
    for (const Case c : {Case{1, 1000, 10}, Case{1, 200, 100}, Case{0, 100, 80}, Case{5, 50, 0}}) {
        // Why each case fails: the limit 10 is just 9 above 1; 100 would need a maximum above 209
        // and has 200; 80 would need one above 170 and has 100; and 0 lies below the minimum of 5.
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " limit " << c.limit);
        PowerParam row;
        row.setRange(c.min, c.max, c.limit);
        EXPECT_EQ(sliderOf(row)->maximum(), c.max - c.min);
        int min = 0, max = 0, limit = 0;
        row.range(min, max, limit);
        // range() gives back the minimum as the limit, not the number passed in, which is how a
        // linear scale can be told from outside.
        EXPECT_EQ(limit, c.min);
        for (int v : {c.min, (c.min + c.max) / 2, c.max})
            EXPECT_EQ(row.valueToSlider(v), v - c.min);
        for (int p : {0, 7, c.max - c.min})
            EXPECT_EQ(row.sliderToValue(p), c.min + p);
    }
}

TEST_F(ParamRowsTest, PowerRowKeepsSpinBoxAndSliderTogether)
{
    PowerParam row;
    row.setRange(1, 1000, 100);
    RowLog rec(row);
    IlvexSlider* slider = sliderOf(row);

    slider->setValue(1485);
    EXPECT_EQ(row.value(), 199);
    EXPECT_EQ(slider->value(), 1485) << "the slider stays where it was moved";
    row.spinBox()->setValue(500);
    EXPECT_EQ(slider->value(), 1765);
    // S carries the value and not the position. Position 1765 alone would read as 501, so the
    // slider's echo must not come back as a new value; the log shows 500 and no further entry.
    EXPECT_EQ(rec.log, (Log{S(199), S(500)}));
    EXPECT_NE(row.endEditTimerId(), -1);

    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.finals(), (Log{I(500)}));
    EXPECT_EQ(row.endEditTimerId(), -1);
    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.finals().size(), 1u);

    // From code: clamped, reported as a move only, counted as finished.
    rec.log.clear();
    row.setValue(5000);
    EXPECT_EQ(row.value(), 1000);
    EXPECT_EQ(slider->value(), 1980);
    // The value is already 1000, so there is no second move entry and still nothing to finish.
    row.setIntValue(1000);
    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.log, (Log{S(1000)}));
}

TEST_F(ParamRowsTest, PowerRowRangeChanges)
{
    PowerParam row;
    EXPECT_EQ(sliderOf(row)->maximum(), 99) << "a new row is linear over the spin box range";
    row.setValue(50);
    RowLog rec(row);

    // The new range still holds 50: the slider stays where the range change
    // left it (50, not 500 on the new scale), and 50 still counts as finished.
    row.setRange(0, 1000, 100);
    // The value is kept as it is; only the scale changes, with twenty positions for each of the
    // 100 units up to the limit.
    EXPECT_EQ(row.value(), 50);
    EXPECT_EQ(sliderOf(row)->maximum(), 2000);
    EXPECT_EQ(sliderOf(row)->value(), 50);
    row.ParamBoxEndEditing();
    EXPECT_TRUE(rec.log.empty());
    row.setValue(60);
    EXPECT_EQ(sliderOf(row)->value(), 600) << "a new value goes back on the scale";

    // A range without the value moves it onto the scale and re-arms the report.
    rec.log.clear();
    // 60 lies below the new minimum, so it moves up to 100, which is position 0. The move itself
    // is silent, and the value is reported only at the next end of edit.
    row.setRange(100, 1000, 200);
    EXPECT_EQ(row.value(), 100);
    EXPECT_EQ(sliderOf(row)->value(), 0);
    EXPECT_TRUE(rec.log.empty());
    row.ParamBoxEndEditing();
    EXPECT_EQ(rec.finals(), (Log{I(100)}));
}

} // namespace
