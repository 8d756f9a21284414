#pragma once

// Small rules several adjustment kinds share.

#include "datastorage/channel/ChannelTypes.h"

#include <bit>
#include <cstdint>

namespace Ilvex::Document::AdjustKinds {

// The channels a kind that works "on one named channel, or else on the
// colour channels" processes for a change-set mask: a mask of exactly one
// channel stays as it is; any other keeps its colour channels (ids 1..12).
constexpr std::uint32_t namedOrColourChannels(std::uint32_t mask)
{
    return std::popcount(mask) == 1 ? mask : (mask & ColorChannelsMask);
}

// Whether a sample-type code has a path in the kinds that compute in the
// document's own integer or float samples.
constexpr bool isIntegerOrFloat(int type)
{
    return type == -1 || type == -2 || type == -3;
}

} // namespace Ilvex::Document::AdjustKinds
