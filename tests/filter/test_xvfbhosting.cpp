// The main window hosting its side panels on a private X server, with keys
// typed through the X server (xdotool) as a person types them, so that they
// take the toolkit's whole way from the keyboard to the window's hot keys:
// - with the chroma-key panel hosted Ctrl+Z does nothing while F1 and the
//   zoom keys work; after the panel has gone Ctrl+Z undoes again;
// - with the refine-edge panel hosted [ and ] change the panel's pen, and
//   the window's Undo and Redo buttons follow the panel's marks;
// - the refine-edge panel's "Show Selection" turned off hides the
//   selection's outline, so that no animation frames come while the window
//   rests; a stroke shows it while it is drawn; turned on, and after the
//   panel, the outline moves again;
// - in view mode 1 the colour background leaves the screen while a panel is
//   hosted and comes back afterwards;
// - cancelling the chroma-key panel does not refresh Undo and Redo,
//   accepting does;
// - the window going while a panel is hosted lets the panel go without
//   accepting, and keeps the split mode, the boxes and the top bar as they
//   were before the panel opened;
// - a key plate of the chroma-key panel, clicked and then a click on the
//   view where the first key has already taken the green screen out, takes
//   the colour the image has there;
// - the window's own keys work whatever has the focus: after a panel's OK
//   Ctrl+Z undoes the panel's work, a zoom picked from the navigator's list
//   leaves "-" and "+" to the window, and Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z
//   typed in a number or zoom field act on the window, not on the field;
// - Return in a refine-edge number field confirms the value only, Return
//   elsewhere or OK applies the panel;
// - Escape cancels the chroma-key panel.

#include "filter/chroma/ChromaKeyUI.h"
#include "filter/chroma/ChromaKeyUIForm.h"
#include "filter/refine/RefineEdgeUI.h"
#include "filter/refine/RefineEdgeUIForm.h"
#include "filter/refine/RefineEdgeUIMarks.h"
#include "filter/tools/EyeDropperTool.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "ChromaTestSupport.h"
#include "HotkeyLookup.h"
#include "RefineDialogSupport.h"
#include "WindowHarness.h"
#include "XdotoolInput.h"
#include "../dataview/XvfbWindowSupport.h"

#include "dataview/tools/PenTool.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gpu/items/DrawItem.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/ColorButton.h"
#include "gui/IlvexParam.h"
#include "gui/PopupSlider.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "kernel/ActionSet.h"
#include "style/StyleCatalogue.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-xvfbhosting-test",
    .logRules = "qt*=warning;default=warning",
    .platform = "xcb",
    .untranslated = true,
});
const bool answered = qputenv("ILVEX_TEST_MODAL", "accept:5");

const QString kRoot = QStringLiteral("Filters/ZBQ/XvfbHostingTest");

// Catches the addresses the window opens while it lives (Help opens a page
// when no help is installed), so that no browser is started; the machine's
// opener (xdg-open), which the help runs itself where it finds one, is off
// the program path meanwhile (which holds only the test's xdotool).
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
        : path_(qgetenv("PATH"))
    {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (!xdotool.isEmpty())
            QFile::link(xdotool, empty_.filePath(QStringLiteral("xdotool")));
        qputenv("PATH", QFile::encodeName(empty_.path()));
        for (const QString& scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString& scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
        qputenv("PATH", path_);
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    const QStringList kSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")};
    QTemporaryDir empty_;
    QByteArray path_;
};

struct AppName {
    static constexpr const char* value = "XvfbHostingTest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<WindowApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_xvfbhosting_test")));

QVariant Get(const QString& key) { return environment->app->settings().value(kRoot + QLatin1Char('/') + key); }

using XdotoolInput::click;
using XdotoolInput::type;
using XdotoolInput::xdotool;

QPushButton* standardButton(QWidget* panel, QDialogButtonBox::StandardButton which)
{
    auto* box = panel->findChild<QDialogButtonBox*>(QStringLiteral("btnBox"));
    return box ? box->button(which) : nullptr;
}

