// The whole mask computation on two 4000 x 3000 composites against OpenCV's
// grabCut and its information-flow matting, one run each.
//
// The pictures (tests/filter/MaskComposites.h): coffee.png over chelsea.png,
// both enlarged to 4000 x 3000 with +-6 of noise per sample, through an
// alpha; strokes from that alpha (drop and keep more than 100 pixels away
// from the other side, a transition stroke near the edge). "hard": the
// antialiased alpha of an ellipse and a star, the transition stroke within
// 12 pixels of the edge. "strands": an ellipse with thin curved strands,
// the transition stroke within 60 pixels of every edge, so that it covers
// the whole ring of strands (about a fifth of the picture). Ours runs on the
// pool and, for the hard composite, also on one thread (BenchThreads.h);
// grabCut likewise, infoFlow on both.
//
// Ours: both steps as the filter runs them (the calculation thread in mode
// 1 started through RunController, until runFinishEvent), with the first step's
// mask copied between the steps outside the timing; the time runs from
// startRun to the end of the run as the window sees it, preparation
// included. grabCut: the same strokes as sure background and foreground
// seeds, the rest probable background or foreground after the nearer
// stroke kind (tests/filter/MaskGrabCut.h), five rounds, on the hard
// composite also on one thread, and on the strands composite. infoFlow: our
// band's trimap (0 and 255 where our first step fixed the pixel, 128 where
// our second step solves), the alpha it returns.
//
// Counters: time and the ratio ours / peer; IoU of each mask against the
// true alpha (>= 0.5 against >= 128), SAD (alpha units) and MSE over our
// band. A table of the three is printed at the end of the last run.

#include "BenchApplication.h"
#include "BenchThreads.h"
#include "MaskComposites.h"
#include "MaskGrabCut.h"

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/mask/MaskRun.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step2.h"
#include "filter/ui/RunController.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include <benchmark/benchmark.h>
#include <opencv2/alphamat.hpp>

#include <QApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

using namespace Ilvex;
using namespace Ilvex::MaskComposites;

