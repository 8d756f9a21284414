// Colour Dodge and Linear Dodge: worked values of the scalar loops and the
// SSE2 rows in one table, the rows against their loops and the per-lane model
// (separable_rows_model.h) on seeded tables of all 81 members, a seeded
// slice of the all-8-bit cube (the whole cube runs in ds_dodgerows_slow_test),
// the hand-off by width, the layout of the rows entries, pixman's ADD as
// the Linear Dodge reference where backdrop and layer are opaque, and the
// inverted (CMYK) Linear Dodge copy of an empty tile against empty samples.

#include "kernels/combiner/blendmodes_model.h"
#include "kernels/combiner/separable_cube.h"
#include "kernels/combiner/separable_members.h"
#include "kernels/combiner/separable_rows_cases.h"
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
using namespace SeparableCases;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------
// Worked values.

enum Path { Rows, Loops, Both };

struct Worked {
    const char* what;
    Mode mode;
    Types types;
    double x1, a1, x2, a2;
    float opacity;
    bool invert;
    Path path;
    double want;
};

const Mode Dodge = Mode::ColorDodge, Plus = Mode::Plus;
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

const Worked kWorked[] = {
    // Colour Dodge, 16-bit output.
    {"white layer over black", Dodge, {U16, U8, U8, U8}, 0, 128, 255, 255, 1.0f, false, Both, 32639},
    {"100 and 100", Dodge, {U16, U8, U8, U8}, 100, 255, 100, 255, 1.0f, false, Both, 42281},
    {"100 and 100", Dodge, {U16, U8, U8, U8}, 100, 255, 100, 255, 1.0f, true, Both, 0},
    {"32768.5", Dodge, {U16, U16, U16, U16}, 16384, 65535, 32768, 65535, 1.0f, false, Rows, 32768},
    {"32768.5", Dodge, {U16, U16, U16, U16}, 16384, 65535, 32768, 65535, 1.0f, false, Loops, 32769},
    {"37242.5", Dodge, {U16, U16, U16, U16}, 38184, 56686, 6027, 61357, 1.0f, false, Rows, 37242},
    {"37242.5", Dodge, {U16, U16, U16, U16}, 38184, 56686, 6027, 61357, 1.0f, false, Loops, 37243},
    // Colour Dodge, 8-bit output.
    {"8.5", Dodge, {U8, U8, U8, U8}, 5, 255, 105, 255, 1.0f, false, Rows, 8},
    {"8.5", Dodge, {U8, U8, U8, U8}, 5, 255, 105, 255, 1.0f, false, Loops, 9},
    {"inverted 8.5", Dodge, {U8, U8, U8, U8}, 250, 255, 150, 255, 1.0f, true, Rows, 247},
    {"inverted 8.5", Dodge, {U8, U8, U8, U8}, 250, 255, 150, 255, 1.0f, true, Loops, 246},
    {"black backdrop under white", Dodge, {U8, U8, U8, U8}, 0, 255, 255, 255, 1.0f, false, Both, 0},
    {"grey under white", Dodge, {U8, U8, U8, U8}, 1, 255, 255, 255, 1.0f, false, Both, 255},
    {"float layer 1.5", Dodge, {U8, U8, F, F}, 100, 255, 1.5, 1, 1.0f, false, Both, 255},
    {"float layer -0.5", Dodge, {U8, U8, F, F}, 100, 255, -0.5, 1, 1.0f, false, Both, 67},
    {"NaN opacity is the backdrop", Dodge, {U8, U8, U8, U8}, 77, 128, 200, 255, kNaNf, false, Both, 77},
    {"NaN opacity is the backdrop", Dodge, {U16, U8, U8, U8}, 0, 0, 200, 0, kNaNf, true, Both, 0},
    // Colour Dodge, float output.
    {"51 and 153", Dodge, {F, U8, U8, U8}, 51, 255, 153, 255, 1.0f, false, Both, double(0.50000006f)},
    {"backdrop alone", Dodge, {F, U8, U8, U8}, 51, 255, 153, 0, 1.0f, false, Both, double(0.200000018f)},
    {"backdrop alone", Dodge, {F, U8, U8, U8}, 51, 255, 153, 0, 1.0f, true, Both, double(0.199999928f)},
    // A NaN quotient: the rows take 1, the loops keep NaN.
    {"infinite backdrop", Dodge, {F, F, F, F}, double(INFINITY), 1, 0.5, 1, 1.0f, false, Rows, 1.0},
    {"infinite backdrop", Dodge, {F, F, F, F}, double(INFINITY), 1, 0.5, 1, 1.0f, false, Loops, kNaN},
    {"NaN backdrop", Dodge, {F, F, F, F}, kNaN, 1, 0.5, 1, 1.0f, false, Rows, 1.0},
    {"NaN backdrop", Dodge, {F, F, F, F}, kNaN, 1, 0.5, 1, 1.0f, false, Loops, kNaN},
    // Out-of-range floats saturate, NaN gives 0, also where x1 is copied.
    {"1.5 copied", Dodge, {U8, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 255},
    {"1.5 copied", Dodge, {U16, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 65535},
    {"-0.2 copied", Dodge, {U8, F, U8, U8}, -0.2, 0, 7, 0, 1.0f, false, Both, 0},
    {"NaN copied", Dodge, {U8, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, false, Both, 0},
    {"NaN copied", Dodge, {U16, F, U8, U8}, kNaN, 0, 7, 0, 1.0f, true, Both, 65535},
    {"16-bit 129 copied", Dodge, {U8, U16, U8, U8}, 129, 0, 7, 0, 1.0f, false, Both, 0},
    {"16-bit 129 copied", Dodge, {U8, U16, U8, U8}, 129, 0, 7, 0, 1.0f, true, Both, 1},

    // Linear Dodge, 8-bit output.
    {"204.5", Plus, {U8, U8, U8, U8}, 78, 120, 203, 184, 1.0f, false, Rows, 204},
    {"204.5", Plus, {U8, U8, U8, U8}, 78, 120, 203, 184, 1.0f, false, Loops, 205},
    {"204.5 inverted", Plus, {U8, U8, U8, U8}, 78, 120, 203, 184, 1.0f, true, Both, 113},
    {"opaque sum", Plus, {U8, U8, U8, U8}, 100, 255, 50, 255, 1.0f, false, Both, 150},
    {"opaque sum capped", Plus, {U8, U8, U8, U8}, 200, 255, 100, 255, 1.0f, false, Both, 255},
    // Linear Dodge, float output from 8-bit inputs.
    {"51 and 102", Plus, {F, U8, U8, U8}, 51, 255, 102, 255, 1.0f, false, Both, double(0.600000024f)},
    {"200 and 100", Plus, {F, U8, U8, U8}, 200, 255, 100, 255, 1.0f, false, Both, 1.0},
    {"51 and 102", Plus, {F, U8, U8, U8}, 51, 255, 102, 255, 1.0f, true, Both, 0.0},
    {"51 and 102 at half opacity", Plus, {F, U8, U8, U8}, 51, 255, 102, 255, 0.5f, false, Both, double(0.40000003f)},
    // The lower bound: the loops clamp a negative sum to 0, the rows do not.
    {"negative sum", Plus, {F, F, F, F}, -0.5, 1, -0.25, 1, 1.0f, false, Loops, 0.0},
    {"negative sum", Plus, {F, F, F, F}, -0.5, 1, -0.25, 1, 1.0f, false, Rows, -0.75},
    {"negative sum", Plus, {U8, F, F, F}, -0.5, 1, -0.25, 1, 1.0f, false, Both, 0},
    // A NaN sum: 1 on the rows, NaN in the loops.
    {"NaN sum", Plus, {F, F, F, F}, kNaN, 1, 0.5, 1, 1.0f, false, Rows, 1.0},
    {"NaN sum", Plus, {F, F, F, F}, kNaN, 1, 0.5, 1, 1.0f, false, Loops, kNaN},
    {"zero-lane 1.5", Plus, {U8, F, U8, U8}, 1.5, 0, 7, 0, 1.0f, false, Both, 255},
    {"NaN opacity is the backdrop", Plus, {U8, U8, U8, U8}, 77, 128, 200, 255, kNaNf, false, Both, 77},
};

TEST(DodgeWorked, ValuesOfBothPaths)
{
    for (const Worked& w : kWorked)
        for (const Path path : {Rows, Loops}) {
            if (w.path != Both && w.path != path)
                continue;
            const double got =
                runBlock(w.mode, w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert, path == Rows ? -1 : 0);
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << modeName(w.mode) << " " << w.what << (w.invert ? " inverted" : "") << " on the "
                << (path == Rows ? "rows" : "loops") << ": " << got << ", want " << w.want;
        }
}

// ---------------------------------------------------------------------------
// Rows against the loops and the per-lane model.

TEST(DodgeRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261222u, "dodge rows members");
    for (const Mode m : {Dodge, Plus}) {
        Tally t;
        SeparableMembers::runMembers(m, seed + (m == Plus ? 1u : 0u), 0.7f, t);
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
        std::printf("%s: %ld samples, %ld allowed differences from the loops\n", modeName(m), t.samples,
                    t.divergent);
    }
}

TEST(DodgeRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261222u, "dodge rows members");
    for (const Mode m : {Dodge, Plus}) {
        Tally t;
        std::mt19937 g(seed ^ 0x5eedu);
        SeparableCube::runCube(m, t, [&](std::vector<uint32_t>& picks) {
            picks.resize(1u << 14);
            for (uint32_t& p : picks)
                p = g() & 0xFFFFFFu;
        });
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
    }
}

// Of the 65536 opaque 8-bit pairs at opacity 1, 24 colour dodge results
// differ between rows and loops, all by a half rounded to even.
TEST(DodgeRowsCube, OpaquePairsDifferOnlyAtHalves)
{
    std::vector<uint8_t> x1(65536), x2(65536), a(65536, 255), rows(65536), loops(65536);
    for (int k = 0; k < 65536; ++k)
        x1[size_t(k)] = uint8_t(k), x2[size_t(k)] = uint8_t(k >> 8);
    auto p = createDataProcessing_color_dodge(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                              ChannelType_UInt8, ChannelType_UInt8);
    for (const int level : {-1, 0}) {
        Testing::overrideSimdLevel(level);
        for (int k = 0; k < 65536; k += 4096)
            p->process4((level < 0 ? rows : loops).data() + k, x1.data() + k, a.data() + k, x2.data() + k,
                        a.data() + k, ISize(4096, 1), 0);
    }
    Testing::overrideSimdLevel(-1);
    int differ = 0;
    for (int k = 0; k < 65536; ++k)
        if (rows[size_t(k)] != loops[size_t(k)]) {
            ++differ;
            EXPECT_EQ(loops[size_t(k)], rows[size_t(k)] + 1) << "x1 " << int(x1[size_t(k)]) << " x2 " << int(x2[size_t(k)]);
            EXPECT_EQ(rows[size_t(k)] % 2, 0);
        }
    EXPECT_EQ(differ, 24);
}

// The hand-off: widths that are multiples of 16 take the rows (8 for the
// half 8.5), the others and level 0 the loops (9).
TEST(DodgeRowsHandOff, ByWidthAndLevel)
{
    const struct {
        int width, level, want;
    } cases[] = {{16, -1, 8}, {32, -1, 8}, {64, -1, 8}, {1, -1, 9},  {15, -1, 9},
                 {17, -1, 9}, {40, -1, 9}, {16, 0, 9},  {64, 0, 9}};
    for (const auto& c : cases) {
        std::vector<uint8_t> x1(64, 5), a1(64, 255), x2(64, 105), a2(64, 255), out(64, 0);
        auto p = createDataProcessing_color_dodge(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                                  ChannelType_UInt8, ChannelType_UInt8);
        Testing::overrideSimdLevel(c.level);
        p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(c.width, 1), 0);
        Testing::overrideSimdLevel(-1);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(out[size_t(i)], i < c.width ? c.want : 0)
                << "width " << c.width << " level " << c.level << " sample " << i;
    }
}

