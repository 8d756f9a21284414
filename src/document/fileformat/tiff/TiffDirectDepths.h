#pragma once

// The depth policies of the direct decoding frame (see
// TiffDirectFrame_impl.h for what a policy supplies).
//
// Integer samples of N bits become plane samples by v x max / (2^N - 1),
// rounded down: truncating widening, no bit replication (4094 at 12 bits
// gives 65518). SampleFormat 2 is read as the unsigned bit pattern. The
// 16- and 24-bit floating-point formats have no zero, subnormal, infinity
// or NaN codes: every exponent code is a normal number.

#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/stream/Samples.h"
#include "document/fileformat/tiff/TiffUnpack.h"

#include "datastorage/base/channel/ChannelTypes.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Ilvex::Document::FileFormat::TiffDirectDetail {

inline float FloatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A float palette index truncated toward zero; anything that names no entry
// (negative, NaN, huge) becomes an index past every map.
inline std::uint64_t FloatIndex(double v)
{
    if (!(v >= 0.0) || !(v < 4294967296.0))
        return UINT64_MAX;
    return std::uint64_t(v);
}

// 1 to 15 bits, packed most significant bit first. Plane samples of 8 bits
// up to 8 bits per sample, 16 bits above. Running sums wrap at 2^N and are
// widened like a sample; below 8 bits the Lab flip and the inversion act on
// the widened value.
template <int N>
struct PackedDepth {
    using Raw = std::uint8_t;
    using Out = std::conditional_t<(N <= 8), std::uint8_t, std::uint16_t>;
    using Value = std::uint32_t;
    using Sum = std::uint32_t;
    static constexpr bool packed = true;
    // Samples that pass unchanged: a raw row can be the pixel row.
    static constexpr bool identity = N == 8;
    static constexpr DataStorage::ChannelType type =
        N <= 8 ? DataStorage::ChannelType_UInt8 : DataStorage::ChannelType_UInt16;
    static constexpr std::uint32_t maximum = N <= 8 ? 255 : 65535;
    static constexpr Out alphaMax = Out(maximum);
    static constexpr std::uint32_t sampleMask = (std::uint32_t(1) << N) - 1;

    static std::int64_t Decode(BaseReadWrite& stream, Raw* raw, std::int32_t count)
    {
        return stream.DecodeBytes(raw, count);
    }
    static Value Fetch(const std::vector<Raw>& raw, std::uint64_t k)
    {
        if constexpr (N == 11)
            return UnpackBits11(raw, std::uint32_t(k));
        else if constexpr (N == 13)
            return UnpackBits13(raw, std::uint32_t(k));
        else if constexpr (N == 15)
            return UnpackBits15(raw, std::uint32_t(k));
        else
            return UnpackPacked<N>(raw.data(), k);
    }
    static Sum Add(Sum s, Value v) { return (s + v) & sampleMask; }
    static Out Color(Value v) { return Out(v * maximum / sampleMask); }
    static Out ColorSum(Sum s) { return Color(s); }
    template <class T>
    static T LabRaw(T v)
    {
        return v;
    }
    static Out LabOut(Out o) { return Out(o ^ (N <= 8 ? 0x80 : 0x8000)); }
    static Out Invert(Out o) { return Out(maximum - o); }
    static std::uint64_t Index(Value v) { return v; }
    static std::uint64_t IndexSum(Sum s) { return s; }
    static Out MapColor(std::uint16_t c) { return Out(N <= 8 ? c >> 8 : c); }
    static Out Alpha(Value v) { return Color(v); }
    static Out AlphaSum(Sum s) { return Color(s); }
};

// 16-bit integers into a 16-bit plane, unchanged.
struct Int16Depth {
    using Raw = std::uint16_t;
    using Out = std::uint16_t;
    using Value = std::uint16_t;
    static constexpr bool packed = false;
    static constexpr bool identity = true;
    static constexpr DataStorage::ChannelType type = DataStorage::ChannelType_UInt16;
    static constexpr Out alphaMax = 65535;

    static std::int64_t Decode(BaseReadWrite& stream, Raw* raw, std::int32_t count)
    {
        return stream.DecodeWords(raw, count);
    }
    static Value Fetch(const std::vector<Raw>& raw, std::uint64_t k) { return raw[std::size_t(k)]; }
    static Out Color(Value v) { return v; }
    template <class T>
    static T LabRaw(T v)
    {
        return v;
    }
    static Out LabOut(Out o) { return Out(o ^ 0x8000); }
    static Out Invert(Out o) { return Out(65535 - o); }
    static std::uint64_t Index(Value v) { return v; }
    static Out MapColor(std::uint16_t c) { return c; }
    static Out Alpha(Value v) { return v; }
};

// The float-plane members share the palette colour, the inversion and the
// full alpha.
struct FloatPlaneDepth {
    using Out = float;
    static constexpr bool packed = false;
    static constexpr bool identity = false;
    static constexpr DataStorage::ChannelType type = DataStorage::ChannelType_Float;
    static constexpr Out alphaMax = 1.0f;
    static Out MapColor(std::uint16_t c) { return float(c) / 65535.0f; }
    static Out Invert(Out o) { return 1.0f - o; }
};

// Unsigned integers of 24, 32 or 64 bits into a float plane. The Lab step
// flips the top bit of the sample (or the running sum) before conversion.
template <class RawT, int Bits>
struct WideIntDepth : FloatPlaneDepth {
    using Raw = RawT;
    using Value = std::uint64_t;

