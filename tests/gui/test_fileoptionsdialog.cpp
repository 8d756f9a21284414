/*
 * Sends hand-built hover and mouse events to a real, shown FileOptionsDialog and compares
 * geometry, cursor, mask and grabbed pixels with values worked out in the tests. The fixtures
 * install a style with a known scale factor before a dialog is built and put Fusion back
 * afterwards. Tables of cases then run through shared helpers: showAt() pins the window to a known
 * rectangle, and press(), moveTo() and release() convert between local and screen positions from
 * where the dialog is at that moment. The order style, dialog, show, events matters, because the
 * expected numbers depend on both the scale and the starting rectangle.
 */
#include "gui/FileOptionsDialog.h"
#include "style/ExtendedColor.h"
#include "style/StyleTestApp.h"
#include "style/modern/ModernStyle.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QFontMetrics>
#include <QHoverEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace Ilvex;
using GUI::FileOptionsDialog;
using Zone = FileOptionsDialog::Zone;

namespace {

// Initialising this constant registers the environment before main() starts, early enough for
// googletest to set it up ahead of the first test. Googletest takes ownership of the object, so it
// is not deleted here.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_fileoptionsdialog_test"));

// The interface scales the tests run at, with the lengths they must give:
// the corner size B = round(8 s), the band trunc(27 s), the title buttons'
// side trunc(16 s), their offsets from the right trunc(24 s) and trunc(48 s)
// and from the top trunc(6 s).
struct ScaleCase {
    double scale;
    // The one length that is rounded; the others are truncated. The zone tests use it as the side
    // of the corner squares.
    int corner;
    int band;
    int button;
    int offset24;
    int offset48;
    int top;
};

// The second row tells truncation from rounding: 27 x 1.25 = 33.75 must give 33, not 34, and 6 x
// 1.25 = 7.5 must give 7, not 8. At scale 1 both ways agree.
const ScaleCase kScales[] = {
    {1.0, 8, 27, 16, 24, 48, 6},
    {1.25, 10, 33, 20, 30, 60, 7},
};

std::string scaleName(const ::testing::TestParamInfo<ScaleCase>& info)
{
    // Googletest accepts letters, digits and underscores in a parameter name, so the scale is
    // written in hundredths: 1.25 becomes "scale125". Rounding keeps a product that lands just
    // under a whole number from losing one.
    return "scale" + std::to_string(int(std::lround(info.param.scale * 100)));
}

template <class S = Style::ModernDarkShadow>
void useStyle(double scale)
{
    // Set on the style directly: the offscreen screen would cap a requested scale.
    auto* style = new S;
    // The factor is set before the style is installed, so that widgets polished by it meet the
    // final scale. QApplication::setStyle() then takes ownership and deletes the style it
    // replaces, which is why nothing is freed here.
    style->setScaleFactor(scale);
    QApplication::setStyle(style);
}

// Runs at scale 1, so the plain numbers in the tests are unscaled pixels. A test may install
// another style in its body; TearDown() replaces whichever one is current, and no scale leaks into
// the next test.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { useStyle(1.0); }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
};

// Same life cycle as DialogTest, but the scale comes from the parameter. The expected lengths for
// that scale are read from GetParam() in the test body.
class ScaledDialogTest : public ::testing::TestWithParam<ScaleCase> {
protected:
    void SetUp() override { useStyle(GetParam().scale); }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
};

INSTANTIATE_TEST_SUITE_P(Scales, ScaledDialogTest, ::testing::ValuesIn(kScales), scaleName);

// Shows the dialog at a known place; false when the platform moved it.
bool showAt(FileOptionsDialog& dialog, const QRect& geometry)
{
    // The geometry is set before the first show, so the window is mapped at its final place. It is
    // compared again after exposure because a window system may shift or resize a window while
    // mapping it, and the callers' probe points and expected rectangles are absolute.
    dialog.setGeometry(geometry);
    dialog.show();
    return QTest::qWaitForWindowExposed(&dialog) && dialog.geometry() == geometry;
}

void hover(FileOptionsDialog& dialog, const QPoint& local)
{
    // The old position lies outside the widget, as if the pointer had just come in. sendEvent()
    // delivers synchronously, so zone and cursor can be checked on the next line without running
    // the event loop.
    QHoverEvent event(QEvent::HoverMove, local, QPoint(-1, -1));
    QApplication::sendEvent(&dialog, &event);
}

// Mouse events are built by hand: local positions follow the dialog as it
// moves, screen positions are the caller's.
void press(FileOptionsDialog& dialog, const QPoint& local, Qt::MouseButton button = Qt::LeftButton)
{
    // The dialog is frameless, so pos() is also the origin of its local coordinates and adding it
    // gives the screen position. The button appears twice because the state during a press already
    // includes the button that went down.
    QMouseEvent event(QEvent::MouseButtonPress, local, dialog.pos() + local, button, button, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &event);
}

void moveTo(FileOptionsDialog& dialog, const QPoint& global, Qt::MouseButtons held = Qt::LeftButton)
{
    // The local position has to be recomputed from the current pos(). With the dialog at (100,
    // 100), screen point (287, 197) is local (187, 97); once the dialog has moved to (137, 77),
    // the same point is local (150, 120). A move has no triggering button, so the held ones are
    // passed as state.
    QMouseEvent event(QEvent::MouseMove, global - dialog.pos(), global, Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &event);
}

void release(FileOptionsDialog& dialog, const QPoint& global, Qt::MouseButton button = Qt::LeftButton)
{
    // The held state is empty, since the released button no longer counts as down.
    QMouseEvent event(QEvent::MouseButtonRelease, global - dialog.pos(), global, button, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&dialog, &event);
}

