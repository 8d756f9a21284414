// The main window's palette: the automatic and manual modes with their
// controls and hot keys, tool slots that keep their own parameters, the
// rotations through the selection shapes and the eyedroppers, the brush-size
// keys, the four view modes, the background colour and the screen colour
// conversion. The window is the real one, over an in-memory host, shown
// offscreen.

#include "filter/mask/DataUtils.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/StrokeTool.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/scene/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "dataview/window/ImageWindow.h"
#include "gui/ColorButton.h"
#include "gui/RollupBox.h"
#include "style/ExtendedColor.h"
#include "style/StyleCatalogue.h"
#include "style/scale/Scaling.h"

#include "WindowHarness.h"
#include "../dataview/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyleFactory>
#include <QToolButton>

#include <cmath>
#include <vector>

using namespace Ilvex;
namespace WT = Ilvex::DataView::WindowTest;

namespace {

const bool prepared = (WT::PrepareEnvironment(), true);

constexpr int W = 120;
constexpr int H = 90;

class Palette : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { WT::EnsureApplication("filter_pluginuipalette_test"); }
};

// The window shown.
struct Shown {
    WindowHarness::Window w{WindowHarness::rgbaPicture(ISize(W, H))};
    PluginUI& ui = *w.ui;
    Ui::PluginUIClass& f = w.form();
    DataView::ImageWindow& view = *f.mainView;

    Shown()
    {
        ui.resize(1000, 700);
        w.showReady();
        WT::Settle();
    }
    ~Shown() { view.SetTool(nullptr); }

    int PenSize(int mode) const { return ui.parameters(mode).value(QStringLiteral("penSize")).toInt(); }
};

TEST_F(Palette, ModesShowTheirControlsAndKeys)
{
    Shown s;
    Ui::PluginUIClass& f = s.f;
    const std::vector<QWidget*> automatic = {f.btnShowStroke, f.btnRun,    f.boxRunOptions, f.line_18,
                                             f.btnBluePen,    f.btnRedPen, f.btnGreenPen,   f.btnErasePen};
    const std::vector<QWidget*> manual = {f.btnQuickBrush,   f.btnSelectMenu, f.btnMagicBrush, f.btnRestoreBrush,
                                          f.btnEraseBrush,   f.btnBlurBrush,  f.btnDesatBrush};
    QAction* manualKey = findHotkeyAction("Magic Brush");
    ASSERT_NE(manualKey, nullptr);
    for (bool on : {true, false, true, false}) {
        SCOPED_TRACE(on ? "automatic" : "manual");
        s.ui.SetAutoMode(on);
        EXPECT_EQ(s.ui.isAutoMode(), on);
        EXPECT_EQ(f.btnAuto->isChecked(), on);
        EXPECT_EQ(f.btnManual->isChecked(), !on);
        for (QWidget* w : automatic)
            EXPECT_EQ(w->isHidden(), !on) << w->objectName().toStdString();
        for (QWidget* w : manual)
            EXPECT_EQ(w->isHidden(), on) << w->objectName().toStdString();
        EXPECT_EQ(currentHotkeysContext, on ? 0 : 1);
        EXPECT_EQ(manualKey->isEnabled(), !on);
        // The table's active slot becomes the tool: the first pencil, or the
        // Quick Selection, when the settings name none.
        EXPECT_EQ(s.ui.currentMode(), on ? int(ModeKeepPencil) : int(ModeQuickSelection));
        EXPECT_EQ(s.view.GetTool() != nullptr, true);
    }
    // Switching the mode back and forth does not lose the pencil's size.
    s.ui.SetAutoMode(true);
    s.ui.strokeTool()->setPenSize(33);
    s.ui.SetAutoMode(false);
    s.ui.SetAutoMode(true);
    EXPECT_EQ(s.PenSize(ModeKeepPencil), 33);
    EXPECT_EQ(s.ui.strokeTool()->PenSize(), 33);
}

