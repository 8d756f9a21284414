// The guide tool on a shown window (offscreen): a ruler drag in ruler mode,
// and in editing mode (built here directly; no window of the product
// installs one) moving, Ctrl's steps, rotating, copying, deleting by a drop
// outside, the hover tolerance and its tie, and a drop onto an identical
// guideline. Names of the history steps come from a recording subclass.

#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/guides/MouseInfoPanel.h"
#include "dataview/guides/Ruler.h"
#include "dataview/tools/GuideTool.h"
#include "kernel/DialogProvider.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::DataView;
using Ilvex::DataView::WindowTest::Settle;
using Ilvex::DataView::WindowTest::ShownWindow;

namespace {

// As a static initialiser this runs before main, so the environment is set before the suite
// creates its application.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class GuideTools : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_guidetool_test"); }
};

// Stands in for the tool's last step. The override does not call the base class, so a test sees
// which step would be named and whether one was made at all.
struct RecordingTool : GuideTool {
    explicit RecordingTool(bool rulerMode) : GuideTool(rulerMode) {}
    QStringList names;
    QList<QList<Guideline>> lists;
    void CommitGuidelines(const QString& name) override
    {
        names << name;
        lists << GetModel()->GetGuides();
    }
};

// A 300 x 300 view of a 200 x 200 image at zoom 1: image (0, 0) is at
// viewport (50, 50); the view shows image -50 .. 250.
struct GuideView : ShownWindow {
    // Built in editing mode. As a member of the derived class it is destroyed before the window in
    // the base, which is why the destructor takes it off the window first.
    RecordingTool tool{false};
    explicit GuideView(const QList<Guideline>& guides) : ShownWindow(ISize(300, 300), ISize(200, 200))
    {
        // Without this, a line dragged close to an image edge could be pulled onto it and the
        // expected positions would not hold.
        GuidesModelSwitches::SetSnappingEnabled(model(), false);
        model().SetGuides(guides);
        model().SetGuidesVisible(true);
        window.SetTool(&tool);
        Settle();
    }
    ~GuideView() { window.SetTool(nullptr); }
    GuidesModel& model() { return *window.GetGuidesModel(); }
    // Mouse events are sent at whole pixels, so the mapped point is rounded. At zoom 1 whole image
    // coordinates map exactly.
    QPoint At(DPoint image)
    {
        const DPoint v = window.GetViewport()->ImageToViewport(image);
        return QPoint(int(std::round(v.x)), int(std::round(v.y)));
    }
    // Hovers first, so the tool has seen the part under the pointer before the press. The button
    // stays down at the end, which lets a test look at the state in mid-drag before it calls Drop.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Move(from, Qt::NoButton, mods);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        Move(QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2), Qt::LeftButton, mods);
        Move(to, Qt::LeftButton, mods);
    }
    void Drop(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A release names the button that went up but lists none as still held, as Qt reports it.
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
    }
    const QList<Guideline>& guides() { return model().GetGuides(); }
};

void ExpectGuide(const Guideline& g, double x, double y, float angle)
{
    // Positions are compared as doubles; the angle is a float and gets a wider tolerance.
    EXPECT_NEAR(g.x, x, 1e-9);
    EXPECT_NEAR(g.y, y, 1e-9);
    EXPECT_NEAR(g.angle, angle, 1e-4);
}

