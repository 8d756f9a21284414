// Sub-element and sub-control rectangles and hit tests of the base style.

#include "style/base/IlvexStyle.h"

#include "style/base/StyleDrawing.h"

namespace Ilvex::Style {

QRect IlvexStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::subElementRect(element, option, widget);
}

QStyle::SubControl IlvexStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                     const QPoint& pos, const QWidget* widget) const
{
    return BaseStyle::hitTestComplexControl(control, option, pos, widget);
}

QRect IlvexStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                 const QWidget* widget) const
{
    return BaseStyle::subControlRect(control, option, subControl, widget);
}

} // namespace Ilvex::Style
