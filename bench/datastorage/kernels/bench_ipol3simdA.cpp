// Interpolation by a per-sample mask at full opacity: the SSE2 rows against
// the processors' scalar loops (SIMD level forced to 0), one member per
// sample type (output, in1, in2 and mask of that type), and the 8-bit rows
// against pixman compositing the same three colour channels.
//
//   Ipol3A/Tile/<type>/<form>     one 64 x 64 tile handed over as one row of
//                                 4096 samples; the buffers stay in the cache.
//                                 Forms: Scalar (process3 at level 0), Sse2
//                                 (the SSE2 row, every pointer aligned: it
//                                 writes with streaming stores, so the output
//                                 goes to memory), Sse2Unaligned (the same,
//                                 output off alignment: ordinary stores, the
//                                 tile stays in the cache), Portable (the plain C++ row
//                                 the processors' vector branch runs today).
//   Ipol3A/Channel/<type>/<form>  a whole 4000 x 4000 channel through
//                                 applyProcessing3, at level 0 (Scalar) or at
//                                 the detected level (Vector: the processors'
//                                 vector branch).
//   Ipol3A/Flat/<type>/Sse2       the SSE2 row over the same 16,000,000
//                                 samples as one row, no driver: what the
//                                 channel costs once the vector branch runs
//                                 these rows, less the tiling.
//   Ipol3A/Rgb8/Ours              three 8-bit colour planes of 4000 x 4000
//                                 interpolated by one 8-bit mask (three rows).
//   Ipol3A/Rgb8/Pixman            one OVER of an opaque x8r8g8b8 source
//                                 through that a8 mask onto x8r8g8b8.
//
// All report samples per second (samples/s; three per pixel for the Rgb8
// pair). The Rgb8 pair runs on one pinned thread on both sides, each side
// once before its timing.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/SimdLevel.h"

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

using BenchSupport::randomSample;

template <typename T>
constexpr int codeOf()
{
    return std::is_same_v<T, uint8_t> ? -1 : std::is_same_v<T, uint16_t> ? -2 : -3;
}

using BenchSupport::Aligned;

// Sse2Unaligned: the output one sample off alignment, so the row takes its
// unaligned copy with ordinary stores instead of streaming ones.
enum Form { Scalar, Sse2, Sse2Unaligned, Portable };

