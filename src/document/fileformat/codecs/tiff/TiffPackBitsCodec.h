#pragma once

// TIFF Compression 32773: PackBits, each row packed by itself. The bytes
// come from the stream as they are: FillOrder and the predictor are not the
// codec's. Rows must be read whole; nothing is kept between calls.

#include "document/fileformat/codecs/TiffCodec.h"

#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class TiffPackBitsCodec : public TiffCodec {
public:
    explicit TiffPackBitsCodec(TiffFileStruct* tiff);

    // Unpacks count bytes; the end of the device throws "Read error!".
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // Packs the bytes as one unit; the bytes written.
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;

private:
    std::vector<std::uint8_t> packed_;
};

} // namespace Ilvex::Document::FileFormat::Codecs
