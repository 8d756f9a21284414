// Difference and Exclusion: worked values of the scalar loops and the SSE2
// rows in one table (path and invert columns), the rows against their loops
// and the per-lane model (separable_rows_model.h) on seeded tables of all 81
// members, a seeded slice of the all-8-bit cube (the whole cube runs in
// ds_diffexclrows_slow_test), the opaque 8-bit pairs, the hand-off by width
// and level, the layout of the entries (each plane 0 to 15 bytes off,
// widths 16 to 4096, canaries, output over x1), and the all-float members
// against pixman's float pipeline in steps of 2^-24.

#include "kernels/combiner/separable_block.h"
#include "kernels/combiner/separable_cube.h"
#include "kernels/combiner/separable_members.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/SeparableSimdRows.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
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
using namespace SeparableBlock;

namespace {

// The sample columns of the table are doubles and the opacity column is a float, so each needs a
// NaN of its own type.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const Mode Diff = Mode::Difference, Excl = Mode::Exclusion;

// Gives an expected float by its exact bits, where a decimal literal would hide how close the
// value is. Widening to double is exact, so nothing is lost in the table. For 128 under 128 the
// pattern 0x3EFFFEFE lies 258 steps of 2^-25 below 0.5, about 0.4999923, which is 2v - 2v^2 for v
// = 128 / 255.
double floatBits(uint32_t b)
{
    return double(std::bit_cast<float>(b));
}

// The floats whose products with 255 or 65535 are exactly the half.
double halfOver(float half, float scale)
{
    // The search is done in float, because the tie exists only in the single-precision product.
    // Widening the factor afterwards keeps it exact for the double column.
    return double(SimdRowsLayout::floatWithProduct(half, scale));
}

// ---------------------------------------------------------------------------
// Worked values.

const Worked kWorked[] = {
    // Difference, 8-bit.
    {"200 and 50", Diff, {U8, U8, U8, U8}, 200, 255, 50, 255, 1.0f, false, Both, 150},
    {"200 and 50", Diff, {U8, U8, U8, U8}, 200, 255, 50, 255, 1.0f, true, Both, 105},
    {"equal colours", Diff, {U8, U8, U8, U8}, 99, 255, 99, 255, 1.0f, false, Both, 0},
    {"equal colours", Diff, {U8, U8, U8, U8}, 99, 255, 99, 255, 1.0f, true, Both, 255},
    {"white over black reaches Ao", Diff, {U8, U8, U8, U8}, 255, 255, 0, 255, 1.0f, false, Both, 255},
    {"white over black reaches Ao", Diff, {U8, U8, U8, U8}, 255, 255, 0, 255, 1.0f, true, Both, 0},
    {"no backdrop alpha: the layer", Diff, {U8, U8, U8, U8}, 0, 0, 77, 100, 0.3f, false, Both, 77},
    {"empty lanes keep 7", Diff, {U8, U8, U8, U8}, 7, 0, 200, 0, 1.0f, true, Both, 7},
    {"empty lanes, 7 in 16 bits", Diff, {U16, U8, U8, U8}, 7, 0, 200, 0, 1.0f, true, Both, 1799},
    {"empty lanes, 7 as float", Diff, {F, U8, U8, U8}, 7, 0, 200, 0, 1.0f, false, Both, double(0.027450982f)},
    {"empty lanes, 7 as float", Diff, {F, U8, U8, U8}, 7, 0, 200, 0, 1.0f, true, Both, double(0.027450919f)},
    {"16-bit 128 copied", Diff, {U8, U16, U8, U8}, 128, 0, 5, 0, 1.0f, false, Both, 0},
    {"16-bit 128 copied", Diff, {U8, U16, U8, U8}, 128, 0, 5, 0, 1.0f, true, Both, 1},
    {"16-bit 899 copied", Diff, {U8, U16, U8, U8}, 899, 0, 5, 0, 1.0f, false, Both, 3},
    {"16-bit 899 copied", Diff, {U8, U16, U8, U8}, 899, 0, 5, 0, 1.0f, true, Both, 4},
    {"16-bit 130 copied", Diff, {U8, U16, U8, U8}, 130, 0, 5, 0, 1.0f, true, Both, 1},
    // Difference, 16-bit.
    {"30000 and 10000", Diff, {U16, U16, U16, U16}, 30000, 65535, 10000, 65535, 1.0f, false, Both, 20000},
    {"30000 and 10000", Diff, {U16, U16, U16, U16}, 30000, 65535, 10000, 65535, 1.0f, true, Both, 45535},
    {"30000 and 10000 at half", Diff, {U16, U16, U16, U16}, 30000, 65535, 10000, 65535, 0.5f, false, Both, 25000},
    {"8-bit levels 3 apart", Diff, {U16, U8, U8, U8}, 103, 255, 100, 255, 1.0f, false, Both, 771},
    {"0.75 and 0.25: 32767.5", Diff, {U16, F, F, F}, 0.75, 1, 0.25, 1, 1.0f, false, Both, 32768},
    {"0.75 and 0.25: 32767.5", Diff, {U16, F, F, F}, 0.75, 1, 0.25, 1, 1.0f, true, Both, 32767},
    {"float 0.5 copied", Diff, {U16, F, U8, U8}, 0.5, 0, 5, 0, 1.0f, false, Both, 32768},
    {"float 0.5 copied", Diff, {U16, F, U8, U8}, 0.5, 0, 5, 0, 1.0f, true, Both, 32767},
    // Difference, float.
    {"0.75 and 0.25", Diff, {F, F, F, F}, 0.75, 1, 0.25, 1, 1.0f, false, Both, 0.5},
    {"0.75 and 0.25", Diff, {F, F, F, F}, 0.75, 1, 0.25, 1, 1.0f, true, Both, 0.5},
    {"1 and 0", Diff, {F, F, F, F}, 1, 1, 0, 1, 1.0f, true, Both, 0.0},
    {"8-bit at half opacity", Diff, {F, U8, U8, U8}, 100, 255, 50, 128, 0.5f, false, Both, double(0.34294507f)},
    {"0.3 and 0.3 at alphas 0.5", Diff, {F, F, F, F}, 0.3, 0.5, 0.3, 0.5, 1.0f, false, Both, double(0.2f)},
    {"layer -1 kept", Diff, {F, F, F, F}, 0, 0.1, -1, 0.5, 1.0f, false, Both, double(-0.72727275f)},
    {"8-bit 128 copied", Diff, {F, U8, U8, U8}, 128, 0, 5, 0, 1.0f, true, Both, double(0.50196075f)},
    {"float 0.1 copied", Diff, {F, F, F, F}, 0.1, 0, 0.7, 0, 1.0f, true, Both, double(0.100000024f)},
    // NaN: the maximum on the rows; 0 (integers) or NaN (float) on the loops.
    {"NaN layer", Diff, {U8, U8, F, U8}, 100, 255, kNaN, 255, 1.0f, false, Rows, 255},
    {"NaN layer", Diff, {U8, U8, F, U8}, 100, 255, kNaN, 255, 1.0f, false, Loops, 0},
    {"NaN layer", Diff, {U8, U8, F, U8}, 100, 255, kNaN, 255, 1.0f, true, Rows, 0},
    {"NaN layer alpha", Diff, {F, F, F, F}, 0.2, 1, 0.5, kNaN, 1.0f, false, Rows, 1.0},
    {"NaN layer alpha", Diff, {F, F, F, F}, 0.2, 1, 0.5, kNaN, 1.0f, false, Loops, kNaN},
    // A NaN opacity counts as 0: the backdrop, on both paths.
    {"NaN opacity", Diff, {U8, U8, U8, U8}, 77, 128, 200, 255, kNaNf, false, Both, 77},
    {"NaN opacity", Diff, {U8, U8, U8, U8}, 77, 128, 200, 255, kNaNf, true, Both, 77},
    // Out-of-range floats saturate and NaN gives 0, also where x1 is copied.
    {"1.3 copied", Diff, {U8, F, U8, U8}, 1.3, 0, 5, 0, 1.0f, false, Both, 255},
    {"-1/255 copied", Diff, {U8, F, U8, U8}, double(-1.0f / 255.0f), 0, 5, 0, 1.0f, false, Both, 0},
    {"-1/255 copied", Diff, {U16, F, U8, U8}, double(-1.0f / 255.0f), 0, 5, 0, 1.0f, false, Both, 0},
    {"NaN copied", Diff, {U8, F, U8, U8}, kNaN, 0, 5, 0, 1.0f, true, Both, 255},

    // Exclusion, 8-bit.
    {"128 under 255", Excl, {U8, U8, U8, U8}, 128, 255, 255, 255, 1.0f, false, Both, 127},
    {"128 under 255", Excl, {U8, U8, U8, U8}, 128, 255, 255, 255, 1.0f, true, Both, 128},
    {"255 under 0", Excl, {U8, U8, U8, U8}, 255, 255, 0, 255, 1.0f, false, Both, 255},
    {"255 under 0", Excl, {U8, U8, U8, U8}, 255, 255, 0, 255, 1.0f, true, Both, 0},
    {"64 under 192", Excl, {U8, U8, U8, U8}, 64, 255, 192, 255, 1.0f, false, Both, 160},
    {"64 under 192", Excl, {U8, U8, U8, U8}, 64, 255, 192, 255, 1.0f, true, Both, 95},
    {"64 under 192 at half", Excl, {U8, U8, U8, U8}, 64, 255, 192, 255, 0.5f, false, Both, 112},
    {"200 under 100", Excl, {U8, U8, U8, U8}, 200, 255, 100, 255, 1.0f, true, Both, 112},
    {"translucent", Excl, {U8, U8, U8, U8}, 100, 128, 200, 64, 1.0f, false, Both, 129},
    {"translucent", Excl, {U8, U8, U8, U8}, 100, 128, 200, 64, 1.0f, true, Both, 122},
    {"42.5", Excl, {U8, U8, U8, U8}, 0, 132, 48, 204, 1.0f, false, Rows, 42},
    {"42.5", Excl, {U8, U8, U8, U8}, 0, 132, 48, 204, 1.0f, false, Loops, 43},
    {"178.5", Excl, {U8, U8, U8, U8}, 226, 46, 108, 30, 1.0f, false, Rows, 178},
    {"178.5", Excl, {U8, U8, U8, U8}, 226, 46, 108, 30, 1.0f, false, Loops, 179},
    {"inverted half", Excl, {U8, U8, U8, U8}, 16, 115, 139, 9, 1.0f, true, Rows, 25},
    {"inverted half", Excl, {U8, U8, U8, U8}, 16, 115, 139, 9, 1.0f, true, Loops, 24},
    {"16-bit 129 blended, not copied", Excl, {U8, U16, U8, U8}, 129, 65535, 5, 0, 1.0f, false, Both, 1},
    {"16-bit 129 copied", Excl, {U8, U16, U8, U8}, 129, 0, 5, 0, 1.0f, false, Both, 0},
    {"float 0.3 kept: 76.5", Excl, {U8, F, U8, U8}, 0.3, 1, 5, 0, 1.0f, false, Rows, 76},
    {"float 0.3 kept: 76.5", Excl, {U8, F, U8, U8}, 0.3, 1, 5, 0, 1.0f, false, Loops, 77},
    {"float 0.3 kept: 178.5", Excl, {U8, F, U8, U8}, 0.3, 1, 5, 0, 1.0f, true, Rows, 77},
    {"float 0.3 kept: 178.5", Excl, {U8, F, U8, U8}, 0.3, 1, 5, 0, 1.0f, true, Loops, 76},
    {"2.5/255 copied", Excl, {U8, F, U8, U8}, halfOver(2.5f, 255.0f), 0, 5, 0, 1.0f, false, Rows, 2},
    {"2.5/255 copied", Excl, {U8, F, U8, U8}, halfOver(2.5f, 255.0f), 0, 5, 0, 1.0f, false, Loops, 3},
    {"-0 alphas, 0.5 copied", Excl, {U8, F, F, F}, 0.5, -0.0, 0.9, -0.0, 1.0f, true, Both, 127},
    {"NaN layer alpha", Excl, {U8, U8, U8, F}, 10, 255, 20, kNaN, 1.0f, false, Rows, 255},
    {"NaN layer alpha", Excl, {U8, U8, U8, F}, 10, 255, 20, kNaN, 1.0f, true, Rows, 0},
    {"NaN layer alpha", Excl, {U8, U8, U8, F}, 10, 255, 20, kNaN, 1.0f, false, Loops, 0},
    {"NaN opacity", Excl, {U16, U8, U8, U8}, 200, 0, 50, 255, kNaNf, false, Both, 51400},
    // Exclusion, 16-bit.
    {"128 under 128", Excl, {U16, U8, U8, U8}, 128, 255, 128, 255, 1.0f, false, Both, 32767},
    {"128 under 128", Excl, {U16, U8, U8, U8}, 128, 255, 128, 255, 1.0f, true, Both, 32768},
    {"77 under 200", Excl, {U16, U8, U8, U8}, 77, 255, 200, 255, 1.0f, false, Both, 40147},
    {"77 under 200", Excl, {U16, U8, U8, U8}, 77, 255, 200, 255, 1.0f, true, Both, 25388},
    {"10922.5", Excl, {U16, U8, U8, U8}, 0, 132, 48, 204, 1.0f, false, Rows, 10922},
    {"10922.5", Excl, {U16, U8, U8, U8}, 0, 132, 48, 204, 1.0f, false, Loops, 10923},
    {"200 under 50 at alpha 128", Excl, {U16, U8, U8, U8}, 200, 255, 50, 128, 1.0f, false, Both, 47732},
    {"200 under 50 at alpha 128", Excl, {U16, U8, U8, U8}, 200, 255, 50, 128, 1.0f, true, Both, 36362},
    {"200 under 50 at opacity 0.5", Excl, {U16, U8, U8, U8}, 200, 255, 50, 255, 0.5f, false, Both, 47747},
    {"200 under 50 at opacity 0.5", Excl, {U16, U8, U8, U8}, 200, 255, 50, 255, 0.5f, true, Both, 36421},
    {"16384 under 49152", Excl, {U16, U16, U16, U16}, 16384, 65535, 49152, 65535, 1.0f, false, Both, 40960},
    {"16384 under 49152", Excl, {U16, U16, U16, U16}, 16384, 65535, 49152, 65535, 1.0f, true, Both, 24575},
    {"translucent 16-bit", Excl, {U16, U16, U16, U16}, 30000, 32768, 49152, 16384, 1.0f, false, Both, 34661},
    {"translucent 16-bit", Excl, {U16, U16, U16, U16}, 30000, 32768, 49152, 16384, 1.0f, true, Both, 34107},
    {"0.25 under 0.75", Excl, {U16, F, F, F}, 0.25, 1, 0.75, 1, 1.0f, false, Both, 40959},
    {"0.25 under 0.75", Excl, {U16, F, F, F}, 0.25, 1, 0.75, 1, 1.0f, true, Both, 24576},
    {"1.5/65535 copied", Excl, {U16, F, U8, U8}, halfOver(1.5f, 65535.0f), 0, 5, 0, 1.0f, false, Both, 2},
    {"2.5/65535 copied", Excl, {U16, F, U8, U8}, halfOver(2.5f, 65535.0f), 0, 5, 0, 1.0f, false, Rows, 2},
    {"2.5/65535 copied", Excl, {U16, F, U8, U8}, halfOver(2.5f, 65535.0f), 0, 5, 0, 1.0f, false, Loops, 3},
    {"2.5/65535 copied", Excl, {U16, F, U8, U8}, halfOver(2.5f, 65535.0f), 0, 5, 0, 1.0f, true, Rows, 3},
    {"2.5/65535 copied", Excl, {U16, F, U8, U8}, halfOver(2.5f, 65535.0f), 0, 5, 0, 1.0f, true, Loops, 2},
    // Exclusion, float.
    {"128 under 128", Excl, {F, U8, U8, U8}, 128, 255, 128, 255, 1.0f, false, Both, floatBits(0x3EFFFEFEu)},
    {"77 under 200", Excl, {F, U8, U8, U8}, 77, 255, 200, 255, 1.0f, false, Both, floatBits(0x3F1CD40Cu)},
    {"200 under 50 at alpha 128", Excl, {F, U8, U8, U8}, 200, 255, 50, 128, 1.0f, false, Both,
     floatBits(0x3F3A74FAu)},
    {"255 under 0", Excl, {F, U8, U8, U8}, 255, 255, 0, 255, 1.0f, true, Both, 0.0},
    {"0.25 under 0.75", Excl, {F, F, F, F}, 0.25, 1, 0.75, 1, 1.0f, false, Both, 0.625},
    {"0.25 under 0.75", Excl, {F, F, F, F}, 0.25, 1, 0.75, 1, 1.0f, true, Both, 0.375},
    {"-0.25 under 0", Excl, {F, F, F, F}, -0.25, 1, 0, 1, 1.0f, false, Both, -0.25},
    {"-0.25 under 0", Excl, {F, F, F, F}, -0.25, 1, 0, 1, 1.0f, true, Both, 1.25},
    {"-0.25 under 1.5 reaches Ao", Excl, {F, F, F, F}, -0.25, 1, 1.5, 1, 1.0f, false, Both, 1.0},
    {"8-bit 1 copied", Excl, {F, U8, U8, U8}, 1, 0, 9, 0, 1.0f, true, Both, double(1.0f - 254.0f * kRecip255)},
    {"16-bit 32768 copied", Excl, {F, U16, U8, U8}, 32768, 0, 9, 0, 1.0f, false, Both, double(32768.0f * kRecip65535)},
    {"16-bit 32768 copied", Excl, {F, U16, U8, U8}, 32768, 0, 9, 0, 1.0f, true, Both,
     double(1.0f - 32767.0f * kRecip65535)},
    {"1e-9 copied", Excl, {F, F, F, F}, 1e-9, 0, 0.3, 0, 1.0f, true, Both, 0.0},
    // The sign of zero: -0 on the rows, +0 on the loops.
    {"-0 under -0", Excl, {F, F, F, F}, -0.0, 0.5, -0.0, 0.5, 1.0f, false, Rows, -0.0},
    {"-0 under -0", Excl, {F, F, F, F}, -0.0, 0.5, -0.0, 0.5, 1.0f, false, Loops, 0.0},
    // Twice a subnormal product: the rows add it to itself (2 x -4 steps of
    // 2^-149 after the product's tie to even), the loops double a layer
    // colour first (-9 steps).
    {"subnormal doubled product", Excl, {F, F, F, F}, std::ldexp(-3.0, -75), 1, std::ldexp(3.0, -75), 1, 1.0f, false,
     Rows, std::ldexp(8.0, -149)},
    {"subnormal doubled product", Excl, {F, F, F, F}, std::ldexp(-3.0, -75), 1, std::ldexp(3.0, -75), 1, 1.0f, false,
     Loops, std::ldexp(9.0, -149)},
    {"NaN backdrop alpha", Excl, {F, F, F, F}, 0.3, kNaN, 0.2, 1, 1.0f, false, Rows, 1.0},
    {"NaN backdrop alpha", Excl, {F, F, F, F}, 0.3, kNaN, 0.2, 1, 1.0f, true, Rows, 0.0},
    {"NaN backdrop alpha", Excl, {F, F, F, F}, 0.3, kNaN, 0.2, 1, 1.0f, false, Loops, kNaN},
    // Out-of-range floats saturate.
    {"1.2 copied", Excl, {U8, F, U8, U8}, 1.2, 0, 5, 0, 1.0f, false, Both, 255},
    {"-0.2 copied", Excl, {U8, F, U8, U8}, -0.2, 0, 5, 0, 1.0f, false, Both, 0},
    {"-0.2 copied", Excl, {U8, F, U8, U8}, -0.2, 0, 5, 0, 1.0f, true, Both, 0},
    {"1.2 reaches Ao", Excl, {U16, F, F, F}, 1.2, 1, 0.0, 0, 1.0f, false, Both, 65535},
};

// Samples and wanted values are in units of their own types, so 8-bit 7 copied to 16 bits is 7 x
// 257 = 1799. Inverting complements only the blended overlap: 200 under 50 at opacity 0.5 blends
// to 44093, its complement is 21442, and the mean with the backdrop 51400 is 36421. Where only one
// of the two has alpha, its colour comes out as it is.
TEST(DiffExclWorked, ValuesOfBothPaths)
{
    // Rounding comes before the complement, as the tie 32767.5 shows: it goes to 32768, and
    // inverted to 65535 - 32768 = 32767, where rounding last would give 32768 again. An entry
    // marked Both holds one value for rows and loops. Where the two may differ, separate Rows and
    // Loops entries pin each side, so a change to either rounding or NaN rule shows up here.
    checkWorked(kWorked);
}

// ---------------------------------------------------------------------------
// Rows against the loops and the per-lane model.

TEST(DiffExclRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    // The slice and layout tests below start from the same default, so a failure in one can be
    // followed up in the others with the same seed.
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "difference and exclusion rows");
    for (const Mode m : {Diff, Excl}) {
        Tally t;
        // Adding the mode gives Difference and Exclusion different random tables from one seed.
        SeparableMembers::runMembers(m, seed + uint32_t(m), 0.5f, t);
        // The tally keeps three counts apart: samples off the model, samples off the loops, and
        // differences from the loops that the model allows. The last kind, such as 42 against 43
        // for the tie 42.5, does not fail the test and is only printed below.
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
        // The allowed differences have no limit here. Exact counts are tested only for the opaque
        // 8-bit pairs further down.
        std::printf("%s: %ld samples, %ld allowed differences from the loops\n", modeName(m), t.samples,
                    t.divergent);
    }
}

