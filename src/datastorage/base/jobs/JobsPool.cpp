#include "datastorage/base/jobs/JobsPoolImpl.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace Ilvex::MT {

namespace {

// A platform may report 0 (unknown); the chunk arithmetic divides by this
// count, so it is never below 1.
int clampHardwareThreads(unsigned int reported)
{
    return int(std::clamp(reported, 1u, unsigned(JobsPool::MaxThreads)));
}

// 0 until first use; then the clamped hardware thread count.
std::atomic<int> g_hardwareThreads{0};

int hardwareThreadCount()
{
    int hw = g_hardwareThreads.load(std::memory_order_relaxed);
    if (hw == 0) {
        hw = clampHardwareThreads(std::thread::hardware_concurrency());
        int expected = 0;
        if (!g_hardwareThreads.compare_exchange_strong(expected, hw, std::memory_order_relaxed))
            hw = expected;
    }
    return hw;
}

// The process-wide pool. Its creation and destruction are guarded by a
// one-byte spin lock, which is only held for a few loads and stores: the
// pool's constructor starts threads and its destructor joins them, so both run
// outside the lock. A thread that finds the pool being created by another
// thread sleeps until that creation has ended.
std::atomic<unsigned char> g_poolLock{0};
std::atomic<JobsPool*> g_pool{nullptr};
std::atomic<unsigned char> g_poolCreating{0}; // set and cleared under g_poolLock
bool g_exitHandlerRegistered = false;         // under g_poolLock

// How many chunks of spread parallelFor calls this thread is running now
// (nested when a waiting thread helps with another call's chunk).
thread_local int t_chunkDepth = 0;

// Counts one chunk on this thread while it lives.
class ChunkScope {
public:
    ChunkScope() { ++t_chunkDepth; }
    ~ChunkScope() { --t_chunkDepth; }
    ChunkScope(const ChunkScope&) = delete;
    ChunkScope& operator=(const ChunkScope&) = delete;
};

void lockPool()
{
    while (g_poolLock.exchange(1, std::memory_order_acquire) != 0) {
        while (g_poolLock.load(std::memory_order_relaxed) != 0)
            std::this_thread::yield();
    }
}

void unlockPool()
{
    g_poolLock.store(0, std::memory_order_release);
}

void endPoolCreation(JobsPool* pool)
{
    lockPool();
    if (pool)
        g_pool.store(pool, std::memory_order_release);
    g_poolCreating.store(0, std::memory_order_release);
    unlockPool();
    g_poolCreating.notify_all();
}

} // namespace

JobsPool::JobsPool(int threads)
{
    const int hw = hardwareThreadCount();
    int count = threads <= 0 ? hw : std::min(threads, hw);
    if (const char* text = std::getenv("ILVEX_OVERRIDE_THREADS")) {
        try {
            const int value = std::stoi(text);
            if (value > 0)
                count = std::min(value, hw);
        } catch (const std::exception&) {
            // Not a number or out of range: ignored.
        }
    }

    try {
        for (int i = 0; i < count; ++i) {
            threads_[i] = std::thread([this] { threadMain(); });
            threadCount_ = i + 1;
            char name[16];
            std::snprintf(name, sizeof name, "JobsPool #%02d", i % MaxThreads); // i < MaxThreads
            pthread_setname_np(threads_[i].native_handle(), name);
        }
    } catch (...) {
        // A worker could not be started: stop the ones that run.
        {
            std::lock_guard lock(mutex_);
            stop_.store(true, std::memory_order_release);
        }
        jobsQueued_.notify_all();
        for (int i = 0; i < threadCount_; ++i)
            threads_[i].join();
        throw;
    }
}

JobsPool::~JobsPool()
{
    {
        std::lock_guard lock(mutex_);
        stop_.store(true, std::memory_order_release);
    }
    jobsQueued_.notify_all();
    jobDone_.notify_all();
    for (int i = 0; i < threadCount_; ++i)
        threads_[i].join();
}

