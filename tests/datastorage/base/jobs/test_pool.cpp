#include "datastorage/base/jobs/JobsPoolImpl.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Ilvex::MT;
using Chunk = std::pair<unsigned, unsigned>;

namespace {

// Sets the hardware thread count the pool code sees for one scope.
class HardwareThreads {
public:
    explicit HardwareThreads(unsigned reported) : previous_(Testing::setReportedHardwareThreads(reported)) {}
    ~HardwareThreads() { Testing::setReportedHardwareThreads(unsigned(previous_)); }

private:
    int previous_;
};

// Sets or clears ILVEX_OVERRIDE_THREADS for one scope.
class OverrideThreads {
public:
    explicit OverrideThreads(const char* value)
    {
        if (const char* old = std::getenv(kName))
            previous_ = old;
        if (value)
            setenv(kName, value, 1);
        else
            unsetenv(kName);
    }
    ~OverrideThreads()
    {
        if (previous_)
            setenv(kName, previous_->c_str(), 1);
        else
            unsetenv(kName);
    }

private:
    static constexpr const char* kName = "ILVEX_OVERRIDE_THREADS";
    std::optional<std::string> previous_;
};

bool waitUntil(const std::atomic<int>& value, int target)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (value.load() < target) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

struct ChunkCase {
    unsigned begin, end, minChunk, maxThreads, hw;
    std::vector<Chunk> chunks; // in order; the last one runs on the calling thread
};

std::ostream& operator<<(std::ostream& os, const ChunkCase& c)
{
    return os << "parallelFor(" << c.begin << ", " << c.end << ", minChunk " << c.minChunk << ", maxThreads "
              << c.maxThreads << ") with " << c.hw << " hardware threads";
}

class ChunkTable : public testing::TestWithParam<ChunkCase> {};

} // namespace

