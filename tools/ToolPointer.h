#pragma once

// The offscreen image window of the tool demos and the pointer that drags
// over it as a person would: an image shown whole (at zoom 1 where it fits,
// so every image pixel has a pointer position), mouse events sent to the
// window's GPU widget, and a bounded wait for a painting tool's work thread.

#include "dataview/window/ImageWindow.h"
#include "filter/tools/ThreadTool.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include "datastorage/pyramid/DataPyramid.h"

#include "ToolApplication.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ToolPointer {

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// No display and no GL needed: the viewport maps and zooms without drawing.
// Call before the application object exists.
inline void useOffscreenPlatform()
{
    ToolApplication::useOffscreenPlatform();
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
}

// A shown window with the pyramid in its master viewport.
class Window {
public:
    explicit Window(Ilvex::DataStorage::DataPyramid& shown) : shown_(shown)
    {
        const Ilvex::ISize size = shown.size();
        const int w = size.width, h = size.height;
        const int viewW = std::min(w, 4096), viewH = std::min(h, 4096);
        window.resize(viewW + 100, viewH + 100);
        window.show();
        settle();
        for (int i = 0; i < 3; ++i) {
            const QSize now = window.GetGPUWidget()->size();
            if (now == QSize(viewW + 40, viewH + 40))
                break;
            window.resize(window.width() + viewW + 40 - now.width(), window.height() + viewH + 40 - now.height());
            settle();
        }
        window.GetViewport()->ConnectSource(&shown_, Ilvex::DPoint(0, 0), 0, 1, nullptr, 1.0f);
        window.Reset();
        window.SetImagePivotZoom(Ilvex::DPoint(w / 2.0, h / 2.0),
                                 std::min(1.0, std::min(double(viewW) / w, double(viewH) / h)), true);
        settle();
    }
    ~Window() { window.GetViewport()->DisconnectSource(&shown_); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Sends a mouse event at an image point.
    void send(QEvent::Type type, const Ilvex::DPoint& image, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* gpu = window.GetGPUWidget();
        const Ilvex::DPoint v = window.ImageToViewport(image);
        // The pixel the point lies in: at zoom 1 the tool then gets the
        // point's own pixel.
        const QPoint local(int(std::floor(v.x)), int(std::floor(v.y)));
        const QPoint global = gpu->mapToGlobal(local);
        QCursor::setPos(global);
        QMouseEvent e(type, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    }

    // Press at the first point, moves every pixel or so along the path,
    // release at the last point.
    void drag(const std::vector<Ilvex::DPoint>& points)
    {
        if (points.empty())
            return;
        send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Ilvex::DPoint a = points[i - 1], b = points[i];
            const int steps = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * window.GetZoom())));
            for (int k = 1; k <= steps; ++k)
                send(QEvent::MouseMove,
                     Ilvex::DPoint(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps), Qt::NoButton,
                     Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
    }

    Ilvex::DataView::ImageWindow window;

private:
    Ilvex::DataStorage::DataPyramid& shown_;
};

// Until the tool's work thread has painted everything queued; false after
// two minutes.
inline bool waitIdle(const Ilvex::ThreadTool& tool)
{
    QElapsedTimer clock;
    clock.start();
    while (tool.IsBusy()) {
        if (clock.elapsed() > 120000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// "x,y x,y ..." as image points; false with the reason for anything else.
inline bool parsePath(const QString& text, std::vector<Ilvex::DPoint>& out, QString& error)
{
    const QStringList pairs = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const QStringList xy = pair.split(QLatin1Char(','));
        bool okX = false, okY = false;
        const double x = xy.size() == 2 ? xy[0].toDouble(&okX) : 0;
        const double y = xy.size() == 2 ? xy[1].toDouble(&okY) : 0;
        if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y)) {
            error = QStringLiteral("bad point \"%1\" in --path (expected x,y)").arg(pair);
            return false;
        }
        out.push_back(Ilvex::DPoint(x, y));
    }
    if (out.empty()) {
        error = QStringLiteral("--path has no points");
        return false;
    }
    return true;
}

} // namespace ToolPointer
