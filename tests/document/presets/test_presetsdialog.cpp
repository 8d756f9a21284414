// The preset import and export dialogs, offscreen, with the file dialogs and
// message boxes answered by the test: what each offers, the select-all box,
// the exported file, the export file name rules, the remembered folder, and
// files of another panel kind.

#include "PresetsTestSupport.h"
#include "support/SaveTargetCases.h"

#include "document/adjust/presets/PresetsDialog.h"
#include "document/adjust/presets/PresetsUI.h"
#include "kernel/IlvexApplication.h"

#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <utility>

using namespace Ilvex;
using namespace PresetsTest;
using Document::ExportPresetsDialog;
using Document::ImportPresetsDialog;
using Document::PresetsDialog;
using Document::PresetsDialogs;

namespace {

// Runs the real dialogs over a small collection, "Test", with one built-in and two user presets.
// The dialogs ask their questions through the callback table behind PresetsDialog::dialogs(), and
// SetUp() fills it with lambdas that return openAnswer or saveAnswer and note the start paths and
// error texts. A test therefore sets its answer first, then builds a dialog or clicks a button,
// and reads the outcome from the written file, the collection or the "Filters/LastPresetsPath"
// setting. Callback table, settings and preset folders are shared by the whole program, so each
// test starts by resetting them.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_presetsdialog_test"));

// A removed setting reads as an empty string, so a cancelled save can be checked against
// QString().
QString LastPath()
{
    return IlvexApplication::instance()->settingsGroup().value("Filters/LastPresetsPath").toString();
}

// Gives the row texts in list order, whatever their ticks, so a comparison checks the sorting as
// well as the choice.
QStringList Listed(const PresetsDialog& dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.form().lsPresets->count(); ++i)
        names << dialog.form().lsPresets->item(i)->text();
    return names;
}

struct PresetDialogs : ::testing::Test {
    QTemporaryDir dir;
    QStringList criticals;
    // An empty answer, here and in saveAnswer, plays the user cancelling the file dialog.
    QString openAnswer;
    QString saveAnswer;
    // Open and save dialogs both append here, so a test that counts entries must know which
    // dialogs ran before.
    QStringList startPaths;
    // Copied while the fixture is constructed, before SetUp() overwrites the table, so TearDown()
    // has the real callbacks to put back.
    PresetsDialogs saved = PresetsDialog::dialogs();
    std::unique_ptr<TestPresets> presets;

    void SetUp() override
    {
        ClearPresetFolders();
        IlvexApplication::instance()->settingsGroup().remove("Filters/LastPresetsPath");
        // This must be a reference: the dialogs read the shared table, and changes to a copy would
        // not reach them.
        PresetsDialogs& d = PresetsDialog::dialogs();
        d.critical = [this](QWidget*, const QString&, const QString& text) { criticals << text; };
        d.getOpenFileName = [this](QWidget*, const QString&, const QString& start, const QString& filter) {
            startPaths << start;
            EXPECT_EQ(filter, "presets (*.presets)");
            return openAnswer;
        };
        d.getSaveFileName = [this](QWidget*, const QString&, const QString& start, const QString&) {
            startPaths << start;
            return saveAnswer;
        };
        // The built-in file has to exist before Load(true) reads it; its preset then appears in
        // the collection as ".Builtin".
        WriteFile(BuiltInFile("Test"), "Test", {{"Builtin", 1}});
        presets = std::make_unique<TestPresets>("Test");
        presets->Load(true);
        // B goes in before A, so the order A, B expected later comes from sorting and not from
        // insertion.
        presets->Add("B", Make(2));
        presets->Add("A", Make(3));
    }
    void TearDown() override
    {
        presets.reset();
        // The lambdas hold this fixture's address, so they have to leave the shared table before
        // the fixture is destroyed.
        PresetsDialog::dialogs() = saved;
        ClearPresetFolders();
    }
};

