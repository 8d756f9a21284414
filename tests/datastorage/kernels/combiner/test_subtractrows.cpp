// Subtract and Divide with their SSE2 rows, Pin Light and Hard Mix (whose
// rows test_lightrows.cpp checks): the worked values of both paths in one table; the rows
// against the loops and the per-lane model (separable_rows_model.h) on
// seeded tables of all 81 members and a seeded slice of the all-8-bit cube
// (the whole cube runs in ds_subtractrows_slow_test); the floating-point
// control state the Divide rows rely on; the hand-off by width; the layout of
// the rows entries; the opacity clamp and classify4 as one table; the four
// factories of the Subtract, Divide, Difference and Exclusion group.

#include "kernels/combiner/separable_cube.h"
#include "kernels/combiner/separable_members.h"
#include "kernels/combiner/separable_rows_cases.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/CombinerTerms.h"
#include "datastorage/kernels/combiner/DataProcessing_blendmodes_impl.h"
#include "datastorage/kernels/combiner/SeparableSimdRows.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;
using namespace SeparableCases;
using DataStorageTest::CriticalLog;

namespace {

// Checks the vectorised rows of Subtract and Divide against three references: hand-worked results,
// the scalar loops and a per-lane model. The SIMD level steers most comparisons: -1 lets a
// suitable width take the rows, 0 forces the loops, and tests that change it put -1 back. Rows and
// loops may differ where a scaled value lies on a half, because the rows round to the even
// neighbour and the loops round up. Pin Light and Hard Mix have only scalar loops here and join
// the worked values and the classification table. The remaining tests cover direct calls of the
// rows entries, classify4 and what the factories build, refuse or abort on.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();
// Only a divide by zero gives an infinite colour in the table: float -0.5 over 0 wants minus
// infinity, so a negative quotient is not clamped from below.
const double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Worked values.

enum Path { Rows, Loops, Both };

// One sample composited once, with the result it must give. The aggregate is filled by position,
// so a new field has to go where every row of kWorked and the push_back in workedTable can supply
// it.
struct Worked {
    const char* what;
    const char* mode;
    CombinerFactory make;
    // Four types, not five: the backdrop alpha a1 has no entry because it shares the type of x1,
    // which the factories insist on.
    Types types;
    // Values are in the units of their own channel type: 255 is full for 8-bit, 65535 for 16-bit
    // and 1 for float. Doubles hold all three exactly, and also NaN and float values outside 0..1.
    double x1, a1, x2, a2;
    float opacity;
    // The wanted values follow from inverting both colours, blending, and inverting the result.
    // Divide of 200 by 100 becomes 55 / 155, which scales to 90.48 and rounds to 90, and 255 - 90
    // gives 165.
    bool invert;
    // Both runs the row twice with one wanted value. Cases that land on a half need a Rows and a
    // Loops entry when the even neighbour is the lower one: 2.5 gives 2 and 3, but 25.5 gives 26
    // on either path.
    Path path;
    double want;
};

// Each macro fills two fields, mode and make, so a table row shows one entry fewer than Worked has
// members. Keeping the pair together stops a label from naming another mode's factory.
#define SUB "subtract", &createDataProcessing_subtract
#define DIV "divide", &createDataProcessing_divide
#define PIN "pin light", &createDataProcessing_pin_light
#define MIX "hard mix", &createDataProcessing_hard_mix

// The order is output, backdrop, layer, layer alpha, as in the template arguments of the rows
// entries; {U8, U8, U8, F} therefore means that only the layer alpha is float.
const Types k8{U8, U8, U8, U8}, k16{U16, U16, U16, U16}, kF{F, F, F, F};

const Worked kWorked[] = {
    // Subtract, 8-bit.
    {"200 less 50", SUB, k8, 200, 255, 50, 255, 1.0f, false, Both, 150},
    {"200 less 50", SUB, k8, 200, 255, 50, 255, 1.0f, true, Both, 255},
    {"50 less 200", SUB, k8, 50, 255, 200, 255, 1.0f, false, Both, 0},
    {"100 less 100", SUB, k8, 100, 255, 100, 255, 1.0f, false, Both, 0},
    {"200 less 50 at half opacity", SUB, k8, 200, 255, 50, 255, 0.5f, false, Both, 175},
    {"200 less 50, alphas 128", SUB, k8, 200, 128, 50, 128, 1.0f, false, Both, 133},
    {"no backdrop alpha", SUB, k8, 200, 0, 50, 255, 1.0f, false, Both, 50},
    {"white less black", SUB, k8, 255, 255, 0, 255, 1.0f, false, Both, 255},
    {"2.5", SUB, k8, 5, 255, 200, 255, 0.5f, false, Rows, 2},
    {"2.5", SUB, k8, 5, 255, 200, 255, 0.5f, false, Loops, 3},
    {"18.5", SUB, k8, 18, 216, 128, 72, 1.0f, false, Rows, 18},
    {"18.5", SUB, k8, 18, 216, 128, 72, 1.0f, false, Loops, 19},
    {"NaN opacity is the backdrop", SUB, k8, 77, 128, 200, 255, kNaNf, false, Both, 77},
    {"NaN opacity is the backdrop", SUB, k8, 77, 128, 200, 255, kNaNf, true, Both, 77},
    // Subtract, 16-bit output from 8-bit inputs.
    {"200 less 50", SUB, {U16, U8, U8, U8}, 200, 255, 50, 255, 1.0f, false, Both, 150 * 257},
    {"200 less 50", SUB, {U16, U8, U8, U8}, 200, 255, 50, 255, 1.0f, true, Both, 65535},
    {"50 less 200", SUB, {U16, U8, U8, U8}, 50, 255, 200, 255, 1.0f, true, Both, 65535 - 150 * 257},
    {"25360.5", SUB, {U16, U8, U8, U8}, 54, 3, 100, 200, 1.0f, false, Rows, 25360},
    {"25360.5", SUB, {U16, U8, U8, U8}, 54, 3, 100, 200, 1.0f, false, Loops, 25361},
    {"34350.5", SUB, {U16, U8, U8, U8}, 215, 209, 155, 138, 1.0f, false, Rows, 34350},
    {"34350.5", SUB, {U16, U8, U8, U8}, 215, 209, 155, 138, 1.0f, false, Loops, 34351},
    // Subtract, float colours: 0.7 - 0.2 is exactly 0.5, v = 32767.5.
    {"0.7 less 0.2", SUB, {U16, F, F, F}, 0.7, 1, 0.2, 1, 1.0f, false, Both, 32768},
    {"200 less 50", SUB, {F, U8, U8, U8}, 200, 255, 50, 255, 1.0f, false, Both, double(0.58823538f)},
    {"200 less 50", SUB, {F, U8, U8, U8}, 200, 255, 50, 255, 1.0f, true, Both, 1.0},
    // Out of range: float results stay as they are, integer ones saturate.
    {"-1 less 0, alphas 0.5", SUB, kF, -1, 0.5, 0, 0.5, 1.0f, false, Both, double(-1.0f / 3.0f)},
    {"-1 less 0, alphas 0.5", SUB, {U8, F, F, F}, -1, 0.5, 0, 0.5, 1.0f, false, Both, 0},
    {"1.5 less 0", SUB, {U8, F, F, F}, 1.5, 1, 0, 1, 1.0f, false, Both, 255},
    {"kept 1.5", SUB, {U8, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 255},
    {"kept 1.5", SUB, {U16, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 65535},
    {"kept -0.002", SUB, {U8, F, U8, U8}, -0.002, 0, 7, 0, 1.0f, false, Both, 0},
    {"kept -0.002", SUB, {U16, F, U8, U8}, -0.002, 0, 7, 0, 1.0f, false, Both, 0},
    {"kept 0.5", SUB, {U8, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, false, Both, 128},
    {"kept 0.5", SUB, {U8, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, true, Both, 127},
    {"kept 0.5", SUB, {U16, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, true, Both, 32767},
    {"kept 16-bit 128", SUB, {U8, U16, U8, U8}, 128, 0, 7, 0, 1.0f, false, Both, 0},
    {"kept 16-bit 128", SUB, {U8, U16, U8, U8}, 128, 0, 7, 0, 1.0f, true, Both, 1},
    {"kept 16-bit 130", SUB, {U8, U16, U8, U8}, 130, 0, 7, 0, 1.0f, true, Both, 1},
    {"kept 8-bit 1", SUB, {F, U8, U8, U8}, 1, 0, 7, 0, 1.0f, true, Both, double(0.0039215088f)},
    // A NaN composite: the rows take the maximum, the loops divide.
    {"NaN backdrop", SUB, kF, kNaN, 1, 0.5, 1, 1.0f, false, Rows, 1.0},
    {"NaN backdrop", SUB, kF, kNaN, 1, 0.5, 1, 1.0f, false, Loops, kNaN},
    {"NaN backdrop", SUB, {U8, F, F, F}, kNaN, 1, 0.5, 1, 1.0f, false, Rows, 255},
    {"NaN backdrop", SUB, {U8, F, F, F}, kNaN, 1, 0.5, 1, 1.0f, false, Loops, 0},
    {"NaN backdrop", SUB, {U8, F, F, F}, kNaN, 1, 0.5, 1, 1.0f, true, Rows, 0},
    {"NaN backdrop", SUB, {U8, F, F, F}, kNaN, 1, 0.5, 1, 1.0f, true, Loops, 255},

    // Divide, 8-bit.
    {"100 over 200", DIV, k8, 100, 255, 200, 255, 1.0f, false, Both, 128},
    {"200 over 100", DIV, k8, 200, 255, 100, 255, 1.0f, false, Both, 255},
    {"100 over 100", DIV, k8, 100, 255, 100, 255, 1.0f, false, Both, 255},
    {"0 over 0", DIV, k8, 0, 255, 0, 255, 1.0f, false, Both, 255},
    {"3 over 0", DIV, k8, 3, 255, 0, 255, 1.0f, false, Both, 255},
    {"0 over 5", DIV, k8, 0, 255, 5, 255, 1.0f, false, Both, 0},
    {"76.5", DIV, k8, 3, 255, 10, 255, 1.0f, false, Rows, 76},
    {"76.5", DIV, k8, 3, 255, 10, 255, 1.0f, false, Loops, 77},
    {"25.5", DIV, k8, 1, 255, 10, 255, 1.0f, false, Both, 26},
    {"layer alpha 128", DIV, k8, 100, 255, 200, 128, 1.0f, false, Both, 114},
    {"both alphas 128", DIV, k8, 100, 128, 200, 128, 1.0f, false, Both, 142},
    {"100 over 200 at half opacity", DIV, k8, 100, 255, 200, 255, 0.5f, false, Both, 114},
    {"0 over 0 at half opacity", DIV, k8, 0, 255, 0, 255, 0.5f, false, Both, 128},
    {"200 over 100 at half opacity", DIV, k8, 200, 255, 100, 255, 0.5f, false, Both, 228},
    {"100 over 200", DIV, k8, 100, 255, 200, 255, 1.0f, true, Both, 0},
    {"200 over 100", DIV, k8, 200, 255, 100, 255, 1.0f, true, Both, 165},
    {"0 over 0", DIV, k8, 0, 255, 0, 255, 1.0f, true, Both, 0},
    {"3 over 0", DIV, k8, 3, 255, 0, 255, 1.0f, true, Both, 3},
    {"3 over 10", DIV, k8, 3, 255, 10, 255, 1.0f, true, Both, 0},
    {"no alphas", DIV, k8, 77, 0, 200, 0, 1.0f, false, Both, 77},
    {"layer alone", DIV, k8, 10, 0, 200, 255, 1.0f, false, Both, 200},
    // Divide, 16-bit and float.
    {"100 over 200", DIV, k16, 100, 65535, 200, 65535, 1.0f, false, Both, 32768},
    {"19660.5", DIV, k16, 3, 65535, 10, 65535, 1.0f, false, Rows, 19660},
    {"19660.5", DIV, k16, 3, 65535, 10, 65535, 1.0f, false, Loops, 19661},
    {"200 over 100", DIV, k16, 200, 65535, 100, 65535, 1.0f, true, Both, 100},
    {"3 over 10", DIV, k16, 3, 65535, 10, 65535, 1.0f, true, Both, 0},
    {"0.25 over 0.5", DIV, kF, 0.25, 1, 0.5, 1, 1.0f, false, Both, 0.5},
    {"0 over 0", DIV, kF, 0, 1, 0, 1, 1.0f, false, Both, 1.0},
    {"-0.5 over 0", DIV, kF, -0.5, 1, 0, 1, 1.0f, false, Both, -kInf},
    {"-0.5 over -0.25", DIV, kF, -0.5, 1, -0.25, 1, 1.0f, false, Both, 1.0},
    {"0.5 over 0.25", DIV, kF, 0.5, 1, 0.25, 1, 1.0f, true, Both, double(0.33333331f)},
    {"-0.5 over 0.5", DIV, kF, -0.5, 1, 0.5, 1, 1.0f, false, Both, -1.0},
    {"64 over 128", DIV, {F, U8, U8, U8}, 64, 255, 128, 255, 1.0f, false, Both, 0.5},
    {"0.25 over 0.5", DIV, {U16, F, F, F}, 0.25, 1, 0.5, 1, 1.0f, false, Both, 32768},
    {"0.25 over 0.5", DIV, {U16, F, F, F}, 0.25, 1, 0.5, 1, 1.0f, true, Both, 0},
    {"black, alphas 0.5", DIV, {U8, F, F, F}, 0, 0.5, 0, 0.5, 1.0f, false, Both, 85},
    {"black, alphas 0.5", DIV, {U16, F, F, F}, 0, 0.5, 0, 0.5, 1.0f, false, Both, 21845},
    {"black, alphas 0.5", DIV, kF, 0, 0.5, 0, 0.5, 1.0f, false, Both, double(1.0f / 3.0f)},
    {"100 over float 0.5", DIV, {U8, U8, F, F}, 100, 255, 0.5, 1, 1.0f, false, Both, 200},
    {"100 over float 0.25", DIV, {U8, U8, F, F}, 100, 255, 0.25, 1, 1.0f, false, Both, 255},
    {"10 over float -0.5", DIV, {U8, U8, F, F}, 10, 255, -0.5, 1, 1.0f, false, Both, 255},
    // Alphas 2 and 2 unite to 0: the backdrop is kept, 76.5 rounded.
    {"alphas 2 and 2", DIV, {U8, F, F, F}, 0.3, 2, 0.5, 2, 1.0f, false, Rows, 76},
    {"alphas 2 and 2", DIV, {U8, F, F, F}, 0.3, 2, 0.5, 2, 1.0f, false, Loops, 77},
    {"kept 200", DIV, {U16, U8, U8, U8}, 200, 0, 7, 0, 1.0f, true, Both, 51400},
    {"kept 1.5", DIV, {U8, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 255},
    {"kept -0.5", DIV, {U8, F, U8, U8}, -0.5, 0, 7, 0, 1.0f, false, Both, 0},
    {"kept -0.25", DIV, {U16, F, U8, U8}, -0.25, 0, 7, 0, 1.0f, false, Both, 0},
    {"kept NaN", DIV, {U8, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, false, Both, 0},
    {"kept NaN", DIV, {U16, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, true, Both, 65535},
    {"kept NaN", DIV, kF, kNaN, 0, 7, 0, 1.0f, false, Both, kNaN},
    {"NaN layer", DIV, {U8, U8, F, F}, 10, 255, kNaN, 1, 1.0f, false, Rows, 255},
    {"NaN layer", DIV, {U8, U8, F, F}, 10, 255, kNaN, 1, 1.0f, false, Loops, 0},
    {"NaN layer alpha", DIV, {U8, U8, U8, F}, 10, 255, 20, kNaN, 1.0f, false, Rows, 255},
    {"NaN layer alpha", DIV, {U8, U8, U8, F}, 10, 255, 20, kNaN, 1.0f, true, Rows, 0},
    {"NaN opacity is the backdrop", DIV, k8, 77, 128, 200, 255, kNaNf, false, Both, 77},

    // Pin Light (scalar loops at every width).
    {"200 under 50", PIN, k8, 200, 255, 50, 255, 1.0f, false, Both, 100},
    {"50 under 200", PIN, k8, 50, 255, 200, 255, 1.0f, false, Both, 145},
    {"0 under 127", PIN, k8, 0, 255, 127, 255, 1.0f, false, Both, 0},
    {"0 under 128", PIN, k8, 0, 255, 128, 255, 1.0f, false, Both, 1},
    {"255 under 127", PIN, k8, 255, 255, 127, 255, 1.0f, false, Both, 254},
    {"255 under 128", PIN, k8, 255, 255, 128, 255, 1.0f, false, Both, 255},
    {"1.5 under 0.25", PIN, kF, 1.5, 1, 0.25, 1, 1.0f, false, Both, 0.5},
    {"-0.5 under 0.9", PIN, kF, -0.5, 1, 0.9, 1, 1.0f, false, Both, double(0.79999995f)},
    {"2 under 0.75", PIN, kF, 2, 1, 0.75, 1, 1.0f, false, Both, 1.0},
    {"-1 under 0.2", PIN, kF, -1, 1, 0.2, 1, 1.0f, false, Both, 0.0},
    {"0.3 under 1.5", PIN, kF, 0.3, 1, 1.5, 1, 1.0f, false, Both, 1.0},
    {"0.3 under -0.25", PIN, kF, 0.3, 1, -0.25, 1, 1.0f, false, Both, 0.0},
    {"0.3 under 0.5", PIN, kF, 0.3, 1, 0.5, 1, 1.0f, false, Both, double(0.3f)},
    {"0 under 0.8", PIN, kF, 0, 1, 0.8, 1, 1.0f, false, Both, double(0.6f)},

    // Hard Mix (scalar loops at every width); the line x1 + x2 = 255 is
    // added below.
    {"100 over 156", MIX, k8, 100, 255, 156, 255, 1.0f, false, Both, 255},
    {"100 over 154", MIX, k8, 100, 255, 154, 255, 1.0f, false, Both, 0},
    {"51 under 230, layer alpha 128", MIX, k8, 51, 255, 230, 128, 1.0f, false, Both, 153},
    {"51 under 230, half opacity", MIX, k8, 51, 255, 230, 255, 0.5f, false, Both, 153},
    {"51 under 100, layer alpha 128", MIX, k8, 51, 255, 100, 128, 1.0f, false, Both, 25},
    {"200 at 128 under 100", MIX, k8, 200, 128, 100, 255, 1.0f, false, Both, 178},
    {"float 0.2 under 0.9 at 128", MIX, {U8, F, F, U8}, 0.2, 1, 0.9, 128, 1.0f, false, Both, 153},
    {"1.5 under 0", MIX, kF, 1.5, 1, 0, 1, 1.0f, false, Both, 1.0},
    {"-0.5 under 1.2", MIX, kF, -0.5, 1, 1.2, 1, 1.0f, false, Both, 0.0},
    {"0.25 under 0.75", MIX, kF, 0.25, 1, 0.75, 1, 1.0f, false, Both, 0.0},
    {"0.5 under 0.5", MIX, kF, 0.5, 1, 0.5, 1, 1.0f, false, Both, 0.0},
};

// Returns the fixed rows plus 256 generated Hard Mix rows, one for each backdrop level on the line
// where backdrop and layer sum to full.
std::vector<Worked> workedTable()
{
    // A copy, because kWorked is a constant array and the generated rows have to be appended.
    std::vector<Worked> v(std::begin(kWorked), std::end(kWorked));
    // On x1 + x2 = 255 the single-precision test 1 - Cb < Cs fails for
    // these 17 backdrops and holds for the 239 others.
    static const int zero[] = {0, 64, 66, 68, 70, 72, 74, 76, 78, 80, 82, 84, 86, 88, 90, 92, 94};
    // The layer is the complement of the backdrop, so exact arithmetic would give equality
    // everywhere and only float rounding decides. Backdrop 64 with layer 191 wants 0, while its
    // neighbour 65 with layer 190 wants 255.
    for (int x1 = 0; x1 < 256; ++x1) {
        const bool isZero = std::find(std::begin(zero), std::end(zero), x1) != std::end(zero);
        v.push_back({"on x1 + x2 = 255", MIX, k8, double(x1), 255, double(255 - x1), 255, 1.0f, false, Both,
                     isZero ? 0.0 : 255.0});
    }
    return v;
}

#undef SUB
#undef DIV
#undef PIN
#undef MIX

// Runs each row through a real one-mode object on the paths it names. A failure message carries
// mode, types, inversion, opacity and path, since several rows share the same label.
TEST(SubtractWorked, ValuesOfBothPaths)
{
    for (const Worked& w : workedTable())
        for (const Path path : {Rows, Loops}) {
            // A row bound to one path is skipped on the other, where its twin entry states a
            // different result.
            if (w.path != Both && w.path != path)
                continue;
            // The path is picked through the SIMD level handed to runBlock: -1 for the rows, 0 for
            // the loops. For Pin Light and Hard Mix both levels end in the same loops, which is
            // why their rows say Both.
            const double got =
                runBlock(w.make, w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert, path == Rows ? -1 : 0);
            // Plain equality would not do, as some rows want NaN and NaN compares unequal to
            // itself. The output type is passed along with the two values.
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << w.mode << " " << w.what << " <" << w.types.out << ", " << w.types.x1 << ", " << w.types.x2
                << ", " << w.types.a2 << ">" << (w.invert ? " inverted" : "") << " opacity " << w.opacity
                << " on the " << (path == Rows ? "rows" : "loops") << ": " << got << ", want " << w.want;
        }
}

// The terms by themselves, where the frame cannot show them (a NaN colour
// makes the whole numerator NaN).
TEST(SubtractWorked, TermsAtTheirEdges)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Each case names a term, its two inputs and the exact float it must return. Subtract ends at
    // 0 for a NaN input, and also for infinity less infinity, which is NaN too, yet has no upper
    // clamp: 2 less -1 is 3. Divide lets a NaN backdrop through. Pin Light keeps the backdrop when
    // the layer is NaN: 0.3 stays 0.3.
    const struct {
        const char* what;
        // A plain function pointer lets the four terms share one table, so all of them must keep
        // the signature of two floats, backdrop first, returning a float.
        float (*term)(float, float);
        float cb, cs, want;
    } cases[] = {
        {"subtract", &CombinerTerms::subtract, 0.7f, 0.2f, 0.5f},
        {"subtract", &CombinerTerms::subtract, 0.2f, 0.7f, 0.0f},
        {"subtract", &CombinerTerms::subtract, kNaNf, 0.2f, 0.0f},
        {"subtract", &CombinerTerms::subtract, 0.2f, kNaNf, 0.0f},
        {"subtract", &CombinerTerms::subtract, inf, inf, 0.0f},
        {"subtract", &CombinerTerms::subtract, 2.0f, -1.0f, 3.0f},
        {"divide", &CombinerTerms::divide, 0.0f, 0.0f, 1.0f},
        {"divide", &CombinerTerms::divide, 0.3f, 0.6f, 0.5f},
        {"divide", &CombinerTerms::divide, -0.5f, 0.0f, -inf},
        {"divide", &CombinerTerms::divide, 0.5f, inf, 0.0f},
        {"divide", &CombinerTerms::divide, kNaNf, 0.5f, kNaNf},
        {"pin light", &CombinerTerms::pinLight, kNaNf, 0.9f, kNaNf},
        {"pin light", &CombinerTerms::pinLight, kNaNf, 0.1f, kNaNf},
        {"pin light", &CombinerTerms::pinLight, 0.3f, kNaNf, 0.3f},
        {"pin light", &CombinerTerms::pinLight, 0.3f, inf, 1.0f},
        {"pin light", &CombinerTerms::pinLight, 0.3f, -inf, 0.0f},
        {"pin light", &CombinerTerms::pinLight, 1.5f, 0.5f, 1.0f},
        {"pin light", &CombinerTerms::pinLight, 0.6f, 0.6f, 0.6f},
        {"pin light", &CombinerTerms::pinLight, 1.0f, 0.3f, 0.6f},
        {"hard mix", &CombinerTerms::hardMix, 1.0f, kNaNf, 1.0f},
        {"hard mix", &CombinerTerms::hardMix, 0.5f, kNaNf, 0.0f},
        {"hard mix", &CombinerTerms::hardMix, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const float got = c.term(c.cb, c.cs);
        // Comparing bits demands the exact float and tells +0 from -0, which == would treat as
        // equal.
        const bool same = std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(c.want);
        // NaN has many bit patterns, so when NaN is wanted any of them is accepted.
        EXPECT_TRUE(same || (std::isnan(got) && std::isnan(c.want)))
            << c.what << " (" << c.cb << ", " << c.cs << "): " << got << ", want " << c.want;
    }
}

// ---------------------------------------------------------------------------
// Rows against the loops and the per-lane model.

TEST(SubtractRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    // The slice and layout tests call testSeed with the same number and label, so the three start
    // from a common base and then vary it in their own way.
    const uint32_t seed = SimdRowsLayout::testSeed(20261225u, "subtract rows members");
    for (const Mode m : {Mode::Subtract, Mode::Divide}) {
        Tally t;
        // Divide adds 1 to the seed, so the two modes do not start from the same one. The tally
        // gathers mismatches with the model and with the loops separately.
        SeparableMembers::runMembers(m, seed + (m == Mode::Divide ? 1u : 0u), 0.5f, t);
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
        // Printed for the reader of the log; this test sets no limit of its own on how many
        // allowed differences there may be.
        std::printf("%s: %ld samples, %ld allowed differences from the loops\n", modeName(m), t.samples,
                    t.divergent);
    }
}

TEST(SubtractRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261225u, "subtract rows members");
    for (const Mode m : {Mode::Subtract, Mode::Divide}) {
        Tally t;
        // The generator is made anew for each mode, so Subtract and Divide draw from the same
        // sequence. The exclusive-or keeps that sequence apart from one started with the bare
        // seed.
        std::mt19937 g(seed ^ 0x5eedu);
        SeparableCube::runCube(
            m, t,
            [&](std::vector<uint32_t>& picks) {
                // 16384 picks out of 16777216 possible values, about one in a thousand, keep this
                // test short enough for every run.
                picks.resize(1u << 14);
                // The mask keeps 24 bits, so each pick is below 16777216. Picks are drawn
                // independently and may repeat, which costs a little coverage but no correctness.
                for (uint32_t& p : picks)
                    p = g() & 0xFFFFFFu;
            },
            {1.0f, 0.5f});
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
    }
}

// Every opaque 8-bit pair at opacity 1 and 0.5: where rows and loops differ,
// the scaled value is an exact half (or the float just below one half) and
// the rows hold the even neighbour, the loops the one above.
TEST(SubtractRowsCube, OpaquePairsDifferOnlyAtHalves)
{
    // 65536 is 256 * 256, one sample for each pair of levels. Rows and loops get separate outputs
    // so that they can be compared afterwards.
    std::vector<uint8_t> x1(65536), x2(65536), a(65536, 255), rows(65536), loops(65536);
    // The low byte of k becomes the backdrop and the next byte the layer: k = 15365, which is 60 *
    // 256 + 5, gives backdrop 5 and layer 60.
    for (int k = 0; k < 65536; ++k)
        x1[size_t(k)] = uint8_t(k), x2[size_t(k)] = uint8_t(k >> 8);
    for (const Mode m : {Mode::Subtract, Mode::Divide})
        for (const float op : {1.0f, 0.5f}) {
            auto p = factoryOf(m)(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                  ChannelType_UInt8);
            p->setParameter(op);
            // One object serves both passes, so the test needs process4 to look at the SIMD level
            // when it is called, not when the object is built.
            for (const int level : {-1, 0}) {
                Testing::overrideSimdLevel(level);
                // Sixteen strips of 4096 cover the arrays. The strip width must stay a multiple of
                // 16, or the first pass would also run the loops and the comparison would show
                // nothing.
                for (int k = 0; k < 65536; k += 4096)
                    p->process4((level < 0 ? rows : loops).data() + k, x1.data() + k, a.data() + k, x2.data() + k,
                                a.data() + k, ISize(4096, 1), 0);
            }
            // The second pass leaves the level at 0; without this line, later code that does not
            // set its own level would be kept off the rows.
            Testing::overrideSimdLevel(-1);
            int differ = 0;
            for (size_t k = 0; k < 65536; ++k) {
                if (rows[k] == loops[k])
                    continue;
                ++differ;
                Divergence d;
                // The model is called for what it writes to d, whether rounding can part the two
                // paths on this sample; its return value is not used here.
                modelLane<uint8_t>(m, x1[k], a[k], x2[k], a[k], op, false, d);
                // All three conditions must hold together. Divide of 3 by 10 scales to 76.5: the
                // rows give 76, which is even, and the loops 77. A difference with an odd rows
                // value, or of more than one step, would point to an error other than rounding.
                EXPECT_TRUE(d.possible && loops[k] == rows[k] + 1 && rows[k] % 2 == 0)
                    << modeName(m) << " opacity " << op << " x1 " << int(x1[k]) << " x2 " << int(x2[k]) << ": rows "
                    << int(rows[k]) << ", loops " << int(loops[k]);
            }
            // The count is only reported. The check above judges each differing pair by itself, so
            // no expected total has to be kept up to date.
            std::printf("%s opacity %g: %d of 65536 opaque pairs differ between rows and loops\n", modeName(m),
                        double(op), differ);
        }
}

// The Divide rows form Cb / Cs in every lane of a computed group (Cs = 0
// included) and co / Ao in every lane of a quarter that divides (empty lanes
// included); they rely on the default control state, every exception masked,
// round to nearest, no flush to zero. The run leaves it as it found it.
TEST(SubtractRowsControlState, DivideRowsRunUnderTheDefaultMxcsr)
{
    // These six low bits of MXCSR record exceptions that have happened. Earlier tests or the
    // division below may set them, so they are left out of both comparisons.
    constexpr unsigned kFlags = 0x3F; // the sticky exception flags
    // 0x1F80 has the six exception masks set and the rounding, flush-to-zero and
    // denormals-are-zero bits clear. If the process started with another state, the results below
    // would prove nothing, so the test stops.
    ASSERT_EQ(_mm_getcsr() & ~kFlags, 0x1F80u);
    std::vector<uint8_t> x1(64), a1(64), x2(64), a2(64), out(64);
    for (int i = 0; i < 64; ++i) {
        // The largest value is 63 * 4 = 252, so the backdrop does not wrap.
        x1[size_t(i)] = uint8_t(i * 4);
        // Every third layer level is 0, which puts a division by zero among ordinary lanes: sample
        // 3 divides 12 by 0.
        x2[size_t(i)] = i % 3 == 0 ? 0 : uint8_t(255 - i);
        // Both alphas are 0 on every fifth sample, so the united alpha is 0 there. As 5 shares no
        // factor with 4, these empty samples move through all positions of a four-lane vector and
        // sit beside lanes that do divide.
        a1[size_t(i)] = i % 5 == 0 ? 0 : 255;
        a2[size_t(i)] = i % 5 == 0 ? 0 : uint8_t(100 + i);
    }
    auto p = createDataProcessing_divide(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                         ChannelType_UInt8);
    Testing::overrideSimdLevel(-1);
    p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(64, 1), 0);
    // Only the control bits must be unchanged; exception flags raised by the run are permitted.
    EXPECT_EQ(_mm_getcsr() & ~kFlags, 0x1F80u);
    for (int i = 0; i < 64; ++i) {
        Divergence d;
        // The object is left at its defaults, opacity 1 and no inversion, and the model is given
        // the same. Its return value stands for the rows, so no rounding allowance is made.
        EXPECT_EQ(out[size_t(i)], modelLane<uint8_t>(Mode::Divide, x1[size_t(i)], a1[size_t(i)], x2[size_t(i)],
                                                     a2[size_t(i)], 1.0f, false, d))
            << "sample " << i;
    }
}

// The hand-off: widths that are multiples of 16 take the rows (2 for the
// half 2.5, 76 for 76.5), the others and level 0 the loops (3, 77).
TEST(SubtractRowsHandOff, ByWidthAndLevel)
{
    // Widths 17 and 24 show that a row is not split: they hold a full block of 16, yet all their
    // samples must carry the loops' value.
    const struct {
        int width, level;
        bool rows;
    } cases[] = {{16, -1, true}, {32, -1, true}, {64, -1, true}, {1, -1, false},  {15, -1, false},
                 {17, -1, false}, {24, -1, false}, {8, -1, false}, {16, 0, false}, {64, 0, false}};
    for (const Mode m : {Mode::Subtract, Mode::Divide})
        for (const auto& c : cases) {
            const bool sub = m == Mode::Subtract;
            // The inputs are picked to land on a half, so the result itself tells which path ran:
            // 5 less 200 at opacity 0.5 is 2.5, and 3 over 10 is 76.5. Buffers stay 64 long
            // whatever the width.
            std::vector<uint8_t> x1(64, sub ? 5 : 3), a1(64, 255), x2(64, sub ? 200 : 10), a2(64, 255), out(64, 0);
            auto p = factoryOf(m)(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                  ChannelType_UInt8);
            // Must match the inputs above: at opacity 1, Subtract would give 0 on either path and
            // could not tell them apart.
            p->setParameter(sub ? 0.5f : 1.0f);
            Testing::overrideSimdLevel(c.level);
            p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(c.width, 1), 0);
            Testing::overrideSimdLevel(-1);
            const int want = sub ? (c.rows ? 2 : 3) : (c.rows ? 76 : 77);
            // Samples from the width up to 64 must still be 0, so a path that writes past the
            // requested width fails here as well.
            for (int i = 0; i < 64; ++i)
                EXPECT_EQ(out[size_t(i)], i < c.width ? want : 0)
                    << modeName(m) << " width " << c.width << " level " << c.level << " sample " << i;
        }
}

// ---------------------------------------------------------------------------
// Layout: the entries called directly on planes with canaries.

template <int Out, int X1, int X2, int A2>
void layoutOf(Mode m, const ISize& size, int shifted, bool overX1, float opacity, bool invert, uint32_t seed)
{
    // Takes the address of the rows function itself, so the call skips the choice by width and
    // level that process4 makes.
    const RowsEntry<Out, X1, X2, A2> rows =
        m == Mode::Subtract ? &simdRows_subtract<Out, X1, X2, A2> : &simdRows_divide<Out, X1, X2, A2>;
    layoutCase<Out, X1, X2, A2>(m, rows, size, shifted, overX1, opacity, invert, seed);
}

TEST(SubtractRowsLayout, WidthsHeightsAlignmentsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261225u, "subtract rows members");
    // Heights 0 and -1 and width 0 stand for empty blocks. The other widths are all multiples of
    // 16, as the entries are called without the width check that would send anything else to the
    // loops.
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(0, 3),  ISize(16, 1),   ISize(16, 2),
                           ISize(48, 3), ISize(64, 3),  ISize(128, 1), ISize(4096, 1), ISize(1024, 1)};
    int k = 0;
    for (const Mode m : {Mode::Subtract, Mode::Divide})
        for (const ISize& s : sizes)
            for (int shifted = 0; shifted <= 5; ++shifted) {
                // Opacity and inversion change with the shift, so they are covered without further
                // loops: shifts 1 and 4 are inverted and odd shifts use 0.5, hence shift 1 has
                // both.
                const float op = shifted % 2 ? 0.5f : 1.0f;
                const bool inv = shifted % 3 == 1;
                // Each combination of mode, size and shift gets its own seed, 120 in all; the five
                // members below share it.
                const uint32_t sd = seed + uint32_t(k++);
                // The first three members have the same output and backdrop type, so at shift 5
                // their output may be laid over the backdrop plane.
                layoutOf<U8, U8, U8, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutOf<U16, U16, U8, F>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutOf<F, F, U16, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                // Output and backdrop types differ in these last two members, so writing over the
                // backdrop is left out for them at every shift.
                layoutOf<U8, F, U16, U16>(m, s, shifted, false, op, inv, sd);
                layoutOf<U16, U8, F, U16>(m, s, shifted, false, op, inv, sd);
            }
}

// ---------------------------------------------------------------------------
// The opacity clamp and classify4, one table: the parameter as given, the
// opacity it leaves, alwaysClassify, and classify4 for four uniform inputs
// with the uniform layer alpha of the row (null: the layer alpha varies).

TEST(SubtractClassify, ParameterOpacityAndUniformLayerAlpha)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Named variables, because the table stores addresses to pass as the uniform layer alpha and
    // needs something to point at. Both signs of zero are included.
    const float mz = -0.0f, z = 0.0f, quarter = 0.25f, nan = kNaNf;
    const struct {
        float param;
        const float* a2; // uniform layer alpha, or null
        float opacity;
        bool always;
        // The wanted code is 1 when the result is just the backdrop, -1 when the inputs are
        // uniform and one computed sample is enough, and 0 when every sample has to be computed.
        int classify;
    } cases[] = {
        {-0.0f, &quarter, 0.0f, true, 1},  {-2.0f, &quarter, 0.0f, true, 1}, {0.0f, &quarter, 0.0f, true, 1},
        {0.25f, &quarter, 0.25f, false, -1}, {1.0f, &quarter, 1.0f, false, -1}, {1.5f, &quarter, 1.0f, false, -1},
        {kNaNf, &quarter, 0.0f, true, 1},  {inf, &quarter, 1.0f, false, -1},  {-inf, &quarter, 0.0f, true, 1},
        // Float colours: a zero layer alpha is computed (one sample), not copied.
        {1.0f, &z, 1.0f, false, -1},       {1.0f, &mz, 1.0f, false, -1},      {1.0f, &nan, 1.0f, false, -1},
        {0.25f, nullptr, 0.25f, false, 0}, {0.0f, nullptr, 0.0f, true, 1},   {kNaNf, nullptr, 0.0f, true, 1},
    };
    const float x1 = 0.3f, a1 = 1.0f, x2 = 0.6f;
    // The table holds for all four modes alike: none of them may clamp or classify in a way of its
    // own.
    for (const CombinerFactory make : {&createDataProcessing_subtract, &createDataProcessing_divide,
                                       &createDataProcessing_pin_light, &createDataProcessing_hard_mix})
        for (const auto& c : cases) {
            auto p = make(ChannelType_Float, ChannelType_Float, ChannelType_Float, ChannelType_Float,
                          ChannelType_Float);
            p->setParameter(c.param);
            const auto* cp = dynamic_cast<CombinerProcessing*>(p.get());
            ASSERT_NE(cp, nullptr);
            SCOPED_TRACE(testing::Message() << "parameter " << c.param << " layer alpha "
                                            << (c.a2 ? std::to_string(*c.a2) : std::string("varying")));
            // The parameter is returned as it was given, unclamped: after 1.5 it reads 1.5 while
            // the opacity is 1. Comparing bits also shows that -0.0 keeps its sign here.
            EXPECT_TRUE(std::bit_cast<uint32_t>(p->parameter()) == std::bit_cast<uint32_t>(c.param) ||
                        (std::isnan(p->parameter()) && std::isnan(c.param)));
            // Compared by bits because a parameter of -0.0 has to leave an opacity of +0.0, which
            // == could not check.
            EXPECT_EQ(std::bit_cast<uint32_t>(cp->opacity()), std::bit_cast<uint32_t>(c.opacity));
            EXPECT_EQ(p->alwaysClassify(), c.always);
            // The rows with a varying layer alpha pass null for the backdrop colour as well. With
            // opacity 0 or NaN the answer is still 1, so that decision does not depend on any
            // input being uniform.
            EXPECT_EQ(p->classify4(c.a2 ? &x1 : nullptr, &a1, &x2, c.a2), c.classify);
        }
    // 8-bit and 16-bit layer alphas: 0 is zero, 1 is not.
    const uint8_t z8 = 0, one8 = 1, any8 = 9;
    const uint16_t z16 = 0, one16 = 1;
    auto p8 = createDataProcessing_subtract(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                            ChannelType_UInt8, ChannelType_UInt8);
    // Only the last code, the layer alpha, is 16-bit, so classify4 has to read that pointer as a
    // 16-bit value whatever the colour types are.
    auto p16 = createDataProcessing_divide(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                           ChannelType_UInt8, ChannelType_UInt16);
    // An integer layer alpha of 0 means the backdrop is copied, unlike the float zero in the table
    // above, which gives -1.
    EXPECT_EQ(p8->classify4(&any8, &any8, &any8, &z8), 1);
    EXPECT_EQ(p8->classify4(&any8, &any8, &any8, &one8), -1);
    EXPECT_EQ(p8->classify4(nullptr, &z8, nullptr, &one8), 0); // a uniform backdrop alpha of 0 is not enough
    // A zero layer alpha is enough by itself, even when the other three inputs vary.
    EXPECT_EQ(p16->classify4(nullptr, nullptr, nullptr, &z16), 1);
    EXPECT_EQ(p16->classify4(&any8, &any8, &any8, &one16), -1);
}

// ---------------------------------------------------------------------------
// The four factories of the group.

struct GroupFactory {
    const char* name;
    CombinerFactory make;
};

// The order matters: the next test picks the entries by index and expects Subtract, Divide,
// Difference and Exclusion in that order.
const GroupFactory kGroup[] = {{"subtract", &createDataProcessing_subtract},
                               {"divide", &createDataProcessing_divide},
                               {"difference", &createDataProcessing_difference},
                               {"exclusion", &createDataProcessing_exclusion}};

TEST(SubtractGroupFactories, EachBuildsItsOwnClassWithTheCodesGiven)
{
    const auto make = [](const GroupFactory& f) {
        // Output, backdrop and layer have different codes, so a factory that mixed up those
        // arguments would build another template instance and fail the casts below. The second and
        // third must be equal, as backdrop colour and alpha share a type.
        return f.make(ChannelType(-2), ChannelType(-1), ChannelType(-1), ChannelType(-3), ChannelType(-2));
    };
    auto s = make(kGroup[0]), d = make(kGroup[1]), df = make(kGroup[2]), e = make(kGroup[3]);
    using Subtract = DataProcessing_subtract<-2, -1, -1, -3, -2>;
    using Divide = DataProcessing_divide<-2, -1, -1, -3, -2>;
    using Difference = DataProcessing_difference<-2, -1, -1, -3, -2>;
    using Exclusion = DataProcessing_exclusion<-2, -1, -1, -3, -2>;
    EXPECT_NE(dynamic_cast<Subtract*>(s.get()), nullptr);
    EXPECT_NE(dynamic_cast<Divide*>(d.get()), nullptr);
    EXPECT_NE(dynamic_cast<Difference*>(df.get()), nullptr);
    EXPECT_NE(dynamic_cast<Exclusion*>(e.get()), nullptr);
    // Shows that the casts do tell the classes apart: the object from the Divide factory must not
    // pass as Subtract.
    EXPECT_EQ(dynamic_cast<Subtract*>(d.get()), nullptr);
    for (const auto* p : {s.get(), d.get(), df.get(), e.get()}) {
        // A new object starts with a reference count of 1, opacity 1 and no inversion; tests that
        // never call setParameter build on these defaults.
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(p->parameter(), 1.0f);
        EXPECT_EQ(static_cast<const CombinerProcessing*>(p)->opacity(), 1.0f);
        EXPECT_FALSE(p->invert());
    }
}

TEST(SubtractGroupFactories, UnsupportedCodesGiveNullAndOneLineWithoutA2)
{
    // Each row has a single bad code among codes the factories accept, so every position is shown
    // to be checked by itself, the layer alpha included.
    const struct {
        int out, x1, x2, a2;
    } cases[] = {{-4, -1, -1, -1}, {0, -1, -1, -1}, {5, -1, -1, -1}, {-1, -4, -1, -1}, {-1, 0, -1, -1},
                 {-1, 5, -1, -1},  {-1, -1, -4, -1}, {-1, -1, 0, -1}, {-1, -1, 5, -1}, {-1, -1, -1, -4},
                 {-1, -1, -1, 0},  {-2, -3, -1, 5}};
    for (const GroupFactory& f : kGroup)
        for (const auto& c : cases) {
            // The expected text leaves out the layer alpha. A bad one therefore yields a line
            // whose three codes are all good, such as ( -1, -1, -1 ), and the trace below adds a2
            // to tell such cases apart.
            const QString text = QString::asprintf("( %d, %d, %d ) unsupported parameters type", c.out, c.x1, c.x2);
            SCOPED_TRACE(std::string(f.name) + " " + text.toStdString() + " a2 " + std::to_string(c.a2));
            {
                CriticalLog log("lib.ds");
                // The backdrop code is passed twice, since a differing alpha type would abort the
                // process instead of returning null.
                EXPECT_FALSE(f.make(ChannelType(c.out), ChannelType(c.x1), ChannelType(c.x1), ChannelType(c.x2),
                                    ChannelType(c.a2)));
                // Stops the test when the count is wrong, because front() on an empty list below
                // would be undefined.
                ASSERT_EQ(CriticalLog::texts().size(), 1);
                EXPECT_EQ(CriticalLog::texts().front().trimmed(), text);
                EXPECT_EQ(CriticalLog::categories().front(), QString("lib.ds"));
            }
            // With critical messages of the category off: null, silently.
            QLoggingCategory::setFilterRules("lib.ds.critical=false");
            {
                CriticalLog log("lib.ds");
                EXPECT_FALSE(f.make(ChannelType(c.out), ChannelType(c.x1), ChannelType(c.x1), ChannelType(c.x2),
                                    ChannelType(c.a2)));
                // The refusal itself must not depend on logging: null is still returned while the
                // category is switched off.
                EXPECT_EQ(CriticalLog::texts().size(), 0);
            }
            // Drops the filter rule again; if it stayed, the first block of the next case would
            // receive no message and fail.
            QLoggingCategory::setFilterRules(QString());
        }
}

TEST(SubtractGroupFactoriesDeathTest, BackdropAlphaOfAnotherTypeIsFatal)
{
    // In this style the child process starts the test program afresh instead of going on from a
    // fork, which is more dependable when threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const GroupFactory& f : kGroup) {
        SCOPED_TRACE(f.name);
        // The output, layer and layer alpha codes are good here, so the mismatch between backdrop
        // colour and alpha is the only thing that can end the process.
        EXPECT_DEATH(f.make(ChannelType(-1), ChannelType(-1), ChannelType(-2), ChannelType(-1), ChannelType(-1)),
                     "Assert x1 channelType same as a1 channelType");
        EXPECT_DEATH(f.make(ChannelType(-4), ChannelType(-2), ChannelType(-1), ChannelType(-1), ChannelType(-1)),
                     "Assert x1 channelType same as a1 channelType");
        // This call and the one before it also carry unsupported codes, which alone would only log
        // and return null. Dying with the assertion text shows that the type match is checked
        // first.
        EXPECT_DEATH(f.make(ChannelType(0), ChannelType(-3), ChannelType(-2), ChannelType(5), ChannelType(5)),
                     "Assert x1 channelType same as a1 channelType");
    }
}

} // namespace
