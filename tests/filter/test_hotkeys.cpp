// The main window's hot-key table: the default items, installing them as
// window actions (keys pressed on the window click the buttons and call the
// slots), the marking-mode contexts and the suspension while a dialog is
// hosted, tool tips with the first key, the settings round trip and a second
// window of the same process.

#include "filter/ui/Hotkeys.h"

#include "kernel/ActionSet.h"
#include "kernel/IlvexApplication.h"
#include "support/MessageCapture.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMap>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <iterator>
#include <memory>

using namespace Ilvex;

// Has to be in the global namespace: GoogleTest finds it by argument-dependent lookup, and
// QString's namespace is the global one, so an overload inside the unnamed namespace below would
// not be found. The quotes keep an empty string visible in a failure message.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Portable text is the spelling that Key() and Keys() parse, so a failed comparison prints keys as
// the tests write them. An empty sequence prints as nothing.
inline void PrintTo(const QKeySequence& k, std::ostream* os)
{
    *os << k.toString(QKeySequence::PortableText).toStdString();
}

namespace {

// Defined ahead of the environment and so constructed before it, since objects at namespace scope
// in one file are initialised in order of definition. The default log category stays at debug
// level because the context test captures a debug message from it.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-hotkeys-test",
    .logRules = "qt*=warning;default=debug",
    .untranslated = true,
});

// Everything the tests store lies below this prefix, which the fixture sets as the settings root
// and removes before and after each test. The items' own entries follow as
// "/Hotkeys/Context<context>/<name>/key<i>".
const char kRoot[] = "Filters/ZBQ/HotkeysTest";

// The program's application object, which opens the settings groups; the
// network preparation is switched off in the store before it starts.
struct AppName {
    // A string literal cannot be a template argument, so the name travels as the member of a type.
    static constexpr const char* value = "HotkeysTest";
};
using HotkeysApp = TestSupport::OfflineApplication<AppName>;

// GoogleTest returns the pointer it was given and takes ownership of the object, so nothing here
// deletes it. The cast brings back the concrete type, whose app member the store and the fixture
// use.
auto* const environment = static_cast<TestSupport::AppEnvironment<HotkeysApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<HotkeysApp>("filter_hotkeys_test")));

// The tests plant and read raw entries here by their full path from kRoot. That works only while
// no group is open on the object, so a test that calls beginGroup() has to close it before using
// stored().
QSettings& Store()
{
    return environment->app->settings();
}

// The position of a name matters: the window gives button i the shortcut F13 + i. btnUndo is at 3
// and gets F16, btnHandTool at 7 gets F20, and the last of the 18 gets F30. The key test computes
// its dead keys from these positions, so reordering or inserting names shifts them.
const char* const kButtonNames[] = {
    "btnOK",          "btnIlvexLoad",  "btnIlvexSave",    "btnUndo",       "btnRedo",       "btnHelp",
    "btnOption",      "btnHandTool",   "btnZoomTool",     "btnObjSelect",  "btnQuickBrush", "btnMagicBrush",
    "btnRestoreBrush", "btnEraseBrush", "btnBlurBrush",   "btnDesatBrush", "btnEyeKeep",    "btnEyeDrop",
};

// The form widgets and slots of the main window that the table refers to;
// each click and each slot call is counted under the button's object name
// or the slot's name.
class HotkeyWindow : public QMainWindow {
    Q_OBJECT

public:
    HotkeyWindow()
    {
        auto* central = new QWidget(this);
        auto* layout = new QHBoxLayout(central);
        int ownKey = Qt::Key_F13;
        for (const char* name : kButtonNames) {
            auto* button = new QToolButton(central);
            button->setObjectName(QLatin1String(name));
            // Comes before setShortcut(), because setText() replaces a button's shortcut with the
            // mnemonic of the text, here none.
            button->setText(QLatin1String(name));
            // A shortcut of the button's own (F13 onwards, one each), which
            // installing must take away.
            button->setShortcut(QKeySequence(ownKey++));
            button->setToolTip(QStringLiteral("tip of ") + QLatin1String(name));
            button->setStatusTip(QStringLiteral("status of ") + QLatin1String(name));
            layout->addWidget(button);
            // The lambda copies the pointer, which refers to a string literal and so stays valid
            // for as long as the button can be clicked.
            connect(button, &QToolButton::clicked, this, [this, name] { ++calls[QLatin1String(name)]; });
        }
        setCentralWidget(central);
        actionSet = new TActionSet(this);
    }

    // The search is recursive, as the buttons are children of the central widget and not of the
    // window. An unknown name gives null, which a comparison with another null would hide.
    QToolButton* button(const char* name) const { return findChild<QToolButton*>(QLatin1String(name)); }

