// The SSE2 rows of the Normal blend (the three sets: full opacity, layer
// alpha times opacity, one uniform layer alpha) against the portable rows of
// the same set and type codes, sample for sample and bit for bit (any NaN
// equals any NaN): every member found by its codes over seeded random tables
// whose groups of 16 have all, some or none of their result alphas zero, rich
// in edge values, in every layout and with each pointer in turn off
// alignment; worked values; and pixman's float OVER of premultiplied colours
// as an independent reference for the float outputs.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "datastorage/kernels/blend/BlendSimdRows.h"

#include "kernels/simd_rows_layout.h"
#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>
#include <pixman.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Buffer;
using VectorModel::sameBits;

namespace {

constexpr float K8 = std::bit_cast<float>(0x3B808081u);
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t testSeed()
{
    return SimdRowsLayout::testSeed(0xb1e7d5u, "Normal blend SSE2 rows");
}

int sampleBytes(int code)
{
    return code == -1 ? 1 : code == -2 ? 2 : 4;
}

std::string memberName(int set, int o, int a, int b, int m)
{
    using DataStorageTest::sampleTypeName;
    return "set " + std::to_string(set) + " <" + sampleTypeName(o) + ", " + sampleTypeName(a) + ", " +
           sampleTypeName(b) + ", " + sampleTypeName(m) + ">";
}

// One member of a set, called the same way whichever set it belongs to (set
// 1 takes no float).
struct Member {
    BlendRow1 r1 = nullptr;
    BlendRowF rf = nullptr;

    explicit operator bool() const { return r1 || rf; }
    void operator()(const ISize& s, void* o, const void* x1, const void* a1, const void* x2, const void* a2,
                    float f) const
    {
        if (r1)
            r1(s, o, x1, a1, x2, a2);
        else
            rf(s, o, x1, a1, x2, a2, f);
    }
};

Member simdMember(int set, int o, int a, int b, int m)
{
    if (set == 1)
        return {findSimdRows_blend1(o, a, b, m), nullptr};
    return {nullptr, set == 2 ? findSimdRows_blend2(o, a, b, m) : findSimdRows_blend3(o, a, b, m)};
}

Member portableMember(int set, int o, int a, int b, int m)
{
    if (set == 1)
        return {findPortableRows_blend1(o, a, b, m), nullptr};
    return {nullptr, set == 2 ? findPortableRows_blend2(o, a, b, m) : findPortableRows_blend3(o, a, b, m)};
}

// ---------------------------------------------------------------------------
// Random samples.

// A colour sample: zeros, full scale, edge values, out-of-range and
// non-finite floats, and the rest spread over the range.
template <typename T>
T randomColour(std::mt19937& g)
{
    const unsigned pick = g() % 10;
    if constexpr (std::is_same_v<T, uint8_t>) {
        static const uint8_t edge[] = {1, 2, 127, 128, 129, 253, 254};
        if (pick < 2)
            return pick ? 255 : 0;
        if (pick < 4)
            return edge[g() % std::size(edge)];
        return uint8_t(g());
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        static const uint16_t edge[] = {1, 127, 128, 129, 130, 256, 257, 32767, 32768, 65407, 65408, 65534};
        if (pick < 2)
            return pick ? 65535 : 0;
        if (pick < 4)
            return edge[g() % std::size(edge)];
        return uint16_t(g());
    } else {
        static const float edge[] = {-0.0f, 0.0f, 1.0f, 0.5f, 0.3f, std::nextafterf(1.0f, 0.0f),
                                     std::nextafterf(1.0f, 2.0f), 1.2f, -0.1f, -1.0f, 2.0f, 130.0f, -1e30f,
                                     3e9f, 1e-45f, kInf, -kInf, kNaN, -kNaN};
        if (pick < 3)
            return edge[g() % std::size(edge)];
        if (pick == 3) // anywhere from -2 to 2
            return (float(g() >> 8) * 0x1p-24f) * 4.0f - 2.0f;
        return float(g() >> 8) * 0x1p-24f;
    }
}

// An alpha sample that makes its share of Ao zero: 0 (either sign for
// floats), or for floats sometimes 2.0 (Ao = 4 - 4 when both alphas are 2).
template <typename T>
T zeroAlpha(std::mt19937& g, bool allowTwo)
{
    if constexpr (std::is_same_v<T, float>) {
        const unsigned pick = g() % 5;
        return pick == 0 && allowTwo ? 2.0f : pick % 2 ? -0.0f : 0.0f;
    } else {
        (void)g;
        (void)allowTwo;
        return T(0);
    }
}

// An alpha away from zero: full scale often, small values, the rest spread.
template <typename T>
T liveAlpha(std::mt19937& g)
{
    const unsigned pick = g() % 6;
    const T full = std::is_same_v<T, float> ? T(1) : T(sampleMax<T>());
    if (pick == 0)
        return full;
    if constexpr (std::is_same_v<T, float>) {
        if (pick == 1)
            return float(1 + g() % 4) * 0x1p-20f;
        return float((g() >> 8) | 1u) * 0x1p-24f;
    } else {
        if (pick == 1)
            return T(1 + g() % 4);
        return T(1 + g() % uint32_t(full));
    }
}

using SimdRowsLayout::sameSample;
using SimdRowsLayout::sentinel;

constexpr int codeAt(int index, int position)
{
    for (int p = position; p < 3; ++p)
        index /= 3;
    return -1 - index % 3;
}

// f.template operator()<o, x1, x2, a2>() for the 81 combinations.
template <class F>
void forEachMember(F&& f)
{
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (f.template operator()<codeAt(I, 0), codeAt(I, 1), codeAt(I, 2), codeAt(I, 3)>(), ...);
    }(std::make_integer_sequence<int, 81>{});
}

