// The move and zoom tools on a shown image window: clicks step the zoom
// about the clicked point, held buttons zoom continuously, drags pan or draw
// the zoom tool's rubber band, and Ctrl and Alt choose the mode only while
// the button is up. Input goes to the GPU widget as a person would give it.

#include "WindowTestSupport.h"

#include "datastorage/plane/PlaneImage.h"
#include "dataview/tools/MoveTool.h"
#include "dataview/tools/ZoomTool.h"
#include "dataview/view/ZoomSteps.h"
#include "gpu/Decoration.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;
using WindowTest::ShownWindow;

namespace {

// The comma expression is there for its side effect: PrepareEnvironment runs while the globals are
// initialised, ahead of SetUpTestSuite and the application it sets up.
const bool prepared = (WindowTest::PrepareEnvironment(), true);

class ViewTools : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because Qt needs the application object before
    // a ShownWindow can create widgets.
    static void SetUpTestSuite() { WindowTest::EnsureApplication("dataview_viewtools_test"); }
};

// Reduces a cursor to its pixels, so that two cursors loaded separately compare equal by content.
// The hot spot is not part of the result.
QImage cursorImage(const QCursor& c) { return c.pixmap().toImage(); }

bool showsCursor(ShownWindow& w, const char* name, int hot)
{
    return cursorImage(w.gpu()->cursor()) == cursorImage(DataStorage::loadCursor(name, hot, hot));
}

// Where an image point lies in the window now.
DPoint onScreen(const ShownWindow& w, const DPoint& image) { return w.window.ImageToViewport(image); }

enum class Kind { Move, Zoom };

// One row is a whole gesture on a fresh window: an optional key, the press, the moves and the
// release, followed by what must hold afterwards. Rows with moves repeat the release point as the
// last move, so the pointer has already arrived when the button comes up.
struct Case {
    std::string name;
    Kind kind;
    double startZoom;
    int key; // held from before the press: 0, Qt::Key_Control or Qt::Key_Alt
    QPoint press;
    std::vector<QPoint> moves;
    QPoint release;
    // The zoom afterwards; 0: unchanged.
    double zoom;
    // The image point under the press (p) or release (r) stays there; or
    // the pivot moved by the drag (d); or the view fits the band (b); or the
    // view did not change at all (n).
    char keeps;
    // Null skips the cursor check for that row.
    const char* cursor = nullptr; // after the release
};