    TActionSet* actionSet = nullptr;
    // Counting with operator[] adds an entry, while the tests read with value(), which adds none.
    // The size of the map is therefore the number of different buttons and slots reached since the
    // last clear().
    QMap<QString, int> calls;

public slots:
    // These have to be slots known to the meta-object, with exactly these signatures, because the
    // hot-key table names them by string, such as "1zoomIn()". Renaming one still compiles but
    // breaks the connection at run time.
    void zoomIn() { ++calls["zoomIn"]; }
    void zoomOut() { ++calls["zoomOut"]; }
    void hotBrushDec() { ++calls["hotBrushDec"]; }
    void hotBrushInc() { ++calls["hotBrushInc"]; }
    void delInnerSelect() { ++calls["delInnerSelect"]; }
    void delOuterSelect() { ++calls["delOuterSelect"]; }
    void DeSelect() { ++calls["DeSelect"]; }
    void AllSelect() { ++calls["AllSelect"]; }
    void InverseSelect() { ++calls["InverseSelect"]; }
    void RotateSelectTool() { ++calls["RotateSelectTool"]; }
    void RotateDrops() { ++calls["RotateDrops"]; }
};

// Portable text does not depend on the locale or the platform's key names. An empty text gives an
// empty sequence, which is still an entry when it is put into a list.
QKeySequence Key(const char* portable)
{
    return QKeySequence::fromString(QLatin1String(portable), QKeySequence::PortableText);
}

// The order is kept and matters: lists are compared element by element, and the first key is the
// one shown in a tool tip.
QList<QKeySequence> Keys(std::initializer_list<const char*> portable)
{
    QList<QKeySequence> list;
    for (const char* text : portable)
        list.append(Key(text));
    return list;
}

// The reference points into the live table, so a change through it changes what saving and
// installing see. Fetch it again after the table is registered or extended, as either can move or
// replace the items. With two items of one name the first is returned.
HotkeyItem& Item(const char* name)
{
    for (HotkeyItem& item : hotkeyItems)
        if (qstrcmp(item.name, name) == 0)
            return item;
    ADD_FAILURE() << "no item " << name;
    // An unknown name fails the test without ending it, so the caller still needs an object to
    // refer to. It is static to outlive the call, and shared by later failing lookups.
    static HotkeyItem none("", 0, nullptr, QList<QKeySequence>(), -1);
    return none;
}

QStringList ContextOneNames()
{
    QStringList names;
    for (const HotkeyItem& item : hotkeyItems)
        if (item.context == 1)
            names << QLatin1String(item.name);
    return names;
}

// Gives each test a window and a freshly registered table over empty settings. The keys are not
// yet installed and no context is chosen, so a test that needs either calls installHotkeys() or
// switchHotkeysContext() itself, in that order.
class Hotkeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root is set before anything is loaded or saved, so the groups the application opens
        // lie below kRoot, where the tests plant their entries.
        environment->app->settingsRoot = QLatin1String(kRoot);
        Store().remove(QLatin1String(kRoot));
        // The window with its named buttons has to exist before registration, which takes the
        // items' targets from it. Without the buttons the targets would be null.
        window = std::make_unique<HotkeyWindow>();
        registerMainWindowHotkeys(window.get(), window->actionSet);
    }
    void TearDown() override
    {
        // As the main window does when it goes.
        clearHotkeys();
        // Goes after the table is cleared, since the items point to this window's buttons and
        // actions and would otherwise refer to destroyed objects.
        window.reset();
        Store().remove(QLatin1String(kRoot));
    }

    // A missing entry reads as an empty string, the same as an entry stored empty. Tests that an
    // entry is gone therefore ask the store with contains().
    QString stored(const QString& key) const
    {
        return Store().value(QLatin1String(kRoot) + QStringLiteral("/Hotkeys/") + key).toString();
    }

    std::unique_ptr<HotkeyWindow> window;
};

// One row of the default table.
struct DefaultRow {
    const char* name;
    int group;
    int context;
    const char* target; // object name, null for none
    // Expected both as the current keys and as the defaults, since registration alone loads
    // nothing from the settings.
    QList<QKeySequence> keys;
    // Written as a plain signature; the code "1" that Qt's SLOT() puts in front is added in the
    // comparison.
    const char* slot; // the window's slot, null for none
};

TEST_F(Hotkeys, RegistrationGivesTheDefaultTableInOrder)
{
    const DefaultRow rows[] = {
        {"Apply Image", 1, -1, "btnOK", Keys({"Ctrl+S"}), nullptr},
        {"Open Project", 1, -1, "btnIlvexLoad", {}, nullptr},
        {"Save Project", 1, -1, "btnIlvexSave", {}, nullptr},
        {"Undo", 1, -1, "btnUndo", Keys({"Ctrl+Z"}), nullptr},
        {"Redo", 1, -1, "btnRedo", Keys({"Ctrl+Y"}), nullptr},
        {"Help", 1, -1, "btnHelp", Keys({"F1"}), nullptr},
        {"Preferences", 1, -1, "btnOption", {}, nullptr},
        {"Hand Tool", 2, -1, "btnHandTool", Keys({"H"}), nullptr},
        {"Zoom Tool", 2, -1, "btnZoomTool", Keys({"Z"}), nullptr},
        {"Zoom In", 3, -1, nullptr, Keys({"+", "Ctrl++", "=", "Ctrl+="}), "zoomIn()"},
        {"Zoom Out", 3, -1, nullptr, Keys({"-", "Ctrl+-", "_", "Ctrl+_"}), "zoomOut()"},
        {"Brush Size Decrement", 3, -1, nullptr, Keys({"["}), "hotBrushDec()"},
        {"Brush Size Increment", 3, -1, nullptr, Keys({"]"}), "hotBrushInc()"},
        {"Clear select", 3, -1, nullptr, Keys({"Del"}), "delInnerSelect()"},
        {"Clear out of select", 3, -1, nullptr, Keys({"Ctrl+Del"}), "delOuterSelect()"},
        {"Deselect", 3, -1, nullptr, Keys({"Ctrl+D"}), "DeSelect()"},
        {"All select", 3, -1, nullptr, Keys({"Ctrl+A"}), "AllSelect()"},
        {"Inverse select", 3, -1, nullptr, Keys({"Ctrl+I"}), "InverseSelect()"},
        {"Object Selection", 5, 1, "btnObjSelect", Keys({"A"}), nullptr},
        {"Quick Selection", 5, 1, "btnQuickBrush", Keys({"Q"}), nullptr},
        {"Next Selection Tool", 5, 1, nullptr, Keys({"V"}), "RotateSelectTool()"},
        {"Magic Brush", 5, 1, "btnMagicBrush", Keys({"W"}), nullptr},
        {"Restore Brush", 5, 1, "btnRestoreBrush", Keys({"R"}), nullptr},
        {"Erase Brush", 5, 1, "btnEraseBrush", Keys({"E"}), nullptr},
        {"Blur Brush", 5, 1, "btnBlurBrush", Keys({"B"}), nullptr},
        {"Desaturate Brush", 5, 1, "btnDesatBrush", Keys({"G"}), nullptr},
        {"Keep Eyedropper", 5, 1, "btnEyeKeep", Keys({"K"}), nullptr},
        {"Drop Eyedropper", 5, 1, "btnEyeDrop", Keys({"D"}), nullptr},
        {"Switch Eyedropper", 5, 1, nullptr, Keys({"I"}), "RotateDrops()"},
    };
    // Ends the test on a mismatch, because the loop below advances an iterator into the table once
    // per row and would run past the end of a shorter table.
    ASSERT_EQ(hotkeyItems.size(), std::size(rows));

    // These three items take over existing actions at registration. For the other names value()
    // returns null, which is what the loop expects until installHotkeys() makes their actions.
    QMap<QString, QAction*> fromActions = {
        {"Apply Image", window->actionSet->applyAction()},
        {"Help", window->actionSet->helpAction()},
        {"Preferences", window->actionSet->preferencesAction()},
    };
    auto item = hotkeyItems.begin();
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(item->name, row.name);
        EXPECT_EQ(item->group, row.group);
        EXPECT_EQ(item->context, row.context);
        EXPECT_EQ(item->target, row.target ? window->button(row.target) : nullptr);
        // The comparison above would also pass if the window had no button of that name, null
        // being equal to null. This check rules that out.
        if (row.target) {
            EXPECT_NE(item->target, nullptr);
        }
        EXPECT_EQ(item->keys, row.keys);
        EXPECT_EQ(item->defaultKeys, row.keys);
        EXPECT_EQ(item->action, fromActions.value(QLatin1String(row.name)));
        if (row.slot) {
            EXPECT_EQ(item->receiver, window.get());
            // SLOT(zoomIn()) expands to the text "1zoomIn()". Wrapping both sides in QByteArray
            // compares the characters and not the addresses.
            EXPECT_EQ(QByteArray(item->member), QByteArray("1") + row.slot);
        } else {
            EXPECT_EQ(item->receiver, nullptr);
            EXPECT_EQ(item->member, nullptr);
        }
        ++item;
    }

    const std::map<int, QString> titles = {
        {1, "Control Panel"}, {2, "Other Tools"}, {3, "Commands"}, {5, "Manual Mode"}};
    EXPECT_EQ(hotkeyGroupTitles, titles);
    EXPECT_EQ(currentHotkeysContext, -1);
}

// Registering again replaces the fixture's table. Widgets that are not found leave null targets
// but drop no item, so the count stays at 29.
TEST_F(Hotkeys, RegistrationOnAWindowWithoutTheFormGivesNullTargets)
{
    QWidget bare;
    registerMainWindowHotkeys(&bare, nullptr);
    ASSERT_EQ(hotkeyItems.size(), 29u);
    for (const HotkeyItem& item : hotkeyItems) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.target, nullptr);
        EXPECT_EQ(item.action, nullptr);
    }
    // The three items made from the standard actions have no keys then.
    EXPECT_TRUE(Item("Apply Image").keys.isEmpty());
    EXPECT_TRUE(Item("Help").keys.isEmpty());
    // The receiver is the window as passed, although a plain QWidget has no zoomIn() slot:
    // registration stores the name without looking it up.
    EXPECT_EQ(Item("Zoom In").receiver, &bare);
}

