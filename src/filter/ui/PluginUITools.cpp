// The main window's tools: the two tool tables (filled, restored from the
// settings and wired at construction), the slot that is current, the
// rotations, the selection commands, the view modes and the background
// colour.

#include "filter/ui/PluginUI.h"

#include "filter/refine/RefineEdgeUI.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2Params.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/tools/SmartTool.h"
#include "filter/tools/StrokeTool.h"
#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "dataview/window/Navigator.h"
#include "gpu/FastViewport.h"
#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include "dataview/tools/MoveTool.h"
#include "dataview/tools/ZoomTool.h"
#include "dataview/window/ImageWindow.h"
#include "gui/ColorButton.h"
#include "gui/RollupBox.h"
#include "style/icons/StyleIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

// One slot of the tool tables as the window registers it: the tool mode,
// its display texts and its built-in parameters.
struct SlotSpec {
    // A mode without a hint of its own holds nullptr here. The name is translated in the row's own
    // context, while the hints that exist are marked for the DocumentTools context.
    int mode;
    const char* context;
    const char* name;
    const char* icon;
    const char* hint;
};

// The names are only marked for translation here and stay in source form; CreateToolAction
// translates them when it makes a menu action. The hand and zoom modes have no row, so specOf
// gives null for them.
constexpr SlotSpec kSlotSpecs[] = {
    {ModeKeepPencil, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Keep Area Pencil"), "tools/pencil_blue",
     nullptr},
    {ModeDropPencil, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Drop Area Pencil"), "tools/pencil_red",
     nullptr},
    {ModeTransitionPencil, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Transition Area Pencil"),
     "tools/pencil_green", nullptr},
    {ModeStrokeEraser, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Stroke Eraser"), "tools/erase", nullptr},
    {ModeQuickSelection, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Quick Selection"), "tools/smart_brush",
     nullptr},
    {ModeMagicBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Magic Brush"), "tools/magic_brush", nullptr},
    {ModeRestoreBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Restore Brush"), "tools/history_brush",
     nullptr},
    {ModeEraseBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Erase opacity Brush"), "tools/erase",
     nullptr},
    {ModeBlurBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Blur Brush"), "tools/blur", nullptr},
    {ModeRectangleSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Rectangle Selection"),
     "tools/rectangle_selection", QT_TRANSLATE_NOOP("DocumentTools", "RectangleSelectionTool_HINT")},
    {ModeEllipseSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Ellipse Selection"), "tools/ellipse_selection",
     QT_TRANSLATE_NOOP("DocumentTools", "EllipseSelectionTool_HINT")},
    {ModeFreelinesSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Freelines Selection"),
     "tools/freelines_selection", QT_TRANSLATE_NOOP("DocumentTools", "FreelinesSelectionTool_HINT")},
    {ModePolylinesSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Polylines Selection"),
     "tools/polylines_selection", QT_TRANSLATE_NOOP("DocumentTools", "PolylinesSelectionTool_HINT")},
    {ModeDesaturationBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Desaturation Brush"),
     "tools/recolor_brush", nullptr},
};

// These two slots have no MyAbstractTool, hence no parameters and no panel. Their ids must still
// differ from every other mode, because slotOfMode stops at the first match.
constexpr int kModeHand = 20;
constexpr int kModeZoom = 21;

// Gives null for a mode without a row, such as the hand's 20. The shapes' loop in fillToolTables
// uses the result unchecked, so each of the four shape modes must keep its row.
const SlotSpec* specOf(int mode)
{
    for (const SlotSpec& s : kSlotSpecs)
        if (s.mode == mode)
            return &s;
    return nullptr;
}

ToolParameters makeParameters(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    ToolParameters params;
    for (const auto& [key, value] : values)
        params.insert(QString::fromLatin1(key), value);
    return params;
}

// The index is the view mode, 0 to 3: buildViewModes uses it as the button id and SetViewMode
// picks the strip's icon with it.
constexpr const char* kViewModeIcons[4] = {"modes/mask_alpha", "modes/mask_color", "modes/mask_gray",
                                           "modes/mask_3map"};

// Where the selection shapes' menu actions go.
struct ToolActionTarget {
    // The group is exclusive by Qt's default, so checking one shape's action unchecks the others.
    // The parent owns the actions; the menu merely lists them.
    QMenu* menu;
    QActionGroup* group;
    QObject* parent;
};

// The menu action of a tool in its current mode: its data is the mode id,
// its icon and text those registered for the mode; a checked one becomes
// the menu's default.
QAction* CreateToolAction(const ToolActionTarget& target, const MyAbstractTool& tool, bool checked)
{
    auto* action = new QAction(target.parent);
    // The tool's toolType must be set before this call: the data, text and icon all follow from
    // it. ToggleTool later reads this data back to find the slot.
    action->setData(tool.toolType);
    action->setCheckable(true);
    action->setChecked(checked);
    action->setText(tr2(tool.ModeContext().data(), tool.ModeName().data()));
    action->setIcon(Style::iconByName(tool.IconName(tool.toolType)));
    target.group->addAction(action);
    target.menu->addAction(action);
    if (checked)
        target.menu->setDefaultAction(action);
    return action;
}

// The layout must already sit on a widget, which becomes the button's parent. The id given to the
// group is what buttonClicked(int) later hands to ViewBtnClicked.
QToolButton* CreateViewModeButton(QHBoxLayout* layout, QButtonGroup* group, int id, const char* icon)
{
    auto* b = new QToolButton(layout->parentWidget());
    b->setCheckable(true);
    b->setAutoRaise(true);
    skin(b, icon);
    layout->addWidget(b);
    group->addButton(b, id);
    return b;
}

// The button shows the action it stands for.
void showActionOnButton(QToolButton* button, QAction* action)
{
    button->setIcon(action->icon());
    button->setToolTip(action->text());
    button->setStatusTip(action->statusTip());
}

// Returns the first slot of this one table that holds the mode, or -1. The hand and zoom modes
// stand in both tables, so an index found in one table means nothing in the other.
int slotOfMode(const ToolTable& table, int mode)
{
    for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s)
        if (table.entries[s].modeId == mode)
            return s;
    return -1;
}

// A slot left keeps what the user changed in its tool.
void storeSlotParameters(ToolEntry& e)
{
    // Empty parameters mark a slot that has none to keep. Otherwise toolType is set before the
    // read, because one tool object serves several slots (the brush tool has five) and must know
    // whose values are wanted.
    if (!e.toolObject || e.params.isEmpty())
        return;
    e.toolObject->toolType = e.modeId;
    e.toolObject->getToolParameters(e.params);
}

} // namespace

void PluginUI::buildViewModes()
{
    // The menu holds a single widget action: a strip with four exclusive buttons. A click there
    // goes through the group to ViewBtnClicked and on to SetViewMode, which also updates the
    // button on the split panel that opens the menu.
    viewModeMenu = new QMenu(ui->splitPanel);
    Style::setButtonShape(viewModeMenu, "ToolType");
    auto* group = new QButtonGroup(viewModeMenu);
    group->setExclusive(true);
    connect(group, SIGNAL(buttonClicked(int)), this, SLOT(ViewBtnClicked(int)));
    auto* strip = new QWidget();
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int id = 0; id < 4; ++id)
        viewModeButtons[id] = CreateViewModeButton(layout, group, id, kViewModeIcons[id]);
    // View mode 1 is the one that shows the background colour layer, so its button is painted in
    // that colour. SetBackgrColor repaints it when the colour changes.
    setBackgroundBrushes(viewModeButtons[1], backgroundColor);
    viewModeButtons[1]->setAutoFillBackground(true);
    // Checking by code does not emit buttonClicked, so SetViewMode does not run during
    // construction.
    viewModeButtons[0]->setChecked(true);
    // The widget action takes ownership of the strip, which was created without a parent.
    auto* action = new QWidgetAction(viewModeMenu);
    action->setDefaultWidget(strip);
    viewModeMenu->addAction(action);

    viewModeButton = new QToolButton(ui->splitPanel);
    skin(viewModeButton, kViewModeIcons[0]);
    viewModeButton->setAutoRaise(true);
    viewModeButton->setAutoFillBackground(true);
    ui->splitPanel->layout()->addWidget(viewModeButton);
    ui->splitPanel->layout()->setAlignment(viewModeButton, Qt::AlignHCenter);
    connect(viewModeButton, SIGNAL(clicked(bool)), this, SLOT(viewMenuExec()));
    // Both arrays refer to the same four buttons; no second set is created.
    for (int id = 0; id < 4; ++id)
        viewModeButtonsCopy[id] = viewModeButtons[id];
}

