// The portable Normal blend rows of the three sets (full opacity, general,
// uniform layer alpha) against two independent per-sample models: one in
// single precision with the documented order of operations and saturating
// round-to-nearest-even conversions (bit for bit, on random, edge and
// out-of-range inputs), one the Normal formula in double (within one step of
// the output for in-range inputs). Besides: worked values, the pass-through
// of transparent samples, the cap at full scale, saturation, the row loop
// with guard samples, alignment, the lookup by type codes, and exhaustive
// properties of the all-8-bit members.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "datastorage/kernels/blend/BlendRows.h"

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

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Buffer;
using VectorModel::sameBits;

namespace {

constexpr float K8 = std::bit_cast<float>(0x3B808081u);
constexpr float K16 = std::bit_cast<float>(0x37800080u);
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t testSeed()
{
    static const uint32_t seed = [] {
        const char* env = std::getenv("ILVEX_TEST_SEED");
        const uint32_t s = env ? uint32_t(std::strtoul(env, nullptr, 0)) : 0xb1e4d5u;
        std::printf("blend rows: seed %u (ILVEX_TEST_SEED)\n", s);
        return s;
    }();
    return seed;
}

const char* typeName(int code)
{
    return DataStorageTest::sampleTypeName(code);
}

std::string memberName(int set, int o, int a, int b, int c)
{
    return "set " + std::to_string(set) + " <" + typeName(o) + ", " + typeName(a) + ", " + typeName(b) + ", " +
           typeName(c) + ">";
}

// ---------------------------------------------------------------------------
// The single-precision model.

template <typename T>
float fractionOf(T v)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return float(v) * K8;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return float(v) * K16;
    else
        return v;
}

// A float scaled to the output: saturated and rounded to nearest even for
// integers, kept for float.
template <typename O>
O outputOf(float q)
{
    if constexpr (std::is_same_v<O, uint8_t>)
        return O(VectorModel::saturatedRound(q * 255.0f, 255.0f));
    else if constexpr (std::is_same_v<O, uint16_t>)
        return O(VectorModel::saturatedRound(q * 65535.0f, 65535.0f));
    else
        return q;
}

// The backdrop colour of a sample with no result alpha, in the output type.
template <typename O, typename X>
O passThrough(X x1)
{
    if constexpr (std::is_same_v<O, X>)
        return x1;
    else if constexpr (std::is_same_v<O, uint8_t> && std::is_same_v<X, uint16_t>)
        return O((int(x1) + 127) / 257);
    else if constexpr (std::is_same_v<O, uint16_t> && std::is_same_v<X, uint8_t>)
        return O(int(x1) * 257);
    else if constexpr (std::is_same_v<O, float>)
        return fractionOf(x1);
    else
        return outputOf<O>(x1);
}

// Set 1: Sa = a2; set 2: Sa = a2 x f; set 3: Sa = f (a2 unused).
template <int Set, int O, int A, int B, int M>
SampleOf<O> model(SampleOf<A> x1, SampleOf<A> a1, SampleOf<B> x2, SampleOf<M> a2, float f)
{
    using OT = SampleOf<O>;
    const float a1n = fractionOf(a1);
    float ao = 0.0f;
    float num = 0.0f;
    if constexpr (Set == 3) {
        const float t = 1.0f - f;
        ao = (f + a1n) - (f * a1n);
        if (ao == 0.0f)
            return passThrough<OT>(x1);
        num = ((a1n * fractionOf(x1)) * t) + (fractionOf(x2) * f);
    } else {
        const float sa = Set == 1 ? fractionOf(a2) : fractionOf(a2) * f;
        ao = (a1n + sa) - (a1n * sa);
        if (ao == 0.0f)
            return passThrough<OT>(x1);
        num = ((1.0f - sa) * (a1n * fractionOf(x1))) + (fractionOf(x2) * sa);
    }
    return outputOf<OT>(num < ao ? num / ao : 1.0f);
}

// ---------------------------------------------------------------------------
// The Normal formula in double, as a fraction of the output's full scale.

template <typename T>
double exactFraction(T v)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return v / 255.0;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return v / 65535.0;
    else
        return v;
}

template <int Set, int A, int B, int M>
double normalFormula(SampleOf<A> x1, SampleOf<A> a1, SampleOf<B> x2, SampleOf<M> a2, float f)
{
    const double sa = Set == 1 ? exactFraction(a2) : Set == 2 ? exactFraction(a2) * f : double(f);
    const double da = exactFraction(a1);
    const double ao = sa + da - sa * da;
    if (ao == 0.0)
        return exactFraction(x1);
    return std::min(((1.0 - sa) * da * exactFraction(x1) + sa * exactFraction(x2)) / ao, 1.0);
}

// ---------------------------------------------------------------------------
// Inputs.

// In range: integers over their whole range, floats in [0, 1] on a grid of
// 2^-24; a quarter zeros and an eighth full scale, so that transparent and
// opaque samples (and groups mixing them) are common.
template <typename T>
T inRangeSample(std::mt19937& g)
{
    const unsigned pick = g() % 8;
    if (pick < 2)
        return T(0);
    if (pick == 2)
        return sampleMax<T>();
    if constexpr (std::is_same_v<T, float>)
        return float(g() >> 8) * 0x1p-24f;
    else
        return T(g());
}

