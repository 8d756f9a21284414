// The arithmetic kernels of multiply, inverse multiply and alpha blend.
//
// 1. Driver against flat loop: multiply and alpha blend of two 4000 x 4000
//    8-bit channels through the two-input tile driver, against a plain loop
//    of the same per-sample formula over flat arrays (scalar loops on both
//    sides). Their ratio is the cost of the tiling, the classification and
//    the write cursors around the kernels' own loops.
// 2. Vector rows against scalar loop, per sample type (u8, u16, float for
//    the output and both inputs), for every row set: the process step on one
//    64 x 64 tile (one row of 4096 samples, the block the driver hands over
//    for a full tile; the tile's buffers stay in the cache), and the driver
//    over whole 4000 x 4000 channels. "/vector" runs on the detected SIMD
//    level, "/scalar" with the level forced to 0. All report samples per
//    second (px/s); the speed-up is the ratio of the two rates. The tile's
//    output lies one sample off alignment, which selects the rows' ordinary
//    stores: with every pointer aligned they write with streaming stores,
//    which send the output to memory and time the memory, not the cache.
// 3. Against pixman, 8-bit planes of 4000 x 4000 as one row, in place as
//    pixman writes its destination, both on one pinned thread: multiply
//    (out = a b) against pixman's IN of an a8 source onto an a8 destination,
//    and alpha blend at opacity 0.7 (out = a + b op - a b op) against OVER of
//    an a8 source through a solid mask of 0.7 onto an a8 destination.
//    ".../Driver" runs the same operations through the two-input driver over
//    channels (into a third channel), on one thread and on the worker pool.
//
// The driver benchmarks take "single": 1 on one pinned thread, 0 with the
// tiles spread over the worker pool; every benchmark states its "threads".
// Every benchmark of whole channels runs once before its timing, so that the
// output's tiles are allocated outside it.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_simd.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/kernels/multiply/DataProcessing_mul_simd.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/SimdLevel.h"

#include "BenchSamples.h"
#include "BenchThreads.h"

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
constexpr float BlendOpacity = 0.7f;

void setRate(benchmark::State& state, size_t samplesPerIteration)
{
    state.counters["px/s"] = benchmark::Counter(double(samplesPerIteration) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------------------
// 1. Driver against flat loop (8-bit, scalar loops).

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

// Times the two-input driver over two whole channels into a third of the
// processor's output type.
void timeDriver(benchmark::State& state, BaseDataProcessing& p, const DataChannel& in1, const DataChannel& in2)
{
    DataChannel out(ISize(Side, Side), p.getArgType(0));
    const auto run = [&] {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, Side, Side));
        applyProcessing2(p, target, sProcessingSource{&in1, IPoint(0, 0)}, sProcessingSource{&in2, IPoint(0, 0)});
    };
    run(); // the output's tiles are allocated outside the timing
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    setRate(state, Pixels);
    BenchSupport::setThreads(state, BenchSupport::ourThreads(maxDriverThreads));
}

// Arg "single": 1 on one pinned thread, 0 with the tiles spread over the
// worker pool.
void runDriver(benchmark::State& state, const BaseDataProcessing::ptr_t& p)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    const Inputs& in = inputs();
    Testing::overrideSimdLevel(0);
    timeDriver(state, *p, in.in1, in.in2);
    Testing::overrideSimdLevel(-1);
}

