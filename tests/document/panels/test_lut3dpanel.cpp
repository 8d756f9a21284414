// The 3D LUT panel through a workspace: the list (product block, separator,
// user LUTs), picking and the method, import (over itself, over another
// file with and without Yes, a failed copy, a replaced shown LUT), export,
// delete, and the editor for the shown LUT and a new one run in its
// floating window, with every dialog answered by the test. The panel's
// transaction commits one history state or rolls back.

#include "LutPanelHost.h"

#include "../lut/LutDialogAnswers.h"
#include "support/SaveTargetCases.h"

#include "document/adjust/kinds/LUT3D.h"
#include "document/adjust/panels/Lut3DPanel.h"
#include "document/lut/LutLibrary.h"
#include "document/lut/editor/LutEditorBase.h"
#include "gui/docking/FloatingLUT.h"

#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "style/StyleTestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace PanelTest;
using LutTest::DialogAnswers;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_lut3dpanel_test"));

// An editor that does what the test's exec says.
class FakeEditor : public LutEditorBase {
public:
    FakeEditor(bool isNew, QWidget* parent) : LutEditorBase(parent), isNew_(isNew)
    {
        setWindowTitle(QStringLiteral("LUT Editor"));
    }
    void Open(Lut3DParams& params, const DataStorage::PixelPlane& image) override
    {
        params_ = &params;
        imageSize = image.size();
        initial_ = params.lut;
    }
    void FinishOpen() override {}
    bool IsReady() const override { return true; }
    bool IsClosed() const override { return false; }
    bool IsNew() const override { return isNew_; }
    LutPtr EditedLut() const override { return params_ ? params_->lut : nullptr; }
    LutPtr InstalledLut() const override { return EditedLut(); }
    LutPtr InitialLut() const override { return initial_; }
    Lut3DParams* Params() const override { return params_; }
    bool FlushPendingUpdate() override { return true; }
    void Installed() { emit DefferedUpdate(); }

    ISize imageSize;

private:
    bool isNew_;
    Lut3DParams* params_ = nullptr;
    LutPtr initial_;
};

struct EditorRun {
    bool isNew = false;
    bool inFloatingWindow = false;
    QString windowTitle;
    ISize imageSize;
    bool documentUntouchedMeanwhile = false;
};

} // namespace

// First: the library holds exactly what this test adds.
TEST(Lut3DPanel, ListShowsProductsThenASeparatorThenUserLuts)
{
    AddProductLut(QStringLiteral(".Film.cube"));
    AddProductLut(QStringLiteral(".Warm.3dl"));
    AddUserLut(QStringLiteral("Cool.cube"));
    {
        LutHost h(QStringLiteral("Cool.cube"));
        ASSERT_TRUE(h.panel);
        h.Start();
        EXPECT_EQ(h.Texts(), QStringList({"Film.cube", "Warm.3dl", "--", "Cool.cube"}));
        EXPECT_EQ(h.List()->itemData(0).toString(), QStringLiteral(".Film.cube"));
        EXPECT_EQ(h.List()->itemData(1).toString(), QStringLiteral(".Warm.3dl"));
        EXPECT_EQ(h.List()->itemData(3).toString(), QStringLiteral("Cool.cube"));
        EXPECT_EQ(h.List()->currentIndex(), 3);
        EXPECT_TRUE(h.panel->params().lut && h.panel->params().lut->HasData());
        EXPECT_TRUE(h.panel->form().bnDelete->isEnabled());
        EXPECT_TRUE(h.panel->form().btnEditLUT->isEnabled());

        // The only user LUT, right under the separator: both go.
        h.panel->OnBnDelete_clicked();
        EXPECT_EQ(h.Texts(), QStringList({"Film.cube", "Warm.3dl"}));
        EXPECT_EQ(h.List()->currentIndex(), -1);
        EXPECT_FALSE(QFileInfo::exists(UserFolder() + QStringLiteral("/Cool.cube")));
        EXPECT_FALSE(GetLutLibrary()->Contains(QStringLiteral("Cool.cube")));
        EXPECT_TRUE(h.panel->params().name.isEmpty());
        EXPECT_FALSE(h.panel->form().bnDelete->isEnabled());
        EXPECT_FALSE(h.panel->form().btnEditLUT->isEnabled());
        EXPECT_TRUE(h.Shown().name.isEmpty()); // the layer follows
        h.Accept(true);
    }
    {
        // Only products: no separator.
        LutHost h(QString{});
        h.Start();
        EXPECT_EQ(h.Texts(), QStringList({"Film.cube", "Warm.3dl"}));
    }
    AddUserLut(QStringLiteral("Cool.cube"));
}

