// The docking main window: the drop places it offers a dragged floating
// dock (sides, corners, the edges of the central area), what a drop does,
// pinned corner docks following the window, the splitter cursor and drag,
// painting through the style and the saved arrangement.

// Mouse input goes through the window system layer, so hover events and the
// application-wide filter see what a real pointer would produce.
#define QTEST_QPA_MOUSE_HANDLING

#include "gui/QtGeometryPrinters.h"
#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/IlvexMainWindow.h"
#include "gui/docking/LineDockLayout.h"
#include "gui/docking/MainDockLayout.h"
#include "gui/docking/MainWindowItem.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/StyleOptions.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"
#include "style/shadow/ShadowStyle.h"

#include "DockTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace Ilvex;
using GUI::DockPanel;
using GUI::DockPanelGroup;
using GUI::FloatingDock;
using GUI::IlvexMainWindow;
using GUI::MainDockLayout;

using DockTest::flushDeletes;

namespace {

// Registered while static objects are initialised, before main() runs, because the framework only
// sets up environments it knew of before the tests start. The framework takes ownership of the
// object; the variable is just the way to make the call at namespace scope.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_ilvexmainwindow_test"));

// Fixed hints replace the ones QLabel would measure from its text and font, so dock sizes in these
// tests do not depend on the fonts installed. The minimum is below the default hint of 160 x 120,
// which leaves docks room to shrink in splitter drags.
class Content : public QLabel {
public:
    Content(const QString& text, QSize hint)
        : QLabel(text)
        , hint_(hint)
    {
    }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return QSize(40, 30); }

private:
    QSize hint_;
};

// The group comes back without a parent, so the caller has to hand it to a dock. The action is a
// child of the group and goes with it. The id serves as object name, action text, panel id and
// label text at once.
DockPanelGroup* makeGroup(const char* id, QSize hint = QSize(160, 120))
{
    auto* group = new DockPanelGroup;
    group->setObjectName(QString::fromLatin1(id));
    auto* action = new QAction(QString::fromLatin1(id), group);
    group->addPanel(new DockPanel(id, new Content(QString::fromLatin1(id), hint), action));
    return group;
}

