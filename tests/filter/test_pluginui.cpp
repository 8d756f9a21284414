// The main window as its constructor leaves it: the start-up marks in
// order, the state with empty settings, what the top-bar, tool-table and
// parameter settings change, the two tool tables slot by slot, the run
// parameter rows' real values, the hot keys of a first and a second
// window, and the product page link. The window runs offscreen over an
// in-memory host, inside the program's application object with its own
// settings store.

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2Params.h"
#include "filter/tools/SmartTool.h"
#include "filter/ui/FileThreads.h"
#include "filter/ui/HostImport.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/window/ImageWindow.h"
#include "gui/ColorButton.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "gui/history/HistoryComponent.h"
#include "kernel/ActionSet.h"
#include "kernel/IlvexApplication.h"
#include "kernel/ProductPage.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include "WarningLog.h"
#include "TopBarPictures.h"
#include "WindowHarness.h"
#include "../dataview/WindowTestSupport.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QMenu>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using namespace Ilvex;

namespace {

// The comma expression calls the function for its effect and yields true; the variable exists so
// that the call happens during static initialisation, ahead of the sandbox and the application
// declared below.
const bool offscreen = (DataView::WindowTest::PrepareEnvironment(), true);

// Debug messages of "lib.filter" are switched on because the start-up test reads its marks from
// them; at warning level there would be nothing to compare.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-pluginui-test",
    .logRules = "qt*=warning;default=debug;lib.filter=debug",
    .untranslated = true,
});

// All settings of these tests lie below this one group, so removing it resets everything a test
// has stored.
const QString kRoot = QStringLiteral("Filters/ZBQ/PluginUITest");

struct AppName {
    static constexpr const char* value = "PluginUITest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

// The pointer is kept because the helpers below reach the application and its settings through it.
// GoogleTest owns the object.
auto* const environment = static_cast<TestSupport::AppEnvironment<WindowApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_pluginui_test")));

QSettings& Store() { return environment->app->settings(); }

// Writes straight into the store, so it has to run before the window that should read the value is
// built. Set("Mode2/Tool1/penSize", 77) ends up below `kRoot` under that same path.
void Set(const QString& key, const QVariant& value) { Store().setValue(kRoot + QLatin1Char('/') + key, value); }

// Gives each test empty settings and default step parameters. The application itself is shared by
// the tests, so whatever a window leaves in the store or in these parameters would otherwise reach
// the next test.
class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        environment->app->settingsRoot = kRoot;
        Store().remove(kRoot);
        // The step parameters are global objects returned by reference. Clearing the store does
        // not touch them, so they are reset separately.
        step1Params() = Step1Params();
        step2Params() = Step2Params();
    }
    void TearDown() override { Store().remove(kRoot); }

    static DataStorage::PixelPlane Picture() { return WindowHarness::rgbaPicture(ISize(96, 64)); }
};

TEST_F(Window, StartUpMarksInOrder)
{
    // The window's traces are debug messages of "lib.filter", never
    // warnings.
    FilterTest::Traces traces;
    // Built after `traces`, which has to be listening before the constructor writes its first
    // mark.
    WindowHarness::Window w(Picture());
    // The list is both the filter and the expected result. A missing, repeated or misplaced mark
    // fails the comparison, while a message that is not listed, say "UI.3", is skipped without
    // notice.
    const QStringList marks = {"UI.0\n", "UI.1\n", "UI.2\n", "UI.4\n", "UI.5\n", "UI.6\n", "UI.7\n", "PU.7a\n",
                               "UI.8\n", "UI.9\n", "UI.10\n", "UI.11\n", "UI.14\n", "UI.15\n", "UI.+\n"};
    QStringList seen;
    for (const TestSupport::LoggedMessage& m : traces.lines())
        if (marks.contains(m.text)) {
            seen << m.text;
            EXPECT_EQ(m.type, QtDebugMsg) << m.text.toStdString();
            EXPECT_EQ(m.category, QStringLiteral("lib.filter")) << m.text.toStdString();
        }
    EXPECT_EQ(seen, marks);
}

