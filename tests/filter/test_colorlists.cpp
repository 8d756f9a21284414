// The window's keep and drop colour lists: what the user picks, checks,
// edits and deletes in the two trees is what the window's data hands the
// magic brush, in the order the colours were checked or added, at most five
// per list; the lists survive in the settings and travel as one key/value
// record.

#include "filter/mask/DataUtils.h"
#include "filter/tools/BrushTool.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIPrivate.h"
#include "filter/ui/SpinBoxDelegate.h"

#include "WindowHarness.h"

#include "dataview/window/ImageWindow.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <vector>

using namespace Ilvex;

namespace {

// Initialisers in one source file run from top to bottom, before main. The platform must be in the
// environment before the application object exists, so this line has to stay above the test
// environment below. The constants exist only to run the calls at that time.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
// This stays in force for the whole file except around the real colour dialog further down, which
// unsets it and then puts the same value back. Change both places together.
const bool answered = qputenv("ILVEX_TEST_MODAL", "accept:5");
// Google Test owns the environment and deletes it after the run, so nothing here may delete it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_colorlists_test"));

// The lists' settings are emptied before each window, which reads them.
struct EmptyListSettings {
    // The keys come back relative to Step3, so the prefix is added again before they are removed
    // through the root. The whole group goes, not just its Keep and Drop parts. A window saves its
    // lists when it goes, so without this the colours of an earlier test would appear in the next
    // one.
    EmptyListSettings()
    {
        SettingsGroupRW root = PluginUIDetail::settingsRoot();
        for (const QString& key : SettingsGroupRW(root, QStringLiteral("Step3")).allKeys())
            root.remove(QStringLiteral("Step3/") + key);
    }
};

// The order of the members matters, because they are initialised as declared: the settings are
// emptied first, then the window reads them, then the references and tree pointers are taken from
// the finished window. They all point into w and are valid only while it lives.
struct Lists {
    EmptyListSettings empty;
    WindowHarness::Window w{WindowHarness::rgbaPicture(ISize(64, 48))};
    PluginUI& ui = *w.ui;
    DataUtils& data = w.ui->dataUtils();
    QTreeWidget* keep = w.form().treeKeep;
    QTreeWidget* drop = w.form().treeDrop;

    QTreeWidget* tree(bool k) const { return k ? keep : drop; }
    // Gives a tree the keyboard focus, as a right click on it does.
    void focus(QTreeWidget* t)
    {
        // Qt gives a widget in a hidden window no real focus, only a note for later, so the window
        // has to be up first.
        if (!ui.isVisible())
            w.showReady();
        // A widget has the focus only while its window is the active one. No user activates a
        // window in a test, so it is done by hand, and the events are then processed before the
        // check.
        QApplication::setActiveWindow(&ui);
        t->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // A failure here returns from focus() alone; the caller goes on with its next line.
        ASSERT_TRUE(t->hasFocus());
    }
};

// The comparable form of one colour entry. The colour is reduced to its 32-bit value, so two
// colours are equal when their 8-bit channels are, however QColor stores them.
struct Entry {
    QRgb rgb;
    int transition;
    int weight;
    bool operator==(const Entry& o) const
    {
        return rgb == o.rgb && transition == o.transition && weight == o.weight;
    }
};

// Google Test prints this when a comparison fails. Hex stays set on a stream, so it is switched
// back before the numbers: red with 100 and 100 reads {ffff0000 100 100}.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << '{' << std::hex << e.rgb << std::dec << ' ' << e.transition << ' ' << e.weight << '}';
}

// The order of the list is kept, since the tests also check in which order the colours reach the
// brush.
std::vector<Entry> entries(const QList<ColorEntry>& list)
{
    std::vector<Entry> out;
    for (const ColorEntry& e : list)
        out.push_back({e.color.rgba(), e.transition, e.weight});
    return out;
}

// One item of a tree: its sRGB colour, check state and values.
struct Item {
    QRgb rgb;
    bool checked;
    // The zeros let the rows for the drop list name just a colour and a check state, as in {blue,
    // true}.
    int transition = 0;
    int weight = 0;
    bool operator==(const Item& o) const
    {
        return rgb == o.rgb && checked == o.checked && transition == o.transition && weight == o.weight;
    }
};

std::ostream& operator<<(std::ostream& os, const Item& i)
{
    return os << '{' << std::hex << i.rgb << std::dec << (i.checked ? " on " : " off ") << i.transition << ' '
              << i.weight << '}';
}

