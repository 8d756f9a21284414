/*
 * Exercises a collapsible bar, whose content can pop up on hover, and a collapsible box, whose
 * height can be animated, as live Qt widgets. Tests drive them through direct calls, synthetic
 * events and button clicks, then compare geometry, visibility, palettes and signal counts. Nothing
 * waits for real time: timers are fired by hand, the animation is moved by setting its current
 * time, and posted events are flushed explicitly before results are read. The bar's
 * skip-next-hover flag is process-wide, so it can carry over from one test to another, and tests
 * that depend on hovering must clear it or account for it.
 */
#include "gui/GuiTestEvents.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "style/ExtendedColor.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QStatusTipEvent>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QVariantAnimation>

#include <memory>
#include <utility>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;

namespace {

// The constant exists only so that its initializer runs before main and registers the environment.
// GoogleTest takes ownership of the pointer, so it must not be deleted here.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_rollup_test"));

// One tick of a timer, as its event loop would deliver it.
void tick(QTimer* timer)
{
    // A stopped timer has no valid id, so the event could not match it. The assertion returns from
    // this helper only; the calling test continues and relies on its own checks.
    ASSERT_TRUE(timer->isActive());
    QTimerEvent e(timer->timerId());
    QCoreApplication::sendEvent(timer, &e);
}

// Delivers an event that carries nothing but its type, synchronously, so the stack object is
// finished with on return. It holds no position, which is why the Leave test moves the real cursor
// first.
void sendPlain(QWidget* w, QEvent::Type type)
{
    QEvent e(type);
    QCoreApplication::sendEvent(w, &e);
}

// A content with a known size hint and no minimum.
class HintWidget : public QWidget {
public:
    // The parent matters for a RollupBox: a widget constructed with the box as parent is adopted
    // as its content, so several tests create one without keeping the pointer.
    HintWidget(QSize hint, QWidget* parent = nullptr)
        : QWidget(parent)
        , hint_(hint)
    {
    }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

// A shown, active window holding one bar; the bar's side decides the
// window layout's direction so that the bar gets its natural thickness.
struct BarWindow {
    explicit BarWindow(int side, bool outside = false)
    {
        host = std::make_unique<QWidget>();
        auto* layout = new QBoxLayout(side == 1 || side == 2 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                      host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        content = new HintWidget(QSize(120, 30));
        bar = new GUI::RollupBar(host.get(), side, content);
        layout->addWidget(bar);
        // The stretch absorbs the leftover window space, so a bar with a Fixed policy along the
        // layout's direction stays at its hint instead of being widened to 300 or 200 pixels.
        layout->addStretch(1);
        if (outside) {
            first = new QToolButton(host.get());
            second = new QToolButton(host.get());
            layout->addWidget(first);
            layout->addWidget(second);
            bar->setExternalButtons(first, second);
        }
        host->resize(300, 200);
        host->move(200, 200);
        host->show();
        // The collapse test asserts an active window before it relies on hovering, so activation
        // belongs to the common setup, after show().
        QApplication::setActiveWindow(host.get());
        settle();
    }
    // Runs before the members are destroyed, so the bar still exists here. Closing the popup first
    // also covers a test that returned early from a failed assertion with the popup open.
    ~BarWindow()
    {
        if (bar->popup()->isVisible())
            bar->hidePopup();
    }
    // Brings geometry up to date without an event loop: pending events are delivered first, then
    // the layout is forced to compute at once. Call it after a state change and before reading
    // sizes or positions.
    void settle() const
    {
        QCoreApplication::sendPostedEvents();
        host->layout()->activate();
    }
    // Clears the process-wide skip flag that an earlier collapse may have left.
    void clearSkip() const
    {
        // One swallowed Enter clears the flag, so a single pass normally suffices. The limit of
        // two makes a flag that stays set end in the assertion below rather than in an endless
        // loop.
        for (int i = 0; i < 2 && GUI::RollupBar::skipNextHover(); ++i)
            sendPlain(bar, QEvent::Enter);
        // An Enter that was not swallowed starts the show timer; stopping it lets the test begin
        // with no popup pending.
        bar->showTimer()->stop();
        ASSERT_FALSE(GUI::RollupBar::skipNextHover());
    }

    // Owns the whole widget tree. The pointers below are non-owning and become invalid with it, or
    // earlier for a content that the bar has replaced.
    std::unique_ptr<QWidget> host;
    GUI::RollupBar* bar = nullptr;
    // Its parent changes during a test: the bar while expanded, the bar's popup once that has been
    // shown.
    QWidget* content = nullptr;
    // Both stay null unless the window was built with outside buttons.
    QToolButton* first = nullptr;
    QToolButton* second = nullptr;
};

// ---------------------------------------------------------------- roll-up bar

TEST(RollupBar, CollapsingWithOwnButtonOpensNoPopupOnTheNextHover)
{
    BarWindow w(4);
    ASSERT_TRUE(w.host->isActiveWindow());
    QSignalSpy changed(w.bar, &GUI::RollupBar::expandChanged);
    w.bar->rollupButton()->click();
    ASSERT_FALSE(w.bar->isExpanded());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(w.content->isVisible());

    // The mouse is still over the bar: that hover is swallowed once.
    EXPECT_TRUE(GUI::RollupBar::skipNextHover());
    // The flag is consumed by this Enter: no timer starts and the flag reads false afterwards, so
    // the second Enter behaves normally. Reading the flag does not clear it.
    sendPlain(w.bar, QEvent::Enter);
    EXPECT_FALSE(w.bar->showTimer()->isActive());
    EXPECT_FALSE(GUI::RollupBar::skipNextHover());

    // The next hover opens the popup after the show delay.
    sendPlain(w.bar, QEvent::Enter);
    ASSERT_TRUE(w.bar->showTimer()->isActive());
    EXPECT_EQ(w.bar->showTimer()->interval(), 250);
    EXPECT_TRUE(w.bar->showTimer()->isSingleShot());
    tick(w.bar->showTimer());
    EXPECT_TRUE(w.bar->popup()->isVisible());
    EXPECT_EQ(w.content->parentWidget(), w.bar->popup());
    EXPECT_TRUE(w.content->isVisible());
    EXPECT_FALSE(w.bar->isExpanded());
    EXPECT_EQ(changed.count(), 1) << "popping up must not announce a state change";
}

TEST(RollupBar, CollapsingWithOutsideButtonsLeavesTheHoverAlone)
{
    BarWindow w(4, true);
    // Another test may have left the flag set. Without clearing it, the check after the click
    // could fail for a reason unrelated to outside buttons.
    w.clearSkip();
    w.first->click();
    ASSERT_FALSE(w.bar->isExpanded());
    EXPECT_FALSE(GUI::RollupBar::skipNextHover());
    sendPlain(w.bar, QEvent::Enter);
    EXPECT_TRUE(w.bar->showTimer()->isActive());
}

TEST(RollupBar, LeavingBothClosesAfterTheHideDelayAndReturningCancels)
{
    BarWindow w(4);
    w.bar->setExpanded(false);
    w.clearSkip();
    w.bar->showPopup();
    ASSERT_TRUE(w.bar->popup()->isVisible());
    ASSERT_EQ(QApplication::activePopupWidget(), w.bar->popup());
    // Created after the collapse, so the expected count of 0 covers just the popup's opening and
    // closing.
    QSignalSpy changed(w.bar, &GUI::RollupBar::expandChanged);

    // The bar is a child widget and has to be mapped to the screen, while the popup is a window
    // whose geometry is already in screen coordinates. The cursor positions below need both in the
    // same system.
    const QRect barRect(w.bar->mapToGlobal(QPoint(0, 0)), w.bar->size());
    const QRect popupRect = w.bar->popup()->geometry();
    struct Case {
        const char* where;
        QPoint cursor;
        bool hides;
    };
    // The order matters: the outside case comes last so that the hide timer is still running, and
    // the cursor still away from both widgets, for the checks after the loop.
    const std::vector<Case> cases = {
        {"inside the bar", barRect.center(), false},
        {"inside the popup", popupRect.center(), false},
        {"outside both", popupRect.bottomRight() + QPoint(40, 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QCursor::setPos(c.cursor);
        // The hide decision depends on the actual cursor position, so the case means nothing on a
        // platform that did not carry out the move.
        ASSERT_EQ(QCursor::pos(), c.cursor);
        sendPlain(w.bar, QEvent::Leave);
        EXPECT_EQ(w.bar->hideTimer()->isActive(), c.hides);
        // Stopped so that the popup's Leave is judged by itself and not by a timer the bar's Leave
        // had already started.
        w.bar->hideTimer()->stop();
        // Leaving the popup acts the same.
        sendPlain(w.bar->popup(), QEvent::Leave);
        EXPECT_EQ(w.bar->hideTimer()->isActive(), c.hides);
    }
    ASSERT_TRUE(w.bar->hideTimer()->isActive());
    EXPECT_EQ(w.bar->hideTimer()->interval(), 350);
    // Coming back into the popup within the delay keeps it.
    sendPlain(w.bar->popup(), QEvent::Enter);
    EXPECT_FALSE(w.bar->hideTimer()->isActive());

    // The cursor is still outside both, so this Leave starts the delay again, and the tick then
    // closes the popup without expanding the bar.
    sendPlain(w.bar, QEvent::Leave);
    tick(w.bar->hideTimer());
    EXPECT_FALSE(w.bar->popup()->isVisible());
    EXPECT_FALSE(w.bar->isExpanded());
    EXPECT_EQ(changed.count(), 0);

    // Expanding takes the content back from the popup.
    w.bar->setExpanded(true);
    EXPECT_EQ(w.content->parentWidget(), w.bar);
    EXPECT_TRUE(w.content->isVisible());
}

TEST(RollupBar, PopupGeometryBySide)
{
    // h: the popup's hint; W, H: the bar's size; positions relative to the bar.
    struct Case {
        int side;
        bool outside;
    };
    // Five sides with and without outside buttons give ten cases, each with a fresh window. Side
    // 16 has no branch of its own below and takes the default one.
    std::vector<Case> cases;
    for (int side : {1, 2, 4, 8, 16})
        for (bool outside : {false, true})
            cases.push_back({side, outside});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << (c.outside ? " with" : " without")
                                        << " outside buttons");
        BarWindow w(c.side, c.outside);
        w.bar->setExpanded(false);
        // The bar must have shrunk to its collapsed size before the popup opens, because the
        // popup's place and one of its dimensions are derived from the bar's width and height.
        w.settle();
        w.bar->showPopup();
        ASSERT_TRUE(w.bar->popup()->isVisible());
        const QSize h = w.bar->popup()->sizeHint();
        EXPECT_EQ(h, QSize(120, 30)) << "margins and spacing 0 around the content's hint";
        const int W = w.bar->width();
        const int H = w.bar->height();
        QSize size;
        QPoint pos;
        // For sides 1, 2, 4 and 8 the popup takes the bar's length and its own hint across it.
        // With W = 20 and a hint width of 120, side 1 without outside buttons starts at x = 19,
        // overlapping the bar's last column; with them it starts at 0 and covers the bar. Side 2
        // starts at -120, ending just left of the bar, or at -101 with outside buttons.
        switch (c.side) {
        case 1:
            size = {h.width(), H};
            pos = c.outside ? QPoint(0, 0) : QPoint(W - 1, 0);
            break;
        case 2:
            size = {h.width(), H};
            pos = c.outside ? QPoint(W - 1 - h.width(), 0) : QPoint(-h.width(), 0);
            break;
        case 4:
            size = {W, h.height()};
            pos = c.outside ? QPoint(0, 0) : QPoint(0, H - 1);
            break;
        case 8:
            size = {W, h.height()};
            pos = c.outside ? QPoint(0, H - 1 - h.height()) : QPoint(0, -h.height());
            break;
        default:
            size = h;
            pos = {0, 0};
            break;
        }
        EXPECT_EQ(w.bar->popup()->size(), size);
        // Equal minimum and maximum mean the popup is pinned to this size and not merely resized
        // to it.
        EXPECT_EQ(w.bar->popup()->minimumSize(), size);
        EXPECT_EQ(w.bar->popup()->maximumSize(), size);
        EXPECT_EQ(w.bar->popup()->pos(), w.bar->mapToGlobal(pos));
    }
}

TEST(RollupBar, SideSetsDirectionPoliciesAndButtonEdge)
{
    struct Case {
        int side;
        QSizePolicy::Policy h;
        QSizePolicy::Policy v;
    };
    const std::vector<Case> cases = {
        {1, QSizePolicy::Fixed, QSizePolicy::Expanding},    {2, QSizePolicy::Fixed, QSizePolicy::Expanding},
        {4, QSizePolicy::Expanding, QSizePolicy::Fixed},    {8, QSizePolicy::Expanding, QSizePolicy::Fixed},
        {16, QSizePolicy::Expanding, QSizePolicy::Fixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        BarWindow w(c.side);
        // The casts give both list entries one type, which the braced list needs for deduction.
        // The button is expected to carry the same policies as the bar.
        for (QWidget* part : {static_cast<QWidget*>(w.bar), static_cast<QWidget*>(w.bar->rollupButton())}) {
            EXPECT_EQ(part->sizePolicy().horizontalPolicy(), c.h);
            EXPECT_EQ(part->sizePolicy().verticalPolicy(), c.v);
        }
        // The button sits at the edge the side names, the content inward.
        const QRect b = w.bar->rollupButton()->geometry();
        // Both rectangles must be relative to the bar, which holds as long as it is expanded and
        // the content is its child. QRect's right and bottom are the last pixel inside, so a
        // directly adjacent neighbour passes these comparisons.
        const QRect t = w.content->geometry();
        switch (c.side) {
        case 2: EXPECT_GE(b.left(), t.right()); break;
        case 4: EXPECT_LE(b.bottom(), t.top()); break;
        case 8: EXPECT_GE(b.top(), t.bottom()); break;
        // Covers side 1 and also 16, which puts its button on the left like side 1.
        default: EXPECT_LE(b.right(), t.left()); break;
        }
    }
}

// Each of the four sides has its arrow in the style; a bar without a side
// (0, or a value that names none) asks for no picture at all, so nothing is
// looked up in vain.
TEST(RollupBar, AnArrowForEverySideAndNoneWithoutOne)
{
    for (int side : {0, 1, 2, 4, 8, 16}) {
        SCOPED_TRACE(side);
        // Must exist before the window is built, so that messages from creating the bar are
        // captured too. Collapsing and expanding afterwards covers the icon requests of both
        // states.
        TestSupport::MessageCapture capture({.category = "lib.style", .forwardOthers = true});
        BarWindow w(side);
        w.bar->setExpanded(false);
        w.bar->setExpanded(true);
        EXPECT_FALSE(capture.contains("loadIconForEngine")) << capture.texts().join('\n').toStdString();
        const bool named = side == 1 || side == 2 || side == 4 || side == 8;
        EXPECT_EQ(w.bar->rollupButton()->icon().isNull(), !named);
    }
}

TEST(RollupBar, HidingTheButtonsExpandsACollapsedBar)
{
    for (bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "with outside buttons" : "own button only");
        BarWindow w(4, outside);
        w.bar->setExpanded(false);
        // The popup is open when the buttons are hidden, so the call has to close it and return
        // the content to the bar as well as expand. The spy comes after the collapse and therefore
        // sees just that one change.
        w.bar->showPopup();
        QSignalSpy changed(w.bar, &GUI::RollupBar::expandChanged);
        w.bar->setButtonVisible(false);
        EXPECT_TRUE(w.bar->isExpanded());
        ASSERT_EQ(changed.count(), 1);
        EXPECT_TRUE(changed.at(0).at(0).toBool());
        EXPECT_FALSE(w.bar->popup()->isVisible());
        EXPECT_EQ(w.content->parentWidget(), w.bar);
        EXPECT_TRUE(w.content->isVisible());
        EXPECT_FALSE(w.bar->rollupButton()->isVisible());
        if (outside) {
            EXPECT_FALSE(w.first->isVisible());
            EXPECT_FALSE(w.second->isVisible());
        }
    }
}

TEST(RollupBar, ButtonVisibilityByStateAndOutsideButtons)
{
    // own: collapsed && v with outside buttons, v without; first: expanded &&
    // v; second: collapsed && v.
    for (bool outside : {false, true})
        for (bool expanded : {false, true}) {
            SCOPED_TRACE(testing::Message() << "outside " << outside << " expanded " << expanded);
            BarWindow w(4, outside);
            w.bar->setExpanded(expanded);
            w.bar->setButtonVisible(true);
            // For example, a collapsed bar with outside buttons shows its own button and the
            // second one and hides the first; expanding it leaves only the first. Without outside
            // buttons the own button shows in both states.
            EXPECT_EQ(w.bar->rollupButton()->isVisible(), outside ? !expanded : true);
            if (outside) {
                EXPECT_EQ(w.first->isVisible(), expanded);
                EXPECT_EQ(w.second->isVisible(), !expanded);
            }
        }
}

TEST(RollupBar, OneOutsideButtonServesBothRoles)
{
    BarWindow w(4);
    auto* b = new QToolButton(w.host.get());
    // A child created after its parent was shown stays hidden until shown explicitly.
    b->show();
    // With one pointer null, the other button both collapses and expands. It must therefore stay
    // visible in either state, unlike a pair that takes turns.
    w.bar->setExternalButtons(nullptr, b);
    EXPECT_EQ(b->property("ilvexShape").toString(), QStringLiteral("None"));
    QSignalSpy changed(w.bar, &GUI::RollupBar::expandChanged);
    b->click();
    EXPECT_FALSE(w.bar->isExpanded());
    b->click();
    EXPECT_TRUE(w.bar->isExpanded());
    EXPECT_EQ(changed.count(), 2) << "each click toggles exactly once";
    w.bar->setButtonVisible(true);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(w.bar->rollupButton()->isVisible());

    // Setting the buttons again does not connect them twice.
    w.bar->setExternalButtons(b, b);
    // Starting expanded, one click must end collapsed; a second toggle from the same click would
    // leave the bar expanded again.
    b->click();
    EXPECT_FALSE(w.bar->isExpanded());
}

TEST(RollupBar, ReplacingTheContentHidesAndLaterDeletesTheOld)
{
    BarWindow w(4);
    // QPointer turns null when its object is destroyed, so the deletion can be observed without
    // touching a dangling pointer.
    QPointer<QWidget> old = w.content;
    auto* next = new QLabel(QStringLiteral("next"));
    w.bar->setWidget(next);
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(next->parentWidget(), w.bar);
    EXPECT_TRUE(next->isVisible());
    // No event loop is running, so deferred deletions are carried out only when this event type is
    // requested by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    // Setting the current content again must keep it as the content, even after pending deletions
    // have been flushed.
    w.bar->setWidget(next);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.bar->widget(), next);

