// A background thread reads base-level channels while the GUI thread
// invalidates, writes another channel, announces and reads coarser levels.
// Run under ThreadSanitizer as well: the bookkeeping (dirty regions, valid
// bits, changed region) is shared between the two.

#include "pyramid/pyramid_test_util.h"

#include "datastorage/base/RectRegion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

using namespace PyramidTest;

namespace {

// The hash depends on the order of the samples, so this overload and the one for Image8 must walk
// tiles, rows and columns identically. Overflow wraps modulo 2^64, which is well defined for
// unsigned types.
uint64_t checksum(const DataChannel& ch)
{
    uint64_t sum = 0;
    DataChannel::TileReadOnly cursor(ch);
    for (int t = 0; t < ch.tileCount(); ++t) {
        cursor.switchTo(t);
        // Edge tiles are only partly used: at 700 x 500 the last column is 60 samples wide and the
        // last row 52 high. The row step inside a tile stays 64 all the same.
        const IRect r = ch.validTileRect(t);
        const uint8_t* d = cursor.data();
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                sum = sum * 1000003u + d[y * 64 + x] + 1;
    }
    return sum;
}

uint64_t checksum(const Image8& img)
{
    uint64_t sum = 0;
    // Rounding up counts the partial tiles: 700 x 500 gives 11 x 8.
    const int tx = (img.w + 63) / 64, ty = (img.h + 63) / 64;
    for (int t = 0; t < tx * ty; ++t) {
        const int x0 = (t % tx) * 64, y0 = (t / tx) * 64;
        for (int y = y0; y < std::min(y0 + 64, img.h); ++y)
            for (int x = x0; x < std::min(x0 + 64, img.w); ++x)
                sum = sum * 1000003u + img.at(x, y) + 1;
    }
    return sum;
}

} // namespace

TEST(PyramidThreads, BackgroundReadsBaseLevelWhileGuiThreadChangesThePyramid)
{
    const int W = 700, H = 500;
    const Image8 red = noise(W, H, 1), green = noise(W, H, 2);
    // The reference sums are taken before the second thread exists. Red and green are never
    // written afterwards, so each later read must reproduce them.
    const uint64_t redSum = checksum(red), greenSum = checksum(green);
    PixelPlane plane(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                     ChannelType_UInt8, ISize(W, H));
    write(*plane.channelForWrite(ChannelId_Red), red);
    write(*plane.channelForWrite(ChannelId_Green), green);
    DataPyramid p(plane);
    plane = PixelPlane(); // the pyramid holds the only references now

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> mismatches{0};
    // The reader only counts mismatches, and the main thread checks the count after the join.
    std::thread reader([&] {
        while (!stop.load(std::memory_order_acquire)) {
            if (checksum(*p.channel(ChannelId_Red)) != redSum)
                mismatches.fetch_add(1);
            const DataPyramidLevel& base = p.level(p.baseLevel());
            const DataChannel* g = base.channelIn(IRect(100, 100, 300, 200), ChannelId_Green);
            if (checksum(*g) != greenSum)
                mismatches.fetch_add(1);
            reads.fetch_add(1, std::memory_order_release);
        }
    });
    // Waiting for one complete pass ensures that the reader is running before the first change is
    // made.
    while (reads.load(std::memory_order_acquire) == 0)
        std::this_thread::yield();

    int announced = 0;
    RectRegion lastSeen;
    QObject::connect(&p, &DataPyramid::Updated, [&](int) {
        // The region must be copied during the signal, since it is expected to be empty once the
        // announcements are over.
        lastSeen = p.changedRegion();
        ++announced;
    });

    // This image mirrors each write to the blue channel, which starts at zero because the plane
    // never received blue samples.
    Image8 blue(W, H, 0);
    uint32_t rng = 12345;
    auto next = [&rng](int n) {
        rng = rng * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after short periods, so they are shifted out.
        // The result lies in 0 to n - 1.
        return int((rng >> 8) % uint32_t(n));
    };
    const int startReads = reads.load();
    int i = 0;
    // At least 60 changes, and until the reader has overlapped a good share
    // of them (bounded, so a stalled reader fails instead of hanging).
    for (; i < 60 || (reads.load() - startReads < 20 && i < 20000); ++i) {
        const int x = next(W - 40), y = next(H - 40);
        // Sides are 1 to 40 long. With x at most 659, the right edge is at most 699, so the
        // rectangle is never empty and stays inside the picture.
        const IRect r(x, y, x + 1 + next(40), y + 1 + next(40));
        // Every third round marks an area as changed without altering samples, so the coarse
        // levels must come out the same after recomputing.
        if (i % 3 == 0) {
            p.level(0).invalidate(r);
        } else {
            const uint8_t v = uint8_t(i);
            fillRect(*p.level(0).channelForWrite(r, ChannelId_Blue), r, &v);
            for (int yy = r.top; yy < r.bottom; ++yy)
                for (int xx = r.left; xx < r.right; ++xx)
                    blue.at(xx, yy) = v;
        }
        p.emitUpdated();
        // The level cycles from 1 to the coarsest, leaving out level 0, where the writes go.
        const int l = 1 + i % (p.levelCount() - 1);
        const DataPyramidLevel& lv = p.level(l);
        // The end is rounded outward so that each coarse pixel touched is included: x from 101 to
        // 110 at level 2 gives 25 to 28, the end being exclusive.
        const IRect c(r.left >> l, r.top >> l, (r.right >> l) + 1, (r.bottom >> l) + 1);
        ASSERT_NE(lv.channelIn(c, ChannelId_Blue), nullptr);
        ASSERT_NE(lv.channelIn(c, ChannelId_Red), nullptr);
    }
    stop.store(true, std::memory_order_release);
    // After the join no other thread uses the pyramid, so the final comparisons see a settled
    // state.
    reader.join();

    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GE(reads.load() - startReads, 1);
    // Each round announces once, which is why i is declared outside the loop.
    EXPECT_EQ(announced, i);
    EXPECT_FALSE(lastSeen.isEmpty());
    EXPECT_TRUE(p.changedRegion().isEmpty());
    EXPECT_EQ(readLevel(p, 0, ChannelId_Blue), blue);
    Image8 expect = blue;
    Image8 expectRed = red;
    for (int l = 1; l < p.levelCount(); ++l) {
        // Each expected level is built from the one before it, so a region left stale in any round
        // shows up here.
        expect = halve(expect);
        expectRed = halve(expectRed);
        EXPECT_EQ(readLevel(p, l, ChannelId_Blue), expect) << "level " << l;
        EXPECT_EQ(readLevel(p, l, ChannelId_Red), expectRed) << "level " << l;
    }
}

TEST(PyramidThreads, ReadersOfOneLevelFromTwoThreads)
{
    // Two threads computing the same coarse tiles: the level locks serialise
    // the reductions, the valid bits are set once the data are there.
    const Image8 a = noise(512, 512, 3);
    DataPyramid p(makePlane({{ChannelId_Gray, a}}));
    Image8 fromThread;
    // fromThread is written only by this thread and read only after the join, so it needs no lock.
    std::thread t([&] { fromThread = readLevel(p, 3, ChannelId_Gray); });
    const Image8 here = readLevel(p, 3, ChannelId_Gray);
    t.join();
    // Three halvings turn 512 x 512 into 64 x 64, so both threads compete for the single tile of
    // level 3 and the finer tiles beneath it.
    const Image8 expect = halve(halve(halve(a)));
    EXPECT_EQ(here, expect);
    EXPECT_EQ(fromThread, expect);
}
