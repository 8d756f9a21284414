// The slider and spin box pair (mapping between the spin box's range and the
// slider's positions, which changes are reported) and the spin-box drag
// filter (Ctrl arms it, a left drag then steps one per pixel).

// Pointer input through the platform window, as the user's pointer arrives.
#define QTEST_QPA_MOUSE_HANDLING

#include "gui/GeneralSlider.h"
#include "gui/GuiTestEvents.h"
#include "gui/IlvexSpinBox.h"
#include "gui/SliderAndSpinBox.h"
#include "gui/SpinBoxBuster.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <vector>

using namespace Ilvex;
using GUI::SliderAndSpinBox;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_sliderandspinbox_test"));

// Takes the first argument of each emission in order, so one comparison checks the number, order
// and values of the reports.
std::vector<int> values(const QSignalSpy& spy)
{
    std::vector<int> out;
    for (const QList<QVariant>& args : spy)
        out.push_back(args.at(0).toInt());
    return out;
}

// ---- the pair ----------------------------------------------------------------------

TEST(SliderAndSpinBox, Layout)
{
    SliderAndSpinBox pair;
    // "Z" is the caption before setText is called.
    EXPECT_EQ(pair.caption()->text(), "Z");
    pair.setText("R");
    EXPECT_EQ(pair.caption()->text(), "R");
    EXPECT_EQ(pair.caption()->maximumWidth(), 9);
    EXPECT_EQ(pair.slider()->orientation(), Qt::Horizontal);
    EXPECT_EQ(pair.slider()->height(), 16);
    // With tracking off, a plain Qt slider holds valueChanged back until the release. The drag
    // test further down still expects a report for each move, so the pair cannot depend on that
    // signal alone.
    EXPECT_FALSE(pair.slider()->hasTracking());
    EXPECT_EQ(pair.slider()->minimum(), 0);
    // The slider keeps positions 0..99 whatever the pair's range is, which is where the 99 in both
    // formulas comes from.
    EXPECT_EQ(pair.slider()->maximum(), 99);
    // Equal minimum and maximum sizes fix the spin box at 40 by 22.
    EXPECT_EQ(pair.spinBox()->maximumSize(), QSize(40, 22));
    EXPECT_EQ(pair.spinBox()->minimumSize(), QSize(40, 22));
    EXPECT_EQ(pair.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(pair.spinBox()->minimum(), 0);
    EXPECT_EQ(pair.spinBox()->maximum(), 99);
}

struct MappingCase {
    int min, max;
    int value;    // set on the pair
    int position; // the slider's position for it
};

// GoogleTest uses this to describe the parameter when a case fails.
std::ostream& operator<<(std::ostream& os, const MappingCase& c)
{
    return os << c.min << ".." << c.max << ": value " << c.value << " at " << c.position;
}

class PairValue : public ::testing::TestWithParam<MappingCase> {};

// Traced for 0..255: 128 / (255 / 99) + 0.5 is 50.19, so position 50; 1 gives 0.89 and stays at 0,
// while 2 gives 1.28 and moves to 1. Neighbouring values can therefore share a position, and the
// pair must return the value that was set, not one worked back from the slider.
TEST_P(PairValue, PutsTheSliderWithoutAReport)
{
    const MappingCase& c = GetParam();
    SliderAndSpinBox pair;
    pair.setRange(c.min, c.max);
    // The spies are attached after setRange, so they count only what setValue emits.
    QSignalSpy spy(&pair, &SliderAndSpinBox::valueChanged);
    QSignalSpy spinSpy(pair.spinBox(), &IlvexSpinBox::valueChanged);
    QSignalSpy sliderSpy(pair.slider(), &QSlider::valueChanged);
    pair.setValue(c.value);
    EXPECT_EQ(pair.value(), c.value);
    EXPECT_EQ(pair.slider()->value(), c.position);
    EXPECT_EQ(pair.positionOf(c.value), c.position);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(spinSpy.count(), 0);
    EXPECT_EQ(sliderSpy.count(), 0);
    // Silence must not come from signals left blocked, or later user edits would go unreported.
    EXPECT_FALSE(pair.slider()->signalsBlocked());
    EXPECT_FALSE(pair.spinBox()->signalsBlocked());
}

// position = trunc((v - min) / ((V - 1) / 99) + 0.5), V = max - min + 1.
INSTANTIATE_TEST_SUITE_P(SliderAndSpinBox, PairValue,
    ::testing::Values(MappingCase{0, 255, 255, 99}, MappingCase{0, 255, 128, 50}, MappingCase{0, 255, 0, 0},
                      MappingCase{0, 255, 1, 0}, MappingCase{0, 255, 2, 1}, MappingCase{0, 255, 254, 99},
                      MappingCase{0, 99, 37, 37}, MappingCase{-100, 100, 0, 50}, MappingCase{-100, 100, -99, 0},
                      MappingCase{10, 20, 15, 50}, MappingCase{10, 20, 20, 99},
                      // A single value stands at the start.
                      MappingCase{5, 5, 5, 0}));

struct PositionCase {
    int min, max;
    int position; // the slider is moved there
    int value;    // the pair reports and shows this
};

std::ostream& operator<<(std::ostream& os, const PositionCase& c)
{
    return os << c.min << ".." << c.max << ": position " << c.position << " gives " << c.value;
}

class PairPosition : public ::testing::TestWithParam<PositionCase> {};

// Traced: position 50 in 0..255 gives 50 * 255 / 99 + 0.5 = 129.29, so 129; position 49 in
// -100..100 gives 99.49, cut to 99, and 99 - 100 = -1. The cut comes before min is added, so it
// acts on a non-negative number even in a negative range.
TEST_P(PairPosition, ReportsTheMappedValue)
{
    const PositionCase& c = GetParam();
    SliderAndSpinBox pair;
    pair.setRange(c.min, c.max);
    // Starts at the other end, because moving the slider to where it already stands would emit
    // nothing: a target of 0 starts from the maximum, any other from the minimum.
    pair.setValue(c.position == 0 ? c.max : c.min);
    QSignalSpy spy(&pair, &SliderAndSpinBox::valueChanged);
    QSignalSpy spinSpy(pair.spinBox(), &IlvexSpinBox::valueChanged);
    pair.slider()->setValue(c.position);
    EXPECT_EQ(values(spy), std::vector<int>{c.value});
    EXPECT_EQ(pair.value(), c.value);
    EXPECT_EQ(pair.spinBox()->spinBox()->value(), c.value);
    EXPECT_EQ(spinSpy.count(), 0); // the spin box was set silently
    // The slider stays where it was put and is not snapped back to the position of the reported
    // value. In 5..5, position 60 reports 5, whose own position is 0, yet the slider remains at
    // 60.
    EXPECT_EQ(pair.slider()->value(), c.position);
}

// value = trunc(s (V - 1) / 99 + 0.5) + min.
INSTANTIATE_TEST_SUITE_P(SliderAndSpinBox, PairPosition,
    ::testing::Values(PositionCase{0, 255, 50, 129}, PositionCase{0, 255, 99, 255}, PositionCase{0, 255, 1, 3},
                      PositionCase{0, 255, 0, 0}, PositionCase{0, 99, 37, 37}, PositionCase{10, 20, 50, 15},
                      PositionCase{-100, 100, 49, -1}, PositionCase{5, 5, 60, 5}));

TEST(SliderAndSpinBox, WideRangesStayFinite)
{
    SliderAndSpinBox pair;
    // Here max - min + 1 is 2^32, which overflows an int, so the mapping has to leave int
    // arithmetic before it subtracts.
    pair.setRange(INT_MIN, INT_MAX);
    pair.setValue(INT_MAX);
    EXPECT_EQ(pair.slider()->value(), 99);
    pair.setValue(INT_MIN);
    EXPECT_EQ(pair.slider()->value(), 0);
    QSignalSpy spy(&pair, &SliderAndSpinBox::valueChanged);
    pair.slider()->setValue(99);
    ASSERT_EQ(spy.count(), 1);
    // Only closeness to the top is asked for, which leaves room for rounding in the mapping.
    EXPECT_GT(pair.value(), INT_MAX - 100);

    // A reversed range keeps its minimum as the only value.
    pair.setRange(10, 3);
    EXPECT_EQ(pair.spinBox()->minimum(), 10);
    EXPECT_EQ(pair.spinBox()->maximum(), 10);
    // 7 lies below the only allowed value and is raised to 10. A range of one value has no span to
    // divide by and maps to position 0.
    pair.setValue(7);
    EXPECT_EQ(pair.value(), 10);
    EXPECT_EQ(pair.slider()->value(), 0);
}

class PairOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        pair = std::make_unique<SliderAndSpinBox>();
        pair->setRange(0, 255);
        pair->resize(220, 30);
        pair->move(100, 100);
        pair->show();
        // Key and pointer input needs an active window. A fatal failure in SetUp makes GoogleTest
        // skip the test body, so no test runs against an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(pair.get()));
    }

    std::unique_ptr<SliderAndSpinBox> pair;
};