// The program's style, recording the main window and line dock options.
class RecordingStyle : public Style::ModernDarkShadow {
public:
    // QStyle declares this method const, hence the mutable vectors. Options are copied because the
    // caller's object need not outlive the call. The call is then passed on, so the widgets still
    // paint as usual. qstyleoption_cast yields null for an option of another type, which is then
    // not recorded.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == ComplexControl(CC_CustomBase + 3)) {
            if (const auto* o = qstyleoption_cast<const GUI::MainWindowStyleOption*>(option))
                windows.push_back(*o);
        }
        if (control == ComplexControl(CC_CustomBase + 4)) {
            if (const auto* o = qstyleoption_cast<const GUI::LineDockStyleOption*>(option))
                lines.push_back(*o);
        }
        Style::ModernDarkShadow::drawComplexControl(control, option, painter, widget);
    }
    mutable std::vector<GUI::MainWindowStyleOption> windows;
    mutable std::vector<GUI::LineDockStyleOption> lines;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { useStyle(new Style::ModernDarkShadow, 1.0); }
    void TearDown() override
    {
        DockTest::closeWindow(window);
    }

    // The scale goes in before the style is installed, so no widget is ever measured with another
    // factor. QApplication takes ownership and deletes the style it replaces; a test's own pointer
    // to a style is good until the next call.
    static void useStyle(Style::ModernDarkShadow* style, double scale)
    {
        style->setScaleFactor(scale);
        QApplication::setStyle(style);
    }

    // May be called repeatedly within a test. The former window is destroyed first and its pending
    // events and deferred deletions are run, so nothing of it acts on the new one. The central
    // pointer of the former window is replaced here as well. The 1000 x 700 window with a central
    // minimum of 100 x 100 leaves ample room for docks.
    void makeWindow()
    {
        window.reset();
        QApplication::processEvents();
        flushDeletes();
        window = std::make_unique<IlvexMainWindow>();
        central = new QWidget;
        central->setMinimumSize(100, 100);
        window->setCentralWidget(central);
        window->setGeometry(100, 80, 1000, 700);
        window->show();
        settle();
    }
    // The first round delivers queued layout requests, activate() carries out a pass that is still
    // due, and the second round delivers the resize, move and show events that pass has caused.
    // Geometry read without this may still be the old one.
    void settle()
    {
        QApplication::processEvents();
        window->layout()->activate();
        QApplication::processEvents();
    }
    MainDockLayout* layout() const { return window->dockLayout(); }
    // In window coordinates and asked of the layout anew at each call. Tests that keep a copy rely
    // on the area not changing meanwhile.
    QRect centralRect() const { return layout()->centralRect(); }
    QPoint global(const QPoint& p) const { return window->mapToGlobal(p); }

    // Index -1 appends, so the groups stand in the order of the ids. The height grows by 150 for
    // each id, for example 180 x 300 for two. setGeometry() places the inside of the window; a
    // test that needs the frame in an exact place calls move() afterwards.
    FloatingDock* makeFloating(std::initializer_list<const char*> ids, const QPoint& globalTopLeft)
    {
        auto* dock = new FloatingDock(window.get());
        for (const char* id : ids)
            dock->insertWidget(-1, makeGroup(id));
        dock->setGeometry(QRect(globalTopLeft, QSize(180, 150 * int(ids.size()))));
        dock->show();
        QApplication::processEvents();
        return dock;
    }

    // A line dock of one group on a side, through the drop path.
    GUI::LineDock* dropOnSide(int area, std::initializer_list<const char*> ids)
    {
        FloatingDock* floating = makeFloating(ids, global(centralRect().center()));
        window->takeDock(floating, std::make_shared<IlvexMainWindow::Options>(QRect(), area, -1));
        settle();
        flushDeletes();
        // The area is a single bit (1 left, 2 right, 4 top, 8 bottom) and the side is its
        // position, so 4 gives side 2. Anything else would fall through to side 3, so callers pass
        // just one of the four bits.
        const int side = area == 1 ? 0 : area == 2 ? 1 : area == 4 ? 2 : 3;
        const auto& docks = layout()->docks(MainDockLayout::Side(side));
        // The list has one slot per ring, null where this side has no dock in that ring. Going
        // backwards finds the dock in the highest ring, which is where a drop without a ring index
        // is expected to end. Callers assert the result, since an empty side gives null.
        for (int i = docks.size() - 1; i >= 0; --i) {
            if (docks.at(i))
                return qobject_cast<GUI::LineDock*>(docks.at(i)->widget());
        }
        return nullptr;
    }

    // The offer at a point: none when area is 0, else that area with the
    // zone and no ring index.
    void expectOffer(const QPoint& local, GUI::fDockArea areas, QWidget* dragged, int area, const QRect& zone)
    {
        const auto o = optionsAt(local, areas, dragged);
        if (area == 0) {
            EXPECT_FALSE(o);
            return;
        }
        ASSERT_TRUE(o);
        EXPECT_EQ(o->area, area);
        EXPECT_EQ(o->index, -1);
        EXPECT_EQ(o->rect, zone);
    }

    // The pointer position and the dragged dock are separate inputs: edges go by the point,
    // corners by the dock's frame, so tests can vary one and hold the other. The result is null
    // both when nothing is offered and when the offer is not the main window's own kind.
    std::shared_ptr<IlvexMainWindow::Options> optionsAt(const QPoint& local, GUI::fDockArea areas, QWidget* dragged)
    {
        return std::dynamic_pointer_cast<IlvexMainWindow::Options>(
            window->dockOptionsAt(global(local), areas, dragged));
    }

    std::unique_ptr<IlvexMainWindow> window;
    // Belongs to the window once set there, so it is valid from makeWindow() until that window is
    // destroyed.
    QWidget* central = nullptr;
};

// ---------------------------------------------------------------------------
// Corners.