Qt::CursorShape cursorOf(int zone)
{
    // Opposite edges and opposite corners share a cursor, because they are dragged along the same
    // line. The default branch covers NoZone, where the plain arrow is expected.
    switch (zone) {
    case Zone::Left:
    case Zone::Right: return Qt::SizeHorCursor;
    case Zone::Top:
    case Zone::Bottom: return Qt::SizeVerCursor;
    case Zone::TopLeft:
    case Zone::BottomRight: return Qt::SizeFDiagCursor;
    case Zone::TopRight:
    case Zone::BottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

// ---------------------------------------------------------------------------
// Resize zones.

// A probe point inside the contents rectangle (x0, y0, W, H): x = x0 + dx +
// bx B + wx W, y likewise with H.
struct ZoneProbe {
    const char* name;
    // The three terms let one row describe the same spot at any scale: a fixed offset, a multiple
    // of the corner size and a multiple of the contents width. No row needs coordinates of its own
    // for each scale.
    int dx, bx, wx;
    int dy, by, hy;
    int zone;
    // The zone when the corners are 10 pixels or more, where it differs.
    int zoneWideCorners = -1;

    // A negative zoneWideCorners marks a row whose result does not depend on the corner size. The
    // pixel 9 right of and 9 below the contents' origin uses it: outside an 8 pixel corner it
    // belongs to the left strip, inside a 10 pixel corner to the top-left square.
    int expected(int B) const { return B >= 10 && zoneWideCorners >= 0 ? zoneWideCorners : zone; }
};

const ZoneProbe kZoneProbes[] = {
    // Edge strips are 10 pixels thick and stop B short of the corners.
    {"left, upper end", 0, 0, 0, 0, 1, 0, Zone::Left},
    {"left, inner side, lower end", 9, 0, 0, -1, -1, 1, Zone::Left},
    {"left strip's inner neighbour", 10, 0, 0, 60, 0, 0, Zone::NoZone},
    {"left strip wins below the corner", -1, 1, 0, 0, 1, 0, Zone::Left},
    {"top, left end", 0, 1, 0, 0, 0, 0, Zone::Top},
    {"top, right end, inner side", -1, -1, 1, 9, 0, 0, Zone::Top},
    {"top strip wins beside the corner", 0, 1, 0, -1, 1, 0, Zone::Top},
    {"below the top strip", 100, 0, 0, 10, 0, 0, Zone::NoZone},
    {"right, outer side", -1, 0, 1, 0, 1, 0, Zone::Right},
    {"right, inner side, lower end", -10, 0, 1, -1, -1, 1, Zone::Right},
    {"right strip's inner neighbour", -11, 0, 1, 60, 0, 0, Zone::NoZone},
    {"bottom, left end", 0, 1, 0, -1, 0, 1, Zone::Bottom},
    {"bottom, right end", -1, -1, 1, -1, 0, 1, Zone::Bottom},
    {"bottom, inner side", -11, 0, 1, -10, 0, 1, Zone::Bottom},
    // With B = 8 the strips overlap beside the corners and the earlier zone
    // of the order left, top, right, bottom wins; with B = 10 the corner
    // squares cover those pixels.
    {"strips overlap below the top-left corner", 9, 0, 0, 9, 0, 0, Zone::Left, Zone::TopLeft},
    {"strips overlap beside the top-right corner", -10, 0, 1, 9, 0, 0, Zone::Top, Zone::TopRight},
    {"strips overlap above the bottom-right corner", -10, 0, 1, -10, 0, 1, Zone::Right, Zone::BottomRight},
    {"above the bottom strip", 100, 0, 0, -11, 0, 1, Zone::NoZone},
    // Corner squares of side B.
    {"top-left, outer corner", 0, 0, 0, 0, 0, 0, Zone::TopLeft},
    {"top-left, inner corner", -1, 1, 0, -1, 1, 0, Zone::TopLeft},
    {"top-right, outer corner", -1, 0, 1, 0, 0, 0, Zone::TopRight},
    {"top-right, inner corner", 0, -1, 1, -1, 1, 0, Zone::TopRight},
    {"bottom-left, outer corner", 0, 0, 0, -1, 0, 1, Zone::BottomLeft},
    {"bottom-left, inner corner", -1, 1, 0, 0, -1, 1, Zone::BottomLeft},
    {"bottom-right, outer corner", -1, 0, 1, -1, 0, 1, Zone::BottomRight},
    {"bottom-right, inner corner", 0, -1, 1, 0, -1, 1, Zone::BottomRight},
    // The one-pixel margin around the contents is no zone.
    {"left margin", -1, 0, 0, 60, 0, 0, Zone::NoZone},
    {"top margin", 100, 0, 0, -1, 0, 0, Zone::NoZone},
    {"right margin", 0, 0, 1, 60, 0, 0, Zone::NoZone},
    {"bottom-right margin", 0, 0, 1, 0, 0, 1, Zone::NoZone},
};

QPoint probePoint(const ZoneProbe& p, const QRect& cr, int B)
{
    // Adding the full width leads to the first column past the contents, so dx = -1 with wx = 1 is
    // the last column inside. For "top, right end" with B = 8 and a contents width of 298, x = 1 -
    // 1 - 8 + 298 = 290, the last column before the corner square at 291 to 298.
    return {cr.left() + p.dx + p.bx * B + p.wx * cr.width(), cr.top() + p.dy + p.by * B + p.hy * cr.height()};
}

TEST_P(ScaledDialogTest, HoverAndPressFindTheZoneAndItsCursor)
{
    const ScaleCase& sc = GetParam();
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::Movable | FileOptionsDialog::Resizable);
    ASSERT_TRUE(showAt(dialog, QRect(100, 120, 300, 200)));
    const QRect cr = dialog.contentsRect();
    // One pixel of margin on all sides turns 300 x 200 into 298 x 198 at (1, 1). The probes are
    // measured from this rectangle, so a different one would make the whole table meaningless;
    // hence the assert.
    ASSERT_EQ(cr, QRect(1, 1, 298, 198));

    for (const ZoneProbe& probe : kZoneProbes) {
        SCOPED_TRACE(probe.name);
        const QPoint at = probePoint(probe, cr, sc.corner);
        SCOPED_TRACE(QStringLiteral("at %1, %2").arg(at.x()).arg(at.y()).toStdString());
        const int zone = probe.expected(sc.corner);
        // The first half checks that hovering alone finds the zone and sets the cursor without
        // starting a resize.
        hover(dialog, at);
        EXPECT_EQ(dialog.resizeZone(), zone);
        EXPECT_EQ(dialog.cursor().shape(), cursorOf(zone));
        EXPECT_FALSE(dialog.isResizing());

        // A hover elsewhere first, so the press has to find the zone itself.
        hover(dialog, cr.center());
        press(dialog, at);
        EXPECT_EQ(dialog.resizeZone(), zone);
        EXPECT_EQ(dialog.isResizing(), zone != Zone::NoZone);
        EXPECT_EQ(dialog.cursor().shape(), cursorOf(zone));
        // Releasing at the press point makes a drag of no length, so the geometry must stay as it
        // was. The cursor must return to the arrow even though the point still lies over a zone;
        // the next hover sets it anew.
        release(dialog, dialog.pos() + at);
        EXPECT_FALSE(dialog.isResizing());
        EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(dialog.geometry(), QRect(100, 120, 300, 200));
    }
}

TEST_P(ScaledDialogTest, WithoutResizableTheArrowShowsEverywhereAndEdgesDoNotResize)
{
    const ScaleCase& sc = GetParam();
    // One set of options includes Movable and the other is empty. Neither includes Resizable, so
    // the same probes must give NoZone in both.
    for (int options : {FileOptionsDialog::DefaultOptions, 0}) {
        SCOPED_TRACE(options);
        FileOptionsDialog dialog(nullptr, options);
        ASSERT_TRUE(showAt(dialog, QRect(100, 120, 300, 200)));
        const QRect cr = dialog.contentsRect();
        for (const ZoneProbe& probe : kZoneProbes) {
            SCOPED_TRACE(probe.name);
            const QPoint at = probePoint(probe, cr, sc.corner);
            hover(dialog, at);
            EXPECT_EQ(dialog.resizeZone(), Zone::NoZone);
            EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
            press(dialog, at);
            EXPECT_FALSE(dialog.isResizing());
            release(dialog, dialog.pos() + at);
        }
        // A drag from the left edge and one from the bottom-right corner:
        // a movable dialog moves, none changes its size.
        const QPoint starts[] = {QPoint(3, 100), QPoint(297, 197)};
        for (const QPoint& start : starts) {
            // Read again for each drag, because in the movable case the previous drag has already
            // shifted the dialog.
            const QPoint before = dialog.pos();
            press(dialog, start);
            moveTo(dialog, dialog.pos() + start + QPoint(-40, 25));
            // The screen position is taken from the dialog's place after the move. If the dialog
            // followed, this is where the pointer already is and the release adds no motion.
            release(dialog, dialog.pos() + start);
            EXPECT_EQ(dialog.size(), QSize(300, 200));
            EXPECT_EQ(dialog.pos(), (options & FileOptionsDialog::Movable) ? before + QPoint(-40, 25) : before);
        }
    }
}

TEST_F(DialogTest, HoverIsIgnoredWhileResizingAndOtherButtonsStartNothing)
{
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::Movable | FileOptionsDialog::Resizable);
    ASSERT_TRUE(showAt(dialog, QRect(100, 120, 300, 200)));
    // Local column 3 is the third column of the contents, well within the 10 pixel left strip, and
    // row 100 is far from both corners.
    const QPoint leftEdge(3, 100);

    press(dialog, leftEdge, Qt::RightButton);
    EXPECT_FALSE(dialog.isResizing());
    release(dialog, dialog.pos() + leftEdge, Qt::RightButton);

    press(dialog, leftEdge);
    ASSERT_TRUE(dialog.isResizing());
    // The pointer may run ahead of the edge: hovering over the middle keeps
    // the drag's zone and cursor.
    hover(dialog, QPoint(150, 100));
    EXPECT_EQ(dialog.resizeZone(), Zone::Left);
    EXPECT_EQ(dialog.cursor().shape(), Qt::SizeHorCursor);
    // A right release does not end the drag.
    release(dialog, dialog.pos() + leftEdge, Qt::RightButton);
    EXPECT_TRUE(dialog.isResizing());
    release(dialog, dialog.pos() + leftEdge);
    EXPECT_FALSE(dialog.isResizing());
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
    // Once the drag has ended, the same hover that was ignored before must be taken into account
    // again and clear the zone.
    hover(dialog, QPoint(150, 100));
    EXPECT_EQ(dialog.resizeZone(), Zone::NoZone);
}