// Covers a part of the four-input 8-bit space chosen by the seed. Both modes get the same seed, so
// they run on the same choice of inputs, unlike the member test above.
TEST(DiffExclRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "difference and exclusion rows");
    for (const Mode m : {Diff, Excl}) {
        Tally t;
        SeparableCube::runSeededSlice(m, seed, t);
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
    }
}

// Over opaque alphas at opacity 1 the exact results of 8-bit levels are
// n / 255 of full scale and never halves, but the single-precision result
// into 16-bit output can round onto one: those few pairs differ by one, the
// rows on the even side (before the inverted complement), and no other pair
// differs.
template <int Out>
long opaqueDifferences(Mode m, bool invert)
{
    using O = SampleOf<Out>;
    // One array of 255 serves as both alpha planes, since the inputs are only read.
    std::vector<uint8_t> x1(65536), x2(65536), a(65536, 255);
    std::vector<O> rows(65536), loops(65536);
    // The low byte of k becomes x1 and the high byte x2, so the 65536 entries hold each pair of
    // levels exactly once. For k = 0x1234 the pair is x1 = 0x34 and x2 = 0x12.
    for (int k = 0; k < 65536; ++k)
        x1[size_t(k)] = uint8_t(k), x2[size_t(k)] = uint8_t(k >> 8);
    // The types go in as output, x1, a1, x2, a2, the same order as the planes of process4. No
    // opacity is set on the processor.
    auto p = factoryOf(m)(ChannelType(Out), ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                          ChannelType_UInt8);
    p->setInvert(invert);
    // Level -1 lifts the override and lets the rows run, level 0 forces the loops. The processor
    // already exists at this point, so the level has to take effect in process4 and not at
    // construction; choosing the path earlier would compare a path with itself.
    for (const int level : {-1, 0}) {
        Testing::overrideSimdLevel(level);
        // Sixteen single-row blocks of 4096 cover the table. The width has to stay a multiple of
        // 16, or both passes would take the loops and the comparison would show nothing.
        for (int k = 0; k < 65536; k += 4096)
            p->process4((level < 0 ? rows : loops).data() + k, x1.data() + k, a.data() + k, x2.data() + k,
                        a.data() + k, ISize(4096, 1), 0);
    }
    // The override is global state and outlives this function, so it is lifted before anything
    // else runs.
    Testing::overrideSimdLevel(-1);
    long differ = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (rows[k] == loops[k])
            continue;
        ++differ;
        // Takes the complement back, so that one rule fits both settings. The tie 10922.5 gives
        // rows 10922 and loops 10923; inverted they are 54613 and 54612, with the loops now the
        // lower, and subtracting from 65535 restores the first order.
        const long r = invert ? long(sampleMax<O>()) - long(rows[k]) : long(rows[k]);
        const long l = invert ? long(sampleMax<O>()) - long(loops[k]) : long(loops[k]);
        // At a tie r + 0.5 the rows stay on the even r and the loops go up to r + 1. Any other
        // gap, or an odd r, means an error that is not a tie. The check does not stop the loop, so
        // the returned count still covers the whole table.
        EXPECT_TRUE(l == r + 1 && r % 2 == 0) << modeName(m) << " x1 " << int(x1[k]) << " x2 " << int(x2[k])
                                              << ": rows " << rows[k] << ", loops " << loops[k];
    }
    // The count is compared with an exact number by the caller, so ties that vanish fail the test
    // just as new ones do.
    return differ;
}

