// Marching ants with the real driver (Mesa's software rasteriser on a
// private X server): a FastViewport shows a coloured image and, as a
// selection outline, a mask with a hole. Frames read back a few animation
// ticks apart must differ only on the outline's pixels, and there show only
// the stripes' white and black.
//
// Frames are driven here, each running both paint passes inside the
// widget's context; the viewport's repaint clock is a fake that the test
// moves, and the animation timer's events are sent by hand.

#include "support/TestSandbox.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/channel/ChannelOps.h"
#include "datastorage/plane/PixelFormat.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/items/SelectionDI.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimerEvent>
#include <QWindow>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::GPU::FastViewport;
using Ilvex::GPU::GPUWidget;

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-gpu-ants",
    .logRules = "lib.dv=warning",
    .platform = "xcb",
});

int argc = 1;
char arg0[] = "gpu_xvfbants_test";
char* argv[] = {arg0, nullptr};

constexpr int kView = 200;
constexpr int kImage = 80;
constexpr double kZoom = 2.0;

using Rgb = std::array<int, 3>;

GPUWidget* g_widget = nullptr;
FastViewport* g_view = nullptr;
bool g_read = false;
std::vector<std::uint8_t> g_frame; // RGBA, bottom row first
std::int64_t g_now = 100000;       // the viewport's repaint clock, ms

class XvfbAntsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp)
            new QApplication(argc, argv);
        g_widget = new GPUWidget;
        g_widget->resize(kView, kView);
        g_view = new FastViewport;
        g_view->SetRepaintClock([] { return g_now; });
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
        while (timer.elapsed() < 10000
               && !(g_widget->windowHandle() && g_widget->windowHandle()->isExposed() && g_widget->HasContext()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        timer.restart();
        while (timer.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static void TearDownTestSuite()
    {
        g_view->DisconnectAll();
        g_view->SetWidget(nullptr);
        delete g_view;
        g_view = nullptr;
        delete g_widget;
        g_widget = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(g_widget->HasContext()) << "no GL context on the X server"; }

    // One frame with both passes; the read-back when `read`.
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

    // Full repaints until every texture cell is up, then one read back.
    static std::vector<std::uint8_t> Capture()
    {
        for (int i = 0; i < 50; ++i)
            Frame(true, false);
        g_frame.clear();
        EXPECT_TRUE(Frame(true, true));
        return g_frame;
    }

    // The animation clock moves on by `ticks` steps of 32 ms.
    static void Advance(int ticks)
    {
        ASSERT_NE(g_view->GetRepaintTimerId(), 0) << "the animation clock is not running";
        g_now += 32 * ticks;
        QTimerEvent e(g_view->GetRepaintTimerId());
        QCoreApplication::sendEvent(g_view, &e);
    }

    static Rgb Pixel(const std::vector<std::uint8_t>& frame, int x, int y)
    {
        const std::uint8_t* p = &frame[(std::size_t(kView - 1 - y) * kView + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static void Save(const std::vector<std::uint8_t>& frame, const char* name)
    {
        QImage image(kView, kView, QImage::Format_RGB32);
        for (int y = 0; y < kView; ++y)
            for (int x = 0; x < kView; ++x) {
                const Rgb c = Pixel(frame, x, y);
                image.setPixel(x, y, qRgb(c[0], c[1], c[2]));
            }
        const std::string path = std::string("/tmp/") + name;
        image.save(QString::fromStdString(path));
        std::printf("[xvfbants] saved %s\n", path.c_str());
    }
};

// The border pixels of a screen rectangle: where the outline of a selected
// block lies (its own screen rectangle), or of a hole (the hole's screen
// rectangle grown by one pixel).
struct Ring {
    IRect outer;
    bool contains(int x, int y) const
    {
        return outer.contains(IPoint{x, y})
            && (x == outer.left || y == outer.top || x == outer.right - 1 || y == outer.bottom - 1);
    }
};

} // namespace

TEST_F(XvfbAntsTest, StripesMoveAlongTheOutlineOnly)
{
    // A coloured image that is neither white nor black anywhere.
    DataPyramid image(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                      ChannelType_UInt8, ISize{kImage, kImage});
    const PixelFormat rgb({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8);
    const std::uint8_t colour[3] = {60, 150, 210};
    RectRegion all;
    all.add(IRect(0, 0, kImage, kImage));
    image.fillRegion(all, colour, rgb);
    // A selected block with a hole.
    DataPyramid mask(ChannelType_UInt8, ISize{kImage, kImage});
    const IRect block(10, 12, 50, 40), hole(20, 20, 30, 26);
    fillRectMax(*mask.channelForWrite(ChannelId_Alpha), block);
    fillRect(*mask.channelForWrite(ChannelId_Alpha), hole, nullptr);

    g_view->ConnectSource(&image, DPoint{}, 0, 1, nullptr, 1.0f);
    g_view->UpdateBaseImage();
    g_view->ApplyZoom(DPoint{kImage / 2.0, kImage / 2.0}, DPoint{kZoom, kZoom}, false);
    ASSERT_EQ(g_view->GetZoom(), kZoom);

    const std::vector<std::uint8_t> plain = Capture();
    ASSERT_FALSE(plain.empty());

    g_view->ConnectSource(&mask, DPoint{}, 8, 1, nullptr, 1.0f);
    const std::vector<std::uint8_t> first = Capture();
    ASSERT_FALSE(first.empty());
    EXPECT_GT(g_view->GetRequestCounter(), 0);
    const std::uint64_t ticks = g_view->GetAnimationTicks();
    Advance(5);
    EXPECT_EQ(g_view->GetAnimationTicks(), ticks + 5);
    g_frame.clear();
    ASSERT_TRUE(Frame(true, true));
    const std::vector<std::uint8_t> later = g_frame;
    Save(plain, "xvfbants_plain.png");
    Save(first, "xvfbants_first.png");
    Save(later, "xvfbants_later.png");

    // Screen rectangles: the block's own pixels, and the hole grown by the
    // one screen pixel of the selected pixels around it that the lines take.
    const IRect b = g_view->ImageRectToViewport(block, &mask);
    const IRect h = g_view->ImageRectToViewport(hole, &mask);
    const Ring rings[] = {{b}, {IRect(h.left - 1, h.top - 1, h.right + 1, h.bottom + 1)}};
    auto onOutline = [&](int x, int y) { return rings[0].contains(x, y) || rings[1].contains(x, y); };

    const Rgb white{255, 255, 255}, black{0, 0, 0};
    int ringPixels = 0, ringDrawn[2] = {0, 0}, whites = 0, blacks = 0, moved = 0, offOutline = 0, notStripe = 0;
    std::string firstOff, firstNotStripe;
    for (int y = 0; y < kView; ++y)
        for (int x = 0; x < kView; ++x) {
            const Rgb p = Pixel(plain, x, y), a = Pixel(first, x, y), c = Pixel(later, x, y);
            if (!onOutline(x, y)) {
                if (a != p || c != p) {
                    if (offOutline++ == 0)
                        firstOff = std::to_string(x) + "," + std::to_string(y);
                }
                continue;
            }
            ++ringPixels;
            moved += a != c;
            int k = 0;
            for (const Rgb& q : {a, c}) {
                if (q == white || q == black) {
                    ++ringDrawn[k];
                    whites += q == white;
                    blacks += q == black;
                } else if (q != p && notStripe++ == 0) {
                    firstNotStripe = std::to_string(x) + "," + std::to_string(y);
                }
                ++k;
            }
        }
    std::printf("[xvfbants] outline %d px, drawn %d / %d, white %d, black %d, changed %d\n", ringPixels,
                ringDrawn[0], ringDrawn[1], whites, blacks, moved);
    EXPECT_EQ(offOutline, 0) << "first change off the outline at " << firstOff;
    EXPECT_EQ(notStripe, 0) << "first outline pixel neither white nor black at " << firstNotStripe;
    // The lines cover the rings but for a corner pixel here and there.
    EXPECT_GE(ringDrawn[0], ringPixels - 8);
    EXPECT_GE(ringDrawn[1], ringPixels - 8);
    EXPECT_GT(whites, ringPixels / 4);
    EXPECT_GT(blacks, ringPixels / 4);
    // Five ticks move the stripes by about half their period.
    EXPECT_GT(moved, ringPixels / 4);

    g_view->DisconnectSource(&mask);
    g_view->DisconnectSource(&image);
}