TEST_F(PresetDialogs, ExportWritesTheTickedUserPresets)
{
    ExportPresetsDialog dialog(presets.get(), false, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "User presets");
    EXPECT_EQ(dialog.form().btnOk->text(), "Export");
    // isVisibleTo() tells whether the widget would show once the dialog does, so it can be asked
    // before show().
    EXPECT_FALSE(dialog.form().chkDeleteAll->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.form().grpAction->isVisibleTo(&dialog));
    dialog.show();
    // Built-in presets are never offered; every offered one is ticked.
    EXPECT_EQ(Listed(dialog), (QStringList{"A", "B"}));
    EXPECT_EQ(dialog.form().ckGlobal->checkState(), Qt::Checked);
    EXPECT_TRUE(dialog.form().btnOk->isEnabled());

    // The trailing dots are dropped and the extension is added, so "my.." is written as
    // "my.presets".
    saveAnswer = dir.filePath("my..");
    dialog.form().btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The first start is the user presets folder and the default name.
    ASSERT_EQ(startPaths.size(), 1);
    EXPECT_EQ(startPaths[0], QFileInfo(UserFile("Test")).absolutePath() + "/Test_exported");
    const QString written = dir.filePath("my.presets");
    EXPECT_EQ(LastPath(), written);
    const auto keys = FileKeys(written);
    // Entries are numbered from 1 in sorted order: A, added second with value 3, becomes entry 1,
    // and B with value 2 becomes entry 2.
    EXPECT_EQ(keys.at("TestPreset/presets/size"), "2");
    EXPECT_EQ(keys.at("TestPreset/presets/1/Name"), "A");
    EXPECT_EQ(keys.at("TestPreset/presets/1/Value"), "3");
    EXPECT_EQ(keys.at("TestPreset/presets/2/Name"), "B");
    EXPECT_EQ(keys.at("TestPreset/presets/2/Value"), "2");
    // The value stands directly under the entry, with no PresetData level in between.
    EXPECT_FALSE(keys.count("TestPreset/presets/1/PresetData/Value"));
}

TEST_F(PresetDialogs, SaveFileNameRules)
{
    struct Case {
        QString answer;
        QString path; // empty: nothing stored
    };
    const QString d = dir.path();
    // A backslash becomes a slash, outer blanks and trailing dots go, and ".presets" is added
    // unless the name has it in either case. "  spaced.presets.  " is trimmed to "spaced.presets."
    // and then to "spaced.presets", which needs no second extension.
    const Case cases[] = {
        {d + "/my..", d + "/my.presets"},
        {d + "/MY.PRESETS", d + "/MY.PRESETS"},
        {"  " + d + "/spaced.presets.  ", d + "/spaced.presets"},
        {d + "\\back", d + "/back.presets"},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Without this the cancelled case would still read the path stored by the case before it.
        IlvexApplication::instance()->settingsGroup().remove("Filters/LastPresetsPath");
        saveAnswer = c.answer;
        EXPECT_EQ(PresetsDialog::AskSaveFile(nullptr, "Name", "f", ".presets"), c.path);
        EXPECT_EQ(LastPath(), c.path);
    }
    // The next dialog starts in the folder last used.
    IlvexApplication::instance()->settingsGroup().setValue("Filters/LastPresetsPath", d + "/x/old.presets");
    // The loop has left one start path per case here, and the check below expects exactly one.
    startPaths.clear();
    saveAnswer.clear();
    PresetsDialog::AskSaveFile(nullptr, "Name", "f", ".presets");
    // The stored path lends its folder only: "old.presets" gives way to the suggested "Name".
    EXPECT_EQ(startPaths, QStringList{d + "/x/Name"});
}

// The export writes the name with ".presets": a name typed without it where
// that file exists is asked about as that file (No: the dialog again on it,
// nothing written; Yes: replaced), and a file the safe save refuses is one
// box naming it and the reason, asked nothing.
TEST_F(PresetDialogs, TheExportsQuestionAndRefusalBoxAreAboutTheFileWritten)
{
    const TestSupport::SaveTargetCases cases{QStringLiteral(".presets")};
    QStringList questions;
    bool yes = false;
    PresetsDialog::dialogs().question = [&](QWidget*, const QString&, const QString& text) {
        questions << text;
        return yes ? QMessageBox::Yes : QMessageBox::No;
    };
    QString typed;
    PresetsDialog::dialogs().getSaveFileName = [&](QWidget*, const QString&, const QString& start, const QString&) {
        startPaths << start;
        // The typed name is handed out once. If the dialog comes back after No it gets an empty
        // answer, which cancels, so the click returns instead of asking for ever.
        return std::exchange(typed, QString());
    };
    const TestSupport::SaveUnderTest run = TestSupport::RecordedSave(
        questions, criticals, startPaths,
        [&](const QString& name, bool answer) {
            // Name and answer must be in place before the click, which runs the file dialog and
            // the question before it returns.
            typed = name;
            yes = answer;
            ExportPresetsDialog dialog(presets.get(), false, nullptr);
            dialog.show();
            dialog.form().btnOk->click();
        },
        [](const TestSupport::RefusedSaveCase& c) {
            return QStringLiteral("Error during saving of file\n%1: %2").arg(c.path, c.reason);
        });
    TestSupport::CheckSaveTargets(cases, run);
    // What Yes wrote is the export.
    EXPECT_EQ(FileKeys(cases.old).at("TestPreset/presets/size"), "2");
}

