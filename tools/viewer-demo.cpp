// Shows an image in the OpenGL image view and records what the view shows
// after each step of a small script.
//
//   viewer-demo IN OUTDIR --steps "fit; zoom 1 X Y; pan DX DY; zoom 4 X Y" [--size WxH]
//               [--mask M.png] [--text "..."] [--shapes] [--ants] [--rest S]
//
// See usage() for the details. Needs an X server with GLX
// (tests/run_with_xvfb.sh or xvfb-run -a).

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeImage.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/widget/GPUWidget.h"

#include "kernel/DisplayCheck.h"
#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <GL/gl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: viewer-demo IN OUTDIR --steps \"STEP; STEP; ...\" [--size WxH]\n"
                 "                   [--mask M.png] [--text \"...\"] [--shapes] [--ants] [--rest S]\n"
                 "\n"
                 "Shows image IN (as imgconv reads it, taken as sRGB) in a W x H OpenGL view\n"
                 "(default 640x480) and runs the steps one after another. Each step runs until\n"
                 "the view is idle (every texture cell uploaded, no frame asked for), then the\n"
                 "frame is read back and written to OUTDIR/NN.png (NN = 01, 02, ...), and a line\n"
                 "  NN STEP: zoom Z pivot X Y scroll SX SY frames F\n"
                 "is printed: the applied zoom, the image point at the view's centre, the\n"
                 "view's offset (view pixel v shows image point (v + scroll) / zoom) and the\n"
                 "number of frames the step took.\n"
                 "\n"
                 "Steps:\n"
                 "  fit           the largest zoom that shows the whole image\n"
                 "  zoom Z X Y    zoom Z about image point (X, Y), which becomes the centre\n"
                 "  pan DX DY     move the view by DX, DY view pixels\n"
                 "\n"
                 "Options:\n"
                 "  --mask M.png  shows image M (its grey values; above 127 is selected) as a\n"
                 "                selection: moving black and white stripes along its border\n"
                 "  --text TEXT   shows TEXT as the view's text overlay (top centre)\n"
                 "  --shapes      adds one overlay with a shape of every kind (dots, line,\n"
                 "                segments, polyline, rectangles, pie, path, image)\n"
                 "  --ants        after the last step, writes OUTDIR/NN-ants-a.png and\n"
                 "                OUTDIR/NN-ants-b.png a few animation ticks apart, so that the\n"
                 "                moving stripes can be seen\n"
                 "  --rest S      after the last step, leaves the view to its own timer for S\n"
                 "                seconds and prints the processor time the process (all its\n"
                 "                threads) took meanwhile, as a share of one core:\n"
                 "                  rest S s: cpu P %% frames F\n"
                 "\n"
                 "Exit codes: 0 done, 1 bad arguments or files, 2 no OpenGL view.\n");
}

struct Step {
    QString text;
    QString verb;
    std::vector<double> numbers;
};

bool parseSteps(const QString& script, std::vector<Step>& steps, QString& error)
{
    for (const QString& part : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString text = part.simplified();
        if (text.isEmpty())
            continue;
        const QStringList words = text.split(QLatin1Char(' '));
        Step step{text, words[0], {}};
        for (int i = 1; i < words.size(); ++i) {
            bool ok = false;
            const double v = words[i].toDouble(&ok);
            if (!ok) {
                error = QStringLiteral("step \"%1\": %2 is not a number").arg(text, words[i]);
                return false;
            }
            step.numbers.push_back(v);
        }
        const int want = step.verb == QLatin1String("fit") ? 0
            : step.verb == QLatin1String("zoom")           ? 3
            : step.verb == QLatin1String("pan")            ? 2
                                                           : -1;
        if (want < 0) {
            error = QStringLiteral("unknown step \"%1\"").arg(text);
            return false;
        }
        if (int(step.numbers.size()) != want) {
            error = QStringLiteral("step \"%1\" needs %2 numbers").arg(text).arg(want);
            return false;
        }
        if (step.verb == QLatin1String("zoom") && !(step.numbers[0] > 0)) {
            error = QStringLiteral("step \"%1\": the zoom must be positive").arg(text);
            return false;
        }
        steps.push_back(step);
    }
    if (steps.empty()) {
        error = QStringLiteral("no steps");
        return false;
    }
    return true;
}

