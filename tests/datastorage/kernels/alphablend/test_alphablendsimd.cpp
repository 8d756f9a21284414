// The SSE2 rows of alpha blend against the process step's scalar loop: every
// 8-bit pair exactly (with the documented count of ties), random and edge
// tables for every combination against an independent model of the rows,
// the documented divergences value by value, aligned and unaligned starts,
// the block shape, and which path the process step takes for widths 1 to 67
// (and for the one sample of an all-uniform block).

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_simd.h"

#include "kernels/kernel_test_util.h"
#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace KernelTest;
using VectorModel::Buffer;
using VectorModel::Divergence;
using VectorModel::sameBits;

namespace {

// The opacity whose product with 255 is exactly 2.5 (about 0.0098039219).
const float tieOpacity = std::bit_cast<float>(0x3C20A0A1u);

// The two sets of rows, by path: 0 the union with opacity, 2 the union.
enum Set {
    UnionOpacity = AlphaBlendPath_UnionWithOpacity,
    Union = AlphaBlendPath_Union,
};

template <int O, int A, int B>
void rows(Set set, const ISize& size, SampleOf<O>* o, const SampleOf<A>* a, const SampleOf<B>* b, float op)
{
    if (set == UnionOpacity)
        simdRows_alpha_blend_unionOpacity<O, A, B>(size, o, a, b, op);
    else
        simdRows_alpha_blend_union<O, A, B>(size, o, a, b);
}

// The process step on the given path, on the scalar loop (level 0) or on the
// detected level. Path 0 needs no classification; path 2 is what classify2
// picks for data on both sides at opacity 1.
template <int O, int A, int B>
void processStep(int level, Set set, const ISize& size, SampleOf<O>* o, const SampleOf<A>* a, const SampleOf<B>* b,
                 float op)
{
    SimdLevelScope scope(level == 0 ? 0 : -1);
    auto p = createDataProcessing_alpha_blend(ChannelType(O), ChannelType(A), ChannelType(B));
    p->setParameter(set == Union ? 1.0f : op);
    if (set == Union)
        EXPECT_EQ(p->classify2(nullptr, nullptr), Classify_Process);
    p->process2(o, a, b, size, 0);
}

// ---------------------------------------------------------------------------
// The model of the rows.

template <typename T>
float fraction(T v)
{
    Divergence unused;
    return VectorModel::convert<float>(v, unused);
}

template <int O, int A, int B>
SampleOf<O> model(Set set, SampleOf<A> a, SampleOf<B> b, float op, Divergence& d)
{
    using OT = SampleOf<O>;
    const float f1 = fraction(a), f2 = fraction(b);
    const float g = set == UnionOpacity ? f2 * op : f2;
    const float t = f1 + g;
    const float p = f1 * g;
    OT r = VectorModel::convert<OT>(t - p, d);
    if constexpr (O == -3)
        VectorModel::noteFloatResult(r, d);
    return r;
}

// ---------------------------------------------------------------------------
// Every pair of 8-bit alphas, every output type: the rows equal the model;
// they differ from the scalar loop only at ties. At opacity 1 an 8-bit or
// float output never meets one, a 16-bit output exactly 61 times.

struct Tally {
    int divergent = 0;
    int bad = 0;
};

template <int O>
Tally exhaustive8(Set set, float op)
{
    using OT = SampleOf<O>;
    constexpr size_t n = 65536;
    Buffer<uint8_t> a(n), b(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = uint8_t(i);
        b[i] = uint8_t(i >> 8);
    }
    Buffer<OT> vec(n), sca(n);
    for (size_t t = 0; t < n; t += 4096) {
        rows<O, -1, -1>(set, ISize(4096, 1), vec.get() + t, a.get() + t, b.get() + t, op);
        processStep<O, -1, -1>(0, set, ISize(4096, 1), sca.get() + t, a.get() + t, b.get() + t, op);
    }
    Tally tally;
    for (size_t i = 0; i < n; ++i) {
        Divergence d;
        const OT m = model<O, -1, -1>(set, a[i], b[i], op, d);
        const bool differs = !sameBits(vec[i], sca[i]);
        tally.divergent += differs;
        if ((!sameBits(vec[i], m) || (differs && !d.possible)) && ++tally.bad <= 5)
            ADD_FAILURE() << comboName(O, -1, -1) << " set " << set << " op " << op << ": " << int(a[i]) << ", "
                          << int(b[i]) << " rows " << double(vec[i]) << " model " << double(m) << " scalar "
                          << double(sca[i]);
    }
    return tally;
}

TEST(AlphaBlendRows, Exhaustive8BitPairs)
{
    EXPECT_EQ(exhaustive8<-1>(Union, 1.0f).divergent, 0);
    EXPECT_EQ(exhaustive8<-2>(Union, 1.0f).divergent, 61);
    EXPECT_EQ(exhaustive8<-3>(Union, 1.0f).divergent, 0);
    for (float op : {0.3f, 0.5f, 0.7f, 0.34708095f, tieOpacity}) {
        exhaustive8<-1>(UnionOpacity, op);
        exhaustive8<-2>(UnionOpacity, op);
        EXPECT_EQ(exhaustive8<-3>(UnionOpacity, op).divergent, 0) << op;
    }
}

// ---------------------------------------------------------------------------
// Every combination of every set on edge values and random tables.

template <typename T>
std::vector<T> edgeValues()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return {0, 1, 6, 7, 100, 115, 128, 200, 202, 254, 255};
    else if constexpr (std::is_same_v<T, uint16_t>)
        return {0, 1, 129, 130, 386, 387, 32768, 65407, 65408, 65534, 65535};
    else
        return {0.0f, -0.0f, 1.0f, 0.5f, 0.25f, 1.2f, 1.5f, 2.0f, 200.0f, -0.2f, -0.5f, 1e30f, -1e30f,
                std::numeric_limits<float>::infinity(), std::nanf(""), 2.5f / 255.0f, 0.5f / 65535.0f};
}

