// The refine-edge dialog attached to the filter's main window over an
// in-memory host, as the window's Refine button will attach it: stored
// settings, a stroke then OK as one history step with the calculation's
// mask, Cancel restoring mask and pixels, going from the mask to the
// selection after a colour edit, undo and redo of the marks, Reset, the view
// modes, the context panel's Escape, and the settings written on OK and on
// Cancel.

#include "filter/refine/RefineCalculation.h"
#include "filter/refine/RefineEdgeUI.h"
#include "filter/refine/RefineEdgeUIForm.h"
#include "filter/mask/DataUtils.h"

#include "ChromaTestSupport.h"
#include "RefineDialogSupport.h"
#include "TopBarPictures.h"
#include "WindowHarness.h"
#include "../dataview/WindowTestSupport.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/scene/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gui/ContextUiEvent.h"
#include "gpu/FastViewport.h"
#include "dataview/window/ImageWindow.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"
#include "gui/Param.h"
#include "gui/PopupSlider.h"
#include "kernel/IlvexApplication.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <string>

using namespace Ilvex;
namespace WT = Ilvex::DataView::WindowTest;
using ns_RefineEdge::RefineParams;

namespace {

// The comma operator runs PrepareEnvironment() while the globals of this translation unit are
// being initialised. Globals here are built in order of declaration, so this has to stay above
// sandbox and environment, which would otherwise be set up before the environment is prepared.
const bool offscreen = (WT::PrepareEnvironment(), true);

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-refineedgeui-test",
    .logRules = "qt*=warning;default=warning",
    .untranslated = true,
});

// The whole group below this path is wiped before and after each test, so nothing that should
// survive a test may be stored under it.
const QString kRoot = QStringLiteral("Filters/ZBQ/RefineEdgeUITest");

struct AppName {
    static constexpr const char* value = "RefineEdgeUITest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

// GoogleTest takes ownership of the environment and deletes it itself. The call returns the base
// type, hence the cast back, which gives the tests access to app.
auto* const environment = static_cast<TestSupport::AppEnvironment<WindowApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_refineedgeui_test")));

QSettings& Store() { return environment->app->settings(); }
// Writes one value below the test root: Set("RefineEdge", "Smooth", 8) ends up as
// kRoot/RefineEdge/Smooth. The dialog takes its settings when it is connected, so a value has to
// be stored before attach() or OnConnect() to count.
void Set(const QString& group, const QString& key, const QVariant& value)
{
    Store().setValue(kRoot + QLatin1Char('/') + group + QLatin1Char('/') + key, value);
}
// Reads from the RefineEdge group alone; the pen values under RefineTools are out of its reach. An
// absent key gives an invalid QVariant whose toInt() is 0, so expect a non-zero number when a test
// has to prove that a value was written.
QVariant Get(const QString& key) { return Store().value(kRoot + QStringLiteral("/RefineEdge/") + key); }

using RefineDialogTest::discMask;
using RefineDialogTest::kH;
using RefineDialogTest::kW;

// The usual order in a test is Set(), open(), attach(), then settled() before the mask or the
// colours are read, because the calculation finishes some time after the call that asked for it.
// Tests that draw by pen signals use open(true) and reach the strokes through marks; the ones that
// call stroke() use open() and pens.
class RefineDialog : public RefineDialogTest::Fixture {
protected:
    void SetUp() override
    {
        // The root is set before a test opens its dialog, so that what the dialog loads and stores
        // stays inside the group that is cleared here.
        environment->app->settingsRoot = kRoot;
        Store().remove(kRoot);
    }
    void TearDown() override
    {
        // The base teardown goes first, so that a setting written while it closes things is
        // removed by the line after it.
        Fixture::TearDown();
        Store().remove(kRoot);
    }
};

TEST_F(RefineDialog, APlusStrokeOfTheBrushToolsThenOkCommitsTheCalculatedMask)
{
    Set(QStringLiteral("RefineEdge"), QStringLiteral("EdgeRadius"), 3);
    Set(QStringLiteral("RefineTools"), QStringLiteral("BluePen.size"), 16);
    open(true);
    const size_t entries = ws().GetHistory().ActiveNode()->entries.size();
    attach();
    ASSERT_TRUE(settled());
    EXPECT_EQ(marks->currentToolId(), RefineToolId_Plus);
    EXPECT_EQ(marks->pen(RefineToolId_Plus).size, 16);
    // Kept from before the drag, because the new step shows up only some time after the release
    // and is recognised by its different id.
    const int first = marks->currentStepId();
    DataView::PenTool& pen = marks->penTool();
    // Across the disc's right rim, as the pen tool reports a drag.
    emit pen.key_pressed(true, QPointF(62, 20));
    // Each move starts where the last one ended, so the two segments join at (70, 36), the pixel
    // looked up in the blue marks further down.
    emit pen.mouse_moved(QPointF(62, 20), QPointF(70, 36));
    emit pen.mouse_moved(QPointF(70, 36), QPointF(74, 52));
    emit pen.key_pressed(false, QPointF(74, 52));
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks->currentStepId() != first; }, 10000));
    // settled() alone could still refer to the calculation from before the stroke. Waiting until
    // the requested serial equals the current step makes sure that the stroke is part of the
    // calculation that is then waited for. The other stroke tests use the same pair of waits.
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->calculation().requested.strokesSerial == marks->currentStepId(); }));
    ASSERT_TRUE(settled());
    const auto blue = ChromaTest::valuesOf<std::uint8_t>(marks->currentMarks().second);
    // Marks are stored row by row, so 36 * kW + 70 is the pixel at x 70, y 36, on the drag. Index
    // 0 is the top left corner, far away from it, and shows that the stroke did not flood the
    // plane.
    EXPECT_EQ(blue[size_t(36 * kW + 70)], 255);
    EXPECT_EQ(blue[0], 0);
    const auto refined = mask();
    // The expected mask is calculated from the disc as it was at connection. Starting from an
    // already refined mask would apply the settings twice.
    EXPECT_EQ(refined, expected(discMask(27.0)));
    dialog->OnDisconnect(true);
    // The stored settings and the stroke together add a single entry, although the mask was
    // recalculated more than once while the dialog was open.
    EXPECT_EQ(ws().GetHistory().ActiveNode()->entries.size(), entries + 1);
    EXPECT_EQ(mask(), refined);
}