// In range plus edge values; floats also outside 0..1, infinite and NaN.
template <typename T>
T wideSample(std::mt19937& g)
{
    if (g() % 8 != 0)
        return inRangeSample<T>(g);
    if constexpr (std::is_same_v<T, uint8_t>) {
        static const uint8_t edge[] = {1, 2, 127, 128, 129, 254};
        return edge[g() % std::size(edge)];
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        static const uint16_t edge[] = {1, 127, 128, 129, 130, 257, 32767, 32768, 65407, 65408, 65534};
        return edge[g() % std::size(edge)];
    } else {
        static const float edge[] = {-0.0f, 0.5f, 0.3f, 0.1f, std::nextafterf(1.0f, 0.0f), 1.002f, -0.01f, -1.0f,
                                     2.0f, kInf, -kInf, kNaN, 1e-45f, 130.0f, -1e30f};
        return edge[g() % std::size(edge)];
    }
}

// Opacities of set 2 and layer alphas of set 3: the usual ones and the ends.
const float kFactors[] = {0.5f, 0.2f, 0.999f, 1e-6f, 64 * K8, 1.0f, 0.0f};
// Beyond those, for the bit-for-bit model only.
const float kWideFactors[] = {1.5f, -0.25f, kNaN};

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

template <typename T>
bool sameSample(T a, T b)
{
    if constexpr (std::is_same_v<T, float>) {
        if (std::isnan(a) && std::isnan(b))
            return true;
    }
    return sameBits(a, b);
}

// ---------------------------------------------------------------------------
// Type codes.

constexpr int codeAt(int index, int position)
{
    for (int p = position; p < 3; ++p)
        index /= 3;
    return -1 - index % 3;
}

// f.template operator()<o, x1, x2, a2>() for the 81 combinations.
template <class F>
void forEachCombination(F&& f)
{
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (f.template operator()<codeAt(I, 0), codeAt(I, 1), codeAt(I, 2), codeAt(I, 3)>(), ...);
    }(std::make_integer_sequence<int, 81>{});
}

// The typed member of a set; set 3 gets a null layer-alpha plane, which it
// must never read.
template <int Set, int O, int A, int B, int M>
void runTyped(const ISize& s, SampleOf<O>* out, const SampleOf<A>* x1, const SampleOf<A>* a1,
              const SampleOf<B>* x2, const SampleOf<M>* a2, float f)
{
    if constexpr (Set == 1)
        portableRows_blend1<O, A, B, M>(s, out, x1, a1, x2, a2);
    else if constexpr (Set == 2)
        portableRows_blend2<O, A, B, M>(s, out, x1, a1, x2, a2, f);
    else
        portableRows_blend3<O, A, B, M>(s, out, x1, a1, x2, nullptr, f);
}

// The member of a set by type codes.
void runFound(int set, int o, int a, int b, int c, const ISize& s, void* out, const void* x1, const void* a1,
              const void* x2, const void* a2, float f)
{
    if (set == 1) {
        const BlendRow1 row = findPortableRows_blend1(o, a, b, c);
        ASSERT_NE(row, nullptr) << memberName(set, o, a, b, c);
        row(s, out, x1, a1, x2, a2);
    } else {
        const BlendRowF row = set == 2 ? findPortableRows_blend2(o, a, b, c) : findPortableRows_blend3(o, a, b, c);
        ASSERT_NE(row, nullptr) << memberName(set, o, a, b, c);
        row(s, out, x1, a1, x2, a2, f);
    }
}

// ---------------------------------------------------------------------------
// Blocks with guard samples: the output sits between 16 guard samples on
// each side, filled with a sentinel; every sample the row loop must not
// write has to keep it.

struct Layout {
    ISize size;
    int outOffset = 0; // samples the output lies past a 64-byte boundary
};

const Layout kLayouts[] = {
    {{64, 3}, 0}, {{64, 2}, 1}, {{16, 2}, 0}, {{32, 2}, 3}, {{256, 1}, 0},
    {{0, 3}, 0},  {{-16, 2}, 0}, {{16, 0}, 0}, {{16, -1}, 0},
};

constexpr int kGuard = 16;

bool insideBlock(const ISize& size, size_t p)
{
    for (int y = 0; y < size.height; ++y)
        if (p >= size_t(y) * 64 && p - size_t(y) * 64 < size_t(std::max(size.width, 0)))
            return true;
    return false;
}

// The five input planes of one member, span samples each.
template <int A, int B, int M>
struct Inputs {
    Buffer<SampleOf<A>> x1, a1;
    Buffer<SampleOf<B>> x2;
    Buffer<SampleOf<M>> a2;

    template <class Gen>
    Inputs(size_t span, std::mt19937& g, const Gen& gen) : x1(span), a1(span), x2(span), a2(span)
    {
        for (size_t i = 0; i < span; ++i) {
            x1[i] = gen.template operator()<SampleOf<A>>(g);
            a1[i] = gen.template operator()<SampleOf<A>>(g);
            x2[i] = gen.template operator()<SampleOf<B>>(g);
            a2[i] = gen.template operator()<SampleOf<M>>(g);
        }
    }
};

const auto kWide = []<typename T>(std::mt19937& g) { return wideSample<T>(g); };
const auto kInRange = []<typename T>(std::mt19937& g) { return inRangeSample<T>(g); };