// The exact chunks, and that the calling thread runs the last one and no
// other: the caller's chunk holds until the pool's workers have finished all
// the others, so the caller finds nothing left to help with when it waits.
TEST_P(ChunkTable, MakesTheseChunksAndTheCallerRunsTheLast)
{
    const ChunkCase& c = GetParam();
    HardwareThreads hw(c.hw);
    const auto caller = std::this_thread::get_id();
    const int poolChunks = int(c.chunks.size()) - 1;

    std::mutex m;
    std::vector<Chunk> onWorkers, onCaller;
    std::atomic<int> workersDone{0};
    bool waited = true;
    parallelFor(
        c.begin, c.end,
        [&](unsigned first, unsigned last) {
            if (std::this_thread::get_id() == caller) {
                const bool ok = waitUntil(workersDone, poolChunks);
                std::lock_guard lock(m);
                waited = waited && ok;
                onCaller.emplace_back(first, last);
            } else {
                {
                    std::lock_guard lock(m);
                    onWorkers.emplace_back(first, last);
                }
                ++workersDone;
            }
        },
        c.minChunk, c.maxThreads);

    ASSERT_TRUE(waited) << "pool chunks did not finish while the caller held its chunk";
    EXPECT_EQ(onCaller, std::vector<Chunk>{c.chunks.back()});
    std::sort(onWorkers.begin(), onWorkers.end());
    EXPECT_EQ(onWorkers, std::vector<Chunk>(c.chunks.begin(), c.chunks.end() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Pool, ChunkTable,
    testing::Values(
        // Empty range: one call with begin == end, on the caller.
        ChunkCase{5, 5, 1, 0, 8, {{5, 5}}},
        // minChunk covers the range.
        ChunkCase{0, 10, 20, 0, 8, {{0, 10}}},
        ChunkCase{0, 10, 10, 0, 8, {{0, 10}}},
        // One thread allowed: a single chunk, on the caller.
        ChunkCase{0, 10, 0, 1, 8, {{0, 10}}},
        ChunkCase{0, 100, 10, 0, 16, {{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60}, {60, 70},
                                       {70, 80}, {80, 90}, {90, 100}}},
        ChunkCase{0, 7, 1, 3, 8, {{0, 3}, {3, 6}, {6, 7}}},
        ChunkCase{0, 6, 1, 3, 8, {{0, 2}, {2, 4}, {4, 6}}},
        // Eight chunks wanted, but a size of 2 covers the range in five.
        ChunkCase{10, 20, 1, 0, 8, {{10, 12}, {12, 14}, {14, 16}, {16, 18}, {18, 20}}},
        // maxThreads above the hardware count means the hardware count.
        ChunkCase{0, 100, 1, 32, 8, {{0, 13}, {13, 26}, {26, 39}, {39, 52}, {52, 65}, {65, 78}, {78, 91}, {91, 100}}},
        ChunkCase{0, 5, 2, 0, 8, {{0, 3}, {3, 5}}},
        // A platform reporting no hardware threads counts as one.
        ChunkCase{0, 10, 1, 0, 0, {{0, 10}}},
        // More than 16 reported hardware threads count as 16.
        ChunkCase{0, 64, 1, 0, 64, {{0, 4},   {4, 8},   {8, 12},  {12, 16}, {16, 20}, {20, 24},
                                    {24, 28}, {28, 32}, {32, 36}, {36, 40}, {40, 44}, {44, 48},
                                    {48, 52}, {52, 56}, {56, 60}, {60, 64}}}));

TEST(Pool, CoversEveryIndexExactlyOnce)
{
    std::mt19937 rng(1234);
    std::vector<std::atomic<int>> hits(3000);
    for (int iter = 0; iter < 300; ++iter) {
        const unsigned begin = rng() % 500;
        const unsigned n = rng() % 2500;
        const unsigned minChunk = rng() % 40;
        const unsigned maxThreads = rng() % 20;
        for (auto& h : hits)
            h.store(0, std::memory_order_relaxed);
        std::atomic<int> calls{0};
        parallelFor(
            begin, begin + n,
            [&](unsigned first, unsigned last) {
                ++calls;
                for (unsigned i = first; i < last; ++i)
                    hits[i].fetch_add(1, std::memory_order_relaxed);
            },
            minChunk, maxThreads);
        for (unsigned i = 0; i < hits.size(); ++i) {
            const int expected = i >= begin && i < begin + n ? 1 : 0;
            ASSERT_EQ(hits[i].load(), expected)
                << "index " << i << " of [" << begin << ", " << begin + n << ") minChunk " << minChunk
                << " maxThreads " << maxThreads;
        }
        ASSERT_LE(calls.load(), Testing::hardwareThreads());
    }
}

// Which chunks throw: the first exception stored wins, the others are
// dropped, and parallelFor returns only after every chunk has ended.
TEST(Pool, RethrowsOneExceptionAfterAllChunksEnded)
{
    HardwareThreads hw(8);
    struct Case {
        std::vector<unsigned> throwing; // first index of the chunks that throw
    };
    for (const Case& c : {Case{{0, 6}}, Case{{0, 2}}, Case{{6}}, Case{{4}}}) {
        std::atomic<int> ended{0};
        int endedAtCatch = -1;
        std::string message;
        try {
            parallelFor(
                0, 8,
                [&](unsigned first, unsigned) {
                    if (std::find(c.throwing.begin(), c.throwing.end(), first) != c.throwing.end()) {
                        ++ended;
                        throw std::runtime_error("chunk " + std::to_string(first));
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    ++ended;
                },
                1, 4);
            ADD_FAILURE() << "nothing rethrown";
        } catch (const std::runtime_error& e) {
            endedAtCatch = ended.load();
            message = e.what();
        }
        EXPECT_EQ(endedAtCatch, 4);
        bool known = false;
        for (unsigned first : c.throwing)
            known = known || message == "chunk " + std::to_string(first);
        EXPECT_TRUE(known) << message;
    }
}

TEST(Pool, NestedParallelForCompletes)
{
    HardwareThreads hw(8);
    std::atomic<long> sum{0};
    parallelFor(0, 16, [&](unsigned first, unsigned last) {
        for (unsigned i = first; i < last; ++i) {
            parallelFor(0, 100, [&](unsigned a, unsigned b) {
                long s = 0;
                for (unsigned j = a; j < b; ++j)
                    s += j;
                sum += s;
            });
        }
    });
    EXPECT_EQ(sum.load(), 16L * 4950);
}

// Several threads share the pool: each call's chunks and exception stay in
// its own group.
TEST(Pool, ConcurrentCallersKeepTheirGroupsApart)
{
    HardwareThreads hw(8);
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([t, &failures] {
            for (int iter = 0; iter < 50; ++iter) {
                std::atomic<unsigned> count{0};
                const bool shouldThrow = (iter + t) % 3 == 0;
                try {
                    parallelFor(0, 64, [&](unsigned first, unsigned last) {
                        count += last - first;
                        if (shouldThrow && first == 0)
                            throw std::runtime_error(std::to_string(t));
                    });
                    if (shouldThrow)
                        ++failures;
                } catch (const std::runtime_error& e) {
                    if (!shouldThrow || e.what() != std::to_string(t))
                        ++failures;
                }
                if (count.load() != 64)
                    ++failures;
            }
        });
    }
    for (auto& c : callers)
        c.join();
    EXPECT_EQ(failures.load(), 0);
}

// More jobs than the ring holds, behind a worker that is held up: submitting
// has to wait for room, and every job still runs exactly once.
TEST(Pool, QueueFullMakesSubmitWait)
{
    HardwareThreads hw(8);
    auto pool = std::make_unique<JobsPool>(1);
    std::atomic<bool> open{false};
    const std::function<void(unsigned long, unsigned long)> gate = [&](unsigned long, unsigned long) {
        while (!open.load())
            std::this_thread::yield();
    };
    const int gateGroup = pool->submitRange(gate, 0, 1, 1);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        open = true;
    });

    constexpr unsigned long kJobs = JobsPool::RingSize + 3000;
    std::vector<std::atomic<int>> hits(kJobs);
    const std::function<void(unsigned long, unsigned long)> body = [&](unsigned long first, unsigned long last) {
        for (unsigned long i = first; i < last; ++i)
            ++hits[i];
    };
    const int group = pool->submitRange(body, 0, kJobs, 1);
    pool->wait(group);
    pool->wait(gateGroup);
    opener.join();
    for (unsigned long i = 0; i < kJobs; ++i)
        ASSERT_EQ(hits[i].load(), 1) << i;
}

