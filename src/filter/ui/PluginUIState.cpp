// The main window's state: what it keeps for the next run, its first show
// (the preparation pass and the tabbed view), zoom, title, language, style,
// the hints panel, the learning panel and the application-wide event filter.

#include "filter/ui/PluginUI.h"
#include "filter/Logging.h"

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"
#include "dataview/tools/EyeDropperSession.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/ui/HostImport.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/OptionsUI.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

#include "dataview/view/ZoomSteps.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "document/model/DocumentData.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/ColorButton.h"
#include "gui/CommonTexts.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "gui/history/HistoryComponent.h"
#include "gui/split/SplitPanel.h"
#include "kernel/ProductInfo.h"
#include "kernel/SafeSave.h"
#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCodec>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

// The %1 takes the language code; setLearningText() falls back to "en" when that page cannot be
// opened.
constexpr const char* kLearningPage = ":/translate/Translations/howto_%1.html";

// Rounds to the nearest whole pixel, halves away from zero: 15 at scale 1.5 is 22.5 and gives 23.
int scaled(double value, double scale) { return int(std::lround(value * scale)); }

// The hint texts come with the title colour of the light styles; the other
// styles show them on a dark panel.
QString recolouredHint(const QString& text)
{
    // The name is compared exactly. Without a style, or with another one, the title becomes white.
    const bool light = QApplication::style() && QApplication::style()->objectName() == QLatin1String("ModernLightShadow");
    QString result = text;
    // Only this exact tag is replaced, so text coloured in another way passes through unchanged.
    result.replace(QLatin1String("<FONT COLOR=\"#18115A\">"),
                   light ? QLatin1String("<FONT COLOR=\"black\">") : QLatin1String("<FONT COLOR=\"white\">"));
    return result;
}

QString colourModelName(std::uint32_t channelSet)
{
    // The mask keeps bits 1 to 12, so bit 0 and the bits above 12 do not affect the name: 0x1D
    // becomes 0x1C and reads "RGB". The rest must match a case exactly; 0x1E mixes two sets and
    // reads "Unknown".
    switch (channelSet & 0x1FFE) {
    case 0x2:
        return QStringLiteral("Gray");
    case 0x1C:
        return QStringLiteral("RGB");
    case 0x1E0:
        return QStringLiteral("CMYK");
    case 0xE00:
        return QStringLiteral("Lab");
    default:
        return QStringLiteral("Unknown");
    }
}

QString depthName(DataStorage::ChannelType type)
{
    switch (type) {
    case DataStorage::ChannelType_UInt8:
        return QStringLiteral("8");
    case DataStorage::ChannelType_UInt16:
        return QStringLiteral("16");
    case DataStorage::ChannelType_Float:
        return QStringLiteral("32");
    default:
        return QStringLiteral("Unknown");
    }
}

void setRole(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    // Starts from the widget's present palette, so its other roles keep their colours.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::All, role, color);
    widget->setPalette(pal);
}

} // namespace

// ---------------------------------------------------------------------------
// What the window keeps

void PluginUI::saveWindowState()
{
    qCDebug(lcFilter, "~UI.2\n");
    // Stores the window, the run parameters and both tool tables under the settings root. The
    // widgets and the tool objects must still exist, because their present values are read here.
    SettingsGroupRW settings = settingsRoot();
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("BackgroundColor"), backgroundColor.name());
    settings.setValue(QStringLiteral("Topbar/isExpanded"), ui->topRollup->isExpanded());
    settings.setValue(QStringLiteral("boxNavgExpanded"), ui->boxNavigator->isExpanded());
    settings.setValue(QStringLiteral("boxHistExpanded"), ui->boxHistory->isExpanded());
    settings.setValue(QStringLiteral("boxToolExpanded"), ui->boxToolParams->isExpanded());
    settings.setValue(QStringLiteral("boxRunpExpanded"), ui->boxRunOptions->isExpanded());

    // The parameter panel as a run reads it.
    readRunParameters();
    Step1Params& p1 = step1Params();
    Step2Params& p2 = step2Params();
    p1.Save(settings);
    p2.Save(settings);

    const int currentTable = autoMode ? 0 : 1;
    // Group names count from one while the indices count from zero: table 0, slot 0 is written to
    // "Mode1/Tool1".
    for (int t = 0; t < 2; ++t) {
        ToolTable& table = tables[t];
        const QString modeGroup = QStringLiteral("Mode%1").arg(t + 1);
        SettingsGroupRW mode(settings, modeGroup);
        // The smaller of the two bounds keeps the loop inside the fixed array even if the table's
        // count is larger.
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
            // With currentMode_ at 0 there is no mode to compare with, so the current table also
            // falls back to its stored flags.
            ToolEntry& e = table.entries[s];
            // The current table's slot is the one whose tool the window
            // shows; the other table keeps the slot it had.
            const bool active = t == currentTable && currentMode_ != 0 ? e.modeId == currentMode_ : e.active;
            // Each slot's group is written afresh; the groups of slots that
            // a later version added stay as that version wrote them.
            const QString slotGroup = QStringLiteral("Tool%1").arg(s + 1);
            mode.remove(slotGroup);
            SettingsGroupRW group(mode, slotGroup);
            if (e.toolObject && !e.params.isEmpty()) {
                // Only the active slot is refreshed from its tool; the others write the values
                // they already hold. The tool's type is set to the slot's mode before it is asked,
                // the same step setLang() takes before reading a mode's texts.
                if (active) {
                    e.toolObject->toolType = e.modeId;
                    e.toolObject->getToolParameters(e.params);
                }
                for (auto it = e.params.cbegin(); it != e.params.cend(); ++it)
                    group.setValue(it.key(), it.value());
            }
            // Written even for a slot without a tool or parameters, because the group was removed
            // above and would otherwise lack the flag.
            group.setValue(QStringLiteral("active"), active);
            if (e.action) {
                // Slots with an action record whether it is their button menu's default one. A
                // missing button or menu gives false.
                QMenu* menu = e.button ? e.button->menu() : nullptr;
                group.setValue(QStringLiteral("default"), menu && menu->defaultAction() == e.action);
            }
        }
    }
    // The colour lists keep their own groups (their unit saves them).
    if (splitController)
        splitController->saveSettings();
}

