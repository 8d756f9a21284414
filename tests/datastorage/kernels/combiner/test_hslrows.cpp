// The HSL processor (hue, saturation, colour, luminosity, darker and lighter
// colour: B precomputed in the float plane x3) on its SSE2 rows: the rows
// against the loops and the per-lane model (separable_rows_model.h) on seeded
// tables of all 81 members, a seeded slice of the all-8-bit cube, every
// triple of edge values of Cb, Cs and B (0, 1, one half and its neighbours,
// -0, values outside 0..1, infinities, NaN) on the all-float member and every
// edge B on an 8-bit and a 16-bit output, the hand-off by width and level,
// and the layout of the rows entry (odd offsets of every plane x3 included,
// heights, canaries, the output over x1).

#include "kernels/combiner/separable_cube.h"
#include "kernels/combiner/separable_members.h"
#include "kernels/combiner/separable_rows_cases.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/HSLSimdRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;
using namespace SeparableCases;

namespace {

const float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
const float kEdges[] = {0.0f, -0.0f, 1.0f, 0.5f, std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f),
                        0.25f, std::nextafter(1.0f, 0.0f), 1e-30f, -0.25f, 1.5f, -1.0f, kInf, -kInf, kNaN, 0.3f};

// compareRuns at opacity 1 and 0.6, plain and inverted, each run clean.
template <int Out, int X1, int X2, int A2>
void compareAtTwoOpacities(const Planes<Out, X1, X2, A2>& pl)
{
    for (const float op : {1.0f, 0.6f})
        for (const bool inv : {false, true}) {
            Tally t;
            compareRuns(Mode::HSL, pl, op, inv, t);
            EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of "
                                   << t.samples << "; first: " << t.first;
        }
}

TEST(HSLRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261230u, "hsl rows members");
    Tally t;
    SeparableMembers::runMembers(Mode::HSL, seed, 0.5f, t);
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    std::printf("hsl: %ld samples, %ld allowed differences from the loops\n", t.samples, t.divergent);
}

TEST(HSLRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261230u, "hsl rows members");
    Tally t;
    SeparableCube::runSeededSlice(Mode::HSL, seed, t);
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
}

// Every ordered triple (Cb, Cs, B) of edge values under a few alpha pairs on
// the all-float member: B goes in as it is, NaN and the sign of a zero
// included.
TEST(HSLRowsEdges, EveryTripleOfEdgeValuesOnTheFloatMember)
{
    const float alphas[][2] = {{1.0f, 1.0f}, {1.0f, 0.5f}, {0.25f, 1.0f}, {0.0f, 0.7f}, {1.0f, 0.0f}};
    const size_t e = std::size(kEdges);
    const size_t n = (e * e * e * std::size(alphas) + 15) / 16 * 16;
    Planes<F, F, F, F> pl(n);
    pl.x3.resize(n);
    size_t i = 0;
    for (const auto& a : alphas)
        for (const float cb : kEdges)
            for (const float cs : kEdges)
                for (const float b : kEdges) {
                    pl.x1[i] = cb, pl.x2[i] = cs, pl.x3[i] = b, pl.a1[i] = a[0], pl.a2[i] = a[1];
                    ++i;
                }
    for (auto* v : {&pl.x1, &pl.a1, &pl.x2, &pl.a2, &pl.x3})
        std::fill(v->begin() + std::ptrdiff_t(i), v->end(), 0.5f);
    compareAtTwoOpacities(pl);
}

// Every edge B with random integer colours and alphas: the saturation of
// the integer outputs, NaN to 0, on the all-8-bit and a 16-bit member.
template <int Out, int X1, int X2, int A2>
void edgeBlendColours(uint32_t seed)
{
    std::mt19937 g(seed);
    const size_t n = std::size(kEdges) * 64;
    Planes<Out, X1, X2, A2> pl(n);
    pl.fillRandom(g);
    pl.x3.resize(n);
    for (size_t i = 0; i < n; ++i)
        pl.x3[i] = kEdges[i % std::size(kEdges)];
    compareAtTwoOpacities(pl);
}