// Gives one tool the texts of all the modes in the table, not just those it has slots for. Rows
// without a hint pass nullptr on, whereas fillToolTables skips them.
void PluginUI::RegisterModeTexts(MyAbstractTool& tool)
{
    for (const SlotSpec& s : kSlotSpecs) {
        tool.SetModeName(s.mode, s.context, s.name);
        tool.SetModeIcon(s.mode, s.icon);
        tool.SetModeHint(s.mode, s.hint);
    }
}

// The starting parameters of a slot, keyed by the names its tool reads. An unknown mode yields an
// empty set, and the slot code takes an empty set to mean that there is nothing to store, restore
// or reset.
ToolParameters PluginUI::DefaultParameters(int mode)
{
    switch (mode) {
    case ModeDropPencil:
    case ModeTransitionPencil:
    case ModeKeepPencil:
        return makeParameters({{"maxSize", 100}, {"penSize", 10}});
    case ModeStrokeEraser:
        return makeParameters({{"maxSize", 1000}, {"penSize", 100}, {"delMode", 0}});
    case ModeQuickSelection:
        return makeParameters({{"maxSize", 200}, {"penSize", 50}, {"mode", 0}, {"lambda", 25}});
    case ModeMagicBrush:
        return makeParameters({{"maxSize", 500},
                               {"penSize", 100},
                               {"brushHard", 50},
                               {"mode", 3},
                               {"threshold", 10},
                               {"transition", 90},
                               {"alphaPower", 0},
                               {"decont", false},
                               {"recovery", 50},
                               {"recoveryColor", 0},
                               {"useLab", false},
                               {"useWeight", false}});
    case ModeRestoreBrush:
        return makeParameters({{"maxSize", 1000}, {"penSize", 100}, {"brushHard", 50}, {"penOpacity", 100}});
    case ModeEraseBrush:
        return makeParameters({{"maxSize", 1000},
                               {"penSize", 100},
                               {"brushHard", 50},
                               {"penOpacity", 100},
                               {"sampling", false},
                               {"tolerance", 20},
                               {"erasedecont", false}});
    case ModeBlurBrush:
        // The radius is the one fractional default, so its QVariant holds a double where the
        // others hold an int or a bool.
        return makeParameters({{"maxSize", 200}, {"penSize", 50}, {"brushHard", 50}, {"blurRadius", 1.5}});
    case ModeDesaturationBrush:
        return makeParameters({{"maxSize", 500}, {"penSize", 100}, {"brushHard", 50}, {"penOpacity", 100}});
    case ModeRectangleSelection:
    case ModeEllipseSelection: {
        ToolParameters params = makeParameters({{"CreateMode", 0},
                                                {"Feather", 0},
                                                {"FromCenter", false},
                                                {"BoundsStyle", 0},
                                                {"FixedRatioX", 1},
                                                {"FixedRatioY", 1},
                                                {"FixedSizeX", 64},
                                                {"FixedSizeY", 64}});
        // The ellipse's edge can be smoothed; the rectangle's is straight.
        if (mode == ModeEllipseSelection)
            params.insert(QStringLiteral("Antialias"), true);
        return params;
    }
    case ModeFreelinesSelection:
    case ModePolylinesSelection:
        return makeParameters({{"CreateMode", 0}, {"Feather", 0}, {"Antialias", true}});
    default:
        return {};
    }
}

