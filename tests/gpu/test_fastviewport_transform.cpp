// The view transform of a fast viewport: pans, zooms, fits, re-establishment
// for a new image, and the signals that report them.

#include "FakeSourceItem.h"
#include "ViewportTestSupport.h"
#include "gpu/FastViewport.h"

#include "gpu/ZoomLimits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include <climits>
#include <cmath>
#include <limits>
#include <functional>
#include <memory>
#include <string>

using namespace Ilvex;
using GPU::FastViewport;

namespace {

using TransformTest = GPU::Test::ViewportAppTest;

// The rows below rely on these limits: a limited zoom of 0.005 is raised to 0.01, and one of 100
// is cut to 64.
TEST(ZoomLimits, Values)
{
    EXPECT_EQ(DataView::ZoomMinimum, 0.01);
    EXPECT_EQ(DataView::ZoomMaximum, 64.0);
}

// One row: a laid-out viewport (image W x H, viewport rectangle, split side)
// gets one action; the applied and requested zoom, the scroll and the
// signals are checked. A zoom moves the view without ViewportMoved (it
// reports ImageZoomed); the first pan after the view was established
// announces its pivot even when the scroll stays. NaN in an expected value means "not checked".
struct Row {
    const char* name;
    ISize image;
    IRect viewport;
    int splitSide;
    std::function<void(FastViewport&)> action;
    DPoint zoom;
    // Kept apart from the applied zoom because the two can differ: a request within float noise of
    // 1 is applied as exactly 1.
    DPoint requestedZoom;
    DPoint scroll;
    int zoomedSignals;
    int movedSignals;
};

// NaN is unequal even to itself, so it can only be recognised with isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const DPoint kAny{kNaN, kNaN};

// The coordinates are checked one by one, so an expected point can leave out just one of them.
void expectPoint(const DPoint& got, const DPoint& want, const char* what)
{
    if (!std::isnan(want.x)) {
        EXPECT_EQ(got.x, want.x) << what;
    }
    if (!std::isnan(want.y)) {
        EXPECT_EQ(got.y, want.y) << what;
    }
}

TEST_F(TransformTest, Examples)
{
    // With a larger image the scroll is pivot times zoom less half the viewport, kept between 0
    // and the scaled size less the viewport. Pivot 500 gives 500 - 200 = 300; pivot 100 gives
    // -100, which becomes 0; pivot 900 gives 700, which becomes 1000 - 400 = 600. At zoom 2 pivot
    // 500 gives 1000 - 200 = 800.
    const IRect v400(0, 0, 400, 400);
    // An image of 300 in 400 is centred at (300 - 400) / 2 = -50 whatever the pivot. Split side 1
    // lifts this horizontally and -1 vertically, so pivot 100 there gives 100 - 200 = -100. A fit
    // takes the smaller ratio: 1000 x 500 gives 0.4 from 400 / 1000 and 400 / 500, and the scaled
    // height of 200 is centred at -100.
    const Row rows[] = {
        {"narrow image centred", ISize(300, 300), v400, 0,
         [](FastViewport& vp) { vp.ApplyPan(DPoint(10, 150), false); }, {1, 1}, {1, 1}, {-50, -50}, 0, 1},
        {"narrow image centred whatever the pivot", ISize(300, 300), v400, 0,
         [](FastViewport& vp) { vp.ApplyPan(DPoint(290, 150), false); }, {1, 1}, {1, 1}, {-50, -50}, 0, 1},
        {"split side 1 follows the pivot", ISize(300, 300), v400, 1,
         [](FastViewport& vp) { vp.ApplyPan(DPoint(100, 150), false); }, {1, 1}, {1, 1}, {-100, -50}, 0, 1},
        {"split side -1 frees the vertical", ISize(300, 300), v400, -1,
         [](FastViewport& vp) { vp.ApplyPan(DPoint(100, 100), false); }, {1, 1}, {1, 1}, {-50, -100}, 0, 1},
        {"clamped at the left", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) { vp.ApplyPan(DPoint(100, 500), false); }, {1, 1}, {1, 1}, {0, 300}, 0, 1},
        {"clamped at the right", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) { vp.ApplyPan(DPoint(900, 500), false); }, {1, 1}, {1, 1}, {600, 300}, 0, 1},
        {"isotropic zoom", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) { vp.ApplyZoom(DPoint(500, 500), DPoint(2, 3), false); }, {2, 2}, {2, 2}, {800, 800},
         1, 0},
        {"limited below", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) { vp.ApplyZoom(DPoint(500, 500), DPoint(0.005, 0.005), true); }, {0.01, 0.01},
         {0.01, 0.01}, kAny, 1, 0},
        {"limited above", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) { vp.ApplyZoom(DPoint(500, 500), DPoint(100, 100), true); }, {64, 64}, {64, 64}, kAny,
         1, 0},
        {"three decimals with limit", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) { vp.ApplyZoom(DPoint(500, 500), DPoint(1.2345, 1.2345), true); }, {1.235, 1.235},
         {1.235, 1.235}, kAny, 1, 0},
        {"six decimals without", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) { vp.ApplyZoom(DPoint(500, 500), DPoint(1.2345, 1.2345), false); }, {1.2345, 1.2345},
         {1.2345, 1.2345}, kAny, 1, 0},
        {"float noise applies as 1", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) {
             // Moves away from zoom 1 first, so that the second call is a visible change and both
             // are signalled.
             vp.ApplyZoom(DPoint(500, 500), DPoint(2, 2), false);
             vp.ApplyZoom(DPoint(500, 500), DPoint(0.9999995, 0.9999995), false);
         },
         {1, 1}, {0.999999, 0.999999}, {300, 300}, 2, 0},
        {"fit of a wide rectangle", ISize(1000, 500), v400, 0, [](FastViewport& vp) { vp.FitImage(false); },
         {0.4, 0.4}, {0.4, 0.4}, {0, -100}, 1, 0},
        // A tiny rectangle in a large viewport: z * 10^6 is beyond int.
        {"unlimited fit of a tiny rectangle", ISize(8000, 8000), IRect(0, 0, 4000, 3000), 0,
         [](FastViewport& vp) { vp.FitRect(IRect(10, 10, 11, 11), false); }, {3000, 3000}, {3000, 3000}, kAny, 1,
         0},
        {"limited fit of a tiny rectangle", ISize(8000, 8000), IRect(0, 0, 4000, 3000), 0,
         [](FastViewport& vp) { vp.FitRect(IRect(10, 10, 11, 11), true); }, {64, 64}, {64, 64}, kAny, 1, 0},
        {"reset zoom", ISize(1000, 1000), v400, 0,
         [](FastViewport& vp) {
             // Pivot (0, 0) pulls the view into the corner. The expected scroll of 300 shows that
             // ResetZoom goes back to the image centre as well as to zoom 1.
             vp.ApplyZoom(DPoint(0, 0), DPoint(3, 3), false);
             vp.ResetZoom();
         },
         {1, 1}, {1, 1}, {300, 300}, 2, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FastViewport vp;
        vp.SetSplitSide(r.splitSide);
        vp.SetGeometry(r.viewport);
        // The size comes last: with split side and rectangle known, it establishes the view, which
        // the state 1 confirms.
        vp.SetBaseSize(r.image);
        ASSERT_EQ(vp.GetLayoutState(), 1);
        // The spies are made after the layout, so only signals of the action are counted.
        QSignalSpy zoomed(&vp, &FastViewport::ImageZoomed);
        QSignalSpy moved(&vp, &FastViewport::ViewportMoved);
        r.action(vp);
        expectPoint(vp.GetScale(), r.zoom, "applied zoom");
        expectPoint(vp.GetRequestedZoom(), r.requestedZoom, "requested zoom");
        expectPoint(vp.GetScroll(), r.scroll, "scroll");
        EXPECT_EQ(zoomed.count(), r.zoomedSignals);
        EXPECT_EQ(moved.count(), r.movedSignals);
        if (zoomed.count() > 0) {
            // The signal must report the zoom as applied, not as requested.
            EXPECT_EQ(zoomed.last().at(0).toDouble(), vp.GetZoom());
        }
        if (moved.count() > 0) {
            EXPECT_EQ(moved.last().at(0).value<DPoint>(), vp.GetPivot());
        }
    }
}