// Runs a member on random inputs in one layout and checks every sample of
// the output buffer: inside the block check(out, x1, a1, x2, a2) must hold,
// outside the sentinel must remain.
template <int O, int A, int B, int M, class Gen, class Run, class Check>
void checkBlock(std::mt19937& g, const Layout& layout, const std::string& what, const Gen& gen, const Run& run,
                const Check& check)
{
    using OT = SampleOf<O>;
    const ISize size = layout.size;
    const size_t span = size_t(std::max(64 * std::max(size.height, 1), size.width));
    Inputs<A, B, M> in(span, g, gen);
    const size_t first = size_t(kGuard + layout.outOffset);
    Buffer<OT> out(first + span + kGuard, sentinel<OT>());
    run(size, out.get() + first, in.x1.get(), in.a1.get(), in.x2.get(), in.a2.get());

    int failures = 0;
    for (size_t j = 0; j < out.size && failures < 5; ++j) {
        const size_t p = j - first;
        const bool inside = j >= first && insideBlock(size, p);
        std::string why;
        if (inside ? !check(out[j], in.x1[p], in.a1[p], in.x2[p], in.a2[p], why)
                   : !sameSample(out[j], sentinel<OT>())) {
            ++failures;
            ADD_FAILURE() << what << " size " << size.width << "x" << size.height << " offset "
                          << layout.outOffset << " sample " << int(j) - int(first) << ": got " << double(out[j])
                          << (inside ? ", inputs x1 " + std::to_string(double(in.x1[p])) + " a1 " +
                                           std::to_string(double(in.a1[p])) + " x2 " +
                                           std::to_string(double(in.x2[p])) + " a2 " +
                                           std::to_string(double(in.a2[p])) + why
                                     : std::string(" outside the block: must stay untouched"));
        }
    }
}

// The factors a set is run with.
template <class F>
void forEachFactor(int set, bool wide, F&& f)
{
    if (set == 1) {
        f(1.0f);
        return;
    }
    for (float k : kFactors)
        f(k);
    if (wide)
        for (float k : kWideFactors)
            f(k);
}

// ---------------------------------------------------------------------------
// Every member against the models, in every layout.

template <int Set>
void checkSetAgainstModels()
{
    std::mt19937 g(testSeed() + Set);
    forEachCombination([&]<int O, int A, int B, int M>() {
        using OT = SampleOf<O>;
        const std::string what = memberName(Set, O, A, B, M);
        auto run = [](float f) {
            return [f](const ISize& s, OT* o, auto* x1, auto* a1, auto* x2, auto* a2) {
                runTyped<Set, O, A, B, M>(s, o, x1, a1, x2, a2, f);
            };
        };
        forEachFactor(Set, true, [&](float f) {
            for (const Layout& layout : kLayouts)
                checkBlock<O, A, B, M>(g, layout, what + " f " + std::to_string(f), kWide, run(f),
                                       [f](OT got, auto x1, auto a1, auto x2, auto a2, std::string& why) {
                                           const OT want = model<Set, O, A, B, M>(x1, a1, x2, a2, f);
                                           why = ", want " + std::to_string(double(want));
                                           return sameSample(got, want);
                                       });
        });
        // Within one step of the Normal formula in double. The largest
        // errors: rounding to the output (half a step), the 16-bit
        // pass-through (x1 + 127) / 257 (just over half a step), and a few
        // single-precision roundings.
        const double step = O == -3 ? 1e-6 : 0.55;
        const double scale = O == -1 ? 255.0 : O == -2 ? 65535.0 : 1.0;
        forEachFactor(Set, false, [&](float f) {
            checkBlock<O, A, B, M>(g, {{64, 2}, 0}, what + " (double) f " + std::to_string(f), kInRange, run(f),
                                   [f, step, scale](OT got, auto x1, auto a1, auto x2, auto a2, std::string& why) {
                                       const double want = normalFormula<Set, A, B, M>(x1, a1, x2, a2, f) * scale;
                                       why = ", want " + std::to_string(want);
                                       return std::abs(double(got) - want) <= step;
                                   });
        });
    });
}

TEST(BlendPortableRows, FullOpacityMatchesModels)
{
    checkSetAgainstModels<1>();
}

TEST(BlendPortableRows, GeneralMatchesModels)
{
    checkSetAgainstModels<2>();
}

TEST(BlendPortableRows, UniformLayerAlphaMatchesModels)
{
    checkSetAgainstModels<3>();
}

// The uniform set reads no layer alpha: members that differ only in its type
// compute alike (the check above passes a null plane).
TEST(BlendPortableRows, UniformLayerAlphaIgnoresTheAlphaType)
{
    std::mt19937 g(testSeed() + 4);
    const ISize size(64, 2);
    forEachCombination([&]<int O, int A, int B, int M>() {
        if constexpr (M == -1) {
            using OT = SampleOf<O>;
            Inputs<A, B, M> in(128, g, kWide);
            Buffer<OT> want(128), got16(128), gotF(128);
            Buffer<uint16_t> a16(128, 12345);
            Buffer<float> aF(128, kNaN);
            portableRows_blend3<O, A, B, -1>(size, want.get(), in.x1.get(), in.a1.get(), in.x2.get(),
                                             in.a2.get(), 0.3f);
            portableRows_blend3<O, A, B, -2>(size, got16.get(), in.x1.get(), in.a1.get(), in.x2.get(), a16.get(),
                                             0.3f);
            portableRows_blend3<O, A, B, -3>(size, gotF.get(), in.x1.get(), in.a1.get(), in.x2.get(), aF.get(),
                                             0.3f);
            for (size_t i = 0; i < 128; ++i) {
                ASSERT_TRUE(sameSample(want[i], got16[i])) << memberName(3, O, A, B, -2) << " sample " << i;
                ASSERT_TRUE(sameSample(want[i], gotF[i])) << memberName(3, O, A, B, -3) << " sample " << i;
            }
        }
    });
}

