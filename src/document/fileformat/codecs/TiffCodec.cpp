/*
 * Moves one strip or tile between the file and typed element buffers. The typed reads and writes
 * run through two templates that call the virtual ReadBytes and WriteBytes, so a derived codec
 * that overrides those two gets element swapping with them. Reset has to run at the start of a
 * block, because it loads the byte budget that ReadBytes counts down. OpenBlockStream is the other
 * route: it sets the shared stream pointer, with FillOrder 2 to a bit-reversed copy of the block
 * in memory.
 */
#include "document/fileformat/codecs/TiffCodec.h"

#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/stream/ByteSwap.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

// Bit b of i lands at bit 7 - b, the place 0x80 >> b names. For i = 6 (bits 1 and 2) r becomes
// 0x40 | 0x20 = 0x60.
constexpr std::array<std::uint8_t, 256> MakeReversal()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (i & (1 << bit))
                r |= 0x80 >> bit;
        table[std::size_t(i)] = std::uint8_t(r);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> MakeIdentity()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = std::uint8_t(i);
    return table;
}

// One byte-slot call takes a signed 32-bit count; larger requests go in
// pieces of whole elements.
constexpr std::int64_t kPieceBytes = std::int64_t(1) << 30;

template <class T>
void ReverseEach(T* buffer, std::int64_t count)
{
    if (count > 0)
        ReverseElementBytes(buffer, std::size_t(count), sizeof(T));
}

} // namespace

extern const std::array<std::uint8_t, 256> kBitReversal = MakeReversal();
extern const std::array<std::uint8_t, 256> kBitIdentity = MakeIdentity();

TiffCodec::TiffCodec(TiffFileStruct* tiff)
    : BaseCodec(tiff)
    , tiff_(tiff)
{
    reverseBits = tiff->fillOrder == 2;
    blockRows = tiff->tiled ? tiff->tileLength : tiff->rowsPerStrip;
    samplesPerPixel = std::uint8_t(tiff->samplesPerPixel);
    bitsPerSample = std::uint8_t(tiff->bitsPerSample);
    blockWidth = tiff->tiled ? tiff->tileWidth : tiff->imageWidth;
    // The bit count of a row is worked out in 64 bits, since a wide row of many samples can pass
    // 32. Ten 1-bit pixels of one sample give (10 + 7) / 8 = 2 bytes, so a partly used last byte
    // counts whole.
    const std::uint64_t samples = tiff->planarConfig == 1 ? samplesPerPixel : 1;
    rowBytes = std::uint32_t((std::uint64_t(bitsPerSample) * samples * blockWidth + 7) / 8);
}

TiffCodec::~TiffCodec() = default;

bool TiffCodec::BigEndianFile() const
{
    return !stream_->IsLittleEndian();
}

std::int64_t TiffCodec::BlockBound() const
{
    return shortBlocksFail_ ? tiff_->OpenedBlockBytes() : -1;
}

void TiffCodec::OpenBlockStream()
{
    // The block before may have left the pointer on the reversed copy.
    stream_ = tiff_;
    if (!reverseBits)
        return;
    const TiffFileStruct& f = *tiff_;
    const std::int64_t at = tiff_->Pos();
    const std::int64_t size = tiff_->Size();
    std::int64_t bytes = tiff_->OpenedBlockBytes();
    if (bytes < 0) {
        // Not the block just opened (a header parsed alone): the block at
        // this offset, else what lies before the next block.
        std::int64_t end = size;
        // A byte count recorded for this very offset wins and ends the search; a missing or zero
        // count falls back to the nearest later offset. At 100 with a count of 40 the end is 140;
        // with no count and other blocks at 300 and 900 it is 300.
        for (std::size_t i = 0; i < f.blockOffsets.size(); ++i) {
            const std::int64_t offset = f.blockOffsets[i];
            if (offset == at && i < f.blockByteCounts.size() && f.blockByteCounts[i] > 0) {
                end = at + f.blockByteCounts[i];
                break;
            }
            if (offset > at)
                end = std::min(end, offset);
        }
        bytes = end - at;
    }
    // A count that runs past the file is cut: at 100 in a file of 120 bytes, 40 becomes 20.
    bytes = std::clamp<std::int64_t>(bytes, 0, std::max<std::int64_t>(size - at, 0));
    // QBuffer ignores setBuffer while it is open, so it is closed before the array under it
    // changes.
    reversedDevice_.close();
    reversed_.resize(int(std::min<std::int64_t>(bytes, INT32_MAX)));
    std::int64_t offset = at;
    const std::int64_t got = reversed_.isEmpty() ? 0 : tiff_->ReadBytesAt(reversed_.data(), reversed_.size(), &offset);
    // A short read shrinks the copy to what arrived and a failed one empties it, so bytes that
    // were not read do not pass as data.
    reversed_.resize(int(std::max<std::int64_t>(got, 0)));
    for (char& c : reversed_)
        c = char(kBitReversal[std::uint8_t(c)]);
    reversedDevice_.setBuffer(&reversed_);
    reversedDevice_.open(QIODevice::ReadOnly);
    if (!reversedStream_)
        reversedStream_ = std::make_unique<BaseReadWrite>(&reversedDevice_, tiff_->ByteOrder());
    reversedStream_->Seek(0);
    stream_ = reversedStream_.get();
}