TEST_F(RefineDialog, StoredSettingsThenAStrokeAndOkGiveOneHistoryStepWithTheCalculatedMask)
{
    Set(QStringLiteral("RefineEdge"), QStringLiteral("EdgeRadius"), 6);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("Feather"), 25);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("Smooth"), 8);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("ThresDrop"), 10);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("TransDrop"), 40);
    open();
    const auto before = mask();
    const size_t entries = ws().GetHistory().ActiveNode()->entries.size();
    attach();
    EXPECT_TRUE(dialog->form().btnUseMask->isChecked());
    // No selection has been added in this test, so the mask is the only data that can be refined.
    EXPECT_FALSE(dialog->form().btnUseSelect->isEnabled());
    // The store holds feather in tenths: 25 is shown as 2.5, and OK has to write 25 again, which
    // is checked at the end of the test.
    EXPECT_DOUBLE_EQ(dialog->form().vFeather->value(), 2.5);
    // ThresDrop and TransDrop are two separate keys but share one control with two handles, the
    // first key being the first value of the pair.
    EXPECT_EQ(dialog->form().ilvDualDrop->values(), qMakePair(10, 40));
    ASSERT_TRUE(settled());
    const DataStorage::DataChannel atConnection = discMask(27.0);

    pens->stroke(RefineToolId_Plus, IRect(60, 20, 80, 50));
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->calculation().requested.strokesSerial == pens->currentStepId(); }));
    ASSERT_TRUE(settled());
    const auto refined = mask();
    EXPECT_EQ(refined, expected(atConnection));
    EXPECT_NE(refined, before);

    dialog->on_btnBox_accepted(); // the window answers Dlg_closed(true) so:
    dialog->OnDisconnect(true);
    EXPECT_EQ(ws().GetHistory().ActiveNode()->entries.size(), entries + 1);
    EXPECT_EQ(ws().GetHistory().CurrentEntry().name, QStringLiteral("Refine"));
    EXPECT_EQ(mask(), refined);
    EXPECT_EQ(Get(QStringLiteral("Feather")).toInt(), 25);
    EXPECT_EQ(Get(QStringLiteral("EdgeRadius")).toInt(), 6);
    EXPECT_EQ(Get(QStringLiteral("TransDrop")).toInt(), 40);
}