TEST(DiffExclRowsCube, OpaquePairsDifferOnlyAtHalves)
{
    // The last two fields are the wanted numbers of differing pairs for 8-bit and 16-bit output.
    // Inverting leaves them unchanged, because the complement follows the rounding and maps
    // different values to different values.
    const struct {
        Mode m;
        bool invert;
        long u8, u16;
    } cases[] = {{Diff, false, 0, 0}, {Diff, true, 0, 0}, {Excl, false, 0, 46}, {Excl, true, 0, 46}};
    for (const auto& c : cases) {
        // The template argument is the channel type as an integer: -1 is 8-bit and -2 is 16-bit.
        EXPECT_EQ(opaqueDifferences<-1>(c.m, c.invert), c.u8) << modeName(c.m) << (c.invert ? " inverted" : "");
        EXPECT_EQ(opaqueDifferences<-2>(c.m, c.invert), c.u16) << modeName(c.m) << (c.invert ? " inverted" : "");
    }
}

// The hand-off: widths that are multiples of 16 take the rows (42 for the
// half 42.5), the others and level 0 the loops (43).
TEST(DiffExclRowsHandOff, ByWidthAndLevel)
{
    // The tie tells the paths apart. The backdrop colour is 0, so only the layer counts: 48 x 204
    // / 255 = 38.4. The union alpha is 132/255 + 0.8 - 132/255 x 0.8 = 0.90353, and 38.4 / 0.90353
    // = 42.5, which the rows round to 42 and the loops to 43. Widths 18 and 40 show that a width
    // that is no multiple of 16 goes to the loops as a whole, with no rows for its first 16 or 32
    // samples.
    const struct {
        int width, level, want;
    } cases[] = {{16, -1, 42}, {32, -1, 42}, {48, -1, 42}, {64, -1, 42}, {1, -1, 43},
                 {15, -1, 43}, {18, -1, 43}, {40, -1, 43}, {16, 0, 43},  {64, 0, 43}};
    for (const auto& c : cases) {
        // The planes hold 64 samples whatever the width, and the output starts as 0xA5 (165),
        // which neither path produces here. A sample written past the width is therefore seen.
        std::vector<uint8_t> x1(64, 0), a1(64, 132), x2(64, 48), a2(64, 204), out(64, 0xA5);
        auto p = createDataProcessing_exclusion(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                                ChannelType_UInt8, ChannelType_UInt8);
        // Set after the processor is made and lifted right after the call, before the checks, so
        // the override covers exactly one process4.
        Testing::overrideSimdLevel(c.level);
        p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(c.width, 1), 0);
        Testing::overrideSimdLevel(-1);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(out[size_t(i)], i < c.width ? c.want : 0xA5)
                << "width " << c.width << " level " << c.level << " sample " << i;
    }
}