void TiffCodec::Reset()
{
    BaseCodec::Reset();
    left_ = BlockBound();
}

std::int64_t TiffCodec::ReadBytes(void* buffer, std::int32_t count)
{
    // A budget of -1 is unbounded and 0 means the block is used up. With 10 bytes left a request
    // for 16 is cut to 10, and the next call returns 0.
    if (left_ >= 0) {
        if (left_ == 0)
            return 0;
        count = std::int32_t(std::min<std::int64_t>(count, left_));
    }
    const std::int64_t got = BaseCodec::ReadBytes(buffer, count);
    if (left_ >= 0 && got > 0)
        left_ -= got;
    if (reverseBits && got > 0) {
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        for (std::int64_t i = 0; i < got; ++i)
            bytes[i] = kBitReversal[bytes[i]];
    }
    return got;
}

template <class T>
std::int64_t TiffCodec::ReadElements(T* buffer, std::int32_t count)
{
    const std::int64_t wanted = std::int64_t(count) * std::int64_t(sizeof(T));
    // Rounded down to whole elements, so that no piece ends inside one: 3-byte elements give
    // pieces of 1073741823 bytes.
    const std::int64_t piece = kPieceBytes / std::int64_t(sizeof(T)) * std::int64_t(sizeof(T));
    auto* bytes = reinterpret_cast<char*>(buffer);
    if (wanted <= 0)
        return 0;
    std::int64_t total = 0;
    while (total < wanted) {
        const std::int64_t ask = std::min(piece, wanted - total);
        const std::int64_t got = ReadBytes(bytes + total, std::int32_t(ask));
        // A failure on the first piece passes its result on; after that, what has been read so far
        // still counts.
        if (got < 1) {
            if (total == 0)
                return got;
            break;
        }
        total += got;
        if (got < ask)
            break;
    }
    // A cut-off element is left out of the count: 10 bytes read as 4-byte elements return 2, and
    // the last 2 bytes are consumed but stay unswapped in the buffer.
    const std::int64_t elements = total / std::int64_t(sizeof(T));
    if (BigEndianFile())
        ReverseEach(buffer, elements);
    return elements;
}

std::int64_t TiffCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    return ReadElements(buffer, count);
}

std::int64_t TiffCodec::ReadTriples(Triple* buffer, std::int32_t count)
{
    return ReadElements(buffer, count);
}

std::int64_t TiffCodec::ReadDwords(std::uint32_t* buffer, std::int32_t count)
{
    return ReadElements(buffer, count);
}

std::int64_t TiffCodec::ReadQwords(std::uint64_t* buffer, std::int32_t count)
{
    return ReadElements(buffer, count);
}

std::int64_t TiffCodec::ReadFloats(float* buffer, std::int32_t count)
{
    return ReadElements(buffer, count);
}

std::int64_t TiffCodec::ReadDoubles(double* buffer, std::int32_t count)
{
    return ReadElements(buffer, count);
}

std::int64_t TiffCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return BaseCodec::WriteBytes(buffer, count);
}

// The result is what WriteBytes reports, not a count of elements as in the typed reads. A count of
// zero or less still makes one WriteBytes call with 0 bytes.
template <class T, class Word>
std::int64_t TiffCodec::WriteElements(const T* buffer, std::int32_t count, std::vector<Word>& scratch)
{
    static_assert(sizeof(T) == sizeof(Word));
    const std::size_t n = count > 0 ? std::size_t(count) : 0;
    scratch.resize(n);
    const void* source = buffer;
    if (BigEndianFile() && n > 0) {
        std::memcpy(scratch.data(), buffer, n * sizeof(T));
        ReverseEach(scratch.data(), std::int64_t(n));
        source = scratch.data();
    }
    const std::int64_t bytes = std::int64_t(n) * std::int64_t(sizeof(T));
    const std::int64_t piece = kPieceBytes / std::int64_t(sizeof(T)) * std::int64_t(sizeof(T));
    if (bytes <= piece)
        return WriteBytes(source, std::int32_t(bytes));
    // The pieces advance by what was handed over, not by what the slot
    // reports: an encoder may report the bytes it has flushed so far.
    std::int64_t result = 0;
    for (std::int64_t at = 0; at < bytes; at += piece)
        result += WriteBytes(static_cast<const char*>(source) + at, std::int32_t(std::min(piece, bytes - at)));
    return result;
}

std::int64_t TiffCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    return WriteElements(buffer, count, wordScratch);
}

std::int64_t TiffCodec::WriteDwords(const std::uint32_t* buffer, std::int32_t count)
{
    return WriteElements(buffer, count, dwordScratch);
}

std::int64_t TiffCodec::WriteQwords(const std::uint64_t* buffer, std::int32_t count)
{
    return WriteElements(buffer, count, qwordScratch);
}

std::int64_t TiffCodec::WriteFloats(const float* buffer, std::int32_t count)
{
    return WriteElements(buffer, count, dwordScratch);
}

std::int64_t TiffCodec::WriteDoubles(const double* buffer, std::int32_t count)
{
    return WriteElements(buffer, count, qwordScratch);
}

void TiffCodec::BeginStrip(std::uint32_t) {}

void TiffCodec::BeginTile(std::uint32_t, std::uint32_t) {}

} // namespace Ilvex::Document::FileFormat::Codecs
