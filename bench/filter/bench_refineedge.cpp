// The refine-edge band stages on a 4000 x 3000 mask, each on one pinned
// thread against its OpenCV peer:
//   - makeRadiusMap at radius 10, 64 and 250 against cv::distanceTransform
//     (DIST_L2, DIST_MASK_PRECISE) of the image without the outline pixels
//     (the outline is found outside the timing; the peer makes no weights);
//   - makeBackground (factor 3: marks at full size, nearest-seed fill and
//     blur at 1334 x 1000, bilinear upscale of L, a, b) against the same
//     chain in OpenCV: the seed map reduced by nearest neighbour,
//     cv::distanceTransform with DIST_LABEL_PIXEL, the fill through the
//     label table, cv::GaussianBlur of the three channels and cv::resize
//     (INTER_LINEAR) to full size.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "filter/refine/RefineBand.h"
#include "filter/refine/RefineKernels.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kW = 4000, kH = 3000;

// A large blob with a wavy outline and a few holes and islands.
const std::vector<std::uint8_t>& maskValues()
{
    static const std::vector<std::uint8_t> v = [] {
        std::vector<std::uint8_t> out(std::size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const double dx = (x - 2000.0) / 1400.0, dy = (y - 1500.0) / 1000.0;
                const double a = std::atan2(dy, dx);
                const double r = std::sqrt(dx * dx + dy * dy) * (1.0 + 0.06 * std::sin(a * 23.0));
                bool in = r < 1.0;
                if ((x / 150 + y / 130) % 17 == 0 && (x % 150) < 40 && (y % 130) < 30)
                    in = !in;
                out[std::size_t(y) * kW + x] = in ? 255 : 0;
            }
        return out;
    }();
    return v;
}

DataChannel maskChannel()
{
    DataChannel c(ISize(kW, kH), ChannelType_UInt8);
    setData(c, IRect(0, 0, kW, kH), maskValues().data(), unsigned(kW));
    return c;
}

cv::Mat maskMat()
{
    return cv::Mat(kH, kW, CV_8UC1, const_cast<std::uint8_t*>(maskValues().data())).clone();
}

void BM_RefineRadiusMap(benchmark::State& state)
{
    const int radius = int(state.range(0));
    const BenchSupport::OneThread scope;
    const DataChannel mask = maskChannel();
    DataChannel band(ISize(kW, kH), ChannelType_UInt16);
    for (auto _ : state) {
        ns_RefineEdge::makeRadiusMap(mask, band, radius, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RefineRadiusMap)->Arg(10)->Arg(64)->Arg(250)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefineRadiusMapOpenCv(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const cv::Mat mask = maskMat();
    // Non-zero everywhere but on the outline: inside pixels with an outside
    // 4-neighbour.
    cv::Mat eroded;
    cv::erode(mask, eroded, cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(3, 3)), cv::Point(-1, -1), 1,
              cv::BORDER_REPLICATE);
    cv::Mat outline = mask - eroded;
    cv::Mat notOutline = outline == 0;
    cv::Mat dist;
    for (auto _ : state) {
        cv::distanceTransform(notOutline, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_RefineRadiusMapOpenCv)->Arg(10)->Arg(64)->Arg(250)->Unit(benchmark::kMillisecond)->UseRealTime();

// The L, a, b planes at the reduced size: smooth gradients with grain.
std::vector<std::uint16_t> labValues(int w, int h, int channel)
{
    std::vector<std::uint16_t> out(std::size_t(w) * h);
    std::uint32_t seed = 17u + std::uint32_t(channel);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int base = channel == 0 ? 20000 + x * 20 : channel == 1 ? 30000 + y * 10 : 35000 - x * 5;
            out[std::size_t(y) * w + x] = std::uint16_t(base + int(seed >> 24));
        }
    return out;
}

void BM_RefineBackground(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const DataChannel mask = maskChannel();
    DataChannel band(ISize(kW, kH), ChannelType_UInt16);
    ns_RefineEdge::makeRadiusMap(mask, band, 20, nullptr);
    const DataChannel plus(ISize(kW, kH), ChannelType_UInt16);
    const int factor = ns_RefineEdge::reductionFactor(ISize(kW, kH));
    const ISize rs = ns_RefineEdge::reducedSize(ISize(kW, kH), factor);
    PixelPlane image(PixelFormat(0xE00, ChannelType_UInt16), rs);
    int c = 0;
    for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B}) {
        const auto v = labValues(rs.width, rs.height, c++);
        setData(*image.channelForWrite(id), IRect(0, 0, rs.width, rs.height), v.data(), unsigned(rs.width * 2));
    }
    for (auto _ : state) {
        PixelPlane bg(PixelFormat(0xE00, ChannelType_UInt16), ISize(kW, kH));
        ns_RefineEdge::makeBackground<std::uint8_t>(false, factor, image, mask, band, plus, bg, nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["factor"] = factor;
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RefineBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefineBackgroundOpenCv(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const cv::Mat mask = maskMat();
    // The same band weights as ours, so that both sides seed alike.
    const DataChannel maskC = maskChannel();
    DataChannel bandC(ISize(kW, kH), ChannelType_UInt16);
    ns_RefineEdge::makeRadiusMap(maskC, bandC, 20, nullptr);
    cv::Mat band(kH, kW, CV_16UC1);
    getData(bandC, IRect(0, 0, kW, kH), band.data, unsigned(band.step));
    const int factor = ns_RefineEdge::reductionFactor(ISize(kW, kH));
    const ISize rs = ns_RefineEdge::reducedSize(ISize(kW, kH), factor);
    std::vector<cv::Mat> lab;
    for (int c = 0; c < 3; ++c)
        lab.push_back(cv::Mat(rs.height, rs.width, CV_16UC1, labValues(rs.width, rs.height, c).data()).clone());
    cv::Mat image;
    cv::merge(lab, image);
    const float sigma = 20.0f / float(factor);
    for (auto _ : state) {
        // Seeds (value 0): background side, outside the band.
        cv::Mat seeds = (mask >= 128) | (band != 0);
        cv::Mat small;
        cv::resize(seeds, small, cv::Size(rs.width, rs.height), 0, 0, cv::INTER_NEAREST);
        cv::Mat dist, labels;
        cv::distanceTransform(small, dist, labels, cv::DIST_L2, cv::DIST_MASK_5, cv::DIST_LABEL_PIXEL);
        // Label -> seed position, then the fill.
        std::vector<cv::Vec3w> colourOf(std::size_t(rs.width) * rs.height + 1);
        for (int y = 0; y < rs.height; ++y) {
            const std::uint8_t* s = small.ptr<std::uint8_t>(y);
            const int* l = labels.ptr<int>(y);
            const cv::Vec3w* p = image.ptr<cv::Vec3w>(y);
            for (int x = 0; x < rs.width; ++x)
                if (s[x] == 0)
                    colourOf[std::size_t(l[x])] = p[x];
        }
        cv::Mat fill(rs.height, rs.width, CV_16UC3);
        for (int y = 0; y < rs.height; ++y) {
            const int* l = labels.ptr<int>(y);
            cv::Vec3w* f = fill.ptr<cv::Vec3w>(y);
            for (int x = 0; x < rs.width; ++x)
                f[x] = colourOf[std::size_t(l[x])];
        }
        cv::Mat blurred, out;
        cv::GaussianBlur(fill, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        cv::resize(blurred, out, cv::Size(kW, kH), 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_RefineBackgroundOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
