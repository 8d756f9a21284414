#include "document/fileformat/framework/ImageLimits.h"

#include "document/fileformat/framework/FileFormatError.h"

namespace Ilvex::Document::FileFormat {

bool IsImageSizeAllowed(std::int64_t width, std::int64_t height)
{
    // Both sides are checked first, so the product below cannot overflow.
    if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    return width * height <= kMaxImageSamples;
}

void CheckImageSize(std::int64_t width, std::int64_t height)
{
    if (!IsImageSizeAllowed(width, height))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

} // namespace Ilvex::Document::FileFormat