// ---------------------------------------------------------------------------
// Layout: the entries called directly on byte buffers, one plane at a time
// 0 to 15 bytes off a 64-byte boundary, with canaries around the output.

constexpr size_t kSlack = 16; // room for the offset

// Reads sample i, counted in samples and not bytes, from a base that may sit at an odd address.
// Reading through a T pointer there would be undefined behaviour; memcpy has no alignment
// requirement.
template <typename T>
T sampleAt(const unsigned char* base, size_t i)
{
    T v;
    std::memcpy(&v, base + i * sizeof(T), sizeof(T));
    return v;
}

// The writing counterpart, with memcpy for the same reason. All planes of the layout test are
// filled through it.
template <typename T>
void setSampleAt(unsigned char* base, size_t i, T v)
{
    std::memcpy(base + i * sizeof(T), &v, sizeof(T));
}

// plane: 0 the output, 1 x1, 2 a1, 3 x2, 4 a2, 5 the output over x1 (both
// at the offset); the other planes on the boundary.
template <int Out, int X1, int X2, int A2>
void layoutCase(Mode m, const ISize& size, int plane, size_t offset, float opacity, bool invert, uint32_t seed,
                long& bad, std::string& first)
{
    using O = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;
    using A2T = SampleOf<A2>;
    using SimdRowsLayout::kGuard;
    using SimdRowsLayout::sentinel;
    // In this case x1 has no buffer of its own: it is written into the output buffer, and the
    // entry gets the same address for both.
    const bool overX1 = plane == 5;
    // Sharing one buffer needs samples of one type. Members whose output and x1 types differ leave
    // here without a check, so plane 5 is tested only for the first three members in the caller's
    // list.
    if (overX1 && Out != X1)
        return;
    // All plane sizes below follow from this count of samples. Rows of a block taller than one
    // stand 64 samples apart, so the span includes the gaps between them.
    const size_t span = SimdRowsLayout::spanOf(size);
    std::mt19937 g(seed);
    // The inputs are kept here as well as in the byte buffers. The model needs this second copy,
    // because with the output over x1 the entry overwrites its own input.
    Planes<Out, X1, X2, A2> pl(span + 16);
    pl.fillRandom(g);
    // The slack leaves room for a shift of up to 15 bytes at the end of the buffer. The fill 0x5A
    // also marks the bytes in front of a shifted output, which are checked after the call.
    auto buffer = [&](size_t bytes) { return VectorModel::Buffer<unsigned char>(bytes + kSlack + 64, 0x5A); };
    // a1 has the sample type of x1, while the layer's alpha has a type of its own. Only the output
    // gets guard samples after its span.
    VectorModel::Buffer<unsigned char> bo = buffer((span + kGuard) * sizeof(O)), b1 = buffer(span * sizeof(X1T)),
                                       ba1 = buffer(span * sizeof(X1T)), b2 = buffer(span * sizeof(X2T)),
                                       ba2 = buffer(span * sizeof(A2T));
    // Shifts just the plane under test, so a failure names one plane. For case 5 the output and x1
    // move together, as they are one buffer.
    auto at = [&](const VectorModel::Buffer<unsigned char>& b, int p) {
        return b.get() + (plane == p || (overX1 && (p == 0 || p == 1)) ? offset : 0);
    };
    unsigned char* o = at(bo, 0);
    // Sentinels go in before the inputs. With the output over x1 the next loop replaces them
    // inside the span and leaves them in the guard; the other order would wipe out x1.
    for (size_t i = 0; i < span + kGuard; ++i)
        setSampleAt(o, i, sentinel<O>());
    unsigned char* px1 = overX1 ? o : at(b1, 1);
    for (size_t i = 0; i < span; ++i) {
        setSampleAt(px1, i, pl.x1[i]);
        setSampleAt(at(ba1, 2), i, pl.a1[i]);
        setSampleAt(at(b2, 3), i, pl.x2[i]);
        setSampleAt(at(ba2, 4), i, pl.a2[i]);
    }
    // Calls the entry itself and not process4, so the hand-off by width plays no part. The caller
    // must therefore pass only widths that are multiples of 16.
    auto rows = m == Diff ? &simdRows_difference<Out, X1, X2, A2> : &simdRows_exclusion<Out, X1, X2, A2>;
    rows(size, invert, reinterpret_cast<O*>(o), reinterpret_cast<const X1T*>(px1),
         reinterpret_cast<const X1T*>(at(ba1, 2)), reinterpret_cast<const X2T*>(at(b2, 3)),
         reinterpret_cast<const A2T*>(at(ba2, 4)), opacity);
    // The bytes before a shifted output are canaries too.
    for (unsigned char* c = bo.get(); c < o; ++c)
        if (*c != 0x5A && bad++ == 0)
            first = "a byte before the output";
    // The check runs through the guard as well, so it covers the block, the gaps between its rows
    // and the samples behind it.
    for (size_t i = 0; i < span + kGuard; ++i) {
        // A single row is one unbroken run and may be wider than 64. Taller blocks use the stride
        // of 64: for 16 x 3, sample 70 is column 6 of row 1 and inside, while sample 20 is in the
        // gap after row 0. With a height of 0 or -1 no sample is inside, so the entry must write
        // nothing.
        const bool inBlock = size.height > 0 && (size.height == 1 ? i < size_t(size.width)
                                                                  : (i % 64) < size_t(size.width) &&
                                                                        i / 64 < size_t(size.height));
        O want;
        if (inBlock) {
            // The model asks for this record of allowed differences from the loops. It is not read
            // here, since the rows have to match the model itself.
            Divergence d;
            want = modelLane<O>(m, pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d);
        } else {
            // Outside the block the old content must survive: x1 where it shares the buffer, the
            // sentinel elsewhere and in the guard.
            want = (overX1 && i < span) ? O(pl.x1[i]) : sentinel<O>();
        }
        const O got = sampleAt<O>(o, i);
        // The counter is only reached on a mismatch, and its old value decides whether to build
        // the text. The count and the text are shared by all calls, so the message describes the
        // first failure of the whole test.
        if (!SimdRowsLayout::sameSample(got, want) && bad++ == 0)
            first = std::string(modeName(m)) + " <" + std::to_string(Out) + ", " + std::to_string(X1) + ", " +
                    std::to_string(X2) + ", " + std::to_string(A2) + "> " + std::to_string(size.width) + " x " +
                    std::to_string(size.height) + ", plane " + std::to_string(plane) + " " +
                    std::to_string(offset) + " bytes off, sample " + std::to_string(i) + ": " + show(got) +
                    ", want " + show(want);
    }
}

