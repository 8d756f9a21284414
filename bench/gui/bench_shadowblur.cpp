// The drop shadow's blur of a 1920 x 1080 8-bit alpha image at sigma 3, 10
// and 30 against OpenCV's GaussianBlur of a CV_8UC1 matrix with the kernel
// size it picks for the sigma (ksize 0), both on one pinned thread (the blur
// has no threads of its own; cv::setNumThreads(1)). The recursive filter's
// cost per pixel does not depend on sigma; a direct kernel's grows with it.
//
// Two pictures: smooth waves with noise, where no row or column repeats, so
// every line is filtered; and a shadow as the widget makes it, a large
// rectangle of alpha 96, where repeated rows and columns take over the
// result of the line before.

#include "gui/docking/ShadowBlur.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum Picture { Textured = 0, ShadowShape = 1 };

QImage makePicture(Picture picture)
{
    QImage image(kWidth, kHeight, QImage::Format_Alpha8);
    image.fill(0);
    if (picture == ShadowShape) {
        for (int y = 40; y < kHeight - 60; ++y)
            std::memset(image.scanLine(y) + 40, 96, kWidth - 100);
        return image;
    }
    uint32_t seed = 987654321u;
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double v = 127.5 + 90.0 * std::sin(x * 0.011) * std::cos(y * 0.007) + double(seed >> 27) - 16.0;
            row[x] = uchar(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
        }
    }
    return image;
}

const QImage& picture(Picture which)
{
    static const QImage textured = makePicture(Textured);
    static const QImage shadow = makePicture(ShadowShape);
    return which == Textured ? textured : shadow;
}

void BM_ShadowBlurOurs(benchmark::State& state)
{
    const QImage& source = picture(Picture(state.range(1)));
    const BenchSupport::OneThread scope;
    const int sigma = int(state.range(0));
    QImage image = source.copy();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(image.bits(), source.constBits(), std::size_t(source.sizeInBytes()));
        state.ResumeTiming();
        Ilvex::GUI::blurShadowImage(image, sigma);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_ShadowBlurOurs)
    ->ArgNames({"sigma", "shape"})
    ->ArgsProduct({{3, 10, 30}, {Textured, ShadowShape}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ShadowBlurOpenCv(benchmark::State& state)
{
    const QImage& source = picture(Picture(state.range(1)));
    const BenchSupport::OneThread scope;
    const double sigma = double(state.range(0));
    const cv::Mat in(kHeight, kWidth, CV_8UC1, const_cast<uchar*>(source.constBits()),
        std::size_t(source.bytesPerLine()));
    cv::Mat out(kHeight, kWidth, CV_8UC1);
    // Zero outside the image, as the recursive filter assumes.
    cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
    for (auto _ : state) {
        cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_ShadowBlurOpenCv)
    ->ArgNames({"sigma", "shape"})
    ->ArgsProduct({{3, 10, 30}, {Textured, ShadowShape}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
