// Line docks and their layout: stretching, splitter drags, pinned ends and
// scrolling, the drop zones between items, the emptied dock and the saved
// state.

// Mouse input goes through the window system layer, as in the program.
#define QTEST_QPA_MOUSE_HANDLING

#include "gui/docking/BaseDock.h"
#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/DockPanelGroupLayout.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/LineDock.h"
#include "gui/docking/LineDockLayout.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/StyleOptions.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include "DockTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHoverEvent>
#include <QLabel>
#include <QPointer>
#include <QStyleFactory>
#include <QTest>

#include <memory>
#include <vector>

using namespace Ilvex;
using GUI::DockPanel;
using GUI::DockPanelGroup;
using GUI::FloatingDock;
using GUI::LineDock;
using GUI::LineDockLayout;

using DockTest::flushDeletes;

namespace {

// The initialiser makes the call before main() runs. The framework deletes the environment at the
// end, so nothing here may free it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_linedock_test"));

// A panel's content with a fixed wish for its size.
class Content : public QLabel {
public:
    // Starts at its hint and may go down to 20 x 20. The explicit minimum takes the place of the
    // one QLabel would derive from its text, so the splitter tests have a known span to shrink in.
    Content(const QString& text, QSize hint)
        : QLabel(text)
        , hint_(hint)
    {
        resize(hint);
        setMinimumSize(20, 20);
    }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

// An aggregate with defaults, so {"A"} is enough for a stretching panel group. The initialisers
// are positional: the third value is stretches, the fourth pinned, the fifth plain.
struct GroupDesc {
    const char* id;
    QSize hint = QSize(160, 100);
    bool stretches = true; // expands along both directions
    bool pinned = false;
    bool plain = false; // a plain widget instead of a panel group
};

// A plain widget standing in a line: its wish is its current size.
QWidget* makePlain(const GroupDesc& desc)
{
    auto* w = new QWidget;
    // A bare QWidget has no valid size hint, so the size set here is what the line has to go by.
    w->resize(desc.hint);
    w->setMinimumSize(20, 20);
    const auto policy = desc.stretches ? QSizePolicy::Expanding : QSizePolicy::Preferred;
    w->setSizePolicy(policy, policy);
    return w;
}

// The group has no parent until a dock takes it. Its content carries the size policy, and the
// line's choice of which group grows rests on that. The pinned flag is set before the panel joins
// the group, so the group has it from the start.
DockPanelGroup* makeGroup(const GroupDesc& desc)
{
    auto* group = new DockPanelGroup;
    auto* content = new Content(QString::fromLatin1(desc.id), desc.hint);
    const auto policy = desc.stretches ? QSizePolicy::Expanding : QSizePolicy::Preferred;
    content->setSizePolicy(policy, policy);
    auto* panel = new DockPanel(desc.id, content, new QAction(QString::fromLatin1(desc.id), group));
    panel->pinned = desc.pinned;
    group->addPanel(panel);
    return group;
}

// A window of the offscreen screen's size holding one line dock.
struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Watched through a QPointer because a line dock deletes itself once it is emptied, while the
    // window lives on.
    QPointer<LineDock> dock;

    Host(GUI::fDockArea area, QRect geometry, const std::vector<GroupDesc>& groups, bool plain = false)
    {
        window->setGeometry(0, 0, 800, 600);
        dock = new LineDock(area, window.get());
        dock->setGeometry(geometry);
        // The last argument of the constructor makes all the items plain; otherwise each
        // description decides for itself.
        for (const GroupDesc& g : groups)
            dock->addWidget(plain || g.plain ? makePlain(g) : makeGroup(g));
        window->show();
        settle();
    }
    // The window takes the dock and its items with it. Pending events and deferred deletions are
    // then run here, so that nothing is left when the fixture checks the list of docks.
    ~Host()
    {
        window.reset();
        QApplication::processEvents();
        flushDeletes();
    }
    void settle() const
    {
        // A layout pass can post further layout requests, from a group to its dock for instance,
        // so several rounds are run. The dock is checked in each round because it may delete
        // itself while events are processed.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            if (dock)
                dock->layout()->activate();
        }
    }
    LineDockLayout* layout() const { return dock->lineLayout(); }
    QWidget* at(int i) const { return dock->lineLayout()->itemAt(i)->widget(); }
};

// A point on the splitter after the item at index: the row just above the
// handle, which the splitter covers as well (with this style's zero splitter
// width the handle row itself is the next item's header).
QPoint splitterPoint(const Host& host, int index)
{
    // Handles are keyed by the index of the item before them. value() would quietly give an empty
    // rectangle for a missing key, so most tests assert contains() first.
    const QRect h = host.layout()->handles().value(index);
    return host.dock->mapToGlobal(QPoint(h.center().x(), h.top() - 1));
}

