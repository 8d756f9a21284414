// The main window's side of a run: one computation at a time, the window
// waiting while it runs, the result written back to the host as the
// foreground's pixels with the mask as alpha (in the host's own sample
// type), a failed write that keeps the window open, and the close check
// (applied, unchanged, a project file name, the question's three answers).
// Offscreen over an in-memory host; boxes are answered by ILVEX_TEST_MODAL.

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "gui/TestModal.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "dataview/window/ImageWindow.h"
#include "document/ui/EvalProgressBar.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "kernel/ActionSet.h"

#include "WarningLog.h"
#include "WindowHarness.h"
#include "../dataview/WindowTestSupport.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Ilvex;
using DataStorage::DataChannel;

namespace {

const bool offscreen = (DataView::WindowTest::PrepareEnvironment(), true);

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-pluginuirun-test",
    .logRules = "qt*=warning;default=debug",
    .untranslated = true,
});

struct AppName {
    static constexpr const char* value = "PluginUIRunTest";
};
using RunApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<RunApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<RunApp>("filter_pluginuirun_test")));

constexpr int W = 80;
constexpr int H = 60;

std::vector<std::uint8_t> bytes8(const DataChannel& ch)
{
    std::vector<std::uint8_t> out(std::size_t(ch.width()) * std::size_t(ch.height()));
    DataStorage::getData(ch, IRect(0, 0, ch.width(), ch.height()), out.data(), unsigned(ch.width()));
    return out;
}

// A window that closed asked the event loop to end; without a loop running
// that request stays and would end every modal box at once. A loop of our
// own takes it, as the run's loop does.
void takePendingQuit()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

class WindowRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        environment->app->settingsRoot = QStringLiteral("Filters/ZBQ/PluginUIRunTest");
        environment->app->settings().remove(environment->app->settingsRoot);
        // The hook answers only while the variable is set; the cases set it
        // to the answer they want.
        qputenv("ILVEX_TEST_MODAL", "reject");
        GUI::installTestModalHook();
        qunsetenv("ILVEX_TEST_MODAL");
        takePendingQuit();
    }
    void TearDown() override { qunsetenv("ILVEX_TEST_MODAL"); }
};

TEST_F(WindowRun, OneComputationAtATime)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(W, H)));
    PluginUI& ui = *w.ui;
    // The computation without marks reports its message; it is answered.
    QStringList asked;
    ui.runController().setAnswerer([&asked](const QString& text, const QString&, bool, bool) {
        asked << text;
        return 0x4000;
    });
    QSignalSpy ended(&ui, &PluginUI::runEnded);
    ui.run();
    ASSERT_TRUE(ui.runController().runInProgress());
    EXPECT_FALSE(w.form().serviceTopPanel->isEnabled()) << "the window waits while it runs";
    EXPECT_FALSE(w.form().toolsPanel->isEnabled());
    EXPECT_FALSE(w.form().stackedParams->isEnabled());
    EXPECT_EQ(w.form().mainView->GetProgressWidget(), ui.evalProgressBar());
    EXPECT_EQ(ui.evalProgressBar()->GetMode(), Document::EvalProgressBar::Mode_Cancel);
    ui.run(); // ignored while the first one runs
    ASSERT_TRUE(ended.wait(30000));
    QApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(ui.runController().runInProgress());
    EXPECT_TRUE(w.form().serviceTopPanel->isEnabled());
    EXPECT_TRUE(w.form().toolsPanel->isEnabled());
    EXPECT_EQ(ui.runController().thread()->mode, 1);
}

// A cancelled computation leaves the document and its history as they were.
TEST_F(WindowRun, CancelledRunLeavesTheDocument)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(W, H)));
    PluginUI& ui = *w.ui;
    ui.runController().setAnswerer([](const QString&, const QString&, bool, bool) { return 0x4000; });
    const auto document = ui.workspace().GetDocument();
    const bool couldUndo = ui.workspace().CanUndo();
    QSignalSpy ended(&ui, &PluginUI::runEnded);
    ui.run();
    ui.exitCancel();
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_FALSE(ended.at(0).at(0).toBool()) << "a cancelled run is no good run";
    EXPECT_EQ(ui.workspace().GetDocument(), document);
    EXPECT_EQ(ui.workspace().CanUndo(), couldUndo);
}