template <int O, int A, int B>
void tableAgainstScalar(std::mt19937& rng, Set set, float op, int& divergent)
{
    using OT = SampleOf<O>;
    constexpr size_t n = 4096 * 4;
    Buffer<SampleOf<A>> a(n);
    Buffer<SampleOf<B>> b(n);
    const auto ea = edgeValues<SampleOf<A>>();
    const auto eb = edgeValues<SampleOf<B>>();
    size_t i = 0;
    for (size_t p = 0; p < ea.size(); ++p)
        for (size_t q = 0; q < eb.size(); ++q, ++i) {
            a[i] = ea[p];
            b[i] = eb[q];
        }
    for (; i < n; ++i) {
        a[i] = randomValue<SampleOf<A>>(rng);
        b[i] = randomValue<SampleOf<B>>(rng);
    }
    Buffer<OT> vec(n), sca(n), viaStep(n);
    for (size_t t = 0; t < n; t += 4096) {
        rows<O, A, B>(set, ISize(4096, 1), vec.get() + t, a.get() + t, b.get() + t, op);
        processStep<O, A, B>(0, set, ISize(4096, 1), sca.get() + t, a.get() + t, b.get() + t, op);
        processStep<O, A, B>(1, set, ISize(4096, 1), viaStep.get() + t, a.get() + t, b.get() + t, op);
    }
    const std::string name = comboName(O, A, B) + " set " + std::to_string(set) + " op " + std::to_string(op);
    int bad = 0;
    for (i = 0; i < n; ++i) {
        Divergence d;
        const OT m = model<O, A, B>(set, a[i], b[i], op, d);
        const bool differs = !sameBits(vec[i], sca[i]);
        divergent += differs;
        if (!sameBits(vec[i], m) && ++bad <= 5)
            ADD_FAILURE() << name << " at " << i << " (" << double(a[i]) << ", " << double(b[i]) << "): rows "
                          << double(vec[i]) << ", model " << double(m);
        if (differs && !d.possible && ++bad <= 5)
            ADD_FAILURE() << name << " at " << i << " (" << double(a[i]) << ", " << double(b[i]) << "): rows "
                          << double(vec[i]) << ", scalar " << double(sca[i]) << " outside the documented divergences";
        // The process step on the detected level runs these very rows.
        if (!sameBits(viaStep[i], vec[i]) && ++bad <= 5)
            ADD_FAILURE() << name << " at " << i << ": process step " << double(viaStep[i]) << ", rows "
                          << double(vec[i]);
    }
}