TEST_F(Window, EmptySettings)
{
    // Applying a style by name would install a new style object, so an unchanged pointer shows
    // that none was applied.
    const QStyle* styleBefore = QApplication::style();
    WindowHarness::Window w(Picture());
    PluginUI& ui = *w.ui;
    Ui::PluginUIClass& f = w.form();
    EXPECT_EQ(QApplication::style(), styleBefore);
    // The status already reads cancelled once the window is built, before any command has run.
    EXPECT_EQ(w.status, PluginUI::kStatusCancelled);
    EXPECT_FALSE(ui.isAutoMode());
    EXPECT_FALSE(ui.isVisible()) << "the caller shows the window";
    EXPECT_EQ(ui.backgroundColorValue(), QColor(255, 102, 0));
    EXPECT_EQ(f.btnPopupColor->color(), QColor(255, 102, 0));
    // The colour button is hidden but still carries the colour, so its value and the window's own
    // have to agree.
    EXPECT_TRUE(f.btnPopupColor->isHidden());
    EXPECT_EQ(f.btnPopupColor->parentWidget(), &ui);

    // The top panel locked and expanded, its roll-up buttons hidden.
    EXPECT_TRUE(f.topRollup->isExpanded());
    EXPECT_FALSE(f.topRollup->buttonVisible());
    EXPECT_EQ(f.topRollup->widget(), f.serviceTopPanel);

    // Manual mode only: the mode buttons are hidden; so are the commands
    // this product does not offer.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             f.btnAuto, f.btnManual, f.btnFileLoad, f.btnFileSave, f.btnPrint, f.btnInfo, f.btnLearning, f.btnBackTr,
             f.btnSubject, f.btnPointSelection, f.btnObjSelect, f.btnPointSelect, f.filterTitle, f.OptionsStep3})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    // The window has not been shown, so `isVisible()` would be false here. `isHidden()` is false
    // for a child that was not hidden explicitly.
    for (QWidget* shown : std::initializer_list<QWidget*>{f.btnLink, f.btnIlvexLoad, f.btnIlvexSave, f.btnRun, f.btnOK,
                                                           f.btnHelp, f.btnOption, f.btnRefine, f.btnChroma})
        EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
    EXPECT_FALSE(f.btnUndo->isEnabled());
    EXPECT_FALSE(f.btnRedo->isEnabled());
    EXPECT_TRUE(f.btnShowStroke->isChecked());
    EXPECT_TRUE(f.historyComponent->GetButton(1)->isHidden());
    EXPECT_TRUE(f.historyComponent->GetButton(3)->isHidden());
    EXPECT_FALSE(f.historyComponent->GetButton(0)->isHidden());

    EXPECT_EQ(f.stackedRight->currentIndex(), 0);
    EXPECT_EQ(f.stackedParams->currentIndex(), 0);
    EXPECT_EQ(f.stackedRight->width(), 305);
    EXPECT_EQ(f.boxRunOptions->text(), QStringLiteral("Parameters"));
    EXPECT_EQ(f.boxHistory->text(), QStringLiteral("History"));
    EXPECT_EQ(f.boxToolParams->text(), QStringLiteral("Tool params"));

    // No view mode applied yet; the first view-mode button is checked.
    EXPECT_EQ(ui.currentViewMode(), -1);
    // The checked button and the applied mode are separate states: button 0 is checked while the
    // current mode is still -1.
    EXPECT_TRUE(ui.viewModeButtonAt(0)->isChecked());
    for (int id = 1; id < 4; ++id)
        EXPECT_FALSE(ui.viewModeButtonAt(id)->isChecked());
    // This button is painted in the background colour, here the built-in (255, 102, 0).
    EXPECT_EQ(ui.viewModeButtonAt(1)->palette().color(QPalette::Button), QColor(255, 102, 0));

    // The skins the constructor gives.
    EXPECT_EQ(f.btnOK->property("ilvexIcon").toString(), QStringLiteral("topbar/ok"));
    EXPECT_EQ(f.btnQuickBrush->property("ilvexIcon").toString(), QStringLiteral("tools/quick_selection"));
    EXPECT_EQ(f.btnQuickBrush->property("ilvexShape").toString(), QStringLiteral("ToolType"));
    EXPECT_EQ(f.btnEyeKeep->property("ilvexIcon").toString(), QStringLiteral("tools/eyedropper"));
    EXPECT_FALSE(f.btnOK->icon().isNull());

    // The standard actions behind the command buttons.
    EXPECT_EQ(f.btnRun->defaultAction(), ui.actionSet()->runAction());
    EXPECT_EQ(f.btnOK->defaultAction(), ui.actionSet()->applyAction());
    EXPECT_EQ(f.btnHelp->defaultAction(), ui.actionSet()->helpAction());
    EXPECT_EQ(f.btnOption->defaultAction(), ui.actionSet()->preferencesAction());

    // The selection command menu.
    QStringList commands;
    // All actions are collected, so the comparison fixes their order as well; a separator would
    // show up as an extra empty text.
    for (QAction* a : ui.selectionCommandMenu()->actions())
        commands << a->text();
    EXPECT_EQ(commands, (QStringList{"Clear select", "Clear out of select", "Inverse select", "Deselect"}));
    EXPECT_EQ(f.btnSelectApply->menu(), ui.selectionCommandMenu());

    // Threads made, none running; the undo history starts at the import.
    EXPECT_FALSE(ui.runController().thread()->isRunning());
    // The search goes by parentage, so this also shows that each thread object belongs to the
    // window's object tree, and that there is exactly one of each kind.
    EXPECT_EQ(ui.findChildren<FileLoadThread*>().size(), 1);
    EXPECT_EQ(ui.findChildren<FileSaveThread*>().size(), 1);
    EXPECT_NE(ui.formats(), nullptr);
    EXPECT_NE(ui.projectFormatManager(), nullptr);
    EXPECT_NE(ui.evalProgressBar(), nullptr);
    EXPECT_NE(ui.splitPanelController(), nullptr);

    // The colour lists' context actions.
    for (QTreeWidget* tree : {f.treeKeep, f.treeDrop}) {
        // With this policy Qt builds the context menu from the widget's own action list, so the
        // order of `actions()` is the order the user sees.
        EXPECT_EQ(tree->contextMenuPolicy(), Qt::ActionsContextMenu);
        // An assertion rather than an expectation, because the next lines index into the list.
        ASSERT_EQ(tree->actions().size(), 2);
        EXPECT_EQ(tree->actions()[0]->text(), QStringLiteral("Delete"));
        EXPECT_EQ(tree->actions()[1]->text(), QStringLiteral("Clear All"));
    }
    EXPECT_EQ(f.treeKeep->columnCount(), 3);
    EXPECT_EQ(f.treeDrop->columnCount(), 1);
}

