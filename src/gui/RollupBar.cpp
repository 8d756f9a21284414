/*
 * Moves one content widget between two homes, the bar's own layout and a popup window, and keeps
 * the buttons in step with the state. Clicks on the built-in or external buttons end in
 * setExpanded(), which takes the content back from the popup when expanding. While collapsed,
 * enterEvent() starts a timer that leads to showPopup(), and leaving the bar or the popup may
 * start another that leads to hidePopup(), which leaves the content in the popup for the next
 * hover.
 */
#include "gui/RollupBar.h"

#include "style/icons/StyleIcons.h"
#include "style/scale/Scaling.h"
#include "style/widgets/WidgetUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QContextMenuEvent>
#include <QEvent>
#include <QLoggingCategory>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QtGlobal>

// The widget library's category (WidgetHelpers.cpp).
Q_DECLARE_LOGGING_CATEGORY(lcLibGui)

namespace Ilvex::GUI {

namespace {

// Shared by every bar: collapsing a bar with its own button leaves the mouse
// over it, and that hover must not pop the content straight back up.
int skipNextHoverFlag = 0;

void applySidePolicy(QWidget* widget, int side)
{
    if (side == 1 || side == 2)
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace

RollupBar::RollupBar(QWidget* parent, int side, QWidget* widget)
    : QWidget(parent)
{
    popup_ = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    popupLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, popup_);
    popupLayout_->setContentsMargins(0, 0, 0, 0);
    popupLayout_->setSpacing(0);
    popup_->installEventFilter(this);

    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("rollupBtn"));
    button_->setCheckable(false);
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button_->setIconSize(QSize(16, 16));
    button_->setProperty("ilvexShape", QStringLiteral("None"));
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);

    const QBrush initial = button_->palette().brush(QPalette::Window);
    expandedBrush_ = initial;
    collapsedBrush_ = initial;

    showTimer_.setSingleShot(true);
    showTimer_.setInterval(250);
    connect(&showTimer_, &QTimer::timeout, this, &RollupBar::showPopup);
    // The delay gives the pointer time to cross between the bar and the popup; entering either one
    // while collapsed stops this timer.
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(350);
    connect(&hideTimer_, &QTimer::timeout, this, &RollupBar::hidePopup);

    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout_->addWidget(button_);

    Style::setIgnoreScale(this, true, false);

    if (side != 0)
        setSide(side);
    else
        updateIcons();
    updateButtonBackground();
    setWidget(widget);
}

