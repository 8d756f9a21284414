/*
 * Checks the portable row loops by running them on random blocks and comparing the result with a
 * scalar model that computes one sample at a time. The model converts the samples to a working
 * domain, interpolates there and converts the result to the output type. A check names a member,
 * goes through the block layouts and factors, and hands checkBlock two lambdas, one that calls the
 * row function and one that calls the model. Samples in the block must equal the model and those
 * around it must keep the sentinel. One generator runs through all the checks, so the inputs
 * depend on the seed and on the order of calls.
 */
#pragma once

// The model, inputs and block checks of the portable interpolation rows'
// tests (test_ipol3rows.cpp). The checks over every member (81 type
// combinations) took that unit long to compile: they compile in nine parts,
// one per output and first-input type, that CMakeLists.txt generates and
// adds to ds_ipol3rows_test (each instantiates one Ipol3RowsCheck::Members).

#include "kernels/member_parts.h"
#include "datastorage/kernels/ipol3/Ipol3Rows.h"

#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Ipol3RowsCheck {

using MemberParts::forEachPair;
using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Buffer;
using VectorModel::sameBits;

// The single-precision neighbours of 1/255 and 1/65535, fixed by their bits so that the scaling is
// exact to the last place. Both still take full scale to 1.0f: 255 * K8 and 65535 * K16 round to
// 1.
inline constexpr float K8 = std::bit_cast<float>(0x3B808081u);
inline constexpr float K16 = std::bit_cast<float>(0x37800080u);
inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline const float kNaN = std::numeric_limits<float>::quiet_NaN();

inline uint32_t testSeed()
{
    // A function-local static, so the variable is read and the seed printed once per process. Base
    // 0 lets strtoul accept decimal, 0x hexadecimal and leading-zero octal; text that is no number
    // gives seed 0.
    static const uint32_t seed = [] {
        const char* env = std::getenv("ILVEX_TEST_SEED");
        const uint32_t s = env ? uint32_t(std::strtoul(env, nullptr, 0)) : 0x1b05eedu;
        std::printf("ipol3 rows: seed %u (ILVEX_TEST_SEED)\n", s);
        return s;
    }();
    return seed;
}

// The fourth code is the mask type for sets A and C, but the unit of the factor for set B.
inline std::string memberName(char set, int o, int a, int b, int c)
{
    return std::string("set ") + set + " <" + DataStorageTest::sampleTypeName(o) + ", " + DataStorageTest::sampleTypeName(a) + ", " + DataStorageTest::sampleTypeName(b) + ", " +
           DataStorageTest::sampleTypeName(c) + ">";
}

// ---------------------------------------------------------------------------
// The model, written from the rules of the three sets.

enum class Dom { U8, U16, F };

// Pair type: both colours float -> float; a 16-bit colour -> 16-bit; else 8.
constexpr Dom pairDomain(int a, int b)
{
    if (a == -3 && b == -3)
        return Dom::F;
    if (a == -2 || b == -2)
        return Dom::U16;
    // A float colour paired with an 8-bit one ends here, so the float is saturated into 8 bits
    // before the interpolation.
    return Dom::U8;
}

// Opacity unit: the same over colours and mask.
constexpr Dom unitDomain(int a, int b, int m)
{
    if (a == -3 && b == -3 && m == -3)
        return Dom::F;
    if (a == -2 || b == -2 || m == -2)
        return Dom::U16;
    // Two float colours with an 8-bit mask also land here, although pairDomain calls the same
    // colours float. That is why modelA and modelC can differ for one set of types.
    return Dom::U8;
}

// Narrowing 16 bits adds 127 before dividing by 257: 129 gives 256 / 257 = 0 and 130 gives 257 /
// 257 = 1. At the top, 65407 gives 254 and 65408 gives 255.
template <typename T>
int64_t into8(T v)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return v;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return (int64_t(v) + 127) / 257;
    else
        return VectorModel::saturatedRound(v * 255.0f, 255.0f);
}

