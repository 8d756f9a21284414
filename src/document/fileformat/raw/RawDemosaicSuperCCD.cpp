#include "document/fileformat/raw/RawDemosaic.h"

namespace Ilvex::Document::FileFormat {

void RawDeMosaicSuperCCD(DataStorage::PixelPlane&, const QByteArray&, DataStorage::ProgressData*) {}

void RawSuperCCDResample(DataStorage::PixelPlane&, DataStorage::ProgressData*) {}

} // namespace Ilvex::Document::FileFormat
