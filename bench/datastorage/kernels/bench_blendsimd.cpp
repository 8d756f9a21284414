// The Normal blend's per-sample paths 0 (layer alpha times opacity), 1 (one
// uniform layer alpha) and 2 (full opacity): the SSE2 rows against the
// processors' scalar loops (SIMD level forced to 0), and an 8-bit RGBA layer
// composited over an RGBA backdrop against pixman.
//
//   BlendSimd/Tile/<out>/<inputs>/P<path>/<alphas>/<form>
//       one 64 x 64 tile handed over as one row of 4096 samples (cache
//       resident). Forms: Scalar (classify4 + process4 at level 0), Sse2 (the
//       row). Alphas: Transparent (a1 = a2 = 0: every group takes the
//       pass-through without reading x2), Opaque (a1 = a2 = full: every
//       quotient is capped, no division), Mixed (random).
//   BlendSimd/Channel/<out>/<inputs>/P<path>/<form>
//       a whole 4000 x 4000 channel through applyProcessing4 with mixed
//       alphas, at level 0 (Scalar) or at the detected level (Vector).
//   BlendSimd/Rgba8/Ours     three colour channels through the Normal blend
//                            and the alpha through the alpha blend, opacity
//                            0.7, 4000 x 4000, through the drivers.
//   BlendSimd/Rgba8/Pixman   OVER of premultiplied a8r8g8b8 through a solid
//                            mask of 0.7 onto a8r8g8b8.
//
// All report samples per second (samples/s; four per pixel for the Rgba8
// pair). Every benchmark runs once before its timing. The Rgba8 pair runs on
// one pinned thread on both sides. A tile's output lies one sample off
// alignment: with every pointer aligned the rows write with streaming
// stores, which would send the tile to memory.

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/blend/BlendSimdRows.h"
#include "datastorage/kernels/blend/DataProcessing_blend.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "BenchSamples.h"
#include "BenchThreads.h"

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
constexpr float Opacity = 0.7f;

