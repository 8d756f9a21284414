#pragma once

#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {

class DataChannel;

// The bounding box of the samples inside rect that are not zero (for float
// and double samples: not equal to zero, so NaN counts as content).
//
// - rect is clipped to the channel first; when nothing is left, or the
//   channel holds a user sample type, the result is (0, 0, 0, 0);
// - when the clipped rect R holds no content the result is the inverted
//   rectangle (R.right, R.bottom, R.left, R.top). Callers test the result
//   with isEmpty(), never against a particular empty value.
//
// A uniform tile costs one comparison; a data tile is read only in the rows
// and columns that can still widen the box found so far.
IRect channelContentBounds(const DataChannel& channel, const IRect& rect);

} // namespace Ilvex::DataStorage
