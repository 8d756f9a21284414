// RGBA 8-bit interleaved pixels into a planar 16-bit plane and back, against
// OpenCV's split/merge with the same 8 <-> 16-bit scaling (x 257, / 257).

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// Times conversion of a 4000 x 3000 RGBA image between interleaved bytes and four 16-bit planes,
// in both directions, once through PixelPlane and once through OpenCV. All four benchmarks draw on
// one lazily filled pseudo-random buffer, so both sides convert the same bytes. Each sets its
// thread mode first, makes one untimed pass, then repeats the identical call in the timed loop and
// finally records its side's thread count.
constexpr int kW = 4000;
constexpr int kH = 3000;
// A set of channels, one bit per id, with no order; the byte order within a pixel comes from
// kRGBA8.
constexpr uint32_t kRGBA = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue)
    | (1u << ChannelId_Alpha);

const PixelFormat kRGBA8({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);

const std::vector<uint8_t>& interleaved()
{
    static std::vector<uint8_t> buf;
    // Filled on the first call only, 48,000,000 bytes from a fixed seed, so every run sees the
    // same data. The benchmarks call this before their timed loops, which keeps the fill out of
    // the measurement.
    if (buf.empty()) {
        buf.resize(size_t(kW) * kH * 4);
        uint32_t v = 12345;
        for (auto& b : buf) {
            v = v * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator have short periods:
            // with an odd factor and an odd increment the lowest bit simply alternates.
            b = uint8_t(v >> 24);
        }
    }
    return buf;
}

// Argument "single": 1 runs both sides on one pinned thread (our pool
// reports one hardware thread, cv::setNumThreads(1)), 0 with their default
// threads. Each side runs once untimed, so the timing holds neither the
// first page faults of our tiles nor OpenCV's first output allocations.
void BM_PlaneAccess_ToPlanar16(benchmark::State& state)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    const auto& src = interleaved();
    PixelPlane plane(kRGBA, ChannelType_UInt16, ISize(kW, kH));
    tSetData(plane, IRect(0, 0, kW, kH), src.data(), 0, kRGBA8);
    for (auto _ : state) {
        tSetData(plane, IRect(0, 0, kW, kH), src.data(), 0, kRGBA8);
        benchmark::ClobberMemory();
    }
    // Read while scope is still alive, so the count belongs to the mode that was timed.
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}

void BM_PlaneAccess_FromPlanar16(benchmark::State& state)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    PixelPlane plane(kRGBA, ChannelType_UInt16, ISize(kW, kH));
    // Gives the plane real samples to read back.
    tSetData(plane, IRect(0, 0, kW, kH), interleaved().data(), 0, kRGBA8);
    std::vector<uint8_t> out(size_t(kW) * kH * 4);
    tGetData(plane, IRect(0, 0, kW, kH), out.data(), 0, kRGBA8);
    for (auto _ : state) {
        tGetData(plane, IRect(0, 0, kW, kH), out.data(), 0, kRGBA8);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}

void toPlanarOpenCv(const cv::Mat& src, std::vector<cv::Mat>& planes8, std::vector<cv::Mat>& planes16)
{
    cv::split(src, planes8);
    // 257 maps the full 8-bit range onto the full 16-bit range: 255 becomes 65535 and 128 becomes
    // 32896. planes16 must already hold four entries, since they are indexed here.
    for (int c = 0; c < 4; ++c)
        planes8[size_t(c)].convertTo(planes16[size_t(c)], CV_16U, 257.0);
}

void fromPlanarOpenCv(const std::vector<cv::Mat>& planes16, std::vector<cv::Mat>& planes8, cv::Mat& out)
{
    // The inverse scaling, 32896 back to 128; planes8 is scratch and gets overwritten.
    for (int c = 0; c < 4; ++c)
        planes16[size_t(c)].convertTo(planes8[size_t(c)], CV_8U, 1.0 / 257.0);
    cv::merge(planes8, out);
}

void BM_PlaneAccess_OpenCV_ToPlanar16(benchmark::State& state)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    // The Mat only wraps the shared buffer without copying it; the cast is needed for the
    // constructor's void pointer, and split just reads from it.
    const cv::Mat src(kH, kW, CV_8UC4, const_cast<uint8_t*>(interleaved().data()));
    std::vector<cv::Mat> planes8(4), planes16(4);
    toPlanarOpenCv(src, planes8, planes16);
    for (auto _ : state) {
        toPlanarOpenCv(src, planes8, planes16);
        benchmark::DoNotOptimize(planes16[3].data);
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}

void BM_PlaneAccess_OpenCV_FromPlanar16(benchmark::State& state)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    const cv::Mat src(kH, kW, CV_8UC4, const_cast<uint8_t*>(interleaved().data()));
    std::vector<cv::Mat> planes8(4), planes16(4);
    toPlanarOpenCv(src, planes8, planes16);
    cv::Mat out;
    fromPlanarOpenCv(planes16, planes8, out);
    for (auto _ : state) {
        fromPlanarOpenCv(planes16, planes8, out);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}

void threadModes(benchmark::internal::Benchmark* b)
{
    // Wall time is used because CPU time of the calling thread would leave out work done on pool
    // threads.
    b->ArgName("single")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_PlaneAccess_ToPlanar16)->Apply(threadModes);
BENCHMARK(BM_PlaneAccess_FromPlanar16)->Apply(threadModes);
BENCHMARK(BM_PlaneAccess_OpenCV_ToPlanar16)->Apply(threadModes);
BENCHMARK(BM_PlaneAccess_OpenCV_FromPlanar16)->Apply(threadModes);
