// The main window's tools: the two tool tables (filled, restored from the
// settings and wired at construction), the slot that is current, the
// rotations, the selection commands, the view modes and the background
// colour.

#include "filter/ui/PluginUI.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2Params.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/tools/SmartTool.h"
#include "filter/tools/StrokeTool.h"
#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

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

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

// One slot of the tool tables as the window registers it: the tool mode,
// its display texts and its built-in parameters.
struct SlotSpec {
    int mode;
    const char* context;
    const char* name;
    const char* icon;
    const char* hint;
};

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
     "tools/rectangle_selection", "RectangleSelectionTool_HINT"},
    {ModeEllipseSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Ellipse Selection"), "tools/ellipse_selection",
     "EllipseSelectionTool_HINT"},
    {ModeFreelinesSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Freelines Selection"),
     "tools/freelines_selection", "FreelinesSelectionTool_HINT"},
    {ModePolylinesSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Polylines Selection"),
     "tools/polylines_selection", "PolylinesSelectionTool_HINT"},
    {ModeDesaturationBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Desaturation Brush"),
     "tools/recolor_brush", nullptr},
};

constexpr int kModeHand = 20;
constexpr int kModeZoom = 21;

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

} // namespace

QToolButton* PluginUI::addViewModeButton(QHBoxLayout* layout, QButtonGroup* group, int id, const char* icon)
{
    auto* b = new QToolButton(layout->parentWidget());
    b->setCheckable(true);
    b->setAutoRaise(true);
    skin(b, icon);
    layout->addWidget(b);
    group->addButton(b, id);
    return b;
}

void PluginUI::buildViewModes()
{
    viewModeMenu = new QMenu(ui->splitPanel);
    Style::setButtonShape(viewModeMenu, "ToolType");
    auto* group = new QButtonGroup(viewModeMenu);
    group->setExclusive(true);
    connect(group, SIGNAL(buttonClicked(int)), this, SLOT(ViewBtnClicked(int)));
    auto* strip = new QWidget();
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    const char* icons[4] = {"modes/mask_alpha", "modes/mask_color", "modes/mask_gray", "modes/mask_3map"};
    for (int id = 0; id < 4; ++id)
        viewModeButtons[id] = addViewModeButton(layout, group, id, icons[id]);
    QPalette pal = viewModeButtons[1]->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Window, backgroundColor);
        pal.setColor(g, QPalette::Button, backgroundColor);
    }
    viewModeButtons[1]->setPalette(pal);
    viewModeButtons[1]->setAutoFillBackground(true);
    viewModeButtons[0]->setChecked(true);
    auto* action = new QWidgetAction(viewModeMenu);
    action->setDefaultWidget(strip);
    viewModeMenu->addAction(action);

    viewModeButton = new QToolButton(ui->splitPanel);
    skin(viewModeButton, "modes/mask_alpha");
    viewModeButton->setAutoRaise(true);
    viewModeButton->setAutoFillBackground(true);
    ui->splitPanel->layout()->addWidget(viewModeButton);
    ui->splitPanel->layout()->setAlignment(viewModeButton, Qt::AlignHCenter);
    connect(viewModeButton, SIGNAL(clicked(bool)), this, SLOT(viewMenuExec()));
    for (int id = 0; id < 4; ++id)
        viewModeButtonsCopy[id] = viewModeButtons[id];
}

void PluginUI::RegisterModeTexts(MyAbstractTool& tool)
{
    for (const SlotSpec& s : kSlotSpecs) {
        tool.SetModeName(s.mode, s.context, s.name);
        tool.SetModeIcon(s.mode, s.icon);
        tool.SetModeHint(s.mode, s.hint);
    }
}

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
            if (run_ && run_->answerer())
                run_->answerer()(text, title, false, false);
            else
                QMessageBox::critical(parent ? parent : this, title, text, QMessageBox::Ok);
        });
    }

    const auto add = [](ToolTable& table, DataView::AbstractTool* tool, MyAbstractTool* object, QToolButton* button,
                        QAction* action, int mode) {
        ToolEntry& e = table.entries[table.count++];
        e.tool = tool;
        e.toolObject = object;
        e.button = button;
        e.action = action;
        e.modeId = mode;
        if (object) {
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
    add(automatic, strokeTool_.get(), strokeTool_.get(), ui->btnBluePen, nullptr, ModeKeepPencil);
    add(automatic, strokeTool_.get(), strokeTool_.get(), ui->btnRedPen, nullptr, ModeDropPencil);
    add(automatic, strokeTool_.get(), strokeTool_.get(), ui->btnGreenPen, nullptr, ModeTransitionPencil);
    add(automatic, strokeTool_.get(), strokeTool_.get(), ui->btnErasePen, nullptr, ModeStrokeEraser);
    add(automatic, handTool_.get(), nullptr, ui->btnHandTool, nullptr, kModeHand);
    add(automatic, zoomTool_.get(), nullptr, ui->btnZoomTool, nullptr, kModeZoom);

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
        const int mode = ModeRectangleSelection + tool->ShapeKind();
        tool->toolType = mode;
        const SlotSpec* s = specOf(mode);
        // The action is made from the mode's display data, so register it
        // first (add() does it again, unchanged).
        tool->SetModeName(mode, s->context, s->name);
        tool->SetModeIcon(mode, s->icon);
        tool->SetModeHint(mode, s->hint);
        auto* action = new QAction(this);
        action->setCheckable(true);
        action->setData(mode);
        action->setText(tr2(s->context, s->name));
        action->setIcon(Style::iconByName(QLatin1String(s->icon)));
        group->addAction(action);
        selectMenu_->addAction(action);
        if (mode == ModeRectangleSelection) {
            action->setChecked(true);
            selectMenu_->setDefaultAction(action);
        }
        add(manual, tool, tool, ui->btnSelectMenu, action, mode);
    }
    ui->btnSelectMenu->setMenu(selectMenu_);
    if (QAction* def = selectMenu_->defaultAction())
        ui->btnSelectMenu->setIcon(def->icon());
    Style::setButtonShape(selectMenu_, "ToolType");
    ui->btnSelectMenu->setPopupMode(QToolButton::DelayedPopup);
    ui->btnSelectMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->btnSelectMenu, SIGNAL(customContextMenuRequested(const QPoint&)), this, SLOT(selectMenuExec()));
    add(manual, brushTool_.get(), brushTool_.get(), ui->btnDesatBrush, nullptr, ModeDesaturationBrush);
}

