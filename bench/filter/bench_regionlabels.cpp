// Region labelling and the quick-selection merge on an 8000 x 8000 map, one
// pinned thread on both sides:
// - labelComponents (bounds kept) against cv::connectedComponentsWithStats
//   with the same connectivity, on a noisy map (45 % marked at random) and on
//   a serpentine (one-pixel columns joined alternately at the top and the
//   bottom: one component that folds back 4000 times) and on its transpose
//   (one-pixel rows joined alternately at the right and the left);
// - the same labelling with the plain parent walk on those maps, to show
//   what shortening the parent links saves;
// - ApplySelect_PP over the whole noisy map against cv::blur 3 x 3.
//
// Making the inputs is not timed; every ApplySelect_PP iteration starts from
// the same blank selection (a shared copy, made private by the writes).

#include "filter/tools/quick/BinaryMap.h"
#include "filter/tools/quick/RegionLabels.h"
#include "BenchThreads.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QtGlobal>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

constexpr int kSide = 8000;

enum MapKind { Noisy = 0, Serpentine = 1, RowSerpentine = 2 };

cv::Mat makeMat(int side, int kind)
{
    cv::Mat m(side, side, CV_8UC1, cv::Scalar(0));
    if (kind == Noisy) {
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> d(0, 99);
        for (int y = 0; y < side; ++y) {
            uint8_t* row = m.ptr<uint8_t>(y);
            for (int x = 0; x < side; ++x)
                row[x] = d(rng) < 45 ? 255 : 0;
        }
    } else if (kind == RowSerpentine) {
        for (int y = 0; y < side; y += 2)
            m.row(y).setTo(cv::Scalar(255));
        for (int y = 1; y < side; y += 2)
            m.at<uint8_t>(y, (y / 2) % 2 ? 0 : side - 1) = 255;
    } else {
        for (int y = 0; y < side; ++y) {
            uint8_t* row = m.ptr<uint8_t>(y);
            for (int x = 0; x < side; x += 2)
                row[x] = 255;
        }
        for (int x = 1; x < side; x += 2)
            m.at<uint8_t>((x / 2) % 2 ? side - 1 : 0, x) = 255;
    }
    return m;
}

DataChannel toChannel(const cv::Mat& m)
{
    DataChannel c(ISize(m.cols, m.rows), ChannelType_UInt8);
    setData(c, IRect(0, 0, m.cols, m.rows), m.data, unsigned(m.step));
    return c;
}

// Quiet: the processors log one line per call.
struct NoLog {
    NoLog() { previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}); }
    ~NoLog() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

template <bool Plain>
void labelOurs(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const int kind = int(state.range(0)), connectivity = int(state.range(1)), side = int(state.range(2));
    const DataChannel map = toChannel(makeMat(side, kind));
    DataChannel labels;
    std::vector<ComponentRecord> records;
    for (auto _ : state) {
        if constexpr (Plain)
            RegionLabelsDetail::labelComponentsPlainFind(labels, records, map, 255, 0, LabelKeepBounds,
                                                         connectivity == 8 ? 1 : 0);
        else
            labelComponents(labels, records, map, 255, 0, LabelKeepBounds, connectivity == 8 ? 1 : 0);
        benchmark::ClobberMemory();
    }
    state.counters["components"] = double(records.size());
    BenchSupport::setThreads(state, 1);
}

void BM_RegionLabels_Ours(benchmark::State& state)
{
    labelOurs<false>(state);
}
void BM_RegionLabels_PlainFind(benchmark::State& state)
{
    labelOurs<true>(state);
}

void BM_RegionLabels_OpenCV(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const int kind = int(state.range(0)), connectivity = int(state.range(1)), side = int(state.range(2));
    const cv::Mat map = makeMat(side, kind);
    cv::Mat labels, stats, centroids;
    int n = 0;
    for (auto _ : state) {
        n = cv::connectedComponentsWithStats(map, labels, stats, centroids, connectivity, CV_32S);
        benchmark::DoNotOptimize(labels.data);
        benchmark::ClobberMemory();
    }
    state.counters["components"] = double(n - 1); // without the background
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}

void labelArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"map", "conn", "side"})
        ->Args({Noisy, 4, kSide})
        ->Args({Noisy, 8, kSide})
        ->Args({Serpentine, 4, kSide})
        ->Args({RowSerpentine, 4, kSide})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
BENCHMARK(BM_RegionLabels_Ours)->Apply(labelArgs);
BENCHMARK(BM_RegionLabels_OpenCV)->Apply(labelArgs);
// The plain walk on the same maps: what shortening the parent links saves.
BENCHMARK(BM_RegionLabels_PlainFind)->Apply(labelArgs);

void BM_ApplySelect_Ours(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const NoLog quiet;
    const DataChannel map = toChannel(makeMat(kSide, Noisy));
    const DataChannel blank(ISize(kSide, kSide), ChannelType_UInt8);
    DataChannel selection;
    for (auto _ : state) {
        state.PauseTiming();
        selection = blank;
        state.ResumeTiming();
        ApplySelect_PP(map, selection, false, IRect(0, 0, kSide, kSide));
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_ApplySelect_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ApplySelect_OpenCVBlur(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const cv::Mat map = makeMat(kSide, Noisy);
    cv::Mat out(kSide, kSide, CV_8UC1);
    for (auto _ : state) {
        cv::blur(map, out, cv::Size(3, 3));
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_ApplySelect_OpenCVBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