// Must run before restoreToolTable and wireToolTables, which walk the slots made here. The order
// of the add() calls fixes each slot's index, and with it the settings group the slot is restored
// from.
void PluginUI::fillToolTables()
{
    strokeTool_->SetDataUtils(data_.get());
    brushTool_->SetDataUtils(data_.get());
    eyeDropperTool_->SetDataUtils(data_.get());
    smartTool_->SetDataUtils(data_.get());
    ui->OptionsStep3->hide();
    brushTool_->SetOptionsWidget(ui->OptionsStep3);
    ShapeSelectionTool* shapes[4] = {rectangleTool_.get(), ellipseTool_.get(), freelinesTool_.get(),
                                     polylinesTool_.get()};
    for (ShapeSelectionTool* tool : shapes) {
        tool->SetDataUtils(data_.get());
        tool->SetUsable(true);
        // The refusal goes through the run controller's answerer when one
        // is set (tests), else a box on the window.
        tool->SetRefusalReporter([this](QWidget* parent, const QString& title, const QString& text) {
            // The answerer is looked up when a refusal happens, so one set after construction is
            // still used. It takes the text before the title, the reverse of the reporter's own
            // order.
            if (run_ && run_->answerer())
                run_->answerer()(text, title, false, false);
            else
                QMessageBox::critical(parent ? parent : this, title, text, QMessageBox::Ok);
        });
    }

    // Appends one slot. Its index becomes part of a settings name: the fifth call for the
    // automatic table fills index 4, which restoreToolTable reads from Mode1, Tool5. Inserting a
    // slot in the middle would shift the stored settings of all that follow it.
    const auto add = [](ToolTable& table, DataView::AbstractTool* tool, MyAbstractTool* object, QToolButton* button,
                        QAction* action, int mode) {
        ToolEntry& e = table.entries[table.count++];
        e.tool = tool;
        e.toolObject = object;
        e.button = button;
        e.action = action;
        e.modeId = mode;
        if (object) {
            // Two copies are kept: restoring and editing change params, while defaultParams stays
            // as built in, for my_toolSetDefaults to copy back.
            e.params = DefaultParameters(mode);
            e.defaultParams = e.params;
            if (const SlotSpec* s = specOf(mode)) {
                object->SetModeName(mode, s->context, s->name);
                object->SetModeIcon(mode, s->icon);
                if (s->hint)
                    object->SetModeHint(mode, s->hint);
            }
        }
    };

    ToolTable& automatic = tables[0];
    // The four pens share one tool object and differ only by mode id. Whoever makes a slot current
    // must therefore set toolType and load that slot's parameters into the object.
    add(automatic, strokeTool_.get(), strokeTool_.get(), ui->btnBluePen, nullptr, ModeKeepPencil);
    add(automatic, strokeTool_.get(), strokeTool_.get(), ui->btnRedPen, nullptr, ModeDropPencil);
    add(automatic, strokeTool_.get(), strokeTool_.get(), ui->btnGreenPen, nullptr, ModeTransitionPencil);
    add(automatic, strokeTool_.get(), strokeTool_.get(), ui->btnErasePen, nullptr, ModeStrokeEraser);
    add(automatic, handTool_.get(), nullptr, ui->btnHandTool, nullptr, kModeHand);
    add(automatic, zoomTool_.get(), nullptr, ui->btnZoomTool, nullptr, kModeZoom);

    // This table takes twelve slots in all: seven here, four shapes and the desaturation brush.
    // The loops over a table stop at kSlots, so a slot past that bound would never be reached.
    ToolTable& manual = tables[1];
    add(manual, smartTool_.get(), smartTool_.get(), ui->btnQuickBrush, nullptr, ModeQuickSelection);
    add(manual, brushTool_.get(), brushTool_.get(), ui->btnMagicBrush, nullptr, ModeMagicBrush);
    add(manual, brushTool_.get(), brushTool_.get(), ui->btnRestoreBrush, nullptr, ModeRestoreBrush);
    add(manual, brushTool_.get(), brushTool_.get(), ui->btnEraseBrush, nullptr, ModeEraseBrush);
    add(manual, brushTool_.get(), brushTool_.get(), ui->btnBlurBrush, nullptr, ModeBlurBrush);
    add(manual, handTool_.get(), nullptr, ui->btnHandTool, nullptr, kModeHand);
    add(manual, zoomTool_.get(), nullptr, ui->btnZoomTool, nullptr, kModeZoom);

    selectMenu_ = new QMenu(this);
    auto* group = new QActionGroup(this);
    for (ShapeSelectionTool* tool : shapes) {
        // The four shape modes must be consecutive and in ShapeKind order. shapeTool's range test
        // and RotateSelectTool's step to the next mode rely on the same run of ids.
        const int mode = ModeRectangleSelection + tool->ShapeKind();
        // CreateToolAction reads the tool's current mode, so it has to be set before the action is
        // made.
        tool->toolType = mode;
        const SlotSpec* s = specOf(mode);
        // The action is made from the mode's display data, so register it
        // first (add() does it again, unchanged).
        tool->SetModeName(mode, s->context, s->name);
        tool->SetModeIcon(mode, s->icon);
        tool->SetModeHint(mode, s->hint);
        QAction* action = CreateToolAction({selectMenu_, group, this}, *tool, mode == ModeRectangleSelection);
        // All four shapes share one button. What tells their slots apart is the action and the
        // mode id, not the button.
        add(manual, tool, tool, ui->btnSelectMenu, action, mode);
    }
    // From here on the button has a menu, and that is how wireToolTables and ToggleTool recognise
    // a shared button.
    ui->btnSelectMenu->setMenu(selectMenu_);
    if (QAction* def = selectMenu_->defaultAction())
        ui->btnSelectMenu->setIcon(def->icon());
    Style::setButtonShape(selectMenu_, "ToolType");
    // With a delayed popup a plain click still reaches ToggleTool, and the menu opens when the
    // button is held down. A right click opens it too, through selectMenuExec.
    ui->btnSelectMenu->setPopupMode(QToolButton::DelayedPopup);
    ui->btnSelectMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->btnSelectMenu, SIGNAL(customContextMenuRequested(const QPoint&)), this, SLOT(selectMenuExec()));
    add(manual, brushTool_.get(), brushTool_.get(), ui->btnDesatBrush, nullptr, ModeDesaturationBrush);
}