// ---------------------------------------------------------------------------
// Layout: the entries called directly on planes with canaries.

template <int Out, int X1, int X2, int A2>
void layoutCase(Mode m, const ISize& size, int shifted, bool overX1, float opacity, bool invert, uint32_t seed)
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
    for (size_t i = 0; i < span; ++i) {
        x1.set(i, pl.x1[i]);
        a1.set(i, pl.a1[i]);
        x2.set(i, pl.x2[i]);
        a2.set(i, pl.a2[i]);
    }
    VectorModel::Buffer<O> out(span + kGuard + 1, sentinel<O>());
    O* o = out.get() + (shifted == 0 ? 1 : 0);
    const SampleOf<X1>* px1 = x1.ptr(shifted == 1);
    if constexpr (Out == X1) {
        if (overX1) {
            for (size_t i = 0; i < span; ++i)
                o[i] = pl.x1[i];
            px1 = o;
        }
    }
    auto rows = m == Dodge ? &simdRows_color_dodge<Out, X1, X2, A2> : &simdRows_plus<Out, X1, X2, A2>;
    rows(size, invert, o, px1, a1.ptr(shifted == 2), x2.ptr(shifted == 3), a2.ptr(shifted == 4), opacity);
    long bad = 0;
    std::string first;
    for (size_t i = 0; i < span + kGuard; ++i) {
        const bool inBlock = size.height > 0 && (size.height == 1 ? i < size_t(size.width)
                                                                  : (i % 64) < size_t(size.width) &&
                                                                        i / 64 < size_t(size.height));
        O want;
        if (inBlock) {
            Divergence d;
            want = modelLane<O>(m, pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d);
        } else {
            want = (overX1 && Out == X1 && i < span) ? O(pl.x1[i]) : sentinel<O>();
        }
        if (!sameSample(o[i], want) && bad++ == 0)
            first = "sample " + std::to_string(i) + ": " + show(o[i]) + ", want " + show(want);
    }
    if (shifted == 0) {
        EXPECT_TRUE(sameSample(out[0], sentinel<O>())) << "the canary before the output";
    }
    EXPECT_EQ(bad, 0) << modeName(m) << " <" << Out << ", " << X1 << ", " << X2 << ", " << A2 << "> " << size.width
                      << " x " << size.height << ", shifted plane " << shifted << (overX1 ? ", over x1" : "")
                      << ": " << first;
}