TEST_F(Hotkeys, InstalledKeysLiveOnTheWindowAndButtonsKeepNone)
{
    installHotkeys(window.get());
    const QList<QAction*> windowActions = window->actions();
    for (const HotkeyItem& item : hotkeyItems) {
        SCOPED_TRACE(item.name);
        ASSERT_NE(item.action, nullptr);
        // A shortcut with window context works only if its action belongs to a widget of that
        // window, so holding the keys is not enough.
        EXPECT_TRUE(windowActions.contains(item.action));
        EXPECT_EQ(item.action->shortcuts(), item.keys);
        EXPECT_EQ(item.action->shortcutContext(), Qt::WindowShortcut);
        if (auto* button = qobject_cast<QToolButton*>(item.target)) {
            // A key left on the button as well as on the action would be ambiguous, and Qt then
            // activates neither in the normal way.
            EXPECT_TRUE(button->shortcut().isEmpty());
        }
    }

    // Each made action presses its button or calls its slot once.
    for (const HotkeyItem& item : hotkeyItems) {
        if (item.action == window->actionSet->applyAction() || item.action == window->actionSet->helpAction()
            || item.action == window->actionSet->preferencesAction())
            continue; // wired by the window itself
        // trigger() runs the action directly, without the shortcut system, so this part needs
        // neither a shown nor an active window.
        item.action->trigger();
    }
    for (const char* name : kButtonNames) {
        // The three buttons behind the standard actions were skipped above and must stay at 0. The
        // rest must be at exactly 1, so an action connected twice fails here as well.
        const bool pressed = qstrcmp(name, "btnOK") != 0 && qstrcmp(name, "btnHelp") != 0
            && qstrcmp(name, "btnOption") != 0;
        EXPECT_EQ(window->calls.value(QLatin1String(name)), pressed ? 1 : 0) << name;
    }
    for (const char* slot : {"zoomIn", "zoomOut", "hotBrushDec", "hotBrushInc", "delInnerSelect", "delOuterSelect",
                             "DeSelect", "AllSelect", "InverseSelect", "RotateSelectTool", "RotateDrops"})
        EXPECT_EQ(window->calls.value(QLatin1String(slot)), 1) << slot;
}

struct KeyPress {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* counted;
};

TEST_F(Hotkeys, KeysPressedOnTheWindowReachButtonsAndSlots)
{
    installHotkeys(window.get());
    window->show();
    window->activateWindow();
    // Window shortcuts are matched only in the active window; without it each key press below
    // would fail for a reason unrelated to the table.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    const KeyPress presses[] = {
        {Qt::Key_H, Qt::NoModifier, "btnHandTool"},
        {Qt::Key_Z, Qt::ControlModifier, "btnUndo"},
        {Qt::Key_Equal, Qt::ControlModifier, "zoomIn"},
        {Qt::Key_Minus, Qt::NoModifier, "zoomOut"},
        {Qt::Key_BracketRight, Qt::NoModifier, "hotBrushInc"},
        {Qt::Key_Delete, Qt::ControlModifier, "delOuterSelect"},
        {Qt::Key_A, Qt::NoModifier, "btnObjSelect"},
        {Qt::Key_I, Qt::NoModifier, "RotateDrops"},
    };
    for (const KeyPress& press : presses) {
        SCOPED_TRACE(press.counted);
        window->calls.clear();
        QTest::keyClick(window.get(), Qt::Key(press.key), press.modifiers);
        EXPECT_EQ(window->calls.value(QLatin1String(press.counted)), 1);
        // One entry in the map means that no second button or slot answered the same key.
        EXPECT_EQ(window->calls.size(), 1);
    }

    // The buttons' own former shortcuts do nothing any more (btnUndo's and
    // btnHandTool's).
    window->calls.clear();
    // F13 + 3 is F16, the shortcut the constructor gave to btnUndo, and F13 + 7 is F20, that of
    // btnHandTool.
    QTest::keyClick(window.get(), Qt::Key(Qt::Key_F13 + 3));
    QTest::keyClick(window.get(), Qt::Key(Qt::Key_F13 + 7));
    // A button's own shortcut clicks it after its press animation.
    QTest::qWait(250);
    EXPECT_TRUE(window->calls.isEmpty());

    // Outside its context a key is dead.
    switchHotkeysContext(0);
    window->calls.clear();
    QTest::keyClick(window.get(), Qt::Key_A);
    QTest::keyClick(window.get(), Qt::Key_H);
    EXPECT_EQ(window->calls.value("btnObjSelect"), 0);
    // The Hand Tool's context is -1, which belongs to no mode, so its key outlives the switch that
    // silences A.
    EXPECT_EQ(window->calls.value("btnHandTool"), 1);
}

