#include "document/fileformat/codecs/tiff/TiffThunderScanCodec.h"

#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

constexpr int kTwoBitSkip = 2;
constexpr int kTwoBitDeltas[4] = {0, 1, 0, -1};
constexpr int kThreeBitSkip = 4;
constexpr int kThreeBitDeltas[8] = {0, 1, 2, 3, 0, -3, -2, -1};

} // namespace

TiffThunderScanCodec::TiffThunderScanCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
{
}

void TiffThunderScanCodec::Reset()
{
    TiffCodec::Reset();
    OpenBlockStream();
}

void TiffThunderScanCodec::DecodeRow(std::uint8_t* row, std::uint32_t width)
{
    // op is the byte of pixel k (k even: the next byte to start; k odd: the
    // byte whose high nibble holds pixel k - 1).
    std::uint8_t* op = row;
    std::uint32_t last = 0;
    std::int64_t k = 0;
    const auto setPixel = [&](std::uint32_t value) {
        last = value & 0xF;
        if (k >= std::int64_t(width))
            return;
        if (k & 1)
            *op++ |= std::uint8_t(last);
        else
            op[0] = std::uint8_t(last << 4);
        ++k;
    };
    while (k < std::int64_t(width)) {
        const std::uint32_t c = stream_->ReadByte();
        switch (c >> 6) {
        case 0: {
            std::int64_t m = c & 0x3F;
            if (k & 1) {
                op[0] = std::uint8_t((op[0] & 0xF0) | last);
                last = *op++;
                ++k;
                --m;
            } else {
                last |= last << 4;
            }
            k += m;
            // A run that ends exactly at the row's end is not written.
            if (k < std::int64_t(width)) {
                for (; m > 0; m -= 2)
                    *op++ = std::uint8_t(last);
            }
            if (m == -1)
                *--op &= 0xF0;
            last &= 0xF;
            break;
        }
        case 1:
            for (int shift : {4, 2, 0}) {
                const int delta = int(c >> shift) & 3;
                if (delta != kTwoBitSkip)
                    setPixel(std::uint32_t(int(last) + kTwoBitDeltas[delta]));
            }
            break;
        case 2:
            for (int shift : {3, 0}) {
                const int delta = int(c >> shift) & 7;
                if (delta != kThreeBitSkip)
                    setPixel(std::uint32_t(int(last) + kThreeBitDeltas[delta]));
            }
            break;
        default:
            setPixel(c);
            break;
        }
    }
}

std::int64_t TiffThunderScanCodec::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0 || rowBytes == 0)
        return 0;
    // A row of blockWidth pixels needs (blockWidth + 1) / 2 bytes; a
    // directory whose rows are narrower than that gets fewer pixels.
    const std::uint32_t width = std::uint32_t(std::min<std::uint64_t>(blockWidth, std::uint64_t(rowBytes) * 2));
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    try {
        while (done < count) {
            const std::int64_t left = count - done;
            if (left >= std::int64_t(rowBytes)) {
                DecodeRow(out + done, width);
                done += rowBytes;
            } else {
                partialRow_.assign(rowBytes, 0);
                std::memcpy(partialRow_.data(), out + done, std::size_t(left));
                DecodeRow(partialRow_.data(), width);
                std::memcpy(out + done, partialRow_.data(), std::size_t(left));
                done = count;
            }
        }
    } catch (...) {
        // Cut data: the rows completed so far.
    }
    return done;
}

} // namespace Ilvex::Document::FileFormat::Codecs
