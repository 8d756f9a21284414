// The image window's view: the deferred update after the view settles, the
// scroll bars in hundredths of a screen pixel, the zoom box, and the view
// notifications reaching the tool and the filter.

#include "WindowTestSupport.h"

#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "dataview/window/ImageWindowLayout.h"
#include "dataview/window/Navigator.h"
#include "gui/SpinBoxBuster.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

const bool prepared = (WindowTest::PrepareEnvironment(), true);

class WindowView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_windowview_test"); }
};

struct CountingTool : AbstractTool {
    int mode = 1;
    int deferred = 0, zoomed = 0, moved = 0, sized = 0;
    int GetCursorMode() const override { return mode; }
    void OnDefferedUpdate() override { ++deferred; }
    void OnImageZoomed(double) override { ++zoomed; }
    void OnViewportMoved(DPoint) override { ++moved; }
    void OnViewportSized(ISize) override { ++sized; }
};

struct CountingFilter : AbstractFilter {
    int deferred = 0, zoomed = 0;
    void OnDefferedUpdate() override { ++deferred; }
    void OnImageZoomed(double) override { ++zoomed; }
};

// Waits until the deferred timer has fired (or the time is up).
void WaitDeferred(const ImageWindow& window, int maxMs = 2000)
{
    QElapsedTimer t;
    t.start();
    while (window.GetDeferredTimerId() != 0 && t.elapsed() < maxMs)
        QTest::qWait(5);
    QApplication::processEvents();
}

TEST_F(WindowView, TwoQuickZoomsGiveOneDeferredUpdate)
{
    ShownWindow w(ISize(400, 300), ISize(2000, 1500));
    WaitDeferred(w.window);
    CountingTool tool;
    CountingFilter filter;
    w.window.SetFilter(&filter);
    w.window.SetTool(&tool);
    QSignalSpy deferred(&w.window, &ImageWindow::DefferedUpdate);
    QElapsedTimer t;
    t.start();
    w.window.SetImageZoom(2.0);
    // Events in between, but no wait: under a sanitizer on a loaded machine
    // a 20 ms wait may outlast the 30 ms period, which this test is not about.
    QApplication::processEvents();
    const qint64 second = t.elapsed();
    w.window.SetImageZoom(3.0);
    EXPECT_EQ(deferred.count(), 0) << "nothing before the view settles";
    WaitDeferred(w.window);
    EXPECT_EQ(deferred.count(), 1);
    EXPECT_GE(t.elapsed(), second + 27) << "the second zoom restarts the period (coarse timers may fire 5 % early)";
    EXPECT_EQ(tool.deferred, 1);
    EXPECT_EQ(filter.deferred, 1);
    EXPECT_EQ(tool.zoomed, 2);
    EXPECT_EQ(filter.zoomed, 2);
    EXPECT_EQ(w.window.GetWindowLayout()->GetZoomBox()->value(), 300.0) << "the box shows the settled zoom";

    // A tick with an unchanged view reports nothing.
    w.window.RestartDeferredUpdate(false);
    WaitDeferred(w.window);
    EXPECT_EQ(deferred.count(), 1);
    // A tool that does not serve the viewport is not told.
    tool.mode = 2;
    w.window.SetImagePivot(DPoint(900, 700));
    WaitDeferred(w.window);
    EXPECT_EQ(deferred.count(), 2);
    EXPECT_EQ(tool.deferred, 1);
    EXPECT_EQ(filter.deferred, 2);
}

