// A pencil stroke 10 000 pixels long on the diagonal of an 8000 x 8000
// strokes channel, radius 50 and 500, against OpenCV drawing the same
// capsule into a CV_8UC1 matrix: cv::line with thickness 2r (LINE_8) and a
// filled cv::circle of radius r at both ends. Both on one pinned thread.
//
// Each iteration paints into an empty target; making it empty (a fresh
// channel of zero tiles, a zeroed matrix) is not timed. Ours writes only the
// tiles along the stroke and fills the ones inside it with the cached
// uniform tile; the counters say how many of each.

#include "filter/tools/StrokePaint.h"
#include "BenchThreads.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

using Ilvex::DataStorage::ChannelType_UInt8;
using Ilvex::DataStorage::DataChannel;

constexpr int kSide = 8000;
// 7071 * sqrt(2) = 10 000 pixels.
constexpr float kX0 = 500.0f, kY0 = 500.0f, kX1 = 7571.0f, kY1 = 7571.0f;

void BM_StrokePaint_Ours(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const float r = float(state.range(0));
    DataChannel channel;
    Ilvex::RectRegion changed;
    for (auto _ : state) {
        state.PauseTiming();
        channel = DataChannel(Ilvex::ISize(kSide, kSide), ChannelType_UInt8);
        changed.clear();
        state.ResumeTiming();
        Ilvex::StrokePaint{&channel, &changed, 1, -1}.stroke(kX0, kY0, kX1, kY1, r, false);
        benchmark::ClobberMemory();
    }
    // The tiles the last iteration wrote: whole tiles of the value (cached)
    // and tiles with data.
    const DataChannel fresh(Ilvex::ISize(kSide, kSide), ChannelType_UInt8);
    int filled = 0, data = 0;
    for (int slot = 0; slot < channel.tileCount(); ++slot) {
        if (channel.tileAt(slot) == fresh.tileAt(slot))
            continue;
        ++(channel.isTileUniform(slot) ? filled : data);
    }
    state.counters["tiles_written"] = double(filled + data);
    state.counters["tiles_filled"] = double(filled);
    state.counters["tiles_data"] = double(data);
    state.counters["region_rects"] = double(changed.count());
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_StrokePaint_Ours)->ArgName("r")->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StrokePaint_OpenCV(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const int r = int(state.range(0));
    cv::Mat image(kSide, kSide, CV_8UC1, cv::Scalar(0));
    const cv::Point p0{int(kX0), int(kY0)}, p1{int(kX1), int(kY1)};
    for (auto _ : state) {
        state.PauseTiming();
        image.setTo(cv::Scalar(0));
        state.ResumeTiming();
        cv::line(image, p0, p1, cv::Scalar(1), 2 * r, cv::LINE_8);
        cv::circle(image, p0, r, cv::Scalar(1), cv::FILLED, cv::LINE_8);
        cv::circle(image, p1, r, cv::Scalar(1), cv::FILLED, cv::LINE_8);
        benchmark::DoNotOptimize(image.data);
        benchmark::ClobberMemory();
    }
    // The matrix's 64 x 64 blocks the stroke touched, for comparison.
    int touched = 0;
    for (int ty = 0; ty < kSide; ty += 64)
        for (int tx = 0; tx < kSide; tx += 64) {
            const cv::Rect block(tx, ty, std::min(64, kSide - tx), std::min(64, kSide - ty));
            touched += cv::countNonZero(image(block)) > 0;
        }
    state.counters["tiles_written"] = double(touched);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_StrokePaint_OpenCV)->ArgName("r")->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
