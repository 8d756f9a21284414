#pragma once

// Radiance scanlines. NewRleCodec is the adaptive run-length form: a
// 4-byte header (2, 2, width) and then red, green, blue and exponent bytes
// as four separately coded component streams of literals and runs.
// OldRleCodec passes the bytes of the older form through as stored.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs {

class OldRleCodec : public BaseCodec {
public:
    explicit OldRleCodec(BaseReadWrite* stream);
};

class NewRleCodec : public BaseCodec {
public:
    explicit NewRleCodec(BaseReadWrite* stream);

    // One scanline of count = 4 x width bytes: the bytes decoded, count
    // when complete; a damaged or cut scanline gives a short count.
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // The bytes written after the header. Widths beyond 32767 pixels have
    // no run-length form and throw.
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
};

} // namespace Ilvex::Document::FileFormat::Codecs
