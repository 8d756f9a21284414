#pragma once

// The renderer of legacy texture layers. Their records store no pixels but
// a source image with a height channel, an optional tileable bump texture,
// an optional colour fill (one colour, the other, or a dithered diagonal
// blend) and a few parameters; loading computes the layer's pixels once.
// The source is lit as a relief from its height channel and laid over the
// fill; the texture embosses both. One fixed light from the upper left with
// a glossy highlight.
//
// The dithered blend draws its noise from LegacyRandom seeded with 0, a
// private copy of the C library's generator: the same record gives the same
// pixels every time, whatever other threads do with rand().

#include "cmm/converters/ColorExchange.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>

namespace Ilvex::DataStorage {
template <class Plane>
class tBufferMgr;
}

namespace Ilvex::Document::FileFormat::Native {

// glibc's random() of the default state (TYPE_3, additive feedback
// r[i] = r[i-3] + r[i-31]), which rand() returns: the sequence of
// srand(seed) and rand(). Seed 0 is taken as 1, as the C library does.
class LegacyRandom {
public:
    explicit LegacyRandom(unsigned seed = 1);
    void Seed(unsigned seed);
    // The next value, 0 to 2^31 - 1.
    int Next();

private:
    std::int32_t r_[34] = {};
    int front_ = 0; // ring position of r[i-31] .. r[i-3]
};

struct LegacyTextureParams {
    std::uint32_t flags = 0;  // bit 0 bump texture on, bit 1 colour fill on
    float bumpScale = 1.0f;   // image pixel (x, y) samples the texture at (x, y) / scale
    float bumpDepth = 0.0f;   // relief of the texture; 0 or less: none
    float fillOpacity = 0.0f; // 0..1
    float fillMix = 0.0f;     // 1 first colour, -1 second, else a blend
    DataStorage::ColorExchange first;
    DataStorage::ColorExchange second;
    DataStorage::PixelPlane source;  // red, green, blue, alpha, 8 bits (may be empty)
    DataStorage::DataChannel height; // float heights, the source's size
    DataStorage::DataChannel second2; // kept with the record, not drawn
    DataStorage::DataChannel bump;   // 8-bit tileable texture (may be empty)
};

// The light's unit vector: x right, y down, z towards the viewer.
inline constexpr double kLegacyLight[3] = {-0.3993177, -0.6916387, 0.6018150};

// Whether the inputs can be drawn: a source that is empty or has 8-bit
// red, green, blue and alpha with a float height channel of its size, a
// bump texture that is empty or 8-bit, a finite bump scale above 0 when the
// texture is on, finite opacity, mix and depth. why receives the reason.
bool LegacyTextureInputsValid(const LegacyTextureParams& params, const ISize& outputSize, const char** why);

// Fills output (prepared by the caller with the document's channel set,
// sample type, profile and the source's size) from the parameters; the
// scratch plane "cachePP" and the buffer "textureBumpBuff" come from
// buffers. Inputs that LegacyTextureInputsValid refuses give no pixels (the
// output is left as it is) and a warning in "lib.ff"; returns false then.
bool RenderLegacyTexture(const LegacyTextureParams& params, DataStorage::PixelPlane& output,
                         DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers);

// One colour lit with a normal, the way the renderer lights every pixel:
// rgb in 0..255, the result rounded to 0..255.
void LegacyLight(const int rgb[3], const double normal[3], int out[3]);

} // namespace Ilvex::Document::FileFormat::Native
