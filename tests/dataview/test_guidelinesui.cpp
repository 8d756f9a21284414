// The guidelines panel over a shown window (offscreen): OK without a change,
// adding from typed values, the row a typed position selects, the history
// name of a delete and an add, Cancel putting the list back, an angle of
// 270, and a locked model.

#include "dataview/guides/GuidelinesUI.h"
#include "dataview/guides/GuidesModel.h"
#include "gui/IlvexSpinBox.h"
#include "gui/PopupDialog.h"
#include "kernel/DialogProvider.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

using namespace Ilvex;
using namespace Ilvex::DataView;
using Ilvex::DataView::WindowTest::Settle;
using Ilvex::DataView::WindowTest::ShownWindow;

namespace {

// Initialised with the file's globals, so the environment is set before the suite creates its
// application.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Panel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_guidelinesui_test"); }
};

// Stands in for message boxes: it records the text and answers Ok at once, so no modal box can
// hold up the test.
struct Dialogs : DialogProvider {
    QStringList texts;
    int showMessage(QMessageBox::Icon, const QString&, const QString& t, QMessageBox::StandardButtons,
                    QWidget*) override
    {
        texts << t;
        return QMessageBox::Ok;
    }
};

// The panel opened over a 640 x 480 image.
struct Opened : ShownWindow {
    // As a member of the derived struct, the panel is destroyed before the ShownWindow base and
    // thus before the window whose model it edits.
    GuidelinesUI ui;
    QList<int> results;
    explicit Opened(const QList<Guideline>& guides) : ShownWindow(ISize(400, 300), ISize(640, 480))
    {
        // The guides go in before Popup, because the panel fills its list and takes the copy for
        // Cancel when it opens.
        model().SetGuides(guides);
        // Collects the argument of each hide: 1 after OK with changes, 0 after OK without any,
        // after Cancel and when a locked model makes OK reject.
        QObject::connect(&ui, &GuidelinesUI::hide, [this](int r) { results << r; });
        ui.Popup(nullptr, window.mapToGlobal(QPoint(20, 20)), nullptr, nullptr, &model());
        Settle();
    }
    GuidesModel& model() { return *window.GetGuidesModel(); }
    GUI::PopupDialog* popup() { return ui.GetPopup(); }
    // findChild gives null for an unknown name and the callers use the result unchecked, so these
    // strings must match the object names in the panel.
    IlvexSpinBoxDbl* box(const char* name) { return popup()->findChild<IlvexSpinBoxDbl*>(QLatin1String(name)); }
    QPushButton* button(const char* name) { return popup()->findChild<QPushButton*>(QLatin1String(name)); }
    QListWidget* list() { return popup()->findChild<QListWidget*>(QStringLiteral("tblGuidelines")); }
    // Typing a value and pressing Return: the box with the focus lets its
    // throttle go at the end of the edit.
    void Type(const char* name, double value)
    {
        box(name)->spinBox()->setValue(value);
        emit box(name)->spinBox()->editingFinished();
    }
    void Ok() { popup()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }
    void Cancel() { popup()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); }
};

void ExpectGuide(const Guideline& g, double x, double y, float angle)
{
    EXPECT_NEAR(g.x, x, 1e-9);
    EXPECT_NEAR(g.y, y, 1e-9);
    EXPECT_NEAR(g.angle, angle, 1e-4);
}

TEST_F(Panel, OkWithoutChangeAnnouncesNoChange)
{
    Opened p({{50, 10, 90}, {0, 30, 0}, {5, 6, 45}});
    ASSERT_NE(p.popup(), nullptr);
    EXPECT_TRUE(p.popup()->isVisible());
    ASSERT_EQ(p.list()->count(), 3);
    // A vertical guideline is listed by its x alone and a horizontal one by its y; only an angled
    // one shows both and the angle.
    EXPECT_EQ(p.list()->item(0)->text(), QStringLiteral("50.0"));
    EXPECT_EQ(p.list()->item(1)->text(), QStringLiteral("30.0"));
    EXPECT_EQ(p.list()->item(2)->text(), QStringLiteral("5.0x6.0 : 45.00\u00b0"));
    EXPECT_EQ(p.list()->currentRow(), -1);
    p.Ok();
    EXPECT_EQ(p.results, QList<int>{0});
    EXPECT_TRUE(p.ui.GetHistoryName().isEmpty());
    EXPECT_FALSE(p.popup()->isVisible());
}

