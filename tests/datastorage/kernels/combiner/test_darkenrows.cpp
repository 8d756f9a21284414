// Darken, Lab a/b addition and Linear Burn: worked values of the scalar loops
// and (Darken) the SSE2 rows in one table, the pass-through where the union
// alpha is 0, classify4 and getArgType, the Darken rows against their loops
// and the per-lane model (separable_rows_model.h) on seeded tables of all 81
// members, a seeded slice of the all-8-bit cube (the whole cube runs in
// ds_darkenrows_slow_test), the output over x1, Linear Burn's upper bound and
// its invert identity.

#include "kernels/combiner/separable_cube.h"
#include "kernels/combiner/separable_members.h"
#include "kernels/combiner/separable_rows_cases.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/SeparableSimdRows.h"

#include <gtest/gtest.h>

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

enum Family { Darken, PlusAb, LinearBurn };

const char* familyName(Family f)
{
    return f == Darken ? "darken" : f == PlusAb ? "plus_ab" : "linear_burn";
}

CombinerFactory factoryOf(Family f)
{
    return f == Darken ? &createDataProcessing_darken
                       : f == PlusAb ? &createDataProcessing_plus_ab : &createDataProcessing_linear_burn;
}

double runBlock(Family f, const Types& t, double x1, double a1, double x2, double a2, float opacity, bool invert,
                int level)
{
    return SeparableCases::runBlock(factoryOf(f), t, x1, a1, x2, a2, opacity, invert, level);
}

// ---------------------------------------------------------------------------
// Worked values. Only Darken has rows: for the other two families the level
// makes no difference and Both is checked at both levels.

enum Path { Rows, Loops, Both };

struct Worked {
    const char* what;
    Family family;
    Types types;
    double x1, a1, x2, a2;
    float opacity;
    bool invert;
    Path path;
    double want;
};