template <class F>
bool JobsPool::enqueueLocked(F&& job, int group)
{
    if (count_ >= RingSize - 1)
        return false;
    Slot& slot = ring_[(head_ + count_) % RingSize];
    slot.job = std::forward<F>(job);
    slot.group = group;
    ++count_;
    jobsQueued_.notify_one();
    return true;
}

bool JobsPool::tryPush(const std::function<void()>& job, int group)
{
    return enqueueLocked(job, group);
}

void JobsPool::push(const std::function<void()>& job, int group)
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_.load(std::memory_order_relaxed) || tryPush(job, group))
                return;
        }
        std::this_thread::yield();
    }
}

int JobsPool::takeGroup()
{
    for (;;) {
        int g = nextGroup_.load(std::memory_order_relaxed);
        if (!nextGroup_.compare_exchange_weak(g, (g + 1) % GroupCount, std::memory_order_relaxed))
            continue;
        bool expected = false;
        if (groups_[g].inUse.compare_exchange_strong(expected, true, std::memory_order_acquire))
            return g;
        // Slot g still belongs to a running call: go on to the next one.
    }
}

int JobsPool::submitRange(const std::function<void(unsigned long, unsigned long)>& body, unsigned long begin,
                          unsigned long end, unsigned long chunk)
{
    if (chunk == 0)
        chunk = 1;
    const unsigned long n = end > begin ? end - begin : 0;
    const unsigned long chunks = n / chunk + (n % chunk != 0 ? 1 : 0);

    const int group = takeGroup();
    JobGroup& grp = groups_[group];
    std::exception_ptr oldError; // released after the mutex
    std::unique_lock lock(mutex_);
    oldError = std::move(grp.error);
    grp.error = nullptr;
    grp.pending = std::int32_t(chunks);

    unsigned long queued = 0;
    try {
        for (unsigned long s = begin; s < end; ++queued) {
            const unsigned long e = end - s > chunk ? s + chunk : end;
            auto job = [&body, s, e] { body(s, e); };
            while (!enqueueLocked(job, group)) {
                if (stop_.load(std::memory_order_relaxed))
                    return group; // the pool is going away: the rest is dropped
                lock.unlock();
                std::this_thread::yield();
                lock.lock();
            }
            s = e;
        }
    } catch (...) {
        // A job could not be stored (out of memory): the chunks not queued
        // never finish, and wait() reports the failure.
        if (!lock.owns_lock())
            lock.lock();
        grp.pending -= std::int32_t(chunks - queued);
        if (!grp.error)
            grp.error = std::current_exception();
    }
    return group;
}

void JobsPool::wait(int group)
{
    JobGroup& grp = groups_[group];
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        while (grp.pending != 0 && !stop_.load(std::memory_order_relaxed)) {
            if (count_ > 0) {
                // Help: run a queued job of any group rather than sleep.
                lock.unlock();
                runOne(true);
                lock.lock();
            } else {
                jobDone_.wait(lock);
            }
        }
        error = std::move(grp.error);
        grp.error = nullptr;
        grp.pending = 0;
        grp.inUse.store(false, std::memory_order_release);
    }
    if (error)
        std::rethrow_exception(error);
}

void JobsPool::runOne(bool nonBlocking)
{
    std::function<void()> job;
    int group;
    {
        std::unique_lock lock(mutex_);
        if (count_ == 0) {
            if (nonBlocking || stop_.load(std::memory_order_relaxed))
                return;
            jobsQueued_.wait(lock, [this] { return count_ > 0 || stop_.load(std::memory_order_relaxed); });
        }
        if (stop_.load(std::memory_order_relaxed))
            return;
        Slot& slot = ring_[head_];
        // Taking the job out (rather than copying it) releases whatever it
        // holds as soon as it has run.
        job.swap(slot.job);
        group = slot.group;
        head_ = (head_ + 1) % RingSize;
        --count_;
    }

    try {
        const ChunkScope chunk;
        job(); // an empty job throws std::bad_function_call
    } catch (...) {
        storeException(group);
    }

    {
        std::lock_guard lock(mutex_);
        if (group >= 0)
            --groups_[group].pending;
    }
    jobDone_.notify_all();
}

