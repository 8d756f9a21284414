#pragma once

#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Filter {

// Paints the plane's colour channels (ids 1 to 12) white, in the plane's own
// colour space and profile, wherever the mask is zero (at most zero for a
// float mask; a NaN mask sample is left alone) inside rect. Alpha and the
// other channels are never touched. The mask has the plane's size.
//
// Works for an 8-bit, 16-bit or float plane with a mask of the same type, and
// for a 16-bit or float plane with an 8-bit mask; any other pairing leaves the
// plane as it is. A mask tile that is uniformly zero makes the target tile a
// shared uniform white tile; a uniform non-zero mask tile is skipped without
// touching the target.
void WhitenOutsideMask(DataStorage::PixelPlane& plane, const IRect& rect, const DataStorage::DataChannel& mask);

} // namespace Ilvex::Filter
