#pragma once

// One value in every lane of a 16 x 1 block through a separable family's
// process4, on the vector rows (SIMD level -1, the detected one) or on the
// scalar loops (level 0); samples held as doubles by type code, so that a
// table of worked values can mix the 81 members. The 16 lanes must agree.
// checkWorked runs such a table.

#include "kernels/combiner/separable_rows_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace SeparableBlock {

using namespace SeparableModel;

constexpr int U8 = -1, U16 = -2, F = -3;

struct Types {
    int out, x1, x2, a2;
};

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

inline double runBlock(Mode m, const Types& t, double x1, double a1, double x2, double a2, float opacity, bool invert,
                       int level)
{
    const size_t n = 16;
    std::vector<unsigned char> o(n * sizeOf(t.out)), bx1(n * sizeOf(t.x1)), ba1(n * sizeOf(t.x1)),
        bx2(n * sizeOf(t.x2)), ba2(n * sizeOf(t.a2));
    for (size_t i = 0; i < n; ++i) {
        put(bx1, t.x1, i, x1);
        put(ba1, t.x1, i, a1);
        put(bx2, t.x2, i, x2);
        put(ba2, t.a2, i, a2);
    }
    auto p = factoryOf(m)(ChannelType(t.out), ChannelType(t.x1), ChannelType(t.x1), ChannelType(t.x2),
                          ChannelType(t.a2));
    EXPECT_TRUE(p);
    if (!p)
        return std::numeric_limits<double>::quiet_NaN();
    p->setParameter(opacity);
    p->setInvert(invert);
    Testing::overrideSimdLevel(level);
    p->process4(o.data(), bx1.data(), ba1.data(), bx2.data(), ba2.data(), ISize(16, 1), 0);
    Testing::overrideSimdLevel(-1);
    const double first = get(o, t.out, 0);
    for (size_t i = 1; i < n; ++i) {
        const double v = get(o, t.out, i);
        EXPECT_TRUE(std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(first) || (std::isnan(v) && std::isnan(first)))
            << "lane " << i << " gives " << v << ", lane 0 " << first;
    }
    return first;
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

// A table of worked values: each row on the rows, the loops or both.
enum Path { Rows, Loops, Both };

struct Worked {
    const char* what;
    Mode mode;
    Types types;
    double x1, a1, x2, a2;
    float opacity;
    bool invert;
    Path path;
    double want;
};

template <size_t N>
void checkWorked(const Worked (&table)[N])
{
    for (const Worked& w : table)
        for (const Path path : {Rows, Loops}) {
            if (w.path != Both && w.path != path)
                continue;
            const double got =
                runBlock(w.mode, w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert, path == Rows ? -1 : 0);
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << modeName(w.mode) << " " << w.what << (w.invert ? " inverted" : "") << " on the "
                << (path == Rows ? "rows" : "loops") << ": " << got << ", want " << w.want;
        }
}

} // namespace SeparableBlock
