#pragma once

namespace Ilvex::GPU {

// A point in viewport pixels, ready for immediate-mode drawing.
struct sPointF {
    float x = 0;
    float y = 0;
};

} // namespace Ilvex::GPU
