// The main window's dock layout: where docks go into the rings, the order
// the layout reports them in, its minimum size, one full layout pass with
// its splitter strips and frames, splitter hits and moves, the drop strips
// of the sides and the corner positions it announces.

#include "gui/docking/LineDock.h"
#include "gui/docking/LineDockLayout.h"
#include "gui/docking/MainDockLayout.h"
#include "gui/QtGeometryPrinters.h"
#include "gui/docking/MainWindowItem.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <memory>

using namespace Ilvex;
using GUI::MainDockLayout;

namespace {

// A namespace-scope initializer runs before main(), so the environment is registered in time for
// RUN_ALL_TESTS(). googletest takes ownership of the object and deletes it, so nothing here may do
// so; the pointer exists only to hold the result of the call.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_maindocklayout_test"));

// A dock stand-in with a fixed wish and explicit limits.
class Block : public QWidget {
public:
    // The name becomes the object name, which is how rings() and the order checks tell docks
    // apart, so names within one host should differ. Limits go into the ordinary QWidget minimum
    // and maximum; a dock whose two limits agree in one direction has a fixed size there.
    Block(const char* name, QSize hint, QSize min, QSize max)
        : hint_(hint)
    {
        setObjectName(QString::fromLatin1(name));
        // The limits are the test's own pixels at every interface scale.
        Style::setIgnoreScale(this, true, true);
        setMinimumSize(min);
        setMaximumSize(max);
    }
    // The wish stays the same whatever size the dock was last given, so a layout pass that falls
    // back on it is easy to recognise in the expected numbers.
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

// Builds a rectangle from its first and last pixels, both inclusive, unlike the usual QRect(x, y,
// width, height). box(0, 0, 199, 79) is 200 wide and 80 high, which is why so many expected edges
// end in 9 or carry a "- 1".
QRect box(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r, b));
}

// Owns the host window and keeps a pointer to its layout. A test calls makeHost() first, then
// dock() for the widgets, and may call makeHost() again to start over with an empty layout.
class MainDockLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { useStyle(1.0); }
    void TearDown() override
    {
        // The host goes first, taking the layout and the docks with it, so that no widget of this
        // test is still around when the style is replaced. The event round then delivers what was
        // left in the queue.
        host.reset();
        QApplication::processEvents();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    // QApplication owns the style it is given and deletes the one it replaces, so the pointer is
    // not kept. The scale is set before the style is installed, so widgets never meet it at
    // another scale.
    static void useStyle(double scale)
    {
        auto* style = new Style::ModernDarkShadow;
        style->setScaleFactor(scale);
        QApplication::setStyle(style);
    }

    // Replacing the host destroys the old window together with its layout and child docks, so
    // every Block or layout pointer from before the call is dead. The host is not shown; tests
    // that need a visible window do that themselves.
    MainDockLayout* makeHost()
    {
        host = std::make_unique<QWidget>();
        // The position differs from (0, 0) so that host and global coordinates are never the same
        // numbers, and a forgotten mapping shows up as a wrong result.
        host->setGeometry(40, 30, 1000, 700);
        layout = new MainDockLayout(host.get());
        return layout;
    }

    // The dock belongs to the current host, so makeHost() must have run. It is not put into the
    // layout here. The default limits of 10 and 5000 leave it resizable both ways.
    Block* dock(const char* name, QSize hint = QSize(100, 100), QSize min = QSize(10, 10),
                QSize max = QSize(5000, 5000))
    {
        auto* b = new Block(name, hint, min, max);
        b->setParent(host.get());
        // setParent() leaves a widget hidden, so it needs an explicit show() to appear along with
        // the host.
        b->show();
        return b;
    }

    // One string per ring: the names on its sides.
    QStringList rings() const
    {
        QStringList out;
        // Indexed by the value of MainDockLayout::Side, 0 to 3, so the order has to match that
        // enum. These are not the area codes given to insertDock(), which are the bits 1, 2, 4 and
        // 8.
        const char* tags[] = {"L", "R", "T", "B"};
        for (int ring = 0; ring < layout->ringCount(); ++ring) {
            QStringList parts;
            for (int side = 0; side < 4; ++side) {
                const QList<GUI::MainWindowItem*>& list = layout->docks(MainDockLayout::Side(side));
                // The four lists run in parallel, one entry per ring, with null where a ring has
                // no dock on that side. The at(ring) below depends on this length.
                EXPECT_EQ(list.size(), layout->ringCount());
                if (GUI::MainWindowItem* item = list.at(ring))
                    parts << QStringLiteral("%1:%2").arg(QLatin1String(tags[side]), item->widget()->objectName());
            }
            // A ring without docks would add an empty string, so a ring left behind after a
            // removal fails the comparison instead of going unnoticed.
            out << parts.join(QLatin1Char(' '));
        }
        return out;
    }

    std::unique_ptr<QWidget> host;
    // Owned by the host and valid only until the next makeHost() or TearDown().
    MainDockLayout* layout = nullptr;
};

