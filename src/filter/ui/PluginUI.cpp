#include "filter/ui/PluginUI.h"

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/tools/SmartTool.h"
#include "filter/tools/StrokeTool.h"
#include "filter/tools/select/ShapeSelectionTool.h"

#include "dataview/window/ImageWindow.h"
#include "document/workspace/WorkSpace.h"

#include <QAbstractButton>

#include <QCursor>
#include <QLayout>
#include <QWidget>
#include <QGuiApplication>
#include <QMessageBox>
#include <QtGlobal>

namespace Ilvex {

namespace {

struct ModeText {
    int mode;
    const char* context;
    const char* name;
    const char* icon;
    const char* hint;
};

constexpr ModeText kModeTexts[] = {
    {ModeDropPencil, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Drop Area Pencil"), "tools/pencil_red", nullptr},
    {ModeTransitionPencil, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Transition Area Pencil"),
     "tools/pencil_green", nullptr},
    {ModeKeepPencil, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Keep Area Pencil"), "tools/pencil_blue",
     nullptr},
    {ModeStrokeEraser, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Stroke Eraser"), "tools/erase", nullptr},
    {ModeQuickSelection, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Quick Selection"), "tools/smart_brush",
     nullptr},
    {ModeMagicBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Magic Brush"), "tools/magic_brush", nullptr},
    {ModeRestoreBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Restore Brush"), "tools/history_brush",
     nullptr},
    {ModeEraseBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Erase opacity Brush"), "tools/erase",
     nullptr},
    {ModeBlurBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Blur Brush"), "tools/blur", nullptr},
    {ModeDesaturationBrush, "PluginUIClass", QT_TRANSLATE_NOOP("PluginUIClass", "Desaturation Brush"),
     "tools/recolor_brush", nullptr},
    {ModeRectangleSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Rectangle Selection"),
     "tools/rectangle_selection", QT_TRANSLATE_NOOP("UndoRedo", "RectangleSelectionTool_HINT")},
    {ModeEllipseSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Ellipse Selection"), "tools/ellipse_selection",
     QT_TRANSLATE_NOOP("UndoRedo", "EllipseSelectionTool_HINT")},
    {ModeFreelinesSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Freelines Selection"),
     "tools/freelines_selection", QT_TRANSLATE_NOOP("UndoRedo", "FreelinesSelectionTool_HINT")},
    {ModePolylinesSelection, "UndoRedo", QT_TRANSLATE_NOOP("UndoRedo", "Polylines Selection"),
     "tools/polylines_selection", QT_TRANSLATE_NOOP("UndoRedo", "PolylinesSelectionTool_HINT")},
};

ToolParameters makeParameters(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    ToolParameters params;
    for (const auto& [key, value] : values)
        params.insert(QString::fromLatin1(key), value);
    return params;
}

} // namespace

PluginUI::PluginUI(DataUtils& data, QObject* parent)
    : QObject(parent), data_(data), run_(std::make_unique<RunController>(data))
{
    createColorLists();
    createTools();
}

PluginUI::~PluginUI()
{
    run_->cancelAndWait();
    // The tool leaves the window (finishing a stroke in progress) before it
    // goes.
    detachTool();
    if (shownPanel_)
        shownPanel_->hide();
    // A panel that took the lists in deletes them with itself.
    if (colorLists_ && !colorLists_->parent())
        delete colorLists_;
}

void PluginUI::RegisterModeTexts(MyAbstractTool& tool)
{
    for (const ModeText& t : kModeTexts) {
        tool.SetModeName(t.mode, t.context, t.name);
        tool.SetModeIcon(t.mode, t.icon);
        tool.SetModeHint(t.mode, t.hint);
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
    default:
        return {};
    }
}

void PluginUI::createTools()
{
    strokeTool_ = std::make_unique<StrokeTool>(nullptr);
    strokeTool_->SetDataUtils(&data_);
    RegisterModeTexts(*strokeTool_);
    connect(strokeTool_.get(), &ThreadTool::drawed, this, &PluginUI::my_StrokeTool_drawed);
    connect(strokeTool_.get(), &ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);

    smartTool_ = std::make_unique<SmartTool>(nullptr);
    smartTool_->SetDataUtils(&data_);
    RegisterModeTexts(*smartTool_);
    connect(smartTool_.get(), &ThreadTool::drawed, this, &PluginUI::my_StrokeTool_drawed);
    connect(smartTool_.get(), &ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);

    brushTool_ = std::make_unique<BrushTool>(nullptr);
    brushTool_->SetDataUtils(&data_);
    brushTool_->SetOptionsWidget(colorLists_);
    RegisterModeTexts(*brushTool_);
    connect(brushTool_.get(), &ThreadTool::drawed, this, &PluginUI::my_StrokeTool_drawed);
    connect(brushTool_.get(), &ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);
    connect(brushTool_.get(), &BrushTool::pickerClicked, this, &PluginUI::pickerClicked);
    connect(brushTool_.get(), &BrushTool::weightsToggled, this, &PluginUI::setTreeWeightsToggled);

    // Both list pickers work through the one eyedropper; it has no palette
    // entry of its own.
    eyeDropperTool_ = std::make_unique<EyeDropperTool>(nullptr);
    eyeDropperTool_->SetDataUtils(&data_);
    connect(eyeDropperTool_.get(), &EyeDropperTool::colorSelected, this, &PluginUI::pointPicked);

    shapeTools_[0] = std::make_unique<RectangleSelectionTool>(nullptr);
    shapeTools_[1] = std::make_unique<EllipseSelectionTool>(nullptr);
    shapeTools_[2] = std::make_unique<FreelinesSelectionTool>(nullptr);
    shapeTools_[3] = std::make_unique<PolylinesSelectionTool>(nullptr);
    for (auto& tool : shapeTools_) {
        tool->SetDataUtils(&data_);
        tool->SetUsable(true);
        RegisterModeTexts(*tool);
        // The refusal goes through the window's answerer when one is set.
        tool->SetRefusalReporter([this](QWidget* parent, const QString& title, const QString& text) {
            if (const RunController::Answerer& answerer = run_->answerer())
                answerer(text, title, false, false);
            else
                QMessageBox::critical(parent, title, text, QMessageBox::Ok);
        });
    }
    if (Document::WorkSpace* ws = data_.workspace())
        connect(ws, &Document::WorkSpace::WorkSpaceChanges, this, &PluginUI::workSpaceChanged);
    for (const ModeText& t : kModeTexts)
        params_[t.mode] = DefaultParameters(t.mode);
}

void PluginUI::pointPicked(QColor color)
{
    if (activePicker_ && activePicker_ == btnEyeKeep)
        addListColor(true, color);
    else if (activePicker_ && activePicker_ == btnEyeDrop)
        addListColor(false, color);
}

MyAbstractTool* PluginUI::toolFor(int mode) const
{
    switch (mode) {
    case ModeDropPencil:
    case ModeTransitionPencil:
    case ModeKeepPencil:
    case ModeStrokeEraser:
        return strokeTool_.get();
    case ModeQuickSelection:
        return smartTool_.get();
    case ModeMagicBrush:
    case ModeRestoreBrush:
    case ModeEraseBrush:
    case ModeBlurBrush:
    case ModeDesaturationBrush:
        return brushTool_.get();
    default:
        return shapeTool(mode);
    }
}

ShapeSelectionTool* PluginUI::shapeTool(int mode) const
{
    if (mode < ModeRectangleSelection || mode > ModePolylinesSelection)
        return nullptr;
    return shapeTools_[mode - ModeRectangleSelection].get();
}

void PluginUI::workSpaceChanged(int changes)
{
    if (!(changes & 0x100000) || !(changes & 0x700))
        return;
    if (ShapeSelectionTool* tool = shapeTool(currentMode_))
        tool->OnWorkSpaceChanges(changes);
}

ToolParameters PluginUI::parameters(int mode) const
{
    const auto it = params_.find(mode);
    return it == params_.end() ? ToolParameters() : it->second;
}

void PluginUI::setParameters(int mode, const ToolParameters& params)
{
    params_[mode] = params;
    if (mode == currentMode_)
        if (MyAbstractTool* tool = toolFor(mode)) {
            tool->toolType = mode;
            tool->setToolParameters(params);
        }
}

void PluginUI::setImageWindow(DataView::ImageWindow* window)
{
    if (window == imageWindow())
        return;
    detachTool();
    window_ = window;
    windowAlive_ = window;
    if (MyAbstractTool* tool = toolFor(currentMode_); tool && window)
        window->SetTool(tool);
}

void PluginUI::setParametersBox(QWidget* box) { parametersBox_ = box; }

void PluginUI::detachTool()
{
    DataView::ImageWindow* window = imageWindow();
    if (!window)
        return;
    std::vector<MyAbstractTool*> tools = {strokeTool_.get(), brushTool_.get(), smartTool_.get(),
                                          eyeDropperTool_.get()};
    for (const auto& shape : shapeTools_)
        tools.push_back(shape.get());
    for (MyAbstractTool* tool : tools)
        if (tool && window->GetTool() == tool)
            window->SetTool(nullptr);
}

bool PluginUI::selectTool(int mode)
{
    if (MyAbstractTool* left = toolFor(currentMode_)) {
        left->toolType = currentMode_;
        left->getToolParameters(params_[currentMode_]);
    }
    MyAbstractTool* entered = toolFor(mode);
    if (shownPanel_)
        shownPanel_->hide();
    shownPanel_ = nullptr;
    DataView::ImageWindow* window = imageWindow();
    if (!entered) {
        if (window && window->GetTool() && window->GetTool() == toolFor(currentMode_))
            window->SetTool(nullptr);
        currentMode_ = 0;
        return false;
    }
    currentMode_ = mode;
    if (window)
        window->SetTool(entered);
    entered->toolType = mode;
    QWidget* panel = entered->CreateParamsUI();
    entered->setToolParameters(params_[mode]);
    if (panel && parametersBox_) {
        if (QLayout* layout = parametersBox_->layout(); layout && layout->indexOf(panel) < 0)
            layout->addWidget(panel);
        panel->setFixedHeight(panel->sizeHint().height());
        panel->show();
        shownPanel_ = panel;
    }
    return true;
}

void PluginUI::my_StrokeTool_drawed()
{
    if (sender() == strokeTool_.get())
        emit strokesDrawn();
}

void PluginUI::my_toolSetDefaults()
{
    MyAbstractTool* tool = toolFor(currentMode_);
    if (!tool)
        return;
    const ToolParameters defaults = DefaultParameters(currentMode_);
    if (defaults.isEmpty())
        return;
    params_[currentMode_] = defaults;
    tool->toolType = currentMode_;
    tool->setToolParameters(defaults);
}

} // namespace Ilvex
