#pragma once

// The decoded-directory fields of the TIFF reader targets from the input's
// first 16 bytes: flags (byte order, tiles, planar, extra sample, predictor,
// FillOrder, float, floating-point predictor), depth, photometric, samples per pixel, sizes, rows per
// strip, tile sides and depth, orientation, ColorMap length, and the
// offsets, laid end to end from the start of the data (less up to three
// when byte 14 asks). Byte 10 is the target's own (reduction or limit).

#include "document/fileformat/tiff/TiffFileStruct.h"

#include <cstdint>

namespace FuzzSupport {

constexpr std::size_t kTiffFieldBytes = 16;

inline std::uint16_t TiffFieldWord(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

inline void SetTiffFields(Ilvex::Document::FileFormat::TiffFileStruct& tiff, const std::uint8_t* data)
{
    static const std::uint32_t depths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 32, 64};
    static const std::uint32_t photometrics[] = {0, 1, 2, 3, 5, 8};
    const std::uint8_t flags = data[0];
    tiff.tiled = flags & 2;
    tiff.planarConfig = flags & 4 ? 2 : 1;
    if (flags & 8)
        tiff.extraSamples = {2};
    tiff.predictor = flags & 128 ? 3 : flags & 16 ? 2 : 1;
    tiff.fillOrder = flags & 32 ? 2 : 1;
    tiff.sampleFormat = flags & 64 ? 3 : 1;
    tiff.bitsPerSample = depths[data[1] % 19];
    tiff.photometric = photometrics[data[2] % 6];
    tiff.samplesPerPixel = 1 + data[3] % 6;
    tiff.imageWidth = 1 + TiffFieldWord(data + 4) % 300;
    tiff.imageLength = 1 + TiffFieldWord(data + 6) % 300;
    tiff.rowsPerStrip = data[8] % 40;
    tiff.tileWidth = 16u * (1 + data[9] % 4);
    tiff.tileLength = 16u * (1 + (data[9] >> 2) % 4);
    tiff.tileDepth = 1 + (data[9] >> 4) % 2;
    tiff.orientation = 1 + data[11] % 8;
    for (std::uint32_t i = 0, n = TiffFieldWord(data + 12) % 600; i < n; ++i)
        tiff.colorMap.push_back({std::uint16_t(i * 97), std::uint16_t(i * 31), std::uint16_t(i * 7)});

    // Offsets end to end from the start of the data, as many as every pass
    // opens, less up to three when asked.
    const std::uint32_t rows = tiff.rowsPerStrip ? tiff.rowsPerStrip : tiff.imageLength;
    const std::int64_t chunk = tiff.tiled ? tiff.RawTileBytes() : tiff.RawRowBytes() * rows;
    const std::int64_t perPlane = tiff.tiled ? tiff.TilesAcross() * tiff.TilesDown()
                                             : (std::int64_t(tiff.imageLength) + rows - 1) / rows;
    std::int64_t blocks = perPlane * (tiff.planarConfig == 2 ? tiff.samplesPerPixel : 1);
    if (data[14] & 0x80)
        blocks -= data[14] % 4;
    const std::uint32_t shift = data[15];
    for (std::int64_t i = 0; i < blocks && i < 100000; ++i)
        tiff.blockOffsets.push_back(std::uint32_t(i * chunk + shift));
}

} // namespace FuzzSupport
