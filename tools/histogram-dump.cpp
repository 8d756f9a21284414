// histogram-dump: counts an image's histograms with the histogram sets of
// the adjustments and prints their bins.
//
// See usage() for the details.

#include "ToolApplication.h"
#include "ToolArgs.h"
#include "ToolAutoLevels.h"
#include "ToolImages.h"

#include "document/adjust/AutoColor.h"
#include "document/adjust/Histogram.h"

#include <QGuiApplication>
#include <QCoreApplication>

#include <cstdio>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace ToolImages;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: histogram-dump IN [--depth 8|16|float] [--channels rgb|lum|sum]\n"
                 "       histogram-dump IN --auto mono|per [--shadows P] [--highlights P] [--levels]\n"
                 "\n"
                 "Counts the red, green and blue samples of IN (as imgconv reads it) into 256\n"
                 "bins each and prints one line per histogram: the channel name and the 256\n"
                 "counts. Pixels whose alpha is 0 are not counted.\n"
                 "\n"
                 "  --depth D     the sample type the image is counted in: 8 (the default), 16\n"
                 "                (bin v / 257) or float (bin trunc(v x 255))\n"
                 "  --channels C  rgb (the default): red, green, blue; lum: also the luminosity\n"
                 "                (299 r + 587 g + 114 b) / 1000; sum: also the bin-by-bin sum\n"
                 "                of the three\n"
                 "  --auto A      instead of the bins, the input black and white points that the\n"
                 "                automatic colour correction sets from the red, green and blue\n"
                 "                histograms: one line per channel, name, black point, white\n"
                 "                point; A is mono (one pair for the three channels) or per\n"
                 "                (each channel its own)\n"
                 "  --shadows P, --highlights P\n"
                 "                percent of the samples clipped to black and to white, 0 to\n"
                 "                9.99 (default 0.1)\n"
                 "  --levels      with --auto: print the points as the Levels settings of\n"
                 "                adjust-apply (KIND argument) instead\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

// Prints the message behind the tool's name on stderr and returns 1, so that main can report an
// error and leave with the exit code in one statement, return fail(...). startTool is handed the
// same function.
int fail(const QString& message)
{
    std::fprintf(stderr, "histogram-dump: %s\n", qPrintable(message));
    return 1;
}