TEST_F(Hotkeys, SwitchingTheContextEnablesOnlyItsItems)
{
    installHotkeys(window.get());
    ASSERT_EQ(ContextOneNames().size(), 11);

    struct Switch {
        int ctx;
        bool contextOneEnabled;
    };
    // Context 0 comes twice to show that the items go off again after having been on. No item has
    // context 3, so it disables the eleven of context 1 just as 0 does.
    for (const Switch& s : {Switch{0, false}, Switch{1, true}, Switch{0, false}, Switch{3, false}}) {
        SCOPED_TRACE(s.ctx);
        // Made anew in each round, so the list compared below holds the one message of this switch
        // and none from the round before.
        TestSupport::MessageCapture capture({.category = "default", .type = QtDebugMsg});
        switchHotkeysContext(s.ctx);
        EXPECT_EQ(capture.texts(), QStringList(QStringLiteral("switchHotkeysContext( ctx = %1 )\n").arg(s.ctx)));
        EXPECT_EQ(currentHotkeysContext, s.ctx);
        int enabledOthers = 0;
        for (const HotkeyItem& item : hotkeyItems) {
            if (item.context == 1) {
                EXPECT_EQ(item.action->isEnabled(), s.contextOneEnabled) << item.name;
            } else {
                enabledOthers += item.action->isEnabled();
            }
        }
        // Of the 29 items 11 have context 1; the other 18 have context -1 and must stay enabled
        // whatever the switch.
        EXPECT_EQ(enabledOthers, 18);
    }
}

TEST_F(Hotkeys, SuspendingKeysNeedsAContextAndSparesTheExceptions)
{
    installHotkeys(window.get());

    // Before the first switch nothing is taken away.
    enableHotkeys(false, {});
    for (const HotkeyItem& item : hotkeyItems)
        EXPECT_EQ(item.action->shortcuts(), item.keys) << item.name;

    // The last entry differs from the item's name in case on purpose and must not protect it.
    const QStringList except = {"Help", "Zoom In", "Zoom Out", "brush size decrement"};
    switchHotkeysContext(1);
    enableHotkeys(false, except);
    for (const HotkeyItem& item : hotkeyItems) {
        const bool kept = except.contains(QLatin1String(item.name));
        EXPECT_EQ(item.action->shortcuts(), kept ? item.keys : QList<QKeySequence>()) << item.name;
    }
    // The exceptions compare case and all: the decrement lost its key.
    EXPECT_TRUE(Item("Brush Size Decrement").action->shortcuts().isEmpty());

    // The keys come back from the items, which keep their lists while the actions are empty. The
    // exceptions are not needed again.
    enableHotkeys(true, {});
    for (const HotkeyItem& item : hotkeyItems)
        EXPECT_EQ(item.action->shortcuts(), item.keys) << item.name;

    // In context 0 the manual-mode items are not touched.
    switchHotkeysContext(0);
    // The items of context 1 are already disabled by the switch, so suspending passes them by and
    // their actions keep their keys.
    enableHotkeys(false, {});
    for (const HotkeyItem& item : hotkeyItems)
        EXPECT_EQ(item.action->shortcuts(), item.context == 1 ? item.keys : QList<QKeySequence>()) << item.name;
}

// An item for an action target that has no slot: installing puts the keys
// on the target itself and makes no action; suspending and the tool tip go
// to the target too.
TEST_F(Hotkeys, AnActionTargetCarriesItsOwnKeys)
{
    QAction target(QStringLiteral("Refine (Alt+R)"), nullptr);
    target.setShortcut(QKeySequence(Qt::Key_F12));
    // An item with a target and keys but no receiver or slot. Its context is -1, so the suspension
    // in context 0 below applies to it.
    hotkeyItems.emplace_back("Refine", 3, &target, Keys({"Ctrl+E", "Ctrl+Shift+E"}), -1);
    installHotkeys(window.get());

    const HotkeyItem& item = hotkeyItems.back();
    EXPECT_EQ(item.action, nullptr);
    // Installing replaces the whole list, so the F12 set above is gone.
    EXPECT_EQ(target.shortcuts(), Keys({"Ctrl+E", "Ctrl+Shift+E"}));
    EXPECT_TRUE(window->actions().contains(&target));

    // Suspending does nothing before the first switch, so some context has to be chosen here.
    switchHotkeysContext(0);
    enableHotkeys(false, {});
    EXPECT_TRUE(target.shortcuts().isEmpty());
    enableHotkeys(true, {});
    EXPECT_EQ(target.shortcuts(), item.keys);

    retranslateHotkeys();
    // No tool tip was set on the action, so Qt derives it from the text "Refine (Alt+R)". The
    // bracketed key is then replaced by the first of the two keys.
    EXPECT_EQ(target.toolTip(), QStringLiteral("Refine (Ctrl+E)"));
    window->removeAction(&target);
}