class LineDockTest : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setStyle(new Style::ModernDarkShadow); }
    void TearDown() override
    {
        QApplication::processEvents();
        flushDeletes();
        // The hosts were destroyed with the test body, so a dock still listed here was leaked or
        // failed to sign off, and would disturb the tests that follow.
        EXPECT_TRUE(GUI::DockList::instance().docks().isEmpty());
        // Replaces the test's style, which QApplication deletes in doing so. Pointers to it must
        // not be used after this.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

// ---------------------------------------------------------------------------
// Stretching.

// With free space in a vertical line only the last item able to stretch
// grows; the others keep their wishes.
TEST_F(LineDockTest, OnlyTheLastStretchableItemGrows)
{
    struct Case {
        const char* name;
        std::vector<bool> stretches;
        int grower;
    };
    const Case cases[] = {
        {"all stretch: the last", {true, true, true}, 2},
        {"the last is fixed: the middle one", {true, true, false}, 1},
        {"only the first stretches", {true, false, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GroupDesc> descs;
        for (bool s : c.stretches)
            descs.push_back({"P", QSize(160, 100), s});
        Host host(0x01, QRect(0, 0, 200, 560), descs);
        int bottom = 0;
        for (int i = 0; i < 3; ++i) {
            QWidget* w = host.at(i);
            const int hint = w->sizeHint().height();
            if (i == c.grower)
                EXPECT_GT(w->height(), hint + 100) << i;
            else
                EXPECT_EQ(w->height(), hint) << i;
            bottom = std::max(bottom, w->geometry().bottom());
        }
        // The grown group's content fills it below the header row.
        auto* grown = qobject_cast<DockPanelGroup*>(host.at(c.grower));
        ASSERT_NE(grown, nullptr);
        const QWidget* content = grown->panelAt(0)->widget;
        // The group growing is not enough: its content has to take up the new height too, down to
        // the last row inside the group's margins.
        EXPECT_EQ(content->geometry().bottom(), grown->groupLayout()->contentsRect().bottom());
        if (c.grower == 2) {
            // When the last item grows, the items must reach the bottom margin with at most one
            // row to spare. In a dock 560 high with no margin the last row is 559, so 558 or more
            // passes.
            EXPECT_GE(bottom, host.dock->height() - 1 - host.layout()->contentsMargins().bottom() - 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Splitter drags.

TEST_F(LineDockTest, SplitterDragNeedsFourPixelsAndKeepsTheItemsBeforeIt)
{
    struct Line {
        const char* name;
        std::vector<GroupDesc> items;
    };
    const Line lines[] = {
        // Plain widgets before a panel group: their wish is their size.
        {"plain widgets, then a group",
         {{"A", QSize(160, 100), true, false, true}, {"B", QSize(160, 100), true, false, true}, {"C"}}},
        // Panel groups only: a group resizes by exactly the drag too.
        {"panel groups", {{"A"}, {"B", QSize(160, 100), false}, {"C"}}},
    };
    struct Case {
        int move;
        int firstGrowth;
    };
    // The threshold is 3 pixels in either direction. A move of 3 changes nothing, while 5 passes
    // it and is applied in full, so the first item grows by 5 and not by 2.
    const Case cases[] = {{3, 0}, {-3, 0}, {5, 5}, {-5, -5}, {12, 12}};
    for (const Line& line : lines) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << line.name << ", move " << c.move);
            Host host(0x01, QRect(0, 0, 200, 560), line.items);
            ASSERT_TRUE(host.layout()->handles().contains(0));
            const QPoint press = splitterPoint(host, 0);
            const int h0 = host.at(0)->height();
            const int h1 = host.at(1)->height();
            const int h2 = host.at(2)->height();
            QWidget* window = host.window.get();
            // The press goes to the top-level window and finds its way down by position, so it
            // reaches whatever widget really lies at the splitter.
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(press));
            ASSERT_TRUE(host.layout()->isDragging());
            QTest::mouseMove(window, window->mapFromGlobal(press + QPoint(0, c.move)));
            host.settle();
            EXPECT_EQ(host.at(0)->height(), h0 + c.firstGrowth);
            EXPECT_EQ(host.at(1)->height(), h1) << "the item after the splitter that cannot stretch";
            // The total stays the same. With a move of 12 the first item gains 12, the middle one
            // keeps its height and the last one gives up 12.
            EXPECT_EQ(host.at(2)->height(), h2 - c.firstGrowth) << "the stretchable item absorbs the change";
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier,
                                window->mapFromGlobal(press + QPoint(0, c.move)));
            host.settle();
            EXPECT_FALSE(host.layout()->isDragging());
            // -1 stands for no splitter being dragged.
            EXPECT_EQ(host.layout()->dragIndex(), -1);
            // Checked again after a full layout pass: the size must have been stored as the item's
            // new wish, or the line would go back to the old one here.
            EXPECT_EQ(host.at(0)->height(), h0 + c.firstGrowth) << "the new size stays after the release";
            EXPECT_EQ(host.at(1)->height(), h1);
            EXPECT_EQ(host.at(2)->height(), h2 - c.firstGrowth);
        }
    }
}

// The handle row itself lies in the next group's header: a press there
// resizes the line too, instead of dragging that group away.
TEST_F(LineDockTest, SplitterPressOnAGroupsEdgeResizesTheLine)
{
    Host host(0x01, QRect(0, 0, 200, 560), {{"A"}, {"B", QSize(160, 100), false}, {"C"}});
    const QRect h = host.layout()->handles().value(0);
    // The first row of the handle, one row below the point splitterPoint() gives.
    const QPoint press = host.dock->mapToGlobal(QPoint(h.center().x(), h.top()));
    QWidget* window = host.window.get();
    // Makes sure that the press really lands on the second group itself, where it would otherwise
    // count as a drag of that group.
    ASSERT_EQ(host.dock->childAt(host.dock->mapFromGlobal(press)), host.at(1));
    const int h0 = host.at(0)->height();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(press));
    EXPECT_TRUE(host.layout()->isDragging());
    QTest::mouseMove(window, window->mapFromGlobal(press + QPoint(0, 30)));
    host.settle();
    EXPECT_EQ(host.at(0)->height(), h0 + 30);
    EXPECT_EQ(qobject_cast<DockPanelGroup*>(host.at(1))->parentWidget(), host.dock.data()) << "not torn out";
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(press + QPoint(0, 30)));
    host.settle();
    EXPECT_FALSE(host.layout()->isDragging());
    EXPECT_EQ(host.at(0)->height(), h0 + 30);
}

