/*
 * Decodes and encodes scanlines of four-byte pixels, one scanline per call. OldRleCodec keeps the
 * last literal pixel between calls, so its scanlines must be read in order with the same object.
 * NewRleCodec keeps nothing: each call handles its own header and four component streams,
 * spreading each component over every fourth byte of the buffer. Readers report damage through a
 * short count.
 */
#include "document/fileformat/codecs/RadianceCodecs.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

OldRleCodec::OldRleCodec(BaseReadWrite* stream)
    : BaseCodec(stream)
{
}

std::int64_t OldRleCodec::ReadBytes(void* buffer, std::int32_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int64_t n = std::max<std::int32_t>(count, 0);
    // Copies one pixel, cut short when fewer than 4 bytes of the scanline remain, so a count that
    // is no multiple of 4 does not overrun the buffer.
    const auto put = [&](std::int64_t& done, const std::uint8_t* pixel) {
        const std::int64_t take = std::min<std::int64_t>(4, n - done);
        std::memcpy(out + done, pixel, std::size_t(take));
        done += take;
    };
    std::int64_t done = 0;
    int shift = 0;
    while (done < n) {
        std::uint8_t pixel[4];
        if (stream_->ReadBytes(pixel, 4) < 4)
            return done;
        if (pixel[0] != 1 || pixel[1] != 1 || pixel[2] != 1) {
            put(done, pixel);
            std::memcpy(previous_, pixel, 4);
            havePrevious_ = true;
            shift = 0;
            continue;
        }
        // Pixels that still fit, rounded up so that a partial last one counts.
        const std::int64_t room = (n - done + 3) / 4;
        // Successive run pixels supply higher bytes of the count: 1, 1, 1, 2 and then 1, 1, 1, 1
        // give 2 + 256 = 258 repeats. From the fifth in a row the shift would pass 32 bits, so
        // room + 1 forces the refusal below.
        const std::int64_t run = shift < 32 ? std::int64_t(pixel[3]) << shift : room + 1;
        if (!havePrevious_ || run > room)
            return done;
        for (std::int64_t k = 0; k < run; ++k)
            put(done, previous_);
        shift += 8;
    }
    return n;
}

NewRleCodec::NewRleCodec(BaseReadWrite* stream)
    : BaseCodec(stream)
{
}

// A short count tells how many bytes were decoded, not how much of the front of the buffer is
// filled: with width 10, a result of 10 means only the first component is there.
std::int64_t NewRleCodec::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int64_t n = count;
    std::int64_t delivered = 0;
    try {
        // Marker and width are not checked: the reader chose this codec by
        // the marker, and the count comes from its own header.
        stream_->ReadWord();
        stream_->ReadWord();
        std::int64_t total = 0;
        for (std::int64_t j = 0; j < 4; ++j) {
            std::int64_t pos = j;
            while (pos < n) {
                const int code = stream_->ReadByte();
                if (code == 0)
                    return total;
                // Codes 1 to 128 announce that many literal bytes; 129 to 255 announce a run of
                // code - 128, so 131 repeats the next byte 3 times.
                const bool run = code > 128;
                const std::int64_t length = run ? code - 128 : code;
                if (run && total + length > n)
                    return total;
                const std::uint8_t value = run ? stream_->ReadByte() : 0;
                for (std::int64_t k = 0; k < length; ++k) {
                    out[pos] = run ? value : stream_->ReadByte();
                    pos += 4;
                    delivered = total + k + 1;
                    // A packet may not run on past the end of its component; this stops before pos
                    // leaves the buffer.
                    if (k + 1 < length && pos >= n)
                        return delivered;
                    if (delivered >= n)
                        return n;
                }
                total += length;
            }
        }
    } catch (const FileFormatError&) {
        // The data ended inside a packet; delivered already includes the bytes stored from it.
        return delivered;
    }
    return n;
}

std::int64_t NewRleCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    const auto* data = static_cast<const std::uint8_t*>(buffer);
    const std::int64_t width = count > 0 ? count / 4 : 0;
    // Checked before the header, so nothing is written when it throws.
    if (width > 32767)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "The image is too wide for run-length scanlines!"));
    stream_->WriteWord(0x0202);
    stream_->WriteWord(std::uint16_t(width));
    std::int64_t written = 0;
    if (width <= 0)
        return 0;
    for (std::int64_t j = 0; j < 4; ++j) {
        auto at = [&](std::int64_t x) { return data[x * 4 + j]; };
        std::int64_t x = 0;
        while (x < width) {
            if (x == width - 1) {
                written += stream_->WriteByte(1);
                written += stream_->WriteByte(at(x));
                break;
            }
            if (at(x) == at(x + 1)) {
                std::int64_t run = 1;
                // Runs stop at 127 because the code byte is 128 + run and 255 is its limit.
                while (x + run < width && run < 127 && at(x + run) == at(x))
                    ++run;
                written += stream_->WriteByte(std::uint8_t(128 + run));
                written += stream_->WriteByte(at(x));
                x += run;
                continue;
            }
            std::int64_t end = x + 1;
            // A literal stretch ends before the next equal pair, which then starts a run: 5, 6, 7,
            // 7 is written as 2, 5, 6, 130, 7.
            while (end < width && end - x < 127 && !(end + 1 < width && at(end) == at(end + 1)))
                ++end;
            written += stream_->WriteByte(std::uint8_t(end - x));
            for (std::int64_t k = x; k < end; ++k)
                written += stream_->WriteByte(at(k));
            x = end;
        }
    }
    return written;
}

} // namespace Ilvex::Document::FileFormat::Codecs