TEST(DiffExclRowsLayout, EveryPlaneAtEveryByteOffsetWidthsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "difference and exclusion rows");
    // Heights 0 and -1 are the empty blocks. The taller ones have gaps, except at width 64, where
    // a row fills its stride completely. The wide ones are single rows.
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(16, 1), ISize(16, 3), ISize(32, 2),
                           ISize(48, 3), ISize(64, 2),  ISize(128, 1), ISize(1024, 1), ISize(4096, 1)};
    long bad = 0;
    std::string first;
    uint32_t k = 0;
    for (const Mode m : {Diff, Excl})
        for (const ISize& s : sizes)
            for (int plane = 0; plane <= 5; ++plane)
                for (size_t offset = 0; offset < 16; ++offset) {
                    // Large blocks at a few offsets only: their groups meet every
                    // alignment already.
                    if (s.width >= 1024 && offset % 5 != 3)
                        continue;
                    // Opacity follows the sum of offset and plane modulo 2 and inversion follows
                    // it modulo 3, so six sums in a row meet all four combinations. Sum 0 is
                    // opaque and plain, 1 is 0.7 and inverted, 3 is 0.7 and plain, 4 is opaque and
                    // inverted.
                    const float op = (offset + size_t(plane)) % 2 ? 0.7f : 1.0f;
                    const bool inv = (offset + size_t(plane)) % 3 == 1;
                    // Every combination of mode, size, plane and offset that runs gets new data,
                    // shared by the five members below. Skipped offsets do not advance the
                    // counter.
                    const uint32_t sd = seed + k++;
                    // Five of the 81 members stand for the rest, with -3 as the float type.
                    // Together they put each sample type on each plane, and the first three have
                    // equal output and x1 types, which plane 5 needs.
                    layoutCase<-1, -1, -1, -1>(m, s, plane, offset, op, inv, sd, bad, first);
                    layoutCase<-2, -2, -1, -3>(m, s, plane, offset, op, inv, sd, bad, first);
                    layoutCase<-3, -3, -2, -1>(m, s, plane, offset, op, inv, sd, bad, first);
                    layoutCase<-1, -3, -2, -2>(m, s, plane, offset, op, inv, sd, bad, first);
                    layoutCase<-2, -1, -3, -2>(m, s, plane, offset, op, inv, sd, bad, first);
                }
    // One check for the whole sweep keeps the report to a count and the first failure.
    EXPECT_EQ(bad, 0) << first;
}