// Widening multiplies by 257, which is exact at both ends since 255 * 257 = 65535. from16 undoes
// it without loss: (257 * x + 127) / 257 is x again.
template <typename T>
int64_t into16(T v)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return int64_t(v) * 257;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return v;
    else
        return VectorModel::saturatedRound(v * 65535.0f, 65535.0f);
}

template <typename T>
float intoF(T v)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return float(v) * K8;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return float(v) * K16;
    else
        return v;
}

template <typename O>
O from8(int64_t r)
{
    if constexpr (std::is_same_v<O, uint8_t>)
        return O(r);
    else if constexpr (std::is_same_v<O, uint16_t>)
        return O(r * 257);
    else
        return float(r) * K8;
}

// The 8-bit branch is the same rounding as in into8, so a small 16-bit result can vanish: 128
// narrows to 255 / 257 = 0.
template <typename O>
O from16(int64_t r)
{
    if constexpr (std::is_same_v<O, uint8_t>)
        return O((r + 127) / 257);
    else if constexpr (std::is_same_v<O, uint16_t>)
        return O(r);
    else
        return float(r) * K16;
}

// A float output takes the value as it is, out of range or NaN included; the integer outputs are
// where saturation happens.
template <typename O>
O fromF(float v)
{
    if constexpr (std::is_same_v<O, uint8_t>)
        return O(VectorModel::saturatedRound(v * 255.0f, 255.0f));
    else if constexpr (std::is_same_v<O, uint16_t>)
        return O(VectorModel::saturatedRound(v * 65535.0f, 65535.0f));
    else
        return v;
}

// Expects a, b and t in 0..255. The weights add up to 255, so t = 0 returns a and t = 255 returns
// b exactly. For a = 10, b = 250, t = 100: (1550 + 25000 + 127) / 255 = 104.
inline int64_t lerp8(int64_t a, int64_t b, int64_t t)
{
    return (a * (255 - t) + b * t + 127) / 255;
}

// The 16-bit counterpart of lerp8, with all operands in 0..65535. With a = 0 and b = 1, t = 32767
// gives 65534 / 65535 = 0 and t = 32768 gives 1.
inline int64_t lerp16(int64_t a, int64_t b, int64_t t)
{
    return (a * (65535 - t) + b * t + 32767) / 65535;
}

// Per-sample mask at full opacity: v = (m * in2) + ((1 - m) * in1) in float.
template <int O, int A, int B, int M>
SampleOf<O> modelA(SampleOf<A> a, SampleOf<B> b, SampleOf<M> m)
{
    using OT = SampleOf<O>;
    // The mask has no say in the domain here. It is converted to whatever the two colours choose,
    // so a 16-bit mask over 8-bit colours loses precision before it is used.
    constexpr Dom d = pairDomain(A, B);
    if constexpr (d == Dom::U8) {
        return from8<OT>(lerp8(into8(a), into8(b), into8(m)));
    } else if constexpr (d == Dom::U16) {
        return from16<OT>(lerp16(into16(a), into16(b), into16(m)));
    } else {
        // Both colours are float in this branch and enter unconverted; the mask may be of any
        // type. The products are formed before the sum, so an infinite colour with weight 0 gives
        // NaN, as in the rule.
        const float mf = intoF(m);
        const float w1 = 1.0f - mf;
        const float p2 = mf * b;
        const float p1 = w1 * a;
        return fromF<OT>(p2 + p1);
    }
}

// One factor k in its unit for the whole block.
template <int O, int A, int B, int U>
SampleOf<O> modelB(SampleOf<A> a, SampleOf<B> b, uint32_t k, float kf)
{
    using OT = SampleOf<O>;
    constexpr Dom d = pairDomain(A, B);
    if constexpr (d == Dom::U8) {
        // Bits of k above its unit are dropped first, so 0x100 + 100 acts as 100. A 16-bit factor
        // is then narrowed to the 8-bit pair type: 32768 becomes 32895 / 257 = 127.
        const int64_t t = U == -1 ? int64_t(k & 255u) : (int64_t(k & 65535u) + 127) / 257;
        return from8<OT>(lerp8(into8(a), into8(b), t));
    } else if constexpr (d == Dom::U16) {
        // No conversion of k is needed: a 16-bit colour makes the opacity unit 16-bit as well, by
        // the rule in unitDomain.
        return from16<OT>(lerp16(into16(a), into16(b), int64_t(k & 65535u)));
    } else {
        // The float pair type is the one place where all three units can meet. An integer k is
        // scaled to 0..1 here, while kf is used as passed and is ignored for the integer units.
        const float t = U == -1 ? float(k & 255u) * K8 : U == -2 ? float(k & 65535u) * K16 : kf;
        const float w1 = 1.0f - t;
        const float p1 = w1 * a;
        const float p2 = t * b;
        return fromF<OT>(p1 + p2);
    }
}

