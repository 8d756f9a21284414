/*
 * Drives a RangeGradientSlider with synthetic mouse and timer events and checks the positions,
 * signals and painted pixels that come out. Each test builds a Rig, which sizes the slider so
 * positions map to whole pixels and attaches a recorder that logs signals as text. A typical test
 * sets positions, presses, moves and releases at pixel coordinates, then calls take() and compares
 * the text with an exact, ordered list. Events are delivered synchronously, so ticks come from
 * tick() by hand, except in the one test that waits on the real timer. The rendering tests grab
 * the widget and compare single pixels and the count of handle images rendered.
 */
#include "gui/GuiTestEvents.h"
#include "gui/RangeGradientSlider.h"
#include "gui/SignalRecorder.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTest>
#include <QTimerEvent>

#include <cmath>
#include <vector>

using namespace Ilvex;
using GUI::RangeGradientSlider;
using GuiTest::SignalRecorder;

namespace {

// The initialiser runs during static initialisation, so the environment is registered before the
// tests start. GoogleTest takes ownership of the object and deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_rangegradientslider_test"));

// A slider whose positions span exactly 100 pixels, so that every hundredth
// of the range is one pixel.
struct Rig {
    // The margin has to be known before the resize, because the width depends on it. With m = 4
    // the slider is 109 pixels wide and the tips run from x = 4 for position 0 to x = 104 for
    // position 1.
    Rig()
    {
        m = qRound(4 * Style::scaleFactor());
        hs = qRound(8 * Style::scaleFactor());
        slider.resize(101 + 2 * m, 24);
        rec.watch(&slider, &RangeGradientSlider::valueChanged, "valueChanged");
        rec.watch(&slider, &RangeGradientSlider::defferedValueChanged, "defferedValueChanged");
        rec.watch(&slider, &RangeGradientSlider::valueCommit, "valueCommit");
    }
    // The x of a handle's tip for a position.
    int tip(double pos) const { return qRound(pos * 100) + m; }
    // As in Qt, button is the one that caused the event and buttons is the state after it. A press
    // therefore carries the left button in both, a drag move only in buttons, and a release only
    // in button. Coordinates may lie outside the widget, since nothing clips them here.
    void send(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(x, 20), QPointF(slider.mapToGlobal(QPoint(x, 20))), button, buttons, mods);
        QApplication::sendEvent(&slider, &e);
    }
    void press(int x, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void move(int x, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton, mods);
    }
    void release(int x, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton, mods);
    }
    // Delivers ticks of the notification timer by hand.
    void tick(int times)
    {
        // The timer must still be running at each tick, so calling this also asserts that the
        // slider has not stopped it. A failed ASSERT leaves only this helper; the calling test
        // goes on.
        for (int k = 0; k < times; ++k) {
            ASSERT_NE(slider.deferTimerId(), 0);
            QTimerEvent e(slider.deferTimerId());
            QApplication::sendEvent(&slider, &e);
        }
    }
    std::vector<float> positions() const
    {
        std::vector<float> out;
        for (int i = 0; i < slider.count(); ++i) {
            out.push_back(slider.position(i));
        }
        return out;
    }

    RangeGradientSlider slider;
    // Declared after the slider, so it is destroyed first and the slider it watches outlives it.
    SignalRecorder rec;
    int m = 4;
    int hs = 8;
};

void expectPositions(const std::vector<float>& got, const std::vector<float>& want, const char* name)
{
    // The sizes must match before the loop indexes both vectors. The tolerance in the loop absorbs
    // float rounding and is far below one pixel, which is 0.01.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-5) << name << ", stop " << i;
    }
}

// One press, move and release with its outcome. The modifiers of the press and of the move are
// separate, so a row can begin a drag without Ctrl and add it on the way.
struct DragCase {
    const char* name;
    bool paired;
    bool freeOrder;
    std::vector<float> start;
    double grabAt;          // the handle position grabbed
    int grabShift;          // pixels from its tip (the half-windows of a pair)
    Qt::KeyboardModifiers pressMods;
    double dragTo;          // where the pointer ends, as a position
    Qt::KeyboardModifiers moveMods;
    std::vector<float> expected;
};