// ---------------------------------------------------------------------------
// pixman's float pipeline: the all-float member over the all-pairs levels
// with opaque, half and ramp alphas, premultiplied, in steps of 2^-24 where
// the union alpha is at least 1/16 (below it the comparison of unpremultiplied
// colours by premultiplied ones says little).

double pixmanFloatSteps(pixman_op_t op, Mode m, int alphaKind, long& compared)
{
    constexpr int side = 256;
    constexpr size_t n = size_t(side) * side;
    std::vector<float> x1(n), a1(n), x2(n), a2(n), out(n), src(n * 4), dst(n * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // x gives the backdrop colour and y the layer colour, so one 256 x 256 image holds all
            // pairs of 8-bit levels.
            const size_t i = size_t(y) * side + size_t(x);
            // Kind 0 is opaque, 1 is half and any other the ramp over the level passed in.
            auto alpha = [&](int level) { return alphaKind == 0 ? 1.0f : alphaKind == 1 ? 0.5f : float(level) / 255.0f; };
            x1[i] = float(x) / 255.0f;
            x2[i] = float(y) / 255.0f;
            // The ramp alphas step by odd factors modulo 256, so along any row or column each
            // alpha passes through all 256 levels once, in an order different from the colours. At
            // x = 100 and y = 50 the levels are 1350 & 255 = 70 here and 1353 & 255 = 73 for the
            // layer.
            a1[i] = alpha((x * 7 + y * 13) & 255);
            a2[i] = alpha((x * 11 + y * 5 + 3) & 255);
            // pixman works on premultiplied colours, while process4 gets colour and alpha in
            // separate planes. All three colour channels hold the same value, which is why the
            // comparison below reads only the first.
            for (int c = 0; c < 3; ++c) {
                dst[i * 4 + size_t(c)] = x1[i] * a1[i];
                src[i * 4 + size_t(c)] = x2[i] * a2[i];
            }
            dst[i * 4 + 3] = a1[i];
            src[i * 4 + 3] = a2[i];
        }
    // The image uses the vector's memory directly, so the vectors must outlive it. The stride is
    // in bytes: 256 pixels of four 4-byte floats.
    pixman_image_t* si =
        pixman_image_create_bits(PIXMAN_rgba_float, side, side, reinterpret_cast<uint32_t*>(src.data()), side * 16);
    pixman_image_t* di =
        pixman_image_create_bits(PIXMAN_rgba_float, side, side, reinterpret_cast<uint32_t*>(dst.data()), side * 16);
    // The layer is the source and the backdrop the destination, with no mask. The result replaces
    // dst in place; x1 and a1 are separate arrays and stay intact for process4 below.
    pixman_image_composite32(op, si, nullptr, di, 0, 0, 0, 0, 0, 0, side, side);
    pixman_image_unref(si);
    pixman_image_unref(di);
    auto p = factoryOf(m)(ChannelType_Float, ChannelType_Float, ChannelType_Float, ChannelType_Float,
                          ChannelType_Float);
    // Each call takes 16 lines of the image as one row of 4096, a multiple of 16, so the level set
    // by the caller decides between rows and loops.
    for (size_t s = 0; s < n; s += 4096)
        p->process4(out.data() + s, x1.data() + s, a1.data() + s, x2.data() + s, a2.data() + s, ISize(4096, 1), 0);
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // The union alpha is worked out in double from the float inputs, so its own rounding stays
        // far below the steps being measured.
        const double da = a1[i], sa = a2[i];
        const double ao = da + sa - da * sa;
        if (ao < 1.0 / 16.0)
            continue;
        ++compared;
        // The member returns an unpremultiplied colour, so it is multiplied by the union alpha
        // before it is compared with pixman's premultiplied one. The factor is 2^24: a gap of 1e-7
        // counts as about 1.7 steps.
        worst = std::max(worst, std::abs(double(out[i]) * ao - double(dst[i * 4])) * 16777216.0);
    }
    return worst;
}

TEST(DiffExclPixman, RgbaFloatWithinAFewSteps)
{
    // Both paths are held to the same limit, each mode with its pixman operator and all three
    // kinds of alpha.
    for (const int level : {-1, 0})
        for (const auto& [m, op] : {std::pair{Diff, PIXMAN_OP_DIFFERENCE}, std::pair{Excl, PIXMAN_OP_EXCLUSION}})
            for (int kind = 0; kind < 3; ++kind) {
                Testing::overrideSimdLevel(level);
                long compared = 0;
                const double worst = pixmanFloatSteps(op, m, kind, compared);
                Testing::overrideSimdLevel(-1);
                // Pixels of low union alpha are skipped, so this makes sure that a good part of
                // the 65536 was compared and that a small worst value means something.
                EXPECT_GT(compared, 30000);
                // Four steps of 2^-24 are about 2.4e-7 of full scale.
                EXPECT_LE(worst, 4.0) << modeName(m) << " level " << level << " alphas " << kind;
                std::printf("pixman rgba_float %s level %d alphas %d: worst %.2f steps of 2^-24 over %ld\n",
                            modeName(m), level, kind, worst, compared);
            }
}

} // namespace
