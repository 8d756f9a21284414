/*
 * Reads subsampled YCbCr blocks as RGB rows, one group of v rows at a time. Reset runs the base
 * codec's reset and then sizes the row buffers; ReadBytes gives TiffYCbCrRows::Read a callback
 * that pulls raw bytes from the base codec, and ConvertGroup turns them into the rows that Read
 * copies out. The two codecs differ in that base and in how the callback treats a short read.
 */
#include "document/fileformat/codecs/tiff/TiffYCbCrCodec.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <algorithm>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

// Subsampling factors outside 1 to 4 (refused by the directory decoding)
// are taken as 1.
unsigned Factor(std::uint32_t value)
{
    return value >= 1 && value <= 4 ? value : 1;
}

// Cuts to 0 and maxValue and drops the fraction; the half that makes this a rounding is already in
// k_. The cap of 255 keeps the byte from wrapping when maxValue is larger, as with more than 8
// bits.
std::uint8_t Clamped(float value, std::int32_t maxValue)
{
    if (value < 0.0f)
        value = 0.0f;
    auto i = std::int32_t(value);
    if (i > maxValue)
        i = maxValue;
    return std::uint8_t(std::min(i, 255));
}

} // namespace

void TiffYCbCrRows::Setup(const TiffCodec& codec, unsigned h, unsigned v)
{
    h_ = h;
    v_ = v;
    s_ = codec.samplesPerPixel;
    width_ = codec.blockWidth;
    rowBytes_ = codec.rowBytes;
    const unsigned b = codec.bitsPerSample;
    maxValue_ = b >= 31 ? 0x7FFFFFFF : std::int32_t((std::uint32_t(1) << b) - 1);
    // Half the range plus the rounding half: 8 bits give 257 / 2 = 128.5, so luma 200 with neutral
    // chroma makes 200 - 128 + 128.5 = 200.5, stored as 200.
    k_ = float((std::uint64_t(1) << std::min(b, 32u)) + 1) / 2.0f;
    // A partial block at the right edge counts as a whole one: width 5 with h 2 makes 3 blocks, so
    // rows need room for 6 pixels.
    blocks_ = (std::int64_t(width_) + h_ - 1) / h_;
    const std::int64_t paddedWidth = blocks_ * h_;
    // Wide enough for the converted block rows and for the rows delivered,
    // whatever the sample depth claims.
    stride_ = std::max<std::int64_t>({(paddedWidth * s_ * b + 7) / 8, paddedWidth * std::max(s_, 3u),
                                      std::int64_t(rowBytes_)});
    rows_.resize(std::size_t(stride_ * v_), 0);
    groupBytes_ = blocks_ * (std::int64_t(h_) * v_ + (s_ ? s_ - 1 : 0));
    // The cap leaves no short buffer in use, as Read turns away larger groups before filling one.
    raw_.resize(std::size_t(std::min<std::int64_t>(groupBytes_, 0x7FFFFFFF)));
    // With nextRow_ past lastRow_ the next Read fills a group first, so no row left from the
    // previous block is delivered.
    nextRow_ = 0;
    lastRow_ = -1;
}

void TiffYCbCrRows::ConvertGroup()
{
    if (width_ == 0 || (s_ != 1 && s_ != 3))
        return;
    const std::uint8_t* in = raw_.data();
    const unsigned lumaCount = h_ * v_;
    const float k = k_;
    for (std::int64_t block = 0; block < blocks_; ++block) {
        const std::int64_t x0 = block * h_ * s_;
        const std::uint8_t* luma = in;
        in += lumaCount;
        // in already stands past the luma, and with one sample no chroma follows, so the next
        // block starts right here.
        if (s_ == 1) {
            for (unsigned r = 0; r < v_; ++r)
                for (unsigned c = 0; c < h_; ++c)
                    rows_[std::size_t(r * stride_ + x0 + c)] =
                        Clamped(float(luma[r * h_ + c]) - 128.0f + k, maxValue_);
            continue;
        }
        const float cb = float(in[0]) - 128.0f;
        const float cr = float(in[1]) - 128.0f;
        in += 2;
        for (unsigned r = 0; r < v_; ++r) {
            std::uint8_t* row = rows_.data() + r * stride_ + x0;
            for (unsigned c = 0; c < h_; ++c) {
                const float y = float(luma[r * h_ + c]) - 128.0f;
                const float red = cr * 1.402f + y + k;
                const float green = cb * -0.34414f + y + cr * -0.71414f + k;
                const float blue = cb * 1.772f + y + k;
                row[3 * c] = Clamped(red, maxValue_);
                row[3 * c + 1] = Clamped(green, maxValue_);
                row[3 * c + 2] = Clamped(blue, maxValue_);
            }
        }
    }
}

TiffYCbCrCodec::TiffYCbCrCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
    , h_(Factor(tiff->ycbcrSubsamplingH))
    , v_(Factor(tiff->ycbcrSubsamplingV))
{
}

void TiffYCbCrCodec::Reset()
{
    TiffCodec::Reset();
    rows_.Setup(*this, h_, v_);
}

std::int64_t TiffYCbCrCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return rows_.Read(static_cast<std::uint8_t*>(buffer), count, [this](std::uint8_t* raw, std::int64_t bytes) {
        // A group the data end inside is not converted: the rows before it
        // are all the read delivers.
        if (TiffCodec::ReadBytes(raw, std::int32_t(bytes)) != bytes)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    });
}

TiffLZWYCbCrCodec::TiffLZWYCbCrCodec(TiffFileStruct* tiff)
    : TiffLZWCodec(tiff)
    , h_(Factor(tiff->ycbcrSubsamplingH))
    , v_(Factor(tiff->ycbcrSubsamplingV))
{
}

void TiffLZWYCbCrCodec::Reset()
{
    TiffLZWCodec::Reset();
    rows_.Setup(*this, h_, v_);
}

std::int64_t TiffLZWYCbCrCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return rows_.Read(static_cast<std::uint8_t*>(buffer), count, [this](std::uint8_t* raw, std::int64_t bytes) {
        TiffLZWCodec::ReadBytes(raw, std::int32_t(bytes));
    });
}

} // namespace Ilvex::Document::FileFormat::Codecs