// The Magic Brush and the Restore Brush are one tool object; each slot keeps
// its own values, and unchecking the active button leaves no tool.
TEST_F(Palette, SlotsOfOneToolKeepTheirParameters)
{
    Shown s;
    BrushTool* brush = s.ui.brushTool();
    s.f.btnMagicBrush->click();
    ASSERT_EQ(s.view.GetTool(), brush);
    EXPECT_EQ(brush->toolType, ModeMagicBrush);
    EXPECT_FALSE(s.f.boxToolParams->isHidden());
    EXPECT_FALSE(s.f.line_15->isHidden());
    EXPECT_FALSE(s.f.boxToolParams->text().endsWith(QLatin1Char(')'))) << "no key suffix in the title";
    brush->setPenSize(40);

    s.f.btnRestoreBrush->click();
    EXPECT_EQ(s.ui.currentMode(), ModeRestoreBrush);
    EXPECT_FALSE(s.f.btnMagicBrush->isChecked());
    EXPECT_EQ(brush->PenSize(), 100);
    EXPECT_EQ(brush->MaxSize(), 1000);
    EXPECT_EQ(s.PenSize(ModeMagicBrush), 40);
    brush->setPenSize(77);

    s.f.btnMagicBrush->click();
    EXPECT_EQ(brush->PenSize(), 40);
    EXPECT_EQ(brush->MaxSize(), 500);
    EXPECT_EQ(s.PenSize(ModeRestoreBrush), 77);

    // The checked button clicked again: no tool, no parameter box, and the
    // values stay with the slot.
    brush->setPenSize(45);
    s.f.btnMagicBrush->click();
    EXPECT_FALSE(s.f.btnMagicBrush->isChecked());
    EXPECT_EQ(s.view.GetTool(), nullptr);
    EXPECT_EQ(s.ui.currentMode(), 0);
    EXPECT_TRUE(s.f.boxToolParams->isHidden());
    EXPECT_TRUE(s.f.line_15->isHidden());
    EXPECT_EQ(s.PenSize(ModeMagicBrush), 45);

    // The hand tool has no panel: the box stays hidden.
    s.f.btnHandTool->click();
    EXPECT_NE(s.view.GetTool(), nullptr);
    EXPECT_TRUE(s.f.boxToolParams->isHidden());

    // From one shape to another through the menu the shared button stays
    // checked.
    QMenu* menu = s.ui.selectionMenu();
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    EXPECT_TRUE(s.f.btnSelectMenu->isChecked());
    EXPECT_FALSE(s.f.btnHandTool->isChecked());
    EXPECT_EQ(s.ui.currentMode(), ModeEllipseSelection);
    EXPECT_EQ(s.view.GetTool(), s.ui.toolFor(ModeEllipseSelection));
}

TEST_F(Palette, Rotations)
{
    Shown s;
    PluginUI& ui = s.ui;
    ui.SelectToolMode(ModeRectangleSelection);
    std::vector<int> shapes;
    for (int i = 0; i < 4; ++i) {
        ui.RotateSelectTool();
        shapes.push_back(ui.currentMode());
    }
    EXPECT_EQ(shapes, (std::vector<int>{15, 16, 17, 14}));
    EXPECT_EQ(ui.selectionMenu()->defaultAction()->data().toInt(), 14);

    // From a brush: the menu's default shape.
    ui.SelectToolMode(ModeFreelinesSelection);
    ui.SelectToolMode(ModeBlurBrush);
    ui.RotateSelectTool();
    EXPECT_EQ(ui.currentMode(), ModeFreelinesSelection);
    EXPECT_TRUE(s.f.btnSelectMenu->isChecked());

    // The eyedroppers: from another brush the Magic Brush comes first.
    ui.SelectToolMode(ModeEraseBrush);
    ui.RotateDrops();
    EXPECT_EQ(ui.currentMode(), ModeMagicBrush);
    EXPECT_TRUE(s.f.btnEyeKeep->isChecked());
    ui.RotateDrops();
    EXPECT_TRUE(s.f.btnEyeDrop->isChecked());
    EXPECT_FALSE(s.f.btnEyeKeep->isChecked());
    ui.RotateDrops();
    EXPECT_TRUE(s.f.btnEyeKeep->isChecked());
    EXPECT_FALSE(s.f.btnEyeDrop->isChecked());

    // The pencils, in the automatic mode only the shapes' key is dead.
    ui.SetAutoMode(true);
    ui.RotateSelectTool();
    EXPECT_EQ(ui.currentMode(), ModeKeepPencil);
    std::vector<int> pens;
    for (int i = 0; i < 3; ++i) {
        ui.RotatePens1();
        pens.push_back(ui.currentMode());
    }
    EXPECT_EQ(pens, (std::vector<int>{ModeDropPencil, ModeTransitionPencil, ModeKeepPencil}));
}

