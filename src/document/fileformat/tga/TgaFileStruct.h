#pragma once

// The stream of one Truevision TGA file: a little-endian byte stream that
// holds the header fields, the colour map as a palette and the footer. It
// decodes colour-mapped, true-colour and grey images, raw or run-length
// coded, into an 8-bit plane with alpha, at full size with a decimated
// preview from the same pass, or decimated only; it writes the header, the
// colour map and the pixel rows of the files the format saves.
//
// Built on the caller's device for one operation and dropped at its end.

#include "document/fileformat/stream/BaseReadWrite.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

class TgaFileStruct : public BaseReadWrite {
public:
    static constexpr int HeaderSize = 18;
    static constexpr int FooterSize = 26;
    static constexpr int ExtensionSize = 495;

    explicit TgaFileStruct(QIODevice* device);
    ~TgaFileStruct() override;

    // Whether the 18 header bytes describe an image this reader decodes:
    // image type 1, 2, 3, 9, 10 or 11; colour map type 0 or 1 (1 for
    // colour-mapped images); width and height not 0; pixel depth 8 for
    // colour-mapped, 15, 16, 24 or 32 for true colour, 8 or 16 for grey.
    static bool IsPlausibleHeader(const std::uint8_t* header);

    // The header from the current position, the image ID skipped, the colour
    // map, the position of the image data.
    void ReadHeader();
    void ReadColorMap();
    // The footer's offsets when its signature ends the file.
    void ReadFooter();
    // Where the image data ends, from the footer (read here): at the end of
    // the file without one; with one, at the first of the areas it leads to
    // (the extension area with its tables, the developer directory with its
    // fields) that lies behind the data, else at the footer.
    std::int64_t DataEnd();

    // The full image into plane and, from the same pass, the image
    // decimated by the reduction factor of previewLimit into preview.
    void DecodeWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview,
                           std::uint32_t previewLimit, DataStorage::BaseProgressData* progress);
    // The image decimated by the factor (at least 1).
    void DecodeReduced(DataStorage::PixelPlane& plane, std::uint32_t factor, DataStorage::BaseProgressData* progress);

    void WriteHeader();
    void WriteColorMap();
    // The rows of the plane for the header fields set, at the current position.
    void WritePixels(const DataStorage::PixelPlane& plane, DataStorage::BaseProgressData* progress);

    // Colour-mapped images: image type 1 or 9 with a colour map.
    bool IsColorMapped() const { return colorMapType == 1 && (imageType & 1) && (imageType & 2) == 0; }

    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;
    std::uint8_t imageType = 0;
    std::uint8_t pixelDepth = 0;
    std::uint8_t imageDescriptor = 0;
    std::uint32_t xOrigin = 0;
    std::uint32_t yOrigin = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool hasFooter = false;
    bool isCompressed = false;
    bool isTopDown = false;
    bool isRightToLeft = false;
    std::uint32_t extensionOffset = 0;
    std::uint32_t developerOffset = 0;
    std::uint32_t colorMapFirst = 0;
    std::uint32_t colorMapLength = 0;
    std::uint32_t colorMapEntrySize = 0;
    std::uint32_t dataOffset = 0;
    int colorModel = 2;
    // Entries as bytes red, green, blue, alpha in memory order.
    std::vector<std::uint32_t> palette;

private:
    void Decode(DataStorage::PixelPlane* plane, DataStorage::PixelPlane& reduced, std::uint32_t factor,
                DataStorage::BaseProgressData* progress);
};

} // namespace Ilvex::Document::FileFormat