TEST(AlphaBlendRows, EveryCombinationAgainstModelAndScalar)
{
    std::mt19937 rng(77);
    int divergent = 0;
    forEachCombination([&]<int O, int A, int B>() {
        tableAgainstScalar<O, A, B>(rng, Union, 1.0f, divergent);
        for (float op : {0.3f, 0.75f, tieOpacity})
            tableAgainstScalar<O, A, B>(rng, UnionOpacity, op, divergent);
    });
    EXPECT_GT(divergent, 0); // the edge values do reach the documented divergences
}

// ---------------------------------------------------------------------------
// The documented values, each with the rows' and the scalar loop's result.

struct DocCase {
    Set set;
    int out, in1, in2;
    float op;
    double a, b;
    double rows, scalar;
};

template <int O, int A, int B>
void runDocCase(const DocCase& c)
{
    Buffer<SampleOf<A>> a(16);
    Buffer<SampleOf<B>> b(16);
    Buffer<SampleOf<O>> vec(16), sca(16);
    for (int i = 0; i < 16; ++i) {
        putSample(a.get() + i, A, c.a);
        putSample(b.get() + i, B, c.b);
    }
    rows<O, A, B>(c.set, ISize(16, 1), vec.get(), a.get(), b.get(), c.op);
    processStep<O, A, B>(0, c.set, ISize(16, 1), sca.get(), a.get(), b.get(), c.op);
    const std::string what = comboName(O, A, B) + " set " + std::to_string(c.set) + " op " + std::to_string(c.op) +
                             ": " + std::to_string(c.a) + ", " + std::to_string(c.b);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(getSample(vec.get() + i, O), c.rows) << what;
        EXPECT_EQ(getSample(sca.get() + i, O), c.scalar) << what;
    }
}

