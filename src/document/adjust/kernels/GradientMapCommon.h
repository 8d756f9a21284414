#pragma once

// What the two gradient map kernels share: the rounding and brightness
// helpers, the colour model of a plane, and the walk that maps the
// bounding rectangle of a changed region strip by strip.
//
// The walk reads the bounds (so the maps see whole rows in a stable order)
// but writes back only the region's own rectangles: the compositing node
// renders in place, and pixels between disjoint rectangles must not get a
// map applied to the result of an earlier render.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex {
class RectRegion;
} // namespace Ilvex

namespace Ilvex::Document {

// x + 0.5 (x - 0.5 below 0) truncated: rounding half away from zero.
// Callers clamp x to the int range beforehand.
inline int RoundToInt(float x)
{
    return int(x >= 0.0f ? x + 0.5f : x - 0.5f);
}
// (r 0.299 + g 0.587) + b 0.114, each step in single precision.
inline float Luminance(float r, float g, float b)
{
    const float rg = r * 0.299f + g * 0.587f;
    return rg + b * 0.114f;
}
// v limited to 0 .. 1; NaN gives 0.
inline float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The colour model of a gradient map's working pixels.
enum class MapModel { Gray, RGB, CMYK, Lab, Indexed };

// The working layout: the plane's colour channels and Alpha (ids 1 to 13)
// in ascending id order, in the plane's common sample type.
struct MapLayout {
    MapModel model = MapModel::RGB;
    DataStorage::PixelFormat format;
    DataStorage::ChannelType type = DataStorage::ChannelType_UInt8;
    // Samples per pixel and how many of them are colour.
    int samples = 0;
    int colors = 0;
    bool hasAlpha = false;
};

// The layout of the plane; false (nothing to map) for sample types other
// than 8-bit, 16-bit and float, and for colour channels that are not
// exactly Gray, RGB, CMYK, Lab or Indexed.
bool GetMapLayout(const DataStorage::PixelPlane& plane, MapLayout& layout);

// How mapped values go back into integer samples.
enum class StoreRounding { HalfAwayFromZero, Truncate };

// Maps the bounding rectangle of region strip by strip, top to bottom:
// each strip of source is read in the layout, map receives its pixels as
// interleaved floats (8-bit / 255, 16-bit / 65535, float as is; a missing
// alpha reads 1) and changes them in place, the values are stored back
// clamped to 0 .. 1 (integers rounded as asked) and only the parts of the
// region's rectangles inside the strip are written to destination. Alpha
// is stored back from the map only when mapsAlpha is set; otherwise it is
// written as it was read (a float alpha outside 0 .. 1 stays). A null map
// copies the samples unchanged. progressUnits progress steps are spread
// over the strips; a cancel is noticed between strips (the strips written
// stay). Returns false when cancelled.
bool MapRegionStrips(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                     const RectRegion& region, const MapLayout& layout, StoreRounding rounding, bool mapsAlpha,
                     DataStorage::ProgressData* progress, int progressUnits,
                     const std::function<void(float* pixels, std::size_t count)>& map);

// Starts a fresh step range of total steps (under the progress mutex);
// false when progress is cancelled already. Null progress: true.
bool StartProgress(DataStorage::ProgressData* progress, int total);
// Steps n unless cancelled; false when cancelled. Null progress: true.
bool StepProgress(DataStorage::ProgressData* progress, int n);

} // namespace Ilvex::Document
