// The 3D LUT panel with the real LUT editor on a private X server, the
// editor's modal loop answered by the test: a new LUT kept with OK lands in
// the library and on the layer; an edit cancelled after changes leaves the
// panel's LUT as it was at the opening and nothing reaches the document.

#include "LutDialogAnswers.h"
#include "LutEditorHarness.h"
#include "panels/LutPanelHost.h"

#include "document/adjust/widgets/CurvesWidget.h"
#include "document/lut/editor/ui/LutEditorDialog.h"
#include "gui/docking/FloatingLUT.h"

#include "kernel/IlvexApplication.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QThread>

using namespace PanelTest;
using LutTest::DialogAnswers;

namespace {

// Settings and the user's LUT folder in a private folder; a real display.
TestSupport::TestSandbox sandbox(
    {.prefix = "ilvex-lutpanel-test", .logRules = "*.info=false", .platform = "xcb", .untranslated = true});

struct App : ::testing::Environment {
    void SetUp() override
    {
        QSettings(QSettings::UserScope, "ILVEX", "LutPanelTest").setValue("NoInternet", true);
        app = std::make_unique<IlvexApplication>(argc, argv, QStringLiteral("LutPanelTest"));
        RegisterLutEditor();
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<IlvexApplication> app;
    int argc = 1;
    char arg0[32] = "doc_xvfblutpanel_test";
    char* argv[2] = {arg0, nullptr};
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new App);

using LutEditorTest::waitFor;

} // namespace

TEST(LutPanelWithEditor, NewLutKeptWithOkIsListedAndShown)
{
    DialogAnswers answers;
    LutHost h{QString()};
    h.popup->show();
    h.Start();
    const int states = HistoryStates(h.ws);
    bool inWindow = false;
    GetLutEditorDialogs().exec = [&](QDialog* dialog) {
        auto* editor = static_cast<Adj_LUTedit_UI*>(dialog);
        EXPECT_TRUE(waitFor([&] { return editor->IsReady(); }));
        inWindow = qobject_cast<GUI::FloatingLUT*>(editor->window()) != nullptr;
        // A bent red curve, as a mouse edit gives it: something to keep.
        const int red = editor->CurveIndex(ChannelId_Red);
        editor->curveBox->SetCurvePoints(red, {{0.0f, 0.2f}, {1.0f, 0.8f}});
        emit editor->curveBox->ChangedByMouse(red);
        editor->lineFName->setText(QStringLiteral("  Made/here?.3dl "));
        editor->cboxFormat->setCurrentIndex(2); // ".cube (Re)": both stages
        if (!editor->radio1D->isChecked())
            editor->radio1D->click();
        editor->btnSave->click();
        return editor->result();
    };
    h.panel->On_btnNewLUT_clicked();
    EXPECT_TRUE(inWindow);
    EXPECT_TRUE(answers.boxes.empty()) << answers.texts().join(" | ").toStdString();
    const QString path = UserFolder() + QStringLiteral("/Madehere.cube");
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(h.List()->currentData().toString(), QStringLiteral("Madehere.cube"));
    EXPECT_EQ(h.Shown().name, QStringLiteral("Madehere.cube"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    h.Accept(true);
    EXPECT_EQ(HistoryStates(h.ws), states + 1);
}

TEST(LutPanelWithEditor, CancelledEditLeavesTheLutOfTheOpening)
{
    DialogAnswers answers;
    AddUserLut(QStringLiteral("Kept.cube"), 0.4);
    LutHost h{QStringLiteral("Kept.cube")};
    h.popup->show();
    h.Start();
    ASSERT_TRUE(h.panel->params().lut);
    const cLUT_1D3_3D opening = *h.panel->params().lut;
    int installs = 0;
    GetLutEditorDialogs().exec = [&](QDialog* dialog) {
        auto* editor = static_cast<Adj_LUTedit_UI*>(dialog);
        EXPECT_TRUE(waitFor([&] { return editor->IsReady(); }));
        QObject::connect(editor, &LutEditorBase::DefferedUpdate, [&] { ++installs; });
        // An edit that installs a different LUT: the 1D stage switched on.
        editor->radio1D->click();
        EXPECT_TRUE(waitFor([&] { return installs > 0; }));
        EXPECT_TRUE(h.panel->params().lut && !h.panel->params().lut->IsEqual(opening));
        editor->btnCancel->click();
        return editor->result();
    };
    h.panel->On_btnEditLUT_clicked();
    EXPECT_GT(installs, 0);
    ASSERT_TRUE(h.panel->params().lut);
    EXPECT_TRUE(h.panel->params().lut->IsEqual(opening));
    EXPECT_EQ(h.panel->writeCopy(), nullptr);
    EXPECT_EQ(h.Shown().name, QStringLiteral("Kept.cube"));
    EXPECT_TRUE(QFileInfo::exists(UserFolder() + QStringLiteral("/Kept.cube")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    h.Accept(true);
}
