// Shows an image in an image window (scroll bars, zoom box and split views
// around the OpenGL viewports) with the hand or the zoom tool active, and
// writes the window (and, when asked, a navigator linked to it) as a PNG
// once the view has settled.
//
//   imagewindow-demo IN.png OUT.png [--split 0..3] [--direction 0|1] [--zoom Z] [--pivot X,Y] [--size WxH]
//                    [--tool move|zoom] [--navigator OUT_NAV.png] [--rulers UNIT] [--origin X,Y]
//                    [--preview-rect L,T,R,B [--darken]] [--guides-dialog OUT_DLG.png]
//
// See usage(). Needs an X server with GLX (tests/run_with_xvfb.sh).

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/guides/GuidelinesUI.h"
#include "dataview/guides/MeasureUnit.h"
#include "dataview/guides/Ruler.h"
#include "dataview/tools/PreviewRectTool.h"
#include "dataview/tools/MoveTool.h"
#include "dataview/tools/ZoomTool.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/MultiViewport.h"
#include "dataview/window/Navigator.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/gl/GLFunctions.h"
#include "datastorage/plane/PlaneImage.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/IlvexMessageBox.h"
#include "gui/PopupDialog.h"

#include "kernel/DisplayCheck.h"
#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QWindow>

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Ilvex;

