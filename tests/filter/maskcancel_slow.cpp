// Cancel and progress of the whole mask computation at a camera's size: a
// 4000 x 3000 composite (MaskComposites.h, the benchmark's hard picture),
// both steps as the filter runs them. The cancel command comes at five
// points of the run (by the progress the window shows); each run ends
// within half a second of it, with nothing of it in the history. The
// longest time the shown progress stood still before the cancel is printed
// (stages without progress steps of their own still exceed a second on a
// loaded machine). A whole run on the same picture shows its progress
// advance at least once a second until its end, and the bar full when the
// result is there, not before.

#include "MaskComposites.h"

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/mask/Step1.h"
#include "filter/ui/RunController.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QEventLoop>
#include <QThread>

#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::MaskComposites;

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_maskcancel_slow_test"));

TEST(MaskCancel, EndsWithinHalfASecondAtFivePoints)
{
    if (TestSupport::kAddressSanitizer)
        GTEST_SKIP() << "latency at camera size: measured by the plain build";
    const Composite c = makeComposite(QStringLiteral(ILVEX_SAMPLES_DIR), cameraOptions(Edge::Hard, 12));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (double at : {0.02, 0.2, 0.45, 0.7, 0.9}) {
        SCOPED_TRACE(testing::Message() << "cancel at " << at);
        Document::WorkSpace ws(QThread::NormalPriority, false);
        DataUtils data(&ws);
        OpenMaskDocument(ws, data, c.plane());
        DataStorage::setData(*data.strokesPyramid.channelForWrite(ChannelId_Indexed), IRect(0, 0, c.width, c.height),
                             c.strokes.data(), unsigned(c.width));
        const std::size_t entries = ws.GetHistory().CurrentSlot().root->entries.size();
        RunController ui(data);
        ui.setAnswerer([](const QString&, const QString&, bool, bool) { return CalcThread::kDefaultReply; });
        Step1::Create(data);
        ASSERT_TRUE(ui.startRun(1));
        QElapsedTimer clock;
        clock.start();
        double shown = -1.0;
        qint64 changed = 0, longestStill = 0;
        while (ui.runInProgress() && ui.thread()->progress.value.load() < at) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const double v = ui.thread()->progress.value.load();
            const qint64 now = clock.elapsed();
            if (v != shown) {
                shown = v;
                changed = now;
            }
            longestStill = std::max(longestStill, now - changed);
            ASSERT_LT(now, 600000) << "the run does not reach the point";
        }
        ASSERT_TRUE(ui.runInProgress()) << "the run ended before the point";
        QElapsedTimer latency;
        latency.start();
        ui.exitCancel();
        while (ui.runInProgress())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 ms = latency.elapsed();
        std::printf("cancel at %.2f (after %.1f s): ended in %lld ms; progress stood still for at most %lld ms\n", at,
                    double(clock.elapsed()) / 1000.0, static_cast<long long>(ms),
                    static_cast<long long>(longestStill));
        EXPECT_LE(ms, 500);
        EXPECT_FALSE(ui.thread()->result.load());
        EXPECT_EQ(ws.GetHistory().CurrentSlot().root->entries.size(), entries);
        Step1::Destroy();
    }
    qInstallMessageHandler(previous);
}

// The messages of the run with the time they came (ms into the run), to
// show where the bar stood still.
struct StageLog
{
    QElapsedTimer* clock = nullptr;
    const std::atomic<double>* bar = nullptr;
    std::vector<std::pair<qint64, std::string>> lines;
    QMutex mutex;
};
StageLog* g_stageLog = nullptr;

TEST(MaskProgress, AdvancesAtLeastOnceASecondAndIsFullWhenTheResultIs)
{
    if (TestSupport::kAddressSanitizer)
        GTEST_SKIP() << "progress at camera size: measured by the plain build";
    const Composite c = makeComposite(QStringLiteral(ILVEX_SAMPLES_DIR), cameraOptions(Edge::Hard, 12));
    QElapsedTimer clock;
    StageLog log;
    log.clock = &clock;
    g_stageLog = &log;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            const QMutexLocker lock(&g_stageLog->mutex);
            const double bar = g_stageLog->bar ? g_stageLog->bar->load() : 0.0;
            g_stageLog->lines.emplace_back(g_stageLog->clock->elapsed(),
                                           QStringLiteral("[%1] ").arg(bar, 0, 'f', 4).toStdString()
                                               + text.trimmed().left(90).toStdString());
        });
    Document::WorkSpace ws(QThread::NormalPriority, false);
    DataUtils data(&ws);
    OpenMaskDocument(ws, data, c.plane());
    DataStorage::setData(*data.strokesPyramid.channelForWrite(ChannelId_Indexed), IRect(0, 0, c.width, c.height),
                         c.strokes.data(), unsigned(c.width));
    RunController ui(data);
    ui.setAnswerer([](const QString&, const QString&, bool, bool) { return CalcThread::kDefaultReply; });
    Step1::Create(data);
    log.bar = &ui.thread()->progress.value;
    clock.start();
    ASSERT_TRUE(ui.startRun(1));
    // The bar as the window reads it, sampled every few milliseconds: the
    // times it changed.
    double shown = ui.thread()->progress.value.load();
    std::vector<std::pair<qint64, double>> changes{{0, shown}};
    while (ui.runInProgress()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
        const double v = ui.thread()->progress.value.load();
        if (v != shown) {
            shown = v;
            changes.emplace_back(clock.elapsed(), v);
        }
        ASSERT_LT(clock.elapsed(), 600000) << "the run does not end";
    }
    const qint64 end = clock.elapsed();
    qInstallMessageHandler(previous);
    g_stageLog = nullptr;
    // The longest stand-still up to the end of the run, and when the bar
    // first came within a step of its end.
    qint64 longestStill = 0, stillFrom = 0, full = -1;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const qint64 next = i + 1 < changes.size() ? changes[i + 1].first : end;
        if (next - changes[i].first > longestStill) {
            longestStill = next - changes[i].first;
            stillFrom = changes[i].first;
        }
        if (full < 0 && changes[i].second >= 1.0 - 1e-3)
            full = changes[i].first;
    }
    std::printf("run of %.1f s, the bar full after %.1f s; progress stood still for at most %lld ms (from %.1f s)\n",
                double(end) / 1000.0, double(full) / 1000.0, static_cast<long long>(longestStill),
                double(stillFrom) / 1000.0);
    // The stages with their times and the bar's value: the run's stage table.
    std::string stages;
    for (const auto& [at, text] : log.lines)
        stages += "  " + std::to_string(at) + " ms  " + text + "\n";
    std::printf("%s", stages.c_str());
    EXPECT_TRUE(ui.thread()->result.load());
    EXPECT_LE(longestStill, 1000) << "from " << stillFrom << " ms into the run (the stages above)";
    // Full when the result is: not more than the last half second before
    // the run ends (the window's own ending and a loaded machine).
    ASSERT_GE(full, 0) << "the bar never filled";
    EXPECT_LE(end - full, 500) << "full " << end - full << " ms before the end (the stages above)";
    Step1::Destroy();
}

} // namespace
