// A workspace driven by a script.
//
//   ws-script HOST.png SCRIPT OUTDIR
//
// See usage() for the details.

#include "kernel/SafeSave.h"
#include "ToolApplication.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/host/HostDocument.h"
#include "document/layers/Layer.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceScript.h"
#include "datastorage/pyramid/DataPyramid.h"

#include "ToolArgs.h"
#include "ToolImages.h"
#include "ToolInput.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

// Takes the stream as a parameter because main hands the function itself to usageRequested and
// startTool, and also calls it directly with stderr when the number of files is wrong.
void usage(std::FILE* to)
{
    // The text is itself the format string and no arguments follow, so a percent sign added to it
    // must be doubled.
    std::fprintf(to,
                 "usage: ws-script HOST.png SCRIPT OUTDIR\n"
                 "\n"
                 "Makes the first document from the image HOST.png (one raster layer, 8 bits\n"
                 "per sample, opaque alpha unless the image has its own), opens it in a\n"
                 "workspace and runs the commands of SCRIPT (\"-\" for standard input), one a\n"
                 "line. After opening and after each command it prints \"> \" and the command,\n"
                 "the history entries (index, name, kind, \"*\" on the current one), the flip\n"
                 "text, the busy state, whether the document is modified and the change flags\n"
                 "announced (hex, in order), and writes the composite of the document as\n"
                 "OUTDIR/NN.png, 8-bit RGBA (00 after opening, then 01, 02, ...; OUTDIR is\n"
                 "made when missing). Commands:\n"
                 "  fill X Y W H R G B A   a transaction writing the rectangle (values 0-255)\n"
                 "  select X Y W H         a transaction making a new active selection\n"
                 "  rollback [X Y W H R G B A]  a fill (default: the whole layer with 0 0 0 0)\n"
                 "                         in a transaction that is rolled back\n"
                 "  undo   redo   flip     history moves\n"
                 "  checkpoint [NAME]      a checkpoint after the current state\n"
                 "  export-reopen          the exported states opened again\n"
                 "  saved                  the states exported and the document marked saved\n"
                 "  layer IN.png [X Y]     a new raster layer of the image at X, Y, on top\n"
                 "  mask ID IN.png         the image, as gray, becomes layer ID's mask\n"
                 "  merge-visible   merge-all   merge ID...   rasterize ID\n"
                 "                         the merge and rasterize commands\n"
                 "  select-all   deselect   inverse   clear-guides\n"
                 "                         the selection and guideline commands\n"
                 "Blank lines and lines starting with # are skipped.\n"
                 "\n"
                 "Exit code 1 on any error.\n");
}

// Returns 1 so that main can report and leave in one statement. The report lambda in main ignores
// that value and returns false instead, after which main returns 1.
int fail(const QString& message)
{
    // The message goes through %s, so percent signs in a file name or an error text are printed as
    // they are.
    std::fprintf(stderr, "ws-script: %s\n", qPrintable(message));
    return 1;
}