TEST_F(MainWindowTest, CornersAreOfferedWhileFreeToADockWhoseFrameLiesInTheSquare)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        useStyle(new Style::ModernDarkShadow, scale);
        makeWindow();
        const QRect c = centralRect();
        // 128 pixels at scale 1.0 and 192 at 1.5, the side of the corner square.
        const int d = int(128 * scale);
        FloatingDock* dragged = makeFloating({"A"}, QPoint());
        // The pointer stays in the middle for all cases, far from the edge zones, so an offer can
        // come from the position of the frame alone.
        const QPoint inside = c.center();
        const QRect leftSquare(c.topLeft(), QSize(d, d));
        // QRect::right() is the last column inside the rectangle. The square therefore ends one
        // column before the last: with right() at 999 and d at 128 it spans columns 871 to 998.
        // The left square starts on the very first column.
        const QRect rightSquare(QPoint(c.right() - d, c.top()), QPoint(c.right() - 1, c.top() + d - 1));
        const int w = dragged->frameGeometry().width();
        struct Case {
            const char* what;
            QPoint frameTopLeft; // in window coordinates
            int area;
            QRect zone;
        };
        // For the right corner the frame's last column counts. A frame at x = right - w + 1 ends
        // exactly on the area's last column. Moving it d - 1 further in still counts, d does not,
        // and one column past the edge does not either. On the left the frame's first column and
        // top row are judged in the same way.
        const Case cases[] = {
            {"top-left at the corner", c.topLeft(), 0x10, leftSquare},
            {"top-left at d - 1", c.topLeft() + QPoint(d - 1, d - 1), 0x10, leftSquare},
            {"top-left at d across", c.topLeft() + QPoint(d, 0), 0, {}},
            {"top-left above the area", c.topLeft() + QPoint(0, -1), 0, {}},
            {"top-right flush", QPoint(c.right() - w + 1, c.top()), 0x20, rightSquare},
            {"top-right d - 1 in", QPoint(c.right() - w + 1 - (d - 1), c.top() + d - 1), 0x20, rightSquare},
            {"top-right d in", QPoint(c.right() - w + 1 - d, c.top()), 0, {}},
            {"top-right past the edge", QPoint(c.right() - w + 2, c.top()), 0, {}},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            // For a window move() sets the top-left of the frame, not of the inside, which matches
            // the frame width used in the cases.
            dragged->move(global(k.frameTopLeft));
            // Without a corner the pointer lies far from every edge: nothing.
            expectOffer(inside, 0x3f, dragged, k.area, k.zone);
        }
        // Without the corner bits in the areas nothing is offered either.
        dragged->move(global(c.topLeft()));
        // 0x0f holds the four side bits only; 0x3f adds 0x10 and 0x20 for the two corners. The
        // frame sits exactly on the corner here, so the missing bits alone decide.
        EXPECT_FALSE(optionsAt(inside, 0x0f, dragged));
    }
}

TEST_F(MainWindowTest, APinnedCornerSendsTheDropToTheNearestEdgeUntilItsDockIsDraggedAway)
{
    makeWindow();
    const QRect c = centralRect();
    FloatingDock* pinned = makeFloating({"P"}, global(c.topLeft()));
    FloatingDock* other = makeFloating({"O"}, global(c.topLeft()));
    // A corner area keeps the floating dock as it is and ties it to the window; a side area would
    // move its widgets into a line dock. That is why the corner can be compared with the same
    // pointer afterwards.
    window->takeDock(pinned, std::make_shared<IlvexMainWindow::Options>(QRect(), 0x10, -1));
    ASSERT_TRUE(window->topLeftCorner());
    EXPECT_EQ(window->topLeftCorner()->dock(), pinned);
    // The pinned dock snaps to the corner.
    EXPECT_EQ(pinned->pos(), global(c.topLeft()));

    // Another dock over the square is offered the left edge instead.
    const QPoint nearLeft(c.left() + 10, c.top() + 60);
    auto o = optionsAt(nearLeft, 0x3f, other);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->area, 0x01);
    EXPECT_EQ(o->rect, QRect(QPoint(c.left(), c.top()), QPoint(c.left() + 49, c.bottom())));

    // The pinned dock itself being dragged frees the corner at once and is
    // offered it again.
    pinned->move(global(c.topLeft() + QPoint(5, 5)));
    // Asked with the pinned dock itself as the dragged one, its own hold on the corner must not
    // count against it. The frame is 5 pixels in from the corner, well within the square.
    o = optionsAt(nearLeft, 0x3f, pinned);
    EXPECT_FALSE(window->topLeftCorner());
    ASSERT_TRUE(o);
    EXPECT_EQ(o->area, 0x10);
    // The freed dock no longer follows the window.
    const QPoint before = pinned->pos();
    window->move(window->pos() + QPoint(30, 20));
    QApplication::processEvents();
    EXPECT_EQ(pinned->pos(), before);
}

