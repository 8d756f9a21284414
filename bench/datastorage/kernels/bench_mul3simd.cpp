// Three-input multiply: the SSE2 rows against the processors' scalar loops
// (SIMD level forced to 0), per output type with the inputs of that type and
// one mixed member per output type, and the 8-bit rows against pixman.
//
//   Mul3/Tile/<member>/<form>     one 64 x 64 tile handed over as one row of
//                                 4096 samples; the buffers stay in the cache.
//                                 Forms: Scalar (process3 at level 0), Sse2
//                                 (the SSE2 row, every pointer aligned: it
//                                 writes with streaming stores, so the output
//                                 goes to memory), Sse2Unaligned (the same,
//                                 output off alignment: ordinary stores, the
//                                 tile stays in the cache), Portable (the plain
//                                 C++ row the vector branch ran before).
//   Mul3/Channel/<member>/<form>  4000 x 4000 channels through
//                                 applyProcessing3, at level 0 (Scalar) or at
//                                 the detected level (Vector).
//   Mul3/A8/Ours                  alpha x mask x mask of 4000 x 4000 8-bit
//                                 planes as one row, into the first plane.
//   Mul3/A8/Pixman                pixman's IN of an a8 source through an a8
//                                 mask onto an a8 destination, same planes.
//
// All report samples per second (samples/s). Each channel benchmark runs once
// before timing so the output's tiles are allocated outside the timing.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/mul3/DataProcessing_mul3.h"
#include "datastorage/kernels/mul3/DataProcessing_mul3_rows.h"
#include "datastorage/kernels/mul3/Mul3SimdRows.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/SimdLevel.h"

#include "BenchSamples.h"
#include "BenchThreads.h"
#include "KernelBench.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int Side = 4000;
constexpr size_t Pixels = size_t(Side) * Side;

