#pragma once

// The pixel work of Color Balance: per channel a black point, a white point
// and a bump-shaped midtone curve (RGB, CMYK through the ink complements),
// or, on Lab, tonal-range weighted pushes of a and b. Every sample is a
// single-precision formula; integer results round half up.
//
// Threads: runs on the caller's thread, writes a private output plane and
// copies it into the destination at the end.

#include "document/adjust/kinds/ColorBalance.h"


namespace Ilvex {
class RectRegion;
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

// source and destination hold the same channels (may be one plane); only
// the region is written. Planes that are not exactly RGB, CMYK or Lab are
// left alone.
void ProcessColorBalance(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                         const RectRegion& region, DataStorage::ProgressData* progress, ColorBalanceParams params);
void ProcessColorBalanceRGB(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                            const RectRegion& region, DataStorage::ProgressData* progress, ColorBalanceParams params);
void ProcessColorBalanceCMYK(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                             const RectRegion& region, DataStorage::ProgressData* progress, ColorBalanceParams params);
void ProcessColorBalanceLab(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                            const RectRegion& region, DataStorage::ProgressData* progress, ColorBalanceParams params);

// The formula functions.
float ParabolicBump(float p, float x);
float CosineBump(float a, float t);
float ShadowsWeight(float L);
float MidtonesWeight(float L);
float HighlightsWeight(float L);

// The transfer of one channel value x (0..1) of RGB (CMYK: the ink's
// complement); channel 0, 1, 2 picks the shifts' component.
float ColorBalanceTransfer(const ColorBalanceParams& params, int channel, float x);
// The Lab transfer of one pixel (values 0..1, a and b neutral at 0.5).
void ColorBalanceLabPixel(const ColorBalanceParams& params, float L, float a, float b, float& aOut, float& bOut);

} // namespace Document
} // namespace Ilvex