TEST(DodgeRowsLayout, WidthsHeightsAlignmentsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261222u, "dodge rows members");
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(16, 1), ISize(16, 2), ISize(48, 2), ISize(48, 3),
                           ISize(64, 3),  ISize(128, 1), ISize(4096, 1), ISize(1024, 1)};
    int k = 0;
    for (const Mode m : {Dodge, Plus})
        for (const ISize& s : sizes)
            for (int shifted = 0; shifted <= 5; ++shifted) {
                const float op = shifted % 2 ? 0.7f : 1.0f;
                const bool inv = shifted % 3 == 1;
                const uint32_t sd = seed + uint32_t(k++);
                layoutCase<U8, U8, U8, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutCase<U16, U16, U8, F>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutCase<F, F, U16, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutCase<U8, F, U16, U16>(m, s, shifted, false, op, inv, sd);
                layoutCase<U16, U8, F, U16>(m, s, shifted, false, op, inv, sd);
            }
}

// ---------------------------------------------------------------------------
// pixman's ADD is Linear Dodge where backdrop and layer are opaque: every
// pair of 8-bit levels, on the rows and on the loops.

TEST(LinearDodgePixman, OpaqueAddOfEveryPair)
{
    constexpr int w = 256, h = 256;
    std::vector<uint32_t> dst(size_t(w) * h), src(size_t(w) * h);
    std::vector<uint8_t> x1(size_t(w) * h), x2(size_t(w) * h), a(size_t(w) * h, 255), out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t k = size_t(y) * w + size_t(x);
            x1[k] = uint8_t(x), x2[k] = uint8_t(y);
            dst[k] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(x) << 8 | uint32_t(x);
            src[k] = 0xFF000000u | uint32_t(y) << 16 | uint32_t(y) << 8 | uint32_t(y);
        }
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, dst.data(), w * 4);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src.data(), w * 4);
    pixman_image_composite32(PIXMAN_OP_ADD, s, nullptr, d, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_unref(s);
    pixman_image_unref(d);
    auto p = createDataProcessing_plus(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                       ChannelType_UInt8);
    for (const int level : {-1, 0}) {
        Testing::overrideSimdLevel(level);
        for (size_t k = 0; k < out.size(); k += 4096)
            p->process4(out.data() + k, x1.data() + k, a.data() + k, x2.data() + k, a.data() + k, ISize(4096, 1), 0);
        Testing::overrideSimdLevel(-1);
        long bad = 0;
        for (size_t k = 0; k < out.size(); ++k) {
            const uint32_t px = dst[k];
            bad += out[k] != ((px >> 16) & 0xFF) || out[k] != ((px >> 8) & 0xFF) || out[k] != (px & 0xFF);
        }
        EXPECT_EQ(bad, 0) << "level " << level;
    }
}