// Small moves add up until they pass the threshold.
TEST_F(LineDockTest, SmallSplitterMovesAddUp)
{
    Host host(0x01, QRect(0, 0, 200, 560), {{"A"}, {"B"}, {"C"}}, true);
    const QPoint press = splitterPoint(host, 0);
    const int h0 = host.at(0)->height();
    // The layout is driven directly with screen coordinates, so the results of the single calls
    // can be checked without event delivery in between.
    ASSERT_TRUE(host.layout()->pressAt(press));
    // dragTo() tells whether the line was changed. Distances count from the press while nothing
    // has been applied: 2 and 3 are held back, and 4 goes through although the last step was a
    // single pixel.
    EXPECT_FALSE(host.layout()->dragTo(press + QPoint(0, 2)));
    EXPECT_FALSE(host.layout()->dragTo(press + QPoint(0, 3)));
    EXPECT_TRUE(host.layout()->dragTo(press + QPoint(0, 4)));
    host.settle();
    EXPECT_EQ(host.at(0)->height(), h0 + 4);
    host.layout()->release();
}

// A drag beyond the item's limit stops it there and puts the cursor back on
// the splitter.
TEST_F(LineDockTest, ClampedSplitterDragPutsTheCursorBack)
{
    Host host(0x01, QRect(0, 0, 200, 560), {{"A"}, {"B"}, {"C"}}, true);
    QWidget* first = host.at(0);
    const QPoint press = splitterPoint(host, 0);
    const int h0 = first->height();
    const int minimum = host.layout()->itemAt(0)->minimumSize().height();
    // Without at least 10 pixels to give up, the drag would not show the stop at the minimum.
    ASSERT_LT(minimum, h0 - 10);
    QWidget* window = host.window.get();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(press));
    // Further up than the item is high, so following the pointer would give a height of -50.
    const QPoint far = press - QPoint(0, h0 + 50);
    QTest::mouseMove(window, window->mapFromGlobal(far));
    host.settle();
    EXPECT_EQ(first->height(), minimum);
    // The cursor is moved to where the splitter stopped. For a height of 100 and a minimum of 20
    // the mouse goes 150 up, and the cursor ends 80 above the press.
    EXPECT_EQ(QCursor::pos(), press - QPoint(0, h0 - minimum)) << "the cursor follows the stopped splitter";
    // Released at the corrected cursor position, as a real pointer would be, so the release adds
    // no further movement.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(QCursor::pos()));
    host.settle();
    EXPECT_EQ(first->height(), minimum);
}