TEST_F(MainWindowTest, PinnedDocksFollowAWindowMove)
{
    makeWindow();
    // The offsets lie between a corner of the central area and the same corner of the dock, so the
    // right one is measured at the frame's top-right.
    layout()->setTopLeftOffset(QPoint(4, 6));
    layout()->setTopRightOffset(QPoint(-3, 2));
    FloatingDock* left = makeFloating({"L"}, QPoint(0, 0));
    FloatingDock* right = makeFloating({"R"}, QPoint(0, 0));
    window->setTopLeftCorner(left);
    window->setTopRightCorner(right);
    // Two moves with different signs: a position derived afresh from the corner passes both, while
    // one that added up its offset at each move would drift on the second.
    for (const QPoint& shift : {QPoint(50, 30), QPoint(-20, 45)}) {
        window->move(window->pos() + shift);
        QApplication::processEvents();
        const QRect c = centralRect();
        EXPECT_EQ(left->pos(), global(c.topLeft()) + QPoint(4, 6));
        // Both top-right points use the last column inside their rectangle, so the one-pixel
        // convention of QRect cancels out in the comparison.
        const QPoint topRight = global(c.topRight()) + QPoint(-3, 2);
        EXPECT_EQ(right->frameGeometry().topRight(), topRight);
    }
    // Pinning another dock lets the first go.
    FloatingDock* next = makeFloating({"N"}, QPoint(0, 0));
    window->setTopLeftCorner(next);
    // Read after the corner has gone to the next dock and before the window moves, so a difference
    // later can only come from the window's move.
    const QPoint leftAt = left->pos();
    window->move(window->pos() + QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_EQ(left->pos(), leftAt);
    EXPECT_EQ(next->pos(), global(centralRect().topLeft()) + QPoint(4, 6));
}

// ---------------------------------------------------------------------------
// Edges of the central area.

TEST_F(MainWindowTest, EqualDistancesTryLeftRightTopBottomAndTheRoomTestCanRefuse)
{
    makeWindow();
    const QRect c = centralRect();
    FloatingDock* dragged = makeFloating({"A"}, QPoint());
    // Keep the dragged frame away from the corner squares.
    dragged->move(global(c.center()));
    // What the dock needs standing upright at the left or right, and lying at the top or bottom.
    // The room test weighs these against the central widget's minimum.
    const QSize upright = dragged->minimumSizeFor(Qt::Vertical);
    const QSize lying = dragged->minimumSizeFor(Qt::Horizontal);
    // The zones are 50 pixels deep. Left and top start on the first column or row (left to left +
    // 49), while right and bottom stop one short of the last (right - 50 to right - 1).
    const QRect leftZone(QPoint(c.left(), c.top()), QPoint(c.left() + 49, c.bottom()));
    const QRect rightZone(QPoint(c.right() - 50, c.top()), QPoint(c.right() - 1, c.bottom()));
    const QRect topZone(QPoint(c.left(), c.top()), QPoint(c.right(), c.top() + 49));
    const QRect bottomZone(QPoint(c.left(), c.bottom() - 50), QPoint(c.right(), c.bottom() - 1));
    const QSize roomy(100, 100);
    // Central minimum sizes that leave no room beside or above a dock.
    const QSize noSideRoom(c.width() - upright.width() + 1, 100);
    const QSize noTopRoom(100, c.height() - lying.height() + 1);
    struct Case {
        const char* what;
        QPoint at;
        int areas;
        QSize centralMin;
        int area; // 0 for none
        QRect zone;
    };
    // A point 10 pixels in from two edges is equally near to both, so the order of trial decides.
    // The mask 0x3e clears the left bit and 0x0e leaves right, top and bottom. A point 60 pixels
    // in lies beyond the 50 pixel zone.
    const Case cases[] = {
        {"left before top", c.topLeft() + QPoint(10, 10), 0x3f, roomy, 0x01, leftZone},
        {"right before top", QPoint(c.right() - 10, c.top() + 10), 0x3f, roomy, 0x02, rightZone},
        {"left before bottom", QPoint(c.left() + 10, c.bottom() - 10), 0x3f, roomy, 0x01, leftZone},
        {"top when left is not allowed", c.topLeft() + QPoint(10, 10), 0x3e, roomy, 0x04, topZone},
        {"bottom when only bottom is allowed", QPoint(c.left() + 10, c.bottom() - 10), 0x08, roomy, 0x08, bottomZone},
        {"top when there is no room beside", c.topLeft() + QPoint(10, 10), 0x3f, noSideRoom, 0x04, topZone},
        {"no room beside, left only", c.topLeft() + QPoint(10, 10), 0x01, noSideRoom, 0, {}},
        {"left when there is no room above", c.topLeft() + QPoint(10, 10), 0x3f, noTopRoom, 0x01, leftZone},
        {"nearest edge is out of its zone", QPoint(c.left() + 60, c.center().y()), 0x01, roomy, 0, {}},
        {"nearest edge not allowed, the others far", QPoint(c.left() + 10, c.center().y()), 0x0e, roomy, 0, {}},
        {"outside the central area", QPoint(c.left() - 1, c.center().y()), 0x3f, roomy, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        central->setMinimumSize(k.centralMin);
        settle();
        // The zones above were computed from the first central area. A larger minimum must not
        // have resized the window, or they would describe other places.
        ASSERT_EQ(centralRect(), c);
        expectOffer(k.at, k.areas, dragged, k.area, k.zone);
    }
}

TEST_F(MainWindowTest, SideStripsComeBeforeTheCentralArea)
{
    makeWindow();
    GUI::LineDock* left = dropOnSide(1, {"A"});
    ASSERT_TRUE(left);
    FloatingDock* dragged = makeFloating({"B"}, QPoint());
    // The frame is kept in the middle so that no corner is offered ahead of the strip.
    dragged->move(global(centralRect().center()));
    // On the window's left strip: a new ring 0 on the left.
    auto o = optionsAt(QPoint(3, 300), 0x3f, dragged);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->area, 0x01);
    EXPECT_EQ(o->index, 0);
    QRect zone;
    int index = -1;
    // The layout is asked directly for the same point, so the offer is compared with its source
    // instead of with fixed pixels.
    ASSERT_TRUE(layout()->leftDropZone(QPoint(3, 300), zone, index));
    EXPECT_EQ(o->rect, zone);
    // Dropped there, the new dock lies outside the first.
    window->takeDock(dragged, o);
    settle();
    ASSERT_EQ(layout()->ringCount(), 2);
    EXPECT_EQ(layout()->docks(MainDockLayout::Left).at(1)->widget(), left);
    EXPECT_LT(layout()->docks(MainDockLayout::Left).at(0)->widget()->x(), left->x());
}

// ---------------------------------------------------------------------------
// Drops.

TEST_F(MainWindowTest, ASideDropMovesEveryItemIntoANewLineDockInOrder)
{
    makeWindow();
    FloatingDock* floating = makeFloating({"A", "B", "C"}, global(centralRect().center()));
    QPointer<FloatingDock> watch(floating);
    // Noted before the drop because the floating dock is gone afterwards. Comparing pointers later
    // shows that the widgets themselves were moved and not built again.
    QWidget* items[] = {floating->widgetAt(0), floating->widgetAt(1), floating->widgetAt(2)};
    window->takeDock(floating, std::make_shared<IlvexMainWindow::Options>(QRect(), 0x02, -1));
    settle();
    flushDeletes();
    EXPECT_FALSE(watch) << "the emptied floating dock is deleted";
    ASSERT_EQ(layout()->ringCount(), 1);
    auto* dock = qobject_cast<GUI::LineDock*>(layout()->docks(MainDockLayout::Right).at(0)->widget());
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->parentWidget(), window.get());
    EXPECT_FALSE(dock->isWindow());
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->orientation(), Qt::Vertical);
    ASSERT_EQ(dock->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dock->lineLayout()->itemAt(i)->widget(), items[i]);
    // The dock lies at the right edge, left of the shadow allowance.
    EXPECT_EQ(dock->geometry().right(), window->width() - 2);
    EXPECT_EQ(layout()->areaOf(items[1]), 0x02);
}