    // Into a collapsed bar the content goes hidden.
    w.bar->setExpanded(false);
    auto* third = new QLabel(QStringLiteral("third"));
    w.bar->setWidget(third);
    // isVisibleTo asks whether the widget would show if the bar did, so it reveals an explicit
    // hide independently of whether the bar is on screen.
    EXPECT_FALSE(third->isVisibleTo(w.bar));
}


TEST(RollupBar, ButtonBackgroundFollowsTheState)
{
    BarWindow w(4);
    const QBrush expanded(QColor(200, 40, 40));
    const QBrush collapsed(QColor(40, 40, 200));
    w.bar->setColors(expanded, collapsed);
    // Starting and ending collapsed covers the change in both directions, so a background left
    // over from the previous state would be noticed.
    for (bool state : {false, true, false}) {
        SCOPED_TRACE(state ? "expanded" : "collapsed");
        w.bar->setExpanded(state);
        const QPalette p = w.bar->rollupButton()->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(p.brush(group, QPalette::Window), state ? expanded : collapsed) << group;
        // Qt paints the Window brush of a child widget by itself only when this is set.
        EXPECT_TRUE(w.bar->rollupButton()->autoFillBackground());
    }
}

// Records the context-menu and status-tip events a widget receives.
class ForwardTarget : public QWidget {
public:
    std::vector<std::pair<QEvent::Type, bool>> seen; // type, spontaneous

protected:
    // Records before passing the event on, so the widget's normal handling is unchanged. Events
    // sent with sendEvent are not spontaneous, which is why the expected flags are false.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu || event->type() == QEvent::StatusTip)
            seen.emplace_back(event->type(), event->spontaneous());
        return QWidget::event(event);
    }
};

TEST(RollupBar, PopupPassesMenusAndTipsToTheBarsParent)
{
    ForwardTarget target;
    // The target owns the bar and is never shown; delivery with sendEvent needs no visible window.
    auto* bar = new GUI::RollupBar(&target, 4, new QLabel(QStringLiteral("content")));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(103, 103));
    QStatusTipEvent tip(QStringLiteral("tip"));
    QEvent other(QEvent::FontChange);
    for (QEvent* e : {static_cast<QEvent*>(&menu), static_cast<QEvent*>(&tip), &other})
        QCoreApplication::sendEvent(bar->popup(), e);
    const std::vector<std::pair<QEvent::Type, bool>> expected = {{QEvent::ContextMenu, false},
                                                                 {QEvent::StatusTip, false}};
    EXPECT_EQ(target.seen, expected);
}

