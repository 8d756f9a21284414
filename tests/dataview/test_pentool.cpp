// The pen outline tool on a shown window: the outline's shapes follow size,
// hardness and zoom (circles too small to see give way to the crosshair),
// strokes arrive as one opening key_pressed, segments of more than 5
// viewport pixels and one closing key_pressed, Shift continues the previous
// stroke of this attachment, and a detach closes an open stroke.

#include "WindowTestSupport.h"

#include "dataview/tools/PenTool.h"
#include "gpu/Decoration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

// Checks the pen tool in three stages: its size limits without a window, its outline with a fresh
// window for each table row, and its strokes through the PenStrokes fixture. There StrokeLog turns
// both stroke signals into one ordered list of strings, and the expected strings come from the
// same viewport mapping by way of at(). A tool has to be attached to receive mouse events and
// detached before it is destroyed, since the window is still alive then.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class Pen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_pentool_test"); }
};

TEST_F(Pen, SetSizeClampsTable)
{
    // Sizes are kept within 1 to 5000, and SetSize returns the stored value, not the given one.
    // Both limits are tried with their neighbours, so a limit off by one shows.
    const struct {
        int given, stored;
    } cases[] = {{-7, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4999, 4999}, {5000, 5000}, {5001, 5000}, {6000, 5000}};
    PenTool tool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(tool.SetSize(c.given), c.stored);
        EXPECT_EQ(tool.GetSize(), c.stored);
    }
}

// The radius of a full circle shape about the origin, from its bounds.
double radiusOf(const PenTool& tool, int id)
{
    // The lookup names the pie kind, so a shape of another kind under this id counts as missing.
    // The -1 returned then matches no radius in the table. Visibility does not matter here, so
    // callers check it separately.
    GPU::cDecoShape* shape = tool.Outline().FindShape(GPU::cDecoShape::KindPie, id);
    if (!shape)
        return -1;
    const GPU::DRect b = shape->GetBounds();
    EXPECT_DOUBLE_EQ(b.right - b.left, b.bottom - b.top);
    EXPECT_DOUBLE_EQ(b.left + b.right, 0.0);
    return (b.right - b.left) / 2;
}

bool shapeVisible(const PenTool& tool, int id)
{
    GPU::cDecoShape* shape = tool.Outline().FindShape(0, id);
    // A missing shape counts as hidden.
    return shape && shape->IsVisible();
}

TEST_F(Pen, OutlineShapesTable)
{
    const struct {
        const char* name;
        int size;
        double zoom;
        bool hardnessShown;
        float hardness;
        bool crosshair;
        double sizeRadius;     // 0: hidden
        double hardnessRadius; // 0: hidden
    } cases[] = {
        {"size 50 at zoom 0.1: 5 pixels, crosshair only", 50, 0.1, false, 1.0f, true, 0, 0},
        {"size 50 at zoom 1: circle and crosshair", 50, 1.0, false, 1.0f, true, 25, 0},
        {"size 20 at zoom 1: circle only", 20, 1.0, false, 1.0f, false, 10, 0},
        {"size 12 at zoom 2: the zoom counts", 12, 2.0, false, 1.0f, false, 12, 0},
        {"size 9 at zoom 1: too small for a circle", 9, 1.0, false, 1.0f, true, 0, 0},
        {"hardness 0.5", 100, 1.0, true, 0.5f, true, 50, 25},
        {"hardness 1.0 stays 4 pixels inside", 100, 1.0, true, 1.0f, true, 50, 48},
        {"hardness circle of 20 pixels: no crosshair", 100, 1.0, true, 0.2f, false, 50, 10},
        {"hardness circle below 10 pixels: crosshair instead", 100, 1.0, true, 0.05f, true, 50, 0},
        {"hardness not shown", 100, 1.0, false, 0.5f, true, 50, 0},
    };
    // The size is a diameter in image pixels and the radii are viewport pixels: size 12 at zoom 2
    // gives 12 * 2 / 2 = 12. The hardness radius is the size radius times the hardness, 50 * 0.5 =
    // 25, but at hardness 1.0 it stops at 48. The innermost visible circle decides on the
    // crosshair: at 20 pixels across it replaces it, even inside a circle of 100, while at 50 both
    // show. Without that circle the crosshair returns.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownWindow w(ISize(400, 300), ISize(800, 600));
        PenTool tool;
        w.window.SetTool(&tool);
        EXPECT_TRUE(w.window.GetViewport()->IsConnected(&tool.Outline()));
        // The fields are set before SetSize and the zoom change, so the last refresh of the
        // outline already sees them.
        tool.hardnessShown = c.hardnessShown;
        tool.hardness = c.hardness;
        tool.SetSize(c.size);
        // The zoom reaches the outline through the window's notification.
        w.window.SetImagePivotZoom(DPoint(400, 300), c.zoom, true);
        // The expected radii hold for exactly this zoom, so a different one stops the test before
        // the shapes are compared.
        ASSERT_DOUBLE_EQ(w.window.GetZoom(), c.zoom);
        EXPECT_EQ(shapeVisible(tool, PenTool::CrosshairShape), c.crosshair);
        EXPECT_EQ(shapeVisible(tool, PenTool::SizeShape), c.sizeRadius > 0);
        EXPECT_EQ(shapeVisible(tool, PenTool::HardnessShape), c.hardnessRadius > 0);
        if (c.sizeRadius > 0) {
            EXPECT_NEAR(radiusOf(tool, PenTool::SizeShape), c.sizeRadius, 1e-9);
        }
        if (c.hardnessRadius > 0) {
            // The tolerance is wider because the hardness is a float: 0.2f is slightly above 0.2,
            // and times 50 that is already off by more than 1e-9.
            EXPECT_NEAR(radiusOf(tool, PenTool::HardnessShape), c.hardnessRadius, 1e-4);
        }
        // The tool is declared after the window and so is destroyed first; detaching now keeps the
        // window from holding a pointer to a dead tool.
        w.window.SetTool(nullptr);
        EXPECT_FALSE(w.window.GetViewport()->IsConnected(&tool.Outline()));
    }
}