// Table 0 is read from the group Mode1 and table 1 from Mode2, the slots from Tool1 upwards. It
// leaves a non-empty table with exactly one active slot, but loads nothing into the tools;
// wireToolTables does that afterwards.
void PluginUI::restoreToolTable(int index)
{
    ToolTable& table = tables[index];
    SettingsGroupRO mode(settingsRoot(), QStringLiteral("Mode%1").arg(index + 1));
    bool anyActive = false;
    for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
        ToolEntry& e = table.entries[s];
        SettingsGroupRO group(mode, QStringLiteral("Tool%1").arg(s + 1));
        // Stored parameters are asked for only where the slot has a tool object and a default set;
        // the hand and zoom slots bring back just their state.
        const StoredSlot stored = ReadToolSlot(e.params, e.toolObject && !e.params.isEmpty(), e.action, group);
        const bool active = stored.active;
        if (e.action) {
            // The shared button needs a face even when no shape is active, so the shape stored as
            // default is shown as well. Checking its action also unchecks the rectangle, which was
            // checked when the menu was filled.
            if (stored.isDefault || active) {
                e.action->setChecked(true);
                if (QMenu* menu = e.button->menu())
                    menu->setDefaultAction(e.action);
                e.button->setIcon(e.action->icon());
                e.button->setToolTip(e.action->text());
                e.button->setStatusTip(e.action->statusTip());
            }
        }
        if (active) {
            // Of several active slots the first stays the table's current one.
            e.active = !anyActive;
            anyActive = true;
            // Checking a button by code emits no clicked signal, so no tool is activated while the
            // tables are being restored.
            e.button->setChecked(true);
        }
    }
    // With nothing stored as active the first slot is taken: the keep pencil in the automatic
    // table, quick selection in the manual one.
    if (!anyActive && table.count > 0) {
        table.entries[0].active = true;
        table.entries[0].button->setChecked(true);
    }
}

// Runs after restoreToolTable, because it hands the active slots' restored parameters to their
// tools. It must run once only: the connections of the menu button are not made as unique ones.
void PluginUI::wireToolTables()
{
    for (ToolTable& table : tables) {
        // The menu button connected last. The shape slots follow each other in the table, so this
        // is enough to connect their common button once; were they spread out, one click would
        // call ToggleTool several times.
        QToolButton* remembered = nullptr;
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
            ToolEntry& e = table.entries[s];
            if (!e.button->menu()) {
                // The hand and zoom buttons serve both tables: one click,
                // one toggle.
                connect(e.button, SIGNAL(clicked(bool)), this, SLOT(ToggleTool()), Qt::UniqueConnection);
                remembered = nullptr;
            } else if (e.button != remembered) {
                // Picking a shape in the menu arrives with its action, while a click on the button
                // arrives without one and uses the menu's default.
                connect(e.button->menu(), SIGNAL(triggered(QAction*)), this, SLOT(ToggleTool(QAction*)));
                connect(e.button, SIGNAL(clicked(bool)), this, SLOT(ToggleTool()));
                remembered = e.button;
            }
            if (e.active && e.toolObject && !e.params.isEmpty()) {
                e.toolObject->toolType = e.modeId;
                e.toolObject->setToolParameters(e.params);
            }
        }
    }
}

ToolEntry* PluginUI::findSlot(int mode)
{
    return const_cast<ToolEntry*>(static_cast<const PluginUI*>(this)->findSlot(mode));
}

const ToolEntry* PluginUI::findSlot(int mode) const
{
    // The current mode's table is searched first. The hand and zoom modes are in both tables, so
    // the order decides which of the two slots is returned.
    for (int t : {autoMode ? 0 : 1, autoMode ? 1 : 0}) {
        const ToolTable& table = tables[t];
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s)
            if (table.entries[s].modeId == mode)
                return &table.entries[s];
    }
    return nullptr;
}

// Null has two meanings here: no slot has this mode, or its slot, like the hand's and the zoom's,
// has no MyAbstractTool.
MyAbstractTool* PluginUI::toolFor(int mode) const
{
    const ToolEntry* e = findSlot(mode);
    return e ? e->toolObject : nullptr;
}

