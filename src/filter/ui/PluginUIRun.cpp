// The main window's side of a run: the calculation's messages, end and
// cancel, undo and redo, and the workspace's busy state and changes.

#include "filter/ui/PluginUI.h"
#include "filter/Logging.h"

#include "filter/refine/RefineEdgeUI.h"

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/FileThreads.h"
#include "filter/ui/HostImport.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

#include "ZBQ/ZBQBridge.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/IlvexParam.h"
#include "gui/QuitQuestion.h"
#include "kernel/ActionSet.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace Ilvex {

using namespace PluginUIDetail;

// The table is chosen by autoMode, index 0 when it is set and 1 when not. A negative result from
// ActiveSlotOf comes back as null, so callers test the pointer before using it.
const ToolEntry* PluginUI::activeSlot() const
{
    const ToolTable& table = tables[autoMode ? 0 : 1];
    const int s = ActiveSlotOf(table);
    return s >= 0 ? &table.entries[s] : nullptr;
}

// Copies the panel's widgets into the step parameters. run() calls it just before starting and
// saveWindowState() just before saving, so the stored settings are the values a run would use.
void PluginUI::readRunParameters()
{
    Step1Params& p1 = step1Params();
    p1.energyLambda = float(ui->ap_EnergyLambda->doubleValue());
    // The checkbox has the opposite sense of the parameter: checked means holes are kept.
    // showRunParameters() inverts it again, and the two must stay in step.
    p1.eliminateHoles = !ui->v_EliminateHoles->isChecked();
    p1.alphaBlur = ui->ap_AlphaBlur->value();
    p1.alphaContrast = ui->ap_AlphaContrast->value();
    Step2Params& p2 = step2Params();
    p2.gamma = float(ui->apGamma->doubleValue());
    // No widget is read for these two, so each call puts them back to their defaults, whatever
    // they held.
    p2.alphaBlur = Step2Params::kDefaultAlphaBlur;
    p2.alphaContrast = Step2Params::kDefaultAlphaContrast;
}

// Does nothing without a document or while a run is active. The successful path leaves runActive_
// set and the panels disabled; onRunEnded() reverses both.
void PluginUI::run()
{
    if (!workspace_->GetDocument() || runActive_)
        return;
    runActive_ = true;
    SetUiEnabled(false, true);
    Step1::Create(*data_);
    Step2::Create();
    readRunParameters();
    qCDebug(lcFilter, "run(): thr_->start() started...\n");
    // When the start is refused no end of run will follow from this call, so the flag and the
    // panels are restored here.
    if (!run_->startRun(1)) {
        // The controller still sees a run that has not ended.
        runActive_ = false;
        SetUiEnabled(true, true);
        return;
    }
    showRunProgress(Document::EvalProgressBar::Mode_Cancel);
}

void PluginUI::showRunProgress(int barMode)
{
    // The bar points at the run thread's own progress data. exitCancel() compares this address to
    // tell the run's bar from that of another job.
    progressBar->SetProgressData(&run_->thread()->progress);
    progressBar->SetMode(barMode);
    ui->mainView->SetProgressWidget(progressBar, 0);
}

void PluginUI::errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk)
{
    run_->errorMsg(pThread, errorStr, title, waitReply, isAsk);
}

void PluginUI::runFinishEvent() { run_->runFinishEvent(); }

// Only a successful run brings up tab 0, the one titled "Masking". The flag is cleared before
// runEnded is emitted, so a receiver that calls run() is not turned away.
void PluginUI::onRunEnded(bool algorithmOk)
{
    ui->mainView->SetProgressWidget(nullptr, 1000);
    SetUiEnabled(true, true);
    if (algorithmOk)
        ui->mainView->SetSplitTabbedIndex(0);
    runActive_ = false;
    writeTestGeometry();
    emit runEnded(algorithmOk);
}

