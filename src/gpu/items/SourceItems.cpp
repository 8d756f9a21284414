/*
 * Picks the draw item class for a source by its kind and supplies the channel mask that items
 * start with.
 */
#include "gpu/items/DrawItem.h"

#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/items/SelectionDI.h"
#include "gpu/items/VirtualImage.h"

namespace Ilvex::GPU {

int InitialChannelMask(const DataStorage::DataPyramid* source)
{
    if (!source || source->levelCount() == 0)
        return 0;
    return int(source->level(0).channelMask(0x3fffeu));
}

DrawItemWO* CreateSourceItem(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset,
                             int kind, float opacity)
{
    // The opacity is dropped here, since a selection outline is fixed at opaque.
    if (kind == SelectionDI::Kind)
        return new SelectionDI(viewport, source, offset);
    return new VirtualImage(viewport, source, offset, kind, opacity);
}

} // namespace Ilvex::GPU