// Apply: the host gets the foreground's colours and the mask as its alpha,
// in its own sample type; the status says applied and the window closes.
TEST_F(WindowRun, ApplyWritesTheMaskAsAlpha)
{
    struct Case {
        const char* name;
        DataStorage::ChannelType type;
        bool withSelection;
    };
    const Case cases[] = {
        {"8-bit, selection", DataStorage::ChannelType_UInt8, true},
        {"16-bit, no selection", DataStorage::ChannelType_UInt16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStorage::PixelPlane picture = WindowHarness::rgbaPicture(ISize(W, H));
        if (c.type != DataStorage::ChannelType_UInt8) {
            DataStorage::PixelPlane converted(0x201Cu, c.type, picture.size());
            converted.convertFrom(picture, picture.rect(), IPoint(0, 0));
            picture = converted;
        }
        // Partial alpha in the left half; a selection over the top rows.
        DataChannel* alpha = picture.channelForWrite(ChannelId_Alpha);
        DataChannel half(ISize(W, H), DataStorage::ChannelType_UInt8);
        const std::uint8_t a = 128;
        DataStorage::fillRectMax(half, IRect(0, 0, W, H));
        DataStorage::fillRect(half, IRect(0, 0, W / 2, H), &a);
        DataStorage::copyRect(*alpha, half, IRect(0, 0, W, H), IPoint(0, 0));
        DataChannel selection(ISize(W, H), DataStorage::ChannelType_UInt8);
        const std::uint8_t full = 255;
        DataStorage::fillRect(selection, IRect(0, 0, W, 10), &full);
        WindowHarness::HostRequest request;
        if (c.withSelection)
            request.selection = &selection;
        WindowHarness::Window w(picture, request);
        w.showReady();
        w.host.host.writes.clear();
        w.ui->saveChanges();
        EXPECT_EQ(w.status, PluginUI::kStatusApplied);
        EXPECT_FALSE(w.ui->isVisible());
        const DataChannel& out = w.host.host.channel(ChannelId_Alpha);
        ASSERT_EQ(out.type(), c.type) << "the host keeps its sample type";
        const DataChannel out8(out, DataStorage::ChannelType_UInt8);
        const std::vector<std::uint8_t> got = bytes8(out8);
        for (int y : {5, 30})
            for (int x : {10, 60}) {
                const int original = x < W / 2 ? 128 : 255;
                const int want = c.withSelection && y < 10 ? 0 : original;
                EXPECT_EQ(int(got[std::size_t(y) * W + std::size_t(x)]), want) << x << "," << y;
            }
        // The colours are the foreground's, unchanged.
        EXPECT_EQ(bytes8(DataChannel(w.host.host.channel(ChannelId_Red), DataStorage::ChannelType_UInt8)),
                  bytes8(DataChannel(*picture.channel(ChannelId_Red), DataStorage::ChannelType_UInt8)));
    }
}

TEST_F(WindowRun, FailedApplyKeepsTheWindowOpen)
{
    qputenv("ILVEX_TEST_MODAL", "accept");
    FilterTest::Warnings warnings;
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(W, H)));
    w.showReady();
    w.host.host.refuseWrites = true;
    w.ui->saveChanges();
    EXPECT_EQ(w.status, PluginUI::kStatusCancelled);
    EXPECT_TRUE(w.ui->isVisible());
    EXPECT_TRUE(warnings.contains(QStringLiteral("Error saving image data back to host application")));
}

// The close check, with the question answered by the test hook.
TEST_F(WindowRun, CloseCheck)
{
    struct Case {
        const char* name;
        const char* fileName;
        bool change;
        const char* answer; // of the question; null: no question expected
        bool refuseWrites;
        bool closes;
        std::uint16_t status;
    };
    const Case cases[] = {
        {"unchanged", "/tmp/photo.tif", false, nullptr, false, true, PluginUI::kStatusCancelled},
        {"unchanged project in capitals", "/tmp/X.ILVEX", false, "Cancel", false, false,
         PluginUI::kStatusCancelled},
        {"changed, don't apply", "/tmp/photo.tif", true, "Do&n't Apply", false, true, PluginUI::kStatusCancelled},
        {"changed, cancel", "/tmp/photo.tif", true, "Cancel", false, false, PluginUI::kStatusCancelled},
        {"changed, apply", "/tmp/photo.tif", true, "&Apply", false, true, PluginUI::kStatusApplied},
        {"changed, apply fails", "/tmp/photo.tif", true, "&Apply", true, false, PluginUI::kStatusCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        takePendingQuit();
        FilterTest::Warnings warnings;
        WindowHarness::Host host(WindowHarness::rgbaPicture(ISize(W, H)));
        host.fileName = c.fileName;
        ZBQ::setRunHostData(host.fileName.data(), host.fileName.size(), nullptr, 0);
        std::uint16_t status = 0x1234;
        PluginUI ui(nullptr, &status);
        ui.show();
        ASSERT_TRUE(WindowHarness::Window::waitPrepared(ui));
        if (c.change)
            ui.AllSelect();
        host.host.refuseWrites = c.refuseWrites;
        if (c.answer)
            qputenv("ILVEX_TEST_MODAL", c.answer);
        else
            qputenv("ILVEX_TEST_MODAL", "reject");
        EXPECT_EQ(ui.CanClose(), c.closes) << warnings.texts().filter(QStringLiteral("test-modal")).join('|').toStdString();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(warnings.contains(QStringLiteral("Do you want to apply the changes?")), c.answer != nullptr)
            << warnings.texts().filter(QStringLiteral("test-modal")).join('|').toStdString();
        qunsetenv("ILVEX_TEST_MODAL");
        ui.hide();
    }
}

// The ways a person ends the window: OK, the Apply action and its key
// apply; closing an unchanged window does not. Later ends change nothing.
TEST_F(WindowRun, EachWayToEnd)
{
    struct Case {
        const char* what;
        std::function<void(PluginUI&)> act;
        std::uint16_t status;
    };
    const Case cases[] = {
        {"OK button", [](PluginUI& ui) { ui.form().btnOK->click(); }, PluginUI::kStatusApplied},
        {"apply action", [](PluginUI& ui) { ui.actionSet()->applyAction()->trigger(); }, PluginUI::kStatusApplied},
        {"Ctrl+S", [](PluginUI& ui) { QTest::keyClick(&ui, Qt::Key_S, Qt::ControlModifier); },
         PluginUI::kStatusApplied},
        {"window closed", [](PluginUI& ui) { ui.close(); }, PluginUI::kStatusCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        takePendingQuit();
        WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(W, H)));
        w.showReady();
        w.ui->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.ui.get()));
        c.act(*w.ui);
        EXPECT_FALSE(w.ui->isVisible());
        EXPECT_EQ(w.status, c.status);
        w.ui->close();
        EXPECT_EQ(w.status, c.status);
    }
}

