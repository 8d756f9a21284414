#pragma once

// CPU time of the calling thread, for tests that bound how much work an
// operation does: unlike wall time it does not grow when other processes
// load the machine. The sanitizer build multiplies the cost of every memory
// access by tens, so a bound holds only in the plain build.

#include "support/SanitizerBuild.h"

#include <time.h>

namespace TestSupport {

inline double threadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Whether a test's CPU-time bound applies to this build.
inline constexpr bool kCpuBoundsApply = !kAddressSanitizer;

} // namespace TestSupport
