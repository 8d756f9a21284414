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
#include "gpu/widget/GPUWidget.h"

#include "XvfbWindowSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;

namespace {

class XvfbNavigator : public ::testing::Test {
protected:
    using Rgb = XvfbSupport::Rgb;

    static void SetUpTestSuite() { XvfbSupport::EnsureApplication(); }

    static bool WaitForContext(QWidget* top, GPU::GPUWidget* gpu) { return XvfbSupport::WaitForContext(top, gpu); }

    // Also runs after an ASSERT has ended the test early, hence the null checks. The viewports
    // were given raw pointers to pyramids owned here, so the sources are disconnected and both
    // widgets destroyed before the pyramids go. Leaving it to the members' own destruction would
    // reverse that, since big and small are declared last.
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
        return XvfbSupport::FlatPyramid(w, h, colour);
    }

    // Lets every cell upload, draws a full frame of the navigator and reads
    // it back.
    void Capture()
    {
        GPU::GPUWidget* gpu = nav->GetGPUWidget();
        XvfbSupport::Settle([this] { return XvfbSupport::PendingCells(nav->GetViewport()); },
                            {gpu, window->GetGPUWidget()});
        frame.Read(gpu);
        // A fatal failure inside Read leaves only Read, so it has to be asked for here before the
        // frame is saved.
        if (HasFatalFailure())
            return;
        frame.Save(QStringLiteral("xvfbnavigator.png"), "xvfbnavigator");
    }

    // Reads the frame of the last Capture, not the live widget.
    Rgb Pixel(int x, int y) const { return frame.Pixel(x, y); }

    static bool Near(const Rgb& a, const Rgb& b, int tol) { return XvfbSupport::Near(a, b, tol); }

    std::unique_ptr<ImageWindow> window;
    std::unique_ptr<Navigator> nav;
    std::unique_ptr<DataStorage::DataPyramid> big, small;
    XvfbSupport::GLFrame frame;
};

TEST_F(XvfbNavigator, FrameAndDimOverTheImage)
{
    // Three different channel values, so swapped channels would show up as a wrong colour.
    const QRgb colour = qRgb(220, 90, 30);
    window = std::make_unique<ImageWindow>();
    window->resize(440, 340);
    window->show();
    ASSERT_TRUE(WaitForContext(window.get(), window->GetGPUWidget())) << "no GL context on the X server";
    nav = std::make_unique<Navigator>();
    nav->resize(260, 280);
    nav->show();
    ASSERT_TRUE(WaitForContext(nav.get(), nav->GetGPUWidget()));
    // Both pictures have the same 4:3 shape, the navigator's at half the size, so a part of one
    // corresponds to the same part of the other.
    big = Flat(800, 600, colour);
    small = Flat(400, 300, colour);
    window->GetViewport()->ConnectSource(big.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    nav->GetViewport()->ConnectSource(small.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetNavigator(nav.get());
    // At zoom 2 a window 440 wide shows at most 220 of the 800 image columns, about 190 to 410
    // around the pivot, and at most 170 of the 600 rows. The frame therefore lies well inside the
    // navigator's picture, with dimmed image on all four sides.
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
    // With alpha 64 this gives 128 / 255 = 0.502, so a channel of 220 under a dim channel of 0 is
    // expected at 110. From alpha 128 on the sum is capped at 1 and the dim colour alone remains.
    const double a = std::min(1.0, 2.0 * dimColour.alpha() / 255.0);
    const auto dimmed = [&](int c, int d) { return int(std::lround(c * (1 - a) + d * a)); };
    const Rgb dim{dimmed(plain[0], dimColour.red()), dimmed(plain[1], dimColour.green()),
                  dimmed(plain[2], dimColour.blue())};
    std::printf("frame %g %g %g %g image %d %d %d %d\n", f.left, f.top, f.right, f.bottom, image.left, image.top,
                image.right, image.bottom);

    int inside = 0, insideOff = 0, outside = 0, outsideOff = 0;
    for (int y = image.top + 1; y < image.bottom - 1; ++y)
        for (int x = image.left + 1; x < image.right - 1; ++x) {
            // The pixels around the outline count as neither in nor out, because the frame's
            // bounds can be fractional while the line sits on whole pixels. With left 100 and
            // right 200, columns 98 to 102 and 197 to 202 are skipped.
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
    // These minimum counts keep the zero checks below from passing on an empty loop, for instance
    // if the frame had collapsed or covered the whole picture.
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 5000);
    EXPECT_EQ(insideOff, 0) << "the shown part is not dimmed";
    EXPECT_EQ(outsideOff, 0) << "the rest is dimmed to " << dim[0] << "," << dim[1] << "," << dim[2];
    // The outline: the frame's left and top edges in its colour.
    int edge = 0, edgeOff = 0;
    // Drawn on the pixels the rectangle's corner rounds to.
    const int left = int(std::lround(f.left)), top = int(std::lround(f.top));
    // Both loops stop about three pixels short of the corners, and the loop header counts the
    // tested pixels in edge.
    for (int y = int(f.top) + 3; y < int(f.bottom) - 3; ++y, ++edge)
        edgeOff += !Near(Pixel(left, y), lineRgb, 3);
    for (int x = int(f.left) + 3; x < int(f.right) - 3; ++x, ++edge)
        edgeOff += !Near(Pixel(x, top), lineRgb, 3);
    EXPECT_GT(edge, 50);
    EXPECT_EQ(edgeOff, 0) << "frame colour " << lineRgb[0] << "," << lineRgb[1] << "," << lineRgb[2];
}

} // namespace
