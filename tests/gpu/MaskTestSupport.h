#pragma once

// Masks the outline and selection tests read in every sample type.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <cstdint>

namespace Ilvex::GPU::Test {

// A mask level just selected (128 of 255) and one just not (127 of 255),
// each in the scale of the sample type.
struct sThresholdCase {
    DataStorage::ChannelType type;
    double in;
    double out;
};

inline constexpr sThresholdCase kThresholdCases[] = {
    {DataStorage::ChannelType_UInt8, 128, 127},
    {DataStorage::ChannelType_UInt16, 128 * 257, 127 * 257},
    {DataStorage::ChannelType_Float, 128 / 255.0, 127 / 255.0},
};

// Fills the rectangle of an 8-bit, 16-bit or float channel with `v` as a
// sample of the channel's own type; `v` must fit that type.
inline void FillSample(DataStorage::DataChannel& ch, const IRect& r, double v)
{
    if (ch.type() == DataStorage::ChannelType_UInt8) {
        const std::uint8_t s = std::uint8_t(v);
        DataStorage::fillRect(ch, r, &s);
    } else if (ch.type() == DataStorage::ChannelType_UInt16) {
        const std::uint16_t s = std::uint16_t(v);
        DataStorage::fillRect(ch, r, &s);
    } else {
        const float s = float(v);
        DataStorage::fillRect(ch, r, &s);
    }
}

} // namespace Ilvex::GPU::Test
