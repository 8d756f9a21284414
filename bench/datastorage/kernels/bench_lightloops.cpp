// Linear Light and Vivid Light and the HSL processor (whose B comes
// precomputed in a float plane), all three on SSE2 rows, on a whole channel, against the Normal
// blend's SSE2 rows on the same channel and against pixman's OVER as a
// memory-bound baseline. There is no like-for-like peer: the figures say
// what a family costs next to the fastest blend and next to a plain memory
// pass.
//
//   LightLoops/Channel/<LinearLight|VividLight|HSL>/<out>
//       a 4000 x 3000 channel through applyProcessing4 (HSL:
//       applyProcessing5 with a random float B plane) at the detected SIMD
//       level; every plane of the output's type, random colours and alphas,
//       opacity 0.7.
//   LightLoops/Channel/<LinearLight|VividLight>/<out>/Loops
//       the same at SIMD level 0 (the scalar loops).
//   LightLoops/Channel/NormalRows/<out>
//       the Normal blend on the same channel at the detected SIMD level
//       (its SSE2 rows).
//   LightLoops/Tile/<LinearLight|VividLight|PinLight|HardMix|NormalRows>/<out>
//       one 64 x 64 tile (in cache) handed to process4 as one row of 4096
//       samples at the detected SIMD level, random colours and alphas,
//       opacity 0.7: the families' rows against the Normal blend's on work
//       that memory does not bound.
//   LightLoops/Channel/<PinLight|HardMix>/<out>
//       as LinearLight and VividLight above, rows only.
//   LightLoops/PixmanFloat/Over/half
//       pixman_image_composite32(OVER) on 4000 x 3000 PIXMAN_rgba_float
//       images, layer alpha 128/255 (the a8r8g8b8 OVER is
//       Combine/pixman/Normal/half in bench_combine.cpp).
//
// Everything runs on one pinned thread (the drivers would otherwise spread
// the tiles of a channel over the worker pool) and reports samples or pixels
// per second.

#include "BlendRowsBench.h"

#include "datastorage/kernels/blend/DataProcessing_blend.h"

#include <string>
#include <utility>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

using namespace BlendRowsBench;

template <int C>
void registerOutput()
{
    const std::string out = outName(C);
    for (const auto& [mode, factory] : {std::pair{"LinearLight", &createDataProcessing_linear_light},
                                        std::pair{"VividLight", &createDataProcessing_vivid_light}})
        for (const bool rows : {true, false}) {
            const CombinerFactory f = factory;
            benchmark::RegisterBenchmark(
                ("LightLoops/Channel/" + std::string(mode) + "/" + out + (rows ? "" : "/Loops")).c_str(),
                [f, rows](benchmark::State& s) {
                    const BenchSupport::OneThread scope;
                    BM_Channel<C>(s, f, rows);
                })
                ->Unit(benchmark::kMillisecond);
        }
    for (const auto& [mode, factory] : {std::pair{"PinLight", &createDataProcessing_pin_light},
                                        std::pair{"HardMix", &createDataProcessing_hard_mix}}) {
        const CombinerFactory f = factory;
        benchmark::RegisterBenchmark(("LightLoops/Channel/" + std::string(mode) + "/" + out).c_str(),
                                     [f](benchmark::State& s) { BM_Channel<C>(s, f, true); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [mode, factory] : {std::pair{"LinearLight", &createDataProcessing_linear_light},
                                        std::pair{"VividLight", &createDataProcessing_vivid_light},
                                        std::pair{"PinLight", &createDataProcessing_pin_light},
                                        std::pair{"HardMix", &createDataProcessing_hard_mix},
                                        std::pair{"NormalRows", &createDataProcessing_blend}}) {
        const CombinerFactory f = factory;
        benchmark::RegisterBenchmark(("LightLoops/Tile/" + std::string(mode) + "/" + out).c_str(),
                                     [f](benchmark::State& s) { BM_Tile<C>(s, f, true); });
    }
    benchmark::RegisterBenchmark(("LightLoops/Channel/HSL/" + out).c_str(), [](benchmark::State& s) {
        BM_Channel5<C>(s, &createDataProcessingHSL);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LightLoops/Channel/NormalRows/" + out).c_str(), [](benchmark::State& s) {
        const BenchSupport::OneThread scope;
        BM_Channel<C>(s, &createDataProcessing_blend, true);
    })->Unit(benchmark::kMillisecond);
}

const int registered = [] {
    registerOutput<-1>();
    registerOutput<-2>();
    registerOutput<-3>();
    benchmark::RegisterBenchmark("LightLoops/PixmanFloat/Over/half", [](benchmark::State& s) {
        BM_PixmanFloat(s, PIXMAN_OP_OVER, 128);
    })->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
