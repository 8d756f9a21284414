#pragma once

// The image-holding directories of a TIFF file's metadata tree (main pages,
// reduced copies, transparency masks, JPEG thumbnails, a camera preview),
// measured, classified and ordered with the main image first.

#include "document/fileformat/metadata/MetadataTree.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class BaseReadWrite;

enum ImageDirectoryKind : std::uint32_t {
    ImageKindReduced = 1,
    ImageKindPage = 2,
    ImageKindMask = 4,
    ImageKindUnmeasured = 8, // compressed data whose size is unknown
};

struct ImageDirectoryInfo {
    std::int32_t page = 0;
    QByteArray path;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t compression = 0;
    std::uint32_t kind = 0;
    std::uint32_t offset = 0;
};

// stream: the file, to read JPEG thumbnail headers in place.
QList<ImageDirectoryInfo> ListImageDirectories(BaseReadWrite& stream, const ContainerNodePtr& root);
QList<QByteArray> GetDirectoryPathsByKind(BaseReadWrite& stream, const ContainerNodePtr& root, std::uint32_t mask);
QList<QSize> GetDirectorySizesByKind(BaseReadWrite& stream, const ContainerNodePtr& root, std::uint32_t mask);

} // namespace Ilvex::Document::FileFormat
