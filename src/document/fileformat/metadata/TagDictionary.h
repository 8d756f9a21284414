#pragma once

// The vocabulary of TIFF-structured directories: field type codes, the
// definition tables the writers turn named values back into entries with,
// and the naming of entries the readers produce.
//
// A tag entry node is a DataNode named after its tag, with the attributes
// "Id" (the 16-bit id), "Type" (the field type code), "Length" (the count)
// and, for values read from outside the entry, "Offset" (their position).

#include "document/fileformat/metadata/MetadataTree.h"

#include <QByteArray>

#include <cstdint>

namespace Ilvex::Document::FileFormat {

enum TiffFieldType : std::uint16_t {
    TIFF_BYTE = 1,
    TIFF_ASCII = 2,
    TIFF_SHORT = 3,
    TIFF_LONG = 4,
    TIFF_RATIONAL = 5,
    TIFF_SBYTE = 6,
    TIFF_UNDEFINED = 7,
    TIFF_SSHORT = 8,
    TIFF_SLONG = 9,
    TIFF_SRATIONAL = 10,
    TIFF_FLOAT = 11,
    TIFF_DOUBLE = 12,
    TIFF_IFD = 13,
    // Only inside the program: written as ASCII "yyyy:MM:dd HH:mm:ss", count 20.
    TIFF_DATETIME = 14,
};

// Bytes per element of the field types 1 to 13; 0 for any other code.
int TiffFieldSize(unsigned type);

constexpr std::uint32_t TypeMask(unsigned type) { return 1u << type; }
// The two pairs the writer understands: written as SHORT and as LONG.
constexpr std::uint32_t ByteOrShort = TypeMask(TIFF_BYTE) | TypeMask(TIFF_SHORT);
constexpr std::uint32_t ShortOrLong = TypeMask(TIFF_SHORT) | TypeMask(TIFF_LONG);

struct TagDefinition {
    std::uint16_t id;
    std::uint32_t types; // TypeMask bits
    std::uint32_t count; // 0: any number
    const char* name;
};

extern const TagDefinition TiffTagTable[];
extern const int TiffTagTableSize;
extern const TagDefinition ExifTagTable[];
extern const int ExifTagTableSize;
extern const TagDefinition InteroperabilityTagTable[];
extern const int InteroperabilityTagTableSize;
extern const TagDefinition GpsTagTable[];
extern const int GpsTagTableSize;
extern const TagDefinition LayerTagTable[];
extern const int LayerTagTableSize;

// The general name of a tag id, or "Unknown (id)".
QByteArray TagName(unsigned id);
// The number of ids TagName knows, and the i-th of them in ascending order.
int TagNameCount();
unsigned TagNameIdAt(int index);

// Names a tag entry node read from a directory and converts the few values
// that become texts or date-times; littleEndian is the byte order of the
// stream the entry came from (UserComment's UTF-16 units).
void NameTagEntry(const DataNodePtr& node, bool littleEndian);
// The same inside a GPS directory.
void GetGpsTagInfo(const DataNodePtr& node);
// The same inside the program's private layer directories.
void NameLayerTagEntry(const DataNodePtr& node, bool littleEndian);

} // namespace Ilvex::Document::FileFormat
