// The tool interface: attaching, activity, snapping with its wheel nudge,
// the cursor rule per viewport, and the edge scroll of drags beyond the
// viewport.

#include "WindowTestSupport.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractTool.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimerEvent>

#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Tools : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_tools_test"); }
};

struct Tool : QObject, AbstractTool {
    int mode = 1;
    std::vector<int> states;
    int GetCursorMode() const override { return mode; }
    void UpdateCursor(int state) override { states.push_back(state); }
    // As the guides model does during a snap.
    void SetSnapped(int x, int y)
    {
        snapped_[0] = x;
        snapped_[1] = y;
    }
    int ticks = 0;
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == GetEdgeScroll().timer.timerId()) {
            ++ticks;
            GetEdgeScroll().Step(this, GetWindow(), {});
        }
    }
};

TEST_F(Tools, DetachedToolAnswersNeutrally)
{
    Tool tool;
    EXPECT_EQ(tool.SnapPoint(DPoint(12.5, 3)), DPoint(0, 0));
    EXPECT_EQ(tool.SnapRect({1, 2, 3, 4}), DPoint(0, 0));
    EXPECT_FALSE(tool.IsSnapEnabled());
    EXPECT_FALSE(tool.IsActive());
    EXPECT_EQ(tool.GetViewport(), nullptr);
    EXPECT_EQ(tool.GetMasterViewport(), nullptr);
    EXPECT_EQ(tool.GetNavigatorViewport(), nullptr);
    EXPECT_EQ(tool.GetSnapMask(), 15);
}

