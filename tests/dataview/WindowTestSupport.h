#pragma once

// What the image window tests share: one offscreen application (no GLX, no
// display, so the GPU widget draws without a context while its viewports
// zoom, pan, map and signal as usual), a shown window whose GPU widget has a
// chosen size, images as base pyramids, and input sent as a person would.

#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace Ilvex::DataView::WindowTest {

inline void PrepareEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    qunsetenv("DISPLAY");
}

inline void EnsureApplication(const char* name)
{
    if (QApplication::instance())
        return;
    PrepareEnvironment();
    static QByteArray arg0(name);
    static char* argv[2] = {arg0.data(), nullptr};
    static int argc = 1;
    new QApplication(argc, argv);
}

inline void Settle(int ms = 0)
{
    QApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
    QApplication::processEvents();
}

// Input to a GPU widget as a person gives it: the pointer moves there first.
inline bool SendMouse(GPU::GPUWidget* gpu, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint global = gpu->mapToGlobal(local);
    QCursor::setPos(global);
    QMouseEvent e(type, local, global, button, buttons, modifiers);
    QApplication::sendEvent(gpu, &e);
    return e.isAccepted();
}

// A shown image window with an image in its master viewport.
struct ShownWindow {
    ImageWindow window;
    std::vector<std::unique_ptr<DataStorage::DataPyramid>> images;

    explicit ShownWindow(ISize gpuSize, ISize imageSize = ISize(0, 0))
    {
        window.resize(gpuSize.width + 100, gpuSize.height + 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        SetGPUSize(gpuSize);
        if (!imageSize.isEmpty()) {
            AddImage(0, imageSize);
            // The view of a new image is established about the pivot it
            // was asked for; show the image's centre.
            window.Reset();
        }
        Settle();
    }
    ~ShownWindow()
    {
        for (int i = 0; i < 2; ++i)
            if (GPU::FastViewport* vp = window.GetViewportAt(i))
                for (auto& image : images)
                    if (vp->IsConnected(image.get()))
                        vp->DisconnectSource(image.get());
    }

    GPU::GPUWidget* gpu() const { return window.GetGPUWidget(); }

    // Resizes the window so that the GPU widget gets the size.
    void SetGPUSize(ISize size)
    {
        for (int i = 0; i < 3; ++i) {
            const QSize now = gpu()->size();
            if (now == QSize(size.width, size.height))
                break;
            window.resize(window.width() + size.width - now.width(), window.height() + size.height - now.height());
            Settle();
        }
        EXPECT_EQ(gpu()->size(), QSize(size.width, size.height));
    }

    DataStorage::DataPyramid* AddImage(int viewport, ISize size)
    {
        images.push_back(std::make_unique<DataStorage::DataPyramid>(0x201c, DataStorage::ChannelType_UInt8, size));
        window.GetViewportAt(viewport)->ConnectSource(images.back().get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
        return images.back().get();
    }

    // A global point of the GPU widget.
    QPoint Global(int x, int y) const { return gpu()->mapToGlobal(QPoint(x, y)); }

    bool Mouse(QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return SendMouse(gpu(), type, local, button, buttons, modifiers);
    }
    void Move(QPoint local, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseMove, local, Qt::NoButton, buttons, modifiers);
    }
    void Press(QPoint local, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, local, button, button, modifiers);
    }
    void Release(QPoint local, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonRelease, local, button, Qt::NoButton, modifiers);
    }
    void Wheel(QPoint local, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QCursor::setPos(Global(local.x(), local.y()));
        QWheelEvent e(QPointF(local), QPointF(Global(local.x(), local.y())), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(gpu(), &e);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent e(type, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(gpu(), &e);
    }
};

} // namespace Ilvex::DataView::WindowTest
