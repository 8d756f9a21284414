// The interpolation by one factor for the whole block (a uniform mask tile):
//
// 1. SSE2 rows against the processor's scalar loop, per sample type (u8, u16,
//    float for the output and both inputs; the factor in the unit of those
//    types): one 64 x 64 tile (one row of 4096 samples, the block the driver
//    hands over for a full tile; the buffers stay in the cache). "/vector:1"
//    calls the SSE2 rows, "/vector:0" runs process3 on the uniform-mask path
//    with the level forced to 0.
// 2. The same over 4000 x 4000 channels: the driver with a uniform mask
//    channel, "/vector:0" with the level forced to 0 and "/vector:1" on the
//    detected level (the processor's vector branch); and, for the SSE2 rows
//    themselves, BM_Ipol3BRowsFlat over the same number of samples in flat
//    4096-sample rows.
// 3. Against pixman: three 8-bit colour planes interpolated by one 8-bit
//    factor (three runs of the 8-bit rows) against one OVER of an opaque
//    x8r8g8b8 image through a solid mask. Both count three samples per pixel.
//
// All report samples per second (px/s).

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "BenchSamples.h"
#include "BenchThreads.h"
#include "KernelBench.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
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
constexpr float Factor = 0.6f; // the uniform mask value, at full opacity

