// The image window drawn with the real driver on a private X server: in
// split mode 2 the picture continues across the divider, whose middle
// column shows the line colour; in tabbed mode a tab click shows the other
// viewport's image. Frames are read back from the GPU widget's context
// (grabbing the widget misses what GLX draws).

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/ImageWindowLayout.h"
#include "dataview/window/MultiViewport.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/image/QImagePlane.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/IlvexStyledPushBTab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWindow>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;

namespace {

using Rgb = std::array<int, 3>;

class XvfbWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp) {
            static char arg0[] = "dataview_xvfbwindow_test";
            static char* argv[] = {arg0, nullptr};
            static int argc = 1;
            new QApplication(argc, argv);
        }
    }

    // A shown window whose GPU widget is w x h, with a context.
    void Open(int w, int h)
    {
        window = std::make_unique<ImageWindow>();
        window->resize(w + 40, h + 40);
        window->show();
        QElapsedTimer t;
        t.start();
        GPU::GPUWidget* gpu = window->GetGPUWidget();
        while (t.elapsed() < 10000 &&
               !(window->windowHandle() && window->windowHandle()->isExposed() && gpu->HasContext()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(gpu->HasContext()) << "no GL context on the X server";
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
                if (GPU::FastViewport* vp = window->GetViewportAt(i))
                    for (auto& p : pyramids)
                        if (vp->IsConnected(p.get()))
                            vp->DisconnectSource(p.get());
        window.reset();
        pyramids.clear();
    }

    // An image whose every pixel tells where it is: red x, green y, blue the
    // given tag.
    DataStorage::DataPyramid* Pattern(int w, int h, int tag)
    {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, tag));
        DataStorage::PixelPlane plane;
        GPU::QImageToPixelPlane(plane, image);
        pyramids.push_back(std::make_unique<DataStorage::DataPyramid>(plane));
        return pyramids.back().get();
    }

    int Pending() const
    {
        int pending = 0;
        for (int i = 0; i < 2; ++i)
            if (GPU::FastViewport* vp = window->GetViewportAt(i))
                for (GPU::DrawItemWO* item : vp->GetSourceItems())
                    if (auto* image = dynamic_cast<GPU::VirtualImage*>(item))
                        pending += image->GetGrid().GetPending();
        return pending;
    }

    // Lets every cell upload, then draws a full frame and reads it back.
    void Capture(const char* name)
    {
        GPU::GPUWidget* gpu = window->GetGPUWidget();
        QElapsedTimer t;
        t.start();
        int idle = 0;
        while (t.elapsed() < 30000 && idle < 3) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            gpu->repaint();
            idle = Pending() ? 0 : idle + 1;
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
        const QString path = QDir::temp().filePath(QStringLiteral("xvfbwindow-%1.png").arg(QLatin1String(name)));
        shot.save(path);
        std::printf("[xvfbwindow] saved %s\n", qPrintable(path));
    }

    Rgb Pixel(int x, int y) const
    {
        const std::uint8_t* p = &frame[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    static bool Near(const Rgb& a, const Rgb& b, int tol = 2)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > tol)
                return false;
        return true;
    }

    // Every pixel of the viewport's rectangle shows the pattern pixel its
    // scroll puts there (zoom 1); answers the number of pixels off.
    int OffInViewport(const GPU::FastViewport* vp, int tag, int skipRows = 0) const
    {
        const IRect r = vp->GetGeometry();
        const DPoint s = vp->GetScroll();
        int off = 0;
        for (int y = r.top + skipRows; y < r.bottom - skipRows; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const int ix = x - r.left + int(s.x), iy = y - r.top + int(s.y);
                if (!Near(Pixel(x, y), Rgb{ix % 256, iy % 256, tag}))
                    ++off;
            }
        return off;
    }

    std::unique_ptr<ImageWindow> window;
    std::vector<std::unique_ptr<DataStorage::DataPyramid>> pyramids;
    std::vector<std::uint8_t> frame;
    int width = 0, height = 0;
};

TEST_F(XvfbWindow, DividedViewContinuesAcrossTheDivider)
{
    Open(403, 240);
    window->SetSplitMode(2, 0);
    DataStorage::DataPyramid* image = Pattern(1000, 600, 90);
    window->GetViewport()->ConnectSource(image, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->GetSlaveViewport()->ConnectSource(image, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(500, 300), 1.0);
    Capture("divided");
    GPU::FastViewport* first = window->GetSlaveViewport();
    GPU::FastViewport* second = window->GetViewport();
    ASSERT_EQ(first->GetGeometry(), IRect(0, 0, 200, 240));
    ASSERT_EQ(second->GetGeometry(), IRect(203, 0, 403, 240));
    // The titles sit in the bottom corners.
    const int skip = 50;
    EXPECT_EQ(OffInViewport(first, 90, skip), 0);
    EXPECT_EQ(OffInViewport(second, 90, skip), 0);
    EXPECT_EQ(second->GetScroll().x - (first->GetScroll().x + 200), 3.0) << "3 image pixels under the divider";
    MultiViewport* multi = window->GetMultiViewport();
    const QColor line = multi->GetDividerLine().GetShape(0)->GetColor();
    const QColor back = multi->GetDividerViewport()->GetBackgroundColor();
    int lineOff = 0, backOff = 0;
    for (int y = 0; y < 240; ++y) {
        lineOff += !Near(Pixel(201, y), Rgb{line.red(), line.green(), line.blue()}, 1);
        backOff += !Near(Pixel(200, y), Rgb{back.red(), back.green(), back.blue()}, 1);
        backOff += !Near(Pixel(202, y), Rgb{back.red(), back.green(), back.blue()}, 1);
    }
    EXPECT_EQ(lineOff, 0);
    EXPECT_EQ(backOff, 0);
}

TEST_F(XvfbWindow, TabClickShowsTheOtherViewport)
{
    Open(300, 200);
    window->SetSplitMode(1, 0);
    DataStorage::DataPyramid* after = Pattern(600, 400, 40);
    DataStorage::DataPyramid* before = Pattern(600, 400, 200);
    window->GetViewport()->ConnectSource(after, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->GetSlaveViewport()->ConnectSource(before, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(300, 200), 1.0);
    Capture("tab0");
    EXPECT_EQ(OffInViewport(window->GetViewport(), 40), 0);
    QTest::mouseClick(window->GetWindowLayout()->GetTabButton(1), Qt::LeftButton);
    ASSERT_EQ(window->GetSplitTabbedIndex(), 1);
    Capture("tab1");
    const QSize gpu = window->GetGPUWidget()->size();
    EXPECT_EQ(window->GetSlaveViewport()->GetGeometry(), IRect(0, 0, gpu.width(), gpu.height()));
    EXPECT_EQ(OffInViewport(window->GetSlaveViewport(), 200), 0);
    // The same part of the picture, give or take the rounding of a pan.
    EXPECT_NEAR(window->GetSlaveViewport()->GetScroll().x, window->GetViewport()->GetScroll().x, 1.0);
    EXPECT_NEAR(window->GetSlaveViewport()->GetScroll().y, window->GetViewport()->GetScroll().y, 1.0);
}

} // namespace