// ---------------------------------------------------------------------------
// Resizing by mouse.

struct ResizeCase {
    const char* name;
    QPoint press;   // local press position, inside the zone
    int zone;
    // The part of the motion along an axis the zone does not hold must have no effect: {-50, 7} on
    // the left edge widens the dialog by 50 and leaves top and height alone.
    QPoint motion;  // screen movement of the pointer
    QRect expected; // geometry afterwards; the dialog starts at (100, 100, 400, 300)
    // Set in the rows where the dialog is expected to put the pointer back on the edge it holds;
    // it switches on the cursor check in the test.
    bool stopped;   // a size limit cut the movement
};

// Limits: width 250 to 600, height 200 to 450. The contents rectangle is
// (1, 1, 398, 298), so the zones at scale 1 lie in the first and last ten
// pixels, corners 8 x 8.
const ResizeCase kResizeCases[] = {
    {"left out", {3, 150}, Zone::Left, {-50, 7}, QRect(100 - 50, 100, 400 + 50, 300), false},
    {"left in", {3, 150}, Zone::Left, {60, 0}, QRect(100 + 60, 100, 400 - 60, 300), false},
    {"left past the minimum", {3, 150}, Zone::Left, {300, 0}, QRect(100 + 150, 100, 250, 300), true},
    {"left past the maximum", {3, 150}, Zone::Left, {-300, 0}, QRect(100 - 200, 100, 600, 300), true},
    {"right out", {397, 150}, Zone::Right, {50, -7}, QRect(100, 100, 400 + 50, 300), false},
    {"right past the maximum", {397, 150}, Zone::Right, {400, 0}, QRect(100, 100, 600, 300), true},
    {"right past the minimum", {397, 150}, Zone::Right, {-300, 0}, QRect(100, 100, 250, 300), true},
    {"top up", {200, 3}, Zone::Top, {9, -40}, QRect(100, 100 - 40, 400, 300 + 40), false},
    {"top past the minimum", {200, 3}, Zone::Top, {0, 250}, QRect(100, 100 + 100, 400, 200), true},
    {"bottom down", {200, 297}, Zone::Bottom, {-9, 30}, QRect(100, 100, 400, 300 + 30), false},
    {"bottom past the minimum", {200, 297}, Zone::Bottom, {0, -200}, QRect(100, 100, 400, 200), true},
    {"top-left", {2, 2}, Zone::TopLeft, {-20, -10}, QRect(100 - 20, 100 - 10, 400 + 20, 300 + 10), false},
    {"top-right", {397, 2}, Zone::TopRight, {20, -10}, QRect(100, 100 - 10, 400 + 20, 300 + 10), false},
    {"bottom-left", {2, 297}, Zone::BottomLeft, {-20, 10}, QRect(100 - 20, 100, 400 + 20, 300 + 10), false},
    {"bottom-right", {397, 297}, Zone::BottomRight, {20, 10}, QRect(100, 100, 400 + 20, 300 + 10), false},
    {"top-left past both minimums", {2, 2}, Zone::TopLeft, {300, 250}, QRect(100 + 150, 100 + 100, 250, 200), true},
    {"bottom-right past both maximums", {397, 297}, Zone::BottomRight, {500, 500}, QRect(100, 100, 600, 450),
     true},
};

