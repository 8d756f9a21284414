#pragma once

// A self-contained reader and writer of raw EXIF blocks (a TIFF header, IFD0
// and its EXIF, GPS and Interoperability directories), as container chunks
// store them whole. It works from its own tables, not from the tag
// dictionary.

#include "document/fileformat/metadata/MetadataTree.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {

struct ExifBlobTag {
    std::uint16_t tag;
    std::uint16_t type;
    const char* name;
    const char* group;   // "image": IFD0, "exif": the EXIF directory
    const char* section; // "STD": also copied into "/STD"
};

// Ascending by tag.
extern const ExifBlobTag ExifBlobTags[];
extern const int ExifBlobTagCount;
extern const ExifBlobTag ExifBlobGpsTags[];
extern const int ExifBlobGpsTagCount;

// The row of the tag, null when the table has none.
const ExifBlobTag* FindExifBlobTag(const ExifBlobTag* table, int count, std::uint16_t tag);

// The root "/" with "STD", "EXIF" and, when present, "GPS". Bytes before the
// first byte-order mark are skipped (an APP1 "Exif\0\0" prefix); IFD0 is
// where the header's offset points (8 or further on). Never fails:
// what does not fit ends the reading and keeps what was read.
ContainerNodePtr ParseExifBlob(const char* bytes, std::uint32_t size);

enum ExifBlobFlags : unsigned {
    ExifBlobLookInStd = 1,
    ExifBlobLookInIptc = 2,
    ExifBlobLookInXmp = 4,
};

// A little-endian block: IFD0 with its EXIF pointer (always written) and the
// EXIF directory. error receives the messages of entries left out.
void BuildExifBlob(const MetaData::ptr_t& metaData, std::vector<std::uint8_t>& blob, QString& error,
                   unsigned flags);

// One element of a RATIONAL (signedValue false) or SRATIONAL value.
struct ExifRational {
    std::int64_t numerator;
    std::int64_t denominator;
};
ExifRational ExifBlobRational(double value, bool signedValue);

} // namespace Ilvex::Document::FileFormat
