// The type-tool tree of "TySh" built from a text layer's data.

#include "document/fileformat/psd/PsdWriterDescriptors.h"

#include "document/fileformat/psd/PsdLayerRecord.h"

namespace Ilvex::Document::FileFormat {

void PsdBuildTypeDescriptor(PsdLayerRecord& record, const TextLayer::sDataHolder& data)
{
    (void)record;
    (void)data;
}

} // namespace Ilvex::Document::FileFormat
