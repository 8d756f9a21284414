#pragma once

// For targets whose code spreads small planes over the worker pool: with a
// busy machine, waking the workers for a 64-pixel plane costs more wall time
// than the work, and the fuzzer's speed is counted in wall time. The pool
// then reports one hardware thread, so that every parallel loop runs on the
// calling thread (the loops' splitting is tested elsewhere, under the
// thread sanitizer).

#include "datastorage/base/jobs/JobsPoolImpl.h"

namespace FuzzSupport {

inline void RunLoopsOnThisThread()
{
    static const bool once = (Ilvex::MT::Testing::setReportedHardwareThreads(1), true);
    (void)once;
}

} // namespace FuzzSupport
