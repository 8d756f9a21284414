#pragma once

// The per-sample arithmetic of the three-input multiply, shared by the
// processors' scalar loops and the portable rows. The two differ only in how
// a float becomes an integer: the scalar loops add one half and truncate, the
// rows round to nearest with ties to even, as the vector unit does. Both
// saturate.

#include "datastorage/base/channel/ProcessingSamples.h"

#include <cstdint>
#include <type_traits>

namespace Ilvex::DataStorage::Mul3Detail {

// The type the product is formed in: 16-bit when any input is 16-bit, else
// 8-bit when any is 8-bit, else float. The output type plays no part.
constexpr int workingType(int in1, int in2, int in3)
{
    if (in1 == ChannelType_UInt16 || in2 == ChannelType_UInt16 || in3 == ChannelType_UInt16)
        return ChannelType_UInt16;
    if (in1 == ChannelType_UInt8 || in2 == ChannelType_UInt8 || in3 == ChannelType_UInt8)
        return ChannelType_UInt8;
    return ChannelType_Float;
}

// How a float becomes an integer sample.
enum class Rounding {
    HalfUp,  // scale, add 0.5, truncate (the scalar loops)
    Nearest, // scale, round to nearest even (the vector rows)
};

template <typename Int, Rounding R>
inline Int floatToInt(float x)
{
    if constexpr (std::is_same_v<Int, uint8_t>)
        return R == Rounding::HalfUp ? floatToU8Scalar(x) : floatToU8Nearest(x);
    else
        return R == Rounding::HalfUp ? floatToU16Scalar(x) : floatToU16Nearest(x);
}

// A sample in another processing type: integers widen, narrow and become
// floats as everywhere else; a float becomes an integer with rounding R.
template <typename Dst, Rounding R, typename Src>
inline Dst convert(Src v)
{
    if constexpr (std::is_same_v<Src, float> && !std::is_same_v<Dst, float>)
        return floatToInt<Dst, R>(v);
    else
        return convertSampleScalar<Dst>(v);
}

// The product of three fractions of the working type. The 8-bit product takes
// one rounded division for all three factors (32258 = 127 x 254); the 16-bit
// one multiplies in1 by in2 first, then by in3, rounding each step. Integer
// products in uint32_t: 65535 x 65535 + 32767 still fits.
template <typename W>
inline W product3(W a, W b, W c)
{
    if constexpr (std::is_same_v<W, uint8_t>) {
        const uint32_t t = uint32_t(a) * uint32_t(b) * uint32_t(c);
        return uint8_t((t + 32258u) / 65025u);
    } else if constexpr (std::is_same_v<W, uint16_t>) {
        const uint32_t t = (uint32_t(a) * uint32_t(b) + 32767u) / 65535u;
        return uint16_t((t * uint32_t(c) + 32767u) / 65535u);
    } else {
        const float ab = a * b;
        return ab * c;
    }
}

// One output sample of the member <Out, In1, In2, In3>.
template <int Out, int In1, int In2, int In3, Rounding R>
inline SampleOf<Out> sample(SampleOf<In1> a, SampleOf<In2> b, SampleOf<In3> c)
{
    using W = SampleOf<workingType(In1, In2, In3)>;
    const W p = product3<W>(convert<W, R>(a), convert<W, R>(b), convert<W, R>(c));
    return convert<SampleOf<Out>, R>(p);
}

} // namespace Ilvex::DataStorage::Mul3Detail
