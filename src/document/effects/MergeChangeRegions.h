#pragma once

// One region covering every area of a change set, whatever the channel:
// the colour region and the regions of the ids 13 to 17 whose bits are set.

#include "datastorage/base/RectRegion.h"

namespace Ilvex {
namespace DataStorage {
class ChannelRegions;
} // namespace DataStorage

namespace Document {

RectRegion MergeChangeRegions(const DataStorage::ChannelRegions& set);

} // namespace Document
} // namespace Ilvex
