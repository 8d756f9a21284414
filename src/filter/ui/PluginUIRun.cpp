// The main window's side of a run: the calculation's messages, end and
// cancel, undo and redo, and the workspace's busy state and changes.

#include "filter/ui/PluginUI.h"

#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

#include "document/workspace/WorkSpace.h"

#include <QToolButton>

namespace Ilvex {

using namespace PluginUIDetail;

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

void PluginUI::run()
{
    // The mask computation of the automatic mode.
    run_->startRun(1);
}

bool PluginUI::CanClose() { return true; }

void PluginUI::SetUiEnabled(bool enable, bool whole)
{
    (void)whole;
    setEnabled(enable);
}

void PluginUI::saveChanges() {}

void PluginUI::checkUndoRedo()
{
    ui->btnUndo->setEnabled(workspace_->CanUndo());
    ui->btnRedo->setEnabled(workspace_->CanRedo());
}

void PluginUI::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
}

} // namespace Ilvex
