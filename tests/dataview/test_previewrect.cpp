// The preview rectangle tool on a shown window (offscreen): presses outside
// the area, a drag shorter than the start-drag distance, keeping the area
// inside the image, the double click that centres it, and the darkening
// mask outside the area.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "dataview/tools/PreviewRectTool.h"
#include "gpu/DecorationShapes.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdint>

using namespace Ilvex;
using namespace Ilvex::DataView;
using Ilvex::DataView::WindowTest::Settle;
using Ilvex::DataView::WindowTest::ShownWindow;

namespace {

// Tests the preview rectangle tool on a window whose geometry is fixed, so image points become
// viewport points by adding 50. PreviewView enables the tool, gives it an area, attaches it and
// then starts counting announcements of area changes. The tests press, move and release through
// the window and compare the area, the drag state, the visibility of the preview picture and that
// count. One test calls the press handler itself to see whether the press was taken, and the last
// one reads the darkening mask.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Preview : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_previewrect_test"); }
};

// A 400 x 300 view of a 300 x 200 image at zoom 1: image (0, 0) is at
// viewport (50, 50). The area starts at (50, 50) - (150, 150).
struct PreviewView : ShownWindow {
    // As a member of the derived struct the tool is destroyed before the window in the base, so
    // the destructor has to detach it.
    PreviewRectTool tool;
    QSignalSpy* announced = nullptr;
    explicit PreviewView(bool darken = false) : ShownWindow(ISize(400, 300), ISize(300, 200))
    {
        tool.SetDarken(darken);
        tool.SetEnabled(true);
        tool.SetRect(IRect(50, 50, 150, 150));
        window.SetTool(&tool);
        // Created after the area is set and the tool attached, so signals emitted by that setup
        // are not counted.
        announced = new QSignalSpy(&tool, &PreviewRectTool::effectRectChanged);
        Settle();
    }
    ~PreviewView()
    {
        delete announced;
        window.SetTool(nullptr);
    }
    QPoint At(int x, int y) { return QPoint(x + 50, y + 50); }
    bool ImageShapeVisible() { return tool.GetFrameMarker().FindShape(0, 2)->IsVisible(); }
};

// Compares edge by edge, so a failure names the edge that is off. Failures are reported at these
// lines, not at the caller's.
void ExpectRect(const IRect& r, int l, int t, int rr, int b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

// A new tool is disabled and has no area, which is why PreviewView has to set both before a press
// can do anything.
TEST_F(Preview, StartsDisabledWithAnEmptyArea)
{
    PreviewRectTool tool;
    EXPECT_FALSE(tool.IsEnabled());
    EXPECT_TRUE(tool.GetRect().isEmpty());
    EXPECT_FALSE(tool.IsDarken());
    EXPECT_FALSE(tool.IsKeepInside());
    EXPECT_EQ(tool.GetFrameMarker().GetStyle(), 8);
    EXPECT_EQ(tool.GetCursorMode(), 1);
    EXPECT_EQ(PreviewRectTool(true).GetCursorMode(), 2);
}

TEST_F(Preview, PressOutsideTheAreaIsLeftAlone)
{
    PreviewView w;
    bool handled = false;
    // Called directly because handled is not visible through the window. Image point (20, 20) lies
    // outside the area from 50 to 150, while (60, 60) lies inside.
    w.tool.OnMousePress(IPoint(w.At(20, 20).x(), w.At(20, 20).y()), Qt::LeftButton, 0, Qt::LeftButton, handled, 0,
                        nullptr);
    EXPECT_FALSE(handled);
    EXPECT_EQ(w.tool.GetDragState(), 0);
    w.tool.OnMousePress(IPoint(w.At(60, 60).x(), w.At(60, 60).y()), Qt::LeftButton, 0, Qt::LeftButton, handled, 0,
                        nullptr);
    EXPECT_TRUE(handled);
    EXPECT_EQ(w.tool.GetDragState(), 1);
    // A disabled tool takes nothing.
    PreviewView off;
    off.tool.SetEnabled(false);
    // Reset by hand, because the press before left it true.
    handled = false;
    off.tool.OnMousePress(IPoint(off.At(60, 60).x(), off.At(60, 60).y()), Qt::LeftButton, 0, Qt::LeftButton,
                          handled, 0, nullptr);
    EXPECT_FALSE(handled);
}

TEST_F(Preview, ShortDragChangesNothingAndThePreviewComesBack)
{
    PreviewView w;
    w.tool.SetPreview(DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(100, 100)));
    ASSERT_TRUE(w.ImageShapeVisible());
    // The distance is an application setting, so the test derives its move from it: with Qt's
    // default of 10 the mouse goes 9 pixels and the tool stays in state 1.
    const int d = QApplication::startDragDistance();
    w.Press(w.At(70, 70));
    EXPECT_FALSE(w.ImageShapeVisible());
    w.Move(w.At(70 + d - 1, 70), Qt::LeftButton);
    EXPECT_EQ(w.tool.GetDragState(), 1);
    w.Release(w.At(70 + d - 1, 70));
    ExpectRect(w.tool.GetRect(), 50, 50, 150, 150);
    EXPECT_EQ(w.announced->count(), 0);
    EXPECT_TRUE(w.ImageShapeVisible());
    // A real drag moves the area, clears the preview and announces it.
    w.Press(w.At(70, 70));
    // 20 right and 5 down, past the start distance, so the area moves by the same amount: 50
    // becomes 70 and 55, 150 becomes 170 and 155.
    w.Move(w.At(90, 75), Qt::LeftButton);
    w.Release(w.At(90, 75));
    ExpectRect(w.tool.GetRect(), 70, 55, 170, 155);
    ASSERT_EQ(w.announced->count(), 1);
    // IRect leaves out its right and bottom edges, while a QRect built from two points includes
    // the second one; 170 and 155 therefore arrive as 169 and 154.
    EXPECT_EQ(w.announced->at(0).at(0).toRect(), QRect(QPoint(70, 55), QPoint(169, 154)));
    EXPECT_FALSE(w.tool.IsPreviewShown());
}

