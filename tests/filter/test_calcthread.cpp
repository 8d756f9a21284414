// The calculation thread and the window's side of it: messages travel to the
// GUI thread and their answers back, a cancel frees a thread that waits for
// an answer nobody will give, and a run's end reaches the window once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMutex>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include "WarningLog.h"
#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1.h"
#include "filter/ui/RunController.h"
#include "support/QtAppEnvironment.h"

#include <atomic>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(Ilvex::DataStorage::ProgressData*)

using Ilvex::CalcThread;
using Ilvex::DataUtils;
using Ilvex::RunController;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");

::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_calcthread_test"));

using FilterTest::Traces;

// A thread whose body the test writes.
class ScriptedThread : public CalcThread
{
public:
    explicit ScriptedThread(std::function<void(ScriptedThread&)> body) : CalcThread(nullptr), body_(std::move(body))
    {
    }
    ~ScriptedThread() override { wait(); }

    using CalcThread::result;

protected:
    void run() override { body_(*this); }

private:
    std::function<void(ScriptedThread&)> body_;
};

// The real thread body with steps that send one message the way every
// stage does and then claim success.
class MessagingStepsThread : public CalcThread
{
public:
    explicit MessagingStepsThread(QString text) : CalcThread(nullptr), text_(std::move(text)) {}
    ~MessagingStepsThread() override { wait(); }

protected:
    bool runSteps() override
    {
        Ilvex::Step1::ReportError(text_);
        return true;
    }

private:
    QString text_;
};

struct Answered
{
    int calls = 0;
    QString text;
    QString title;
    bool waitReply = true;
    bool isAsk = true;
};

RunController::Answerer recordingAnswerer(Answered& seen, int answer)
{
    return [&seen, answer](const QString& text, const QString& title, bool waitReply, bool isAsk) {
        ++seen.calls;
        seen.text = text;
        seen.title = title;
        seen.waitReply = waitReply;
        seen.isAsk = isAsk;
        return answer;
    };
}

bool runEnds(const RunController& ui)
{
    return QTest::qWaitFor([&ui] { return !ui.runInProgress(); }, 10000);
}

// Without handling any event, so a queued message stays unanswered.
bool waitsForAnswer(const CalcThread& thread)
{
    QElapsedTimer clock;
    clock.start();
    while (!thread.isWaiting()) {
        if (clock.elapsed() > 10000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

TEST(CalcThreadMessages, TitleAndAnswerReachBothSides)
{
    struct Case
    {
        const char* what;
        QString title;
        int answer;
        QString shownTitle;
    };
    const Case cases[] = {
        {"empty title, default answer", QString(), CalcThread::kDefaultReply, QStringLiteral("Error")},
        {"own title", QStringLiteral("Export"), CalcThread::kDefaultReply, QStringLiteral("Export")},
        {"another answer", QString(), int(QMessageBox::No), QStringLiteral("Error")},
        {"cancel answer", QStringLiteral("Ask"), int(QMessageBox::Cancel), QStringLiteral("Ask")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> returned{-1};
        const QString title = c.title;
        RunController ui(std::make_unique<ScriptedThread>(
            [&returned, title](ScriptedThread& t) { returned.store(t.reportError(QStringLiteral("Bad strokes"), title)); }));
        Answered seen;
        ui.setAnswerer(recordingAnswerer(seen, c.answer));
        Traces log;
        ASSERT_TRUE(ui.startRun(0));
        ASSERT_TRUE(runEnds(ui));
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.text, QStringLiteral("Bad strokes"));
        EXPECT_EQ(seen.title, c.shownTitle);
        EXPECT_FALSE(seen.waitReply);
        EXPECT_FALSE(seen.isAsk);
        EXPECT_EQ(returned.load(), c.answer);
        EXPECT_EQ(ui.thread()->replyCode(), c.answer);
        EXPECT_FALSE(ui.thread()->isWaiting());
        EXPECT_EQ(log.count(QStringLiteral("errorMsg() enter")), 1);
        EXPECT_EQ(log.count(QStringLiteral("errorMsg exit")), 1);
    }
}

// A stage's message goes through the running context the thread installs:
// it reaches the window untitled as "Error", and the run ends cancelled
// although the steps claimed success.
TEST(CalcThreadMessages, StepMessageEndsTheRunCancelled)
{
    RunController ui(std::make_unique<MessagingStepsThread>(QStringLiteral("Image not preprocessed")));
    Answered seen;
    ui.setAnswerer(recordingAnswerer(seen, CalcThread::kDefaultReply));
    qRegisterMetaType<Ilvex::DataStorage::ProgressData*>("DataStorage::ProgressData*");
    QSignalSpy started(&ui, &RunController::runStarted);
    QSignalSpy refresh(&ui, &RunController::refreshView);
    Traces log;
    ASSERT_TRUE(ui.startRun(1));
    ASSERT_TRUE(runEnds(ui));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.text, QStringLiteral("Image not preprocessed"));
    EXPECT_EQ(seen.title, QStringLiteral("Error"));
    EXPECT_TRUE(ui.thread()->result.load());
    EXPECT_TRUE(ui.thread()->isCanceled());
    EXPECT_EQ(log.warned(QStringLiteral("Image not preprocessed\n")), 1);
    EXPECT_EQ(log.count(QStringLiteral("runFinishEvent(): algorithmOk = 0")), 1);
    EXPECT_EQ(refresh.count(), 0);
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(1).toInt(), 1);
    EXPECT_EQ(ui.thread()->progress.stageDepth(), 0);
    // Outside a run the stages' messages go nowhere.
    Ilvex::Step1::ReportError(QStringLiteral("late"));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.calls, 1);
}

