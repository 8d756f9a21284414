// The keep and drop colour lists of the filter's window: two small trees of
// at most five colours whose checked entries are what the magic brush reads
// from the window's data, in the order they were checked or added. Each item
// keeps its colour in sRGB (user role) and shows it converted for the
// screen; keep items carry a transition and a weight value. The lists live
// in the settings between runs and travel in presets and projects as one
// key/value record.

#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

#include "filter/mask/DataUtils.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/ui/HostImport.h"
#include "filter/ui/SpinBoxDelegate.h"

#include "dataview/window/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ColorButton.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

constexpr int kColorRole = Qt::UserRole; // 256: the colour in sRGB
constexpr int kTransitionColumn = 1;
constexpr int kWeightColumn = 2;
// Stands in for the transition and the weight alike wherever none is known: new picks, and stored
// lists whose value columns are missing or do not fit.
constexpr int kDefaultValue = 100;

// These four names are used both as settings keys and as the keys of the preset and project
// record, so changing one makes lists stored earlier read as empty or as defaults.
const QString kValueKey = QStringLiteral("(value)");
const QString kStatsKey = QStringLiteral("(stats)");
const QString kTransKey = QStringLiteral("(trans)");
const QString kWeightKey = QStringLiteral("(weight)");

QColor itemColor(const QTreeWidgetItem* item)
{
    return item->data(0, kColorRole).value<QColor>();
}

// Reads 0 for a cell without a number, which is what drop items give for the value columns, as
// they never get data there.
int itemValue(const QTreeWidgetItem* item, int column)
{
    return item->data(column, Qt::EditRole).toInt();
}

// Colours of the lists compare as 8-bit ARGB, whatever precision they were
// made with.
QColor listColor(const QColor& c)
{
    // QColor's own comparison also looks at the colour model and at 16-bit components, so a colour
    // made as HSV could differ from the same colour made from 8-bit parts. The round trip through
    // QRgb leaves one form that can be compared with ==.
    return QColor::fromRgba(c.rgba());
}

auto sameColor(const QColor& c)
{
    // The colour is captured by value, so the predicate does not depend on the lifetime of the
    // argument.
    return [c](const ColorEntry& e) { return e.color == c; };
}

QStringList splitParts(const QString& text, QChar at)
{
    // Empty parts vanish, so a trailing or doubled separator adds no entry: "a;;b;" gives two
    // parts.
    return text.split(at, Qt::SkipEmptyParts);
}

} // namespace

// ---------------------------------------------------------------------------
// The program's own changes

PluginUI::ColorListsUpdate::ColorListsUpdate(PluginUI& window)
    : flag_(window.colorListsUpdating_), previous_(std::exchange(window.colorListsUpdating_, true))
{
}

PluginUI::ColorListsUpdate::~ColorListsUpdate()
{
    // Puts back the earlier value instead of false, so that a guard inside the scope of another
    // one does not end the outer one's protection.
    flag_ = previous_;
}

QWidget* PluginUI::colorListsWidget() const
{
    return ui->OptionsStep3;
}

QList<ColorEntry>& PluginUI::colorList(bool keep) const
{
    // The lists belong to the window's data object and are handed out by reference, so a change
    // made here is at once what the data object holds.
    return keep ? data_->keepColors : data_->dropColors;
}

QTreeWidget* PluginUI::colorTree(bool keep) const
{
    return keep ? ui->treeKeep : ui->treeDrop;
}

// Builds an item that is in no tree yet: the caller owns it until it is added, and setting its
// data raises no item signal.
QTreeWidgetItem* PluginUI::makeColorItem(bool keep, const QColor& srgb, bool checked, int transition,
                                         int weight) const
{
    auto* item = new QTreeWidgetItem();
    // Only the swatch is converted to the screen's profile. The user role keeps the sRGB value, so
    // comparing and saving do not depend on the screen the image is on.
    item->setData(0, Qt::DecorationRole, QColor::fromRgba(ConvertScreenColor(srgb.rgba(), false)));
    item->setData(0, kColorRole, srgb);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    if (keep) {
        item->setData(kTransitionColumn, Qt::EditRole, transition);
        item->setData(kWeightColumn, Qt::EditRole, weight);
    }
    // Only keep items are editable, since only they carry values.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
                   (keep ? Qt::ItemIsEditable : Qt::NoItemFlags));
    return item;
}

