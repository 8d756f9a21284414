#pragma once

// The program's own PNG file structure: a big-endian stream over one PNG
// file that lives for one operation of the PNG format. Reading indexes every
// chunk by type and offset (the walk seeks over chunk data), validates the
// header, reads the palette, resolution, time and profile chunks, serves the
// concatenated IDAT data to the inflating codec while checking each chunk's
// CRC, and decodes the rows (filters, Adam7, bit depths, palette and
// transparency) into planes: the full image together with a reduced preview
// in one pass, or one plane reduced by a factor. Writing emits the signature
// and header chunks, cuts the compressed rows into IDAT chunks of at most
// 20480 bytes and ends with IEND. zlib does the compression; no PNG library
// is involved.
//
// Every failure is a FileFormatError with a message translated in the
// context "FileFormat".

#include "document/fileformat/stream/BaseReadWrite.h"

#include "datastorage/base/RefCounted.h"

#include <QDateTime>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Ilvex::CMM {
class cProfile;
}

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

// The chunk types, as the four letters read as one big-endian number.
constexpr std::uint32_t PngChunkType(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

class PngFileStruct : public BaseReadWrite {
public:
    static constexpr std::int64_t IdatBufferSize = 16384;
    // Inflated iCCP data beyond this is no profile.
    static constexpr std::int64_t MaxProfileBytes = std::int64_t(64) << 20;

    struct Rgb {
        std::uint8_t red, green, blue;
    };

    explicit PngFileStruct(QIODevice* device);
    ~PngFileStruct() override;

    // ---- reading ----
    // The chunk walk, header, palette and resolution, and the pixel layout.
    void ReadChunks();
    // Sets the profile from iCCP, sRGB or cHRM with gAMA, or leaves it.
    void ReadProfile(SharedPtr<CMM::cProfile>& profile);
    // The tIME chunk into `modified`; true for a valid date.
    bool ReadTime();
    // The concatenated IDAT data: bytes delivered, fewer only at the end of
    // the last IDAT chunk.
    std::int64_t ReadBytes(void* buffer, std::int64_t count) override;

    // The tRNS chunk: alphas of the palette, or the key colour (masked to
    // the bit depth, as decoders compare it). bKGD, a viewer's suggested
    // background, is not applied: keyed pixels stay transparent.
    bool ReadTransparency();
    // The next row through the codec, unfiltered in place over row (which
    // holds the prior row). Returns the row as the caller sees it (a
    // channel-swapped copy for CgBI files), null when the data ended early.
    const std::uint8_t* ReadRow(std::uint8_t* row, std::uint32_t rowBytes);
    // The same for 16-bit rows of `samples` samples, in host order.
    bool ReadRow16(std::uint16_t* row, std::uint32_t samples);

    // The full image into plane and, from the same pass, preview reduced by
    // PreviewFactor(previewLimit). Both planes are replaced before the
    // first row; neither carries a profile.
    void DecodeWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview,
                           unsigned previewLimit, DataStorage::BaseProgressData* progress);
    // The image reduced by factor (at least 1): ceil(side / factor), each
    // pixel the top-left one of its block.
    void DecodeReduced(DataStorage::PixelPlane& plane, unsigned factor, DataStorage::BaseProgressData* progress);

    // 8 when a side / 8 reaches limit, else 4, 2 or 1 by the same test.
    static unsigned ReductionFactor(std::uint32_t width, std::uint32_t height, unsigned limit);

    // ---- writing ----
    std::int64_t WriteBytes(const void* buffer, std::int64_t count) override;
    void WriteHeader();
    void WriteTime();
    void WriteSoftware();
    // Pixels per metre.
    void WriteResolution(std::uint32_t x, std::uint32_t y);
    // iCCP named by the profile's description made a valid keyword (spaces
    // trimmed and collapsed, characters outside printable Latin-1 dropped,
    // at most 79 characters; "ICC profile" when nothing is left). Nothing
    // when the profile cannot be serialised or compressed.
    void WriteProfile(const SharedPtr<CMM::cProfile>& profile);
    void WriteRows8(const DataStorage::PixelPlane& plane, bool keepAlpha, int level,
                    DataStorage::BaseProgressData* progress);
    void WriteRows16(const DataStorage::PixelPlane& plane, bool keepAlpha, int level,
                     DataStorage::BaseProgressData* progress);
    void FlushIdat();
    void WriteEnd();

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0;
    std::uint8_t compressionMethod = 0;
    std::uint8_t filterMethod = 0;
    std::uint8_t interlaceMethod = 0;
    std::uint8_t samplesPerPixel = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    std::uint8_t resolutionUnit = 2;
    std::uint16_t transparentGray = 0;
    std::uint16_t transparentRed = 0;
    std::uint16_t transparentGreen = 0;
    std::uint16_t transparentBlue = 0;
    std::vector<std::uint8_t> paletteAlpha;
    int colorModel = 0;
    int channelType = 0;
    std::multimap<std::uint32_t, std::int64_t> chunks;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> filteredRow;
    std::vector<std::uint8_t> paethRow;
    QDateTime modified;
    bool isCgBI = false;
    std::vector<std::int64_t> idatOffsets;
    std::array<std::uint8_t, IdatBufferSize> idatBuffer{};
    std::uint32_t idatRemaining = 0;
    std::uint32_t idatNext = 0;
    std::uint32_t idatCrc = 0;

private:
    class ChunkReader;

    // The offset of the first chunk of the type, -1 without one.
    std::int64_t FindChunk(std::uint32_t type) const;
    void ReadHeader();
    void ReadPalette();
    void ReadResolution();
    template <class Sample>
    void WriteRows(const DataStorage::PixelPlane& plane, bool keepAlpha, int level,
                   DataStorage::BaseProgressData* progress);
    // One chunk straight to the device, its CRC over type and data.
    void WriteChunk(std::uint32_t type, const void* data, std::int64_t length);

    std::vector<std::uint8_t> swappedRow_;
};

} // namespace Ilvex::Document::FileFormat