struct ToolTipCase {
    const char* text;
    QList<QKeySequence> keys;
    const char* expected;
};

TEST(HotkeyToolTip, ReplacesAKeySuffixByTheFirstKey)
{
    // The limit by numbers: in "Brush (abcd)" the " (" is at 5 and the ")" at 11, a distance of
    // six, so the part counts as a key and is replaced. In "Brush (abcde)" the ")" is at 12, a
    // distance of seven with no plus inside, so the part is kept and the new key follows it.
    const ToolTipCase cases[] = {
        {"Undo (Ctrl+Z)", Keys({"Ctrl+Y"}), "Undo (Ctrl+Y)"},
        {"Open file (recent files)", Keys({"Ctrl+O"}), "Open file (recent files) (Ctrl+O)"},
        // No bracketed part: the key is appended.
        {"Undo", Keys({"Ctrl+Y", "Ctrl+Z"}), "Undo (Ctrl+Y)"},
        // No keys: the suffix goes and nothing comes.
        {"Undo (Ctrl+Z)", {}, "Undo"},
        {"Undo", {}, "Undo"},
        // A bracket at the very start is the text itself.
        {" (Ctrl+Z)", Keys({"Ctrl+Y"}), " (Ctrl+Z) (Ctrl+Y)"},
        // Short: under seven characters from " (" to ")".
        {"Hand (H)", Keys({"Space"}), "Hand (Space)"},
        {"Brush (abcd)", Keys({"B"}), "Brush (B)"},
        {"Brush (abcde)", Keys({"B"}), "Brush (abcde) (B)"},
        // A plus inside a long part marks a key; one outside it does not.
        {"Zoom (Ctrl+Shift+Z)", Keys({"Z"}), "Zoom (Z)"},
        {"Zoom+ (in the view)", Keys({"Z"}), "Zoom+ (in the view) (Z)"},
        // The last ")" before the last " (" is no suffix.
        {"Tool (a) (b", Keys({"T"}), "Tool (a) (b (T)"},
    };
    for (const ToolTipCase& c : cases)
        EXPECT_EQ(hotkeyToolTip(QLatin1String(c.text), c.keys), QLatin1String(c.expected)) << c.text;
}

TEST_F(Hotkeys, EmptySettingsKeepTheDefaults)
{
    // SetUp() has emptied the settings, so no item has a group to read; that must leave the keys
    // alone and not clear them.
    loadHotkeys();
    for (const HotkeyItem& item : hotkeyItems)
        EXPECT_EQ(item.keys, item.defaultKeys) << item.name;
}

