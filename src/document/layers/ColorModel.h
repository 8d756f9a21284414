#pragma once

// The colour model of a channel set (ChannelId bits). Only the colour
// channels 1 to 12 count; Alpha, the masks and the channels above play no
// part. Two readings exist and both are needed:
//
// - ChannelSetColorSpace, the subset rule: any non-empty set of colour bits
//   within one model counts as that model (Red and Green alone are RGB).
//   Layers' blend channels follow the document by it, and the compositing
//   recognises an ink (CMYK) backdrop by it.
// - ChannelSetColorSpaceExact, the exact sets: Gray alone, Red Green Blue,
//   Cyan Magenta Yellow Black, L a b, Indexed alone. Adjustments are checked
//   against it, and the hue, saturation, colour and luminosity modes pick
//   their formulas by it.

#include <cstdint>

namespace Ilvex::Document {

enum ColorModel : int {
    ColorModel_Unknown = 0,
    ColorModel_Gray = 1,
    ColorModel_RGB = 2,
    ColorModel_CMYK = 3,
    ColorModel_Lab = 4,
    ColorModel_Indexed = 5,
};

// Colour bits of each model.
inline constexpr std::uint32_t ColorModelBits_Gray = 0x2;      // bit 1
inline constexpr std::uint32_t ColorModelBits_RGB = 0x1c;      // bits 2 to 4
inline constexpr std::uint32_t ColorModelBits_CMYK = 0x1e0;    // bits 5 to 8
inline constexpr std::uint32_t ColorModelBits_Lab = 0xe00;     // bits 9 to 11
inline constexpr std::uint32_t ColorModelBits_Indexed = 0x1000; // bit 12
inline constexpr std::uint32_t ColorModelBits_All = 0x1ffe;    // bits 1 to 12

// The subset rule; a mixture of models, or no colour bit, is Unknown.
constexpr int ChannelSetColorSpace(std::uint32_t set)
{
    const std::uint32_t c = set & ColorModelBits_All;
    if (c == 0)
        return ColorModel_Unknown;
    if ((c & ~ColorModelBits_Gray) == 0)
        return ColorModel_Gray;
    if ((c & ~ColorModelBits_RGB) == 0)
        return ColorModel_RGB;
    if ((c & ~ColorModelBits_CMYK) == 0)
        return ColorModel_CMYK;
    if ((c & ~ColorModelBits_Lab) == 0)
        return ColorModel_Lab;
    if ((c & ~ColorModelBits_Indexed) == 0)
        return ColorModel_Indexed;
    return ColorModel_Unknown;
}

// The exact sets; anything else, a part of a model included, is Unknown.
constexpr int ChannelSetColorSpaceExact(std::uint32_t set)
{
    switch (set & ColorModelBits_All) {
    case ColorModelBits_Gray: return ColorModel_Gray;
    case ColorModelBits_RGB: return ColorModel_RGB;
    case ColorModelBits_CMYK: return ColorModel_CMYK;
    case ColorModelBits_Lab: return ColorModel_Lab;
    case ColorModelBits_Indexed: return ColorModel_Indexed;
    default: return ColorModel_Unknown;
    }
}

} // namespace Ilvex::Document
