#pragma once

// The window's side of the mask computation, usable without a window: it
// starts the calculation thread, answers the thread's messages on the GUI
// thread, takes note of a finished run and stops a running one when asked
// or destroyed. The main window owns one; tools, benchmarks and tests that
// run the computation headless use it on its own, with a replaceable
// answerer instead of message boxes.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace Ilvex {

class CalcThread;
class DataUtils;

namespace DataStorage {
class ProgressData;
} // namespace DataStorage

class RunController : public QObject
{
    Q_OBJECT

public:
    // Shows a message and returns the pressed button's code. The title is
    // never empty here. waitReply false: a critical message with Ok, answered
    // 0x4000; true: a yes/no question, with Cancel as well when isAsk.
    using Answerer = std::function<int(const QString& text, const QString& title, bool waitReply, bool isAsk)>;

    // The calculation thread over the data.
    explicit RunController(DataUtils& data, QObject* parent = nullptr);
    // A thread made elsewhere (a subclass); owned from now on.
    explicit RunController(std::unique_ptr<CalcThread> thread, QObject* parent = nullptr);
    // Stops a running calculation (cancel, then wait) before the thread goes.
    ~RunController() override;

    // null restores the message boxes.
    void setAnswerer(Answerer answerer);
    const Answerer& answerer() const { return answerer_; }
    // Where the message boxes open (null: no parent).
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // Starts the thread in mode: false, changing nothing, while a run is in
    // progress. Otherwise resets the progress record (a simple one keeps
    // its state), starts the thread with the priority of this one and emits
    // runStarted.
    bool startRun(int mode);
    // Whether a run has been started whose end has not yet been seen.
    bool runInProgress() const { return runInProgress_; }

    // The cancel command: asks a running calculation to stop.
    void exitCancel();
    // The close check: asks a running calculation to stop and waits for
    // its end without a time limit.
    void cancelAndWait();

    CalcThread* thread() const { return thread_.get(); }

public slots:
    // The thread's message, on the GUI thread. A message whose thread no
    // longer waits (it was cancelled meanwhile) is dropped unshown.
    void errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk);
    // The thread finished: logs the outcome, asks for a view refresh when
    // the run succeeded and was not cancelled, and ends the run in progress.
    void runFinishEvent();

signals:
    // Where the progress bar will find the run's progress; barMode 1 shows
    // the cancel button (the mask computation), 0 does not.
    void runStarted(DataStorage::ProgressData* progress, int barMode);
    // The view should show the result of a successful run.
    void refreshView();
    // Every run's end, after the controller's own bookkeeping.
    void runEnded(bool algorithmOk);

private:
    std::unique_ptr<CalcThread> thread_;
    Answerer answerer_;
    QWidget* dialogParent_ = nullptr;
    bool runInProgress_ = false;
};

} // namespace Ilvex
