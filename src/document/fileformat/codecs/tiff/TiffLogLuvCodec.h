#pragma once

// TIFF Compressions 34676 and 34677: logarithmic luminance (LogL), with
// chromaticity in 32 bits (LogLuv) or in 24 bits. The codecs deliver 16-bit
// values on a square-root tone curve through ReadWords, in host order, so a
// 16-bit sample reader stores them as they come: one value per sample for
// LogL, R, G, B per pixel for the other two. Their other reads are the raw
// bytes; writing passes bytes unchanged. No byte is invalid: damaged data
// give wrong pixels, the end of the data ends the read with the values of
// the complete rows.

#include "document/fileformat/codecs/TiffCodec.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

// The conversions, one pixel each. R, G, B on the square-root curve.
std::uint16_t LogL16ToGray(std::uint16_t value);
void LogLuv32ToRgb(std::uint32_t pixel, std::uint16_t rgb[3]);
void LogLuv24ToRgb(std::uint32_t pixel, std::uint16_t rgb[3]);

// Shared by the three: whole rows of samplesPerPixel x blockWidth values.
class TiffLogLuvRowCodec : public TiffCodec {
public:
    explicit TiffLogLuvRowCodec(TiffFileStruct* tiff);

    // At the first byte of a strip or tile: its bytes, FillOrder 2 undone.
    void Reset() override;

    // A count that ends inside a row gets that row's first values.
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;

protected:
    // One row of rowValues_ values.
    virtual void DecodeRow(std::uint16_t* row) = 0;
    // Bytes of run-length planes, most significant first: each decoded byte
    // b makes a value (value << 8) | b.
    template <class T>
    void DecodePlanes(T* values, std::uint32_t count, int planes);

    std::uint32_t rowValues_;

private:
    std::vector<std::uint16_t> partialRow_;
};

// 34676 with PhotometricInterpretation 32844.
class TiffSGILogCodec : public TiffLogLuvRowCodec {
public:
    using TiffLogLuvRowCodec::TiffLogLuvRowCodec;

protected:
    void DecodeRow(std::uint16_t* row) override;
};

// 34676 with any other PhotometricInterpretation.
class TiffSGILog32Codec : public TiffLogLuvRowCodec {
public:
    explicit TiffSGILog32Codec(TiffFileStruct* tiff);
    void Reset() override;

protected:
    void DecodeRow(std::uint16_t* row) override;

private:
    std::vector<std::uint32_t> pixels_;
};

// 34677.
class TiffSGILog24Codec : public TiffLogLuvRowCodec {
public:
    using TiffLogLuvRowCodec::TiffLogLuvRowCodec;

protected:
    void DecodeRow(std::uint16_t* row) override;
};

} // namespace Ilvex::Document::FileFormat::Codecs