class XvfbHosting : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Style::applyStyleAndScale(Style::createStyle(Style::defaultStyleName()), 1.0); }
    void SetUp() override
    {
        environment->app->settingsRoot = kRoot;
        environment->app->settings().remove(kRoot);
        open();
    }
    void TearDown() override
    {
        window.reset();
        environment->app->settings().remove(kRoot);
    }
    void open(const DataStorage::PixelPlane& picture = RefineDialogTest::picture())
    {
        window = std::make_unique<WindowHarness::Window>(picture);
        w().resize(1300, 940);
        w().move(0, 0);
        window->showReady();
        ASSERT_TRUE(XvfbSupport::WaitForContext(&w(), form().mainView->GetGPUWidget())) << "no GL context";
        // The cutout's mask: a disc, as one step of its own.
        ws().BeginTransaction(QStringLiteral("Mask"), QString(), 5);
        DataStorage::DataChannel* mask = ws().GetLayerMaskForWrite(w().dataUtils().foregroundLayerId);
        ASSERT_NE(mask, nullptr);
        *mask = RefineDialogTest::discMask(27.0);
        ws().InvalidateLayer(w().dataUtils().foregroundLayerId, 0x4000, true);
        ws().CommitTransaction();
        QCoreApplication::processEvents();
    }
    PluginUI& w() const { return *window->ui; }
    Ui::PluginUIClass& form() const { return w().form(); }
    Document::WorkSpace& ws() const { return w().workspace(); }
    // The foreground layer's mask at the image point.
    int maskAt(int x, int y) const
    {
        const Document::Layer* layer = ws().GetDocument()->FindLayer(w().dataUtils().foregroundLayerId).get();
        std::uint8_t v = 0;
        if (!layer || !layer->mask)
            return -1;
        DataStorage::getData(*layer->mask, IRect(x, y, x + 1, y + 1), &v, 1);
        return v;
    }
    // A click on the button as a person makes it; one the collapsed top bar
    // hides is pressed as its pop-up would press it.
    bool press(QToolButton* button)
    {
        if (button->isVisible())
            return click(button);
        button->click();
        return true;
    }
    bool chromaOpen()
    {
        if (!press(form().btnChroma))
            return false;
        ChromaKeyUI* d = w().chromaKeyDialog();
        return d && QTest::qWaitFor([&] { return w().isDialogMode() && d->isIdle(); }, 30000);
    }
    bool refineOpen()
    {
        if (!press(form().btnRefine))
            return false;
        return QTest::qWaitFor(
            [&] {
                RefineEdgeUI* d = w().refineEdgeDialog();
                return d && d->isConnected() && d->isIdle() && !d->calculation().isRunning();
            },
            30000);
    }
    // Clicks the panel's OK or Cancel; true once the window has let it go.
    bool closePanel(QWidget* panel, bool accept)
    {
        QPushButton* b = standardButton(panel, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        return b && click(b) && QTest::qWaitFor([&] { return !w().isDialogMode(); }, 30000);
    }
    // The view's colour at the image point, read back from its GL context.
    XvfbSupport::Rgb viewColour(double x, double y)
    {
        DataView::ImageWindow& view = *form().mainView;
        GPU::GPUWidget* gpu = view.GetGPUWidget();
        XvfbSupport::Settle([] { return 0; }, {gpu});
        XvfbSupport::GLFrame frame;
        frame.Read(gpu);
        const DPoint v = view.ImageToViewport(DPoint(x, y));
        const int vx = std::clamp(int(v.x), 0, frame.width - 1), vy = std::clamp(int(v.y), 0, frame.height - 1);
        return frame.data.empty() ? XvfbSupport::Rgb{-1, -1, -1} : frame.Pixel(vx, vy);
    }

    // One plus stroke of the refine-edge panel dragged across the disc's
    // rim in the view; true once the panel's marks have a new step.
    bool strokeAcrossTheRim(RefineEdgeUIMarks* marks)
    {
        const int before = marks->currentStepId();
        DataView::ImageWindow& view = *form().mainView;
        GPU::GPUWidget* gpu = view.GetGPUWidget();
        const auto screen = [&](double x, double y) {
            const DPoint v = view.ImageToViewport(DPoint(x, y));
            return gpu->mapToGlobal(QPoint(int(v.x), int(v.y)));
        };
        const QPoint a = screen(RefineDialogTest::kW / 2.0 + 14, RefineDialogTest::kH / 2.0);
        const QPoint b = screen(RefineDialogTest::kW / 2.0 + 34, RefineDialogTest::kH / 2.0);
        QStringList drag{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(a.x()),
                         QString::number(a.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 8; ++i)
            drag << QStringLiteral("mousemove") << QString::number(a.x() + (b.x() - a.x()) * i / 8)
                 << QString::number(a.y()) << QStringLiteral("sleep") << QStringLiteral("0.03");
        drag << QStringLiteral("mouseup") << QStringLiteral("1");
        return xdotool(drag) && QTest::qWaitFor([&] { return marks->currentStepId() != before; }, 10000);
    }
    // The keyboard focus is on the image (its GL widget stands for it).
    bool focusOnTheView() const { return QApplication::focusWidget() == form().mainView->GetGPUWidget(); }
    std::size_t historySteps() const { return ws().GetHistory().ActiveNode()->entries.size(); }
    QString currentStep() const { return ws().GetHistory().CurrentEntry().name; }

    std::unique_ptr<WindowHarness::Window> window;
};

// The centre of the picture's disc: the cutout's mask keeps it (255) until
// the chroma key of the disc's red cuts it out.
constexpr int kDiscX = RefineDialogTest::kW / 2, kDiscY = RefineDialogTest::kH / 2;
const QColor kDiscRed(210, 40, 50);

TEST_F(XvfbHosting, ChromaKeyLeavesUndoToNobodyButHelpAndZoomWork)
{
    ASSERT_TRUE(form().btnUndo->isEnabled());
    // Outside the disc: the mask step made it 0, an undo gives it back.
    ASSERT_EQ(maskAt(2, 2), 0);
    form().mainView->SetSplitMode(2, 1);
    form().boxHistory->doExpand(true, false);
    form().boxToolParams->doExpand(false, false);
    ASSERT_TRUE(chromaOpen());
    // The panel works with the tabbed view; the boxes make room for it.
    EXPECT_EQ(form().mainView->GetSplitMode(), 1);
    EXPECT_FALSE(form().boxHistory->isExpanded());
    int helps = 0;
    QObject::connect(w().actionSet()->helpAction(), &QAction::triggered, &w(), [&helps] { ++helps; });
    const UrlCatcher urls;
    const double zoom = form().mainView->GetZoom();

    // Keys that do nothing are each followed by one that does: once that
    // one has acted, the one before it has been handled too.
    const auto waitUntil = [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); };
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+z"), QStringLiteral("F1")}));
    EXPECT_TRUE(waitUntil([&] { return helps == 1; })) << "F1 did not reach the Help action";
    EXPECT_EQ(maskAt(2, 2), 0) << "Ctrl+Z undid while the chroma-key panel was hosted";
    // A tool key of the window is suspended as well.
    ASSERT_TRUE(type(w(), {QStringLiteral("h"), QStringLiteral("plus")}));
    EXPECT_TRUE(waitUntil([&] { return form().mainView->GetZoom() > zoom; })) << "+ did not zoom in";
    EXPECT_EQ(form().mainView->GetTool(), nullptr);
    const double zoomed = form().mainView->GetZoom();
    ASSERT_TRUE(type(w(), {QStringLiteral("minus")}));
    EXPECT_TRUE(waitUntil([&] { return form().mainView->GetZoom() < zoomed; })) << "- did not zoom out";
    EXPECT_EQ(helps, 1);

    ASSERT_TRUE(closePanel(w().chromaKeyDialog(), false));
    EXPECT_EQ(maskAt(2, 2), 0) << "the workspace's history moved";
    EXPECT_EQ(form().mainView->GetSplitMode(), 2);
    EXPECT_EQ(form().mainView->GetSplitDirection(), 1);
    EXPECT_TRUE(form().boxHistory->isExpanded());
    EXPECT_FALSE(form().boxToolParams->isExpanded());
    // The same key undoes once the panel has gone.
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+z")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return maskAt(2, 2) == 255; }, 5000)) << "Ctrl+Z did not undo";
}