// ---------------------------------------------------------------------------
// Set-up

void PluginUI::setupColorTree(QTreeWidget* tree, int columns)
{
    tree->show();
    tree->clear();
    tree->setColumnCount(columns);
    tree->setUniformRowHeights(true);
    // The view starts no editing by itself; the delegate receives the clicks through the
    // connection made below.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setDragEnabled(false);
    tree->setRootIsDecorated(false);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setAutoScroll(true);
    tree->setAllColumnsShowFocus(true);
    tree->setTextElideMode(Qt::ElideNone);
    QHeaderView* header = tree->header();
    header->setStretchLastSection(columns == 1);
    if (columns >= 2) {
        // One delegate serves both value columns, so its enabled flag covers them together. The
        // tree is its parent and deletes it, because a view does not take ownership of a column
        // delegate.
        auto* delegate = new c_SpinBoxDelegate(20, true, tree);
        connect(tree, &QAbstractItemView::clicked, delegate, &c_SpinBoxDelegate::onModelItemClicked);
        // Without a brush tool the values start out disabled; later changes come through
        // setTreeWeightsToggled.
        delegate->enabled = brushTool_ && brushTool_->Parameters().useWeight;
        tree->setItemDelegateForColumn(kTransitionColumn, delegate);
        if (columns > 2)
            tree->setItemDelegateForColumn(kWeightColumn, delegate);
    }
    for (int s = 0; s < columns; ++s)
        header->setSectionResizeMode(s, QHeaderView::Fixed);
    // Has to follow the loop, which would otherwise set the first column back to fixed. The colour
    // column then takes the width the value columns leave.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// ---------------------------------------------------------------------------
// Adding, checking, editing, removing

void PluginUI::addColor(bool keep, const QColor& color)
{
    QTreeWidget* tree = colorTree(keep);
    if (!tree || !color.isValid())
        return;
    if (tree->topLevelItemCount() >= kMaxListColors) {
        QMessageBox::information(this, MessageBoxTitle(), tr2("PluginUI", "The number of colors is limited by 5"),
                                 QMessageBox::Ok);
        return;
    }
    // Reduced to the lists' 8-bit form first, as the searches in the list and in the tree below
    // compare exactly.
    const QColor c = listColor(color);
    QList<ColorEntry>& list = colorList(keep);
    if (std::none_of(list.begin(), list.end(), sameColor(c)))
        list.append(ColorEntry{c, kDefaultValue, kDefaultValue});

    // Checking an existing item raises the change signal. The entry is already in the list at this
    // point, so my_ListChanged has to leave the signal alone.
    ColorListsUpdate update(*this);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (itemColor(item) == c) {
            item->setCheckState(0, Qt::Checked);
            return;
        }
    }
    QTreeWidgetItem* item = makeColorItem(keep, c, true, kDefaultValue, kDefaultValue);
    tree->addTopLevelItem(item);
    // Makes the new colour the current item, so a removal that follows acts on it.
    tree->setCurrentItem(item);
}

void PluginUI::EyeColorSelected(QColor color)
{
    // In the button mode the colour is meant for a swatch and no list takes it.
    const int mode = eyeDropperTool_->toolType;
    if (mode == EyeDropMode_Drop)
        addColor(false, color);
    else if (mode == EyeDropMode_Keep)
        addColor(true, color);
}