// The float of sets 2 and 3: mostly inside (0, 1), sometimes 0, 1 or beyond.
float randomFactor(std::mt19937& g)
{
    static const float edge[] = {0.0f, -0.0f, 1.0f, 0.5f, 0.7f, 1.5f, -0.25f, kNaN, kInf, 64.0f * K8, 0.125f};
    if (g() % 3 == 0)
        return edge[g() % std::size(edge)];
    return float((g() >> 8) | 1u) * 0x1p-24f;
}

// ---------------------------------------------------------------------------
// Layouts. Each buffer holds the block's rows 64 samples apart plus a guard
// of canaries after the last row; the output starts after a guard of its own.
// Pointer `shifted` (0 none, 1 out, 2 x1, 3 a1, 4 x2, 5 a2) lies one sample
// past a 64-byte boundary, the others on it.

const ISize kSizes[] = {{16, 0}, {16, 1}, {16, 2}, {16, 3}, {32, 0}, {32, 1}, {32, 2},
                        {32, 3}, {48, 1}, {48, 3}, {64, 1}, {64, 3}, {4096, 1}};
using SimdRowsLayout::kGuard;

using SimdRowsLayout::spanOf;

using SimdRowsLayout::Input;

// Inputs of one block: per group of 16 samples either every result alpha
// zero (both alphas zero; for the uniform set only where the factor is zero),
// some lanes zero, none, or everything random.
template <int A, int B, int M>
struct BlendInputs {
    Input<SampleOf<A>> x1, a1;
    Input<SampleOf<B>> x2;
    Input<SampleOf<M>> a2;

