#pragma once

// What several colour-engine tests need alike and that belongs to no one
// family of them: a small reproducible random source, the line that reports
// a largest difference, and short names for the channel ids and sample types
// of pixel layouts.

#include "datastorage/base/channel/ChannelTypes.h"

#include <cstdint>
#include <cstdio>

namespace CmmTest {

// A linear congruential generator: the same values on every platform and
// standard library, so that a failing case can be named by its seed.
struct Lcg {
    std::uint32_t s;
    explicit Lcg(std::uint32_t seed) : s(seed) {}
    std::uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    std::uint16_t word() { return std::uint16_t(next()); }
};

// Prints the largest difference found against a reference, so that a run
// shows how close the two are even when the tolerance holds.
inline void Report(const char* what, long v)
{
    std::printf("[ max diff ] %-40s %ld\n", what, v);
}

// Short names for writing pixel layouts as lists.
namespace Layout {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

constexpr ChannelType U8 = ChannelType_UInt8;
constexpr ChannelType U16 = ChannelType_UInt16;
constexpr ChannelType F32 = ChannelType_Float;

constexpr ChannelId Gy = ChannelId_Gray, R = ChannelId_Red, G = ChannelId_Green, B = ChannelId_Blue;
constexpr ChannelId C = ChannelId_Cyan, M = ChannelId_Magenta, Y = ChannelId_Yellow, K = ChannelId_Black;
constexpr ChannelId L = ChannelId_L, La = ChannelId_A, Lb = ChannelId_B;
constexpr ChannelId A = ChannelId_Alpha, Mk = ChannelId_Mask, Sel = ChannelId_Selection, Ix = ChannelId_Indexed;
constexpr ChannelId Skip = ChannelId_None;

} // namespace Layout

} // namespace CmmTest
