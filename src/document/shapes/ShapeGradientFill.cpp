#include "document/shapes/ShapeGradientFill.h"

#include "document/shapes/ShapesLayer.h"

#include "datastorage/plane/BufferMgr.h"

namespace Ilvex::Document {

// Coverage only, for now: the fill mask is the raster's alpha and the
// colours stay as they are.
GradientMasks PrepareGradientMasks(const FillData& fill, const StrokeData&,
                                   DataStorage::tBufferMgr<DataStorage::PixelPlane>&, DataStorage::PixelPlane& pixels)
{
    GradientMasks masks;
    if (fill.Mode == 2)
        masks.fill = pixels.channelForWrite(ChannelId_Alpha);
    return masks;
}

void ApplyGradientFill(const ISize*, const IPoint&, const FillData&, DataStorage::tBufferMgr<DataStorage::PixelPlane>&,
                       DataStorage::DataChannel*, DataStorage::PixelPlane&, DataStorage::DataChannel*)
{
}

} // namespace Ilvex::Document
