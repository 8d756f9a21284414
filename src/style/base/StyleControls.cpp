// Control elements of the base style: the entry rules, buttons, tabs, the
// progress bar and menus. Bars, frames and grips, and the program's own
// control elements, have files of their own.

#include "style/base/IlvexStyle.h"

#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QStyleOption>

namespace Ilvex::Style {

void IlvexStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    if (drawBarControl(element, option, painter, widget) || drawCustomControl(element, option, painter, widget))
        return;
    BaseStyle::drawControl(element, option, painter, widget);
}

void IlvexStyle::tabTextAndIconRects(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                                     QRect* iconRect) const
{
    Q_UNUSED(widget);
    if (textRect)
        *textRect = option ? option->rect : QRect();
    if (iconRect)
        *iconRect = QRect();
}

} // namespace Ilvex::Style