TEST(Lut3DPanel, PickingAndTheMethod)
{
    AddUserLut(QStringLiteral("Alpha.cube"));
    LutHost h(QStringLiteral("Alpha.cube"));
    h.Start();
    const int states = HistoryStates(h.ws);
    ASSERT_EQ(h.List()->currentData().toString(), QStringLiteral("Alpha.cube"));
    EXPECT_TRUE(h.panel->form().radioTetrahedral->isChecked());
    EXPECT_EQ(h.panel->writeCopy(), nullptr);

    h.panel->form().radioTrilinear->click();
    EXPECT_TRUE(h.panel->params().trilinear);
    ASSERT_NE(h.panel->writeCopy(), nullptr);
    EXPECT_TRUE(h.Shown().trilinear);
    const Adjustment_LUT3D* first = h.panel->writeCopy();
    // Held, as the scene graph holds what it renders, so that the checks
    // below read a live object.
    const Adjustment::ptr_t keepFirst(const_cast<Adjustment_LUT3D*>(first));

    // The same LUT again: nothing changes, the method stays.
    h.panel->OnCbLUTs_activated(h.IndexOf(QStringLiteral("Alpha.cube")));
    EXPECT_TRUE(h.panel->params().trilinear);
    EXPECT_EQ(h.panel->writeCopy(), first);

    // Another LUT: back to tetrahedral, and a fresh object in the layer (the
    // one the scene graph had is never written again).
    h.panel->OnCbLUTs_activated(h.IndexOf(QStringLiteral(".Film.cube")));
    EXPECT_FALSE(h.panel->params().trilinear);
    EXPECT_TRUE(h.panel->form().radioTetrahedral->isChecked());
    EXPECT_FALSE(h.panel->form().bnDelete->isEnabled()); // a product LUT
    EXPECT_TRUE(h.panel->form().bnExport->isEnabled());
    EXPECT_NE(h.panel->writeCopy(), first);
    EXPECT_TRUE(first->params.trilinear);
    EXPECT_EQ(first->params.name, QStringLiteral("Alpha.cube"));
    EXPECT_EQ(h.Shown().name, QStringLiteral(".Film.cube"));

    // A product LUT is never deleted.
    h.panel->OnBnDelete_clicked();
    EXPECT_TRUE(GetLutLibrary()->Contains(QStringLiteral(".Film.cube")));
    EXPECT_EQ(h.panel->params().name, QStringLiteral(".Film.cube"));

    QString tag;
    h.panel->SetRecording(true);
    QObject::connect(h.panel, &BaseAutomationUI::WriteCommand,
                     [&](const char* t, WorkSpace*, SettingsGroupRO*) { tag = QLatin1String(t); });
    h.Accept(true);
    EXPECT_EQ(tag, QStringLiteral("SetAdjustLayerParams"));
    EXPECT_EQ(HistoryStates(h.ws), states + 1);
    EXPECT_EQ(h.Shown().name, QStringLiteral(".Film.cube"));
}

TEST(Lut3DPanel, EndingsWithoutAnEffectiveChangeRollBack)
{
    AddUserLut(QStringLiteral("Beta.cube"));
    for (const bool ok : {true, false}) {
        LutHost h(QStringLiteral("Beta.cube"));
        h.Start();
        const int states = HistoryStates(h.ws);
        if (!ok) {
            h.panel->form().radioTrilinear->click();
            ASSERT_TRUE(h.Shown().trilinear);
        } else {
            // Changed and changed back.
            h.panel->form().radioTrilinear->click();
            h.panel->form().radioTetrahedral->click();
        }
        h.Accept(ok);
        EXPECT_EQ(HistoryStates(h.ws), states);
        EXPECT_FALSE(h.Shown().trilinear);
        EXPECT_EQ(h.Shown().name, QStringLiteral("Beta.cube"));
    }
    // A name the library does not hold, or one that is no bare file name:
    // nothing selected, nothing to delete or edit, the layer unchanged.
    for (const char* name : {"Missing.cube", "../Beta.cube", "sub/Beta.cube"}) {
        LutHost h{QLatin1String(name)};
        h.Start();
        EXPECT_EQ(h.List()->currentIndex(), -1) << name;
        EXPECT_TRUE(h.panel->params().name.isEmpty());
        EXPECT_FALSE(h.panel->form().bnDelete->isEnabled());
        EXPECT_FALSE(h.panel->form().btnEditLUT->isEnabled());
        EXPECT_EQ(h.Shown().name, QLatin1String(name));
        h.Accept(true);
        EXPECT_EQ(h.Shown().name, QLatin1String(name));
    }
}