TEST_F(XvfbHosting, RefineEdgeTakesTheBracketKeysAndItsMarksDriveUndoAndRedo)
{
    form().topRollup->setExpanded(false);
    form().mainView->SetSplitMode(3, 0);
    form().boxHistory->doExpand(false, false);
    form().boxToolParams->doExpand(true, false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(refineOpen());
    // The panel's own top bar needs the bar open.
    EXPECT_TRUE(form().topRollup->isExpanded());
    EXPECT_EQ(form().mainView->GetSplitMode(), 0);
    RefineEdgeUI* dialog = w().refineEdgeDialog();
    RefineEdgeUIMarks* marks = dialog->marks();
    ASSERT_EQ(marks->currentToolId(), RefineToolId_Plus);
    const int size = marks->pen(RefineToolId_Plus).size;

    struct Step {
        const char* key;
        int change;
    };
    int expected = size;
    for (const Step& s : {Step{"bracketleft", -5}, Step{"bracketleft", -5}, Step{"bracketright", +5}}) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(type(w(), {QString::fromLatin1(s.key)}));
        expected += s.change;
        EXPECT_TRUE(QTest::qWaitFor([&] { return marks->pen(RefineToolId_Plus).size == expected; }, 10000))
            << marks->pen(RefineToolId_Plus).size << " instead of " << expected;
    }
    EXPECT_EQ(marks->pen(RefineToolId_Plus).size, size - 5);

    // One plus stroke dragged across the disc's rim in the view.
    const int first = marks->currentStepId();
    DataView::ImageWindow& view = *form().mainView;
    GPU::GPUWidget* gpu = view.GetGPUWidget();
    const auto screen = [&](double x, double y) {
        const DPoint v = view.ImageToViewport(DPoint(x, y));
        return gpu->mapToGlobal(QPoint(int(v.x), int(v.y)));
    };
    const QPoint a = screen(RefineDialogTest::kW / 2.0 + 14, RefineDialogTest::kH / 2.0);
    const QPoint b = screen(RefineDialogTest::kW / 2.0 + 34, RefineDialogTest::kH / 2.0);
    QStringList drag{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(a.x()),
                     QString::number(a.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 8; ++i)
        drag << QStringLiteral("mousemove") << QString::number(a.x() + (b.x() - a.x()) * i / 8)
             << QString::number(a.y()) << QStringLiteral("sleep") << QStringLiteral("0.03");
    drag << QStringLiteral("mouseup") << QStringLiteral("1");
    ASSERT_TRUE(xdotool(drag));
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks->currentStepId() != first; }, 10000)) << "no stroke";
    const int second = marks->currentStepId();
    QToolButton* undo = dialog->undoTool();
    QToolButton* redo = dialog->redoTool();
    ASSERT_TRUE(undo->isVisible() && redo->isVisible());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // While the panel is hosted its top bar holds Undo and Redo (the
    // window's are put aside; Ctrl+Z is the panel's undo key): they step
    // through the panel's marks, not the workspace's history.
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+z")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return marks->currentStepId() == first; }, 10000));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    ASSERT_TRUE(click(redo));
    EXPECT_TRUE(QTest::qWaitFor([&] { return marks->currentStepId() == second; }, 10000));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(maskAt(2, 2), 0) << "the workspace's history moved";
    // The window's own undo and redo take the same way, and its buttons
    // then show the panel's marks.
    w().undo();
    EXPECT_EQ(marks->currentStepId(), first);
    EXPECT_FALSE(form().btnUndo->isEnabled());
    EXPECT_TRUE(form().btnRedo->isEnabled());
    w().redo();
    EXPECT_EQ(marks->currentStepId(), second);
    EXPECT_TRUE(form().btnUndo->isEnabled());
    EXPECT_FALSE(form().btnRedo->isEnabled());
    EXPECT_EQ(maskAt(2, 2), 0) << "the workspace's history moved";

    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isIdle() && !dialog->calculation().isRunning(); }, 30000));
    ASSERT_TRUE(closePanel(dialog, false));
    EXPECT_EQ(maskAt(2, 2), 0) << "the workspace's history moved";
    EXPECT_FALSE(form().extraToolsPanel->isVisible());
    EXPECT_TRUE(form().commonToolsPanel->isVisible());
    EXPECT_FALSE(form().topRollup->isExpanded());
    EXPECT_EQ(form().mainView->GetSplitMode(), 3);
    EXPECT_FALSE(form().boxHistory->isExpanded());
    EXPECT_TRUE(form().boxToolParams->isExpanded());
}

