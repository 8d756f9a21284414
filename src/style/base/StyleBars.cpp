// Control elements of the base style for bars, frames and grips: header
// sections, size grip, splitters, scroll-bar parts, combo-box label, tool
// bars, tool-box tabs, item-view items and shaped frames.

#include "style/base/IlvexStyle.h"

#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

namespace Ilvex::Style {

bool IlvexStyle::drawBarControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    Q_UNUSED(element);
    Q_UNUSED(option);
    Q_UNUSED(painter);
    Q_UNUSED(widget);
    return false;
}

void drawSplitterGrip(QPainter* painter, const QStyleOption* option, const QRect& grip, int stacking,
                      const QWidget* widget)
{
    Q_UNUSED(painter);
    Q_UNUSED(option);
    Q_UNUSED(grip);
    Q_UNUSED(stacking);
    Q_UNUSED(widget);
}

} // namespace Ilvex::Style