TEST_F(MainWindowTest, TakingTheLastWidgetRemovesTheLineDockFromItsSide)
{
    makeWindow();
    GUI::LineDock* dock = dropOnSide(4, {"A", "B"});
    ASSERT_TRUE(dock);
    QPointer<GUI::LineDock> watch(dock);
    // The taken widget now belongs to the test. Index 0 is used twice because the second widget
    // moves up once the first is gone.
    std::unique_ptr<QWidget> a(dock->takeWidget(0));
    EXPECT_EQ(layout()->ringCount(), 1);
    std::unique_ptr<QWidget> b(dock->takeWidget(0));
    // The dock leaves the layout within the call, while the object itself lives until the events
    // and deferred deletions below have run. It can therefore still be asked whether it is
    // visible.
    EXPECT_EQ(layout()->ringCount(), 0);
    EXPECT_EQ(layout()->count(), 0);
    EXPECT_FALSE(dock->isVisible());
    QApplication::processEvents();
    flushDeletes();
    EXPECT_FALSE(watch);
    settle(); // a pass without the dock
}

// ---------------------------------------------------------------------------
// Splitter cursor and drag.

class SplitterDragTest : public MainWindowTest {
protected:
    // A left line dock (resizable) and the point on its splitter strip.
    void build(double scale)
    {
        // Called again for each scale within a test, it replaces the style, the window, the dock
        // and the point together, so values read from an earlier build must not be reused.
        useStyle(new Style::ModernDarkShadow, scale);
        makeWindow();
        dock = dropOnSide(1, {"A"});
        ASSERT_TRUE(dock);
        settle();
        // The splitters of a side are keyed by ring. The dock dropped first is in ring 0.
        ASSERT_TRUE(layout()->splitters(MainDockLayout::Left).contains(0));
        const QRect s = layout()->splitters(MainDockLayout::Left).value(0);
        // The first column of the strip at the mid-height of the central area, well clear of the
        // window's top and bottom.
        onSplitter = QPoint(s.left(), centralRect().center().y());
    }
    // Sent to the native window handle, so the position is in window coordinates and the event
    // takes the way of real pointer input down to the widgets.
    void hover(const QPoint& local) { QTest::mouseMove(window->windowHandle(), local); }