// Without free order a stop halts at its neighbour: 0.5 dragged to 0.95 ends at 0.8. In paired
// mode stops 0 and 1 form a pair, then 2 and 3. A dragged stop pushes its own partner but halts at
// the next pair, so in 0.2, 0.4, 0.7, 0.9 pulling the last stop to 0.1 takes its partner down with
// it and both end at 0.4.
TEST(RangeGradientSlider, DragsKeepOrderPairsAndSplits)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const std::vector<DragCase> cases{
        {"ordered: stopped by the upper neighbour", false, false, {0.2f, 0.5f, 0.8f}, 0.5, 0, none, 0.95, none,
         {0.2f, 0.8f, 0.8f}},
        {"ordered: stopped by the lower neighbour", false, false, {0.2f, 0.5f, 0.8f}, 0.5, 0, none, 0.05, none,
         {0.2f, 0.2f, 0.8f}},
        {"ordered: last stop to the end", false, false, {0.2f, 0.5f, 0.8f}, 0.8, 0, none, 1.3, none,
         {0.2f, 0.5f, 1.0f}},
        {"free order passes", false, true, {0.2f, 0.5f, 0.8f}, 0.5, 0, none, 0.95, none, {0.2f, 0.95f, 0.8f}},
        {"pair on one point moves as one", true, false, {0.3f, 0.3f}, 0.3, 0, none, 0.6, none, {0.6f, 0.6f}},
        {"Ctrl on the right half pulls the right stop", true, false, {0.3f, 0.3f}, 0.3, 3, ctrl, 0.6, ctrl,
         {0.3f, 0.6f}},
        {"Ctrl on the left half pulls the left stop", true, false, {0.3f, 0.3f}, 0.3, -3, ctrl, 0.1, ctrl,
         {0.1f, 0.3f}},
        {"Ctrl pulling the left half rightwards moves the right stop", true, false, {0.3f, 0.3f}, 0.3, -2, ctrl, 0.6,
         ctrl, {0.3f, 0.6f}},
        {"Ctrl pressed during the first move splits too", true, false, {0.3f, 0.3f}, 0.3, 0, none, 0.6, ctrl,
         {0.3f, 0.6f}},
        {"left stop pushes its right stop", true, false, {0.2f, 0.4f, 0.7f, 0.9f}, 0.2, -2, none, 0.5, none,
         {0.5f, 0.5f, 0.7f, 0.9f}},
        {"right stop stops at the next pair", true, false, {0.2f, 0.4f, 0.7f, 0.9f}, 0.4, 2, none, 0.85, none,
         {0.2f, 0.7f, 0.7f, 0.9f}},
        {"right stop pushes its left stop down", true, false, {0.2f, 0.4f, 0.7f, 0.9f}, 0.9, 2, none, 0.1, none,
         {0.2f, 0.4f, 0.4f, 0.4f}},
        {"split pair: the left stop leaves its partner", true, false, {0.2f, 0.4f}, 0.2, -2, none, 0.1, none,
         {0.1f, 0.4f}},
    };
    for (const DragCase& c : cases) {
        Rig r;
        r.slider.setPaired(c.paired);
        r.slider.setFreeOrder(c.freeOrder);
        r.slider.setPositions(c.start);
        // The shift chooses the half of a pair that is grabbed. It is added to the end point as
        // well, so it cancels out: pressing 2 pixels left of 0.2 and ending 2 pixels left of 0.5
        // is a move of 30 pixels, or 0.3.
        const int x = r.tip(c.grabAt) + c.grabShift;
        r.press(x, c.pressMods);
        r.move(r.tip(c.dragTo) + c.grabShift, c.moveMods);
        r.release(r.tip(c.dragTo) + c.grabShift, c.moveMods);
        expectPositions(r.positions(), c.expected, c.name);
        // Each row changes at least one stop, so exactly one commit is due, even where two stops
        // move together.
        EXPECT_EQ(r.rec.entries.count("valueCommit()"), 1) << c.name << ": " << r.rec.entries.join(' ').toStdString();
    }
}

