#include "document/fileformat/raw/RawDemosaic.h"

namespace Ilvex::Document::FileFormat {

void RawDeMosaicGMCY(DataStorage::PixelPlane&, const QByteArray&, DataStorage::ProgressData*) {}

} // namespace Ilvex::Document::FileFormat
