#pragma once

// The TIFF format's save request (its options page, SaveOptionsTiff, is in
// ui/TiffSaveOptionsPage.h). Besides the feature boxes (transparency,
// profile, EXIF/IPTC) the request carries the layout the TIFF writer
// follows: byte order, pixel order, compression with its JPEG quality, and
// the division into one strip, strips or tiles, which the request derives
// from the image size.

#include "document/fileformat/options/FileSaveOptionsBase.h"

#include <QSize>

#include <cstdint>
#include <memory>

namespace Ilvex::Document::FileFormat {

class FileSaveOptionsTiff : public FileSaveOptionsBase {
public:
    // Bytes per strip, counted with one extra channel for transparency.
    static constexpr std::uint32_t StripBudget = 0x2000000;

    FileSaveOptionsTiff(FileFormatBase* format, int colorSpace, int sampleType, const QSize& imageSize,
                        std::uint32_t present, std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsTiff() override;

    // JPEG is offered for 8-bit images written without transparency.
    std::uint8_t CompressionsFor(bool keepsAlpha) const;
    // What the TIFF writer stores for this request: the Compression value
    // (TiffWrittenCompression) and the PlanarConfiguration, which is 1 for
    // JPEG (its strips hold whole pixels).
    std::uint16_t WrittenCompression() const;
    std::uint16_t WrittenPlanarConfig() const;

    std::uint32_t quality = 100;
    std::uint16_t compression = 1;  // 1 none, 5 LZW, 7 JPEG, 8 Deflate, 32773 PackBits
    std::uint16_t planarConfig = 1; // 1 interleaved, 2 one plane per channel
    std::int32_t colorSpace;
    std::uint16_t byteOrder = 0x4949;
    std::int32_t division = 0; // 0 one strip, 1 strips of rowsPerStrip rows, 2 tiles
    std::uint32_t tileWidth = 64;
    std::uint32_t tileHeight = 64;
    std::uint32_t rowsPerStrip = 20;
    std::uint8_t allowedCompressions = 0x0F; // 0x1 none, 0x2 LZW, 0x4 PackBits, 0x8 Deflate, 0x10 JPEG
    bool smallImage = false;
    std::uint16_t bitsPerSample = 8;
    bool stripFits = false;
    std::uint32_t maxRowsPerStrip = 0;
    std::int32_t sampleType;
};

// The Compression value the TIFF writer stores for a requested one: 6 and
// 32946 as their current codes 7 and 8, codes it does not write as 1 (none),
// and JPEG, which takes only 8-bit samples of the colours, as Deflate when
// jpegFits is false (16-bit or float samples, transparency kept).
std::uint16_t TiffWrittenCompression(std::uint16_t requested, bool jpegFits);

} // namespace Ilvex::Document::FileFormat