    GUI::LineDock* dock = nullptr;
    QPoint onSplitter;
};

TEST_F(SplitterDragTest, TheSplitCursorIsSetOnceAndUnsetOffTheStrip)
{
    build(1.0);
    hover(onSplitter + QPoint(40, 0)); // inside the central area
    EXPECT_FALSE(layout()->cursorOverridden());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    hover(onSplitter);
    EXPECT_TRUE(layout()->cursorOverridden());
    EXPECT_EQ(window->cursor().shape(), Qt::SplitHCursor);
    // Once set, moves along the strip leave the cursor alone: a shape put
    // there meanwhile stays.
    window->setCursor(Qt::CrossCursor);
    hover(onSplitter + QPoint(0, 30));
    hover(onSplitter + QPoint(1, 60));
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(layout()->cursorOverridden());
    // Leaving the strip unsets the window's cursor altogether, so the probe goes too and the
    // default arrow shows again.
    hover(onSplitter + QPoint(40, 60));
    EXPECT_FALSE(layout()->cursorOverridden());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // A top or bottom strip gives the vertical split cursor.
    GUI::LineDock* top = dropOnSide(4, {"T"});
    ASSERT_TRUE(top);
    settle();
    // The top dock came second and has ring 1, as the left dock already holds ring 0.
    ASSERT_TRUE(layout()->splitters(MainDockLayout::Top).contains(1));
    const QRect s = layout()->splitters(MainDockLayout::Top).value(1);
    hover(QPoint(s.center().x(), s.top()));
    EXPECT_EQ(window->cursor().shape(), Qt::SplitVCursor);
}