// Carries the user's changes from the tree into the list. Column 0 adds or releases the entry
// according to the check mark; a value column updates the entry of a checked keep item. An entry
// is appended when it is checked, so unchecking and checking a colour again moves it to the end of
// the list.
void PluginUI::my_ListChanged(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    QTreeWidget* tree = item->treeWidget();
    const bool keep = tree == ui->treeKeep;
    if (!keep && tree != ui->treeDrop)
        return;
    if (!keep && column != 0)
        return;
    // The window's own code updates the list itself next to the tree, so signals raised under a
    // ColorListsUpdate stop here.
    if (colorListsUpdating_)
        return;
    ColorListsUpdate update(*this);
    QList<ColorEntry>& list = colorList(keep);
    const QColor c = itemColor(item);
    const bool checked = item->checkState(0) == Qt::Checked;
    if (column == 0) {
        if (!checked) {
            releaseColor(tree, list, c);
        } else if (std::none_of(list.begin(), list.end(), sameColor(c))) {
            ColorEntry e{c, kDefaultValue, kDefaultValue};
            // An unchecked keep item still shows its values and they may have been edited
            // meanwhile. Taking them from the item means that one showing 40 and 70 comes back
            // with 40 and 70, not with 100 and 100.
            if (keep) {
                e.transition = itemValue(item, kTransitionColumn);
                e.weight = itemValue(item, kWeightColumn);
            }
            list.append(e);
        }
    } else if ((column == kTransitionColumn || column == kWeightColumn) && checked) {
        // Reached only for checked items. Edits of an unchecked one stay in the tree until it is
        // checked, as it need not have an entry.
        const auto it = std::find_if(list.begin(), list.end(), sameColor(c));
        if (it != list.end()) {
            it->transition = itemValue(item, kTransitionColumn);
            it->weight = itemValue(item, kWeightColumn);
        }
    }
}

// Expects the tree to be changed already: the item must be unchecked or taken out before the call,
// or it counts as still holding the colour. With two checked items of the same red, unchecking one
// keeps the entry and unchecking the second removes it.
void PluginUI::releaseColor(QTreeWidget* tree, QList<ColorEntry>& list, const QColor& color)
{
    if (std::none_of(list.begin(), list.end(), sameColor(color)))
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked && itemColor(item) == color)
            return;
    }
    list.erase(std::remove_if(list.begin(), list.end(), sameColor(color)), list.end());
}

void PluginUI::my_ListColor(QTreeWidgetItem* item, int column)
{
    if (!item || column != 0)
        return;
    QTreeWidget* tree = item->treeWidget();
    const bool keep = tree == ui->treeKeep;
    if (!keep && tree != ui->treeDrop)
        return;
    const QColor shown = item->data(0, Qt::DecorationRole).value<QColor>();
    // The dialog starts from the screen colour the swatch shows, so its result is a screen colour
    // too and is converted back to sRGB before it is stored.
    const QColor picked = QColorDialog::getColor(shown, this, QString(), QColorDialog::ColorDialogOptions());
    if (!picked.isValid())
        return;
    const QColor s = listColor(QColor::fromRgba(ConvertScreenColor(picked.rgba(), true)));
    const QColor old = itemColor(item);
    if (s == old)
        return;
    ColorListsUpdate update(*this);
    // The swatch takes the picked colour as it is, without a second conversion from the rounded
    // sRGB value.
    item->setData(0, Qt::DecorationRole, picked);
    item->setData(0, kColorRole, s);
    // An unchecked item has no part in the list; its new colour enters when it is checked.
    if (item->checkState(0) != Qt::Checked)
        return;
    QList<ColorEntry>& list = colorList(keep);
    // Replacing the colour inside the entry keeps its place in the order and its transition and
    // weight.
    const auto it = std::find_if(list.begin(), list.end(), sameColor(old));
    if (it != list.end())
        it->color = s;
    else
        list.append(ColorEntry{s, kDefaultValue, kDefaultValue});
}

void PluginUI::removeSelectedColors(bool keep)
{
    QTreeWidget* tree = colorTree(keep);
    if (!tree)
        return;
    ColorListsUpdate update(*this);
    QList<QTreeWidgetItem*> items = tree->selectedItems();
    // The current item can be unselected, and the delete button then still has something to act
    // on.
    if (items.isEmpty() && tree->currentItem())
        items.append(tree->currentItem());
    for (int i = items.size() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = items[i];
        // Taken out before releaseColor, which would otherwise find this very item checked and
        // keep the entry. Taking it also passes ownership to this function, hence the delete after
        // the colour was read for the last time.
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
        releaseColor(tree, colorList(keep), itemColor(item));
        delete item;
    }
}

void PluginUI::my_btnKeepDel_clicked()
{
    removeSelectedColors(true);
}

void PluginUI::my_btnDropDel_clicked()
{
    removeSelectedColors(false);
}

