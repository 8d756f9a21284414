/*
 * Checks the detected SIMD level, the width rule and the 16-byte alignment test, expecting level 1
 * on x86-64. An override outlasts the call that sets it, so the tests that use one set a negative
 * level before they end.
 */
#include "datastorage/base/SimdLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Ilvex::DataStorage;

namespace {

// Must stay the first test of this executable: it makes the first calls.
TEST(SimdLevel, ConcurrentFirstCallsAllSeeTheDetectedLevel)
{
    constexpr int threadCount = 8;
    std::atomic<bool> go{false};
    // -2 differs from the expected level, so a slot that no thread wrote fails the check.
    std::vector<int> seen(threadCount, -2);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            // Holds the early threads until all eight exist, so that their first calls overlap.
            while (!go.load(std::memory_order_acquire)) {
            }
            seen[i] = getSimdLevel();
        });
    }
    go.store(true, std::memory_order_release);
    for (auto& t : threads)
        t.join();

    // Every x86-64 processor has FPU, CMOV, MMX, FXSR, SSE and SSE2.
    for (int level : seen)
        EXPECT_EQ(level, 1);
    EXPECT_EQ(getSimdLevel(), 1);
}

TEST(SimdLevel, CanUseSimdFollowsWidthAndLevel)
{
    struct Case {
        int width;
        bool withSse2;
    };
    // True only for positive multiples of 16: 64 * 7 = 448 = 28 * 16 passes, 0 and -16 do not.
    const Case cases[] = {
        {16, true}, {32, true}, {48, true}, {64, true}, {64 * 64, true}, {64 * 7, true},
        {8, false}, {17, false}, {63, false}, {1, false}, {0, false},   {-16, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canUseSimd(c.width), c.withSse2) << "width " << c.width;
        Testing::overrideSimdLevel(0);
        EXPECT_FALSE(canUseSimd(c.width)) << "width " << c.width << " at level 0";
        Testing::overrideSimdLevel(-1);
    }
    EXPECT_EQ(getSimdLevel(), 1);
}

TEST(SimdLevel, OverrideIsRestoredByNegativeLevel)
{
    Testing::overrideSimdLevel(0);
    EXPECT_EQ(getSimdLevel(), 0);
    // -5 instead of -1 shows that the restore is not tied to one value.
    Testing::overrideSimdLevel(-5);
    EXPECT_EQ(getSimdLevel(), 1);
}

TEST(SimdLevel, AllAligned16NeedsEveryPointerAligned)
{
    alignas(16) unsigned char buffer[64] = {};
    EXPECT_TRUE(allAligned16(buffer, buffer + 16, buffer + 48));
    // One misaligned pointer is enough, here the last, below the first.
    EXPECT_FALSE(allAligned16(buffer, buffer + 1));
    EXPECT_FALSE(allAligned16(buffer + 8, buffer + 16));
    EXPECT_TRUE(allAligned16(reinterpret_cast<const float*>(buffer + 32)));
}

} // namespace
