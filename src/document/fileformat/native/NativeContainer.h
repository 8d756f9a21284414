#pragma once

// The container every record of the native document format shares: the
// file magic, the block keys, the block index (entries, CRC-32, trailing
// length), the codec ids, and the small value encodings (varints, UTF-16
// and zero-terminated strings). Native files are little-endian throughout.
//
// A container record is its header values, then its sub-blocks with no gap,
// then its block index, which takes the last bytes of the record. Offsets
// are not stored: a sub-block starts where the one before it ended, counted
// from the base (the first byte after the header).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Native {

// "Ilvex\r\n" and one zero byte, then the uint16 current-document word.
inline constexpr char kFileMagic[8] = {'I', 'l', 'v', 'e', 'x', '\r', '\n', '\0'};
inline constexpr std::int64_t kFileHeaderSize = 10;
// The top-level record starts at the current-document word.
inline constexpr std::int64_t kTopLevelStart = 8;

namespace Keys {
// Top level, in the order the saver writes them.
inline constexpr std::uint32_t Thumbnail = 0x800013;
inline constexpr std::uint32_t Composite = 0x800001;
inline constexpr std::uint32_t FileMetadata = 0x80000f;
inline constexpr std::uint32_t Document = 0x800017;
inline constexpr std::uint32_t TileRun = 30;
// Top level, written by earlier revisions and still read.
inline constexpr std::uint32_t DocumentOld = 0x80000d;
inline constexpr std::uint32_t ThumbnailJpeg = 0x800003;
inline constexpr std::uint32_t TileBlockOld = 13;
// Inside plane records.
inline constexpr std::uint32_t TiledChannel = 25;
inline constexpr std::uint32_t InlineChannel = 2;
} // namespace Keys

// The one-byte ids of the block codecs.
namespace CodecIds {
inline constexpr std::uint8_t Plain = 0;   // the pass-through codec
inline constexpr std::uint8_t Zip = 1;     // IlvexZipCodec
inline constexpr std::uint8_t ZipPred = 2; // IlvexZipPredCodec
inline constexpr std::uint8_t Lossy = 3;   // IlvexLossyCodec
} // namespace CodecIds

// One entry of a read index: the 24-bit key, the offset from the record's
// base and the length.
struct BlockIndexEntry {
    std::uint32_t key = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// What a record writer collects for its index: (key, length) in sub-block order.
struct BlockLength {
    std::uint32_t key = 0;
    std::uint64_t length = 0;
};
using BlockList = std::vector<BlockLength>;

// Appends (key, bytes) when the sub-block writer wrote anything; returns bytes.
std::int64_t AddBlock(BlockList& list, std::uint32_t key, std::int64_t bytes);

// Writes the entries (a length of 2^32 or more in the long form with bit 31
// of the key word), their CRC-32 (0 without entries) and N = entry bytes + 4.
// Returns entry bytes + 8.
std::int64_t WriteBlockIndex(BaseReadWrite& stream, const BlockList& list);

// The index at the end of the stream (its Size()). Leaves the position after
// the crc field; callers seek to 0, read their header and take Pos() as the
// base. "CRC error!" when the stored crc differs; "Damaged file!" when N is
// below 4, larger than the stream before it, or not whole entries.
std::vector<BlockIndexEntry> ReadBlockIndex(BaseReadWrite& stream);

// Where a sub-block starts in its record's stream: base + entry offset,
// saturated (a window past the end is clamped to the record's last byte).
std::uint64_t BlockStart(std::uint64_t base, const BlockIndexEntry& entry);

// The first entry with the key, in index order; null when there is none.
const BlockIndexEntry* FindBlock(const std::vector<BlockIndexEntry>& index, std::uint32_t key);

// Installs a new codec of that id over the stream; any other id leaves the
// stream's codec as it is.
void SetBlockCodec(BaseReadWrite& stream, std::uint8_t id);
// The id of the stream's current codec by its kind; 0 for the pass-through
// and any codec the format does not know.
std::uint8_t CurrentCodecId(const BaseReadWrite& stream);

// Unsigned integer in groups of 7 bits, least significant first, bit 7 set
// on every byte but the last.
std::int64_t WriteVarint(BaseReadWrite& stream, std::uint32_t value);
// At most five groups (32 bits): a sixth byte, or bits beyond 32 in the
// fifth, is "Damaged file!".
std::uint32_t ReadVarint(BaseReadWrite& stream);

// UTF-16 code units and one zero unit.
std::int64_t WriteUtf16String(BaseReadWrite& stream, const QString& text);
// Units up to the first zero unit; a string without one before the end of
// the stream is "Read beyond of file!".
QString ReadUtf16String(BaseReadWrite& stream);
// The bytes and one zero byte (a zero inside the text ends it early).
std::int64_t WriteByteString(BaseReadWrite& stream, const QByteArray& text);
QByteArray ReadByteString(BaseReadWrite& stream);

} // namespace Ilvex::Document::FileFormat::Native
