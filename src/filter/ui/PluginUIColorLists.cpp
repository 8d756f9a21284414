// The keep and drop colour lists of the filter's window: two small trees of
// at most five colours whose checked entries are what the magic brush reads
// from the window's data, in the order they were checked or added.

#include "filter/ui/PluginUI.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/CalcThread.h"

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

QTreeWidget* makeTree(QWidget* parent, int columns)
{
    auto* tree = new QTreeWidget(parent);
    tree->setColumnCount(columns);
    tree->setMaximumHeight(100);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setHeaderHidden(true);
    tree->setIndentation(12);
    tree->setDropIndicatorShown(false);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return tree;
}

QToolButton* makeButton(QWidget* parent, const char* name, const QString& tip, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

QPixmap swatch(const QColor& color)
{
    QPixmap p(16, 16);
    p.fill(color);
    return p;
}

QColor itemColor(const QTreeWidgetItem* item) { return item->data(0, kColorRole).value<QColor>(); }

} // namespace

void PluginUI::createColorLists()
{
    // Widgets need a widget application; the command-line tools and the
    // calculation tests run without one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* panel = new QWidget();
    panel->setObjectName(QStringLiteral("colorLists"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const auto translate = [](const char* text, const char* disambiguation = nullptr) {
        return QCoreApplication::translate("PluginUIClass", text, disambiguation);
    };

    auto* keepRow = new QHBoxLayout();
    keepRow->addWidget(new QLabel(translate("Keep colors", "List header"), panel));
    keepRow->addStretch(1);
    btnEyeKeep = makeButton(panel, "btnEyeKeep", translate("Keep Eye Dropper"), true);
    btnKeepDel = makeButton(panel, "btnKeepDel", translate("Delete Color"), false);
    keepRow->addWidget(btnEyeKeep);
    keepRow->addWidget(btnKeepDel);
    layout->addLayout(keepRow);
    treeKeep = makeTree(panel, 3);
    treeKeep->setObjectName(QStringLiteral("treeKeep"));
    treeKeep->setStatusTip(translate("COMPLEX_KEEPCOLORS_HINT"));
    layout->addWidget(treeKeep);

    auto* dropRow = new QHBoxLayout();
    dropRow->addWidget(new QLabel(translate("Drop colors", "List header"), panel));
    dropRow->addStretch(1);
    btnEyeDrop = makeButton(panel, "btnEyeDrop", translate("Drop Eye Dropper"), true);
    btnDropDel = makeButton(panel, "btnDropDel", translate("Delete Color"), false);
    dropRow->addWidget(btnEyeDrop);
    dropRow->addWidget(btnDropDel);
    layout->addLayout(dropRow);
    treeDrop = makeTree(panel, 1);
    treeDrop->setObjectName(QStringLiteral("treeDrop"));
    treeDrop->setStatusTip(translate("COMPLEX_DROPCOLORS_HINT"));
    layout->addWidget(treeDrop);

    // The load and save buttons of the lists; the brush puts its Use Lab and
    // Use Weights switches in front of them.
    auto* iconLayout = new QHBoxLayout();
    iconLayout->setObjectName(QStringLiteral("iconLayout"));
    iconLayout->addStretch(1);
    iconLayout->addWidget(makeButton(panel, "btnLoadColors", translate("Load Colors"), false));
    iconLayout->addWidget(makeButton(panel, "btnSaveColors", translate("Save Colors"), false));
    layout->addLayout(iconLayout);

    btnKeepDel->setStatusTip(translate("COMPLEX_BTN_KEEPDELETE_HINT"));
    btnDropDel->setStatusTip(translate("COMPLEX_BTN_DROPDELETE_HINT"));
    btnEyeKeep->setStatusTip(translate("BTN_COMPLEX_BLUEEYEDROP_HINT"));
    btnEyeDrop->setStatusTip(translate("BTN_COMPLEX_REDEYEDROP_HINT"));

    connect(treeKeep, &QTreeWidget::itemChanged, this, &PluginUI::my_ListChanged);
    connect(treeDrop, &QTreeWidget::itemChanged, this, &PluginUI::my_ListChanged);
    connect(btnKeepDel, &QAbstractButton::clicked, this, &PluginUI::my_btnKeepDel_clicked);
    connect(btnDropDel, &QAbstractButton::clicked, this, &PluginUI::my_btnDropDel_clicked);
    for (QAbstractButton* picker : {btnEyeKeep, btnEyeDrop})
        connect(picker, &QAbstractButton::clicked, this, [this, picker] { pickerClicked(picker); });
    setTreeWeightsToggled(false);
    colorLists_ = panel;
}

bool PluginUI::addListColor(bool keep, const QColor& color)
{
    QTreeWidget* tree = keep ? treeKeep : treeDrop;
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
    QList<ColorEntry>& list = keep ? data_.keepColors : data_.dropColors;
    list.append(ColorEntry{srgb, 100, 100});
    colorListsUpdating_ = false;
    return true;
}

void PluginUI::my_ListChanged(QTreeWidgetItem* item, int column)
{
    if (colorListsUpdating_ || !item)
        return;
    const bool keep = item->treeWidget() == treeKeep;
    if (!keep && item->treeWidget() != treeDrop)
        return;
    colorListsUpdating_ = true;
    QList<ColorEntry>& list = keep ? data_.keepColors : data_.dropColors;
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
    QTreeWidget* tree = keep ? treeKeep : treeDrop;
    if (!tree)
        return;
    colorListsUpdating_ = true;
    QList<ColorEntry>& list = keep ? data_.keepColors : data_.dropColors;
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        const QColor color = itemColor(item);
        list.erase(std::remove_if(list.begin(), list.end(), [&color](const ColorEntry& e) { return e.color == color; }),
                   list.end());
        delete item;
    }
    colorListsUpdating_ = false;
}

void PluginUI::my_btnKeepDel_clicked() { deleteSelectedColors(true); }

void PluginUI::my_btnDropDel_clicked() { deleteSelectedColors(false); }

void PluginUI::pickerClicked(QAbstractButton* button)
{
    // A second click on the active picker stops picking.
    QAbstractButton* now = button == activePicker_ ? nullptr : button;
    for (QAbstractButton* picker : {btnEyeKeep, btnEyeDrop})
        if (picker && picker->isCheckable())
            picker->setChecked(picker == now);
    activePicker_ = now;
    emit pickingChanged(now);
}

void PluginUI::setTreeWeightsToggled(bool on)
{
    if (treeKeep)
        treeKeep->setColumnHidden(kWeightColumn, !on);
}

} // namespace Ilvex
