// Tool palettes: their items and layout (no gap for an invisible action, the
// handle's room), the icon size, tearing out by the handle into a floating
// dock, moving a floating dock by a palette's handle, the menu's place beside
// a button, and the palette branches of the line docks.

// Mouse input goes through the window system layer, so the toolkit's record
// of the pressed widget is really set and handed to a torn-out dock.
#define QTEST_QPA_MOUSE_HANDLING

#include "gui/docking/BaseDock.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/IlvexMainWindow.h"
#include "gui/docking/LineDock.h"
#include "gui/docking/LineDockLayout.h"
#include "gui/docking/MainDockLayout.h"
#include "gui/docking/ToolPalette.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "style/StyleOptions.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"
#include "style/shadow/ShadowStyle.h"
#include "support/MessageCapture.h"

#include "DockTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Ilvex;
using GUI::FloatingDock;
using GUI::LineDock;
using GUI::ToolPalette;
using GUI::ToolPaletteButton;

using DockTest::flushDeletes;

namespace {

// Registered before main() starts the tests; gtest owns the object and deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_toolpalette_test"));

// Brings the widget to its final geometry: the first round delivers pending show and layout
// events, activate() lays out at once, and the second round delivers what that posted. Positions
// read before this may be out of date.
void settle(QWidget* w)
{
    QApplication::processEvents();
    if (w->layout())
        w->layout()->activate();
    QApplication::processEvents();
}

// Switches dragging docks and palettes off for one test.
struct DragsOff {
    DragsOff() { GUI::setDockingDragEnabledForTests(false); }
    // Sets dragging on and does not restore an earlier value, so these objects must not be nested:
    // the end of the inner one would switch dragging on for the outer one too.
    ~DragsOff() { GUI::setDockingDragEnabledForTests(true); }
};

// Lets the warnings of the default logging category through while it lives
// (the program's log rules may keep them out).
class DefaultWarningsOn {
public:
    // Qt runs the new filter over the existing categories inside this call, before the result is
    // assigned. On first use outer() is therefore still null during that pass, which is why
    // filter() tests it.
    DefaultWarningsOn() { outer() = QLoggingCategory::installFilter(&filter); }
    // Installing the former filter makes Qt run it over the categories again, so its rules take
    // hold once more.
    ~DefaultWarningsOn() { QLoggingCategory::installFilter(outer()); }

private:
    // Qt's filter is a plain function without a context, so the former one must be kept in static
    // storage. Only one object may live at a time: a second would store filter() itself and make
    // it call itself without end.
    static QLoggingCategory::CategoryFilter& outer()
    {
        static QLoggingCategory::CategoryFilter f = nullptr;
        return f;
    }
    // The former filter goes first and the default category is changed last; in the other order
    // its rules could switch the warnings off again.
    static void filter(QLoggingCategory* category)
    {
        if (outer())
            outer()(category);
        if (qstrcmp(category->categoryName(), "default") == 0)
            category->setEnabled(QtWarningMsg, true);
    }
};

// The geometries the floating docks take, in order, and those they have
// when they appear.
class DockGeometryLog : public QObject {
public:
    // A filter on the application object sees the events of all widgets, so docks that do not
    // exist yet are logged from their first event on.
    DockGeometryLog() { qApp->installEventFilter(this); }
    ~DockGeometryLog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reads the dock's geometry and not the event's values, so a change of both place and size
        // is logged as one complete rectangle.
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show) {
            if (auto* dock = qobject_cast<FloatingDock*>(watched)) {
                // The margins are taken off, so the result can be compared directly with the
                // rectangle a palette had in its line.
                const QRect contents = dock->geometry().marginsRemoved(dock->contentsMargins());
                (type == QEvent::Show ? shown : geometries).push_back(contents);
            }
        }
        // Only listens: returning false lets the event go on to the dock.
        return false;
    }
    std::vector<QRect> geometries;
    std::vector<QRect> shown;
};

// geometry() of a child is relative to its parent, so the origin is mapped to the screen to
// compare widgets of different windows.
QRect globalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

class ToolPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any widget exists, so sizes are taken from this style from the start. The
        // application owns the style and deletes the one it replaces.
        QApplication::setStyle(new Style::ModernDarkShadow);
        window = std::make_unique<QWidget>();
        window->setGeometry(0, 0, 800, 600);
        window->show();
    }
    void TearDown() override
    {
        DockTest::closeWindow(window);
    }

    // A palette of buttons named by the texts in a top line dock at the
    // given place of the window.
    ToolPalette* paletteInLine(const QRect& lineGeometry, std::initializer_list<const char*> texts, int area = 0x04)
    {
        // Made without a parent; adding it to the line dock gives it one, so a caller can reach
        // the dock through parentWidget(). The area is a bit value: 0x01 left, 0x02 right, 0x04
        // top.
        auto* palette = new ToolPalette("tools");
        // A fixed size keeps the buttons independent of the style's own tool bar icon size.
        palette->setIconSize(QSize(16, 16));
        for (const char* t : texts)
            palette->addAction(QString::fromLatin1(t));
        auto* line = new LineDock(area, window.get());
        line->addWidget(palette);
        line->setGeometry(lineGeometry);
        line->show();
        // Callers read the handle and button positions next, so the layout must be done by now.
        settle(line);
        return palette;
    }

    // The floating docks of the window.
    std::vector<FloatingDock*> floatingDocks() const
    {
        // Returns a separate list, so a caller may delete the docks while walking through it.
        std::vector<FloatingDock*> result;
        for (FloatingDock* d : window->findChildren<FloatingDock*>(QString(), Qt::FindDirectChildrenOnly))
            result.push_back(d);
        return result;
    }

    // Asks the style with the option the palette itself fills in, so the tests follow the handle
    // of whichever style is set. The rectangle is in the palette's coordinates.
    static QRect handleRect(const ToolPalette* palette)
    {
        GUI::ToolPaletteStyleOption option;
        palette->initStyleOption(&option);
        return palette->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, palette);
    }

    // Presses a point of a widget through its window.
    void press(QWidget* on, QPoint local, Qt::MouseButton button = Qt::LeftButton)
    {
        // The point goes from the widget to the screen and then to the window, and the window gets
        // the press. The toolkit then picks the child under the pointer, as it does for a real
        // mouse.
        QTest::mousePress(window.get(), button, Qt::NoModifier, window->mapFromGlobal(on->mapToGlobal(local)));
    }
    // Takes a screen position, because a palette may change its parent and window in the middle of
    // a drag and its own coordinates would move with it.
    void moveTo(QPoint global) { QTest::mouseMove(window.get(), window->mapFromGlobal(global)); }
    void releaseAt(QPoint global, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window.get(), button, Qt::NoModifier, window->mapFromGlobal(global));
    }

    std::unique_ptr<QWidget> window;
};