TEST_F(TransformTest, FitCentresTheRectangle)
{
    FastViewport vp;
    vp.SetGeometry(IRect(0, 0, 400, 400));
    vp.SetBaseSize(ISize(1000, 500));
    vp.FitRect(IRect(0, 0, 1000, 500), false);
    EXPECT_EQ(vp.GetZoom(), 0.4);
    // The pivot moves to the middle of the fitted rectangle, in image coordinates.
    EXPECT_EQ(vp.GetPivot(), DPoint(500, 250));
}

TEST_F(TransformTest, IntegerMappings)
{
    FastViewport vp;
    vp.SetGeometry(IRect(0, 0, 400, 400));
    vp.SetBaseSize(ISize(1000, 1000));
    vp.ApplyZoom(DPoint(0, 0), DPoint(2, 2), false);
    ASSERT_EQ(vp.GetScroll(), DPoint(0, 0));
    // -1 / 2 = -0.5 becomes 0, so the pixel just outside the image maps to the same image pixel as
    // the first one inside. Below, 1.5 and 2.5 become 1 and 2.
    EXPECT_EQ(vp.ViewportToImage(IPoint(-1, -1)), IPoint(0, 0)) << "truncation toward zero";
    EXPECT_EQ(vp.ViewportToImage(IPoint(3, 5)), IPoint(1, 2));
    // 250 pixels wide in 400: centred at scroll -75.
    vp.ApplyZoom(DPoint(0, 0), DPoint(0.25, 0.25), false);
    ASSERT_EQ(vp.GetScroll(), DPoint(-75, -75));
    // The forward mapping rounds where the backward one truncates, so integer points need not
    // survive a round trip. Here -2 * 0.25 + 75 = 74.5 becomes 75.
    EXPECT_EQ(vp.ImageToViewport(IPoint(-2, 2)), IPoint(75, 76)) << "74.5 and 75.5: halves away from zero";
    // -302 * 0.25 + 75 = -0.5 goes to -1, which shows that negative halves also round away from
    // zero.
    EXPECT_EQ(vp.ImageToViewport(IPoint(-302, -298)), IPoint(-1, 1)) << "-0.5 and 0.5";
}

