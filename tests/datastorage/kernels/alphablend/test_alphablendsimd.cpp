// The SSE2 rows of alpha blend against the process step's scalar loop: every
// 8-bit pair exactly (with the documented count of ties), random and edge
// tables for every combination against an independent model of the rows,
// the documented divergences value by value (path 1 included), aligned and
// unaligned starts, the block shape, and which path the process step takes
// for widths 1 to 67.

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend_simd.h"

#include "kernels/kernel_test_util.h"
#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>

#include <random>

using namespace KernelTest;
using VectorModel::Buffer;
using VectorModel::Divergence;
using VectorModel::sameBits;

namespace {

// The opacity whose product with 255 is exactly 2.5 (about 0.0098039219).
const float tieOpacity = std::bit_cast<float>(0x3C20A0A1u);

// The three sets of rows, by path: 0 the union with opacity, 2 the union,
// 4 the second alpha weakened by the opacity.
enum Set {
    UnionOpacity = AlphaBlendPath_UnionWithOpacity,
    Union = AlphaBlendPath_Union,
    Scale = AlphaBlendPath_Product,
};

template <int O, int A, int B>
void rows(Set set, const ISize& size, SampleOf<O>* o, const SampleOf<A>* a, const SampleOf<B>* b, float op)
{
    if (set == UnionOpacity)
        simdRows_alpha_blend_unionOpacity<O, A, B>(size, o, a, b, op);
    else if (set == Union)
        simdRows_alpha_blend_union<O, A, B>(size, o, a, b);
    else
        simdRows_alpha_blend_scale<O, B>(size, o, b, op);
}

// The process step on the given path, on the scalar loop (level 0) or on the
// detected level. Path 0 needs no classification; path 2 is what classify2
// picks for data on both sides at opacity 1, path 4 for a uniform zero first
// alpha.
template <int O, int A, int B>
void processStep(int level, Set set, const ISize& size, SampleOf<O>* o, const SampleOf<A>* a, const SampleOf<B>* b,
                 float op)
{
    SimdLevelScope scope(level == 0 ? 0 : -1);
    auto p = createDataProcessing_alpha_blend(ChannelType(O), ChannelType(A), ChannelType(B));
    p->setParameter(set == Union ? 1.0f : op);
    const SampleOf<A> zero = 0;
    if (set == Union) {
        EXPECT_EQ(p->classify2(nullptr, nullptr), Classify_Process);
    } else if (set == Scale) {
        EXPECT_EQ(p->classify2(&zero, nullptr), Classify_Process);
    }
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
    using BT = SampleOf<B>;
    OT r;
    if (set != Scale) {
        const float f1 = fraction(a), f2 = fraction(b);
        const float g = set == UnionOpacity ? f2 * op : f2;
        const float t = f1 + g;
        const float p = f1 * g;
        r = VectorModel::convert<OT>(t - p, d);
    } else if constexpr (std::is_same_v<BT, float>) {
        r = VectorModel::convert<OT>(b * op, d);
    } else if constexpr (std::is_same_v<BT, uint8_t>) {
        const unsigned op8 = VectorModel::floatToU8(op, d); // the scalar loop may quantise op differently
        r = VectorModel::convert<OT>(uint8_t((b * op8 + 127) / 255), d);
    } else {
        const uint64_t op16 = VectorModel::floatToU16(op, d);
        r = VectorModel::convert<OT>(uint16_t((b * op16 + 32767) / 65535), d);
    }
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
    // The weakened second alpha: identical integer formulas once the
    // opacity is quantised, so the two paths differ exactly when op x 255 is
    // a tie that the rows round down (0.3f x 255 and 0.7f x 255 are 76.5 and
    // 178.5 in single precision; 127.5 rounds to 128 on both paths).
    for (float op : {0.3f, 0.5f, 0.7f, 0.6f, 0.25f, 1.0f, 0.1f, tieOpacity}) {
        const float s = op * 255.0f;
        const bool sameOp8 = int(std::nearbyintf(s)) == int(s + 0.5f);
        EXPECT_EQ(exhaustive8<-1>(Scale, op).divergent == 0, sameOp8) << op;
        EXPECT_EQ(exhaustive8<-2>(Scale, op).divergent == 0, sameOp8) << op;
        EXPECT_EQ(exhaustive8<-3>(Scale, op).divergent == 0, sameOp8) << op;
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
        for (float op : {0.3f, 0.75f, tieOpacity}) {
            tableAgainstScalar<O, A, B>(rng, UnionOpacity, op, divergent);
            tableAgainstScalar<O, A, B>(rng, Scale, op, divergent);
        }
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
        {Scale, -1, -1, -1, 0.5f, 0, 255, 128, 128},           // op8 128 on both
        {Scale, -1, -1, -1, tieOpacity, 0, 255, 2, 3},         // op8 2 against 3
        {Scale, -2, -1, -1, 1.0f, 0, 255, 65535, 65535},
        {Scale, -1, -1, -2, 1.0f, 0, 65535, 255, 255},
        {Scale, -1, -1, -2, 1.0f, 0, 129, 0, 0},
        {Scale, -1, -1, -2, 1.0f, 0, 130, 1, 1},
        {Scale, -1, -1, -2, 1.0f, 0, 386, 1, 1},
        {Scale, -1, -1, -2, 1.0f, 0, 387, 2, 2},
        {Scale, -3, -1, -1, 1.0f, 0, 255, 1.0, 1.0},
        {Scale, -3, -1, -1, 1.0f, 0, 128, r128, r128},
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
    for (Set set : {Union, UnionOpacity, Scale}) {
        rows<-3, -3, -3>(set, ISize(16, 1), vec.get(), a.get(), b.get(), 0.5f);
        processStep<-3, -3, -3>(0, set, ISize(16, 1), sca.get(), a.get(), b.get(), 0.5f);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(vec[size_t(i)], 0.0f);
            EXPECT_TRUE(std::signbit(vec[size_t(i)])) << "set " << set;
            EXPECT_FALSE(std::signbit(sca[size_t(i)])) << "set " << set;
        }
    }
}

// Path 1 (uniform second alpha): the scalar loop weakens the second alpha
// once on its own integer scale, the rows per sample in float.
TEST(AlphaBlendRows, UniformSecondAlphaDiffersAsDocumented)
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
            ASSERT_EQ(out[i], level == 0 ? 20686 : 20661) << "level " << level << " at " << i;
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
        unalignedEqualsAligned<O, A, B>(rng, Scale, 0.6f);
    });
}

