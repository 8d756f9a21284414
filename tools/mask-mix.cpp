// Mixes two RGBA images through a grey mask, as a pass-through group with a
// layer mask mixes the composite below it with its own: colour weighted by
// each image's alpha, alpha interpolated.
//
//   mask-mix A.png B.png MASK.png OUT.png [--opacity F] [--depth 8|16|float]
//
// See usage() for the details.

#include "datastorage/channel/ChannelOps.h"
#include "datastorage/channel/DataChannel.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "ToolArgs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: mask-mix A B MASK OUT [--opacity F] [--depth 8|16|float]\n"
                 "\n"
                 "Mixes images A and B (any format Qt reads, the same size) through the grey\n"
                 "image MASK: black keeps A, white gives B, grey mixes them. With t = mask x\n"
                 "opacity, the colour is (A a_A (1 - t) + B a_B t) / (a_A (1 - t) + a_B t) and\n"
                 "the alpha a_A (1 - t) + a_B t. OUT is written as PNG (or the format of its\n"
                 "extension).\n"
                 "\n"
                 "  --opacity F   scales the mask, from 0 to 1 (default 1)\n"
                 "  --depth D     the sample type the mix is computed and stored in: 8 (8-bit,\n"
                 "                the default), 16 (16-bit) or float; 16 and float write a\n"
                 "                16-bit image\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "mask-mix: %s\n", qPrintable(message));
    return 1;
}

bool parseDepth(const QString& text, ChannelType& type)
{
    if (text == QLatin1String("8"))
        type = ChannelType_UInt8;
    else if (text == QLatin1String("16"))
        type = ChannelType_UInt16;
    else if (text == QLatin1String("float"))
        type = ChannelType_Float;
    else
        return false;
    return true;
}

QImage readImage(const QString& path, QString& error)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        error = QStringLiteral("cannot read %1: %2").arg(path, reader.errorString());
    return image;
}

// One 16-bit component of every pixel of a 16-bit-per-component image
// (RGBA64: four components, Grayscale16: one) as a channel of type `type`.
DataChannel componentChannel(const QImage& image, int components, int component, ChannelType type)
{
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

// Writes `channel` into component `component` of a 16-bit RGBA image.
void storeComponent(QImage& image, const DataChannel& channel, int component)
{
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        usage();
        return 0;
    }

    const ToolArgs parsed = parseToolArgs(args, {QStringLiteral("--opacity"), QStringLiteral("--depth")});
    if (!parsed.error.isEmpty()) {
        if (parsed.unknownOption)
            usage();
        return fail(parsed.error);
    }
    const QStringList& files = parsed.files;
    const QString opacityText = parsed.value(QStringLiteral("--opacity"), QStringLiteral("1"));
    const QString depthText = parsed.value(QStringLiteral("--depth"), QStringLiteral("8"));
    if (files.size() != 4) {
        usage();
        return fail(QStringLiteral("expected the files A, B, MASK and OUT"));
    }
    bool ok = false;
    const float opacity = opacityText.toFloat(&ok);
    if (!ok || !(opacity >= 0.0f && opacity <= 1.0f))
        return fail(QStringLiteral("bad opacity '%1': expected a number from 0 to 1").arg(opacityText));
    ChannelType type = ChannelType_UInt8;
    if (!parseDepth(depthText, type))
        return fail(QStringLiteral("bad depth '%1': expected 8, 16 or float").arg(depthText));

    QString error;
    QImage a = readImage(files[0], error);
    if (a.isNull())
        return fail(error);
    QImage b = readImage(files[1], error);
    if (b.isNull())
        return fail(error);
    QImage mask = readImage(files[2], error);
    if (mask.isNull())
        return fail(error);
    if (a.size() != b.size() || a.size() != mask.size())
        return fail(QStringLiteral("the images differ in size: %1x%2, %3x%4, mask %5x%6")
                        .arg(a.width())
                        .arg(a.height())
                        .arg(b.width())
                        .arg(b.height())
                        .arg(mask.width())
                        .arg(mask.height()));
    const int w = a.width(), h = a.height();
    if (int64_t(w) * h > (int64_t(1) << 28))
        return fail(QStringLiteral("%1x%2 is too large").arg(w).arg(h));

    // Every input is read at 16 bits (8-bit files widen exactly, v x 257)
    // and converted once into the working type.
    a = a.convertToFormat(QImage::Format_RGBA64);
    b = b.convertToFormat(QImage::Format_RGBA64);
    mask = mask.convertToFormat(QImage::Format_Grayscale16);
    QImage out(w, h, QImage::Format_RGBA64);
    if (a.isNull() || b.isNull() || mask.isNull() || out.isNull())
        return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));

    const DataChannel maskChannel = componentChannel(mask, 1, 0, type);
    const DataChannel alphaA = componentChannel(a, 4, 3, type);
    const DataChannel alphaB = componentChannel(b, 4, 3, type);

    // Colour: one processor for the three channels.
    BaseDataProcessing::ptr_t colourMix = createDataProcessing_ipol5(type, type, type, type);
    BaseDataProcessing::ptr_t alphaMix = createDataProcessing_ipol3(type, type, type, type);
    if (!colourMix || !alphaMix)
        return fail(QStringLiteral("no mixing kernels for the depth %1").arg(depthText));
    colourMix->setParameter(opacity);
    alphaMix->setParameter(opacity);

    const IRect all(0, 0, w, h);
    for (int c = 0; c < 3; ++c) {
        const DataChannel colourA = componentChannel(a, 4, c, type);
        const DataChannel colourB = componentChannel(b, 4, c, type);
        DataChannel result(ISize(w, h), type);
        sProcessingTarget target;
        target.channel = &result;
        target.region.assign(all);
        applyProcessing5(*colourMix, target, {&colourA}, {&alphaA}, {&colourB}, {&alphaB}, {&maskChannel});
        storeComponent(out, result, c);
    }
    DataChannel alpha(ISize(w, h), type);
    sProcessingTarget target;
    target.channel = &alpha;
    target.region.assign(all);
    applyProcessing3(*alphaMix, target, {&alphaA}, {&alphaB}, {&maskChannel});
    storeComponent(out, alpha, 3);

    if (type == ChannelType_UInt8)
        out = out.convertToFormat(QImage::Format_RGBA8888);
    // PNG unless the extension names another format Qt writes.
    QImageWriter writer(files[3]);
    const QByteArray suffix = QFileInfo(files[3]).suffix().toLower().toLatin1();
    writer.setFormat(QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("png"));
    if (!writer.write(out))
        return fail(QStringLiteral("cannot write %1: %2").arg(files[3], writer.errorString()));
    return 0;
}