void setRate(benchmark::State& state, double samplesPerIteration)
{
    state.counters["px/s"] =
        benchmark::Counter(samplesPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

template <typename T>
constexpr int codeOf()
{
    return std::is_same_v<T, uint8_t> ? ChannelType_UInt8 : std::is_same_v<T, uint16_t> ? ChannelType_UInt16 : ChannelType_Float;
}

using BenchSupport::randomSample;

template <typename T>
T factorSample()
{
    if constexpr (std::is_same_v<T, float>)
        return Factor;
    else
        return T(Factor * float(sampleMax<T>()) + 0.5f);
}

// 16-byte aligned samples, like tile memory, or `offset` samples past that
// alignment. The rows write an aligned output with streaming stores, which
// bypass the cache; an output off alignment takes their ordinary stores,
// the path for data that should stay in the cache.
template <typename T>
struct Aligned {
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    explicit Aligned(size_t n, size_t offset = 0)
        : data(static_cast<T*>(std::aligned_alloc(64, ((n + offset) * sizeof(T) + 63) / 64 * 64))), offset(offset)
    {
        std::fill(get(), get() + n, T());
    }
    std::unique_ptr<T, Free> data;
    size_t offset;
    T* get() const { return data.get() + offset; }
};

// The member whose output and inputs are T, with the factor in T's unit.
template <typename T>
void simdRows(const ISize& size, T* o, const T* a, const T* b)
{
    constexpr int C = codeOf<T>();
    if constexpr (C == ChannelType_Float)
        simdRows_ipol3B<C, C, C, C>(size, o, a, b, Factor);
    else
        simdRows_ipol3B<C, C, C, C>(size, unsigned(factorSample<T>()), o, a, b);
}

// ---------------------------------------------------------------------------
// 1. One tile.

template <typename T>
void BM_Ipol3BTile(benchmark::State& state)
{
    const bool vector = state.range(0) != 0;
    Aligned<T> a(4096), b(4096), m(4096), o(4096, 1); // the tile stays in the cache
    std::mt19937 rng(3);
    for (int i = 0; i < 4096; ++i) {
        a.get()[i] = randomSample<T>(rng);
        b.get()[i] = randomSample<T>(rng);
        m.get()[i] = factorSample<T>();
    }
    constexpr ChannelType t = ChannelType(codeOf<T>());
    auto p = createDataProcessing_ipol3(t, t, t, t);
    const T mask = factorSample<T>();
    const ISize block(4096, 1);
    Testing::overrideSimdLevel(0);
    for (auto _ : state) {
        if (vector) {
            simdRows<T>(block, o.get(), a.get(), b.get());
        } else {
            p->classify3(nullptr, nullptr, &mask); // the uniform-mask path
            p->process3(o.get(), a.get(), b.get(), m.get(), block, 0);
        }
        benchmark::DoNotOptimize(o.get());
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

// ---------------------------------------------------------------------------
// 2. Whole channels.

template <typename T>
struct Channels {
    DataChannel in1{ISize(Side, Side), ChannelType(codeOf<T>())};
    DataChannel in2{ISize(Side, Side), ChannelType(codeOf<T>())};
    DataChannel mask{ISize(Side, Side), ChannelType(codeOf<T>())};
    std::vector<T> a, b;
    Channels() : a(Pixels), b(Pixels)
    {
        std::mt19937 rng(2);
        for (size_t i = 0; i < Pixels; ++i) {
            a[i] = randomSample<T>(rng);
            b[i] = randomSample<T>(rng);
        }
        const std::vector<T> m(Pixels, factorSample<T>());
        setData(in1, IRect(0, 0, Side, Side), a.data(), unsigned(Side * sizeof(T)));
        setData(in2, IRect(0, 0, Side, Side), b.data(), unsigned(Side * sizeof(T)));
        setData(mask, IRect(0, 0, Side, Side), m.data(), unsigned(Side * sizeof(T)));
    }
};

template <typename T>
const Channels<T>& channels()
{
    static const Channels<T> c;
    return c;
}

template <typename T>
void BM_Ipol3BChannel(benchmark::State& state)
{
    const bool vector = state.range(0) != 0;
    const Channels<T>& in = channels<T>();
    constexpr ChannelType t = ChannelType(codeOf<T>());
    DataChannel out(ISize(Side, Side), t);
    auto p = createDataProcessing_ipol3(t, t, t, t);
    Testing::overrideSimdLevel(vector ? -1 : 0);
    KernelBench::timeChannel3(state, *p, out, in.in1, in.in2, in.mask);
    Testing::overrideSimdLevel(-1);
    setRate(state, double(Pixels));
}

// The SSE2 rows over 4000 x 4000 samples in flat rows of 4096.
template <typename T>
void BM_Ipol3BRowsFlat(benchmark::State& state)
{
    const size_t n = Pixels / 4096 * 4096;
    Aligned<T> a(n), b(n), o(n);
    std::mt19937 rng(2);
    for (size_t i = 0; i < n; ++i) {
        a.get()[i] = randomSample<T>(rng);
        b.get()[i] = randomSample<T>(rng);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < n; i += 4096)
            simdRows<T>(ISize(4096, 1), o.get() + i, a.get() + i, b.get() + i);
        benchmark::ClobberMemory();
    }
    setRate(state, double(n));
}

// ---------------------------------------------------------------------------
// 3. Three colour planes by one factor against pixman's OVER through a solid
// mask, on a 64 x 64 tile (cache-resident) and on 2048 x 2048 pixels, both
// on one pinned thread, each run once before its timing.

void BM_Ipol3BThreePlanes(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const size_t n = size_t(state.range(0)) * size_t(state.range(0));
    // The 64 x 64 case stays in the cache (its output off alignment); the
    // large one streams its output, which pixman's destination cannot.
    const bool inCache = n <= 4096;
    Aligned<uint8_t> a(3 * n), b(3 * n), o(3 * n, inCache ? 1 : 0);
    std::mt19937 rng(5);
    for (size_t i = 0; i < 3 * n; ++i) {
        a.get()[i] = uint8_t(rng());
        b.get()[i] = uint8_t(rng());
    }
    const unsigned k = factorSample<uint8_t>();
    const auto run = [&] {
        for (size_t c = 0; c < 3; ++c)
            for (size_t i = 0; i < n; i += 4096)
                simdRows_ipol3B<-1, -1, -1, -1>(ISize(4096, 1), k, o.get() + c * n + i, a.get() + c * n + i,
                                                b.get() + c * n + i);
    };
    run(); // warm-up
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    setRate(state, double(3 * n));
    BenchSupport::setThreads(state, 1);
}

void BM_PixmanOverSolidMask(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const int side = int(state.range(0));
    const size_t n = size_t(side) * size_t(side);
    std::vector<uint32_t> src(n), dst(n);
    std::mt19937 rng(5);
    for (size_t i = 0; i < n; ++i) {
        src[i] = rng() | 0xff000000u;
        dst[i] = rng();
    }
    const pixman_color_t c = {0, 0, 0, uint16_t(factorSample<uint8_t>() * 257)};
    pixman_image_t* mi = pixman_image_create_solid_fill(&c);
    pixman_image_t* si = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, src.data(), side * 4);
    pixman_image_t* di = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, dst.data(), side * 4);
    pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, side, side); // warm-up
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(si);
    pixman_image_unref(mi);
    pixman_image_unref(di);
    setRate(state, double(3 * n));
    BenchSupport::setThreads(state, 1);
}

void levels(benchmark::internal::Benchmark* b)
{
    b->ArgName("vector")->Arg(1)->Arg(0);
}

#define ILVEX_BENCH_IPOL3B(T)                                                                                  \
    BENCHMARK_TEMPLATE(BM_Ipol3BTile, T)->Apply(levels);                                                       \
    BENCHMARK_TEMPLATE(BM_Ipol3BChannel, T)->Apply(levels)->Unit(benchmark::kMillisecond);                     \
    BENCHMARK_TEMPLATE(BM_Ipol3BRowsFlat, T)->Unit(benchmark::kMillisecond);

ILVEX_BENCH_IPOL3B(uint8_t)
ILVEX_BENCH_IPOL3B(uint16_t)
ILVEX_BENCH_IPOL3B(float)

BENCHMARK(BM_Ipol3BThreePlanes)->ArgName("side")->Arg(64)->Arg(2048);
BENCHMARK(BM_PixmanOverSolidMask)->ArgName("side")->Arg(64)->Arg(2048);

} // namespace
