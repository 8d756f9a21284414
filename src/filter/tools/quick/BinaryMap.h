#pragma once

// The quick-selection brush keeps an 8-bit map of the pixels a stroke has
// marked (255) beside its working selection. These two tile processors move
// between the two: one seeds the map from the selection when a stroke begins,
// the other merges the map, softened by a 3 x 3 mean, into the selection.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"

namespace Ilvex {

// binaryMap = 255 where selection equals key, 0 elsewhere, over the whole
// channel (both 8-bit, of one size). Uniform selection tiles give uniform map
// tiles without touching a pixel.
void MakeBinaryMap_PP(DataStorage::DataChannel& binaryMap, const DataStorage::DataChannel& selection, int key);

// Merges binaryMap into selection over the 64 x 64 tiles that cover range
// (clipped to the channels; whole tiles are processed). m is the 3 x 3 mean
// of binaryMap, rounded half up, with the window cut at the outer border of
// those tiles. Without invert a selection pixel rises to m; with invert it
// falls to 255 - m. Tiles where binaryMap is uniformly 0 are left alone, so
// marks never bleed into them.
void ApplySelect_PP(const DataStorage::DataChannel& binaryMap, DataStorage::DataChannel& selection, bool invert,
                    const IRect& range);

} // namespace Ilvex