// Under a style that names no top-bar height (the plain style of these
// tests), the top bar keeps the height its buttons need.
TEST_F(Window, TopBarKeepsItsHeight)
{
    WindowHarness::Window w(Picture());
    // Layouts give the widgets their final heights when the window is shown, so the sizes below
    // mean nothing before this call.
    w.showReady();
    Ui::PluginUIClass& f = w.form();
    EXPECT_GE(f.serviceTopPanel->height(), f.btnOK->sizeHint().height());
    EXPECT_GE(f.topRollup->height(), f.serviceTopPanel->height());
    EXPECT_GT(f.btnOK->height(), 0);
    EXPECT_GE(TopBarPictures::expectEveryButtonPictured(f.serviceTopPanel), 9);
}

TEST_F(Window, TopPanelSettings)
{
    struct Case {
        bool lock, expanded;
        bool buttonsShown, shownExpanded;
    };
    // A lock overrides the stored expansion: locked with `expanded` false still comes out
    // expanded, without roll-up buttons. Unlocked, the buttons appear and the stored state is
    // followed.
    const Case cases[] = {
        {true, true, false, true},
        {true, false, false, true},
        {false, true, true, true},
        {false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << c.lock << " expanded " << c.expanded);
        Set("Topbar/LockPanel", c.lock);
        Set("Topbar/isExpanded", c.expanded);
        // Built after both settings, since they are read during construction; it is destroyed at
        // the end of each pass, before the next case changes them.
        WindowHarness::Window w(Picture());
        EXPECT_EQ(w.form().topRollup->buttonVisible(), c.buttonsShown);
        EXPECT_EQ(w.form().topRollup->isExpanded(), c.shownExpanded);
    }
}

TEST_F(Window, StoredWindowSettings)
{
    Set("BackgroundColor", QStringLiteral("#336699"));
    // Stores the name of the style already in use. The window must recognise it and leave the
    // style object alone, which the pointer comparison checks.
    Set("Style", QApplication::style()->objectName());
    const QStyle* styleBefore = QApplication::style();
    {
        WindowHarness::Window w(Picture());
        EXPECT_EQ(w.ui->backgroundColorValue(), QColor(0x33, 0x66, 0x99));
        EXPECT_EQ(w.form().btnPopupColor->color(), QColor(0x33, 0x66, 0x99));
        EXPECT_EQ(QApplication::style(), styleBefore) << "the current style is not made again";
    }
    // A colour name that means nothing keeps the built-in colour.
    Set("BackgroundColor", QStringLiteral("no colour"));
    WindowHarness::Window w(Picture());
    EXPECT_EQ(w.ui->backgroundColorValue(), QColor(255, 102, 0));
}

