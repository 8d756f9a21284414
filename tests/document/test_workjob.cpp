// Background jobs: the hand-over between the owner's thread and the job
// thread. The rounds of posting work to a disabled job and enabling it catch
// a wake that falls between the loop's test and its wait (the job would
// then sleep until the next post).

#include "document/jobs/WorkJob.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace Ilvex::Document;
using namespace std::chrono_literals;

namespace {

::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("doc_workjob_test"));

// Counts the deliveries of SignalToGUI, with the thread they ran on.
class Receiver : public QObject {
    Q_OBJECT

public:
    std::vector<int> tags;
    std::vector<QThread*> threads;
    std::function<void(int)> onSignal;

public slots:
    void SignalFromWorkThread(int tag, const void* userData)
    {
        tags.push_back(tag);
        threads.push_back(QThread::currentThread());
        // An atomic: Qt's hand-over of the call is invisible to the race
        // detector, which would otherwise flag the job's later read.
        if (userData)
            static_cast<std::atomic<int>*>(const_cast<void*>(userData))->fetch_add(1);
        if (onSignal)
            onSignal(tag);
    }
};

// Waits on the owner's side for a value that the job thread changes, without
// processing events.
class Latch {
public:
    void bump()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            ++count_;
        }
        cv_.notify_all();
    }
    bool waitFor(int count, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, limit, [&] { return count_ >= count; });
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(m_);
        return count_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int count_ = 0;
};

// A job with a queue of posted items (guarded by the job's mutex) and hooks
// for what DoWork does with each.
class TestJob : public WorkJobContext {
public:
    ~TestJob() override { StopThread(); }

    // The job's inputs; changed only with the job's mutex held.
    int posted = 0;
    int taken = 0;
    std::atomic<int> hasWorkCalls{0};
    Latch done;
    std::function<void()> work;          // runs in DoWork, without the mutex
    std::function<void(void*)> body;      // the LockedCall body
    std::atomic<bool> waitIdleReturned{false};

    void Post()
    {
        body = [this](void*) { ++posted; };
        LockedCall(nullptr);
    }

protected:
    void OnLockedCall(void* arg) override { body(arg); }
    bool HasWork() override
    {
        hasWorkCalls.fetch_add(1);
        return taken < posted;
    }
    void DoWork() override
    {
        {
            const std::lock_guard<std::mutex> lock(*GetMutex());
            ++taken;
        }
        if (work)
            work();
        done.bump();
    }
};

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count())
            return false;
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    return true;
}

void Spin(std::chrono::microseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
    }
}

} // namespace

TEST(WorkJob, WithoutAThreadEverythingIsANoOp)
{
    TestJob job;
    job.body = [](void*) { FAIL() << "no body runs without a thread"; };
    job.LockedCall(nullptr);
    job.SetEnabled(true);
    job.SetEnabledLocked(true);
    job.WaitIdle(QEventLoop::AllEvents);
    job.EmitSignalToGUI(1, nullptr);
    job.StopThread();
    EXPECT_FALSE(job.IsEnabled());
    EXPECT_FALSE(job.IsBusy());
    EXPECT_EQ(job.GetMutex(), nullptr);
}

TEST(WorkJob, StartedEnabledFindsWorkOnItsFirstPass)
{
    TestJob job;
    job.posted = 1; // before the thread exists: no wake is ever given
    job.StartThread(nullptr, nullptr, true, QThread::LowPriority);
    EXPECT_TRUE(job.IsEnabled());
    EXPECT_TRUE(job.done.waitFor(1, 5s));
}

