// The image window's input dispatch: every event of the GPU widget reaches
// one receiver in viewport pixels; the space bar's hand tool; the wheel.

#include "WindowTestSupport.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "dataview/window/MultiViewport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QWindow>

#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Dispatch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_dispatch_test"); }
};

// Records what it is handed: kind, point, buttons, modifiers.
struct Call {
    std::string what;
    IPoint point;
    int buttons = 0;
    int modifiers = 0;
    bool operator==(const Call&) const = default;
};

struct RecordingTool : AbstractTool {
    int mode = 1;
    bool handles = true;
    bool panWhilePressed = false;
    std::vector<Call> calls;
    std::vector<int> cursorStates;
    std::vector<int> splitModes;
    // Pressure of the tablet record each press and move came with, -1 none.
    std::vector<float> pressures;
    void OnSplitModeChanged(int mode) override { splitModes.push_back(mode); }

    int GetCursorMode() const override { return mode; }
    bool AllowsPanWhilePressed() const override { return panWhilePressed; }
    void UpdateCursor(int state) override { cursorStates.push_back(state); }
    void OnEnter(const IPoint& p) override { calls.push_back({"enter", p}); }
    void OnLeave(const IPoint& p) override { calls.push_back({"leave", p}); }
    void OnMousePress(const IPoint& p, int buttons, int modifiers, int, bool& handled, std::int64_t,
                      const TabletRecord* tablet) override
    {
        calls.push_back({"press", p, buttons, modifiers});
        pressures.push_back(tablet ? tablet->pressure : -1.0f);
        handled = handles;
    }
    void OnMouseRelease(const IPoint& p, int buttons, int modifiers, int, bool& handled, std::int64_t,
                        const TabletRecord*) override
    {
        calls.push_back({"release", p, buttons, modifiers});
        handled = handles;
    }
    void OnMouseMove(const IPoint& p, int buttons, int modifiers, bool& handled, std::int64_t,
                     const TabletRecord* tablet) override
    {
        calls.push_back({"move", p, buttons, modifiers});
        pressures.push_back(tablet ? tablet->pressure : -1.0f);
        handled = handles;
    }
    void OnWheel(const IPoint& p, int buttons, int modifiers, int, int, bool& handled, std::int64_t) override
    {
        calls.push_back({"wheel", p, buttons, modifiers});
        handled = handles;
    }
    void OnKeyPress(int key, int modifiers, bool, bool& handled, std::int64_t) override
    {
        calls.push_back({"key" + std::to_string(key), {}, 0, modifiers});
        handled = handles;
    }
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.what);
        return out;
    }
};

struct RecordingFilter : AbstractFilter {
    std::vector<int> keys;
    void OnKeyPress(int key, int, bool, bool& handled, std::int64_t) override
    {
        keys.push_back(key);
        handled = true;
    }
};

TEST_F(Dispatch, EachEventReachesTheToolInViewportPixels)
{
    ShownWindow w(ISize(400, 300), ISize(800, 600));
    RecordingTool tool;
    w.window.SetTool(&tool);
    w.Move(QPoint(10, 20));
    w.Press(QPoint(11, 21), Qt::LeftButton, Qt::ShiftModifier);
    w.Move(QPoint(15, 25), Qt::LeftButton);
    w.Release(QPoint(16, 26));
    const std::vector<Call> want = {
        {"enter", {10, 20}},
        {"move", {10, 20}, 0, 0},
        {"press", {11, 21}, Qt::LeftButton, Qt::ShiftModifier},
        {"move", {15, 25}, Qt::LeftButton, 0},
        {"release", {16, 26}, 0, 0},
    };
    EXPECT_EQ(tool.calls, want);
}