// One expected tool slot. `hasObject` is false for the hand and zoom slots, and `hasAction` is
// true for the slots reached through the selection menu rather than through a button of their own.
struct SlotRow {
    int mode;
    const char* button;
    bool hasObject;
    bool hasAction;
};

void expectTable(const PluginUI& ui, int index, const std::vector<SlotRow>& rows)
{
    const ToolTable& t = ui.toolTable(index);
    // An assertion in a helper leaves the helper, not the calling test. It is needed here because
    // `rows` is indexed up to the table's count below.
    ASSERT_EQ(t.count, int(rows.size()));
    for (int s = 0; s < t.count; ++s) {
        SCOPED_TRACE(testing::Message() << "table " << index << " slot " << s);
        const ToolEntry& e = t.entries[s];
        EXPECT_EQ(e.modeId, rows[s].mode);
        ASSERT_NE(e.button, nullptr);
        EXPECT_EQ(e.button->objectName(), QLatin1String(rows[s].button));
        EXPECT_NE(e.tool, nullptr);
        EXPECT_EQ(e.toolObject != nullptr, rows[s].hasObject);
        EXPECT_EQ(e.action != nullptr, rows[s].hasAction);
        // Holds for a window built on empty settings, as in the calling test; stored parameters
        // would make `params` differ from the defaults.
        EXPECT_EQ(e.params, PluginUI::DefaultParameters(e.modeId));
        EXPECT_EQ(e.defaultParams, e.params);
        // The action carries the mode id as its data, which ties a menu entry to its slot.
        if (e.action)
            EXPECT_EQ(e.action->data().toInt(), e.modeId);
        if (e.toolObject) {
            // Several slots share one tool object, so its type is set to the slot's mode before
            // the name and icon are asked for. The old type is put back because the window still
            // uses the object.
            const int before = e.toolObject->toolType;
            auto* tool = const_cast<MyAbstractTool*>(e.toolObject);
            tool->toolType = e.modeId;
            EXPECT_FALSE(QString(tool->ModeName()).isEmpty());
            EXPECT_FALSE(QString(tool->ModeIcon()).isEmpty());
            tool->toolType = before;
        }
    }
    // The table has a fixed number of slots, and those behind `count` have to stay empty.
    for (int s = t.count; s < ToolTable::kSlots; ++s)
        EXPECT_EQ(t.entries[s].tool, nullptr);
}

TEST_F(Window, ToolTablesSlotBySlot)
{
    WindowHarness::Window w(Picture());
    // A slot's position is not its mode id: slot 0 holds mode 3 and slot 1 mode 1. Modes 20 and 21
    // share the same two buttons in both tables.
    expectTable(*w.ui, 0,
                {{3, "btnBluePen", true, false},
                 {1, "btnRedPen", true, false},
                 {2, "btnGreenPen", true, false},
                 {4, "btnErasePen", true, false},
                 {20, "btnHandTool", false, false},
                 {21, "btnZoomTool", false, false}});
    // Slots 7 to 10 share one button and are told apart by their menu actions, so slot 7 + n
    // belongs to menu entry n.
    expectTable(*w.ui, 1,
                {{5, "btnQuickBrush", true, false},
                 {6, "btnMagicBrush", true, false},
                 {7, "btnRestoreBrush", true, false},
                 {8, "btnEraseBrush", true, false},
                 {9, "btnBlurBrush", true, false},
                 {20, "btnHandTool", false, false},
                 {21, "btnZoomTool", false, false},
                 {14, "btnSelectMenu", true, true},
                 {15, "btnSelectMenu", true, true},
                 {16, "btnSelectMenu", true, true},
                 {17, "btnSelectMenu", true, true},
                 {10, "btnDesatBrush", true, false}});
    // One tool object serves the brush slots; the selection actions sit in
    // one exclusive group in the menu of the shared button.
    const ToolTable& manual = w.ui->toolTable(1);
    // Slots 1 and 11 hold modes 6 and 10 but the same object, so the slot's mode decides how the
    // tool behaves.
    EXPECT_EQ(manual.entries[1].toolObject, manual.entries[11].toolObject);
    QMenu* menu = w.form().btnSelectMenu->menu();
    ASSERT_EQ(menu, w.ui->selectionMenu());
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_TRUE(menu->actions()[0]->actionGroup()->isExclusive());
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Polylines Selection"));
    // With a delayed popup a plain click triggers the button itself, and holding it down opens the
    // menu.
    EXPECT_EQ(w.form().btnSelectMenu->popupMode(), QToolButton::DelayedPopup);
    EXPECT_EQ(w.form().btnSelectMenu->contextMenuPolicy(), Qt::CustomContextMenu);
}