// ---------------------------------------------------------------------------
// Lookup by type codes: every member of every set is there and agrees with
// the model; other codes give null.

TEST(BlendPortableRows, LookupReachesEveryMember)
{
    std::mt19937 g(testSeed() + 5);
    forEachCombination([&]<int O, int A, int B, int M>() {
        using OT = SampleOf<O>;
        auto forSet = [&]<int Set>() {
            const std::string what = memberName(Set, O, A, B, M) + " by codes";
            const float f = Set == 1 ? 1.0f : 0.6f;
            checkBlock<O, A, B, M>(
                g, {{64, 2}, 0}, what, kWide,
                [f](const ISize& s, OT* o, auto* x1, auto* a1, auto* x2, auto* a2) {
                    runFound(Set, O, A, B, M, s, o, x1, a1, x2, a2, f);
                },
                [f](OT got, auto x1, auto a1, auto x2, auto a2, std::string& why) {
                    const OT want = model<Set, O, A, B, M>(x1, a1, x2, a2, f);
                    why = ", want " + std::to_string(double(want));
                    return sameSample(got, want);
                });
        };
        forSet.template operator()<1>();
        forSet.template operator()<2>();
        forSet.template operator()<3>();
    });
    for (int bad : {0, -4, 1, -7})
        for (int pos = 0; pos < 4; ++pos) {
            int c[4] = {-1, -1, -1, -1};
            c[pos] = bad;
            EXPECT_EQ(findPortableRows_blend1(c[0], c[1], c[2], c[3]), nullptr) << bad << " at " << pos;
            EXPECT_EQ(findPortableRows_blend2(c[0], c[1], c[2], c[3]), nullptr) << bad << " at " << pos;
            EXPECT_EQ(findPortableRows_blend3(c[0], c[1], c[2], c[3]), nullptr) << bad << " at " << pos;
        }
}

// ---------------------------------------------------------------------------
// Alignment: moving any one of the five pointers, or all, off a 16-byte
// boundary changes nothing.

TEST(BlendPortableRows, UnalignedPointersGiveTheSameOutput)
{
    std::mt19937 g(testSeed() + 6);
    const ISize size(64, 2);
    constexpr size_t n = 128;
    forEachCombination([&]<int O, int A, int B, int M>() {
        using OT = SampleOf<O>;
        Inputs<A, B, M> in(n, g, kWide);
        auto forSet = [&]<int Set>() {
            Buffer<OT> want(n);
            runTyped<Set, O, A, B, M>(size, want.get(), in.x1.get(), in.a1.get(), in.x2.get(), in.a2.get(), 0.7f);
            // bit p set: plane p (out, x1, a1, x2, a2) one sample off.
            for (unsigned moved : {1u, 2u, 4u, 8u, 16u, 31u}) {
                auto shifted = [moved, n]<typename T>(int plane, const Buffer<T>& src) {
                    const size_t off = (moved >> plane) & 1u;
                    Buffer<T> copy(n + 1, sentinel<T>());
                    for (size_t i = 0; i < n; ++i)
                        copy[i + off] = src[i];
                    return std::make_pair(std::move(copy), off);
                };
                Buffer<OT> out(n + 1, sentinel<OT>());
                const size_t oo = moved & 1u;
                auto [x1, o1] = shifted(1, in.x1);
                auto [a1, o2] = shifted(2, in.a1);
                auto [x2, o3] = shifted(3, in.x2);
                auto [a2, o4] = shifted(4, in.a2);
                runTyped<Set, O, A, B, M>(size, out.get() + oo, x1.get() + o1, a1.get() + o2, x2.get() + o3,
                                          a2.get() + o4, 0.7f);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_TRUE(sameSample(out[i + oo], want[i]))
                        << memberName(Set, O, A, B, M) << " moved " << moved << " sample " << i;
            }
        };
        forSet.template operator()<1>();
        forSet.template operator()<2>();
        forSet.template operator()<3>();
    });
}

// ---------------------------------------------------------------------------
// Worked values, one group of 16 equal samples each, through the lookup.

// A sample given as a double, stored in a buffer of a type code (integers as
// they are: the value must fit).
void putSample(void* p, int type, size_t i, double v)
{
    if (type == -1)
        static_cast<uint8_t*>(p)[i] = uint8_t(v);
    else if (type == -2)
        static_cast<uint16_t*>(p)[i] = uint16_t(v);
    else
        static_cast<float*>(p)[i] = float(v);
}

double getSample(const void* p, int type, size_t i)
{
    if (type == -1)
        return static_cast<const uint8_t*>(p)[i];
    if (type == -2)
        return static_cast<const uint16_t*>(p)[i];
    return static_cast<const float*>(p)[i];
}