TEST_F(ViewTools, ClicksDragsAndBandsTable)
{
    // The 19 x 19 and the 100 x 20 drags stand on either side of the band limit: the first must
    // still count as a click and show no band, the second must show one and fit it. The rows at
    // ZoomMaximum and ZoomMinimum check that a click with no step left moves neither zoom nor
    // pivot.
    const Case cases[] = {
        {"move: Ctrl click zooms in about the point", Kind::Move, 1.0, Qt::Key_Control, {100, 80}, {}, {100, 80},
         1.25, 'p', "ZoomIn.png"},
        {"move: Alt click zooms out about the point", Kind::Move, 1.0, Qt::Key_Alt, {300, 200}, {}, {300, 200},
         ZoomStepDown(1.0), 'p', "ZoomOut.png"},
        {"move: Ctrl click at the largest zoom", Kind::Move, ZoomMaximum, Qt::Key_Control, {100, 80}, {}, {100, 80},
         0, 'n', "ZoomNone.png"},
        {"move: Alt click at the smallest zoom", Kind::Move, ZoomMinimum, Qt::Key_Alt, {100, 80}, {}, {100, 80}, 0, 'n',
         "ZoomNone.png"},
        {"move: a drag pans", Kind::Move, 1.0, 0, {200, 150}, {{180, 140}, {150, 110}}, {150, 110}, 0, 'd',
         "HandOpen.png"},
        {"move: a Ctrl drag pans nothing and zooms at the release", Kind::Move, 1.0, Qt::Key_Control, {200, 150},
         {{150, 110}}, {150, 110}, 1.25, 'r', nullptr},
        {"zoom: a click zooms in about the point", Kind::Zoom, 1.0, 0, {120, 90}, {}, {120, 90}, 1.25, 'p',
         "ZoomIn.png"},
        {"zoom: a 19 x 19 drag is a click at the release", Kind::Zoom, 1.0, 0, {100, 100}, {{110, 110}, {119, 119}},
         {119, 119}, 1.25, 'r', nullptr},
        {"zoom: a 20-pixel drag fits the band", Kind::Zoom, 1.0, 0, {100, 100}, {{110, 105}, {200, 120}}, {200, 120},
         -1, 'b', nullptr},
        {"zoom: Alt draws no band and zooms out at the release", Kind::Zoom, 1.0, Qt::Key_Alt, {100, 100},
         {{150, 150}, {200, 180}}, {200, 180}, ZoomStepDown(1.0), 'r', "ZoomOut.png"},
        {"zoom: Ctrl pans", Kind::Zoom, 1.0, Qt::Key_Control, {200, 150}, {{170, 140}, {150, 110}}, {150, 110}, 0, 'd',
         "HandOpen.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownWindow w(ISize(400, 300), ISize(800, 600));
        MoveTool move;
        ZoomTool zoomTool;
        // The two branches have different pointer types, so one is cast to the common base and the
        // other then converts to it.
        AbstractTool* tool = c.kind == Kind::Move ? static_cast<AbstractTool*>(&move) : &zoomTool;
        w.window.SetTool(tool);
        // The pivot starts at the centre of the 800 x 600 image, which leaves room to pan and zoom
        // in the rows that start at 1.0.
        w.window.SetImagePivotZoom(DPoint(400, 300), c.startZoom, true);
        // The starting values are read back from the window instead of taken from the row, so
        // "unchanged" is measured against what the window really adopted.
        const double z0 = w.window.GetZoom();
        const DPoint pivot0 = w.window.GetImagePivot();
        // Qt mouse events carry their own modifiers, so the mask goes with the press, the moves
        // and the release as well as with the key event.
        const Qt::KeyboardModifiers held = c.key == Qt::Key_Control ? Qt::ControlModifier
                                           : c.key == Qt::Key_Alt   ? Qt::AltModifier
                                                                    : Qt::NoModifier;
        if (c.key)
            w.Key(QEvent::KeyPress, c.key, held);
        // Both image points are taken before the press, because a zoom changes the mapping. The
        // release point can be taken this early since the 'r' rows do not pan: the same image
        // point is still under the pointer when the button comes up.
        const DPoint atPress = w.window.ViewportToImage(DPoint(c.press.x(), c.press.y()));
        const DPoint atRelease = w.window.ViewportToImage(DPoint(c.release.x(), c.release.y()));
        w.Press(c.press, Qt::LeftButton, held);
        bool bandSeen = false;
        for (const QPoint& p : c.moves) {
            w.Move(p, Qt::LeftButton, held);
            // Looked at after each move, since the band is hidden again by the time the release
            // has been handled. In the move tool's rows zoomTool is not installed and its band
            // stays hidden.
            bandSeen = bandSeen || zoomTool.Band().IsVisible();
        }
        // Copied before the release, which ends the band.
        const GPU::DRect band = zoomTool.Band().GetBounds();
        w.Release(c.release, Qt::LeftButton, held);
        const double z = w.window.GetZoom();
        // A positive value must be met exactly. The band row holds -1, which passes both branches
        // and leaves the zoom to the tolerance check under 'b'.
        if (c.zoom > 0) {
            EXPECT_DOUBLE_EQ(z, c.zoom);
        } else if (c.zoom == 0) {
            EXPECT_DOUBLE_EQ(z, z0);
        }
        switch (c.keeps) {
        case 'p':
        case 'r': {
            const DPoint at = c.keeps == 'p' ? atPress : atRelease;
            const QPoint where = c.keeps == 'p' ? c.press : c.release;
            // Mapped back through the view as it is after the zoom: if the zoom kept the point
            // fixed, it lands on the pixel where the mouse was, within one pixel.
            const DPoint now = onScreen(w, at);
            EXPECT_NEAR(now.x, where.x(), 1.0);
            EXPECT_NEAR(now.y, where.y(), 1.0);
            break;
        }
        case 'd': {
            const DPoint pivot = w.window.GetImagePivot();
            // The pivot moves against the drag, and dividing by the zoom turns screen pixels into
            // image pixels. From (200, 150) to (150, 110) at zoom 1 the pivot gains (50, 40).
            EXPECT_NEAR(pivot.x, pivot0.x + (c.press.x() - c.release.x()) / z0, 1e-9);
            EXPECT_NEAR(pivot.y, pivot0.y + (c.press.y() - c.release.y()) / z0, 1e-9);
            break;
        }
        case 'b': {
            // Stops here if no band was shown, since the bounds compared next would mean nothing.
            ASSERT_TRUE(bandSeen);
            EXPECT_EQ(band, GPU::DRect(100, 100, 200, 120)) << "the band runs from the press to the pointer";
            // The band's image rectangle now fills the view's width.
            EXPECT_NEAR(z, 400.0 / 100.0, 0.01);
            // The band is 100 x 20 pixels, taken at zoom 1, so its centre lies (50, 10) from the
            // press. The width decides the fit: 400 / 100 = 4 is smaller than 300 / 20 = 15.
            const DPoint centre = w.window.GetImagePivot();
            EXPECT_NEAR(centre.x, atPress.x + 50, 0.5);
            EXPECT_NEAR(centre.y, atPress.y + 10, 0.5);
            break;
        }
        case 'n':
            EXPECT_EQ(w.window.GetImagePivot(), pivot0);
            break;
        default:
            break;
        }
        // Covers clicks, pans, the Alt drag and the drag that stayed below the band limit.
        if (c.kind == Kind::Zoom && c.keeps != 'b') {
            EXPECT_FALSE(bandSeen) << "no band";
        }
        EXPECT_FALSE(zoomTool.Band().IsVisible());
        if (c.cursor) {
            // The hand picture is loaded with -1 and the zoom pictures with 6, told apart by the
            // first letter of the name. The key is still held here, so the cursor is that of the
            // mode in force after the release.
            EXPECT_TRUE(showsCursor(w, c.cursor, c.cursor[0] == 'H' ? -1 : 6)) << c.cursor;
        }
        if (c.key)
            w.Key(QEvent::KeyRelease, c.key, Qt::NoModifier);
        // The tools are declared after the window and so are destroyed before it; the window has
        // to let go of the tool while it still exists.
        w.window.SetTool(nullptr);
    }
}

// A band beside the image is empty once clipped to it: nothing changes.
TEST_F(ViewTools, BandBesideTheImageChangesNothing)
{
    ShownWindow w(ISize(400, 300), ISize(200, 100));
    ZoomTool tool;
    w.window.SetTool(&tool);
    ASSERT_DOUBLE_EQ(w.window.GetZoom(), 1.0);
    // The image is centred: (100, 100) to (300, 200).
    const DPoint pivot = w.window.GetImagePivot();
    // The band from (5, 5) to (60, 70) is large enough to be drawn but ends left of the image,
    // which starts at x = 100. The release must then neither fit nor fall back to a click's zoom
    // step.
    w.Press(QPoint(5, 5));
    w.Move(QPoint(60, 70), Qt::LeftButton);
    ASSERT_TRUE(tool.Band().IsVisible());
    w.Release(QPoint(60, 70));
    EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.0);
    EXPECT_EQ(w.window.GetImagePivot(), pivot);
    EXPECT_FALSE(tool.Band().IsVisible());
    // Half inside: clipped to the image before the fit.
    w.Press(QPoint(50, 120));
    // The clipped piece is 50 x 50 image pixels, so the height decides the zoom: 300 / 50 = 6
    // against 400 / 50 = 8.
    w.Move(QPoint(150, 170), Qt::LeftButton);
    w.Release(QPoint(150, 170));
    // (100, 120)-(150, 170) of the viewport: image (0, 20)-(50, 70).
    EXPECT_NEAR(w.window.GetZoom(), 6.0, 0.01);
    // Centred on the band, then held at the image's left edge.
    EXPECT_NEAR(w.window.GetImagePivot().x, 400 / 6.0 / 2, 0.5);
    // The middle of rows 20 to 70; at zoom 6 the view is exactly 50 rows high, so nothing pushes
    // it away. Across, the view spans 66.7 columns, more than the band's 50, and the centre moves
    // from 25 to 33.3.
    EXPECT_NEAR(w.window.GetImagePivot().y, 45, 0.5);
    w.window.SetTool(nullptr);
}