// The reverse of readRunParameters(), with the same inverted checkbox: eliminateHoles true shows
// as unchecked. The second step's blur and contrast have no widget to fill.
void PluginUI::showRunParameters()
{
    const Step1Params& p1 = step1Params();
    ui->ap_EnergyLambda->setDoubleValue(p1.energyLambda);
    ui->v_EliminateHoles->setChecked(!p1.eliminateHoles);
    ui->ap_AlphaBlur->setIntValue(p1.alphaBlur);
    ui->ap_AlphaContrast->setIntValue(p1.alphaContrast);
    ui->apGamma->setDoubleValue(step2Params().gamma);
}

// ---------------------------------------------------------------------------
// First show and zoom

void PluginUI::showEvent(QShowEvent* event)
{
    // The base class handles each show. What follows runs once, and not for a spontaneous show,
    // which comes from the window system, for instance when a minimized window is restored.
    QMainWindow::showEvent(event);
    if (shownOnce_ || event->spontaneous())
        return;
    shownOnce_ = true;
    qCDebug(lcFilter, "UI.SE.1\n");
    // The panels are disabled before the pass starts. If it does not start, no end of run will
    // enable them, so the else branch does it.
    SetUiEnabled(false, true);

    // The preparation pass; runFinishEvent ends it like a run and enables
    // the window again. It cannot be cancelled.
    if (run_->startRun(2))
        showRunProgress(Document::EvalProgressBar::Mode_ProgressOnly);
    else
        SetUiEnabled(true, true);
    // Queued so that it runs after this show has been handled; the fit needs the view's size,
    // which is not settled inside the event.
    QTimer::singleShot(0, this, &PluginUI::zoomInit);

    SettingsGroupRW settings = settingsRoot();
    const std::pair<GUI::RollupBox*, const char*> boxes[] = {
        {ui->boxNavigator, "boxNavgExpanded"},
        {ui->boxHistory, "boxHistExpanded"},
        {ui->boxToolParams, "boxToolExpanded"},
        {ui->boxRunOptions, "boxRunpExpanded"},
    };
    // A missing key counts as expanded, so a first start shows the four boxes open.
    for (const auto& [box, key] : boxes)
        box->doExpand(settings.value(QLatin1String(key), true).toBool(), false);
    writeTestGeometry();
    qCDebug(lcFilter, "UI.SE.+\n");
}

namespace {

// The tabs over the split view; the view keeps the texts it was given.
void setViewTitles(DataView::ImageWindow* view)
{
    // The numbers are viewport indices. Index 0, "Masking", is also the tab that zoomInit() and a
    // successful run bring to the front.
    view->SetViewportTitle(1, tr2("PluginUI", "Original"));
    view->SetViewportTitle(0, tr2("PluginUI", "Masking"));
}

} // namespace

// Has two parts: connecting the view to its data, done once under zoomInitDone_, and choosing the
// starting zoom, done at each call.
void PluginUI::zoomInit()
{
    // Queued at a show or a load: the window may be closing since, its
    // members going one by one while their threads let events through.
    if (closing || !data_)
        return;
    DataView::ImageWindow* view = ui->mainView;
    if (!zoomInitDone_) {
        zoomInitDone_ = true;
        view->SetSplitMode(1, view->GetSplitDirection());
        view->SetSplitTabbedIndex(0);
        setViewTitles(view);
        // The second viewport shows the image pyramid; the main viewport and the navigator get the
        // strokes laid over them. Each link is tested first so that no source is connected twice,
        // and releaseViewSources() takes the same links apart.
        if (GPU::FastViewport* slave = view->GetSlaveViewport())
            if (!slave->IsConnected(&data_->imagePyramid))
                slave->ConnectSource(&data_->imagePyramid, DPoint(0, 0), 0, 1, nullptr, 1.0f);
        for (GPU::FastViewport* marks : {view->GetViewport(), ui->mainNavigator->GetViewport()})
            if (marks && !marks->IsConnected(&data_->strokesPyramid))
                marks->ConnectSource(&data_->strokesPyramid, DPoint(0, 0), 2, 1, nullptr, 0.6f);
        if (splitController)
            splitController->loadSettings();
    }
    // Zero means that the zoom is not to follow the view's size. With InitZoom set it stays zero
    // and refitAfterResize() does nothing; after a fit it holds the zoom the fit produced.
    startFitZoom_ = 0;
    if (settingsRoot().value(QStringLiteral("InitZoom"), false).toBool()) {
        view->Reset();
    } else {
        zoomFitToView();
        startFitZoom_ = view->GetZoom();
    }
    SetAutoMode(autoMode);
    UpdatePanelHeights();
    writeTestGeometry();
}

