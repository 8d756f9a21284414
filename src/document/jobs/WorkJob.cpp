#include "document/jobs/WorkJob.h"

#include "document/jobs/WorkThread.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QMutexLocker>
#include <QPointer>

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

} // namespace

// ---- WorkThread -----------------------------------------------------------

WorkThread::WorkThread(WorkJobContext* owner_, bool enabled_) : owner(owner_)
{
    enabled.store(enabled_);
}

WorkThread::~WorkThread() = default;

void WorkThread::run()
{
    for (;;) {
        if (stopRequested.load())
            return;
        busy.exchange(false);
        mutex.lock();
        if (enabled.load() && owner->HasWork()) {
            busy.exchange(true);
            wakePending.exchange(false);
            mutex.unlock();
            if (enabled.load()) {
                owner->progress_.reset();
                owner->DoWork();
            }
            continue;
        }
        if (stopRequested.load()) {
            mutex.unlock();
            return;
        }
        // enabled, wakePending and stopRequested change only under the
        // mutex, which is held from the tests above into the wait: a wake
        // given after the tests reaches this wait.
        sleeping.exchange(true);
        wakePending.exchange(false);
        wake.wait(&mutex);
        sleeping.exchange(false);
        mutex.unlock();
    }
}

// ---- WorkJobContext -------------------------------------------------------

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext()
{
    if (thread_ && thread_->isRunning())
        StopThread();
    delete thread_;
}

void WorkJobContext::switchEnabled(bool enable)
{
    thread_->enabled.exchange(enable);
    if (enable)
        thread_->wakePending.exchange(true);
    thread_->wake.wakeAll();
}

void WorkJobContext::StartThread(QObject* receiver, const char* slot, bool enabled, QThread::Priority priority)
{
    if (!thread_) {
        registerSignalTypes();
        thread_ = new WorkThread(this, enabled);
        thread_->moveToThread(thread_);
        if (receiver && slot)
            QObject::connect(thread_, SIGNAL(SignalToGUI(int, const void*)), receiver, slot,
                             Qt::BlockingQueuedConnection);
    } else if (thread_->enabled.load() != enabled) {
        if (inLockedCall_) {
            switchEnabled(enabled);
        } else {
            QMutexLocker lock(&thread_->mutex);
            switchEnabled(enabled);
        }
    }
    if (!thread_->isRunning()) {
        thread_->stopRequested.exchange(false);
        thread_->start(priority);
    }
}

void WorkJobContext::StopThread()
{
    if (!thread_)
        return;
    {
        QMutexLocker lock(&thread_->mutex);
        thread_->stopRequested.exchange(true);
        thread_->enabled.exchange(false);
        thread_->wake.wakeAll();
    }
    // No QThread::wait while the job may be blocked in EmitSignalToGUI: its
    // delivery needs this thread's event loop.
    QPointer<WorkThread> guard(thread_);
    while (guard && guard->isRunning()) {
        QThread::msleep(10);
        QCoreApplication::processEvents(NoUserInput);
    }
    // The loop has returned; this only joins what is left of the thread.
    if (guard)
        guard->wait();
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
        QMutexLocker lock(&thread_->mutex);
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
    QMutexLocker lock(&thread_->mutex);
    {
        // Cleared even when the body throws: a flag left set would drop
        // every later call.
        FlagScope scope(inLockedCall_);
        OnLockedCall(arg);
    }
    thread_->wakePending.exchange(true);
    thread_->wake.wakeAll();
}

QMutex* WorkJobContext::GetMutex() const
{
    return thread_ ? &thread_->mutex : nullptr;
}

void WorkJobContext::EmitSignalToGUI(int tag, const void* userData)
{
    if (thread_)
        emit thread_->SignalToGUI(tag, userData);
}

} // namespace Ilvex::Document
