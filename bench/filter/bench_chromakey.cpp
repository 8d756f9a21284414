// The chroma-key smoothing stages on a 4000 x 3000 float channel, each on one
// pinned thread against its OpenCV peer:
//   - the box mean of radius 1 to 5 against cv::boxFilter (normalised; its
//     border rule reflects where ours shrinks the box, the cost is the same);
//   - the smart blur (guided filter, radius 3, eps 0.01, lightness guide)
//     against cv::ximgproc::guidedFilter;
//   - the adapt-keys Gaussian (sigma = min(w, h) / 5 = 600) against
//     cv::GaussianBlur with the kernel size OpenCV picks for that sigma.

#include "datastorage/base/RectRegion.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/processing/BoxMean.h"
#include "filter/chroma/SmartBlur.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// Shared by both sides of each pair, so their item rates compare directly at 12,000,000 pixels per
// iteration.
constexpr int kW = 4000, kH = 3000;

// An alpha-like plane: flat areas, hard steps and a soft ramp, with grain.
const std::vector<float>& alphaValues()
{
    // Built once, on the first call. The benchmarks fetch it before their timing loops, so
    // generating it costs no measured time.
    static const std::vector<float> v = [] {
        std::vector<float> out(std::size_t(kW) * kH);
        std::uint32_t seed = 99u;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Unsigned arithmetic wraps modulo 2^32, so the fixed seed and row order give the
                // same grain on every run.
                seed = seed * 1664525u + 1013904223u;
                // At x = 400, y = 0 the tile sum is 4, not a multiple of 3, and 400 % 500 is past
                // 250, so the ramp gives 150 / 250 = 0.6. At x = 375 the sum is 3 and the value is
                // 0.
                const float base = ((x / 97 + y / 61) % 3 == 0) ? 0.0f : (x % 500 < 250 ? 1.0f : x % 250 / 250.0f);
                // The top six bits give -32 to 31, so the grain lies between -0.05 and about
                // 0.048. The clamp keeps flat areas at 0 and 1 within range.
                out[std::size_t(y) * kW + x] = std::clamp(base + float(int(seed >> 26) - 32) / 640.0f, 0.0f, 1.0f);
            }
        return out;
    }();
    return v;
}

// The guide: lightness following the same shapes.
const std::vector<std::uint16_t>& lightness()
{
    static const std::vector<std::uint16_t> v = [] {
        std::vector<std::uint16_t> out(alphaValues().size());
        // Alpha in 0..1 maps to 9000..49000, which fits 16 bits; 0.6 becomes 33000.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = std::uint16_t(std::lround(9000.0f + 40000.0f * alphaValues()[i]));
        return out;
    }();
    return v;
}

DataChannel floatChannel()
{
    DataChannel c(ISize(kW, kH), ChannelType_Float);
    // The last argument is the row step in bytes, 4000 * 4 = 16000, not a count of samples.
    setData(c, IRect(0, 0, kW, kH), alphaValues().data(), unsigned(kW * sizeof(float)));
    return c;
}

cv::Mat floatMat()
{
    // The Mat built on the pointer only borrows the shared plane. The clone owns its pixels, so
    // nothing writes through the const_cast.
    return cv::Mat(kH, kW, CV_32FC1, const_cast<float*>(alphaValues().data())).clone();
}

void BM_ChromaBoxMean(benchmark::State& state)
{
    const int r = int(state.range(0));
    const BenchSupport::OneThread scope;
    const DataChannel src = floatChannel();
    DataChannel dst(ISize(kW, kH), ChannelType_Float);
    RectRegion region;
    region.add(IRect(0, 0, kW, kH));
    for (auto _ : state) {
        boxMean(dst, src, r, r, region, nullptr);
        benchmark::ClobberMemory();
    }
    // The cast comes first so that the product is 64-bit; in 32 bits it would overflow at 179
    // iterations.
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_ChromaBoxMean)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChromaBoxMeanOpenCv(benchmark::State& state)
{
    const int r = int(state.range(0));
    const BenchSupport::OneThread scope;
    const cv::Mat src = floatMat();
    // Already of the result's size and type, so the filter reuses this buffer instead of
    // allocating inside the timing.
    cv::Mat dst(src.size(), CV_32FC1);
    for (auto _ : state) {
        // Radius r means a window of 2r + 1, so r = 3 averages 7 x 7 pixels around the centre
        // anchor.
        cv::boxFilter(src, dst, CV_32F, cv::Size(2 * r + 1, 2 * r + 1), cv::Point(-1, -1), true,
                      cv::BORDER_REFLECT);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_ChromaBoxMeanOpenCv)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kGuideRadius = 3;

void BM_ChromaSmartBlur(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const DataChannel alpha = floatChannel();
    DataChannel guide(ISize(kW, kH), ChannelType_UInt16);
    setData(guide, IRect(0, 0, kW, kH), lightness().data(), unsigned(kW * sizeof(std::uint16_t)));
    DataChannel work;
    for (auto _ : state) {
        state.PauseTiming();
        // The blur takes its input and leaves its result in the same channel. Without a fresh
        // copy, each iteration after the first would smooth an already smoothed plane; the pause
        // keeps the copy out of the time.
        work = DataChannel(alpha, ChannelType_Float);
        state.ResumeTiming();
        ns_ChromaKey::smartBlur(work, guide, kGuideRadius, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_ChromaSmartBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChromaSmartBlurOpenCv(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const cv::Mat p = floatMat();
    cv::Mat guide16(kH, kW, CV_16UC1, const_cast<std::uint16_t*>(lightness().data()));
    cv::Mat I;
    // eps is weighed against the guide's variance, so the guide must be scaled to 0..1 (33000
    // becomes about 0.504). On raw 16-bit values 0.01 would hardly smooth at all.
    guide16.convertTo(I, CV_32F, 1.0 / 65535.0);
    cv::Mat q;
    for (auto _ : state) {
        // The result goes to q and p stays unchanged, so no refill is needed here.
        cv::ximgproc::guidedFilter(I, p, q, kGuideRadius, 0.01);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_ChromaSmartBlurOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr float kAdaptSigma = float(std::min(kW, kH)) / 5.0f;

void BM_ChromaAdaptGauss(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const DataChannel src = floatChannel();
    DataChannel dst(ISize(kW, kH), ChannelType_Float);
    const float sigma[2] = {kAdaptSigma, kAdaptSigma};
    const IRect whole(0, 0, kW, kH);
    for (auto _ : state) {
        gaussianBlur<float>(src, dst, sigma, whole, whole, nullptr, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, 1);
}
// The count is fixed at one because a blur this wide is slow; the reported time is therefore a
// single sample, not an average.
BENCHMARK(BM_ChromaAdaptGauss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ChromaAdaptGaussOpenCv(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const cv::Mat src = floatMat();
    cv::Mat dst(src.size(), CV_32FC1);
    for (auto _ : state) {
        // Size(0, 0) lets OpenCV derive the kernel: for float data, 600 * 8 + 1 = 4801 taps per
        // axis. That is wider than the picture, so replicated edge pixels enter every sum.
        cv::GaussianBlur(src, dst, cv::Size(0, 0), kAdaptSigma, kAdaptSigma, cv::BORDER_REPLICATE);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_ChromaAdaptGaussOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
