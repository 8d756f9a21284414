// The parts a tool palette is made of: its separators, spacers and buttons,
// and the layout items that wrap them.

#include "gui/docking/ToolPalette.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QWidgetAction>

#include <algorithm>

namespace Ilvex::GUI {

namespace {

// Stands for "no limit": the separator's size across the palette, and the area menus may use when
// no screen is found.
constexpr int kMaxSize = QWIDGETSIZE_MAX;

} // namespace

// ---------------------------------------------------------------- separator and spacer

ToolPaletteSeparator::ToolPaletteSeparator(Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent)
{
    // Goes through the setter, so the frame shows its line from the start; a plain QFrame draws
    // none.
    setOrientation(orientation);
}

void ToolPaletteSeparator::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    // Across the palette: a vertical line in a horizontal palette.
    setFrameStyle(int(QFrame::Plain) | int(orientation == Qt::Horizontal ? QFrame::VLine : QFrame::HLine));
}

ToolPaletteSpacer::ToolPaletteSpacer(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
{
    setOrientation(orientation);
}

void ToolPaletteSpacer::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    // Expanding along the palette draws in its spare length; Maximum across makes the size hint
    // the upper limit there.
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    else
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
}

// ---------------------------------------------------------------- items

ToolPaletteItem::ToolPaletteItem(QWidget* widget, QAction* a)
    : QWidgetItem(widget)
    , action(a)
    , guard(widget)
{
}

bool ToolPaletteItem::isEmpty() const
{
    // Replaces QWidgetItem's test, which asks whether the widget is hidden: here the action alone
    // decides, and it is asked afresh on every call.
    return !action || !action->isVisible();
}

ToolPaletteButtonItem::ToolPaletteButtonItem(ToolPaletteButton* button, QAction* a)
    : ToolPaletteItem(button, a)
{
}

ToolPaletteButtonItem::~ToolPaletteButtonItem()
{
    // Deferred, because the item can go while the button is still handling the click that led to
    // it. The guard is null when the button was destroyed first.
    if (guard)
        guard->deleteLater();
}

ToolPaletteWidgetItem::ToolPaletteWidgetItem(QWidget* widget, QAction* a)
    : ToolPaletteItem(widget, a)
{
}

ToolPaletteWidgetItem::~ToolPaletteWidgetItem()
{
    releaseWidget();
}

void ToolPaletteWidgetItem::releaseWidget()
{
    // The cast reads the action, so a non-null action must still exist here. A default widget is
    // kept by its action for later use; one the action created on request is deleted by it.
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action); widgetAction && guard)
        widgetAction->releaseWidget(guard);
}

ToolPaletteSeparatorItem::ToolPaletteSeparatorItem(ToolPaletteSeparator* separator, QAction* a)
    : ToolPaletteItem(separator, a)
{
}

ToolPaletteSeparatorItem::~ToolPaletteSeparatorItem()
{
    delete guard.data();
}

int ToolPaletteSeparatorItem::extent() const
{
    const QWidget* w = guard.data();
    // The separator's own style comes first, since it can differ from the application's; that one
    // serves once the separator is destroyed.
    return (w ? w->style() : QApplication::style())->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, w);
}

bool ToolPaletteSeparatorItem::horizontal() const
{
    const auto* separator = qobject_cast<const ToolPaletteSeparator*>(guard.data());
    return !separator || separator->orientation() == Qt::Horizontal;
}

QSize ToolPaletteSeparatorItem::sizeHint() const
{
    const int e = extent();
    // -1 states no preference across the palette. With an extent of 6 in a horizontal palette the
    // hint is 6 x -1, the minimum 6 x 0 and the maximum 6 x kMaxSize: fixed in length, free in
    // thickness.
    return horizontal() ? QSize(e, -1) : QSize(-1, e);
}

QSize ToolPaletteSeparatorItem::minimumSize() const
{
    const int e = extent();
    return horizontal() ? QSize(e, 0) : QSize(0, e);
}

QSize ToolPaletteSeparatorItem::maximumSize() const
{
    const int e = extent();
    return horizontal() ? QSize(e, kMaxSize) : QSize(kMaxSize, e);
}

Qt::Orientations ToolPaletteSeparatorItem::expandingDirections() const
{
    // Across the palette only, so a separator fills the thickness but claims no spare length.
    return horizontal() ? Qt::Vertical : Qt::Horizontal;
}

ToolPaletteSpacerItem::ToolPaletteSpacerItem(ToolPaletteSpacer* spacer, QAction* a)
    : ToolPaletteItem(spacer, a)
{
}

ToolPaletteSpacerItem::~ToolPaletteSpacerItem()
{
    if (action)
        action->deleteLater();
    action = nullptr;
}

// ---------------------------------------------------------------- button

ToolPaletteButton::ToolPaletteButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // The button pops its menu up itself (onButtonPressed), where the
    // screen has room; the toolkit's own press handling would show it a
    // second time.
    disconnect(this, SIGNAL(pressed()), this, SLOT(_q_buttonPressed()));
    connect(this, &QAbstractButton::pressed, this, &ToolPaletteButton::onButtonPressed);
}

QMenu* ToolPaletteButton::actionMenu() const
{
    QAction* action = defaultAction();
    return action ? action->menu() : nullptr;
}

