// One quick-selection stroke on an image the way a person would paint it:
// the masking document of the image (with the selection from --base, when
// given) is shown in an offscreen image window, the filter's quick-selection
// brush is the active tool, and the path is dragged with the left button
// through the tool's work thread and the workspace. The active selection is
// written as an 8-bit gray PNG of the image's size (255 selected).
//
//   quickselect-demo IN.png OUT_SEL.png --tolerance T --mode replace|add|subtract --path "x,y x,y ..."
//                    [--size N] [--base SEL.png]

#include "ToolArgs.h"
#include "ToolImages.h"
#include "ToolPointer.h"
#include "ToolSelection.h"
#include "ToolSetup.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/SmartTool.h"
#include "filter/ui/PluginUI.h"

#include "document/workspace/WorkSpace.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: quickselect-demo IN.png OUT_SEL.png --tolerance T --mode replace|add|subtract\n"
               "                        --path \"x,y x,y ...\" [--size N] [--base SEL.png]\n"
               "Paints one stroke with the filter's quick-selection brush (tolerance 0 to 100;\n"
               "0 paints soft discs, above 0 floods similar colours) and writes the selection\n"
               "as 8-bit gray (255 selected). --base gives the selection to start from.\n",
               to);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "quickselect-demo: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    ToolPointer::useOffscreenPlatform();
    QApplication app(argc, argv);
    ToolArgs parsed;
    if (const auto end = startTool({QStringLiteral("--tolerance"), QStringLiteral("--mode"), QStringLiteral("--path"),
                                    QStringLiteral("--size"), QStringLiteral("--base")},
                                   usage, fail, parsed))
        return *end;
    if (parsed.files.size() != 2) {
        usage(stderr);
        return fail(QStringLiteral("expected the files IN and OUT_SEL"));
    }
    bool ok = false;
    const int tolerance = parsed.value(QStringLiteral("--tolerance")).toInt(&ok);
    // toInt() gives 0 for bad text, and 0 is a valid tolerance, the soft disc brush, so ok is
    // tested too.
    if (!ok || tolerance < 0 || tolerance > 100)
        return fail(QStringLiteral("--tolerance must be 0 to 100"));
    const QString modeText = parsed.value(QStringLiteral("--mode"));
    // -1 stands for an unknown word; the test below works as long as the SmartTool modes are not
    // negative.
    const int mode = modeText == QLatin1String("replace") ? SmartTool::ModeReplace
                     : modeText == QLatin1String("add")   ? SmartTool::ModeAdd
                     : modeText == QLatin1String("subtract") ? SmartTool::ModeSubtract
                                                             : -1;
    if (mode < 0)
        return fail(QStringLiteral("--mode must be replace, add or subtract"));
    // Used as it is without --size; the range check covers typed values alone.
    int size = 50;
    if (parsed.values.contains(QStringLiteral("--size"))) {
        size = parsed.value(QStringLiteral("--size")).toInt(&ok);
        if (!ok || size < 1 || size > 1000)
            return fail(QStringLiteral("--size must be 1 to 1000"));
    }
    std::vector<DPoint> path;
    QString error;
    if (!parsed.values.contains(QStringLiteral("--path")))
        return fail(QStringLiteral("no --path given"));
    if (!ToolPointer::parsePath(parsed.value(QStringLiteral("--path")), path, error))
        return fail(error);

    if (const QString refused = OutputsRefusal({parsed.files[1]}); !refused.isEmpty())
        return fail(refused);
    const QImage image = ToolImages::readDocumentImage(parsed.files[0], error);
    if (image.isNull())
        return fail(error);
    const int w = image.width(), h = image.height();
    DataStorage::DataChannel base;
    // Without --base the channel stays empty, and its zero width is what later tells that there is
    // no starting selection. A given one must have the picture's size.
    if (parsed.values.contains(QStringLiteral("--base")) &&
        !ToolImages::readGrayOfSize(parsed.value(QStringLiteral("--base")), image.size(), "selection", base, error))
        return fail(error);

    // data is built on the workspace's address, so the workspace is declared first and destroyed
    // last.
    Document::WorkSpace workspace(QThread::NormalPriority, false);
    DataUtils data(&workspace);
    // One plane feeds both the document and the brush's colour copy, so the two match pixel for
    // pixel.
    const DataStorage::PixelPlane pixels = ToolImages::sourcePlane(image);
    OpenMaskDocument(workspace, data, pixels);
    // The Lab copy of the picture the brush compares colours in.
    if (!data.Transcate(pixels, nullptr))
        return fail(QStringLiteral("cannot prepare the picture"));
    // Added before the stroke so that add and subtract have something to work on, and before the
    // history is counted so that it is not taken for a step of the stroke.
    if (base.width() > 0)
        ToolSelection::addBase(workspace, base);
    ToolPointer::Window shown(data.strokesPyramid);

    // The defaults go in first and the command line's values replace them; the tolerance travels
    // under the key lambda.
    ToolParameters map = PluginUI::DefaultParameters(ModeQuickSelection);
    ToolSetup::setPenSize(map, size);
    map.insert(QStringLiteral("lambda"), tolerance);
    map.insert(QStringLiteral("mode"), mode);
    const std::unique_ptr<SmartTool> tool = ToolSetup::make<SmartTool>(data);
    // The tool gets its mode and parameters before the window can send it a press, so the first
    // point is already painted with them.
    ToolSetup::enter(*tool, ModeQuickSelection, map);
    shown.window.SetTool(tool.get());
    // Subtracted at the end: 3 entries here and 4 after the stroke print 1 step.
    const int entriesBefore = int(workspace.GetHistory().CurrentSlot().root->entries.size());
    shown.drag(path);
    // The painting runs on the tool's work thread, so the drag can return before it is done;
    // reading the selection without this wait could give an unfinished one.
    if (!ToolPointer::waitIdle(*tool))
        return fail(QStringLiteral("the tool did not finish painting"));
    // The window has a bare pointer to the tool, so it lets go before the unique_ptr deletes it.
    shown.window.SetTool(nullptr);

    const QImage out = ToolSelection::activeImage(workspace, w, h);
    if (const QString error = saveToolImage(out, parsed.files[1], "PNG"); !error.isEmpty())
        return fail(error);
    std::printf("%s: %dx%d, %d history step(s)\n", qPrintable(parsed.files[1]), w, h,
                int(workspace.GetHistory().CurrentSlot().root->entries.size()) - entriesBefore);
    return 0;
}
