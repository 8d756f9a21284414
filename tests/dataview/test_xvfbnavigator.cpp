// The navigator drawn with the real driver on a private X server: over a
// flat picture its frame outlines the part the linked window shows, the
// image inside the frame keeps its colour and the rest is dimmed by the dim
// colour counted twice. The frame is read back from the navigator's GPU
// widget's context.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "gpu/Decoration.h"
#include "gpu/DecorationShapes.h"
#include "gpu/FastViewport.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/image/QImagePlane.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/widget/GPUWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWindow>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;

namespace {

using Rgb = std::array<int, 3>;

class XvfbNavigator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp) {
            static char arg0[] = "dataview_xvfbnavigator_test";
            static char* argv[] = {arg0, nullptr};
            static int argc = 1;
            new QApplication(argc, argv);
        }
    }

    static bool WaitForContext(QWidget* top, GPU::GPUWidget* gpu)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && !(top->windowHandle() && top->windowHandle()->isExposed() && gpu->HasContext()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return gpu->HasContext();
    }

    void TearDown() override
    {
        if (window) {
            window->SetNavigator(nullptr);
            if (window->GetViewport()->IsConnected(big.get()))
                window->GetViewport()->DisconnectSource(big.get());
        }
        if (nav && nav->GetViewport()->IsConnected(small.get()))
            nav->GetViewport()->DisconnectSource(small.get());
        nav.reset();
        window.reset();
        big.reset();
        small.reset();
    }

    static std::unique_ptr<DataStorage::DataPyramid> Flat(int w, int h, QRgb colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        DataStorage::PixelPlane plane;
        GPU::QImageToPixelPlane(plane, image);
        return std::make_unique<DataStorage::DataPyramid>(plane);
    }

    static int Pending(GPU::FastViewport* vp)
    {
        int pending = 0;
        for (GPU::DrawItemWO* item : vp->GetSourceItems())
            if (auto* image = dynamic_cast<GPU::VirtualImage*>(item))
                pending += image->GetGrid().GetPending();
        return pending;
    }

    // Lets every cell upload, draws a full frame of the navigator and reads
    // it back.
    void Capture()
    {
        GPU::GPUWidget* gpu = nav->GetGPUWidget();
        QElapsedTimer t;
        t.start();
        int idle = 0;
        while (t.elapsed() < 30000 && idle < 3) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            gpu->repaint();
            window->GetGPUWidget()->repaint();
            idle = Pending(nav->GetViewport()) ? 0 : idle + 1;
        }
        width = gpu->width();
        height = gpu->height();
        frame.clear();
        const QMetaObject::Connection read = QObject::connect(gpu, &GPU::GPUWidget::PaintGPU, [this] {
            GPU::GLFunctions& gl = GPU::GL();
            gl.glFinish();
            frame.assign(std::size_t(width) * std::size_t(height) * 4, 0);
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        });
        ASSERT_TRUE(gpu->BeginGPU());
        int paints = 0, present = 0;
        emit gpu->TestPaintGPU(true, &paints, &present);
        if (paints)
            emit gpu->PaintGPU();
        gpu->EndGPU();
        QObject::disconnect(read);
        ASSERT_FALSE(frame.empty());
        QImage shot(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb p = Pixel(x, y);
                shot.setPixel(x, y, qRgb(p[0], p[1], p[2]));
            }
        const QString path = QDir::temp().filePath(QStringLiteral("xvfbnavigator.png"));
        shot.save(path);
        std::printf("[xvfbnavigator] saved %s\n", qPrintable(path));
    }

    Rgb Pixel(int x, int y) const
    {
        const std::uint8_t* p = &frame[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    static bool Near(const Rgb& a, const Rgb& b, int tol)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > tol)
                return false;
        return true;
    }

    std::unique_ptr<ImageWindow> window;
    std::unique_ptr<Navigator> nav;
    std::unique_ptr<DataStorage::DataPyramid> big, small;
    std::vector<std::uint8_t> frame;
    int width = 0, height = 0;
};

