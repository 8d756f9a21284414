// Shows an image in the OpenGL image view and records what the view shows
// after each step of a small script.
//
//   viewer-demo IN OUTDIR --steps "fit; zoom 1 X Y; pan DX DY; zoom 4 X Y" [--size WxH]
//
// See usage() for the details. Needs an X server with GLX
// (tests/run_with_xvfb.sh or xvfb-run -a).

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/widget/GPUWidget.h"

#include "ToolArgs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QWindow>

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: viewer-demo IN OUTDIR --steps \"STEP; STEP; ...\" [--size WxH]\n"
                 "\n"
                 "Shows image IN (any format Qt reads, taken as sRGB) in a W x H OpenGL view\n"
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

// Frames the widget ran and whether one is pending; the last forced frame's
// pixels.
struct FrameLog {
    int frames = 0;
    int paints = 0;
    bool capture = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // RGBA, bottom row first
};

// Texture cells the view's images still have to upload.
int pendingUploads(const GPU::FastViewport& viewport)
{
    int pending = 0;
    for (GPU::DrawItemWO* item : viewport.GetSourceItems())
        if (auto* image = dynamic_cast<GPU::VirtualImage*>(item))
            pending += image->GetGrid().GetPending();
    return pending;
}

// Runs frames until every texture cell the view needs is uploaded and a
// frame has nothing to draw. The event loop runs between frames (timers, the
// frames the view asks for); each round also paints the widget directly, so
// the step ends even when a requested frame is late on a loaded machine.
void settle(GPU::GPUWidget& widget, const GPU::FastViewport& viewport, FrameLog& log)
{
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const int before = log.paints;
        widget.repaint();
        if (log.paints == before && pendingUploads(viewport) == 0)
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
    // The application object stays to the end of the process: when it goes,
    // Qt unloads the xcb platform plugin, and what the plugin keeps until then
    // would be reported as leaks of an unknown module.
    static auto* app = new QApplication(argc, argv);
    const ToolArgs args = parseToolArgs(app->arguments().mid(1), {"--steps", "--size"});
    if (!args.error.isEmpty() || args.files.size() != 2 || !args.values.contains("--steps")) {
        if (!args.error.isEmpty())
            std::fprintf(stderr, "viewer-demo: %s\n", qPrintable(args.error));
        usage();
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
    QImageReader reader(args.files[0]);
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "viewer-demo: cannot read %s: %s\n", qPrintable(args.files[0]),
                     qPrintable(reader.errorString()));
        return 1;
    }
    const QString outDir = args.files[1];
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "viewer-demo: cannot make folder %s\n", qPrintable(outDir));
        return 1;
    }

    std::unique_ptr<DataPyramid> pyramid = loadPyramid(image);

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
    viewport.ConnectSource(pyramid.get(), DPoint{0.0, 0.0}, 0, 1, nullptr, 1.0f);
    viewport.UpdateBaseImage();
    settle(widget, viewport, log);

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
        viewport.Repaint(0);
        settle(widget, viewport, log);
        // Frames of the step, the read-back one not counted.
        const int frames = log.frames - framesBefore;
        if (!captureFrame(widget, log)) {
            std::fprintf(stderr, "viewer-demo: step %d drew no frame\n", number);
            return 2;
        }
        const QString path = QStringLiteral("%1/%2.png").arg(outDir).arg(number, 2, 10, QLatin1Char('0'));
        if (!frameImage(log).save(path, "PNG")) {
            std::fprintf(stderr, "viewer-demo: cannot write %s\n", qPrintable(path));
            return 1;
        }
        const DPoint pivot = viewport.GetPivot();
        const DPoint scroll = viewport.GetScroll();
        std::printf("%02d %s: zoom %.6g pivot %.6g %.6g scroll %.6g %.6g frames %d\n", number,
                    qPrintable(step.text), viewport.GetZoom(), pivot.x, pivot.y, scroll.x, scroll.y, frames);
        std::fflush(stdout);
    }
    viewport.DisconnectSource(pyramid.get());
    viewport.SetWidget(nullptr);
    return 0;
}