// Which slot of each table comes out active, and what the selection menu
// shows, for stored settings.
TEST_F(Window, ToolTableSettings)
{
    // One set of stored values and the state a window should make of it. `activeAuto` and
    // `activeManual` are slot indices in tables 0 and 1.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> settings;
        int activeAuto, activeManual;
        std::vector<int> checkedManual; // slots whose button is checked
        int menuDefault;                // index of the menu's default action
    };
    // The numbers in the keys count from one: "Mode2/Tool11" is table 1, slot 10. The selection
    // slots start at 7, so slot 10 is menu entry 3, and "Mode2/Tool9" is slot 8, entry 1. With
    // Tool2 and Tool4 both stored as active, slot 1 wins, though the buttons of slots 1 and 3 are
    // both checked. The text "false" does not activate its slot.
    const Case cases[] = {
        {"empty settings", {}, 0, 0, {0}, 0},
        {"polylines active", {{"Mode2/Tool11/active", true}}, 0, 10, {10}, 3},
        {"ellipse default, not active", {{"Mode2/Tool9/default", true}}, 0, 0, {0}, 1},
        {"several active keep the first", {{"Mode2/Tool2/active", true}, {"Mode2/Tool4/active", true}}, 0, 1, {1, 3}, 0},
        {"eraser pencil active", {{"Mode1/Tool4/active", true}}, 3, 0, {0}, 0},
        {"active is not a flag", {{"Mode2/Tool3/active", QStringLiteral("false")}}, 0, 0, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture clears the store once per test, not per case, so the values of the previous
        // case are removed here.
        Store().remove(kRoot);
        for (const auto& [key, value] : c.settings)
            Set(key, value);
        WindowHarness::Window w(Picture());
        for (int t = 0; t < 2; ++t) {
            const ToolTable& table = w.ui->toolTable(t);
            // Every slot is checked, not just the expected one, so a second active slot would fail
            // too.
            for (int s = 0; s < table.count; ++s)
                EXPECT_EQ(table.entries[s].active, s == (t == 0 ? c.activeAuto : c.activeManual))
                    << "table " << t << " slot " << s;
        }
        const ToolTable& manual = w.ui->toolTable(1);
        for (int s : c.checkedManual)
            EXPECT_TRUE(manual.entries[s].button->isChecked()) << s;
        QMenu* menu = w.ui->selectionMenu();
        QAction* def = menu->actions()[c.menuDefault];
        EXPECT_EQ(menu->defaultAction(), def);
        EXPECT_TRUE(def->isChecked());
        // The shared button takes over the tooltip and icon of the default action. This is
        // compared where a stored setting moved the default away from entry 0. Equal cache keys
        // mean that both icons have the same content.
        if (c.menuDefault != 0) {
            EXPECT_EQ(w.form().btnSelectMenu->toolTip(), def->text());
            EXPECT_EQ(w.form().btnSelectMenu->icon().cacheKey(), def->icon().cacheKey());
        }
    }
}

