// Guides model overlays drawn with the real driver on a private X server,
// over a flat image: the measuring grid, the pixel grid at 800 %, the
// guidelines and the snap marker land on the pixels the test computes from
// the view transform, and a selection's bounds (known only once a frame has
// been prepared) are snapped to.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/Decoration.h"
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
using Switches = GuidesModelSwitches;
const Rgb kFlat{40, 40, 40};

class XvfbGuides : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp) {
            static char arg0[] = "dataview_xvfbguides_test";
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
        const QString path = QDir::temp().filePath(QStringLiteral("xvfbguides-%1.png").arg(QLatin1String(name)));
        shot.save(path);
        std::printf("[xvfbguides] saved %s\n", qPrintable(path));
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

    DataStorage::DataPyramid* Flat(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(qRgb(kFlat[0], kFlat[1], kFlat[2]));
        DataStorage::PixelPlane plane;
        GPU::QImageToPixelPlane(plane, image);
        pyramids.push_back(std::make_unique<DataStorage::DataPyramid>(plane));
        return pyramids.back().get();
    }

    // A mask selecting the rectangle, as one 8-bit gray channel.
    DataStorage::DataPyramid* Selection(int w, int h, const QRect& selected)
    {
        QImage image(w, h, QImage::Format_Grayscale8);
        image.fill(0);
        for (int y = selected.top(); y <= selected.bottom(); ++y)
            for (int x = selected.left(); x <= selected.right(); ++x)
                image.scanLine(y)[x] = 255;
        const DataStorage::PixelFormat gray({Ilvex::ChannelId_Gray}, DataStorage::ChannelType_UInt8);
        DataStorage::PixelPlane plane(gray, ISize{w, h}, DataStorage::ProfilePtr());
        DataStorage::tSetData(plane, IRect(0, 0, w, h), image.constBits(), unsigned(image.bytesPerLine()), gray);
        pyramids.push_back(std::make_unique<DataStorage::DataPyramid>(plane));
        return pyramids.back().get();
    }

    GuidesModel& Model() { return *window->GetGuidesModel(); }
    GPU::FastViewport* Vp() { return window->GetViewport(); }

    // How many pixels of the column (x) or row (y) between a and b differ
    // from the flat image.
    int OffColumn(int x, int a, int b) const
    {
        int n = 0;
        for (int y = a; y < b; ++y)
            n += !Near(Pixel(x, y), kFlat);
        return n;
    }
    int OffRow(int y, int a, int b) const
    {
        int n = 0;
        for (int x = a; x < b; ++x)
            n += !Near(Pixel(x, y), kFlat);
        return n;
    }

    std::unique_ptr<ImageWindow> window;
    std::vector<std::unique_ptr<DataStorage::DataPyramid>> pyramids;
    std::vector<std::uint8_t> frame;
    int width = 0, height = 0;
};

// At zoom 1 the 200 x 160 image lies at viewport (100, 70) in a 400 x 300 view.
TEST_F(XvfbGuides, GridLinesWhereTheLatticeIs)
{
    Open(400, 300);
    Vp()->ConnectSource(Flat(200, 160), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(100, 80), 1.0);
    Switches::SetGrid(Model(), 50, 2, 0);
    Switches::SetGridVisible(Model(), true);
    Capture("grid");
    const DPoint o = Vp()->ImageToViewport(DPoint(0, 0));
    ASSERT_EQ(o, DPoint(100, 70));
    // Major lines one pixel before every 50 image pixels, minor ones halfway.
    for (int k = 1; k < 4; ++k) {
        const int x = 100 + 50 * k - 1;
        SCOPED_TRACE(x);
        // Rows 96..118 lie between the minor row at 94 and the major at 119.
        EXPECT_GT(OffColumn(x, 96, 119), 14) << "major column";
        EXPECT_GT(OffColumn(x - 25, 96, 119), 8) << "minor column";
        EXPECT_EQ(OffColumn(x - 12, 96, 119), 0) << "between lines";
    }
    for (int k = 1; k < 3; ++k)
        EXPECT_GT(OffRow(70 + 50 * k - 1, 101, 124), 14) << k;
    // Nothing beside the image.
    for (int y = 0; y < 300; ++y)
        ASSERT_EQ(Pixel(50, y), Pixel(50, 0)) << y;
}

TEST_F(XvfbGuides, PixelGridAtEightHundredPercent)
{
    Open(400, 300);
    Vp()->ConnectSource(Flat(200, 160), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(100.5, 80.5), 8.0);
    Switches::SetPixelGridVisible(Model(), true);
    Capture("pixelgrid");
    // Each boundary's column, through the view transform; the seven columns
    // inside each pixel stay flat.
    // A row inside image row 80, clear of the horizontal lines.
    const int y = int(std::round(Vp()->ImageToViewport(DPoint(0, 80)).y)) + 4;
    int lines = 0, flat = 0;
    for (int c = 70; c < 130; ++c) {
        const int x = int(std::round(Vp()->ImageToViewport(DPoint(c, 0)).x));
        if (x < 2 || x >= 395)
            continue;
        ++lines;
        EXPECT_FALSE(Near(Pixel(x, y), kFlat)) << c;
        flat += Near(Pixel(x + 3, y), kFlat);
    }
    EXPECT_GE(lines, 45);
    EXPECT_EQ(flat, lines);
    // White at 0.25 x 8 / 12 over the flat grey.
    const int x = int(std::round(Vp()->ImageToViewport(DPoint(100, 0)).x));
    const Rgb p = Pixel(x, y);
    const int expect = int(std::lround(40 + (255 - 40) * 0.25 * 8 / 12));
    EXPECT_NEAR(p[0], expect, 3) << p[0];
}

