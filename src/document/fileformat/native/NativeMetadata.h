#pragma once

// A document's MetaData in the native format: a metadata block whose
// sub-blocks are section records (key 0x800005), which hold further section
// records and then value records (key 4). The block sits at top level under
// key 0x80000f (the file-wide metadata) and in each document record under
// key 0x800004.
//
// Metadata block: the root's name ("/"), one section record per kept
// top-level section, the block index. Section record: its name, the
// records of its non-empty subsections, those of its storable values, the
// index. Value record: name, uint16 type word (bits 0-14 the code, bit 15 a
// list), for a list a uint16 count, then the elements by the code. Strings
// are zero-terminated byte strings unless a code says UTF-16.
//
// Byte arrays holding a zero byte cannot be zero-terminated strings: they
// are written under code 17 with a uint32 length. Arrays without one keep
// code 13, so files without such arrays are written as before, and readers
// that do not know code 17 drop just that value.
//
// Reading builds a detached metadata tree and copies it into the MetaData
// only at the end. Sections nest by recursion on both sides: deeper than
// kMaxSectionDepth levels is "Damaged file!" on reading and "Write error!"
// on writing, so no file can exhaust the stack and the writer never saves
// what its reader refuses.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/layers/MetaData.h"

#include <QByteArray>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Native {

class BlockFileStruct;
class IlvexFileStruct;
class TileTable;

namespace MetadataKeys {
inline constexpr std::uint32_t DocumentBlock = 0x800004; // in a document record
inline constexpr std::uint32_t Section = 0x800005;
inline constexpr std::uint32_t Value = 4;
} // namespace MetadataKeys

// Type codes of value records (bits 0-14 of the type word).
enum MetadataValueCode : std::uint16_t {
    ValueCode_Bool = 1,         // byte, any non-zero byte is true
    ValueCode_Int8 = 2,         // byte, signed; written for QChar (low 8 bits)
    ValueCode_UInt8 = 3,        // read only
    ValueCode_Int16 = 4,        // read only
    ValueCode_UInt16 = 5,       // read only
    ValueCode_Int32 = 6,
    ValueCode_UInt32 = 7,
    ValueCode_Int64 = 8,
    ValueCode_UInt64 = 9,
    ValueCode_Float32 = 10,     // read only
    ValueCode_Float64 = 11,
    ValueCode_InlineChannel = 12, // read only (earlier revision)
    ValueCode_ByteString = 13,  // zero-terminated: arrays without a zero byte
    ValueCode_Utf16String = 14,
    ValueCode_Color = 15,       // colour record, read as QColor
    ValueCode_TiledChannel = 16, // DataChannel::shared_ptr_t
    ValueCode_ByteArray = 17,   // uint32 length, then the bytes
};
inline constexpr std::uint16_t ValueListBit = 0x8000;

// Levels of sections below the block's root that are read and written.
inline constexpr int kMaxSectionDepth = 64;
// Samples all channel values read from one block may have together (32
// channels at the image limit): uniform channel records are a few bytes
// each, whatever their size, and beyond this "Damaged file!".
inline constexpr std::uint64_t kChannelSampleBudget = std::uint64_t(1) << 36;

// ---- writing ----

// The block of the MetaData's kept top-level sections: never "TMP"; "EXIF",
// "IPTC", "GPS" and "XMP" only with keepExifIptc; every other non-empty one.
// Names compare without regard to case, as in MetaData. Returns the bytes
// written; 0 (and nothing written) when no section was kept, so the caller
// makes no index entry.
std::int64_t WriteMetadataBlock(IlvexFileStruct& file, const MetaData& metaData, bool keepExifIptc);
// 0 for a section without values and subsections. depth is the section's
// level below the block's root (top-level sections are 1); a section below
// kMaxSectionDepth is "Write error!".
std::int64_t WriteSectionRecord(IlvexFileStruct& file, const MetaDataSection& section, int depth = 1);
// 0 for a value whose type has no code (an empty list, a string list, a
// date, a float, an invalid value...) and for channel values of which one
// is null or has no tiles (nothing to refer to). A list takes
// the code of its first element and converts every element to it; a list
// of more than 65535 elements is "Write error!". Channels enter their tiles
// into the file's tile map.
std::int64_t WriteValueRecord(IlvexFileStruct& file, const QByteArray& name, const QVariant& value);

// ---- reading ----

// A value record as stored: the elements are read by the code; `known` is
// false (and elements empty) for a code the reader does not know.
struct StoredValue {
    QByteArray name;
    std::uint16_t typeWord = 0;
    bool known = false;
    std::vector<QVariant> elements;

    std::uint16_t Code() const { return std::uint16_t(typeWord & ~ValueListBit); }
    bool IsList() const { return (typeWord & ValueListBit) != 0; }
};

// Every read stays inside the record's window ("Read beyond of file!");
// counts and lengths are checked against the bytes left before anything is
// allocated. Channel records fail as ChannelBlocks.h says. Each of these
// calls has its own channel budget; a block shares one between its values.
StoredValue ReadStoredValue(BlockFileStruct& record, TileTable& table);

// Fills metaData (made by the caller; a null one gets a new MetaData) from
// the block; true when at least one value or non-empty section was read. A
// block that yields nothing leaves metaData as it was.
bool ReadMetadataBlock(BlockFileStruct& record, TileTable& table, MetaData::ptr_t& metaData);
// Adds the section to the parent's child container of the same name (made
// and attached when it gains a child): two records of one name merge.
// depth is the level the section would take (see kMaxSectionDepth); a name
// that is a path counts a level per component.
bool ReadSectionRecord(BlockFileStruct& record, TileTable& table, const ContainerNodePtr& parent, int depth = 1);
// Attaches the value (replacing a same-named one); false, and nothing
// attached, for an unknown code. A list of count 0 attaches a node without
// values.
bool ReadValueRecord(BlockFileStruct& record, TileTable& table, const ContainerNodePtr& parent);

// Copies the source's subsections (recursively, made for writing in the
// target when missing) and values (replacing same-named ones) into target.
void MergeSection(MetaDataSection& target, const MetaDataSection& source);

} // namespace Ilvex::Document::FileFormat::Native
