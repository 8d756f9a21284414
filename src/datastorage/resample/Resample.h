#pragma once

#include "datastorage/base/Rect.h"

// Channel resampling kernels. Every kernel takes (destination, source,
// destination rectangle, source rectangle, nullable progress), works on the
// calling thread, handles the built-in sample types (8-bit, 16-bit, float,
// double; the destination must have the source's type) and returns false for
// a user type or when the progress object asks to cancel. Destination
// samples that a kernel does not reach keep their previous values.

namespace Ilvex::DataStorage {

class DataChannel;
class ProgressData;

// ---- Halving (one pyramid level to the next coarser one) -----------------
// dstRect must be (srcRect.left / 2, srcRect.top / 2, (srcRect.right + 1) / 2,
// (srcRect.bottom + 1) / 2); anything else returns false and writes nothing.
// srcRect lies inside src and starts on even coordinates. A uniform source
// tile fills its quarter of the destination with exactly its value.

// Mean of each 2 x 2 block (pairs along an odd right or bottom edge; the odd
// corner is copied). Integers round halves up.
bool reduceBy2Smooth(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                     const IRect& srcRect, ProgressData* progress);
// One sample of each block, never a blend (palette indices, labels).
bool reduceBy2Nearest(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                      const IRect& srcRect, ProgressData* progress);

// ---- Nearest-neighbour rectangle scaling ---------------------------------
// Maps srcRect onto dstRect (any ratio, x and y independent), taking for each
// destination sample the source sample whose centre lies nearest. Both
// rectangles may reach outside their channels: only the parts inside are
// touched, while the mapping uses the unclipped rectangles.
bool resampleNearest(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                     const IRect& srcRect, ProgressData* progress);
// The source coordinate resampleNearest takes for destination offset i from
// the destination rectangle's start, along an axis where the destination
// rectangle is dstLength long and the source one starts at srcStart and is
// srcLength long (both lengths positive). INT64_MIN for a position that has
// no int (which lies outside every channel). For code that samples the same
// positions from rows it holds itself.
long long nearestSourceIndex(long long i, int dstLength, int srcStart, int srcLength);

// ---- Integer box reduction -----------------------------------------------
// Each destination sample is the mean of an fx x fy box of source samples,
// fx = ceil(w / W), fy = ceil(h / H). Enlargement in either direction goes to
// resampleNearest. dstRect must not be empty.
bool reduceByInteger(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                     const IRect& srcRect, ProgressData* progress);

// Whole-channel forms (src and dst whole, factors given); T is uint8_t,
// uint16_t, float or double and must match both channels' type.
template <class T>
bool reduceByInteger(DataChannel& dst, const DataChannel& src, int fx, int fy,
                     ProgressData* progress);

} // namespace Ilvex::DataStorage
