// The Multiply rows and loops: the worked values of both paths in one table,
// the hand-off, seeded tables for all 81 members (rows against a per-lane
// model and the loops, with the allowed differences counted), a seeded slice
// of the all-8-bit cube (the whole cube runs in ds_multiplyrows_slow_test),
// the opacity-1 loops against the general loops, groups with all, some and no
// empty lanes, and the layout of rows and planes.

#include "kernels/combiner/multiply_rows_model.h"
#include "kernels/combiner/multiplyrows_loops.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/SeparableSimdRows.h"

#include <gtest/gtest.h>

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

namespace {

// The codes are cast straight to ChannelType in runBlock and also serve as template arguments of
// Planes and simdRows_multiply, so they have to stay equal to the library's channel type values.
constexpr int U8 = -1, U16 = -2, F = -3;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bytes per sample. A code that is neither U8 nor U16 counts as a 4-byte float here, and put and
// get treat it the same way.
size_t sizeOf(int type)
{
    return type == U8 ? 1 : type == U16 ? 2 : 4;
}

// Stores sample i of a byte plane. A double holds every 8-bit, 16-bit and float value exactly, so
// one signature serves the three types. The integer branches truncate and do not clamp: callers
// pass values already in the range of the type. The index counts samples, hence the factors 2 and
// 4, and memcpy avoids reading or writing the bytes through a pointer of another type.
void put(std::vector<unsigned char>& b, int type, size_t i, double v)
{
    if (type == U8) {
        b[i] = uint8_t(v);
    } else if (type == U16) {
        const uint16_t s = uint16_t(v);
        std::memcpy(&b[2 * i], &s, 2);
    } else {
        const float f = float(v);
        std::memcpy(&b[4 * i], &f, 4);
    }
}

// The counterpart of put. Widening to double is exact for numbers of all three types, so results
// can be compared as doubles without losing a bit.
double get(const std::vector<unsigned char>& b, int type, size_t i)
{
    if (type == U8)
        return b[i];
    if (type == U16) {
        uint16_t s;
        std::memcpy(&s, &b[2 * i], 2);
        return s;
    }
    float f;
    std::memcpy(&f, &b[4 * i], 4);
    return f;
}

// Four codes describe five planes, because the alpha a1 has the type of x1. The tables fill this
// struct by position, so the order of the fields matters.
struct Types {
    int out, x1, x2, a2;
};

// Every lane of a block of equal samples through process4 at a SIMD level
// (-1 detected, 0 the loops); the lanes must agree and the first is
// returned. Samples of the row beyond the block keep their canary.
double runBlock(const Types& r, double x1, double a1, double x2, double a2, float opacity, bool invert, int level,
                ISize size = ISize(16, 1))
{
    // Blocks of several rows have their rows 64 samples apart, while a single row may be wider
    // than 64, so the larger of the two needs is taken, plus 64 samples that only hold the canary.
    // A 16 x 1 block gets 64 + 64 = 128 samples, 32 x 3 gets 192 + 64 = 256 and 4096 x 1 gets
    // 4160. The inner max calls keep a negative size from wrapping to a huge size_t.
    const size_t n = std::max(size_t(64) * size_t(std::max(size.height, 1)), size_t(std::max(size.width, 0))) + 64;
    // Four bytes of 0xA5 form a finite float, so the canary can be compared with EXPECT_EQ for
    // float outputs too; a NaN pattern would never equal itself.
    std::vector<unsigned char> o(n * sizeOf(r.out), 0xA5), bx1(n * sizeOf(r.x1)), ba1(n * sizeOf(r.x1)),
        bx2(n * sizeOf(r.x2)), ba2(n * sizeOf(r.a2));
    const std::vector<unsigned char> canary = o;
    // The inputs are filled past the block as well. With the same values everywhere, a lane that
    // differs from the first one points at the code path and not at the data.
    for (size_t i = 0; i < n; ++i) {
        put(bx1, r.x1, i, x1);
        put(ba1, r.x1, i, a1);
        put(bx2, r.x2, i, x2);
        put(ba2, r.a2, i, a2);
    }
    auto p = createDataProcessing_multiply(ChannelType(r.out), ChannelType(r.x1), ChannelType(r.x1),
                                           ChannelType(r.x2), ChannelType(r.a2));
    EXPECT_TRUE(p);
    // EXPECT_TRUE records the failure but lets the function go on, and ASSERT_TRUE cannot be used
    // in a function that returns a value. This return keeps a null pointer from being dereferenced
    // below.
    if (!p)
        return kNaN;
    p->setParameter(opacity);
    p->setInvert(invert);
    // The override has to surround the call and go back to -1 afterwards, or the tests that run
    // later would inherit the forced level.
    Testing::overrideSimdLevel(level);
    p->process4(o.data(), bx1.data(), ba1.data(), bx2.data(), ba2.data(), size, 0);
    Testing::overrideSimdLevel(-1);
    const double first = get(o, r.out, 0);
    const size_t w = size_t(size.width);
    for (size_t i = 0; i < n; ++i) {
        // A single row is contiguous, so there the index alone decides: sample 100 of 4096 x 1 is
        // inside. With several rows, i % 64 is the column and i / 64 the row: in a 32 x 3 block
        // sample 70 is row 1, column 6 and inside, while sample 40 is column 40 of row 0 and must
        // still hold the canary.
        const bool inBlock = size.height == 1 ? i < w : (i % 64) < w && i / 64 < size_t(size.height);
        if (!inBlock) {
            EXPECT_EQ(get(o, r.out, i), get(canary, r.out, i)) << "sample " << i << " outside the block";
            continue;
        }
        const double v = get(o, r.out, i);
        // Comparing bits tells -0 from 0, which == would not. NaN lanes agree whatever their
        // payload.
        EXPECT_TRUE(std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(first) || (std::isnan(v) && std::isnan(first)))
            << "sample " << i << " gives " << v << ", sample 0 " << first;
    }
    return first;
}

// Float results must match bit for bit after the wanted value is narrowed to float, so a decimal
// such as 0.9999997615814209 in the table stands for one particular float, and -0 does not pass
// for 0. A wanted NaN accepts any NaN, and integer outputs compare exactly as doubles.
bool sameResult(int outType, double got, double want)
{
    if (std::isnan(want))
        return std::isnan(got);
    if (outType == F)
        return std::bit_cast<uint32_t>(float(got)) == std::bit_cast<uint32_t>(float(want));
    return got == want;
}

float fromBits(uint32_t b)
{
    return std::bit_cast<float>(b);
}

// ---------------------------------------------------------------------------
// Worked values

enum Path { Rows, Loops, Both };

// One expected value. Colours and alphas are given in the units of their own type (0 to 255, 0 to
// 65535, or the float itself) and want in those of the output type. The path says which of the two
// implementations has to give it; Both means that each is run and checked.
struct Worked {
    const char* what;
    Types types;
    double x1, a1, x2, a2;
    float opacity;
    bool invert;
    Path path;
    double want;
};

// The float backdrop whose product with 65535 is exactly 2.5, and the one
// whose product with 255 is.
const double k25Of65535 = fromBits(0x382000A0u);
// kWorked copies this value and the one above while it is being initialised. Within one source
// file that happens in order of definition, so both have to stay above the table.
const double k25Of255 = SimdRowsLayout::floatWithProduct(2.5f, 255.0f);

const Worked kWorked[] = {
    // Exact halves: the rows round to even, the loops half up.
    {"170.5", {U8, U8, U8, U8}, 197, 128, 104, 37, 1.0f, false, Loops, 171},
    {"170.5", {U8, U8, U8, U8}, 197, 128, 104, 37, 1.0f, false, Rows, 170},
    {"82.5", {U8, U8, U8, U8}, 191, 64, 43, 100, 1.0f, false, Loops, 83},
    {"82.5", {U8, U8, U8, U8}, 191, 64, 43, 100, 1.0f, false, Rows, 82},
    {"66.5", {U8, U8, U8, U8}, 108, 64, 6, 37, 1.0f, false, Loops, 67},
    {"66.5", {U8, U8, U8, U8}, 108, 64, 6, 37, 1.0f, false, Rows, 66},
    {"170.5 inverted", {U8, U8, U8, U8}, 197, 128, 104, 37, 1.0f, true, Both, 188},
    {"82.5 inverted", {U8, U8, U8, U8}, 191, 64, 43, 100, 1.0f, true, Both, 113},
    {"66.5 inverted", {U8, U8, U8, U8}, 108, 64, 6, 37, 1.0f, true, Both, 78},
    {"10.5", {U8, U8, U8, U8}, 0, 102, 21, 170, 1.0f, false, Loops, 11},
    {"10.5", {U8, U8, U8, U8}, 0, 102, 21, 170, 1.0f, false, Rows, 10},
    {"10.5 inverted", {U8, U8, U8, U8}, 255, 102, 234, 170, 1.0f, true, Loops, 244},
    {"10.5 inverted", {U8, U8, U8, U8}, 255, 102, 234, 170, 1.0f, true, Rows, 245},
    {"16640.5", {U16, U8, U8, U8}, 79, 255, 209, 255, 1.0f, false, Loops, 16641},
    {"16640.5", {U16, U8, U8, U8}, 79, 255, 209, 255, 1.0f, false, Rows, 16640},
    {"16640.5 inverted", {U16, U8, U8, U8}, 1, 255, 63, 255, 1.0f, true, Loops, 16384},
    {"16640.5 inverted", {U16, U8, U8, U8}, 1, 255, 63, 255, 1.0f, true, Rows, 16385},
    {"2.5 of 65535 empty", {U16, F, U8, U8}, k25Of65535, 0, 0, 0, 1.0f, false, Loops, 3},
    {"2.5 of 65535 empty", {U16, F, U8, U8}, k25Of65535, 0, 0, 0, 1.0f, false, Rows, 2},
    {"2.5 of 65535 empty inverted", {U16, F, U8, U8}, k25Of65535, 0, 0, 0, 1.0f, true, Loops, 2},
    {"2.5 of 65535 empty inverted", {U16, F, U8, U8}, k25Of65535, 0, 0, 0, 1.0f, true, Rows, 3},
    {"2.5 of 65535 under white", {U16, F, F, F}, k25Of65535, 1, 1, 1, 1.0f, false, Loops, 3},
    {"2.5 of 65535 under white", {U16, F, F, F}, k25Of65535, 1, 1, 1, 1.0f, false, Rows, 2},
    {"2.5 of 255 empty", {U8, F, U8, U8}, k25Of255, 0, 0, 0, 1.0f, false, Loops, 3},
    {"2.5 of 255 empty", {U8, F, U8, U8}, k25Of255, 0, 0, 0, 1.0f, false, Rows, 2},
    // 8-bit output, away from halves.
    {"opaque", {U8, U8, U8, U8}, 10, 255, 200, 255, 1.0f, false, Both, 8},
    {"opaque", {U8, U8, U8, U8}, 10, 255, 200, 255, 1.0f, true, Both, 202},
    {"white on white", {U8, U8, U8, U8}, 255, 255, 255, 255, 1.0f, false, Both, 255},
    {"white on white", {U8, U8, U8, U8}, 255, 255, 255, 255, 1.0f, true, Both, 255},
    {"black on black", {U8, U8, U8, U8}, 0, 255, 0, 255, 1.0f, false, Both, 0},
    {"black on black", {U8, U8, U8, U8}, 0, 255, 0, 255, 1.0f, true, Both, 0},
    {"both alphas 0", {U8, U8, U8, U8}, 77, 0, 200, 0, 1.0f, false, Both, 77},
    {"both alphas 0", {U8, U8, U8, U8}, 77, 0, 200, 0, 1.0f, true, Both, 77},
    {"layer alpha 0 keeps x1", {U8, U8, U8, U8}, 201, 3, 17, 0, 1.0f, false, Both, 201},
    {"layer alpha 0 keeps x1", {U8, U8, U8, U8}, 201, 3, 17, 0, 1.0f, true, Both, 201},
    {"16 to 8 empty", {U8, U16, U8, U8}, 32768, 0, 9, 0, 1.0f, false, Both, 127},
    {"16 to 8 empty", {U8, U16, U8, U8}, 32768, 0, 9, 0, 1.0f, true, Both, 128},
    {"16 to 8 empty", {U8, U16, U8, U8}, 128, 0, 9, 0, 1.0f, false, Both, 0},
    {"16 to 8 empty", {U8, U16, U8, U8}, 128, 0, 9, 0, 1.0f, true, Both, 1},
    {"16 to 8 empty", {U8, U16, U8, U8}, 65535, 0, 9, 0, 1.0f, false, Both, 255},
    {"16 to 8 empty", {U8, U16, U8, U8}, 65535, 0, 9, 0, 1.0f, true, Both, 255},
    {"float to 8 empty", {U8, F, U8, U8}, 0.5, 0, 9, 0, 1.0f, false, Both, 128},
    {"float to 8 empty", {U8, F, U8, U8}, 0.5, 0, 9, 0, 1.0f, true, Both, 127},
    {"float to 8 empty", {U8, F, U8, U8}, 0.1, 0, 9, 0, 1.0f, false, Both, 26},
    {"float to 8 empty", {U8, F, U8, U8}, 0.1, 0, 9, 0, 1.0f, true, Both, 25},
    {"float to 8 empty", {U8, F, U8, U8}, 1.0, 0, 9, 0, 1.0f, true, Both, 255},
    // Out-of-range floats saturate on both paths (NaN to 0), where keeping
    // the low bits would give 254, 129, 65534 and 2.
    {"float 2.0 to 8 empty", {U8, F, U8, U8}, 2.0, 0, 9, 0, 1.0f, false, Both, 255},
    {"float -0.5 to 8 empty", {U8, F, U8, U8}, -0.5, 0, 9, 0, 1.0f, false, Both, 0},
    {"float 2.0 to 16 empty", {U16, F, U8, U8}, 2.0, 0, 9, 0, 1.0f, false, Both, 65535},
    {"float -1.0 to 16 empty", {U16, F, U8, U8}, -1.0, 0, 9, 0, 1.0f, false, Both, 0},
    {"float NaN to 16 empty", {U16, F, U8, U8}, kNaN, 0, 9, 0, 1.0f, false, Both, 0},
    {"float NaN to 16 empty", {U16, F, U8, U8}, kNaN, 0, 9, 0, 1.0f, true, Both, 65535},
    {"float -0.02 backdrop alone", {U8, F, F, F}, -0.02, 1, 0.3, 0, 1.0f, false, Both, 0},
    {"quotient above full scale", {U8, F, F, F}, 0.5, -2, 0.5, 0.5, 1.0f, false, Both, 255},
    {"quotient above full scale", {U16, F, F, F}, 0.5, -2, 0.5, 0.5, 1.0f, false, Both, 65535},
    // A NaN composite: the rows take full scale, the loops divide (0).
    {"NaN layer colour", {U8, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, false, Rows, 255},
    {"NaN layer colour", {U8, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, false, Loops, 0},
    {"NaN layer colour", {U16, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, true, Rows, 0},
    {"NaN layer colour", {U16, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, true, Loops, 65535},
    // 16-bit output.
    {"16-bit middles", {U16, U16, U16, U16}, 32768, 65535, 32768, 65535, 1.0f, false, Both, 16384},
    {"16-bit middles", {U16, U16, U16, U16}, 32768, 65535, 32768, 65535, 1.0f, true, Both, 49152},
    {"128 under white", {U16, U8, U8, U8}, 128, 255, 255, 255, 1.0f, false, Both, 32896},
    {"8 to 16 empty", {U16, U8, U8, U8}, 200, 0, 9, 0, 0.6f, false, Both, 51400},
    {"8 to 16 empty", {U16, U8, U8, U8}, 200, 0, 9, 0, 0.6f, true, Both, 51400},
    {"16 empty", {U16, U16, U16, U16}, 40000, 0, 9, 0, 1.0f, true, Both, 40000},
    {"float 0.5 to 16 empty", {U16, F, U8, U8}, 0.5, 0, 9, 0, 1.0f, false, Both, 32768},
    {"float 0.5 to 16 empty", {U16, F, U8, U8}, 0.5, 0, 9, 0, 1.0f, true, Both, 32767},
    {"empty backdrop gives the layer", {U16, U16, U16, U16}, 7, 0, 50000, 65535, 1.0f, false, Both, 50000},
    {"empty backdrop gives the layer", {U16, U16, U16, U8}, 7, 0, 50000, 255, 0.5f, false, Both, 50000},
    {"empty layer gives the backdrop", {U16, U16, U16, U16}, 40000, 65535, 9, 0, 1.0f, false, Both, 40000},
    {"1 under white", {U16, U16, U16, U16}, 1, 65535, 65535, 65535, 1.0f, false, Both, 1},
    {"float 0.25 under white", {U16, F, F, F}, 0.25, 1, 1, 1, 1.0f, false, Both, 16384},
    {"opacity 0.4", {U16, U16, U16, U16}, 1000, 30000, 50000, 20000, 0.4f, false, Both, 7165},
    {"opacity 0.4", {U16, U16, U16, U16}, 1000, 30000, 50000, 20000, 0.4f, true, Both, 12441},
    {"white on white", {U16, U8, U8, U8}, 255, 255, 255, 255, 1.0f, true, Both, 65535},
    {"black on black", {U16, U8, U8, U8}, 0, 255, 0, 255, 1.0f, true, Both, 0},
    // Float output.
    {"just below the union alpha", {F, U8, U8, U8}, 255, 3, 255, 6, 1.0f, false, Both, 0.9999997615814209},
    {"square of 128", {F, U8, U8, U8}, 128, 255, 128, 255, 1.0f, false, Both, double(float(128 * kRecip255) * float(128 * kRecip255))},
    {"thin white backdrop", {F, U8, U8, U8}, 255, 1, 255, 15, 1.0f, false, Both, double(std::nextafterf(1.0f, 0.0f) - 0x1p-24f)},
    {"empty backdrop, layer 3 of alpha 27", {F, U8, U8, U8}, 9, 0, 3, 27, 1.0f, false, Both, 0.0117647061},
    {"white on white", {F, U8, U8, U8}, 255, 255, 255, 255, 1.0f, false, Both, 1.0},
    {"opaque product", {F, F, F, F}, 0.5, 1, 0.5, 1, 1.0f, false, Both, 0.25},
    {"half layer", {F, F, F, F}, 0.5, 1, 0.5, 0.5, 1.0f, false, Both, 0.375},
    {"half layer", {F, F, F, F}, 0.5, 1, 0.5, 0.5, 1.0f, true, Both, 0.625},
    {"layer 2.0 on nothing", {F, F, F, F}, 0.3, 0, 2.0, 1, 1.0f, false, Both, 1.0},
    {"layer 2.0 on nothing", {F, F, F, F}, 0.3, 0, 2.0, 1, 1.0f, true, Both, 2.0},
    {"layer -0.5 on nothing", {F, F, F, F}, 0.3, 0, -0.5, 1, 1.0f, false, Both, -0.5},
    {"layer -0.5 on nothing", {F, F, F, F}, 0.3, 0, -0.5, 1, 1.0f, true, Both, 0.0},
    {"backdrop alpha -2", {F, F, F, F}, 0.5, -2, 0.5, 0.5, 1.0f, false, Both, 1.0},
    {"empty, 0.1 inverted", {F, F, F, F}, 0.1, 0, 0.7, 0, 1.0f, true, Both, double(1.0f - (1.0f - 0.1f))},
    {"empty keeps out-of-range", {F, F, F, F}, 2.5, 0, kNaN, 0, 1.0f, false, Both, 2.5},
    {"empty keeps NaN", {F, F, F, F}, kNaN, 0, 0.5, 0, 1.0f, false, Both, kNaN},
    {"NaN layer colour", {F, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, false, Rows, 1.0},
    {"NaN layer colour", {F, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, false, Loops, kNaN},
    {"NaN layer colour", {F, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, true, Rows, 0.0},
    {"NaN layer colour, layer alpha 0", {F, F, F, F}, 0.5, 1, kNaN, 0, 1.0f, false, Loops, kNaN},
};

// Each entry goes through runBlock with its default 16 x 1 block. That width is a multiple of 16,
// which the rows need; at another width both runs would take the loops and the entries for Rows
// would fail at the halves.
TEST(MultiplyRowsWorked, ValuesOfBothPaths)
{
    // The entries for 2.5 of 255 depend on the float found by floatWithProduct, so the test stops
    // here if that value is not finite.
    ASSERT_TRUE(std::isfinite(k25Of255));
    for (const Worked& w : kWorked)
        for (const Path path : {Rows, Loops}) {
            // An entry for one path is skipped on the other, where a second entry with the same
            // inputs may hold a different value.
            if (w.path != Both && w.path != path)
                continue;
            // Level -1 leaves the detected level in force and so picks the rows; level 0 forces
            // the loops.
            const double got =
                runBlock(w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert, path == Rows ? -1 : 0);
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << w.what << " <" << w.types.out << ", " << w.types.x1 << ", " << w.types.x2 << ", " << w.types.a2
                << ">" << (w.invert ? " inverted" : "") << " on the " << (path == Rows ? "rows" : "loops") << ": "
                << got << ", want " << w.want;
        }
}

// ---------------------------------------------------------------------------
// Hand-off: the 170.5 of the all-8-bit member tells the paths apart.

TEST(MultiplyRowsHandOff, ByWidthAndLevel)
{
    // The widths 15, 17 and 24 sit next to or between multiples of 16, so a rule that took
    // multiples of 8, or handled only the tail with the loops, would show. Level 0 has to win even
    // at widths that suit the rows.
    const struct {
        int width, height, level;
        bool rows;
    } cases[] = {
        {16, 1, -1, true},  {32, 1, -1, true},  {32, 3, -1, true}, {64, 3, -1, true},  {4096, 1, -1, true},
        {1, 1, -1, false},  {15, 1, -1, false}, {17, 1, -1, false}, {24, 2, -1, false}, {16, 1, 0, false},
        {64, 2, 0, false},  {4096, 1, 0, false},
    };
    for (const auto& c : cases) {
        // These are the inputs of the 170.5 entries in kWorked: 170 proves the rows ran and 171
        // the loops. runBlock also checks that all lanes agree, so a block split between the two
        // paths would fail as well.
        const double got = runBlock({U8, U8, U8, U8}, 197, 128, 104, 37, 1.0f, false, c.level, ISize(c.width, c.height));
        EXPECT_EQ(got, c.rows ? 170 : 171) << "width " << c.width << " height " << c.height << " level " << c.level;
    }
}

TEST(MultiplyRowsHandOff, EmptyBlocksWriteNothing)
{
    // Zero width, zero height and a negative height. The process4 call gets real planes of 128
    // samples, so a stray write lands in the buffer and is seen in the count.
    for (const ISize size : {ISize(0, 1), ISize(16, 0), ISize(16, -1), ISize(64, 0)}) {
        // The canary 0xA5 is 165. An input of 200 on every plane would blend to 172 at opacity 1,
        // so a written sample cannot pass for an untouched one.
        std::vector<uint8_t> out(128, 0xA5), in(128, 200);
        auto p = createDataProcessing_multiply(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                               ChannelType_UInt8, ChannelType_UInt8);
        p->process4(out.data(), in.data(), in.data(), in.data(), in.data(), size, 0);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xA5), 128) << size.width << " x " << size.height;
    }
}

// ---------------------------------------------------------------------------
// Seeded tables: every member, rows against the model and the loops; the
// differences the model allows are counted per output type.

TEST(MultiplyRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "multiply rows members");
    Tally all;
    // Indexed by output type in the order of names below; the first column counts samples and the
    // second the allowed differences.
    long byOut[3][2] = {};
    int member = 0;
    // The rows are templates over the sample types, so the members cannot be chosen by a run-time
    // loop. The lambda receives the output and x1 types as template arguments and Members supplies
    // the x2 and a2 types; three types in four places make the 81 members.
    MemberParts::forEachPair(
        [&]<int Out, int X1>() { MultiplyLoopsCheck::Members<Out, X1>::seeded(seed, member, all, byOut); });
    EXPECT_TRUE(all.clean()) << all.vsModel << " off the model, " << all.vsLoops << " off the loops of "
                             << all.samples << "; first: " << all.first;
    const char* names[3] = {"u8", "u16", "float"};
    for (int k = 0; k < 3; ++k)
        std::printf("multiply %s output: %ld samples, %ld allowed differences from the loops\n", names[k],
                    byOut[k][0], byOut[k][1]);
}

// Uniform 16-bit inputs at opacity 1 and full alphas: the rows differ from
// the loops only at exact halves, about one lane in a thousand.
TEST(MultiplyRowsMembers, SixteenBitHalvesAreRare)
{
    // The xor gives this test a random stream of its own while it still follows the common seed.
    std::mt19937 g(SimdRowsLayout::testSeed(20261220u, "multiply rows members") ^ 0x16u);
    Planes<U16, U16, U16, U16> pl(1u << 18);
    for (size_t i = 0; i < pl.x1.size(); ++i) {
        pl.x1[i] = uint16_t(g()), pl.x2[i] = uint16_t(g());
        // Setting the low bit makes each alpha odd and so at least 1. No lane has both alphas 0,
        // which would take the pass-through instead of the composite whose rounding is measured
        // here.
        pl.a1[i] = uint16_t(g() | 1u), pl.a2[i] = uint16_t(g() | 1u);
    }
    Tally t;
    MultiplyModel::compare(pl, 1.0f, false, t);
    EXPECT_TRUE(t.clean()) << t.first;
    const double rate = double(t.divergent) / double(t.samples);
    std::printf("multiply u16 random inputs: %ld of %ld lanes differ from the loops (%.2g)\n", t.divergent,
                t.samples, rate);
    // Both bounds matter. A count of 0 would mean that no half was met and the comparison had
    // shown nothing about rounding, while a high rate would point at differences beyond halves.
    // Over 262144 lanes the upper bound admits 1310.
    EXPECT_GT(t.divergent, 0);
    EXPECT_LT(rate, 0.005);
}

TEST(MultiplyRowsCube, SeededSliceOfTheAll8BitMember)
{
    std::mt19937 g(SimdRowsLayout::testSeed(20261220u, "multiply rows members") ^ 0x5eedu);
    Tally t;
    // runCube asks the first callback which positions to visit and reports to the second, which is
    // left empty here. The generator is captured by reference, so a further call would go on with
    // new numbers instead of repeating the same picks.
    MultiplyModel::runCube(
        t,
        [&](std::vector<uint32_t>& picks) {
            // 16384 picks of 24 bits each. They are drawn independently, so a position can occur
            // twice.
            picks.resize(1u << 14);
            for (uint32_t& p : picks)
                p = g() & 0xFFFFFFu;
        },
        [](int, float, bool, const Tally&) {});
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
}

// ---------------------------------------------------------------------------
// The loops for opacity 1 leave out the multiplication by the opacity; they
// must give what the general loops give at opacity 1, bit for bit.

TEST(MultiplyLoops, OpacityOneLoopsEqualTheGeneralLoops)
{
    // Counts the differences over all members; first keeps the text shown if the count is not 0.
    long bad = 0;
    std::string first;
    uint32_t k = SimdRowsLayout::testSeed(20261220u, "multiply rows members");
    MemberParts::forEachPair(
        [&]<int Out, int X1>() { MultiplyLoopsCheck::Members<Out, X1>::opacityOne(k, bad, first); });
    EXPECT_EQ(bad, 0) << first;
}

// ---------------------------------------------------------------------------
// Groups with all, some and no empty lanes in one row: the empty lanes take
// the backdrop's pass-through, the others the composite, and an all-empty
// group never reads the layer colour (a NaN there changes nothing).

TEST(MultiplyRowsGroups, AllSomeAndNoEmptyLanes)
{
    // Three groups of 16 lanes: 0 to 15 are all empty, in 16 to 31 the multiples of 3 are (18, 21,
    // 24, 27 and 30), and 32 to 47 have none.
    constexpr int n = 48;
    std::vector<float> x1(n), a1(n), x2(n), a2(n);
    for (int i = 0; i < n; ++i) {
        // Multiples of 1/64 are exact in float and differ from lane to lane, so a result that
        // lands in the wrong lane is noticed.
        x1[size_t(i)] = float(i) / 64.0f;
        // The NaN covers just the all-empty group. If the layer colour got into the result there,
        // the output would no longer be the backdrop.
        x2[size_t(i)] = i < 16 ? std::numeric_limits<float>::quiet_NaN() : 0.5f;
        const bool empty = i < 16 || (i < 32 && i % 3 == 0);
        a1[size_t(i)] = empty ? 0.0f : 1.0f;
        // Odd empty lanes get an alpha of -0, for example 21 and 27 in the mixed group, so the
        // test for emptiness has to compare values and not bits.
        a2[size_t(i)] = empty ? (i % 2 ? -0.0f : 0.0f) : 0.5f;
    }
    for (const bool inv : {false, true}) {
        std::vector<uint16_t> out(n);
        // The entry is called directly, without process4, so the choice by width or level plays no
        // part.
        simdRows_multiply<U16, F, F, F>(ISize(n, 1), inv, out.data(), x1.data(), a1.data(), x2.data(), a2.data(),
                                        1.0f);
        for (int i = 0; i < n; ++i) {
            Divergence d;
            const uint16_t want = MultiplyModel::lane<uint16_t>(x1[size_t(i)], a1[size_t(i)], x2[size_t(i)],
                                                                a2[size_t(i)], 1.0f, inv, d);
            EXPECT_EQ(out[size_t(i)], want) << "lane " << i << (inv ? " inverted" : "");
            // In these planes a1 and a2 are zero together, so testing a1 is enough to find the
            // empty lanes. They are checked a second time without the model.
            if (a1[size_t(i)] == 0.0f) {
                // Inversion complements the float first and the converted integer last. Lane 8
                // holds 0.125: plain it gives 8191.875, rounded to 8192; inverted, 0.875 gives
                // 57343.125, rounded to 57343, and 65535 - 57343 is 8192 again.
                const float c = inv ? 1.0f - x1[size_t(i)] : x1[size_t(i)];
                const uint16_t pass = floatToU16Nearest(c);
                EXPECT_EQ(out[size_t(i)], inv ? 65535 - pass : pass) << "empty lane " << i;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Layout: the entries called directly on planes with canaries, at every
// alignment, with the output over x1 where their types agree.

template <int Out, int X1, int X2, int A2>
void layoutCase(const ISize& size, int shifted, bool overX1, float opacity, bool invert, uint32_t seed)
{
    using O = SampleOf<Out>;
    using namespace SimdRowsLayout;
    // The planes cover the whole span, gaps between rows included, so that the samples there can
    // be checked too.
    const size_t span = spanOf(size);
    std::mt19937 g(seed);
    Planes<Out, X1, X2, A2> pl(span + 16);
    pl.fillRandom(g);
    // Each input is copied into a buffer of its own that can hand out a shifted pointer. The
    // values in pl stay untouched and feed the model later, even when the output overwrites x1.
    Input<SampleOf<X1>> x1(span), a1(span);
    Input<SampleOf<X2>> x2(span);
    Input<SampleOf<A2>> a2(span);
    for (size_t i = 0; i < span; ++i) {
        x1.set(i, pl.x1[i]);
        a1.set(i, pl.a1[i]);
        x2.set(i, pl.x2[i]);
        a2.set(i, pl.a2[i]);
    }
    // The extra sample makes room for an output that starts one sample late. In that case (shifted
    // 0) out[0] lies before the output and acts as a canary.
    VectorModel::Buffer<O> out(span + kGuard + 1, sentinel<O>());
    O* o = out.get() + (shifted == 0 ? 1 : 0);
    const SampleOf<X1>* px1 = x1.ptr(shifted == 1);
    // The assignment of o to px1 compiles only when both planes have the same sample type, so this
    // has to be decided at compile time.
    if constexpr (Out == X1) {
        if (overX1) {
            // The output buffer first receives x1 and then serves as input and output at once. The
            // rows must therefore read a group of x1 before they store over it.
            for (size_t i = 0; i < span; ++i)
                o[i] = pl.x1[i];
            px1 = o;
        }
    }
    // The value of shifted picks the one plane that is moved: 0 the output, 1 x1, 2 a1, 3 x2 and 4
    // a2. With 5 none is moved.
    simdRows_multiply<Out, X1, X2, A2>(size, invert, o, px1, a1.ptr(shifted == 2), x2.ptr(shifted == 3),
                                       a2.ptr(shifted == 4), opacity);
    long bad = 0;
    std::string first;
    for (size_t i = 0; i < span + kGuard; ++i) {
        // The height is tested first because 0 and -1 are passed here: cast to size_t, -1 would
        // become huge and every row would seem to be inside.
        const bool inBlock = size.height > 0 && (size.height == 1 ? i < size_t(size.width)
                                                                  : (i % 64) < size_t(size.width) &&
                                                                        i / 64 < size_t(size.height));
        O want;
        if (inBlock) {
            Divergence d;
            want = MultiplyModel::lane<O>(pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d);
        } else {
            // Outside the block the output must be as it was before the call: the copied x1 within
            // the span when running in place, and the sentinel elsewhere. The cast lets the line
            // compile for members whose types differ.
            want = (overX1 && Out == X1 && i < span) ? O(pl.x1[i]) : sentinel<O>();
        }
        // The increment runs only on a mismatch, so bad counts them all while first describes the
        // earliest one.
        if (!sameSample(o[i], want) && bad++ == 0)
            first = "sample " + std::to_string(i) + ": " + show(o[i]) + ", want " + show(want);
    }
    if (shifted == 0) {
        EXPECT_TRUE(sameSample(out[0], sentinel<O>())) << "the canary before the output";
    }
    EXPECT_EQ(bad, 0) << "<" << Out << ", " << X1 << ", " << X2 << ", " << A2 << "> " << size.width << " x "
                      << size.height << ", shifted plane " << shifted << (overX1 ? ", over x1" : "") << ": " << first;
}

TEST(MultiplyRowsLayout, WidthsHeightsAlignmentsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "multiply rows members");
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(16, 1), ISize(16, 2), ISize(32, 3), ISize(48, 3),
                           ISize(64, 3),  ISize(128, 1), ISize(4096, 1), ISize(1024, 1)};
    int k = 0;
    for (const ISize& s : sizes)
        for (int shifted = 0; shifted <= 5; ++shifted) {
            // The opacity and the inversion follow from shifted, so they vary without further
            // loops: odd values use 0.7, and 1 and 4 are inverted. The run over x1, at 5, is thus
            // plain at 0.7.
            const float op = shifted % 2 ? 0.7f : 1.0f;
            const bool inv = shifted % 3 == 1;
            // Each pair of size and shift has its own seed, shared by the six members below.
            const uint32_t sd = seed + uint32_t(k++);
            // The first three members have equal output and x1 types and so can run in place when
            // shifted is 5. The last three differ there and pass false, which makes 5 a run with
            // no plane moved.
            layoutCase<U8, U8, U8, U8>(s, shifted, shifted == 5, op, inv, sd);
            layoutCase<U16, U16, U8, F>(s, shifted, shifted == 5, op, inv, sd);
            layoutCase<F, F, U16, U8>(s, shifted, shifted == 5, op, inv, sd);
            layoutCase<U8, F, U16, U16>(s, shifted, false, op, inv, sd);
            layoutCase<U16, U8, F, U16>(s, shifted, false, op, inv, sd);
            layoutCase<F, U16, F, F>(s, shifted, false, op, inv, sd);
        }
}

} // namespace
