// Fuzz target: images copied into pixel planes. The image comes from a file
// or a host, so its format, size, colour table and pixel bytes are anything
// a reader accepts: a grey indexed image may have a short table and indices
// beyond it.
//
// Input: byte 0 picks the format, bytes 1 and 2 the width and height (0 to
// 63), byte 3 the colour-table length of indexed images (a grey ramp, or
// arbitrary colours when bit 7 is set, then read from the input), then the
// pixel bytes row by row (missing bytes are 0). Besides memory safety it
// checks the plane's size and channels, and for grey indexed images that
// every grey value is the pixel's own index.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"

#include <QImage>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;

namespace {

constexpr QImage::Format kFormats[] = {
    QImage::Format_Indexed8, QImage::Format_RGB32,     QImage::Format_ARGB32,
    QImage::Format_RGB16,    QImage::Format_RGB888,    QImage::Format_RGBA8888,
    QImage::Format_Grayscale8, QImage::Format_ARGB32_Premultiplied, QImage::Format_Mono,
};

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "qimage_plane: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const QImage::Format format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int w = data[1] % 64, h = data[2] % 64;
    std::size_t at = 4;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

    QImage image(w, h, format);
    if (w > 0 && h > 0 && image.isNull())
        return 0;
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        const int entries = data[3] & 0x7f;
        QVector<QRgb> table;
        for (int i = 0; i < entries; ++i) {
            if (data[3] & 0x80) {
                const std::uint8_t r = next(), g = next(), b = next();
                table.push_back(qRgb(r, g, b));
            } else {
                table.push_back(qRgb(i, i, i));
            }
        }
        image.setColorTable(table);
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.scanLine(y);
        const int bytes = image.bytesPerLine();
        for (int i = 0; i < bytes; ++i)
            row[i] = next();
    }

    Ilvex::DataStorage::PixelPlane plane;
    Ilvex::GPU::QImageToPixelPlane(plane, image);
    check(plane.width() == image.width() && plane.height() == image.height(), "plane size differs from the image");
    const bool grey = format == QImage::Format_Indexed8 && image.isGrayscale();
    check(plane.hasChannel(ChannelId_Alpha), "no alpha channel");
    if (grey && w > 0 && h > 0) {
        check(plane.hasChannel(ChannelId_Gray), "grey image without a Gray channel");
        std::vector<std::uint8_t> grey(std::size_t(w) * std::size_t(h));
        Ilvex::DataStorage::tGetData(plane, IRect(0, 0, w, h), grey.data(), unsigned(w),
                                     Ilvex::DataStorage::PixelFormat({ChannelId_Gray},
                                                                     Ilvex::DataStorage::ChannelType_UInt8));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                check(grey[std::size_t(y) * w + x] == image.constScanLine(y)[x], "grey value is not the pixel's index");
    }
    return 0;
}