// Reads the tree itself and not the window's data, so a test can show where the two differ. The
// colour sits in the user role of column 0, the transition in column 1 and the weight in column 2;
// a cell without a value reads as 0.
std::vector<Item> items(const QTreeWidget* t)
{
    std::vector<Item> out;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = t->topLevelItem(i);
        out.push_back({it->data(0, Qt::UserRole).value<QColor>().rgba(), it->checkState(0) == Qt::Checked,
                       it->data(1, Qt::EditRole).toInt(), it->data(2, Qt::EditRole).toInt()});
    }
    return out;
}

// qRgb sets alpha to 255, and a QColor made from it is opaque too, so these values compare equal
// to what rgba() gives back.
const QRgb red = qRgb(255, 0, 0), grey = qRgb(128, 128, 128), green = qRgb(10, 200, 10), blue = qRgb(10, 10, 200);

// Both the prefix and the phrase must match, so other warnings caught during a case are not
// counted as boxes.
int infoBoxes(const QStringList& texts)
{
    int n = 0;
    for (const QString& t : texts)
        n += t.startsWith(QStringLiteral("test-modal: ")) && t.contains(QStringLiteral("limited by 5"));
    return n;
}

// ---------------------------------------------------------------------------
// The edge cases of the lists, each on a fresh window.

struct EdgeCase {
    const char* what;
    // Runs on a window with empty lists; the fields after it describe the state it must leave
    // behind.
    std::function<void(Lists&)> act;
    std::vector<Item> keepItems;
    std::vector<Entry> keepEntries;
    // Compared without transition and weight, which the test sets to 0 on its side first.
    std::vector<Item> dropItems;
    std::vector<Entry> dropEntries;
    int boxes = 0; // information boxes about the limit
};

