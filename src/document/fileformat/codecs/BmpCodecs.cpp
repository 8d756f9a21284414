#include "document/fileformat/codecs/BmpCodecs.h"

#include "document/fileformat/framework/FileFormatError.h"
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

// What the codes from the stream's position up to the next end of line hold,
// read ahead and given back: their pixels, and whether an end of line ends
// them (not another escape, the end of the data, or more than limit pixels).
struct Segment {
    std::int64_t pixels = 0;
    bool endOfLine = false;
    // The end of the bitmap ends them instead.
    bool endOfBitmap = false;
    // The position after the end of line.
    std::int64_t end = 0;
};

Segment ScanToEndOfLine(BaseReadWrite* stream, std::int64_t limit, std::int64_t (*absoluteBytes)(std::int64_t))
{
    const std::int64_t start = stream->Pos();
    Segment segment;
    std::uint8_t code[2];
    while (segment.pixels <= limit && stream->ReadBytes(code, 2) == 2) {
        if (code[0] != 0) {
            segment.pixels += code[0];
        } else if (code[1] == 0) {
            segment.endOfLine = true;
            segment.end = stream->Pos();
            break;
        } else if (code[1] == 1) {
            segment.endOfBitmap = true;
            break;
        } else if (code[1] < 3 || !stream->Skip(absoluteBytes(code[1]))) {
            break;
        } else {
            segment.pixels += code[1];
        }
    }
    stream->Seek(start);
    return segment;
}

// The pixels the codes in bytes give up to an end of line among them, or -1
// without one (or with another escape).
std::int64_t CodedPixelsToEndOfLine(const std::uint8_t* bytes, std::int64_t count,
                                    std::int64_t (*absoluteBytes)(std::int64_t))
{
    std::int64_t pixels = 0;
    for (std::int64_t i = 0; i + 1 < count;) {
        const std::uint8_t run = bytes[i], value = bytes[i + 1];
        i += 2;
        if (run != 0) {
            pixels += run;
        } else if (value == 0) {
            return pixels;
        } else if (value < 3) {
            return -1;
        } else {
            pixels += value;
            i += absoluteBytes(value);
        }
    }
    return -1;
}

// Pixel p of a row of 4-bit pixels, two to a byte, the first in the high half.
void PutHalf(std::uint8_t* row, std::int64_t p, unsigned half)
{
    std::uint8_t& byte = row[p >> 1];
    byte = (p & 1) ? std::uint8_t((byte & 0xF0u) | half) : std::uint8_t((byte & 0x0Fu) | half << 4);
}

// Half bytes at..at + k - 1 from the two halves of value by turns, the high
// one first.
void FillHalves(std::uint8_t* row, std::int64_t at, std::int64_t k, std::uint8_t value)
{
    for (std::int64_t i = 0; i < k; ++i)
        PutHalf(row, at + i, (i & 1) ? value & 0x0Fu : unsigned(value) >> 4);
}

// The k pixels of absolute data into the row from pixel at on.
void CopyPixels(std::uint8_t* row, std::int64_t at, std::int64_t k, const std::uint8_t* data, bool four)
{
    if (!four) {
        std::memcpy(row + at, data, std::size_t(k));
        return;
    }
    for (std::int64_t i = 0; i < k; ++i)
        PutHalf(row, at + i, (i & 1) ? data[i >> 1] & 0x0Fu : unsigned(data[i >> 1]) >> 4);
}

// Lookaheads of one row at most: damage cannot make a row cost more than
// a few reads of the row.
constexpr int MaxLookaheads = 4;

} // namespace

RunLengthDecoder::RunLengthDecoder(BaseReadWrite* stream, int bits)
    : BaseCodec(stream)
    , four_(bits == 4)
{
}

