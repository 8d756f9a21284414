// The SSE2 rows of Colour Burn against its scalar loops (SIMD level forced
// to 0) per output type, and a whole RGBA layer in Colour Burn mode against
// pixman's COLOR_BURN on premultiplied float pixels.
//
//   ColorBurnRows/Tile/<out>/<Rows|Loops>
//       process4 on one 64 x 64 tile handed over as one row of 4096 samples
//       (cache resident); every plane of the output's type, random colours
//       and alphas, opacity 0.7.
//   ColorBurnRows/Channel/<out>/<Rows|Loops>
//       a whole 4000 x 3000 channel through applyProcessing4, the same
//       inputs.
//   Combine/pixmanFloat/ColorBurn/<opaque|half>
//       pixman_image_composite32(COLOR_BURN) on 4000 x 3000
//       PIXMAN_rgba_float images with the colours of the a8r8g8b8 peer in
//       bench_combine.cpp (ours is Combine/ours/ColorBurn/... there).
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

template <int C>
void registerOutput()
{
    for (const bool rows : {true, false}) {
        const std::string form = rows ? "Rows" : "Loops";
        benchmark::RegisterBenchmark(("ColorBurnRows/Tile/" + std::string(outName(C)) + "/" + form).c_str(),
                                     [rows](benchmark::State& s) { BM_Tile<C>(s, &createDataProcessing_color_burn, rows); });
        benchmark::RegisterBenchmark(("ColorBurnRows/Channel/" + std::string(outName(C)) + "/" + form).c_str(),
                                     [rows](benchmark::State& s) { BM_Channel<C>(s, &createDataProcessing_color_burn, rows); })
            ->Unit(benchmark::kMillisecond);
    }
}

const int registered = [] {
    registerOutput<-1>();
    registerOutput<-2>();
    registerOutput<-3>();
    registerPixmanFloat("ColorBurn", PIXMAN_OP_COLOR_BURN);
    return 0;
}();

} // namespace
