// One blur-brush stroke over a 4000 x 4000 8-bit mask, blurRadius 3: a
// straight stroke across the middle whose coverage is a band 300 pixels wide
// (full in its core, falling off over 50 pixels on each side as a soft tip
// leaves it), applied once over its tile rectangle, against OpenCV's
// GaussianBlur of the stroke's bounding box (4000 x 300) with the same sigma
// and the kernel size our widest kernel has (19). Both on one pinned thread.
//
// The brush does more than the plain blur: it blurs only where the coverage
// changed, picks one of 255 kernels per sample by its coverage and keeps the
// mask's tiles shared where nothing changed; the soft rim of the band takes
// the per-sample path.

#include "filter/tools/brush/BrushRules.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kSide = 4000;
constexpr int kBandTop = 1850;
constexpr int kBandBottom = 2150; // 300 pixels
constexpr int kRim = 50;
constexpr double kBlurRadius = 3.0;

// A mask with hard edges to soften: blocks of two levels with some grain.
const std::vector<std::uint8_t>& maskBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> v(std::size_t(kSide) * kSide);
        std::uint32_t seed = 12345u;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int level = ((x / 37 + y / 23) % 2) ? 220 : 30;
                v[std::size_t(y) * kSide + std::size_t(x)] = std::uint8_t(level + int(seed >> 28) - 8);
            }
        return v;
    }();
    return bytes;
}

struct Stroke {
    DataChannel mask;
    DataChannel coverage;
    IRect workRect;
};

const Stroke& stroke()
{
    static const Stroke s = [] {
        Stroke r;
        r.mask = DataChannel(ISize(kSide, kSide), ChannelType_UInt8);
        setData(r.mask, IRect(0, 0, kSide, kSide), maskBytes().data(), kSide);
        r.coverage = DataChannel(ISize(kSide, kSide), ChannelType_UInt16);
        const int h = kBandBottom - kBandTop;
        std::vector<std::uint16_t> band(std::size_t(kSide) * std::size_t(h));
        for (int y = kBandTop; y < kBandBottom; ++y) {
            const int edge = std::min(y - kBandTop, kBandBottom - 1 - y);
            const double c = edge >= kRim ? 1.0 : (edge + 0.5) / kRim;
            std::fill_n(band.begin() + std::ptrdiff_t(y - kBandTop) * kSide, kSide,
                        std::uint16_t(std::lround(c * 65535.0)));
        }
        setData(r.coverage, IRect(0, kBandTop, kSide, kBandBottom), band.data(), unsigned(2 * kSide));
        // What the tool's Apply passes: the band's tiles, clamped to the image.
        r.workRect = IRect(0, kBandTop & ~63, kSide, std::min(kSide, (kBandBottom + 63) & ~63));
        return r;
    }();
    return s;
}

void BM_BrushBlurStroke(benchmark::State& state)
{
    const Stroke& s = stroke();
    const BenchSupport::OneThread scope;
    BlurKernels table;
    buildBlurKernels(table, kBlurRadius);
    DataChannel work, applied;
    for (auto _ : state) {
        state.PauseTiming();
        work = s.mask;
        applied = DataChannel(s.coverage.size(), ChannelType_UInt16);
        state.ResumeTiming();
        applyBlurRule(table, kBlurRadius, s.mask, work, s.coverage, applied, s.workRect);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * (kBandBottom - kBandTop));
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_BrushBlurStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BrushBlurOpenCv(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const cv::Mat mask(kSide, kSide, CV_8UC1, const_cast<std::uint8_t*>(maskBytes().data()));
    const cv::Mat box = mask(cv::Rect(0, kBandTop, kSide, kBandBottom - kBandTop));
    cv::Mat out(box.size(), CV_8UC1);
    for (auto _ : state) {
        cv::GaussianBlur(box, out, cv::Size(19, 19), kBlurRadius, kBlurRadius);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * (kBandBottom - kBandTop));
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_BrushBlurOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
