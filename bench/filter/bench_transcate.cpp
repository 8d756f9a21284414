// The transcate pass over a 4000 x 3000 8-bit RGB picture (megatiles of
// 1000 x 1000, the pass on the calling thread) against OpenCV's
// bilateralFilter of a CV_8UC3 matrix with diameter 13 (radius 6, the pass's
// window), sigmaColor 75 (the pass's colour ball) and sigmaSpace 6, once
// with OpenCV's default threads and once on one thread. Both smooth inside
// regions and keep the edges between them; the bilateral filter is the
// two-dimensional, Gaussian-weighted relative of the pass's two
// one-dimensional ball means.
//
// The picture: soft gradients cut into regions of different colours by
// straight and curved edges, with grain of +-12 on every sample (what the
// pass is there to smooth away).

#include "filter/mask/Transcate.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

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

constexpr int W = 4000;
constexpr int H = 3000;
constexpr std::uint32_t RGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);

struct Picture {
    std::vector<std::uint8_t> rgb;
    PixelPlane plane;

    Picture() : rgb(std::size_t(W) * H * 3), plane(RGB, ChannelType_UInt8, ISize(W, H))
    {
        std::uint32_t seed = 24681357u;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int region = (x + y / 3 > 2600 ? 1 : 0) + (std::hypot(x - 1300.0, y - 1400.0) < 900.0 ? 2 : 0)
                                   + ((x / 500 + y / 700) % 3 == 0 ? 4 : 0);
                for (int c = 0; c < 3; ++c) {
                    seed = seed * 1664525u + 1013904223u;
                    const double base = 40.0 + 25.0 * ((region * (c + 3)) % 7)
                                        + 30.0 * std::sin(x * 0.002 * (c + 1)) * std::cos(y * 0.003);
                    const int v = int(std::lround(base)) + int(seed >> 27) - 16 + 4;
                    rgb[(std::size_t(y) * W + x) * 3 + c] = std::uint8_t(std::clamp(v, 0, 255));
                }
            }
        tSetData(plane, plane.rect(), rgb.data(), 0, PixelFormat(RGB, ChannelType_UInt8));
    }
};

const Picture& picture()
{
    static const Picture p;
    return p;
}

void BM_TranscatePass(benchmark::State& state)
{
    const Picture& pic = picture();
    for (auto _ : state) {
        PixelPlane dst(pic.plane);
        Transcate_PP<unsigned char, 75> pass(&pic.plane, &dst, RGB, 3);
        benchmark::DoNotOptimize(pass.Run(pic.plane.rect(), nullptr));
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(W) * H * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void bilateral(benchmark::State& state, bool single)
{
    const Picture& pic = picture();
    const int threads = cv::getNumThreads();
    if (single)
        cv::setNumThreads(1);
    // OpenCV's BGR order does not matter to the filter.
    const cv::Mat src(H, W, CV_8UC3, const_cast<std::uint8_t*>(pic.rgb.data()));
    cv::Mat dst;
    for (auto _ : state) {
        cv::bilateralFilter(src, dst, 13, 75.0, 6.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
    cv::setNumThreads(threads);
    state.counters["Mpixel/s"] = benchmark::Counter(double(W) * H * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_TranscateOpenCVBilateral(benchmark::State& state) { bilateral(state, false); }
void BM_TranscateOpenCVBilateral1Thread(benchmark::State& state) { bilateral(state, true); }

} // namespace

BENCHMARK(BM_TranscatePass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TranscateOpenCVBilateral)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TranscateOpenCVBilateral1Thread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