// Mask times opacity, computed in the opacity unit.
template <int O, int A, int B, int M>
SampleOf<O> modelC(SampleOf<A> a, SampleOf<B> b, SampleOf<M> m, uint32_t op, float opf)
{
    using OT = SampleOf<O>;
    constexpr Dom d = unitDomain(A, B, M);
    if constexpr (d == Dom::U8) {
        // Two roundings follow each other, one for the factor and one for the blend. Mask 100 with
        // opacity 128 gives t = 12927 / 255 = 50, and the colours 10 and 250 then give 14677 / 255
        // = 57.
        const int64_t t = (into8(m) * int64_t(op & 255u) + 127) / 255;
        return from8<OT>(lerp8(into8(a), into8(b), t));
    } else if constexpr (d == Dom::U16) {
        const int64_t t = (into16(m) * int64_t(op & 65535u) + 32767) / 65535;
        return from16<OT>(lerp16(into16(a), into16(b), t));
    } else {
        // This branch needs both colours and the mask to be float, so none of them is converted.
        const float t = m * opf;
        const float w1 = 1.0f - t;
        const float p1 = w1 * a;
        const float p2 = t * b;
        return fromF<OT>(p1 + p2);
    }
}

// ---------------------------------------------------------------------------
// Inputs: a quarter zeros, an eighth full scale, an eighth edge values, the
// rest spread over the range (floats also at half-way products).

template <typename T>
T randomSample(std::mt19937& g)
{
    const unsigned pick = g() % 8;
    if constexpr (std::is_same_v<T, uint8_t>) {
        static const uint8_t edge[] = {1, 2, 127, 128, 129, 253, 254};
        if (pick < 2)
            return 0;
        if (pick == 2)
            return 255;
        if (pick == 3)
            return edge[g() % std::size(edge)];
        return uint8_t(g());
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        // The pairs 129, 130 and 65407, 65408 sit on either side of a rounding step when 16 bits
        // are narrowed to 8, and 32767, 32768 on either side of the middle.
        static const uint16_t edge[] = {1, 127, 128, 129, 130, 256, 257, 32767, 32768, 65407, 65408, 65534};
        if (pick < 2)
            return 0;
        if (pick == 2)
            return 65535;
        if (pick == 3)
            return edge[g() % std::size(edge)];
        return uint16_t(g());
    } else {
        static const float edge[] = {-0.0f, 0.5f, 0.3f, 0.1f, 0.4999847412109375f, std::nextafterf(1.0f, 0.0f),
                                     1.002f, -0.01f, 1.00001f, 2.0f, kInf, -kInf, kNaN, 1e-45f, 130.0f};
        if (pick < 2)
            return 0.0f;
        if (pick == 2)
            return 1.0f;
        if (pick == 3)
            return edge[g() % std::size(edge)];
        if (pick == 4) // a product near k + 0.5 on the 8-bit or the 16-bit scale
            return g() % 2 ? (float(g() % 255) + 0.5f) / 255.0f : (float(g() % 65535) + 0.5f) / 65535.0f;
        // The top 24 bits of the generator's output fit a float exactly, so the result is a
        // multiple of 2^-24 and stays below 1.
        return float(g() >> 8) * 0x1p-24f;
    }
}

template <typename T>
T sentinel()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return 0xA5;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return 0xA5A5;
    else
        return -12345.0f;
}

// NaNs compare equal whatever their payload, because the order of operands can change which NaN
// comes out. Other values go to the bit comparison.
template <typename T>
bool sameSample(T a, T b)
{
    if constexpr (std::is_same_v<T, float>) {
        if (std::isnan(a) && std::isnan(b))
            return true;
    }
    return sameBits(a, b);
}

