// The per-thread scratch image: growth and clamping per side, reuse without
// reallocation, and one image per thread.

#include "document/transform/ThreadScratchImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

// Runs f on a new thread, which starts without an image.
// A plain thread: its per-thread data is freed on that thread when it ends,
// and the join is visible to the race detector (a QThread's end is
// synchronised inside Qt, out of its sight).
void OnNewThread(const std::function<void()>& f)
{
    std::thread t(f);
    t.join();
}

TEST(ThreadScratchImage, GrowsPerSideWithinLimits)
{
    OnNewThread([] {
        struct Step {
            QSize wanted, expect;
        } steps[] = {
            {{100, 100}, {256, 256}},
            {{3000, 10}, {2048, 256}},
            {{300, 300}, {2048, 300}}, // sides never shrink
            {{10, 10}, {2048, 300}},
            {{2047, 2049}, {2048, 2048}},
        };
        for (const Step& s : steps) {
            const QImage& img = threadScratchImage(s.wanted);
            EXPECT_EQ(img.size(), s.expect) << s.wanted.width() << "x" << s.wanted.height();
            EXPECT_EQ(img.format(), QImage::Format_Grayscale8);
        }
    });
}

TEST(ThreadScratchImage, ClampsBoundsInclusively)
{
    const struct {
        QSize wanted, expect;
    } cases[] = {
        {{0, 0}, {256, 256}},   {{-5, -100000}, {256, 256}}, {{256, 257}, {256, 257}},
        {{255, 2048}, {256, 2048}}, {{2049, 1000}, {2048, 1000}},
    };
    for (const auto& c : cases)
        OnNewThread([&] { EXPECT_EQ(threadScratchImage(c.wanted).size(), c.expect); });
}

// A request the image already covers returns the same image object with its
// data and contents untouched; growth keeps the object, not the data.
TEST(ThreadScratchImage, ReusesTheImageUntilItMustGrow)
{
    OnNewThread([] {
        QImage& first = threadScratchImage(QSize(300, 400));
        first.fill(0x5a);
        const uchar* bits = first.constBits();

        for (const QSize s : {QSize(300, 400), QSize(256, 256), QSize(1, 399), QSize(0, 0)}) {
            QImage& again = threadScratchImage(s);
            EXPECT_EQ(&again, &first);
            EXPECT_EQ(again.constBits(), bits);
            EXPECT_EQ(again.constScanLine(399)[299], 0x5a);
        }
        QImage& grown = threadScratchImage(QSize(301, 10));
        EXPECT_EQ(&grown, &first);
        EXPECT_EQ(grown.size(), QSize(301, 400));

        // The storage-size entry point is the same service.
        EXPECT_EQ(&GetThreadScratchImage(ISize(20, 20)), &first);
        EXPECT_EQ(GetThreadScratchImage(ISize(500, 20)).size(), QSize(500, 400));
    });
}

// Threads alive at the same time each get their own image, of their own size.
TEST(ThreadScratchImage, EveryThreadHasItsOwnImage)
{
    constexpr int kThreads = 4;
    std::atomic<int> arrived{0};
    std::atomic<int> finished{0};
    std::vector<const QImage*> images(kThreads, nullptr);
    std::vector<QSize> sizes(kThreads);
    // One byte per thread: the bits of a vector<bool> share words, so threads
    // writing their own flags would race.
    std::vector<char> intact(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            QImage& img = threadScratchImage(QSize(300 + 100 * i, 256));
            img.fill(uint(i + 1));
            images[size_t(i)] = &img;
            sizes[size_t(i)] = img.size();
            // Stay alive until every thread has its image, then paint again.
            arrived.fetch_add(1);
            while (arrived.load() < kThreads)
                std::this_thread::yield();
            for (int round = 0; round < 200; ++round) {
                QImage& again = threadScratchImage(QSize(10, 10));
                again.scanLine(0)[round % again.width()] = uchar(i + 1);
            }
            intact[size_t(i)] = char(img.constScanLine(img.height() - 1)[img.width() - 1] == i + 1 &&
                                     img.constScanLine(0)[7] == i + 1);
            finished.fetch_add(1, std::memory_order_release);
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(finished.load(std::memory_order_acquire), kThreads);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(sizes[size_t(i)], QSize(300 + 100 * i, 256));
        EXPECT_TRUE(intact[size_t(i)]) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(images[size_t(i)], images[size_t(j)]);
    }
}

} // namespace