// The pointer's expected place after a stopped drag: moved with the edges it
// held, so it stays on them.
QPoint pointerOnEdges(const QPoint& pressGlobal, int zone, const QRect& before, const QRect& after)
{
    // The axes are handled separately, so a corner zone gets both shifts. In "left past the
    // minimum" the press is at screen (103, 250) and the left edge goes from 100 to 250, so the
    // pointer belongs at (253, 250), still 3 pixels inside the edge. QRect::right() and bottom()
    // are one less than the true edge, but this cancels in the differences.
    QPoint p = pressGlobal;
    if (zone == Zone::Left || zone == Zone::TopLeft || zone == Zone::BottomLeft)
        p.rx() += after.left() - before.left();
    if (zone == Zone::Right || zone == Zone::TopRight || zone == Zone::BottomRight)
        p.rx() += after.right() - before.right();
    if (zone == Zone::Top || zone == Zone::TopLeft || zone == Zone::TopRight)
        p.ry() += after.top() - before.top();
    if (zone == Zone::Bottom || zone == Zone::BottomLeft || zone == Zone::BottomRight)
        p.ry() += after.bottom() - before.bottom();
    return p;
}

// The mask leaves the corner pixels out and takes the centre and the
// middle of each side but the right one in (the filled shape stops half a
// pixel short there).
void expectMaskFits(const FileOptionsDialog& dialog)
{
    // The region is in the dialog's own coordinates, so the check does not depend on where the
    // window stands. QWidget::mask() is empty when no mask is set, and then the inside points
    // below fail, so a missing mask is caught as well.
    const QRegion mask = dialog.mask();
    const int w = dialog.width(), h = dialog.height();
    for (const QPoint& out : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_FALSE(mask.contains(out)) << out.x() << ", " << out.y();
    for (const QPoint& in : {QPoint(w / 2, h / 2), QPoint(0, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, 0),
                             QPoint(w / 2, h - 1)})
        EXPECT_TRUE(mask.contains(in)) << in.x() << ", " << in.y();
}

TEST_F(DialogTest, ResizeStepsMoveTheDraggedEdgesWithinTheLimits)
{
    for (const ResizeCase& c : kResizeCases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each row keeps one drag from affecting the next. Movable is left out,
        // so a change of position can come from the resize alone.
        FileOptionsDialog dialog(nullptr, FileOptionsDialog::Resizable);
        dialog.setMinimumSize(250, 200);
        dialog.setMaximumSize(600, 450);
        const QRect start(100, 100, 400, 300);
        ASSERT_TRUE(showAt(dialog, start));

        // Kept as a screen position from before the drag: dragging a left or top edge moves the
        // dialog's origin, and local coordinates taken later would no longer name the same point.
        const QPoint pressGlobal = start.topLeft() + c.press;
        press(dialog, c.press);
        ASSERT_TRUE(dialog.isResizing());
        ASSERT_EQ(dialog.resizeZone(), c.zone);
        // The whole motion comes as one jump, so the limits must hold for a single large step. In
        // "top past the minimum" a move of 250 asks for a height of 50; it stops at 200, the top
        // goes from 100 to 200 and the bottom edge stays.
        moveTo(dialog, pressGlobal + c.motion);
        EXPECT_EQ(dialog.geometry(), c.expected);
        // Events sent to the widget do not move the real cursor, so its position says something
        // about the drag once the dialog has set it. That is why it is compared in the stopped
        // cases alone.
        if (c.stopped) {
            EXPECT_EQ(QCursor::pos(), pointerOnEdges(pressGlobal, c.zone, start, c.expected));
        }
        expectMaskFits(dialog);
        // The release comes from where the pointer ran to, possibly far beyond the limit. It must
        // end the drag without adding another step, so the geometry is compared once more.
        release(dialog, pressGlobal + c.motion);
        EXPECT_FALSE(dialog.isResizing());
        EXPECT_EQ(dialog.geometry(), c.expected);
    }
}

TEST_F(DialogTest, LeftEdgeDragPastTheMinimumKeepsTheRightEdgeAndGoesOnFromTheEdge)
{
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::DefaultOptions | FileOptionsDialog::Resizable);
    dialog.setMinimumWidth(250);
    ASSERT_TRUE(showAt(dialog, QRect(100, 100, 400, 300)));
    // With the dialog at 100 and 400 wide this is 499. It is the fixed side of the drag: whatever
    // the width becomes, the left edge has to give way.
    const int right = dialog.geometry().right();

    // The grip is at screen x = 103, 3 pixels inside the edge. The step to 180 puts the left edge
    // at 177 and leaves a width of 323; the step to 260 asks for 243, so the width stops at 250
    // with the left edge at 250.
    press(dialog, QPoint(3, 150));
    // Several steps, the last ones all beyond the minimum.
    for (int x : {180, 260, 330, 420, 470})
        moveTo(dialog, QPoint(x, 250));
    EXPECT_EQ(dialog.width(), 250);
    EXPECT_EQ(dialog.geometry().right(), right);
    EXPECT_EQ(dialog.height(), 300);
    // The pointer was put back on the left edge, three pixels inside.
    const QPoint onEdge = QCursor::pos();
    EXPECT_EQ(onEdge, QPoint(dialog.x() + 3, 250));

    // Going back out counts from the edge, not from where the pointer had run to.
    moveTo(dialog, onEdge - QPoint(30, 0));
    // The pointer goes from 253 back to 223, so the left edge goes from 250 to 220 and the width
    // is 250 + 30. Counting from the last position sent, 470, would give 250 + 247 = 497 instead.
    EXPECT_EQ(dialog.width(), 280);
    EXPECT_EQ(dialog.geometry().right(), right);
    release(dialog, onEdge - QPoint(30, 0));
}

