#pragma once

// Turns a freshly loaded plane from the file's stored order into display
// order by its TIFF/EXIF orientation value (1 to 8).

#include <cstdint>

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::Document::FileFormat {

// Orientation 1 leaves the plane untouched. Any other value builds a new
// plane (width and height exchanged for 5 to 8; an unchanged copy outside
// 1 to 8) and swaps it in, so other holders of the old channels keep the
// old pixels. Uniform channels and tiles stay uniform. A plane whose
// channels do not share one of the four sample types is left as it is.
void ApplyExifOrientation(DataStorage::PixelPlane& plane, std::uint16_t orientation);

} // namespace Ilvex::Document::FileFormat
