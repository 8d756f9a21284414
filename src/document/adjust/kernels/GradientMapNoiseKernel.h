#pragma once

// The pixel kernel of the noise gradient map and its two own helpers.

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex {
class RectRegion;
} // namespace Ilvex

namespace Ilvex::Document {

class NoiseRandom;
struct GradientMapNoiseParams;

// Builds the gradient of 1024 entries, converts it into the plane's colour
// model (through the working profiles) and maps every pixel of region's
// bounding rectangle by its brightness (Gray: gray; RGB: luminance; CMYK:
// luminance of the inverted inks times 1 - black; Lab: L), writing colour
// and alpha back over the region's own rectangles. A plane without Alpha is
// mapped in colour only; Indexed planes are copied unchanged; other colour
// sets, sample types other than 8-bit, 16-bit and float, and a colour
// conversion that cannot be made leave the destination unchanged.
// Dithering draws continue from the generator that drew the gradient, row
// by row.
void ProcessGradientMapNoise(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                             const RectRegion& region, DataStorage::ProgressData* progress,
                             const GradientMapNoiseParams& params);

// One of 2n + 1 equally spaced offsets from -amplitude to +amplitude,
// chosen by the next number of random.
float DitherOffset(NoiseRandom& random, int n, float amplitude);

// Hue in degrees, saturation and brightness in percent to 8-bit RGB.
void HSBToRGB255(float hue, float saturation, float brightness, int& red, int& green, int& blue);

} // namespace Ilvex::Document
