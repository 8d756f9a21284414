#pragma once

// The members, inputs and the layout check of the Normal blend vector rows'
// tests (test_blendsimd.cpp). The layout check over all 81 members took that
// unit long to compile: it compiles in nine parts, one per output and x1
// type, that CMakeLists.txt generates and adds to ds_blendsimd_test (each
// instantiates one BlendSimdCheck::Members).

#include "kernels/member_parts.h"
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

namespace BlendSimdCheck {

using MemberParts::forEachPair;
using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Buffer;
using VectorModel::sameBits;

inline constexpr float K8 = std::bit_cast<float>(0x3B808081u);
inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline const float kNaN = std::numeric_limits<float>::quiet_NaN();

inline uint32_t testSeed()
{
    return SimdRowsLayout::testSeed(0xb1e7d5u, "Normal blend SSE2 rows");
}

inline int sampleBytes(int code)
{
    return code == -1 ? 1 : code == -2 ? 2 : 4;
}

inline std::string memberName(int set, int o, int a, int b, int m)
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

inline Member simdMember(int set, int o, int a, int b, int m)
{
    if (set == 1)
        return {findSimdRows_blend1(o, a, b, m), nullptr};
    return {nullptr, set == 2 ? findSimdRows_blend2(o, a, b, m) : findSimdRows_blend3(o, a, b, m)};
}

inline Member portableMember(int set, int o, int a, int b, int m)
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
inline float randomFactor(std::mt19937& g)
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

inline const ISize kSizes[] = {{16, 0}, {16, 1}, {16, 2}, {16, 3}, {32, 0}, {32, 1}, {32, 2},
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
[[gnu::noinline]] inline void reportSample(std::initializer_list<int> member, float f, const ISize& size, int shifted, long p,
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

// The members with output O and x1 type A (x2 and a2 of every type, in the
// order of forEachMember) in every layout; the generator and the count run
// on from one part to the next.
template <int O, int A>
struct Members {
    static void everyLayout(int set, std::mt19937& g, int& members);
    // The uniform set with its layer-alpha plane off alignment or null.
    static void layerAlphaAddress(std::mt19937& g);
};

template <int O, int A>
void Members<O, A>::layerAlphaAddress(std::mt19937& g)
{
    forEachPair([&]<int B, int M>() {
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

template <int O, int A>
void Members<O, A>::everyLayout(int set, std::mt19937& g, int& members)
{
    auto one = [&]<int B, int M>() {
        ++members;
        int failures = 0;
        for (const ISize& size : kSizes)
            for (int round = 0; round < 2 && failures == 0; ++round) {
                // The uniform set has all-zero groups only where its factor is 0.
                const float f = set == 1 ? 1.0f : set == 3 && round == 1 ? 0.0f : randomFactor(g);
                failures += checkMember<O, A, B, M>(set, g, size, f);
            }
    };
    forEachPair(one);
}

// Instantiated in the generated parts only.
MEMBER_PARTS_EXTERN(Members);

} // namespace BlendSimdCheck
