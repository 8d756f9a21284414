// Overlay and Hard Light: the worked values of the scalar loops and of the
// SSE2 rows in one table (path and invert columns), the hand-off by width,
// seeded tables for all 81 members of both modes against a per-lane model
// and the loops (separable_rows_model.h) with a count of every allowed
// difference by kind, a seeded slice of the all-8-bit cube (the whole cube
// runs in ds_contrastrows_slow_test), the 16-bit to 8-bit pass-through over
// every value, and the layout of rows and planes.

#include "kernels/combiner/contrastrows_members.h"
#include "kernels/combiner/separable_cube.h"
#include "kernels/combiner/separable_rows_cases.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/SeparableSimdRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;
using namespace SeparableCases;
using namespace ContrastRowsCheck;

namespace {

// Serves both as an input and as an expected result. Because NaN never equals itself, the
// comparison in the worked test has to accept NaN for NaN, which a plain == would not do. Integer
// outputs cannot hold it: the entries below expect a passed NaN to become 0, or 255 and 65535 when
// inverted, since the complement is taken after the conversion to an integer.
const double kNaN = std::numeric_limits<double>::quiet_NaN();


// ---------------------------------------------------------------------------
// Worked values. Float results are the floats nearest the values written.

enum Path { Rows, Loops, Both };

// One lane: backdrop x1 with alpha a1 under layer x2 with alpha a2. With a2 already scaled by the
// opacity, u = a1 + a2 - a1 * a2 and the result is (x1 * a1 * (1 - a2) + x2 * a2 * (1 - a1) + a1 *
// a2 * B) / u, B being the mode's formula. For the entry "half alphas", 192 and 64 with alphas of
// 128 / 255 give B = 160.62 and u = 0.752, so (64.0 + 40.47) / 0.752 = 138.9, stored as 139.
struct Worked {
    const char* what;
    Mode mode;
    // In the order output, x1, x2, a2. There is no slot for a1 because it has the type of x1: {U8,
    // F, U8, U8} with 0.5, 0.5, 9, 0 means a float backdrop and a float backdrop alpha under an
    // 8-bit layer.
    Types types;
    // Each number is in the units of its own channel type, so opaque is 255 for U8, 65535 for U16
    // and 1 for F. A double holds every 8-bit and 16-bit value and every float exactly, which lets
    // one table serve all types. Types may differ within a lane: 128 of 255 under a float 0.25
    // into 16 bits is 2 * 0.50196 * 0.25 * 65535 = 16448.
    double x1, a1, x2, a2;
    // Scales a2 only. 200 under an opaque 50 at 0.5 has B = 166.57, and the mean with 200 is
    // 183.28, hence 183. Over an empty backdrop the factor cancels in the division by u, so 200
    // stays 200 at half opacity. NaN is a legal entry here and is expected to leave the backdrop
    // as it was.
    float opacity;
    // Complements the colours on the way in and the result on the way out, and leaves the alphas
    // alone. Both modes give the same value through this detour on paper, so plain and inverted
    // entries differ just through rounding and limits. An example is the backdrop 1e-9 passed
    // through: 1 - 1e-9 rounds to 1 in float, and the result becomes 0.0.
    bool invert;
    // Where the two paths round differently, the case stands twice, once as Rows and once as
    // Loops. A path that has no entry for a case is simply not checked there: the inverted 56603.5
    // is pinned for the rows alone.
    Path path;
    // In the units of the output type. A blended float has a limit on one side: backdrop 1.5 under
    // layer 0.5 ends at 1.0, while -0.5 stays -0.5. Inversion swaps the sides, so -0.5 then ends
    // at 0.0 and 1.5 stays 1.5. A lane that is passed through has no such limit, and 2.5 comes
    // back as 2.5 even when inverted.
    double want;
};

// Both modes use the product 2 * x1 * x2 on the dark side and the screen form 1 - 2 * (1 - x1) *
// (1 - x2) on the light side; they differ in which operand picks the side. Overlay of 64 under 192
// is 2 * 64 * 192 / 255 = 96.4, so 96, and 192 under 64 is 255 - 2 * 63 * 191 / 255 = 160.6, so
// 161. Hard Light of 100 under 200 is 255 - 2 * 155 * 55 / 255 = 188.1, so 188.
constexpr Mode O = Mode::Overlay, H = Mode::HardLight;
// No 8-bit or 16-bit sample is exactly one half: 127 and 32767 lie below it, 128 and 32768 above.
// The tie is therefore a matter for floats. At 0.5 both forms equal the other operand on paper but
// not in float arithmetic: with 0.1f the product gives 0.100000001 and 1 - (1 - 0.1f) gives
// 0.100000024. The entries expect the first from the loops and the second from the rows.
constexpr Types B8{U8, U8, U8, U8}, B16{U16, U16, U16, U16}, BF{F, F, F, F};

// A lane whose union alpha u is 0 has nothing to divide by and passes x1 through, converted to the
// output type. The test is on u and not on the single alphas: alphas of 2 and 2 give 2 + 2 - 4 = 0
// and count as empty. Conversion shows the rounding of each path. 0.3 into 8 bits is 76.5, which
// the loops store as 77 and the rows as 76; inverted it is 178.5, which becomes 179 or 178 and so
// ends as 76 or 77.
const Worked kWorked[] = {
    // Overlay, the backdrop decides.
    {"middles", O, B8, 128, 255, 128, 255, 1.0f, false, Both, 128},
    {"middles", O, B8, 128, 255, 128, 255, 1.0f, true, Both, 128},
    {"dark backdrop over black", O, B8, 127, 255, 0, 255, 1.0f, false, Both, 0},
    {"light backdrop over black", O, B8, 128, 255, 0, 255, 1.0f, false, Both, 1},
    {"dark backdrop over white", O, B8, 127, 255, 255, 255, 1.0f, false, Both, 254},
    {"light backdrop over white", O, B8, 128, 255, 255, 255, 1.0f, false, Both, 255},
    {"multiply side", O, B8, 64, 255, 192, 255, 1.0f, false, Both, 96},
    {"screen side", O, B8, 192, 255, 64, 255, 1.0f, false, Both, 161},
    {"half alphas", O, B8, 192, 128, 64, 128, 1.0f, false, Both, 139},
    {"half opacity", O, B8, 200, 255, 50, 255, 0.5f, false, Both, 183},
    {"empty backdrop shows the layer", O, B8, 100, 0, 200, 255, 1.0f, false, Both, 200},
    {"empty backdrop shows the layer", O, B8, 100, 0, 200, 255, 0.5f, false, Both, 200},
    {"empty layer keeps the backdrop", O, B8, 100, 255, 200, 0, 1.0f, false, Both, 100},
    {"both empty", O, B8, 100, 0, 200, 0, 1.0f, false, Both, 100},
    {"16-bit into 8", O, {U8, U16, U16, U16}, 32768, 65535, 16384, 65535, 1.0f, false, Both, 64},
    {"16-bit into 8", O, {U8, U16, U16, U16}, 65535, 65535, 0, 65535, 1.0f, false, Both, 255},
    {"pass 16 into 8", O, {U8, U16, U16, U16}, 128, 0, 9, 0, 1.0f, false, Both, 0},
    {"pass 16 into 8", O, {U8, U16, U16, U16}, 128, 0, 9, 0, 1.0f, true, Both, 1},
    {"pass 16 into 8", O, {U8, U16, U16, U16}, 32768, 0, 9, 0, 1.0f, false, Both, 127},
    {"pass 16 into 8", O, {U8, U16, U16, U16}, 32768, 0, 9, 0, 1.0f, true, Both, 128},
    {"pass 16 into 8", O, {U8, U16, U16, U16}, 385, 0, 9, 0, 1.0f, false, Both, 1},
    {"pass 16 into 8", O, {U8, U16, U16, U16}, 385, 0, 9, 0, 1.0f, true, Both, 2},
    {"pass 16 into 8", O, {U8, U16, U16, U16}, 65535, 0, 9, 0, 1.0f, false, Both, 255},
    {"float tie takes the first form", O, {U8, F, F, F}, 0.5, 1, 0.25, 1, 1.0f, false, Both, 64},
    {"float into 8", O, {U8, F, F, F}, 0.75, 1, 0.25, 1, 1.0f, false, Both, 159},
    {"float into 8", O, {U8, F, F, F}, 0.25, 1, 0.75, 1, 1.0f, false, Both, 96},
    {"pass float into 8", O, {U8, F, F, F}, 0.3, 0, 0.7, 0, 1.0f, false, Loops, 77},
    {"pass float into 8", O, {U8, F, F, F}, 0.3, 0, 0.7, 0, 1.0f, true, Loops, 76},
    {"pass 76.5", O, {U8, F, F, F}, 0.3, 0, 0.7, 0, 1.0f, false, Rows, 76},
    {"pass 76.5", O, {U8, F, F, F}, 0.3, 0, 0.7, 0, 1.0f, true, Rows, 77},
    {"tie that moves the last step", O, {U8, F, F, F}, 0.5, 0.1, 0.1, 1, 1.0f, false, Loops, 25},
    {"all 16-bit", O, B16, 32768, 65535, 16384, 65535, 1.0f, false, Both, 16385},
    {"all 16-bit", O, B16, 32768, 65535, 16384, 65535, 0.5f, false, Both, 24576},
    {"all 16-bit", O, B16, 32768, 65535, 0, 65535, 1.0f, false, Both, 1},
    {"all 16-bit", O, B16, 32767, 65535, 65535, 65535, 1.0f, false, Both, 65534},
    {"8-bit into 16", O, {U16, U8, U8, U8}, 128, 255, 128, 255, 1.0f, false, Both, 33024},
    {"8-bit into 16", O, {U16, U8, U8, U8}, 128, 255, 0, 255, 1.0f, false, Both, 257},
    {"pass 8 into 16", O, {U16, U8, U8, U8}, 128, 0, 3, 0, 1.0f, false, Both, 32896},
    {"float into 16", O, {U16, F, F, F}, 0.5, 1, 0.25, 1, 1.0f, false, Both, 16384},
    {"pass float into 16", O, {U16, F, F, F}, 0.3, 0, 0.1, 0, 1.0f, false, Loops, 19661},
    {"pass float into 16", O, {U16, F, F, F}, 0.3, 0, 0.1, 0, 1.0f, true, Loops, 19660},
    {"pass 19660.5", O, {U16, F, F, F}, 0.3, 0, 0.1, 0, 1.0f, false, Rows, 19660},
    {"pass 19660.5", O, {U16, F, F, F}, 0.3, 0, 0.1, 0, 1.0f, true, Rows, 19661},
    {"all float", O, BF, 0.5, 1, 0.25, 1, 1.0f, false, Loops, 0.25},
    {"all float", O, BF, 0.75, 1, 0.25, 1, 1.0f, false, Both, 0.625},
    {"all float", O, BF, 1, 1, 1, 1, 1.0f, false, Both, 1.0},
    {"all float, empty backdrop", O, BF, 0.3, 0, 0.6, 1, 1.0f, false, Both, 0.6},
    {"all float, empty backdrop", O, BF, 0.3, 0, 0.6, 1, 0.5f, false, Both, 0.6},
    {"8-bit into float", O, {F, U8, U8, U8}, 128, 255, 128, 255, 1.0f, false, Both, 0.503913939},
    {"8-bit into float", O, {F, U8, U8, U8}, 128, 255, 128, 255, 1.0f, true, Both, 0.503913820},
    {"pass 8 into float", O, {F, U8, U8, U8}, 100, 0, 7, 0, 1.0f, false, Both, 0.392156899},
    {"pass 8 into float", O, {F, U8, U8, U8}, 100, 0, 7, 0, 1.0f, true, Both, 0.392156839},
    // Overlay rows: halves round to even, the loops half up.
    {"194.5", O, B8, 164, 84, 210, 86, 1.0f, false, Rows, 194},
    {"194.5", O, B8, 164, 84, 210, 86, 1.0f, false, Loops, 195},
    {"168.5", O, B8, 210, 189, 41, 141, 1.0f, false, Rows, 168},
    {"168.5", O, B8, 210, 189, 41, 141, 1.0f, false, Loops, 169},
    {"inverted half", O, B8, 42, 213, 98, 104, 1.0f, true, Rows, 43},
    {"inverted half", O, B8, 42, 213, 98, 104, 1.0f, true, Loops, 42},
    {"inverted half, plain", O, B8, 42, 213, 98, 104, 1.0f, false, Both, 43},
    {"opaque", O, B8, 0, 255, 200, 255, 1.0f, false, Both, 0},
    {"opaque", O, B8, 255, 255, 0, 255, 1.0f, false, Both, 255},
    {"opaque", O, B8, 64, 255, 200, 255, 1.0f, false, Both, 100},
    {"opaque", O, B8, 200, 255, 64, 255, 1.0f, false, Both, 173},
    {"pass 8 into 16", O, {U16, U8, U8, U8}, 1, 0, 3, 0, 1.0f, true, Both, 257},
    {"pass 8 into 16", O, {U16, U8, U8, U8}, 127, 0, 3, 0, 1.0f, false, Both, 32639},
    {"pass 8 into 16", O, {U16, U8, U8, U8}, 200, 0, 3, 0, 1.0f, true, Both, 51400},
    {"pass float into 8", O, {U8, F, F, F}, 0.5, 0, 3, 0, 1.0f, false, Both, 128},
    {"pass float into 8", O, {U8, F, F, F}, 1.0, 0, 3, 0, 1.0f, false, Both, 255},
    {"pass 2.5 / 255 into 8", O, {U8, F, F, F}, double(2.5f / 255.0f), 0, 3, 0, 1.0f, false, Rows, 2},
    {"pass 2.5 / 255 into 8", O, {U8, F, F, F}, double(2.5f / 255.0f), 0, 3, 0, 1.0f, true, Rows, 3},
    {"pass float into 16", O, {U16, F, F, F}, 0.5, 0, 3, 0, 1.0f, false, Both, 32768},
    {"pass float into 16", O, {U16, F, F, F}, 0.5, 0, 3, 0, 1.0f, true, Both, 32767},
    {"pass 2.5 / 65535 into 16", O, {U16, F, F, F}, double(2.5f / 65535.0f), 0, 3, 0, 1.0f, false, Rows, 2},
    {"pass 2.5 / 65535 into 16", O, {U16, F, F, F}, double(2.5f / 65535.0f), 0, 3, 0, 1.0f, true, Rows, 3},
    {"float tie 39.5", O, {U8, F, U8, U8}, 0.5, 0.5, 1, 136, 1.0f, false, Rows, 40},
    {"float tie 39.5", O, {U8, F, U8, U8}, 0.5, 0.5, 1, 136, 1.0f, false, Loops, 39},
    {"float tie", O, BF, 0.5, 1, double(0.1f), 1, 1.0f, false, Rows, 0.10000002384185791},
    {"float tie", O, BF, 0.5, 1, double(0.1f), 1, 1.0f, false, Loops, 0.10000000149011612},
    {"16-bit opaque", O, B16, 32768, 65535, 32768, 65535, 1.0f, false, Rows, 32768},
    {"16-bit opaque", O, B16, 32768, 65535, 32768, 65535, 1.0f, true, Rows, 32769},
    {"16-bit opaque", O, B16, 32768, 65535, 32768, 65535, 1.0f, false, Loops, 32769},
    {"16-bit opaque", O, B16, 32768, 65535, 32768, 65535, 1.0f, true, Loops, 32768},
    {"16-bit opaque", O, B16, 1000, 65535, 1000, 65535, 1.0f, false, Both, 31},
    {"16-bit opaque", O, B16, 49152, 65535, 0, 65535, 1.0f, false, Both, 32769},
    {"16-bit opaque", O, B16, 16384, 65535, 65535, 65535, 1.0f, false, Both, 32768},
    {"55246.5", O, B16, 57711, 65535, 22446, 65535, 1.0f, false, Rows, 55246},
    {"55246.5", O, B16, 57711, 65535, 22446, 65535, 1.0f, false, Loops, 55247},
    {"55246.5", O, B16, 57711, 65535, 22446, 65535, 1.0f, true, Rows, 55247},
    {"60418.5", O, B16, 37639, 65535, 59525, 65535, 1.0f, false, Rows, 60418},
    {"60418.5", O, B16, 37639, 65535, 59525, 65535, 1.0f, false, Loops, 60419},
    {"60418.5", O, B16, 37639, 65535, 59525, 65535, 1.0f, true, Rows, 60418},
    {"16-bit ends", O, B16, 65535, 65535, 0, 65535, 1.0f, true, Both, 65535},
    {"16-bit ends", O, B16, 0, 65535, 65535, 65535, 1.0f, true, Both, 0},
    {"8-bit into float", O, {F, U8, U8, U8}, 64, 255, 255, 255, 1.0f, false, Both, 0.501960813999176},
    {"8-bit into float", O, {F, U8, U8, U8}, 192, 255, 0, 255, 1.0f, false, Both, 0.5058825016021729},
    {"8-bit into float", O, {F, U8, U8, U8}, 255, 255, 0, 255, 1.0f, false, Both, 1.0},
    {"8-bit into float", O, {F, U8, U8, U8}, 0, 255, 255, 255, 1.0f, false, Both, 0.0},
    {"pass 8 into float", O, {F, U8, U8, U8}, 1, 0, 7, 0, 1.0f, false, Both, 0.003921568859368563},
    {"pass 8 into float", O, {F, U8, U8, U8}, 1, 0, 7, 0, 1.0f, true, Both, 0.0039215087890625},
    {"pass 16 into float", O, {F, U16, U8, U8}, 1, 0, 7, 0, 1.0f, false, Both, 1.5259021893143654e-05},
    {"pass 16 into float", O, {F, U16, U8, U8}, 1, 0, 7, 0, 1.0f, true, Both, 1.52587890625e-05},
    {"pass float into float", O, BF, 1e-9, 0, 7, 0, 1.0f, false, Both, double(1e-9f)},
    {"pass float into float", O, BF, 1e-9, 0, 7, 0, 1.0f, true, Both, 0.0},
    {"float middles", O, BF, 0.5, 1, 0.5, 1, 1.0f, false, Rows, 0.5},
    {"float middles", O, BF, 0.25, 1, 1.0, 1, 1.0f, false, Both, 0.5},
    {"float middles", O, BF, 0.75, 1, 0.0, 1, 1.0f, false, Both, 0.5},
    {"float partial", O, BF, 0.3, 0.6, 0.7, 0.4, 0.5f, false, Both, 0.3682352900505066},
    {"float partial", O, BF, 0.3, 0.6, 0.7, 0.4, 0.5f, true, Both, 0.3682352900505066},
    // Out-of-range floats saturate into integers (NaN to 0) on both paths;
    // float outputs are not clamped.
    {"pass 1.5 into 16", O, {U16, F, F, F}, 1.5, 0, 3, 0, 1.0f, false, Both, 65535},
    {"pass 2.0 into 16", O, {U16, F, F, F}, 2.0, 0, 3, 0, 1.0f, false, Both, 65535},
    {"pass -0.0001 into 16", O, {U16, F, F, F}, -0.0001, 0, 3, 0, 1.0f, false, Both, 0},
    {"pass NaN into 16", O, {U16, F, F, F}, kNaN, 0, 3, 0, 1.0f, false, Both, 0},
    {"pass NaN into 16", O, {U16, F, F, F}, kNaN, 0, 3, 0, 1.0f, true, Both, 65535},
    {"pass 1.5 into 8", O, {U8, F, F, F}, 1.5, 0, 3, 0, 1.0f, false, Both, 255},
    {"pass -0.1 into 8", O, {U8, F, F, F}, -0.1, 0, 3, 0, 1.0f, false, Both, 0},
    {"pass 300 into 8", O, {U8, F, F, F}, 300, 0, 3, 0, 1.0f, false, Both, 255},
    {"float below 0", O, BF, -0.5, 1, 0.5, 1, 1.0f, false, Both, -0.5},
    {"float below 0", O, BF, -0.5, 1, 0.5, 1, 1.0f, true, Both, 0.0},
    {"float above 1", O, BF, 1.5, 1, 0.5, 1, 1.0f, false, Both, 1.0},
    {"float above 1", O, BF, 1.5, 1, 0.5, 1, 1.0f, true, Both, 1.5},
    {"alphas of 3", O, BF, 0.1, 3, 1, 3, 1.0f, false, Both, 1.5999999046325684},
    {"NaN opacity keeps the backdrop", O, B8, 77, 128, 200, 255, float(kNaN), false, Both, 77},
    {"NaN opacity keeps the backdrop", O, B8, 77, 128, 200, 255, float(kNaN), true, Both, 77},

    // Hard Light, the layer decides.
    {"screen side", H, B8, 100, 255, 200, 255, 1.0f, false, Both, 188},
    {"product side", H, B8, 100, 255, 50, 255, 1.0f, false, Both, 39},
    {"middles", H, B8, 128, 255, 128, 255, 1.0f, false, Both, 128},
    {"middles", H, B8, 128, 255, 127, 255, 1.0f, false, Both, 127},
    {"white layer", H, B8, 0, 255, 255, 255, 1.0f, false, Both, 255},
    {"black", H, B8, 0, 255, 0, 255, 1.0f, false, Both, 0},
    {"half layer alpha", H, B8, 200, 255, 100, 128, 1.0f, false, Both, 178},
    {"empty backdrop shows the layer", H, B8, 100, 0, 50, 255, 1.0f, false, Both, 50},
    {"empty backdrop shows the layer", H, B8, 100, 0, 200, 255, 1.0f, false, Both, 200},
    {"half opacity", H, B8, 100, 128, 200, 255, 0.5f, false, Both, 163},
    {"half opacity", H, B8, 100, 128, 200, 255, 0.5f, true, Both, 163},
    {"pass 8", H, B8, 77, 0, 9, 0, 1.0f, false, Both, 77},
    {"pass 8", H, B8, 77, 0, 9, 0, 1.0f, true, Both, 77},
    {"pass 16 into 8", H, {U8, U16, U8, U8}, 128, 0, 9, 0, 1.0f, false, Both, 0},
    {"pass 16 into 8", H, {U8, U16, U8, U8}, 128, 0, 9, 0, 1.0f, true, Both, 1},
    {"pass 16 into 8", H, {U8, U16, U8, U8}, 129, 0, 9, 0, 1.0f, false, Both, 0},
    {"pass 16 into 8", H, {U8, U16, U8, U8}, 129, 0, 9, 0, 1.0f, true, Both, 1},
    {"pass 16 into 8", H, {U8, U16, U8, U8}, 130, 0, 9, 0, 1.0f, false, Both, 1},
    {"pass 16 into 8", H, {U8, U16, U8, U8}, 130, 0, 9, 0, 1.0f, true, Both, 1},
    {"pass 16 into 8", H, {U8, U16, U8, U8}, 65535, 0, 9, 0, 1.0f, false, Both, 255},
    {"pass 16 into 8", H, {U8, U16, U8, U8}, 32896, 0, 9, 0, 1.0f, false, Both, 128},
    {"pass float into 8", H, {U8, F, U8, U8}, 0.5, 0, 9, 0, 1.0f, false, Both, 128},
    {"pass float into 8", H, {U8, F, U8, U8}, 0.5, 0, 9, 0, 1.0f, true, Both, 127},
    {"pass float into 8", H, {U8, F, U8, U8}, 0.2, 0, 9, 0, 1.0f, false, Both, 51},
    {"pass float into 8", H, {U8, F, U8, U8}, 1.0, 0, 9, 0, 1.0f, true, Both, 255},
    {"16-bit backdrop at opacity 0", H, {U8, U16, U8, U8}, 129, 65535, 0, 255, 0.0f, false, Both, 1},
    {"layer of exactly 0.5", H, {U8, F, F, F}, 0.25, 1, 0.5, 1, 1.0f, false, Both, 64},
    {"layer of exactly 0.5", H, {U8, F, F, F}, 0.6, 1, 0.5, 1, 1.0f, false, Both, 153},
    {"float backdrop 0.5 under half alpha", H, {U8, F, U8, U8}, 0.5, 0.5, 9, 0, 1.0f, false, Both, 128},
    {"float backdrop 0.5 under half alpha", H, {U8, F, U8, U8}, 0.5, 0.5, 9, 0, 1.0f, true, Both, 127},
    {"float backdrop 0.5", H, {U8, F, F, F}, 0.5, 1, 0.25, 1, 1.0f, false, Both, 64},
    {"float backdrop 0.5", H, {U8, F, F, F}, 0.5, 1, 0.75, 1, 1.0f, false, Both, 191},
    {"opaque", H, B8, 128, 255, 64, 255, 1.0f, true, Both, 64},
    {"opaque", H, B8, 128, 255, 200, 255, 1.0f, false, Both, 200},
    {"opaque", H, B8, 200, 255, 128, 255, 1.0f, true, Both, 200},
    {"opaque", H, B8, 10, 255, 250, 255, 1.0f, false, Both, 245},
    {"opaque", H, B8, 10, 255, 250, 255, 1.0f, true, Both, 245},
    {"opaque", H, B8, 255, 255, 255, 255, 1.0f, true, Both, 255},
    // Out of range: saturated where the wrapping rows would store 2, 190,
    // 193, 254, 0, 255 and 192.
    {"2 and 2", H, {U8, F, F, F}, 2, 1, 2, 1, 1.0f, false, Both, 0},
    {"2 and 2", H, {U8, F, F, F}, 2, 1, 2, 1, 1.0f, true, Both, 0},
    {"pass 1.75 into 8", H, {U8, F, F, F}, 1.75, 0, 2, 0, 1.0f, false, Both, 255},
    {"pass -0.25 into 8", H, {U8, F, F, F}, -0.25, 0, 2, 0, 1.0f, false, Both, 0},
    {"pass 2.0 into 8", H, {U8, F, F, F}, 2.0, 0, 2, 0, 1.0f, false, Both, 255},
    {"pass 1.002 into 8", H, {U8, F, F, F}, 1.002, 0, 2, 0, 1.0f, false, Both, 255},
    {"pass -0.002 into 8", H, {U8, F, F, F}, -0.002, 0, 2, 0, 1.0f, false, Both, 0},
    {"pass NaN into 8", H, {U8, F, F, F}, kNaN, 0, 2, 0, 1.0f, false, Both, 0},
    {"pass NaN into 8", H, {U8, F, F, F}, kNaN, 0, 2, 0, 1.0f, true, Both, 255},
    {"backdrop -0.5", H, {U8, F, U8, U8}, -0.5, 1, 64, 255, 1.0f, false, Both, 0},
    {"backdrop -0.5", H, {U8, F, F, F}, -0.5, 1, 0.25, 1, 1.0f, false, Both, 0},
    {"NaN backdrop alpha", H, {U8, F, U8, U8}, 0.3, kNaN, 9, 0, 1.0f, false, Rows, 255},
    {"NaN backdrop alpha", H, {U8, F, U8, U8}, 0.3, kNaN, 9, 0, 1.0f, true, Rows, 0},
    {"NaN backdrop alpha", H, {U8, F, U8, U8}, 0.3, kNaN, 9, 0, 1.0f, false, Loops, 0},
    {"NaN backdrop alpha", H, {U8, F, U8, U8}, 0.3, kNaN, 9, 0, 1.0f, true, Loops, 255},
    {"NaN opacity keeps the backdrop", H, B8, 77, 128, 200, 255, float(kNaN), false, Both, 77},
    {"NaN opacity keeps the backdrop", H, {U16, U8, U8, U8}, 77, 128, 200, 255, float(kNaN), true, Both, 19789},
    {"NaN opacity keeps the backdrop", H, BF, 0.3, 1, 0.9, 1, float(kNaN), false, Both, 0.3},
    // 16-bit output.
    {"8 into 16", H, {U16, U8, U8, U8}, 100, 255, 200, 255, 1.0f, false, Both, 48351},
    {"8 into 16", H, {U16, U8, U8, U8}, 100, 255, 200, 255, 1.0f, true, Both, 48351},
    {"8 into 16", H, {U16, U8, U8, U8}, 100, 255, 50, 255, 1.0f, false, Both, 10078},
    {"8 into 16", H, {U16, U8, U8, U8}, 100, 255, 50, 255, 1.0f, true, Both, 10078},
    {"8 into 16", H, {U16, U8, U8, U8}, 128, 255, 128, 255, 1.0f, false, Both, 33024},
    {"8 into 16, empty backdrop", H, {U16, U8, U8, U8}, 100, 0, 50, 255, 1.0f, false, Both, 12850},
    {"all 16-bit", H, B16, 32768, 65535, 16384, 65535, 1.0f, false, Both, 16384},
    {"all 16-bit", H, B16, 32768, 65535, 49152, 65535, 1.0f, false, Both, 49152},
    {"all 16-bit, half alphas", H, B16, 65535, 32768, 0, 32768, 1.0f, false, Both, 21845},
    {"all 16-bit, half alphas", H, B16, 65535, 32768, 0, 32768, 1.0f, true, Both, 21845},
    {"all 16-bit, half alphas", H, B16, 0, 32768, 65535, 32768, 1.0f, false, Both, 43690},
    {"all 16-bit, empty layer", H, B16, 20000, 65535, 30000, 0, 1.0f, false, Both, 20000},
    {"pass 8 into 16", H, {U16, U8, U8, U8}, 200, 0, 9, 0, 1.0f, true, Both, 51400},
    {"pass float into 16", H, {U16, F, U8, U8}, 0.5, 0, 9, 0, 1.0f, false, Both, 32768},
    {"pass float into 16", H, {U16, F, U8, U8}, 0.5, 0, 9, 0, 1.0f, true, Both, 32767},
    {"pass float into 16", H, {U16, F, U8, U8}, 0.2, 0, 9, 0, 1.0f, false, Both, 13107},
    {"pass 1.75 into 16", H, {U16, F, U8, U8}, 1.75, 0, 9, 0, 1.0f, false, Both, 65535},
    {"pass 1.75 into 16", H, {U16, F, U8, U8}, 1.75, 0, 9, 0, 1.0f, true, Both, 65535},
    {"pass 1e10 into 16", H, {U16, F, U8, U8}, 1e10, 0, 9, 0, 1.0f, true, Both, 65535},
    {"pass NaN into 16", H, {U16, F, U8, U8}, kNaN, 0, 9, 0, 1.0f, false, Both, 0},
    {"pass NaN into 16", H, {U16, F, U8, U8}, kNaN, 0, 9, 0, 1.0f, true, Both, 65535},
    {"16-bit opaque", H, {U16, U8, U8, U8}, 128, 255, 64, 255, 1.0f, false, Both, 16513},
    {"16-bit opaque", H, {U16, U8, U8, U8}, 128, 255, 64, 255, 1.0f, true, Both, 16512},
    {"16-bit opaque", H, {U16, U8, U8, U8}, 128, 255, 127, 255, 1.0f, true, Both, 32767},
    {"16-bit opaque", H, {U16, U8, U8, U8}, 128, 255, 200, 255, 1.0f, false, Both, 51455},
    {"16-bit opaque", H, {U16, U8, U8, U8}, 200, 255, 128, 255, 1.0f, true, Both, 51455},
    {"16-bit opaque", H, {U16, U8, U8, U8}, 10, 255, 250, 255, 1.0f, false, Both, 63066},
    {"16-bit opaque", H, {U16, U8, U8, U8}, 255, 255, 255, 255, 1.0f, false, Both, 65535},
    {"9958.5", H, {U16, U8, U8, U8}, 11, 255, 142, 255, 1.0f, false, Rows, 9958},
    {"9958.5", H, {U16, U8, U8, U8}, 11, 255, 142, 255, 1.0f, true, Rows, 9958},
    {"9958.5", H, {U16, U8, U8, U8}, 11, 255, 142, 255, 1.0f, false, Loops, 9959},
    {"56603.5", H, {U16, U8, U8, U8}, 44, 255, 234, 255, 1.0f, false, Both, 56604},
    {"56603.5", H, {U16, U8, U8, U8}, 44, 255, 234, 255, 1.0f, true, Rows, 56603},
    {"all 16-bit opaque", H, B16, 32768, 65535, 32767, 65535, 1.0f, false, Both, 32768},
    {"all 16-bit opaque", H, B16, 32768, 65535, 32767, 65535, 1.0f, true, Both, 32767},
    {"all 16-bit opaque", H, B16, 32768, 65535, 32768, 65535, 1.0f, true, Rows, 32769},
    {"all 16-bit opaque", H, B16, 32768, 65535, 32768, 65535, 1.0f, true, Loops, 32768},
    {"all 16-bit opaque", H, B16, 32768, 65535, 50000, 65535, 1.0f, false, Both, 50000},
    {"all 16-bit opaque", H, B16, 50000, 65535, 32768, 65535, 1.0f, false, Both, 50000},
    {"all 16-bit opaque", H, B16, 1000, 65535, 60000, 65535, 1.0f, false, Both, 54634},
    {"16-bit under 8", H, {U16, U16, U8, U8}, 32768, 65535, 64, 255, 1.0f, false, Both, 16448},
    {"16-bit under 8", H, {U16, U16, U8, U8}, 1000, 65535, 250, 255, 1.0f, false, Both, 63004},
    {"8 under float", H, {U16, U8, F, F}, 128, 255, 0.25, 1, 1.0f, false, Both, 16448},
    {"8 under float", H, {U16, U8, F, F}, 128, 255, 0.75, 1, 1.0f, false, Both, 49216},
    {"8 under float", H, {U16, U8, F, F}, 128, 255, 0.75, 1, 1.0f, true, Both, 49215},
    {"8 under float, layer 0.5", H, {U16, U8, F, F}, 128, 255, 0.5, 1, 1.0f, false, Both, 32896},
    {"partial", H, {U16, U8, U8, U8}, 200, 128, 100, 255, 0.5f, false, Both, 39173},
    {"partial", H, {U16, U8, U8, U8}, 200, 128, 100, 255, 0.5f, true, Both, 39173},
    {"partial", H, B16, 40000, 30000, 20000, 50000, 0.75f, false, Both, 26605},
    {"partial", H, B16, 40000, 30000, 20000, 50000, 0.75f, true, Both, 26605},
    {"empty backdrop", H, {U16, U8, U8, U8}, 9, 0, 77, 255, 1.0f, false, Both, 19789},
    {"empty backdrop", H, B16, 9, 0, 12345, 65535, 1.0f, false, Both, 12345},
    {"float 0.5 under half alpha", H, {U16, F, U8, U8}, 0.5, 0.5, 9, 0, 1.0f, false, Both, 32768},
    {"float 0.5 under half alpha", H, {U16, F, U8, U8}, 0.5, 0.5, 9, 0, 1.0f, true, Both, 32767},
    {"float backdrop 0.5", H, {U16, F, F, F}, 0.5, 1, 0.25, 1, 1.0f, true, Both, 16384},
    {"float backdrop 0.5", H, {U16, F, F, F}, 0.5, 1, 0.75, 1, 1.0f, false, Both, 49151},
    // Saturated where the wrapping rows would store 65405, 6, 65534, 130,
    // 65405, 49152 and 65533.
    {"layer -0.001", H, {U16, U8, F, F}, 255, 255, -0.001, 1, 1.0f, false, Both, 0},
    {"layer -3", H, {U16, U8, F, F}, 255, 255, -3.0, 1, 1.0f, false, Both, 0},
    {"pass 2.0 into 16", H, {U16, F, U8, U8}, 2.0, 0, 9, 0, 1.0f, false, Both, 65535},
    {"pass 1.002 into 16", H, {U16, F, U8, U8}, 1.002, 0, 9, 0, 1.0f, false, Both, 65535},
    {"pass -0.002 into 16", H, {U16, F, U8, U8}, -0.002, 0, 9, 0, 1.0f, false, Both, 0},
    {"backdrop -0.5", H, {U16, F, F, F}, -0.5, 1, 0.25, 1, 1.0f, false, Both, 0},
    {"negative union alpha", H, {U16, F, F, F}, 0.3, 0, 3.0, -1.0, 1.0f, false, Both, 65535},
    // Float output.
    {"all float", H, BF, 0.5, 1, 0.25, 1, 1.0f, false, Both, 0.25},
    {"all float", H, BF, 0.5, 1, 0.25, 1, 1.0f, true, Both, 0.25},
    {"all float", H, BF, 0.5, 1, 0.75, 1, 1.0f, true, Both, 0.75},
    {"layer 0.5", H, BF, 0.25, 1, 0.5, 1, 1.0f, false, Both, 0.25},
    {"layer 0.5", H, BF, double(0.1f), 1, 0.5, 1, 1.0f, false, Loops, 0.100000001},
    {"layer 0.5", H, BF, double(0.1f), 1, 0.5, 1, 1.0f, false, Rows, 0.100000024},
    {"ones", H, BF, 1, 1, 1, 1, 1.0f, true, Both, 1.0},
    {"zeros", H, BF, 0, 1, 0, 1, 1.0f, true, Both, 0.0},
    {"half alphas", H, BF, 0.3, 0.5, 0.8, 0.5, 1.0f, false, Both, 0.606666684},
    {"half alphas", H, BF, 0.3, 0.5, 0.8, 0.5, 1.0f, true, Both, 0.606666684},
    {"8 into float", H, {F, U8, U8, U8}, 128, 255, 64, 255, 1.0f, false, Both, 0.251964658},
    {"8 into float", H, {F, U8, U8, U8}, 128, 255, 64, 255, 1.0f, true, Both, 0.251964569},
    {"8 into float", H, {F, U8, U8, U8}, 100, 255, 200, 255, 1.0f, false, Both, 0.737793267},
    {"8 into float", H, {F, U8, U8, U8}, 128, 255, 127, 255, 1.0f, true, Both, 0.499992251},
    {"8 into float", H, {F, U8, U8, U8}, 200, 255, 128, 255, 1.0f, false, Both, 0.785159647},
    {"8 into float", H, {F, U8, U8, U8}, 10, 255, 250, 255, 1.0f, true, Both, 0.962322176},
    {"8 at opacity 0", H, {F, U8, U8, U8}, 3, 27, 9, 255, 0.0f, false, Both, 0.0117647061},
    {"out of range", H, BF, 0.5, 1, 2.0, 1, 1.0f, false, Both, 1.0},
    {"out of range", H, BF, 0.5, 1, 2.0, 1, 1.0f, true, Both, 2.0},
    {"out of range", H, BF, 0.5, 1, -0.5, 1, 1.0f, false, Both, -0.5},
    {"out of range", H, BF, 0.5, 1, -0.5, 1, 1.0f, true, Both, 0.0},
    {"out of range", H, BF, 2.0, 1, 2.0, 1, 1.0f, false, Both, -1.0},
    {"out of range", H, BF, -0.25, 1, 0.5, 1, 1.0f, false, Both, -0.25},
    {"alphas of 2 are empty", H, BF, 0.7, 2, 0.1, 2, 1.0f, false, Both, 0.7},
    {"float screen side on the tie", H, BF, double(0.1f), 0.8, 0.5, 1, 1.0f, false, Rows, 0.179999992},
    {"pass float into float", H, BF, double(0.1f), 0, 9, 0, 1.0f, false, Both, 0.100000001},
    {"pass float into float", H, BF, double(0.1f), 0, 9, 0, 1.0f, true, Both, 0.100000024},
    {"pass float into float", H, BF, -0.0, 0, 9, 0, 1.0f, false, Rows, -0.0},
    {"pass float into float", H, BF, -0.0, 0, 9, 0, 1.0f, false, Loops, 0.0},
    {"pass float into float", H, BF, -0.0, 0, 9, 0, 1.0f, true, Both, 0.0},
    {"pass float into float", H, BF, 2.5, 0, 9, 0, 1.0f, true, Both, 2.5},
    {"pass float into float", H, BF, kNaN, 0, 9, 0, 1.0f, true, Both, kNaN},
    {"pass float into float", H, BF, double(1e-30f), 0, kNaN, 0, 1.0f, false, Both, double(1e-30f)},
    {"pass float into float", H, BF, double(1e-30f), 0, kNaN, 0, 1.0f, true, Both, 0.0},
    {"pass 16 into float", H, {F, U16, U8, U8}, 1, 0, 9, 0, 1.0f, true, Both, 1.52587891e-05},
    {"NaN backdrop alpha into float", H, {F, F, U8, U8}, 0.3, kNaN, 9, 0, 1.0f, false, Rows, 1.0},
    {"NaN backdrop alpha into float", H, {F, F, U8, U8}, 0.3, kNaN, 9, 0, 1.0f, true, Rows, 0.0},
    {"NaN backdrop alpha into float", H, {F, F, U8, U8}, 0.3, kNaN, 9, 0, 1.0f, false, Loops, kNaN},
};

TEST(ContrastRowsWorked, ValuesOfBothPaths)
{
    // An entry marked Both is run twice and has to give the same value each time. Nothing stops at
    // the first failure, so one run of the test lists every entry that has moved.
    for (const Worked& w : kWorked)
        for (const Path path : {Rows, Loops}) {
            if (w.path != Both && w.path != path)
                continue;
            // Level -1 lets the block reach the rows and level 0 keeps it on the loops, as the
            // hand-off cases below show. No size is given, so the entry relies on the default
            // block being one that the rows accept; with another width the Rows entries would be
            // measured on the loops.
            const double got = runBlock(w.mode, w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert,
                                        path == Rows ? -1 : 0);
            // The output type goes into the comparison because want is a double: a decimal such as
            // 0.606666684 has to be taken to the nearest float before it can match. The message
            // prints 17 significant digits, enough to tell any two doubles apart, so neighbouring
            // floats do not look alike in a failure.
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << modeName(w.mode) << " " << w.what << " <" << w.types.out << ", " << w.types.x1 << ", "
                << w.types.x2 << ", " << w.types.a2 << "> " << w.x1 << " " << w.a1 << " " << w.x2 << " " << w.a2
                << (w.invert ? " inverted" : "") << " on the " << (path == Rows ? "rows" : "loops") << ": "
                << std::setprecision(17) << got << ", want " << w.want;
        }
}

// ---------------------------------------------------------------------------
// Hand-off: process4 gives a block to the rows when its width is a multiple
// of 16 and the processor has SSE2; the halves 194.5 and 9958.5 tell the
// paths apart.

TEST(ContrastRowsHandOff, ByWidthAndLevel)
{
    // Widths 15 and 17 stand on either side of 16, and 8 shows that a smaller power of two is not
    // enough. The heights of 2 and 3 show that the choice does not depend on the number of lines.
    // The last three cases repeat accepted widths at level 0, where the loops must run whatever
    // the width is.
    const struct {
        int width, height, level;
        bool rows;
    } cases[] = {
        {16, 1, -1, true}, {32, 1, -1, true}, {48, 2, -1, true},  {64, 3, -1, true},  {4096, 1, -1, true},
        {1, 1, -1, false}, {2, 1, -1, false}, {8, 1, -1, false},  {15, 1, -1, false}, {17, 1, -1, false},
        {16, 1, 0, false}, {64, 2, 0, false}, {4096, 1, 0, false},
    };
    for (const auto& c : cases) {
        const ISize size(c.width, c.height);
        // The input has to be one on which the paths disagree; a value such as 128 under 128 would
        // pass on either path and prove nothing. If the rounding of a path is ever changed, this
        // pair needs a new input as well as a new number.
        EXPECT_EQ(runBlock(Mode::Overlay, B8, 164, 84, 210, 86, 1.0f, false, c.level, size), c.rows ? 194 : 195)
            << "overlay width " << c.width << " height " << c.height << " level " << c.level;
        // Checked separately from Overlay because each mode has row entries of its own, and here
        // with a 16-bit output in place of an 8-bit one. 11 under 142 takes the screen form: 1 - 2
        // * (244 / 255) * (113 / 255) = 0.15196, which is about 9958.5 of 65535.
        EXPECT_EQ(runBlock(Mode::HardLight, {U16, U8, U8, U8}, 11, 255, 142, 255, 1.0f, false, c.level, size),
                  c.rows ? 9958 : 9959)
            << "hard light width " << c.width << " height " << c.height << " level " << c.level;
    }
}

// ---------------------------------------------------------------------------
// Rows against loops, every difference classified (contrastrows_members.h).

void report(const char* what, Mode m, const Kinds& k)
{
    // Goes straight to standard output so that the tallies show up in a passing run too. The tests
    // put no limit on how often a listed kind of difference occurs, so this line is where a shift
    // in those numbers can be noticed.
    std::printf("%s %s: %ld samples;", what, modeName(m), k.samples);
    // The names are looked up by the index of the kind, so kKindNames has to keep the order of the
    // enumeration and hold an entry for each value below KindCount.
    for (int i = 0; i < KindCount; ++i)
        std::printf(" %s %ld,", kKindNames[i], k.count[i]);
    std::printf(" off the model %ld\n", k.vsModel);
}

TEST(ContrastRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    // The slice and the layout test ask for their seed with these same two arguments. Their random
    // streams are set apart afterwards, by an exclusive or in the slice and by a running number in
    // the layout test.
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "contrast rows members");
    for (const Mode m : {Mode::Overlay, Mode::HardLight}) {
        // Fresh tallies for each mode, shared by all of its type pairs. The checks after the loop
        // therefore speak for a whole mode, and the text in t.first has to say which member a
        // failure came from.
        Kinds k;
        Tally t;
        int member = 0;
        // Out and X1 are template parameters that cannot be deduced from a call without arguments,
        // so forEachPair has to name them explicitly when it calls the lambda. That makes each
        // pair a separate instantiation, and Members goes through the remaining types for its
        // pair.
        forEachPair([&]<int Out, int X1>() { Members<Out, X1>::run(m, seed, member, k, t); });
        // Differences between rows and loops are tolerated only when they fall into one of the
        // named kinds. One that fits none of them is counted as Unlisted, and a single such lane
        // fails the mode.
        EXPECT_EQ(k.count[Unlisted], 0) << modeName(m);
        // Stricter than the check on kinds: the model has to predict the rows exactly, including
        // the lanes where the rows and the loops are allowed to differ.
        EXPECT_EQ(k.vsModel, 0) << modeName(m);
        EXPECT_TRUE(t.clean()) << modeName(m) << ": " << t.first;
        report("members", m, k);
    }
}

