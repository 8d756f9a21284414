#pragma once

#include <QTreeWidget>

namespace Ilvex::GUI {

class HistoryDelegate;

// The tree of the history panel. A change of the current item that happens
// while the tree handles a mouse press is announced only after the press, so
// that a history move (which may rebuild the whole tree) never runs inside
// the view's own press handling.
class HistoryTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit HistoryTree(QWidget* parent = nullptr);

    // Rows numbered above this are drawn as states that can be redone.
    void setCurrentSequence(int sequence);

    HistoryDelegate* historyDelegate() const { return delegate_; }

    // The model index of an item and back (null for an index that is gone).
    QModelIndex indexOfItem(const QTreeWidgetItem* item) const { return indexFromItem(item); }
    QTreeWidgetItem* itemOfIndex(const QModelIndex& index) const { return itemFromIndex(index); }

signals:
    void CurrentItemChanged(QTreeWidgetItem* current);
    void EndEditor(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void OnCurrentItemChanged(QTreeWidgetItem* item, QTreeWidgetItem* previous);
    void OnTreeHistory_currentItemChanged();

private:
    friend class HistoryDelegate;

    HistoryDelegate* delegate_ = nullptr;
    int mousePressDepth_ = 0;
    // The item chosen during a press, held through its model index so that a
    // rebuild before the deferred announcement cannot leave it dangling.
    QTreeWidgetItem* deferredItem_ = nullptr;
    QPersistentModelIndex deferredIndex_;
    bool deferredPending_ = false;
};

} // namespace Ilvex::GUI
