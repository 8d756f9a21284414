#pragma once

// Progress and flag helpers shared by the refine-edge kernels.

#include "datastorage/base/jobs/Progress.h"

#include <QMutexLocker>

namespace Ilvex::ns_RefineEdge {

// Whether the owner asked the work to stop (cancel) or to start over
// (restart). Null is never stopped.
inline bool stopRequested(const DataStorage::ProgressData* p)
{
    return p && (p->cancel.load() || p->restart.load());
}

inline void stepOnce(DataStorage::ProgressData* p)
{
    if (p)
        p->step();
}

// Finishes the current step range, gives the next one the weight and starts
// counting its total steps.
inline void beginStep(DataStorage::ProgressData* p, double weight, int total)
{
    if (!p)
        return;
    QMutexLocker lock(&p->mutex);
    p->setStepWeight(weight);
    p->setTotal(total);
}

} // namespace Ilvex::ns_RefineEdge