TEST_F(XvfbGuides, GuidelinesAndTheSnapMarker)
{
    Open(400, 300);
    Vp()->ConnectSource(Flat(200, 160), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(100, 80), 1.0);
    Model().SetGuidesVisible(true);
    Model().SetGuides({{120, 0, 90}, {0, 30, 0}, {50, 50, Guideline::kHiddenAngle}});
    Switches::SetGrid(Model(), 100, 4, 0);
    Switches::SetGridVisible(Model(), false);
    int snapped[2];
    // Near the grid point x 75 (grid visible only for the snap), far from
    // any guideline and edge: a marker 100 pixels long around y 120.
    Switches::SetGridVisible(Model(), true);
    EXPECT_EQ(Model().SnapPoint(DPoint(76, 118), 0x2, snapped), DPoint(-1, 0));
    Switches::SetGridVisible(Model(), false);
    Capture("guides");
    const Rgb cyan{0, 255, 255}, magenta{255, 0, 255};
    int onV = 0, onH = 0;
    for (int y = 0; y < 300; ++y)
        onV += Near(Pixel(220, y), cyan, 8);
    for (int x = 0; x < 400; ++x)
        onH += Near(Pixel(x, 100), cyan, 8);
    EXPECT_GT(onV, 280);
    EXPECT_GT(onH, 380);
    EXPECT_EQ(OffColumn(150, 72, 98), 0) << "the hidden guideline is not drawn";
    // The marker: image (75, 68..168), viewport column 175, rows 138..238.
    int marker = 0;
    for (int y = 140; y < 236; ++y)
        marker += Near(Pixel(175, y), magenta, 8);
    EXPECT_GT(marker, 90);
    EXPECT_FALSE(Near(Pixel(175, 130), magenta, 8));
    EXPECT_FALSE(Near(Pixel(175, 246), magenta, 8));
    Model().HideSnapMarker();
    Capture("guides-nomarker");
    EXPECT_FALSE(Near(Pixel(175, 190), magenta, 8));
}

// Side by side, each view draws the grid of its own image placement.
TEST_F(XvfbGuides, GridInBothViewsOfASplit)
{
    Open(403, 240);
    window->SetSplitMode(3, 0);
    DataStorage::DataPyramid* image = Flat(150, 150);
    for (int i = 0; i < 2; ++i)
        window->GetViewportAt(i)->ConnectSource(image, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(75, 75), 1.0);
    Switches::SetGrid(Model(), 50, 1, 0);
    Switches::SetGridVisible(Model(), true);
    Capture("grid-split");
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* vp = window->GetViewportAt(i);
        SCOPED_TRACE(i);
        const IRect g = vp->GetGeometry();
        const DPoint o = vp->ImageToViewport(DPoint(0, 0));
        // Columns of image x 49 and 99 (one before each 50), between rows
        // 10 and 40 of the image.
        for (int k = 1; k < 3; ++k) {
            const int x = g.left + int(o.x) + 50 * k - 1;
            const int top = g.top + int(o.y) + 10;
            EXPECT_GT(OffColumn(x, top, top + 30), 20) << k;
            EXPECT_EQ(OffColumn(x + 10, top, top + 30), 0) << k;
        }
    }
}

TEST_F(XvfbGuides, SelectionBoundsAreASnapTarget)
{
    Open(400, 300);
    Vp()->ConnectSource(Flat(200, 160), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    Vp()->ConnectSource(Selection(200, 160, QRect(40, 30, 60, 50)), DPoint(0, 0), 8, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(100, 80), 1.0);
    Capture("selection");
    const auto bounds = Vp()->GetItemsBounds();
    ASSERT_FALSE(bounds.isEmpty()) << "the outline is traced in the paint pass";
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.top, 30);
    EXPECT_EQ(bounds.right, 100);
    EXPECT_EQ(bounds.bottom, 80);
    EXPECT_TRUE(Model().IsSnapPossible(0x4, Vp()));
    int snapped[2];
    EXPECT_EQ(Model().SnapPoint(DPoint(97, 83), 0x4, snapped), DPoint(3, -3));
    EXPECT_EQ(Model().SnapRect({42, 28, 70, 60}, 0x4, snapped), DPoint(-2, 2));
    EXPECT_EQ(Model().SnapPoint(DPoint(97, 83), 0x1, snapped), DPoint(0, 0)) << "not without the bit";
}

} // namespace
