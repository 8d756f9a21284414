#pragma once

// Sample constants and the storing of means shared by the transform kernels
// and the box reductions (8-bit, 16-bit and float samples).

#include <cstdint>
#include <type_traits>

namespace Ilvex::Document::SampleMeans {

// The opaque value: 255, 65535 or 1.0.
template <class T>
constexpr T opaque()
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f;
    else
        return T(~T(0));
}

// The divisor that turns a stored alpha into a fraction of opaque.
template <class T>
constexpr float alphaScale()
{
    return float(opaque<T>());
}

// A weighted mean of stored samples: integers rounded half away from zero
// and not clamped, floats as computed. Through int, so that a value off the
// type's range wraps instead of reaching an undefined conversion (and a
// non-finite one gives 0).
template <class T>
T storeMean(float v)
{
    if constexpr (std::is_same_v<T, float>)
        return v;
    else {
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        if (!(r > -2.0e9f && r < 2.0e9f))
            return T(0);
        return T(int(r));
    }
}

} // namespace Ilvex::Document::SampleMeans