TEST_F(XvfbHosting, ShowSelectionOffLetsTheOutlineRestUntilAStrokeIsDrawn)
{
    // A selection: the disc's inner part.
    ws().BeginTransaction(QStringLiteral("Add"), QString(), 0);
    Document::Selection::ptr_t selection(new Document::Selection);
    selection->SetChannel(
        Document::Selection::ChannelPtr(new DataStorage::DataChannel(RefineDialogTest::discMask(20.0))));
    ws().AddSelection(selection, true);
    ws().CommitTransaction();
    ASSERT_TRUE(refineOpen());
    RefineEdgeUI* dialog = w().refineEdgeDialog();
    QCheckBox* show = dialog->strokeVisibility();
    ASSERT_TRUE(show->isVisible() && show->isChecked());

    DataView::ImageWindow& view = *form().mainView;
    GPU::FastViewport* viewport = view.GetActiveViewport();
    ASSERT_NE(viewport, nullptr);
    const auto outlineShown = [&] {
        for (const GPU::DrawItemWO* item : viewport->GetSourceItems())
            if (item->GetKind() == 8 && item->IsVisible())
                return true;
        return false;
    };
    // The window is looked at: its animation is not held back.
    w().activateWindow();
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(w().winId())}));
    const auto animating = [&] { return viewport->GetRequestCounter() > 0 && viewport->GetRepaintTimerId() != 0; };
    // Resting: no request, no timer, and so it stays for a while.
    const auto resting = [&] {
        if (!QTest::qWaitFor([&] { return viewport->GetRepaintTimerId() == 0; }, 10000))
            return false;
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(50);
            if (viewport->GetRepaintTimerId() != 0 || viewport->GetRequestCounter() != 0 ||
                viewport->IsRepaintSuspended())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(outlineShown());
    EXPECT_TRUE(QTest::qWaitFor(animating, 10000)) << "the outline's stripes do not move";

    ASSERT_TRUE(click(show));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !show->isChecked(); }, 5000));
    EXPECT_FALSE(outlineShown());
    EXPECT_TRUE(resting()) << "frames keep coming with the outline hidden";

    // A plus stroke across the disc's rim: the outline shows while the pen
    // is down, and rests again after it, also once the panel has refined
    // the selection.
    const auto screen = [&](double x, double y) {
        const DPoint v = view.ImageToViewport(DPoint(x, y));
        return view.GetGPUWidget()->mapToGlobal(QPoint(int(v.x), int(v.y)));
    };
    const QPoint a = screen(RefineDialogTest::kW / 2.0 + 14, RefineDialogTest::kH / 2.0);
    const QPoint b = screen(RefineDialogTest::kW / 2.0 + 30, RefineDialogTest::kH / 2.0);
    const int first = dialog->marks()->currentStepId();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(a.x()),
                         QString::number(a.y()), QStringLiteral("mousedown"), QStringLiteral("1")}));
    EXPECT_TRUE(QTest::qWaitFor(outlineShown, 5000)) << "the outline is hidden while the pen is down";
    QStringList drag;
    for (int i = 1; i <= 6; ++i)
        drag << QStringLiteral("mousemove") << QString::number(a.x() + (b.x() - a.x()) * i / 6)
             << QString::number(a.y()) << QStringLiteral("sleep") << QStringLiteral("0.03");
    drag << QStringLiteral("mouseup") << QStringLiteral("1");
    ASSERT_TRUE(xdotool(drag));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->marks()->currentStepId() != first; }, 10000)) << "no stroke";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isIdle() && !dialog->calculation().isRunning(); }, 30000));
    QTest::qWait(300);
    EXPECT_FALSE(outlineShown());
    // Away from the view, as a person resting would leave the pointer.
    const QPoint away = form().btnRefine->mapToGlobal(form().btnRefine->rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(away.x()),
                         QString::number(away.y())}));
    EXPECT_TRUE(resting());

    ASSERT_TRUE(click(show));
    ASSERT_TRUE(QTest::qWaitFor([&] { return show->isChecked(); }, 5000));
    EXPECT_TRUE(outlineShown());
    EXPECT_TRUE(QTest::qWaitFor(animating, 10000));

    // Off again, then the panel goes: the window shows the outline again.
    ASSERT_TRUE(click(show));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outlineShown(); }, 5000));
    ASSERT_TRUE(closePanel(dialog, false));
    EXPECT_TRUE(QTest::qWaitFor(outlineShown, 10000));
    EXPECT_TRUE(ws().IsSelectionOutlineShown());
    EXPECT_TRUE(QTest::qWaitFor(animating, 10000));
}

