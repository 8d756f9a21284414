// The main window hosting its side dialogs (refine edge, chroma key) in the
// parameter panel, dropping a project file on the window, and the slots of
// buttons this product does not show.

#include "filter/ui/PluginUI.h"

#include "filter/chroma/ChromaKeyUI.h"
#include "filter/chroma/ChromaKeyUIForm.h"
#include "filter/mask/DataUtils.h"
#include "filter/refine/RefineEdgeUI.h"
#include "filter/refine/RefineEdgeUIMarks.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"
#include "filter/ui/WindowKeys.h"

#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gui/ColorButton.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "kernel/ActionSet.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

// The widget of the first item of the layout leaves it (hidden, without a
// parent); its owner keeps it.
void takeFirstPanel(QWidget* holder)
{
    // Every link of the chain may be null: no holder, no layout, an empty layout or an item that
    // is not a widget each end in doing nothing. Hiding comes first because a widget without a
    // parent is a window of its own.
    QLayout* layout = holder ? holder->layout() : nullptr;
    QLayoutItem* item = layout ? layout->itemAt(0) : nullptr;
    if (QWidget* widget = item ? item->widget() : nullptr) {
        widget->hide();
        widget->setParent(nullptr);
    }
}

// The keys of the window's hot key of that name.
QList<QKeySequence> hotkeyKeys(const char* name)
{
    // The first entry with the name wins. An unknown name gives an empty list, not an error.
    for (const HotkeyItem& item : hotkeyItems)
        if (qstrcmp(item.name, name) == 0)
            return item.keys;
    return {};
}

// Gives a panel hosted at the top of a scroll area's contents at most the
// height of the area's viewport that is on the screen, so that the foot of
// the panel (its OK and Cancel) is always in view; the panel scrolls its
// own rows. Follows the viewport's size; the panel gets its height back
// when this goes.
class FitToVisibleViewport : public QObject
{
public:
    // The panel is also the QObject parent, so this filter cannot outlive the panel it limits. The
    // first fit() runs at once, without waiting for an event of the viewport.
    FitToVisibleViewport(QWidget* panel, QScrollArea* area) : QObject(panel), panel_(panel), area_(area)
    {
        area_->viewport()->installEventFilter(this);
        fit();
    }
    // The panel or the area may be destroyed before this runs; the guarded pointers are then null
    // and that half of the clean-up is skipped.
    ~FitToVisibleViewport() override
    {
        if (area_)
            area_->viewport()->removeEventFilter(this);
        if (panel_)
            panel_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // Only looks on: the events still reach the viewport, since the base class's answer is passed
    // back.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
            fit();
        return QObject::eventFilter(watched, event);
    }
    void fit()
    {
        if (!panel_ || !area_)
            return;
        QWidget* viewport = area_->viewport();
        int height = viewport->height();
        if (const QScreen* screen = viewport->screen()) {
            const int top = viewport->mapToGlobal(QPoint(0, 0)).y();
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. With available
            // rows 0 to 1039 and the viewport's top at 400, 1040 - 400 = 640 rows are on the
            // screen, so a viewport 900 high gives a limit of 640.
            const int onScreen = screen->availableGeometry().bottom() + 1 - top;
            // Zero or less means the viewport starts below the usable screen; its full height is
            // then kept instead of a useless limit.
            if (onScreen > 0)
                height = std::min(height, onScreen);
        }
        // The panel's minimum wins over the screen: with 640 rows visible and a minimum hint of
        // 700, the limit is 700.
        height = std::max(height, panel_->minimumSizeHint().height());
        // A new limit can lead to another layout pass and so back here through the event filter;
        // setting it only when it differs lets that settle.
        if (panel_->maximumHeight() != height) {
            panel_->setMaximumHeight(height);
            panel_->updateGeometry();
        }
    }

private:
    QPointer<QWidget> panel_;
    QPointer<QScrollArea> area_;
};

} // namespace

// Null until the refine button is first clicked. The cast is unchecked, so refineDialog must never
// hold another type of widget.
RefineEdgeUI* PluginUI::refineEdgeDialog() const { return static_cast<RefineEdgeUI*>(refineDialog.data()); }

ChromaKeyUI* PluginUI::chromaKeyDialog() const { return static_cast<ChromaKeyUI*>(chromaDialog.data()); }

// The dialog object is kept after it closes, so its existence does not mean it is open;
// isConnected() decides.
RefineEdgeUI* PluginUI::connectedRefineDialog() const
{
    RefineEdgeUI* dialog = refineEdgeDialog();
    return dialog && dialog->isConnected() ? dialog : nullptr;
}

