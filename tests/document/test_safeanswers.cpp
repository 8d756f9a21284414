// Every question of the program that replaces or gives up something, shown
// by the code that asks it in the program, answered by a person who presses
// Return (as after a file dialog's Return): the answer is the safe one (No,
// or Cancel where the box has it) and that button has the focus. The loss
// warning of the save dialog is the one question whose safe answer is Yes
// (change to a format that keeps everything). Offscreen.

#include "document/adjust/presets/PresetsDialog.h"
#include "document/fileformat/ui/FileDialogs.h"
#include "document/lut/editor/LutEditorDialogs.h"
#include "gui/IlvexMessageBox.h"
#include "gui/QuitQuestion.h"
#include "gui/WarningDlg.h"
#include "gui/gradient/GradientLibrary.h"
#include "kernel/DialogProvider.h"
#include "kernel/SaveTarget.h"

#include "support/ReturnOnQuestion.h"
#include "style/StyleTestApp.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Ilvex;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_safeanswers_test"));

const QString Title = QStringLiteral("Save");
const QString Replace = ReplaceQuestionText(QStringLiteral("/tmp/old.cube"));

struct Question {
    const char* what;
    std::function<int()> ask;
    int safe;             // the answer Return must give
    const char* safeText; // the text of the safe button, focused
};

TEST(SafeAnswers, ReturnOnEveryQuestionGivesTheSafeAnswer)
{
    GUI::installMessageBoxes();
    using B = QDialogButtonBox;
    const Question questions[] = {
        {"the program's message box (LUT editor, 3D LUT panel, application questions)",
         [] { return showMessage(QMessageBox::Question, Title, Replace, QMessageBox::Yes | QMessageBox::No, nullptr); },
         QMessageBox::No, "No"},
        {"the program's message box with Cancel",
         [] {
             return showMessage(QMessageBox::Question, Title, QStringLiteral("Keep the changes?"),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, nullptr);
         },
         QMessageBox::Cancel, "Cancel"},
        {"IlvexMessageBox::question", [] { return IlvexMessageBox::question(nullptr, Title, Replace); }, B::No, "No"},
        {"IlvexMessageBox::warning with Yes and No",
         [] { return IlvexMessageBox::warning(nullptr, Title, Replace, B::Yes | B::No); }, B::No, "No"},
        {"WarningDlg::askYesNo", [] { return WarningDlg::askYesNo(nullptr, Replace, Title); }, B::No, "No"},
        {"WarningDlg::askYesNoCancel", [] { return WarningDlg::askYesNoCancel(nullptr, Replace, Title); }, B::Cancel,
         "Cancel"},
        {"the window's save or apply question on closing",
         [] { return int(GUI::askSaveChanges(nullptr, QStringLiteral("coffee.png"))); }, QMessageBox::Cancel,
         "Cancel"},
        {"the gradient library (export replace, delete)",
         [] { return int(GUI::GradientLibrary::defaultDialogs().question(nullptr, Title, Replace)); },
         QMessageBox::No, "No"},
        {"the presets (export replace, overwrite a preset)",
         [] { return int(Document::PresetsDialog::defaultDialogs().question(nullptr, Title, Replace)); },
         QMessageBox::No, "No"},
        {"the LUT editor (save replace, overwrite preset, import override)",
         [] { return Document::DefaultLutEditorDialogs().question(nullptr, Title, Replace); }, QMessageBox::No,
         "No"},
        {"the save dialog's loss warning (Yes changes to a format that loses nothing)",
         [] {
             return Document::FileFormat::DefaultFileDialogs().lossWarning(nullptr, QStringLiteral("Lost data"),
                                                                           QStringLiteral("Change the format?"));
         },
         B::Yes, "Yes"},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.what);
        const auto seen = TestSupport::PressReturnOnNextQuestion();
        EXPECT_EQ(q.ask(), q.safe);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->focused, QString::fromLatin1(q.safeText)) << "the safe answer has the focus";
        EXPECT_EQ(seen->byDefault, QString::fromLatin1(q.safeText)) << "and is the default button";
    }
}

// The replace question of a save whose own dialog asks nothing (the filter's
// presets): Return in the file dialog, then Return on the question leaves
// the file as it was and asks for a name again.
TEST(SafeAnswers, ReturnTwiceOnAReplaceQuestionLeavesTheFile)
{
    GUI::installMessageBoxes();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("keep.xml"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old bytes");
    }
    // The box of AskSaveTarget itself, and the one of the LUT editor's saves.
    const std::function<QString()> saves[] = {
        [&] {
            SaveTargetAsk ask;
            int asked = 0;
            ask.askName = [&](const QString&) { return asked++ == 0 ? path : QString(); };
            return AskSaveTarget(nullptr, Title, path, ask).path;
        },
        [&] {
            Document::LutEditorDialogs& d = Document::GetLutEditorDialogs();
            const Document::LutEditorDialogs kept = d;
            int asked = 0;
            d.getSaveFileName = [&](QWidget*, const QString&, const QString&, const QString&) {
                return asked++ == 0 ? path : QString();
            };
            const QString chosen =
                Document::AskLutSavePath(nullptr, Title, path, QStringLiteral("xml"), QStringLiteral("XML")).path;
            d = kept;
            return chosen;
        },
    };
    for (const auto& save : saves) {
        const auto seen = TestSupport::PressReturnOnNextQuestion();
        EXPECT_TRUE(save().isEmpty()) << "nothing is to be written";
        EXPECT_TRUE(seen->shown);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old bytes"));
    }
}

} // namespace
