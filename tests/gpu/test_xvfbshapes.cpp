// Decorations drawn by the real driver (Mesa's software rasteriser on a
// private X server): a viewport without an image shows a decoration's
// filled rectangle, rectangle outline, line and filled pie, and a path
// display's outline and anchor marks; the read-back frames are checked at
// the pixels each shape must cover and must leave alone. Each frame is also
// written to a PNG in the temporary folder for a look by eye.

#include "datastorage/paths/PathSelection.h"
#include "datastorage/paths/VPaths.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/PathDisplay.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace Ilvex;
using Ilvex::GPU::Decoration;
using Ilvex::GPU::FastViewport;
using Ilvex::GPU::GPUWidget;

namespace {

int argc = 1;
char arg0[] = "gpu_xvfbshapes_test";
char* argv[] = {arg0, nullptr};

constexpr int kView = 256;

using Rgb = std::array<int, 3>;
const Rgb kBackground{136, 136, 136};

GPUWidget* g_widget = nullptr;
FastViewport* g_view = nullptr;
bool g_read = false;
std::vector<std::uint8_t> g_frame; // RGBA, bottom row first

class XvfbShapesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp)
            new QApplication(argc, argv);
        g_widget = new GPUWidget;
        g_widget->resize(kView, kView);
        g_view = new FastViewport;
        g_view->SetWidget(g_widget);
        // After the viewport's own slot: reads what it drew.
        QObject::connect(g_widget, &GPUWidget::PaintGPU, [] {
            if (!g_read)
                return;
            GPU::GLFunctions& gl = GPU::GL();
            gl.glFinish();
            g_frame.assign(std::size_t(kView) * kView * 4, 0);
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl.glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, g_frame.data());
        });
        g_view->SetGeometry(IRect(0, 0, kView, kView));
        g_widget->show();
        g_view->show();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 &&
               !(g_widget->windowHandle() && g_widget->windowHandle()->isExposed() && g_widget->HasContext()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        timer.restart();
        while (timer.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static void TearDownTestSuite()
    {
        g_view->SetWidget(nullptr);
        delete g_view;
        g_view = nullptr;
        delete g_widget;
        g_widget = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(g_widget->HasContext()) << "no GL context on the X server"; }

    // One frame, both passes, read back when `read`; whether it painted.
    static bool Frame(bool force, bool read)
    {
        if (!g_widget->BeginGPU())
            return false;
        int paints = 0, present = 0;
        g_read = read;
        emit g_widget->TestPaintGPU(force, &paints, &present);
        if (paints != 0)
            emit g_widget->PaintGPU();
        g_read = false;
        g_widget->EndGPU();
        return paints != 0;
    }

    // Lets pending frames pass, then repaints in full and reads back; the
    // frame is saved as /tmp/xvfbshapes-<name>.png.
    static void Capture(const char* name)
    {
        for (int i = 0; i < 50 && Frame(false, false); ++i) {
        }
        g_frame.clear();
        ASSERT_TRUE(Frame(true, true)) << "a full repaint drew nothing";
        ASSERT_FALSE(g_frame.empty());
        QImage image(kView, kView, QImage::Format_RGBA8888);
        for (int y = 0; y < kView; ++y)
            std::copy_n(&g_frame[std::size_t(kView - 1 - y) * kView * 4], kView * 4, image.scanLine(y));
        image.save(QDir::temp().filePath(QStringLiteral("xvfbshapes-%1.png").arg(QLatin1String(name))));
    }

    // Pixel (x, y) of the last read-back, y from the top.
    static Rgb Pixel(int x, int y)
    {
        if (g_frame.empty())
            return {-1, -1, -1};
        const std::uint8_t* p = &g_frame[(std::size_t(kView - 1 - y) * kView + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Every pixel `where` selects must show `colour`; one summary line.
    static void Check(const std::string& what, const Rgb& colour, const std::function<bool(int, int)>& where)
    {
        ASSERT_FALSE(g_frame.empty()) << what;
        int checked = 0, bad = 0;
        std::string first;
        for (int y = 0; y < kView; ++y)
            for (int x = 0; x < kView; ++x) {
                if (!where(x, y))
                    continue;
                ++checked;
                const Rgb got = Pixel(x, y);
                if (got != colour && bad++ == 0) {
                    char text[120];
                    std::snprintf(text, sizeof text, "(%d, %d): got %d %d %d, expected %d %d %d", x, y, got[0],
                                  got[1], got[2], colour[0], colour[1], colour[2]);
                    first = text;
                }
            }
        std::printf("[xvfbshapes] %-44s %6d px, %d off\n", what.c_str(), checked, bad);
        EXPECT_GT(checked, 0) << what;
        EXPECT_EQ(bad, 0) << what << ": first mismatch at " << first;
    }
};

bool inRect(int x, int y, int left, int top, int right, int bottom) // inclusive corners
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

TEST_F(XvfbShapesTest, FilledAreaOutlineLineAndPieInTheirColours)
{
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
    Decoration d;
    d.Reset(2, true, 1, 1.0f);
    d.SetColor(Qt::red);
    d.AddArea(true, true, 1, 20, 20, 79, 59);
    d.SetColor(Qt::green);
    d.AddArea(false, true, 2, 100, 20, 179, 59);
    d.SetColor(Qt::blue);
    d.AddLine(true, 3, 20, 100, 200, 100);
    d.SetColor(Qt::yellow);
    // A quarter pie right of and above its centre (angles counter-clockwise
    // on screen).
    const int cx = 60, cy = 200, r = 40;
    d.AddPie({double(cx), double(cy)}, true, true, 4, r, 1, 0, std::numbers::pi / 2);
    d.RecalcBounds();
    g_view->ConnectDecoration(&d, 1, nullptr);
    ASSERT_NO_FATAL_FAILURE(Capture("shapes"));

    Check("filled rectangle", red, [](int x, int y) { return inRect(x, y, 20, 20, 79, 59); });
    Check("around the filled rectangle", kBackground, [](int x, int y) {
        return inRect(x, y, 15, 15, 84, 64) && !inRect(x, y, 20, 20, 79, 59);
    });
    // The outline lies on the rectangle's own border pixels.
    Check("rectangle outline", green, [](int x, int y) {
        return inRect(x, y, 100, 20, 179, 59) && !inRect(x, y, 101, 21, 178, 58) &&
               !((x == 100 || x == 179) && (y == 20 || y == 59)); // corners are the rasteriser's choice
    });
    Check("inside and outside the outline", kBackground, [](int x, int y) {
        return inRect(x, y, 101, 21, 178, 58) || (inRect(x, y, 95, 15, 184, 64) && !inRect(x, y, 100, 20, 179, 59));
    });
    Check("line", blue, [](int x, int y) { return y == 100 && x >= 21 && x <= 198; });
    Check("beside the line", kBackground, [](int x, int y) { return (y == 98 || y == 102) && x >= 10 && x < 210; });
    Check("pie", yellow, [&](int x, int y) {
        const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
        return dx > 2 && dy > 2 && std::hypot(dx, dy) < r - 2;
    });
    Check("outside the pie", kBackground, [&](int x, int y) {
        const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
        return y < kView && std::hypot(dx, dy) < r + 8 && (dx < -2 || dy < -2 || std::hypot(dx, dy) > r + 2);
    });

    // Hidden, everything it drew is gone after the next frame.
    d.SetVisible(false);
    for (int i = 0; i < 10 && Frame(false, false); ++i) {
    }
    ASSERT_NO_FATAL_FAILURE(Capture("shapes-hidden"));
    Check("hidden decoration", kBackground, [](int, int) { return true; });
    g_view->DisconnectDecoration(&d);
}

TEST_F(XvfbShapesTest, PathDisplayShowsOutlineAndAnchorMarks)
{
    const Rgb pathColour{24, 132, 236}, white{255, 255, 255}, black{0, 0, 0};
    // An open path through four corners; its first anchor is selected.
    SharedPtr<DataStorage::VPaths> paths(new DataStorage::VPaths(QStringLiteral("Shown")));
    DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
    p->moveTo(40, 40);
    p->lineTo(140, 40);
    p->lineTo(140, 120);
    p->lineTo(40, 120);
    paths->append(p);
    DataStorage::PathSelection selection;
    selection.selected = {{0, {0}}};

    DataStorage::PathDisplay display;
    display.attach(*g_view);
    ASSERT_EQ(display.scale(), 1.0);
    const QTransform identity;
    display.setPaths(paths, selection, &identity, false);
    ASSERT_EQ(display.anchorCount(), 4);
    ASSERT_NO_FATAL_FAILURE(Capture("pathdisplay"));

    // Away from the marks (7 pixels, 37..43 around an anchor at 40).
    Check("path outline", pathColour, [](int x, int y) {
        return (y == 40 && x >= 45 && x <= 135) || (x == 140 && y >= 45 && y <= 115) ||
               (y == 120 && x >= 45 && x <= 135);
    });
    Check("open side of the path", kBackground, [](int x, int y) { return x == 40 && y >= 46 && y <= 114; });
    Check("selected anchor mark", pathColour, [](int x, int y) { return inRect(x, y, 38, 38, 42, 42); });
    for (const auto& anchor : {std::pair{140, 40}, std::pair{140, 120}, std::pair{40, 120}}) {
        // Plain copies: lambdas cannot capture structured bindings everywhere.
        const int ax = anchor.first, ay = anchor.second;
        const std::string at = std::to_string(ax) + ", " + std::to_string(ay);
        Check("unselected mark fill at " + at, white,
              [&](int x, int y) { return inRect(x, y, ax - 2, ay - 2, ax + 2, ay + 2); });
        Check("unselected mark border at " + at, black, [&](int x, int y) {
            return inRect(x, y, ax - 3, ay - 3, ax + 3, ay + 3) && !inRect(x, y, ax - 2, ay - 2, ax + 2, ay + 2) &&
                   std::abs(x - ax) + std::abs(y - ay) != 6; // corners: the rasteriser's choice
        });
    }
    Check("around the marks", kBackground, [](int x, int y) {
        return (x == 35 || x == 45) && y >= 35 && y <= 45 && y != 40;
    });
    display.detach(*g_view);
}

} // namespace
