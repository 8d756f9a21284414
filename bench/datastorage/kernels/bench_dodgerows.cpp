// The SSE2 rows of Colour Dodge and Linear Dodge against their scalar loops
// (SIMD level forced to 0) per output type, and pixman's COLOR_DODGE on
// premultiplied float pixels as the peer of a Colour Dodge Combine.
//
//   DodgeRows/Tile/<ColorDodge|LinearDodge>/<out>/<Rows|Loops>
//       process4 on one 64 x 64 tile handed over as one row of 4096 samples
//       (cache resident); every plane of the output's type, random colours
//       and alphas, opacity 0.7.
//   DodgeRows/Channel/<ColorDodge|LinearDodge>/<out>/<Rows|Loops>
//       a whole 4000 x 3000 channel through applyProcessing4, the same
//       inputs.
//   Combine/pixmanFloat/ColorDodge/<opaque|half>
//       pixman_image_composite32(COLOR_DODGE) on 4000 x 3000
//       PIXMAN_rgba_float images with the colours of the a8r8g8b8 peer in
//       bench_combine.cpp (ours is Combine/ours/ColorDodge/... there).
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

enum Family { ColorDodge, LinearDodge };

CombinerFactory factoryOf(Family f)
{
    return f == ColorDodge ? &createDataProcessing_color_dodge : &createDataProcessing_plus;
}

const char* familyName(Family f)
{
    return f == ColorDodge ? "ColorDodge" : "LinearDodge";
}

template <int C>
void registerOutput()
{
    for (const Family f : {ColorDodge, LinearDodge})
        for (const bool rows : {true, false}) {
            const std::string name = std::string(familyName(f)) + "/" + outName(C) + "/" + (rows ? "Rows" : "Loops");
            benchmark::RegisterBenchmark(("DodgeRows/Tile/" + name).c_str(),
                                         [f, rows](benchmark::State& s) { BM_Tile<C>(s, factoryOf(f), rows); });
            benchmark::RegisterBenchmark(("DodgeRows/Channel/" + name).c_str(),
                                         [f, rows](benchmark::State& s) { BM_Channel<C>(s, factoryOf(f), rows); })
                ->Unit(benchmark::kMillisecond);
        }
}

const int registered = [] {
    registerOutput<-1>();
    registerOutput<-2>();
    registerOutput<-3>();
    for (const auto& [alphaName, alpha] : {std::pair{"opaque", uint8_t(255)}, std::pair{"half", uint8_t(128)}}) {
        const uint8_t a = alpha;
        benchmark::RegisterBenchmark(("Combine/pixmanFloat/ColorDodge/" + std::string(alphaName)).c_str(),
                                     [a](benchmark::State& s) { BM_PixmanFloat(s, PIXMAN_OP_COLOR_DODGE, a); })
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace
