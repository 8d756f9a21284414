#pragma once

// Translations between the storage layouts (DataStorage::PixelFormat) and
// the colour engine's CMMFormat codes, and the channel sets of the
// colour-space ids. PixelFormat::GetCMMFormat and PixelFormat::FromCMMFormat
// are declared with the layout type and defined in this library.

#include "cmm/transform/ColorFormat.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"

#include <cstdint>

namespace Ilvex::DataStorage {

// The channel set (bit n for ChannelId n) of a colour-space id 0 to 5:
// Unknown empty, Gray {1}, RGB {2, 3, 4}, CMYK {5, 6, 7, 8}, Lab {9, 10, 11},
// Indexed {12}; with alpha, Alpha (13) is added to Gray, RGB, CMYK and Lab
// (an indexed colour never has alpha). Other ids give the empty set.
constexpr std::uint32_t ColorSpaceChannelMask(int colorSpace, bool withAlpha)
{
    std::uint32_t mask = 0;
    switch (colorSpace) {
    case ColorSpace_Gray: mask = channelBit(ChannelId_Gray); break;
    case ColorSpace_RGB: mask = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue); break;
    case ColorSpace_CMYK:
        mask = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow)
               | channelBit(ChannelId_Black);
        break;
    case ColorSpace_LAB: mask = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B); break;
    case ColorSpace_Indexed: return channelBit(ChannelId_Indexed);
    default: return 0;
    }
    return withAlpha ? mask | channelBit(ChannelId_Alpha) : mask;
}

// The colour-space id (1 to 5) whose channel set equals the colour channels
// (ids 1 to 12) of the mask exactly; 0 for none, a partial or a mixed set.
constexpr int ColorSpaceOfChannels(std::uint32_t channelMask)
{
    const std::uint32_t colour = channelMask & ColorChannelsMask;
    for (int cs = ColorSpace_Gray; cs <= ColorSpace_Indexed; ++cs)
        if (colour == ColorSpaceChannelMask(cs, false))
            return cs;
    return ColorSpace_Unknown;
}

} // namespace Ilvex::DataStorage
