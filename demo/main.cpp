// Command-line demo of the image storage core: loads a photograph into tiled
// channels, converts, copies and fills them, writes the result as PNG and
// prints what each step cost.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/base/SimdLevel.h"
#include "document/fileformat/framework/InputImage.h"
#include "kernel/SafeSave.h"

#include <QBuffer>
#include <QByteArray>
#include "ToolApplication.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Number of tiles of a channel that are shared with another channel's slot
// at the same position.
int sharedTiles(const DataChannel& a, const DataChannel& b)
{
    int n = 0;
    for (int i = 0; i < a.tileCount() && i < b.tileCount(); ++i)
        n += a.tileAt(i) == b.tileAt(i) ? 1 : 0;
    return n;
}

int uniformTiles(const DataChannel& c)
{
    int n = 0;
    for (int i = 0; i < c.tileCount(); ++i)
        n += c.isTileUniform(i) ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    // A GUI application, offscreen as every tool's: a drawing's text is laid
    // out as the other programs lay it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s input-image output.png\n", argv[0]);
        return 2;
    }

    // Read as every program reads a picture (through the one input check and
    // the format library, as imgconv reads it).
    QString why;
    const QImage loaded = Ilvex::Document::FileFormat::ReadInputImage(QString::fromLocal8Bit(argv[1]), why);
    if (loaded.isNull()) {
        std::fprintf(stderr, "cannot read image '%s': %s\n", argv[1], qPrintable(why));
        return 1;
    }
    const QImage image = loaded.convertToFormat(QImage::Format_RGBA8888);
    const int w = image.width();
    const int h = image.height();
    const IRect all(0, 0, w, h);
    std::printf("image %s: %d x %d, SIMD level %d\n", argv[1], w, h, getSimdLevel());

    QElapsedTimer timer;

    // Interleaved RGBA rows into four 8-bit channels: each component is
    // picked out with a strided conversion, then written per tile in parallel.
    timer.start();
    std::vector<DataChannel::shared_ptr_t> rgba8;
    std::vector<uint8_t> plane(size_t(w) * size_t(h));
    for (int c = 0; c < 4; ++c) {
        convertSamples2D(plane.data(), image.constBits() + c, ChannelType_UInt8, ChannelType_UInt8, w, h, 1, 4, w,
                         int(image.bytesPerLine()));
        DataChannel::shared_ptr_t ch(new DataChannel(ISize(w, h), ChannelType_UInt8));
        setData(*ch, all, plane.data(), unsigned(w));
        rgba8.push_back(ch);
    }
    std::printf("  load into 4 channels of %d tiles: %.2f ms (alpha: %d of %d tiles uniform, shared from the cache)\n",
                rgba8[0]->tileCount(), msSince(timer), uniformTiles(*rgba8[3]), rgba8[3]->tileCount());

    // Converting copies into 16-bit and float.
    timer.restart();
    std::vector<std::unique_ptr<DataChannel>> rgb16, rgbF;
    for (int c = 0; c < 3; ++c) {
        rgb16.push_back(std::make_unique<DataChannel>(*rgba8[c], ChannelType_UInt16));
        rgbF.push_back(std::make_unique<DataChannel>(*rgb16.back(), ChannelType_Float));
    }
    std::printf("  convert to 16-bit and float: %.2f ms\n", msSince(timer));

    // A copy shares every tile; writing into it copies only the tiles touched.
    timer.restart();
    DataChannel copy(*rgbF[0]);
    const double copyMs = msSince(timer);
    std::printf("  copy of a float channel: %.3f ms, %d of %d tiles shared\n", copyMs, sharedTiles(copy, *rgbF[0]),
                copy.tileCount());
    const float half = 0.5f;
    fillRect(copy, IRect(0, 0, 64, 64), &half);
    fillRect(copy, IRect(100, 100, 110, 110), &half);
    std::printf("  after two fills: %d of %d tiles still shared with the original\n", sharedTiles(copy, *rgbF[0]),
                copy.tileCount());

    // Compose the output: a frame of full-scale red painted into the float
    // channel, the inner area of the 16-bit green channel shifted by a quarter
    // of the width, then everything back to 8 bits.
    timer.restart();
    ProgressData progress;
    {
        ProgressStage stage(&progress);
        progress.setTotal(4);
        const int border = std::max(4, std::min(w, h) / 40);
        RectRegion frame;
        frame.add(all);
        frame.subtract(IRect(border, border, w - border, h - border));
        for (const IRect& r : frame)
            fillRectMax(*rgbF[0], r);
        progress.step();

        DataChannel green(*rgb16[1]);
        copyRect(green, *rgb16[1], IRect(w / 4, border, w - border, h - border), IPoint(border, border));
        progress.step();

        std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
        const DataChannel red8(*rgbF[0], ChannelType_UInt8);
        const DataChannel green8(green, ChannelType_UInt8);
        const DataChannel* outChannels[4] = {&red8, &green8, rgba8[2].get(), rgba8[3].get()};
        for (int c = 0; c < 4; ++c) {
            getData(*outChannels[c], all, plane.data(), unsigned(w));
            convertSamples2D(out.data() + c, plane.data(), ChannelType_UInt8, ChannelType_UInt8, w, h, 4, 1, w * 4, w);
        }
        progress.step();

        QImage result(out.data(), w, h, w * 4, QImage::Format_RGBA8888);
        // Encoded in memory, then saved through the one safe save.
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QString why;
        if (!result.save(&buffer, "PNG") || !Ilvex::SaveBytesSafely(QString::fromLocal8Bit(argv[2]), encoded, &why)) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[2], qPrintable(why));
            return 1;
        }
        progress.step();
    }
    std::printf("  compose and write %s: %.2f ms (progress %d%%)\n", argv[2], msSince(timer),
                progress.displayPosition());

    // A large channel: copying 10000 x 10000 samples costs one reference per tile.
    DataChannel big(ISize(10000, 10000), ChannelType_UInt8);
    std::vector<uint8_t> pixels(size_t(10000) * 10000);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i % 10000) * 7 + i / 10000);
    timer.restart();
    setData(big, IRect(0, 0, 10000, 10000), pixels.data(), 10000);
    std::printf("  write a 10000 x 10000 buffer into a channel (%d tiles): %.1f ms\n", big.tileCount(), msSince(timer));
    timer.restart();
    const DataChannel bigCopy(big);
    std::printf("  copy it: %.3f ms, %d of %d tiles shared\n", msSince(timer), sharedTiles(bigCopy, big),
                big.tileCount());
    return 0;
}
