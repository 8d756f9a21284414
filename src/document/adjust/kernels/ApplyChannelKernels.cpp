#include "document/adjust/kernels/ApplyChannelKernels.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/pyramid/ChannelRegions.h"

#include <cstdint>

namespace Ilvex::Document {

using namespace DataStorage;

void ApplyChannelKernels(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& changed,
                         const std::vector<ChannelKernel>& kernels, ProgressData* progress)
{
    if (isCancelled(progress))
        return;
    const bool inPlace = &source == &destination;
    std::uint32_t computed = 0;
    for (const ChannelKernel& k : kernels)
        computed |= channelBit(k.id);

    if (!inPlace) {
        // Every other channel of the change set (the colour channels over the
        // colour region, alpha and the masks, 13 to 17, over their own) is
        // carried over, so that a render into a fresh plane holds the layer's
        // alpha as an in-place render does.
        const std::uint32_t copied = changed.mask() & ~computed & 0x3fffeu;
        for (int id = ChannelId_Gray; id <= 17; ++id) {
            if (!(copied & channelBit(id)))
                continue;
            const DataChannel* from = source.channel(ChannelId(id));
            const RectRegion& region = changed.region(id);
            if (!from || region.isEmpty() || !destination.hasChannel(ChannelId(id)))
                continue;
            destination.channelForWrite(ChannelId(id))->copyRegion(*from, region, IPoint{0, 0});
            if (isCancelled(progress))
                return;
        }
    }

    const double perChannel = kernels.empty() ? 0.0 : 1.0 / double(kernels.size());
    for (const ChannelKernel& k : kernels) {
        const RectRegion& region = changed.region(k.id);
        if (region.isEmpty() || !source.hasChannel(ChannelId(k.id)) || !destination.hasChannel(ChannelId(k.id)))
            continue;
        double area = 0.0;
        for (const IRect& r : region)
            area += double(r.width()) * double(r.height());
        for (const IRect& r : region) {
            if (progress && !progress->simple && area > 0.0)
                progress->setStepWeight(double(r.width()) * double(r.height()) / area * perChannel);
            // Taken per rectangle: the write access may give the plane a
            // private channel object, which the in-place source must be.
            DataChannel* out = destination.channelForWrite(ChannelId(k.id));
            sProcessingTarget target;
            target.channel = out;
            target.region.assign(r);
            sProcessingSource in;
            in.channel = inPlace ? out : source.channel(ChannelId(k.id));
            applyProcessing1(*k.kernel, target, in, progress);
            if (isCancelled(progress))
                return;
        }
    }
}

} // namespace Ilvex::Document