// A seeded slice of the all-8-bit cube x1 x x2 x a2.
TEST(ContrastRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "contrast rows members");
    for (const Mode m : {Mode::Overlay, Mode::HardLight}) {
        Tally t;
        // Created anew for each mode, so Overlay and Hard Light are tried on the same picks and
        // their results can be compared. The exclusive or keeps the stream different from one
        // started on the plain seed.
        std::mt19937 g(seed ^ 0x5eedu);
        SeparableCube::runCube(m, t, [&](std::vector<uint32_t>& picks) {
            // 2^14 = 16384 picks out of the 2^24 = 16777216 combinations, or one in 1024.
            picks.resize(1u << 14);
            // The mask keeps 24 bits, one byte each for x1, x2 and a2, so every pick is a valid
            // point of the cube. Picks are drawn independently and may repeat. The generator is
            // captured by reference, so a further call would go on with the stream and not start
            // it again.
            for (uint32_t& p : picks)
                p = g() & 0xFFFFFFu;
        });
        EXPECT_TRUE(t.clean()) << modeName(m) << ": " << t.vsModel << " off the model, " << t.vsLoops
                               << " off the loops of " << t.samples << "; first: " << t.first;
    }
}

// ---------------------------------------------------------------------------
// The 16-bit to 8-bit pass-through of the rows (multiply-high) for every
// value, in groups of empty lanes and as single empty lanes among blended
// ones, plain and inverted.