// Whether a stored sample is the wanted value: integers exactly, floats bit
// for bit as float(want) (NaN matches NaN).
bool sameAs(const void* p, int type, size_t i, double want)
{
    if (type != -3)
        return getSample(p, type, i) == want;
    const float got = static_cast<const float*>(p)[i];
    return sameSample(got, float(want));
}

struct Case {
    int set;
    int out, x1t, x2t, a2t;
    double x1, a1, x2, a2;
    float f; // opacity (set 2) or the layer alpha (set 3); unused by set 1
    double want;
    std::string note;
};

std::string caseName(const Case& c)
{
    return memberName(c.set, c.out, c.x1t, c.x2t, c.a2t) + " x1 " + std::to_string(c.x1) + " a1 " +
           std::to_string(c.a1) + " x2 " + std::to_string(c.x2) + " a2 " + std::to_string(c.a2) + " f " +
           std::to_string(c.f) + " (" + c.note + ")";
}

void checkCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Four bytes a sample covers every type.
        Buffer<float> out(16, 0.0f), x1(16), a1(16), x2(16), a2(16);
        for (size_t i = 0; i < 16; ++i) {
            putSample(x1.get(), c.x1t, i, c.x1);
            putSample(a1.get(), c.x1t, i, c.a1);
            putSample(x2.get(), c.x2t, i, c.x2);
            putSample(a2.get(), c.a2t, i, c.a2);
        }
        runFound(c.set, c.out, c.x1t, c.x2t, c.a2t, ISize(16, 1), out.get(), x1.get(), a1.get(), x2.get(),
                 a2.get(), c.f);
        for (size_t i = 0; i < 16; ++i)
            if (!sameAs(out.get(), c.out, i, c.want)) {
                ADD_FAILURE() << caseName(c) << " lane " << i << ": got " << getSample(out.get(), c.out, i)
                              << ", want " << c.want;
                break;
            }
    }
}

TEST(BlendPortableRows, WorkedValues)
{
    const float s64 = 64 * K8;
    checkCases({
        // Full opacity.
        {1, -1, -1, -1, -1, 134, 238, 236, 102, 1, 176, "176.5 rounds to even"},
        {1, -1, -1, -1, -1, 102, 68, 166, 140, 1, 154, "154.5 rounds to even"},
        {1, -2, -1, -1, -1, 0, 34, 100, 64, 1, 18384, "18384.5 rounds to even"},
        {1, -3, -1, -1, -1, 200, 128, 50, 64, 1, 0.54883498, "Ao 0.62695891, num 0.34409699"},
        {1, -3, -1, -1, -1, 128, 0, 200, 0, 1, 128 * double(K8), "transparent: X1"},
        {1, -1, -1, -1, -1, 77, 200, 9, 0, 1, 77, "no layer alpha gives x1"},
        {1, -1, -1, -1, -1, 77, 0, 9, 200, 1, 9, "no backdrop alpha gives x2"},
        {1, -1, -1, -1, -1, 77, 31, 9, 255, 1, 9, "full layer alpha gives x2"},
        {1, -1, -2, -1, -1, 129, 65535, 0, 0, 1, 1, "16-bit x1 computed: 129 / 257 rounds to 1"},
        {1, -1, -2, -1, -1, 32768, 65535, 0, 0, 1, 128, "16-bit x1 computed: 127.5 rounds to 128"},
        {1, -1, -2, -1, -1, 129, 0, 0, 0, 1, 0, "16-bit x1 passed through: (129 + 127) / 257"},
        {1, -1, -2, -1, -1, 32768, 0, 0, 0, 1, 127, "16-bit x1 passed through: (32768 + 127) / 257"},
        {1, -2, -1, -1, -1, 0, 200, 255, 255, 1, 65535, "x2 full gives 65535"},
        {1, -2, -2, -2, -2, 65535, 1, 65535, 1, 1, 65535, "never 65536"},
        {1, -3, -3, -3, -3, 0.5, -0.0, 7, -0.0, 1, 0.5, "alphas -0.0: Ao -0.0 counts as zero"},
        {1, -3, -3, -3, -3, 0.5, 2.0, 7, 2.0, 1, 0.5, "alphas 2.0: Ao 0 passes x1"},
        {1, -3, -3, -3, -3, 0.5, 0.25, kNaN, 0.5, 1, 1.0, "NaN colour in a blended sample gives 1.0"},
        {1, -3, -3, -3, -3, 0.5, 0.5, 0.5, kInf, 1, 1.0, "infinite alpha: Ao NaN gives 1.0"},
        // General: Sa = a2 x opacity.
        {2, -1, -1, -1, -1, 250, 235, 35, 221, 0.5f, 152, "152.5 rounds to even"},
        {2, -2, -1, -1, -1, 0, 255, 255, 255, 0.5f, 32768, "32767.5 rounds to even"},
        {2, -3, -1, -1, -1, 200, 128, 50, 255, 0.5f, 0.39266887, "8-bit inputs at opacity 0.5"},
        {2, -3, -3, -3, -3, 0.75, 0.5, 0.25, 0.5, 0.5f, 0.55, "float inputs"},
        {2, -3, -3, -3, -3, 2.0, 1.0, 2.0, 1.0, 0.5f, 1.0, "N 2.0 not below Ao 1.0"},
        {2, -3, -3, -3, -3, -1.0, 0.0, 5.0, 0.0, 0.5f, -1.0, "transparent: -1.0 passed through"},
        {2, -1, -2, -1, -1, 129, 65535, 0, 0, 0.5f, 1, "opaque 16-bit backdrop computed"},
        {2, -1, -2, -1, -1, 129, 0, 0, 0, 0.5f, 0, "the same colour passed through"},
        // Uniform layer alpha: one Sa for the block.
        {3, -1, -1, -1, -1, 223, 85, 28, 0, 0.125f, 164, "164.5 rounds to even"},
        {3, -1, -1, -1, -1, 255, 255, 255, 0, 0.5f, 255, "N not below Ao"},
        {3, -3, -1, -1, -1, 10, 0, 20, 0, s64, 0.0784313753, "no backdrop alpha: x2 alone"},
        {3, -3, -1, -1, -1, 10, 255, 20, 0, s64, 0.0490580574, "opaque backdrop"},
        {3, -3, -1, -1, -1, 64, 128, 200, 0, s64, 0.464481205, "half backdrop alpha"},
        {3, -3, -3, -3, -3, 0.2, 0.5, 0.8, 0, 0.125f, 0.333333343, "float inputs"},
        {3, -3, -3, -3, -3, 2.0, 0.5, 3.0, 0, 0.125f, 1.0, "N 1.25 not below Ao 0.5625"},
        {3, -3, -3, -3, -3, -1.0, 0.5, 0.0, 0, 0.125f, -0.777777791, "no lower limit"},
        {3, -1, -1, -1, -1, 0, 0, 0, 0, kNaN, 255, "NaN S: every sample full scale"},
        {3, -2, -2, -2, -1, 0, 0, 0, 0, kNaN, 65535, "NaN S: every sample full scale"},
        {3, -3, -3, -3, -1, 0.5, 0, 0.5, 0, kNaN, 1.0, "NaN S: every sample full scale"},
        {3, -1, -3, -1, -3, 0.5, 0, 0, 0, 0.0f, 128, "float backdrop passed through: 127.5 rounds to 128"},
    });
}