namespace {

// The stream is a parameter because main prints this text to stderr after bad arguments and also
// hands the function to usageRequested.
void usage(std::FILE* to)
{
    // The text itself is the format string, with no arguments behind it, so a percent sign added
    // to it would have to be written twice.
    std::fprintf(to,
                 "usage: imagewindow-demo IN OUT.png [--split 0..3] [--direction 0|1] [--zoom Z]\n"
                 "                        [--pivot X,Y] [--size WxH]\n"
                 "                        [--grid SPACING] [--pixel-grid] [--guides \"X:Y:A;...\"]\n"
                 "                        [--tool move|zoom] [--navigator OUT_NAV.png]\n"
                 "                        [--rulers UNIT] [--origin X,Y]\n"
                 "                        [--preview-rect L,T,R,B [--darken]] [--guides-dialog OUT_DLG.png]\n"
                 "\n"
                 "Shows image IN (as imgconv reads it) in an image window of W x H pixels\n"
                 "(default 800x560) with a view tool active, waits for the view to settle\n"
                 "(the deferred update and every texture cell uploaded) and writes the window\n"
                 "to OUT.png, the OpenGL frame read back into the GPU widget's place.\n"
                 "\n"
                 "  --split M      0 single view (default), 1 tabs, 2 one picture cut by a\n"
                 "                 divider, 3 two whole views; the image shows in both\n"
                 "  --direction D  0 side by side (default), 1 one above the other\n"
                 "  --zoom Z       the zoom (0.01 to 64); without it the image is fitted\n"
                 "  --pivot X,Y    the image point at the view's centre (default the centre)\n"
                 "  --grid S       the measuring grid, a major line every S image pixels\n"
                 "                 (four parts each)\n"
                 "  --pixel-grid   the pixel grid (shown from zoom 6)\n"
                 "  --guides T     guidelines in the document's text form, e.g.\n"
                 "                 \"120.5:80:90;200:0:0;\" (x:y:angle, ';' after each)\n"
                 "  --tool T       the active tool: move (the hand, default) or zoom\n"
                 "  --navigator F  also a navigator linked to the window, showing the image;\n"
                 "                 written to F with its OpenGL frame\n"
                 "  --rulers U     rulers along the top and left, in unit U: px, in, mm, cm,\n"
                 "                 pt, pc or pr (percent)\n"
                 "  --origin X,Y   the rulers' and the grid's origin in image pixels\n"
                 "  --preview-rect L,T,R,B  the preview rectangle tool instead of --tool, its\n"
                 "                 area (right and bottom exclusive) showing the area's pixels\n"
                 "                 inverted as its preview; --darken darkens the image outside\n"
                 "  --guides-dialog F  opens the guidelines panel over the window and writes\n"
                 "                 it to F\n"
                 "\n"
                 "Prints, for the test scripts:\n"
                 "  gpu X Y W H              the GPU widget's rectangle in the window\n"
                 "  zoom Z pivot X Y\n"
                 "  viewport I L T R B scroll SX SY   each shown viewport in the GPU widget\n"
                 "  divider L T R B line R G B background R G B   (split mode 2 only)\n"
                 "  tool NAME\n"
                 "  rulers UNIT thickness D top X Y W H left X Y W H   (with --rulers, in the window)\n"
                 "  origin X Y\n"
                 "  preview L T R B darken 0|1   (with --preview-rect)\n"
                 "  dialog W H rows N   (with --guides-dialog)\n"
                 "  navigator X Y W H frame L T R B colour R G B   (with --navigator: its GPU\n"
                 "                 widget in F and the visible-area frame in that widget)\n"
                 "\n"
                 "Exit codes: 0 done, 1 bad arguments or files, 2 no OpenGL view.\n");
}

// Sums what the grids of the viewport's VirtualImage items still report as pending; items of other
// types add nothing. A null viewport counts as 0, so main can ask for both viewport slots without
// testing them first.
int pendingUploads(GPU::FastViewport* viewport)
{
    int pending = 0;
    if (!viewport)
        return 0;
    for (GPU::DrawItemWO* item : viewport->GetSourceItems())
        if (auto* image = dynamic_cast<GPU::VirtualImage*>(item))
            pending += image->GetGrid().GetPending();
    return pending;
}

// One frame on its way from readFrame to frameImage. Empty pixels mean that no paint was read,
// which is how both callers detect that nothing was drawn. Only main's paint handler looks at
// reading; writeNavigator connects its handler just for the one frame instead.
struct Capture {
    bool reading = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // RGBA, bottom row first
};

// The GPU widget's whole frame, read inside its paint.
void readFrame(GPU::GPUWidget* gpu, Capture& capture)
{
    // The OpenGL context has to be current here, which holds inside a PaintGPU handler that runs
    // between BeginGPU and EndGPU.
    GPU::GLFunctions& gl = GPU::GL();
    gl.glFinish();
    capture.width = gpu->width();
    capture.height = gpu->height();
    capture.pixels.assign(std::size_t(capture.width) * std::size_t(capture.height) * 4, 0);
    // RGBA rows are multiples of four bytes at any width, so this alignment adds no padding and
    // the buffer needs exactly width * height * 4 bytes. A row of 801 pixels takes 3204 bytes.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, capture.width, capture.height, GL_RGBA, GL_UNSIGNED_BYTE, capture.pixels.data());
}

// Turns the frame upright and drops its alpha, so the result can be painted over a grabbed window
// as opaque pixels.
QImage frameImage(const Capture& c)
{
    QImage out(c.width, c.height, QImage::Format_RGB888);
    for (int y = 0; y < c.height; ++y) {
        // OpenGL delivers the bottom row first while QImage starts at the top. With a height of
        // 560, output row 0 comes from source row 559 and output row 559 from source row 0.
        const std::uint8_t* src = &c.pixels[std::size_t(c.height - 1 - y) * std::size_t(c.width) * 4];
        // The destination row is fetched anew for each y because QImage pads its rows to four
        // bytes: 801 RGB pixels are 2403 bytes in a row of 2404.
        std::uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < c.width; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return out;
}

// The guides options: grid, pixel grid and guidelines. False with a message
// for a bad value.
struct GuideOptions {
    double grid = 0; // 0: no grid
    bool pixelGrid = false;
    QList<DataView::Guideline> guides;
    bool hasGuides = false;
    int rulerUnit = -1; // -1: no rulers
    IPoint origin{0, 0};
    // Tells an explicit origin of 0,0 from no --origin at all; only the explicit one is passed on
    // to the model.
    bool hasOrigin = false;
    IRect preview;
    bool hasPreview = false;
    bool darken = false;
};

// The unit --rulers names: a short name or an id; -1 when unknown.
int unitOf(const QString& name)
{
    // The index counts as a name too, so "0" selects the first unit. The comparison is
    // case-sensitive.
    for (int i = 0; i < DataView::Unit_Count; ++i)
        if (name == QLatin1String(DataView::GetMeasureUnit(i).shortName) || name == QString::number(i))
            return i;
    return -1;
}

// Reads exactly count whole numbers separated by commas, each from -100000 to 100000. Empty parts
// are kept by the split, so "1,2," has three parts and fails for a count of 2. After a failure out
// may hold the numbers read so far and must not be used.
bool readPoint(const QString& text, int count, std::vector<int>& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return false;
    out.clear();
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < -100000 || v > 100000)
            return false;
        out.push_back(v);
    }
    return true;
}