void PluginUI::Step3DelColor()
{
    // The list whose context menu was opened has the keyboard focus.
    if (ui->treeKeep->hasFocus())
        removeSelectedColors(true);
    if (ui->treeDrop->hasFocus())
        removeSelectedColors(false);
}

void PluginUI::Step3ClearColors()
{
    ColorListsUpdate update(*this);
    // As in Step3DelColor, the focus decides which list is meant; with the focus elsewhere neither
    // is cleared. Tree and list are emptied together, because clearing a tree does not report its
    // items as changed.
    if (ui->treeDrop->hasFocus()) {
        ui->treeDrop->clear();
        data_->dropColors.clear();
    }
    if (ui->treeKeep->hasFocus()) {
        ui->treeKeep->clear();
        data_->keepColors.clear();
    }
}

void PluginUI::setTreeWeightsToggled(bool on)
{
    // Asking for the transition column's delegate is enough, as the weight column shares it. The
    // cast gives null while the tree still has no such delegate.
    if (auto* delegate = qobject_cast<c_SpinBoxDelegate*>(ui->treeKeep->itemDelegateForColumn(kTransitionColumn)))
        delegate->enabled = on;
    // Setting the flag repaints nothing by itself.
    ui->treeKeep->viewport()->update();
}

// ---------------------------------------------------------------------------
// Picking colours from the image

void PluginUI::pickerClicked()
{
    // sender() is set only while a signal is being delivered to this slot, so a direct call does
    // nothing.
    if (auto* button = qobject_cast<QAbstractButton*>(sender()))
        pickerClicked(button);
}

// Starts, stops or hands over picking. A first click makes the eyedropper the view's tool, a
// second click on the same button ends it, and a click on another picker moves it there. Swatches
// set the button mode, the two list pickers the keep or drop mode, which pointPicked reads when a
// colour arrives.
void PluginUI::pickerClicked(QAbstractButton* button)
{
    if (!button)
        return;
    auto* swatch = qobject_cast<colorButton*>(button);
    if (!workspace_->GetDocument()) {
        // A checkable button has already checked itself by the time its click arrives, so without
        // a document that has to be undone.
        if (button->isCheckable() && button->isChecked())
            button->setChecked(false);
        if (swatch)
            swatch->setBlinking(false);
        return;
    }
    if (button == activePicker_) {
        stopPicking();
        return;
    }
    // The former picker is released by hand instead of through stopPicking: the eyedropper may
    // stay the view's tool, and the panel's remembered tool is kept.
    if (QAbstractButton* other = activePicker_) {
        other->unsetCursor();
        other->setChecked(false);
        if (auto* otherSwatch = qobject_cast<colorButton*>(other))
            otherSwatch->setBlinking(false);
        activePicker_ = nullptr;
    }
    if (!swatch) {
        // The lists feed the magic brush, so their pickers bring it up first. This comes before
        // activePicker_ is set, because making a tool slot current ends any picking in progress
        // and would end this one as well.
        const ToolEntry* slot = activeSlot();
        if (!slot || slot->modeId != ModeMagicBrush)
            SelectToolMode(ModeMagicBrush);
    }
    activePicker_ = button;
    button->setCursor(eyeDropperTool_->Cursor());
    if (button->isCheckable())
        button->setChecked(true);
    if (swatch) {
        swatch->setBlinking(true);
        eyeDropperTool_->toolType = EyeDropMode_Button;
    } else {
        eyeDropperTool_->toolType = button == ui->btnEyeKeep ? EyeDropMode_Keep : EyeDropMode_Drop;
    }
    // A key colour is picked from the image before keying: the keyed view is
    // transparent where the key already matches, and would give nothing.
    eyeDropperTool_->SetPicksOriginal(swatch && chromaDialog && chromaDialog->isAncestorOf(swatch));
    DataView::ImageWindow* view = ui->mainView;
    // When picking only moves to another button the eyedropper is already there. Remembering the
    // tool then would store the eyedropper itself as the one to go back to.
    if (view->GetTool() != eyeDropperTool_.get()) {
        if (dialogMode_)
            panelToolBeforePicking_ = view->GetTool();
        view->SetTool(eyeDropperTool_.get());
    }
    emit pickingChanged(button);
}

