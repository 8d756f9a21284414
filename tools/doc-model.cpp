// The document model from the command line.
//
//   doc-model raster OUT.png [--shape star|square|circle] [--pos X,Y] [--angle A]
//                            [--size N] [--scale S]
//   doc-model history SCRIPT
//
// See usage() for the details.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/history/HistoryScript.h"
#include "document/objects/DocPath.h"

#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using Ilvex::DataStorage::VPath;
using Ilvex::DataStorage::VPaths;

namespace {

// Rasterises one placed shape into a grey mask image, or replays a script of undo-history commands
// and prints the state after each. main takes the first plain argument as the command and passes
// the parsed arguments to raster or history, whose return value becomes the exit code. raster
// checks its options before it builds a path; history parses the whole script before it runs the
// first command. Results go to standard output, while errors go through fail, which startTool is
// given as well.
void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: doc-model raster OUT [--shape S] [--pos X,Y] [--angle A] [--size N] [--scale F]\n"
                 "       doc-model history SCRIPT\n"
                 "\n"
                 "raster: makes a document path of one shape, places it and writes its\n"
                 "rasterised 8-bit mask to OUT as a grey PNG (or the format of its extension).\n"
                 "The mask's pixel (0, 0) is the document pixel floor(X), floor(Y); its size\n"
                 "is a multiple of 64. Prints the mask size and the bounds of its non-zero\n"
                 "pixels.\n"
                 "\n"
                 "  --shape S   star (five points, one outline, default), square or circle\n"
                 "  --pos X,Y   document position of the shape's bounding box (default 0,0)\n"
                 "  --angle A   rotation in degrees about the shape's centre (default 0)\n"
                 "  --size N    side of the unrotated shape, 1 to 16384 (default 100)\n"
                 "  --scale F   scale factor, 0.01 to 100 (default 1)\n"
                 "\n"
                 "history: runs the commands of SCRIPT (\"-\" for standard input) on an undo\n"
                 "history of synthetic document versions, one command a line; after each it\n"
                 "prints the entries (index, name, kind, version, \"*\" on the current one,\n"
                 "\"brush\" on the history-brush source), the current version and the text\n"
                 "of the flip action. Commands:\n"
                 "  commit NAME [merge]   nochange NAME   cancel NAME   undo   redo   flip\n"
                 "  goto INDEX   checkpoint NAME [INDEX]   autosave   rename INDEX NAME\n"
                 "  delete INDEX [LAST]   brush INDEX   limit N\n"
                 "Blank lines and lines starting with # are skipped. Fails when a version\n"
                 "kept by the history no longer has the pixels it was made with.\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

// Returns the exit code as well as printing, so a caller can report and leave with one return
// statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "doc-model: %s\n", qPrintable(message));
    return 1;
}

bool parseNumber(const QString& text, double& out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(out);
}

// Builds the outline in a box from (0, 0) to (size, size), not yet moved, turned or scaled. Any
// name other than square or circle gives the star, so raster checks the name first. The star's
// points lie on the circle inside that box and do not reach all its sides: at size 100 it spans
// about 2.4 to 97.6 across and 0 to 90.5 down.
VPath::shared_ptr_t makeShape(const QString& shape, double size)
{
    VPath* p = new VPath();
    const double r = size / 2;
    if (shape == QLatin1String("square")) {
        p->moveTo(0, 0);
        p->lineTo(size, 0);
        p->lineTo(size, size);
        p->lineTo(0, size);
    } else if (shape == QLatin1String("circle")) {
        // Distance from a quarter arc's end to its control point that makes a cubic curve follow a
        // circle closely. With size 100, r is 50 and k about 27.6, so the first control point is
        // (100, 77.6).
        const double k = 0.5522847498 * r;
        p->moveTo(size, r);
        p->cubicTo({size, r + k}, {r + k, size}, {r, size});
        p->cubicTo({r - k, size}, {0, r + k}, {0, r});
        p->cubicTo({0, r - k}, {r - k, 0}, {r, 0});
        p->cubicTo({r + k, 0}, {size, r - k}, {size, r});
    } else {
        // One outline through every second point; the winding rule fills the
        // centre as well.
        for (int i = 0; i < 5; ++i) {
            // Starts at the top, as y grows downwards, and turns 144 degrees a step. With size 100
            // the first point is (50, 0) and the second about (79.4, 90.5).
            const double a = -M_PI / 2 + i * 4 * M_PI / 5;
            const double x = r + r * std::cos(a), y = r + r * std::sin(a);
            if (i == 0)
                p->moveTo(x, y);
            else
                p->lineTo(x, y);
        }
    }
    p->setWindingFill(true);
    // The square and the star draw no line back to their first point and rely on this for the last
    // edge; the circle already ends where it began.
    p->setClosed(true);
    return VPath::shared_ptr_t(p);
}

