#pragma once

// Sample arithmetic shared by the processor families: the C types of the
// processing sample types and the scalar conversions between them, with the
// same formulas as convertSamples' scalar form. Samples are fractions of
// their type's maximum (255, 65535, 1.0).
//
// Float-to-integer conversions of samples and opacities go through
// floatToU8Scalar / floatToU16Scalar (or the nearest-even forms the SSE2 rows
// match) only: a plain cast of an out-of-range or NaN float is undefined
// behaviour. Every one of them saturates: NaN and values below 0 give 0,
// values above full scale (infinity too) give full scale. Float outputs are
// never clamped.

#include "datastorage/base/channel/ChannelTypes.h"

#include <bit>
#include <cstdint>
#include <type_traits>
#include <xmmintrin.h>

namespace Ilvex::DataStorage {

// The C type of a processing sample type code (-1, -2, -3).
template <int Code>
struct ProcessingSample;

template <>
struct ProcessingSample<ChannelType_UInt8> {
    using type = uint8_t;
};
template <>
struct ProcessingSample<ChannelType_UInt16> {
    using type = uint16_t;
};
template <>
struct ProcessingSample<ChannelType_Float> {
    using type = float;
};

template <int Code>
using SampleOf = typename ProcessingSample<Code>::type;

// Full scale of a sample type: 255, 65535 or 1.0f.
template <typename T>
constexpr T sampleMax()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return 255;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return 65535;
    else
        return 1.0f;
}

// Whether a sample is zero in its own type: a float compares equal to 0.0
// (so -0.0 is zero and NaN is not).
template <typename T>
constexpr bool isZeroSample(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return v == 0.0f;
    else
        return v == 0;
}

// The single-precision numbers nearest to 1/255 and 1/65535. Integer samples
// become fractions by multiplication with these, never by division.
inline constexpr float kRecip255 = std::bit_cast<float>(0x3B808081u);
inline constexpr float kRecip65535 = std::bit_cast<float>(0x37800080u);
static_assert(kRecip255 == 1.0f / 255.0f);
static_assert(kRecip65535 == 1.0f / 65535.0f);

// Truncation toward zero to int32; NaN, infinities and magnitudes of 2^31 or
// more give INT32_MIN (what cvttss2si does; defined for every input).
inline int32_t truncToInt32(float x)
{
    return _mm_cvttss_si32(_mm_set_ss(x));
}

// Clamps a scaled sample to 0..full: NaN and values below 0 give 0, values
// above full (infinity too) give full. Clamping before rounding leaves every
// in-range result as it was; a float document with highlights above 1.0 keeps
// them white instead of wrapping them dark.
inline float clampScaled(float p, float full)
{
    return p > 0.0f ? (p < full ? p : full) : 0.0f;
}

// The same clamp on four lanes for the SSE2 rows. maxps returns its second
// operand when either is NaN, so NaN lanes become 0 here.
inline __m128 clampScaled(__m128 p, __m128 full)
{
    return _mm_min_ps(_mm_max_ps(p, _mm_setzero_ps()), full);
}

// Scalar float rule: scale in single precision, clamp as above, add 0.5f in
// single precision, truncate. The result saturates.
inline uint8_t floatToU8Scalar(float x)
{
    const float p = clampScaled(x * 255.0f, 255.0f);
    const float q = p + 0.5f;
    return uint8_t(truncToInt32(q));
}

inline uint16_t floatToU16Scalar(float x)
{
    const float p = clampScaled(x * 65535.0f, 65535.0f);
    const float q = p + 0.5f;
    return uint16_t(truncToInt32(q));
}

// Vector float rule, for code that must match the SSE2 rows bit for bit:
// scale in single precision, clamp as above, round to nearest with ties to
// even (what cvtps2dq does in the default rounding mode). The result
// saturates.
inline int32_t roundNearestEven(float x)
{
    return _mm_cvtss_si32(_mm_set_ss(x));
}

inline uint8_t floatToU8Nearest(float x)
{
    return uint8_t(roundNearestEven(clampScaled(x * 255.0f, 255.0f)));
}

inline uint16_t floatToU16Nearest(float x)
{
    return uint16_t(roundNearestEven(clampScaled(x * 65535.0f, 65535.0f)));
}

inline uint16_t u8ToU16(uint8_t v)
{
    return uint16_t(unsigned(v) * 257u);
}

inline uint8_t u16ToU8(uint16_t v)
{
    return uint8_t((unsigned(v) + 127u) / 257u);
}

inline float u8ToFloat(uint8_t v)
{
    return float(v) * kRecip255;
}

inline float u16ToFloat(uint16_t v)
{
    return float(v) * kRecip65535;
}

// Products of two fractions in integer arithmetic, truncating division.
inline uint8_t mulU8(unsigned a, unsigned b)
{
    return uint8_t((a * b + 127u) / 255u);
}

inline uint16_t mulU16(uint32_t a, uint32_t b)
{
    return uint16_t((a * b + 32767u) / 65535u);
}

// One sample from type Src to type Dst (uint8_t, uint16_t, float) with the
// formulas above; the same type is returned unchanged.
template <typename Dst, typename Src>
inline Dst convertSampleScalar(Src v)
{
    if constexpr (std::is_same_v<Dst, Src>) {
        return v;
    } else if constexpr (std::is_same_v<Src, uint8_t>) {
        if constexpr (std::is_same_v<Dst, uint16_t>)
            return u8ToU16(v);
        else
            return u8ToFloat(v);
    } else if constexpr (std::is_same_v<Src, uint16_t>) {
        if constexpr (std::is_same_v<Dst, uint8_t>)
            return u16ToU8(v);
        else
            return u16ToFloat(v);
    } else {
        static_assert(std::is_same_v<Src, float>);
        if constexpr (std::is_same_v<Dst, uint8_t>)
            return floatToU8Scalar(v);
        else
            return floatToU16Scalar(v);
    }
}

} // namespace Ilvex::DataStorage
