#pragma once

// The stream of one Windows bitmap file: a little-endian byte stream that
// also holds the decoded file and information headers and the palette. It
// reads the 12-byte core header of old files in its own layout and the
// OS/2 2.x and Windows information headers (16, 40, 52, 56, 64, 108 and 124
// bytes) group by group; it decodes the stored rows of every depth (1, 4,
// 8, 16, 24, 32 bits; plain, 8- and 4-bit run-length, bit fields of three
// or four masks) into an 8-bit plane with alpha, at full size with
// a decimated preview from the same pass, or decimated only; and it writes
// the headers of the files the format saves.
//
// Built on the caller's device for one operation and dropped at its end.

#include "document/fileformat/stream/BaseReadWrite.h"

#include "datastorage/base/RefCounted.h"

#include <cstdint>
#include <vector>

namespace Ilvex::CMM {
class cProfile;
}

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

class BmpFileStruct : public BaseReadWrite {
public:
    static constexpr std::uint32_t CoreHeaderSize = 12;
    // OS/2 2.x headers: the first 16 bytes of the 40-byte layout, or 64
    // bytes whose last 24 are OS/2's own.
    static constexpr std::uint32_t Os2ShortHeaderSize = 16;
    static constexpr std::uint32_t Os2HeaderSize = 64;
    static constexpr std::uint32_t InfoHeaderSize = 40;
    // 40 bytes and the three masks, and the alpha mask.
    static constexpr std::uint32_t V2HeaderSize = 52;
    static constexpr std::uint32_t V3HeaderSize = 56;
    static constexpr std::uint32_t V4HeaderSize = 108;
    static constexpr std::uint32_t V5HeaderSize = 124;
    // The colour-space types of 124-byte headers that name a profile.
    static constexpr std::uint32_t ColorSpaceSRGB = 0x73524742;     // 'sRGB'
    static constexpr std::uint32_t ColorSpaceEmbedded = 0x4D424544; // 'MBED'
    // The largest embedded profile that is read.
    static constexpr std::uint32_t MaxProfileSize = 64u << 20;

    explicit BmpFileStruct(QIODevice* device);
    ~BmpFileStruct() override;

    // The file header from position 0, then ReadInfoHeader. Sizes that
    // describe no image (width 0; height 0 or -2^31) and information
    // headers of a size no bitmap has (other than 12, 16, 40, 52, 56, 64,
    // 108, 124) are "Damaged file!".
    void ReadHeaders();
    // The information header at offset 14, group by group (with the masks
    // that follow a 40-byte header of bit fields), then the palette.
    void ReadInfoHeader();
    // Whether the header is an OS/2 2.x one, whose compression codes 3 and
    // 4 mean Huffman 1D and RLE24.
    bool IsOs2() const;
    // The palette right after the header and its masks: colorsUsed entries
    // when that is 1 to 2^bitCount, else 2^bitCount (only for 8 bits or
    // fewer); four bytes an entry, three in core headers.
    void ReadPalette();
    // The profile a 124-byte header names: a copy of the working RGB
    // profile with the header's intent for sRGB, or the embedded profile
    // when it lies inside the file and is at most MaxProfileSize bytes.
    // True when the profile was set; an embedded profile that does not read,
    // is larger or is cut by the end of the file gives a profile with its
    // fault, for the load to drop and say.
    bool ReadProfile(SharedPtr<CMM::cProfile>& profile);
    // Both headers from the fields (the groups that headerSize calls for).
    void WriteHeaders();

    // Installs the codec the compression code calls for.
    void SetCompression(std::uint32_t compressionCode, std::uint16_t bits);
    // The full image into plane and, from the same pass over the rows, the
    // image decimated by the reduction factor of maxSide into preview; the
    // preview equals ReadScaled with that factor.
    void ReadWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview, std::uint32_t maxSide,
                         DataStorage::BaseProgressData* progress);
    // The image decimated by the factor (at least 1): the stored rows 0,
    // factor, 2 x factor ... in file order, pixels 0, factor, ... of each.
    void ReadScaled(DataStorage::PixelPlane& plane, std::uint32_t factor, DataStorage::BaseProgressData* progress);

    // Width and number of rows as the decoded plane has them.
    std::uint32_t Width() const { return std::uint32_t(width); }
    std::uint32_t Rows() const;
    bool IsTopDown() const { return height < 0; }

    // ---- file header ----
    std::uint16_t fileType = 0;
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t dataOffset = 0;

    // ---- information header ----
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t xPixelsPerMeter = 0;
    std::uint32_t yPixelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    std::uint32_t colorSpaceType = 0;
    std::uint32_t endpoints[9] = {};
    std::uint32_t gammaRed = 0;
    std::uint32_t gammaGreen = 0;
    std::uint32_t gammaBlue = 0;
    std::uint32_t intent = 0;
    std::uint32_t profileData = 0;
    std::uint32_t profileSize = 0;

    // Entries as stored: blue, green, red, reserved from the low byte up.
    std::vector<std::uint32_t> palette;
    int colorModel = 0;

private:
    class RowDecoder;

    std::uint32_t StoredRowBytes() const;
    // The bytes of a stored row's pixels, without the fill to 32 bits.
    std::int64_t PixelRowBytes() const;
    // A file too short for the rows of its header fails.
    void CheckDataHoldsRows();
    // A depth or compression this reader does not decode fails, named.
    void CheckSupported() const;
};

} // namespace Ilvex::Document::FileFormat
