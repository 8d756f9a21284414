/*
 * Edits whole-number cells of an item view in a spin box and paints them indented. A click makes
 * the sending view ask createEditor for the box; setEditorData then fills it from the cell's edit
 * role and setModelData writes the number back. The enabled flag acts on both paths, refusing the
 * editor and greying the drawn cell.
 */
#include "filter/ui/SpinBoxDelegate.h"

#include "style/base/IlvexStyle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSpinBox>

#include <cmath>

namespace Ilvex {

c_SpinBoxDelegate::c_SpinBoxDelegate(int padding_, bool enabled_, QObject* parent)
    : QStyledItemDelegate(parent), padding(padding_), enabled(enabled_)
{
}

int c_SpinBoxDelegate::scaledPadding() const
{
    // Rounds to the nearest pixel: a padding of 15 at a factor of 1.5 gives 22.5 and so 23.
    return int(std::lround(padding * Style::scaleFactor()));
}

void c_SpinBoxDelegate::onModelItemClicked(const QModelIndex& index)
{
    if (index.column() == 0)
        return;
    // sender() is null on a direct call, so this works only as a slot connected to a signal of the
    // view itself.
    if (auto* view = qobject_cast<QAbstractItemView*>(sender()))
        view->edit(index);
}

QWidget* c_SpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    if (!enabled)
        return nullptr;
    auto* box = new QSpinBox(parent);
    box->setRange(kMinimum, kMaximum);
    box->setSingleStep(1);
    box->setStyleSheet(QStringLiteral("QSpinBox { padding-left: %1px; }").arg(scaledPadding()));
    return box;
}

void c_SpinBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The box clamps to its range: a stored 5, or a value that is no number (0), shows as 10, and
    // 10 is what a commit writes back.
    if (auto* box = qobject_cast<QSpinBox*>(editor))
        box->setValue(index.data(Qt::EditRole).toInt());
}

void c_SpinBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QSpinBox*>(editor)) {
        // Settles text still being typed, which value() may not reflect yet.
        box->interpretText();
        model->setData(index, box->value(), Qt::EditRole);
    }
}

void c_SpinBoxDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!enabled)
        option->state &= ~QStyle::State_Enabled;
}

void c_SpinBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active)  ? QPalette::Active
                                                                                : QPalette::Inactive;
    // The base class paints only the shifted rectangle, so the selection is filled over the whole
    // cell first.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + scaledPadding());
    QStyledItemDelegate::paint(painter, shifted, index);
    // Drawn last and from the unshifted rectangle, so the divider stays on the cell's edge and
    // above the selection.
    if (index.column() == 2) {
        painter->save();
        painter->setPen(option.palette.color(group, QPalette::WindowText));
        painter->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
        painter->restore();
    }
}

} // namespace Ilvex