// ---------------------------------------------------------------- roll-up box

int headerHeight()
{
    // Expected heights add the content height and the 8 pixels of margin to this scaled value as
    // they are; only the header's 18 goes through the scale factor.
    return Style::scaledValue(18, Style::scaleFactor());
}

TEST(RollupBox, HeightsFromHeaderAndContent)
{
    // content height: its minimum when above 0, else its hint; plus the
    // holder's margins 4 + 4.
    struct Case {
        const char* what;
        int minimum;
        int hint;
        int measured;
    };
    // With the header height as H, the first case expects H + 70 + 8 = H + 78 although the hint is
    // only 40, and the second H + 0 replaced by the hint 40 + 8 = H + 48.
    const std::vector<Case> cases = {
        {"minimum above 0", 70, 40, 70},
        {"minimum 0 uses the hint", 0, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GUI::RollupBox box;
        EXPECT_EQ(box.header()->minimumHeight(), headerHeight());
        EXPECT_EQ(box.minimumHeight(), headerHeight());
        // Equal minimum and maximum fix the height. A new box starts collapsed, so both equal the
        // header's height.
        EXPECT_EQ(box.maximumHeight(), headerHeight());
        auto* content = new HintWidget(QSize(100, c.hint));
        content->setMinimumHeight(c.minimum);
        box.setContent(content, true);
        EXPECT_EQ(box.maximumHeight(), headerHeight()) << "a collapsed box keeps its height";
        const int full = headerHeight() + c.measured + 8;
        EXPECT_EQ(box.fullHeight(), full);
        box.doExpand(true, false);
        EXPECT_EQ(box.minimumHeight(), full);
        EXPECT_EQ(box.maximumHeight(), full);
        box.doExpand(false, false);
        EXPECT_EQ(box.maximumHeight(), headerHeight());
    }
}

TEST(RollupBox, ExpandSignalsSayWhetherTheyAnimate)
{
    struct Case {
        bool startExpanded;
        bool val;
        bool animate;
        bool animated;
    };
    // The last column is true only if animation was requested and the state really changes: false
    // to true with animation animates, true to true does not, and false to true without the
    // request jumps.
    const std::vector<Case> cases = {
        {false, true, true, true},   {true, true, true, false},  {false, false, true, false},
        {true, false, true, true},   {false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startExpanded << " -> " << c.val << " animate " << c.animate);
        GUI::RollupBox box;
        new HintWidget(QSize(50, 40), &box);
        // Sets the starting state before the spies exist, so the counts below belong to the single
        // call under test.
        box.doExpand(c.startExpanded, false);
        QSignalSpy changed(&box, &GUI::RollupBox::expandChanged);
        QSignalSpy clicked(&box, &GUI::RollupBox::expandClicked);
        box.doExpand(c.val, c.animate);
        // One signal is expected even when the requested state equals the current one; listeners
        // must not take it as proof of a change.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toBool(), c.val);
        EXPECT_EQ(changed.at(0).at(1).toBool(), c.animated);
        EXPECT_EQ(box.animation()->state() == QAbstractAnimation::Running, c.animated);
        // Programmatic calls announce expandChanged only; expandClicked is reserved for the user's
        // press on the header or the expander.
        EXPECT_EQ(clicked.count(), 0);
        EXPECT_EQ(box.expanderButton()->isChecked(), c.val);
        EXPECT_EQ(box.isExpanded(), c.val);
        box.animation()->stop();
    }
    // doRollup is the opposite.
    GUI::RollupBox box;
    box.doRollup(false, false);
    EXPECT_TRUE(box.isExpanded());
}

// Counts the events of one type that reach a watched object.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type)
        : type_(type)
    {
        // The filter returns false for everything, so counting does not keep events from the
        // watched object.
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_)
            ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

TEST(RollupBox, AnimationFollowsItsValueAndEndsAtTheEnd)
{
    for (bool expanding : {true, false}) {
        SCOPED_TRACE(expanding ? "expanding" : "collapsing");
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* box = new GUI::RollupBox(&window);
        column->addWidget(box);
        column->addStretch(1);
        // Measured by its hint, so that it can take the holder's rectangle
        // exactly (the separator line under the header is not counted).
        auto* content = new HintWidget(QSize(100, 60), box);
        window.resize(200, 300);
        window.show();
        // Puts the box in the opposite state without animation, so the animated call below has a
        // real change to make. The flush after it keeps setup events out of the counters.
        box->doExpand(!expanding, false);
        QCoreApplication::sendPostedEvents();
        // The hint of 60 plus the holder's margins of 8 is 68 above the header, and the animation
        // runs between the header's height and this sum.
        const int full = headerHeight() + 60 + 8;
        const int from = expanding ? headerHeight() : full;
        const int to = expanding ? full : headerHeight();

        EventCounter layoutRequests(box->contentHolder(), QEvent::LayoutRequest);
        EventCounter contentResizes(content, QEvent::Resize);
        const QRect contentBefore = content->geometry();
        box->doExpand(expanding, true);
        QVariantAnimation* animation = box->animation();
        ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
        EXPECT_EQ(animation->startValue().toInt(), from);
        EXPECT_EQ(animation->endValue().toInt(), to);
        EXPECT_EQ(animation->duration(), 250);
        EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::InQuint);
        // Steps from 25 to 225 ms, leaving the final value for a separate check. Each step flushes
        // events and activates the window's layout, because the box's actual height follows its
        // new limits only after the layout has run.
        for (int t = 25; t < 250; t += 25) {
            animation->setCurrentTime(t);
            QCoreApplication::sendPostedEvents();
            window.layout()->activate();
            const int value = animation->currentValue().toInt();
            EXPECT_EQ(box->minimumHeight(), value);
            EXPECT_EQ(box->maximumHeight(), value);
            EXPECT_EQ(box->height(), value);
        }
        // The box only reveals or covers its content while moving: the holder is not asked for a
        // new layout and the content is neither resized nor moved in between.
        EXPECT_EQ(layoutRequests.count, 0);
        EXPECT_EQ(contentResizes.count, 0);
        EXPECT_EQ(content->geometry(), contentBefore);

        // Reaching the full duration makes the animation stop itself, so the final height has to
        // hold without a running animation.
        animation->setCurrentTime(250);
        QCoreApplication::sendPostedEvents();
        window.layout()->activate();
        EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(box->minimumHeight(), to);
        EXPECT_EQ(box->maximumHeight(), to);
        EXPECT_EQ(box->height(), to);
        if (expanding) {
            EXPECT_EQ(content->geometry(), box->contentHolder()->contentsRect());
        }
    }
}

