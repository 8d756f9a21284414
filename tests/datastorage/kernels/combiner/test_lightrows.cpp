// Linear Light, Vivid Light, Pin Light and Hard Mix on their SSE2 rows: the
// rows against the loops and the per-lane model (separable_rows_model.h) on
// seeded tables of all 81 members, a seeded slice of the all-8-bit cube,
// every pair of edge colours (0, 1, one half and its neighbours, -0, values
// outside 0..1, infinities, NaN) on the all-float member, the hand-off by
// width and the layout of the rows entries (odd offsets, heights, canaries);
// the four families' AVX2 forms (taken where the processor has it) and
// their SSE2 forms against each other, on edge-biased planes and layouts.

#include "kernels/combiner/separable_cube.h"
#include "kernels/combiner/separable_members.h"
#include "kernels/combiner/separable_rows_cases.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/SeparableSimdRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;
using namespace SeparableCases;

namespace {

const Mode kModes[] = {Mode::LinearLight, Mode::VividLight, Mode::PinLight, Mode::HardMix};

TEST(LightRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261228u, "light rows members");
    uint32_t k = 0;
    for (const Mode m : kModes) {
        Tally t;
        SeparableMembers::runMembers(m, seed + k++, 0.5f, t);
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
        std::printf("%s: %ld samples, %ld allowed differences from the loops\n", modeName(m), t.samples,
                    t.divergent);
    }
}

TEST(LightRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261228u, "light rows members");
    for (const Mode m : kModes) {
        Tally t;
        SeparableCube::runSeededSlice(m, seed, t);
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
    }
}

// Every ordered pair of edge colours under a few alpha pairs: the masks of
// the rows must give the terms' bits, NaN and the sign of a zero included.
TEST(LightRowsEdges, EveryPairOfEdgeColoursOnTheFloatMember)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float edges[] = {0.0f, -0.0f, 1.0f, 0.5f, std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f),
                           0.25f, 0.75f, std::nextafter(1.0f, 0.0f), 1e-30f, -0.25f, 1.5f, 2.0f, -1.0f,
                           inf, -inf, nan, 0.3f};
    const float alphas[][2] = {{1.0f, 1.0f}, {1.0f, 0.5f}, {0.25f, 1.0f}, {0.0f, 0.7f}, {1.0f, 0.0f}};
    const size_t e = std::size(edges);
    const size_t n = (e * e * std::size(alphas) + 15) / 16 * 16;
    Planes<F, F, F, F> pl(n);
    size_t i = 0;
    for (const auto& a : alphas)
        for (const float cb : edges)
            for (const float cs : edges) {
                pl.x1[i] = cb, pl.x2[i] = cs, pl.a1[i] = a[0], pl.a2[i] = a[1];
                ++i;
            }
    for (; i < n; ++i)
        pl.x1[i] = pl.x2[i] = pl.a1[i] = pl.a2[i] = 0.5f;
    for (const Mode m : kModes)
        for (const float op : {1.0f, 0.6f})
            for (const bool inv : {false, true}) {
                Tally t;
                compareRuns(m, pl, op, inv, t);
                EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of "
                                       << t.samples << "; first: " << t.first;
            }
}

