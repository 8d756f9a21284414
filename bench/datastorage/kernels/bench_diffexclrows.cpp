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

#include <tuple>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

using namespace BlendRowsBench;

const int registered = [] {
    for (const auto& [family, factory, op] :
         {std::tuple{"Difference", &createDataProcessing_difference, PIXMAN_OP_DIFFERENCE},
          std::tuple{"Exclusion", &createDataProcessing_exclusion, PIXMAN_OP_EXCLUSION}}) {
        registerRowsAndLoops<-1>("DiffExclRows", family, factory);
        registerRowsAndLoops<-2>("DiffExclRows", family, factory);
        registerRowsAndLoops<-3>("DiffExclRows", family, factory);
        registerPixmanFloat(family, op);
    }
    return 0;
}();

} // namespace
