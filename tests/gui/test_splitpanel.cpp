/*
 * Drives a SplitPanel through its buttons, popup menus and stored settings, and checks what
 * reaches an ImageWindow, the buttons' looks and QSettings. Most of the work runs through a Rig,
 * which builds host, view and panel and joins them in its constructor, so whatever the panel must
 * find at setup has to be in place before the Rig is made. The panel's own stored values come back
 * only through loadSettings(), which tests call when they need them. Two things are shared between
 * tests: the application's settings, cleared around each test by the fixture, and the panel's
 * static colour query, which a ColorAnswer installs and removes.
 */
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/GuiTestEvents.h"
#include "gui/split/SplitPanel.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

using namespace Ilvex;
using DataView::ImageWindow;
using GUI::SplitPanel;

namespace {

// The initialiser registers the environment before the tests run. googletest takes ownership and
// deletes the object, so this pointer must not be deleted.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_splitpanel_test"));

const QString group = QStringLiteral("SplitTest");
// The grey expected when no viewport colour is stored. fromRgba() keeps the alpha byte, which
// QColor's comparison includes.
const QColor defaultGrey = QColor::fromRgba(0xff888888u);
// The custom colour expected when none is stored, and again after "Reset to default".
const QColor defaultCustom(28, 12, 88, 255);

QSettings& store() { return StyleTest::application().settings(); }

// Every test starts from empty keys: the panel's and the grey colour.
void clearKeys()
{
    // QSettings::remove() also deletes the keys below the given name, so group + "/splitModeNum"
    // and its siblings go with it.
    store().remove(group);
    // The grey lies outside the panel's group and needs its own removal; a value left by one test
    // would change the grey expected by the next.
    store().remove(QStringLiteral("WorkSpace/Viewport/BgrColor"));
}

// A host with a row layout, a view and a panel set up on both.
struct Rig {
    // Members are destroyed in reverse order, so the panel goes before the view and the host whose
    // addresses setup() received. Keep this order.
    QWidget host;
    ImageWindow view;
    SplitPanel panel;

    // The callback changes the view before the panel sees it, so a test can check what setup()
    // reads rather than how the panel reacts to later changes. An empty function is skipped.
    explicit Rig(std::function<void(ImageWindow&)> before = {})
    {
        // Must come before setup(), which puts the panel's three buttons into this layout. The
        // host owns the layout.
        host.setLayout(new QHBoxLayout);
        if (before)
            before(view);
        panel.setup(&host, &view, group);
    }
    QColor background() const { return view.GetViewport()->GetBackgroundColor(); }
    QToolButton* mode(SplitPanel::ModeButton b) const { return panel.modeButton(b); }
    QToolButton* color(SplitPanel::ColorButton b) const { return panel.colorButton(b); }
};

// Records what the colour dialog was asked and answers it.
struct ColorAnswer {
    QColor answer;
    int calls = 0;
    QColor initial;
    QWidget* parent = nullptr;
    QString title;