// Undoes the connections made in zoomInit(). It must run while data_ still exists, since the
// pyramids are its members. The tests for a link let it be called before anything was connected,
// or a second time.
void PluginUI::releaseViewSources()
{
    DataView::ImageWindow* view = ui->mainView;
    if (GPU::FastViewport* slave = view->GetSlaveViewport())
        if (slave->IsConnected(&data_->imagePyramid))
            slave->DisconnectSource(&data_->imagePyramid);
    for (GPU::FastViewport* marks : {view->GetViewport(), ui->mainNavigator->GetViewport()})
        if (marks && marks->IsConnected(&data_->strokesPyramid))
            marks->DisconnectSource(&data_->strokesPyramid);
}

// Moves to the next zoom step above the present one. Once the zoom differs from startFitZoom_, the
// next resize of the view stops the automatic fitting.
void PluginUI::zoomIn()
{
    DataView::ImageWindow* view = ui->mainView;
    view->SetImageZoom(DataView::ZoomStepUp(view->GetZoom()));
}

void PluginUI::zoomOut()
{
    DataView::ImageWindow* view = ui->mainView;
    view->SetImageZoom(DataView::ZoomStepDown(view->GetZoom()));
}

// Fits only an image larger than the viewport. A smaller one, or no image at all, gets the same
// reset as zoomScaleToOne(), so a small picture is not blown up to fill the view.
void PluginUI::zoomFitToView()
{
    DataView::ImageWindow* view = ui->mainView;
    if (view->HasImage() && view->IsImageLargerThanViewport())
        view->Fit2Viewport();
    else
        view->Reset();
}

void PluginUI::zoomScaleToOne() { ui->mainView->Reset(); }

// Queued by eventFilter() when the view is resized, so the window may have begun closing in the
// meantime; that is tested again here.
void PluginUI::refitAfterResize()
{
    if (closing || !data_ || startFitZoom_ <= 0)
        return;
    // An exact comparison of the zoom works below because startFitZoom_ was itself read from
    // GetZoom() right after a fit. Any difference means that something else has set the zoom.
    DataView::ImageWindow* view = ui->mainView;
    // The user chose another zoom, or a side panel took part of the view:
    // the zoom is the user's from now on.
    if (view->GetZoom() != startFitZoom_ || dialogMode_) {
        startFitZoom_ = 0;
        return;
    }
    zoomFitToView();
    // The new zoom must be recorded, or the next resize would take it for the user's choice and
    // stop following.
    startFitZoom_ = view->GetZoom();
    writeTestGeometry();
}

// ---------------------------------------------------------------------------
// Title, texts and style

void PluginUI::UpdateWindowTitle()
{
    // With a document the title gains its name, colour model, depth and size: an 8-bit RGB image
    // of 800 by 600 adds "(RGB/8, 800x600)" after the file name.
    QString title =
        QStringLiteral("%1 %2 v.%3").arg(GetOrganizationName(), GetProductName(), GetProductVersion());
    if (const Document::DocumentData* doc = workspace_->GetDocument().get()) {
        title += QStringLiteral(" - %1 (%2/%3, %4x%5)")
                     .arg(workspace_->GetFileName(), colourModelName(doc->channelSet), depthName(doc->channelType))
                     .arg(doc->size.width)
                     .arg(doc->size.height);
    }
    setWindowTitle(title);
}