void setRate(benchmark::State& state, double samplesPerIteration)
{
    state.counters["samples/s"] =
        benchmark::Counter(samplesPerIteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

template <int C>
using T = SampleOf<C>;

template <typename V>
V fullOf()
{
    return std::is_same_v<V, float> ? V(1) : V(sampleMax<V>());
}

using BenchSupport::randomSample;

enum Alphas { Transparent, Opaque, Mixed };

template <typename V>
V alphaSample(std::mt19937& rng, Alphas a)
{
    return a == Transparent ? V(0) : a == Opaque ? fullOf<V>() : randomSample<V>(rng);
}

// 16-byte aligned samples, like tile memory, or `offset` samples past that
// alignment. The rows write an aligned output with streaming stores, which
// bypass the cache; off alignment they use ordinary stores.
template <typename V>
struct Aligned {
    struct Free {
        void operator()(V* p) const { std::free(p); }
    };
    explicit Aligned(size_t n, size_t offset = 0)
        : data(static_cast<V*>(std::aligned_alloc(64, ((n + offset) * sizeof(V) + 63) / 64 * 64))), offset(offset)
    {
    }
    std::unique_ptr<V, Free> data;
    size_t offset;
    V* get() const { return data.get() + offset; }
};

// Path 1 reads one uniform layer alpha: a value neither zero nor full.
template <typename V>
V uniformAlpha()
{
    return std::is_same_v<V, float> ? V(0.6f) : V(fullOf<V>() / 5 * 3);
}

// Sets the opacity and steers the processor to the path, as the driver's
// classification would for a block with nothing uniform (path 1: a uniform
// layer alpha).
template <int A2>
void steer(BaseDataProcessing& p, int path)
{
    static const T<A2> a2 = uniformAlpha<T<A2>>();
    p.setParameter(path == 2 ? 1.0f : Opacity);
    p.classify4(nullptr, nullptr, nullptr, path == 1 ? &a2 : nullptr);
}

enum Form { Scalar, Sse2 };

template <int Out, int X1, int X2, int A2, int Path, Alphas Al, Form F>
void BM_Tile(benchmark::State& state)
{
    Aligned<T<X1>> x1(4096), a1(4096);
    Aligned<T<X2>> x2(4096);
    Aligned<T<A2>> a2(4096);
    Aligned<T<Out>> o(4096, 1); // off alignment: the tile stays in the cache
    std::mt19937 rng(3);
    for (int i = 0; i < 4096; ++i) {
        x1.get()[i] = randomSample<T<X1>>(rng);
        x2.get()[i] = randomSample<T<X2>>(rng);
        a1.get()[i] = alphaSample<T<X1>>(rng, Al);
        a2.get()[i] = Path == 1 ? uniformAlpha<T<A2>>() : alphaSample<T<A2>>(rng, Al);
    }
    const ISize block(4096, 1);
    auto p = createDataProcessing_blend(ChannelType(Out), ChannelType(X1), ChannelType(X1), ChannelType(X2),
                                        ChannelType(A2));
    // Path 1's factor as the processor forms it for its rows.
    const float sa = Path == 1 ? (std::is_same_v<T<A2>, float> ? float(uniformAlpha<T<A2>>()) * Opacity
                                                              : float(uniformAlpha<T<A2>>()) /
                                                                    float(fullOf<T<A2>>()) * Opacity)
                               : 0.0f;
    Testing::overrideSimdLevel(0);
    auto run = [&] {
        if constexpr (F == Scalar) {
            steer<A2>(*p, Path);
            p->process4(o.get(), x1.get(), a1.get(), x2.get(), a2.get(), block, 0);
        } else if constexpr (Path == 0) {
            simdRows_blend2<Out, X1, X2, A2>(block, o.get(), x1.get(), a1.get(), x2.get(), a2.get(), Opacity);
        } else if constexpr (Path == 1) {
            simdRows_blend3<Out, X1, X2, A2>(block, o.get(), x1.get(), a1.get(), x2.get(), a2.get(), sa);
        } else {
            simdRows_blend1<Out, X1, X2, A2>(block, o.get(), x1.get(), a1.get(), x2.get(), a2.get());
        }
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(o.get());
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, 4096);
}

template <int C>
void fillChannel(DataChannel& ch, std::mt19937& rng)
{
    std::vector<T<C>> v(Pixels);
    for (auto& s : v)
        s = randomSample<T<C>>(rng);
    setData(ch, IRect(0, 0, Side, Side), v.data(), unsigned(Side * sizeof(T<C>)));
}

template <int X1, int X2, int A2>
struct Layers {
    DataChannel x1{ISize(Side, Side), ChannelType(X1)}, a1{ISize(Side, Side), ChannelType(X1)};
    DataChannel x2{ISize(Side, Side), ChannelType(X2)}, a2{ISize(Side, Side), ChannelType(A2)};
    DataChannel a2Uniform{ISize(Side, Side), ChannelType(A2)};
    Layers()
    {
        std::mt19937 rng(2);
        fillChannel<X1>(x1, rng);
        fillChannel<X1>(a1, rng);
        fillChannel<X2>(x2, rng);
        fillChannel<A2>(a2, rng);
        const T<A2> u = uniformAlpha<T<A2>>();
        fillRect(a2Uniform, IRect(0, 0, Side, Side), &u);
    }
};

template <int X1, int X2, int A2>
const Layers<X1, X2, A2>& layers()
{
    static const Layers<X1, X2, A2> l;
    return l;
}

template <int Out, int X1, int X2, int A2, int Path, bool Vector>
void BM_Channel(benchmark::State& state)
{
    const auto& in = layers<X1, X2, A2>();
    DataChannel out(ISize(Side, Side), ChannelType(Out));
    auto p = createDataProcessing_blend(ChannelType(Out), ChannelType(X1), ChannelType(X1), ChannelType(X2),
                                        ChannelType(A2));
    p->setParameter(Path == 2 ? 1.0f : Opacity);
    Testing::overrideSimdLevel(Vector ? -1 : 0);
    auto run = [&] {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, Side, Side));
        applyProcessing4(*p, target, sProcessingSource{&in.x1, IPoint(0, 0)}, sProcessingSource{&in.a1, IPoint(0, 0)},
                         sProcessingSource{&in.x2, IPoint(0, 0)},
                         sProcessingSource{Path == 1 ? &in.a2Uniform : &in.a2, IPoint(0, 0)});
    };
    run(); // the output's tiles are allocated outside the timing
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    setRate(state, double(Pixels));
}

