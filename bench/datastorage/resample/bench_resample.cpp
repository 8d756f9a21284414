// Bilinear and bicubic scaling of a 4000 x 3000 RGBA 8-bit image: our
// channel kernels (four 8-bit channels, one after another) against OpenCV's
// resize of the same pixels as one CV_8UC4 matrix.
//
// Targets: down to 1000 x 750 (0.25), down by 0.37 (1480 x 1110), up by 1.5
// (6000 x 4500). Both sides write into an output that already exists. Every
// pair runs twice, with the same arguments on both sides: threads:1 (our
// worker pool limited to one thread, OpenCV with setNumThreads(1)) and
// threads:0 (both with their default thread counts); the label and the
// "threads" counter state the count each side used.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/resample/ResampleFilters.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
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

// Our worker pool limited to one thread while it lives (threads 1), or left
// at the hardware count (threads 0).
class PoolThreads {
public:
    explicit PoolThreads(int64_t threads) : previous_(MT::Testing::hardwareThreads())
    {
        if (threads == 1)
            MT::Testing::setReportedHardwareThreads(1);
    }
    ~PoolThreads() { MT::Testing::setReportedHardwareThreads(unsigned(previous_)); }
    int count() const { return MT::Testing::hardwareThreads(); }

private:
    int previous_;
};

void stateThreads(benchmark::State& state, int threads)
{
    state.counters["threads"] = threads;
    state.SetLabel("threads=" + std::to_string(threads));
}

// args: destination width, height, threads (1, or 0 for the default).
template <Kind K>
void BM_Resample_Ours(benchmark::State& state)
{
    const Source& src = source();
    const int W = int(state.range(0)), H = int(state.range(1));
    const PoolThreads pool(state.range(2));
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
    stateThreads(state, pool.count());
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
    stateThreads(state, cv::getNumThreads());
    cv::setNumThreads(defaultThreads);
    state.SetItemsProcessed(state.iterations() * int64_t(W) * H);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"W", "H", "threads"});
    for (int threads : {1, 0})
        b->Args({1000, 750, threads})->Args({1480, 1110, threads})->Args({6000, 4500, threads});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK_TEMPLATE(BM_Resample_Ours, Bilinear)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Resample_OpenCV, Bilinear)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Resample_Ours, Bicubic)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Resample_OpenCV, Bicubic)->Apply(sizes);