TEST_F(Panel, AddFromTypedValuesAndResetTheFields)
{
    Opened p({});
    // The angle goes first, since it decides which position box is enabled: 90 opens eX and closes
    // eY.
    p.Type("eA", 90);
    EXPECT_TRUE(p.box("eX")->isEnabled());
    EXPECT_FALSE(p.box("eY")->isEnabled());
    p.Type("eX", 100);
    EXPECT_TRUE(p.button("bnAdd")->isEnabled());
    p.button("bnAdd")->click();
    ASSERT_EQ(p.model().GetGuides().size(), 1);
    // The position that cannot be typed is set to the image's centre: 480 / 2 = 240 for y here,
    // and 640 / 2 = 320 for x when a horizontal guideline is added.
    ExpectGuide(p.model().GetGuides()[0], 100, 240, 90);
    EXPECT_EQ(p.ui.GetHistoryName(), QStringLiteral("New Guidelines"));
    // The fields show a zero horizontal guideline again.
    EXPECT_EQ(p.box("eA")->value(), 0.0);
    EXPECT_EQ(p.box("eX")->value(), 0.0);
    EXPECT_FALSE(p.box("eX")->isEnabled());
    EXPECT_TRUE(p.box("eY")->isEnabled());
    EXPECT_EQ(p.list()->count(), 1);
    p.Ok();
    EXPECT_EQ(p.results, QList<int>{1});
}

TEST_F(Panel, TypedPositionSelectsTheRow)
{
    Opened p({{0, 30, 0}, {50, 10, 90}, {80, 10, 90}});
    p.Type("eA", 90);
    p.Type("eX", 80);
    // Row 2 is found by angle and x, although its y of 10 was never typed. A match turns Add off
    // and Delete on, so the same line is not added twice.
    EXPECT_EQ(p.list()->currentRow(), 2);
    EXPECT_FALSE(p.button("bnAdd")->isEnabled());
    EXPECT_TRUE(p.button("bnDel")->isEnabled());
    EXPECT_EQ(p.ui.GetRow(), -2); // the fields' row is not changed
    p.Type("eX", 81);
    EXPECT_EQ(p.list()->currentRow(), -1);
    EXPECT_TRUE(p.button("bnAdd")->isEnabled());
    EXPECT_FALSE(p.button("bnDel")->isEnabled());
}

TEST_F(Panel, DeleteThenAddIsOneChangeAndChangeReplacesTheRow)
{
    Opened p({{50, 10, 90}, {0, 30, 0}});
    p.list()->setCurrentRow(0);
    EXPECT_EQ(p.box("eX")->value(), 50.0);
    p.button("bnDel")->click();
    EXPECT_EQ(p.ui.GetHistoryName(), QStringLiteral("Delete Guideline"));
    ASSERT_EQ(p.model().GetGuides().size(), 1);
    // No angle is typed: after the delete the fields describe a horizontal guideline, so eY takes
    // the value and the new guide has angle 0.
    p.Type("eY", 77);
    p.button("bnAdd")->click();
    // A delete and an add in one session no longer fit either single name, so the general one
    // replaces "Delete Guideline".
    EXPECT_EQ(p.ui.GetHistoryName(), QStringLiteral("Changing Guidelines"));
    ASSERT_EQ(p.model().GetGuides().size(), 2);
    ExpectGuide(p.model().GetGuides()[1], 320, 77, 0);

    // Change: pick a row, then edit it away from every row.
    p.list()->setCurrentRow(0);
    // 31 matches no row, which clears the selection, but the panel still knows the row that was
    // picked, so Change can replace it.
    p.Type("eY", 31);
    EXPECT_EQ(p.list()->currentRow(), -1);
    EXPECT_TRUE(p.button("bnChange")->isEnabled());
    p.button("bnChange")->click();
    // Change keeps the row's own x of 0, where Add would have put the centre, 320.
    ExpectGuide(p.model().GetGuides()[0], 0, 31, 0);
    EXPECT_EQ(p.list()->currentRow(), 0);
    EXPECT_EQ(p.list()->item(0)->text(), QStringLiteral("31.0"));
    p.Ok();
    EXPECT_EQ(p.results, QList<int>{1});
}

