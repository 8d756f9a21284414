/*
 * Stores one integer level and applies it to the changed rectangles of a plane.
 * SelectWorkingFormat turns a CMYK request into RGB. Process first deals with alpha, then picks a
 * path from the destination's colour channels: RGB and Lab are done with one kernel call per
 * rectangle, other sets with one call per channel. A kernel call that returns false ends the run,
 * and rectangles finished before it stay written.
 */
#include "document/adjust/kinds/Threshold.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/ThresholdKernels.h"
#include "document/adjust/kinds/KindSupport.h"
#include "document/effects/MergeChangeRegions.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <bit>

namespace Ilvex::Document {

namespace {

// These masks hold one bit per channel id: bits 2 to 4 for RGB, 5 to 8 for CMYK, 9 to 11 for Lab.
// They are compared for equality below, so a partial set matches none of them.
constexpr std::uint32_t RgbColours = 0x1cu;
constexpr std::uint32_t CmykColours = 0x1e0u;
constexpr std::uint32_t LabColours = 0xe00u;
constexpr std::uint32_t AlphaBit = 1u << ChannelId_Alpha;

const QString Group = QStringLiteral("Threshold");
const QString Key = QStringLiteral("Threshold");

} // namespace

// Works on a group that is already open, unlike WriteParams, which opens the "Threshold" subgroup
// first and then calls this.
void WriteThresholdKey(int value, SettingsGroupRW& group)
{
    group.setValue(Key, value);
}

void ReadThresholdKey(int& value, const SettingsGroupRO& group)
{
    value = AdjustKinds::IntFromSetting(group.value(Key, Adjustment_Threshold::DefaultThreshold));
}

Adjustment_Threshold::Adjustment_Threshold() = default;
Adjustment_Threshold::Adjustment_Threshold(const Adjustment_Threshold& src)
    : Adjustment(src), threshold(src.threshold)
{
}
Adjustment_Threshold::~Adjustment_Threshold() = default;

Scriptable* Adjustment_Threshold::Clone() const
{
    return new Adjustment_Threshold(*this);
}

void Adjustment_Threshold::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, Group);
    WriteThresholdKey(threshold, group);
}

void Adjustment_Threshold::ReadParams(const SettingsGroupRO& parent)
{
    ReadThresholdKey(threshold, SettingsGroupRO(parent, Group));
}

void Adjustment_Threshold::SetDefaults()
{
    threshold = DefaultThreshold;
}

AdjustmentType Adjustment_Threshold::GetType() const
{
    return AdjustmentType_Threshold;
}

bool Adjustment_Threshold::IsEqual(const Adjustment& other) const
{
    return Adjustment::IsEqual(other) && static_cast<const Adjustment_Threshold&>(other).threshold == threshold;
}

void Adjustment_Threshold::SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType&,
                                               SharedPtr<CMM::cProfile>& profile) const
{
    if ((channels & ColorChannelsMask) != CmykColours)
        return;
    // Alpha survives only if it was asked for, and bits outside the colours and alpha are dropped.
    // The CMYK profile no longer fits, so the pointer is emptied.
    channels = RgbColours | (channels & AlphaBit);
    profile.reset();
}

void Adjustment_Threshold::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                   const DataStorage::ChannelRegions& changed, int,
                                   DataStorage::ProgressData* progress, PrecalcCache*) const
{
    using namespace DataStorage;
    using AdjustKernels::ThresholdPath;
    ProgressStage stage(progress);
    // This stands before the alpha copy, so an unsupported sample type or an early cancel leaves
    // the whole destination untouched.
    if (!AdjustKinds::isIntegerOrFloat(destination.commonType()) || isCancelled(progress))
        return;
    const std::uint32_t todo = AdjustKinds::namedOrColourChannels(changed.mask());
    const bool inPlace = &source == &destination;
    // The kernel calls below write thresholded values, so a plain alpha copy has to happen here.
    // It is left out when exactly one channel is to be done, and when source and destination are
    // the same plane, where alpha is already in place.
    if (std::popcount(todo) != 1 && !inPlace && (changed.mask() & AlphaBit)) {
        DataChannel* out = destination.channelForWrite(ChannelId_Alpha);
        const DataChannel* in = source.channel(ChannelId_Alpha);
        if (out && in)
            out->copyRegion(*in, changed.region(ChannelId_Alpha), IPoint(0, 0));
    }
    // The path depends on the destination's colour channels alone: RGB and
    // Lab write all three whatever the change set names.
    const std::uint32_t colours = destination.channelMask(ColorChannelsMask);
    const ThresholdPath path = colours == RgbColours   ? ThresholdPath::RGB
                               : colours == LabColours ? ThresholdPath::Lab
                                                       : ThresholdPath::Channel;
    const RectRegion area = MergeChangeRegions(changed);
    const int n = area.count();
    for (const IRect& rect : area) {
        // Rectangles share the progress equally whatever their size: with four of them each weighs
        // 0.25. An empty area never enters the loop, so n is not 0 here.
        if (progress && !progress->simple)
            progress->setStepWeight(1.0 / n);
        if (path != ThresholdPath::Channel) {
            if (!AdjustKernels::ThresholdRect(source, destination, rect, path, ChannelId_None, threshold, progress))
                return;
            continue;
        }
        for (int id = 1; id < 31; ++id) {
            if (!(todo & channelBit(id)))
                continue;
            if (!AdjustKernels::ThresholdRect(source, destination, rect, path, ChannelId(id), threshold, progress))
                return;
        }
    }
}

ILVEX_ADJUSTMENT_FACTORY(Threshold)

} // namespace Ilvex::Document
