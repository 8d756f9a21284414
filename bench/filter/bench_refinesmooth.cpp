// The refine-edge smoothing of a 4000 x 3000 8-bit mask, on one pinned
// thread, against cv::medianBlur. makeSmooth at strength s runs (s + 1) / 2
// radius-1 trimmed-median passes (s = 3, 5, 7: two, three and four passes),
// each averaging the three middle values of a 3 x 3 window; the peer runs
// one plain median of an s x s window. Both read every sample of the mask:
// the mask has grain everywhere, so no tile is uniform.

#include "datastorage/base/channel/ChannelOps.h"
#include "filter/refine/RefineStages.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kW = 4000, kH = 3000;

// A mask-like plane: flat areas, hard steps and soft ramps, with grain.
const std::vector<std::uint8_t>& maskValues()
{
    static const std::vector<std::uint8_t> v = [] {
        std::vector<std::uint8_t> out(std::size_t(kW) * kH);
        std::uint32_t seed = 17u;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int base = ((x / 97 + y / 61) % 3 == 0) ? 0 : (x % 500 < 250 ? 255 : x % 250);
                out[std::size_t(y) * kW + x] = std::uint8_t(std::clamp(base + int(seed >> 28) - 8, 0, 255));
            }
        return out;
    }();
    return v;
}

void BM_RefineSmooth(benchmark::State& state)
{
    const int smooth = int(state.range(0));
    const BenchSupport::OneThread scope;
    DataChannel src(ISize(kW, kH), ChannelType_UInt8);
    setData(src, IRect(0, 0, kW, kH), maskValues().data(), unsigned(kW));
    DataChannel dst(ISize(kW, kH), ChannelType_UInt8);
    for (auto _ : state) {
        ns_RefineEdge::makeSmooth(src, dst, smooth, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RefineSmooth)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefineSmoothOpenCv(benchmark::State& state)
{
    const int k = int(state.range(0));
    const BenchSupport::OneThread scope;
    const cv::Mat src = cv::Mat(kH, kW, CV_8UC1, const_cast<std::uint8_t*>(maskValues().data())).clone();
    cv::Mat dst(src.size(), CV_8UC1);
    for (auto _ : state) {
        cv::medianBlur(src, dst, k);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_RefineSmoothOpenCv)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
