// The colour-similarity fill of the quick-selection brush flooding one large
// flat region of an 8000 x 8000 8-bit Lab picture, against cv::floodFill
// (4-connected, FLOODFILL_FIXED_RANGE, mask only) on a CV_8UC3 copy; both on
// one pinned thread.
//
// Most of the picture is one colour; 400 scattered 120 x 120 patches carry
// noise: a quarter of their pixels are slightly off the region's colour
// (lightness within 20, a and b within 3: inside our distance bound of 100
// and inside OpenCV's per-channel range of (20, 3, 3)), one in twenty is far
// off in a (outside both). Both engines therefore fill the very same pixels,
// which is checked once. Ours writes a label channel, OpenCV its mask; both
// outputs are reset outside the timing.

#include "filter/tools/quick/ColorPotting.h"
#include "BenchThreads.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kSize = 8000;
constexpr int kThreshold = 100; // the brush's lambda 25
const IPoint kSeed(4000, 4000);

struct Picture {
    PixelPlane plane;
    cv::Mat bgr; // the same three bytes per pixel, interleaved
};

const Picture& picture()
{
    static const Picture p = [] {
        const std::size_t n = std::size_t(kSize) * kSize;
        std::vector<std::uint8_t> c[3];
        for (auto& v : c)
            v.assign(n, 128);
        std::mt19937 rng(17);
        for (int k = 0; k < 400; ++k) {
            const int x0 = int(rng() % (kSize - 120)), y0 = int(rng() % (kSize - 120));
            for (int y = y0; y < y0 + 120; ++y)
                for (int x = x0; x < x0 + 120; ++x) {
                    const std::size_t i = std::size_t(y) * kSize + std::size_t(x);
                    const unsigned roll = rng() % 20;
                    if (roll == 0) {
                        c[1][i] = std::uint8_t(200 + rng() % 56);
                    } else if (roll < 5) {
                        c[0][i] = std::uint8_t(108 + rng() % 41);
                        c[1][i] = std::uint8_t(125 + rng() % 7);
                        c[2][i] = std::uint8_t(125 + rng() % 7);
                    }
                }
        }
        Picture pic;
        pic.plane = PixelPlane((1u << ChannelId_L) | (1u << ChannelId_A) | (1u << ChannelId_B), ChannelType_UInt8,
                               ISize(kSize, kSize));
        const ChannelId ids[3] = {ChannelId_L, ChannelId_A, ChannelId_B};
        for (int k = 0; k < 3; ++k)
            setData(*pic.plane.channelForWrite(ids[k]), IRect(0, 0, kSize, kSize), c[k].data(), kSize);
        pic.bgr.create(kSize, kSize, CV_8UC3);
        for (int y = 0; y < kSize; ++y) {
            std::uint8_t* row = pic.bgr.ptr<std::uint8_t>(y);
            for (int x = 0; x < kSize; ++x)
                for (int k = 0; k < 3; ++k)
                    row[x * 3 + k] = c[k][std::size_t(y) * kSize + std::size_t(x)];
        }
        return pic;
    }();
    return p;
}

long long countOurs(const DataChannel& labels)
{
    std::vector<std::uint8_t> v(std::size_t(kSize) * kSize);
    getData(labels, IRect(0, 0, kSize, kSize), v.data(), kSize);
    long long n = 0;
    for (std::uint8_t b : v)
        n += b == 255;
    return n;
}

long long countOpenCv(const cv::Mat& mask)
{
    return cv::countNonZero(mask(cv::Rect(1, 1, kSize, kSize)));
}

// The fill's constructor logs a line per flood; keep the report readable.
void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

long long& openCvCount()
{
    static long long n = -1;
    return n;
}

void BM_ColorFlood_Ours(benchmark::State& state)
{
    const Picture& pic = picture();
    const BenchSupport::OneThread scope;
    const QtMessageHandler previous = qInstallMessageHandler(quietHandler);
    DataChannel labels;
    for (auto _ : state) {
        state.PauseTiming();
        labels = DataChannel(ISize(kSize, kSize), ChannelType_UInt8);
        state.ResumeTiming();
        cByColorPotting<unsigned char> flood(labels, pic.plane, kThreshold);
        flood.setLabels(0, 255, 1);
        flood.grow(kSeed, 0, IPoint(0, 0), IPoint(0, 0));
        benchmark::DoNotOptimize(flood.bounds);
        benchmark::ClobberMemory();
    }
    qInstallMessageHandler(previous);
    const long long filled = countOurs(labels);
    state.counters["filled"] = double(filled);
    if (filled < (long long)kSize * kSize / 2)
        state.SkipWithError("the flood filled less than half the picture");
    else if (openCvCount() >= 0 && openCvCount() != filled)
        state.SkipWithError("the two floods filled different pixels");
    BenchSupport::setThreads(state, 1);
}

void BM_ColorFlood_OpenCV(benchmark::State& state)
{
    const Picture& pic = picture();
    const BenchSupport::OneThread scope;
    cv::Mat mask(kSize + 2, kSize + 2, CV_8UC1);
    const cv::Scalar range(20, 3, 3);
    const int flags = 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8);
    cv::Mat image = pic.bgr; // not written in mask-only mode
    for (auto _ : state) {
        state.PauseTiming();
        mask.setTo(0);
        state.ResumeTiming();
        cv::Rect box;
        benchmark::DoNotOptimize(cv::floodFill(image, mask, cv::Point(kSeed.x, kSeed.y), cv::Scalar(), &box, range,
                                               range, flags));
        benchmark::ClobberMemory();
    }
    openCvCount() = countOpenCv(mask);
    state.counters["filled"] = double(openCvCount());
    BenchSupport::setThreads(state, 1);
}

} // namespace

// OpenCV first, so our run can check that both filled the same pixels.
BENCHMARK(BM_ColorFlood_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorFlood_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
