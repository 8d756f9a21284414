#pragma once

#include <QIcon>
#include <QItemDelegate>
#include <QTextLayout>
#include <QTextOption>
#include <QVariant>

class QTreeWidgetItem;

namespace Ilvex::GUI {

// Paints and edits the rows of the history tree: a standard item row whose
// text is greyed for states after the current one, followed by the
// history-brush marker and, for a group, its number of members.
class HistoryDelegate : public QItemDelegate {
    Q_OBJECT

public:
    explicit HistoryDelegate(QObject* parent = nullptr);

    void setCurrentSequence(int sequence) { currentSequence_ = sequence; }
    int currentSequence() const { return currentSequence_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void EndEditor(QTreeWidgetItem* item);

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;

private:
    QSizeF layOutText(int lineWidth) const;

    int currentSequence_ = 0;
    // Per-row values, set by paint for the drawDisplay of the same row.
    mutable bool redo_ = false;
    mutable QVariant childCount_;
    mutable QIcon markerIcon_;
    mutable QTextOption textOption_;
    mutable QTextLayout textLayout_;
};

} // namespace Ilvex::GUI
