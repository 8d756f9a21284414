#pragma once

#include "datastorage/base/Rect.h"

#include <cstdint>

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
// A uniform tile costs one comparison. The search fixes the top row, then
// the bottom row, and then looks for samples left and right of the box only
// between those rows, so a mask with content in one area has only the tiles
// on the borders of that area read.
IRect channelContentBounds(const DataChannel& channel, const IRect& rect);

// The same search for the samples that differ from *background (from zero
// when background is null). rect must already lie inside the channel and not
// be empty, and the channel must hold the overload's sample type.
IRect channelDifferenceBounds(const DataChannel& channel, const IRect& rect, const uint8_t* background);
IRect channelDifferenceBounds(const DataChannel& channel, const IRect& rect, const uint16_t* background);
IRect channelDifferenceBounds(const DataChannel& channel, const IRect& rect, const float* background);
IRect channelDifferenceBounds(const DataChannel& channel, const IRect& rect, const double* background);

} // namespace Ilvex::DataStorage