TEST(Lut3DPanel, ImportCopiesIntoTheUserFolder)
{
    QTemporaryDir src;
    DialogAnswers answers;
    AddUserLut(QStringLiteral("Shown.cube"), 0.0);
    AddUserLut(QStringLiteral("Other.cube"), 0.0);
    const QString shownPath = UserFolder() + QStringLiteral("/Shown.cube");
    const QString otherPath = UserFolder() + QStringLiteral("/Other.cube");

    LutHost h(QStringLiteral("Shown.cube"));
    h.Start();

    // A file that already lies in the user folder: nothing asked, the file
    // stays as it was.
    answers.openPaths = {{shownPath}};
    const QByteArray shownBefore = FileBytes(shownPath);
    h.panel->OnImport_clicked();
    EXPECT_TRUE(answers.boxes.empty()) << answers.texts().join(" | ").toStdString();
    EXPECT_EQ(FileBytes(shownPath), shownBefore);
    ASSERT_EQ(answers.asks.size(), 1u);
    EXPECT_EQ(answers.asks[0].caption, QStringLiteral("Import LUT"));
    EXPECT_EQ(answers.asks[0].filter, QStringLiteral("3D LUTs (*.cube *.3dl)"));

    // Three files; the second's target exists and the answer is No.
    WriteFile(src.filePath(QStringLiteral("New1.cube")), CubeText(0.25));
    WriteFile(src.filePath(QStringLiteral("Other.cube")), CubeText(0.5));
    WriteFile(src.filePath(QStringLiteral("New3.3dl")), "0 1023\n0 0 0\n4095 0 0\n0 4095 0\n4095 4095 0\n"
                                                         "0 0 4095\n4095 0 4095\n0 4095 4095\n4095 4095 4095\n");
    answers.boxes.clear();
    answers.answers = {QMessageBox::No};
    const QByteArray otherBefore = FileBytes(otherPath);
    answers.openPaths = {{src.filePath(QStringLiteral("New1.cube")), src.filePath(QStringLiteral("Other.cube")),
                          src.filePath(QStringLiteral("New3.3dl"))}};
    h.panel->OnImport_clicked();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, QStringLiteral("question"));
    EXPECT_EQ(answers.boxes[0].text, QStringLiteral("3D LUT \"%1\"\nalready exist, override ?").arg(otherPath));
    EXPECT_EQ(FileBytes(otherPath), otherBefore);
    EXPECT_EQ(FileBytes(UserFolder() + QStringLiteral("/New1.cube")), CubeText(0.25));
    EXPECT_TRUE(QFileInfo::exists(UserFolder() + QStringLiteral("/New3.3dl")));
    EXPECT_EQ(h.panel->params().name, QStringLiteral("New1.cube"));
    EXPECT_EQ(h.List()->currentData().toString(), QStringLiteral("New1.cube"));
    EXPECT_GE(h.IndexOf(QStringLiteral("New3.3dl")), 0);
    EXPECT_EQ(h.Shown().name, QStringLiteral("New1.cube"));
    EXPECT_EQ(IlvexApplication::instance()->settingsGroup().value(QStringLiteral("Filters/LastLUTsPath")).toString(),
              src.filePath(QStringLiteral("New1.cube")));

    // The shown LUT's file replaced (Yes): the count rises so the layer
    // renders the new table.
    WriteFile(src.filePath(QStringLiteral("New1.cube")), CubeText(0.75));
    answers.boxes.clear();
    answers.answers = {QMessageBox::Yes};
    answers.openPaths = {{src.filePath(QStringLiteral("New1.cube"))}};
    const std::int32_t before = h.panel->params().editCount;
    h.panel->OnImport_clicked();
    EXPECT_EQ(FileBytes(UserFolder() + QStringLiteral("/New1.cube")), CubeText(0.75));
    EXPECT_EQ(h.panel->params().editCount, before + 1);
    EXPECT_EQ(h.Shown().editCount, before + 1);
    ASSERT_TRUE(h.panel->params().lut && h.panel->params().lut->HasData());
    EXPECT_NEAR(h.panel->params().lut->grid.data[0], 0.75f, 1e-6f);

    // A copy that fails after Yes keeps the old file, says where it failed
    // and imports nothing after it.
    const QString unreadable = src.filePath(QStringLiteral("Unreadable.cube"));
    ASSERT_TRUE(QDir(src.path()).mkdir(QStringLiteral("Unreadable.cube"))); // a folder: reading fails
    WriteFile(UserFolder() + QStringLiteral("/Unreadable.cube"), CubeText(0.125));
    WriteFile(src.filePath(QStringLiteral("After.cube")), CubeText(0.5));
    answers.boxes.clear();
    answers.answers = {QMessageBox::Yes};
    answers.openPaths = {{unreadable, src.filePath(QStringLiteral("After.cube"))}};
    h.panel->OnImport_clicked();
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[1].kind, QStringLiteral("critical"));
    // The folder, then the file and the reason.
    const QString prefix = QStringLiteral("Error copy the LUT file to:\n\"%1\"\n%2/Unreadable.cube: ")
                               .arg(QFileInfo(UserFolder()).absoluteFilePath(), UserFolder());
    EXPECT_TRUE(answers.boxes[1].text.startsWith(prefix) && answers.boxes[1].text.size() > prefix.size())
        << answers.boxes[1].text.toStdString();
    EXPECT_EQ(FileBytes(UserFolder() + QStringLiteral("/Unreadable.cube")), CubeText(0.125));
    EXPECT_FALSE(QFileInfo::exists(UserFolder() + QStringLiteral("/After.cube")));
    EXPECT_EQ(h.panel->params().name, QStringLiteral("New1.cube"));

    // A cancelled dialog changes nothing.
    answers.boxes.clear();
    h.panel->OnImport_clicked();
    EXPECT_TRUE(answers.boxes.empty());
    h.Accept(true);
    EXPECT_EQ(h.Shown().name, QStringLiteral("New1.cube"));
}