// files[0] is the command word itself, so one output file makes two entries.
int raster(const ToolArgs& parsed)
{
    if (parsed.files.size() != 2)
        return fail(QStringLiteral("raster needs exactly one output file"));
    const QString out = parsed.files[1];
    if (const QString refused = OutputsRefusal({out}); !refused.isEmpty())
        return fail(refused);

    const QString shape = parsed.value(QStringLiteral("--shape"), QStringLiteral("star"));
    if (shape != QLatin1String("star") && shape != QLatin1String("square") && shape != QLatin1String("circle"))
        return fail(QStringLiteral("unknown shape '%1': expected star, square or circle").arg(shape));

    const QString posText = parsed.value(QStringLiteral("--pos"), QStringLiteral("0,0"));
    const QStringList xy = posText.split(QLatin1Char(','));
    double x = 0, y = 0;
    if (xy.size() != 2 || !parseNumber(xy[0], x) || !parseNumber(xy[1], y))
        return fail(QStringLiteral("bad position '%1': expected X,Y").arg(posText));
    // This limit also keeps the floored position, printed at the end, within the range of int.
    if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
        return fail(QStringLiteral("position '%1' is too far out (at most 1000000)").arg(posText));

    double angle = 0, size = 100, scale = 1;
    const QString angleText = parsed.value(QStringLiteral("--angle"), QStringLiteral("0"));
    if (!parseNumber(angleText, angle) || std::fabs(angle) > 1e6)
        return fail(QStringLiteral("bad angle '%1'").arg(angleText));
    const QString sizeText = parsed.value(QStringLiteral("--size"), QStringLiteral("100"));
    if (!parseNumber(sizeText, size) || !(size >= 1 && size <= 16384))
        return fail(QStringLiteral("bad size '%1': expected 1 to 16384").arg(sizeText));
    const QString scaleText = parsed.value(QStringLiteral("--scale"), QStringLiteral("1"));
    if (!parseNumber(scaleText, scale) || !(scale >= 0.01 && scale <= 100))
        return fail(QStringLiteral("bad scale '%1': expected 0.01 to 100").arg(scaleText));
    // Size and scale can each be in range while their product is not: 1000 at scale 20 would be
    // 20000. The test ignores rotation, so a turned square's bounds can still be up to about 1.41
    // times the limit.
    if (size * scale > 16384)
        return fail(QStringLiteral("the scaled shape is larger than 16384"));

    const QFileInfo info(out);
    if (!info.absoluteDir().exists())
        return fail(QStringLiteral("no folder for %1").arg(out));

    DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
    DocPath path;
    // A reference to the path's own pointer: what is set through it below is what path.GetBounds()
    // works from later. It is detached before any field is written.
    DocPath::DataPtr& data = path.GetDataForWrite();
    DocPath::DetachData(data);
    data->paths = new VPaths(QStringLiteral("DocPath"));
    data->paths->append(makeShape(shape, size));
    data->angle = float(angle);
    data->scaleX = data->scaleY = scale;
    data->position = {x, y};
    // Must follow all the assignments above, since the shape and its placement are its input; the
    // mask is read only after it succeeds.
    if (!data->Rasterize(context, nullptr))
        return fail(QStringLiteral("the path could not be rasterised"));

    const DataStorage::DataChannel& mask = data->mask;
    QImage image(mask.width(), mask.height(), QImage::Format_Grayscale8);
    if (image.isNull())
        return fail(QStringLiteral("out of memory"));
    // QImage pads its rows to four bytes, so the row step passed is bytesPerLine and not the
    // width.
    DataStorage::getData(mask, IRect(0, 0, mask.width(), mask.height()), image.bits(),
                         unsigned(image.bytesPerLine()));
    if (const QString error = saveToolImage(image, out); !error.isEmpty())
        return fail(error);

    const IRect b = path.GetBounds();
    // floor and not a plain cast, which would round towards zero: X = -0.5 belongs to pixel -1,
    // not 0.
    std::printf("mask %d x %d at %d,%d\nbounds %d %d %d %d\n", mask.width(), mask.height(), int(std::floor(x)),
                int(std::floor(y)), b.left, b.top, b.right, b.bottom);
    return 0;
}