TEST_F(Hotkeys, SavingWritesEveryItemBelowTheRoot)
{
    // Groups and entries no item of this version has (a later version's
    // items, an item's "label") stay as they were; an item's own key
    // entries are replaced.
    const QString root = QLatin1String(kRoot) + QStringLiteral("/Hotkeys/");
    Store().setValue(root + QStringLiteral("Context1/Gone/key0"), "X");
    Store().setValue(root + QStringLiteral("Context0/Old/key0"), "X");
    Store().setValue(root + QStringLiteral("Context1/Magic Brush/label"), "Magic");
    // A leftover from a time with more keys. Magic Brush now has one, key0, and if key3 survived
    // the save the next load would bring Q back.
    Store().setValue(root + QStringLiteral("Context1/Magic Brush/key3"), "Q");
    // "keys" = "no" marks an item whose keys were all removed. Undo has Ctrl+Z, so the save has to
    // delete the marker.
    Store().setValue(root + QStringLiteral("Context-1/Undo/keys"), "no");
    saveHotkeys();

    Store().beginGroup(QLatin1String(kRoot) + QStringLiteral("/Hotkeys"));
    EXPECT_EQ(Store().childGroups(), QStringList({"Context-1", "Context0", "Context1"}));
    Store().beginGroup(QStringLiteral("Context-1"));
    // One group for each of the 18 items of context -1, those without keys included, since they
    // store the marker.
    EXPECT_EQ(Store().childGroups().size(), 18);
    Store().endGroup();
    Store().beginGroup(QStringLiteral("Context1"));
    // The eleven items of context 1 and the planted "Gone".
    EXPECT_EQ(Store().childGroups().size(), 12);
    EXPECT_TRUE(Store().childGroups().contains("Gone"));
    Store().endGroup();
    Store().endGroup();
    EXPECT_EQ(stored("Context0/Old/key0"), QStringLiteral("X"));
    EXPECT_EQ(stored("Context1/Magic Brush/label"), QStringLiteral("Magic"));
    EXPECT_FALSE(Store().contains(root + QStringLiteral("Context1/Magic Brush/key3")));

    EXPECT_EQ(stored("Context-1/Open Project/keys"), QStringLiteral("no"));
    EXPECT_EQ(stored("Context-1/Undo/key0"), QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(stored("Context-1/Zoom In/key0"), QStringLiteral("+"));
    EXPECT_EQ(stored("Context-1/Zoom In/key1"), QStringLiteral("Ctrl++"));
    EXPECT_EQ(stored("Context-1/Zoom In/key3"), QStringLiteral("Ctrl+="));
    EXPECT_EQ(stored("Context-1/Clear out of select/key0"), QStringLiteral("Ctrl+Del"));
    EXPECT_EQ(stored("Context1/Magic Brush/key0"), QStringLiteral("W"));
    EXPECT_FALSE(Store().contains(QLatin1String(kRoot) + QStringLiteral("/Hotkeys/Context-1/Undo/keys")));
}

TEST_F(Hotkeys, SavedKeysLoadBackAndRemovedKeysStayRemoved)
{
    // The four changes cover a replaced list, a first key for an item without defaults, all keys
    // removed, and four keys cut down to one, whose old companions must not return.
    Item("Undo").keys = Keys({"Ctrl+U", "Alt+Backspace"});
    Item("Open Project").keys = Keys({"Ctrl+O"});
    Item("Hand Tool").keys.clear();
    Item("Zoom In").keys = Keys({"Ctrl+="});
    saveHotkeys();

    // A fresh table for a new window, then the user's keys.
    registerMainWindowHotkeys(window.get(), window->actionSet);
    // Shows that registration brought H back, so the empty list after loading can only come from
    // the stored marker.
    ASSERT_EQ(Item("Hand Tool").keys, Keys({"H"}));
    loadHotkeys();
    EXPECT_EQ(Item("Undo").keys, Keys({"Ctrl+U", "Alt+Backspace"}));
    EXPECT_EQ(Item("Open Project").keys, Keys({"Ctrl+O"}));
    EXPECT_TRUE(Item("Hand Tool").keys.isEmpty());
    EXPECT_EQ(Item("Zoom In").keys, Keys({"Ctrl+="}));
    EXPECT_EQ(Item("Redo").keys, Keys({"Ctrl+Y"}));
    EXPECT_EQ(Item("Help").keys, Keys({"F1"}));
    // The defaults are what registration gave.
    EXPECT_EQ(Item("Hand Tool").defaultKeys, Keys({"H"}));
}

TEST_F(Hotkeys, LoadingSkipsBadKeysAndUnknownGroups)
{
    const QString group = QLatin1String(kRoot) + QStringLiteral("/Hotkeys/");
    // The name does not parse to a key and is dropped, while key1 beside it still counts: Undo
    // ends with one key, without a gap in front.
    Store().setValue(group + "Context-1/Undo/key0", "Ctrl+Nonsense");
    Store().setValue(group + "Context-1/Undo/key1", "Ctrl+U");
    // The entry exists but holds no key. That is enough to override the default, so Redo ends up
    // empty and does not fall back to Ctrl+Y.
    Store().setValue(group + "Context-1/Redo/key0", "");
    Store().setValue(group + "Context-1/No Such Command/key0", "Ctrl+Q");
    // The right name in the wrong context is no item's group either.
    Store().setValue(group + "Context1/Hand Tool/keys", "no");
    loadHotkeys();

    EXPECT_EQ(Item("Undo").keys, Keys({"Ctrl+U"}));
    EXPECT_TRUE(Item("Redo").keys.isEmpty());
    EXPECT_EQ(Item("Hand Tool").keys, Keys({"H"}));
    int untouched = 0;
    for (const HotkeyItem& item : hotkeyItems)
        untouched += item.keys == item.defaultKeys;
    // Of the 29 items Undo and Redo have changed. The Hand Tool is among the 27, as its marker was
    // stored under a context that is not its own.
    EXPECT_EQ(untouched, 27);
}

// An entry a later version may write beside the keys ("label") is no key:
// the item reads its "key<i>" entries, in the order of i, and an item with
// none keeps its defaults.
TEST_F(Hotkeys, LoadingReadsTheKeyEntriesThemselves)
{
    const QString group = QLatin1String(kRoot) + QStringLiteral("/Hotkeys/");
    Store().setValue(group + "Context1/Magic Brush/label", "Magic");
    Store().setValue(group + "Context-1/Hand Tool/label", "Hand");
    Store().setValue(group + "Context-1/Hand Tool/key0", "J");
    Store().setValue(group + "Context-1/Undo/label", "Undo");
    Store().setValue(group + "Context-1/Undo/key2", "Ctrl+U");
    // The numbers are compared as numbers: sorted as text, key10 would come before key2 and Alt+U
    // would be first. They may also have gaps and need not start at 0.
    Store().setValue(group + "Context-1/Undo/key10", "Alt+U");
    // Begins with "key" but has no number after it, so it must not be read as a key.
    Store().setValue(group + "Context-1/Undo/keyboard", "Ctrl+K");
    Store().setValue(group + "Context-1/Redo/keys", "no");
    Store().setValue(group + "Context-1/Redo/label", "Redo");
    loadHotkeys();

    EXPECT_EQ(Item("Magic Brush").keys, Keys({"W"}));
    EXPECT_EQ(Item("Hand Tool").keys, Keys({"J"}));
    EXPECT_EQ(Item("Undo").keys, Keys({"Ctrl+U", "Alt+U"}));
    EXPECT_TRUE(Item("Redo").keys.isEmpty());
}

TEST_F(Hotkeys, FindingAnActionByName)
{
    // Before installing, only the items made from actions have one.
    EXPECT_EQ(findHotkeyAction("Apply Image"), window->actionSet->applyAction());
    // Undo is made from a button, and the action that clicks it does not exist until
    // installHotkeys().
    EXPECT_EQ(findHotkeyAction("Undo"), nullptr);

    QAction later(nullptr);
    // A second item of the same name with an action of its own, to pin down that the search
    // returns the first match in table order.
    hotkeyItems.emplace_back("Help", 1, nullptr, &later, -1);
    installHotkeys(window.get());
    EXPECT_EQ(findHotkeyAction("Help"), window->actionSet->helpAction());
    ASSERT_NE(findHotkeyAction("Clear select"), nullptr);
    EXPECT_EQ(findHotkeyAction("Clear select"), Item("Clear select").action);
    EXPECT_EQ(findHotkeyAction("No Such Command"), nullptr);
    EXPECT_EQ(findHotkeyAction("help"), nullptr);
    window->removeAction(&later);
}

TEST_F(Hotkeys, ASecondWindowGetsAFreshTableOfItsOwn)
{
    installHotkeys(window.get());
    switchHotkeysContext(1);
    // Clearing comes before the window goes, and also puts the context back to -1, so the next
    // window starts without the context 1 chosen here.
    clearHotkeys();
    window.reset();
    EXPECT_TRUE(hotkeyItems.empty());
    EXPECT_EQ(currentHotkeysContext, -1);

    window = std::make_unique<HotkeyWindow>();
    registerMainWindowHotkeys(window.get(), window->actionSet);
    // Registering again without clearing still leaves one table.
    registerMainWindowHotkeys(window.get(), window->actionSet);
    ASSERT_EQ(hotkeyItems.size(), 29u);
    loadHotkeys();
    installHotkeys(window.get());
    switchHotkeysContext(0);
    enableHotkeys(false, {});
    enableHotkeys(true, {});
    retranslateHotkeys();

    const QList<QAction*> windowActions = window->actions();
    for (const HotkeyItem& item : hotkeyItems) {
        SCOPED_TRACE(item.name);
        ASSERT_NE(item.action, nullptr);
        EXPECT_TRUE(windowActions.contains(item.action));
        EXPECT_TRUE(window->isAncestorOf(qobject_cast<QWidget*>(item.target)) || item.target == nullptr);
        // Climbs from the action through its parents until it meets the window. Reaching null
        // first would mean that something other than this window owns the action; the assertion
        // then stops the test before null is followed.
        for (QObject* owner = item.action->parent(); owner != window.get(); owner = owner->parent())
            ASSERT_NE(owner, nullptr);
    }
    window->calls.clear();
    Item("Undo").action->trigger();
    // Exactly one click shows that the action is wired to the new window's button, and once only
    // although the table was registered twice.
    EXPECT_EQ(window->calls.value("btnUndo"), 1);
}

TEST_F(Hotkeys, RetranslatingPutsTheFirstKeyIntoTheToolTips)
{
    installHotkeys(window.get());
    retranslateHotkeys();

    QToolButton* undo = window->button("btnUndo");
    EXPECT_EQ(undo->toolTip(), QStringLiteral("tip of btnUndo (Ctrl+Z)"));
    // The action takes its tip from the button it presses, key suffix included, and the status tip
    // likewise but without a key.
    EXPECT_EQ(Item("Undo").action->toolTip(), undo->toolTip());
    EXPECT_EQ(Item("Undo").action->statusTip(), QStringLiteral("status of btnUndo"));
    // No keys: the tip stays as it was.
    EXPECT_EQ(window->button("btnIlvexLoad")->toolTip(), QStringLiteral("tip of btnIlvexLoad"));
    // The slot actions are named after their item.
    EXPECT_EQ(Item("Zoom In").action->text(), QStringLiteral("Zoom In"));
    EXPECT_EQ(Item("Switch Eyedropper").action->text(), QStringLiteral("Switch Eyedropper"));

    // A changed key replaces the suffix instead of adding a second one.
    Item("Undo").keys = Keys({"Alt+Backspace", "Ctrl+Z"});
    // The item and its action are changed together, since changing the list in the table alone
    // does not reach an action that is already installed.
    Item("Undo").action->setShortcuts(Item("Undo").keys);
    retranslateHotkeys();
    EXPECT_EQ(undo->toolTip(), QStringLiteral("tip of btnUndo (Alt+Backspace)"));
    EXPECT_EQ(Item("Undo").action->toolTip(), undo->toolTip());
}

} // namespace

#include "test_hotkeys.moc"
