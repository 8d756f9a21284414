// The filter tool base and the painting tools' node queue: per-mode texts,
// the viewport a tool works in, size and hardness with their clamps and
// rows, the brush outline, and how pointer and keys become stroke nodes that
// a real work thread hands to the tool, batch by batch.

#include "ToolHarness.h"

#include "filter/tools/MyAbstractTool.h"
#include "filter/tools/ThreadTool.h"

#include "gui/IlvexParam.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLayout>
#include <QMutex>
#include <QSpinBox>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

using namespace Ilvex;
using ToolTest::MaskWindow;

namespace {

// These tests put real tools into a shown window, send synthetic mouse and key events, and check
// both ends of the path: the nodes queued on the GUI side and the drawing calls that come out on
// the work thread. RecordingTool logs both, queued nodes in one list and drawing calls and stroke
// signals in another that is guarded by a mutex. A test that reads the second list therefore first
// waits for the tool to go idle, or detaches or disables it. The constant here runs the
// environment setup through the comma operator during static initialization, before main and so
// before the application object is made.
const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

// Shared by the tests below; it holds no state of its own, so each test builds its own window and
// tool.
class FilterTools : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not per test. Qt widgets cannot be created
    // without an application object.
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("filter_threadtool_test"); }
};

// The tool base with nothing overridden, so that its default answers can be checked.
class PlainTool : public MyAbstractTool {
public:
    explicit PlainTool(bool second) : MyAbstractTool(second, nullptr) {}
};

// A default QLatin1String has a null data pointer. It is swapped for an empty literal, so null and
// empty texts both compare equal to "".
std::string str(QLatin1String s) { return std::string(s.data() ? s.data() : "", std::size_t(s.size())); }

