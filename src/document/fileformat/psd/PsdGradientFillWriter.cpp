// The body of the "GdFl" block of a shape layer with a gradient fill.

#include "document/fileformat/psd/PsdFileStruct.h"

namespace Ilvex::Document::FileFormat {

std::uint32_t PsdFileStruct::WriteGradientFill(const PsdLayerRecord& record)
{
    (void)record;
    return std::uint32_t(WriteDword(16));
}

} // namespace Ilvex::Document::FileFormat
