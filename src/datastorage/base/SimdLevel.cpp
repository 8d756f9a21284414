#include "datastorage/base/SimdLevel.h"

#include <atomic>
#include <mutex>

#include <cpuid.h>

namespace Ilvex::DataStorage {

namespace {

// -1 until the first call has run CPUID; afterwards the level every caller
// sees (the detected one unless a test replaced it).
std::atomic<int> g_level{-1};
int g_detectedLevel = 0; // written once inside g_detectOnce
std::once_flag g_detectOnce;
std::atomic<bool> g_wideRowsAllowed{true};

int detectSimdLevel()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    if (eax == 0)
        return 0; // no standard leaf beyond 0: the feature bits cannot be asked for

    __cpuid(1, eax, ebx, ecx, edx);
    // FPU (0), CMOV (15), MMX (23), FXSR (24), SSE (25), SSE2 (26).
    constexpr unsigned required = 0x7808001;
    return (edx & required) == required ? 1 : 0;
}

int detectOnce()
{
    std::call_once(g_detectOnce, [] {
        g_detectedLevel = detectSimdLevel();
        int unset = -1;
        g_level.compare_exchange_strong(unset, g_detectedLevel, std::memory_order_release);
    });
    return g_level.load(std::memory_order_acquire);
}

} // namespace

int getSimdLevel()
{
    // After the first call this is one plain load; the level never changes
    // again outside tests.
    const int level = g_level.load(std::memory_order_relaxed);
    if (level >= 0) [[likely]]
        return level;
    return detectOnce();
}

bool canUseWideRows()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && getSimdLevel() >= 1 && g_wideRowsAllowed.load(std::memory_order_relaxed);
}

namespace Testing {

void allowWideRows(bool allow)
{
    g_wideRowsAllowed.store(allow, std::memory_order_relaxed);
}

void overrideSimdLevel(int level)
{
    detectOnce(); // makes g_detectedLevel valid and keeps a later first call from overwriting the override
    g_level.store(level < 0 ? g_detectedLevel : level, std::memory_order_relaxed);
}

} // namespace Testing

} // namespace Ilvex::DataStorage