// Widths that are multiples of 16 take the rows, the others and level 0 the
// loops: a position whose scaled result is an 8-bit half (rows to even,
// loops up), found on the all-8-bit member, shows the path taken.
TEST(LightRowsHandOff, ByWidthAndLevel)
{
    for (const Mode m : kModes) {
        auto p = factoryOf(m)(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                              ChannelType_UInt8);
        // A position where rows and loops differ, searched over the cube.
        std::vector<uint8_t> x1(4096), a1(4096), x2(4096), a2(4096), rows(4096), loops(4096);
        std::mt19937 g(5);
        int found = -1;
        for (int round = 0; round < 64 && found < 0; ++round) {
            for (size_t k = 0; k < 4096; ++k)
                x1[k] = uint8_t(g()), a1[k] = uint8_t(g()), x2[k] = uint8_t(g()), a2[k] = uint8_t(g());
            Testing::overrideSimdLevel(-1);
            p->process4(rows.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(4096, 1), 0);
            Testing::overrideSimdLevel(0);
            p->process4(loops.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(4096, 1), 0);
            Testing::overrideSimdLevel(-1);
            for (size_t k = 0; k < 4096 && found < 0; ++k)
                if (rows[k] != loops[k])
                    found = int(k);
        }
        ASSERT_GE(found, 0) << modeName(m);
        const size_t f = size_t(found);
        for (const HandOffCase& c : kHandOffCases) {
            std::vector<uint8_t> b1(64, x1[f]), c1(64, a1[f]), b2(64, x2[f]), c2(64, a2[f]), out(64, 0);
            Testing::overrideSimdLevel(c.level);
            p->process4(out.data(), b1.data(), c1.data(), b2.data(), c2.data(), ISize(c.width, 1), 0);
            Testing::overrideSimdLevel(-1);
            for (int i = 0; i < 64; ++i)
                EXPECT_EQ(out[size_t(i)], i < c.width ? (c.rows ? rows[f] : loops[f]) : 0)
                    << modeName(m) << " width " << c.width << " level " << c.level << " sample " << i;
        }
    }
}

template <int Out, int X1, int X2, int A2>
void layoutOf(Mode m, const ISize& size, int shifted, bool overX1, float opacity, bool invert, uint32_t seed)
{
    const RowsEntry<Out, X1, X2, A2> rows = m == Mode::LinearLight  ? &simdRows_linear_light<Out, X1, X2, A2>
                                            : m == Mode::VividLight ? &simdRows_vivid_light<Out, X1, X2, A2>
                                            : m == Mode::PinLight   ? &simdRows_pin_light<Out, X1, X2, A2>
                                                                    : &simdRows_hard_mix<Out, X1, X2, A2>;
    layoutCase<Out, X1, X2, A2>(m, rows, size, shifted, overX1, opacity, invert, seed);
}

TEST(LightRowsLayout, WidthsHeightsAlignmentsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261228u, "light rows members");
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(0, 3), ISize(16, 1), ISize(48, 3), ISize(64, 3),
                           ISize(1024, 1)};
    int k = 0;
    for (const Mode m : kModes)
        for (const ISize& s : sizes)
            for (int shifted = 0; shifted <= 5; ++shifted) {
                const float op = shifted % 2 ? 0.5f : 1.0f;
                const bool inv = shifted % 3 == 1;
                const uint32_t sd = seed + uint32_t(k++);
                layoutOf<U8, U8, U8, U8>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutOf<U16, U16, U8, F>(m, s, shifted, shifted == 5, op, inv, sd);
                layoutOf<F, F, U16, U8>(m, s, shifted, shifted == 5, op, inv, sd);
            }
}

// Vivid Light has an AVX2 form beside its SSE2 one (picked at run time):
// the SSE2 form against the model and the loops as above, and the two forms
// byte for byte on every member over seeded planes (floats in 0..1 and any
// bit pattern: NaN, infinities, subnormals), plain and inverted, at two
// opacities. Where the processor has no AVX2 both runs take the SSE2 form.
TEST(LightRowsWide, VividLightSse2FormAgreesWithTheModel)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261228u, "light rows members");
    Testing::allowWideRows(false);
    Tally t;
    SeparableMembers::runMembers(Mode::VividLight, seed + 11, 0.5f, t);
    Tally e;
    SeparableCube::runSeededSlice(Mode::VividLight, seed, e);
    Testing::allowWideRows(true);
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    EXPECT_TRUE(e.clean()) << e.vsModel << " off the model, " << e.vsLoops << " off the loops of " << e.samples
                           << "; first: " << e.first;
}

std::vector<unsigned char> seededPlane(int type, size_t n, std::mt19937& g)
{
    std::vector<unsigned char> b(n * sizeOf(type));
    for (auto& c : b)
        c = static_cast<unsigned char>(g());
    if (type == F)
        for (size_t i = 0; i < n; ++i)
            if (g() % 4 != 0)
                put(b, F, i, double(g() % 65537u) / 65536.0);
    return b;
}

