// The split viewports: the current viewport per mode, mirroring between
// viewports of different image sizes without bounce-back, the fits, and mode
// 2's one picture across the divider.

#include "WindowTestSupport.h"

#include "dataview/window/ImageWindowLayout.h"
#include "dataview/window/MultiViewport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

// The comma expression prepares the environment during static initialisation, ahead of the
// application that SetUpTestSuite() asks for. The value true merely gives the variable something
// to hold.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Split : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_multiviewport_test"); }
};

TEST_F(Split, TabbedModeReadsTheShownViewport)
{
    ShownWindow w(ISize(400, 300), ISize(1000, 800));
    w.window.SetSplitMode(1, 0);
    w.AddImage(1, ISize(500, 400));
    MultiViewport* multi = w.window.GetMultiViewport();
    w.window.SetImageZoom(2.0);
    EXPECT_EQ(multi->GetCurrentIndex(), 0);
    w.window.SetSplitTabbedIndex(1, true);
    EXPECT_EQ(multi->GetCurrentIndex(), 1);
    EXPECT_EQ(w.window.GetShownViewport(), w.window.GetSlaveViewport());
    // The zoom of 2.0 was set while the 1000 x 800 image was current: 1000 * 2 = 2000 screen
    // pixels across, which the 500-pixel image needs zoom 4 to match.
    EXPECT_EQ(w.window.GetZoom(), 4.0) << "the half-size image shows at the same size on screen";
    EXPECT_EQ(w.window.GetImageSize(), ISize(500, 400));
    EXPECT_TRUE(w.window.GetSlaveViewport()->IsShown());
    EXPECT_FALSE(w.window.GetViewport()->IsShown());
}

// Mode 3: both halves show the whole picture; a half-size preview in the
// second viewport follows the master at twice its zoom and half its pivot,
// and the master's change is not bounced back.
TEST_F(Split, SideBySideMirrorsAcrossImageSizes)
{
    // 803 pixels are two halves of 400 and the 3-pixel divider.
    ShownWindow w(ISize(803, 400), ISize(2000, 1600));
    w.window.SetSplitMode(3, 0);
    w.AddImage(1, ISize(1000, 800));
    GPU::FastViewport* master = w.window.GetViewport();
    GPU::FastViewport* second = w.window.GetSlaveViewport();
    QSignalSpy masterZoomed(master, &GPU::FastViewport::ImageZoomed);
    QSignalSpy secondZoomed(second, &GPU::FastViewport::ImageZoomed);
    QSignalSpy windowZoomed(&w.window, &ImageWindow::ImageZoomed);
    w.window.SetImagePivotZoom(DPoint(900, 700), 2.0);
    EXPECT_EQ(master->GetZoom(), 2.0);
    EXPECT_EQ(second->GetZoom(), 4.0);
    EXPECT_EQ(master->GetPivot(), DPoint(900, 700));
    EXPECT_EQ(second->GetPivot(), DPoint(450, 350));
    // The second viewport emits a signal of its own when it follows. Were that mirrored back, the
    // master would count two.
    EXPECT_EQ(masterZoomed.count(), 1);
    EXPECT_EQ(secondZoomed.count(), 1);
    EXPECT_EQ(windowZoomed.count(), 1) << "one notification for both viewports";
    EXPECT_EQ(master->GetSize(), ISize(400, 400));
    EXPECT_EQ(second->GetSize(), ISize(400, 400));
    // A change of the second viewport's own is mirrored the other way.
    second->ApplyPan(DPoint(300, 300), true);
    // (300, 300) in the 1000 x 800 preview is (600, 600) in the 2000 x 1600 picture.
    EXPECT_EQ(master->GetPivot(), DPoint(600, 600));
}

