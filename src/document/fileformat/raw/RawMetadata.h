#pragma once

// A camera RAW file's descriptive data as LibRaw reports it after unpack
// (camera, lens, exposure, time, position, XMP packet), put into the
// metadata tree under "TMP/LensInfo", "STD", "XMP", "GPS" and "EXIF".

#include "document/fileformat/metadata/MetadataTree.h"

class LibRaw;

namespace Ilvex::Document::FileFormat {

// Adds the containers to the (unnamed) root, replacing children of the same
// names. Texts are LibRaw's zero-terminated fields read as UTF-8, never past
// their arrays; the XMP packet is bounded by its stated length.
void FillRawMetadataTree(const ContainerNodePtr& tree, const LibRaw& raw);

} // namespace Ilvex::Document::FileFormat