// The stroke signals as text, image points rounded to hundredths.
struct StrokeLog {
    // Both signals write to one list, so a test also checks the order between key presses and
    // segments.
    std::vector<std::string> events;
    explicit StrokeLog(PenTool& tool)
    {
        // The lambdas keep a pointer to this log and the connections last as long as the tool. The
        // log must therefore stay where it is and outlive the tool's last signal.
        QObject::connect(&tool, &PenTool::key_pressed, [this](bool down, QPointF p) {
            events.push_back(std::string(down ? "down " : "up ") + text(p));
        });
        QObject::connect(&tool, &PenTool::mouse_moved,
                         [this](QPointF a, QPointF b) { events.push_back("line " + text(a) + " " + text(b)); });
    }
    static std::string text(QPointF p)
    {
        return QString("%1,%2").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2).toStdString();
    }
};

class PenStrokes : public Pen {
protected:
    ShownWindow w{ISize(400, 300), ISize(800, 600)};
    PenTool tool;
    // Declared last, the log is destroyed before the tool and the window, so the closing signal of
    // a detach has to come earlier, in TearDown.
    StrokeLog log{tool};

    void SetUp() override
    {
        // At zoom 2 one viewport pixel is half an image pixel, which tells the two units apart: a
        // move of 5.66 viewport pixels is only 2.83 image pixels, yet it has to give a segment.
        w.window.SetImagePivotZoom(DPoint(400, 300), 2.0, true);
        w.window.SetTool(&tool);
    }
    // Detaches while the log still exists, since detaching may close an open stroke and emit a
    // signal.
    void TearDown() override { w.window.SetTool(nullptr); }
    // The image point of a viewport point, as the log writes it.
    std::string at(int x, int y) const
    {
        const DPoint p = w.window.GetViewport()->ViewportToImage(DPoint(x, y));
        return StrokeLog::text(QPointF(p.x, p.y));
    }
};

TEST_F(PenStrokes, MovesOfFivePixelsGiveNoSegment)
{
    w.Press(QPoint(100, 100));
    w.Move(QPoint(103, 104), Qt::LeftButton); // 5 pixels away
    // Again 5 pixels from the press. Distances count from the last reported point, not from the
    // previous move, so these two small moves do not add up.
    w.Move(QPoint(105, 100), Qt::LeftButton);
    w.Move(QPoint(104, 104), Qt::LeftButton); // sqrt(32)
    w.Move(QPoint(107, 108), Qt::LeftButton); // 5 from the last reported point
    w.Release(QPoint(104, 104));
    EXPECT_EQ(log.events, (std::vector<std::string>{"down " + at(100, 100), "line " + at(100, 100) + " " + at(104, 104),
                                                     "up " + at(104, 104)}))
        << "a release where the last segment ended adds no zero-length segment";
    EXPECT_FALSE(tool.IsPressed());
    // The release at (104, 104) does not shift the outline, which stays at the last move. The
    // transform holds viewport pixels and no scale, although the zoom is 2.
    EXPECT_EQ(tool.Outline().GetTransform(), QTransform::fromTranslate(107, 108)) << "the outline follows every move";
}

