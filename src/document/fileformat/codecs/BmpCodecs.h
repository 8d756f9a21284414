#pragma once

// The codecs of BMP pixel data. RLE8 and RLE4 decode run-length rows and
// keep what an escape owes to later rows (zeros of a delta, the end of the
// bitmap) from call to call; RLE8 also encodes rows. BitFields32 and
// BitFields16 expand packed pixels into blue, green, red, alpha bytes.
//
// Damaged run-length rows are taken up again at the end-of-line codes: a
// run or an absolute run that would pass the row's end is cut at it, the
// codes after it up to the next end of line are dropped, and the next row
// starts after that end of line. A run or an absolute run that comes when
// the row is full to its width stands where its end of line belongs: it is
// that end of line, damaged, and the next row starts right after it.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs {

class RLE8 : public BaseCodec {
public:
    explicit RLE8(BaseReadWrite* stream);
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    // The pixels that fill a row (the image width, at most the row asked
    // for); the whole row asked for when not set.
    void SetRowPixels(std::int64_t pixels) { rowPixels_ = pixels; }
    // Whether rows had to be taken up again so.
    bool Damaged() const { return damaged_; }

private:
    std::int64_t pendingZeros_ = 0;
    std::int64_t rowPixels_ = 0;
    bool endOfBitmap_ = false;
    bool skipToEndOfLine_ = false;
    bool damaged_ = false;
};

// Rows of 4-bit pixels, two to a byte, the first in the high half.
class RLE4 : public BaseCodec {
public:
    explicit RLE4(BaseReadWrite* stream);
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    void SetRowPixels(std::int64_t pixels) { rowPixels_ = pixels; }
    bool Damaged() const { return damaged_; }

private:
    std::int64_t pendingZeros_ = 0;
    std::int64_t rowPixels_ = 0;
    bool endOfBitmap_ = false;
    bool skipToEndOfLine_ = false;
    bool damaged_ = false;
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
