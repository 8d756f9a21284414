// The quick-selection brush through its work thread and the workspace, on a
// picture of four flat quadrants: Replace, Add and Subtract flood the
// quadrant under the brush into the active selection, Add never lowers and
// Subtract never raises a value, a subtraction without a selection starts a
// new one, one history step per stroke and none for a stroke that changes
// nothing, an offset selection keeps its content, and the window's Lab copy
// of the picture stays as it was.

#include "ToolHarness.h"

#include "filter/tools/SmartTool.h"
#include "filter/ui/PluginUI.h"

#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"

#include "gui/IlvexParam.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

using namespace Ilvex;
using ToolTest::MaskWindow;

namespace {

const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

class SmartTools : public ::testing::Test {
protected:
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("filter_smarttool_test"); }
};

constexpr int W = 160;
constexpr int H = 120;

// 0 top left, 1 top right, 2 bottom left, 3 bottom right.
int quadrant(int x, int y) { return (x >= W / 2 ? 1 : 0) + (y >= H / 2 ? 2 : 0); }

// Four flat quadrants in 8-bit Lab, far apart at any tolerance up to 25.
DataStorage::PixelPlane QuadrantsLab()
{
    DataStorage::PixelPlane p(channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B),
                              DataStorage::ChannelType_UInt8, ISize(W, H));
    const std::uint8_t lab[4][3] = {{50, 128, 128}, {200, 128, 128}, {120, 40, 128}, {120, 128, 220}};
    const ChannelId ids[3] = {ChannelId_L, ChannelId_A, ChannelId_B};
    for (int c = 0; c < 3; ++c) {
        std::vector<std::uint8_t> v(std::size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                v[std::size_t(y) * W + std::size_t(x)] = lab[quadrant(x, y)][c];
        DataStorage::setData(*p.channelForWrite(ids[c]), IRect(0, 0, W, H), v.data(), W);
    }
    return p;
}

struct Fixture {
    MaskWindow w;
    SmartTool tool;

    Fixture() : w(ISize(W, H), ISize(300, 200))
    {
        w.data.sourceLab = QuadrantsLab();
        tool.SetDataUtils(&w.data);
        PluginUI::RegisterModeTexts(tool);
        tool.toolType = ModeQuickSelection;
        tool.setMaxSize(200);
        tool.setPenSize(10);
        w.shown.window.SetTool(&tool);
    }
    ~Fixture() { w.shown.window.SetTool(nullptr); }

    void Drag(double x0, double y0, double x1, double y1)
    {
        w.shown.Press(w.At(x0, y0));
        for (int i = 1; i <= 6; ++i)
            w.shown.Move(w.At(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6), Qt::LeftButton);
        w.shown.Release(w.At(x1, y1));
        ASSERT_TRUE(ToolTest::WaitIdle(tool));
    }
    // The active selection in document pixels (0 where it has none).
    std::vector<std::uint8_t> Selection() const { return ToolTest::SelectionPixels(w.ws, ISize(W, H)); }
    std::string LastStep() const
    {
        const auto e = w.ws.GetHistory().CurrentEntry();
        return (e.name + QLatin1Char('|') + e.icon).toStdString();
    }
};

// Which quadrants are selected inside (away from their 1-pixel edges): a
// bit per quadrant; -1 when an interior is neither fully in nor fully out.
int selectedQuadrants(const std::vector<std::uint8_t>& sel)
{
    int in[4] = {0, 0, 0, 0}, out[4] = {0, 0, 0, 0};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int qx = x % (W / 2), qy = y % (H / 2);
            if (qx < 2 || qy < 2 || qx >= W / 2 - 2 || qy >= H / 2 - 2)
                continue;
            const std::uint8_t v = sel[std::size_t(y) * W + std::size_t(x)];
            (v == 255 ? in : out)[quadrant(x, y)] += v == 255 || v == 0;
        }
    int bits = 0;
    for (int q = 0; q < 4; ++q) {
        if (in[q] && out[q])
            return -1;
        bits |= in[q] ? 1 << q : 0;
    }
    return bits;
}