// ---------------------------------------------------------------------------
// Items and layout.

TEST_F(ToolPaletteTest, EachKindOfActionGetsItsItem)
{
    auto* palette = new ToolPalette("tools", window.get());
    QAction* plain = palette->addAction(QStringLiteral("Plain"));
    QAction* separator = palette->addSeparator();
    auto* label = new QLabel(QStringLiteral("Label"));
    QAction* widgetAction = palette->addWidget(label);
    QAction* spacer = palette->addSpacer();
    palette->show();
    settle(palette);

    // One item for each of the four actions, the separator and the spacer included.
    ASSERT_EQ(palette->paletteLayout()->count(), 4);
    EXPECT_NE(qobject_cast<ToolPaletteButton*>(palette->widgetForAction(plain)), nullptr);
    EXPECT_EQ(qobject_cast<ToolPaletteButton*>(palette->widgetForAction(plain))->defaultAction(), plain);
    auto* line = qobject_cast<GUI::ToolPaletteSeparator*>(palette->widgetForAction(separator));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::VLine) << "a line across a horizontal palette";
    EXPECT_EQ(palette->widgetForAction(widgetAction), label);
    EXPECT_EQ(label->parentWidget(), palette);
    EXPECT_NE(qobject_cast<GUI::ToolPaletteSpacer*>(palette->widgetForAction(spacer)), nullptr);
    // A null action is allowed and gives no widget.
    EXPECT_EQ(palette->widgetForAction(nullptr), nullptr);

    // The layout takes nothing from outside.
    {
        DefaultWarningsOn warnings;
        TestSupport::MessageCapture capture({"default", QtWarningMsg, true, false});
        auto* stray = new QWidgetItem(new QLabel(palette));
        palette->paletteLayout()->addItem(stray);
        EXPECT_EQ(palette->paletteLayout()->count(), 4);
        EXPECT_EQ(TestSupport::MessageCapture::texts(),
                  QStringList{QStringLiteral("ToolPaletteLayout::addItem(): please use addAction() instead")});
        // The layout refused the item, so it still belongs to the test. A QWidgetItem does not own
        // its widget; the label stays behind as a child of the palette.
        delete stray;
    }

    // Removing actions: the widget goes back to its action, the button goes.
    QPointer<QWidget> button = palette->widgetForAction(plain);
    palette->removeAction(widgetAction);
    palette->removeAction(plain);
    // A button whose deletion is deferred goes only now, and the QPointer turns null with it.
    flushDeletes();
    // The separator and the spacer remain.
    EXPECT_EQ(palette->paletteLayout()->count(), 2);
    EXPECT_EQ(label->parentWidget(), nullptr) << "handed back to its action";
    EXPECT_TRUE(button.isNull());
    delete widgetAction; // deletes the label it owns
}

TEST_F(ToolPaletteTest, AnInvisibleActionLeavesNoGap)
{
    auto* palette = new ToolPalette("tools", window.get());
    QAction* a = palette->addAction(QStringLiteral("A"));
    QAction* b = palette->addAction(QStringLiteral("B"));
    QAction* c = palette->addAction(QStringLiteral("C"));
    palette->show();
    settle(palette);
    QWidget* wb = palette->widgetForAction(b);
    QWidget* wc = palette->widgetForAction(c);
    // Places and width are noted with all three buttons visible, as the values to return to.
    const int bx = wb->x();
    const int cx = wc->x();
    const int hintWidth = palette->sizeHint().width();
    ASSERT_LT(bx, cx);
    const int spacing = palette->paletteLayout()->spacing();

    b->setVisible(false);
    settle(palette);
    EXPECT_TRUE(wb->isHidden());
    EXPECT_EQ(wc->x(), bx) << "C moves up into B's place";
    EXPECT_EQ(palette->sizeHint().width(), hintWidth - (cx - bx)) << "B's width and one spacing less";
    // With B 20 wide and a spacing of 2, for example, C starts 22 after B, and hiding B takes 22
    // off the width hint. Taking off only 20 would leave a double spacing between A and C.
    EXPECT_EQ(cx - bx, wb->width() + spacing);

    b->setVisible(true);
    settle(palette);
    EXPECT_FALSE(wb->isHidden());
    // Showing B again must give exactly the earlier places, so nothing adds up over repeated
    // switches.
    EXPECT_EQ(wb->x(), bx);
    EXPECT_EQ(wc->x(), cx);
    EXPECT_FALSE(palette->widgetForAction(a)->isHidden());
}