// The image as 8-bit RGBA in the sRGB profile.
std::unique_ptr<DataPyramid> loadPyramid(const QImage& loaded)
{
    const QImage image = loaded.convertToFormat(QImage::Format_RGBA8888);
    const PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);
    auto* registry = cManagerCMM_Profile::Instance();
    const ProfilePtr srgb = registry ? registry->GetProfile(QStringLiteral("*sRGB")) : ProfilePtr();
    const int w = image.width(), h = image.height();
    PixelPlane plane(rgba, ISize{w, h}, srgb);
    tSetData(plane, IRect(0, 0, w, h), image.constBits(), unsigned(image.bytesPerLine()), rgba);
    return std::make_unique<DataPyramid>(plane);
}

// The mask as one 8-bit Gray channel (the grey value of every pixel).
std::unique_ptr<DataPyramid> loadMask(const QImage& loaded)
{
    const QImage image = loaded.convertToFormat(QImage::Format_Grayscale8);
    const PixelFormat gray({ChannelId_Gray}, ChannelType_UInt8);
    const int w = image.width(), h = image.height();
    PixelPlane plane(gray, ISize{w, h}, ProfilePtr());
    tSetData(plane, IRect(0, 0, w, h), image.constBits(), unsigned(image.bytesPerLine()), gray);
    return std::make_unique<DataPyramid>(plane);
}

// One shape of every kind, laid out over an image of w x h pixels (shape
// coordinates are image pixels).
void addShapes(GPU::Decoration& d, int w, int h)
{
    const double u = std::min(w, h) / 10.0;
    d.Reset(2, true, 1, 1.0f);
    d.SetColor(QColor(230, 40, 40));
    d.AddArea(true, true, -1, u, u, 3 * u - 1, 2 * u - 1);
    d.SetColor(QColor(250, 220, 30));
    d.AddArea(false, true, -2, 3.5 * u, u, 5.5 * u - 1, 2 * u - 1);
    d.SetColor(QColor(40, 200, 60));
    d.AddLine(true, -3, u, 2.5 * u, 5.5 * u, 3.5 * u);
    d.SetColor(QColor(40, 220, 230));
    const DPoint segments[4] = {{u, 4 * u}, {3 * u, 4 * u}, {u, 4.5 * u}, {3 * u, 4.5 * u}};
    d.AddLines(segments, 4, true, -4);
    d.SetColor(QColor(220, 50, 220));
    const DPoint zigzag[5] = {{3.5 * u, 4.5 * u}, {4 * u, 4 * u}, {4.5 * u, 4.5 * u}, {5 * u, 4 * u}, {5.5 * u, 4.5 * u}};
    d.AddPolyline(zigzag, 5, true, -5);
    d.SetColor(Qt::white);
    const DPoint dots[4] = {{u, 5 * u}, {2 * u, 5 * u}, {3 * u, 5 * u}, {4 * u, 5 * u}};
    d.AddDots(dots, 4, true, -6);
    d.SetColor(QColor(50, 90, 240));
    d.AddPie(DPoint{7.5 * u, 1.5 * u}, true, true, -7, u, 1.0, 0.5, 5.5);
    d.SetColor(QColor(255, 140, 0));
    auto* path = new VPath;
    path->moveTo(6.5 * u, 3 * u);
    path->cubicTo(DPoint{7 * u, 2.5 * u}, DPoint{8.5 * u, 4.5 * u}, DPoint{9 * u, 3 * u});
    path->lineTo(9 * u, 4 * u);
    SharedPtr<VPaths> paths(new VPaths(QStringLiteral("demo")));
    paths->append(VPath::shared_ptr_t(path));
    d.AddPath(paths, true, -8);
    // A small colour ramp as an image shape.
    const int side = std::max(2, int(u));
    const PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);
    std::vector<std::uint8_t> ramp(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &ramp[(std::size_t(y) * side + x) * 4];
            p[0] = std::uint8_t(255 * x / (side - 1));
            p[1] = std::uint8_t(255 * y / (side - 1));
            p[2] = 160;
            p[3] = 255;
        }
    PixelPlane plane(rgba, ISize{side, side}, ProfilePtr());
    tSetData(plane, IRect(0, 0, side, side), ramp.data(), unsigned(side * 4), rgba);
    d.AddImage(plane, IRect(0, 0, side, side), DPoint{-6.5 * u, -5 * u}, true, -9);
    d.RecalcBounds();
}

