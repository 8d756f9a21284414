#pragma once

// The codecs of PSD and PSB channel data: PackBits (compression 1), deflate
// (2) and deflate of horizontal differences (3). 8-bit samples move as
// bytes, 16-bit ones as words, 32-bit ones through the float slots as
// 4-byte values. Plain deflate keeps every sample whole in the stream's
// byte order; only the difference form splits 32-bit samples into byte
// planes, most significant first.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class ZStream;

class PackBitsCodec : public BaseCodec {
public:
    explicit PackBitsCodec(BaseReadWrite* stream);

    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t ReadFloats(float* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t WriteFloats(const float* buffer, std::int32_t count) override;

private:
    std::int64_t Decode(std::uint8_t* out, std::int64_t n);
    std::int64_t Encode(const std::uint8_t* data, std::int64_t n);

    std::vector<std::uint16_t> words_;
    std::vector<std::uint32_t> dwords_;
    std::vector<std::uint8_t> packed_;
};

class ZipCodec : public BaseCodec {
public:
    enum State : std::int32_t {
        InflateReady = 0, Inflating = 1, InflateFinished = 2, DeflateReady = 3, Deflating = 4, Idle = 5
    };

    explicit ZipCodec(BaseReadWrite* stream);
    // Finishes a stream still being written.
    ~ZipCodec() override;

    std::int64_t Finish() override;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t ReadFloats(float* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t WriteFloats(const float* buffer, std::int32_t count) override;

    // Idle again after Finish or a zlib failure.
    State CurrentState() const;

protected:
    std::int64_t Inflate(std::uint8_t* out, std::int64_t n);
    std::int64_t Deflate(const std::uint8_t* data, std::int64_t n);
    // Elements of width bytes in host order, from the stream's order.
    std::int64_t InflateElements(void* out, std::int64_t count, int width);
    std::int64_t DeflateWords(const std::uint16_t* values, std::int64_t count);

    std::vector<std::uint8_t> planes_;
    std::vector<std::uint16_t> words_;
    std::vector<std::uint32_t> dwords_;

private:
    std::vector<std::uint8_t> io_;
    std::unique_ptr<ZStream> zs_;
    State state_ = Idle;
};

class ZipPredCodec : public ZipCodec {
public:
    explicit ZipPredCodec(BaseReadWrite* stream);

    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t ReadFloats(float* buffer, std::int32_t count) override;
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t WriteFloats(const float* buffer, std::int32_t count) override;

private:
    std::vector<std::uint16_t> differences_;
};

} // namespace Ilvex::Document::FileFormat::Codecs
