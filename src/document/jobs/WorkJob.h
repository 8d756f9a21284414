#pragma once

// Background jobs: a GUI-side owner (WorkJobContext) whose work runs on a
// thread of its own (WorkThread, WorkThread.h). The owner posts work with
// LockedCall; the thread asks HasWork under the job's mutex and runs DoWork
// without it; DoWork hands results to the owner's receiver slot with
// EmitSignalToGUI, which blocks the job thread until the slot has run on the
// GUI thread.

#include "datastorage/base/jobs/Progress.h"

#include <QEventLoop>
#include <QThread>

#include <mutex>

class QObject;

namespace Ilvex::Document {

class WorkThread;

// The owner side of a background job, meant as the second base of a QObject.
// Every operation but EmitSignalToGUI is called on the owner's (GUI) thread.
// Without a thread every operation does nothing; IsEnabled and IsBusy are
// false and GetMutex null.
//
// An owner whose DoWork, HasWork or OnLockedCall uses members of the derived
// class must call StopThread in its own destructor: the base destructor runs
// after those members are gone.
class WorkJobContext {
public:
    WorkJobContext();
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;
    virtual ~WorkJobContext();

    // The first call creates the thread, connects its SignalToGUI to the
    // receiver's slot (given as SLOT() gives it) with a blocking queued
    // connection and starts it. Later calls ignore receiver and slot: they
    // switch enabled (waking the thread when it becomes true) and start a
    // stopped thread again with the given priority.
    void StartThread(QObject* receiver, const char* slot, bool enabled, QThread::Priority priority);
    // Asks the loop to end and waits, processing this thread's events (user
    // input excluded) every 10 ms, until the thread has finished: a job that
    // is blocked in EmitSignalToGUI finishes only once its delivery has run.
    void StopThread();

    // Switches enabled. Enabling wakes the thread; disabling returns once the
    // job is idle (a running DoWork has returned). Must not be called with
    // the job's mutex held: use SetEnabledLocked there.
    virtual void SetEnabled(bool enable);
    // The same switch for a caller that holds the job's mutex (inside
    // OnLockedCall, or after locking GetMutex): it never waits, since a
    // running DoWork may need the mutex to finish.
    void SetEnabledLocked(bool enable);
    bool IsEnabled() const;

    // Whether the job has work posted or in progress. Inside a LockedCall
    // body a pending wake does not count and a thread that is neither
    // sleeping nor in DoWork counts as idle: it can only be waiting for the
    // mutex that the caller holds.
    bool IsBusy() const;
    // Waits while IsBusy holds, processing this thread's events with flags
    // every 10 ms. Returns at once on the job thread itself.
    void WaitIdle(QEventLoop::ProcessEventsFlags flags);

    // Runs OnLockedCall(arg) with the job's mutex held, then wakes the
    // thread. Enabled is not touched. A call made while a body of this
    // context runs is dropped. An exception from the body releases the mutex
    // and reaches the caller; later calls work as before.
    void LockedCall(void* arg);
    // The job's mutex (not recursive), for exchanging data with a running
    // DoWork; null without a thread.
    std::mutex* GetMutex() const;
    // Emits the thread's SignalToGUI; called from DoWork on the job thread.
    // Blocks until the receiver slot has returned, so userData may point
    // into the job's own state for the duration of the call.
    void EmitSignalToGUI(int tag, const void* userData);

    // The job's progress record, reset before every DoWork.
    DataStorage::ProgressData& Progress() { return progress_; }
    const DataStorage::ProgressData& Progress() const { return progress_; }

protected:
    // The body of LockedCall, run with the job's mutex held.
    virtual void OnLockedCall(void* arg) = 0;
    // Whether there is work; called on the job thread with the mutex held.
    virtual bool HasWork() = 0;
    // Does the work; called on the job thread without the mutex.
    virtual void DoWork() = 0;

private:
    friend class WorkThread;

    // Stores enable and wakes; the caller holds the mutex.
    void switchEnabled(bool enable);
    // Wakes the thread; the caller holds the mutex.
    void wakeThread();

    WorkThread* thread_ = nullptr;
    bool inLockedCall_ = false;
    DataStorage::ProgressData progress_;
};

} // namespace Ilvex::Document
