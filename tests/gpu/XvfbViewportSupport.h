#pragma once

// What the tests drawing with the real driver on a private X server share:
// one application, a shown GPUWidget with a FastViewport covering it, and
// frames driven by the test. Each frame runs both paint passes inside the
// widget's context and never swaps, so the back buffer keeps what earlier
// frames drew; a frame read back lands in `frame`, bottom row first.

#include "gpu/FastViewport.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWindow>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Ilvex::GPU::Test {

// The suite opens the view in SetUpTestSuite and closes it in
// TearDownTestSuite; every test then starts with a context on the screen.
class XvfbViewFixture : public ::testing::Test {
protected:
    using Rgb = std::array<int, 3>;

    // A square view of `size` pixels in an application named after the test
    // program "gpu_<name>_test"; `name` also tags the summary lines. The
    // viewport reads `repaintClock` when one is given.
    static void Open(const char* name, int size, std::function<std::int64_t()> repaintClock = {})
    {
        tag = name;
        viewSize = size;
        if (!qApp) {
            static std::string arg0;
            static char* argv[2] = {nullptr, nullptr};
            static int argc = 1;
            arg0 = "gpu_" + tag + "_test";
            argv[0] = arg0.data();
            new QApplication(argc, argv);
        }
        widget = new GPUWidget;
        widget->resize(size, size);
        view = new FastViewport;
        if (repaintClock)
            view->SetRepaintClock(std::move(repaintClock));
        view->SetWidget(widget);
        // After the viewport's own slot: reads what it drew.
        QObject::connect(widget, &GPUWidget::PaintGPU, [] {
            if (!reading)
                return;
            GLFunctions& gl = GL();
            gl.glFinish();
            frame.assign(std::size_t(viewSize) * std::size_t(viewSize) * 4, 0);
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl.glReadPixels(0, 0, viewSize, viewSize, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        });
        view->SetGeometry(IRect(0, 0, size, size));
        widget->show();
        view->show();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 &&
               !(widget->windowHandle() && widget->windowHandle()->isExposed() && widget->HasContext()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Let the widget's own first frames pass; from here on the tests
        // drive every frame.
        timer.restart();
        while (timer.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static void Close()
    {
        view->SetWidget(nullptr);
        delete view;
        view = nullptr;
        delete widget;
        widget = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(widget->HasContext()) << "no GL context on the X server"; }

    // One frame: both passes, the read-back when `read`; answers whether the
    // second pass ran.
    static bool Frame(bool force, bool read)
    {
        if (!widget->BeginGPU())
            return false;
        int paints = 0, present = 0;
        reading = read;
        emit widget->TestPaintGPU(force, &paints, &present);
        if (paints != 0)
            emit widget->PaintGPU();
        reading = false;
        widget->EndGPU();
        return paints != 0;
    }

    // Lets pending frames pass, then repaints in full and reads back; the
    // frame is saved as <temp>/<tag>-<name>.png when a name is given.
    static void Capture(const QString& name = QString())
    {
        for (int i = 0; i < 200 && Frame(false, false); ++i) {
        }
        frame.clear();
        ASSERT_TRUE(Frame(true, true)) << "a full repaint drew nothing";
        ASSERT_FALSE(frame.empty());
        if (!name.isEmpty())
            Save(frame, QString::fromStdString(tag) + QLatin1Char('-') + name + QStringLiteral(".png"));
    }

    // Pixel (x, y) of a read-back, y from the top; -1s outside it.
    static Rgb Pixel(const std::vector<std::uint8_t>& of, int x, int y)
    {
        if (of.empty() || x < 0 || y < 0 || x >= viewSize || y >= viewSize)
            return {-1, -1, -1};
        const std::uint8_t* p =
            &of[(std::size_t(viewSize - 1 - y) * std::size_t(viewSize) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static Rgb Pixel(int x, int y) { return Pixel(frame, x, y); }

    static int Diff(const Rgb& a, const Rgb& b)
    {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(a[c] - b[c]));
        return d;
    }

    // Writes a read-back, opaque and top row first, to the temporary folder
    // for a look by eye.
    static void Save(const std::vector<std::uint8_t>& of, const QString& fileName)
    {
        QImage image(viewSize, viewSize, QImage::Format_RGBA8888);
        for (int y = 0; y < viewSize; ++y) {
            std::uint8_t* row = image.scanLine(y);
            std::copy_n(&of[std::size_t(viewSize - 1 - y) * std::size_t(viewSize) * 4], viewSize * 4, row);
            for (int x = 0; x < viewSize; ++x)
                row[x * 4 + 3] = 255;
        }
        const QString path = QDir::temp().filePath(fileName);
        image.save(path);
        std::printf("[%s] saved %s\n", tag.c_str(), qPrintable(path));
    }

    // Compares every pixel of the last read-back for which `want` answers
    // true with the colour it sets, within `tolerance` per channel; one
    // summary line, the first mismatch in the failure.
    static void Check(const std::string& what, int tolerance, const std::function<bool(int, int, Rgb&)>& want)
    {
        ASSERT_FALSE(frame.empty()) << what << ": no frame was read back";
        int bad = 0, checked = 0, worst = 0;
        std::string first;
        for (int y = 0; y < viewSize; ++y)
            for (int x = 0; x < viewSize; ++x) {
                Rgb expected{};
                if (!want(x, y, expected))
                    continue;
                ++checked;
                const Rgb got = Pixel(x, y);
                const int diff = Diff(got, expected);
                worst = std::max(worst, diff);
                if (diff > tolerance && bad++ == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text, "(%d, %d): got %d %d %d, expected %d %d %d", x, y, got[0],
                                  got[1], got[2], expected[0], expected[1], expected[2]);
                    first = text;
                }
            }
        std::printf("[%s] %-44s %6d px, max |diff| %d, %d off\n", tag.c_str(), what.c_str(), checked, worst, bad);
        EXPECT_GT(checked, 0) << what;
        EXPECT_EQ(bad, 0) << what << ": first mismatch at " << first;
    }

    static inline std::string tag;
    static inline int viewSize = 0;
    static inline GPUWidget* widget = nullptr;
    static inline FastViewport* view = nullptr;
    static inline std::vector<std::uint8_t> frame; // RGBA, bottom row first

private:
    static inline bool reading = false;
};

} // namespace Ilvex::GPU::Test