TEST_F(RefineDialog, CancelRestoresMaskAndPixelsAndStillStoresTheSettings)
{
    Set(QStringLiteral("RefineEdge"), QStringLiteral("EdgeRadius"), 5);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("Desaturate"), 80);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("ViewMode"), 3);
    open();
    const auto maskBefore = mask();
    const auto redBefore = colour(ChannelId_Red);
    attach();
    ASSERT_TRUE(settled());
    EXPECT_NE(mask(), maskBefore);
    EXPECT_NE(colour(ChannelId_Red), redBefore); // the rim was desaturated live
    EXPECT_EQ(dialog->currentViewMode(), 3);
    // Changed while the dialog is open, so that finding 30 in the store after Cancel shows that
    // the current values are written, not the ones loaded at the start.
    dialog->form().vContrast->setIntValue(30);
    dialog->paramChanged();
    ASSERT_TRUE(settled());
    dialog->OnDisconnect(false);
    EXPECT_EQ(mask(), maskBefore);
    EXPECT_EQ(colour(ChannelId_Red), redBefore);
    EXPECT_EQ(Get(QStringLiteral("Contrast")).toInt(), 30);
    EXPECT_EQ(Get(QStringLiteral("Desaturate")).toInt(), 80);
    EXPECT_EQ(Get(QStringLiteral("ViewMode")).toInt(), 3);
    // The dialog goes back to mode 0 while the store keeps 3. The stored mode must therefore be
    // the one in use before the view is reset, or the next opening would lose it.
    EXPECT_EQ(dialog->currentViewMode(), 0);
    EXPECT_EQ(ws().GetWorkingChannels(), ws().GetDocument()->channelSet);
}

TEST_F(RefineDialog, GoingToTheSelectionKeepsAColourEditMadeBeforeTheDialogOpened)
{
    open();
    addSelection(discMask(20.0));
    // The dialog offers the selection as data only if there is an active one, so the rest of the
    // test depends on this.
    ASSERT_TRUE(ws().GetDocument()->FindSelection(ws().GetEditState().activeSelection, true));
    // A colour edit of the cutout (as a desaturation brush leaves it).
    ws().BeginTransaction(QStringLiteral("Brush"), QString(), 5);
    DataStorage::PixelPlane* pixels = ws().GetLayerPixelsForWrite(data().foregroundLayerId, 4);
    ASSERT_NE(pixels, nullptr);
    DataStorage::fillRectMax(*pixels->channelForWrite(ChannelId_Green), IRect(10, 10, 30, 30));
    ws().CommitTransaction();
    const auto edited = colour(ChannelId_Green);
    // If the fill had changed nothing, the later comparisons with edited could not tell the edit
    // from the original picture.
    ASSERT_NE(edited, ChromaTest::valuesOf<std::uint8_t>(*original().channel(ChannelId_Green)));

    Set(QStringLiteral("RefineEdge"), QStringLiteral("Desaturate"), 100);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("EdgeRadius"), 6);
    attach();
    // With an active selection the dialog starts on the selection, not the mask. Desaturation
    // works on the cutout's colours, so its control is disabled until the mask is chosen.
    EXPECT_TRUE(dialog->form().btnUseSelect->isChecked());
    EXPECT_FALSE(dialog->form().vDesaturate->isEnabled());
    ASSERT_TRUE(settled());
    EXPECT_EQ(colour(ChannelId_Green), edited); // the selection is refined, not the colours

    dialog->form().btnUseMask->click();
    EXPECT_TRUE(dialog->form().vDesaturate->isEnabled());
    ASSERT_TRUE(settled());
    EXPECT_NE(colour(ChannelId_Green), edited); // now the cutout's rim loses colour
    const auto maskAtConnection = ChromaTest::valuesOf<std::uint8_t>(discMask(27.0));
    EXPECT_NE(mask(), maskAtConnection);

    // Going back must undo what refining the mask did to both mask and colours. The state to
    // return to is the one at connection, which includes the green edit, and not the original
    // picture.
    dialog->form().btnUseSelect->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(colour(ChannelId_Green), edited);
    EXPECT_EQ(mask(), maskAtConnection);
}

