// The SSE2 rows of the interpolation by mask times opacity against the
// scalar loops of the interpolation processors (level forced to 0), for one
// member per sample type, all four channels of that type: <u8, u8, u8, u8>,
// <u16, u16, u16, u16>, <float, float, float, float>, opacity 0.7.
//
// 1. One 64 x 64 tile (one row of 4096 samples, the block the driver hands
//    over for a full tile; the buffers stay in the cache): "/vector" calls
//    the SSE2 row, "/scalar" the processor's process step at level 0.
// 2. Whole 4000 x 4000 channels through the three-input driver: "/scalar"
//    is the processor at level 0, "/vector" a processor whose process step
//    calls the SSE2 row for every block the vector rule admits.
// All report samples per second (px/s); the speed-up is the ratio of the two.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/SimdLevel.h"

#include "BenchSamples.h"
#include "KernelBench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int Side = 4000;
constexpr size_t Pixels = size_t(Side) * Side;
constexpr float Opacity = 0.7f;

void setRate(benchmark::State& state, size_t samplesPerIteration)
{
    state.counters["px/s"] = benchmark::Counter(double(samplesPerIteration) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

template <typename T>
constexpr int codeOf()
{
    return channelTypeOf<T>();
}

using BenchSupport::randomSample;

// The opacity in the member's unit, as the processor scales it.
template <typename T>
unsigned scaledOpacity()
{
    return unsigned(std::lround(double(Opacity) * double(sampleMax<T>())));
}

// The SSE2 row of <T, T, T, T> on one block.
template <typename T>
void simdRow(const ISize& size, T* o, const T* a, const T* b, const T* m)
{
    constexpr int C = codeOf<T>();
    if constexpr (std::is_same_v<T, float>)
        simdRows_ipol3C<C, C, C, C>(size, o, a, b, m, Opacity);
    else
        simdRows_ipol3C<C, C, C, C>(size, scaledOpacity<T>(), o, a, b, m);
}

// A tile's samples, 16-byte aligned like tile memory, or one sample past that
// alignment (offset 1). The rows write an aligned output with streaming
// stores, which bypass the cache; off alignment they use ordinary stores.
template <typename T>
struct TileBuffer {
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    explicit TileBuffer(int offset = 0) : offset(offset) {}
    std::unique_ptr<T, Free> data{static_cast<T*>(std::aligned_alloc(64, 4096 * sizeof(T) + 64))};
    int offset;
    T* get() const { return data.get() + offset; }
};

BaseDataProcessing::ptr_t makeProcessor(int code)
{
    const auto t = ChannelType(code);
    auto p = createDataProcessing_ipol3(t, t, t, t);
    p->setParameter(Opacity);
    return p;
}

template <typename T>
void BM_Ipol3CTile(benchmark::State& state)
{
    const bool vector = state.range(0) != 0;
    TileBuffer<T> a, b, m, o(1); // o off alignment: the tile stays in the cache
    std::mt19937 rng(3);
    for (int i = 0; i < 4096; ++i) {
        a.get()[i] = randomSample<T>(rng);
        b.get()[i] = randomSample<T>(rng);
        m.get()[i] = randomSample<T>(rng);
        o.get()[i] = T();
    }
    auto p = makeProcessor(codeOf<T>());
    Testing::overrideSimdLevel(0);
    const ISize block(4096, 1);
    for (auto _ : state) {
        if (vector)
            simdRow<T>(block, o.get(), a.get(), b.get(), m.get());
        else
            p->process3(o.get(), a.get(), b.get(), m.get(), block, 0);
        benchmark::DoNotOptimize(o.get());
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

template <typename T>
struct Inputs {
    DataChannel in1{ISize(Side, Side), ChannelType(codeOf<T>())};
    DataChannel in2{ISize(Side, Side), ChannelType(codeOf<T>())};
    DataChannel mask{ISize(Side, Side), ChannelType(codeOf<T>())};
    Inputs()
    {
        std::mt19937 rng(2);
        std::vector<T> a(Pixels), b(Pixels), m(Pixels);
        for (size_t i = 0; i < Pixels; ++i) {
            a[i] = randomSample<T>(rng);
            b[i] = randomSample<T>(rng);
            m[i] = randomSample<T>(rng);
        }
        setData(in1, IRect(0, 0, Side, Side), a.data(), unsigned(Side * sizeof(T)));
        setData(in2, IRect(0, 0, Side, Side), b.data(), unsigned(Side * sizeof(T)));
        setData(mask, IRect(0, 0, Side, Side), m.data(), unsigned(Side * sizeof(T)));
    }
};

template <typename T>
const Inputs<T>& inputs()
{
    static const Inputs<T> in;
    return in;
}

template <typename T>
void BM_Ipol3CChannel(benchmark::State& state)
{
    const bool vector = state.range(0) != 0;
    const Inputs<T>& in = inputs<T>();
    DataChannel out(ISize(Side, Side), ChannelType(codeOf<T>()));
    BaseDataProcessing::ptr_t p = makeProcessor(codeOf<T>());
    Testing::overrideSimdLevel(vector ? -1 : 0);
    KernelBench::timeChannel3(state, *p, out, in.in1, in.in2, in.mask);
    Testing::overrideSimdLevel(-1);
    setRate(state, Pixels);
}

void levels(benchmark::internal::Benchmark* b)
{
    b->ArgName("vector")->Arg(1)->Arg(0);
}

BENCHMARK_TEMPLATE(BM_Ipol3CTile, uint8_t)->Apply(levels);
BENCHMARK_TEMPLATE(BM_Ipol3CTile, uint16_t)->Apply(levels);
BENCHMARK_TEMPLATE(BM_Ipol3CTile, float)->Apply(levels);
BENCHMARK_TEMPLATE(BM_Ipol3CChannel, uint8_t)->Apply(levels)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Ipol3CChannel, uint16_t)->Apply(levels)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Ipol3CChannel, float)->Apply(levels)->Unit(benchmark::kMillisecond);

} // namespace