void ToolPaletteButton::setDefaultAction(QAction* action)
{
    // The old menu must be looked up before the base call, because actionMenu reads the current
    // default action.
    if (QMenu* old = actionMenu())
        disconnect(old, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
    QToolButton::setDefaultAction(action);
    if (QMenu* menu = actionMenu())
        connect(menu, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered, Qt::UniqueConnection);
}

void ToolPaletteButton::onMenuTriggered(QAction* action)
{
    if (action)
        emit triggered(action);
}

void ToolPaletteButton::onButtonPressed()
{
    if (!actionMenu())
        return;
    const ToolButtonPopupMode mode = popupMode();
    const int delay = style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, this);
    // A left press in this mode ends in mousePressEvent, which opens the menu itself; a press that
    // still arrives here, such as click() from code, opens none.
    if (mode == QToolButton::MenuButtonPopup)
        return;
    // With a delay of 600 ms the menu opens only if the button is held that long; a shorter click
    // just triggers the action. While a timer runs no second one starts, as popupTimer_ holds a
    // single id.
    if (mode == QToolButton::DelayedPopup && delay > 0) {
        if (popupTimer_ == 0)
            popupTimer_ = startTimer(delay, Qt::CoarseTimer);
    } else if (mode == QToolButton::InstantPopup || delay == 0) {
        popupMenu();
    }
}

void ToolPaletteButton::timerEvent(QTimerEvent* event)
{
    if (popupTimer_ != 0 && event->timerId() == popupTimer_) {
        // Killed before the menu opens: the timer repeats, and the menu's own event loop would
        // deliver it again.
        killTimer(popupTimer_);
        popupTimer_ = 0;
        // Releasing the button does not stop the timer, so a short click ends here without a menu.
        if (isDown())
            popupMenu();
        return;
    }
    // Past the tool button's own timers: its delayed popup is this one.
    QAbstractButton::timerEvent(event);
}

void ToolPaletteButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && popupMode() == QToolButton::MenuButtonPopup && actionMenu()) {
        // The whole button opens the menu, not just its arrow. The base handler is not reached, so
        // the button does not go down and its action is not triggered.
        popupMenu();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ToolPaletteButton::showMenu()
{
    if (actionMenu())
        popupMenu();
}

void ToolPaletteButton::onUpdateButtonDown()
{
    // The menu takes the mouse while it is open, so the button may not see the release and is
    // raised when the menu hides.
    if (isDown())
        setDown(false);
}

QPoint ToolPaletteButton::menuPosition(const QSize& menuSize) const
{
    bool horizontal = true;
    if (const auto* palette = qobject_cast<const ToolPalette*>(parentWidget()))
        horizontal = palette->orientation() != Qt::Vertical;
    // The button's centre picks the screen when the button straddles two; if the centre lies on
    // none, the widget's own screen is used.
    const QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = this->screen();
    const QRect s = screen ? screen->availableGeometry() : QRect(0, 0, kMaxSize, kMaxSize);
    const int w = menuSize.width();
    const int h = menuSize.height();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect r = rect();
    QPoint p;
    if (horizontal) {
        // Below the button while the menu fits above the screen's lower
        // edge, else above it.
        if (mapToGlobal(r.bottomLeft()).y() + h <= s.top() + s.height())
            p = mapToGlobal(rtl ? r.bottomRight() : r.bottomLeft());
        else
            p = mapToGlobal(rtl ? r.topRight() : r.topLeft()) - QPoint(0, h);
        // In right-to-left layouts p is the button's right corner so far; moving it by the menu's
        // width lines up the right edges.
        if (rtl)
            p.rx() -= w;
    } else if (!rtl) {
        const QPoint right = mapToGlobal(r.topRight());
        // With a screen ending at x = 1919, a button from 1870 to 1900 and a menu 200 wide, 1900 +
        // 200 passes the edge, so the menu goes left of the button, to 1670.
        p = right.x() + w <= s.right() ? right : mapToGlobal(r.topLeft()) - QPoint(w, 0);
    } else {
        const QPoint left = mapToGlobal(r.topLeft()) - QPoint(w, 0);
        p = s.left() < left.x() ? left : mapToGlobal(r.topRight());
    }
    // A menu wider than the screen starts at its left edge.
    p.rx() = std::max(s.left(), std::min(p.x(), s.right() - w));
    // bottomLeft() is still the button's last row, so one pixel more puts the menu just below it.
    p.ry() += 1;
    return p;
}

void ToolPaletteButton::popupMenu()
{
    QPointer<QMenu> menu = actionMenu();
    if (!menu)
        return;
    // The size hint is used because a menu not yet shown has no final size.
    const QPoint at = menuPosition(menu->sizeHint());
    QPointer<ToolPaletteButton> self(this);
    // Made for each popup and removed afterwards, so repeated popups do not pile up connections.
    // exec returns only when the menu has closed; if the button died meanwhile, its connections
    // went with it.
    const auto connection = connect(menu, &QMenu::aboutToHide, this, &ToolPaletteButton::onUpdateButtonDown);
    menu->exec(at);
    // The menu's actions may have removed the button or the menu.
    if (self)
        disconnect(connection);
}

} // namespace Ilvex::GUI