// ---------------------------------------------------------------------------
// Moving.

TEST_F(DialogTest, MovableDialogsFollowALeftDragOthersStay)
{
    struct MoveCase {
        const char* name;
        int options;
        Qt::MouseButton button;
        bool moves;
    };
    // Movable together with the left button is what makes a drag move the dialog. The other rows
    // lack one of the two and must leave it at its starting place.
    const MoveCase cases[] = {
        {"movable", FileOptionsDialog::Movable, Qt::LeftButton, true},
        {"product options", FileOptionsDialog::DefaultOptions, Qt::LeftButton, true},
        {"movable, right button", FileOptionsDialog::Movable, Qt::RightButton, false},
        {"resizable only", FileOptionsDialog::Resizable, Qt::LeftButton, false},
        {"title only", FileOptionsDialog::TitleText | FileOptionsDialog::CloseButton, Qt::LeftButton, false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        FileOptionsDialog dialog(nullptr, c.options);
        ASSERT_TRUE(showAt(dialog, QRect(100, 100, 300, 200)));
        // This point is in the body, far below the title band and away from the edges and buttons,
        // so the dialog has to follow a drag from there too and not just from its title.
        const QPoint grip(150, 120);
        const QPoint pressGlobal = dialog.pos() + grip;
        press(dialog, grip, c.button);
        // Two steps: the second is measured from where the first left the dialog.
        moveTo(dialog, pressGlobal + QPoint(37, -23), c.button);
        // The first step put the dialog at (137, 77). This pointer position, (302, 231), is then
        // local (165, 154), which is (15, 34) away from the grip and brings the dialog to (152,
        // 111): the start plus the total motion (52, 11). Adding the full motion again would
        // overshoot.
        moveTo(dialog, pressGlobal + QPoint(52, 11), c.button);
        release(dialog, pressGlobal + QPoint(52, 11), c.button);
        // The rows that must not move also check that the button and option tests hold for the
        // whole sequence of press, moves and release.
        EXPECT_EQ(dialog.pos(), c.moves ? QPoint(152, 111) : QPoint(100, 100));
        EXPECT_EQ(dialog.size(), QSize(300, 200));
    }
}

// ---------------------------------------------------------------------------
// Buttons and maximizing.

TEST_P(ScaledDialogTest, TitleButtonsSitAtTheRightOfTheBand)
{
    const ScaleCase& sc = GetParam();
    struct ButtonCase {
        int options;
        bool close;
        bool maximize;
    };
    // The rows cover both buttons, either one alone and none. DefaultOptions brings the close
    // button but not the maximize button.
    const ButtonCase cases[] = {
        {FileOptionsDialog::DefaultOptions, true, false},
        {FileOptionsDialog::DefaultOptions | FileOptionsDialog::MaximizeButton, true, true},
        {FileOptionsDialog::MaximizeButton, false, true},
        {FileOptionsDialog::Movable | FileOptionsDialog::TitleText, false, false},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.options);
        FileOptionsDialog dialog(nullptr, c.options);
        ASSERT_TRUE(showAt(dialog, QRect(40, 50, 300, 200)));
        const QRect cr = dialog.contentsRect();
        ASSERT_EQ(dialog.closeButton() != nullptr, c.close);
        ASSERT_EQ(dialog.maximizeButton() != nullptr, c.maximize);
        if (c.close) {
            // The + 1 is there because QRect::right() is the last column inside. At scale 1 the
            // contents end at column 298, so the button starts at 298 - 24 + 1 = 275 and covers
            // 275 to 290, with its top at 1 + 6 = 7.
            EXPECT_EQ(dialog.closeButton()->geometry(),
                      QRect(cr.right() - sc.offset24 + 1, cr.top() + sc.top, sc.button, sc.button));
        }
        if (c.maximize) {
            // The maximize button takes the outer place when there is no close button. Next to a
            // close button it moves one place further in, to 298 - 48 + 1 = 251 at scale 1.
            const int offset = c.close ? sc.offset48 : sc.offset24;
            EXPECT_EQ(dialog.maximizeButton()->geometry(),
                      QRect(cr.right() - offset + 1, cr.top() + sc.top, sc.button, sc.button));
        }
        // They follow a resize.
        dialog.resize(360, 220);
        if (c.close) {
            // A width of 360 less the two margins ends the contents at column 358, so at scale 1
            // the button must now start at 335.
            EXPECT_EQ(dialog.closeButton()->geometry().left(), 358 - sc.offset24 + 1);
        }
    }
}

TEST_F(DialogTest, TitleButtonsTakeNoFocusAndWearTheirSkins)
{
    // The dialog is not shown here: the buttons and their properties must be in place as soon as
    // the constructor returns.
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::CloseButton | FileOptionsDialog::MaximizeButton);
    struct Expected {
        QToolButton* button;
        const char* skin;
    };
    for (const Expected& e : {Expected{dialog.closeButton(), "skin/top-icon-closew"},
                              Expected{dialog.maximizeButton(), "skin/top-icon-maxw"}}) {
        SCOPED_TRACE(e.skin);
        ASSERT_TRUE(e.button);
        EXPECT_EQ(e.button->focusPolicy(), Qt::NoFocus);
        // These are dynamic properties. Reading one that was not set gives an invalid QVariant,
        // which converts to an empty string or an invalid size, so a missing property fails the
        // comparison.
        EXPECT_EQ(e.button->property("ilvexIcon").toString(), QString::fromLatin1(e.skin));
        EXPECT_EQ(e.button->property("ilvexShape").toString(), QStringLiteral("None"));
        EXPECT_EQ(e.button->property("ilvexIconSize").toSize(), QSize(16, 16));
        EXPECT_FALSE(e.button->icon().isNull());
    }
}

