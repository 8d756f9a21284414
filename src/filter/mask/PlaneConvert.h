#pragma once

// Colour conversion of a plane's rectangle on the worker pool.

#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::MaskJobs {

// dst.convertFrom(src, rect, rect.topLeft()) with the rect's rows of tiles
// (or, for a rect within one row of tiles, its columns of tiles) spread over
// the pool. Each pixel converts alone, so the samples are the same as on
// one thread. The destination's channels are made private here, before the
// threads write into them.
void convertOnPool(DataStorage::PixelPlane& dst, const DataStorage::PixelPlane& src, const IRect& rect);

} // namespace Ilvex::MaskJobs
