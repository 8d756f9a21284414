// The SSE2 rows of Darken against its scalar loops (SIMD level forced to 0)
// per output type, Lab a/b addition and Linear Burn (scalar loops only)
// against the Darken loops, and a whole RGBA layer through
// LayerCombiner::Combine in Darken mode against pixman's DARKEN on
// premultiplied float pixels.
//
//   DarkenRows/Tile/<out>/<Rows|Loops>
//       process4 on one 64 x 64 tile handed over as one row of 4096 samples
//       (cache resident); every plane of the output's type, random colours
//       and alphas, opacity 0.7.
//   DarkenRows/Channel/<out>/<Rows|Loops>
//       a whole 4000 x 3000 channel through applyProcessing4, the same
//       inputs.
//   BlendLoops/Channel/<Darken|PlusAb|LinearBurn>/<out>
//       the same channel through the scalar loops of each family.
//   Combine/pixmanFloat/Darken/<opaque|half>
//       pixman_image_composite32(DARKEN) on 4000 x 3000 PIXMAN_rgba_float
//       images with the colours of the a8r8g8b8 peer in bench_combine.cpp
//       (ours is Combine/ours/Darken/... there).
//
// Every benchmark runs on the calling thread (the drivers start no thread;
// the pixman side is pinned to one) and reports samples or pixels per
// second.

#include "BlendRowsBench.h"

#include <string>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

using namespace BlendRowsBench;

enum Family { Darken, PlusAb, LinearBurn };

CombinerFactory factoryOf(Family f)
{
    return f == Darken ? &createDataProcessing_darken
                       : f == PlusAb ? &createDataProcessing_plus_ab : &createDataProcessing_linear_burn;
}

template <int C>
void registerOutput()
{
    for (const bool rows : {true, false}) {
        const std::string form = rows ? "Rows" : "Loops";
        benchmark::RegisterBenchmark(("DarkenRows/Tile/" + std::string(outName(C)) + "/" + form).c_str(),
                                     [rows](benchmark::State& s) { BM_Tile<C>(s, &createDataProcessing_darken, rows); });
        benchmark::RegisterBenchmark(("DarkenRows/Channel/" + std::string(outName(C)) + "/" + form).c_str(),
                                     [rows](benchmark::State& s) { BM_Channel<C>(s, &createDataProcessing_darken, rows); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [f, name] :
         {std::pair{Darken, "Darken"}, std::pair{PlusAb, "PlusAb"}, std::pair{LinearBurn, "LinearBurn"}}) {
        const Family fam = f;
        benchmark::RegisterBenchmark(("BlendLoops/Channel/" + std::string(name) + "/" + outName(C)).c_str(),
                                     [fam](benchmark::State& s) { BM_Channel<C>(s, factoryOf(fam), false); })
            ->Unit(benchmark::kMillisecond);
    }
}

const int registered = [] {
    registerOutput<-1>();
    registerOutput<-2>();
    registerOutput<-3>();
    registerPixmanFloat("Darken", PIXMAN_OP_DARKEN);
    return 0;
}();

} // namespace