// An RGBA 8-bit layer over an RGBA 8-bit backdrop: four planes each for us,
// premultiplied a8r8g8b8 for pixman (the same colours and alphas).
struct Rgba8 {
    DataChannel bg[4], fg[4], out[4];
    std::vector<uint32_t> src, dst;
    Rgba8() : src(Pixels), dst(Pixels)
    {
        for (int c = 0; c < 4; ++c) {
            bg[c] = DataChannel(ISize(Side, Side), ChannelType_UInt8);
            fg[c] = DataChannel(ISize(Side, Side), ChannelType_UInt8);
            out[c] = DataChannel(ISize(Side, Side), ChannelType_UInt8);
        }
        std::mt19937 rng(5);
        std::vector<uint8_t> b[4], f[4];
        for (int c = 0; c < 4; ++c) {
            b[c].resize(Pixels);
            f[c].resize(Pixels);
        }
        auto pre = [](uint32_t v, uint32_t a) { return (v * a + 127) / 255; };
        for (size_t i = 0; i < Pixels; ++i) {
            const uint32_t x = rng(), y = rng();
            for (int c = 0; c < 4; ++c) {
                b[c][i] = uint8_t(x >> (8 * c));
                f[c][i] = uint8_t(y >> (8 * c));
            }
            const uint32_t ba = b[3][i], fa = f[3][i];
            dst[i] = ba << 24 | pre(b[0][i], ba) << 16 | pre(b[1][i], ba) << 8 | pre(b[2][i], ba);
            src[i] = fa << 24 | pre(f[0][i], fa) << 16 | pre(f[1][i], fa) << 8 | pre(f[2][i], fa);
        }
        for (int c = 0; c < 4; ++c) {
            setData(bg[c], IRect(0, 0, Side, Side), b[c].data(), Side);
            setData(fg[c], IRect(0, 0, Side, Side), f[c].data(), Side);
        }
    }
};

Rgba8& rgba8()
{
    static Rgba8 r;
    return r;
}

