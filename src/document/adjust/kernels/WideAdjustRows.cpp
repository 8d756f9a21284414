/*
 * Joins a one-time query of the processor to a process-wide flag; builds for other than x86
 * processors answer no.
 */
#include "document/adjust/kernels/WideAdjustRows.h"

#include <atomic>

namespace Ilvex::Document {

namespace {
std::atomic<bool> g_wideRows{true};
} // namespace

bool AdjustKernels::WideRowsAllowed()
{
#if defined(__x86_64__) || defined(__i386__)
    // The static asks the processor once, while the flag is read anew on each call, so a switch
    // takes effect between calls.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && g_wideRows.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

bool AdjustKernels::WideFusedRowsAllowed()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool fma = __builtin_cpu_supports("fma");
    return fma && WideRowsAllowed();
#else
    return false;
#endif
}

void Testing::AllowWideAdjustmentRows(bool allow)
{
    g_wideRows.store(allow, std::memory_order_relaxed);
}

} // namespace Ilvex::Document
