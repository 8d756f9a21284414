// Runs the chroma-key computation of the filter's dialog on an image without
// a window and writes the mask, so that a person can see what a key removes.
//
//   chroma-key IMAGE.png OUT_MASK.png --key R,G,B [--key ...] [options]
//
// See usage() for the details.

#include "ToolApplication.h"
#include "filter/chroma/ChromaKeyThread.h"

#include "ToolArgs.h"
#include "ToolImages.h"

#include <QGuiApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace ToolImages;

namespace {

// The ranges given here are enforced by the table of integer options in main, so a changed limit
// has to be changed in both places.
void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: chroma-key IMAGE OUT_MASK --key R,G,B [--key R,G,B [--key R,G,B]] [--threshold N]\n"
                 "                  [--transition N] [--mode classic|nolum|adapt] [--blur N] [--smart N]\n"
                 "                  [--decontame N] [--desaturate N] [--foreground OUT]\n"
                 "\n"
                 "Makes the pixels of IMAGE (as imgconv reads it; sRGB) that are close to one of\n"
                 "up to three key colours transparent and writes the mask as an 8-bit grey PNG:\n"
                 "black where a key is removed, white where the image is kept, grey between.\n"
                 "\n"
                 "  --key R,G,B       a key colour, 0..255 each (one to three keys)\n"
                 "  --threshold N     distance up to which a pixel is removed, 0..97 (default 2)\n"
                 "  --transition N    distance from which a pixel is kept, at least threshold + 3,\n"
                 "                    up to 100 (default 20)\n"
                 "  --mode M          classic: keys with lightness (default); nolum: lightness\n"
                 "                    ignored; adapt: keys follow the background across the image\n"
                 "  --blur N          Gaussian blur of the mask in tenths of a pixel, 0..100\n"
                 "  --smart N         edge-aware blur radius in pixels, 0..5 (not with --blur)\n"
                 "  --decontame N     removes the key's share from edge colours, 0..100 percent\n"
                 "  --desaturate N    desaturates edge colours, 0..100 percent\n"
                 "  --foreground OUT  also writes the corrected colours with the mask as alpha\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

// Gives back the exit code 1, so that main can end with the message in a single statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "chroma-key: %s\n", qPrintable(message));
    return 1;
}