// The popup and the timers outlive this body, so their links to the bar are cut here. External
// buttons may be destroyed before the bar, which their QPointers show as null.
RollupBar::~RollupBar()
{
    showTimer_.stop();
    hideTimer_.stop();
    showTimer_.disconnect();
    hideTimer_.disconnect();
    disconnect(button_, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    if (first_)
        disconnect(first_, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    if (second_ && second_ != first_)
        disconnect(second_, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    popup_->removeEventFilter(this);
    qCDebug(lcLibGui, "~RollupBar() exec");
}

bool RollupBar::skipNextHover()
{
    return skipNextHoverFlag != 0;
}

void RollupBar::setSide(int side)
{
    if (side == side_)
        return;
    side_ = side;
    // The button was added to the layout first, so each direction puts it at the window's edge
    // with the content on the inner side: LeftToRight gives a left bar its button leftmost.
    switch (side) {
    case 1: layout_->setDirection(QBoxLayout::LeftToRight); break;
    case 2: layout_->setDirection(QBoxLayout::RightToLeft); break;
    case 4: layout_->setDirection(QBoxLayout::TopToBottom); break;
    case 8: layout_->setDirection(QBoxLayout::BottomToTop); break;
    default: layout_->setDirection(QBoxLayout::LeftToRight); break;
    }
    applySidePolicy(this, side);
    applySidePolicy(button_, side);
    updateIcons();
}

// The arrow points the way the content will move on the next click: a left bar gives
// png/expand_to_left when expanded and png/expand_to_right when collapsed.
QString RollupBar::arrowName(bool expanded) const
{
    const char* suffix = "";
    switch (side_) {
    case 1: suffix = expanded ? "left" : "right"; break;
    case 2: suffix = expanded ? "right" : "left"; break;
    case 4: suffix = expanded ? "top" : "bottom"; break;
    case 8: suffix = expanded ? "bottom" : "top"; break;
    default: return QString(); // no side yet: no arrow to point
    }
    return QStringLiteral("png/expand_to_") + QLatin1String(suffix);
}

void RollupBar::updateIcons()
{
    const QString name = arrowName(expanded_);
    const QIcon icon = name.isEmpty() ? QIcon() : Style::iconByName(name);
    button_->setIcon(icon);
    if (outside_ && first_ && first_ == second_)
        first_->setIcon(icon);
}

void RollupBar::updateButtonBackground()
{
    QPalette palette = button_->palette();
    palette.setBrush(QPalette::All, QPalette::Window, expanded_ ? expandedBrush_ : collapsedBrush_);
    button_->setPalette(palette);
    button_->setAutoFillBackground(true);
}

// Takes over the widget: it becomes a child of the bar and is deleted once another replaces it.
// Passing null just drops the old content.
void RollupBar::setWidget(QWidget* widget)
{
    if (widget == content_)
        return;
    if (content_) {
        if (expanded_)
            content_->hide();
        // The content sits in popupLayout_ if a hover has opened the popup since the bar was last
        // expanded, otherwise in layout_, so both are asked to let it go.
        layout_->removeWidget(content_);
        popupLayout_->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = widget;
    if (content_) {
        content_->setParent(this);
        layout_->addWidget(content_);
        // setParent() hides a widget, so visibility is set afterwards. In a collapsed bar the
        // content waits hidden in layout_ until showPopup() moves it.
        content_->setVisible(expanded_);
    }
}

// Runs in full even when the state stays the same, so expandChanged may repeat a value. The signal
// comes last, when isExpanded() already returns the new state.
void RollupBar::setExpanded(bool expanded)
{
    if (content_) {
        if (expanded) {
            if (content_->parentWidget() == popup_) {
                popupLayout_->removeWidget(content_);
                content_->setParent(this);
                layout_->addWidget(content_);
            }
            if (buttonsVisible_ && outside_) {
                button_->hide();
                // Of two separate buttons, first_ is shown while expanded and second_ while
                // collapsed; a single shared button is left alone, as it serves both states.
                if (first_ != second_) {
                    if (first_)
                        first_->show();
                    if (second_)
                        second_->hide();
                }
            }
            content_->show();
        } else {
            content_->hide();
            if (buttonsVisible_ && outside_) {
                button_->show();
                if (first_ != second_) {
                    if (first_)
                        first_->hide();
                    if (second_)
                        second_->show();
                }
            }
            if (!outside_)
                skipNextHoverFlag = 1;
        }
        if (popup_->isVisible())
            popup_->hide();
    }
    expanded_ = expanded;
    updateIcons();
    updateButtonBackground();
    emit expandChanged(expanded);
}

void RollupBar::setColors(const QBrush& expanded, const QBrush& collapsed)
{
    expandedBrush_ = expanded;
    collapsedBrush_ = collapsed;
    updateButtonBackground();
}

void RollupBar::setButtonVisible(bool visible)
{
    buttonsVisible_ = visible;
    if (outside_) {
        button_->setVisible(!expanded_ && visible);
        if (first_ != second_) {
            if (first_)
                first_->setVisible(expanded_ && visible);
            if (second_)
                second_->setVisible(!expanded_ && visible);
        } else if (first_) {
            first_->setVisible(visible);
        }
    } else {
        button_->setVisible(visible);
    }
    // No button would be left to expand the bar. buttonsVisible_ is already false here, so
    // setExpanded() does not show the buttons again.
    if (!visible && !expanded_)
        setExpanded(true);
}

void RollupBar::setExternalButtons(QAbstractButton* first, QAbstractButton* second)
{
    // A button handed in again would otherwise be connected twice, and one click would toggle the
    // bar twice, back to where it was.
    if (outside_) {
        if (first_)
            disconnect(first_, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
        if (second_ && second_ != first_)
            disconnect(second_, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    }
    // A single button given in either place fills both, so first_ == second_ marks the shared case
    // in the other methods.
    first_ = first ? first : second;
    second_ = second ? second : first;
    outside_ = first_ || second_;
    if (!outside_)
        return;
    connect(first_, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    Style::setButtonShape(first_, "None");
    if (first_ == second_) {
        first_->setIcon(button_->icon());
    } else {
        connect(second_, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
        Style::setButtonShape(second_, "None");
        first_->setIcon(Style::iconByName(arrowName(true)));
        second_->setIcon(Style::iconByName(arrowName(false)));
    }
}

void RollupBar::my_rollupBtn_clicked()
{
    setExpanded(!expanded_);
}

void RollupBar::showPopup()
{
    if (expanded_ || popup_->isVisible())
        return;
    if (content_) {
        if (content_->parentWidget() != popup_) {
            layout_->removeWidget(content_);
            content_->setParent(popup_);
            popupLayout_->addWidget(content_);
        }
        content_->show();
    }
    Style::updateGeometries(popup_);
    const QSize h = popup_->sizeHint();
    const int W = width();
    const int H = height();
    QSize size = h;
    QPoint pos(0, 0);
    switch (side_) {
    case 1:
        // A left bar of 16 by 400 with a hint of 200 by 300 gets a 200 by 400 popup at x = 15,
        // overlapping the bar by one pixel; with external buttons the popup starts at x = 0 and
        // covers the bar.
        size = QSize(h.width(), H);
        pos = outside_ ? QPoint(0, 0) : QPoint(W - 1, 0);
        break;
    case 2:
        size = QSize(h.width(), H);
        pos = outside_ ? QPoint(W - 1 - h.width(), 0) : QPoint(-h.width(), 0);
        break;
    case 4:
        size = QSize(W, h.height());
        pos = outside_ ? QPoint(0, 0) : QPoint(0, H - 1);
        break;
    case 8:
        size = QSize(W, h.height());
        pos = outside_ ? QPoint(0, H - 1 - h.height()) : QPoint(0, -h.height());
        break;
    default: break;
    }
    popup_->setFixedSize(size);
    popup_->move(mapToGlobal(pos));
    popup_->show();
}

void RollupBar::hidePopup()
{
    popup_->hide();
}

void RollupBar::leaveBarOrPopup()
{
    // Keeps a pointer that only passes over the bar from opening the popup.
    showTimer_.stop();
    // While a menu or list opened from the content is the active popup, the pointer may leave
    // without starting to close the content beneath it.
    if (!popup_->isVisible() || QApplication::activePopupWidget() != popup_)
        return;
    // The real cursor position decides, since going from the bar to the popup, or the reverse, is
    // no reason to hide.
    const QPoint cursor = QCursor::pos();
    if (rect().contains(mapFromGlobal(cursor)))
        return;
    if (!popup_->rect().contains(popup_->mapFromGlobal(cursor)))
        hideTimer_.start();
}

bool RollupBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != popup_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        hideTimer_.stop();
        break;
    case QEvent::Leave:
        if (!expanded_)
            leaveBarOrPopup();
        break;
    case QEvent::ContextMenu:
        // The window's own context menu and status line see them too; a
        // sent event reaches its receiver as not spontaneous.
        if (QWidget* target = parentWidget()) {
            // Qt does not pass this event on beyond a window, and the popup is one. The position
            // is mapped again because the original is relative to the popup.
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            QContextMenuEvent copy(menu->reason(), target->mapFromGlobal(menu->globalPos()), menu->globalPos(),
                                   menu->modifiers());
            QApplication::sendEvent(target, &copy);
        }
        break;
    case QEvent::StatusTip:
        if (QWidget* target = parentWidget()) {
            QStatusTipEvent copy(static_cast<QStatusTipEvent*>(event)->tip());
            QApplication::sendEvent(target, &copy);
        }
        break;
    default: break;
    }
    return false;
}

void RollupBar::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (expanded_)
        return;
    hideTimer_.stop();
    if (popup_->isVisible() || !window()->isActiveWindow())
        return;
    // The flag is spent by the first hover that gets this far, on whichever bar; hovers with the
    // popup open or the window inactive leave it set.
    if (skipNextHoverFlag) {
        skipNextHoverFlag = 0;
        return;
    }
    showTimer_.start();
}

void RollupBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!expanded_)
        leaveBarOrPopup();
}

} // namespace Ilvex::GUI
