#pragma once

// The grid of textures through which the GPU view shows one level of an
// image pyramid. Tile pixels reach the textures converted to the monitor
// profile, in one of two texture layouts: 8-bit blue, green, red, alpha or
// 8-bit blue, green, red.

#include "datastorage/base/RefCounted.h"

namespace Ilvex::CMM {
class cProcessing;
class cXForm;
} // namespace Ilvex::CMM

namespace Ilvex::GPU {

class cTextureGrid {
public:
    // The converter that turns tile pixels of the transform's input layout
    // into texture pixels, running the transform (source profile to monitor
    // profile) on every pixel. With an extra (alpha) channel in the input
    // the texture layout is blue, green, red, alpha, else blue, green, red;
    // the transform's output code must be that layout. Inputs: Lab, Gray,
    // RGB or CMYK in 8 bits, 16 bits or float, each with or without one
    // extra channel, and the 8-bit blue, green, red, alpha layout itself
    // (the palette of an indexed image, converted in place).
    //
    // Null for a null transform, a transform without pixel operation, another
    // colour space, or an input or output code that no converter reads or
    // writes exactly (other orders, more extras); the grid then shows the
    // tiles without colour conversion. The converter holds one reference to
    // the transform.
    static SharedPtr<CMM::cProcessing> CreateTextureProcessing(const SharedPtr<CMM::cXForm>& xform);
};

} // namespace Ilvex::GPU