TEST_F(WindowView, DeferredTimerPeriods)
{
    ShownWindow w(ISize(400, 300), ISize(2000, 1500));
    WaitDeferred(w.window);
    struct Case {
        const char* what;
        std::function<void()> action;
        int ms;
    };
    QScrollBar* h = w.window.GetWindowLayout()->GetHorizontalScrollBar();
    const Case cases[] = {
        {"view slot", [&] { w.window.SetImageZoom(1.5); }, 30},
        {"click operation", [&] { w.window.RestartDeferredUpdate(true); }, 100},
        {"scroll bar", [&] { h->setValue(h->value() + 500); }, 100},
        {"resize", [&] { w.SetGPUSize(ISize(420, 300)); }, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy deferred(&w.window, &ImageWindow::DefferedUpdate);
        QElapsedTimer t;
        t.start();
        c.action();
        WaitDeferred(w.window);
        const qint64 elapsed = t.elapsed();
        EXPECT_GE(elapsed, c.ms * 0.9) << "coarse timers may fire 5 % early";
        EXPECT_LT(elapsed, c.ms + 300);
    }
}

// Ranges, positions and steps of the scroll bars, in 1/100 screen pixel:
// one single step moves one image pixel.
TEST_F(WindowView, ScrollBarsFollowZoomAndPan)
{
    struct Case {
        double zoom;
        int hMax, vMax, hValue, vValue, hStep, vStep;
    };
    // Image 1000 x 800 in a 400 x 300 viewport, pivot at the image centre.
    const Case cases[] = {
        {0.25, 0, 0, 0, 0, 25, 25},           // smaller than the view: centred, no range
        {1.0, 60000, 50000, 30000, 25000, 100, 100},
        {3.7, 330000, 266000, 165000, 133000, 370, 370},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        ShownWindow w(ISize(400, 300), ISize(1000, 800));
        w.window.SetImagePivotZoom(DPoint(500, 400), c.zoom);
        QScrollBar* h = w.window.GetWindowLayout()->GetHorizontalScrollBar();
        QScrollBar* v = w.window.GetWindowLayout()->GetVerticalScrollBar();
        EXPECT_EQ(h->minimum(), 0);
        EXPECT_EQ(std::max(0, h->maximum()), c.hMax);
        EXPECT_EQ(std::max(0, v->maximum()), c.vMax);
        if (c.hMax > 0) {
            EXPECT_EQ(h->value(), c.hValue);
            EXPECT_EQ(v->value(), c.vValue);
        }
        EXPECT_EQ(h->pageStep(), 40000);
        EXPECT_EQ(v->pageStep(), 30000);
        EXPECT_EQ(h->singleStep(), c.hStep);
        EXPECT_EQ(v->singleStep(), c.vStep);
    }
    // Moving a scroll bar pans the view.
    ShownWindow w(ISize(400, 300), ISize(1000, 800));
    w.window.SetImagePivotZoom(DPoint(500, 400), 1.0);
    w.window.GetWindowLayout()->GetHorizontalScrollBar()->setValue(10000);
    EXPECT_EQ(w.window.GetImagePivot().x, 300.0);
    EXPECT_EQ(w.window.GetViewport()->GetScroll().x, 100.0);
    w.window.GetWindowLayout()->GetVerticalScrollBar()->setValue(0);
    EXPECT_EQ(w.window.GetImagePivot().y, 150.0);
}

TEST_F(WindowView, NoImageNoScrollRange)
{
    ShownWindow w(ISize(400, 300));
    EXPECT_EQ(w.window.GetWindowLayout()->GetHorizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(w.window.GetWindowLayout()->GetVerticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(w.window.HasImage());
    EXPECT_EQ(w.window.GetZoom(), 1.0);
}

TEST_F(WindowView, ZoomBoxSetsTheZoomBeyondItsTolerance)
{
    struct Case {
        double percent;
        double zoom;
    };
    const Case cases[] = {{100.04, 1.0}, {100.2, 1.002}, {250.0, 2.5}, {0.5, 0.01}, {12.3, 0.123}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        ShownWindow w(ISize(400, 300), ISize(2000, 1500));
        WaitDeferred(w.window);
        QDoubleSpinBox* box = w.window.GetWindowLayout()->GetZoomBox();
        QSignalSpy zoomed(&w.window, &ImageWindow::ImageZoomed);
        box->setValue(c.percent);
        emit box->editingFinished();
        EXPECT_EQ(w.window.GetZoom(), c.zoom);
        EXPECT_EQ(zoomed.count(), c.zoom == 1.0 ? 0 : 1);
        EXPECT_EQ(w.window.GetDeferredTimerId() != 0, c.zoom != 1.0);
    }
}

// A Ctrl-drag over the zoom box moves along the zoom slider: each step is
// a hundredth of the slider.
TEST_F(WindowView, ZoomBoxDragStepsAlongTheSlider)
{
    struct Case {
        int steps;
        double zoom;
    };
    // From 100 %: 0.64 lies 0.92 of the way from 1.75 to 2; 0.32 lies 0.76
    // of the way from 0.25 to 0.33 (shown with one decimal: 31.1 %).
    const Case cases[] = {{14, 1.98}, {-18, 0.311}, {50, 64.0}, {-60, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ShownWindow w(ISize(400, 300), ISize(2000, 1500));
        WaitDeferred(w.window);
        QDoubleSpinBox* box = w.window.GetWindowLayout()->GetZoomBox();
        ASSERT_EQ(box->value(), 100.0);
        EXPECT_TRUE(box->property("GlobalSliderModeDisable").toBool());
        auto* buster = box->findChild<SpinBoxBuster*>();
        ASSERT_NE(buster, nullptr);
        emit buster->stepBy(c.steps);
        EXPECT_EQ(w.window.GetZoom(), c.zoom);
    }
}

// The tool and the filter hold the navigator while it is shown.
TEST_F(WindowView, ToolAndFilterFollowTheShownNavigator)
{
    ShownWindow w(ISize(300, 200), ISize(600, 400));
    CountingTool tool;
    CountingFilter filter;
    w.window.SetFilter(&filter);
    w.window.SetTool(&tool);
    auto* navigator = new Navigator;
    navigator->resize(120, 90);
    navigator->show();
    w.window.SetNavigator(navigator);
    EXPECT_EQ(navigator->GetImageWindow(), &w.window);
    EXPECT_EQ(tool.GetNavigator(), navigator);
    EXPECT_EQ(filter.GetNavigator(), navigator);
    EXPECT_EQ(tool.GetNavigatorViewport(), navigator->GetViewport());
    navigator->hide();
    EXPECT_EQ(tool.GetNavigator(), nullptr);
    EXPECT_EQ(filter.GetNavigator(), nullptr);
    navigator->show();
    EXPECT_EQ(tool.GetNavigator(), navigator);
    CountingTool next;
    w.window.SetTool(&next);
    EXPECT_EQ(tool.GetNavigator(), nullptr) << "a tool let go lets the navigator go";
    EXPECT_EQ(next.GetNavigator(), navigator);
    delete navigator;
    EXPECT_EQ(w.window.GetNavigator(), nullptr);
    EXPECT_EQ(next.GetNavigator(), nullptr);
    EXPECT_EQ(filter.GetNavigator(), nullptr);
}

} // namespace