TEST_F(SplitterDragTest, SmallMovesWaitAndTheReleaseAppliesTheRest)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        build(scale);
        // Truncated, so 3 at scale 1.0 and 4 at 1.5. At scale 1.0 the test runs as follows: +3
        // does nothing, +4 widens by 4, +6 still shows 4 because only 2 are new, and the release
        // brings it to 6.
        const int t = int(3 * scale);
        const int width0 = dock->width();
        hover(onSplitter);
        ASSERT_TRUE(layout()->cursorOverridden());
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, onSplitter);
        EXPECT_TRUE(layout()->isDragging());
        QTest::mouseMove(window->windowHandle(), onSplitter + QPoint(t, 0));
        settle();
        EXPECT_EQ(dock->width(), width0) << "a move of the threshold changes nothing";
        QTest::mouseMove(window->windowHandle(), onSplitter + QPoint(t + 1, 0));
        settle();
        // Once past the threshold the whole distance from the press is applied, not just the part
        // beyond the threshold.
        EXPECT_EQ(dock->width(), width0 + t + 1);
        QTest::mouseMove(window->windowHandle(), onSplitter + QPoint(t + 3, 0));
        settle();
        EXPECT_EQ(dock->width(), width0 + t + 1) << "2 pixels more wait";
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, onSplitter + QPoint(t + 3, 0));
        settle();
        EXPECT_FALSE(layout()->isDragging());
        EXPECT_EQ(dock->width(), width0 + t + 3) << "the release applies the rest, and the dock keeps it";
    }
}

// A widget that takes every press for itself.
class Grabby : public QWidget {
public:
    int presses = 0;

protected:
    // Accepting the press ends its way up the parents. The window would not see it through
    // ordinary event delivery, so a drag that still starts proves that the window looked at the
    // press first.
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        e->accept();
    }
};

TEST_F(SplitterDragTest, APressOnAChildOverTheStripStillStartsTheDrag)
{
    build(1.0);
    auto* grabby = new Grabby;
    QWidget* replaced = central;
    window->setCentralWidget(grabby);
    settle();
    EXPECT_FALSE(replaced->isVisible());
    // The replaced widget is hidden but stays a child of the window, which goes on owning it.
    EXPECT_EQ(replaced->parentWidget(), window.get());
    // The strip overlaps the central widget. Without this the test would press on the bare window
    // and prove nothing about children.
    ASSERT_EQ(window->childAt(onSplitter), grabby);
    const int width0 = dock->width();
    // Away from the strip the child gets its press.
    QTest::mouseMove(window->windowHandle(), onSplitter + QPoint(40, 0));
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, onSplitter + QPoint(40, 0));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, onSplitter + QPoint(40, 0));
    EXPECT_EQ(grabby->presses, 1);
    EXPECT_FALSE(layout()->isDragging());
    // On the strip the window takes it.
    hover(onSplitter);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, onSplitter);
    // Still 1 from the press away from the strip: the press that starts the drag does not reach
    // the child as well.
    EXPECT_EQ(grabby->presses, 1);
    EXPECT_TRUE(layout()->isDragging());
    QTest::mouseMove(window->windowHandle(), onSplitter + QPoint(-30, 0));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, onSplitter + QPoint(-30, 0));
    settle();
    EXPECT_FALSE(layout()->isDragging());
    EXPECT_EQ(dock->width(), width0 - 30);
}

// ---------------------------------------------------------------------------
// Painting and state.

TEST_F(MainWindowTest, PaintsTheDockListsAndTellsLineDocksTheirSide)
{
    auto* style = new RecordingStyle;
    useStyle(style, 1.0);
    makeWindow();
    GUI::LineDock* left = dropOnSide(1, {"A"});
    GUI::LineDock* bottom = dropOnSide(8, {"B"});
    ASSERT_TRUE(left && bottom);
    // Drops the records of the paints made while the window was shown and the docks went in, so
    // the last record is from the grab below.
    style->windows.clear();
    style->lines.clear();
    (void)window->grab();
    ASSERT_FALSE(style->windows.empty());
    const GUI::MainWindowStyleOption& o = style->windows.back();
    // Each side's list covers all the rings, with null where the side has no dock. Left was
    // dropped first and has ring 0, bottom has ring 1, and right is empty in ring 0.
    ASSERT_EQ(o.left.size(), layout()->ringCount());
    ASSERT_EQ(o.bottom.size(), layout()->ringCount());
    EXPECT_EQ(o.left.at(0)->widget(), left);
    EXPECT_EQ(o.bottom.at(1)->widget(), bottom);
    EXPECT_EQ(o.right.at(0), nullptr);
    EXPECT_EQ(o.rect, window->rect());
    std::vector<int> areas;
    for (const GUI::LineDockStyleOption& l : style->lines)
        areas.push_back(l.area);
    // Only the presence of both areas is checked, as the number and order of the line dock paints
    // do not matter here.
    EXPECT_NE(std::find(areas.begin(), areas.end(), 1), areas.end());
    EXPECT_NE(std::find(areas.begin(), areas.end(), 8), areas.end());
}