// An import onto a node the copy refuses in the user folder (a FIFO, a
// folder, a link to the FIFO): one box naming the folder, the file and the
// reason, not the question first; the node stays.
TEST(Lut3DPanel, AnImportOntoARefusedFileIsOneBoxNamingItAndTheReason)
{
    QTemporaryDir src;
    DialogAnswers answers;
    AddUserLut(QStringLiteral("Shown.cube"));
    LutHost h(QStringLiteral("Shown.cube"));
    h.Start();
    const QString folder = UserFolder();
    const FilterTest::NodesThatAreNoFiles nodes(folder, QStringLiteral(".cube"));
    for (const TestSupport::RefusedSaveCase& c : TestSupport::NodeRefusals(nodes, QStringLiteral(".cube"))) {
        SCOPED_TRACE(c.path.toStdString());
        const QString source = src.filePath(QFileInfo(c.path).fileName());
        WriteFile(source, CubeText(0.5));
        answers.boxes.clear();
        answers.answers = {QMessageBox::Yes};
        answers.openPaths = {{source}};
        h.panel->OnImport_clicked();
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Error copy the LUT file to:\n\"%1\"\n%2: %3")
                                                   .arg(QFileInfo(folder).absoluteFilePath(), c.path, c.reason)})
            << answers.texts().join(" | ").toStdString();
    }
    EXPECT_TRUE(QFileInfo(nodes.link).isSymLink());
    EXPECT_TRUE(QFileInfo(nodes.folder).isDir());
}

