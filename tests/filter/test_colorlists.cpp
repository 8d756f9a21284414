// The window's keep and drop colour lists: what the user checks, edits and
// deletes in the two trees is what the window's data hands the magic brush,
// in the order the colours were checked or added, at most five per list.

#include "filter/mask/DataUtils.h"
#include "filter/ui/PluginUI.h"

#include "WindowHarness.h"

#include "document/workspace/WorkSpace.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

using namespace Ilvex;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_colorlists_test"));

struct Lists {
    WindowHarness::Window w{WindowHarness::rgbaPicture(ISize(64, 48))};
    PluginUI& ui = *w.ui;
    DataUtils& data = w.ui->dataUtils();
};

std::vector<QRgb> colors(const QList<ColorEntry>& list)
{
    std::vector<QRgb> out;
    for (const ColorEntry& e : list)
        out.push_back(e.color.rgba());
    return out;
}

TEST(ColorLists, CheckedItemsAreTheBrushColours)
{
    Lists l;
    ASSERT_NE(l.ui.colorListsWidget(), nullptr);
    ASSERT_NE(l.ui.form().treeKeep, nullptr);
    ASSERT_NE(l.ui.colorListsWidget()->findChild<QHBoxLayout*>(QStringLiteral("iconLayout")), nullptr);
    EXPECT_EQ(l.ui.colorListsWidget(), l.ui.form().OptionsStep3);
    const QRgb red = qRgb(200, 10, 10), green = qRgb(10, 200, 10), blue = qRgb(10, 10, 200);
    EXPECT_TRUE(l.ui.addListColor(true, QColor(red)));
    EXPECT_TRUE(l.ui.addListColor(true, QColor(green)));
    EXPECT_FALSE(l.ui.addListColor(true, QColor(red))) << "each colour once";
    EXPECT_TRUE(l.ui.addListColor(false, QColor(blue)));
    EXPECT_EQ(colors(l.data.keepColors), (std::vector<QRgb>{red, green}));
    EXPECT_EQ(colors(l.data.dropColors), (std::vector<QRgb>{blue}));
    QTreeWidgetItem* redItem = l.ui.form().treeKeep->topLevelItem(0);
    EXPECT_EQ(redItem->data(0, Qt::UserRole).value<QColor>(), QColor(red));
    EXPECT_EQ(l.data.keepColors[0].first, 100);
    EXPECT_EQ(l.data.keepColors[0].second, 100);

    // Unchecking takes a colour out, checking again puts it at the end.
    redItem->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(colors(l.data.keepColors), (std::vector<QRgb>{green}));
    redItem->setCheckState(0, Qt::Checked);
    EXPECT_EQ(colors(l.data.keepColors), (std::vector<QRgb>{green, red}));

    // Edited values reach the entry, within 10..100.
    redItem->setData(1, Qt::EditRole, 3);
    redItem->setData(2, Qt::EditRole, 40);
    EXPECT_EQ(redItem->data(1, Qt::EditRole).toInt(), 10);
    EXPECT_EQ(l.data.keepColors[1].first, 10);
    EXPECT_EQ(l.data.keepColors[1].second, 40);

    // Deleting the selected colours.
    l.ui.form().treeKeep->clearSelection();
    l.ui.form().treeKeep->topLevelItem(1)->setSelected(true); // green
    l.ui.form().btnKeepDel->click();
    EXPECT_EQ(l.ui.form().treeKeep->topLevelItemCount(), 1);
    EXPECT_EQ(colors(l.data.keepColors), (std::vector<QRgb>{red}));
}

TEST(ColorLists, AtMostFiveColoursAndTheWeightsColumn)
{
    Lists l;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(l.ui.addListColor(false, QColor(qRgb(40 * i, 0, 0))));
    EXPECT_FALSE(l.ui.addListColor(false, QColor(qRgb(1, 2, 3))));
    EXPECT_EQ(l.ui.form().treeDrop->topLevelItemCount(), 5);
    EXPECT_EQ(l.data.dropColors.size(), 5);
    EXPECT_TRUE(l.ui.form().treeKeep->isColumnHidden(2));
    l.ui.setTreeWeightsToggled(true);
    EXPECT_FALSE(l.ui.form().treeKeep->isColumnHidden(2));
}

TEST(ColorLists, PickersTakeTurns)
{
    Lists l;
    QSignalSpy picking(&l.ui, &PluginUI::pickingChanged);
    l.ui.form().btnEyeKeep->click();
    EXPECT_EQ(l.ui.activePicker(), l.ui.form().btnEyeKeep);
    EXPECT_TRUE(l.ui.form().btnEyeKeep->isChecked());
    l.ui.form().btnEyeDrop->click();
    EXPECT_EQ(l.ui.activePicker(), l.ui.form().btnEyeDrop);
    EXPECT_FALSE(l.ui.form().btnEyeKeep->isChecked());
    l.ui.form().btnEyeDrop->click();
    EXPECT_EQ(l.ui.activePicker(), nullptr);
    EXPECT_FALSE(l.ui.form().btnEyeDrop->isChecked());
    ASSERT_EQ(picking.count(), 3);
    EXPECT_EQ(picking.at(2).at(0).value<QAbstractButton*>(), nullptr);
}

} // namespace
