#pragma once

// The worker thread of the refine-edge dialog.
//
// A run repeats cycles until one ends other than restarted. A cycle takes the
// newest requested parameters, starts the working mask dc_dst from dc_src and
// runs the stages the parameters ask for, in order:
//
//   "MakeLab"    srcImage -> labImage (16-bit L, a, b)       [edge work or colours]
//   "makeReduce" labImage -> labReduced (reduction factor)   [factor >= 2]
//   "RadiusStr"  dc_plus -> cacheRadiusStr (16-bit)          [edge work]
//   "RadiusMap"  dc_src -> cacheRadiusMap (band weights)     [edge work]
//   "RadiusMix"  band minus dc_minus, colours -> cacheRadiusMix [edge work]
//   "Smooth"     dc_dst -> cacheSmooth                       [smooth > 0]
//   "Feather"    dc_dst -> cacheFeather (Gaussian)           [feather > 0]
//   "Contrast"   dc_dst in place                             [contrast or shift]
//   "Decontame"  labImage, dc_dst -> dstImage                [mask with colour amounts]
//
// Each cached stage keeps the parameter values it was computed from; a stage
// whose keys and size still match is not recomputed, only copied into dc_dst.
// A stage resets its keys before it starts and stores them only when it ended
// without restart or cancel, so an interrupted stage is never taken as valid.
//
// Threads: the dialog (GUI thread) writes `requested` under paramsMutex and
// may set progress.restart and progress.cancel at any time; everything else
// belongs to the run while the thread runs, and to the dialog while it is
// idle.

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "filter/ParamsMutexLock.h"
#include "filter/refine/RefineParams.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>

namespace Ilvex::ns_RefineEdge {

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

    // The keys of one stage cache; each cache compares only its own fields.
    struct CacheKeys {
        bool useMask = false;
        std::int32_t radiusKey = 0;
        std::int32_t serial = -1;
        std::int32_t edgeRadius = -1;
        std::int32_t smooth = 0;
        std::int32_t feather = 0;
    };

    explicit calcThread(QObject* parent = nullptr);
    ~calcThread() override;

    QMutex paramsMutex;
    RefineParams requested;
    RefineParams working;
    RefineParams finished;
    DataStorage::ProgressData progress;
    std::atomic<bool> resultReady{false};
    DataStorage::PixelPlane srcImage;
    DataStorage::DataChannel dc_src;
    DataStorage::DataChannel dc_minus;
    DataStorage::DataChannel dc_plus;
    std::int32_t strokesSerial = -1;
    DataStorage::DataChannel dc_dst;
    DataStorage::PixelPlane dstImage;
    DataStorage::PixelPlane labImage;
    DataStorage::PixelPlane labReduced;
    DataStorage::DataChannel cacheRadiusStr;
    CacheKeys keysRadiusStr;
    DataStorage::DataChannel cacheRadiusMap;
    CacheKeys keysRadiusMap;
    DataStorage::DataChannel cacheRadiusMix;
    CacheKeys keysRadiusMix;
    DataStorage::DataChannel cacheSmooth;
    CacheKeys keysSmooth;
    DataStorage::DataChannel cacheFeather;
    CacheKeys keysFeather;

    // Empties every image, channel and cache and resets all keys (the dialog
    // calls it when it detaches, with the thread idle).
    void clear();

    // For tests and logs. Written by the run; read them once runsEnded()
    // has counted the run.
    CycleEnd lastCycleEnd() const { return lastEnd_.load(); }
    int cyclesStarted() const { return cycles_.load(); }
    int runsEnded() const { return runs_.load(std::memory_order_acquire); }
    // Entries of each named stage since construction (a stage whose cache
    // was valid is not entered).
    QHash<QString, int> stageEntries;
    // The weights table of the last cycle that built one.
    DataStorage::ProgressWeights lastWeights;
    // Called on the thread when a stage is entered (tests use it to restart
    // or cancel inside a given stage). Set only while the thread is idle.
    std::function<void(const QString& stage)> onStage;

protected:
    void run() override;

private:
    CycleEnd cycle();
    CycleEnd flagCheck() const;
    void enter(const QString& stage);
    bool cacheValid(const DataStorage::DataChannel& cache, const CacheKeys& keys, int level) const;
    CacheKeys keysOf(const RefineParams& p) const;

    // The colour stage has written dstImage since its last refresh.
    bool coloursTouched_ = false;
    std::atomic<CycleEnd> lastEnd_{CycleEnd::NothingToDo};
    std::atomic<int> cycles_{0};
    std::atomic<int> runs_{0};
};

} // namespace Ilvex::ns_RefineEdge
