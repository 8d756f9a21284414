#pragma once

// The per-level operations of the second step's alpha solve: the matting
// affinity weights of a level and one relaxation sweep over them, and the
// reduction and expansion between the two levels of the alpha pyramid.
//
// Every routine here runs tile by tile, one tile after another, on the
// calculation thread; progress and cancel go through Step2::Progress /
// Step2::CurrentProgress, so outside a run they never stop.

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

namespace Ilvex::Step2 {

// Replaces weights by a new channel of the plane's size holding, for every
// free pixel, kol_weights floats (one user element of 4 x kol_weights bytes):
// the normalised affinities towards the pixels of its neighbourhood of side
// new_window_size, slot s = row-major index in that square with the centre
// left out. Fixed pixels hold zeros. The window parameters come from
// Step2::runValues(). False when cancelled (the weights are then partial).
bool TileGetAffinityWeights(DataStorage::DataChannel& weights, const DataStorage::PixelPlane& plane,
                            const DataStorage::DataChannel& freeMap);

// One over-relaxed Gauss-Seidel sweep: every free pixel, in tile order and
// row-major within a tile, becomes 1.5 x (weighted mean of its neighbours'
// alpha) - 0.5 x its old value; a value that would not be finite keeps the
// old one. False when cancelled.
bool TileRelaxAlpha(DataStorage::DataChannel& alpha, const DataStorage::DataChannel& weights,
                    const DataStorage::DataChannel& freeMap);

// The reductions by two: destination pixel (x, y) is centred on source pixel
// (2x + 1, 2y + 1) with the binomial 3 x 3 weights. Each replaces dst by a
// zero channel of the source's type and half its size (rounded down), then
// fills it. False when cancelled.
//  - free map: the AND of the nine source values (outside ones left out);
bool TileReduceFreeMap(DataStorage::DataChannel& dst, const DataStorage::DataChannel& freeMap);
//  - alpha: the weighted mean of the fixed neighbours, or of the free ones
//    when none is fixed (outside ones left out);
bool TileReduceAlpha(DataStorage::DataChannel& dst, const DataStorage::DataChannel& alpha,
                     const DataStorage::DataChannel& freeMap);
//  - a float plane channel: the weighted mean with outside neighbours
//    replaced by the centre.
bool TileReducePlaneChannel(DataStorage::DataChannel& dst, const DataStorage::DataChannel& src);

// Writes the bilinear interpolation of the coarse alpha into the free pixels
// of the fine alpha (coarse pixel (cx, cy) sits at fine (2cx + 1, 2cy + 1);
// coarse pixels outside the coarse level are left out of the mean; a pixel
// with none left keeps its value). False when cancelled.
bool TileExpandAlpha(DataStorage::DataChannel& fineAlpha, const DataStorage::DataChannel& fineFreeMap,
                     const DataStorage::DataChannel& coarseAlpha);

} // namespace Ilvex::Step2