// ---------------------------------------------------------------------------
// Rings.

TEST_F(MainDockLayoutTest, InsertDockFillsOrOpensRings)
{
    // One insertDock() call. The index is the wanted ring, with -1 for the end; the area is 1 for
    // left, 2 for right, 4 for top and 8 for bottom.
    struct Step {
        int index;
        int area;
        const char* name;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        QStringList expected;
    };
    // A ring holds either a left and right pair or a top and bottom pair, never a mix, and a dock
    // joins a ring only if its own side is free there. In the case with indices 7 and 9, "b" lands
    // at the end and fits beside "a" in ring 0; "c" then finds the left side of that ring taken
    // and opens ring 1.
    const Case cases[] = {
        {"left at 0 before a top ring makes a new ring 0", {{-1, 4, "a"}, {0, 1, "b"}}, {"L:b", "T:a"}},
        {"left at 0 joins a ring holding only a right dock", {{-1, 2, "a"}, {0, 1, "b"}}, {"L:b R:a"}},
        {"top joins a last ring holding only a bottom dock", {{-1, 8, "a"}, {-1, 4, "b"}}, {"T:b B:a"}},
        {"top after a left ring appends a ring", {{-1, 1, "a"}, {-1, 4, "b"}}, {"L:a", "T:b"}},
        {"an index past the rings appends like -1", {{-1, 1, "a"}, {7, 2, "b"}, {9, 1, "c"}}, {"L:a R:b", "L:c"}},
        {"left at 1 when ring 1 holds a left dock opens ring 1",
         {{-1, 1, "a"}, {-1, 1, "b"}, {1, 1, "c"}},
         {"L:a", "L:c", "L:b"}},
        {"bottom at 0 joins a ring holding only a top dock", {{-1, 1, "a"}, {-1, 4, "b"}, {1, 8, "c"}}, {"L:a", "T:b B:c"}},
        {"a corner or mixed area is not a side", {{-1, 1, "a"}, {-1, 0x10, "b"}, {0, 3, "c"}}, {"L:a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeHost();
        // The order of the steps matters, since each index refers to the rings as the earlier
        // steps left them. A dock with a refused area is still created as a child of the host but
        // never enters the layout.
        for (const Step& s : c.steps)
            layout->insertDock(s.index, s.area, dock(s.name));
        EXPECT_EQ(rings(), c.expected);
    }
}

TEST_F(MainDockLayoutTest, InsertingADockTwiceMovesIt)
{
    makeHost();
    Block* a = dock("a");
    layout->insertDock(-1, 1, a);
    layout->insertDock(-1, 2, dock("b"));
    // Before this call the only ring is "L:a R:b". Taking "a" out leaves "R:b", which cannot hold
    // a top dock, so "a" comes back in a ring of its own. The count stays 2 because the old item
    // is not kept beside the new one.
    layout->insertDock(-1, 4, a);
    EXPECT_EQ(rings(), (QStringList{"R:b", "T:a"}));
    EXPECT_EQ(layout->count(), 2);
}

TEST_F(MainDockLayoutTest, RemoveDockDropsAnEmptyRingAndKeepsAHalfFullOne)
{
    makeHost();
    Block* a = dock("a");
    Block* c = dock("c");
    layout->insertDock(-1, 1, a);
    layout->insertDock(-1, 2, dock("b"));
    layout->insertDock(-1, 4, c);
    ASSERT_EQ(rings(), (QStringList{"L:a R:b", "T:c"}));

    // Ring 0 survives because "b" is still on its right side. Removing "c" further down takes ring
    // 1 away, as nothing else was in it.
    layout->removeDock(a);
    EXPECT_EQ(rings(), (QStringList{"R:b", "T:c"}));
    // An area of 0 means that the widget is not in the layout.
    EXPECT_EQ(layout->areaOf(a), 0);
    layout->removeDock(c);
    EXPECT_EQ(rings(), (QStringList{"R:b"}));
    layout->removeDock(c); // not there any more: nothing happens
    EXPECT_EQ(rings(), (QStringList{"R:b"}));
    EXPECT_EQ(layout->count(), 1);
    // The widgets stay alive: only the items go.
    EXPECT_EQ(a->parentWidget(), host.get());
}

TEST_F(MainDockLayoutTest, ItemsAreReportedRingByRingTopLeftRightBottom)
{
    makeHost();
    // The docks go in as b, a, d, c, e, so the alphabetical order expected below can come only
    // from ring and side, not from the time of insertion.
    layout->insertDock(-1, 2, dock("b"));
    layout->insertDock(0, 1, dock("a"));
    layout->insertDock(-1, 8, dock("d"));
    layout->insertDock(-1, 4, dock("c"));
    layout->insertDock(-1, 1, dock("e"));
    ASSERT_EQ(rings(), (QStringList{"L:a R:b", "T:c B:d", "L:e"}));

    QStringList order;
    for (int i = 0; i < layout->count(); ++i)
        order << layout->itemAt(i)->widget()->objectName();
    EXPECT_EQ(order, (QStringList{"a", "b", "c", "d", "e"}));
    // Five items have the indices 0 to 4. One step outside at either end gives null, which is how
    // QLayout code notices the end when it walks the items.
    EXPECT_EQ(layout->itemAt(5), nullptr);
    EXPECT_EQ(layout->itemAt(-1), nullptr);

    // Taking the bottom keeps its ring; taking the top too empties it.
    std::unique_ptr<QLayoutItem> d(layout->takeAt(3));
    // takeAt() hands the item over to the caller, hence the unique_ptr. Index 3 is "d" in the
    // order a, b, c, d, e; the widget itself still belongs to the host.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->widget()->objectName(), QStringLiteral("d"));
    EXPECT_EQ(rings(), (QStringList{"L:a R:b", "T:c", "L:e"}));
    // With "d" gone the order is a, b, c, e, so "c" is at 2. Its ring is then empty and
    // disappears, which moves "e" from ring 2 to ring 1.
    std::unique_ptr<QLayoutItem> c(layout->takeAt(2));
    EXPECT_EQ(c->widget()->objectName(), QStringLiteral("c"));
    EXPECT_EQ(rings(), (QStringList{"L:a R:b", "L:e"}));
    // The items a, b and e are left at 0 to 2, so 3 is already past the end.
    EXPECT_EQ(layout->takeAt(3), nullptr);
    EXPECT_EQ(layout->count(), 3);
}

TEST_F(MainDockLayoutTest, ADestroyedDockLeavesTheLayout)
{
    makeHost();
    layout->insertDock(-1, 1, dock("a"));
    Block* b = dock("b");
    layout->insertDock(-1, 4, b);
    auto* central = dock("central");
    layout->setCentralWidget(central);
    // The widgets are deleted without telling the layout first. It has to drop their items by
    // itself, and with "b" goes the ring that held nothing else.
    delete b;
    delete central;
    EXPECT_EQ(rings(), (QStringList{"L:a"}));
    EXPECT_EQ(layout->centralWidget(), nullptr);
    layout->setGeometry(QRect(0, 0, 1000, 700)); // must not touch the dead widgets
}

TEST_F(MainDockLayoutTest, AreaOfLooksThroughTheLineDockAroundAWidget)
{
    makeHost();
    auto* line = new GUI::LineDock(0x08, host.get());
    auto* inside = new QWidget(line);
    layout->insertDock(-1, 1, dock("a"));
    layout->insertDock(-1, 8, line);
    EXPECT_EQ(layout->areaOf(line), 8);
    // The inner widget was never inserted itself; it gets the area of the LineDock it is a child
    // of. The host contains the docks but lies in none of them, so it gives 0, as does null.
    EXPECT_EQ(layout->areaOf(inside), 8);
    EXPECT_EQ(layout->areaOf(host.get()), 0);
    EXPECT_EQ(layout->areaOf(nullptr), 0);
}

TEST_F(MainDockLayoutTest, DocksOfOneSideShareTheSideRecord)
{
    makeHost();
    auto* a = new GUI::LineDock(0x01, host.get());
    auto* b = new GUI::LineDock(0x01, host.get());
    auto* c = new GUI::LineDock(0x02, host.get());
    layout->insertDock(-1, 1, a);
    layout->insertDock(-1, 1, b);
    layout->insertDock(-1, 2, c);
    // Checked first because two null records would also compare equal and make the next line pass
    // for nothing.
    EXPECT_TRUE(a->lineLayout()->sideData());
    // "a" sits in ring 0 and "b" in ring 1, yet they share a record, while "c" shares ring 0 with
    // "a" and has another one. The record therefore goes with the side, not with the ring.
    EXPECT_EQ(a->lineLayout()->sideData(), b->lineLayout()->sideData());
    EXPECT_NE(a->lineLayout()->sideData(), c->lineLayout()->sideData());
}

// ---------------------------------------------------------------------------
// Sizes.

TEST_F(MainDockLayoutTest, MinimumSizeAddsRingsFromTheInside)
{
    struct Case {
        const char* what;
        QSize central; // central widget's minimum, (0, 0) for none
        QSize expected;
    };
    // Ring 0: left 100 x 50, right 150 x 70; ring 1: top 50 x 40, bottom
    // 60 x 60; outer ring: top 300 x 10; central margins 1, 2, 3, 4.
    const Case cases[] = {
        // ring 1: 40 + 60 + max(0, 0, 6) = 106, width max(50, 60, 4 + 20) = 60
        // ring 0: max(50, 70, 106) = 106, 100 + 150 + 60 = 310
        // outer: 10 + 106 = 116, max(300, 310) = 310
        {"small central", QSize(20, 0), QSize(310, 116)},
        // ring 1: 100 + (200 + 6) = 306, max(50, 60, 404) = 404
        // ring 0: 306, 250 + 404 = 654; outer: 316, 654
        {"large central", QSize(400, 200), QSize(654, 316)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeHost();
        // Left and right docks add up in width and compete in height; top and bottom docks do the
        // reverse. The wishes differ from the minimums in places, so a sum that used a wish by
        // mistake would not match.
        layout->insertDock(-1, 1, dock("l", QSize(100, 100), QSize(100, 50)));
        layout->insertDock(-1, 2, dock("r", QSize(150, 100), QSize(150, 70)));
        layout->insertDock(-1, 4, dock("t", QSize(100, 100), QSize(50, 40)));
        layout->insertDock(-1, 8, dock("b", QSize(100, 100), QSize(60, 60)));
        layout->addOuterRing(nullptr, nullptr, dock("o", QSize(300, 10), QSize(300, 10)), nullptr);
        auto* central = dock("c", QSize(500, 500), QSize(1, 1));
        // Replaces the 1 x 1 minimum from the line above, while the wish of 500 x 500 stays and
        // must not influence the result.
        central->setMinimumSize(c.central);
        layout->setCentralWidget(central);
        layout->setCentralMargins(QMargins(1, 2, 3, 4));
        // The margins add 1 + 3 = 4 to the width and 2 + 4 = 6 to the height.
        EXPECT_EQ(layout->centralMinimumSize(), c.central + QSize(4, 6));
        // The totals contain no splitter strips: 100 + 150 + 60 = 310 is the docks and the inner
        // part alone, although the docks are resizable here.
        EXPECT_EQ(layout->minimumSize(), c.expected);
        EXPECT_EQ(layout->sizeHint(), QSize(1, 1));
    }
    makeHost();
    // Without a central widget its minimum is the invalid size (-1, -1), but these negative values
    // must not leak into the layout's own minimum, which stays at zero.
    EXPECT_EQ(layout->centralMinimumSize(), QSize(-1, -1));
    EXPECT_EQ(layout->minimumSize(), QSize(0, 0));
}

// A dock on every side (ring 0 left and right, ring 1 top and bottom), a
// bottom bar and a central widget with margins, at two scales: every
// rectangle worked out from the placing rules.
TEST_F(MainDockLayoutTest, OneLayoutPassPlacesEverything)
{
    // Scale changes the bar height and may change the style's splitter width, while spacing widens
    // the gaps. The docks' own sizes stay in plain pixels in all four runs, since Block opts out
    // of scaling.
    for (double scale : {1.0, 1.5}) {
        for (int spacing : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " spacing " << spacing);
            useStyle(scale);
            makeHost();
            host->show();
            layout->setSpacing(spacing);
            // Left resizable, right fixed, top and bottom resizable.
            Block* left = dock("left", QSize(200, 300), QSize(100, 50), QSize(400, 5000));
            Block* right = dock("right", QSize(150, 300), QSize(150, 50), QSize(150, 5000));
            Block* top = dock("top", QSize(300, 80), QSize(50, 40), QSize(5000, 200));
            Block* bottom = dock("bottom", QSize(300, 60), QSize(50, 30), QSize(5000, 200));
            Block* central = dock("central", QSize(10, 10), QSize(10, 10));
            Block* bar = dock("bar", QSize(10, 10), QSize(0, 0));
            layout->insertDock(-1, 1, left);
            layout->insertDock(-1, 2, right);
            layout->insertDock(-1, 4, top);
            layout->insertDock(-1, 8, bottom);
            layout->setCentralWidget(central);
            layout->setBottomBar(bar);
            layout->setCentralMargins(QMargins(5, 6, 7, 8));
            layout->setTopLeftOffset(QPoint(3, 4));
            layout->setTopRightOffset(QPoint(-5, 6));
            // The spies are attached after all the setters, so the counts checked at the end cover
            // the setGeometry() pass alone.
            QSignalSpy topLeft(layout, &MainDockLayout::newTopLeft);
            QSignalSpy topRight(layout, &MainDockLayout::newTopRight);
            layout->setGeometry(QRect(0, 0, 1000, 700));

            // The single pixel by which several rectangles are shifted or extended. It is named to
            // keep it apart from the "- 1" of inclusive edges, and it does not grow with the
            // scale.
            const int k = 1;
            // A splitter strip is as wide as the style asks for, or as the spacing if that is
            // larger.
            const int sep = std::max(QApplication::style()->pixelMetric(QStyle::PM_SplitterWidth), spacing);
            // The bar's height is 20 at scale 1.0 and 30 at 1.5, rounded to the nearest pixel. The
            // bar's wish of 10 plays no part.
            const int barHeight = int(std::floor(20 * scale + 0.5));
            EXPECT_EQ(bar->geometry(), box(0, 700 - barHeight, 999, 699));
            // B is the last row left for docks and moves up as docks are placed from the bottom. A
            // gap of sep lies between the bar and the dock area.
            int B = 699 - barHeight - sep;
            EXPECT_EQ(layout->dockAreaRect(), box(0, 0, 999, B));

            // Ring 0, left: resizable, so a splitter follows it.
            EXPECT_EQ(left->geometry(), box(0, 0, 199, B + 2 * k));
            EXPECT_EQ(layout->splitters(MainDockLayout::Left).value(0), box(200, 0, 199 + sep, B + 2 * k));
            EXPECT_EQ(left->contentsMargins(), QMargins(1 - k, 0, 1, 0));
            EXPECT_EQ(layout->docks(MainDockLayout::Left).at(0)->frameRect(), box(0, 0, 199, B + k));
            // First column after the left dock and its strip, where ring 1 begins.
            const int L = 200 + sep;
            // Right: fixed width, no splitter.
            EXPECT_EQ(right->geometry(), box(999 - k - 150 + 1, 0, 999 - k, B + 2 * k));
            EXPECT_FALSE(layout->splitters(MainDockLayout::Right).contains(0));
            EXPECT_EQ(right->contentsMargins(), QMargins(1, 0, 0, 0));
            EXPECT_EQ(layout->docks(MainDockLayout::Right).at(0)->frameRect(), box(849 - k + 1, 0, 999 - k, B));
            // Last column for ring 1. A fixed dock leaves only the spacing free, not a whole
            // strip: R is 849 with spacing 0 and 846 with spacing 3.
            const int R = 999 - 150 - spacing;
            // Ring 1, top.
            EXPECT_EQ(top->geometry(), box(L, 0, R, 79));
            EXPECT_EQ(layout->splitters(MainDockLayout::Top).value(1), box(L, 80, R, 79 + sep));
            EXPECT_EQ(top->contentsMargins(), QMargins(0, 1, k, 1));
            EXPECT_EQ(layout->docks(MainDockLayout::Top).at(1)->frameRect(), box(L, 0, R, 79));
            const int T = 80 + sep;
            // Bottom: one pixel taller than its wish, reaching 2k below B.
            const int h = 60 + k;
            EXPECT_EQ(bottom->geometry(), box(L, B + 2 * k - h + 1, R, B + 2 * k));
            EXPECT_EQ(layout->splitters(MainDockLayout::Bottom).value(1), box(L, B - 60 - sep, R, B - 61));
            EXPECT_EQ(bottom->contentsMargins(), QMargins(0, 1, k, 1 - k));
            // The frame is 60 rows high, one less than the widget's 61. With k = 1 the widget
            // covers B - 58 to B + 2 and the frame B - 58 to B + 1.
            EXPECT_EQ(layout->docks(MainDockLayout::Bottom).at(1)->frameRect(),
                      box(L, B + 2 * k - h + 1, R, B + 2 * k - h + 60));
            // The space taken is the wished height of 60 and the strip, not the 61 rows of the
            // widget.
            B -= 60 + sep;

            const QRect centralRect = box(L, T, R - k, B + 1);
            EXPECT_EQ(layout->centralRect(), centralRect);
            EXPECT_EQ(central->geometry(), centralRect.marginsRemoved(QMargins(5, 6, 7, 8)));

            // One pass announces each corner exactly once. The assertions also protect the at(0)
            // calls below, which need an entry to read.
            ASSERT_EQ(topLeft.count(), 1);
            ASSERT_EQ(topRight.count(), 1);
            // The corners are those of the central area before its margins are taken off, in
            // global coordinates, with the offsets set above added.
            EXPECT_EQ(topLeft.at(0).at(0).toPoint(), host->mapToGlobal(centralRect.topLeft()) + QPoint(3, 4));
            EXPECT_EQ(topRight.at(0).at(0).toPoint(), host->mapToGlobal(centralRect.topRight()) + QPoint(-5, 6));
        }
    }
}

TEST_F(MainDockLayoutTest, OuterRingsLieOutsideTheDocks)
{
    makeHost();
    host->show();
    Block* outerLeft = dock("ol", QSize(30, 10), QSize(30, 10), QSize(30, 5000));
    Block* outerTop = dock("ot", QSize(10, 25), QSize(10, 25), QSize(5000, 25));
    Block* left = dock("left", QSize(200, 300), QSize(200, 50), QSize(200, 5000));
    // The order is left, right, top, bottom, and a null leaves that side free.
    layout->addOuterRing(outerLeft, nullptr, outerTop, nullptr);
    layout->insertDock(-1, 1, left);
    layout->setGeometry(QRect(0, 0, 1000, 700));
    // Within the outer ring the left dock is placed first and gets the full height; the top dock
    // starts after it at column 30. The inner docks are left with the area from (30, 25).
    EXPECT_EQ(outerLeft->geometry(), box(0, 0, 29, 699));
    EXPECT_EQ(outerTop->geometry(), box(30, 0, 999, 24));
    EXPECT_EQ(layout->dockAreaRect(), box(30, 25, 999, 699));
    EXPECT_EQ(left->geometry().topLeft(), QPoint(30, 25));
    EXPECT_EQ(layout->count(), 1); // outer items are not reported
}

// ---------------------------------------------------------------------------
// Splitters.

class SplitterTest : public MainDockLayoutTest {
protected:
    // Ring 0: a resizable left dock; ring 1: a resizable top dock; a
    // central widget of minimum 300 x 200.
    void build()
    {
        makeHost();
        host->show();
        left = dock("left", QSize(200, 300), QSize(100, 50), QSize(400, 5000));
        top = dock("top", QSize(300, 80), QSize(50, 40), QSize(5000, 200));
        central = dock("central", QSize(10, 10), QSize(300, 200));
        layout->insertDock(-1, 1, left);
        layout->insertDock(-1, 4, top);
        layout->setCentralWidget(central);
        // Runs the pass directly, so the splitter strips exist as soon as build() returns, without
        // waiting for events.
        layout->setGeometry(QRect(0, 0, 1000, 700));
    }
    // splitterAt() takes global positions, whereas splitters() and geometry() use the host's
    // coordinates.
    QPoint global(int x, int y) const { return host->mapToGlobal(QPoint(x, y)); }

    Block* left = nullptr;
    Block* top = nullptr;
    Block* central = nullptr;
};

TEST_F(SplitterTest, HitAreaIsWidenedByTwiceTheScale)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        useStyle(scale);
        build();
        // The strip catches the mouse 2 pixels beyond each edge at scale 1.0 and 3 at 1.5. The
        // checks take the last pixel inside and the first one outside.
        const int b = int(2 * scale);
        const QRect l = layout->splitters(MainDockLayout::Left).value(0);
        const QRect t = layout->splitters(MainDockLayout::Top).value(1);
        // value() gives a null rectangle for a missing ring, so the strips have to be known to
        // exist before the numbers mean anything.
        ASSERT_TRUE(layout->splitters(MainDockLayout::Left).contains(0));
        ASSERT_TRUE(layout->splitters(MainDockLayout::Top).contains(1));
        const int y = l.center().y();
        // The result is the area code of the strip, 1 for left and 4 for top, or 0 for a miss. A
        // hit also leaves the ring number in splitterIndex().
        EXPECT_EQ(layout->splitterAt(global(l.left() - b, y)), 1);
        EXPECT_EQ(layout->splitterIndex(), 0);
        EXPECT_EQ(layout->splitterAt(global(l.right() + b, y)), 1);
        EXPECT_EQ(layout->splitterAt(global(l.left() - b - 1, y)), 0);
        EXPECT_EQ(layout->splitterAt(global(l.right() + b + 1, y)), 0);
        const int x = t.center().x();
        EXPECT_EQ(layout->splitterAt(global(x, t.top() - b)), 4);
        EXPECT_EQ(layout->splitterIndex(), 1);
        EXPECT_EQ(layout->splitterAt(global(x, t.bottom() + b)), 4);
        EXPECT_EQ(layout->splitterAt(global(x, t.top() - b - 1)), 0);
        EXPECT_EQ(layout->splitterAt(global(x, t.bottom() + b + 1)), 0);
    }
}