TEST_F(FilterTools, ModeTextsTable)
{
    PlainTool tool(false);
    tool.SetModeName(1, "PluginUIClass", "Drop Area Pencil");
    tool.SetModeIcon(1, "tools/pencil_red");
    tool.SetModeHint(1, "DROP_HINT");
    tool.SetModeName(14, "UndoRedo", "Rectangle Selection");
    tool.SetModeIcon(14, "tools/rectangle_selection");
    struct Case {
        const char* what;
        std::function<void()> act;
        int mode;
        const char* context;
        const char* name;
        const char* icon;
        const char* hint;
    };
    // The rows share one tool and run in order, so changes add up: the last row still sees the
    // empty name stored by the row before it.
    const Case cases[] = {
        {"a registered mode", [] {}, 1, "PluginUIClass", "Drop Area Pencil", "tools/pencil_red", "DROP_HINT"},
        {"a mode never registered answers empty texts", [] {}, 2, "", "", "", ""},
        {"mode 0 after construction", [] {}, 0, "", "", "", ""},
        {"a mode registered without hint", [] {}, 14, "UndoRedo", "Rectangle Selection", "tools/rectangle_selection",
         ""},
        {"a second name replaces context and name, keeps icon and hint",
         [&] { tool.SetModeName(1, "Tools", "Other Pencil"); }, 1, "Tools", "Other Pencil", "tools/pencil_red",
         "DROP_HINT"},
        {"a null name stores an empty one", [&] { tool.SetModeName(1, "PluginUIClass", nullptr); }, 1,
         "PluginUIClass", "", "tools/pencil_red", "DROP_HINT"},
        {"a null icon stores an empty one", [&] { tool.SetModeIcon(1, nullptr); }, 1, "PluginUIClass", "", "",
         "DROP_HINT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // The text getters take no mode argument; they answer for the mode held in toolType, so it
        // is set before they are called.
        tool.toolType = c.mode;
        EXPECT_EQ(str(tool.ModeContext()), c.context);
        EXPECT_EQ(str(tool.ModeName()), c.name);
        EXPECT_EQ(str(tool.ModeIcon()), c.icon);
        EXPECT_EQ(str(tool.ModeHint()), c.hint);
    }
    // The table left mode 1 with an empty name and icon, so the name is registered again before
    // the history text, name first and context after the {TC} mark, is checked.
    tool.SetModeName(1, "PluginUIClass", "Drop Area Pencil");
    tool.toolType = 1;
    EXPECT_EQ(tool.HistoryName(), QStringLiteral("Drop Area Pencil{TC}PluginUIClass"));
    // The map starts with a stale entry to show that the base empties it and does not just add
    // nothing.
    ToolParameters params{{QStringLiteral("x"), 1}};
    tool.getToolParameters(params);
    EXPECT_TRUE(params.isEmpty());
    EXPECT_EQ(tool.CreateParamsUI(), nullptr);
}

TEST_F(FilterTools, ViewportOfTheViewSelector)
{
    MaskWindow w(ISize(100, 80), ISize(300, 200));
    PlainTool master(false);
    PlainTool second(true);
    EXPECT_EQ(master.GetCursorMode(), 1);
    EXPECT_EQ(second.GetCursorMode(), 2);
    EXPECT_EQ(master.GetToolViewport(), nullptr) << "not attached";
    w.shown.window.SetTool(&master);
    EXPECT_EQ(master.GetToolViewport(), w.shown.window.GetViewport());
    w.shown.window.SetTool(&second);
    EXPECT_EQ(second.GetToolViewport(), nullptr) << "no split view";
    // The second tool stays attached while the split opens, so its viewport has to be looked up at
    // each call and not remembered from SetTool.
    w.shown.window.SetSplitMode(3, 0);
    DataView::WindowTest::Settle();
    ASSERT_NE(w.shown.window.GetSlaveViewport(), nullptr);
    EXPECT_EQ(second.GetToolViewport(), w.shown.window.GetSlaveViewport());
    w.shown.window.SetTool(&master);
    EXPECT_EQ(master.GetToolViewport(), w.shown.window.GetViewport());
    // The tools are declared after the window and die before it, so they are detached first;
    // otherwise the window would be left with a pointer to a dead tool. The other tests end the
    // same way.
    w.shown.window.SetTool(nullptr);
    w.shown.window.SetSplitMode(0, 0);
}

// A painting tool that records what reaches it: every node queued, and on
// the work thread every stamp, segment and result, with the stroke signals
// seen on the GUI thread.
class RecordingTool : public ThreadTool {
public:
    // One entry of the log. The previous node is filled in for 'p' entries; the others leave it at
    // its defaults.
    struct Event {
        char what; // 'o' DrawOne, 'p' DrawPair, 'a' Apply, or the signal: 'B', 'E', 'C', 'U'
        ThreadTool::sStrokeNode node;
        ThreadTool::sStrokeNode previous;
    };

    RecordingTool() : ThreadTool(false, nullptr) {}
    // The work thread calls the overrides below and writes to members of this class, so it must
    // stop before those members are destroyed. The base destructor would be too late.
    ~RecordingTool() override { StopWork(); }

    using ThreadTool::SetHardnessVisible;

    // Filled as part of queueing a node, so tests read it right after sending an event, without
    // waiting for the work thread.
    std::vector<ThreadTool::sStrokeNode> queued;
    // Returns a copy made under the lock, so the caller can walk it while the work thread goes on
    // recording.
    std::vector<Event> Events()
    {
        QMutexLocker lock(&mutex_);
        return events_;
    }
    // Empties both logs but leaves pairs_ alone, so the index given to onPair keeps counting
    // across strokes.
    void Clear()
    {
        QMutexLocker lock(&mutex_);
        events_.clear();
        queued.clear();
    }
    // Called on the work thread inside DrawPair of the given node index.
    std::function<void(int)> onPair;

    // Does not forward to the base class, so it keeps strokeOpen up to date itself: a begin sets
    // it, an end or a cancel clears it.
    void SignalFromWorkThread(int code, const void* node) override
    {
        const auto& n = *static_cast<const sStrokeNode*>(node);
        // Any code other than begin, end and cancel is logged as 'U'.
        const char what = code == BeginStroke ? 'B' : code == EndStroke ? 'E' : code == CancelStroke ? 'C' : 'U';
        record({what, n, {}});
        if (code == BeginStroke)
            strokeOpen = true;
        else if (code == EndStroke || code == CancelStroke)
            strokeOpen = false;
    }

protected:
    // Copies the node before the base class gets it, so the log shows what was queued and not what
    // the work thread made of it.
    void OnLockedCall(void* arg) override
    {
        queued.push_back(*static_cast<const sStrokeNode*>(arg));
        ThreadTool::OnLockedCall(arg);
    }
    void DrawOne(const sStrokeNode& node) override { record({'o', node, {}}); }
    // The entry is recorded first and the lock is released before the callback runs. A callback
    // that blocks thus leaves its segment visible in the log and does not hold up Events().
    void DrawPair(const sStrokeNode& previous, const sStrokeNode& current) override
    {
        record({'p', current, previous});
        // pairs_ advances only while a callback is set, so index 0 is the first segment seen by a
        // callback.
        if (onPair)
            onPair(pairs_++);
    }
    // Apply gets no node, so an otherwise default one carries the tool type into the log.
    void Apply(int toolType) override
    {
        sStrokeNode n;
        n.toolType = toolType;
        record({'a', n, {}});
    }

private:
    void record(const Event& e)
    {
        QMutexLocker lock(&mutex_);
        events_.push_back(e);
    }
    QMutex mutex_;
    std::vector<Event> events_;
    int pairs_ = 0;
};

// Joins the event letters into one string so that order and counts are easy to check: "BoppaUE"
// reads as begin, one stamp, two segments, apply, update, end.
std::string trace(const std::vector<RecordingTool::Event>& events)
{
    std::string s;
    for (const auto& e : events)
        s += e.what;
    return s;
}

TEST_F(FilterTools, SizeAndHardnessClampsAndRows)
{
    RecordingTool tool;
    QWidget* panel = tool.CreateParamsUI();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(tool.CreateParamsUI(), panel) << "built once";
    auto* sizeRow = panel->findChild<PowerParam*>();
    ASSERT_NE(sizeRow, nullptr);
    struct Case {
        const char* what;
        std::function<void()> act;
        int size, hard, max;
    };
    // Each row starts from the state the previous one left. The size is cut to 500, then to 120 by
    // the lower limit, and stays 120 when the limit rises. setDefaults brings back size and
    // hardness but leaves the limit at 1000.
    const Case cases[] = {
        {"defaults", [] {}, 10, 50, 500},
        {"size 0 gives 1", [&] { tool.setPenSize(0); }, 1, 50, 500},
        {"size 1 stays 1", [&] { tool.setPenSize(1); }, 1, 50, 500},
        {"size above the limit gives the limit", [&] { tool.setPenSize(900); }, 500, 50, 500},
        {"a lower limit lowers the size", [&] { tool.setMaxSize(120); }, 120, 50, 120},
        {"a higher limit keeps it", [&] { tool.setMaxSize(1000); }, 120, 50, 1000},
        {"hardness -5 gives 0", [&] { tool.setPenHard(-5); }, 120, 0, 1000},
        {"hardness 140 gives 100", [&] { tool.setPenHard(140); }, 120, 100, 1000},
        {"both in one step", [&] { tool.SetPenParams(2000, 33); }, 1000, 33, 1000},
        {"defaults again", [&] { tool.setDefaults(); }, 10, 50, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(tool.PenSize(), c.size);
        EXPECT_EQ(tool.PenHard(), c.hard);
        EXPECT_EQ(tool.MaxSize(), c.max);
        // The sizes are set through the tool and not the widget, so this shows that the row
        // follows the tool, clamping included.
        EXPECT_EQ(sizeRow->value(), c.size) << "the row shows the size";
    }
    // The size row is linear up to a limit of 200 and a power scale above
    // 100 once the limit exceeds 200.
    int min = 0, max = 0, limit = 0;
    tool.setMaxSize(200);
    sizeRow->range(min, max, limit);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 200);
    // On a linear scale the 100 values from 50 to 150 take exactly 100 times the slider length of
    // the step from 1 to 2.
    EXPECT_EQ(sizeRow->valueToSlider(150) - sizeRow->valueToSlider(50), 100 * (sizeRow->valueToSlider(2) -
                                                                                sizeRow->valueToSlider(1)));
    // (The row itself keeps a limit that leaves too short a power part
    // linear, so the eraser's 1000 shows the scale.)
    tool.setMaxSize(1000);
    sizeRow->range(min, max, limit);
    EXPECT_EQ(limit, 100);
    // Both spans cover 51 values, 250 to 301 and 49 to 100, so a shorter slider length for the
    // upper one means a coarser scale there.
    EXPECT_LT(sizeRow->valueToSlider(301) - sizeRow->valueToSlider(250),
              sizeRow->valueToSlider(100) - sizeRow->valueToSlider(49)) << "compressed above 100";
}

TEST_F(FilterTools, ParameterMapsAndHardnessRow)
{
    RecordingTool tool;
    ToolParameters map;
    tool.getToolParameters(map);
    // The hardness row is hidden on a new tool, so brushHard is missing from the map.
    EXPECT_EQ(map.keys(), (QStringList{QStringLiteral("maxSize"), QStringLiteral("penSize")}));
    // Values from the settings store: text and nonsense are ignored or
    // clamped the way the widgets would.
    tool.setToolParameters({{QStringLiteral("maxSize"), -4}, {QStringLiteral("penSize"), QStringLiteral("big")},
                            {QStringLiteral("brushHard"), 7}});
    // The limit of -4 is clamped to 1. That leaves 1 as the only possible size, whatever becomes
    // of the text given for penSize.
    EXPECT_EQ(tool.MaxSize(), 1);
    EXPECT_EQ(tool.PenSize(), 1);
    EXPECT_EQ(tool.PenHard(), 50) << "hardness only travels while shown";

    QWidget* panel = tool.CreateParamsUI();
    auto* layout = panel->layout();
    const int rows = layout->count();
    // The panel already exists, so the row has to be added to the live layout and not just at the
    // next build.
    tool.SetHardnessVisible(true);
    EXPECT_EQ(layout->count(), rows + 1);
    auto* hardRow = panel->findChild<IlvexParam*>();
    ASSERT_NE(hardRow, nullptr);
    EXPECT_EQ(layout->indexOf(hardRow), 1);
    tool.setToolParameters({{QStringLiteral("maxSize"), 300}, {QStringLiteral("penSize"), 250},
                            {QStringLiteral("brushHard"), 70}});
    // The limit was still 1 before this map, so the size of 250 checked below survives only if
    // maxSize is applied before penSize.
    EXPECT_EQ(tool.PenHard(), 70);
    EXPECT_EQ(hardRow->value(), 70);
    tool.getToolParameters(map);
    EXPECT_EQ(map.value(QStringLiteral("brushHard")).toInt(), 70);
    EXPECT_EQ(map.value(QStringLiteral("penSize")).toInt(), 250);
    tool.SetHardnessVisible(false);
    EXPECT_EQ(layout->count(), rows);
    // Hiding takes the row out of the layout altogether; indexOf answers -1 for a widget the
    // layout does not hold.
    EXPECT_LT(layout->indexOf(hardRow), 0);
}

TEST_F(FilterTools, OutlineAtZoomOneTable)
{
    MaskWindow w(ISize(300, 200), ISize(300, 200));
    RecordingTool tool;
    w.shown.window.SetTool(&tool);
    // The radii in the table are half the brush size in image pixels, which match view units only
    // at zoom 1.
    ASSERT_DOUBLE_EQ(w.shown.window.GetZoom(), 1.0);
    struct Case {
        int size;
        bool hardness;
        bool cross, inner, outer;
        double innerRadius, outerRadius;
    };
    // Without hardness the circle appears from size 6 and the cross joins it at 33. With hardness
    // 50 the inner radius is half the outer one: size 40 gives 20 and 10. At size 10 it would be
    // 2.5, and the inner circle is left out.
    const Case cases[] = {
        {5, false, true, false, false, 0, 0},    {6, false, false, false, true, 0, 3},
        {32, false, false, false, true, 0, 16},  {33, false, true, false, true, 0, 16.5},
        {40, true, false, true, true, 10, 20},   {80, true, true, true, true, 20, 40},
        {10, true, true, false, true, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        tool.SetHardnessVisible(c.hardness);
        tool.SetPenParams(c.size, 50);
        GPU::Decoration& o = tool.Outline();
        // Shape 1 is the cross, 2 the inner circle and 3 the outer one. Radii are compared just
        // for visible circles.
        EXPECT_EQ(o.FindShape(0, 1)->IsVisible(), c.cross);
        EXPECT_EQ(o.FindShape(0, 2)->IsVisible(), c.inner);
        EXPECT_EQ(o.FindShape(0, 3)->IsVisible(), c.outer);
        if (c.inner) {
            EXPECT_DOUBLE_EQ(o.FindShape(0, 2)->GetBounds().width() / 2, c.innerRadius);
        }
        if (c.outer) {
            EXPECT_DOUBLE_EQ(o.FindShape(0, 3)->GetBounds().width() / 2, c.outerRadius);
        }
    }
    w.shown.window.SetTool(nullptr);
}

// Shorthand for a left-button drag. Moves carry the held button, as real drag events do.
struct Drag {
    MaskWindow& w;
    void press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { w.shown.Press(p, Qt::LeftButton, m); }
    void move(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { w.shown.Move(p, Qt::LeftButton, m); }
    void release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { w.shown.Release(p, Qt::LeftButton, m); }
};

TEST_F(FilterTools, PointerToNodes)
{
    MaskWindow w(ISize(400, 300), ISize(400, 300));
    RecordingTool tool;
    tool.toolType = 2;
    w.shown.window.SetTool(&tool);
    Drag d{w};
    const QPoint p0 = w.At(100.5, 100.5);

    // 5 pixels from the last node make none, 6 make one.
    d.press(p0);
    // An offset of (3, 4) is exactly 5 pixels long, the longest move that still makes no node.
    d.move(p0 + QPoint(3, 4));
    EXPECT_EQ(tool.queued.size(), 1u);
    d.move(p0 + QPoint(6, 0));
    ASSERT_EQ(tool.queued.size(), 2u);
    EXPECT_EQ(tool.queued[1].kind, ThreadTool::NodeMove);
    d.move(p0 + QPoint(9, 4)) /* 5 from the last node */;
    EXPECT_EQ(tool.queued.size(), 2u);
    // The release is 5 pixels from the last node too, yet it queues its finish node: the distance
    // rule is for moves.
    d.release(p0 + QPoint(9, 4));
    // The queue is complete by now, but the event log is not until the work thread has drained it.
    ASSERT_TRUE(ToolTest::WaitIdle(tool));
    ASSERT_EQ(tool.queued.size(), 3u);
    EXPECT_EQ(tool.queued[0].kind, ThreadTool::NodeStart);
    EXPECT_EQ(tool.queued[2].kind, ThreadTool::NodeFinish);
    for (const auto& n : tool.queued)
        EXPECT_EQ(n.toolType, 2);
    {
        // Batches may split anywhere; the stroke still opens once, paints
        // the stamp and both segments, and ends published and closed.
        const std::string t = trace(tool.Events());
        EXPECT_EQ(t.front(), 'B') << t;
        EXPECT_EQ(std::count(t.begin(), t.end(), 'o'), 1) << t;
        EXPECT_EQ(std::count(t.begin(), t.end(), 'p'), 2) << t;
        EXPECT_EQ(t.substr(t.size() - 4), "paUE") << t;
    }
    EXPECT_FALSE(tool.IsStrokeOpen());

    // The first counted move fixes the axis; Shift pressed later snaps the
    // current point to it at once, released returns it to the pointer.
    tool.Clear();
    // Expected positions go through the same window-to-image mapping as the events, because p0 is
    // already rounded to whole window pixels.
    const DPoint start = w.ImageAt(p0);
    d.press(p0);
    d.move(p0 + QPoint(20, 8)); // horizontal
    d.move(p0 + QPoint(40, 30));
    // The key event itself queues a node at the last pointer position, with y put back to the
    // start of the stroke; no mouse move is needed.
    w.shown.Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    d.move(p0 + QPoint(60, 45), Qt::ShiftModifier);
    w.shown.Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    // The Shift key is already up, but the mouse event still carries the modifier, and the finish
    // node follows the event and is snapped.
    d.release(p0 + QPoint(70, 50), Qt::ShiftModifier);
    // One press, three moves, two key events and one release.
    ASSERT_EQ(tool.queued.size(), 7u);
    const DPoint at40 = w.ImageAt(p0 + QPoint(40, 30));
    const DPoint at60 = w.ImageAt(p0 + QPoint(60, 45));
    const DPoint at70 = w.ImageAt(p0 + QPoint(70, 50));
    struct Expect {
        int kind;
        double x, y;
    };
    const Expect expect[] = {
        {ThreadTool::NodeStart, start.x, start.y},  {ThreadTool::NodeMove, w.ImageAt(p0 + QPoint(20, 8)).x,
                                                     w.ImageAt(p0 + QPoint(20, 8)).y},
        {ThreadTool::NodeMove, at40.x, at40.y},     {ThreadTool::NodeMove, at40.x, start.y},
        {ThreadTool::NodeMove, at60.x, start.y},    {ThreadTool::NodeMove, at60.x, at60.y},
        {ThreadTool::NodeFinish, at70.x, start.y},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tool.queued[i].kind, expect[i].kind);
        EXPECT_DOUBLE_EQ(tool.queued[i].x, expect[i].x);
        EXPECT_DOUBLE_EQ(tool.queued[i].y, expect[i].y);
    }
    // Without this wait, late events of this stroke could land in the log after Clear and be taken
    // for the next one.
    ASSERT_TRUE(ToolTest::WaitIdle(tool));

    // A vertical first move locks x.
    tool.Clear();
    d.press(p0);
    // 9 down against 2 across makes the axis vertical, so the Shift move that follows keeps the x
    // of the start.
    d.move(p0 + QPoint(2, 9));
    d.move(p0 + QPoint(30, 40), Qt::ShiftModifier);
    d.release(p0 + QPoint(30, 40));
    ASSERT_EQ(tool.queued.size(), 4u);
    EXPECT_DOUBLE_EQ(tool.queued[2].x, start.x);
    EXPECT_DOUBLE_EQ(tool.queued[3].x, w.ImageAt(p0 + QPoint(30, 40)).x) << "released without Shift";
    ASSERT_TRUE(ToolTest::WaitIdle(tool));

    // Shift+click continues from where the last stroke ended.
    tool.Clear();
    // The last release came without Shift, so the stroke ended at the pointer itself and not at
    // the snapped x.
    const DPoint end = w.ImageAt(p0 + QPoint(30, 40));
    const QPoint p1 = w.At(200.5, 150.5);
    d.press(p1, Qt::ShiftModifier);
    d.release(p1, Qt::ShiftModifier);
    ASSERT_TRUE(ToolTest::WaitIdle(tool));
    // Start at the old end, a move to the clicked point, then the finish from the release. The
    // move is what draws the connecting line.
    ASSERT_EQ(tool.queued.size(), 3u);
    EXPECT_EQ(tool.queued[0].kind, ThreadTool::NodeStart);
    EXPECT_DOUBLE_EQ(tool.queued[0].x, end.x);
    EXPECT_DOUBLE_EQ(tool.queued[0].y, end.y);
    EXPECT_EQ(tool.queued[1].kind, ThreadTool::NodeMove);
    EXPECT_DOUBLE_EQ(tool.queued[1].x, w.ImageAt(p1).x);
    const auto events = tool.Events();
    const auto pair = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.what == 'p'; });
    ASSERT_NE(pair, events.end());
    EXPECT_DOUBLE_EQ(pair->previous.x, end.x) << "the segment starts at the previous end";
    EXPECT_DOUBLE_EQ(pair->previous.y, end.y);
    w.shown.window.SetTool(nullptr);
}