// ---------------------------------------------------------------------------
// Opaque blocks at opacity 1 take the saturating add: every 8-bit pair and
// 16-bit pairs biased to the ends and the middle, plain and inverted, with
// now and then a block that one lane below full scale sends to the float
// frame, against the per-lane model and the loops.

template <int T>
void opaqueSumCase(uint32_t seed, bool invert)
{
    using S = SampleOf<T>;
    constexpr uint32_t full = T == U8 ? 255u : 65535u;
    const size_t n = T == U8 ? 65536 : 1u << 15;
    Planes<T, T, T, T> pl(n);
    std::mt19937 g(seed);
    const uint32_t edges[] = {0, 1, full / 2, full / 2 + 1, full - 1, full};
    for (size_t i = 0; i < n; ++i) {
        if constexpr (T == U8) {
            pl.x1[i] = S(i), pl.x2[i] = S(i >> 8);
        } else {
            pl.x1[i] = S(g() % 3 ? edges[g() % 6] : g());
            pl.x2[i] = S(g() % 3 ? edges[g() % 6] : g());
        }
        pl.a1[i] = pl.a2[i] = S(full);
    }
    for (size_t b = 0; b < n; b += 16 * 7)
        (g() % 2 ? pl.a1 : pl.a2)[b + g() % 16] = S(g() % full);
    for (const float opacity : {1.0f, 0.99999994f}) {
        Tally t;
        compareRuns(Plus, pl, opacity, invert, t);
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
    }
}

