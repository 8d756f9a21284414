#pragma once

// The thread of a background job (WorkJob.h): loops over its owner's HasWork
// and DoWork and carries SignalToGUI back to the owner's receiver.

#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Ilvex::Document {

class WorkJobContext;

class WorkThread : public QThread {
    Q_OBJECT

public:
    explicit WorkThread(WorkJobContext* owner, bool enabled);
    ~WorkThread() override;

    WorkJobContext* const owner;
    // Each flag is read without the mutex (IsBusy, WaitIdle); enabled and
    // wakePending are written only with it held, so that a wake can never
    // fall between the loop's test and its wait.
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> sleeping{false};
    std::atomic<bool> wakePending{false};
    std::atomic<bool> enabled{false};
    std::atomic<bool> busy{false};
    // Set (release) as the loop returns: what the loop did happens before
    // what the owner does after reading it, in terms a race detector sees
    // (QThread's own end-of-thread handshake is invisible to it).
    std::atomic<bool> loopEnded{false};
    // In ThreadSanitizer builds: an object on the receiver's thread through
    // which the hand-off publishes (see EmitSignalToGUI); null otherwise.
    QPointer<class HandoffGate> gate;
    // Standard primitives rather than Qt's: a race detector follows them.
    std::mutex mutex;
    std::condition_variable wake;

signals:
    void SignalToGUI(int tag, const void* userData);

protected:
    void run() override;
};

// The blocking queued call that delivers SignalToGUI synchronises inside Qt,
// where a race detector cannot see it. In ThreadSanitizer builds these slots
// are connected around the receiver's: Publish directly (on the job thread,
// after the signal's arguments are in place), Acquire before and Release
// after the receiver's slot on its thread; the job reads the counter once
// the emit returns. They publish through an atomic, which the detector
// follows.
class HandoffGate : public QObject {
    Q_OBJECT

public:
    std::atomic<int> counter{0};

public slots:
    void Publish() { counter.fetch_add(1, std::memory_order_release); }
    void Acquire() { (void)counter.load(std::memory_order_acquire); }
    void Release() { counter.fetch_add(1, std::memory_order_release); }
};

} // namespace Ilvex::Document
