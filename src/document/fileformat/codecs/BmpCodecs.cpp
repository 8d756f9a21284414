#include "document/fileformat/codecs/BmpCodecs.h"

#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

// The data bytes of an absolute run of v pixels: whole 16-bit words.
std::int64_t AbsoluteBytes8(std::int64_t v)
{
    return (v + 1) & ~1;
}

std::int64_t AbsoluteBytes4(std::int64_t v)
{
    return ((v + 3) & ~3) / 2;
}

// Drops the codes up to the next end of line; true when the end of the
// bitmap comes first.
bool SkipToEndOfLine(BaseReadWrite* stream, std::int64_t (*absoluteBytes)(std::int64_t))
{
    for (;;) {
        const std::uint8_t run = stream->ReadByte();
        const std::uint8_t value = stream->ReadByte();
        if (run != 0)
            continue;
        if (value == 0)
            return false;
        if (value == 1)
            return true;
        const std::int64_t bytes = value == 2 ? 2 : absoluteBytes(value);
        for (std::int64_t i = 0; i < bytes; ++i)
            stream->ReadByte();
    }
}

// The pixels that fill a row of n: its width.
std::int64_t FullRow(std::int64_t rowPixels, std::int64_t n)
{
    return rowPixels > 0 ? std::min(rowPixels, n) : n;
}

} // namespace

RLE8::RLE8(BaseReadWrite* stream)
    : BaseCodec(stream)
{
}

std::int64_t RLE8::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    auto* row = static_cast<std::uint8_t*>(buffer);
    const std::int64_t n = count;
    std::int64_t pos = 0;
    if (pendingZeros_ > 0) {
        pos = std::min(pendingZeros_, n);
        std::memset(row, 0, std::size_t(pos));
        pendingZeros_ -= pos;
    }
    if (!endOfBitmap_ && std::exchange(skipToEndOfLine_, false))
        endOfBitmap_ = SkipToEndOfLine(stream_, AbsoluteBytes8);
    if (endOfBitmap_) {
        std::memset(row, 0, std::size_t(n));
        return n;
    }
    const std::int64_t full = FullRow(rowPixels_, n);
    while (pos < n) {
        const std::uint8_t run = stream_->ReadByte();
        const std::uint8_t value = stream_->ReadByte();
        const std::int64_t remaining = n - pos;
        const bool absolute = run == 0 && value > 2;
        if ((run != 0 || absolute) && pos == full) {
            // Pixels where the end of line of a full row belongs: they are
            // that end of line, damaged.
            for (std::int64_t i = 0, bytes = absolute ? AbsoluteBytes8(value) : 0; i < bytes; ++i)
                stream_->ReadByte();
            damaged_ = true;
            std::memset(row + pos, 0, std::size_t(remaining));
            return n;
        }
        if (run != 0) {
            const std::int64_t k = std::min<std::int64_t>(run, remaining);
            std::memset(row + pos, value, std::size_t(k));
            pos += k;
            if (run > remaining)
                damaged_ = skipToEndOfLine_ = true;
        } else if (value == 0) {
            // An end of line right at the start of a row belongs to the row
            // before, which was filled completely.
            if (pos > 0) {
                std::memset(row + pos, 0, std::size_t(remaining));
                return n;
            }
        } else if (value == 1) {
            std::memset(row + pos, 0, std::size_t(remaining));
            endOfBitmap_ = true;
            return n;
        } else if (value == 2) {
            const std::int64_t dx = stream_->ReadByte();
            const std::int64_t dy = stream_->ReadByte();
            const std::int64_t skip = dx + dy * n;
            const std::int64_t k = std::min(skip, remaining);
            std::memset(row + pos, 0, std::size_t(k));
            pos += k;
            pendingZeros_ = skip - k;
        } else {
            const std::int64_t k = std::min<std::int64_t>(value, remaining);
            for (std::int64_t i = 0; i < k; ++i)
                row[pos + i] = stream_->ReadByte();
            pos += k;
            const std::int64_t rest = AbsoluteBytes8(value) - k;
            for (std::int64_t i = 0; i < rest; ++i)
                stream_->ReadByte();
            if (value > remaining)
                damaged_ = skipToEndOfLine_ = true;
        }
    }
    return pos;
}

