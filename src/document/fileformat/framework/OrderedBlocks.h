#pragma once

// Independent blocks of a file (strips, tiles, bands of rows) decoded on the
// worker pool and handed on in file order. Workers take the next block that
// is not yet taken and decode it into one of a fixed number of slots; the
// calling thread hands every decoded block to its commit in order (writing
// it into the plane, stepping the progress) and decodes blocks itself while
// the next one in order is not ready. At most `window` blocks are decoded or
// waiting at a time, so the memory in flight is the window's slots, never
// the whole image.
//
// A decode that fails leaves its error with the block; commit receives it
// and decides (a reader writes what the block filled before the failure and
// throws it). The first exception a commit throws, in file order, ends the
// run: no further block is taken, the blocks being decoded finish, and the
// exception leaves RunOrderedBlocks. The result never depends on how many
// threads ran or in which order the blocks were decoded.

#include "datastorage/base/jobs/JobsPool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Ilvex::Document::FileFormat {

// The threads a reader may spread over: 0 or 1 means "stay on this thread"
// (one hardware thread, or already inside a pool loop, whose threads are
// busy with the outer work).
inline unsigned OrderedBlockThreads()
{
    if (MT::insideParallelLoop())
        return 1;
    return MT::hardwareThreads();
}

// How many runs went to the pool since the process started (for tests that
// check that a read did).
inline std::atomic<std::uint64_t>& OrderedBlockRunsCounter()
{
    static std::atomic<std::uint64_t> runs{0};
    return runs;
}
inline std::uint64_t OrderedBlockRunsForTests()
{
    return OrderedBlockRunsCounter().load();
}

// makeContext() builds one thread's decoding state (its own stream and
// codec), once per thread that decodes; decode(block, context, slot) fills
// the slot and may throw; commit(block, slot, error) runs on the calling
// thread in block order, error null when the decode succeeded.
template <class Slot, class MakeContext, class Decode, class Commit>
void RunOrderedBlocks(std::uint32_t count, std::uint32_t window, unsigned threads, MakeContext&& makeContext,
                      Decode&& decode, Commit&& commit)
{
    if (count == 0)
        return;
    if (window < 1)
        window = 1;
    if (threads < 1)
        threads = 1;
    // Stolen: the committer decoded the block itself while a worker still
    // has it; the worker's late result is dropped and frees the slot.
    enum : std::uint8_t { Free, Taken, Ready, Stolen };
    std::vector<Slot> blockSlots(window);
    std::vector<std::exception_ptr> errors(window);
    std::vector<std::uint8_t> states(window, Free);
    Slot spare;
    std::mutex mutex;
    // Workers wait for a free slot, the committer for its next block: each
    // is woken only by what it waits for.
    std::condition_variable slotFreed;
    std::condition_variable nextReady;
    std::uint32_t nextTake = 0;
    std::uint32_t nextCommit = 0;
    bool stop = false;
    std::exception_ptr failure;

    using Context = decltype(makeContext());
    const std::thread::id caller = std::this_thread::get_id();
    auto halt = [&] {
        stop = true;
        slotFreed.notify_all();
        nextReady.notify_all();
    };
    auto run = [&](bool committer) {
        // A commit that spreads its own work over the pool (a plane write)
        // helps with queued jobs while it waits, and may so be handed a
        // worker's share of this run: that share must not wait for the
        // commit beneath it.
        if (!committer && std::this_thread::get_id() == caller)
            return;
        std::optional<Context> context;
        std::uint32_t waitedFor = count;
        std::unique_lock<std::mutex> lock(mutex);
        // Decodes a block into a slot with the lock released; the error,
        // if any.
        auto decodeUnlocked = [&](std::uint32_t block, Slot& slot) {
            lock.unlock();
            std::exception_ptr error;
            try {
                if (!context)
                    context.emplace(makeContext());
                decode(block, *context, slot);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            return error;
        };
        // Commits a block with the lock released; false when the run ends.
        auto commitUnlocked = [&](std::uint32_t block, Slot& slot, std::exception_ptr& error) {
            lock.unlock();
            try {
                commit(block, slot, error);
            } catch (...) {
                lock.lock();
                failure = std::current_exception();
                halt();
                return false;
            }
            lock.lock();
            error = nullptr;
            if (++nextCommit == count) {
                halt();
                return false;
            }
            return true;
        };
        for (;;) {
            if (stop)
                return;
            const std::size_t next = nextCommit % window;
            if (committer && nextCommit < nextTake && states[next] == Ready) {
                if (!commitUnlocked(nextCommit, blockSlots[next], errors[next]))
                    return;
                states[next] = Free;
                slotFreed.notify_one();
                continue;
            }
            const std::size_t free = nextTake % window;
            if (nextTake < count && nextTake - nextCommit < window && states[free] == Free) {
                const std::uint32_t block = nextTake++;
                states[free] = Taken;
                std::exception_ptr error = decodeUnlocked(block, blockSlots[free]);
                if (states[free] == Stolen) {
                    states[free] = Free;
                    slotFreed.notify_one();
                    nextReady.notify_one();
                } else {
                    errors[free] = error;
                    states[free] = Ready;
                    if (block == nextCommit && !committer)
                        nextReady.notify_one();
                }
                continue;
            }
            // The next block is still being decoded and nothing else can be
            // taken: the committer waits a little, then decodes it too
            // rather than wait for a worker the machine is not running.
            if (committer && nextCommit < nextTake && states[next] == Taken) {
                if (waitedFor != nextCommit) {
                    waitedFor = nextCommit;
                    nextReady.wait_for(lock, std::chrono::milliseconds(2));
                    continue;
                }
                states[next] = Stolen;
                std::exception_ptr error = decodeUnlocked(nextCommit, spare);
                if (!commitUnlocked(nextCommit, spare, error))
                    return;
                continue;
            }
            if (!committer && nextTake >= count)
                return;
            (committer ? nextReady : slotFreed).wait(lock);
        }
    };

    if (threads == 1) {
        run(true);
    } else {
        OrderedBlockRunsCounter().fetch_add(1);
        // The last chunk of parallelFor runs on the calling thread: it
        // commits. Workers that find nothing left to take return at once.
        MT::parallelFor(
            0, threads, [&](unsigned, unsigned last) { run(last == threads); }, 1, threads);
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Ilvex::Document::FileFormat
