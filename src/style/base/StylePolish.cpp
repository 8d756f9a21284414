// Polishing widgets and the application with the base style, and the busy
// progress-bar animation that its event filter and timer drive.

#include "style/base/IlvexStyle.h"

#include "style/icons/StyleIcons.h"
#include "style/palette/ExtendedRole.h"
#include "style/scale/Scaling.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

namespace Ilvex::Style {

namespace {

// Busy bars are repainted at this period.
constexpr int kAnimationPeriodMs = 40;

// Widgets whose skins have a hovered look.
bool tracksHover(const QWidget* w, bool includingToolButtons)
{
    // qobject_cast also matches subclasses, so a class derived from QPushButton or QSlider is
    // covered without being listed.
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QGroupBox*>(w)
        || qobject_cast<const QSplitterHandle*>(w) || qobject_cast<const QTabBar*>(w)
        || qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSlider*>(w) || qobject_cast<const QSizeGrip*>(w)
        || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return true;
    if (qobject_cast<const QToolButton*>(w))
        return includingToolButtons;
    // Private helper widgets of the toolkit, known only by class name.
    auto* object = const_cast<QWidget*>(w);
    // qt_metacast() answers to the name of the class itself and of its bases. It is not a const
    // member, hence the const_cast; the widget is not changed.
    for (const char* name : {"QWorkspaceTitleBar", "QDockSeparator", "QDockWidgetSeparator",
                             "Q3DockWindowResizeHandle"})
        if (object->qt_metacast(name))
            return true;
    return false;
}

// A widget without a parent gives false, since qobject_cast passes a null pointer through as null.
bool parentIsToolBar(const QWidget* w)
{
    return qobject_cast<const QToolBar*>(w->parentWidget()) != nullptr;
}

} // namespace

void IlvexStyle::polish(QWidget* widget)
{
    // The base class goes first so that the settings below have the last word over whatever it
    // sets.
    BaseStyle::polish(widget);
    if (!widget)
        return;

    if (widget->property("ilvexShape").toString() == QLatin1String("TopBar")) {
        widget->setContentsMargins(0, 0, 0, 0);
        if (auto* frame = qobject_cast<QFrame*>(widget))
            frame->setFrameStyle(static_cast<int>(QFrame::NoFrame) | static_cast<int>(QFrame::Plain));
        QPalette palette = widget->palette();
        const auto& extended = extendedPalette();
        // The palette need not hold this entry; without it the bar keeps the Window colour it
        // already has.
        const auto found = extended.find(TopBarBackground);
        const QColor background =
            found != extended.end() ? QColor::fromRgba(found->second) : palette.color(QPalette::Window);
        // No colour group is named in these calls, so the bar looks the same when active, inactive
        // or disabled.
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, Qt::white);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }

    // Buttons named their icon so that it can be rebuilt for this style.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString iconName = button->property("ilvexIcon").toString();
        if (!iconName.isEmpty()) {
            const QSize iconSize = button->property("ilvexIconSize").toSize();
            // An icon the button already has is kept, so polishing it again does not replace that
            // icon.
            if (button->icon().isNull())
                button->setIcon(iconByName(iconName, iconSize));
            if (!button->icon().isNull() && !button->property("ilvexShape").toString().isEmpty()) {
                // An unset ilvexIconSize reads as QSize(-1, -1) and takes the other branch, which
                // asks the icon for its own size up to 512 x 512. A property of 24 x 24 is used as
                // it is.
                if (iconSize.width() > 0 && iconSize.height() > 0)
                    button->setIconSize(iconSize);
                else
                    button->setIconSize(button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
            }
        }
    }

    if (tracksHover(widget, true))
        widget->setAttribute(Qt::WA_Hover, true);

    polishBars(widget);
}

void IlvexStyle::polishBars(QWidget* widget)
{
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget) || parentIsToolBar(widget))
        widget->setBackgroundRole(QPalette::Window);

    // The filter is what fills animatedBars_, through the bar's Show and Hide events. Polishing a
    // bar twice does no harm, as Qt keeps one entry per filter object.
    if (qobject_cast<QProgressBar*>(widget))
        widget->installEventFilter(this);
}

void IlvexStyle::unpolish(QWidget* widget)
{
    BaseStyle::unpolish(widget);
    if (!widget)
        return;

    // A tool button keeps its hover tracking.
    if (tracksHover(widget, false))
        widget->setAttribute(Qt::WA_Hover, false);

    unpolishBars(widget);
}

void IlvexStyle::unpolishBars(QWidget* widget)
{
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBox*>(widget) || qobject_cast<QToolBar*>(widget)
        || parentIsToolBar(widget))
        widget->setBackgroundRole(QPalette::Button);

    if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        widget->removeEventFilter(this);
        // Without the filter the bar's Hide and Destroy would go unseen, and
        // the timer would repaint it after it is gone.
        forgetAnimatedBar(bar);
    }
}

void IlvexStyle::polish(QApplication* application)
{
    applyFontScale(application);
    BaseStyle::polish(application);
}

void IlvexStyle::unpolish(QApplication* application)
{
    BaseStyle::unpolish(application);
}

void IlvexStyle::polish(QPalette& palette)
{
    BaseStyle::polish(palette);
}

bool IlvexStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
            // A bar is listed whatever its range. timerEvent() picks out the busy ones, so a bar
            // that turns busy while visible starts to move without another Show.
            animatedBars_.append(bar);
            // The first bar starts the clock and the timer; later ones join the running animation
            // and share its step.
            if (animatedBars_.size() == 1) {
                animationClock_.start();
                animationTimerId_ = startTimer(kAnimationPeriodMs, Qt::CoarseTimer);
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        if (!animatedBars_.isEmpty())
            forgetAnimatedBar(watched);
        break;
    default:
        break;
    }
    // The filter only observes: false lets the bar handle the event itself.
    return false;
}

void IlvexStyle::forgetAnimatedBar(const QObject* object)
{
    // By address alone: on Destroy the object is no longer a progress bar,
    // so its pointer is not converted, only compared (a widget's QObject
    // part starts it).
    const void* address = object;
    // Going backwards keeps the remaining indexes right after a removal, and going on to the front
    // clears a bar that was listed more than once.
    for (int i = animatedBars_.size() - 1; i >= 0; --i)
        if (static_cast<const void*>(animatedBars_.at(i)) == address)
            animatedBars_.removeAt(i);
    // The timer runs only while bars are listed. An id of 0 means that no timer is running, which
    // timerEvent() relies on as well.
    if (animatedBars_.isEmpty() && animationTimerId_ != 0) {
        killTimer(animationTimerId_);
        animationTimerId_ = 0;
    }
}

void IlvexStyle::timerEvent(QTimerEvent* event)
{
    if (animationTimerId_ == 0 || event->timerId() != animationTimerId_)
        return;
    // The step comes from the clock and not from a count of ticks, so late ticks make the
    // animation skip ahead instead of slowing down: 130 ms after the start gives 130 / 40 = 3.
    animationStep_ = static_cast<int>(animationClock_.elapsed() / kAnimationPeriodMs);
    // QProgressBar is busy when its minimum and maximum are both 0. Bars with a real range stay in
    // the list but are not repainted here.
    for (QProgressBar* bar : qAsConst(animatedBars_))
        if (bar->minimum() == 0 && bar->maximum() == 0)
            bar->update();
}

} // namespace Ilvex::Style
