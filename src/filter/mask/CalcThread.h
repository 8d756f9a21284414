#pragma once

// The thread on which the filter window runs the long computations of the
// mask algorithm, so that the window stays responsive. A mode chosen before
// each start picks the job: 1 the mask computation, 2 the source Lab
// preparation of the window's DataUtils; 0 only opens and closes the
// progress stage.
//
// The window and the thread share the embedded progress record (its cancel
// flag is the cancel request of the whole computation) and a message
// channel: reportError emits errorMsg, which the window handles on the GUI
// thread, and waits until the window answers through errorReply or the
// cancel flag is set. The second way out matters: a window that closes (or
// a host that quits) sets the cancel flag and waits for the thread without
// a time limit, possibly before it has handled the queued message; a
// thread waiting only for the answer would never end.

#include "datastorage/base/jobs/Progress.h"

#include <QString>
#include <QThread>

#include <atomic>

namespace Ilvex {

class DataUtils;

class CalcThread : public QThread
{
    Q_OBJECT

public:
    // The answer a message gets when nobody asks anything (Yes).
    static constexpr int kDefaultReply = 0x4000;

    // data: the window's, not owned; may be null for a thread that only
    // runs mode 0.
    explicit CalcThread(DataUtils* data);
    // Logs "~CalcThread() exec". A thread still running is cancelled and
    // waited for first, since a running QThread must not be destroyed.
    ~CalcThread() override;

    // On the calculation thread: shows text with title (empty: the window
    // shows "Error") through the window and returns its answer, or
    // kDefaultReply when the cancel flag ended the wait.
    int reportError(const QString& text, const QString& title);

    // The cancel request of the run.
    bool isCanceled() const { return progress.cancel.load(); }
    // Whether reportError is waiting for an answer (the window drops a
    // message nobody waits for any more).
    bool isWaiting() const { return waiting_.load(std::memory_order_acquire); }
    // The answer of the last message.
    int replyCode() const { return replyCode_.load(std::memory_order_relaxed); }

    // The members the window reads and sets, in this order: the window's
    // data, the job of the next start (set only while the thread is not
    // running), then the progress record and the outcome of the last run.
    DataUtils* const data;
    int mode = 0;

private:
    std::atomic<int> replyCode_{-1};
    std::atomic<bool> waiting_{false};

public:
    DataStorage::ProgressData progress;
    // "algorithmOk": false at the start of every run, then its outcome; it
    // keeps that until the next start.
    std::atomic<bool> result{false};

public slots:
    // On the GUI thread: stores the answer, then ends the wait.
    void errorReply(int replyCode);

signals:
    void errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk);

protected:
    // One run in the current mode, under a progress stage and with this
    // thread as the running context of the first step's stages.
    void run() override;
    // Mode 1: the two steps of the mask computation inside one workspace
    // transaction (see MaskRun::RunSteps); false without data.
    virtual bool runSteps();
};

} // namespace Ilvex
