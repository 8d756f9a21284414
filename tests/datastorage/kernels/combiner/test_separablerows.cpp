// The SSE2 rows of Lighten and Screen against their scalar loops and a
// per-lane model (separable_rows_model.h): the worked values of both paths in
// one table, the hand-off by block width and SIMD level, seeded tables for
// all 81 members of each mode, a seeded slice of the all-8-bit cube (the
// whole cube runs in ds_separablerows_slow_test), the layout of rows and
// planes (widths, heights, misaligned pointers, canaries, output over x1), and
// the processor's floating-point mode.

#include "kernels/combiner/separable_rows_cases.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/combiner/separable_cube.h"
#include "kernels/combiner/separable_members.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/SeparableSimdRows.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;
using namespace SeparableCases;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// One value in 16 lanes through process4

using Run = Types;

// ---------------------------------------------------------------------------
// Worked values

enum Path { Rows, Loops, Both };

// One case for runBlock. Where the two paths must give different results the case appears twice
// under the same text, once for Rows and once for Loops, and Both asks the same value of the two.
struct Worked {
    const char* what;
    Mode mode;
    // Given in the order output, x1, x2, a2. The backdrop alpha a1 has no entry of its own,
    // because it shares x1's type: with {U16, F, U8, U8} an opaque a1 is 1.0 while an opaque a2 is
    // 255.
    Run types;
    // In the units of their own planes, so full scale is 255, 65535 or 1.0. Float planes may go
    // outside 0 to 1, and several cases do so on purpose.
    double x1, a1, x2, a2;
    float opacity;
    // Inversion applies to both colours on the way in and to the result on the way out, but not to
    // the alphas. Screen of 100 and 200 with alphas of 128 gives 174; inverted, the colours become
    // 155 and 55, the blend is about 129, and 255 - 129 = 126 is stored.
    bool invert;
    Path path;
    double want;
};