TEST(RangeGradientSlider, FreeOrderOffSortsAndProgramMovesAreBounded)
{
    Rig r;
    r.slider.setPositions({0.2f, 0.5f, 0.8f});
    r.slider.setFreeOrder(true);
    r.slider.setPosition(1, 0.9f);
    expectPositions(r.positions(), {0.2f, 0.9f, 0.8f}, "free");
    r.slider.setFreeOrder(false);
    expectPositions(r.positions(), {0.2f, 0.8f, 0.9f}, "sorted");
    // Empties the log, so the reports caused by the moves above don't mix with the next check.
    r.rec.take();
    // From code, idle: one immediate report, bounded, no deferral or commit.
    r.slider.setPosition(0, 0.95f);
    // The text is the float widened to double and printed with 12 significant digits, so 0.8f
    // shows as 0.800000011921. The other expected strings in these tests follow the same pattern.
    EXPECT_EQ(r.rec.take(), QStringList{"valueChanged(0, 0.800000011921)"});
    // Stop 0 is already at 0.8, so this call must report nothing. The 7.0 in the next call is cut
    // to the end of the range and reported as 1.
    r.slider.setPosition(0, 0.8f);
    r.slider.setPosition(2, 7.0f);
    EXPECT_EQ(r.rec.take(), QStringList{"valueChanged(2, 1)"});
    r.slider.setPosition(5, 0.1f); // no such stop
    r.slider.setPosition(-1, 0.1f);
    EXPECT_TRUE(r.rec.take().isEmpty());
}

TEST(RangeGradientSlider, PiledStopsComeApartFromTheMovableSide)
{
    {
        // All four at 1.0 with the second pair on top: the first pair's
        // right stop is dragged and pushes its left stop along.
        Rig r;
        r.slider.setPaired(true);
        r.slider.setPositions({0.5f, 0.5f, 1.0f, 1.0f});
        // A press and release without a move leaves the positions alone but brings the second pair
        // to the top, which sets up the overlap for the drag below.
        r.press(r.tip(1.0));
        r.release(r.tip(1.0));
        // The pair is joined, so moving stop 0 takes stop 1 with it to 1.0.
        r.slider.setPosition(0, 1.0f);
        expectPositions(r.positions(), {1.0f, 1.0f, 1.0f, 1.0f}, "piled");
        r.press(r.tip(1.0));
        r.move(r.tip(0.6));
        r.release(r.tip(0.6));
        expectPositions(r.positions(), {0.6f, 0.6f, 1.0f, 1.0f}, "first pair leaves");
    }
    {
        // All four at 0 with the first pair's right stop on top: the second
        // pair's left stop is dragged and its right stop follows.
        Rig r;
        r.slider.setPaired(true);
        r.slider.setPositions({0.0f, 0.0f, 0.5f, 0.5f});
        r.press(r.tip(0.0) + 3, Qt::ControlModifier);
        r.release(r.tip(0.0) + 3, Qt::ControlModifier);
        // Stops 2 and 3 share a point, so both go to 0 although only stop 2 is named.
        r.slider.setPosition(2, 0.0f);
        expectPositions(r.positions(), {0.0f, 0.0f, 0.0f, 0.0f}, "piled at 0");
        r.press(r.tip(0.0));
        r.move(r.tip(0.3));
        r.release(r.tip(0.3));
        expectPositions(r.positions(), {0.0f, 0.0f, 0.3f, 0.3f}, "second pair leaves");
    }
}

