#include "gui/history/HistoryTree.h"

#include "gui/history/HistoryDelegate.h"

#include <QTimer>

namespace Ilvex::GUI {

HistoryTree::HistoryTree(QWidget* parent)
    : QTreeWidget(parent)
    , delegate_(new HistoryDelegate(this))
{
    setColumnCount(1);
    setItemDelegate(delegate_);
    connect(delegate_, &HistoryDelegate::EndEditor, this, &HistoryTree::EndEditor);
    connect(this, &QTreeWidget::currentItemChanged, this, &HistoryTree::OnCurrentItemChanged);
}

void HistoryTree::setCurrentSequence(int sequence)
{
    delegate_->setCurrentSequence(sequence);
}

void HistoryTree::mousePressEvent(QMouseEvent* event)
{
    ++mousePressDepth_;
    QTreeWidget::mousePressEvent(event);
    --mousePressDepth_;
}

void HistoryTree::OnCurrentItemChanged(QTreeWidgetItem* item, QTreeWidgetItem* previous)
{
    Q_UNUSED(previous);
    if (mousePressDepth_ == 0) {
        emit CurrentItemChanged(item);
        return;
    }
    deferredItem_ = item;
    deferredIndex_ = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
    // Several changes inside one press are announced once, with the last.
    if (deferredPending_)
        return;
    deferredPending_ = true;
    QTimer::singleShot(0, this, &HistoryTree::OnTreeHistory_currentItemChanged);
}

void HistoryTree::OnTreeHistory_currentItemChanged()
{
    deferredPending_ = false;
    QTreeWidgetItem* item = deferredItem_;
    deferredItem_ = nullptr;
    if (item) {
        // The tree may have been rebuilt since the press: an item that is
        // gone is not announced (its successor was announced by the rebuild).
        if (!deferredIndex_.isValid())
            return;
        item = itemFromIndex(deferredIndex_);
    }
    deferredIndex_ = QPersistentModelIndex();
    emit CurrentItemChanged(item);
}

} // namespace Ilvex::GUI
