#pragma once

// TIFF Compression 32773: PackBits, each row packed by itself. The bytes
// come from the block's bytes, FillOrder 2 undone (TiffCodec::OpenBlockStream);
// the predictor is not the codec's. Rows must be read whole; nothing is kept between calls but the
// bytes left of the block when short blocks are set to fail.

#include "document/fileformat/codecs/TiffCodec.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class TiffPackBitsCodec : public TiffCodec {
public:
    explicit TiffPackBitsCodec(TiffFileStruct* tiff);

    // At the first byte of a strip or tile, just opened as the structure's
    // block nextBlock - 1: with short blocks set to fail, its byte count
    // (StripByteCounts or TileByteCounts, when it has one above 0) becomes
    // the bytes the block's rows may take.
    void Reset() override;
    // Unpacks count bytes; the end of the device throws "Read error!", and
    // so does the end of the block's bytes when they are bounded.
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // Packs the bytes as one unit; the bytes written.
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;

private:
    std::vector<std::uint8_t> packed_;
    // The bytes the current block has left, -1 when not bounded.
    std::int64_t left_ = -1;
};

} // namespace Ilvex::Document::FileFormat::Codecs
