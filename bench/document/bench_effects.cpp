// The drop shadow and the outer glow on a 4000 x 3000 antialiased layer
// alpha (8-bit and float), Size 20 and 100 with Spread 50, one pinned thread
// on both sides: our Render for the whole layer against OpenCV doing the
// same steps (dilate with MORPH_ELLIPSE of the spread radius, GaussianBlur
// of the rest's sigma). And one 64 x 64 change against the full change, to
// show what the incremental path saves.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/ShadowGlowMask.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

constexpr int Width = 4000;
constexpr int Height = 3000;
constexpr std::uint32_t Rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

// Discs of several sizes with antialiased rims: coverage by distance.
std::vector<float> layerCoverage()
{
    std::vector<float> v(size_t(Width) * Height, 0.0f);
    struct Disc {
        double x, y, r;
    };
    const Disc discs[] = {{900, 800, 600}, {2600, 1400, 900}, {3500, 400, 300}, {1500, 2400, 450}, {3600, 2600, 250}};
    for (const Disc& d : discs)
        for (int y = std::max(0, int(d.y - d.r - 1)); y < std::min(Height, int(d.y + d.r + 2)); ++y)
            for (int x = std::max(0, int(d.x - d.r - 1)); x < std::min(Width, int(d.x + d.r + 2)); ++x) {
                const double dist = std::hypot(x + 0.5 - d.x, y + 0.5 - d.y);
                const float c = float(std::clamp(d.r - dist + 0.5, 0.0, 1.0));
                float& s = v[size_t(y) * Width + size_t(x)];
                s = std::max(s, c);
            }
    return v;
}

struct Source {
    std::vector<float> coverage = layerCoverage();
    std::unique_ptr<DataChannel> u8, f32;
    cv::Mat cvU8, cvF32;