// Held for half a second the button zooms on until it comes up, about the
// press point; a shorter press is one step.
TEST_F(ViewTools, HeldButtonZoomsContinuously)
{
    for (const Kind kind : {Kind::Move, Kind::Zoom}) {
        SCOPED_TRACE(kind == Kind::Move ? "move" : "zoom");
        ShownWindow w(ISize(400, 300), ISize(800, 600));
        MoveTool move;
        ZoomTool zoom;
        AbstractTool* tool = kind == Kind::Move ? static_cast<AbstractTool*>(&move) : &zoom;
        // Asks the concrete tool, as the test holds the installed one only through a base pointer.
        const auto running = [&] { return kind == Kind::Move ? move.IsZoomingContinuously() : zoom.IsZoomingContinuously(); };
        w.window.SetTool(tool);
        // The move tool zooms only in its Ctrl mode, while the zoom tool zooms in without a key.
        const Qt::KeyboardModifiers mods = kind == Kind::Move ? Qt::ControlModifier : Qt::NoModifier;
        if (kind == Kind::Move)
            w.Key(QEvent::KeyPress, Qt::Key_Control, mods);
        // Short: one step.
        w.Press(QPoint(150, 100), Qt::LeftButton, mods);
        QTest::qWait(250);
        EXPECT_FALSE(running());
        w.Release(QPoint(150, 100), Qt::LeftButton, mods);
        EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.25);
        // Together with the 250 ms before the release this passes the half second, so a wait still
        // running from the press would show up as a changed zoom.
        QTest::qWait(400);
        EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.25) << "the wait of the short press ended with it";
        // Long: on and on.
        const DPoint at = w.window.ViewportToImage(DPoint(150, 100));
        w.Press(QPoint(150, 100), Qt::LeftButton, mods);
        // Polls while events are processed, with a limit well above the half second so that a slow
        // machine does not fail the test.
        QTRY_VERIFY_WITH_TIMEOUT(running(), 2000);
        if (kind == Kind::Zoom) {
            w.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
            EXPECT_FALSE(zoom.IsPanning()) << "Ctrl during a continuous zoom is ignored";
            EXPECT_FALSE(zoom.IsPanHeld());
            w.Key(QEvent::KeyRelease, Qt::Key_Control);
        }
        // Beyond the 1.25 left by the short press, so the zoom must have grown while the button
        // was down.
        QTRY_VERIFY_WITH_TIMEOUT(w.window.GetZoom() > 1.4, 3000);
        const DPoint now = onScreen(w, at);
        EXPECT_NEAR(now.x, 150, 1.0);
        EXPECT_NEAR(now.y, 100, 1.0);
        w.Release(QPoint(150, 100), Qt::LeftButton, mods);
        const double after = w.window.GetZoom();
        EXPECT_FALSE(running());
        // The zoom goes on growing between the polls of the wait above, so its final value can
        // only be bounded, not given exactly.
        EXPECT_LT(after, ZoomStepUp(1.4) + 0.3) << "no extra step at the release";
        // Gives a timer that outlived the release the time to change the zoom.
        QTest::qWait(100);
        EXPECT_DOUBLE_EQ(w.window.GetZoom(), after);
        if (kind == Kind::Move)
            w.Key(QEvent::KeyRelease, Qt::Key_Control);
        w.window.SetTool(nullptr);
    }
}

