/*
 * Checks what an image window creates for itself, how it links to a tool, a filter and a
 * navigator, and what its signals carry. The links are tested from both ends: the window's getter
 * and the attached object's GetWindow() have to agree after each move, displacement or
 * destruction. The tests share one QApplication, set up before the first of them runs, and build
 * their windows on the stack, so the order of declarations decides which side of a link dies
 * first.
 */
#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "gpu/FastViewport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSignalSpy>

#include <utility>
#include <vector>

using namespace Ilvex;
using DataView::ImageWindow;

namespace {

// Runs during static initialisation, before any QApplication exists, because Qt reads the variable
// when the application picks its platform plugin. The tests then need no display.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");

// QApplication keeps references to argc and argv, so both must outlive it and cannot be locals of
// SetUpTestSuite().
int argc = 1;
char arg0[] = "dataview_imagewindow_test";
char* argv[] = {arg0, nullptr};

class ImageWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A process may hold only one application object. This one is not deleted, so it stays for
        // later suites.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

TEST_F(ImageWindowTest, OwnsViewportAndGuidesModel)
{
    ImageWindow window;
    ASSERT_NE(window.GetViewport(), nullptr);
    EXPECT_EQ(window.GetViewport()->objectName(), QStringLiteral("ImageWindowMasterViewport"));
    EXPECT_EQ(window.GetViewport()->GetWidget(), window.GetGPUWidget());
    ASSERT_NE(window.GetGuidesModel(), nullptr);
    EXPECT_EQ(window.GetGuidesModel()->GetWindow(), &window);
    EXPECT_EQ(window.GetGuidesModel()->GetResolution(), DPoint(72.0, 72.0));
    EXPECT_EQ(window.GetTool(), nullptr);
    EXPECT_EQ(window.GetFilter(), nullptr);
    EXPECT_EQ(window.GetNavigator(), nullptr);
}

TEST_F(ImageWindowTest, StoresTheObjectsThatReceiveInput)
{
    ImageWindow window;
    // Declared after the window, so these are destroyed before it. The filter and navigator are
    // still set at that point, and the window has to cope with their going first.
    DataView::AbstractTool tool;
    DataView::AbstractFilter filter;
    DataView::Navigator navigatorWidget;
    DataView::Navigator* navigator = &navigatorWidget;
    window.SetTool(&tool);
    EXPECT_EQ(window.GetTool(), &tool);
    window.SetFilter(&filter);
    window.SetNavigator(navigator);
    EXPECT_EQ(window.GetFilter(), &filter);
    EXPECT_EQ(window.GetNavigator(), navigator);
    EXPECT_EQ(window.GetTool(), nullptr) << "a filter takes the input from the tool";
    window.SetTool(&tool);
    EXPECT_EQ(window.GetTool(), &tool);
    window.SetTool(nullptr);
    EXPECT_EQ(window.GetTool(), nullptr);
    // Clearing the window's side must clear the tool's side too.
    EXPECT_EQ(tool.GetWindow(), nullptr);
}

// Records the hooks a window calls, with the window the tool sees then.
struct HookTool : DataView::AbstractTool {
    std::vector<std::pair<char, const ImageWindow*>> calls;
    void Attach(ImageWindow* window) override
    {
        // The base call comes first here and last in Detach(), so GetWindow() names the window
        // concerned in both records: the new one on attach, the one being left on detach.
        AbstractTool::Attach(window);
        calls.emplace_back('a', GetWindow());
    }
    void Detach() override
    {
        calls.emplace_back('d', GetWindow());
        AbstractTool::Detach();
    }
};

// The tool and the filter remember the window they are attached to; each
// sits in one window at a time, and whichever side goes first, the other
// forgets it.
TEST_F(ImageWindowTest, ToolAndFilterRememberTheirWindow)
{
    ImageWindow a, b;
    HookTool tool;
    DataView::AbstractFilter filter;
    EXPECT_EQ(tool.GetWindow(), nullptr);
    EXPECT_FALSE(tool.IsActive());

    a.SetTool(&tool);
    EXPECT_EQ(tool.GetWindow(), &a);
    a.SetTool(&tool);
    b.SetTool(&tool);
    EXPECT_EQ(a.GetTool(), nullptr) << "moved, not copied";
    EXPECT_EQ(b.GetTool(), &tool);
    EXPECT_EQ(tool.GetWindow(), &b);
    using Calls = std::vector<std::pair<char, const ImageWindow*>>;
    // Three entries for three SetTool() calls: the first attaches to a, the repeat adds nothing,
    // and the move to b detaches from a before it attaches to b.
    EXPECT_EQ(tool.calls, (Calls{{'a', &a}, {'d', &a}, {'a', &b}})) << "setting the attached tool again is no change";

    b.SetFilter(&filter);
    EXPECT_EQ(filter.GetWindow(), &b);
    EXPECT_EQ(tool.GetWindow(), nullptr);
    a.SetFilter(&filter);
    EXPECT_EQ(b.GetFilter(), nullptr);
    EXPECT_EQ(filter.GetWindow(), &a);
    a.SetFilter(nullptr);
    EXPECT_EQ(filter.GetWindow(), nullptr);

    {
        ImageWindow shortLived;
        shortLived.SetTool(&tool);
        // Declared after shortLived, so it is destroyed first at the end of the block, having been
        // given to a.
        DataView::AbstractFilter other;
        a.SetFilter(&other);
        a.SetTool(&tool);
        EXPECT_EQ(shortLived.GetTool(), nullptr);
        shortLived.SetTool(&tool);
        shortLived.SetFilter(&filter);
        // Setting the filter has just displaced the tool. It is set again so that it is attached
        // when shortLived is destroyed; otherwise the null check after the block would say nothing
        // about destruction.
        shortLived.SetTool(&tool);
    }
    EXPECT_EQ(a.GetFilter(), nullptr) << "a destroyed filter leaves its window";
    EXPECT_EQ(tool.GetWindow(), nullptr) << "a destroyed window lets its tool go";
    EXPECT_EQ(filter.GetWindow(), nullptr);
    {
        HookTool gone;
        a.SetTool(&gone);
    }
    EXPECT_EQ(a.GetTool(), nullptr) << "a destroyed tool leaves its window";
}

// The five signals exist under their names and carry their values, also
// through a queued connection (the argument types are registered).
TEST_F(ImageWindowTest, SignalsCarryTheirValues)
{
    ImageWindow window;
    // SIGNAL() matches by the text of the signature, so argument types need their namespace
    // exactly as the signal declares them. A mismatch compiles and shows only as an invalid spy.
    QSignalSpy zoomed(&window, SIGNAL(ImageZoomed(double)));
    QSignalSpy moved(&window, SIGNAL(ViewportMoved(Ilvex::DPoint)));
    QSignalSpy sized(&window, SIGNAL(ViewportSized(Ilvex::ISize)));
    QSignalSpy scheme(&window, SIGNAL(EffectSchemeChanged(int)));
    QSignalSpy base(&window, SIGNAL(SetBaseImage()));
    for (QSignalSpy* spy : {&zoomed, &moved, &sized, &scheme, &base})
        ASSERT_TRUE(spy->isValid());

    emit window.ImageZoomed(2.5);
    emit window.ViewportMoved(DPoint(3.5, -4.0));
    emit window.ViewportSized(ISize(640, 480));
    emit window.EffectSchemeChanged(7);
    emit window.SetBaseImage();

    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_EQ(zoomed[0][0].toDouble(), 2.5);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].value<DPoint>(), DPoint(3.5, -4.0));
    ASSERT_EQ(sized.count(), 1);
    EXPECT_EQ(sized[0][0].value<ISize>(), ISize(640, 480));
    ASSERT_EQ(scheme.count(), 1);
    EXPECT_EQ(scheme[0][0].toInt(), 7);
    EXPECT_EQ(base.count(), 1);

    DPoint received;
    QObject receiver;
    QObject::connect(&window, &ImageWindow::ViewportMoved, &receiver,
                     [&](DPoint p) { received = p; }, Qt::QueuedConnection);
    emit window.ViewportMoved(DPoint(1.25, 2.5));
    // The queued call is still waiting in the event queue, so the value is the default one until
    // processEvents() delivers it.
    EXPECT_EQ(received, DPoint());
    QCoreApplication::processEvents();
    EXPECT_EQ(received, DPoint(1.25, 2.5));
}

} // namespace
