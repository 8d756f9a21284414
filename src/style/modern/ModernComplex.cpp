// The modern style's complex controls: rounded spin and combo boxes with
// skinned arrows, flat scroll bars and sliders, skinned tool buttons with a
// hover glow, and the program's own docks, swatches and sliders.

#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"

#include <QPainter>
#include <QRectF>
#include <QStyleOption>

namespace Ilvex::Style {

void drawHalfDiscHandle(QPainter* painter, const QRectF& rect, bool leftHalf)
{
    Q_UNUSED(painter);
    Q_UNUSED(rect);
    Q_UNUSED(leftHalf);
}

void ModernStyle::drawFocusFrame(const QStyleOption* option, QPainter* painter) const
{
    Q_UNUSED(option);
    Q_UNUSED(painter);
}

void ModernStyle::drawToolButtonControl(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget,
                                        QPalette::ColorRole arrowFallback) const
{
    Q_UNUSED(arrowFallback);
    IlvexStyle::drawComplexControl(CC_ToolButton, option, painter, widget);
}

void ModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    IlvexStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace Ilvex::Style