void PluginUI::restoreToolTable(int index)
{
    ToolTable& table = tables[index];
    SettingsGroupRO mode(settingsRoot(), QStringLiteral("Mode%1").arg(index + 1));
    bool anyActive = false;
    for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
        ToolEntry& e = table.entries[s];
        SettingsGroupRO group(mode, QStringLiteral("Tool%1").arg(s + 1));
        const StoredSlot stored = ReadToolSlot(e.params, e.toolObject && !e.params.isEmpty(), e.action, group);
        const bool active = stored.active;
        if (e.action) {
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
            e.button->setChecked(true);
        }
    }
    if (!anyActive && table.count > 0) {
        table.entries[0].active = true;
        table.entries[0].button->setChecked(true);
    }
}

void PluginUI::wireToolTables()
{
    for (ToolTable& table : tables) {
        QToolButton* remembered = nullptr;
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
            ToolEntry& e = table.entries[s];
            if (!e.button->menu()) {
                // The hand and zoom buttons serve both tables: one click,
                // one toggle.
                connect(e.button, SIGNAL(clicked(bool)), this, SLOT(ToggleTool()), Qt::UniqueConnection);
                remembered = nullptr;
            } else if (e.button != remembered) {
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
    for (int t : {autoMode ? 0 : 1, autoMode ? 1 : 0}) {
        const ToolTable& table = tables[t];
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s)
            if (table.entries[s].modeId == mode)
                return &table.entries[s];
    }
    return nullptr;
}

MyAbstractTool* PluginUI::toolFor(int mode) const
{
    const ToolEntry* e = findSlot(mode);
    return e ? e->toolObject : nullptr;
}

ShapeSelectionTool* PluginUI::shapeTool(int mode) const
{
    if (mode < ModeRectangleSelection || mode > ModePolylinesSelection)
        return nullptr;
    return static_cast<ShapeSelectionTool*>(toolFor(mode));
}

ToolParameters PluginUI::parameters(int mode) const
{
    const ToolEntry* e = findSlot(mode);
    return e ? e->params : ToolParameters();
}

void PluginUI::setParameters(int mode, const ToolParameters& params)
{
    ToolEntry* e = findSlot(mode);
    if (!e)
        return;
    e->params = params;
    if (mode == currentMode_ && e->toolObject) {
        e->toolObject->toolType = mode;
        e->toolObject->setToolParameters(params);
    }
}

void PluginUI::detachTool()
{
    DataView::ImageWindow* window = ui ? ui->mainView : nullptr;
    if (!window)
        return;
    for (const ToolTable& table : tables)
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s)
            if (table.entries[s].tool && window->GetTool() == table.entries[s].tool)
                window->SetTool(nullptr);
    if (window->GetTool() == eyeDropperTool_.get())
        window->SetTool(nullptr);
}

bool PluginUI::selectTool(int mode)
{
    if (ToolEntry* left = findSlot(currentMode_); left && left->toolObject) {
        left->toolObject->toolType = currentMode_;
        left->toolObject->getToolParameters(left->params);
    }
    ToolEntry* entered = findSlot(mode);
    shownPanel_ = nullptr;
    DataView::ImageWindow* window = ui->mainView;
    if (!entered || !entered->tool) {
        ui->boxToolParams->setContent(nullptr, false);
        detachTool();
        currentMode_ = 0;
        return false;
    }
    currentMode_ = mode;
    window->SetTool(entered->tool);
    if (MyAbstractTool* tool = entered->toolObject) {
        tool->toolType = mode;
        QWidget* panel = tool->CreateParamsUI();
        tool->setToolParameters(entered->params);
        if (panel) {
            // The box takes the panel as its content; the panel it showed
            // before goes back to its tool, which owns it.
            panel->setFixedHeight(panel->sizeHint().height());
            ui->boxToolParams->setContent(panel, false);
            shownPanel_ = panel;
        } else {
            ui->boxToolParams->setContent(nullptr, false);
        }
    }
    return true;
}

