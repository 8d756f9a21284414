// The complex controls of the shadow styles: framed spin and combo boxes
// with an inner shadow and skinned arrows, scroll bars without buttons,
// two-colour sliders and skinned tool buttons with a hover glow.

#include "style/shadow/ShadowStyle.h"

#include "style/modern/ModernDrawing.h"

#include <QStyleOption>

namespace Ilvex::Style {

void ModernDarkShadow::drawHalfDiscHandle(QPainter* painter, const QRectF& rect, bool leftHalf)
{
    Style::drawHalfDiscHandle(painter, rect, leftHalf);
}

void ModernDarkShadow::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const
{
    if (drawShadowCustomComplex(control, option, painter, widget))
        return;
    ModernStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace Ilvex::Style
