// Bilinear and bicubic scaling of a 4000 x 3000 RGBA 8-bit image: our
// channel kernels (four 8-bit channels, one after another, on the calling
// thread) against OpenCV's resize of the same pixels as one CV_8UC4 matrix,
// with one thread and with its default threads.
//
// Targets: down to 1000 x 750 (0.25), down by 0.37 (1480 x 1110), up by 1.5
// (6000 x 4500). Both sides write into an output that already exists. Our
// kernels run wholly on the calling thread.

#include "datastorage/channel/ChannelOps.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/resample/ResampleFilters.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int SrcW = 4000;
constexpr int SrcH = 3000;

// The source once: interleaved RGBA bytes and the four channels built from
// them. Smooth gradients with some noise, no uniform areas.
struct Source {
    std::vector<uint8_t> rgba;
    std::unique_ptr<DataChannel> channels[4];

    Source() : rgba(size_t(SrcW) * SrcH * 4)
    {
        uint32_t seed = 12345;
        for (int y = 0; y < SrcH; ++y) {
            for (int x = 0; x < SrcW; ++x) {
                uint8_t* p = &rgba[(size_t(y) * SrcW + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    seed = seed * 1664525u + 1013904223u;
                    const double v = 127.5 + 100.0 * std::sin(x * (0.01 + 0.003 * c)) * std::cos(y * 0.013)
                        + double(seed >> 28) - 8.0;
                    p[c] = uint8_t(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
                }
            }
        }
        std::vector<uint8_t> plane(size_t(SrcW) * SrcH);
        for (int c = 0; c < 4; ++c) {
            for (size_t i = 0; i < plane.size(); ++i)
                plane[i] = rgba[i * 4 + size_t(c)];
            channels[c] = std::make_unique<DataChannel>(ISize(SrcW, SrcH), ChannelType_UInt8);
            setData(*channels[c], IRect(0, 0, SrcW, SrcH), plane.data(), SrcW);
        }
    }
};

const Source& source()
{
    static const Source s;
    return s;
}

enum Kind { Bilinear, Bicubic };

// args: destination width, height.
template <Kind K>
void BM_Resample_Ours(benchmark::State& state)
{
    const Source& src = source();
    const int W = int(state.range(0)), H = int(state.range(1));
    std::vector<std::unique_ptr<DataChannel>> dst;
    for (int c = 0; c < 4; ++c)
        dst.push_back(std::make_unique<DataChannel>(ISize(W, H), ChannelType_UInt8));
    const IRect dr(0, 0, W, H), sr(0, 0, SrcW, SrcH);
    auto run = [&] {
        bool ok = true;
        for (int c = 0; c < 4; ++c)
            ok = (K == Bilinear ? resampleBilinear(*dst[c], *src.channels[c], dr, sr, nullptr)
                                : resampleBicubic(*dst[c], *src.channels[c], dr, sr, nullptr))
                && ok;
        return ok;
    };
    // Once untimed, so that the destination tiles exist (as OpenCV's output
    // matrix does): the loop times the scaling, not the first page faults.
    if (!run())
        state.SkipWithError("kernel failed");
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(W) * H);
}

// args: destination width, height, threads (1, or 0 for OpenCV's default).
template <Kind K>
void BM_Resample_OpenCV(benchmark::State& state)
{
    const Source& src = source();
    const int W = int(state.range(0)), H = int(state.range(1));
    static const int defaultThreads = cv::getNumThreads();
    cv::setNumThreads(state.range(2) == 1 ? 1 : defaultThreads);
    const cv::Mat in(SrcH, SrcW, CV_8UC4, const_cast<uint8_t*>(src.rgba.data()));
    cv::Mat out(H, W, CV_8UC4);
    const int interpolation = K == Bilinear ? cv::INTER_LINEAR : cv::INTER_CUBIC;
    cv::resize(in, out, cv::Size(W, H), 0, 0, interpolation); // untimed, as ours
    for (auto _ : state) {
        cv::resize(in, out, cv::Size(W, H), 0, 0, interpolation);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = cv::getNumThreads();
    cv::setNumThreads(defaultThreads);
    state.SetItemsProcessed(state.iterations() * int64_t(W) * H);
}

void ours(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"W", "H"})->Args({1000, 750})->Args({1480, 1110})->Args({6000, 4500});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void openCV(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"W", "H", "single"});
    for (int single : {1, 0}) {
        b->Args({1000, 750, single})->Args({1480, 1110, single})->Args({6000, 4500, single});
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK_TEMPLATE(BM_Resample_Ours, Bilinear)->Apply(ours);
BENCHMARK_TEMPLATE(BM_Resample_OpenCV, Bilinear)->Apply(openCV);
BENCHMARK_TEMPLATE(BM_Resample_Ours, Bicubic)->Apply(ours);
BENCHMARK_TEMPLATE(BM_Resample_OpenCV, Bicubic)->Apply(openCV);