TEST(AlphaBlendRows, DocumentedValues)
{
    const double r128 = double(128.0f * kRecip255);
    const DocCase cases[] = {
        {Union, -1, -1, -1, 1, 0, 0, 0, 0},
        {Union, -1, -1, -1, 1, 255, 7, 255, 255},
        {Union, -1, -1, -1, 1, 128, 128, 192, 192},
        {Union, -1, -1, -1, 1, 100, 200, 222, 222},
        {Union, -2, -1, -1, 1, 128, 128, 49279, 49279},
        {Union, -2, -1, -1, 1, 6, 202, 52234, 52235}, // 52234.5: the rows take the even neighbour
        {UnionOpacity, -1, -1, -1, 0.3f, 0, 115, 35, 35},
        {UnionOpacity, -1, -1, -1, 0.5f, 100, 200, 161, 161},
        {UnionOpacity, -1, -1, -1, tieOpacity, 0, 255, 2, 3}, // s = 2.5
        // A first alpha of 0: the second alpha times the opacity in float.
        {UnionOpacity, -1, -1, -1, 0.5f, 0, 255, 128, 128},
        {UnionOpacity, -1, -1, -1, 0.5f, 0, 153, 76, 77}, // 76.5: the rows take the even neighbour
        {UnionOpacity, -2, -1, -1, 1.0f, 0, 255, 65535, 65535},
        {UnionOpacity, -1, -1, -2, 1.0f, 0, 65535, 255, 255},
        {UnionOpacity, -1, -1, -2, 1.0f, 0, 129, 1, 1}, // 0.502 (the 16-bit scale's (129 + 127) / 257 was 0)
        {UnionOpacity, -1, -1, -2, 1.0f, 0, 387, 2, 2},
        {UnionOpacity, -3, -1, -1, 1.0f, 0, 255, 1.0, 1.0},
        {UnionOpacity, -3, -1, -1, 1.0f, 0, 128, r128, r128},
        // A float first alpha outside [0, 1] with a second alpha of 0: the
        // float union is not clamped, its conversion saturates on both paths.
        {Union, -1, -3, -1, 1, 1.2, 0, 255, 255},
        {Union, -1, -3, -1, 1, 1.5, 0, 255, 255},
        {Union, -1, -3, -1, 1, 200.0, 0, 255, 255},
        {Union, -1, -3, -1, 1, -0.2, 0, 0, 0},
        {Union, -2, -3, -1, 1, 1.00001, 0, 65535, 65535},
        {Union, -2, -3, -1, 1, -0.01, 0, 0, 0},
        {Union, -2, -3, -1, 1, std::nan(""), 0, 0, 0},
        // inf + 0 - inf x 0 is NaN, which counts as 0.
        {Union, -1, -3, -1, 1, std::numeric_limits<double>::infinity(), 0, 0, 0},
        {Union, -3, -3, -1, 1, 1.5, 0, 1.5, 1.5},
        {Union, -2, -3, -3, 1, 1.0, 0.0, 65535, 65535},
    };
    for (const DocCase& c : cases) {
        forEachCombination([&]<int O, int A, int B>() {
            if (O == c.out && A == c.in1 && B == c.in2)
                runDocCase<O, A, B>(c);
        });
    }
}

// Negative zero: the rows store it, the scalar loop adds +0.0.
TEST(AlphaBlendRows, NegativeZeroKeptByTheRows)
{
    Buffer<float> a(16, -0.0f), b(16, -0.0f), vec(16, 1.0f), sca(16, 1.0f);
    for (Set set : {Union, UnionOpacity}) {
        rows<-3, -3, -3>(set, ISize(16, 1), vec.get(), a.get(), b.get(), 0.5f);
        processStep<-3, -3, -3>(0, set, ISize(16, 1), sca.get(), a.get(), b.get(), 0.5f);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(vec[size_t(i)], 0.0f);
            EXPECT_TRUE(std::signbit(vec[size_t(i)])) << "set " << set;
            EXPECT_FALSE(std::signbit(sca[size_t(i)])) << "set " << set;
        }
    }
}

// A uniform second alpha takes the union with opacity like data: the
// weakened alpha is formed per sample in float on both levels (it was once
// weakened on its own integer scale by the scalar loop, 20686 here).
TEST(AlphaBlendRows, UniformSecondAlphaTakesTheUnionWithOpacity)
{
    auto p = createDataProcessing_alpha_blend(ChannelType_UInt16, ChannelType_UInt8, ChannelType_UInt8);
    p->setParameter(0.34708095f);
    Buffer<uint8_t> a(4096, 77), b(4096, 14);
    for (int level : {0, 1}) {
        SimdLevelScope scope(level == 0 ? 0 : -1);
        Buffer<uint16_t> out(4096);
        const uint8_t u2 = 14;
        ASSERT_EQ(p->classify2(nullptr, &u2), Classify_Process);
        p->process2(out.get(), a.get(), b.get(), ISize(4096, 1), 0);
        for (size_t i = 0; i < 4096; ++i)
            ASSERT_EQ(out[i], 20661) << "level " << level << " at " << i;
    }
}

// ---------------------------------------------------------------------------
// Forms and block shape.