// Closing the window runs the close check and then ends the event loop.
TEST_F(WindowRun, CloseEndsTheEventLoop)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(W, H)));
    w.showReady();
    QTimer::singleShot(0, w.ui.get(), [&w] { w.ui->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(10000);
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(w.ui->isVisible());
}

// A change of the document or of the history position: the view mode
// follows whether the layer mask is what is being worked on, and the colour
// background shows only in view mode 1.
TEST_F(WindowRun, ViewModeFollowsTheWorkedChannels)
{
    struct Case {
        int mode;
        bool maskWorked;
        int after;
        bool colourLayerShown;
    };
    const Case cases[] = {
        {0, false, 0, false}, {1, false, 1, true}, {2, true, 2, false}, {3, true, 3, false},
        {2, false, 0, false}, {3, false, 0, false}, {0, true, 2, false},
        // The mask views leave the layers as they were: they show the mask only.
        {1, true, 2, true},
    };
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(W, H)));
    PluginUI& ui = *w.ui;
    Document::WorkSpace& ws = ui.workspace();
    const std::uint32_t documentChannels = ws.GetWorkingChannels();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.maskWorked ? ", mask worked" : ""));
        ui.SetViewMode(c.mode);
        ws.SetWorkingChannels(c.maskWorked ? 0x4000u : documentChannels);
        ui.OnWorkSpaceChanges(0x4000);
        EXPECT_EQ(ui.currentViewMode(), c.after);
        const Document::Layer* colour = ws.GetDocument()->FindLayer(ui.dataUtils().backgroundColorLayerId).get();
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(bool(colour->flags & Document::Layer::Flag_Visible), c.colourLayerShown);
    }
}

// Closing while the window still prepares the image stops the pass and
// waits for it; an unchanged document then closes without a question.
TEST_F(WindowRun, CloseDuringThePreparationPass)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(400, 300)));
    w.ui->show();
    ASSERT_TRUE(w.ui->runController().thread()->isRunning() || w.ui->runController().runInProgress());
    EXPECT_TRUE(w.ui->CanClose());
    EXPECT_FALSE(w.ui->runController().thread()->isRunning());
    EXPECT_EQ(w.status, PluginUI::kStatusCancelled);
}

// The cancel command goes to the job whose progress is shown.
TEST_F(WindowRun, CancelGoesToTheShownJob)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(W, H)));
    DataStorage::ProgressData other;
    Document::EvalProgressBar bar(&other, w.form().mainView);
    w.form().mainView->SetProgressWidget(&bar, 0);
    w.ui->exitCancel();
    EXPECT_TRUE(other.cancel.load());
    EXPECT_FALSE(w.ui->runController().thread()->progress.cancel.load());
    w.form().mainView->SetProgressWidget(nullptr, 0);
}

TEST_F(WindowRun, WaitingWindowLetsGoOfItsTool)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(W, H)));
    PluginUI& ui = *w.ui;
    ASSERT_TRUE(ui.selectTool(ModeMagicBrush));
    ASSERT_NE(w.form().mainView->GetTool(), nullptr);
    ui.SetUiEnabled(false, true);
    EXPECT_EQ(w.form().mainView->GetTool(), nullptr);
    EXPECT_EQ(ui.cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(w.form().toolsPanel->isEnabled());
    ui.SetUiEnabled(true, true);
    EXPECT_EQ(w.form().mainView->GetTool(), ui.toolFor(ModeMagicBrush));
    EXPECT_TRUE(w.form().toolsPanel->isEnabled());
    // A selection tool stays attached and only stops taking input.
    ASSERT_TRUE(ui.selectTool(ModeRectangleSelection));
    ui.SetUiEnabled(false, false);
    EXPECT_EQ(w.form().mainView->GetTool(), ui.toolFor(ModeRectangleSelection));
    EXPECT_FALSE(ui.isEnabled());
    ui.SetUiEnabled(true, false);
    EXPECT_TRUE(ui.isEnabled());
}

} // namespace