TEST_F(PairOnScreen, TypingAValueOnTheCurrentPositionIsSilent)
{
    // 129 * 99 / 255 + 0.5 = 50.58, so position 50; 130 gives 50.97 and stays there, and 131 gives
    // 51.36 and moves on.
    pair->setValue(129); // position 50
    ASSERT_EQ(pair->slider()->value(), 50);
    QSignalSpy spy(pair.get(), &SliderAndSpinBox::valueChanged);
    // The keys go to the line edit inside the spin box, which is reachable only as a child.
    QLineEdit* edit = pair->spinBox()->spinBox()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    pair->spinBox()->setFocus();

    struct Typed {
        const char* text;
        int position;
        std::vector<int> reported;
    };
    // 128 and 130 also sit at 50; 131 moves to 51; 0 to 0.
    const Typed typed[] = {{"128", 50, {}}, {"130", 50, {}}, {"131", 51, {131}}, {"0", 0, {0}}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        // The rows run in sequence, each starting from the value the one before left behind, so
        // only the reports are cleared.
        spy.clear();
        // Selecting everything lets the typed text replace the old number. Typing 131 passes
        // through 1 and 13, and neither may be reported.
        edit->selectAll();
        QTest::keyClicks(edit, t.text);
        // Enter ends the edit: the settled value goes out at once.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(values(spy), t.reported);
        EXPECT_EQ(pair->slider()->value(), t.position);
        // The pair's value follows the text even when the position, and so the report, stays the
        // same.
        EXPECT_EQ(pair->value(), QString(t.text).toInt());
    }
}