TEST_F(DialogTest, CloseButtonClosesTheDialog)
{
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::DefaultOptions);
    ASSERT_TRUE(showAt(dialog, QRect(40, 50, 300, 200)));
    // The position is in the button's own coordinates. The dialog lives on the stack and is read
    // right after the click, so closing must hide it and not delete it.
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton, Qt::NoModifier, dialog.closeButton()->rect().center());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogTest, MaximizingTwiceRestoresThePlaceAndTheSkinAlternates)
{
    // The expected maximized rectangle is derived from the screen in use. For an area of 800 x 600
    // at the origin it runs from (3, 3) to (819, 619) with both corners included, which is 817 x
    // 617.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Inset by 3 at the top left, 20 pixels past the area at the bottom right.
    const QRect filled(QPoint(area.left() + 3, area.top() + 3), QPoint(area.right() + 20, area.bottom() + 20));
    const QRect normal(50, 60, 300, 200);

    FileOptionsDialog dialog(nullptr, FileOptionsDialog::DefaultOptions | FileOptionsDialog::MaximizeButton);
    ASSERT_TRUE(showAt(dialog, normal));
    QToolButton* button = dialog.maximizeButton();
    ASSERT_TRUE(button);
    // The second round shows that the normal place is stored again on each maximize and that the
    // skin goes back and forth, not just once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Maximizing moves the button along with the right edge, but the click position is
        // relative to the button itself and stays valid.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        EXPECT_TRUE(dialog.isFilled());
        EXPECT_EQ(dialog.geometry(), filled);
        EXPECT_EQ(button->property("ilvexIcon").toString(), QStringLiteral("skin/top-icon-restoresize"));
        EXPECT_EQ(button->property("ilvexIconSize").toSize(), QSize(16, 16));
        expectMaskFits(dialog);

        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        EXPECT_FALSE(dialog.isFilled());
        EXPECT_EQ(dialog.geometry(), normal);
        EXPECT_EQ(button->property("ilvexIcon").toString(), QStringLiteral("skin/top-icon-maxw"));
        expectMaskFits(dialog);
    }

    // Without the button the slot still toggles.
    FileOptionsDialog plain(nullptr, FileOptionsDialog::DefaultOptions);
    ASSERT_TRUE(showAt(plain, normal));
    plain.maximizeWindow();
    EXPECT_EQ(plain.geometry(), filled);
    plain.maximizeWindow();
    EXPECT_EQ(plain.geometry(), normal);
}

// ---------------------------------------------------------------------------
// Construction.

TEST_F(DialogTest, FramelessHoverWindowWithOnePixelMargins)
{
    // Declared before the dialog, so the dialog is destroyed first and has left the parent's child
    // list by then. The other way round, the parent would try to delete an object on the stack.
    QWidget parent;
    parent.setAutoFillBackground(true);
    FileOptionsDialog dialog(&parent, FileOptionsDialog::DefaultOptions);
    // Giving the dialog a parent changes that parent: its automatic background fill is switched
    // off by the constructor.
    EXPECT_FALSE(parent.autoFillBackground());
    EXPECT_TRUE(dialog.isWindow());
    // The type bits are compared as a whole because Qt::Dialog contains the Qt::Window bit; a
    // plain bit test would accept a dialog type too.
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_Hover));
    EXPECT_EQ(dialog.contentsMargins(), QMargins(1, 1, 1, 1));
    EXPECT_EQ(dialog.options(), FileOptionsDialog::DefaultOptions);
    EXPECT_EQ(FileOptionsDialog::DefaultOptions, 0x1d);
}

TEST_F(DialogTest, TitleIconHoldsTheProductSizesOnlyWithItsOption)
{
    FileOptionsDialog withIcon(nullptr, FileOptionsDialog::TitleIcon);
    // Comparing lists also fixes the order, so the sizes have to come in ascending order with
    // nothing missing or extra.
    EXPECT_EQ(withIcon.titleIcon().availableSizes(QIcon::Normal, QIcon::Off),
              (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {96, 96}, {128, 128}, {256, 256}}));
    FileOptionsDialog without(nullptr, FileOptionsDialog::TitleText);
    EXPECT_TRUE(without.titleIcon().isNull());
}

TEST_F(DialogTest, AddTitleMarginOnlyForTheTitleBandBits)
{
    // Any of the bits 0x04 to 0x40 brings the margin, while 0x01, 0x02 and 0x80 do not. 0x7f has
    // five of those bits set and still adds 27, so the band height is added once and not per bit.
    const std::pair<int, int> cases[] = {
        {0x00, 0}, {0x01, 0}, {0x02, 0}, {0x03, 0}, {0x80, 0},  {0x04, 27},
        {0x08, 27}, {0x10, 27}, {0x20, 27}, {0x40, 27}, {0x1d, 27}, {0x7f, 27},
    };
    for (const auto& [bits, added] : cases) {
        SCOPED_TRACE(bits);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(3, 5, 7, 11);
        FileOptionsDialog::addTitleMargin(layout, bits);
        // The band height is added to the existing top margin and does not replace it, 5 + 27 =
        // 32, while the other three sides keep their values.
        EXPECT_EQ(layout->contentsMargins(), QMargins(3, 5 + added, 7, 11));
    }
    // A null layout must be accepted even with a bit that would add the margin; the check is that
    // the call returns.
    FileOptionsDialog::addTitleMargin(nullptr, 0x20);
}

// ---------------------------------------------------------------------------
// The window mask.

