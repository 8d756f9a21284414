// The workspace's guide tool: its actions, the history steps a ruler drag
// and the commands record, the document's "/ILVEX" "Guidelines" text, what
// an open transaction and the lock refuse.

#include "document/workspace/view/GuideToolWS.h"
#include "document/workspace/WorkSpace.h"

#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"

#include "datastorage/base/Guideline.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/guides/Ruler.h"
#include "dataview/window/ImageWindow.h"
#include "datastorage/plane/PixelPlane.h"
#include "gpu/FastViewport.h"
#include "gui/PopupDialog.h"
#include "gpu/widget/GPUWidget.h"
#include "kernel/DialogProvider.h"

#include "support/QtAppEnvironment.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

// Initialisers in one source file run in declaration order, so the variable is in place before the
// environment below is constructed. Qt reads it when the application object is built; setting it
// later would have no effect on the platform choice.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
// GoogleTest takes ownership of the environment, so the object is not deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_guidetoolws_test"));

TEST(GuideToolWS, HoldsItsActionsAndWorkSpace)
{
    GuideToolWS tool(true);
    EXPECT_TRUE(tool.IsRulerMode());
    EXPECT_EQ(tool.GetWorkSpace(), nullptr);
    // Starting a guideline needs a workspace: the same call turns true once one is set below, and
    // it turns false again while that workspace has an open transaction.
    EXPECT_FALSE(tool.CanStartGuideline());
    WorkSpace ws{QThread::NormalPriority, false};
    tool.SetWorkSpace(&ws);
    EXPECT_EQ(tool.GetWorkSpace(), &ws);
    EXPECT_TRUE(tool.CanStartGuideline());

    QAction* actions[] = {tool.GetDialogAction(), tool.GetDeleteAction(), tool.GetClearAction(),
                          tool.GetLockAction()};
    const char* texts[] = {"Guidelines Dialog...", "Guideline Delete", "Clear Guidelines", "Lock Guidelines"};
    const char* tips[] = {"GuidelinesDlg_HINT", "GuidelineDelete_HINT", "ClearGuidelines_HINT",
                          "LockGuidelines_HINT"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(actions[i], nullptr);
        // Without a translator loaded the texts are the source texts.
        EXPECT_EQ(actions[i]->text(), QString::fromLatin1(texts[i]));
        EXPECT_EQ(actions[i]->statusTip(), QString::fromLatin1(tips[i]));
        // Only index 3, the lock action, carries an on/off state; the other three are plain
        // commands.
        EXPECT_EQ(actions[i]->isCheckable(), i == 3);
    }
    EXPECT_FALSE(GuideToolWS(false).IsRulerMode());
    // The workspace's own tool is built in ruler mode and knows it.
    ASSERT_NE(ws.GetGuideTool(), nullptr);
    EXPECT_TRUE(ws.GetGuideTool()->IsRulerMode());
    EXPECT_EQ(ws.GetGuideTool()->GetWorkSpace(), &ws);
}

// The English catalogue: the history shows the step names through
// "UndoRedo", the actions their texts and rich status tips in "WorkSpace".
TEST(GuideToolWS, EnglishTexts)
{
    QTranslator english;
    // A catalogue that fails to load would make each lookup below come back empty, so the test
    // stops here instead of reporting a row of misleading mismatches.
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/ilvexlib_en.qm")));
    const char* steps[][2] = {{"New Guidelines", "Create Guideline"},
                              {"Refresh Guidelines", "Move Guideline"},
                              {"Delete Guideline", "Remove Guidelines"},
                              {"Changing Guidelines", "Change Guidelines"},
                              {"Clear Guidelines", "Clear Guidelines"}};
    for (const auto& s : steps)
        EXPECT_EQ(english.translate("UndoRedo", s[0]), QString::fromLatin1(s[1])) << s[0];
    // The tool is built after the install, so its action texts are looked up with the catalogue
    // already active.
    QCoreApplication::installTranslator(&english);
    GuideToolWS tool(true);
    EXPECT_EQ(tool.GetDialogAction()->text(), QStringLiteral("Guidelines..."));
    EXPECT_EQ(tool.GetDeleteAction()->text(), QStringLiteral("Delete Guideline"));
    EXPECT_EQ(tool.GetLockAction()->text(), QStringLiteral("Lock Guidelines"));
    EXPECT_EQ(tool.GetClearAction()->text(), QStringLiteral("Clear Guidelines"));
    EXPECT_EQ(tool.GetDeleteAction()->statusTip(),
              QStringLiteral("<font color=\"#18115A\"><b>Delete Guideline</b></font><br><br>"
                             "The command deletes the selected guideline."));
    EXPECT_TRUE(tool.GetDialogAction()->statusTip().contains(QStringLiteral("<b>Guidelines</b> dialog box")));
    EXPECT_EQ(english.translate("Guidelines", "Guidelines is locked"), QStringLiteral("Guidelines is locked"));
    // The third argument is Qt's disambiguation string, so this looks up the "in" entry marked
    // "Short".
    EXPECT_EQ(english.translate("Measure", "in", "Short"), QStringLiteral("in"));
    // Other tests in this file compare against source texts such as "Guidelines Dialog...", so the
    // catalogue must not stay installed after this one.
    QCoreApplication::removeTranslator(&english);
}

