#include "gui/ContextUiEvent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace Ilvex::GUI {

namespace {

// A key that ends the panel: Escape, Return or Enter without modifiers, or
// the keypad's Enter.
bool isFinishingKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (modifiers == Qt::NoModifier)
        return key.key() == Qt::Key_Escape || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return key.key() == Qt::Key_Enter && modifiers == Qt::KeypadModifier;
}

// A popup of the panel itself (a combo box's list, a menu) holds the
// activation: its chain of parents leads to the panel.
bool isPanelsOwnPopup(const QWidget* panel)
{
    const QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return false;
    if (popup->nativeParentWidget() == panel)
        return true;
    for (const QWidget* w = popup->parentWidget(); w; w = w->parentWidget()) {
        if (w == panel)
            return true;
    }
    return false;
}

} // namespace

ContextUiEvent::ContextUiEvent(QObject* parent)
    : QObject(parent)
{
}

void ContextUiEvent::reset()
{
    finished_ = false;
    dragging_ = false;
}

void ContextUiEvent::setMovable(bool on)
{
    movable_ = on;
    if (!on)
        dragging_ = false;
}

void ContextUiEvent::finish(bool keep)
{
    finished_ = true;
    dragging_ = false;
    emit accept(keep);
}

bool ContextUiEvent::eventFilter(QObject* watched, QEvent* event)
{
    auto* panel = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isFinishingKey(*key))
            break;
        // One answer per showing: a second key before the panel goes away
        // must not overturn (or repeat) the first.
        if (!finished_)
            finish(key->key() != Qt::Key_Escape);
        event->accept();
        return true;
    }
    case QEvent::WindowDeactivate:
        if (panel && panel->isVisible() && !isPanelsOwnPopup(panel) && !finished_)
            finish(true);
        break;
    case QEvent::Hide:
        if (!finished_)
            finish(true);
        break;
    case QEvent::Paint:
        if (panel) {
            QPainter painter(panel);
            QStyleOptionFrame option;
            option.initFrom(panel);
            QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, panel);
        }
        break;
    case QEvent::StatusTip:
        // The owner shows the panel's tips in its own status line. A panel
        // that is itself the owner would hand the tip to itself forever.
        if (auto* owner = qobject_cast<QWidget*>(parent()); owner && owner != watched && !forwardingTip_) {
            forwardingTip_ = true;
            QApplication::sendEvent(owner, event);
            forwardingTip_ = false;
        }
        break;
    case QEvent::MouseButtonPress:
        if (movable_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging_ = true;
            lastPos_ = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (movable_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging_ = false;
            lastPos_ = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        }
        break;
    case QEvent::MouseMove:
        if (movable_ && dragging_ && panel) {
            // The panel follows the pointer, so the grabbed point keeps its
            // place in the panel: the press position stays the reference.
            const QPoint pos = static_cast<QMouseEvent*>(event)->localPos().toPoint();
            panel->move(panel->pos() + (pos - lastPos_));
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Ilvex::GUI
