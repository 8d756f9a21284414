// Fuzz target: WebP files through the WebP format. The first byte picks
// the operation: LoadPlane with a thumbnail, LoadThumbnail at a size from
// the second byte, GetImageInfo with the thumbnail sizes, or LoadMetaInfo;
// the rest is the file. So libwebp's demuxing and decoding, the walk over
// the XMP packet and ParseExifBlob all see the bytes. A successful load must
// give an RGBA plane of the reported size.

#include "../FuzzQuiet.h"
#include "document/fileformat/webp/FileFormatWebp.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FormatTypes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

using FuzzSupport::QuietHandler;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    if (size < 2)
        return 0;
    const int operation = data[0] % 4;
    const int side = 1 + data[1] % 200;
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), int(size - 2));
    QBuffer device(&bytes);
    FileFormatWebp format;
    switch (operation) {
    case 0: {
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        QImage thumbnail;
        if (format.LoadPlane(&device, plane, profile, meta, &thumbnail, nullptr)) {
            if (plane.width() <= 0 || plane.height() <= 0 || plane.channelMask() != 0x201Cu || !profile
                || thumbnail.isNull())
                std::abort();
            // Turned by its orientation as the picture is.
            ImageInfo info;
            if (format.GetImageInfo(&device, info) && (info.width != plane.width() || info.height != plane.height()))
                std::abort();
        } else if (format.ErrorText().isEmpty()) {
            std::abort();
        }
        break;
    }
    case 1: {
        QImage image;
        if (format.LoadThumbnail(&device, image, side, nullptr)
            && (image.isNull() || image.width() > side || image.height() > side))
            std::abort();
        break;
    }
    case 2: {
        ImageInfo info;
        if (format.GetImageInfo(&device, info) && (info.width <= 0 || info.height <= 0))
            std::abort();
        if (format.GetThumbnailSizes(&device).size() > 1)
            std::abort();
        break;
    }
    default: {
        MetaData::ptr_t meta(new MetaData);
        format.LoadMetaInfo(&device, meta);
        break;
    }
    }
    return 0;
}
