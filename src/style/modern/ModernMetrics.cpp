// The modern style's pixel metrics, hints, content sizes, sub-element and
// sub-control rectangles and tab layout.

#include "style/modern/ModernStyle.h"

#include "style/base/StyleDrawing.h"

#include <QStyleOption>

namespace Ilvex::Style {

int ModernStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    return IlvexStyle::pixelMetric(metric, option, widget);
}

int ModernStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

QSize ModernStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                    const QWidget* widget) const
{
    return IlvexStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect ModernStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    return IlvexStyle::subElementRect(element, option, widget);
}

QRect ModernStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                  const QWidget* widget) const
{
    return IlvexStyle::subControlRect(control, option, subControl, widget);
}

void ModernStyle::tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                            QRect* iconRect) const
{
    tabTextAndIconRects(option, widget, textRect, iconRect);
}

} // namespace Ilvex::Style