    Source()
    {
        f32 = std::make_unique<DataChannel>(ISize(Width, Height), ChannelType_Float);
        setData(*f32, IRect(0, 0, Width, Height), coverage.data(), unsigned(Width * 4));
        std::vector<std::uint8_t> bytes(coverage.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(std::lround(coverage[i] * 255.0f));
        u8 = std::make_unique<DataChannel>(ISize(Width, Height), ChannelType_UInt8);
        setData(*u8, IRect(0, 0, Width, Height), bytes.data(), unsigned(Width));
        cvF32 = cv::Mat(Height, Width, CV_32FC1, coverage.data()).clone();
        cvU8 = cv::Mat(Height, Width, CV_8UC1, bytes.data()).clone();
    }
};

const Source& source()
{
    static const Source s;
    return s;
}

LayerEffect* makeEffect(bool shadow, int size)
{
    if (shadow) {
        auto* e = new DropShadow;
        e->params.Size = size;
        e->params.Spread = 50;
        return e;
    }
    auto* e = new OuterGlow;
    e->params.Size = size;
    e->params.Spread = 50;
    e->params.Range = 100;
    return e;
}

// args: effect (0 drop shadow, 1 outer glow), type (8 or 32), size, change
// (0 whole layer, 1 one 64 x 64 block after a whole render).
void BM_EffectRender(benchmark::State& state)
{
    const bool shadow = state.range(0) == 0;
    const bool isFloat = state.range(1) == 32;
    const int size = int(state.range(2));
    const bool block = state.range(3) == 1;
    const Source& s = source();
    const DataChannel& alpha = isFloat ? *s.f32 : *s.u8;
    LayerEffect::ptr_t effect(makeEffect(shadow, size));
    BenchSupport::OneThread single;
    PixelPlane level(Rgb | AlphaBit, alpha.type(), ISize(Width, Height));
    tBufferMgr<PixelPlane> pool;
    ChannelRegions all;
    all.add(Rgb | AlphaBit, IRect(0, 0, Width, Height));
    ChannelRegions change;
    change.add(AlphaBit, IRect(2560, 1216, 2624, 1280)); // on a disc's rim
    effect->ExpandChangeSet(IRect(0, 0, Width, Height), Rgb | AlphaBit, change);
    effect->Render(all, alpha, level, IRect(0, 0, Width, Height), nullptr, 1.0f, pool);
    for (auto _ : state)
        effect->Render(block ? change : all, alpha, level, IRect(0, 0, Width, Height), nullptr, 1.0f, pool);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_EffectRender)
    ->ArgNames({"effect", "type", "size", "block"})
    ->ArgsProduct({{0, 1}, {8, 32}, {20, 100}, {0}})
    ->ArgsProduct({{0, 1}, {8, 32}, {20}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same steps with OpenCV: dilate by the spread radius, blur the rest.
void BM_CvSpreadBlur(benchmark::State& state)
{
    const bool isFloat = state.range(0) == 32;
    const int size = int(state.range(1));
    const Source& s = source();
    const cv::Mat& in = isFloat ? s.cvF32 : s.cvU8;
    BenchSupport::OneThread single;
    const int k = SpreadChokeRadius(size, 50);
    const double sigma = std::max(1.0, double(size - k) / 2.5);
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * k + 1, 2 * k + 1));
    cv::Mat hard, out;
    for (auto _ : state) {
        cv::threshold(in, hard, 0.0, isFloat ? 1.0 : 255.0, cv::THRESH_BINARY);
        cv::dilate(hard, hard, element);
        cv::GaussianBlur(hard, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_CvSpreadBlur)
    ->ArgNames({"type", "size"})
    ->ArgsProduct({{8, 32}, {20, 100}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The emboss (Size 8 and 50, Smooth 3) on the same layer, against OpenCV's
// steps of the same relief: the exact distance transform of the shape and
// of its outside, a Gaussian of the signed distance, Sobel derivatives.
void BM_EmbossRender(benchmark::State& state)
{
    const bool isFloat = state.range(0) == 32;
    const Source& s = source();
    const DataChannel& alpha = isFloat ? *s.f32 : *s.u8;
    Emboss effect;
    effect.params.Size = int(state.range(1));
    BenchSupport::OneThread single;
    PixelPlane level(Rgb | AlphaBit, alpha.type(), ISize(Width, Height));
    tBufferMgr<PixelPlane> pool;
    ChannelRegions all;
    all.add(Rgb | AlphaBit, IRect(0, 0, Width, Height));
    effect.Render(all, alpha, level, IRect(0, 0, Width, Height), nullptr, 1.0f, pool);
    for (auto _ : state)
        effect.Render(all, alpha, level, IRect(0, 0, Width, Height), nullptr, 1.0f, pool);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_EmbossRender)
    ->ArgNames({"type", "size"})
    ->ArgsProduct({{8, 32}, {8, 50}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CvEmboss(benchmark::State& state)
{
    const bool isFloat = state.range(0) == 32;
    const int size = int(state.range(1));
    const Source& s = source();
    const cv::Mat& in = isFloat ? s.cvF32 : s.cvU8;
    BenchSupport::OneThread single;
    cv::Mat inside, outside, dIn, dOut, signedDistance, smooth, gx, gy;
    for (auto _ : state) {
        cv::threshold(in, inside, isFloat ? 0.5 : 127.0, 255.0, cv::THRESH_BINARY);
        inside.convertTo(inside, CV_8U);
        cv::bitwise_not(inside, outside);
        cv::distanceTransform(inside, dIn, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        cv::distanceTransform(outside, dOut, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        cv::subtract(dIn, dOut, signedDistance);
        cv::min(signedDistance, double(size), signedDistance);
        cv::GaussianBlur(signedDistance, smooth, cv::Size(0, 0), 1.0, 1.0, cv::BORDER_REPLICATE);
        cv::Sobel(smooth, gx, CV_32F, 1, 0);
        cv::Sobel(smooth, gy, CV_32F, 0, 1);
        benchmark::DoNotOptimize(gx.data);
        benchmark::DoNotOptimize(gy.data);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_CvEmboss)
    ->ArgNames({"type", "size"})
    ->ArgsProduct({{8, 32}, {8, 50}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The colour stroke (inside, Smooth 3) at Size 3 and 50 on the same layer,
// against OpenCV's steps of the same band: threshold at half coverage, the
// exact distance transform of the inside, a threshold at the size, a
// GaussianBlur of sigma 1. args: type, size, change (as above).
void BM_StrokeRender(benchmark::State& state)
{
    const bool isFloat = state.range(0) == 32;
    const bool block = state.range(2) == 1;
    const Source& s = source();
    const DataChannel& alpha = isFloat ? *s.f32 : *s.u8;
    ColorStroke effect;
    effect.params.Size = int(state.range(1));
    effect.params.Smooth = 3;
    effect.params.Border = 50;
    effect.params.Position = StrokePosition_Inner;
    BenchSupport::OneThread single;
    PixelPlane level(Rgb | AlphaBit, alpha.type(), ISize(Width, Height));
    tBufferMgr<PixelPlane> pool;
    ChannelRegions all;
    all.add(Rgb | AlphaBit, IRect(0, 0, Width, Height));
    ChannelRegions change;
    change.add(AlphaBit, IRect(2560, 1216, 2624, 1280)); // on a disc's rim
    effect.ExpandChangeSet(IRect(0, 0, Width, Height), Rgb | AlphaBit, change);
    effect.Render(all, alpha, level, IRect(0, 0, Width, Height), nullptr, 1.0f, pool);
    for (auto _ : state)
        effect.Render(block ? change : all, alpha, level, IRect(0, 0, Width, Height), nullptr, 1.0f, pool);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_StrokeRender)
    ->ArgNames({"type", "size", "block"})
    ->ArgsProduct({{8, 32}, {3, 50}, {0}})
    ->ArgsProduct({{8, 32}, {3}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CvStroke(benchmark::State& state)
{
    const bool isFloat = state.range(0) == 32;
    const double size = double(state.range(1));
    const Source& s = source();
    const cv::Mat& in = isFloat ? s.cvF32 : s.cvU8;
    BenchSupport::OneThread single;
    cv::Mat inside, outside, distance, band, out;
    for (auto _ : state) {
        cv::threshold(in, inside, isFloat ? 0.5 : 127.0, 255.0, cv::THRESH_BINARY);
        inside.convertTo(inside, CV_8U);
        cv::distanceTransform(inside, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        cv::threshold(distance, band, size + 0.5, 1.0, cv::THRESH_BINARY_INV);
        cv::compare(inside, 0, outside, cv::CMP_EQ);
        band.setTo(0.0f, outside);
        cv::GaussianBlur(band, out, cv::Size(0, 0), 1.0, 1.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_CvStroke)
    ->ArgNames({"type", "size"})
    ->ArgsProduct({{8, 32}, {3, 50}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
