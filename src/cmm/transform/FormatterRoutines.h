#pragma once

// The per-pixel unpacking and packing routines behind the formatters, as
// templates over sample type, order case and encoding. The run-time
// formatters take their addresses from a table; the compile-time processor
// calls them directly.

#include "cmm/transform/ColorFormat.h"

#include <cstdint>
#include <cstring>

namespace Ilvex::CMM {

// Slots of the working pixel every transform computes on.
inline constexpr int WorkingSlots = 16;
// Full range of an ordinary working value.
inline constexpr std::uint16_t WorkingMax = 0xFFFF;

namespace Detail {

// How stored values are ordered relative to the working pixel.
enum OrderCase : int {
    Order_Plain = 0,
    Order_Reversed = 1,     // whole pixel reversed
    Order_FirstMoved = 2,   // the last working value is stored first
    Order_ReversedMoved = 3 // reversed, with the last working value left last (B, G, R, A)
};

constexpr int OrderCaseOf(CMMFormat f)
{
    return (FormatReversed(f) ? Order_Reversed : 0) | (FormatFirstMoved(f) ? Order_FirstMoved : 0);
}

// Stored position of working value i of a pixel with n values.
template <int Order>
inline int StoredIndex(int i, int n)
{
    if constexpr (Order == Order_Plain)
        return i;
    else if constexpr (Order == Order_Reversed)
        return n - 1 - i;
    else if constexpr (Order == Order_FirstMoved)
        return i < n - 1 ? i + 1 : 0;
    else
        return i < n - 1 ? n - 2 - i : n - 1;
}

// ---- sample conversions ----------------------------------------------------

inline std::uint16_t WordFromByte(std::uint8_t v) { return std::uint16_t(v * 257u); }

inline std::uint8_t ByteFromWord(std::uint16_t w) { return std::uint8_t((w + 127u) / 257u); }

// v x 65535 in single precision, rounded half away from zero and clamped to
// the working range; NaN gives 0. The comparisons come first so that NaN and
// infinities never reach the integer conversion.
inline std::uint16_t WordFromFloat(float v)
{
    const float x = v * 65535.0f;
    if (!(x > 0.0f))
        return 0; // negative values (they round to 0 or below) and NaN
    if (x >= 65535.0f)
        return WorkingMax;
    return std::uint16_t(int(x + 0.5f));
}

// 65537 / 2^32 is exact in single precision and maps 65535 onto 1.0.
inline float FloatFromWord(std::uint16_t w) { return float(w) * (65537.0f / 4294967296.0f); }

// Lab L in 0..100 to 0..0xFF00.
inline std::uint16_t LabLFromFloat(float L)
{
    float x;
    if (!(L >= 0.0f))
        x = 0.0f; // below 0, and NaN
    else if (L > 100.0f)
        x = 65280.0f;
    else
        x = L * 652.8f;
    return std::uint16_t(int(x + 0.5f));
}

// Lab a or b to 256 codes per unit about 0x8000.
inline std::uint16_t LabABFromFloat(float v)
{
    float x;
    if (v > 127.9961f)
        x = 65535.0f;
    else if (!(v >= -128.0f))
        x = 0.0f; // below -128, and NaN
    else
        x = (v + 128.0f) * 256.0f;
    return std::uint16_t(int(x + 0.5f));
}

inline float LabLToFloat(std::uint16_t w) { return float(w) * 0.0015318628f; }
inline float LabABToFloat(std::uint16_t w) { return float(w) / 256.0f - 128.0f; }

// ---- one value in, one value out ------------------------------------------
// S is the sample type; Lab selects the float Lab encoding for working
// positions 0 (L), 1 and 2 (a, b).

template <int S>
constexpr int SampleBytes = S == CMMSample_Float ? 4 : S == CMMSample_UInt8 ? 1 : 2;

template <int S, bool Lab>
inline std::uint16_t LoadValue(const std::uint8_t* stored, int index, int workingPos)
{
    if constexpr (S == CMMSample_UInt8) {
        return WordFromByte(stored[index]);
    } else if constexpr (S == CMMSample_UInt16) {
        std::uint16_t v;
        std::memcpy(&v, stored + 2 * index, 2);
        return v;
    } else {
        float v;
        std::memcpy(&v, stored + 4 * index, 4);
        if constexpr (Lab) {
            if (workingPos == 0)
                return LabLFromFloat(v);
            if (workingPos < 3)
                return LabABFromFloat(v);
        }
        return WordFromFloat(v);
    }
}

template <int S, bool Lab>
inline void StoreValue(std::uint8_t* stored, int index, int workingPos, std::uint16_t w)
{
    if constexpr (S == CMMSample_UInt8) {
        stored[index] = ByteFromWord(w);
    } else if constexpr (S == CMMSample_UInt16) {
        std::memcpy(stored + 2 * index, &w, 2);
    } else {
        float v = FloatFromWord(w);
        if constexpr (Lab) {
            if (workingPos == 0)
                v = LabLToFloat(w);
            else if (workingPos < 3)
                v = LabABToFloat(w);
        }
        std::memcpy(stored + 4 * index, &v, 4);
    }
}

// ---- whole pixels ------------------------------------------------------------

using UnpackFn = const std::uint8_t* (*)(const std::uint8_t* stored, std::uint16_t* working, int n);
using PackFn = std::uint8_t* (*)(const std::uint16_t* working, std::uint8_t* stored, int n);

// Unpacks the n values of one pixel. OneChannel spreads the single colour
// value over slots 0, 1 and 2 and puts the extras from slot 3 on.
template <int S, int Order, bool OneChannel, bool Lab>
const std::uint8_t* Unpack(const std::uint8_t* stored, std::uint16_t* working, int n)
{
    if constexpr (OneChannel) {
        const std::uint16_t v = LoadValue<S, false>(stored, StoredIndex<Order>(0, n), 0);
        working[0] = v;
        working[1] = v;
        working[2] = v;
        for (int i = 1; i < n; ++i)
            working[i + 2] = LoadValue<S, false>(stored, StoredIndex<Order>(i, n), i + 2);
    } else {
        for (int i = 0; i < n; ++i)
            working[i] = LoadValue<S, Lab>(stored, StoredIndex<Order>(i, n), i);
    }
    return stored + n * SampleBytes<S>;
}

template <int S, int Order, bool Lab>
std::uint8_t* Pack(const std::uint16_t* working, std::uint8_t* stored, int n)
{
    for (int i = 0; i < n; ++i)
        StoreValue<S, Lab>(stored, StoredIndex<Order>(i, n), i, working[i]);
    return stored + n * SampleBytes<S>;
}

// Which routine family a code takes.
constexpr bool UsesLabFloat(CMMFormat f)
{
    return FormatColorSpace(f) == CMMSpace_Lab && FormatSampleType(f) == CMMSample_Float;
}
constexpr bool UsesOneChannelSpread(CMMFormat f) { return FormatChannels(f) == 1 && !UsesLabFloat(f); }

// Working slot of the first extra value an input routine writes.
constexpr int InputExtraSlot(CMMFormat f) { return UsesOneChannelSpread(f) ? 3 : FormatChannels(f); }

// Whether the routines can handle the code at all: a supported sample type
// and every value inside the working pixel.
constexpr bool InputFits(CMMFormat f) { return InputExtraSlot(f) + FormatExtras(f) <= WorkingSlots; }
constexpr bool OutputFits(CMMFormat f) { return FormatChannels(f) + FormatExtras(f) <= WorkingSlots; }
constexpr bool SampleTypeSupported(CMMFormat f) { return FormatSampleType(f) <= CMMSample_UInt16; }

template <CMMFormat F>
constexpr UnpackFn StaticUnpack()
{
    constexpr int s = FormatSampleType(F);
    return &Unpack<s, OrderCaseOf(F), UsesOneChannelSpread(F), UsesLabFloat(F)>;
}

template <CMMFormat F>
constexpr PackFn StaticPack()
{
    constexpr int s = FormatSampleType(F);
    return &Pack<s, OrderCaseOf(F), UsesLabFloat(F)>;
}

} // namespace Detail
} // namespace Ilvex::CMM