TEST_F(RefineDialog, UndoAndRedoActOnTheMarksAndRecompute)
{
    open();
    attach();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(dialog->undoTool()->isEnabled());
    const auto plain = mask();
    pens->stroke(RefineToolId_Plus, IRect(0, 0, kW, 40));
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->calculation().requested.strokesSerial == pens->currentStepId(); }));
    ASSERT_TRUE(settled());
    const auto stroked = mask();
    EXPECT_NE(stroked, plain);
    EXPECT_TRUE(dialog->canUndo());
    EXPECT_TRUE(dialog->undoTool()->isEnabled());

    // Each row names an action and whether the stroke is in force after it. There is just one
    // stroke, so undo and redo are enabled in turn: after doUndo the mask is plain and only redo
    // is possible, after doRedo it is the stroked mask and only undo is.
    const struct {
        void (RefineEdgeUI::*act)();
        bool strokes;
    } steps[] = {{&RefineEdgeUI::doUndo, false}, {&RefineEdgeUI::doRedo, true}, {&RefineEdgeUI::doUndo, false}};
    for (const auto& step : steps) {
        (dialog.get()->*step.act)();
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->calculation().requested.strokesSerial == pens->currentStepId(); }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(mask(), step.strokes ? stroked : plain);
        EXPECT_EQ(dialog->undoTool()->isEnabled(), step.strokes);
        EXPECT_EQ(dialog->redoTool()->isEnabled(), !step.strokes);
    }
}

TEST_F(RefineDialog, ResetKeepsTheChoiceOfDataClearsTheMarksAndRecomputes)
{
    Set(QStringLiteral("RefineEdge"), QStringLiteral("Smooth"), 30);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("Shift"), -40);
    open();
    const auto before = mask();
    attach();
    ASSERT_TRUE(settled());
    pens->stroke(RefineToolId_Minus, IRect(40, 10, 60, 30));
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->calculation().requested.strokesSerial == pens->currentStepId(); }));
    ASSERT_TRUE(settled());
    // Makes sure that settings and stroke really changed the mask, since otherwise the final
    // comparison with before would hold without any reset.
    ASSERT_NE(mask(), before);
    dialog->form().btnDefault->click();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(pens->hasHistory());
    EXPECT_TRUE(dialog->form().btnUseMask->isChecked());
    EXPECT_EQ(dialog->form().vSmooth->value(), 0);
    EXPECT_EQ(dialog->form().vShift->value(), 0);
    // Defaults without marks leave the mask as it was.
    EXPECT_EQ(mask(), before);
}

TEST_F(RefineDialog, ViewModesChooseTheWorkingChannelsAndTheMaskView)
{
    open();
    attach();
    ASSERT_TRUE(settled());
    const std::uint32_t documentChannels = ws().GetDocument()->channelSet;
    // For modes 1 to 6 the mask view is (mode + 3) % 6, so mode 1 gives 4 and mode 3 gives 0. Mode
    // 0 stands at both ends to check that the document's channels come back after a mask view as
    // well.
    const struct {
        int mode;
        std::uint32_t channels;
        int composite; // the scene graph's mask view, -1 where not asked
    } cases[] = {{0, documentChannels, -1}, {1, 0x4000, 4}, {2, 0x4000, 5}, {3, 0x4000, 0},
                 {4, 0x4000, 1},             {5, 0x4000, 2}, {6, 0x4000, 3}, {0, documentChannels, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        dialog->OnViewModeChanged(c.mode);
        EXPECT_EQ(dialog->currentViewMode(), c.mode);
        EXPECT_EQ(ws().GetWorkingChannels(), c.channels);
        if (c.composite >= 0)
            EXPECT_EQ(ws().GetSceneGraph()->GetMaskViewMode(), c.composite);
    }
    // While the selection is refined the selection view takes the mode.
    addSelection(discMask(20.0));
    // The selection was added while the dialog was connected to the mask. Connecting again makes
    // the dialog choose its data anew, and it now starts on the selection.
    dialog->OnDisconnect(false);
    attach();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(dialog->form().btnUseSelect->isChecked());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        dialog->OnViewModeChanged(c.mode);
        EXPECT_EQ(ws().GetWorkingChannels(), c.composite >= 0 ? 0x8000u : documentChannels);
        if (c.composite >= 0) {
            EXPECT_EQ(ws().GetSceneGraph()->GetSelectionViewMode(), c.composite);
            // The first loop last asked for mask view 3, so the 4 found here is not left over from
            // it: while the selection is refined, the mask view is held at 4 whatever the mode.
            EXPECT_EQ(ws().GetSceneGraph()->GetMaskViewMode(), 4);
        }
    }
    // Without a background the last entry cannot be chosen.
    auto* model = qobject_cast<QStandardItemModel*>(dialog->form().cbViewMode->model());
    // A combo box has no call to ask whether an entry is enabled; that is known to the items of
    // its model. The eight entries have the indices 0 to 7, so item 7 is the last one.
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(dialog->form().cbViewMode->count(), 8);
    EXPECT_FALSE(model->item(7)->isEnabled());
}

