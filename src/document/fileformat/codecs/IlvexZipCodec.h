#pragma once

// The lossless tile codecs of the native document format. Every read or
// write call is one complete zlib stream, so tiles decode independently and
// in any order. IlvexZipPredCodec puts a header byte (always 0) in front of
// a whole 64 x 64 tile of 4096 elements; other counts code as IlvexZipCodec.
// Typed samples are coded in the stream's byte order.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class IlvexZipCodec : public BaseCodec {
public:
    explicit IlvexZipCodec(BaseReadWrite* stream);
    ~IlvexZipCodec() override;

    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t ReadFloats(float* buffer, std::int32_t count) override;
    std::int64_t ReadDoubles(double* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t WriteFloats(const float* buffer, std::int32_t count) override;
    std::int64_t WriteDoubles(const double* buffer, std::int32_t count) override;

protected:
    // One zlib stream inflated into count bytes: the bytes produced; the
    // stream is left right behind the consumed input.
    std::int64_t Inflate(void* buffer, std::int64_t count);
    // count bytes as one complete zlib stream: the compressed size.
    std::int64_t Deflate(const void* buffer, std::int64_t count);
    // Typed forms: elements of width bytes, swapped for a big-endian stream.
    std::int64_t InflateElements(void* buffer, std::int64_t count, int width);

    std::uint8_t work_[256] = {};
    std::vector<std::uint16_t> words_;
    std::vector<std::uint32_t> dwords_;
    std::vector<std::uint64_t> qwords_;
};

class IlvexZipPredCodec : public IlvexZipCodec {
public:
    static constexpr std::int32_t TileSamples = 4096;

    explicit IlvexZipPredCodec(BaseReadWrite* stream);
    ~IlvexZipPredCodec() override;

    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t ReadFloats(float* buffer, std::int32_t count) override;
    std::int64_t ReadDoubles(double* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t WriteFloats(const float* buffer, std::int32_t count) override;
    std::int64_t WriteDoubles(const double* buffer, std::int32_t count) override;

private:
    std::int64_t ReadTile(void* buffer, int width);
    std::int64_t WriteTile(const void* buffer, int width);

    std::vector<std::uint8_t> block_;
};

} // namespace Ilvex::Document::FileFormat::Codecs
