#pragma once

// Applying a two-stage LUT to the red, green and blue channels of a plane of
// any sample type, tile by tile; other channels are never written (alpha is
// copied over the rectangles when the planes differ).

#include "document/lut/Lut3D.h"

#include "datastorage/base/RectRegion.h"

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {

// For a LUT the caller holds (the lut must exist): false when the cancel
// flag ended the work. A LUT with neither stage applied converts the
// rectangles unchanged; source and destination may be one plane.
bool ApplyLut3D(const LutPtr& lut, bool trilinear, const DataStorage::PixelPlane& source,
                DataStorage::PixelPlane& destination, const RectRegion& rectangles,
                DataStorage::ProgressData* progress);

// The tile kernel alone, for the destination's sample type (8-bit, 16-bit,
// float, double; any other type is left alone): red, green and blue of the
// rectangles through MapInput.
void RunLut3DKernel(const cLUT_1D3_3D& lut, bool trilinear, const DataStorage::PixelPlane& source,
                    DataStorage::PixelPlane& destination, const RectRegion& rectangles,
                    DataStorage::ProgressData* progress);

} // namespace Ilvex::Document
