// Circular dilation and erosion of an image's grey channel, and the disc
// element of a radius as a picture.
//
//   morph IN OUT (--dilate R | --erode R)
//   morph --element R OUT
//
// See usage() for the details.

#include "ToolApplication.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "document/morphology/Morphology.h"

#include "ToolArgs.h"
#include "ToolImages.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// The check, its error text and the help all read this limit, so changing it changes the three
// together.
constexpr int MaxRadius = 5000;
// Lower than MaxRadius because the picture grows with the square of the radius: 1000 gives a side
// of 2003, so about 4 million samples in each of the channels writeElement() makes.
constexpr int MaxElementRadius = 1000;

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: morph IN OUT (--dilate R | --erode R)\n"
                 "       morph --element R OUT\n"
                 "\n"
                 "Dilates (each pixel becomes the brightest within radius R) or erodes (the\n"
                 "darkest) the grey channel of image IN (as imgconv reads it; colour images are\n"
                 "turned grey) and writes OUT as a grey image: 16 bits per pixel when IN has more\n"
                 "than 8 bits per component, else 8 (the format follows OUT's extension, e.g. .png).\n"
                 "R is a whole number from 0 (a copy) to %d; the disc is a polygon of line\n"
                 "segments close to x^2 + y^2 <= R^2.\n"
                 "\n"
                 "  --element R   writes that polygon for radius 1 to %d: white on black, its\n"
                 "                centre in the middle of a square picture\n"
                 "\n"
                 "Exit code 1 on any error.\n",
                 MaxRadius, MaxElementRadius);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "morph: %s\n", qPrintable(message));
    return 1;
}

// Both ends of the range are allowed. radius is written on success alone, so a failed call leaves
// the caller's value as it was.
bool parseRadius(const QString& text, int low, int high, int& radius)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    // toInt() gives 0 for text that is no number, and 0 is a legal radius for the filters, so ok
    // has to be tested beside the range.
    if (!ok || v < low || v > high)
        return false;
    radius = v;
    return true;
}

RectRegion wholeRegion(int w, int h)
{
    RectRegion region;
    // The right and bottom edges of an IRect lie one past the last sample, so w and h go in
    // without subtracting 1.
    region.add(IRect(0, 0, w, h));
    return region;
}

// The channel as a grey image of its depth.
QImage greyImage(const DataChannel& channel)
{
    const int w = channel.width(), h = channel.height();
    // A channel that is not 16-bit is taken as 8-bit; the callers make no other types.
    const bool wide = channel.type() == ChannelType_UInt16;
    QImage out(w, h, wide ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    const int bytes = wide ? 2 : 1;
    // Row by row, because QImage pads each scan line to a multiple of 4 bytes while the samples
    // are packed: 5 samples of 8 bits fill 5 bytes of an 8-byte line. The last argument is the
    // packed row's length, 10 bytes for 5 samples of 16 bits.
    for (int y = 0; y < h; ++y)
        getData(channel, IRect(0, y, w, y + 1), out.scanLine(y), unsigned(w * bytes));
    return out;
}

int writeElement(int radius, const QString& path)
{
    // A single bright sample in the middle of a dark square dilates to the
    // element; the square is as wide as the element can reach.
    const int half = radius + 1;
    // An odd side gives the square a true middle sample. With radius 1, half is 2 and the side 5,
    // so the dot sits at index 2 * 5 + 2 = 12 and a reach of 1 covers rows 1 to 3, leaving a black
    // border.
    const int side = 2 * half + 1;
    std::vector<uint8_t> samples(size_t(side) * side, 0);
    samples[size_t(half) * side + half] = 255;
    DataChannel dot(ISize(side, side), ChannelType_UInt8);
    setData(dot, IRect(0, 0, side, side), samples.data(), unsigned(side));
    DataChannel element(ISize(side, side), ChannelType_UInt8);
    DilateCircle(radius, dot, element, wholeRegion(side, side), nullptr);
    const QImage image = greyImage(element);
    if (image.isNull())
        return fail(QStringLiteral("out of memory"));
    const QString error = ToolImages::writeImage(image, path);
    return error.isEmpty() ? 0 : fail(error);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    const QStringList options = {QStringLiteral("--dilate"), QStringLiteral("--erode"), QStringLiteral("--element")};
    if (const auto exitCode = startTool(options, usage, fail, parsed))
        return *exitCode;
    const QStringList& files = parsed.files;
    // The three options exclude each other, so counting the given ones catches both none and
    // several.
    const int given = int(parsed.values.size());
    if (given != 1)
        return fail(QStringLiteral("give exactly one of --dilate, --erode and --element"));
    int radius = 0;
    if (parsed.values.contains(QStringLiteral("--element"))) {
        if (files.size() != 1)
            return fail(QStringLiteral("--element writes one file: morph --element R OUT"));
        if (!parseRadius(parsed.value(QStringLiteral("--element")), 1, MaxElementRadius, radius))
            return fail(QStringLiteral("the element's radius must be a whole number from 1 to %1")
                            .arg(MaxElementRadius));
        return writeElement(radius, files[0]);
    }
    // One option is present and it is not --element, so without --dilate it must be --erode.
    const bool dilate = parsed.values.contains(QStringLiteral("--dilate"));
    const QString radiusText = parsed.value(dilate ? QStringLiteral("--dilate") : QStringLiteral("--erode"));
    if (!parseRadius(radiusText, 0, MaxRadius, radius))
        return fail(QStringLiteral("the radius must be a whole number from 0 to %1").arg(MaxRadius));
    if (files.size() != 2)
        return fail(QStringLiteral("give the input and the output file"));

    // Asked before the input is read, so a refused output costs no decoding or filtering.
    if (const QString refused = OutputsRefusal({files[1]}); !refused.isEmpty())
        return fail(refused);

    QString error;
    const QImage image = ToolImages::readDocumentImage(files[0], error);
    if (image.isNull())
        return fail(error);
    // depth() counts the bits of a whole pixel: 32 for ARGB32 with 8 per component, 64 for RGBA64.
    // Grayscale16 has 16 in all and would pass for narrow, so it is named.
    const bool wide = image.depth() > 32 || image.format() == QImage::Format_Grayscale16;
    const ChannelType type = wide ? ChannelType_UInt16 : ChannelType_UInt8;
    // Both depths pass through Grayscale16, so one component per pixel, at index 0, is read in
    // either case and type decides what it is stored as.
    const DataChannel grey =
        ToolImages::componentChannel(image.convertToFormat(QImage::Format_Grayscale16), 1, 0, type);
    DataChannel result(grey.size(), type);
    try {
        const RectRegion region = wholeRegion(grey.width(), grey.height());
        if (dilate)
            DilateCircle(radius, grey, result, region, nullptr);
        else
            ErodeCircle(radius, grey, result, region, nullptr);
    } catch (const std::exception& e) {
        return fail(QStringLiteral("cannot filter the image: %1").arg(QString::fromUtf8(e.what())));
    }
    const QImage out = greyImage(result);
    if (out.isNull())
        return fail(QStringLiteral("out of memory"));
    error = ToolImages::writeImage(out, files[1]);
    return error.isEmpty() ? 0 : fail(error);
}
