// The eyedropper's loupe for one pixel of an image, as the filter draws it:
// the masking document of the image is shown in an offscreen image window,
// the eyedropper is the active tool with the pointer over the pixel, and the
// ring image it draws there is written with the loupe's frame on top as a
// 125 x 125 RGBA PNG.
//
//   loupe-demo IN.png X Y OUT.png [--ring-mode]
//
// With --ring-mode the pixel is clicked first (so the picked-colour patch
// shows it) and Ctrl is held, which freezes the loupe as for a patch pick.

#include "ToolUsage.h"
#include "ToolImages.h"
#include "ToolPointer.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/EyeDropperTool.h"

#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <cstdio>

using namespace Ilvex;

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: loupe-demo IN.png X Y OUT.png [--ring-mode]\n"
               "Writes the eyedropper's loupe (ring image and frame, 125 x 125 RGBA) for pixel (X, Y)\n"
               "of the image. --ring-mode clicks the pixel first and freezes the loupe with Ctrl.\n",
               to);
}

// Returns the exit code 1 so that a caller can print the message and leave main in one statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "loupe-demo: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// Arguments and the output path are checked first, then the image is read, then the window and
// tool are set up. OUT.png is written only at the end, so a run that fails on the way saves no
// picture.
int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // Qt picks its platform plugin while QApplication is constructed, so this has to come before
    // it.
    ToolPointer::useOffscreenPlatform();
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // removeAll drops every occurrence and returns how many there were, so the flag may stand
    // anywhere among the arguments and the four positions stay intact.
    const bool ringMode = args.removeAll(QStringLiteral("--ring-mode")) > 0;
    // Only a double dash marks an option. A coordinate such as -1 passes here and is refused by
    // the range check once the image size is known.
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--"))) {
            usage(stderr);
            return fail(QStringLiteral("unknown option %1").arg(a));
        }
    if (args.size() != 4) {
        usage(stderr);
        return fail(QStringLiteral("expected IN X Y OUT"));
    }
    bool okX = false, okY = false;
    const int x = args[1].toInt(&okX), y = args[2].toInt(&okY);
    // toInt gives 0 on failure, so only the flags tell a bad number from a real 0.
    if (!okX || !okY)
        return fail(QStringLiteral("X and Y must be integers"));
    if (const QString refused = OutputsRefusal({args[3]}); !refused.isEmpty())
        return fail(refused);
    QString error;
    const QImage image = ToolImages::readDocumentImage(args[0], error);
    if (image.isNull())
        return fail(error);
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return fail(QStringLiteral("(%1, %2) lies outside the %3x%4 image").arg(x).arg(y).arg(image.width()).arg(
            image.height()));

    Document::WorkSpace workspace(QThread::NormalPriority, false);
    DataUtils data(&workspace);
    const DataStorage::PixelPlane source = ToolImages::sourcePlane(image);
    OpenMaskDocument(workspace, data, source, nullptr);
    ToolPointer::Window shown(data.strokesPyramid);
    workspace.SetImageWindow(&shown.window);
    ToolPointer::settle();

    EyeDropperTool tool;
    tool.SetDataUtils(&data);
    GPU::GPUWidget* gpu = shown.window.GetGPUWidget();
    GPU::FastViewport* vp = shown.window.GetViewport();
    // The half aims at the middle of the pixel: X = 10 maps 10.5 through the viewport. Rounding
    // down to a whole widget position may still land on a neighbour, which the LastImagePoint
    // check catches.
    const DPoint v = vp->ImageToViewport(DPoint(x + 0.5, y + 0.5));
    QPoint local(int(std::floor(v.x)), int(std::floor(v.y)));
    // The pointer is placed before the tool is set, so it is already over the pixel when the tool
    // becomes active.
    QCursor::setPos(gpu->mapToGlobal(local));
    shown.window.SetTool(&tool);
    ToolPointer::settle();
    if (!tool.LoupeViewport())
        return fail(QStringLiteral("the loupe did not enter the viewport"));
    bool handled = false;
    tool.OnMouseMove(IPoint(local.x(), local.y()), 0, 0, handled, 0, nullptr);
    if (tool.LastImagePoint() != IPoint(x, y))
        return fail(QStringLiteral("the pointer did not reach (%1, %2)").arg(x).arg(y));
    if (ringMode) {
        const IPoint p(local.x(), local.y());
        // The click comes before the key, since Ctrl freezes the loupe.
        tool.OnMousePress(p, Qt::LeftButton, 0, Qt::LeftButton, handled, 0, nullptr);
        tool.OnMouseRelease(p, 0, 0, Qt::LeftButton, handled, 0, nullptr);
        tool.OnKeyPress(Qt::Key_Control, Qt::ControlModifier, false, handled, 0);
    }

    // QImage leaves new pixels uninitialised; the copy below covers the full Size x Size square.
    // RGBA8888 stores bytes as red, green, blue, alpha, the same order as the channel list.
    QImage out(Loupe::Size, Loupe::Size, QImage::Format_RGBA8888);
    const DataStorage::PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                        DataStorage::ChannelType_UInt8);
    DataStorage::tGetData(tool.RingImage(), IRect(0, 0, Loupe::Size, Loupe::Size), out.bits(),
                          unsigned(out.bytesPerLine()), rgba);
    // Makes the ":/cursors/" path available, so it must precede loading the frame.
    DataStorage::registerCursorResources();
    const QImage frame(QStringLiteral(":/cursors/EyeDrop_frame.png"));
    {
        // The scope ends the painter before the image is saved. Default source-over blending
        // leaves the ring visible where the frame is transparent.
        QPainter painter(&out);
        painter.drawImage(0, 0, frame);
    }
    if (ringMode)
        tool.OnKeyRelease(Qt::Key_Control, 0, false, handled, 0);
    // The tool and window are locals, so both are detached while they still exist.
    shown.window.SetTool(nullptr);
    workspace.SetImageWindow(nullptr);
    if (const QString error = saveToolImage(out, args[3], "PNG"); !error.isEmpty())
        return fail(error);
    std::printf("%s: loupe of (%d, %d)%s\n", qPrintable(args[3]), x, y, ringMode ? ", ring mode" : "");
    return 0;
}