TEST(LinearDodgeOpaqueSum, IntegerMembersAgainstTheModel)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261228u, "linear dodge opaque sum");
    for (const bool invert : {false, true}) {
        opaqueSumCase<U8>(seed, invert);
        opaqueSumCase<U16>(seed + 1, invert);
    }
}

// The AVX2 form of the opaque saturating add (32 bytes a step, any step
// with an alpha below full scale handed to the walker) against the SSE2
// form, byte for byte, on the one-type integer members: colours biased to 0,
// 1, the middle, full scale - 1 and full scale; alphas full over whole
// blocks, full but for one sample (first, inside, last of a 32-byte step,
// in either plane), or random; the output over x1 or apart; a tile as one
// row and blocks of several rows at odd offsets; plain and inverted; at
// opacity 1 and just below it (which never takes the add). The samples
// around the block must stay as they were.
template <int T>
void wideOpaqueSumCase(uint32_t seed)
{
    using S = SampleOf<T>;
    constexpr uint32_t full = T == U8 ? 255u : 65535u;
    const uint32_t edges[] = {0, 1, full / 2, full / 2 + 1, full - 1, full};
    std::mt19937 g(seed);
    struct Layout {
        ISize size;
        size_t offset;
    };
    const Layout layouts[] = {{ISize(4096, 1), 0}, {ISize(48, 5), 3}, {ISize(16, 7), 1}, {ISize(64, 4), 0},
                              {ISize(32, 3), 5}};
    const size_t n = 4096 + 64;
    for (int round = 0; round < 24; ++round) {
        std::vector<S> x1(n), a1(n, S(full)), x2(n), a2(n, S(full)), start(n);
        for (size_t i = 0; i < n; ++i) {
            x1[i] = S(g() % 2 ? edges[g() % 6] : g());
            x2[i] = S(g() % 2 ? edges[g() % 6] : g());
            start[i] = S(g());
        }
        // Every 32 bytes a step: spoil some of them at one sample.
        const size_t step = 32 / sizeof(S);
        for (size_t b = 0; b < n; b += step) {
            const uint32_t kind = g() % 8;
            const size_t at = kind == 0 ? b : kind == 1 ? b + step - 1 : b + g() % step;
            if (kind < 3 && at < n)
                (g() % 2 ? a1 : a2)[at] = S(g() % full);
            if (kind == 3)
                for (size_t i = b; i < std::min(n, b + step); ++i)
                    a1[i] = S(g()), a2[i] = S(g());
        }
        if (round % 4 == 0) // a wholly opaque pair of planes
            std::fill(a1.begin(), a1.end(), S(full)), std::fill(a2.begin(), a2.end(), S(full));
        auto p = createDataProcessing_plus(ChannelType(T), ChannelType(T), ChannelType(T), ChannelType(T),
                                           ChannelType(T));
        ASSERT_TRUE(p);
        for (const Layout& l : layouts)
            for (const float opacity : {1.0f, 0.99999994f})
                for (const bool invert : {false, true})
                    for (const bool overX1 : {false, true}) {
                        p->setParameter(opacity);
                        p->setInvert(invert);
                        std::vector<S> wide = overX1 ? x1 : start, narrow = wide;
                        for (const bool allow : {true, false}) {
                            std::vector<S>& o = allow ? wide : narrow;
                            const std::vector<S> b1 = overX1 ? o : x1;
                            Testing::allowWideRows(allow);
                            p->process4(o.data() + l.offset, (overX1 ? o : b1).data() + l.offset,
                                        a1.data() + l.offset, x2.data() + l.offset, a2.data() + l.offset, l.size, 0);
                        }
                        Testing::allowWideRows(true);
                        EXPECT_TRUE(wide == narrow) << (T == U8 ? "u8" : "u16") << " round " << round << " "
                                                    << l.size.width << " x " << l.size.height << " at " << l.offset
                                                    << " opacity " << opacity << (invert ? " inverted" : "")
                                                    << (overX1 ? " over x1" : "");
                    }
    }
}