TEST_F(Window, ToolParametersFromSettings)
{
    // Each value tests a different rule: a limit that must be ignored, a usable number, a text
    // that is no number, a real value, and a parameter for a slot that has none.
    Set("Mode2/Tool1/maxSize", 999);
    Set("Mode2/Tool1/penSize", 77);
    Set("Mode2/Tool1/lambda", QStringLiteral("not a number"));
    Set("Mode2/Tool5/blurRadius", 2.25);
    Set("Mode2/Tool6/penSize", 5); // the hand tool has no parameters
    Set("Mode1/Tool1/penSize", 42);
    WindowHarness::Window w(Picture());
    const ToolEntry& quick = w.ui->toolTable(1).entries[0];
    // The stored 999 is ignored and the built-in 200 stays, while the pen size stored beside it is
    // taken.
    EXPECT_EQ(quick.params.value("maxSize").toInt(), 200) << "the size limit is never stored";
    EXPECT_EQ(quick.params.value("penSize").toInt(), 77);
    EXPECT_EQ(quick.params.value("lambda").toInt(), 25) << "a stored text is no number";
    // Restoring changes `params` alone; `defaultParams` keeps the built-in values, so the two sets
    // may differ from here on.
    EXPECT_EQ(quick.defaultParams, PluginUI::DefaultParameters(ModeQuickSelection));
    EXPECT_DOUBLE_EQ(w.ui->toolTable(1).entries[4].params.value("blurRadius").toDouble(), 2.25);
    // Slot 5 is the hand tool. The pen size stored for it is not added, because the slot has no
    // parameter of that name.
    EXPECT_TRUE(w.ui->toolTable(1).entries[5].params.isEmpty());
    EXPECT_EQ(w.ui->toolTable(0).entries[0].params.value("penSize").toInt(), 42);
    // The active slot's tool carries its restored parameters.
    EXPECT_EQ(w.ui->smartTool()->PenSize(), 77);
    EXPECT_EQ(w.ui->smartTool()->toolType, ModeQuickSelection);
}

// A stored number only becomes an integer parameter when it lies in the int
// range: Qt's own conversion keeps the low bits of a wide integer and gives
// anything for a real beyond 64 bits, which would hand a tool a size of 0
// or a negative one.
TEST(ToolSlot, AnIntegerParameterTakesOnlyNumbersInTheIntRange)
{
    struct Case {
        const char* name;
        QVariant stored;
        int expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected 50 is the value the parameter held before reading, so it marks a stored number
    // that was refused. For instance, 1 << 32 has 32 zero low bits and would become 0 if it were
    // cut down to an int, and the widest unsigned value would become -1. The limits themselves are
    // accepted, also as a real, since a double holds INT_MAX exactly.
    const Case cases[] = {
        {"int", 77, 77},
        {"text", QStringLiteral("77"), 77},
        {"real rounds", 12.4, 12},
        {"int range top", qlonglong(INT_MAX), INT_MAX},
        {"int range bottom", qlonglong(INT_MIN), INT_MIN},
        {"real at the top", double(INT_MAX), INT_MAX},
        {"one past the top", qlonglong(INT_MAX) + 1, 50},
        {"one below the bottom", qlonglong(INT_MIN) - 1, 50},
        {"low bits zero", qlonglong(1) << 32, 50},
        {"widest unsigned", std::numeric_limits<qulonglong>::max(), 50},
        {"wide text", QStringLiteral("4294967296"), 50},
        {"real beyond 64 bits", 1e20, 50},
        {"huge negative real", -1e300, 50},
        {"NaN", nan, 50},
        {"float beyond the range", QVariant(3e9f), 50},
    };
    const QString pen = QStringLiteral("penSize");
    const QString hard = QStringLiteral("brushHard");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh in-memory store for each case, so no value carries over; this test needs neither
        // the fixture nor a window.
        SettingsMap store;
        SettingsGroupRW group(&store, QStringLiteral("Mode2/Tool1"));
        group.setValue(pen, c.stored);
        // `brushHard` has no stored value and must come through unchanged at 30, whatever happens
        // to the pen size.
        ToolParameters params{{pen, 50}, {hard, 30}};
        ReadToolSlot(params, true, false, group);
        // The type matters as well as the value: a stored real or text must not replace the
        // integer with its own type. 12.4 has to arrive as the int 12.
        EXPECT_EQ(params.value(pen).userType(), int(QMetaType::Int));
        EXPECT_EQ(params.value(pen).toInt(), c.expected);
        EXPECT_EQ(params.value(hard).toInt(), 30);
    }
}

