// The evaluation progress strip and the property-panel base: which button
// each mode shows and what it emits, the value the bar shows for a published
// progress (rounded half away from zero on the 0..1000 range), the busy
// indicator, the refresh timer that exists only while shown with a progress
// object, and the command a panel sends only while recording.

#include "document/ui/BaseAutomationUI.h"
#include "document/ui/EvalProgressBar.h"

#include "document/base/Scriptable.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/jobs/Progress.h"
#include "kernel/Settings.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

// Drives real EvalProgressBar and BaseAutomationUI objects, which need the QApplication that this
// environment sets up; googletest takes ownership of the environment and tears it down after the
// tests. Nothing calls exec(), so timers run just while SpinUntil or Spin turns the event loop by
// hand. The strip and a test share a ProgressData: the test writes value and busy, the strip
// writes the range back and follows the rest on its ticks. Checks made without spinning in between
// therefore prove that a call acted at once, while checks inside SpinUntil prove that a tick did
// the work. The panel test needs no event loop, as its signal is delivered directly to a lambda.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_evalprogressbar_test"));

// Finds the inner bar by its object name, so renaming it in the form breaks these tests. The
// result is null if no such child exists, which the mode test asserts before it uses the pointers.
QProgressBar* Bar(EvalProgressBar& w)
{
    return w.findChild<QProgressBar*>(QStringLiteral("progressBar"));
}
QPushButton* Button(EvalProgressBar& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Runs the event loop until pred holds or ms have passed; the result of pred.
bool SpinUntil(const std::function<bool()>& pred, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    // The predicate is tested before the clock, so a condition that already holds returns without
    // handling a single event.
    while (!pred() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // Asked once more after the loop, so a condition met during the last round counts even when
    // the time has run out.
    return pred();
}

void Spin(int ms)
{
    // The predicate never holds, so the whole time passes with events being handled. A plain sleep
    // would block the event loop, and a timer left running by mistake would go unnoticed.
    SpinUntil([] { return false; }, ms);
}

// Counts the timer events the strip itself receives (its refresh ticks).
struct TimerCounter : QObject {
    int ticks = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The filter is installed on the strip alone, so timer events of its child widgets, such
        // as an animation of the bar, are not counted.
        if (e->type() == QEvent::Timer)
            ++ticks;
        // Returning false passes the event on. Returning true would swallow the tick, and the bar
        // would stop following its progress.
        return false;
    }
};

TEST(EvalProgressBar, ModesChooseTheButtonItsTextAndItsSignal)
{
    struct Case {
        int mode;
        bool cancelShown, commitShown;
        const char* cancelText;
        int canceledByClick, commitedByClick; // clicking the visible button
        int canceledBySlot, commitedBySlot;   // buttonClick
    };
    // Modes 1 and 2 each have one button; 0 and 5 stand for modes without one, where both the
    // clicks and the slot must stay silent.
    const Case cases[] = {
        {1, true, false, "Cancel", 1, 0, 1, 0},
        {2, false, true, "Stop", 0, 1, 0, 1},
        {0, false, false, "???", 0, 0, 0, 0},
        {5, false, false, "???", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new strip per case, so that text or visibility set for one mode cannot leak into the
        // next.
        EvalProgressBar w(nullptr);
        EXPECT_TRUE(w.isHidden()) << "a new strip waits for its owner to show it";
        EXPECT_EQ(w.GetMode(), 1);
        w.SetMode(c.mode);
        EXPECT_EQ(w.GetMode(), c.mode);
        QPushButton* cancel = Button(w, "buttonCancel");
        QPushButton* commit = Button(w, "buttonCommit");
        ASSERT_TRUE(cancel && commit && Bar(w));
        // isHidden reads the child's own flag. isVisible would be false for both buttons here, as
        // the strip itself is not shown yet.
        EXPECT_EQ(!cancel->isHidden(), c.cancelShown);
        EXPECT_EQ(!commit->isHidden(), c.commitShown);
        EXPECT_EQ(cancel->text(), QString::fromLatin1(c.cancelText));
        EXPECT_EQ(commit->text(), QStringLiteral("Stop"));

        int canceled = 0, commited = 0;
        QObject::connect(&w, &EvalProgressBar::Canceled, [&] { ++canceled; });
        QObject::connect(&w, &EvalProgressBar::Commited, [&] { ++commited; });
        // The loop below picks buttons by isVisible, which needs a shown parent; without this call
        // nothing would be clicked.
        w.show();
        for (QPushButton* b : {cancel, commit})
            if (b->isVisible())
                b->click();
        EXPECT_EQ(canceled, c.canceledByClick);
        EXPECT_EQ(commited, c.commitedByClick);
        // Cleared so that the signals caused by the slot are counted apart from those caused by
        // the clicks.
        canceled = commited = 0;
        w.buttonClick();
        EXPECT_EQ(canceled, c.canceledBySlot);
        EXPECT_EQ(commited, c.commitedBySlot);
    }
}

TEST(EvalProgressBar, FormLayout)
{
    EvalProgressBar w(nullptr);
    EXPECT_EQ(w.objectName(), QStringLiteral("EvalProgressBar"));
    EXPECT_EQ(w.size(), QSize(395, 46));
    EXPECT_EQ(w.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(w.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_TRUE(w.autoFillBackground());
    EXPECT_EQ(Bar(w)->minimum(), 0);
    EXPECT_EQ(Bar(w)->maximum(), 1000);
    EXPECT_FALSE(Bar(w)->isTextVisible());
}

TEST(EvalProgressBar, ShownValueRoundsHalfAwayFromZeroOnTheBarsRange)
{
    struct Case {
        double value;
        int shown;
    };
    // Each value is scaled by 1000 and then rounded: 0.4995 gives 499.5 and shows 500, 0.4994
    // gives 499.4 and shows 499, 0.0005 gives 0.5 and shows 1, 0.00049 gives 0.49 and shows 0.
    const Case cases[] = {
        {0.0, 0}, {0.4995, 500}, {0.4994, 499}, {0.0005, 1}, {0.00049, 0}, {1.0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DataStorage::ProgressData p;
        // A range the bar would not choose, so that the 0 and 1000 read below can come from
        // nothing but its constructor.
        p.rangeMin = 7;
        p.rangeSpan = 3;
        EvalProgressBar w(&p);
        EXPECT_EQ(p.rangeMin.load(), 0) << "the bar writes its range into the progress";
        EXPECT_EQ(p.rangeSpan.load(), 1000);
        p.value = c.value;
        w.show(); // the value is taken at once when shown
        EXPECT_EQ(Bar(w)->value(), c.shown);
        w.hide();
    }
}

TEST(EvalProgressBar, TimerRunsOnlyWhileShownWithAProgress)
{
    DataStorage::ProgressData p;
    EvalProgressBar w(nullptr);
    TimerCounter counter;
    w.installEventFilter(&counter);

    w.show();
    Spin(250);
    EXPECT_EQ(counter.ticks, 0) << "no timer without a progress object";
    w.hide();

    w.SetProgressData(&p);
    EXPECT_EQ(p.rangeSpan.load(), 1000);
    w.show();
    // Set after the strip was shown with value 0, so 250 can reach the bar through a tick alone.
    p.value = 0.25;
    EXPECT_TRUE(SpinUntil([&] { return Bar(w)->value() == 250; })) << "the ticks follow the progress";
    EXPECT_GT(counter.ticks, 0);
    // A second show of a shown strip starts no second timer; hiding stops it.
    w.hide();
    // The count at the moment of hiding; any later growth means that the timer outlived the
    // strip's visibility.
    const int atHide = counter.ticks;
    p.value = 0.5;
    Spin(200);
    EXPECT_EQ(counter.ticks, atHide);
    EXPECT_EQ(Bar(w)->value(), 250);
    w.show();
    // Read with no spinning since show(), so showing must refresh by itself and not wait for the
    // first tick.
    EXPECT_EQ(Bar(w)->value(), 500);
    w.hide();
}

TEST(EvalProgressBar, BusyProgressRunsTheIndicatorAndANewProgressStartsOver)
{
    DataStorage::ProgressData p, q;
    EvalProgressBar w(&p);
    w.show();
    p.value = 0.3;
    p.busy = true;
    // A QProgressBar whose minimum and maximum are both 0 draws a moving busy indicator, so a
    // maximum of 0 is how the busy state is recognised.
    ASSERT_TRUE(SpinUntil([&] { return Bar(w)->maximum() == 0; }));
    EXPECT_EQ(Bar(w)->minimum(), 0);

    p.busy = false;
    ASSERT_TRUE(SpinUntil([&] { return Bar(w)->maximum() == 1000; }));
    EXPECT_EQ(Bar(w)->minimum(), 0);
    // The value 0.3 set before the busy phase has to come back once the normal range is restored.
    EXPECT_EQ(Bar(w)->value(), 300);

    // Busy again, then another progress object: the range and value start
    // over, and the new object's busy flag is compared against a clear state.
    p.busy = true;
    ASSERT_TRUE(SpinUntil([&] { return Bar(w)->maximum() == 0; }));
    q.rangeSpan = 5;
    w.SetProgressData(&q);
    EXPECT_EQ(q.rangeSpan.load(), 1000);
    // Checked without spinning: the busy range of the old object must be undone inside
    // SetProgressData.
    EXPECT_EQ(Bar(w)->maximum(), 1000);
    EXPECT_EQ(Bar(w)->value(), 0);
    q.value = 0.75;
    // If the strip still remembered the busy state of the former object, this flag would look
    // unchanged and the maximum would stay at 1000.
    q.busy = true;
    ASSERT_TRUE(SpinUntil([&] { return Bar(w)->maximum() == 0; }));

    // The object already shown: nothing is written or reset.
    q.busy = false;
    ASSERT_TRUE(SpinUntil([&] { return Bar(w)->value() == 750; }));
    // A marker value. Attaching the same object again must not set it back to 1000.
    q.rangeSpan = 10;
    w.SetProgressData(&q);
    EXPECT_EQ(q.rangeSpan.load(), 10);
    EXPECT_EQ(Bar(w)->value(), 750);

    // Null is only stored: the ticks then leave the bar alone.
    w.SetProgressData(nullptr);
    EXPECT_EQ(Bar(w)->value(), 0);
    Spin(150);
    EXPECT_EQ(Bar(w)->value(), 0);
    w.hide();
}

// Writes two parameters under its group.
struct ParamObject : Scriptable {
    Scriptable* Clone() const override { return new ParamObject(*this); }
    void WriteParams(SettingsGroupRW& parent) const override
    {
        parent.setValue(QStringLiteral("Opacity"), 0.5);
        // The nested group puts the value at Color/Red below the group passed in, which the
        // receiving lambda opens in the same way.
        SettingsGroupRW(parent, QStringLiteral("Color")).setValue(QStringLiteral("Red"), 200);
    }
};

TEST(BaseAutomationUI, SendCommandWritesTheOwnersParamsOnlyWhileRecording)
{
    ParamObject owner;
    WorkSpace ws(QThread::NormalPriority, false);
    BaseAutomationUI panel;
    EXPECT_FALSE(panel.IsRecording());

    struct Seen {
        std::string tag;
        WorkSpace* ws;
        QString group;
        QVariant opacity, red;
    };
    std::vector<Seen> seen;
    QObject::connect(&panel, &BaseAutomationUI::WriteCommand,
                     [&](const char* tag, WorkSpace* w, SettingsGroupRO* params) {
                         // ASSERT_NE returns from the lambda alone, so the values below are not
                         // read through a null pointer.
                         ASSERT_NE(params, nullptr);
                         // Values are copied out during the signal, so the test keeps no pointer
                         // to the settings group. A null tag is replaced, as a std::string must
                         // not be built from a null pointer.
                         seen.push_back({tag ? tag : "(null)", w, params->group(),
                                         params->value(QStringLiteral("Opacity")),
                                         SettingsGroupRO(*params, QStringLiteral("Color")).value(QStringLiteral("Red"))});
                     });

    panel.SendCommand(&owner, "SetLayerEffectParams", &ws);
    EXPECT_TRUE(seen.empty()) << "silent unless recording";

    panel.SetRecording(true);
    panel.SendCommand(&owner, "SetLayerEffectParams", &ws);
    // A null tag and a null workspace are passed on as they are; the parameters then lie at the
    // root, with an empty group name.
    panel.SendCommand(&owner, nullptr, nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].tag, "SetLayerEffectParams");
    EXPECT_EQ(seen[0].ws, &ws);
    EXPECT_EQ(seen[0].group, QStringLiteral("SetLayerEffectParams"));
    EXPECT_EQ(seen[0].opacity.toDouble(), 0.5);
    EXPECT_EQ(seen[0].red.toInt(), 200);
    EXPECT_EQ(seen[1].tag, "(null)");
    EXPECT_EQ(seen[1].ws, nullptr);
    EXPECT_EQ(seen[1].group, QString());
    EXPECT_EQ(seen[1].opacity.toDouble(), 0.5);

    panel.SetRecording(false);
    panel.SendCommand(&owner, "SetLayerEffectParams", &ws);
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace
