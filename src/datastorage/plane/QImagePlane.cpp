#include "datastorage/plane/PlaneImage.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QImage>
#include <QVector>

#include <cstdint>

namespace Ilvex::GPU {

namespace DS = DataStorage;

namespace {

// Makes the bytes grey levels: where entry i of the grey colour table is not
// grey level i, every pixel takes its entry's level. (Qt calls a table grey
// only when it is such a ramp, possibly shorter than 256 entries, so this
// rarely changes anything.) An index past the end of the table has no
// entry: it keeps its value rather than reading beyond the table.
void applyGrayTable(QImage& image)
{
    const QVector<QRgb> table = image.colorTable();
    std::uint8_t map[256];
    bool identity = true;
    for (int i = 0; i < 256; ++i) {
        map[i] = std::uint8_t(i < table.size() ? qRed(table[i]) : i);
        identity = identity && map[i] == i;
    }
    if (identity)
        return;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = map[row[x]];
    }
}

} // namespace

void QImageToPixelPlane(DS::PixelPlane& dst, const QImage& image)
{
    QImage source;
    DS::PixelFormat layout = DS::PixelFormat::bgra8;
    bool gray = false;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        source = image;
        break;
    case QImage::Format_Indexed8:
        if (image.isGrayscale()) {
            source = image.copy();
            applyGrayTable(source);
            layout = DS::PixelFormat({ChannelId_Gray}, DS::ChannelType_UInt8);
            gray = true;
            break;
        }
        [[fallthrough]];
    default:
        source = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }

    const ISize size{source.width(), source.height()};
    DS::PixelPlane plane(layout, size);
    if (size.width > 0 && size.height > 0)
        DS::tSetData(plane, IRect(0, 0, size.width, size.height), source.constBits(),
                     unsigned(source.bytesPerLine()), layout);
    if (gray) {
        plane.setChannelType(ChannelId_Alpha, DS::ChannelType_UInt8);
        const std::uint8_t opaque = 255;
        plane.fillRect(plane.rect(), &opaque, DS::PixelFormat({ChannelId_Alpha}, DS::ChannelType_UInt8));
    }
    dst = plane;
}

} // namespace Ilvex::GPU