TEST_F(GuideTools, RulerDragAddsAVerticalGuidelineAndShowsTheGuidelines)
{
    ShownWindow w(ISize(300, 300), ISize(200, 200));
    GuidesModel& m = *w.window.GetGuidesModel();
    GuidesModelSwitches::SetRulersVisible(m, true);
    GuidesModelSwitches::SetRulerGuidesEnabled(m, true);
    GuidesModelSwitches::SetSnappingEnabled(m, false);
    Settle();
    w.window.SetImageZoom(2.0);
    Settle();
    RecordingTool tool(true);
    m.SetGuideTool(&tool);
    QSignalSpy assistant(&w.window, &ImageWindow::InternalAssistantChanged);
    Ruler* left = m.GetRuler(2);
    // The drag starts on the ruler, and Qt keeps sending a widget the events of a press it
    // received. So all events go to the ruler, even where the pointer is over the image: the image
    // point is mapped to the screen and from there into the ruler's coordinates.
    auto send = [&](QEvent::Type type, DPoint image, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const DPoint v = w.window.GetViewport()->ImageToViewport(image);
        const QPoint global = w.gpu()->mapToGlobal(QPoint(int(std::round(v.x)), int(std::round(v.y))));
        // The cursor is moved too, so that code asking Qt for the pointer's position gets the same
        // answer as the event.
        QCursor::setPos(global);
        QMouseEvent e(type, QPointF(left->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(left, &e);
    };
    struct Case {
        DPoint press, release;
        int added;
    };
    // Moving only along the guideline's own axis adds nothing.
    const Case cases[] = {{{120.5, 40}, {120.5, 90}, 0}, {{120.5, 40}, {150.5, 60}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "release x " << c.release.x);
        send(QEvent::MouseButtonPress, c.press, Qt::LeftButton, Qt::LeftButton);
        ASSERT_EQ(w.window.GetTemporaryTool(), &tool);
        ASSERT_TRUE(tool.IsDragging());
        // The press at 120.5 starts the line on a whole pixel, 121. Its y of 100 is the middle of
        // the 200-pixel image.
        ExpectGuide(tool.GetStartGuide(), 121, 100, 90);
        EXPECT_EQ(m.GetNewGuideOrientation(), 1);
        send(QEvent::MouseMove, c.release, Qt::NoButton, Qt::LeftButton);
        if (c.added) {
            // The label follows the pointer to the half pixel, while the guideline itself ends up
            // rounded.
            QLabel* label = qobject_cast<QLabel*>(GetPanelContent(m.GetMouseInfoPanel(false)));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("X: 150.5px"));
        }
        send(QEvent::MouseButtonRelease, c.release, Qt::LeftButton, Qt::NoButton);
        // The tool is in place for the drag alone, whether or not a guideline was added.
        EXPECT_EQ(w.window.GetTemporaryTool(), nullptr);
        // The list is not emptied between the turns. The comparison works because the first case
        // adds nothing and the second adds one.
        EXPECT_EQ(tool.names.size(), c.added);
    }
    ASSERT_EQ(m.GetGuides().size(), 1);
    // 121 + (150.5 - 121), rounded half away from zero.
    ExpectGuide(m.GetGuides()[0], 151, 100, 90);
    EXPECT_EQ(tool.names, QStringList{QStringLiteral("New Guidelines")});
    // Nothing in this test switched the guidelines on, so adding one from the ruler did it.
    EXPECT_TRUE(m.IsGuidesVisible());
    EXPECT_EQ(assistant.count(), 1);
    // The tool is destroyed before the window, so the model must not keep a pointer to it.
    m.SetGuideTool(nullptr);
}

TEST_F(GuideTools, MovesCtrlStepsAndReleasesWithoutChange)
{
    struct Case {
        double toX;
        Qt::KeyboardModifiers mods;
        double expectedX;
        bool committed;
    };
    // Ctrl cuts the new position to a multiple of 10, not the distance moved. From 100 to 37 is
    // 63; cutting that to 60 would give 40, but the line lands on 30.
    const Case cases[] = {
        {100, Qt::NoModifier, 100, false}, // back at the press point
        {137, Qt::NoModifier, 137, true},
        {37, Qt::ControlModifier, 30, true},
        {-37, Qt::ControlModifier, -30, true}, // toward zero, not down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.toX);
        GuideView w({{100, 60, 90}});
        // The line, away from its pivot.
        const QPoint from = w.At({100, 150});
        w.Drag(from, w.At({c.toX, 150}), c.mods);
        // While dragged the record is hidden.
        EXPECT_EQ(w.guides()[0].angle, Guideline::kHiddenAngle);
        EXPECT_EQ(w.tool.GetDragPart(), GuideTool::Part_Line);
        w.Drop(w.At({c.toX, 150}), c.mods);
        ASSERT_EQ(w.guides().size(), 1);
        ExpectGuide(w.guides()[0], c.expectedX, 60, 90);
        // Going back to the press point restores the record without a history step.
        EXPECT_EQ(w.tool.names.size(), c.committed ? 1 : 0);
        if (c.committed)
            EXPECT_EQ(w.tool.names[0], QStringLiteral("Refresh Guidelines"));
    }
}

TEST_F(GuideTools, LineAndPivotDrags)
{
    {
        // Grabbed on the line away from the pivot, only x follows.
        GuideView w({{100, 60, 90}});
        // The pointer moves 20 to the right and 20 down, but the vertical line takes only the part
        // across it: x becomes 120 and the pivot's y stays 60.
        w.Drag(w.At({100, 150}), w.At({120, 170}));
        EXPECT_EQ(w.tool.GetDragPart(), GuideTool::Part_Line);
        w.Drop(w.At({120, 170}));
        ExpectGuide(w.guides()[0], 120, 60, 90);
        EXPECT_EQ(w.tool.names, QStringList{QStringLiteral("Refresh Guidelines")});
    }
    {
        // Grabbed at the pivot, the pivot slides along the line.
        GuideView w({{100, 60, 90}});
        // Here the 30 down count and the 15 to the right are dropped, so the pivot goes to y 90
        // and the line does not move.
        w.Drag(w.At({100, 60}), w.At({115, 90}));
        EXPECT_EQ(w.tool.GetDragPart(), GuideTool::Part_Pivot);
        w.Drop(w.At({115, 90}));
        ExpectGuide(w.guides()[0], 100, 90, 90);
    }
}

TEST_F(GuideTools, EndDragTurnsTheLineAboutTheFarEnd)
{
    // The horizontal guideline's visible segment runs from image x -50 to
    // 250 (the view's edges); its left end slides down the left edge by 50.
    GuideView w({{100, 100, 0}});
    w.Move(w.At({-50, 100}));
    // Image x -50 is the view's left edge, so this is the end of the visible segment. The hit is
    // asserted first, because a drag of another part would make the numbers below wrong.
    ASSERT_EQ(w.tool.GetHitPart(), GuideTool::Part_End0);
    EXPECT_EQ(w.tool.GetLastCursor(), GuideTool::Cursor_EndVerticalEdge);
    w.Drag(w.At({-50, 100}), w.At({-50, 50}));
    w.Drop(w.At({-50, 50}));
    ASSERT_EQ(w.guides().size(), 1);
    // The pivot keeps its place halfway along; the angle is that of the
    // segment from (-50, 50) to (250, 100), to 0.01 degree.
    const double angle = std::round(std::atan2(50.0, 300.0) * 57.29577951308232 * 100) / 100;
    // The middle of (-50, 50) and (250, 100) is (100, 75), and atan(50 / 300) is 9.4623 degrees,
    // rounded to 9.46.
    ExpectGuide(w.guides()[0], 100, 75, float(angle));
    EXPECT_EQ(w.tool.names, QStringList{QStringLiteral("Refresh Guidelines")});
}

TEST_F(GuideTools, CursorOfThePartUnderThePointer)
{
    struct Case {
        Guideline guide;
        DPoint at;
        Qt::KeyboardModifiers mods;
        int part, cursor;
    };
    // On the line, 17 pixels to either side of the pivot is a rotation handle, which is why 117
    // and 83 hit one and 150 does not. Alt with Shift changes the cursor to its copy form but not
    // the part that is hit.
    const Case cases[] = {
        {{100, 60, 90}, {100, 150}, Qt::NoModifier, GuideTool::Part_Line, GuideTool::Cursor_MoveVertical},
        {{100, 60, 90}, {100, 150}, Qt::AltModifier | Qt::ShiftModifier, GuideTool::Part_Line,
         GuideTool::Cursor_CopyVertical},
        {{100, 60, 0}, {150, 60}, Qt::NoModifier, GuideTool::Part_Line, GuideTool::Cursor_MoveHorizontal},
        {{100, 60, 30}, {100, 60}, Qt::NoModifier, GuideTool::Part_Pivot, GuideTool::Cursor_MovePivot},
        {{100, 60, 0}, {117, 60}, Qt::NoModifier, GuideTool::Part_Rotate, GuideTool::Cursor_Rotate},
        {{100, 60, 0}, {83, 60}, Qt::AltModifier | Qt::ShiftModifier, GuideTool::Part_Rotate,
         GuideTool::Cursor_CopyRotate},
        {{100, 60, 90}, {100, -50}, Qt::NoModifier, GuideTool::Part_End0, GuideTool::Cursor_EndHorizontalEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.guide.ToString().toStdString() << " at " << c.at.x << ", " << c.at.y);
        GuideView w({c.guide});
        w.Move(w.At(c.at), Qt::NoButton, c.mods);
        ASSERT_EQ(w.tool.GetHovered(), 0);
        EXPECT_EQ(w.tool.GetHitPart(), c.part);
        EXPECT_EQ(w.tool.GetLastCursor(), c.cursor);
    }
}

TEST_F(GuideTools, LabelMeasuresEachAxisInItsOwnResolution)
{
    GuideView w({{100, 60, 0}, {40, 100, 90}});
    w.model().SetRulerUnit(1);
    // The two resolutions differ so that a mix-up of the axes shows: y 72 at 144 per inch and x 36
    // at 72 per inch both read 0.5, and swapped they would read 1 and 0.25.
    w.model().SetResolution(DPoint(72, 144));
    auto label = [&] {
        QLabel* l = qobject_cast<QLabel*>(GetPanelContent(w.model().GetMouseInfoPanel(false)));
        return l ? l->text() : QString();
    };
    w.Drag(w.At({150, 60}), w.At({150, 72}));
    EXPECT_EQ(label(), QStringLiteral("Y: 0.5in"));
    w.Drop(w.At({150, 72}));
    w.Drag(w.At({40, 150}), w.At({36, 150}));
    EXPECT_EQ(label(), QStringLiteral("X: 0.5in"));
    w.Drop(w.At({36, 150}));
    w.model().SetRulerUnit(0);
}

TEST_F(GuideTools, RotationStepsAndTheShownAngle)
{
    struct Case {
        Qt::KeyboardModifiers mods;
        bool fiveDegrees;
    };
    for (const Case& c : {Case{Qt::AltModifier, true}, Case{Qt::NoModifier, false}}) {
        SCOPED_TRACE(c.fiveDegrees ? "Alt" : "none");
        GuideView w({{100, 100, 10}});
        w.Move(w.At({120, 100 + 20 * std::tan(10 / 57.29577951308232)}));
        ASSERT_EQ(w.tool.GetHovered(), 0);
        const DPoint handle = w.tool.GetRotateHandle(1);
        const QPoint at = w.At(handle);
        w.Move(at);
        ASSERT_EQ(w.tool.GetHitPart(), GuideTool::Part_Rotate);
        // About the pivot (viewport 150, 150) to a direction of about 175.4
        // degrees: 10 + 175.4 = 185.4, shown as -174.6.
        const QPoint to(100, 154);
        w.Drag(at, to, c.mods);
        // atan2(4, -50) is 175.43 degrees. With the 10 added and a full turn taken off, this is
        // -174.57.
        const double turned = 10.0 + std::atan2(4.0, -50.0) * 57.29577951308232 - 360.0;
        // Alt goes to the nearest multiple of 5, here -175. Without it the angle is kept to a
        // hundredth.
        const double expected = c.fiveDegrees ? -175.0 : std::round(turned * 100) / 100;
        EXPECT_NEAR(w.tool.GetEdited().angle, expected, 1e-4);
        QLabel* label = qobject_cast<QLabel*>(GetPanelContent(w.model().GetMouseInfoPanel(false)));
        ASSERT_NE(label, nullptr);
        // The label has one decimal, so -174.57 reads -174.6 although the guideline keeps the
        // finer value.
        EXPECT_EQ(label->text(), QStringLiteral("A: %1\u00b0").arg(expected, 0, 'f', 1));
        w.Drop(to, c.mods);
        ExpectGuide(w.guides()[0], 100, 100, float(expected));
        EXPECT_EQ(w.tool.names, QStringList{QStringLiteral("Refresh Guidelines")});
    }
}

TEST_F(GuideTools, AltShiftCopiesAndADropOutsideDeletes)
{
    {
        GuideView w({{100, 60, 90}});
        const Qt::KeyboardModifiers copy = Qt::AltModifier | Qt::ShiftModifier;
        w.Drag(w.At({100, 150}), w.At({130, 150}), copy);
        EXPECT_TRUE(w.tool.IsCopyDrag());
        // A plain move hides the record while it is dragged; a copy must not.
        EXPECT_EQ(w.guides()[0].angle, 90.0f); // the original stays shown
        w.Drop(w.At({130, 150}), copy);
        ASSERT_EQ(w.guides().size(), 2);
        ExpectGuide(w.guides()[0], 100, 60, 90);
        ExpectGuide(w.guides()[1], 130, 60, 90);
        EXPECT_EQ(w.tool.names, QStringList{QStringLiteral("New Guidelines")});
    }
    {
        GuideView w({{100, 60, 90}, {20, 30, 0}});
        // Viewport x -20 is left of the view, and releasing there deletes the line. The horizontal
        // guideline then moves up to index 0.
        w.Drag(w.At({100, 150}), QPoint(-20, 150));
        w.Drop(QPoint(-20, 150));
        ASSERT_EQ(w.guides().size(), 1);
        ExpectGuide(w.guides()[0], 20, 30, 0);
        EXPECT_EQ(w.tool.names, QStringList{QStringLiteral("Delete Guideline")});
    }
    {
        // A copy dropped outside is just not added.
        GuideView w({{100, 60, 90}});
        const Qt::KeyboardModifiers copy = Qt::AltModifier | Qt::ShiftModifier;
        w.Drag(w.At({100, 150}), QPoint(-20, 150), copy);
        w.Drop(QPoint(-20, 150), copy);
        ASSERT_EQ(w.guides().size(), 1);
        EXPECT_TRUE(w.tool.names.isEmpty());
    }
}

TEST_F(GuideTools, DropOntoAnIdenticalGuidelineKeepsNoHiddenAngle)
{
    GuideView w({{100, 60, 90}, {130, 60, 90}});
    w.Drag(w.At({100, 150}), w.At({130, 150}));
    // The dragged record is hidden at this point. The drop would make a second line at 130, so it
    // is given up, and the record must get back both its place and its angle of 90.
    EXPECT_EQ(w.guides()[0].angle, Guideline::kHiddenAngle);
    w.Drop(w.At({130, 150}));
    ASSERT_EQ(w.guides().size(), 2);
    ExpectGuide(w.guides()[0], 100, 60, 90);
    ExpectGuide(w.guides()[1], 130, 60, 90);
    EXPECT_TRUE(w.tool.names.isEmpty());
    for (const Guideline& g : w.guides())
        EXPECT_FALSE(g.ToString().contains(QStringLiteral("777")));
}

TEST_F(GuideTools, HoverToleranceAndTie)
{
    GuideView w({{100, 60, 90}, {100.5, 60, 90}});
    // At zoom 8 an eighth of an image pixel is one screen pixel, so the positions below can be
    // told apart: 99.5 is 4 screen pixels from the line at 100 and hits, 99.375 is 5 away and
    // misses.
    w.window.SetImageZoom(8.0);
    w.window.SetImagePivot(DPoint(100, 60));
    Settle();
    struct Case {
        double x;
        int hovered;
    };
    // Four screen pixels (0.5 image pixels at zoom 8) plus 0.1; at 100.25
    // both are 0.25 away: the earlier one wins.
    const Case cases[] = {{99.5, 0}, {99.375, -1}, {100.25, 0}, {100.75, 1}, {101.0, 1}, {101.125, -1}};
    for (const Case& c : cases) {
        w.Move(w.At({c.x, 60}));
        EXPECT_EQ(w.tool.GetHovered(), c.hovered) << c.x;
    }
    // Swapped, the tie goes to the other one, which is now first.
    w.model().SetGuides({{100.5, 60, 90}, {100, 60, 90}});
    Settle();
    // From here just the line at 100, now second, is in reach. Moving on to the tie at 100.25 must
    // still pick the first, so the line hovered before has no advantage.
    w.Move(w.At({99.5, 60}));
    w.Move(w.At({100.25, 60}));
    EXPECT_EQ(w.tool.GetHovered(), 0);
    EXPECT_NEAR(w.guides()[w.tool.GetHovered()].x, 100.5, 1e-9);
}

TEST_F(GuideTools, EscapeCancelsAndLockRefuses)
{
    GuideView w({{100, 60, 90}});
    w.Drag(w.At({100, 150}), w.At({140, 150}));
    // The key arrives while the button is still down, so the tool has to restore the hidden record
    // itself. The release that follows finds no drag and must change nothing.
    w.Key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(w.tool.IsDragging());
    ExpectGuide(w.guides()[0], 100, 60, 90);
    w.Drop(w.At({140, 150}));
    EXPECT_TRUE(w.tool.names.isEmpty());

    // Locked: the press is taken, its message shown, and nothing moves.
    struct Dialogs : DialogProvider {
        // Holds the text of every message, so the comparison below also proves that the whole
        // press, move and release brought up just one.
        QStringList texts;
        int showMessage(QMessageBox::Icon, const QString&, const QString& t, QMessageBox::StandardButtons,
                        QWidget*) override
        {
            texts << t;
            return QMessageBox::Ok;
        }
    } dialogs;
    setDialogProvider(&dialogs);
    w.model().SetLocked(true);
    w.Drag(w.At({100, 150}), w.At({140, 150}));
    EXPECT_FALSE(w.tool.IsDragging());
    w.Drop(w.At({140, 150}));
    EXPECT_EQ(dialogs.texts, QStringList{QStringLiteral("Guidelines is locked")});
    ExpectGuide(w.guides()[0], 100, 60, 90);
    EXPECT_TRUE(w.tool.names.isEmpty());
    // The provider is a local and must be taken out before it is destroyed.
    setDialogProvider(nullptr);
}

} // namespace