TEST_F(PairOnScreen, DraggingTheSliderReportsEveryMove)
{
    pair->setValue(0);
    GUI::ColorSliderNew* slider = pair->slider();
    // The largest x used is 80, so all the pointer positions lie inside the slider.
    ASSERT_GT(slider->width(), 100);
    QSignalSpy spy(pair.get(), &SliderAndSpinBox::valueChanged);
    QSignalSpy finals(slider, &GUI::GeneralSlider::finalizedValue);

    const int y = slider->height() / 2;
    const std::vector<int> xs = {20, 30, 31, 45, 80};
    // What the pair reports up to each pointer position, from the slider's
    // own position under the pointer.
    std::vector<int> expected;
    // The running total of expected reports after each pointer position, so a late report fails at
    // the move that caused it and not only at the end.
    std::vector<std::size_t> reportedAfter;
    int position = slider->value();
    for (const int x : xs) {
        // A point near an end may map beyond the slider's positions, so the result is clamped as
        // the slider's value would be.
        const int p = std::clamp(slider->valueAtPoint(QPoint(x, y)), 0, 99);
        // Adjacent pixels such as 30 and 31 may share a position, and a move that changes nothing
        // must not be reported.
        if (p != position)
            expected.push_back(pair->valueOf(p));
        position = p;
        reportedAfter.push_back(expected.size());
    }
    // Guards against a geometry in which hardly any move changes the position and the test would
    // pass without showing much.
    ASSERT_GE(expected.size(), 4u);

    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(xs[0], y));
    // The press alone already brings the slider to the pointer, before any move.
    EXPECT_EQ(std::size_t(spy.count()), reportedAfter[0]);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        QTest::mouseMove(slider, QPoint(xs[i], y));
        EXPECT_EQ(std::size_t(spy.count()), reportedAfter[i]);
        EXPECT_EQ(pair->value(), pair->valueOf(slider->value())); // the spin box follows at once
    }
    // The final signal belongs to the release: none during the drag, exactly one after it.
    EXPECT_EQ(finals.count(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(xs.back(), y));
    EXPECT_EQ(values(spy), expected);
    EXPECT_EQ(finals.count(), 1);
    EXPECT_EQ(pair->value(), expected.back());
}

