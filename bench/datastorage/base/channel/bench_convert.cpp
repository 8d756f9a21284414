// convertSamples over one large run for each pair with a vector body: the
// vector path (detected level) against the scalar formulas (level forced to 0).

#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/base/SimdLevel.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Ilvex::DataStorage;

namespace {

// One templated benchmark converts a large buffer between two sample types, and the macro at the
// end registers it for six pairs, each with the vector path on and off. Every run allocates and
// fills its own buffers, forces the SIMD level, times convertSamples and puts the level back. The
// level outlives a run, so it must be restored before the next one.
constexpr int SampleCount = 16 * 1024 * 1024;

// Memory from aligned_alloc must go back through free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

AlignedBuffer allocateAligned(size_t bytes)
{
    // aligned_alloc expects a multiple of the alignment, so the size is rounded up: 100 bytes
    // become 128.
    return AlignedBuffer(static_cast<unsigned char*>(std::aligned_alloc(64, (bytes + 63) & ~size_t(63))));
}

// Samples spread over the whole range of the source type.
void fillSource(unsigned char* buffer, ChannelType type, int count)
{
    for (int i = 0; i < count; ++i) {
        switch (type) {
        case ChannelType_UInt8:
            // 7 is odd, so every 256 samples in a row take all 256 values.
            buffer[i] = uint8_t(i * 7);
            break;
        case ChannelType_UInt16: {
            const uint16_t v = uint16_t(i * 263);
            std::memcpy(buffer + size_t(i) * 2, &v, 2);
            break;
        }
        default: {
            // The remainder runs from 0 to 4098, so both 0.0 and 1.0 occur exactly.
            const float v = float(i % 4099) / 4098.0f;
            std::memcpy(buffer + size_t(i) * 4, &v, 4);
            break;
        }
        }
    }
}

template <ChannelType Dst, ChannelType Src>
void BM_ConvertSamples(benchmark::State& state)
{
    const bool vectorPath = state.range(0) != 0;
    AlignedBuffer src = allocateAligned(size_t(SampleCount) * elementSizeOf(Src));
    AlignedBuffer dst = allocateAligned(size_t(SampleCount) * elementSizeOf(Dst));
    fillSource(src.get(), Src, SampleCount);
    // Touches the output pages before the timing starts.
    std::memset(dst.get(), 0, size_t(SampleCount) * elementSizeOf(Dst));

    Testing::overrideSimdLevel(vectorPath ? -1 : 0);
    // No return is needed: after SkipWithError the loop runs zero times and control still reaches
    // the reset of the level.
    if (vectorPath && getSimdLevel() < 1)
        state.SkipWithError("no vector path on this processor");
    for (auto _ : state) {
        convertSamples(dst.get(), src.get(), Dst, Src, SampleCount);
        benchmark::ClobberMemory();
    }
    Testing::overrideSimdLevel(-1);

    state.SetItemsProcessed(state.iterations() * int64_t(SampleCount));
    // Counts bytes read plus bytes written.
    state.SetBytesProcessed(state.iterations() * int64_t(SampleCount) * (elementSizeOf(Src) + elementSizeOf(Dst)));
}

#define ILVEX_CONVERT_BENCH(Dst, Src)                                                                              \
    BENCHMARK_TEMPLATE(BM_ConvertSamples, Dst, Src)->ArgName("vector")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)

ILVEX_CONVERT_BENCH(ChannelType_UInt16, ChannelType_UInt8);
ILVEX_CONVERT_BENCH(ChannelType_Float, ChannelType_UInt8);
ILVEX_CONVERT_BENCH(ChannelType_UInt8, ChannelType_UInt16);
ILVEX_CONVERT_BENCH(ChannelType_Float, ChannelType_UInt16);
ILVEX_CONVERT_BENCH(ChannelType_UInt8, ChannelType_Float);
ILVEX_CONVERT_BENCH(ChannelType_UInt16, ChannelType_Float);

} // namespace
