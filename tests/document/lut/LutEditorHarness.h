#pragma once

// A LUT editor opened on a small RGB image, as the 3D LUT panel opens it:
// Open, then the event loop runs FinishOpen. Helpers build LUTs with known
// stages, wait for the preview and read pixels back.

#include "document/lut/Lut3D.h"
#include "document/lut/editor/ui/LutEditorDialog.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace LutEditorTest {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::DataStorage;
using Ilvex::DataStorage::PixelPlane;

constexpr std::uint32_t kRGB =
    channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);

// An 8-bit RGB image: red rises along x, green along y, blue is their mix.
inline PixelPlane makeImage(int w, int h)
{
    PixelPlane plane(kRGB, ChannelType_UInt8, ISize(w, h));
    std::vector<std::uint8_t> r(std::size_t(w) * std::size_t(h)), g(r.size()), b(r.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            r[i] = std::uint8_t(x * 255 / std::max(w - 1, 1));
            g[i] = std::uint8_t(y * 255 / std::max(h - 1, 1));
            b[i] = std::uint8_t((x + y) * 127 / std::max(w + h - 2, 1));
        }
    const unsigned stride = unsigned(w);
    DataStorage::setData(*plane.channelForWrite(ChannelId_Red), plane.rect(), r.data(), stride);
    DataStorage::setData(*plane.channelForWrite(ChannelId_Green), plane.rect(), g.data(), stride);
    DataStorage::setData(*plane.channelForWrite(ChannelId_Blue), plane.rect(), b.data(), stride);
    return plane;
}

inline std::uint8_t sampleAt(const PixelPlane& plane, ChannelId id, int x, int y)
{
    std::uint8_t v = 0;
    DataStorage::getData(*plane.channel(id), IRect(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// A LUT with both stages: curves of n1 entries v^gamma and a cube of n3
// nodes that swaps red and blue (so neither stage is the identity).
inline LutPtr makeLut(int n1, int n3, float gamma = 0.5f, int kind = LutFileKind_3dl)
{
    auto lut = std::make_shared<cLUT_1D3_3D>();
    lut->fileKind = kind;
    lut->Reset1D(n1);
    for (auto& curve : lut->curves)
        for (float& v : curve)
            v = std::pow(v, gamma);
    lut->apply1D = true;
    lut->Reset3D(n3);
    for (std::size_t i = 0; i + 2 < lut->grid.data.size(); i += 3)
        std::swap(lut->grid.data[i], lut->grid.data[i + 2]);
    lut->apply3D = true;
    lut->stageFlags = 3;
    return lut;
}

// Runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

struct Editor {
    Lut3DParams params;
    PixelPlane image;
    std::unique_ptr<Adj_LUTedit_UI> dialog;

    // isNew: New LUT; otherwise the record carries lut under name.
    Editor(bool isNew, LutPtr lut, const QString& name = QStringLiteral("Mine.3dl"), int w = 200, int h = 150,
           bool show = true)
        : image(makeImage(w, h))
    {
        params.name = name;
        params.lut = std::move(lut);
        params.title = QStringLiteral("A title");
        params.comments = QStringList{QStringLiteral("one"), QStringLiteral("two")};
        params.copyright = QStringLiteral("(c) me");
        params.createdBy = QStringLiteral("someone");
        dialog = std::make_unique<Adj_LUTedit_UI>(isNew);
        if (show) {
            dialog->show();
            QCoreApplication::processEvents();
        }
        dialog->Open(params, image);
        EXPECT_TRUE(waitFor([&] { return dialog->IsReady(); }));
    }

    // Waits until the preview thread's end has been handled.
    bool settle(int timeoutMs = 10000)
    {
        return waitFor(
            [&] {
                return !dialog->Preview().busy && !dialog->Preview().isRunning() && !dialog->RetryPending() &&
                       !dialog->RestartQueued() && !dialog->UpdateTimer().isActive();
            },
            timeoutMs);
    }
};

} // namespace LutEditorTest
