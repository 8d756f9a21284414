#include "document/fileformat/stream/MappingGuard.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace Ilvex::Document::FileFormat::MappingGuard {

namespace {

// Enough for every file a process reads at once; a load that finds the
// table full reads its file without a mapping.
constexpr int kWatches = 256;

enum : int { Free, Claimed, Watched };

// Read by the signal handler: only lock-free atomics.
struct Entry {
    std::atomic<int> state{Free};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> changed{false};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::uintptr_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

Entry entries[kWatches];
std::atomic<int> watching{0};
std::uintptr_t pageSize = 4096;
// The handler before ours, which gets every fault outside the watches.
struct sigaction previous;

// What the process would have done with the signal without our handler.
void Forward(int signal, siginfo_t* info, void* context)
{
    // SIG_DFL and SIG_IGN share the field with the three-argument handler.
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        if (previous.sa_flags & SA_SIGINFO)
            previous.sa_sigaction(signal, info, context);
        else
            previous.sa_handler(signal);
        return;
    }
    // A signal another process sent is ignored as it was; a fault cannot be.
    if (previous.sa_handler == SIG_IGN && (!info || info->si_code <= 0))
        return;
    // The default action, raised again: delivered as the handler returns,
    // with the context of the fault restored, it ends the process there.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    // Only faults of the kernel carry an address that was read.
    if (info && info->si_code > 0 && watching.load(std::memory_order_acquire) > 0) {
        const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (Entry& entry : entries) {
            if (entry.state.load(std::memory_order_acquire) != Watched)
                continue;
            const std::uintptr_t begin = entry.begin.load(std::memory_order_relaxed);
            const std::uintptr_t end = entry.end.load(std::memory_order_relaxed);
            if (at < begin || at >= end)
                continue;
            // The pages the file may no longer hold, from the one read to
            // the end (a file cut shorter loses its tail), become zeros; the
            // read that faulted is retried on them when the handler returns.
            const std::uintptr_t page = at & ~(pageSize - 1);
            void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                               MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (zeros == MAP_FAILED)
                break;
            entry.changed.store(true, std::memory_order_release);
            errno = savedErrno;
            return;
        }
    }
    errno = savedErrno;
    Forward(signal, info, context);
}

bool Install()
{
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0)
        pageSize = std::uintptr_t(page);
    // The previous handler is kept before ours can run.
    if (sigaction(SIGBUS, nullptr, &previous) != 0)
        return false;
    struct sigaction action {};
    action.sa_sigaction = &OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGBUS, &action, nullptr) != 0)
        return false;
    // A sanitizer that keeps the signal to itself may refuse the handler
    // without failing the call.
    struct sigaction now {};
    return sigaction(SIGBUS, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == &OnBusError;
}

bool Installed()
{
    static const bool installed = Install();
    return installed;
}

} // namespace

int Watch(const void* begin, std::size_t length)
{
    if (!begin || length == 0 || !Installed())
        return -1;
    const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(pageSize - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(begin) + length;
    if (last < first || last > UINTPTR_MAX - pageSize)
        return -1;
    const std::uintptr_t end = (last + pageSize - 1) & ~(pageSize - 1);
    for (int i = 0; i < kWatches; ++i) {
        Entry& entry = entries[i];
        int expected = Free;
        if (!entry.state.compare_exchange_strong(expected, Claimed, std::memory_order_acq_rel))
            continue;
        entry.begin.store(first, std::memory_order_relaxed);
        entry.end.store(end, std::memory_order_relaxed);
        entry.changed.store(false, std::memory_order_relaxed);
        entry.state.store(Watched, std::memory_order_release);
        watching.fetch_add(1, std::memory_order_acq_rel);
        return i;
    }
    return -1;
}

void Unwatch(int watch)
{
    if (watch < 0 || watch >= kWatches)
        return;
    Entry& entry = entries[watch];
    entry.state.store(Claimed, std::memory_order_release);
    watching.fetch_sub(1, std::memory_order_acq_rel);
    entry.begin.store(0, std::memory_order_relaxed);
    entry.end.store(0, std::memory_order_relaxed);
    entry.state.store(Free, std::memory_order_release);
}

int Find(const void* address)
{
    if (!address || watching.load(std::memory_order_acquire) == 0)
        return -1;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (int i = 0; i < kWatches; ++i) {
        const Entry& entry = entries[i];
        if (entry.state.load(std::memory_order_acquire) == Watched && at >= entry.begin.load(std::memory_order_relaxed)
            && at < entry.end.load(std::memory_order_relaxed))
            return i;
    }
    return -1;
}

bool Changed(int watch)
{
    return watch >= 0 && watch < kWatches && entries[watch].changed.load(std::memory_order_acquire);
}

} // namespace Ilvex::Document::FileFormat::MappingGuard