// The window stops a thread that waits for the answer to a message it has
// not handled yet: closing, quitting and the cancel command must not wait
// for that answer (on the GUI thread it would never come).
TEST(CalcThreadCancel, WaitingThreadEndsPromptly)
{
    struct Case
    {
        const char* what;
        std::function<void(std::unique_ptr<RunController>&)> stop;
    };
    const Case cases[] = {
        {"close check", [](std::unique_ptr<RunController>& ui) { ui->cancelAndWait(); }},
        {"window destroyed", [](std::unique_ptr<RunController>& ui) { ui.reset(); }},
        {"cancel command", [](std::unique_ptr<RunController>& ui) {
             ui->exitCancel();
             ui->thread()->wait();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> returned{-1};
        std::atomic<bool> after{false};
        auto ui = std::make_unique<RunController>(std::make_unique<ScriptedThread>([&](ScriptedThread& t) {
            returned.store(t.reportError(QStringLiteral("Stuck"), QString()));
            after.store(true);
            t.result.store(true);
        }));
        Answered seen;
        ui->setAnswerer(recordingAnswerer(seen, int(QMessageBox::No)));
        Traces log;
        ASSERT_TRUE(ui->startRun(1));
        ASSERT_TRUE(waitsForAnswer(*ui->thread()));
        QElapsedTimer clock;
        clock.start();
        c.stop(ui);
        // Two polling periods and a generous margin for a loaded machine or
        // a sanitizer; without the cancel check this never returns.
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(after.load());
        EXPECT_EQ(returned.load(), CalcThread::kDefaultReply);
        // The queued message finds nobody waiting and is not shown; the
        // run is reported as failed.
        if (ui) {
            EXPECT_FALSE(ui->thread()->isWaiting());
            ASSERT_TRUE(runEnds(*ui));
            EXPECT_EQ(log.count(QStringLiteral("runFinishEvent(): algorithmOk = 0")), 1);
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(log.count(QStringLiteral("~CalcThread() exec")), 1);
        }
        EXPECT_EQ(seen.calls, 0);
    }
}

// The end of a run: the outcome is the thread's result unless cancelled, a
// view refresh only for success, and no second start until the end is seen.
TEST(PluginUIRun, FinishReportsOutcomeAndReleasesTheGuard)
{
    struct Case
    {
        const char* what;
        bool result;
        bool cancel;
        int algorithmOk;
    };
    const Case cases[] = {
        {"failed", false, false, 0},
        {"succeeded", true, false, 1},
        {"succeeded after cancel", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> gate{false};
        std::atomic<int> runs{0};
        RunController ui(std::make_unique<ScriptedThread>([&](ScriptedThread& t) {
            ++runs;
            while (!gate.load())
                QThread::msleep(1);
            t.result.store(c.result);
            if (c.cancel)
                t.progress.cancel.store(true);
        }));
        QSignalSpy refresh(&ui, &RunController::refreshView);
        Traces log;
        ASSERT_TRUE(ui.startRun(1));
        EXPECT_TRUE(ui.runInProgress());
        EXPECT_FALSE(ui.startRun(1));
        EXPECT_FALSE(ui.startRun(2));
        gate.store(true);
        ASSERT_TRUE(ui.thread()->wait(10000));
        // Finished, but the window has not seen it yet: still guarded.
        EXPECT_FALSE(ui.startRun(1));
        ASSERT_TRUE(runEnds(ui));
        EXPECT_EQ(log.count(QStringLiteral("runFinishEvent(): algorithmOk = %1").arg(c.algorithmOk)), 1);
        EXPECT_EQ(refresh.count(), c.algorithmOk);
        EXPECT_EQ(runs.load(), 1);
        // The next start is accepted again and begins from a fresh record.
        ASSERT_TRUE(ui.startRun(1));
        ASSERT_TRUE(runEnds(ui));
        EXPECT_EQ(runs.load(), 2);
    }
}

// The starter clears what a previous run left (a cancel, open stages, the
// published value) before the thread runs; the real body opens and closes
// one stage and fails in the modes without work.
TEST(PluginUIRun, StartResetsProgressAndRunsTheMode)
{
    struct Case
    {
        int mode;
        int barMode;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RunController ui(std::make_unique<CalcThread>(nullptr));
        CalcThread& thread = *ui.thread();
        Answered seen;
        ui.setAnswerer(recordingAnswerer(seen, CalcThread::kDefaultReply));
        thread.progress.cancel.store(true);
        thread.progress.pushStage();
        thread.progress.pushStage();
        thread.progress.value.store(0.7);
        thread.result.store(true);
        qRegisterMetaType<Ilvex::DataStorage::ProgressData*>("DataStorage::ProgressData*");
        QSignalSpy started(&ui, &RunController::runStarted);
        Traces log;
        ASSERT_TRUE(ui.startRun(c.mode));
        ASSERT_TRUE(runEnds(ui));
        EXPECT_EQ(thread.mode, c.mode);
        EXPECT_FALSE(thread.result.load());
        EXPECT_FALSE(thread.isCanceled());
        EXPECT_EQ(thread.progress.stageDepth(), 0);
        EXPECT_EQ(seen.calls, 0);
        EXPECT_EQ(log.count(QStringLiteral("runFinishEvent(): algorithmOk = 0")), 1);
        ASSERT_EQ(started.count(), 1);
        EXPECT_EQ(started.at(0).at(0).value<Ilvex::DataStorage::ProgressData*>(), &thread.progress);
        EXPECT_EQ(started.at(0).at(1).toInt(), c.barMode);
    }
}

// Mode 2 prepares the source Lab plane from the image pyramid; without any
// level that is the empty plane, replacing whatever was there.
TEST(CalcThreadRun, SourceLabPreparationOnAnEmptyImage)
{
    DataUtils data(nullptr);
    data.sourceLab = Ilvex::DataStorage::PixelPlane(0x7u, Ilvex::DataStorage::ChannelType_UInt8, Ilvex::ISize{4, 4});
    RunController ui(data);
    Answered seen;
    ui.setAnswerer(recordingAnswerer(seen, CalcThread::kDefaultReply));
    QSignalSpy refresh(&ui, &RunController::refreshView);
    ASSERT_TRUE(ui.startRun(2));
    ASSERT_TRUE(runEnds(ui));
    EXPECT_TRUE(ui.thread()->result.load());
    EXPECT_EQ(data.sourceLab.width(), 0);
    EXPECT_EQ(data.sourceLab.height(), 0);
    EXPECT_EQ(ui.thread()->progress.stageDepth(), 0);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(refresh.count(), 1);
}