template <int O, int A, int B>
void unalignedEqualsAligned(std::mt19937& rng, Set set, float op)
{
    constexpr size_t n = 64 * 3 + 16;
    Buffer<SampleOf<A>> a(n);
    Buffer<SampleOf<B>> b(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = randomValue<SampleOf<A>>(rng);
        b[i] = randomValue<SampleOf<B>>(rng);
    }
    for (int shift = 0; shift < 8; ++shift) {
        const int so = shift & 1, sa = (shift >> 1) & 1, sb = (shift >> 2) & 1;
        Buffer<SampleOf<O>> out(n);
        rows<O, A, B>(set, ISize(32, 3), out.get() + so, a.get() + sa, b.get() + sb, op);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 32; ++x) {
                const size_t i = size_t(64 * y + x);
                Divergence d;
                const auto expected = model<O, A, B>(set, a[i + size_t(sa)], b[i + size_t(sb)], op, d);
                ASSERT_TRUE(sameBits(out[i + size_t(so)], expected))
                    << comboName(O, A, B) << " set " << set << " shift " << shift << " at " << x << ", " << y;
            }
    }
}

TEST(AlphaBlendRows, UnalignedStartsGiveTheAlignedSamples)
{
    std::mt19937 rng(5);
    forEachCombination([&]<int O, int A, int B>() {
        unalignedEqualsAligned<O, A, B>(rng, Union, 1.0f);
        unalignedEqualsAligned<O, A, B>(rng, UnionOpacity, 0.6f);
    });
}

// Width 16 and height 3 writes samples 0 to 15 of three rows 64 apart; a
// full-width block {4096, 1} writes all 4096; height 0 writes nothing.
TEST(AlphaBlendRows, WritesOnlyTheBlock)
{
    for (int shift : {0, 1}) {
        for (Set set : {Union, UnionOpacity}) {
            Buffer<uint8_t> a(4096 + 64, 100), b(4096 + 64, 200);
            Buffer<uint16_t> out(4096 + 64, 4242);
            Divergence d;
            const uint16_t value = model<-2, -1, -1>(set, 100, 200, 0.5f, d);
            rows<-2, -1, -1>(set, ISize(16, 3), out.get() + shift, a.get(), b.get(), 0.5f);
            for (size_t i = 0; i < out.size; ++i) {
                const long j = long(i) - shift;
                const bool inside = j >= 0 && j < 64 * 3 && j % 64 < 16;
                ASSERT_EQ(out[i], inside ? value : 4242) << "set " << set << " shift " << shift << " at " << i;
            }
            rows<-2, -1, -1>(set, ISize(4096, 1), out.get() + shift, a.get(), b.get(), 0.5f);
            for (size_t i = 0; i < out.size; ++i) {
                const long j = long(i) - shift;
                ASSERT_EQ(out[i], j >= 0 && j < 4096 ? value : 4242) << "set " << set << " at " << i;
            }
            Buffer<uint16_t> untouched(64, 4242);
            rows<-2, -1, -1>(set, ISize(16, 0), untouched.get() + shift, a.get(), b.get(), 0.5f);
            for (size_t i = 0; i < untouched.size; ++i)
                ASSERT_EQ(untouched[i], 4242);
        }
    }
}

// The width contract is checked in debug builds only.
TEST(AlphaBlendRowsDeathTest, WidthContractCheckedInDebugBuilds)
{
#ifdef QT_NO_DEBUG
    GTEST_SKIP() << "the contract checks are compiled out of release builds";
#else
    Buffer<uint8_t> a(256, 1), out(256);
    EXPECT_DEATH((simdRows_alpha_blend_union<-1, -1, -1>(ISize(8, 1), out.get(), a.get(), a.get())), "");
    EXPECT_DEATH((simdRows_alpha_blend_unionOpacity<-1, -1, -1>(ISize(40, 1), out.get(), a.get(), a.get(), 0.5f)),
                 "");
#endif
}