// The receiver serves a viewport only when its cursor mode holds that
// viewport's bit; a tool of mode 0 gets no input and no cursor push.
TEST_F(Dispatch, CursorModeMasksTheViewports)
{
    struct Case {
        int splitMode;
        int toolMode;
        int tab;
        bool receives;
    };
    const Case cases[] = {
        {0, 1, 0, true}, {0, 2, 0, false}, {0, 3, 0, true}, {0, 0, 0, false},
        {1, 1, 1, false}, {1, 2, 1, true}, {1, 3, 1, true}, {1, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "split " << c.splitMode << " tool " << c.toolMode << " tab " << c.tab);
        ShownWindow w(ISize(300, 200), ISize(600, 400));
        w.window.SetSplitMode(c.splitMode, 0);
        if (c.splitMode == 1)
            w.window.SetSplitTabbedIndex(c.tab, true);
        RecordingTool tool;
        tool.mode = c.toolMode;
        const int depth = w.gpu()->CursorDepth();
        w.window.SetTool(&tool);
        EXPECT_EQ(w.gpu()->CursorDepth(), depth + (c.toolMode ? 1 : 0));
        w.Move(QPoint(30, 40));
        w.Press(QPoint(30, 40));
        w.Release(QPoint(30, 40));
        EXPECT_EQ(tool.calls.empty(), !c.receives) << ::testing::PrintToString(tool.kinds());
        w.window.SetTool(nullptr);
        EXPECT_EQ(w.gpu()->CursorDepth(), depth);
    }
}