TEST_F(Tools, AttachedToolIsActiveUntilATemporaryToolRuns)
{
    ShownWindow w(ISize(250, 200), ISize(300, 300));
    Tool tool, other;
    w.window.SetTool(&tool);
    EXPECT_TRUE(tool.IsActive());
    EXPECT_TRUE(tool.IsSnapEnabled()) << "the guides model snaps by default";
    EXPECT_EQ(tool.GetViewport(), w.window.GetViewport());
    w.window.BeginTemporaryTool(&other);
    EXPECT_FALSE(tool.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(other.GetWindow(), &w.window);
    w.window.BeginTemporaryTool(nullptr);
    EXPECT_TRUE(tool.IsActive());
    EXPECT_EQ(other.GetWindow(), nullptr);
    {
        Tool gone;
        w.window.BeginTemporaryTool(&gone);
    }
    EXPECT_FALSE(w.window.IsTemporaryToolActive()) << "a destroyed temporary tool ends";
    EXPECT_TRUE(tool.IsActive());
}

TEST_F(Tools, WheelNudgesTheAxisThatSnapped)
{
    struct Case {
        int snappedX, snappedY;
        int notches;
        DPoint nudge;
    };
    const Case cases[] = {
        {1, 0, 3, {3, 0}}, {1, 0, 8, {5, 0}}, {0, 1, -2, {0, -2}}, {0, 1, -9, {0, -5}},
        {1, 1, 3, {0, 0}}, {0, 0, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        Tool tool;
        tool.SetSnapped(c.snappedX, c.snappedY);
        for (int i = 0; i < std::abs(c.notches); ++i)
            tool.AddWheelSteps(c.notches > 0 ? 120 : -120);
        EXPECT_EQ(tool.GetNudge(), c.nudge) << c.snappedX << c.snappedY << " " << c.notches;
    }
    Tool tool;
    tool.SetSnapped(1, 0);
    tool.AddWheelSteps(240);
    tool.ResetSnap();
    EXPECT_EQ(tool.GetNudge(), DPoint(0, 0));
    EXPECT_EQ(tool.GetSnapped()[0], 0);
}

// The guides model finds no target yet: the snap clears both axes, so a
// nudge left from an earlier snap goes and the point stays where it is.
TEST_F(Tools, NudgeOfAnAxisThatNoLongerSnapsIsReset)
{
    ShownWindow w(ISize(250, 200), ISize(300, 300));
    Tool tool;
    w.window.SetTool(&tool);
    tool.SetSnapped(1, 0);
    tool.AddWheelSteps(3 * 120);
    ASSERT_EQ(tool.GetNudge(), DPoint(3, 0));
    EXPECT_EQ(tool.SnapPoint(DPoint(10, 10)), DPoint(0, 0));
    EXPECT_EQ(tool.GetNudge(), DPoint(0, 0));
    EXPECT_EQ(tool.GetSnapped()[0], 0);
}

TEST_F(Tools, UpdateCursorForFollowsTheViewportMask)
{
    struct Case {
        int mode, index;
        std::vector<int> states;
    };
    const Case cases[] = {
        {1, 0, {1}}, {1, 1, {2}}, {2, 1, {1}}, {2, 0, {2}}, {3, 0, {}}, {3, 1, {}}, {0, 0, {2}},
    };
    for (const Case& c : cases) {
        Tool tool;
        tool.mode = c.mode;
        tool.UpdateCursorFor(c.index);
        EXPECT_EQ(tool.states, c.states) << c.mode << " " << c.index;
    }
}

// Drags beyond the right edge of a 400-pixel viewport showing an image that
// reaches `hidden` pixels beyond it.
TEST_F(Tools, EdgeScrollSpeedGrowsWithTheDistanceBeyondTheEdge)
{
    struct Case {
        int hidden;
        int beyond;
        double velocity;
    };
    const Case cases[] = {
        {100, 5, 2}, {100, 30, 6}, {100, 60, 18}, {100, 9, 2}, {100, 10, 6}, {100, 50, 18},
        {4, 60, 6},  // never more than the hidden extent plus 2
        {4, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hidden " << c.hidden << " beyond " << c.beyond);
        ShownWindow w(ISize(400, 300), ISize(400 + c.hidden, 200));
        w.window.SetImagePivot(DPoint(200, 100));
        Tool tool;
        w.window.SetTool(&tool);
        GPU::FastViewport* vp = w.window.GetViewport();
        ASSERT_EQ(vp->GetScroll().x, 0);
        AbstractTool::EdgeScroll& scroll = tool.GetEdgeScroll();
        EXPECT_TRUE(scroll.Track(&tool, &w.window, IPoint(400 + c.beyond, 150)));
        EXPECT_EQ(scroll.velocity, DPoint(c.velocity, 0));
        EXPECT_TRUE(scroll.timer.isActive());
        scroll.Step(&tool, &w.window, {});
        EXPECT_EQ(vp->GetScroll().x, std::min<double>(c.velocity, c.hidden));
        // Back inside: stopped at once.
        EXPECT_FALSE(scroll.Track(&tool, &w.window, IPoint(399, 150)));
        EXPECT_FALSE(scroll.timer.isActive());
        EXPECT_EQ(scroll.velocity, DPoint(0, 0));
    }
}

// The scroll moves toward the hidden part by at most its extent plus 2 and
// never beyond the image's edge, where the pan holds it; it runs until the
// drag comes back into the viewport.
TEST_F(Tools, EdgeScrollEndsAtTheImageEdge)
{
    ShownWindow w(ISize(400, 300), ISize(1000, 200));
    Tool tool;
    w.window.SetTool(&tool);
    w.window.SetImagePivot(DPoint(800, 100));
    GPU::FastViewport* vp = w.window.GetViewport();
    ASSERT_EQ(vp->GetScroll().x, 600);
    // Leftwards beyond the edge: the image's left edge comes into view.
    w.window.SetImagePivot(DPoint(210, 100));
    ASSERT_EQ(vp->GetScroll().x, 10);
    int afterPan = 0;
    ASSERT_TRUE(tool.GetEdgeScroll().Track(&tool, &w.window, IPoint(-70, 10)));
    EXPECT_EQ(tool.GetEdgeScroll().velocity, DPoint(-12, 0)) << "hidden extent 10 plus 2";
    // The first step reaches the edge; held there, the next moves nothing
    // and ends the scroll, so the tool's drag handling reruns only once.
    for (int i = 0; i < 3; ++i)
        tool.GetEdgeScroll().Step(&tool, &w.window, [&] { ++afterPan; });
    EXPECT_EQ(afterPan, 1);
    EXPECT_EQ(vp->GetScroll().x, 0);
    EXPECT_EQ(tool.GetEdgeScroll().velocity, DPoint(0, 0));
    EXPECT_FALSE(tool.GetEdgeScroll().timer.isActive());
    // A move still beyond the edge starts it again, and the next tick ends it.
    EXPECT_EQ(tool.GetEdgeScroll().Track(&tool, &w.window, IPoint(-70, 10)), true);
    EXPECT_EQ(tool.GetEdgeScroll().velocity, DPoint(-2, 0)) << "the edge is in view: 2 pixels to go";
    tool.GetEdgeScroll().Step(&tool, &w.window, [&] { ++afterPan; });
    EXPECT_EQ(afterPan, 1);
    EXPECT_FALSE(tool.GetEdgeScroll().timer.isActive());

    // The timer drives the steps; the pan stops at the image's right edge,
    // and so does the timer.
    w.window.SetImagePivot(DPoint(780, 100));
    ASSERT_TRUE(tool.GetEdgeScroll().Track(&tool, &w.window, IPoint(460, 10)));
    EXPECT_EQ(tool.GetEdgeScroll().interval, 25);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tool.GetEdgeScroll().timer.isActive(); }, 2000)) << tool.ticks;
    EXPECT_GE(tool.ticks, 1);
    EXPECT_EQ(vp->GetScroll().x, 600);
    EXPECT_FALSE(tool.GetEdgeScroll().Track(&tool, &w.window, IPoint(300, 10)));
    EXPECT_FALSE(tool.GetEdgeScroll().timer.isActive());
}

TEST_F(Tools, ImageThatFitsNeverScrolls)
{
    ShownWindow w(ISize(400, 300), ISize(300, 200));
    Tool tool;
    w.window.SetTool(&tool);
    EXPECT_FALSE(tool.GetEdgeScroll().Track(&tool, &w.window, IPoint(500, 150)));
    EXPECT_FALSE(tool.GetEdgeScroll().timer.isActive());
    tool.GetEdgeScroll().enabled = false;
    ShownWindow big(ISize(400, 300), ISize(900, 900));
    big.window.SetTool(&tool);
    EXPECT_FALSE(tool.GetEdgeScroll().Track(&tool, &big.window, IPoint(500, 150))) << "switched off";
}

} // namespace
