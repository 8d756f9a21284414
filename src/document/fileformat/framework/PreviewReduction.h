#pragma once

// The reduction rule of the raster readers: by which power of two a preview
// or a thumbnail of a given largest side is decimated, and how large the
// decimated image is.

#include <cstdint>

namespace Ilvex::Document::FileFormat {

// 8 when width / 8 or height / 8 reaches the limit (integer division), else
// 4 by the same test, else 2 when width / 2 or height / 2 reaches it, else 1.
// Compared unsigned.
std::uint32_t ReductionFactor(std::uint32_t width, std::uint32_t height, std::uint32_t limit);

// The side of an image decimated by the factor (at least 1): every factor-th
// sample from the first, so the ceiling of side / factor.
inline std::uint32_t ReducedSide(std::uint32_t side, std::uint32_t factor)
{
    return std::uint32_t((std::uint64_t(side) + factor - 1) / factor);
}

} // namespace Ilvex::Document::FileFormat