// Keys go to the tool first; what it leaves goes to the filter. A filter
// gets no mouse input.
TEST_F(Dispatch, KeysTheToolLeavesReachTheFilter)
{
    ShownWindow w(ISize(300, 200), ISize(600, 400));
    RecordingTool tool;
    RecordingFilter filter;
    w.window.SetFilter(&filter);
    w.window.SetTool(&tool);
    w.Move(QPoint(5, 5));
    w.Key(QEvent::KeyPress, Qt::Key_A);
    tool.handles = false;
    w.Key(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(tool.kinds(), (std::vector<std::string>{"enter", "move", "key65", "key66"}));
    EXPECT_EQ(filter.keys, std::vector<int>{Qt::Key_B});
}

// Unhandled wheels: Alt zooms one preset about the image point under the
// pointer; without Alt the view scrolls 20 screen pixels, with Control
// sideways.
TEST_F(Dispatch, WheelZoomsAboutThePointerOrScrolls)
{
    {
        ShownWindow w(ISize(400, 300), ISize(2000, 1500));
        w.window.SetImagePivotZoom(DPoint(1000, 750), 1.0, true);
        GPU::FastViewport* vp = w.window.GetViewport();
        const QPoint at(100, 50);
        w.Move(at);
        const DPoint before = vp->ViewportToImage(DPoint(at.x(), at.y()));
        w.Wheel(at, 120, Qt::AltModifier);
        EXPECT_EQ(w.window.GetZoom(), 1.25);
        const DPoint after = vp->ViewportToImage(DPoint(at.x(), at.y()));
        EXPECT_NEAR(after.x, before.x, 0.5 / 1.25 + 1e-9);
        EXPECT_NEAR(after.y, before.y, 0.5 / 1.25 + 1e-9);
        w.Wheel(at, -120, Qt::AltModifier);
        EXPECT_EQ(w.window.GetZoom(), 1.0);
    }
    struct Case {
        double zoom;
        int delta;
        Qt::KeyboardModifiers modifiers;
        DPoint move;
    };
    const Case cases[] = {
        {1.0, 120, Qt::NoModifier, {0, -20}},
        {1.0, -120, Qt::NoModifier, {0, 20}},
        {2.0, 120, Qt::NoModifier, {0, -10}},
        {4.0, -120, Qt::ControlModifier, {5, 0}},
        {0.5, 120, Qt::ControlModifier, {-40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " delta " << c.delta);
        ShownWindow w(ISize(400, 300), ISize(4000, 3000));
        w.window.SetImagePivotZoom(DPoint(2000, 1500), c.zoom, true);
        w.Move(QPoint(50, 50));
        const DPoint before = w.window.GetImagePivot();
        w.Wheel(QPoint(50, 50), c.delta, c.modifiers);
        const DPoint after = w.window.GetImagePivot();
        EXPECT_NEAR(after.x - before.x, c.move.x, 0.5 / c.zoom + 1e-9);
        EXPECT_NEAR(after.y - before.y, c.move.y, 0.5 / c.zoom + 1e-9);
    }
}

// A handled wheel is the tool's alone.
TEST_F(Dispatch, HandledWheelLeavesTheView)
{
    ShownWindow w(ISize(400, 300), ISize(2000, 1500));
    RecordingTool tool;
    w.window.SetTool(&tool);
    w.Move(QPoint(60, 70));
    const DPoint pivot = w.window.GetImagePivot();
    w.Wheel(QPoint(60, 70), 120, Qt::AltModifier);
    EXPECT_EQ(tool.calls.back(), (Call{"wheel", {60, 70}, 0, Qt::AltModifier}));
    EXPECT_EQ(w.window.GetZoom(), 1.0);
    EXPECT_EQ(w.window.GetImagePivot(), pivot);
}

// In tabbed mode with the flag set, an unhandled left press shows the other
// tab until the release.
TEST_F(Dispatch, PressShowsTheOtherTabUntilRelease)
{
    ShownWindow w(ISize(300, 200), ISize(600, 400));
    w.window.SetSplitMode(1, 0);
    w.AddImage(1, ISize(300, 200));
    RecordingTool tool;
    tool.mode = 3;
    tool.handles = false;
    w.window.SetTool(&tool);
    w.window.SetPressSwitchesTab(true);
    QSignalSpy tabs(&w.window, &ImageWindow::SplitTabbedIndexChanged);
    w.Move(QPoint(20, 20));
    w.Press(QPoint(20, 20));
    EXPECT_EQ(w.window.GetSplitTabbedIndex(), 1);
    EXPECT_EQ(w.window.GetShownViewport(), w.window.GetSlaveViewport());
    const double zoom = w.window.GetZoom();
    w.Wheel(QPoint(20, 20), 120, Qt::AltModifier);
    EXPECT_EQ(w.window.GetZoom(), zoom) << "no wheel while the other tab is shown by a press";
    w.Release(QPoint(20, 20));
    EXPECT_EQ(w.window.GetSplitTabbedIndex(), 0);
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs[0][0].toInt(), 1);
    EXPECT_EQ(tabs[1][0].toInt(), 0);
    w.window.SetPressSwitchesTab(false);
    w.Press(QPoint(20, 20));
    EXPECT_EQ(w.window.GetSplitTabbedIndex(), 0);
}

// A tablet in proximity: the tablet event's data comes with the mouse event
// that follows it; mouse events without one get the default record, and none
// once the pen has left.
TEST_F(Dispatch, MouseEventsCarryTheTabletData)
{
    ShownWindow w(ISize(300, 200), ISize(600, 400));
    RecordingTool tool;
    w.window.SetTool(&tool);
    w.Move(QPoint(40, 40));
    const auto tablet = [&](QEvent::Type type, QObject* to, float pressure) {
        const QPoint local(40, 40);
        QTabletEvent e(type, QPointF(local), QPointF(w.Global(40, 40)), QTabletEvent::Stylus, QTabletEvent::Pen,
                       pressure, 10, -5, 0.0, 30.0, 0, Qt::NoModifier, 1, Qt::LeftButton,
                       type == QEvent::TabletPress ? Qt::LeftButton : Qt::NoButton);
        QApplication::sendEvent(to, &e);
    };
    tablet(QEvent::TabletEnterProximity, qApp, 0);
    tablet(QEvent::TabletPress, w.gpu(), 0.25f);
    w.Press(QPoint(40, 40));
    w.Move(QPoint(41, 40), Qt::LeftButton);
    tablet(QEvent::TabletMove, w.gpu(), 0.75f);
    w.Move(QPoint(42, 40), Qt::LeftButton);
    w.Release(QPoint(42, 40));
    tablet(QEvent::TabletLeaveProximity, qApp, 0);
    w.Move(QPoint(43, 40));
    EXPECT_EQ(tool.pressures, (std::vector<float>{-1.0f, 0.25f, 1.0f, 0.75f, -1.0f}));
}

TEST_F(Dispatch, SplitModeChangesReachTheToolUnlessATemporaryToolRuns)
{
    ShownWindow w(ISize(300, 200), ISize(600, 400));
    RecordingTool tool, temporary;
    w.window.SetTool(&tool);
    QSignalSpy modes(&w.window, &ImageWindow::SplitModeChanged);
    w.window.SetSplitMode(3, 0);
    w.window.BeginTemporaryTool(&temporary);
    w.window.SetSplitMode(1, 0);
    EXPECT_EQ(w.window.GetSplitMode(), 3) << "ignored while a temporary tool runs";
    w.window.BeginTemporaryTool(nullptr);
    w.window.SetSplitMode(0, 0);
    EXPECT_EQ(tool.splitModes, (std::vector<int>{3, 0}));
    EXPECT_EQ(modes.count(), 2);
}

// While a temporary tool runs, the pointer leaving the viewport lowers the
// enter balance; at the end the tool hears where the pointer went (a move
// with the corrected state) and the leave it missed, however the temporary
// tool ended.
TEST_F(Dispatch, TemporaryToolEndsWithTheLeaveTheToolMissed)
{
    ShownWindow w(ISize(300, 200), ISize(600, 400));
    RecordingTool tool, temporary;
    temporary.mode = 3;
    w.window.SetTool(&tool);
    w.Move(QPoint(40, 40));
    w.window.BeginTemporaryTool(&temporary);
    tool.calls.clear();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.gpu(), &leave);
    EXPECT_EQ(temporary.kinds(), std::vector<std::string>{"leave"});
    QCursor::setPos(w.Global(1000, 1000));
    w.window.BeginTemporaryTool(nullptr);
    EXPECT_EQ(tool.kinds(), (std::vector<std::string>{"move", "leave"}));
    // By the space bar the balance is kept.
    w.Move(QPoint(40, 40));
    w.Key(QEvent::KeyPress, Qt::Key_Space);
    ASSERT_TRUE(w.window.IsTemporaryToolActive());
    QApplication::sendEvent(w.gpu(), &leave);
    QCursor::setPos(w.Global(1000, 1000));
    tool.calls.clear();
    w.Key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(tool.kinds(), (std::vector<std::string>{"move", "leave"}));
    EXPECT_EQ(tool.calls.front().point, IPoint(1000, 1000));
}