TEST_F(SplitterTest, MovesBeyondTheThresholdWithinTheLimits)
{
    build();
    const QRect central0 = central->geometry();
    // Free room across: central width - 300; the left dock may grow to
    // min(200 + room, 400).
    const int room = central0.width() - 300;
    // The left dock needs 200 pixels to grow from 200 to its maximum of 400. With more room than
    // that, the refusal at 201 comes from the dock's maximum and not from the central widget.
    ASSERT_GT(room, 200);
    struct Case {
        const char* what;
        int side;
        int dx, dy, threshold;
        bool applied;
        int size; // the dock's width (left) or height (top) afterwards
    };
    // The movement has to exceed the threshold, so 3 against 3 does nothing. A move past a limit
    // is refused as a whole, not cut short: -100 gives 100, but -101 leaves the dock at 200. For
    // the top dock, 80 + 121 = 201 and 80 - 41 = 39 both miss its range of 40 to 200.
    const Case cases[] = {
        {"at the threshold", 1, 3, 0, 3, false, 200},
        {"past the threshold", 1, 4, 0, 3, true, 204},
        {"vertical move on a left splitter", 1, 0, 50, 3, false, 200},
        {"down to the minimum", 1, -100, 0, 0, true, 100},
        {"below the minimum", 1, -101, 0, 0, false, 200},
        {"up to the maximum", 1, 200, 0, 0, true, 400},
        {"past the maximum", 1, 201, 0, 0, false, 200},
        {"top grows", 4, 0, 20, 3, true, 100},
        {"top beyond its maximum", 4, 0, 121, 0, false, 80},
        {"top below its minimum", 4, 0, -41, 0, false, 80},
        {"no side", 0, 50, 50, 0, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds afresh for each case, so every move starts from 200 and 80 and not from the
        // result of the one before.
        build();
        layout->setDragSide(c.side);
        // Called for its effect, not its result: the hit leaves the strip's ring in
        // splitterIndex(), as the press that starts a real drag would.
        layout->splitterAt(c.side == 4 ? global(500, layout->splitters(MainDockLayout::Top).value(1).top())
                                       : global(layout->splitters(MainDockLayout::Left).value(0).left(), 300));
        EXPECT_EQ(layout->moveSplitter(c.dx, c.dy, c.threshold), c.applied);
        EXPECT_EQ(c.side == 4 ? top->height() : left->width(), c.size);
        if (c.side == 4)
            EXPECT_EQ(top->geometry().top(), 0);
        else
            EXPECT_EQ(left->geometry().left(), 0);
    }
}

TEST_F(SplitterTest, AMoveThatWouldSqueezeTheCentralAreaIsRefused)
{
    build();
    // Shrink the room: the central widget may not get below 600 wide.
    central->setMinimumSize(central->width() - 30, 200);
    layout->setDragSide(1);
    layout->splitterAt(global(layout->splitters(MainDockLayout::Left).value(0).left(), 300));
    // The central widget can give up 30 pixels, so 31 is one too many although the dock itself
    // could grow to 400. The refused move must leave everything as it was, since the next one
    // starts from 200 again.
    EXPECT_FALSE(layout->moveSplitter(31, 0, 0));
    EXPECT_EQ(left->width(), 200);
    EXPECT_TRUE(layout->moveSplitter(30, 0, 0));
    EXPECT_EQ(left->width(), 230);
}

TEST_F(SplitterTest, WithoutACentralWidgetDocksOnlyShrink)
{
    build();
    layout->setCentralWidget(nullptr);
    layout->setDragSide(1);
    layout->splitterAt(global(layout->splitters(MainDockLayout::Left).value(0).left(), 300));
    // A width of 210 is well within the dock's own limits; with no central widget there is just no
    // room to take it from. Shrinking needs none.
    EXPECT_FALSE(layout->moveSplitter(10, 0, 0));
    EXPECT_TRUE(layout->moveSplitter(-10, 0, 0));
    EXPECT_EQ(left->width(), 190);
}

TEST_F(SplitterTest, TheDraggedSideKeepsItsSizeThroughALayoutPass)
{
    build();
    // While this is set, a pass must keep the width reached by dragging and not fall back on the
    // dock's wish of 200.
    layout->setDragging(true);
    layout->setDragSide(1);
    layout->splitterAt(global(layout->splitters(MainDockLayout::Left).value(0).left(), 300));
    ASSERT_TRUE(layout->moveSplitter(40, 0, 3));
    layout->setGeometry(QRect(0, 0, 1000, 700));
    EXPECT_EQ(left->width(), 240);
    EXPECT_EQ(layout->splitters(MainDockLayout::Left).value(0).left(), 240);
    // The top dock of the next ring starts after it.
    EXPECT_EQ(top->geometry().left(), 240 + layout->splitters(MainDockLayout::Left).value(0).width());
    layout->setDragging(false);
    layout->setGeometry(QRect(0, 0, 1000, 700));
    EXPECT_EQ(left->width(), 200); // a plain widget goes back to its wish
}

// ---------------------------------------------------------------------------
// Drop strips.

TEST_F(MainDockLayoutTest, DropStripsFollowTheRingBoundaries)
{
    makeHost();
    host->show();
    // Ring 0: resizable left, fixed right; ring 1: fixed top.
    Block* left = dock("left", QSize(200, 300), QSize(100, 50), QSize(400, 5000));
    Block* right = dock("right", QSize(150, 300), QSize(150, 50), QSize(150, 5000));
    Block* top = dock("top", QSize(300, 80), QSize(50, 80), QSize(5000, 80));
    layout->insertDock(-1, 1, left);
    layout->insertDock(-1, 2, right);
    layout->insertDock(-1, 4, top);
    layout->setSpacing(2);
    layout->setGeometry(QRect(0, 0, 1000, 700));
    const QRect a = layout->dockAreaRect();
    const QRect gl = left->geometry();
    const QRect gr = right->geometry();
    const QRect gt = top->geometry();
    // The left dock is resizable and is followed by a strip of this width. The fixed right and top
    // docks are followed only by the spacing, so their zones below use sp.
    const int sep = std::max(QApplication::style()->pixelMetric(QStyle::PM_SplitterWidth), layout->spacing());
    const int sp = layout->spacing();

    using Finder = bool (MainDockLayout::*)(const QPoint&, QRect&, int&) const;
    struct Case {
        const char* what;
        Finder find;
        QPoint at;
        bool found;
        QRect zone;
        int index;
    };
    // A start zone is the bounding rectangle of a ten-pixel strip along the dock area's edge and
    // one along the outermost dock of that side.
    const QRect leftStart = box(a.left(), a.top(), a.left() + 9, a.bottom()).united(box(gl.left(), gl.top(), gl.left() + 9, gl.bottom()));
    const QRect leftNext = box(gl.right() - sep - 8, gl.top(), gl.right() + 7, gl.bottom());
    const QRect rightStart = box(a.right() - 10, a.top(), a.right() - 1, a.bottom()).united(box(gr.right() - 8, gr.top(), gr.right() + 1, gr.bottom()));
    // A zone at an inner edge reaches 8 pixels beyond the gap and 8 into the dock. With the dock's
    // left edge at 849 and a spacing of 2 it covers 839 to 856, which is 16 + 2 = 18 columns.
    const QRect rightNext = box(gr.left() - sp - 8, gr.top(), gr.left() + 7, gr.bottom());
    const QRect topStart = box(a.left(), a.top(), a.right(), a.top() + 9).united(box(gt.left(), gt.top(), gt.right(), gt.top() + 9));
    const QRect topNext = box(gt.left(), gt.bottom() - sp - 8, gt.right(), gt.bottom() + 7);
    // The index is the one to hand to insertDock(): 0 at the window's edge, otherwise the ring
    // after the dock that was hit. The top dock is in ring 1, so its lower edge gives 2.
    const Case cases[] = {
        {"left edge", &MainDockLayout::leftDropZone, QPoint(5, 300), true, leftStart, 0},
        {"left dock's inner edge", &MainDockLayout::leftDropZone, QPoint(gl.right() + 3, 300), true, leftNext, 1},
        {"middle of the left dock", &MainDockLayout::leftDropZone, QPoint(100, 300), false, {}, 0},
        {"right edge", &MainDockLayout::rightDropZone, QPoint(995, 300), true, rightStart, 0},
        {"right dock's inner edge", &MainDockLayout::rightDropZone, QPoint(gr.left() - 3, 300), true, rightNext, 1},
        // Ring 0 holds no top dock: the window's top strip inserts before
        // ring 1.
        {"top edge", &MainDockLayout::topDropZone, QPoint(500, 4), true, topStart, 0},
        {"top dock's lower edge", &MainDockLayout::topDropZone, QPoint(500, gt.bottom() + 5), true, topNext, 2},
        {"below the top strips", &MainDockLayout::topDropZone, QPoint(500, gt.bottom() + 20), false, {}, 0},
        // No bottom dock in any ring: only the window's bottom strip.
        {"bottom edge", &MainDockLayout::bottomDropZone, QPoint(500, 695), true,
         box(a.left(), a.bottom() - 10, a.right(), a.bottom() - 1), 0},
        {"above the bottom strip", &MainDockLayout::bottomDropZone, QPoint(500, a.bottom() - 11), false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QRect zone;
        // No case expects -7, so a finder that reports a hit without setting the index is caught.
        // After a miss neither output is looked at, and the table's values there mean nothing.
        int index = -7;
        EXPECT_EQ((layout->*c.find)(c.at, zone, index), c.found);
        if (c.found) {
            EXPECT_EQ(zone, c.zone);
            EXPECT_EQ(index, c.index);
        }
    }
}

} // namespace
