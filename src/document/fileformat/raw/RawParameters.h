#pragma once

// The development parameters of a RAW load: the set "FILTER_Raw" under
// "TMP" in the load's metadata tree, holding the shooting data, the white
// balance and white point, the default crop and, when the load keeps the raw
// data, the tone curve and colour matrices.

#include "document/fileformat/metadata/MetadataTree.h"

namespace Ilvex::Document::FileFormat {

struct CameraSensor;

void WriteRawParameters(const CameraSensor& sensor, const ContainerNodePtr& tree, bool withRawData);

} // namespace Ilvex::Document::FileFormat