TEST_F(FilterTools, ShiftClickWithoutEarlierStrokeStartsANewOne)
{
    MaskWindow w(ISize(200, 200), ISize(200, 200));
    RecordingTool tool;
    w.shown.window.SetTool(&tool);
    const QPoint p = w.At(50, 60);
    w.shown.Press(p, Qt::LeftButton, Qt::ShiftModifier);
    w.shown.Release(p, Qt::LeftButton, Qt::ShiftModifier);
    // With no earlier end point there is nothing to connect to: just a start at the click and a
    // finish, with no move between them.
    ASSERT_EQ(tool.queued.size(), 2u);
    EXPECT_EQ(tool.queued[0].kind, ThreadTool::NodeStart);
    EXPECT_DOUBLE_EQ(tool.queued[0].x, w.ImageAt(p).x);
    ASSERT_TRUE(ToolTest::WaitIdle(tool));
    w.shown.window.SetTool(nullptr);
}

TEST_F(FilterTools, InputWithoutImageIsLeftAlone)
{
    // This window is shown without an image being given to it, so the drag has nothing to paint
    // on.
    DataView::WindowTest::ShownWindow shown(ISize(200, 150));
    RecordingTool tool;
    shown.window.SetTool(&tool);
    shown.Press(QPoint(50, 50));
    shown.Move(QPoint(80, 80), Qt::LeftButton);
    shown.Release(QPoint(80, 80));
    EXPECT_TRUE(tool.queued.empty());
    EXPECT_FALSE(tool.IsDrawing());
    shown.window.SetTool(nullptr);
}