// Stops at the first bad value after printing one message for it. The fields read before that stay
// set, so out is only meaningful when the result is true.
bool readGuideOptions(const ToolArgs& args, GuideOptions& out)
{
    if (args.values.contains(QStringLiteral("--rulers"))) {
        out.rulerUnit = unitOf(args.value(QStringLiteral("--rulers")));
        if (out.rulerUnit < 0) {
            std::fprintf(stderr, "imagewindow-demo: bad --rulers %s (px, in, mm, cm, pt, pc or pr expected)\n",
                         qPrintable(args.value(QStringLiteral("--rulers"))));
            return false;
        }
    }
    if (args.values.contains(QStringLiteral("--origin"))) {
        std::vector<int> v;
        if (!readPoint(args.value(QStringLiteral("--origin")), 2, v)) {
            std::fprintf(stderr, "imagewindow-demo: bad --origin %s (X,Y expected)\n",
                         qPrintable(args.value(QStringLiteral("--origin"))));
            return false;
        }
        out.origin = IPoint(v[0], v[1]);
        out.hasOrigin = true;
    }
    if (args.values.contains(QStringLiteral("--preview-rect"))) {
        std::vector<int> v;
        // The corner tests rely on the order of the conditions: v has its four elements only once
        // readPoint has returned true. Because right and bottom are exclusive, L < R and T < B
        // guarantee at least one pixel; 10,10,11,11 is the smallest kind of area accepted.
        if (!readPoint(args.value(QStringLiteral("--preview-rect")), 4, v) || v[0] >= v[2] || v[1] >= v[3]) {
            std::fprintf(stderr, "imagewindow-demo: bad --preview-rect %s (L,T,R,B with L < R and T < B expected)\n",
                         qPrintable(args.value(QStringLiteral("--preview-rect"))));
            return false;
        }
        out.preview = IRect(v[0], v[1], v[2], v[3]);
        out.hasPreview = true;
    }
    out.darken = args.flags.contains(QStringLiteral("--darken"));
    // Has to come after --preview-rect has been read, since it depends on hasPreview.
    if (out.darken && !out.hasPreview) {
        std::fprintf(stderr, "imagewindow-demo: --darken needs --preview-rect\n");
        return false;
    }
    if (args.values.contains(QStringLiteral("--grid"))) {
        bool ok = false;
        out.grid = args.value(QStringLiteral("--grid")).toDouble(&ok);
        // Written as a negated range so that a NaN is refused as well: it fails both comparisons,
        // whereas testing for "below 1 or above 100000" would let it through.
        if (!ok || !(out.grid >= 1 && out.grid <= 100000)) {
            std::fprintf(stderr, "imagewindow-demo: bad --grid %s (1 to 100000 expected)\n",
                         qPrintable(args.value(QStringLiteral("--grid"))));
            return false;
        }
    }
    out.pixelGrid = args.flags.contains(QStringLiteral("--pixel-grid"));
    if (args.values.contains(QStringLiteral("--guides"))) {
        // Set before the list is parsed, so an empty value still counts as given: the guidelines
        // are then made visible and the model's list is replaced by an empty one.
        out.hasGuides = true;
        // Skipping empty parts lets the closing semicolon pass: "120.5:80:90;200:0:0;" yields two
        // guidelines and no empty third one.
        for (const QString& part : args.value(QStringLiteral("--guides")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            DataView::Guideline g;
            if (!g.FromString(part)) {
                std::fprintf(stderr, "imagewindow-demo: bad guideline %s (x:y:angle expected)\n", qPrintable(part));
                return false;
            }
            out.guides << g;
        }
    }
    return true;
}

// Touches only what was asked for; whatever the command line leaves out keeps the state the
// window's model already has.
void applyGuideOptions(DataView::ImageWindow& window, const GuideOptions& options)
{
    DataView::GuidesModel& model = *window.GetGuidesModel();
    if (options.grid > 0) {
        DataView::GuidesModelSwitches::SetGrid(model, options.grid, 4, 0);
        DataView::GuidesModelSwitches::SetGridVisible(model, true);
    }
    if (options.pixelGrid)
        DataView::GuidesModelSwitches::SetPixelGridVisible(model, true);
    if (options.hasGuides) {
        model.SetGuidesVisible(true);
        model.SetGuides(options.guides);
    }
    if (options.rulerUnit >= 0) {
        model.SetRulerUnit(options.rulerUnit);
        DataView::GuidesModelSwitches::SetRulersVisible(model, true);
    }
    if (options.hasOrigin)
        model.MoveOrigin(options.origin);
}

// The preview tool's preview: the area's pixels inverted, so that it shows.
DataStorage::PixelPlane invertedArea(const QImage& image, const IRect& area)
{
    // A QRect built from two points includes both of them, while area excludes its right and
    // bottom edges, hence the - 1. An area of 10,20,30,40 ends at the point 29,39 and is copied as
    // 20 x 20 pixels. The rectangle may reach past the image: QImage::copy fills that part with
    // zero pixels, which in a 32-bit image turn white once inverted.
    QImage part = image.copy(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)))
                      .convertToFormat(QImage::Format_RGB32);
    // Inverts the colour channels and leaves alpha alone, so 200,10,0 becomes 55,245,255.
    part.invertPixels();
    DataStorage::PixelPlane plane;
    GPU::QImageToPixelPlane(plane, part);
    return plane;
}