// Gives the first word of each output line. Both output forms without --levels use it, and an id
// outside the five cases prints as "?", so the line keeps its column layout.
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
    // Answered before the application object exists, so asking for the usage text does not start
    // the offscreen GUI platform.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    const QStringList options = {QStringLiteral("--depth"), QStringLiteral("--channels"), QStringLiteral("--auto"),
                                 QStringLiteral("--shadows"), QStringLiteral("--highlights")};
    // The first list holds the options that take a value, found later in parsed.values; the last
    // holds the switch without one, found in parsed.flags. A returned exit code ends the tool
    // here, before parsed is used.
    if (const auto exitCode = startTool(options, usage, fail, parsed, {QStringLiteral("--levels")}))
        return *exitCode;
    if (parsed.files.size() != 1) {
        usage(stderr);
        return fail(QStringLiteral("expected one input file"));
    }
    // Both texts are checked even when --auto is given, so a bad --channels is an error there too,
    // although only the bin listing prints by that choice.
    const QString depthText = parsed.value(QStringLiteral("--depth"), QStringLiteral("8"));
    const QString channelsText = parsed.value(QStringLiteral("--channels"), QStringLiteral("rgb"));
    ChannelType type = ChannelType_UInt8;
    if (!parseDepth(depthText, type))
        return fail(QStringLiteral("bad depth '%1': expected 8, 16 or float").arg(depthText));
    // The set is a bit mask with one bit per channel. 0x1c is binary 11100, bits 2, 3 and 4 for
    // red, green and blue; lum and sum each add one further bit to it and never replace the three.
    std::uint32_t set = 0x1c;
    if (channelsText == QLatin1String("lum"))
        set |= channelBit(HistogramData::LuminosityChannel);
    else if (channelsText == QLatin1String("sum"))
        set |= channelBit(HistogramData::ColorSumChannel);
    else if (channelsText != QLatin1String("rgb"))
        return fail(QStringLiteral("bad channels '%1': expected rgb, lum or sum").arg(channelsText));

    const bool automatic = parsed.values.contains(QStringLiteral("--auto"));
    Document::AutoColorOptions autoOptions;
    if (automatic) {
        const QString algorithm = parsed.value(QStringLiteral("--auto"));
        if (algorithm != QLatin1String("mono") && algorithm != QLatin1String("per"))
            return fail(QStringLiteral("bad algorithm '%1': expected mono or per").arg(algorithm));
        autoOptions.Algorithm = algorithm == QLatin1String("per") ? 2 : 1;
        // Each option name is paired with a pointer to the field it fills, so both percentages
        // share one default and one check. With only --shadows 1 given, ShadowsClip becomes 1 and
        // HighlightsClip 0.1.
        for (const auto& [name, field] : {std::pair{QStringLiteral("--shadows"), &autoOptions.ShadowsClip},
                                          std::pair{QStringLiteral("--highlights"), &autoOptions.HighlightsClip}}) {
            const QString text = parsed.value(name, QStringLiteral("0.1"));
            bool ok = false;
            const float v = text.toFloat(&ok);
            // The range is tested as a negated "inside" condition because "nan" can parse as a
            // number: every comparison with NaN is false, so the negation refuses it, where a test
            // for v < 0 or v > 9.99 would let it through.
            if (!ok || !(v >= 0.0f && v <= 9.99f))
                return fail(QStringLiteral("bad %1 '%2': expected a percent from 0 to 9.99").arg(name, text));
            *field = v;
        }
        set = 0x1c;
    } else if (parsed.flags.contains(QStringLiteral("--levels"))) {
        return fail(QStringLiteral("--levels needs --auto"));
    }

    QString error;
    // A null image is the sign of failure, and error then holds the text to print.
    const QImage image = readDocumentImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    if (automatic) {
        const Document::LevelsParamsMap map = autoLevels(image, type, autoOptions);
        const bool levels = parsed.flags.contains(QStringLiteral("--levels"));
        // The settings are collected first and printed after the loop, since they form a single
        // comma-separated argument behind "Levels:" and not one line per channel.
        QStringList pairs;
        for (const auto& [id, p] : map) {
            if (levels) {
                // Builds the key prefix of the channel, so red's black point becomes
                // "Channels/Red/SrcDark=" and its number. Ids other than red and green are written
                // as Blue here.
                const QString channel = QStringLiteral("Channels/%1/").arg(id == ChannelId_Red     ? "Red"
                                                                          : id == ChannelId_Green ? "Green"
                                                                                                  : "Blue");
                // Every key of the record: a channel group without its
                // gamma is not read back as Levels.
                for (const auto& [key, value] : {std::pair{"SrcDark", p.SrcDark}, std::pair{"SrcLight", p.SrcLight},
                                                 std::pair{"Gamma", p.Gamma}, std::pair{"DstDark", p.DstDark},
                                                 std::pair{"DstLight", p.DstLight}})
                    pairs << channel + QStringLiteral("%1=%2").arg(QLatin1String(key)).arg(double(value), 0, 'g', 9);
            } else {
                // Nine significant digits are enough to get any 32-bit float back exactly from its
                // decimal text.
                std::printf("%s %.9g %.9g\n", channelName(id), double(p.SrcDark), double(p.SrcLight));
            }
        }
        if (levels)
            std::printf("Levels:%s\n", qPrintable(pairs.join(QLatin1Char(','))));
        return 0;
    }
    // The result may hold three or four histograms, depending on the set, so the loop goes by
    // GetCount() and takes the name from each histogram's own channelId, not from its position.
    const HistogramData histograms = countHistograms(image, type, set);
    for (int i = 0; i < histograms.GetCount(); ++i) {
        const Document::Histogram& h = histograms.GetHistogram(i);
        std::printf("%s", channelName(h.channelId));
        // The name is printed without a space behind it and each count brings its own in front, so
        // the line has no trailing blank.
        for (const std::int32_t bin : h.bins)
            std::printf(" %d", bin);
        std::printf("\n");
    }
    return 0;
}
