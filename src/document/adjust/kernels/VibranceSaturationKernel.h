#pragma once

// The pixel work of Vibrance/Saturation on float RGB: each pixel goes to HSV,
// its saturation passes the vibrance curves and then the hue-weighted
// saturation blend, and it comes back with the same hue and value.
//
// Everything is single precision (powf, sqrtf) in the order written below;
// the build keeps -ffp-contract=off, so no step is fused.

#include "datastorage/base/RectRegion.h"

namespace Ilvex {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

class tVibranceSaturationKernel {
public:
    // The per-call constants from the two percentages.
    struct Constants {
        float v = 0, s = 0; // the percentages / 100 (divided in double)
        float k = 0;        // 1 - sqrt|1 - v|
        float a = 0;        // sqrt|v|
        float absS = 0;     // |s|
        float s2 = 0;       // s * s
    };
    static Constants MakeConstants(double vibrance, double saturation);

    // One pixel in place.
    static void ProcessPixel(const Constants& c, float& r, float& g, float& b);

    // Works on the Red, Green and Blue channels (float) of both planes over
    // the region; does nothing when either plane lacks one of them or holds
    // another sample type.
    tVibranceSaturationKernel(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                              double vibrance, double saturation);
    void ProcessRegion(const RectRegion& region, DataStorage::ProgressData* progress);

private:
    const DataStorage::PixelPlane& source_;
    DataStorage::PixelPlane& destination_;
    Constants c_;
};

namespace Testing {
// powf(x[i], y[i]) into out[i] for i < n as the rows take their powers
// (eight or four lanes at a time, the rest by powf; a group whose
// exponents are all 0.5, 1.5 or 2.5 by the square root).
void VibrancePowers(const float* x, const float* y, float* out, int n);
} // namespace Testing

} // namespace Document
} // namespace Ilvex