TEST_F(Panel, CancelPutsTheListBack)
{
    Opened p({{50, 10, 90}});
    p.list()->setCurrentRow(0);
    p.button("bnDel")->click();
    // Edits reach the model at once, not on OK, so Cancel has to restore the guides from the copy
    // taken at opening.
    EXPECT_TRUE(p.model().GetGuides().isEmpty());
    p.Cancel();
    ASSERT_EQ(p.model().GetGuides().size(), 1);
    ExpectGuide(p.model().GetGuides()[0], 50, 10, 90);
    EXPECT_EQ(p.results, QList<int>{0});
}

TEST_F(Panel, AngleOf270IsMinus90AndVertical)
{
    Opened p({});
    p.Type("eA", 270); // the box holds at most 180: typed through the slot
    // Called by name, so the slot's name and its double parameter must match; a failed call would
    // show only in the angle below. 270 - 360 gives -90.
    QMetaObject::invokeMethod(&p.ui, "on_finalized_A", Q_ARG(double, 270.0));
    EXPECT_NEAR(p.ui.GetEdited().angle, -90.0f, 1e-6);
    EXPECT_FALSE(p.box("eY")->isEnabled());
    EXPECT_TRUE(p.box("eX")->isEnabled());
    p.Type("eX", 12);
    p.button("bnAdd")->click();
    ExpectGuide(p.model().GetGuides()[0], 12, 240, -90);
}

TEST_F(Panel, LockedModelRefusesAndOkRejects)
{
    Dialogs dialogs;
    // The provider is a pointer to a local object and must be reset before the test returns. Keep
    // to EXPECT here, as a failing ASSERT would leave early and skip the reset.
    setDialogProvider(&dialogs);
    Opened p({{50, 10, 90}});
    // Locked only after the panel has opened, so the refusal comes from the Add click, not from
    // Popup.
    p.model().SetLocked(true);
    p.Type("eY", 20);
    p.button("bnAdd")->click();
    EXPECT_EQ(p.model().GetGuides().size(), 1);
    EXPECT_EQ(dialogs.texts, QStringList{QStringLiteral("Guidelines is locked")});
    p.Ok();
    EXPECT_EQ(p.popup()->result(), 0);
    EXPECT_EQ(p.results, QList<int>{0});
    setDialogProvider(nullptr);
}

TEST_F(Panel, ReopenedPanelIsReusedWithAFreshBackup)
{
    Opened p({{50, 10, 90}});
    GUI::PopupDialog* first = p.popup();
    p.Ok();
    p.model().SetGuides({{1, 2, 0}, {3, 4, 0}});
    p.ui.Popup(nullptr, p.window.mapToGlobal(QPoint(20, 20)), nullptr, nullptr, &p.model());
    Settle();
    // The second Popup reuses the dialog but loads the new guides and clears the history name.
    EXPECT_EQ(p.popup(), first);
    EXPECT_EQ(p.list()->count(), 2);
    EXPECT_TRUE(p.ui.GetHistoryName().isEmpty());
    p.Cancel();
    // Cancel gives back the two guides present at the second opening, not the single one from the
    // first.
    EXPECT_EQ(p.model().GetGuides().size(), 2);
}

} // namespace
