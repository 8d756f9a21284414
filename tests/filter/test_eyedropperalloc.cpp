// The eyedropper allocates nothing per pointer move or pick once its buffers
// have grown: a counting operator new watches 1000 moves and 1000 picks.

#include "EyeDropperHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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

// Once warm, resampling moves, picks and picks from the frozen ring's
// patches allocate nothing: colours convert through kept converters and the
// ring image is redrawn in place.
TEST_F(EyeDropperAlloc, ResamplesAndPicksAllocateNothingOnceWarm)
{
    EyeTest::Dropper d(ISize(300, 200), ISize(400, 300), nullptr, nullptr, 150, 100);
    bool handled = false;
    const IPoint start = d.Vp(100, 100);
    const auto move = [&](int i) {
        d.tool.OnMouseMove(IPoint(start.x + (i % 50), start.y + (i / 50) % 20), 0, 0, handled, 0, nullptr);
    };
    const auto click = [&](const IPoint& p) {
        d.tool.OnMousePress(p, Qt::LeftButton, 0, Qt::LeftButton, handled, 0, nullptr);
        d.tool.OnMouseRelease(p, 0, 0, Qt::LeftButton, handled, 0, nullptr);
    };
    const auto pick = [&](int i) {
        const IPoint p(start.x + (i % 40), start.y + (i / 40) % 25);
        d.tool.OnMouseMove(p, 0, 0, handled, 0, nullptr);
        click(p);
    };
    // Every patch kind of the ring: sample, picked, neighbours, boxes, ramp.
    const QPointF c = d.tool.LoupeCentre();
    const auto ringPoint = [&](int i) {
        const double angle = -3.1 + 0.37 * (i % 17), radius = i % 2 ? 40.0 : 55.0;
        return IPoint(int(c.x() + radius * std::cos(angle)), int(c.y() + radius * std::sin(angle)));
    };
    for (int i = 0; i < 3; ++i) {
        move(i);
        pick(i);
    }
    const std::size_t capacity = d.tool.LoupeBufferCapacity();
    EXPECT_EQ(countDuring([&] {
                  for (int i = 3; i < 1003; ++i)
                      move(i);
              }),
              0);
    EXPECT_EQ(countDuring([&] {
                  for (int i = 3; i < 1003; ++i)
                      pick(i);
              }),
              0);
    d.tool.OnKeyPress(Qt::Key_Control, Qt::ControlModifier, false, handled, 0);
    ASSERT_TRUE(d.tool.IsRingMode());
    for (int i = 0; i < 34; ++i)
        click(ringPoint(i));
    EXPECT_EQ(countDuring([&] {
                  for (int i = 0; i < 1000; ++i)
                      click(ringPoint(i));
              }),
              0);
    EXPECT_EQ(d.tool.LoupeBufferCapacity(), capacity);
}

} // namespace
