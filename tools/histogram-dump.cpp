// histogram-dump: counts an image's histograms with the histogram sets of
// the adjustments and prints their bins.
//
// See usage() for the details.

#include "ToolArgs.h"
#include "ToolImages.h"

#include "document/adjust/Histogram.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace ToolImages;

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: histogram-dump IN [--depth 8|16|float] [--channels rgb|lum|sum]\n"
                 "\n"
                 "Counts the red, green and blue samples of IN (any format Qt reads) into 256\n"
                 "bins each and prints one line per histogram: the channel name and the 256\n"
                 "counts. Pixels whose alpha is 0 are not counted.\n"
                 "\n"
                 "  --depth D     the sample type the image is counted in: 8 (the default), 16\n"
                 "                (bin v / 257) or float (bin trunc(v x 255))\n"
                 "  --channels C  rgb (the default): red, green, blue; lum: also the luminosity\n"
                 "                (299 r + 587 g + 114 b) / 1000; sum: also the bin-by-bin sum\n"
                 "                of the three\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "histogram-dump: %s\n", qPrintable(message));
    return 1;
}

const char* channelName(int id)
{
    switch (id) {
    case ChannelId_Red: return "red";
    case ChannelId_Green: return "green";
    case ChannelId_Blue: return "blue";
    case HistogramData::LuminosityChannel: return "lum";
    case HistogramData::ColorSumChannel: return "sum";
    default: return "?";
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ToolArgs parsed;
    const QStringList options = {QStringLiteral("--depth"), QStringLiteral("--channels")};
    if (const auto exitCode = startTool(options, usage, fail, parsed))
        return *exitCode;
    if (parsed.files.size() != 1) {
        usage();
        return fail(QStringLiteral("expected one input file"));
    }
    const QString depthText = parsed.value(QStringLiteral("--depth"), QStringLiteral("8"));
    const QString channelsText = parsed.value(QStringLiteral("--channels"), QStringLiteral("rgb"));
    ChannelType type = ChannelType_UInt8;
    if (!parseDepth(depthText, type))
        return fail(QStringLiteral("bad depth '%1': expected 8, 16 or float").arg(depthText));
    std::uint32_t set = 0x1c;
    if (channelsText == QLatin1String("lum"))
        set |= channelBit(HistogramData::LuminosityChannel);
    else if (channelsText == QLatin1String("sum"))
        set |= channelBit(HistogramData::ColorSumChannel);
    else if (channelsText != QLatin1String("rgb"))
        return fail(QStringLiteral("bad channels '%1': expected rgb, lum or sum").arg(channelsText));

    QString error;
    const QImage image = readDocumentImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA64);
    PixelPlane plane(0x1c | channelBit(ChannelId_Alpha), type, ISize(rgba.width(), rgba.height()));
    constexpr ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int c = 0; c < 4; ++c)
        *plane.channelForWrite(ids[c]) = componentChannel(rgba, 4, c, type);

    HistogramData histograms;
    histograms.Reset(set);
    histograms.Calculate(plane, nullptr);
    for (int i = 0; i < histograms.GetCount(); ++i) {
        const Document::Histogram& h = histograms.GetHistogram(i);
        std::printf("%s", channelName(h.channelId));
        for (const std::int32_t bin : h.bins)
            std::printf(" %d", bin);
        std::printf("\n");
    }
    return 0;
}
