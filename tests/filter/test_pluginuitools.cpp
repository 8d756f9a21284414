// The main window's tools through its tool tables: each slot hands its tool
// the window's data, its mode and its own parameter map; leaving a slot
// keeps what the user changed, Set Defaults restores the slot's built-in
// values, painting reports to the window, the brush shows the rows of its
// mode, and the shape tool of the current slot hears the workspace's
// selection changes. The window is the real one, over an in-memory host,
// shown offscreen.

#include "filter/mask/DataUtils.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/StrokeTool.h"
#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/SpinBoxDelegate.h"
#include "filter/ui/PluginUIForm.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/objects/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "dataview/window/ImageWindow.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBox.h"

#include "WindowHarness.h"
#include "../dataview/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <cmath>
#include <vector>

using namespace Ilvex;
namespace WT = Ilvex::DataView::WindowTest;

namespace {

const bool prepared = (WT::PrepareEnvironment(), true);

constexpr int W = 200;
constexpr int H = 150;

class WindowTools : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { WT::EnsureApplication("filter_pluginuitools_test"); }
};

// The window shown, its image at zoom 1 about the centre.
struct Shown {
    WindowHarness::Window w{WindowHarness::rgbaPicture(ISize(W, H))};
    PluginUI& ui = *w.ui;
    DataView::ImageWindow& view = *w.form().mainView;

    Shown()
    {
        ui.resize(1000, 700);
        w.showReady();
        view.SetImagePivotZoom(DPoint(W / 2.0, H / 2.0), 1.0, true);
        WT::Settle();
    }
    ~Shown() { view.SetTool(nullptr); }

