#pragma once

// The worker thread of the chroma-key dialog.
//
// A run first performs, once per attach (attachState 1 -> 2), a set-up that
// converts the foreground pixels to 16-bit Lab and keeps their colours; then
// it repeats cycles. A cycle takes the newest requested parameters and runs
// the stages they need, in the order "CalcAlpha", "GaussBlur", "SmartBlur",
// "CalcColor"; a cycle whose parameters differ from the finished ones only in
// the colour correction skips the alpha stages.
//
// Threads: the dialog (GUI thread) writes `requested` under paramsMutex and
// may set progress.restart and progress.cancel at any time; everything else
// belongs to the run while the thread runs, and to the dialog while it is
// idle or blocked in its finished signal.
//
// Consistency of the result: before the first alpha stage writes, `finished`
// becomes a record no dialog produces, so a cycle that ends restarted or
// cancelled halfway never lets a later colour-only cycle keep a half-written
// alpha; `finished` names the new result only when the cycle completes.

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "filter/ParamsMutexLock.h"
#include "filter/chroma/ChromaKeyParams.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <cstdint>

namespace Ilvex::ns_ChromaKey {

class calcThread : public QThread {
public:
    // Holds paramsMutex (see ParamsMutexLock). Every access to requested,
    // working and finished that needs the mutex goes through this lock.
    class ParamsLock : public ParamsMutexLock {
    public:
        explicit ParamsLock(calcThread& thread) : ParamsMutexLock(thread.paramsMutex) {}
    };

    // How a cycle ended.
    enum class CycleEnd { Completed, Restarted, Cancelled, Failed, NothingToDo };

    explicit calcThread(QObject* parent = nullptr);
    ~calcThread() override;

    // A record that no dialog produces (Threshold -1): the alpha it names is
    // not in alphaChannel.
    static ChromaKeyParams unfinishedParams();

    QMutex paramsMutex;
    ChromaKeyParams requested;
    ChromaKeyParams working;
    ChromaKeyParams finished;
    bool transparentLayer = false;
    DataStorage::PixelPlane srcImage;
    DataStorage::PixelPlane labImage;
    DataStorage::DataChannel savedMask;
    DataStorage::DataChannel alphaChannel;
    DataStorage::DataChannel keyIndex;
    DataStorage::PixelPlane dstImage;
    DataStorage::ProgressData progress;
    std::atomic<bool> resultReady{false};
    std::atomic<std::int32_t> attachState{0};

    // How the last cycle of the last run ended (for tests and logs).
    CycleEnd lastCycleEnd() const { return lastEnd_.load(); }
    // Cycles started since construction (one per requested change taken).
    int cyclesStarted() const { return cycles_.load(); }
    // Runs ended since construction. The count is the run's last write, so
    // a reader that sees it also sees everything the run wrote (QThread's
    // own wait synchronises inside Qt, out of a race detector's sight).
    int runsEnded() const { return runs_.load(std::memory_order_acquire); }

protected:
    void run() override;

private:
    void runBody();
    void setUp();
    CycleEnd cycle();
    CycleEnd flagCheck() const;

    std::atomic<CycleEnd> lastEnd_{CycleEnd::NothingToDo};
    std::atomic<int> cycles_{0};
    std::atomic<int> runs_{0};
};

} // namespace Ilvex::ns_ChromaKey