// The splitter is widened by the truncated scale factor: upwards only in a
// vertical line, both ways in a horizontal one.
TEST_F(LineDockTest, SplitterHitAreaGrowsWithTheScale)
{
    struct Case {
        double scale;
        GUI::fDockArea area;
        int before; // pixels before the handle's start
        bool hit;
    };
    // Up to the truncated scale before the handle is a hit and one pixel more is not: 2 against 3
    // at scale 2.0, and 1 against 2 at 1.0.
    const Case cases[] = {
        {2.0, 0x01, 2, true}, {2.0, 0x01, 3, false}, {2.0, 0x01, -100, false}, // -100: the marker for "1 below"
        {1.0, 0x01, 1, true}, {1.0, 0x01, 2, false},
        {2.0, 0x04, 2, true}, {2.0, 0x04, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " area " << c.area << " before " << c.before);
        auto* style = new Style::ModernDarkShadow;
        style->setScaleFactor(c.scale);
        QApplication::setStyle(style);
        const bool vertical = c.area == 0x01;
        Host host(c.area, vertical ? QRect(0, 0, 200, 560) : QRect(0, 0, 700, 200), {{"A"}, {"B"}, {"C"}});
        ASSERT_TRUE(host.layout()->handles().contains(0));
        const QRect h = host.layout()->handles().value(0);
        QPoint p;
        if (c.before == -100) {
            // The row just below the handle. In a vertical line it belongs to the next item and
            // must not count as the splitter.
            p = QPoint(h.center().x(), h.bottom() + 1);
        } else {
            p = vertical ? QPoint(h.center().x(), h.top() - c.before) : QPoint(h.left() - c.before, h.center().y());
        }
        EXPECT_EQ(host.layout()->splitterAt(host.dock->mapToGlobal(p)), c.hit);
        if (!vertical && c.hit) {
            // The same distance is tried on the far side in a horizontal line, and only for the
            // hits, since this checks the widening to the right.
            const QPoint after(h.right() + c.before, h.center().y());
            EXPECT_TRUE(host.layout()->splitterAt(host.dock->mapToGlobal(after))) << "and as far after it";
        }
    }
}

