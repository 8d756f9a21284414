/*
 * Reports the thread counts of both sides and, for the life of a scope, holds both at one thread.
 * The counts are read live, so a benchmark must take them while its scope still exists to record
 * 1.
 */
#include "BenchThreads.h"

#include "datastorage/base/jobs/JobsPoolImpl.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <sched.h>

#include <algorithm>
#include <cstring>

namespace BenchSupport {

static_assert(sizeof(cpu_set_t) <= 128, "the saved affinity must hold a cpu_set_t");

int ourThreads(int cap)
{
    const int hw = Ilvex::MT::Testing::hardwareThreads();
    // With 8 hardware threads, cap 3 gives 3 and cap 0 gives 8; with 2, cap 3 gives 2.
    return cap > 0 ? std::min(hw, cap) : hw;
}

int openCvThreads()
{
    return cv::getNumThreads();
}

void setThreads(benchmark::State& state, int n)
{
    state.counters["threads"] = double(n);
}

OneThread::OneThread(bool single) : single_(single)
{
    if (!single_)
        return;
    poolThreads_ = Ilvex::MT::Testing::setReportedHardwareThreads(1);
    cvThreads_ = cv::getNumThreads();
    cv::setNumThreads(1);

    // pid 0: the calling thread only, not the pool's workers.
    cpu_set_t previous;
    CPU_ZERO(&previous);
    const int cpu = sched_getcpu();
    // Pinning is best effort: if a call here fails, pinned_ stays false and the thread counts are
    // still held at one.
    if (cpu >= 0 && sched_getaffinity(0, sizeof previous, &previous) == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0) {
            std::memcpy(affinity_, &previous, sizeof previous);
            pinned_ = true;
        }
    }
}

OneThread::~OneThread()
{
    if (!single_)
        return;
    if (pinned_) {
        cpu_set_t previous;
        std::memcpy(&previous, affinity_, sizeof previous);
        // Pid 0 again means the calling thread, so the scope must end on the thread that began it.
        sched_setaffinity(0, sizeof previous, &previous);
    }
    cv::setNumThreads(cvThreads_);
    Ilvex::MT::Testing::setReportedHardwareThreads(unsigned(poolThreads_));
}

} // namespace BenchSupport