namespace {

using Clock = std::chrono::steady_clock;

using BenchSupport::ensureApplication;

enum Kind { kHard = 0, kStrands = 1 };

const Composite& composite(int kind)
{
    static const Composite hard =
        makeComposite(QStringLiteral(ILVEX_SOURCE_DIR "/samples"), cameraOptions(Edge::Hard, 12));
    if (kind == kHard)
        return hard;
    static const Composite strands =
        makeComposite(QStringLiteral(ILVEX_SOURCE_DIR "/samples"), cameraOptions(Edge::Strands, 60));
    return strands;
}

struct Result
{
    double seconds = 0.0;
    double iou = 0.0;
    BandError band;
    bool done = false;
};

struct Shared
{
    Result ours, grabCut, infoFlow;
    double step1Seconds = 0.0;
    double oneThreadSeconds = 0.0;
    std::vector<std::uint8_t> firstMask; // our first step's mask
    std::vector<std::uint8_t> band;      // where our second step solves
};
Shared gSharedOf[2];

void measure(Shared& gShared, const Composite& c, Result& r, const std::vector<std::uint8_t>& mask,
             benchmark::State& state)
{
    r.iou = iou(mask, c.alpha);
    r.band = bandError(mask, c.alpha, gShared.band);
    r.done = true;
    state.counters["IoU"] = r.iou;
    state.counters["band_SAD"] = r.band.sad;
    state.counters["band_MSE"] = r.band.mse;
    state.counters["band_px"] = double(r.band.pixels);
}

// The filter's own thread with the first step's mask copied once it ends
// (the copy's time is taken out of the run's).
class ObservedRun : public CalcThread
{
public:
    ObservedRun(DataUtils& data, Shared& shared)
        : CalcThread(&data), gShared(shared)
    {
    }
    ~ObservedRun() override { wait(); }
    double copySeconds = 0.0;
    Shared& gShared;

protected:
    bool runSteps() override
    {
        auto step1 = [this](DataUtils& d, CalcThread* t) {
            const auto t0 = Clock::now();
            const bool ok = Step1::Run(d, t);
            const auto t1 = Clock::now();
            gShared.step1Seconds = std::chrono::duration<double>(t1 - t0).count();
            const DataStorage::DataChannel& m = *d.workspace()->GetDocument()->FindLayer(kMaskForegroundLayerId)->mask;
            gShared.firstMask.resize(std::size_t(m.width()) * m.height());
            DataStorage::getData(m, IRect(0, 0, m.width(), m.height()), gShared.firstMask.data(), unsigned(m.width()));
            copySeconds = std::chrono::duration<double>(Clock::now() - t1).count();
            return ok;
        };
        return MaskRun::RunSteps(*data, *this, step1, &Step2::Run);
    }
};

void BM_MaskCompute_Ours(benchmark::State& state)
{
    ensureApplication();
    const int kind = int(state.range(0));
    const bool single = state.range(1) != 0;
    const Composite& c = composite(kind);
    Shared& gShared = gSharedOf[kind];
    const BenchSupport::OneThread scope(single);
    // The twin runs after the pool's run; the table shows the pool's first
    // step.
    const double poolStep1 = gShared.step1Seconds;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::vector<std::uint8_t> mask;
    for (auto _ : state) {
        state.PauseTiming();
        Document::WorkSpace ws(QThread::NormalPriority, false);
        DataUtils data(&ws);
        OpenMaskDocument(ws, data, c.plane());
        DataStorage::setData(*data.strokesPyramid.channelForWrite(ChannelId_Indexed), IRect(0, 0, c.width, c.height),
                             c.strokes.data(), unsigned(c.width));
        auto thread = std::make_unique<ObservedRun>(data, gShared);
        ObservedRun* run = thread.get();
        RunController ui(std::move(thread));
        QString message;
        ui.setAnswerer([&message](const QString& text, const QString&, bool, bool) {
            message = text;
            return CalcThread::kDefaultReply;
        });
        Step1::Create(data);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        ui.startRun(1);
        while (ui.runInProgress())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count() - run->copySeconds;
        state.PauseTiming();
        if (!run->result.load())
            state.SkipWithError(("the run failed: " + message.toStdString()).c_str());
        const DataStorage::DataChannel& m = *ws.GetDocument()->FindLayer(kMaskForegroundLayerId)->mask;
        mask.resize(c.pixels());
        DataStorage::getData(m, IRect(0, 0, c.width, c.height), mask.data(), unsigned(c.width));
        if (single)
            gShared.oneThreadSeconds = seconds;
        else
            gShared.ours.seconds = seconds;
        state.ResumeTiming();
    }
    qInstallMessageHandler(previous);
    BenchSupport::setThreads(state, single ? 1 : BenchSupport::ourThreads());
    state.counters["step1_s"] = gShared.step1Seconds;
    state.counters["seconds"] = single ? gShared.oneThreadSeconds : gShared.ours.seconds;
    if (single) {
        gShared.step1Seconds = poolStep1;
        if (gShared.ours.done)
            state.counters["pool_over_one"] = gShared.ours.seconds / gShared.oneThreadSeconds;
        return;
    }
    gShared.band = freeBand(c.strokes, gShared.firstMask);
    measure(gShared, c, gShared.ours, mask, state);
}

void BM_MaskCompute_GrabCut(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const bool single = state.range(1) != 0;
    const Composite& c = composite(kind);
    Shared& gShared = gSharedOf[kind];
    const cv::Mat bgr = toBgr(c);
    const cv::Mat seeds = grabCutSeeds(c);
    const BenchSupport::OneThread scope(single);
    std::vector<std::uint8_t> mask;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        mask = grabCutMask(bgr, seeds);
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
    state.counters["seconds"] = seconds;
    if (single) {
        // Against ours on one thread (the twin runs before the peers).
        if (gShared.oneThreadSeconds > 0.0)
            state.counters["ours_over_grabcut"] = gShared.oneThreadSeconds / seconds;
        return;
    }
    gShared.grabCut.seconds = seconds;
    if (gShared.band.empty())
        gShared.band = freeBand(c.strokes, std::vector<std::uint8_t>(c.pixels(), 0));
    measure(gShared, c, gShared.grabCut, mask, state);
    if (gShared.ours.done)
        state.counters["ours_over_grabcut"] = gShared.ours.seconds / gShared.grabCut.seconds;
}

// MemAvailable of /proc/meminfo in bytes, 0 when unknown.
double availableMemoryBytes()
{
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "MemAvailable: %lf kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb * 1024.0;
}

void BM_MaskCompute_InfoFlow(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Composite& c = composite(kind);
    Shared& gShared = gSharedOf[kind];
    if (gShared.firstMask.empty()) {
        state.SkipWithError("needs our run's band (run BM_MaskCompute_Ours first)");
        for (auto _ : state) {
        }
        return;
    }
    // The peer's sparse system grows with the unknown band: about 7 KB per
    // band pixel was seen (18 GB resident on the strands band of 2.56 M
    // pixels, where the kernel ended it). Skip rather than be killed.
    const double needed = double(gShared.ours.band.pixels) * 7.5e3;
    const double available = availableMemoryBytes();
    if (available > 0.0 && needed > 0.9 * available) {
        const std::string why = "infoFlow would need about " + std::to_string(int(needed / 1e9 + 0.5)) +
                                " GB for this band; " + std::to_string(int(available / 1e9)) + " GB available";
        state.SkipWithError(why.c_str());
        for (auto _ : state) {
        }
        return;
    }
    const cv::Mat bgr = toBgr(c);
    cv::Mat trimap(c.height, c.width, CV_8UC1);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * c.width + x;
            trimap.at<std::uint8_t>(y, x) = gShared.band[i] ? 128 : gShared.firstMask[i];
        }
    cv::Mat alpha;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        cv::alphamat::infoFlow(bgr, trimap, alpha);
        gShared.infoFlow.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    std::vector<std::uint8_t> mask(c.pixels());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            mask[std::size_t(y) * c.width + x] = alpha.at<std::uint8_t>(y, x);
    measure(gShared, c, gShared.infoFlow, mask, state);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
    state.counters["seconds"] = gShared.infoFlow.seconds;
    if (gShared.ours.done)
        state.counters["ours_over_infoflow"] = gShared.ours.seconds / gShared.infoFlow.seconds;