// The slider reports a dragged position only after eight ticks in a row without a move, or at the
// release. Each move starts the count again, and the timer keeps running after a report until the
// drag ends.
TEST(RangeGradientSlider, DragReportsAfterAPauseAndAtTheRelease)
{
    Rig r;
    r.slider.setPositions({0.2f, 0.5f, 0.8f});
    r.press(r.tip(0.5));
    r.move(r.tip(0.6));
    EXPECT_TRUE(r.rec.take().isEmpty()) << "nothing while the handle moves";
    r.tick(7);
    EXPECT_TRUE(r.rec.take().isEmpty()) << "seven idle ticks are not a pause";
    r.tick(1);
    EXPECT_EQ(r.rec.take(), (QStringList{"valueChanged(1, 0.600000023842)", "defferedValueChanged()"}));
    r.tick(8);
    EXPECT_TRUE(r.rec.take().isEmpty()) << "a delivered position is not delivered again";
    // Moving again restarts the wait.
    r.move(r.tip(0.7));
    r.tick(7);
    // Seven ticks had passed since the move to 0.7, so this move throws that count away. The
    // report that follows names 0.65, and 0.7 is not reported on the way.
    r.move(r.tip(0.65));
    r.tick(7);
    EXPECT_TRUE(r.rec.take().isEmpty());
    r.tick(1);
    EXPECT_EQ(r.rec.take(), (QStringList{"valueChanged(1, 0.649999976158)", "defferedValueChanged()"}));
    // No ticks follow this move, so the release itself has to deliver the waiting position before
    // it commits.
    r.move(r.tip(0.7));
    r.release(r.tip(0.7));
    EXPECT_EQ(r.rec.take(),
              (QStringList{"valueChanged(1, 0.699999988079)", "defferedValueChanged()", "valueCommit()"}));
    EXPECT_EQ(r.slider.deferTimerId(), 0);
}

// The commit depends on where the drag ends compared with where it began. No tick falls between
// the moves, so the passing value 0.7 isn't reported either.
TEST(RangeGradientSlider, DragBackToTheStartCommitsNothing)
{
    Rig r;
    r.slider.setPositions({0.2f, 0.5f, 0.8f});
    r.press(r.tip(0.5));
    r.move(r.tip(0.7));
    r.move(r.tip(0.5));
    r.release(r.tip(0.5));
    EXPECT_TRUE(r.rec.take().isEmpty());
    // A press beside every handle starts no drag.
    r.press(r.tip(0.35));
    r.move(r.tip(0.45));
    r.release(r.tip(0.45));
    EXPECT_TRUE(r.rec.take().isEmpty());
    expectPositions(r.positions(), {0.2f, 0.5f, 0.8f}, "untouched");
}

// A position set while signals are blocked replaces the pending one and leaves nothing to deliver,
// so even 16 ticks stay silent. The drag still commits at the release, because it began at 0.5 and
// ends at 0.4.
TEST(RangeGradientSlider, PositionsSetWithSignalsBlockedCountAsDelivered)
{
    Rig r;
    r.slider.setPositions({0.2f, 0.5f, 0.8f});
    r.press(r.tip(0.5));
    r.move(r.tip(0.6));
    {
        // The blocker restores signals at the closing brace, before the ticks, so their silence is
        // the slider's own doing.
        const QSignalBlocker block(&r.slider);
        r.slider.setPosition(1, 0.4f);
    }
    r.tick(16);
    EXPECT_TRUE(r.rec.take().isEmpty());
    r.release(r.tip(0.4));
    EXPECT_EQ(r.rec.take(), QStringList{"valueCommit()"});
}

TEST(RangeGradientSlider, LostReleaseEndsTheDrag)
{
    Rig r;
    r.slider.setPositions({0.2f, 0.5f, 0.8f});
    r.press(r.tip(0.5));
    r.move(r.tip(0.6));
    // A move with no button held tells the slider that the release went missing. It takes this
    // point as the end of the drag, which is why 0.65 is reported and not 0.6.
    r.send(QEvent::MouseMove, r.tip(0.65), Qt::NoButton, Qt::NoButton);
    // The release point is reported at once, then the pending position
    // through the deferred path, then the commit.
    EXPECT_EQ(r.rec.take(), (QStringList{"valueChanged(1, 0.649999976158)", "valueChanged(1, 0.649999976158)",
                                         "defferedValueChanged()", "valueCommit()"}));
    EXPECT_EQ(r.slider.deferTimerId(), 0);
    // This move does carry the left button, but without a new press it must not pick the handle up
    // again.
    r.move(r.tip(0.7));
    EXPECT_NEAR(r.slider.position(1), 0.65, 1e-6) << "no drag after the release";
}

