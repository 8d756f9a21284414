/*
 * Small stateless steps for adjustments that work in RGB: settling the format, carrying alpha over
 * and reading numbers with a fallback.
 */
#include "document/adjust/kinds/ColourKindSupport.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

namespace Ilvex::Document::AdjustKinds {

void AskForRGB(std::uint32_t& channels, SharedPtr<CMM::cProfile>& profile)
{
    // Alpha is left out of the comparison, so RGB with alpha also returns unchanged.
    if ((channels & ColorChannelsMask) == RGBBits)
        return;
    channels = RGBBits | (channels & AlphaBit);
    // The old profile belonged to the channel set just replaced.
    profile.reset();
}

void CopyAlphaWhenApart(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                        const DataStorage::ChannelRegions& changed)
{
    if (&source == &destination || !(changed.mask() & AlphaBit))
        return;
    const DataStorage::DataChannel* from = source.channel(ChannelId_Alpha);
    if (!from || !destination.hasChannel(ChannelId_Alpha))
        return;
    destination.channelForWrite(ChannelId_Alpha)->copyRegion(*from, changed.region(ChannelId_Alpha), IPoint(0, 0));
}

double ReadDouble(const SettingsGroupRO& group, const QString& key, double fallback)
{
    // A failed conversion yields 0, so without this flag unreadable text would pass for a stored
    // 0.
    bool ok = false;
    const double v = group.value(key, fallback).toDouble(&ok);
    return ok ? v : fallback;
}

float ReadFloat(const SettingsGroupRO& group, const QString& key, float fallback)
{
    bool ok = false;
    const float v = group.value(key, fallback).toFloat(&ok);
    return ok ? v : fallback;
}

} // namespace Ilvex::Document::AdjustKinds
