/*
 * Passes input from an edge widget on to the window's GPU widget, so a drag begun here continues
 * there. beginDrag sets the dragging state and sends the press; moves and the left release follow
 * only while that state holds. Leaving the widget makes up a release that takes the same path.
 */
#include "dataview/guides/RulerDragWidget.h"

#include "dataview/window/ImageWindow.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace Ilvex::DataView {

namespace {

// A synchronous, not spontaneous copy for the GPU widget, its local
// position mapped from the event's global one.
void forwardMouse(ImageWindow* window, QMouseEvent* event, QEvent::Type type)
{
    if (!window || !window->GetGPUWidget())
        return;
    QWidget* gpu = window->GetGPUWidget();
    const QPoint global = event->globalPos();
    QMouseEvent copy(type, QPointF(gpu->mapFromGlobal(global)), QPointF(global), event->button(), event->buttons(),
                     event->modifiers());
    QCoreApplication::sendEvent(gpu, &copy);
}

void forwardKey(ImageWindow* window, QKeyEvent* event)
{
    if (!window || !window->GetGPUWidget())
        return;
    // The copy carries no text and no auto-repeat flag, so a held key arrives as a series of
    // separate presses.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), QString(), false, 1);
    QCoreApplication::sendEvent(window->GetGPUWidget(), &copy);
}

} // namespace

// The cast gives null for a parent that is not an image window; the forwarding functions then do
// nothing.
RulerDragWidget::RulerDragWidget(QWidget* window) : QWidget(window), window_(qobject_cast<ImageWindow*>(window)) {}

RulerDragWidget::~RulerDragWidget() = default;

void RulerDragWidget::beginDrag(QMouseEvent* event, const QCursor& cursor)
{
    dragging_ = true;
    setCursor(cursor);
    forwardMouse(window_, event, QEvent::MouseButtonPress);
}

void RulerDragWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        forwardMouse(window_, event, QEvent::MouseMove);
}

void RulerDragWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    // Cleared before the release is sent, so a leave event arriving while it is handled, or the
    // real release after a leave, sends no second one.
    dragging_ = false;
    setCursor(Qt::ArrowCursor);
    forwardMouse(window_, event, QEvent::MouseButtonRelease);
}

void RulerDragWidget::leaveEvent(QEvent*)
{
    if (!dragging_)
        return;
    const QPoint global = QCursor::pos();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                        QApplication::mouseButtons(), QApplication::keyboardModifiers());
    mouseReleaseEvent(&release);
}

void RulerDragWidget::keyPressEvent(QKeyEvent* event) { forwardKey(window_, event); }

void RulerDragWidget::keyReleaseEvent(QKeyEvent* event) { forwardKey(window_, event); }

} // namespace Ilvex::DataView