TEST_F(Preview, KeepInsideStopsAtTheEdges)
{
    struct Case {
        bool keep;
        int dx, dy;
        int left, top;
    };
    // The area is 100 x 100 in an image of 300 x 200, so its corner can go up to (200, 100). The
    // second row asks for 50 + 400 = 450 and 50 + 90 = 140 and gets those limits; without the
    // rule, 50 - 200 stays -150.
    const Case cases[] = {
        {true, -200, 0, 0, 50},   // beyond the left edge: at 0
        {true, 400, 90, 200, 100}, // right and bottom ends on the image's
        {false, -200, 0, -150, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " keep " << c.keep);
        PreviewView w;
        w.tool.SetKeepInside(c.keep);
        w.Press(w.At(100, 100));
        // The halfway move is already past the start distance, so the drag is under way when the
        // final move arrives.
        w.Move(w.At(100 + c.dx / 2, 100 + c.dy / 2), Qt::LeftButton);
        w.Move(w.At(100 + c.dx, 100 + c.dy), Qt::LeftButton);
        w.Release(w.At(100 + c.dx, 100 + c.dy));
        ExpectRect(w.tool.GetRect(), c.left, c.top, c.left + 100, c.top + 100);
    }
}

TEST_F(Preview, DoubleClickOutsideCentresOnceInsideNothing)
{
    PreviewView w;
    w.Mouse(QEvent::MouseButtonDblClick, w.At(120, 120), Qt::LeftButton, Qt::LeftButton);
    ExpectRect(w.tool.GetRect(), 50, 50, 150, 150);
    EXPECT_EQ(w.announced->count(), 0);
    // Centring takes 50 off each coordinate of the click: 250 gives 200 to 300, and 30 gives -20
    // to 80. The top may leave the image because keeping inside is off by default.
    w.Mouse(QEvent::MouseButtonDblClick, w.At(250, 30), Qt::LeftButton, Qt::LeftButton);
    w.Release(w.At(250, 30));
    ExpectRect(w.tool.GetRect(), 200, -20, 300, 80);
    EXPECT_EQ(w.announced->count(), 1);
    // Outside the image nothing happens.
    w.Mouse(QEvent::MouseButtonDblClick, w.At(-20, 30), Qt::LeftButton, Qt::LeftButton);
    w.Release(w.At(-20, 30));
    EXPECT_EQ(w.announced->count(), 1);
}

TEST_F(Preview, DarkeningMaskOutsideTheArea)
{
    PreviewView w(true);
    // While the darkening tool is attached the viewport's own overlay is transparent, and the mask
    // does the darkening.
    EXPECT_EQ(w.window.GetViewport()->GetOverlayColor(), QColor(Qt::transparent));
    w.tool.SetPreview(DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(100, 100)));
    const DataStorage::DataPyramid& mask = w.tool.GetDarkMask();
    ASSERT_EQ(mask.size(), ISize(300, 200));
    const DataStorage::DataChannel* alpha = mask.channel(ChannelId_Alpha);
    ASSERT_NE(alpha, nullptr);
    // Starts at a value other than the expected 0, so the check passes only if isUniform wrote the
    // result; the loop below starts at 0 for the same reason.
    std::uint8_t v = 1;
    EXPECT_TRUE(alpha->isUniform(IRect(50, 50, 150, 150), &v));
    EXPECT_EQ(v, 0);
    // Four strips that cover the image around the area without overlapping: 15000 + 15000 + 5000 +
    // 15000 pixels, which with the area's 10000 make 300 x 200.
    for (const IRect& outside : {IRect(0, 0, 300, 50), IRect(0, 150, 300, 200), IRect(0, 50, 50, 150),
                                 IRect(150, 50, 300, 150)}) {
        v = 0;
        EXPECT_TRUE(alpha->isUniform(outside, &v));
        EXPECT_EQ(v, 255);
    }
    EXPECT_TRUE(w.window.GetViewport()->IsSourceVisible(const_cast<DataStorage::DataPyramid*>(&mask)));
    // Detaching gives the viewport its overlay colour back.
    const QColor before = w.window.GetViewport()->GetOverlayColor();
    w.window.SetTool(nullptr);
    EXPECT_NE(w.window.GetViewport()->GetOverlayColor(), before);
}

} // namespace