void PluginUI::exitCancel()
{
    // The bar over the image may belong to another job (a tool's).
    auto* bar = qobject_cast<Document::EvalProgressBar*>(ui->mainView->GetProgressWidget());
    DataStorage::ProgressData* shown = bar ? bar->GetProgressData() : nullptr;
    // Another job is asked to stop through its own cancel flag. With no bar shown, or with the
    // run's own bar, the request goes to the run controller.
    if (shown && shown != &run_->thread()->progress)
        shown->cancel.exchange(true);
    else
        run_->exitCancel();
}

void PluginUI::OnStopActionTriggered()
{
    if (auto* bar = qobject_cast<Document::EvalProgressBar*>(ui->mainView->GetProgressWidget()))
        bar->buttonClick();
}

// Writes the foreground layer, with its mask as alpha, to the host. A missing document, layer,
// pixels or mask counts as a failed write: the user gets the message and the window stays open.
void PluginUI::saveChanges()
{
    Step1::Destroy();
    Step2::Destroy();
    const IRect hostRect = ZBQ::GetHostImageRect();
    bool written = false;
    const Document::DocumentData* doc = workspace_->GetDocument().get();
    const Document::Layer* foreground = doc ? doc->FindLayer(data_->foregroundLayerId).get() : nullptr;
    if (foreground && foreground->GetPixels() && foreground->mask) {
        DataStorage::PixelFormat layout;
        ZBQ::dsChannelType(layout, true);
        // The plane has exactly the host's size, so a host rectangle of 800 by 600 gives an 800 by
        // 600 result.
        DataStorage::PixelPlane result(layout, ISize(hostRect.width(), hostRect.height()), ZBQ::DocumentProfile());
        result.convertFrom(*foreground->GetPixels(), hostRect, IPoint(0, 0));
        // The mask the user made becomes the host's alpha.
        result.copyChannelFrom(*foreground->mask, ChannelId_Alpha, hostRect, IPoint(0, 0));
        // Where the mask was not changed, the host's alpha at its own precision.
        if (DataStorage::DataChannel* alpha = result.channelForWrite(ChannelId_Alpha))
            KeepHostAlpha(*alpha, *foreground->mask, data_->importedMask.get(), data_->hostAlpha.get());
        written = PutHostImage(result, hostRect);
    }
    if (written) {
        qCDebug(lcFilter, "PUI.K3\n");
        // The status has to be set before close(): CanClose() then sees kStatusApplied and does
        // not ask about saving again.
        if (runStatus)
            *runStatus = kStatusApplied;
        close();
        return;
    }
    QMessageBox::critical(this, QCoreApplication::translate("PluginUI", "Error"),
                          QCoreApplication::translate("PluginUI", "Error saving image data back to host application"),
                          QMessageBox::Ok);
    if (runStatus)
        *runStatus = kStatusCancelled;
}

