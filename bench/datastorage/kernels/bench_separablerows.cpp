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
//   Combine/pixmanFloat/<Overlay|HardLight>/<opaque|half>
//       pixman_image_composite32 on 4000 x 3000 PIXMAN_rgba_float images
//       with the colours of the a8r8g8b8 peer in bench_combine.cpp (ours is
//       Combine/ours/<mode>/... there).
//
// Every benchmark runs on the calling thread (the drivers start no thread;
// the pixman side is pinned to one) and reports samples or pixels per
// second.

#include "BlendRowsBench.h"

#include "datastorage/kernels/combiner/SeparableSimdRows_impl.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace BlendRowsBench;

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

template <int C>
void registerOutput(int mode, const std::string& modeName)
{
    for (const bool rows : {true, false}) {
        const std::string form = rows ? "Rows" : "Loops";
        benchmark::RegisterBenchmark(("SeparableRows/Tile/" + modeName + "/" + outName(C) + "/" + form).c_str(),
                                     [mode, rows](benchmark::State& s) { BM_Tile<C>(s, factoryOf(mode), rows); });
        benchmark::RegisterBenchmark(("SeparableRows/Channel/" + modeName + "/" + outName(C) + "/" + form).c_str(),
                                     [mode, rows](benchmark::State& s) { BM_Channel<C>(s, factoryOf(mode), rows); })
            ->Unit(benchmark::kMillisecond);
    }
}

// Overlay and Hard Light with an opaque and with a mostly transparent layer.
template <int C>
void registerLayerAlphas(int mode, const std::string& modeName)
{
    for (const Alphas la : {Alphas::LayerOpaque, Alphas::LayerSparse})
        for (const bool rows : {true, false}) {
            const std::string tail =
                std::string("/") + outName(C) + "/" + alphasName(la) + "/" + (rows ? "Rows" : "Loops");
            benchmark::RegisterBenchmark(("SeparableRows/TileAlpha/" + modeName + tail).c_str(),
                                         [mode, rows, la](benchmark::State& s) { BM_Tile<C>(s, factoryOf(mode), rows, la); });
            benchmark::RegisterBenchmark(("SeparableRows/ChannelAlpha/" + modeName + tail).c_str(),
                                         [mode, rows, la](benchmark::State& s) { BM_Channel<C>(s, factoryOf(mode), rows, la); })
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
    registerPixmanFloat("Overlay", PIXMAN_OP_OVERLAY);
    registerPixmanFloat("HardLight", PIXMAN_OP_HARD_LIGHT);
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
