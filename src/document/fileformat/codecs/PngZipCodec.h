#pragma once

// The codec of PNG image data. Reading only inflates: the reader removes
// the row filters itself. Writing filters every row five ways (None, Sub,
// Up, Average, Paeth), keeps the variant whose bytes have the least entropy,
// puts its filter type in front and deflates it; all rows up to Finish()
// form one zlib stream. The packers take one sample per byte and pack rows
// to 8, 4, 2 or 1 bits before the filtering.

#include "document/fileformat/codecs/PngFilterChoice.h"
#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class ZStream;

class PngZipCodec : public BaseCodec {
public:
    enum State : std::int32_t { InflateReady = 0, Inflating = 1, DeflateReady = 2, Deflating = 3, Idle = 4 };

    // filterDistance: bytes per pixel of a byte row (doubled for 16-bit
    // rows); rawDeflate: reading inflates data without zlib header and
    // trailer; level: zlib's compression level, -1 its default.
    PngZipCodec(BaseReadWrite* stream, std::int32_t filterDistance, bool rawDeflate, std::int32_t level);
    // Completes a zlib stream still being written.
    ~PngZipCodec() override;

    void Reset() override;
    std::int64_t Finish() override;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;

    State CurrentState() const;
    // The filter type the last written row went out with.
    int LastFilter() const { return lastFilter_; }

protected:
    std::int32_t FilterDistance() const { return filterDistance_; }
    // One row of n bytes, filtered with distance d and deflated.
    std::int64_t WriteRow(const std::uint8_t* row, std::int64_t n, std::int64_t d);

private:
    int ChooseFilter(const std::uint8_t* row, std::int64_t n, std::int64_t d);
    std::int64_t DeflateBytes(const std::uint8_t* bytes, std::int64_t len);

    std::int32_t filterDistance_;
    bool rawDeflate_;
    std::int32_t level_;
    std::unique_ptr<ZStream> zs_;
    std::vector<std::uint8_t> io_;
    std::vector<std::uint8_t> sampleBytes_;
    std::vector<std::uint8_t> previous_;
    std::vector<std::uint8_t> candidates_[5];
    PngFilter::EntropyScore entropy_;
    State state_ = Idle;
    int lastFilter_ = -1;
};

// Rows of one sample per byte packed to a bit depth, leftmost sample in the
// most significant bits; samples must lie in range already.
class PngPacker : public PngZipCodec {
public:
    PngPacker(BaseReadWrite* stream, int bits, std::int32_t filterDistance, bool rawDeflate, std::int32_t level);
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;

private:
    int bits_;
    std::vector<std::uint8_t> packed_;
};

class Png8Bit : public PngPacker {
public:
    Png8Bit(BaseReadWrite* stream, std::int32_t filterDistance, bool rawDeflate, std::int32_t level)
        : PngPacker(stream, 8, filterDistance, rawDeflate, level) {}
};
class Png4Bit : public PngPacker {
public:
    Png4Bit(BaseReadWrite* stream, std::int32_t filterDistance, bool rawDeflate, std::int32_t level)
        : PngPacker(stream, 4, filterDistance, rawDeflate, level) {}
};
class Png2Bit : public PngPacker {
public:
    Png2Bit(BaseReadWrite* stream, std::int32_t filterDistance, bool rawDeflate, std::int32_t level)
        : PngPacker(stream, 2, filterDistance, rawDeflate, level) {}
};
class Png1Bit : public PngPacker {
public:
    Png1Bit(BaseReadWrite* stream, std::int32_t filterDistance, bool rawDeflate, std::int32_t level)
        : PngPacker(stream, 1, filterDistance, rawDeflate, level) {}
};

} // namespace Ilvex::Document::FileFormat::Codecs