    BlendInputs(std::mt19937& g, size_t span) : x1(span), a1(span), x2(span), a2(span)
    {
        using AT = SampleOf<A>;
        using MT = SampleOf<M>;
        for (size_t base = 0; base < span; base += 16) {
            const unsigned mode = g() % 4;
            for (size_t i = base; i < std::min(span, base + 16); ++i) {
                x1.set(i, randomColour<AT>(g));
                x2.set(i, randomColour<SampleOf<B>>(g));
                const bool zero = mode == 0 || (mode == 1 && g() % 2);
                if (mode == 3) {
                    a1.set(i, g() % 4 ? randomColour<AT>(g) : zeroAlpha<AT>(g, false));
                    a2.set(i, g() % 4 ? randomColour<MT>(g) : zeroAlpha<MT>(g, false));
                } else if (zero) {
                    // 2.0 only in both alphas at once.
                    const bool two = std::is_same_v<AT, float> && std::is_same_v<MT, float> && g() % 5 == 0;
                    a1.set(i, two ? AT(2) : zeroAlpha<AT>(g, false));
                    a2.set(i, two ? MT(2) : zeroAlpha<MT>(g, false));
                } else {
                    a1.set(i, liveAlpha<AT>(g));
                    a2.set(i, liveAlpha<MT>(g));
                }
            }
        }
    }
};

// A wrong sample of checkMember: the set and the member's codes, its
// factor, block and shifted pointer, the sample's index, and its got and
// wanted value and inputs x1, a1, x2, a2. Out of line: the message, inlined
// into each of the 81 members, made this unit slow to compile.
[[gnu::noinline]] void reportSample(std::initializer_list<int> member, float f, const ISize& size, int shifted, long p,
                                    std::initializer_list<double> v)
{
    const int* c = member.begin();
    const double* x = v.begin();
    ADD_FAILURE() << memberName(c[0], c[1], c[2], c[3], c[4]) << " f " << f << " size " << size.width << "x"
                  << size.height << " pointer off alignment " << shifted << " sample " << p << ": got " << x[0]
                  << ", want " << x[1] << " (x1 " << x[2] << ", a1 " << x[3] << ", x2 " << x[4] << ", a2 " << x[5]
                  << ")";
}

// Runs the SSE2 member in every alignment and compares the whole output
// buffer, canaries included, with the portable member.
template <int O, int A, int B, int M>
int checkMember(int set, std::mt19937& g, const ISize& size, float f)
{
    using OT = SampleOf<O>;
    const Member simd = simdMember(set, O, A, B, M);
    const Member portable = portableMember(set, O, A, B, M);
    if (!simd || !portable) {
        ADD_FAILURE() << memberName(set, O, A, B, M) << ": no member";
        return 1;
    }
    const size_t span = spanOf(size) + kGuard;
    const BlendInputs<A, B, M> in(g, span);
    const size_t total = kGuard + span + 1;
    Buffer<OT> want(total, sentinel<OT>());
    portable(size, want.get() + kGuard, in.x1.ptr(false), in.a1.ptr(false), in.x2.ptr(false), in.a2.ptr(false), f);

    int failures = 0;
    for (int shifted = 0; shifted <= 5; ++shifted) {
        Buffer<OT> got(total, sentinel<OT>());
        OT* out = got.get() + kGuard + (shifted == 1 ? 1 : 0);
        simd(size, out, in.x1.ptr(shifted == 2), in.a1.ptr(shifted == 3), in.x2.ptr(shifted == 4),
             in.a2.ptr(shifted == 5), f);
        const size_t lag = shifted == 1 ? 1 : 0;
        for (size_t j = 0; j < total; ++j) {
            const OT expect = j < lag ? sentinel<OT>() : want[j - lag];
            if (!sameSample(got[j], expect) && failures++ < 5) {
                const long p = long(j) - long(kGuard + lag);
                const size_t q = size_t(std::max(p, 0L));
                reportSample({set, O, A, B, M}, f, size, shifted, p,
                             {double(got[j]), double(expect), double(in.x1.at0[q]), double(in.a1.at0[q]),
                              double(in.x2.at0[q]), double(in.a2.at0[q])});
            }
        }
    }
    return failures;
}

class BlendSimdSet : public ::testing::TestWithParam<int> {};

