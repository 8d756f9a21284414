#include "document/jobs/WorkJob.h"
#include "kernel/ThreadStart.h"

#include "document/jobs/WorkThread.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QPointer>

// ThreadSanitizer builds: see DeleteFinishedThread.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ILVEX_WORKJOB_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(ILVEX_WORKJOB_TSAN)
#define ILVEX_WORKJOB_TSAN 1
#endif
#ifdef ILVEX_WORKJOB_TSAN
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace Ilvex::Document {

namespace {

constexpr QEventLoop::ProcessEventsFlags NoUserInput = QEventLoop::ExcludeUserInputEvents;

// Clears a flag on every exit, exceptions included.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

void registerSignalTypes()
{
    // The signal crosses threads queued; its pointer argument must be a
    // known type for that.
    static const int id = qRegisterMetaType<const void*>("const void*");
    (void)id;
}

// Deletes a thread object whose loop has ended. QThread's last steps on the
// ending thread (its done signal, inside Qt) are ordered before
// isRunning() turning false only by Qt's own futex locks, which a race
// detector cannot see; it would report the object's destruction as a race
// with them. Our own data is ordered by the loop's end mark; Qt's part is
// hidden from the detector.
void DeleteFinishedThread(WorkThread* thread)
{
#ifdef ILVEX_WORKJOB_TSAN
    __tsan_ignore_thread_begin();
#endif
    delete thread;
#ifdef ILVEX_WORKJOB_TSAN
    __tsan_ignore_thread_end();
#endif
}

} // namespace

// ---- WorkThread -----------------------------------------------------------

WorkThread::WorkThread(WorkJobContext* owner_, bool enabled_) : owner(owner_)
{
    enabled.store(enabled_);
}

WorkThread::~WorkThread() = default;

void WorkThread::run()
{
    struct EndMark {
        std::atomic<bool>& ended;
        ~EndMark() { ended.store(true, std::memory_order_release); }
    } endMark{loopEnded};

    for (;;) {
        if (stopRequested.load())
            return;
        busy.exchange(false);
        std::unique_lock<std::mutex> lock(mutex);
        if (enabled.load() && owner->HasWork()) {
            busy.exchange(true);
            wakePending.exchange(false);
            lock.unlock();
            if (enabled.load()) {
                owner->progress_.reset();
                owner->DoWork();
            }
            continue;
        }
        if (stopRequested.load())
            return;
        // enabled, wakePending and stopRequested change only under the
        // mutex, which is held from the tests above into the wait: a wake
        // given after the tests reaches this wait.
        sleeping.exchange(true);
        wakePending.exchange(false);
        wake.wait(lock);
        sleeping.exchange(false);
    }
}

// ---- WorkJobContext -------------------------------------------------------

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext()
{
    if (thread_ && thread_->isRunning())
        StopThread();
    DeleteFinishedThread(thread_);
}

void WorkJobContext::switchEnabled(bool enable)
{
    thread_->enabled.exchange(enable);
    if (enable)
        thread_->wakePending.exchange(true);
    wakeThread();
}

void WorkJobContext::wakeThread()
{
    // A thread woken here counts as awake at once, not only once it runs
    // again: otherwise a WaitIdle right after the wake could take it for
    // idle and return before it has looked at what changed.
    thread_->sleeping.exchange(false);
    thread_->wake.notify_all();
}

void WorkJobContext::StartThread(QObject* receiver, const char* slot, bool enabled, QThread::Priority priority)
{
    if (!thread_) {
        registerSignalTypes();
        thread_ = new WorkThread(this, enabled);
        thread_->moveToThread(thread_);
        HandoffGate* gate = nullptr;
#ifdef ILVEX_WORKJOB_TSAN
        if (receiver && slot) {
            gate = new HandoffGate;
            gate->moveToThread(receiver->thread());
            thread_->gate = gate;
            QObject::connect(receiver, &QObject::destroyed, gate, &QObject::deleteLater);
            QObject::connect(thread_, &WorkThread::SignalToGUI, gate, &HandoffGate::Publish, Qt::DirectConnection);
            QObject::connect(thread_, &WorkThread::SignalToGUI, gate, &HandoffGate::Acquire,
                             Qt::BlockingQueuedConnection);
        }
#endif
        if (receiver && slot)
            QObject::connect(thread_, SIGNAL(SignalToGUI(int, const void*)), receiver, slot,
                             Qt::BlockingQueuedConnection);
        if (gate)
            QObject::connect(thread_, &WorkThread::SignalToGUI, gate, &HandoffGate::Release,
                             Qt::BlockingQueuedConnection);
    } else if (thread_->enabled.load() != enabled) {
        if (inLockedCall_) {
            switchEnabled(enabled);
        } else {
            const std::lock_guard<std::mutex> lock(thread_->mutex);
            switchEnabled(enabled);
        }
    }
    if (!thread_->isRunning()) {
        thread_->stopRequested.exchange(false);
        thread_->loopEnded.store(false);
        Ilvex::StartThread(*thread_, priority);
    }
}

void WorkJobContext::StopThread()
{
    if (!thread_)
        return;
    {
        const std::lock_guard<std::mutex> lock(thread_->mutex);
        thread_->stopRequested.exchange(true);
        thread_->enabled.exchange(false);
        wakeThread();
    }
    // No QThread::wait while the job may be blocked in EmitSignalToGUI: its
    // delivery needs this thread's event loop.
    QPointer<WorkThread> guard(thread_);
    while (guard && guard->isRunning()) {
        QThread::msleep(10);
        QCoreApplication::processEvents(NoUserInput);
    }
    // The loop has returned; this only joins what is left of the thread.
    if (guard) {
        guard->wait();
        (void)guard->loopEnded.load(std::memory_order_acquire);
    }
}

void WorkJobContext::SetEnabled(bool enable)
{
    if (!thread_ || thread_->enabled.load() == enable)
        return;
    if (inLockedCall_) {
        // The mutex is ours already, and waiting here could never end.
        switchEnabled(enable);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(thread_->mutex);
        switchEnabled(enable);
    }
    if (!enable)
        WaitIdle(NoUserInput);
}

void WorkJobContext::SetEnabledLocked(bool enable)
{
    if (!thread_ || thread_->enabled.load() == enable)
        return;
    switchEnabled(enable);
}

bool WorkJobContext::IsEnabled() const
{
    return thread_ && thread_->enabled.load();
}

bool WorkJobContext::IsBusy() const
{
    if (!thread_ || !thread_->isRunning())
        return false;
    if (!inLockedCall_ && thread_->wakePending.load())
        return true;
    return !thread_->sleeping.load() && (!inLockedCall_ || thread_->busy.load());
}

void WorkJobContext::WaitIdle(QEventLoop::ProcessEventsFlags flags)
{
    if (!thread_ || QThread::currentThread() == thread_ || !thread_->isRunning() || !IsBusy())
        return;
    QPointer<WorkThread> guard(thread_);
    while (guard && guard->isRunning() && IsBusy()) {
        QThread::msleep(10);
        QCoreApplication::processEvents(flags);
    }
}

void WorkJobContext::LockedCall(void* arg)
{
    if (!thread_ || inLockedCall_)
        return;
    const std::lock_guard<std::mutex> lock(thread_->mutex);
    {
        // Cleared even when the body throws: a flag left set would drop
        // every later call.
        FlagScope scope(inLockedCall_);
        OnLockedCall(arg);
    }
    thread_->wakePending.exchange(true);
    wakeThread();
}

std::mutex* WorkJobContext::GetMutex() const
{
    return thread_ ? &thread_->mutex : nullptr;
}

void WorkJobContext::EmitSignalToGUI(int tag, const void* userData)
{
    if (!thread_)
        return;
#ifdef ILVEX_WORKJOB_TSAN
    emit thread_->SignalToGUI(tag, userData);
    // What the receiver's slot wrote happens before what the job does next.
    if (HandoffGate* gate = thread_->gate.data())
        (void)gate->counter.load(std::memory_order_acquire);
#else
    emit thread_->SignalToGUI(tag, userData);
#endif
}

} // namespace Ilvex::Document