TEST_F(TransformTest, RectangleMappingsNeverCollapse)
{
    FastViewport vp;
    vp.SetGeometry(IRect(0, 0, 400, 400));
    vp.SetBaseSize(ISize(1000, 1000));
    vp.ApplyZoom(DPoint(0, 0), DPoint(2, 2), false);
    using DR = Detail::RectT<double>;
    EXPECT_EQ(vp.ImageRectToViewport(DR(1, 2, 3, 4)), DR(2, 4, 6, 8));
    // Both vertical edges fall on 5 * 2 = 10. The right one is moved to the next double, so that
    // the result is not taken for an empty rectangle.
    const DR line = vp.ImageRectToViewport(DR(5, 5, 5, 9));
    EXPECT_EQ(line.left, 10.0);
    EXPECT_GT(line.right, line.left) << "zero width comes out with the smallest extent";
    EXPECT_EQ(line.right, std::nextafter(10.0, HUGE_VAL));
    // The same rule holds on the way back and for the height: top and bottom both give 4 / 2 = 2.
    const DR back = vp.ViewportRectToImage(DR(2, 4, 6, 4));
    EXPECT_EQ(back.top, 2.0);
    EXPECT_EQ(back.bottom, std::nextafter(2.0, HUGE_VAL));
    vp.ApplyZoom(DPoint(0, 0), DPoint(0.25, 0.25), false); // centred: scroll -75
    // Each edge is rounded by itself, so a square of one scaled pixel stays one pixel wide and
    // high.
    EXPECT_EQ(vp.ImageRectToViewport(IRect(-2, 2, 2, 6)), IRect(75, 76, 76, 77)) << "74.5 .. 76.5";
}

TEST_F(TransformTest, NewImageSizeScalesTheRequestedPivot)
{
    FastViewport vp;
    vp.SetGeometry(IRect(0, 0, 100, 100));
    vp.SetBaseSize(ISize(1000, 800));
    // The viewport is small against the image, so this pivot is not clamped and the scaling below
    // can be read off exactly.
    vp.ApplyPan(DPoint(300, 200), false);
    ASSERT_EQ(vp.GetPivot(), DPoint(300, 200));
    vp.SetBaseSize(ISize(2000, 1600));
    // The pivot is multiplied by the ratio of the sizes, here 2 on both axes.
    EXPECT_EQ(vp.GetPivot(), DPoint(600, 400)) << "the same relative place stays at the centre";

    // A pan request cancels the proportional move for the next image.
    vp.SetPan(DPoint(250, 150));
    vp.SetBaseSize(ISize(1000, 800));
    EXPECT_EQ(vp.GetPivot(), DPoint(250, 150));
    EXPECT_EQ(vp.GetRequestedPivot(), DPoint(250, 150));
}

