#pragma once

// Sizes derived from a TiffDirectLayout, all in 64-bit arithmetic so that no
// directory value can wrap them.

#include "document/fileformat/tiff/TiffDirect.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {

struct TiffGeometry {
    explicit TiffGeometry(const TiffDirectLayout& layout)
        : width(layout.width), height(layout.height), bits(layout.bitsPerSample),
          samples(layout.planarConfiguration == 2 ? 1 : layout.samplesPerPixel), tileWidth(layout.tileWidth),
          tileLength(layout.tileLength), tileDepth(layout.tileDepth),
          rowsPerStrip(layout.rowsPerStrip ? layout.rowsPerStrip : layout.height)
    {
    }

    static std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return b ? (a + b - 1) / b : 0; }

    // Bytes of one strip row: ceil(S' x W x bits / 8).
    std::uint64_t RawRowBytes() const { return CeilDiv(samples * width * bits, 8); }
    // Bytes of one tile: TileDepth x TileLength x ceil(TileWidth x bits x S' / 8).
    std::uint64_t RawTileBytes() const { return tileDepth * tileLength * CeilDiv(tileWidth * bits * samples, 8); }
    std::uint64_t StripsPerImage() const { return CeilDiv(height, rowsPerStrip); }
    std::uint64_t TilesAcross() const { return CeilDiv(width, tileWidth); }
    std::uint64_t TilesDown() const { return CeilDiv(height, tileLength); }

    std::uint64_t width;
    std::uint64_t height;
    std::uint64_t bits;
    // Samples per pixel of one chunk: all of them for chunky data, one for a
    // sample plane.
    std::uint64_t samples;
    std::uint64_t tileWidth;
    std::uint64_t tileLength;
    std::uint64_t tileDepth;
    std::uint32_t rowsPerStrip;
};

} // namespace Ilvex::Document::FileFormat