TEST(ColorLists, EdgeCases)
{
    const std::vector<EdgeCase> cases = {
        {"the same colour twice adds one item",
         [](Lists& l) {
             l.ui.addColor(true, QColor(red));
             l.ui.addColor(true, QColor(red));
         },
         {{red, true, 100, 100}},
         {{red, 100, 100}},
         {},
         {}},
        {"picking an unchecked colour checks it and adds the entry back with 100",
         [](Lists& l) {
             l.ui.addColor(true, QColor(red));
             l.ui.addColor(true, QColor(green));
             // The 40 reaches the cell and the entry. Unchecking then removes the entry, and
             // picking red again appends a new one with 100 behind green, while the cell still
             // shows 40. Cell and entry differ from then on, until the next edit.
             l.keep->topLevelItem(0)->setData(1, Qt::EditRole, 40);
             l.keep->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
             l.ui.addColor(true, QColor(red));
         },
         {{red, true, 40, 100}, {green, true, 100, 100}},
         {{green, 100, 100}, {red, 100, 100}},
         {},
         {}},
        {"a later edit brings the entry in line with the cells",
         [](Lists& l) {
             l.ui.addColor(true, QColor(red));
             l.keep->topLevelItem(0)->setData(1, Qt::EditRole, 40);
             l.keep->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
             l.ui.addColor(true, QColor(red));
             // Only the weight is edited, yet the entry goes from 100 and 100 to 40 and 30: an
             // edit of one cell carries over both.
             l.keep->topLevelItem(0)->setData(2, Qt::EditRole, 30);
         },
         {{red, true, 40, 30}},
         {{red, 40, 30}},
         {},
         {}},
        {"values of an unchecked item do not reach the list",
         [](Lists& l) {
             l.ui.addColor(true, QColor(red));
             l.keep->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
             l.keep->topLevelItem(0)->setData(1, Qt::EditRole, 20);
         },
         {{red, false, 20, 100}},
         {},
         {},
         {}},
        {"a sixth colour is refused with the box",
         [](Lists& l) {
             // The red channel runs 0, 40, 80, 120, 160, 200. The first five are taken; the one
             // with 200 is refused and raises the single box.
             for (int i = 0; i < 6; ++i)
                 l.ui.addColor(false, QColor(qRgb(40 * i, 1, 2)));
         },
         {},
         {},
         {{qRgb(0, 1, 2), true}, {qRgb(40, 1, 2), true}, {qRgb(80, 1, 2), true}, {qRgb(120, 1, 2), true},
          {qRgb(160, 1, 2), true}},
         {{qRgb(0, 1, 2), 100, 100}, {qRgb(40, 1, 2), 100, 100}, {qRgb(80, 1, 2), 100, 100},
          {qRgb(120, 1, 2), 100, 100}, {qRgb(160, 1, 2), 100, 100}},
         1},
        {"a full list refuses a colour it already has",
         [](Lists& l) {
             for (int i = 0; i < 5; ++i)
                 l.ui.addColor(true, QColor(qRgb(40 * i, 1, 2)));
             // The limit counts items, not entries. Four colours are still checked after this, but
             // the tree holds five items, so the pick below is refused with a box and does not
             // even check the existing item again.
             l.keep->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
             l.ui.addColor(true, QColor(qRgb(40, 1, 2)));
         },
         {{qRgb(0, 1, 2), true, 100, 100}, {qRgb(40, 1, 2), false, 100, 100}, {qRgb(80, 1, 2), true, 100, 100},
          {qRgb(120, 1, 2), true, 100, 100}, {qRgb(160, 1, 2), true, 100, 100}},
         {{qRgb(0, 1, 2), 100, 100}, {qRgb(80, 1, 2), 100, 100}, {qRgb(120, 1, 2), 100, 100},
          {qRgb(160, 1, 2), 100, 100}},
         {},
         {},
         1},
        {"deleting with nothing selected deletes the current item",
         [](Lists& l) {
             l.ui.addColor(false, QColor(red));
             l.ui.addColor(false, QColor(blue));
             l.drop->clearSelection();
             // Adding a colour makes its item current, which would be blue. NoUpdate moves the
             // current item to red without selecting it, so the button finds no selection and has
             // to fall back on the current item.
             l.drop->setCurrentItem(l.drop->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
             l.w.form().btnDropDel->click();
         },
         {},
         {},
         {{blue, true}},
         {{blue, 100, 100}}},
        {"Delete acts on the focused list only",
         [](Lists& l) {
             l.ui.addColor(true, QColor(red));
             l.ui.addColor(false, QColor(blue));
             // An item is selected in both trees, so only the focus can decide which one is
             // deleted.
             l.keep->topLevelItem(0)->setSelected(true);
             l.drop->topLevelItem(0)->setSelected(true);
             l.focus(l.drop);
             l.ui.deleteColorAction()->trigger();
         },
         {{red, true, 100, 100}},
         {{red, 100, 100}},
         {},
         {}},
        {"Clear All acts on the focused list only",
         [](Lists& l) {
             l.ui.addColor(true, QColor(red));
             l.ui.addColor(true, QColor(green));
             l.ui.addColor(false, QColor(blue));
             l.focus(l.keep);
             l.ui.clearColorsAction()->trigger();
         },
         {},
         {},
         {{blue, true}},
         {{blue, 100, 100}}},
        {"two items of one colour: unchecking one keeps the entry",
         [](Lists& l) {
             // A record may hold a colour twice and gives two items, which addColor would not do.
             // With the first red unchecked the second is still checked, so red must stay in the
             // list, ahead of blue.
             l.ui.readColorRecord({QStringLiteral("(value)")}, {QStringLiteral("255/0/0;255/0/0;10/10/200")}, false);
             l.drop->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
         },
         {},
         {},
         {{red, false}, {red, true}, {blue, true}},
         {{red, 100, 100}, {blue, 100, 100}}},
        {"deleting one of two items of one colour keeps the entry",
         [](Lists& l) {
             l.ui.readColorRecord({QStringLiteral("(value)")}, {QStringLiteral("255/0/0;255/0/0")}, false);
             l.drop->clearSelection();
             // The second item is selected explicitly, so the button acts on the selection; the
             // remaining red item still needs its entry.
             l.drop->topLevelItem(1)->setSelected(true);
             l.w.form().btnDropDel->click();
         },
         {},
         {},
         {{red, true}},
         {{red, 100, 100}}},
        {"a record reads missing check bytes as checked, malformed parts skipped",
         [](Lists& l) {
             // Of the five parts, the empty one and 4/5 are skipped, 300/-1/7 is clamped to
             // 255/0/7, and 9/9/9/9 loses its fourth number. The value lists are matched against
             // the three colours left, giving 20, 30 and 40. The single check byte is 0, so the
             // first item is off and the other two are on. The byte array needs its length, since
             // a plain string would end at the zero.
             l.ui.readColorRecord({QStringLiteral("(stats)"), QStringLiteral("(value)"), QStringLiteral("(trans)"),
                                   QStringLiteral("(weight)")},
                                  {QByteArray("\0", 1), QStringLiteral("1/2/3;;4/5;300/-1/7;9/9/9/9"),
                                   QStringLiteral("20;30;40"), QStringLiteral("50;60;70")},
                                  true);
         },
         {{qRgb(1, 2, 3), false, 20, 50}, {qRgb(255, 0, 7), true, 30, 60}, {qRgb(9, 9, 9), true, 40, 70}},
         {{qRgb(255, 0, 7), 30, 60}, {qRgb(9, 9, 9), 40, 70}},
         {},
         {}},
        {"a record of more than five colours gives the first five",
         [](Lists& l) {
             // Unlike a sixth pick, the surplus colour of a record is dropped without a box.
             l.ui.readColorRecord({QStringLiteral("(value)")}, {QStringLiteral("1/1/1;2/2/2;3/3/3;4/4/4;5/5/5;6/6/6")},
                                  false);
         },
         {},
         {},
         {{qRgb(1, 1, 1), true}, {qRgb(2, 2, 2), true}, {qRgb(3, 3, 3), true}, {qRgb(4, 4, 4), true},
          {qRgb(5, 5, 5), true}},
         {{qRgb(1, 1, 1), 100, 100}, {qRgb(2, 2, 2), 100, 100}, {qRgb(3, 3, 3), 100, 100}, {qRgb(4, 4, 4), 100, 100},
          {qRgb(5, 5, 5), 100, 100}}},
        {"a record whose value lists have the wrong length gives 100",
         [](Lists& l) {
             // The transitions fit the two colours, but the weights do not. One list of the wrong
             // length voids both, so 20 and 30 are not used either.
             l.ui.readColorRecord({QStringLiteral("(value)"), QStringLiteral("(trans)"), QStringLiteral("(weight)")},
                                  {QStringLiteral("1/2/3;4/5/6"), QStringLiteral("20;30"), QStringLiteral("50")},
                                  true);
         },
         {{qRgb(1, 2, 3), true, 100, 100}, {qRgb(4, 5, 6), true, 100, 100}},
         {{qRgb(1, 2, 3), 100, 100}, {qRgb(4, 5, 6), 100, 100}},
         {},
         {}},
    };
    for (const EdgeCase& c : cases) {
        Lists l;
        // Created after the window and destroyed before it, so messages from building the window
        // or taking it down do not count towards the boxes.
        TestSupport::MessageCapture boxes({.type = QtWarningMsg, .forwardOthers = true});
        c.act(l);
        QCoreApplication::processEvents();
        EXPECT_EQ(items(l.keep), c.keepItems) << c.what;
        EXPECT_EQ(entries(l.data.keepColors), c.keepEntries) << c.what;
        // The rows leave the values of the drop items out, so whatever the tree holds there is
        // cleared before comparing.
        std::vector<Item> dropItems = items(l.drop);
        for (Item& i : dropItems)
            i.transition = i.weight = 0;
        EXPECT_EQ(dropItems, c.dropItems) << c.what;
        EXPECT_EQ(entries(l.data.dropColors), c.dropEntries) << c.what;
        EXPECT_EQ(infoBoxes(boxes.texts()), c.boxes) << c.what;
    }
}

// ---------------------------------------------------------------------------

TEST(ColorLists, BrushColoursFollowTheChecksAndValues)
{
    Lists l;
    l.ui.addColor(true, QColor(red));
    l.ui.addColor(true, QColor(green));
    l.ui.addColor(false, QColor(blue));
    EXPECT_EQ(entries(l.data.keepColors), (std::vector<Entry>{{red, 100, 100}, {green, 100, 100}}));
    EXPECT_EQ(l.keep->currentItem(), l.keep->topLevelItem(1)) << "the new item becomes current";

    // Unchecking takes a colour out, checking again puts it at the end with
    // the item's values.
    QTreeWidgetItem* redItem = l.keep->topLevelItem(0);
    redItem->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(entries(l.data.keepColors), (std::vector<Entry>{{green, 100, 100}}));
    // The item is unchecked, so the 35 waits in its cell. Checking the box takes the cell's
    // values, whereas picking the colour again would start from 100.
    redItem->setData(1, Qt::EditRole, 35);
    redItem->setCheckState(0, Qt::Checked);
    EXPECT_EQ(entries(l.data.keepColors), (std::vector<Entry>{{green, 100, 100}, {red, 35, 100}}));
    redItem->setData(2, Qt::EditRole, 45);
    EXPECT_EQ(entries(l.data.keepColors), (std::vector<Entry>{{green, 100, 100}, {red, 35, 45}}));

    // Stored values outside the editor's range are used as they are.
    redItem->setData(1, Qt::EditRole, 3);
    // Only the spin box limits values to 10 to 100; setting the item's data directly goes past it.
    EXPECT_EQ(l.data.keepColors[1].transition, 3);

    // The drop list's entries keep 100 and 100.
    l.drop->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    l.drop->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(entries(l.data.dropColors), (std::vector<Entry>{{blue, 100, 100}}));

    // The colour dialog changes an item's colour; its entry keeps its values.
    QColor dialogColor;
    qunsetenv("ILVEX_TEST_MODAL");
    QTimer answer;
    // The call to my_ListColor blocks until the dialog closes, so the answer has to come from a
    // timer running inside the dialog's event loop. Ticks before the dialog is up find no colour
    // dialog and do nothing. The starting colour is read before it is overwritten.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            dialogColor = dialog->currentColor();
            dialog->setCurrentColor(QColor(qRgb(1, 2, 3)));
            dialog->accept();
        }
    });
    answer.start(5);
    l.ui.my_ListColor(redItem, 0);
    // Stopped at once, so that it cannot answer a later dialog.
    answer.stop();
    qputenv("ILVEX_TEST_MODAL", "accept:5");
    EXPECT_EQ(dialogColor.rgba(), red) << "the dialog starts from the swatch";
    EXPECT_EQ(redItem->data(0, Qt::UserRole).value<QColor>().rgba(), qRgb(1, 2, 3));
    // The colour is replaced in place: the entry stays second and keeps 3 and 45, instead of being
    // removed and appended with 100.
    EXPECT_EQ(entries(l.data.keepColors), (std::vector<Entry>{{green, 100, 100}, {qRgb(1, 2, 3), 3, 45}}));
    // Column 1 opens no dialog.
    l.ui.my_ListColor(redItem, 1);
}

