#pragma once

// The PackBits scheme both the PSD and the TIFF codecs use: one call packs
// or unpacks one unit (a row), nothing is carried to the next call.

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Codecs {

// Unpacks n bytes from the stream. The call ends with the n-th byte, inside a
// run (the rest of the run is dropped) or a literal (its rest stays unread).
// Returns n, 0 for n <= 0; the end of the device throws "Read error!".
std::int64_t PackBitsDecode(BaseReadWrite& stream, std::uint8_t* out, std::int64_t n);
// The same with the packed bytes bounded (a TIFF strip or tile holds only
// its byte count): no more than *left bytes are taken from the stream, none
// is read behind them, and *left is lowered by the bytes taken. A unit whose
// runs do not end within them throws "Read error!". A null left bounds
// nothing.
std::int64_t PackBitsDecodeWithin(BaseReadWrite& stream, std::uint8_t* out, std::int64_t n, std::int64_t* left);

// Packs the n bytes as one unit (runs of 2 to 128 equal bytes, literals of up
// to 128 that stop in front of a pair of equal bytes) into the scratch
// vector and writes them in one device write; returns the bytes written.
std::int64_t PackBitsEncode(BaseReadWrite& stream, const std::uint8_t* data, std::int64_t n,
                            std::vector<std::uint8_t>& packed);

} // namespace Ilvex::Document::FileFormat::Codecs