// Opens the guidelines panel over the window, waits for it to lay out and
// writes it; prints its line for the test script.
bool writeDialog(DataView::ImageWindow& window, const QString& path)
{
    DataView::GuidelinesUI ui;
    // The panel gets the window's own guides model, so it shows the guidelines that
    // applyGuideOptions put there. It is opened at a point 40 pixels in from the window's top left
    // corner, converted to screen coordinates.
    ui.Popup(nullptr, window.mapToGlobal(QPoint(40, 40)), nullptr, nullptr, window.GetGuidesModel());
    GUI::PopupDialog* popup = ui.GetPopup();
    if (!popup)
        return false;
    // Several rounds, because handling one event can post others, such as layout requests, that a
    // single pass may leave behind.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage shot = popup->grab().toImage();
    const QString error = saveToolImage(shot, path, "PNG");
    const bool saved = error.isEmpty();
    if (!saved)
        std::fprintf(stderr, "imagewindow-demo: %s\n", qPrintable(error));
    // Printed even if the file could not be written; the result tells the caller about that. The
    // row count is taken from the model's list of guidelines, not counted in the panel.
    std::printf("dialog %d %d rows %d\n", shot.width(), shot.height(), int(window.GetGuidesModel()->GetGuides().size()));
    popup->reject();
    return saved;
}

// ---- the active tool and the navigator

// The tool --tool names; null for an unknown name.
std::unique_ptr<DataView::AbstractTool> makeTool(const QString& name)
{
    // The caller owns the tool and has to keep it alive as long as the window uses it, since
    // SetTool is given a plain pointer.
    if (name == QLatin1String("move"))
        return std::make_unique<DataView::MoveTool>();
    if (name == QLatin1String("zoom"))
        return std::make_unique<DataView::ZoomTool>();
    return nullptr;
}