TEST(ContrastRowsPassThrough, SixteenBitIntoEightForEveryValue)
{
    // One sample for each 16-bit value, stored at the index equal to the value, so a position in
    // the output tells which input produced it.
    constexpr int n = 65536;
    std::vector<uint16_t> x1(n), a1(n, 0), x2(n, 30000), mixedA1(n);
    // The layer alpha is 0 everywhere, which leaves the backdrop alpha alone to decide whether a
    // lane is empty. The layer colour of 30000 must then never show in a passed lane.
    std::vector<uint8_t> a2(n, 0);
    for (int v = 0; v < n; ++v) {
        x1[size_t(v)] = uint16_t(v);
        // One lane in each run of 16 has a backdrop alpha and the 15 around it have none, so the
        // rows must choose between blending and passing lane by lane and cannot decide for a whole
        // group.
        mixedA1[size_t(v)] = v % 16 == 5 ? 40000 : 0;
    }
    for (const Mode m : {Mode::Overlay, Mode::HardLight})
        for (const bool inv : {false, true})
            for (const bool mixed : {false, true}) {
                auto p = factoryOf(m)(ChannelType_UInt8, ChannelType_UInt16, ChannelType_UInt16, ChannelType_UInt16,
                                      ChannelType_UInt8);
                p->setInvert(inv);
                std::vector<uint8_t> out(n);
                const std::vector<uint16_t>& alpha = mixed ? mixedA1 : a1;
                // 65536 samples go through in 16 calls of 4096. That width is a multiple of 16, so
                // the calls qualify for the rows; a remainder with another width would fall to the
                // loops.
                for (int k = 0; k < n; k += 4096)
                    p->process4(out.data() + k, x1.data() + k, alpha.data() + k, x2.data() + k, a2.data() + k,
                                ISize(4096, 1), 0);
                long bad = 0;
                for (int v = 0; v < n; ++v) {
                    // These lanes are blended, and the formula below holds for passed lanes only.
                    // The 4096 values skipped here are still covered by the round in which every
                    // lane is empty.
                    if (mixed && v % 16 == 5)
                        continue;
                    // Write v as 257 * q + r. The plain form rounds up from r = 130 and the
                    // inverted form from r = 128, so the two disagree exactly at remainders 128
                    // and 129. For v = 32768, q is 127 and r is 129: plain gives (32768 + 127) /
                    // 257 = 127 and inverted gives 255 - (32767 + 127) / 257 = 255 - 127 = 128.
                    // Rounding v / 257 to nearest would give 128 both times and must not be put in
                    // its place.
                    const int want = inv ? 255 - (65535 - v + 127) / 257 : (v + 127) / 257;
                    // The count goes up for every mismatch, but only the first five are printed; a
                    // wrong constant could otherwise produce tens of thousands of messages. The
                    // total is reported by the check after the loop.
                    if (out[size_t(v)] != want && bad++ < 5)
                        ADD_FAILURE() << modeName(m) << (inv ? " inverted" : "") << (mixed ? " mixed" : "") << ": "
                                      << v << " gives " << int(out[size_t(v)]) << ", want " << want;
                }
                EXPECT_EQ(bad, 0);
            }
}