TEST_F(PairOnScreen, ShowAndResizeBringTheSliderToTheValue)
{
    SliderAndSpinBox hidden;
    hidden.setValue(99); // 0..99: position 99
    hidden.setRange(0, 255);
    // After a change of range the slider is out of step with the value until a show, a resize or a
    // new value brings it back.
    EXPECT_EQ(hidden.slider()->value(), 99); // not moved by the range alone
    // Attached after the setup, so it counts only what happens to the hidden pair from its show
    // onwards.
    QSignalSpy spy(&hidden, &SliderAndSpinBox::valueChanged);
    hidden.show();
    EXPECT_EQ(hidden.slider()->value(), 38); // trunc(99 / (255 / 99) + 0.5)

    // 200 stands at position 78 in 0..255. Under 0..1000 it belongs at 20, which the resize has to
    // bring about.
    pair->setValue(200);
    pair->setRange(0, 1000);
    pair->resize(240, 30);
    // Sent by hand, so the check does not wait for the window system.
    QResizeEvent resize(QSize(240, 30), QSize(220, 30));
    QApplication::sendEvent(pair.get(), &resize);
    EXPECT_EQ(pair->slider()->value(), 20); // trunc(200 / (1000 / 99) + 0.5)
    EXPECT_EQ(spy.count(), 0);
}

TEST(SliderAndSpinBox, GradientGoesFromTheFirstToTheSecondColour)
{
    SliderAndSpinBox pair;
    pair.setGradient(QColor(10, 20, 30), QColor(200, 100, 0));
    // The size is asserted before the elements are read, since indexing past the end would be
    // undefined.
    const std::vector<QColor>& colors = pair.slider()->gradientColors();
    ASSERT_EQ(colors.size(), 2u);
    // Without a display the screen shows the working space unchanged.
    EXPECT_EQ(colors[0], QColor(10, 20, 30));
    EXPECT_EQ(colors[1], QColor(200, 100, 0));
}

// ---- the drag filter -----------------------------------------------------------------

class Buster : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        spin = new QSpinBox(window.get());
        // The range is wide enough that no drag here reaches an end, where stepBy would clamp and
        // the value would no longer match the pixels counted.
        spin->setRange(-1000, 100000);
        spin->setValue(12345);
        spin->setFixedWidth(160);
        layout->addWidget(spin);
        buster = new SpinBoxBuster(window.get());
        // The filter only hands over a signed number of steps; this callback changes the value.
        // Recording each call as well lets the tests tell the filter's count from the spin box's
        // reaction.
        SpinBoxBuster::install(buster, spin, [this](int n) {
            steps.push_back(n);
            spin->stepBy(n);
        });
        // Pointer events go to this inner line edit, while most key events are sent to the spin
        // box itself.
        edit = spin->findChild<QLineEdit*>();
        window->move(100, 100);
        window->show();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        y = edit->height() / 2;
    }

    // A press carries the Ctrl modifier and a release does not. sendEvent delivers at once, so the
    // state can be checked on the next line.
    void key(QWidget* target, QEvent::Type type, bool autoRepeat = false)
    {
        QKeyEvent e(type, Qt::Key_Control, type == QEvent::KeyPress ? Qt::ControlModifier : Qt::NoModifier,
                    QString(), autoRepeat);
        QApplication::sendEvent(target, &e);
    }
    // A move without any button: it can arm or disarm the filter but must never step.
    void hover(int x, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), QPointF(edit->mapToGlobal(QPoint(x, y))), Qt::NoButton,
                      Qt::NoButton, modifiers);
        QApplication::sendEvent(edit, &e);
    }
    // The net pixel count, for moves where it does not matter whether the filter reports a jump in
    // one call or in several.
    int sum() const { return std::accumulate(steps.begin(), steps.end(), 0); }

    // Owns the spin box, its line edit and the filter through Qt's parent links, so the raw
    // pointers below are only borrowed.
    std::unique_ptr<QWidget> window;
    QSpinBox* spin = nullptr;
    QLineEdit* edit = nullptr;
    SpinBoxBuster* buster = nullptr;
    std::vector<int> steps;
    int y = 0;
};

