/*
 * Turns logarithmic luminance, with or without chromaticity, into 16-bit gray or R, G, B.
 * ReadWords drives one DecodeRow per row; the gray and 32-bit codecs first rebuild their packed
 * values through DecodePlanes, while the 24-bit codec reads three plain bytes per pixel. The pixel
 * functions then undo the logarithm, and the colour ones go through XyzToRgb; the results pass
 * through ToneValue. Reset has to open the block's stream before the rows are read in order, since
 * each DecodeRow goes on where the last one stopped.
 */
#include "document/fileformat/codecs/tiff/TiffLogLuvCodec.h"

#include "document/fileformat/codecs/tiff/TiffLogLuvTable.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

// ln 2 / 256 and 64 ln 2: Y = 2^((L + 0.5) / 256 - 64).
constexpr double kLog16Scale = 0.0027076061740622863;
constexpr double kLog16Offset = 44.3614195558365;
// ln 2 / 64 and 12 ln 2: Y = 2^((L + 0.5) / 64 - 12).
constexpr double kLog10Scale = 0.010830424696249145;
constexpr double kLog10Offset = 8.317766166719343;
// 1 / 410, the step of the 8-bit u and v of the 32-bit encoding.
constexpr double kUvScale32 = 0.0024390244;
// The white point where the 24-bit encoding has no cell.
constexpr double kNeutralU = 0.21052632;
// XyzToRgb gets cx = cy = 1/3 from this pair, so X = Z = y; as each matrix row sums to 1, R, G and
// B come out equal.
constexpr double kNeutralV = 0.47368422;

// The square-root tone curve into 16 bits.
std::uint16_t ToneValue(double value)
{
    // Written as a negation so that NaN gives 0 as well as negatives. 0.25 gives 32767, 1.0 and
    // above give 65535.
    if (!(value > 0))
        return 0;
    const double t = std::sqrt(value) * 65535.0;
    if (t < 1.0)
        return 0;
    if (t > 65535.0)
        return 65535;
    return std::uint16_t(t);
}

void XyzToRgb(double u, double v, double y, std::uint16_t rgb[3])
{
    // Callers pass cell centres, never 0, so cy stays above 0 and can be divided by.
    const double s = 1.0 / (6.0 * u - 16.0 * v + 12.0);
    const double cx = 9.0 * u * s;
    const double cy = 4.0 * v * s;
    const double X = cx / cy * y;
    const double Z = (1.0 - cx - cy) / cy * y;
    rgb[0] = ToneValue(2.69 * X - 1.276 * y - 0.414 * Z);
    rgb[1] = ToneValue(-1.022 * X + 1.978 * y + 0.044 * Z);
    rgb[2] = ToneValue(0.061 * X - 0.224 * y + 1.163 * Z);
}

void Black(std::uint16_t rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = 0;
}

// Up to three values of a pixel into a row that may end inside it.
void PutPixel(const std::uint16_t rgb[3], std::uint16_t* out, std::uint32_t room)
{
    std::memcpy(out, rgb, std::min<std::uint32_t>(room, 3) * sizeof(std::uint16_t));
}

} // namespace

std::uint16_t LogL16ToGray(std::uint16_t value)
{
    const int l = value & 0x7FFF;
    if (l == 0)
        return 0;
    // L = 15872 gives y = 2^-1.998, about 0.2503, and so the gray 32789.
    double y = std::exp((l + 0.5) * kLog16Scale - kLog16Offset);
    if (value & 0x8000)
        y = -y;
    return ToneValue(y);
}

void LogLuv32ToRgb(std::uint32_t pixel, std::uint16_t rgb[3])
{
    const int l = int(pixel >> 16) & 0x7FFF;
    double y = std::exp((l + 0.5) * kLog16Scale - kLog16Offset);
    if (pixel & 0x80000000u)
        y = -y;
    // A negative y must stop here: it would flip the sign of each channel, and one below zero for
    // a saturated colour would come out lit.
    if (l == 0 || !(y > 0)) {
        Black(rgb);
        return;
    }
    const double u = (double((pixel >> 8) & 0xFF) + 0.5) * kUvScale32;
    const double v = (double(pixel & 0xFF) + 0.5) * kUvScale32;
    XyzToRgb(u, v, y, rgb);
}

void LogLuv24ToRgb(std::uint32_t pixel, std::uint16_t rgb[3])
{
    const int l = int(pixel >> 14) & 0x3FF;
    if (l == 0) {
        Black(rgb);
        return;
    }
    const double y = std::exp((l + 0.5) * kLog10Scale - kLog10Offset);
    const int ce = int(pixel & 0x3FFF);
    double u = kNeutralU;
    double v = kNeutralV;
    if (ce < LogLuv::kUvCells) {
        // The last band whose first cell is not above ce.
        const LogLuv::UvRow* end = LogLuv::kUvRows + LogLuv::kUvRowCount;
        // Needs the rows in ascending cellsBefore order with the first not above ce, or the step
        // back would leave the table.
        const LogLuv::UvRow* row = std::upper_bound(LogLuv::kUvRows, end, ce, [](int c, const LogLuv::UvRow& r) {
                                       return c < int(r.cellsBefore);
                                   })
                                   - 1;
        const int band = int(row - LogLuv::kUvRows);
        u = double(row->uStart) + (ce - int(row->cellsBefore) + 0.5) * LogLuv::kUvStep;
        v = LogLuv::kVStart + (band + 0.5) * LogLuv::kUvStep;
    }
    XyzToRgb(u, v, y, rgb);
}