TEST(ColorLists, ValueCellsEditOnlyWithWeights)
{
    Lists l;
    l.ui.addColor(true, QColor(red));
    auto* delegate = qobject_cast<c_SpinBoxDelegate*>(l.keep->itemDelegateForColumn(1));
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(l.keep->itemDelegateForColumn(2), delegate) << "one delegate for both value columns";
    EXPECT_EQ(l.drop->itemDelegateForColumn(1), nullptr) << "the drop list has no value cells";
    const QModelIndex cell = l.keep->model()->index(0, 1);

    // Without weights the delegate gives no editor at all, which is what makes the cells
    // read-only.
    l.ui.setTreeWeightsToggled(false);
    QStyleOptionViewItem option;
    EXPECT_EQ(delegate->createEditor(l.keep->viewport(), option, cell), nullptr);

    l.ui.setTreeWeightsToggled(true);
    // The viewport is the editor's parent and would delete it too. The pointer is declared after
    // the window, so it goes first, and the widget then takes itself off its parent's list.
    std::unique_ptr<QWidget> editor(delegate->createEditor(l.keep->viewport(), option, cell));
    auto* box = qobject_cast<QSpinBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), 10);
    EXPECT_EQ(box->maximum(), 100);
    delegate->setEditorData(box, cell);
    EXPECT_EQ(box->value(), 100);
    box->setValue(5); // clamped by the box
    // The value goes through the model like a user's edit and so reaches the entry as well: 5
    // becomes 10 in the box, then 10 in the cell and in the list.
    delegate->setModelData(box, l.keep->model(), cell);
    EXPECT_EQ(l.data.keepColors[0].transition, 10);

    // A click on a value cell opens its editor in place.
    l.w.showReady();
    emit l.keep->clicked(cell);
    EXPECT_NE(l.keep->viewport()->findChild<QSpinBox*>(), nullptr);
}