// Where num < Ao fails the quotient is capped at full scale: with 8-bit
// alphas 1 and 4 and colours 255 the plain quotient is 1.0000001.
TEST(BlendPortableRows, CapAtFullScale)
{
    const float a4 = 4 * K8;
    std::vector<Case> cases;
    for (int out : {-1, -2, -3}) {
        const double full = out == -1 ? 255 : out == -2 ? 65535 : 1.0;
        cases.push_back({1, out, -1, -1, -1, 255, 1, 255, 4, 1, full, "full opacity"});
        cases.push_back({2, out, -1, -1, -1, 255, 1, 255, 4, 1.0f, full, "opacity 1"});
        cases.push_back({3, out, -1, -1, -1, 255, 1, 255, 0, a4, full, "S 4 / 255"});
        cases.push_back({1, out, -3, -3, -3, 0, 0, 2.0, 1.0, 1, full, "float colour 2.0"});
        cases.push_back({1, out, -1, -3, -1, 0, 0, kInf, 255, 1, full, "infinite colour"});
    }
    checkCases(cases);
    // The cap is an upper limit only: a float output keeps negative values.
    checkCases({
        {1, -3, -1, -3, -3, 0, 0, -1.0, 1.0, 1, -1.0, "x2 -1.0 over nothing"},
        {1, -3, -1, -3, -3, 0, 0, -0.01, 1.0, 1, double(-0.01f), "x2 -0.01 over nothing"},
        {2, -3, -3, -3, -3, -0.5, 1.0, 0, 0.5, 0.5f, double(-0.5f * 0.75f), "negative backdrop colour"},
        {3, -3, -1, -3, -3, 0, 0, -kInf, 0, 1.0f, -double(kInf), "x2 -inf"},
    });
}

// Float samples outside 0..1 saturate wherever they become integers: in the
// blended value and in the pass-through of a float backdrop colour.
TEST(BlendPortableRows, OutOfRangeFloatsSaturate)
{
    struct Value {
        float x;
        bool full; // saturates to full scale, else to 0
    };
    const Value values[] = {{1.002f, true}, {-0.01f, false}, {2.0f, true},   {kInf, true},
                            {-kInf, false}, {-1e30f, false}, {130.0f, true}, {-1.0f, false}};
    std::vector<Case> cases;
    for (int out : {-1, -2})
        for (int set : {1, 2, 3}) {
            const double full = out == -1 ? 255 : 65535;
            for (const Value& v : values) {
                // Layer colour over nothing with a full layer alpha.
                const std::string x = std::to_string(v.x);
                cases.push_back({set, out, -1, -3, -1, 0, 0, v.x, 255, 1.0f, v.full ? full : 0.0, "x2 " + x});
                cases.push_back({set, out, -2, -3, -3, 0, 0, v.x, 1.0, 1.0f, v.full ? full : 0.0, "x2 " + x});
                // A transparent sample of a float backdrop.
                cases.push_back({set, out, -3, -1, -2, v.x, 0, 0, 0, 0.0f, v.full ? full : 0.0, "x1 " + x});
            }
            cases.push_back({set, out, -3, -2, -1, kNaN, 0, 0, 0, 0.0f, 0, "x1 NaN passed through"});
            const double half = out == -1 ? 76.0 : 19660.0;
            cases.push_back({set, out, -3, -3, -3, 0.3, 0, 0, 0, 0.0f, half, "x1 0.3: halves to even"});
        }
    checkCases(cases);
}

