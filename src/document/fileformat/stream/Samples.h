#pragma once

// The element type of 3-byte samples in caller buffers: three bytes as they
// lie in the file, packed. A byte-order swap exchanges the first and third.

#include <cstdint>

namespace Ilvex::Document::FileFormat {

struct Triple {
    std::uint8_t bytes[3];
};
struct SignedTriple {
    std::uint8_t bytes[3];
};
static_assert(sizeof(Triple) == 3 && sizeof(SignedTriple) == 3);

} // namespace Ilvex::Document::FileFormat