TEST(WorkJob, SignalReachesTheReceiverOnItsThreadAndBlocksTheJob)
{
    Receiver receiver;
    TestJob job;
    std::atomic<int> counter{0};
    std::atomic<bool> returned{false};
    job.work = [&] {
        job.EmitSignalToGUI(7, &counter);
        // The slot has run: what it wrote through userData is visible.
        EXPECT_EQ(counter.load(), 1);
        returned = true;
    };
    job.StartThread(&receiver, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
    job.Post();
    // The job cannot finish before this thread delivers the signal.
    QThread::msleep(50);
    EXPECT_FALSE(returned.load());
    ASSERT_TRUE(WaitUntil([&] { return returned.load(); }, 5s));
    ASSERT_EQ(receiver.tags, std::vector<int>{7});
    EXPECT_EQ(receiver.threads[0], QThread::currentThread());
}

TEST(WorkJob, RestartAfterStopKeepsTheOneConnection)
{
    Receiver first;
    Receiver second;
    TestJob job;
    job.work = [&] { job.EmitSignalToGUI(3, nullptr); };
    job.StartThread(&first, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
    job.Post();
    ASSERT_TRUE(WaitUntil([&] { return job.done.count() == 1; }, 5s));
    job.StopThread();
    EXPECT_FALSE(job.IsBusy());
    EXPECT_FALSE(job.IsEnabled()) << "stopping disables";
    ASSERT_NE(job.GetMutex(), nullptr) << "the thread object is kept";

    // Posted while stopped: taken once the thread runs again.
    job.Post();
    job.StartThread(&second, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::HighPriority);
    EXPECT_TRUE(job.IsEnabled());
    ASSERT_TRUE(WaitUntil([&] { return job.done.count() == 2; }, 5s));
    EXPECT_EQ(first.tags, (std::vector<int>{3, 3})) << "one delivery per emit, to the first receiver only";
    EXPECT_TRUE(second.tags.empty());
}

TEST(WorkJob, StartThreadOnARunningThreadSwitchesEnabled)
{
    TestJob job;
    job.StartThread(nullptr, nullptr, false, QThread::LowPriority);
    job.Post();
    ASSERT_TRUE(WaitUntil([&] { return !job.IsBusy(); }, 5s));
    EXPECT_EQ(job.hasWorkCalls.load(), 0);
    job.StartThread(nullptr, nullptr, true, QThread::LowPriority);
    EXPECT_TRUE(job.done.waitFor(1, 5s)) << "enabling through StartThread wakes the job";
    job.StartThread(nullptr, nullptr, false, QThread::LowPriority);
    EXPECT_FALSE(job.IsEnabled());
}

TEST(WorkJob, LockedCallWhileDisabledPostsWithoutAskingForWork)
{
    TestJob job;
    job.StartThread(nullptr, nullptr, false, QThread::LowPriority);
    job.Post();
    EXPECT_EQ(job.posted, 1);
    ASSERT_TRUE(WaitUntil([&] { return !job.IsBusy(); }, 5s)) << "the pending wake is taken and dropped";
    QThread::msleep(20);
    EXPECT_EQ(job.hasWorkCalls.load(), 0);
    EXPECT_EQ(job.done.count(), 0);
    job.SetEnabled(true);
    EXPECT_TRUE(job.done.waitFor(1, 5s));
}

TEST(WorkJob, DisablingWaitsForTheRunningWork)
{
    TestJob job;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    job.work = [&] {
        started = true;
        QThread::msleep(100);
        finished = true;
    };
    job.StartThread(nullptr, nullptr, true, QThread::LowPriority);
    job.Post();
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }, 5s));
    job.SetEnabled(false);
    EXPECT_TRUE(finished.load()) << "SetEnabled(false) returned while DoWork ran";
    EXPECT_FALSE(job.IsBusy());
}

TEST(WorkJob, WaitIdleOnTheJobThreadReturnsAtOnce)
{
    TestJob job;
    std::atomic<bool> returned{false};
    job.work = [&] {
        job.WaitIdle(QEventLoop::ExcludeUserInputEvents);
        returned = true;
    };
    job.StartThread(nullptr, nullptr, true, QThread::LowPriority);
    job.Post();
    ASSERT_TRUE(job.done.waitFor(1, 5s));
    EXPECT_TRUE(returned.load());
}

TEST(WorkJob, IsBusyInsideALockedCall)
{
    TestJob job;
    std::atomic<bool> inWork{false};
    std::atomic<bool> release{false};
    std::atomic<bool> leftWork{false};
    job.work = [&] {
        inWork = true;
        while (!release.load())
            QThread::usleep(100);
        leftWork = true;
    };
    job.StartThread(nullptr, nullptr, true, QThread::LowPriority);
    job.Post();
    ASSERT_TRUE(WaitUntil([&] { return inWork.load(); }, 5s));

    bool busyInWork = false;
    bool busyOnMutex = true;
    job.body = [&](void*) {
        busyInWork = job.IsBusy();
        release = true;
        // The job leaves DoWork and then waits for the mutex held here.
        while (!leftWork.load())
            QThread::usleep(100);
        QThread::msleep(20);
        busyOnMutex = job.IsBusy();
    };
    job.LockedCall(nullptr);
    EXPECT_TRUE(busyInWork) << "a job in DoWork is busy";
    EXPECT_FALSE(busyOnMutex) << "a job waiting for the caller's mutex is idle";
}

