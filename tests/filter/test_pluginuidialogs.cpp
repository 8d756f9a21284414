// The main window hosting its side dialogs and taking dropped files, in the
// process: one project file dropped loads; several files, an image file and
// a web address are refused, as is any drop while a dialog is hosted. With
// the chroma-key dialog hosted the undo key is taken away while help and
// zoom stay; with the refine-edge dialog hosted the brush-size keys and
// undo and redo act on the dialog's pens; view mode 1 hides the colour
// background while hosting; closing the window while hosting lets the
// dialog go without accepting; the split mode, the boxes and the top bar
// come back afterwards. Pictures of both hosted panels are saved.

#include "filter/chroma/ChromaKeyUI.h"
#include "filter/chroma/ChromaKeyUIForm.h"
#include "filter/mask/DataUtils.h"
#include "filter/refine/RefineEdgeUI.h"
#include "filter/refine/RefineEdgeUIMarks.h"
#include "filter/refine/RefineEdgeUIForm.h"
#include "filter/ui/FileThreads.h"
#include "filter/ui/Hotkeys.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "RefineDialogSupport.h"
#include "WindowHarness.h"

#include "dataview/tools/PenTool.h"
#include "dataview/window/ImageWindow.h"
#include "document/fileformat/ui/FileDialogs.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/ColorButton.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "kernel/ActionSet.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Ilvex;
using Document::FileFormat::FileDialogs;

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-filter-pluginuidialogs",
    .logRules = "qt*=warning;default=warning",
    .untranslated = true,
});
const bool answered = qputenv("ILVEX_TEST_MODAL", "accept:5");

const QString kRoot = QStringLiteral("Filters/ZBQ/PluginUIDialogsTest");

struct AppName {
    static constexpr const char* value = "PluginUIDialogsTest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<WindowApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_pluginuidialogs_test")));

QSettings& Store() { return environment->app->settings(); }
QVariant Get(const QString& key) { return Store().value(kRoot + QLatin1Char('/') + key); }

bool waitIdle(PluginUI& w)
{
    return QTest::qWaitFor(
        [&w] {
            return !w.fileLoadThread()->isRunning() && !w.fileSaveThread()->isRunning() &&
                   !w.fileLoadThread()->manager && !w.fileSaveThread()->manager;
        },
        60000);
}

// Sends a drag of the URLs into the window and drops it; true when the
// window took the drop. entered: whether it took the drag coming in.
bool drop(PluginUI& w, const QList<QUrl>& urls, bool* entered = nullptr)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = w.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    if (entered)
        *entered = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
    // A move and a drop decide alike.
    EXPECT_EQ(move.isAccepted(), event.isAccepted());
    return event.isAccepted();
}

// One plus stroke across the disc's rim, as the pen tool reports a drag;
// true once the marks' history has its step.
bool plusStroke(RefineEdgeUIMarks& marks)
{
    const int first = marks.currentStepId();
    DataView::PenTool& pen = marks.penTool();
    emit pen.key_pressed(true, QPointF(62, 20));
    emit pen.mouse_moved(QPointF(62, 20), QPointF(70, 36));
    emit pen.key_pressed(false, QPointF(70, 36));
    return QTest::qWaitFor([&] { return marks.currentStepId() != first; }, 10000);
}

const Document::Layer& layer(PluginUI& w, int id) { return *w.workspace().GetDocument()->FindLayer(id); }
bool visible(PluginUI& w, int id) { return layer(w, id).flags & Document::Layer::Flag_Visible; }

class HostedDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment->app->settingsRoot = kRoot;
        Store().remove(kRoot);
        window = std::make_unique<WindowHarness::Window>(RefineDialogTest::picture());
        window->ui->resize(1000, 700);
        window->showReady();
        // The cutout's mask: a disc, as one step of its own.
        ws().BeginTransaction(QStringLiteral("Mask"), QString(), 5);
        DataStorage::DataChannel* mask = ws().GetLayerMaskForWrite(w().dataUtils().foregroundLayerId);
        ASSERT_NE(mask, nullptr);
        *mask = RefineDialogTest::discMask(27.0);
        ws().CommitTransaction();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        Store().remove(kRoot);
    }
    PluginUI& w() const { return *window->ui; }
    Ui::PluginUIClass& form() const { return w().form(); }
    Document::WorkSpace& ws() const { return w().workspace(); }
    size_t historySteps() const { return ws().GetHistory().ActiveNode()->entries.size(); }
    bool refineSettled() const
    {
        RefineEdgeUI* d = w().refineEdgeDialog();
        return QTest::qWaitFor([d] { return d->isIdle() && !d->calculation().isRunning(); }, 30000);
    }
    bool chromaSettled() const
    {
        ChromaKeyUI* d = w().chromaKeyDialog();
        return QTest::qWaitFor([d] { return d->isIdle(); }, 30000);
    }
    static void shot(QWidget& widget, const char* name)
    {
        QDir().mkpath(QStringLiteral("/tmp/h83b-shots"));
        EXPECT_TRUE(widget.grab().save(QStringLiteral("/tmp/h83b-shots/") + QLatin1String(name)));
    }
    // A project of the window's document saved to path.
    void saveProject(const QString& path)
    {
        FileDialogs().getSaveFileName = [path](QWidget*, const QString&, const QString&, const QString&) {
            return path;
        };
        w().saveImage(true);
        ASSERT_TRUE(waitIdle(w()));
        FileDialogs().getSaveFileName = Document::FileFormat::DefaultFileDialogs().getSaveFileName;
        ASSERT_TRUE(QFile::exists(path));
    }

    std::unique_ptr<WindowHarness::Window> window;
};

TEST_F(HostedDialogs, OnlyOneLocalProjectFileIsTakenAndNothingWhileADialogIsHosted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("dropped.ilvex"));
    saveProject(project);
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    // An image the window's image formats could read: still not a project.
    QImage(RefineDialogTest::kW, RefineDialogTest::kH, QImage::Format_RGB32).save(png);
    ASSERT_TRUE(QFile::exists(png));
    const QString copy = dir.filePath(QStringLiteral("copy.ilvex"));
    ASSERT_TRUE(QFile::copy(project, copy));

    const std::string host = w().currentFileName().toStdString();
    struct Case {
        const char* what;
        QList<QUrl> urls;
    };
    const Case refused[] = {
        {"two projects", {QUrl::fromLocalFile(project), QUrl::fromLocalFile(copy)}},
        {"an image file", {QUrl::fromLocalFile(png)}},
        {"a web address", {QUrl(QStringLiteral("https://example.org/dropped.ilvex"))}},
        {"no suffix", {QUrl::fromLocalFile(dir.filePath(QStringLiteral("dropped")))}},
        };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Any list of addresses is let in; the drop itself is refused.
        bool entered = false;
        EXPECT_FALSE(drop(w(), c.urls, &entered));
        EXPECT_TRUE(entered);
        EXPECT_FALSE(w().fileLoadThread()->isRunning());
        EXPECT_EQ(w().currentFileName().toStdString(), host);
    }

    // Nor while the top bar is disabled, as during a computation or a load.
    form().serviceTopPanel->setEnabled(false);
    EXPECT_FALSE(drop(w(), {QUrl::fromLocalFile(project)}));
    form().serviceTopPanel->setEnabled(true);

    // While a dialog is hosted the window takes no drop at all.
    w().my_btnChroma_clicked();
    ASSERT_TRUE(chromaSettled());
    EXPECT_FALSE(w().acceptDrops());
    bool entered = true;
    EXPECT_FALSE(drop(w(), {QUrl::fromLocalFile(project)}, &entered));
    EXPECT_FALSE(entered);
    EXPECT_FALSE(w().fileLoadThread()->isRunning());
    w().chromaKeyDialog()->on_btnBox_rejected();
    EXPECT_TRUE(w().acceptDrops());

    EXPECT_TRUE(drop(w(), {QUrl::fromLocalFile(project)}));
    ASSERT_TRUE(waitIdle(w()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w().currentFileName().endsWith(QStringLiteral("dropped.ilvex"))) << w().currentFileName().toStdString();
}

