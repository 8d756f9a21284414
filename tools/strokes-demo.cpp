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

#include "ToolImages.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/StrokeTool.h"
#include "filter/ui/PluginUI.h"

#include "dataview/window/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include "datastorage/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Ilvex;

namespace {

void usage()
{
    std::fputs("usage: strokes-demo IN.png OUT_STROKES.png --mode 1..4 --size N [--erase-mode 0..3]\n"
               "                    --path \"x,y x,y ...\" [--mode ... --size ... --path ...]...\n"
               "Paints each path with the pencil (--mode 1 drop, 2 transition, 3 keep) or the\n"
               "stroke eraser (--mode 4; --erase-mode 0 all, 1 red, 2 green, 3 blue) of the\n"
               "given diameter through the filter's tool, and writes the strokes as an indexed\n"
               "PNG in the strokes palette. Options apply to the paths after them.\n",
               stdout);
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

bool parsePath(const QString& text, std::vector<DPoint>& out, QString& error)
{
    const QStringList pairs = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const QStringList xy = pair.split(QLatin1Char(','));
        bool okX = false, okY = false;
        const double x = xy.size() == 2 ? xy[0].toDouble(&okX) : 0;
        const double y = xy.size() == 2 ? xy[1].toDouble(&okY) : 0;
        if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y)) {
            error = QStringLiteral("bad point \"%1\" in --path (expected x,y)").arg(pair);
            return false;
        }
        out.push_back(DPoint(x, y));
    }
    if (out.empty()) {
        error = QStringLiteral("--path has no points");
        return false;
    }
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
            if (!parsePath(value, s.points, error))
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

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The pointer on the window's GPU widget, as a person moves it.
class Pointer {
public:
    explicit Pointer(DataView::ImageWindow& window) : window_(window) {}

    void send(QEvent::Type type, const DPoint& image, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* gpu = window_.GetGPUWidget();
        const DPoint v = window_.ImageToViewport(image);
        // The pixel the point lies in: at zoom 1 the tool then gets the
        // point's own pixel.
        const QPoint local(int(std::floor(v.x)), int(std::floor(v.y)));
        const QPoint global = gpu->mapToGlobal(local);
        QCursor::setPos(global);
        QMouseEvent e(type, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    }

    // Press at the first point, moves every pixel or so along the path,
    // release at the last point.
    void drag(const std::vector<DPoint>& points)
    {
        send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const DPoint a = points[i - 1], b = points[i];
            const int steps = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * zoom())));
            for (int k = 1; k <= steps; ++k)
                send(QEvent::MouseMove, DPoint(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps),
                     Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
    }

private:
    double zoom() const { return window_.GetZoom(); }
    DataView::ImageWindow& window_;
};

bool waitIdle(const StrokeTool& tool)
{
    QElapsedTimer clock;
    clock.start();
    while (tool.IsBusy()) {
        if (clock.elapsed() > 120000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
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
    // No display and no GL needed: the viewport maps and zooms without
    // drawing.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        usage();
        return 0;
    }
    QStringList files;
    std::vector<Stroke> strokes;
    QString error;
    if (!parseStrokes(args, files, strokes, error)) {
        if (error.startsWith(QLatin1String("unknown option")))
            usage();
        return fail(error);
    }
    if (files.size() != 2) {
        usage();
        return fail(QStringLiteral("expected the files IN and OUT_STROKES"));
    }
    const QImage image = ToolImages::readImage(files[0], error);
    if (image.isNull())
        return fail(error);
    const int w = image.width(), h = image.height();
    if (std::int64_t(w) * h > (std::int64_t(1) << 26))
        return fail(QStringLiteral("%1x%2 is too large").arg(w).arg(h));

    Document::WorkSpace workspace(QThread::NormalPriority, false);
    DataUtils data(&workspace);
    OpenMaskDocument(workspace, data, ToolImages::sourcePlane(image));

    // The whole image at zoom 1 where it fits, so that every image pixel has
    // a pointer position; larger images are shown smaller.
    DataView::ImageWindow window;
    const int viewW = std::min(w, 4096), viewH = std::min(h, 4096);
    window.resize(viewW + 100, viewH + 100);
    window.show();
    settle();
    for (int i = 0; i < 3; ++i) {
        const QSize now = window.GetGPUWidget()->size();
        if (now == QSize(viewW + 40, viewH + 40))
            break;
        window.resize(window.width() + viewW + 40 - now.width(), window.height() + viewH + 40 - now.height());
        settle();
    }
    window.GetViewport()->ConnectSource(&data.strokesPyramid, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window.Reset();
    window.SetImagePivotZoom(DPoint(w / 2.0, h / 2.0), std::min(1.0, std::min(double(viewW) / w, double(viewH) / h)),
                             true);
    settle();

    // The palette's tool, with the texts and maps of the filter's window.
    PluginUI ui(data);
    ui.setImageWindow(&window);
    StrokeTool* tool = ui.strokeTool();
    Pointer pointer(window);
    const int entriesBefore = int(workspace.GetHistory().CurrentSlot().root->entries.size());
    for (const Stroke& s : strokes) {
        if (ui.currentMode() != s.mode)
            ui.selectTool(s.mode);
        tool->setMaxSize(1000);
        tool->setPenSize(s.size);
        tool->SetEraseMode(s.eraseMode);
        pointer.drag(s.points);
        if (!waitIdle(*tool))
            return fail(QStringLiteral("the tool did not finish painting"));
    }
    ui.setImageWindow(nullptr);
    window.GetViewport()->DisconnectSource(&data.strokesPyramid);

    const DataStorage::DataChannel* channel = data.strokesPyramid.channel(ChannelId_Indexed);
    if (!channel)
        return fail(QStringLiteral("no strokes"));
    if (!strokesImage(*channel).save(files[1], "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(files[1]));
    std::printf("%s: %dx%d, %d stroke(s), %d history step(s)\n", qPrintable(files[1]), w, h, int(strokes.size()),
                int(workspace.GetHistory().CurrentSlot().root->entries.size()) - entriesBefore);
    return 0;
}