TEST_F(Palette, BrushSizeKeys)
{
    Shown s;
    struct Case {
        int mode, size, step, expected;
    };
    const Case cases[] = {
        {ModeMagicBrush, 12, 5, 15},     {ModeMagicBrush, 7, -5, 1},      {ModeMagicBrush, 1, 5, 5},
        {ModeMagicBrush, 5, -5, 1},      {ModeMagicBrush, 1, -5, 1},      {ModeMagicBrush, 498, 5, 500},
        {ModeRestoreBrush, 997, 5, 1000}, {ModeRestoreBrush, 1000, 5, 1000}, {ModeQuickSelection, 23, -5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ": " << c.size << " " << c.step);
        s.ui.SelectToolMode(c.mode);
        auto* tool = qobject_cast<ThreadTool*>(s.ui.toolFor(c.mode));
        ASSERT_NE(tool, nullptr);
        tool->setPenSize(c.size);
        if (c.step > 0)
            s.ui.hotBrushInc();
        else
            s.ui.hotBrushDec();
        EXPECT_EQ(tool->PenSize(), c.expected);
    }
    // Without a tool, or with the hand, nothing changes.
    s.ui.SelectToolMode(ModeMagicBrush);
    s.ui.brushTool()->setPenSize(50);
    s.f.btnHandTool->click();
    s.ui.hotBrushInc();
    s.ui.SelectToolMode(ModeMagicBrush);
    EXPECT_EQ(s.ui.brushTool()->PenSize(), 50);
}

bool layerVisible(const Document::WorkSpace& ws, int id)
{
    const Document::Layer::ptr_t& layer = ws.GetDocument()->FindLayer(id);
    return layer && (layer->flags & Document::Layer::Flag_Visible);
}