// Over the divider the pointer shows the split cursor and the tool hears a
// leave (its moves go on, in the pixels of the viewport it left); back on a
// viewport the cursor is restored and the tool hears the enter.
TEST_F(Dispatch, DividerTakesThePointerFromTheTool)
{
    ShownWindow w(ISize(603, 300), ISize(2000, 1500));
    w.window.SetSplitMode(2, 0);
    RecordingTool tool;
    tool.mode = 3;
    w.window.SetTool(&tool);
    w.Move(QPoint(100, 50));
    const int depth = w.gpu()->CursorDepth();
    w.Move(QPoint(301, 50));
    EXPECT_EQ(w.gpu()->CursorDepth(), depth + 1);
    EXPECT_EQ(w.gpu()->cursor().shape(), Qt::SplitHCursor);
    w.Wheel(QPoint(301, 50), 120, Qt::AltModifier);
    EXPECT_EQ(w.window.GetZoom(), 1.0) << "no wheel on the divider";
    w.Move(QPoint(400, 50));
    EXPECT_EQ(w.gpu()->CursorDepth(), depth);
    EXPECT_EQ(tool.kinds(), (std::vector<std::string>{"enter", "move", "leave", "move", "enter", "move"}));
    EXPECT_EQ(tool.calls[3].point, IPoint(301, 50));
    EXPECT_EQ(w.window.GetActiveViewport(), w.window.GetViewport());
    EXPECT_EQ(tool.calls.back().point, IPoint(400 - 303, 50)) << "in the master viewport's own pixels";
}

