#include "filter/ui/PluginUI.h"

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/tools/SmartTool.h"
#include "filter/tools/StrokeTool.h"
#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/FileThreads.h"
#include "filter/ui/HostImport.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUIForm.h"

#include "dataview/tools/MoveTool.h"
#include "dataview/tools/ZoomTool.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ColorButton.h"
#include "gui/ColorDelegate.h"
#include "gui/CommonTexts.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "gui/TestModal.h"
#include "gui/history/HistoryComponent.h"
#include "gui/split/SplitPanel.h"
#include "kernel/ActionSet.h"
#include "kernel/IlvexApplication.h"
#include "kernel/ProductPage.h"
#include "kernel/SettingsStores.h"
#include "style/StyleCatalogue.h"
#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIcons.h"
#include "style/scale/Scaling.h"
#include "style/widgets/WidgetUtils.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWidgetAction>

#include <cmath>

namespace Ilvex {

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

QString tr2(const char* context, const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate(context, text, disambiguation);
}

// The run's settings root; a plain application (tools, some tests) has no
// settings of the product and reads the defaults.
SettingsGroupRW settingsRoot()
{
    if (IlvexApplication* app = IlvexApplication::instance())
        return app->settingsGroup(QString());
    static SettingsMap defaultsOnly;
    return SettingsGroupRW(&defaultsOnly, QString());
}

void skin(QAbstractButton* button, const char* icon, const char* shape = "None")
{
    Style::setButtonSkin(button, icon, shape, QSize(-1, -1));
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

PluginUI::PluginUI(QWidget* parent, std::uint16_t* runStatus_)
    : QMainWindow(parent, Qt::WindowFlags())
    , ui(std::make_unique<Ui::PluginUIClass>())
    , strokeTool_(std::make_unique<StrokeTool>(nullptr))
    , brushTool_(std::make_unique<BrushTool>(nullptr))
    , eyeDropperTool_(std::make_unique<EyeDropperTool>(nullptr))
    , smartTool_(std::make_unique<SmartTool>(nullptr))
    , handTool_(std::make_unique<DataView::MoveTool>())
    , zoomTool_(std::make_unique<DataView::ZoomTool>())
    , rectangleTool_(std::make_unique<RectangleSelectionTool>(nullptr))
    , ellipseTool_(std::make_unique<EllipseSelectionTool>(nullptr))
    , freelinesTool_(std::make_unique<FreelinesSelectionTool>(nullptr))
    , polylinesTool_(std::make_unique<PolylinesSelectionTool>(nullptr))
    , workspace_(std::make_unique<Document::WorkSpace>(QThread::NormalPriority, true))
    , data_(std::make_unique<DataUtils>(workspace_.get()))
    , runStatus(runStatus_)
    , colorDelegate(std::make_unique<GUI::ColorDelegate>())
    , actions(new TActionSet(this))
{
    GUI::installTestModalHook();
    if (runStatus)
        *runStatus = kStatusCancelled;
    qWarning("UI.0\n");

    SettingsGroupRW settings = settingsRoot();

    const QString styleName = settings.value(QStringLiteral("Style"), QVariant()).toString();
    if (!styleName.isEmpty() && QApplication::style() && styleName != QApplication::style()->objectName()) {
        if (QStyle* style = Style::createStyle(styleName))
            Style::applyStoredScale(style);
    }

    ui->setupUi(this);
    setAcceptDrops(true);
    qWarning("UI.1\n");

    if (settings.contains(QStringLiteral("geometry")))
        restoreGeometry(settings.value(QStringLiteral("geometry"), saveGeometry()).toByteArray());

    backgroundColor = QColor(255, 102, 0);
    backgroundColor =
        QColor(settings.value(QStringLiteral("BackgroundColor"), backgroundColor.name()).toString());
    if (!backgroundColor.isValid())
        backgroundColor = QColor(255, 102, 0);
    qWarning("UI.2\n");

    const bool lockPanel = settings.value(QStringLiteral("Topbar/LockPanel"), true).toBool();
    const bool expanded = settings.value(QStringLiteral("Topbar/isExpanded"), true).toBool();
    buildTopBar(lockPanel, expanded);
    qWarning("UI.4\n");

    // Tool and colour-list buttons.
    ui->btnObjSelect->hide();
    ui->btnPointSelect->hide();
    const std::pair<QToolButton*, const char*> toolSkins[] = {
        {ui->btnQuickBrush, "tools/quick_selection"}, {ui->btnMagicBrush, "tools/magic_brush"},
        {ui->btnRestoreBrush, "tools/history_brush"}, {ui->btnEraseBrush, "tools/erase"},
        {ui->btnBlurBrush, "tools/blur"},             {ui->btnDesatBrush, "tools/recolor_brush"},
        {ui->btnBluePen, "tools/pencil_blue"},        {ui->btnRedPen, "tools/pencil_red"},
        {ui->btnGreenPen, "tools/pencil_green"},      {ui->btnErasePen, "tools/erase"},
        {ui->btnHandTool, "tools/hand"},              {ui->btnZoomTool, "tools/zoom"},
    };
    for (const auto& [button, icon] : toolSkins)
        skin(button, icon, "ToolType");
    Style::setButtonShape(ui->btnSelectMenu, "ToolType");
    skin(ui->btnKeepDel, "components/delete");
    skin(ui->btnDropDel, "components/delete");
    skin(ui->btnEyeKeep, "tools/eyedropper");
    skin(ui->btnEyeDrop, "tools/eyedropper");

    for (QFrame* line : {ui->line_2, ui->line_5, ui->line_6, ui->line_8, ui->line_9, ui->line_10, ui->line_12,
                         ui->line_13, ui->line_15, ui->line_17, ui->line_18, ui->line_19, ui->line_21})
        Style::makeSeparatorLine(line, true);
    for (QObject* o : std::initializer_list<QObject*>{ui->topLine, ui->historyAndLabel, ui->OptionsStep1})
        Style::setIgnoreScale(o, true, false);
    qWarning("UI.5\n");

    registerMainWindowHotkeys(this, actions);
    loadHotkeys();
    installHotkeys(this);

    selectCommandMenu_ = new QMenu(this);
    for (const char* name : {"Clear select", "Clear out of select", "Inverse select", "Deselect"})
        if (QAction* a = findHotkeyAction(name))
            selectCommandMenu_->addAction(a);
    ui->btnSelectApply->setAutoRaise(true);
    ui->btnSelectApply->setMenu(selectCommandMenu_);
    ui->btnSelectApply->setPopupMode(QToolButton::InstantPopup);
    skin(ui->btnSelectApply, "select/select_apply");
    qWarning("UI.6\n");

    loadThread = new FileLoadThread(this);
    saveThread = new FileSaveThread(this);
    fileFormats = new Document::FileFormat::FileFormatManager(true, false, true, true, false, this);
    projectFormats = new Document::FileFormat::FileFormatManager(true, false, false, false, false, this);
    fileFormats->SetQuiet(true);
    projectFormats->SetQuiet(true);
    fileFormats->SetFormatFlags(4);
    connect(ui->btnUndo, &QAbstractButton::clicked, this, &PluginUI::undo);
    connect(ui->btnRedo, &QAbstractButton::clicked, this, &PluginUI::redo);
    ui->btnUndo->setEnabled(false);
    ui->btnRedo->setEnabled(false);
    qWarning("UI.7\n");

    ui->stackedRight->setCurrentIndex(0);
    ui->stackedParams->setCurrentIndex(0);
    ui->stackedRight->setFixedWidth(305);
    ui->filterTitle->hide();

    buildViewModes();
    qWarning("PU.7a\n");

    fillToolTables();
    restoreToolTable(0);
    restoreToolTable(1);
    qWarning("UI.8\n");
    wireToolTables();

    ui->btnShowStroke->setChecked(true);
    connect(ui->btnShowStroke, &QAbstractButton::clicked, this, &PluginUI::ShowStroke1);

    colorButton* swatch = ui->btnPopupColor;
    swatch->selfPainted = true;
    swatch->update();
    // No colour dialog on a click: the view-mode button's menu owns it.
    swatch->setClickMode(2);
    swatch->setQColor(backgroundColor);
    connect(swatch, &colorButton::valueChanged, this, &PluginUI::SetBackgrColor);
    swatch->setParent(this);
    swatch->setFocusPolicy(Qt::NoFocus);
    swatch->hide();

    run_ = std::make_unique<RunController>(*data_);
    run_->setDialogParent(this);
    // The controller's own queued connections run its bookkeeping; the
    // window's slots follow on the same queued signals.
    progressBar = new Document::EvalProgressBar(&run_->thread()->progress, this);
    connect(progressBar, &Document::EvalProgressBar::Canceled, this, &PluginUI::exitCancel);
    connect(actions->cancelAction(), &QAction::triggered, this, &PluginUI::OnStopActionTriggered);
    qWarning("UI.9\n");

    ui->ap_EnergyLambda->setRangeAndScale(0, 100, 0.0, 1.0);
    ui->ap_AlphaBlur->setRangeAndScale(1, 15, 0.0, 0.0);
    ui->ap_AlphaContrast->setRangeAndScale(0, 30, 0.0, 0.0);
    ui->apGamma->setRangeAndScale(-50, 50, 1.5, 0.5);
    connect(ui->btnOptDefault, &QAbstractButton::clicked, this, &PluginUI::my_optSetDefaults);

    HostImportTarget target{this, *data_, *workspace_, ui->historyComponent, backgroundColor, runStatus,
                            hostFileName};
    try {
        ImportHostImage(target);
    } catch (...) {
        // The destructor does not run for a constructor that throws: the
        // hot keys, which point at this window's buttons, go now.
        clearHotkeys();
        throw;
    }

    Step1::Create(*data_);
    Step2::Create();
    step1Params().Load();
    step2Params().Load();
    showRunParameters();
    qWarning("UI.14\n");

    connectColorLists();
    qWarning("UI.15\n");

    connect(workspace_.get(), &Document::WorkSpace::WorkSpaceBusyChanged, this, &PluginUI::OnWorkSpaceBusyChanged);
    connect(workspace_.get(), &Document::WorkSpace::WorkSpaceChanges, this, &PluginUI::OnWorkSpaceChanges);
    for (ThreadTool* tool : std::initializer_list<ThreadTool*>{strokeTool_.get(), brushTool_.get(), smartTool_.get()}) {
        connect(tool, &ThreadTool::drawed, this, &PluginUI::my_StrokeTool_drawed);
        connect(tool, &ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);
    }
    connect(ui->btnEyeKeep, &QAbstractButton::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    connect(ui->btnEyeDrop, &QAbstractButton::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    connect(eyeDropperTool_.get(), &EyeDropperTool::colorSelected, this, &PluginUI::pointPicked);
    connect(brushTool_.get(), &BrushTool::pickerClicked, this, qOverload<QAbstractButton*>(&PluginUI::pickerClicked));
    connect(brushTool_.get(), &BrushTool::weightsToggled, this, &PluginUI::setTreeWeightsToggled);
    workspace_->SetImageWindow(ui->mainView);
    workspace_->SetNavigator(ui->mainNavigator);

    splitController = new GUI::SplitPanel(this);
    splitController->setup(ui->splitPanel, ui->mainView, QString());

    ApplyHintsPlacement();
    IlvexApplication* app = IlvexApplication::instance();
    setLang(app ? app->language() : QString());
    if (app)
        connect(app, &IlvexApplication::languageChanged, this, &PluginUI::setLang);
    qApp->installEventFilter(this);
    qWarning("UI.+\n");
}

PluginUI::~PluginUI()
{
    closing = true;
    if (qApp)
        qApp->removeEventFilter(this);
    if (run_)
        run_->cancelAndWait();
    // The tool leaves the image window (finishing a stroke in progress)
    // before the tools go.
    detachTool();
    // The panel shown goes back to its tool, which deletes it.
    if (ui && ui->boxToolParams)
        ui->boxToolParams->setContent(nullptr, false);
    // The hot keys point at this window's buttons and actions: a later
    // window must not find them.
    clearHotkeys();
    // The first step's working object keeps a pointer to this window's data.
    Step1::Destroy();
    if (workspace_) {
        workspace_->SetImageWindow(nullptr);
        workspace_->SetNavigator(nullptr);
    }
    if (ui && ui->historyComponent)
        ui->historyComponent->ConnectToWS(nullptr);
}

void PluginUI::buildTopBar(bool lockPanel, bool expanded)
{
    Style::setButtonShape(ui->serviceTopPanel, "TopBar");
    if (QStyle* s = ui->serviceTopPanel->style()) {
        s->unpolish(ui->serviceTopPanel);
        s->polish(ui->serviceTopPanel);
    }
    ui->topRollup->setSide(4);
    ui->topRollup->setExternalButtons(ui->btnTopbarMini, ui->btnTopbarMaxi);
    ui->topRollup->setWidget(ui->serviceTopPanel);
    ui->topRollup->setButtonVisible(!lockPanel);
    ui->topRollup->setExpanded(lockPanel || expanded);

    ui->boxNavigator->setText(tr2("Ilvex::DataView::Navigator", "Navigator"));
    ui->boxRunOptions->setText(tr2("PluginUIClass", "Parameters"));
    ui->boxHistory->setText(tr2("PluginUIClass", "History"));
    ui->boxToolParams->setText(QStringLiteral("Tool params"));

    ui->mainNavigator->SetCaptionVisible(false);
    ui->PLtextInfo->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    ui->PLtextInfo2->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    if (QToolButton* b = ui->historyComponent->GetButton(1))
        b->hide();
    if (QToolButton* b = ui->historyComponent->GetButton(3))
        b->hide();
    ui->historyComponent->ConnectToWS(workspace_.get());
    ui->historyComponent->show();
    FitPanelHeights();

    const std::pair<QToolButton*, const char*> topSkins[] = {
        {ui->btnLink, "topbar/click_me"},
        {ui->btnFileLoad, "topbar/open"},
        {ui->btnFileSave, "topbar/save"},
        {ui->btnPrint, "topbar/print"},
        {ui->btnIlvexLoad, "topbar/load_preset"},
        {ui->btnIlvexSave, "topbar/save_preset"},
        {ui->btnShowStroke, "topbar/strokes"},
        {ui->btnUndo, "topbar/undo"},
        {ui->btnRedo, "topbar/redo"},
        {ui->btnRun, "topbar/run"},
        {ui->btnOK, "topbar/ok"},
        {ui->btnInfo, "topbar/info"},
        {ui->btnHelp, "topbar/help"},
        {ui->btnOption, "topbar/settings"},
        {ui->btnLearning, "topbar/learning"},
        {ui->btnLearnClose, "skin/top-icon-closew"},
        {ui->btnLoadColors, "components/load"},
        {ui->btnSaveColors, "components/save"},
        {ui->btnRefine, "topbar/refine"},
        {ui->btnChroma, "topbar/chromakey"},
    };
    for (const auto& [button, icon] : topSkins)
        skin(button, icon);

    connect(ui->btnLink, &QAbstractButton::clicked, this, &PluginUI::launchLink);
    ui->btnFileLoad->hide();
    ui->btnFileSave->hide();
    ui->btnPrint->hide();
    bindActionToButton(actions->runAction(), ui->btnRun, this, SLOT(run()));
    bindActionToButton(actions->applyAction(), ui->btnOK);
    ui->btnInfo->hide();
    bindActionToButton(actions->helpAction(), ui->btnHelp);
    bindActionToButton(actions->preferencesAction(), ui->btnOption);
    ui->btnLearning->hide();
    ui->btnLearnClose->setAutoRaise(true);
    // The window works in the manual mode only.
    ui->btnAuto->hide();
    ui->btnManual->hide();
    autoMode = false;
    ui->btnRefine->setAutoRaise(true);
    ui->btnChroma->setAutoRaise(true);
    ui->btnBackTr->hide();
    ui->btnSubject->hide();
    ui->btnPointSelection->hide();
}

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

void PluginUI::FitPanelHeights()
{
    if (QWidget* content = ui->historyAndLabel)
        content->setFixedHeight(int(std::lround(250 * Style::scaleFactor())));
    ui->OptionsStep1->setFixedHeight(ui->OptionsStep1->sizeHint().height());
    if (shownPanel_)
        shownPanel_->setFixedHeight(shownPanel_->sizeHint().height());
}

void PluginUI::ApplyHintsPlacement()
{
    const QString where = settingsRoot().value(QStringLiteral("showHints"), QStringLiteral("right")).toString();
    const bool right = where == QLatin1String("right");
    const bool left = where == QLatin1String("left");
    ui->PLtextInfo->setVisible(right);
    ui->line_17->setVisible(right);
    ui->PLtextInfo2->setVisible(left);
    ui->line_12->setVisible(left);
}

void PluginUI::setLang(const QString& /*language*/)
{
    ui->retranslateUi(this);
    const std::pair<QToolButton*, int> common[] = {
        {ui->btnLink, 12}, {ui->btnFileLoad, 1}, {ui->btnFileSave, 2}, {ui->btnPrint, 3}, {ui->btnHelp, 4},
        {ui->btnInfo, 5},  {ui->btnOK, 6},       {ui->btnOption, 7},   {ui->btnRun, 8},   {ui->btnUndo, 10},
        {ui->btnRedo, 11},
    };
    for (const auto& [button, kind] : common)
        GUI::setCommonButtonTexts(button, kind);
    deleteColorAction_->setText(tr2("QMainWindow", "Delete"));
    clearColorsAction_->setText(tr2("QMainWindow", "Clear All"));
    retranslateHotkeys();
}

void PluginUI::showRunParameters()
{
    const Step1Params& p1 = step1Params();
    ui->ap_EnergyLambda->setDoubleValue(p1.energyLambda);
    ui->v_EliminateHoles->setChecked(!p1.eliminateHoles);
    ui->ap_AlphaBlur->setIntValue(p1.alphaBlur);
    ui->ap_AlphaContrast->setIntValue(p1.alphaContrast);
    ui->apGamma->setDoubleValue(step2Params().gamma);
}

void PluginUI::connectColorLists()
{
    const auto setup = [](QTreeWidget* tree) {
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setRootIsDecorated(false);
        tree->setDragEnabled(false);
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tree->setUniformRowHeights(true);
    };
    ui->treeDrop->setColumnCount(1);
    ui->treeKeep->setColumnCount(3);
    setup(ui->treeDrop);
    setup(ui->treeKeep);
    for (QTreeWidget* tree : {ui->treeKeep, ui->treeDrop}) {
        connect(tree, &QTreeWidget::itemChanged, this, &PluginUI::my_ListChanged);
    }
    deleteColorAction_ = new QAction(tr2("QMainWindow", "Delete"), this);
    clearColorsAction_ = new QAction(tr2("QMainWindow", "Clear All"), this);
    connect(deleteColorAction_, &QAction::triggered, this, &PluginUI::Step3DelColor);
    connect(clearColorsAction_, &QAction::triggered, this, &PluginUI::Step3ClearColors);
    for (QTreeWidget* tree : {ui->treeKeep, ui->treeDrop}) {
        tree->addAction(deleteColorAction_);
        tree->addAction(clearColorsAction_);
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    connect(ui->btnKeepDel, &QAbstractButton::clicked, this, &PluginUI::my_btnKeepDel_clicked);
    connect(ui->btnDropDel, &QAbstractButton::clicked, this, &PluginUI::my_btnDropDel_clicked);
    setTreeWeightsToggled(false);
}

// ---------------------------------------------------------------------------
// Tool tables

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

// ---------------------------------------------------------------------------
// Slots

QUrl PluginUI::CheckedProductPageUrl(const QString& address)
{
    // Only the maker's own https pages open: the address is put together
    // from the interface language, and a browser must not be sent anywhere
    // else.
    const QUrl url(address, QUrl::StrictMode);
    const QUrl site(MakerSiteAddress(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        url.host().compare(site.host(), Qt::CaseInsensitive) != 0 || url.port() != -1)
        return QUrl();
    return url;
}

void PluginUI::launchLink()
{
    const QString address = MakeProductPageUrl();
    const QUrl url = CheckedProductPageUrl(address);
    if (url.isEmpty()) {
        qWarning("launchLink(): refused address %s", qPrintable(address));
        return;
    }
    QDesktopServices::openUrl(url);
}

void PluginUI::errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk)
{
    run_->errorMsg(pThread, errorStr, title, waitReply, isAsk);
}

void PluginUI::runFinishEvent() { run_->runFinishEvent(); }

void PluginUI::exitCancel() { run_->exitCancel(); }

void PluginUI::OnStopActionTriggered() { run_->exitCancel(); }

void PluginUI::undo()
{
    if (workspace_->CanUndo())
        workspace_->Undo();
}

void PluginUI::redo()
{
    if (workspace_->CanRedo())
        workspace_->Redo();
}

void PluginUI::ShowStroke1(bool show) { ui->btnShowStroke->setChecked(show); }

void PluginUI::SetBackgrColor()
{
    const QColor c = ui->btnPopupColor->color();
    if (c.isValid())
        backgroundColor = c;
}

void PluginUI::OnWorkSpaceBusyChanged() {}

void PluginUI::OnWorkSpaceChanges(int changes)
{
    ui->btnUndo->setEnabled(workspace_->CanUndo());
    ui->btnRedo->setEnabled(workspace_->CanRedo());
    if (!(changes & 0x100000) || !(changes & 0x700))
        return;
    if (ShapeSelectionTool* tool = shapeTool(currentMode_))
        tool->OnWorkSpaceChanges(changes);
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

void PluginUI::zoomIn()
{
    if (ui->mainView)
        ui->mainView->SetImageZoom(ui->mainView->GetZoom() * 2.0);
}

void PluginUI::zoomOut()
{
    if (ui->mainView)
        ui->mainView->SetImageZoom(ui->mainView->GetZoom() / 2.0);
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

void PluginUI::run()
{
    // The mask computation of the automatic mode.
    run_->startRun(1);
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

} // namespace Ilvex
