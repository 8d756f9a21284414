#pragma once

// Radiance scanlines. NewRleCodec is the adaptive run-length form: a
// 4-byte header (2, 2, width) and then red, green, blue and exponent bytes
// as four separately coded component streams of literals and runs.
// OldRleCodec is the older form: 4-byte pixels as stored, where a pixel
// 1, 1, 1, n stands for n repeats of the pixel before it; each such pixel
// right after another counts 256 times as much as the one before it (the
// counts are the bytes of one number, lowest first). Flat data is that form
// without runs; it is written as stored.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs {

class OldRleCodec : public BaseCodec {
public:
    explicit OldRleCodec(BaseReadWrite* stream);

    // One scanline of count bytes (4 x width): count when complete. A run
    // with no pixel before it (at the start of the data) or past the end
    // of the scanline, and the end of the data, give a short count. The
    // pixel before a scanline's first run is the last one of the scanline
    // before it.
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

private:
    std::uint8_t previous_[4] = {};
    bool havePrevious_ = false;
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
