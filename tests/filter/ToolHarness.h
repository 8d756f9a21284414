#pragma once

// What the filter tool tests share: the masking document of a plain picture
// in a workspace, its strokes pyramid shown in an offscreen image window
// (no GLX: the viewport maps and zooms without drawing), and bounded waits
// for a tool's work thread. Every wait processes events, because the work
// thread's signals are delivered on the GUI thread while it waits.

#include "../dataview/WindowTestSupport.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/tools/ThreadTool.h"

#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/workspace/WorkSpace.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Ilvex::ToolTest {

using DataView::WindowTest::ShownWindow;

inline std::vector<std::uint8_t> Bytes(const DataStorage::DataChannel& ch)
{
    std::vector<std::uint8_t> out(std::size_t(ch.width()) * std::size_t(ch.height()));
    if (!out.empty())
        DataStorage::getData(ch, IRect(0, 0, ch.width(), ch.height()), out.data(), unsigned(ch.width()));
    return out;
}

// The active selection in document pixels of a size x document, row by
// row; 0 where it has no mask.
inline std::vector<std::uint8_t> SelectionPixels(const Document::WorkSpace& ws, ISize size)
{
    const int W = size.width, H = size.height;
    std::vector<std::uint8_t> out(std::size_t(W) * std::size_t(H), 0);
    const int id = ws.GetEditState().activeSelection;
    const Document::Selection* sel = id ? ws.GetDocument()->FindSelection(id, false).get() : nullptr;
    if (!sel || !sel->GetChannel())
        return out;
    const auto bytes = Bytes(*sel->GetChannel());
    const int cw = sel->GetChannel()->width(), ch = sel->GetChannel()->height();
    const int ox = int(std::floor(sel->GetOffset().x)), oy = int(std::floor(sel->GetOffset().y));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int sx = x - ox, sy = y - oy;
            if (sx >= 0 && sy >= 0 && sx < cw && sy < ch)
                out[std::size_t(y) * std::size_t(W) + std::size_t(x)] =
                    bytes[std::size_t(sy) * std::size_t(cw) + std::size_t(sx)];
        }
    return out;
}

// Processes events until the condition holds; false after timeoutMs.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
    return true;
}

// Until the tool's work thread has painted everything queued.
inline bool WaitIdle(const ThreadTool& tool, int timeoutMs = 10000)
{
    return WaitFor([&] { return !tool.IsBusy(); }, timeoutMs);
}

// A plain 8-bit RGB picture of the colour (60, 120, 180).
inline DataStorage::PixelPlane Picture(const ISize& size)
{
    DataStorage::PixelPlane p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                              DataStorage::ChannelType_UInt8, size);
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int c = 0; c < 3; ++c) {
        std::vector<std::uint8_t> v(std::size_t(size.width) * std::size_t(size.height), std::uint8_t(60 * (c + 1)));
        DataStorage::setData(*p.channelForWrite(ids[c]), IRect(0, 0, size.width, size.height), v.data(),
                             unsigned(size.width));
    }
    return p;
}

// The masking document of a picture, its strokes shown in a window at zoom 1.
struct MaskWindow {
    Document::WorkSpace ws{QThread::NormalPriority, false};
    DataUtils data{&ws};
    ShownWindow shown;

    // The foreground mask is a copy of mask when given, else all 255.
    MaskWindow(ISize imageSize, ISize gpuSize, const DataStorage::DataChannel* mask = nullptr,
               const DataStorage::PixelPlane* picture = nullptr)
        : shown(gpuSize)
    {
        OpenMaskDocument(ws, data, picture ? *picture : Picture(imageSize), mask);
        shown.window.GetViewport()->ConnectSource(&data.strokesPyramid, DPoint(0, 0), 0, 1, nullptr, 1.0f);
        shown.window.Reset();
        shown.window.SetImagePivotZoom(DPoint(imageSize.width / 2.0, imageSize.height / 2.0), 1.0, true);
        DataView::WindowTest::Settle();
    }
    ~MaskWindow()
    {
        shown.window.SetTool(nullptr);
        if (GPU::FastViewport* vp = shown.window.GetViewport(); vp && vp->IsConnected(&data.strokesPyramid))
            vp->DisconnectSource(&data.strokesPyramid);
    }

    // The viewport point that shows an image point.
    QPoint At(double x, double y) const
    {
        const DPoint v = shown.window.ImageToViewport(DPoint(x, y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    DPoint ImageAt(const QPoint& p) const { return shown.window.ViewportToImage(DPoint(p.x(), p.y())); }

    std::vector<std::uint8_t> Strokes() const { return Bytes(*data.strokesPyramid.channel(ChannelId_Indexed)); }
    int Entries() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }
};

} // namespace Ilvex::ToolTest