void PluginUI::pointPicked(QColor color)
{
    // A colour that arrives after picking has ended is dropped.
    if (!activePicker_)
        return;
    if (auto* swatch = qobject_cast<colorButton*>(activePicker_)) {
        swatch->setQColor(color);
        stopPicking();
        return;
    }
    // No stopPicking here, so several colours can be picked for a list one after the other.
    const int mode = eyeDropperTool_->toolType;
    if (mode == EyeDropMode_Drop || mode == EyeDropMode_Keep)
        addColor(mode == EyeDropMode_Keep, color);
}

// ---------------------------------------------------------------------------
// Settings

void PluginUI::loadColorList(QObject*, bool keep)
{
    QTreeWidget* tree = colorTree(keep);
    QList<ColorEntry>& list = colorList(keep);
    ColorListsUpdate update(*this);
    // The tree and the list are rebuilt together: every stored colour gets an item, while only
    // checked ones get an entry.
    tree->clear();
    list.clear();
    const SettingsGroupRW group(settingsRoot(), keep ? QStringLiteral("Step3/Keep") : QStringLiteral("Step3/Drop"));
    const QVariantList colors = group.value(kValueKey).toList();
    const QByteArray stats = group.value(kStatsKey).toByteArray();
    QVariantList trans, weights;
    if (keep) {
        trans = group.value(kTransKey).toList();
        weights = group.value(kWeightKey).toList();
        // Values are matched to colours by position, so columns of another length cannot be
        // assigned. With three colours, three transitions and two weights, both columns are
        // dropped and all values become 100.
        if (trans.size() != colors.size() || weights.size() != colors.size())
            trans.clear(), weights.clear();
    }
    // A list holds five colours at most, whatever the settings say.
    const int count = std::min(int(colors.size()), kMaxListColors);
    for (int i = 0; i < count; ++i) {
        const QColor c = listColor(colors[i].value<QColor>());
        // A missing check byte counts as unchecked here, whereas readColorRecord takes it as
        // checked.
        const bool checked = i < stats.size() && stats.at(i) != '\0';
        const int t = trans.isEmpty() ? kDefaultValue : trans[i].toInt();
        const int w = weights.isEmpty() ? kDefaultValue : weights[i].toInt();
        tree->addTopLevelItem(makeColorItem(keep, c, checked, t, w));
        // A colour stored twice gets two items but a single entry.
        if (checked && std::none_of(list.begin(), list.end(), sameColor(c)))
            list.append(keep ? ColorEntry{c, t, w} : ColorEntry{c, kDefaultValue, kDefaultValue});
    }
    tree->expandAll();
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

void PluginUI::saveColorList(QObject*, bool keep)
{
    const QTreeWidget* tree = colorTree(keep);
    SettingsGroupRW group(settingsRoot(), keep ? QStringLiteral("Step3/Keep") : QStringLiteral("Step3/Drop"));
    // Old keys go first, so that nothing from an earlier save remains beside the new values.
    for (const QString& key : group.allKeys())
        group.remove(key);
    QVariantList colors, trans, weights;
    QByteArray stats;
    // Saved from the tree, not from the list, because the list lacks the unchecked colours.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        colors.append(itemColor(item));
        stats.append(item->checkState(0) == Qt::Checked ? '\1' : '\0');
        // For the drop list these columns only collect zeros and are not written below.
        trans.append(itemValue(item, kTransitionColumn));
        weights.append(itemValue(item, kWeightColumn));
    }
    group.setValue(kValueKey, colors);
    group.setValue(kStatsKey, stats);
    if (keep) {
        group.setValue(kTransKey, trans);
        group.setValue(kWeightKey, weights);
    }
}

// ---------------------------------------------------------------------------
// The key/value record of presets and projects

