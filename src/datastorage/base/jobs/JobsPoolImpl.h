#pragma once

// The worker pool class itself. Most code only needs parallelFor and
// includes the light "datastorage/base/jobs/JobsPool.h"; this header is for code that
// talks to the pool directly.

#include "datastorage/base/jobs/JobsPool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace Ilvex::MT {

// A fixed-size pool of worker threads with one circular job queue. Jobs are
// grouped: every parallelFor call takes a group slot, queues its chunks in
// that group and waits for the group, running queued jobs of any group while
// it waits. The object is large (fixed arrays); allocate it on the heap.
class JobsPool {
public:
    static constexpr int RingSize = 16384;    // at most RingSize - 1 jobs are queued
    static constexpr int GroupCount = 16384;  // concurrently running groups
    static constexpr int MaxThreads = 16;     // worker slots

    struct JobGroup {
        std::int32_t pending = 0;       // chunks not yet finished; under the mutex
        std::exception_ptr error;       // first exception of the group; under the mutex
        std::atomic<bool> inUse{false}; // taken by submitRange, freed by wait
    };

    // Starts the workers: the hardware thread count when threads <= 0, else
    // min(threads, hardware count). A positive ILVEX_OVERRIDE_THREADS
    // replaces that by min(value, hardware count).
    explicit JobsPool(int threads);
    // Stops the workers (each finishes the job it is running) and joins them;
    // queued jobs are destroyed without running.
    ~JobsPool();

    JobsPool(const JobsPool&) = delete;
    JobsPool& operator=(const JobsPool&) = delete;

    // Queues one job. The caller must hold the pool's mutex, so this is for
    // the pool's own use; false when the queue is full.
    bool tryPush(const std::function<void()>& job, int group);
    // Queues one job, retrying while the queue is full. A job offered to a
    // stopping pool is dropped. A negative group means "no group".
    void push(const std::function<void()>& job, int group);
    // Takes a free group slot and queues one job per chunk
    // [s, min(s + chunk, end)) for s = begin, begin + chunk, ... below end.
    // The jobs refer to body, which must live until wait(group) returned.
    int submitRange(const std::function<void(unsigned long, unsigned long)>& body, unsigned long begin,
                    unsigned long end, unsigned long chunk);
    // Returns when every chunk of the group has finished (or the pool stops),
    // frees the group slot and rethrows the group's first exception.
    void wait(int group);
    // Takes and runs one queued job. With nonBlocking it returns at once when
    // nothing is queued, otherwise it sleeps until a job arrives or the pool
    // stops.
    void runOne(bool nonBlocking);
    // Stores the exception being handled as the group's error unless the
    // group has one already. Call from inside a catch block.
    void storeException(int group);

    int threadCount() const { return threadCount_; }
    // The native handle of worker i (0 <= i < threadCount()).
    std::thread::native_handle_type workerHandle(int i) { return threads_[i].native_handle(); }

private:
    struct Slot {
        std::function<void()> job;
        int group = -1;
    };

    void threadMain();
    int takeGroup();
    template <class F>
    bool enqueueLocked(F&& job, int group);

    Slot ring_[RingSize];
    JobGroup groups_[GroupCount];
    std::mutex mutex_;
    std::atomic<std::int32_t> nextGroup_{0};
    std::int32_t head_ = 0;
    std::int32_t count_ = 0;
    std::atomic<bool> stop_{false}; // written under the mutex, read by workers without it
    std::condition_variable jobDone_;
    std::condition_variable jobsQueued_;
    std::thread threads_[MaxThreads];
    std::int32_t threadCount_ = 0;
};

namespace Testing {

// Makes the pool and parallelFor behave as if the platform reported this many
// hardware threads (the count is clamped to 1 .. JobsPool::MaxThreads just
// like the real one). Returns the previous hardware thread count, which can
// be passed back to restore it.
int setReportedHardwareThreads(unsigned int reported);

// The hardware thread count the pool and parallelFor use.
int hardwareThreads();

} // namespace Testing

} // namespace Ilvex::MT
