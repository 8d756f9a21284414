// The image window's layout: where the GPU widget, the viewports and the
// divider go in each split mode, swapping and dragging the divider, the tab
// buttons, titles and the progress widget over the image.

#include "WindowTestSupport.h"

#include "dataview/window/ImageWindowLayout.h"
#include "dataview/window/MultiViewport.h"
#include "gui/IlvexStyledPushBTab.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

// Evaluated for its side effect during static initialisation, before the fixture sets up the
// application.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Layout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_windowlayout_test"); }
};

TEST_F(Layout, SingleViewTakesTheAreaBesideTheScrollBars)
{
    ShownWindow w(ISize(500, 400), ISize(1000, 1000));
    ImageWindowLayout* layout = w.window.GetWindowLayout();
    const QRect area = w.window.contentsRect();
    // The expected positions are built from the size hints, so they hold whatever thickness the
    // style gives the scroll bars.
    const int column = layout->GetVerticalScrollBar()->sizeHint().width();
    const int row = layout->GetHorizontalScrollBar()->sizeHint().height();
    // One pixel stays free on the left and one between the widget and each scroll bar: the width
    // loses 1 + column + 1, the height row + 1.
    EXPECT_EQ(w.gpu()->geometry(), QRect(area.left() + 1, area.top(), area.width() - 1 - column - 1,
                                         area.height() - row - 1));
    // QRect::right() is the last column inside the rectangle, so the + 1 makes the bar exactly
    // column pixels wide up to the edge. The bottom() below works the same way.
    EXPECT_EQ(layout->GetVerticalScrollBar()->geometry().left(), area.right() - column + 1);
    EXPECT_EQ(layout->GetZoomBox()->geometry().top(), area.bottom() - row + 1);
    EXPECT_EQ(layout->GetZoomBox()->width(), 60);
    EXPECT_EQ(w.window.GetViewport()->GetGeometry(), IRect(0, 0, 500, 400));
    EXPECT_FALSE(layout->GetTabButton(0)->isVisible());
    // The box counts in percent, so its range stands for zooms from 0.01 to 64.
    EXPECT_EQ(layout->GetZoomBox()->minimum(), 1.0);
    EXPECT_EQ(layout->GetZoomBox()->maximum(), 6400.0);
    EXPECT_EQ(layout->GetVerticalScrollBar()->objectName(), QStringLiteral("VertScroll"));
    EXPECT_EQ(layout->GetVerticalScrollBar()->property("ilvexShape").toString(), QStringLiteral("ScrollBig"));
}