// The quotient is the blended colour divided by a1 + a2 - a1*a2. In "screen q 11" the shares are
// -1*2 = -2 and -1*3 = -3, their screen is -2 - 3 - 6 = -11, the alpha is 2 + 3 - 6 = -1, and the
// quotient is 11, which saturates. Alphas 2 and 2 give 2 + 2 - 4 = 0, so that lane counts as empty
// and x1 passes through. Lighten's float output is capped at 1 but has no lower limit: 1.5 becomes
// 1.0, while -0.5 and -inf stay.
const Worked kWorked[] = {
    // Halves: the rows round to even, the loops half up.
    {"lighten 4.5", Mode::Lighten, {U8, U8, U8, U8}, 4, 255, 5, 255, 0.5f, false, Rows, 4},
    {"lighten 4.5", Mode::Lighten, {U8, U8, U8, U8}, 4, 255, 5, 255, 0.5f, false, Loops, 5},
    {"lighten 0.5", Mode::Lighten, {U8, U8, U8, U8}, 0, 255, 1, 255, 0.5f, false, Rows, 0},
    {"lighten 0.5", Mode::Lighten, {U8, U8, U8, U8}, 0, 255, 1, 255, 0.5f, false, Loops, 1},
    {"lighten 25506.5", Mode::Lighten, {U16, U8, U8, U8}, 36, 255, 162, 128, 1.0f, false, Rows, 25506},
    {"lighten 25506.5", Mode::Lighten, {U16, U8, U8, U8}, 36, 255, 162, 128, 1.0f, false, Loops, 25507},
    {"lighten 32768.5", Mode::Lighten, {U16, F, U8, U8}, 0.5000152587890625, 1.0, 0, 255, 1.0f, false, Rows, 32768},
    {"lighten 32768.5", Mode::Lighten, {U16, F, U8, U8}, 0.5000152587890625, 1.0, 0, 255, 1.0f, false, Loops, 32769},
    {"screen 40050.5", Mode::Screen, {U16, U16, U16, U16}, 38137, 61002, 29657, 10786, 1.0f, false, Rows, 40050},
    {"screen 40050.5", Mode::Screen, {U16, U16, U16, U16}, 38137, 61002, 29657, 10786, 1.0f, false, Loops, 40051},
    // Away from halves both paths agree.
    {"screen half alphas", Mode::Screen, {U8, U8, U8, U8}, 100, 128, 200, 128, 1.0f, false, Both, 174},
    {"screen half alphas", Mode::Screen, {U8, U8, U8, U8}, 100, 128, 200, 128, 1.0f, true, Both, 126},
    {"screen white at half opacity", Mode::Screen, {U8, U8, U8, U8}, 0, 255, 255, 255, 0.5f, false, Both, 128},
    {"screen white at half opacity", Mode::Screen, {U16, U16, U16, U16}, 0, 65535, 65535, 65535, 0.5f, false, Both,
     32768},
    {"screen 16-bit middles", Mode::Screen, {U16, U16, U16, U16}, 32768, 65535, 32768, 65535, 1.0f, false, Both,
     49152},
    {"screen 16-bit middles", Mode::Screen, {U16, U16, U16, U16}, 32768, 65535, 32768, 65535, 1.0f, true, Both,
     16384},
    {"lighten opaque max", Mode::Lighten, {U16, U8, U8, U8}, 10, 255, 100, 255, 1.0f, false, Both, 25700},
    {"lighten opaque min inverted", Mode::Lighten, {U16, U8, U8, U8}, 10, 255, 100, 255, 1.0f, true, Both, 2570},
    {"lighten thin white backdrop", Mode::Lighten, {U16, U8, U8, U8}, 255, 1, 0, 255, 1.0f, false, Both, 257},
    {"lighten float below 0", Mode::Lighten, {F, F, F, F}, -0.5, 1, -0.7, 1, 1.0f, false, Both, -0.5},
    {"lighten float above 1", Mode::Lighten, {F, F, F, F}, 1.5, 1, 0.2, 1, 1.0f, false, Both, 1.0},
    {"lighten float -1 at half alphas", Mode::Lighten, {F, F, F, F}, -1, 0.5, -1, 0.5, 1.0f, false, Both, -1.0},
    {"lighten float 2 and 3", Mode::Lighten, {F, F, F, F}, 2, 0.5, 3, 0.5, 1.0f, false, Both, 1.0},
    {"lighten alphas 2 and 2: empty", Mode::Lighten, {F, F, F, F}, 0.3, 2, 0.9, 2, 1.0f, false, Both, 0.3},
    {"lighten -inf backdrop", Mode::Lighten, {F, F, F, F}, -kInf, 0.5, 0.3, 0.5, 1.0f, false, Both, -kInf},
    // Pass-through of x1 where both alphas are 0.
    {"pass 8 to 16", Mode::Lighten, {U16, U8, U8, U8}, 200, 0, 7, 0, 1.0f, false, Both, 51400},
    {"pass 8 to 16", Mode::Screen, {U16, U8, U8, U8}, 200, 0, 7, 0, 1.0f, true, Both, 51400},
    {"pass 16 to 8", Mode::Lighten, {U8, U16, U8, U8}, 129, 0, 7, 0, 1.0f, false, Both, 0},
    {"pass 16 to 8", Mode::Lighten, {U8, U16, U8, U8}, 129, 0, 7, 0, 1.0f, true, Both, 1},
    {"pass 16 to 8", Mode::Screen, {U8, U16, U8, U8}, 130, 0, 7, 0, 0.7f, false, Both, 1},
    {"pass 16 to 8", Mode::Screen, {U8, U16, U8, U8}, 65535, 0, 7, 0, 0.7f, true, Both, 255},
    {"pass float to 8", Mode::Lighten, {U8, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, false, Both, 128},
    {"pass float to 8", Mode::Screen, {U8, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, true, Both, 127},
    {"pass float to 16", Mode::Lighten, {U16, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, false, Both, 32768},
    {"pass float to 16", Mode::Lighten, {U16, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, true, Both, 32767},
    {"pass 32768.5 in an empty lane", Mode::Lighten, {U16, F, U8, U8}, 0.5000152587890625, 0, 0, 0, 1.0f, false,
     Rows, 32768},
    {"pass float to float", Mode::Lighten, {F, F, F, F}, 1e-10, 0, 0.5, 0, 1.0f, false, Both, double(1e-10f)},
    {"pass float to float", Mode::Lighten, {F, F, F, F}, 1e-10, 0, 0.5, 0, 1.0f, true, Both, 0.0},
    {"pass NaN to float", Mode::Screen, {F, F, F, F}, kNaN, 0, 0.5, 0, 1.0f, false, Both, kNaN},
    // Out-of-range floats saturate on both paths (NaN to 0), where a
    // wrapping conversion would give 126, 32766, 255 and 0.
    {"pass 1.5 to 8", Mode::Lighten, {U8, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 255},
    {"pass 1.5 to 16", Mode::Lighten, {U16, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 65535},
    {"pass -0.00001 to 16", Mode::Screen, {U16, F, U8, U8}, -0.00001, 0, 7, 0, 1.0f, false, Both, 0},
    {"pass NaN to 8", Mode::Screen, {U8, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, false, Both, 0},
    {"pass NaN to 8", Mode::Screen, {U8, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, true, Both, 255},
    {"pass +inf to 8", Mode::Lighten, {U8, F, U8, U8}, kInf, 0, 7, 0, 1.0f, false, Both, 255},
    {"screen q -1", Mode::Screen, {U8, F, F, F}, -1, 1, 0, 1, 1.0f, false, Both, 0},
    {"screen q 11", Mode::Screen, {U8, F, F, F}, -1, 2, -1, 3, 1.0f, false, Both, 255},
    {"screen q 11", Mode::Screen, {U16, F, F, F}, -1, 2, -1, 3, 1.0f, false, Both, 65535},
    // A NaN opacity counts as 0: the backdrop.
    {"NaN opacity", Mode::Lighten, {U8, U8, U8, U8}, 77, 128, 200, 255, float(kNaN), false, Both, 77},
    {"NaN opacity", Mode::Screen, {U8, U8, U8, U8}, 77, 128, 200, 255, float(kNaN), true, Both, 77},
    // Lighten's ties and NaN shares: equal shares give that colour; a NaN
    // composite gives the maximum in the rows and is divided in the loops.
    {"lighten tie", Mode::Lighten, {F, F, F, F}, 0.25, 1, 0.25, 1, 1.0f, false, Both, 0.25},
    {"lighten tie", Mode::Lighten, {U8, U8, U8, U8}, 90, 200, 90, 200, 0.7f, false, Both, 90},
    {"lighten tie of -0", Mode::Lighten, {F, F, F, F}, -0.0, 1, -0.0, 1, 1.0f, false, Rows, -0.0},
    {"lighten tie of -0", Mode::Lighten, {F, F, F, F}, -0.0, 1, -0.0, 1, 1.0f, false, Loops, 0.0},
    {"lighten NaN in L", Mode::Lighten, {F, F, F, F}, 0.3, 1, kNaN, 1, 1.0f, false, Rows, 1.0},
    {"lighten NaN in L", Mode::Lighten, {F, F, F, F}, 0.3, 1, kNaN, 1, 1.0f, false, Loops, kNaN},
    {"lighten NaN in K", Mode::Lighten, {F, F, F, F}, kNaN, 1, 0.3, 1, 1.0f, true, Rows, 0.0},
    {"lighten NaN in K", Mode::Lighten, {F, F, F, F}, kNaN, 1, 0.3, 1, 1.0f, true, Loops, kNaN},
    {"lighten NaN in K", Mode::Lighten, {U8, F, F, F}, kNaN, 1, 0.3, 1, 1.0f, false, Rows, 255},
    {"lighten NaN in K", Mode::Lighten, {U8, F, F, F}, kNaN, 1, 0.3, 1, 1.0f, false, Loops, 0},
    {"screen NaN alpha", Mode::Screen, {U16, F, F, F}, 0.3, kNaN, 0.3, 1, 1.0f, false, Rows, 65535},
};

// Runs the table through process4, so the choice between rows and loops is made by the same code
// that callers use, and a failure names the path it came from.
TEST(SeparableRowsWorked, ValuesOfBothPaths)
{
    for (const Worked& w : kWorked)
        for (const Path path : {Rows, Loops}) {
            // A case marked for one path is skipped on the other, where its twin entry holds the
            // expected value.
            if (w.path != Both && w.path != path)
                continue;
            // Level -1 means no override, so the rows run where the processor has SSE2; level 0
            // forces the scalar loops. The rows cases also depend on the block being 16 lanes
            // wide, a width that the rows accept.
            const double got = runBlock(w.mode, w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert,
                                        path == Rows ? -1 : 0);
            // A plain == would not do here: a NaN result would fail against a wanted NaN, and the
            // -0.0 wanted from the rows could not be told from the 0.0 wanted from the loops.
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << modeName(w.mode) << " " << w.what << (w.invert ? " inverted" : "") << " on the "
                << (path == Rows ? "rows" : "loops") << ": " << got << ", want " << w.want;
        }
}

// ---------------------------------------------------------------------------
// Closed properties of the all-8-bit members over every pair (x1, x2) or
// (x1, a2), on both paths: each row of the table gives the planes of a
// 256 x 256 sweep and what every sample must be.

struct Sweep {
    // Names the property in the failure text; the same name may serve two entries that differ in
    // inversion, which is why the message adds that separately.
    const char* what;
    Mode mode;
    bool invert;
    float opacity;
    // (i, j) -> x1, a1, x2, a2 and the expected output
    void (*planes)(int i, int j, int& x1, int& a1, int& x2, int& a2);
    // Receives the four samples as stored, 0 to 255, and returns the exact 8-bit output. There is
    // no tolerance and no separate value per path, so a property belongs here only if rounding of
    // halves cannot affect it.
    int (*want)(int x1, int a1, int x2, int a2);
};

// The inverted Screen is 1 - (1 - x1)(1 - x2) taken on inverted colours, which leaves x1*x2. Its
// rounding is the same on both paths because x1*x2/255 cannot end in one half: 255 is odd, so
// twice the product would have to be an odd number. For example 128*128/255 = 64.25 gives 64.
// Entries with an empty backdrop fill x1 with 77 or a sweep, so a colour leaking from a lane of
// alpha 0 would show. Planes that ignore j repeat the same 256 samples 256 times.
const Sweep kSweeps[] = {
    {"lighten opaque is the larger colour", Mode::Lighten, false, 1.0f,
     [](int i, int j, int& x1, int& a1, int& x2, int& a2) { x1 = i, a1 = 255, x2 = j, a2 = 255; },
     [](int x1, int, int x2, int) { return std::max(x1, x2); }},
    {"lighten opaque inverted is the smaller colour", Mode::Lighten, true, 1.0f,
     [](int i, int j, int& x1, int& a1, int& x2, int& a2) { x1 = i, a1 = 255, x2 = j, a2 = 255; },
     [](int x1, int, int x2, int) { return std::min(x1, x2); }},
    {"lighten white opaque layer", Mode::Lighten, false, 1.0f,
     [](int i, int j, int& x1, int& a1, int& x2, int& a2) { x1 = i, a1 = j, x2 = 255, a2 = 255; },
     [](int, int, int, int) { return 255; }},
    {"lighten empty backdrop gives the layer", Mode::Lighten, false, 1.0f,
     [](int i, int, int& x1, int& a1, int& x2, int& a2) { x1 = 77, a1 = 0, x2 = i, a2 = 255; },
     [](int, int, int x2, int) { return x2; }},
    {"lighten empty backdrop gives the layer", Mode::Lighten, true, 1.0f,
     [](int i, int, int& x1, int& a1, int& x2, int& a2) { x1 = 77, a1 = 0, x2 = i, a2 = 255; },
     [](int, int, int x2, int) { return x2; }},
    {"screen inverted opaque is the product", Mode::Screen, true, 1.0f,
     [](int i, int j, int& x1, int& a1, int& x2, int& a2) { x1 = i, a1 = 255, x2 = j, a2 = 255; },
     [](int x1, int, int x2, int) { return int(std::lround(x1 * x2 / 255.0)); }},
    {"screen of black keeps the backdrop", Mode::Screen, false, 0.5f,
     [](int i, int j, int& x1, int& a1, int& x2, int& a2) { x1 = i, a1 = 255, x2 = 0, a2 = j; },
     [](int x1, int, int, int) { return x1; }},
    {"screen of a white backdrop stays white", Mode::Screen, false, 0.7f,
     [](int i, int j, int& x1, int& a1, int& x2, int& a2) { x1 = 255, a1 = 255, x2 = i, a2 = j; },
     [](int, int, int, int) { return 255; }},
    {"screen of a white opaque layer is white", Mode::Screen, false, 1.0f,
     [](int i, int j, int& x1, int& a1, int& x2, int& a2) { x1 = i, a1 = j, x2 = 255, a2 = 255; },
     [](int, int, int, int) { return 255; }},
    {"screen empty backdrop gives the layer", Mode::Screen, false, 0.5f,
     [](int i, int j, int& x1, int& a1, int& x2, int& a2) { x1 = j, a1 = 0, x2 = i, a2 = 255; },
     [](int, int, int x2, int) { return x2; }},
};

TEST(SeparableRowsSweeps, ClosedPropertiesOnBothPaths)
{
    // 65536 samples divide into exactly 16 blocks of 4096, so the block loop below needs no
    // remainder step.
    constexpr int n = 256 * 256;
    for (const Sweep& s : kSweeps) {
        std::vector<uint8_t> x1(n), a1(n), x2(n), a2(n);
        for (int j = 0; j < 256; ++j)
            for (int i = 0; i < 256; ++i) {
                int v1, v2, v3, v4;
                // The callback must set all four values, since they are left uninitialised before
                // the call.
                s.planes(i, j, v1, v2, v3, v4);
                // i is the low byte of the index and j the high byte, so i = 3, j = 2 lands at
                // 515.
                const int k = j * 256 + i;
                x1[size_t(k)] = uint8_t(v1), a1[size_t(k)] = uint8_t(v2), x2[size_t(k)] = uint8_t(v3),
                a2[size_t(k)] = uint8_t(v4);
            }
        // One object serves both paths; only the SIMD level changes between its two runs, so
        // opacity and inversion are certain to be equal for rows and loops.
        auto p = factoryOf(s.mode)(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                   ChannelType_UInt8);
        p->setParameter(s.opacity);
        p->setInvert(s.invert);
        for (const int level : {-1, 0}) {
            // A fresh, zeroed output for each path, so results left by the rows cannot stand in
            // for samples that the loops failed to write.
            std::vector<uint8_t> out(n);
            // The level is state shared by the whole process. It has to be set before process4 and
            // put back to -1 right after the blocks, otherwise later tests that rely on the
            // default level would run the loops instead of the rows.
            Testing::overrideSimdLevel(level);
            // Blocks of 4096 x 1 have a width that is a multiple of 16, which keeps the whole
            // sweep on the rows at level -1.
            for (int k = 0; k < n; k += 4096)
                p->process4(out.data() + k, x1.data() + k, a1.data() + k, x2.data() + k, a2.data() + k,
                            ISize(4096, 1), 0);
            Testing::overrideSimdLevel(-1);
            long bad = 0;
            std::string first;
            for (int k = 0; k < n; ++k) {
                const int want = s.want(x1[size_t(k)], a1[size_t(k)], x2[size_t(k)], a2[size_t(k)]);
                // The increment sits behind the && so that it runs for mismatches alone, and the
                // text is built just for the first of them; the others are merely counted.
                if (out[size_t(k)] != want && bad++ == 0)
                    first = "x1 " + std::to_string(x1[size_t(k)]) + " a1 " + std::to_string(a1[size_t(k)]) +
                            " x2 " + std::to_string(x2[size_t(k)]) + " a2 " + std::to_string(a2[size_t(k)]) +
                            " gives " + std::to_string(out[size_t(k)]) + ", want " + std::to_string(want);
            }
            // One expectation for the whole sweep keeps a broken path from printing up to 65536
            // failures.
            EXPECT_EQ(bad, 0) << s.what << (s.invert ? " (inverted)" : "") << " on the "
                              << (level < 0 ? "rows" : "loops") << ": " << first;
        }
    }
}

// Screen is symmetric in its colours where both alphas are full.
TEST(SeparableRowsSweeps, OpaqueScreenIsSymmetric)
{
    // Every pair of 8-bit colours occurs once: k = 0x1234 gives x1 = 0x34 from the low byte and x2
    // = 0x12 from the high byte.
    constexpr int n = 256 * 256;
    std::vector<uint8_t> x1(n), x2(n), full(n, 255), ab(n), ba(n);
    for (int k = 0; k < n; ++k)
        x1[size_t(k)] = uint8_t(k), x2[size_t(k)] = uint8_t(k >> 8);
    auto p = createDataProcessing_screen(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                         ChannelType_UInt8);
    // The two calls swap the colour planes and share one opaque alpha plane. Opacity and inversion
    // keep the object's initial values, and the level is not overridden, so this covers the path
    // that the processor selects by default.
    for (int k = 0; k < n; k += 4096) {
        p->process4(ab.data() + k, x1.data() + k, full.data() + k, x2.data() + k, full.data() + k, ISize(4096, 1), 0);
        p->process4(ba.data() + k, x2.data() + k, full.data() + k, x1.data() + k, full.data() + k, ISize(4096, 1), 0);
    }
    // Equality is exact: swapping the colours may not move even a rounding.
    EXPECT_EQ(ab, ba);
}

// ---------------------------------------------------------------------------
// Hand-off: process4 gives a block to the rows when its width is a multiple
// of 16 and the processor has SSE2. The half 4.5 tells the paths apart.

TEST(SeparableRowsHandOff, ByWidthAndLevel)
{
    // The width decides for the whole block. 24 is a multiple of 8 but not of 16, and 17 is one
    // lane too many, so both expect the value of the loops; a width of 16 or 4096 at level 0
    // expects it too, since the level overrules a suitable width.
    const struct {
        int width, height, level;
        bool rows;
    } cases[] = {
        {16, 1, -1, true},  {32, 1, -1, true},  {48, 2, -1, true},  {64, 3, -1, true}, {4096, 1, -1, true},
        {1, 1, -1, false},  {8, 1, -1, false},  {24, 2, -1, false}, {17, 1, -1, false}, {16, 1, 0, false},
        {64, 2, 0, false},  {4096, 1, 0, false},
    };
    for (const Mode m : {Mode::Lighten, Mode::Screen})
        for (const auto& c : cases) {
            // Lighten 4.5 (4 or 5); Screen of x1 4 and x2 0 at opacity 0.5
            // with an 8-bit backdrop alpha of 255 is 4 exactly, so Screen's
            // half is taken from the 16-bit output instead.
            double got, rowsValue, loopsValue;
            if (m == Mode::Lighten) {
                got = runBlock(m, {U8, U8, U8, U8}, 4, 255, 5, 255, 0.5f, false, c.level, ISize(c.width, c.height));
                rowsValue = 4;
                loopsValue = 5;
            } else {
                // The shares are about 0.5417 and 0.0745, their screen 0.5758, the joint alpha
                // 0.9422, and the quotient 0.61113 times 65535 is about 40050.5. The rows take the
                // even neighbour 40050, the loops go up to 40051.
                got = runBlock(m, {U16, U16, U16, U16}, 38137, 61002, 29657, 10786, 1.0f, false, c.level,
                               ISize(c.width, c.height));
                rowsValue = 40050;
                loopsValue = 40051;
            }
            EXPECT_EQ(got, c.rows ? rowsValue : loopsValue)
                << modeName(m) << " width " << c.width << " height " << c.height << " level " << c.level;
        }
}

// Zero is itself a multiple of 16, so a test of the width alone would not turn these sizes away;
// an empty block must still leave the output as it was.
TEST(SeparableRowsHandOff, EmptyBlocksWriteNothing)
{
    for (const Mode m : {Mode::Lighten, Mode::Screen})
        for (const ISize size : {ISize(0, 1), ISize(16, 0), ISize(64, 0), ISize(0, 0)}) {
            // The inputs cannot produce the filler by chance: Lighten of 200 with itself is 200,
            // Screen is brighter still, and 0xA5 is 165. One stray write would therefore lower the
            // count below 128.
            std::vector<uint8_t> out(128, 0xA5), in(128, 200);
            auto p = factoryOf(m)(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                  ChannelType_UInt8);
            p->process4(out.data(), in.data(), in.data(), in.data(), in.data(), size, 0);
            EXPECT_EQ(std::count(out.begin(), out.end(), 0xA5), 128) << modeName(m);
        }
}

// ---------------------------------------------------------------------------
// Seeded tables: every member of both modes, rows against the model and the
// loops.

TEST(SeparableRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "separable rows members");
    for (const Mode m : {Mode::Lighten, Mode::Screen}) {
        Tally t;
        // The offset gives Screen other random samples than Lighten. An opacity of 0.7 makes the
        // layer's opacity take part in the arithmetic, which 1.0 would not.
        SeparableMembers::runMembers(m, seed + (m == Mode::Screen ? 1000003u : 0u), 0.7f, t);
        EXPECT_TRUE(t.clean()) << modeName(m) << ": " << t.vsModel << " off the model, " << t.vsLoops
                               << " off the loops of " << t.samples << "; first: " << t.first;
        // Differences from the loops that the model permits are printed for information and do not
        // fail the test; the expectation above covers the ones it does not permit.
        std::printf("%s: %ld samples, %ld allowed differences from the loops\n", modeName(m), t.samples,
                    t.divergent);
    }
}

// A seeded slice of the all-8-bit cube x1 x x2 x a2.
TEST(SeparableRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "separable rows members");
    for (const Mode m : {Mode::Lighten, Mode::Screen}) {
        Tally t;
        // The xor separates this sequence from the one in the members test, which starts from the
        // same seed. The generator is made anew for each mode, so Lighten and Screen begin from
        // the same picks.
        std::mt19937 g(seed ^ 0x5eedu);
        SeparableCube::runCube(m, t, [&](std::vector<uint32_t>& picks) {
            picks.resize(1u << 14);
            for (uint32_t& p : picks)
                p = g() & 0xFFFFFFu;
        });
        EXPECT_TRUE(t.clean()) << modeName(m) << ": " << t.vsModel << " off the model, " << t.vsLoops
                               << " off the loops of " << t.samples << "; first: " << t.first;
    }
}

// ---------------------------------------------------------------------------
// Layout: the entries called directly on planes with canaries.

template <int Out, int X1, int X2, int A2>
void layoutCase(Mode m, const ISize& size, int shifted, bool overX1, float opacity, bool invert, uint32_t seed)
{
    using O = SampleOf<Out>;
    using namespace SimdRowsLayout;
    // Callers must pass a width that is a multiple of 16, because the rows are called directly and
    // not through process4's width test. For more than one row the width must also be at most 64,
    // the row stride that the check below assumes.
    const size_t span = spanOf(size);
    std::mt19937 g(seed);
    Planes<Out, X1, X2, A2> pl(span + 16);
    pl.fillRandom(g);
    Input<SampleOf<X1>> x1(span), a1(span);
    Input<SampleOf<X2>> x2(span);
    Input<SampleOf<A2>> a2(span);
    // The planes handed to the rows are copies. The originals in pl stay untouched, so expected
    // values can still be computed after a run that has written over x1.
    for (size_t i = 0; i < span; ++i) {
        x1.set(i, pl.x1[i]);
        a1.set(i, pl.a1[i]);
        x2.set(i, pl.x2[i]);
        a2.set(i, pl.a2[i]);
    }
    // Filled with sentinels: kGuard samples behind the block catch writes past its end, and the
    // one extra sample leaves room to move the output along by one.
    VectorModel::Buffer<O> out(span + kGuard + 1, sentinel<O>());
    // shifted selects the plane that is moved off its usual alignment: 0 the output, 1 x1, 2 a1, 3
    // x2, 4 a2, and 5 none. Moving the output also frees out[0] to act as a canary in front of it.
    O* o = out.get() + (shifted == 0 ? 1 : 0);
    const SampleOf<X1>* px1 = x1.ptr(shifted == 1);
    // Output over x1 needs one sample type for both, so for other type combinations the branch is
    // not compiled and a true overX1 has no effect.
    if constexpr (Out == X1) {
        if (overX1) {
            // The whole span is copied, gaps between rows included, so the check can demand that
            // the gaps still hold x1 afterwards.
            for (size_t i = 0; i < span; ++i)
                o[i] = pl.x1[i];
            px1 = o;
        }
    }
    auto rows = m == Mode::Lighten ? &simdRows_lighten<Out, X1, X2, A2> : &simdRows_screen<Out, X1, X2, A2>;
    // Color Burn has its own rows; without this step the choice above would have left it with
    // Screen's.
    if (m == Mode::ColorBurn)
        rows = &simdRows_color_burn<Out, X1, X2, A2>;
    rows(size, invert, o, px1, a1.ptr(shifted == 2), x2.ptr(shifted == 3), a2.ptr(shifted == 4), opacity);
    long bad = 0;
    std::string first;
    for (size_t i = 0; i < span + kGuard; ++i) {
        // A single row is contiguous and may be longer than 64; several rows start 64 samples
        // apart. For 48 x 2, sample 50 lies in the gap after the first row, 111 is the last of the
        // block and 112 is outside it. The height is tested first, as a height of -1 cast to
        // size_t would become huge and let every row pass.
        const bool inBlock = size.height > 0 && (size.height == 1 ? i < size_t(size.width)
                                                                  : (i % 64) < size_t(size.width) &&
                                                                        i / 64 < size_t(size.height));
        O want;
        if (inBlock) {
            // The model needs somewhere to report where rows and loops may differ, but this check
            // compares rows with the model alone, so the report is dropped.
            Divergence d;
            want = modelLane<O>(m, pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d);
        } else {
            // Samples outside the block must be unchanged. In an output over x1 that means the
            // copied x1 within the span and the sentinel beyond it.
            want = (overX1 && Out == X1 && i < span) ? O(pl.x1[i]) : sentinel<O>();
        }
        if (!sameSample(o[i], want) && bad++ == 0)
            first = "sample " + std::to_string(i) + ": " + show(o[i]) + ", want " + show(want);
    }
    // Without the shift, out[0] is the first output sample and no canary, so there is nothing to
    // test in front.
    if (shifted == 0)
        EXPECT_TRUE(sameSample(out[0], sentinel<O>())) << "the canary before the output";
    EXPECT_EQ(bad, 0) << modeName(m) << " <" << Out << ", " << X1 << ", " << X2 << ", " << A2 << "> " << size.width
                      << " x " << size.height << ", shifted plane " << shifted << (overX1 ? ", over x1" : "")
                      << ": " << first;
}

TEST(SeparableRowsLayout, WidthsHeightsAlignmentsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "separable rows members");
    // Heights 0 and -1 must write nothing. Widths 16 and 48 with several rows leave gaps of 48 and
    // 16 samples between rows, while 64 x 3 leaves none. 128, 1024 and 4096 exceed the stride and
    // so appear with a single row.
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(16, 1), ISize(16, 2), ISize(48, 2), ISize(48, 3),
                           ISize(64, 3),  ISize(128, 1), ISize(4096, 1), ISize(1024, 1)};
    int k = 0;
    for (const Mode m : {Mode::Lighten, Mode::Screen, Mode::ColorBurn})
        for (const ISize& s : sizes)
            for (int shifted = 0; shifted <= 5; ++shifted) {
                // Tying opacity and inversion to the shift covers all four combinations without
                // further loops: shifts 0 and 2 run plain at 1.0, 1 inverted at 0.7, 3 and 5 plain
                // at 0.7, and 4 inverted at 1.0.
                const float op = shifted % 2 ? 0.7f : 1.0f;
                const bool inv = shifted % 3 == 1;
                // k advances with each mode, size and shift, so the 180 combinations draw
                // different samples; the five type combinations inside share one seed.
                const uint32_t sd = seed + uint32_t(k++);
                layoutCase<U8, U8, U8, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutCase<U16, U16, U8, F>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutCase<F, F, U16, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                // The output type differs from x1's in these two, so they cannot write over x1; at
                // shift 5 they run with every plane in its usual place.
                layoutCase<U8, F, U16, U16>(m, s, shifted, false, op, inv, sd);
                layoutCase<U16, U8, F, U16>(m, s, shifted, false, op, inv, sd);
            }
}

// ---------------------------------------------------------------------------
// The rows convert in the processor's default mode: round to nearest, no
// flush-to-zero, no denormals-are-zero. The exception flags (bits 0-5) are
// sticky and do not count.

TEST(SeparableRowsFloatingPoint, DefaultMxcsrBeforeAndAfterTheRows)
{
    // 0x1F80 has the six exception masks set, the rounding field at 0 (nearest even), and
    // flush-to-zero and denormals-are-zero clear. The half cases depend on that rounding field.
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x1F80u);
    // 1e-39 is below the smallest normal float, about 1.18e-38, so these runs work on subnormal
    // values. They can raise sticky flags, which the mask ~0x3F removes before the second
    // comparison.
    runBlock(Mode::Lighten, {U8, F, F, F}, 0.5, 1e-39, 0.25, 1e-39, 0.7f, false, -1);
    runBlock(Mode::Screen, {F, F, F, F}, 1e-39, 1, 1e-39, 1, 0.7f, true, -1);
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x1F80u);
    // A subnormal survives the rows, as it would without denormals-are-zero.
    const double tiny = double(std::numeric_limits<float>::denorm_min()) * 8;
    // With x2 at 0 and both alphas at 1, Screen reduces to x1 / 1, so the result must be exact.
    // The value is 8 * 2^-149 = 2^-146, which a float holds exactly; either flushing mode would
    // turn it into 0.
    EXPECT_EQ(runBlock(Mode::Screen, {F, F, F, F}, tiny, 1, 0, 1, 1.0f, false, -1), tiny);
}

} // namespace
