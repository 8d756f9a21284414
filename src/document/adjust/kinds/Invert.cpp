/*
 * Replaces samples with their complement, one channel at a time, through a single processing
 * object built for the destination's sample type. The change set yields the channels to visit and
 * the region for each. Cancellation is checked before each selected channel, so a stopped run can
 * leave earlier channels inverted and later ones untouched. No state is kept between calls, and
 * the cache is ignored.
 */
#include "document/adjust/kinds/Invert.h"

#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/kinds/KindSupport.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/kernels/invert/DataProcessing_invert.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/pyramid/ChannelRegions.h"

#include <bit>

namespace Ilvex::Document {

Adjustment_Invert::Adjustment_Invert() = default;
Adjustment_Invert::Adjustment_Invert(const Adjustment_Invert& src) = default;
Adjustment_Invert::~Adjustment_Invert() = default;

Scriptable* Adjustment_Invert::Clone() const
{
    return new Adjustment_Invert(*this);
}

void Adjustment_Invert::SetDefaults()
{
}

AdjustmentType Adjustment_Invert::GetType() const
{
    return AdjustmentType_Invert;
}

void Adjustment_Invert::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                const DataStorage::ChannelRegions& changed, int, DataStorage::ProgressData* progress,
                                PrecalcCache*) const
{
    using namespace DataStorage;
    const std::uint32_t todo = AdjustKinds::namedOrColourChannels(changed.mask());
    const ChannelType type = destination.channelType(ChannelId_None);
    // Checked here rather than left to the factory, which reports the
    // unsupported pair as a fault: a plane of another type is simply left.
    if (!todo || !AdjustKinds::isIntegerOrFloat(type))
        return;
    // Input and output share one type, so samples are complemented without conversion between
    // types.
    const BaseDataProcessing::ptr_t invert = createDataProcessing_invert(type, type);
    if (!invert)
        return;

    ProgressStage stage(progress);
    // At least 1, since an empty mask has already returned; three channels give each a step weight
    // of 1/3.
    const int n = std::popcount(todo);
    const bool inPlace = &source == &destination;
    for (int id = 1; id < 31; ++id) {
        if (!(todo & channelBit(id)))
            continue;
        // Also before the first channel: a run cancelled before it starts
        // writes nothing.
        if (isCancelled(progress))
            return;
        const ChannelId c = ChannelId(id);
        if (progress) {
            progress->setStepWeight(1.0 / n);
            progress->setTotal(1);
        }
        if (!destination.hasChannel(c))
            continue;
        sProcessingTarget target;
        target.channel = destination.channelForWrite(c);
        target.region = changed.region(c);
        sProcessingSource input;
        // In place, input and target must be the same channel object, the one channelForWrite
        // returned; otherwise the source supplies the samples.
        input.channel = inPlace ? target.channel : source.channel(c);
        // A channel the source lacks is skipped, so nothing is inverted into the destination's
        // channel.
        if (!input.channel)
            continue;
        applyProcessing1(*invert, target, input, nullptr);
        if (progress)
            progress->step();
    }
}

ILVEX_ADJUSTMENT_FACTORY(Invert)

} // namespace Ilvex::Document