void setRate(benchmark::State& state, double samplesPerIteration)
{
    state.counters["samples/s"] =
        benchmark::Counter(samplesPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

using BenchSupport::Aligned;
using BenchSupport::randomSample;

template <typename T>
Aligned<T> randomBuffer(size_t n, unsigned seed)
{
    Aligned<T> b(n);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < n; ++i)
        b.get()[i] = randomSample<T>(rng);
    return b;
}

enum Form { Scalar, Sse2, Sse2Unaligned, Portable };

template <int O, int A, int B, int C, Form F>
void BM_Tile(benchmark::State& state)
{
    auto a = randomBuffer<SampleOf<A>>(4096, 1);
    auto b = randomBuffer<SampleOf<B>>(4096, 2);
    auto c = randomBuffer<SampleOf<C>>(4096, 3);
    Aligned<SampleOf<O>> o(4096 + 1);
    const ISize block(4096, 1);
    auto p = createDataProcessing_mul3(ChannelType(O), ChannelType(A), ChannelType(B), ChannelType(C));
    Testing::overrideSimdLevel(0);
    for (auto _ : state) {
        if constexpr (F == Scalar)
            p->process3(o.get(), a.get(), b.get(), c.get(), block, 0);
        else if constexpr (F == Portable)
            portableRows_mul3<O, A, B, C>(block, o.get(), a.get(), b.get(), c.get());
        else
            simdRows_mul3<O, A, B, C>(block, o.get() + (F == Sse2 ? 0 : 1), a.get(), b.get(), c.get());
        benchmark::DoNotOptimize(o.get());
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

template <typename T>
DataChannel randomChannel(unsigned seed)
{
    DataChannel ch(ISize(Side, Side), channelTypeOf<T>());
    std::vector<T> v(Pixels);
    std::mt19937 rng(seed);
    for (T& s : v)
        s = randomSample<T>(rng);
    setData(ch, IRect(0, 0, Side, Side), v.data(), unsigned(Side * sizeof(T)));
    return ch;
}

template <int Code>
const DataChannel& channelOf(unsigned which)
{
    static const DataChannel chans[3] = {randomChannel<SampleOf<Code>>(11), randomChannel<SampleOf<Code>>(12),
                                         randomChannel<SampleOf<Code>>(13)};
    return chans[which];
}

template <int O, int A, int B, int C, bool Vector>
void BM_Channel(benchmark::State& state)
{
    const DataChannel& in1 = channelOf<A>(0);
    const DataChannel& in2 = channelOf<B>(1);
    const DataChannel& in3 = channelOf<C>(2);
    DataChannel out(ISize(Side, Side), ChannelType(O));
    auto p = createDataProcessing_mul3(ChannelType(O), ChannelType(A), ChannelType(B), ChannelType(C));
    Testing::overrideSimdLevel(Vector ? -1 : 0);
    KernelBench::timeChannel3(state, *p, out, in1, in2, in3);
    Testing::overrideSimdLevel(-1);
    setRate(state, double(Pixels));
}

// Three 8-bit planes: destination (alpha), source and mask.
struct A8 {
    Aligned<uint8_t> dst = randomBuffer<uint8_t>(Pixels, 21);
    Aligned<uint8_t> src = randomBuffer<uint8_t>(Pixels, 22);
    Aligned<uint8_t> mask = randomBuffer<uint8_t>(Pixels, 23);
};

A8& a8()
{
    static A8 r;
    return r;
}

void BM_A8Ours(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    A8& r = a8();
    const ISize row(int(Pixels), 1);
    simdRows_mul3<-1, -1, -1, -1>(row, r.dst.get(), r.dst.get(), r.src.get(), r.mask.get()); // warm-up
    for (auto _ : state) {
        // In place, as pixman writes its destination.
        simdRows_mul3<-1, -1, -1, -1>(row, r.dst.get(), r.dst.get(), r.src.get(), r.mask.get());
        benchmark::ClobberMemory();
    }
    setRate(state, double(Pixels));
    BenchSupport::setThreads(state, 1);
}

void BM_A8Pixman(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    A8& r = a8();
    auto image = [](Aligned<uint8_t>& b) {
        return pixman_image_create_bits(PIXMAN_a8, Side, Side, reinterpret_cast<uint32_t*>(b.get()), Side);
    };
    pixman_image_t* si = image(r.src);
    pixman_image_t* mi = image(r.mask);
    pixman_image_t* di = image(r.dst);
    pixman_image_composite32(PIXMAN_OP_IN, si, mi, di, 0, 0, 0, 0, 0, 0, Side, Side); // warm-up
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_IN, si, mi, di, 0, 0, 0, 0, 0, 0, Side, Side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(si);
    pixman_image_unref(mi);
    pixman_image_unref(di);
    setRate(state, double(Pixels));
    BenchSupport::setThreads(state, 1);
}

#define ILVEX_MUL3_BENCH(O, A, B, C, Label)                                                                    \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, C, Scalar)->Name("Mul3/Tile/" Label "/Scalar");                     \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, C, Sse2)->Name("Mul3/Tile/" Label "/Sse2");                         \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, C, Sse2Unaligned)->Name("Mul3/Tile/" Label "/Sse2Unaligned");       \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, C, Portable)->Name("Mul3/Tile/" Label "/Portable");                 \
    BENCHMARK_TEMPLATE(BM_Channel, O, A, B, C, false)                                                          \
        ->Name("Mul3/Channel/" Label "/Scalar")                                                                \
        ->Unit(benchmark::kMillisecond);                                                                       \
    BENCHMARK_TEMPLATE(BM_Channel, O, A, B, C, true)                                                           \
        ->Name("Mul3/Channel/" Label "/Vector")                                                                \
        ->Unit(benchmark::kMillisecond);

ILVEX_MUL3_BENCH(-1, -1, -1, -1, "u8.u8u8u8")
ILVEX_MUL3_BENCH(-2, -2, -2, -2, "u16.u16u16u16")
ILVEX_MUL3_BENCH(-3, -3, -3, -3, "float.float3")
ILVEX_MUL3_BENCH(-1, -1, -1, -3, "u8.u8u8float")
ILVEX_MUL3_BENCH(-2, -1, -2, -1, "u16.u8u16u8")
ILVEX_MUL3_BENCH(-3, -1, -1, -1, "float.u8u8u8")

BENCHMARK(BM_A8Ours)->Name("Mul3/A8/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8Pixman)->Name("Mul3/A8/Pixman")->Unit(benchmark::kMillisecond);

} // namespace