ShapeSelectionTool* PluginUI::shapeTool(int mode) const
{
    // The range test is what makes the cast below valid, since fillToolTables puts only
    // ShapeSelectionTool objects into slots with these modes.
    if (mode < ModeRectangleSelection || mode > ModePolylinesSelection)
        return nullptr;
    return static_cast<ShapeSelectionTool*>(toolFor(mode));
}

ToolParameters PluginUI::parameters(int mode) const
{
    // This is a copy of what the slot holds, not a question to the tool. storeSlotParameters is
    // what brings the tool's own values back into the slot.
    const ToolEntry* e = findSlot(mode);
    return e ? e->params : ToolParameters();
}

void PluginUI::setParameters(int mode, const ToolParameters& params)
{
    ToolEntry* e = findSlot(mode);
    if (!e)
        return;
    // A slot that is not current only remembers the values, and ActivateToolSlot loads them on
    // entry. Pushing them to the tool at once would disturb another mode that is using the same
    // object.
    e->params = params;
    if (mode == currentMode_ && e->toolObject) {
        e->toolObject->toolType = mode;
        e->toolObject->setToolParameters(params);
    }
}

// Takes the window's tool away only if it is one of this class's own; a tool set by others stays.
// The slots keep their active flags, so the choice itself is not lost.
void PluginUI::detachTool()
{
    DataView::ImageWindow* window = ui ? ui->mainView : nullptr;
    if (!window)
        return;
    for (const ToolTable& table : tables)
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s)
            if (table.entries[s].tool && window->GetTool() == table.entries[s].tool)
                window->SetTool(nullptr);
    // The eyedropper has no slot in either table, so the loop above cannot find it.
    if (window->GetTool() == eyeDropperTool_.get())
        window->SetTool(nullptr);
}


// Unlike SelectToolMode this may change between automatic and manual. The current table is tried
// first, so choosing the hand, which both have, never switches. A mode in neither table deselects
// the current tool and returns false.
bool PluginUI::selectTool(int mode)
{
    if (slotOfMode(tables[autoMode ? 0 : 1], mode) < 0) {
        if (slotOfMode(tables[autoMode ? 1 : 0], mode) < 0) {
            ActivateToolSlot(autoMode, -1);
            return false;
        }
        // This first brings back the slot last active in the other table; SelectToolMode then
        // moves on from it to the mode asked for.
        SetAutoMode(!autoMode);
    }
    SelectToolMode(mode);
    return true;
}

// Without a document the result is null even though a slot is active, so the tool stays lit but
// takes no pointer.
DataView::AbstractTool* PluginUI::shownTool() const
{
    const ToolEntry* slot = activeSlot();
    return slot && workspace_->GetDocument() ? slot->tool : nullptr;
}

// All tool changes end here. The caller sets the target slot's active flag beforehand: true enters
// the slot, false leaves it with no tool selected. An index outside the table, such as -1, also
// ends with no tool.
void PluginUI::ActivateToolSlot(bool automaticTable, int index)
{
    // Tool keys are shortcuts: they reach the window without the key press
    // that ends the picking. The tool chosen ends it here, so the lit tool
    // and the one that takes the pointer never part.
    stopPicking();
    ToolTable& table = tables[automaticTable ? 0 : 1];
    const int n = std::min(table.count, ToolTable::kSlots);
    ToolEntry* target = index >= 0 && index < n ? &table.entries[index] : nullptr;
    for (int s = 0; s < n; ++s) {
        if (s == index)
            continue;
        ToolEntry& e = table.entries[s];
        // The selection shapes share one button: it stays checked when the
        // slot entered is another shape.
        if (e.button->isChecked() && (!e.action || !target || e.button != target->button))
            e.button->setChecked(false);
        // The slot being left is saved before the target's parameters are loaded further down, as
        // both may share one tool object. Going from the magic brush to the blur brush, the brush
        // tool would otherwise hand back blur values for the magic brush.
        if (e.active) {
            e.active = false;
            storeSlotParameters(e);
        }
    }
    DataView::ImageWindow* window = ui->mainView;
    // Shared by the two cases without a panel: a tool that has none, like the hand, and no tool at
    // all.
    const auto hideParameters = [this] {
        ui->boxToolParams->setContent(nullptr, false);
        shownPanel_ = nullptr;
        ui->boxToolParams->hide();
        ui->line_15->hide();
    };
    if (target && target->active) {
        ui->boxToolParams->setText(hotkeyToolTip(target->button->toolTip(), {}));
        if (target->action)
            target->action->setChecked(true);
        else
            target->button->setChecked(true);
        currentMode_ = target->modeId;
        // Comes after the flags are settled, since shownTool asks for the active slot. With no
        // document it sets null, while the button and the parameters panel still show the choice.
        window->SetTool(shownTool());
        QWidget* panel = nullptr;
        if (MyAbstractTool* tool = target->toolObject) {
            // Set before the panel is made and the values are loaded, since the same object serves
            // other modes too.
            tool->toolType = target->modeId;
            panel = tool->CreateParamsUI();
            if (!target->params.isEmpty())
                tool->setToolParameters(target->params);
        }
        if (panel) {
            // The panel keeps the sizes its tool gave it; the box around it
            // follows the interface scale.
            Style::setIgnoreScale(panel, true, false);
            panel->setFixedHeight(panel->sizeHint().height());
            // The panel shown before goes back to its tool, which owns it.
            ui->boxToolParams->setContent(panel, false);
            shownPanel_ = panel;
            ui->boxToolParams->show();
            ui->line_15->show();
        } else {
            hideParameters();
        }
        // A tool takes the clicks; the tabbed view switches tabs on clicks
        // only while no tool is selected.
        window->SetPressSwitchesTab(false);
        return;
    }
    // The loop above skipped this slot, so a tool switched off by a second click has its
    // parameters saved here.
    if (target) {
        target->active = false;
        storeSlotParameters(*target);
    }
    window->SetTool(nullptr);
    // Mode 0 stands for no tool. From now on setParameters only writes to slots and leaves the
    // tool objects alone.
    currentMode_ = 0;
    hideParameters();
    window->SetPressSwitchesTab(true);
}

