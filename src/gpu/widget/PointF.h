#pragma once

namespace Ilvex::GPU {

// A point in viewport pixels, ready for immediate-mode drawing.
struct sPointF {
    float x = 0;
    float y = 0;
};

// One vertex of a patterned line as drawn from an array: the pattern's
// texture coordinates, then the position (with the pixel-centre bias).
struct sPatternVertex {
    float s = 0;
    float t = 0;
    float x = 0;
    float y = 0;
};

} // namespace Ilvex::GPU
