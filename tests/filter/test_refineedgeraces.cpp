// The refine-edge dialog against its two threads: a parameter change that
// reaches a run after its last check is still computed before OK commits,
// and OK right after a long pen stroke returns (the pens' worker hands its
// batches to the GUI thread while the dialog waits for it).

#include "RefineDialogSupport.h"
#include "../dataview/WindowTestSupport.h"
#include "filter/refine/RefineEdgeUIForm.h"
#include "gui/IlvexParam.h"
#include "kernel/IlvexApplication.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QElapsedTimer>
#include <QSettings>

#include <chrono>
#include <thread>

using namespace Ilvex;
namespace WT = Ilvex::DataView::WindowTest;
using RefineDialogTest::discMask;

namespace {

const bool offscreen = (WT::PrepareEnvironment(), true);

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-refineedgeraces-test",
    .logRules = "qt*=warning;default=warning",
    .untranslated = true,
});

const QString kRoot = QStringLiteral("Filters/ZBQ/RefineEdgeRacesTest");

struct AppName {
    static constexpr const char* value = "RefineEdgeRacesTest";
};
using WindowApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<WindowApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<WindowApp>("filter_refineedgeraces_test")));

class RefineRaces : public RefineDialogTest::Fixture {
protected:
    void SetUp() override
    {
        environment->app->settingsRoot = kRoot;
        environment->app->settings().remove(kRoot);
        environment->app->settings().setValue(kRoot + QStringLiteral("/RefineEdge/EdgeRadius"), 6);
    }
    void TearDown() override
    {
        Fixture::TearDown();
        environment->app->settings().remove(kRoot);
    }
};

TEST_F(RefineRaces, AChangeAfterTheRunsLastCheckIsComputedBeforeOkCommits)
{
    open();
    attach();
    ASSERT_TRUE(settled());
    const size_t entries = ws().GetHistory().ActiveNode()->entries.size();

    const int ended = dialog->calculation().runsEnded();
    dialog->form().vSmooth->setIntValue(20);
    dialog->paramChanged();
    // Without handling events: the run ends and its thread waits in the
    // finished call the GUI thread has not taken yet.
    for (int i = 0; i < 3000 && dialog->calculation().runsEnded() == ended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(dialog->calculation().runsEnded(), ended);
    // A change that found the run still going after its last check: the
    // request is written and the run asked to restart, which it no longer
    // sees.
    dialog->form().vSmooth->setIntValue(60);
    {
        ns_RefineEdge::calcThread::ParamsLock lock(dialog->calculation());
        dialog->getParams(dialog->calculation().requested);
    }
    dialog->calculation().progress.restart = true;

    dialog->OnDisconnect(true);
    EXPECT_EQ(ws().GetHistory().ActiveNode()->entries.size(), entries + 1);
    ASSERT_EQ(dialog->form().vSmooth->value(), 60);
    EXPECT_EQ(mask(), expected(discMask(27.0)));
}

TEST_F(RefineRaces, TheDialogGoesWhileItsThreadWaitsInTheFinishedCall)
{
    open();
    attach();
    ASSERT_TRUE(settled());
    dialog->OnDisconnect(false);
    // A cycle of the detached thread, ended but not yet handed over.
    ns_RefineEdge::calcThread& thread = dialog->calculation();
    thread.dc_src = discMask(27.0);
    thread.requested.smooth = 30;
    const int ended = thread.runsEnded();
    thread.start();
    for (int i = 0; i < 3000 && thread.runsEnded() == ended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(thread.runsEnded(), ended);
    QElapsedTimer clock;
    clock.start();
    dialog.reset();
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(RefineRaces, OkRightAfterALongStrokeReturnsWithinABound)
{
    open(true);
    attach();
    ASSERT_TRUE(settled());
    const size_t entries = ws().GetHistory().ActiveNode()->entries.size();
    DataView::PenTool& pen = marks->penTool();
    // 1500 pixels back and forth across the picture, one pixel a move.
    QPointF at(8, 8);
    emit pen.key_pressed(true, at);
    for (int i = 0; i < 1500; ++i) {
        const int leg = i / 80;
        const QPointF next(leg % 2 ? at.x() - 1 : at.x() + 1, 8 + (leg % 8) * 7);
        emit pen.mouse_moved(at, next);
        at = next;
    }
    emit pen.key_pressed(false, at);
    QElapsedTimer clock;
    clock.start();
    dialog->OnDisconnect(true);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(dialog->isConnected());
    EXPECT_EQ(ws().GetHistory().ActiveNode()->entries.size(), entries + 1);
    EXPECT_FALSE(marks->hasHistory());
}

} // namespace