// Works only as a slot, since it learns from sender() which button was clicked. Searching by
// button would always find the first shape on the shared one, so a button with a menu is resolved
// through the default action's mode.
void PluginUI::ToggleTool()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    const bool automatic = autoMode;
    ToolTable& table = tables[automatic ? 0 : 1];
    int index = -1;
    if (QMenu* menu = button->menu()) {
        // The shared button stands for its menu's default action.
        QAction* def = menu->defaultAction();
        if (!def || !def->data().isValid())
            return;
        index = slotOfMode(table, def->data().toInt());
    } else {
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots) && index < 0; ++s)
            if (table.entries[s].button == button)
                index = s;
    }
    if (index < 0)
        return;
    // The click has already flipped the button. Clicking the lit tool again therefore leaves it
    // unchecked, clears the flag and makes ActivateToolSlot deselect it.
    table.entries[index].active = button->isChecked();
    ActivateToolSlot(automatic, index);
}

// Unlike a click on the button, choosing from the menu always switches the shape on, even if it is
// already current. Making it the default lets the next plain click on the button bring back the
// same shape.
void PluginUI::ToggleTool(QAction* action)
{
    if (!action)
        return;
    const bool automatic = autoMode;
    ToolTable& table = tables[automatic ? 0 : 1];
    const int index = slotOfMode(table, action->data().toInt());
    if (index < 0)
        return;
    ToolEntry& e = table.entries[index];
    if (QMenu* menu = e.button->menu())
        menu->setDefaultAction(action);
    showActionOnButton(e.button, action);
    e.button->setChecked(true);
    e.active = true;
    ActivateToolSlot(automatic, index);
}

// Stays within the current table: a mode that only the other one has is ignored. Use selectTool
// where the automatic or manual mode may have to change.
void PluginUI::SelectToolMode(int mode)
{
    const bool automatic = autoMode;
    ToolTable& table = tables[automatic ? 0 : 1];
    const int index = slotOfMode(table, mode);
    if (index < 0)
        return;
    ToolEntry& e = table.entries[index];
    if (e.action) {
        // Setting checks by code emits neither triggered nor clicked, so the ToggleTool slots are
        // not entered and ActivateToolSlot runs just once, below.
        e.action->setChecked(true);
        if (QMenu* menu = e.button->menu())
            menu->setDefaultAction(e.action);
        showActionOnButton(e.button, e.action);
    }
    e.button->setChecked(true);
    e.active = true;
    ActivateToolSlot(automatic, index);
}

void PluginUI::SetAutoMode(bool automatic)
{
    const bool previous = autoMode;
    autoMode = automatic;
    ui->btnAuto->setChecked(automatic);
    ui->btnManual->setChecked(!automatic);
    // The palette depends on the checked state, so both buttons are recoloured only after both
    // have been set.
    SetButtonModePalette(ui->btnAuto);
    SetButtonModePalette(ui->btnManual);
    // The hand and zoom buttons are in neither list, as they belong to both modes and stay as they
    // are.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnShowStroke, ui->btnRun, ui->boxRunOptions, ui->line_18,
                                                      ui->btnBluePen, ui->btnRedPen, ui->btnGreenPen,
                                                      ui->btnErasePen})
        w->setVisible(automatic);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnQuickBrush, ui->btnSelectMenu, ui->btnMagicBrush,
                                                      ui->btnRestoreBrush, ui->btnEraseBrush, ui->btnBlurBrush,
                                                      ui->btnDesatBrush})
        w->setVisible(!automatic);
    // The manual tools' keys (context 1) work only in the manual mode.
    switchHotkeysContext(automatic ? 0 : 1);
    // ActivateToolSlot only walks the table it enters, so the slot left in the other one has to be
    // saved here. Its active flag remains set, which is how the same tool comes back on the return
    // to that mode.
    ToolTable& left = tables[previous ? 0 : 1];
    if (const int s = ActiveSlotOf(left); s >= 0)
        storeSlotParameters(left.entries[s]);
    ActivateToolSlot(automatic, ActiveSlotOf(tables[automatic ? 0 : 1]));
    // The strokes are shown only when the button asks for them and the mode is automatic, so going
    // manual hides them without changing the button.
    showMarksOverlay(ui->btnShowStroke->isChecked() && automatic);
    writeTestGeometry();
}

void PluginUI::showMarksOverlay(bool visible)
{
    // A queued zoom set-up may arrive after the window let its data go.
    if (!data_)
        return;
    DataStorage::DataPyramid* marks = &data_->strokesPyramid;
    // The main view and the navigator each have a viewport. One that is missing or not yet
    // connected to the strokes is passed over.
    for (GPU::FastViewport* viewport : {ui->mainView->GetViewport(), ui->mainNavigator->GetViewport()})
        if (viewport && viewport->IsConnected(marks))
            viewport->SetSourceVisible(marks, visible, true);
}