TEST(HSLRowsEdges, EveryEdgeBlendColourOnIntegerOutputs)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261230u, "hsl rows members");
    edgeBlendColours<U8, U8, U8, U8>(seed);
    edgeBlendColours<U16, U8, U16, F>(seed + 1);
    edgeBlendColours<U8, F, F, U16>(seed + 2);
}

// Widths that are multiples of 16 take the rows, the others and level 0 the
// loops: a position whose scaled result is an 8-bit half (rows to even,
// loops up), found on the all-8-bit member, shows the path taken.
TEST(HSLRowsHandOff, ByWidthAndLevel)
{
    auto p = createDataProcessingHSL(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                     ChannelType_UInt8, ChannelType_Float);
    std::vector<uint8_t> x1(4096), a1(4096), x2(4096), a2(4096), rows(4096), loops(4096);
    std::vector<float> b(4096);
    std::mt19937 g(5);
    int found = -1;
    for (int round = 0; round < 64 && found < 0; ++round) {
        for (size_t k = 0; k < 4096; ++k) {
            x1[k] = uint8_t(g()), a1[k] = uint8_t(g()), x2[k] = uint8_t(g()), a2[k] = uint8_t(g());
            b[k] = float(g() % 256u) / 255.0f;
        }
        Testing::overrideSimdLevel(-1);
        p->process5(rows.data(), x1.data(), a1.data(), x2.data(), a2.data(), b.data(), ISize(4096, 1), 0);
        Testing::overrideSimdLevel(0);
        p->process5(loops.data(), x1.data(), a1.data(), x2.data(), a2.data(), b.data(), ISize(4096, 1), 0);
        Testing::overrideSimdLevel(-1);
        for (size_t k = 0; k < 4096 && found < 0; ++k)
            if (rows[k] != loops[k])
                found = int(k);
    }
    ASSERT_GE(found, 0);
    const size_t f = size_t(found);
    for (const HandOffCase& c : kHandOffCases) {
        std::vector<uint8_t> b1(64, x1[f]), c1(64, a1[f]), b2(64, x2[f]), c2(64, a2[f]), out(64, 0);
        std::vector<float> b3(64, b[f]);
        Testing::overrideSimdLevel(c.level);
        p->process5(out.data(), b1.data(), c1.data(), b2.data(), c2.data(), b3.data(), ISize(c.width, 1), 0);
        Testing::overrideSimdLevel(-1);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(out[size_t(i)], i < c.width ? (c.rows ? rows[f] : loops[f]) : 0)
                << "width " << c.width << " level " << c.level << " sample " << i;
    }
}

template <int Out, int X1, int X2, int A2>
void layoutOf(const ISize& size, int shifted, bool overX1, float opacity, bool invert, uint32_t seed)
{
    const BlendPlaneRowsEntry<Out, X1, X2, A2> rows = &simdRows_hsl<Out, X1, X2, A2>;
    layoutCase<Out, X1, X2, A2>(Mode::HSL, rows, size, shifted, overX1, opacity, invert, seed);
}

TEST(HSLRowsLayout, WidthsHeightsAlignmentsCanariesAndOutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261230u, "hsl rows members");
    const ISize sizes[] = {ISize(16, 0), ISize(16, -1), ISize(0, 3), ISize(16, 1), ISize(48, 3), ISize(64, 3),
                           ISize(1024, 1)};
    int k = 0;
    for (const ISize& s : sizes)
        for (int shifted = 0; shifted <= 6; ++shifted) {
            const float op = shifted % 2 ? 0.5f : 1.0f;
            const bool inv = shifted % 3 == 1;
            const uint32_t sd = seed + uint32_t(k++);
            layoutOf<U8, U8, U8, U8>(s, shifted, shifted == 5, op, inv, sd);
            layoutOf<U16, U16, U8, F>(s, shifted, shifted == 5, op, inv, sd);
            layoutOf<F, F, U16, U8>(s, shifted, shifted == 5, op, inv, sd);
            layoutOf<U8, F, U16, U16>(s, shifted, false, op, inv, sd);
        }
}

} // namespace
