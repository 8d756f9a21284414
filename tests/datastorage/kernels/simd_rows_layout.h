#pragma once

// The layout checks shared by the tests of the SSE2 row families: the seed
// of a run, the canary sample and the sample comparison, the span and guard
// of a block's buffers, and an input held at two alignments.

#include "kernels/vector_rows_model.h"

#include "datastorage/base/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace SimdRowsLayout {

using Ilvex::ISize;
using VectorModel::Buffer;

// The run's seed: ILVEX_TEST_SEED when set, else the fallback; printed once
// with the label so that a failure can be replayed.
inline uint32_t testSeed(uint32_t fallback, const char* label)
{
    static const uint32_t seed = [&] {
        const char* env = std::getenv("ILVEX_TEST_SEED");
        const uint32_t s = env ? uint32_t(std::strtoul(env, nullptr, 0)) : fallback;
        std::printf("%s: seed %u (ILVEX_TEST_SEED)\n", label, s);
        return s;
    }();
    return seed;
}

// The float whose single-precision product with scale is exactly target
// (the half-way inputs of the conversions); NaN when none is near.
inline float floatWithProduct(float target, float scale)
{
    float x = target / scale;
    for (int i = 0; i < 64 && x * scale != target; ++i)
        x = std::nextafterf(x, x * scale < target ? 1.0f : 0.0f);
    return x * scale == target ? x : std::numeric_limits<float>::quiet_NaN();
}

// What the buffers hold where no row may write.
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

// Bit for bit, except that any NaN equals any NaN (which NaN comes out of
// two NaN operands depends on their order).
template <typename T>
bool sameSample(T a, T b)
{
    if constexpr (std::is_same_v<T, float>) {
        if (std::isnan(a) && std::isnan(b))
            return true;
    }
    return VectorModel::sameBits(a, b);
}

// Canaries after the last row and before a shifted output.
constexpr int kGuard = 32;

// The samples a block reaches: rows 64 apart, one row as wide as it is.
inline size_t spanOf(const ISize& s)
{
    return size_t(std::max(64 * std::max(s.height, 1), s.width));
}

// The same samples at offset 0 and at offset 1 of two 64-byte aligned
// buffers, so that either pointer can be handed over.
template <typename T>
struct Input {
    Buffer<T> at0, at1;
    explicit Input(size_t n) : at0(n + 1), at1(n + 1) {}
    void set(size_t i, T v)
    {
        at0[i] = v;
        at1[i + 1] = v;
    }
    const T* ptr(bool shifted) const { return shifted ? at1.get() + 1 : at0.get(); }
};

} // namespace SimdRowsLayout
