#pragma once

// The harness the blend-row benchmarks share: random samples and channels,
// one 64 x 64 tile (handed over as one row of 4096 samples) and a whole
// 4000 x 3000 channel through a family's processor at SIMD level -1 (rows)
// or 0 (scalar loops), and pixman's float pipeline for an operator as the
// peer of a whole-layer combine. Everything runs on the calling thread.

#include "datastorage/base/SimdLevel.h"
#include "datastorage/channel/ChannelOps.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/processing/ProcessingSamples.h"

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

template <typename V>
V randomSample(std::mt19937& rng)
{
    if constexpr (std::is_same_v<V, float>)
        return float(rng() % 65536u) / 65535.0f;
    else
        return V(rng());
}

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

template <int C>
void BM_Tile(benchmark::State& state, CombinerFactory factory, bool rows)
{
    using V = SampleOf<C>;
    std::mt19937 rng(3);
    const auto x1 = randomVector<V>(4096, rng), a1 = randomVector<V>(4096, rng), x2 = randomVector<V>(4096, rng),
               a2 = randomVector<V>(4096, rng);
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
DataChannel randomChannel(std::mt19937& rng)
{
    const std::vector<SampleOf<C>> v = randomVector<SampleOf<C>>(Pixels, rng);
    DataChannel ch(ISize(W, H), ChannelType(C));
    setData(ch, IRect(0, 0, W, H), v.data(), unsigned(W * sizeof(SampleOf<C>)));
    return ch;
}

template <int C>
void BM_Channel(benchmark::State& state, CombinerFactory factory, bool rows)
{
    std::mt19937 rng(4);
    const DataChannel x1 = randomChannel<C>(rng), a1 = randomChannel<C>(rng), x2 = randomChannel<C>(rng),
                      a2 = randomChannel<C>(rng);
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
