// The eyedropper's loupe drawn by the real driver on a private X server:
// over a flat grey image, the ring image and the frame appear in the
// 125 x 125 square centred on the pointer and nowhere else, and they follow
// the pointer.

#include "../dataview/XvfbWindowSupport.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/EyeDropperTool.h"

#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

using namespace Ilvex;

namespace {

using Rgb = XvfbSupport::Rgb;
const Rgb kFlat{40, 40, 40};

// A saturated picture, so that the loupe's colours stand out from the grey.
DataStorage::PixelPlane Picture(ISize size)
{
    DataStorage::PixelPlane p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue) |
                                  channelBit(ChannelId_Alpha),
                              DataStorage::ChannelType_UInt8, size);
    const std::uint8_t values[4] = {230, 30, 160, 255};
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int c = 0; c < 4; ++c)
        DataStorage::fillRect(*p.channelForWrite(ids[c]), IRect(0, 0, size.width, size.height), &values[c]);
    return p;
}

class XvfbLoupe : public XvfbSupport::XvfbWindowFixture {
protected:
    // Pixels of the square of side 2 half + 1 about (cx, cy) that differ
    // from the flat image.
    int OffInSquare(int cx, int cy, int half) const
    {
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x)
                if (x >= 0 && y >= 0 && x < frame.width && y < frame.height)
                    n += !Near(Pixel(x, y), kFlat, 6);
        return n;
    }
    void Move(const QPoint& at)
    {
        GPU::GPUWidget* gpu = window->GetGPUWidget();
        QCursor::setPos(gpu->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, at, gpu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(gpu, &move);
    }
};

TEST_F(XvfbLoupe, RingAndFrameAtThePointer)
{
    Open(400, 300);
    window->GetViewport()->ConnectSource(Keep(XvfbSupport::FlatPyramid(400, 300, qRgb(40, 40, 40))), DPoint(0, 0),
                                         0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(200, 150), 1.0);

    Document::WorkSpace ws(QThread::NormalPriority, false);
    DataUtils data(&ws);
    const DataStorage::PixelPlane picture = Picture(ISize(400, 300));
    OpenMaskDocument(ws, data, picture);
    EyeDropperTool tool;
    tool.SetDataUtils(&data);
    const QPoint first(120, 110);
    QCursor::setPos(window->GetGPUWidget()->mapToGlobal(first));
    window->SetTool(&tool);
    Move(first);
    ASSERT_TRUE(tool.LoupeDecoration().IsVisible());
    Capture("first");
    EXPECT_GT(OffInSquare(120, 110, 50), 101 * 101 / 2) << "the ring and frame fill the loupe's square";
    EXPECT_EQ(OffInSquare(300, 220, 30), 0) << "nothing far from the pointer";

    // The loupe follows the pointer.
    const QPoint second(290, 200);
    Move(second);
    Capture("second");
    EXPECT_GT(OffInSquare(290, 200, 50), 101 * 101 / 2);
    EXPECT_EQ(OffInSquare(90, 80, 20), 0) << "nothing left where it was";
    window->SetTool(nullptr);
}

} // namespace
