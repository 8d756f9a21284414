// Soft light: the addend of the scalar loops and the SSE2 rows.
//   - worked values of both paths in one table (halves, branch boundaries,
//     pass-through of every backdrop type, saturation, NaN opacity, invert);
//   - the hand-off by block width and SIMD level;
//   - seeded tables for all 81 members, rows against a per-lane model and
//     the loops (soft_light_rows_model.h), and the float members bit for bit
//     against the loops over inputs in [0, 1];
//   - a seeded slice of the all-8-bit cube (the whole cube runs in
//     ds_softlightrows_slow_test);
//   - the classify4 answers;
//   - the layout of rows and planes (widths, heights, misaligned pointers,
//     canaries, output over x1);
//   - Qt's raster soft light on premultiplied ARGB32 as a second 8-bit
//     reference (pixman is the first: test_blendmodespixman.cpp).

#include "kernels/combiner/soft_light_rows_model.h"
#include "kernels/combiner/softlightrows_members.h"
#include "kernels/simd_rows_layout.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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
using namespace SoftLightModel;
using namespace SoftLightRowsCheck;

namespace {

// These codes are cast to ChannelType in make and passed as template arguments in the layout test,
// so they must keep the values both of them expect.
constexpr int U8 = -1, U16 = -2, F = -3;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Any code other than U8 and U16 falls through to four bytes, the size of a float sample.
size_t sizeOf(int type)
{
    return type == U8 ? 1 : type == U16 ? 2 : 4;
}

// The index counts samples, not bytes. The copy through memcpy avoids typed access to a byte
// vector. An integer value must already lie in the range of its type, because the conversion from
// double cuts the fraction and is undefined outside the range. A float is rounded on the way in,
// so 0.3 is stored as 0.3f; that is why kWorked expects double(0.3f) where such a backdrop passes
// through.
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

// A double holds each 8-bit, 16-bit and float value exactly, so results of the three types can be
// compared in one type without loss.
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

// The backdrop alpha has no field of its own because it shares the type of x1. Four free types
// with three choices each give 3 * 3 * 3 * 3 = 81 members.
struct Run {
    int out, x1, x2, a2;
};

// r.x1 is passed twice, first for the backdrop and then for its alpha.
BaseDataProcessing::ptr_t make(const Run& r)
{
    return createDataProcessing_soft_light(ChannelType(r.out), ChannelType(r.x1), ChannelType(r.x1),
                                           ChannelType(r.x2), ChannelType(r.a2));
}

// The output of a block {width, height} whose samples are all the same, at
// level -1 (detected: the rows for a width that is a multiple of 16) or 0
// (the loops); every lane must agree, the first is returned. Samples past
// the block must keep the 0xA5 fill.
double runBlock(const Run& r, double x1, double a1, double x2, double a2, float opacity, bool invert, int level,
                ISize size = ISize(16, 1))
{
    // Rows of a block higher than 1 start 64 samples apart, and the extra samples show writes past
    // the end. {16, 1} gives 64 + 16 = 80 samples, of which 16 belong to the block. The clamps
    // keep an empty or negative size from wrapping in size_t.
    const size_t n = size_t(64) * size_t(std::max(size.height, 1)) + size_t(std::max(size.width, 0));
    std::vector<unsigned char> o(n * sizeOf(r.out), 0xA5), bx1(n * sizeOf(r.x1)), ba1(n * sizeOf(r.x1)),
        bx2(n * sizeOf(r.x2)), ba2(n * sizeOf(r.a2));
    // The inputs are filled over the whole buffer, gaps and tail included, so that only the choice
    // of lanes written can tell a sample in the block from one outside it.
    for (size_t i = 0; i < n; ++i) {
        put(bx1, r.x1, i, x1);
        put(ba1, r.x1, i, a1);
        put(bx2, r.x2, i, x2);
        put(ba2, r.a2, i, a2);
    }
    auto p = make(r);
    EXPECT_TRUE(p);
    // The function returns a value, so a fatal gtest assertion cannot be used here. The failed
    // expectation is recorded and the return keeps the null pointer from being used.
    if (!p)
        return kNaN;
    p->setParameter(opacity);
    p->setInvert(invert);
    // The override has to be in force when process4 runs. It goes back to -1 before any result is
    // checked, so that a failed expectation cannot leave the next run on the wrong path.
    Testing::overrideSimdLevel(level);
    p->process4(o.data(), bx1.data(), ba1.data(), bx2.data(), ba2.data(), size, 0);
    Testing::overrideSimdLevel(-1);
    const double first = get(o, r.out, 0);
    const size_t sz = sizeOf(r.out);
    for (size_t i = 0; i < n; ++i) {
        // A block of height 1 is one contiguous run and may be longer than 64, such as 4096.
        // Otherwise the sample index splits into column and row: for {48, 2}, sample 47 is inside,
        // 48 to 63 are the gap, and 64 is column 0 of row 1.
        const bool in = size.height == 1 ? i < size_t(size.width)
                                         : int(i % 64) < size.width && int(i / 64) < size.height;
        if (in) {
            const double v = get(o, r.out, i);
            // Comparing bits also tells -0 from 0 between lanes, which == would not. NaN lanes
            // agree whatever their payload.
            EXPECT_TRUE(std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(first) ||
                        (std::isnan(v) && std::isnan(first)))
                << "sample " << i << " gives " << v << ", sample 0 " << first;
        } else {
            // The fill is checked byte by byte, so a partly overwritten 16-bit or float sample is
            // caught too.
            for (size_t b = 0; b < sz; ++b)
                EXPECT_EQ(o[i * sz + b], 0xA5) << "sample " << i << " outside the block was written";
        }
    }
    return first;
}

// NaN has to be handled first because it fails every later comparison. A positive tol then
// replaces the exact test. Floats are compared by their bits after narrowing, which separates the
// -0.0 and 0.0 that the two paths give for the \"-0 backdrop\" entries.
bool sameResult(int outType, double got, double want, double tol)
{
    if (std::isnan(want))
        return std::isnan(got);
    if (tol > 0)
        return std::abs(got - want) <= tol;
    if (outType == F)
        return std::bit_cast<uint32_t>(float(got)) == std::bit_cast<uint32_t>(float(want));
    return got == want;
}

// ---------------------------------------------------------------------------
// Worked values

enum Path { Rows, Loops, Both };

// One entry is a single set of samples, repeated over a whole block by runBlock. Where the paths
// give different results the case is listed twice, once for Rows and once for Loops, each with its
// own want.
struct Worked {
    const char* what;
    Run types;
    double x1, a1, x2, a2;
    float opacity;
    // With inversion, x1, x2 and the result are complemented but the alphas are not. For 127 under
    // 255 the blend sees 255 - 127 = 128 under 0, which gives 64, and 255 - 64 = 191 is written.
    bool invert;
    Path path;
    double want;
    // Zero asks for an exact match. Only \"no clamp at 0\" sets a tolerance, since its want is a
    // tiny negative number given in rounded decimals.
    double tol = 0;
};

const Run k8{U8, U8, U8, U8};
const Run k16{U16, U16, U16, U16};
const Run kF{F, F, F, F};

// Two traces at full alpha: 128 / 255 = 0.50196 lies above 0.25, so under 255 its root 0.70849 is
// the result, and times 255 that is 180.67, stored as 181. 64 / 255 = 0.25098 still takes the root
// and gives 127.75, while 63 / 255 = 0.24706 takes the polynomial ((16x - 12)x + 4)x = 0.49706 and
// gives 126.75. With partial alphas the blend is weighted: \"translucent\" comes to 0.69879 * 255
// = 178.19.
const Worked kWorked[] = {
    // 8-bit output, both alphas full: the three branches and their edges.
    {"128 under 255", k8, 128, 255, 255, 255, 1.0f, false, Both, 181},
    {"128 under 0", k8, 128, 255, 0, 255, 1.0f, false, Both, 64},
    {"128 under 128", k8, 128, 255, 128, 255, 1.0f, false, Both, 128},
    {"128 under 127", k8, 128, 255, 127, 255, 1.0f, false, Both, 128},
    {"64 under 255: square root", k8, 64, 255, 255, 255, 1.0f, false, Both, 128},
    {"63 under 255: polynomial", k8, 63, 255, 255, 255, 1.0f, false, Both, 127},
    {"200 under 100", k8, 200, 255, 100, 255, 1.0f, false, Both, 191},
    {"30 under 220", k8, 30, 255, 220, 255, 1.0f, false, Both, 69},
    {"64 under 192", k8, 64, 255, 192, 255, 1.0f, false, Both, 96},
    {"translucent", k8, 200, 128, 100, 64, 1.0f, false, Both, 178},
    {"translucent at half opacity", k8, 200, 128, 100, 64, 0.5f, false, Both, 188},
    {"half layer alpha", k8, 128, 255, 255, 128, 1.0f, false, Both, 154},
    {"v 150.58", k8, 200, 128, 50, 200, 0.5f, false, Both, 151},
    {"all full: co reaches Ao", k8, 255, 255, 255, 255, 1.0f, false, Both, 255},
    {"white under black", k8, 255, 255, 0, 255, 1.0f, false, Both, 255},
    // v = 58.5: the rows round to even, the loops half up.
    {"v 58.5", k8, 65, 102, 44, 31, 1.0f, false, Rows, 58},
    {"v 58.5", k8, 65, 102, 44, 31, 1.0f, false, Loops, 59},
    // Empty backdrop gives the layer; empty layer or opacity 0 the backdrop.
    {"empty backdrop", k8, 77, 0, 200, 255, 1.0f, false, Both, 200},
    {"empty backdrop", k8, 77, 0, 200, 255, 0.5f, false, Both, 200},
    {"empty backdrop", k8, 77, 0, 200, 255, 0.3f, false, Both, 200},
    {"empty layer", k8, 77, 255, 200, 0, 1.0f, false, Both, 77},
    {"opacity 0", k8, 77, 255, 200, 255, 0.0f, false, Both, 77},
    {"NaN opacity counts as 0", k8, 77, 255, 200, 255, float(kNaN), false, Both, 77},
    {"NaN opacity counts as 0", kF, 0.3, 0.5, 0.5, 0.5, float(kNaN), false, Both, double(0.3f)},
    {"float layer 0.5 keeps the backdrop", {U8, U8, F, U8}, 77, 255, 0.5, 100, 1.0f, false, Both, 77},
    {"float layer 0.5 keeps the backdrop", {U8, U8, F, U8}, 201, 255, 0.5, 3, 1.0f, false, Both, 201},
    {"float backdrop 0.25: polynomial", {U8, F, F, U8}, 0.25, 1.0, 1.0, 255, 1.0f, false, Both, 128},
    {"float backdrop 0.25: polynomial", {U8, F, F, U8}, 0.25, 1.0, 0.75, 255, 1.0f, false, Both, 96},
    {"16-bit inputs", {U8, U16, U16, U16}, 32768, 65535, 49152, 65535, 1.0f, false, Both, 154},
    {"16-bit inputs", {U8, U16, U16, U16}, 16384, 65535, 16384, 65535, 1.0f, false, Both, 40},
    {"float inputs", {U8, F, F, F}, 0.5, 1.0, 0.75, 1.0, 1.0f, false, Both, 154},
    {"float inputs v 95.625", {U8, F, F, F}, 0.5, 0.5, 0.25, 0.5, 1.0f, false, Both, 96},
    {"float inputs polynomial", {U8, F, F, F}, 0.2, 1.0, 1.0, 1.0, 0.5f, false, Both, 83},
    {"16-bit backdrop under opacity 0", {U8, U16, U8, U8}, 129, 65535, 9, 255, 0.0f, false, Both, 1},
    // Pass-through where both alphas are 0.
    {"pass 8", k8, 77, 0, 3, 0, 0.7f, false, Both, 77},
    {"pass 16 to 8", {U8, U16, U8, U8}, 129, 0, 7, 0, 1.0f, false, Both, 0},
    {"pass 16 to 8", {U8, U16, U8, U8}, 130, 0, 7, 0, 1.0f, false, Both, 1},
    {"pass 16 to 8", {U8, U16, U8, U8}, 32768, 0, 7, 0, 1.0f, false, Both, 127},
    {"pass 16 to 8", {U8, U16, U8, U8}, 65535, 0, 7, 0, 1.0f, false, Both, 255},
    {"pass float to 8", {U8, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, false, Both, 128},
    {"pass float to 8", {U8, F, U8, U8}, 0.2, 0, 7, 0, 1.0f, false, Both, 51},
    {"pass float to 8", {U8, F, U8, U8}, 1.0, 0, 7, 0, 1.0f, false, Both, 255},
    {"pass 2.5/255 to 8", {U8, F, U8, U8}, double(float(2.5 / 255.0)), 0, 7, 0, 1.0f, false, Rows, 2},
    {"pass 2.5/255 to 8", {U8, F, U8, U8}, double(float(2.5 / 255.0)), 0, 7, 0, 1.0f, false, Loops, 3},
    {"pass 16", {U16, U16, U8, U8}, 4660, 0, 7, 0, 1.0f, false, Both, 4660},
    {"pass 8 to 16", {U16, U8, U8, U8}, 128, 0, 7, 0, 1.0f, false, Both, 32896},
    {"pass float to 16", {U16, F, U8, U8}, 0.5, 0, 7, 0, 1.0f, false, Both, 32768},
    {"pass 8 to float", {F, U8, U8, U8}, 128, 0, 7, 0, 1.0f, false, Both, double(128 * kRecip255)},
    {"pass 16 to float", {F, U16, U8, U8}, 257, 0, 7, 0, 1.0f, false, Both, double(257 * kRecip65535)},
    {"pass float to float", kF, 7.0, 0, kNaN, 0, 1.0f, false, Both, 7.0},
    {"pass float to float", kF, kNaN, 0, 0.5, 0, 1.0f, false, Both, kNaN},
    // Out-of-range values saturate on both paths where a wrap would give
    // 126, 205, 32766 or 0.
    {"pass 1.5 to 8", {U8, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 255},
    {"pass -0.2 to 8", {U8, F, U8, U8}, -0.2, 0, 7, 0, 1.0f, false, Both, 0},
    {"pass NaN to 8", {U8, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, false, Both, 0},
    {"pass 1.5 to 16", {U16, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 65535},
    {"pass -0.00001 to 16", {U16, F, U8, U8}, -0.00001, 0, 7, 0, 1.0f, false, Both, 0},
    {"blend below 0 to 8", {U8, F, F, F}, -1, 0.5, 1, 1, 1.0f, false, Both, 0},
    {"blend below 0 to 16", {U16, F, F, F}, -1, 0.5, 1, 1, 1.0f, false, Both, 0},
    {"NaN layer to 8", {U8, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, false, Rows, 255},
    {"NaN layer to 8", {U8, F, F, F}, 0.5, 1, kNaN, 1, 1.0f, false, Loops, 0},
    // 16-bit output.
    {"16-bit square root", k16, 16384, 65535, 65535, 65535, 1.0f, false, Both, 32768},
    {"16-bit polynomial", k16, 16383, 65535, 65535, 65535, 1.0f, false, Both, 32767},
    {"8-bit to 16 square root", {U16, U8, U8, U8}, 64, 255, 255, 255, 1.0f, false, Both, 32832},
    {"8-bit to 16 polynomial", {U16, U8, U8, U8}, 63, 255, 255, 255, 1.0f, false, Both, 32575},
    {"8-bit to 16 first branch", {U16, U8, U8, U8}, 128, 255, 64, 255, 1.0f, false, Both, 24736},
    {"float 0.25 to 16", {U16, F, F, F}, 0.25, 1, 0.75, 1, 1.0f, false, Both, 24576},
    {"float 0.25 to 16", {U16, F, F, F}, 0.25, 1, 0.25, 1, 1.0f, false, Both, 10240},
    {"32766.5", {U16, F, F, F}, 0.4999847412109375, 1, 0.5, 1, 1.0f, false, Rows, 32766},
    {"32766.5", {U16, F, F, F}, 0.4999847412109375, 1, 0.5, 1, 1.0f, false, Loops, 32767},
    {"16-bit all full", k16, 65535, 65535, 65535, 65535, 1.0f, false, Both, 65535},
    {"16-bit layer 0.5 keeps the backdrop", {U16, U16, F, F}, 12345, 65535, 0.5, 1.0, 1.0f, false, Both, 12345},
    {"16-bit empty backdrop", k16, 1000, 0, 30000, 65535, 0.5f, false, Both, 30000},
    {"16-bit opacity 0", k16, 1000, 65535, 30000, 65535, 0.0f, false, Both, 1000},
    // Float output.
    {"float 0.25 polynomial", kF, 0.25, 1, 0.75, 1, 1.0f, false, Both, 0.375},
    {"float 0.25 polynomial", kF, 0.25, 1, 0.25, 1, 1.0f, false, Both, 0.15625},
    {"float square root", kF, 0.5, 1, 1.0, 1, 1.0f, false, Both, double(0.707106769f)},
    {"float first branch", kF, 0.5, 1, 0.0, 1, 1.0f, false, Both, 0.25},
    {"float 0.2 under 1.0", kF, 0.2, 1, 1.0, 1, 1.0f, false, Both, double(0.448000073f)},
    {"float 0.25 under 1.0", kF, 0.25, 1, 1.0, 1, 1.0f, false, Both, 0.5},
    {"float layer 0.5", kF, 0.3, 1, 0.5, 1, 1.0f, false, Both, double(0.3f)},
    {"16-bit to float", {F, U16, U16, U16}, 32768, 65535, 65535, 65535, 1.0f, false, Both, double(0.707112193f)},
    {"8-bit to float", {F, U8, U8, U8}, 128, 255, 255, 255, 1.0f, false, Both, double(0.708491921f)},
    {"8-bit to float", {F, U8, U8, U8}, 64, 255, 255, 255, 1.0f, false, Both, double(0.500979424f)},
    {"8-bit to float", {F, U8, U8, U8}, 63, 255, 255, 255, 1.0f, false, Both, double(0.497058511f)},
    {"8-bit to float", {F, U8, U8, U8}, 128, 255, 0, 255, 1.0f, false, Both, double(0.251964658f)},
    {"8-bit to float", {F, U8, U8, U8}, 77, 0, 200, 255, 1.0f, false, Both, double(0.784313798f)},
    {"8-bit to float", {F, U8, U8, U8}, 200, 128, 50, 200, 0.5f, false, Both, double(0.590516627f)},
    {"8-bit to float full", {F, U8, U8, U8}, 255, 255, 0, 255, 1.0f, false, Both, 1.0},
    {"float 0.34", kF, 0.3, 0.5, 0.5, 0.5, 0.5f, false, Both, double(0.340000004f)},
    {"float backdrop 2 writes 1", kF, 2.0, 1, 0.5, 1, 1.0f, false, Both, 1.0},
    {"float backdrop -0.5 kept", kF, -0.5, 1, 0.5, 1, 1.0f, false, Both, -0.5},
    {"float below 0 polynomial", kF, -1, 0.5, 1, 1, 1.0f, false, Both, -15.5},
    {"sqrt of -1", kF, -1, -1, 1, 1, 1.0f, false, Rows, 1.0},
    {"sqrt of -1", kF, -1, -1, 1, 1, 1.0f, false, Loops, kNaN},
    {"negative backdrop, empty alpha", kF, -0.5, 0, 0.75, 0.5, 1.0f, false, Rows, 1.0},
    {"negative backdrop, empty alpha", kF, -0.5, 0, 0.75, 0.5, 1.0f, false, Loops, 0.75},
    {"no clamp at 0", kF, 1.05756426e-9, 0.931550920, 0, 0.99999994, 1.0f, false, Both, -5.23013e-17, 1e-21},
    {"-0 backdrop", {F, F, U16, U8}, -0.0, 1.5, 7, 0, 1.0f, false, Rows, -0.0},
    {"-0 backdrop", {F, F, U16, U8}, -0.0, 1.5, 7, 0, 1.0f, false, Loops, 0.0},
    {"-inf backdrop, empty", kF, -kInf, 0, 0.2, 0, 1.0f, false, Both, -kInf},
    // Inverted: the complements of x1 and x2 in, of the result out.
    {"inverted 128 under 0", k8, 127, 255, 255, 255, 1.0f, true, Both, 191},
    {"inverted 64 under 255", k8, 191, 255, 0, 255, 1.0f, true, Both, 127},
    {"inverted empty backdrop", k8, 77, 0, 200, 255, 1.0f, true, Both, 200},
    {"inverted pass 16 to 8", {U8, U16, U8, U8}, 129, 0, 7, 0, 1.0f, true, Both, 1},
    {"inverted float", kF, 0.5, 1, 0.0, 1, 1.0f, true, Both, double(1.0f - 0.707106769f)},
    {"inverted v 58.5", k8, 190, 102, 211, 31, 1.0f, true, Rows, 197},
    {"inverted v 58.5", k8, 190, 102, 211, 31, 1.0f, true, Loops, 196},
};

TEST(SoftLightRowsWorked, ValuesOfBothPaths)
{
    for (const Worked& w : kWorked)
        for (const Path path : {Rows, Loops}) {
            // An entry marked Both is run twice, and its one want must hold on each path.
            if (w.path != Both && w.path != path)
                continue;
            // The default block of 16 x 1 is needed here: at level -1 a narrower one would go to
            // the loops, and the Rows entries would then be checked against the wrong path.
            const double got = runBlock(w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert, path == Rows ? -1 : 0);
            EXPECT_TRUE(sameResult(w.types.out, got, w.want, w.tol))
                << w.what << (w.invert ? " inverted" : "") << " on the " << (path == Rows ? "rows" : "loops") << ": "
                << got << ", want " << w.want;
        }
}

// ---------------------------------------------------------------------------
// Hand-off: the half 58.5 tells the paths apart.

TEST(SoftLightRowsHandOff, ByWidthAndLevel)
{
    // Widths 17 and 24 belong to the loops as a whole. If the rows took the first 16 samples and
    // the loops the rest, the block would hold both 58 and 59, and the check in runBlock that the
    // lanes agree would fail.
    const struct {
        int width, height, level;
        bool rows;
    } cases[] = {
        {16, 1, -1, true},  {32, 1, -1, true}, {48, 2, -1, true}, {64, 3, -1, true}, {4096, 1, -1, true},
        {1, 1, -1, false},  {5, 2, -1, false}, {8, 1, -1, false}, {24, 2, -1, false}, {17, 1, -1, false},
        {16, 1, 0, false},  {64, 2, 0, false}, {4096, 1, 0, false},
    };
    for (const auto& c : cases) {
        // Only sample 0 is returned, and it stands for the block because runBlock has compared it
        // with the others. The expected 58 or 59 names the path that ran.
        const double got = runBlock(k8, 65, 102, 44, 31, 1.0f, false, c.level, ISize(c.width, c.height));
        EXPECT_EQ(got, c.rows ? 58 : 59) << "width " << c.width << " height " << c.height << " level " << c.level;
    }
}

// Zero and negative sizes are tried on both levels, as a negative width or height turned into an
// unsigned count would become huge.
TEST(SoftLightRowsHandOff, EmptyBlocksWriteNothing)
{
    for (const int level : {-1, 0})
        for (const ISize size : {ISize(0, 1), ISize(-16, 1), ISize(16, 0), ISize(64, -1), ISize(5, 0)}) {
            // One buffer serves as all four inputs because k8 reads bytes throughout. A stray
            // write would be seen: with an opacity from 0 to 1, soft light of 200 under 200 stays
            // between 200 and 215, well away from the fill 0xA5, which is 165.
            std::vector<uint8_t> out(128, 0xA5), in(128, 200);
            auto p = make(k8);
            Testing::overrideSimdLevel(level);
            p->process4(out.data(), in.data(), in.data(), in.data(), in.data(), size, 0);
            Testing::overrideSimdLevel(-1);
            EXPECT_EQ(std::count(out.begin(), out.end(), 0xA5), 128)
                << size.width << " x " << size.height << " level " << level;
        }
}

// ---------------------------------------------------------------------------
// Seeded tables: every member, rows against the model and the loops.

TEST(SoftLightRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "soft light rows");
    // One tally collects the results of the whole run, so a broken member yields one message with
    // totals and the first mismatch instead of one message per sample.
    SoftTally t;
    int member = 0;
    // The lambda fixes only the output and backdrop types. The layer and its alpha are left to
    // Members<Out, X1>, so the nine pairs together reach the 81 members.
    forEachPair([&]<int Out, int X1>() { Members<Out, X1>::seeded(seed, member, t); });
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    // Allowed differences are printed and not judged here, so a change in how often the paths part
    // shows up in the log even when the test passes.
    std::printf("soft light members: %ld samples, %ld allowed differences from the loops (%ld where the two "
                "tests pick different terms)\n",
                t.samples, t.divergent, t.termSplits);
}

// Inputs in [0, 1]: the float members equal the loops bit for bit but for
// the sign of a zero result, the integer members differ only at halves and
// at 0.49999997 (softlightrows_members.h).
TEST(SoftLightRowsMembers, InRangeFloatMembersEqualTheLoopsBitForBit)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "soft light rows");
    SoftTally t;
    // Float and integer differences are counted apart because they are judged apart: one float
    // difference fails the test, while the integer count is only printed.
    long floatOff = 0, intOff = 0;
    std::string first;
    int member = 0;
    forEachPair([&]<int Out, int X1>() { Members<Out, X1>::inRange(seed, member, t, floatOff, intOff); });
    EXPECT_TRUE(t.clean()) << t.first;
    EXPECT_EQ(floatOff, 0) << "float members off the loops";
    // This is stricter than the test above, which only prints the term splits. Here the inputs
    // stay in [0, 1], where both paths must choose the same branch.
    EXPECT_EQ(t.termSplits, 0) << "the rows' and the loops' tests picked different terms in range";
    std::printf("soft light in range: %ld samples, %ld integer samples at halves or 0.49999997, %ld zero signs\n",
                t.samples, intOff, t.zeroSigns);
}

TEST(SoftLightRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "soft light rows");
    SoftTally t;
    // The xor gives this test a different random sequence from a generator started with the plain
    // seed.
    std::mt19937 g(seed ^ 0x5eedu);
    // runCube hands over a vector to fill with the points to test. The slice has 16384 picks, each
    // masked to 24 bits, so it is at most one in 1024 of the 16777216 possible values. Picks may
    // repeat.
    runCube(t, [&](std::vector<uint32_t>& picks) {
        picks.resize(1u << 14);
        for (uint32_t& p : picks)
            p = g() & 0xFFFFFFu;
    });
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
}

// ---------------------------------------------------------------------------
// classify4: 1 the backdrop, -1 one sample for the block, 0 the block.

TEST(SoftLightClassify, Table)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases hold the addresses of these variables, so they have to be named objects that live
    // through the loop.
    const uint8_t z8 = 0, one8 = 1, any8 = 9;
    const uint16_t z16 = 0, one16 = 1;
    const float zf = 0.0f, mzf = -0.0f, nanf = nan, tinyf = 1e-30f;
    // A null pointer stands for a plane that is not uniform, any other pointer for its single
    // sample. The pointers are untyped, so a2type must match the variable a2 points to. Order
    // matters in the answers: with all four planes uniform, an empty layer alpha or opacity 0
    // still gives 1 and not -1.
    const struct {
        const char* what;
        int a2type;
        float opacity;
        const void *x1, *a1, *x2, *a2;
        int want;
    } cases[] = {
        {"opacity 0", U8, 0.0f, nullptr, nullptr, nullptr, nullptr, 1},
        {"opacity -0", U8, -0.0f, nullptr, nullptr, nullptr, nullptr, 1},
        {"opacity NaN", U8, nan, nullptr, nullptr, nullptr, nullptr, 1},
        {"opacity 1, nothing uniform", U8, 1.0f, nullptr, nullptr, nullptr, nullptr, 0},
        {"uniform a2 0 (8-bit)", U8, 1.0f, nullptr, nullptr, nullptr, &z8, 1},
        {"uniform a2 1 (8-bit)", U8, 1.0f, nullptr, nullptr, nullptr, &one8, 0},
        {"uniform a2 0 (16-bit)", U16, 0.5f, nullptr, nullptr, nullptr, &z16, 1},
        {"uniform a2 1 (16-bit)", U16, 0.5f, nullptr, nullptr, nullptr, &one16, 0},
        {"uniform a2 0 (float)", F, 1.0f, nullptr, nullptr, nullptr, &zf, 1},
        {"uniform a2 -0 (float)", F, 1.0f, nullptr, nullptr, nullptr, &mzf, 1},
        {"uniform a2 NaN (float)", F, 1.0f, nullptr, nullptr, nullptr, &nanf, 0},
        {"uniform a2 tiny (float)", F, 1.0f, nullptr, nullptr, nullptr, &tinyf, 0},
        {"all four uniform", U8, 1.0f, &any8, &any8, &any8, &one8, -1},
        {"all four uniform, a2 0", U8, 1.0f, &any8, &any8, &any8, &z8, 1},
        {"all four uniform, opacity 0", U8, 0.0f, &any8, &any8, &any8, &one8, 1},
        {"three uniform", U8, 1.0f, nullptr, &any8, &any8, &one8, 0},
        {"backdrop uniform", U8, 1.0f, &any8, &any8, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        // A new object for each case keeps the opacity of one case from reaching the next.
        auto p = make({U8, U8, U8, c.a2type});
        ASSERT_TRUE(p);
        p->setParameter(c.opacity);
        // The condition is written as \"not above 0\" because NaN fails every comparison: !(NaN >
        // 0) is true, as wanted, while NaN <= 0 would be false. A uniform a2 of 0 does not count
        // here; it changes only the answer of classify4.
        EXPECT_EQ(p->alwaysClassify(), !(c.opacity > 0.0f)) << c.what;
        EXPECT_EQ(p->classify4(c.x1, c.a1, c.x2, c.a2), c.want) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Layout: the entries called directly on planes with canaries.

template <int Out, int X1, int X2, int A2>
void layoutCase(const ISize& size, int shifted, bool overX1, float opacity, bool invert, uint32_t seed)
{
    using O = SampleOf<Out>;
    using namespace SimdRowsLayout;
    const size_t span = spanOf(size);
    std::mt19937 g(seed);
    Planes<Out, X1, X2, A2> pl(span + 16);
    pl.fillRandom(g);
    Input<SampleOf<X1>> x1(span), a1(span);
    Input<SampleOf<X2>> x2(span);
    Input<SampleOf<A2>> a2(span);
    // The entry reads these copies, while pl keeps the original values for the model. That matters
    // when the output is written over x1, because the backdrop is then gone after the call.
    for (size_t i = 0; i < span; ++i) {
        x1.set(i, pl.x1[i]);
        a1.set(i, pl.a1[i]);
        x2.set(i, pl.x2[i]);
        a2.set(i, pl.a2[i]);
    }
    // The extra sample leaves room to move the output by one. With o one sample in, the last index
    // checked, o[span + kGuard - 1], is the last sample of the buffer.
    VectorModel::Buffer<O> out(span + kGuard + 1, sentinel<O>());
    // The number in shifted picks the one misaligned plane: 0 the output, 1 x1, 2 a1, 3 x2, 4 a2,
    // and 5 none. Moving the output also frees out[0] to act as a canary in front of it.
    O* o = out.get() + (shifted == 0 ? 1 : 0);
    const SampleOf<X1>* px1 = x1.ptr(shifted == 1);
    // The output can stand in for x1 only if both have the same sample type, as the pointer
    // assignment would not compile otherwise. For other members overX1 has no effect.
    if constexpr (Out == X1) {
        if (overX1) {
            // Only the span is copied, so the guard after it keeps the sentinel even when the
            // output lies over x1.
            for (size_t i = 0; i < span; ++i)
                o[i] = pl.x1[i];
            px1 = o;
        }
    }
    // The call goes straight to the rows, past process4 and its choice of path, so width and
    // alignment are tested whatever SIMD level is set.
    simdRows_soft_light<Out, X1, X2, A2>(size, invert, o, px1, a1.ptr(shifted == 2), x2.ptr(shifted == 3),
                                         a2.ptr(shifted == 4), opacity);
    long bad = 0;
    std::string first;
    for (size_t i = 0; i < span + kGuard; ++i) {
        // The test for a positive height must come first. A height of -1 cast to size_t is the
        // largest value, and i / 64 would then be below it for every sample.
        const bool inBlock = size.height > 0 && (size.height == 1 ? i < size_t(size.width)
                                                                  : (i % 64) < size_t(size.width) &&
                                                                        i / 64 < size_t(size.height));
        O want;
        if (inBlock) {
            Divergence d;
            want = modelLane<O>(pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d);
        } else {
            // Samples between the rows must be left as they were: the backdrop copied in when the
            // output lies over x1, the sentinel otherwise. Past the span it is the sentinel in
            // both cases.
            want = (overX1 && Out == X1 && i < span) ? O(pl.x1[i]) : sentinel<O>();
        }
        // bad is raised only on a mismatch, since && skips the right side otherwise, and the text
        // is built for the first one alone.
        if (!sameSample(o[i], want) && bad++ == 0)
            first = "sample " + std::to_string(i) + ": " + show(o[i]) + ", want " + show(want);
    }
    // In the other cases out[0] is the first output sample and was checked in the loop.
    if (shifted == 0) {
        EXPECT_TRUE(sameSample(out[0], sentinel<O>())) << "the canary before the output";
    }
    EXPECT_EQ(bad, 0) << "<" << Out << ", " << X1 << ", " << X2 << ", " << A2 << "> " << size.width << " x "
                      << size.height << ", shifted plane " << shifted << (overX1 ? ", over x1" : "") << ": "
                      << first;
}

TEST(SoftLightRowsLayout, WidthsHeightsAlignmentsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "soft light rows");
    // Heights 0 and -1 must leave the output untouched. Widths 16 and 48 with several rows leave
    // gaps of 48 and 16 samples in the step of 64, while 64 leaves none. Each width is a multiple
    // of 16, the only kind that process4 sends to the rows.
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(16, 1), ISize(16, 2), ISize(48, 2), ISize(48, 3),
                           ISize(64, 3),  ISize(128, 1), ISize(4096, 1), ISize(1024, 1)};
    int k = 0;
    for (const ISize& s : sizes)
        for (int shifted = 0; shifted <= 5; ++shifted) {
            // Opacity and inversion follow from shifted, so the six runs cover the four
            // combinations: 0 and 2 are full and plain, 1 is 0.7 and inverted, 3 and 5 are 0.7 and
            // plain, 4 is full and inverted.
            const float op = shifted % 2 ? 0.7f : 1.0f;
            const bool inv = shifted % 3 == 1;
            // Each pair of size and shift gets its own seed, 10 * 6 = 60 in all, shared by the six
            // members below.
            const uint32_t sd = seed + uint32_t(k++);
            layoutCase<U8, U8, U8, U8>(s, shifted, shifted == 5, op, inv, sd);
            layoutCase<U16, U16, U8, F>(s, shifted, shifted == 5, op, inv, sd);
            layoutCase<F, F, U16, U8>(s, shifted, shifted == 5, op, inv, sd);
            // From here on the output and backdrop types differ, so the run over x1 is not
            // possible and false is passed.
            layoutCase<U8, F, U16, U16>(s, shifted, false, op, inv, sd);
            layoutCase<U16, U8, F, U16>(s, shifted, false, op, inv, sd);
            layoutCase<F, U16, F, F>(s, shifted, false, op, inv, sd);
        }
}

// ---------------------------------------------------------------------------
// Qt's raster soft light on ARGB32_Premultiplied: every pair of 256 levels
// (backdrop along x, layer along y) with opaque and half alphas, compared
// premultiplied: our colour times our union alpha against Qt's red.

TEST(SoftLightQPainter, AllPairsWithinSteps)
{
    constexpr int side = 256;
    for (const int alpha : {255, 128}) {
        for (const int level : {-1, 0}) {
            QImage dst(side, side, QImage::Format_ARGB32_Premultiplied);
            QImage src(side, side, QImage::Format_ARGB32_Premultiplied);
            // Our planes hold straight colour, with the alpha apart. One alpha plane is enough
            // because backdrop and layer have the same alpha in each round.
            std::vector<uint8_t> x1(side * side), a(side * side, uint8_t(alpha)), x2(side * side), out(side * side);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    x1[size_t(y * side + x)] = uint8_t(x);
                    x2[size_t(y * side + x)] = uint8_t(y);
                    // Qt's format wants premultiplied colour, and adding 127 before the division
                    // rounds to the nearest step. For 200 at alpha 128, (25600 + 127) / 255 gives
                    // 100, from an exact 100.39. At alpha 255 the value is unchanged.
                    const int pb = (x * alpha + 127) / 255, ps = (y * alpha + 127) / 255;
                    dst.setPixel(x, y, qRgba(pb, pb, pb, alpha));
                    src.setPixel(x, y, qRgba(ps, ps, ps, alpha));
                }
            {
                // The inner scope ends the painter before dst is read. The composition mode has to
                // be set before drawImage, which blends src as the layer over the backdrop already
                // in dst.
                QPainter painter(&dst);
                painter.setCompositionMode(QPainter::CompositionMode_SoftLight);
                painter.drawImage(0, 0, src);
            }
            auto p = make(k8);
            Testing::overrideSimdLevel(level);
            // A block of height 1 is contiguous, so the 65536 samples are passed as 16 runs of
            // 4096, a width that takes the rows at level -1. Opacity and inversion are not set, so
            // the comparison relies on the defaults of the object.
            for (int k = 0; k < side * side; k += 4096)
                p->process4(out.data() + k, x1.data() + k, a.data() + k, x2.data() + k, a.data() + k,
                            ISize(4096, 1), 0);
            Testing::overrideSimdLevel(-1);
            // The union alpha is 1 for alpha 255, and 0.50196 + 0.50196 - 0.25197 = 0.75195 for
            // alpha 128. It turns our straight result into Qt's premultiplied scale: 200 becomes
            // about 150.4.
            const double da = alpha / 255.0, ao = da + da - da * da;
            int worst = 0;
            long off1 = 0;
            std::string first;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const double ours = out[size_t(y * side + x)] * ao;
                    // Red is enough because the images are grey, with the same value in the three
                    // colour channels.
                    const int theirs = qRed(dst.pixel(x, y));
                    // The difference is rounded to whole steps with halves going up: 0.49 counts
                    // as 0 and 0.5 as 1. The limit of 2 below therefore admits differences under
                    // 2.5.
                    const int diff = int(std::lround(std::abs(ours - theirs)));
                    off1 += diff >= 1;
                    // The strict comparison keeps the first place where the largest difference
                    // occurs.
                    if (diff > worst) {
                        worst = diff;
                        first = "at (" + std::to_string(x) + ", " + std::to_string(y) + "): ours " +
                                std::to_string(ours) + ", Qt " + std::to_string(theirs);
                    }
                }
            // Some difference is expected, as Qt starts from premultiplied colours already rounded
            // to 8 bits, while our input is the unrounded straight colour.
            EXPECT_LE(worst, 2) << "alpha " << alpha << " level " << level << ": " << first;
            std::printf("Qt soft light, alpha %d, level %d: %ld of %d off by a step or more, worst %d (%s)\n", alpha,
                        level, off1, side * side, worst, first.c_str());
        }
    }
}

} // namespace
