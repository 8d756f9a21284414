#include "document/fileformat/codecs/IlvexZipCodec.h"

#include "document/fileformat/codecs/CodecBytes.h"
#include "document/fileformat/codecs/ZStream.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

IlvexZipCodec::IlvexZipCodec(BaseReadWrite* stream)
    : BaseCodec(stream)
{
}

IlvexZipCodec::~IlvexZipCodec() = default;

namespace {

// zlib's own text goes to the log; the load fails as a damaged file, the
// way every other damaged block of the format does.
[[noreturn]] void ThrowDamagedStream(ZStream& zs, const char* why)
{
    const char* text = zs.Z().msg ? zs.Z().msg : why;
    qCWarning(FileFormatLog()) << "native tile stream:" << text;
    zs.End();
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

} // namespace

std::int64_t IlvexZipCodec::Inflate(void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    ZStream zs;
    zs.StartInflate();
    z_stream& z = zs.Z();
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = uInt(count);
    // The stream is always taken to its end, where inflate() compares the
    // Adler-32 of what it produced with the stored one. Once the caller's
    // buffer is full, a byte of scratch takes the rest: a stream that still
    // produces data there holds more than the block was written with, which
    // is damage, as is a checksum that does not match.
    std::uint8_t surplus = 0;
    bool full = false;
    for (;;) {
        if (z.avail_out == 0) {
            if (full)
                ThrowDamagedStream(zs, "more data than the block holds");
            full = true;
            z.next_out = &surplus;
            z.avail_out = 1;
        }
        if (z.avail_in == 0 && zs.Refill(*stream_, work_, sizeof(work_), true) == 0) {
            // A block cut short gives the bytes before its cut; one cut
            // after its last data byte gave them all, but its checksum was
            // never seen, so none of them can be trusted.
            if (!full)
                break;
            qCWarning(FileFormatLog()) << "native tile stream: cut before its checksum";
            zs.End();
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        }
        const int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK && result != Z_BUF_ERROR)
            ThrowDamagedStream(zs, "inflate failed");
    }
    if (full && z.avail_out == 0)
        ThrowDamagedStream(zs, "more data than the block holds");
    // Read-ahead that belongs to whatever follows this block goes back.
    zs.GiveBack(*stream_);
    const std::int64_t produced = full ? count : count - std::int64_t(z.avail_out);
    zs.End();
    return produced;
}

std::int64_t IlvexZipCodec::Deflate(const void* buffer, std::int64_t count)
{
    if (count < 0)
        return 0;
    ZStream zs;
    zs.StartDeflate(Z_DEFAULT_COMPRESSION);
    z_stream& z = zs.Z();
    z.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
    z.avail_in = uInt(count);
    std::int64_t total = 0;
    for (;;) {
        z.next_out = work_;
        z.avail_out = sizeof(work_);
        const int result = deflate(&z, Z_FINISH);
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK)
            zs.Fail();
        if (z.avail_out != 0)
            break;
        total += stream_->WriteBytes(work_, sizeof(work_));
    }
    const std::int64_t filled = std::int64_t(sizeof(work_)) - z.avail_out;
    zs.End();
    if (filled > 0)
        total += stream_->WriteBytes(work_, filled);
    return total;
}

std::int64_t IlvexZipCodec::InflateElements(void* buffer, std::int64_t count, int width)
{
    const std::int64_t got = Inflate(buffer, count * width);
    if (got < 1)
        return got;
    if (!stream_->IsLittleEndian())
        ReverseElements(buffer, got / width, width);
    return got / width;
}

std::int64_t IlvexZipCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return Inflate(buffer, count);
}

std::int64_t IlvexZipCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    return InflateElements(buffer, count, 2);
}

std::int64_t IlvexZipCodec::ReadFloats(float* buffer, std::int32_t count)
{
    return InflateElements(buffer, count, 4);
}

std::int64_t IlvexZipCodec::ReadDoubles(double* buffer, std::int32_t count)
{
    return InflateElements(buffer, count, 8);
}

