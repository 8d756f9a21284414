#pragma once

// An independent per-sample model of the kernels' vector rows, written with
// plain C++ arithmetic (no SSE): float-to-integer conversions saturate (NaN
// and values below 0 give 0, values above full scale give full scale) and
// round to nearest with ties to even in between, and negative zero survives.
//
// Each conversion also notes whether the scalar loops (which add 0.5 and
// truncate) may give another integer for it: an exact half or the largest
// float below one half inside the nominal range [0, max]. Away from those
// points both paths must agree exactly; out-of-range values and NaN saturate
// alike on both.

#include "datastorage/base/channel/ProcessingSamples.h"

#include "DataStorageTestSupport.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace VectorModel {

using namespace Ilvex::DataStorage;
using DataStorageTest::sameBits;

// Where a vector result may legitimately differ from the scalar loop's.
struct Divergence {
    bool possible = false;
};

// v rounded to nearest even as a 32-bit integer; NaN, infinities and values
// outside the int32 range give INT32_MIN.
inline int32_t roundEven(float v)
{
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    return int32_t(std::nearbyintf(v));
}

// Notes the points where adding 0.5 and truncating differs from rounding to
// nearest even, for a value scaled to [0, scale].
inline void noteScaled(float s, float scale, Divergence& d)
{
    const float belowHalf = std::nextafterf(0.5f, 0.0f);
    if (s >= 0.0f && s <= scale && (s - std::floor(s) == 0.5f || s == belowHalf))
        d.possible = true;
}

// The scaled value saturated to [0, scale], then rounded to nearest even.
inline int32_t saturatedRound(float s, float scale)
{
    if (std::isnan(s) || s <= 0.0f)
        return 0;
    if (s >= scale)
        return int32_t(scale);
    return roundEven(s);
}

inline uint8_t floatToU8(float x, Divergence& d)
{
    const float s = x * 255.0f;
    noteScaled(s, 255.0f, d);
    return uint8_t(saturatedRound(s, 255.0f));
}

inline uint16_t floatToU16(float x, Divergence& d)
{
    const float s = x * 65535.0f;
    noteScaled(s, 65535.0f, d);
    return uint16_t(saturatedRound(s, 65535.0f));
}

// One sample from Src to Dst as the rows convert it.
template <typename Dst, typename Src>
inline Dst convert(Src v, Divergence& d)
{
    if constexpr (std::is_same_v<Dst, Src>) {
        return v;
    } else if constexpr (std::is_same_v<Src, uint8_t>) {
        if constexpr (std::is_same_v<Dst, uint16_t>)
            return uint16_t(v * 257);
        else
            return float(v) * kRecip255;
    } else if constexpr (std::is_same_v<Src, uint16_t>) {
        if constexpr (std::is_same_v<Dst, uint8_t>)
            return uint8_t((v + 127) / 257);
        else
            return float(v) * kRecip65535;
    } else {
        if constexpr (std::is_same_v<Dst, uint8_t>)
            return floatToU8(v, d);
        else
            return floatToU16(v, d);
    }
}

// A float result that the scalar loop stores as +0.0 (it adds +0.0).
inline void noteFloatResult(float v, Divergence& d)
{
    if (v == 0.0f && std::signbit(v))
        d.possible = true;
}

// n samples on a 64-byte boundary, so that offsets of one sample give every
// alignment the rows can meet; every sample set to fill.
template <typename T>
class Buffer {
public:
    explicit Buffer(size_t n, T fill = T())
        : size(n), data_(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64)))
    {
        for (size_t i = 0; i < n; ++i)
            data_.get()[i] = fill;
    }
    T* get() const { return data_.get(); }
    T& operator[](size_t i) const { return data_.get()[i]; }

    const size_t size;

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> data_;
};

} // namespace VectorModel
