#pragma once

// Sample rules of the pixel-format converters: how one stored sample widens
// into a 16-bit working word of the colour engine and how a working word
// narrows back. The compile-time members and the generic converter share
// them, so a pair of layouts converts to the same values whichever converter
// serves it.
//
// Working encodings: ordinary values use 0..65535 for the full range; Lab
// words use the engine's legacy encoding (L = 100 at 65280, a = b = 0 at
// 32768). The program's 8-bit Lab samples put L = 100 at 255 and a = b = 0 at
// 128, its 16-bit Lab samples are the 8-bit scale times 257 and its float Lab
// samples are the 16-bit ones divided by 65535 (see FloatConverters.h).

#include "cmm/transform/ColorFormat.h"

#include <cstdint>
#include <cstring>

namespace Ilvex::DataStorage::Detail {

// The single-precision numbers nearest to 1/65535 and 1/65280 (a correctly
// rounded division of constants).
inline constexpr float WordToUnit = 1.0f / 65535.0f;
inline constexpr float LabWordToUnit = 1.0f / 65280.0f;

// p = v * scale in single precision, rounded half away from zero, clamped to
// 0..65535. Every negative sample, NaN and -inf give 0; +inf gives 65535. The
// comparisons come first so that no out-of-range value reaches the integer
// conversion.
template <int Scale>
inline std::uint16_t WidenFloat(float v)
{
    const float p = v * float(Scale);
    if (!(p > 0.0f))
        return 0;
    if (p >= 65535.0f)
        return 0xFFFF;
    return std::uint16_t(int(p + 0.5f));
}

// ---- plain rule: Gray, RGB and CMYK colour samples, every extra sample ----

inline std::uint16_t WidenPlain8(std::uint8_t v) { return std::uint16_t(v * 257u); }
inline std::uint16_t WidenPlain16(std::uint16_t v) { return v; }
inline std::uint16_t WidenPlainF(float v) { return WidenFloat<65535>(v); }

inline std::uint8_t NarrowPlain8(std::uint16_t w) { return std::uint8_t((w + 127u) / 257u); }
inline std::uint16_t NarrowPlain16(std::uint16_t w) { return w; }
inline float NarrowPlainF(std::uint16_t w) { return float(w) * WordToUnit; }

// ---- Lab rule: L, a and b ----

inline std::uint16_t WidenLab8(std::uint8_t v) { return std::uint16_t(v * 256u); }
inline std::uint16_t WidenLab16(std::uint16_t v) { return std::uint16_t((v * 256u + 128u) / 257u); }
inline std::uint16_t WidenLabF(float v) { return WidenFloat<65280>(v); }

inline std::uint8_t NarrowLab8(std::uint16_t w)
{
    const unsigned v = (w + 127u) / 256u;
    return std::uint8_t(v > 255u ? 255u : v);
}
inline std::uint16_t NarrowLab16(std::uint16_t w)
{
    const unsigned c = w > 65280u ? 65280u : w;
    return std::uint16_t((c * 257u + 128u) / 256u);
}
inline float NarrowLabF(std::uint16_t w) { return w > 65280u ? 1.0f : float(w) * LabWordToUnit; }

// ---- one stored sample ----
// S is the sample type (CMM::CMMSample_*), Lab selects the Lab rule.

template <int S>
inline constexpr int SampleBytes = S == CMM::CMMSample_Float ? 4 : S == CMM::CMMSample_UInt8 ? 1 : 2;

template <int S, bool Lab>
inline std::uint16_t LoadSample(const std::uint8_t* stored, int index)
{
    if constexpr (S == CMM::CMMSample_UInt8) {
        return Lab ? WidenLab8(stored[index]) : WidenPlain8(stored[index]);
    } else if constexpr (S == CMM::CMMSample_UInt16) {
        std::uint16_t v;
        std::memcpy(&v, stored + 2 * index, 2);
        return Lab ? WidenLab16(v) : WidenPlain16(v);
    } else {
        static_assert(S == CMM::CMMSample_Float, "unsupported sample type");
        float v;
        std::memcpy(&v, stored + 4 * index, 4);
        return Lab ? WidenLabF(v) : WidenPlainF(v);
    }
}

template <int S, bool Lab>
inline void StoreSample(std::uint8_t* stored, int index, std::uint16_t w)
{
    if constexpr (S == CMM::CMMSample_UInt8) {
        stored[index] = Lab ? NarrowLab8(w) : NarrowPlain8(w);
    } else if constexpr (S == CMM::CMMSample_UInt16) {
        const std::uint16_t v = Lab ? NarrowLab16(w) : NarrowPlain16(w);
        std::memcpy(stored + 2 * index, &v, 2);
    } else {
        static_assert(S == CMM::CMMSample_Float, "unsupported sample type");
        const float v = Lab ? NarrowLabF(w) : NarrowPlainF(w);
        std::memcpy(stored + 4 * index, &v, 4);
    }
}

// ---- layout of a pixel ----

// Order of the stored samples relative to the logical order (colour channels
// in the colour space's order, then the extras): bit 0 reversed (code bit
// 10), bit 1 first stored sample is the last logical one (code bit 11).
enum OrderVariant : int {
    Order_Plain = 0,
    Order_Reversed = 1,
    Order_FirstToEnd = 2,
    Order_Both = 3, // all but the last channel reversed (B, G, R, A)
};

constexpr int OrderVariantOf(CMMFormat f)
{
    return (CMM::FormatReversed(f) ? Order_Reversed : 0) | (CMM::FormatFirstMoved(f) ? Order_FirstToEnd : 0);
}

// Stored position of logical sample i of a pixel with n samples.
constexpr int StoredIndex(int order, int i, int n)
{
    switch (order) {
    case Order_Reversed:
        return n - 1 - i;
    case Order_FirstToEnd:
        return i == n - 1 ? 0 : i + 1;
    case Order_Both:
        return i == n - 1 ? n - 1 : n - 2 - i;
    default:
        return i;
    }
}

// Whether the code's first three colour samples take the Lab rule.
constexpr bool IsLabCode(CMMFormat f) { return CMM::FormatColorSpace(f) == CMM::CMMSpace_Lab; }
// Working word of the first input extra: max(colour channels, 3), so a gray
// word can fill words 0, 1 and 2.
constexpr int InputExtraBase(CMMFormat f) { return CMM::FormatChannels(f) < 3 ? 3 : CMM::FormatChannels(f); }

// Working word that logical input sample i goes to (a gray sample also fills
// words 1 and 2).
constexpr int InputWord(CMMFormat f, int i)
{
    return i < CMM::FormatChannels(f) ? i : InputExtraBase(f) + (i - CMM::FormatChannels(f));
}

// Whether logical sample i of the code takes the Lab rule.
constexpr bool UsesLabRule(CMMFormat f, int i) { return IsLabCode(f) && i < 3 && i < CMM::FormatChannels(f); }

// Colour channels a code must have: 3 for Lab and RGB, 1 for Gray, 4 for
// CMYK; other colour-space values take one channel or three and more (two
// would leave the extras' working words ambiguous).
constexpr bool ColourCountFits(CMMFormat f)
{
    const int c = CMM::FormatChannels(f);
    switch (CMM::FormatColorSpace(f)) {
    case CMM::CMMSpace_Lab:
    case CMM::CMMSpace_RGB:
        return c == 3;
    case CMM::CMMSpace_Gray:
        return c == 1;
    case CMM::CMMSpace_CMYK:
        return c == 4;
    default:
        return c == 1 || c >= 3;
    }
}

// Whether the converters can serve a code at all: a sample type of float, 8
// or 16 bits, neither planar nor flavour, a colour-channel count that fits
// its colour space, and every value inside the 16-word working pixel.
constexpr bool ConverterCodeSupported(CMMFormat f)
{
    return CMM::FormatSampleType(f) <= CMM::CMMSample_UInt16 && !CMM::FormatPlanar(f) && !CMM::FormatFlavour(f)
           && ColourCountFits(f) && InputExtraBase(f) + CMM::FormatExtras(f) <= 16;
}

} // namespace Ilvex::DataStorage::Detail
