#pragma once

// The soft mask of the shadow and glow effects. They copy the layer's alpha
// into a float scratch channel and turn it into a soft mask: the opaque area
// is first grown (spread) or shrunk (choke) by a share of the effect size,
// with a hard edge, and the rest of the size becomes a Gaussian blur.

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
} // namespace DataStorage

namespace Document {

// Shapes the float mask in place over area (whose cached bounds may be
// refreshed). At most one of spread and choke (percent of size) may be
// positive: both positive give false at once, the mask untouched. With a
// radius k = round(p / 100 x size) above 0 the area is binarised (0 stays,
// anything else, NaN included, becomes 1), then dilated (spread) or eroded
// (choke) by a disc of radius k over the area grown by size - k. The rest
// size - k, when positive, becomes a blur of sigma max(1, rest / 2.5) over
// the area's bounding box, limited to the channel and clamped to 0..1.
// False when cancelled between the steps (the mask is then half done).
bool SpreadChokeBlur(int size, int spread, int choke, RectRegion& area, DataStorage::DataChannel& mask,
                     const int* cancel);

// The same routine under the name the glows and the drop shadow use.
inline bool ShadowGlowMask(int size, int spread, int choke, RectRegion& area, DataStorage::DataChannel& mask,
                           const int* cancel)
{
    return SpreadChokeBlur(size, spread, choke, area, mask, cancel);
}

// Maps every float mask value v inside region: v <= low gives 0, v >= high
// gives 1, between them (v - low) / (high - low). Each value is mapped once;
// uniform tiles inside a rectangle stay uniform.
void RemapGlowRange(const RectRegion& region, DataStorage::DataChannel& mask, float low, float high);

// v becomes 1 - v over region (float mask).
void InvertMask(const RectRegion& region, DataStorage::DataChannel& mask);

// The morphology radius of a spread or choke share of size: p / 100 x size
// in single precision, rounded half away from zero.
int SpreadChokeRadius(int size, int percent);

} // namespace Document
} // namespace Ilvex