TEST(ColorLists, SettingsRoundTrip)
{
    {
        // The inner block ends this window, and with it the saving, before the second window reads
        // the settings.
        Lists l;
        l.ui.addColor(true, QColor(red));
        l.ui.addColor(true, QColor(grey));
        l.keep->topLevelItem(1)->setData(1, Qt::EditRole, 30);
        l.keep->topLevelItem(1)->setData(2, Qt::EditRole, 70);
        l.keep->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        l.ui.addColor(false, QColor(blue));
        // The window saves its lists when it goes.
    }
    // A bare window and not Lists, which would empty the settings just saved.
    WindowHarness::Window w{WindowHarness::rgbaPicture(ISize(64, 48))};
    EXPECT_EQ(items(w.form().treeKeep), (std::vector<Item>{{red, false, 100, 100}, {grey, true, 30, 70}}));
    EXPECT_EQ(entries(w.ui->dataUtils().keepColors), (std::vector<Entry>{{grey, 30, 70}}));
    EXPECT_EQ(entries(w.ui->dataUtils().dropColors), (std::vector<Entry>{{blue, 100, 100}}));
    // After loading, the first item is current; after adding, it is the newest.
    EXPECT_EQ(w.form().treeKeep->currentItem(), w.form().treeKeep->topLevelItem(0));

    const SettingsGroupRW keep(PluginUIDetail::settingsRoot(), QStringLiteral("Step3/Keep"));
    // One byte per item in tree order: red off, grey on. Unchecked items are saved as well, with
    // their values.
    EXPECT_EQ(keep.value(QStringLiteral("(stats)")).toByteArray(), QByteArray("\0\1", 2));
    EXPECT_EQ(keep.value(QStringLiteral("(trans)")).toList(), (QVariantList{100, 30}));
    EXPECT_EQ(keep.value(QStringLiteral("(weight)")).toList(), (QVariantList{100, 70}));
    const SettingsGroupRW drop(PluginUIDetail::settingsRoot(), QStringLiteral("Step3/Drop"));
    // The drop list has no value cells, so no values are stored for it.
    EXPECT_FALSE(drop.contains(QStringLiteral("(trans)")));
}