// Width 16 and height 3 writes samples 0 to 15 of three rows 64 apart; a
// full-width block {4096, 1} writes all 4096; height 0 writes nothing.
TEST(AlphaBlendRows, WritesOnlyTheBlock)
{
    for (int shift : {0, 1}) {
        for (Set set : {Union, UnionOpacity, Scale}) {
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
    EXPECT_DEATH((simdRows_alpha_blend_scale<-1, -1>(ISize(0, 1), out.get(), a.get(), 0.5f)), "");
#endif
}

// ---------------------------------------------------------------------------
// The vector-path rule in the process step: widths 1 to 67 on paths 0, 2 and
// 4 with inputs at a tie, so that the output tells the paths apart; path 3
// fills through the scalar conversion at any width.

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
        {AlphaBlendPath_Product, tieOpacity, 0, 255, 2 * 257, 3 * 257},  // op8 2 against 3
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
                if (c.path == AlphaBlendPath_Union) {
                    ASSERT_EQ(p->classify2(nullptr, nullptr), Classify_Process);
                } else if (c.path == AlphaBlendPath_Product) {
                    ASSERT_EQ(p->classify2(&zero, nullptr), Classify_Process);
                }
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

    // Path 3 has no rows: the fill value is converted as the scalar loop
    // converts (op8 3 at the tie opacity), whatever the width.
    p->setParameter(tieOpacity);
    const uint8_t zero = 0, full = 255;
    Buffer<uint8_t> a(64, 0), b(64, 255);
    Buffer<uint16_t> out(64, 4242);
    ASSERT_EQ(p->classify2(&zero, &full), Classify_Uniform);
    p->process2(out.get(), a.get(), b.get(), ISize(16, 1), 0);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 3 * 257);
}

} // namespace