void PluginUI::SetButtonModePalette(QWidget* button)
{
    auto* b = qobject_cast<QAbstractButton*>(button);
    if (!b)
        return;
    QPalette pal = b->palette();
    // The button's present text colour stands in where the style defines none. The selected colour
    // applies only in the active window; in an inactive one checked and unchecked buttons look
    // alike.
    const QColor fallback = pal.color(QPalette::Active, QPalette::ButtonText);
    const QColor normal = Style::extendedColor(Style::ProductModeActiveColor, fallback);
    pal.setColor(QPalette::Active, QPalette::ButtonText,
                 b->isChecked() ? Style::extendedColor(Style::ProductModeSelectedColor, fallback) : normal);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, normal);
    b->setPalette(pal);
}

// Steps through the shapes by mode id and wraps from the polylines to the rectangle. With another
// tool current, or none, it clicks the shared button instead, which brings back the shape used
// last.
void PluginUI::RotateSelectTool()
{
    if (autoMode)
        return;
    const ToolTable& table = tables[1];
    const int s = ActiveSlotOf(table);
    const int mode = s >= 0 ? table.entries[s].modeId : 0;
    if (mode >= ModeRectangleSelection && mode <= ModePolylinesSelection)
        SelectToolMode(mode == ModePolylinesSelection ? ModeRectangleSelection : mode + 1);
    else
        ui->btnSelectMenu->click();
}

// Alternates between the two eyedroppers, starting with keep. The Magic Brush is selected before
// the eyedropper is clicked, because ActivateToolSlot ends any picking and would cancel one begun
// earlier.
void PluginUI::RotateDrops()
{
    if (ui->btnEyeKeep->isChecked()) {
        ui->btnEyeDrop->click();
        return;
    }
    // The keep eyedropper serves the Magic Brush's lists.
    if (!ui->btnEyeDrop->isChecked() && !ui->btnMagicBrush->isChecked())
        SelectToolMode(ModeMagicBrush);
    ui->btnEyeKeep->click();
}

// Goes from blue to red to green and back to blue; with any other tool it starts at blue. In
// manual mode nothing happens, as the pens are only in the automatic table.
void PluginUI::RotatePens1()
{
    if (ui->btnBluePen->isChecked())
        SelectToolMode(ModeDropPencil);
    else if (ui->btnRedPen->isChecked())
        SelectToolMode(ModeTransitionPencil);
    else
        SelectToolMode(ModeKeepPencil);
}

namespace {

// Menus open beside their button, at its top-right corner.
void popupBeside(QWidget* button, QMenu* menu)
{
    if (menu)
        menu->popup(button->mapToGlobal(button->rect().topRight()) + QPoint(2, 0));
}

} // namespace

void PluginUI::selectMenuExec()
{
    // Reacts only to the button's own signal; a direct call finds no matching sender and opens
    // nothing. viewMenuExec follows the same rule.
    if (sender() == ui->btnSelectMenu)
        popupBeside(ui->btnSelectMenu, ui->btnSelectMenu->menu());
}

void PluginUI::viewMenuExec()
{
    if (sender() == viewModeButton)
        popupBeside(viewModeButton, viewModeMenu);
}

void PluginUI::ChangeBrushSize(int step)
{
    // A zero step would also divide by zero in the remainder taken below.
    if (step == 0)
        return;
    // While a refine dialog is connected the size keys belong to it, and the window's own tool
    // keeps its size.
    if (RefineEdgeUI* dialog = connectedRefineDialog()) {
        dialog->changeToolSize(step);
        return;
    }
    const ToolTable& table = tables[autoMode ? 0 : 1];
    const int s = ActiveSlotOf(table);
    // The cast gives null for a slot without a tool object and for a tool that is not a
    // ThreadTool; the size keys then do nothing.
    auto* tool = s >= 0 ? qobject_cast<ThreadTool*>(table.entries[s].toolObject) : nullptr;
    if (!tool)
        return;
    // From 12 a step of 5 gives 17, which the grid brings down to 15; a step of -5 gives 7, then
    // 5. From 5 a step of -5 gives 0, raised to 1 and cut to 0 again by the remainder. The test
    // for sizes under 2 keeps negative values out of it.
    int size = std::min(tool->MaxSize(), tool->PenSize() + step);
    if (size < 2)
        size = 1;
    // Sizes move on the step's grid; 0 becomes the smallest size.
    size -= size % std::abs(step);
    tool->setPenSize(size);
}

void PluginUI::hotBrushDec() { ChangeBrushSize(-5); }

void PluginUI::hotBrushInc() { ChangeBrushSize(5); }

// The kinds are those passed by the five commands below. Without a document they do nothing.
void PluginUI::selectionOperation(int kind)
{
    if (workspace_->GetDocument())
        data_->SelectionOperation(kind);
}

void PluginUI::DeSelect() { selectionOperation(1); }

void PluginUI::AllSelect() { selectionOperation(2); }

void PluginUI::InverseSelect() { selectionOperation(3); }

void PluginUI::delInnerSelect() { selectionOperation(4); }

void PluginUI::delOuterSelect() { selectionOperation(5); }

void PluginUI::ViewBtnClicked(int id) { SetViewMode(id); }