// Keeps a decoration in image coordinates: image pixels to view pixels.
void followView(GPU::Decoration& d, const GPU::FastViewport& viewport)
{
    const DPoint zoom = viewport.GetScale();
    const DPoint origin = viewport.ImageToViewport(DPoint{0.0, 0.0});
    d.SetTransform(QTransform(zoom.x, 0, 0, zoom.y, origin.x, origin.y));
}

// Frames the widget ran and whether one is pending; the last forced frame's
// pixels.
struct FrameLog {
    int frames = 0;
    int paints = 0;
    bool capture = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // RGBA, bottom row first
};

// Texture cells the view's images (and the image shapes of its overlays)
// still have to upload.
int pendingUploads(GPU::FastViewport& viewport)
{
    int pending = 0;
    for (GPU::DrawItemWO* item : viewport.GetSourceItems())
        if (auto* image = dynamic_cast<GPU::VirtualImage*>(item))
            pending += image->GetGrid().GetPending();
    for (GPU::Decoration* d : viewport.GetDecorations())
        for (int i = 0; i < d->GetShapeCount(); ++i)
            if (auto* image = dynamic_cast<GPU::cShapeImage*>(d->GetShape(i)))
                pending += image->GetGrid().GetPending();
    return pending;
}

// Runs frames until every texture cell the view needs is uploaded and a
// frame has nothing to draw. The event loop runs between frames (timers, the
// frames the view asks for); each round also paints the widget directly, so
// the step ends even when a requested frame is late on a loaded machine.
// The view counts as settled after three rounds in a row without a frame (so
// that work the event loop still delivers, such as a source's update, gets
// its frame first). A view that draws on every frame whatever changed (moving
// stripes, and the decorations, the text overlay among them, which repaint
// their area in each frame) never has such a round: it is settled after a
// few rounds without uploads, each of which drew the whole picture.
void settle(GPU::GPUWidget& widget, GPU::FastViewport& viewport, FrameLog& log, bool drawsEveryFrame)
{
    QElapsedTimer total;
    total.start();
    int quiet = 0;
    int idle = 0;
    while (total.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const int before = log.paints;
        widget.repaint();
        const bool uploading = pendingUploads(viewport) != 0;
        const bool painted = log.paints != before;
        idle = uploading || painted ? 0 : idle + 1;
        quiet = uploading ? 0 : quiet + 1;
        if (idle >= 3 || (drawsEveryFrame && quiet >= 4))
            return;
    }
    std::fprintf(stderr, "viewer-demo: the view kept drawing for a minute\n");
}

// One frame with a full repaint, read back before any buffer swap.
bool captureFrame(GPU::GPUWidget& widget, FrameLog& log)
{
    if (!widget.BeginGPU())
        return false;
    int paints = 0, present = 0;
    log.capture = true;
    log.pixels.clear();
    emit widget.TestPaintGPU(true, &paints, &present);
    if (paints != 0)
        emit widget.PaintGPU();
    log.capture = false;
    widget.EndGPU();
    return !log.pixels.empty();
}

