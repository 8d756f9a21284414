#pragma once

// Helpers the colour adjustment kinds share: the working-format rule of the
// kinds that work in RGB, the alpha copy between two planes, and settings
// reads that give the default for a missing key or a text that is no number.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/RefCounted.h"

#include <QString>

#include <cstdint>

namespace Ilvex {
class SettingsGroupRO;
namespace CMM {
class cProfile;
} // namespace CMM
namespace DataStorage {
class ChannelRegions;
class PixelPlane;
} // namespace DataStorage
} // namespace Ilvex

namespace Ilvex::Document::AdjustKinds {

inline constexpr std::uint32_t RGBBits =
    channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
inline constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

// Colour channels other than exactly Red, Green and Blue become those three
// (Alpha kept when it was there, nothing else) with a null profile, the
// working RGB profile; an RGB set keeps its channels and profile.
void AskForRGB(std::uint32_t& channels, SharedPtr<CMM::cProfile>& profile);

// When the planes differ and the change set names Alpha, the source's
// alpha over the Alpha region goes into the destination.
void CopyAlphaWhenApart(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                        const DataStorage::ChannelRegions& changed);

// The key as a number; the fallback when it is missing or not a number.
double ReadDouble(const SettingsGroupRO& group, const QString& key, double fallback);
float ReadFloat(const SettingsGroupRO& group, const QString& key, float fallback);

} // namespace Ilvex::Document::AdjustKinds
