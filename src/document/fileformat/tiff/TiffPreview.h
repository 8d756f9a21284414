#pragma once

#include <cstdint>

namespace Ilvex::Document::FileFormat {

// The reduction of the preview for a w x h image and the preview limit L:
// the smallest of 1, 2 and 4 at which both w / 2r and h / 2r (rounded down)
// are below L, else 8. A preview side is thus at most 2L unless r is 8.
inline std::uint32_t TiffPreviewReduction(std::uint32_t w, std::uint32_t h, std::uint32_t limit)
{
    std::uint32_t r = 8;
    if ((w >> 3) < limit && (h >> 3) < limit) {
        r = 4;
        if ((w >> 2) < limit && (h >> 2) < limit) {
            r = 2;
            if ((w >> 1) < limit && (h >> 1) < limit)
                r = 1;
        }
    }
    return r;
}

} // namespace Ilvex::Document::FileFormat
