#pragma once

// Hand-made input for widget tests: sent straight to the widget, so they work
// on the offscreen platform where synthesized pointer moves may not arrive.

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace GuiTest {

// A mouse event at a position in the widget; the screen position follows
// from it. True when the widget (or a filter) accepted it.
inline bool sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    return QApplication::sendEvent(&w, &e);
}

inline bool sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return sendMouse(*w, type, pos, button, buttons);
}

// One wheel step of `angle` eighths of a degree (120 is one notch) at the
// widget's centre.
inline bool sendWheel(QWidget& w, int angle)
{
    const QPointF pos(w.width() / 2.0, w.height() / 2.0);
    QWheelEvent e(pos, QPointF(w.mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, angle), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    return QApplication::sendEvent(&w, &e);
}

} // namespace GuiTest