TEST_F(XvfbHosting, ViewModeOneShowsNoColourBackgroundWhileAPanelIsHosted)
{
    // An image point the mask leaves out: in view mode 1 the colour
    // background shows there.
    const QColor orange = w().backgroundColorValue();
    w().SetViewMode(1);
    const auto shown = [&] {
        const XvfbSupport::Rgb p = viewColour(3.5, 3.5);
        return XvfbSupport::Near(p, {orange.red(), orange.green(), orange.blue()}, 16);
    };
    // The screen follows a moment later: each look waits for it.
    const auto becomes = [&](bool on) { return QTest::qWaitFor([&] { return shown() == on; }, 10000); };
    ASSERT_TRUE(becomes(true)) << "view mode 1 does not show the colour background";
    for (bool refine : {false, true}) {
        SCOPED_TRACE(refine ? "refine edge" : "chroma key");
        ASSERT_TRUE(refine ? refineOpen() : chromaOpen());
        EXPECT_TRUE(becomes(false));
        QWidget* panel = refine ? static_cast<QWidget*>(w().refineEdgeDialog())
                                : static_cast<QWidget*>(w().chromaKeyDialog());
        ASSERT_TRUE(closePanel(panel, false));
        EXPECT_EQ(w().currentViewMode(), 1);
        EXPECT_TRUE(becomes(true));
    }
}

TEST_F(XvfbHosting, UndoAndRedoShowTheHistoryAfterChromaKeyEitherWay)
{
    // Buttons that do not show the history while the panel is open. The
    // window refreshes them itself only on OK; on Cancel the rollback's
    // change of the document refreshes them (a workspace change always
    // does), so after either they show the history.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        ASSERT_TRUE(chromaOpen());
        form().btnUndo->setEnabled(false);
        form().btnRedo->setEnabled(true);
        ASSERT_TRUE(closePanel(w().chromaKeyDialog(), accept));
        EXPECT_TRUE(form().btnUndo->isEnabled());
        EXPECT_FALSE(form().btnRedo->isEnabled());
    }
}

// A green screen: the key colour everywhere but a red disc in the middle and
// a stripe along the left edge in a slightly different green, which that
// key takes out as well.
constexpr QRgb kGreenKey = qRgb(20, 180, 60), kLeftEdge = qRgb(21, 179, 61);

DataStorage::PixelPlane greenScreen()
{
    const int w = RefineDialogTest::kW, h = RefineDialogTest::kH;
    DataStorage::PixelPlane plane(0x201Cu, DataStorage::ChannelType_UInt8, ISize(w, h));
    std::vector<std::uint8_t> r, g, b, a(std::size_t(w * h), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool disc = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) < 20;
            const QRgb c = disc ? qRgb(200, 40, 50) : x < 12 ? kLeftEdge : kGreenKey;
            r.push_back(std::uint8_t(qRed(c)));
            g.push_back(std::uint8_t(qGreen(c)));
            b.push_back(std::uint8_t(qBlue(c)));
        }
    plane.setChannel(ChannelId_Red, ChromaTest::channelFrom(r, w, h));
    plane.setChannel(ChannelId_Green, ChromaTest::channelFrom(g, w, h));
    plane.setChannel(ChannelId_Blue, ChromaTest::channelFrom(b, w, h));
    plane.setChannel(ChannelId_Alpha, ChromaTest::channelFrom(a, w, h));
    return plane;
}