// Both limits are inclusive. On text that isn't a whole number or lies outside them, `out` keeps
// its old value.
bool parseInt(const QString& text, int lo, int hi, int& out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Spaces around the parts are allowed, so "0, 255, 0" is a key. "0,255," also splits into three
// parts, but the empty last one isn't a number and the key is refused. `out` is set only once all
// three parts are valid.
bool parseKey(const QString& text, QColor& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    int c[3];
    for (int i = 0; i < 3; ++i)
        if (!parseInt(parts[i].trimmed(), 0, 255, c[i]))
            return false;
    out = QColor(c[0], c[1], c[2]);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    // --key may be given more than once: taken out before the common parser.
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QStringList keyTexts;
    // The index moves on only past arguments that stay. After a --key, removing twice at the same
    // index takes out the option and then its value, which has moved into its place; the next
    // argument to look at is then at i already.
    for (int i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--key")) {
            // Only a --key at the very end lacks a value. In "--key --blur" the second word is
            // taken as the colour and is refused later by parseKey.
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--key needs a value"));
            keyTexts << args[i + 1];
            args.removeAt(i);
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    const QStringList options = {QStringLiteral("--threshold"), QStringLiteral("--transition"),
                                 QStringLiteral("--mode"),      QStringLiteral("--blur"),
                                 QStringLiteral("--smart"),     QStringLiteral("--decontame"),
                                 QStringLiteral("--desaturate"), QStringLiteral("--foreground")};
    // The remaining list no longer holds any --key, which is why that option isn't among the ones
    // passed here.
    const ToolArgs parsed = parseToolArgs(args, options);
    if (!parsed.error.isEmpty()) {
        if (parsed.unknownOption)
            usage(stderr);
        return fail(parsed.error);
    }
    if (parsed.files.size() != 2) {
        usage(stderr);
        return fail(QStringLiteral("expected the files IMAGE and OUT_MASK"));
    }
    if (keyTexts.isEmpty() || keyTexts.size() > 3)
        return fail(QStringLiteral("expected one to three --key colours, got %1").arg(keyTexts.size()));

    ns_ChromaKey::ChromaKeyParams p;
    // Keys fill the three fields in the order given; fields without a key keep what
    // ChromaKeyParams starts with.
    for (int i = 0; i < keyTexts.size(); ++i) {
        QColor key;
        if (!parseKey(keyTexts[i], key))
            return fail(QStringLiteral("bad key '%1': expected R,G,B with 0..255 each").arg(keyTexts[i]));
        (i == 0 ? p.ChromaKey0 : i == 1 ? p.ChromaKey1 : p.ChromaKey2) = key;
    }
    // Ties an option to its inclusive range and to the field of `p` it sets, so one loop can
    // handle all the integer options.
    struct IntOption {
        const char* name;
        int lo, hi;
        std::int32_t* field;
    };
    // The single ranges already leave room for the distance of 3 demanded below: the highest
    // threshold, 97, goes with the highest transition, 100, and the lowest transition, 3, with
    // threshold 0.
    const IntOption ints[] = {{"--threshold", 0, 97, &p.Threshold}, {"--transition", 3, 100, &p.Transition},
                              {"--blur", 0, 100, &p.BlurRadius},    {"--smart", 0, 5, &p.SmartBlur},
                              {"--decontame", 0, 100, &p.Decontame}, {"--desaturate", 0, 100, &p.Desaturate}};
    for (const IntOption& o : ints) {
        const QString name = QString::fromLatin1(o.name);
        // An option that wasn't given leaves its field at the starting value.
        if (!parsed.values.contains(name))
            continue;
        int v = 0;
        if (!parseInt(parsed.value(name), o.lo, o.hi, v))
            return fail(QStringLiteral("bad %1 '%2': expected an integer from %3 to %4")
                            .arg(name, parsed.value(name))
                            .arg(o.lo)
                            .arg(o.hi));
        *o.field = v;
    }
    // Compared after the loop, since either value may come from the command line or be a default.
    // With the default transition of 20, --threshold 17 alone passes (20 is not below 20), while
    // --threshold 18 alone is refused (20 < 21).
    if (p.Transition < p.Threshold + 3)
        return fail(QStringLiteral("the transition (%1) must be at least the threshold (%2) + 3")
                        .arg(p.Transition)
                        .arg(p.Threshold));
    // Only two values above zero conflict; --blur 0 together with --smart 2 is accepted.
    if (p.BlurRadius > 0 && p.SmartBlur > 0)
        return fail(QStringLiteral("--blur and --smart exclude each other"));
    const QString mode = parsed.value(QStringLiteral("--mode"), QStringLiteral("classic"));
    if (mode == QLatin1String("classic"))
        p.UseLumen = 1;
    else if (mode == QLatin1String("nolum"))
        p.UseLumen = 0;
    else if (mode == QLatin1String("adapt"))
        p.UseLumen = 2;
    else
        return fail(QStringLiteral("bad mode '%1': expected classic, nolum or adapt").arg(mode));

    // Stays empty when the option is missing, and an empty name means further down that no second
    // image is made or written.
    const QString foreground = parsed.value(QStringLiteral("--foreground"));
    if (const QString refused = OutputsRefusal({parsed.files[1], foreground}); !refused.isEmpty())
        return fail(refused);

    QString error;
    const QImage image = readImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    const int w = image.width(), h = image.height();
    // The limit is 2^28 pixels: 16384x16384 just passes. The product is formed in 64 bits because
    // 50000 * 50000, for one, doesn't fit into an int.
    if (int64_t(w) * h > (int64_t(1) << 28))
        return fail(QStringLiteral("%1x%2 is too large").arg(w).arg(h));

    // The thread object carries the input and the results. All its input has to be in place before
    // start(), since the computation may read it from then on.
    ns_ChromaKey::calcThread thread;
    thread.srcImage = sourcePlane(image);
    thread.savedMask = DataChannel(ISize(w, h), ChannelType_UInt8);
    // Filled explicitly, so the computation begins with a mask at its maximum everywhere.
    fillRectMax(thread.savedMask, IRect(0, 0, w, h));
    thread.alphaChannel = DataChannel(ISize(w, h), ChannelType_UInt8);
    thread.attachState = 1;
    thread.requested = p;
    thread.start();
    // Blocks until the thread has ended; only after that are its channels read here.
    thread.wait();
    // The end of the thread alone doesn't prove a result, so the flag is asked before the mask is
    // used.
    if (!thread.resultReady.load())
        return fail(QStringLiteral("the computation did not complete"));

    QImage mask(w, h, QImage::Format_Grayscale8);
    if (mask.isNull())
        return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));
    // A buffer without padding, w bytes per row, which is also the row length handed to getData.
    std::vector<std::uint8_t> alpha(size_t(w) * size_t(h));
    getData(thread.alphaChannel, IRect(0, 0, w, h), alpha.data(), unsigned(w));
    // Copied row by row because QImage pads its scan lines to a multiple of four bytes: with w = 5
    // a line takes 8 bytes in the image but 5 in the buffer.
    for (int y = 0; y < h; ++y)
        std::copy_n(alpha.data() + size_t(y) * size_t(w), w, mask.scanLine(y));
    // The colours are assembled before the first file is written, so running out of memory here
    // leaves no mask behind without its foreground.
    QImage colours;
    if (!foreground.isEmpty()) {
        colours = foregroundImage(thread.dstImage, thread.alphaChannel);
        if (colours.isNull())
            return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));
    }
    error = writeImage(mask, parsed.files[1]);
    if (!error.isEmpty())
        return fail(error);
    // The mask is on disk by now; if this second write fails, it stays there and the exit code is
    // still 1.
    if (!foreground.isEmpty()) {
        error = writeImage(colours, foreground);
        if (!error.isEmpty())
            return fail(error);
    }
    return 0;
}
