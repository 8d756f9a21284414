// Multiply and alpha blend of two 4000 x 4000 8-bit channels through the
// two-input tile driver, against a plain loop of the same per-sample formula
// over flat arrays. Both report pixels per second (px/s); their ratio is the
// cost of the tiling, the classification and the write cursors around the
// kernels' own loops.

#include "datastorage/ChannelOps.h"
#include "datastorage/DataChannel.h"
#include "datastorage/DataProcessing_alpha_blend.h"
#include "datastorage/DataProcessing_mul.h"
#include "datastorage/ProcessingDriver.h"
#include "datastorage/ProcessingSamples.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int Side = 4000;
constexpr size_t Pixels = size_t(Side) * Side;
constexpr float BlendOpacity = 0.7f;

// Random samples: every tile holds data, so every block reaches the kernel.
struct Inputs {
    std::vector<uint8_t> a, b;
    DataChannel in1{ISize(Side, Side), ChannelType_UInt8};
    DataChannel in2{ISize(Side, Side), ChannelType_UInt8};

    Inputs() : a(Pixels), b(Pixels)
    {
        std::mt19937 rng(1);
        for (size_t i = 0; i < Pixels; ++i) {
            a[i] = uint8_t(rng());
            b[i] = uint8_t(rng());
        }
        setData(in1, IRect(0, 0, Side, Side), a.data(), Side);
        setData(in2, IRect(0, 0, Side, Side), b.data(), Side);
    }
};

const Inputs& inputs()
{
    static const Inputs in;
    return in;
}

void setRate(benchmark::State& state)
{
    state.counters["px/s"] = benchmark::Counter(double(Pixels) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void runDriver(benchmark::State& state, const BaseDataProcessing::ptr_t& p)
{
    const Inputs& in = inputs();
    DataChannel out(ISize(Side, Side), ChannelType_UInt8);
    for (auto _ : state) {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, Side, Side));
        applyProcessing2(*p, target, sProcessingSource{&in.in1, IPoint(0, 0)},
                         sProcessingSource{&in.in2, IPoint(0, 0)});
        benchmark::ClobberMemory();
    }
    setRate(state);
}

template <class F>
void runFlat(benchmark::State& state, F f)
{
    const Inputs& in = inputs();
    std::vector<uint8_t> out(Pixels);
    for (auto _ : state) {
        const uint8_t* a = in.a.data();
        const uint8_t* b = in.b.data();
        uint8_t* o = out.data();
        for (size_t i = 0; i < Pixels; ++i)
            o[i] = f(a[i], b[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setRate(state);
}

void BM_MultiplyDriver(benchmark::State& state)
{
    runDriver(state, createDataProcessing_mul(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8));
}

void BM_MultiplyFlat(benchmark::State& state)
{
    runFlat(state, [](uint8_t a, uint8_t b) { return mulU8(a, b); });
}

void BM_AlphaBlendDriver(benchmark::State& state)
{
    auto p = createDataProcessing_alpha_blend(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    p->setParameter(BlendOpacity);
    runDriver(state, p);
}

// The general union with opacity, as the kernel computes it.
void BM_AlphaBlendFlat(benchmark::State& state)
{
    runFlat(state, [](uint8_t a, uint8_t b) {
        const float A = u8ToFloat(a);
        const float s = u8ToFloat(b) * BlendOpacity;
        return floatToU8Scalar((A + s) - s * A);
    });
}

BENCHMARK(BM_MultiplyDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiplyFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlendDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlendFlat)->Unit(benchmark::kMillisecond);

} // namespace