TEST_F(Buster, CtrlDragStepsOnePerPixel)
{
    // Ctrl must arm the filter before the press; the drag that follows depends on it.
    key(spin, QEvent::KeyPress);
    EXPECT_TRUE(buster->isArmed());
    EXPECT_EQ(edit->cursor().shape(), SpinBoxBuster::sliderCursor().shape());
    EXPECT_NE(edit->cursor().shape(), Qt::IBeamCursor);

    // The press at x = 40 sets the reference. The five moves to 45 then give one step each, 12345
    // + 5 = 12350.
    QTest::mousePress(edit, Qt::LeftButton, Qt::ControlModifier, QPoint(40, y));
    EXPECT_TRUE(buster->isDragging());
    for (int x = 41; x <= 45; ++x)
        QTest::mouseMove(edit, QPoint(x, y));
    EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(spin->value(), 12350);

    // Vertical movement counts for nothing; a jump counts all its pixels.
    steps.clear();
    QTest::mouseMove(edit, QPoint(45, y + 3));
    EXPECT_TRUE(steps.empty());
    // 43 - 45 = -2. The upward movement in the same event adds nothing.
    QTest::mouseMove(edit, QPoint(43, y - 2));
    EXPECT_EQ(sum(), -2);
    EXPECT_EQ(spin->value(), 12348);

    // Letting Ctrl go does not end the drag; the release does.
    key(spin, QEvent::KeyRelease);
    // Armed and dragging are separate states: Ctrl governs the first, the left button the second.
    // The slider cursor stays while either holds.
    EXPECT_FALSE(buster->isArmed());
    EXPECT_TRUE(buster->isDragging());
    EXPECT_NE(edit->cursor().shape(), Qt::IBeamCursor);
    // 53 - 43 = 10, and -2 + 10 = 8 since the list was cleared, so the value ends at 12358.
    QTest::mouseMove(edit, QPoint(53, y));
    EXPECT_EQ(sum(), 8);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(53, y));
    EXPECT_FALSE(buster->isDragging());
    EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);
    // Seven more pixels after the release must leave both the sum and the value alone.
    QTest::mouseMove(edit, QPoint(60, y));
    EXPECT_EQ(sum(), 8);
    EXPECT_EQ(spin->value(), 12358);
}

TEST_F(Buster, WithoutCtrlTheSpinBoxSelectsAsUsual)
{
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(3, y));
    EXPECT_FALSE(buster->isDragging());
    // The drag crosses the text from edge to edge, so an unfiltered line edit is sure to select
    // something.
    for (int x = 4; x <= edit->width() - 4; x += 5)
        QTest::mouseMove(edit, QPoint(x, y));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, y));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(spin->value(), 12345);
    EXPECT_TRUE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(Buster, ArmingFollowsCtrl)
{
    struct Step {
        const char* name;
        std::function<void()> act;
        bool armed;
    };
    // The rows share one filter and run in order. A disarming row means something only because an
    // earlier row armed it, so reordering or removing rows can empty a check of its meaning.
    const std::vector<Step> sequence = {
        {"auto-repeat is ignored", [&] { key(spin, QEvent::KeyPress, true); }, false},
        // The line edit passes the key it does not use on to the spin box.
        {"Ctrl in the line edit", [&] { key(edit, QEvent::KeyPress); }, true},
        {"Ctrl let go", [&] { key(spin, QEvent::KeyRelease); }, false},
        {"Ctrl on the spin box", [&] { key(spin, QEvent::KeyPress); }, true},
        {"leaving disarms",
         [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(edit, &leave);
         },
         false},
        {"a move with Ctrl arms", [&] { hover(20, Qt::ControlModifier); }, true},
        {"a move without Ctrl disarms", [&] { hover(21, Qt::NoModifier); }, false},
        {"entering without Ctrl held",
         [&] {
             // The three points are the local, window and global positions.
             QEnterEvent enter(QPointF(5, y), QPointF(5, y), QPointF(edit->mapToGlobal(QPoint(5, y))));
             QApplication::sendEvent(edit, &enter);
         },
         false},
        {"Ctrl pressed and released",
         [&] {
             key(spin, QEvent::KeyPress);
             key(spin, QEvent::KeyRelease);
         },
         false},
    };
    for (const Step& s : sequence) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(buster->isArmed(), s.armed);
        // The cursor has to follow the armed state after each step, so a stale cursor shows at the
        // row that caused it.
        EXPECT_EQ(edit->cursor().shape(), s.armed ? SpinBoxBuster::sliderCursor().shape() : Qt::IBeamCursor);
    }
    // None of the rows presses a button, so arming and hovering alone must not step.
    EXPECT_TRUE(steps.empty());
}