template <typename T>
double shown(T v)
{
    return double(v);
}

// ---------------------------------------------------------------------------
// Type-code iteration.

constexpr int codeAt(int index, int position)
{
    // Reads the index as four base-3 digits with position 0 the most significant, and maps digit
    // 0, 1, 2 to code -1, -2, -3. Index 5 is 0012, which gives -1, -1, -2, -3.
    for (int p = position; p < 3; ++p)
        index /= 3;
    return -1 - index % 3;
}

// f.template operator()<o, a, b, c>() for the 81 combinations.
template <class F>
void forEachCombination(F&& f)
{
    // The fold over the comma operator runs the calls from left to right, so the fourth code
    // changes fastest and the order is the same in every run.
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (f.template operator()<codeAt(I, 0), codeAt(I, 1), codeAt(I, 2), codeAt(I, 3)>(), ...);
    }(std::make_integer_sequence<int, 81>{});
}

// ---------------------------------------------------------------------------
// Blocks with guard samples: the output sits between 16 guard samples on
// each side and is filled with a sentinel; every sample that the row loop
// must not write has to keep it.

struct Layout {
    ISize size;
    int outOffset = 0; // samples the output pointer lies past its buffer's alignment
};

// Offsets 1 and 3 misalign the output pointer, 256 x 1 is a single row longer than the 64-sample
// row distance, and the sizes with a zero or negative side must leave the whole output untouched.
inline const Layout kLayouts[] = {
    {{64, 3}, 0}, {{64, 3}, 1}, {{16, 3}, 0}, {{32, 2}, 3}, {{48, 1}, 0}, {{256, 1}, 0},
    {{0, 3}, 0},  {{-16, 2}, 0}, {{16, 0}, 0}, {{16, -1}, 0},
};

inline constexpr int kGuard = 16;

// Whether sample p of a buffer lies in the block: in row y at x < width.
inline bool insideBlock(const ISize& size, size_t p)
{
    // Rows start 64 samples apart. For a 16 x 3 block, sample 70 is row 1, x = 6 and inside, while
    // sample 80 is x = 16 and outside. The comparison with the row start comes first because the
    // subtraction is unsigned.
    for (int y = 0; y < size.height; ++y)
        if (p >= size_t(y) * 64 && p - size_t(y) * 64 < size_t(std::max(size.width, 0)))
            return true;
    return false;
}

// Out of line (defined in test_ipol3rows.cpp).
void reportSample(const std::string& what, const Layout& layout, int sample, double got, double want,
                  bool inside);

// Every member's run: run(size, out, in1, in2, mask) and model(a, b, m).
template <int O, int A, int B, int M, class Run, class Model>
void checkBlock(std::mt19937& g, const Layout& layout, const std::string& what, const Run& run,
                const Model& model)
{
    using OT = SampleOf<O>;
    const ISize size = layout.size;
    const int rows = std::max(size.height, 1);
    // Covers full 64-sample rows, or the width if one row is longer. An empty or negative height
    // still gets one row, so that there is memory around the pointer to watch.
    const size_t span = size_t(std::max(64 * rows, size.width));
    Buffer<SampleOf<A>> in1(span);
    Buffer<SampleOf<B>> in2(span);
    Buffer<SampleOf<M>> mask(span);
    for (size_t i = 0; i < span; ++i) {
        in1[i] = randomSample<SampleOf<A>>(g);
        in2[i] = randomSample<SampleOf<B>>(g);
        mask[i] = randomSample<SampleOf<M>>(g);
    }
    const size_t first = size_t(kGuard + layout.outOffset);
    Buffer<OT> out(first + span + kGuard, sentinel<OT>());
    run(size, out.get() + first, in1.get(), in2.get(), mask.get());

    int failures = 0;
    for (size_t j = 0; j < out.size && failures < 5; ++j) {
        // For samples in the leading guard this wraps around to a huge value, so the test j >=
        // first has to stand before the use of p.
        const size_t p = j - first;
        const bool inside = j >= first && insideBlock(size, p);
        // The model is evaluated inside the block only; elsewhere p may lie beyond the input
        // buffers.
        const OT expect = inside ? model(in1[p], in2[p], mask[p]) : sentinel<OT>();
        if (!sameSample(out[j], expect)) {
            ++failures;
            reportSample(what, layout, int(j) - int(first), double(out[j]), double(expect), inside);
        }
    }
}