constexpr int W = 200;
constexpr int H = 100;

// Builds the smallest document the fixture needs: one selected 8-bit raster layer as large as the
// document. The plane takes its size from the same W and H as the document; change them together.
DocumentData::ptr_t NewDocument()
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(W, H);
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->metadata = MetaData::ptr_t(new MetaData);
    Scriptable::ptr<RasterLayer> layer(new RasterLayer);
    layer->id = 1;
    layer->SetPixels(new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(W, H)));
    doc->root->children.push_back(Layer::ptr_t(layer.get()));
    // Must name the id given to the layer above, or the selection would point at a layer that does
    // not exist.
    doc->editState.selectedLayers = {1};
    return doc;
}

// Stands in for real message boxes: it keeps the text for the test to check and answers Ok at
// once, so a refusal never waits for a user.
struct Dialogs : DialogProvider {
    QStringList texts;
    int showMessage(QMessageBox::Icon, const QString&, const QString& t, QMessageBox::StandardButtons,
                    QWidget*) override
    {
        texts << t;
        return QMessageBox::Ok;
    }
};

// A shown window linked to a workspace holding a 200 x 100 document, with
// rulers that hand drags to the workspace's guide tool.
struct Bound : ::testing::Test {
    // Members are destroyed in reverse order, so the dialogs and the window go before the
    // workspace. TearDown therefore unlinks both while all three still exist.
    WorkSpace ws{QThread::NormalPriority, false};
    DataView::ImageWindow window;
    Dialogs dialogs;

    void SetUp() override
    {
        setDialogProvider(&dialogs);
        DocumentList list;
        list.items.push_back({NewDocument(), QString()});
        ws.Open(list, QString(), false);
        window.resize(500, 400);
        window.show();
        QApplication::processEvents();
        ws.SetImageWindow(&window);
        DataView::GuidesModel& m = Guides();
        DataView::GuidesModelSwitches::SetRulersVisible(m, true);
        DataView::GuidesModelSwitches::SetRulerGuidesEnabled(m, true);
        // With snapping on, a guideline could land beside the release point, and the tests compare
        // stored coordinates as exact text.
        DataView::GuidesModelSwitches::SetSnappingEnabled(m, false);
        // Events raised by the switches are handled before the reset, and those of the reset after
        // it, so that the tests map points through a settled viewport.
        QApplication::processEvents();
        window.Reset();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        ws.SetImageWindow(nullptr);
        setDialogProvider(nullptr);
    }

