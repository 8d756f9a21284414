#include "document/effects/MergeChangeRegions.h"

#include "datastorage/pyramid/ChannelRegions.h"

namespace Ilvex::Document {

RectRegion MergeChangeRegions(const DataStorage::ChannelRegions& set)
{
    // A region whose bits are clear may still hold rectangles; it names no
    // channel and so no change.
    return set.united(set.mask());
}

} // namespace Ilvex::Document
