// The panels' shared widgets: the gradient scale's pixels against the ramp
// it stands for, and the fixed-box frame on a shown image window (offscreen,
// no GL context): after zooms, scrolls and resizes its outline lies where
// the viewport maps the box, and it stops following the view when hidden.

#include "document/adjust/widgets/FixedBoxFrame.h"
#include "document/adjust/widgets/GradientWidget.h"

#include "../../dataview/WindowTestSupport.h"

#include "gpu/Decoration.h"
#include "gpu/DecorationShapes.h"
#include "gpu/FastViewport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Ilvex;
using Ilvex::DataView::WindowTest::Settle;
using Ilvex::DataView::WindowTest::ShownWindow;

namespace {

const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

class AdjustWidgets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("doc_adjustwidgets_test"); }
};

// The gray the ramp gives at a pixel centre c along the axis: linear from
// the start point s (value at s) to the end point e, constant beyond.
double RampGray(double c, double s, double e, bool whiteFirst)
{
    const double t = std::clamp((c - s) / (e - s), 0.0, 1.0);
    return 255.0 * (whiteFirst ? 1.0 - t : t);
}

QImage Grab(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(AdjustWidgets, GradientPixelsFollowTheRamp)
{
    const struct {
        int w, h;
        bool inverted;
        bool vertical; // the expected direction
    } cases[] = {
        {8, 120, false, true},   {8, 120, true, true},   {150, 10, false, false},
        {150, 10, true, false},  {40, 40, false, false}, {40, 40, true, false}, // square: horizontal
        {3, 64, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.inverted ? " inverted" : ""));
        GUI::GradientWidget w;
        w.SetInverted(c.inverted);
        w.resize(c.w, c.h);
        w.show();
        Settle();
        ASSERT_EQ(w.size(), QSize(c.w, c.h));
        EXPECT_EQ(w.contentsRect(), w.rect()) << "the default frame style has no frame";
        const QImage img = Grab(w);
        // Vertical: white at the top unless inverted; horizontal: black at
        // the left unless inverted.
        const bool whiteFirst = c.vertical ? !c.inverted : c.inverted;
        const double s = 1.0;
        const double e = (c.vertical ? c.h : c.w) - 2.0;
        int worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const QRgb p = img.pixel(x, y);
                ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y << " is not gray";
                const double want = RampGray((c.vertical ? y : x) + 0.5, s, e, whiteFirst);
                worst = std::max(worst, int(std::lround(std::fabs(qRed(p) - want))));
            }
        // Qt interpolates through a 1024-entry colour table.
        EXPECT_LE(worst, 2);
        // Constant across the bar.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(img.pixel(x, y), c.vertical ? img.pixel(0, y) : img.pixel(x, 0));
    }
}

TEST_F(AdjustWidgets, InvertingShowsAfterTheNextResizeOnly)
{
    GUI::GradientWidget w;
    w.resize(8, 100);
    w.show();
    Settle();
    const QImage before = Grab(w);
    EXPECT_GT(qRed(before.pixel(4, 2)), 240) << "white at the top";
    w.SetInverted(true);
    EXPECT_TRUE(w.IsInverted());
    w.update();
    Settle();
    EXPECT_EQ(Grab(w), before) << "the brush is rebuilt on resize only";
    w.resize(8, 101);
    Settle();
    const QImage after = Grab(w);
    EXPECT_LT(qRed(after.pixel(4, 2)), 15) << "black at the top";
    EXPECT_GT(qRed(after.pixel(4, 98)), 240);
}

// A 400 x 300 view of a 600 x 500 image.
struct BoxView : ShownWindow {
    BoxView() : ShownWindow(ISize(400, 300), ISize(600, 500)) {}
};

// The viewport position of an image point, as the viewport maps it.
DPoint Mapped(const GPU::FastViewport& vp, double x, double y) { return vp.ImageToViewport(DPoint(x, y)); }

void ExpectBoxDrawnAt(const Document::cFixedBoxFrame& frame, const GPU::FastViewport& vp, const IRect& box)
{
    const GPU::Decoration* d = frame.GetDecoration();
    ASSERT_NE(d, nullptr);
    const QTransform& m = d->GetTransform();
    const double w = box.right - box.left;
    const double h = box.bottom - box.top;
    // The shape's corners (0, 0) and (w, h) land on the box's corners.
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, std::pair{w, h}, std::pair{w / 2, 0.0}}) {
        const DPoint got = GPU::MapPoint(m, DPoint(u, v));
        const DPoint want = Mapped(vp, box.left + u, box.top + v);
        EXPECT_NEAR(got.x, want.x, 1e-9) << u << "," << v;
        EXPECT_NEAR(got.y, want.y, 1e-9) << u << "," << v;
    }
}

