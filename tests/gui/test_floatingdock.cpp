// Floating docks: their border hit test, moving by the first group's header
// and the dock type they announce, fitting to their content within the
// screen, hiding with a minimized parent, the corner holder, and a torn-out
// tab dropped onto another group.

// Mouse input goes through the window system layer, so the toolkit's record
// of the pressed widget is really set and handed to the dock.
#define QTEST_QPA_MOUSE_HANDLING

#include "gui/docking/BaseDock.h"
#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/DockPanelGroupLayout.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/LineDockLayout.h"
#include "gui/docking/TabBar.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"
#include "style/shadow/ShadowStyle.h"

#include "DockTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QStatusTipEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

#include <memory>
#include <vector>

using namespace Ilvex;
using GUI::DockPanel;
using GUI::DockPanelGroup;
using GUI::FloatingDock;

using DockTest::flushDeletes;

namespace {

// Registering at static initialisation puts the environment in place before RUN_ALL_TESTS starts.
// googletest takes ownership of it, and the variable is there just to make the call happen.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_floatingdock_test"));

// A content widget with a fixed wish for its size and a small minimum.
class Content : public QLabel {
public:
    Content(const QString& text, QSize hint)
        : QLabel(text)
        , hint_(hint)
    {
        // The start size equals the hint, so a layout that goes by the current size and one that
        // asks sizeHint() get the same answer.
        resize(hint);
    }
    QSize sizeHint() const override { return hint_; }
    // Far below the default hint of 160 x 120, which leaves the docks room to shrink. The border
    // drag test needs that: it asserts that the minimum width lies more than 20 pixels below the
    // current one.
    QSize minimumSizeHint() const override { return QSize(40, 30); }

private:
    QSize hint_;
};

// Each id serves as panel id, label text and action text, so a test can recognise a panel by
// idString after it has moved to another group. Panels keep the order of the list: panelAt(0) is
// the first id. The group has no parent yet; the caller hands it to a dock through insertWidget().
DockPanelGroup* makeGroup(std::initializer_list<const char*> ids, QSize hint = QSize(160, 120))
{
    auto* group = new DockPanelGroup;
    for (const char* id : ids) {
        // The action is a child of the group and so lives as long as the group, even when its
        // panel leaves for another one.
        auto* action = new QAction(QString::fromLatin1(id), group);
        group->addPanel(new DockPanel(id, new Content(QString::fromLatin1(id), hint), action));
    }
    return group;
}

class FloatingDockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QApplication takes ownership of the style. It is set before the test's first widget
        // exists, so the docks are measured with this style from the start.
        QApplication::setStyle(new Style::ModernDarkShadow);
        // Parent of the docks the tests create on the heap, which therefore go away with it unless
        // a test deletes them earlier.
        window = std::make_unique<QWidget>();
        window->setGeometry(0, 0, 800, 600);
        window->show();
    }
    void TearDown() override
    {
        DockTest::closeWindow(window);
    }

    // Builds a dock ready to be measured: the groups are appended in the given order (index -1),
    // then the dock gets its geometry, is shown and settled. The window owns the result. A test
    // may still delete it itself, since a QWidget leaves its parent when destroyed.
    FloatingDock* makeDock(const QRect& geometry, std::initializer_list<DockPanelGroup*> groups)
    {
        auto* dock = new FloatingDock(window.get());
        for (DockPanelGroup* g : groups)
            dock->insertWidget(-1, g);
        dock->setGeometry(geometry);
        dock->show();
        settle(dock);
        return dock;
    }
    // The first round handles the show and the layout requests it posted, activate() applies the
    // layout at once, and the second round delivers what the layout posted in turn. Without this,
    // header and tab positions read right after show() could still be provisional.
    static void settle(FloatingDock* dock)
    {
        QApplication::processEvents();
        dock->layout()->activate();
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
};

// ---------------------------------------------------------------------------
// Borders.