// ---------------------------------------------------------------------------
// Transparent samples among blended ones: lanes whose result alpha is zero
// take the backdrop colour in the output type (the table below), the others
// their blended value, lane by lane within one group.

struct PassCase {
    int out, x1t;
    double x1;
    double want;
};

const PassCase kPassThrough[] = {
    {-1, -1, 0, 0},          {-1, -1, 1, 1},           {-1, -1, 128, 128},        {-1, -1, 255, 255},
    {-1, -2, 129, 0},        {-1, -2, 130, 1},         {-1, -2, 386, 1},          {-1, -2, 387, 2},
    {-1, -2, 32768, 127},    {-1, -2, 65407, 254},     {-1, -2, 65408, 255},      {-1, -2, 65535, 255},
    {-1, -3, 0.5, 128},      {-1, -3, 0.3, 76},        {-1, -3, 1.0, 255},        {-1, -3, 0.1, 26},
    {-1, -3, 1.2, 255},      {-1, -3, -0.1, 0},        {-1, -3, kNaN, 0},         {-1, -3, 2.0, 255},
    {-2, -1, 200, 51400},    {-2, -1, 128, 32896},     {-2, -1, 255, 65535},      {-2, -1, 1, 257},
    {-2, -2, 0, 0},          {-2, -2, 12345, 12345},   {-2, -2, 65535, 65535},    {-2, -3, 0.5, 32768},
    {-2, -3, 0.3, 19660},    {-2, -3, 1.0, 65535},     {-2, -3, 1.5, 65535},      {-2, -3, -0.00001, 0},
    {-2, -3, kNaN, 0},       {-3, -1, 128, 128 * double(K8)},                     {-3, -1, 255, 1.0},
    {-3, -2, 32768, 32768 * double(K16)},               {-3, -2, 65535, 1.0},      {-3, -3, 0.3, double(0.3f)},
    {-3, -3, -0.0, -0.0},    {-3, -3, 2.0, 2.0},       {-3, -3, -1.0, -1.0},      {-3, -3, kInf, double(kInf)},
};

// Bits of the zero lanes of each group tried: all, none, and mixtures.
const unsigned kZeroLanes[] = {0xFFFFu, 0x0000u, 0x0001u, 0x8000u, 0xA5C3u, 0x0FF0u, 0x7FFEu};

TEST(BlendPortableRows, TransparentSamplesPassTheBackdropColourThrough)
{
    std::mt19937 g(testSeed() + 7);
    int tried = 0;
    forEachCombination([&]<int O, int A, int B, int M>() {
        using OT = SampleOf<O>;
        auto forSet = [&]<int Set>() {
            // Set 3 runs with S 0, so that a sample without backdrop alpha
            // has no result alpha.
            const float f = Set == 3 ? 0.0f : 0.5f;
            for (const PassCase& pc : kPassThrough) {
                if (pc.out != O || pc.x1t != A)
                    continue;
                for (unsigned zero : kZeroLanes) {
                    // Zero lanes: no alpha, and a layer colour that must not
                    // matter. Other lanes: some backdrop alpha, random
                    // colours and layer alpha.
                    Buffer<SampleOf<A>> x1(16), a1(16);
                    Buffer<SampleOf<B>> x2(16);
                    Buffer<SampleOf<M>> a2(16);
                    for (size_t i = 0; i < 16; ++i) {
                        const bool z = (zero >> i) & 1u;
                        putSample(x1.get(), A, i, pc.x1);
                        do
                            a1[i] = z ? SampleOf<A>(0) : inRangeSample<SampleOf<A>>(g);
                        while (!z && a1[i] == SampleOf<A>(0));
                        x2[i] = inRangeSample<SampleOf<B>>(g);
                        if constexpr (B == -3)
                            x2[i] = z ? kNaN : x2[i];
                        a2[i] = z ? SampleOf<M>(0) : inRangeSample<SampleOf<M>>(g);
                    }
                    Buffer<OT> out(16, sentinel<OT>());
                    runTyped<Set, O, A, B, M>(ISize(16, 1), out.get(), x1.get(), a1.get(), x2.get(), a2.get(), f);
                    ++tried;
                    for (size_t i = 0; i < 16; ++i) {
                        const bool z = (zero >> i) & 1u;
                        const double want = z ? pc.want : double(model<Set, O, A, B, M>(x1[i], a1[i], x2[i], a2[i], f));
                        if (!sameAs(out.get(), O, i, want)) {
                            ADD_FAILURE() << memberName(Set, O, A, B, M) << " x1 " << pc.x1 << " zero lanes "
                                          << zero << " lane " << i << (z ? " (zero)" : " (blended)") << ": got "
                                          << double(out[i]) << ", want " << want;
                            break;
                        }
                    }
                }
            }
        };
        forSet.template operator()<1>();
        forSet.template operator()<2>();
        forSet.template operator()<3>();
    });
    EXPECT_EQ(tried, 3 * 9 * int(std::size(kPassThrough)) * int(std::size(kZeroLanes)));
}

// ---------------------------------------------------------------------------
// Properties of the all-8-bit members, every input that matters.

