// Compositing through LayerCombiner::Combine at 16 bits and in float, and
// over a half-transparent backdrop: the cases of bench_combine.cpp's 8-bit
// pairs that have no pixman peer of their own.
//
// A 4000 x 3000 RGBA layer with random colours and a uniform alpha of one
// half over a backdrop of the same size with random colours and a uniform
// alpha (opaque, or one half for the "backdropHalf" rows), in place, on one
// pinned thread, once before the timing. The layer alpha is a uniform tile,
// as a layer whose alpha was filled is, so these rows time the blocks whose
// alpha tiles hold one value.

#include "BenchCombine.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int W = 4000;
constexpr int H = 3000;
constexpr size_t Pixels = size_t(W) * H;

// half: the layer alpha's value of one half in T (128, 32768 or 0.5).
template <typename T>
void combine(benchmark::State& state, ChannelType type, int mode, T full, T half, bool backdropHalf)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(7);
    PixelPlane destination = BenchSupport::randomRgbaPlane<T>(rng, type, ISize(W, H), backdropHalf ? half : full);
    const PixelPlane layer = BenchSupport::randomRgbaPlane<T>(rng, type, ISize(W, H), half);
    BenchSupport::timeCombine(state, mode, destination, layer);
    state.counters["px/s"] =
        benchmark::Counter(double(Pixels) * double(state.iterations()), benchmark::Counter::kIsRate);
    BenchSupport::setThreads(state, 1);
}

struct Mode {
    const char* name;
    int id;
};

constexpr Mode Modes[] = {
    {"Normal", 2},      {"Multiply", 11},  {"Screen", 21},     {"Overlay", 30},    {"SoftLight", 31},
    {"Difference", 40}, {"Color", 53},     {"Luminosity", 54}, {"Hue", 51},        {"Lighten", 20},
    {"Darken", 10},     {"HardLight", 32}, {"ColorBurn", 12},  {"ColorDodge", 22}, {"LinearDodge", 23},
    {"Exclusion", 41},
};

void add(const std::string& name, const std::function<void(benchmark::State&)>& f)
{
    benchmark::RegisterBenchmark(name.c_str(), f)->Unit(benchmark::kMillisecond);
}

const int registered = [] {
    for (const Mode& m : Modes) {
        const int id = m.id;
        add(std::string("CombineDepth/ours/") + m.name + "/half/u16", [id](benchmark::State& s) {
            combine<uint16_t>(s, ChannelType_UInt16, id, 65535, 32768, false);
        });
        add(std::string("CombineDepth/ours/") + m.name + "/half/float",
            [id](benchmark::State& s) { combine<float>(s, ChannelType_Float, id, 1.0f, 0.5f, false); });
    }
    add("CombineDepth/ours/Normal/half/u8/backdropHalf",
        [](benchmark::State& s) { combine<uint8_t>(s, ChannelType_UInt8, 2, 255, 128, true); });
    add("CombineDepth/ours/Normal/half/u16/backdropHalf",
        [](benchmark::State& s) { combine<uint16_t>(s, ChannelType_UInt16, 2, 65535, 32768, true); });
    add("CombineDepth/ours/Normal/half/float/backdropHalf",
        [](benchmark::State& s) { combine<float>(s, ChannelType_Float, 2, 1.0f, 0.5f, true); });
    add("CombineDepth/ours/Multiply/half/u16/backdropHalf",
        [](benchmark::State& s) { combine<uint16_t>(s, ChannelType_UInt16, 11, 65535, 32768, true); });
    return 0;
}();

} // namespace