void JobsPool::storeException(int group)
{
    std::exception_ptr error = std::current_exception(); // dropped after the mutex if not stored
    std::lock_guard lock(mutex_);
    if (group >= 0 && !groups_[group].error)
        groups_[group].error = std::move(error);
}

void JobsPool::threadMain()
{
    while (!stop_.load(std::memory_order_acquire))
        runOne(false);
}

JobsPool& jobsPool()
{
    for (;;) {
        if (JobsPool* pool = g_pool.load(std::memory_order_acquire))
            return *pool;

        lockPool();
        if (g_pool.load(std::memory_order_relaxed) != nullptr) {
            unlockPool();
            continue;
        }
        if (g_poolCreating.load(std::memory_order_relaxed) != 0) {
            unlockPool();
            g_poolCreating.wait(1, std::memory_order_acquire);
            continue;
        }
        g_poolCreating.store(1, std::memory_order_relaxed);
        const bool registerExitHandler = !g_exitHandlerRegistered;
        g_exitHandlerRegistered = true;
        unlockPool();

        if (registerExitHandler)
            std::atexit(destroyJobsPool);

        JobsPool* pool = nullptr;
        try {
            pool = new JobsPool(0);
        } catch (...) {
            endPoolCreation(nullptr);
            throw;
        }
        endPoolCreation(pool);
        return *pool;
    }
}

void destroyJobsPool()
{
    lockPool();
    JobsPool* pool = g_pool.exchange(nullptr, std::memory_order_acq_rel);
    unlockPool();
    delete pool; // joins the workers: outside the spin lock
}

void parallelFor(unsigned int begin, unsigned int end, const std::function<void(unsigned int, unsigned int)>& body,
                 unsigned int minChunk, unsigned int maxThreads)
{
    const unsigned int hw = unsigned(hardwareThreadCount());
    const unsigned int threads = maxThreads >= 1 && maxThreads <= hw ? maxThreads : hw;
    if (minChunk == 0)
        minChunk = 1;
    const unsigned int n = end - begin;

    if (minChunk >= n) {
        body(begin, end);
        return;
    }

    const unsigned int byMinChunk = minChunk < 2 ? n : n / minChunk;
    const unsigned int chunks = std::min(byMinChunk, threads);
    const unsigned int size = std::max(1u, n / chunks + (n % chunks != 0 ? 1u : 0u));
    const unsigned int count = n / size + (n % size != 0 ? 1u : 0u);

    if (count == 1) {
        body(begin, end);
        return;
    }

    // The pool gets all chunks but the last; the calling thread runs the last.
    const unsigned int last = begin + size * (count - 1);
    JobsPool& pool = jobsPool();
    const std::function<void(unsigned long, unsigned long)> wide = [&body](unsigned long first, unsigned long stop) {
        body(unsigned(first), unsigned(stop));
    };
    const int group = pool.submitRange(wide, begin, last, size);
    try {
        const ChunkScope chunk;
        body(last, end);
    } catch (...) {
        pool.storeException(group);
    }
    pool.wait(group);
}

unsigned int hardwareThreads()
{
    return unsigned(hardwareThreadCount());
}

bool insideParallelLoop()
{
    return t_chunkDepth > 0;
}

namespace Testing {

int setReportedHardwareThreads(unsigned int reported)
{
    const int previous = hardwareThreadCount();
    g_hardwareThreads.store(clampHardwareThreads(reported), std::memory_order_relaxed);
    return previous;
}

int hardwareThreads()
{
    return hardwareThreadCount();
}

} // namespace Testing

} // namespace Ilvex::MT
