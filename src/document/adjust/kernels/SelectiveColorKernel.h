#pragma once

// The pixel work of Selective Color: for each pixel, how far it belongs to
// each of nine colour ranges (six hues, whites, neutrals, blacks), and for
// each range with non-zero amounts a change of every channel bounded by that
// membership. RGB pixels take the changes of all ranges computed from the
// pixel as read and add them up; CMYK pixels are turned into light values
// and the ranges act one after another on the running result.
//
// Weights are the complement of membership: 0 is full membership, 1 none.
// 8-bit and 16-bit samples go through the integer rules (truncation toward
// zero at every step); float samples take the same steps without it. Every
// float-to-integer step saturates (NaN gives 0).

#include "datastorage/base/RectRegion.h"

#include <cstdint>

namespace Ilvex {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

// The adjustment's amounts: values[range][ink], inks Cyan, Magenta, Yellow,
// Black; fractions of full scale (whole percents / 100 from the panel).
struct SelectiveColorParams {
    float values[9][4] = {};
    bool relative = true;
};

template <class T>
class SelectiveColorCore {
public:
    explicit SelectiveColorCore(const SelectiveColorParams& params) : params_(params) {}

    // Fills w[9] from the light values R, G, B (integers for 8/16-bit).
    void ComputeWeights(float R, float G, float B);
    // The N deltas of one range of weight w and amounts a on the samples x.
    void AdjustRange(const float* x, int N, float w, const float* a, float* delta) const;

    const SelectiveColorParams& params() const { return params_; }
    float w[9] = {};

private:
    SelectiveColorParams params_;
};

// Both planes must be the same object or of one size and channel set. Over
// the region, the destination's Red, Green and Blue, or Cyan, Magenta,
// Yellow and Black, become the source's pixels changed; a source of neither
// model is copied there unchanged. Nothing outside the region changes.
// Sample types other than T leave everything as it is.
template <class T>
void ApplySelectiveColor(const SelectiveColorParams& params, const DataStorage::PixelPlane& source,
                         DataStorage::PixelPlane& destination, const RectRegion& region,
                         DataStorage::ProgressData* progress);

// One pixel of each model, in place (for the references of the tests and
// the walk below).
template <class T>
void SelectiveColorPixelRGB(SelectiveColorCore<T>& core, T* pixel);
template <class T>
void SelectiveColorPixelCMYK(SelectiveColorCore<T>& core, T* pixel);

} // namespace Document
} // namespace Ilvex