TEST(LightRowsWide, VividLightAvx2AndSse2FormsGiveTheSameBytes)
{
    std::printf("AVX2 form %s\n", canUseWideRows() ? "taken" : "not available: both runs take the SSE2 form");
    std::mt19937 g(SimdRowsLayout::testSeed(20261228u, "light rows members") + 29);
    const int codes[] = {U8, U16, F};
    const size_t n = 4096;
    for (const int out : codes)
        for (const int x1 : codes)
            for (const int x2 : codes)
                for (const int a2 : codes) {
                    const auto bx1 = seededPlane(x1, n, g), ba1 = seededPlane(x1, n, g), bx2 = seededPlane(x2, n, g),
                               ba2 = seededPlane(a2, n, g);
                    auto p = createDataProcessing_vivid_light(ChannelType(out), ChannelType(x1), ChannelType(x1),
                                                              ChannelType(x2), ChannelType(a2));
                    ASSERT_TRUE(p);
                    for (const float op : {1.0f, 0.7f})
                        for (const bool inv : {false, true}) {
                            p->setParameter(op);
                            p->setInvert(inv);
                            std::vector<unsigned char> wide(n * sizeOf(out)), narrow(n * sizeOf(out));
                            for (const bool allow : {true, false}) {
                                Testing::allowWideRows(allow);
                                p->process4((allow ? wide : narrow).data(), bx1.data(), ba1.data(), bx2.data(),
                                            ba2.data(), ISize(int(n), 1), 0);
                            }
                            Testing::allowWideRows(true);
                            EXPECT_TRUE(wide == narrow) << "<" << out << ", " << x1 << ", " << x2 << ", " << a2
                                                        << "> opacity " << op << (inv ? " inverted" : "");
                        }
                }
}

// Each sample of an edge-biased plane: half of them an edge of the type (0,
// full scale; for floats also -0, one half and its neighbours, just below 1,
// values outside 0..1, infinities, NaN and a subnormal), the others random.
void putEdgeBiased(std::vector<unsigned char>& b, int type, size_t i, std::mt19937& g)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float floatEdges[] = {0.0f, -0.0f, 1.0f, 0.5f, std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f),
                                std::nextafter(1.0f, 0.0f), -0.25f, 1.5f, inf, -inf,
                                std::numeric_limits<float>::quiet_NaN(), 1e-40f};
    const double full = type == U8 ? 255.0 : type == U16 ? 65535.0 : 1.0;
    const uint32_t r = g();
    if (r % 2 == 0) {
        if (type == F)
            put(b, F, i, double(float(g() % 65537u) / 65536.0f));
        else
            put(b, type, i, double(g() % uint32_t(full + 1.0)));
    } else if (type == F) {
        const float v = floatEdges[(r >> 1) % std::size(floatEdges)];
        std::memcpy(&b[4 * i], &v, 4);
    } else {
        put(b, type, i, (r >> 1) % 2 ? full : 0.0);
    }
}

// The alphas of one plane pair, shaped by groups of 16 (one block of the
// rows): both 0 (an empty block), both full, both edge-biased, or 0 in both
// at every other sample (a block with some empty lanes).
void putAlphaPair(std::vector<unsigned char>& a1, int t1, std::vector<unsigned char>& a2, int t2, size_t n,
                  std::mt19937& g)
{
    for (size_t base = 0; base < n; base += 16) {
        const uint32_t kind = g() % 4;
        for (size_t i = base; i < std::min(n, base + 16); ++i) {
            if (kind == 0 || (kind == 3 && i % 2 == 0)) {
                put(a1, t1, i, 0.0);
                put(a2, t2, i, 0.0);
            } else if (kind == 1) {
                put(a1, t1, i, t1 == U8 ? 255.0 : t1 == U16 ? 65535.0 : 1.0);
                put(a2, t2, i, t2 == U8 ? 255.0 : t2 == U16 ? 65535.0 : 1.0);
            } else {
                putEdgeBiased(a1, t1, i, g);
                putEdgeBiased(a2, t2, i, g);
            }
        }
    }
}

