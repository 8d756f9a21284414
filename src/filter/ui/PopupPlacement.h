#pragma once

// Placing a tool's context popup at the pointer, shared by the painting
// tools (ThreadTool) and the parameter-panel twins (TwinPropertyUI).

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Ilvex {

// Where the popup's top-left corner goes for a pointer at p on a screen
// whose available area is screen: at p - (2, 2), pushed back inside the
// right and bottom edges.
QPoint PopupPosition(const QPoint& p, const QSize& size, const QRect& screen);

// Moves the popup to PopupPosition for the pointer (QCursor::pos()), the
// larger of its size hint and minimum size and the available geometry of the
// screen under the pointer (or the primary screen), then shows and activates
// it. Nothing for null.
void ShowPopupAtPointer(QWidget* popup);

} // namespace Ilvex