// Hovering the splitter sets the split cursor once; leaving the splitter or
// the dock takes it off again.
TEST_F(LineDockTest, HoverSetsAndClearsTheSplitCursor)
{
    Host host(0x01, QRect(0, 0, 200, 560), {{"A"}, {"B"}});
    const QRect h = host.layout()->handles().value(0);
    const QPoint on(h.center().x(), h.top());
    const QPoint off(h.center().x(), h.top() - 30);
    auto hover = [&](QEvent::Type type, QPoint pos) {
        QHoverEvent e(type, pos, off);
        // Events start out accepted. Clearing the flag first means that a true result can only
        // come from the dock handling the event.
        e.setAccepted(false);
        QApplication::sendEvent(host.dock, &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(hover(QEvent::HoverEnter, off));
    // Qt sets this attribute with setCursor() and clears it with unsetCursor(). It therefore tells
    // a cursor taken off from one merely set back to an arrow.
    EXPECT_FALSE(host.dock->testAttribute(Qt::WA_SetCursor));
    EXPECT_TRUE(hover(QEvent::HoverMove, on)) << "the move that sets the cursor is handled";
    EXPECT_TRUE(host.layout()->cursorShown());
    EXPECT_TRUE(host.dock->testAttribute(Qt::WA_SetCursor));
    EXPECT_FALSE(hover(QEvent::HoverMove, on)) << "already shown";
    EXPECT_FALSE(hover(QEvent::HoverMove, off));
    EXPECT_FALSE(host.layout()->cursorShown());
    EXPECT_FALSE(host.dock->testAttribute(Qt::WA_SetCursor));
    // The cursor is put on again so that the leave event has something to clear.
    hover(QEvent::HoverMove, on);
    EXPECT_FALSE(hover(QEvent::HoverLeave, off));
    EXPECT_FALSE(host.layout()->cursorShown());
    EXPECT_FALSE(host.dock->testAttribute(Qt::WA_SetCursor));
}

// ---------------------------------------------------------------------------
// Pinned ends and scrolling.

// A horizontal line too short for its items: a pinned palette-sized group at
// each end and four scrolling groups between them.
std::vector<GroupDesc> pinnedEndsLine()
{
    // The hints add up to 2 x 100 + 4 x 160 = 840, against the 600 pixels the tests give the dock,
    // so the middle has to scroll. None of the pinned ends stretches.
    return {{"L", QSize(100, 100), false, true}, {"A"}, {"B"}, {"C"}, {"D"}, {"R", QSize(100, 100), false, true}};
}

TEST_F(LineDockTest, PinnedEndsStayWhileTheMiddleScrolls)
{
    Host host(0x04, QRect(0, 0, 600, 220), pinnedEndsLine());
    LineDockLayout* layout = host.layout();
    // Scrolling and separators depend on this, so the test stops here if everything happens to
    // fit.
    ASSERT_GT(layout->overflow(), 0);
    EXPECT_TRUE(layout->scrollBar()->isVisible());
    const QRect leading = layout->leadingSeparator();
    const QRect trailing = layout->trailingSeparator();
    // Separators lie between the ends and the middle (this style draws
    // them as thin as nothing, so only their places count).
    ASSERT_FALSE(leading.isNull());
    ASSERT_FALSE(trailing.isNull());
    QWidget* left = host.at(0);
    QWidget* right = host.at(5);
    EXPECT_EQ(left->x(), 0);
    // The separators may have no width. Their places are therefore worked out from left() and
    // width(), which hold for an empty rectangle too.
    EXPECT_EQ(leading.left(), left->geometry().right() + 1);
    EXPECT_EQ(right->x(), trailing.left() + trailing.width());
    EXPECT_GE(host.at(1)->x(), leading.left() + leading.width());
    EXPECT_EQ(right->geometry().right(), host.dock->width() - 1);
    EXPECT_TRUE(left->mask().isEmpty()) << "pinned ends inside the line are not masked";
    const QRect leftBefore = left->geometry();
    const QRect rightBefore = right->geometry();
    const int aBefore = host.at(1)->x();
    // Not scrolled yet, so the first middle item starts right behind the leading separator. This
    // is the place it has to move away from.
    ASSERT_EQ(aBefore, leading.left() + leading.width());

    layout->scrollBar()->setValue(layout->scrollBar()->maximum());
    host.settle();
    EXPECT_EQ(left->geometry(), leftBefore);
    EXPECT_EQ(right->geometry(), rightBefore);
    QWidget* a = host.at(1);
    // The first middle item is now wholly out of view: masked to one pixel
    // outside itself, so clicks pass it by.
    EXPECT_EQ(a->mask(), QRegion(-1, -1, 1, 1));
    const QPoint onA = a->geometry().center();
    // After scrolling, the item's centre may lie left of the dock, where there is nothing to hit.
    // Inside the dock the hit must be neither the item nor one of its children.
    if (host.dock->rect().contains(onA)) {
        QWidget* hit = host.dock->childAt(onA);
        EXPECT_TRUE(hit != a && !a->isAncestorOf(hit));
    }
    QWidget* d = host.at(4);
    EXPECT_TRUE(d->mask().isEmpty() || d->mask() != QRegion(-1, -1, 1, 1)) << "the last middle item is in view";
}

// A group scrolled wholly out of view keeps the place and size the line
// gives it; only its mask hides it.
TEST_F(LineDockTest, ScrolledOutGroupKeepsTheLinesGeometry)
{
    Host host(0x04, QRect(0, 0, 600, 220), pinnedEndsLine());
    LineDockLayout* layout = host.layout();
    ASSERT_GT(layout->overflow(), 0);
    std::vector<QRect> before;
    // Items 1 to 4 are the scrolling ones, so the entry for item i is at i - 1.
    for (int i = 1; i < 5; ++i)
        before.push_back(host.at(i)->geometry());
    const int value = layout->scrollBar()->maximum();
    // The scroll distance has to exceed the width of the first middle item, or part of that item
    // would remain in view and it would not get the hiding mask.
    ASSERT_GT(value, before[0].width());
    layout->scrollBar()->setValue(value);
    host.settle();
    ASSERT_EQ(host.at(1)->mask(), QRegion(-1, -1, 1, 1));
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The items are shifted by the scroll value and nothing else. An item cut down to its
        // visible part would fail here by its width.
        EXPECT_EQ(host.at(i)->geometry(), before[size_t(i - 1)].translated(-value, 0));
    }
}

// ---------------------------------------------------------------------------
// Drop zones.

TEST_F(LineDockTest, DropZonesLieAtTheItemEnds)
{
    struct Case {
        const char* name;
        int y;
        bool hiddenMiddle;
        int index; // -2 for no zone
        int top;
        int bottom;
    };
    // The items cover rows 0 to 99 and 104 to 203. A start band reaches 11 rows past the item's
    // top (11 and 115), and an end band begins 10 rows before its end (90 and 194). Between two
    // items the end band of one and the start band of the next form a single zone, 90 to 115.
    const Case cases[] = {
        {"before the second: the bands united", 95, false, 1, 90, 115},
        {"the start band of the second", 110, false, 1, 90, 115},
        {"the first item's start band", 5, false, 0, 0, 11},
        {"the middle of an item", 50, false, -2, 0, 0},
        {"the last item's end band appends", 200, false, -1, 194, 205},
        {"a hidden group in between still counts", 95, true, 2, 90, 115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GroupDesc> descs{{"A"}, {"B"}};
        if (c.hiddenMiddle)
            descs.insert(descs.begin() + 1, GroupDesc{"H"});
        Host host(0x01, QRect(0, 0, 200, 560), descs);
        if (c.hiddenMiddle) {
            auto* hidden = qobject_cast<DockPanelGroup*>(host.at(1));
            // Hiding its only panel hides the group, but the group remains an item of the line.
            // The index offered is thus 2, counting A, H and B, and not 1 as the visible items
            // suggest.
            hidden->panelAt(0)->hide();
            host.settle();
            ASSERT_TRUE(hidden->isHidden());
        }
        // Two visible 100-pixel items at 0 and 104.
        QWidget* first = host.at(0);
        QWidget* second = host.at(c.hiddenMiddle ? 2 : 1);
        // Placed by hand to get exact rows. The zones must be asked for before another layout pass
        // runs, because that would put the items back where the line wants them.
        first->setGeometry(0, 0, 200, 100);
        second->setGeometry(0, 104, 200, 100);
        const GUI::PDockOptions options = host.dock->dockOptionsAt(host.dock->mapToGlobal(QPoint(20, c.y)), 0x3f, nullptr);
        // -2 is the table's own mark for no zone, as -1 is a real answer meaning to append.
        if (c.index == -2) {
            EXPECT_EQ(options, nullptr);
            continue;
        }
        ASSERT_NE(options, nullptr);
        const auto* place = dynamic_cast<const LineDock::Options*>(options.get());
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->index, c.index);
        EXPECT_EQ(place->area, 0x01);
        EXPECT_EQ(place->rect.top(), c.top);
        EXPECT_EQ(place->rect.bottom(), c.bottom);
    }
}

// A dropped floating dock hands all its widgets over, in order, at the
// zone's index, and deletes itself afterwards.
TEST_F(LineDockTest, DroppedFloatingDockContentGoesInAtTheZone)
{
    struct Case {
        int index;
        std::vector<const char*> order;
    };
    // The index names the place of the first widget and the others follow it. At 1, X goes in at 1
    // and Y at 2, which pushes B to the end; -1 appends both in order.
    const Case cases[] = {
        {1, {"A", "X", "Y", "B"}},
        {0, {"X", "Y", "A", "B"}},
        {-1, {"A", "B", "X", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Host host(0x01, QRect(0, 0, 200, 560), {{"A"}, {"B"}});
        QPointer<FloatingDock> floating = new FloatingDock(host.window.get());
        for (const char* id : {"X", "Y"})
            floating->insertWidget(-1, makeGroup({id}));
        host.dock->takeDock(floating, std::make_shared<LineDock::Options>(QRect(), 0x01, c.index));
        host.settle();
        ASSERT_EQ(host.dock->count(), int(c.order.size()));
        for (int i = 0; i < host.dock->count(); ++i) {
            auto* group = qobject_cast<DockPanelGroup*>(host.at(i));
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->panelAt(0)->idString, QByteArray(c.order[size_t(i)])) << i;
            // The widgets have to change parents as well as layouts. Left as children of the
            // floating dock, they would be deleted together with it.
            EXPECT_EQ(group->parentWidget(), host.dock.data());
            EXPECT_TRUE(group->isVisible());
        }
        QApplication::processEvents();
        flushDeletes();
        EXPECT_TRUE(floating.isNull());
    }
}

// The dock list searches line docks first, before panel groups.
TEST_F(LineDockTest, LineDocksRankWithFloatingDocks)
{
    Host host(0x01, QRect(0, 0, 200, 560), {{"A"}});
    auto* group = qobject_cast<DockPanelGroup*>(host.at(0));
    const int line = GUI::DockList::priority(host.dock);
    EXPECT_LT(line, GUI::DockList::priority(group));
    // On the stack and without a parent. It is declared after the host and so destroyed before it.
    FloatingDock floating;
    EXPECT_EQ(line, GUI::DockList::priority(&floating));
    EXPECT_EQ(host.dock->dockType(), GUI::kDockTypeGroupLine);
    // 0x03 holds the left and right bits, which suit this vertical line; 0x0c holds top and
    // bottom.
    EXPECT_TRUE(host.dock->acceptsArea(0x03));
    EXPECT_FALSE(host.dock->acceptsArea(0x0c));
}

// The program's style, recording the line dock options it is given.
class RecordingStyle : public Style::ModernDarkShadow {
public:
    // Records a copy before passing the call on, as the option belongs to the caller. The vector
    // is mutable because QStyle declares this method const.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == ComplexControl(CC_CustomBase + 4)) {
            if (const auto* dock = qstyleoption_cast<const GUI::LineDockStyleOption*>(option))
                docks.push_back(*dock);
        }
        Style::ModernDarkShadow::drawComplexControl(control, option, painter, widget);
    }
    mutable std::vector<GUI::LineDockStyleOption> docks;
};

