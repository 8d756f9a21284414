// The SSE2 rows of Lighten, Screen, Overlay, Hard Light and Multiply against their scalar loops (SIMD level
// forced to 0), per output type, and the rows' ordinary stores against
// streaming ones.
//
//   SeparableRows/Tile/<mode>/<out>/<Rows|Loops>
//       process4 on one 64 x 64 tile handed over as one row of 4096 samples
//       (cache resident); every plane of the output's type, random colours
//       and alphas, opacity 0.7.
//   SeparableRows/Channel/<mode>/<out>/<Rows|Loops>
//       a whole 4000 x 3000 channel through applyProcessing4, the same
//       inputs.
//   SeparableRows/Stores/<mode>/u8/<Ordinary|Streaming>
//       the 8-bit rows over 4000 x 3000 samples as 64 x 64 tiles in one
//       aligned buffer, each tile's composite summed right after it is
//       written (the next channel or layer reads it back): ordinary stores
//       (what the entries do) against streaming stores (aligned loads and
//       non-temporal stores, the other form of runRows).
//
// Every benchmark runs on the calling thread (the drivers start no thread)
// and reports samples per second (samples/s).

#include "datastorage/base/SimdLevel.h"
#include "datastorage/channel/ChannelOps.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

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

void setRate(benchmark::State& state, double samplesPerIteration)
{
    state.counters["samples/s"] =
        benchmark::Counter(samplesPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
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
struct Aligned {
    struct Free {
        void operator()(V* p) const { std::free(p); }
    };
    std::unique_ptr<V, Free> data;
    explicit Aligned(size_t n) : data(static_cast<V*>(std::aligned_alloc(64, (n * sizeof(V) + 63) / 64 * 64))) {}
    V* get() const { return data.get(); }
};

template <typename V>
Aligned<V> randomBuffer(size_t n, std::mt19937& rng)
{
    Aligned<V> b(n);
    for (size_t i = 0; i < n; ++i)
        b.get()[i] = randomSample<V>(rng);
    return b;
}

// The layer alpha of a run: 0 random, 1 opaque (every sample divided by the
// union alpha), 2 mostly transparent (15 of 16 samples 0).
template <typename V>
void shapeLayerAlpha(V* a2, size_t n, int layerAlpha)
{
    if (layerAlpha == 0)
        return;
    for (size_t i = 0; i < n; ++i)
        if (layerAlpha == 1 || i % 16 != 0)
            a2[i] = layerAlpha == 1 ? sampleMax<V>() : V(0);
}

CombinerFactory factoryOf(int mode)
{
    switch (mode) {
    case 0: return &createDataProcessing_lighten;
    case 1: return &createDataProcessing_screen;
    case 2: return &createDataProcessing_overlay;
    case 3: return &createDataProcessing_hard_light;
    default: return &createDataProcessing_multiply;
    }
}

template <int C>
void BM_Tile(benchmark::State& state, int mode, bool rows, int layerAlpha = 0)
{
    using V = SampleOf<C>;
    std::mt19937 rng(3);
    const auto x1 = randomBuffer<V>(4096, rng), a1 = randomBuffer<V>(4096, rng), x2 = randomBuffer<V>(4096, rng),
               a2 = randomBuffer<V>(4096, rng);
    shapeLayerAlpha(a2.get(), 4096, layerAlpha);
    Aligned<V> out(4096);
    auto p = factoryOf(mode)(ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C));
    p->setParameter(Opacity);
    Testing::overrideSimdLevel(rows ? -1 : 0);
    for (auto _ : state) {
        p->process4(out.get(), x1.get(), a1.get(), x2.get(), a2.get(), ISize(4096, 1), 0);
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

template <int C>
DataChannel randomChannel(std::mt19937& rng, int layerAlpha = 0)
{
    std::vector<SampleOf<C>> v(Pixels);
    for (auto& s : v)
        s = randomSample<SampleOf<C>>(rng);
    shapeLayerAlpha(v.data(), v.size(), layerAlpha);
    DataChannel ch(ISize(W, H), ChannelType(C));
    setData(ch, IRect(0, 0, W, H), v.data(), unsigned(W * sizeof(SampleOf<C>)));
    return ch;
}

template <int C>
void BM_Channel(benchmark::State& state, int mode, bool rows, int layerAlpha = 0)
{
    std::mt19937 rng(4);
    const DataChannel x1 = randomChannel<C>(rng), a1 = randomChannel<C>(rng), x2 = randomChannel<C>(rng),
                      a2 = randomChannel<C>(rng, layerAlpha);
    DataChannel out(ISize(W, H), ChannelType(C));
    auto p = factoryOf(mode)(ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C));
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

template <class Lane, SimdBlocks::RowStores Stores>
void BM_Stores(benchmark::State& state)
{
    constexpr size_t Tile = 4096;
    const size_t tiles = (Pixels + Tile - 1) / Tile;
    const size_t n = tiles * Tile;
    std::mt19937 rng(5);
    const auto x1 = randomBuffer<uint8_t>(n, rng), a1 = randomBuffer<uint8_t>(n, rng),
               x2 = randomBuffer<uint8_t>(n, rng), a2 = randomBuffer<uint8_t>(n, rng);
    Aligned<uint8_t> out(n);
    uint64_t sum = 0;
    for (auto _ : state) {
        for (size_t t = 0; t < tiles; ++t) {
            const size_t o = t * Tile;
            SeparableRows::separableRowsBody<Lane, Stores, -1, -1, -1, -1>(
                ISize(int(Tile), 1), SimdBlocks::Step, false, out.get() + o, x1.get() + o, a1.get() + o,
                x2.get() + o, a2.get() + o, Opacity);
            for (size_t i = 0; i < Tile; i += 64)
                sum += out.get()[o + i];
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    setRate(state, double(n));
}

const char* outName(int c)
{
    return c == -1 ? "u8" : c == -2 ? "u16" : "float";
}

template <int C>
void registerOutput(int mode, const std::string& modeName)
{
    for (const bool rows : {true, false}) {
        const std::string form = rows ? "Rows" : "Loops";
        benchmark::RegisterBenchmark(("SeparableRows/Tile/" + modeName + "/" + outName(C) + "/" + form).c_str(),
                                     [mode, rows](benchmark::State& s) { BM_Tile<C>(s, mode, rows); });
        benchmark::RegisterBenchmark(("SeparableRows/Channel/" + modeName + "/" + outName(C) + "/" + form).c_str(),
                                     [mode, rows](benchmark::State& s) { BM_Channel<C>(s, mode, rows); })
            ->Unit(benchmark::kMillisecond);
    }
}

// Overlay and Hard Light with an opaque and with a mostly transparent layer.
template <int C>
void registerLayerAlphas(int mode, const std::string& modeName)
{
    for (const auto& [layerAlpha, alphaName] : {std::pair{1, "opaque"}, std::pair{2, "sparse"}})
        for (const bool rows : {true, false}) {
            const std::string tail = std::string("/") + outName(C) + "/" + alphaName + "/" + (rows ? "Rows" : "Loops");
            const int la = layerAlpha;
            benchmark::RegisterBenchmark(("SeparableRows/TileAlpha/" + modeName + tail).c_str(),
                                         [mode, rows, la](benchmark::State& s) { BM_Tile<C>(s, mode, rows, la); });
            benchmark::RegisterBenchmark(("SeparableRows/ChannelAlpha/" + modeName + tail).c_str(),
                                         [mode, rows, la](benchmark::State& s) { BM_Channel<C>(s, mode, rows, la); })
                ->Unit(benchmark::kMillisecond);
        }
}

const int registered = [] {
    for (const auto& [mode, name] : {std::pair{0, "Lighten"}, std::pair{1, "Screen"}, std::pair{2, "Overlay"},
                                     std::pair{3, "HardLight"}, std::pair{4, "Multiply"}}) {
        registerOutput<-1>(mode, name);
        registerOutput<-2>(mode, name);
        registerOutput<-3>(mode, name);
    }
    for (const auto& [mode, name] : {std::pair{2, "Overlay"}, std::pair{3, "HardLight"}}) {
        registerLayerAlphas<-1>(mode, name);
        registerLayerAlphas<-2>(mode, name);
        registerLayerAlphas<-3>(mode, name);
    }
    using SimdBlocks::RowStores;
    benchmark::RegisterBenchmark("SeparableRows/Stores/Lighten/u8/Ordinary",
                                 &BM_Stores<SeparableRows::LightenLane, RowStores::Ordinary>)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SeparableRows/Stores/Lighten/u8/Streaming",
                                 &BM_Stores<SeparableRows::LightenLane, RowStores::StreamWhenAligned>)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SeparableRows/Stores/Screen/u8/Ordinary",
                                 &BM_Stores<SeparableRows::ScreenLane, RowStores::Ordinary>)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SeparableRows/Stores/Screen/u8/Streaming",
                                 &BM_Stores<SeparableRows::ScreenLane, RowStores::StreamWhenAligned>)
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