template <class F>
void runFlat(benchmark::State& state, F f)
{
    const BenchSupport::OneThread scope;
    const Inputs& in = inputs();
    std::vector<uint8_t> out(Pixels); // zeroed: no first-touch page faults in the timing
    for (auto _ : state) {
        const uint8_t* a = in.a.data();
        const uint8_t* b = in.b.data();
        uint8_t* o = out.data();
        for (size_t i = 0; i < Pixels; ++i)
            o[i] = f(a[i], b[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setRate(state, Pixels);
    BenchSupport::setThreads(state, 1);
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

BENCHMARK(BM_MultiplyDriver)->ArgName("single")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiplyFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlendDriver)->ArgName("single")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlendFlat)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// 2. Vector rows against scalar loop.

// The row sets, by the processor and path that reach them.
enum Kernel { Multiply, InverseMultiply, UnionOpacity, Union, Scale };

BaseDataProcessing::ptr_t makeProcessor(Kernel k, ChannelType t)
{
    switch (k) {
    case Multiply:
        return createDataProcessing_mul(t, t, t);
    case InverseMultiply:
        return createDataProcessing_invert_mul(t, t, t);
    default: {
        auto p = createDataProcessing_alpha_blend(t, t, t);
        p->setParameter(k == Union ? 1.0f : BlendOpacity);
        return p;
    }
    }
}

// Leaves the path the kernel's rows serve for the next process2 call: data
// on both sides at opacity 1 (union), a uniform zero first alpha (scale).
// Unclassified blocks take the union with opacity.
template <typename T>
void choosePath(BaseDataProcessing& p, Kernel k)
{
    static const T zero = 0;
    if (k == Union)
        p.classify2(nullptr, nullptr);
    else if (k == Scale)
        p.classify2(&zero, nullptr);
}

using BenchSupport::randomSample;

template <typename T>
constexpr ChannelType channelType()
{
    return channelTypeOf<T>();
}

// A 64 x 64 tile's worth of samples, 16-byte aligned like tile memory, or
// one sample past that alignment (offset 1).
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

// The process step on one full tile, arg 1 = detected level (vector rows),
// 0 = scalar loop.
template <typename T, Kernel K>
void BM_Tile(benchmark::State& state)
{
    const bool vector = state.range(0) != 0;
    TileBuffer<T> a, b, o(1); // o off alignment: ordinary stores, the tile stays in the cache
    std::mt19937 rng(3);
    for (int i = 0; i < 4096; ++i) {
        a.get()[i] = randomSample<T>(rng);
        b.get()[i] = randomSample<T>(rng);
    }
    std::fill(o.get(), o.get() + 4096, T());
    auto p = makeProcessor(K, channelType<T>());
    Testing::overrideSimdLevel(vector ? -1 : 0);
    const ISize block(4096, 1);
    for (auto _ : state) {
        choosePath<T>(*p, K);
        p->process2(o.get(), a.get(), b.get(), block, 0);
        benchmark::DoNotOptimize(o.get());
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

// Two 4000 x 4000 input channels of T, random (every tile holds data).
template <typename T>
struct TypedInputs {
    DataChannel in1{ISize(Side, Side), channelType<T>()};
    DataChannel in2{ISize(Side, Side), channelType<T>()};
    TypedInputs()
    {
        std::mt19937 rng(2);
        std::vector<T> a(Pixels), b(Pixels);
        for (size_t i = 0; i < Pixels; ++i) {
            a[i] = randomSample<T>(rng);
            b[i] = randomSample<T>(rng);
        }
        setData(in1, IRect(0, 0, Side, Side), a.data(), unsigned(Side * sizeof(T)));
        setData(in2, IRect(0, 0, Side, Side), b.data(), unsigned(Side * sizeof(T)));
    }
};

template <typename T>
const TypedInputs<T>& typedInputs()
{
    static const TypedInputs<T> in;
    return in;
}

// The driver over whole channels. The scale rows need a uniform zero first
// alpha, which the driver would turn into classification shortcuts; they
// are timed on tiles only.
template <typename T, Kernel K>
void BM_Channel(benchmark::State& state)
{
    const bool vector = state.range(0) != 0;
    const TypedInputs<T>& in = typedInputs<T>();
    auto p = makeProcessor(K, channelType<T>());
    Testing::overrideSimdLevel(vector ? -1 : 0);
    timeDriver(state, *p, in.in1, in.in2);
    Testing::overrideSimdLevel(-1);
}

// ---------------------------------------------------------------------------
// 3. Against pixman (8-bit planes as one row, in place).

struct A8Planes {
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    using Buffer = std::unique_ptr<uint8_t, Free>;
    static Buffer make() { return Buffer(static_cast<uint8_t*>(std::aligned_alloc(64, Pixels))); }
    Buffer dst = make(), src = make();
    A8Planes()
    {
        std::mt19937 rng(7);
        for (size_t i = 0; i < Pixels; ++i) {
            dst.get()[i] = uint8_t(rng());
            src.get()[i] = uint8_t(rng());
        }
    }
};

A8Planes& a8Planes()
{
    static A8Planes p;
    return p;
}

enum class A8Op { Multiply, AlphaBlend };

void runA8Ours(benchmark::State& state, A8Op op)
{
    const BenchSupport::OneThread scope;
    A8Planes& r = a8Planes();
    const ISize row(int(Pixels), 1);
    const auto run = [&] {
        if (op == A8Op::Multiply)
            simdRows_mul<-1, -1, -1>(row, r.dst.get(), r.dst.get(), r.src.get());
        else
            simdRows_alpha_blend_unionOpacity<-1, -1, -1>(row, r.dst.get(), r.dst.get(), r.src.get(), BlendOpacity);
    };
    run(); // warm-up
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    setRate(state, Pixels);
    BenchSupport::setThreads(state, 1);
}

void runA8Pixman(benchmark::State& state, A8Op op)
{
    const BenchSupport::OneThread scope;
    A8Planes& r = a8Planes();
    pixman_image_t* si =
        pixman_image_create_bits(PIXMAN_a8, Side, Side, reinterpret_cast<uint32_t*>(r.src.get()), Side);
    pixman_image_t* di =
        pixman_image_create_bits(PIXMAN_a8, Side, Side, reinterpret_cast<uint32_t*>(r.dst.get()), Side);
    const pixman_color_t opacity = {0, 0, 0, uint16_t(BlendOpacity * 65535.0f + 0.5f)};
    pixman_image_t* mi = op == A8Op::AlphaBlend ? pixman_image_create_solid_fill(&opacity) : nullptr;
    const pixman_op_t pop = op == A8Op::Multiply ? PIXMAN_OP_IN : PIXMAN_OP_OVER;
    pixman_image_composite32(pop, si, mi, di, 0, 0, 0, 0, 0, 0, Side, Side); // warm-up
    for (auto _ : state) {
        pixman_image_composite32(pop, si, mi, di, 0, 0, 0, 0, 0, 0, Side, Side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(si);
    if (mi)
        pixman_image_unref(mi);
    pixman_image_unref(di);
    setRate(state, Pixels);
    BenchSupport::setThreads(state, 1);
}

// The same operations through the two-input driver, as a caller gets them:
// two 4000 x 4000 8-bit channels into a third (vector rows), on one pinned
// thread (arg "single" 1) or spread over the worker pool (0).
void runA8Driver(benchmark::State& state, A8Op op)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    const TypedInputs<uint8_t>& in = typedInputs<uint8_t>();
    auto p = makeProcessor(op == A8Op::Multiply ? Multiply : UnionOpacity, ChannelType_UInt8);
    timeDriver(state, *p, in.in1, in.in2);
}

void BM_A8MultiplyDriver(benchmark::State& state)
{
    runA8Driver(state, A8Op::Multiply);
}

void BM_A8AlphaBlendDriver(benchmark::State& state)
{
    runA8Driver(state, A8Op::AlphaBlend);
}

void BM_A8MultiplyOurs(benchmark::State& state)
{
    runA8Ours(state, A8Op::Multiply);
}

void BM_A8MultiplyPixman(benchmark::State& state)
{
    runA8Pixman(state, A8Op::Multiply);
}

void BM_A8AlphaBlendOurs(benchmark::State& state)
{
    runA8Ours(state, A8Op::AlphaBlend);
}

void BM_A8AlphaBlendPixman(benchmark::State& state)
{
    runA8Pixman(state, A8Op::AlphaBlend);
}

BENCHMARK(BM_A8MultiplyOurs)->Name("Kernels/A8Multiply/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8MultiplyPixman)->Name("Kernels/A8Multiply/PixmanIn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8AlphaBlendOurs)->Name("Kernels/A8AlphaBlend/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8AlphaBlendPixman)->Name("Kernels/A8AlphaBlend/PixmanOverSolidMask")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8MultiplyDriver)->Name("Kernels/A8Multiply/Driver")->ArgName("single")->Arg(1)->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8AlphaBlendDriver)->Name("Kernels/A8AlphaBlend/Driver")->ArgName("single")->Arg(1)->Arg(0)
    ->Unit(benchmark::kMillisecond);

void levels(benchmark::internal::Benchmark* b)
{
    b->ArgName("vector")->Arg(1)->Arg(0);
}

#define ILVEX_BENCH_TILE(T, K) BENCHMARK_TEMPLATE(BM_Tile, T, K)->Apply(levels);
#define ILVEX_BENCH_CHANNEL(T, K) BENCHMARK_TEMPLATE(BM_Channel, T, K)->Apply(levels)->Unit(benchmark::kMillisecond);
#define ILVEX_BENCH_TYPE(T)                                                                                    \
    ILVEX_BENCH_TILE(T, Multiply)                                                                              \
    ILVEX_BENCH_TILE(T, InverseMultiply)                                                                       \
    ILVEX_BENCH_TILE(T, UnionOpacity)                                                                          \
    ILVEX_BENCH_TILE(T, Union)                                                                                 \
    ILVEX_BENCH_TILE(T, Scale)                                                                                 \
    ILVEX_BENCH_CHANNEL(T, Multiply)                                                                           \
    ILVEX_BENCH_CHANNEL(T, InverseMultiply)                                                                    \
    ILVEX_BENCH_CHANNEL(T, UnionOpacity)                                                                       \
    ILVEX_BENCH_CHANNEL(T, Union)

ILVEX_BENCH_TYPE(uint8_t)
ILVEX_BENCH_TYPE(uint16_t)
ILVEX_BENCH_TYPE(float)

} // namespace
