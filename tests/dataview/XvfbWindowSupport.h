#pragma once

// What the image-window tests on a private X server share: the application
// object, waiting for a GL context, waiting until every texture cell is
// uploaded, and reading a frame back from a GPU widget's context (grabbing
// the widget misses what GLX draws). XvfbWindowFixture adds a shown image
// window of a given GPU size and the pyramids it shows.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/gl/GLFunctions.h"
#include "datastorage/plane/PlaneImage.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/widget/GPUWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace XvfbSupport {

using Rgb = std::array<int, 3>;

inline void EnsureApplication()
{
    if (!qApp) {
        static char arg0[] = "dataview_xvfb_test";
        static char* argv[] = {arg0, nullptr};
        static int argc = 1;
        new QApplication(argc, argv);
    }
}

// Until the top-level widget is exposed and the GPU widget has a context.
inline bool WaitForContext(QWidget* top, Ilvex::GPU::GPUWidget* gpu)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && !(top->windowHandle() && top->windowHandle()->isExposed() && gpu->HasContext()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return gpu->HasContext();
}

// Texture cells of the viewport's images still waiting for their upload.
inline int PendingCells(const Ilvex::GPU::FastViewport* vp)
{
    int pending = 0;
    for (Ilvex::GPU::DrawItemWO* item : vp->GetSourceItems())
        if (auto* image = dynamic_cast<Ilvex::GPU::VirtualImage*>(item))
            pending += image->GetGrid().GetPending();
    return pending;
}

// Repaints the widgets until pending() has answered 0 three times in a row
// (or 30 s have passed).
inline void Settle(const std::function<int()>& pending, std::initializer_list<Ilvex::GPU::GPUWidget*> widgets)
{
    QElapsedTimer t;
    t.start();
    int idle = 0;
    while (t.elapsed() < 30000 && idle < 3) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (Ilvex::GPU::GPUWidget* w : widgets)
            w->repaint();
        idle = pending() ? 0 : idle + 1;
    }
}

inline bool Near(const Rgb& a, const Rgb& b, int tol = 2)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tol)
            return false;
    return true;
}

// A one-colour image.
inline std::unique_ptr<Ilvex::DataStorage::DataPyramid> FlatPyramid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    Ilvex::DataStorage::PixelPlane plane;
    Ilvex::GPU::QImageToPixelPlane(plane, image);
    return std::make_unique<Ilvex::DataStorage::DataPyramid>(plane);
}

// One full frame of a GPU widget, read back from its context inside the
// paint, top row first through Pixel.
struct GLFrame {
    std::vector<std::uint8_t> data;
    int width = 0, height = 0;

    void Read(Ilvex::GPU::GPUWidget* gpu)
    {
        width = gpu->width();
        height = gpu->height();
        data.clear();
        const QMetaObject::Connection read = QObject::connect(gpu, &Ilvex::GPU::GPUWidget::PaintGPU, [this] {
            Ilvex::GPU::GLFunctions& gl = Ilvex::GPU::GL();
            gl.glFinish();
            data.assign(std::size_t(width) * std::size_t(height) * 4, 0);
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        });
        ASSERT_TRUE(gpu->BeginGPU());
        int paints = 0, present = 0;
        emit gpu->TestPaintGPU(true, &paints, &present);
        if (paints)
            emit gpu->PaintGPU();
        gpu->EndGPU();
        QObject::disconnect(read);
        ASSERT_FALSE(data.empty());
    }

    Rgb Pixel(int x, int y) const
    {
        const std::uint8_t* p = &data[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    // Writes the frame to the temporary folder as <fileName>, for a look.
    void Save(const QString& fileName, const char* tag) const
    {
        QImage shot(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb p = Pixel(x, y);
                shot.setPixel(x, y, qRgb(p[0], p[1], p[2]));
            }
        const QString path = QDir::temp().filePath(fileName);
        shot.save(path);
        std::printf("[%s] saved %s\n", tag, qPrintable(path));
    }
};

// A shown image window and the pyramids it shows; Capture reads its GPU
// widget's frame.
class XvfbWindowFixture : public ::testing::Test {
protected:
    using Rgb = XvfbSupport::Rgb;

    static void SetUpTestSuite() { EnsureApplication(); }

    // A shown window whose GPU widget is w x h, with a context.
    void Open(int w, int h)
    {
        window = std::make_unique<Ilvex::DataView::ImageWindow>();
        window->resize(w + 40, h + 40);
        window->show();
        Ilvex::GPU::GPUWidget* gpu = window->GetGPUWidget();
        ASSERT_TRUE(WaitForContext(window.get(), gpu)) << "no GL context on the X server";
        for (int i = 0; i < 3 && gpu->size() != QSize(w, h); ++i) {
            window->resize(window->width() + w - gpu->width(), window->height() + h - gpu->height());
            QApplication::processEvents();
        }
        ASSERT_EQ(gpu->size(), QSize(w, h));
    }

    void TearDown() override
    {
        if (window)
            for (int i = 0; i < 2; ++i)
                if (Ilvex::GPU::FastViewport* vp = window->GetViewportAt(i))
                    for (auto& p : pyramids)
                        if (vp->IsConnected(p.get()))
                            vp->DisconnectSource(p.get());
        window.reset();
        pyramids.clear();
    }

    // Keeps the pyramid for the test's length.
    Ilvex::DataStorage::DataPyramid* Keep(std::unique_ptr<Ilvex::DataStorage::DataPyramid> pyramid)
    {
        pyramids.push_back(std::move(pyramid));
        return pyramids.back().get();
    }

    int Pending() const
    {
        int pending = 0;
        for (int i = 0; i < 2; ++i)
            if (Ilvex::GPU::FastViewport* vp = window->GetViewportAt(i))
                pending += PendingCells(vp);
        return pending;
    }

    // Lets every cell upload, then draws a full frame, reads it back and
    // saves it as "<suite>-<name>.png" (suite lower case).
    void Capture(const char* name)
    {
        Ilvex::GPU::GPUWidget* gpu = window->GetGPUWidget();
        Settle([this] { return Pending(); }, {gpu});
        frame.Read(gpu);
        if (::testing::Test::HasFatalFailure())
            return;
        const QString suite =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()).toLower();
        frame.Save(QStringLiteral("%1-%2.png").arg(suite, QLatin1String(name)), qPrintable(suite));
    }

    Rgb Pixel(int x, int y) const { return frame.Pixel(x, y); }

    static bool Near(const Rgb& a, const Rgb& b, int tol = 2) { return XvfbSupport::Near(a, b, tol); }

    std::unique_ptr<Ilvex::DataView::ImageWindow> window;
    std::vector<std::unique_ptr<Ilvex::DataStorage::DataPyramid>> pyramids;
    GLFrame frame;
};

} // namespace XvfbSupport