// ---------------------------------------------------------------------------
// The vector-path rule in the process step: widths 1 to 67 on paths 0 and 2
// with inputs at a tie, so that the output tells the paths apart (a uniform
// zero first alpha takes path 0 too); the one sample of an all-uniform block
// is the rows' wherever a whole tile would take them.

TEST(AlphaBlendRows, ProcessStepChoosesByWidth)
{
    struct PathCase {
        int path;
        float op;
        uint8_t a, b;
        uint16_t rows, scalar; // 16-bit output, 8-bit alphas
    };
    const PathCase cases[] = {
        {AlphaBlendPath_Union, 1.0f, 6, 202, 52234, 52235},               // s = 52234.5
        {AlphaBlendPath_UnionWithOpacity, tieOpacity, 0, 255, 642, 643}, // s = 642.5
    };
    auto p = createDataProcessing_alpha_blend(ChannelType_UInt16, ChannelType_UInt8, ChannelType_UInt8);
    for (const PathCase& c : cases) {
        p->setParameter(c.op);
        for (int level : {1, 0}) {
            SimdLevelScope scope(level == 0 ? 0 : -1);
            for (int width = 1; width <= 67; ++width) {
                const int height = width <= 64 ? 3 : 1;
                const size_t n = size_t(64 * (height - 1) + width);
                Buffer<uint8_t> a(n + 64, c.a), b(n + 64, c.b);
                Buffer<uint16_t> out(n + 64, 4242);
                const uint8_t zero = 0;
                if (c.path == AlphaBlendPath_Union)
                    ASSERT_EQ(p->classify2(nullptr, nullptr), Classify_Process);
                else
                    ASSERT_EQ(p->classify2(&zero, nullptr), Classify_Process);
                p->process2(out.get(), a.get(), b.get(), ISize(width, height), 0);
                const bool vector = level == 1 && width % 16 == 0;
                for (size_t i = 0; i < n + 64; ++i) {
                    const bool inside = i < n && int(i % 64) < width;
                    const int expected = !inside ? 4242 : vector ? c.rows : c.scalar;
                    ASSERT_EQ(out[i], expected)
                        << "path " << c.path << " level " << level << " width " << width << " at " << i;
                }
            }
        }
    }

    // Both uniform: one sample ({1, 1}), the rows' on the detected level.
    p->setParameter(tieOpacity);
    const uint8_t zero = 0, full = 255;
    for (int level : {1, 0}) {
        SimdLevelScope scope(level == 0 ? 0 : -1);
        uint16_t out[2] = {4242, 4242};
        ASSERT_EQ(p->classify2(&zero, &full), Classify_Uniform);
        p->process2(out, &zero, &full, ISize(1, 1), 0);
        EXPECT_EQ(out[0], level == 1 ? 642 : 643);
        EXPECT_EQ(out[1], 4242);
    }
}

// ---------------------------------------------------------------------------
// One uniform input over data: the process step reads only the data and
// gives, bit for bit, what it gives for the uniform tile expanded into data
// (the general rows on both levels), for every combination and opacity. Every
// 8-bit value on either side against every 8-bit value on the other; 16-bit
// edges and spread values; float edges with NaN, infinities, -0, values out
// of range and subnormals. Blocks: a whole tile (64 x 64, the 8-bit answers
// looked up), and 37 x 3 (the scalar loop on the detected level too, and
// small enough to be computed sample by sample).

template <typename T>
std::vector<T> uniformValues()
{
    std::vector<T> v;
    if constexpr (std::is_same_v<T, uint8_t>) {
        for (int i = 0; i < 256; ++i)
            v.push_back(uint8_t(i));
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        v = edgeValues<T>();
        for (int i : {2, 127, 128, 255, 256, 257, 32767, 32769, 65279, 65280, 65533})
            v.push_back(uint16_t(i));
        std::mt19937 rng(17);
        for (int i = 0; i < 24; ++i)
            v.push_back(uint16_t(rng()));
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        v = edgeValues<T>();
        for (float f : {-inf, -std::nanf(""), std::bit_cast<float>(0x7FC12345u), std::bit_cast<float>(0x7F812345u),
                        std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                        std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f), -1.0f, 0.7f, 1.0f / 255.0f})
            v.push_back(f);
    }
    return v;
}