// ---------------------------------------------------------------------------
// Layout: the entries on planes at every byte offset, with canaries after
// the block and before a shifted output, and the output over x1.

template <int Out, int X1, int X2, int A2>
void layoutCase(Mode m, const ISize& size, int shifted, bool overX1, float opacity, bool invert, uint32_t seed)
{
    using Ot = SampleOf<Out>;
    using namespace SimdRowsLayout;
    // The number of samples from the first line to the end of the block, including the gaps
    // between lines. All planes share this one layout. The argument shifted picks what is
    // displaced: 0 the output, 1 to 4 the planes x1, a1, x2 and a2, and 5 none of them.
    const size_t span = spanOf(size);
    std::mt19937 g(seed);
    // Holds the reference values. The calls work on copies, so pl still has the original backdrop
    // after an output written over x1 has replaced it, and the expected values can be computed
    // afterwards.
    Planes<Out, X1, X2, A2> pl(span + 16);
    pl.fillRandom(g);
    // Each plane gets storage of its own, so that one of them can be displaced while the others
    // stay where they are.
    Input<SampleOf<X1>> x1(span), a1(span);
    Input<SampleOf<X2>> x2(span);
    Input<SampleOf<A2>> a2(span);
    for (size_t i = 0; i < span; ++i) {
        x1.set(i, pl.x1[i]);
        a1.set(i, pl.a1[i]);
        x2.set(i, pl.x2[i]);
        a2.set(i, pl.a2[i]);
    }
    // kGuard samples behind the block catch writes past its end, and one more makes room for the
    // displaced output. With the shift, the last sample checked is out[span + kGuard], exactly the
    // last one allocated.
    VectorModel::Buffer<Ot> out(span + kGuard + 1, sentinel<Ot>());
    Ot* o = out.get() + (shifted == 0 ? 1 : 0);
    const SampleOf<X1>* px1 = x1.ptr(shifted == 1);
    // Decided at compile time because px1 = o compiles only when both have the same sample type.
    // For other members the block vanishes, and the caller has to pass overX1 as false.
    if constexpr (Out == X1) {
        if (overX1) {
            // Fills the whole span, gaps included, since the output plane now also serves as the
            // backdrop. The sentinels in the gaps are overwritten by this, which the expected
            // values below take into account.
            for (size_t i = 0; i < span; ++i)
                o[i] = pl.x1[i];
            px1 = o;
        }
    }
    auto rows = m == Mode::Overlay ? &simdRows_overlay<Out, X1, X2, A2> : &simdRows_hard_light<Out, X1, X2, A2>;
    // Calls the entry directly, without the choice that process4 makes by width. The sizes handed
    // in must therefore be ones the rows accept, and all widths in the list below are multiples of
    // 16.
    rows(size, invert, o, px1, a1.ptr(shifted == 2), x2.ptr(shifted == 3), a2.ptr(shifted == 4), opacity);
    long bad = 0;
    std::string first;
    for (size_t i = 0; i < span + kGuard; ++i) {
        // A single line is contiguous and may have any length. Several lines start 64 samples
        // apart, so their width must not exceed 64: for 48 x 2, samples 0 to 47 and 64 to 111
        // belong to the block and 48 to 63 are gap. A height of 0 or -1 puts no sample in the
        // block, and the call must then write nothing.
        const bool inBlock = size.height > 0 && (size.height == 1 ? i < size_t(size.width)
                                                                  : (i % 64) < size_t(size.width) &&
                                                                        i / 64 < size_t(size.height));
        Ot want;
        if (inBlock) {
            Divergence d;
            // The model is asked lane by lane with the original inputs, so a row that read a
            // backdrop sample after overwriting it would show up here. The divergence record is
            // required by the call but not looked at, since the loops play no part in this test.
            want = modelLane<Ot>(m, pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d);
        } else {
            // Samples outside the block must be left as they were before the call: the copied
            // backdrop within the span when the output lies over x1, and the sentinel everywhere
            // else.
            want = (overX1 && Out == X1 && i < span) ? Ot(pl.x1[i]) : sentinel<Ot>();
        }
        if (!sameSample(o[i], want) && bad++ == 0)
            first = "sample " + std::to_string(i) + ": " + show(o[i]) + ", want " + show(want);
    }
    // Only the displaced output has a sample in front of it. In the other cases out[0] is the
    // first sample of the block and holds a result.
    if (shifted == 0) {
        EXPECT_TRUE(sameSample(out[0], sentinel<Ot>())) << "the canary before the output";
    }
    EXPECT_EQ(bad, 0) << modeName(m) << " <" << Out << ", " << X1 << ", " << X2 << ", " << A2 << "> " << size.width
                      << " x " << size.height << ", shifted plane " << shifted << (overX1 ? ", over x1" : "")
                      << ": " << first;
}