    std::fprintf(stderr, "\nmask computation, %s, %d x %d, band %zu px\n", kind == kHard ? "hard" : "strands", c.width,
                c.height, gShared.ours.band.pixels);
    std::fprintf(stderr, "%-10s %10s %12s %8s %12s %10s\n", "", "seconds", "ours/peer", "IoU", "band SAD", "band MSE");
    const std::pair<const char*, const Result*> rows[] = {
        {"ours", &gShared.ours}, {"grabCut", &gShared.grabCut}, {"infoFlow", &gShared.infoFlow}};
    for (const auto& [name, r] : rows) {
        if (!r->done)
            continue;
        std::fprintf(stderr, "%-10s %10.2f %12.3f %8.4f %12.1f %10.5f\n", name, r->seconds, gShared.ours.seconds / r->seconds,
                    r->iou, r->band.sad, r->band.mse);
    }
    std::fprintf(stderr, "ours: first step %.2f s of it (%d threads)\n", gShared.step1Seconds, BenchSupport::ourThreads());
    if (gShared.oneThreadSeconds > 0.0)
        std::fprintf(stderr, "ours on one thread: %.2f s\n", gShared.oneThreadSeconds);
}

} // namespace

// One run each: ours on the pool first (the others use its band), then its
// one-thread twin, then the peers.
BENCHMARK(BM_MaskCompute_Ours)
    ->ArgNames({"strands", "single"})
    ->Args({kHard, 0})
    ->Args({kHard, 1})
    ->Args({kStrands, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseRealTime();
BENCHMARK(BM_MaskCompute_GrabCut)
    ->ArgNames({"strands", "single"})
    ->Args({kHard, 0})
    ->Args({kHard, 1})
    ->Args({kStrands, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseRealTime();
BENCHMARK(BM_MaskCompute_InfoFlow)
    ->ArgName("strands")
    ->Arg(kHard)
    ->Arg(kStrands)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseRealTime();
