#pragma once

// The direct decoders of TIFF pixel data: one frame that reads the strips or
// tiles of one image directory through the stream's codec and fills one
// plane, reduced by an integer factor, instantiated once per sample depth.
//
// The frame takes what it needs of the directory as a TiffDirectLayout and
// keeps its reading position (the index of the next strip or tile, the rows
// read from the current strip) in a TiffReadState that the caller owns.
//
// Plane: ceil(W / r) x ceil(H / r) pixels, every plane pixel the top-left
// file pixel of its r x r block; 8-bit samples for depths 1 to 8, 16-bit for
// 9 to 16 (integer), float for 16 and 24 (float), 24 (integer), 32 and 64.
// The plane always has Alpha: the file's first extra sample, or the full
// value when the file has none.
//
// Failures are FileFormatError: "Read error!" (a failed seek, a short
// decode, an offsets list that ends early), "Canceled by user", and
// "Damaged file!" for a layout that TiffDirectLayoutIsSound refuses. The
// plane keeps what was written before a failure.

#include <array>
#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

class BaseReadWrite;

// The colour model a plane is built for: its channels, besides Alpha.
enum class TiffColorModel { Gray = 1, Rgb = 2, Cmyk = 3, Lab = 4 };

// The directory items the frame reads. Palette images (photometric 3) come
// with the model Rgb.
struct TiffDirectLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerSample = 8;
    // SampleFormat 3: floating point, at 16, 24, 32 and 64 bits.
    bool floatSamples = false;
    std::uint32_t samplesPerPixel = 1;
    std::uint32_t photometric = 1;
    std::uint32_t predictor = 1;
    // 1 chunky, 2 planar.
    std::uint32_t planarConfiguration = 1;
    std::uint32_t rowsPerStrip = 0;
    bool tiled = false;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    std::uint32_t tileDepth = 1;
    // StripOffsets or TileOffsets.
    std::vector<std::uint32_t> offsets;
    // Only whether the file lists extra samples matters: the first one is
    // alpha, taken as stored (associated alpha is not divided out).
    bool extraSamples = false;
    // Red, green, blue per palette index.
    std::vector<std::array<std::uint16_t, 3>> colorMap;
};

struct TiffReadState {
    // Index of the next offsets-list entry.
    std::uint32_t chunk = 0;
    // Rows decoded from the current strip.
    std::uint32_t stripRow = 0;
};

// Whether the frame can read the layout with that colour model at all:
// width, height and bits per sample in range, the image within the shared
// limit, a raw row or tile of less than 2^31 bytes, tiles of non-zero sides
// that are multiples of 16 and a non-zero depth, enough samples per pixel
// for the slots the model takes (and a second sample plane for planar
// palette data with extra samples), and an offsets list as long as every
// pass may open. A zero RowsPerStrip counts as the image height.
bool TiffDirectLayoutIsSound(const TiffDirectLayout& layout, TiffColorModel model);

// Decodes the image into a new plane that replaces the caller's plane and
// returns when it is filled. The member is chosen by bitsPerSample and, at
// 16, 24, 32 and 64 bits, floatSamples; other depths throw "Unsupported bit
// depth!". The stream's current codec delivers the chunks; the caller has
// checked the layout, but the frame checks it again. Reduction 0 counts as 1.
void ReadTiffDirect(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state,
                    TiffColorModel model, DataStorage::PixelPlane& plane, unsigned reduction,
                    DataStorage::BaseProgressData* progress);

} // namespace Ilvex::Document::FileFormat
