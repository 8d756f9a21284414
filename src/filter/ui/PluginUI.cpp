/*
 * Builds and takes apart the plug-in's main window, joining the tools, the workspace, the document
 * data, the calculation and the form. The constructor works in a fixed order: the style before the
 * widgets, the host's image before the calculation steps that use its data, and the
 * application-wide event filter once nearly everything exists. The destructor first lets hosted
 * dialogs go and saves the state, then stops the threads and the calculation, and finally cuts the
 * links between objects that die at different times. Hot keys and the first step's working object
 * live outside the window, so both ends must create and clear them in pairs. The product page link
 * is handled here too, behind a check of its address.
 */
#include "filter/ui/PluginUI.h"
#include "filter/Logging.h"

#include "filter/chroma/ChromaKeyUI.h"
#include "filter/refine/RefineEdgeUI.h"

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
#include "filter/ui/PluginUIPrivate.h"
#include "filter/ui/WindowKeys.h"

#include "dataview/tools/MoveTool.h"
#include "dataview/tools/ZoomTool.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/view/WorkSpaceViewBinding.h"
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

using namespace PluginUIDetail;

// ---------------------------------------------------------------------------
// Construction

namespace {

// The window's workspace, made with the views installed (so that its guide
// tool comes with it).
std::unique_ptr<Document::WorkSpace> makeWorkSpace()
{
    Document::installWorkSpaceViews();
    return std::make_unique<Document::WorkSpace>(QThread::NormalPriority, true);
}

} // namespace

