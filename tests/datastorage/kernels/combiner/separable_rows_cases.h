#pragma once

// Small cases of the separable families' SSE2 rows and their loops: one
// value in every lane of a 16-sample block through a factory's member at the
// rows' level or at level 0, the comparison of a result, and the layout case
// that calls a rows entry directly on planes with canaries (every width,
// height, alignment and the output over x1) against the per-lane model.

#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace SeparableCases {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;

constexpr int U8 = -1, U16 = -2, F = -3;

inline size_t sizeOf(int type)
{
    return type == U8 ? 1 : type == U16 ? 2 : 4;
}

inline void put(std::vector<unsigned char>& b, int type, size_t i, double v)
{
    if (type == U8) {
        b[i] = uint8_t(v);
    } else if (type == U16) {
        const uint16_t s = uint16_t(v);
        std::memcpy(&b[2 * i], &s, 2);
    } else {
        const float f = float(v);
        std::memcpy(&b[4 * i], &f, 4);
    }
}

inline double get(const std::vector<unsigned char>& b, int type, size_t i)
{
    if (type == U8)
        return b[i];
    if (type == U16) {
        uint16_t s;
        std::memcpy(&s, &b[2 * i], 2);
        return s;
    }
    float f;
    std::memcpy(&f, &b[4 * i], 4);
    return f;
}

struct Types {
    int out, x1, x2, a2;
};

// One value in every lane of a block {width, height} (rows 64 samples
// apart; 16 x 1 unless given) through process4 of the factory's member;
// level -1 the detected SIMD level (the rows where the family has them), 0
// the scalar loops. The lanes must agree; lane 0 is returned.
inline double runBlock(CombinerFactory make, const Types& t, double x1, double a1, double x2, double a2, float opacity,
                       bool invert, int level, ISize size = ISize(16, 1))
{
    const size_t n = size_t(64) * size_t(std::max(size.height, 1)) + size_t(std::max(size.width, 0));
    std::vector<unsigned char> o(n * sizeOf(t.out)), bx1(n * sizeOf(t.x1)), ba1(n * sizeOf(t.x1)),
        bx2(n * sizeOf(t.x2)), ba2(n * sizeOf(t.a2));
    for (size_t i = 0; i < n; ++i) {
        put(bx1, t.x1, i, x1);
        put(ba1, t.x1, i, a1);
        put(bx2, t.x2, i, x2);
        put(ba2, t.a2, i, a2);
    }
    auto p = make(ChannelType(t.out), ChannelType(t.x1), ChannelType(t.x1), ChannelType(t.x2), ChannelType(t.a2));
    EXPECT_TRUE(p);
    if (!p)
        return std::numeric_limits<double>::quiet_NaN();
    p->setParameter(opacity);
    p->setInvert(invert);
    Testing::overrideSimdLevel(level);
    p->process4(o.data(), bx1.data(), ba1.data(), bx2.data(), ba2.data(), size, 0);
    Testing::overrideSimdLevel(-1);
    const double first = get(o, t.out, 0);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const double v = get(o, t.out, size_t(y) * 64 + size_t(x));
            EXPECT_TRUE(std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(first) ||
                        (std::isnan(v) && std::isnan(first)))
                << "lane " << x << " of row " << y << " gives " << v << ", lane 0 " << first;
        }
    return first;
}

// The same through the member of mode m.
inline double runBlock(Mode m, const Types& t, double x1, double a1, double x2, double a2, float opacity, bool invert,
                       int level, ISize size = ISize(16, 1))
{
    return runBlock(factoryOf(m), t, x1, a1, x2, a2, opacity, invert, level, size);
}

// Integers exactly, floats bit for bit (the sign of zero included), any NaN
// for a NaN.
inline bool sameResult(int outType, double got, double want)
{
    if (std::isnan(want))
        return std::isnan(got);
    if (outType == F)
        return std::bit_cast<uint32_t>(float(got)) == std::bit_cast<uint32_t>(float(want));
    return got == want;
}

// The blocks of the hand-off tests: widths that are multiples of 16 take
// the rows at the rows' level (-1), the other widths and level 0 the loops.
struct HandOffCase {
    int width, level;
    bool rows;
};
inline constexpr HandOffCase kHandOffCases[] = {{16, -1, true},   {64, -1, true},   {1, -1, false},
                                               {17, -1, false}, {40, -1, false}, {16, 0, false}};

// The rows entry of one member, as the families declare them, and the HSL
// processor's, which takes x3 before the opacity.
template <int Out, int X1, int X2, int A2>
using RowsEntry = void (*)(const ISize&, bool, SampleOf<Out>*, const SampleOf<X1>*, const SampleOf<X1>*,
                           const SampleOf<X2>*, const SampleOf<A2>*, float);
template <int Out, int X1, int X2, int A2>
using BlendPlaneRowsEntry = void (*)(const ISize&, bool, SampleOf<Out>*, const SampleOf<X1>*, const SampleOf<X1>*,
                                     const SampleOf<X2>*, const SampleOf<A2>*, const float*, float);

// The entry of mode m's member called on a block of the given size over
// random planes, one plane shifted off its alignment (0 the output, 1 to 4
// x1, a1, x2, a2, 5 none, 6 x3 of a BlendPlaneRowsEntry), the output over x1
// where asked and the types allow; every sample against the model, canaries
// untouched.
template <int Out, int X1, int X2, int A2, class Entry>
void layoutCase(Mode m, Entry rows, const ISize& size, int shifted, bool overX1, float opacity, bool invert,
                uint32_t seed)
{
    constexpr bool five = std::is_same_v<Entry, BlendPlaneRowsEntry<Out, X1, X2, A2>>;
    static_assert(five || std::is_same_v<Entry, RowsEntry<Out, X1, X2, A2>>, "a rows entry");
    using O = SampleOf<Out>;
    using namespace SimdRowsLayout;
    const size_t span = spanOf(size);
    std::mt19937 g(seed);
    Planes<Out, X1, X2, A2> pl(span + 16);
    pl.fillRandom(g);
    if constexpr (five)
        pl.fillBlend(g);
    Input<SampleOf<X1>> x1(span), a1(span);
    Input<SampleOf<X2>> x2(span);
    Input<SampleOf<A2>> a2(span);
    Input<float> x3(five ? span : 0);
    for (size_t i = 0; i < span; ++i) {
        x1.set(i, pl.x1[i]);
        a1.set(i, pl.a1[i]);
        x2.set(i, pl.x2[i]);
        a2.set(i, pl.a2[i]);
        if constexpr (five)
            x3.set(i, pl.x3[i]);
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
    if constexpr (five)
        rows(size, invert, o, px1, a1.ptr(shifted == 2), x2.ptr(shifted == 3), a2.ptr(shifted == 4),
             x3.ptr(shifted == 6), opacity);
    else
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
            want = modelLane<O>(m, pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d,
                                five ? pl.x3[i] : 0.0f);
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

} // namespace SeparableCases