// The first key takes the green screen out; the third plate, clicked and
// then a click on the view at the left edge (transparent in the keyed view),
// takes the image's colour there, as it was before keying. The keyed view
// used to give a transparent colour there, which the plate refused: it
// stayed empty however often the person tried.
TEST_F(XvfbHosting, AKeyPlatePicksTheImageBeforeKeyingWhereTheKeyTookItOut)
{
    window.reset();
    environment->app->settings().setValue(kRoot + QStringLiteral("/ChromaKey/ChromaKey0"), unsigned(kGreenKey));
    open(greenScreen());
    ASSERT_TRUE(chromaOpen());
    ChromaKeyUI* dialog = w().chromaKeyDialog();
    ASSERT_EQ(dialog->form().vChromaKey_1->color(), QColor(kGreenKey));
    colorButton* third = dialog->form().vChromaKey_3;
    ASSERT_EQ(third->color().alpha(), 0) << "the third plate is not empty at start";

    // The left edge is out of the keyed view: the fault's ground.
    const IPoint edge(3, RefineDialogTest::kH / 2);
    DataStorage::DataPyramid& keyed = ws().GetCompositePyramid(2);
    ASSERT_GT(keyed.levelCount(), 0);
    std::uint8_t shown[4] = {1, 1, 1, 1};
    keyed.getData(IRect(edge.x, edge.y, edge.x + 1, edge.y + 1), shown, 4,
                  DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                           DataStorage::ChannelType_UInt8));
    ASSERT_EQ(shown[3], 0) << "the key did not take the left edge out";

    ASSERT_TRUE(click(third));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().activePicker() == third; }, 5000)) << "the plate did not pick";
    DataView::ImageWindow& view = *form().mainView;
    const DPoint at = view.ImageToViewport(DPoint(edge.x + 0.5, edge.y + 0.5));
    const QPoint global = view.GetGPUWidget()->mapToGlobal(QPoint(int(at.x), int(at.y)));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                         QString::number(global.y()), QStringLiteral("sleep"), QStringLiteral("0.2"),
                         QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return third->color().alpha() != 0; }, 5000))
        << "the third plate stayed empty";
    EXPECT_EQ(third->color(), QColor(kLeftEdge));
    EXPECT_EQ(w().activePicker(), nullptr) << "picking went on after the plate took its colour";
    EXPECT_EQ(dialog->form().vChromaKey_1->color(), QColor(kGreenKey));
    EXPECT_EQ(dialog->form().vChromaKey_2->color().alpha(), 0);
    // Picking for the window's own lists reads the keyed view again.
    EXPECT_FALSE(w().eyeDropperTool()->PicksOriginal());
    ASSERT_TRUE(closePanel(dialog, false));
}

TEST_F(XvfbHosting, TheWindowGoingWhileHostingKeepsWhatThePersonHad)
{
    for (bool refine : {true, false}) {
        SCOPED_TRACE(refine ? "refine edge" : "chroma key");
        if (!window)
            open();
        form().topRollup->setExpanded(false);
        form().boxHistory->doExpand(true, false);
        form().boxToolParams->doExpand(false, false);
        form().mainView->SetSplitMode(2, 0);
        QCoreApplication::processEvents();
        ASSERT_TRUE(refine ? refineOpen() : chromaOpen());
        EXPECT_FALSE(form().boxHistory->isExpanded());
        if (refine) {
            EXPECT_TRUE(form().topRollup->isExpanded());
        }
        const std::size_t steps = ws().GetHistory().ActiveNode()->entries.size();
        std::size_t after = 0;
        Document::WorkSpace* workspace = &ws();
        QObject::connect(workspace, &Document::WorkSpace::WorkSpaceChanges, workspace, [workspace, &after] {
            after = workspace->GetHistory().ActiveNode()->entries.size();
        });
        QPointer<QWidget> panel = refine ? static_cast<QWidget*>(w().refineEdgeDialog())
                                         : static_cast<QWidget*>(w().chromaKeyDialog());
        window.reset();
        EXPECT_TRUE(panel.isNull());
        EXPECT_EQ(after, steps) << "the panel's work was kept";
        EXPECT_FALSE(Get(QStringLiteral("Topbar/isExpanded")).toBool());
        EXPECT_TRUE(Get(QStringLiteral("boxHistExpanded")).toBool());
        EXPECT_FALSE(Get(QStringLiteral("boxToolExpanded")).toBool());
    }
}

} // namespace