std::int64_t RLE8::WriteBytes(const void* buffer, std::int32_t count)
{
    const auto* row = static_cast<const std::uint8_t*>(buffer);
    const std::int64_t n = std::max<std::int32_t>(count, 0);
    std::int64_t written = 0;
    std::int64_t i = 0;
    while (i < n) {
        if (i + 1 < n && row[i + 1] == row[i]) {
            std::int64_t run = 1;
            while (i + run < n && run < 255 && row[i + run] == row[i])
                ++run;
            written += stream_->WriteByte(std::uint8_t(run));
            written += stream_->WriteByte(row[i]);
            i += run;
            continue;
        }
        // A literal ends where four equal bytes begin (bytes past the row
        // count as equal), at the row's end, or after 255 bytes.
        std::int64_t j = i + 1;
        while (j < n && j - i < 255) {
            const bool equalNext = j + 1 < n && row[j + 1] == row[j];
            const bool equal2 = j + 2 >= n || row[j + 2] == row[j];
            const bool equal3 = j + 3 >= n || row[j + 3] == row[j];
            if (equalNext && equal2 && equal3)
                break;
            ++j;
        }
        const std::int64_t length = j - i;
        if (length >= 3) {
            written += stream_->WriteByte(0);
            written += stream_->WriteByte(std::uint8_t(length));
            for (std::int64_t k = 0; k < length; ++k)
                written += stream_->WriteByte(row[i + k]);
            if (length & 1)
                written += stream_->WriteByte(0);
            i += length;
        } else {
            written += stream_->WriteByte(1);
            written += stream_->WriteByte(row[i]);
            ++i;
        }
    }
    written += stream_->WriteByte(0);
    written += stream_->WriteByte(0);
    return written;
}

RLE4::RLE4(BaseReadWrite* stream)
    : BaseCodec(stream)
{
}

std::int64_t RLE4::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    auto* row = static_cast<std::uint8_t*>(buffer);
    const std::int64_t n = std::int64_t(count) * 2;
    std::int64_t pos = 0;
    auto put = [&](int pixel) {
        std::uint8_t& byte = row[pos / 2];
        byte = (pos & 1) ? std::uint8_t((byte << 4) + (pixel & 0x0F)) : std::uint8_t(pixel & 0x0F);
        ++pos;
    };
    auto zeros = [&](std::int64_t k) {
        for (std::int64_t i = 0; i < k; ++i)
            put(0);
    };
    if (pendingZeros_ > 0) {
        const std::int64_t k = std::min(pendingZeros_, n);
        zeros(k);
        pendingZeros_ -= k;
    }
    if (!endOfBitmap_ && std::exchange(skipToEndOfLine_, false))
        endOfBitmap_ = SkipToEndOfLine(stream_, AbsoluteBytes4);
    if (endOfBitmap_) {
        std::memset(row, 0, std::size_t(count));
        return count;
    }
    const std::int64_t full = FullRow(rowPixels_, n);
    while (pos < n) {
        const std::uint8_t run = stream_->ReadByte();
        const std::uint8_t value = stream_->ReadByte();
        const std::int64_t remaining = n - pos;
        const bool absolute = run == 0 && value > 2;
        if ((run != 0 || absolute) && pos == full) {
            for (std::int64_t i = 0, bytes = absolute ? AbsoluteBytes4(value) : 0; i < bytes; ++i)
                stream_->ReadByte();
            damaged_ = true;
            zeros(remaining);
            return count;
        }
        if (run != 0) {
            const std::int64_t k = std::min<std::int64_t>(run, remaining);
            for (std::int64_t i = 0; i < k; ++i)
                put((i & 1) ? value & 0x0F : value >> 4);
            if (run > remaining)
                damaged_ = skipToEndOfLine_ = true;
        } else if (value == 0) {
            if (pos > 0) {
                zeros(remaining);
                return count;
            }
        } else if (value == 1) {
            zeros(remaining);
            endOfBitmap_ = true;
            return count;
        } else if (value == 2) {
            const std::int64_t dx = stream_->ReadByte();
            const std::int64_t dy = stream_->ReadByte();
            const std::int64_t skip = dx + dy * n;
            const std::int64_t k = std::min(skip, remaining);
            zeros(k);
            pendingZeros_ = skip - k;
        } else {
            const std::int64_t k = std::min<std::int64_t>(value, remaining);
            std::uint8_t byte = 0;
            for (std::int64_t i = 0; i < k; ++i) {
                if ((i & 1) == 0) {
                    byte = stream_->ReadByte();
                    put(byte >> 4);
                } else {
                    put(byte & 0x0F);
                }
            }
            // The run fills whole 16-bit words of the data.
            const std::int64_t rest = AbsoluteBytes4(value) - (k + 1) / 2;
            for (std::int64_t i = 0; i < rest; ++i)
                stream_->ReadByte();
            if (value > remaining)
                damaged_ = skipToEndOfLine_ = true;
        }
    }
    return pos / 2;
}