TEST_F(AdjustWidgets, FixedBoxFollowsZoomScrollAndResize)
{
    BoxView view;
    GPU::FastViewport* vp = view.window.GetActiveViewport();
    ASSERT_NE(vp, nullptr);
    ASSERT_TRUE(view.window.HasImage());
    Document::cFixedBoxFrame frame;
    EXPECT_FALSE(frame.IsShown());
    EXPECT_EQ(frame.GetDecoration(), nullptr) << "made at the first Show";
    frame.Hide(); // before any Show: nothing
    frame.Show(nullptr, IRect(0, 0, 10, 10));
    EXPECT_FALSE(frame.IsShown());

    const IRect box(120, 80, 220, 150);
    frame.Show(&view.window, box);
    ASSERT_TRUE(frame.IsShown());
    const GPU::Decoration* d = frame.GetDecoration();
    EXPECT_TRUE(vp->IsConnected(d));
    EXPECT_EQ(d->GetStyle(), 2) << "plain lines";
    const auto* area = dynamic_cast<const GPU::cShapeArea*>(d->FindShape(GPU::cDecoShape::KindArea, 1));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetWidth(), 1.0);
    // Set with inclusive corners (0, 0) .. (width - 1, height - 1): the
    // outline covers exactly the box's 100 x 70 pixels.
    EXPECT_EQ(area->GetRect().left, 0.0);
    EXPECT_EQ(area->GetRect().top, 0.0);
    EXPECT_EQ(area->GetRect().right, 100.0);
    EXPECT_EQ(area->GetRect().bottom, 70.0);
    ExpectBoxDrawnAt(frame, *vp, box);

    // Zoom, scroll, resize: the outline follows each one.
    const auto steps = std::vector<std::pair<const char*, std::function<void()>>>{
        {"zoom 2", [&] { view.window.SetImageZoom(2.0, false); }},
        {"scroll", [&] { view.window.SetImagePivot(DPoint(170, 120)); }},
        {"zoom 0.37", [&] { view.window.SetImageZoom(0.37, false); }},
        {"resize", [&] { view.SetGPUSize(ISize(333, 211)); }},
        {"scroll and zoom", [&] { view.window.SetImagePivotZoom(DPoint(40, 460), 3.25, false); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        const QTransform before = d->GetTransform();
        step();
        Settle();
        EXPECT_NE(d->GetTransform(), before) << "the view changed";
        ExpectBoxDrawnAt(frame, *vp, box);
    }

    // Shown: another box changes nothing.
    const QTransform shownAt = d->GetTransform();
    frame.Show(&view.window, IRect(0, 0, 5, 5));
    EXPECT_EQ(frame.GetBox().left, box.left);
    EXPECT_EQ(d->GetTransform(), shownAt);

    // Hidden: disconnected, and the view no longer moves it.
    frame.Hide();
    EXPECT_FALSE(frame.IsShown());
    EXPECT_FALSE(vp->IsConnected(d));
    EXPECT_EQ(frame.GetWindow(), &view.window) << "the window stays remembered";
    view.window.SetImageZoom(1.5, false);
    Settle();
    EXPECT_EQ(d->GetTransform(), shownAt);

    // Shown again at another box, on the view as it is now.
    const IRect second(10, 20, 30, 60);
    frame.Show(&view.window, second);
    EXPECT_TRUE(vp->IsConnected(d));
    ExpectBoxDrawnAt(frame, *vp, second);
}

TEST_F(AdjustWidgets, FixedBoxLetsGoOfItsViewport)
{
    BoxView view;
    GPU::FastViewport* vp = view.window.GetActiveViewport();
    const GPU::Decoration* d = nullptr;
    {
        Document::cFixedBoxFrame frame;
        frame.Show(&view.window, IRect(1, 2, 30, 40));
        d = frame.GetDecoration();
        ASSERT_TRUE(vp->IsConnected(d));
    }
    // Destroyed while shown: the viewport no longer lists it.
    for (const GPU::Decoration* listed : vp->GetDecorations())
        EXPECT_NE(listed, d);
}

} // namespace
