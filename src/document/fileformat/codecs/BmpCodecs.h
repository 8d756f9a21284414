#pragma once

// The codecs of BMP pixel data. RLE8 and RLE4 decode run-length rows and
// keep what an escape owes to later rows (zeros of a delta, the end of the
// bitmap) from call to call; RLE8 also encodes rows. BitFields32 and
// BitFields16 expand packed pixels into blue, green, red, alpha bytes.
//
// Damaged run-length rows are taken up again at the end-of-line codes: a
// run or an absolute run that would pass the row's end is cut at it, the
// codes after it up to the next end of line are dropped, and the next row
// starts after that end of line. A code that comes when the row is full to
// its width stands where its end of line belongs when the codes behind it
// up to the next end of line make a whole row: it is that end of line,
// damaged, and the next row starts right after it. Else pixels that fit the
// stored row are the fill of a writer that codes whole stored rows, and
// pixels past it the rest of a damaged row, dropped up to its end of line.
// The code after a row its codes filled to the stored width is judged the
// same way, so that the rest of a row never starts the next.
//
// In files whose rows so far all came whole (no delta, no row ended early)
// the decoder looks ahead further: a code that lost its count (an end of
// line, an end of the bitmap, a delta or an absolute run where a run of
// that value stood, found so when the codes behind it up to the end of line
// leave room in the row and the row after it is whole) becomes a run that
// fills that room, so the real end of line closes the row and no row moves.
// An absolute run whose data read as such codes is taken as it stands when
// the codes behind it fill the row up to its end of line or to the end of
// the bitmap (the last row of many writers, with no end of line before it).
// In 4 bits, a file whose codes all began at a byte so far (a writer that
// codes whole bytes) may end a row of odd width one half byte past it: such
// a row ends at its width.
// Both forms, 8 and 4 bits, are decoded by the same rules.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs {

// The decoding both run-length forms share, in pixels: bytes for RLE8, half
// bytes for RLE4 (two to a byte, the first in the high half, a run's value
// giving its two halves by turns).
class RunLengthDecoder : public BaseCodec {
public:
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // The pixels that fill a row (the image width, at most the row asked
    // for); the whole row asked for when not set.
    void SetRowPixels(std::int64_t pixels) { rowPixels_ = pixels; }
    // The rows of the image, one a call; not known when not set.
    void SetRows(std::int64_t rows) { rows_ = rows; }
    // Whether rows had to be taken up again so.
    bool Damaged() const { return damaged_; }
    // The rows that the end of the bitmap left without a pixel.
    std::int64_t RowsAfterEnd() const { return rowsAfterEnd_; }

protected:
    RunLengthDecoder(BaseReadWrite* stream, int bits);

private:
    bool four_;
    std::int64_t pendingZeros_ = 0;
    std::int64_t rowPixels_ = 0;
    std::int64_t rows_ = 0;
    std::int64_t rowsRead_ = 0;
    // Where the last row that came whole and undamaged ended, and whether
    // every row so far did.
    std::int64_t rowEnd_ = 0;
    std::int64_t rowsAfterEnd_ = 0;
    bool wholeRows_ = true;
    // Every code of the rows that ended well began at a byte.
    bool wholeBytes_ = true;
    bool endOfBitmap_ = false;
    bool skipToEndOfLine_ = false;
    bool damaged_ = false;
};

class RLE8 : public RunLengthDecoder {
public:
    explicit RLE8(BaseReadWrite* stream);
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
};

class RLE4 : public RunLengthDecoder {
public:
    explicit RLE4(BaseReadWrite* stream);
};

// Masks red, green, blue, alpha; every channel widened to 8 bits by
// repeating its bits, a missing alpha read as 255.
class BitFields32 : public BaseCodec {
public:
    // Reads the four masks at the stream's position.
    explicit BitFields32(BaseReadWrite* stream);
    // Masks the caller read (a file whose header holds only three).
    BitFields32(BaseReadWrite* stream, std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

protected:
    void Expand(std::uint32_t pixel, std::uint8_t* bgra) const;

private:
    void SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);

    std::uint32_t masks_[4] = {};
    std::int32_t shifts_[4] = {};
};

class BitFields16 : public BitFields32 {
public:
    explicit BitFields16(BaseReadWrite* stream);
    BitFields16(BaseReadWrite* stream, std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
};

} // namespace Ilvex::Document::FileFormat::Codecs
