/*
 * Turns guideline commands and edits from the image window into undo steps of the workspace's
 * document. The window's guides model holds the live list: delete and the dialog work on that
 * model, and the whole list is then written to the document in one transaction. Clearing runs the
 * other way, through the workspace, which empties the document's list and notifies. Locking is
 * passed to the workspace and writes nothing to the document here. The four actions are made once
 * and reused for each context menu, so their handlers check the workspace or window for
 * themselves.
 */
#include "document/workspace/view/GuideToolWS.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/window/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "kernel/IlvexApplication.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>

namespace Ilvex::Document {

GuideToolWS::GuideToolWS(bool rulerMode) : DataView::GuideTool(rulerMode)
{
    actionDialog_ = new QAction();
    actionDelete_ = new QAction();
    actionClear_ = new QAction();
    actionLock_ = new QAction();
    // These connections are matched by name at run time, so a renamed slot still compiles but its
    // action stops working. Note the plural in the clear and lock slots.
    connect(actionDialog_, SIGNAL(triggered(bool)), this, SLOT(on_actionDialog_triggered()));
    connect(actionDelete_, SIGNAL(triggered(bool)), this, SLOT(on_actionDelete_triggered()));
    connect(actionClear_, SIGNAL(triggered(bool)), this, SLOT(on_actionClears_triggered()));
    connect(actionLock_, SIGNAL(triggered(bool)), this, SLOT(on_actionLocks_triggered()));
    actionLock_->setCheckable(true);
    // Sets texts on all four actions, so it has to come after they are created.
    Retranslate();
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
}

GuideToolWS::~GuideToolWS()
{
    // The actions have no parent, and adding them to a menu does not pass ownership, so they are
    // deleted here.
    delete actionLock_;
    delete actionClear_;
    delete actionDelete_;
    delete actionDialog_;
}

void GuideToolWS::Retranslate()
{
    actionDialog_->setText(QCoreApplication::translate("WorkSpace", "Guidelines Dialog..."));
    actionDialog_->setStatusTip(QCoreApplication::translate("WorkSpace", "GuidelinesDlg_HINT"));
    actionDelete_->setText(QCoreApplication::translate("WorkSpace", "Guideline Delete"));
    actionDelete_->setStatusTip(QCoreApplication::translate("WorkSpace", "GuidelineDelete_HINT"));
    actionLock_->setText(QCoreApplication::translate("WorkSpace", "Lock Guidelines"));
    actionLock_->setStatusTip(QCoreApplication::translate("WorkSpace", "LockGuidelines_HINT"));
    actionClear_->setText(QCoreApplication::translate("WorkSpace", "Clear Guidelines"));
    actionClear_->setStatusTip(QCoreApplication::translate("WorkSpace", "ClearGuidelines_HINT"));
}

bool GuideToolWS::CanStartGuideline()
{
    return GetWorkSpace() && !GetWorkSpace()->IsTransactionOpen();
}

void GuideToolWS::OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                               std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    // With a transaction open the press is dropped, handled is left alone and the base tool does
    // not see it.
    if (!GetToolViewport() || (GetWorkSpace() && GetWorkSpace()->IsTransactionOpen()))
        return;
    const int keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // The right button must be the only one held, without Shift, Ctrl or Alt. Shift with a right
    // press, for example, goes on to the base tool.
    if (button == Qt::RightButton && buttons == Qt::RightButton && !(modifiers & keys) && GetHovered() >= 0) {
        handled = true;
        // Brings the check mark in line with the model, where the lock state is kept.
        actionLock_->setChecked(GetModel()->IsLocked());
        QMenu menu(GetWindow());
        menu.addAction(actionDialog_);
        menu.addAction(actionDelete_);
        menu.addAction(actionClear_);
        menu.addAction(actionLock_);
        // Blocks until the menu closes.
        menu.exec(QCursor::pos());
        return;
    }
    DataView::GuideTool::OnMousePress(point, buttons, modifiers, button, handled, timeMs, tablet);
}

void GuideToolWS::CommitGuidelines(const QString& historyName)
{
    WorkSpace* ws = GetWorkSpace();
    if (!ws || !GetModel())
        return;
    ws->BeginTransaction(historyName, QString(), 5);
    ws->WriteGuidelines(GetModel()->GetGuides());
    ws->CommitTransaction();
}

void GuideToolWS::on_actionDelete_triggered()
{
    WorkSpace* ws = GetWorkSpace();
    if (!ws || !ws->GetImageWindow())
        return;
    DataView::GuidesModel* model = ws->GetImageWindow()->GetGuidesModel();
    if (!model->CheckUnlocked(nullptr))
        return;
    // The hovered index can be -1 or out of step with the list, so it is checked against the
    // current size: with three guides, 0 to 2 pass.
    const int index = GetHovered();
    if (index < 0 || index >= model->GetGuides().size())
        return;
    // The model changes first, because its list is what gets written below.
    model->GetGuides().removeAt(index);
    model->RefreshGuides(true);
    ws->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Delete Guideline")), QString(), 5);
    ws->WriteGuidelines(model->GetGuides());
    ws->CommitTransaction();
}

DataView::ImageWindow* GuideToolWS::dialogWindow() const
{
    if (DataView::ImageWindow* window = GetWindow())
        return window;
    return GetWorkSpace() ? GetWorkSpace()->GetImageWindow() : nullptr;
}

void GuideToolWS::on_actionDialog_triggered()
{
    if (DataView::ImageWindow* window = dialogWindow())
        dialog_.Popup(nullptr, QCursor::pos(), this, SLOT(HideGuidelinesPopupForm(int)), window->GetGuidesModel());
}

void GuideToolWS::ShowGuidelinesPopupForm(QWidget* parent)
{
    if (DataView::ImageWindow* window = dialogWindow())
        dialog_.PopupBelow(parent, this, SLOT(HideGuidelinesPopupForm(int)), window->GetGuidesModel());
}

void GuideToolWS::HideGuidelinesPopupForm(int result)
{
    WorkSpace* ws = GetWorkSpace();
    // Only result 1 with a history name is recorded; any other close leaves the document as it is.
    if (result != 1 || dialog_.GetHistoryName().isEmpty() || !ws || !ws->GetImageWindow())
        return;
    ws->BeginTransaction(dialog_.GetHistoryName(), QString(), 5);
    ws->WriteGuidelines(ws->GetImageWindow()->GetGuidesModel()->GetGuides());
    ws->CommitTransaction();
}

void GuideToolWS::on_actionLocks_triggered()
{
    WorkSpace* ws = GetWorkSpace();
    // Null when the slot is called directly instead of by a signal.
    auto* action = qobject_cast<QAction*>(sender());
    if (!ws || !ws->GetImageWindow() || !action)
        return;
    // A checkable action toggles before it emits triggered, so this is already the new state.
    ws->SetGuidesLocked(action->isChecked());
}

void GuideToolWS::on_actionClears_triggered()
{
    WorkSpace* ws = GetWorkSpace();
    if (!ws || ws->IsTransactionOpen())
        return;
    // The lock is kept by the window's model, so without a window the clear goes ahead unchecked.
    if (ws->GetImageWindow() && !ws->GetImageWindow()->GetGuidesModel()->CheckUnlocked(nullptr))
        return;
    ws->ClearGuidelines();
}

} // namespace Ilvex::Document