TEST_F(PenStrokes, ReleaseElsewhereEndsWithASegment)
{
    w.Press(QPoint(100, 100));
    // About 2.2 pixels away, too little for a move to report; the release adds the segment all the
    // same, so the stroke ends where the button went up.
    w.Release(QPoint(102, 101));
    EXPECT_EQ(log.events, (std::vector<std::string>{"down " + at(100, 100), "line " + at(100, 100) + " " + at(102, 101),
                                                     "up " + at(102, 101)}));
}

TEST_F(PenStrokes, ShiftClickContinuesTheLastStrokeButNotRightAfterAttaching)
{
    // Shift is held, but there is no earlier stroke to continue, so the press opens at its own
    // point.
    w.Press(QPoint(50, 60), Qt::LeftButton, Qt::ShiftModifier);
    w.Release(QPoint(50, 60), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down " + at(50, 60), "up " + at(50, 60)}));

    log.events.clear();
    w.Press(QPoint(200, 150), Qt::LeftButton, Qt::ShiftModifier);
    w.Release(QPoint(200, 150), Qt::LeftButton, Qt::ShiftModifier);
    // The stroke opens where the last one ended, not under the mouse, and one segment joins it to
    // the click.
    EXPECT_EQ(log.events, (std::vector<std::string>{"down " + at(50, 60), "line " + at(50, 60) + " " + at(200, 150),
                                                     "up " + at(200, 150)}));

    // Without Shift a stroke starts afresh.
    log.events.clear();
    w.Press(QPoint(300, 100));
    w.Release(QPoint(300, 100));
    EXPECT_EQ(log.events, (std::vector<std::string>{"down " + at(300, 100), "up " + at(300, 100)}));

    // A new attachment forgets where the last stroke ended.
    w.window.SetTool(nullptr);
    // If the end of the last stroke were remembered, the next press would open at (300, 100).
    w.window.SetTool(&tool);
    log.events.clear();
    w.Press(QPoint(120, 80), Qt::LeftButton, Qt::ShiftModifier);
    w.Release(QPoint(120, 80), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down " + at(120, 80), "up " + at(120, 80)}));
}

TEST_F(PenStrokes, DetachMidStrokeClosesIt)
{
    w.Press(QPoint(100, 100));
    w.Move(QPoint(140, 120), Qt::LeftButton);
    w.Move(QPoint(142, 121), Qt::LeftButton); // not reported: the stroke ends at the last reported point
    // Unlike a release, a detach adds no last segment: the 2.2 pixels from (140, 120) to (142,
    // 121) are dropped.
    w.window.SetTool(nullptr);
    EXPECT_FALSE(tool.IsPressed());
    // With no tool attached this release must not add a second closing event.
    w.Release(QPoint(150, 130));
    EXPECT_EQ(log.events, (std::vector<std::string>{"down " + at(100, 100), "line " + at(100, 100) + " " + at(140, 120),
                                                     "up " + at(140, 120)}));
}

TEST_F(PenStrokes, OtherButtonsDoNotStartOrEndStrokes)
{
    w.Press(QPoint(100, 100), Qt::RightButton);
    w.Release(QPoint(100, 100), Qt::RightButton);
    EXPECT_TRUE(log.events.empty());
    w.Press(QPoint(100, 100));
    // The right button goes down and up while the left one is held. Both events are 20 pixels from
    // the press, yet neither may end the stroke or add a segment.
    w.Mouse(QEvent::MouseButtonPress, QPoint(120, 100), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    w.Mouse(QEvent::MouseButtonRelease, QPoint(120, 100), Qt::RightButton, Qt::LeftButton);
    EXPECT_TRUE(tool.IsPressed());
    w.Release(QPoint(100, 100));
    EXPECT_EQ(log.events, (std::vector<std::string>{"down " + at(100, 100), "up " + at(100, 100)}));
}

} // namespace
