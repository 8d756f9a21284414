// Writes every level of an image's pyramid as PNG.
//
//   pyramid-dump IN OUTDIR
//
// IN is any picture, read as imgconv reads it. Gray images become one Gray
// channel, all others Red, Green, Blue and Alpha, 8-bit. The pyramid is built from that plane,
// every level is read whole (which computes it from level 0) and written as
// OUTDIR/level-<n>.png. OUTDIR is created when it does not exist. Exit code 1
// on any error, with a message on stderr.

#include "ToolApplication.h"
#include "ToolInput.h"
#include "ToolOutput.h"
#include "ToolUsage.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PixelPlane.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "pyramid-dump: %s\n", qPrintable(message));
    return 1;
}

void usage(std::FILE* to)
{
    std::fputs("usage: pyramid-dump IN OUTDIR\n"
               "Builds the pyramid of image IN and writes each level as OUTDIR/level-<n>.png.\n",
               to);
}

// One component of every pixel of a 32-bit image (byte offset within the
// pixel word, as the image stores it in memory) into the channel.
void putComponent(DataChannel& ch, const QImage& img, int shift)
{
    const int w = img.width(), h = img.height();
    std::vector<uint8_t> buf(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            buf[size_t(y) * size_t(w) + size_t(x)] = uint8_t(row[x] >> shift);
    }
    setData(ch, IRect(0, 0, w, h), buf.data(), unsigned(w));
}

std::vector<uint8_t> takeComponent(const DataChannel& ch)
{
    std::vector<uint8_t> buf(size_t(ch.width()) * size_t(ch.height()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), buf.data(), unsigned(ch.width()));
    return buf;
}

QImage levelImage(const PixelPlane& level, bool gray)
{
    const int w = level.width(), h = level.height();
    if (gray) {
        QImage out(w, h, QImage::Format_Grayscale8);
        const std::vector<uint8_t> g = takeComponent(*level.channel(ChannelId_Gray));
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), &g[size_t(y) * size_t(w)], size_t(w));
        return out;
    }
    QImage out(w, h, QImage::Format_ARGB32);
    const std::vector<uint8_t> r = takeComponent(*level.channel(ChannelId_Red));
    const std::vector<uint8_t> g = takeComponent(*level.channel(ChannelId_Green));
    const std::vector<uint8_t> b = takeComponent(*level.channel(ChannelId_Blue));
    const std::vector<uint8_t> a = takeComponent(*level.channel(ChannelId_Alpha));
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            row[x] = qRgba(r[i], g[i], b[i], a[i]);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    if (argc != 3) {
        usage(stderr);
        return 1;
    }
    // The application object brings in the program log (ToolLog.cpp).
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    const QString inPath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);

    QString why;
    QImage img = readToolImage(inPath, why);
    if (img.isNull())
        return fail(QString("cannot read image '%1': %2").arg(inPath, why));

    QDir outDir(outPath);
    if (const QString why = Ilvex::MakeFolders(outPath); !why.isEmpty())
        return fail(why);
    if (!QFileInfo(outPath).isDir() || !QFileInfo(outPath).isWritable())
        return fail(QString("folder '%1' is not writable").arg(outPath));

    // Qt calls a picture grey by its colours alone: one with an alpha of
    // its own keeps it.
    const bool gray = img.isGrayscale() && !img.hasAlphaChannel();
    const ISize size(img.width(), img.height());
    PixelPlane plane;
    if (gray) {
        img = img.convertToFormat(QImage::Format_ARGB32);
        plane = PixelPlane(channelBit(ChannelId_Gray), ChannelType_UInt8, size);
        putComponent(*plane.channelForWrite(ChannelId_Gray), img, 0);
    } else {
        img = img.convertToFormat(QImage::Format_ARGB32);
        plane = PixelPlane(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue)
                               | channelBit(ChannelId_Alpha),
                           ChannelType_UInt8, size);
        putComponent(*plane.channelForWrite(ChannelId_Red), img, 16);
        putComponent(*plane.channelForWrite(ChannelId_Green), img, 8);
        putComponent(*plane.channelForWrite(ChannelId_Blue), img, 0);
        putComponent(*plane.channelForWrite(ChannelId_Alpha), img, 24);
    }

    // Every level's file before any level is computed.
    DataPyramid pyramid(plane);
    const auto levelFile = [](int i) { return QString("level-%1.png").arg(i); };
    QStringList levelFiles;
    for (int i = 0; i < pyramid.levelCount(); ++i)
        levelFiles << levelFile(i);
    if (const QString refused = FolderOutputsRefusal(outPath, levelFiles); !refused.isEmpty())
        return fail(refused);
    for (int i = 0; i < pyramid.levelCount(); ++i) {
        const PixelPlane level(pyramid.level(i)); // computes the whole level
        const QString file = outDir.filePath(levelFile(i));
        if (const QString error = saveToolImage(levelImage(level, gray), file, "PNG"); !error.isEmpty())
            return fail(error);
        std::printf("level %d: %d x %d -> %s\n", i, level.width(), level.height(), qPrintable(file));
    }
    return 0;
}