TEST_F(Buster, ALostReleaseEndsTheDrag)
{
    key(spin, QEvent::KeyPress);
    GuiTest::sendMouse(edit, QEvent::MouseButtonPress, QPoint(40, y), Qt::LeftButton, Qt::LeftButton);
    GuiTest::sendMouse(edit, QEvent::MouseMove, QPoint(42, y), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(sum(), 2);
    // The button came up elsewhere: the next move has none.
    GuiTest::sendMouse(edit, QEvent::MouseMove, QPoint(50, y), Qt::NoButton, Qt::NoButton);
    // The move without a button ends the drag, and its own 8 pixels, from 42 to 50, are not
    // counted, so the sum stays at 2.
    EXPECT_FALSE(buster->isDragging());
    EXPECT_EQ(sum(), 2);
}

TEST(SpinBoxBusterCursor, ScaleChangeRebuildsTheSliderCursor)
{
    StyleTest::AppStyleScope style;
    style->setScaleFactor(1.0);
    QSpinBox spin;
    SpinBoxBuster buster;
    // The callback is empty because no drag happens here; only the cursor is of interest.
    SpinBoxBuster::install(&buster, &spin, {});
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The cursor is built for the current scale while an event is being filtered, so one event has
    // to pass before its scale or image can be checked.
    QApplication::sendEvent(&spin, &other); // any filtered event will do
    EXPECT_EQ(SpinBoxBuster::sliderCursorScale(), 1.0);
    // QPixmap shares its data implicitly, so this copy keeps the old image after the cursor is
    // rebuilt.
    const QPixmap small = SpinBoxBuster::sliderCursor().pixmap();
    ASSERT_FALSE(small.isNull()); // the cursor image is there
    EXPECT_EQ(SpinBoxBuster::sliderCursor().hotSpot(), QPoint(18, 6));

    style->setScaleFactor(2.0);
    // Changing the scale touches nothing by itself; the old cursor stays in use until the next
    // filtered event compares scales.
    EXPECT_EQ(SpinBoxBuster::sliderCursorScale(), 1.0); // not before the next event
    QEvent unrelated(QEvent::ToolTip);
    QApplication::sendEvent(&spin, &unrelated);
    EXPECT_EQ(SpinBoxBuster::sliderCursorScale(), 1.0); // only the filtered kinds count
    QApplication::sendEvent(&spin, &other);
    EXPECT_EQ(SpinBoxBuster::sliderCursorScale(), 2.0);
    const QPixmap large = SpinBoxBuster::sliderCursor().pixmap();
    // Twice the scale must give twice the pixels in each direction, so the image really was made
    // anew.
    EXPECT_EQ(large.width(), 2 * small.width());
    EXPECT_EQ(large.height(), 2 * small.height());
}

} // namespace

namespace {

// The program's style paints the pair: the groove shows the gradient from
// the first colour at the left to the second at the right.
TEST(SliderAndSpinBox, PaintedWithTheGradient)
{
    // Comes before the pair, so that its widgets are created and painted under this style.
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
    SliderAndSpinBox pair;
    pair.setText("R");
    pair.setRange(0, 255);
    // 128 puts the handle at position 50, the middle, which leaves both ends of the groove
    // uncovered for the colour checks.
    pair.setValue(128);
    pair.setGradient(QColor(255, 0, 0), QColor(0, 0, 255));
    pair.resize(240, 30);
    pair.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair));
    // Renders the whole pair, so the slider's geometry, given in its parent's coordinates, serves
    // directly as image coordinates below.
    const QImage image = pair.grab().toImage();
    // When the variable is set and not empty, the picture is also saved there for viewing; the
    // checks do not depend on it.
    if (const QByteArray dir = qgetenv("ILVEX_TEST_PNG_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + "/sliderandspinbox.png");

    // The groove's band lies somewhere across the slider: search its column.
    GUI::ColorSliderNew* slider = pair.slider();
    const QRect r = slider->geometry();
    // The groove is sampled half a handle length in from each end, plus 2 pixels to clear the
    // edge.
    const int h = slider->handleHalfLength();
    const auto bandHas = [&](int x, auto test) {
        // QRect::bottom() is the last row inside the rectangle, hence the inclusive comparison.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (test(image.pixelColor(x, y)))
                return true;
        }
        return false;
    };
    // This close to an end the gradient is not quite pure, so the limits accept a strong red with
    // little blue instead of exactly 255 and 0.
    EXPECT_TRUE(bandHas(r.left() + h + 2, [](QColor c) { return c.red() > 200 && c.blue() < 60; }));
    EXPECT_TRUE(bandHas(r.right() - h - 2, [](QColor c) { return c.blue() > 200 && c.red() < 60; }));
    // The opposite colour must be missing on the left; otherwise a column holding both colours
    // would satisfy the search whichever way the gradient ran.
    EXPECT_FALSE(bandHas(r.left() + h + 2, [](QColor c) { return c.blue() > 200 && c.red() < 60; }));
}

} // namespace