std::int64_t IlvexZipCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return Deflate(buffer, count);
}

std::int64_t IlvexZipCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    return Deflate(InStreamOrder(buffer, count, !stream_->IsLittleEndian(), words_), std::int64_t(count) * 2);
}

std::int64_t IlvexZipCodec::WriteFloats(const float* buffer, std::int32_t count)
{
    const auto* values = reinterpret_cast<const std::uint32_t*>(buffer);
    return Deflate(InStreamOrder(values, count, !stream_->IsLittleEndian(), dwords_), std::int64_t(count) * 4);
}

std::int64_t IlvexZipCodec::WriteDoubles(const double* buffer, std::int32_t count)
{
    const auto* values = reinterpret_cast<const std::uint64_t*>(buffer);
    return Deflate(InStreamOrder(values, count, !stream_->IsLittleEndian(), qwords_), std::int64_t(count) * 8);
}

IlvexZipPredCodec::IlvexZipPredCodec(BaseReadWrite* stream)
    : IlvexZipCodec(stream)
{
}

IlvexZipPredCodec::~IlvexZipPredCodec() = default;

// The header byte is written as 0 and, on reading, not looked at: no other
// value has a meaning, and refusing one would gain nothing.
std::int64_t IlvexZipPredCodec::ReadTile(void* buffer, int width)
{
    block_.resize(std::size_t(TileSamples) * width + 1);
    const std::int64_t got = Inflate(block_.data(), std::int64_t(block_.size()));
    if (got == 0)
        return 0;
    std::memcpy(buffer, block_.data() + 1, std::size_t(got - 1));
    const std::int64_t elements = (got - 1) / width;
    if (width > 1 && !stream_->IsLittleEndian())
        ReverseElements(buffer, elements, width);
    return elements;
}

std::int64_t IlvexZipPredCodec::WriteTile(const void* buffer, int width)
{
    block_.resize(std::size_t(TileSamples) * width + 1);
    block_[0] = 0;
    std::memcpy(block_.data() + 1, buffer, std::size_t(TileSamples) * width);
    if (width > 1 && !stream_->IsLittleEndian())
        ReverseElements(block_.data() + 1, TileSamples, width);
    return Deflate(block_.data(), std::int64_t(block_.size()));
}

std::int64_t IlvexZipPredCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return count == TileSamples ? ReadTile(buffer, 1) : IlvexZipCodec::ReadBytes(buffer, count);
}

std::int64_t IlvexZipPredCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    return count == TileSamples ? ReadTile(buffer, 2) : IlvexZipCodec::ReadWords(buffer, count);
}

std::int64_t IlvexZipPredCodec::ReadFloats(float* buffer, std::int32_t count)
{
    return count == TileSamples ? ReadTile(buffer, 4) : IlvexZipCodec::ReadFloats(buffer, count);
}

std::int64_t IlvexZipPredCodec::ReadDoubles(double* buffer, std::int32_t count)
{
    return count == TileSamples ? ReadTile(buffer, 8) : IlvexZipCodec::ReadDoubles(buffer, count);
}

std::int64_t IlvexZipPredCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return count == TileSamples ? WriteTile(buffer, 1) : IlvexZipCodec::WriteBytes(buffer, count);
}

std::int64_t IlvexZipPredCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    return count == TileSamples ? WriteTile(buffer, 2) : IlvexZipCodec::WriteWords(buffer, count);
}

std::int64_t IlvexZipPredCodec::WriteFloats(const float* buffer, std::int32_t count)
{
    return count == TileSamples ? WriteTile(buffer, 4) : IlvexZipCodec::WriteFloats(buffer, count);
}

std::int64_t IlvexZipPredCodec::WriteDoubles(const double* buffer, std::int32_t count)
{
    return count == TileSamples ? WriteTile(buffer, 8) : IlvexZipCodec::WriteDoubles(buffer, count);
}

} // namespace Ilvex::Document::FileFormat::Codecs