// The argument is only tested for being empty; the texts themselves come through the translation
// calls. Several steps read texts set by earlier ones, so their order matters.
void PluginUI::setLang(const QString& language)
{
    if (language.isEmpty())
        return;
    // Comes first because it puts the form's own texts back; the more specific ones set below
    // would be lost if it ran later.
    ui->retranslateUi(this);
    const std::pair<QToolButton*, int> common[] = {
        {ui->btnLink, 12}, {ui->btnFileLoad, 1}, {ui->btnFileSave, 2}, {ui->btnPrint, 3}, {ui->btnUndo, 10},
        {ui->btnRedo, 11}, {ui->btnRun, 8},      {ui->btnOK, 6},       {ui->btnInfo, 5},  {ui->btnHelp, 4},
        {ui->btnOption, 7},
    };
    for (const auto& [button, kind] : common)
        GUI::setCommonButtonTexts(button, kind);

    const QString start = recolouredHint(tr2("PluginUI", "startTEXT"));
    // Both hint panels always get the same text, so ApplyHintsPlacement() can switch between them
    // without filling either.
    ui->PLtextInfo->setHtml(start);
    ui->PLtextInfo2->setHtml(start);

    // Before the first show the view has no tabs yet; zoomInit names them.
    if (zoomInitDone_)
        setViewTitles(ui->mainView);
    ui->btnOptDefault->setText(tr2("Tools", "Set Defaults"));
    ui->btnOptDefault->setStatusTip(tr2("Tools", "SET_DEFAULTS_HINT"));
    ui->boxNavigator->setText(tr2("Ilvex::DataView::Navigator", "Navigator"));
    ui->boxNavigator->setStatusTip(tr2("Ilvex::DataView::Navigator", "NAVIGATOR_HINT"));
    ui->boxRunOptions->setText(tr2("PluginUIClass", "Parameters"));
    ui->boxHistory->setText(tr2("PluginUIClass", "History"));
    ui->boxHistory->setStatusTip(tr2("HistoryComponent", "HistoryComponent_Tree_HINT"));

    if (viewModeButton) {
        viewModeButton->setToolTip(tr2("PluginUIClass", "Change view mode..."));
        viewModeButton->setStatusTip(tr2("PluginUIClass", "VIEWMODE_MENU_HINT"));
    }
    // The index is the view mode: 0 transparent, 1 colour, 2 halftone mask, 3 tricolour mask.
    // QT_TRANSLATE_NOOP only marks the strings for the translation tools; tr2() looks them up
    // below, at each change of language.
    const std::pair<const char*, const char*> modeTexts[4] = {
        {QT_TRANSLATE_NOOP("PluginUIClass", "Show Transparent Background"),
         QT_TRANSLATE_NOOP("PluginUIClass", "VIEWMODE_ALPHA_HINT")},
        {QT_TRANSLATE_NOOP("PluginUIClass", "Show Color Background"),
         QT_TRANSLATE_NOOP("PluginUIClass", "VIEWMODE_COLOR_HINT")},
        {QT_TRANSLATE_NOOP("PluginUIClass", "Show halftone mask map"),
         QT_TRANSLATE_NOOP("PluginUIClass", "VIEWMODE_MASK_HINT")},
        {QT_TRANSLATE_NOOP("PluginUIClass", "Show tricolor mask map"),
         QT_TRANSLATE_NOOP("PluginUIClass", "VIEWMODE_TRIMAP_HINT")},
    };
    for (int id = 0; id < 4; ++id)
        if (QToolButton* b = viewModeButtons[id]) {
            b->setToolTip(tr2("PluginUIClass", modeTexts[id].first));
            b->setStatusTip(tr2("PluginUIClass", modeTexts[id].second));
        }
    ui->btnSelectApply->setStatusTip(tr2("Tools", "SMART_COMMAND_MENU_HINT"));
    ui->btnHandTool->setToolTip(tr2("UndoRedo", "Hand Tool"));
    ui->btnHandTool->setStatusTip(tr2("DocumentTools", "HandTool_HINT"));
    ui->btnZoomTool->setToolTip(tr2("UndoRedo", "Zoom Tool"));
    ui->btnZoomTool->setStatusTip(tr2("DocumentTools", "ZoomTool_HINT"));

    for (ToolTable& table : tables)
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
            ToolEntry& e = table.entries[s];
            if (!e.action || !e.toolObject)
                continue;
            MyAbstractTool* tool = e.toolObject;
            // The mode texts are asked for while the tool's type is the slot's mode, so the type
            // is switched for the three reads and then put back. Without the restore, changing the
            // language would change the tool's current mode.
            const int kept = tool->toolType;
            tool->toolType = e.modeId;
            // The byte arrays are copies with a terminating null, which tr2() needs in a plain
            // character pointer. They are taken before the type is put back.
            const QByteArray context(tool->ModeContext().data(), tool->ModeContext().size());
            const QByteArray name(tool->ModeName().data(), tool->ModeName().size());
            const QByteArray hint(tool->ModeHint().data(), tool->ModeHint().size());
            tool->toolType = kept;
            e.action->setText(tr2(context.constData(), name.constData()));
            // A mode without a hint keeps the status tip its action already had.
            if (!hint.isEmpty())
                e.action->setStatusTip(tr2("DocumentTools", hint.constData()));
        }
    // The button repeats the texts of its menu's default action, so this has to follow the loop
    // that translates the actions.
    if (QMenu* menu = ui->btnSelectMenu->menu())
        if (QAction* def = menu->defaultAction()) {
            ui->btnSelectMenu->setToolTip(def->text());
            ui->btnSelectMenu->setStatusTip(def->statusTip());
        }
    deleteColorAction_->setText(tr2("QMainWindow", "Delete"));
    clearColorsAction_->setText(tr2("QMainWindow", "Clear All"));

    retranslateHotkeys();
    // The parameter box is titled after the current mode's button. With no mode chosen the title
    // is left alone.
    for (const ToolEntry& e : tables[autoMode ? 0 : 1].entries)
        if (e.button && e.modeId == currentMode_ && currentMode_ != 0) {
            ui->boxToolParams->setText(hotkeyToolTip(e.button->toolTip(), {}));
            break;
        }
    progressBar->retranslateUi();
    // The page is a file for each language and has to be loaded again.
    setLearningText();
}