TEST_F(DialogTest, MaskRoundsTheCornersWithTheScaledRadius)
{
    // Larger scales too: the radii of neighbouring scales differ by less
    // than a pixel along the arc.
    for (double scale : {1.0, 1.25, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        // Replaces the style installed by the fixture or by the previous round. The dialog of that
        // round is already destroyed, and the next one is built under the new scale.
        useStyle(scale);
        FileOptionsDialog dialog(nullptr, FileOptionsDialog::DefaultOptions);
        ASSERT_TRUE(showAt(dialog, QRect(60, 70, 240, 160)));
        expectMaskFits(dialog);

        // The filled shape is the rounded rectangle (0, -1, w - 1, h + 1)
        // with radius 8 s + 1. Pixels whose centres lie clearly inside or
        // outside a corner arc must be in or out; those near the arc are not
        // judged.
        const double r = 8 * scale + 1;
        const int w = dialog.width(), h = dialog.height();
        const QRegion mask = dialog.mask();
        struct Corner {
            double cx, cy; // arc centre
            int x0, y0;    // corner block of pixels
        };
        // The block covers the whole arc and at least one pixel beyond it: at scale 1 the radius
        // is 9 and the block is 10 x 10.
        const int span = int(std::ceil(r)) + 1;
        // The shape starts at y = -1 and is h + 1 high, so it ends at y = h, while on the right it
        // ends at w - 1. For 240 x 160 at scale 1 the centres are therefore at x = 9 and 230, y =
        // 8 and 151.
        const Corner corners[] = {
            {r, -1 + r, 0, 0},
            {w - 1 - r, -1 + r, w - span, 0},
            {r, h - r, 0, h - span},
            {w - 1 - r, h - r, w - span, h - span},
        };
        int judged = 0;
        for (const Corner& c : corners) {
            for (int y = c.y0; y < c.y0 + span; ++y) {
                for (int x = c.x0; x < c.x0 + span; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    // A block starting at 0 belongs to the left or top side, which decides what
                    // counts as outward. Pixels on the inner side of the centre border on straight
                    // edges, where the distance to the centre says nothing.
                    const bool beyondX = c.x0 == 0 ? px < c.cx : px > c.cx;
                    const bool beyondY = c.y0 == 0 ? py < c.cy : py > c.cy;
                    if (!beyondX || !beyondY)
                        continue;
                    // Pixel (0, 0) at scale 1 has its centre at (0.5, 0.5), about 11.3 from the
                    // arc centre (9, 8). That is more than the radius 9, so it must be out.
                    const double d = std::hypot(px - c.cx, py - c.cy);
                    if (std::abs(d - r) < 0.5)
                        continue;
                    ++judged;
                    EXPECT_EQ(mask.contains(QPoint(x, y)), d < r) << x << ", " << y << " d " << d;
                }
            }
        }
        // Guards against an empty pass: if the two skips above left hardly any pixels, the
        // comparisons would prove nothing.
        EXPECT_GT(judged, 40);

        // A resize builds the mask again.
        dialog.resize(320, 210);
        expectMaskFits(dialog);
    }
}

// ---------------------------------------------------------------------------
// Painting.

QImage grabbed(FileOptionsDialog& dialog)
{
    // RGB32 pixels read back as fully opaque, so they can be compared exactly with the values
    // rgb() returns.
    return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb rgb(const QColor& c)
{
    return c.rgb() | 0xff000000u;
}

TEST_P(ScaledDialogTest, BandAndBodyMeetAtTheBandHeightUnderTheSeparator)
{
    const ScaleCase& sc = GetParam();
    const QColor title = Style::extendedColor(Style::TabBackgroundColor, QColor());
    const QColor body = Style::extendedColor(Style::TabRealBackgroundColor, QColor());
    const QColor border = Style::extendedColor(Style::TabBorder, QColor());
    // The colours must exist and differ where they meet. If band and body were equal, or separator
    // and body, the row comparisons below could pass with the boundary in the wrong place.
    ASSERT_TRUE(title.isValid() && body.isValid() && border.isValid());
    ASSERT_NE(title.rgb(), body.rgb());
    ASSERT_NE(border.rgb(), body.rgb());

    struct SeparatorCase {
        int options;
        bool separator;
    };
    // Moving, resizing and the title margin alone draw no line. Each of the four visible title
    // parts is enough to bring it.
    const SeparatorCase cases[] = {
        {FileOptionsDialog::Movable, false},
        {FileOptionsDialog::Movable | FileOptionsDialog::Resizable | FileOptionsDialog::TitleMargin, false},
        {FileOptionsDialog::TitleIcon, true},
        {FileOptionsDialog::TitleText, true},
        {FileOptionsDialog::CloseButton, true},
        {FileOptionsDialog::MaximizeButton, true},
        {FileOptionsDialog::DefaultOptions, true},
    };
    for (const SeparatorCase& c : cases) {
        SCOPED_TRACE(c.options);
        FileOptionsDialog dialog(nullptr, c.options);
        ASSERT_TRUE(showAt(dialog, QRect(30, 40, 320, 240)));
        const QImage image = grabbed(dialog);
        // The contents start one pixel down, the separator lies on the band's
        // last row counted from there: row trunc(27 s).
        const int x = image.width() / 2;
        // At scale 1 the rows are 26 band colour, 27 separator, 28 body. Without a separator row
        // 27 already has the body colour, so the band's fill ends one row above it in both cases.
        EXPECT_EQ(image.pixel(x, sc.band - 1), rgb(title));
        EXPECT_EQ(image.pixel(x, sc.band), rgb(c.separator ? border : body));
        EXPECT_EQ(image.pixel(x, sc.band + 1), rgb(body));
        EXPECT_EQ(image.pixel(x, 4), rgb(title));
        EXPECT_EQ(image.pixel(x, image.height() - 10), rgb(body));
        // The separator spans the contents rectangle's width.
        if (c.separator) {
            // Columns 1 and width - 2 are the first and last of the contents, next to the
            // one-pixel margins.
            EXPECT_EQ(image.pixel(1, sc.band), rgb(border));
            EXPECT_EQ(image.pixel(image.width() - 2, sc.band), rgb(border));
        }
    }
}

TEST_F(DialogTest, FrameAndColoursFollowTheStyle)
{
    {
        // The inner block destroys this dialog before the style is replaced below, so it does not
        // live through the switch.
        FileOptionsDialog dialog(nullptr, FileOptionsDialog::DefaultOptions);
        ASSERT_TRUE(showAt(dialog, QRect(30, 40, 320, 240)));
        const QImage image = grabbed(dialog);
        // The frame line runs through the left column at mid height.
        const QColor frame = Style::extendedColor(Style::FloatingDockFrameColor, QColor());
        ASSERT_TRUE(frame.isValid());
        EXPECT_EQ(image.pixel(0, 120), rgb(frame));
    }
    // A modern style without shadows paints band and body in WindowBase.
    useStyle<Style::ModernStyle>(1.0);
    const QColor base = Style::extendedColor(Style::WindowBase, QColor());
    ASSERT_TRUE(base.isValid());
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::Movable);
    ASSERT_TRUE(showAt(dialog, QRect(30, 40, 320, 240)));
    const QImage image = grabbed(dialog);
    // Rows 26 to 28 lie on both sides of the band's lower edge at scale 1, where the shadow style
    // changes colour. Movable alone brings no separator, so one colour must run straight through.
    for (int y : {4, 26, 27, 28, 200})
        EXPECT_EQ(image.pixel(160, y), rgb(base)) << y;
}

// The columns and rows of the band that hold anything but the band colour,
// left of `limitX`.
struct Ink {
    // The starting values are such that the first pixel found replaces them all. If nothing is
    // found, right stays at -1, and the callers take a negative right as "no ink".
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};

Ink inkInBand(const QImage& image, int bandTop, int bandBottom, int fromX, int limitX, QRgb band)
{
    Ink ink;
    // The rows include both ends, whereas limitX is excluded. A pixel counts as soon as it differs
    // at all from the band colour, so the soft edges of smoothed text are included.
    for (int y = bandTop; y <= bandBottom; ++y) {
        for (int x = fromX; x < limitX; ++x) {
            if (image.pixel(x, y) != band) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

TEST_P(ScaledDialogTest, TitleTextSitsBesideTheIconAndLongTitlesAreElided)
{
    const ScaleCase& sc = GetParam();
    const double s = sc.scale;
    const QRgb band = rgb(Style::extendedColor(Style::TabBackgroundColor, QColor()));
    // The test lays out the title on its own with this font and compares the painted result. The
    // interface scale does not enter the font, just the distances around it.
    QFont bold = QApplication::font();
    bold.setWeight(75);
    const QFontMetrics fm(bold);

    struct TitleCase {
        const char* name;
        int options;
        QString title;
    };
    const TitleCase cases[] = {
        {"short, with icon", FileOptionsDialog::TitleIcon | FileOptionsDialog::TitleText, QStringLiteral("Options")},
        {"short, no icon", FileOptionsDialog::TitleText, QStringLiteral("Options")},
        {"long, with icon", FileOptionsDialog::TitleIcon | FileOptionsDialog::TitleText,
         QStringLiteral("Options for saving ").repeated(12)},
        {"long, no icon", FileOptionsDialog::TitleText, QStringLiteral("Options for saving ").repeated(12)},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        FileOptionsDialog dialog(nullptr, c.options);
        dialog.setWindowTitle(c.title);
        ASSERT_TRUE(showAt(dialog, QRect(30, 40, 320, 240)));
        const QImage image = grabbed(dialog);
        const QRect cr = dialog.contentsRect();

        const bool icon = c.options & FileOptionsDialog::TitleIcon;
        const int side = int(16 * s);
        // At scale 1 the icon starts at column 1 + 8 = 9 and row 1 + (27 - 16) / 2 = 6. Without an
        // icon, the empty 8 pixel wide rectangle stands in for it, so the formulas below work for
        // both cases.
        const QRect iconRect = icon ? QRect(cr.left() + int(8 * s), cr.top() + (sc.band - side) / 2, side, side)
                                    : QRect(0, 0, int(8 * s), 0);
        // QRect::right() is the last column inside, so at scale 1 the text starts at 24 + 4 = 28
        // beside an icon and at 7 + 4 = 11 without one.
        const int textX = iconRect.right() + int(4 * s);
        // Twice the width of the icon rectangle is taken off, plus a scaled and a fixed distance.
        // For a contents width of 318 at scale 1 this leaves 318 - 32 - 8 - 8 = 270 with an icon
        // and 286 without.
        const int room = cr.width() - 2 * iconRect.width() - int(8 * s) - 8;
        const int baseline = cr.top() + (sc.band - fm.height()) / 2 + fm.ascent() + 1;
        const QString shown = fm.elidedText(c.title, Qt::ElideRight, room);
        const bool elided = shown != c.title;
        // Makes sure the cases do what their names say: "Options" has to fit in the room and the
        // title of twelve repeats has to be cut.
        EXPECT_EQ(elided, c.title.size() > 10);

        // Text ink starts at the text position, ends within the last
        // character's cell (the ellipsis when elided) and stays in the band.
        // The scan keeps clear of the frame line and its rounded corners.
        const int R = qRound(8 * s);
        const int firstRow = cr.top() + 2, lastRow = sc.band - 2;
        // The scan starts one column before the text position, so text painted too far left is
        // noticed. It also reaches past textX + room, at scale 1 up to column 308 against 298, so
        // an overrun is seen too.
        const Ink ink = inkInBand(image, firstRow, lastRow, textX - 1, cr.right() - R - 1, band);
        ASSERT_GE(ink.right, 0) << "no title painted";
        const int advance = fm.horizontalAdvance(shown);
        const int lastCell = fm.horizontalAdvance(shown.right(1));
        EXPECT_GE(ink.left, textX);
        // The titles start with "O", so the first ink has to lie within the cell of that letter.
        // Together with the check above this holds the start of the text from both sides.
        EXPECT_LT(ink.left, textX + fm.horizontalAdvance(QStringLiteral("O")));
        EXPECT_LE(ink.right, textX + advance);
        EXPECT_GT(ink.right, textX + advance - lastCell - 1);
        EXPECT_LT(ink.right, textX + room);
        EXPECT_GE(ink.top, baseline - fm.ascent());
        EXPECT_LE(ink.bottom, baseline + fm.descent());
        // The vertical checks above would also accept text painted too high. Ink close to the
        // baseline rules that out.
        EXPECT_GE(ink.bottom, baseline - 2);

        // The icon, drawn centred in its square on the band colour, and
        // nothing else between the frame's corner and the text.
        const Ink iconInk = inkInBand(image, firstRow, lastRow, cr.left() + int(8 * s), textX - 1, band);
        if (!icon) {
            EXPECT_LT(iconInk.right, 0) << "nothing left of the text";
            continue;
        }
        QImage expected(side, side, QImage::Format_RGB32);
        expected.fill(band);
        {
            // The painter lives in its own block, so that it has finished with the image before
            // the image is compared.
            QPainter p(&expected);
            dialog.titleIcon().paint(&p, expected.rect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        }
        // The icon is painted by the test at the same size on the same background, and the two
        // must agree pixel for pixel. This covers position, size and centring at once.
        EXPECT_EQ(image.copy(iconRect), expected);
        // The left side needs no check of its own, because the scan begins at the square's first
        // column.
        EXPECT_LE(iconInk.right, iconRect.right());
        EXPECT_GE(iconInk.top, iconRect.top());
        EXPECT_LE(iconInk.bottom, iconRect.bottom());
    }
}

} // namespace