TEST_F(SmartTools, ReplaceAddSubtractByQuadrant)
{
    Fixture f;
    const auto sourceLab = ToolTest::Bytes(*f.w.data.sourceLab.channel(ChannelId_L));
    const int before = f.w.Entries();
    f.Drag(20.5, 20.5, 40.5, 30.5); // top left
    EXPECT_EQ(f.w.Entries(), before + 1);
    EXPECT_EQ(f.LastStep(), "Quick Selection{TC}PluginUIClass|tools/smart_brush");
    EXPECT_EQ(selectedQuadrants(f.Selection()), 0b0001);
    EXPECT_EQ(f.tool.Mode(), SmartTool::ModeAdd) << "after a new selection the next stroke adds";

    auto previous = f.Selection();
    f.Drag(120.5, 20.5, 140.5, 30.5); // top right, adding
    EXPECT_EQ(selectedQuadrants(f.Selection()), 0b0011);
    const auto added = f.Selection();
    for (std::size_t i = 0; i < added.size(); ++i)
        ASSERT_GE(added[i], previous[i]) << "Add never lowers";

    f.tool.setMode(SmartTool::ModeSubtract);
    f.Drag(20.5, 20.5, 40.5, 30.5);
    EXPECT_EQ(selectedQuadrants(f.Selection()), 0b0010);
    const auto subtracted = f.Selection();
    for (std::size_t i = 0; i < subtracted.size(); ++i)
        ASSERT_LE(subtracted[i], added[i]) << "Subtract never raises";
    EXPECT_EQ(f.w.Entries(), before + 3);

    // A stroke that changes nothing: adding where all is selected already.
    f.tool.setMode(SmartTool::ModeAdd);
    f.Drag(120.5, 20.5, 140.5, 30.5);
    EXPECT_EQ(f.w.Entries(), before + 3);
    EXPECT_FALSE(f.w.ws.IsTransactionOpen());

    // Replace clears what the stroke does not reach.
    f.tool.setMode(SmartTool::ModeReplace);
    f.Drag(20.5, 100.5, 40.5, 100.5); // bottom left
    EXPECT_EQ(selectedQuadrants(f.Selection()), 0b0100);

    // The window's own Lab copy, which the mask computation reads, is left
    // alone.
    EXPECT_EQ(ToolTest::Bytes(*f.w.data.sourceLab.channel(ChannelId_L)), sourceLab);

    // Undo goes back stroke by stroke.
    f.w.ws.Undo();
    EXPECT_EQ(selectedQuadrants(f.Selection()), 0b0010);
}

TEST_F(SmartTools, SubtractWithoutSelectionStartsANewOne)
{
    Fixture f;
    f.tool.setMode(SmartTool::ModeSubtract);
    f.Drag(120.5, 100.5, 140.5, 100.5);
    EXPECT_EQ(selectedQuadrants(f.Selection()), 0b1000);
    EXPECT_EQ(f.tool.Mode(), SmartTool::ModeAdd) << "drawn as Replace, then Add";
}

TEST_F(SmartTools, ToleranceZeroPaintsDiscs)
{
    Fixture f;
    f.tool.setLambda(0);
    f.tool.setPenSize(20);
    f.Drag(40.5, 60.5, 120.5, 60.5);
    const auto sel = f.Selection();
    EXPECT_EQ(sel[std::size_t(60) * W + 80], 255) << "across the quadrants: no flood";
    EXPECT_EQ(sel[std::size_t(60) * W + 40], 255);
    EXPECT_EQ(sel[std::size_t(80) * W + 80], 0) << "beyond the radius";
    EXPECT_EQ(sel[std::size_t(30) * W + 20], 0);
}

