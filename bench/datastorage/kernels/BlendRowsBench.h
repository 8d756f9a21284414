#pragma once

// The harness the blend-row benchmarks share: random samples and channels,
// one 64 x 64 tile (handed over as one row of 4096 samples) and a whole
// 4000 x 3000 channel through a family's processor at SIMD level -1 (rows)
// or 0 (scalar loops), and pixman's float pipeline for an operator as the
// peer of a whole-layer combine. Everything runs on the calling thread.

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "BenchSamples.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace BlendRowsBench {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

constexpr int W = 4000, H = 3000;
constexpr size_t Pixels = size_t(W) * H;
constexpr float Opacity = 0.7f;

inline void setRate(benchmark::State& state, double perIteration, const char* unit = "samples/s")
{
    state.counters[unit] = benchmark::Counter(perIteration * double(state.iterations()), benchmark::Counter::kIsRate);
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

inline const char* outName(int c)
{
    return c == -1 ? "u8" : c == -2 ? "u16" : "float";
}

// The alpha planes: random samples; every sample 0 (on a channel one layer
// alpha per tile is full, so that no alpha tile is uniform and the driver
// still hands every block to process4); every sample full; or groups of 16
// samples empty, full and random in turn, the same groups in both planes.
// LayerOpaque and LayerSparse shape only the layer alpha (full, or 15 of 16
// samples 0) and leave the backdrop alpha random.
enum class Alphas { Random, Transparent, Opaque, Mixed, LayerOpaque, LayerSparse };

inline const char* alphasName(Alphas a)
{
    switch (a) {
    case Alphas::Random: return "random";
    case Alphas::Transparent: return "transparent";
    case Alphas::Opaque: return "opaque";
    case Alphas::Mixed: return "mixed";
    case Alphas::LayerOpaque: return "opaque";
    case Alphas::LayerSparse: return "sparse";
    }
    return "";
}

// An alpha plane of n samples, rows `width` samples apart; layer: the plane
// is the layer alpha; keepApart: a transparent plane gets its one full sample
// per 64 x 64 tile (the layer alpha of a channel).
template <typename V>
std::vector<V> alphaVector(size_t n, std::mt19937& rng, Alphas kind, size_t width, bool layer, bool keepApart)
{
    if (kind == Alphas::Random || ((kind == Alphas::LayerOpaque || kind == Alphas::LayerSparse) && !layer))
        return randomVector<V>(n, rng);
    if (kind == Alphas::LayerOpaque || kind == Alphas::LayerSparse) {
        std::vector<V> v = randomVector<V>(n, rng);
        for (size_t i = 0; i < n; ++i)
            if (kind == Alphas::LayerOpaque || i % 16 != 0)
                v[i] = kind == Alphas::LayerOpaque ? V(sampleMax<V>()) : V(0);
        return v;
    }
    const V full = V(sampleMax<V>());
    std::vector<V> v(n, kind == Alphas::Opaque ? full : V(0));
    if (kind == Alphas::Transparent && keepApart)
        for (size_t y = 0; y < n / width; y += 64)
            for (size_t x = 0; x < width; x += 64)
                v[y * width + x] = full;
    if (kind == Alphas::Mixed)
        for (size_t i = 0; i < n; ++i) {
            const size_t group = (i % width) / 16 + i / width;
            v[i] = group % 3 == 0 ? V(0) : group % 3 == 1 ? full : randomSample<V>(rng);
        }
    return v;
}

template <int C>
void BM_Tile(benchmark::State& state, CombinerFactory factory, bool rows, Alphas alphas = Alphas::Random)
{
    const BenchSupport::OneThread scope; // the driver would spread the tiles over the pool
    using V = SampleOf<C>;
    std::mt19937 rng(3);
    const auto x1 = randomVector<V>(4096, rng), a1 = alphaVector<V>(4096, rng, alphas, 4096, false, false),
               x2 = randomVector<V>(4096, rng), a2 = alphaVector<V>(4096, rng, alphas, 4096, true, false);
    std::vector<V> out(4096);
    auto p = factory(ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C));
    p->setParameter(Opacity);
    Testing::overrideSimdLevel(rows ? -1 : 0);
    for (auto _ : state) {
        p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(4096, 1), 0);
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

template <int C>
DataChannel channelOf(const std::vector<SampleOf<C>>& v)
{
    DataChannel ch(ISize(W, H), ChannelType(C));
    setData(ch, IRect(0, 0, W, H), v.data(), unsigned(W * sizeof(SampleOf<C>)));
    return ch;
}

template <int C>
DataChannel randomChannel(std::mt19937& rng)
{
    return channelOf<C>(randomVector<SampleOf<C>>(Pixels, rng));
}

template <int C>
DataChannel alphaChannel(std::mt19937& rng, Alphas alphas, bool layer)
{
    return channelOf<C>(alphaVector<SampleOf<C>>(Pixels, rng, alphas, W, layer, layer));
}

template <int C>
void BM_Channel(benchmark::State& state, CombinerFactory factory, bool rows, Alphas alphas = Alphas::Random)
{
    const BenchSupport::OneThread scope; // the driver would spread the tiles over the pool
    std::mt19937 rng(4);
    const DataChannel x1 = randomChannel<C>(rng), a1 = alphaChannel<C>(rng, alphas, false),
                      x2 = randomChannel<C>(rng), a2 = alphaChannel<C>(rng, alphas, true);
    DataChannel out(ISize(W, H), ChannelType(C));
    auto p = factory(ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C));
    p->setParameter(Opacity);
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

// Premultiplied float RGBA with the random colours of the a8r8g8b8 peer
// (same generator, same seed), as fractions.
inline std::vector<float> randomFloatPixels(std::mt19937& rng, uint8_t alpha)
{
    std::vector<float> pixels(Pixels * 4);
    for (size_t i = 0; i < Pixels; ++i) {
        const uint32_t r = uint32_t(rng()) % (alpha + 1u), g = uint32_t(rng()) % (alpha + 1u),
                       b = uint32_t(rng()) % (alpha + 1u);
        pixels[4 * i + 0] = float(r) / 255.0f;
        pixels[4 * i + 1] = float(g) / 255.0f;
        pixels[4 * i + 2] = float(b) / 255.0f;
        pixels[4 * i + 3] = float(alpha) / 255.0f;
    }
    return pixels;
}

inline void BM_PixmanFloat(benchmark::State& state, pixman_op_t op, uint8_t layerAlpha)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(7);
    std::vector<float> destination = randomFloatPixels(rng, 255);
    std::vector<float> layer = randomFloatPixels(rng, layerAlpha);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_rgba_float, W, H, reinterpret_cast<uint32_t*>(destination.data()), W * 16);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_rgba_float, W, H, reinterpret_cast<uint32_t*>(layer.data()), W * 16);
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H); // warm-up
    for (auto _ : state) {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    setRate(state, double(Pixels), "px/s");
}

