/*
 * Keeps two percentages and hands them to a float kernel that recolours the changed region.
 * SelectWorkingFormat and Process depend on each other: the first asks for float RGB, and the
 * second does nothing on other sample types. The settings code stores both numbers under one
 * subgroup, with 0 as the fallback for each.
 */
#include "document/adjust/kinds/VibranceSaturation.h"

#include "cmm/profile/Profile.h"
#include "document/adjust/AdjustmentKinds.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/VibranceSaturationKernel.h"
#include "document/adjust/kinds/ColourKindSupport.h"
#include "document/effects/MergeChangeRegions.h"
#include "kernel/Settings.h"

namespace Ilvex::Document {

namespace {
// These strings are the stored names; with a changed key, settings written earlier would no longer
// be found and would read as 0.
const QString kGroup = QStringLiteral("VibranceSaturation");
const QString kVibrance = QStringLiteral("Vibrance");
const QString kSaturation = QStringLiteral("Saturation");
} // namespace

ILVEX_ADJUSTMENT_FACTORY(VibranceSaturation)

Adjustment_VibranceSaturation::Adjustment_VibranceSaturation() = default;
// Fields are copied by name, and Clone relies on this constructor. A new setting has to be added
// here as well as in WriteParams, ReadParams, SetDefaults and IsEqual.
Adjustment_VibranceSaturation::Adjustment_VibranceSaturation(const Adjustment_VibranceSaturation& src)
    : Adjustment(src), vibrance(src.vibrance), saturation(src.saturation)
{
}
Adjustment_VibranceSaturation::~Adjustment_VibranceSaturation() = default;

Scriptable* Adjustment_VibranceSaturation::Clone() const
{
    return new Adjustment_VibranceSaturation(*this);
}

void Adjustment_VibranceSaturation::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, kGroup);
    group.setValue(kVibrance, vibrance);
    group.setValue(kSaturation, saturation);
}

void Adjustment_VibranceSaturation::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, kGroup);
    vibrance = AdjustKinds::ReadDouble(group, kVibrance, 0.0);
    saturation = AdjustKinds::ReadDouble(group, kSaturation, 0.0);
}

void Adjustment_VibranceSaturation::SetDefaults()
{
    vibrance = 0.0;
    saturation = 0.0;
}

AdjustmentType Adjustment_VibranceSaturation::GetType() const
{
    return AdjustmentType_VibranceSaturation;
}

bool Adjustment_VibranceSaturation::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    // Reached only after the base comparison has agreed, because the cast needs an object of this
    // class. The numbers are compared exactly, so a NaN makes the adjustment differ even from its
    // own clone.
    const auto& o = static_cast<const Adjustment_VibranceSaturation&>(other);
    return vibrance == o.vibrance && saturation == o.saturation;
}

void Adjustment_VibranceSaturation::SelectWorkingFormat(std::uint32_t& channels,
                                                        DataStorage::ChannelType& channelType,
                                                        SharedPtr<CMM::cProfile>& profile) const
{
    // Overrides whatever sample type the caller proposed; without it, an integer plane would reach
    // Process and come back unadjusted.
    channelType = DataStorage::ChannelType_Float;
    AdjustKinds::AskForRGB(channels, profile);
}

void Adjustment_VibranceSaturation::Process(const DataStorage::PixelPlane& source,
                                            DataStorage::PixelPlane& destination,
                                            const DataStorage::ChannelRegions& changed, int,
                                            DataStorage::ProgressData* progress, PrecalcCache*) const
{
    DataStorage::ProgressStage stage(progress);
    // Only float has a kernel; the working format always asks for it, and
    // a plane of another type is left entirely as it is (its alpha too). A
    // run cancelled before it starts writes nothing either.
    if (destination.commonType() != DataStorage::ChannelType_Float || DataStorage::isCancelled(progress))
        return;
    // Comes after the early return, so that a plane left alone keeps its alpha too.
    AdjustKinds::CopyAlphaWhenApart(source, destination, changed);
    // A pixel's saturation depends on its red, green and blue together, so a change in one channel
    // affects the result in all three. The kernel therefore gets one merged region instead of one
    // per channel.
    const RectRegion region = MergeChangeRegions(changed);
    // The percentages go in as stored, without limiting, so the kernel can see values outside -100
    // to 100 when the settings hold them.
    tVibranceSaturationKernel kernel(source, destination, vibrance, saturation);
    kernel.ProcessRegion(region, progress);
}

} // namespace Ilvex::Document