TEST_P(BlendSimdSet, EveryMemberEqualsThePortableRowInEveryLayout)
{
    const int set = GetParam();
    std::mt19937 g(testSeed() + uint32_t(set));
    int members = 0;
    forEachMember([&]<int O, int A, int B, int M>() {
        ++members;
        int failures = 0;
        for (const ISize& size : kSizes)
            for (int round = 0; round < 2 && failures == 0; ++round) {
                // The uniform set has all-zero groups only where its factor is 0.
                const float f = set == 1 ? 1.0f : set == 3 && round == 1 ? 0.0f : randomFactor(g);
                failures += checkMember<O, A, B, M>(set, g, size, f);
            }
    });
    EXPECT_EQ(members, 81);
}

TEST_P(BlendSimdSet, LookupRejectsUnknownCodes)
{
    const int set = GetParam();
    forEachMember([&]<int O, int A, int B, int M>() {
        EXPECT_TRUE(simdMember(set, O, A, B, M)) << memberName(set, O, A, B, M);
    });
    for (int bad : {0, -4, 1, -7})
        for (int pos = 0; pos < 4; ++pos) {
            int c[4] = {-1, -2, -3, -1};
            c[pos] = bad;
            EXPECT_FALSE(simdMember(set, c[0], c[1], c[2], c[3])) << pos << " " << bad;
        }
}

// Every input is read before the output is written: an output that is the
// same memory as x1 or a1 (or x2 of the output's type) gives the same
// samples, aligned or not.
TEST_P(BlendSimdSet, OutputMayBeAnInputOfItsType)
{
    const int set = GetParam();
    std::mt19937 g(testSeed() + 10 + uint32_t(set));
    auto check = [&]<int O, int A, int B, int M>(int which) {
        for (bool shifted : {false, true}) {
            const ISize size(32, 3);
            const size_t n = 64 * 3 + 16;
            BlendInputs<A, B, M> in(g, n);
            const size_t s = shifted ? 1 : 0;
            const float f = set == 1 ? 1.0f : 0.625f;
            Buffer<SampleOf<O>> want(n, sentinel<SampleOf<O>>());
            portableMember(set, O, A, B, M)(size, want.get() + s, in.x1.at0.get() + s, in.a1.at0.get() + s,
                                            in.x2.at0.get() + s, in.a2.at0.get() + s, f);
            void* outPtr = which == 1   ? static_cast<void*>(in.x1.at0.get())
                           : which == 2 ? static_cast<void*>(in.a1.at0.get())
                                        : static_cast<void*>(in.x2.at0.get());
            auto* out = static_cast<SampleOf<O>*>(outPtr);
            simdMember(set, O, A, B, M)(size, out + s, in.x1.at0.get() + s, in.a1.at0.get() + s,
                                        in.x2.at0.get() + s, in.a2.at0.get() + s, f);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 32; ++x) {
                    const size_t i = s + size_t(y * 64 + x);
                    ASSERT_TRUE(sameSample(out[i], want[i]))
                        << memberName(set, O, A, B, M) << " output on input " << which << " shifted " << shifted
                        << " sample " << i;
                }
        }
    };
    check.template operator()<-1, -1, -1, -1>(1);
    check.template operator()<-1, -1, -2, -1>(2);
    check.template operator()<-2, -2, -1, -3>(1);
    check.template operator()<-2, -1, -2, -2>(3);
    check.template operator()<-3, -3, -3, -3>(2);
    check.template operator()<-3, -1, -3, -3>(3);
}