// The document's composite, rendered at full size, as an 8-bit RGBA image
// (straight alpha; a missing channel reads 0).
QImage compositeImage(WorkSpace& ws)
{
    const DataStorage::DataPyramid& composite = ws.GetCompositePyramid(2);
    const ISize size = composite.size();
    // A null image tells the caller that there is nothing to show; report turns it into an error.
    if (composite.levelCount() == 0 || size.isEmpty())
        return {};
    QImage image(size.width, size.height, QImage::Format_RGBA8888);
    // A new QImage has uninitialised pixels. Clearing them first is what makes a channel that
    // getData does not write read 0.
    image.fill(0);
    const std::uint32_t rgba = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) |
                               (1u << ChannelId_Alpha);
    composite.getData(IRect(0, 0, size.width, size.height), image.bits(), unsigned(image.bytesPerLine()),
                      PixelFormat(rgba, DataStorage::ChannelType_UInt8));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before the application object exists, so a request for the usage text needs no Qt
    // setup.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs args;
    if (const auto end = startTool({}, usage, fail, args))
        return *end;
    if (args.files.size() != 3) {
        usage(stderr);
        return fail(QStringLiteral("expected HOST.png SCRIPT OUTDIR"));
    }

    QString error;
    QImage host = ToolImages::readImage(args.files[0], error);
    if (host.isNull())
        return fail(error);

    QByteArray text;
    if (args.files[1] == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read standard input"));
        // One byte more than the limit is requested so that excess can be noticed: input of
        // exactly the limit passes, while anything longer yields limit + 1 bytes and is refused
        // below.
        text = in.read(kToolSmallInputLimit + 1);
        if (text.size() > kToolSmallInputLimit)
            return fail(QStringLiteral("standard input: larger than %1 bytes").arg(kToolSmallInputLimit));
    } else if (QString why; !readToolInput(args.files[1], kToolSmallInputLimit, text, why)) {
        return fail(QStringLiteral("cannot read %1").arg(why));
    }
    std::vector<WorkSpaceCommand> commands;
    // The whole script is parsed before any folder or picture is made, so a script that does not
    // parse leaves no output behind.
    if (!ParseWorkSpaceScript(text, commands, error))
        return fail(error);

    // One picture after the opening and after each command.
    const QString outDir = args.files[2];
    // The width of 2 is a minimum: step 7 gives 07.png and step 100 gives 100.png.
    const auto stepFile = [](int index) { return QStringLiteral("%1.png").arg(index, 2, 10, QLatin1Char('0')); };
    QStringList stepFiles;
    // The bound is inclusive because opening takes step 00: three commands give 00.png to 03.png.
    for (int i = 0; i <= int(commands.size()); ++i)
        stepFiles << stepFile(i);
    // Every name the run can write is checked up front, before the folder is made. A non-empty
    // answer is the reason for refusing.
    if (const QString refused = FolderOutputsRefusal(outDir, stepFiles); !refused.isEmpty())
        return fail(refused);
    if (const QString why = Ilvex::MakeFolders(outDir); !why.isEmpty())
        return fail(why);

    // The host's pixels in 8 bits, with their own alpha when they have one.
    const bool alpha = host.hasAlphaChannel();
    // Brings any source format, such as a palette or 16-bit image, to plain bytes in R, G, B(, A)
    // order, which the channel mask below must match.
    host = host.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    std::uint32_t mask = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
    if (alpha)
        mask |= 1u << ChannelId_Alpha;
    // The same mask describes the plane and the source pixels, so a host without alpha gives a
    // three-channel plane.
    PixelPlane::ptr_t plane(new PixelPlane(mask, DataStorage::ChannelType_UInt8, ISize(host.width(), host.height())));
    // The row stride comes from the image because QImage pads rows to 4 bytes: an RGB888 row 5
    // pixels wide holds 15 bytes of pixels but takes 16.
    DataStorage::tSetData(*plane, plane->rect(), host.constBits(), unsigned(host.bytesPerLine()),
                          PixelFormat(mask, DataStorage::ChannelType_UInt8));
    DocumentList list;
    Layer* layer = CreateDocumentFromHostImage(list, plane, QImage(), 0, nullptr);
    if (!layer)
        return fail(QStringLiteral("no document made from %1").arg(args.files[0]));
    // The id is kept instead of the pointer, since the list is later moved into the workspace.
    const int layerId = layer->id;

    WorkSpace ws(QThread::NormalPriority, false);
    // Made before ws.Open so that the flags announced by opening are recorded too. The callback
    // loads images for the script with the same reader as the host.
    WorkSpaceScriptRun run(ws, layerId, [](const QString& path, QString& why) {
        return ToolImages::readImage(path, why);
    });
    // Prints the state first and then writes the picture, so when the picture fails the step's
    // text has already been printed. A false result means the error has been reported.
    auto report = [&](int index, const QString& line) -> bool {
        std::printf("> %s\n%s", qPrintable(line), qPrintable(run.Describe()));
        const QString path = QDir(outDir).filePath(stepFile(index));
        const QImage image = compositeImage(ws);
        if (image.isNull()) {
            fail(QStringLiteral("the document has no composite"));
            return false;
        }
        // An empty string means success; otherwise it is the error text.
        const QString written = ToolImages::writeImage(image, path);
        if (!written.isEmpty()) {
            fail(written);
            return false;
        }
        return true;
    };

    // Opening is step 00; the run records the flags it announces.
    {
        // The list is given up here and must not be used afterwards.
        ws.Open(std::move(list), QString(), false);
        // Handles events already waiting in the Qt queue before step 00 is described.
        QCoreApplication::processEvents();
        if (!report(0, QStringLiteral("open %1").arg(args.files[0])))
            return 1;
    }
    // Stops at the first failing command; pictures of earlier steps stay in the folder.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        QString why;
        if (!run.Run(commands[i], &why))
            return fail(QStringLiteral("line %1: %2").arg(commands[i].line).arg(why));
        // Command i belongs to step i + 1, as step 0 was the opening.
        if (!report(int(i + 1), commands[i].text))
            return 1;
    }
    std::fflush(stdout);
    return 0;
}
