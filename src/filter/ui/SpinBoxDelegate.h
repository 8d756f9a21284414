#pragma once

// The value cells of the keep colour list ("Transition" and "Weight"): a
// single click on a cell opens a spin box of 10..100 while the delegate is
// enabled (the magic brush uses weights); disabled, no editor opens and the
// values are drawn greyed. Cells are drawn shifted right by the padding
// (scaled with the interface), the weight column with a divider on its left.
// GUI thread only.

#include <QStyledItemDelegate>

namespace Ilvex {

class c_SpinBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kMinimum = 10;
    static constexpr int kMaximum = 100;

    explicit c_SpinBoxDelegate(int padding = 20, bool enabled = true, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    int padding = 20;
    bool enabled = true;

public slots:
    // A click on a value cell of the view that sent it opens its editor.
    void onModelItemClicked(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int scaledPadding() const;
};

} // namespace Ilvex