// Entering saves the window's state in the dialog... members and leaving restores it, so calls
// must come in pairs: a second enter would overwrite the saved state with the dialog's own. A
// toolPanel selects the form that swaps the tools and blocks single controls; null selects the
// form that blocks the whole top panel and hides the tools.
void PluginUI::SetDialogMode(bool enter, QWidget* toolPanel, bool keepZoom, bool hideColorBackground)
{
    Q_UNUSED(keepZoom);
    DataView::ImageWindow* view = ui->mainView;
    const bool hasDocument = workspace_->GetDocument() != nullptr;
    QWidget* const controls[] = {ui->topPanelFile, ui->topPanelModes, ui->btnAuto, ui->btnManual,
                                 ui->btnShowStroke};
    // The panel's tools and the window's slot change hands; a colour being
    // picked for the one side ends before.
    stopPicking();
    if (enter) {
        // Kept for the way out, where this member is tested and the argument of the leaving call
        // is not read.
        hideColorBackground_ = hideColorBackground;
        if (viewMode == 1 && hideColorBackground_) {
            data_->SetLayerVisible(data_->backgroundLayerId, false);
            data_->SetLayerVisible(data_->backgroundColorLayerId, false);
        }
        dialogMode_ = true;
        setAcceptDrops(false);
        takeFirstPanel(ui->extraToolsPanel);
        dialogLearning_ = ui->stackedRight->currentWidget() == ui->pageLearning;
        if (dialogLearning_)
            ui->stackedRight->setCurrentWidget(ui->pageOption);

        // The slot, split mode and tab are read before the view is changed. The tool is remembered
        // as an index into the table of the current mode, not as a pointer.
        dialogSlot_ = ActiveSlotOf(tables[autoMode ? 0 : 1]);
        view->SetTool(nullptr);
        dialogSplitMode_ = view->GetSplitMode();
        dialogTabIndex_ = view->GetSplitTabbedIndex();
        view->SetSplitMode(0, view->GetSplitDirection());

        // Both states are read before the boxes are collapsed; read afterwards they would always
        // say collapsed.
        dialogHistoryExpanded_ = ui->boxHistory->isExpanded();
        dialogToolParamsExpanded_ = ui->boxToolParams->isExpanded();
        ui->boxHistory->doExpand(false, false);
        ui->boxToolParams->doExpand(false, false);
        if (hasDocument && ui->btnShowStroke->isChecked())
            showMarksOverlay(false);

        if (toolPanel) {
            for (QWidget* w : controls)
                w->setEnabled(false);
            actions->runAction()->setEnabled(false);
            actions->applyAction()->setEnabled(false);
            ui->commonToolsPanel->hide();
            ui->splitPanel->hide();
            ui->extraToolsPanel->layout()->addWidget(toolPanel);
            toolPanel->show();
            ui->extraToolsPanel->show();
        } else {
            ui->serviceTopPanel->setEnabled(false);
            ui->toolsPanel->hide();
            ui->line_5->hide();
        }
        // Lets pending layout and paint events of the hidden and shown panels run before the
        // caller goes on, while clicks and keys wait, so that no user action lands in a
        // half-switched window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        QStringList live{QStringLiteral("Help"), QStringLiteral("About"), QStringLiteral("Zoom In"),
                         QStringLiteral("Zoom Out")};
        // The brush size keys are listed only when the dialog brought a tool panel.
        if (toolPanel)
            live << QStringLiteral("Brush Size Decrement") << QStringLiteral("Brush Size Increment");
        enableHotkeys(false, live);
        return;
    }

    if (viewMode == 1 && hideColorBackground_) {
        data_->SetLayerVisible(data_->backgroundLayerId, false);
        data_->SetLayerVisible(data_->backgroundColorLayerId, true);
    }
    dialogMode_ = false;
    setAcceptDrops(true);
    takeFirstPanel(ui->extraToolsPanel);
    enableHotkeys(true);
    if (hasDocument && ui->btnShowStroke->isChecked())
        showMarksOverlay(autoMode);

    // No flag records which form was entered: a disabled top panel means the one without a tool
    // panel. Code running while a dialog is hosted must therefore not change the enabled state of
    // serviceTopPanel.
    if (!ui->serviceTopPanel->isEnabled()) {
        ui->serviceTopPanel->setEnabled(true);
    } else {
        for (QWidget* w : controls)
            w->setEnabled(true);
        actions->runAction()->setEnabled(true);
        actions->applyAction()->setEnabled(true);
    }
    // The panels are shown again without asking which form hid them; showing one that was never
    // hidden changes nothing.
    ui->extraToolsPanel->hide();
    ui->commonToolsPanel->show();
    ui->splitPanel->show();
    ui->toolsPanel->show();
    ui->line_5->show();

    // The mode goes back before the tab, because the saved tab index was read under that mode.
    view->SetSplitMode(dialogSplitMode_, view->GetSplitDirection());
    view->SetSplitTabbedIndex(dialogTabIndex_);
    ui->boxHistory->doExpand(dialogHistoryExpanded_, false);
    ui->boxToolParams->doExpand(dialogToolParamsExpanded_, false);

    const ToolTable& table = tables[autoMode ? 0 : 1];
    // The range check covers both a negative slot and one past the table: with a count of 5, slots
    // 0 to 4 give a tool and 5 leaves the view without one. The reset to -1 keeps an old slot from
    // being used again.
    if (dialogSlot_ >= 0 && dialogSlot_ < std::min(table.count, ToolTable::kSlots))
        view->SetTool(table.entries[dialogSlot_].tool);
    dialogSlot_ = -1;
    if (dialogLearning_)
        ui->stackedRight->setCurrentWidget(ui->pageLearning);
    dialogLearning_ = false;
}

