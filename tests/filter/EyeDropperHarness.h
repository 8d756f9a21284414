#pragma once

// What the eyedropper and loupe tests share: a masking document whose
// picture value is a known function of the pixel, with an optional mask of
// fully transparent pixels, shown at zoom 1 with the eyedropper attached and
// its loupe in the master viewport.

#include "ToolHarness.h"

#include "filter/tools/EyeDropperTool.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "gpu/FastViewport.h"

#include <QCursor>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ilvex::EyeTest {

// The picture's 8-bit sample of channel c (0 red, 1 green, 2 blue).
inline std::uint8_t Value(int x, int y, int c)
{
    return std::uint8_t((x * (37 + 11 * c) + y * (53 + 7 * c) + 29 * c + ((x * y) % 17)) % 256);
}

inline DataStorage::PixelPlane Picture(ISize size, const CMM::cProfile::ptr_t& profile = {},
                                       const DataStorage::DataChannel* alpha = nullptr)
{
    DataStorage::PixelPlane p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue) |
                                  channelBit(ChannelId_Alpha),
                              DataStorage::ChannelType_UInt8, size, profile);
    if (alpha)
        p.setChannel(ChannelId_Alpha, *alpha);
    else
        DataStorage::fillRectMax(*p.channelForWrite(ChannelId_Alpha), IRect(0, 0, size.width, size.height));
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int c = 0; c < 3; ++c) {
        std::vector<std::uint8_t> v(std::size_t(size.width) * std::size_t(size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                v[std::size_t(y) * std::size_t(size.width) + std::size_t(x)] = Value(x, y, c);
        DataStorage::setData(*p.channelForWrite(ids[c]), IRect(0, 0, size.width, size.height), v.data(),
                             unsigned(size.width));
    }
    return p;
}

// A foreground mask: 0 where transparent(x, y), else 255.
inline DataStorage::DataChannel Mask(ISize size, const std::function<bool(int, int)>& transparent)
{
    DataStorage::DataChannel m(size, DataStorage::ChannelType_UInt8);
    std::vector<std::uint8_t> v(std::size_t(size.width) * std::size_t(size.height));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            v[std::size_t(y) * std::size_t(size.width) + std::size_t(x)] = transparent(x, y) ? 0 : 255;
    DataStorage::setData(m, IRect(0, 0, size.width, size.height), v.data(), unsigned(size.width));
    return m;
}

struct Dropper {
    std::unique_ptr<ToolTest::MaskWindow> w;
    EyeDropperTool tool;

    // The tool is attached with the pointer over image pixel (px, py).
    Dropper(ISize image, ISize gpu, const DataStorage::DataChannel* mask = nullptr,
            const DataStorage::PixelPlane* picture = nullptr, int px = 0, int py = 0)
    {
        const DataStorage::PixelPlane pic = picture ? *picture : Picture(image, {}, mask);
        w = std::make_unique<ToolTest::MaskWindow>(image, gpu, mask, &pic);
        // As in the product, the workspace renders its composite for the
        // window the tool works on.
        w->ws.SetImageWindow(&w->shown.window);
        DataView::WindowTest::Settle();
        tool.SetDataUtils(&w->data);
        const QPoint at = At(px, py);
        QCursor::setPos(w->shown.Global(at.x(), at.y()));
        w->shown.window.SetTool(&tool);
        DataView::WindowTest::Settle();
    }
    ~Dropper()
    {
        w->shown.window.SetTool(nullptr);
        w->ws.SetImageWindow(nullptr);
    }

    // A viewport point whose image pixel (truncated toward zero) is (x, y).
    QPoint At(int x, int y) const
    {
        const QPoint c = w->At(x + 0.5, y + 0.5);
        GPU::FastViewport* vp = w->shown.window.GetViewport();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const IPoint q = vp->ViewportToImage(IPoint(c.x() + dx, c.y() + dy));
                if (q.x == x && q.y == y)
                    return QPoint(c.x() + dx, c.y() + dy);
            }
        return c;
    }
    IPoint Vp(int x, int y) const
    {
        const QPoint p = At(x, y);
        return IPoint(p.x(), p.y());
    }
};

} // namespace Ilvex::EyeTest