namespace {

struct WorkerCase {
    int argument;
    const char* env; // null: unset
    unsigned hw;
    int workers;
};

std::ostream& operator<<(std::ostream& os, const WorkerCase& c)
{
    return os << "JobsPool(" << c.argument << ") ILVEX_OVERRIDE_THREADS=" << (c.env ? c.env : "(unset)") << " hw "
              << c.hw;
}

class WorkerCount : public testing::TestWithParam<WorkerCase> {};

} // namespace

TEST_P(WorkerCount, StartsAndNamesWorkers)
{
    const WorkerCase& c = GetParam();
    HardwareThreads hw(c.hw);
    OverrideThreads env(c.env);
    auto pool = std::make_unique<JobsPool>(c.argument);
    ASSERT_EQ(pool->threadCount(), c.workers);
    for (int i = 0; i < pool->threadCount(); ++i) {
        char name[16] = {};
        ASSERT_EQ(pthread_getname_np(pool->workerHandle(i), name, sizeof name), 0);
        char expected[16];
        std::snprintf(expected, sizeof expected, "JobsPool #%02d", i % JobsPool::MaxThreads);
        EXPECT_STREQ(name, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Pool, WorkerCount,
                         testing::Values(WorkerCase{0, nullptr, 8, 8}, WorkerCase{3, nullptr, 8, 3},
                                         WorkerCase{-2, nullptr, 8, 8}, WorkerCase{100, nullptr, 8, 8},
                                         WorkerCase{0, "2", 8, 2},
                                         // The variable wins over the argument, in both directions.
                                         WorkerCase{5, "2", 8, 2}, WorkerCase{2, "6", 8, 6},
                                         // Bad or non-positive values are ignored.
                                         WorkerCase{0, "abc", 8, 8}, WorkerCase{3, "abc", 8, 3},
                                         WorkerCase{0, "0", 8, 8}, WorkerCase{0, "-3", 8, 8},
                                         WorkerCase{0, "99999999999", 8, 8},
                                         // Parsed like a number prefix.
                                         WorkerCase{0, " 3 workers", 8, 3},
                                         // Never above the hardware count.
                                         WorkerCase{0, "64", 8, 8},
                                         // 16 at most; worker 15's name still fits.
                                         WorkerCase{0, nullptr, 64, 16},
                                         // No reported hardware threads: one worker.
                                         WorkerCase{0, nullptr, 0, 1}));

namespace {

// Code inside the chunks of a spread loop knows it (so that it need not
// spread its own work again); the caller's own chunk counts too, and a
// loop that stays on the calling thread does not.
TEST(Pool, ChunksKnowTheyRunInsideAParallelLoop)
{
    const HardwareThreads hw(4);
    EXPECT_EQ(hardwareThreads(), 4u);
    EXPECT_FALSE(insideParallelLoop());

    std::mutex mutex;
    std::vector<std::pair<unsigned, bool>> seen;
    parallelFor(0, 4, [&](unsigned first, unsigned) {
        const std::lock_guard lock(mutex);
        seen.emplace_back(first, insideParallelLoop());
    });
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [first, inside] : seen)
        EXPECT_TRUE(inside) << "chunk " << first;
    EXPECT_FALSE(insideParallelLoop());

    bool alone = true;
    parallelFor(0, 10, [&](unsigned, unsigned) { alone = insideParallelLoop(); }, 20);
    EXPECT_FALSE(alone);
}

} // namespace
