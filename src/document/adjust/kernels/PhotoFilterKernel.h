#pragma once

// The pixel work of Photo Filter. Each pixel goes to CIE XYZ, X, Y and Z are
// scaled by factors between 1 and the filter colour's relative XYZ (the
// density picks the point), and the pixel goes back; with preserve
// luminosity the luma (RGB, CMYK) or L* (Lab) of the input is kept. Every
// sample is a single-precision formula (the transfer-curve powers in double
// precision); integer results are truncated.
//
// The sRGB curve knees here are 0.03928 and 0.00304 (not 0.04045 and
// 0.0031308), and Lab a* and b* map 0..1 samples onto -120..+120: stored
// images depend on both.
//
// Threads: runs on the caller's thread; private working planes.

#include "document/adjust/kinds/PhotoFilter.h"

namespace Ilvex {
class RectRegion;
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

// The built-in filters: name and either L*a*b* or 8-bit sRGB.
struct PhotoFilterNamedColor {
    const char* name;
    bool isLab;
    float v0, v1, v2;
};
inline constexpr int PhotoFilterNamedColorCount = 20;
extern const PhotoFilterNamedColor PhotoFilterNamedColors[PhotoFilterNamedColorCount];

// source and destination share one coordinate system and channel set (may
// be one plane); only the region is written. Sources whose colour channels
// are not exactly RGB, CMYK or Lab are left alone.
void ProcessPhotoFilter(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                        const PhotoFilterParams& params, const RectRegion& region, DataStorage::ProgressData* progress);
void ProcessPhotoFilterRGB(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                           const PhotoFilterParams& params, const RectRegion& region,
                           DataStorage::ProgressData* progress);
void ProcessPhotoFilterCMYK(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                            const PhotoFilterParams& params, const RectRegion& region,
                            DataStorage::ProgressData* progress);
void ProcessPhotoFilterLab(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                           const PhotoFilterParams& params, const RectRegion& region,
                           DataStorage::ProgressData* progress);

// The colour functions (XYZ on the 0..100 scale).
void RGBToXYZ(float r, float g, float b, float scale, float& X, float& Y, float& Z);
void XYZToRGB(float X, float Y, float Z, float scale, float& r, float& g, float& b);
void LabToXYZ(float L, float a, float b, float& X, float& Y, float& Z);
void XYZToLab(float X, float Y, float Z, float& L, float& a, float& b);
void RGBToYCbCr(float R, float G, float B, float& Y, float& Cb, float& Cr);
void YCbCrToRGB(float Y, float Cb, float Cr, float& R, float& G, float& B);
// Scales Cb and Cr so that the colour of luma Y stays within 0..max.
void FitChromaToRange(float& Cb, float& Cr, float Y, float max);
// The filter factors (relative XYZ of the filter colour, each 0..1).
void FilterColorToXYZ(const PhotoFilterParams& params, float& FX, float& FY, float& FZ);

// One pixel of each path on samples of the scale max (255, 65535 or 1),
// before the final clamp and truncation. cmykPreserve is the CMYK path
// with preserve luminosity on (four samples, Black passed through).
enum class PhotoFilterPath { RGB, Lab, CMYKPreserve, CMYKViaRGB };
void PhotoFilterPixel(PhotoFilterPath path, float d, const float factors[3], bool preserve, float max,
                      const float* in, float* out);

} // namespace Document
} // namespace Ilvex