    // Only one query is installed at a time, for every panel. The lambda captures this, so the
    // object must stay where it is and outlive any click that can ask for a colour.
    explicit ColorAnswer(QColor a) : answer(a)
    {
        SplitPanel::setColorQuery([this](const QColor& i, QWidget* p, const QString& t) {
            ++calls;
            initial = i;
            parent = p;
            title = t;
            // An invalid QColor as the answer stands for a cancelled dialog.
            return answer;
        });
    }
    // Without this reset, a later click on the custom button would call a lambda whose object is
    // gone.
    ~ColorAnswer() { SplitPanel::setColorQuery({}); }
};

// Clears the keys on both sides of a test: before, so that leftover values cannot reach the Rig
// built in the test body, and after, so that nothing stays behind in the store.
class SplitPanelTest : public ::testing::Test {
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override { clearKeys(); }
};

// The checked layout follows the view's mode and direction (modes other
// than 2 and 3 show the tabs), and the menu button shows its icon.
TEST_F(SplitPanelTest, SetupChecksWhatTheViewShows)
{
    struct Case {
        int mode, direction;
        SplitPanel::ModeButton checked;
    };
    // Direction 0 gives the Vert buttons and 1 the Hor ones, while mode 2 picks the first and 3
    // the second of a pair: {3, 1} is Hor2.
    const Case cases[] = {
        {1, 0, SplitPanel::Tabs}, {1, 1, SplitPanel::Tabs}, {0, 0, SplitPanel::Tabs},
        {2, 0, SplitPanel::Vert1}, {3, 0, SplitPanel::Vert2}, {2, 1, SplitPanel::Hor1},
        {3, 1, SplitPanel::Hor2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " direction " << c.direction);
        Rig rig([&](ImageWindow& v) { v.SetSplitMode(c.mode, c.direction); });
        for (int b = 0; b < SplitPanel::ModeButtonCount; ++b)
            EXPECT_EQ(rig.mode(SplitPanel::ModeButton(b))->isChecked(), b == c.checked) << b;
        // No settings are loaded here, so grey is the choice after setup() alone.
        EXPECT_TRUE(rig.color(SplitPanel::Grey)->isChecked());
        // Copies of a QIcon share their cacheKey, while icons made separately differ, so equal
        // keys mean that the menu button holds this very icon and not a similar one.
        EXPECT_EQ(rig.panel.modeMenuButton()->icon().cacheKey(), rig.mode(c.checked)->icon().cacheKey());
        // The three buttons, in this order, in the host's layout.
        QLayout* layout = rig.host.layout();
        // Has to be an ASSERT: with fewer items itemAt() returns null and the lines below would
        // dereference it.
        ASSERT_EQ(layout->count(), 3);
        EXPECT_EQ(layout->itemAt(0)->widget(), rig.panel.modeMenuButton());
        EXPECT_EQ(layout->itemAt(1)->widget(), rig.panel.swapButton());
        EXPECT_EQ(layout->itemAt(2)->widget(), rig.panel.colorMenuButton());
        EXPECT_FALSE(rig.panel.swapButton()->isCheckable());
        EXPECT_FALSE(rig.panel.modeMenuButton()->toolTip().isEmpty());
    }
}

// Each layout button asks the view for its mode and direction; the tabs
// keep the view's direction. The menu closes and its button takes the icon,
// also when the checked button is clicked again.
TEST_F(SplitPanelTest, LayoutButtonsDriveTheView)
{
    struct Case {
        SplitPanel::ModeButton button;
        int wantMode, wantDirection;
    };
    // The rows share one Rig, so their order counts. Tabs after Hor2 expects direction 1, Tabs
    // after Vert1 expects 0, and the second of the two equal Tabs rows clicks a button that is
    // already checked.
    const Case cases[] = {
        {SplitPanel::Vert1, 2, 0}, {SplitPanel::Vert2, 3, 0}, {SplitPanel::Hor1, 2, 1},
        {SplitPanel::Hor2, 3, 1},  {SplitPanel::Tabs, 1, 1},  {SplitPanel::Tabs, 1, 1},
        {SplitPanel::Vert1, 2, 0}, {SplitPanel::Tabs, 1, 0},
    };
    Rig rig;
    QIcon marked(QPixmap(4, 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        QToolButton* button = rig.mode(c.button);
        // A fresh icon for each row has a new cacheKey, so the menu button can match only if this
        // click copied it. In the repeated Tabs row it still holds the icon of the row before
        // until the click.
        button->setIcon(QIcon(QPixmap(3 + c.button, 3)));
        // popup() returns at once, unlike exec(), so the click can follow while the menu is open.
        // The ASSERT gives the later check for a closed menu its meaning.
        rig.panel.modeMenu()->popup(QPoint(10, 10));
        ASSERT_TRUE(rig.panel.modeMenu()->isVisible());
        // Made anew in each row just before the click, so that it counts this click's signals
        // alone.
        QSignalSpy directions(&rig.view, &ImageWindow::SplitDirectionChanged);
        // Has to be read before the click, after which the button is checked in any case.
        const bool again = button->isChecked();
        button->click();
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(rig.view.GetSplitMode(), c.wantMode);
        EXPECT_EQ(rig.view.GetSplitDirection(), c.wantDirection);
        if (again) {
            EXPECT_EQ(directions.count(), 1); // the same mode is set again
        }
        EXPECT_FALSE(rig.panel.modeMenu()->isVisible());
        EXPECT_EQ(rig.panel.modeMenuButton()->icon().cacheKey(), button->icon().cacheKey());
    }
}

// Changes made on the view reach the buttons.
TEST_F(SplitPanelTest, ViewChangesCheckTheirButton)
{
    Rig rig;
    // No button is clicked and nothing is loaded, so the panel can learn of the change only from
    // the view.
    rig.view.SetSplitMode(3, 1);
    EXPECT_TRUE(rig.mode(SplitPanel::Hor2)->isChecked());
    // The mode stays 3 and only the direction changes, which alone must move the check from Hor2
    // to Vert2.
    rig.view.SetSplitMode(3, 0);
    EXPECT_TRUE(rig.mode(SplitPanel::Vert2)->isChecked());
    EXPECT_EQ(rig.panel.modeMenuButton()->icon().cacheKey(), rig.mode(SplitPanel::Vert2)->icon().cacheKey());
    rig.view.SetSplitMode(0, 0);
    EXPECT_TRUE(rig.mode(SplitPanel::Tabs)->isChecked());
}

TEST_F(SplitPanelTest, SwapIsIgnoredWithoutViewports)
{
    Rig rig;
    // In mode 0 the click must leave the swap state alone; in mode 2 one click sets it and the
    // next takes it back.
    rig.view.SetSplitMode(0, 0);
    rig.panel.swapButton()->click();
    EXPECT_FALSE(rig.view.IsSplitSwapped());
    rig.view.SetSplitMode(2, 1);
    rig.panel.swapButton()->click();
    EXPECT_TRUE(rig.view.IsSplitSwapped());
    rig.panel.swapButton()->click();
    EXPECT_FALSE(rig.view.IsSplitSwapped());
}

// The fixed colours, the grey one from the viewport settings; the colour
// menu button takes the clicked button's palette.
TEST_F(SplitPanelTest, ColourButtonsSetTheBackground)
{
    const QColor grey = QColor::fromRgba(0xff405060u);
    // Stored as an unsigned ARGB number and before the Rig is built, since the panel has to pick
    // it up without loadSettings(). The value differs from the default grey, so falling back to
    // that would show.
    store().setValue(QStringLiteral("WorkSpace/Viewport/BgrColor"), uint(grey.rgba()));
    Rig rig;
    EXPECT_EQ(rig.panel.greyColor(), grey);
    // Grey is checked after setup, so starting with black makes each click move to another button.
    const std::pair<SplitPanel::ColorButton, QColor> cases[] = {
        {SplitPanel::Black, QColor(Qt::black)}, {SplitPanel::Grey, grey}, {SplitPanel::White, QColor(Qt::white)}};
    for (const auto& [button, colour] : cases) {
        SCOPED_TRACE(colour.name().toStdString());
        rig.panel.colorMenu()->popup(QPoint(10, 10));
        rig.color(button)->click();
        EXPECT_EQ(rig.background(), colour);
        EXPECT_FALSE(rig.panel.colorMenu()->isVisible());
        EXPECT_EQ(rig.panel.colorMenuButton()->icon().cacheKey(), rig.color(button)->icon().cacheKey());
    }
}

TEST_F(SplitPanelTest, ChosenCustomColourIsApplied)
{
    Rig rig;
    // With empty keys this sets the default custom colour, which the dialog must then be offered
    // as its initial colour.
    rig.panel.loadSettings();
    ColorAnswer answer(QColor(10, 20, 30));
    rig.color(SplitPanel::Custom)->click();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.initial, defaultCustom);
    EXPECT_EQ(answer.parent, &rig.view);
    EXPECT_EQ(answer.title, QStringLiteral("Select Color"));
    EXPECT_EQ(rig.panel.customColor(), QColor(10, 20, 30));
    EXPECT_EQ(rig.background(), QColor(10, 20, 30));
    EXPECT_TRUE(rig.color(SplitPanel::Custom)->isChecked());
    // Looking at the Inactive and Disabled groups shows that the colour is not set for the active
    // state alone.
    for (auto role : {QPalette::Window, QPalette::Button}) {
        EXPECT_EQ(rig.color(SplitPanel::Custom)->palette().color(QPalette::Inactive, role), QColor(10, 20, 30));
        EXPECT_EQ(rig.panel.colorMenuButton()->palette().color(QPalette::Disabled, role), QColor(10, 20, 30));
    }
    // Lets Qt fill the button's background from its palette before the button paints itself.
    EXPECT_TRUE(rig.panel.colorMenuButton()->autoFillBackground());
}

// A cancelled dialog leaves the background and checks the button that
// matches it, white, grey, black in turn: with a grey equal to white the
// grey one wins; with no match the custom one stays.
TEST_F(SplitPanelTest, CancelledDialogChecksByTheBackground)
{
    struct Case {
        QRgb grey;
        QColor background;
        SplitPanel::ColorButton want;
    };
    // In the last row white matches both the White and the Grey button. QColor(1, 2, 3) matches
    // none of the fixed colours, so the clicked Custom button stays checked.
    const Case cases[] = {
        {0xff888888u, QColor(Qt::white), SplitPanel::White}, {0xff888888u, defaultGrey, SplitPanel::Grey},
        {0xff888888u, QColor(Qt::black), SplitPanel::Black}, {0xff888888u, QColor(1, 2, 3), SplitPanel::Custom},
        {0xffffffffu, QColor(Qt::white), SplitPanel::Grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.grey << " " << c.background.name().toStdString());
        store().setValue(QStringLiteral("WorkSpace/Viewport/BgrColor"), uint(c.grey));
        Rig rig;
        // Set on the view and not through a button, so the check expected below has to come from
        // the comparison made after the cancelled dialog.
        rig.view.SetBackgroundColor(c.background);
        const qint64 shownIcon = rig.panel.colorMenuButton()->icon().cacheKey();
        // Gives the custom button an icon that the menu button does not have; if a cancelled
        // dialog copied it, the key would no longer equal shownIcon.
        rig.color(SplitPanel::Custom)->setIcon(QIcon(QPixmap(5, 5)));
        rig.panel.colorMenu()->popup(QPoint(10, 10));
        ColorAnswer answer{QColor()};
        rig.color(SplitPanel::Custom)->click();
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(rig.background(), c.background);
        for (int b = 0; b < SplitPanel::ColorButtonCount; ++b)
            EXPECT_EQ(rig.color(SplitPanel::ColorButton(b))->isChecked(), b == c.want) << b;
        EXPECT_EQ(rig.panel.colorMenuButton()->icon().cacheKey(), shownIcon);
        // Unlike a choice, a cancelled dialog leaves the menu open, so the test hides it itself.
        EXPECT_TRUE(rig.panel.colorMenu()->isVisible());
        rig.panel.colorMenu()->hide();
    }
}

// What a panel saves, a new panel over a new view restores, and the stored
// values are the numbers of the buttons.
TEST_F(SplitPanelTest, SettingsRoundTrip)
{
    struct Case {
        SplitPanel::ModeButton mode;
        bool swap;
        SplitPanel::ColorButton color;
        QColor custom;
        int wantMode, wantDirection;
        QColor wantBackground;
    };
    const QColor custom(200, 100, 50);
    // The last row has alpha 128, which must survive storing: its number is 0x80010203.
    const Case cases[] = {
        {SplitPanel::Tabs, false, SplitPanel::White, custom, 1, 0, QColor(Qt::white)},
        {SplitPanel::Vert1, true, SplitPanel::Grey, custom, 2, 0, defaultGrey},
        {SplitPanel::Vert2, false, SplitPanel::Black, custom, 3, 0, QColor(Qt::black)},
        {SplitPanel::Hor1, true, SplitPanel::Custom, custom, 2, 1, custom},
        {SplitPanel::Hor2, true, SplitPanel::Custom, QColor(1, 2, 3, 128), 3, 1, QColor(1, 2, 3, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " colour " << c.color);
        clearKeys();
        {
            // The first Rig ends with this block, so that only the store can carry values over to
            // the second one.
            Rig rig;
            rig.panel.loadSettings();
            rig.mode(c.mode)->click();
            if (c.swap)
                rig.panel.swapButton()->click();
            ColorAnswer answer(c.custom);
            // This click sets the custom colour, the next makes the final choice. When that is
            // Custom too, the query is asked again and gives the same answer.
            rig.color(SplitPanel::Custom)->click();
            rig.color(c.color)->click();
            rig.panel.saveSettings();
        }
        // Buttons count from 0 and stored numbers from 1, so a stored 0 names no button and falls
        // back like any other unknown number.
        EXPECT_EQ(store().value(group + "/splitModeNum").toInt(), int(c.mode) + 1);
        EXPECT_EQ(store().value(group + "/splitSwapped").toBool(), c.swap);
        EXPECT_EQ(store().value(group + "/splitColored").toInt(), int(c.color) + 1);
        // Read as unsigned because an opaque colour sets the top bit: (200, 100, 50) is
        // 0xffc86432, too large for a signed int.
        EXPECT_EQ(store().value(group + "/splitCustomColor").toUInt(), c.custom.rgba());

        Rig again;
        again.panel.loadSettings();
        EXPECT_EQ(again.view.GetSplitMode(), c.wantMode);
        EXPECT_EQ(again.view.GetSplitDirection(), c.wantDirection);
        EXPECT_EQ(again.view.IsSplitSwapped(), c.swap);
        EXPECT_TRUE(again.mode(c.mode)->isChecked());
        EXPECT_TRUE(again.color(c.color)->isChecked());
        EXPECT_EQ(again.background(), c.wantBackground);
        // The custom colour must come back in every row, also where White, Grey or Black is the
        // checked button.
        EXPECT_EQ(again.panel.customColor(), c.custom);
        EXPECT_EQ(again.panel.modeMenuButton()->icon().cacheKey(), again.mode(c.mode)->icon().cacheKey());
        EXPECT_EQ(again.panel.colorMenuButton()->palette().color(QPalette::Button),
                  again.color(c.color)->palette().color(QPalette::Button));
    }
}

// Unknown numbers fall back to the tabs (keeping the view's direction) and
// to white; nothing stored gives tabs, grey and the default custom colour.
TEST_F(SplitPanelTest, UnknownStoredNumbersFallBack)
{
    struct Case {
        // An empty optional leaves the key out, which is not the same as storing 0: a missing
        // colour gives grey, a stored 0 gives white.
        std::optional<int> modeNum, colored;
        SplitPanel::ColorButton want;
        QColor background;
    };
    const Case cases[] = {
        {0, 0, SplitPanel::White, QColor(Qt::white)},
        {9, 7, SplitPanel::White, QColor(Qt::white)},
        {std::nullopt, std::nullopt, SplitPanel::Grey, defaultGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modeNum.value_or(-1) << " " << c.colored.value_or(-1));
        clearKeys();
        if (c.modeNum)
            store().setValue(group + "/splitModeNum", *c.modeNum);
        if (c.colored)
            store().setValue(group + "/splitColored", *c.colored);
        // Starting from mode 3 and direction 1 makes both halves visible: loading must change the
        // mode to 1 and leave the direction at 1.
        Rig rig([](ImageWindow& v) { v.SetSplitMode(3, 1); });
        // Differs from each expected background, so the check below passes only if loadSettings()
        // sets the colour.
        rig.view.SetBackgroundColor(QColor(9, 9, 9));
        rig.panel.loadSettings();
        EXPECT_EQ(rig.view.GetSplitMode(), 1);
        EXPECT_EQ(rig.view.GetSplitDirection(), 1);
        EXPECT_TRUE(rig.mode(SplitPanel::Tabs)->isChecked());
        EXPECT_TRUE(rig.color(c.want)->isChecked());
        EXPECT_EQ(rig.background(), c.background);
        EXPECT_EQ(rig.panel.customColor(), defaultCustom);
        EXPECT_FALSE(rig.view.IsSplitSwapped());
    }
}

// After a change of style the menu buttons show the checked entries again.
TEST_F(SplitPanelTest, StyleChangeRefreshesTheMenuButtons)
{
    Rig rig;
    rig.panel.loadSettings();
    rig.mode(SplitPanel::Hor1)->click();
    ColorAnswer answer(QColor(70, 80, 90));
    rig.color(SplitPanel::Custom)->click();
    // Stale looks on both menu buttons.
    rig.panel.modeMenuButton()->setIcon(QIcon(QPixmap(6, 6)));
    // QPalette derives its roles from this one colour, so the Window role checked below no longer
    // holds the custom colour until the panel restores it.
    rig.panel.colorMenuButton()->setPalette(QPalette(QColor(1, 1, 1)));
    {
        // The checks stay inside this block so that they run while the scope object is alive.
        StyleTest::AppStyleScope style;
        EXPECT_EQ(rig.panel.modeMenuButton()->icon().cacheKey(), rig.mode(SplitPanel::Hor1)->icon().cacheKey());
        EXPECT_EQ(rig.panel.colorMenuButton()->palette().color(QPalette::Window), QColor(70, 80, 90));
    }
}

// A right press acts as a click on the menu buttons: the menu opens beside
// the button's top-right corner.
TEST_F(SplitPanelTest, RightPressOpensTheMenu)
{
    Rig rig;
    rig.host.resize(200, 40);
    // Shown so that the buttons have their laid-out sizes and positions, from which the expected
    // place of the menu is worked out.
    rig.host.show();
    for (QToolButton* button : {rig.panel.modeMenuButton(), rig.panel.colorMenuButton()}) {
        QMenu* want = button == rig.panel.modeMenuButton() ? rig.panel.modeMenu() : rig.panel.colorMenu();
        QWidget* opened = nullptr;
        QPoint at;
        // Queued before the press because it has to fire while sendMouse() is still running:
        // opened and at are checked right after that call. Closing the popup ends the menu before
        // the next button's turn. With no popup, opened stays null and the check fails.
        QTimer::singleShot(0, [&] {
            opened = QApplication::activePopupWidget();
            if (opened) {
                at = opened->pos();
                opened->close();
            }
        });
        EXPECT_TRUE(GuiTest::sendMouse(button, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton,
                                       Qt::RightButton));
        EXPECT_EQ(opened, want);
        // For a button 40 pixels wide, the last column is 39 and the menu starts at 41, level with
        // the button's top edge.
        EXPECT_EQ(at, button->mapToGlobal(QPoint(button->width() - 1, 0)) + QPoint(2, 0));
    }
}

// The custom button's own menu: its entries by their text.
TEST_F(SplitPanelTest, CustomColourMenu)
{
    struct Case {
        const char* entry; // null: closed without a choice
        int dialogs;
        QColor custom, background;
        SplitPanel::ColorButton checked;
    };
    const QColor picked(10, 200, 30);
    // Differs from picked, so the result tells whether the query was asked again or the earlier
    // colour was used.
    const QColor chosen(90, 90, 1);
    // "Set custom color" applies the colour held already, without a dialog. "Reset to default"
    // changes the custom colour only: the background and the checked button stay white, as they do
    // when the menu is closed without a choice.
    const Case cases[] = {
        {"Run color dialog", 1, chosen, chosen, SplitPanel::Custom},
        {"Set custom color", 0, picked, picked, SplitPanel::Custom},
        {"Reset to default", 0, defaultCustom, QColor(Qt::white), SplitPanel::White},
        {nullptr, 0, picked, QColor(Qt::white), SplitPanel::White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry ? c.entry : "(none)");
        Rig rig;
        rig.panel.loadSettings();
        {
            // Lives only in this block, so its destructor has cleared the query before the next
            // ColorAnswer installs its own.
            ColorAnswer first(picked);
            rig.color(SplitPanel::Custom)->click();
        }
        // Makes the background differ from the custom colour; otherwise an entry that applies the
        // colour would look the same as one that does not.
        rig.color(SplitPanel::White)->click();
        // Its count starts at 0 after the preparing clicks, so it holds only what the menu entry
        // asks for.
        ColorAnswer answer(chosen);
        QStringList entries;
        // Runs while the press below is still being handled, so it can act on the open menu. If
        // the popup is missing or is not a QMenu, entries stays empty and the comparison of the
        // texts fails.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                entries << a->text();
            // Return triggers the active action, so the wanted entry has to be made active before
            // the key is sent.
            for (QAction* a : menu->actions())
                if (c.entry && a->text() == QLatin1String(c.entry))
                    menu->setActiveAction(a);
            if (c.entry)
                QTest::keyClick(menu, Qt::Key_Return);
            else
                menu->close();
        });
        EXPECT_TRUE(GuiTest::sendMouse(rig.color(SplitPanel::Custom), QEvent::MouseButtonPress, QPoint(1, 1),
                                       Qt::RightButton, Qt::RightButton));
        // Compares the order of the entries as well as their texts.
        EXPECT_EQ(entries, QStringList({"Run color dialog", "Set custom color", "Reset to default"}));
        EXPECT_EQ(answer.calls, c.dialogs);
        EXPECT_EQ(rig.panel.customColor(), c.custom);
        EXPECT_EQ(rig.background(), c.background);
        EXPECT_TRUE(rig.color(c.checked)->isChecked());
    }
}

} // namespace

namespace {

// The tips follow the interface language: the English file words them its
// own way, German its own, and back in English the English words return.
TEST_F(SplitPanelTest, TipsFollowTheLanguage)
{
    // One Rig serves all rows, so the tips of existing buttons have to change, not just those of a
    // newly built panel.
    Rig rig;
    auto& app = StyleTest::application();
    struct Case {
        const char* language;
        QStringList tips;
    };
    // Qt reads these char literals as UTF-8, which matters for the "ä". The last row also leaves
    // the shared application in English, the language of the menu and dialog texts that other
    // tests compare.
    const Case cases[] = {
        {"en",
         {"Set Image View Mode", "Swap the positions of the original image and result",
          "Change background color for the main window"}},
        {"de",
         {"Bildansichtsmodus festlegen", "Original und Ergebnis vertauschen",
          "Hintergrundfarbe des Hauptfensters ändern"}},
        {"en",
         {"Set Image View Mode", "Swap the positions of the original image and result",
          "Change background color for the main window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        app.switchLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(QStringList({rig.panel.modeMenuButton()->toolTip(), rig.panel.swapButton()->toolTip(),
                               rig.panel.colorMenuButton()->toolTip()}),
                  c.tips);
    }
}

} // namespace
