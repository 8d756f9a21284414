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
    enum : std::uint8_t { Free, Taken, Ready };
    std::vector<Slot> blockSlots(window);
    std::vector<std::exception_ptr> errors(window);
    std::vector<std::uint8_t> states(window, Free);
    std::mutex mutex;
    std::condition_variable changed;
    std::uint32_t nextTake = 0;
    std::uint32_t nextCommit = 0;
    bool stop = false;
    std::exception_ptr failure;

    using Context = decltype(makeContext());
    const std::thread::id caller = std::this_thread::get_id();
    auto run = [&](bool committer) {
        // A commit that spreads its own work over the pool (a plane write)
        // helps with queued jobs while it waits, and may so be handed a
        // worker's share of this run: that share must not wait for the
        // commit beneath it.
        if (!committer && std::this_thread::get_id() == caller)
            return;
        std::optional<Context> context;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (stop)
                return;
            if (committer && states[nextCommit % window] == Ready) {
                const std::uint32_t block = nextCommit;
                const std::size_t at = block % window;
                lock.unlock();
                try {
                    commit(block, blockSlots[at], errors[at]);
                } catch (...) {
                    lock.lock();
                    failure = std::current_exception();
                    stop = true;
                    changed.notify_all();
                    return;
                }
                lock.lock();
                errors[at] = nullptr;
                states[at] = Free;
                if (++nextCommit == count) {
                    stop = true;
                    changed.notify_all();
                    return;
                }
                changed.notify_all();
                continue;
            }
            if (nextTake < count && nextTake - nextCommit < window) {
                const std::uint32_t block = nextTake++;
                const std::size_t at = block % window;
                states[at] = Taken;
                lock.unlock();
                std::exception_ptr error;
                try {
                    if (!context)
                        context.emplace(makeContext());
                    decode(block, *context, blockSlots[at]);
                } catch (...) {
                    error = std::current_exception();
                }
                lock.lock();
                errors[at] = error;
                states[at] = Ready;
                changed.notify_all();
                continue;
            }
            if (!committer && nextTake >= count)
                return;
            changed.wait(lock);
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