TEST_F(ToolPaletteTest, WithDraggingOffTheHandleTakesNoRoom)
{
    const auto layOut = [this]() {
        // The pointer owns the palette although it also has a parent. That works because a QWidget
        // leaves its parent when deleted, and the palette goes before the fixture's window does.
        auto palette = std::make_unique<ToolPalette>("tools", window.get());
        QAction* first = palette->addAction(QStringLiteral("A"));
        palette->show();
        settle(palette.get());
        // Read before the palette is moved into the tuple.
        const int x = palette->widgetForAction(first)->x();
        return std::make_tuple(std::move(palette), x);
    };
    auto [on, onX] = layOut();
    const int onHintWidth = on->sizeHint().width();
    const int extent = on->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, on.get());
    const int spacing = on->paletteLayout()->spacing();
    ASSERT_GT(extent, 0);
    // With a margin of 2, a handle of 10 and a spacing of 1, for example, the first button starts
    // at 13. Without the handle it starts at 2, and the width hint shrinks by the same 11.
    EXPECT_EQ(onX, on->contentsMargins().left() + extent + spacing);
    GUI::ToolPaletteStyleOption onOption;
    on->initStyleOption(&onOption);
    EXPECT_TRUE(onOption.movable);

    // Switched only after the first palette is measured; the second one is built and laid out with
    // dragging off.
    DragsOff off;
    auto [offPalette, offX] = layOut();
    EXPECT_EQ(offX, offPalette->contentsMargins().left()) << "the first button starts at the margin";
    EXPECT_EQ(offPalette->sizeHint().width(), onHintWidth - extent - spacing);
    GUI::ToolPaletteStyleOption offOption;
    offPalette->initStyleOption(&offOption);
    EXPECT_FALSE(offOption.movable) << "the style draws no handle";
}

TEST_F(ToolPaletteTest, WithDraggingOffAPressOnTheHandlesPlaceTearsNothingOut)
{
    DragsOff off;
    ToolPalette* palette = paletteInLine(QRect(50, 50, 300, 40), {"A", "B"});
    const QPoint local = handleRect(palette).center();
    press(palette, local);
    const QPoint start = palette->mapToGlobal(local);
    // A move of 80 by Manhattan length, far over the 25 that a tear must exceed, so only the
    // switch can be what holds the palette back.
    moveTo(start + QPoint(40, 40));
    EXPECT_TRUE(floatingDocks().empty());
    EXPECT_NE(qobject_cast<LineDock*>(palette->parentWidget()), nullptr);
    // Ends the press, so that no button stays held when the next test begins.
    releaseAt(start + QPoint(40, 40));
}

// ---------------------------------------------------------------------------
// Icon size, button style and orientation.

TEST_F(ToolPaletteTest, SetIconSizeAnnouncesOnlyARealChange)
{
    auto* palette = new ToolPalette("tools", window.get());
    QAction* a = palette->addAction(QStringLiteral("A"));
    // The starting size depends on the style, so it is asked for and then used in the table as the
    // size that changes nothing.
    const int styleSize = palette->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, palette);
    ASSERT_EQ(palette->iconSize(), QSize(styleSize, styleSize)) << "the style's tool bar icon size to start";
    QSignalSpy spy(palette, &ToolPalette::iconSizeChanged);
    struct Case {
        const char* name;
        QSize size;
        bool emits;
    };
    // The cases run in order on one palette and build on each other: the last one is a repeat only
    // because the one before it was accepted.
    const Case cases[] = {
        {"negative width", {-1, 16}, false},
        {"negative height", {16, -1}, false},
        {"the current size", {styleSize, styleSize}, false},
        {"a new size", {20, 18}, true},
        {"that size again", {20, 18}, false},
    };
    // Holds the last accepted size. A refused size leaves it alone, so palette and button must
    // both still show the earlier value.
    QSize expected(styleSize, styleSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy.clear();
        palette->setIconSize(c.size);
        if (c.emits) {
            expected = c.size;
            ASSERT_EQ(spy.size(), 1);
            EXPECT_EQ(spy[0][0].toSize(), c.size);
        } else {
            EXPECT_TRUE(spy.isEmpty());
        }
        EXPECT_EQ(palette->iconSize(), expected);
        EXPECT_EQ(qobject_cast<QToolButton*>(palette->widgetForAction(a))->iconSize(), expected);
    }
}

