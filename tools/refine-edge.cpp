// Runs one refine-edge cycle of the filter's dialog on an image and its mask
// without a window, writes the refined mask and prints how long each stage
// took, so that a person can see what each setting does to an edge.
//
//   refine-edge IMAGE MASK OUT_MASK [options]
//
// See usage() for the details.

#include "kernel/SafeSave.h"
#include "ToolApplication.h"
#include "filter/refine/RefineCalculation.h"

#include "ToolArgs.h"
#include "ToolImages.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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

// The pictures --stages writes, one per stage that the cycle runs.
const char* const kStageFiles[] = {"0-input.png",   "1-band.png",     "2-mix.png",      "3-smooth.png",
                                   "4-feather.png", "5-contrast.png", "6-decontame.png"};

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: refine-edge IMAGE MASK OUT_MASK [--radius N] [--threshold N --transition N]\n"
                 "                   [--smooth N] [--feather N] [--contrast N] [--shift N] [--decontame N]\n"
                 "                   [--desaturate N] [--plus STROKES] [--minus STROKES]\n"
                 "                   [--foreground OUT] [--stages DIR]\n"
                 "\n"
                 "Refines the edge of MASK (grey, the size of IMAGE; white = kept) as the refine-edge\n"
                 "dialog does for a layer mask, and writes the result as an 8-bit grey PNG.\n"
                 "\n"
                 "  --radius N        width of the edge band re-estimated from the colours, 0..250\n"
                 "  --threshold N     colour difference up to which a band pixel is background,\n"
                 "                    -10..100 (default 0)\n"
                 "  --transition N    colour difference from which it is foreground, -10..100,\n"
                 "                    at least threshold + 5 (default 50)\n"
                 "  --smooth N        removes small jags and noise, 0..100\n"
                 "  --feather N       Gaussian feather in tenths of a pixel, 0..1000\n"
                 "  --contrast N      sharpens the edge, 0..100 percent\n"
                 "  --shift N         grows (positive) or shrinks (negative) the mask, -100..100 percent\n"
                 "  --decontame N     edge colour recovery, 0..100 percent\n"
                 "  --desaturate N    desaturates the partly transparent colours, 0..100 percent\n"
                 "  --plus STROKES    grey image (size of IMAGE): painted areas join the band\n"
                 "  --minus STROKES   grey image: painted areas leave the band\n"
                 "  --foreground OUT  also writes the colours with the refined mask as alpha\n"
                 "  --stages DIR      also writes the mask after each stage into DIR\n"
                 "\n"
                 "Prints one line per stage that ran with its time in milliseconds.\n"
                 "Exit code 1 on any error.\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "refine-edge: %s\n", qPrintable(message));
    return 1;
}