    static std::int64_t Decode(BaseReadWrite& stream, Raw* raw, std::int32_t count)
    {
        if constexpr (Bits == 24)
            return stream.DecodeTriples(raw, count);
        else if constexpr (Bits == 32)
            return stream.DecodeDwords(raw, count);
        else
            return stream.DecodeQwords(raw, count);
    }
    static Value Fetch(const std::vector<Raw>& raw, std::uint64_t k)
    {
        if constexpr (Bits == 24) {
            const std::uint8_t* b = raw[std::size_t(k)].bytes;
            return std::uint64_t(b[0]) | (std::uint64_t(b[1]) << 8) | (std::uint64_t(b[2]) << 16);
        } else {
            return raw[std::size_t(k)];
        }
    }
    static Out Color(Value v)
    {
        if constexpr (Bits == 24)
            return float(v) / 16777215.0f;
        else if constexpr (Bits == 32)
            return float(double(v) / 4294967295.0);
        else
            return float(double(v) * 0x1p-64);
    }
    static Value LabRaw(Value v) { return v ^ (std::uint64_t(1) << (Bits - 1)); }
    static Out LabOut(Out o) { return o; }
    static std::uint64_t Index(Value v) { return v; }
    static Out Alpha(Value v) { return Color(v); }
};

// The float members. A sample is limited to the range 0 to 1 as the format
// prescribes; palette alpha is written as it is. The Lab step adds 0.5 to a and b before the limit: the file
// holds them centred on 0, and adding it after the limit would turn every
// negative a or b into neutral.
template <class Derived, class RawT, class ValueT>
struct FloatDepthBase : FloatPlaneDepth {
    using Raw = RawT;
    using Value = ValueT;
    template <class T>
    static T LabRaw(T v)
    {
        return T(v + T(0.5));
    }
    static Out LabOut(Out o) { return o; }
    static std::uint64_t Index(Value v) { return FloatIndex(double(v)); }
    static Out Alpha(Value v) { return Out(v); }
};

// 16-bit floats: sign, 5-bit exponent (bias 15), 10-bit fraction; every
// exponent code normal. A sample is limited to 2^-15 to 1, then 2^-15 is
// taken off, so the all-zero code gives 0 and 1.0 gives 1 - 2^-15.
struct Float16Depth : FloatDepthBase<Float16Depth, std::uint16_t, float> {
    static std::int64_t Decode(BaseReadWrite& stream, Raw* raw, std::int32_t count)
    {
        return stream.DecodeWords(raw, count);
    }
    static float Widen(std::uint16_t code)
    {
        const std::uint32_t sign = std::uint32_t(code >> 15) << 31;
        const std::uint32_t exponent = (std::uint32_t(code >> 10) & 0x1F) + 112;
        const std::uint32_t fraction = std::uint32_t(code & 0x3FF) << 13;
        return FloatFromBits(sign | (exponent << 23) | fraction);
    }
    static Value Fetch(const std::vector<Raw>& raw, std::uint64_t k) { return Widen(raw[std::size_t(k)]); }
    static Out Color(Value v)
    {
        constexpr float least = 0x1p-15f;
        const float limited = v < least ? least : v > 1.0f ? 1.0f : v;
        return limited - least;
    }
};

// 24-bit floats: sign, 7-bit exponent (bias 63), 16-bit fraction; every
// exponent code normal. Limited to 2^-63 to 1, then 2^-63 taken off.
struct Float24Depth : FloatDepthBase<Float24Depth, Triple, float> {
    static std::int64_t Decode(BaseReadWrite& stream, Raw* raw, std::int32_t count)
    {
        return stream.DecodeTriples(raw, count);
    }
    static float Widen(std::uint32_t code)
    {
        const std::uint32_t sign = (code >> 23) << 31;
        const std::uint32_t exponent = ((code >> 16) & 0x7F) + 64;
        const std::uint32_t fraction = (code & 0xFFFF) << 7;
        return FloatFromBits(sign | (exponent << 23) | fraction);
    }
    static Value Fetch(const std::vector<Raw>& raw, std::uint64_t k)
    {
        const std::uint8_t* b = raw[std::size_t(k)].bytes;
        return Widen(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16));
    }
    static Out Color(Value v)
    {
        constexpr float least = 0x1p-63f;
        const float limited = v < least ? least : v > 1.0f ? 1.0f : v;
        return limited - least;
    }
};

// IEEE floats and doubles: below 0 gives 0, above 1 gives 1, NaN stays NaN.
template <class T>
struct IeeeDepth : FloatDepthBase<IeeeDepth<T>, T, T> {
    static std::int64_t Decode(BaseReadWrite& stream, T* raw, std::int32_t count)
    {
        if constexpr (sizeof(T) == 4)
            return stream.DecodeFloats(raw, count);
        else
            return stream.DecodeDoubles(raw, count);
    }
    static T Fetch(const std::vector<T>& raw, std::uint64_t k) { return raw[std::size_t(k)]; }
    static float Color(T v)
    {
        if (v < T(0))
            return 0.0f;
        if (v > T(1))
            return 1.0f;
        return float(v);
    }
};

} // namespace Ilvex::Document::FileFormat::TiffDirectDetail
