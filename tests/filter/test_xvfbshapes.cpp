// The shape selection tool drawn by the real driver on a private X server,
// over a flat grey image: the cursor marks (crosshair and shape icon) at the
// pointer, the dashed outline of a rectangle being dragged on its edges and
// not inside, an ellipse's outline in the aspect of its box, and the image
// of a selection being moved at its new place.

#include "../dataview/XvfbWindowSupport.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/ui/PluginUI.h"

#include "document/objects/Selection.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <chrono>
#include <cmath>

using namespace Ilvex;

namespace {

using Rgb = XvfbSupport::Rgb;
const Rgb kFlat{128, 128, 128};
constexpr int IW = 240;
constexpr int IH = 160;

DataStorage::PixelPlane Picture()
{
    DataStorage::PixelPlane p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                              DataStorage::ChannelType_UInt8, ISize(IW, IH));
    const std::uint8_t grey = 128;
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        DataStorage::fillRect(*p.channelForWrite(id), IRect(0, 0, IW, IH), &grey);
    return p;
}

class XvfbShapes : public XvfbSupport::XvfbWindowFixture {
protected:
    void SetUp() override
    {
        Open(300, 200);
        window->GetViewport()->ConnectSource(Keep(XvfbSupport::FlatPyramid(IW, IH, qRgb(128, 128, 128))),
                                             DPoint(0, 0), 0, 1, nullptr, 1.0f);
        window->SetImagePivotZoom(DPoint(IW / 2.0, IH / 2.0), 1.0);
        OpenMaskDocument(ws, data, Picture());
        tool.SetDataUtils(&data);
        PluginUI::RegisterModeTexts(tool);
        tool.toolType = ModeRectangleSelection;
        tool.SetUsable(true);
        tool.SetClock([this] { return now; });
        now += std::chrono::seconds(1);
    }
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        XvfbSupport::XvfbWindowFixture::TearDown();
    }

    // The viewport point of an image point.
    QPoint At(int x, int y) const
    {
        const DPoint v = window->GetViewport()->ImageToViewport(DPoint(x, y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        GPU::GPUWidget* gpu = window->GetGPUWidget();
        QCursor::setPos(gpu->mapToGlobal(at));
        QMouseEvent e(type, at, gpu->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    }
    // Pixels of the rectangle (viewport, inclusive) that differ from the
    // flat image.
    int Off(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (x >= 0 && y >= 0 && x < frame.width && y < frame.height)
                    n += !Near(Pixel(x, y), kFlat, 6);
        return n;
    }

    Document::WorkSpace ws{QThread::NormalPriority, false};
    DataUtils data{&ws};
    RectangleSelectionTool tool;
    ShapeSelectionTool::Clock::time_point now{};
};

TEST_F(XvfbShapes, CursorMarksAtThePointer)
{
    const QPoint p = At(80, 90);
    QCursor::setPos(window->GetGPUWidget()->mapToGlobal(p));
    window->SetTool(&tool);
    Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(tool.CursorMark().IsVisible());
    Capture("cursor");
    // The crosshair's arms and the rectangle icon above right of it.
    EXPECT_GE(Off(p.x() - 8, p.y(), p.x() - 2, p.y()), 5) << "left arm";
    EXPECT_GE(Off(p.x(), p.y() + 2, p.x(), p.y() + 9), 6) << "lower arm";
    EXPECT_GE(Off(p.x() + 6, p.y() - 21, p.x() + 22, p.y() - 21), 12) << "icon's top edge";
    EXPECT_EQ(Off(p.x() + 10, p.y() - 17, p.x() + 18, p.y() - 9), 0) << "inside the icon";
    EXPECT_EQ(Off(p.x() + 40, p.y() - 60, p.x() + 120, p.y() + 40), 0) << "nothing away from the pointer";
}

TEST_F(XvfbShapes, DashedOutlineOfTheDraggedRectangle)
{
    window->SetTool(&tool);
    const QPoint a = At(40, 30), b = At(180, 130);
    Mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(tool.Outline().IsVisible());
    Capture("outline");
    const int length = b.x() - a.x() - 20;
    // Dashes: a good part of each edge, not all of it.
    const int top = Off(a.x() + 10, a.y() - 1, b.x() - 10, a.y() + 1);
    EXPECT_GT(top, length / 4);
    const int left = Off(a.x() - 1, a.y() + 10, a.x() + 1, b.y() - 10);
    EXPECT_GT(left, (b.y() - a.y() - 20) / 4);
    EXPECT_EQ(Off(a.x() + 20, a.y() + 20, b.x() - 30, b.y() - 30), 0) << "the inside stays as it was";
    Mouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

TEST_F(XvfbShapes, MovedSelectionImage)
{
    ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
    Document::Selection::ptr_t sel(new Document::Selection);
    DataStorage::DataChannel::shared_ptr_t ch(new DataStorage::DataChannel(ISize(IW, IH), DataStorage::ChannelType_UInt8));
    const std::uint8_t full = 255;
    DataStorage::fillRect(*ch, IRect(20, 20, 80, 60), &full);
    sel->SetChannel(ch);
    ws.AddSelection(sel, true);
    ws.CommitTransaction();
    window->SetTool(&tool);
    const QPoint start = At(50, 40);
    Mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(tool.IsOverSelection());
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    const QPoint moved = start + QPoint(100, 60);
    Mouse(QEvent::MouseMove, moved, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(tool.MoveImage().IsVisible());
    Capture("moving");
    // The mask's outline at its new place, image (120, 80) to (180, 120).
    const QPoint tl = At(120, 80), br = At(180, 120);
    EXPECT_GT(Off(tl.x() + 5, tl.y() - 1, br.x() - 5, tl.y() + 1), (br.x() - tl.x() - 10) / 4) << "top edge";
    EXPECT_GT(Off(tl.x() - 1, tl.y() + 5, tl.x() + 1, br.y() - 5), (br.y() - tl.y() - 10) / 4) << "left edge";
    EXPECT_EQ(Off(tl.x() + 8, tl.y() + 8, br.x() - 8, br.y() - 8), 0) << "inside";
    Mouse(QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(tool.MoveImage().IsVisible());
    const Document::Selection* after = ws.GetDocument()->FindSelection(ws.GetEditState().activeSelection, true).get();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QStringLiteral("Move Selection"));
}

} // namespace

namespace {

// The ellipse's outline is drawn with the aspect of its box: it meets the
// box's edges, and nothing lies where a circle of the box's half width
// would run.
TEST_F(XvfbShapes, EllipseOutlineFollowsItsBox)
{
    EllipseSelectionTool ellipse;
    ellipse.SetDataUtils(&data);
    PluginUI::RegisterModeTexts(ellipse);
    ellipse.toolType = ModeEllipseSelection;
    ellipse.SetUsable(true);
    ellipse.SetClock([this] { return now; });
    now += std::chrono::seconds(1);
    window->SetTool(&ellipse);
    // The window lets go of the tool before it goes, also after a failure.
    struct Leave {
        DataView::ImageWindow* window;
        ~Leave() { window->SetTool(nullptr); }
    } leave{window.get()};
    const QPoint a = At(40, 40), b = At(200, 100);
    Mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(ellipse.Outline().IsVisible());
    Capture("ellipse");
    const QPoint top = At(120, 40), bottom = At(120, 100), left = At(40, 70);
    EXPECT_GT(Off(top.x() - 3, top.y() - 2, top.x() + 3, top.y() + 2), 0) << "top of the box";
    EXPECT_GT(Off(bottom.x() - 3, bottom.y() - 2, bottom.x() + 3, bottom.y() + 2), 0) << "bottom of the box";
    EXPECT_GT(Off(left.x() - 2, left.y() - 3, left.x() + 2, left.y() + 3), 0) << "left of the box";
    const QPoint circle = At(60, 120);
    EXPECT_EQ(Off(circle.x() - 6, circle.y() - 6, circle.x() + 6, circle.y() + 6), 0) << "where a circle would run";
    Mouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

} // namespace