TEST(Lut3DPanel, ExportCopiesTheShownLutsFile)
{
    QTemporaryDir out;
    DialogAnswers answers;
    AddUserLut(QStringLiteral("Export me.cube"), 0.3);
    LutHost h(QStringLiteral("Export me.cube"));
    h.Start();
    const QByteArray source = FileBytes(UserFolder() + QStringLiteral("/Export me.cube"));

    answers.savePaths = {out.filePath(QStringLiteral("copy"))};
    h.panel->OnExport_clicked();
    ASSERT_EQ(answers.asks.size(), 1u);
    EXPECT_EQ(answers.asks[0].caption, QStringLiteral("Export LUT"));
    EXPECT_EQ(answers.asks[0].filter, QStringLiteral("3D LUTs (*.cube)"));
    EXPECT_TRUE(answers.asks[0].start.endsWith(QStringLiteral("/Export me.cube")));
    EXPECT_EQ(FileBytes(out.filePath(QStringLiteral("copy.cube"))), source);
    EXPECT_EQ(IlvexApplication::instance()->settingsGroup().value(QStringLiteral("Filters/LastLUTsPath")).toString(),
              out.filePath(QStringLiteral("copy.cube")));

    // Onto an existing file: replaced after the question; the next export
    // starts in the last folder.
    WriteFile(out.filePath(QStringLiteral("old.CUBE")), "old");
    answers.savePaths = {out.filePath(QStringLiteral("old.CUBE"))};
    answers.answers = {QMessageBox::Yes};
    h.panel->OnExport_clicked();
    EXPECT_EQ(answers.asks.back().start, out.path() + QStringLiteral("/Export me.cube"));
    EXPECT_EQ(FileBytes(out.filePath(QStringLiteral("old.CUBE"))), source);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("old.CUBE already exists.\nDo you want to replace it?")});
    answers.boxes.clear();

    // Onto a path that cannot be written: the message with the reason,
    // nothing else.
    answers.savePaths = {out.filePath(QStringLiteral("no/such/folder/x.cube"))};
    h.panel->OnExport_clicked();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].kind, QStringLiteral("critical"));
    EXPECT_TRUE(answers.boxes[0].text.startsWith(
        QStringLiteral("Error copy the LUT file to:\n\"%1\"\n").arg(out.filePath(QStringLiteral("no/such/folder/x.cube")))))
        << answers.boxes[0].text.toStdString();
    EXPECT_EQ(h.panel->writeCopy(), nullptr); // export changes nothing in the layer
}

// The copy is written under the name with the LUT's extension: a name typed
// without it where that file exists is asked about as that file (No: the
// dialog again on it, nothing copied; Yes: replaced), and a file the safe
// save refuses is one box naming it and the reason, asked nothing.
TEST(Lut3DPanel, TheExportsQuestionAndRefusalBoxAreAboutTheFileWritten)
{
    DialogAnswers answers;
    AddUserLut(QStringLiteral("Export me.cube"), 0.3);
    LutHost h(QStringLiteral("Export me.cube"));
    h.Start();
    const TestSupport::SaveTargetCases cases{QStringLiteral(".cube")};
    TestSupport::SaveUnderTest run =
        LutTest::LutSaveUnderTest(answers, [&] { h.panel->OnExport_clicked(); }, "critical");
    run.refusalBox = [](const TestSupport::RefusedSaveCase& c) {
        return QStringLiteral("critical: Error copy the LUT file to:\n\"%1\"\n%2").arg(c.path, c.reason);
    };
    TestSupport::CheckSaveTargets(cases, run);
}

TEST(Lut3DPanel, DeletingTheLastOfSeveralUserLutsRemovesOnlyItsItem)
{
    AddUserLut(QStringLiteral("zz last.cube"));
    LutHost h(QStringLiteral("zz last.cube"));
    h.Start();
    const QStringList before = h.Texts();
    ASSERT_EQ(before.back(), QStringLiteral("zz last.cube"));
    h.panel->OnBnDelete_clicked();
    QStringList expected = before;
    expected.removeLast();
    EXPECT_EQ(h.Texts(), expected);
    EXPECT_FALSE(QFileInfo::exists(UserFolder() + QStringLiteral("/zz last.cube")));
    h.Accept(true);
    EXPECT_TRUE(h.Shown().name.isEmpty());
}