TEST_F(Palette, ViewModes)
{
    Shown s;
    PluginUI& ui = s.ui;
    Document::WorkSpace& ws = ui.workspace();
    const DataUtils& d = ui.dataUtils();
    const std::uint32_t docChannels = ws.GetDocument()->channelSet;
    struct Case {
        int mode;
        std::uint32_t channels;
        int sceneMode;
        bool colourLayer;
    };
    const Case cases[] = {{1, docChannels, 1, true}, {2, 0x4000, 4, true}, {3, 0x4000, 5, true},
                          {0, docChannels, 1, false}, {1, docChannels, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ui.SetViewMode(c.mode);
        EXPECT_EQ(ui.currentViewMode(), c.mode);
        EXPECT_EQ(ws.GetWorkingChannels(), c.channels);
        EXPECT_EQ(ws.GetSceneGraph()->GetMaskViewMode(), c.sceneMode);
        EXPECT_FALSE(layerVisible(ws, d.backgroundLayerId));
        EXPECT_EQ(layerVisible(ws, d.backgroundColorLayerId), c.colourLayer);
        for (int id = 0; id < 4; ++id)
            EXPECT_EQ(ui.viewModeButtonAt(id)->isChecked(), id == c.mode);
        EXPECT_EQ(ui.viewModeMenuButton()->palette().color(QPalette::Button),
                  ui.viewModeButtonAt(c.mode)->palette().color(QPalette::Button));
    }
    // Above 3: unchanged, the current mode's button checked again.
    ui.viewModeButtonAt(2)->setChecked(true);
    ui.SetViewMode(4);
    EXPECT_EQ(ui.currentViewMode(), 1);
    EXPECT_TRUE(ui.viewModeButtonAt(1)->isChecked());
    EXPECT_EQ(ws.GetWorkingChannels(), docChannels);
    // -1 is the transparent view.
    ui.SetViewMode(-1);
    EXPECT_EQ(ui.currentViewMode(), 0);
    // The buttons of the menu go through the same path.
    ui.viewModeButtonAt(3)->click();
    EXPECT_EQ(ui.currentViewMode(), 3);
    EXPECT_EQ(ws.GetSceneGraph()->GetMaskViewMode(), 5);
}

TEST_F(Palette, BackgroundColourFillsItsLayerWithoutHistory)
{
    Shown s;
    PluginUI& ui = s.ui;
    Document::WorkSpace& ws = ui.workspace();
    ui.SetViewMode(2);
    const bool couldUndo = ws.CanUndo();
    const QString lastStep = ws.GetHistory().GetActionText();
    const QColor c(10, 200, 30);
    s.f.btnPopupColor->setQColor(c);
    ui.SetBackgrColor();

    EXPECT_EQ(ui.backgroundColorValue(), c);
    EXPECT_EQ(ui.currentViewMode(), 1);
    EXPECT_EQ(ui.viewModeButtonAt(1)->palette().color(QPalette::Button), c);
    EXPECT_EQ(ui.viewModeMenuButton()->palette().color(QPalette::Window), c);
    EXPECT_EQ(ws.CanUndo(), couldUndo);
    EXPECT_EQ(ws.GetHistory().GetActionText(), lastStep);

    const DataStorage::PixelPlane& plane = *ws.GetLayerPixels(ui.dataUtils().backgroundColorLayerId);
    ASSERT_EQ(plane.commonType(), DataStorage::ChannelType_UInt8);
    const std::pair<ChannelId, int> expected[] = {
        {ChannelId_Red, c.red()}, {ChannelId_Green, c.green()}, {ChannelId_Blue, c.blue()}, {ChannelId_Alpha, 255}};
    std::vector<std::uint8_t> row(std::size_t(plane.width()));
    for (const auto& [id, value] : expected) {
        SCOPED_TRACE(int(id));
        const DataStorage::DataChannel* ch = plane.channel(id);
        ASSERT_NE(ch, nullptr);
        for (int y : {0, plane.height() / 2, plane.height() - 1}) {
            DataStorage::getData(*ch, IRect(0, y, plane.width(), y + 1), row.data(), 1);
            for (std::uint8_t v : row)
                ASSERT_EQ(int(v), value) << "row " << y;
        }
    }
}

// The swatch sits centred over the colour view-mode button, a gap of four
// scaled pixels above it; under the program's style the mode buttons take
// its colours.
TEST_F(Palette, ColourPopupAboveItsButton)
{
    struct Case {
        double scale;
        int gap;
    };
    for (const Case c : {Case{1.0, 4}, Case{1.5, 6}}) {
        SCOPED_TRACE(c.scale);
        if (c.scale != 1.0) {
            Style::setScreenMetricsOverride(Style::ScreenMetrics{QSize(3840, 2160), 144.0});
            Style::applyStyleAndScale(Style::createStyle(QStringLiteral("ModernStyle")), c.scale);
        }
        Shown s;
        s.ui.viewModeMenuButton()->click(); // opens the view-mode menu
        WT::Settle();
        QToolButton* button = s.ui.viewModeButtonAt(1);
        colorButton* popup = s.f.btnPopupColor;
        s.ui.showBackColor();
        EXPECT_TRUE(popup->isVisible());
        const QPoint b = button->mapToGlobal(QPoint(0, 0));
        const QPoint p = popup->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(p.y() + popup->height() + c.gap, b.y());
        // Centred, up to the integer halving.
        EXPECT_LE(std::abs((2 * p.x() + popup->width()) - (2 * b.x() + button->width())), 1);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->hide();
        if (c.scale != 1.0) {
            // The program's style colours the checked mode's text apart.
            const QColor selected = Style::extendedColor(Style::ProductModeSelectedColor, QColor());
            const QColor other = Style::extendedColor(Style::ProductModeActiveColor, QColor());
            ASSERT_TRUE(selected.isValid() && other.isValid() && selected != other);
            for (bool on : {true, false}) {
                s.ui.SetAutoMode(on);
                EXPECT_EQ(s.f.btnAuto->palette().color(QPalette::Active, QPalette::ButtonText), on ? selected : other);
                EXPECT_EQ(s.f.btnManual->palette().color(QPalette::Active, QPalette::ButtonText), on ? other : selected);
                EXPECT_EQ(s.f.btnAuto->palette().color(QPalette::Inactive, QPalette::ButtonText), other);
            }
        }
    }
    Style::applyStyleAndScale(Style::createStyle(QStringLiteral("ModernStyle")), 1.0);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Style::setScreenMetricsOverride(std::nullopt);
}

TEST_F(Palette, ScreenColourWithoutScreenProfileIsUnchanged)
{
    Shown s;
    for (QRgb c : {qRgba(0, 0, 0, 255), qRgba(10, 200, 30, 255), qRgba(255, 128, 7, 90), qRgba(255, 255, 255, 0)})
        for (bool toSrgb : {true, false})
            EXPECT_EQ(s.ui.ConvertScreenColor(c, toSrgb), c) << std::hex << c;
}

} // namespace