    QPoint At(double x, double y) const
    {
        const DPoint v = view.ImageToViewport(DPoint(x, y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    void Click(QPoint p)
    {
        WT::SendMouse(view.GetGPUWidget(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        WT::SendMouse(view.GetGPUWidget(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    std::uint8_t StrokeAt(int x, int y) const
    {
        std::uint8_t v = 0;
        DataStorage::getData(*ui.dataUtils().strokesPyramid.channel(ChannelId_Indexed), IRect(x, y, x + 1, y + 1),
                             &v, 1);
        return v;
    }
};

bool waitIdle(ThreadTool& tool)
{
    return QTest::qWaitFor([&tool] { return !tool.IsBusy(); }, 10000);
}

ToolParameters map(std::initializer_list<std::pair<const char*, int>> v)
{
    ToolParameters m;
    for (auto& [k, x] : v)
        m.insert(QLatin1String(k), x);
    return m;
}

TEST_F(WindowTools, PencilSlotsSwitchParameters)
{
    Shown s;
    PluginUI& ui = s.ui;
    StrokeTool* tool = ui.strokeTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetDataUtils(), &ui.dataUtils());

    // Start values of the slots.
    EXPECT_EQ(ui.parameters(1), map({{"maxSize", 100}, {"penSize", 10}}));
    EXPECT_EQ(ui.parameters(3), map({{"maxSize", 100}, {"penSize", 10}}));
    EXPECT_EQ(ui.parameters(4), map({{"maxSize", 1000}, {"penSize", 100}, {"delMode", 0}}));
    EXPECT_EQ(ui.parameters(5), map({{"maxSize", 200}, {"penSize", 50}, {"mode", 0}, {"lambda", 25}}));

    // Entering a slot: the window's tool, the mode, the map, the panel in
    // the tool-parameter box.
    ASSERT_TRUE(ui.selectTool(1));
    EXPECT_EQ(s.view.GetTool(), tool);
    EXPECT_EQ(tool->toolType, 1);
    EXPECT_EQ(tool->MaxSize(), 100);
    ASSERT_NE(tool->Panel(), nullptr);
    EXPECT_TRUE(ui.form().boxToolParams->isAncestorOf(tool->Panel()));
    EXPECT_EQ(tool->Panel()->height(), tool->Panel()->sizeHint().height());
    tool->setPenSize(37);

    // Leaving it keeps its map; the eraser gets its own.
    ASSERT_TRUE(ui.selectTool(4));
    EXPECT_EQ(ui.parameters(1), map({{"maxSize", 100}, {"penSize", 37}}));
    EXPECT_EQ(tool->toolType, 4);
    EXPECT_EQ(tool->PenSize(), 100);
    EXPECT_EQ(tool->MaxSize(), 1000);
    tool->SetEraseMode(2);
    ASSERT_TRUE(ui.selectTool(1));
    EXPECT_EQ(ui.parameters(4), map({{"maxSize", 1000}, {"penSize", 100}, {"delMode", 2}}));
    EXPECT_EQ(tool->PenSize(), 37);

    // Painting reports to the window; Set Defaults resets the slot.
    QSignalSpy drawn(&ui, &PluginUI::strokesDrawn);
    s.Click(s.At(50.5, 50.5));
    ASSERT_TRUE(waitIdle(*tool));
    EXPECT_EQ(drawn.count(), 1);
    EXPECT_EQ(s.StrokeAt(50, 50), StrokeDrop);
    tool->setDefaults();
    EXPECT_EQ(tool->MaxSize(), 100);
    EXPECT_EQ(tool->PenSize(), 10);
    EXPECT_EQ(ui.parameters(1), map({{"maxSize", 100}, {"penSize", 10}}));

    // A mode no slot has leaves no tool on the window.
    EXPECT_FALSE(ui.selectTool(0));
    EXPECT_EQ(s.view.GetTool(), nullptr);
    EXPECT_TRUE(ui.selectTool(2));
    EXPECT_EQ(s.view.GetTool(), tool);
}

TEST_F(WindowTools, BrushPanelRowsByMode)
{
    Shown s;
    PluginUI& ui = s.ui;
    BrushTool* tool = ui.brushTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->GetOptionsWidget(), ui.colorListsWidget());
    struct Case {
        int mode;
        bool strength, blur, sampling, magic;
    };
    const Case cases[] = {
        {ModeMagicBrush, false, false, false, true},  {ModeRestoreBrush, true, false, false, false},
        {ModeEraseBrush, true, false, true, false},   {ModeBlurBrush, false, true, false, false},
        {ModeDesaturationBrush, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(ui.selectTool(c.mode));
        EXPECT_EQ(s.view.GetTool(), tool);
        QWidget* panel = tool->Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(ui.colorListsWidget()->isVisibleTo(panel), c.magic);
        int shownRows = 0;
        for (IlvexParam* p : panel->findChildren<IlvexParam*>())
            if (p->parentWidget() == panel && p->isVisibleTo(panel))
                ++shownRows;
        // Hardness always, strength where the mode uses it.
        EXPECT_EQ(shownRows, 1 + (c.strength ? 1 : 0));
        EXPECT_EQ(tool->MaxSize(), PluginUI::DefaultParameters(c.mode).value(QStringLiteral("maxSize")).toInt());
    }
    // The Use Weights switch of the panel drives the keep list's weights.
    QCheckBox* weights = nullptr;
    ui.selectTool(ModeMagicBrush);
    for (QCheckBox* b : ui.colorListsWidget()->findChildren<QCheckBox*>())
        if (b->text() == QLatin1String("Use Weights"))
            weights = b;
    ASSERT_NE(weights, nullptr) << "the switches sit in the lists' icon row";
    const auto* delegate = qobject_cast<const c_SpinBoxDelegate*>(ui.form().treeKeep->itemDelegateForColumn(2));
    ASSERT_NE(delegate, nullptr);
    weights->setChecked(true);
    EXPECT_TRUE(delegate->enabled);
    weights->setChecked(false);
    EXPECT_FALSE(delegate->enabled) << "the values stay shown, greyed";
    EXPECT_FALSE(ui.form().treeKeep->isColumnHidden(2));
}

// The four shape slots get their own tools with the window's data, the
// shape tool of the current slot hears the workspace's selection changes,
// and the refusal goes through the run controller's answerer.
TEST_F(WindowTools, ShapeSlots)
{
    Shown s;
    PluginUI& ui = s.ui;
    const char* classes[] = {"Ilvex::RectangleSelectionTool", "Ilvex::EllipseSelectionTool",
                             "Ilvex::FreelinesSelectionTool", "Ilvex::PolylinesSelectionTool"};
    for (int mode = ModeRectangleSelection; mode <= ModePolylinesSelection; ++mode) {
        SCOPED_TRACE(mode);
        ShapeSelectionTool* tool = ui.shapeTool(mode);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(ui.toolFor(mode), tool);
        EXPECT_STREQ(tool->metaObject()->className(), classes[mode - ModeRectangleSelection]);
        EXPECT_EQ(tool->ShapeKind(), mode - ModeRectangleSelection);
        EXPECT_EQ(tool->GetDataUtils(), &ui.dataUtils());
        ASSERT_TRUE(ui.selectTool(mode));
        EXPECT_EQ(s.view.GetTool(), tool);
        EXPECT_TRUE(tool->IsUsable());
        ASSERT_NE(tool->ParamsPanel(), nullptr);
        EXPECT_TRUE(ui.form().boxToolParams->isAncestorOf(tool->ParamsPanel()));
    }
    // Leaving a slot keeps its parameters.
    ASSERT_TRUE(ui.selectTool(ModeEllipseSelection));
    ui.shapeTool(ModeEllipseSelection)->setToolParameters({{QStringLiteral("Feather"), 12}});
    ASSERT_TRUE(ui.selectTool(ModeRectangleSelection));
    EXPECT_EQ(ui.parameters(ModeEllipseSelection).value(QStringLiteral("Feather")).toInt(), 12);

    // The workspace's own notification of the new selection reaches the
    // current shape tool: the include mark shows.
    ShapeSelectionTool* rect = ui.shapeTool(ModeRectangleSelection);
    rect->setToolParameters({{QStringLiteral("CreateMode"), 1}});
    EXPECT_EQ(rect->ShownMark(), 0) << "no selection: every mode acts as New";
    Document::WorkSpace& ws = ui.workspace();
    ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
    Document::Selection::ptr_t sel(new Document::Selection);
    DataStorage::DataChannel::shared_ptr_t ch(new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
    const std::uint8_t full = 255;
    DataStorage::fillRect(*ch, IRect(10, 10, 20, 20), &full);
    sel->SetChannel(ch);
    ws.AddSelection(sel, true);
    ws.CommitTransaction();
    EXPECT_EQ(rect->ShownMark(), 1);

    // The refusal goes through the answerer.
    QString asked;
    ui.runController().setAnswerer([&](const QString& text, const QString&, bool, bool) {
        asked = text;
        return 0x4000;
    });
    s.view.SetTool(nullptr);
    WT::ShownWindow empty(ISize(200, 150));
    empty.window.SetTool(rect);
    empty.Press(QPoint(20, 20));
    empty.Release(QPoint(20, 20));
    EXPECT_EQ(asked, QStringLiteral("Empty layer data inadmissible"));
    EXPECT_EQ(rect->Refusal(), asked);
    empty.window.SetTool(nullptr);
}

// The wiring of the tables: a tool button, the selection menu and the hot
// keys select their slots; the shapes and the eyedroppers rotate.
TEST_F(WindowTools, ButtonsMenusAndKeysSelectSlots)
{
    Shown s;
    PluginUI& ui = s.ui;
    Ui::PluginUIClass& f = s.w.form();
    f.btnMagicBrush->click();
    EXPECT_EQ(ui.currentMode(), ModeMagicBrush);
    EXPECT_EQ(s.view.GetTool(), ui.brushTool());
    f.btnHandTool->click();
    EXPECT_EQ(ui.currentMode(), 20);
    EXPECT_NE(s.view.GetTool(), nullptr);
    EXPECT_EQ(ui.toolFor(20), nullptr) << "the hand tool is no filter tool object";

    // The shared selection button takes the slot of its menu's default.
    QMenu* menu = ui.selectionMenu();
    f.btnSelectMenu->click();
    EXPECT_EQ(ui.currentMode(), ModeRectangleSelection);
    menu->actions()[2]->trigger();
    EXPECT_EQ(ui.currentMode(), ModeFreelinesSelection);
    EXPECT_EQ(menu->defaultAction(), menu->actions()[2]);
    EXPECT_EQ(f.btnSelectMenu->toolTip(), QStringLiteral("Freelines Selection"));
    // A click on the checked button unchecks it: no tool.
    f.btnSelectMenu->click();
    EXPECT_EQ(ui.currentMode(), 0);
    std::vector<int> rotated;
    for (int i = 0; i < 4; ++i) {
        ui.RotateSelectTool();
        rotated.push_back(ui.currentMode());
    }
    EXPECT_EQ(rotated, (std::vector<int>{16, 17, 14, 15}));

    // A hot key clicks its button: W is the magic brush, E the eraser.
    ui.activateWindow();
    QTest::keyClick(&ui, Qt::Key_W);
    EXPECT_EQ(ui.currentMode(), ModeMagicBrush);
    QTest::keyClick(&ui, Qt::Key_E);
    EXPECT_EQ(ui.currentMode(), ModeEraseBrush);

    // The eyedroppers take turns, keep first.
    ui.RotateDrops();
    EXPECT_EQ(ui.activePicker(), f.btnEyeKeep);
    ui.RotateDrops();
    EXPECT_EQ(ui.activePicker(), f.btnEyeDrop);
    ui.RotateDrops();
    EXPECT_EQ(ui.activePicker(), f.btnEyeKeep);
}

} // namespace
