// The orientation transform: orientation 6 (a quarter turn clockwise) of a
// 12000 x 8000 RGBA 8-bit plane against OpenCV's rotate
// (ROTATE_90_CLOCKWISE) of the same pixels as one CV_8UC4 matrix, both on
// one pinned thread. A uniform plane of the same size must cost a fixed
// time per tile: its channels are filled, never copied.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int W = 12000;
constexpr int H = 8000;
constexpr std::uint32_t Rgba = 1u << ChannelId_Red | 1u << ChannelId_Green | 1u << ChannelId_Blue | 1u << 13;

// Built once, on the first call, and then shared. Callers must fetch it before their timed loop,
// or the filling would count as part of the first turn.
const PixelPlane& Source()
{
    static const PixelPlane plane = [] {
        PixelPlane p(Rgba, ChannelType_UInt8, ISize(W, H));
        std::vector<std::uint8_t> row(std::size_t(W) * 64);
        int channel = 0;
        for (int id : {int(ChannelId_Red), int(ChannelId_Green), int(ChannelId_Blue), 13}) {
            for (int y0 = 0; y0 < H; y0 += 64) {
                // i counts through the whole band of 64 rows, and y0 and channel shift the
                // pattern, so no channel is uniform. For i = 32 in the first band of channel 0,
                // 992 ^ 1 = 993 is stored as 225.
                for (std::size_t i = 0; i < row.size(); ++i)
                    row[i] = std::uint8_t((i * 31 + std::size_t(y0) * 7 + std::size_t(channel) * 11) ^ (i >> 5));
                setData(*p.channelForWrite(ChannelId(id)), IRect(0, y0, W, std::min(H, y0 + 64)), row.data(),
                        unsigned(W));
            }
            ++channel;
        }
        return p;
    }();
    return plane;
}

void BM_OrientationPlaneOneThread(benchmark::State& state)
{
    const PixelPlane& source = Source();
    BenchSupport::OneThread one;
    for (auto _ : state) {
        // The turn changes the plane in place, so each pass starts from a new copy; otherwise the
        // second pass would turn an 8000 x 12000 plane. The copy is inside the measured time.
        PixelPlane plane(source);
        Document::FileFormat::ApplyExifOrientation(plane, 6);
        benchmark::DoNotOptimize(plane.width());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_OrientationPlaneOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OrientationOpenCvOneThread(benchmark::State& state)
{
    cv::Mat src(H, W, CV_8UC4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W * 4; ++x)
            src.ptr<std::uint8_t>(y)[x] = std::uint8_t((x * 31 + y * 7) ^ (x >> 5));
    // Kept outside the loop: OpenCV reuses the matrix while size and type stay the same, so only
    // the first pass allocates the output.
    cv::Mat dst;
    BenchSupport::OneThread one;
    for (auto _ : state) {
        cv::rotate(src, dst, cv::ROTATE_90_CLOCKWISE);
        benchmark::DoNotOptimize(dst.data);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_OrientationOpenCvOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OrientationUniformOneThread(benchmark::State& state)
{
    PixelPlane source(Rgba, ChannelType_UInt8, ISize(W, H));
    BenchSupport::OneThread one;
    for (auto _ : state) {
        PixelPlane plane(source);
        Document::FileFormat::ApplyExifOrientation(plane, 6);
        benchmark::DoNotOptimize(plane.width());
    }
    // The rate flag divides the tile count by the elapsed time and the invert flag turns that
    // over, giving time per tile. One pass counts 4 channels x 188 x 125 = 94000 tiles, so a pass
    // of 94 ms is one microsecond per tile.
    state.counters["us_per_tile"] = benchmark::Counter(
        double(state.iterations()) * 4 * ((W + 63) / 64) * ((H + 63) / 64),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_OrientationUniformOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
