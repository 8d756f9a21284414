#pragma once

// Shared body of the portable interpolation rows: the sample conversions of
// the vector rule, the interpolation in each working type, the row loop and
// the tables by type codes. Included by the three translation units of the
// sets only.

#include "datastorage/kernels/ipol3/Ipol3Rows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Ilvex::DataStorage::Ipol3Portable {

// One sample brought to type Dst as the vector rows bring it: the integer
// conversions of the scalar rule (v * 257, (v + 127) / 257, times the float
// nearest 1/255 or 1/65535), float to integer saturated and rounded to
// nearest with ties to even.
template <typename Dst, typename Src>
inline Dst toNearest(Src v)
{
    if constexpr (std::is_same_v<Src, float> && std::is_same_v<Dst, uint8_t>)
        return floatToU8Nearest(v);
    else if constexpr (std::is_same_v<Src, float> && std::is_same_v<Dst, uint16_t>)
        return floatToU16Nearest(v);
    else
        return convertSampleScalar<Dst>(v);
}

// in1 where t is 0, in2 where t is full; integers rounded to nearest.
inline uint8_t lerp(uint8_t a, uint8_t b, uint8_t t)
{
    const uint32_t s = uint32_t(a) * (255u - t) + uint32_t(b) * t + 127u;
    return uint8_t(s / 255u);
}

inline uint16_t lerp(uint16_t a, uint16_t b, uint16_t t)
{
    const uint32_t s = uint32_t(a) * (65535u - t) + uint32_t(b) * t + 32767u;
    return uint16_t(s / 65535u);
}

// No fused multiply-add (the build keeps -ffp-contract=off): 1 - t, both
// products and the sum are rounded one by one.
inline float lerp(float a, float b, float t)
{
    return (1.0f - t) * a + t * b;
}

// Mask times opacity in the opacity unit.
inline uint8_t scaleMask(uint8_t m, uint8_t op)
{
    return mulU8(m, op);
}

inline uint16_t scaleMask(uint16_t m, uint16_t op)
{
    return mulU16(m, op);
}

inline float scaleMask(float m, float op)
{
    return m * op;
}

// The row loop of every member: groups of 16 samples, rows 64 samples apart.
// Each output sample depends only on the input samples at its own place, so
// an output aliasing an input of its type reads each input before writing.
template <class F, typename OutT, typename... InT>
inline void rows16(const ISize& size, const F& f, OutT* out, const InT*... in)
{
    constexpr int step = 16;
    constexpr int pitch = 64;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; x += step) {
            for (int i = x; i < x + step; ++i)
                out[i] = f(in[i]...);
        }
        out += pitch;
        ((in += pitch), ...);
    }
}

// Interpolation of in1 and in2 in working type W, the factor of each sample
// given by factor(sample index data...): the three sets differ only there.
template <int Out, typename W, class Factor, typename... InT>
inline void mixRows(const ISize& size, const Factor& factor, SampleOf<Out>* out, const InT*... in)
{
    rows16(
        size,
        [&factor](auto a, auto b, auto... rest) {
            return toNearest<SampleOf<Out>>(lerp(toNearest<W>(a), toNearest<W>(b), factor(rest...)));
        },
        out, in...);
}

// Type-code tables: index ((o * 3 + a) * 3 + b) * 3 + c with each code -1..-3
// mapped to 0..2.
inline constexpr int kCombinations = 81;

constexpr int codeIndex(int o, int a, int b, int c)
{
    return (((-1 - o) * 3 + (-1 - a)) * 3 + (-1 - b)) * 3 + (-1 - c);
}

constexpr int codeAt(int index, int position)
{
    for (int p = position; p < 3; ++p)
        index /= 3;
    return -1 - index % 3;
}

inline bool validCodes(int o, int a, int b, int c)
{
    return isIpol3Code(o) && isIpol3Code(a) && isIpol3Code(b) && isIpol3Code(c);
}

// Builds a table of 81 entries, Entry<o, a, b, c>::get() each (null where no
// member exists).
template <typename Fn, template <int, int, int, int> class Entry, std::size_t... I>
constexpr std::array<Fn, kCombinations> makeTable(std::index_sequence<I...>)
{
    return {Entry<codeAt(int(I), 0), codeAt(int(I), 1), codeAt(int(I), 2), codeAt(int(I), 3)>::get()...};
}

template <typename Fn, template <int, int, int, int> class Entry>
constexpr std::array<Fn, kCombinations> makeTable()
{
    return makeTable<Fn, Entry>(std::make_index_sequence<kCombinations>{});
}

template <typename Fn, std::size_t N>
inline Fn lookup(const std::array<Fn, N>& table, int o, int a, int b, int c)
{
    return validCodes(o, a, b, c) ? table[std::size_t(codeIndex(o, a, b, c))] : nullptr;
}

template <int Code>
using Ptr = SampleOf<Code>*;
template <int Code>
using CPtr = const SampleOf<Code>*;

} // namespace Ilvex::DataStorage::Ipol3Portable

// Explicit instantiations over the type codes: X(o, a, b) for the 27
// combinations of three codes.
#define ILVEX_IPOL3_TRIPLES_B(X, O, A) X(O, A, -1) X(O, A, -2) X(O, A, -3)
#define ILVEX_IPOL3_TRIPLES_A(X, O) ILVEX_IPOL3_TRIPLES_B(X, O, -1) ILVEX_IPOL3_TRIPLES_B(X, O, -2) ILVEX_IPOL3_TRIPLES_B(X, O, -3)
#define ILVEX_IPOL3_TRIPLES(X) ILVEX_IPOL3_TRIPLES_A(X, -1) ILVEX_IPOL3_TRIPLES_A(X, -2) ILVEX_IPOL3_TRIPLES_A(X, -3)