TEST(RollupBox, AChildMadeWithTheBoxAsParentBecomesTheContent)
{
    GUI::RollupBox box;
    EXPECT_EQ(box.content(), nullptr) << "the box's own parts are not content";
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"), &box);
    EXPECT_EQ(box.content(), first.data());
    EXPECT_EQ(first->parentWidget(), box.contentHolder());
    // The box is still collapsed, yet the content is not hidden: collapsing limits the box's
    // height and leaves the content's own visibility alone.
    EXPECT_TRUE(first->isVisibleTo(&box));

    auto* second = new QLabel(QStringLiteral("second"), &box);
    EXPECT_EQ(box.content(), second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the replaced content is deleted later";

    // Kept when the caller says so.
    auto* third = new QLabel(QStringLiteral("third"));
    // Passing false hands the old content back to the caller: it survives the flush, has no
    // parent, and must be deleted by the test.
    box.setContent(third, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(second->parentWidget(), nullptr);
    delete second;
}

TEST(RollupBox, HeaderPressesToggleOnlyWithTheLeftButton)
{
    struct Case {
        Qt::MouseButton button;
        bool animated;
        bool toggles;
    };
    const std::vector<Case> cases = {
        {Qt::LeftButton, true, true},
        {Qt::LeftButton, false, true},
        {Qt::RightButton, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " animated " << c.animated);
        GUI::RollupBox box;
        new HintWidget(QSize(50, 40), &box);
        box.setAnimated(c.animated);
        QSignalSpy changed(&box, &GUI::RollupBox::expandChanged);
        QSignalSpy clicked(&box, &GUI::RollupBox::expandClicked);
        const bool consumed = sendMouse(box.header(), QEvent::MouseButtonPress, QPoint(2, 2), c.button, c.button);
        // Whether the press was consumed is checked only for presses that toggle; for the right
        // button just the unchanged state and the absent signals count.
        if (c.toggles) {
            EXPECT_TRUE(consumed);
        }
        EXPECT_EQ(box.isExpanded(), c.toggles);
        EXPECT_EQ(clicked.count(), c.toggles ? 1 : 0);
        ASSERT_EQ(changed.count(), c.toggles ? 1 : 0);
        if (c.toggles) {
            EXPECT_EQ(changed.at(0).at(1).toBool(), c.animated);
            if (!c.animated) {
                EXPECT_EQ(box.maximumHeight(), box.fullHeight()) << "without animation the height jumps";
            }
        }
        box.animation()->stop();
    }
    // The expander acts as the user would, and shows the state.
    GUI::RollupBox box;
    QSignalSpy clicked(&box, &GUI::RollupBox::expandClicked);
    box.expanderButton()->click();
    EXPECT_TRUE(box.isExpanded());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(RollupBox, FollowsAContentWhoseSizeChanges)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* box = new GUI::RollupBox(&window);
    column->addWidget(box);
    column->addStretch(1);
    auto* content = new HintWidget(QSize(100, 40), box);
    window.resize(200, 300);
    window.show();
    box->doExpand(true, false);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(box->maximumHeight(), headerHeight() + 40 + 8);

    // Any minimum above 0 replaces the hint, so the measured content grows from 40 to 80. The box
    // learns of it through posted events, hence the flush before reading its limits.
    content->setMinimumHeight(80);
    QCoreApplication::sendPostedEvents();
    window.layout()->activate();
    EXPECT_EQ(box->minimumHeight(), headerHeight() + 80 + 8);
    EXPECT_EQ(box->maximumHeight(), headerHeight() + 80 + 8);

    // A style change keeps the height of the current state.
    box->doExpand(false, false);
    // Sent while collapsed, so recomputing the heights must give the header's height again and not
    // the full height of H + 88.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(box, &styleChange);
    EXPECT_EQ(box->maximumHeight(), headerHeight());
}

TEST(RollupBox, HeaderColoursComeFromTheStyle)
{
    GUI::RollupBox box;
    const QPalette p = box.header()->palette();
    const QColor text = Style::extendedColor(Style::RollupHeaderTextColor, QColor());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(p.brush(group, QPalette::WindowText), QBrush(text));
        // A default-constructed brush has no pattern, so a solid one shows that a background was
        // set. Its colour is not compared.
        EXPECT_EQ(p.brush(group, QPalette::Window).style(), Qt::SolidPattern);
    }
    EXPECT_TRUE(box.header()->autoFillBackground());
    EXPECT_EQ(box.header()->objectName(), QStringLiteral("__RollupHeader__"));
}

TEST(RollupBox, CheckBoxEnablesTheHolder)
{
    GUI::RollupBox box;
    QSignalSpy checks(&box, &GUI::RollupBox::CheckClicked);
    // Set from code, the check state enables or disables the holder without emitting CheckClicked,
    // so synchronizing it from a program does not look like user input.
    box.setChecked(false);
    EXPECT_FALSE(box.contentHolder()->isEnabled());
    box.setChecked(true);
    EXPECT_TRUE(box.contentHolder()->isEnabled());
    EXPECT_EQ(checks.count(), 0) << "only a click announces";
}

} // namespace
