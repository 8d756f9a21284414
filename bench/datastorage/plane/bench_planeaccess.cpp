// RGBA 8-bit interleaved pixels into a planar 16-bit plane and back, against
// OpenCV's split/merge with the same 8 <-> 16-bit scaling (x 257, / 257).

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kW = 4000;
constexpr int kH = 3000;
constexpr uint32_t kRGBA = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue)
    | (1u << ChannelId_Alpha);

const PixelFormat kRGBA8({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);

const std::vector<uint8_t>& interleaved()
{
    static std::vector<uint8_t> buf;
    if (buf.empty()) {
        buf.resize(size_t(kW) * kH * 4);
        uint32_t v = 12345;
        for (auto& b : buf) {
            v = v * 1664525u + 1013904223u;
            b = uint8_t(v >> 24);
        }
    }
    return buf;
}

void BM_PlaneAccess_ToPlanar16(benchmark::State& state)
{
    const auto& src = interleaved();
    PixelPlane plane(kRGBA, ChannelType_UInt16, ISize(kW, kH));
    tSetData(plane, IRect(0, 0, kW, kH), src.data(), 0, kRGBA8); // tiles exist before timing
    for (auto _ : state) {
        tSetData(plane, IRect(0, 0, kW, kH), src.data(), 0, kRGBA8);
        benchmark::ClobberMemory();
    }
}

void BM_PlaneAccess_FromPlanar16(benchmark::State& state)
{
    PixelPlane plane(kRGBA, ChannelType_UInt16, ISize(kW, kH));
    tSetData(plane, IRect(0, 0, kW, kH), interleaved().data(), 0, kRGBA8);
    std::vector<uint8_t> out(size_t(kW) * kH * 4);
    for (auto _ : state) {
        tGetData(plane, IRect(0, 0, kW, kH), out.data(), 0, kRGBA8);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_PlaneAccess_OpenCV_ToPlanar16(benchmark::State& state)
{
    cv::setNumThreads(int(state.range(0)));
    const cv::Mat src(kH, kW, CV_8UC4, const_cast<uint8_t*>(interleaved().data()));
    std::vector<cv::Mat> planes8(4), planes16(4);
    for (auto _ : state) {
        cv::split(src, planes8);
        for (int c = 0; c < 4; ++c)
            planes8[size_t(c)].convertTo(planes16[size_t(c)], CV_16U, 257.0);
        benchmark::DoNotOptimize(planes16[3].data);
    }
    cv::setNumThreads(-1);
}

void BM_PlaneAccess_OpenCV_FromPlanar16(benchmark::State& state)
{
    cv::setNumThreads(int(state.range(0)));
    const cv::Mat src(kH, kW, CV_8UC4, const_cast<uint8_t*>(interleaved().data()));
    std::vector<cv::Mat> planes8(4), planes16(4);
    cv::split(src, planes8);
    for (int c = 0; c < 4; ++c)
        planes8[size_t(c)].convertTo(planes16[size_t(c)], CV_16U, 257.0);
    cv::Mat out;
    for (auto _ : state) {
        for (int c = 0; c < 4; ++c)
            planes16[size_t(c)].convertTo(planes8[size_t(c)], CV_8U, 1.0 / 257.0);
        cv::merge(planes8, out);
        benchmark::DoNotOptimize(out.data);
    }
    cv::setNumThreads(-1);
}

} // namespace

BENCHMARK(BM_PlaneAccess_ToPlanar16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaneAccess_FromPlanar16)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: OpenCV's thread count (1, and -1 for its default).
BENCHMARK(BM_PlaneAccess_OpenCV_ToPlanar16)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaneAccess_OpenCV_FromPlanar16)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();
