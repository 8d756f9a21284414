// Fuzz target: the TIFF format object's read operations. The first byte
// picks the operation, the rest is the file: the full load with and without
// the document thumbnail, the metadata, the image facts, the thumbnail
// sizes, a thumbnail (its size from the second byte) and the transparency
// mask (the channel sized like the image the file describes). A failed load
// must leave an error text, a successful one a non-empty plane; the two full
// loads must agree.

#include "../FuzzQuiet.h"
#include "document/fileformat/tiff/FileFormatTiff.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

bool Load(FileFormatTiff& format, QBuffer& device, bool withThumbnail, DataStorage::PixelPlane& plane)
{
    ProfileRef profile;
    MetaData::ptr_t metaData(new MetaData);
    QImage thumbnail;
    const bool ok = format.LoadPlane(&device, plane, profile, metaData, withThumbnail ? &thumbnail : nullptr, nullptr);
    if (!ok && format.ErrorText().isEmpty()) {
        std::fprintf(stderr, "failed load without an error text\n");
        std::abort();
    }
    if (ok && (plane.width() <= 0 || plane.height() <= 0 || plane.channelMask() == 0)) {
        std::fprintf(stderr, "load succeeded with an empty plane\n");
        std::abort();
    }
    if (ok && withThumbnail && thumbnail.isNull()) {
        std::fprintf(stderr, "load succeeded without its thumbnail\n");
        std::abort();
    }
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)installed;
    if (size < 2)
        return 0;
    const unsigned slot = data[0] % 7;
    const int side = 1 + data[1];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    FileFormatTiff format;
    switch (slot) {
    case 0:
    case 1: {
        DataStorage::PixelPlane first;
        const bool ok = Load(format, device, slot == 0, first);
        DataStorage::PixelPlane second;
        const bool again = Load(format, device, slot != 0, second);
        if (ok != again || (ok && (first.size() != second.size() || first.channelMask() != second.channelMask()))) {
            std::fprintf(stderr, "loads with and without thumbnail disagree\n");
            std::abort();
        }
        break;
    }
    case 2: {
        MetaData::ptr_t metaData(new MetaData);
        format.LoadMetaInfo(&device, metaData);
        break;
    }
    case 3: {
        ImageInfo info;
        if (format.GetImageInfo(&device, info) && (info.width <= 0 || info.height <= 0)) {
            std::fprintf(stderr, "image facts without a size\n");
            std::abort();
        }
        break;
    }
    case 4:
        format.GetThumbnailSizes(&device);
        break;
    case 5: {
        QImage image;
        if (format.LoadThumbnail(&device, image, side, nullptr)
            && (image.isNull() || std::max(image.width(), image.height()) > side)) {
            std::fprintf(stderr, "thumbnail larger than asked for\n");
            std::abort();
        }
        break;
    }
    default: {
        ImageInfo info;
        int w = 16;
        int h = 16;
        if (format.GetImageInfo(&device, info)) {
            w = std::clamp(info.width, 1, 4096);
            h = std::clamp(info.height, 1, 4096);
        }
        device.seek(0);
        SharedPtr<DataStorage::DataChannel> mask(
            new DataStorage::DataChannel(ISize(w, h), DataStorage::ChannelType_UInt8));
        const SharedPtr<DataStorage::DataChannel> kept = mask;
        if (format.LoadMask(&device, mask)
            && (mask->width() != w || mask->height() != h || kept->width() != w || kept->height() != h)) {
            std::fprintf(stderr, "mask of another size\n");
            std::abort();
        }
        break;
    }
    }
    return 0;
}
