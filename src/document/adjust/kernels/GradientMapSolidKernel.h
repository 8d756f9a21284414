#pragma once

// The pixel kernel of the solid gradient map and its stop tables.

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex {
class RectRegion;
} // namespace Ilvex

namespace Ilvex::Document {

struct GradientMapSolidParams;

// Turns the stops into a colour and an opacity table in the plane's colour
// model and maps every pixel of region's bounding rectangle by its
// brightness, writing colour and alpha back over the region's own
// rectangles. Without a colour-enabled stop the pixels stay as they are;
// with UseAlpha but no opacity-enabled stop the alpha is not scaled. A
// plane without Alpha is mapped in colour only; Indexed planes are copied
// unchanged; other colour sets, sample types other than 8-bit, 16-bit and
// float, and a colour conversion that cannot be made leave the destination
// unchanged.
void ProcessGradientMapSolid(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                             const RectRegion& region, const GradientMapSolidParams& params,
                             DataStorage::ProgressData* progress);

// Copies count stops (ncomp values each, count - 1 interval mids) into the
// output arrays (room for count stops), a stop within 0.001 of the last
// kept one replacing it; outCount receives the number kept.
void MergeGradientStops(int ncomp, const float* values, const float* positions, const float* mids, int count,
                        float* outValues, float* outPositions, float* outMids, int& outCount);

// The ncomp components of the table at key: piecewise between neighbouring
// stops, the interval's mid mapping to the half-way mix, h the share of the
// smooth-step ease (alternating in direction from interval to interval).
// count 0 leaves result alone.
void EvaluateGradientStops(const float* positions, const float* values, const float* mids, int ncomp, int count,
                           float* result, float key, float h);

} // namespace Ilvex::Document
