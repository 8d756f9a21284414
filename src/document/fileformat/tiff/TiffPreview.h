#pragma once

#include <cstdint>
#include <vector>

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

// An explicit sampling grid for a preview read of strips: preview pixel
// (i, j) is pixel (columns[i], rows[j]) of the full image as stored (before
// the orientation). Both lists ascend (equal neighbours allowed) and stay
// within the image. The default grid of a read is every r-th pixel of every
// r-th row; a caller that wants a preview at some other size (a thumbnail's
// nearest-neighbour reduction) names its own and gets it in the same pass.
struct TiffPreviewGrid {
    std::vector<std::uint32_t> columns;
    std::vector<std::uint32_t> rows;
};

} // namespace Ilvex::Document::FileFormat