TEST_F(RefineDialog, EscapeInTheContextPanelTakesBackSizeHardnessAndStrokeVisibility)
{
    open();
    attach();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(dialog->toolButton(RefineToolId_Plus)->isChecked());
    const int size = dialog->toolSizePopup()->value();
    const int hardness = dialog->toolHardnessPopup()->value();
    dialog->ExecContextUI();
    QWidget* panel = dialog->contextWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The rows are found by type, and findChild returns a single match. A second control of one of
    // these types in the panel could make the test look at the wrong one.
    auto* sizeRow = panel->findChild<PowerParam*>();
    auto* hardRow = panel->findChild<IlvexParam*>();
    auto* stroke = panel->findChild<QCheckBox*>();
    ASSERT_TRUE(sizeRow && hardRow && stroke);
    EXPECT_EQ(sizeRow->value(), size);
    dialog->toolSizeChanged(size + 150);
    dialog->toolHardChanged(hardness / 2);
    stroke->click();
    EXPECT_FALSE(dialog->strokeVisibility()->isChecked());
    // The size is held in the pen's stored values, in the active pen tool and in the popup. Escape
    // has to take back all three, or the next stroke would be drawn in a size other than the one
    // displayed.
    EXPECT_EQ(pens->pen(RefineToolId_Plus).size, size + 150);
    EXPECT_EQ(pens->penTool().GetSize(), size + 150);

    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(dialog->toolSizePopup()->value(), size);
    EXPECT_EQ(dialog->toolHardnessPopup()->value(), hardness);
    EXPECT_EQ(pens->pen(RefineToolId_Plus).size, size);
    EXPECT_EQ(pens->pen(RefineToolId_Plus).hard, hardness);
    EXPECT_EQ(pens->penTool().GetSize(), size);
    EXPECT_TRUE(dialog->strokeVisibility()->isChecked());

    // Return keeps what was changed.
    dialog->ExecContextUI();
    dialog->toolSizeChanged(size + 40);
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(pens->pen(RefineToolId_Plus).size, size + 40);
}

TEST_F(RefineDialog, ToolButtonsStayCheckedAndOnlyPensShowTheirSizes)
{
    open();
    attach();
    QToolButton* plus = dialog->toolButton(RefineToolId_Plus);
    QToolButton* hand = dialog->toolButton(103);
    plus->click(); // the checked tool cannot be switched off
    EXPECT_TRUE(plus->isChecked());
    EXPECT_EQ(window->ui->form().mainView->GetTool(), &pens->penTool());
    hand->click();
    EXPECT_TRUE(hand->isChecked());
    EXPECT_FALSE(plus->isChecked());
    EXPECT_NE(window->ui->form().mainView->GetTool(), &pens->penTool());
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false when
    // merely a parent is not shown, and would prove nothing here.
    EXPECT_TRUE(dialog->toolSizePopup()->isHidden());
    EXPECT_EQ(dialog->activeToolIndicator()->toolTip(), hand->toolTip());
    const int before = pens->pen(RefineToolId_Plus).size;
    dialog->changeToolSize(10); // no pen active: nothing changes
    EXPECT_EQ(pens->pen(RefineToolId_Plus).size, before);
    dialog->toolButton(RefineToolId_Minus)->click();
    EXPECT_EQ(pens->currentToolId(), RefineToolId_Minus);
    EXPECT_FALSE(dialog->toolSizePopup()->isHidden());
    dialog->changeToolSize(100000); // clamped to the pen's limit
    EXPECT_EQ(pens->pen(RefineToolId_Minus).size, pens->pen(RefineToolId_Minus).sizeMax);
}