// Members are initialised in the order of their declaration, not of this list. data_ is built from
// workspace_.get(), so workspace_ has to stay declared before it. The tools get no parent because
// the unique_ptr members own them, while the action set is a child of the window.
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
    , workspace_(makeWorkSpace())
    , data_(std::make_unique<DataUtils>(workspace_.get()))
    , runStatus(runStatus_)
    , colorDelegate(std::make_unique<GUI::ColorDelegate>())
    , actions(new TActionSet(this))
{
    GUI::installTestModalHook();
    // The caller's status says "cancelled" from the first moment, so a window that is closed
    // without a result, or a constructor that throws early, needs no further step to report it.
    // The pointer may be null.
    if (runStatus)
        *runStatus = kStatusCancelled;
    qCDebug(lcFilter, "UI.0\n");

    SettingsGroupRW settings = settingsRoot();

    // Settled before setupUi(), so that the widgets are created under the style they will be shown
    // in. An empty name means that no style has been stored.
    QString styleName = settings.value(QStringLiteral("Style"), QVariant()).toString();
    // Before a style has been chosen the product's default is put in force:
    // some controls (the colour swatches, the two-handled sliders) are drawn
    // by the product's styles only and would stay blank under another one.
    if (styleName.isEmpty() && !dynamic_cast<const Style::IlvexStyle*>(QApplication::style()))
        styleName = Style::defaultStyleName();
    // A style that is already in force is not applied a second time; the object name of the
    // current style tells. If createStyle() returns null for an unknown name, the current style
    // stays.
    if (!styleName.isEmpty() && QApplication::style() && styleName != QApplication::style()->objectName()) {
        if (QStyle* style = Style::createStyle(styleName))
            Style::applyStoredScale(style);
    }

    // Every use of a form widget below depends on this call, including those in the helper
    // methods.
    ui->setupUi(this);
    setAcceptDrops(true);
    qCDebug(lcFilter, "UI.1\n");

    // Without a stored geometry the window keeps the size given by the form.
    if (settings.contains(QStringLiteral("geometry")))
        restoreGeometry(settings.value(QStringLiteral("geometry"), saveGeometry()).toByteArray());

    // Serves as the fallback twice. Its name, "#ff6600", is the default for a missing setting, and
    // the colour itself returns below if the stored text cannot be read as a colour, since QColor
    // is then invalid.
    backgroundColor = QColor(255, 102, 0);
    backgroundColor =
        QColor(settings.value(QStringLiteral("BackgroundColor"), backgroundColor.name()).toString());
    if (!backgroundColor.isValid())
        backgroundColor = QColor(255, 102, 0);
    qCDebug(lcFilter, "UI.2\n");

    // Read here and passed on, because the two settings act together: a locked panel is shown
    // expanded whatever the second one says.
    const bool lockPanel = settings.value(QStringLiteral("Topbar/LockPanel"), true).toBool();
    const bool expanded = settings.value(QStringLiteral("Topbar/isExpanded"), true).toBool();
    buildTopBar(lockPanel, expanded);
    qCDebug(lcFilter, "UI.4\n");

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
    qCDebug(lcFilter, "UI.5\n");

    // Registration comes first, since the menu below finds its actions by name among the
    // registered ones. The hot keys are not owned by this window, so both the destructor and the
    // failure path of the import have to clear them.
    registerMainWindowHotkeys(this, actions);
    loadHotkeys();
    installHotkeys(this);

    // The menu shares the registered QAction objects and makes no copies, so a change of their
    // text, shortcut or enabled state shows here as well. A name that is not found is left out.
    selectCommandMenu_ = new QMenu(this);
    for (const char* name : {"Clear select", "Clear out of select", "Inverse select", "Deselect"})
        if (QAction* a = findHotkeyAction(name))
            selectCommandMenu_->addAction(a);
    ui->btnSelectApply->setAutoRaise(true);
    ui->btnSelectApply->setMenu(selectCommandMenu_);
    // The button has no action of its own; pressing it opens the menu at once.
    ui->btnSelectApply->setPopupMode(QToolButton::InstantPopup);
    skin(ui->btnSelectApply, "select/select_apply");
    qCDebug(lcFilter, "UI.6\n");

    loadThread = new FileLoadThread(this);
    saveThread = new FileSaveThread(this);
    project_ = std::make_unique<ProjectState>();
    // The thread object emits finished() from the worker thread itself. The queued connection
    // moves the slot to the GUI thread, where it may touch widgets, but also means that it can
    // still be pending when the window closes.
    connect(loadThread, &QThread::finished, this, &PluginUI::loadFinishEvent, Qt::QueuedConnection);
    connect(saveThread, &QThread::finished, this, &PluginUI::saveFinishEvent, Qt::QueuedConnection);
    connect(ui->btnIlvexLoad, &QAbstractButton::clicked, this, &PluginUI::my_btnIlvexLoad_clicked);
    connect(ui->btnIlvexSave, &QAbstractButton::clicked, this, &PluginUI::my_btnIlvexSave_clicked);
    fileFormats = new Document::FileFormat::FileFormatManager(true, false, true, true, false, this);
    projectFormats = new Document::FileFormat::FileFormatManager(true, false, false, false, false, this);
    fileFormats->SetQuiet(true);
    projectFormats->SetQuiet(true);
    fileFormats->SetFormatFlags(4);
    connect(ui->btnUndo, &QAbstractButton::clicked, this, &PluginUI::undo);
    connect(ui->btnRedo, &QAbstractButton::clicked, this, &PluginUI::redo);
    ui->btnUndo->setEnabled(false);
    ui->btnRedo->setEnabled(false);
    qCDebug(lcFilter, "UI.7\n");

    ui->stackedRight->setCurrentIndex(0);
    ui->stackedParams->setCurrentIndex(0);
    // The right column keeps its width when the window is resized, so the image side takes the
    // difference.
    ui->stackedRight->setFixedWidth(305);
    ui->filterTitle->hide();

    buildViewModes();
    qCDebug(lcFilter, "PU.7a\n");

    // Rows first, then the stored values for both tables, and the wiring last. Whatever
    // wireToolTables() connects therefore does not hear of the values being restored.
    fillToolTables();
    restoreToolTable(0);
    restoreToolTable(1);
    qCDebug(lcFilter, "UI.8\n");
    wireToolTables();

    ui->btnShowStroke->setChecked(true);
    connect(ui->btnShowStroke, &QAbstractButton::clicked, this, &PluginUI::ShowStroke1);

    colorButton* swatch = ui->btnPopupColor;
    swatch->selfPainted = true;
    swatch->update();
    // No colour dialog on a click: the view-mode button's menu owns it.
    swatch->setClickMode(2);
    // Set before the connection is made, so that the starting colour does not call
    // SetBackgrColor() as if the user had picked it.
    swatch->setQColor(backgroundColor);
    connect(swatch, &colorButton::valueChanged, this, &PluginUI::SetBackgrColor);
    // Made a direct child of the window, which takes it out of the form's layout; it stays hidden
    // until the menu needs it.
    swatch->setParent(this);
    swatch->setFocusPolicy(Qt::NoFocus);
    swatch->hide();

    // The controller is built on a reference to the data, so data_ must stay alive until the
    // calculation has been stopped.
    run_ = std::make_unique<RunController>(*data_);
    run_->setDialogParent(this);
    connect(run_.get(), &RunController::runEnded, this, &PluginUI::onRunEnded);
    // The controller's own queued connections run its bookkeeping; the
    // window's slots follow on the same queued signals.
    progressBar = new Document::EvalProgressBar(&run_->thread()->progress, this);
    connect(progressBar, &Document::EvalProgressBar::Canceled, this, &PluginUI::exitCancel);
    connect(actions->cancelAction(), &QAction::triggered, this, &PluginUI::OnStopActionTriggered);
    qCDebug(lcFilter, "UI.9\n");

    // The limits are set before showRunParameters() puts the loaded values into the controls.
    ui->ap_EnergyLambda->setRangeAndScale(0, 100, 0.0, 1.0);
    ui->ap_AlphaBlur->setRangeAndScale(1, 15, 0.0, 0.0);
    ui->ap_AlphaContrast->setRangeAndScale(0, 30, 0.0, 0.0);
    ui->apGamma->setRangeAndScale(-50, 50, 1.5, 0.5);
    connect(ui->btnOptDefault, &QAbstractButton::clicked, this, &PluginUI::my_optSetDefaults);

    HostImportTarget target{this, *data_, *workspace_, ui->historyComponent, backgroundColor, runStatus,
                            hostFileName};
    // The image is imported before Step1::Create() is handed the same data. A failure goes on to
    // the caller as the original exception, and the steps have not been created at that point, so
    // only the hot keys need clearing.
    try {
        ImportHostImage(target);
    } catch (...) {
        // The destructor does not run for a constructor that throws: the
        // hot keys, which point at this window's buttons, go now.
        clearHotkeys();
        throw;
    }

    // Pairs with Step1::Destroy() in the destructor. The parameters are loaded next and only then
    // shown, so the controls start with the stored values and not with the built-in ones.
    Step1::Create(*data_);
    Step2::Create();
    step1Params().Load();
    step2Params().Load();
    showRunParameters();
    qCDebug(lcFilter, "UI.14\n");

    connectColorLists();
    qCDebug(lcFilter, "UI.15\n");

    // Connected after the import on purpose of order: signals the workspace sent while it was
    // being filled do not reach these slots.
    connect(workspace_.get(), &Document::WorkSpace::WorkSpaceBusyChanged, this, &PluginUI::OnWorkSpaceBusyChanged);
    connect(workspace_.get(), &Document::WorkSpace::WorkSpaceChanges, this, &PluginUI::OnWorkSpaceChanges);
    // These three tools share the ThreadTool signals and so the same two slots. The eyedropper and
    // the brush's additional signals are connected separately below.
    for (ThreadTool* tool : std::initializer_list<ThreadTool*>{strokeTool_.get(), brushTool_.get(), smartTool_.get()}) {
        connect(tool, &ThreadTool::drawed, this, &PluginUI::my_StrokeTool_drawed);
        connect(tool, &ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);
    }
    // pickerClicked() is overloaded, so the version has to be named. The list buttons use the one
    // without an argument; the brush tool's signal passes a button along and needs the other.
    connect(ui->btnEyeKeep, &QAbstractButton::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    connect(ui->btnEyeDrop, &QAbstractButton::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    connect(eyeDropperTool_.get(), &EyeDropperTool::colorSelected, this, &PluginUI::pointPicked);
    connect(brushTool_.get(), &BrushTool::pickerClicked, this, qOverload<QAbstractButton*>(&PluginUI::pickerClicked));
    connect(brushTool_.get(), &BrushTool::weightsToggled, this, &PluginUI::setTreeWeightsToggled);
    // Both links are undone by passing null in the destructor.
    workspace_->SetImageWindow(ui->mainView);
    workspace_->SetNavigator(ui->mainNavigator);

    splitController = new GUI::SplitPanel(this);
    splitController->setup(ui->splitPanel, ui->mainView, QString());

    ApplyHintsPlacement();
    IlvexApplication* app = IlvexApplication::instance();
    // The signal tells of later changes only, so the current language is applied by hand once.
    setLang(app ? app->language() : QString());
    if (app)
        connect(app, &IlvexApplication::languageChanged, this, &PluginUI::setLang);
    // The style was chosen before the form existed, so the parts that depend on it are brought up
    // to date here.
    OnStyleChanged();
    // The title names the host's document from the start, not only after a
    // project was loaded.
    UpdateWindowTitle();
    // From here on the events of the whole application pass through this window's filter. It is
    // installed late, when the members the filter may use have been set up.
    qApp->installEventFilter(this);
    windowKeys_ = new WindowKeys(this, ui->mainView);
    qCDebug(lcFilter, "UI.+\n");
}

// The body runs while all members and widgets still exist. After it the members are destroyed, and
// only then does the base class delete the child widgets. Each step below therefore stops a user
// of some object before that object goes, and a new member that runs on its own or points at
// another needs its place in this order.
PluginUI::~PluginUI()
{
    qCDebug(lcFilter, "~UI.0\n");
    // A dialog still hosted lets go without accepting, and the window takes
    // back what it put aside (split mode, boxes, top bar) before the state
    // is saved for the next run.
    if (connectedRefineDialog())
        my_RefineDlg_closed(false);
    if (chromaKeyDialog() && chromaKeyDialog()->isAttached())
        my_ChromaDlg_closed(false);
    saveWindowState();
    // The two calls save the two colour lists with the same owner and flags that
    // connectColorLists() uses for loading; the pairs have to match for a list to come back in its
    // own tree.
    saveColorList(IlvexApplication::instance(), false);
    saveColorList(IlvexApplication::instance(), true);
    releaseViewSources();
    // Set before the waits below, because they can let queued slots run in a window that is
    // already being taken apart.
    closing = true;
    // The application object may already be gone when the window is deleted late, and qApp is null
    // then.
    if (qApp)
        qApp->removeEventFilter(this);
    delete windowKeys_;
    windowKeys_ = nullptr;
    // A running load or save stops; its finish slot does nothing now.
    for (QThread* thread : {static_cast<QThread*>(loadThread), static_cast<QThread*>(saveThread)}) {
        // A thread that was never started, or has ended, needs neither a request nor a wait.
        if (!thread || !thread->isRunning())
            continue;
        // Both threads have their own progress object, reached through the concrete type, so the
        // pointer is compared to choose the right one.
        DataStorage::ProgressData& progress =
            thread == loadThread ? loadThread->progress() : saveThread->progress();
        // Only a request: the flag does not end the thread, which has to notice it, hence the
        // waits that follow.
        progress.cancel.exchange(true);
        waitProcessingEvents(*thread);
        // Makes certain that the thread has ended and returns at once if it has. Qt aborts the
        // program when a QThread object is destroyed while it still runs, and both are deleted as
        // children of this window.
        thread->wait();
    }
    if (run_) {
        qCDebug(lcFilter, "~UI.1\n");
        // The calculation uses the data and the steps' objects, so it has to end before
        // Step1::Destroy() and before the members are destroyed.
        run_->cancelAndWait();
    }
    // The bar watches the calculation's progress, which goes with the run
    // controller before the bar goes with the window; the workspace still
    // lets events through while it stops, and the bar's timer is one.
    if (progressBar) {
        ui->mainView->SetProgressWidget(nullptr, 0);
        progressBar->SetProgressData(nullptr);
    }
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
    // The view, the navigator and the history panel are child widgets and outlive workspace_,
    // which is a member. They are unlinked now, so that none of them is left connected to a
    // workspace that no longer exists.
    if (workspace_) {
        workspace_->SetImageWindow(nullptr);
        workspace_->SetNavigator(nullptr);
    }
    if (ui && ui->historyComponent)
        ui->historyComponent->ConnectToWS(nullptr);
    qCDebug(lcFilter, "~UI.+\n");
}

// Sets up the top bar and the captions of the side boxes. It runs once from the constructor, after
// setupUi(), and needs the workspace and the action set to exist already.
void PluginUI::buildTopBar(bool lockPanel, bool expanded)
{
    Style::setButtonShape(ui->serviceTopPanel, "TopBar");
    if (QStyle* s = ui->serviceTopPanel->style()) {
        // A style normally prepares a widget only once. Taking the panel out and polishing it
        // again makes the style look at the shape that was just set.
        s->unpolish(ui->serviceTopPanel);
        s->polish(ui->serviceTopPanel);
    }
    ui->topRollup->setSide(4);
    ui->topRollup->setExternalButtons(ui->btnTopbarMini, ui->btnTopbarMaxi);
    ui->topRollup->setWidget(ui->serviceTopPanel);
    // Locking does two things: it hides the button that folds the bar and forces the bar open.
    // With lockPanel true and a stored "folded" state, the button is hidden and the bar is
    // expanded, so the user is not left with a folded bar and no way to open it. Unlocked, the
    // stored state decides.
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
    // Undone in the destructor, which connects the panel to null before the workspace goes.
    ui->historyComponent->ConnectToWS(workspace_.get());
    ui->historyComponent->show();
    UpdatePanelHeights();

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
    // The slots for run and apply are given as text through SLOT() and looked up at run time. The
    // compiler does not notice if run() or saveChanges() is renamed or stops being a slot.
    bindActionToButton(actions->runAction(), ui->btnRun, this, SLOT(run()));
    bindActionToButton(actions->applyAction(), ui->btnOK, this, SLOT(saveChanges()));
    ui->btnInfo->hide();
    bindActionToButton(actions->helpAction(), ui->btnHelp);
    bindActionToButton(actions->preferencesAction(), ui->btnOption);
    // The binding above names no slot for this action, so it is connected here. Listening to the
    // action and not to the button means that any way of triggering it opens the dialog.
    connect(actions->preferencesAction(), &QAction::triggered, this, &PluginUI::showOption);
    ui->btnLearning->hide();
    // The toggle hands its new state to the overload with a bool, while the close button has no
    // state and uses the one without an argument.
    connect(ui->btnLearning, &QAbstractButton::toggled, this, qOverload<bool>(&PluginUI::showLearning));
    ui->btnLearnClose->setAutoRaise(true);
    connect(ui->btnLearnClose, &QAbstractButton::clicked, this, qOverload<>(&PluginUI::showLearning));
    // The window works in the manual mode only.
    ui->btnAuto->hide();
    ui->btnManual->hide();
    autoMode = false;
    ui->btnRefine->setAutoRaise(true);
    ui->btnChroma->setAutoRaise(true);
    connect(ui->btnRefine, &QToolButton::clicked, this, &PluginUI::my_btnRefine_clicked);
    connect(ui->btnChroma, &QToolButton::clicked, this, &PluginUI::my_btnChroma_clicked);
    ui->btnBackTr->hide();
    ui->btnSubject->hide();
    ui->btnPointSelection->hide();
}

// Prepares both colour trees, connects their signals and menus, and loads the stored colours last,
// when the trees are ready to receive them.
void PluginUI::connectColorLists()
{
    setupColorTree(ui->treeDrop, 1);
    setupColorTree(ui->treeKeep, 3);
    for (QTreeWidget* tree : {ui->treeKeep, ui->treeDrop}) {
        connect(tree, &QTreeWidget::itemChanged, this, &PluginUI::my_ListChanged);
        connect(tree, &QTreeWidget::itemDoubleClicked, this, &PluginUI::my_ListColor);
    }
    // One pair of actions serves both trees. The triggered signal does not say which tree the menu
    // was opened on, so the two slots have to find that out themselves.
    deleteColorAction_ = new QAction(tr2("QMainWindow", "Delete"), this);
    clearColorsAction_ = new QAction(tr2("QMainWindow", "Clear All"), this);
    connect(deleteColorAction_, &QAction::triggered, this, &PluginUI::Step3DelColor);
    connect(clearColorsAction_, &QAction::triggered, this, &PluginUI::Step3ClearColors);
    for (QTreeWidget* tree : {ui->treeKeep, ui->treeDrop}) {
        tree->addAction(deleteColorAction_);
        tree->addAction(clearColorsAction_);
        // With this policy Qt builds the context menu from the widget's own actions, so the two
        // added above appear without any menu code.
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    connect(ui->btnKeepDel, &QAbstractButton::clicked, this, &PluginUI::my_btnKeepDel_clicked);
    connect(ui->btnDropDel, &QAbstractButton::clicked, this, &PluginUI::my_btnDropDel_clicked);
    connect(ui->btnLoadColors, &QAbstractButton::clicked, this, &PluginUI::my_btnLoadColors_clicked);
    connect(ui->btnSaveColors, &QAbstractButton::clicked, this, &PluginUI::my_btnSaveColors_clicked);
    // The destructor saves with the same owner and the same two flags.
    QObject* owner = IlvexApplication::instance();
    loadColorList(owner, false);
    loadColorList(owner, true);
}

// Returns the parsed address if it passes every test and an empty QUrl otherwise, so callers test
// the result with isEmpty(). Strict parsing matters: the default mode would repair a malformed
// address, while this one makes it invalid.
QUrl PluginUI::CheckedProductPageUrl(const QString& address)
{
    // Only the maker's own https pages open: the address is put together
    // from the interface language, and a browser must not be sent anywhere
    // else.
    const QUrl url(address, QUrl::StrictMode);
    const QUrl site(MakerSiteAddress(), QUrl::StrictMode);
    // The host must equal the maker's as a whole, apart from case, so a subdomain or a longer name
    // that begins the same way is refused. port() is -1 only when no port is written, which means
    // that even an explicit 443 fails. If the maker's own address did not parse, its host would be
    // empty and nothing would match, since an empty host is refused earlier.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        url.host().compare(site.host(), Qt::CaseInsensitive) != 0 || url.port() != -1)
        return QUrl();
    return url;
}

// A refused address leaves a warning in the log and opens nothing; the user gets no message.
void PluginUI::launchLink()
{
    const QString address = MakeProductPageUrl();
    const QUrl url = CheckedProductPageUrl(address);
    if (url.isEmpty()) {
        qWarning("launchLink(): refused address %s", qPrintable(address));
        return;
    }
    // Opens the checked QUrl itself and not the text it came from, so what was tested is what the
    // system's browser receives.
    QDesktopServices::openUrl(url);
}

} // namespace Ilvex
