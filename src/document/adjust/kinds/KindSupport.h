#pragma once

// Small rules several adjustment kinds share.

#include "datastorage/base/channel/ChannelTypes.h"

#include <QVariant>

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

// An integer parameter from a stored value: an integer as it stands; a
// number beyond the int range (or with a fraction) truncated and saturated
// to the range; a NaN, or text that is no number, 0.
int IntFromSetting(const QVariant& value);

} // namespace Ilvex::Document::AdjustKinds
