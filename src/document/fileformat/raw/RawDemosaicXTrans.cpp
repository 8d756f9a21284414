#include "document/fileformat/raw/RawDemosaic.h"

namespace Ilvex::Document::FileFormat {

void RawDeMosaicXTrans(DataStorage::PixelPlane&, const QByteArray&, DataStorage::ProgressData*) {}

} // namespace Ilvex::Document::FileFormat