void PluginUI::writeColorRecord(QStringList& keys, QVariantList& values, bool keep) const
{
    keys.clear();
    values.clear();
    const QTreeWidget* tree = colorTree(keep);
    QStringList colors, trans, weights;
    QByteArray stats;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        const QColor c = itemColor(item);
        // Colours are written as decimal parts, for example "255/128/0;0/0/64" for two of them.
        // Alpha is not part of the record, so colours read back are opaque.
        colors.append(QStringLiteral("%1/%2/%3").arg(c.red()).arg(c.green()).arg(c.blue()));
        stats.append(item->checkState(0) == Qt::Checked ? '\1' : '\0');
        trans.append(QString::number(itemValue(item, kTransitionColumn)));
        weights.append(QString::number(itemValue(item, kWeightColumn)));
    }
    // Keys and values are parallel lists; both must be extended in the same order, as
    // readColorRecord pairs them by index.
    keys << kValueKey << kStatsKey;
    values << colors.join(QLatin1Char(';')) << stats;
    if (keep) {
        keys << kTransKey << kWeightKey;
        values << trans.join(QLatin1Char(';')) << weights.join(QLatin1Char(';'));
    }
}

void PluginUI::readColorRecord(const QStringList& keys, const QVariantList& values, bool keep)
{
    QTreeWidget* tree = colorTree(keep);
    QList<ColorEntry>& list = colorList(keep);
    ColorListsUpdate update(*this);
    tree->clear();
    list.clear();
    // Gives an invalid variant for an unknown key and also for a key whose value is cut off
    // because the values list is shorter. The flag tells such a gap from a value that is present
    // but empty.
    const auto find = [&keys, &values](const QString& key, bool* found = nullptr) {
        const int i = keys.indexOf(key);
        if (found)
            *found = i >= 0 && i < values.size();
        return i >= 0 && i < values.size() ? values[i] : QVariant();
    };

    // Malformed parts (fewer than three components) are skipped; components
    // are clamped to 0..255.
    QList<QColor> colors;
    for (const QString& part : splitParts(find(kValueKey).toString(), QLatin1Char(';'))) {
        // "300/-5/20" becomes 255, 0, 20; a part that is no number reads as 0, and components
        // after the third are ignored.
        const QStringList rgb = splitParts(part, QLatin1Char('/'));
        if (rgb.size() < 3)
            continue;
        const auto component = [](const QString& t) { return std::clamp(t.toInt(), 0, 255); };
        colors.append(QColor(component(rgb[0]), component(rgb[1]), component(rgb[2])));
    }
    bool hasStats = false;
    QByteArray stats = find(kStatsKey, &hasStats).toByteArray();
    if (!hasStats)
        stats.clear();
    // Missing check bytes read as checked, surplus ones are dropped.
    stats = stats.left(colors.size());
    // With three colours and the bytes 1 and 0, the first is checked, the second is not and the
    // third is added as checked. Afterwards stats has one byte per colour, which the unchecked
    // indexing below relies on.
    while (stats.size() < colors.size())
        stats.append('\1');

    QStringList trans, weights;
    if (keep) {
        bool hasTrans = false, hasWeights = false;
        const QVariant t = find(kTransKey, &hasTrans), w = find(kWeightKey, &hasWeights);
        if (hasTrans && hasWeights) {
            trans = splitParts(t.toString(), QLatin1Char(';'));
            weights = splitParts(w.toString(), QLatin1Char(';'));
        }
        // The indexing below needs one value per colour in both columns. For three colours,
        // "100;50;" splits into two parts, so both columns are dropped and each colour gets 100
        // and 100.
        if (trans.size() != colors.size() || weights.size() != colors.size())
            trans.clear(), weights.clear();
    }
    // A list holds five colours at most, whatever the record says.
    const int count = std::min(int(colors.size()), kMaxListColors);
    for (int i = 0; i < count; ++i) {
        const QColor& c = colors[i];
        const bool checked = stats.at(i) != '\0';
        const int tv = trans.isEmpty() ? kDefaultValue : trans[i].toInt();
        const int wv = weights.isEmpty() ? kDefaultValue : weights[i].toInt();
        tree->addTopLevelItem(makeColorItem(keep, c, checked, tv, wv));
        // Entries follow the record's order and hold each checked colour once, even when the tree
        // shows it twice.
        if (checked && std::none_of(list.begin(), list.end(), sameColor(c)))
            list.append(keep ? ColorEntry{c, tv, wv} : ColorEntry{c, kDefaultValue, kDefaultValue});
    }
}

} // namespace Ilvex