BitFields32::BitFields32(BaseReadWrite* stream)
    : BaseCodec(stream)
{
    const std::uint32_t red = stream->ReadDword();
    const std::uint32_t green = stream->ReadDword();
    const std::uint32_t blue = stream->ReadDword();
    const std::uint32_t alpha = stream->ReadDword();
    SetMasks(red, green, blue, alpha);
}

BitFields32::BitFields32(BaseReadWrite* stream, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                         std::uint32_t alpha)
    : BaseCodec(stream)
{
    SetMasks(red, green, blue, alpha);
}

void BitFields32::SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
    masks_[0] = red;
    masks_[1] = green;
    masks_[2] = blue;
    masks_[3] = alpha;
    for (int c = 0; c < 4; ++c)
        shifts_[c] = masks_[c] == 0 ? -8 : (31 - std::countl_zero(masks_[c])) - 7;
}

void BitFields32::Expand(std::uint32_t pixel, std::uint8_t* bgra) const
{
    std::uint8_t channel[4];
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t mask = masks_[c];
        if (mask == 0) {
            channel[c] = c == 3 ? 255 : 0;
            continue;
        }
        const std::uint32_t field = pixel & mask;
        const int shift = shifts_[c];
        std::uint32_t v = (shift >= 0 ? field >> shift : field << -shift) & 0xFF;
        const int w = std::popcount(mask);
        if (w == 1) {
            v |= v >> 1;
            v |= v >> 2;
            v |= v >> 4;
        } else if (w == 2) {
            v |= v >> 2;
            v |= v >> 4;
        } else if (w == 3) {
            v |= v >> 3 | v >> 6;
        } else if (w == 4) {
            v |= v >> 4;
        } else if (w < 32) {
            v |= v >> w;
        }
        channel[c] = std::uint8_t(v);
    }
    bgra[0] = channel[2];
    bgra[1] = channel[1];
    bgra[2] = channel[0];
    bgra[3] = channel[3];
}

std::int64_t BitFields32::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::int32_t i = 0; i < count / 4; ++i)
        Expand(stream_->ReadDword(), out + 4 * i);
    return count;
}

BitFields16::BitFields16(BaseReadWrite* stream)
    : BitFields32(stream)
{
}

BitFields16::BitFields16(BaseReadWrite* stream, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                         std::uint32_t alpha)
    : BitFields32(stream, red, green, blue, alpha)
{
}

std::int64_t BitFields16::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::int32_t i = 0; i < count / 4; ++i)
        Expand(stream_->ReadWord(), out + 4 * i);
    return count;
}

} // namespace Ilvex::Document::FileFormat::Codecs
