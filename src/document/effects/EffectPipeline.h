#pragma once

// The render steps the flat-colour effects share: the offset of a light
// angle, the reach of a blur, filling an effect plane's colour channels,
// and the scratch mask pipeline of the shadows and glows (copy the layer's
// alpha into a float scratch channel, shape it, write it as the plane's
// alpha).

#include "document/effects/LayerEffect.h"

#include "datastorage/base/Rect.h"

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class ColorExchange;
} // namespace DataStorage

namespace Document::EffectRender {

// (-cos A x d, sin A x d), A in degrees, y downwards, in double precision:
// rounded half away from zero, or truncated toward zero.
IPoint RoundedOffset(int angle, int distance);
IPoint TruncatedOffset(int angle, int distance);

// 1.2 x size rounded half away from zero (64-bit, limited to 1 << 24).
int Reach(long long size);

// The rectangle of a channel (0, 0, width, height).
IRect ExtentOf(const DataStorage::DataChannel& channel);

// Fills the colour channels (ids 1 to 12) of plane over region with colour
// converted to the plane's format and profile.
void FillColour(DataStorage::PixelPlane& plane, const RectRegion& region, const DataStorage::ColorExchange& colour);
// Zeros the plane's alpha over region.
void ClearAlpha(DataStorage::PixelPlane& plane, const RectRegion& region);

// One pass of the shadow and glow pipeline.
struct MaskJob {
    IPoint offset;        // where the mask lands relative to the layer
    int size = 0;         // at the level
    int spread = 0;       // percent (outer glow, drop shadow)
    int choke = 0;        // percent (inner glow, inner shadow)
    bool invert = false;  // 1 - mask (inner effects)
    int range = 100;      // below 100: the glow remap
    bool knock = false;   // the layer's alpha cuts the mask out
    const DataStorage::ColorExchange* colour = nullptr;
};

// Writes the colour over out and the shaped mask as the plane's alpha over
// out. The mask at P is computed from the layer alpha around P - offset;
// alpha outside the layer reads 0. The scratch plane "tmp_pp" is zeroed
// wherever the layer alpha is not copied, so the result never depends on
// what earlier renders left in the pool.
void RenderMask(const MaskJob& job, const RectRegion& out, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const int* cancel, LayerEffect::ScratchBuffers& pool);

// The parameters of a level: v unchanged at factor 1, else ScaleLength.
int LevelLength(int v, float scale, int max);

} // namespace Document::EffectRender
} // namespace Ilvex