// While one slider delivers a deferred report, another holds its own back
// until its next pause.
TEST(RangeGradientSlider, OneDeferredReportAtATime)
{
    Rig a;
    Rig b;
    // Both sliders are left in the middle of a drag with 0.6 still to be reported.
    for (Rig* r : {&a, &b}) {
        r->slider.setPositions({0.5f});
        r->press(r->tip(0.5));
        r->move(r->tip(0.6));
    }
    QStringList duringA;
    // The lambda runs inside a's emission, so b reaches its eighth idle tick while a is still
    // delivering. What b logged in that time is kept for the check below.
    QObject::connect(&a.slider, &RangeGradientSlider::defferedValueChanged, [&] {
        b.tick(8);
        duringA = b.rec.take();
    });
    a.tick(8);
    EXPECT_TRUE(duringA.isEmpty()) << duringA.join(' ').toStdString();
    EXPECT_EQ(a.rec.take(), (QStringList{"valueChanged(0, 0.600000023842)", "defferedValueChanged()"}));
    // The withheld report isn't lost, but b has to count a full pause again before it comes out.
    b.tick(8);
    EXPECT_EQ(b.rec.take(), (QStringList{"valueChanged(0, 0.600000023842)", "defferedValueChanged()"}));
}

// Stops that vanish under a drag end it quietly.
TEST(RangeGradientSlider, FewerStopsDuringADrag)
{
    Rig r;
    r.slider.setPositions({0.2f, 0.5f, 0.8f});
    r.press(r.tip(0.8));
    r.move(r.tip(0.9));
    // The dragged stop had index 2, which no longer exists. The surviving stop must not inherit
    // the drag, and the 0.9 still waiting to be reported is dropped.
    r.slider.setPositions({0.3f});
    r.move(r.tip(0.7));
    // tick() asserts a running timer, so the drag's timer must go on until the release even though
    // its stop is gone.
    r.tick(8);
    r.release(r.tip(0.7));
    EXPECT_TRUE(r.rec.take().isEmpty());
    expectPositions(r.positions(), {0.3f}, "left alone");
    // A new drag works as before.
    r.press(r.tip(0.3));
    r.move(r.tip(0.4));
    r.release(r.tip(0.4));
    EXPECT_EQ(r.rec.take(), (QStringList{"valueChanged(0, 0.40000000596)", "defferedValueChanged()", "valueCommit()"}));
}

// The one test that depends on real time: qWaitFor runs the event loop, so the slider's own timer
// delivers the ticks.
TEST(RangeGradientSlider, PauseIsAboutAQuarterSecond)
{
    Rig r;
    r.slider.setPositions({0.5f});
    r.press(r.tip(0.5));
    QElapsedTimer clock;
    clock.start();
    r.move(r.tip(0.6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.rec.entries.isEmpty(); }, 5000));
    const qint64 waited = clock.elapsed();
    // Eight ticks of 32 ms make 256 ms. The lower bound leaves slack, since Qt lets coarse timers
    // fire up to 5 percent early.
    EXPECT_GE(waited, 200) << "eight coarse 32 ms ticks";
    EXPECT_EQ(r.rec.take(), (QStringList{"valueChanged(0, 0.600000023842)", "defferedValueChanged()"}));
    r.release(r.tip(0.6));
}