TEST(WorkJob, NestedLockedCallIsDropped)
{
    TestJob job;
    job.StartThread(nullptr, nullptr, false, QThread::LowPriority);
    int calls = 0;
    job.body = [&](void*) {
        if (++calls == 1)
            job.LockedCall(nullptr);
    };
    job.LockedCall(nullptr);
    EXPECT_EQ(calls, 1);
}

TEST(WorkJob, ThrowingBodyLeavesLaterCallsWorking)
{
    TestJob job;
    job.StartThread(nullptr, nullptr, true, QThread::LowPriority);
    job.body = [](void*) { throw std::runtime_error("body failed"); };
    EXPECT_THROW(job.LockedCall(nullptr), std::runtime_error);
    // The job thread takes the mutex now and then; ours must not be held.
    ASSERT_TRUE(WaitUntil([&] { return job.GetMutex()->try_lock(); }, 2s)) << "the mutex is released";
    job.GetMutex()->unlock();

    job.Post();
    EXPECT_EQ(job.posted, 1) << "a later call still runs its body";
    EXPECT_TRUE(job.done.waitFor(1, 5s));
}

TEST(WorkJob, EnablingInsideTheBody)
{
    TestJob job;
    job.StartThread(nullptr, nullptr, false, QThread::LowPriority);
    // Both forms: the explicit one, and SetEnabled, which must notice the
    // held mutex instead of locking it again.
    job.body = [&](void*) {
        ++job.posted;
        job.SetEnabledLocked(true);
    };
    job.LockedCall(nullptr);
    EXPECT_TRUE(job.IsEnabled());
    ASSERT_TRUE(job.done.waitFor(1, 5s));

    job.body = [&](void*) { job.SetEnabled(false); };
    job.LockedCall(nullptr);
    EXPECT_FALSE(job.IsEnabled());
    job.body = [&](void*) {
        ++job.posted;
        job.SetEnabled(true);
    };
    job.LockedCall(nullptr);
    EXPECT_TRUE(job.done.waitFor(2, 5s));
}

TEST(WorkJob, DestroyedWhileBlockedInTheSignal)
{
    Receiver receiver;
    std::atomic<bool> emitting{false};
    {
        TestJob job;
        job.work = [&] {
            emitting = true;
            job.EmitSignalToGUI(11, nullptr);
        };
        job.StartThread(&receiver, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
        job.Post();
        while (!emitting.load())
            QThread::usleep(100);
        QThread::msleep(20); // now blocked: this thread has not delivered
        EXPECT_TRUE(receiver.tags.empty());
    } // StopThread in the destructor delivers the signal, then the job ends
    EXPECT_EQ(receiver.tags, std::vector<int>{11});
}

// Post to a disabled job, then enable it: every round must be done within
// the time limit. Disabling inside a body keeps a round short (no idle wait),
// so the thread is caught at every point of its loop.
TEST(WorkJob, PostThenEnableIsNeverLost)
{
    TestJob job;
    job.StartThread(nullptr, nullptr, false, QThread::NormalPriority);
    constexpr int rounds = 4000;
    for (int i = 1; i <= rounds; ++i) {
        job.Post();
        // The posting wake sets the thread going. Every other round enables
        // the moment the thread reports itself asleep again, which is just
        // before it waits; the others after a varying pause.
        if (i % 2) {
            while (job.IsBusy()) {
            }
        } else {
            Spin(std::chrono::microseconds(i % 50));
        }
        job.SetEnabled(true);
        ASSERT_TRUE(job.done.waitFor(i, 2s)) << "round " << i << ": the wake was lost";
        job.body = [&](void*) { job.SetEnabledLocked(false); };
        job.LockedCall(nullptr);
    }
    EXPECT_EQ(job.taken, rounds);
}

// The same with enabling inside the posting body, and with the waiting
// disable between rounds.
TEST(WorkJob, PostAndEnableInOneBodyIsNeverLost)
{
    TestJob job;
    job.StartThread(nullptr, nullptr, false, QThread::NormalPriority);
    constexpr int rounds = 300;
    for (int i = 1; i <= rounds; ++i) {
        job.body = [&](void*) {
            ++job.posted;
            job.SetEnabledLocked(true);
        };
        job.LockedCall(nullptr);
        ASSERT_TRUE(job.done.waitFor(i, 2s)) << "round " << i << ": the wake was lost";
        job.SetEnabled(false);
        ASSERT_FALSE(job.IsBusy());
    }
}

#include "test_workjob.moc"
