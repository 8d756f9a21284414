/*
 * Drives a style's polish and unpolish on real widgets and compares what they leave behind:
 * registered progress bars and their timer, hover flags, background roles, top-bar colours, the
 * application font and button icons. A subclass exposes the protected animation state and calls
 * the timer handler directly, so a tick needs no waiting. Events reach the bars by posting and
 * then running the event loop a few times. Show and hide events decide which bars are registered,
 * and the timer runs just while that list has entries. Each test builds its own style, and what is
 * changed on the application is put back.
 */
#include "StyleTestApp.h"

#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIcons.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommonStyle>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QThread>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>

using namespace Ilvex;

namespace {

// Initialising this pointer registers the environment before main starts the tests. GoogleTest
// takes ownership of it, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylepolish_test"));

// The base style with its animation state in view, and its timer driven by
// hand.
class ProbeStyle : public Style::IlvexStyle {
public:
    // Zero stands for no running timer; a timer that Qt has started has a nonzero id.
    int timerId() const { return animationTimerId_; }
    int registered() const { return animatedBars_.size(); }
    // The cast only matches the element type of the list. The pointer is compared, not followed.
    bool holds(const QProgressBar* bar) const { return animatedBars_.contains(const_cast<QProgressBar*>(bar)); }
    void tick() { tickWith(animationTimerId_); }
    // Runs the handler synchronously, without the event loop. The id is a parameter so that a test
    // can also send the tick of a timer the style does not own.
    void tickWith(int id)
    {
        QTimerEvent event(id);
        timerEvent(&event);
    }
    // The member must hold null or a pointer from new, since the old table is deleted here before
    // the new one takes its place.
    void setExtended(Style::ExtendedPalette palette)
    {
        delete extendedPalette_;
        extendedPalette_ = new Style::ExtendedPalette(std::move(palette));
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The counter is not a child of the widget. Qt drops the filter when either object is
    // destroyed, so a counter on the stack may outlive its bar.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter runs before the widget gets the event. Returning false lets the widget paint
        // as usual, so counting does not change what is counted.
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void settle()
{
    // Handling one event can post others, such as a paint after a show, hence several passes. The
    // number is fixed so that a running animation timer cannot keep the loop going.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(StylePolish, BusyBarsAnimateWhileShown)
{
    ProbeStyle style;
    // Bars drawn by a style without animations of its own, so that every
    // repaint counted comes from the timer under test.
    QCommonStyle still;
    // Declared after both styles, so the window and its bars are destroyed first, while the styles
    // they refer to still exist.
    QWidget window;
    window.resize(200, 100);
    auto* busy = new QProgressBar(&window);
    auto* ranged = new QProgressBar(&window);
    busy->setRange(0, 0);
    ranged->setRange(0, 100);
    // Placed clear of the other bar, so that repainting the busy one does not expose any part of
    // this one.
    ranged->setGeometry(0, 40, 100, 20);
    busy->setStyle(&still);
    ranged->setStyle(&still);
    style.polish(busy);
    style.polish(ranged);
    EXPECT_EQ(style.timerId(), 0);

    window.show();
    settle();
    ASSERT_EQ(style.registered(), 2);
    EXPECT_NE(style.timerId(), 0);
    // The counters are installed after the first paints have been handled, so those are not
    // counted.
    PaintCounter busyPaints(busy);
    PaintCounter rangedPaints(ranged);

    style.tick();
    settle();
    // At least one rather than exactly one: the real timer may also fire while events are
    // processed.
    EXPECT_GE(busyPaints.paints, 1);
    EXPECT_EQ(rangedPaints.paints, 0); // a real range is registered but not repainted

    // The step counts whole 40 ms periods since the first bar was shown;
    // other timers' ticks are ignored.
    // (No events are processed in between: the real timer runs as well.)
    const int before = style.animationStep();
    // 130 ms hold three whole periods, as 130 / 40 = 3.25. Time already passed since the show can
    // only raise the step, so the test below asks for at least 3.
    QThread::msleep(130);
    style.tickWith(style.timerId() + 1000);
    EXPECT_EQ(style.animationStep(), before);
    style.tick();
    EXPECT_GE(style.animationStep(), 3);

    // A bar switched to a busy range animates at the next tick.
    ranged->setRange(0, 0);
    // Changing the range repaints the bar by itself. That paint is flushed and the count reset, so
    // that what follows comes from the timer.
    settle();
    rangedPaints.paints = 0;
    style.tick();
    settle();
    EXPECT_GE(rangedPaints.paints, 1);

    // Hiding the last bar stops the timer; showing one restarts the clock.
    busy->hide();
    // Hiding delivers its event at once, so the list is up to date without running the event loop.
    EXPECT_EQ(style.registered(), 1);
    EXPECT_NE(style.timerId(), 0);
    ranged->hide();
    EXPECT_EQ(style.registered(), 0);
    EXPECT_EQ(style.timerId(), 0);
    busy->show();
    EXPECT_EQ(style.registered(), 1);
    ASSERT_NE(style.timerId(), 0);
    style.tick();
    // The step had reached 3 before. A value below 3 shows that the clock began again with this
    // show and did not run on from the first one.
    EXPECT_LT(style.animationStep(), 3);

    // A bar destroyed while registered leaves the list.
    delete busy;
    EXPECT_EQ(style.registered(), 0);
    EXPECT_EQ(style.timerId(), 0);
    style.unpolish(ranged);
}

// The events are handed straight to the filter, for a bar that was never polished. Show precedes
// Hide in the list, so nothing is left registered at the end. The events are bare QEvent objects,
// so the filter may go by their type but not cast them to a paint or mouse event.
TEST(StylePolish, FilterNeverConsumesEvents)
{
    ProbeStyle style;
    QProgressBar bar;
    for (QEvent::Type type : {QEvent::Show, QEvent::Hide, QEvent::Paint, QEvent::MouseButtonPress}) {
        QEvent event(type);
        EXPECT_FALSE(style.eventFilter(&bar, &event)) << type;
    }
    EXPECT_EQ(style.registered(), 0);
    EXPECT_EQ(style.timerId(), 0);
}

TEST(StylePolish, UnpolishedBarIsForgottenBeforeItIsDestroyed)
{
    ProbeStyle style;
    QCommonStyle still;
    QWidget window;
    auto* stays = new QProgressBar(&window);
    auto* leaves = new QProgressBar(&window);
    stays->setRange(0, 0);
    leaves->setRange(0, 0);
    stays->setStyle(&still);
    leaves->setStyle(&still);
    style.polish(stays);
    style.polish(leaves);
    window.show();
    settle();
    ASSERT_EQ(style.registered(), 2);

    // Without the filter the bar's destruction is never seen: unpolish must
    // drop it, or the timer repaints freed memory (caught under ASan).
    style.unpolish(leaves);
    EXPECT_FALSE(style.holds(leaves));
    delete leaves;
    PaintCounter paints(stays);
    // The list now holds one bar. This tick shows that removing its neighbour did not stop the
    // animation of the bar that stays.
    style.tick();
    settle();
    EXPECT_GE(paints.paints, 1);

    style.unpolish(stays);
    EXPECT_EQ(style.registered(), 0);
    EXPECT_EQ(style.timerId(), 0);
    delete stays;
    // With no timer left this passes id 0, and the handler must cope with an empty list.
    style.tick();
}

TEST(StylePolish, HoverTrackingAndBackgroundRoles)
{
    ProbeStyle style;
    QToolBar toolBar;
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        bool hoverAfterPolish, hoverAfterUnpolish;
        // Kept as int so that -1 can stand beside the palette roles.
        int roleAfterPolish, roleAfterUnpolish; // -1: left as it was
    } cases[] = {
        {"push button", [] { return new QPushButton; }, true, false, -1, -1},
        {"combo box", [] { return new QComboBox; }, true, false, -1, -1},
        {"spin box", [] { return new QSpinBox; }, true, false, -1, -1},
        {"group box", [] { return new QGroupBox; }, true, false, -1, -1},
        {"tab bar", [] { return new QTabBar; }, true, false, -1, -1},
        {"scroll bar", [] { return new QScrollBar; }, true, false, -1, -1},
        {"slider", [] { return new QSlider; }, true, false, -1, -1},
        {"size grip", [] { return new QSizeGrip(nullptr); }, true, false, -1, -1},
        {"check box", [] { return new QCheckBox; }, true, false, -1, -1},
        {"radio button", [] { return new QRadioButton; }, true, false, -1, -1},
        {"tool button", [] { return new QToolButton; }, true, true, -1, -1},
        {"label", [] { return new QLabel; }, false, false, -1, -1},
        {"line edit", [] { return new QLineEdit; }, false, false, -1, -1},
        {"menu bar", [] { return new QMenuBar; }, false, false, QPalette::Window, QPalette::Button},
        {"tool bar", [] { return new QToolBar; }, false, false, QPalette::Window, QPalette::Button},
        {"tool box", [] { return new QToolBox; }, false, false, -1, QPalette::Button},
        {"label on a tool bar", [&] { return new QLabel(&toolBar); }, false, false, QPalette::Window,
         QPalette::Button},
        {"tool button on a tool bar", [&] { return new QToolButton(&toolBar); }, true, true, QPalette::Window,
         QPalette::Button},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> widget(c.make());
        // Both start from values that polishing would change: hover off, and a role that is
        // neither Window nor Button.
        widget->setAttribute(Qt::WA_Hover, false);
        widget->setBackgroundRole(QPalette::Dark);
        style.polish(widget.get());
        EXPECT_EQ(widget->testAttribute(Qt::WA_Hover), c.hoverAfterPolish);
        EXPECT_EQ(widget->backgroundRole(), c.roleAfterPolish < 0 ? QPalette::Dark : c.roleAfterPolish);
        // Switched on for every widget, so that unpolish clearing the flag can be told from
        // unpolish leaving it alone. A push button must end with it off. A label, which polish
        // never touched, must keep it, and so must a tool button.
        widget->setAttribute(Qt::WA_Hover, true);
        style.unpolish(widget.get());
        EXPECT_EQ(widget->testAttribute(Qt::WA_Hover), c.hoverAfterUnpolish || !c.hoverAfterPolish);
        // Unpolish's own role wins, then the one polish set, then the initial Dark. The tool box
        // is the mixed case: polish leaves Dark, unpolish still sets Button.
        EXPECT_EQ(widget->backgroundRole(),
                  c.roleAfterUnpolish >= 0  ? c.roleAfterUnpolish
                  : c.roleAfterPolish >= 0 ? c.roleAfterPolish
                                           : QPalette::Dark);
    }
}

TEST(StylePolish, TopBarColours)
{
    const QColor window(30, 60, 90);
    struct Case {
        const char* name;
        bool withRole;
        QColor expected;
    } cases[] = {
        {"role in the extended palette", true, QColor(0x12, 0x34, 0x56)},
        {"fallback: the current window colour", false, window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeStyle style;
        // The style's own palette file is replaced by a table of the test's.
        if (c.withRole)
            style.setExtended({{Style::TopBarBackground, 0xff123456u}, {Style::TabBorder, 0xff000000u}});
        else
            style.setExtended({{Style::TabBorder, 0xff000000u}});
        QFrame frame;
        frame.setFrameStyle(static_cast<int>(QFrame::Box) | static_cast<int>(QFrame::Raised));
        frame.setContentsMargins(4, 5, 6, 7);
        QPalette palette = frame.palette();
        palette.setColor(QPalette::Window, window);
        // Red in the disabled group shows whether the fallback copies each group's own colour. It
        // must not: one colour is expected in all three groups.
        palette.setColor(QPalette::Disabled, QPalette::Window, Qt::red);
        frame.setPalette(palette);
        frame.setProperty("ilvexShape", QStringLiteral("TopBar"));
        style.polish(&frame);

        EXPECT_EQ(frame.contentsMargins(), QMargins(0, 0, 0, 0));
        EXPECT_EQ(frame.frameStyle(), static_cast<int>(QFrame::NoFrame) | static_cast<int>(QFrame::Plain));
        EXPECT_TRUE(frame.autoFillBackground());
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(frame.palette().color(group, QPalette::Window), c.expected) << group;
            EXPECT_EQ(frame.palette().color(group, QPalette::WindowText), QColor(Qt::white)) << group;
        }
    }
    // Other shapes are left alone.
    ProbeStyle style;
    QFrame frame;
    frame.setContentsMargins(4, 5, 6, 7);
    frame.setProperty("ilvexShape", QStringLiteral("ToolBar"));
    style.polish(&frame);
    EXPECT_EQ(frame.contentsMargins(), QMargins(4, 5, 6, 7));
    EXPECT_FALSE(frame.autoFillBackground());
}

TEST(StylePolish, ApplicationFontFollowsTheScale)
{
    // Font and property belong to the whole application, so both are saved here and put back at
    // the end.
    const QFont before = QApplication::font();
    const QVariant stored = qApp->property("FontSizeScaled");
    qApp->setProperty("FontSizeScaled", 12);
    auto* style = new Style::IlvexStyle;
    style->setScaleFactor(1.5);
    // Putting the style into force polishes the application with it.
    QApplication::setStyle(style);
    // 12 x 1.5 = 18; after the next factor and another polish, 12 x 1.25 = 15.
    EXPECT_EQ(QApplication::font().pixelSize(), 18);
    style->setScaleFactor(1.25);
    style->polish(qApp);
    EXPECT_EQ(QApplication::font().pixelSize(), 15);
    // The application owns its style and deletes the old one here, so the pointer must not be used
    // past this line.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qApp->setProperty("FontSizeScaled", stored);
    QApplication::setFont(before);
}

TEST(StylePolish, NamedButtonIconsAreRestored)
{
    const QString name = QStringLiteral("std/MessageBoxCritical");
    // The expected size is asked of the icon itself, so the table holds no number that depends on
    // the artwork.
    const QSize natural = Style::iconByName(name).actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
    ASSERT_TRUE(natural.isValid());
    QPixmap ownPixmap(5, 5);
    ownPixmap.fill(Qt::red);
    const QIcon own(ownPixmap);
    struct Case {
        const char* name;
        QString icon;
        QString shape;
        QSize size; // stored as "ilvexIconSize" when valid
        bool hasOwnIcon;
        bool expectIcon;
        QSize expectedIconSize;
    } cases[] = {
        {"named, shaped, natural size", name, QStringLiteral("ToolButton"), {}, false, true, natural},
        {"named, shaped, stored size", name, QStringLiteral("ToolButton"), {20, 20}, false, true, {20, 20}},
        {"named, stored size with a zero side", name, QStringLiteral("ToolButton"), {0, 20}, false, true, natural},
        {"named, no shape: size untouched", name, QString(), {20, 20}, false, true, {7, 7}},
        {"own icon kept, shaped", name, QStringLiteral("ToolButton"), {}, true, true, {5, 5}},
        {"unknown name", QStringLiteral("std/NoSuchIcon"), QStringLiteral("ToolButton"), {}, false, false, {7, 7}},
        {"no name", QString(), QStringLiteral("ToolButton"), {20, 20}, false, false, {7, 7}},
    };
    ProbeStyle style;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QToolButton button;
        // 7 x 7 occurs nowhere else in the table as a stored or natural size given in numbers, so
        // finding it afterwards means the size was not touched.
        button.setIconSize(QSize(7, 7));
        if (c.hasOwnIcon)
            button.setIcon(own);
        if (!c.icon.isEmpty())
            button.setProperty("ilvexIcon", c.icon);
        if (!c.shape.isEmpty())
            button.setProperty("ilvexShape", c.shape);
        // A default QSize is invalid and stores nothing. (0, 20) is valid to Qt and does get
        // stored, yet the style has to pass over it and use the natural size.
        if (c.size.isValid())
            button.setProperty("ilvexIconSize", c.size);
        style.polish(&button);
        EXPECT_EQ(!button.icon().isNull(), c.expectIcon);
        if (c.hasOwnIcon) {
            // Equal cache keys mean the same shared icon data, so the button's own icon was kept
            // and not merely replaced by a similar one.
            EXPECT_EQ(button.icon().cacheKey(), own.cacheKey());
        }
        EXPECT_EQ(button.iconSize(), c.expectedIconSize);
    }
}