namespace {

TEST_F(XvfbHosting, TheWindowsKeysWorkAfterTheChromaKeyPanelsOk)
{
    ASSERT_EQ(maskAt(kDiscX, kDiscY), 255);
    ASSERT_TRUE(chromaOpen());
    ChromaKeyUI* dialog = w().chromaKeyDialog();
    dialog->form().vChromaKey_1->setQColor(kDiscRed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isIdle() && maskAt(kDiscX, kDiscY) == 0; }, 30000))
        << "the key did not cut the disc out";
    const std::size_t steps = historySteps();
    ASSERT_TRUE(closePanel(dialog, true));
    ASSERT_EQ(historySteps(), steps + 1);
    ASSERT_EQ(maskAt(kDiscX, kDiscY), 0);
    EXPECT_TRUE(focusOnTheView()) << "the focus went to "
                                  << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                  : "nothing");

    // Each key is typed as a person types it, on whatever has the focus.
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+z")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return maskAt(kDiscX, kDiscY) == 255; }, 10000))
        << "Ctrl+Z after the panel's OK did not undo the cut";
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+y")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return maskAt(kDiscX, kDiscY) == 0; }, 10000))
        << "Ctrl+Y after the panel's OK did not redo the cut";

    // In a number field the same keys are still the window's: its text
    // stays as typed.
    QSpinBox* field = nullptr;
    for (QSpinBox* box : form().boxToolParams->findChildren<QSpinBox*>())
        if (box->isVisible() && box->isEnabled() && !field)
            field = box;
    ASSERT_NE(field, nullptr) << "no number field in the tool's parameters";
    ASSERT_TRUE(click(field));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));
    ASSERT_TRUE(type(w(), {QStringLiteral("End"), QStringLiteral("BackSpace")}));
    const QString typed = field->text();
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+z")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return maskAt(kDiscX, kDiscY) == 255; }, 10000))
        << "Ctrl+Z in a number field did not undo";
    EXPECT_EQ(field->text(), typed) << "Ctrl+Z undid the field's text";
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+y")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return maskAt(kDiscX, kDiscY) == 0; }, 10000))
        << "Ctrl+Y in a number field did not redo";
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+z"), QStringLiteral("ctrl+shift+z")}));
    QTest::qWait(300);
    EXPECT_EQ(field->text(), typed) << "Ctrl+Z or Ctrl+Shift+Z changed the field's text";
}

TEST_F(XvfbHosting, AZoomPickedFromTheNavigatorsListLeavesMinusAndPlusToTheWindow)
{
    QComboBox* zoomBox = form().mainNavigator->GetZoomBox();
    ASSERT_TRUE(zoomBox->isVisible());
    // The list opens from the box's arrow.
    QStyleOptionComboBox option;
    option.initFrom(zoomBox);
    option.editable = true;
    option.frame = zoomBox->hasFrame();
    const QRect arrow = zoomBox->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, zoomBox);
    ASSERT_FALSE(arrow.isEmpty());
    const QPoint at = zoomBox->mapToGlobal(arrow.center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                         QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QAbstractItemView* list = zoomBox->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000)) << "the zoom list did not open";
    const int row = zoomBox->findText(QStringLiteral("1000%"));
    ASSERT_GE(row, 0);
    const QModelIndex index = zoomBox->model()->index(row, zoomBox->modelColumn());
    list->scrollTo(index);
    QCoreApplication::processEvents();
    const QPoint item = list->viewport()->mapToGlobal(list->visualRect(index).center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(item.x()),
                         QString::number(item.y()), QStringLiteral("click"), QStringLiteral("1")}));
    DataView::ImageWindow& view = *form().mainView;
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(view.GetZoom() - 10.0) < 1e-6; }, 10000))
        << "1000% was not picked: " << view.GetZoom();
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(focusOnTheView());

    double zoom = view.GetZoom();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(type(w(), {QStringLiteral("minus")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.GetZoom() < zoom; }, 10000)) << "- did not zoom out";
        zoom = view.GetZoom();
    }
    EXPECT_FALSE(zoomBox->currentText().contains(QLatin1Char('-'))) << zoomBox->currentText().toStdString();

    // With the zoom field itself focused the zoom keys and the history keys
    // are the window's too; what it shows is the zoom.
    ASSERT_TRUE(click(zoomBox->lineEdit()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoomBox->hasFocus() || zoomBox->lineEdit()->hasFocus(); }, 5000));
    ASSERT_TRUE(type(w(), {QStringLiteral("plus")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.GetZoom() > zoom; }, 10000)) << "+ in the zoom field did not zoom in";
    EXPECT_FALSE(zoomBox->currentText().contains(QLatin1Char('+'))) << zoomBox->currentText().toStdString();
    ASSERT_EQ(maskAt(2, 2), 0);
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+z")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return maskAt(2, 2) == 255; }, 10000)) << "Ctrl+Z in the zoom field did not undo";
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+y")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return maskAt(2, 2) == 0; }, 10000)) << "Ctrl+Y in the zoom field did not redo";

    // A zoom typed and confirmed with Return: the view has it, and the
    // focus.
    ASSERT_TRUE(type(w(), {QStringLiteral("ctrl+a"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("0"),
                           QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(view.GetZoom() - 2.5) < 1e-6; }, 10000)) << view.GetZoom();
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusOnTheView(); }, 5000));
}