// The five-input form (the HSL processor): the four planes of BM_Channel,
// all of type C, and a float plane of precomputed blend colours B, through
// applyProcessing5 with the opacity of BM_Channel.
using CombinerFactory5 = BaseDataProcessing::ptr_t (*)(ChannelType out, ChannelType x1, ChannelType a1,
                                                       ChannelType x2, ChannelType a2, ChannelType x3);

template <int C>
void BM_Channel5(benchmark::State& state, CombinerFactory5 factory)
{
    const BenchSupport::OneThread scope; // the driver would spread the tiles over the pool
    std::mt19937 rng(4);
    const DataChannel x1 = randomChannel<C>(rng), a1 = randomChannel<C>(rng), x2 = randomChannel<C>(rng),
                      a2 = randomChannel<C>(rng);
    const DataChannel x3 = randomChannel<ChannelType_Float>(rng);
    DataChannel out(ISize(W, H), ChannelType(C));
    auto p = factory(ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C),
                     ChannelType_Float);
    p->setParameter(Opacity);
    auto run = [&] {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, W, H));
        applyProcessing5(*p, target, sProcessingSource{&x1, IPoint(0, 0)}, sProcessingSource{&a1, IPoint(0, 0)},
                         sProcessingSource{&x2, IPoint(0, 0)}, sProcessingSource{&a2, IPoint(0, 0)},
                         sProcessingSource{&x3, IPoint(0, 0)});
    };
    run(); // the output's tiles are allocated outside the timing
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    setRate(state, double(Pixels));
}

// Registers <group>/Tile/<family>/<out>/<Rows|Loops> and
// <group>/Channel/<family>/<out>/<Rows|Loops> for one output type.
template <int C>
void registerRowsAndLoops(const std::string& group, const std::string& family, CombinerFactory factory)
{
    for (const bool rows : {true, false}) {
        const std::string name = family + "/" + outName(C) + "/" + (rows ? "Rows" : "Loops");
        benchmark::RegisterBenchmark((group + "/Tile/" + name).c_str(),
                                     [factory, rows](benchmark::State& s) { BM_Tile<C>(s, factory, rows); });
        benchmark::RegisterBenchmark((group + "/Channel/" + name).c_str(),
                                     [factory, rows](benchmark::State& s) { BM_Channel<C>(s, factory, rows); })
            ->Unit(benchmark::kMillisecond);
    }
}

// Registers Combine/pixmanFloat/<mode>/<opaque|half>.
inline void registerPixmanFloat(const std::string& mode, pixman_op_t op)
{
    for (const auto& [alphaName, alpha] : {std::pair{"opaque", uint8_t(255)}, std::pair{"half", uint8_t(128)}}) {
        const uint8_t a = alpha;
        benchmark::RegisterBenchmark(("Combine/pixmanFloat/" + mode + "/" + alphaName).c_str(),
                                     [op, a](benchmark::State& s) { BM_PixmanFloat(s, op, a); })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace BlendRowsBench