TEST(ColorLists, StoredStatsShorterThanValuesReadUnchecked)
{
    EmptyListSettings empty;
    SettingsGroupRW keep(PluginUIDetail::settingsRoot(), QStringLiteral("Step3/Keep"));
    keep.setValue(QStringLiteral("(value)"), QVariantList{QColor(red), QColor(grey), QColor(blue)});
    // One byte for three colours: in the settings the missing ones count as unchecked, so only red
    // becomes an entry. The record read at the end has the same gap and checks all three.
    keep.setValue(QStringLiteral("(stats)"), QByteArray("\1", 1));
    // Value lists of another length fall back to 100.
    keep.setValue(QStringLiteral("(trans)"), QVariantList{5, 6});
    // The length is right here, but the two transitions above do not fit three colours, so the
    // weights fall back to 100 too.
    keep.setValue(QStringLiteral("(weight)"), QVariantList{7, 8, 9});
    WindowHarness::Window w{WindowHarness::rgbaPicture(ISize(64, 48))};
    EXPECT_EQ(items(w.form().treeKeep),
              (std::vector<Item>{{red, true, 100, 100}, {grey, false, 100, 100}, {blue, false, 100, 100}}));
    EXPECT_EQ(entries(w.ui->dataUtils().keepColors), (std::vector<Entry>{{red, 100, 100}}));

    // The same shape as a record reads the missing bytes as checked.
    w.ui->readColorRecord({QStringLiteral("(value)"), QStringLiteral("(stats)")},
                          {QStringLiteral("255/0/0;128/128/128;10/10/200"), QByteArray("\1", 1)}, true);
    EXPECT_EQ(items(w.form().treeKeep),
              (std::vector<Item>{{red, true, 100, 100}, {grey, true, 100, 100}, {blue, true, 100, 100}}));
}