// Applies the colours and sizes that depend on the style and scale. It may run many times, so each
// step sets a final value and does not build on the previous one.
void PluginUI::OnStyleChanged()
{
    QStyle* style = QApplication::style();
    // Colours are derived from the style's own palette, not from a widget's, so a repeated call
    // does not shift them further.
    const QPalette sp = style ? style->standardPalette() : QApplication::palette();
    const double s = Style::scaleFactor();

    setRole(ui->learningTitle, QPalette::Window, Style::extendedColor(53, sp.color(QPalette::Window)));
    setRole(ui->learningText, QPalette::Base, QColor(136, 136, 136));
    setRole(ui->learningText, QPalette::Text, Qt::white);
    // The browser must not follow links itself, or a click would replace the page in the panel. It
    // still reports the click, and my_learningTextUrl() opens the address on the desktop.
    ui->learningText->setOpenLinks(false);
    ui->learningText->setOpenExternalLinks(false);
    // The unique connection matters because this runs at each style change; otherwise one click
    // would open the page several times.
    connect(ui->learningText, &QTextBrowser::anchorClicked, this, &PluginUI::my_learningTextUrl,
            Qt::UniqueConnection);
    for (QTextEdit* hints : {ui->PLtextInfo, ui->PLtextInfo2}) {
        setRole(hints, QPalette::Base, Style::extendedColor(41, QColor(136, 136, 136)));
        setRole(hints, QPalette::Text, Style::extendedColor(40, Qt::white));
    }
    const QColor rollup = Style::extendedColor(60, sp.color(QPalette::Window));
    ui->topRollup->setColors(rollup, rollup);
    {
        QPalette pal = ui->topLine->palette();
        pal.setColor(QPalette::All, QPalette::Dark, sp.color(QPalette::Midlight));
        pal.setColor(QPalette::All, QPalette::Light, sp.color(QPalette::Window));
        ui->topLine->setPalette(pal);
    }
    // A style without a top-bar height of its own leaves the bar its natural
    // height (a fixed height of 0 would hide the whole bar).
    if (style)
        if (const int topBar = style->pixelMetric(QStyle::PixelMetric(0xF0000013)); topBar > 0)
            ui->serviceTopPanel->setFixedHeight(topBar);
    for (QToolButton* b : {ui->btnAuto, ui->btnManual}) {
        QFont f = b->font();
        // QFont does not accept a pixel size of zero or less, hence the lower bound of 1. At scale
        // 1.5 the size is 23.
        f.setPixelSize(std::max(1, scaled(15, s)));
        b->setFont(f);
        SetButtonModePalette(b);
    }
    // At scale 1.5 these are 30, 90, 98 and 8, which makes each tree 150 pixels high with icons of
    // 90 by 28.
    const int r20 = scaled(20, s), r60 = scaled(60, s), r65 = scaled(65, s), r5 = scaled(5, s);
    for (QTreeWidget* tree : {ui->treeDrop, ui->treeKeep}) {
        tree->setFixedHeight(5 * r20);
        tree->setIconSize(QSize(r60, r20 - 2));
        tree->setIndentation(r5);
    }
    ui->treeKeep->setColumnWidth(1, r65);
    ui->treeKeep->setColumnWidth(2, r65);
    setRole(ui->filterTitle, QPalette::Window, Style::extendedColor(53, sp.color(QPalette::Window)));
    // A child widget does not paint its Window colour by default; without this the colour set
    // above would not show.
    ui->filterTitle->setAutoFillBackground(true);
}

// The heights are fixed numbers, so they do not follow later changes. zoomInit() and showOption()
// call this again after the tools or the scale have changed. At scale 1.5 the history area is 375
// pixels high.
void PluginUI::UpdatePanelHeights()
{
    ui->historyAndLabel->setFixedHeight(scaled(250, Style::scaleFactor()));
    ui->OptionsStep1->setFixedHeight(ui->OptionsStep1->sizeHint().height());
    if (QWidget* panel = ui->boxToolParams->content()) {
        Style::setIgnoreScale(panel, true, false);
        panel->setFixedHeight(panel->sizeHint().height());
    }
}

// Shows the hints on the right, on the left or, for any other stored value, not at all. Each panel
// goes together with its separating line.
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

void PluginUI::showOption()
{
    const QString lockKey = QStringLiteral("Topbar/LockPanel"), styleKey = QStringLiteral("Style"),
                  scaleKey = QStringLiteral("UIScale");
    // Used before and after the dialog with the same defaults, so a key that is missing both times
    // compares as equal and triggers nothing.
    const auto read = [&](bool& lock, QString& style, double& scale) {
        const SettingsGroupRW settings = settingsRoot();
        lock = settings.value(lockKey, true).toBool();
        style = settings.value(styleKey, QStringLiteral("Unknown")).toString();
        scale = settings.value(scaleKey, 0.0).toDouble();
    };
    bool lock = true;
    QString style;
    double scale = 0.0;
    read(lock, style, scale);
    // The window's picking and pop-up handling stays out of the dialog.
    qApp->removeEventFilter(this);
    int result = QDialog::Rejected;
    {
        // The inner block destroys the dialog before the filter is installed again, so its closing
        // events do not pass through the filter either.
        OptionsUI dialog(this);
        result = dialog.exec();
    }
    // Comes before the test of the result, so that a cancelled dialog also gets the filter back.
    qApp->installEventFilter(this);
    if (result != QDialog::Accepted)
        return;
    bool newLock = true;
    QString newStyle;
    double newScale = 0.0;
    read(newLock, newStyle, newScale);
    // Locking hides the fold button, so the bar is expanded as well; a folded bar would leave the
    // user no button to open it.
    if (newLock != lock) {
        ui->topRollup->setButtonVisible(!newLock);
        if (newLock)
            ui->topRollup->setExpanded(true);
    }
    if (newStyle != style || newScale != scale)
        OnStyleChanged();
    // The learning page has its sizes written into its HTML and the panels have fixed heights, so
    // both must be made anew for another scale. A change of style alone does not need this.
    if (newScale != scale) {
        setLearningText();
        UpdatePanelHeights();
    }
    ApplyHintsPlacement();
}

// ---------------------------------------------------------------------------
// Learning panel