// With a document, -1 means mode 0, other values below 0 are ignored, and a value above 3 just
// checks the current mode's button again. Without one, a mode from 0 to 3 is remembered and shown
// on the buttons, but the workspace is not touched.
void PluginUI::SetViewMode(int mode)
{
    if (const auto& doc = workspace_->GetDocument()) {
        if (mode == -1)
            mode = 0;
        if (mode > 3) {
            if (viewMode >= 0 && viewMode <= 3)
                viewModeButtons[viewMode]->setChecked(true);
            return;
        }
        if (mode < 0)
            return;
        // Modes 0 and 1 show the document's own channels and differ only in the background colour
        // layer, visible in mode 1. Both hide the other background layer.
        if (mode <= 1) {
            workspace_->SetWorkingChannels(doc->channelSet);
            workspace_->SetViewMode(1);
            data_->SetLayerVisible(data_->backgroundLayerId, false);
            data_->SetLayerVisible(data_->backgroundColorLayerId, mode == 1);
        } else {
            // Modes 2 and 3 display the mask channel alone, given as a bit set with one bit; they
            // become the workspace's view modes 4 and 5.
            workspace_->SetWorkingChannels(1u << ChannelId_Mask);
            workspace_->SetViewMode(mode == 2 ? 4 : 5);
        }
        if (ui->mainView->GetSplitMode() == 1)
            ui->mainView->SetSplitTabbedIndex(0);
    } else if (mode < 0 || mode > 3) {
        return;
    }
    // Every path to this point leaves mode between 0 and 3, so it can index the buttons and the
    // icons.
    viewMode = mode;
    viewModeButtons[mode]->setChecked(true);
    skin(viewModeButton, kViewModeIcons[mode]);
    // Copying the palette carries the background colour onto the panel's button when mode 1 is
    // chosen.
    viewModeButton->setPalette(viewModeButtons[mode]->palette());
}

void PluginUI::showBackColor()
{
    QToolButton* button = viewModeButtons[1];
    colorButton* popup = ui->btnPopupColor;
    // The button sits in the view-mode menu, a window of its own.
    const QPoint at = mapFromGlobal(button->mapToGlobal(QPoint(0, 0)));
    // Centres the popup over the button: a popup 100 wide above a button 30 wide starts 35 to the
    // left of it. The gap above the button is 4 pixels times the interface scale, so 6 at a scale
    // of 1.5.
    const int x = at.x() - (popup->width() - button->width()) / 2;
    const int y = at.y() - popup->height() - int(std::lround(4 * Style::scaleFactor()));
    popup->move(x, y);
    popup->show();
    popup->raise();
}

void PluginUI::SetBackgrColor()
{
    const QColor c = ui->btnPopupColor->color();
    if (!c.isValid())
        return;
    // The colour is kept and the button repainted even without a document. Both come before
    // SetViewMode(1), which copies that button's palette to the panel.
    backgroundColor = c;
    setBackgroundBrushes(viewModeButtons[1], c);
    if (workspace_->GetDocument()) {
        const int id = data_->backgroundColorLayerId;
        if (const SharedPtr<DataStorage::PixelPlane>& pixels = workspace_->GetLayerPixels(id)) {
            // A view setting, not an edit: the layer changes in place, in
            // every version that shares it, and no history step is made.
            auto& plane = const_cast<DataStorage::PixelPlane&>(*pixels);
            FillPlaneRect(plane, plane.rect(), DataStorage::ColorExchange(c));
            // The pixels were written directly, so the workspace has to be told that the layer
            // must be drawn anew.
            workspace_->InvalidateLayerWorking(id, true);
        }
    }
    SetViewMode(1);
}

// In manual mode the overlay stays hidden whatever the button says; SetAutoMode applies the
// button's state again on the way back.
void PluginUI::ShowStroke1(bool on) { showMarksOverlay(autoMode && on); }

void PluginUI::my_StrokeTool_drawed()
{
    // Only the window's own stroke tool counts; a direct call or another sender is ignored.
    if (sender() != strokeTool_.get())
        return;
    emit strokesDrawn();
    // New strokes should not stay invisible. click() checks the button and also emits clicked,
    // which setChecked would not do.
    if (!ui->btnShowStroke->isChecked())
        ui->btnShowStroke->click();
}

void PluginUI::my_toolSetDefaults()
{
    ToolTable& table = tables[autoMode ? 0 : 1];
    const int s = ActiveSlotOf(table);
    if (s < 0)
        return;
    ToolEntry& e = table.entries[s];
    if (!e.toolObject || e.params.isEmpty())
        return;
    // Both the slot's copy and the tool get the defaults, so parameters() agrees with the tool at
    // once. Other slots that share the tool object keep their own values.
    e.params = e.defaultParams;
    e.toolObject->toolType = e.modeId;
    e.toolObject->setToolParameters(e.params);
}

// Resets only the parameters of the two run steps and then refreshes their display; the tools'
// slots are not touched.
void PluginUI::my_optSetDefaults()
{
    step1Params() = Step1Params();
    step2Params() = Step2Params();
    showRunParameters();
}

// Converts one colour between the main view's screen profile and sRGB, in the direction given by
// toSrgb. The colour comes back unchanged when a profile is missing, when both are the same or
// when no conversion can be made.
QRgb PluginUI::ConvertScreenColor(QRgb color, bool toSrgb) const
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    if (!registry)
        return color; // process exit
    const CMM::cProfile::ptr_t srgb = registry->GetProfile(QStringLiteral("*sRGB"));
    const CMM::cProfile::ptr_t screen = registry->GetProfile(registry->ScreenProfileName(ui->mainView));
    if (!srgb || !screen || srgb == screen)
        return color;
    const CMM::cProfile::ptr_t& from = toSrgb ? screen : srgb;
    const CMM::cProfile::ptr_t& to = toSrgb ? srgb : screen;
    const CMM::cProcessing::ptr_t processing = DataStorage::CreateCMMProcessing(
        DataStorage::PixelFormat::bgra8, from, DataStorage::PixelFormat::bgra8, to, DataStorage::sXFormOptions());
    // Source and target are the same single pixel, so the conversion overwrites the local copy,
    // which is then returned.
    if (processing)
        processing->Convert(&color, &color, 1); // a QRgb is B, G, R, A in memory
    return color;
}

} // namespace Ilvex