// Arg "single": 1 on one pinned thread, 0 with the tiles spread over the
// worker pool.
void BM_Rgba8Ours(benchmark::State& state)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    Rgba8& r = rgba8();
    auto blend = createDataProcessing_blend(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                            ChannelType_UInt8, ChannelType_UInt8);
    auto alpha = createDataProcessing_alpha_blend(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    blend->setParameter(Opacity);
    alpha->setParameter(Opacity);
    auto run = [&] {
        for (int c = 0; c < 4; ++c) {
            sProcessingTarget target;
            target.channel = &r.out[c];
            target.region.add(IRect(0, 0, Side, Side));
            if (c < 3)
                applyProcessing4(*blend, target, sProcessingSource{&r.bg[c], IPoint(0, 0)},
                                 sProcessingSource{&r.bg[3], IPoint(0, 0)}, sProcessingSource{&r.fg[c], IPoint(0, 0)},
                                 sProcessingSource{&r.fg[3], IPoint(0, 0)});
            else
                applyProcessing2(*alpha, target, sProcessingSource{&r.bg[3], IPoint(0, 0)},
                                 sProcessingSource{&r.fg[3], IPoint(0, 0)});
        }
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    setRate(state, 4.0 * double(Pixels));
    BenchSupport::setThreads(state, BenchSupport::ourThreads(maxDriverThreads));
}

void BM_Rgba8Pixman(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    Rgba8& r = rgba8();
    std::vector<uint32_t> dst(r.dst);
    pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, Side, Side, r.src.data(), Side * 4);
    pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, Side, Side, dst.data(), Side * 4);
    const pixman_color_t c = {0, 0, 0, uint16_t(Opacity * 65535.0f + 0.5f)};
    pixman_image_t* mi = pixman_image_create_solid_fill(&c);
    pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, Side, Side); // warm-up
    for (auto _ : state) {
        // Each run composites onto the same backdrop, as ours writes a fresh
        // output; restoring it is not pixman's work and stays untimed.
        state.PauseTiming();
        std::copy(r.dst.begin(), r.dst.end(), dst.begin());
        state.ResumeTiming();
        pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, Side, Side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(si);
    pixman_image_unref(mi);
    pixman_image_unref(di);
    setRate(state, 4.0 * double(Pixels));
    BenchSupport::setThreads(state, 1);
}

} // namespace

#define BLEND_TILE_ALPHAS(O, A, B, M, P, L)                                                                      \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, M, P, Transparent, Scalar)->Name("BlendSimd/Tile/" L "/P" #P "/Transparent/Scalar"); \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, M, P, Transparent, Sse2)->Name("BlendSimd/Tile/" L "/P" #P "/Transparent/Sse2");     \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, M, P, Opaque, Scalar)->Name("BlendSimd/Tile/" L "/P" #P "/Opaque/Scalar");           \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, M, P, Opaque, Sse2)->Name("BlendSimd/Tile/" L "/P" #P "/Opaque/Sse2");               \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, M, P, Mixed, Scalar)->Name("BlendSimd/Tile/" L "/P" #P "/Mixed/Scalar");             \
    BENCHMARK_TEMPLATE(BM_Tile, O, A, B, M, P, Mixed, Sse2)->Name("BlendSimd/Tile/" L "/P" #P "/Mixed/Sse2");
#define BLEND_CHANNEL(O, A, B, M, P, L)                                                                          \
    BENCHMARK_TEMPLATE(BM_Channel, O, A, B, M, P, false)->Name("BlendSimd/Channel/" L "/P" #P "/Scalar")->Unit(benchmark::kMillisecond); \
    BENCHMARK_TEMPLATE(BM_Channel, O, A, B, M, P, true)->Name("BlendSimd/Channel/" L "/P" #P "/Vector")->Unit(benchmark::kMillisecond);
#define BLEND_MEMBER(O, A, B, M, L)                                                                              \
    BLEND_TILE_ALPHAS(O, A, B, M, 0, L)                                                                          \
    BLEND_TILE_ALPHAS(O, A, B, M, 1, L)                                                                          \
    BLEND_TILE_ALPHAS(O, A, B, M, 2, L)                                                                          \
    BLEND_CHANNEL(O, A, B, M, 0, L)                                                                              \
    BLEND_CHANNEL(O, A, B, M, 1, L)                                                                              \
    BLEND_CHANNEL(O, A, B, M, 2, L)

BLEND_MEMBER(-1, -1, -1, -1, "u8/u8")
BLEND_MEMBER(-2, -2, -2, -2, "u16/u16")
BLEND_MEMBER(-3, -3, -3, -3, "float/float")
BLEND_MEMBER(-1, -2, -1, -3, "u8/mixed")
BLEND_MEMBER(-3, -1, -1, -1, "float/u8")

BENCHMARK(BM_Rgba8Ours)->Name("BlendSimd/Rgba8/Ours")->ArgName("single")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rgba8Pixman)->Name("BlendSimd/Rgba8/Pixman")->Unit(benchmark::kMillisecond);