QString PluginUI::ScaledLearningHtml(const QString& html, double scale)
{
    // Adapts a learning page in several replacements. Their order counts, because each works on
    // the text the previous one left.
    QString out = html;
    // The look-behind leaves longer numbers such as 211px alone. At scale 1.5, 11px becomes 17px.
    out.replace(QRegularExpression(QStringLiteral("(?<![0-9])11px")),
                QString::number(scaled(11, scale)) + QLatin1String("px"));

    // One pass over the quoted sizes, so that a new value is never taken for
    // an old one.
    static const QRegularExpression quoted(QStringLiteral("\"(260|32|24)\""));
    QString sized;
    int from = 0;
    for (auto it = quoted.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The written size is not always the base: "260" is scaled from 256 and "32" from 28,
        // while "24" stays 24. At scale 2 they become "512", "56" and "48".
        const int base = m.captured(1) == QLatin1String("260") ? 256 : m.captured(1) == QLatin1String("32") ? 28 : 24;
        // Copies the text between the previous match and this one unchanged; the text after the
        // last match is added behind the loop.
        sized += out.midRef(from, m.capturedStart() - from);
        sized += QLatin1Char('"') + QString::number(scaled(base, scale)) + QLatin1Char('"');
        from = m.capturedEnd();
    }
    sized += out.midRef(from);
    out = sized;

    // At scale 1.5 an icon is 44 by 36. These sizes go in after the pass above, which could take
    // them for old ones: at a scale of 4/3 the height is 32, a value that pass looks for.
    const QString size = QStringLiteral(" width=\"%1\" height=\"%2\"").arg(scaled(29, scale)).arg(scaled(24, scale));
    const std::pair<const char*, const char*> icons[] = {
        {"video\\.png", "qrc:/translate/Translations/learn_move.svg"},
        {"book\\.png", "qrc:/translate/Translations/learn_book.svg"},
    };
    // The optional slash is captured and put back behind the new attributes, so a tag closed with
    // "/>" stays closed that way.
    for (const auto& [file, source] : icons)
        out.replace(QRegularExpression(QStringLiteral("src=\"%1\"\\s*(/?)>").arg(QLatin1String(file))),
                    QStringLiteral("src=\"%1\"%2\\1>").arg(QLatin1String(source), size));
    // The look-behind skips names that merely end in these letters, such as "image.png", and a
    // path that already has a slash in front.
    out.replace(QRegularExpression(QStringLiteral("(?<![/:A-Za-z_])e\\.png")),
                QStringLiteral("qrc:/translate/Translations/e.png"));
    // The look-ahead requires a space or the closing bracket, so longer tag names are left alone
    // and existing attributes stay behind the new one.
    out.replace(QRegularExpression(QStringLiteral("<table(?=[\\s>])"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("<table valign=\"middle\""));
    return out;
}

// Tries the page of the current language, then the English one. If neither opens, the panel keeps
// what it shows.
void PluginUI::setLearningText()
{
    IlvexApplication* app = IlvexApplication::instance();
    const QString language = app ? app->language() : QString();
    QFile page(QString::fromLatin1(kLearningPage).arg(language));
    // An empty language skips the first attempt to open, as the name would have no code in it.
    if (language.isEmpty() || !page.open(QIODevice::ReadOnly)) {
        page.setFileName(QString::fromLatin1(kLearningPage).arg(QLatin1String("en")));
        if (!page.open(QIODevice::ReadOnly))
            return;
    }
    const QByteArray bytes = page.readAll();
    // The encoding is taken from the page's own declaration, with UTF-8 for a page that has none.
    const QString html = QTextCodec::codecForHtml(bytes, QTextCodec::codecForName("UTF-8"))->toUnicode(bytes);
    ui->learningText->setHtml(ScaledLearningHtml(html, Style::scaleFactor()));
}

// Switches the right-hand stack to the learning page and back to the page shown before.
void PluginUI::showLearning(bool show)
{
    QStackedWidget* stack = ui->stackedRight;
    if (show) {
        // The page to return to is remembered only when another one is shown. A second call would
        // otherwise remember the learning page itself and the way back would be lost.
        if (stack->currentWidget() != ui->pageLearning) {
            pageBeforeLearning_ = stack->currentWidget();
            stack->setCurrentWidget(ui->pageLearning);
        }
        return;
    }
    // Nothing is remembered, so the panel was not opened from here and there is nothing to close.
    if (!pageBeforeLearning_)
        return;
    stack->setCurrentWidget(pageBeforeLearning_);
    // Cleared before the button is unchecked: if that signal leads back here, the test above ends
    // the second call at once.
    pageBeforeLearning_ = nullptr;
    if (ui->btnLearning->isChecked())
        ui->btnLearning->setChecked(false);
}

// The form without an argument hides the panel, for callers that pass no state.
void PluginUI::showLearning() { showLearning(false); }

void PluginUI::my_learningTextUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

// ---------------------------------------------------------------------------
// Events

bool PluginUI::event(QEvent* e)
{
    // Style changes and status tips are dealt with here and not passed to QMainWindow; other
    // events reach it as usual.
    switch (e->type()) {
    case QEvent::StyleChange:
        if (IlvexApplication* app = IlvexApplication::instance())
            app->notifyStyleChanged();
        return e->isAccepted();
    case QEvent::StatusTip: {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        // Qt sends an empty tip when the pointer leaves a widget. It is ignored, so the last hint
        // stays readable.
        if (!tip.isEmpty()) {
            const QString html = recolouredHint(tip);
            ui->PLtextInfo->setHtml(html);
            ui->PLtextInfo2->setHtml(html);
        }
        return true;
    }
    case QEvent::Resize:
        // A test that resizes the window from outside needs the new places.
        if (isVisible() && !qEnvironmentVariableIsEmpty("ILVEX_TEST_GEOMETRY"))
            QTimer::singleShot(0, this, &PluginUI::writeTestGeometry);
        return QMainWindow::event(e);
    default:
        return QMainWindow::event(e);
    }
}

namespace {

// The keys of the eyedroppers themselves start, switch or end the picking
// by their own rules.
bool isPickerKey(const QAction* action)
{
    // An entry is found by its action and then judged by its name. The name may be null and is
    // tested before strcmp() sees it.
    for (const HotkeyItem& item : hotkeyItems)
        if (item.action == action && item.name)
            for (const char* name : {"Keep Eyedropper", "Drop Eyedropper", "Switch Eyedropper"})
                if (std::strcmp(item.name, name) == 0)
                    return true;
    return false;
}

} // namespace

// Sees the events of the whole application, other windows included, so each branch checks whose
// event it is. The result is true only where the event must not reach its receiver. The picking is
// looked at before the window's own handling, and shortcuts come first because their receiver can
// be an action and not a widget.
bool PluginUI::eventFilter(QObject* watched, QEvent* e)
{
    // A typed key that reaches one of the window's actions (undo, redo, the
    // zoom and brush-size keys, Delete, the selection keys) is a shortcut:
    // its key press never reaches the window, yet it ends the picking as
    // any typed key does.
    if (activePicker_ && ui && e->type() == QEvent::Shortcut) {
        auto* action = qobject_cast<QAction*>(watched);
        QWidget* owner = nullptr;
        // An action has no window of its own, so the first widget it belongs to stands for it. A
        // button with a shortcut receives the event directly.
        if (action)
            owner = action->associatedWidgets().value(0);
        else if (watched->isWidgetType())
            owner = static_cast<QWidget*>(watched);
        // Shortcuts of other windows leave the picking alone. The event itself goes on in either
        // case, so the key still does its work.
        if (owner && owner->window() == this && !(action && isPickerKey(action)))
            stopPicking();
        return false;
    }
    if (!watched->isWidgetType() || !ui)
        return false;
    // The cast is valid because objects that are not widgets have been turned away above.
    auto* widget = static_cast<QWidget*>(watched);
    const QEvent::Type type = e->type();
    // While a hosted panel is shown the window's own handling stays out of
    // it; the picking ends by the same rule as in the window.
    if (dialogMode_)
        return activePicker_ && watched != activePicker_ && pickingEvent(widget, e);

    // After the view's children have followed its new size.
    if (watched == ui->mainView && type == QEvent::Resize && startFitZoom_ > 0)
        QTimer::singleShot(0, this, &PluginUI::refitAfterResize);

    if (watched == viewModeButton && type == QEvent::StyleChange) {
        // After a style change the button takes the icon and palette of the current mode's button
        // again. A mode outside 0 to 3 has no button to copy from.
        if (viewMode >= 0 && viewMode <= 3) {
            viewModeButton->setIcon(viewModeButtons[viewMode]->icon());
            viewModeButton->setPalette(viewModeButtons[viewMode]->palette());
        }
        return true;
    }

    // The button that started the picking is left out, so that a click on it is handled by the
    // button and does not end the picking here first.
    if (activePicker_ && watched != activePicker_ && pickingEvent(widget, e))
        return true;

    QToolButton* colourModeButton = viewModeButtons[1];
    switch (type) {
    case QEvent::ActivationChange:
    case QEvent::Enter: {
        // Becoming active is no reason to hide the colour pop-up; only losing the activation is.
        if (type == QEvent::ActivationChange && isActiveWindow())
            break;
        if (type == QEvent::Enter) {
            GPU::FastViewport* active = ui->mainView->GetActiveViewport();
            // Entering the view, the pop-up itself, the colour mode button or the bare window
            // leaves the pop-up as it is. The colour mode button also opens it if it is hidden.
            // Entering any other widget falls through to the hiding below.
            if (widget == colourModeButton || widget == ui->btnPopupColor || widget == ui->mainView ||
                (active && widget == active->GetWidget()) || widget == this || widget == centralWidget()) {
                if (widget == colourModeButton && ui->btnPopupColor->isHidden())
                    showBackColor();
                break;
            }
        }
        if (ui->btnPopupColor->isVisible()) {
            ui->btnPopupColor->hide();
            activateWindow();
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // A right click on the view mode button acts like a left one and is consumed.
        if (watched == viewModeButton && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            viewModeButton->click();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == ui->btnHandTool) {
            // The zoom is changed after the double click has been handled, and the click is kept
            // from the button.
            QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
            return true;
        }
        if (watched == ui->btnZoomTool) {
            QTimer::singleShot(0, this, &PluginUI::zoomScaleToOne);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// Decides whether an event ends the picking. Most events that do so still go on to their widget;
// true is returned only for a press on the view that does not pick, and for Escape. eventFilter()
// uses it for the window and for a hosted panel alike.
bool PluginUI::pickingEvent(QWidget* widget, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ActivationChange:
        // Another window taken up ends the picking; the window becoming
        // active (the click on a swatch that started it) does not.
        if (!isActiveWindow())
            stopPicking();
        break;
    // A press on a window's title bar or frame ends the picking and still moves or resizes the
    // window.
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        stopPicking();
        break;
    case QEvent::MouseButtonPress: {
        DataView::ImageWindow* view = ui->mainView;
        // On the view only a left press on the picture picks; any other
        // press there (a right click, a press beside the picture) ends
        // the picking and does nothing else, so that the tool shown
        // does not take it for a stroke or its menu.
        if (widget == view->GetGPUWidget()) {
            const auto* press = static_cast<QMouseEvent*>(e);
            if (press->button() == Qt::LeftButton &&
                DataView::EyeDropperSession::PressOnPicture(view, press->globalPos()))
                break;
            stopPicking();
            return true;
        }
        // Presses on the view's frame, the navigator, the two eyedropper buttons and the colour
        // swatches do not end the picking here.
        const bool keeps = widget == view->GetGPUWidget() || widget == view || widget == ui->mainNavigator ||
                           (ui->mainNavigator->GetViewport() &&
                            widget == ui->mainNavigator->GetViewport()->GetWidget()) ||
                           widget == ui->btnEyeKeep || widget == ui->btnEyeDrop ||
                           qobject_cast<colorButton*>(widget);
        // A press the image or the navigator left unaccepted travels up
        // through their ancestors; that is still a press on them.
        const bool passedUp = widget->isAncestorOf(view) || widget->isAncestorOf(ui->mainNavigator);
        if (!keeps && !passedUp)
            stopPicking();
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // A modifier pressed alone does not end the picking, so it can be held during the click
        // that picks.
        if (DataView::EyeDropperSession::IsModifierKey(key))
            break;
        stopPicking();
        // Escape is used up by ending the picking, so it does not also close a dialog or panel.
        // Other keys end it and then act as usual.
        if (key == Qt::Key_Escape)
            return true;
        break;
    }
    default:
        break;
    }
    return false;
}

// Can be called when nothing is being picked: the first block is skipped and the eyedropper is
// reset all the same.
void PluginUI::stopPicking()
{
    if (QAbstractButton* target = activePicker_) {
        target->unsetCursor();
        if (target->isCheckable() && target->isChecked())
            target->setChecked(false);
        if (auto* swatch = qobject_cast<colorButton*>(target))
            swatch->setBlinking(false);
        // Cleared before the signal, so a receiver that looks at the state already finds the
        // picking over.
        activePicker_ = nullptr;
        emit pickingChanged(nullptr);
    }
    // The eyedropper gives the pointer back to the tool the window shows,
    // never to one remembered from before: the current tool may have
    // changed meanwhile (a tool key does not end the picking by itself).
    DataView::ImageWindow* view = ui->mainView;
    // The tool is changed only if the eyedropper still holds the view; one set in the meantime
    // stays. A hosted panel gets back the tool noted when its picking began, the window the one it
    // now shows.
    if (view->GetTool() == eyeDropperTool_.get())
        view->SetTool(dialogMode_ ? panelToolBeforePicking_ : shownTool());
    panelToolBeforePicking_ = nullptr;
    eyeDropperTool_->toolType = EyeDropMode_None;
    eyeDropperTool_->SetPicksOriginal(false);
}

// ---------------------------------------------------------------------------
// Test hook

void PluginUI::writeTestGeometry()
{
    // Writes the places of the visible widgets to the file named by an environment variable.
    // Without the variable it returns at once, which is why it can be called from many places.
    const QByteArray path = qgetenv("ILVEX_TEST_GEOMETRY");
    if (path.isEmpty())
        return;
    // A panel that has just been put up still has its layout pending: the
    // rectangles are taken once it has been laid out. A row that folds for
    // the width it gets asks for further passes, each posted by the one
    // before.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QJsonObject widgets;
    const auto rect = [](const QWidget* w) {
        // Positions are global screen coordinates, stored as x, y, width and height.
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return QJsonArray{at.x(), at.y(), w->width(), w->height()};
    };
    const auto add = [&widgets, &rect](const QWidget* w) {
        // Unnamed and hidden widgets are left out, as are Qt's internal ones, whose names begin
        // with "qt_". If two visible widgets share a name, the later one replaces the earlier.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisible())
            return;
        widgets.insert(w->objectName(), rect(w));
        // The buttons of a named button box have no names of their own:
        // "<box>.<standard button>", e.g. "btnBox.Ok".
        if (const auto* box = qobject_cast<const QDialogButtonBox*>(w)) {
            const QMetaEnum names = QMetaEnum::fromType<QDialogButtonBox::StandardButtons>();
            for (QAbstractButton* b : box->buttons()) {
                const QDialogButtonBox::StandardButton which = box->standardButton(b);
                if (const char* name = names.valueToKey(which); name && which != QDialogButtonBox::NoButton &&
                                                                b->isVisible())
                    widgets.insert(w->objectName() + QLatin1Char('.') + QLatin1String(name), rect(b));
            }
        }
    };
    // The window is added by itself because findChildren() returns only its descendants.
    add(this);
    for (const QWidget* w : findChildren<QWidget*>())
        add(w);

    // Counts over the life of the process, so the first file carries 1 and a repeated layout still
    // gives a new number.
    static int writes = 0;
    QJsonObject root;
    root.insert(QStringLiteral("widgets"), widgets);
    // Which side panel is hosted (its object name, empty for none) and a
    // count of writes, so that a test can wait for the file it expects.
    const QWidget* page = ui->stackedParams->currentWidget();
    root.insert(QStringLiteral("hosted"), dialogMode_ && page ? page->objectName() : QString());
    root.insert(QStringLiteral("serial"), ++writes);
    DataView::ImageWindow* view = ui->mainView;
    if (QWidget* target = view->GetGPUWidget()) {
        // Two image points are enough to describe the mapping. If (0,0) lands at (100,50) and
        // (1,1) at (102,52) in a viewport whose corner is at (300,200) on screen, the scale is 2
        // and the offset (400,250); image point (10,10) is then at (420,270).
        const DPoint o = view->ImageToViewport(DPoint(0, 0));
        const DPoint u = view->ImageToViewport(DPoint(1, 1));
        const QPointF g = QPointF(target->mapToGlobal(QPoint(0, 0)));
        root.insert(QStringLiteral("imageToScreen"),
                    QJsonObject{{QStringLiteral("scaleX"), u.x - o.x},
                                {QStringLiteral("scaleY"), u.y - o.y},
                                {QStringLiteral("dx"), g.x() + o.x},
                                {QStringLiteral("dy"), g.y() + o.y}});
    }
    // Written whole or not at all: a reader polls the file.
    QString why;
    if (!SaveBytesSafely(QString::fromLocal8Bit(path), QJsonDocument(root).toJson(), &why))
        qWarning("test geometry file %s: %s", path.constData(), qPrintable(why));
}

} // namespace Ilvex