TEST_F(PresetDialogs, SelectAllFollowsTheTicks)
{
    ExportPresetsDialog dialog(presets.get(), false, nullptr);
    dialog.show();
    QListWidget* list = dialog.form().lsPresets;
    QCheckBox* all = dialog.form().ckGlobal;
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(dialog.form().btnOk->isEnabled());
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    // With no preset ticked there is nothing to export, so the button goes off together with the
    // box.
    EXPECT_FALSE(dialog.form().btnOk->isEnabled());
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    // A click on the partial box ticks everything.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(5, all->height() / 2));
    EXPECT_EQ(all->checkState(), Qt::Checked);
    // Showing the partial state makes a QCheckBox tristate. If it stayed so, a click on an empty
    // box would lead to partial instead of ticking everything.
    EXPECT_FALSE(all->isTristate());
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    // The point lies near the left edge because a check box ignores clicks outside its indicator
    // and text, which the middle of a wide box can miss.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(5, all->height() / 2));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(dialog.form().btnOk->isEnabled());
}

TEST_F(PresetDialogs, ImportMergesTheTickedPresets)
{
    const QString file = dir.filePath("in.presets");
    // A clashes with the stored A of value 3, C is new, and the leading dot keeps ".Hidden" out of
    // the offered list.
    WriteFile(file, "Test", {{"A", 7, false}, {"C", 8}, {".Hidden", 9}});
    openAnswer = file;
    ImportPresetsDialog dialog(presets.get(), true, nullptr);
    EXPECT_EQ(dialog.form().btnOk->text(), "Import");
    dialog.show();
    EXPECT_EQ(dialog.filePath(), file);
    EXPECT_EQ(LastPath(), file);
    EXPECT_EQ(Listed(dialog), (QStringList{"A", "C"}));
    EXPECT_TRUE(criticals.isEmpty());
    // "Delete all before import" switches the rename/replace choice off.
    dialog.form().chkDeleteAll->setChecked(true);
    EXPECT_FALSE(dialog.form().grpAction->isEnabled());
    dialog.form().chkDeleteAll->setChecked(false);
    EXPECT_TRUE(dialog.form().grpAction->isEnabled());
    EXPECT_TRUE(dialog.form().btnRename->isChecked());
    // Row 1 is C, so only A is left to import.
    dialog.form().lsPresets->item(1)->setCheckState(Qt::Unchecked);
    dialog.form().btnOk->click();
    // With rename chosen the stored A stays and the imported one becomes "A1" with value 7; C,
    // unticked, does not arrive.
    EXPECT_EQ(Names(*presets), (std::vector<QString>{".Builtin", "A", "A1", "B"}));
    EXPECT_EQ(ValueOf(*presets, "A1"), 7);
}

TEST_F(PresetDialogs, FileOfAnotherKindAndCancelledChoice)
{
    const QString curves = dir.filePath("curves.presets");
    // The file is well formed but written for "Curves", while the collection is "Test".
    WriteFile(curves, "Curves", {{"Soft", 1}});
    struct Case {
        QString answer;
        QStringList criticals;
    };
    const Case cases[] = {
        {curves, {"The presets file is designed for another effect"}},
        {dir.filePath("missing.presets"), {"The presets file is designed for another effect"}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        criticals.clear();
        openAnswer = c.answer;
        ImportPresetsDialog dialog(presets.get(), true, nullptr);
        dialog.show();
        // A missing file gives the same message as one of another kind; a cancelled choice gives
        // none.
        EXPECT_EQ(criticals, c.criticals);
        EXPECT_EQ(dialog.form().lsPresets->count(), 0);
        // The empty list closes the dialog on a zero-time timer.
        EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Still .Builtin, A and B: none of the three attempts changed the collection.
    EXPECT_EQ(presets->GetPresets().size(), 3u);
}

TEST_F(PresetDialogs, BarRunsTheImportDialogModally)
{
    const QString file = dir.filePath("in.presets");
    WriteFile(file, "Test", {{"New", 5}});
    openAnswer = file;
    Document::PresetsUI bar;
    QObject panel;
    // The panel is a bare QObject, and deleteLater() is a slot every QObject has. The panel lives
    // on the stack, so this test must not pick or save a preset through the bar.
    bar.Connect(presets.get(), &panel, SLOT(deleteLater()), SLOT(deleteLater()), nullptr);
    bool clicked = false;
    // The click on bnImport blocks until the dialog closes, so the answer is queued first and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<PresetsDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda; clicked then stays false and the check after
        // the click reports it.
        ASSERT_TRUE(dialog);
        clicked = true;
        dialog->form().btnOk->click();
    });
    bar.form().bnImport->click();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(ValueOf(*presets, "New"), 5);
    // findData() gives -1 for a missing item, and index 0 belongs to "Default", so a real preset
    // lies above 0.
    EXPECT_GT(bar.form().cbPresets->findData("New"), 0);
}

} // namespace
