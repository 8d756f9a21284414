// Circular dilation, erosion and opening of a 4000 x 3000 channel (8-bit,
// 16-bit and float) at radii 3, 11, 24, 60 and 251, one pinned thread on
// both sides: ours (DilateCircle, ErodeCircle, ErodeCircle then
// DilateCircle) against OpenCV's dilate, erode and morphologyEx MORPH_OPEN
// with the MORPH_ELLIPSE kernel of size 2r + 1 (what a caller would use) and
// dilate and erode with our composite element (the same result, built as the
// Minkowski sum of its segments). Our passes cost a fixed number of
// comparisons per sample, so the time should hardly move with the radius;
// OpenCV applies a non-rectangular kernel point by point, so its cost grows
// with the kernel's area. The peers of the largest radii run once.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "document/morphology/CircleApply.h"
#include "document/morphology/Morphology.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int Width = 4000;
constexpr int Height = 3000;

// Waves with noise: no tile is uniform.
template <typename T>
struct MorphSource {
    std::vector<T> samples;
    std::unique_ptr<DataChannel> channel;

    MorphSource() : samples(size_t(Width) * Height)
    {
        uint32_t seed = 24681357u;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const double u = 0.5 + 0.35 * std::sin(x * 0.013) * std::cos(y * 0.009) + (double(seed >> 26) - 32) / 256;
                const double v = std::fmin(1.0, std::fmax(0.0, u));
                if constexpr (sizeof(T) == 1)
                    samples[size_t(y) * Width + x] = T(std::lround(v * 255));
                else if constexpr (sizeof(T) == 2)
                    samples[size_t(y) * Width + x] = T(std::lround(v * 65535));
                else
                    samples[size_t(y) * Width + x] = T(v);
            }
        channel = std::make_unique<DataChannel>(ISize(Width, Height), channelTypeOf<T>());
        setData(*channel, IRect(0, 0, Width, Height), samples.data(), unsigned(Width * sizeof(T)));
    }
};

template <typename T>
const MorphSource<T>& source()
{
    static const MorphSource<T> s;
    return s;
}

// The composite element of a radius: the Minkowski sum of the centred
// segments of its decomposition, as an OpenCV kernel.
cv::Mat compositeKernel(int radius)
{
    static std::map<int, cv::Mat> cache;
    auto found = cache.find(radius);
    if (found != cache.end())
        return found->second;
    const CircleDecomposition d = circleDecomposition(radius);
    struct Segment {
        int vx, vy, n;
    };
    std::vector<Segment> segments = {{1, 0, d.a}, {0, 1, d.a}};
    if (d.kind != 1)
        segments.insert(segments.end(), {{1, 1, d.b}, {-1, 1, d.b}});
    if (d.kind != 0)
        segments.insert(segments.end(), {{2, 1, d.c}, {-2, 1, d.c}, {1, 2, d.c}, {-1, 2, d.c}});
    if (d.kind == 4)
        segments.insert(segments.end(), {{4, 1, d.d}, {-4, 1, d.d}, {1, 4, d.d}, {-1, 4, d.d}});
    int R = 0;
    for (const Segment& s : segments)
        R += std::max(std::abs(s.vx), std::abs(s.vy)) * s.n;
    const int side = 2 * R + 1;
    cv::Mat k = cv::Mat::zeros(side, side, CV_8UC1);
    k.at<uint8_t>(R, R) = 1;
    for (const Segment& s : segments) {
        if (s.n == 0)
            continue;
        cv::Mat next = cv::Mat::zeros(side, side, CV_8UC1);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (k.at<uint8_t>(y, x))
                    for (int j = -s.n; j <= s.n; ++j) {
                        const int nx = x + j * s.vx, ny = y + j * s.vy;
                        if (nx >= 0 && ny >= 0 && nx < side && ny < side)
                            next.at<uint8_t>(ny, nx) = 1;
                    }
        k = next;
    }
    // Trim to the element's reach, so that OpenCV's border is no wider than
    // needed.
    const int reach = d.reach();
    const cv::Mat trimmed = k(cv::Rect(R - reach, R - reach, 2 * reach + 1, 2 * reach + 1)).clone();
    cache[radius] = trimmed;
    return trimmed;
}

enum class Filter { Dilate, Erode, Open };