int history(const ToolArgs& parsed)
{
    if (parsed.files.size() != 2)
        return fail(QStringLiteral("history needs exactly one script file"));
    // startTool accepts raster's options whatever the command is, so they have to be refused here.
    if (!parsed.values.isEmpty())
        return fail(QStringLiteral("history takes no options"));
    const QString path = parsed.files[1];
    QFile file;
    QString why;
    // The comma expression sets the name before opening. Only openToolInput is given why, so it
    // stays empty when standard input cannot be opened, and the message below then leaves the
    // reason out.
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), openToolInput(file, why));
    if (!opened)
        return fail(why.isEmpty() ? QStringLiteral("cannot read %1").arg(path)
                                  : QStringLiteral("cannot read %1: %2").arg(path, why));
    // One byte over the limit bounds the memory used, yet still tells a script that is too long
    // from one exactly at the limit.
    const QByteArray text = file.read(kMaxHistoryScriptBytes + 1);
    std::vector<HistoryCommand> commands;
    QString error;
    if (!ParseHistoryScript(text, commands, error))
        return fail(QStringLiteral("%1: %2").arg(path, error));

    // One run carries the history through all the commands; its state before the first is printed
    // as "start".
    HistoryScriptRun run;
    std::printf("start\n%s", qUtf8Printable(run.Describe()));
    for (const HistoryCommand& c : commands) {
        const QString note = run.Run(c);
        std::printf("> %s\n", qUtf8Printable(c.text));
        if (!note.isEmpty())
            std::printf("(%s)\n", qUtf8Printable(note));
        std::printf("%s", qUtf8Printable(run.Describe()));
        // Checked after every command, so a failure is reported with the line of the command that
        // brought it to light.
        if (!run.Check(error)) {
            // Standard output may be buffered when redirected; flushing puts the states printed so
            // far ahead of the error message.
            std::fflush(stdout);
            return fail(QStringLiteral("line %1: %2").arg(c.line).arg(error));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before the application object exists, as the help text does not need one.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    QCoreApplication app(argc, argv);
    ToolArgs parsed;
    const QStringList options = {QStringLiteral("--shape"), QStringLiteral("--pos"), QStringLiteral("--angle"),
                                 QStringLiteral("--size"), QStringLiteral("--scale")};
    if (const auto exitCode = startTool(options, usage, fail, parsed))
        return *exitCode;
    if (parsed.files.isEmpty()) {
        usage(stderr);
        return fail(QStringLiteral("expected a command: raster or history"));
    }
    if (parsed.files[0] == QLatin1String("raster"))
        return raster(parsed);
    if (parsed.files[0] == QLatin1String("history"))
        return history(parsed);
    usage(stderr);
    return fail(QStringLiteral("unknown command '%1'").arg(parsed.files[0]));
}
