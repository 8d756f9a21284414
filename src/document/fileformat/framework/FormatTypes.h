#pragma once

// The identities of the formats, the capability bits a format declares, the
// loss bits a save check reports, and the facts of an image that a format
// can give without decoding it.

#include <cstdint>

namespace Ilvex::Document::FileFormat {

enum FormatId : int {
    FormatId_Native = 0,
    FormatId_BMP = 1,
    FormatId_PNG = 2,
    FormatId_JPEG = 3,
    FormatId_TIFF = 4,
    FormatId_PSD = 5,
    FormatId_HDR = 6,
    FormatId_PSB = 7,
    FormatId_ODI = 8,
    FormatId_SVG = 9,
    FormatId_PDF = 10,
    FormatId_WebP = 11,
    FormatId_RAW = 12,
    // 13 and 14 are not used.
    FormatId_TGA = 15,
};

// What a format can do and keep. The same values mark, in the present word
// of a loss check, what the data to be saved carries.
enum FormatCapability : std::uint32_t {
    FormatCapability_Load = 0x1,
    FormatCapability_Save = 0x2,
    FormatCapability_Alpha = 0x4,
    FormatCapability_Profile = 0x8,
    FormatCapability_Exif = 0x10,     // EXIF, IPTC, XMP and author data
    FormatCapability_Current = 0x20,  // the chosen entry of a document list
    FormatCapability_Layers = 0x40,
    FormatCapability_Paths = 0x80,
    FormatCapability_Selections = 0x100,
    FormatCapability_NativeExtras = 0x200, // the program's own metadata sections
};

// What a save loses. Bit 0x1 is never set.
enum LossFlag : std::uint32_t {
    LossFlag_Alpha = 0x2,
    LossFlag_Profile = 0x4,
    LossFlag_Exif = 0x8,
    LossFlag_NativeExtras = 0x10,
    LossFlag_Current = 0x20,
    LossFlag_Layers = 0x40,
    LossFlag_Paths = 0x80,
    LossFlag_Selections = 0x100,
    LossFlag_ColorSpace = 0x200,
    LossFlag_BitDepth = 0x400,
};

// Filled by FileFormatBase::GetImageInfo.
struct ImageInfo {
    int width = 0;
    int height = 0;
    int bitsPerSample = 0;
    int channels = 0;   // each format says what it puts here
    int colorModel = 0; // colour-space id
};

} // namespace Ilvex::Document::FileFormat
