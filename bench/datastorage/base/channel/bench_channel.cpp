#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kSide = 10000;
constexpr size_t kBytes = size_t(kSide) * kSide;

// A 10000 x 10000 8-bit image with no uniform tile.
const std::vector<uint8_t>& pattern()
{
    static const std::vector<uint8_t> buf = [] {
        std::vector<uint8_t> b(kBytes);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = uint8_t(i * 131 + (i >> 13));
        return b;
    }();
    return buf;
}

DataChannel& dataChannel()
{
    static DataChannel* ch = [] {
        auto* c = new DataChannel(ISize(kSide, kSide), ChannelType_UInt8);
        setData(*c, IRect(0, 0, kSide, kSide), pattern().data(), kSide);
        return c;
    }();
    return *ch;
}

// Copying a channel of data tiles: one reference per tile (copy and drop).
void BM_ChannelCopy10k(benchmark::State& state)
{
    const DataChannel& src = dataChannel();
    for (auto _ : state) {
        DataChannel copy(src);
        benchmark::DoNotOptimize(copy.tileAt(0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_ChannelCopy10k)->Unit(benchmark::kMicrosecond);

// Reference: memcpy of the same 100 MB, on one pinned thread.
void BM_Memcpy100MB(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const std::vector<uint8_t>& src = pattern();
    std::unique_ptr<uint8_t[]> dst(new uint8_t[kBytes]);
    std::memset(dst.get(), 1, kBytes);
    std::memcpy(dst.get(), src.data(), kBytes);
    for (auto _ : state) {
        std::memcpy(dst.get(), src.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_Memcpy100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// setData and getData copy tiles on up to 3 pool threads; "single:1" runs
// them on one pinned thread, the like of the memcpy above. One untimed call
// first: the channel's tiles are private and the buffer paged in.
void BM_SetData10k(benchmark::State& state)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    DataChannel& ch = dataChannel();
    const std::vector<uint8_t>& src = pattern();
    setData(ch, IRect(0, 0, kSide, kSide), src.data(), kSide);
    for (auto _ : state) {
        setData(ch, IRect(0, 0, kSide, kSide), src.data(), kSide);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
    BenchSupport::setThreads(state, BenchSupport::ourThreads(3));
}
BENCHMARK(BM_SetData10k)->ArgName("single")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetData10k(benchmark::State& state)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    const DataChannel& ch = dataChannel();
    std::unique_ptr<uint8_t[]> dst(new uint8_t[kBytes]);
    std::memset(dst.get(), 1, kBytes);
    getData(ch, IRect(0, 0, kSide, kSide), dst.get(), kSide);
    for (auto _ : state) {
        getData(ch, IRect(0, 0, kSide, kSide), dst.get(), kSide);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
    BenchSupport::setThreads(state, BenchSupport::ourThreads(3));
}
BENCHMARK(BM_GetData10k)->ArgName("single")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