TEST_F(Window, RunParameterRows)
{
    WindowHarness::Window w(Picture());
    Ui::PluginUIClass& f = w.form();
    struct Row {
        IlvexParam* row;
        int slider;
        double real;
    };
    // The gamma row runs backwards: the real value is 1 - slider / 100, so -50 gives 1.5 and 50
    // gives 0.5. The energy row is slider / 100.
    const Row rows[] = {
        {f.apGamma, -50, 1.5},       {f.apGamma, 0, 1.0},         {f.apGamma, 50, 0.5},
        {f.ap_EnergyLambda, 0, 0.0}, {f.ap_EnergyLambda, 50, 0.5}, {f.ap_EnergyLambda, 100, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.row->objectName().toStdString() << " at " << r.slider);
        r.row->setIntValue(r.slider);
        EXPECT_NEAR(r.row->doubleValue(), r.real, 1e-9);
    }
    // The stored parameters as the rows show them.
    EXPECT_EQ(step1Params().eliminateHoles, Step1Params::kDefaultEliminateHoles);
    // Built while the first window still has its rows at 0.5 and 1.0. The new one shows the
    // defaults, so moving a row does not by itself change what the next window starts with.
    WindowHarness::Window fresh(Picture());
    EXPECT_NEAR(fresh.form().apGamma->doubleValue(), Step2Params::kDefaultGamma, 1e-9);
    EXPECT_NEAR(fresh.form().ap_EnergyLambda->doubleValue(), Step1Params::kDefaultEnergyLambda, 1e-9);
    // The check box shows the opposite of the parameter: checked means that holes are not
    // eliminated.
    EXPECT_EQ(fresh.form().v_EliminateHoles->isChecked(), !Step1Params::kDefaultEliminateHoles);
}

TEST_F(Window, StoredStepParametersShown)
{
    struct Case {
        QVariant eliminateHoles;
        QVariant gamma;
        bool checked;
        double shownGamma;
    };
    // `checked` is the inverse of the stored flag. A gamma that is not a number is shown as 1.0,
    // the middle of the row; 40.0 and 0.1 lie outside 0.5 to 1.5 and are shown at 1.5 and 0.5.
    const Case cases[] = {
        {true, 1.25, false, 1.25},
        {false, 0.75, true, 0.75},
        {false, std::numeric_limits<double>::quiet_NaN(), true, 1.0},
        // Beyond the row (1.5 at its left end, 0.5 at its right): shown at
        // the nearer end.
        {true, 40.0, false, 1.5},
        {true, 0.1, false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gamma.toString().toStdString());
        Set("Step1/eliminateHoles", c.eliminateHoles);
        Set("Step2/gamma", c.gamma);
        WindowHarness::Window w(Picture());
        EXPECT_EQ(w.form().v_EliminateHoles->isChecked(), c.checked);
        EXPECT_NEAR(w.form().apGamma->doubleValue(), c.shownGamma, 1e-9);
    }
}

TEST_F(Window, HotKeysBelongToTheLatestWindow)
{
    // GoogleTest's fatal assertions need a function returning void, which this lambda is. A failed
    // one ends the check but not the test.
    auto check = [](const PluginUI& ui) {
        // The list is global and its size is fixed here, so adding or removing a hot key means
        // changing this number and the one in the refused-image test.
        ASSERT_EQ(hotkeyItems.size(), 29u);
        for (const HotkeyItem& item : hotkeyItems) {
            SCOPED_TRACE(item.name);
            ASSERT_NE(item.action, nullptr);
            // Each action must belong to this window or to its action set. An entry left over from
            // an earlier window would have another parent.
            EXPECT_EQ(item.action->parent() == &ui || item.action->parent() == static_cast<QObject*>(ui.actionSet()), true);
            // Targets that are not widgets are passed over, as they have no window to compare.
            if (auto* target = qobject_cast<QWidget*>(item.target))
                EXPECT_EQ(target->window(), &ui);
        }
        EXPECT_NE(findHotkeyAction("Deselect"), nullptr);
    };
    {
        WindowHarness::Window first(Picture());
        check(*first.ui);
        EXPECT_EQ(currentHotkeysContext, -1);
    }
    EXPECT_TRUE(hotkeyItems.empty()) << "a closed window leaves no keys behind";
    // Built once the first window is gone, so its full list of 29 must come from its own
    // constructor.
    WindowHarness::Window second(Picture());
    check(*second.ui);
}

