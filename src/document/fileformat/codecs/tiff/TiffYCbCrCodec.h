#pragma once

// Subsampled YCbCr data (PhotometricInterpretation 6) of 8-bit chunky
// samples turned into interleaved RGB rows on reading: TiffYCbCrCodec for
// uncompressed strips and tiles, TiffLZWYCbCrCodec for LZW ones. A data unit
// holds the h x v luma samples of a block in rows of h, then one sample of
// each further component; every pixel of the block takes the block's chroma
// (replicated, not interpolated), with fixed coefficients (the
// YCbCrCoefficients and ReferenceBlackWhite tags are not consulted). One
// sample per pixel gives the luma alone. Writing converts nothing.
//
// Reads deliver whole rows; when a row group cannot be decoded (the data
// end early, damaged LZW) the read returns the bytes of the rows delivered
// before it.

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

// The row-group machinery both codecs share.
class TiffYCbCrRows {
public:
    // Buffers for the codec's geometry and subsampling h x v.
    void Setup(const TiffCodec& codec, unsigned h, unsigned v);
    // Bytes of one raw row group.
    std::int64_t GroupBytes() const { return groupBytes_; }
    std::uint8_t* Raw() { return raw_.data(); }
    // The next rows into out, decoding a group through fill(raw, bytes)
    // whenever one is needed; fill throws when it cannot deliver.
    template <class Fill>
    std::int64_t Read(std::uint8_t* out, std::int64_t n, Fill&& fill);

private:
    void ConvertGroup();

    unsigned h_ = 1, v_ = 1, s_ = 3;
    std::uint32_t width_ = 0;
    std::uint32_t rowBytes_ = 0;
    std::int64_t stride_ = 0;
    std::int64_t blocks_ = 0;
    std::int64_t groupBytes_ = 0;
    std::int32_t maxValue_ = 255;
    float k_ = 128.5f;
    std::vector<std::uint8_t> rows_;
    std::vector<std::uint8_t> raw_;
    std::int64_t nextRow_ = 0;
    std::int64_t lastRow_ = -1;
};

class TiffYCbCrCodec : public TiffCodec {
public:
    explicit TiffYCbCrCodec(TiffFileStruct* tiff);

    void Reset() override;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

private:
    unsigned h_, v_;
    TiffYCbCrRows rows_;
};

class TiffLZWYCbCrCodec : public TiffLZWCodec {
public:
    explicit TiffLZWYCbCrCodec(TiffFileStruct* tiff);

    void Reset() override;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

private:
    unsigned h_, v_;
    TiffYCbCrRows rows_;
};

template <class Fill>
std::int64_t TiffYCbCrRows::Read(std::uint8_t* out, std::int64_t n, Fill&& fill)
{
    if (rowBytes_ == 0 || n <= 0)
        return 0;
    std::int64_t delivered = 0;
    while (delivered < n) {
        if (nextRow_ > lastRow_) {
            try {
                if (groupBytes_ > 0x7FFFFFFF)
                    return delivered;
                fill(raw_.data(), groupBytes_);
                ConvertGroup();
            } catch (...) {
                return delivered;
            }
            lastRow_ += v_;
        }
        const std::int64_t row = nextRow_ - (lastRow_ - std::int64_t(v_) + 1);
        const std::int64_t take = std::min<std::int64_t>(rowBytes_, n - delivered);
        std::copy_n(rows_.data() + row * stride_, take, out + delivered);
        delivered += take;
        ++nextRow_;
    }
    return delivered;
}

} // namespace Ilvex::Document::FileFormat::Codecs