// A navigator beside the window, linked to it and showing the image; null
// without a GL context.
std::unique_ptr<DataView::Navigator> openNavigator(DataView::ImageWindow& window, DataStorage::DataPyramid& pyramid)
{
    auto nav = std::make_unique<DataView::Navigator>();
    nav->setWindowTitle(QStringLiteral("imagewindow-demo navigator"));
    nav->resize(260, 240);
    nav->show();
    GPU::GPUWidget* gpu = nav->GetGPUWidget();
    QElapsedTimer wait;
    wait.start();
    // Events must be processed for the window to be exposed, so this polls instead of sleeping,
    // for at most ten seconds. windowHandle() is null until the native window exists and is
    // therefore tested first. Running out of time is no failure by itself; only a missing context
    // is.
    while (wait.elapsed() < 10000 && !(nav->windowHandle() && nav->windowHandle()->isExposed() && gpu->HasContext()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!gpu->HasContext())
        return nullptr;
    // The viewport is given the pyramid's address, so the pyramid has to outlive the connection;
    // main disconnects it after writeNavigator.
    nav->GetViewport()->ConnectSource(&pyramid, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    // The window gets a plain pointer while the returned unique_ptr owns the navigator, so the
    // link has to be undone before the navigator is destroyed.
    window.SetNavigator(nav.get());
    return nav;
}

// Waits for the navigator's cells, reads its OpenGL frame back into its
// widget's place and writes it; prints its line for the test script.
bool writeNavigator(DataView::Navigator& nav, const QString& path)
{
    GPU::GPUWidget* gpu = nav.GetGPUWidget();
    QElapsedTimer wait;
    wait.start();
    // Ends after three rounds in a row with nothing pending, or after 30 seconds. A late cell
    // starts the count again: pending counts of 2, 0, 0, 1, 0, 0, 0 end the wait at the seventh
    // round. Running out of time is not reported and the frame is read as it is.
    for (int idle = 0; wait.elapsed() < 30000 && idle < 3;) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        gpu->repaint();
        idle = pendingUploads(nav.GetViewport()) ? 0 : idle + 1;
    }
    Capture capture;
    // Connected after the wait, so the repaints above are not read back. Qt calls handlers in the
    // order they were connected, so this one runs after those already there and sees what they
    // drew.
    const QMetaObject::Connection read = QObject::connect(gpu, &GPU::GPUWidget::PaintGPU, [&capture, gpu] {
        readFrame(gpu, capture);
    });
    bool drawn = false;
    // Paints one frame by hand. The handlers of TestPaintGPU answer through the two counters; when
    // paints stays 0, PaintGPU is not emitted, no pixels are read and the function reports that
    // nothing was drawn.
    if (gpu->BeginGPU()) {
        int paints = 0, present = 0;
        emit gpu->TestPaintGPU(true, &paints, &present);
        if (paints != 0)
            emit gpu->PaintGPU();
        gpu->EndGPU();
        drawn = !capture.pixels.empty();
    }
    // The handler refers to the local capture, so it must be gone before this function returns; a
    // later paint would write into a dead object.
    QObject::disconnect(read);
    if (!drawn) {
        std::fprintf(stderr, "imagewindow-demo: the navigator drew nothing\n");
        return false;
    }
    QImage shot = nav.grab().toImage().convertToFormat(QImage::Format_RGB888);
    // mapTo gives the widget's place in the navigator itself however deeply it is nested, and that
    // is the coordinate system of the grabbed picture.
    const QPoint at = gpu->mapTo(&nav, QPoint(0, 0));
    {
        // The inner scope ends the painter before the picture is saved.
        QPainter painter(&shot);
        painter.drawImage(at, frameImage(capture));
    }
    if (const QString error = saveToolImage(shot, path, "PNG"); !error.isEmpty()) {
        std::fprintf(stderr, "imagewindow-demo: %s\n", qPrintable(error));
        return false;
    }
    const auto f = nav.GetFrame().GetBounds();
    const QColor c = nav.GetFrame().GetShape(0)->GetColor();
    std::printf("navigator %d %d %d %d frame %.6g %.6g %.6g %.6g colour %d %d %d\n", at.x(), at.y(), gpu->width(),
                gpu->height(), f.left, f.top, f.right, f.bottom, c.red(), c.green(), c.blue());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Runs before QApplication is created, so the usage text can be had without a display.
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // Has to precede QApplication, whose constructor ends the process when it cannot reach a
    // display, leaving no chance to return an exit code.
    if (!Ilvex::displayAvailable(argc, argv))
        return 1;
    QApplication app(argc, argv);
    // The library's questions and warnings in boxes over its windows, as in
    // the filter.
    Ilvex::GUI::installMessageBoxes();
    // The first list holds the options that take a value, the second the bare flags. A new option
    // must be added to one of them as well as to usage().
    const ToolArgs args =
        parseToolArgs(app.arguments().mid(1),
                      {"--split", "--direction", "--zoom", "--pivot", "--size", "--grid", "--guides", "--tool", "--navigator",
                       "--rulers", "--origin", "--preview-rect", "--guides-dialog"},
                      {"--pixel-grid", "--darken"});
    if (!args.error.isEmpty() || args.files.size() != 2) {
        if (!args.error.isEmpty())
            std::fprintf(stderr, "imagewindow-demo: %s\n", qPrintable(args.error));
        usage(stderr);
        return 1;
    }
    // Returns the fallback when the option is absent. A bad value is reported and clears ok, but
    // is still returned, so the result may lie outside lo to hi.
    const auto intOption = [&](const char* name, int lo, int hi, int fallback, bool& ok) {
        if (!args.values.contains(QLatin1String(name)))
            return fallback;
        bool parsed = false;
        const int v = args.value(QLatin1String(name)).toInt(&parsed);
        if (!parsed || v < lo || v > hi) {
            std::fprintf(stderr, "imagewindow-demo: bad %s %s (%d to %d expected)\n", name,
                         qPrintable(args.value(QLatin1String(name))), lo, hi);
            ok = false;
        }
        return v;
    };
    bool ok = true;
    const int split = intOption("--split", 0, 3, 0, ok);
    const int direction = intOption("--direction", 0, 1, 0, ok);
    // Zero stands for no --zoom and selects fitting below; an accepted zoom is at least 0.01 and
    // cannot be mistaken for it.
    double zoom = 0;
    if (args.values.contains("--zoom")) {
        zoom = args.value("--zoom").toDouble(&ok);
        if (!ok || !(zoom >= 0.01 && zoom <= 64)) {
            std::fprintf(stderr, "imagewindow-demo: bad --zoom %s (0.01 to 64 expected)\n",
                         qPrintable(args.value("--zoom")));
            ok = false;
        }
    }
    bool hasPivot = false;
    DPoint pivot;
    if (args.values.contains("--pivot")) {
        const auto m = QRegularExpression(QStringLiteral("^(-?[0-9.]+),(-?[0-9.]+)$")).match(args.value("--pivot"));
        if (!m.hasMatch()) {
            std::fprintf(stderr, "imagewindow-demo: bad --pivot %s (X,Y expected)\n", qPrintable(args.value("--pivot")));
            ok = false;
        } else {
            pivot = DPoint(m.captured(1).toDouble(), m.captured(2).toDouble());
            hasPivot = true;
        }
    }
    int width = 800, height = 560;
    if (args.values.contains("--size")) {
        // At most five digits a side, so the numbers cannot overflow an int. 800x560 passes,
        // 199x400 is refused for its width.
        const auto m = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(args.value("--size"));
        if (!m.hasMatch() || m.captured(1).toInt() < 200 || m.captured(2).toInt() < 200) {
            std::fprintf(stderr, "imagewindow-demo: bad --size %s (WxH, each at least 200)\n",
                         qPrintable(args.value("--size")));
            ok = false;
        } else {
            width = m.captured(1).toInt();
            height = m.captured(2).toInt();
        }
    }
    GuideOptions guideOptions;
    if (!readGuideOptions(args, guideOptions))
        ok = false;
    // Made even when --preview-rect will take its place, so a bad --tool is refused in either
    // case. Declared before the window, it is destroyed after it.
    const std::unique_ptr<DataView::AbstractTool> tool = makeTool(args.value("--tool", "move"));
    if (!tool) {
        std::fprintf(stderr, "imagewindow-demo: bad --tool %s (move or zoom expected)\n", qPrintable(args.value("--tool")));
        ok = false;
    }
    if (!ok)
        return 1;
    // Done before the image is read and any window opens, so a refused output path costs no work
    // and leaves no partial results.
    if (const QString refused = OutputsRefusal({args.files[1], args.value("--guides-dialog"), args.value("--navigator")});
        !refused.isEmpty()) {
        std::fprintf(stderr, "imagewindow-demo: %s\n", qPrintable(refused));
        return 1;
    }
    QString why;
    const QImage image = readToolImage(args.files[0], why);
    if (image.isNull()) {
        std::fprintf(stderr, "imagewindow-demo: cannot read %s: %s\n", qPrintable(args.files[0]), qPrintable(why));
        return 1;
    }
    DataStorage::PixelPlane plane;
    GPU::QImageToPixelPlane(plane, image);
    // Shared by the window's viewports and the navigator, all of which get its address. Its place
    // before the window in this function makes it outlive both.
    DataStorage::DataPyramid pyramid(plane);

    DataView::ImageWindow window;
    window.setWindowTitle(QStringLiteral("imagewindow-demo"));
    window.resize(width, height);
    DataView::PreviewRectTool previewTool;
    if (guideOptions.hasPreview) {
        previewTool.SetDarken(guideOptions.darken);
        previewTool.SetEnabled(true);
        previewTool.SetRect(guideOptions.preview);
        window.SetTool(&previewTool);
    } else {
        window.SetTool(tool.get());
    }
    window.show();
    GPU::GPUWidget* gpu = window.GetGPUWidget();
    QElapsedTimer wait;
    wait.start();
    // The same bounded wait as in openNavigator: the sources are connected only after the widget
    // has its OpenGL context.
    while (wait.elapsed() < 10000 && !(window.windowHandle() && window.windowHandle()->isExposed() && gpu->HasContext()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!gpu->HasContext()) {
        std::fprintf(stderr, "imagewindow-demo: no OpenGL context (is DISPLAY an X server with GLX?)\n");
        return 2;
    }
    window.SetSplitMode(split, direction);
    // Both slots are connected whatever the split mode; a slot without a viewport is skipped.
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* vp = window.GetViewportAt(i))
            vp->ConnectSource(&pyramid, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    // The default centre keeps its half pixel: an image 801 wide gives 400.5.
    if (!hasPivot)
        pivot = DPoint(image.width() / 2.0, image.height() / 2.0);
    std::unique_ptr<DataView::Navigator> navigator;
    // The navigator is opened inside the condition, and only when the option is present; a null
    // result here means that it got no context.
    if (args.values.contains("--navigator") && !(navigator = openNavigator(window, pyramid))) {
        std::fprintf(stderr, "imagewindow-demo: no OpenGL context for the navigator\n");
        return 2;
    }
    // The pivot takes effect only together with a zoom; fitting does not use it.
    if (zoom > 0)
        window.SetImagePivotZoom(pivot, zoom, true);
    else
        window.Fit2Viewport(true);
    applyGuideOptions(window, guideOptions);
    if (guideOptions.hasPreview) {
        // Attached again now that the viewport has its image: the frame
        // shows, and the preview with the darkening outside it.
        window.SetTool(nullptr);
        window.SetTool(&previewTool);
        previewTool.SetPreview(invertedArea(image, guideOptions.preview));
    }

    // Connected after every viewport: reads what they drew.
    Capture capture;
    QObject::connect(gpu, &GPU::GPUWidget::PaintGPU, [&capture, gpu] {
        // The handler stays connected through all the settling repaints, and this test spares each
        // of them the glFinish and the copy of the whole frame.
        if (!capture.reading)
            return;
        readFrame(gpu, capture);
    });

    // Settled: the deferred update came, no texture cell waits, and a few
    // rounds passed without a frame.
    bool deferred = false;
    QObject::connect(&window, &DataView::ImageWindow::DefferedUpdate, [&deferred] { deferred = true; });
    // Started only after the signal is connected, so that the update cannot come unnoticed and
    // leave deferred false.
    window.RestartDeferredUpdate(false);
    int idle = 0;
    wait.restart();
    while (wait.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        gpu->repaint();
        const bool uploading = pendingUploads(window.GetViewportAt(0)) + pendingUploads(window.GetViewportAt(1)) != 0;
        // The condition is (uploading or not deferred): either one resets the count. With the
        // deferred update arriving in round 5 and nothing left to upload, rounds 5, 6 and 7 count
        // and the loop ends at the seventh.
        idle = uploading || !deferred ? 0 : idle + 1;
        if (idle >= 3)
            break;
    }
    // Only a warning: the window is still read and written in the state it has reached.
    if (idle < 3)
        std::fprintf(stderr, "imagewindow-demo: the view did not settle within a minute\n");

    if (!gpu->BeginGPU()) {
        std::fprintf(stderr, "imagewindow-demo: the OpenGL context cannot be made current\n");
        return 2;
    }
    int paints = 0, present = 0;
    // Set just around this one paint, so capture holds exactly the frame emitted here. The signals
    // run their handlers directly, which means the pixels are complete when the emit returns.
    capture.reading = true;
    emit gpu->TestPaintGPU(true, &paints, &present);
    if (paints != 0)
        emit gpu->PaintGPU();
    capture.reading = false;
    gpu->EndGPU();
    if (capture.pixels.empty()) {
        std::fprintf(stderr, "imagewindow-demo: nothing was drawn\n");
        return 2;
    }

    // The grab supplies the ordinary widgets, such as scroll bars and rulers; the OpenGL frame is
    // then painted over the GPU widget's area.
    QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB888);
    {
        QPainter painter(&shot);
        painter.drawImage(gpu->geometry().topLeft(), frameImage(capture));
    }
    // Saved before the first line goes to stdout, so a failed save gives the test scripts no
    // measurements to read.
    if (const QString error = saveToolImage(shot, args.files[1], "PNG"); !error.isEmpty()) {
        std::fprintf(stderr, "imagewindow-demo: %s\n", qPrintable(error));
        return 1;
    }
    const QRect g = gpu->geometry();
    std::printf("gpu %d %d %d %d\n", g.x(), g.y(), g.width(), g.height());
    const DPoint p = window.GetImagePivot();
    std::printf("zoom %.6g pivot %.6g %.6g\n", window.GetZoom(), p.x, p.y);
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* vp = window.GetViewportAt(i);
        // Hidden viewports print nothing, but the index stays that of the slot, so the lines need
        // not start at 0.
        if (!vp || !vp->IsShown())
            continue;
        const IRect r = vp->GetGeometry();
        std::printf("viewport %d %d %d %d %d scroll %.6g %.6g\n", i, r.left, r.top, r.right, r.bottom,
                    vp->GetScroll().x, vp->GetScroll().y);
    }
    DataView::MultiViewport* multi = window.GetMultiViewport();
    if (window.GetSplitMode() == 2) {
        const IRect r = multi->GetDividerViewport()->GetGeometry();
        const QColor line = multi->GetDividerLine().GetShape(0)->GetColor();
        const QColor back = multi->GetDividerViewport()->GetBackgroundColor();
        std::printf("divider %d %d %d %d line %d %d %d background %d %d %d\n", r.left, r.top, r.right, r.bottom,
                    line.red(), line.green(), line.blue(), back.red(), back.green(), back.blue());
    }
    // The preview rectangle replaces the tool chosen by --tool, and the printed name follows it.
    std::printf("tool %s\n", guideOptions.hasPreview ? "preview" : qPrintable(args.value("--tool", "move")));
    DataView::GuidesModel& model = *window.GetGuidesModel();
    if (guideOptions.rulerUnit >= 0) {
        // Ruler 1 is the top one and ruler 2 the left one.
        const QRect top = model.GetRuler(1)->geometry();
        const QRect left = model.GetRuler(2)->geometry();
        std::printf("rulers %s thickness %d top %d %d %d %d left %d %d %d %d\n",
                    DataView::GetMeasureUnit(model.GetRulerUnit()).shortName, model.RulerThickness(), top.x(),
                    top.y(), top.width(), top.height(), left.x(), left.y(), left.width(), left.height());
    }
    // Read back from the model and printed on every run, with or without --origin.
    std::printf("origin %d %d\n", model.GetOrigin().x, model.GetOrigin().y);
    if (guideOptions.hasPreview) {
        const IRect r = previewTool.GetRect();
        std::printf("preview %d %d %d %d darken %d\n", r.left, r.top, r.right, r.bottom, guideOptions.darken ? 1 : 0);
    }
    if (args.values.contains("--guides-dialog") && !writeDialog(window, args.value("--guides-dialog")))
        return 1;
    if (navigator) {
        // The result is kept until the navigator has been unlinked, so the window and the pyramid
        // are released from it even when writing failed.
        const bool written = writeNavigator(*navigator, args.value("--navigator"));
        window.SetNavigator(nullptr);
        navigator->GetViewport()->DisconnectSource(&pyramid);
        if (!written)
            return 1;
    }
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* vp = window.GetViewportAt(i))
            vp->DisconnectSource(&pyramid);
    // previewTool is declared after the window and so destroyed before it; the window lets go of
    // its tool here while both still exist.
    window.SetTool(nullptr);
    return 0;
}
