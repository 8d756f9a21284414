#pragma once

// Interpolating rectangle resampling of one channel: bilinear over 2 x 2
// source samples and bicubic (cubic convolution, a = -0.75) over 4 x 4.
// The coordinate rules are those of the nearest-neighbour kernel: samples are
// pixel centres, both rectangles may reach outside their channels (the work is
// clipped, the mapping uses the unclipped rectangles), and destination samples
// whose source lies outside the source channel keep their old values.

#include "datastorage/base/Rect.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {

class DataChannel;
class ProgressData;

// One entry of a bilinear coordinate table: the source position split into a
// whole part (relative to the source rectangle) and a fraction. edge: the
// second sample lies outside the source rectangle.
struct LinearTap {
    float frac = 0.0f;
    int32_t index = 0;
    bool edge = false;
};

// One entry of a bicubic coordinate table: the weights of the source samples
// index - 1 ... index + 2. edge: one of the four lies outside the source
// rectangle.
struct CubicTap {
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t index = 0;
    bool edge = false;
};

// Both kernels map srcRect of src onto dstRect of dst. The sample type is the
// source's (8-bit, 16-bit, float, double; dst must have the same); any other
// type returns false before anything happens. A dstRect of negative width or
// height also returns false with nothing written and progress untouched.
// Float and double samples are treated as fractions: results are clamped to
// 0 ... 1, and double results carry single precision. Returns false when the
// progress object asks to cancel (tested after each destination tile), true
// otherwise. With a progress object the destination tiles are computed on the
// calling thread, row by row; without one they are spread over the worker
// pool (the results are the same bit for bit either way). The caller keeps
// other writers away from dst.
bool resampleBilinear(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                      ProgressData* progress);
bool resampleBicubic(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                     ProgressData* progress);

// resampleBilinear (without a progress) over only the listed destination
// tiles (indexes row by row in dst's tile grid; others are ignored): each of
// them gets exactly the samples the whole call gives it, every other tile of
// dst is left alone.
bool resampleBilinearTiles(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                           const std::vector<int>& tiles);

} // namespace Ilvex::DataStorage
