#pragma once

// The save requests of the formats compiled in behind registration flags.
// For now the Radiance one: it has no settings, no page and keeps no
// feature; its writer takes the device, the plane and the metadata from the
// base fields.

#include "document/fileformat/options/FileSaveOptionsBase.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class FileSaveOptionsHDR : public FileSaveOptionsBase {
public:
    // The colour space, the sample type and the page flag are not used.
    FileSaveOptionsHDR(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                       std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsHDR() override;
};

} // namespace Ilvex::Document::FileFormat