// A group whose 16 result alphas are all zero stores the backdrop colour
// without touching the layer colour: x2 lies on a page that cannot be read.
TEST_P(BlendSimdSet, AllZeroGroupDoesNotReadTheLayerColour)
{
    const int set = GetParam();
    const long page = 4096;
    void* mem = mmap(nullptr, size_t(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    alignas(16) uint8_t x1[64], a1[64] = {}, a2[64] = {}, out[64];
    for (int i = 0; i < 64; ++i)
        x1[i] = uint8_t(i * 3);
    const Member row = simdMember(set, -1, -1, -1, -1);
    for (int shifted = 0; shifted <= 1; ++shifted) {
        std::memset(out, 0xA5, sizeof out);
        // Uniform set: its factor 0 with backdrop alpha 0 makes every lane zero.
        row(ISize(16, 1), out + shifted, x1 + shifted, a1 + shifted, static_cast<uint8_t*>(mem), a2, 0.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out[shifted + i], x1[shifted + i]) << "sample " << i;
    }
    munmap(mem, size_t(page));
}

// The uniform set never reads a2, so only its address counts: misaligned,
// null or aligned, the output is the same.
TEST(BlendSimdUniform, LayerAlphaAddressChangesNothing)
{
    std::mt19937 g(testSeed() + 20);
    forEachMember([&]<int O, int A, int B, int M>() {
        using OT = SampleOf<O>;
        const ISize size(64, 3);
        const size_t span = 64 * 3 + 1;
        const BlendInputs<A, B, M> in(g, span);
        const float s = randomFactor(g);
        const BlendRowF row = findSimdRows_blend3(O, A, B, M);
        Buffer<OT> base(span, sentinel<OT>()), other(span, sentinel<OT>());
        row(size, base.get(), in.x1.ptr(false), in.a1.ptr(false), in.x2.ptr(false), in.a2.ptr(false), s);
        for (int variant = 0; variant < 2; ++variant) {
            std::fill(other.get(), other.get() + span, sentinel<OT>());
            const void* a2 = variant == 0 ? static_cast<const void*>(in.a2.ptr(true)) : nullptr;
            row(size, other.get(), in.x1.ptr(false), in.a1.ptr(false), in.x2.ptr(false), a2, s);
            for (size_t i = 0; i < span; ++i)
                ASSERT_TRUE(sameSample(other[i], base[i]))
                    << memberName(3, O, A, B, M) << (variant ? " null a2" : " misaligned a2") << " sample " << i;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Sets, BlendSimdSet, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Set" + std::to_string(i.param); });

// ---------------------------------------------------------------------------
// Worked values: ties to even, the cap at full scale, the pass-through, and
// out-of-range floats saturating where they become integers.

struct Case {
    int set, out, x1t, x2t, a2t;
    double x1, a1, x2, a2;
    float f;
    double expect; // -0.0 must keep its sign; NaN: any NaN
    const char* note;
};

void putSample(void* p, int type, double v)
{
    if (type == -1)
        *static_cast<uint8_t*>(p) = uint8_t(v);
    else if (type == -2)
        *static_cast<uint16_t*>(p) = uint16_t(v);
    else
        *static_cast<float*>(p) = float(v);
}

double getSample(const void* p, int type)
{
    if (type == -1)
        return *static_cast<const uint8_t*>(p);
    if (type == -2)
        return *static_cast<const uint16_t*>(p);
    return *static_cast<const float*>(p);
}

TEST(BlendSimdRows, WorkedValues)
{
    const float s64 = 64.0f * K8;
    const Case cases[] = {
        {1, -1, -1, -1, -1, 134, 238, 236, 102, 0, 176, "176.5 ties to 176"},
        {1, -1, -1, -1, -1, 102, 68, 166, 140, 0, 154, "154.5 ties to 154"},
        {1, -2, -1, -1, -1, 0, 34, 100, 64, 0, 18384, "18384.5 ties to 18384"},
        {1, -3, -1, -1, -1, 200, 128, 50, 64, 0, double(0.54883498f), "float output of a computing lane"},
        {1, -3, -1, -1, -1, 255, 1, 255, 4, 0, 1.0, "quotient capped at 1.0"},
        {1, -3, -1, -1, -1, 128, 0, 77, 0, 0, double(128.0f * K8), "zero lane keeps n(x1)"},
        {1, -3, -3, -3, -3, 0, 0, 2.0, 1.0, 0, 1.0, "layer colour above 1 capped"},
        {1, -3, -3, -3, -3, 0, 0, -1.0, 1.0, 0, -1.0, "no lower limit for float output"},
        {1, -1, -3, -3, -3, 0, 0, -1.0, 1.0, 0, 0, "negative blend value saturates to 0"},
        {1, -3, -3, -3, -3, kNaN, -0.0, 0.5, -0.0, 0, kNaN, "Ao -0.0 is a zero lane: x1 kept"},
        {1, -3, -3, -3, -3, -0.0, 2.0, 0.5, 2.0, 0, -0.0, "Ao 4 - 4 is a zero lane: -0.0 kept"},
        {1, -3, -3, -3, -3, kNaN, 0.5, 0.5, 0.5, 0, 1.0, "NaN x1 in a computing lane gives 1.0"},
        {1, -3, -3, -3, -3, 0.5, kInf, 0.5, 0.5, 0, 1.0, "infinite alpha gives NaN Ao: 1.0"},
        {2, -1, -1, -1, -1, 250, 235, 35, 221, 0.5f, 152, "152.5 ties to 152"},
        {2, -2, -1, -1, -1, 0, 255, 255, 255, 0.5f, 32768, "32767.5 ties to 32768"},
        {2, -3, -1, -1, -1, 200, 128, 50, 255, 0.5f, double(0.39266887f), "general case, float output"},
        {2, -3, -3, -3, -3, 0.75, 0.5, 0.25, 0.5, 0.5f, double(0.55f), "all float inputs"},
        {2, -3, -3, -3, -3, 2.0, 1.0, 2.0, 1.0, 0.5f, 1.0, "N 2 not below Ao 1"},
        {2, -3, -3, -3, -3, -1.0, 0, 0.7, 0, 0.5f, -1.0, "zero lane keeps -1.0"},
        {2, -1, -2, -1, -1, 129, 65535, 9, 0, 0.5f, 1, "16-bit x1 129 through the blend"},
        {2, -1, -2, -1, -1, 129, 0, 9, 0, 0.5f, 0, "16-bit x1 129 as a zero lane"},
        {3, -1, -1, -1, -1, 223, 85, 28, 0, 0.125f, 164, "164.5 ties to 164"},
        {3, -1, -1, -1, -1, 255, 255, 255, 0, 0.5f, 255, "N not below Ao: full scale"},
        {3, -3, -1, -1, -1, 10, 0, 20, 0, s64, double(20.0f * K8), "the layer colour alone"},
        {3, -3, -1, -1, -1, 10, 255, 20, 0, s64, double(0.0490580574f), "opaque backdrop"},
        {3, -3, -1, -1, -1, 64, 128, 200, 0, s64, double(0.464481205f), "uniform alpha, float output"},
        {3, -3, -3, -3, -3, 0.2, 0.5, 0.8, 0, 0.125f, double(0.333333343f), "float inputs"},
        {3, -3, -3, -3, -3, 2.0, 0.5, 3.0, 0, 0.125f, 1.0, "N 1.25 not below Ao 0.5625"},
        {3, -3, -3, -3, -3, -1.0, 0.5, 0, 0, 0.125f, double(-0.777777791f), "negative float result"},
        {3, -1, -1, -1, -1, 37, 200, 99, 0, 0.0f, 37, "S 0 gives x1 back"},
        {3, -2, -2, -1, -1, 4321, 9, 99, 0, 0.0f, 4321, "S 0 gives a 16-bit x1 back"},
        {3, -1, -1, -1, -1, 37, 200, 99, 0, kNaN, 255, "NaN S: full scale"},
        {3, -1, -3, -1, -1, 0.5, 0, 9, 0, 0.0f, 128, "float x1 0.5 passes through as 128"},
        {3, -1, -3, -1, -1, 1.2, 0, 9, 0, 0.0f, 255, "float x1 1.2 saturates to 255"},
        {3, -1, -3, -1, -1, -0.1, 0, 9, 0, 0.0f, 0, "float x1 -0.1 saturates to 0"},
        {3, -1, -3, -1, -1, 2.0, 0, 9, 0, 0.0f, 255, "float x1 2.0 saturates to 255"},
        {3, -1, -3, -1, -1, kNaN, 0, 9, 0, 0.0f, 0, "NaN x1 passes through as 0"},
        {3, -1, -3, -1, -1, 0.3, 0, 9, 0, 0.0f, 76, "76.5 ties to 76"},
        {3, -2, -3, -1, -1, 0.5, 0, 9, 0, 0.0f, 32768, "32767.5 ties to 32768"},
        {3, -2, -3, -1, -1, -1.0, 0, 9, 0, 0.0f, 0, "float x1 -1 saturates to 0"},
        {3, -2, -1, -1, -1, 128, 0, 9, 0, 0.0f, 128 * 257, "8-bit x1 widened"},
        {3, -1, -2, -1, -1, 65535, 0, 9, 0, 0.0f, 255, "16-bit x1 65535 narrowed"},
        {3, -1, -3, -3, -1, 0, 1.0, -1.0, 0, 1.0f, 0, "blend value -255 saturates to 0"},
    };
    for (const Case& c : cases) {
        alignas(16) unsigned char out[64], x1[64], a1[64], x2[64], a2[64];
        for (int i = 0; i < 16; ++i) {
            putSample(x1 + i * sampleBytes(c.x1t), c.x1t, c.x1);
            putSample(a1 + i * sampleBytes(c.x1t), c.x1t, c.a1);
            putSample(x2 + i * sampleBytes(c.x2t), c.x2t, c.x2);
            putSample(a2 + i * sampleBytes(c.a2t), c.a2t, c.a2);
        }
        for (int which = 0; which < 2; ++which) {
            const Member row = which ? portableMember(c.set, c.out, c.x1t, c.x2t, c.a2t)
                                     : simdMember(c.set, c.out, c.x1t, c.x2t, c.a2t);
            row(ISize(16, 1), out, x1, a1, x2, a2, c.f);
            for (int i = 0; i < 16; ++i) {
                const double got = getSample(out + i * sampleBytes(c.out), c.out);
                if (std::isnan(c.expect))
                    EXPECT_TRUE(std::isnan(got)) << c.note;
                else
                    EXPECT_TRUE(got == c.expect && std::signbit(got) == std::signbit(c.expect))
                        << memberName(c.set, c.out, c.x1t, c.x2t, c.a2t) << (which ? " portable " : " SSE2 ")
                        << c.note << ": got " << got << ", want " << c.expect;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// pixman's float pipeline: OVER of premultiplied rgba_float colours, the
// resulting colour divided by the resulting alpha, against the float-output
// members of every set on in-range inputs, within a few units in the last
// place where that alpha is not tiny.

constexpr int kFloatN = 4096;

void pixmanFloatOver(const std::vector<float>& x1, const std::vector<float>& da, const std::vector<float>& x2,
                     const std::vector<float>& sa, std::vector<float>& colour, std::vector<float>& alpha)
{
    const int n = int(x1.size());
    std::vector<float> src(size_t(n) * 4), dst(size_t(n) * 4);
    for (size_t i = 0; i < size_t(n); ++i) {
        const float s = x2[i] * sa[i], d = x1[i] * da[i];
        src[i * 4 + 0] = src[i * 4 + 1] = src[i * 4 + 2] = s;
        src[i * 4 + 3] = sa[i];
        dst[i * 4 + 0] = dst[i * 4 + 1] = dst[i * 4 + 2] = d;
        dst[i * 4 + 3] = da[i];
    }
    pixman_image_t* si =
        pixman_image_create_bits(PIXMAN_rgba_float, n, 1, reinterpret_cast<uint32_t*>(src.data()), n * 16);
    pixman_image_t* di =
        pixman_image_create_bits(PIXMAN_rgba_float, n, 1, reinterpret_cast<uint32_t*>(dst.data()), n * 16);
    pixman_image_composite32(PIXMAN_OP_OVER, si, nullptr, di, 0, 0, 0, 0, 0, 0, n, 1);
    pixman_image_unref(si);
    pixman_image_unref(di);
    colour.resize(size_t(n));
    alpha.resize(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        alpha[i] = dst[i * 4 + 3];
        colour[i] = dst[i * 4 + 0] / alpha[i];
    }
}

int64_t ulps(float a, float b)
{
    return std::abs(int64_t(std::bit_cast<int32_t>(a)) - int64_t(std::bit_cast<int32_t>(b)));
}

template <typename T>
T inRange(std::mt19937& g)
{
    const uint32_t k = g() % 8u;
    if constexpr (std::is_same_v<T, float>)
        return k == 0 ? 0.0f : k == 1 ? 1.0f : float(g() % 16777217u) / 16777216.0f;
    else
        return k == 0 ? T(0) : k == 1 ? sampleMax<T>() : T(g() % (uint32_t(sampleMax<T>()) + 1));
}

template <typename T>
float fractionOf(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return float(v) * (std::is_same_v<T, uint8_t> ? kRecip255 : kRecip65535);
}

TEST(BlendSimdRows, FloatOutputMatchesPixmanOverOfPremultipliedColours)
{
    std::mt19937 g(testSeed() + 30);
    long compared = 0, beyondOne = 0;
    int64_t worst = 0;
    forEachMember([&]<int O, int A, int B, int M>() {
        if constexpr (O == -3) {
            Buffer<SampleOf<A>> x1(kFloatN), a1(kFloatN);
            Buffer<SampleOf<B>> x2(kFloatN);
            Buffer<SampleOf<M>> a2(kFloatN);
            Buffer<float> out(kFloatN);
            for (int set = 1; set <= 3; ++set) {
                for (size_t i = 0; i < size_t(kFloatN); ++i) {
                    x1[i] = inRange<SampleOf<A>>(g);
                    a1[i] = inRange<SampleOf<A>>(g);
                    x2[i] = inRange<SampleOf<B>>(g);
                    a2[i] = inRange<SampleOf<M>>(g);
                }
                const float f = set == 1 ? 1.0f : 0.05f + 0.9f * float(g() % 1000u) / 1000.0f;
                simdMember(set, O, A, B, M)(ISize(kFloatN, 1), out.get(), x1.get(), a1.get(), x2.get(), a2.get(),
                                            f);
                std::vector<float> fx1(kFloatN), fda(kFloatN), fx2(kFloatN), fsa(kFloatN), colour, alpha;
                for (size_t i = 0; i < size_t(kFloatN); ++i) {
                    fx1[i] = fractionOf(x1[i]);
                    fda[i] = fractionOf(a1[i]);
                    fx2[i] = fractionOf(x2[i]);
                    fsa[i] = set == 1 ? fractionOf(a2[i]) : set == 2 ? fractionOf(a2[i]) * f : f;
                }
                pixmanFloatOver(fx1, fda, fx2, fsa, colour, alpha);
                for (size_t i = 0; i < size_t(kFloatN); ++i) {
                    if (!(alpha[i] >= 1.0f / 256.0f))
                        continue;
                    const int64_t d = ulps(out[i], colour[i]);
                    ++compared;
                    beyondOne += d > 1;
                    worst = std::max(worst, d);
                    ASSERT_LE(d, 6) << memberName(set, O, A, B, M) << " sample " << i << ": got " << out[i]
                                    << " pixman " << colour[i];
                }
            }
        }
    });
    std::cout << "pixman float OVER: " << compared << " samples compared, " << beyondOne
              << " more than one unit in the last place apart, at most " << worst << "\n";
    RecordProperty("pixman_float", std::to_string(beyondOne) + " of " + std::to_string(compared) +
                                       " beyond 1 ulp, worst " + std::to_string(worst) + " ulp");
}

} // namespace