// Mode 2 cuts the GPU widget into the first part, 3 divider pixels and the
// second part; the divider line runs down the divider's middle.
TEST_F(Layout, DividedModeCutsTheWidget)
{
    struct Case {
        int direction;
        bool swapped;
        IRect first, divider, second;
    };
    // Rectangles are left, top, right, bottom with the far edges exclusive. Across, 1003 - 3
    // leaves 1000 and two equal parts of 500. Down, 400 - 3 leaves 397, and the odd pixel goes to
    // the first part: 199 and 198.
    const Case cases[] = {
        {0, false, {0, 0, 500, 400}, {500, 0, 503, 400}, {503, 0, 1003, 400}},
        {0, true, {0, 0, 500, 400}, {500, 0, 503, 400}, {503, 0, 1003, 400}},
        {1, false, {0, 0, 1003, 199}, {0, 199, 1003, 202}, {0, 202, 1003, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.swapped);
        ShownWindow w(ISize(1003, 400), ISize(3000, 2000));
        w.window.SetSplitSwapped(c.swapped);
        w.window.SetSplitMode(2, c.direction);
        MultiViewport* multi = w.window.GetMultiViewport();
        // Unswapped, the second viewport (index 1) comes first, at the left or top, and the main
        // one follows. Swapping exchanges the viewports but not the rectangles, which is why the
        // first two rows expect the same geometry.
        const int firstIndex = c.swapped ? 0 : 1;
        EXPECT_EQ(w.window.GetViewportAt(firstIndex)->GetGeometry(), c.first);
        EXPECT_EQ(multi->GetDividerViewport()->GetGeometry(), c.divider);
        EXPECT_EQ(w.window.GetViewportAt(1 - firstIndex)->GetGeometry(), c.second);
        EXPECT_TRUE(multi->GetDividerViewport()->IsShown());
        EXPECT_EQ(w.window.GetSlaveViewport()->objectName(), QStringLiteral("ImageWindowSlaveViewport"));
    }
}

TEST_F(Layout, SwapKeepsTheDividerWhereItIs)
{
    ShownWindow w(ISize(1003, 400), ISize(3000, 2000));
    w.window.SetSplitMode(2, 0);
    ImageWindowLayout* layout = w.window.GetWindowLayout();
    MultiViewport* multi = w.window.GetMultiViewport();
    // The ratio is the main viewport's share. Unswapped it lies on the right, so 0.3 of the 1000
    // free pixels gives it 300 and puts the divider at 700.
    layout->SetDividerRatio(0.3);
    const IRect divider = multi->GetDividerViewport()->GetGeometry();
    EXPECT_EQ(divider, IRect(700, 0, 703, 400));
    w.window.SetSplitSwapped(true);
    // The main viewport is now the left part and owns 700 of the 1000 pixels, so the ratio has to
    // turn into 1 - 0.3 for the divider to stay put.
    EXPECT_DOUBLE_EQ(multi->GetDividerRatio(), 0.7);
    EXPECT_EQ(multi->GetDividerViewport()->GetGeometry(), divider);
    EXPECT_EQ(w.window.GetViewport()->GetGeometry(), IRect(0, 0, 700, 400));
    EXPECT_EQ(w.window.GetSlaveViewport()->GetGeometry(), IRect(703, 0, 1003, 400));
}

// The divider by mouse: a drag follows the pointer within 0.1..0.9, a
// double click puts it back in the middle.
TEST_F(Layout, DividerDragClampsAndDoubleClickCentres)
{
    // Within the offscreen screen (800 x 600), where the pointer finds widgets.
    ShownWindow w(ISize(603, 400), ISize(3000, 2000));
    w.window.SetSplitMode(2, 0);
    MultiViewport* multi = w.window.GetMultiViewport();
    // The divider covers x from 300 to 302, so 301 is its middle column.
    w.Move(QPoint(301, 100));
    w.Press(QPoint(301, 100));
    w.Move(QPoint(401, 100), Qt::LeftButton);
    // Moving right shrinks the main viewport on the right, so the ratio falls. The shift is
    // measured against the full width of 603, not the 600 pixels left beside the divider: 0.5 -
    // 0.166 = 0.334.
    EXPECT_NEAR(multi->GetDividerRatio(), 0.5 - 100.0 / 603, 1e-12);
    w.Move(QPoint(3000, 100), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(multi->GetDividerRatio(), 0.1);
    w.Release(QPoint(3000, 100));
    EXPECT_FALSE(w.window.GetWindowLayout()->IsDividerDragging());
    // The first drag has moved the divider, so the next grab has to be aimed at its present middle
    // column.
    const int at = multi->GetDividerViewport()->GetGeometry().left + 1;
    w.Move(QPoint(at, 100));
    w.Press(QPoint(at, 100));
    EXPECT_TRUE(w.window.GetWindowLayout()->IsDividerDragging()) << at;
    // Far beyond the left edge the main viewport would take everything; the ratio stops at 0.9.
    w.Move(QPoint(-2000, 100), Qt::LeftButton);
    w.Release(QPoint(-2000, 100));
    EXPECT_DOUBLE_EQ(multi->GetDividerRatio(), 0.9);
    const int now = multi->GetDividerViewport()->GetGeometry().left + 1;
    w.Move(QPoint(now, 100));
    w.Mouse(QEvent::MouseButtonDblClick, QPoint(now, 100), Qt::LeftButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(multi->GetDividerRatio(), 0.5);
    EXPECT_EQ(multi->GetDividerViewport()->GetGeometry(), IRect(300, 0, 303, 400));
}

TEST_F(Layout, TabbedModeShowsTwoTabButtonsAndSwitchesByClick)
{
    ShownWindow w(ISize(600, 400), ISize(1000, 1000));
    w.window.SetSplitMode(1, 0);
    ImageWindowLayout* layout = w.window.GetWindowLayout();
    IlvexStyledPushBTab* tab0 = layout->GetTabButton(0);
    IlvexStyledPushBTab* tab1 = layout->GetTabButton(1);
    ASSERT_TRUE(tab0->isVisible());
    // The same order as in the divided view, where the second viewport is also on the left.
    EXPECT_LT(tab1->geometry().left(), tab0->geometry().left()) << "the second viewport's tab on the left";
    EXPECT_EQ(tab0->text(), QStringLiteral("After"));
    EXPECT_EQ(tab1->text(), QStringLiteral("Before"));
    EXPECT_GE(w.gpu()->geometry().top(), tab0->geometry().bottom());
    QSignalSpy tabs(&w.window, &ImageWindow::SplitTabbedIndexChanged);
    QTest::mouseClick(tab1, Qt::LeftButton);
    EXPECT_EQ(w.window.GetSplitTabbedIndex(), 1);
    // One click must be reported once, not a second time when the buttons are updated.
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_TRUE(tab1->isChecked());
    EXPECT_EQ(tab1->font().weight(), 75);
    EXPECT_TRUE(w.window.GetSlaveViewport()->IsShown());
    // Tabs share the whole widget instead of dividing it, so the chosen viewport gets its full
    // size.
    EXPECT_EQ(w.window.GetSlaveViewport()->GetGeometry(), IRect(0, 0, w.gpu()->width(), w.gpu()->height()));
    w.window.SetViewportTitle(1, QStringLiteral("Original"));
    EXPECT_EQ(tab1->text(), QStringLiteral("Original"));
}

TEST_F(Layout, SideBySideShowsTheTitlesAtTheOuterCorners)
{
    ShownWindow w(ISize(600, 400), ISize(1000, 1000));
    w.window.SetSplitMode(3, 0);
    EXPECT_EQ(w.window.GetViewport()->GetText(), QStringLiteral("After"));
    EXPECT_EQ(w.window.GetSlaveViewport()->GetText(), QStringLiteral("Before"));
    // Unswapped, the main viewport is the right one, so its outer corner is at the right and the
    // other's at the left.
    EXPECT_EQ(w.window.GetViewport()->GetTextStyle().placement, int(Qt::AlignBottom | Qt::AlignRight));
    EXPECT_EQ(w.window.GetSlaveViewport()->GetTextStyle().placement, int(Qt::AlignBottom | Qt::AlignLeft));
    // Back in the single view the title must be cleared and the second viewport hidden, or both
    // would linger from the split.
    w.window.SetSplitMode(0, 0);
    EXPECT_TRUE(w.window.GetViewport()->GetText().isEmpty());
    EXPECT_FALSE(w.window.GetSlaveViewport()->IsShown());
}

TEST_F(Layout, ProgressWidgetCoversTheTopOfTheImage)
{
    ShownWindow w(ISize(600, 400), ISize(1000, 1000));
    // Asks for a height of only 10, while the geometry expected below is 24 high: a low widget is
    // raised to that height.
    struct Low : QWidget {
        QSize sizeHint() const override { return QSize(50, 10); }
    } progress;
    w.window.SetProgressWidget(&progress, 0);
    EXPECT_EQ(w.window.GetProgressWidget(), &progress);
    // Even with a delay of 0 the widget is not shown within the call itself; it appears once the
    // event loop runs.
    EXPECT_FALSE(progress.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.isVisible(); }, 1000));
    // The position is in screen coordinates, hence the mapping of the GPU widget's corner; the
    // width is that of the GPU widget.
    EXPECT_EQ(progress.geometry(), QRect(w.gpu()->mapToGlobal(QPoint(0, 0)), QSize(600, 24)));
    // Hidden with the window and shown again with it.
    w.window.hide();
    EXPECT_FALSE(progress.isVisible());
    w.window.show();
    EXPECT_TRUE(progress.isVisible());
    // The progress widget is a local declared after the window and dies first, so the window has
    // to release it here.
    w.window.SetProgressWidget(nullptr, 0);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(w.window.GetProgressWidget(), nullptr);
}

// Qt takes a plain function as message handler, which cannot carry state, so the texts are
// collected in a global.
std::vector<std::string> captured;
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The category is tested for null first, because building a std::string from a null pointer is
    // undefined.
    if (type == QtCriticalMsg && context.category && std::string(context.category) == "lib.dv")
        captured.push_back(text.toStdString());
}

TEST_F(Layout, ProgressWidgetInAnotherLayoutIsRefused)
{
    ShownWindow w(ISize(300, 200));
    QWidget holder;
    auto* box = new QVBoxLayout(&holder);
    auto* progress = new QLabel(&holder);
    // This puts the label under the holder's layout, the condition that makes the window refuse
    // it. The holder, as its parent, also deletes it.
    box->addWidget(progress);
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    w.window.SetProgressWidget(progress, 0);
    // The previous handler is restored before the checks, so only messages from the one call are
    // collected.
    qInstallMessageHandler(previous);
    EXPECT_EQ(w.window.GetProgressWidget(), nullptr);
    // Comparing the whole vector demands exactly one message, including its trailing newline.
    EXPECT_EQ(captured, std::vector<std::string>{"ProgressWidget has parent layout\n"});
}

} // namespace