TEST_F(RefineDialog, WithoutADocumentOkOnlyStoresTheSettings)
{
    open();
    // Both locals have to outlive the connection, which is why OnDisconnect() is called before the
    // end of the test.
    Document::WorkSpace empty(QThread::NormalPriority, false);
    DataUtils none(&empty);
    Set(QStringLiteral("RefineEdge"), QStringLiteral("Smooth"), 12);
    dialog->OnConnect(&none, false, window->ui->form().mainView);
    EXPECT_FALSE(dialog->form().btnBox->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(dialog->form().vSmooth->value(), 12);
    dialog->form().vSmooth->setIntValue(20);
    dialog->paramChanged();
    EXPECT_FALSE(dialog->calculation().isRunning());
    // isRunning() could be false because a calculation had already finished; a count of 0 shows
    // that none was ever started.
    EXPECT_EQ(dialog->calculation().cyclesStarted(), 0);
    dialog->OnDisconnect(true);
    EXPECT_EQ(Get(QStringLiteral("Smooth")).toInt(), 20);
}

} // namespace

namespace {

TEST_F(RefineDialog, WithStrokeVisibilityOffTheMarksShowOnlyWhileAStrokeIsDrawn)
{
    open(true);
    attach();
    ASSERT_TRUE(settled());
    GPU::FastViewport* viewport = window->ui->form().mainView->GetActiveViewport();
    ASSERT_NE(viewport, nullptr);
    DataStorage::DataPyramid* red = marks->redMarks();
    DataStorage::DataPyramid* blue = marks->blueMarks();
    ASSERT_TRUE(viewport->IsConnected(red) && viewport->IsConnected(blue));
    auto shown = [&] { return viewport->IsSourceVisible(red) && viewport->IsSourceVisible(blue); };
    // Not the negation of shown: if just one of the two mark planes were visible, both checks
    // would fail.
    auto hidden = [&] { return !viewport->IsSourceVisible(red) && !viewport->IsSourceVisible(blue); };
    EXPECT_TRUE(shown());
    dialog->strokeVisibility()->click();
    EXPECT_FALSE(dialog->strokeVisibility()->isChecked());
    EXPECT_TRUE(hidden());
    emit marks->penTool().key_pressed(true, QPointF(30, 30));
    EXPECT_TRUE(shown());
    emit marks->penTool().key_pressed(false, QPointF(30, 30));
    EXPECT_TRUE(hidden());
    dialog->strokeVisibility()->click();
    EXPECT_TRUE(shown());
    ASSERT_TRUE(settled());
}

// "Show Selection" shows and hides the selection's outline with the marks:
// off, it is hidden but while a stroke is drawn; in the mask's own view
// modes it stays hidden either way; after the panel it is shown again.
TEST_F(RefineDialog, ShowSelectionShowsTheSelectionsOutlineWithTheMarks)
{
    open(true);
    addSelection(discMask(20.0));
    attach();
    ASSERT_TRUE(settled());
    QCheckBox* show = dialog->strokeVisibility();
    ASSERT_TRUE(show->isChecked());
    EXPECT_TRUE(ws().IsSelectionOutlineShown());
    show->click();
    EXPECT_FALSE(ws().IsSelectionOutlineShown());
    emit marks->penTool().key_pressed(true, QPointF(30, 30));
    EXPECT_TRUE(ws().IsSelectionOutlineShown());
    emit marks->penTool().key_pressed(false, QPointF(30, 30));
    EXPECT_FALSE(ws().IsSelectionOutlineShown());
    ASSERT_TRUE(settled());

    // Refining the mask, its view modes (1 to 6) show no selection.
    dialog->form().btnUseMask->click();
    ASSERT_TRUE(settled());
    // The outline is expected only when the box is checked and the mode is 0. The rows also change
    // one thing at a time: unchecking in mode 6 and going back to 0 must not bring it back,
    // checking again must.
    const struct {
        int mode;
        bool checked;
        bool shown;
    } cases[] = {{0, false, false}, {0, true, true}, {1, true, false}, {6, true, false},
                 {6, false, false}, {0, false, false}, {0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.checked ? " on" : " off"));
        // A click toggles the box, so it is made only where the state differs from the row's.
        if (show->isChecked() != c.checked)
            show->click();
        dialog->OnViewModeChanged(c.mode);
        EXPECT_EQ(ws().IsSelectionOutlineShown(), c.shown);
    }
    ASSERT_TRUE(settled());