// The factors or opacities tried per member, by unit.
inline const uint32_t kIntFactors8[] = {0, 1, 100, 127, 128, 254, 255, 0x100 + 100};
// The last entry has a bit above the 16-bit unit and must act like 32768.
inline const uint32_t kIntFactors16[] = {0, 1, 129, 130, 32767, 32768, 32896, 65407, 65408, 65535, 0x10000 + 32768};
inline const float kFloatFactors[] = {0.0f, 1.0f, 0.5f, 0.2f, 0.999f, 1e-6f};

// Units other than -1 get the 16-bit list, so callers have to deal with the float unit themselves.
template <typename F>
void forEachIntFactor(int unit, F&& f)
{
    if (unit == -1)
        for (uint32_t k : kIntFactors8)
            f(k);
    else
        for (uint32_t k : kIntFactors16)
            f(k);
}

// The checks over the nine members with output O and first input A, in the
// order of the 81 combinations; the generator and counts run on from one
// part to the next.
template <int O, int A>
struct Members {
    static void setA(std::mt19937& g);
    // members: adds the members of set B among them.
    static void setB(std::mt19937& g, int& members);
    static void setC(std::mt19937& g);
    static void lookupCallsTheTypedMember(std::mt19937& g);
};

template <int O, int A>
void Members<O, A>::setA(std::mt19937& g)
{
    forEachPair([&]<int B, int M>() {
        const std::string what = memberName('A', O, A, B, M);
        for (const Layout& layout : kLayouts)
            checkBlock<O, A, B, M>(
                g, layout, what,
                [](const ISize& s, auto* o, auto* a, auto* b, auto* m) {
                    portableRows_ipol3A<O, A, B, M>(s, o, a, b, m);
                },
                [](auto a, auto b, auto m) { return modelA<O, A, B, M>(a, b, m); });
    });
}

template <int O, int A>
void Members<O, A>::setB(std::mt19937& g, int& members)
{
    forEachPair([&]<int B, int U>() {
        // Not every unit goes with every pair of colours, so combinations outside the set are
        // skipped. The count of those that remain is carried on through the reference for the
        // caller to check.
        if constexpr (isIpol3BMember(O, A, B, U)) {
            ++members;
            const std::string what = memberName('B', O, A, B, U);
            if constexpr (U == -3) {
                // The float factor is the last argument of the row function and the integer one
                // follows the size. The mask samples that checkBlock draws are ignored by both
                // lambdas.
                for (float k : kFloatFactors)
                    for (const Layout& layout : kLayouts)
                        checkBlock<O, A, B, U>(
                            g, layout, what + " k " + std::to_string(k),
                            [k](const ISize& s, auto* o, auto* a, auto* b, auto*) {
                                portableRows_ipol3B<O, A, B, U>(s, o, a, b, k);
                            },
                            [k](auto a, auto b, auto) { return modelB<O, A, B, U>(a, b, 0, k); });
            } else {
                forEachIntFactor(U, [&](uint32_t k) {
                    for (const Layout& layout : kLayouts)
                        checkBlock<O, A, B, U>(
                            g, layout, what + " k " + std::to_string(k),
                            [k](const ISize& s, auto* o, auto* a, auto* b, auto*) {
                                portableRows_ipol3B<O, A, B, U>(s, k, o, a, b);
                            },
                            [k](auto a, auto b, auto) { return modelB<O, A, B, U>(a, b, k, 0.0f); });
                });
            }
        }
    });
}

