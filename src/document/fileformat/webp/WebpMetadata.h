#pragma once

// The EXIF and XMP chunks of WebP files and the document's metadata: on
// loading the EXIF blob's "STD" and "EXIF" sections, the XMP packet as text
// with the standard values EXIF left out filled from well-known XMP
// properties, and the canvas size; on saving the two chunks' bytes.

#include "document/fileformat/metadata/MetadataTree.h"

#include "document/layers/MetaData.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct WebPMux;

namespace Ilvex::Document::FileFormat {

// Fills the metadata from the mux of a file; nothing when either is null.
void ReadWebpMetadata(const WebPMux* mux, MetaData::ptr_t& metaData);

// The orientation (1 to 8) the EXIF chunk of a file gives its picture, 1
// without one (no mux, no chunk, no tag, a value outside 1 to 8).
std::uint16_t WebpOrientation(const WebPMux* mux);

// The packet from "<x:xmpmeta" through "</x:xmpmeta>" (the whole text when
// either is missing).
QString XmpPacketText(const QString& text);

// Fills the standard values of "STD" below the root that are still missing
// from the XMP properties of the text (elements only, not attributes); EXIF
// names are final once met, others may be replaced by later ones.
void FillStdFromXmp(const ContainerNodePtr& root, const QString& text);

// The "EXIF" chunk: a little-endian blob of "/STD" and "/EXIF", empty when
// neither holds data. Its orientation is 1 (the pixels are saved upright:
// a loaded picture was turned by its own). The builder's messages go to the "lib.ff" log.
QByteArray WebpExifChunk(const MetaData::ptr_t& metaData);
// The "XMP " chunk: a text "XMLPacket" as UTF-8 whatever its length, other
// values as bytes when there are 1 to 65503 of them.
QByteArray WebpXmpChunk(const MetaData::ptr_t& metaData);

} // namespace Ilvex::Document::FileFormat
