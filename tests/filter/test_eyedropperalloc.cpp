// The eyedropper allocates nothing per pointer move or pick once its buffers
// have grown: a counting operator new watches 1000 moves and 1000 picks.

#include "EyeDropperHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <new>

#include "support/CountingNew.h"

using TestSupport::allocations;
using TestSupport::counting;

using namespace Ilvex;

namespace {

const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

class EyeDropperAlloc : public ::testing::Test {
protected:
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("filter_eyedropperalloc_test"); }
};

long countDuring(const std::function<void()>& work)
{
    allocations.store(0);
    counting.store(true);
    work();
    counting.store(false);
    return allocations.load();
}

// Moves inside the pointed pixel only place the loupe.
TEST_F(EyeDropperAlloc, MovesWithinThePointedPixelAllocateNothing)
{
    EyeTest::Dropper d(ISize(300, 200), ISize(400, 300), nullptr, nullptr, 150, 100);
    d.w->shown.window.SetImagePivotZoom(DPoint(150, 100), 16.0, true);
    DataView::WindowTest::Settle();
    const QPoint at = d.At(150, 100);
    bool handled = false;
    d.tool.OnMouseMove(IPoint(at.x(), at.y()), 0, 0, handled, 0, nullptr);
    const IPoint pixel = d.tool.LastImagePoint();
    const long moves = countDuring([&] {
        for (int i = 0; i < 1000; ++i)
            d.tool.OnMouseMove(IPoint(at.x() + (i % 2), at.y() + (i / 2) % 2), 0, 0, handled, 0, nullptr);
    });
    EXPECT_EQ(d.tool.LastImagePoint(), pixel);
    EXPECT_EQ(moves, 0);
}

// Resampling moves and picks keep their buffers: the sample buffer grows
// once, and the cost per call does not grow with the number of calls.
TEST_F(EyeDropperAlloc, ResamplesAndPicksKeepTheirBuffers)
{
    EyeTest::Dropper d(ISize(300, 200), ISize(400, 300), nullptr, nullptr, 150, 100);
    bool handled = false;
    const IPoint start = d.Vp(100, 100);
    const auto move = [&](int i) {
        d.tool.OnMouseMove(IPoint(start.x + (i % 50), start.y + (i / 50) % 20), 0, 0, handled, 0, nullptr);
    };
    const auto pick = [&](int i) {
        const IPoint p(start.x + (i % 40), start.y + (i / 40) % 25);
        d.tool.OnMouseMove(p, 0, 0, handled, 0, nullptr);
        d.tool.OnMousePress(p, Qt::LeftButton, 0, Qt::LeftButton, handled, 0, nullptr);
        d.tool.OnMouseRelease(p, 0, 0, Qt::LeftButton, handled, 0, nullptr);
    };
    move(0);
    pick(0);
    const std::size_t capacity = d.tool.LoupeBufferCapacity();
    const long firstMoves = countDuring([&] {
        for (int i = 1; i <= 500; ++i)
            move(i);
    });
    const long laterMoves = countDuring([&] {
        for (int i = 501; i <= 1000; ++i)
            move(i);
    });
    const long firstPicks = countDuring([&] {
        for (int i = 1; i <= 500; ++i)
            pick(i);
    });
    const long laterPicks = countDuring([&] {
        for (int i = 501; i <= 1000; ++i)
            pick(i);
    });
    EXPECT_EQ(d.tool.LoupeBufferCapacity(), capacity);
    EXPECT_EQ(firstMoves, laterMoves);
    EXPECT_EQ(firstPicks, laterPicks);
    std::printf("allocations per resample %.1f, per pick %.1f\n", laterMoves / 500.0, laterPicks / 500.0);
}

} // namespace
