/*
 * Works out the popup's position as plain arithmetic on pointer, size and screen area, then moves
 * the widget there and shows it.
 */
#include "filter/ui/PopupPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Ilvex {

QPoint PopupPosition(const QPoint& p, const QSize& size, const QRect& screen)
{
    const int r = screen.right();
    const int b = screen.bottom();
    // right() is the last pixel inside, hence the + 1: with r 1919, width 200 and x 1800 the min
    // gives -80 and the popup starts at 1718.
    return QPoint(p.x() - 2 + std::min(0, r - p.x() - size.width() + 1),
                  p.y() - 2 + std::min(0, b - p.y() - size.height() + 1));
}

void ShowPopupAtPointer(QWidget* popup)
{
    if (!popup)
        return;
    const QPoint p = QCursor::pos();
    const QSize hint = popup->sizeHint();
    const QSize min = popup->minimumSize();
    const QSize size(std::max(hint.width(), min.width()), std::max(hint.height(), min.height()));
    QScreen* screen = QGuiApplication::screenAt(p - QPoint(2, 2));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(p, size);
    popup->move(PopupPosition(p, size, area));
    popup->show();
    popup->activateWindow();
}

} // namespace Ilvex