void PluginUI::showHostedPage(QWidget* dialog, QToolButton* button)
{
    ui->stackedParams->addWidget(dialog);
    ui->stackedParams->setCurrentWidget(dialog);
    ui->filterTitle->setText(button->toolTip());
    ui->filterTitle->show();
}

// The parameter page becomes current first, so the stack does not have to choose a successor
// itself. removeWidget() does not delete the dialog, which lets the next click host the same
// object again.
void PluginUI::leaveHostedPage(QWidget* dialog)
{
    ui->stackedParams->setCurrentWidget(ui->pageParams);
    ui->stackedParams->removeWidget(dialog);
    ui->filterTitle->hide();
    SetDialogMode(false, nullptr, false, true);
}

// Last step of both close handlers, to be called after leaveHostedPage(), when the window has its
// own panels and tool back.
void PluginUI::finishHostedDialog(QToolButton* button, bool refreshUndoRedo)
{
    SetViewMode(viewMode);
    if (refreshUndoRedo)
        checkUndoRedo();
    if (button->isCheckable())
        button->setChecked(false);
    // The panel took its focus with it; the window's keys start from the
    // view again, not from whatever field the focus fell to.
    if (windowKeys_)
        windowKeys_->focusView();
    writeTestGeometry();
}

void PluginUI::my_btnRefine_clicked()
{
    // Created once and reused, so the top bar widget is inserted and the closing signal connected
    // a single time; repeating this for each opening would make one close run the handler several
    // times.
    if (!refineDialog) {
        auto* created = new RefineEdgeUI(this);
        refineDialog = created;
        if (auto* bar = qobject_cast<QHBoxLayout*>(ui->serviceTopPanel->layout()))
            bar->insertWidget(0, created->topBarWidget());
        connect(created, &RefineEdgeUI::Dlg_closed, this, &PluginUI::my_RefineDlg_closed);
    }
    RefineEdgeUI* dialog = refineEdgeDialog();
    SetDialogMode(true, dialog->toolsWidget(), false, true);
    ui->wTopOkRun->setEnabled(false);
    ui->frameTopLeft->hide();
    dialog->topBarWidget()->show();

    // Must be stored before the rollup is forced open, or the user's collapsed state would be
    // lost. my_RefineDlg_closed reads it back.
    settingsRoot().setValue(QStringLiteral("Topbar/isExpanded"), ui->topRollup->isExpanded());
    if (!ui->topRollup->isExpanded())
        ui->topRollup->setExpanded(true);

    showHostedPage(dialog, ui->btnRefine);
    // The old fitter goes before the new one is made: its destructor lifts the height limit, and
    // would otherwise undo the one just set.
    delete refineFit_;
    refineFit_ = new FitToVisibleViewport(dialog, ui->scrollArea);
    // The window's own undo and redo keys are suspended while the dialog is
    // hosted; they act on the dialog's marks instead.
    dialog->setHistoryKeys(hotkeyKeys("Undo"), hotkeyKeys("Redo"));
    dialog->OnConnect(data_.get(), false, ui->mainView);
    writeTestGeometry();
}