TEST_F(XvfbNavigator, FrameAndDimOverTheImage)
{
    const QRgb colour = qRgb(220, 90, 30);
    window = std::make_unique<ImageWindow>();
    window->resize(440, 340);
    window->show();
    ASSERT_TRUE(WaitForContext(window.get(), window->GetGPUWidget())) << "no GL context on the X server";
    nav = std::make_unique<Navigator>();
    nav->resize(260, 280);
    nav->show();
    ASSERT_TRUE(WaitForContext(nav.get(), nav->GetGPUWidget()));
    big = Flat(800, 600, colour);
    small = Flat(400, 300, colour);
    window->GetViewport()->ConnectSource(big.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    nav->GetViewport()->ConnectSource(small.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetNavigator(nav.get());
    window->SetImagePivotZoom(DPoint(300, 250), 2.0, true);
    QApplication::processEvents();
    ASSERT_TRUE(nav->IsFitted());
    ASSERT_TRUE(nav->GetFrame().IsVisible());
    ASSERT_TRUE(nav->GetDim().IsVisible());
    Capture();

    GPU::FastViewport* vp = nav->GetViewport();
    const GPU::DRect f = nav->GetFrame().GetBounds();
    const IRect image = vp->ImageRectToViewport(IRect(0, 0, 400, 300));
    const QColor line = nav->GetFrame().GetShape(0)->GetColor();
    const Rgb lineRgb{line.red(), line.green(), line.blue()};
    const Rgb plain{qRed(colour), qGreen(colour), qBlue(colour)};
    // The dim colour's alpha counts twice.
    const QColor dimColour = nav->GetDimColor();
    const double a = std::min(1.0, 2.0 * dimColour.alpha() / 255.0);
    const auto dimmed = [&](int c, int d) { return int(std::lround(c * (1 - a) + d * a)); };
    const Rgb dim{dimmed(plain[0], dimColour.red()), dimmed(plain[1], dimColour.green()),
                  dimmed(plain[2], dimColour.blue())};
    std::printf("frame %g %g %g %g image %d %d %d %d\n", f.left, f.top, f.right, f.bottom, image.left, image.top,
                image.right, image.bottom);

    int inside = 0, insideOff = 0, outside = 0, outsideOff = 0;
    for (int y = image.top + 1; y < image.bottom - 1; ++y)
        for (int x = image.left + 1; x < image.right - 1; ++x) {
            const bool in = x > f.left + 2 && x < f.right - 3 && y > f.top + 2 && y < f.bottom - 3;
            const bool out = x < f.left - 2 || x > f.right + 2 || y < f.top - 2 || y > f.bottom + 2;
            if (in) {
                ++inside;
                insideOff += !Near(Pixel(x, y), plain, 3);
            } else if (out) {
                ++outside;
                outsideOff += !Near(Pixel(x, y), dim, 4);
            }
        }
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 5000);
    EXPECT_EQ(insideOff, 0) << "the shown part is not dimmed";
    EXPECT_EQ(outsideOff, 0) << "the rest is dimmed to " << dim[0] << "," << dim[1] << "," << dim[2];
    // The outline: the frame's left and top edges in its colour.
    int edge = 0, edgeOff = 0;
    // Drawn on the pixels the rectangle's corner rounds to.
    const int left = int(std::lround(f.left)), top = int(std::lround(f.top));
    for (int y = int(f.top) + 3; y < int(f.bottom) - 3; ++y, ++edge)
        edgeOff += !Near(Pixel(left, y), lineRgb, 3);
    for (int x = int(f.left) + 3; x < int(f.right) - 3; ++x, ++edge)
        edgeOff += !Near(Pixel(x, top), lineRgb, 3);
    EXPECT_GT(edge, 50);
    EXPECT_EQ(edgeOff, 0) << "frame colour " << lineRgb[0] << "," << lineRgb[1] << "," << lineRgb[2];
}

} // namespace
