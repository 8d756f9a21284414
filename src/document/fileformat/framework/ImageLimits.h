#pragma once

// The one size limit every reader applies to a header before it builds any
// plane, row buffer or channel from it.

#include <cstdint>

namespace Ilvex::Document::FileFormat {

// The largest side any format writes.
inline constexpr std::int64_t kMaxImageSide = 300000;
// Samples per channel. Fuzz builds lower it so that the fuzzer's memory
// limit is not taken up by large but valid headers.
#ifdef ILVEX_SMALL_IMAGE_LIMIT
inline constexpr std::int64_t kMaxImageSamples = std::int64_t(1) << 22;
#else
inline constexpr std::int64_t kMaxImageSamples = std::int64_t(1) << 31;
#endif

// Whether an image of that size may be built: both sides from 0 to
// kMaxImageSide and width x height at most kMaxImageSamples.
bool IsImageSizeAllowed(std::int64_t width, std::int64_t height);
// Throws FileFormatError "Image is too large!" when it may not.
void CheckImageSize(std::int64_t width, std::int64_t height);

} // namespace Ilvex::Document::FileFormat