TEST(ContrastRowsLayout, WidthsHeightsAlignmentsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "contrast rows members");
    // The heights 0 and -1 are the empty blocks. The sizes with several lines leave gaps of 48,
    // 32, 16 and 0 samples, and the widths beyond 64 appear with one line only, as the 64-sample
    // distance between lines requires.
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(16, 1), ISize(16, 2),   ISize(32, 3),
                           ISize(48, 2), ISize(64, 3),  ISize(128, 1), ISize(4096, 1)};
    int k = 0;
    for (const Mode m : {Mode::Overlay, Mode::HardLight})
        for (const ISize& s : sizes)
            for (int shifted = 0; shifted <= 5; ++shifted) {
                // Together with the inversion, which is on for 1 and 4, the six rounds cover all
                // four combinations: 1.0 plain at 0 and 2, 0.7 inverted at 1, 0.7 plain at 3 and
                // 5, and 1.0 inverted at 4. The output over x1 is thus tried at 0.7 and plain.
                const float op = shifted % 2 ? 0.7f : 1.0f;
                const bool inv = shifted % 3 == 1;
                // A new seed for each mode, size and shift, 2 * 9 * 6 = 108 in all. The five
                // members of a round share one, so a failure can be repeated from the base seed
                // and the position in the loops.
                const uint32_t sd = seed + uint32_t(k++);
                // Across the five members each of the four type positions takes all three types at
                // least once. These first three have equal output and backdrop types and so can
                // also run with the output over x1.
                layoutCase<U8, U8, U8, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutCase<U16, U16, U8, F>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutCase<F, F, U16, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                // Output and backdrop types differ in these two, so they never run in place; their
                // round with shifted equal to 5 has every plane undisplaced and a separate output.
                layoutCase<U8, F, U16, U16>(m, s, shifted, false, op, inv, sd);
                layoutCase<U16, U8, F, U16>(m, s, shifted, false, op, inv, sd);
            }
}

} // namespace

