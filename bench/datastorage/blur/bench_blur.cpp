// Gaussian blur of a 4000 x 4000 8-bit channel at sigma 2, 5, 20 and 100: our
// channel blur (running-sum box passes; strips spread over the pool's
// threads) against OpenCV's GaussianBlur of
// a CV_8UC1 matrix with the kernel size it picks for the sigma (ksize 0).
// Both with their default threads, and both on one pinned thread (our pool
// reports one hardware thread, cv::setNumThreads(1)). The "threads" counter
// is what each side may use: our pool's width, OpenCV's thread count. The
// cost of ours should not grow with the radius; a direct kernel's does.
// The "process_cpu_ms" counter is the CPU time of every thread of the
// process per iteration (the benchmark's own CPU time counts only the
// calling thread), so the pool pairs show what their threads cost.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/blur/GaussianBlur.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <time.h>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int Side = 4000;

// Smooth waves with noise: no tile is uniform.
struct BlurSource {
    std::vector<uint8_t> pixels;
    std::unique_ptr<DataChannel> channel;

    BlurSource() : pixels(size_t(Side) * Side)
    {
        uint32_t seed = 987654321u;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const double v = 127.5 + 90.0 * std::sin(x * 0.011) * std::cos(y * 0.007) + double(seed >> 27) - 16.0;
                pixels[size_t(y) * Side + x] = uint8_t(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
            }
        channel = std::make_unique<DataChannel>(ISize(Side, Side), ChannelType_UInt8);
        setData(*channel, IRect(0, 0, Side, Side), pixels.data(), Side);
    }
};

const BlurSource& source()
{
    static const BlurSource s;
    return s;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Times the loop's process CPU time into the "process_cpu_ms" counter.
template <class F>
void timedLoop(benchmark::State& state, F&& body)
{
    const double start = processCpuMs();
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    state.counters["process_cpu_ms"] = (processCpuMs() - start) / double(std::max<int64_t>(state.iterations(), 1));
}

void runOurs(benchmark::State& state, bool single)
{
    const BlurSource& src = source();
    const BenchSupport::OneThread scope(single);
    DataChannel dst(ISize(Side, Side), ChannelType_UInt8);
    const float sigma[2] = {float(state.range(0)), float(state.range(0))};
    const IRect whole(0, 0, Side, Side);
    // One untimed call: the first one also grows the heap for the tiles.
    gaussianBlur<uint8_t>(*src.channel, dst, sigma, whole, whole, nullptr, true);
    timedLoop(state, [&] { gaussianBlur<uint8_t>(*src.channel, dst, sigma, whole, whole, nullptr, true); });
    state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side);
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}

void runOpenCv(benchmark::State& state, bool single)
{
    const BlurSource& src = source();
    const BenchSupport::OneThread scope(single);
    const cv::Mat in(Side, Side, CV_8UC1, const_cast<uint8_t*>(src.pixels.data()));
    cv::Mat out(Side, Side, CV_8UC1);
    const double sigma = double(state.range(0));
    cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    timedLoop(state, [&] { cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE); });
    state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}

void BM_BlurChannel8(benchmark::State& state)
{
    runOurs(state, false);
}
BENCHMARK(BM_BlurChannel8)->Arg(2)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlurOpenCv8(benchmark::State& state)
{
    runOpenCv(state, false);
}
BENCHMARK(BM_BlurOpenCv8)->Arg(2)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlurChannel8OneThread(benchmark::State& state)
{
    runOurs(state, true);
}
BENCHMARK(BM_BlurChannel8OneThread)->Arg(2)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlurOpenCv8OneThread(benchmark::State& state)
{
    runOpenCv(state, true);
}
BENCHMARK(BM_BlurOpenCv8OneThread)->Arg(2)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