TEST_F(Split, FitsComputeAgainstTheViewportArea)
{
    struct Case {
        const char* what;
        std::function<void(ImageWindow&)> fit;
        ISize image;
        double zoom;
        DPoint pivot;
    };
    // The returned lambda captures by copy, since r and test are gone by the time a case calls it.
    const auto rect = [](IRect r, bool test) { return [=](ImageWindow& w) { w.FitRect2Viewport(r, test); }; };
    // Every case runs in an 800 x 800 viewport. A whole fit takes the smaller ratio: the 1000 x
    // 500 rect gives min(800 / 1000, 800 / 500) = 0.8, while the filled fit takes the larger, 1.6.
    // For the 300 x 700 rect 800 / 700 is expected as 1.142857 untested and as 1.143 tested. The
    // one-pixel rect would need zoom 800 and stops at 64. Pivots are the centre of the rect or
    // image.
    const Case cases[] = {
        {"rect", rect(IRect(1000, 1200, 2000, 1700), true), {4000, 4000}, 0.8, {1500, 1450}},
        {"rect untested", rect(IRect(1000, 1000, 1300, 1700), false), {4000, 4000}, 1.142857, {1150, 1350}},
        {"rect tested", rect(IRect(1000, 1000, 1300, 1700), true), {4000, 4000}, 1.143, {1150, 1350}},
        {"tiny rect", rect(IRect(2000, 2000, 2001, 2001), true), {4000, 4000}, 64, {2000.5, 2000.5}},
        {"image", [](ImageWindow& w) { w.Fit2Viewport(); }, {1000, 500}, 0.8, {500, 250}},
        {"filled", [](ImageWindow& w) { w.FitFilled2Viewport(); }, {1000, 500}, 1.6, {500, 250}},
        {"width", [](ImageWindow& w) { w.FitWidth2Viewport(); }, {1000, 500}, 0.8, {500, 250}},
        {"height", [](ImageWindow& w) { w.FitHeight2Viewport(); }, {1000, 500}, 1.6, {500, 250}},
        {"reset", [](ImageWindow& w) { w.Reset(); }, {1000, 500}, 1.0, {500, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownWindow w(ISize(800, 800), c.image);
        // No case expects zoom 3, so a fit that does nothing fails. The window is new for each
        // case, so no view carries over from the one before.
        w.window.SetImagePivotZoom(DPoint(10, 10), 3.0);
        c.fit(w.window);
        EXPECT_EQ(w.window.GetZoom(), c.zoom);
        // The tolerance is half a screen pixel in image units, 0.625 at zoom 0.8. The zoom above
        // is compared exactly.
        EXPECT_NEAR(w.window.GetImagePivot().x, c.pivot.x, 0.5 / c.zoom);
        EXPECT_NEAR(w.window.GetImagePivot().y, c.pivot.y, 0.5 / c.zoom);
    }
}

// Mode 2: the second part starts 3 pixels (the divider) after the end of
// the first, in the picture too.
TEST_F(Split, DividedViewIsOnePicture)
{
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        ShownWindow w(ISize(1003, 500), ISize(3000, 2000));
        w.window.SetSplitSwapped(swapped);
        w.window.SetSplitMode(2, 0);
        w.AddImage(1, ISize(3000, 2000));
        w.window.SetImagePivotZoom(DPoint(1500, 1000), 2.0);
        MultiViewport* multi = w.window.GetMultiViewport();
        // The combined size leaves out the divider: 1003 - 3 = 1000.
        EXPECT_EQ(multi->GetViewportSize(), ISize(1000, 500));
        // Unswapped, index 1 is the left part and index 0 the right; swapping reverses this. The
        // geometry checks below depend on picking them in screen order.
        GPU::FastViewport* first = w.window.GetViewportAt(swapped ? 0 : 1);
        GPU::FastViewport* second = w.window.GetViewportAt(swapped ? 1 : 0);
        ASSERT_EQ(first->GetGeometry(), IRect(0, 0, 500, 500));
        ASSERT_EQ(second->GetGeometry(), IRect(503, 0, 1003, 500));
        // Each viewport converts from its own coordinates, so the facing edges are x = 500 in the
        // first and x = 0 in the second, both at mid-height.
        const DPoint endOfFirst = first->ViewportToImage(DPoint(500, 250));
        const DPoint startOfSecond = second->ViewportToImage(DPoint(0, 250));
        // Three screen pixels at zoom 2 are 1.5 image pixels, the strip of picture that lies
        // behind the divider.
        EXPECT_DOUBLE_EQ(startOfSecond.x - endOfFirst.x, 3 / 2.0);
        EXPECT_DOUBLE_EQ(startOfSecond.y, endOfFirst.y);
        // The combined view is centred on the combined pivot.
        EXPECT_EQ(w.window.GetImagePivot(), DPoint(1500, 1000));
        const auto visible = w.window.GetVisibleImageRect(false);
        EXPECT_DOUBLE_EQ((visible.left + visible.right) / 2, 1500 + (swapped ? 0 : 0));
        // 1000 combined screen pixels at zoom 2 show 500 image pixels.
        EXPECT_DOUBLE_EQ(visible.right - visible.left, 500);
    }
}

TEST_F(Split, CombinedPivotStaysInsideTheImage)
{
    ShownWindow w(ISize(1003, 500), ISize(3000, 2000));
    w.window.SetSplitMode(2, 0);
    // Out of range on both axes. At zoom 1 half the view is 500 x 250, so x rises from -500 to 500
    // and y falls from 5000 to 2000 - 250 = 1750.
    w.window.SetImagePivotZoom(DPoint(-500, 5000), 1.0);
    // Half the combined view (1000 x 500) from the image's left and bottom.
    EXPECT_EQ(w.window.GetImagePivot(), DPoint(500, 1750));
    const auto visible = w.window.GetVisibleImageRect(false);
    EXPECT_DOUBLE_EQ(visible.left, 0);
    EXPECT_DOUBLE_EQ(visible.bottom, 2000);
    // A smaller image is centred.
    w.window.SetImagePivotZoom(DPoint(0, 0), 0.1);
    // At zoom 0.1 the image covers 300 x 200 of the 1000 x 500 view, so it cannot fill either axis
    // and the requested pivot (0, 0) gives way to the image's centre.
    EXPECT_EQ(w.window.GetImagePivot(), DPoint(1500, 1000));
}

TEST_F(Split, ViewportAtFindsTheDividerOnlyWhenAsked)
{
    ShownWindow w(ISize(1003, 500), ISize(3000, 2000));
    w.window.SetSplitMode(2, 0);
    MultiViewport* multi = w.window.GetMultiViewport();
    // The divider covers x = 500 to 502. The points at 499 and 503 are the pixels right beside it,
    // which catches an edge that is off by one.
    EXPECT_EQ(multi->ViewportAt(w.Global(501, 100), false), nullptr);
    EXPECT_EQ(multi->ViewportAt(w.Global(501, 100), true), multi->GetDividerViewport());
    EXPECT_EQ(multi->ViewportAt(w.Global(499, 100), true), w.window.GetSlaveViewport());
    EXPECT_EQ(multi->ViewportAt(w.Global(503, 100), false), w.window.GetViewport());
    EXPECT_EQ(multi->ViewportAt(w.Global(2000, 100), true), nullptr) << "off the GPU widget";
    // The divider's viewport has an index too, after the picture viewports at 0 and 1, so code
    // that takes an index from IndexOf() can meet a 2.
    EXPECT_EQ(multi->IndexOf(multi->GetDividerViewport()), 2);
}

} // namespace
