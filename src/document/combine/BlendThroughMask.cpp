/*
 * Turns a region into whole tiles inside the target and hands the blend to LayerCombiner's static
 * entry point, with source and mask at offset zero.
 */
#include "document/combine/BlendThroughMask.h"

#include "document/combine/LayerCombiner.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

namespace Ilvex::Document {

void BlendPlaneThroughMask(DataStorage::PixelPlane& target, const RectRegion& region, std::uint32_t channels,
                           const DataStorage::PixelPlane& source, DataStorage::DataChannel* mask, int mode,
                           float opacity, DataStorage::tBufferMgr<DataStorage::PixelPlane>* scratch)
{
    if (!mask || region.isEmpty())
        return;
    RectRegion whole = region;
    // Rounded first, clipped second: in a target 600 wide, columns 590 to 595 become 576 to 640
    // and then 576 to 600. The other order could reach past the target's edge.
    whole.alignTo(64, false);
    whole.intersect(target.rect());
    if (whole.isEmpty())
        return;
    const std::uint32_t alphaBit = 1u << ChannelId_Alpha;
    LayerCombiner::CombineByMode(target, whole, channels, source, mask, IPoint{0, 0}, opacity,
                                 IPoint{0, 0}, mode, (channels & alphaBit) != 0, scratch, 0);
}

} // namespace Ilvex::Document
