#pragma once

// The Adler-32 checksum of zlib streams, continued over a run of bytes
// (start from 1): sixteen bytes at a time with SSE2, the same value as
// zlib's adler32().

#include <cstddef>
#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs {

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size);

} // namespace Ilvex::Document::FileFormat::Codecs
