// One shape drawn with the filter's selection tools the way a person would
// draw it: the masking document of a plain W x H picture (with the selection
// from --base, when given) is shown in an offscreen image window, the shape
// tool is the window's active tool, and the shape is dragged (rectangle,
// ellipse, freehand) or clicked vertex by vertex and closed on its first
// vertex (polygon). The tool's work thread renders it and the workspace
// combines it with the selection by --mode. The active selection is written
// as an 8-bit gray PNG (255 selected).
//
//   selection-demo W H OUT.png --shape rect|ellipse|free|poly --points "x,y x,y ..."
//                  [--mode 0..3] [--feather F] [--antialias] [--base SEL.png]

#include "ToolArgs.h"
#include "ToolImages.h"
#include "ToolPointer.h"
#include "ToolSelection.h"
#include "ToolSetup.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/PluginUI.h"

#include "document/workspace/WorkSpace.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: selection-demo W H OUT.png --shape rect|ellipse|free|poly --points \"x,y x,y ...\"\n"
               "                      [--mode 0..3] [--feather F] [--antialias] [--base SEL.png]\n"
               "Draws one shape with the filter's selection tools on a W x H picture and writes\n"
               "the selection as 8-bit gray (255 selected). rect and ellipse take two points\n"
               "(press and release), free at least two (the dragged path), poly at least three\n"
               "vertices (closed on the first). --mode: 0 new, 1 include, 2 exclude,\n"
               "3 intersect; --feather 0 to 250; --base gives the selection to start from.\n",
               to);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "selection-demo: %s\n", qPrintable(message));
    return 1;
}

bool readInt(const ToolArgs& parsed, const char* name, int low, int high, int& out)
{
    const QString key = QLatin1String(name);
    if (!parsed.values.contains(key))
        return true;
    bool ok = false;
    out = parsed.value(key).toInt(&ok);
    return ok && out >= low && out <= high;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    ToolPointer::useOffscreenPlatform();
    QApplication app(argc, argv);
    ToolArgs parsed;
    if (const auto end = startTool({QStringLiteral("--shape"), QStringLiteral("--points"), QStringLiteral("--mode"),
                                    QStringLiteral("--feather"), QStringLiteral("--base")},
                                   usage, fail, parsed, {QStringLiteral("--antialias")}))
        return *end;
    if (parsed.files.size() != 3) {
        usage(stderr);
        return fail(QStringLiteral("expected W, H and OUT"));
    }
    bool okW = false, okH = false;
    const int w = parsed.files[0].toInt(&okW), h = parsed.files[1].toInt(&okH);
    if (!okW || !okH || w < 1 || h < 1 || w > 4096 || h > 4096)
        return fail(QStringLiteral("W and H must be 1 to 4096"));
    if (const QString refused = OutputsRefusal({parsed.files[2]}); !refused.isEmpty())
        return fail(refused);
    const QStringList shapes = {QStringLiteral("rect"), QStringLiteral("ellipse"), QStringLiteral("free"),
                                QStringLiteral("poly")};
    const int shape = int(shapes.indexOf(parsed.value(QStringLiteral("--shape"))));
    if (shape < 0)
        return fail(QStringLiteral("--shape must be rect, ellipse, free or poly"));
    int mode = 0, feather = 0;
    if (!readInt(parsed, "--mode", 0, 3, mode))
        return fail(QStringLiteral("--mode must be 0 to 3"));
    if (!readInt(parsed, "--feather", 0, 250, feather))
        return fail(QStringLiteral("--feather must be 0 to 250"));
    std::vector<DPoint> points;
    QString error;
    if (!parsed.values.contains(QStringLiteral("--points")))
        return fail(QStringLiteral("no --points given"));
    if (!ToolPointer::parsePath(parsed.value(QStringLiteral("--points")), points, error))
        return fail(error);
    const bool twoCorners = shape == ShapeSelectionTool::ShapeRectangle || shape == ShapeSelectionTool::ShapeEllipse;
    const std::size_t needed = shape == ShapeSelectionTool::ShapePolygon ? 3 : 2;
    if (twoCorners ? points.size() != 2 : points.size() < needed)
        return fail(QStringLiteral("--shape %1 takes %2%3 points")
                        .arg(shapes[shape], twoCorners ? QString() : QStringLiteral("at least "))
                        .arg(needed));
    DataStorage::DataChannel base;
    if (parsed.values.contains(QStringLiteral("--base")) &&
        !ToolImages::readGrayOfSize(parsed.value(QStringLiteral("--base")), QSize(w, h), "selection", base, error))
        return fail(error);

    Document::WorkSpace workspace(QThread::NormalPriority, false);
    DataUtils data(&workspace);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(120, 120, 120));
    OpenMaskDocument(workspace, data, ToolImages::sourcePlane(picture));
    if (base.width() > 0)
        ToolSelection::addBase(workspace, base);
    ToolPointer::Window shown(data.strokesPyramid);

    std::unique_ptr<ShapeSelectionTool> tool;
    switch (shape) {
    case ShapeSelectionTool::ShapeRectangle:
        tool = ToolSetup::make<RectangleSelectionTool>(data);
        break;
    case ShapeSelectionTool::ShapeEllipse:
        tool = ToolSetup::make<EllipseSelectionTool>(data);
        break;
    case ShapeSelectionTool::ShapeFreehand:
        tool = ToolSetup::make<FreelinesSelectionTool>(data);
        break;
    default:
        tool = ToolSetup::make<PolylinesSelectionTool>(data);
        break;
    }
    tool->SetUsable(true);
    const int paletteMode = ModeRectangleSelection + shape;
    ToolParameters map = PluginUI::DefaultParameters(paletteMode);
    map.insert(QStringLiteral("CreateMode"), mode);
    map.insert(QStringLiteral("Feather"), feather);
    map.insert(QStringLiteral("Antialias"), parsed.flags.contains(QStringLiteral("--antialias")));
    ToolSetup::enter(*tool, paletteMode, map);
    shown.window.SetTool(tool.get());
    const int entriesBefore = int(workspace.GetHistory().CurrentSlot().root->entries.size());

    // The tool takes no click within half a second of its construction (a
    // person cannot click that soon either).
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600)
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    // Into the middle of each pixel, so the tool sees the point's own pixel
    // wherever the image lies in the viewport.
    for (DPoint& p : points)
        p = DPoint(p.x + 0.5, p.y + 0.5);
    if (shape == ShapeSelectionTool::ShapePolygon) {
        points.push_back(points.front());
        for (const DPoint& p : points) {
            shown.send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
            shown.send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        }
    } else {
        shown.drag(points);
    }
    clock.restart();
    while (tool->IsBusy() || tool->IsComputing()) {
        if (clock.elapsed() > 120000)
            return fail(QStringLiteral("the tool did not finish the shape"));
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    shown.window.SetTool(nullptr);

    const QImage out = ToolSelection::activeImage(workspace, w, h);
    if (const QString error = saveToolImage(out, parsed.files[2], "PNG"); !error.isEmpty())
        return fail(error);
    std::printf("%s: %dx%d, %d history step(s)\n", qPrintable(parsed.files[2]), w, h,
                int(workspace.GetHistory().CurrentSlot().root->entries.size()) - entriesBefore);
    return 0;
}