// n samples (a multiple of 64): the uniform values, then for integers every
// value on a stride, the rest random.
template <typename T>
std::vector<T> dataValues(size_t n, std::mt19937& rng)
{
    std::vector<T> v = uniformValues<T>();
    if constexpr (std::is_same_v<T, uint16_t>) {
        for (unsigned i = 0; i < 65536 && v.size() < n / 2; i += 37)
            v.push_back(uint16_t(i));
    }
    while (v.size() < n)
        v.push_back(v.size() % 3 == 0 ? randomValue<T>(rng) : v[rng() % v.size()]);
    v.resize(n);
    return v;
}

template <int O, int A, int B>
void oneUniformInput(int level, int side, float op, std::mt19937& rng, int& compared)
{
    using OT = SampleOf<O>;
    auto p = createDataProcessing_alpha_blend(ChannelType(O), ChannelType(A), ChannelType(B));
    p->setParameter(op);
    SimdLevelScope scope(level == 0 ? 0 : -1);
    constexpr size_t n = 4096;
    const auto run = [&]<typename U, typename D>(const std::vector<U>& uniform, const std::vector<D>& data) {
        for (const U u : uniform) {
            Buffer<U> ub(n, u);
            Buffer<D> db(n);
            std::copy(data.begin(), data.end(), db.get());
            for (const ISize size : {ISize(64, 64), ISize(37, 3)}) {
                const void* in1 = side == 1 ? static_cast<const void*>(ub.get()) : db.get();
                const void* in2 = side == 1 ? static_cast<const void*>(db.get()) : ub.get();
                Buffer<OT> fast(n, OT(7)), general(n, OT(7));
                const int code = side == 1 ? p->classify2(&u, nullptr) : p->classify2(nullptr, &u);
                if (code != Classify_Process)
                    continue;
                p->process2(fast.get(), in1, in2, size, 0);
                ASSERT_EQ(p->classify2(nullptr, nullptr), Classify_Process);
                p->process2(general.get(), in1, in2, size, 0);
                ++compared;
                for (size_t i = 0; i < n; ++i) {
                    if (!sameBits(fast[i], general[i])) {
                        const size_t k = i % 64 + i / 64 * 64;
                        FAIL() << comboName(O, A, B) << " level " << level << " uniform input " << side << " = "
                               << double(u) << " op " << op << " block " << size.width << " x " << size.height
                               << " at " << i << ": data " << double(db[k]) << " gives " << double(fast[i])
                               << ", as data " << double(general[i]);
                    }
                }
            }
        }
    };
    if (side == 1)
        run(uniformValues<SampleOf<A>>(), dataValues<SampleOf<B>>(n, rng));
    else
        run(uniformValues<SampleOf<B>>(), dataValues<SampleOf<A>>(n, rng));
}

TEST(AlphaBlendRows, OneUniformInputGivesTheBitsOfItsData)
{
    std::mt19937 rng(23);
    const float ops[] = {1.0f, 0.7f, 0.5f, tieOpacity, 0.34708095f, std::nextafter(1.0f, 0.0f), 1e-39f,
                         std::numeric_limits<float>::denorm_min()};
    int compared = 0;
    forEachCombination([&]<int O, int A, int B>() {
        for (int level : {0, 1})
            for (int side : {1, 2})
                for (float op : ops) {
                    oneUniformInput<O, A, B>(level, side, op, rng, compared);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
    });
    EXPECT_GT(compared, 27 * 2 * 2 * 8 * 10);
}

} // namespace
