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

const int registered = [] {
    for (const Family f : {ColorDodge, LinearDodge}) {
        registerRowsAndLoops<-1>("DodgeRows", familyName(f), factoryOf(f));
        registerRowsAndLoops<-2>("DodgeRows", familyName(f), factoryOf(f));
        registerRowsAndLoops<-3>("DodgeRows", familyName(f), factoryOf(f));
    }
    registerPixmanFloat("ColorDodge", PIXMAN_OP_COLOR_DODGE);
    return 0;
}();

} // namespace