// The render count is cumulative, so repeated painting must not raise it. It goes from 1 to 2 when
// one stop gets its own colours, and colouring the absent stop 3 adds nothing.
TEST(RangeGradientSlider, HandlesAreRenderedOnceAndSharedByEqualColours)
{
    Rig r;
    r.slider.setPositions({0.1f, 0.5f, 0.9f});
    r.slider.setBarColors(Qt::black, Qt::white);
    for (int k = 0; k < 1000; ++k) {
        r.slider.grab();
    }
    EXPECT_EQ(r.slider.handleRenderCount(), 1) << "three stops of one look share one image";

    r.slider.setStopColors(1, Qt::red, Qt::blue);
    r.slider.setStopColors(3, Qt::green, Qt::green); // no such stop
    QImage image;
    for (int k = 0; k < 1000; ++k) {
        image = r.slider.grab().toImage();
    }
    EXPECT_EQ(r.slider.handleRenderCount(), 2);
    image.save(QStringLiteral("rangegradientslider.png"));

    // The pixel checks use widget coordinates as image coordinates, which holds at a device pixel
    // ratio of 1.
    const int H = r.slider.height();
    // Tip in the outline colour, body in the fill colour.
    EXPECT_EQ(QColor(image.pixel(r.tip(0.5), H - r.hs)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(r.tip(0.5), H - 3)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(r.tip(0.9), H - 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(r.tip(0.9), H - r.hs)), QColor(Qt::black));
    // The ramp runs from black to white above the handles.
    EXPECT_LT(qGray(image.pixel(r.tip(0.0) + 1, 3)), 20);
    EXPECT_GT(qGray(image.pixel(r.tip(1.0) - 1, 3)), 235);
    // The ramp's gradient runs over W - 2m pixels from the widget's left edge.
    const int rampWidth = r.slider.width() - 2 * r.m;
    // With m = 4 the ramp is 101 pixels wide. Position 0.5 has its tip at x = 54, so the expected
    // grey is 255 * 54 / 101, about 136, and not the 127.5 that the position alone suggests.
    for (const double pos : {0.25, 0.5, 0.75}) {
        EXPECT_NEAR(qGray(image.pixel(r.tip(pos), 3)), 255.0 * r.tip(pos) / rampWidth, 3) << pos;
    }
}

// Both ends of the bar get the same dark colour, so the white handle bodies stand out and the ramp
// adds no variation of its own.
TEST(RangeGradientSlider, PairedHandlesShowHalvesAndJoinedPairs)
{
    Rig r;
    r.slider.setPaired(true);
    r.slider.setPositions({0.2f, 0.2f, 0.5f, 0.7f});
    r.slider.setBarColors(Qt::darkBlue, Qt::darkBlue);
    QImage image = r.slider.grab().toImage();
    // A joined pair draws one image, each half of a split pair its own.
    EXPECT_EQ(r.slider.handleRenderCount(), 3);
    image.save(QStringLiteral("rangegradientslider-paired.png"));
    const int H = r.slider.height();
    // Below the ramp the handles stand on the widget's background.
    const QColor ramp(image.pixel(0, H - 3));
    // The checks below tell handle from background by colour, so they mean nothing if the
    // background is white too.
    ASSERT_NE(ramp, QColor(Qt::white));
    // A left half reaches left of its tip only, a right half right only.
    EXPECT_EQ(QColor(image.pixel(r.tip(0.5) - 2, H - 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(r.tip(0.5) + 2, H - 3)), ramp);
    EXPECT_EQ(QColor(image.pixel(r.tip(0.7) + 2, H - 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(r.tip(0.7) - 2, H - 3)), ramp);
    // The joined pair: whole pointer with the mark above its bottom edge.
    EXPECT_EQ(QColor(image.pixel(r.tip(0.2) - 2, H - 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(r.tip(0.2) + 2, H - 3)), QColor(Qt::white));
    // This dark mark is at the tip's own column, while the body stays white 2 pixels to either
    // side.
    EXPECT_EQ(QColor(image.pixel(r.tip(0.2), H - 3)), QColor(Qt::black));

    // Splitting the joined pair gives both of its stops half images.
    r.slider.setPosition(1, 0.3f, true);
    image = r.slider.grab().toImage();
    EXPECT_EQ(r.slider.handleRenderCount(), 5);
    EXPECT_EQ(QColor(image.pixel(r.tip(0.2) + 2, H - 3)), ramp);
    EXPECT_EQ(QColor(image.pixel(r.tip(0.3) + 2, H - 3)), QColor(Qt::white));
}

// Setting positions resets the stop colours even when the values are the same as before. The first
// grab matters: it has the red handle rendered, so the second one would show any image that was
// kept.
TEST(RangeGradientSlider, NewPositionsDropStaleColouredHandles)
{
    Rig r;
    r.slider.setPositions({0.2f, 0.8f});
    r.slider.setStopColors(0, Qt::red, Qt::red);
    r.slider.grab();
    r.slider.setPositions({0.2f, 0.8f});
    const QImage image = r.slider.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(r.tip(0.2), r.slider.height() - 3)), QColor(Qt::white));
}

} // namespace