// A pointer well inside the GPU widget takes the keyboard focus, unless the
// focused widget (or one of its ancestors) protects its focus; near the
// widget's edges it does not.
TEST_F(Dispatch, PointerInsideTakesTheFocusUnlessProtected)
{
    struct Case {
        QPoint at;
        bool protect;
        bool takes;
    };
    const Case cases[] = {
        {{150, 100}, false, true}, {{150, 100}, true, false}, {{10, 100}, false, false}, {{150, 195}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y() << " protect " << c.protect);
        ShownWindow w(ISize(300, 200), ISize(600, 400));
        w.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        QWidget holder(&w.window);
        QLineEdit edit(&holder);
        holder.setGeometry(0, 0, 50, 20);
        holder.show();
        if (c.protect)
            holder.setProperty("_ProtectFocus_", 1);
        edit.setFocus();
        ASSERT_TRUE(edit.hasFocus());
        w.Move(c.at);
        EXPECT_EQ(w.gpu()->hasFocus(), c.takes);
        EXPECT_EQ(w.window.GetGuidesModel()->GetCursorPosition(), w.Global(c.at.x(), c.at.y()));
    }
}

// ---- the space bar, with input through the window system so that the
// application's button and modifier state follows

struct SystemInput {
    ShownWindow& w;
    QWindow* top() const { return w.window.windowHandle(); }
    QPoint at(QPoint local) const { return w.gpu()->mapTo(&w.window, local); }
    // The pointer is where the events say.
    void cursorTo(QPoint p) const { QCursor::setPos(w.gpu()->mapToGlobal(p)); }
    void press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        cursorTo(p);
        QTest::mousePress(top(), Qt::LeftButton, m, at(p));
    }
    void release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        cursorTo(p);
        QTest::mouseRelease(top(), Qt::LeftButton, m, at(p));
    }
    void move(QPoint p)
    {
        cursorTo(p);
        QTest::mouseMove(top(), at(p));
    }
    void keyPress(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyPress(top(), Qt::Key(key), m); }
    void keyRelease(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyRelease(top(), Qt::Key(key), m); }
};

class SpacePan : public Dispatch {
protected:
    void SetUp() override
    {
        w = std::make_unique<ShownWindow>(ISize(400, 300), ISize(2000, 1500));
        w->window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w->window));
        w->gpu()->setFocus();
        w->window.SetTool(&tool);
        in = std::make_unique<SystemInput>(SystemInput{*w});
        in->move(QPoint(100, 100));
        ASSERT_TRUE(w->window.HasImage());
        ASSERT_EQ(w->window.GetImagePivot(), DPoint(1000, 750));
        tool.calls.clear();
    }
    void TearDown() override
    {
        QTest::mouseRelease(in->top(), Qt::LeftButton, Qt::NoModifier, in->at(QPoint(1, 1)));
        in.reset();
        w->window.SetTool(nullptr);
        w.reset();
    }
    RecordingTool tool;
    std::unique_ptr<ShownWindow> w;
    std::unique_ptr<SystemInput> in;
};

