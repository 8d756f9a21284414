/*
 * Turns the two parameters into a gain and an offset for the sample type and runs one kernel built
 * from them over the changed colour channels, one channel at a time. The colour channels of the
 * source steer the run: a CMYK set changes the factors, a Lab set narrows the work and has its
 * other two channels copied across. An unsupported sample type, a null kernel or a run cancelled
 * at the start leaves the destination as it was.
 */
#include "document/adjust/kinds/BrightnessContrast.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kernels/BrightnessContrastKernel.h"
#include "document/adjust/kinds/KindSupport.h"
#include "document/effects/MergeChangeRegions.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <bit>
#include <cmath>

namespace Ilvex::Document {

namespace {

// Whole sets, tested by equality: bits 9 to 11 for Lab, 5 to 8 for CMYK. LabWorked has bits 10 and
// 11 clear, so of the Lab set just bit 9 remains to be worked on.
constexpr std::uint32_t LabColours = 0xe00u;
constexpr std::uint32_t CmykColours = 0x1e0u;
// The colour channels without A and B: on Lab only L changes.
constexpr std::uint32_t LabWorked = 0x13feu;

const QString Group = QStringLiteral("BrightnessContrast");
const QString BrightnessKey = QStringLiteral("Brightness");
const QString ContrastKey = QStringLiteral("Contrast");

} // namespace

Adjustment_BrightnessContrast::Adjustment_BrightnessContrast() = default;
Adjustment_BrightnessContrast::Adjustment_BrightnessContrast(const Adjustment_BrightnessContrast& src)
    : Adjustment(src), params(src.params)
{
}
Adjustment_BrightnessContrast::~Adjustment_BrightnessContrast() = default;

Scriptable* Adjustment_BrightnessContrast::Clone() const
{
    return new Adjustment_BrightnessContrast(*this);
}

void Adjustment_BrightnessContrast::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, Group);
    group.setValue(BrightnessKey, params.brightness);
    group.setValue(ContrastKey, params.contrast);
}

void Adjustment_BrightnessContrast::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, Group);
    params.brightness = Clamped(group.value(BrightnessKey, 0.0).toDouble());
    params.contrast = Clamped(group.value(ContrastKey, 0.0).toDouble());
}

// NaN is tested first because it fails both comparisons below and would be returned as it is. 250
// becomes 200, -1000 becomes -200, and the infinities end at the limits.
double Adjustment_BrightnessContrast::Clamped(double value)
{
    if (std::isnan(value))
        return 0.0;
    return value < -Limit ? -Limit : value > Limit ? Limit : value;
}

void Adjustment_BrightnessContrast::SetDefaults()
{
    params = sParams();
}

AdjustmentType Adjustment_BrightnessContrast::GetType() const
{
    return AdjustmentType_BrightnessContrast;
}

bool Adjustment_BrightnessContrast::IsEqual(const Adjustment& other) const
{
    return Adjustment::IsEqual(other) && static_cast<const Adjustment_BrightnessContrast&>(other).params == params;
}

void Adjustment_BrightnessContrast::Process(const DataStorage::PixelPlane& source,
                                            DataStorage::PixelPlane& destination,
                                            const DataStorage::ChannelRegions& changed, int,
                                            DataStorage::ProgressData* progress, PrecalcCache*) const
{
    using namespace DataStorage;
    ProgressStage stage(progress);
    // Other channels are masked off first, so that an additional one does not spoil the equality
    // tests. A source with just part of the Lab set counts as neither model.
    const std::uint32_t colours = source.channelMask(0x7ffffffeu) & ColorChannelsMask;
    const bool lab = colours == LabColours;
    const bool cmyk = colours == CmykColours;
    const ChannelType type = source.commonType();
    if (!AdjustKinds::isIntegerOrFloat(type))
        return;
    // Parameters set in code rather than read are held to the same range.
    const BrightnessContrastFactors f =
        MakeBrightnessContrastFactors(Clamped(params.brightness), Clamped(params.contrast), type, cmyk);
    // One kernel serves the whole run, since the factors depend on the parameters, the sample type
    // and the CMYK case but not on the channel.
    const BaseDataProcessing::ptr_t kernel = CreateBrightnessContrastKernel(type, f.gain, f.offset);
    if (!kernel || isCancelled(progress))
        return;

    const std::uint32_t todo = changed.mask() & (lab ? LabWorked : ColorChannelsMask);
    const bool inPlace = &source == &destination;
    if (lab && !inPlace) {
        for (ChannelId id : {ChannelId_A, ChannelId_B})
            if (DataChannel* out = destination.channelForWrite(id))
                if (const DataChannel* in = source.channel(id))
                    out->copyRegion(*in, changed.colorRegion(), IPoint(0, 0));
    }
    const RectRegion area = MergeChangeRegions(changed);
    const int n = std::popcount(todo);
    for (int id = 1; id < 13; ++id) {
        if (!(todo & channelBit(id)))
            continue;
        if (progress)
            progress->setStepWeight(1.0 / n);
        // Cancelling between channels leaves those already done in the destination; nothing is
        // rolled back.
        if (isCancelled(progress))
            return;
        const ChannelId c = ChannelId(id);
        if (!destination.hasChannel(c) || !source.hasChannel(c))
            continue;
        sProcessingTarget target;
        target.channel = destination.channelForWrite(c);
        target.region = area;
        sProcessingSource input;
        // In place, input and output are the same channel object, the one obtained for writing.
        input.channel = inPlace ? target.channel : source.channel(c);
        applyProcessing1(*kernel, target, input, progress);
    }
}

ILVEX_ADJUSTMENT_FACTORY(BrightnessContrast)

} // namespace Ilvex::Document