template <int O, int A>
void Members<O, A>::setC(std::mt19937& g)
{
    forEachPair([&]<int B, int M>() {
        const std::string what = memberName('C', O, A, B, M);
        // The unit comes from the tested code, while modelC works it out by its own rule. Just one
        // of the model's two opacity arguments is filled, so if the two disagreed the model would
        // compute with opacity 0.
        constexpr int unit = ipol3OpacityUnit(A, B, M);
        if constexpr (unit == -3) {
            for (float op : kFloatFactors)
                for (const Layout& layout : kLayouts)
                    checkBlock<O, A, B, M>(
                        g, layout, what + " opacity " + std::to_string(op),
                        [op](const ISize& s, auto* o, auto* a, auto* b, auto* m) {
                            portableRows_ipol3C<O, A, B, M>(s, o, a, b, m, op);
                        },
                        [op](auto a, auto b, auto m) { return modelC<O, A, B, M>(a, b, m, 0, op); });
        } else {
            forEachIntFactor(unit, [&](uint32_t op) {
                for (const Layout& layout : kLayouts)
                    checkBlock<O, A, B, M>(
                        g, layout, what + " opacity " + std::to_string(op),
                        [op](const ISize& s, auto* o, auto* a, auto* b, auto* m) {
                            portableRows_ipol3C<O, A, B, M>(s, op, o, a, b, m);
                        },
                        [op](auto a, auto b, auto m) { return modelC<O, A, B, M>(a, b, m, op, 0.0f); });
            });
        }
    });
}

// Compares the function found at run time with the one named by template arguments on the same
// inputs. A table entry in the wrong place shows up as differing samples.
template <int O, int A>
void Members<O, A>::lookupCallsTheTypedMember(std::mt19937& g)
{
    forEachPair([&]<int B, int C>() {
        const ISize size(64, 2);
        Buffer<SampleOf<A>> a(128);
        Buffer<SampleOf<B>> b(128);
        Buffer<SampleOf<C>> c(128);
        for (size_t i = 0; i < 128; ++i) {
            a[i] = randomSample<SampleOf<A>>(g);
            b[i] = randomSample<SampleOf<B>>(g);
            c[i] = randomSample<SampleOf<C>>(g);
        }
        Buffer<SampleOf<O>> typed(128), found(128);
        auto same = [&](const char* set) {
            for (size_t i = 0; i < 128; ++i)
                if (!sameSample(typed[i], found[i])) {
                    ADD_FAILURE() << memberName(*set, O, A, B, C) << " sample " << i;
                    return;
                }
        };
        portableRows_ipol3A<O, A, B, C>(size, typed.get(), a.get(), b.get(), c.get());
        findPortableRows_ipol3A(O, A, B, C)(size, found.get(), a.get(), b.get(), c.get());
        same("A");
        // C now stands for the unit of the factor, and c is not passed. Integer and float factors
        // have separate lookups because their function signatures differ.
        if constexpr (isIpol3BMember(O, A, B, C) && C != -3) {
            portableRows_ipol3B<O, A, B, C>(size, 200u, typed.get(), a.get(), b.get());
            findPortableRows_ipol3B(O, A, B, C)(size, 200u, found.get(), a.get(), b.get());
            same("B");
        }
        if constexpr (isIpol3BMember(O, A, B, C) && C == -3) {
            portableRows_ipol3B<O, A, B, C>(size, typed.get(), a.get(), b.get(), 0.3f);
            findPortableRows_ipol3BFloat(O, A, B)(size, found.get(), a.get(), b.get(), 0.3f);
            same("B");
        }
        if constexpr (ipol3OpacityUnit(A, B, C) != -3) {
            portableRows_ipol3C<O, A, B, C>(size, 200u, typed.get(), a.get(), b.get(), c.get());
            findPortableRows_ipol3C(O, A, B, C)(size, 200u, found.get(), a.get(), b.get(), c.get());
            same("C");
        } else {
            portableRows_ipol3C<O, A, B, C>(size, typed.get(), a.get(), b.get(), c.get(), 0.3f);
            findPortableRows_ipol3CFloat(O, A, B, C)(size, found.get(), a.get(), b.get(), c.get(), 0.3f);
            same("C");
        }
    });
}

// Instantiated in the generated parts only.
MEMBER_PARTS_EXTERN(Members);

} // namespace Ipol3RowsCheck
