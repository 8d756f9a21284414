#pragma once

#include <cstdint>
#include <type_traits>

namespace Ilvex {

// Which component a channel is. A set of channels is a 32-bit mask with bit n
// for id n.
enum ChannelId : int {
    ChannelId_None = 0,
    ChannelId_Gray = 1,
    ChannelId_Red = 2,
    ChannelId_Green = 3,
    ChannelId_Blue = 4,
    ChannelId_Cyan = 5,
    ChannelId_Magenta = 6,
    ChannelId_Yellow = 7,
    ChannelId_Black = 8,
    ChannelId_L = 9,
    ChannelId_A = 10,
    ChannelId_B = 11,
    ChannelId_Indexed = 12,
    ChannelId_Alpha = 13,
    ChannelId_Mask = 14,
    ChannelId_Selection = 15,
    ChannelId_Extra = 16,
    ChannelId_VMask = 17,
    ChannelId_User0 = 18,
    ChannelId_UserLast = 25,
};

constexpr uint32_t channelBit(int id) { return uint32_t(1) << id; }

// Colour channels (ids 1 to 12) are converted by colour conversion; the
// others are copied unchanged beside it.
constexpr uint32_t ColorChannelsMask = 0x1ffe;

enum ColorSpaceId : int {
    ColorSpace_Unknown = 0,
    ColorSpace_Gray = 1,
    ColorSpace_RGB = 2,
    ColorSpace_CMYK = 3,
    ColorSpace_LAB = 4,
    ColorSpace_Indexed = 5,
};

namespace DataStorage {

// Sample-type code of a channel. Negative codes are the built-in types; a
// positive value is the element size in bytes of an opaque user type; 0 is
// not a type.
enum ChannelType : int {
    ChannelType_UInt8 = -1,
    ChannelType_UInt16 = -2,
    ChannelType_Float = -3,
    ChannelType_Double = -4,
};

constexpr bool isBuiltinType(int type) { return type <= -1 && type >= -4; }

// Bytes per element: 1 << ((~t) & 31) for a negative code, the code itself
// for a user type, 0 for code 0.
constexpr int elementSizeOf(int type)
{
    if (type < 0)
        return 1 << ((~type) & 31);
    return type;
}

// The built-in type code of a sample type: uint8_t, uint16_t, float, double.
template <class T>
constexpr ChannelType channelTypeOf()
{
    static_assert(std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t> || std::is_same_v<T, float>
                      || std::is_same_v<T, double>,
                  "not a built-in sample type");
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return ChannelType_UInt8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return ChannelType_UInt16;
    else if constexpr (std::is_same_v<T, float>)
        return ChannelType_Float;
    else
        return ChannelType_Double;
}

static_assert(elementSizeOf(ChannelType_UInt8) == 1);
static_assert(elementSizeOf(ChannelType_UInt16) == 2);
static_assert(elementSizeOf(ChannelType_Float) == 4);
static_assert(elementSizeOf(ChannelType_Double) == 8);

} // namespace DataStorage
} // namespace Ilvex