void PluginUI::my_RefineDlg_closed(bool accepted)
{
    RefineEdgeUI* dialog = refineEdgeDialog();
    if (!dialog)
        return;
    // The dialog lets go of the document and view first, while it is still hosted; only then are
    // its page and tools removed.
    dialog->OnDisconnect(accepted);
    delete refineFit_;
    leaveHostedPage(dialog);
    ui->wTopOkRun->setEnabled(true);
    dialog->topBarWidget()->hide();
    ui->frameTopLeft->show();
    // Only a stored false collapses the rollup again. A stored true, or no value at all, leaves it
    // open as the dialog had it.
    if (!settingsRoot().value(QStringLiteral("Topbar/isExpanded"), true).toBool())
        ui->topRollup->setExpanded(false);
    // While the dialog was open Undo and Redo showed its marks' history;
    // after Cancel as after OK they show the document's again.
    finishHostedDialog(ui->btnRefine, true);
}

void PluginUI::my_btnChroma_clicked()
{
    SetDialogMode(true, nullptr, false, true);
    DataView::ImageWindow* view = ui->mainView;
    // The dialog works with the "Masking" and "Original" tabs.
    view->SetSplitMode(1, view->GetSplitDirection());
    view->SetSplitTabbedIndex(0);
    if (!chromaDialog) {
        auto* created = new ChromaKeyUI(this);
        chromaDialog = created;
        connect(created, &ChromaKeyUI::Dlg_closed, this, &PluginUI::my_ChromaDlg_closed);
        Ui_ChromaKeyUIClass& form = created->form();
        // The dialog's three key colour buttons are served by the window's own picker slot.
        // Connecting inside the creation block keeps one click to one call.
        for (colorButton* key : {form.vChromaKey_1, form.vChromaKey_2, form.vChromaKey_3})
            connect(key, &QAbstractButton::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    }
    showHostedPage(chromaDialog, ui->btnChroma);
    chromaKeyDialog()->OnConnect(data_.get(), false, ui->mainView, this);
    writeTestGeometry();
}

void PluginUI::my_ChromaDlg_closed(bool accepted)
{
    ChromaKeyUI* dialog = chromaKeyDialog();
    if (!dialog)
        return;
    dialog->OnDisconnect(accepted);
    leaveHostedPage(dialog);
    // A cancelled chroma key changed nothing the buttons show.
    finishHostedDialog(ui->btnChroma, accepted);
}

// ---------------------------------------------------------------------------
// Drops

void PluginUI::dragEnterEvent(QDragEnterEvent* event)
{
    // Tests only for URLs. Accepting here is what makes Qt send the move events, where
    // CanDropFiles() does the full check, so an unsuitable file is turned down there.
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PluginUI::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasUrls() && CanDropFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PluginUI::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void PluginUI::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Checked again at the drop itself, as the window's state may have changed since the last
    // move.
    if (!data || !data->hasUrls() || !CanDropFiles(data)) {
        event->ignore();
        return;
    }
    LoadDroppedFiles(data);
    event->acceptProposedAction();
}

bool PluginUI::CanDropFiles(const QMimeData* data) const
{
    // Also refused while hosting a dialog, whatever the top bar's state.
    if (!data || dialogMode_ || !ui->serviceTopPanel->isEnabled() || !projectFormats)
        return false;
    const QList<QUrl> urls = data->urls();
    // Exactly one local file is taken; two files dropped together are refused, not reduced to the
    // first.
    if (urls.size() != 1 || urls.front().scheme() != QLatin1String("file") || !urls.front().isLocalFile())
        return false;
    // suffix() is the part after the last dot, so "a.b.c" is asked about as "c". Only the name is
    // examined here, not the file's contents.
    return projectFormats->CanHandle(QFileInfo(urls.front().toLocalFile()).suffix(), 0);
}

void PluginUI::LoadDroppedFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : data->urls())
        files.append(url.toLocalFile());
    // Loads the first file only, relying on CanDropFiles() having let through a single one.
    if (!files.isEmpty())
        loadImage(files.front(), false);
}

void PluginUI::OnOpenRecentTriggered()
{
    // The path travels in the action's data. Called other than by a signal of a QAction, the cast
    // gives null and nothing is loaded.
    if (auto* action = qobject_cast<QAction*>(sender()))
        loadImage(action->data().toString(), false);
}

void PluginUI::my_btnFileLoad_clicked() {}
void PluginUI::my_btnFileSave_clicked() {}
void PluginUI::my_btnPrint_clicked() {}
void PluginUI::my_PrintDlg_closed(bool) {}
void PluginUI::my_btnBackTr_clicked() {}
void PluginUI::my_BackTrDlg_closed(bool) {}
void PluginUI::my_btnPointSelection_clicked() {}
void PluginUI::my_btnSubject_clicked() {}
void PluginUI::onNotificationsPressed() {}

} // namespace Ilvex