// One row of 4096 lanes per call: fill(i, x1, a1, x2, a2) sets lane i,
// check(i, out) tests it.
template <int O, int Set, class Fill, class Check>
void sweep8(int calls, float f, const Fill& fill, const Check& check)
{
    using OT = SampleOf<O>;
    const ISize size(4096, 1);
    Buffer<uint8_t> x1(4096), a1(4096), x2(4096), a2(4096);
    Buffer<OT> out(4096);
    for (int c = 0; c < calls; ++c) {
        for (int i = 0; i < 4096; ++i)
            fill(c * 4096 + i, x1[size_t(i)], a1[size_t(i)], x2[size_t(i)], a2[size_t(i)]);
        runTyped<Set, O, -1, -1, -1>(size, out.get(), x1.get(), a1.get(), x2.get(), a2.get(), f);
        for (int i = 0; i < 4096; ++i)
            if (!check(c * 4096 + i, x1[size_t(i)], a1[size_t(i)], x2[size_t(i)], a2[size_t(i)], out[size_t(i)]))
                return;
    }
}

TEST(BlendPortableRows, EightBitProperties)
{
    // Over an opaque backdrop the blend is the interpolation by a2, rounded
    // to nearest: every (x1, x2, a2).
    sweep8<-1, 1>(
        4096, 1.0f,
        [](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
            x1 = uint8_t(k >> 16), a1 = 255, x2 = uint8_t(k >> 8), a2 = uint8_t(k);
        },
        [](int, uint8_t x1, uint8_t, uint8_t x2, uint8_t a2, uint8_t got) {
            const int want = (x2 * a2 + x1 * (255 - a2) + 127) / 255;
            EXPECT_EQ(got, want) << "x1 " << int(x1) << " x2 " << int(x2) << " a2 " << int(a2);
            return got == want;
        });
    // Equal colours stay: every (x, a1, a2) with some alpha.
    sweep8<-1, 1>(
        4096, 1.0f,
        [](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
            x1 = x2 = uint8_t(k >> 16), a1 = uint8_t(k >> 8), a2 = uint8_t(k);
        },
        [](int, uint8_t x1, uint8_t a1, uint8_t, uint8_t a2, uint8_t got) {
            EXPECT_EQ(got, x1) << "a1 " << int(a1) << " a2 " << int(a2);
            return got == x1;
        });
    // No layer alpha gives the backdrop colour (0: every (x1, a1, x2)), no
    // backdrop alpha the layer colour (1: every (x1, x2, a2 > 0)), a full
    // layer alpha the layer colour (2: every (x1, a1, x2)).
    for (int which = 0; which < 3; ++which)
        sweep8<-1, 1>(
            4096, 1.0f,
            [which](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
                x1 = uint8_t(k >> 16), x2 = uint8_t(k >> 8);
                a1 = which == 1 ? 0 : uint8_t(k);
                a2 = which == 0 ? 0 : which == 1 ? uint8_t(std::max(k & 255, 1)) : 255;
            },
            [which](int, uint8_t x1, uint8_t a1, uint8_t x2, uint8_t a2, uint8_t got) {
                // a1 = a2 = 0 (in case 0) passes x1 through.
                const int want = which == 0 ? x1 : x2;
                EXPECT_EQ(got, want) << which << " x1 " << int(x1) << " a1 " << int(a1) << " x2 " << int(x2)
                                     << " a2 " << int(a2);
                return got == want;
            });
    // General set: no layer alpha over any non-zero backdrop alpha gives the
    // backdrop colour, at any opacity.
    for (float op : {0.5f, 0.01f, 0.99f})
        sweep8<-1, 2>(
            16, op,
            [](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
                x1 = uint8_t(k >> 8), a1 = uint8_t(std::max(k & 255, 1)), x2 = uint8_t(k * 7), a2 = 0;
            },
            [op](int, uint8_t x1, uint8_t a1, uint8_t, uint8_t, uint8_t got) {
                EXPECT_EQ(got, x1) << "opacity " << op << " a1 " << int(a1);
                return got == x1;
            });
    // Uniform set with S 0: every sample with a backdrop alpha gives its
    // backdrop colour exactly (8-bit here, 16-bit below).
    sweep8<-1, 3>(
        16, 0.0f,
        [](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
            x1 = uint8_t(k >> 8), a1 = uint8_t(k), x2 = uint8_t(k * 7), a2 = 0;
        },
        [](int, uint8_t x1, uint8_t a1, uint8_t, uint8_t, uint8_t got) {
            EXPECT_EQ(got, x1) << "a1 " << int(a1);
            return got == x1;
        });
    const ISize size(4096, 1);
    Buffer<uint16_t> x1(4096), a1(4096), x2(4096, 999), out(4096);
    for (uint32_t a : {1u, 2u, 255u, 256u, 32768u, 65534u, 65535u})
        for (uint32_t base = 0; base < 65536; base += 4096) {
            for (uint32_t i = 0; i < 4096; ++i) {
                x1[i] = uint16_t(base + i);
                a1[i] = uint16_t(a);
            }
            portableRows_blend3<-2, -2, -2, -2>(size, out.get(), x1.get(), a1.get(), x2.get(), nullptr, 0.0f);
            for (uint32_t i = 0; i < 4096; ++i)
                ASSERT_EQ(out[i], x1[i]) << "a1 " << a;
        }
}

} // namespace