// Escape during a band drag hides the band; the next move and the release
// do nothing.
TEST_F(ViewTools, EscapeEndsTheBandDrag)
{
    ShownWindow w(ISize(400, 300), ISize(800, 600));
    ZoomTool tool;
    w.window.SetTool(&tool);
    const DPoint pivot = w.window.GetImagePivot();
    w.Press(QPoint(100, 100));
    w.Move(QPoint(200, 200), Qt::LeftButton);
    ASSERT_TRUE(tool.Band().IsVisible());
    w.Key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(tool.Band().IsVisible());
    // The button is still reported as down, but the drag has ended, so the move must not bring the
    // band back.
    w.Move(QPoint(250, 250), Qt::LeftButton);
    EXPECT_FALSE(tool.Band().IsVisible());
    // Far from the press and with no band: it must be taken neither as a fit nor as a click.
    w.Release(QPoint(250, 250));
    EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.0);
    EXPECT_EQ(w.window.GetImagePivot(), pivot);
    w.window.SetTool(nullptr);
}

// While the button is down Ctrl and Alt change no mode; the release takes
// its own modifiers, and a mode whose key has gone ends there.
TEST_F(ViewTools, ModifiersDuringAPressChangeNoMode)
{
    ShownWindow w(ISize(400, 300), ISize(800, 600));
    {
        MoveTool tool;
        w.window.SetTool(&tool);
        w.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        // The direction is 1 for zooming in, -1 for zooming out and 0 for panning.
        ASSERT_EQ(tool.GetZoomDirection(), 1);
        w.Press(QPoint(200, 150), Qt::LeftButton, Qt::ControlModifier);
        w.Key(QEvent::KeyRelease, Qt::Key_Control);
        w.Key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(tool.GetZoomDirection(), 1) << "the press keeps its zoom direction";
        w.Move(QPoint(150, 100), Qt::LeftButton, Qt::AltModifier);
        EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.0);
        w.Key(QEvent::KeyRelease, Qt::Key_Alt);
        // The release carries no modifiers, so two things are checked: the step follows the
        // direction fixed at the press, and only then does the tool drop the mode.
        w.Release(QPoint(150, 100), Qt::LeftButton, Qt::NoModifier);
        EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.25) << "the click zooms in as chosen at the press";
        EXPECT_EQ(tool.GetZoomDirection(), 0) << "Ctrl has gone: back to panning";
        const DPoint pivot = w.window.GetImagePivot();
        w.Press(QPoint(200, 150));
        w.Move(QPoint(190, 150), Qt::LeftButton);
        w.Release(QPoint(190, 150));
        // Ten screen pixels at zoom 1.25 are 8 image pixels.
        EXPECT_NEAR(w.window.GetImagePivot().x, pivot.x + 10 / 1.25, 1e-9);
        EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.25);
        // Still held at the release: the direction stays.
        w.Key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        w.Press(QPoint(200, 150), Qt::LeftButton, Qt::AltModifier);
        w.Release(QPoint(200, 150), Qt::LeftButton, Qt::AltModifier);
        // One step down from 1.25. The release still carries Alt, so the mode outlives the click
        // and ends with the key release below.
        EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.0);
        EXPECT_EQ(tool.GetZoomDirection(), -1);
        w.Key(QEvent::KeyRelease, Qt::Key_Alt);
        EXPECT_EQ(tool.GetZoomDirection(), 0);
        w.window.SetTool(nullptr);
    }
    {
        // The window is shared by both blocks and the first one has panned it, so the view is put
        // back before the band is measured.
        w.window.SetImagePivotZoom(DPoint(400, 300), 1.0);
        ZoomTool tool;
        w.window.SetTool(&tool);
        w.Press(QPoint(100, 100));
        w.Move(QPoint(200, 160), Qt::LeftButton);
        ASSERT_TRUE(tool.Band().IsVisible());
        w.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_FALSE(tool.IsPanning()) << "no pan starts during a band drag";
        w.Key(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(tool.IsZoomOutHeld());
        w.Move(QPoint(300, 160), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(tool.Band().IsVisible());
        w.Release(QPoint(300, 160), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
        // The band runs from (100, 100) to (300, 160): 400 / 200 = 2 is smaller than 300 / 60 = 5,
        // so the width decides.
        EXPECT_NEAR(w.window.GetZoom(), 2.0, 0.01) << "the band is fitted";
        w.Key(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier);
        w.Key(QEvent::KeyRelease, Qt::Key_Control);
        // A zoom press is not turned into a pan either.
        const double z = w.window.GetZoom();
        w.Press(QPoint(200, 150));
        w.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_FALSE(tool.IsPanning());
        w.Release(QPoint(200, 150), Qt::LeftButton, Qt::ControlModifier);
        // Computed from the zoom read before the press, because the fit above is only known to be
        // near 2.
        EXPECT_DOUBLE_EQ(w.window.GetZoom(), ZoomStepUp(z));
        w.Key(QEvent::KeyRelease, Qt::Key_Control);
        EXPECT_FALSE(tool.IsPanHeld());
        w.window.SetTool(nullptr);
    }
}

// The window's space-bar hand tool becomes a zoom tool while Ctrl is held.
TEST_F(ViewTools, SpaceBarHandZoomsWithCtrl)
{
    ShownWindow w(ISize(400, 300), ISize(800, 600));
    ZoomTool active; // the window's tool underneath
    w.window.SetTool(&active);
    // Puts the pointer at the point where the click and the cursor check take place.
    w.Move(QPoint(120, 90));
    w.Key(QEvent::KeyPress, Qt::Key_Space);
    // The hand takes over only while Space is down; the zoom tool stays set underneath and must be
    // active again at the end.
    ASSERT_TRUE(w.window.IsToolActive(&w.window.GetMoveTool()));
    w.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(w.window.GetMoveTool().GetZoomDirection(), 1);
    EXPECT_TRUE(showsCursor(w, "ZoomIn.png", 6));
    const DPoint at = w.window.ViewportToImage(DPoint(120, 90));
    w.Press(QPoint(120, 90), Qt::LeftButton, Qt::ControlModifier);
    w.Release(QPoint(120, 90), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.window.GetZoom(), 1.25);
    EXPECT_NEAR(onScreen(w, at).x, 120, 1.0);
    EXPECT_NEAR(onScreen(w, at).y, 90, 1.0);
    EXPECT_FALSE(active.IsPanHeld()) << "the keys went to the hand";
    w.Key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(w.window.GetMoveTool().GetZoomDirection(), 0);
    // Back to a pan.
    const DPoint pivot = w.window.GetImagePivot();
    w.Press(QPoint(120, 90));
    w.Move(QPoint(100, 90), Qt::LeftButton);
    w.Release(QPoint(100, 90));
    // Twenty screen pixels at zoom 1.25 are 16 image pixels.
    EXPECT_NEAR(w.window.GetImagePivot().x, pivot.x + 20 / 1.25, 1e-9);
    w.Key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(w.window.IsTemporaryToolActive());
    EXPECT_TRUE(active.IsActive());
    w.window.SetTool(nullptr);
}

} // namespace
