// Soft light: the SSE2 rows against the scalar loops (SIMD level forced to
// 0) per output type, and pixman's float pipeline as the peer of
// LayerCombiner::Combine for the Soft Light mode (the a8r8g8b8 peer and our
// side are Combine/pixman/SoftLight/* and Combine/ours/SoftLight/* in
// bench/document/bench_combine.cpp).
//
//   SoftLightRows/Tile/<out>/<Rows|Loops>
//       process4 on one 64 x 64 tile handed over as one row of 4096 samples
//       (cache resident); every plane of the output's type, random colours
//       and alphas, opacity 0.7.
//   SoftLightRows/Channel/<out>/<Rows|Loops>
//       a whole 4000 x 3000 channel through applyProcessing4, the same
//       inputs.
//   Combine/oursloops/SoftLight/<opaque|half>
//       LayerCombiner::Combine in Soft Light of a 4000 x 3000 RGBA 8-bit layer
//       (opaque, or alpha 128) as Combine/ours/SoftLight/*, with the SIMD
//       level forced to 0: the scalar loops alone, the combine as it was
//       before the rows.
//   Combine/pixmanfloat/SoftLight/<opaque|half>
//       PIXMAN_OP_SOFT_LIGHT on 4000 x 3000 premultiplied rgba_float pixels,
//       random colours, the layer opaque or at alpha 0.5.
//
// Everything runs on the calling thread, pinned (BenchThreads.h).

#include "document/combine/BlendModeTable.h"
#include "document/combine/LayerCombiner.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "BenchCombine.h"
#include "BenchSamples.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int W = 4000, H = 3000;
constexpr size_t Pixels = size_t(W) * H;
constexpr float Opacity = 0.7f;

void setRate(benchmark::State& state, double samplesPerIteration, const char* unit = "samples/s")
{
    state.counters[unit] =
        benchmark::Counter(samplesPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
    BenchSupport::setThreads(state, 1);
}

using BenchSupport::randomSample;

template <typename V>
std::vector<V> randomVector(size_t n, std::mt19937& rng)
{
    std::vector<V> v(n);
    for (auto& s : v)
        s = randomSample<V>(rng);
    return v;
}

BaseDataProcessing::ptr_t member(int c)
{
    auto p = createDataProcessing_soft_light(ChannelType(c), ChannelType(c), ChannelType(c), ChannelType(c),
                                             ChannelType(c));
    p->setParameter(Opacity);
    return p;
}

template <int C>
void BM_Tile(benchmark::State& state, bool rows)
{
    using V = SampleOf<C>;
    const BenchSupport::OneThread scope;
    std::mt19937 rng(3);
    const auto x1 = randomVector<V>(4096, rng), a1 = randomVector<V>(4096, rng), x2 = randomVector<V>(4096, rng),
               a2 = randomVector<V>(4096, rng);
    std::vector<V> out(4096);
    auto p = member(C);
    Testing::overrideSimdLevel(rows ? -1 : 0);
    for (auto _ : state) {
        p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(4096, 1), 0);
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

template <int C>
DataChannel randomChannel(std::mt19937& rng)
{
    const std::vector<SampleOf<C>> v = randomVector<SampleOf<C>>(Pixels, rng);
    DataChannel ch(ISize(W, H), ChannelType(C));
    setData(ch, IRect(0, 0, W, H), v.data(), unsigned(W * sizeof(SampleOf<C>)));
    return ch;
}

template <int C>
void BM_Channel(benchmark::State& state, bool rows)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(4);
    const DataChannel x1 = randomChannel<C>(rng), a1 = randomChannel<C>(rng), x2 = randomChannel<C>(rng),
                      a2 = randomChannel<C>(rng);
    DataChannel out(ISize(W, H), ChannelType(C));
    auto p = member(C);
    Testing::overrideSimdLevel(rows ? -1 : 0);
    auto run = [&] {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, W, H));
        applyProcessing4(*p, target, sProcessingSource{&x1, IPoint(0, 0)}, sProcessingSource{&a1, IPoint(0, 0)},
                         sProcessingSource{&x2, IPoint(0, 0)}, sProcessingSource{&a2, IPoint(0, 0)});
    };
    run(); // the output's tiles are allocated outside the timing
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, double(Pixels));
}

void BM_CombineLoops(benchmark::State& state, uint8_t layerAlphaValue)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(7);
    PixelPlane destination = BenchSupport::randomRgbaPlane<uint8_t>(rng, ChannelType_UInt8, ISize(W, H), 255);
    const PixelPlane layer =
        BenchSupport::randomRgbaPlane<uint8_t>(rng, ChannelType_UInt8, ISize(W, H), layerAlphaValue);
    Testing::overrideSimdLevel(0);
    BenchSupport::timeCombine(state, int(Document::BlendModeId::SoftLight), destination, layer);
    Testing::overrideSimdLevel(-1);
    setRate(state, double(Pixels), "px/s");
}

// Premultiplied rgba_float pixels, random colours at most the alpha.
std::vector<float> randomFloatPixels(std::mt19937& rng, float alpha)
{
    std::vector<float> px(Pixels * 4);
    for (size_t i = 0; i < Pixels; ++i) {
        for (int k = 0; k < 3; ++k)
            px[i * 4 + size_t(k)] = float(rng() % 256u) / 255.0f * alpha;
        px[i * 4 + 3] = alpha;
    }
    return px;
}

void BM_PixmanFloat(benchmark::State& state, float layerAlpha)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(7);
    std::vector<float> destination = randomFloatPixels(rng, 1.0f);
    std::vector<float> layer = randomFloatPixels(rng, layerAlpha);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_rgba_float, W, H,
                                                   reinterpret_cast<uint32_t*>(destination.data()), W * 16);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_rgba_float, W, H, reinterpret_cast<uint32_t*>(layer.data()), W * 16);
    pixman_image_composite32(PIXMAN_OP_SOFT_LIGHT, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H); // warm-up
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SOFT_LIGHT, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    setRate(state, double(Pixels), "px/s");
}

const char* outName(int c)
{
    return c == -1 ? "u8" : c == -2 ? "u16" : "float";
}

template <int C>
void registerOutput()
{
    for (const bool rows : {true, false}) {
        const std::string form = rows ? "Rows" : "Loops";
        benchmark::RegisterBenchmark(("SoftLightRows/Tile/" + std::string(outName(C)) + "/" + form).c_str(),
                                     [rows](benchmark::State& s) { BM_Tile<C>(s, rows); });
        benchmark::RegisterBenchmark(("SoftLightRows/Channel/" + std::string(outName(C)) + "/" + form).c_str(),
                                     [rows](benchmark::State& s) { BM_Channel<C>(s, rows); })
            ->Unit(benchmark::kMillisecond);
    }
}

const int registered = [] {
    registerOutput<-1>();
    registerOutput<-2>();
    registerOutput<-3>();
    benchmark::RegisterBenchmark("Combine/oursloops/SoftLight/opaque",
                                 [](benchmark::State& s) { BM_CombineLoops(s, 255); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Combine/oursloops/SoftLight/half",
                                 [](benchmark::State& s) { BM_CombineLoops(s, 128); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Combine/pixmanfloat/SoftLight/opaque",
                                 [](benchmark::State& s) { BM_PixmanFloat(s, 1.0f); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Combine/pixmanfloat/SoftLight/half",
                                 [](benchmark::State& s) { BM_PixmanFloat(s, 0.5f); })
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