// Converts the channel to 8 bits, reads it into a packed buffer and copies it row by row. The copy
// cannot be one block, because QImage pads scan lines to a multiple of four bytes: a row of 5
// pixels takes 8 bytes. The result is null when the image cannot be allocated.
QImage grayImage(const DataChannel& channel)
{
    const int w = channel.width(), h = channel.height();
    QImage out(w, h, QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    const DataChannel bytes(channel, ChannelType_UInt8);
    std::vector<std::uint8_t> samples(size_t(w) * size_t(h));
    getData(bytes, IRect(0, 0, w, h), samples.data(), unsigned(w));
    for (int y = 0; y < h; ++y)
        std::copy_n(samples.data() + size_t(y) * size_t(w), w, out.scanLine(y));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // A request for help is answered before the application object exists, so it needs no GUI
    // start-up.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    const QStringList options = {
        QStringLiteral("--radius"),   QStringLiteral("--threshold"), QStringLiteral("--transition"),
        QStringLiteral("--smooth"),   QStringLiteral("--feather"),   QStringLiteral("--contrast"),
        QStringLiteral("--shift"),    QStringLiteral("--decontame"), QStringLiteral("--desaturate"),
        QStringLiteral("--plus"),     QStringLiteral("--minus"),     QStringLiteral("--foreground"),
        QStringLiteral("--stages")};
    if (const std::optional<int> code = startTool(options, usage, fail, parsed))
        return *code;
    if (parsed.files.size() != 3) {
        usage(stderr);
        return fail(QStringLiteral("expected the files IMAGE, MASK and OUT_MASK"));
    }

    ns_RefineEdge::RefineParams p;
    p.useMask = true;
    // Each entry names an option, its lowest and highest value and the field that receives it. The
    // result is an error text, empty when all values are accepted. The limits repeat those in
    // usage() and must be changed together with them.
    const QString bad = readIntOptions(parsed, {{"--radius", 0, 250, &p.edgeRadius},
                                                {"--threshold", -10, 100, &p.thresDrop},
                                                {"--transition", -10, 100, &p.transDrop},
                                                {"--smooth", 0, 100, &p.smooth},
                                                {"--feather", 0, 1000, &p.feather},
                                                {"--contrast", 0, 100, &p.contrast},
                                                {"--shift", -100, 100, &p.shift},
                                                {"--decontame", 0, 100, &p.decontame},
                                                {"--desaturate", 0, 100, &p.desaturate}});
    if (!bad.isEmpty())
        return fail(bad);
    // The ranges above look at one option at a time, so the pair is checked here. With the default
    // transition of 50, a threshold of 45 passes and 46 is refused, since 46 + 5 = 51. A threshold
    // above 95 can never pass, because the transition ends at 100.
    if (p.transDrop < p.thresDrop + 5)
        return fail(QStringLiteral("the transition (%1) must be at least the threshold (%2) + 5")
                        .arg(p.transDrop)
                        .arg(p.thresDrop));

    // Every file this run may write, before any work: the stages' pictures
    // too, whichever of them the cycle runs.
    const QString foreground = parsed.value(QStringLiteral("--foreground"));
    const QString stagesDir = parsed.value(QStringLiteral("--stages"));
    QStringList stageFiles;
    for (const char* file : kStageFiles)
        stageFiles << QLatin1String(file);
    // One variable carries the message of either check. The folder check runs only when the first
    // one returned an empty text, and its answer then replaces that text.
    if (QString refused = OutputsRefusal({parsed.files[2], foreground}); !refused.isEmpty()
        || !(refused = FolderOutputsRefusal(stagesDir, stageFiles)).isEmpty())
        return fail(refused);

    QString error;
    // The image is read first because its size is the one that the mask and both stroke images
    // must have.
    const QImage image = readDocumentImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    const int w = image.width(), h = image.height();

    // All inputs are set on this object before start(), and its results are read only after
    // wait(). That order is what keeps the two threads from touching the channels at the same
    // time.
    ns_RefineEdge::calcThread thread;
    thread.srcImage = sourcePlane(image);
    if (!readGrayOfSize(parsed.files[1], image.size(), "mask", thread.dc_src, error))
        return fail(error);
    // The output channel starts as the input mask. It is the channel later written to OUT_MASK and
    // used as alpha for the foreground picture.
    thread.dc_dst = thread.dc_src;
    const QString plus = parsed.value(QStringLiteral("--plus")), minus = parsed.value(QStringLiteral("--minus"));
    // Without the option the stroke channel stays as it was constructed, which the test for
    // painted strokes below has to allow for.
    if (!plus.isEmpty() && !readGrayOfSize(plus, image.size(), "plus strokes", thread.dc_plus, error))
        return fail(error);
    if (!minus.isEmpty() && !readGrayOfSize(minus, image.size(), "minus strokes", thread.dc_minus, error))
        return fail(error);
    // A channel counts as painted unless it is empty or holds 0 throughout. A fully white image is
    // uniform too, but its value is not 0, so it counts as painted.
    const auto painted = [](const DataChannel& strokes) {
        std::uint8_t v = 0;
        return strokes.width() > 0 && !(strokes.isUniform(&v) && v == 0);
    };
    // An all-black stroke image therefore sets the same flag as leaving the option out.
    p.noStrokes = !painted(thread.dc_plus) && !painted(thread.dc_minus);
    // The request and the thread get the same serial, so the strokes the request refers to are the
    // ones loaded above.
    p.strokesSerial = 1;
    thread.strokesSerial = 1;
    // The folder is made only after all the inputs were read, so a bad mask or stroke file does
    // not leave a new folder behind.
    if (const QString why = stagesDir.isEmpty() ? QString() : Ilvex::MakeFolders(stagesDir); !why.isEmpty())
        return fail(why);

    // Stage times: from one stage's entry to the next one's (the last one to
    // the end of the cycle).
    QStringList stages;
    std::vector<qint64> starts;
    QElapsedTimer clock;
    // Name and time are added together, so stages[i] and starts[i] always belong to the same
    // stage. The lambda refers to local variables by reference; they are read only after wait(),
    // so no lock is needed.
    thread.onStage = [&](const QString& stage) {
        stages << stage;
        starts.push_back(clock.nsecsElapsed());
    };
    thread.requested = p;
    // The clock must run before the thread does, because the callback reads it as soon as the
    // first stage begins.
    clock.start();
    thread.start();
    thread.wait();
    const qint64 end = clock.nsecsElapsed();
    // A cycle that ended without a result stops the run here, before any picture is written.
    if (!thread.resultReady.load())
        return fail(QStringLiteral("the computation did not complete"));
    // If stages start at 2 ms and 5 ms and the cycle ends at 9 ms, they print as 3.0 and 4.0 ms.
    // The total is 9.0 ms, because it also counts the time before the first stage.
    for (int i = 0; i < stages.size(); ++i) {
        const qint64 next = i + 1 < stages.size() ? starts[size_t(i) + 1] : end;
        std::printf("%s: %.1f ms\n", qPrintable(stages[i]), double(next - starts[size_t(i)]) / 1e6);
    }
    std::printf("total: %.1f ms\n", double(end) / 1e6);

    // The mask and the foreground picture are both built before either is saved, so running out of
    // memory here leaves no half-finished set of outputs.
    const QImage mask = grayImage(thread.dc_dst);
    if (mask.isNull())
        return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));
    QImage colours;
    if (!foreground.isEmpty()) {
        // The computed colours are used only when the settings change colours; otherwise the
        // source colours get the refined mask as alpha.
        colours = foregroundImage(p.changesColours() ? thread.dstImage : thread.srcImage, thread.dc_dst);
        if (colours.isNull())
            return fail(QStringLiteral("out of memory for %1x%2").arg(w).arg(h));
    }
    error = writeImage(mask, parsed.files[2]);
    if (!error.isEmpty())
        return fail(error);
    if (!foreground.isEmpty()) {
        error = writeImage(colours, foreground);
        if (!error.isEmpty())
            return fail(error);
    }
    if (!stagesDir.isEmpty()) {
        // Only the stages this cycle ran have a picture.
        struct Shot {
            const char* file;
            // A null name marks a picture that does not depend on a stage and is always written.
            const char* stage;
            // Points into the thread object, so nothing is copied and the table must not outlive
            // it.
            const DataChannel* channel;
        };
        // The names must match the texts that onStage reports, or the picture is silently skipped.
        // The contrast picture is taken from the output channel itself, the same one that went to
        // OUT_MASK.
        const Shot shots[] = {{kStageFiles[0], nullptr, &thread.dc_src},
                              {kStageFiles[1], "RadiusMap", &thread.cacheRadiusMap},
                              {kStageFiles[2], "RadiusMix", &thread.cacheRadiusMix},
                              {kStageFiles[3], "Smooth", &thread.cacheSmooth},
                              {kStageFiles[4], "Feather", &thread.cacheFeather},
                              {kStageFiles[5], "Contrast", &thread.dc_dst}};
        for (const Shot& s : shots) {
            // Skipped stages leave gaps in the numbering: if only the band and feather stages ran,
            // the folder gets files 0, 1 and 4.
            if (s.stage && !stages.contains(QLatin1String(s.stage)))
                continue;
            error = writeImage(grayImage(*s.channel), QDir(stagesDir).filePath(QLatin1String(s.file)));
            if (!error.isEmpty())
                return fail(error);
        }
        // This stage yields colours and not a mask, so its picture is built with alpha and cannot
        // be a row of the table above.
        if (stages.contains(QLatin1String("Decontame"))) {
            error = writeImage(foregroundImage(thread.dstImage, thread.dc_dst),
                               QDir(stagesDir).filePath(QLatin1String(kStageFiles[6])));
            if (!error.isEmpty())
                return fail(error);
        }
    }
    return 0;
}