TEST_F(SmartTools, AnOffsetSelectionKeepsItsContent)
{
    Fixture f;
    // A selection of the top-right quadrant's upper half, placed at (10, -4):
    // document (x, y) is channel (x - 10, y + 4).
    f.w.ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
    Document::Selection::ptr_t sel(new Document::Selection);
    DataStorage::DataChannel::shared_ptr_t ch(new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
    const std::uint8_t full = 255;
    DataStorage::fillRect(*ch, IRect(100, 4, 140, 34), &full);
    sel->SetChannel(ch);
    sel->SetPosition(IPoint(10, -4));
    f.w.ws.AddSelection(sel, true);
    f.w.ws.CommitTransaction();
    const auto before = f.Selection();
    ASSERT_EQ(before[std::size_t(10) * W + 120], 255);
    f.tool.setMode(SmartTool::ModeAdd);
    f.Drag(20.5, 100.5, 40.5, 100.5);
    const auto after = f.Selection();
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_GE(after[i], before[i]) << "the old content stays where it was";
    EXPECT_EQ(after[std::size_t(10) * W + 120], 255);
    EXPECT_EQ(after[std::size_t(100) * W + 30], 255) << "and the stroke's quadrant joins it";
}

TEST_F(SmartTools, ParametersModesAndPopup)
{
    Fixture f;
    struct Case {
        ToolParameters map;
        int mode, lambda;
    };
    const Case cases[] = {
        {{{QStringLiteral("mode"), 2}, {QStringLiteral("lambda"), 40}}, 2, 40},
        {{{QStringLiteral("mode"), 9}, {QStringLiteral("lambda"), -1}}, 2, 0},
        {{{QStringLiteral("lambda"), 300}}, 2, 100},
        {{}, 2, 100},
    };
    for (const Case& c : cases) {
        f.tool.setToolParameters(c.map);
        EXPECT_EQ(f.tool.Mode(), c.mode);
        EXPECT_EQ(f.tool.Lambda(), c.lambda);
    }
    ToolParameters map;
    f.tool.getToolParameters(map);
    EXPECT_EQ(map.value(QStringLiteral("mode")).toInt(), 2);
    EXPECT_EQ(map.value(QStringLiteral("lambda")).toInt(), 100);
    EXPECT_FALSE(map.contains(QStringLiteral("brushHard")));
    f.tool.setDefaults();
    EXPECT_EQ(f.tool.Mode(), 0);
    EXPECT_EQ(f.tool.Lambda(), 25);

    // The panel: mode buttons first, tolerance just above Set Defaults.
    QWidget* panel = f.tool.CreateParamsUI();
    const QList<QToolButton*> buttons = panel->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 3);
    buttons[1]->click();
    EXPECT_EQ(f.tool.Mode(), 1);
    EXPECT_TRUE(buttons[1]->isChecked());
    f.tool.setMode(2);
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());

    // Escape in the popup restores tolerance and mode.
    f.w.shown.Press(f.w.At(80, 60), Qt::RightButton);
    ASSERT_TRUE(ToolTest::WaitFor([&] { return f.tool.Popup() && f.tool.Popup()->isVisible(); }, 3000));
    f.tool.setLambda(70);
    f.tool.setMode(0);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.tool.Popup(), &esc);
    ToolTest::WaitFor([&] { return !f.tool.Popup()->isVisible(); }, 2000);
    EXPECT_EQ(f.tool.Lambda(), 25);
    EXPECT_EQ(f.tool.Mode(), 2);
}

TEST_F(SmartTools, DetachingFreesTheWorkingData)
{
    Fixture f;
    f.Drag(20.5, 20.5, 40.5, 30.5);
    EXPECT_TRUE(f.tool.HoldsWorkingImages());
    f.w.shown.window.SetTool(nullptr);
    EXPECT_FALSE(f.tool.HoldsWorkingImages());
}

} // namespace

namespace {

// The work thread floods while the GUI thread goes on changing tolerance
// and mode (run under ThreadSanitizer too): the strokes still end committed
// and closed.
TEST_F(SmartTools, StrokesWhileTheParametersChange)
{
    Fixture f;
    for (int s = 0; s < 4; ++s) {
        f.w.shown.Press(f.w.At(20.5 + 30 * s, 20.5));
        for (int i = 1; i <= 12; ++i) {
            f.w.shown.Move(f.w.At(20.5 + 30 * s + 2 * i, 20.5 + 7 * i), Qt::LeftButton);
            f.tool.setLambda((i * 13) % 60);
            f.tool.setMode(i % 3);
        }
        f.w.shown.Release(f.w.At(20.5 + 30 * s + 24, 104.5));
    }
    ASSERT_TRUE(ToolTest::WaitIdle(f.tool, 60000));
    EXPECT_FALSE(f.w.ws.IsTransactionOpen());
    EXPECT_FALSE(f.tool.IsStrokeOpen());
}

} // namespace