TEST(ColorLists, RecordForm)
{
    Lists l;
    l.ui.addColor(true, QColor(red));
    l.ui.addColor(true, QColor(grey));
    l.keep->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    QStringList keys;
    QVariantList values;
    l.ui.writeColorRecord(keys, values, true);
    EXPECT_EQ(keys, (QStringList{"(value)", "(stats)", "(trans)", "(weight)"}));
    // Unchecked colours travel too, with a 0 byte. Colours and values are joined with semicolons,
    // unlike the lists in the settings.
    EXPECT_EQ(values, (QVariantList{QStringLiteral("255/0/0;128/128/128"), QByteArray("\1\0", 2),
                                    QStringLiteral("100;100"), QStringLiteral("100;100")}));
    // The same variables are passed again and end up with two keys, so the call replaces their
    // content and does not append. An empty list still writes both keys, with empty values.
    l.ui.writeColorRecord(keys, values, false);
    EXPECT_EQ(keys, (QStringList{"(value)", "(stats)"}));
    EXPECT_EQ(values, (QVariantList{QString(), QByteArray()}));

    // And back, into the other list.
    l.ui.writeColorRecord(keys, values, true);
    // A record does not say which list it came from; the flag alone decides. Grey arrives
    // unchecked, so it gets an item but no entry.
    l.ui.readColorRecord(keys, values, false);
    EXPECT_EQ(entries(l.data.dropColors), (std::vector<Entry>{{red, 100, 100}}));
    l.ui.readColorRecord({}, {}, true);
    EXPECT_EQ(l.keep->topLevelItemCount(), 0) << "no (value): an empty list";
    EXPECT_TRUE(l.data.keepColors.isEmpty());
}

TEST(ColorLists, Picking)
{
    Lists l;
    QSignalSpy picking(&l.ui, &PluginUI::pickingChanged);
    DataView::ImageWindow* view = l.w.form().mainView;
    ASSERT_TRUE(l.ui.selectTool(ModeMagicBrush));
    // Kept to check later that the very same tool object comes back when picking ends.
    DataView::AbstractTool* brush = view->GetTool();
    ASSERT_NE(brush, nullptr);
    l.w.form().btnEyeKeep->click();
    EXPECT_EQ(l.ui.activePicker(), l.w.form().btnEyeKeep);
    EXPECT_TRUE(l.w.form().btnEyeKeep->isChecked());
    EXPECT_EQ(l.ui.currentMode(), ModeMagicBrush) << "the list pickers serve the magic brush";
    EXPECT_EQ(view->GetTool(), l.ui.eyeDropperTool());
    EXPECT_EQ(l.ui.eyeDropperTool()->toolType, EyeDropMode_Keep);

    // Several colours in a row.
    emit l.ui.eyeDropperTool()->colorSelected(QColor(red));
    emit l.ui.eyeDropperTool()->colorSelected(QColor(green));
    EXPECT_EQ(entries(l.data.keepColors), (std::vector<Entry>{{red, 100, 100}, {green, 100, 100}}));

    // Clicked while the other picker is still on: the change goes straight across, with no need to
    // end the first.
    l.w.form().btnEyeDrop->click();
    EXPECT_EQ(l.ui.activePicker(), l.w.form().btnEyeDrop);
    EXPECT_FALSE(l.w.form().btnEyeKeep->isChecked());
    EXPECT_EQ(l.ui.eyeDropperTool()->toolType, EyeDropMode_Drop);
    emit l.ui.eyeDropperTool()->colorSelected(QColor(blue));
    EXPECT_EQ(entries(l.data.dropColors), (std::vector<Entry>{{blue, 100, 100}}));

    // A second click ends picking and gives the brush back.
    l.w.form().btnEyeDrop->click();
    EXPECT_EQ(l.ui.activePicker(), nullptr);
    EXPECT_FALSE(l.w.form().btnEyeDrop->isChecked());
    EXPECT_EQ(l.ui.eyeDropperTool()->toolType, EyeDropMode_None);
    EXPECT_EQ(view->GetTool(), brush);
    // Keep on, drop on and off make three changes at least. The test allows more and fixes only
    // the last, which reports no button.
    ASSERT_GE(picking.count(), 3);
    EXPECT_EQ(picking.last().at(0).value<QAbstractButton*>(), nullptr);

    // With picking off, picked colours go nowhere; the slot without a
    // connection follows the eyedropper's mode.
    emit l.ui.eyeDropperTool()->colorSelected(QColor(grey));
    l.ui.EyeColorSelected(QColor(grey));
    // Neither the signal nor the direct call has added grey; blue is still the only entry.
    EXPECT_EQ(l.data.dropColors.size(), 1);
    // Set by hand with no picker button active, so the slot can only be going by this mode.
    l.ui.eyeDropperTool()->toolType = EyeDropMode_Drop;
    l.ui.EyeColorSelected(QColor(grey));
    EXPECT_EQ(l.data.dropColors.size(), 2);
    l.ui.eyeDropperTool()->toolType = EyeDropMode_None;
}

} // namespace