void PluginUI::ShowStroke1(bool show) { ui->btnShowStroke->setChecked(show); }

void PluginUI::SetBackgrColor()
{
    const QColor c = ui->btnPopupColor->color();
    if (c.isValid())
        backgroundColor = c;
}

void PluginUI::my_StrokeTool_drawed()
{
    if (sender() == strokeTool_.get())
        emit strokesDrawn();
}

void PluginUI::my_toolSetDefaults()
{
    ToolEntry* e = findSlot(currentMode_);
    if (!e || !e->toolObject || e->defaultParams.isEmpty())
        return;
    e->params = e->defaultParams;
    e->toolObject->toolType = currentMode_;
    e->toolObject->setToolParameters(e->params);
}

void PluginUI::my_optSetDefaults()
{
    step1Params() = Step1Params();
    step2Params() = Step2Params();
    showRunParameters();
}

void PluginUI::changeBrushSize(int delta)
{
    ToolEntry* e = findSlot(currentMode_);
    auto* tool = e ? qobject_cast<ThreadTool*>(e->toolObject) : nullptr;
    if (!tool)
        return;
    tool->setPenSize(std::clamp(tool->PenSize() + delta, 1, std::max(1, tool->MaxSize())));
}

void PluginUI::hotBrushDec() { changeBrushSize(-5); }

void PluginUI::hotBrushInc() { changeBrushSize(5); }

void PluginUI::delInnerSelect() { data_->SelectionOperation(4); }

void PluginUI::delOuterSelect() { data_->SelectionOperation(5); }

void PluginUI::DeSelect() { data_->SelectionOperation(1); }

void PluginUI::AllSelect() { data_->SelectionOperation(2); }

void PluginUI::InverseSelect() { data_->SelectionOperation(3); }

void PluginUI::RotateSelectTool()
{
    const QList<QAction*> shapes = selectMenu_->actions();
    if (shapes.isEmpty())
        return;
    const int at = int(shapes.indexOf(selectMenu_->defaultAction()));
    QAction* next = shapes[(at + 1) % shapes.size()];
    next->setChecked(true);
    ui->btnSelectMenu->setChecked(true);
    ToggleTool(next);
}

void PluginUI::RotateDrops()
{
    pickerClicked(activePicker_ == ui->btnEyeKeep ? ui->btnEyeDrop : ui->btnEyeKeep);
}

void PluginUI::ToggleTool()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    const ToolTable& table = tables[autoMode ? 0 : 1];
    for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
        const ToolEntry& e = table.entries[s];
        if (e.button != button)
            continue;
        // A shared button selects the slot of its menu's default action.
        if (e.action && button->menu() && button->menu()->defaultAction() != e.action)
            continue;
        selectTool(e.modeId);
        return;
    }
}

void PluginUI::ToggleTool(QAction* action)
{
    if (!action)
        return;
    if (QMenu* menu = ui->btnSelectMenu->menu()) {
        menu->setDefaultAction(action);
        ui->btnSelectMenu->setIcon(action->icon());
        ui->btnSelectMenu->setToolTip(action->text());
        ui->btnSelectMenu->setStatusTip(action->statusTip());
    }
    selectTool(action->data().toInt());
}

void PluginUI::selectMenuExec()
{
    if (QMenu* menu = ui->btnSelectMenu->menu())
        menu->popup(ui->btnSelectMenu->mapToGlobal(QPoint(ui->btnSelectMenu->width(), 0)));
}

void PluginUI::ViewBtnClicked(int id)
{
    if (id < 0 || id > 3)
        return;
    viewMode = id;
    const QByteArray icon = viewModeButtons[id]->property("ilvexIcon").toString().toLatin1();
    skin(viewModeButton, icon.constData());
}

void PluginUI::viewMenuExec()
{
    viewModeMenu->popup(viewModeButton->mapToGlobal(QPoint(viewModeButton->width(), 0)));
}

void PluginUI::ActivateToolSlot(bool automaticTable, int index)
{
    const ToolTable& table = tables[automaticTable ? 0 : 1];
    if (index >= 0 && index < table.count)
        selectTool(table.entries[index].modeId);
}

void PluginUI::SelectToolMode(int mode) { selectTool(mode); }

void PluginUI::SetAutoMode(bool automatic) { autoMode = automatic; }

void PluginUI::SetViewMode(int mode)
{
    if (mode >= 0 && mode <= 3)
        viewMode = mode;
}

} // namespace Ilvex
