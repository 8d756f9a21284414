#pragma once

// The bytes of every element of an array reversed in place (big-endian
// file data into the processor's order and back): elements of 2, 4 and 8
// bytes sixteen bytes at a time with SSE2, any other width one by one.

#include <cstddef>

namespace Ilvex::Document::FileFormat {

void ReverseElementBytes(void* data, std::size_t count, std::size_t width);

} // namespace Ilvex::Document::FileFormat
