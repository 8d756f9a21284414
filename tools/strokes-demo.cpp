// Paints pencil and eraser strokes on an image the way a person would: the
// masking document of the image is shown in an offscreen image window, the
// filter's pencil tool is its active tool, and each path is dragged with the
// left button through the tool's work thread and the workspace. The strokes
// are written as an indexed PNG in the strokes palette (0 transparent, 1 red
// drop, 2 blue keep, 3 green transition), which mask-compute reads as its
// STROKES.
//
//   strokes-demo IN.png OUT_STROKES.png --mode 1..4 --size N [--erase-mode 0..3] --path "x,y x,y ..." [...]
//
// Options apply to the paths that follow them, so several strokes of
// different kinds go in one run. --mode: 1 drop pencil, 2 transition pencil,
// 3 keep pencil, 4 stroke eraser; --size: the brush diameter in image pixels
// (1 to 1000); --erase-mode: 0 everything, 1 red, 2 green, 3 blue marks.

#include "ToolUsage.h"
#include "ToolImages.h"
#include "ToolPointer.h"
#include "ToolSetup.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/StrokeTool.h"
#include "filter/ui/PluginUI.h"

#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QApplication>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: strokes-demo IN.png OUT_STROKES.png --mode 1..4 --size N [--erase-mode 0..3]\n"
               "                    --path \"x,y x,y ...\" [--mode ... --size ... --path ...]...\n"
               "Paints each path with the pencil (--mode 1 drop, 2 transition, 3 keep) or the\n"
               "stroke eraser (--mode 4; --erase-mode 0 all, 1 red, 2 green, 3 blue) of the\n"
               "given diameter through the filter's tool, and writes the strokes as an indexed\n"
               "PNG in the strokes palette. Options apply to the paths after them.\n",
               to);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "strokes-demo: %s\n", qPrintable(message));
    return 1;
}

struct Stroke {
    int mode = 0;
    int size = 0;
    int eraseMode = 0;
    std::vector<DPoint> points;
};

bool parseInt(const QString& text, int low, int high, int& out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    out = v;
    return true;
}

// The options in order; each --path takes the mode, size and erase mode given
// before it.
bool parseStrokes(const QStringList& args, QStringList& files, std::vector<Stroke>& strokes, QString& error)
{
    Stroke current;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool option = a == QLatin1String("--mode") || a == QLatin1String("--size") ||
                            a == QLatin1String("--erase-mode") || a == QLatin1String("--path");
        if (!option) {
            if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
                error = QStringLiteral("unknown option %1").arg(a);
                return false;
            }
            files << a;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(a);
            return false;
        }
        const QString value = args[++i];
        if (a == QLatin1String("--mode") && !parseInt(value, 1, 4, current.mode)) {
            error = QStringLiteral("--mode must be 1 to 4, not \"%1\"").arg(value);
            return false;
        }
        if (a == QLatin1String("--size") && !parseInt(value, 1, 1000, current.size)) {
            error = QStringLiteral("--size must be 1 to 1000, not \"%1\"").arg(value);
            return false;
        }
        if (a == QLatin1String("--erase-mode") && !parseInt(value, 0, 3, current.eraseMode)) {
            error = QStringLiteral("--erase-mode must be 0 to 3, not \"%1\"").arg(value);
            return false;
        }
        if (a == QLatin1String("--path")) {
            if (current.mode == 0 || current.size == 0) {
                error = QStringLiteral("--path needs --mode and --size before it");
                return false;
            }
            Stroke s = current;
            s.points.clear();
            if (!ToolPointer::parsePath(value, s.points, error))
                return false;
            strokes.push_back(s);
        }
    }
    if (strokes.empty()) {
        error = QStringLiteral("no --path given");
        return false;
    }
    return true;
}

QImage strokesImage(const DataStorage::DataChannel& strokes)
{
    QImage out(strokes.width(), strokes.height(), QImage::Format_Indexed8);
    QVector<QRgb> palette;
    for (std::uint32_t c : kStrokePalette)
        palette << QRgb(c);
    out.setColorTable(palette);
    std::vector<std::uint8_t> row(std::size_t(strokes.width()));
    for (int y = 0; y < strokes.height(); ++y) {
        DataStorage::getData(strokes, IRect(0, y, strokes.width(), y + 1), row.data(), unsigned(strokes.width()));
        std::copy(row.begin(), row.end(), out.scanLine(y));
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    ToolPointer::useOffscreenPlatform();
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QStringList files;
    std::vector<Stroke> strokes;
    QString error;
    if (!parseStrokes(args, files, strokes, error)) {
        if (error.startsWith(QLatin1String("unknown option")))
            usage(stderr);
        return fail(error);
    }
    if (files.size() != 2) {
        usage(stderr);
        return fail(QStringLiteral("expected the files IN and OUT_STROKES"));
    }
    if (const QString refused = OutputsRefusal({files[1]}); !refused.isEmpty())
        return fail(refused);
    const QImage image = ToolImages::readDocumentImage(files[0], error);
    if (image.isNull())
        return fail(error);
    const int w = image.width(), h = image.height();

    Document::WorkSpace workspace(QThread::NormalPriority, false);
    DataUtils data(&workspace);
    OpenMaskDocument(workspace, data, ToolImages::sourcePlane(image));

    ToolPointer::Window shown(data.strokesPyramid);

    // One tool for the four entries, switched to each stroke's entry with
    // the entry's start values before the stroke's own.
    const std::unique_ptr<StrokeTool> tool = ToolSetup::make<StrokeTool>(data);
    const int entriesBefore = int(workspace.GetHistory().CurrentSlot().root->entries.size());
    for (const Stroke& s : strokes) {
        if (tool->toolType != s.mode) {
            ToolSetup::enter(*tool, s.mode, PluginUI::DefaultParameters(s.mode));
            shown.window.SetTool(tool.get());
        }
        tool->setMaxSize(1000);
        tool->setPenSize(s.size);
        tool->SetEraseMode(s.eraseMode);
        shown.drag(s.points);
        if (!ToolPointer::waitIdle(*tool))
            return fail(QStringLiteral("the tool did not finish painting"));
    }
    shown.window.SetTool(nullptr);

    const DataStorage::DataChannel* channel = data.strokesPyramid.channel(ChannelId_Indexed);
    if (!channel)
        return fail(QStringLiteral("no strokes"));
    if (const QString error = saveToolImage(strokesImage(*channel), files[1], "PNG"); !error.isEmpty())
        return fail(error);
    std::printf("%s: %dx%d, %d stroke(s), %d history step(s)\n", qPrintable(files[1]), w, h, int(strokes.size()),
                int(workspace.GetHistory().CurrentSlot().root->entries.size()) - entriesBefore);
    return 0;
}