// The product is taken in 64 bits and capped at 2^30, so 32-bit indexes stepping by 3 past the
// row's end cannot wrap.
TiffLogLuvRowCodec::TiffLogLuvRowCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
    , rowValues_(std::uint32_t(std::min<std::uint64_t>(std::uint64_t(samplesPerPixel) * blockWidth, 1u << 30)))
{
}

std::int64_t TiffLogLuvRowCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    if (count <= 0 || rowValues_ == 0)
        return 0;
    std::int64_t done = 0;
    try {
        while (done < count) {
            const std::int64_t left = count - done;
            if (left >= std::int64_t(rowValues_)) {
                DecodeRow(buffer + done);
                done += rowValues_;
            } else {
                // The tail still consumes a whole row of the stream: with 300 values per row, a
                // count of 700 drops the third row's last 200. The caller's values are copied in
                // first so that any DecodeRow leaves unset, such as a fourth sample in the 32-bit
                // codec, survive.
                partialRow_.assign(rowValues_, 0);
                std::memcpy(partialRow_.data(), buffer + done, std::size_t(left) * sizeof(std::uint16_t));
                DecodeRow(partialRow_.data());
                std::memcpy(buffer + done, partialRow_.data(), std::size_t(left) * sizeof(std::uint16_t));
                done = count;
            }
        }
    } catch (...) {
        // Cut data: the values of the rows completed so far.
    }
    return done;
}

// As many planes as T has bytes shift all former bits out, so values need no clearing: 0x12, then
// 0x34, gives 0x1234.
template <class T>
void TiffLogLuvRowCodec::DecodePlanes(T* values, std::uint32_t count, int planes)
{
    for (int plane = 0; plane < planes; ++plane) {
        std::uint32_t i = 0;
        while (i < count) {
            const std::uint32_t code = stream_->ReadByte();
            if (code >= 128) {
                // 128 repeats the next byte twice, 255 repeats it 129 times; what exceeds the
                // plane is dropped.
                std::uint32_t repeat = code - 126;
                const std::uint32_t b = stream_->ReadByte();
                for (; repeat > 0 && i < count; --repeat, ++i)
                    values[i] = T((values[i] << 8) | b);
            } else {
                // A literal of 0 bytes is nothing.
                for (std::uint32_t literal = code; literal > 0 && i < count; --literal, ++i)
                    values[i] = T((values[i] << 8) | stream_->ReadByte());
            }
        }
    }
}

void TiffSGILogCodec::DecodeRow(std::uint16_t* row)
{
    DecodePlanes(row, rowValues_, 2);
    for (std::uint32_t i = 0; i < rowValues_; ++i)
        row[i] = LogL16ToGray(row[i]);
}

TiffSGILog32Codec::TiffSGILog32Codec(TiffFileStruct* tiff)
    : TiffLogLuvRowCodec(tiff)
{
    // Sizes pixels_ at once; in a constructor the call binds to this class's Reset.
    Reset();
}

void TiffLogLuvRowCodec::Reset()
{
    OpenBlockStream();
}

void TiffSGILog32Codec::Reset()
{
    TiffLogLuvRowCodec::Reset();
    pixels_.resize(blockWidth);
}

void TiffSGILog32Codec::DecodeRow(std::uint16_t* row)
{
    DecodePlanes(pixels_.data(), blockWidth, 4);
    std::uint16_t rgb[3];
    // The row may hold fewer than three values per pixel: with 100 values, pixel 33 stores only
    // its R.
    for (std::uint32_t p = 0; p < blockWidth && std::uint64_t(p) * 3 < rowValues_; ++p) {
        LogLuv32ToRgb(pixels_[p], rgb);
        PutPixel(rgb, row + std::size_t(p) * 3, rowValues_ - p * 3);
    }
}

void TiffSGILog24Codec::DecodeRow(std::uint16_t* row)
{
    std::uint16_t rgb[3];
    for (std::uint32_t at = 0; at < rowValues_; at += 3) {
        std::uint32_t pixel = std::uint32_t(stream_->ReadByte()) << 16;
        pixel |= std::uint32_t(stream_->ReadByte()) << 8;
        pixel |= stream_->ReadByte();
        LogLuv24ToRgb(pixel, rgb);
        PutPixel(rgb, row + at, rowValues_ - at);
    }
}

} // namespace Ilvex::Document::FileFormat::Codecs
