// The pencil tool's work thread paints while the GUI thread goes on changing
// the brush size and the erase mode (run under ThreadSanitizer too): every
// stroke still ends as one committed step with the strokes stored, and what
// the work thread read was a whole value.

#include "ToolHarness.h"

#include "filter/tools/StrokeTool.h"
#include "filter/ui/PluginUI.h"

#include <gtest/gtest.h>

using namespace Ilvex;
using ToolTest::MaskWindow;

namespace {

const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

TEST(StrokeThreads, PaintingWhileTheParametersChange)
{
    DataView::WindowTest::EnsureApplication("filter_strokethreads_test");
    MaskWindow w(ISize(300, 200), ISize(300, 200));
    StrokeTool tool;
    tool.SetDataUtils(&w.data);
    PluginUI::RegisterModeTexts(tool);
    tool.setMaxSize(1000);
    w.shown.window.SetTool(&tool);
    const int before = w.Entries();
    constexpr int kStrokes = 12;
    for (int s = 0; s < kStrokes; ++s) {
        tool.toolType = s % 4 + 1;
        w.shown.Press(w.At(20 + 10 * s, 20));
        for (int i = 1; i <= 30; ++i) {
            w.shown.Move(w.At(20 + 10 * s + 3 * i, 20 + 5 * i), Qt::LeftButton);
            // No wait: the work thread is painting the nodes before.
            tool.setPenSize(1 + (i * 7 + s) % 40);
            tool.SetEraseMode(i % 5);
        }
        w.shown.Release(w.At(20 + 10 * s + 90, 170));
    }
    ASSERT_TRUE(ToolTest::WaitIdle(tool, 60000));
    EXPECT_FALSE(w.ws.IsTransactionOpen());
    EXPECT_FALSE(tool.IsStrokeOpen());
    // Pencil strokes always change something here; an eraser stroke may
    // find nothing to remove and leave no step.
    EXPECT_GE(w.Entries(), before + kStrokes / 4 * 3);
    EXPECT_LE(w.Entries(), before + kStrokes);
    for (std::uint8_t v : w.Strokes())
        ASSERT_LE(v, StrokeTransition);
    w.shown.window.SetTool(nullptr);
}

} // namespace
