#include "filter/ui/RunController.h"
#include "kernel/ThreadStart.h"
#include "filter/Logging.h"

#include "filter/mask/CalcThread.h"

#include "gui/WarningDlg.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>

namespace Ilvex {

namespace {

int showMessageBox(QWidget* parent, const QString& text, const QString& title, bool waitReply, bool isAsk)
{
    if (!waitReply) {
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
        return CalcThread::kDefaultReply;
    }
    return isAsk ? WarningDlg::askYesNoCancel(parent, text, title) : WarningDlg::askYesNo(parent, text, title);
}

// The arrow while a message is up, whatever cursor the window showed.
class ArrowCursor
{
public:
    ArrowCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (active_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;

private:
    bool active_;
};

} // namespace

RunController::RunController(DataUtils& data, QObject* parent)
    : RunController(std::make_unique<CalcThread>(&data), parent)
{
}

RunController::RunController(std::unique_ptr<CalcThread> thread, QObject* parent)
    : QObject(parent), thread_(std::move(thread))
{
    qRegisterMetaType<CalcThread*>("CalcThread*");
    // Queued both: the handlers run on the GUI thread, after the thread's
    // earlier messages.
    connect(thread_.get(), &QThread::finished, this, &RunController::runFinishEvent, Qt::QueuedConnection);
    connect(thread_.get(), &CalcThread::errorMsg, this, &RunController::errorMsg, Qt::QueuedConnection);
}

RunController::~RunController() { cancelAndWait(); }

void RunController::setAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }

bool RunController::startRun(int mode)
{
    // Every mode is guarded, not only the mask computation: a start before
    // runFinishEvent could meet a message of the previous run still queued.
    if (runInProgress_ || thread_->isRunning())
        return false;
    thread_->mode = mode;
    thread_->progress.reset();
    runInProgress_ = true;
    Ilvex::StartThread(*thread_);
    emit runStarted(&thread_->progress, mode == 1 ? 1 : 0);
    return true;
}

void RunController::exitCancel()
{
    if (thread_->isRunning())
        thread_->progress.cancel.exchange(true);
}

void RunController::cancelAndWait()
{
    if (!thread_->isRunning())
        return;
    thread_->progress.cancel.exchange(true);
    thread_->wait();
}

void RunController::errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk)
{
    qCDebug(lcFilter, "errorMsg() enter");
    if (!pThread || !pThread->isWaiting() || pThread->isCanceled()) {
        // The thread left its wait when the cancel flag was set; an answer
        // now would only meet its next message.
        qWarning("errorMsg(): the thread no longer waits, message dropped");
        return;
    }
    int answer;
    {
        ArrowCursor arrow;
        const QString shownTitle = title.isEmpty() ? QStringLiteral("Error") : title;
        answer = answerer_ ? answerer_(errorStr, shownTitle, waitReply, isAsk)
                           : showMessageBox(dialogParent_, errorStr, shownTitle, waitReply, isAsk);
        pThread->errorReply(answer);
    }
    qCDebug(lcFilter, "errorMsg exit");
}

void RunController::runFinishEvent()
{
    const bool algorithmOk = thread_->result.load() && !thread_->isCanceled();
    qCDebug(lcFilter, "runFinishEvent(): algorithmOk = %d", int(algorithmOk));
    if (algorithmOk)
        emit refreshView();
    runInProgress_ = false;
    emit runEnded(algorithmOk);
}

} // namespace Ilvex
