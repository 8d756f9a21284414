// The hot-key editor over the main window's own table: a key typed into a
// cell is taken from every other cell that could be live at the same time,
// Escape leaves a cell, Tab commits, a modifier alone empties it; "OK" makes
// the keys live and saves them, "Default" brings the default keys back into
// the tables only, "Cancel" leaves the items; the box states and the
// geometry are kept whatever the answer.

#include "filter/ui/Hotkeys.h"
#include "filter/ui/HotkeysUI.h"
#include "filter/ui/PluginUI.h"

#include "HotkeyLookup.h"
#include "WindowHarness.h"

#include "gui/RollupBox.h"
#include "kernel/IlvexApplication.h"

#include "support/MessageCapture.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Ilvex;

inline void PrintTo(const QKeySequence& k, std::ostream* os)
{
    *os << '"' << k.toString(QKeySequence::PortableText).toStdString() << '"';
}

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-hotkeyeditor-test",
    .logRules = "qt*=warning;default=warning",
    .untranslated = true,
});

struct AppName {
    static constexpr const char* value = "HotkeyEditorTest";
};
using EditorApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<EditorApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<EditorApp>("filter_hotkeyeditor_test")));

QList<QKeySequence> keys(std::initializer_list<const char*> texts)
{
    QList<QKeySequence> list;
    for (const char* t : texts)
        list.append(QKeySequence::fromString(QLatin1String(t), QKeySequence::PortableText));
    return list;
}

using FilterTest::hotkeyItem;

SettingsGroupRO hotkeysGroup()
{
    return IlvexApplication::instance()->settingsGroup(QStringLiteral("Hotkeys"));
}

// The editor over a fresh window's table (its keys from the defaults: the
// stored keys are removed first).
struct Editor {
    Editor()
    {
        IlvexApplication::instance()->settingsGroup(QString()).remove(QStringLiteral("Hotkeys"));
        window = std::make_unique<WindowHarness::Window>(WindowHarness::rgbaPicture(ISize(32, 24)));
        dialog = std::make_unique<HotkeysUI>(window->ui.get());
        dialog->show();
    }

    // The table and row of a command.
    std::pair<QTableWidget*, int> rowOf(const char* name) const
    {
        for (const auto& [g, t] : dialog->allTables())
            for (int r = 0; r < t->rowCount(); ++r)
                if (t->item(r, 1)->data(Qt::UserRole).toString() == QLatin1String(name))
                    return {t, r};
        ADD_FAILURE() << "no row " << name;
        return {nullptr, -1};
    }
    // The four key cells of a command.
    QList<QKeySequence> cells(const char* name) const
    {
        const auto [t, r] = rowOf(name);
        QList<QKeySequence> out;
        for (int c = 2; c < 6; ++c)
            out.append(t->item(r, c)->data(Qt::EditRole).value<QKeySequence>());
        return out;
    }
    // Opens the editor of key cell i (0 to 3), lets `press` type into it,
    // then ends the edit with `end` (Tab commits, Escape discards).
    void type(const char* name, int i, const std::function<void(QWidget*)>& press, Qt::Key end = Qt::Key_Tab)
    {
        const auto [t, r] = rowOf(name);
        const QModelIndex index = t->model()->index(r, 2 + i);
        t->setCurrentIndex(index);
        t->edit(index);
        auto* editor = qobject_cast<KeySequenceEditor*>(t->indexWidget(index));
        ASSERT_NE(editor, nullptr) << name;
        press(editor);
        QTest::keyClick(editor, end);
        QCoreApplication::processEvents();
    }
    void typeKey(const char* name, int i, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        type(name, i, [&](QWidget* e) { QTest::keyClick(e, key, m); });
    }

    std::unique_ptr<WindowHarness::Window> window;
    std::unique_ptr<HotkeysUI> dialog;
};

