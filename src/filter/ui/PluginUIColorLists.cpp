// The keep and drop colour lists of the filter's window: two small trees of
// at most five colours whose checked entries are what the magic brush reads
// from the window's data, in the order they were checked or added.

#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "filter/mask/DataUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Ilvex {

namespace {

constexpr int kColorRole = Qt::UserRole; // 256: the colour in sRGB
constexpr int kTransitionColumn = 1;
constexpr int kWeightColumn = 2;

QPixmap swatch(const QColor& color)
{
    QPixmap p(16, 16);
    p.fill(color);
    return p;
}

QColor itemColor(const QTreeWidgetItem* item) { return item->data(0, kColorRole).value<QColor>(); }

} // namespace

QWidget* PluginUI::colorListsWidget() const { return ui->OptionsStep3; }

bool PluginUI::addListColor(bool keep, const QColor& color)
{
    QTreeWidget* tree = keep ? ui->treeKeep : ui->treeDrop;
    if (!tree || !color.isValid())
        return false;
    const QColor srgb = color.toRgb();
    if (tree->topLevelItemCount() >= kMaxListColors) {
        qWarning("The number of colors is limited by %d", kMaxListColors);
        return false;
    }
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (itemColor(tree->topLevelItem(i)) == srgb)
            return false;
    colorListsUpdating_ = true;
    auto* item = new QTreeWidgetItem();
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
                   (keep ? Qt::ItemIsEditable : Qt::NoItemFlags));
    item->setData(0, kColorRole, srgb);
    item->setData(0, Qt::DecorationRole, swatch(srgb));
    item->setCheckState(0, Qt::Checked);
    if (keep) {
        item->setData(kTransitionColumn, Qt::EditRole, 100);
        item->setData(kWeightColumn, Qt::EditRole, 100);
    }
    tree->addTopLevelItem(item);
    QList<ColorEntry>& list = keep ? data_->keepColors : data_->dropColors;
    list.append(ColorEntry{srgb, 100, 100});
    colorListsUpdating_ = false;
    return true;
}

void PluginUI::my_ListChanged(QTreeWidgetItem* item, int column)
{
    if (colorListsUpdating_ || !item)
        return;
    const bool keep = item->treeWidget() == ui->treeKeep;
    if (!keep && item->treeWidget() != ui->treeDrop)
        return;
    colorListsUpdating_ = true;
    QList<ColorEntry>& list = keep ? data_->keepColors : data_->dropColors;
    const QColor color = itemColor(item);
    auto value = [item](int c) {
        bool ok = false;
        const int v = item->data(c, Qt::EditRole).toInt(&ok);
        return std::clamp(ok ? v : 100, 10, 100);
    };
    if (keep && (column == kTransitionColumn || column == kWeightColumn)) {
        // Edited values stay within 10..100, in the tree and in the list.
        item->setData(column, Qt::EditRole, value(column));
    }
    const bool checked = item->checkState(0) == Qt::Checked;
    const auto same = [&color](const ColorEntry& e) { return e.color == color; };
    const auto it = std::find_if(list.begin(), list.end(), same);
    if (!checked) {
        list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
    } else if (it == list.end()) {
        list.append(ColorEntry{color, keep ? value(kTransitionColumn) : 100, keep ? value(kWeightColumn) : 100});
    } else if (keep) {
        it->first = value(kTransitionColumn);
        it->second = value(kWeightColumn);
    }
    colorListsUpdating_ = false;
}

void PluginUI::deleteSelectedColors(bool keep)
{
    QTreeWidget* tree = keep ? ui->treeKeep : ui->treeDrop;
    if (!tree)
        return;
    colorListsUpdating_ = true;
    QList<ColorEntry>& list = keep ? data_->keepColors : data_->dropColors;
    QList<QTreeWidgetItem*> items = tree->selectedItems();
    if (items.isEmpty() && tree->currentItem())
        items.append(tree->currentItem());
    for (QTreeWidgetItem* item : items) {
        const QColor color = itemColor(item);
        list.erase(std::remove_if(list.begin(), list.end(), [&color](const ColorEntry& e) { return e.color == color; }),
                   list.end());
        delete item;
    }
    colorListsUpdating_ = false;
}

void PluginUI::my_btnKeepDel_clicked() { deleteSelectedColors(true); }

void PluginUI::my_btnDropDel_clicked() { deleteSelectedColors(false); }

void PluginUI::Step3DelColor()
{
    // The list whose context menu was opened has the keyboard focus.
    if (ui->treeKeep->hasFocus())
        deleteSelectedColors(true);
    if (ui->treeDrop->hasFocus())
        deleteSelectedColors(false);
}

void PluginUI::Step3ClearColors()
{
    colorListsUpdating_ = true;
    if (ui->treeDrop->hasFocus()) {
        ui->treeDrop->clear();
        data_->dropColors.clear();
    }
    if (ui->treeKeep->hasFocus()) {
        ui->treeKeep->clear();
        data_->keepColors.clear();
    }
    colorListsUpdating_ = false;
}

void PluginUI::pointPicked(QColor color)
{
    if (activePicker_ && activePicker_ == ui->btnEyeKeep)
        addListColor(true, color);
    else if (activePicker_ && activePicker_ == ui->btnEyeDrop)
        addListColor(false, color);
}

void PluginUI::pickerClicked()
{
    if (auto* button = qobject_cast<QAbstractButton*>(sender()))
        pickerClicked(button);
}

void PluginUI::pickerClicked(QAbstractButton* button)
{
    // A second click on the active picker stops picking.
    QAbstractButton* now = button == activePicker_ ? nullptr : button;
    for (QAbstractButton* picker : std::initializer_list<QAbstractButton*>{ui->btnEyeKeep, ui->btnEyeDrop})
        if (picker && picker->isCheckable())
            picker->setChecked(picker == now);
    activePicker_ = now;
    emit pickingChanged(now);
}

void PluginUI::setTreeWeightsToggled(bool on)
{
    ui->treeKeep->setColumnHidden(kWeightColumn, !on);
}

} // namespace Ilvex