template <typename T>
void runOurs(benchmark::State& state, Filter filter)
{
    const MorphSource<T>& src = source<T>();
    const BenchSupport::OneThread scope;
    const int radius = int(state.range(1));
    DataChannel dst(ISize(Width, Height), channelTypeOf<T>());
    DataChannel tmp(ISize(Width, Height), channelTypeOf<T>());
    RectRegion region;
    region.add(IRect(0, 0, Width, Height));
    for (auto _ : state) {
        switch (filter) {
        case Filter::Dilate:
            DilateCircle(radius, *src.channel, dst, region, nullptr);
            break;
        case Filter::Erode:
            ErodeCircle(radius, *src.channel, dst, region, nullptr);
            break;
        case Filter::Open:
            ErodeCircle(radius, *src.channel, tmp, region, nullptr);
            DilateCircle(radius, tmp, dst, region, nullptr);
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}

enum class Kernel { Ellipse, Composite };

template <typename T>
void runOpenCv(benchmark::State& state, Filter filter, Kernel kind)
{
    const MorphSource<T>& src = source<T>();
    const int radius = int(state.range(1));
    const cv::Mat kernel = kind == Kernel::Ellipse
                               ? cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * radius + 1, 2 * radius + 1))
                               : compositeKernel(radius);
    const BenchSupport::OneThread scope;
    const int type = sizeof(T) == 1 ? CV_8UC1 : sizeof(T) == 2 ? CV_16UC1 : CV_32FC1;
    const cv::Mat in(Height, Width, type, const_cast<T*>(src.samples.data()));
    cv::Mat out(Height, Width, type);
    for (auto _ : state) {
        switch (filter) {
        case Filter::Dilate:
            cv::dilate(in, out, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
            break;
        case Filter::Erode:
            cv::erode(in, out, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
            break;
        case Filter::Open:
            cv::morphologyEx(in, out, cv::MORPH_OPEN, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}

template <typename F>
void dispatch(benchmark::State& state, F&& f)
{
    switch (state.range(0)) {
    case 8:
        f(uint8_t{});
        break;
    case 16:
        f(uint16_t{});
        break;
    default:
        f(float{});
        break;
    }
}

void BM_DilateCircle(benchmark::State& state)
{
    dispatch(state, [&](auto t) { runOurs<decltype(t)>(state, Filter::Dilate); });
}
void BM_ErodeCircle(benchmark::State& state)
{
    dispatch(state, [&](auto t) { runOurs<decltype(t)>(state, Filter::Erode); });
}
void BM_OpenCircle(benchmark::State& state)
{
    dispatch(state, [&](auto t) { runOurs<decltype(t)>(state, Filter::Open); });
}
void BM_CvDilateEllipse(benchmark::State& state)
{
    dispatch(state, [&](auto t) { runOpenCv<decltype(t)>(state, Filter::Dilate, Kernel::Ellipse); });
}
void BM_CvErodeEllipse(benchmark::State& state)
{
    dispatch(state, [&](auto t) { runOpenCv<decltype(t)>(state, Filter::Erode, Kernel::Ellipse); });
}
void BM_CvOpenEllipse(benchmark::State& state)
{
    dispatch(state, [&](auto t) { runOpenCv<decltype(t)>(state, Filter::Open, Kernel::Ellipse); });
}
void BM_CvDilateComposite(benchmark::State& state)
{
    dispatch(state, [&](auto t) { runOpenCv<decltype(t)>(state, Filter::Dilate, Kernel::Composite); });
}
void BM_CvErodeComposite(benchmark::State& state)
{
    dispatch(state, [&](auto t) { runOpenCv<decltype(t)>(state, Filter::Erode, Kernel::Composite); });
}

// Types 8, 16 and 32 (float); the peers of radius 60 and 251 run once (a
// point-by-point kernel of that size takes up to minutes), also when the
// report asks for repetitions.
void ours(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "radius"});
    for (int type : {8, 16, 32})
        for (int radius : {3, 11, 24, 60, 251})
            b->Args({type, radius});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void peerSmall(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "radius"});
    for (int type : {8, 16, 32})
        for (int radius : {3, 11, 24})
            b->Args({type, radius});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void peerLarge(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "radius"});
    for (int type : {8, 16, 32})
        for (int radius : {60, 251})
            b->Args({type, radius});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);
}

BENCHMARK(BM_DilateCircle)->Apply(ours);
BENCHMARK(BM_ErodeCircle)->Apply(ours);
BENCHMARK(BM_OpenCircle)->Apply(ours);
BENCHMARK(BM_CvDilateEllipse)->Apply(peerSmall);
BENCHMARK(BM_CvDilateEllipse)->Apply(peerLarge);
BENCHMARK(BM_CvErodeEllipse)->Apply(peerSmall);
BENCHMARK(BM_CvErodeEllipse)->Apply(peerLarge);
BENCHMARK(BM_CvOpenEllipse)->Apply(peerSmall);
BENCHMARK(BM_CvOpenEllipse)->Apply(peerLarge);
BENCHMARK(BM_CvDilateComposite)->Apply(peerSmall);
BENCHMARK(BM_CvDilateComposite)->Apply(peerLarge);
BENCHMARK(BM_CvErodeComposite)->Apply(peerSmall);
BENCHMARK(BM_CvErodeComposite)->Apply(peerLarge);

} // namespace