// Linear Light, Vivid Light, Pin Light and Hard Mix: the AVX2 form and the
// SSE2 form byte for byte on every member, plain and inverted, at three
// opacities, over edge-biased planes in three layouts (a whole tile as one
// row; 48 x 5 and 16 x 7 blocks at odd sample offsets, rows 64 apart); the
// samples around the block must stay as they were.
TEST(LightRowsWide, EveryFamilysAvx2AndSse2FormsGiveTheSameBytesOnEdges)
{
    std::printf("AVX2 form %s\n", canUseWideRows() ? "taken" : "not available: both runs take the SSE2 form");
    std::mt19937 g(SimdRowsLayout::testSeed(20261230u, "light rows wide edges"));
    const int codes[] = {U8, U16, F};
    struct Layout {
        ISize size;
        size_t offset;
    };
    const Layout layouts[] = {{ISize(4096, 1), 0}, {ISize(48, 5), 3}, {ISize(16, 7), 1}};
    const size_t n = 4096 + 8;
    long blocks = 0;
    for (const Mode m : kModes)
        for (const int out : codes)
            for (const int x1 : codes)
                for (const int x2 : codes)
                    for (const int a2 : codes) {
                        std::vector<unsigned char> bx1(n * sizeOf(x1)), ba1(n * sizeOf(x1)), bx2(n * sizeOf(x2)),
                            ba2(n * sizeOf(a2)), start(n * sizeOf(out));
                        for (size_t i = 0; i < n; ++i) {
                            putEdgeBiased(bx1, x1, i, g);
                            putEdgeBiased(bx2, x2, i, g);
                            putEdgeBiased(start, out, i, g);
                        }
                        putAlphaPair(ba1, x1, ba2, a2, n, g);
                        auto p = factoryOf(m)(ChannelType(out), ChannelType(x1), ChannelType(x1), ChannelType(x2),
                                              ChannelType(a2));
                        ASSERT_TRUE(p);
                        for (const Layout& l : layouts)
                            for (const float op : {1.0f, 0.7f, 0.0f})
                                for (const bool inv : {false, true}) {
                                    p->setParameter(op);
                                    p->setInvert(inv);
                                    std::vector<unsigned char> wide = start, narrow = start;
                                    for (const bool allow : {true, false}) {
                                        Testing::allowWideRows(allow);
                                        p->process4((allow ? wide : narrow).data() + l.offset * sizeOf(out),
                                                    bx1.data() + l.offset * sizeOf(x1),
                                                    ba1.data() + l.offset * sizeOf(x1),
                                                    bx2.data() + l.offset * sizeOf(x2),
                                                    ba2.data() + l.offset * sizeOf(a2), l.size, 0);
                                    }
                                    Testing::allowWideRows(true);
                                    ++blocks;
                                    EXPECT_TRUE(wide == narrow)
                                        << modeName(m) << " <" << out << ", " << x1 << ", " << x2 << ", " << a2
                                        << "> " << l.size.width << " x " << l.size.height << " at " << l.offset
                                        << " opacity " << op << (inv ? " inverted" : "");
                                }
                    }
    std::printf("%ld blocks compared\n", blocks);
}

// The SSE2 forms of the four families against the model and the loops, as
// the members test checks the form the processor takes.
TEST(LightRowsWide, EveryFamilysSse2FormAgreesWithTheModel)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261228u, "light rows members");
    Testing::allowWideRows(false);
    uint32_t k = 0;
    for (const Mode m : kModes) {
        Tally t;
        SeparableMembers::runMembers(m, seed + 40 + k++, 0.5f, t);
        EXPECT_TRUE(t.clean()) << modeName(m) << ": " << t.vsModel << " off the model, " << t.vsLoops
                               << " off the loops of " << t.samples << "; first: " << t.first;
    }
    Testing::allowWideRows(true);
}

} // namespace