TEST_F(FilterTools, PopupOpensAndEscapeRestores)
{
    MaskWindow w(ISize(300, 200), ISize(300, 200));
    RecordingTool tool;
    tool.SetHardnessVisible(true);
    w.shown.window.SetTool(&tool);
    tool.SetPenParams(20, 40);
    struct Case {
        const char* what;
        std::function<void()> open;
        bool accept;
        int size, hard;
    };
    const QPoint inside = w.At(100, 100);
    // The values carry over between rows. The second row keeps the edited 33 and 77, so those are
    // what the third row opens with and what its Escape must bring back.
    const Case cases[] = {
        {"right press, then Escape", [&] { w.shown.Press(inside, Qt::RightButton); }, false, 20, 40},
        {"Menu key, then a click elsewhere keeps the values",
         [&] {
             // A key event has no position of its own, so the cursor is first placed over the
             // image.
             QCursor::setPos(w.shown.Global(inside.x(), inside.y()));
             w.shown.Key(QEvent::KeyPress, Qt::Key_Menu);
         },
         true, 33, 77},
        {"Shift+F10, then Escape",
         [&] {
             QCursor::setPos(w.shown.Global(inside.x(), inside.y()));
             w.shown.Key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
         },
         false, 33, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        // The popup pointer may still be null before the first opening, so it is tested before its
        // visibility.
        ASSERT_TRUE(ToolTest::WaitFor([&] { return tool.Popup() && tool.Popup()->isVisible(); }, 3000));
        QWidget* popup = tool.Popup();
        EXPECT_EQ(popup->parentWidget(), &w.shown.window);
        EXPECT_GE(popup->width(), 200);
        auto* sizeRow = popup->findChild<PowerParam*>();
        ASSERT_NE(sizeRow, nullptr);
        EXPECT_EQ(sizeRow->value(), tool.PenSize());
        // The user edits the rows.
        tool.setPenSize(33);
        tool.setPenHard(77);
        if (c.accept) {
            // Hiding the popup stands in for the click elsewhere: closing by any way but Escape
            // keeps the edited values.
            popup->hide();
        } else {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(popup, &esc);
        }
        ToolTest::WaitFor([&] { return !popup->isVisible(); }, 2000);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(tool.PenSize(), c.size);
        EXPECT_EQ(tool.PenHard(), c.hard);
    }
    // A right press with a modifier, or outside the image, opens nothing.
    tool.Popup()->hide();
    w.shown.Press(inside, Qt::RightButton, Qt::ControlModifier);
    w.shown.Press(w.At(-20, 50), Qt::RightButton);
    // Waits a while before checking, since a popup that opened late would otherwise go unnoticed.
    DataView::WindowTest::Settle(50);
    EXPECT_FALSE(tool.Popup()->isVisible());
    w.shown.window.SetTool(nullptr);
}

TEST_F(FilterTools, PopupPlacementStaysOnScreen)
{
    const QRect screen(0, 0, 1000, 800);
    // The popup goes 2 pixels up and left of the pointer, so (100, 100) gives (98, 98).
    EXPECT_EQ(ThreadTool::PopupPosition(QPoint(100, 100), QSize(200, 150), screen), QPoint(98, 98));
    // Near the far edges it is held 2 pixels inside the screen: 1000 - 200 - 2 = 798 and 800 - 150
    // - 2 = 648.
    EXPECT_EQ(ThreadTool::PopupPosition(QPoint(900, 700), QSize(200, 150), screen), QPoint(798, 648));
    // One pixel past the limit: 801 - 2 = 799 and 651 - 2 = 649 are each pulled back by one.
    EXPECT_EQ(ThreadTool::PopupPosition(QPoint(801, 651), QSize(200, 150), screen), QPoint(798, 648));
}

TEST_F(FilterTools, DetachWaitsForQueuedNodesAndFinishesADrag)
{
    MaskWindow w(ISize(400, 300), ISize(400, 300));
    RecordingTool tool;
    w.shown.window.SetTool(&tool);
    Drag d{w};
    const QPoint p0 = w.At(50, 50);
    d.press(p0);
    // Each step is (8, 3), about 8.5 pixels and so over the 5 pixel threshold, which makes every
    // move a node.
    for (int i = 1; i <= 20; ++i)
        d.move(p0 + QPoint(8 * i, 3 * i));
    // Still pressed: leaving the tool finishes the stroke.
    w.shown.window.SetTool(nullptr);
    // Read without WaitIdle on purpose: detaching has to do the waiting.
    const auto events = tool.Events();
    const std::string t = trace(events);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), 'B');
    EXPECT_EQ(t.substr(t.size() - 2), "UE") << t;
    // A start, 20 moves and a finish are 22 nodes, joined by 21 segments.
    EXPECT_EQ(std::count(t.begin(), t.end(), 'p'), 21) << "every move and the finish painted before Detach returned";
    EXPECT_FALSE(tool.IsStrokeOpen());
    EXPECT_FALSE(tool.IsDrawing());
    EXPECT_FALSE(tool.IsBusy());
}

