#pragma once

// The codecs of BMP pixel data. RLE8 and RLE4 decode run-length rows and
// keep what an escape owes to later rows (zeros of a delta, the end of the
// bitmap) from call to call; RLE8 also encodes rows. BitFields32 and
// BitFields16 expand packed pixels into blue, green, red, alpha bytes.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs {

class RLE8 : public BaseCodec {
public:
    explicit RLE8(BaseReadWrite* stream);
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;

private:
    std::int64_t pendingZeros_ = 0;
    bool endOfBitmap_ = false;
};

// Rows of 4-bit pixels, two to a byte, the first in the high half.
class RLE4 : public BaseCodec {
public:
    explicit RLE4(BaseReadWrite* stream);
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

private:
    std::int64_t pendingZeros_ = 0;
    bool endOfBitmap_ = false;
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
