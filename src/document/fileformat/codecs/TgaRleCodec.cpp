/*
 * Reads and writes run-length packets of whole pixels, either as bytes or as 16-bit words. While
 * reading, the rest of an unfinished packet is kept in the object, so a packet may span several
 * calls, and Take checks each read against the data end before it happens. Writing goes through
 * the Encode template, which sees pixels only through Equal and Write, and starts new packets with
 * every call.
 */
#include "document/fileformat/codecs/TgaRleCodec.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

// Bits are rounded up to whole bytes: 15 and 16 bits give 2, 24 gives 3.
TgaRleCodec::TgaRleCodec(BaseReadWrite* stream, std::int32_t bitsPerPixel)
    : BaseCodec(stream)
    , pixelSize_((bitsPerPixel + 7) / 8)
{
}

void TgaRleCodec::SetDataEnd(std::int64_t end, bool bounded)
{
    dataEnd_ = end;
    bounded_ = bounded;
}

// Checks only and does not move the stream. Reading up to exactly dataEnd_ is allowed; one byte
// more throws.
void TgaRleCodec::Take(std::int64_t bytes) const
{
    if (bounded_ && stream_->Pos() + bytes > dataEnd_)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// True when the last packet was used up exactly, so it is meaningful only after all pixels have
// been read.
bool TgaRleCodec::EndsWithImage() const
{
    // Bytes after the last packet are padding, a developer area or a file
    // rounded up to a block: they are no concern of the packets.
    return pendingPixels_ == 0;
}

// Returns bytes, whole pixels only: with 3-byte pixels a count of 10 delivers 9. Cut data throws
// here instead of giving a short count.
std::int64_t TgaRleCodec::ReadBytes(void* buffer, std::int32_t count)
{
    const int p = pixelSize_;
    if (p < 1 || p > 4 || count <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Only whole pixels go into the buffer.
    const std::int64_t pixels = count / p;
    std::int64_t done = 0;
    while (done < pixels) {
        if (pendingPixels_ == 0) {
            Take(1);
            const std::uint8_t header = stream_->ReadByte();
            // The low 7 bits hold the pixel count less one and the top bit marks a run: 0x83 is a
            // run of 4, 0x02 is 3 raw pixels.
            pendingPixels_ = (header & 0x7F) + 1;
            pendingRun_ = (header & 0x80) != 0;
            if (pendingRun_) {
                Take(p);
                if (stream_->ReadBytes(runValue_, p) != p)
                    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            }
        }
        // Takes what both the packet and the request allow. A packet of 10 pixels read in rows of
        // 4 gives 4, 4 and 2, and the third row then goes on with the next header.
        const std::int64_t k = std::min<std::int64_t>(pendingPixels_, pixels - done);
        std::uint8_t* at = out + done * p;
        if (pendingRun_) {
            for (std::int64_t i = 0; i < k; ++i)
                std::memcpy(at + i * p, runValue_, std::size_t(p));
        } else {
            Take(k * p);
            if (stream_->ReadBytes(at, k * p) != k * p)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        }
        pendingPixels_ -= std::int32_t(k);
        done += k;
    }
    return done * p;
}

// Same packet logic, counted in words. A run's value is kept in runWord_ here but in runValue_ in
// ReadBytes, so a packet begun by one method must not be continued by the other.
std::int64_t TgaRleCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    std::int64_t done = 0;
    while (done < count) {
        if (pendingPixels_ == 0) {
            Take(1);
            const std::uint8_t header = stream_->ReadByte();
            pendingPixels_ = (header & 0x7F) + 1;
            pendingRun_ = (header & 0x80) != 0;
            if (pendingRun_) {
                Take(2);
                runWord_ = stream_->ReadWord();
            }
        }
        const std::int64_t k = std::min<std::int64_t>(pendingPixels_, count - done);
        // A run's value was checked along with its header, so only raw words need the check for
        // this portion.
        if (!pendingRun_)
            Take(2 * k);
        for (std::int64_t i = 0; i < k; ++i)
            buffer[done + i] = pendingRun_ ? runWord_ : stream_->ReadWord();
        pendingPixels_ -= std::int32_t(k);
        done += k;
    }
    return done;
}

// Returns the sum of the bytes written, packet headers included. With pixels A, B, C, C it writes
// a raw packet 0x01, A, B and then a run 0x81, C.
template <class Pixels>
std::int64_t TgaRleCodec::Encode(const Pixels& pixels, std::int64_t count)
{
    std::int64_t written = 0;
    std::int64_t i = 0;
    while (i < count) {
        // The last pixel has no neighbour to compare with, so it gets a raw packet of its own with
        // header 0.
        if (i == count - 1) {
            written += stream_->WriteByte(0);
            written += pixels.Write(i);
            break;
        }
        if (pixels.Equal(i, i + 1)) {
            std::int64_t run = 1;
            // 128 is the most a header can hold, since it stores run - 1 in 7 bits. Longer runs go
            // on in a further packet.
            while (i + run < count && run < 128 && pixels.Equal(i, i + run))
                ++run;
            written += stream_->WriteByte(std::uint8_t(0x80 | (run - 1)));
            written += pixels.Write(i);
            i += run;
            continue;
        }
        // A raw packet never takes the last pixel nor the first of a pair.
        std::int64_t length = 1;
        while (length < 128) {
            const std::int64_t m = i + length;
            // Testing for the last pixel first keeps Equal(m, m + 1) within the data.
            if (m >= count - 1 || pixels.Equal(m, m + 1))
                break;
            ++length;
        }
        written += stream_->WriteByte(std::uint8_t(length - 1));
        for (std::int64_t k = 0; k < length; ++k)
            written += pixels.Write(i + k);
        i += length;
    }
    return written;
}

namespace {

// Indexes are in pixels, not bytes; two pixels are equal only when all their bytes match.
struct BytePixels {
    BaseReadWrite* stream;
    const std::uint8_t* data;
    int size;
    bool Equal(std::int64_t a, std::int64_t b) const { return std::memcmp(data + a * size, data + b * size, std::size_t(size)) == 0; }
    std::int64_t Write(std::int64_t a) const { return stream->WriteBytes(data + a * size, size); }
};

struct WordPixels {
    BaseReadWrite* stream;
    const std::uint16_t* data;
    bool Equal(std::int64_t a, std::int64_t b) const { return data[a] == data[b]; }
    std::int64_t Write(std::int64_t a) const { return stream->WriteWord(data[a]); }
};

} // namespace

// A bad pixel size or an empty request writes nothing, and bytes beyond the last whole pixel are
// left out.
std::int64_t TgaRleCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    if (pixelSize_ < 1 || pixelSize_ > 4 || count < 1)
        return 0;
    const BytePixels pixels{stream_, static_cast<const std::uint8_t*>(buffer), pixelSize_};
    return Encode(pixels, count / pixelSize_);
}

// Each word is one pixel here, whatever pixelSize_ says.
std::int64_t TgaRleCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    if (count < 1)
        return 0;
    const WordPixels pixels{stream_, buffer};
    return Encode(pixels, count);
}

} // namespace Ilvex::Document::FileFormat::Codecs