TEST(HotkeyEditor, TablesOfTheRegisteredGroups)
{
    Editor e;
    std::vector<int> groups;
    for (const auto& [g, t] : e.dialog->allTables())
        groups.push_back(g);
    EXPECT_EQ(groups, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_TRUE(e.dialog->form().boxAutoMode->isHidden());
    EXPECT_EQ(e.dialog->windowTitle(), QStringLiteral("Hot Keys"));
    int rows = 0;
    for (const auto& [g, t] : e.dialog->allTables()) {
        rows += t->rowCount();
        EXPECT_EQ(t->columnCount(), 6);
        EXPECT_EQ(t->editTriggers(), QAbstractItemView::DoubleClicked);
        EXPECT_EQ(t->horizontalHeaderItem(2)->text(), QStringLiteral("1"));
        for (int r = 0; r < t->rowCount(); ++r)
            EXPECT_EQ(t->item(r, 2)->data(Qt::UserRole).toInt(), g);
    }
    EXPECT_EQ(rows, int(hotkeyItems.size()));
    EXPECT_EQ(e.cells("Zoom In"), keys({"+", "Ctrl++", "=", "Ctrl+="}));
    {
        const auto [t, r] = e.rowOf("Undo");
        EXPECT_EQ(t->item(r, 2)->data(Qt::DisplayRole).toString(), QStringLiteral("Ctrl+Z")) << "shown as text";
        EXPECT_EQ(t->item(r, 2)->textAlignment(), int(Qt::AlignCenter));
    }
    // The command text of a tool button is its tool tip without the key.
    const auto [t, r] = e.rowOf("Hand Tool");
    EXPECT_EQ(t->item(r, 1)->text(), hotkeyToolTip(e.window->form().btnHandTool->toolTip(), {}));
    EXPECT_FALSE(t->item(r, 1)->text().contains(QLatin1String("(H)")));
    // A button without a tip of its own (the hidden object selection) shows
    // the command's name.
    const auto [t5, r5] = e.rowOf("Object Selection");
    EXPECT_EQ(t5->item(r5, 1)->text(), QStringLiteral("Object Selection"));
}

struct ConflictCase {
    const char* what;
    const char* command;
    int cell;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Commands and their cells afterwards.
    std::vector<std::pair<const char*, QList<QKeySequence>>> after;
};

TEST(HotkeyEditor, Conflicts)
{
    const QList<QKeySequence> none = keys({"", "", "", ""});
    const std::vector<ConflictCase> cases = {
        {"Ctrl+Z on Redo empties Undo", "Redo", 1, Qt::Key_Z, Qt::ControlModifier,
         {{"Redo", keys({"Ctrl+Y", "Ctrl+Z", "", ""})}, {"Undo", none}}},
        {"A for the Hand Tool empties Object Selection", "Hand Tool", 0, Qt::Key_A, Qt::NoModifier,
         {{"Hand Tool", keys({"A", "", "", ""})}, {"Object Selection", none}}},
        {"H for Object Selection empties the Hand Tool", "Object Selection", 1, Qt::Key_H, Qt::NoModifier,
         {{"Object Selection", keys({"A", "H", "", ""})}, {"Hand Tool", none}}},
        {"two commands of group 5 share no key", "Quick Selection", 0, Qt::Key_W, Qt::NoModifier,
         {{"Quick Selection", keys({"W", "", "", ""})}, {"Magic Brush", none}}},
        {"a group-3 key leaves the mode groups too", "Deselect", 1, Qt::Key_E, Qt::NoModifier,
         {{"Deselect", keys({"Ctrl+D", "E", "", ""})}, {"Erase Brush", none}}},
        {"the own cell keeps its key", "Undo", 0, Qt::Key_Z, Qt::ControlModifier,
         {{"Undo", keys({"Ctrl+Z", "", "", ""})}}},
        {"a mode key takes a command key of group 3", "Erase Brush", 1, Qt::Key_Delete, Qt::NoModifier,
         {{"Erase Brush", keys({"E", "Del", "", ""})}, {"Clear select", none}}},
    };
    for (const ConflictCase& c : cases) {
        Editor e;
        e.typeKey(c.command, c.cell, c.key, c.modifiers);
        for (const auto& [name, cells] : c.after)
            EXPECT_EQ(e.cells(name), cells) << c.what << ": " << name;
    }
}

TEST(HotkeyEditor, EscapeTabAndModifiersAlone)
{
    Editor e;
    // Escape: the cell keeps its key, nothing else changes.
    e.type("Undo", 0, [](QWidget* ed) { QTest::keyClick(ed, Qt::Key_Q); }, Qt::Key_Escape);
    EXPECT_EQ(e.cells("Undo"), keys({"Ctrl+Z", "", "", ""}));
    EXPECT_EQ(e.cells("Quick Selection"), keys({"Q", "", "", ""}));
    // Escape, Return and Enter alone are not keys.
    e.type("Undo", 1, [](QWidget* ed) {
        QTest::keyClick(ed, Qt::Key_Return);
        QTest::keyClick(ed, Qt::Key_Enter);
        QTest::keyClick(ed, Qt::Key_CapsLock);
    });
    EXPECT_EQ(e.cells("Undo"), keys({"Ctrl+Z", "", "", ""}));
    // Shift pressed and released alone: an empty sequence empties the cell.
    e.type("Undo", 0, [](QWidget* ed) {
        QTest::keyPress(ed, Qt::Key_Shift, Qt::ShiftModifier);
        auto* editor = static_cast<KeySequenceEditor*>(ed);
        EXPECT_EQ(editor->keySequence, QKeySequence(int(Qt::SHIFT)));
        QTest::keyRelease(ed, Qt::Key_Shift, Qt::NoModifier);
        EXPECT_TRUE(editor->keySequence.isEmpty());
    });
    for (const QKeySequence& k : e.cells("Undo"))
        EXPECT_TRUE(k.isEmpty()) << k.count() << " " << k[0];
    // A modifier released after a key keeps the key.
    e.type("Undo", 0, [](QWidget* ed) {
        QTest::keyPress(ed, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyPress(ed, Qt::Key_U, Qt::ControlModifier);
        QTest::keyRelease(ed, Qt::Key_U, Qt::ControlModifier);
        QTest::keyRelease(ed, Qt::Key_Control, Qt::NoModifier);
    });
    EXPECT_EQ(e.cells("Undo"), keys({"Ctrl+U", "", "", ""}));
}

TEST(HotkeyEditor, OkMakesKeysLiveAndSavesThem)
{
    Editor e;
    e.typeKey("Redo", 1, Qt::Key_Z, Qt::ControlModifier);
    e.typeKey("Open Project", 0, Qt::Key_O, Qt::ControlModifier);
    e.dialog->form().btnOk->click();
    EXPECT_EQ(e.dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(hotkeyItem("Undo").keys.isEmpty());
    EXPECT_EQ(hotkeyItem("Redo").keys, keys({"Ctrl+Y", "Ctrl+Z"}));
    ASSERT_NE(hotkeyItem("Redo").action, nullptr);
    EXPECT_EQ(hotkeyItem("Redo").action->shortcuts(), keys({"Ctrl+Y", "Ctrl+Z"}));
    EXPECT_EQ(hotkeyItem("Open Project").action->shortcuts(), keys({"Ctrl+O"}));
    EXPECT_TRUE(e.window->form().btnIlvexLoad->toolTip().endsWith(QLatin1String(" (Ctrl+O)")))
        << e.window->form().btnIlvexLoad->toolTip().toStdString();
    const SettingsGroupRO saved = hotkeysGroup();
    EXPECT_EQ(SettingsGroupRO(saved, QStringLiteral("Context-1/Undo")).value(QStringLiteral("keys")).toString(),
              QStringLiteral("no"));
    EXPECT_EQ(SettingsGroupRO(saved, QStringLiteral("Context-1/Redo")).value(QStringLiteral("key1")).toString(),
              QStringLiteral("Ctrl+Z"));
    // A press of the new key on the window reaches Redo's button, not Undo.
    const QList<QKeySequence> live = hotkeyItem("Redo").action->shortcuts();
    EXPECT_TRUE(live.contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
}

// The settings file became a FIFO while the window ran: the editor's OK
// neither holds the window in Qt's open() (a watchdog opens the other end
// after ten seconds, which would free it) nor replaces the FIFO; one line
// says the settings were not saved. Once the file is a file again, the
// next save writes what waited.
TEST(HotkeyEditor, OkOverAFileThatBecameAFifoNeitherHoldsNorReplacesIt)
{
    IlvexApplication* app = IlvexApplication::instance();
    app->settingsStore()->sync();
    const QString path = app->settingsPath();
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    std::atomic<bool> done{false};
    std::atomic<bool> held{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 1000 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) {
            held = true;
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        }
    });
    TestSupport::MessageCapture capture({.category = "lib.kernel", .type = QtCriticalMsg});
    {
        Editor e;
        e.typeKey("Redo", 1, Qt::Key_Z, Qt::ControlModifier);
        e.dialog->form().btnOk->click();
        // Qt's own write comes when the event loop comes back.
        QCoreApplication::processEvents();
        app->settingsStore()->sync();
    }
    done = true;
    watchdog.join();
    EXPECT_FALSE(held);
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    const QStringList said = TestSupport::MessageCapture::texts();
    EXPECT_EQ(said, QStringList{QStringLiteral("settings file %1 not saved: not a regular file; it is left as it is")
                                    .arg(path)});

    ASSERT_TRUE(QFile::remove(path));
    app->settingsStore()->sync();
    QSettings written(path, QSettings::NativeFormat);
    EXPECT_EQ(written.value(app->settingsRoot.isEmpty() ? QStringLiteral("Hotkeys/Context-1/Redo/key1")
                                                        : app->settingsRoot + QStringLiteral("/Hotkeys/Context-1/Redo/key1"))
                  .toString(),
              QStringLiteral("Ctrl+Z"));
}

TEST(HotkeyEditor, DefaultThenCancelOrOk)
{
    {
        Editor e;
        e.typeKey("Zoom In", 0, Qt::Key_F5);
        e.typeKey("Open Project", 0, Qt::Key_O, Qt::ControlModifier);
        // A key without defaults that a restored default takes back.
        e.typeKey("Save Project", 0, Qt::Key_Equal);
        EXPECT_EQ(e.cells("Zoom In"), keys({"F5", "Ctrl++", "", "Ctrl+="}));
        e.dialog->form().btnReset->click();
        EXPECT_EQ(e.cells("Zoom In"), keys({"+", "Ctrl++", "=", "Ctrl+="}));
        EXPECT_EQ(e.cells("Open Project"), keys({"Ctrl+O", "", "", ""})) << "no defaults: the user's key stays";
        EXPECT_EQ(e.cells("Save Project"), keys({"", "", "", ""})) << "the restored default took it";
        // Nothing reached the items; Cancel keeps them so.
        e.dialog->form().btnCancel->click();
        EXPECT_EQ(e.dialog->result(), QDialog::Rejected);
        EXPECT_EQ(hotkeyItem("Zoom In").keys, keys({"+", "Ctrl++", "=", "Ctrl+="}));
        EXPECT_TRUE(hotkeyItem("Open Project").keys.isEmpty());
        e.dialog->form().boxManualMode->expanderButton()->click();
        e.dialog.reset();
        // Geometry and box states are saved on Cancel too.
        const SettingsGroupRO saved = hotkeysGroup();
        EXPECT_FALSE(saved.value(QStringLiteral("Ui-geometry")).toByteArray().isEmpty());
        EXPECT_TRUE(saved.value(QStringLiteral("boxManuExpanded")).toBool());
        EXPECT_FALSE(saved.contains(QStringLiteral("Context-1/Open Project/key0")));
    }
    {
        // The states come back on the next first show.
        IlvexApplication::instance()->settingsGroup(QStringLiteral("Hotkeys")).setValue(
            QStringLiteral("boxManuExpanded"), true);
        WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(32, 24)));
        HotkeysUI dialog(w.ui.get());
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.form().boxManualMode->isExpanded());
        EXPECT_TRUE(dialog.form().boxCommonTopPanel->isExpanded()) << "expanded by default";
        EXPECT_FALSE(dialog.form().boxCommonOther->isExpanded());
        // An expanded box fits its rows.
        const QTableWidget* t = dialog.table(5);
        int rows = 0;
        for (int r = 0; r < t->rowCount(); ++r)
            rows += t->visualItemRect(t->item(r, 1)).height() + 1;
        EXPECT_EQ(t->height(), t->horizontalHeader()->contentsRect().height() + 2 + rows);
    }
}

TEST(HotkeyEditor, ClosedWithAnEditorOpen)
{
    Editor e;
    const auto [t, r] = e.rowOf("Undo");
    const QModelIndex index = t->model()->index(r, 2);
    t->edit(index);
    QWidget* editor = t->indexWidget(index);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_F9);
    // The editor commits while the dialog goes; nothing reaches the items.
    e.dialog.reset();
    EXPECT_EQ(hotkeyItem("Undo").keys, keys({"Ctrl+Z"}));
}

TEST(HotkeyEditor, MoreThanFourKeysShowTheFirstFour)
{
    Editor e;
    e.dialog.reset();
    hotkeyItem("Undo").keys = keys({"Ctrl+Z", "F1", "F2", "F3", "F4"});
    HotkeysUI dialog(e.window->ui.get());
    const auto [t, r] = std::pair{dialog.table(1), 3};
    ASSERT_EQ(t->item(r, 1)->data(Qt::UserRole).toString(), QStringLiteral("Undo"));
    dialog.form().btnOk->click();
    EXPECT_EQ(hotkeyItem("Undo").keys, keys({"Ctrl+Z", "F1", "F2", "F3"}));
}

} // namespace