TEST_F(TransformTest, RequestsApplyAtTheNextReEstablishment)
{
    FastViewport vp;
    vp.SetGeometry(IRect(0, 0, 100, 100));
    vp.SetBaseSize(ISize(1000, 1000));
    QSignalSpy sized(&vp, &FastViewport::ViewportSized);
    QSignalSpy zoomed(&vp, &FastViewport::ImageZoomed);
    // SetTransform only stores the pivot and zoom. The changed rectangle below re-establishes the
    // view and uses the request up.
    vp.SetTransform(DPoint(400, 400), DPoint(2, 2));
    EXPECT_TRUE(vp.IsTransformPending());
    EXPECT_EQ(vp.GetZoom(), 1.0) << "a request moves nothing";
    vp.SetGeometry(IRect(0, 0, 200, 100));
    EXPECT_FALSE(vp.IsTransformPending());
    EXPECT_EQ(vp.GetZoom(), 2.0);
    EXPECT_EQ(vp.GetPivot(), DPoint(400, 400));
    ASSERT_EQ(sized.count(), 1);
    EXPECT_EQ(sized[0][0].value<ISize>(), ISize(200, 100));
    // Code that follows the zoom must therefore also watch ViewportSized.
    EXPECT_EQ(zoomed.count(), 0) << "re-establishment applies without zoom signals";
    vp.SetGeometry(IRect(0, 0, 200, 100));
    EXPECT_EQ(sized.count(), 1) << "an unchanged rectangle changes nothing";
}

// Without an image size the layout state stays 0. Zoom and pan still change the stored transform,
// but nothing is signalled or repainted.
TEST_F(TransformTest, NoSignalsBeforeTheViewIsEstablished)
{
    FastViewport vp;
    QSignalSpy zoomed(&vp, &FastViewport::ImageZoomed);
    QSignalSpy moved(&vp, &FastViewport::ViewportMoved);
    QSignalSpy sized(&vp, &FastViewport::ViewportSized);
    vp.SetGeometry(IRect(0, 0, 100, 100));
    vp.ApplyZoom(DPoint(5, 5), DPoint(2, 2), false);
    vp.ApplyPan(DPoint(7, 7), false);
    EXPECT_EQ(vp.GetLayoutState(), 0);
    EXPECT_EQ(vp.GetZoom(), 2.0) << "the state still follows";
    EXPECT_EQ(zoomed.count() + moved.count() + sized.count(), 0);
    EXPECT_EQ(vp.GetRepaintRequests(), 0);
}

TEST_F(TransformTest, BaseImageOfAHiddenViewportWaitsUntilShown)
{
    // This fixture installs no factory, so the test does it itself and takes it out at the end,
    // after the viewport is gone.
    GPU::FastViewport::SetSourceItemFactory(&GPU::Test::makeFakeItem);
    {
        FastViewport vp;
        vp.SetGeometry(IRect(0, 0, 100, 100));
        // Declared after the viewport and so destroyed before it, which is allowed only because
        // the test disconnects it first.
        DataStorage::DataPyramid image(0x201c, DataStorage::ChannelType_UInt8, ISize(300, 200));
        QSignalSpy base(&vp, &FastViewport::SetBaseImage);
        vp.ConnectSource(&image, DPoint(0, 0), 0, 1, nullptr, 1.0f);
        EXPECT_EQ(vp.GetLayoutState(), -1) << "no widget: re-established when shown";
        EXPECT_EQ(base.count(), 0);
        // The size comes from the connected source at once, although the view waits; at zoom 1 the
        // scaled size is the same.
        EXPECT_EQ(vp.GetImageSize(), ISize(300, 200));
        EXPECT_EQ(vp.GetScaledImageSize(), DPoint(300, 200));
        vp.DisconnectSource(&image);
        // Going back to no image does not wait for the viewport to be shown.
        EXPECT_EQ(base.count(), 1) << "no base image: the view is reset";
        EXPECT_EQ(vp.GetScroll(), DPoint(0, 0));
    }
    GPU::FastViewport::SetSourceItemFactory(nullptr);
}

} // namespace