TEST_F(HostedDialogs, ChromaKeyTakesAwayUndoButKeepsHelpAndZoom)
{
    const QList<QKeySequence> undoKeys = findHotkeyAction("Undo")->shortcuts();
    ASSERT_FALSE(undoKeys.isEmpty());
    const size_t steps = historySteps();
    form().mainView->SetSplitMode(2, 0);
    w().my_btnChroma_clicked();
    ASSERT_TRUE(chromaSettled());
    shot(w(), "chroma-key-hosted.png");

    EXPECT_TRUE(w().isDialogMode());
    EXPECT_EQ(form().stackedParams->currentWidget(), w().chromaKeyDialog());
    EXPECT_EQ(form().mainView->GetSplitMode(), 1);
    EXPECT_EQ(form().mainView->GetSplitTabbedIndex(), 0);
    EXPECT_FALSE(form().serviceTopPanel->isEnabled());
    EXPECT_TRUE(form().toolsPanel->isHidden());
    EXPECT_EQ(form().mainView->GetTool(), nullptr);

    struct Key {
        const char* name;
        bool live;
    };
    for (const Key& k : {Key{"Undo", false}, Key{"Redo", false}, Key{"Help", true}, Key{"Zoom In", true},
                         Key{"Zoom Out", true}, Key{"Brush Size Increment", false}, Key{"Hand Tool", false}}) {
        SCOPED_TRACE(k.name);
        QAction* action = findHotkeyAction(k.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(!action->shortcuts().isEmpty(), k.live);
    }
    // The keys themselves: Ctrl+Z leaves the history alone, + zooms.
    w().activateWindow();
    (void)QTest::qWaitForWindowActive(&w());
    const double zoom = form().mainView->GetZoom();
    QTest::keyClick(&w(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w(), Qt::Key_Plus);
    QCoreApplication::processEvents();
    EXPECT_EQ(historySteps(), steps);
    EXPECT_GT(form().mainView->GetZoom(), zoom);

    // A key-colour button of the dialog picks its colour from the image.
    colorButton* key = w().chromaKeyDialog()->form().vChromaKey_2;
    key->click();
    EXPECT_EQ(w().activePicker(), key);
    w().stopPicking();
    EXPECT_EQ(w().activePicker(), nullptr);

    w().chromaKeyDialog()->on_btnBox_rejected();
    EXPECT_FALSE(w().isDialogMode());
    EXPECT_EQ(findHotkeyAction("Undo")->shortcuts(), undoKeys);
    EXPECT_EQ(form().stackedParams->currentWidget(), form().pageParams);
    EXPECT_EQ(form().stackedParams->indexOf(w().chromaKeyDialog()), -1);
    EXPECT_TRUE(form().serviceTopPanel->isEnabled());
    EXPECT_EQ(form().mainView->GetSplitMode(), 2);
    EXPECT_EQ(historySteps(), steps);
}

TEST_F(HostedDialogs, RefineEdgeTakesTheBrushSizeKeysAndUndoAndRedo)
{
    const size_t steps = historySteps();
    w().my_btnRefine_clicked();
    RefineEdgeUI* dialog = w().refineEdgeDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isConnected());
    ASSERT_TRUE(refineSettled());
    shot(w(), "refine-edge-hosted.png");
    EXPECT_TRUE(dialog->toolsWidget()->isVisible());
    EXPECT_TRUE(form().extraToolsPanel->isVisible());
    EXPECT_FALSE(form().commonToolsPanel->isVisible());
    EXPECT_FALSE(w().actionSet()->applyAction()->isEnabled());
    EXPECT_FALSE(findHotkeyAction("Brush Size Increment")->shortcuts().isEmpty());
    EXPECT_TRUE(findHotkeyAction("Undo")->shortcuts().isEmpty());

    RefineEdgeUIMarks* marks = dialog->marks();
    ASSERT_EQ(marks->currentToolId(), RefineToolId_Plus);
    const int size = marks->pen(RefineToolId_Plus).size;
    w().hotBrushInc();
    EXPECT_EQ(marks->pen(RefineToolId_Plus).size, size + 5);
    w().hotBrushDec();
    w().hotBrushDec();
    EXPECT_EQ(marks->pen(RefineToolId_Plus).size, size - 5);

    const int first = marks->currentStepId();
    ASSERT_TRUE(plusStroke(*marks));
    const int second = marks->currentStepId();
    w().checkUndoRedo();
    EXPECT_TRUE(form().btnUndo->isEnabled());
    EXPECT_FALSE(form().btnRedo->isEnabled());

    w().undo();
    EXPECT_EQ(marks->currentStepId(), first);
    EXPECT_FALSE(form().btnUndo->isEnabled());
    EXPECT_TRUE(form().btnRedo->isEnabled());
    w().redo();
    EXPECT_EQ(marks->currentStepId(), second);
    EXPECT_TRUE(form().btnUndo->isEnabled());
    // The workspace's own history was not touched.
    EXPECT_EQ(historySteps(), steps);
    ASSERT_TRUE(refineSettled());

    dialog->on_btnBox_rejected();
    EXPECT_FALSE(dialog->isConnected());
    EXPECT_FALSE(w().isDialogMode());
    EXPECT_TRUE(w().actionSet()->applyAction()->isEnabled());
    EXPECT_FALSE(form().extraToolsPanel->isVisible());
    EXPECT_TRUE(form().commonToolsPanel->isVisible());
    EXPECT_EQ(historySteps(), steps);
}

TEST_F(HostedDialogs, ViewModeOneHidesTheColourBackgroundWhileHosting)
{
    const int colour = w().dataUtils().backgroundColorLayerId;
    w().SetViewMode(1);
    ASSERT_TRUE(visible(w(), colour));
    for (bool refine : {false, true}) {
        SCOPED_TRACE(refine ? "refine edge" : "chroma key");
        if (refine) {
            w().my_btnRefine_clicked();
            ASSERT_TRUE(refineSettled());
        } else {
            w().my_btnChroma_clicked();
            ASSERT_TRUE(chromaSettled());
        }
        EXPECT_FALSE(visible(w(), colour));
        if (refine)
            w().refineEdgeDialog()->on_btnBox_rejected();
        else
            w().chromaKeyDialog()->on_btnBox_rejected();
        EXPECT_TRUE(visible(w(), colour));
        EXPECT_EQ(w().currentViewMode(), 1);
    }
}

TEST_F(HostedDialogs, SplitModeBoxesAndTopBarComeBackAfterEitherDialog)
{
    struct Case {
        bool refine;
        bool accepted;
        bool topExpanded;
        bool history;
        bool toolParams;
        int split;
    };
    const Case cases[] = {
        {true, false, false, true, false, 2},
        {true, true, true, false, true, 3},
        {false, false, false, false, true, 0},
        {false, true, true, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "refine " << c.refine << " accepted " << c.accepted);
        form().topRollup->setExpanded(c.topExpanded);
        form().boxHistory->doExpand(c.history, false);
        form().boxToolParams->doExpand(c.toolParams, false);
        form().mainView->SetSplitMode(c.split, 1);
        if (c.refine) {
            w().my_btnRefine_clicked();
            ASSERT_TRUE(refineSettled());
            // The dialog's top bar needs the bar open.
            EXPECT_TRUE(form().topRollup->isExpanded());
            EXPECT_EQ(Get(QStringLiteral("Topbar/isExpanded")).toBool(), c.topExpanded);
            EXPECT_TRUE(form().frameTopLeft->isHidden());
        } else {
            w().my_btnChroma_clicked();
            ASSERT_TRUE(chromaSettled());
        }
        EXPECT_FALSE(form().boxHistory->isExpanded());
        EXPECT_FALSE(form().boxToolParams->isExpanded());
        EXPECT_TRUE(form().filterTitle->isVisible());
        if (c.refine)
            emit w().refineEdgeDialog()->Dlg_closed(c.accepted);
        else
            emit w().chromaKeyDialog()->Dlg_closed(c.accepted);
        EXPECT_EQ(form().topRollup->isExpanded(), c.topExpanded);
        EXPECT_EQ(form().boxHistory->isExpanded(), c.history);
        EXPECT_EQ(form().boxToolParams->isExpanded(), c.toolParams);
        EXPECT_EQ(form().mainView->GetSplitMode(), c.split);
        EXPECT_EQ(form().mainView->GetSplitDirection(), 1);
        EXPECT_FALSE(form().filterTitle->isVisible());
        EXPECT_FALSE(form().frameTopLeft->isHidden());
        EXPECT_FALSE(form().btnRefine->isChecked());
        EXPECT_FALSE(form().btnChroma->isChecked());
    }
}

TEST_F(HostedDialogs, ClosingTheWindowWhileHostingLetsTheDialogGoWithoutAccepting)
{
    for (bool refine : {true, false}) {
        SCOPED_TRACE(refine ? "refine edge" : "chroma key");
        if (!window) {
            window = std::make_unique<WindowHarness::Window>(RefineDialogTest::picture());
            window->showReady();
        }
        form().topRollup->setExpanded(false);
        form().boxHistory->doExpand(true, false);
        form().mainView->SetSplitMode(2, 0);
        if (refine) {
            w().my_btnRefine_clicked();
            ASSERT_TRUE(refineSettled());
            ASSERT_TRUE(plusStroke(*w().refineEdgeDialog()->marks()));
        } else {
            w().my_btnChroma_clicked();
            ASSERT_TRUE(chromaSettled());
        }
        QPointer<QWidget> dialog = refine ? static_cast<QWidget*>(w().refineEdgeDialog())
                                          : static_cast<QWidget*>(w().chromaKeyDialog());
        ASSERT_FALSE(dialog.isNull());
        // The history as the dialog lets go while the window goes down: a
        // rollback leaves it as it was before the dialog opened.
        const size_t before = historySteps();
        size_t after = 0;
        int changes = 0;
        Document::WorkSpace* workspace = &ws();
        QObject::connect(workspace, &Document::WorkSpace::WorkSpaceChanges, workspace, [workspace, &after, &changes] {
            after = workspace->GetHistory().ActiveNode()->entries.size();
            ++changes;
        });
        window.reset();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_GT(changes, 0);
        EXPECT_EQ(after, before);
        // What the window keeps for the next run is what the user had, not
        // the hosting's changes.
        EXPECT_FALSE(Get(QStringLiteral("Topbar/isExpanded")).toBool());
        EXPECT_TRUE(Get(QStringLiteral("boxHistExpanded")).toBool());
    }
}

// The hosted refine-edge panel on the screen the test has (the offscreen
// screen, lower than 1000 pixels): its OK and Cancel lie on the screen and
// inside the visible part of the parameter panel, whatever the window's
// height; its rows scroll in their own column down to the last one; a click
// on OK applies.
TEST_F(HostedDialogs, RefineEdgeFitsTheScreenWithOkAndCancelInView)
{
    const QRect screen = w().screen()->availableGeometry();
    const auto global = [](QWidget* x) { return QRect(x->mapToGlobal(QPoint(0, 0)), x->size()); };
    struct Case {
        const char* what;
        QSize window;
    } cases[] = {
        {"taller than the screen", QSize(screen.width(), screen.height() + 100)},
        {"as high as the screen", screen.size()},
        {"low", QSize(screen.width(), 520)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w().resize(c.window);
        w().move(screen.topLeft());
        QCoreApplication::processEvents();
        form().btnRefine->click();
        RefineEdgeUI* dialog = w().refineEdgeDialog();
        ASSERT_TRUE(dialog && dialog->isConnected());
        ASSERT_TRUE(refineSettled());
        QCoreApplication::processEvents();
        QWidget* viewport = form().scrollArea->viewport();
        const QRect visible = global(viewport).intersected(screen);
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(dialog->form().btnBox->button(QDialogButtonBox::Ok)),
                                        static_cast<QAbstractButton*>(dialog->form().btnBox->button(QDialogButtonBox::Cancel))}) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            const QRect at = global(button);
            EXPECT_TRUE(visible.contains(at)) << button->text().toStdString() << " at " << at.x() << ", " << at.y()
                                              << " to " << at.right() << ", " << at.bottom() << "; visible "
                                              << visible.x() << ", " << visible.y() << " to " << visible.right()
                                              << ", " << visible.bottom();
        }
        // The last row comes into view by scrolling the column.
        QScrollArea* column = dialog->form().paramsScroll;
        column->ensureWidgetVisible(dialog->form().vDesaturate, 0, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(global(column->viewport()).contains(global(dialog->form().vDesaturate)));
        shot(w(), "refine-edge-fits.png");
        const size_t before = historySteps();
        QTest::mouseClick(dialog->form().btnBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(dialog->isConnected());
        // OK commits the panel's one step.
        EXPECT_EQ(historySteps(), before + 1);
    }
}

// Keys while the refine-edge panel is hosted: Escape cancels wherever the
// focus is, Return applies unless a number field has the focus (there it
// confirms the value only); the window's own redo key (Ctrl+Y) redoes
// the marks as the standard keys do; Ctrl+S (the apply hot key) does
// nothing, as Apply is off while the panel is open. After Cancel as after OK
// the window's Undo and Redo show the document's history again.
TEST_F(HostedDialogs, RefineEdgeKeysCancelApplyAndRedo)
{
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    const size_t steps = historySteps();
    ASSERT_TRUE(ws().CanUndo());
    w().checkUndoRedo();
    ASSERT_TRUE(form().btnUndo->isEnabled());

    // The person gave the window's Redo a key of their own.
    auto redo = std::find_if(hotkeyItems.begin(), hotkeyItems.end(),
                             [](const HotkeyItem& item) { return qstrcmp(item.name, "Redo") == 0; });
    ASSERT_NE(redo, hotkeyItems.end());
    redo->keys.append(QKeySequence(Qt::Key_F9));

    struct Case {
        const char* what;
        Qt::Key key;
        bool applies;
    } cases[] = {
        {"Escape cancels", Qt::Key_Escape, false},
        {"Return applies", Qt::Key_Return, true},
        {"Enter applies", Qt::Key_Enter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = historySteps();
        form().btnRefine->click();
        RefineEdgeUI* dialog = w().refineEdgeDialog();
        ASSERT_TRUE(dialog && dialog->isConnected());
        ASSERT_TRUE(refineSettled());
        RefineEdgeUIMarks* marks = dialog->marks();

        const int first = marks->currentStepId();
        ASSERT_TRUE(plusStroke(*marks));
        const int second = marks->currentStepId();
        ASSERT_TRUE(refineSettled());
        QWidget* focus = form().mainView;
        focus->setFocus();
        // (A button's key clicks it a moment later.)
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return marks->currentStepId() == first; }, 5000));
        ASSERT_TRUE(refineSettled());
        QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return marks->currentStepId() == second; }, 5000))
            << "Ctrl+Y redoes the marks";
        ASSERT_TRUE(refineSettled());
        // A redo key of the person's own (not one of the platform's).
        dialog->doUndo();
        ASSERT_EQ(marks->currentStepId(), first);
        ASSERT_TRUE(refineSettled());
        QTest::keyClick(focus, Qt::Key_F9);
        EXPECT_EQ(marks->currentStepId(), second) << "the window's own redo key redoes the marks";
        ASSERT_TRUE(refineSettled());

        // Ctrl+S and the top bar's Apply: off while the panel is open.
        EXPECT_FALSE(form().wTopOkRun->isEnabled());
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(dialog->isConnected());
        EXPECT_NE(window->status, 0) << "nothing was applied to the host";

        // The key from a parameter's field: Escape cancels from there as
        // well; Return and Enter confirm the field's value only, and the
        // same key again, on the view the focus went back to, applies.
        auto* field = dialog->form().vSmooth->findChild<QAbstractSpinBox*>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : field, c.key);
        if (c.applies) {
            // (The window's own focus widget: without a window manager the
            // window is not always the active one here.)
            GPU::GPUWidget* view = form().mainView->GetGPUWidget();
            EXPECT_TRUE(QTest::qWaitFor([&] { return w().focusWidget() == view; }, 5000))
                << "the focus stayed in the field";
            EXPECT_TRUE(dialog->isConnected()) << "the key in a field applied the panel";
            EXPECT_EQ(historySteps(), before);
            QTest::keyClick(view, c.key);
        }
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isConnected(); }, 30000));
        EXPECT_EQ(historySteps(), before + (c.applies ? 1 : 0));
        EXPECT_TRUE(form().btnUndo->isEnabled()) << "Undo shows the document's history again";
        EXPECT_EQ(form().btnRedo->isEnabled(), ws().CanRedo());
        EXPECT_TRUE(w().actionSet()->applyAction()->isEnabled());
    }
    EXPECT_EQ(historySteps(), steps + 2);
}

} // namespace