TEST_F(FloatingDockTest, BorderHitTestFollowsTheMarginsAndTheCorners)
{
    FloatingDock* dock = makeDock(QRect(100, 100, 300, 300), {makeGroup({"A"})});
    // Leave room to both sides so that both directions can change.
    dock->setMinimumSize(50, 50);
    dock->setMaximumSize(1000, 1000);
    dock->resize(300, 300);
    // Read back from the dock, so the cases below follow the size it really has and not the one
    // asked for.
    const int w = dock->width();
    const int h = dock->height();
    const QMargins m = dock->contentsMargins();
    const int s = int(3 * Style::scaleFactor());
    // The cases at w / 2 expect no left edge, which holds only while the left zone ends before the
    // middle.
    ASSERT_LT(m.left() + s, w / 2);

    struct Case {
        const char* name;
        QPoint at;
        // A sum of bits: 1 left, 2 top, 4 right, 8 bottom. Corners add two of them: top-left 1 + 2
        // = 3, top-right 2 + 4 = 6, bottom-left 1 + 8 = 9, bottom-right 4 + 8 = 12.
        int edges;
    };
    // Coordinates are the dock's own, with w - 1 and h - 1 as the last column and row. That is why
    // the bottom case counts back from h - 1 to mirror the top one, and why x = w already lies
    // outside and gives 0.
    const Case cases[] = {
        {"1 px inside the right", {w - 2, h / 2}, 4},
        {"last column", {w - 1, h / 2}, 4},
        {"3 px inside the right", {w - 4, h / 2}, 0},
        {"left up to margin + 3s", {m.left() + s, h / 2}, 1},
        {"one past the left zone", {m.left() + s + 1, h / 2}, 0},
        {"top zone", {w / 2, m.top() + s}, 2},
        {"bottom zone", {w / 2, h - 1 - (m.bottom() + s)}, 8},
        {"top-left corner x + y = 10", {4, 6}, 3},
        {"top-right corner", {w - 3, 2}, 6},
        {"bottom-left corner", {2, h - 3}, 9},
        {"bottom-right corner", {w - 5, h - 5}, 12},
        {"middle", {w / 2, h / 2}, 0},
        {"outside", {w, h / 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dock->edgesAt(c.at), c.edges);
    }

    // A dock that cannot change its width has no left or right zone, nor
    // corners.
    dock->setFixedWidth(w);
    EXPECT_EQ(dock->edgesAt({w - 2, h / 2}), 0);
    // Near the top-left corner, but with the left direction gone only the top remains: 2 instead
    // of the corner's 3.
    EXPECT_EQ(dock->edgesAt({4, 2}), 2);
}

TEST_F(FloatingDockTest, HoveringABorderShowsTheResizeCursor)
{
    FloatingDock* dock = makeDock(QRect(100, 100, 300, 300), {makeGroup({"A"})});
    dock->setMinimumSize(50, 50);
    dock->setMaximumSize(1000, 1000);
    dock->resize(300, 300);
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {{4, 4}, Qt::SizeFDiagCursor},
        {{dock->width() - 3, 2}, Qt::SizeBDiagCursor},
        {{dock->width() - 1, 150}, Qt::SizeHorCursor},
        {{150, dock->height() - 1}, Qt::SizeVerCursor},
    };
    for (const Case& c : cases) {
        // Sent directly to the dock, so the result depends on the event's position alone and not
        // on where the real pointer stands.
        QHoverEvent hover(QEvent::HoverMove, c.at, QPoint(150, 150));
        QApplication::sendEvent(dock, &hover);
        EXPECT_EQ(dock->cursor().shape(), c.shape);
        // The dock remembers the edges its cursor was set for, and that record has to agree with
        // the hit test at the same point.
        EXPECT_EQ(dock->cursorEdges(), dock->edgesAt(c.at));
    }
    // Leaving must reset both the remembered edges and the cursor shape. If only one were reset,
    // the next hover would start from a state that contradicts what is shown.
    QHoverEvent leave(QEvent::HoverLeave, QPoint(-1, -1), QPoint(4, 4));
    QApplication::sendEvent(dock, &leave);
    EXPECT_EQ(dock->cursorEdges(), 0);
    EXPECT_EQ(dock->cursor().shape(), Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------
// Moving.

TEST_F(FloatingDockTest, MovingByTheFirstHeaderAnnouncesTheDockType)
{
    struct Case {
        const char* name;
        int groups;
        // Bits of the ways in which the dock may join another place: 0x02 is the line, and 0x01
        // adds the tabs. A dock with two groups loses the tab bit.
        int type;
    };
    const Case cases[] = {
        {"one group may become tabs", 1, 0x03},
        {"two groups only a line", 2, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockPanelGroup* first = makeGroup({"A"});
        FloatingDock* dock = c.groups == 1 ? makeDock(QRect(100, 100, 250, 300), {first})
                                           : makeDock(QRect(100, 100, 250, 300), {first, makeGroup({"B"})});
        // Turns null by itself should the dock be deleted during the drop, which keeps the
        // clean-up at the end of the loop valid in both cases.
        QPointer<FloatingDock> guard(dock);
        // The lowest row of the header, below the top border's zone.
        const GUI::TabBar* bar = first->groupLayout()->tabBar();
        const QPoint local(first->width() / 2, bar->y() + bar->height() - 1);
        // The press has to hit the header and miss the border zones. A point inside a zone would
        // start a resize, and the checks on moving would then fail for the wrong reason.
        ASSERT_TRUE(first->tabAreaContains(first->mapToGlobal(local)));
        ASSERT_EQ(dock->edgesAt(dock->mapFromGlobal(first->mapToGlobal(local))), 0);
        // Kept in global coordinates because the dock moves under the pointer. Each event is
        // mapped to the dock's coordinates at the moment it is sent.
        const QPoint press = first->mapToGlobal(local);
        const QPoint before = dock->pos();
        struct Zone {
            QPoint at;
            int type;
            int areas;
        };
        std::vector<Zone> zones;
        QObject::connect(dock, &FloatingDock::showDockZone, dock,
                         [&zones](const QPoint& at, int type, int areas) { zones.push_back({at, type, areas}); });
        // Counts from before the press, so exactly one offer is expected for the whole drag.
        QSignalSpy takes(dock, &FloatingDock::takeMe);

        QTest::mousePress(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(press));
        EXPECT_TRUE(dock->isMoving());
        // QWidget stores the opacity in steps of 1/255: 0.75 becomes 191/255, about 0.749, hence
        // the tolerance of one step.
        EXPECT_NEAR(dock->windowOpacity(), 0.75, 1.0 / 255);
        QTest::mouseMove(dock, dock->mapFromGlobal(press + QPoint(40, 30)));
        EXPECT_EQ(dock->pos(), before + QPoint(40, 30));
        // Stops the test here if nothing was announced, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(zones.empty());
        EXPECT_EQ(zones.back().at, press + QPoint(40, 30));
        EXPECT_EQ(zones.back().type, c.type);
        EXPECT_EQ(zones.back().areas, GUI::kAllDockAreas);

        QTest::mouseRelease(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(press + QPoint(40, 30)));
        EXPECT_EQ(takes.size(), 1);
        EXPECT_FALSE(dock->isMoving());
        EXPECT_NEAR(dock->windowOpacity(), 1.0, 1.0 / 255);
        // The dock goes before the next case begins, so that no second dock lies at the same place
        // and takes the press.
        delete guard.data();
        QApplication::processEvents();
        flushDeletes();
    }
}

// ---------------------------------------------------------------------------
// Sizes and state.

TEST_F(FloatingDockTest, AdjustSizeFitsTheContentIntoNineTenthsOfTheScreen)
{
    struct Case {
        const char* name;
        int contentHeight;
        int expected; // -1: the content's height plus the margins
    };
    // 540 is nine tenths of the 600-pixel screen. Content of 200 plus the margins stays below that
    // and is taken in full, while 1200 is cut to the limit.
    const Case cases[] = {{"short content", 200, -1}, {"content of 1200 on a 600-px screen", 1200, 540}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain widget in the line wishes for its current size.
        auto* content = new QWidget;
        content->resize(160, c.contentHeight);
        auto* dock = new FloatingDock(window.get());
        QPointer<FloatingDock> guard(dock);
        dock->insertWidget(-1, content);
        // The height of 100 is neither of the expected results, so adjustSize() or the layout has
        // to change it for the check to pass.
        dock->setGeometry(100, 10, 250, 100);
        dock->show();
        settle(dock);
        dock->adjustSize();
        const QMargins m = dock->contentsMargins();
        // The expected 540 holds for a screen of this height only, so another screen stops the
        // test here and not at a puzzling height.
        ASSERT_EQ(dock->screen()->geometry().height(), 600);
        EXPECT_EQ(dock->height(), c.expected < 0 ? c.contentHeight + m.top() + m.bottom() : c.expected);
        EXPECT_EQ(dock->width(), 250) << "the width only moves into the limits";
        // The lower limit comes from the line's own minimum plus the margins, independent of the
        // height that was just fitted.
        EXPECT_EQ(dock->minimumHeight(), dock->lineLayout()->minimumSize().height() + m.top() + m.bottom());
        delete guard.data();
        QApplication::processEvents();
        flushDeletes();
    }
}

TEST_F(FloatingDockTest, AMinimizedParentHidesTheDockRestoringShowsItWithContent)
{
    FloatingDock* full = makeDock(QRect(100, 100, 250, 300), {makeGroup({"A"})});
    // A dock whose only group shows no panel has nothing to show.
    DockPanelGroup* hollow = makeGroup({"E"});
    FloatingDock* empty = makeDock(QRect(400, 100, 250, 300), {hollow});
    hollow->panelAt(0)->hide();
    settle(empty);

    // The handler is called directly with the state it would be told. The window itself is not
    // minimized.
    full->onParentStateChanged(Qt::WindowMinimized);
    // The state is a set of flags. A window minimized from the maximized state carries both, so
    // minimized has to be tested as a bit and not by equality.
    empty->onParentStateChanged(Qt::WindowMinimized | Qt::WindowMaximized);
    EXPECT_FALSE(full->isVisible());
    EXPECT_FALSE(empty->isVisible());

    full->onParentStateChanged(Qt::WindowNoState);
    // Any state without the minimized bit counts as restored, but a dock without content stays
    // hidden even then.
    empty->onParentStateChanged(Qt::WindowMaximized);
    EXPECT_TRUE(full->isVisible());
    EXPECT_FALSE(empty->isVisible()) << "nothing to show";
}

TEST_F(FloatingDockTest, TheCornerHolderKeepsTheDockAtItsCorner)
{
    FloatingDock* dock = makeDock(QRect(100, 100, 200, 300), {makeGroup({"A"})});
    dock->setFixedWidth(200);
    // The positions below are calculated with the frame's width, so a frame wider than the widget
    // would shift them.
    ASSERT_EQ(dock->frameGeometry().width(), 200);

    // 0x08 is not one of the corners a holder can take. The call returns null and leaves the dock
    // without a holder, so the dock still accepts other areas.
    EXPECT_EQ(GUI::CornerHolder::create(dock, 0x08), nullptr);
    EXPECT_EQ(dock->cornerHolder(), nullptr);
    EXPECT_TRUE(dock->acceptsArea(0x01));

    std::shared_ptr<GUI::CornerHolder> right = GUI::CornerHolder::create(dock, 0x20);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(dock->cornerHolder(), right);
    right->onNewTopRight(QPoint(500, 40));
    // The point names the last column the dock covers: 500 - 200 + 1 = 301, which makes columns
    // 301 to 500, or 200 in all.
    EXPECT_EQ(dock->pos(), QPoint(301, 40));
    // Only the held corner accepts a drop.
    EXPECT_TRUE(dock->acceptsArea(0x20));
    // Two areas in one query, neither of them the held 0x20. The other corner, 0x10, does not
    // count either.
    EXPECT_FALSE(dock->acceptsArea(0x01 | 0x10));

    // A second holder replaces the first on the dock. The test still keeps the first alive, to use
    // it again after the dock is gone.
    std::shared_ptr<GUI::CornerHolder> left = GUI::CornerHolder::create(dock, 0x10);
    EXPECT_EQ(dock->cornerHolder(), left);
    left->onNewTopLeft(QPoint(7, 9));
    EXPECT_EQ(dock->pos(), QPoint(7, 9));

    // A holder kept elsewhere outlives its dock harmlessly.
    delete dock;
    left->onNewTopLeft(QPoint(1, 1));
    right->onNewTopRight(QPoint(1, 1));
    EXPECT_EQ(left->dock(), nullptr);
}

// ---------------------------------------------------------------------------
// End to end.

TEST_F(FloatingDockTest, ATornOutTabDroppedOnAnotherGroupMergesThere)
{
    DockPanelGroup* source = makeGroup({"A1", "A2"});
    DockPanelGroup* target = makeGroup({"B1", "B2"});
    // The docks cover x from 40 to 299 and from 460 to 719, so the pointer is never over both at
    // once.
    FloatingDock* from = makeDock(QRect(40, 60, 260, 320), {source});
    FloatingDock* to = makeDock(QRect(460, 60, 260, 320), {target});
    ASSERT_NE(from->widgetAt(0), nullptr);

    GUI::TabBar* bar = source->groupLayout()->tabBar();
    ASSERT_TRUE(bar->isVisible());
    const QPoint local = bar->tabRect(1).center();
    const QPoint press = bar->mapToGlobal(local);
    // All later events keep going to this dock, the one that got the press, although another dock
    // does the moving once the tab has left.
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, from->mapFromGlobal(press));
    // Down and away from the row: the tab leaves in a new floating dock that
    // moves with the pointer.
    for (const QPoint step : {QPoint(1, 0), QPoint(60, 120), QPoint(200, 140)})
        QTest::mouseMove(from, from->mapFromGlobal(press + step));
    std::vector<FloatingDock*> torn;
    // The torn dock is a direct child of the same window as the other two and is found by leaving
    // those out.
    for (FloatingDock* d : window->findChildren<FloatingDock*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (d != from && d != to)
            torn.push_back(d);
    }
    ASSERT_EQ(torn.size(), 1u);
    QPointer<FloatingDock> tornGuard(torn[0]);
    EXPECT_TRUE(torn[0]->isMoving());
    EXPECT_EQ(source->panelCount(), 1);

    // Over the middle of the other group, away from the line's drop bands.
    const QPoint over = target->mapToGlobal(QPoint(target->width() / 2, target->height() / 2));
    QTest::mouseMove(from, from->mapFromGlobal(over));
    // The move records the group under the pointer in the DockList, which the whole process
    // shares.
    EXPECT_EQ(GUI::DockList::instance().targetDock(), target);
    QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, from->mapFromGlobal(over));

    // Two panels plus the dropped one. The newcomer is appended, hence index 2, and becomes the
    // current tab.
    ASSERT_EQ(target->panelCount(), 3);
    EXPECT_EQ(target->panelAt(2)->idString, QByteArray("A2"));
    EXPECT_EQ(target->groupLayout()->currentPanel()->idString, QByteArray("A2"));
    EXPECT_EQ(source->panelAt(0)->idString, QByteArray("A1"));
    // The list outlives this test, so the entry must be null again after the drop and not point to
    // a group that is about to be destroyed.
    EXPECT_EQ(GUI::DockList::instance().targetDock(), nullptr);
    // Two rounds, so that a deletion posted while the first one runs is also carried out before
    // the guard is checked.
    QApplication::processEvents();
    flushDeletes();
    QApplication::processEvents();
    flushDeletes();
    EXPECT_TRUE(tornGuard.isNull()) << "the emptied dock goes away";
}

// ---------------------------------------------------------------------------
// Resizing by the borders.

// Dragging the right border by 30 widens the window by 30; dragging the left
// border moves the left edge; below the minimum width the border stops and
// the cursor is put back on it.
TEST_F(FloatingDockTest, ABorderDragResizesWithinTheLimitsAndKeepsTheCursorOnIt)
{
    FloatingDock* dock = makeDock(QRect(200, 100, 200, 250), {makeGroup({"A"})});
    const QRect start = dock->geometry();
    const QPoint right = dock->mapToGlobal(QPoint(dock->width() - 1, dock->height() / 2));
    // Makes sure the press lands on the right border alone. In a corner zone the drag would change
    // the height as well.
    ASSERT_EQ(dock->edgesAt(dock->mapFromGlobal(right)), 4);

    QTest::mousePress(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(right));
    EXPECT_EQ(dock->resizeEdges(), 4);
    QTest::mouseMove(dock, dock->mapFromGlobal(right + QPoint(30, 0)));
    EXPECT_EQ(dock->x(), start.x());
    EXPECT_EQ(dock->width(), start.width() + 30);
    QTest::mouseRelease(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(right + QPoint(30, 0)));
    EXPECT_EQ(dock->resizeEdges(), 0);

    // The left border: the right edge stays.
    QRect before = dock->geometry();
    const QPoint left = dock->mapToGlobal(QPoint(0, dock->height() / 2));
    ASSERT_EQ(dock->edgesAt(dock->mapFromGlobal(left)), 1);
    QTest::mousePress(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(left));
    QTest::mouseMove(dock, dock->mapFromGlobal(left + QPoint(40, 0)));
    EXPECT_EQ(dock->geometry().right(), before.right());
    // The right column stays put, so moving the left edge 40 to the right takes 40 off the width:
    // a dock of 230 after the first drag becomes 190.
    EXPECT_EQ(dock->width(), before.width() - 40);
    QTest::mouseRelease(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(left + QPoint(40, 0)));

    // The right border pulled 20 past the minimum width: the cursor goes back
    // by 20 onto the stopped border.
    before = dock->geometry();
    const int minimum = dock->minimumWidth();
    ASSERT_LT(minimum, before.width() - 20);
    const QPoint edge = dock->mapToGlobal(QPoint(dock->width() - 1, dock->height() / 2));
    QTest::mousePress(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(edge));
    // Example: with a width of 190 and a minimum of 100 the pointer goes 110 to the left, 20 more
    // than the 90 the dock can give up.
    const QPoint far = edge - QPoint(before.width() - minimum + 20, 0);
    QTest::mouseMove(dock, dock->mapFromGlobal(far));
    EXPECT_EQ(dock->width(), minimum);
    EXPECT_EQ(dock->x(), before.x());
    EXPECT_EQ(QCursor::pos(), far + QPoint(20, 0));
    // Released where the pointer now stands, since the dock has moved it during the drag.
    QTest::mouseRelease(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(QCursor::pos()));
}

// ---------------------------------------------------------------------------
// Events for the parent, and the saved state.

class EventCatcher : public QWidget {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ContextMenu || e->type() == QEvent::StatusTip) {
            types.push_back(e->type());
            spontaneous.push_back(e->spontaneous());
            // One event is accepted and the other refused, so the test can see whether the
            // parent's answer reaches the sender of the event.
            e->setAccepted(e->type() == QEvent::StatusTip);
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<QEvent::Type> types;
    // Filled in step with types: the same index in both belongs to the same event.
    std::vector<bool> spontaneous;
};

TEST_F(FloatingDockTest, ContextMenusAndStatusTipsGoToTheParent)
{
    EventCatcher parent;
    // Declared after the parent, so it is destroyed first and leaves the parent's list of
    // children. In the other order the parent would delete an object on the stack.
    FloatingDock dock(&parent);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    QStatusTipEvent tip(QStringLiteral("tip"));
    EXPECT_FALSE(QApplication::sendEvent(&dock, &menu));
    EXPECT_TRUE(QApplication::sendEvent(&dock, &tip));
    // Comparing the whole list also catches an event that arrives twice.
    EXPECT_EQ(parent.types, (std::vector<QEvent::Type>{QEvent::ContextMenu, QEvent::StatusTip}));
    EXPECT_EQ(parent.spontaneous, (std::vector<bool>{false, false}));
}

TEST_F(FloatingDockTest, SavedStateHoldsSizeGeometryCornerAndGroups)
{
    FloatingDock* dock = makeDock(QRect(120, 80, 250, 300), {makeGroup({"A"}), makeGroup({"B"})});
    auto holder = GUI::CornerHolder::create(dock, 0x20);
    const QSize hint = dock->sizeHint();
    SettingsMap store;
    SettingsGroupRW root(&store, QStringLiteral("Root"));
    // A leftover of an earlier save with more groups. Saving has to remove it, or a later load
    // could find a seventh group's entries beside a size of 2.
    store.setValue(QStringLiteral("Root/FloatingDock/7/DockPanelGroup/ActiveTab"), 0);
    dock->saveState(root);
    auto value = [&](const QString& key) { return store.value(QStringLiteral("Root/FloatingDock/") + key); };
    // The size saved is the size hint and not the current 250 x 300; the real geometry is stored
    // separately under its own key.
    EXPECT_EQ(value(QStringLiteral("SavedWidth")).toInt(), hint.width());
    EXPECT_EQ(value(QStringLiteral("SavedHeight")).toInt(), hint.height());
    EXPECT_EQ(value(QStringLiteral("Geometry")).toByteArray(), dock->saveGeometry());
    EXPECT_EQ(value(QStringLiteral("Area")).toInt(), 0x20);
    // The number of groups. The entries themselves are numbered from 1, for groups as well as for
    // the panels inside them.
    EXPECT_EQ(value(QStringLiteral("size")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("1/DockPanelGroup/1/DockPanel/IdString")).toString(), QStringLiteral("A"));
    EXPECT_EQ(value(QStringLiteral("2/DockPanelGroup/1/DockPanel/IdString")).toString(), QStringLiteral("B"));
    EXPECT_FALSE(store.contains(QStringLiteral("Root/FloatingDock/7/DockPanelGroup/ActiveTab")));

    // Without a holder the area is 0.
    holder.reset();
    GUI::CornerHolder::create(dock, 0x10);
    FloatingDock* free = makeDock(QRect(420, 80, 250, 300), {makeGroup({"C"})});
    SettingsMap other;
    SettingsGroupRW otherRoot(&other, QStringLiteral("Root"));
    free->saveState(otherRoot);
    EXPECT_EQ(other.value(QStringLiteral("Root/FloatingDock/Area")).toInt(), 0);
}

} // namespace