TEST_F(XvfbHosting, ReturnInARefineEdgeNumberFieldConfirmsTheValueOnly)
{
    struct Case {
        const char* name;
        // The field that takes the typed value.
        std::function<QSpinBox*(RefineEdgeUI&)> field;
        // The value typed.
        int value;
        // How the panel is applied afterwards: Return on the view, or OK.
        bool byReturn;
    };
    const Case cases[] = {
        {"top bar size", [](RefineEdgeUI& d) { return d.toolSizePopup()->spinBox()->spinBox(); }, 300, true},
        {"radius", [](RefineEdgeUI& d) { return d.form().pwrEdgeRadius->spinBox(); }, 120, false},
        // A field that takes negative numbers keeps the plain minus key.
        {"shift edge", [](RefineEdgeUI& d) { return d.form().vShift->spinBox(); }, -20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(refineOpen());
        RefineEdgeUI* dialog = w().refineEdgeDialog();
        ASSERT_TRUE(strokeAcrossTheRim(dialog->marks()));
        const std::size_t steps = historySteps();
        QSpinBox* field = c.field(*dialog);
        ASSERT_TRUE(field && field->isVisible());
        const int value = c.value;
        ASSERT_NE(field->value(), value);
        ASSERT_TRUE(click(field));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));
        QStringList keys{QStringLiteral("ctrl+a")};
        for (const QChar digit : QString::number(value))
            keys << (digit == QLatin1Char('-') ? QStringLiteral("minus") : QString(digit));
        ASSERT_TRUE(type(w(), keys));
        ASSERT_TRUE(type(w(), {QStringLiteral("Return")}));
        QTest::qWait(300);
        EXPECT_EQ(field->value(), value) << "Return did not confirm the value";
        EXPECT_TRUE(w().isDialogMode()) << "Return in the field closed the panel";
        EXPECT_TRUE(dialog->isConnected());
        EXPECT_EQ(historySteps(), steps) << "Return in the field applied the panel";
        EXPECT_TRUE(focusOnTheView());
        if (!w().isDialogMode())
            continue;

        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isIdle() && !dialog->calculation().isRunning(); }, 30000));
        if (c.byReturn) {
            ASSERT_TRUE(type(w(), {QStringLiteral("Return")}));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w().isDialogMode(); }, 30000)) << "Return did not apply";
        } else {
            ASSERT_TRUE(closePanel(dialog, true));
        }
        EXPECT_EQ(historySteps(), steps + 1);
        EXPECT_TRUE(currentStep().contains(QStringLiteral("Refine"))) << currentStep().toStdString();
        EXPECT_TRUE(focusOnTheView());
    }
}

TEST_F(XvfbHosting, RefineEdgesHistoryKeysReachTheMarksFromANumberField)
{
    ASSERT_TRUE(refineOpen());
    RefineEdgeUI* dialog = w().refineEdgeDialog();
    RefineEdgeUIMarks* marks = dialog->marks();
    const int first = marks->currentStepId();
    ASSERT_TRUE(strokeAcrossTheRim(marks));
    const int second = marks->currentStepId();
    QSpinBox* field = dialog->form().pwrEdgeRadius->spinBox();
    ASSERT_TRUE(click(field));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));
    ASSERT_TRUE(type(w(), {QStringLiteral("End"), QStringLiteral("BackSpace")}));
    const QString typed = field->text();
    struct Step {
        const char* key;
        int expected;
    };
    for (const Step& s : {Step{"ctrl+z", first}, Step{"ctrl+shift+z", second}, Step{"ctrl+z", first},
                          Step{"ctrl+y", second}}) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(type(w(), {QString::fromLatin1(s.key)}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return marks->currentStepId() == s.expected; }, 10000));
        EXPECT_EQ(field->text(), typed) << "the key changed the field's text";
    }
}

TEST_F(XvfbHosting, EscapeCancelsTheChromaKeyPanel)
{
    // Escape with the focus in one of the panel's number fields, while a key
    // colour is being picked (the first Escape ends the picking), and with
    // the focus where the panel left it.
    enum class Where { Field, Picking, Anywhere };
    for (Where where : {Where::Field, Where::Picking, Where::Anywhere}) {
        SCOPED_TRACE(where == Where::Field ? "in a number field" : where == Where::Picking ? "picking" : "anywhere");
        ASSERT_TRUE(chromaOpen());
        ChromaKeyUI* dialog = w().chromaKeyDialog();
        // After the first round the key comes back from the settings.
        dialog->form().vChromaKey_1->setQColor(kDiscRed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isIdle() && maskAt(kDiscX, kDiscY) == 0; }, 30000));
        const std::size_t steps = historySteps();
        if (where == Where::Field) {
            QSpinBox* field = dialog->form().vDecontame->spinBox();
            ASSERT_TRUE(click(field));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));
        }
        if (where == Where::Picking) {
            colorButton* key = dialog->form().vChromaKey_2;
            ASSERT_TRUE(click(key));
            ASSERT_TRUE(QTest::qWaitFor([&] { return key->blinking(); }, 5000)) << "picking did not start";
            ASSERT_TRUE(type(w(), {QStringLiteral("Escape")}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !key->blinking(); }, 5000)) << "Escape did not end the picking";
            EXPECT_TRUE(w().isDialogMode()) << "the Escape that ended the picking closed the panel";
            EXPECT_EQ(w().activePicker(), nullptr);
        }
        ASSERT_TRUE(type(w(), {QStringLiteral("Escape")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w().isDialogMode(); }, 30000)) << "Escape did not close the panel";
        EXPECT_FALSE(dialog->isAttached());
        EXPECT_EQ(maskAt(kDiscX, kDiscY), 255) << "the cut was kept";
        EXPECT_EQ(historySteps(), steps);
        EXPECT_FALSE(form().btnChroma->isChecked());
        EXPECT_TRUE(focusOnTheView());
    }
}

} // namespace

#include "test_xvfbhosting.moc"
