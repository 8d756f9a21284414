#pragma once

// What the three-input kernel benchmarks share: the timing of a processor
// through the three-input driver over whole channels.

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <benchmark/benchmark.h>

namespace KernelBench {

// Times p through applyProcessing3 over the whole of out, the three inputs
// aligned with it, on the SIMD level and threads the caller has set. It
// runs once before the timing, so that out's tiles are allocated outside it.
inline void timeChannel3(benchmark::State& state, Ilvex::DataStorage::BaseDataProcessing& p,
                         Ilvex::DataStorage::DataChannel& out, const Ilvex::DataStorage::DataChannel& in1,
                         const Ilvex::DataStorage::DataChannel& in2, const Ilvex::DataStorage::DataChannel& in3)
{
    using namespace Ilvex;
    using namespace Ilvex::DataStorage;
    const IRect whole(0, 0, out.width(), out.height());
    auto run = [&] {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(whole);
        applyProcessing3(p, target, sProcessingSource{&in1, IPoint(0, 0)}, sProcessingSource{&in2, IPoint(0, 0)},
                         sProcessingSource{&in3, IPoint(0, 0)});
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
}

} // namespace KernelBench