TEST_F(FilterTools, DisablingMidBatchCancelsTheStroke)
{
    MaskWindow w(ISize(400, 300), ISize(400, 300));
    RecordingTool tool;
    w.shown.window.SetTool(&tool);
    // Atomic because the callback uses both flags on the work thread while the test uses them on
    // the GUI thread.
    std::atomic<bool> inPair{false};
    std::atomic<bool> go{false};
    // Holds the work thread inside the first segment until go is set; later segments pass straight
    // through.
    tool.onPair = [&](int index) {
        if (index != 0)
            return;
        inPair = true;
        while (!go)
            QThread::usleep(100);
    };
    Drag d{w};
    const QPoint p0 = w.At(50, 50);
    d.press(p0);
    d.move(p0 + QPoint(10, 0));
    // The next moves must not be sent before the thread is inside the first segment, or they could
    // join the batch being painted.
    ASSERT_TRUE(ToolTest::WaitFor([&] { return inPair.load(); }, 5000));
    // More nodes wait for the next batch; the thread is disabled while it
    // paints the first segment and is let go from inside the wait.
    d.move(p0 + QPoint(20, 0));
    d.move(p0 + QPoint(30, 0));
    // The timer fires only when events are processed, so SetEnabled has to keep the event loop
    // running while it waits. If it simply blocked, go would stay false and the two threads would
    // wait for each other for ever.
    QTimer::singleShot(0, [&] { go = true; });
    tool.SetEnabled(false);
    // Whether the start node had a batch of its own or not, the segment
    // being painted is the last thing done: the rest is dropped and the
    // stroke cancelled.
    const std::string t = trace(tool.Events());
    EXPECT_EQ(std::count(t.begin(), t.end(), 'p'), 1) << t;
    // On a shorter string the unsigned size() - 2 would wrap round and substr would throw.
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t.substr(t.size() - 2), "pC") << t;
    EXPECT_FALSE(tool.IsStrokeOpen());
    d.release(p0 + QPoint(30, 0));
    // The callback refers to the two flags, which are destroyed before the tool, so it is dropped
    // while they still exist.
    tool.onPair = nullptr;
    w.shown.window.SetTool(nullptr);
}

} // namespace