const Worked kWorked[] = {
    // Halves: the loops round half up, the rows to even.
    {"68.5", Darken, {U8, U8, U8, U8}, 106, 102, 41, 90, 1.0f, false, Loops, 69},
    {"68.5", Darken, {U8, U8, U8, U8}, 106, 102, 41, 90, 1.0f, false, Rows, 68},
    {"inverted half", Darken, {U8, U8, U8, U8}, 35, 50, 156, 102, 1.0f, true, Loops, 128},
    {"inverted half", Darken, {U8, U8, U8, U8}, 35, 50, 156, 102, 1.0f, true, Rows, 129},
    {"164.5", Darken, {U8, U8, U8, U8}, 160, 102, 173, 90, 1.0f, false, Loops, 165},
    {"164.5", Darken, {U8, U8, U8, U8}, 160, 102, 173, 90, 1.0f, false, Rows, 164},
    // Opaque: the smaller colour, inverted the larger.
    {"opaque", Darken, {U8, U8, U8, U8}, 100, 255, 50, 255, 1.0f, false, Both, 50},
    {"opaque", Darken, {U8, U8, U8, U8}, 80, 255, 200, 255, 1.0f, false, Both, 80},
    {"opaque inverted", Darken, {U8, U8, U8, U8}, 100, 255, 50, 255, 1.0f, true, Both, 100},
    {"opaque 16-bit", Darken, {U16, U16, U16, U16}, 40000, 65535, 12345, 65535, 1.0f, false, Both, 12345},
    {"opaque 16-bit inverted", Darken, {U16, U16, U16, U16}, 40000, 65535, 12345, 65535, 1.0f, true, Both, 40000},
    {"8-bit into 16-bit", Darken, {U16, U8, U8, U8}, 90, 255, 200, 255, 1.0f, false, Both, 90 * 257},
    {"half layer alpha", Darken, {U8, U8, U8, U8}, 200, 255, 100, 128, 1.0f, false, Both, 150},
    {"half opacity", Darken, {U8, U8, U8, U8}, 200, 255, 100, 255, 0.5f, false, Both, 150},
    {"half alphas", Darken, {U8, U8, U8, U8}, 200, 128, 100, 128, 1.0f, false, Both, 133},
    {"empty backdrop", Darken, {U8, U8, U8, U8}, 20, 0, 30, 255, 1.0f, false, Both, 30},
    {"float opaque", Darken, {F, F, F, F}, 0.3, 1, 0.7, 1, 1.0f, false, Both, double(0.3f)},
    {"NaN opacity is the backdrop", Darken, {U8, U8, U8, U8}, 77, 128, 200, 255, float(kNaN), false, Both, 77},
    // The tie rules show in the sign of a zero: the loops add +0.
    {"tie of -0", Darken, {F, F, F, F}, -0.0, 1, -0.0, 1, 1.0f, false, Loops, 0.0},
    {"tie of -0", Darken, {F, F, F, F}, -0.0, 1, -0.0, 1, 1.0f, false, Rows, -0.0},
    // tb = +0 and ts = -0 over a sum of -0 (a layer alpha of 2 makes 1 - Sa
    // negative): the rows' ts keeps the sign.
    {"tie of +0 and -0", Darken, {F, F, F, F}, 0.0, 1, -0.0, 2, 1.0f, false, Loops, 0.0},
    {"tie of +0 and -0", Darken, {F, F, F, F}, 0.0, 1, -0.0, 2, 1.0f, false, Rows, -0.0},
    // NaN shares: the rows give the maximum, the loops divide.
    {"NaN layer", Darken, {F, F, F, F}, 0.3, 1, kNaN, 1, 1.0f, false, Rows, 1.0},
    {"NaN layer", Darken, {F, F, F, F}, 0.3, 1, kNaN, 1, 1.0f, false, Loops, kNaN},
    {"NaN layer", Darken, {U8, F, F, F}, 0.3, 1, kNaN, 1, 1.0f, false, Rows, 255},
    {"NaN layer", Darken, {U8, F, F, F}, 0.3, 1, kNaN, 1, 1.0f, false, Loops, 0},

    // Lab a/b addition: 127 (just below the middle) keeps, 128 raises by one.
    {"127 keeps", PlusAb, {U8, U8, U8, U8}, 100, 255, 127, 255, 1.0f, false, Both, 100},
    {"128 raises", PlusAb, {U8, U8, U8, U8}, 100, 255, 128, 255, 1.0f, false, Both, 101},
    {"200 and 200", PlusAb, {U8, U8, U8, U8}, 200, 255, 200, 255, 1.0f, false, Both, 255},
    {"16-bit middles", PlusAb, {U16, U16, U16, U16}, 32768, 65535, 32768, 65535, 1.0f, false, Both, 32769},
    {"8-bit 128 over 16-bit", PlusAb, {U16, U16, U8, U8}, 32768, 65535, 128, 255, 1.0f, false, Both, 32896},
    {"float stays unclamped", PlusAb, {F, F, F, F}, -0.5, 1, 0.9, 0, 1.0f, false, Both, -0.5},

    // Linear Burn.
    {"100 and 100", LinearBurn, {U8, U8, U8, U8}, 100, 255, 100, 255, 1.0f, false, Both, 0},
    {"100 and 100", LinearBurn, {U8, U8, U8, U8}, 100, 255, 100, 255, 1.0f, true, Both, 200},
    {"partial alphas", LinearBurn, {U8, U8, U8, U8}, 200, 128, 100, 64, 1.0f, false, Both, 149},
    {"partial alphas", LinearBurn, {U8, U8, U8, U8}, 200, 128, 100, 64, 1.0f, true, Both, 191},
    {"partial alphas below 1", LinearBurn, {U8, U8, U8, U8}, 200, 128, 100, 64, 0.99999994f, false, Both, 149},
    {"partial alphas below 1", LinearBurn, {U8, U8, U8, U8}, 200, 128, 100, 64, 0.99999994f, true, Both, 191},
    {"all full", LinearBurn, {U8, U8, U8, U8}, 255, 255, 255, 255, 1.0f, true, Both, 255},
    {"16-bit", LinearBurn, {U16, U16, U16, U16}, 49152, 65535, 32768, 65535, 1.0f, false, Both, 16385},
    {"16-bit middles", LinearBurn, {U16, U16, U16, U16}, 32768, 65535, 32768, 65535, 1.0f, false, Both, 1},
    {"16-bit 65535 and 1", LinearBurn, {U16, U16, U16, U16}, 65535, 65535, 1, 65535, 1.0f, false, Both, 1},
    {"16-bit inverted black", LinearBurn, {U16, U16, U16, U16}, 0, 65535, 0, 65535, 1.0f, true, Both, 0},
    {"float", LinearBurn, {F, U8, U8, U8}, 200, 128, 100, 64, 1.0f, false, Both, double(0.58398753f)},
    {"float", LinearBurn, {F, U8, U8, U8}, 200, 128, 100, 64, 1.0f, true, Both, double(0.74946904f)},
    {"NaN opacity is the backdrop", LinearBurn, {U8, U8, U8, U8}, 77, 128, 200, 255, float(kNaN), false, Both, 77},
    {"NaN alpha", LinearBurn, {F, F, F, F}, 0.3, kNaN, 0.3, 1, 1.0f, true, Both, kNaN},
    // Out-of-range floats saturate in an integer output, NaN gives 0.
    {"1.5 copied", LinearBurn, {U16, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 65535},
    {"1.5 copied", LinearBurn, {U16, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, true, Both, 65535},
    {"1.5 copied", LinearBurn, {U8, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 255},
    {"NaN copied", LinearBurn, {U8, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, false, Both, 0},
    {"NaN copied", LinearBurn, {U8, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, true, Both, 255},
    {"1.5 copied", Darken, {U16, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 65535},
    {"NaN copied", Darken, {U16, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, false, Both, 0},
    {"negative quotient", PlusAb, {U8, F, F, F}, -1, 1, 0.5, 0, 1.0f, false, Both, 0},
    {"quotient above 1", PlusAb, {U16, F, F, F}, 3, 1, 0.5, 0, 1.0f, false, Both, 65535},
    // Linear Burn's term stops at 1 for float colours beyond full scale:
    // 2.5 + 0 - 1 is 1, so N = B Da Sa = 0.1 (not 0.15) over Ao = 1.
    {"term capped at 1", LinearBurn, {F, F, F, F}, 2.5, 0.1, 0, 1, 1.0f, false, Both,
     double((1.0f * 0.1f) * 1.0f / ((0.1f + 1.0f) - 0.1f))},
};

TEST(DarkenLinearBurnWorked, ValuesOfBothPaths)
{
    for (const Worked& w : kWorked)
        for (const Path path : {Rows, Loops}) {
            if (w.path != Both && w.path != path)
                continue;
            const double got = runBlock(w.family, w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert,
                                        path == Rows ? -1 : 0);
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << familyName(w.family) << " " << w.what << (w.invert ? " inverted" : "") << " on the "
                << (path == Rows ? "rows" : "loops") << ": " << got << ", want " << w.want;
        }
}

// ---------------------------------------------------------------------------
// Where the union alpha is 0 the output is x1 converted, under invert the
// complement of the converted complement: a 16-bit 257k + 128 or 257k + 129
// becomes k, and k + 1 inverted. A float 0.1 comes back as 0.10000002
// inverted into a float output.

TEST(DarkenLinearBurnPassThrough, ByX1OutputAndInvert)
{
    for (const Family f : {Darken, PlusAb, LinearBurn})
        for (const int level : {-1, 0}) {
            for (int k = 0; k < 255; ++k) {
                const double a = 257 * k + 128, b = 257 * k + 129;
                EXPECT_EQ(runBlock(f, {U8, U16, U8, U8}, a, 0, 9, 0, 1.0f, false, level), k) << familyName(f) << a;
                EXPECT_EQ(runBlock(f, {U8, U16, U8, U8}, a, 0, 9, 0, 1.0f, true, level), k + 1) << familyName(f) << a;
                EXPECT_EQ(runBlock(f, {U8, U16, U8, U8}, b, 0, 9, 0, 1.0f, false, level), k) << familyName(f) << b;
                EXPECT_EQ(runBlock(f, {U8, U16, U8, U8}, b, 0, 9, 0, 0.7f, true, level), k + 1) << familyName(f) << b;
            }
            // 0.10000002 printed with eight digits: three units in the last
            // place above 0.1f.
            const float up3 = std::nextafter(std::nextafter(std::nextafter(0.1f, 1.0f), 1.0f), 1.0f);
            EXPECT_TRUE(sameResult(F, runBlock(f, {F, F, F, F}, 0.1, 0, 0.5, 0, 1.0f, true, level), double(up3)))
                << familyName(f);
            EXPECT_TRUE(sameResult(F, runBlock(f, {F, F, F, F}, 0.1, 0, 0.5, 0, 1.0f, false, level), double(0.1f)))
                << familyName(f);
            EXPECT_TRUE(sameResult(F, runBlock(f, {F, U8, U8, U8}, 128, 0, 5, 0, 1.0f, false, level),
                                   double(0.50196081f)))
                << familyName(f);
            EXPECT_TRUE(sameResult(F, runBlock(f, {F, U8, U8, U8}, 128, 0, 5, 0, 1.0f, true, level),
                                   double(0.50196075f)))
                << familyName(f);
            EXPECT_EQ(runBlock(f, {U16, F, U8, U8}, 0.5, 0, 5, 0, 1.0f, false, level), 32768) << familyName(f);
            EXPECT_EQ(runBlock(f, {U16, F, U8, U8}, 0.5, 0, 5, 0, 1.0f, true, level), 32767) << familyName(f);
        }
}

// ---------------------------------------------------------------------------
// classify4 and getArgType of the three families, one table.

TEST(DarkenLinearBurnClassify, OpacityAlphaAndUniformInputs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float opacity;
        int a2Type;
        double a2; // the uniform a2 value, or NaN for "not uniform" when a2Type is 0
        bool a2Uniform, othersUniform;
        int want;
    } cases[] = {
        {"opacity 0", 0.0f, F, 0.5, true, true, Classify_Input1},
        {"opacity -0", -0.0f, F, 0.5, true, true, Classify_Input1},
        {"opacity NaN", nan, F, 0.5, true, true, Classify_Input1},
        {"opacity 0 nothing uniform", 0.0f, F, 0.5, false, false, Classify_Input1},
        // x1 has another type than the output: the frame, not a copy.
        {"a2 0", 1.0f, F, 0.0, true, false, Classify_Process},
        {"a2 -0", 1.0f, F, -0.0, true, false, Classify_Process},
        {"a2 NaN", 1.0f, F, kNaN, true, false, Classify_Process},
        {"a2 NaN, all uniform", 1.0f, F, kNaN, true, true, Classify_Uniform},
        {"8-bit a2 0", 0.5f, U8, 0, true, false, Classify_Process},
        {"16-bit a2 0", 0.5f, U16, 0, true, false, Classify_Process},
        {"16-bit a2 1", 0.5f, U16, 1, true, false, Classify_Process},
        {"all four uniform", 0.5f, U8, 7, true, true, Classify_Uniform},
        {"a2 only uniform", 0.5f, U8, 7, true, false, Classify_Process},
        {"none uniform", 0.5f, U8, 7, false, false, Classify_Process},
    };
    for (const Family f : {Darken, PlusAb, LinearBurn})
        for (const auto& c : cases) {
            auto p = factoryOf(f)(ChannelType_UInt16, ChannelType_UInt8, ChannelType_UInt8, ChannelType_Float,
                                  ChannelType(c.a2Type));
            ASSERT_TRUE(p);
            p->setParameter(c.opacity);
            std::vector<unsigned char> a2(4);
            put(a2, c.a2Type, 0, c.a2);
            const uint8_t x1 = 9, a1 = 200;
            const float x2 = 0.25f;
            const int got = p->classify4(c.othersUniform ? &x1 : nullptr, c.othersUniform ? &a1 : nullptr,
                                         c.othersUniform ? &x2 : nullptr, c.a2Uniform ? a2.data() : nullptr);
            EXPECT_EQ(got, c.want) << familyName(f) << ": " << c.what;
        }
    const struct {
        int index;
        int want;
    } args[] = {{0, U16}, {1, U8}, {2, U8}, {3, F}, {4, U16}, {5, 0}, {-1, 0}, {6, 0}};
    for (const Family f : {Darken, PlusAb, LinearBurn}) {
        auto p = factoryOf(f)(ChannelType_UInt16, ChannelType_UInt8, ChannelType_UInt8, ChannelType_Float,
                              ChannelType_UInt16);
        for (const auto& a : args)
            EXPECT_EQ(int(p->getArgType(a.index)), a.want) << familyName(f) << " index " << a.index;
    }
}

// ---------------------------------------------------------------------------
// Darken rows against the loops and the per-lane model.

TEST(DarkenRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261221u, "darken rows members");
    Tally t;
    SeparableMembers::runMembers(Mode::Darken, seed, 0.7f, t);
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    std::printf("darken: %ld samples, %ld allowed differences from the loops\n", t.samples, t.divergent);
}

TEST(DarkenRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261221u, "darken rows members");
    Tally t;
    std::mt19937 g(seed ^ 0x5eedu);
    SeparableCube::runCube(Mode::Darken, t, [&](std::vector<uint32_t>& picks) {
        picks.resize(1u << 14);
        for (uint32_t& p : picks)
            p = g() & 0xFFFFFFu;
    });
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
}

// The hand-off: widths that are multiples of 16 take the rows (68 for the
// half 68.5), the others and level 0 the loops (69).
TEST(DarkenRowsHandOff, ByWidthAndLevel)
{
    const struct {
        int width, level, want;
    } cases[] = {{16, -1, 68}, {32, -1, 68}, {64, -1, 68}, {1, -1, 69}, {15, -1, 69},
                 {17, -1, 69}, {40, -1, 69}, {16, 0, 69},  {64, 0, 69}};
    for (const auto& c : cases) {
        std::vector<uint8_t> x1(64, 106), a1(64, 102), x2(64, 41), a2(64, 90), out(64, 0);
        auto p = createDataProcessing_darken(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                             ChannelType_UInt8, ChannelType_UInt8);
        Testing::overrideSimdLevel(c.level);
        p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(c.width, 1), 0);
        Testing::overrideSimdLevel(-1);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(out[size_t(i)], i < c.width ? c.want : 0) << "width " << c.width << " level " << c.level
                                                                 << " sample " << i;
    }
}

// The output may be x1 itself, at offset 0: each group reads its inputs
// before it stores.
template <int Out, int X2, int A2>
void overX1Case(uint32_t seed, float opacity, bool invert)
{
    using O = SampleOf<Out>;
    constexpr size_t n = 64 * 4;
    std::mt19937 g(seed);
    Planes<Out, Out, X2, A2> pl(n);
    pl.fillRandom(g);
    std::vector<O> apart(n), over(pl.x1);
    simdRows_darken<Out, Out, X2, A2>(ISize(64, 4), invert, apart.data(), pl.x1.data(), pl.a1.data(), pl.x2.data(),
                                      pl.a2.data(), opacity);
    simdRows_darken<Out, Out, X2, A2>(ISize(64, 4), invert, over.data(), over.data(), pl.a1.data(), pl.x2.data(),
                                      pl.a2.data(), opacity);
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(sameValue(over[i], apart[i])) << "<" << Out << ", " << X2 << ", " << A2 << "> sample " << i << ": "
                                                  << show(over[i]) << ", apart " << show(apart[i]);
}

TEST(DarkenRowsLayout, OutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261221u, "darken rows members");
    for (const bool inv : {false, true}) {
        overX1Case<U8, U8, U8>(seed, 0.7f, inv);
        overX1Case<U16, F, U8>(seed + 1, 1.0f, inv);
        overX1Case<F, U16, F>(seed + 2, 0.3f, inv);
    }
}

// ---------------------------------------------------------------------------
// Linear Burn under invert is the plain kernel on the complemented colours,
// complemented: exact, since both paths complement the same way. All pairs
// (x1, x2) of the 8-bit member at a few alphas and opacities, and of the
// float member on a grid.

TEST(LinearBurnInvert, IsThePlainKernelOnComplementsComplemented)
{
    constexpr int n = 256 * 256;
    std::vector<uint8_t> x1(n), x2(n), c1(n), c2(n), a1(n), a2(n), inv(n), plain(n);
    for (int k = 0; k < n; ++k) {
        x1[size_t(k)] = uint8_t(k), x2[size_t(k)] = uint8_t(k >> 8);
        c1[size_t(k)] = uint8_t(255 - x1[size_t(k)]), c2[size_t(k)] = uint8_t(255 - x2[size_t(k)]);
    }
    auto p = createDataProcessing_linear_burn(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                              ChannelType_UInt8, ChannelType_UInt8);
    for (const int da : {0, 1, 64, 128, 255})
        for (const int sa : {0, 90, 255})
            for (const float op : {1.0f, 0.7f}) {
                std::fill(a1.begin(), a1.end(), uint8_t(da));
                std::fill(a2.begin(), a2.end(), uint8_t(sa));
                p->setParameter(op);
                for (int k = 0; k < n; k += 4096) {
                    p->setInvert(true);
                    p->process4(inv.data() + k, x1.data() + k, a1.data() + k, x2.data() + k, a2.data() + k,
                                ISize(4096, 1), 0);
                    p->setInvert(false);
                    p->process4(plain.data() + k, c1.data() + k, a1.data() + k, c2.data() + k, a2.data() + k,
                                ISize(4096, 1), 0);
                }
                long bad = 0;
                for (int k = 0; k < n; ++k)
                    bad += inv[size_t(k)] != 255 - plain[size_t(k)];
                EXPECT_EQ(bad, 0) << "alphas " << da << ", " << sa << " opacity " << op;
            }
    // Float colours on a grid of 1/97 steps, half alphas.
    std::vector<float> f1, f2, g1, g2;
    for (int i = 0; i <= 97; ++i)
        for (int j = 0; j <= 97; ++j) {
            f1.push_back(float(i) / 97.0f), f2.push_back(float(j) / 97.0f);
            g1.push_back(1.0f - f1.back()), g2.push_back(1.0f - f2.back());
        }
    const int m = int(f1.size());
    std::vector<float> fa1(size_t(m), 0.5f), fa2(size_t(m), 0.75f), finv(f1.size()), fplain(f1.size());
    auto q = createDataProcessing_linear_burn(ChannelType_Float, ChannelType_Float, ChannelType_Float,
                                              ChannelType_Float, ChannelType_Float);
    q->setParameter(0.9f);
    q->setInvert(true);
    q->process4(finv.data(), f1.data(), fa1.data(), f2.data(), fa2.data(), ISize(m, 1), 0);
    q->setInvert(false);
    q->process4(fplain.data(), g1.data(), fa1.data(), g2.data(), fa2.data(), ISize(m, 1), 0);
    long bad = 0;
    for (int k = 0; k < m; ++k)
        bad += std::bit_cast<uint32_t>(finv[size_t(k)]) != std::bit_cast<uint32_t>((1.0f - fplain[size_t(k)]) + 0.0f);
    EXPECT_EQ(bad, 0);
}

} // namespace
