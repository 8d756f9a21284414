// The polar grid's 3D table (33, 65 and 256 nodes per axis, one thread and
// the pool) against OpenCV's cvtColor RGB to HLS and to Lab over 256³ float
// pixels (one thread and OpenCV's own threads), and the wheel of each of the
// seven colour models.

#include "document/lut/editor/PolarColorConverter.h"
#include "document/lut/editor/PolarGrid.h"
#include "BenchThreads.h"

#include <QImage>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

namespace {

const PolarColorConverter& converter()
{
    static const PolarColorConverter c;
    return c;
}

// A 12 × 12 grid with every node moved a little.
const PolarGridMatrix& benchGrid()
{
    static const PolarGridMatrix g = [] {
        PolarGridMatrix m(12, 12);
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> d(-0.04f, 0.04f);
        for (int k = 0; k < 144; ++k)
            m.data()[k] = {d(rng), d(rng), d(rng) * 5.0f};
        for (int s = 1; s < 12; ++s)
            m.at(s, 0) = m.at(0, 0);
        return m;
    }();
    return g;
}

void BM_PolarMakeLut(benchmark::State& state)
{
    const int n = int(state.range(0));
    const bool single = state.range(1) == 1;
    BenchSupport::OneThread scope(single);
    std::vector<float> table;
    for (auto _ : state) {
        PolarGridMakeLut(converter(), PolarColorSpace_HSL, benchGrid(), table, n, single ? 1 : 0);
        benchmark::DoNotOptimize(table.data());
    }
    BenchSupport::setThreads(state, single || n < 71 ? 1 : BenchSupport::ourThreads(16));
}
BENCHMARK(BM_PolarMakeLut)
    ->ArgNames({"nodes", "threads"})
    ->ArgsProduct({{33, 65, 256}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 256³ RGB float pixels in a 4096 × 4096 image: every 8-bit colour once.
const cv::Mat& cubePixels()
{
    static const cv::Mat m = [] {
        cv::Mat img(4096, 4096, CV_32FC3);
        for (int k = 0; k < 4096 * 4096; ++k) {
            cv::Vec3f& p = img.at<cv::Vec3f>(k / 4096, k % 4096);
            p = cv::Vec3f(float(k >> 16 & 255) / 255.0f, float(k >> 8 & 255) / 255.0f, float(k & 255) / 255.0f);
        }
        return img;
    }();
    return m;
}

void BM_CvPolarPeer(benchmark::State& state)
{
    const int code = state.range(0) == 0 ? cv::COLOR_RGB2HLS : cv::COLOR_RGB2Lab;
    BenchSupport::OneThread scope(state.range(1) == 1);
    const cv::Mat& in = cubePixels();
    cv::Mat out;
    for (auto _ : state) {
        cv::cvtColor(in, out, code);
        benchmark::DoNotOptimize(out.data);
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_CvPolarPeer)
    ->ArgNames({"lab", "threads"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PolarRenderWheel(benchmark::State& state)
{
    const int model = int(state.range(0));
    QImage image;
    for (auto _ : state) {
        converter().renderWheel(model, 350, 10, image, nullptr, kPolarChromaScale);
        benchmark::DoNotOptimize(image.constBits());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_PolarRenderWheel)->ArgName("model")->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