std::int64_t RunLengthDecoder::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    auto* row = static_cast<std::uint8_t*>(buffer);
    const bool four = four_;
    const bool lastRow = rows_ > 0 && ++rowsRead_ >= rows_;
    // Whether zeros a delta owed begin the row (its end is then no code's end).
    const bool shifted = pendingZeros_ > 0;
    // Pixels: bytes, or half bytes.
    const std::int64_t n = four ? std::int64_t(count) * 2 : count;
    const auto absoluteBytes = four ? AbsoluteBytes4 : AbsoluteBytes8;
    // k pixels of value from pixel at on; in half bytes its two halves by turns.
    const auto fill = [&](std::int64_t at, std::int64_t k, std::uint8_t value) {
        if (four)
            FillHalves(row, at, k, value);
        else
            std::memset(row + at, value, std::size_t(k));
    };
    std::int64_t pos = 0;
    if (pendingZeros_ > 0) {
        pos = std::min(pendingZeros_, n);
        fill(0, pos, 0);
        pendingZeros_ -= pos;
    }
    if (!endOfBitmap_ && std::exchange(skipToEndOfLine_, false))
        endOfBitmap_ = SkipToEndOfLine(stream_, absoluteBytes);
    if (endOfBitmap_) {
        ++rowsAfterEnd_;
        std::memset(row, 0, std::size_t(count));
        return count;
    }
    const std::int64_t full = FullRow(rowPixels_, n);
    // Whether every code of the rows so far began at a byte (always so in
    // bytes). A writer that codes whole bytes ends a row of odd width one
    // half byte past it: end is then where the row ends, or the end of the
    // byte that holds its last pixel.
    bool wholeBytes = wholeBytes_;
    const auto endsAt = [&](std::int64_t end, std::int64_t width) {
        return end == width || (four && wholeBytes && (width & 1) && end == std::min(width + 1, n));
    };
    // Where the codes of a whole row end: at the width, or past it for a
    // writer that codes the stored row with its fill.
    const std::int64_t target = wholeRows_ && rowEnd_ >= full ? std::min(rowEnd_, n) : full;
    bool damagedRow = false;
    // Whether a delta moved the row on (its end is then no code's end).
    bool moved = false;
    int lookaheads = 0;
    const auto lookAhead = [&] {
        ++lookaheads;
        return ScanToEndOfLine(stream_, n, absoluteBytes);
    };
    // A row that ends well, with what it learns of the file's rows. The
    // whole rows of a file end alike, at the width or at the end of the
    // stored row: one that ends elsewhere past its width had codes that grew.
    const auto endRow = [&](std::int64_t end) {
        if (end > full && endsAt(end, full))
            end = full;
        wholeBytes_ = wholeBytes;
        if (damagedRow || skipToEndOfLine_)
            damaged_ = true;
        else if (end < full)
            wholeRows_ = false;
        else if (moved || shifted)
            return;
        else if (rowEnd_ == 0)
            rowEnd_ = end;
        else if (end != rowEnd_)
            damaged_ = true;
    };
    // A code whose count was lost (a run's count turned into an escape): a
    // run of value up to where the codes behind it, to the end of line, begin.
    const auto lostCount = [&](std::uint8_t value) {
        if (!wholeRows_ || lookaheads >= MaxLookaheads)
            return false;
        const Segment next = lookAhead();
        if (!next.endOfLine || pos + next.pixels >= target)
            return false;
        // The row after must be whole too (or the bitmap end there, after
        // the last row): rows that a writer ends early are no lost counts.
        const std::int64_t here = stream_->Pos();
        stream_->Seek(next.end);
        const Segment after = ScanToEndOfLine(stream_, n, absoluteBytes);
        stream_->Seek(here);
        if (after.endOfLine ? after.pixels < full : after.pixels > 0 || (rows_ > 0 && !lastRow))
            return false;
        const std::int64_t k = target - next.pixels - pos;
        fill(pos, k, value);
        pos += k;
        damagedRow = true;
        return true;
    };
    while (pos < n) {
        wholeBytes = wholeBytes && (pos & 1) == 0;
        const std::uint8_t run = stream_->ReadByte();
        const std::uint8_t value = stream_->ReadByte();
        const std::int64_t remaining = n - pos;
        const bool absolute = run == 0 && value > 2;
        if ((run != 0 || value != 0) && pos >= full) {
            // Codes past a full row: the fill of a stored row, the end of
            // line turned into another code (a whole row's codes follow), or
            // the rest of a row whose counts grew (dropped up to its end of
            // line).
            const bool looked = lookaheads < MaxLookaheads;
            const Segment next = looked ? lookAhead() : Segment{};
            if (next.endOfLine && next.pixels >= full) {
                damaged_ = true;
                fill(pos, remaining, 0);
                return count;
            }
            if (!looked && (run != 0 || absolute)) {
                damaged_ = true;
                fill(pos, remaining, 0);
                return count;
            }
            const std::int64_t pixels = run != 0 ? run : absolute ? value : 0;
            if (pixels > remaining) {
                damaged_ = true;
                endOfBitmap_ = SkipToEndOfLine(stream_, absoluteBytes);
                fill(pos, remaining, 0);
                return count;
            }
        }
        if (run != 0) {
            const std::int64_t k = std::min<std::int64_t>(run, remaining);
            fill(pos, k, value);
            pos += k;
            if (run > remaining)
                damaged_ = skipToEndOfLine_ = true;
        } else if (value == 0) {
            // An end of line right at the start of a row belongs to the row
            // before, which was filled completely.
            if (pos > 0) {
                if (pos < full && lostCount(0))
                    continue;
                endRow(pos);
                fill(pos, remaining, 0);
                return count;
            }
        } else if (value == 1) {
            if (pos < full && lostCount(1))
                continue;
            endRow(pos);
            rowsAfterEnd_ += pos == 0;
            fill(pos, remaining, 0);
            endOfBitmap_ = true;
            return count;
        } else if (value == 2) {
            if (pos < full && lostCount(2))
                continue;
            const std::int64_t dx = stream_->ReadByte();
            const std::int64_t dy = stream_->ReadByte();
            const std::int64_t skip = dx + dy * n;
            const std::int64_t k = std::min(skip, remaining);
            fill(pos, k, 0);
            pos += k;
            pendingZeros_ = skip - k;
            wholeRows_ = false;
            moved = true;
        } else {
            // No row holds more than remaining: a run whose count was lost,
            // else cut.
            if (value > remaining && lostCount(value))
                continue;
            std::uint8_t data[256];
            const std::int64_t bytes = absoluteBytes(value);
            const std::int64_t at = stream_->Pos();
            if (stream_->ReadBytes(data, bytes) != bytes)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            if (value > remaining) {
                CopyPixels(row, pos, remaining, data, four);
                pos = n;
                damaged_ = skipToEndOfLine_ = true;
                continue;
            }
            CopyPixels(row, pos, value, data, four);
            // In a file of whole rows, data that reads as the codes of the
            // rest of the row with its end of line, where the codes behind it
            // do not end the row, was a run whose count was lost. An end of
            // the bitmap right where the row is full ends it as well (the
            // last row of many writers).
            if (wholeRows_ && lookaheads < MaxLookaheads) {
                const std::int64_t coded =
                    CodedPixelsToEndOfLine(data, four ? (value + 1) / 2 : value, absoluteBytes);
                if (coded >= 0 && pos + coded < target && target - pos - coded <= 255) {
                    const Segment next = lookAhead();
                    const std::int64_t end = pos + value + next.pixels;
                    if (!(next.endOfLine || next.endOfBitmap) || !endsAt(end, target)) {
                        stream_->Seek(at);
                        const std::int64_t k = target - pos - coded;
                        fill(pos, k, value);
                        pos += k;
                        damagedRow = true;
                        continue;
                    }
                }
            }
            pos += value;
        }
    }
    // A row that its codes filled to the stored width: its end of line
    // follows, or the end of the bitmap (left for the next call).
    if (!skipToEndOfLine_ && !moved) {
        const std::int64_t at = stream_->Pos();
        std::uint8_t code[2] = {0, 1};
        const bool read = stream_->ReadBytes(code, 2) == 2;
        if (read && code[0] == 0 && code[1] == 0) {
            endRow(pos);
            return count;
        }
        if (read && lookaheads < MaxLookaheads) {
            // Another code: a damaged end of line when a whole row's codes
            // follow it; else more pixels are the rest of a damaged row,
            // and an escape is left for the next row.
            const Segment next = lookAhead();
            const bool pixels = code[0] != 0 || code[1] > 2;
            if (next.endOfLine && next.pixels >= full) {
                damaged_ = true;
                return count;
            }
            if (pixels) {
                stream_->Seek(at);
                endOfBitmap_ = SkipToEndOfLine(stream_, absoluteBytes);
                damaged_ = true;
                return count;
            }
        }
        stream_->Seek(at);
    }
    endRow(pos);
    return count;
}

RLE8::RLE8(BaseReadWrite* stream)
    : RunLengthDecoder(stream, 8)
{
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
    : RunLengthDecoder(stream, 4)
{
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