template <typename T, Form F>
void BM_Tile(benchmark::State& state)
{
    constexpr int C = codeOf<T>();
    Aligned<T> a(4096), b(4096), m(4096), o(4096 + 1);
    std::mt19937 rng(3);
    for (int i = 0; i < 4096; ++i) {
        a.get()[i] = randomSample<T>(rng);
        b.get()[i] = randomSample<T>(rng);
        m.get()[i] = randomSample<T>(rng);
    }
    const ISize block(4096, 1);
    auto p = createDataProcessing_ipol3(ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C));
    Testing::overrideSimdLevel(0);
    for (auto _ : state) {
        if constexpr (F == Scalar) {
            p->classify3(nullptr, nullptr, nullptr); // full opacity, varying mask
            p->process3(o.get(), a.get(), b.get(), m.get(), block, 0);
        } else if constexpr (F == Sse2 || F == Sse2Unaligned) {
            simdRows_ipol3A<C, C, C, C>(block, o.get() + (F == Sse2 ? 0 : 1), a.get(), b.get(), m.get());
        } else {
            portableRows_ipol3A<C, C, C, C>(block, o.get(), a.get(), b.get(), m.get());
        }
        benchmark::DoNotOptimize(o.get());
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

template <typename T>
struct Planes {
    std::vector<T> a, b, m;
    DataChannel in1{ISize(Side, Side), ChannelType(codeOf<T>())};
    DataChannel in2{ISize(Side, Side), ChannelType(codeOf<T>())};
    DataChannel mask{ISize(Side, Side), ChannelType(codeOf<T>())};
    Planes() : a(Pixels), b(Pixels), m(Pixels)
    {
        std::mt19937 rng(2);
        for (size_t i = 0; i < Pixels; ++i) {
            a[i] = randomSample<T>(rng);
            b[i] = randomSample<T>(rng);
            m[i] = randomSample<T>(rng);
        }
        const unsigned stride = unsigned(Side * sizeof(T));
        setData(in1, IRect(0, 0, Side, Side), a.data(), stride);
        setData(in2, IRect(0, 0, Side, Side), b.data(), stride);
        setData(mask, IRect(0, 0, Side, Side), m.data(), stride);
    }
};

template <typename T>
const Planes<T>& planes()
{
    static const Planes<T> p;
    return p;
}

template <typename T, bool Vector>
void BM_Channel(benchmark::State& state)
{
    constexpr int C = codeOf<T>();
    const Planes<T>& in = planes<T>();
    DataChannel out(ISize(Side, Side), ChannelType(C));
    auto p = createDataProcessing_ipol3(ChannelType(C), ChannelType(C), ChannelType(C), ChannelType(C));
    Testing::overrideSimdLevel(Vector ? -1 : 0);
    KernelBench::timeChannel3(state, *p, out, in.in1, in.in2, in.mask);
    Testing::overrideSimdLevel(-1);
    setRate(state, double(Pixels));
}

template <typename T>
void BM_Flat(benchmark::State& state)
{
    constexpr int C = codeOf<T>();
    const Planes<T>& in = planes<T>();
    Aligned<T> a(Pixels), b(Pixels), m(Pixels), o(Pixels);
    std::copy(in.a.begin(), in.a.end(), a.get());
    std::copy(in.b.begin(), in.b.end(), b.get());
    std::copy(in.m.begin(), in.m.end(), m.get());
    std::fill(o.get(), o.get() + Pixels, T()); // no first-touch page faults in the timing
    const ISize row(int(Pixels), 1);
    for (auto _ : state) {
        simdRows_ipol3A<C, C, C, C>(row, o.get(), a.get(), b.get(), m.get());
        benchmark::DoNotOptimize(o.get());
        benchmark::ClobberMemory();
    }
    setRate(state, double(Pixels));
}

// Three 8-bit colour planes and one mask, and the same pixels interleaved
// as x8r8g8b8 for pixman.
struct Rgb8 {
    Aligned<uint8_t> d[3] = {Aligned<uint8_t>(Pixels), Aligned<uint8_t>(Pixels), Aligned<uint8_t>(Pixels)};
    Aligned<uint8_t> s[3] = {Aligned<uint8_t>(Pixels), Aligned<uint8_t>(Pixels), Aligned<uint8_t>(Pixels)};
    Aligned<uint8_t> mask{Pixels};
    std::vector<uint32_t> src, dst;
    Rgb8() : src(Pixels), dst(Pixels)
    {
        std::mt19937 rng(5);
        for (size_t i = 0; i < Pixels; ++i) {
            const uint32_t x = rng(), y = rng();
            mask.get()[i] = uint8_t(rng());
            dst[i] = x & 0xFFFFFFu;
            src[i] = 0xFF000000u | (y & 0xFFFFFFu);
            for (int c = 0; c < 3; ++c) {
                d[c].get()[i] = uint8_t(x >> (16 - 8 * c));
                s[c].get()[i] = uint8_t(y >> (16 - 8 * c));
            }
        }
    }
};

Rgb8& rgb8()
{
    static Rgb8 r;
    return r;
}

void BM_Rgb8Ours(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    Rgb8& r = rgb8();
    const ISize row(int(Pixels), 1);
    const auto run = [&] {
        for (int c = 0; c < 3; ++c) // in place, as compositing onto the destination
            simdRows_ipol3A<-1, -1, -1, -1>(row, r.d[c].get(), r.d[c].get(), r.s[c].get(), r.mask.get());
    };
    run(); // warm-up
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    setRate(state, 3.0 * double(Pixels));
    BenchSupport::setThreads(state, 1);
}

void BM_Rgb8Pixman(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    Rgb8& r = rgb8();
    pixman_image_t* si = pixman_image_create_bits(PIXMAN_x8r8g8b8, Side, Side, r.src.data(), Side * 4);
    pixman_image_t* mi =
        pixman_image_create_bits(PIXMAN_a8, Side, Side, reinterpret_cast<uint32_t*>(r.mask.get()), Side);
    pixman_image_t* di = pixman_image_create_bits(PIXMAN_x8r8g8b8, Side, Side, r.dst.data(), Side * 4);
    pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, Side, Side); // warm-up
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, Side, Side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(si);
    pixman_image_unref(mi);
    pixman_image_unref(di);
    setRate(state, 3.0 * double(Pixels));
    BenchSupport::setThreads(state, 1);
}

#define ILVEX_IPOL3A_BENCH(T, Label)                                                                           \
    BENCHMARK_TEMPLATE(BM_Tile, T, Scalar)->Name("Ipol3A/Tile/" Label "/Scalar");                             \
    BENCHMARK_TEMPLATE(BM_Tile, T, Sse2)->Name("Ipol3A/Tile/" Label "/Sse2");                                 \
    BENCHMARK_TEMPLATE(BM_Tile, T, Sse2Unaligned)->Name("Ipol3A/Tile/" Label "/Sse2Unaligned");               \
    BENCHMARK_TEMPLATE(BM_Tile, T, Portable)->Name("Ipol3A/Tile/" Label "/Portable");                         \
    BENCHMARK_TEMPLATE(BM_Channel, T, false)->Name("Ipol3A/Channel/" Label "/Scalar")->Unit(benchmark::kMillisecond); \
    BENCHMARK_TEMPLATE(BM_Channel, T, true)->Name("Ipol3A/Channel/" Label "/Vector")->Unit(benchmark::kMillisecond); \
    BENCHMARK_TEMPLATE(BM_Flat, T)->Name("Ipol3A/Flat/" Label "/Sse2")->Unit(benchmark::kMillisecond);

ILVEX_IPOL3A_BENCH(uint8_t, "u8")
ILVEX_IPOL3A_BENCH(uint16_t, "u16")
ILVEX_IPOL3A_BENCH(float, "float")

BENCHMARK(BM_Rgb8Ours)->Name("Ipol3A/Rgb8/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rgb8Pixman)->Name("Ipol3A/Rgb8/Pixman")->Unit(benchmark::kMillisecond);

} // namespace
