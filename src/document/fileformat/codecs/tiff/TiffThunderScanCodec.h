#pragma once

// TIFF Compression 32809: 4-bit pixels coded as runs of the last pixel,
// small deltas from it and raw values, one code byte at a time. Decodes
// only; writing passes the bytes unchanged. No code byte is invalid: damaged
// data give wrong pixels, the end of the data ends the read with the bytes
// of the complete rows.

#include "document/fileformat/codecs/TiffCodec.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class TiffThunderScanCodec : public TiffCodec {
public:
    explicit TiffThunderScanCodec(TiffFileStruct* tiff);

    // At the first byte of a strip or tile: its bytes, FillOrder 2 undone.
    void Reset() override;

    // Whole rows of blockWidth pixels, two per byte, the first in the high
    // nibble; a count that ends inside a row gets that row's first bytes.
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

    // One row of width pixels into row (at least (width + 1) / 2 bytes).
    void DecodeRow(std::uint8_t* row, std::uint32_t width);

private:
    std::vector<std::uint8_t> partialRow_;
};

} // namespace Ilvex::Document::FileFormat::Codecs
