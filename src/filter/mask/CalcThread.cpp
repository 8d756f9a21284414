#include "filter/mask/CalcThread.h"
#include "filter/Logging.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskRun.h"
#include "filter/mask/Step1.h"

#include "document/workspace/WorkSpace.h"

#include <QtGlobal>

#include <exception>

namespace Ilvex {

namespace {

// How often a waiting reportError looks at the answer and the cancel flag.
constexpr unsigned long kReplyPollMs = 50;

} // namespace

CalcThread::CalcThread(DataUtils* data_) : data(data_)
{
}

CalcThread::~CalcThread()
{
    qCDebug(lcFilter, "~CalcThread() exec");
    if (isRunning()) {
        progress.cancel.exchange(true);
        wait();
    }
}

int CalcThread::reportError(const QString& text, const QString& title)
{
    replyCode_.store(kDefaultReply, std::memory_order_relaxed);
    waiting_.store(true, std::memory_order_release);
    emit errorMsg(this, text, title, false, false);
    while (waiting_.load(std::memory_order_acquire)) {
        if (isCanceled()) {
            // Whoever clears the flag first decides: the thread gives up
            // with the default answer, or the window's answer arrived just
            // now and stands.
            if (waiting_.exchange(false, std::memory_order_acq_rel))
                return kDefaultReply;
            break;
        }
        QThread::msleep(kReplyPollMs);
    }
    return replyCode_.load(std::memory_order_relaxed);
}

void CalcThread::errorReply(int replyCode)
{
    replyCode_.store(replyCode, std::memory_order_relaxed);
    waiting_.store(false, std::memory_order_release);
}

void CalcThread::run()
{
    DataStorage::ProgressStage stage(&progress);
    result.store(false);
    Step1::RunningScope running(&progress,
                                [this](const QString& text, const QString& title) { reportError(text, title); });
    switch (mode) {
    case 1:
        result.store(runSteps());
        break;
    case 2:
        // Nothing but the preparation: no transaction, no message. An
        // exception must not leave the thread (that would end the process);
        // it leaves the result false.
        try {
            result.store(data && data->Transcate(&progress));
        } catch (const std::exception& e) {
            qWarning("CalcThread::run(): Transcate exception: %s", e.what());
        } catch (...) {
            qWarning("CalcThread::run(): Transcate exception");
        }
        break;
    default:
        break;
    }
}

bool CalcThread::runSteps()
{
    if (!data)
        return false;
    return MaskRun::RunSteps(*data, *this, &Step1::Run, &Step2::Run);
}

namespace MaskRun {

bool RunSteps(DataUtils& data, CalcThread& thread, const StepFunction& step1, const StepFunction& step2)
{
    Document::WorkSpace* workspace = data.workspace();
    if (!workspace)
        return false;
    DataStorage::ProgressData& progress = thread.progress;
    workspace->BeginTransaction(QString::fromLatin1(kTransactionName), QString(), kTransactionFlags);

    bool result = false;
    progress.setStepWeight(0.5);
    try {
        result = step1(data, &thread);
    } catch (...) {
        result = false;
        Step1::Destroy();
        thread.reportError(QString::fromLatin1(kStep1ExceptionMessage), QString());
    }
    // Every run prepares the image again.
    Step1::Destroy();

    if (result) {
        progress.setStepWeight(0.5);
        try {
            result = step2(data, &thread);
        } catch (...) {
            result = false;
            thread.reportError(QString::fromLatin1(kStep2ExceptionMessage), QString());
        }
    }

    if (thread.isCanceled())
        result = false;
    if (result)
        workspace->CommitTransaction();
    else
        workspace->RollbackTransaction();
    return result;
}

} // namespace MaskRun

} // namespace Ilvex
