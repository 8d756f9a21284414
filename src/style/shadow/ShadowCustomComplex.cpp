// The program's own window-framework controls in the shadow look: main
// window separators, line dock and floating dock frames, dock panel group
// headers and the range slider.

#include "style/shadow/ShadowStyle.h"

#include <QStyleOption>

namespace Ilvex::Style {

bool ModernDarkShadow::drawShadowCustomComplex(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const
{
    Q_UNUSED(control);
    Q_UNUSED(option);
    Q_UNUSED(painter);
    Q_UNUSED(widget);
    return false;
}

} // namespace Ilvex::Style
