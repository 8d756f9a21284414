// The shape rasterisers of the selection tools on an 8000 x 8000 8-bit
// document, one pinned thread on every side:
// - the antialiased ellipse inscribed in the whole canvas against cairo's arc
//   fill (A8 surface, default antialias) and cv::ellipse (filled, LINE_AA);
// - feather 50 of a rectangle (2000, 2000, 6000, 6000), which blurs the
//   rectangle grown by 150 on every side, against cv::GaussianBlur of the
//   same grown bounds with sigma 50 (OpenCV's own kernel size for 8 bits).
// Each side starts from a cleared target outside the timing.
//
// Ours writes the inside of the ellipse as shared uniform tiles and
// supersamples only the tiles on its edge, where the peers write every
// pixel of the disc.

#include "filter/tools/select/ShapeRaster.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kSide = 8000;
constexpr int kFeather = 50;
const IRect kRect(2000, 2000, 6000, 6000);

void BM_ShapeEllipseAA_Ours(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    DataChannel ch;
    for (auto _ : state) {
        state.PauseTiming();
        ch = DataChannel(ISize(kSide, kSide), ChannelType_UInt8);
        state.ResumeTiming();
        const IRect b = RasterizeEllipse(ch, 0.0, 0.0, kSide, kSide, true, nullptr);
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}
BENCHMARK(BM_ShapeEllipseAA_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShapeEllipseAA_Cairo(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide);
    cairo_t* cr = cairo_create(s);
    for (auto _ : state) {
        state.PauseTiming();
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_surface_flush(s);
        state.ResumeTiming();
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, kSide / 2.0, kSide / 2.0);
        cairo_scale(cr, kSide / 2.0, kSide / 2.0);
        cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        cairo_surface_flush(s);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_ShapeEllipseAA_Cairo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShapeEllipseAA_OpenCV(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    cv::Mat m(kSide, kSide, CV_8UC1);
    for (auto _ : state) {
        state.PauseTiming();
        m.setTo(0);
        state.ResumeTiming();
        cv::ellipse(m, cv::Point(kSide / 2, kSide / 2), cv::Size(kSide / 2, kSide / 2), 0.0, 0.0, 360.0,
                    cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_ShapeEllipseAA_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kGrownSide = 4000 + 6 * kFeather;

void BM_ShapeFeather_Ours(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    DataChannel base(ISize(kSide, kSide), ChannelType_UInt8);
    const IRect bounds = RasterizeRectangle(base, kRect.left, kRect.top, kRect.right, kRect.bottom, nullptr);
    DataChannel ch;
    for (auto _ : state) {
        state.PauseTiming();
        ch = base; // shares the tiles; the blur writes private ones
        state.ResumeTiming();
        const IRect g = FeatherShape(ch, bounds, kFeather, nullptr);
        benchmark::DoNotOptimize(g);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGrownSide * kGrownSide);
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}
BENCHMARK(BM_ShapeFeather_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShapeFeather_OpenCV(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    cv::Mat m(kSide, kSide, CV_8UC1, cv::Scalar(0));
    m(cv::Rect(kRect.left, kRect.top, kRect.width(), kRect.height())).setTo(255);
    const cv::Rect grown(kRect.left - 3 * kFeather, kRect.top - 3 * kFeather, kGrownSide, kGrownSide);
    const cv::Mat src = m(grown);
    cv::Mat out(src.size(), CV_8UC1);
    for (auto _ : state) {
        cv::GaussianBlur(src, out, cv::Size(0, 0), kFeather, kFeather, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGrownSide * kGrownSide);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_ShapeFeather_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