    // Counts the steps under the current slot's root. Tests compare it with an earlier reading, so
    // the number left by opening the document does not matter.
    int Entries() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }
    DataView::GuidesModel& Guides() { return *window.GetGuidesModel(); }
    // Gives a null string when either the section or the value is missing, so a failed comparison
    // does not tell the two apart; the delete test checks the section itself.
    QString Stored()
    {
        const MetaDataSection::ptr_t section = ws.GetDocument()->GetMetaDataSection("/ILVEX");
        return section && section->HasValue("Guidelines") ? section->GetValue("Guidelines").toString() : QString();
    }
    // Goes from image to viewport to screen coordinates, rounding to whole pixels because QPoint
    // and the cursor hold integers.
    QPoint Global(DPoint image)
    {
        const DPoint v = window.GetViewport()->ImageToViewport(image);
        return window.GetGPUWidget()->mapToGlobal(QPoint(int(std::round(v.x)), int(std::round(v.y))));
    }
    // Sends one event to ruler 2 at an image position, even when that point lies outside the
    // ruler, as happens when a mouse grab continues a drag. The first button is the one that
    // changed, the second the set held afterwards: a move passes none and left, a release left and
    // none.
    void RulerMouse(QEvent::Type type, DPoint image, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        DataView::Ruler* ruler = Guides().GetRuler(2);
        const QPoint global = Global(image);
        // The real cursor moves too, so code that asks QCursor and code that reads the event see
        // the same point.
        QCursor::setPos(global);
        QMouseEvent e(type, QPointF(ruler->mapFromGlobal(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
        // sendEvent delivers before it returns, so the stack event stays valid and results can be
        // checked straight away.
        QApplication::sendEvent(ruler, &e);
    }
    void RulerDrag(DPoint from, DPoint to)
    {
        RulerMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        RulerMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        RulerMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Moves the mouse over the image with no button held, which is what updates the editor's
    // hovered guideline in the tests below.
    void GpuMove(DPoint image)
    {
        QWidget* gpu = window.GetGPUWidget();
        const QPoint global = Global(image);
        QCursor::setPos(global);
        QMouseEvent e(QEvent::MouseMove, QPointF(gpu->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    }
};

TEST_F(Bound, RulerDragRecordsOneStepWithTheText)
{
    const int before = Entries();
    RulerDrag(DPoint(60, 40), DPoint(80, 50));
    EXPECT_EQ(Entries(), before + 1);
    EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QStringLiteral("New Guidelines"));
    // The first two numbers are the release point (80, 50); the press at (60, 40) leaves no trace
    // in the text.
    EXPECT_EQ(Stored(), QStringLiteral("80:50:90;"));
    EXPECT_FALSE(ws.IsTransactionOpen());
    // The drag occupies the window's temporary tool only while it lasts; after the release the
    // slot must be empty again.
    EXPECT_EQ(window.GetTemporaryTool(), nullptr);
    // The workspace reads them back as the window shows them.
    QList<DataView::Guideline> read;
    ws.ReadGuidelines(read);
    EXPECT_EQ(read, Guides().GetGuides());
}

TEST_F(Bound, OpenTransactionRefusesTheDrag)
{
    ws.BeginTransaction(QStringLiteral("Other"), QString(), 0);
    EXPECT_FALSE(ws.GetGuideTool()->CanStartGuideline());
    // The press is where the refusal shows: no temporary tool is set and no drag begins, so the
    // release that follows has nothing to finish.
    RulerMouse(QEvent::MouseButtonPress, DPoint(60, 40), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(window.GetTemporaryTool(), nullptr);
    EXPECT_FALSE(ws.GetGuideTool()->IsDragging());
    RulerMouse(QEvent::MouseButtonRelease, DPoint(80, 40), Qt::LeftButton, Qt::NoButton);
    ws.RollbackTransaction();
    EXPECT_TRUE(Guides().GetGuides().isEmpty());
}

TEST_F(Bound, DeleteTheLastRemovesValueAndSectionAndLockRefuses)
{
    GuideToolWS editor(false);
    editor.SetWorkSpace(&ws);
    window.SetTool(&editor);
    RulerDrag(DPoint(60, 40), DPoint(80, 50));
    ASSERT_EQ(Stored(), QStringLiteral("80:50:90;"));

    // Lock through the action: no step, and delete is refused.
    const int before = Entries();
    // setChecked changes the state without emitting triggered, so the signal is sent by hand to
    // imitate a user's click.
    editor.GetLockAction()->setChecked(true);
    emit editor.GetLockAction()->triggered(true);
    EXPECT_TRUE(Guides().IsLocked());
    EXPECT_EQ(Entries(), before);
    // The stored point is (80, 50), yet y = 20 hits as well: the guideline is found along its
    // length at x = 80, not only at that point.
    GpuMove(DPoint(80, 20));
    ASSERT_EQ(editor.GetHovered(), 0);
    editor.GetDeleteAction()->trigger();
    EXPECT_EQ(dialogs.texts, QStringList{QStringLiteral("Guidelines is locked")});
    EXPECT_EQ(Guides().GetGuides().size(), 1);
    EXPECT_EQ(Entries(), before);
    // Clearing is refused in the same way, which brings the recorded messages to two and adds no
    // step.
    editor.GetClearAction()->trigger();
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(dialogs.texts.size(), 2);

    editor.GetLockAction()->setChecked(false);
    emit editor.GetLockAction()->triggered(false);
    EXPECT_FALSE(Guides().IsLocked());
    // No mouse move came since the hover above, so the delete still applies to guideline 0.
    editor.GetDeleteAction()->trigger();
    EXPECT_EQ(Entries(), before + 1);
    EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QStringLiteral("Delete Guideline"));
    EXPECT_TRUE(Guides().GetGuides().isEmpty());
    // Removing the last guideline takes the whole section away instead of leaving an empty value
    // in it.
    EXPECT_FALSE(ws.GetDocument()->GetMetaDataSection("/ILVEX"));
    // The editor is a local object, so the window has to let go of it before the test returns.
    window.SetTool(nullptr);
}

TEST_F(Bound, DialogCancelRecordsNothingAndOkRecordsTheChange)
{
    RulerDrag(DPoint(60, 40), DPoint(80, 50));
    RulerDrag(DPoint(60, 40), DPoint(120, 50));
    ASSERT_EQ(Guides().GetGuides().size(), 2);
    const int before = Entries();
    GuideToolWS* tool = ws.GetGuideTool();
    // Cancel runs first and must bring both guidelines back, so the Ok pass starts from the same
    // two and the same step count.
    for (bool accept : {false, true}) {
        tool->ShowGuidelinesPopupForm(nullptr);
        GUI::PopupDialog* popup = tool->GetDialog().GetPopup();
        ASSERT_NE(popup, nullptr);
        auto* list = popup->findChild<QListWidget*>(QStringLiteral("tblGuidelines"));
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(0);
        popup->findChild<QPushButton*>(QStringLiteral("bnDel"))->click();
        // The list edit reaches the model at once, before either button is pressed; Cancel has to
        // undo it, while Ok turns it into a history step.
        EXPECT_EQ(Guides().GetGuides().size(), 1);
        popup->findChild<QDialogButtonBox*>()->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        if (!accept) {
            EXPECT_EQ(Entries(), before);
            EXPECT_EQ(Guides().GetGuides().size(), 2);
        }
    }
    EXPECT_EQ(Entries(), before + 1);
    EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QStringLiteral("Delete Guideline"));
    // Row 0 was the first guideline drawn, at x = 80, so the one at 120 is left.
    EXPECT_EQ(Stored(), QStringLiteral("120:50:90;"));
}

TEST_F(Bound, RightPressOnAGuidelineOffersTheCommands)
{
    GuideToolWS editor(false);
    editor.SetWorkSpace(&ws);
    window.SetTool(&editor);
    RulerDrag(DPoint(60, 40), DPoint(80, 50));
    // The lock is set on the model, not through the editor's action, so the check after the menu
    // proves that the action picks up the model's state.
    Guides().SetLocked(true);
    GpuMove(DPoint(80, 20));
    ASSERT_EQ(editor.GetHovered(), 0);
    QStringList shown;
    // The press below does not return while the menu is open. The timer is queued beforehand and
    // fires inside the menu's event loop, where it reads the entries.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                shown << a->text();
            // Closing the menu ends its loop; without this the press would never return and the
            // test would hang.
            menu->close();
        }
    });
    QWidget* gpu = window.GetGPUWidget();
    const QPoint global = Global(DPoint(80, 20));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(gpu->mapFromGlobal(global)), QPointF(global), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(gpu, &press);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Guidelines Dialog..."), QStringLiteral("Guideline Delete"),
                                  QStringLiteral("Clear Guidelines"), QStringLiteral("Lock Guidelines")}));
    EXPECT_TRUE(editor.GetLockAction()->isChecked());
    EXPECT_FALSE(editor.IsDragging());
    // Inside an open transaction the press is left alone.
    ws.BeginTransaction(QStringLiteral("Other"), QString(), 0);
    // Starts false so that a handler claiming the press would be noticed.
    bool handled = false;
    editor.OnMousePress(IPoint(0, 0), Qt::RightButton, 0, Qt::RightButton, handled, 0, nullptr);
    EXPECT_FALSE(handled);
    ws.RollbackTransaction();
    Guides().SetLocked(false);
    window.SetTool(nullptr);
}

TEST_F(Bound, ClearWithoutGuidelinesRecordsNothing)
{
    const int before = Entries();
    ws.GetGuideTool()->GetClearAction()->trigger();
    EXPECT_EQ(Entries(), before);
    RulerDrag(DPoint(60, 40), DPoint(80, 50));
    ws.GetGuideTool()->GetClearAction()->trigger();
    // Two steps come from the drag and the second clear; the first clear found nothing to remove
    // and added none.
    EXPECT_EQ(Entries(), before + 2);
    EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QStringLiteral("Clear Guidelines"));
    EXPECT_TRUE(Guides().GetGuides().isEmpty());
}

} // namespace
