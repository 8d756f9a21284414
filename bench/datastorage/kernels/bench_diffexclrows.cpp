// The SSE2 rows of Difference and Exclusion against their scalar loops (SIMD
// level forced to 0) per output type, and pixman's DIFFERENCE and EXCLUSION
// on premultiplied float pixels as the peers of the Combines.
//
//   DiffExclRows/Tile/<Difference|Exclusion>/<out>/<Rows|Loops>
//       process4 on one 64 x 64 tile handed over as one row of 4096 samples
//       (cache resident); every plane of the output's type, random colours
//       and alphas, opacity 0.7.
//   DiffExclRows/Channel/<Difference|Exclusion>/<out>/<Rows|Loops>
//       a whole 4000 x 3000 channel through applyProcessing4, the same
//       inputs.
//   Combine/pixmanFloat/<Difference|Exclusion>/<opaque|half>
//       pixman_image_composite32 on 4000 x 3000 PIXMAN_rgba_float images
//       with the colours of the a8r8g8b8 peer in bench_combine.cpp (ours is
//       Combine/ours/<mode>/... there).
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

enum Family { Difference, Exclusion };

CombinerFactory factoryOf(Family f)
{
    return f == Difference ? &createDataProcessing_difference : &createDataProcessing_exclusion;
}

const char* familyName(Family f)
{
    return f == Difference ? "Difference" : "Exclusion";
}

template <int C>
void registerOutput()
{
    for (const Family f : {Difference, Exclusion})
        for (const bool rows : {true, false}) {
            const std::string name = std::string(familyName(f)) + "/" + outName(C) + "/" + (rows ? "Rows" : "Loops");
            benchmark::RegisterBenchmark(("DiffExclRows/Tile/" + name).c_str(),
                                         [f, rows](benchmark::State& s) { BM_Tile<C>(s, factoryOf(f), rows); });
            benchmark::RegisterBenchmark(("DiffExclRows/Channel/" + name).c_str(),
                                         [f, rows](benchmark::State& s) { BM_Channel<C>(s, factoryOf(f), rows); })
                ->Unit(benchmark::kMillisecond);
        }
}

const int registered = [] {
    registerOutput<-1>();
    registerOutput<-2>();
    registerOutput<-3>();
    for (const Family f : {Difference, Exclusion})
        for (const auto& [alphaName, alpha] : {std::pair{"opaque", uint8_t(255)}, std::pair{"half", uint8_t(128)}}) {
            const uint8_t a = alpha;
            const pixman_op_t op = f == Difference ? PIXMAN_OP_DIFFERENCE : PIXMAN_OP_EXCLUSION;
            benchmark::RegisterBenchmark(
                ("Combine/pixmanFloat/" + std::string(familyName(f)) + "/" + alphaName).c_str(),
                [op, a](benchmark::State& s) { BM_PixmanFloat(s, op, a); })
                ->Unit(benchmark::kMillisecond);
        }
    return 0;
}();

} // namespace
