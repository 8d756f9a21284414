#pragma once

// CPU time of the calling thread, for tests that bound how much work an
// operation does: unlike wall time it does not grow when other processes
// load the machine. Sanitizer builds get a wider bound, since their
// instrumentation multiplies every operation's cost.

#include "support/SanitizerBuild.h"

#include <time.h>

namespace TestSupport {

inline double threadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// A bound given for the plain build, as the build under test should apply it.
inline double cpuBoundMilliseconds(double plainBuildMs)
{
    return kAddressSanitizer ? plainBuildMs * 10 : plainBuildMs;
}

} // namespace TestSupport
