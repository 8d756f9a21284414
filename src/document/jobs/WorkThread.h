#pragma once

// The thread of a background job (WorkJob.h): loops over its owner's HasWork
// and DoWork and carries SignalToGUI back to the owner's receiver.

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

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
    QMutex mutex;
    QWaitCondition wake;

signals:
    void SignalToGUI(int tag, const void* userData);

protected:
    void run() override;
};

} // namespace Ilvex::Document