    // Off when the panel goes: the window shows it again, and the next
    // opening keeps "Show Selection" off.
    show->click();
    ASSERT_FALSE(show->isChecked());
    dialog->OnDisconnect(false);
    EXPECT_TRUE(ws().IsSelectionOutlineShown());
    attach();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(show->isChecked());
    EXPECT_FALSE(ws().IsSelectionOutlineShown());
}

TEST_F(RefineDialog, TheTopBarsUndoAndRedoCarryTheStandardKeysAndActOnTheMarks)
{
    open();
    attach();
    ASSERT_TRUE(settled());
    EXPECT_EQ(dialog->undoTool()->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(dialog->redoTool()->shortcut(), QKeySequence(QKeySequence::Redo));
    EXPECT_TRUE(dialog->undoTool()->toolTip().endsWith(
        QStringLiteral(" (") + QKeySequence(QKeySequence::Undo).toString(QKeySequence::PortableText) + QLatin1Char(')')));
    const int first = pens->currentStepId();
    pens->stroke(RefineToolId_Plus, IRect(10, 10, 30, 30));
    const int second = pens->currentStepId();
    ASSERT_NE(second, first);
    // Clicks the button instead of calling doUndo(), so the connection from the top bar to the
    // marks is covered too.
    dialog->undoTool()->click();
    EXPECT_EQ(pens->currentStepId(), first);
    EXPECT_FALSE(dialog->undoTool()->isEnabled());
    dialog->redoTool()->click();
    EXPECT_EQ(pens->currentStepId(), second);
    EXPECT_FALSE(dialog->redoTool()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->calculation().requested.strokesSerial == pens->currentStepId(); }));
    ASSERT_TRUE(settled());
}

TEST_F(RefineDialog, EveryTopBarButtonHasItsPictureAndTip)
{
    open();
    attach();
    ASSERT_TRUE(settled());
    // Undo, redo, OK and Cancel.
    EXPECT_EQ(TopBarPictures::expectEveryButtonPictured(dialog->topBarWidget()), 4);
}

TEST_F(RefineDialog, DoubleClicksOnHandAndZoomFitOrShowScaleOne)
{
    open(true);
    attach();
    ASSERT_TRUE(settled());
    DataView::ImageWindow* view = window->ui->form().mainView;
    // The picture is smaller than the view: both give scale 1.
    for (QToolButton* b : {dialog->toolButton(103), dialog->toolButton(104)}) {
        // The zoom is set away from 1 for each button in turn; without that the second double
        // click would find the view already at the expected scale.
        view->SetImageZoom(3.0);
        ASSERT_EQ(view->GetZoom(), 3.0);
        QTest::mouseDClick(b, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->GetZoom() == 1.0; }, 2000)) << b->objectName().toStdString();
    }
}

TEST_F(RefineDialog, TheFormHidesTheToolRowsAndEdgeRecoveryAndPicturesOfThePanels)
{
    open(true);
    attach();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(dialog->form().wToolPanel->isHidden());
    EXPECT_TRUE(dialog->form().vDecontame->isHidden());
    EXPECT_EQ(dialog->minimumWidth(), 250);
    dialog->toolsWidget()->show();
    dialog->topBarWidget()->resize(900, 32);
    dialog->topBarWidget()->show();
    dialog->resize(260, 520);
    dialog->show();
    dialog->ExecContextUI();
    const struct {
        QWidget* widget;
        const char* name;
    } shots[] = {{dialog.get(), "refine-dialog.png"},
                 {dialog->topBarWidget(), "refine-topbar.png"},
                 {dialog->toolsWidget(), "refine-tools.png"},
                 {dialog->contextWidget(), "refine-context.png"}};
    for (const auto& shot : shots) {
        const QPixmap picture = shot.widget->grab();
        EXPECT_FALSE(picture.isNull()) << shot.name;
        // The directory comes from a macro that must expand to a string literal, as it is joined
        // with "/" at compile time. The result of save() is not checked: the test depends on the
        // grabbed picture alone.
        picture.save(QStringLiteral(ILVEX_SHOT_DIR "/") + QLatin1String(shot.name));
    }
    QTest::keyClick(dialog->contextWidget(), Qt::Key_Escape);
}

} // namespace