// Processor time of the whole process so far (every thread, user and
// system), in clock ticks; -1 without /proc.
long long processTicks()
{
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1;
    // The command name in parentheses may hold spaces: fields count from
    // its closing parenthesis, utime and stime being the 14th and 15th.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = -1, stime = -1;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        else if (i == 15)
            stime = std::stoll(field);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

QImage frameImage(const FrameLog& log)
{
    QImage out(log.width, log.height, QImage::Format_RGB888);
    for (int y = 0; y < log.height; ++y) {
        const std::uint8_t* src = &log.pixels[std::size_t(log.height - 1 - y) * log.width * 4];
        std::uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < log.width; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    if (!Ilvex::displayAvailable(argc, argv))
        return 1;
    QApplication app(argc, argv);
    const ToolArgs args =
        parseToolArgs(app.arguments().mid(1), {"--steps", "--size", "--mask", "--text", "--rest"}, {"--shapes", "--ants"});
    if (!args.error.isEmpty() || args.files.size() != 2 || !args.values.contains("--steps")) {
        if (!args.error.isEmpty())
            std::fprintf(stderr, "viewer-demo: %s\n", qPrintable(args.error));
        usage(stderr);
        return 1;
    }
    std::vector<Step> steps;
    QString error;
    if (!parseSteps(args.value("--steps"), steps, error)) {
        std::fprintf(stderr, "viewer-demo: %s\n", qPrintable(error));
        return 1;
    }
    int viewW = 640, viewH = 480;
    if (args.values.contains("--size")) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(args.value("--size"));
        if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1) {
            std::fprintf(stderr, "viewer-demo: bad --size %s (WxH expected)\n", qPrintable(args.value("--size")));
            return 1;
        }
        viewW = m.captured(1).toInt();
        viewH = m.captured(2).toInt();
    }
    double restSeconds = 0;
    if (args.values.contains("--rest")) {
        bool ok = false;
        restSeconds = args.value("--rest").toDouble(&ok);
        if (!ok || !(restSeconds > 0) || restSeconds > 3600) {
            std::fprintf(stderr, "viewer-demo: bad --rest %s (seconds expected)\n", qPrintable(args.value("--rest")));
            return 1;
        }
    }
    // A frame per step, and the two frames of the stripes after the last.
    const auto frameFile = [](int number, const QString& tail) {
        return QStringLiteral("%1%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(tail);
    };
    QStringList frames;
    for (int number = 1; number <= int(steps.size()); ++number)
        frames << frameFile(number, QString());
    if (args.flags.contains("--ants"))
        frames << frameFile(int(steps.size()), QStringLiteral("-ants-a"))
               << frameFile(int(steps.size()), QStringLiteral("-ants-b"));
    if (const QString refused = FolderOutputsRefusal(args.files[1], frames); !refused.isEmpty()) {
        std::fprintf(stderr, "viewer-demo: %s\n", qPrintable(refused));
        return 1;
    }
    QString why;
    const QImage image = readToolImage(args.files[0], why);
    if (image.isNull()) {
        std::fprintf(stderr, "viewer-demo: cannot read %s: %s\n", qPrintable(args.files[0]), qPrintable(why));
        return 1;
    }
    const QString outDir = args.files[1];
    if (const QString why = Ilvex::MakeFolders(outDir); !why.isEmpty()) {
        std::fprintf(stderr, "viewer-demo: %s\n", qPrintable(why));
        return 1;
    }

    std::unique_ptr<DataPyramid> pyramid = loadPyramid(image);
    std::unique_ptr<DataPyramid> mask;
    if (args.values.contains("--mask")) {
        const QImage maskImage = readToolImage(args.value("--mask"), why);
        if (maskImage.isNull()) {
            std::fprintf(stderr, "viewer-demo: cannot read %s: %s\n", qPrintable(args.value("--mask")),
                         qPrintable(why));
            return 1;
        }
        mask = loadMask(maskImage);
    }
    const bool withShapes = args.flags.contains("--shapes");
    const bool ants = args.flags.contains("--ants");
    const bool animated = mask || withShapes;
    const bool withText = args.values.contains("--text");
    const bool drawsEveryFrame = animated || withText;

    GPU::GPUWidget widget;
    widget.setWindowTitle(QStringLiteral("viewer-demo"));
    widget.resize(viewW, viewH);
    GPU::FastViewport viewport;
    FrameLog log;
    log.width = viewW;
    log.height = viewH;
    QObject::connect(&widget, &GPU::GPUWidget::TestPaintGPU, [&log](bool, int*, int*) { ++log.frames; });
    viewport.SetWidget(&widget);
    // Connected after the viewport: reads what the viewport drew.
    QObject::connect(&widget, &GPU::GPUWidget::PaintGPU, [&log] {
        ++log.paints;
        if (!log.capture)
            return;
        GPU::GLFunctions& gl = GPU::GL();
        gl.glFinish();
        log.pixels.assign(std::size_t(log.width) * log.height * 4, 0);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.glReadPixels(0, 0, log.width, log.height, GL_RGBA, GL_UNSIGNED_BYTE, log.pixels.data());
    });
    viewport.SetGeometry(IRect(0, 0, viewW, viewH));
    widget.show();
    viewport.show();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 10000
           && !(widget.windowHandle() && widget.windowHandle()->isExposed() && widget.HasContext()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!widget.HasContext()) {
        std::fprintf(stderr, "viewer-demo: no OpenGL context (is DISPLAY an X server with GLX?)\n");
        return 2;
    }
    // The view's animation clock runs only while the application is active
    // (a private X server has no window manager to make it so).
    if (animated)
        QApplication::setActiveWindow(&widget);
    viewport.ConnectSource(pyramid.get(), DPoint{0.0, 0.0}, 0, 1, nullptr, 1.0f);
    if (mask)
        viewport.ConnectSource(mask.get(), DPoint{0.0, 0.0}, 8, 1, nullptr, 1.0f);
    viewport.UpdateBaseImage();
    GPU::Decoration shapes;
    if (withShapes) {
        addShapes(shapes, image.width(), image.height());
        followView(shapes, viewport);
        viewport.ConnectDecoration(&shapes, 1, nullptr);
    }
    if (withText)
        viewport.SetText(args.value("--text"));
    settle(widget, viewport, log, drawsEveryFrame);

    int number = 0;
    for (const Step& step : steps) {
        ++number;
        const int framesBefore = log.frames;
        if (step.verb == QLatin1String("fit")) {
            viewport.FitImage(true);
        } else if (step.verb == QLatin1String("zoom")) {
            viewport.ApplyZoom(DPoint{step.numbers[1], step.numbers[2]}, DPoint{step.numbers[0], step.numbers[0]},
                               true);
        } else {
            const DPoint pivot = viewport.GetPivot();
            const DPoint move = viewport.ScaleToImage(DPoint{step.numbers[0], step.numbers[1]});
            viewport.ApplyPan(DPoint{pivot.x + move.x, pivot.y + move.y}, false);
        }
        if (withShapes)
            followView(shapes, viewport);
        viewport.Repaint(0);
        settle(widget, viewport, log, drawsEveryFrame);
        // Frames of the step, the read-back one not counted.
        const int frames = log.frames - framesBefore;
        if (!captureFrame(widget, log)) {
            std::fprintf(stderr, "viewer-demo: step %d drew no frame\n", number);
            return 2;
        }
        const QString path = QDir(outDir).filePath(frameFile(number, QString()));
        if (const QString error = saveToolImage(frameImage(log), path, "PNG"); !error.isEmpty()) {
            std::fprintf(stderr, "viewer-demo: %s\n", qPrintable(error));
            return 1;
        }
        const DPoint pivot = viewport.GetPivot();
        const DPoint scroll = viewport.GetScroll();
        std::printf("%02d %s: zoom %.6g pivot %.6g %.6g scroll %.6g %.6g frames %d\n", number,
                    qPrintable(step.text), viewport.GetZoom(), pivot.x, pivot.y, scroll.x, scroll.y, frames);
        std::fflush(stdout);
    }
    if (ants) {
        // Two frames a few animation ticks apart: only the stripes move.
        for (const char* which : {"a", "b"}) {
            const std::uint64_t start = viewport.GetAnimationTicks();
            QElapsedTimer wait;
            wait.start();
            while (viewport.GetAnimationTicks() < start + 3 && wait.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!captureFrame(widget, log)) {
                std::fprintf(stderr, "viewer-demo: the stripes drew no frame\n");
                return 2;
            }
            const QString path =
                QDir(outDir).filePath(frameFile(number, QStringLiteral("-ants-") + QLatin1String(which)));
            if (const QString error = saveToolImage(frameImage(log), path, "PNG"); !error.isEmpty()) {
                std::fprintf(stderr, "viewer-demo: %s\n", qPrintable(error));
                return 1;
            }
            std::printf("%02d ants %s: tick %llu\n", number, which,
                        static_cast<unsigned long long>(viewport.GetAnimationTicks()));
        }
    }
    if (restSeconds > 0) {
        // The view runs on its own: its animation timer asks for the frames.
        const int framesBefore = log.frames;
        const long long ticksBefore = processTicks();
        QElapsedTimer rest;
        rest.start();
        QEventLoop loop;
        QTimer::singleShot(int(restSeconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = double(rest.elapsed()) / 1000.0;
        const long long ticks = processTicks() - ticksBefore;
        const double cpu = ticksBefore < 0 ? -1.0 : 100.0 * double(ticks) / double(sysconf(_SC_CLK_TCK)) / seconds;
        std::printf("rest %.3g s: cpu %.1f %% frames %d\n", seconds, cpu, log.frames - framesBefore);
        std::fflush(stdout);
    }
    if (withShapes)
        viewport.DisconnectDecoration(&shapes);
    if (mask)
        viewport.DisconnectSource(mask.get());
    viewport.DisconnectSource(pyramid.get());
    viewport.SetWidget(nullptr);
    return 0;
}