TEST(LinearDodgeOpaqueSum, Avx2FormAgreesWithTheSse2Form)
{
    std::printf("AVX2 form %s\n", canUseWideRows() ? "taken" : "not available: both runs take the SSE2 form");
    const uint32_t seed = SimdRowsLayout::testSeed(20261230u, "linear dodge wide opaque sum");
    wideOpaqueSumCase<U8>(seed);
    wideOpaqueSumCase<U16>(seed + 1);
}

// ---------------------------------------------------------------------------
// Linear Dodge on a CMYK backdrop runs inverted. Where the layer alpha is 0
// (and so is the backdrop alpha) the processor gives x1 under its
// complements, 255 - (65535 - x1 + 127) / 257 for a 16-bit backdrop into an
// 8-bit output, whether the alpha tile is uniformly 0 or its samples are 0
// one by one: x1 has another type than the output, so the uniform tile is
// not copied (the plain copy, (x1 + 127) / 257, was one off where x1 leaves
// 128 or 129 on division by 257).

TEST(LinearDodgeInvertedCopy, UniformZeroTileAgainstZeroSamples)
{
    constexpr int w = 64, h = 64;
    std::vector<uint16_t> x1(size_t(w) * h), zeros(size_t(w) * h, 0), x2(size_t(w) * h);
    std::vector<uint16_t> a2(size_t(w) * h, 0);
    for (size_t k = 0; k < x1.size(); ++k) {
        // Every residue mod 257 over the tile, at many levels.
        x1[k] = uint16_t(k % 257 + 257 * ((k * 7) % 255));
        x2[k] = uint16_t(k * 40503u);
    }
    a2.back() = 1; // one sample keeps the tile from being uniform; not compared
    auto channel = [&](const std::vector<uint16_t>& v) {
        DataChannel ch(ISize(w, h), ChannelType_UInt16);
        setData(ch, IRect(0, 0, w, h), v.data(), unsigned(w * 2));
        return ch;
    };
    const DataChannel cx1 = channel(x1), ca1 = channel(zeros), cx2 = channel(x2), uniformA2 = channel(zeros),
                      sampledA2 = channel(a2);
    for (const int level : {-1, 0}) {
        Testing::overrideSimdLevel(level);
        auto p = createDataProcessing_plus(ChannelType_UInt8, ChannelType_UInt16, ChannelType_UInt16,
                                           ChannelType_UInt16, ChannelType_UInt16);
        p->setInvert(true);
        const std::vector<double> fromTile = BlendModes::runDriver(*p, U8, cx1, ca1, cx2, uniformA2);
        const std::vector<double> fromSamples = BlendModes::runDriver(*p, U8, cx1, ca1, cx2, sampledA2);
        Testing::overrideSimdLevel(-1);
        int differ = 0, bad = 0;
        std::string first;
        for (size_t k = 0; k + 1 < x1.size(); ++k) {
            if (first.empty() && (fromTile[k] != fromSamples[k] || fromSamples[k] != 255 - (65535 - x1[k] + 127) / 257))
                first = "x1 " + std::to_string(x1[k]) + ": tile " + std::to_string(fromTile[k]) + ", samples " +
                        std::to_string(fromSamples[k]);
            const int inverted = 255 - (65535 - x1[k] + 127) / 257;
            bad += fromTile[k] != inverted || fromSamples[k] != inverted;
            differ += fromTile[k] != fromSamples[k];
        }
        EXPECT_EQ(bad, 0) << "level " << level << ": " << first;
        EXPECT_EQ(differ, 0) << "level " << level;
    }
}

} // namespace