TEST_F(LineDockTest, PaintsThroughTheStyleWithOrientationAndSeparators)
{
    struct Case {
        GUI::fDockArea area;
        int orientation;
        bool pinnedEnds;
    };
    // The orientation uses the numbers of Qt::Orientation: 1 is horizontal for top and bottom, 2
    // is vertical for left and right. One line has pinned ends, so the separators are seen both
    // set and null.
    const Case cases[] = {{0x01, 2, false}, {0x02, 2, false}, {0x04, 1, true}, {0x08, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        auto* style = new RecordingStyle;
        QApplication::setStyle(style);
        const bool horizontal = c.orientation == 1;
        std::vector<GroupDesc> descs{{"A"}, {"B"}};
        if (c.pinnedEnds) {
            descs.insert(descs.begin(), GroupDesc{"L", QSize(100, 100), false, true});
            descs.push_back(GroupDesc{"R", QSize(100, 100), false, true});
        }
        Host host(c.area, horizontal ? QRect(0, 0, 700, 200) : QRect(0, 0, 200, 560), descs);
        // Four different values, so that two margins swapped on their way into the option would be
        // noticed.
        host.dock->setContentsMargins(1, 2, 3, 4);
        // Forgets the paints from showing the window, which happened before the margins were set.
        style->docks.clear();
        (void)host.dock->grab();
        ASSERT_FALSE(style->docks.empty());
        const GUI::LineDockStyleOption& o = style->docks.back();
        EXPECT_EQ(o.orientation, c.orientation);
        EXPECT_EQ(o.area, 0) << "not on a main window side";
        EXPECT_EQ(o.margins, QMargins(1, 2, 3, 4));
        EXPECT_EQ(o.rect, host.dock->rect());
        EXPECT_EQ(o.leadingSeparator, host.layout()->leadingSeparator());
        EXPECT_EQ(o.trailingSeparator, host.layout()->trailingSeparator());
        EXPECT_EQ(o.leadingSeparator.isNull(), !c.pinnedEnds);
    }
}

// ---------------------------------------------------------------------------
// Leaving.

TEST_F(LineDockTest, TheEmptiedDockIsDeletedOnTheNextTurn)
{
    enum class How { Take, Remove, DeleteWidget };
    for (How how : {How::Take, How::Remove, How::DeleteWidget}) {
        SCOPED_TRACE(int(how));
        Host host(0x01, QRect(0, 0, 200, 560), {{"A"}});
        QPointer<QWidget> group = host.at(0);
        if (how == How::Take) {
            // An index past the end gives null and must not count as emptying the dock.
            EXPECT_EQ(host.dock->takeWidget(1), nullptr);
            EXPECT_EQ(host.dock->takeWidget(0), group.data());
        } else if (how == How::Remove) {
            host.dock->removeWidget(group);
        } else {
            delete group.data();
        }
        EXPECT_EQ(host.dock->count(), 0);
        // After a plain delete the QPointer is null, so there is no group whose parent could be
        // checked.
        if (how != How::DeleteWidget) {
            EXPECT_TRUE(host.dock->isHidden());
            EXPECT_EQ(group->parent(), nullptr);
        }
        // Deferred deletions alone must not remove the dock. Its deletion is asked for in a queued
        // step, which runs in processEvents(), and the second flush then carries it out.
        flushDeletes();
        ASSERT_FALSE(host.dock.isNull()) << "not before the next turn";
        QApplication::processEvents();
        flushDeletes();
        EXPECT_TRUE(host.dock.isNull());
        // A widget taken or removed has no parent any more, so the test frees it. In the third
        // case the pointer is null and the delete does nothing.
        delete group.data();
    }
}

// A group emptied of its panels (taken or removed) leaves its line dock
// through the dock's own widget removal, and the emptied dock goes too.
class RecordingLineDock : public LineDock {
public:
    using LineDock::LineDock;
    std::vector<QWidget*> removed;
    // Noted before the base class acts, because that call may already empty the dock and start its
    // removal. Only the pointer is kept, for comparison.
    void removeWidget(QWidget* widget) override
    {
        removed.push_back(widget);
        LineDock::removeWidget(widget);
    }
};

TEST_F(LineDockTest, EmptiedGroupLeavesItsLineDockThroughRemoveWidget)
{
    for (bool take : {true, false}) {
        SCOPED_TRACE(take);
        QWidget window;
        window.setGeometry(0, 0, 800, 600);
        QPointer<RecordingLineDock> dock = new RecordingLineDock(0x01, &window);
        dock->setGeometry(0, 0, 200, 560);
        QPointer<DockPanelGroup> group = makeGroup({"A"});
        dock->addWidget(group);
        window.show();
        QApplication::processEvents();
        ASSERT_EQ(group->lineDock(), dock.data());
        DockPanel* panel = group->panelAt(0);
        ASSERT_NE(panel, nullptr);
        // The test owns the panel on both paths. takePanelAt() hands it over, while for
        // removePanel() the pointer is taken beforehand, so the panel has to survive its removal
        // from the group.
        std::unique_ptr<DockPanel> kept(take ? group->takePanelAt(0) : panel);
        if (!take)
            group->removePanel(panel);
        // Exactly one call: the group must neither slip out of the layout unnoticed nor be removed
        // twice.
        ASSERT_EQ(dock->removed.size(), 1u);
        EXPECT_EQ(dock->removed.front(), group.data());
        EXPECT_EQ(dock->count(), 0);
        QApplication::processEvents();
        flushDeletes();
        EXPECT_TRUE(group.isNull());
        EXPECT_TRUE(dock.isNull());
        delete kept->widget.data();
    }
}

// ---------------------------------------------------------------------------
// Work per invalidation.

class CountingLayout : public LineDockLayout {
public:
    using LineDockLayout::LineDockLayout;
    int updates = 0;

protected:
    // Overrides the layout's recomputation step to count how often it runs, then lets it do its
    // work, so the sizes asked for in the test are real.
    void updateSizes() override
    {
        ++updates;
        LineDockLayout::updateSizes();
    }
};

TEST_F(LineDockTest, OneRecomputationPerInvalidation)
{
    QWidget owner;
    owner.resize(300, 500);
    // Built with the owner as its parent, the layout is installed on that widget and freed with
    // it. The owner is never shown, so no paint or show events come between the counted calls.
    auto* layout = new CountingLayout(0x01, &owner);
    for (int i = 0; i < 3; ++i) {
        auto* w = new QWidget;
        w->resize(100, 80);
        layout->insertWidget(-1, w, true, false);
    }
    const QRect r(0, 0, 300, 500);
    layout->invalidate();
    // Set to zero after invalidate(), so recomputations during the insertions do not count and the
    // next request starts from an outdated state.
    layout->updates = 0;
    (void)layout->sizeHint();
    (void)layout->minimumSize();
    (void)layout->maximumSize();
    (void)layout->minimumSizeFor(Qt::Horizontal);
    layout->setGeometry(r);
    // Four size requests and the placing of the items share one recomputation: the first of them
    // does the work and the others use its result.
    EXPECT_EQ(layout->updates, 1);
    layout->setGeometry(r);
    (void)layout->sizeHint();
    EXPECT_EQ(layout->updates, 1) << "an unchanged geometry recomputes nothing";
    layout->invalidate();
    // The same rectangle as before, so it is the invalidation and not a change of size that has to
    // bring on the second recomputation.
    layout->setGeometry(r);
    (void)layout->sizeHint();
    EXPECT_EQ(layout->updates, 2);
}

// ---------------------------------------------------------------------------
// Saved state.

TEST_F(LineDockTest, SavedSizeIsTheSizeHint)
{
    Host host(0x01, QRect(0, 0, 250, 560), {{"A"}, {"B"}});
    const QSize hint = host.dock->sizeHint();
    // The dock is 250 wide while its contents ask for less. If both sizes were equal, the test
    // could not tell which of them was saved.
    ASSERT_NE(hint, host.dock->size());
    SettingsMap store;
    SettingsGroupRW root(&store, QStringLiteral("Root"));
    // An element beyond the two that are saved. It must be gone afterwards, which shows that the
    // old array is cleared and not just overwritten at its start.
    store.setValue(QStringLiteral("Root/LineDock/5/DockPanelGroup/ActiveTab"), 0);
    host.dock->saveState(root);
    auto value = [&](const QString& key) { return store.value(QStringLiteral("Root/LineDock/") + key); };
    EXPECT_EQ(value(QStringLiteral("SavedWidth")).toInt(), hint.width());
    EXPECT_EQ(value(QStringLiteral("SavedHeight")).toInt(), hint.height());
    EXPECT_EQ(value(QStringLiteral("size")).toInt(), 2);
    // Elements count from 1 at each level: the first item of the line, then the first panel within
    // that group.
    EXPECT_EQ(value(QStringLiteral("1/DockPanelGroup/1/DockPanel/IdString")).toString(), QStringLiteral("A"));
    EXPECT_EQ(value(QStringLiteral("2/DockPanelGroup/1/DockPanel/IdString")).toString(), QStringLiteral("B"));
    EXPECT_FALSE(store.contains(QStringLiteral("Root/LineDock/5/DockPanelGroup/ActiveTab")));
}

} // namespace
