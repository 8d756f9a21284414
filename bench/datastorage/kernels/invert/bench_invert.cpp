// Invert: the SSE2 rows against the scalar rows, per pair of sample types
// (output <- input).
//
//   Invert/Tile/<pair>/<form>     one 64 x 64 tile handed over as one row of
//                                 4096 samples, as the driver hands a whole
//                                 tile; the buffers stay in the cache. Forms:
//                                 Scalar, Vector (aligned: streaming stores),
//                                 VectorUnaligned (ordinary stores).
//   Invert/Channel/<pair>/<form>  a whole 4000 x 4000 channel of random data
//                                 through applyProcessing1, at SIMD level 0
//                                 (Scalar) or the detected level (Vector).
//
// Both report samples per second (samples/s); the speed-up is the ratio of
// the Vector and Scalar rates of the same pair.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/invert/DataProcessing_invert.h"
#include "datastorage/kernels/invert/DataProcessing_invert_rows.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/SimdLevel.h"

#include "BenchSamples.h"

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

constexpr int Side = 4000;
constexpr int TileSamples = 64 * 64;

template <typename T>
constexpr ChannelType typeOf()
{
    return channelTypeOf<T>();
}

template <typename T>
const char* nameOf()
{
    return std::is_same_v<T, uint8_t> ? "u8" : std::is_same_v<T, uint16_t> ? "u16" : "float";
}

using BenchSupport::randomSample;

// 64-byte aligned storage, like a tile's.
template <typename T>
struct Aligned {
    T* p;
    explicit Aligned(size_t n) : p(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64))) {}
    ~Aligned() { std::free(p); }
    Aligned(const Aligned&) = delete;
    Aligned& operator=(const Aligned&) = delete;
};

enum class Form { Scalar, Vector, VectorUnaligned };

template <typename O, typename I>
void tileRows(benchmark::State& state, Form form)
{
    // One spare sample for the unaligned start.
    Aligned<I> in(TileSamples + 16);
    Aligned<O> out(TileSamples + 16);
    std::mt19937 rng(1);
    for (int i = 0; i < TileSamples + 16; ++i)
        in.p[i] = randomSample<I>(rng);
    const int shift = form == Form::VectorUnaligned ? 1 : 0;
    const ISize size(TileSamples, 1);
    for (auto _ : state) {
        if (form == Form::Scalar)
            scalarRows_invert(size, out.p, in.p);
        else
            simdRows_invert(size, out.p + shift, in.p + shift);
        benchmark::DoNotOptimize(out.p);
        benchmark::ClobberMemory();
    }
    state.counters["samples/s"] =
        benchmark::Counter(double(TileSamples) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// One random input channel per input type, made on first use.
template <typename I>
const DataChannel& inputChannel()
{
    static const DataChannel ch = [] {
        DataChannel c(ISize(Side, Side), typeOf<I>());
        std::vector<I> buf(size_t(Side) * Side);
        std::mt19937 rng(2);
        for (auto& v : buf)
            v = randomSample<I>(rng);
        setData(c, IRect(0, 0, Side, Side), buf.data(), unsigned(Side * int(sizeof(I))));
        return c;
    }();
    return ch;
}

template <typename O, typename I>
void channel(benchmark::State& state, Form form)
{
    const DataChannel& in = inputChannel<I>();
    DataChannel out(ISize(Side, Side), typeOf<O>());
    auto p = createDataProcessing_invert(typeOf<O>(), typeOf<I>());
    Testing::overrideSimdLevel(form == Form::Scalar ? 0 : -1);
    for (auto _ : state) {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, Side, Side));
        applyProcessing1(*p, target, sProcessingSource{&in, IPoint(0, 0)});
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);
    state.counters["samples/s"] =
        benchmark::Counter(double(Side) * Side * double(state.iterations()), benchmark::Counter::kIsRate);
}

template <typename O, typename I>
void registerPair()
{
    const std::string pair = std::string(nameOf<O>()) + "<-" + nameOf<I>();
    const struct {
        Form form;
        const char* name;
    } forms[] = {{Form::Scalar, "Scalar"}, {Form::Vector, "Vector"}, {Form::VectorUnaligned, "VectorUnaligned"}};
    for (const auto& f : forms) {
        const Form form = f.form;
        benchmark::RegisterBenchmark(("Invert/Tile/" + pair + "/" + f.name).c_str(),
                                     [form](benchmark::State& s) { tileRows<O, I>(s, form); });
    }
    for (const auto& f : forms) {
        if (f.form == Form::VectorUnaligned)
            continue; // tiles are always aligned
        const Form form = f.form;
        benchmark::RegisterBenchmark(("Invert/Channel/" + pair + "/" + f.name).c_str(),
                                     [form](benchmark::State& s) { channel<O, I>(s, form); })
            ->Unit(benchmark::kMillisecond);
    }
}

template <typename O>
void registerOutput()
{
    registerPair<O, uint8_t>();
    registerPair<O, uint16_t>();
    registerPair<O, float>();
}

const bool registered = [] {
    registerOutput<uint8_t>();
    registerOutput<uint16_t>();
    registerOutput<float>();
    return true;
}();

} // namespace