// Settles the threads first and the question of unsaved work second, since a load still going
// could change what there is to save.
bool PluginUI::CanClose()
{
    if (run_->thread()->isRunning()) {
        // Only the calculation is cancelled. Loading and saving below are left to finish.
        run_->thread()->progress.cancel.exchange(true);
        waitProcessingEvents(*run_->thread());
    }
    if (loadThread->isRunning())
        waitProcessingEvents(*loadThread);
    if (saveThread->isRunning())
        waitProcessingEvents(*saveThread);
    if ((runStatus && *runStatus == kStatusApplied) || !workspace_->GetDocument())
        return true;
    // An unmodified document closes without a question, except when the host file name ends in
    // .ilvex, in any letter case.
    if (!workspace_->IsModified() && !hostFileName.endsWith(QLatin1String(".ilvex"), Qt::CaseInsensitive))
        return true;
    switch (GUI::askSaveChanges(this, QString())) {
    case QMessageBox::Save:
        saveChanges();
        // A failed save leaves another status, so the window stays open and the work is kept.
        return runStatus && *runStatus == kStatusApplied;
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void PluginUI::closeEvent(QCloseEvent* event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void PluginUI::undo()
{
    // While the refine-edge dialog works, its own pen history is undone.
    if (RefineEdgeUI* dialog = connectedRefineDialog()) {
        dialog->doUndo();
        checkUndoRedo();
        return;
    }
    // Unlike the dialog branch, this one does not refresh the buttons itself; OnWorkSpaceChanges()
    // does so when change bit 0x4000 arrives.
    if (workspace_->CanUndo())
        workspace_->Undo();
}

void PluginUI::redo()
{
    if (RefineEdgeUI* dialog = connectedRefineDialog()) {
        dialog->doRedo();
        checkUndoRedo();
        return;
    }
    if (workspace_->CanRedo())
        workspace_->Redo();
}

void PluginUI::checkUndoRedo()
{
    if (const RefineEdgeUI* dialog = connectedRefineDialog()) {
        ui->btnUndo->setEnabled(dialog->canUndo());
        ui->btnRedo->setEnabled(dialog->canRedo());
        return;
    }
    ui->btnUndo->setEnabled(workspace_->CanUndo());
    ui->btnRedo->setEnabled(workspace_->CanRedo());
}

// The panels follow bit 0x08 alone, the run action bits 0x08 and 0x04 together. Going from 0x0C to
// 0x04 enables the panels but leaves the action checked; it is unchecked once 0x04 is gone too.
void PluginUI::OnWorkSpaceBusyChanged()
{
    const int busy = workspace_->GetBusyState();
    const int bit = busy & 0x08;
    if (bit != lastBusyBit_) {
        lastBusyBit_ = bit;
        SetUiEnabled(bit == 0, true);
    }
    if (!(busy & 0x0C) && actions->runAction()->isChecked()) {
        actions->runAction()->setChecked(false);
        activateWindow();
    }
}

void PluginUI::OnWorkSpaceChanges(int changes)
{
    // Both bit 0x100000 and at least one bit of 0x700 are needed before a shape tool is told.
    if ((changes & 0x100000) && (changes & 0x700))
        if (const ToolEntry* slot = activeSlot())
            if (auto* shape = qobject_cast<ShapeSelectionTool*>(slot->toolObject))
                shape->OnWorkSpaceChanges(changes);
    if (!(changes & 0x4000))
        return;
    data_->LoadStrokes();
    checkUndoRedo();
    // The view mode follows whether the layer mask is what is being worked.
    const bool maskWorked = workspace_->GetWorkingChannels() & 0x4000;
    // With the mask worked, mode 3 stays as it is and mode 1 changes to 2. When work leaves the
    // mask, modes 2 and 3 change to 0.
    const bool maskMode = viewMode == 2 || viewMode == 3;
    if (maskWorked == maskMode)
        data_->SetLayerVisible(data_->backgroundColorLayerId, viewMode == 1);
    else
        SetViewMode(maskWorked ? 2 : 0);
}

// A selection tool stays on the view and is only made unusable; another tool is taken off and put
// back on enabling.
void PluginUI::SetUiEnabled(bool enable, bool whole)
{
    const ToolEntry* slot = activeSlot();
    if (auto* selection = slot ? qobject_cast<AbstractSelectionTool*>(slot->toolObject) : nullptr)
        selection->SetUsable(enable);
    else if (!enable)
        ui->mainView->SetTool(nullptr);
    else if (activePicker_)
        ui->mainView->SetTool(eyeDropperTool_.get()); // the picking goes on
    else
        ui->mainView->SetTool(slot ? slot->tool : nullptr);
    if (enable)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
    // With whole set, only the three panels below are disabled, so the view and its progress bar
    // can still take a cancel click. Without it the entire window is disabled.
    if (!whole) {
        setEnabled(enable);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui->serviceTopPanel, ui->toolsPanel, ui->stackedParams})
        w->setEnabled(enable);
    if (enable) {
        ui->mainNavigator->unsetCursor();
        if (QWidget* image = ui->mainView->GetGPUWidget()) {
            image->setCursor(Qt::WaitCursor);
            image->unsetCursor();
        }
    } else {
        // A cursor of its own keeps the navigator from inheriting the window's wait cursor.
        ui->mainNavigator->setCursor(Qt::ArrowCursor);
    }
}

} // namespace Ilvex