TEST_F(MainWindowTest, ReportsWindowStateChanges)
{
    makeWindow();
    std::vector<Qt::WindowStates> states;
    QObject::connect(window.get(), &IlvexMainWindow::myStateChanged,
                     [&states](Qt::WindowStates s) { states.push_back(s); });
    window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    ASSERT_FALSE(states.empty());
    // Tested as a flag because other state bits may be set along with it; the return to normal is
    // compared as a whole.
    EXPECT_TRUE(states.back() & Qt::WindowMinimized);
    window->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(states.back(), Qt::WindowNoState);
    EXPECT_EQ(window->dockType(), 0x06);
    // 0x20 is the highest of the six area bits in 0x3f, and 0x40 is the first one beyond them.
    EXPECT_TRUE(window->acceptsArea(0x20));
    EXPECT_FALSE(window->acceptsArea(0x40));
}

TEST_F(MainWindowTest, SaveStateWritesOffsetsAndOneElementPerDock)
{
    makeWindow();
    // The order of the drops matters: it settles the rings and with them the element numbers
    // expected below.
    dropOnSide(1, {"A"});
    dropOnSide(4, {"B", "C"});
    dropOnSide(2, {"D"});
    // Rings: 0 left A, 1 top B C, 2 right D (a right dock cannot join a
    // ring holding a top dock).
    layout()->setTopLeftOffset(QPoint(3, -4));
    layout()->setTopRightOffset(QPoint(-7, 8));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.ini"));
    {
        QSettings ini(path, QSettings::IniFormat);
        // A leftover element far beyond the three that are written. If saving merely wrote over
        // the array, this value would survive next to the new ones.
        ini.setValue(QStringLiteral("Root/IlvexMainWindow/9/Area"), 77);
        TSettings<QSettings> store(&ini);
        SettingsGroupRW root(&store, QStringLiteral("Root"));
        window->saveState(root);
        // Written out before the block ends, so the second QSettings below reads what is in the
        // file.
        ini.sync();
    }
    QSettings read(path, QSettings::IniFormat);
    const auto v = [&read](const char* key) { return read.value(QStringLiteral("Root/IlvexMainWindow/") + QLatin1String(key)); };
    EXPECT_EQ(v("TopLeftOffsetX").toInt(), 3);
    EXPECT_EQ(v("TopLeftOffsetY").toInt(), -4);
    EXPECT_EQ(v("TopRightOffsetX").toInt(), -7);
    EXPECT_EQ(v("TopRightOffsetY").toInt(), 8);
    EXPECT_EQ(v("size").toInt(), 3);
    EXPECT_FALSE(v("9/Area").isValid()) << "the old array is replaced";
    ASSERT_EQ(layout()->ringCount(), 3);
    // Elements count from 1 and follow the rings, so ring 0 is element 1. Its Area value is the
    // bit of the side, not the number of the side.
    EXPECT_EQ(v("1/Area").toInt(), 1);
    EXPECT_EQ(v("2/Area").toInt(), 4);
    EXPECT_EQ(v("3/Area").toInt(), 2);
    EXPECT_EQ(v("1/LineDock/1/DockPanelGroup/1/DockPanel/IdString").toString(), QStringLiteral("A"));
    EXPECT_EQ(v("2/LineDock/size").toInt(), 2);
    EXPECT_EQ(v("2/LineDock/2/DockPanelGroup/1/DockPanel/IdString").toString(), QStringLiteral("C"));
    EXPECT_EQ(v("3/LineDock/1/DockPanelGroup/1/DockPanel/IdString").toString(), QStringLiteral("D"));
    EXPECT_TRUE(v("2/LineDock/SavedWidth").isValid());
}

} // namespace
