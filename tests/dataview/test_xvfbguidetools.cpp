// The guide, origin and preview tools drawn with the real driver on a
// private X server over a flat image at zoom 1: the dragged guideline's line
// and its handles, the origin tool's crosshair, and the preview tool's
// mask over its area with the image left alone outside.

#include "datastorage/plane/PixelPlane.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/tools/GuideTool.h"
#include "dataview/tools/PreviewRectTool.h"
#include "dataview/tools/SetOriginTool.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include "XvfbWindowSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

using namespace Ilvex;
using namespace Ilvex::DataView;

namespace {

using Rgb = XvfbSupport::Rgb;
// Has to stay the colour that OpenFlat connects, since the tests take a pixel as drawn on when it
// differs from this.
const Rgb kFlat{40, 40, 40};

// The empty CommitGuidelines drops whatever text the tool hands over, so a finished drag has no
// effect through it.
struct Editor : GuideTool {
    Editor() : GuideTool(false) {}
    void CommitGuidelines(const QString&) override {}
};

class XvfbGuideTools : public XvfbSupport::XvfbWindowFixture {
protected:
    // The image is as large as the view and its centre is the pivot at zoom 1, so image pixel (60,
    // 70) is also viewport pixel (60, 70) and the tests use one set of numbers for both. Snapping
    // is off so that nothing pulls a dragged position away from the pointer.
    void OpenFlat()
    {
        Open(300, 200);
        window->GetViewport()->ConnectSource(Keep(XvfbSupport::FlatPyramid(300, 200, qRgb(40, 40, 40))),
                                             DPoint(0, 0), 0, 1, nullptr, 1.0f);
        window->SetImagePivotZoom(DPoint(150, 100), 1.0);
        GuidesModelSwitches::SetSnappingEnabled(*window->GetGuidesModel(), false);
    }
    // Moves the real cursor too, so code that asks QCursor for the position agrees with the event.
    // The handlers have run by the time sendEvent returns. For a move button is NoButton, while
    // buttons holds what is still down, so a release passes none there.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        GPU::GPUWidget* gpu = window->GetGPUWidget();
        QCursor::setPos(gpu->mapToGlobal(at));
        QMouseEvent e(type, at, gpu->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    }
    int CountColumn(int x, const std::function<bool(const Rgb&)>& test) const
    {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            n += test(Pixel(x, y));
        return n;
    }
    int CountRow(int y, const std::function<bool(const Rgb&)>& test) const
    {
        int n = 0;
        for (int x = 0; x < 300; ++x)
            n += test(Pixel(x, y));
        return n;
    }
    // Searches a square of 2r + 1 pixels a side without clipping, so the caller keeps it within
    // the view: centre row 5 with r 5 covers rows 0 to 10.
    bool AnyNear(int cx, int cy, int r, const std::function<bool(const Rgb&)>& test) const
    {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (test(Pixel(x, y)))
                    return true;
        return false;
    }
};

TEST_F(XvfbGuideTools, DraggedGuidelineLineAndHandles)
{
    OpenFlat();
    GuidesModel& m = *window->GetGuidesModel();
    m.SetGuides({{100, 100, 90}});
    m.SetGuidesVisible(true);
    Editor tool;
    window->SetTool(&tool);
    // Row 150 is on the line but 50 rows from the pivot and 45 from the lower end marker, so the
    // press takes the line and not a handle.
    Send(QEvent::MouseMove, QPoint(100, 150), Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, QPoint(100, 150), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(120, 150), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(140, 150), Qt::NoButton, Qt::LeftButton);
    // Read back while the button is still down, because the handles and the hidden original are
    // checked in the middle of the drag.
    Capture("drag");
    // The flat grey has red 40 and so just fails the first test.
    const auto cyan = [](const Rgb& p) { return p[0] < 40 && p[1] > 215 && p[2] > 215; };
    const auto flat = [](const Rgb& p) { return XvfbSupport::Near(p, kFlat, 3); };
    EXPECT_GE(CountColumn(140, cyan), 150) << "the dragged line at x 140";
    EXPECT_EQ(CountColumn(100, cyan), 0) << "the guideline being moved is hidden";
    // Handles: the pivot's circle at (140, 100), the end squares (white
    // inside a black outline) at the visible area's top and bottom.
    EXPECT_TRUE(AnyNear(140, 100, 4, [&](const Rgb& p) { return !flat(p) && !cyan(p); })) << "pivot marker";
    // The flat grey passes neither this test nor the next one, so a hit can come only from
    // something drawn.
    const auto white = [](const Rgb& p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
    const auto black = [](const Rgb& p) { return p[0] < 15 && p[1] < 15 && p[2] < 15; };
    EXPECT_TRUE(AnyNear(140, 5, 3, white)) << "top end marker";
    EXPECT_TRUE(AnyNear(140, 5, 5, black)) << "top end marker's outline";
    EXPECT_TRUE(AnyNear(140, 195, 3, white)) << "bottom end marker";
    Send(QEvent::MouseButtonRelease, QPoint(140, 150), Qt::LeftButton, Qt::NoButton);
    // The tool is a local that dies before the fixture's window, so the window has to let go of it
    // first.
    window->SetTool(nullptr);
}

TEST_F(XvfbGuideTools, OriginCrosshairThroughThePointer)
{
    OpenFlat();
    SetOriginTool tool(window->GetGuidesModel());
    window->BeginTemporaryTool(&tool);
    bool handled = false;
    tool.OnMousePress(IPoint(60, 70), Qt::LeftButton, 0, Qt::LeftButton, handled, 0, nullptr);
    tool.OnMouseMove(IPoint(60, 70), Qt::LeftButton, 0, handled, 0, nullptr);
    Capture("crosshair");
    const auto changed = [](const Rgb& p) { return !XvfbSupport::Near(p, kFlat, 3); };
    EXPECT_GE(CountColumn(60, changed), 150);
    EXPECT_GE(CountRow(70, changed), 230);
    // Column 200 is 140 pixels right of the pointer, so a single changed pixel also shows that the
    // horizontal line is one pixel thick there.
    EXPECT_EQ(CountColumn(200, changed), 1) << "only where the row crosses";
    tool.OnMouseRelease(IPoint(60, 70), 0, 0, Qt::LeftButton, handled, 0, nullptr);
    EXPECT_EQ(window->GetGuidesModel()->GetOrigin(), IPoint(60, 70));
    // The release must have ended the temporary tool by itself, as nothing else here detaches the
    // local before it is destroyed.
    EXPECT_EQ(window->GetTemporaryTool(), nullptr);
}

TEST_F(XvfbGuideTools, PreviewMaskCoversTheAreaOnly)
{
    OpenFlat();
    PreviewRectTool tool;
    tool.SetDarken(true);
    tool.SetEnabled(true);
    tool.SetRect(IRect(50, 50, 150, 150));
    window->SetTool(&tool);
    tool.SetPreview(DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(100, 100)));
    Capture("preview");
    // Every third pixel is sampled, and a band around the area's edge (45 to 53 and 146 to 154)
    // counts as neither inside nor outside. That leaves 31 x 31 = 961 samples inside, of which 961
    // * 9 / 10 = 864 must have changed.
    int inside = 0, insideChanged = 0, outside = 0, outsideChanged = 0;
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 3) {
            const bool changed = !XvfbSupport::Near(Pixel(x, y), kFlat, 3);
            if (x >= 54 && x < 146 && y >= 54 && y < 146) {
                ++inside;
                insideChanged += changed;
            } else if (x < 45 || x >= 155 || y < 45 || y >= 155) {
                ++outside;
                outsideChanged += changed;
            }
        }
    EXPECT_GE(insideChanged, inside * 9 / 10) << "the mask over the area";
    EXPECT_EQ(outsideChanged, 0) << "the image outside the area";
    window->SetTool(nullptr);
}

} // namespace
