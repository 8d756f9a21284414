#pragma once

// One-sample calls of the blend-mode processors by sample-type code: a
// sample of any processing type held in a small poisoned buffer, process4 /
// process5 on one position, and the comparison of a result (integers
// exactly, floats bit for bit).

#include "datastorage/processing/DataProcessing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace CombinerTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

constexpr int U8 = -1, U16 = -2, F = -3;

inline uint32_t bitsOf(float v)
{
    return std::bit_cast<uint32_t>(v);
}

inline float floatOfBits(uint32_t b)
{
    return std::bit_cast<float>(b);
}

inline const char* typeName(int t)
{
    return t == U8 ? "u8" : t == U16 ? "u16" : t == F ? "float" : "?";
}

// One sample of any processing type, its bytes poisoned until written.
struct Cell {
    alignas(8) unsigned char bytes[8];

    Cell() { std::memset(bytes, 0xCD, sizeof bytes); }
    Cell(int type, double v) : Cell() { put(type, v); }

    void put(int type, double v)
    {
        if (type == U8) {
            const uint8_t s = uint8_t(v);
            std::memcpy(bytes, &s, 1);
        } else if (type == U16) {
            const uint16_t s = uint16_t(v);
            std::memcpy(bytes, &s, 2);
        } else {
            const float s = float(v);
            std::memcpy(bytes, &s, 4);
        }
    }
    double get(int type) const
    {
        if (type == U8)
            return bytes[0];
        if (type == U16) {
            uint16_t s;
            std::memcpy(&s, bytes, 2);
            return s;
        }
        return asFloat();
    }
    float asFloat() const
    {
        float s;
        std::memcpy(&s, bytes, 4);
        return s;
    }
};

// An input sample: its type code and value.
struct In {
    int type;
    double v;
};

// process4 on one position.
inline Cell one4(BaseDataProcessing& p, In x1, In a1, In x2, In a2)
{
    Cell o;
    const Cell c1(x1.type, x1.v), c2(a1.type, a1.v), c3(x2.type, x2.v), c4(a2.type, a2.v);
    p.process4(o.bytes, c1.bytes, c2.bytes, c3.bytes, c4.bytes, ISize(1, 1), 0);
    return o;
}

// process5 on one position; x3 is a float.
inline Cell one5(BaseDataProcessing& p, In x1, In a1, In x2, In a2, float x3)
{
    Cell o;
    const Cell c1(x1.type, x1.v), c2(a1.type, a1.v), c3(x2.type, x2.v), c4(a2.type, a2.v), c5(F, x3);
    p.process5(o.bytes, c1.bytes, c2.bytes, c3.bytes, c4.bytes, c5.bytes, ISize(1, 1), 0);
    return o;
}

// A result against the expected value: integers exactly, floats bit for bit.
inline void expectSample(const Cell& got, int type, double expected)
{
    if (type == F)
        EXPECT_EQ(bitsOf(got.asFloat()), bitsOf(float(expected))) << got.asFloat() << " vs " << float(expected);
    else
        EXPECT_EQ(got.get(type), expected);
}

} // namespace CombinerTest
