#pragma once

// An independent per-sample model of the three-input multiply, written from
// its formulas with 64-bit integers and single-precision float operations in
// the documented order, and helpers shared by its tests.

#include "datastorage/kernels/mul3/DataProcessing_mul3.h"

#include "kernels/kernel_test_util.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace Mul3Model {

using namespace KernelTest;

inline const float kK8 = std::bit_cast<float>(0x3B808081u);
inline const float kK16 = std::bit_cast<float>(0x37800080u);

inline int working(int in1, int in2, int in3)
{
    if (in1 == -2 || in2 == -2 || in3 == -2)
        return -2;
    if (in1 == -1 || in2 == -1 || in3 == -1)
        return -1;
    return -3;
}

// A float on an integer scale, saturating: NaN and scaled values at or below
// 0 give 0, at or above full scale give full scale. In between the scalar
// loops add 0.5 in single precision and truncate, the rows round to nearest
// with ties to even.
inline int64_t toInt(float x, float scale, bool nearest)
{
    const float v = x * scale;
    if (std::isnan(v) || v <= 0.0f)
        return 0;
    if (v >= scale)
        return int64_t(scale);
    if (nearest)
        return int64_t(std::nearbyintf(v));
    const float q = v + 0.5f;
    return int64_t(q);
}

// out = in1 x in2 x in3 for the member (out, in1, in2, in3), samples held as
// doubles (an integer sample's value, or a float exactly).
inline double product(int out, int in1, int in2, int in3, double a, double b, double c, bool nearest)
{
    const int w = working(in1, in2, in3);
    const double v[3] = {a, b, c};
    const int t[3] = {in1, in2, in3};
    if (w == -3) {
        const float ab = float(a) * float(b);
        const float p = ab * float(c);
        if (out == -3)
            return p;
        return double(toInt(p, out == -1 ? 255.0f : 65535.0f, nearest));
    }
    int64_t x[3];
    for (int i = 0; i < 3; ++i) {
        if (t[i] == w)
            x[i] = int64_t(v[i]);
        else if (t[i] == -1) // 8-bit into the 16-bit domain
            x[i] = int64_t(v[i]) * 257;
        else
            x[i] = toInt(float(v[i]), w == -1 ? 255.0f : 65535.0f, nearest);
    }
    int64_t p;
    if (w == -1) {
        p = (x[0] * x[1] * x[2] + 32258) / 65025;
    } else {
        const int64_t m = (x[0] * x[1] + 32767) / 65535;
        p = (m * x[2] + 32767) / 65535;
    }
    if (out == w)
        return double(p);
    if (w == -1)
        return out == -2 ? double(p * 257) : double(float(p) * kK8);
    return out == -1 ? double((p + 127) / 257) : double(float(p) * kK16);
}

// Equal as samples: the same value and sign, or both NaN.
inline bool same(double got, double want)
{
    if (std::isnan(got) || std::isnan(want))
        return std::isnan(got) && std::isnan(want);
    return got == want && std::signbit(got) == std::signbit(want);
}

inline std::string name4(int out, int in1, int in2, int in3)
{
    return std::string("(") + DataStorageTest::sampleTypeName(out) + ", " + DataStorageTest::sampleTypeName(in1) + ", " + DataStorageTest::sampleTypeName(in2) + ", " + DataStorageTest::sampleTypeName(in3) +
           ")";
}

inline BaseDataProcessing::ptr_t create(int out, int in1, int in2, int in3)
{
    return createDataProcessing_mul3(ChannelType(out), ChannelType(in1), ChannelType(in2), ChannelType(in3));
}

// f.template operator()<Out, In1, In2, In3>() for all 81 combinations.
template <class F>
void forEach81(F&& f)
{
    auto level3 = [&]<int O, int A, int B>() {
        f.template operator()<O, A, B, -1>();
        f.template operator()<O, A, B, -2>();
        f.template operator()<O, A, B, -3>();
    };
    forEachCombination([&]<int O, int A, int B>() { level3.template operator()<O, A, B>(); });
}

} // namespace Mul3Model
