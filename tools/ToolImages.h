#pragma once

// Images of the small tools as channels of the storage library: files read
// at 16 bits per component (8-bit files widen exactly, v x 257), one channel
// per component in the working sample type, and results written back as 8-
// or 16-bit images.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include "ToolInput.h"
#include "ToolOutput.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <cstdint>
#include <vector>

namespace ToolImages {

using Ilvex::DataStorage::ChannelType;
using Ilvex::DataStorage::DataChannel;

// "8", "16" or "float" as a sample type; false for anything else.
inline bool parseDepth(const QString& text, ChannelType& type)
{
    if (text == QLatin1String("8"))
        type = Ilvex::DataStorage::ChannelType_UInt8;
    else if (text == QLatin1String("16"))
        type = Ilvex::DataStorage::ChannelType_UInt16;
    else if (text == QLatin1String("float"))
        type = Ilvex::DataStorage::ChannelType_Float;
    else
        return false;
    return true;
}

// The image in `path`, null with the reason in `error` when it cannot be
// read (a FIFO or a device is refused by the one input check).
inline QImage readImage(const QString& path, QString& error)
{
    QString why;
    QImage image = readToolImage(path, why);
    if (image.isNull())
        error = QStringLiteral("cannot read %1: %2").arg(path, why);
    return image;
}

// One 16-bit component of every pixel of a 16-bit-per-component image
// (RGBA64: four components, Grayscale16: one) as a channel of type `type`.
inline DataChannel componentChannel(const QImage& image, int components, int component, ChannelType type)
{
    using namespace Ilvex;
    using namespace Ilvex::DataStorage;
    const int w = image.width(), h = image.height();
    std::vector<uint16_t> samples(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            samples[size_t(y) * w + x] = row[size_t(x) * components + component];
    }
    DataChannel channel(ISize(w, h), ChannelType_UInt16);
    setData(channel, IRect(0, 0, w, h), samples.data(), unsigned(w * sizeof(uint16_t)));
    return type == ChannelType_UInt16 ? channel : DataChannel(channel, type);
}

// The image of a tool demo's masking document: null with the reason in
// `error` when it cannot be read or has more than 2^26 pixels.
inline QImage readDocumentImage(const QString& path, QString& error)
{
    QImage image = readImage(path, error);
    if (!image.isNull() && std::int64_t(image.width()) * image.height() > (std::int64_t(1) << 26)) {
        error = QStringLiteral("%1x%2 is too large").arg(image.width()).arg(image.height());
        return QImage();
    }
    return image;
}

// An 8-bit gray channel from the image in `path`, which must have `size`
// (`what` names it in the message); false with the reason in `error`.
inline bool readGrayOfSize(const QString& path, const QSize& size, const char* what, DataChannel& out,
                           QString& error)
{
    const QImage image = readImage(path, error);
    if (image.isNull())
        return false;
    if (image.size() != size) {
        error = QStringLiteral("the %1 is %2x%3, the image %4x%5")
                    .arg(QLatin1String(what))
                    .arg(image.width())
                    .arg(image.height())
                    .arg(size.width())
                    .arg(size.height());
        return false;
    }
    out = componentChannel(image.convertToFormat(QImage::Format_Grayscale16), 1, 0,
                           Ilvex::DataStorage::ChannelType_UInt8);
    return true;
}

// Writes `channel` into component `component` of a 16-bit RGBA image.
inline void storeComponent(QImage& image, const DataChannel& channel, int component)
{
    using namespace Ilvex;
    using namespace Ilvex::DataStorage;
    const int w = image.width(), h = image.height();
    const DataChannel wide(channel, ChannelType_UInt16);
    std::vector<uint16_t> samples(size_t(w) * h);
    getData(wide, IRect(0, 0, w, h), samples.data(), unsigned(w * sizeof(uint16_t)));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[size_t(x) * 4 + component] = samples[size_t(y) * w + x];
    }
}

// Writes the image as PNG unless the extension names another format Qt
// writes, through the one safe save. Empty on success, else the reason.
inline QString writeImage(const QImage& image, const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return saveToolImage(image, path,
                         QImageWriter::supportedImageFormats().contains(suffix) ? suffix.constData() : "png");
}

// Writes a 16-bit RGBA result: 8 bits per component when the work was done
// in 8 bits, else 16 (see writeImage).
inline QString writeResult(QImage image, ChannelType type, const QString& path)
{
    if (type == Ilvex::DataStorage::ChannelType_UInt8)
        image = image.convertToFormat(QImage::Format_RGBA8888);
    return writeImage(image, path);
}

// The image as the source plane: 16-bit RGB when a component has more than
// 8 bits, else 8-bit RGB.
inline Ilvex::DataStorage::PixelPlane sourcePlane(const QImage& image)
{
    constexpr Ilvex::ChannelId colours[3] = {Ilvex::ChannelId_Red, Ilvex::ChannelId_Green, Ilvex::ChannelId_Blue};
    constexpr std::uint32_t rgb = Ilvex::channelBit(Ilvex::ChannelId_Red) | Ilvex::channelBit(Ilvex::ChannelId_Green) |
                                  Ilvex::channelBit(Ilvex::ChannelId_Blue);
    const int w = image.width(), h = image.height();
    const bool wide = image.depth() > 32 || image.format() == QImage::Format_Grayscale16;
    Ilvex::DataStorage::PixelPlane pixels(
        rgb, wide ? Ilvex::DataStorage::ChannelType_UInt16 : Ilvex::DataStorage::ChannelType_UInt8, Ilvex::ISize(w, h));
    if (wide) {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA64);
        for (int c = 0; c < 3; ++c)
            *pixels.channelForWrite(colours[c]) =
                componentChannel(rgba, 4, c, Ilvex::DataStorage::ChannelType_UInt16);
        return pixels;
    }
    const QImage rgb8 = image.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> samples(std::size_t(w) * std::size_t(h));
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = rgb8.constScanLine(y);
            for (int x = 0; x < w; ++x)
                samples[std::size_t(y) * std::size_t(w) + std::size_t(x)] = row[3 * x + c];
        }
        Ilvex::DataStorage::setData(*pixels.channelForWrite(colours[c]), pixels.rect(), samples.data(),
                                    unsigned(w));
    }
    return pixels;
}

// The foreground layer's colours with its mask as alpha.
inline QImage foregroundImage(const Ilvex::DataStorage::PixelPlane& pixels, const DataChannel& mask)
{
    const int w = pixels.width(), h = pixels.height();
    QImage out(w, h, QImage::Format_RGBA64);
    if (out.isNull())
        return out;
    constexpr Ilvex::ChannelId colours[3] = {Ilvex::ChannelId_Red, Ilvex::ChannelId_Green, Ilvex::ChannelId_Blue};
    for (int c = 0; c < 3; ++c)
        storeComponent(out, *pixels.channel(colours[c]), c);
    storeComponent(out, mask, 3);
    return pixels.channel(Ilvex::ChannelId_Red)->type() == Ilvex::DataStorage::ChannelType_UInt8
               ? out.convertToFormat(QImage::Format_RGBA8888)
               : out;
}

} // namespace ToolImages