// A host image that cannot be masked ends the constructor: the box is
// shown (and answered), the status says cancelled, and what was built is
// taken down again; a later window starts clean.
TEST_F(Window, RefusedHostImageEndsTheConstruction)
{
    struct Case {
        const char* name;
        bool hasAlpha, locked;
        const char* text;
        const char* log;
    };
    // With both faults present the missing alpha channel is the one reported, so that check comes
    // before the read-only one.
    const Case cases[] = {
        {"no alpha", false, false, "Source image has no alpha channel", "hasAlphaChannel() == false\n"},
        {"locked alpha", true, true, "Source image has read-only alpha channel", "readonlyAlphaChannel() == true\n"},
        {"both", false, true, "Source image has no alpha channel", "hasAlphaChannel() == false\n"},
    };
    // Makes the message box answer itself, as the "-> accept" in its trace shows; without an
    // answer the modal box would hold up the test.
    qputenv("ILVEX_TEST_MODAL", "accept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before the window, because everything checked below is logged during
        // construction.
        FilterTest::Traces warnings;
        WindowHarness::HostRequest request;
        request.hasAlpha = c.hasAlpha;
        request.alphaLocked = c.locked;
        // The window is built by hand below instead of through the harness window, so the host it
        // imports from must be set up first.
        WindowHarness::Host host(Picture(), request);
        // An arbitrary start value that differs from the expected one, so that finding "cancelled"
        // proves the constructor wrote the status before it threw.
        std::uint16_t status = 0x1234;
        const char* thrown = nullptr;
        // The constructor reports the refusal by throwing a C string, so the handler catches
        // `const char*`. Since no object comes into being, its destructor does not run, and the
        // clean-up has to happen during construction.
        try {
            PluginUI ui(nullptr, &status);
            ADD_FAILURE() << "constructed";
        } catch (const char* e) {
            thrown = e;
        }
        ASSERT_NE(thrown, nullptr);
        EXPECT_STREQ(thrown, "getFromHost");
        EXPECT_EQ(status, PluginUI::kStatusCancelled);
        const QStringList texts = warnings.texts();
        const QString box = QStringLiteral("test-modal: %1 | %2 -> accept").arg(MessageBoxTitle(), c.text);
        EXPECT_EQ(texts.count(box), 1) << texts.join(QLatin1Char('|')).toStdString();
        // The box must come before the log line. A missing log line fails as well: its index would
        // be -1, which is not greater than that of the box.
        EXPECT_LT(texts.indexOf(box), texts.indexOf(QLatin1String(c.log)));
        // This mark belongs to a normal start, so its absence shows that construction stopped
        // before reaching it.
        EXPECT_FALSE(texts.contains(QStringLiteral("UI.10\n")));
        EXPECT_TRUE(hotkeyItems.empty());
    }
    qunsetenv("ILVEX_TEST_MODAL");
    // A normal window after three refused ones: its full hot-key list shows that the failed
    // attempts left nothing in the way.
    WindowHarness::Window w(Picture());
    EXPECT_EQ(hotkeyItems.size(), 29u);
}

TEST_F(Window, ProductPageAddresses)
{
    const QString site = MakerSiteAddress();
    const QString host = QUrl(site).host();
    struct Case {
        QString address;
        bool opens;
    };
    // An address opens when it is https on exactly the maker's host; path and query may differ.
    // The refused ones each break one rule: plain http, a longer host that merely begins with the
    // right name, a user name, a port, the host appearing only in the path, another scheme, a
    // malformed percent escape, and an empty string.
    const Case cases[] = {
        {MakeProductPageUrl(), true},
        {site + "/de/velistrom/index.php?utm_source=btn", true},
        {"http://" + host + "/en/velistrom/index.php", false},
        {"https://" + host + ".example.org/en/", false},
        {"https://user@" + host + "/en/", false},
        {"https://" + host + ":8443/en/", false},
        {"https://example.org/" + host, false},
        {"javascript:alert(1)", false},
        {"https://" + host + "/en/%zz", false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // The function returns an empty URL for a refused address, so being non-empty is the sign
        // of acceptance.
        EXPECT_EQ(!PluginUI::CheckedProductPageUrl(c.address).isEmpty(), c.opens);
    }
}

// The link button opens the page through the desktop's URL handler.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Qt calls this slot by its name through the meta-object system. That is why the class needs
    // `Q_OBJECT` and the file includes its generated moc source at the end.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(Window, LinkButtonOpensTheProductPage)
{
    UrlRecorder recorder;
    // Handlers are set per scheme. Covering both means the click is recorded whichever of the two
    // is used, and no real browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    {
        WindowHarness::Window w(Picture());
        w.form().btnLink->click();
    }
    // Removed before the assertion below, which may leave the test early; the recorder is a local
    // object and must not stay registered once it is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // Exactly one call, so a click that opened the page twice fails too; the assertion also guards
    // the index in the next line.
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], QUrl(MakeProductPageUrl()));
}

} // namespace

#include "test_pluginui.moc"
