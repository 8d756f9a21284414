// The view tools answer pointer input without touching the heap: a pick
// reads its box through the thread's scratch memory, and a pen move only
// moves the outline. Global operator new is replaced in this program alone
// to count what happens between the first and the last of 1000 events.

#include "WindowTestSupport.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "dataview/tools/EyeDropperTool.h"
#include "dataview/tools/PenTool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "support/CountingNew.h"

using TestSupport::allocations;
using TestSupport::counting;

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

const bool prepared = (WindowTest::PrepareEnvironment(), true);

class ToolAllocations : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_toolallocations_test"); }
};

// Counts the allocations of events 2 to n; the first may set up what stays.
template <class Event>
long allocationsAfterFirst(int n, Event&& event)
{
    event(0);
    allocations = 0;
    counting = true;
    for (int i = 1; i < n; ++i)
        event(i);
    counting = false;
    return allocations.load();
}

TEST_F(ToolAllocations, CountingSeesAnAllocation)
{
    // The hook itself works: a vector's buffer is counted.
    const long n = allocationsAfterFirst(3, [](int) { std::vector<int> v(100); (void)v; });
    EXPECT_EQ(n, 2);
}

TEST_F(ToolAllocations, EyeDropperPicksAndLiveMoves)
{
    ShownWindow w(ISize(400, 300), ISize(64, 48));
    w.window.SetImagePivotZoom(DPoint(32, 24), 4.0, true);
    DataStorage::PixelPlane plane(0x201c, DataStorage::ChannelType_UInt8, ISize(64, 48));
    std::vector<std::uint8_t> pixels(std::size_t(64 * 48 * 4));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 7);
    DataStorage::tSetData(plane, plane.rect(), pixels.data(), 0,
                          DataStorage::PixelFormat(0x201c, DataStorage::ChannelType_UInt8));
    EyeDropperTool tool;
    tool.liveColor = true;
    tool.SetSamplePlane(&plane);
    int reports = 0;
    QObject::connect(&tool, &EyeDropperTool::colorSelected,
                     [&](const DataStorage::ColorExchange&, IPoint) { ++reports; });
    QObject::connect(&tool, &EyeDropperTool::currentColor,
                     [&](const DataStorage::ColorExchange&, IPoint, bool) { ++reports; });
    w.window.SetTool(&tool);
    w.Move(QPoint(200, 150));
    bool handled = false;
    tool.OnMousePress(IPoint(200, 150), Qt::LeftButton, 0, Qt::LeftButton, handled, 0, nullptr);
    ASSERT_TRUE(tool.IsPressed());

    const long n = allocationsAfterFirst(1000, [&](int i) {
        bool h = false;
        tool.OnMouseMove(IPoint(80 + i % 240, 60 + i % 180), Qt::LeftButton, 0, h, i, nullptr);
    });
    EXPECT_EQ(n, 0);
    EXPECT_GE(reports, 1900) << "the moves read colours";
    tool.OnMouseRelease(IPoint(200, 150), Qt::NoButton, 0, Qt::LeftButton, handled, 0, nullptr);
    w.window.SetTool(nullptr);
}

TEST_F(ToolAllocations, PenMovesDuringAStroke)
{
    ShownWindow w(ISize(400, 300), ISize(800, 600));
    PenTool tool;
    int segments = 0;
    QObject::connect(&tool, &PenTool::mouse_moved, [&](QPointF, QPointF) { ++segments; });
    w.window.SetTool(&tool);
    w.Move(QPoint(200, 150));
    bool handled = false;
    tool.OnMousePress(IPoint(200, 150), Qt::LeftButton, 0, Qt::LeftButton, handled, 0, nullptr);
    ASSERT_TRUE(tool.IsPressed());

    const long n = allocationsAfterFirst(1000, [&](int i) {
        bool h = false;
        // Every other move is far enough to report a segment.
        tool.OnMouseMove(IPoint(100 + (i % 2) * 10 + i % 100, 150), Qt::LeftButton, 0, h, i, nullptr);
    });
    EXPECT_EQ(n, 0);
    EXPECT_GE(segments, 900);
    tool.OnMouseRelease(IPoint(200, 150), Qt::NoButton, 0, Qt::LeftButton, handled, 0, nullptr);
    w.window.SetTool(nullptr);
}

} // namespace
