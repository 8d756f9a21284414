/*
 * Builds and parses the index that closes a record, and supplies the codec switch, varints and
 * strings that records are made of. Writers pass each sub-block's byte count to AddBlock as they
 * go and call WriteBlockIndex last. Readers start with ReadBlockIndex, which works backwards from
 * the end of the stream, and then seek back to the header. Offsets exist in memory alone, as
 * running sums of the lengths, so a lost or reordered entry would shift the sub-blocks after it.
 * Damage is reported by throwing, never by a return value.
 */
#include "document/fileformat/native/NativeContainer.h"

#include "document/fileformat/codecs/IlvexLossyCodec.h"
#include "document/fileformat/codecs/IlvexZipCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <zlib.h>

#include <memory>

namespace Ilvex::Document::FileFormat::Native {

namespace {

// Set in the key word when the length takes 8 bytes instead of 4: key 25 with a length of 2^32 is
// stored as 0x80000019.
constexpr std::uint32_t kLongLength = 0x80000000u;
constexpr std::uint32_t kKeyMask = 0xFFFFFFu;
// Five groups of 7 bits carry 32 bits.
constexpr int kVarintGroups = 5;

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Feeds the low width bytes, least significant first, so the sum matches the little-endian bytes
// in the file on any host. 0x80000a with width 4 goes in as 0A 00 80 00. The buffer limits width
// to 8.
std::uint32_t Crc(std::uint32_t crc, std::uint64_t value, int width)
{
    unsigned char bytes[8];
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return std::uint32_t(crc32(crc, bytes, uInt(width)));
}

} // namespace

// A sub-block of zero bytes gets no entry. That moves nothing, since it would have added 0 to the
// offsets behind it. The count is passed through so that callers can write and sum in one
// expression.
std::int64_t AddBlock(BlockList& list, std::uint32_t key, std::int64_t bytes)
{
    if (bytes > 0)
        list.push_back({key, std::uint64_t(bytes)});
    return bytes;
}

std::int64_t WriteBlockIndex(BaseReadWrite& stream, const BlockList& list)
{
    // zlib's running CRC carries the initial value and the final complement
    // itself: crc32(0, ...) is the CRC-32 of the stored bytes.
    std::uint32_t crc = std::uint32_t(crc32(0, nullptr, 0));
    std::int64_t entryBytes = 0;
    for (const BlockLength& entry : list) {
        // The mask keeps stray high bits of a key from being read back as the long-length flag.
        const std::uint32_t key = entry.key & kKeyMask;
        if (entry.length >> 32) {
            entryBytes += stream.WriteDword(key | kLongLength);
            entryBytes += stream.WriteQword(entry.length);
            crc = Crc(crc, key | kLongLength, 4);
            crc = Crc(crc, entry.length, 8);
        } else {
            entryBytes += stream.WriteDword(key);
            entryBytes += stream.WriteDword(std::uint32_t(entry.length));
            crc = Crc(crc, key, 4);
            crc = Crc(crc, entry.length, 4);
        }
    }
    stream.WriteDword(list.empty() ? 0u : crc);
    // Two short entries make 16 entry bytes, so this word is 20 (entries and crc) and the function
    // returns 24, which also counts the word itself.
    stream.WriteDword(std::uint32_t(entryBytes + 4));
    return entryBytes + 8;
}

std::vector<BlockIndexEntry> ReadBlockIndex(BaseReadWrite& stream)
{
    const std::int64_t size = stream.Size();
    // The smallest index is a crc and the count word, 4 bytes each, with no entries.
    if (size < 8)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
    if (!stream.Seek(size - 4))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    const std::uint32_t n = stream.ReadDword();
    // N counts the entries and the crc: it must fit in front of itself and
    // the entries must be whole (checked while walking them), so that no
    // length taken from the file ever positions a read outside the record.
    if (n < 4 || std::int64_t(n) > size - 4)
        ThrowDamaged();
    // With a size of 100 and n of 20 this lands on 76: entries fill 76 to 91, the crc 92 to 95 and
    // the count 96 to 99.
    if (!stream.Seek(size - 4 - std::int64_t(n)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    std::vector<BlockIndexEntry> entries;
    std::uint32_t crc = std::uint32_t(crc32(0, nullptr, 0));
    std::uint64_t offset = 0;
    std::uint32_t remaining = n;
    // remaining still includes the 4 crc bytes, so remaining - 4 is what is left for entries. It
    // starts at 4 or more and each step is checked before it is subtracted, so it cannot wrap
    // below zero.
    while (remaining > 4) {
        if (remaining - 4 < 8)
            ThrowDamaged();
        const std::uint32_t keyWord = stream.ReadDword();
        crc = Crc(crc, keyWord, 4);
        std::uint64_t length;
        if (keyWord & kLongLength) {
            if (remaining - 4 < 12)
                ThrowDamaged();
            length = stream.ReadQword();
            crc = Crc(crc, length, 8);
            remaining -= 12;
        } else {
            length = stream.ReadDword();
            crc = Crc(crc, length, 4);
            remaining -= 8;
        }
        entries.push_back({keyWord & kKeyMask, offset, length});
        // An unsigned sum that wraps comes out smaller than its first operand; without this check
        // a later entry could point back to the start of the record.
        if (offset + length < offset)
            ThrowDamaged();
        offset += length;
    }
    const std::uint32_t expected = entries.empty() ? 0u : crc;
    if (stream.ReadDword() != expected)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "CRC error!"));
    return entries;
}

std::uint64_t BlockStart(std::uint64_t base, const BlockIndexEntry& entry)
{
    // The comparison is made against the room left above base, because adding first could already
    // have wrapped.
    return entry.offset > ~std::uint64_t(0) - base ? ~std::uint64_t(0) : base + entry.offset;
}

// The result points into the caller's vector and lasts as long as that stays unchanged. For keys
// that may repeat, such as selections, walk the index instead.
const BlockIndexEntry* FindBlock(const std::vector<BlockIndexEntry>& index, std::uint32_t key)
{
    for (const BlockIndexEntry& entry : index)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

void SetBlockCodec(BaseReadWrite& stream, std::uint8_t id)
{
    switch (id) {
    case CodecIds::Plain: stream.SetCodec(std::make_shared<Codecs::BaseCodec>(&stream)); break;
    case CodecIds::Zip: stream.SetCodec(std::make_shared<Codecs::IlvexZipCodec>(&stream)); break;
    case CodecIds::ZipPred: stream.SetCodec(std::make_shared<Codecs::IlvexZipPredCodec>(&stream)); break;
    case CodecIds::Lossy: stream.SetCodec(std::make_shared<Codecs::IlvexLossyCodec>(&stream)); break;
    default: break;
    }
}

std::uint8_t CurrentCodecId(const BaseReadWrite& stream)
{
    // A stream without a codec yields null here; every cast of null is null, so the answer is
    // Plain.
    Codecs::BaseCodec* codec = stream.GetCodec().get();
    // The prediction and lossy codecs are kinds of the deflate codec: asked first.
    if (dynamic_cast<Codecs::IlvexZipPredCodec*>(codec))
        return CodecIds::ZipPred;
    if (dynamic_cast<Codecs::IlvexLossyCodec*>(codec))
        return CodecIds::Lossy;
    if (dynamic_cast<Codecs::IlvexZipCodec*>(codec))
        return CodecIds::Zip;
    return CodecIds::Plain;
}

// 300 is written as AC 02: the low seven bits 0x2C with the continue bit, then 300 >> 7 = 2. Zero
// still takes one byte.
std::int64_t WriteVarint(BaseReadWrite& stream, std::uint32_t value)
{
    std::int64_t written = 0;
    while (value >= 0x80) {
        written += stream.WriteByte(std::uint8_t(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    return written + stream.WriteByte(std::uint8_t(value));
}

std::uint32_t ReadVarint(BaseReadWrite& stream)
{
    std::uint32_t value = 0;
    for (int group = 0; group < kVarintGroups; ++group) {
        const std::uint8_t byte = stream.ReadByte();
        const std::uint32_t bits = byte & 0x7F;
        // The fifth group holds bits 28 to 31 only.
        if (group == kVarintGroups - 1 && (bits >> 4))
            ThrowDamaged();
        value |= bits << (7 * group);
        if (!(byte & 0x80))
            return value;
    }
    ThrowDamaged();
}

// Stops at a zero unit inside the text, since the reader would end the string there and take the
// rest for the next field.
std::int64_t WriteUtf16String(BaseReadWrite& stream, const QString& text)
{
    std::int64_t written = 0;
    for (QChar c : text) {
        if (c.unicode() == 0)
            break;
        written += stream.WriteWord(c.unicode());
    }
    return written + stream.WriteWord(0);
}

QString ReadUtf16String(BaseReadWrite& stream)
{
    // Unit by unit: every unit is a bounded read, so the string can never
    // grow past the record that holds it.
    QString text;
    for (;;) {
        const std::uint16_t unit = stream.ReadWord();
        if (unit == 0)
            return text;
        text.append(QChar(unit));
    }
}

std::int64_t WriteByteString(BaseReadWrite& stream, const QByteArray& text)
{
    const QByteArray bytes(text.constData()); // up to a zero inside
    stream.WriteBytes(bytes.constData(), bytes.size());
    return std::int64_t(bytes.size()) + stream.WriteByte(0);
}

QByteArray ReadByteString(BaseReadWrite& stream)
{
    QByteArray text;
    for (;;) {
        const std::uint8_t byte = stream.ReadByte();
        if (byte == 0)
            return text;
        text.append(char(byte));
    }
}

} // namespace Ilvex::Document::FileFormat::Native