TEST_F(ToolPaletteTest, ButtonStyleReachesTheButtons)
{
    auto* palette = new ToolPalette("tools", window.get());
    // Set only to be cleared: a real change of button style must reset the minimum size to 0 by 0.
    palette->setMinimumSize(300, 40);
    QAction* a = palette->addAction(QStringLiteral("A"));
    QSignalSpy spy(palette, &ToolPalette::toolButtonStyleChanged);
    // This is already the style in force, so nothing is announced.
    palette->setToolButtonStyle(Qt::ToolButtonIconOnly);
    EXPECT_TRUE(spy.isEmpty());
    palette->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(palette->minimumSize(), QSize(0, 0));
    EXPECT_EQ(qobject_cast<QToolButton*>(palette->widgetForAction(a))->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST_F(ToolPaletteTest, ThePaletteLiesAlongItsLineDock)
{
    struct Case {
        const char* name;
        int area;
        Qt::Orientation orientation;
        QFrame::Shape separator;
    };
    const Case cases[] = {
        {"top line", 0x04, Qt::Horizontal, QFrame::VLine},
        {"left line", 0x01, Qt::Vertical, QFrame::HLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* palette = new ToolPalette("tools");
        palette->addAction(QStringLiteral("A"));
        QAction* separator = palette->addSeparator();
        palette->addAction(QStringLiteral("B"));
        // Watches from before the palette joins its line. A new palette is horizontal, so the top
        // line causes no signal and the left line exactly one.
        QSignalSpy spy(palette, &ToolPalette::orientationChanged);
        auto line = std::make_unique<LineDock>(c.area, window.get());
        line->addWidget(palette);
        line->setGeometry(10, 10, 200, 200);
        line->show();
        settle(line.get());
        EXPECT_EQ(palette->orientation(), c.orientation);
        EXPECT_EQ(spy.size(), c.orientation == Qt::Horizontal ? 0 : 1);
        const auto* sep = qobject_cast<GUI::ToolPaletteSeparator*>(palette->widgetForAction(separator));
        EXPECT_EQ(sep->frameShape(), c.separator);
        const int e = palette->style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, palette);
        // The style's extent is the separator's thickness along the palette: its width in a
        // horizontal one, its height in a vertical one.
        EXPECT_EQ(c.orientation == Qt::Horizontal ? sep->width() : sep->height(), e);
        EXPECT_EQ(line->dockType(), GUI::kDockTypePaletteLine);
        // Deletes the line dock together with the palette in it, so the next case starts with an
        // empty window.
        line.reset();
        flushDeletes();
    }
}

// ---------------------------------------------------------------------------
// Tearing out.

// Only a left press on the handle, followed by a move of more than 25 pixels
// (Manhattan), tears the palette out; a press that ended does not count.
TEST_F(ToolPaletteTest, TearsOutOnlyFromTheHandleAndFromTwentySixPixels)
{
    struct Case {
        const char* name;
        QPoint move;
        Qt::MouseButton button;
        bool onHandle;
        bool tears;
    };
    // The limit is tried from both sides: 12 + 13 is 25 and stays, 13 + 13 is 26 and tears. In a
    // straight line the latter is only about 18 pixels, so the sum of both distances is what
    // counts.
    const Case cases[] = {
        {"25 across", {25, 0}, Qt::LeftButton, true, false},
        {"25 diagonal", {12, -13}, Qt::LeftButton, true, false},
        {"26 across", {26, 0}, Qt::LeftButton, true, true},
        {"26 diagonal", {13, 13}, Qt::LeftButton, true, true},
        {"right button", {40, 40}, Qt::RightButton, true, false},
        {"off the handle, behind the buttons", {40, 40}, Qt::LeftButton, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolPalette* palette = paletteInLine(QRect(50, 50, 300, 40), {"A", "B"});
        // A tear empties the line dock and leads to its deletion; the QPointer turns null then and
        // does not dangle.
        QPointer<LineDock> line = qobject_cast<LineDock*>(palette->parentWidget());
        const QRect handle = handleRect(palette);
        // Off the handle: the free end of the palette behind its buttons.
        const QPoint local = c.onHandle ? handle.center() : QPoint(palette->width() - 3, palette->height() / 2);
        ASSERT_EQ(handle.contains(local), c.onHandle);
        // A button at this point would take the press itself, and the palette would never see it.
        ASSERT_EQ(palette->childAt(local), nullptr);
        const QPoint start = palette->mapToGlobal(local);
        press(palette, local, c.button);
        // First a step that never tears, then the move of the case.
        moveTo(start + QPoint(1, 0));
        EXPECT_TRUE(floatingDocks().empty());
        moveTo(start + c.move);
        const auto docks = floatingDocks();
        if (!c.tears) {
            EXPECT_TRUE(docks.empty());
            EXPECT_EQ(palette->parentWidget(), line.data());
            releaseAt(start + c.move, c.button);
        } else {
            // The dock is used by index right after, so the test stops if it is not there.
            ASSERT_EQ(docks.size(), 1u);
            FloatingDock* dock = docks[0];
            EXPECT_EQ(palette->parentWidget(), dock);
            EXPECT_EQ(palette->orientation(), Qt::Vertical) << "it lies along the floating dock";
            EXPECT_EQ(dock->dockType(), GUI::kDockTypePaletteLine);
            EXPECT_TRUE(dock->isMoving());
            // Qt keeps the opacity in steps of 1/255: 0.75 becomes 191/255, about 0.749, hence the
            // tolerance.
            EXPECT_NEAR(dock->windowOpacity(), 0.75, 1.0 / 255);
            EXPECT_TRUE(dock->isVisible());
            // Nothing takes the dock at this place, so it stops moving and stays floating.
            releaseAt(start + c.move);
            EXPECT_FALSE(dock->isMoving());
        }
        QApplication::processEvents();
        // The emptied line dock may be deleted by a deferred event, so this must run before the
        // QPointer is read.
        flushDeletes();
        EXPECT_EQ(line.isNull(), c.tears) << "the emptied line dock goes";
        for (FloatingDock* d : floatingDocks())
            delete d;
        // Null after a tear, and deleting null does nothing; otherwise the line dock left by this
        // case is removed.
        delete line.data();
        flushDeletes();
    }
}

TEST_F(ToolPaletteTest, AnEndedPressOnTheHandleTearsNothingOutLater)
{
    ToolPalette* palette = paletteInLine(QRect(50, 50, 300, 40), {"A", "B"});
    const QPoint onHandle = handleRect(palette).center();
    const QPoint free(palette->width() - 3, palette->height() / 2);
    // The second press must land on the palette itself, not on a button, or the old press could
    // not show any effect.
    ASSERT_EQ(palette->childAt(free), nullptr);
    press(palette, onHandle);
    releaseAt(palette->mapToGlobal(onHandle));
    // A later press on the palette off the handle still reaches the palette.
    press(palette, free);
    // Long enough to tear if the palette still remembered the first press on its handle.
    moveTo(palette->mapToGlobal(free) + QPoint(40, 40));
    EXPECT_TRUE(floatingDocks().empty());
    releaseAt(palette->mapToGlobal(free) + QPoint(40, 40));
}

// A horizontal palette comes out turned about the pointer: the grabbed
// point's distance from the left edge becomes its distance from the top, its
// distance from the bottom its distance from the left. The dock then follows
// the pointer from where it is.
TEST_F(ToolPaletteTest, AHorizontalPaletteComesOutTurnedAboutThePointer)
{
    struct Case {
        const char* name;
        // A function and not a style object, because setStyle() takes ownership and deletes the
        // style at the next change; each case makes its own when it runs.
        std::function<QStyle*()> style;
        int fromLeft;
        int fromBottom;
    };
    const Case cases[] = {
        {"program's base style", [] { return new Style::IlvexStyle; }, 10, 5},
        {"program's base style at scale 1.5",
         [] {
             auto* style = new Style::IlvexStyle;
             style->setScaleFactor(1.5);
             return style;
         },
         10, 5},
        {"shadow style", [] { return new Style::ModernDarkShadow; }, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setStyle(c.style());
        ToolPalette* palette = paletteInLine(QRect(50, 50, 200, 30), {"A", "B"});
        ASSERT_EQ(palette->size(), QSize(200, 30));
        // The y coordinate counts from the top: 5 from the bottom of a 30 high palette is y = 25.
        const QPoint local(c.fromLeft, 30 - c.fromBottom);
        ASSERT_TRUE(handleRect(palette).contains(local));
        const QPoint start = palette->mapToGlobal(local);
        // The single step is 70 by Manhattan length, so the first move already tears the palette
        // out.
        const QPoint pointer = start + QPoint(30, 40);
        press(palette, local);
        // Started after the press, so it holds just what happens from the tear on.
        DockGeometryLog log;
        moveTo(pointer);
        const auto docks = floatingDocks();
        ASSERT_EQ(docks.size(), 1u);
        FloatingDock* dock = docks[0];
        // The dock is placed on the turned rectangle (wider only when the
        // turned palette needs more), then fits its height to the palette.
        const QMargins m = dock->contentsMargins();
        // The turned palette would be 30 wide, its old height. When the dock's minimum needs more
        // contents width, that is used.
        const int width = std::max(30, dock->minimumWidth() - m.left() - m.right());
        // Grabbed 10 from the left and 5 from the bottom, the contents start 5 left of the pointer
        // and 10 above it, 200 high as the palette was wide.
        const QRect expected(pointer.x() - c.fromBottom, pointer.y() - c.fromLeft, width, 200);
        // Looks in the log and not at the dock, because the dock has already fitted its height to
        // the palette by now and the 200 would be gone.
        const auto placed = std::find_if(log.geometries.begin(), log.geometries.end(),
                                         [&](const QRect& g) { return g.topLeft() == expected.topLeft(); });
        ASSERT_NE(placed, log.geometries.end());
        EXPECT_EQ(*placed, expected);
        const QRect contents = dock->geometry().marginsRemoved(dock->contentsMargins());
        EXPECT_EQ(contents.topLeft(), expected.topLeft());
        EXPECT_EQ(contents.width(), width);

        // The press goes on in the dock, which moves by the pointer's steps.
        const QPoint before = dock->pos();
        // The dock must move by exactly the pointer's 7 and 4, with no jump between being placed
        // and being dragged.
        moveTo(pointer + QPoint(7, 4));
        EXPECT_EQ(dock->pos(), before + QPoint(7, 4));
        releaseAt(pointer + QPoint(7, 4));
        QApplication::processEvents();
        delete dock;
        flushDeletes();
    }
}

// A palette wider in its line than it needs comes out with that size and
// appears where it is torn out to, never first somewhere else: a window
// system that reports a placement late (a loaded machine) must not find an
// earlier one to report, which would shrink the dock away from the pointer.
// Between the moves the window system's reports come in; the grabbed point
// stays under the pointer through the drag and after the release.
TEST_F(ToolPaletteTest, ATornOutPaletteAppearsInPlaceAndStaysUnderThePointer)
{
    // In a right-hand line the palette already stands upright, so it keeps its shape and is not
    // turned when it comes out.
    ToolPalette* palette = paletteInLine(QRect(500, 50, 200, 300), {"A", "B"}, 0x02);
    ASSERT_EQ(palette->orientation(), Qt::Vertical);
    // Needs clear spare width, otherwise a dock shrinking to the size hint could pass unnoticed.
    ASSERT_GT(palette->width(), palette->sizeHint().width() + 50);
    const QRect before = globalRect(palette);
    const QPoint local = handleRect(palette).center();
    const QPoint start = palette->mapToGlobal(local);
    press(palette, local);
    DockGeometryLog log;
    // 30 by Manhattan length, so one step is enough to tear.
    const QPoint step(-20, 10);
    moveTo(start + step);
    const auto docks = floatingDocks();
    ASSERT_EQ(docks.size(), 1u);
    FloatingDock* dock = docks[0];
    ASSERT_FALSE(log.shown.empty());
    EXPECT_EQ(log.shown.front(), before.translated(step)) << "it appears where it is torn out to";
    EXPECT_EQ(log.shown.size(), 1u) << "and only once";
    // Then it fits its height to the palette; its width and place stay.
    QPoint pointer = start + step;
    for (int i = 2; i <= 8; ++i) {
        SCOPED_TRACE(i);
        QApplication::processEvents();
        pointer = start + step * i;
        moveTo(pointer);
        const QRect contents = dock->geometry().marginsRemoved(dock->contentsMargins());
        // Compared with the starting rectangle and the whole distance, not with the previous step,
        // so a small drift in each move adds up and shows. At i = 8 the shift is 160 left and 80
        // down.
        EXPECT_EQ(contents.topLeft(), before.translated(step * i).topLeft());
        EXPECT_EQ(contents.width(), before.width());
        EXPECT_TRUE(dock->geometry().contains(pointer));
    }
    releaseAt(pointer);
    // Several rounds, since handling one event may post another.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QRect contents = dock->geometry().marginsRemoved(dock->contentsMargins());
    EXPECT_EQ(contents.topLeft(), before.translated(pointer - start).topLeft());
    EXPECT_EQ(contents.width(), before.width());
    EXPECT_TRUE(dock->geometry().contains(pointer));
    // Hiding the dock and showing it again would log a second Show.
    EXPECT_EQ(log.shown.size(), 1u) << "it did not disappear";
    delete dock;
    flushDeletes();
}

// The first palette of a floating dock moves the dock by its handle; a line
// of palettes is never resized by its borders.
TEST_F(ToolPaletteTest, AFloatingDockMovesByItsFirstPalettesHandle)
{
    auto* palette = new ToolPalette("tools");
    palette->addAction(QStringLiteral("A"));
    palette->addAction(QStringLiteral("B"));
    // Two areas set on purpose, left and top, so the value can be recognised when the dock passes
    // it on.
    palette->setAllowedAreas(0x01 | 0x04);
    auto* dock = new FloatingDock(window.get());
    dock->insertWidget(-1, palette);
    dock->setGeometry(200, 150, 60, 200);
    dock->show();
    settle(dock);
    QApplication::processEvents();
    EXPECT_EQ(palette->orientation(), Qt::Vertical);
    // Zero means no edge to resize by, tried at a corner and in the middle of the right side.
    EXPECT_EQ(dock->edgesAt(QPoint(0, 0)), 0);
    EXPECT_EQ(dock->edgesAt(QPoint(dock->width() - 1, dock->height() / 2)), 0);

    struct Zone {
        int type;
        int areas;
    };
    std::vector<Zone> zones;
    QObject::connect(dock, &FloatingDock::showDockZone, dock,
                     [&zones](const QPoint&, int type, int areas) { zones.push_back({type, areas}); });
    const QPoint local = handleRect(palette).center();
    const QPoint start = palette->mapToGlobal(local);
    // handleContains() takes a screen position, unlike the rectangle from handleRect().
    ASSERT_TRUE(palette->handleContains(start));
    const QPoint before = dock->pos();
    // Sent to the dock itself, which is a window of its own, and not through the fixture's window.
    QTest::mousePress(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(start));
    EXPECT_TRUE(dock->isMoving());
    QTest::mouseMove(dock, dock->mapFromGlobal(start + QPoint(30, 20)));
    EXPECT_EQ(dock->pos(), before + QPoint(30, 20));
    ASSERT_FALSE(zones.empty());
    EXPECT_EQ(zones.back().type, GUI::kDockTypePaletteLine);
    EXPECT_EQ(zones.back().areas, 0x01 | 0x04) << "where the palette may go";
    QTest::mouseRelease(dock, Qt::LeftButton, Qt::NoModifier, dock->mapFromGlobal(start + QPoint(30, 20)));
    EXPECT_FALSE(dock->isMoving());
    EXPECT_EQ(palette->parentWidget(), dock) << "nothing took it";
}

// ---------------------------------------------------------------------------
// Line docks holding palettes.

TEST_F(ToolPaletteTest, ALineOfPalettesKnowsItsOtherOrientationAndSavesThem)
{
    ToolPalette* palette = paletteInLine(QRect(50, 50, 400, 40), {"A", "B", "C"});
    auto* line = qobject_cast<LineDock*>(palette->parentWidget());
    ASSERT_NE(line, nullptr);
    // Answers for the other orientation without turning the palette: a hint of 60 by 24, for
    // example, becomes 24 by 60.
    EXPECT_EQ(line->minimumSizeFor(Qt::Vertical), palette->minimumSizeHint().transposed())
        << "a palette turns with its line";

    auto* second = new ToolPalette("more");
    second->addAction(QStringLiteral("D"));
    // The first palette keeps the areas it was made with, and the line then reports just top and
    // 0x08: the second palette's limit binds the whole line.
    second->setAllowedAreas(0x04 | 0x08);
    line->addWidget(second);
    second->show();
    settle(line);
    EXPECT_EQ(line->lineLayout()->allowedAreas(), 0x04 | 0x08);
    // Hidden so that the saved state holds one visible and one hidden palette.
    second->hide();
    settle(line);

    SettingsMap store;
    SettingsGroupRW root(&store, QStringLiteral("Root"));
    // A key from an earlier save. saveState() has to remove it, or leftovers would mix with the
    // new values.
    store.setValue(QStringLiteral("Root/LineDock/1/ToolPalette/Stale"), 1);
    line->saveState(root);
    // The entries are numbered from 1 in the order of the palettes in the line.
    auto value = [&](const QString& key) { return store.value(QStringLiteral("Root/LineDock/") + key); };
    EXPECT_EQ(value(QStringLiteral("1/ToolPalette/IdString")).toString(), QStringLiteral("tools"));
    EXPECT_TRUE(value(QStringLiteral("1/ToolPalette/Visible")).toBool());
    EXPECT_EQ(value(QStringLiteral("2/ToolPalette/IdString")).toString(), QStringLiteral("more"));
    EXPECT_FALSE(value(QStringLiteral("2/ToolPalette/Visible")).toBool());
    EXPECT_FALSE(store.contains(QStringLiteral("Root/LineDock/1/ToolPalette/Stale")));

    // The view action shows the palette again.
    second->toggleViewAction()->trigger();
    EXPECT_TRUE(second->isVisible());
}

// ---------------------------------------------------------------------------
// In the docking main window.

// A palette knows the side of the main window its line dock lies on; torn
// out of the top side and dropped near the central area's right edge, it
// ends up standing in a new line dock on the right side.
TEST_F(ToolPaletteTest, InTheMainWindowThePaletteKnowsItsSideAndMovesToAnother)
{
    auto main = std::make_unique<GUI::IlvexMainWindow>();
    auto* central = new QWidget;
    // Keeps an area in the middle to drop beside when the docks take their room.
    central->setMinimumSize(100, 100);
    main->setCentralWidget(central);
    const auto dockPalette = [&main](int area, const char* id) {
        auto* palette = new ToolPalette(id);
        palette->addAction(QStringLiteral("A"));
        palette->addAction(QStringLiteral("B"));
        auto* line = new LineDock(area, main.get());
        line->addWidget(palette);
        main->dockLayout()->insertDock(-1, area, line);
        return palette;
    };
    ToolPalette* left = dockPalette(0x01, "left");
    ToolPalette* top = dockPalette(0x04, "top");
    main->setGeometry(20, 20, 700, 500);
    main->show();
    settle(main.get());
    // Reads the side from the option given to the style, so it also shows what would be painted.
    const auto areaOf = [](const ToolPalette* palette) {
        GUI::ToolPaletteStyleOption option;
        palette->initStyleOption(&option);
        return option.area;
    };
    EXPECT_EQ(areaOf(left), 0x01);
    EXPECT_EQ(areaOf(top), 0x04);
    EXPECT_EQ(left->orientation(), Qt::Vertical);
    EXPECT_EQ(top->orientation(), Qt::Horizontal);

    const QPoint local = handleRect(top).center();
    const QPoint start = top->mapToGlobal(local);
    QTest::mousePress(main.get(), Qt::LeftButton, Qt::NoModifier, main->mapFromGlobal(start));
    // A move of 90 by Manhattan length, so this one step tears the palette out.
    QTest::mouseMove(main.get(), main->mapFromGlobal(start + QPoint(30, 60)));
    ASSERT_NE(qobject_cast<FloatingDock*>(top->parentWidget()), nullptr);
    // Zero stands for no side, as long as the palette floats.
    EXPECT_EQ(areaOf(top), 0);
    // The list may hold null entries, so the check looks for a real item and not for an empty
    // list.
    const auto& topDocks = main->dockLayout()->docks(GUI::MainDockLayout::Top);
    EXPECT_TRUE(std::none_of(topDocks.begin(), topDocks.end(), [](const auto* item) { return item != nullptr; }))
        << "the emptied top line leaves the window";

    // Taken after the tear, since the central area may have changed once the top line was gone.
    const QRect centre = main->dockLayout()->centralRect();
    const QPoint drop = main->mapToGlobal(QPoint(centre.right() - 20, centre.center().y()));
    QTest::mouseMove(main.get(), main->mapFromGlobal(drop - QPoint(5, 0)));
    // The last move and the release fall on the same point, so the drop is decided for the place
    // that was just reported.
    QTest::mouseMove(main.get(), main->mapFromGlobal(drop));
    QTest::mouseRelease(main.get(), Qt::LeftButton, Qt::NoModifier, main->mapFromGlobal(drop));
    settle(main.get());
    flushDeletes();
    auto* line = qobject_cast<LineDock*>(top->parentWidget());
    ASSERT_NE(line, nullptr);
    // The new parent must be a line dock fixed in the window and not still the floating dock.
    EXPECT_EQ(qobject_cast<FloatingDock*>(line), nullptr);
    EXPECT_EQ(areaOf(top), 0x02);
    EXPECT_EQ(top->orientation(), Qt::Vertical);
    EXPECT_TRUE(top->isVisible());
    // Moving one palette leaves the other on its side.
    EXPECT_EQ(areaOf(left), 0x01);
    main.reset();
    flushDeletes();
}

// ---------------------------------------------------------------------------
// Painting.

// The program's style, recording the palette option of every palette drawn.
class RecordingStyle : public Style::ModernDarkShadow {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The cast below is unchecked, so the element, option type and version are tested first;
        // other controls are merely passed on.
        if (element == ControlElement(CE_CustomBase + 1) && option->type == QStyleOption::SO_Default
            && option->version >= 1)
            palettes.push_back({static_cast<const GUI::ToolPaletteStyleOption*>(option)->floating,
                                static_cast<const GUI::ToolPaletteStyleOption*>(option)->movable,
                                (option->state & State_Horizontal) != 0, widget});
        // Still paints, so recording changes nothing in the picture.
        Style::ModernDarkShadow::drawControl(element, option, painter, widget);
    }
    struct Drawn {
        bool floating;
        bool movable;
        bool horizontal;
        const QWidget* widget;
    };
    // Mutable because drawControl() is const in QStyle.
    mutable std::vector<Drawn> palettes;
};

TEST_F(ToolPaletteTest, PaintsThroughTheStyleWithItsPlaceAndHandle)
{
    // The application owns it; the plain pointer stays valid until the next setStyle(), which the
    // next test's SetUp() calls.
    auto* style = new RecordingStyle;
    QApplication::setStyle(style);
    ToolPalette* docked = paletteInLine(QRect(20, 20, 300, 40), {"A", "B"});
    auto* loose = new ToolPalette("loose");
    loose->addAction(QStringLiteral("C"));
    auto* dock = new FloatingDock(window.get());
    dock->insertWidget(-1, loose);
    dock->setGeometry(100, 200, 60, 150);
    dock->show();
    settle(dock);

    // Renders straight into an image, which paints at once and needs no update event. The list is
    // cleared first, so exactly one entry must come from this call.
    const auto drawnFor = [style](QWidget* w) {
        style->palettes.clear();
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(style->palettes.size(), 1u);
        // back() on an empty vector is undefined, so a failed count yields a record with all flags
        // false and a null widget.
        return style->palettes.empty() ? RecordingStyle::Drawn{} : style->palettes.back();
    };
    const RecordingStyle::Drawn inLine = drawnFor(docked);
    EXPECT_EQ(inLine.widget, docked);
    EXPECT_FALSE(inLine.floating);
    EXPECT_TRUE(inLine.movable);
    EXPECT_TRUE(inLine.horizontal);
    const RecordingStyle::Drawn floating = drawnFor(loose);
    EXPECT_TRUE(floating.floating);
    EXPECT_FALSE(floating.horizontal);
    {
        // Limited to this block, so dragging is on again when setMovable(false) is tried and the
        // second refusal comes from that alone.
        DragsOff off;
        EXPECT_FALSE(drawnFor(docked).movable) << "no handle while palettes cannot be dragged";
    }
    docked->setMovable(false);
    EXPECT_FALSE(drawnFor(docked).movable);

    // For a look at the result.
    if (const QByteArray dir = qgetenv("ILVEX_TEST_SHOTS"); !dir.isEmpty()) {
        // Undoes the switch above so the handle is in the pictures. The results of saving are not
        // checked.
        docked->setMovable(true);
        window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/toolpalette-line.png"));
        dock->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/toolpalette-floating.png"));
    }
}

// ---------------------------------------------------------------------------
// Menus.

// The menu goes below (or above) a button of a horizontal palette and to the
// right (or left) of one in a vertical palette, whichever the screen has
// room for, and never past the screen's left or right edge.
TEST_F(ToolPaletteTest, TheMenuPopsUpWhereTheScreenHasRoom)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The places in the table are chosen for exactly this screen, so on another size the expected
    // sides would mean nothing.
    ASSERT_EQ(screen, QRect(0, 0, 800, 600));
    // Just a size to place; no menu is opened.
    const QSize menu(120, 200);
    enum Anchor { Below, Above, Right, Left };
    struct Case {
        const char* name;
        QPoint at;
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        Anchor anchor;
        bool clamped; // x held at the screen's right edge less the menu
    };
    // With a menu of 120 by 200: from y = 560 it would end near 760, past 600, so it goes above.
    // From x = 750 it would reach 870, so it is pulled left. Standing at x = 60 there are no 120
    // pixels on the left, so it goes right.
    const Case cases[] = {
        {"top: below", {100, 50}, Qt::Horizontal, Qt::LeftToRight, Below, false},
        {"bottom: above", {100, 560}, Qt::Horizontal, Qt::LeftToRight, Above, false},
        {"right edge: below, pulled in", {750, 50}, Qt::Horizontal, Qt::LeftToRight, Below, true},
        {"right to left: below, ending at the button's right", {300, 50}, Qt::Horizontal, Qt::RightToLeft, Below,
         false},
        {"vertical at the left: right", {10, 100}, Qt::Vertical, Qt::LeftToRight, Right, false},
        {"vertical at the right: left", {720, 100}, Qt::Vertical, Qt::LeftToRight, Left, false},
        {"vertical right to left, room on the left: left", {400, 100}, Qt::Vertical, Qt::RightToLeft, Left, false},
        {"vertical right to left at the left: right", {60, 100}, Qt::Vertical, Qt::RightToLeft, Right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a parent it is a window of its own, so move() places it directly on the screen.
        ToolPalette palette("tools");
        palette.setLayoutDirection(c.direction);
        // Set by hand, as no line dock turns this palette.
        palette.paletteLayout()->setOrientation(c.orientation);
        QAction* action = palette.addAction(QStringLiteral("A"));
        palette.move(c.at);
        palette.show();
        settle(&palette);
        const auto* button = qobject_cast<ToolPaletteButton*>(palette.widgetForAction(action));
        const QRect b = globalRect(button);
        QPoint expected;
        switch (c.anchor) {
        case Below:
            // bottom() is the last row inside the button, so the menu starts on the first row
            // below it.
            expected = QPoint(c.direction == Qt::LeftToRight ? b.left() : b.right() - menu.width(), b.bottom() + 1);
            break;
        case Above:
            // With the button's top at 560 the menu starts at 361 and covers rows 361 to 560,
            // sharing one row with the button.
            expected = QPoint(b.left(), b.top() - menu.height() + 1);
            break;
        case Right:
            expected = QPoint(b.right(), b.top() + 1);
            break;
        case Left:
            // The menu's last column is the one just before the button.
            expected = QPoint(b.left() - menu.width(), b.top() + 1);
            break;
        }
        if (c.clamped) {
            // Makes sure the case really needs pulling in. The screen's right() is 799, so the
            // menu is held at 799 - 120 = 679.
            ASSERT_GT(expected.x(), screen.right() - menu.width());
            expected.setX(screen.right() - menu.width());
        }
        EXPECT_EQ(button->menuPosition(menu), expected);
    }
}

// An action's menu pops up once per press, and the button is up again when
// it closes; its actions come out of the button's triggered signal and the
// palette's.
TEST_F(ToolPaletteTest, AnInstantMenuPopsUpOnceAndReportsItsAction)
{
    auto* palette = new ToolPalette("tools", window.get());
    auto* action = new QAction(QStringLiteral("Shapes"), palette);
    QMenu menu;
    QAction* circle = menu.addAction(QStringLiteral("Circle"));
    action->setMenu(&menu);
    palette->addAction(action);
    palette->show();
    settle(palette);
    auto* button = qobject_cast<ToolPaletteButton*>(palette->widgetForAction(action));
    button->setPopupMode(QToolButton::InstantPopup);
    // Lets the signal spy store the action pointers it is handed.
    qRegisterMetaType<QAction*>();
    QSignalSpy paletteSpy(palette, &ToolPalette::actionTriggered);
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&]() {
        ++shown;
        // Fires from the event loop once the menu is open, triggers the entry and closes the menu,
        // so the test needs no user.
        QTimer::singleShot(0, &menu, [&]() { circle->trigger(); menu.close(); });
    });
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier,
                      window->mapFromGlobal(button->mapToGlobal(button->rect().center())));
    // Checked before the release: one press gives one popup, and the button is up although the
    // mouse button is still held.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(button->isDown());
    // More than one report is accepted; the last must be the menu's entry.
    ASSERT_GE(paletteSpy.size(), 1);
    EXPECT_EQ(paletteSpy.back()[0].value<QAction*>(), circle);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier,
                        window->mapFromGlobal(button->mapToGlobal(button->rect().center())));
    // The action belongs to the palette and outlives this function, while the menu is a local, so
    // the action lets go of it first.
    action->setMenu(nullptr);
}

} // namespace