TEST_F(SpacePan, SpaceWithoutButtonPansWithTheHandTool)
{
    in->keyPress(Qt::Key_Space);
    ASSERT_TRUE(w->window.IsTemporaryToolActive());
    EXPECT_FALSE(tool.IsActive());
    EXPECT_TRUE(w->window.IsToolActive(&w->window.GetMoveTool()));
    const DPoint pivot = w->window.GetImagePivot();
    in->press(QPoint(100, 100));
    in->move(QPoint(60, 80));
    in->release(QPoint(60, 80));
    EXPECT_EQ(w->window.GetImagePivot(), DPoint(pivot.x + 40, pivot.y + 20));
    EXPECT_TRUE(tool.calls.empty()) << ::testing::PrintToString(tool.kinds());
    in->keyPress(Qt::Key_Space); // auto repeat aside, a second press changes nothing
    in->keyRelease(Qt::Key_Space);
    EXPECT_FALSE(w->window.IsTemporaryToolActive());
    EXPECT_TRUE(tool.IsActive());
    EXPECT_EQ(tool.cursorStates.back(), 1) << "the tool takes the viewport over again";
}

TEST_F(SpacePan, HeldButtonPansOnlyForToolsThatAllowIt)
{
    for (const bool allows : {false, true}) {
        SCOPED_TRACE(allows);
        tool.panWhilePressed = allows;
        in->press(QPoint(100, 100));
        in->keyPress(Qt::Key_Space);
        EXPECT_EQ(w->window.IsTemporaryToolActive(), allows);
        EXPECT_EQ(w->window.GetMoveTool().IsPanning(), allows) << "the hand tool starts without a new click";
        const DPoint pivot = w->window.GetImagePivot();
        in->move(QPoint(90, 100));
        EXPECT_EQ(w->window.GetImagePivot().x, pivot.x + (allows ? 10 : 0));
        in->keyRelease(Qt::Key_Space);
        in->release(QPoint(90, 100));
        EXPECT_FALSE(w->window.IsTemporaryToolActive());
        tool.calls.clear();
    }
}

// A button pressed during the pan: its first release is swallowed, so the
// tool never sees an unmatched release.
TEST_F(SpacePan, ButtonPressedDuringThePanIsSwallowedOnRelease)
{
    in->keyPress(Qt::Key_Space);
    in->press(QPoint(100, 100));
    in->keyRelease(Qt::Key_Space);
    ASSERT_FALSE(w->window.IsTemporaryToolActive());
    in->move(QPoint(101, 100));
    in->release(QPoint(101, 100));
    for (const Call& c : tool.calls)
        EXPECT_NE(c.what, "release");
    EXPECT_EQ(tool.calls.front().what, "enter");
    EXPECT_EQ(tool.calls.back(), (Call{"move", {101, 100}, 0, 0})) << "the held button is hidden from the tool";
    tool.calls.clear();
    in->press(QPoint(101, 100));
    in->release(QPoint(101, 100));
    EXPECT_EQ(tool.kinds(), (std::vector<std::string>{"press", "release"}));
}

// Shift held at the start and released during the pan: the tool sees it
// held until Shift is pressed again, and that press is swallowed.
TEST_F(SpacePan, ModifierReleasedDuringThePanStaysHeldForTheTool)
{
    w->Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    w->Key(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier);
    ASSERT_TRUE(w->window.IsTemporaryToolActive());
    w->Key(QEvent::KeyRelease, Qt::Key_Shift);
    w->Key(QEvent::KeyRelease, Qt::Key_Space);
    ASSERT_FALSE(w->window.IsTemporaryToolActive());
    tool.calls.clear();
    w->Move(QPoint(102, 100));
    ASSERT_FALSE(tool.calls.empty());
    EXPECT_EQ(tool.calls.back().modifiers, int(Qt::ShiftModifier));
    w->Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(tool.kinds(), std::vector<std::string>{"move"}) << "the Shift press is swallowed";
    w->Key(QEvent::KeyRelease, Qt::Key_Shift);
    w->Move(QPoint(103, 100));
    EXPECT_EQ(tool.calls.back().modifiers, 0);
}

} // namespace
