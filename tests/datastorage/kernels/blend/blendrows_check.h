#pragma once

// The models, inputs and block checks of the portable Normal blend rows'
// tests (test_blendrows.cpp). The checks over every member compile in nine
// units of their own, one per output and backdrop type (the 81 members
// instantiated in one unit took minutes to compile): BlendRowsCheck::Members
// is declared here, defined in blendrows_members.h and instantiated in the
// generated parts that CMakeLists.txt adds to ds_blendrows_test.

#include "kernels/member_parts.h"
#include "datastorage/kernels/blend/BlendRows.h"

#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace BlendRowsCheck {

using MemberParts::forEachPair;
using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Buffer;
using VectorModel::sameBits;

inline constexpr float K8 = std::bit_cast<float>(0x3B808081u);
inline constexpr float K16 = std::bit_cast<float>(0x37800080u);
inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline const float kNaN = std::numeric_limits<float>::quiet_NaN();

inline uint32_t testSeed()
{
    static const uint32_t seed = [] {
        const char* env = std::getenv("ILVEX_TEST_SEED");
        const uint32_t s = env ? uint32_t(std::strtoul(env, nullptr, 0)) : 0xb1e4d5u;
        std::printf("blend rows: seed %u (ILVEX_TEST_SEED)\n", s);
        return s;
    }();
    return seed;
}

inline const char* typeName(int code)
{
    return DataStorageTest::sampleTypeName(code);
}

inline std::string memberName(int set, int o, int a, int b, int c)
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
inline const float kFactors[] = {0.5f, 0.2f, 0.999f, 1e-6f, 64 * K8, 1.0f, 0.0f};
// Beyond those, for the bit-for-bit model only.
inline const float kWideFactors[] = {1.5f, -0.25f, kNaN};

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

// The member of a set by type codes (out of line, like reportSample below).
void runFound(int set, int o, int a, int b, int c, const ISize& s, void* out, const void* x1, const void* a1,
              const void* x2, const void* a2, float f);

// ---------------------------------------------------------------------------
// Blocks with guard samples: the output sits between 16 guard samples on
// each side, filled with a sentinel; every sample the row loop must not
// write has to keep it.

struct Layout {
    ISize size;
    int outOffset = 0; // samples the output lies past a 64-byte boundary
};

inline const Layout kLayouts[] = {
    {{64, 3}, 0}, {{64, 2}, 1}, {{16, 2}, 0}, {{32, 2}, 3}, {{256, 1}, 0},
    {{0, 3}, 0},  {{-16, 2}, 0}, {{16, 0}, 0}, {{16, -1}, 0},
};

inline constexpr int kGuard = 16;

inline bool insideBlock(const ISize& size, size_t p)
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

struct WideGen {
    template <typename T>
    T operator()(std::mt19937& g) const
    {
        return wideSample<T>(g);
    }
};
struct InRangeGen {
    template <typename T>
    T operator()(std::mt19937& g) const
    {
        return inRangeSample<T>(g);
    }
};
inline constexpr WideGen kWide;
inline constexpr InRangeGen kInRange;

// Reports a wrong output sample of a block: inside it (with x1, a1, x2, a2
// and the wanted value) or outside it (none). Out of line: the message,
// inlined into every member's check, made their units slow to compile.
void reportSample(const std::string& what, const Layout& layout, int sample, double got,
                  std::initializer_list<double> inputs);

// Runs a member on random inputs in one layout and checks every sample of
// the output buffer: inside the block check(out, x1, a1, x2, a2, want) must
// hold (want: the value it wanted, for the report), outside the sentinel
// must remain.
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
        double want = 0.0;
        if (inside ? !check(out[j], in.x1[p], in.a1[p], in.x2[p], in.a2[p], want)
                   : !sameSample(out[j], sentinel<OT>())) {
            ++failures;
            if (inside)
                reportSample(what, layout, int(j) - int(first), double(out[j]),
                             {double(in.x1[p]), double(in.a1[p]), double(in.x2[p]), double(in.a2[p]), want});
            else
                reportSample(what, layout, int(j) - int(first), double(out[j]), {});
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
// Samples held as doubles.

// A sample given as a double, stored in a buffer of a type code (integers as
// they are: the value must fit).
inline void putSample(void* p, int type, size_t i, double v)
{
    if (type == -1)
        static_cast<uint8_t*>(p)[i] = uint8_t(v);
    else if (type == -2)
        static_cast<uint16_t*>(p)[i] = uint16_t(v);
    else
        static_cast<float*>(p)[i] = float(v);
}

inline double getSample(const void* p, int type, size_t i)
{
    if (type == -1)
        return static_cast<const uint8_t*>(p)[i];
    if (type == -2)
        return static_cast<const uint16_t*>(p)[i];
    return static_cast<const float*>(p)[i];
}

// Whether a stored sample is the wanted value: integers exactly, floats bit
// for bit as float(want) (NaN matches NaN).
inline bool sameAs(const void* p, int type, size_t i, double want)
{
    if (type != -3)
        return getSample(p, type, i) == want;
    const float got = static_cast<const float*>(p)[i];
    return sameSample(got, float(want));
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

inline const PassCase kPassThrough[] = {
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
inline const unsigned kZeroLanes[] = {0xFFFFu, 0x0000u, 0x0001u, 0x8000u, 0xA5C3u, 0x0FF0u, 0x7FFEu};

// ---------------------------------------------------------------------------
// The checks over the nine members with output type O and backdrop type A
// (x2 and a2 of every type), in the order of the 81 combinations; the
// generators and counts run on from one part to the next.

template <int O, int A>
struct Members {
    // Against both models in every layout (set 1, 2 or 3).
    static void againstModels(int set, std::mt19937& g);
    // The uniform set with 16-bit and float layer alphas against the 8-bit
    // one (members with an 8-bit a2 only).
    static void ignoresAlphaType(std::mt19937& g);
    // Every set's member through the lookup by type codes.
    static void lookup(std::mt19937& g);
    // Transparent lanes among blended ones; adds the blocks tried.
    static void transparent(std::mt19937& g, int& tried);
    // Pointers off a 16-byte boundary.
    static void unaligned(std::mt19937& g);
};

} // namespace BlendRowsCheck
