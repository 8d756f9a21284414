#include "document/fileformat/options/FlaggedSaveOptions.h"

namespace Ilvex::Document::FileFormat {

FileSaveOptionsHDR::FileSaveOptionsHDR(FileFormatBase* format, int, int, std::uint32_t present, std::uint32_t lost,
                                       const QString& group, bool)
    : FileSaveOptionsBase(format, present, lost, group)
{
}

FileSaveOptionsHDR::~FileSaveOptionsHDR() = default;

} // namespace Ilvex::Document::FileFormat