TEST(Lut3DPanel, EditAndNewRunTheEditorInItsWindow)
{
    DialogAnswers answers;
    SetLutEditorMaker([](bool isNew, QWidget* parent) { return new FakeEditor(isNew, parent); });
    AddUserLut(QStringLiteral("Edited.cube"), 0.2);
    LutHost h(QStringLiteral("Edited.cube"));
    h.popup->show();
    h.Start();
    const int states = HistoryStates(h.ws);

    EditorRun run;
    QPointer<QWidget> window;
    auto& dialogs = GetLutEditorDialogs();
    // Edit: the editor saves under another name, switches to trilinear and
    // is accepted.
    dialogs.exec = [&](QDialog* dialog) {
        auto* editor = static_cast<FakeEditor*>(dialog);
        run.isNew = editor->IsNew();
        auto* floating = qobject_cast<GUI::FloatingLUT*>(editor->window());
        run.inFloatingWindow = floating && floating->isVisible() && floating->isModal();
        if (floating)
            run.windowTitle = floating->title();
        window = editor->window();
        run.imageSize = editor->imageSize;
        Lut3DParams& p = *editor->Params();
        p.trilinear = true;
        p.editCount += 1;
        editor->Installed();
        // Nothing reaches the document while the editor runs.
        run.documentUntouchedMeanwhile = h.panel->writeCopy() == nullptr && !h.Shown().trilinear;
        p.name = QStringLiteral("Renamed.cube");
        EXPECT_TRUE(SaveLut(p, true));
        editor->accept();
        return editor->result();
    };
    h.panel->On_btnEditLUT_clicked();
    EXPECT_FALSE(run.isNew);
    EXPECT_TRUE(run.inFloatingWindow);
    EXPECT_EQ(run.windowTitle, QStringLiteral("LUT Editor"));
    EXPECT_EQ(run.imageSize, Size);
    EXPECT_TRUE(run.documentUntouchedMeanwhile);
    EXPECT_TRUE(h.panel->form().radioTrilinear->isChecked());
    EXPECT_TRUE(IlvexApplication::instance()->settingsGroup().contains(QStringLiteral("Filters/LastLUTsGeometry")));
    // The old name went; the new one is listed and shown.
    EXPECT_FALSE(GetLutLibrary()->Contains(QStringLiteral("Edited.cube")));
    EXPECT_FALSE(QFileInfo::exists(UserFolder() + QStringLiteral("/Edited.cube")));
    EXPECT_EQ(h.List()->currentData().toString(), QStringLiteral("Renamed.cube"));
    EXPECT_EQ(h.Shown().name, QStringLiteral("Renamed.cube"));
    EXPECT_TRUE(h.Shown().trilinear);
    // The window and the editor go on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    // New, cancelled: nothing changes.
    const Adjustment_LUT3D* copy = h.panel->writeCopy();
    dialogs.exec = [&](QDialog* dialog) {
        auto* editor = static_cast<FakeEditor*>(dialog);
        run.isNew = editor->IsNew();
        editor->reject();
        return editor->result();
    };
    h.panel->On_btnNewLUT_clicked();
    EXPECT_TRUE(run.isNew);
    EXPECT_EQ(h.panel->writeCopy(), copy);
    EXPECT_EQ(h.panel->params().name, QStringLiteral("Renamed.cube"));

    // New, accepted under a new name: listed and shown.
    dialogs.exec = [&](QDialog* dialog) {
        auto* editor = static_cast<FakeEditor*>(dialog);
        Lut3DParams& p = *editor->Params();
        p.name = QStringLiteral("Brand new.cube");
        p.lut = std::make_shared<cLUT_1D3_3D>();
        p.lut->Reset3D(3);
        p.lut->apply3D = true;
        EXPECT_TRUE(SaveLut(p, true));
        editor->accept();
        return editor->result();
    };
    h.panel->On_btnNewLUT_clicked();
    EXPECT_EQ(h.List()->currentData().toString(), QStringLiteral("Brand new.cube"));
    EXPECT_EQ(h.Shown().name, QStringLiteral("Brand new.cube"));
    EXPECT_TRUE(GetLutLibrary()->Contains(QStringLiteral("Renamed.cube"))); // a new LUT deletes nothing
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    h.Accept(true);
    EXPECT_EQ(HistoryStates(h.ws), states + 1);
    SetLutEditorMaker({});
}
